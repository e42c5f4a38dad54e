/*
 * Feeds SDL events and direct pointer calls into the touch input and checks the touches that come
 * out. Window points are scaled to the landscape screen and then turned onto the portrait view.
 * Each pointer goes from Began through Moved to Ended or Cancelled and carries its own previous
 * point. Tap counts depend on the manual clock, and the escape key stands in for a two-finger
 * swipe.
 */
#include "platform/input/TouchInput.h"
#include "support/ManualClock.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

using platform::Touch;
using platform::TouchInput;
using platform::TouchPhase;

namespace {

struct Delivered {
    TouchPhase phase;
    Touch touch;
};

class TouchInputTest : public testing::Test {
protected:
    testsupport::ManualClock clock;
    std::vector<Delivered> delivered;
    // The handler gets a phase with a batch of touches. They are flattened to one entry per touch,
    // so the tests can count and index them in order of delivery.
    TouchInput input{[this](TouchPhase phase, std::vector<Touch> const& touches) {
                         for (Touch const& touch : touches)
                             delivered.push_back({phase, touch});
                     },
                     clock};
};

SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 clicks) {
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = x;
    event.button.y = y;
    event.button.clicks = clicks;
    return event;
}

}  // namespace

TEST_F(TouchInputTest, WindowPointsLandOnThePortraitView) {
    struct Case {
        float lx, ly, vx, vy;
    };
    // The turn is view x = 768 - landscape y and view y = landscape x. For the second case that
    // gives 768 - 1 = 767 and 1023.
    Case const cases[] = {{0, 768, 0, 0}, {1023, 1, 767, 1023}, {512, 384, 384, 512}};
    for (Case const& c : cases) {
        float vx = 0, vy = 0;
        platform::landscapeToView(c.lx, c.ly, vx, vy);
        EXPECT_EQ(vx, c.vx);
        EXPECT_EQ(vy, c.vy);
        float lx = 0, ly = 0;  // and the view turns it back
        platform::viewToLandscape(vx, vy, lx, ly);
        EXPECT_EQ(lx, c.lx);
        EXPECT_EQ(ly, c.ly);
    }
}

TEST_F(TouchInputTest, MouseDragBecomesBeganMovedEndedWithPreviousPoints) {
    int const w = 2048, h = 1536;  // a window twice the landscape size
    // Window (200, 100) is halved to landscape (100, 50), which becomes view x = 768 - 50 = 718
    // and view y = 100. The motion to 220 then gives view y = 110.
    input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 200, 100, 1), w, h);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    // Motion counts as a drag only while the left button is reported as down.
    motion.motion.state = SDL_BUTTON_LMASK;
    motion.motion.x = 220;
    motion.motion.y = 100;
    input.handleEvent(motion, w, h);
    input.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 220, 100, 1), w, h);
    ASSERT_EQ(delivered.size(), 3u);
    EXPECT_EQ(delivered[0].phase, TouchPhase::Began);
    EXPECT_EQ(delivered[0].touch.x, 768 - 50);
    EXPECT_EQ(delivered[0].touch.y, 100);
    EXPECT_EQ(delivered[0].touch.tapCount, 1);
    EXPECT_EQ(delivered[1].phase, TouchPhase::Moved);
    EXPECT_EQ(delivered[1].touch.y, 110);
    EXPECT_EQ(delivered[1].touch.previousY, 100);
    EXPECT_EQ(delivered[2].phase, TouchPhase::Ended);
    // The release happens where the last motion ended, so the previous point is the moved one and
    // not the starting one.
    EXPECT_EQ(delivered[2].touch.previousY, 110);
}

TEST_F(TouchInputTest, MotionWithoutButtonAndTouchCopiesOfTheMouseAreIgnored) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 5;
    EXPECT_FALSE(input.handleEvent(motion, 1024, 768));
    SDL_Event copy = mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, 1);
    // SDL also sends mouse events made from touches, marked with this id. Taking them as well
    // would report one finger twice.
    copy.button.which = SDL_TOUCH_MOUSEID;
    EXPECT_FALSE(input.handleEvent(copy, 1024, 768));
    EXPECT_TRUE(delivered.empty());
}

