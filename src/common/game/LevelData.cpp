/*
 * Loads the level table and keeps the player's progress in step with it. loadData reads the table
 * first and the save file second, because saved indexes and counts are checked against the number
 * of levels. Both readers check what they read before it replaces members, so broken data leaves
 * an empty table or reset progress. The menu side sets mode and current index, setLevelComplete
 * updates the current level according to the mode, and saveRmsData then rewrites the whole file in
 * the chunk layout that loadRmsData expects.
 */
#include "game/LevelData.h"

#include "game/AchievementData.h"
#include "game/AppEngine.h"
#include "game/IFFReader.h"
#include "game/IFFWriter.h"
#include "game/LevelDataTables.h"
#include "generic/ResourceManager.h"
#include "generic/ResourceNames.h"
#include "microedition/CheckedInput.h"
#include "microedition/OutputStream.h"

#include <algorithm>
#include <string>

namespace {

// The fewest bytes a level record and a model-set record take in "level_data.bin": counts are
// checked against them before anything is allocated.
constexpr int MIN_LEVEL_BYTES = 1 + 1 + 3 * 2 + 2 * 2 + 3 * 2 + 2 * 2 + 2 * 2 + 4 * 2 + 2;
// Four 16-bit indexes and three 32-bit values make 20 bytes. Unlike a level record, which carries
// a name, this size is fixed.
constexpr int MODEL_SET_BYTES = 4 * 2 + 3 * 4;

bool isStoryType(int type) {
    // Types are compared unsigned: a negative type byte is no story level.
    return static_cast<unsigned>(type) <= 1;
}

// Reads a 16-bit index and gives the table entry, clearing ok for an index outside it.
template <class T, int N>
int lookup(midp::DataInputStream& in, T const (&table)[N], bool& ok) {
    // The index is unsigned, so the upper bound is the only check needed. ok is only ever cleared
    // here, which lets the caller read a whole record and test it once.
    int const index = in.readUnsignedShort();
    if (index >= N) {
        ok = false;
        return 0;
    }
    return table[index];
}

bool storageFull() {
    // Without an engine the storage counts as not full, so saving is still tried.
    AppEngine* engine = AppEngine::getCanvas();
    return engine && engine->storageFull();
}

}  // namespace

// Both arrays get their two entries here, and readTable fills slots 0 and 1 without a length
// check.
ModelSet::ModelSet() : m_modelIds(2), m_userIds(2) {}

int ModelSet::getModelId(int i) const {
    return i >= 0 && i < m_modelIds.length ? m_modelIds[i] : -1;
}

int ModelSet::getUserId(int i) const {
    return i >= 0 && i < m_userIds.length ? m_userIds[i] : -1;
}

Level::Level() = default;

int Level::getMapResId() const {
    // The choice follows the mode at the time of the call, so the result changes when the menu
    // switches mode. With no level data the single-player map is given.
    LevelData* levels = AppEngine::getLevelData();
    return levels && levels->isMultiplayerMode() ? m_multiplayerMapResource : m_mapResource;
}

int Level::getSpeedRunRequirementMillis(int stars) const {
    return stars >= 1 && stars <= 3 ? m_speedRunTimes[stars - 1] : 0;
}

int Level::getIntroVessaAnim(int playerIndex) const {
    LevelData* levels = AppEngine::getLevelData();
    if (!levels || !levels->isMultiplayerMode())
        return m_introProtagonistAnim;
    // Any index other than 1 falls back to the first player's entry, which keeps the access inside
    // the two-element array.
    return m_multiplayerIntroAnims[playerIndex == 1 ? 1 : 0];
}

int Level::getIntroCamAnim(int playerIndex) const {
    LevelData* levels = AppEngine::getLevelData();
    if (!levels || !levels->isMultiplayerMode())
        return m_introCameraAnim;
    return m_multiplayerIntroCameraAnims[playerIndex == 1 ? 1 : 0];
}

bool Level::isBagFound(int i) const {
    return i >= 0 && i < m_bagsFound.length && m_bagsFound[i];
}

