/*
 * Walks a song picker through a simulated screen and checks what reaches the shared music player,
 * the display and the audio session. The fixture fills a temporary folder with two short Ogg songs
 * and makes a runtime, a display and a plain canvas current, so a test only has to open the picker
 * and tap rows by title. Picked songs then play on a thread of their own, which is why the ends of
 * songs are waited for with a time limit. The last test needs none of this and plays a queue on
 * its own player.
 */
#include "generic/MediaPicker.h"

#include "generic/SoundManager.h"

#include "microedition/iphone/DisplayIPhone.h"
#include "microedition/iphone/RuntimeIPhone.h"
#include "microedition/media/Manager.h"
#include "microedition/media/iphone/PlayerIPhoneCoreAudio.h"
#include "microedition/media/iphone/SharedMusicPlayer.h"
#include "platform/media/MusicLibrary.h"
#include "support/AudioFiles.h"
#include "support/BGMusic.h"
#include "support/Eventually.h"
#include "support/PlainCanvas.h"
#include "support/RecordingApp.h"
#include "support/SoundBundle.h"
#include "support/TempDir.h"
#include "support/UiScreen.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <thread>

using midp::ReferenceCountedPointer;
using testsupport::eventually;

namespace {

// A generous bound for what the music's own thread does.
constexpr auto MUSIC_WAIT = std::chrono::seconds(10);

// The constructor points process-wide settings (runtime, audio session, music folder) at this
// fixture's members, and the destructor has to undo each of them before the members go away.
class MediaPickerTest : public testing::Test {
protected:
    MediaPickerTest() {
        midp::PlayerIPhoneCoreAudio::setFillPauseForTesting(0);
        midp::Runtime::setRuntime(runtime);
        platform::AudioSession::setShared(&session);
        runtime->resumeAudio();
        platform::media::setMusicFolder(music.path());
        // At 0.4 seconds a song ends long before MUSIC_WAIT runs out, so a test can wait for the
        // real end.
        testsupport::Tone tone;
        tone.seconds = 0.4;
        EXPECT_TRUE(testsupport::writeTone(music.file("Evening tune.ogg"),
                                           SF_FORMAT_OGG | SF_FORMAT_VORBIS, tone));
        // The same tone is used again, so this song is also 0.4 seconds long and differs only in
        // pitch.
        tone.frequency = 660;
        EXPECT_TRUE(testsupport::writeTone(music.file("Albums/Morning tune.ogg"),
                                           SF_FORMAT_OGG | SF_FORMAT_VORBIS, tone));
        // A file that is no song, so that a library of exactly two also proves the filter.
        music.write("liner notes.txt", "not a song");
        display->showNotify();
        display->setCurrent(game);
        // Throws away the calls recorded during setup; a later take() then shows only what the
        // test itself caused.
        trace.take();
    }
    // The shared player outlives a single test, so it is stopped first, if any test has made it
    // exist. The display lets go of the picker before the picker is deleted, and the shared
    // session and runtime are cleared while the objects they point to are still alive.
    ~MediaPickerTest() override {
        if (midp::SharedMusicPlayer* player = midp::SharedMusicPlayer::existing())
            player->stop();
        display->setCurrent(nullptr);
        delete picker;
        platform::media::setMusicFolder({});
        platform::AudioSession::setShared(nullptr);
        midp::Runtime::setRuntime(nullptr);
    }

