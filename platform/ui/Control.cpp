/*
 * Keeps the actions registered for control events and the three flags that make up the control's
 * state. addAction appends to one list, and sendActions runs the matching entries in that order.
 * The setters ask for a redraw through setNeedsDisplay, but only when their flag really changes.
 */
#include "platform/ui/Control.h"

namespace platform::ui {

void Control::addAction(ControlEvent event, std::function<void()> action) {
    // Calling an empty std::function throws, so none may enter the list that sendActions runs.
    if (action)
        m_targets.push_back({event, std::move(action)});
}

void Control::sendActions(ControlEvent event) {
    // An action may take the control out of its window, even release it: run from copies.
    std::shared_ptr<View> const keep = weak_from_this().lock();
    std::vector<Target> const targets = m_targets;
    for (Target const& target : targets) {
        if (target.event == event)
            target.action();
    }
}

void Control::setEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    setNeedsDisplay();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void Control::setSelected(bool selected) {
    if (selected == m_selected)
        return;
    m_selected = selected;
    setNeedsDisplay();
}

// Bits combine: a control both disabled and selected gives 2 | 4 = 6.
ControlState Control::state() const {
    ControlState state = ControlState::Normal;
    if (m_highlighted)
        state = state | ControlState::Highlighted;
    if (!m_enabled)
        state = state | ControlState::Disabled;
    if (m_selected)
        state = state | ControlState::Selected;
    return state;
}

}  // namespace platform::ui
