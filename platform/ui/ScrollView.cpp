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
    setContentOffset(contentOffset());
}

Point ScrollView::maxContentOffset() const {
    return {std::max(0.0f, m_contentSize.width - frame().width),
            std::max(0.0f, m_contentSize.height - frame().height)};
}

void ScrollView::setContentOffset(Point offset) {
    Point const most = maxContentOffset();
    Point const clamped{std::clamp(offset.x, 0.0f, most.x), std::clamp(offset.y, 0.0f, most.y)};
    if (clamped == boundsOrigin())
        return;
    setBoundsOrigin(clamped);
    didScroll();
}

void ScrollView::scrollRectToVisible(Rect rect) {
    Point offset = contentOffset();
    Size const size{frame().width, frame().height};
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
    setContentOffset(offset);
}

void ScrollView::touchesBegan(Touch const& /*touch*/) {}

void ScrollView::touchesMoved(Touch const& touch) {
    if (!m_scrollEnabled)
        return;
    Point const offset = contentOffset();
    setContentOffset({offset.x - (touch.location.x - touch.previous.x),
                      offset.y - (touch.location.y - touch.previous.y)});
}

void ScrollView::touchesEnded(Touch const& /*touch*/) {}

void ScrollView::touchesCancelled(Touch const& /*touch*/) {}

}  // namespace platform::ui
