// Stands in for the device's scroll view: content larger than the view, moved by dragging a
// finger or by setting the content offset (the bounds origin its subviews are drawn from),
// at once or animated. Dragged past an edge the content follows half the finger's travel and
// springs back in 0.3 s when the finger lifts. The content inset widens the range of offsets.
// Limits: no deceleration, zoom or paging; the indicators are recorded, not drawn.
#pragma once

#include "platform/ui/View.h"

namespace platform::ui {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView& /*view*/) {}
    virtual void scrollViewWillBeginDragging(ScrollView& /*view*/) {}
    // No deceleration here: decelerate is always false.
    virtual void scrollViewDidEndDragging(ScrollView& /*view*/, bool /*decelerate*/) {}
};

class ScrollView : public View {
public:
    // How long the content takes to spring back, and an animated offset to arrive.
    static constexpr double SCROLL_SECONDS = 0.3;

    explicit ScrollView(Rect frame = {});

    char const* kind() const override { return "ScrollView"; }
    std::string describe() const override;
    ScrollView* asScrollView() override { return this; }

    // Not owned: it must outlive the view or be cleared.
    void setScrollDelegate(ScrollViewDelegate* delegate) { m_scrollDelegate = delegate; }

    Size contentSize() const { return m_contentSize; }
    void setContentSize(Size size);
    EdgeInsets contentInset() const { return m_inset; }
    // The offset is kept inside the new range; animated over SCROLL_SECONDS when asked.
    void setContentInset(EdgeInsets inset, bool animated = false);
    // The same inside an animation of the given length (the screens' 0.2 s and 0.3 s).
    void setContentInset(EdgeInsets inset, double seconds);
    Point contentOffset() const { return boundsOrigin(); }
    // Clamped to the content: from minus the top-left inset to the content size less the
    // view's size plus the bottom-right inset.
    void setContentOffset(Point offset);
    void setContentOffset(Point offset, bool animated);
    Point minContentOffset() const;
    Point maxContentOffset() const;
    // Scrolls the least that shows the rectangle (in content coordinates).
    void scrollRectToVisible(Rect rect, bool animated = false);
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    bool isDragging() const { return m_dragging; }
    void setShowsVerticalScrollIndicator(bool shows) { m_verticalIndicator = shows; }
    bool showsVerticalScrollIndicator() const { return m_verticalIndicator; }
    void setShowsHorizontalScrollIndicator(bool shows) { m_horizontalIndicator = shows; }
    bool showsHorizontalScrollIndicator() const { return m_horizontalIndicator; }

    void touchesBegan(Touch const& touch) override;
    void touchesMoved(Touch const& touch) override;
    void touchesEnded(Touch const& touch) override;
    void touchesCancelled(Touch const& touch) override;

protected:
    // After the offset changed.
    virtual void didScroll() {}
    void boundsOriginAnimated() override;

private:
    Point clamped(Point offset) const;
    void scrollTo(Point offset, double seconds);
    void scrolled();
    void endDrag();

    Size m_contentSize;
    EdgeInsets m_inset;
    bool m_scrollEnabled = true;
    bool m_bounces = true;
    bool m_dragging = false;
    bool m_verticalIndicator = true;
    bool m_horizontalIndicator = true;
    ScrollViewDelegate* m_scrollDelegate = nullptr;
};

}  // namespace platform::ui
