/*
 * Animates a strip position in pixels and derives the selected notch from it. Each update is
 * driven by one source: the finger during a drag, else a glide to the target notch, else a spring
 * toward the notch centre; it then moves the strip, applies friction and wraps or clamps the
 * position. prev and next only set the target for it, while a drag shifts the position at once and
 * collects the distance from which update makes the speed that carries on after release. Rendering
 * reads the position and does not change it.
 */
#include "UIWindows/NotchedSlider.h"

#include "UIWindows/Inertia.h"
#include "UIWindows/Toolkit.h"
#include "generic/FontIds.h"
#include "microedition/Graphics.h"
#include "text/TextManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace UI {

namespace {

// Within this many pixels of its target the slider stops gliding and lets the spring take it.
constexpr int GLIDE_END = 51;
// Gliding speed per pixel still to go.
constexpr float GLIDE_SPEED = 5;
// The spring's pull at a notch edge, falling to 0 at the centre, in pixels per second squared.
constexpr float SPRING = 2000;
// Slower than this and this close to a centre, the slider snaps onto it.
constexpr float SNAP_SPEED = 500.5f;
constexpr int SNAP_DISTANCE = 4;
constexpr double FRICTION = 4;
constexpr float REST_SPEED = 0.001f;

constexpr int ITEM_WIDTH = 250;
constexpr int ITEM_HEIGHT = 40;

}  // namespace

NotchedSlider::NotchedSlider() = default;

NotchedSlider::~NotchedSlider() {
    for (WindowElement* item : m_items)
        delete item;
}

void NotchedSlider::addItem(WindowElement* item) {
    if (!item)
        return;
    item->setPosition(0, (m_height - item->getHeight()) / 2);
    m_items.push_back(item);
}

WindowElement* NotchedSlider::getItem(int index) const {
    if (index < 0 || index >= getItemCount())
        return nullptr;
    return m_items[static_cast<size_t>(index)];
}

void NotchedSlider::setNotchWidth(int width) {
    m_notchWidth = width;
    m_position = static_cast<float>(width / 2);
}

// Stepping from a pending target lets quick taps add up: with target 3 still ahead, next aims at
// 4.
int NotchedSlider::currentNotch() const {
    return m_targetNotch != -1 ? m_targetNotch : m_selectedNotch;
}

bool NotchedSlider::canPrev() const {
    if (m_items.empty())
        return false;
    return m_looped || currentNotch() > 0;
}

bool NotchedSlider::canNext() const {
    if (m_items.empty())
        return false;
    return m_looped || currentNotch() < getItemCount() - 1;
}

void NotchedSlider::prev() {
    if (m_items.empty())
        return;
    int const count = getItemCount();
    m_targetNotch = currentNotch() - 1;
    if (m_targetNotch < 0)
        m_targetNotch = m_looped ? count - 1 : 0;
}

void NotchedSlider::next() {
    if (m_items.empty())
        return;
    int const count = getItemCount();
    int const current = currentNotch();
    m_targetNotch = m_looped ? (current + 1) % count : std::min(current + 1, count - 1);
}

// Needs at least one item and a positive notch width, which update checks first. At width 250 a
// position of 620 gives notch 2; the clamp covers a position that has run past the strip before
// update wraps it.
void NotchedSlider::selectAtPosition() {
    int const count = getItemCount();
    m_selectedNotch =
        std::clamp(static_cast<int>(m_position / static_cast<float>(m_notchWidth)), 0, count - 1);
    m_selectedItem = m_items[static_cast<size_t>(m_selectedNotch)];
}

