/*
 * Checks the streaming music player on Ogg tones written for each test, and on a fake file for
 * input that a real one would not give. The player tests take a player through its states and
 * compare its events, reference count and audio queue with what is expected. Playback runs on the
 * player's own threads, so results that depend on its progress are waited for, up to ten seconds,
 * instead of being read at once. The arithmetic that sizes the buffers needs no player and is
 * tested by itself.
 */
#include "microedition/media/iphone/PlayerIPhoneCoreAudio.h"

#include "support/AudioFiles.h"
#include "support/Eventually.h"
#include "support/FakeAudioFile.h"
#include "support/RecordingPlayerListener.h"
#include "support/Strings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <thread>
#include <vector>

using midp::Player;
using midp::PlayerIPhoneCoreAudio;
using midp::ReferenceCountedPointer;
using platform::audio::StreamDescription;
using testsupport::eventually;
using testsupport::RecordingPlayerListener;
using testsupport::Tone;

namespace {

// A generous bound for what the player's own threads do.
constexpr auto PLAYER_WAIT = std::chrono::seconds(10);

// Fields not set here keep their defaults. The cases below pass zero frames per packet for a
// stream whose packets vary in length.
StreamDescription constantRate(double rate, uint32_t framesPerPacket, uint32_t bytesPerPacket) {
    StreamDescription format;
    format.sampleRate = rate;
    format.framesPerPacket = framesPerPacket;
    format.bytesPerPacket = bytesPerPacket;
    return format;
}

// Five seconds is the wish, and the byte limits override it. At 44100 packets of 4 bytes a second,
// five seconds need 882000 bytes, so the buffer is cut to 131072 and holds 131072 / 4 = 32768
// packets. The tiny stream needs only 2 * 5 = 10 bytes and is raised to 16. A packet above 128 KiB
// beats the upper limit, because a buffer must hold one whole packet.
TEST(StreamedPlayerArithmetic, BuffersHoldFiveSecondsBetweenSixteenBytesAnd128KiB) {
    struct Case {
        char const* name;
        StreamDescription format;
        uint32_t maxPacket;
        uint32_t bytes;
        uint32_t packets;
    };
    Case const cases[] = {
        {"44.1 kHz, 4-byte packets", constantRate(44100, 1, 4), 4, 131072, 32768},
        {"22.05 kHz mono", constantRate(22050, 1, 2), 2, 131072, 65536},
        {"variable, small packets", constantRate(44100, 0, 0), 2048, 131072, 64},
        {"variable, packets above 128 KiB", constantRate(44100, 0, 0), 200000, 200000, 1},
        {"tiny stream", constantRate(2, 1, 1), 1, 16, 16},
        {"packets of no size", constantRate(44100, 1, 0), 0, 16, 0},
    };
    for (Case const& c : cases) {
        PlayerIPhoneCoreAudio::ReadSize const size =
            PlayerIPhoneCoreAudio::readSizeFor(c.format, c.maxPacket, 5.0);
        EXPECT_EQ(size.bufferByteSize, c.bytes) << c.name;
        EXPECT_EQ(size.packetsPerRead, c.packets) << c.name;
    }
    // Only whole packets count: 44100 / 1024 is about 43.07, which gives 43. An unknown packet
    // length or a negative time gives 0, not a division by zero or a wrapped unsigned number.
    EXPECT_EQ(PlayerIPhoneCoreAudio::packetsForTime(constantRate(44100, 1024, 0), 1.0), 43u);
    EXPECT_EQ(PlayerIPhoneCoreAudio::packetsForTime(constantRate(44100, 0, 0), 1.0), 0u);
    EXPECT_EQ(PlayerIPhoneCoreAudio::packetsForTime(constantRate(44100, 1, 4), -1.0), 0u);
}

class StreamedPlayer : public testing::Test {
protected:
    void SetUp() override { PlayerIPhoneCoreAudio::setFillPauseForTesting(0); }
    // The pause is static and outlives the test, so it is set back here; otherwise later tests in
    // the same process would inherit the zero.
    void TearDown() override { PlayerIPhoneCoreAudio::setFillPauseForTesting(250); }

