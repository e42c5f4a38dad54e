/*
 * Loads tracks of timed sound events and plays them on a fixed set of players. Loading merges a
 * track's footsteps, sounds and pool sounds into one array ordered by time. playSequence gives a
 * track to an idle player, and each update then adds the elapsed time and fires the events that
 * have come due, which reach the sound managers through the sequencer. Players only point at
 * tracks, so they are reset before any track is deleted.
 */
#include "support/SoundSequencer.h"

#include "game/world/GameObject.h"
#include "game/world/LevelHost.h"
#include "generic/ResourceManager.h"
#include "generic/ResourceNames.h"
#include "generic/SoundManager.h"
#include "microedition/DataInputStream.h"
#include "support/SoundEventPoolManager.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

constexpr int TRACK_SOUND_COUNT = resources::countOf(resources::SOUND_TRACK_SOUNDS);
constexpr int POOL_LOOKUP_COUNT = resources::countOf(resources::SOUND_TRACK_POOL_LOOKUPS);
constexpr int MATERIAL_COUNT = resources::countOf(resources::MATERIAL_LOOKUP);
// The smallest track: flags, duration and three empty lists.
constexpr int TRACK_BYTES = 8;

// A list count whose entries of entryBytes each fit in what is left; -1 otherwise.
int listCount(midp::DataInputStream& in, int entryBytes) {
    // The division keeps a bad count from sizing an array: with 10 bytes left and 4-byte entries,
    // 2 passes and 3 gives -1.
    int const n = in.readUnsignedByte();
    return in.eofExceptionThrown() || n > in.available() / entryBytes ? -1 : n;
}

}  // namespace

// Events.

int SequencerEvent::playAt(SoundSequencer* sequencer, int event, GameObject const* object) {
    SoundManager& sounds = sequencer->getSoundManager();
    if (!object)
        return sounds.playEvent(event, 1.0f);
    // The position is read when the event fires, so a moving object's later sounds start from
    // where it is by then.
    MathVector const& at = object->getPosition();
    return sounds.playEventAt(event, at.x, at.y, at.z, 1.0f);
}

int SequencerSound::play(SoundSequencer* sequencer, GameObject const* object) {
    return playAt(sequencer, m_eventId, object);
}

int SequencerPoolSound::play(SoundSequencer* sequencer, GameObject const* object) {
    // No last event is remembered between plays, so -1 is passed and the same event may come twice
    // running.
    int const event = sequencer->getSoundPoolManager().getRandomSoundEventID(m_pool, m_set, -1);
    return event < 0 ? -1 : playAt(sequencer, event, object);
}

int SequencerFootstep::play(SoundSequencer* sequencer, GameObject const* object) {
    SequencerWorld const& world = sequencer->getWorld();
    // Without a player or a material callback the step sounds as material 0. Footstep sets are
    // always taken from pool 0.
    int const material = m_player && world.currentMaterial ? world.currentMaterial(m_player) : 0;
    // A surface outside the table has no footsteps.
    if (material < 0 || material >= MATERIAL_COUNT)
        return -1;
    int const set = resources::MATERIAL_LOOKUP[material];
    int const event = sequencer->getSoundPoolManager().getRandomSoundEventID(0, set, -1);
    return event < 0 ? -1 : playAt(sequencer, event, object);
}

// Tracks.

