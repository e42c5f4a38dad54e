#include "support/BGMusic.h"

#include "content/demo/SoundSynth.h"
#include "generic/SoundManager.h"
#include "microedition/Runtime.h"
#include "microedition/Thread.h"
#include "microedition/media/iphone/PlayerIPhoneCoreAudio.h"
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
        bool const reached = testsupport::eventually(
            [&] {
                m_music->update(0);
                return m_music->getState() == state;
            },
            MUSIC_WAIT);
        if (!reached)
            ADD_FAILURE() << "still in state " << m_music->getState() << ", not " << state;
        return reached;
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
    // The closed player's queue winding down reports its stop once more: nothing changes.
    m_music->playerUpdate(nullptr, midp::PlayerListener::STOPPED, nullptr);
    m_music->update(0);
    EXPECT_EQ(m_music->getState(), BGMusic::STATE_START_PENDING);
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

TEST_F(BGMusicTest, APlayingTrackLoopsInItsPlayer) {
    startTrack(TRACK_SHORT, BGMusic::FLAG_KEEP_AUDIBLE);
    midp::Player* player = m_sounds.getEventPlayer(m_music->getPlayingHandle());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->getLoopCount(), -1);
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
        // The music loops its tracks; one whose player stops looping plays to its end.
        m_sounds.setLoopCountEvent(m_music->getPlayingHandle(), 0);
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

// The level's music as the game streams it, recorded from OpenAL Soft's loopback output over
// more than one time round: the output renders in steps, each after the queue has handed back
// and refilled what the last one played, as a sound card's clock would leave time for.
TEST(MusicLoop, TheLevelsMusicGoesRoundWithoutASilence) {
    SoundBundle bundle(true);
    midp::Runtime::setRuntime(new OtherAudioRuntime());
    content::SoundEvents events;
    events.groupFlags = {SoundManager::GROUP_MUSIC};
    events.events = {{LONG_A, MUSIC_GROUP, 1, 0, 1.0f}};
    ASSERT_TRUE(bundle.writeEvents(events));
    // The demo's first level music, made as the content tool makes it.
    std::vector<float> const samples = content::demo::synthesise("music-ambience", 2);
    ASSERT_FALSE(samples.empty());
    bundle.writeResource(LONG_A,
                         content::demo::encodeOggVorbis(samples, content::demo::MUSIC_QUALITY));
    double const seconds = static_cast<double>(samples.size()) / content::demo::SYNTH_RATE;

    SoundManager sounds;
    ASSERT_TRUE(sounds.loadData());
    ReferenceCountedPointer<BGMusic> music(new BGMusic(sounds));
    music->playMusic(0, BGMusic::FLAG_KEEP_AUDIBLE);
    music->update(BGMusic::TICK_MS);
    ASSERT_EQ(music->getState(), BGMusic::STATE_PLAYING);
    auto* player = dynamic_cast<midp::PlayerIPhoneCoreAudio*>(
        sounds.getEventPlayer(music->getPlayingHandle()));
    ASSERT_NE(player, nullptr);
    platform::audio::AudioQueue const* queue = player->getAudioQueue();
    ASSERT_NE(queue, nullptr);

    constexpr int RATE = 44100;  // the queues' mixing rate
    constexpr int STEP = 4096;
    int const total = static_cast<int>((seconds * 1.4 + 0.5) * RATE);
    std::vector<int16_t> recorded;
    for (int done = 0; done < total; done += STEP) {
        uint64_t const passes = queue->pumpPasses();
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (queue->pumpPasses() < passes + 2 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        ASSERT_GE(queue->pumpPasses(), passes + 2) << "the queue's pump stopped";
        std::vector<int16_t> const step = bundle.render(STEP);
        recorded.insert(recorded.end(), step.begin(), step.end());
    }
    // The queue counts frames of the file, at its own rate.
    EXPECT_GT(queue->framesPlayed(), samples.size()) << "the track did not play round";

    // From the first sound on, the longest run of frames where both channels stay near zero.
    auto const quiet = [&recorded](size_t frame) {
        return std::abs(recorded[2 * frame]) <= 16 && std::abs(recorded[2 * frame + 1]) <= 16;
    };
    size_t const frames = recorded.size() / 2;
    size_t first = 0;
    while (first < frames && quiet(first))
        ++first;
    ASSERT_LT(first, frames) << "nothing was heard";
    size_t longest = 0;
    size_t longestAt = 0;
    size_t run = 0;
    for (size_t frame = first; frame < frames; ++frame) {
        run = quiet(frame) ? run + 1 : 0;
        if (run > longest) {
            longest = run;
            longestAt = frame + 1 - run;
        }
    }
    EXPECT_LE(longest, static_cast<size_t>(RATE / 20))
        << "a silence of " << longest * 1000 / RATE << " ms at "
        << (longestAt - first) * 1000 / RATE << " ms into a track of " << seconds * 1000 << " ms";
    music->suspend();
    midp::Runtime::setRuntime(nullptr);
}

}  // namespace
