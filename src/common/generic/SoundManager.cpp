/*
 * Plays numbered sound events from small pools of players, with a level, pitch and position for
 * each. The order of use is loadData for the event table, loadEvent to build an event's players,
 * then playEvent, which picks an idle player and returns a handle for the later calls. The tables
 * are parallel arrays indexed by event or by group, replaced together and guarded by m_lock;
 * methods ending in Locked expect that lock to be held. Creating, starting, stopping and closing
 * players happens outside the lock on counted references, so code that takes the lock again
 * afterwards must check that its event still stands.
 */
#include "generic/SoundManager.h"

#include "generic/ResourceManager.h"
#include "generic/ResourceNames.h"
#include "microedition/DataInputStream.h"
#include "microedition/JString.h"
#include "microedition/media/Manager.h"
#include "microedition/media/PitchControl.h"
#include "microedition/media/Player.h"
#include "microedition/media/PositionControl.h"
#include "microedition/media/VolumeControl.h"
#include "microedition/media/iphone/PlayerIPhoneOpenAL.h"

#include <algorithm>

namespace {

constexpr int SOUND_DATA_SET_COUNT = resources::countOf(resources::SOUND_DATA_SETS);
// Bytes of one event record.
constexpr int EVENT_BYTES = 9;

// The negated test is what catches NaN: comparisons with NaN are false, so std::min alone would
// hand it back and it would reach the integer cast in calcEventVolumeLocked.
float clampVolume(float volume) {
    if (!(volume > SoundManager::MIN_VOLUME))  // NaN too
        return SoundManager::MIN_VOLUME;
    return std::min(volume, SoundManager::MAX_VOLUME);
}

}  // namespace

SoundManager::SoundManager() = default;

// Empties each event's slots under the lock but closes the players only after releasing it, the
// same two steps that loadData and unloadEvent use.
SoundManager::~SoundManager() {
    std::vector<PlayerRef> players;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        for (int event = 0; event < m_players.length; ++event) {
            std::vector<PlayerRef> taken = takePlayersLocked(event);
            players.insert(players.end(), taken.begin(), taken.end());
        }
    }
    closePlayers(players);
}

bool SoundManager::loadData() {
    return ResourceManager::readDataFile(
        resources::SOUND_EVENTS_FILE, [this](midp::DataInputStream& in) { return loadData(in); });
}