    // A 0.1 s Ogg Vorbis tone; frames() says how many frames it decodes to.
    std::string ogg(double seconds = 0.1) {
        // The counter gives each tone its own file, so a second call in a test does not overwrite
        // one that a player is still reading.
        std::string const path = m_dir.file("music" + std::to_string(m_files++) + ".ogg");
        Tone tone;
        tone.seconds = seconds;
        EXPECT_TRUE(testsupport::writeTone(path, SF_FORMAT_OGG | SF_FORMAT_VORBIS, tone));
        return path;
    }

    // Decodes the file to its end, because the expected queue totals need the real frame count and
    // not the nominal length of the tone. The running total doubles as the next packet index, and
    // the buffer has one 16-bit sample per packet, so this fits mono files whose packets are
    // single frames.
    static uint64_t frames(std::string const& path) {
        auto file = platform::audio::AudioFile::open(path);
        std::vector<int16_t> out(4096);
        uint64_t total = 0;
        while (uint32_t read = file->readPackets(static_cast<int64_t>(total), 4096, out.data())) {
            total += read;
        }
        return total;
    }

    ReferenceCountedPointer<PlayerIPhoneCoreAudio> player(std::string const& path) {
        return new PlayerIPhoneCoreAudio(platform::audio::AudioFile::open(path));
    }

    ReferenceCountedPointer<RecordingPlayerListener> listen(Player* player) {
        ReferenceCountedPointer<RecordingPlayerListener> listener(new RecordingPlayerListener());
        player->addPlayerListener(listener);
        return listener;
    }

    testsupport::TempDir m_dir;
    int m_files = 0;
};

TEST_F(StreamedPlayer, PlaysAnOggFileThroughItsLoopsAndReportsTheEnd) {
    std::string const path = ogg();
    uint64_t const fileFrames = frames(path);
    auto music = player(path);
    auto events = listen(music);
    // The count is the number of repeats after the first play, so 2 gives 1 + 2 = 3 plays. It is
    // used up on the way and reads 0 at the end.
    music->setLoopCount(2);
    music->start();
    EXPECT_EQ(music->getState(), Player::STARTED);

    // The end is reported from another thread; the events, state and frame total are final only
    // once this one has arrived.
    ASSERT_TRUE(events->waitFor("stopped"));
    std::vector<std::string> const names = events->names();
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names.front(), "started");
    EXPECT_EQ(names[1], "endOfMedia");
    EXPECT_EQ(names.back(), "stopped");
    EXPECT_TRUE(events->events().front().hasData);
    EXPECT_TRUE(events->events()[1].hasData);
    EXPECT_FALSE(events->events().back().hasData);
    // A player that runs out falls back to REALIZED, while one stopped by the caller stays
    // PREFETCHED, as the next test shows.
    EXPECT_EQ(music->getState(), Player::REALIZED);
    EXPECT_EQ(music->getLoopCount(), 0);
    // Three plays of the file went through the queue.
    EXPECT_EQ(music->getAudioQueue()->framesPlayed(), 3 * fileFrames);
    EXPECT_EQ(music->getMediaTime(), -1);  // the queue no longer runs
    music->close();
}

TEST_F(StreamedPlayer, ANegativeLoopCountRepeatsUntilStopped) {
    std::string const path = ogg(0.05);
    uint64_t const fileFrames = frames(path);
    auto music = player(path);
    auto events = listen(music);
    music->setLoopCount(-1);
    music->start();
    // More than five file lengths through the queue can only come from repeats.
    ASSERT_TRUE(eventually([&] { return music->getAudioQueue()->framesPlayed() > 5 * fileFrames; },
                           PLAYER_WAIT));
    music->stop();
    EXPECT_EQ(music->getState(), Player::PREFETCHED);
    EXPECT_TRUE(music->getAudioQueue()->isPaused());
    std::vector<std::string> const names = events->names();
    // The list is exact: endless repeats report no endOfMedia, however often the file wraps round.
    EXPECT_EQ(names, (std::vector<std::string>{"started", "stopped"}));
    EXPECT_TRUE(events->events().back().hasData);
    music->close();
}

