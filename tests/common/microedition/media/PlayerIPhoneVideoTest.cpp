/*
 * Plays short movies through the video player while two threads share the work: a worker thread
 * sits inside start() as the game would, and the test's own thread pumps the main run loop. Time
 * comes from a manual clock, so a movie ends only when a test moves that clock on. Most cases turn
 * on the shared OpenAL context, which has to be gone before the picture runs; a start made from
 * the worker waits until Manager::update() has removed it. A movie counts as exclusive for the
 * manager while it is started, and ending, stopping or closing it must let sound and music return.
 */
#include "microedition/media/iphone/PlayerIPhoneVideo.h"

#include "microedition/media/Manager.h"
#include "microedition/media/iphone/PlayerIPhoneCoreAudio.h"
#include "microedition/media/iphone/PlayerIPhoneOpenAL.h"
#include "platform/app/RunLoop.h"
#include "support/AudioFiles.h"
#include "support/GameFolders.h"
#include "support/ManualClock.h"
#include "support/MediaManager.h"
#include "support/MovieFiles.h"
#include "support/RecordingPlayerListener.h"
#include "support/Strings.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <atomic>
#include <thread>

using midp::Manager;
using midp::Player;
using midp::PlayerIPhoneOpenAL;
using midp::ReferenceCountedPointer;
using testsupport::RecordingPlayerListener;

namespace {

// A movie of two seconds, picture only, so that it ends exactly then.
testsupport::MovieSpec twoSeconds() {
    testsupport::MovieSpec spec;
    spec.scenes = {{2.0, 0, 0, 255}};
    // With no sound track to outlast the picture, the tests can check the end to the millisecond:
    // still playing at 1999 ms, over at 2000 ms.
    spec.toneFrequency = 0;
    return spec;
}

// This thread drives the main run loop; the game's calls come from a worker thread.
class VideoPlayer : public testing::Test {
protected:
    void SetUp() override {
        platform::RunLoop::setMain(&m_loop);
        midp::PlayerIPhoneCoreAudio::setFillPauseForTesting(0);
        ASSERT_TRUE(
            testsupport::writeMovie(m_folders.bundle().file("res/intro.m4v"), twoSeconds()));
        ASSERT_TRUE(testsupport::writeTone(m_folders.bundle().file("res/beep.wav"),
                                           SF_FORMAT_WAV | SF_FORMAT_PCM_16, testsupport::Tone()));
        testsupport::Tone music;
        // One second is shorter than the movie it plays against, so the test that uses it sets the
        // loop count to -1 to keep the music going throughout.
        music.seconds = 1.0;
        ASSERT_TRUE(testsupport::writeTone(m_folders.bundle().file("res/music.ogg"),
                                           SF_FORMAT_OGG | SF_FORMAT_VORBIS, music));
    }

    void TearDown() override {
        // Players are closed first, while the main loop is still registered and the OpenAL context
        // may still exist.
        testsupport::closeListedPlayers();
        // The loop is a member of the fixture, so a global pointer left in place would dangle once
        // the fixture is destroyed.
        platform::RunLoop::setMain(nullptr);
        PlayerIPhoneOpenAL::destroyShared();
    }

    ReferenceCountedPointer<RecordingPlayerListener> listen(Player* player) {
        ReferenceCountedPointer<RecordingPlayerListener> listener(new RecordingPlayerListener());
        player->addPlayerListener(listener);
        return listener;
    }

