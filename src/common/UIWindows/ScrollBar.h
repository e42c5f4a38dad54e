// The scroll bars a window shows while its content does not fit: a track with a thumb drawn
// from the window's client range, and the inertia that keeps the content moving after the
// finger lets go of a drag, slowing under friction. The window owns its bars and places them
// relative to its client area's corner.
#pragma once

#include "UIWindows/WindowElement.h"

namespace UI {

class ScrollBar : public WindowElement {
public:
    explicit ScrollBar(Window* owner) : m_owner(owner) {}

    void update(int ms) override;

    // On while a drag of the owner's content lasts: the offset's change measures the velocity
    // the content keeps once the drag ends.
    void setScrolling(bool on);
    bool isScrolling() const { return m_scrolling; }
    float getVelocity() const { return m_velocity; }
    void setVelocity(float velocity) { m_velocity = velocity; }

    // The owner's client offset along the bar.
    virtual int getOffset() const = 0;
    virtual void setOffset(int offset) = 0;

protected:
    // Track and thumb along `length`, for a client range of `visible` pixels of `visible + max`.
    void renderBar(midp::Graphics* g, int x, int y, bool vertical, int visible, int max,
                   int offset) const;

    Window* m_owner;
    bool m_scrolling = false;
    int m_lastOffset = 0;
    float m_velocity = 0;  // pixels per second
};

class VerticalScrollBar : public ScrollBar {
public:
    static constexpr int WIDTH = 16;

    explicit VerticalScrollBar(Window* owner);
    void render(midp::Graphics* g, int top, int left) override;
    int getOffset() const override;
    void setOffset(int offset) override;
};

class HorizontalScrollBar : public ScrollBar {
public:
    static constexpr int HEIGHT = 10;

    explicit HorizontalScrollBar(Window* owner);
    void render(midp::Graphics* g, int top, int left) override;
    int getOffset() const override;
    void setOffset(int offset) override;
};

}  // namespace UI
