// The sound manager used the way the game uses it: the frame thread loads, plays, stops and
// unloads effects while the background-music thread does the same with a streamed track and
// sets its group's volume, and the main thread runs the media tick. Built into the
// ThreadSanitizer run (make tsan) as well as the ordinary suite.
#include "generic/SoundManager.h"

#include "microedition/media/Manager.h"
#include "microedition/media/Player.h"
#include "support/RecordingPlayerListener.h"
#include "support/SoundBundle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using testsupport::SoundBundle;
using testsupport::Tone;

constexpr int MUSIC_FILE = 258;  // "bgm_Ambience_01.caf", Ogg Vorbis inside
constexpr int STEP_FILE = 450;   // effects
constexpr int SHOT_FILE = 449;
enum Event { MUSIC, STEP, SHOT };

TEST(SoundManagerThreads, FrameAndMusicThreadsLoadPlayAndUnloadTogether) {
    SoundBundle bundle(false);
    content::SoundEvents events;
    events.groupFlags = {SoundManager::GROUP_MUSIC, SoundManager::GROUP_SFX};
    events.events = {
        {MUSIC_FILE, 0, 1, 1, 1.0f}, {STEP_FILE, 1, 3, 0, 2.0f}, {SHOT_FILE, 1, 2, 0, 2.0f}};
    ASSERT_TRUE(bundle.writeEvents(events));
    Tone tone;
    tone.seconds = 0.3;
    ASSERT_TRUE(bundle.writeSound(MUSIC_FILE, tone, SF_FORMAT_OGG | SF_FORMAT_VORBIS));
    tone.seconds = 0.05;
    ASSERT_TRUE(bundle.writeSound(STEP_FILE, tone));
    ASSERT_TRUE(bundle.writeSound(SHOT_FILE, tone));

    SoundManager sounds;
    ASSERT_TRUE(sounds.loadData());
    midp::ReferenceCountedPointer<testsupport::RecordingPlayerListener> listener(
        new testsupport::RecordingPlayerListener());
    std::atomic<int> threadsLeft{2};
    std::atomic<int> musicStarts{0};

    std::thread frame([&] {
        for (int i = 0; i < 60; ++i) {
            sounds.loadEvent(STEP);
            int const step = sounds.playEventAt(STEP, float(i), 0.0f, 0.0f, 1.0f);
            sounds.loadEvent(SHOT);
            int const shot = sounds.playEvent(SHOT, 1.0f);
            sounds.setVolumeGroup(1, float(i % 10) / 10.0f);
            sounds.setGroupPitch(1, 1.0f + float(i % 3) / 10.0f);
            sounds.setVolumeSFX(0.8f);
            if (sounds.isHandlePlaying(step))
                sounds.stopEvent(step);
            sounds.setLoopCountEvent(shot, 0);
            if (i % 4 == 3)
                sounds.unloadEvent(SHOT);
            if (i % 7 == 6)
                sounds.unloadEvent(MUSIC);  // under the music thread's feet
        }
        threadsLeft.fetch_sub(1);
    });
    std::thread music([&] {
        for (int i = 0; i < 12; ++i) {
            sounds.loadEvent(MUSIC);
            sounds.addPlayerListener(MUSIC, listener);
            sounds.setVolumeGroup(0, 1.0f);
            int const handle = sounds.playEvent(MUSIC, 1.0f);
            if (handle >= 0)
                musicStarts.fetch_add(1);
            sounds.setVolumeMusic(float(i % 4) / 4.0f);
            sounds.stopEvent(handle);
            sounds.unloadEvent(MUSIC);
        }
        threadsLeft.fetch_sub(1);
    });
    // The media tick, on this thread, until both are done.
    while (threadsLeft.load() > 0) {
        midp::Manager::update();
        std::this_thread::yield();
    }
    frame.join();
    music.join();

    EXPECT_GT(musicStarts.load(), 0);
    EXPECT_FALSE(sounds.isEventLoaded(MUSIC));
    EXPECT_TRUE(sounds.isEventLoaded(STEP));
    EXPECT_EQ(sounds.getLoadedInstanceCount(STEP), 3);
    EXPECT_FLOAT_EQ(sounds.getVolumeSFX(), 0.8f);
    sounds.unloadEvent(STEP);
    sounds.unloadEvent(SHOT);
}

}  // namespace
