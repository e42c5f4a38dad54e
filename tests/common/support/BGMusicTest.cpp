#include "support/BGMusic.h"

#include "generic/SoundManager.h"
#include "microedition/Runtime.h"
#include "microedition/Thread.h"
#include "support/Eventually.h"
#include "support/RecordingApp.h"
#include "support/SoundBundle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace {

// A generous bound for what the audio threads report.
constexpr auto MUSIC_WAIT = std::chrono::seconds(10);

using midp::ReferenceCountedPointer;
using testsupport::SoundBundle;
using testsupport::Tone;

// Music files (streamed from Ogg Vorbis under their .caf names).
constexpr int LONG_A = 258;
constexpr int LONG_B = 259;
constexpr int SHORT = 260;
enum Track { TRACK_A, TRACK_B, TRACK_SHORT };
constexpr int MUSIC_GROUP = 0;

using testsupport::OtherAudioRuntime;

// Holds a tick inside its other-audio check (under the music's lock) until opened.
class GatedRuntime : public OtherAudioRuntime {
public:
    bool isOtherAudioPlaying() override {
        std::unique_lock<std::mutex> lock(m_lock);
        m_entered = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
        return false;
    }
    void waitUntilEntered() {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [this] { return m_entered; });
    }
    void open() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_entered = false;
    bool m_open = false;
};

class BGMusicTest : public testing::Test {
protected:
    // The null output device plays in real time, so tracks end by themselves.
    BGMusicTest() : m_bundle(false) {}

    void SetUp() override {
        m_runtime = new OtherAudioRuntime();
        midp::Runtime::setRuntime(m_runtime);
        content::SoundEvents events;
        events.groupFlags = {SoundManager::GROUP_MUSIC};
        events.events = {{LONG_A, MUSIC_GROUP, 1, 0, 1.0f},
                         {LONG_B, MUSIC_GROUP, 1, 0, 1.0f},
                         {SHORT, MUSIC_GROUP, 1, 0, 1.0f}};
        ASSERT_TRUE(m_bundle.writeEvents(events));
        for (int resource : {LONG_A, LONG_B, SHORT}) {
            Tone tone;
            tone.seconds = resource == SHORT ? 0.3 : 2.0;
            ASSERT_TRUE(m_bundle.writeSound(resource, tone, SF_FORMAT_OGG | SF_FORMAT_VORBIS));
        }
        ASSERT_TRUE(m_sounds.loadData());
        m_music = new BGMusic(m_sounds);
    }

    void TearDown() override {
        m_music = nullptr;
        midp::Runtime::setRuntime(nullptr);
    }

    // Ticks without time passing until the reports of the audio threads bring the state;
    // false after ten seconds.
    bool reaches(BGMusic::State state) {
        return testsupport::eventually(
            [&] {
                m_music->update(0);
                return m_music->getState() == state;
            },
            MUSIC_WAIT);
    }

    // 100 ms ticks until the state machine plays again; the number of ticks, or -1.
    int ticksUntilPlaying(int limit = 20) {
        for (int tick = 1; tick <= limit; ++tick) {
            m_music->update(BGMusic::TICK_MS);
            if (m_music->getState() == BGMusic::STATE_PLAYING)
                return tick;
        }
        return -1;
    }

    // A stop was asked; the player may already have reported it.
    void expectStopAsked() {
        BGMusic::State const state = m_music->getState();
        EXPECT_TRUE(state == BGMusic::STATE_STOPPING || state == BGMusic::STATE_STOPPED) << state;
        EXPECT_FALSE(m_sounds.isHandlePlaying(m_music->getPlayingHandle()));
    }

    void startTrack(int track, int flags) {
        m_music->playMusic(track, flags);
        ASSERT_EQ(m_music->getState(), BGMusic::STATE_START_PENDING);
        ASSERT_EQ(ticksUntilPlaying(), 1);
    }

    SoundBundle m_bundle;
    SoundManager m_sounds;
    ReferenceCountedPointer<OtherAudioRuntime> m_runtime;
    ReferenceCountedPointer<BGMusic> m_music;
};

