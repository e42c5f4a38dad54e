// The toast the application engine shows for each completed achievement, updated before the
// window store each frame and drawn last, over everything.
// Stand-in until the widget toolkit lands: it queues the achievements it is given and shows
// nothing; tests read the queue and the last frame time it was updated with.
#pragma once

#include <mutex>
#include <vector>

class Achievement;

namespace midp {
class Graphics;
}

namespace UI {

class AchievementNotification {
public:
    AchievementNotification() = default;
    ~AchievementNotification() = default;
    AchievementNotification(AchievementNotification const&) = delete;
    AchievementNotification& operator=(AchievementNotification const&) = delete;

    // Any thread: achievements complete on the frame thread and on loading threads.
    void addAchievement(Achievement* achievement) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_queue.push_back(achievement);
    }
    void update(int dt) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_lastUpdate = dt;
    }
    void render(midp::Graphics* /*g*/, int /*top*/, int /*left*/) {}

    // The achievements queued so far, in order (not owned).
    std::vector<Achievement*> getQueued() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_queue;
    }
    // The frame time of the last update; -1 before the first.
    int getLastUpdateTime() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_lastUpdate;
    }

private:
    mutable std::mutex m_lock;
    std::vector<Achievement*> m_queue;
    int m_lastUpdate = -1;
};

}  // namespace UI
