/*
 * Counts game events and completes the achievements whose limits they reach. loadData builds the
 * achievements from a table, sorts pointers to them into lists by kind and then applies the saved
 * totals and flags. The register calls add to the metrics of the current run, and lifetime
 * counters are tested on run plus totals; registerLevelStart begins a run and registerLevelEnd
 * folds it into the totals. Completions earned in play go through registerAchievementComplete,
 * which sets the flag, tells the engine and saves.
 */
#include "game/AchievementData.h"

#include "game/AchievementTables.h"
#include "game/AppEngine.h"
#include "game/LevelData.h"
#include "game/TallyManager.h"
#include "generic/ResourceManager.h"
#include "generic/ResourceNames.h"
#include "microedition/CheckedInput.h"
#include "microedition/OutputStream.h"

#include <climits>
#include <cmath>

namespace {

// kind byte, name and description indexes, two parameters.
constexpr int RECORD_BYTES = 1 + 2 * 4;
// The kinds that have a count list, in the order of the lists.
constexpr int COUNT_KINDS[16] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 12, 14, 16, 17, 21, 18};

// run + total of a distance, truncated to an integer; values past the int range (or not a
// number, from a damaged save) are held at its ends.
long long truncatedSum(float run, float total) {
    // Added as doubles to keep more precision than a float sum: 7.6 and 2.5 give 10.1, returned as
    // 10.
    double const sum = static_cast<double>(run) + static_cast<double>(total);
    if (std::isnan(sum))
        return 0;
    // LLONG_MAX rounds up to 2^63 as a double, which a long long cannot hold, so equality must be
    // caught too before the cast below.
    if (sum >= static_cast<double>(LLONG_MAX))
        return LLONG_MAX;
    if (sum <= static_cast<double>(LLONG_MIN))
        return LLONG_MIN;
    return static_cast<long long>(sum);
}

long long sum(int32_t run, int32_t total) {
    // Widened before the addition, so two large counters cannot overflow 32 bits.
    return static_cast<long long>(run) + static_cast<long long>(total);
}

LevelData* levelData() {
    return AppEngine::getLevelData();
}

}  // namespace

AchievementData::AchievementData() = default;

AchievementData::~AchievementData() {
    // Must come before release, which clears m_loaded and drops the achievements whose flags are
    // written.
    saveRmsData();
    release();
}

void AchievementData::release() {
    // The lists hold bare pointers without references of their own, so they are emptied before the
    // references in m_achievements are dropped.
    m_plain.clear();
    m_levelAchievements.clear();
    m_timedLevelAchievements.clear();
    m_bagsPerLevelAchievements.clear();
    for (CountList& list : m_countLists)
        list.clear();
    m_attackPhase.clear();
    m_timedEvents.clear();
    m_sprint.clear();
    m_popupBox.clear();
    m_ziplineKill = nullptr;
    for (Achievement* achievement : m_achievements)
        midp::DECREF(achievement);
    m_achievements = midp::array<Achievement*>();
    m_loaded = false;
}

// A kind's position in COUNT_KINDS is also its index in m_countLists: kind 13 is at position 9 and
// kind 12 at 10. Null for a kind without a count list, such as 0 or 20.
AchievementData::CountList* AchievementData::countList(int kind) {
    for (int i = 0; i < 16; ++i) {
        if (COUNT_KINDS[i] == kind)
            return &m_countLists[i];
    }
    return nullptr;
}

void AchievementData::loadData() {
    if (m_loaded)
        return;
    // A missing or damaged table leaves no achievements.
    if (!ResourceManager::readDataFile(
            resources::ACHIEVEMENT_TABLE_FILE,
            [this](midp::DataInputStream& in) { return readTable(in); })) {
        // The read may have stopped midway, so the achievements made up to then are let go.
        release();
        return;
    }
    m_loaded = true;
    // Comes after the table because saved flags are matched to achievements by position. Without a
    // usable save the achievements simply start incomplete.
    loadRmsData();
}

