// Stands in for the device's activity indicator: twelve spokes, the brightest one stepping
// round while it animates; hidden while stopped when asked.
// Limits: the spokes step on the window's display, not on a timer of their own.
#pragma once

#include "platform/ui/View.h"

namespace platform::ui {

enum class ActivityIndicatorStyle { WhiteLarge = 0, White = 1, Gray = 2 };

class ActivityIndicatorView : public View {
public:
    explicit ActivityIndicatorView(ActivityIndicatorStyle style = ActivityIndicatorStyle::White);

    char const* kind() const override { return "ActivityIndicator"; }
    std::string describe() const override;

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }
    void setHidesWhenStopped(bool hides);
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    ActivityIndicatorStyle style() const { return m_style; }

protected:
    void drawContent(cairo_t* cr, Size size) override;

private:
    ActivityIndicatorStyle m_style;
    bool m_animating = false;
    bool m_hidesWhenStopped = true;
    int m_step = 0;
};

}  // namespace platform::ui