void NotchedSlider::update(int ms) {
    // Nothing to spin between: no speed, no selection, and no loop round an empty strip.
    if (!hasNotches()) {
        m_velocity = 0;
        m_dragDistance = 0;
        m_selectedItem = nullptr;
        return;
    }
    float const s = static_cast<float>(ms) * 0.001f;
    int const count = getItemCount();
    int const width = m_notchWidth;
    int const half = width / 2;
    int const total = count * width;
    bool move = true;
    bool spring = true;

    // The position is not moved here because pointerDragged already did it. A finger moving 20
    // pixels left in 16 ms gives a speed of +1250; with ms 0 the old speed stays, avoiding a
    // division by zero.
    if (m_dragging) {
        // While the finger is down the selection stays; the speed is the finger's.
        if (ms > 0)
            m_velocity = -(static_cast<float>(m_dragDistance) / s);
        m_dragDistance = 0;
        move = false;
        spring = false;
    } else if (m_targetNotch != -1) {
        m_targetNotch = std::clamp(m_targetNotch, 0, count - 1);
        float const target = static_cast<float>(m_targetNotch * width + half);
        if (m_looped) {
            int const d = static_cast<int>(target - m_position);
            // r is the forward distance round the loop. With five notches of 250, going from 125
            // to notch 4 at 1125 gives r 1000, more than 625, so the distance is 250 backwards and
            // the speed -1250.
            int const r = d >= 0 ? d : d + total;
            int const distance = r > total / 2 ? total - r : r;
            if (distance < GLIDE_END) {
                // Dropping the target leaves spring set, so the pull takes over in this same
                // update.
                m_targetNotch = -1;
            } else {
                // The shorter way round the loop.
                m_velocity = total / 2 > r ? GLIDE_SPEED * distance : -GLIDE_SPEED * distance;
                spring = false;
            }
        } else {
            int const distance = std::abs(static_cast<int>(m_position - target));
            if (distance < GLIDE_END) {
                m_targetNotch = -1;
            } else {
                if (target > m_position)
                    m_velocity = GLIDE_SPEED * distance;
                else if (target < m_position)
                    m_velocity = -GLIDE_SPEED * distance;
                spring = false;
            }
        }
    }

    if (spring) {
        // m is the offset inside the notch. At width 250 and m 25 the pull is 2000 x (1 - 25 /
        // 125) = 1600, and at m 225 it is -1600, both toward 125.
        int const m = static_cast<int>(m_position) % width;
        if (std::fabs(m_velocity) >= SNAP_SPEED || m - half < -SNAP_DISTANCE ||
            m - half > SNAP_DISTANCE) {
            if (half > 0 && m < half)
                m_velocity += s * SPRING * (1 - static_cast<float>(m) / half);
            else if (half > 0 && m > half)
                m_velocity += s * SPRING * static_cast<float>(half - m) / half;
        } else {
            m_velocity = 0;
            // Selecting comes first, as the snapped position is worked out from the selected
            // notch.
            selectAtPosition();
            m_position = static_cast<float>(half + m_selectedNotch * width);
        }
    }

    if (move) {
        m_position += m_velocity * s;
        if (std::isfinite(m_position))
            selectAtPosition();
    }

    m_velocity = applyFriction(m_velocity, s, FRICTION, REST_SPEED);

    if (!std::isfinite(m_position) || !std::isfinite(m_velocity)) {
        // A speed beyond the float range: settle on the selected notch.
        m_velocity = 0;
        m_position = static_cast<float>(half + m_selectedNotch * width);
    }
    float const length = static_cast<float>(total);
    if (m_looped) {
        // Wraps in one step however far a flick carried the strip.
        m_position = std::fmod(m_position, length);
        // fmod keeps the sign, so -100 on a strip of 1250 becomes 1150. Adding the length to a
        // tiny negative value can round to the full length, which the next test turns into 0.
        if (m_position < 0)
            m_position += length;
        if (m_position >= length)
            m_position = 0;
    } else if (m_position < static_cast<float>(half)) {
        m_position = static_cast<float>(half);
    } else if (m_position > static_cast<float>(static_cast<int>(length - half))) {
        m_position = static_cast<float>(static_cast<int>(length - half));
    }
}

void NotchedSlider::render(midp::Graphics* g, int top, int left) {
    if (!hasNotches())
        return;
    int const count = getItemCount();
    int const width = m_notchWidth;
    int const clipX = g->getClipX();
    int const clipY = g->getClipY();
    int const clipWidth = g->getClipWidth();
    int const clipHeight = g->getClipHeight();
    g->setClip(left + m_x, top + m_y, m_width, m_height);
    int index = static_cast<int>(m_position / static_cast<float>(width)) - m_renderExtra;
    if (m_looped && index < 0)
        index += count;
    // Left edge of the leftmost slot. For a slider 300 wide at 0, notches of 250, one extra and
    // position 125 it is 150 - 125 - 250 = -225, which puts notch 0 at 25 to 275, centred.
    int drawX =
        left + m_x + m_width / 2 - static_cast<int>(m_position) % width - m_renderExtra * width;
    for (int i = 0; i < 2 * m_renderExtra + 1; ++i) {
        if (index >= 0 && index < count) {
            m_items[static_cast<size_t>(index)]->render(g, top + m_y, drawX);
            ++index;
            // A short loop therefore repeats its items: two items with one extra draw as 1, 0, 1
            // around notch 0.
            if (m_looped && index == count)
                index = 0;
        } else {
            ++index;
        }
        drawX += width;
    }
    g->setClip(clipX, clipY, clipWidth, clipHeight);
}

bool NotchedSlider::pointerPressed(int x, int, int) {
    // The first drag measures from here; otherwise it would jump by the gap from the previous
    // touch.
    m_lastPointerX = x;
    return false;
}

bool NotchedSlider::pointerDragged(int x, int, int) {
    m_targetNotch = -1;
    m_dragging = true;
    int const moved = x - m_lastPointerX;
    m_position -= static_cast<float>(moved);
    if (!m_looped && hasNotches()) {
        int const half = m_notchWidth / 2;
        m_position = static_cast<float>(
            std::clamp(static_cast<int>(m_position), half, getItemCount() * m_notchWidth - half));
    }
    // Summed because several drags may arrive between two updates.
    m_dragDistance += moved;
    m_lastPointerX = x;
    return true;
}

bool NotchedSlider::dragWithin(int x, int y, int pointerId) {
    if (contains(x, y))
        return pointerDragged(toRelativeX(x), toRelativeY(y), pointerId);
    if (m_dragging)
        pointerReleased(toRelativeX(x), toRelativeY(y), pointerId);
    return false;
}

bool NotchedSlider::pointerReleased(int, int, int) {
    // The speed set by the last update is left alone, so the strip coasts on from it.
    m_dragging = false;
    return true;
}

NotchedItemStringId::NotchedItemStringId(int stringId)
    : WindowElement(0, 0, ITEM_WIDTH, ITEM_HEIGHT), m_stringId(stringId) {}

void NotchedItemStringId::render(midp::Graphics* g, int top, int left) {
    if (TextManager* text = textManager())
        text->drawString(g, m_stringId, fonts::HEADING, left + m_x + 4, top + m_y + 5,
                         ANCHOR_LEFT_TOP);
}

}  // namespace UI