// Parses a group count, one flag byte per group, an event count and the event records, then swaps
// the result in. After a failed read the old tables are gone too: the manager is left with no
// groups and no events, and the result is false.
bool SoundManager::loadData(midp::DataInputStream& in) {
    // Everything is read and checked before the tables change.
    int const groups = in.readByte();
    // Each group takes one byte, so a count larger than the bytes left cannot be right and is
    // refused before anything is allocated for it.
    bool ok = !in.eofExceptionThrown() && groups >= 0 && groups <= in.available();
    midp::array<unsigned char> groupFlags(ok ? groups : 0);
    for (int g = 0; ok && g < groups; ++g)
        groupFlags[g] = static_cast<unsigned char>(in.readUnsignedByte());
    int const events = ok ? in.readShort() : 0;
    // A record is a short, three single bytes and a four-byte float, 9 bytes in all. With 40 bytes
    // left, at most 4 events are accepted.
    ok = ok && !in.eofExceptionThrown() && events >= 0 && events <= in.available() / EVENT_BYTES;
    int const n = ok ? events : 0;
    midp::array<short> resourceIds(n);
    midp::array<unsigned char> eventGroups(n);
    midp::array<unsigned char> instanceCounts(n);
    midp::array<unsigned char> eventFlags(n);
    midp::array<float> distances(n);
    for (int e = 0; ok && e < n; ++e) {
        int const sound = in.readShort();
        int const group = in.readUnsignedByte();
        instanceCounts[e] = static_cast<unsigned char>(in.readUnsignedByte());
        eventFlags[e] = static_cast<unsigned char>(in.readUnsignedByte());
        distances[e] = in.readFloat();
        // These checks are what later code leans on: the sound number indexes SOUND_DATA_SETS just
        // below, and the group number indexes the group arrays elsewhere without another test.
        // With no groups, any event record fails here.
        if (in.eofExceptionThrown() || sound < 0 || sound >= SOUND_DATA_SET_COUNT ||
            group >= groups) {
            ok = false;
            break;
        }
        // The table keeps the translated resource id, not the number in the file: sound 0 becomes
        // 295 and sound 2 becomes 258.
        resourceIds[e] = static_cast<short>(resources::SOUND_DATA_SETS[sound]);
        eventGroups[e] = static_cast<unsigned char>(group);
    }
    // Drops the records read before the failure, so that a partly filled table is never installed.
    if (!ok) {
        groupFlags = midp::array<unsigned char>();
        resourceIds = midp::array<short>();
        eventGroups = midp::array<unsigned char>();
        instanceCounts = midp::array<unsigned char>();
        eventFlags = midp::array<unsigned char>();
        distances = midp::array<float>();
    }

    std::vector<PlayerRef> old;
    {
        // The old players are taken out and all the arrays replaced under one lock, because
        // readers check an index once and then use it on several of these arrays.
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        for (int event = 0; event < m_players.length; ++event) {
            std::vector<PlayerRef> taken = takePlayersLocked(event);
            old.insert(old.end(), taken.begin(), taken.end());
        }
        m_groupFlags = groupFlags;
        m_resourceIds = resourceIds;
        m_eventGroups = eventGroups;
        m_instanceCounts = instanceCounts;
        m_eventFlags = eventFlags;
        m_referenceDistances = distances;
        // Each event starts with an empty player array, which is what marks it as not loaded;
        // loadEvent sizes the inner arrays later.
        m_players = midp::array<midp::array<midp::Player*>>(resourceIds.length);
        m_instanceFactors = midp::array<midp::array<float>>(resourceIds.length);
        m_starting = midp::array<midp::array<bool>>(resourceIds.length);
        // Group volumes go back to full with each new table, while the global, effects and music
        // volumes keep their values.
        m_groupVolumes = midp::array<float>(groupFlags.length);
        for (float& volume : m_groupVolumes)
            volume = 1.0f;
    }
    closePlayers(old);
    return ok;
}

// Returns a counted reference, so the caller may go on using the player after the lock is released
// even if another thread unloads the event. An index out of range or an empty slot gives an empty
// reference.
SoundManager::PlayerRef SoundManager::instanceLocked(int event, int instance) const {
    if (!validEvent(event) || event >= m_players.length || instance < 0 ||
        instance >= m_players[event].length)
        return PlayerRef();
    return PlayerRef(m_players[event][instance]);
}

// A handle stands for an event and an instance slot, not for one particular play. The -1 that
// playEvent returns on failure ends in an empty reference here, so callers can pass it on without
// testing it.
SoundManager::PlayerRef SoundManager::playerOfHandle(int handle) const {
    if (handle < 0)
        return PlayerRef();
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return instanceLocked(getHandleEventId(handle), getHandleInstanceId(handle));
}

// Moves an event's players into the returned vector and leaves the event unloaded. The caller
// closes them with closePlayers once it has released the lock.
std::vector<SoundManager::PlayerRef> SoundManager::takePlayersLocked(int event) {
    std::vector<PlayerRef> taken;
    if (event < 0 || event >= m_players.length)
        return taken;
    for (midp::Player*& player : m_players[event]) {
        if (player) {
            // The vector takes its reference before the table's is dropped; the other way round,
            // the count could reach zero and the player be deleted in between.
            taken.emplace_back(player);
            midp::DECREF(player);  // the table's count; the vector holds the player now
            player = nullptr;
        }
    }
    m_players[event] = midp::array<midp::Player*>();
    m_instanceFactors[event] = midp::array<float>();
    m_starting[event] = midp::array<bool>();
    return taken;
}

// Empty references are skipped because loadEvent may pass on a list whose first player could not
// be made.
void SoundManager::closePlayers(std::vector<PlayerRef>& players) {
    for (PlayerRef& player : players) {
        if (!player)
            continue;
        if (player->getState() == midp::Player::STARTED) {
            player->stop();
            player->setMediaTime(0);
        }
        player->close();
    }
    players.clear();
}