int Level::getNumBagsFound() const {
    return static_cast<int>(std::count(m_bagsFound.begin(), m_bagsFound.end(), true));
}

int Level::getMinStarsWithTime(int timeMillis) const {
    // Must come before the loop: -1 is below every ordinary limit and would otherwise earn three
    // stars.
    if (timeMillis == -1)
        return 0;
    // The strictest limit is tried first. With limits of 120000, 90000 and 60000 ms, a time of
    // 75000 fails the 3-star test, passes the 2-star test and gives 2. A time equal to a limit
    // still earns it.
    for (int stars = 3; stars >= 1; --stars) {
        if (timeMillis <= m_speedRunTimes[stars - 1])
            return stars;
    }
    return 0;
}

bool Level::readRms(midp::DataInputStream& in) {
    // The fixed part takes six bytes: completion flag, 32-bit best time and count byte. A record
    // of exactly six bytes is valid and has no bag flags.
    if (in.available() <= 5)
        return false;
    bool const complete = in.readBoolean();
    int const bestTime = in.readInt();
    // Up to 255 flags, as many as the writer's count byte carries.
    int const count = in.readUnsignedByte();
    if (count > in.available())
        return false;
    midp::array<bool> flags(count);
    for (int i = 0; i < count; ++i)
        flags[i] = in.readBoolean();
    if (in.eofExceptionThrown())
        return false;
    // Members change only from here on, after all reads have succeeded, so a failed read keeps the
    // earlier values.
    m_complete = complete;
    m_bestSpeedRunTime = bestTime;
    m_bagsFound = flags;
    return true;
}

void Level::writeRms(midp::DataOutputStream* out) const {
    // The order and widths must match readRms: boolean, 32-bit time, count byte, then one boolean
    // per bag.
    out->writeBoolean(m_complete);
    out->writeInt(m_bestSpeedRunTime);
    out->writeByte(static_cast<unsigned char>(m_bagsFound.length & 0xFF));
    for (bool found : m_bagsFound)
        out->writeBoolean(found);
}

void Level::resetRms(bool clearComplete) {
    m_bagsFound = midp::array<bool>();
    m_bestSpeedRunTime = -1;
    if (clearComplete)
        m_complete = false;
}

void LevelData::loadData() {
    // A table that failed to load has length 0, so a later call tries again.
    if (m_levels.length > 0)
        return;
    ResourceManager::readDataFile(resources::LEVEL_DATA_FILE,
                                  [this](midp::DataInputStream& in) { return readTable(in); });
    loadRmsData();
}

