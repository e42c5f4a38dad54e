/*
 * Runs the achievement toast as a state machine: update() takes the front of the queue, sizes the
 * plate to its texts, slides it up, holds it, slides it down and waits out a gap before the next.
 * The shown achievement stays at the front of the queue until it has slid out. The mutex guards
 * just the queue; the state, timer and texts are used without it and so belong to the thread that
 * updates and draws.
 */
#include "UIWindows/AchievementNotification.h"

#include "UIWindows/Toolkit.h"
#include "game/Achievement.h"
#include "generic/FontIds.h"
#include "generic/QuadIds.h"
#include "support/QuadManager.h"
#include "text/TextManager.h"

#include <algorithm>

namespace UI {

namespace {
// Room for the badge and the plate's edges beside the texts.
constexpr int TEXT_PADDING = 85;
// The badge column: the texts centre in what is right of it.
constexpr int BADGE_COLUMN = 55;
constexpr int BADGE_X = 15;
constexpr int EDGE_RIGHT = 20;
// With a plate 40 pixels high, a slide takes one second.
constexpr float SLIDE_SPEED = 40;  // pixels per second
constexpr int HOLD_TIME = 2000;
constexpr int GAP_TIME = 500;

// Gives an empty string for a missing buffer, so that measuring and drawing still have a string
// object.
midp::String* bufferText(midp::StringBuffer* buffer) {
    return buffer ? buffer->toString() : new midp::String();
}
}  // namespace

AchievementNotification::AchievementNotification() : BorderedElement(0, 0, WIDTH, HEIGHT) {}

// Null is dropped here, which lets update() read a null pointer as an empty queue. The same
// achievement added twice is shown twice.
void AchievementNotification::addAchievement(Achievement* achievement) {
    if (!achievement)
        return;
    std::lock_guard<std::mutex> lock(m_queueLock);
    m_queue.push_back(achievement);
}

// Takes the queue lock itself, so it must not be called with the lock held: std::mutex is not
// recursive. The count includes the achievement being shown.
int AchievementNotification::getQueuedCount() const {
    std::lock_guard<std::mutex> lock(m_queueLock);
    return static_cast<int>(m_queue.size());
}

void AchievementNotification::update(int ms) {
    // A step of 25 ms moves the plate by one pixel.
    float const moved = static_cast<float>(ms) * 0.001f * SLIDE_SPEED;
    switch (m_state) {
        case SHOW_NEXT: {
            Achievement* achievement = nullptr;
            {
                // The lock covers only the copy of the pointer, so a thread adding achievements
                // does not wait for the text measuring below.
                std::lock_guard<std::mutex> lock(m_queueLock);
                if (!m_queue.empty())
                    achievement = m_queue.front();
            }
            if (!achievement) {
                m_state = IDLE;
                break;
            }
            m_name = bufferText(achievement->getNameStringBuffer());
            m_description = bufferText(achievement->getDescriptionStringBuffer());
            TextManager* text = textManager();
            int const nameWidth =
                text ? text->getStringWidth(m_name.get(), fonts::ACHIEVEMENT_NAME) : 0;
            int const descriptionWidth =
                text ? text->getStringWidth(m_description.get(), fonts::ACHIEVEMENT_DESCRIPTION)
                     : 0;
            // Texts 150 and 120 wide give a plate 235 wide.
            m_width = std::max(nameWidth, descriptionWidth) + TEXT_PADDING;
            m_glowAlpha = 0;
            m_timer = 0;
            m_state = SLIDE_IN;
            break;
        }
        case SLIDE_IN:
            m_slide += moved;
            // Cutting the slide to the plate's height keeps a long frame from lifting it off the
            // bottom edge.
            if (m_slide >= static_cast<float>(m_height)) {
                m_slide = static_cast<float>(m_height);
                m_timer = HOLD_TIME;
                m_state = HOLD;
            }
            break;
        case HOLD:
            m_timer -= ms;
            // Rises from 0 to 1 during the first second and stays 1.
            m_glowAlpha = std::min(1.0f, 1.0f - static_cast<float>(m_timer - 1000) * 0.001f);
            if (m_timer < 1)
                m_state = SLIDE_OUT;
            break;
        case SLIDE_OUT:
            m_slide -= moved;
            if (m_slide <= 0) {
                std::lock_guard<std::mutex> lock(m_queueLock);
                // The entry leaves the queue only now; left in place, it would be shown again
                // after the gap.
                if (!m_queue.empty())
                    m_queue.pop_front();
                m_timer = GAP_TIME;
                m_slide = 0;
                m_state = IDLE;
            }
            break;
        case IDLE:
        default:
            if (m_timer >= 1)
                m_timer -= ms;
            // The timer starts at 0, so a first achievement does not wait for a gap; later ones
            // wait out GAP_TIME.
            if (m_timer < 1 && getQueuedCount() > 0) {
                m_state = SHOW_NEXT;
                m_timer = 0;
            }
            break;
    }
    // Set on every update because both the width and the slide change. The right edge stays 20
    // pixels from the screen's edge however wide the plate is.
    setPosition(SCREEN_WIDTH - m_width - EDGE_RIGHT, SCREEN_HEIGHT - static_cast<int>(m_slide));
}

void AchievementNotification::render(midp::Graphics* g, int top, int left) {
    if (m_state == SHOW_NEXT || m_state == IDLE)
        return;
    if (QuadManager* quads = m_quadManager) {
        // The achievement list uses this same badge group, so it is shown just for this pass and
        // hidden again after it.
        quads->setGroupVisible(quadgroups::ACHIEVEMENT_BADGE, true);
        quads->setGroupPosition(quadgroups::ACHIEVEMENT_BADGE,
                                static_cast<float>(left + m_x + BADGE_X),
                                static_cast<float>(top + m_y + m_height / 2));
        quads->setMeshVisible(quadmeshes::ACHIEVEMENT_ICON, true);
        quads->setMeshVisible(quadmeshes::ACHIEVEMENT_GLOW, true);
        quads->setMeshAlpha(quadmeshes::ACHIEVEMENT_GLOW, m_glowAlpha);
    }
    // The frame's pass draws the badge with it.
    BorderedElement::render(g, top, left);
    if (m_quadManager)
        m_quadManager->setGroupVisible(quadgroups::ACHIEVEMENT_BADGE, false);
    TextManager* text = textManager();
    if (!text)
        return;
    // A plate 235 wide centres its texts at 180 / 2 + 55 = 145.
    int const centre = (m_width - BADGE_COLUMN) / 2 + BADGE_COLUMN;
    text->drawString(g, m_name.get(), fonts::ACHIEVEMENT_NAME, left + m_x + centre, top + m_y + 2,
                     ANCHOR_HCENTER | ANCHOR_TOP);
    text->drawString(g, m_description.get(), fonts::ACHIEVEMENT_DESCRIPTION, left + m_x + centre,
                     top + m_y + m_height - 4, ANCHOR_HCENTER | ANCHOR_BOTTOM);
}

}  // namespace UI
