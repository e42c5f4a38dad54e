/*
 * Implements the completion rules that keep state of their own (a start time, a counter, a list of
 * event times) beside plain records that just carry their limits. A rule that is met does not set
 * its own flag: it passes its index to the engine's achievement data, and once the flag is set
 * there, isComplete turns later calls away.
 */
#include "game/Achievement.h"

#include "game/AchievementData.h"
#include "game/AppEngine.h"

Achievement::Achievement(int index, int nameId, int descriptionId)
    : m_index(index), m_nameId(nameId), m_descriptionId(descriptionId) {}

Achievement::~Achievement() = default;

namespace {
midp::StringBuffer* textBuffer(int id) {
    AppEngine* engine = AppEngine::getCanvas();
    if (!engine)
        return nullptr;
    TextManager* text = engine->getTextManager();
    midp::StringBuffer* buffer = text->clearStringBuffer();
    text->appendStringIdToBuffer(buffer, id);
    return buffer;
}
}  // namespace

midp::StringBuffer* Achievement::getNameStringBuffer() const {
    return textBuffer(m_nameId);
}

midp::StringBuffer* Achievement::getDescriptionStringBuffer() const {
    return textBuffer(m_descriptionId);
}

void Achievement::completeThroughEngine() {
    // Without achievement data this does nothing and the achievement stays incomplete.
    if (AchievementData* achievements = AppEngine::getAchievementData())
        achievements->registerAchievementComplete(m_index);
}

CountAchievement::CountAchievement(int index, int nameId, int descriptionId, int count)
    : Achievement(index, nameId, descriptionId), m_count(count) {}

LevelAchievement::LevelAchievement(int index, int nameId, int descriptionId, int level)
    : Achievement(index, nameId, descriptionId), m_level(level) {}

TimedLevelAchievement::TimedLevelAchievement(int index, int nameId, int descriptionId, int level,
                                             int seconds)
    : LevelAchievement(index, nameId, descriptionId, level), m_time(seconds) {}

BagsPerLevelAchievement::BagsPerLevelAchievement(int index, int nameId, int descriptionId,
                                                 int level, int bags)
    : LevelAchievement(index, nameId, descriptionId, level), m_bags(bags) {}

TimedAchievement::TimedAchievement(int index, int nameId, int descriptionId, int duration)
    : Achievement(index, nameId, descriptionId), m_duration(duration) {}

void TimedAchievement::runTimer(int t) {
    // -1 marks a stopped timer; the exact float comparison works because the marker is assigned,
    // not computed. With a duration of 5 and a first call at t = 100, a call at 105 completes it.
    if (m_start == -1.0f) {
        m_start = static_cast<float>(t);
        return;
    }
    if (!isComplete() && static_cast<float>(m_duration) <= static_cast<float>(t) - m_start)
        completeThroughEngine();
}

EventsInPhaseAchievement::EventsInPhaseAchievement(int index, int nameId, int descriptionId,
                                                   int eventsNeeded)
    : Achievement(index, nameId, descriptionId), m_eventsNeeded(eventsNeeded) {}

void EventsInPhaseAchievement::phaseOn() {
    // A phase that is already on keeps its count.
    if (m_counter == -1)
        m_counter = 0;
}

void EventsInPhaseAchievement::eventHappended() {
    if (isComplete() || m_counter == -1)
        return;
    ++m_counter;
    // The count is raised before the test, so with 3 needed the third event completes it, and a
    // need of 0 is not met.
    if (m_counter == m_eventsNeeded)
        completeThroughEngine();
}

TimedEventsAchievement::TimedEventsAchievement(int index, int nameId, int descriptionId,
                                               int eventsNeeded, int window)
    : Achievement(index, nameId, descriptionId), m_window(window), m_eventTimes(eventsNeeded) {
    levelStarted();
}

void TimedEventsAchievement::levelStarted() {
    for (int& time : m_eventTimes)
        time = -1;
}

void TimedEventsAchievement::eventHappended(int t) {
    // A table entry that needs no events has no times to keep and never completes.
    if (isComplete() || m_eventTimes.length == 0)
        return;
    // Times shift down one slot, oldest first. With 3 needed and a window of 10, events at 5, 9
    // and 14 span 9 and complete it; 5, 9 and 16 span 11 and do not.
    int const last = m_eventTimes.length - 1;
    for (int i = 0; i < last; ++i)
        m_eventTimes[i] = m_eventTimes[i + 1];
    m_eventTimes[last] = t;
    // -1 in the first slot means too few events since the level started.
    if (m_eventTimes[0] != -1 && t - m_eventTimes[0] <= m_window)
        completeThroughEngine();
}