    // Runs the main loop until the condition holds (or a generous bound runs out).
    template <typename Pred>
    bool pumpUntil(Pred pred) {
        // Each pass sleeps a real millisecond, so the bound is at least ten seconds. The manual
        // clock stands still here unless the condition itself advances it.
        for (int i = 0; i < 10000; ++i) {
            m_loop.runPending();
            if (pred())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Starts the player on a worker thread, as the game's frame thread would.
    void startOnWorker(Player* player) {
        // The flag is set only after start() returns, so a false value means the start has not
        // completed. The lambda holds a bare pointer, so the test must keep the player alive until
        // the join. Before a second use, the previous thread must be joined and the flag reset.
        m_worker = std::thread([player, this] {
            player->start();
            m_workerDone.store(true);
        });
    }

    // Pumps before joining because start() needs work done on this thread's loop; a bare join
    // would leave both threads waiting for each other.
    void finishWorker() {
        ASSERT_TRUE(pumpUntil([&] { return m_workerDone.load(); }));
        m_worker.join();
    }

    // Declared before the loop, which is built from it, and therefore destroyed after it.
    testsupport::ManualClock m_clock;
    platform::RunLoop m_loop{m_clock};
    testsupport::GameFolders m_folders;
    std::thread m_worker;
    std::atomic<bool> m_workerDone{false};
};

TEST_F(VideoPlayer, PlaysAtOnceWithoutOpenALAndReportsTheEnd) {
    ReferenceCountedPointer<Player> movie = testsupport::createPlayer("intro.m4v");
    auto events = listen(movie);
    startOnWorker(movie);
    finishWorker();
    EXPECT_EQ(movie->getState(), Player::STARTED);
    EXPECT_EQ(testsupport::text(movie->getContentType()), "video/mp4");
    EXPECT_EQ(events->names(), std::vector<std::string>{"started"});

    // The clock did not move during the start, so the movie's whole two seconds are still ahead:
    // 1999 ms leaves it running and one more ends it.
    m_clock.advanceMs(1999);
    m_loop.runPending();
    EXPECT_EQ(events->names().size(), 1u);
    m_clock.advanceMs(1);
    m_loop.runPending();
    EXPECT_EQ(events->names(), (std::vector<std::string>{"started", "endOfMedia", "stopped"}));
    // A finished movie is no longer started, so it stops counting as exclusive.
    EXPECT_EQ(movie->getState(), Player::PREFETCHED);
    PlayerIPhoneOpenAL::createShared();
    Manager::update();
    EXPECT_TRUE(PlayerIPhoneOpenAL::doesSharedContextExist());
}

TEST_F(VideoPlayer, WaitsForTheManagerTickToTakeOpenALAway) {
    ReferenceCountedPointer<Player> movie = testsupport::createPlayer("intro.m4v");
    auto events = listen(movie);
    PlayerIPhoneOpenAL::createShared();
    startOnWorker(movie);
    // prefetch runs on this thread's loop before "started".
    ASSERT_TRUE(pumpUntil([&] { return !events->names().empty(); }));
    auto* video = dynamic_cast<midp::PlayerIPhoneVideo*>(movie.get());
    ASSERT_NE(video, nullptr);
    // Seeing "started" is not enough, as the worker may not have reached its wait yet. Once this
    // holds, the unfinished start below is due to the missing tick and not to a slow thread.
    ASSERT_TRUE(pumpUntil([&] { return video->isWaitingForTheManagerTick(); }));
    EXPECT_FALSE(m_workerDone.load());  // still waiting for the tick

    Manager::update();
    EXPECT_FALSE(PlayerIPhoneOpenAL::doesSharedContextExist());
    finishWorker();
    EXPECT_EQ(movie->getState(), Player::STARTED);
}

TEST_F(VideoPlayer, StopDuringTheWaitCancelsTheStart) {
    ReferenceCountedPointer<Player> movie = testsupport::createPlayer("intro.m4v");
    auto events = listen(movie);
    PlayerIPhoneOpenAL::createShared();
    startOnWorker(movie);
    ASSERT_TRUE(pumpUntil([&] { return !events->names().empty(); }));
    // Called from this thread while the worker is still inside start(). Whether the stop lands
    // just before the wait or during it, the start must give up and return without a tick.
    movie->stop();
    finishWorker();
    EXPECT_EQ(movie->getState(), Player::PREFETCHED);
    // A cancelled start reports the same three events as a movie that played to its end.
    EXPECT_EQ(events->names(), (std::vector<std::string>{"started", "endOfMedia", "stopped"}));
    EXPECT_TRUE(PlayerIPhoneOpenAL::doesSharedContextExist());  // nothing played
}

// Once its movie has ended, or its start was cancelled, the companion has let the movie go:
// a further start must not leave the player started, and exclusive, with nothing to end it.
TEST_F(VideoPlayer, AMovieThatEndedOrWasCancelledDoesNotStartAgain) {
    ReferenceCountedPointer<Player> finished = testsupport::createPlayer("intro.m4v");
    startOnWorker(finished);
    finishWorker();
    m_clock.advanceMs(2000);
    m_loop.runPending();
    ASSERT_EQ(finished->getState(), Player::PREFETCHED);

    ReferenceCountedPointer<Player> cancelled = testsupport::createPlayer("intro.m4v");
    PlayerIPhoneOpenAL::createShared();
    // Still true from the first worker. Left so, finishWorker would stop pumping at once and join
    // a thread that may still need the loop.
    m_workerDone.store(false);
    startOnWorker(cancelled);
    // The state is already STARTED while start() is still waiting for the tick, which is the
    // moment the stop has to hit.
    ASSERT_TRUE(pumpUntil([&] { return cancelled->getState() == Player::STARTED; }));
    cancelled->stop();
    finishWorker();
    ASSERT_EQ(cancelled->getState(), Player::PREFETCHED);

    for (Player* movie : {finished.get(), cancelled.get()}) {
        // A fresh listener hears nothing of the first run, so an empty list proves that the second
        // start was silent.
        auto const heard = listen(movie);
        movie->start();
        EXPECT_EQ(movie->getState(), Player::PREFETCHED);
        EXPECT_TRUE(heard->names().empty());
    }
    // The context made for the cancelled movie survives a tick, so neither movie is still taken
    // for a running exclusive player.
    Manager::update();
    EXPECT_TRUE(PlayerIPhoneOpenAL::doesSharedContextExist());
}

// The tick would have to come from this very thread, so waiting for it would never end. The
// context must be gone by the time start() returns, with no call to Manager::update().
TEST_F(VideoPlayer, StartOnTheMainThreadDoesNotWaitForItself) {
    ReferenceCountedPointer<Player> movie = testsupport::createPlayer("intro.m4v");
    PlayerIPhoneOpenAL::createShared();
    movie->start();
    EXPECT_EQ(movie->getState(), Player::STARTED);
    EXPECT_FALSE(PlayerIPhoneOpenAL::doesSharedContextExist());
}

TEST_F(VideoPlayer, AMovieRunPausesTheMusicAndSuspendsOpenAL) {
    ReferenceCountedPointer<Player> music = testsupport::createPlayer("music.ogg");
    ReferenceCountedPointer<Player> sound = testsupport::createPlayer("beep.wav");
    ReferenceCountedPointer<Player> movie = testsupport::createPlayer("intro.m4v");
    auto* stream = static_cast<midp::PlayerIPhoneCoreAudio*>(music.get());
    music->setLoopCount(-1);
    music->start();
    sound->start();
    ASSERT_TRUE(PlayerIPhoneOpenAL::doesSharedContextExist());
    // The host's 100 ms media timer.
    m_loop.schedule(std::chrono::milliseconds(100), true, [] { Manager::update(); });

    startOnWorker(movie);
    ASSERT_TRUE(pumpUntil([&] {
        // Moving the clock inside the condition makes the 100 ms timer fire on each pass, and one
        // of those ticks releases the waiting start.
        m_clock.advanceMs(100);
        return m_workerDone.load();
    }));
    // A plain join is enough here: the flag shows that start() has returned, so the worker needs
    // nothing more from the loop.
    m_worker.join();
    EXPECT_TRUE(stream->getAudioQueue()->isPaused());
    EXPECT_FALSE(PlayerIPhoneOpenAL::doesSharedContextExist());
    sound->start();  // a sound during the movie gets a context, which the next tick removes
    m_clock.advanceMs(100);
    m_loop.runPending();
    EXPECT_FALSE(PlayerIPhoneOpenAL::doesSharedContextExist());

    m_clock.advanceMs(2000);  // the movie ends, then a tick
    m_loop.runPending();
    m_clock.advanceMs(100);
    m_loop.runPending();
    EXPECT_FALSE(stream->getAudioQueue()->isPaused());
    // Only the audio queue was paused for the movie; the music player is found STARTED without
    // anyone starting it again.
    EXPECT_EQ(music->getState(), Player::STARTED);
    // The same start and tick as during the movie, but now no exclusive player is running and the
    // new context stays.
    sound->start();
    m_clock.advanceMs(100);
    m_loop.runPending();
    EXPECT_TRUE(PlayerIPhoneOpenAL::doesSharedContextExist());
    EXPECT_EQ(sound->getState(), Player::STARTED);
}

TEST_F(VideoPlayer, IsExclusiveAndOffersNoControlsOrCopies) {
    ReferenceCountedPointer<Player> movie = testsupport::createPlayer("intro.m4v");
    EXPECT_TRUE(movie->isExclusive());
    EXPECT_EQ(movie->getControl(testsupport::str("VolumeControl")), nullptr);
    EXPECT_EQ(movie->getVolumeControl(), nullptr);
    EXPECT_EQ(movie->duplicate(), nullptr);
    // The file lasts two seconds, yet the player reports no duration, and seeking answers 0
    // whatever time is asked for.
    EXPECT_EQ(movie->getDuration(), 0);
    EXPECT_EQ(movie->setMediaTime(5), 0);
    ReferenceCountedPointer<midp::Class> type(movie->getClass());
    EXPECT_EQ(testsupport::text(type->getName()), "javax.microedition.media.Player");
}

TEST_F(VideoPlayer, IsDroppedOnceClosedOrFinishedAndReleased) {
    Player* closed = Manager::createPlayer(testsupport::str("intro.m4v"));
    closed->realize();
    closed->close();
    // Gives back the reference that createPlayer handed over; the manager's list may still hold
    // the player until the next update.
    midp::DECREF(closed);
    Player* finished = Manager::createPlayer(testsupport::str("intro.m4v"));
    startOnWorker(finished);
    finishWorker();
    m_clock.advanceMs(2000);
    m_loop.runPending();
    midp::DECREF(finished);
    Manager::update();
    // Both players may be destroyed by now, so the pointers serve only as values to look up and
    // must not be dereferenced.
    EXPECT_FALSE(midp::Manager_s_players.contains(closed));
    EXPECT_FALSE(midp::Manager_s_players.contains(finished));
}

}  // namespace