bool AchievementData::readTable(midp::DataInputStream& in) {
    int const count = CheckedInput::readCount(in, CheckedInput::Count::SIGNED_SHORT, RECORD_BYTES);
    if (count < 0)
        return false;
    m_achievements = midp::array<Achievement*>(count);
    for (int index = 0; index < count; ++index) {
        // Kinds past the table (a byte above 127 included) are plain achievements.
        int const kind = in.readUnsignedByte();
        int const nameIndex = in.readUnsignedShort();
        int const descriptionIndex = in.readUnsignedShort();
        // Both parameters are read for each kind, used or not: records have one fixed size, and
        // skipping a field would shift the ones after it.
        int const p1 = in.readShort();
        int const p2 = in.readShort();
        // One check after the five reads rejects a truncated record before its values are used,
        // and keeps both indexes inside STRING_ARRAY.
        if (in.eofExceptionThrown() || nameIndex >= achievementdata::STRING_COUNT ||
            descriptionIndex >= achievementdata::STRING_COUNT)
            return false;
        int const name = achievementdata::STRING_ARRAY[nameIndex];
        int const description = achievementdata::STRING_ARRAY[descriptionIndex];
        Achievement* made = nullptr;
        if (kind == 0) {
            auto* level = new LevelAchievement(index, name, description, p1);
            m_levelAchievements.push_back(level);
            made = level;
        } else if (kind == 1) {
            auto* timed = new TimedLevelAchievement(index, name, description, p1, p2);
            m_timedLevelAchievements.push_back(timed);
            made = timed;
        } else if (kind == 2) {
            auto* bags = new BagsPerLevelAchievement(index, name, description, p1, p2);
            m_bagsPerLevelAchievements.push_back(bags);
            made = bags;
        } else if (kind == 15) {
            auto* sprint = new TimedAchievement(index, name, description, p1);
            m_sprint.push_back(sprint);
            made = sprint;
        } else if (kind == 19 || kind == 22) {
            // Kind 22 is the drop-from-a-zip-line phase: one kill is enough.
            auto* phase =
                new EventsInPhaseAchievement(index, name, description, kind == 19 ? p1 : 1);
            // Kind 22 stays out of this list, so the start and end of an attack do not switch its
            // phase.
            if (kind == 19)
                m_attackPhase.push_back(phase);
            // Chosen by table index, not by kind: m_ziplineKill stays null unless the record at
            // that index is of kind 19 or 22.
            if (index == ZIPLINE_KILL_ACHIEVEMENT)
                m_ziplineKill = phase;
            made = phase;
        } else if (kind == 20) {
            auto* timedEvents = new TimedEventsAchievement(index, name, description, p1, p2);
            m_timedEvents.push_back(timedEvents);
            made = timedEvents;
        } else if (kind == 23) {
            made = new Achievement(index, name, description);
            m_popupBox.push_back(made);
        } else if (CountList* list = countList(kind)) {
            auto* counted = new CountAchievement(index, name, description, p1);
            list->push_back(counted);
            made = counted;
        } else {
            made = new Achievement(index, name, description);
            m_plain.push_back(made);
        }
        // This is the reference that release gives back.
        midp::INCREF(made);
        m_achievements[index] = made;
    }
    return true;
}

void AchievementData::loadRmsData() {
    midp::ReferenceCountedPointer<midp::String> name(new midp::String(SAVE_FILENAME));
    midp::ReferenceCountedPointer<midp::InputStream> file(midp::Class::getResourceAsStream(name));
    if (!file)
        return;
    midp::DataInputStream in(file.get());
    int const n = m_achievements.length;
    // readInt needs 4 bytes. A count that differs from the table's means the flags would land on
    // the wrong achievements, so the save is ignored as a whole.
    if (in.available() <= 3 || in.readInt() != n)
        return;
    // Read into a local, so a failed read leaves m_totalMetrics untouched.
    AchievementMetrics totals;
    // Without the whole totals the flags would be read from where the totals lie: a short
    // file keeps every default.
    if (!totals.read(in))
        return;
    m_totalMetrics = totals;
    // One byte per achievement in table order. With fewer than n bytes left no flag is read, but
    // the totals just loaded stay.
    if (n > 0 && in.available() >= n) {
        for (Achievement* achievement : m_achievements) {
            if (in.readBoolean())
                achievement->complete();
        }
    }
}

