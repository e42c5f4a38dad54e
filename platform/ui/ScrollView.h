// Stands in for the device's scroll view: content larger than the view, moved by dragging a
// finger or by setting the content offset (the bounds origin its subviews are drawn from).
// Limits: no deceleration, bouncing, zoom or paging; the offset stays inside the content.
#pragma once

#include "platform/ui/View.h"

namespace platform::ui {

class ScrollView : public View {
public:
    explicit ScrollView(Rect frame = {});

    char const* kind() const override { return "ScrollView"; }
    std::string describe() const override;
    ScrollView* asScrollView() override { return this; }

    Size contentSize() const { return m_contentSize; }
    void setContentSize(Size size);
    Point contentOffset() const { return boundsOrigin(); }
    // Clamped to the content: from (0, 0) to the content size less the view's size.
    void setContentOffset(Point offset);
    Point maxContentOffset() const;
    // Scrolls the least that shows the rectangle (in content coordinates).
    void scrollRectToVisible(Rect rect);
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }

    void touchesBegan(Touch const& touch) override;
    void touchesMoved(Touch const& touch) override;
    void touchesEnded(Touch const& touch) override;
    void touchesCancelled(Touch const& touch) override;

protected:
    // After the offset changed.
    virtual void didScroll() {}

private:
    Size m_contentSize;
    bool m_scrollEnabled = true;
};

}  // namespace platform::ui
