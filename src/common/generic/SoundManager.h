// Turns the game's numbered sound events into media players: "soundevents.bin" lists the
// event groups (music, effects) and, per event, its sound file, group, simultaneous instances,
// flags and 3D reference distance. An event loads as one player per instance, plays on the
// first idle instance under a handle (event + instance x 65536), and every instance's volume
// follows the global, music or effects, and group volumes. The engine owns one; the frame
// thread and the background-music thread both use it.
//
// Threads: the tables sit behind one lock. Players are looked up and counted under it, then
// started, stopped and closed outside it (those calls may wait on the audio system), so a
// player taken out of the tables by an unload lives until every thread using it lets go.
// Volumes are applied under the lock so that they land in the order they were set.
#pragma once

#include "microedition/JArray.h"
#include "microedition/ReferenceCounted.h"

#include <mutex>
#include <vector>

namespace midp {
class DataInputStream;
class Player;
class PlayerListener;
}  // namespace midp

class SoundManager {
public:
    static constexpr float MAX_VOLUME = 1.0f;
    static constexpr float MIN_VOLUME = 0.0f;
    // Group flags.
    static constexpr int GROUP_MUSIC = 1;
    static constexpr int GROUP_SFX = 2;
    // Event flags: played at the listener, not placed in 3D.
    static constexpr int EVENT_RELATIVE = 1;

    SoundManager();
    virtual ~SoundManager();
    SoundManager(SoundManager const&) = delete;
    SoundManager& operator=(SoundManager const&) = delete;

    // Reads "soundevents.bin" (resource 223), replacing every table and unloading what was
    // loaded. A file that breaks its counts, sound ids or group indices leaves no events.
    bool loadData();
    bool loadData(midp::DataInputStream& in);

    // Makes the event's players unless it already has all of them open; ids outside the table
    // are refused.
    void loadEvent(int event);
    // Stops and closes the event's players at once (no waiting on the calling thread).
    void unloadEvent(int event);
    bool isEventLoaded(int event) const;
    // A new realized player (one count for the caller) of the event's sound file, or null.
    midp::Player* loadPlayer(int event);

    // The handle of the playback on the first idle instance, -1 when every instance plays (no
    // instance is stolen) or the event is not loaded. The float is not used.
    int playEvent(int event, float volume);
    int playEventAt(int event, float x, float y, float z, float volume);
    // Each ignores negative handles and handles of instances that do not exist.
    void stopEvent(int handle);
    bool isHandlePlaying(int handle) const;
    void setLoopCountEvent(int handle, int count);
    void setEventPosition(int handle, float x, float y, float z);
    void setVolumeEvent(int handle, float volume);

    // Volumes are clamped to MIN_VOLUME .. MAX_VOLUME (not a number gives MIN_VOLUME).
    void setVolumeGroup(int group, float volume);
    // The pitch is not stored: instances loaded later play at normal pitch.
    void setGroupPitch(int group, float pitch);
    void setVolumeGlobal(float volume);
    void setVolumeSFX(float volume);
    void setVolumeMusic(float volume);
    float getVolumeSFX() const;
    float getVolumeMusic() const;
    float getVolumeGlobal() const;
    float getVolumeGroup(int group) const;

    void addPlayerListener(int event, midp::PlayerListener* listener);

    // Nothing to do on pause; resume re-creates the shared sound context.
    void pause() {}
    void resume();

    void setListenerPosition(float x, float y, float z);
    void setListenerVelocity(float x, float y, float z);
    void setListenerOrientation(float atX, float atY, float atZ, float upX, float upY, float upZ);

    // The instance's volume on the 0-100 scale of the players (0 for an instance that does not
    // exist).
    int calcEventVolume(int event, int instance) const;
    void applyVolume(int event, int instance);

    static int getHandle(int event, int instance) { return event + instance * 65536; }
    static int getHandleEventId(int handle) { return handle & 0xFFFF; }
    static int getHandleInstanceId(int handle) { return handle >> 16; }

    int getNumEvents() const;
    int getNumGroups() const;
    // The event's resource id, instance count and players made (tests and tools).
    int getEventResourceId(int event) const;
    int getEventInstanceCount(int event) const;
    int getLoadedInstanceCount(int event) const;
    // The player behind a handle, not counted; null when there is none (tests and tools).
    midp::Player* getEventPlayer(int handle) const;

private:
    using PlayerRef = midp::ReferenceCountedPointer<midp::Player>;

    bool validEvent(int event) const { return event >= 0 && event < m_resourceIds.length; }
    bool validGroup(int group) const { return group >= 0 && group < m_groupFlags.length; }
    // The instance's player, counted for the caller; null when it does not exist. Lock held.
    PlayerRef instanceLocked(int event, int instance) const;
    PlayerRef playerOfHandle(int handle) const;
    int calcEventVolumeLocked(int event, int instance) const;
    void applyVolumeLocked(int event, int instance);
    // Applies the volume of every instance of the events whose group passes the test.
    template <typename Test>
    void applyVolumesLocked(Test const& test);
    // Takes the event's players out of the tables. Lock held.
    std::vector<PlayerRef> takePlayersLocked(int event);
    static void closePlayers(std::vector<PlayerRef>& players);

    mutable std::recursive_mutex m_lock;
    midp::array<unsigned char> m_groupFlags;
    midp::array<short> m_resourceIds;
    midp::array<unsigned char> m_eventGroups;
    midp::array<unsigned char> m_instanceCounts;
    midp::array<unsigned char> m_eventFlags;
    midp::array<float> m_referenceDistances;
    float m_volumeGlobal = 1.0f;
    float m_volumeMusic = 1.0f;
    float m_volumeSFX = 1.0f;
    // Per event its instances; each non-null entry holds one count.
    midp::array<midp::array<midp::Player*>> m_players;
    midp::array<midp::array<float>> m_instanceFactors;
    // Per event the instances a thread is starting outside the lock, so that no other thread
    // picks them meanwhile.
    midp::array<midp::array<bool>> m_starting;
    midp::array<float> m_groupVolumes;
};
