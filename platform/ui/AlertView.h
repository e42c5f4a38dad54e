// Stands in for the device's alert: a title, a message and a row of buttons in a panel at the
// centre of the screen, over a dimmed screen that takes every other touch. A tap on a button
// dismisses the alert and reports the button's index. An alert may have no buttons (a
// "loading" panel) and views of its own in the panel, and is then dismissed from code.
#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <string>
#include <vector>

namespace platform::ui {

class AlertView : public View {
public:
    static constexpr float PANEL_WIDTH = 420;

    AlertView(std::string title, std::string message, std::vector<std::string> buttons,
              std::function<void(int button)> onDismiss = {});

    char const* kind() const override { return "AlertView"; }
    std::string describe() const override;

    // A view shown in the panel under the message, centred; set before show.
    void setAccessoryView(std::shared_ptr<View> view) { m_accessory = std::move(view); }

    // Covers the view, on top of everything in it; given a window, upright on the screen.
    void show(View& window);
    // Takes the alert away and reports the button (-1: none) once.
    void dismiss(int button);
    bool isShown() const { return superview() != nullptr; }

private:
    std::string m_title;
    std::string m_message;
    std::vector<std::string> m_buttons;
    std::function<void(int)> m_onDismiss;
    std::shared_ptr<View> m_accessory;
};

}  // namespace platform::ui
