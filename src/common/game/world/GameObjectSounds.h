// The level's sound objects, placed by the level loader: a music cue switches the background
// music when the player first comes near, a one-shot sound plays once when the player comes
// near, an ambient sound loops at its place for the whole level. The cue and the one-shot are
// built only outside the two-player modes, so they listen to the single player.
#pragma once

#include "game/world/GameObject.h"

class GameObjectMusicCue : public GameObject {
public:
    static constexpr int TYPE = 12;
    // Closer than this (squared distance) starts the cue's music.
    static constexpr float TRIGGER_DISTANCE_SQ = 100.0f;

    GameObjectMusicCue(SyloMap* map, int musicCue, float x, float y, float z);

    void resetLevel() override;
    void update(int ms) override;
    bool isTriggered() const { return m_triggered; }

private:
    int m_soundId;
    bool m_triggered = false;
};

class GameObjectSoundOneShot : public GameObject {
public:
    static constexpr int TYPE = 14;
    // Within this (squared distance, inclusive) plays the sound.
    static constexpr float TRIGGER_DISTANCE_SQ = 100.0f;

    // Loads the sound event unless it is loaded.
    GameObjectSoundOneShot(SyloMap* map, int soundEvent, float x, float y, float z);
    // Unloads the sound event when it is loaded.
    ~GameObjectSoundOneShot() override;

    void resetLevel() override;
    void update(int ms) override;
    bool isTriggered() const { return m_triggered; }

private:
    int m_soundId;
    bool m_triggered = false;
};

class GameObjectAmbientSound : public GameObject {
public:
    static constexpr int TYPE = 12;

    // Loads the sound event unless it is loaded.
    GameObjectAmbientSound(SyloMap* map, int soundEvent, float x, float y, float z);
    // Stops its sound; the event stays loaded.
    ~GameObjectAmbientSound() override;

    // Starts the endless sound when it is not playing, then keeps it at the position.
    void update(int ms) override;
    // Moves a playing sound to the position; forgets a sound that stopped, so that the next
    // update starts it again.
    void updateSoundPos();
    int getSoundHandle() const { return m_soundHandle; }

private:
    int m_soundId;
    int m_soundHandle = -1;
};
