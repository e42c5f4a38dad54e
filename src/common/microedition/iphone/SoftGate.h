// The sign-in invitation shown over the game at some launches. Placeholder until the
// invitation screen lands: it is created and placed, and shows nothing.
#pragma once

namespace platform {
class AppWindow;
}

class SoftGate {
public:
    SoftGate() = default;
    virtual ~SoftGate() = default;

    // Adds the invitation's view to the window as its topmost view.
    void showInWindow(platform::AppWindow* /*window*/) {}
};