TEST_F(BGMusicTest, TheFirstTickChecksForOtherAudioAndStartsTheTrack) {
    EXPECT_EQ(m_music->getState(), BGMusic::STATE_NONE);
    EXPECT_FALSE(m_music->isAudible());
    m_music->update(BGMusic::TICK_MS);  // nothing asked yet
    EXPECT_EQ(m_music->getState(), BGMusic::STATE_NONE);
    m_music->playMusic(TRACK_A, BGMusic::FLAG_KEEP_AUDIBLE);
    EXPECT_EQ(m_music->getState(), BGMusic::STATE_START_PENDING);
    EXPECT_TRUE(m_music->isAudible());
    EXPECT_EQ(ticksUntilPlaying(), 1);
    EXPECT_EQ(m_music->getLoadedTrack(), TRACK_A);
    EXPECT_TRUE(m_sounds.isEventLoaded(TRACK_A));
    EXPECT_EQ(m_music->getPlayingHandle(), TRACK_A);
    EXPECT_TRUE(m_sounds.isHandlePlaying(TRACK_A));
    EXPECT_EQ(m_sounds.getVolumeGroup(MUSIC_GROUP), SoundManager::MAX_VOLUME);
}

TEST_F(BGMusicTest, AskingForThePlayingTrackAgainChangesNothing) {
    startTrack(TRACK_A, BGMusic::FLAG_KEEP_AUDIBLE);
    m_music->playMusic(TRACK_A, BGMusic::FLAG_KEEP_AUDIBLE);
    m_music->update(BGMusic::TICK_MS);
    EXPECT_EQ(m_music->getState(), BGMusic::STATE_PLAYING);
    EXPECT_TRUE(m_sounds.isHandlePlaying(TRACK_A));
    EXPECT_TRUE(m_music->isAudible());
}

TEST_F(BGMusicTest, ANewTrackStartsAQuarterSecondAfterTheOldOneClosed) {
    startTrack(TRACK_A, BGMusic::FLAG_KEEP_AUDIBLE);
    m_music->playMusic(TRACK_B, BGMusic::FLAG_KEEP_AUDIBLE);
    expectStopAsked();
    // Stopped, unloaded at the next tick, closed: the start waits 250 ms from the close.
    ASSERT_TRUE(reaches(BGMusic::STATE_START_PENDING));
    EXPECT_FALSE(m_sounds.isEventLoaded(TRACK_A));
    EXPECT_EQ(ticksUntilPlaying(), 3);  // 150, 50, then due
    EXPECT_EQ(m_music->getLoadedTrack(), TRACK_B);
    EXPECT_TRUE(m_sounds.isHandlePlaying(TRACK_B));
    EXPECT_TRUE(m_music->isAudible());
}

TEST_F(BGMusicTest, AForcedRestartPlaysTheSameTrackAgainAudibly) {
    startTrack(TRACK_A, 0);
    m_music->playMusic(TRACK_A, BGMusic::FLAG_FORCE_RESTART);
    expectStopAsked();
    ASSERT_TRUE(reaches(BGMusic::STATE_START_PENDING));
    EXPECT_GT(ticksUntilPlaying(), 0);
    EXPECT_TRUE(m_music->isAudible());
    EXPECT_TRUE(m_sounds.isHandlePlaying(TRACK_A));
}

