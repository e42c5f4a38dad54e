/*
 * Draws a ring of spokes whose opacity falls off from a leading spoke. Starting and stopping
 * change only flags, visibility and the need to redraw; the leading spoke moves inside
 * drawContent, one place per draw while animating.
 */
#include "platform/ui/ActivityIndicatorView.h"

#include "platform/ui/Drawing.h"

#include <cmath>

namespace platform::ui {

namespace {

constexpr int SPOKES = 12;

float sideOf(ActivityIndicatorStyle style) {
    return style == ActivityIndicatorStyle::WhiteLarge ? 37 : 20;
}

}  // namespace

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorStyle style)
    : View(Rect{0, 0, sideOf(style), sideOf(style)}), m_style(style) {
    // Matches the initial fields: stopped, and hiding when stopped.
    setHidden(true);
    setUserInteractionEnabled(false);
}

std::string ActivityIndicatorView::describe() const {
    return m_animating ? "animating" : "stopped";
}

void ActivityIndicatorView::startAnimating() {
    m_animating = true;
    setHidden(false);
    setNeedsDisplay();
}

void ActivityIndicatorView::stopAnimating() {
    m_animating = false;
    if (m_hidesWhenStopped)
        setHidden(true);
    setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
    m_hidesWhenStopped = hides;
    // Applies at once: turning it off shows a stopped indicator, turning it on hides it.
    setHidden(hides && !m_animating);
}

void ActivityIndicatorView::drawContent(cairo_t* cr, Size size) {
    float const level = m_style == ActivityIndicatorStyle::Gray ? 0.4f : 1.0f;
    double const radius = std::min(size.width, size.height) / 2;
    double const pi = 3.14159265358979323846;
    cairo_set_line_width(cr, radius / 4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < SPOKES; ++i) {
        double const angle = 2 * pi * i / SPOKES;
        // Adding SPOKES keeps the remainder from going negative. With m_step 3, spoke 3 gets fade
        // 0 and alpha 1, while spoke 2 gets 11/12 and alpha 0.3125.
        float const fade = static_cast<float>((i - m_step + SPOKES) % SPOKES) / SPOKES;
        setColor(cr, Color::gray(level, 1.0f - 0.75f * fade));
        cairo_move_to(cr, size.width / 2 + std::cos(angle) * radius * 0.45,
                      size.height / 2 + std::sin(angle) * radius * 0.45);
        cairo_line_to(cr, size.width / 2 + std::cos(angle) * radius * 0.85,
                      size.height / 2 + std::sin(angle) * radius * 0.85);
        cairo_stroke(cr);
    }
    if (m_animating)
        m_step = (m_step + 1) % SPOKES;
}

}  // namespace platform::ui