SequencerTrack::SequencerTrack(midp::DataInputStream& in, SoundSequencer& sequencer, bool& ok) {
    // Stays false through every early return, so a track cut short at any point counts as failed.
    // m_events is filled only after all the checks, which leaves the destructor nothing to delete
    // for such a track.
    ok = false;
    m_flags = in.readUnsignedByte();
    m_duration = in.readInt();
    // A track cannot last less than nothing.
    if (m_duration < 0)
        return;

    int const footsteps = listCount(in, 4);
    if (footsteps < 0)
        return;
    midp::array<int> stepTimes(footsteps);
    for (int& time : stepTimes)
        time = in.readInt();
    // Looked up once, while loading, and stored in each footstep. The world's screenPlayer
    // callback therefore has to be set before the tracks load, and a different player is picked up
    // only by loading again.
    GameObjectPlayer* player = footsteps > 0 ? sequencer.footstepPlayer(m_flags) : nullptr;

    int const sounds = listCount(in, 6);
    if (sounds < 0)
        return;
    midp::array<int> soundTimes(sounds);
    midp::array<int> soundEvents(sounds);
    for (int i = 0; i < sounds; ++i) {
        soundTimes[i] = in.readInt();
        int const index = in.readShort();
        if (in.eofExceptionThrown() || index < 0 || index >= TRACK_SOUND_COUNT)
            return;
        soundEvents[i] = resources::SOUND_TRACK_SOUNDS[index];
    }

    int const poolSounds = listCount(in, 8);
    if (poolSounds < 0)
        return;
    midp::array<int> poolTimes(poolSounds);
    midp::array<int> poolIds(poolSounds);
    midp::array<int> setIds(poolSounds);
    for (int i = 0; i < poolSounds; ++i) {
        poolTimes[i] = in.readInt();
        // Pool and set are both indices into the same lookup table, which gives the numbers the
        // pool manager is asked for.
        int const pool = in.readShort();
        int const set = in.readShort();
        if (in.eofExceptionThrown() || pool < 0 || pool >= POOL_LOOKUP_COUNT || set < 0 ||
            set >= POOL_LOOKUP_COUNT)
            return;
        poolIds[i] = resources::SOUND_TRACK_POOL_LOOKUPS[pool];
        setIds[i] = resources::SOUND_TRACK_POOL_LOOKUPS[set];
    }
    if (in.eofExceptionThrown())
        return;

    // One array by time: the list whose next event is strictly earliest goes first, so on
    // equal times footsteps come before sounds and sounds before pool sounds; each list keeps
    // its own order.
    m_events = midp::array<SequencerEvent*>(footsteps + sounds + poolSounds);
    // Footsteps at 0 and 400, a sound at 400 and a pool sound at 100 come out as step 0, pool 100,
    // step 400, sound 400. Each list is expected in time order: an entry earlier than the one
    // before it still waits behind it.
    int f = 0;
    int s = 0;
    int p = 0;
    for (int out = 0; out < m_events.length; ++out) {
        int list = -1;
        int time = 0;
        if (f < footsteps) {
            list = 0;
            time = stepTimes[f];
        }
        if (s < sounds && (list < 0 || soundTimes[s] < time)) {
            list = 1;
            time = soundTimes[s];
        }
        if (p < poolSounds && (list < 0 || poolTimes[p] < time)) {
            list = 2;
            time = poolTimes[p];
        }
        if (list == 0) {
            m_events[out] = new SequencerFootstep(time, player);
            ++f;
        } else if (list == 1) {
            m_events[out] = new SequencerSound(time, soundEvents[s]);
            ++s;
        } else {
            m_events[out] = new SequencerPoolSound(time, poolIds[p], setIds[p]);
            ++p;
        }
    }
    ok = true;
}

SequencerTrack::~SequencerTrack() {
    for (SequencerEvent*& event : m_events) {
        delete event;
        event = nullptr;
    }
}

// Track players.

void SequencerTrackPlayer::play(SequencerTrack* track, GameObject const* object) {
    // Nothing sounds here; even an event at time 0 waits for the next update. The track and the
    // object are kept as plain pointers, so both must stay alive while the player runs.
    m_track = track;
    m_object = object;
    m_playing = true;
    m_elapsed = 0;
    m_nextEvent = 0;
}

void SequencerTrackPlayer::reset() {
    m_track = nullptr;
    m_playing = false;
    m_elapsed = 0;
    m_nextEvent = -1;
}

void SequencerTrackPlayer::update(int dt) {
    if (!m_playing || !m_track)
        return;
    // Saturates rather than wrapping, however long a track waits for its end.
    m_elapsed = static_cast<int>(std::clamp<int64_t>(int64_t{m_elapsed} + dt, INT_MIN, INT_MAX));
    // One long step can fire several events, in order. This runs before the end check, so an event
    // timed exactly at the track's duration is still heard.
    while (m_nextEvent >= 0 && m_nextEvent < m_track->getNumEvents() &&
           m_elapsed >= m_track->getEvent(m_nextEvent)->getTime()) {
        m_track->getEvent(m_nextEvent)->play(m_sequencer, m_object);
        ++m_nextEvent;
    }
    if (m_elapsed >= m_track->getDuration()) {
        if ((m_track->getFlags() & SequencerTrack::LOOP) != 0) {
            // Keeps the overshoot so that loops do not drift: with a duration of 1000 and 1016
            // elapsed, the next pass starts at 16. Events already due in that pass fire on the
            // next update, and one update takes off at most one duration.
            m_elapsed -= m_track->getDuration();
            m_nextEvent = 0;
        } else {
            reset();
        }
    }
}

