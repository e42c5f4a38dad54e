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
    TouchDownRepeat = 1u << 1,
    TouchDragInside = 1u << 2,
    TouchDragOutside = 1u << 3,
    TouchDragEnter = 1u << 4,
    TouchDragExit = 1u << 5,
    TouchUpInside = 1u << 6,
    TouchUpOutside = 1u << 7,
    TouchCancel = 1u << 8,
    EditingDidBegin = 1u << 16,
    EditingChanged = 1u << 17,
    EditingDidEnd = 1u << 18,
    EditingDidEndOnExit = 1u << 19,
};

// The device's state bits; a control's state is the highlighted, disabled and selected bits
// that are on (none: normal).
enum class ControlState : unsigned {
    Normal = 0,
    Highlighted = 1u << 0,
    Disabled = 1u << 1,
    Selected = 1u << 2,
};

constexpr ControlState operator|(ControlState a, ControlState b) {
    return static_cast<ControlState>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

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
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    ControlState state() const;

private:
    struct Target {
        ControlEvent event;
        std::function<void()> action;
    };
    std::vector<Target> m_targets;
    bool m_enabled = true;
    bool m_highlighted = false;
    bool m_selected = false;
};

}  // namespace platform::ui
