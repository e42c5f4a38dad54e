/*
 * Checks the sound-making map objects against a real sound manager and a small sound bundle
 * written for each test. The fixture writes the event table and two tones, loads them into the
 * engine's manager, then attaches a map and places one player at the origin. Each test builds an
 * object on that map, moves the player or stops the sound, calls update and reads the result back
 * from the object and from the manager or the music. The event number doubles as the handle under
 * which a playing sound is looked up.
 */
#include "game/world/GameObjectSounds.h"

#include "game/world/SyloMap.h"
#include "generic/SoundManager.h"
#include "support/BGMusic.h"
#include "support/SoundBundle.h"
#include "support/WorldObjects.h"

#include <gtest/gtest.h>

namespace {

using midp::ReferenceCountedPointer;

constexpr int PLAYER_TYPE = 0;
// Sound events of the fixture table: a music track and two effects.
enum Event { MUSIC, CHIME, HUM };
constexpr int MUSIC_FILE = 261;
constexpr int CHIME_FILE = 354;
constexpr int HUM_FILE = 356;

class SoundObjectsTest : public testing::Test {
protected:
    void SetUp() override {
        content::SoundEvents events;
        // The second value of an event is its index in these groups: 0 puts the track in the music
        // group, 1 puts both effects in the effects group.
        events.groupFlags = {SoundManager::GROUP_MUSIC, SoundManager::GROUP_SFX};
        events.events = {
            {MUSIC_FILE, 0, 1, 0, 1.0f}, {CHIME_FILE, 1, 1, 0, 1.0f}, {HUM_FILE, 1, 1, 0, 1.0f}};
        ASSERT_TRUE(m_bundle.writeEvents(events));
        testsupport::Tone tone;
        tone.seconds = 1.0;
        // Only the two effects get a sound file. The music test looks at the requested track and
        // the state, which stays at start pending.
        ASSERT_TRUE(m_bundle.writeSound(CHIME_FILE, tone));
        ASSERT_TRUE(m_bundle.writeSound(HUM_FILE, tone));
        // The events and both tones must be written before this, since loadData reads them from
        // the bundle.
        ASSERT_TRUE(sounds().loadData());
        m_music = new BGMusic(sounds());
        m_objects.engine().setBGMusic(m_music);
        m_objects.attach(m_map);
        m_player = new GameObject(&m_map, PLAYER_TYPE, 0, 0, 0);
        m_objects.host().addPlayerObject(m_player);
    }

    // Members are destroyed in reverse order, so m_music is released before the engine inside
    // m_objects. Detaching it here keeps the engine from holding on to it during that time.
    void TearDown() override { m_objects.engine().setBGMusic(nullptr); }

    SoundManager& sounds() { return *m_objects.engine().getSoundManager(); }
    void placePlayer(float x) { m_player->getPosition().set(x, 0, 0); }

