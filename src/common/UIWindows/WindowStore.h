// The store of open windows, as far as the application engine drives it: updated and drawn
// once a frame on the frame thread, handed every touch at once on the main thread.
// Stand-in until the widget toolkit lands: it holds no windows, so updates, drawing and
// touches change nothing; it only remembers the last frame time it was given and counts the
// touches, which tests read to see what the engine passes on.
#pragma once

#include <atomic>

namespace midp {
class Graphics;
}

namespace UI {

class WindowStore {
public:
    WindowStore() = default;
    ~WindowStore() = default;
    WindowStore(WindowStore const&) = delete;
    WindowStore& operator=(WindowStore const&) = delete;

    void update(int dt) { m_lastUpdate.store(dt, std::memory_order_relaxed); }
    void render(midp::Graphics* /*g*/) {}
    void pointerPressed(int /*x*/, int /*y*/, int /*id*/) { m_touches.fetch_add(1); }
    void pointerDragged(int /*x*/, int /*y*/, int /*id*/) { m_touches.fetch_add(1); }
    void pointerReleased(int /*x*/, int /*y*/, int /*id*/) { m_touches.fetch_add(1); }
    // The result of the last closed window: 0, since no window ever opens here.
    int getWindowResult() const { return 0; }
    void clearWindowResult() {}

    // The frame time of the last update; -1 before the first.
    int getLastUpdateTime() const { return m_lastUpdate.load(std::memory_order_relaxed); }
    // The touches handed to the store so far.
    int getTouchCount() const { return m_touches.load(); }

private:
    std::atomic<int> m_lastUpdate{-1};
    std::atomic<int> m_touches{0};
};

}  // namespace UI