// Works in three steps: decide under the lock whether anything is needed, build the players
// without it, then lock again to install them. Calling it for an event that is already complete
// changes nothing.
void SoundManager::loadEvent(int event) {
    std::vector<PlayerRef> old;
    int count = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        if (!validEvent(event))
            return;
        count = m_instanceCounts[event];
        midp::array<midp::Player*> const& current = m_players[event];
        // An event counts as complete only if it has the full number of players and none is
        // missing or closed. An empty slot left by a failed load therefore makes the next call
        // discard the set and try again.
        bool complete = current.length == count;
        for (int i = 0; complete && i < current.length; ++i)
            complete = current[i] && current[i]->getState() != midp::Player::CLOSED;
        if (complete)
            return;
        old = takePlayersLocked(event);
    }
    closePlayers(old);

    // Made outside the lock: opening and decoding a file must not hold up the other thread.
    std::vector<PlayerRef> made;
    if (count > 0) {
        // Only the first instance is opened from the resource; the others are duplicated from it.
        midp::Player* first = loadPlayer(event);
        made.emplace_back(first);
        midp::DECREF_NO_DELETE(first);  // the vector holds the caller's count now
        for (int i = 1; i < count; ++i) {
            midp::Player* copy = midp::Manager::createDuplicatePlayer(first);
            made.emplace_back(copy);
            midp::DECREF_NO_DELETE(copy);
        }
    }

    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        // Another thread may have loaded the event, or new tables replaced it, meanwhile: then
        // ours go.
        if (validEvent(event) && m_players[event].length == 0 && m_instanceCounts[event] == count) {
            m_players[event] = midp::array<midp::Player*>(count);
            m_instanceFactors[event] = midp::array<float>(count);
            m_starting[event] = midp::array<bool>(count);
            for (int i = 0; i < count; ++i) {
                m_players[event][i] = made[i];
                // The table takes a count of its own, since the references in the vector are
                // released when this method returns.
                midp::INCREF(made[i]);
                // The slot and its factor must both be set before the volume is applied:
                // applyVolumeLocked looks the player up in the table and multiplies by this
                // factor.
                m_instanceFactors[event][i] = 1.0f;
                applyVolumeLocked(event, i);
            }
            return;
        }
    }
    closePlayers(made);
}

void SoundManager::unloadEvent(int event) {
    std::vector<PlayerRef> players;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        if (!validEvent(event))
            return;
        players = takePlayersLocked(event);
    }
    // No waiting here: the players stop and close at once, and one another thread still
    // holds stays alive until it lets go.
    closePlayers(players);
}

bool SoundManager::isEventLoaded(int event) const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return validEvent(event) && m_players[event].length > 0;
}

// Returns a realized player whose reference count belongs to the caller, or null when the resource
// has no file name or no player could be created. The resource id is copied under the lock so that
// the file is opened without it.
midp::Player* SoundManager::loadPlayer(int event) {
    int resourceId = -1;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        if (validEvent(event))
            resourceId = m_resourceIds[event];
    }
    char const* name = resources::resourceFileName(resourceId);
    if (!name)
        return nullptr;
    midp::ReferenceCountedPointer<midp::String> locator(new midp::String(name));
    midp::Player* player = midp::Manager::createPlayer(locator);
    if (player)
        player->realize();
    return player;
}

// Starts the first idle instance and returns its handle. The result is -1 for an invalid event,
// for one that is not loaded, and when all its instances are busy; a sounding instance is never
// cut off to make room.
int SoundManager::playEvent(int event, float) {
    PlayerRef player;
    int instance = -1;
    bool relative = false;
    float distance = 1.0f;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        if (!validEvent(event))
            return -1;
        midp::array<midp::Player*> const& players = m_players[event];
        for (int i = 0; i < players.length; ++i) {
            if (players[i] && !m_starting[event][i] &&
                players[i]->getState() != midp::Player::STARTED) {
                instance = i;
                break;
            }
        }
        if (instance < 0)
            return -1;
        player = players[instance];
        // Reserves the slot. The player does not report STARTED until start() below, which runs
        // without the lock, so without this mark a second thread could choose the same instance.
        m_starting[event][instance] = true;
        relative = (m_eventFlags[event] & EVENT_RELATIVE) != 0;
        distance = m_referenceDistances[event];
    }
    int const handle = getHandle(event, instance);
    player->prefetch();
    // Instances are reused, so this clears a loop count left by an earlier play. A caller that
    // wants looping has to call setLoopCountEvent after playEvent returns.
    player->setLoopCount(0);
    setVolumeEvent(handle, 1.0f);
    if (midp::PositionControl* position = player->getPositionControl()) {
        // A relative event is placed at the listener's own position and so stays with it as it
        // moves. Other events get their reference distance from the table, and their position
        // comes from playEventAt or setEventPosition.
        if (relative) {
            position->setSourceRelative(true);
            position->setPosition(0.0f, 0.0f, 0.0f);
        } else {
            position->setSourceRelative(false);
            position->setReferenceDistance(distance);
        }
    }
    player->start();
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // The tables may have been replaced meanwhile; the mark goes only where it still stands.
    if (instanceLocked(event, instance).get() == player.get())
        m_starting[event][instance] = false;
    return handle;
}