// Builds both arrays in locals and hands them to the members at the very end. Each early return
// therefore leaves the present table as it was.
bool LevelData::readTable(midp::DataInputStream& in) {
    using namespace leveldata;
    bool ok = true;
    // The minimum given is that of a record with an empty name, 36 bytes.
    int const levelCount =
        CheckedInput::readCount(in, CheckedInput::Count::UNSIGNED_SHORT, MIN_LEVEL_BYTES);
    if (levelCount < 0)
        return false;
    midp::array<Level> levels(levelCount);
    for (int i = 0; i < levelCount && ok; ++i) {
        Level& level = levels[i];
        // The length is a signed byte, so names run to 127 characters at most and a larger stored
        // value shows up as negative and is refused.
        int const nameLength = in.readByte();
        if (nameLength < 0 || nameLength > in.available())
            return false;
        std::u16string uniqueName;
        // Each byte becomes one UTF-16 unit, which limits names to the code points 0 to 255.
        for (int c = 0; c < nameLength; ++c)
            uniqueName.push_back(static_cast<char16_t>(in.readUnsignedByte()));
        level.m_uniqueName = new midp::String(std::move(uniqueName));
        level.m_type = in.readByte();
        level.m_name = lookup(in, STRING_ARRAY, ok);
        level.m_objective = lookup(in, STRING_ARRAY, ok);
        level.m_dateTime = lookup(in, STRING_ARRAY, ok);
        level.m_mapResource = lookup(in, RESOURCE_ARRAY, ok);
        level.m_multiplayerMapResource = lookup(in, RESOURCE_ARRAY, ok);
        for (int& limit : level.m_speedRunTimes) {
            int const minutes = in.readByte();
            int const seconds = in.readByte();
            // Minutes and seconds become milliseconds: 1 and 30 give (60 + 30) * 1000 = 90000.
            limit = (minutes * 60 + seconds) * 1000;
        }
        level.m_loadingScreen = lookup(in, RESOURCE_ARRAY, ok);
        level.m_startMusic = lookup(in, RESOURCE_ARRAY, ok);
        level.m_introProtagonistAnim = lookup(in, RUNNER_ANIM_ARRAY, ok);
        level.m_introCameraAnim = lookup(in, RESOURCE_ARRAY, ok);
        // The file interleaves the two players: animation and camera of player 0, then those of
        // player 1.
        for (int player = 0; player < 2; ++player) {
            level.m_multiplayerIntroAnims[player] = lookup(in, RUNNER_ANIM_ARRAY, ok);
            level.m_multiplayerIntroCameraAnims[player] = lookup(in, RESOURCE_ARRAY, ok);
        }
        level.m_completionBackground = lookup(in, QUAD_ARRAY, ok);
    }
    if (!ok)
        return false;
    int const modelSetCount =
        CheckedInput::readCount(in, CheckedInput::Count::UNSIGNED_SHORT, MODEL_SET_BYTES);
    if (modelSetCount < 0)
        return false;
    midp::array<ModelSet> modelSets(modelSetCount);
    for (ModelSet& set : modelSets) {
        set.m_modelIds[0] = lookup(in, MODEL_ARRAY, ok);
        set.m_modelIds[1] = lookup(in, MODEL_ARRAY, ok);
        set.m_userIds[0] = lookup(in, RESOURCE_ARRAY, ok);
        set.m_userIds[1] = lookup(in, RESOURCE_ARRAY, ok);
        // The angles are stored as 16.16 fixed point, so a stored 98304 becomes 1.5.
        set.m_rotateY = static_cast<float>(in.readInt()) / 65536.0f;
        set.m_rotateZ = static_cast<float>(in.readInt()) / 65536.0f;
        set.m_backgroundFillColor = in.readInt();
    }
    if (!ok || in.eofExceptionThrown())
        return false;
    m_levels = levels;
    m_modelSets = modelSets;
    return true;
}

void LevelData::resetRmsData() {
    // Does not save: loadRmsData uses it to get a clean start before reading the file.
    m_unlockedLevels = 0;
    for (Level& level : m_levels)
        level.resetRms(false);
}

void LevelData::resetLevelData() {
    m_unlockedLevels = 0;
    // With -1 the continue search has no last completed level to go on from. Best times are kept,
    // unlike in resetRmsData.
    m_lastCompletedStoryLevel = -1;
    for (Level& level : m_levels)
        level.m_bagsFound = midp::array<bool>();
    saveRmsData();
}

void LevelData::loadRmsData() {
    resetRmsData();
    midp::ReferenceCountedPointer<midp::String> name(new midp::String(PROGRESS_FILENAME));
    midp::ReferenceCountedPointer<midp::InputStream> file(midp::Class::getResourceAsStream(name));
    if (!file)
        return;
    IFFReader reader(file.get());
    while (!reader.isReadComplete()) {
        bool const version = reader.isIdOfCurrectChunk("VERS");
        bool const progress = reader.isIdOfCurrectChunk("PROG");
        bool const level = reader.isIdOfCurrectChunk("LEVL");
        // Chunks with other ids are stepped over, so extra chunks do not stop the load.
        if (!version && !progress && !level) {
            reader.skipChunk();
            continue;
        }
        midp::DataInputStream body(reader.readChunk());
        if (version) {
            int const number = body.readInt();
            // Another format's progress is not ours to read: the reset progress stays.
            if (body.eofExceptionThrown() || number != PROGRESS_VERSION)
                break;
        } else if (progress) {
            // A body too short for its first value is ignored and the loop moves on to the next
            // chunk.
            if (body.available() < 2)
                continue;
            int const unlocked = body.readShort();
            // This is a count, not an index, so it may equal the table length: 12 is valid for 12
            // levels.
            if (unlocked >= 0 && unlocked <= m_levels.length)
                m_unlockedLevels = unlocked;
            // The second value is optional. A body of two bytes sets the unlocked count alone.
            if (body.available() >= 2) {
                // Only a level of the table (or none) may become the last completed one:
                // the story search starts after it.
                int const lastCompleted = body.readShort();
                if (lastCompleted >= -1 && lastCompleted < m_levels.length)
                    m_lastCompletedStoryLevel = lastCompleted;
            }
        } else {
            if (body.available() < 2)
                continue;
            int const index = body.readShort();
            if (index < 0 || index >= m_levels.length)
                continue;
            // A damaged record costs only its own level, which loses completion, best time and
            // bags.
            if (!m_levels[index].readRms(body))
                m_levels[index].resetRms(true);
        }
    }
}

