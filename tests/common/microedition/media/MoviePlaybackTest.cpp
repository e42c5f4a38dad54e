// A generated movie played the game's way, headless: made by the media manager from the
// bundle, started from the game's thread while the game's music plays. Its frames reach the
// view kit's overlay at their times, its sound reaches OpenAL's loopback output, and the music
// pauses for it and resumes after it.
#include "microedition/media/Manager.h"
#include "microedition/media/iphone/PlayerIPhoneCoreAudio.h"
#include "microedition/media/iphone/PlayerIPhoneOpenAL.h"
#include "platform/audio/OutputDevice.h"
#include "support/AudioFiles.h"
#include "support/GameFolders.h"
#include "support/MediaManager.h"
#include "support/MovieFiles.h"
#include "support/RecordingPlayerListener.h"
#include "support/UiScreen.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <array>
#include <atomic>
#include <thread>

using midp::Player;
using midp::ReferenceCountedPointer;

namespace {

class MoviePlayback : public testing::Test {
protected:
    void SetUp() override {
        midp::PlayerIPhoneCoreAudio::setFillPauseForTesting(0);
        platform::audio::setLoopbackOutput(true);
        testsupport::MovieSpec movie;
        movie.width = 320;
        movie.height = 240;
        movie.scenes = {{0.5, 255, 0, 0}, {0.5, 0, 0, 255}};
        ASSERT_TRUE(testsupport::writeMovie(folders.bundle().file("res/intro.m4v"), movie));
        testsupport::Tone music;
        music.frequency = 660;
        music.seconds = 1.0;
        ASSERT_TRUE(testsupport::writeTone(folders.bundle().file("res/music.ogg"),
                                           SF_FORMAT_OGG | SF_FORMAT_VORBIS, music));
        // The host's 100 ms media tick.
        screen.loop.schedule(std::chrono::milliseconds(100), true, [] { midp::Manager::update(); });
    }
    void TearDown() override {
        testsupport::closeListedPlayers();
        midp::PlayerIPhoneOpenAL::destroyShared();
        platform::audio::setLoopbackOutput(false);
    }

    bool centreIs(uint8_t r, uint8_t g, uint8_t b) {
        std::array<uint8_t, 4> const p = screen.overlayPixel(512, 384);
        return std::abs(p[0] - r) < 24 && std::abs(p[1] - g) < 24 && std::abs(p[2] - b) < 24 &&
               p[3] == 255;
    }

    testsupport::GameFolders folders;
    // The game's own window, in portrait points.
    testsupport::UiScreen screen{true, testsupport::UiScreen::Points::Game};
};

TEST_F(MoviePlayback, FramesAndSoundPlayOnTheMoviesClockWhileTheMusicPauses) {
    ReferenceCountedPointer<Player> music = testsupport::createPlayer("music.ogg");
    auto* stream = static_cast<midp::PlayerIPhoneCoreAudio*>(music.get());
    music->setLoopCount(-1);
    music->start();
    ReferenceCountedPointer<Player> movie = testsupport::createPlayer("intro.m4v");
    ReferenceCountedPointer<testsupport::RecordingPlayerListener> events(
        new testsupport::RecordingPlayerListener());
    movie->addPlayerListener(events);

    std::atomic<bool> started{false};
    std::thread game([&] {
        movie->start();
        started.store(true);
    });
    ASSERT_TRUE(screen.pumpUntil([&] { return started.load(); }));
    game.join();
    EXPECT_EQ(movie->getState(), Player::STARTED);

    // At the movie's start: its first (red) picture, full screen over the game.
    ASSERT_TRUE(screen.pumpUntil([&] { return centreIs(255, 0, 0); }));
    EXPECT_EQ(screen.overlayPixel(20, 20), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    // The tick after the start pauses the music.
    screen.clock.advanceMs(100);
    screen.driver->settle();
    EXPECT_TRUE(stream->getAudioQueue()->isPaused());
    EXPECT_FALSE(midp::PlayerIPhoneOpenAL::doesSharedContextExist());

    // Its sound is in OpenAL's mix.
    std::vector<int16_t> mix(static_cast<size_t>(4410) * 2);
    ASSERT_TRUE(screen.pumpUntil([&] {
        return platform::audio::renderLoopback(mix.data(), 4410) &&
               testsupport::toneStrength(mix, 0, 2, 440, 44100) > 0.1;
    }));

    // Half a second on: the blue picture of the second half.
    screen.clock.advanceMs(500);
    ASSERT_TRUE(screen.pumpUntil([&] { return centreIs(0, 0, 255); }));

    // The end: the picture goes, the listeners hear it, the music plays again at the next tick.
    screen.clock.advanceMs(400);
    screen.driver->settle();
    EXPECT_EQ(events->names(), (std::vector<std::string>{"started", "endOfMedia", "stopped"}));
    EXPECT_FALSE(screen.window->overlay()->isVisible());
    screen.clock.advanceMs(100);
    screen.driver->settle();
    EXPECT_FALSE(stream->getAudioQueue()->isPaused());
    EXPECT_EQ(music->getState(), Player::STARTED);
}

}  // namespace