void AchievementData::saveRmsData() {
    AppEngine* engine = AppEngine::getCanvas();
    // Before the table is loaded there is nothing to save, and the count 0 would throw away
    // the saved achievements of the full table.
    if (!m_loaded || (engine && engine->storageFull()))
        return;
    midp::ReferenceCountedPointer<midp::String> name(new midp::String(SAVE_FILENAME));
    midp::OutputStream* file = midp::OutputStream::getResourceAsStream(name);
    if (!file)
        return;
    midp::DataOutputStream out(file);
    // Count, totals, then flags: loadRmsData reads them in this order, so both must change
    // together.
    out.writeInt(m_achievements.length);
    // Only the totals are written; the current run's counts reach the file once registerLevelEnd
    // has added them.
    m_totalMetrics.write(out);
    for (Achievement* achievement : m_achievements)
        out.writeBoolean(achievement->isComplete());
    out.close();
}

Achievement* AchievementData::getAchievement(int index) const {
    return index >= 0 && index < m_achievements.length ? m_achievements[index] : nullptr;
}

int AchievementData::getBadgeCount() const {
    int complete = 0;
    for (Achievement* achievement : m_achievements)
        complete += achievement->isComplete() ? 1 : 0;
    return complete;
}

// The first match in table order wins, so if two achievements name the same level,
// registerLevelComplete completes just the first.
LevelAchievement* AchievementData::getLevelAchievement(int level) const {
    for (LevelAchievement* achievement : m_levelAchievements) {
        if (achievement->getLevel() == level)
            return achievement;
    }
    return nullptr;
}

TimedLevelAchievement* AchievementData::getTimedLevelAchievement(int level) const {
    for (TimedLevelAchievement* achievement : m_timedLevelAchievements) {
        if (achievement->getLevel() == level)
            return achievement;
    }
    return nullptr;
}

bool AchievementData::registerAchievementComplete(int index) {
    Achievement* achievement = getAchievement(index);
    // Callers may offer the same achievement again and again; it is turned away here, so the
    // tally, the notice and the save happen once.
    if (!achievement || achievement->isComplete())
        return false;
    // Set before saveRmsData below, so the file includes this completion.
    achievement->complete();
    TallyManager::getInstance()->trackAchievedBadge(index);
    if (AppEngine* engine = AppEngine::getCanvas())
        engine->notifyAchievementComplete(achievement);
    saveRmsData();
    return true;
}

// Completes the kind's achievements whose count is at or below the value: 50 completes counts of
// 10 and 50 but not 100.
void AchievementData::completeCounts(int kind, long long value) {
    CountList* list = countList(kind);
    if (!list)
        return;
    for (CountAchievement* achievement : *list) {
        if (achievement->getCount() <= value)
            registerAchievementComplete(achievement->getIdx());
    }
}

void AchievementData::registerLevelStart(int level) {
    m_currentLevel = level;
    m_levelRunning = true;
    // Throws away a run that has not been added to the totals, so registerLevelEnd has to come
    // before the next start.
    m_runMetrics = AchievementMetrics();
    // Event times from an earlier level must not count towards a window in this one.
    for (TimedEventsAchievement* achievement : m_timedEvents)
        achievement->levelStarted();
}

void AchievementData::update(int dt) {
    if (m_levelRunning)
        m_runMetrics.time += dt;
}

