#include "platform/media/MoviePlayer.h"

#include "support/ManualClock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using platform::Microseconds;
using platform::media::MoviePlayer;

namespace {

std::string bigEndian(uint64_t value, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    return out;
}

std::string box(std::string const& type, std::string const& payload) {
    return bigEndian(8 + payload.size(), 4) + type + payload;
}

std::string movieHeader(int version, uint32_t timescale, uint64_t duration) {
    std::string payload = std::string(1, static_cast<char>(version)) + std::string(3, '\0');
    int const dateBytes = version == 1 ? 8 : 4;
    payload += std::string(2 * static_cast<size_t>(dateBytes), '\0') + bigEndian(timescale, 4) +
               bigEndian(duration, dateBytes) + std::string(80, '\0');
    return box("mvhd", payload);
}

// ftyp, a media data box, then the movie box holding its header after another child.
std::string movieFile(std::string const& header) {
    return box("ftyp", std::string("M4V ") + std::string(4, '\0')) +
           box("mdat", std::string(64, 'x')) + box("moov", box("udta", "") + header);
}

struct DurationCase {
    char const* name;
    std::string bytes;
    std::optional<Microseconds> expected;
};

TEST(MoviePlayer, ReadsTheDurationFromTheMovieHeader) {
    DurationCase const cases[] = {
        {"version 0", movieFile(movieHeader(0, 600, 1500)), Microseconds(2'500'000)},
        {"version 1", movieFile(movieHeader(1, 1000, 4200)), Microseconds(4'200'000)},
        {"no timescale", movieFile(movieHeader(0, 0, 100)), std::nullopt},
        {"unknown length", movieFile(movieHeader(0, 600, 0xffffffffu)), std::nullopt},
        {"no movie box", box("ftyp", "M4V ") + box("mdat", "abc"), std::nullopt},
        {"box larger than file", bigEndian(4096, 4) + "moov" + movieHeader(0, 600, 60),
         std::nullopt},
        {"box smaller than its header", bigEndian(3, 4) + "moov", std::nullopt},
        {"truncated header", box("moov", movieHeader(0, 600, 60).substr(0, 20)), std::nullopt},
        {"not a movie", "just some text that is no container", std::nullopt},
    };
    testsupport::TempDir dir;
    for (DurationCase const& c : cases) {
        EXPECT_EQ(MoviePlayer::readMovieDuration(dir.write("movie.m4v", c.bytes)), c.expected)
            << c.name;
    }
    EXPECT_EQ(MoviePlayer::readMovieDuration(dir.file("missing.m4v")), std::nullopt);
}

TEST(MoviePlayer, FinishesOnTheLoopWhenItsTimeIsUp) {
    testsupport::ManualClock clock;
    platform::RunLoop loop(clock);
    testsupport::TempDir dir;
    MoviePlayer movie(dir.write("intro.m4v", movieFile(movieHeader(0, 1000, 3000))), &loop);
    EXPECT_EQ(movie.duration(), Microseconds(3'000'000));
    int finished = 0;
    movie.setFinishedHandler([&] { ++finished; });

    movie.play();
    EXPECT_TRUE(movie.isPlaying());
    clock.advanceMs(2999);
    loop.runPending();
    EXPECT_EQ(finished, 0);
    clock.advanceMs(1);
    loop.runPending();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(movie.isPlaying());
}

TEST(MoviePlayer, StopCancelsTheNotificationAndAnUnplayableFileEndsAtOnce) {
    testsupport::ManualClock clock;
    platform::RunLoop loop(clock);
    testsupport::TempDir dir;
    int finished = 0;
    {
        MoviePlayer movie(dir.write("intro.m4v", movieFile(movieHeader(0, 1000, 500))), &loop);
        movie.setFinishedHandler([&] { ++finished; });
        movie.play();
        movie.stop();
        clock.advanceMs(1000);
        loop.runPending();
        EXPECT_EQ(finished, 0);
    }
    MoviePlayer broken(dir.write("broken.m4v", "garbage"), &loop);
    EXPECT_EQ(broken.duration(), Microseconds(0));
    broken.setFinishedHandler([&] { ++finished; });
    broken.play();
    clock.advanceMs(1);
    loop.runPending();
    EXPECT_EQ(finished, 1);
}

TEST(MoviePlayer, ANotificationDueAfterTheMovieIsGoneIsDropped) {
    testsupport::ManualClock clock;
    platform::RunLoop loop(clock);
    testsupport::TempDir dir;
    int finished = 0;
    {
        MoviePlayer movie(dir.write("intro.m4v", movieFile(movieHeader(0, 1000, 10))), &loop);
        movie.setFinishedHandler([&] { ++finished; });
        movie.play();
    }
    clock.advanceMs(100);
    loop.runPending();
    EXPECT_EQ(finished, 0);
}

}  // namespace
