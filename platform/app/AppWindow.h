// Stands in for the application's window: the screen (with the device's portrait bounds,
// 768x1024, shown in landscape) that the GL view, the in-app SDK's screens and the sign-in
// invitation are placed in.
// Limits: it only keeps its bounds and whether it was made visible; the picture is shown by
// the GL surface's own window (platform/gl) and overlays by the view kit when it lands.
#pragma once

namespace platform {

class AppWindow {
public:
    AppWindow(int width, int height) : m_width(width), m_height(height) {}

    int width() const { return m_width; }
    int height() const { return m_height; }
    void makeKeyAndVisible() { m_visible = true; }
    bool isVisible() const { return m_visible; }

private:
    int m_width;
    int m_height;
    bool m_visible = false;
};

}  // namespace platform
