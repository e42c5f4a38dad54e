/*
 * Keeps the content offset as the view's bounds origin and holds it between a least and a greatest
 * offset worked out from the content size, the view's size and the inset. Programmatic moves go
 * through clamped() and then either jump or animate, while a bouncing drag writes the bounds
 * origin directly so that it can pass an edge. Jumps, drags and animation reports end in
 * scrolled(), which runs the subclass hook before the delegate.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cstdio>

namespace platform::ui {

ScrollView::ScrollView(Rect frame) : View(frame) {}

std::string ScrollView::describe() const {
    char text[96];
    std::snprintf(text, sizeof text, "offset %g,%g content %gx%g", contentOffset().x,
                  contentOffset().y, m_contentSize.width, m_contentSize.height);
    std::string const label = View::describe();
    return label.empty() ? text : label + " " + text;
}

void ScrollView::setContentSize(Size size) {
    m_contentSize = size;
    // Setting the current offset again pulls it into the new range: in a view 400 high at offset
    // 500, shrinking the content from 1000 to 600 moves it to 200.
    setContentOffset(contentOffset());
}

void ScrollView::setContentInset(EdgeInsets inset, bool animated) {
    setContentInset(inset, animated ? SCROLL_SECONDS : 0.0);
}

void ScrollView::setContentInset(EdgeInsets inset, double seconds) {
    m_inset = inset;
    scrollTo(contentOffset(), seconds);
}

Point ScrollView::minContentOffset() const {
    return {-m_inset.left, -m_inset.top};
}

Point ScrollView::maxContentOffset() const {
    Point const least = minContentOffset();
    // The greatest offset is not let below the least, as std::clamp requires. Content 100 high in
    // a view 400 high gives -300, raised to 0 without insets, so short content rests at the top.
    return {std::max(least.x, m_contentSize.width - bounds().width + m_inset.right),
            std::max(least.y, m_contentSize.height - bounds().height + m_inset.bottom)};
}

Point ScrollView::clamped(Point offset) const {
    Point const least = minContentOffset();
    Point const most = maxContentOffset();
    return {std::clamp(offset.x, least.x, most.x), std::clamp(offset.y, least.y, most.y)};
}

void ScrollView::scrolled() {
    didScroll();
    if (m_scrollDelegate)
        m_scrollDelegate->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffset(Point offset) {
    Point const target = clamped(offset);
    // An unchanged offset is not reported, so a listener that sets the same offset again from its
    // callback does not loop.
    if (target == boundsOrigin())
        return;
    setBoundsOrigin(target);
    scrolled();
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    scrollTo(offset, animated ? SCROLL_SECONDS : 0.0);
}

void ScrollView::scrollTo(Point offset, double seconds) {
    // Written as a negation so that a NaN duration also jumps at once, as does a view without a
    // window.
    if (!(seconds > 0) || !window()) {
        setContentOffset(offset);
        return;
    }
    Point const target = clamped(offset);
    if (target != boundsOrigin()) {
        AnimationTarget scroll;
        scroll.boundsOrigin = target;
        animate(scroll, seconds);
    }
}

void ScrollView::boundsOriginAnimated() {
    scrolled();
}

void ScrollView::scrollRectToVisible(Rect rect, bool animated) {
    Point offset = contentOffset();
    Size const size{bounds().width, bounds().height};
    if (rect.y < offset.y) {
        offset.y = rect.y;
    } else if (rect.bottom() > offset.y + size.height) {
        offset.y = rect.bottom() - size.height;
    }
    if (rect.x < offset.x) {
        offset.x = rect.x;
    } else if (rect.right() > offset.x + size.width) {
        offset.x = rect.right() - size.width;
    }
    setContentOffset(offset, animated);
}

void ScrollView::touchesBegan(Touch const& /*touch*/) {}

void ScrollView::touchesMoved(Touch const& touch) {
    if (!m_scrollEnabled)
        return;
    if (!m_dragging) {
        m_dragging = true;
        if (m_scrollDelegate)
            m_scrollDelegate->scrollViewWillBeginDragging(*this);
    }
    // The finger's travel in the view's own coordinates: a turned list scrolls along its rows.
    Point const now = convertFromWindow(touch.location);
    Point const before = convertFromWindow(touch.previous);
    Point const offset = contentOffset();
    Point wanted{offset.x - (now.x - before.x), offset.y - (now.y - before.y)};
    if (m_bounces) {
        // Past an edge the content follows half the finger's travel.
        Point const inside = clamped(wanted);
        // Each axis is halved on its own, both when the move would leave the range and when the
        // offset is already outside. From offset 0, a finger going down 20 wants -20 and gets -10.
        if (inside.x != wanted.x || offset.x != clamped(offset).x)
            wanted.x = offset.x - (now.x - before.x) / 2;
        if (inside.y != wanted.y || offset.y != clamped(offset).y)
            wanted.y = offset.y - (now.y - before.y) / 2;
        if (wanted != offset) {
            setBoundsOrigin(wanted);
            scrolled();
        }
        return;
    }
    setContentOffset(wanted);
}

void ScrollView::endDrag() {
    if (!m_dragging)
        return;
    // Cleared before the delegate is told, so isDragging() is already false in its callback.
    m_dragging = false;
    if (m_scrollDelegate)
        m_scrollDelegate->scrollViewDidEndDragging(*this, false);
    // Back inside from past an edge.
    setContentOffset(contentOffset(), true);
}

void ScrollView::touchesEnded(Touch const& /*touch*/) {
    endDrag();
}

void ScrollView::touchesCancelled(Touch const& /*touch*/) {
    endDrag();
}

}  // namespace platform::ui
