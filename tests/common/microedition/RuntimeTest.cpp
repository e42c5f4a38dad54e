/*
 * Checks how the runtime keeps a stack of MIDlets and a table of pointer slots. setMIDlet pushes a
 * MIDlet and pauses the one below; destroying the top one, or its own notice that it is finished,
 * removes it and uncovers the next. Pointer calls update a slot first and then go on to the
 * current displayable, if there is one. The fixture installs a fresh runtime for each test, and
 * the recording MIDlet and its canvas write their calls to a shared trace, which the tests compare
 * in order.
 */
#include "microedition/Runtime.h"
#include "support/RecordingApp.h"

#include <gtest/gtest.h>

using midp::ReferenceCountedPointer;
using testsupport::RecordingMIDlet;
using testsupport::Trace;

namespace {

class RuntimeTest : public testing::Test {
protected:
    void SetUp() override { midp::Runtime::setRuntime(runtime); }
    // The two calls undo what a test may have left behind: without the first, the display and its
    // displayable would keep each other alive after the fixture is gone.
    void TearDown() override {
        display->setCurrent(nullptr);  // the display and its displayable hold each other
        midp::Runtime::setRuntime(nullptr);
    }

    // Members are destroyed in reverse order, so declaring the trace first keeps it valid while
    // the runtime below is torn down and its remaining MIDlets write their last calls.
    Trace trace;
    ReferenceCountedPointer<testsupport::PlainRuntime> runtime{new testsupport::PlainRuntime()};
    ReferenceCountedPointer<testsupport::ImmediateDisplay> display{
        new testsupport::ImmediateDisplay()};
};

}  // namespace

TEST_F(RuntimeTest, SettingASecondMIDletPausesTheFirstAndDestroyBringsItBack) {
    ReferenceCountedPointer<RecordingMIDlet> first(new RecordingMIDlet(trace, "first"));
    // This is kept as a raw pointer so that the stack has the only count. It must not be used
    // after destroyMIDlet below.
    RecordingMIDlet* second = new RecordingMIDlet(trace, "second");
    runtime->setMIDlet(first, display);
    runtime->setMIDlet(second, display);
    EXPECT_EQ(runtime->getCurrentMIDlet(), second);
    EXPECT_EQ(second->getDisplay(), display.get());
    // The loop reports true while a MIDlet is on the stack and false once the stack is empty.
    EXPECT_TRUE(runtime->eventLoop());
    runtime->destroyMIDlet(true);  // second had only the stack's count: it is gone now
    // The uncovered MIDlet becomes current without a call to startApp, as the trace below shows.
    EXPECT_EQ(runtime->getCurrentMIDlet(), first.get());
    EXPECT_EQ(trace.take(), (std::vector<std::string>{"first.pauseApp", "second.destroyApp true"}));
}

TEST_F(RuntimeTest, LifecycleCallsReachOnlyTheCurrentMIDlet) {
    // With no MIDlet set these three calls do nothing, and the trace at the end has no entry from
    // them.
    runtime->startMIDlet();
    runtime->pauseMIDlet();
    runtime->destroyMIDlet(false);
    EXPECT_FALSE(runtime->eventLoop());
    ReferenceCountedPointer<RecordingMIDlet> midlet(new RecordingMIDlet(trace));
    runtime->setMIDlet(midlet, display);
    runtime->startMIDlet();
    runtime->pauseMIDlet();
    midlet->notifyDestroyed();  // leaves the stack without destroyApp
    EXPECT_EQ(runtime->getCurrentMIDlet(), nullptr);
    EXPECT_EQ(trace.take(),
              (std::vector<std::string>{"midlet.startApp", "canvas.sizeChanged 768x1024",
                                        "canvas.orientationChanged 0", "midlet.pauseApp"}));
}

TEST_F(RuntimeTest, OutOfRangePointerIdsReadSlotZero) {
    // Slot 0 gets a known x of 5, which the lookup for id 7 must then return.
    runtime->pointerPressed(5, 6, 0, 1);
    // The addresses are compared to prove that a bad id, too high or negative, yields slot 0
    // itself and not a copy or a default.
    EXPECT_EQ(&runtime->getPointerStatus(7), &runtime->getPointerStatus(0));
    EXPECT_EQ(&runtime->getPointerStatus(-1), &runtime->getPointerStatus(0));
    EXPECT_NE(&runtime->getPointerStatus(3), &runtime->getPointerStatus(0));
    EXPECT_EQ(runtime->getPointerStatus(7).x, 5);
}

TEST_F(RuntimeTest, ClearAllForgetsPressesButKeepsCoordinates) {
    for (int id = 0; id < 3; ++id)
        runtime->pointerPressed(10 * id, 20 * id, id, 1);
    // Only the pressed state is cleared, so the last known position of each pointer can still be
    // read.
    runtime->pointerClearAll();
    for (int id = 0; id < 3; ++id) {
        EXPECT_EQ(runtime->getPointerStatus(id).pressed, 0);
        EXPECT_EQ(runtime->getPointerStatus(id).x, 10 * id);
        EXPECT_EQ(runtime->getPointerStatus(id).y, 20 * id);
    }
}

TEST_F(RuntimeTest, PointerEventsKeepSlotsAndReachTheCurrentDisplayable) {
    ReferenceCountedPointer<RecordingMIDlet> midlet(new RecordingMIDlet(trace));
    runtime->setMIDlet(midlet, display);
    // The tap count of 2 stored here is still there after the drag and the release below.
    runtime->pointerPressed(1, 2, 1, 2);  // no displayable yet: only the slot changes
    runtime->startMIDlet();
    EXPECT_EQ(runtime->getCurrentDisplayable(), midlet->canvas());
    // Taking the trace also empties it, so the start calls do not mix with the pointer events
    // checked later.
    trace.take();
    runtime->pointerDragged(3, 4, 1);
    EXPECT_EQ(runtime->getPointerStatus(1).pressed, 1);
    runtime->pointerReleased(5, 6, 1);
    EXPECT_EQ(runtime->getPointerStatus(1).pressed, 0);
    EXPECT_EQ(runtime->getPointerStatus(1).x, 5);
    EXPECT_EQ(runtime->getPointerStatus(1).tapCount, 2);
    EXPECT_EQ(trace.take(), (std::vector<std::string>{"dragged 3,4 id 1", "released 5,6 id 1"}));
}

TEST_F(RuntimeTest, DestructionDestroysEveryMIDletOnTheStack) {
    runtime->setMIDlet(new RecordingMIDlet(trace, "a"), display);
    runtime->setMIDlet(new RecordingMIDlet(trace, "b"), display);
    testing::internal::CaptureStdout();
    // The global pointer is cleared before the fixture lets go of its own, so the destructor runs
    // while the output is being captured. It works from the top of the stack down, which puts b
    // before a.
    midp::Runtime::setRuntime(nullptr);
    runtime = nullptr;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "~Runtime\n");
    EXPECT_EQ(trace.take(),
              (std::vector<std::string>{"a.pauseApp", "b.destroyApp true", "a.destroyApp true"}));
}