int SoundManager::playEventAt(int event, float x, float y, float z, float volume) {
    int const handle = playEvent(event, volume);
    if (handle >= 0)
        setEventPosition(handle, x, y, z);
    return handle;
}

// Rewinds after stopping, so that the next play of this instance begins at the start of the sound
// rather than where it broke off.
void SoundManager::stopEvent(int handle) {
    PlayerRef player = playerOfHandle(handle);
    if (!player)
        return;
    player->stop();
    setVolumeEvent(handle, 1.0f);
    player->setMediaTime(0);
}

bool SoundManager::isHandlePlaying(int handle) const {
    PlayerRef player = playerOfHandle(handle);
    return player && player->getState() == midp::Player::STARTED;
}

void SoundManager::setLoopCountEvent(int handle, int count) {
    if (PlayerRef player = playerOfHandle(handle))
        player->setLoopCount(count);
}

void SoundManager::setEventPosition(int handle, float x, float y, float z) {
    PlayerRef player = playerOfHandle(handle);
    if (!player)
        return;
    if (midp::PositionControl* position = player->getPositionControl())
        position->setPosition(x, y, z);
}

// Sends the player a freshly computed level, which takes in the current global, category, group
// and instance factors.
void SoundManager::setVolumeEvent(int handle, float) {
    if (handle < 0)
        return;
    applyVolume(getHandleEventId(handle), getHandleInstanceId(handle));
}

// Re-applies the level of each loaded instance whose group passes the test. The test is called
// with the group's flags first and the group's number second, so a caller can select by either.
template <typename Test>
void SoundManager::applyVolumesLocked(Test const& test) {
    for (int event = 0; event < m_players.length; ++event) {
        if (!test(m_groupFlags[m_eventGroups[event]], m_eventGroups[event]))
            continue;
        for (int i = 0; i < m_players[event].length; ++i)
            applyVolumeLocked(event, i);
    }
}

void SoundManager::setVolumeGroup(int group, float volume) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Clamping comes before the comparison, so a repeated out-of-range request also matches the
    // stored value and is skipped.
    float const clamped = clampVolume(volume);
    // The game scene sets its groups every frame: an unchanged volume has nothing to re-apply
    // (each start applies the current level anyway).
    if (!validGroup(group) || m_groupVolumes[group] == clamped)
        return;
    m_groupVolumes[group] = clamped;
    applyVolumesLocked([group](int, int eventGroup) { return eventGroup == group; });
}

// Collects the players under the lock and sets their pitch after releasing it. The pitch is not
// stored, so a player prefetched later does not get it until the next call.
void SoundManager::setGroupPitch(int group, float pitch) {
    std::vector<PlayerRef> players;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        if (!validGroup(group))
            return;
        for (int event = 0; event < m_players.length; ++event) {
            if (m_eventGroups[event] != group)
                continue;
            for (midp::Player* player : m_players[event]) {
                // Only a prefetched player has a source to set the pitch of; the game sets its
                // groups' pitch every frame, so the others are passed over cheaply.
                if (player && player->getState() >= midp::Player::PREFETCHED)
                    players.emplace_back(player);
            }
        }
    }
    for (PlayerRef& player : players) {
        if (midp::PitchControl* control = player->getPitchControl())
            control->setPitchFactor(pitch);
    }
}

void SoundManager::setVolumeGlobal(float volume) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_volumeGlobal = clampVolume(volume);
    applyVolumesLocked([](int, int) { return true; });
}