    testsupport::TempDir music;
    // The game's own window, in portrait points.
    testsupport::UiScreen screen{true, testsupport::UiScreen::Points::Game};
    // Must stay above session, which is built with a reference to it; members are initialised in
    // the order of declaration.
    testsupport::Trace trace;
    testsupport::RecordingAudioSession session{trace};
    ReferenceCountedPointer<midp::RuntimeIPhone> runtime{new midp::RuntimeIPhone()};
    ReferenceCountedPointer<midp::DisplayIPhone> display{
        new midp::DisplayIPhone(768, 1024, nullptr)};
    ReferenceCountedPointer<testsupport::PlainCanvas> game{new testsupport::PlainCanvas()};
    // A plain pointer that the destructor deletes, after the display has been given no current
    // screen.
    MediaPicker* picker = new MediaPicker();
};

// The second song lies in a subfolder, so the search has to go below the top folder. Titles are
// file names without folder or extension, and the order follows them: sorted by path,
// "Albums/Morning tune.ogg" would come before "Evening tune.ogg".
TEST_F(MediaPickerTest, TheLibraryIsTheMusicFolderSongsTheStreamedPlayerCanOpen) {
    std::vector<platform::media::Song> const songs = platform::media::librarySongs();
    ASSERT_EQ(songs.size(), 2u);
    EXPECT_EQ(songs[0].title, "Evening tune");
    EXPECT_EQ(songs[1].title, "Morning tune");
    EXPECT_TRUE(runtime->isOSMediaPickerSupported());
    // A folder that does not exist counts as an empty library, and the runtime then reports no
    // picker support.
    platform::media::setMusicFolder(music.file("missing"));
    EXPECT_FALSE(runtime->isOSMediaPickerSupported());
    EXPECT_TRUE(platform::media::librarySongs().empty());
}

// Follows one whole visit: opening suspends the game's audio, Done resumes it and starts the
// songs, and the other-audio flag stays up until the last song has ended.
TEST_F(MediaPickerTest, PickedSongsPlayAndTheGamesMusicStepsBackThenReturns) {
    EXPECT_FALSE(midp::Manager::isOtherAudioPlaying());
    ASSERT_TRUE(picker->activate(display));
    EXPECT_TRUE(picker->isActive());
    EXPECT_EQ(display->getCurrent(), picker);
    EXPECT_TRUE(runtime->isAudioSuspended());
    screen.advanceMs(300);  // the list slides up
    EXPECT_TRUE(screen.driver->tap("Evening tune"));
    EXPECT_TRUE(screen.driver->tap("Morning tune"));
    // A second tap on a row takes the song out again, so the queue below holds one path and
    // songsFinished() ends at 1.
    EXPECT_TRUE(screen.driver->tap("Morning tune"));  // changed mind
    EXPECT_TRUE(screen.driver->tap("Done"));

    midp::SharedMusicPlayer* const player = midp::SharedMusicPlayer::existing();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->queue(), std::vector<std::string>{music.file("Evening tune.ogg")});
    EXPECT_FALSE(picker->isActive());
    EXPECT_EQ(display->getCurrent(), game.get());
    EXPECT_FALSE(runtime->isAudioSuspended());
    // The host came back mixing with the music, and the game's music holds back.
    std::vector<std::string> const calls = trace.take();
    // Only the presence of the call is checked, not its place among the others.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "session.category ambient"), calls.end());
    EXPECT_TRUE(midp::Manager::isOtherAudioPlaying());
    // Control goes back to the game at once, but the list needs this time to slide away before its
    // title is gone from the screen.
    screen.advanceMs(300);
    EXPECT_EQ(screen.driver->find("Songs"), nullptr);

    ASSERT_TRUE(eventually([&] { return !player->isPlaying(); }, MUSIC_WAIT));
    EXPECT_EQ(player->songsFinished(), 1);
    EXPECT_FALSE(midp::Manager::isOtherAudioPlaying());  // the game's music may return
}