    // The bundle after the objects, so that its folder is the one the game reads.
    testsupport::WorldObjects m_objects;
    testsupport::SoundBundle m_bundle{false};
    SyloMap m_map;
    ReferenceCountedPointer<BGMusic> m_music;
    ReferenceCountedPointer<GameObject> m_player;
};

TEST_F(SoundObjectsTest, AMusicCueSwitchesTheMusicOnceWhenThePlayerComesNear) {
    ReferenceCountedPointer<GameObjectMusicCue> cue =
        new GameObjectMusicCue(&m_map, MUSIC, 10, 0, 0);
    EXPECT_EQ(cue->getType(), GameObjectMusicCue::TYPE);
    placePlayer(0);  // exactly 10 away: not yet
    cue->update(16);
    EXPECT_FALSE(cue->isTriggered());
    EXPECT_EQ(m_music->getRequestedTrack(), -1);
    // The distance is now 9.99. The limit of 10 is exclusive for a music cue, unlike the one for a
    // one-shot sound.
    placePlayer(0.01f);
    cue->update(16);
    EXPECT_TRUE(cue->isTriggered());
    EXPECT_EQ(m_music->getRequestedTrack(), MUSIC);
    EXPECT_EQ(m_music->getState(), BGMusic::STATE_START_PENDING);
    EXPECT_TRUE(m_music->isAudible());
    // A level reset arms it again and changes nothing else.
    cue->getPosition().set(50, 0, 0);
    cue->resetLevel();
    EXPECT_FALSE(cue->isTriggered());
    EXPECT_EQ(cue->getPosition().x, 50.0f);
}

TEST_F(SoundObjectsTest, WithoutASinglePlayerCuesAndOneShotsStayQuiet) {
    // The player and both objects stand at the origin, well within reach, so the second game
    // screen is the only thing that keeps them quiet.
    m_objects.host().setNumGameScreens(2);
    ReferenceCountedPointer<GameObjectMusicCue> cue =
        new GameObjectMusicCue(&m_map, MUSIC, 0, 0, 0);
    ReferenceCountedPointer<GameObjectSoundOneShot> shot =
        new GameObjectSoundOneShot(&m_map, CHIME, 0, 0, 0);
    cue->update(16);
    shot->update(16);
    EXPECT_FALSE(cue->isTriggered());
    EXPECT_FALSE(shot->isTriggered());
    EXPECT_FALSE(sounds().isHandlePlaying(CHIME));
}

TEST_F(SoundObjectsTest, AOneShotSoundPlaysOnceWithinTenUnits) {
    ReferenceCountedPointer<GameObjectSoundOneShot> shot =
        new GameObjectSoundOneShot(&m_map, CHIME, 0, 0, 10);
    EXPECT_EQ(shot->getType(), GameObjectSoundOneShot::TYPE);
    EXPECT_TRUE(sounds().isEventLoaded(CHIME));  // loaded when built
    placePlayer(0);                              // exactly 10 away: plays
    shot->update(16);
    EXPECT_TRUE(shot->isTriggered());
    EXPECT_TRUE(sounds().isHandlePlaying(CHIME));
    // With the first playback stopped, a handle that plays after the next update could only come
    // from a second start.
    sounds().stopEvent(CHIME);
    shot->update(16);
    EXPECT_FALSE(sounds().isHandlePlaying(CHIME));  // once only
    // The reset arms the object again, so the next update plays the sound although the player has
    // not moved.
    shot->resetLevel();
    shot->update(16);
    EXPECT_TRUE(sounds().isHandlePlaying(CHIME));
    shot = nullptr;
    EXPECT_FALSE(sounds().isEventLoaded(CHIME));  // unloaded with the object
}

TEST_F(SoundObjectsTest, AnAmbientSoundLoopsAtItsPlaceAndRestartsWhenStopped) {
    ReferenceCountedPointer<GameObjectAmbientSound> hum =
        new GameObjectAmbientSound(&m_map, HUM, 3, 4, 5);
    EXPECT_EQ(hum->getType(), GameObjectAmbientSound::TYPE);
    EXPECT_TRUE(sounds().isEventLoaded(HUM));
    EXPECT_EQ(hum->getSoundHandle(), -1);
    // Building the object loads the event but starts nothing. The first update starts it and
    // stores the handle.
    hum->update(16);
    int const handle = hum->getSoundHandle();
    ASSERT_EQ(handle, HUM);
    EXPECT_TRUE(sounds().isHandlePlaying(handle));
    hum->update(16);
    EXPECT_EQ(hum->getSoundHandle(), handle);  // still playing: kept

    sounds().stopEvent(handle);
    // updateSoundPos finds that the handle no longer plays and sets it to -1 without a restart.
    // Starting again is left to update.
    hum->updateSoundPos();
    EXPECT_EQ(hum->getSoundHandle(), -1);  // forgotten...
    hum->update(16);
    EXPECT_TRUE(sounds().isHandlePlaying(hum->getSoundHandle()));  // ...and started again
    hum = nullptr;
    EXPECT_FALSE(sounds().isHandlePlaying(handle));  // stopped with the object
    EXPECT_TRUE(sounds().isEventLoaded(HUM));        // the event stays loaded
}

}  // namespace
