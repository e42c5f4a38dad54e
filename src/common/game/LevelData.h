// The level table: the levels and model sets of "level_data.bin" (resource 200), the current
// game mode and level, and the player's progress, kept in the chunked save file
// "LevelProgress". The engine holds one (AppEngine::getLevelData); the start-up scene loads it,
// the menu picks level and mode, the game scene reads the level and reports its completion.
#pragma once

#include "microedition/DataInputStream.h"
#include "microedition/DataOutputStream.h"
#include "microedition/JArray.h"
#include "microedition/JString.h"
#include "util/VectorSE.h"

class GameObject;

// One set of models a level map draws with, and the clear colour and turn of its world.
class ModelSet {
public:
    ModelSet();

    // Model id 0 or 1; -1 for another index.
    int getModelId(int i) const;
    // User id 0 is the reflection-map texture under OpenGL ES 2.0 (-1: none); -1 for an index
    // other than 0 or 1.
    int getUserId(int i) const;
    int getBackgroundFillColor() const { return m_backgroundFillColor; }
    float getRotateY() const { return m_rotateY; }
    float getRotateZ() const { return m_rotateZ; }

private:
    friend class LevelData;

    midp::array<int> m_modelIds;
    midp::array<int> m_userIds;
    int m_backgroundFillColor = 0;
    float m_rotateY = 0;
    float m_rotateZ = 0;
};

// One level of the table with its saved progress.
class Level {
public:
    Level();

    midp::String* getUniqueName() const { return m_uniqueName.get(); }
    // 0 and 1 story levels, 2 two-player levels.
    int getType() const { return m_type; }
    int getName() const { return m_name; }
    int getObjective() const { return m_objective; }
    int getDateTime() const { return m_dateTime; }
    // The multiplayer map in the engine's multiplayer modes, else the single-player map.
    int getMapResId() const;
    // The limit for 1, 2 or 3 stars in ms (the 1-star limit is the largest); 0 for another
    // star count.
    int getSpeedRunRequirementMillis(int stars) const;
    int getLoadingScreen() const { return m_loadingScreen; }
    int getStartMusicId() const { return m_startMusic; }
    // In multiplayer modes the entry of that player (0 or 1), otherwise the single-player one.
    int getIntroVessaAnim(int playerIndex) const;
    int getIntroCamAnim(int playerIndex) const;
    int getCompletionBackground() const { return m_completionBackground; }

    bool isLevelComplete() const { return m_complete; }
    // -1 when no speed run has been finished.
    int getBestSpeedRunTimeMillis() const { return m_bestSpeedRunTime; }
    // False for a slot outside the level's bag list.
    bool isBagFound(int i) const;
    int getNumBagsFound() const;
    int getNumTotalBags() const { return m_bagsFound.length; }
    // Stars a time earns: 0 for -1 (no time) or a time over the 1-star limit.
    int getMinStarsWithTime(int timeMillis) const;
    int getNumStarsAchieved() const { return getMinStarsWithTime(m_bestSpeedRunTime); }

    // The saved part of the level: false when the record is short or inconsistent, which
    // leaves the level unchanged.
    bool readRms(midp::DataInputStream& in);
    void writeRms(midp::DataOutputStream* out) const;
    // Forgets bags and best time, and with `clearComplete` the completion too.
    void resetRms(bool clearComplete);

private:
    friend class LevelData;

    midp::ReferenceCountedPointer<midp::String> m_uniqueName;
    int m_type = 0;
    int m_name = 2048;
    int m_objective = 2048;
    int m_dateTime = 2048;
    int m_mapResource = -1;
    int m_multiplayerMapResource = -1;
    int m_speedRunTimes[3] = {0, 0, 0};
    int m_loadingScreen = 0;
    int m_startMusic = 0;
    int m_introProtagonistAnim = 0;
    int m_introCameraAnim = -1;
    int m_multiplayerIntroAnims[2] = {0, 0};
    int m_multiplayerIntroCameraAnims[2] = {-1, -1};
    int m_completionBackground = -1;
    bool m_complete = false;
    int m_bestSpeedRunTime = -1;
    midp::array<bool> m_bagsFound;
};