// The menu's way with the game's own music controller: it suspends the music before it opens
// the picker and resumes it after; the music then waits while the picked songs play.
TEST_F(MediaPickerTest, TheGamesOwnMusicStepsBackForThePickedSongsAndReturns) {
    testsupport::SoundBundle bundle(false);
    content::SoundEvents events;
    events.groupFlags = {SoundManager::GROUP_MUSIC};
    // The event's 258 matches the id under which the theme is written below, and playMusic(0)
    // starts this first event.
    events.events = {{258, 0, 1, 0, 1.0f}};
    ASSERT_TRUE(bundle.writeEvents(events));
    testsupport::Tone theme;
    theme.seconds = 4.0;
    ASSERT_TRUE(bundle.writeSound(258, theme, SF_FORMAT_OGG | SF_FORMAT_VORBIS));
    SoundManager sounds;
    ASSERT_TRUE(sounds.loadData());
    ReferenceCountedPointer<BGMusic> gameMusic(new BGMusic(sounds));
    gameMusic->playMusic(0, BGMusic::FLAG_KEEP_AUDIBLE);
    // The state is read after a tick, because update() is what moves the music on; the loops below
    // depend on that too.
    gameMusic->update(BGMusic::TICK_MS);
    ASSERT_EQ(gameMusic->getState(), BGMusic::STATE_PLAYING);

    testsupport::Tone song;
    song.seconds = 1.5;
    // Written after the fixture set the folder, yet the picker lists it: the songs are read when
    // the picker opens.
    ASSERT_TRUE(testsupport::writeTone(music.file("Long evening.ogg"),
                                       SF_FORMAT_OGG | SF_FORMAT_VORBIS, song));
    gameMusic->suspend();
    picker->activate(display);
    screen.advanceMs(300);
    EXPECT_TRUE(screen.driver->tap("Long evening"));
    EXPECT_TRUE(screen.driver->tap("Done"));
    gameMusic->resume();
    midp::SharedMusicPlayer* const player = midp::SharedMusicPlayer::existing();
    ASSERT_NE(player, nullptr);

    // While the song plays, the game's music ticks on without starting.
    int ticksHeldBack = 0;
    while (player->isPlaying()) {
        gameMusic->update(BGMusic::TICK_MS);
        // The song ends on another thread, perhaps between the loop's condition and the tick.
        // Looking again after the tick makes sure the song was still playing during it; otherwise
        // music that had rightly returned would fail the test.
        if (player->isPlaying()) {
            EXPECT_NE(gameMusic->getState(), BGMusic::STATE_PLAYING);
            ++ticksHeldBack;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Without this the test would pass even if the song had ended before the first tick and
    // nothing had been compared.
    EXPECT_GT(ticksHeldBack, 0);
    // Then it comes back.
    ASSERT_TRUE(eventually(
        [&] {
            // The condition ticks the music itself, since waiting alone would never change its
            // state.
            gameMusic->update(BGMusic::TICK_MS);
            return gameMusic->getState() == BGMusic::STATE_PLAYING;
        },
        MUSIC_WAIT));
    gameMusic->close();
}

TEST_F(MediaPickerTest, CancelLeavesTheMusicAsItWasAndGoesBackWithAudioResumed) {
    // The entry is only a marker and no real file; the queue is never played here, just compared
    // after Cancel.
    midp::SharedMusicPlayer::shared()->setQueue({"a song queued before"});
    picker->activate(display);
    screen.advanceMs(300);
    // A song is chosen before Cancel, so the test shows that a choice already made is dropped too.
    EXPECT_TRUE(screen.driver->tap("Evening tune"));
    EXPECT_TRUE(screen.driver->tap("Cancel"));
    EXPECT_EQ(display->getCurrent(), game.get());
    EXPECT_FALSE(runtime->isAudioSuspended());
    midp::SharedMusicPlayer* const player = midp::SharedMusicPlayer::existing();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->queue(), std::vector<std::string>{"a song queued before"});
    EXPECT_FALSE(player->isPlaying());
    picker->deactivate();  // not active: nothing
    EXPECT_EQ(display->getCurrent(), game.get());
}

// Uses a player of its own instead of the shared one, so nothing has to be put back afterwards.
TEST(SharedMusicPlayer, ASongThatCannotBeDecodedIsSkippedWithOneLine) {
    midp::PlayerIPhoneCoreAudio::setFillPauseForTesting(0);
    testsupport::TempDir music;
    testsupport::Tone tone;
    tone.seconds = 0.2;
    ASSERT_TRUE(
        testsupport::writeTone(music.file("good.ogg"), SF_FORMAT_OGG | SF_FORMAT_VORBIS, tone));
    // Starts with the mark of an Ogg page, so it fails in the decoding and not for its name;
    // "gone.ogg" below is never written at all.
    music.write("broken.ogg", "OggS but nothing after it");
    midp::SharedMusicPlayer player;
    player.setQueue({music.file("broken.ogg"), music.file("gone.ogg"), music.file("good.ogg")});
    // The capture spans the whole run, because the lines about skipped songs may come at any time
    // until the player stops.
    testing::internal::CaptureStderr();
    player.play();
    EXPECT_TRUE(player.isPlaying());
    ASSERT_TRUE(eventually([&] { return !player.isPlaying(); }, MUSIC_WAIT));
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("broken.ogg cannot be decoded, skipped"), std::string::npos);
    EXPECT_NE(log.find("gone.ogg cannot be decoded, skipped"), std::string::npos);
    // Three songs were queued, but the two skipped ones do not count as finished.
    EXPECT_EQ(player.songsFinished(), 1);
    EXPECT_EQ(player.nowPlaying(), "");
}

}  // namespace
