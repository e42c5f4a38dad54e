/*
 * Drives the level's sound objects from their update calls. The cue and the one-shot measure the
 * squared distance to the single player and fire once, after which a flag keeps them quiet until
 * resetLevel. The ambient sound instead keeps the handle of its playing event and starts a new one
 * whenever that handle is -1. Sound and music services are looked up at each use and may be null.
 */
#include "game/world/GameObjectSounds.h"

#include "game/world/LevelHost.h"
#include "game/world/LevelServices.h"
#include "generic/SoundManager.h"
#include "support/BGMusic.h"

namespace {

// Whether the player of a one-screen game is closer than distanceSq to the object (or as close,
// when inclusive); never without such a player.
bool singlePlayerNear(GameObject const* object, float distanceSq, bool inclusive) {
    LevelHost* host = object->host();
    GameObject const* player = host ? host->getSinglePlayerObject() : nullptr;
    if (!player)
        return false;
    // Both sides are squared, so a limit of 100 means a radius of 10: at exactly 10 the one-shot
    // fires and the cue does not.
    float const d = player->getDistanceToSq(object);
    return inclusive ? d <= distanceSq : d < distanceSq;
}

void loadUnlessLoaded(SoundManager* sounds, int event) {
    if (sounds && !sounds->isEventLoaded(event))
        sounds->loadEvent(event);
}

}  // namespace

GameObjectMusicCue::GameObjectMusicCue(SyloMap* map, int musicCue, float x, float y, float z)
    : GameObject(map, TYPE, x, y, z), m_soundId(musicCue) {}

void GameObjectMusicCue::update(int ms) {
    GameObject::update(ms);
    if (m_triggered || !singlePlayerNear(this, TRIGGER_DISTANCE_SQ, false))
        return;
    if (BGMusic* music = services().music)
        music->playMusic(m_soundId, BGMusic::FLAG_KEEP_AUDIBLE);
    // Set even without a music service, so the cue is then spent until resetLevel.
    m_triggered = true;
}

void GameObjectMusicCue::resetLevel() {
    m_triggered = false;
}

GameObjectSoundOneShot::GameObjectSoundOneShot(SyloMap* map, int soundEvent, float x, float y,
                                               float z)
    : GameObject(map, TYPE, x, y, z), m_soundId(soundEvent) {
    loadUnlessLoaded(services().sounds, m_soundId);
}

GameObjectSoundOneShot::~GameObjectSoundOneShot() {
    SoundManager* sounds = services().sounds;
    // An event that is already unloaded is not unloaded a second time.
    if (sounds && sounds->isEventLoaded(m_soundId))
        sounds->unloadEvent(m_soundId);
}

void GameObjectSoundOneShot::update(int ms) {
    GameObject::update(ms);
    if (m_triggered || !singlePlayerNear(this, TRIGGER_DISTANCE_SQ, true))
        return;
    if (SoundManager* sounds = services().sounds) {
        int const handle = sounds->playEvent(m_soundId, 1.0f);
        // The loop count belongs to the playing handle, so it can only follow playEvent.
        sounds->setLoopCountEvent(handle, 1);
    }
    m_triggered = true;
}

void GameObjectSoundOneShot::resetLevel() {
    m_triggered = false;
}

GameObjectAmbientSound::GameObjectAmbientSound(SyloMap* map, int soundEvent, float x, float y,
                                               float z)
    : GameObject(map, TYPE, x, y, z), m_soundId(soundEvent) {
    loadUnlessLoaded(services().sounds, m_soundId);
}

GameObjectAmbientSound::~GameObjectAmbientSound() {
    SoundManager* sounds = services().sounds;
    if (sounds && m_soundHandle != -1)
        sounds->stopEvent(m_soundHandle);
}

void GameObjectAmbientSound::update(int ms) {
    SoundManager* sounds = services().sounds;
    // True on the first update and again after updateSoundPos has dropped a stopped handle.
    if (sounds && m_soundHandle == -1) {
        m_soundHandle = sounds->playEvent(m_soundId, 1.0f);
        sounds->setLoopCountEvent(m_soundHandle, -1);
    }
    GameObject::update(ms);
    // Comes last so that a sound started above gets its place in the same update.
    updateSoundPos();
}

void GameObjectAmbientSound::updateSoundPos() {
    SoundManager* sounds = services().sounds;
    if (!sounds || m_soundHandle == -1)
        return;
    if (sounds->isHandlePlaying(m_soundHandle))
        sounds->setEventPosition(m_soundHandle, m_position.x, m_position.y, m_position.z);
    else
        m_soundHandle = -1;
}