TEST_F(BGMusicTest, SuspendUnloadsAndResumeRestartsOnceNoOtherAudioPlays) {
    startTrack(TRACK_A, BGMusic::FLAG_KEEP_AUDIBLE);
    auto const before = std::chrono::steady_clock::now();
    m_music->suspend();
    EXPECT_GE(std::chrono::steady_clock::now() - before,
              std::chrono::milliseconds(BGMusic::SUSPEND_WAIT_MS));
    EXPECT_TRUE(m_music->isSuspended());
    EXPECT_FALSE(m_sounds.isEventLoaded(TRACK_A));
    BGMusic::State const suspendedState = m_music->getState();
    EXPECT_TRUE(suspendedState == BGMusic::STATE_UNLOADED ||
                suspendedState == BGMusic::STATE_START_PENDING);
    for (int i = 0; i < 5; ++i)
        m_music->update(BGMusic::TICK_MS);  // nothing advances while suspended
    EXPECT_EQ(m_music->getState(), suspendedState);
    EXPECT_FALSE(m_sounds.isEventLoaded(TRACK_A));

    m_runtime->otherAudio = true;
    m_music->resume();
    EXPECT_FALSE(m_music->isSuspended());
    EXPECT_EQ(m_music->getLoadedTrack(), -1);  // the next start counts as a new track
    ASSERT_TRUE(reaches(BGMusic::STATE_START_PENDING));
    EXPECT_EQ(ticksUntilPlaying(8), -1);  // another application's audio holds it back
    EXPECT_TRUE(m_music->isAudible());    // asked to stay audible
    m_runtime->otherAudio = false;
    EXPECT_GT(ticksUntilPlaying(), 0);
    EXPECT_EQ(m_music->getLoadedTrack(), TRACK_A);
    EXPECT_TRUE(m_sounds.isHandlePlaying(TRACK_A));
    EXPECT_EQ(m_sounds.getVolumeGroup(MUSIC_GROUP), SoundManager::MAX_VOLUME);
}

TEST_F(BGMusicTest, ATrackThatEndedStartsAgainMutedUnlessKeptAudible) {
    struct Case {
        int flags;
        bool audibleAfter;
    } const cases[] = {{0, false}, {BGMusic::FLAG_KEEP_AUDIBLE, true}};
    for (Case const& c : cases) {
        m_music = new BGMusic(m_sounds);
        m_music->playMusic(TRACK_SHORT, c.flags);
        ASSERT_EQ(ticksUntilPlaying(), 1);
        EXPECT_EQ(m_sounds.getVolumeGroup(MUSIC_GROUP), SoundManager::MAX_VOLUME);
        ASSERT_TRUE(reaches(BGMusic::STATE_START_PENDING)) << c.flags;  // ended, unloaded, closed
        EXPECT_EQ(ticksUntilPlaying(), 3) << c.flags;
        EXPECT_EQ(m_music->isAudible(), c.audibleAfter) << c.flags;
        EXPECT_EQ(m_sounds.getVolumeGroup(MUSIC_GROUP),
                  c.audibleAfter ? SoundManager::MAX_VOLUME : SoundManager::MIN_VOLUME)
            << c.flags;
        m_music->suspend();
    }
}

TEST_F(BGMusicTest, OtherAudioAtTheStartMutesUnlessKeptAudible) {
    struct Case {
        int flags;
        bool audible;
    } const cases[] = {{0, false}, {BGMusic::FLAG_KEEP_AUDIBLE, true}};
    for (Case const& c : cases) {
        m_music = new BGMusic(m_sounds);
        m_runtime->otherAudio = true;
        m_music->playMusic(TRACK_B, c.flags);
        EXPECT_EQ(ticksUntilPlaying(6), -1);
        EXPECT_EQ(m_music->isAudible(), c.audible);
        m_runtime->otherAudio = false;
        ASSERT_GT(ticksUntilPlaying(), 0);
        EXPECT_EQ(m_sounds.getVolumeGroup(MUSIC_GROUP),
                  c.audible ? SoundManager::MAX_VOLUME : SoundManager::MIN_VOLUME);
        m_music->suspend();
    }
}

TEST_F(BGMusicTest, BeingQuietMutesTheMusicGroup) {
    startTrack(TRACK_A, BGMusic::FLAG_KEEP_AUDIBLE);
    m_music->beQuiet();
    EXPECT_FALSE(m_music->isAudible());
    EXPECT_EQ(m_sounds.getVolumeGroup(MUSIC_GROUP), SoundManager::MIN_VOLUME);
    m_music->playMusic(TRACK_A, BGMusic::FLAG_KEEP_AUDIBLE);
    m_music->refreshVolume();
    EXPECT_EQ(m_sounds.getVolumeGroup(MUSIC_GROUP), SoundManager::MAX_VOLUME);
}