void LevelData::saveRmsData() {
    if (storageFull())
        return;
    midp::ReferenceCountedPointer<midp::String> name(new midp::String(PROGRESS_FILENAME));
    midp::OutputStream* file = midp::OutputStream::getResourceAsStream(name);
    if (!file)
        return;
    // Each writeChunk call stores the chunk before it, and the last one is stored when the writer
    // is destroyed at the end of this function. A stream from writeChunk is therefore filled
    // before the next chunk is asked for.
    IFFWriter writer(file);
    writer.writeChunk("VERS")->writeInt(PROGRESS_VERSION);
    midp::DataOutputStream* progress = writer.writeChunk("PROG");
    progress->writeShort(static_cast<short>(m_unlockedLevels));
    progress->writeShort(static_cast<short>(m_lastCompletedStoryLevel));
    for (int i = 0; i < m_levels.length; ++i) {
        midp::DataOutputStream* level = writer.writeChunk("LEVL");
        // The index goes ahead of the record, as loadRmsData uses it to find the level before
        // calling readRms.
        level->writeShort(static_cast<short>(i));
        m_levels[i].writeRms(level);
    }
}

Level* LevelData::getLevel(int i) const {
    // The const_cast lets a const lookup hand out a level that callers may change. The pointer
    // refers to the table's own entry, not to a copy.
    return i >= 0 && i < m_levels.length ? &const_cast<midp::array<Level>&>(m_levels)[i] : nullptr;
}

ModelSet* LevelData::getModelSet(int i) const {
    return i >= 0 && i < m_modelSets.length ? &const_cast<midp::array<ModelSet>&>(m_modelSets)[i]
                                            : nullptr;
}

bool LevelData::isRaceMode() const {
    return m_gameMode == MODE_SPEED_RUN || m_gameMode == MODE_CHALLENGE ||
           m_gameMode == MODE_MULTIPLAYER_RACE;
}

bool LevelData::isMultiplayerMode() const {
    return m_gameMode == MODE_MULTIPLAYER_RACE || m_gameMode == MODE_MULTIPLAYER_TIME_LIMIT;
}

void LevelData::setCurrentLevelByIndex(GameMode mode, int index) {
    m_gameMode = mode;
    m_currentLevel = index;
}

void LevelData::setCurrentLevelByUID(GameMode mode, midp::String const* uid) {
    // The mode changes even when no level has the name. Null names on either side never match.
    m_gameMode = mode;
    for (int i = 0; i < m_levels.length; ++i) {
        midp::String* name = m_levels[i].m_uniqueName.get();
        if (name && uid && name->equals(uid)) {
            m_currentLevel = i;
            return;
        }
    }
}

int LevelData::getCurrentLoadingScreen() const {
    if (m_gameMode == MODE_MULTIPLAYER_RACE)
        return 15;
    if (m_gameMode == MODE_MULTIPLAYER_TIME_LIMIT)
        return 16;
    Level* level = getCurrentLevelObject();
    return level ? level->getLoadingScreen() : 0;
}

