// One touch held by a play screen: where it went down, where its last swipe was registered
// (swipe distances count from there) and how long it has been held still. A screen has two.
#pragma once

struct GameScreenPointer {
    static constexpr int HOLD_MS = 500;

    int touchId = -1;
    int pressX = 0;
    int pressY = 0;
    int referenceX = 0;
    int referenceY = 0;
    int heldTime = 0;
    bool swiped = false;
    // The way the touch last swiped, screen-local: 0 none, else one of the play screen's
    // first-pointer swipe bits (GameScreen::SWIPE_LEFT, _RIGHT, _UP, _DOWN).
    int swipeDirection = 0;

    void press(int id, int x, int y) {
        touchId = id;
        pressX = referenceX = x;
        pressY = referenceY = y;
        heldTime = 0;
        swiped = false;
        swipeDirection = 0;
    }

    void swipe(int direction, int x, int y) {
        swiped = true;
        swipeDirection = direction;
        referenceX = x;
        referenceY = y;
    }

    // True exactly on the frame the touch has been held still for HOLD_MS.
    bool checkHold(int dt) {
        if (!isPressed() || swipeDirection != 0)
            return false;
        bool const before = heldTime < HOLD_MS;
        heldTime += dt;
        return before && heldTime >= HOLD_MS;
    }

    bool isPressed() const { return touchId != -1; }
    void release() { touchId = -1; }
    bool operator==(int id) const { return touchId != -1 && touchId == id; }
};
