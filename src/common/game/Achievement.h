// The achievements (badges) of the achievement table, one class per kind of completion rule.
// AchievementData makes them from "achievement_data.bin", counts the game's events and asks
// each rule whether it is met; a rule that is met completes its achievement through the
// engine's AchievementData.
#pragma once

#include "microedition/JArray.h"
#include "microedition/ReferenceCounted.h"

namespace midp {
class StringBuffer;
}

class Achievement : public midp::ReferenceCounted {
public:
    Achievement(int index, int nameId, int descriptionId);
    ~Achievement() override;

    int getIdx() const { return m_index; }
    int getNameId() const { return m_nameId; }
    int getDescriptionId() const { return m_descriptionId; }
    bool isComplete() const { return m_complete; }
    // Marks it complete for good.
    void complete() { m_complete = true; }
    // A fresh buffer of the text manager's ring holding the name or the description; null
    // while no engine exists.
    midp::StringBuffer* getNameStringBuffer() const;
    midp::StringBuffer* getDescriptionStringBuffer() const;

protected:
    // Completes this achievement through the engine's achievement data (reported once).
    void completeThroughEngine();

private:
    int m_index;
    int m_nameId;
    int m_descriptionId;
    bool m_complete = false;
};

// Completed when a counter (bags, stars, kills, a distance ...) reaches the count.
class CountAchievement : public Achievement {
public:
    CountAchievement(int index, int nameId, int descriptionId, int count);
    int getCount() const { return m_count; }

private:
    int m_count;
};

// Completed by finishing one level.
class LevelAchievement : public Achievement {
public:
    LevelAchievement(int index, int nameId, int descriptionId, int level);
    int getLevel() const { return m_level; }

private:
    int m_level;
};

// Completed by finishing the level in a speed run faster than the time.
class TimedLevelAchievement : public LevelAchievement {
public:
    TimedLevelAchievement(int index, int nameId, int descriptionId, int level, int seconds);
    // The limit in ms.
    int getTime() const { return m_time * 1000; }

private:
    int m_time;
};

// Completed by picking up that many bags in one run of the level.
class BagsPerLevelAchievement : public LevelAchievement {
public:
    BagsPerLevelAchievement(int index, int nameId, int descriptionId, int level, int bags);
    int getBags() const { return m_bags; }

private:
    int m_bags;
};

// Completed by keeping something up (a sprint) for the duration, in 1024 ms units.
class TimedAchievement : public Achievement {
public:
    TimedAchievement(int index, int nameId, int descriptionId, int duration);
    // t in 1024 ms units: the first call starts the timer, later ones test the duration.
    void runTimer(int t);
    void endTimer() { m_start = -1.0f; }

private:
    float m_start = -1.0f;
    int m_duration;
};

// Completed by that many events within one phase (an attack, a drop from a zip-line).
class EventsInPhaseAchievement : public Achievement {
public:
    EventsInPhaseAchievement(int index, int nameId, int descriptionId, int eventsNeeded);
    void phaseOn();
    void phaseOff() { m_counter = -1; }
    void eventHappended();

private:
    int m_counter = -1;
    int m_eventsNeeded;
};

// Completed when the last events-needed events fell within the window (1024 ms units).
class TimedEventsAchievement : public Achievement {
public:
    TimedEventsAchievement(int index, int nameId, int descriptionId, int eventsNeeded, int window);
    void levelStarted();
    // t in 1024 ms units.
    void eventHappended(int t);

private:
    int m_window;
    midp::array<int> m_eventTimes;
};
