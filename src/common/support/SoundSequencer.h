// Timed scripts of sounds played against a moving game object: a run cycle's footsteps, the
// sounds of a jump, a guard's bark. Each track (a sequence) lists events at millisecond offsets:
// a fixed sound event, a random event of a sound pool, or a footstep whose sound follows the
// surface under the runner. Up to 10 sequences play at once, each sound placed at the object's
// position when it fires. Tracks come from "sound_sequencer.bin"; the game scene owns the
// sequencer, loads it with a level and advances it every frame (frame thread only).
#pragma once

#include "microedition/JArray.h"

class GameObject;
class GameObjectPlayer;
class LevelHost;
class SoundEventPoolManager;
class SoundManager;

namespace midp {
class DataInputStream;
}

class SoundSequencer;

// What the sequencer asks of the play screens' runners, answered by functions installed after
// it is built (the runners and their screens come with the game scene and the player objects;
// tests answer with their own). Without an answer a footstep finds no runner and sounds
// surface 0.
struct SequencerWorld {
    // The runner of a play screen, or null.
    GameObjectPlayer* (*screenPlayer)(LevelHost* scene, int screen) = nullptr;
    // The surface material (0 to 7) the runner stands on.
    int (*currentMaterial)(GameObjectPlayer const* player) = nullptr;
};

// One timed sound of a track.
class SequencerEvent {
public:
    explicit SequencerEvent(int time) : m_time(time) {}
    virtual ~SequencerEvent() = default;
    SequencerEvent(SequencerEvent const&) = delete;
    SequencerEvent& operator=(SequencerEvent const&) = delete;

    // Plays the sound at the object (unpositioned without one); the sound manager's handle.
    virtual int play(SoundSequencer* sequencer, GameObject const* object) = 0;
    int getTime() const { return m_time; }

protected:
    static int playAt(SoundSequencer* sequencer, int event, GameObject const* object);

private:
    int m_time;
};

class SequencerSound : public SequencerEvent {
public:
    SequencerSound(int time, int eventId) : SequencerEvent(time), m_eventId(eventId) {}
    int play(SoundSequencer* sequencer, GameObject const* object) override;

private:
    int m_eventId;
};

class SequencerPoolSound : public SequencerEvent {
public:
    SequencerPoolSound(int time, int pool, int set)
        : SequencerEvent(time), m_pool(pool), m_set(set) {}
    int play(SoundSequencer* sequencer, GameObject const* object) override;

private:
    int m_pool;
    int m_set;
};

class SequencerFootstep : public SequencerEvent {
public:
    SequencerFootstep(int time, GameObjectPlayer* player)
        : SequencerEvent(time), m_player(player) {}
    int play(SoundSequencer* sequencer, GameObject const* object) override;

private:
    GameObjectPlayer* m_player;  // not owned
};

class SequencerTrack {
public:
    static constexpr int LOOP = 1;
    static constexpr int SECOND_SCREEN_FOOTSTEPS = 4;

    // Reads one track. False in ok when the track breaks its counts or names an index outside
    // the lookup tables; such a track holds no events.
    SequencerTrack(midp::DataInputStream& in, SoundSequencer& sequencer, bool& ok);
    ~SequencerTrack();
    SequencerTrack(SequencerTrack const&) = delete;
    SequencerTrack& operator=(SequencerTrack const&) = delete;

    int getFlags() const { return m_flags; }
    int getDuration() const { return m_duration; }
    int getNumEvents() const { return m_events.length; }
    SequencerEvent* getEvent(int i) const { return m_events[i]; }

private:
    int m_flags = 0;
    int m_duration = 0;
    midp::array<SequencerEvent*> m_events;
};

class SequencerTrackPlayer {
public:
    explicit SequencerTrackPlayer(SoundSequencer* sequencer) : m_sequencer(sequencer) {}

    void play(SequencerTrack* track, GameObject const* object);
    void stop() { reset(); }
    void reset();
    bool isPlaying() const { return m_playing; }
    void update(int dt);

private:
    SoundSequencer* m_sequencer;
    SequencerTrack* m_track = nullptr;
    GameObject const* m_object = nullptr;
    bool m_playing = false;
    int m_elapsed = 0;
    int m_nextEvent = -1;
};

class SoundSequencer {
public:
    static constexpr int PLAYER_COUNT = 10;

    // For the game scene (null: none), which it asks for its play screens.
    SoundSequencer(LevelHost* scene, SoundManager& sounds, SoundEventPoolManager& pools);
    ~SoundSequencer();
    SoundSequencer(SoundSequencer const&) = delete;
    SoundSequencer& operator=(SoundSequencer const&) = delete;

    void setWorld(SequencerWorld const& world) { m_world = world; }
    SequencerWorld const& getWorld() const { return m_world; }

    // Reads "sound_sequencer.bin" and resets every player. A file that breaks its counts or
    // lookups leaves no tracks.
    bool loadData();
    bool loadData(midp::DataInputStream& in);

    // The index of the player that took the sequence; -1 when all 10 play (the request is
    // dropped) or the sequence does not exist.
    int playSequence(int sequence, GameObject const* object);
    void stopSequence(int player);
    bool isSequencePlaying(int player) const;
    void update(int ms);

    SoundManager& getSoundManager() { return m_sounds; }
    SoundEventPoolManager& getSoundPoolManager() { return m_pools; }
    int getNumTracks() const { return m_tracks.length; }
    SequencerTrack const* getTrack(int sequence) const;

    // The runner whose surface a footstep of a track with these flags follows (the scene is
    // asked while the track loads).
    GameObjectPlayer* footstepPlayer(int trackFlags) const;

private:
    void clearTracks();

    LevelHost* m_scene;
    SoundManager& m_sounds;
    SoundEventPoolManager& m_pools;
    SequencerWorld m_world;
    midp::array<SequencerTrack*> m_tracks;
    SequencerTrackPlayer* m_players[PLAYER_COUNT];
};
