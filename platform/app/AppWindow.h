// Stands in for the application's window: the screen (with the device's portrait bounds,
// 768x1024, shown in landscape) that the GL view, the in-app SDK's screens and the sign-in
// invitation are placed in. The views over the game live in its view-kit window
// (platform/ui), which becomes the key window, in front of the others, when this one is made key
// and visible. That window
// has no root controller: it keeps the device's portrait points, turned as the GL view is.
// Limits: the picture itself is shown by the GL surface's own window (platform/gl); without a
// main run loop there is no view-kit window.
#pragma once

#include "platform/app/RunLoop.h"
#include "platform/ui/Window.h"

#include <memory>

namespace platform {

class AppWindow {
public:
    AppWindow(int width, int height) : m_width(width), m_height(height) {
        if (RunLoop* loop = RunLoop::main())
            m_views = std::make_unique<ui::Window>(*loop);
    }

    int width() const { return m_width; }
    int height() const { return m_height; }
    void makeKeyAndVisible() {
        m_visible = true;
        // Over every other window too: a window left visible above would take the touches.
        if (m_views)
            m_views->makeKeyAndVisible();
    }
    bool isVisible() const { return m_visible; }
    // The views over the game; null without a main run loop.
    ui::Window* views() const { return m_views.get(); }

private:
    int m_width;
    int m_height;
    bool m_visible = false;
    std::unique_ptr<ui::Window> m_views;
};

}  // namespace platform
