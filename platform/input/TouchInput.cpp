/*
 * Turns mouse, finger and Escape key events into view touches for one handler, one touch per call.
 * handleEvent scales positions to the landscape screen and calls pointerDown, pointerMove or
 * pointerUp, which keep each finger's last point and tap count in m_active. That map supplies the
 * previous location, and a move or lift of a finger that is not in it is dropped. Each lift is
 * also remembered, so that the next press can be counted as a repeated tap.
 */
#include "platform/input/TouchInput.h"

#include <SDL.h>

#include <cmath>

namespace platform {

namespace {

constexpr auto kTapInterval = std::chrono::milliseconds(350);
constexpr float kTapDistance = 30.0f;

Touch viewTouch(float x, float y, float previousX, float previousY, int tapCount) {
    Touch touch;
    landscapeToView(x, y, touch.x, touch.y);
    landscapeToView(previousX, previousY, touch.previousX, touch.previousY);
    touch.tapCount = tapCount;
    return touch;
}

}  // namespace

// Time runs from the last lift, by whichever finger, to this press. After a lift with count 1, a
// press 300 ms later and 20 px away counts 2; one 400 ms later starts again at 1.
int TouchInput::countTap(float x, float y) {
    TimePoint const now = m_clock.now();
    bool const repeated = m_hasLastUp && now - m_lastUpTime <= kTapInterval &&
                          std::hypot(x - m_lastUpX, y - m_lastUpY) <= kTapDistance;
    return repeated ? m_lastUpTapCount + 1 : 1;
}

void TouchInput::deliver(TouchPhase phase, int64_t finger, Touch touch) {
    touch.finger = finger;
    if (m_handler)
        m_handler(phase, std::vector<Touch>{touch});
}

void TouchInput::pointerDown(int64_t finger, float x, float y, int tapCount) {
    // A second press without a lift ends the first touch, so the handler gets an Ended before the
    // new Began.
    if (m_active.count(finger))
        pointerUp(finger, x, y);
    if (tapCount <= 0)
        tapCount = countTap(x, y);
    m_active[finger] = {x, y, tapCount};
    deliver(TouchPhase::Began, finger, viewTouch(x, y, x, y, tapCount));
}

void TouchInput::pointerMove(int64_t finger, float x, float y) {
    auto found = m_active.find(finger);
    if (found == m_active.end())
        return;
    // A copy, since the entry is overwritten below and the old point is still needed as the
    // previous location.
    Active const previous = found->second;
    if (previous.x == x && previous.y == y)
        return;
    found->second.x = x;
    found->second.y = y;
    deliver(TouchPhase::Moved, finger, viewTouch(x, y, previous.x, previous.y, previous.tapCount));
}

void TouchInput::pointerUp(int64_t finger, float x, float y) {
    auto found = m_active.find(finger);
    if (found == m_active.end())
        return;
    Active const previous = found->second;
    // Removed before delivery, so a handler that calls back in finds this finger already up.
    m_active.erase(found);
    m_hasLastUp = true;
    m_lastUpX = x;
    m_lastUpY = y;
    m_lastUpTime = m_clock.now();
    m_lastUpTapCount = previous.tapCount;
    deliver(TouchPhase::Ended, finger, viewTouch(x, y, previous.x, previous.y, previous.tapCount));
}

void TouchInput::cancelAll() {
    // Taken out of the member first, so the handler may change m_active while this loop runs. The
    // last lift is left alone: a cancelled touch does not count towards a repeated tap.
    std::map<int64_t, Active> const active = std::move(m_active);
    m_active.clear();
    for (auto const& [finger, point] : active) {
        deliver(TouchPhase::Cancelled, finger,
                viewTouch(point.x, point.y, point.x, point.y, point.tapCount));
    }
}

bool TouchInput::handlePauseKey(SDL_Event const& event) {
    if (event.key.keysym.sym != SDLK_ESCAPE)
        return false;
    // A held key repeats its presses: the gesture is made once.
    if (event.key.repeat)
        return true;
    // Both fingers press before either moves, so the two are down together for the whole swipe. It
    // goes from y 300 to 380, and the lift on key release is at 380 too. A new press of Escape
    // therefore starts 80 px or more from the last lift and is no repeated tap.
    for (int i = 0; i < 2; ++i) {
        if (event.type == SDL_KEYDOWN) {
            pointerDown(kPauseFingers[i], kPauseX[i], kPauseY);
        } else {
            pointerUp(kPauseFingers[i], kPauseX[i], kPauseY + kPauseSwipe);
        }
    }
    if (event.type == SDL_KEYDOWN) {
        for (int i = 0; i < 2; ++i)
            pointerMove(kPauseFingers[i], kPauseX[i], kPauseY + kPauseSwipe);
    }
    return true;
}

bool TouchInput::handleEvent(SDL_Event const& event, int windowWidth, int windowHeight) {
    // Comes before the size check because the swipe uses fixed landscape points and needs no
    // window size.
    if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP)
        return handlePauseKey(event);
    if (windowWidth <= 0 || windowHeight <= 0)
        return false;
    // In a window 2048 wide the scale is 0.5, so a click at x 1000 lands at 500.
    float const scaleX = static_cast<float>(LANDSCAPE_WIDTH) / static_cast<float>(windowWidth);
    float const scaleY = static_cast<float>(LANDSCAPE_HEIGHT) / static_cast<float>(windowHeight);
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches also arrive as fingers: ignore the mouse copy SDL makes of them.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
                return false;
            }
            float const x = static_cast<float>(event.button.x) * scaleX;
            float const y = static_cast<float>(event.button.y) * scaleY;
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                pointerDown(kMouseFinger, x, y, event.button.clicks);
            } else {
                pointerUp(kMouseFinger, x, y);
            }
            return true;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID)
                return false;
            // Motion without the left button held is hovering, which a touch screen has no
            // counterpart for.
            if (!(event.motion.state & SDL_BUTTON_LMASK))
                return false;
            pointerMove(kMouseFinger, static_cast<float>(event.motion.x) * scaleX,
                        static_cast<float>(event.motion.y) * scaleY);
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the window.
            float const x = event.tfinger.x * LANDSCAPE_WIDTH;
            float const y = event.tfinger.y * LANDSCAPE_HEIGHT;
            int64_t const finger = event.tfinger.fingerId;
            if (event.type == SDL_FINGERDOWN) {
                pointerDown(finger, x, y);
            } else if (event.type == SDL_FINGERMOTION) {
                pointerMove(finger, x, y);
            } else {
                pointerUp(finger, x, y);
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace platform
