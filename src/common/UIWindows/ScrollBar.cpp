/*
 * Draws a window's scroll bars and keeps its content gliding after a drag. While a drag lasts, the
 * owner moves the content and update only measures the speed from the offset; afterwards update
 * moves the offset by that speed. Both bars share this logic and differ only in the axis they read
 * and write on the owner.
 */
#include "UIWindows/ScrollBar.h"

#include "UIWindows/Inertia.h"
#include "UIWindows/Toolkit.h"
#include "UIWindows/Window.h"
#include "generic/QuadIds.h"
#include "support/QuadManager.h"

namespace UI {

namespace {
// Friction: the speed falls by this share of itself per second.
constexpr double FRICTION = 4;
constexpr float REST_SPEED = 0.001f;
}  // namespace

void ScrollBar::update(int ms) {
    float const s = static_cast<float>(ms) * 0.001f;
    int const offset = getOffset();
    if (m_scrolling) {
        // A frame of no time measures no speed.
        if (ms > 0)
            m_velocity = static_cast<float>(m_lastOffset - offset) / s;
        m_lastOffset = offset;
    } else {
        // The velocity is the old offset minus the new one, hence the subtraction. The cast drops
        // fractions: 50 pixels per second over 16 ms is 0.8 pixels, which moves nothing.
        setOffset(offset - static_cast<int>(m_velocity * s));
    }
    m_velocity = applyFriction(m_velocity, s, FRICTION, REST_SPEED);
}

void ScrollBar::setScrolling(bool on) {
    m_scrolling = on;
    // Starting from the present offset keeps movement made before the drag out of the first
    // measurement. Switching off leaves the velocity alone, since the glide needs it.
    if (on) {
        m_lastOffset = getOffset();
        m_velocity = 0;
    }
}

void ScrollBar::renderBar(midp::Graphics* g, int x, int y, bool vertical, int visible, int max,
                          int offset) const {
    QuadManager* const quads = m_quadManager;
    if (!quads)
        return;
    float const length = static_cast<float>(vertical ? m_height : m_width);
    float const across = static_cast<float>(vertical ? m_width : m_height);
    int const range = max + visible;
    // Offsets run from 0 down to -max. For a length of 200, 300 visible and a max of 100, the
    // thumb is 150 long, and an offset of -50 puts it at 25. With a max of 0 it fills the track.
    float const thumb = range > 0 ? length * static_cast<float>(visible) / range : length;
    float const at = max > 0 ? static_cast<float>(-offset) / max * (length - thumb) : 0;
    quads->setGroupVisible(quadgroups::SCROLL_BAR, true);
    quads->setGroupPosition(quadgroups::SCROLL_BAR, static_cast<float>(x), static_cast<float>(y));
    quads->setMeshBounds(quadmeshes::SCROLL_TRACK, 0, 0, static_cast<float>(m_width),
                         static_cast<float>(m_height), ANCHOR_LEFT_TOP);
    if (vertical)
        quads->setMeshBounds(quadmeshes::SCROLL_THUMB, 0, at, across, thumb, ANCHOR_LEFT_TOP);
    else
        quads->setMeshBounds(quadmeshes::SCROLL_THUMB, at, 0, thumb, across, ANCHOR_LEFT_TOP);
    quads->render(g, WIDGET_SCOPE);
    // The group is visible only around this draw, so later quad draws do not include the bar.
    quads->setGroupVisible(quadgroups::SCROLL_BAR, false);
}

VerticalScrollBar::VerticalScrollBar(Window* owner) : ScrollBar(owner) {
    m_width = WIDTH;
}

void VerticalScrollBar::render(midp::Graphics* g, int top, int left) {
    renderBar(g, left + m_x, top + m_y, true, m_owner->getClientHeight(), m_owner->getClientMaxY(),
              m_owner->getClientOffsetY());
}

int VerticalScrollBar::getOffset() const {
    return m_owner->getClientOffsetY();
}

void VerticalScrollBar::setOffset(int offset) {
    m_owner->setClientOffsetY(offset);
}

HorizontalScrollBar::HorizontalScrollBar(Window* owner) : ScrollBar(owner) {
    m_height = HEIGHT;
}

void HorizontalScrollBar::render(midp::Graphics* g, int top, int left) {
    renderBar(g, left + m_x, top + m_y, false, m_owner->getClientWidth(), m_owner->getClientMaxX(),
              m_owner->getClientOffsetX());
}

int HorizontalScrollBar::getOffset() const {
    return m_owner->getClientOffsetX();
}

void HorizontalScrollBar::setOffset(int offset) {
    m_owner->setClientOffsetX(offset);
}

}  // namespace UI
