// The toast that slides up in the lower right corner for each completed achievement: its name
// and description on a bordered plate with the badge, one second in, two held while the badge
// glows, one out, at least half a second between two. The application engine owns one,
// updates it before the window store each frame and draws it last, over everything.
// Achievements may be queued from any thread; update and render run on the frame thread.
#pragma once

#include "UIWindows/BorderedElement.h"
#include "microedition/JString.h"
#include "microedition/ReferenceCounted.h"

#include <deque>
#include <mutex>

class Achievement;

namespace UI {

class AchievementNotification : public BorderedElement {
public:
    enum State { SHOW_NEXT = 0, SLIDE_IN = 1, HOLD = 2, SLIDE_OUT = 3, IDLE = 4 };
    static constexpr int WIDTH = 200;
    static constexpr int HEIGHT = 40;

    AchievementNotification();

    // Queues the achievement (not owned: achievements live as long as the engine).
    void addAchievement(Achievement* achievement);

    void update(int ms) override;
    void render(midp::Graphics* g, int top, int left) override;

    int getState() const { return m_state; }
    int getTimer() const { return m_timer; }
    float getSlide() const { return m_slide; }
    float getGlowAlpha() const { return m_glowAlpha; }
    int getQueuedCount() const;
    midp::String* getName() const { return m_name.get(); }
    midp::String* getDescription() const { return m_description.get(); }

private:
    int m_state = IDLE;
    int m_timer = 0;
    float m_slide = 0;  // pixels shown above the bottom edge
    float m_glowAlpha = 0;
    mutable std::mutex m_queueLock;
    std::deque<Achievement*> m_queue;
    midp::ReferenceCountedPointer<midp::String> m_name;
    midp::ReferenceCountedPointer<midp::String> m_description;
};

}  // namespace UI