bool LevelData::isStoryLevelComplete() const {
    for (Level const& level : m_levels) {
        if (isStoryType(level.m_type) && level.m_complete)
            return true;
    }
    return false;
}

int LevelData::getNextStoryLevel(int i) const {
    // The lower bound lets -1 mean a search from the first level. An i at or past the last index
    // skips the loop and gives -1.
    for (int next = std::max(i + 1, 0); next < m_levels.length; ++next) {
        if (isStoryType(m_levels[next].m_type))
            return next;
    }
    return -1;
}

void LevelData::nextStoryLevel() {
    int const next = getNextStoryLevel(m_currentLevel);
    // After the last story level the current index stays where it is.
    if (next != -1)
        m_currentLevel = next;
}

int LevelData::calcNextContinueLevel() const {
    // The unlocked count is one past the highest story level finished, so it is also the index
    // where the next search begins: with 3 unlocked, the search after index 2 starts at 3. Zero
    // means there is nothing to continue.
    if (m_unlockedLevels == 0)
        return -1;
    if (getNextStoryLevel(m_unlockedLevels - 1) != -1)
        return m_unlockedLevels;
    // Reached when no story level lies beyond the unlocked ones. The search then goes on after the
    // level finished last, which may be an earlier one that was replayed.
    if (m_lastCompletedStoryLevel == -1)
        return -1;
    return getNextStoryLevel(m_lastCompletedStoryLevel);
}

int LevelData::calculateNumCollectedStars() const {
    int stars = 0;
    for (Level const& level : m_levels)
        stars += level.getNumStarsAchieved();
    return stars;
}

bool LevelData::setLevelComplete(int timeMillis, util::VectorSE<GameObject>& bags) {
    midp::array<bool> picked(bags.size());
    // A null slot means the bag was taken, so the vector must still have its full length with the
    // taken entries set to null.
    for (int i = 0; i < bags.size(); ++i)
        picked[i] = bags.elementAt(i) == nullptr;
    return setLevelComplete(timeMillis, picked);
}

bool LevelData::setLevelComplete(int timeMillis, midp::array<bool> const& bagsPicked) {
    Level* level = getCurrentLevelObject();
    if (!level)
        return false;
    bool newBest = false;
    // Tested before the completion flag is set below, since afterwards a first completion could
    // not be told from a repeat.
    if (m_gameMode == MODE_STORY && isCurrentLevelLastStory() && !level->m_complete)
        m_gameNewlyCompleted = true;
    level->m_complete = true;
    if (m_gameMode == MODE_SPEED_RUN) {
        // -1 marks no time yet, so the first run always counts. A run that equals the best is not
        // a new best.
        if (level->m_bestSpeedRunTime == -1 || timeMillis < level->m_bestSpeedRunTime) {
            level->m_bestSpeedRunTime = timeMillis;
            // The new time is stored before this call because star totals are worked out from the
            // stored best times.
            if (AchievementData* achievements = AppEngine::getAchievementData())
                achievements->registerStars();
            newBest = true;
        }
    } else if (m_gameMode == MODE_STORY) {
        int const n = bagsPicked.length;
        // With a different number of bags the old flags cannot be matched to the new ones, so they
        // are replaced. This is also the path for the first run, when the list is empty.
        if (n != level->m_bagsFound.length) {
            midp::array<bool> flags(n);
            for (int i = 0; i < n; ++i)
                flags[i] = bagsPicked[i];
            level->m_bagsFound = flags;
        } else {
            for (int i = 0; i < n; ++i)
                level->m_bagsFound[i] = level->m_bagsFound[i] || bagsPicked[i];
        }
        // Replaying an early level must not lower the count: index 2 with 5 unlocked gives max(5,
        // 3) = 5.
        m_unlockedLevels = std::max(m_unlockedLevels, m_currentLevel + 1);
        m_lastCompletedStoryLevel = m_currentLevel;
    }
    // Saved in every mode, as the completion flag is set in every mode.
    saveRmsData();
    return newBest;
}
