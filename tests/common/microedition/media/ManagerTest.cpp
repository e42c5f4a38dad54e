#include "microedition/media/Manager.h"

#include "microedition/Runtime.h"
#include "microedition/media/Player.h"
#include "microedition/media/iphone/PlayerIPhoneCoreAudio.h"
#include "microedition/media/iphone/PlayerIPhoneOpenAL.h"
#include "support/AudioFiles.h"
#include "support/GameFolders.h"
#include "support/MediaManager.h"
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
using testsupport::Tone;

namespace {

class MediaManager : public testing::Test {
protected:
    void SetUp() override {
        writeTone("beep.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        writeTone("beep8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8);
        writeTone("sfx/step.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        writeTone("adpcm.wav", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM);
        writeTone("music.caf", SF_FORMAT_CAF | SF_FORMAT_PCM_16);
        writeTone("music.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS);
        writeTone("music.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
        Tone mp3;
        mp3.sampleRate = 44100;
        ASSERT_TRUE(testsupport::writeTone(m_folders.bundle().file("res/music.mp3"),
                                           SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, mp3));
        // The movies hold plain text, and two of them still open as video, so their contents are
        // not examined when the player is created. The copy with the capital ending must be
        // refused although it exists.
        m_folders.bundle().write("res/intro.m4v", "not really a movie");
        m_folders.bundle().write("res/introm4v", "not really a movie");
        m_folders.bundle().write("res/intro.M4V", "not really a movie");
        m_folders.bundle().write("res/broken.wav", "RIFF....WAVEfmt nonsense");
        m_folders.bundle().write("res/broken.ogg", "OggS not a stream at all");
    }

    void TearDown() override {
        // Close and drop whatever the test left listed.
        testsupport::closeListedPlayers();
        // This comes after the players are closed, so that none of them is still playing through
        // the context when it goes.
        PlayerIPhoneOpenAL::destroyShared();
    }

    void writeTone(std::string const& name, int format) {
        ASSERT_TRUE(testsupport::writeTone(m_folders.bundle().file("res/" + name), format, Tone()));
    }

    // The class object is put in a counting pointer, so the reference it came with is released on
    // return.
    static std::string className(Player* player) {
        ReferenceCountedPointer<midp::Class> type(player->getClass());
        return testsupport::text(type->getName());
    }

    // As a member it is destroyed after TearDown has run, so the files are still there while the
    // players are being closed.
    testsupport::GameFolders m_folders;
};

// The file ending does not decide for sound: 8 and 16 bit PCM in a WAV go to OpenAL, but ADPCM in
// a WAV is streamed. PCM outside a WAV is streamed as well, as the CAF and FLAC files show.
TEST_F(MediaManager, ChoosesThePlayerByWhatTheFileHolds) {
    std::string const openAL = "javax.microedition.media.iphone.PlayerIPhoneOpenAL";
    std::string const streamed = "javax.microedition.media.iphone.PlayerIPhoneCoreAudio";
    struct Case {
        char const* locator;
        std::string expected;
    };
    Case const cases[] = {
        {"beep.wav", openAL},     {"beep8.wav", openAL},   {"sfx/step.wav", openAL},
        {"adpcm.wav", streamed},  {"music.caf", streamed}, {"music.ogg", streamed},
        {"music.flac", streamed}, {"music.mp3", streamed}, {"intro.m4v", "video"},
        {"introm4v", "video"},
    };
    int listed = midp::Manager_s_players.size();
    for (Case const& c : cases) {
        ReferenceCountedPointer<Player> player = testsupport::createPlayer(c.locator);
        ASSERT_NE(player, nullptr) << c.locator;
        EXPECT_EQ(player->getState(), Player::UNREALIZED);
        if (c.expected == "video") {
            EXPECT_TRUE(player->isExclusive()) << c.locator;
        } else {
            EXPECT_EQ(className(player), c.expected) << c.locator;
        }
        // The local pointer lets go at the end of each turn, yet the list keeps growing by one,
        // since nothing in this test calls update.
        EXPECT_EQ(midp::Manager_s_players.size(), ++listed);
        EXPECT_EQ(midp::Manager_s_players.lastElement(), player.get());
    }
}

TEST_F(MediaManager, MissingUnreadableAndEscapingLocatorsGiveNothing) {
    EXPECT_NE(testsupport::createPlayer("/beep.wav"), nullptr);  // one leading slash is dropped
    // Taken after the successful call above, whose player remains listed although its result was
    // dropped at once.
    int const listed = midp::Manager_s_players.size();
    // Dropping one slash from the first locator still leaves a leading one, so it fails. The path
    // through .. would lead back to a file that exists, and it is refused all the same. None of
    // these may leave an entry in the list.
    for (char const* locator : {"//beep.wav", "missing.wav", "broken.wav", "broken.ogg",
                                "intro.M4V", "../res/beep.wav", ""}) {
        EXPECT_EQ(testsupport::createPlayer(locator), nullptr) << locator;
    }
    EXPECT_EQ(Manager::createPlayer(nullptr), nullptr);
    EXPECT_EQ(midp::Manager_s_players.size(), listed);
}

TEST_F(MediaManager, OnlySoundPlayersDuplicate) {
    ReferenceCountedPointer<Player> sound = testsupport::createPlayer("beep.wav");
    int const listed = midp::Manager_s_players.size();
    Player* copy = Manager::createDuplicatePlayer(sound);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, sound.get());
    // One reference belongs to the list and one to the caller, who has to give it back with
    // DECREF.
    EXPECT_EQ(copy->getRefCount(), 2);
    EXPECT_EQ(midp::Manager_s_players.size(), listed + 1);
    midp::DECREF(copy);

    ReferenceCountedPointer<Player> music = testsupport::createPlayer("music.ogg");
    ReferenceCountedPointer<Player> movie = testsupport::createPlayer("intro.m4v");
    int const before = midp::Manager_s_players.size();
    EXPECT_EQ(Manager::createDuplicatePlayer(music), nullptr);
    EXPECT_EQ(Manager::createDuplicatePlayer(movie), nullptr);
    EXPECT_EQ(Manager::createDuplicatePlayer(nullptr), nullptr);
    EXPECT_EQ(midp::Manager_s_players.size(), before);
}

// The listener's reference count serves as a probe: the player holds one reference to it while
// alive. It can still be read after the player is destroyed, when the player itself no longer can.
TEST_F(MediaManager, UpdateDropsAPlayerOnlyOnceNobodyElseHoldsIt) {
    ReferenceCountedPointer<testsupport::RecordingPlayerListener> listener(
        new testsupport::RecordingPlayerListener());
    ReferenceCountedPointer<Player> kept = testsupport::createPlayer("beep.wav");
    // Kept as a raw pointer so that the test itself decides when the caller's reference is given
    // up.
    Player* released = Manager::createPlayer(testsupport::str("beep8.wav"));
    released->addPlayerListener(listener);
    EXPECT_EQ(listener->getRefCount(), 2);
    Manager::update();
    EXPECT_EQ(listener->getRefCount(), 2);  // the caller still holds it

    released->close();
    // Closing and letting go leave the list's reference in place, so the player lives on until the
    // next update destroys it.
    midp::DECREF(released);
    EXPECT_EQ(listener->getRefCount(), 2);  // not before the tick
    Manager::update();
    EXPECT_EQ(listener->getRefCount(), 1);  // destroyed, letting its listener go
    // The player no longer exists here, so the pointer serves only as a value to search for.
    EXPECT_FALSE(midp::Manager_s_players.contains(released));
    EXPECT_TRUE(midp::Manager_s_players.contains(kept.get()));
}

TEST_F(MediaManager, APrefetchedStreamStaysListedUntilClosed) {
    midp::PlayerIPhoneCoreAudio::setFillPauseForTesting(0);
    Player* music = Manager::createPlayer(testsupport::str("music.ogg"));
    music->prefetch();
    // The test now holds no reference, and only the list keeps the player alive. Because close is
    // called on it below, the check after the update is an ASSERT: going on with a dropped player
    // would use freed memory.
    midp::DECREF(music);
    Manager::update();
    ASSERT_TRUE(midp::Manager_s_players.contains(music));
    music->close();
    Manager::update();
    EXPECT_FALSE(midp::Manager_s_players.contains(music));
}

// Starting the movie removes the context at once. A sound may build a new one while the movie
// runs, but the next update removes that too. Once the movie is stopped, an update leaves the
// context alone.
TEST_F(MediaManager, AStartedVideoDropsTheOpenALContextAtEveryTick) {
    ReferenceCountedPointer<Player> sound = testsupport::createPlayer("beep.wav");
    ReferenceCountedPointer<Player> movie = testsupport::createPlayer("intro.m4v");
    // Realizing the sound is enough to create the shared context; it does not have to play.
    sound->realize();
    ASSERT_TRUE(PlayerIPhoneOpenAL::doesSharedContextExist());

    movie->start();  // on this thread, which stands in for the main thread
    EXPECT_EQ(movie->getState(), Player::STARTED);
    EXPECT_FALSE(PlayerIPhoneOpenAL::doesSharedContextExist());

    sound->start();  // builds a new context and plays
    EXPECT_TRUE(PlayerIPhoneOpenAL::doesSharedContextExist());
    EXPECT_EQ(sound->getState(), Player::STARTED);
    Manager::update();
    EXPECT_FALSE(PlayerIPhoneOpenAL::doesSharedContextExist());

    movie->stop();
    sound->start();
    Manager::update();
    EXPECT_TRUE(PlayerIPhoneOpenAL::doesSharedContextExist());
}

// The game's thread makes, plays and unloads sounds while the main thread ticks: the list,
// the players and the shared context are only ever touched under their locks.
TEST_F(MediaManager, TicksOnTheMainThreadWhileTheGameThreadPlays) {
    ReferenceCountedPointer<Player> base = testsupport::createPlayer("beep.wav");
    std::atomic<bool> done{false};
    std::thread game([&] {
        for (int round = 0; round < 20; ++round) {
            // Even rounds open a file and odd rounds copy the base player, so both ways of adding
            // to the list run against the ticks.
            Player* sound = round % 2 ? Manager::createDuplicatePlayer(base)
                                      : Manager::createPlayer(testsupport::str("beep8.wav"));
            sound->prefetch();
            sound->start();
            sound->pause();
            sound->unpause();
            sound->stop();
            sound->start();
            sound->close();
            midp::DECREF(sound);
        }
        done.store(true);
    });
    while (!done.load()) {
        Manager::update();
        std::this_thread::yield();
    }
    game.join();
    // The last sound may have been closed after the loop's final tick, so one more update is
    // needed to drop it. Only the base player, still held here, then remains.
    Manager::update();
    EXPECT_EQ(midp::Manager_s_players.size(), 1);
}

TEST_F(MediaManager, ListenerCallsReachOpenAL) {
    // OpenAL listener calls act on the current context, so one has to exist before the values are
    // set and read back.
    PlayerIPhoneOpenAL::createShared();
    Manager::setListenerPosition(1, 2, 3);
    Manager::setListenerVelocity(0, 0, -1);
    Manager::setListenerOrientation(1, 0, 0, 0, 0, 1);
    ALfloat v[6] = {};
    alGetListener3f(AL_POSITION, &v[0], &v[1], &v[2]);
    EXPECT_EQ((std::vector<float>{v[0], v[1], v[2]}), (std::vector<float>{1, 2, 3}));
    alGetListener3f(AL_VELOCITY, &v[0], &v[1], &v[2]);
    EXPECT_EQ((std::vector<float>{v[0], v[1], v[2]}), (std::vector<float>{0, 0, -1}));
    // Six floats come back, the forward vector first and then the up vector: (1, 0, 0) and (0, 0,
    // 1), in the order they were passed.
    alGetListenerfv(AL_ORIENTATION, v);
    EXPECT_EQ(std::vector<float>(v, v + 6), (std::vector<float>{1, 0, 0, 0, 0, 1}));
}

}  // namespace

namespace {

// Only isOtherAudioPlaying matters here; the other overrides are there so that the class can be
// instantiated.
class OtherAudioRuntime : public midp::Runtime {
public:
    long freeMemory() override { return 0; }
    long totalMemory() override { return 0; }
    void scheduleTimer(util::Timer*, long) override {}
    void scheduleTimer(util::Timer*, long, long) override {}
    void scheduleTimerAtFixedRate(util::Timer*, long, long) override {}
    bool isOtherAudioPlaying() override { return playing; }
    bool playing = false;
};

TEST(MediaManagerRuntime, AsksTheRuntimeWhetherOtherAudioPlays) {
    ReferenceCountedPointer<OtherAudioRuntime> runtime(new OtherAudioRuntime());
    midp::Runtime::setRuntime(runtime);
    EXPECT_FALSE(Manager::isOtherAudioPlaying());
    // Flipping the flag without installing the runtime again shows that the manager asks on each
    // call and does not remember the first answer.
    runtime->playing = true;
    EXPECT_TRUE(Manager::isOtherAudioPlaying());
    // The runtime is shared by the whole process, so it is removed before this one goes away.
    midp::Runtime::setRuntime(nullptr);
}

}  // namespace