void AchievementData::registerLevelComplete() {
    // Relies on m_currentLevel, which registerLevelEnd sets to 0, so a finished level must be
    // registered before its end.
    if (LevelAchievement* level = getLevelAchievement(m_currentLevel))
        registerAchievementComplete(level->getIdx());
    LevelData* levels = levelData();
    if (levels && levels->getGameMode() == LevelData::MODE_SPEED_RUN) {
        TimedLevelAchievement* timed = getTimedLevelAchievement(m_currentLevel);
        // Strictly faster: a limit of 90 seconds is 90000 ms, and a run of exactly 90000 does not
        // qualify.
        if (timed && m_runMetrics.time < timed->getTime())
            registerAchievementComplete(timed->getIdx());
    }
}

void AchievementData::registerLevelEnd() {
    // Added before the save so the file holds this run. The run metrics keep their values until
    // the next registerLevelStart, so call this once per run.
    m_totalMetrics += m_runMetrics;
    saveRmsData();
    m_currentLevel = 0;
    m_levelRunning = false;
}

void AchievementData::registerGameEnd() {
    ++m_gameEnds;
    registerAchievementComplete(GAME_END_ACHIEVEMENT);
    // The test is strict, unlike completeCounts: a count of 10 needs 11 deaths. It reads only the
    // totals, so the last run must have been added by registerLevelEnd. Kinds 5 and 6 are both in
    // COUNT_KINDS, so countList cannot return null here.
    for (CountAchievement* achievement : *countList(5)) {
        if (achievement->getCount() < m_totalMetrics.deaths)
            registerAchievementComplete(achievement->getIdx());
    }
    for (CountAchievement* achievement : *countList(6)) {
        if (achievement->getCount() < m_totalMetrics.badLandings)
            registerAchievementComplete(achievement->getIdx());
    }
}

void AchievementData::registerStars() {
    LevelData* levels = levelData();
    // Stars are not kept in the metrics; the level data gives the full number on each call.
    completeCounts(4, levels ? levels->calculateNumCollectedStars() : 0);
}

void AchievementData::registerBag() {
    LevelData* levels = levelData();
    if (levels && levels->isMultiplayerMode())
        return;
    ++m_runMetrics.bags;
    for (BagsPerLevelAchievement* achievement : m_bagsPerLevelAchievements) {
        if (achievement->getLevel() == m_currentLevel &&
            achievement->getBags() <= m_runMetrics.bags)
            registerAchievementComplete(achievement->getIdx());
    }
    // Stays 0 when the scan below is skipped.
    long long total = 0;
    Achievement* allBags = getAchievement(ALL_BAGS_ACHIEVEMENT);
    if (allBags && !allBags->isComplete() && levels) {
        AppEngine* engine = AppEngine::getCanvas();
        // The last four levels are left out: with 18 levels, indexes 0 to 13 are searched.
        int const searched = levels->getLevelNum() - 4;
        int const current = levels->getCurrentLevelIndex();
        bool allFound = true;
        for (int i = 0; i < searched; ++i) {
            if (i == current) {
                // The level being played is counted from the engine's current numbers, the others
                // from their own records.
                int const collected = engine ? engine->getNumCollectablesCollected() : 0;
                total += collected;
                allFound &= engine && collected == engine->getNumCollectablesTotal();
            } else if (Level* level = levels->getLevel(i); level && level->isLevelComplete()) {
                int const found = level->getNumBagsFound();
                total += found;
                // One level with a bag missing keeps allFound false. The loop still goes on,
                // because total needs the remaining levels.
                allFound &= found == level->getNumTotalBags();
            } else {
                // A level not yet completed adds nothing to the total and rules out the all-bags
                // achievement.
                allFound = false;
            }
        }
        if (allFound)
            registerAchievementComplete(ALL_BAGS_ACHIEVEMENT);
    }
    completeCounts(3, total);
}

void AchievementData::registerKill(int time) {
    ++m_runMetrics.kills;
    // The totals do not include this run yet, so the two are added: 3 kills now and 47 before
    // reach a count of 50.
    completeCounts(16, sum(m_runMetrics.kills, m_totalMetrics.kills));
    for (EventsInPhaseAchievement* achievement : m_attackPhase)
        achievement->eventHappended();
    for (TimedEventsAchievement* achievement : m_timedEvents)
        achievement->eventHappended(time);
    // Counts only in the phase that registerZiplineDrop opens and registerMapCollision closes.
    if (m_ziplineKill)
        m_ziplineKill->eventHappended();
    saveRmsData();
}

