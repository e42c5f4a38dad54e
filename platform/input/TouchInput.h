// Stands in for the device's touch screen: the left mouse button (one finger) and SDL touch
// fingers on the 1024x768 landscape window become touches on the 768x1024 portrait GL view,
// with previous locations and tap counts, as the view would receive them.
// A mouse cannot make the game's one two-finger gesture, the swipe down that pauses: the Escape
// key makes it, as the arrow keys tilt (two fingers press and swipe down when it goes down, and
// lift when it comes up).
// Limits: mouse clicks take SDL's click count; fingers count taps within 350 ms and 30 px.
//
// The one route a touch takes, from the glass to the runner (each hop keeps the finger apart):
//   host     TouchInput, main thread: mouse, fingers, the Escape key and scripted touches
//            become view Touches (platform::landscapeToView) with their finger and phase;
//            the application loop offers them to the view kit's key window first
//            (ui::Window::routeTouch) and passes on those that land on no view;
//   view     EAGLView::handleTouches: turns the point back into the landscape screen
//            (platform::viewToLandscape) and gives the finger its pointer slot: 0 or 1 while
//            it is down, 2 for every further finger; position only guesses a touch that
//            comes without a finger;
//   runtime  Runtime::pointerPressed, pointerDragged, pointerReleased: keep the slots and
//            pass the touch to the current canvas, the AppEngine;
//   engine   AppEngine: one queue under one lock; the frame thread drains it once a frame,
//            before the window store's update: the open windows get each touch first, then
//            the current scene;
//   scene    SceneGame offers it to each play screen in turn (SceneMenu to its main menu);
//   screen   GameScreen: its two pointers turn drags into swipes, taps and holds, or pass
//            them to the overlay of its state;
//   runner   GameScreen::applyGestures hands the frame's gestures to GameObjectPlayer.
#pragma once

#include "platform/app/Clock.h"
#include "platform/gl/Screen.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

union SDL_Event;

namespace platform {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// One touch in view coordinates: the portrait surface, y down. The finger tells touches apart
// for as long as they are down; a source that cannot tell them apart leaves it empty.
struct Touch {
    float x = 0;
    float y = 0;
    float previousX = 0;
    float previousY = 0;
    int tapCount = 0;
    std::optional<int64_t> finger;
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