// The sequencer.

SoundSequencer::SoundSequencer(LevelHost* scene, SoundManager& sounds, SoundEventPoolManager& pools)
    : m_scene(scene), m_sounds(sounds), m_pools(pools) {
    for (SequencerTrackPlayer*& player : m_players)
        player = new SequencerTrackPlayer(this);
}

SoundSequencer::~SoundSequencer() {
    clearTracks();
    for (SequencerTrackPlayer*& player : m_players) {
        delete player;
        player = nullptr;
    }
}

void SoundSequencer::clearTracks() {
    // Resetting comes first because a playing player still points at a track deleted below.
    for (SequencerTrackPlayer* player : m_players)
        player->reset();
    for (SequencerTrack*& track : m_tracks) {
        delete track;
        track = nullptr;
    }
    m_tracks = midp::array<SequencerTrack*>();
}

bool SoundSequencer::loadData() {
    // Reading clears the tracks first; a missing file leaves them clear too.
    clearTracks();
    return ResourceManager::readDataFile(
        resources::SEQUENCER_FILE, [this](midp::DataInputStream& in) { return loadData(in); });
}

bool SoundSequencer::loadData(midp::DataInputStream& in) {
    clearTracks();
    int const count = in.readShort();
    // Bounds the count by the smallest possible track before allocating: 100 bytes left allow at
    // most 12 tracks.
    if (in.eofExceptionThrown() || count < 0 || count > in.available() / TRACK_BYTES)
        return false;
    midp::array<SequencerTrack*> tracks(count);
    bool ok = true;
    // Stops after the first failed track, which is already stored in the array, so the cleanup
    // below deletes it with the earlier ones. The entries behind it have to be null for that.
    for (int i = 0; i < count && ok; ++i)
        tracks[i] = new SequencerTrack(in, *this, ok);
    if (!ok) {
        for (SequencerTrack*& track : tracks) {
            delete track;
            track = nullptr;
        }
        return false;
    }
    m_tracks = tracks;
    return true;
}

// Returns the index of the player used, for stopSequence and isSequencePlaying, or -1 for an
// unknown sequence or when all players are busy; a running sequence is never cut off. The index
// names the player and not this one play, so once the sequence ends a later one may be given the
// same index.
int SoundSequencer::playSequence(int sequence, GameObject const* object) {
    if (sequence < 0 || sequence >= m_tracks.length)
        return -1;
    for (int i = 0; i < PLAYER_COUNT; ++i) {
        if (!m_players[i]->isPlaying()) {
            m_players[i]->play(m_tracks[sequence], object);
            return i;
        }
    }
    return -1;
}

void SoundSequencer::stopSequence(int player) {
    // The range check lets callers pass on the -1 of a failed playSequence.
    if (player >= 0 && player < PLAYER_COUNT)
        m_players[player]->stop();
}

bool SoundSequencer::isSequencePlaying(int player) const {
    return player >= 0 && player < PLAYER_COUNT && m_players[player]->isPlaying();
}

void SoundSequencer::update(int ms) {
    for (SequencerTrackPlayer* player : m_players) {
        if (player->isPlaying())
            player->update(ms);
    }
}

SequencerTrack const* SoundSequencer::getTrack(int sequence) const {
    return sequence >= 0 && sequence < m_tracks.length ? m_tracks[sequence] : nullptr;
}

GameObjectPlayer* SoundSequencer::footstepPlayer(int trackFlags) const {
    if (!m_world.screenPlayer)
        return nullptr;
    int const screens = m_scene ? m_scene->numGameScreens() : 1;
    // Screen 1 needs both the track's flag and at least two game screens; otherwise footsteps
    // follow the player of screen 0. Without a scene, one screen is assumed.
    int const screen =
        (trackFlags & SequencerTrack::SECOND_SCREEN_FOOTSTEPS) != 0 && screens >= 2 ? 1 : 0;
    return m_world.screenPlayer(m_scene, screen);
}
