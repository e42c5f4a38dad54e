// A value slider: the value follows the finger (value = x / width) and, once let go, keeps
// moving with the speed it had, slowing under friction and settling within [0, 1]. The owner
// reads the value each frame. HorizontalSliderElement is the 40 px high track with its knob.
#pragma once

#include "UIWindows/WindowElement.h"

namespace UI {

class SliderElement : public WindowElement {
public:
    SliderElement(int width, int height);

    void update(int ms) override;

    void setValue(float value);
    float getValue() const { return m_value; }
    bool isDragging() const { return m_dragging; }
    float getVelocity() const { return m_velocity; }

protected:
    bool m_dragging = false;
    float m_lastValue = 0;
    float m_value = 0;
    float m_velocity = 0;  // value units per second
};

class HorizontalSliderElement : public SliderElement {
public:
    static constexpr int HEIGHT = 40;

    explicit HorizontalSliderElement(int width);

    void render(midp::Graphics* g, int top, int left) override;
    // All three take the value from the point and consume the event; while the finger moves
    // the value is not clamped.
    bool pointerPressed(int x, int y, int pointerId) override;
    bool pointerReleased(int x, int y, int pointerId) override;
    bool pointerDragged(int x, int y, int pointerId) override;

private:
    float valueAt(int x) const;
};

}  // namespace UI
