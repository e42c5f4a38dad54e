// Stands in for the device's touch screen: the left mouse button (one finger) and SDL touch
// fingers on the 1024x768 landscape window become touches on the 768x1024 portrait GL view,
// with previous locations and tap counts, as the view would receive them.
// A mouse cannot make the game's one two-finger gesture, the swipe down that pauses: the Escape
// key makes it, as the arrow keys tilt (two fingers press and swipe down when it goes down, and
// lift when it comes up).
// Limits: mouse clicks take SDL's click count; fingers count taps within 350 ms and 30 px.
#pragma once

#include "platform/app/Clock.h"
#include "platform/gl/Screen.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

union SDL_Event;

namespace platform {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// One touch in view coordinates: the portrait surface, y down; finger tells touches apart.
struct Touch {
    float x = 0;
    float y = 0;
    float previousX = 0;
    float previousY = 0;
    int tapCount = 0;
    int64_t finger = 0;
};

class TouchInput {
public:
    using Handler = std::function<void(TouchPhase, std::vector<Touch> const&)>;

    static constexpr int64_t kMouseFinger = -1;
    // The two fingers of the Escape key's swipe, and where they press and how far they go.
    static constexpr int64_t kPauseFingers[2] = {-2, -3};
    static constexpr float kPauseX[2] = {462, 562};
    static constexpr float kPauseY = 300;
    static constexpr float kPauseSwipe = 80;

    explicit TouchInput(Handler handler, Clock& clock = Clock::system())
        : m_handler(std::move(handler)), m_clock(clock) {}

    // The view point under a landscape window point: the view is turned a quarter turn
    // into the window, so the window's x runs down the view and its y runs right to left.
    static void landscapeToView(float lx, float ly, float& vx, float& vy) {
        vx = static_cast<float>(LANDSCAPE_HEIGHT) - ly;
        vy = lx;
    }

    // Landscape window points (LANDSCAPE_WIDTH x LANDSCAPE_HEIGHT, y down). A tap count of 0 is
    // counted here.
    void pointerDown(int64_t finger, float x, float y, int tapCount = 0);
    void pointerMove(int64_t finger, float x, float y);
    void pointerUp(int64_t finger, float x, float y);
    // Ends every touch that is down, as when the window loses the pointer.
    void cancelAll();

    // Mouse and finger events, and the Escape key; window size scales window pixels to the
    // landscape screen. False for events that are not touches.
    bool handleEvent(SDL_Event const& event, int windowWidth, int windowHeight);

private:
    struct Active {
        float x;
        float y;
        int tapCount;
    };

    int countTap(float x, float y);
    bool handlePauseKey(SDL_Event const& event);
    void deliver(TouchPhase phase, int64_t finger, Touch touch);

    Handler m_handler;
    Clock& m_clock;
    std::map<int64_t, Active> m_active;
    // The last lift, for counting repeated taps.
    bool m_hasLastUp = false;
    float m_lastUpX = 0;
    float m_lastUpY = 0;
    TimePoint m_lastUpTime;
    int m_lastUpTapCount = 0;
};

}  // namespace platform