TEST_F(BGMusicTest, TheMusicThreadTicksUntilClosed) {
    ReferenceCountedPointer<midp::Thread> thread = new midp::Thread(m_music);
    EXPECT_FALSE(m_music->isUpdated());
    m_music->playMusic(TRACK_A, BGMusic::FLAG_KEEP_AUDIBLE);
    thread->start();
    testsupport::eventually(
        [&] { return m_music->getState() == BGMusic::STATE_PLAYING && m_music->isUpdated(); },
        MUSIC_WAIT);
    EXPECT_TRUE(m_music->isUpdated());
    EXPECT_EQ(m_music->getState(), BGMusic::STATE_PLAYING);
    // The frame thread switches tracks while the music thread ticks and reports arrive.
    m_music->playMusic(TRACK_B, BGMusic::FLAG_KEEP_AUDIBLE);
    testsupport::eventually([&] { return m_music->getLoadedTrack() == TRACK_B; }, MUSIC_WAIT);
    EXPECT_EQ(m_music->getLoadedTrack(), TRACK_B);
    m_music->beQuiet();
    m_music->close();
    thread->join();
    EXPECT_FALSE(thread->isAlive());
    EXPECT_EQ(m_sounds.getVolumeGroup(MUSIC_GROUP), SoundManager::MIN_VOLUME);
}

TEST_F(BGMusicTest, TheFrameThreadsRequestsNeverWaitForATickAndAreNotLost) {
    ReferenceCountedPointer<GatedRuntime> gated = new GatedRuntime();
    midp::Runtime::setRuntime(gated);
    m_music->playMusic(TRACK_A, BGMusic::FLAG_KEEP_AUDIBLE);
    std::thread tick([this] { m_music->update(BGMusic::TICK_MS); });
    gated->waitUntilEntered();
    // The tick holds the lock; the requests return at once all the same.
    std::future<void> requests = std::async(std::launch::async, [this] {
        m_music->beQuiet();
        m_music->playMusic(TRACK_B, BGMusic::FLAG_KEEP_AUDIBLE);
    });
    bool const returned = requests.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    gated->open();
    tick.join();
    ASSERT_TRUE(returned);
    // The tick started the track asked for before it, then took up the new request: the
    // first track stops (within that tick it may already be unloaded) and the second follows.
    EXPECT_EQ(m_music->getRequestedTrack(), TRACK_B);
    EXPECT_NE(m_music->getState(), BGMusic::STATE_PLAYING);
    EXPECT_FALSE(m_sounds.isHandlePlaying(TRACK_A));
    ASSERT_TRUE(reaches(BGMusic::STATE_START_PENDING));
    EXPECT_GT(ticksUntilPlaying(), 0);
    EXPECT_EQ(m_music->getLoadedTrack(), TRACK_B);
    EXPECT_TRUE(m_sounds.isHandlePlaying(TRACK_B));
    midp::Runtime::setRuntime(m_runtime);
}

TEST_F(BGMusicTest, ReportsFromAnyThreadAreTakenUpUnderTheLock) {
    startTrack(TRACK_A, BGMusic::FLAG_KEEP_AUDIBLE);
    std::atomic<bool> done{false};
    std::thread audio([&] {
        for (int i = 0; i < 2000; ++i)
            m_music->playerUpdate(nullptr, midp::PlayerListener::END_OF_MEDIA, nullptr);
        m_music->playerUpdate(nullptr, "volumeChanged", nullptr);  // ignored
        done = true;
    });
    while (!done)
        m_music->update(0);
    audio.join();
    // The end of the track was taken up: stopped, then unloaded.
    EXPECT_TRUE(reaches(BGMusic::STATE_START_PENDING));
    ReferenceCountedPointer<midp::Class> type(m_music->getClass());
    ReferenceCountedPointer<midp::String> name(type->getName());
    EXPECT_TRUE(
        name->equals(ReferenceCountedPointer<midp::String>(new midp::String("game.BGMusic"))));
    EXPECT_EQ(type->newInstance(), nullptr);
}

}  // namespace