void AchievementData::registerRivalKill(int raceTimeMillis) {
    // Shifting by 10 turns ms into 1024 ms units, so 5000 becomes 4. A rival kill also counts as
    // an ordinary kill.
    registerKill(raceTimeMillis >> 10);
    ++m_runMetrics.rivalKills;
    completeCounts(21, sum(m_runMetrics.rivalKills, m_totalMetrics.rivalKills));
    saveRmsData();
}

void AchievementData::registerDisarm() {
    ++m_runMetrics.disarms;
    completeCounts(17, sum(m_runMetrics.disarms, m_totalMetrics.disarms));
    saveRmsData();
}

void AchievementData::registerEnemyFall() {
    ++m_runMetrics.enemyFalls;
    completeCounts(18, sum(m_runMetrics.enemyFalls, m_totalMetrics.enemyFalls));
    saveRmsData();
}

// The member pointer picks the same field in the run and the totals, so one body serves seven
// distances. Nothing is saved here unless an achievement completes.
void AchievementData::registerDistance(float AchievementMetrics::*field, int kind, float d) {
    m_runMetrics.*field += d;
    completeCounts(kind, truncatedSum(m_runMetrics.*field, m_totalMetrics.*field));
}

void AchievementData::registerRunDist(float d) {
    registerDistance(&AchievementMetrics::runDistance, 8, d);
}

void AchievementData::registerWallRunDist(float d) {
    registerDistance(&AchievementMetrics::wallRunDistance, 9, d);
}

void AchievementData::registerClimbDist(float d) {
    registerDistance(&AchievementMetrics::climbDistance, 10, d);
}

void AchievementData::registerZiplineDist(float d) {
    registerDistance(&AchievementMetrics::ziplineDistance, 11, d);
}

void AchievementData::registerBalanceDist(float d) {
    // Balance is kind 13 and slide kind 12, so the kinds do not follow the order of these methods.
    registerDistance(&AchievementMetrics::balanceDistance, 13, d);
}

void AchievementData::registerSlideDist(float d) {
    registerDistance(&AchievementMetrics::slideDistance, 12, d);
}

void AchievementData::registerFallDist(float d) {
    registerDistance(&AchievementMetrics::fallDistance, 14, d);
}

// Has to be called repeatedly during a sprint: the first call only records the start, and a later
// one tests the duration.
void AchievementData::registerSprintOn(int raceTimeMillis) {
    for (TimedAchievement* achievement : m_sprint)
        achievement->runTimer(raceTimeMillis >> 10);
}

// Forgets the start time, so separate sprints do not add up.
void AchievementData::registerSprintOff() {
    for (TimedAchievement* achievement : m_sprint)
        achievement->endTimer();
}

void AchievementData::registerAttackStart() {
    for (EventsInPhaseAchievement* achievement : m_attackPhase)
        achievement->phaseOn();
}

// Drops the count, so kills from one attack do not carry over to the next.
void AchievementData::registerAttackEnd() {
    for (EventsInPhaseAchievement* achievement : m_attackPhase)
        achievement->phaseOff();
}

void AchievementData::registerZiplineDrop() {
    if (m_ziplineKill)
        m_ziplineKill->phaseOn();
}

void AchievementData::registerMapCollision() {
    if (m_ziplineKill)
        m_ziplineKill->phaseOff();
}

// True means an achievement has this name id, even if it was complete already; the first match
// ends the search.
bool AchievementData::registerPopupBox(int stringId) {
    for (Achievement* achievement : m_popupBox) {
        if (achievement->getNameId() == stringId) {
            registerAchievementComplete(achievement->getIdx());
            return true;
        }
    }
    return false;
}
