/*
 * Plays small generated movies on a test screen and checks what the player reports, shows and
 * sounds. Playing adds a view to the window, and the end of the movie reaches the finished handler
 * through the run loop, whose clock the tests move by hand. Stopping or destroying the player
 * takes the view away and drops that notification. The last test follows frames and sound through
 * to the overlay's pixels and the OpenAL mix.
 */
#include "platform/media/MoviePlayer.h"

#include "platform/audio/OutputDevice.h"
#include "support/AudioFiles.h"
#include "support/MovieFiles.h"
#include "support/TempDir.h"
#include "support/UiScreen.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <thread>

using platform::Microseconds;
using platform::media::MoviePlayer;

namespace {

// Half a second of red, then half a second of blue, at 320x240 with a 440 Hz tone.
testsupport::MovieSpec redThenBlue() {
    testsupport::MovieSpec spec;
    spec.width = 320;
    spec.height = 240;
    spec.scenes = {{0.5, 255, 0, 0}, {0.5, 0, 0, 255}};
    return spec;
}

// Compares red, green and blue within 24 steps, since video coding shifts colours a little, and
// demands full opacity. The bytes are promoted to int before subtracting, so a negative difference
// does not wrap.
bool near(std::array<uint8_t, 4> pixel, std::array<int, 3> rgb) {
    for (size_t i = 0; i < 3; ++i) {
        if (std::abs(pixel[i] - rgb[i]) > 24)
            return false;
    }
    return pixel[3] == 255;
}

class MoviePlayerTest : public testing::Test {
protected:
    testsupport::TempDir dir;
    // The game's own window, in portrait points.
    testsupport::UiScreen screen{true, testsupport::UiScreen::Points::Game};
};

TEST_F(MoviePlayerTest, AMovieKnowsItsLengthAndStreamsAndOtherFilesAreUnplayable) {
    ASSERT_TRUE(testsupport::writeMovie(dir.file("intro.m4v"), redThenBlue()));
    MoviePlayer movie(dir.file("intro.m4v"), &screen.loop);
    // The tolerance leaves room for a sound stream that does not end exactly with the picture; the
    // picture-only test below expects one second to the microsecond.
    EXPECT_NEAR(std::chrono::duration<double>(movie.duration()).count(), 1.0, 0.1);
    EXPECT_TRUE(movie.hasPicture());
    EXPECT_TRUE(movie.hasSound());

    struct Case {
        char const* name;
        std::string bytes;
    };
    // The last case passes its length because a string built from the literal alone would stop at
    // the first zero byte. Its outer box is 16 bytes long: an 8-byte header and the empty 8-byte
    // box inside.
    Case const cases[] = {
        {"text", "just some text that is no movie"},
        {"empty", ""},
        {"a movie box with no streams", std::string("\0\0\0\x10moov\0\0\0\x08udta", 16)},
    };
    for (Case const& c : cases) {
        MoviePlayer broken(dir.write(std::string(c.name) + ".m4v", c.bytes), &screen.loop);
        EXPECT_EQ(broken.duration(), Microseconds(0)) << c.name;
        EXPECT_FALSE(broken.hasPicture()) << c.name;
    }
    MoviePlayer missing(dir.file("missing.m4v"), &screen.loop);
    EXPECT_EQ(missing.duration(), Microseconds(0));
}

TEST_F(MoviePlayerTest, FinishesOnTheLoopWhenItsTimeIsUpAndTakesThePictureAway) {
    testsupport::MovieSpec spec = redThenBlue();
    spec.toneFrequency = 0;  // picture only: it ends when its last frame does
    ASSERT_TRUE(testsupport::writeMovie(dir.file("intro.m4v"), spec));
    MoviePlayer movie(dir.file("intro.m4v"), &screen.loop);
    EXPECT_EQ(movie.duration(), Microseconds(1'000'000));
    int finished = 0;
    movie.setFinishedHandler([&] { ++finished; });

    movie.play();
    EXPECT_TRUE(movie.isPlaying());
    ASSERT_EQ(screen.window->subviews().size(), 1u);  // the movie's screen
    EXPECT_EQ(screen.window->subviews()[0]->windowFrame(), (platform::ui::Rect{0, 0, 1024, 768}));
    // One millisecond short of the full second nothing may have ended; the next one completes it.
    screen.advanceMs(999);
    EXPECT_EQ(finished, 0);
    screen.advanceMs(1);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(movie.isPlaying());
    EXPECT_TRUE(screen.window->subviews().empty());
}

TEST_F(MoviePlayerTest, StopCancelsTheNotificationAndAnUnplayableFileEndsAtOnce) {
    ASSERT_TRUE(testsupport::writeMovie(dir.file("intro.m4v"), redThenBlue()));
    int finished = 0;
    {
        MoviePlayer movie(dir.file("intro.m4v"), &screen.loop);
        movie.setFinishedHandler([&] { ++finished; });
        movie.play();
        movie.stop();
        EXPECT_TRUE(screen.window->subviews().empty());
        // Twice the movie's length, so a notification that survived stop() would have fired by
        // now.
        screen.advanceMs(2000);
        EXPECT_EQ(finished, 0);
    }
    MoviePlayer broken(dir.write("broken.m4v", "garbage"), &screen.loop);
    broken.setFinishedHandler([&] { ++finished; });
    // A file with nothing to play still reports its end, so whoever waits for the handler is not
    // left hanging. The count is still zero from the block above, so the one below comes from this
    // player alone.
    broken.play();
    screen.advanceMs(1);
    EXPECT_EQ(finished, 1);
}

TEST_F(MoviePlayerTest, ANotificationDueAfterTheMovieIsGoneIsDropped) {
    ASSERT_TRUE(testsupport::writeMovie(dir.file("intro.m4v"), redThenBlue()));
    int finished = 0;
    {
        MoviePlayer movie(dir.file("intro.m4v"), &screen.loop);
        movie.setFinishedHandler([&] { ++finished; });
        // The player goes out of scope while playing and without stop(), so its destructor has to
        // remove the view and drop the pending notification.
        movie.play();
    }
    screen.advanceMs(2000);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(screen.window->subviews().empty());
}

TEST_F(MoviePlayerTest, FramesReachTheOverlayAtTheirTimesAndTheSoundReachesOpenAL) {
    ASSERT_TRUE(testsupport::writeMovie(dir.file("intro.m4v"), redThenBlue()));
    // Sends the sound into a mix the test can render itself; it is in place before the movie
    // starts to play.
    platform::audio::setLoopbackOutput(true);
    MoviePlayer movie(dir.file("intro.m4v"), &screen.loop);
    movie.play();

    // At its start: the first red frame, at its own size in the middle of a black screen.
    ASSERT_TRUE(screen.pumpUntil([&] { return movie.shownFrameTime() == Microseconds(0); }));
    screen.driver->settle();
    EXPECT_TRUE(near(screen.overlayPixel(512, 384), {255, 0, 0}));
    // The picture is centred at its own size: (1024 - 320) / 2 = 352 and (768 - 240) / 2 = 264.
    // This point is one pixel inside that corner, and the next one two pixels outside.
    EXPECT_TRUE(near(screen.overlayPixel(353, 265), {255, 0, 0}));  // the picture's corner
    EXPECT_TRUE(near(screen.overlayPixel(350, 262), {0, 0, 0}));
    EXPECT_TRUE(near(screen.overlayPixel(10, 10), {0, 0, 0}));

    // The sound ahead of the clock is with OpenAL: the tone comes out of the mix.
    ASSERT_TRUE(
        screen.pumpUntil([&] { return movie.soundQueuedUntil() >= MoviePlayer::SOUND_LEAD; }));
    // 8820 frames are 0.2 s at 44100 Hz, with two samples per frame for stereo. The tone is
    // measured from frame 4410 on, the second half.
    std::vector<int16_t> mix(static_cast<size_t>(8820) * 2);
    ASSERT_TRUE(platform::audio::renderLoopback(mix.data(), 8820));
    // Past the encoder's first few milliseconds of silence.
    EXPECT_GT(testsupport::toneStrength(mix, 4410 * 2, 2, 440, 44100), 0.1);
    // A frequency the movie does not contain must stay weak; noise would raise both readings.
    EXPECT_LT(testsupport::toneStrength(mix, 4410 * 2, 2, 660, 44100), 0.02);

    // 0.6 s on: a blue frame of the second half.
    screen.clock.advanceMs(600);
    ASSERT_TRUE(screen.pumpUntil([&] { return movie.shownFrameTime() >= Microseconds(500'000); }));
    // The frame shown must not be ahead of the clock, which stands at 0.6 s.
    EXPECT_LE(*movie.shownFrameTime(), Microseconds(600'000));
    screen.driver->settle();
    EXPECT_TRUE(near(screen.overlayPixel(512, 384), {0, 0, 255}));
    movie.stop();
    // The output mode outlives this test, so it is put back for whatever runs next.
    platform::audio::setLoopbackOutput(false);
}

}  // namespace