class LevelData {
public:
    enum GameMode {
        MODE_STORY = 0,
        MODE_SPEED_RUN = 1,
        MODE_CHALLENGE = 2,
        MODE_MULTIPLAYER_RACE = 3,
        MODE_MULTIPLAYER_TIME_LIMIT = 4,
    };

    static constexpr char const* PROGRESS_FILENAME = "LevelProgress";
    static constexpr int PROGRESS_VERSION = 2;

    // Reads the table and then the saved progress; does nothing once the table holds levels.
    // A short or inconsistent table leaves it empty.
    void loadData();
    void loadRmsData();
    // Writes "LevelProgress" whole, unless the engine reports storage full.
    void saveRmsData();
    // No level unlocked, no bags or best times; completion stays.
    void resetRmsData();
    // A new game: no level unlocked or completed, bags forgotten; saved.
    void resetLevelData();

    int getLevelNum() const { return m_levels.length; }
    // Null outside the table.
    Level* getLevel(int i) const;
    ModelSet* getModelSet(int i) const;
    int getModelSetNum() const { return m_modelSets.length; }
    // Null when the current index lies outside the table.
    Level* getCurrentLevelObject() const { return getLevel(m_currentLevel); }
    int getCurrentLevelIndex() const { return m_currentLevel; }
    GameMode getGameMode() const { return m_gameMode; }
    bool isRaceMode() const;
    bool isMultiplayerMode() const;
    int getNumUnlockedLevels() const { return m_unlockedLevels; }

    void setCurrentLevelByIndex(GameMode mode, int index);
    // Sets the mode and makes current the first level of that unique name; with none the
    // index stays.
    void setCurrentLevelByUID(GameMode mode, midp::String const* uid);
    // 15 in mode 3, 16 in mode 4, else the current level's.
    int getCurrentLoadingScreen() const;

    bool isStoryLevelComplete() const;
    // The first story level after i, or -1.
    int getNextStoryLevel(int i) const;
    bool isCurrentLevelLastStory() const { return getNextStoryLevel(m_currentLevel) == -1; }
    void nextStoryLevel();
    // The level "continue" starts, or -1.
    int calcNextContinueLevel() const;
    bool isGameNewlyCompleted() const { return m_gameNewlyCompleted; }
    void setGameNotNewlyCompleted() { m_gameNewlyCompleted = false; }
    int calculateNumCollectedStars() const;

    int getLevelTimeLimitMillis() const { return m_levelTimeLimit; }
    void setLevelTimeLimitMillis(int ms) { m_levelTimeLimit = ms; }
    bool isMultiplayerCombatAllowed() const { return m_multiplayerCombatAllowed; }
    void setMultiplayerCombatAllowed(bool allowed) { m_multiplayerCombatAllowed = allowed; }

    // Records the current level as finished in `timeMillis` with the level's collectables
    // (a bag that was picked up is a null entry) and saves; true when a new best speed-run
    // time was set.
    bool setLevelComplete(int timeMillis, util::VectorSE<GameObject>& bags);
    // The same with the collectables given as picked-up flags, one per bag.
    bool setLevelComplete(int timeMillis, midp::array<bool> const& bagsPicked);

private:
    bool readTable(midp::DataInputStream& in);

    midp::array<ModelSet> m_modelSets;
    midp::array<Level> m_levels;
    int m_unlockedLevels = 0;
    GameMode m_gameMode = MODE_STORY;
    int m_currentLevel = 0;
    int m_lastCompletedStoryLevel = -1;
    bool m_gameNewlyCompleted = false;
    int m_levelTimeLimit = 0;
    bool m_multiplayerCombatAllowed = false;
};
