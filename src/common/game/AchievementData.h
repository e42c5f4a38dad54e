// The game's achievements: the table of "achievement_data.bin" (resource 181), the counters of
// the run in progress and the totals over all play, and the save file "achievements_data" with
// the totals and which achievements are complete. Game objects and scenes report events through
// the register hooks; each completion is reported once, to usage tracking, to the engine's
// achievement toast and to the save file. The engine holds one (AppEngine::getAchievementData).
#pragma once

#include "game/Achievement.h"
#include "game/AchievementMetrics.h"
#include "microedition/DataInputStream.h"
#include "microedition/JArray.h"

#include <vector>

class AchievementData {
public:
    static constexpr char const* SAVE_FILENAME = "achievements_data";
    // Achievements the hooks address by index.
    static constexpr int GAME_END_ACHIEVEMENT = 3;
    static constexpr int ALL_BAGS_ACHIEVEMENT = 6;
    static constexpr int ZIPLINE_KILL_ACHIEVEMENT = 25;

    AchievementData();
    // Saves, then releases the achievements.
    ~AchievementData();
    AchievementData(AchievementData const&) = delete;
    AchievementData& operator=(AchievementData const&) = delete;

    // Reads the table once, then the save file. A short or inconsistent table gives no
    // achievements.
    void loadData();
    void loadRmsData();
    // Writes the save file whole; nothing while storage is full or before the table is loaded.
    void saveRmsData();

    int getAchievementNum() const { return m_achievements.length; }
    // Null outside the table.
    Achievement* getAchievement(int index) const;
    // Number of complete achievements.
    int getBadgeCount() const;
    // The first achievement of that kind for the level, or null.
    LevelAchievement* getLevelAchievement(int level) const;
    TimedLevelAchievement* getTimedLevelAchievement(int level) const;

    // Completes the achievement: false when it was already complete (or is no achievement).
    bool registerAchievementComplete(int index);

    void registerLevelStart(int level);
    // Counts the time of a running level.
    void update(int dt);
    void registerLevelComplete();
    void registerLevelEnd();
    void registerGameEnd();
    void registerStars();
    void registerBag();
    void registerDeath() { ++m_runMetrics.deaths; }
    void registerBadLanding() { ++m_runMetrics.badLandings; }
    // time: the race time in ms shifted right by 10.
    void registerKill(int time);
    void registerRivalKill(int raceTimeMillis);
    void registerDisarm();
    void registerEnemyFall();
    void registerRunDist(float d);
    void registerWallRunDist(float d);
    void registerClimbDist(float d);
    void registerZiplineDist(float d);
    void registerBalanceDist(float d);
    void registerSlideDist(float d);
    void registerFallDist(float d);
    void registerSprintOn(int raceTimeMillis);
    void registerSprintOff();
    void registerAttackStart();
    void registerAttackEnd();
    void registerZiplineDrop();
    void registerMapCollision();
    // Completes the first popup-box achievement named by that string id; true when one matched.
    bool registerPopupBox(int stringId);

    int getGameEnds() const { return m_gameEnds; }
    bool isLevelRunning() const { return m_levelRunning; }
    AchievementMetrics const& getRunMetrics() const { return m_runMetrics; }
    AchievementMetrics const& getTotalMetrics() const { return m_totalMetrics; }

private:
    using CountList = std::vector<CountAchievement*>;

    bool readTable(midp::DataInputStream& in);
    void release();
    // The count list of an achievement kind (3 to 21), or null for a kind without one.
    CountList* countList(int kind);
    // Completes every achievement of the kind's list whose count is at most value.
    void completeCounts(int kind, long long value);
    void registerDistance(float AchievementMetrics::*field, int kind, float d);

    midp::array<Achievement*> m_achievements;
    std::vector<Achievement*> m_plain;
    std::vector<LevelAchievement*> m_levelAchievements;
    std::vector<TimedLevelAchievement*> m_timedLevelAchievements;
    std::vector<BagsPerLevelAchievement*> m_bagsPerLevelAchievements;
    CountList m_countLists[16];
    std::vector<EventsInPhaseAchievement*> m_attackPhase;
    std::vector<TimedEventsAchievement*> m_timedEvents;
    std::vector<TimedAchievement*> m_sprint;
    std::vector<Achievement*> m_popupBox;
    // Achievement 25 when the table makes it a phase achievement, else null.
    EventsInPhaseAchievement* m_ziplineKill = nullptr;
    bool m_loaded = false;
    bool m_levelRunning = false;
    int m_currentLevel = 0;
    int m_gameEnds = 0;
    AchievementMetrics m_runMetrics;
    AchievementMetrics m_totalMetrics;
};