TEST_F(TouchInputTest, FingersTrackSeparatelyAndCountQuickTaps) {
    input.pointerDown(1, 100, 100);
    input.pointerDown(2, 500, 500);
    input.pointerMove(1, 110, 100);
    input.pointerUp(1, 110, 100);
    clock.advanceMs(200);
    // The finger id is new, yet this is a second tap: what counts is the time and distance since
    // the earlier tap, here 200 ms and five points on each axis.
    input.pointerDown(3, 115, 105);  // close in time and place: a second tap
    input.pointerUp(3, 115, 105);
    clock.advanceMs(400);
    input.pointerDown(4, 115, 105);  // too late: a first tap again
    ASSERT_EQ(delivered.size(), 7u);
    // Order of delivery: 0 and 1 are the first two downs, 2 and 3 finger 1's move and lift, 4 and
    // 5 the second tap, 6 the late one.
    EXPECT_EQ(delivered[2].touch.previousY, 100);  // finger 1's own previous point
    EXPECT_EQ(delivered[4].touch.tapCount, 2);
    EXPECT_EQ(delivered[6].touch.tapCount, 1);
}

TEST_F(TouchInputTest, CancelAllEndsEveryTouchThatIsDown) {
    input.pointerDown(1, 10, 10);
    input.pointerDown(2, 20, 20);
    input.cancelAll();
    input.pointerUp(1, 10, 10);  // already gone
    // Two Began and two Cancelled. The lift after cancelAll adds nothing, because that finger is
    // no longer tracked.
    ASSERT_EQ(delivered.size(), 4u);
    EXPECT_EQ(delivered[2].phase, TouchPhase::Cancelled);
    EXPECT_EQ(delivered[3].phase, TouchPhase::Cancelled);
}

TEST_F(TouchInputTest, EscapeSwipesTwoFingersDownAndLiftsThemWhenReleased) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    EXPECT_TRUE(input.handleEvent(key, 1024, 768));
    key.key.repeat = 1;  // held: no second gesture
    // A key repeat is still claimed as handled, but the count below stays at four.
    EXPECT_TRUE(input.handleEvent(key, 1024, 768));
    ASSERT_EQ(delivered.size(), 4u);
    for (int i = 0; i < 2; ++i) {
        // Both fingers go down before either moves, so entry i pairs with entry 2 + i.
        Delivered const& down = delivered[static_cast<size_t>(i)];
        Delivered const& swipe = delivered[static_cast<size_t>(2 + i)];
        EXPECT_EQ(down.phase, TouchPhase::Began);
        EXPECT_EQ(swipe.phase, TouchPhase::Moved);
        EXPECT_EQ(swipe.touch.finger, down.touch.finger);
        // Down the landscape screen is towards x = 0 of the portrait view, by more than the
        // game's 30-pixel swipe.
        EXPECT_LE(swipe.touch.x, down.touch.x - 30);
        EXPECT_EQ(swipe.touch.y, down.touch.y);
    }
    // The fingers need different ids, or they would be taken for one touch.
    EXPECT_NE(delivered[0].touch.finger, delivered[1].touch.finger);
    key.type = SDL_KEYUP;
    key.key.repeat = 0;
    EXPECT_TRUE(input.handleEvent(key, 1024, 768));
    ASSERT_EQ(delivered.size(), 6u);
    EXPECT_EQ(delivered[4].phase, TouchPhase::Ended);
    EXPECT_EQ(delivered[5].phase, TouchPhase::Ended);
    // Other keys are not touches.
    key.key.keysym.sym = SDLK_LEFT;
    EXPECT_FALSE(input.handleEvent(key, 1024, 768));
}