// Only events in groups flagged as effects are re-applied, since the effects volume does not enter
// the level of the others; setVolumeMusic does the same for music groups.
void SoundManager::setVolumeSFX(float volume) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_volumeSFX = clampVolume(volume);
    applyVolumesLocked([](int flags, int) { return (flags & GROUP_SFX) != 0; });
}

void SoundManager::setVolumeMusic(float volume) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Clamped like the others: a music volume above 1 would push levels past the 0-100 scale.
    m_volumeMusic = clampVolume(volume);
    applyVolumesLocked([](int flags, int) { return (flags & GROUP_MUSIC) != 0; });
}

float SoundManager::getVolumeSFX() const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_volumeSFX;
}

float SoundManager::getVolumeMusic() const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_volumeMusic;
}

float SoundManager::getVolumeGlobal() const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_volumeGlobal;
}

float SoundManager::getVolumeGroup(int group) const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return validGroup(group) ? m_groupVolumes[group] : 0.0f;
}

// The listener is attached only to the players that exist now. Players made by a later loadEvent
// do not have it, so it must be added again after a reload.
void SoundManager::addPlayerListener(int event, midp::PlayerListener* listener) {
    std::vector<PlayerRef> players;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        if (!validEvent(event))
            return;
        for (midp::Player* player : m_players[event]) {
            if (player)
                players.emplace_back(player);
        }
    }
    for (PlayerRef& player : players)
        player->addPlayerListener(listener);
}

void SoundManager::resume() {
    midp::PlayerIPhoneOpenAL::createShared();
}

// The listener is shared by all sounds and is held by Manager, so these three calls use no member
// and take no lock.
void SoundManager::setListenerPosition(float x, float y, float z) {
    midp::Manager::setListenerPosition(x, y, z);
}

void SoundManager::setListenerVelocity(float x, float y, float z) {
    midp::Manager::setListenerVelocity(x, y, z);
}

void SoundManager::setListenerOrientation(float atX, float atY, float atZ, float upX, float upY,
                                          float upZ) {
    midp::Manager::setListenerOrientation(atX, atY, atZ, upX, upY, upZ);
}

int SoundManager::calcEventVolume(int event, int instance) const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return calcEventVolumeLocked(event, instance);
}

int SoundManager::calcEventVolumeLocked(int event, int instance) const {
    if (!validEvent(event) || instance < 0 || instance >= m_instanceFactors[event].length)
        return 0;
    int const group = m_eventGroups[event];
    float volume = m_volumeGlobal * m_instanceFactors[event][instance];
    if ((m_groupFlags[group] & GROUP_SFX) != 0)
        volume *= m_volumeSFX;
    if ((m_groupFlags[group] & GROUP_MUSIC) != 0)
        volume *= m_volumeMusic;
    volume *= m_groupVolumes[group] * 100.0f;
    return std::clamp(static_cast<int>(volume), 0, 100);
}

void SoundManager::applyVolume(int event, int instance) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    applyVolumeLocked(event, instance);
}

void SoundManager::applyVolumeLocked(int event, int instance) {
    PlayerRef player = instanceLocked(event, instance);
    if (!player)
        return;
    if (midp::VolumeControl* control = player->getVolumeControl())
        control->setVolume(calcEventVolumeLocked(event, instance));
}

int SoundManager::getNumEvents() const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_resourceIds.length;
}

int SoundManager::getNumGroups() const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_groupFlags.length;
}

int SoundManager::getEventResourceId(int event) const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return validEvent(event) ? m_resourceIds[event] : -1;
}

// This is the number of instances the table asks for, whether or not they are loaded;
// getLoadedInstanceCount counts the players actually present.
int SoundManager::getEventInstanceCount(int event) const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return validEvent(event) ? m_instanceCounts[event] : 0;
}

int SoundManager::getLoadedInstanceCount(int event) const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!validEvent(event))
        return 0;
    int count = 0;
    for (midp::Player* player : m_players[event])
        count += player ? 1 : 0;
    return count;
}

// The returned pointer carries no reference of its own. The table's count keeps the player alive,
// so the pointer must not be kept past an unload or a reload of the event or the tables.
midp::Player* SoundManager::getEventPlayer(int handle) const {
    return playerOfHandle(handle).get();
}