TEST_F(StreamedPlayer, MediaTimeRunsFromTheQueueAndKeepsLongOffsets) {
    auto music = player(ogg(0.05));
    music->realize();
    EXPECT_EQ(music->getMediaTime(), -1);
    music->setLoopCount(-1);
    music->start();
    ASSERT_TRUE(eventually([&] { return music->getMediaTime() >= 0; }, PLAYER_WAIT));
    // Forty minutes are 2,400,000,000 microseconds, more than the 2,147,483,647 a signed 32-bit
    // integer can hold, so a narrowed value would show as a wrong time. The file lasts only 0.05
    // s, so the offset is not limited by its length. The comparisons use "at least" because the
    // queue goes on running.
    long long const fortyMinutes = 40LL * 60 * 1000000;
    EXPECT_GE(music->setMediaTime(fortyMinutes), fortyMinutes);
    EXPECT_GE(music->getMediaTime(), fortyMinutes);
    music->close();
    EXPECT_EQ(music->getMediaTime(), -1);
}

TEST_F(StreamedPlayer, VolumeIsRememberedAppliedAndAnnounced) {
    auto music = player(ogg());
    auto events = listen(music);
    EXPECT_EQ(music->getVolume(), 100);
    music->setVolume(40);  // no queue yet
    EXPECT_EQ(music->getVolume(), 40);
    music->start();
    EXPECT_EQ(music->getVolume(), 40);
    music->setVolume(80);
    EXPECT_EQ(music->getVolume(), 80);
    std::vector<std::string> names = events->names();
    // One event for each setVolume call, with or without a queue; start applies the stored 40
    // without announcing it again.
    EXPECT_EQ(std::count(names.begin(), names.end(), "volumeChanged"), 2);
    music->close();
}

TEST_F(StreamedPlayer, PrefetchHoldsThePlayerOnceAndCloseLetsGo) {
    auto music = player(ogg());
    auto events = listen(music);
    EXPECT_EQ(music->getRefCount(), 1);
    music->prefetch();
    EXPECT_EQ(music->getState(), Player::PREFETCHED);
    // The player holds a reference to itself from prefetch on. The count goes from 1 to 2, is
    // still 2 after deallocate and a second prefetch, and returns to 1 on close. A reference too
    // many would keep the player alive for good, and one too few would delete it while the test
    // still points to it.
    EXPECT_EQ(music->getRefCount(), 2);
    music->deallocate();
    EXPECT_EQ(music->getState(), Player::REALIZED);
    music->prefetch();
    EXPECT_EQ(music->getRefCount(), 2);
    music->close();
    EXPECT_EQ(music->getState(), Player::CLOSED);
    EXPECT_EQ(music->getRefCount(), 1);
    EXPECT_EQ(events->names(), std::vector<std::string>{"closed"});
    music->close();  // nothing more
    EXPECT_EQ(events->names().size(), 1u);

    // This player was not prefetched and took no reference, so close must not give one back.
    auto realizedOnly = player(ogg());
    realizedOnly->realize();
    realizedOnly->close();
    EXPECT_EQ(realizedOnly->getRefCount(), 1);
}

TEST_F(StreamedPlayer, ClosingAStartedPlayerStopsThenCloses) {
    auto music = player(ogg(1.0));
    auto events = listen(music);
    music->setLoopCount(-1);  // no end of the file comes between, however slow the machine
    music->start();
    ASSERT_TRUE(events->waitFor("started"));
    music->close();
    EXPECT_EQ(events->names(), (std::vector<std::string>{"started", "stopped", "closed"}));
}

