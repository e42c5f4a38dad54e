/*
 * Holds a value that follows the finger and glides on after the release. The pointer methods only
 * set the value and the dragging flag; update turns the change between frames into a velocity, so
 * it has to run during the drag for a glide to follow.
 */
#include "UIWindows/SliderElement.h"

#include "UIWindows/Inertia.h"
#include "UIWindows/Toolkit.h"
#include "generic/QuadIds.h"
#include "microedition/Graphics.h"
#include "support/QuadManager.h"

#include <algorithm>

namespace UI {

namespace {
constexpr double FRICTION = 8;
constexpr float REST_SPEED = 0.0001f;
constexpr int TRACK_COLOUR = 0x7398B3;
constexpr int TRACK_HEIGHT = 4;
}  // namespace

SliderElement::SliderElement(int width, int height) : WindowElement(0, 0, width, height) {}

void SliderElement::setValue(float value) {
    m_value = value;
    // Both are set so that the jump is not measured as finger movement.
    m_lastValue = value;
}

void SliderElement::update(int ms) {
    float const s = static_cast<float>(ms) * 0.001f;
    if (m_dragging) {
        // A frame of no time measures no speed.
        if (ms > 0)
            m_velocity = (m_lastValue - m_value) / s;
        m_lastValue = m_value;
    } else {
        // The clamp also brings back a value dragged past an end: 1.25 with no velocity becomes 1
        // in the first update after the release.
        m_value = std::clamp(m_value - s * m_velocity, 0.0f, 1.0f);
    }
    m_velocity = applyFriction(m_velocity, s, FRICTION, REST_SPEED);
}

HorizontalSliderElement::HorizontalSliderElement(int width) : SliderElement(width, HEIGHT) {}

// x counts from the slider's own left edge, so 50 on a width of 200 gives 0.25 and 250 gives 1.25.
float HorizontalSliderElement::valueAt(int x) const {
    // A slider of no width has no values along it.
    return m_width > 0 ? static_cast<float>(x) / static_cast<float>(m_width) : m_value;
}

bool HorizontalSliderElement::pointerPressed(int x, int, int) {
    m_value = valueAt(x);
    m_dragging = true;
    return true;
}

bool HorizontalSliderElement::pointerDragged(int x, int, int) {
    m_value = valueAt(x);
    return true;
}

bool HorizontalSliderElement::pointerReleased(int x, int, int) {
    m_value = valueAt(x);
    m_dragging = false;
    return true;
}

void HorizontalSliderElement::render(midp::Graphics* g, int top, int left) {
    int const x = left + m_x;
    int const centreY = top + m_y + m_height / 2;
    g->setColor(TRACK_COLOUR);
    g->fillRect(x, centreY - TRACK_HEIGHT / 2, m_width, TRACK_HEIGHT);
    QuadManager* const quads = m_quadManager;
    if (!quads)
        return;
    quads->setGroupVisible(quadgroups::SLIDER, true);
    quads->setMeshVisible(quadmeshes::SLIDER_KNOB, true);
    // The knob is centred on the value's point, so at 0 and 1 half of it stands out beyond the
    // track.
    quads->setMeshPosition(quadmeshes::SLIDER_KNOB, static_cast<float>(m_width) * m_value + x,
                           static_cast<float>(centreY), ANCHOR_CENTRE);
    quads->render(g, WIDGET_SCOPE);
    quads->setMeshVisible(quadmeshes::SLIDER_KNOB, false);
    quads->setGroupVisible(quadgroups::SLIDER, false);
}

}  // namespace UI
