/*
 * Lays a notched strip out between two arrow buttons and shares touches out among the three. The
 * layout call places all parts; after that each update advances the strip and then enables or
 * disables the arrows to match it. Touches come in the same coordinates as the layout: the strip
 * gets them made relative to itself, the arrows get them unchanged. The strip steps when a finger
 * lifts over an arrow, not when it lands there.
 */
#include "UIWindows/ChapterArrowedScroller.h"

namespace UI {

void ChapterArrowedScroller::set(bool looped, int x, int y, int width) {
    m_slider.setLooped(looped);
    m_slider.setNotchWidth(width);
    m_slider.setRenderExtra(1);
    m_slider.setPosition(x, y);
    m_slider.setDimensions(width, HEIGHT);
    // Centres the arrows on the strip: with arrows 40 high and y 100, the row is 100 + (60 - 40) /
    // 2 = 110.
    int const rowY = y + (HEIGHT - m_left.getHeight()) / 2;
    m_left.setPosition(x - m_left.getWidth() - ARROW_GAP, rowY);
    m_right.setPosition(x + width + ARROW_GAP, rowY);
    updateArrows();
}

void ChapterArrowedScroller::updateArrows() {
    m_left.setEnabled(m_slider.canPrev());
    m_right.setEnabled(m_slider.canNext());
}

void ChapterArrowedScroller::update(int ms) {
    m_slider.update(ms);
    // Must follow the strip's own update, or the arrows would show the previous frame's state.
    updateArrows();
}

void ChapterArrowedScroller::render(midp::Graphics* g, int top, int left) {
    m_slider.render(g, top, left);
    m_left.render(g, top, left);
    m_right.render(g, top, left);
}

void ChapterArrowedScroller::pointerPressed(int x, int y, int pointerId) {
    if (m_slider.contains(x, y)) {
        m_slider.pointerPressed(m_slider.toRelativeX(x), m_slider.toRelativeY(y), pointerId);
        return;
    }
    if (m_left.contains(x, y))
        m_left.pointerPressed(x, y, pointerId);
    else if (m_right.contains(x, y))
        m_right.pointerPressed(x, y, pointerId);
}

void ChapterArrowedScroller::pointerDragged(int x, int y, int pointerId) {
    if (m_slider.contains(x, y)) {
        m_slider.pointerDragged(m_slider.toRelativeX(x), m_slider.toRelativeY(y), pointerId);
    } else if (m_slider.isDragging()) {
        // The drag ends when the finger leaves the strip.
        m_slider.pointerReleased(m_slider.toRelativeX(x), m_slider.toRelativeY(y), pointerId);
    }
    // A finger sliding onto an arrow presses it just as a new touch would.
    if (m_left.contains(x, y))
        m_left.pointerPressed(x, y, pointerId);
    else if (m_right.contains(x, y))
        m_right.pointerPressed(x, y, pointerId);
}

void ChapterArrowedScroller::pointerReleased(int x, int y, int pointerId) {
    if (m_slider.contains(x, y)) {
        m_slider.pointerReleased(m_slider.toRelativeX(x), m_slider.toRelativeY(y), pointerId);
        return;
    }
    // The slider moves even when the arrow is disabled; the arrow's release then does nothing.
    if (m_left.contains(x, y)) {
        m_slider.prev();
        m_left.pointerReleased(x, y, pointerId);
    } else if (m_right.contains(x, y)) {
        m_slider.next();
        m_right.pointerReleased(x, y, pointerId);
    }
}

}  // namespace UI