// The background-music thread may still be filling the buffers when the frame thread unloads
// the music: the buffers it fills must not be freed under it.
TEST_F(StreamedPlayer, ClosingWhileAnotherThreadStartsIsSafe) {
    // A pause between fills stretches start() out, so that close() has a chance to land in the
    // middle of it.
    PlayerIPhoneCoreAudio::setFillPauseForTesting(5);
    for (int round = 0; round < 4; ++round) {
        auto music = player(ogg(1.0));
        music->setLoopCount(-1);
        music->prefetch();
        std::thread starter([&] { music->start(); });
        ASSERT_TRUE(eventually([&] { return music->getState() == Player::STARTED; }, PLAYER_WAIT));
        // The rounds wait 0, 4, 8 and 12 ms, to meet the filling thread at different points.
        std::this_thread::sleep_for(std::chrono::milliseconds(round * 4));
        music->close();
        // The thread uses the local pointer by reference and must end before the round does.
        starter.join();
        EXPECT_EQ(music->getState(), Player::CLOSED);
        EXPECT_EQ(music->getRefCount(), 1);
    }
}

TEST_F(StreamedPlayer, ExclusiveTicksPauseAndResumeTheQueue) {
    auto music = player(ogg(1.0));
    music->setLoopCount(-1);
    music->start();
    music->update(true);
    EXPECT_TRUE(music->getAudioQueue()->isPaused());
    // Ticks repeat while something exclusive plays, so a second one must leave the queue paused
    // and not toggle it.
    music->update(true);
    EXPECT_TRUE(music->getAudioQueue()->isPaused());
    music->update(false);
    EXPECT_FALSE(music->getAudioQueue()->isPaused());
    EXPECT_TRUE(music->getAudioQueue()->isRunning());
    music->close();
}

TEST_F(StreamedPlayer, FilesWithoutPacketsOrPacketSizesNeverSpin) {
    auto empty = std::make_unique<testsupport::FakeAudioFile>();
    // The counter is fetched first because the file itself moves into the player.
    auto const reads = empty->reads;
    ReferenceCountedPointer<PlayerIPhoneCoreAudio> silent(
        new PlayerIPhoneCoreAudio(std::move(empty)));
    // Endless looping over a file with no packets is the worst case: each read meets the end at
    // once, and rewinding until data came would keep start() from returning.
    silent->setLoopCount(-1);
    silent->start();  // returns: one rewind per fill at most
    EXPECT_EQ(silent->getState(), Player::STARTED);
    EXPECT_LE(reads->load(), 6);
    silent->close();

    auto sizeless = std::make_unique<testsupport::FakeAudioFile>();
    sizeless->packets = 1000;
    // A packet size of 0 makes the read size 0 packets, as in the arithmetic test, so prefetch
    // cannot go ahead and the player stays REALIZED. Start and close must still return and leave
    // the reference count balanced.
    sizeless->maxPacketSize = 0;
    ReferenceCountedPointer<PlayerIPhoneCoreAudio> odd(
        new PlayerIPhoneCoreAudio(std::move(sizeless)));
    odd->prefetch();
    EXPECT_EQ(odd->getState(), Player::REALIZED);
    odd->start();
    odd->close();
    EXPECT_EQ(odd->getRefCount(), 1);
}

TEST_F(StreamedPlayer, DescribesItselfAsAStreamWithAVolumeControlOnly) {
    auto music = player(ogg());
    // The first answer is remembered, even the 0 given before the file's length is known. The
    // second player below is asked only after realize and reports about 500000 microseconds for
    // its half second.
    EXPECT_EQ(music->getDuration(), 0);  // asked before realize: kept
    music->realize();
    EXPECT_EQ(music->getDuration(), 0);
    EXPECT_EQ(testsupport::text(music->getContentType()), "audio/x-caf");
    ReferenceCountedPointer<midp::Class> type(music->getClass());
    EXPECT_EQ(testsupport::text(type->getName()),
              "javax.microedition.media.iphone.PlayerIPhoneCoreAudio");
    EXPECT_EQ(music->getControl(testsupport::str("VolumeControl")), music->getVolumeControl());
    EXPECT_EQ(music->getControl(testsupport::str("PitchControl")), nullptr);
    EXPECT_EQ(music->getPitchControl(), nullptr);
    EXPECT_EQ(music->duplicate(), nullptr);
    EXPECT_FALSE(music->isExclusive());

    auto timed = player(ogg(0.5));
    timed->realize();
    EXPECT_NEAR(static_cast<double>(timed->getDuration()), 500000.0, 50000.0);
    music->close();
    timed->close();
}

}  // namespace
