#include "microedition/Runtime.h"
#include "microedition/iphone/EAGLView.h"
#include "platform/input/TouchInput.h"
#include "support/ManualClock.h"
#include "support/RecordingApp.h"

#include <gtest/gtest.h>

using midp::EAGLView;
using midp::ReferenceCountedPointer;
using platform::Touch;
using platform::TouchPhase;
using Calls = std::vector<std::string>;

namespace {

// A runtime whose current displayable records every pointer event.
class TouchRoutingTest : public testing::Test {
protected:
    void SetUp() override {
        midp::Runtime::setRuntime(runtime);
        runtime->setMIDlet(midlet, display);
        runtime->startMIDlet();
        trace.take();
    }
    void TearDown() override {
        display->setCurrent(nullptr);
        midp::Runtime::setRuntime(nullptr);
    }
    void route(TouchPhase phase, float x, float y, float px, float py, int taps = 1,
               int orientation = 2) {
        Touch touch{x, y, px, py, taps, std::nullopt};  // a host that cannot tell fingers apart
        EAGLView::routeTouches(phase, {touch}, orientation, runtime);
    }
    // A touch from a host that tells its fingers apart.
    void routeFinger(TouchPhase phase, int64_t finger, float x, float y, float px, float py) {
        Touch touch{x, y, px, py, 1, finger};
        EAGLView::routeTouches(phase, {touch}, 2, runtime);
    }

    testsupport::Trace trace;
    ReferenceCountedPointer<testsupport::PlainRuntime> runtime{new testsupport::PlainRuntime()};
    ReferenceCountedPointer<testsupport::ImmediateDisplay> display{
        new testsupport::ImmediateDisplay()};
    ReferenceCountedPointer<testsupport::RecordingMIDlet> midlet{
        new testsupport::RecordingMIDlet(trace)};
};

}  // namespace

TEST_F(TouchRoutingTest, LandscapeRotatesViewPointsIntoTheLandscapeScreen) {
    route(TouchPhase::Began, 0, 0, 0, 0);
    route(TouchPhase::Ended, 0, 0, 0, 0);
    route(TouchPhase::Began, 767, 1023, 767, 1023, 2);
    route(TouchPhase::Began, 10.9f, 20.9f, 0, 0, 1, 0);  // portrait: unturned, truncated
    EXPECT_EQ(trace.take(), (Calls{"pressed 0,768 id 0 taps 1", "released 0,768 id 0",
                                   "pressed 1023,1 id 0 taps 2", "pressed 10,20 id 1 taps 1"}));
}

TEST_F(TouchRoutingTest, FirstTwoFingersGetTheirOwnIdsAndTheRestShareTwo) {
    route(TouchPhase::Began, 100, 100, 100, 100);  // landscape (100, 668)
    route(TouchPhase::Began, 200, 200, 200, 200);  // (200, 568)
    route(TouchPhase::Began, 300, 300, 300, 300);  // (300, 468)
    route(TouchPhase::Moved, 210, 200, 200, 200);  // second finger moves: its slot's point
    route(TouchPhase::Ended, 100, 100, 100, 100);  // first finger lifts
    route(TouchPhase::Began, 400, 400, 400, 400);  // slot 0 is free again
    EXPECT_EQ(trace.take(), (Calls{"pressed 100,668 id 0 taps 1", "pressed 200,568 id 1 taps 1",
                                   "pressed 300,468 id 2 taps 1", "dragged 200,558 id 1",
                                   "released 100,668 id 0", "pressed 400,368 id 0 taps 1"}));
}

TEST_F(TouchRoutingTest, EndWithoutMovementIsMatchedByItsCurrentPoint) {
    route(TouchPhase::Began, 100, 100, 100, 100);
    route(TouchPhase::Began, 200, 200, 200, 200);
    // The previous point is stale, but the current point is where slot 1 last was.
    route(TouchPhase::Cancelled, 200, 200, 250, 250);
    route(TouchPhase::Ended, 500, 500, 500, 500);  // matches no slot
    EXPECT_EQ(trace.take(), (Calls{"pressed 100,668 id 0 taps 1", "pressed 200,568 id 1 taps 1",
                                   "released 200,568 id 1", "released 500,268 id 2"}));
}

TEST_F(TouchRoutingTest, FingersOnOnePointKeepTheirOwnIds) {
    // Three fingers go down on one point: position cannot tell them apart, their fingers can.
    routeFinger(TouchPhase::Began, 5, 100, 100, 100, 100);
    routeFinger(TouchPhase::Began, 9, 100, 100, 100, 100);
    routeFinger(TouchPhase::Began, 3, 100, 100, 100, 100);
    routeFinger(TouchPhase::Moved, 9, 130, 100, 100, 100);
    routeFinger(TouchPhase::Moved, 5, 70, 100, 100, 100);
    routeFinger(TouchPhase::Ended, 3, 100, 100, 100, 100);  // where slot 0 went down
    routeFinger(TouchPhase::Ended, 9, 130, 100, 130, 100);
    routeFinger(TouchPhase::Cancelled, 5, 70, 100, 70, 100);
    EXPECT_EQ(trace.take(),
              (Calls{"pressed 100,668 id 0 taps 1", "pressed 100,668 id 1 taps 1",
                     "pressed 100,668 id 2 taps 1", "dragged 100,638 id 1", "dragged 100,698 id 0",
                     "released 100,668 id 2", "released 100,638 id 1", "released 100,698 id 0"}));
}

TEST_F(TouchRoutingTest, WindowPointsComeBackAsTheSameLandscapePoints) {
    // From the landscape window through the portrait view and back: the game sees the point
    // that was touched.
    testsupport::ManualClock clock;
    platform::TouchInput input(
        [&](TouchPhase phase, std::vector<Touch> const& touches) {
            EAGLView::routeTouches(phase, touches, 2, runtime);
        },
        clock);
    input.pointerDown(7, 300, 200);
    input.pointerMove(7, 320, 210);
    input.pointerUp(7, 320, 210);
    EXPECT_EQ(trace.take(), (Calls{"pressed 300,200 id 0 taps 1", "dragged 320,210 id 0",
                                   "released 320,210 id 0"}));
}
