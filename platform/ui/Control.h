// Stands in for the device's controls: views that send actions for touch and editing events,
// and can be disabled. Buttons and text fields build on it.
#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <vector>

namespace platform::ui {

// The device's event bits.
enum class ControlEvent : unsigned {
    TouchDown = 1u << 0,
    TouchUpInside = 1u << 6,
    EditingDidBegin = 1u << 16,
    EditingChanged = 1u << 17,
    EditingDidEnd = 1u << 18,
    EditingDidEndOnExit = 1u << 19,
};

class Control : public View {
public:
    explicit Control(Rect frame = {}) : View(frame) {}

    // Actions run in the order added, on the main thread.
    void addAction(ControlEvent event, std::function<void()> action);
    void sendActions(ControlEvent event);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

private:
    struct Target {
        ControlEvent event;
        std::function<void()> action;
    };
    std::vector<Target> m_targets;
    bool m_enabled = true;
    bool m_highlighted = false;
};

}  // namespace platform::ui
