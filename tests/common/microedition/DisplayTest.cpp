/*
 * Checks what a displayable is told when it is set on a display, shown, hidden or turned, and when
 * its paint is run. The recording canvas writes its calls into a trace; take() hands them over and
 * clears them, so tests call it first to discard the calls of their preparation. The display holds
 * back painting until showNotify(). Two tests change the current displayable during a paint, from
 * another thread and from within it.
 */
#include "microedition/Canvas.h"
#include "microedition/Display.h"
#include "microedition/Thread.h"
#include "support/RecordingApp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using midp::ReferenceCountedPointer;
using testsupport::RecordingCanvas;
using testsupport::Trace;
using Calls = std::vector<std::string>;

namespace {

class DisplayTest : public testing::Test {
protected:
    // Detaches whatever a test left on the display while all members still exist.
    void TearDown() override { display->setCurrent(nullptr); }

    // Declared first, so it is destroyed last and outlives the canvas that records into it.
    Trace trace;
    ReferenceCountedPointer<testsupport::ImmediateDisplay> display{
        new testsupport::ImmediateDisplay()};
    ReferenceCountedPointer<RecordingCanvas> canvas{new RecordingCanvas(trace)};
};

// Paints by blocking until told to finish, so a test can act while a frame is painted.
class SlowCanvas : public midp::Canvas {
public:
    // The two flags form a handshake: painting tells the test that the frame has begun, and
    // release lets it end. They are atomic because the two sides run on different threads.
    void paint(midp::Graphics*) override {
        painting = true;
        while (!release)
            std::this_thread::yield();
    }
    std::atomic<bool> painting{false};
    std::atomic<bool> release{false};
};

}  // namespace

TEST_F(DisplayTest, SettingWhileHiddenDefersShowNotifyToTheDisplaysShowing) {
    display->setCurrent(canvas);
    // A hidden display passes on size and orientation at once, but not showNotify.
    EXPECT_EQ(trace.take(), (Calls{"canvas.sizeChanged 768x1024", "canvas.orientationChanged 0"}));
    display->showNotify();
    // The repeated call adds nothing: the trace below holds a single showNotify.
    display->showNotify();
    display->hideNotify();
    EXPECT_EQ(trace.take(), (Calls{"canvas.showNotify", "canvas.hideNotify"}));
    EXPECT_EQ(canvas->getDisplay(), display.get());
}

TEST_F(DisplayTest, SettingTheSameDisplayableTwiceNotifiesNothing) {
    display->showNotify();
    display->setCurrent(canvas);
    trace.take();
    display->setCurrent(canvas);
    EXPECT_TRUE(trace.take().empty());
}

TEST_F(DisplayTest, SettingNullHidesAndDetachesTheOldOne) {
    display->setCurrent(canvas);
    trace.take();
    display->setCurrent(nullptr);
    // The old canvas gets hideNotify although this display was never shown.
    EXPECT_EQ(trace.take(), (Calls{"canvas.hideNotify"}));
    EXPECT_EQ(display->getCurrent(), nullptr);
    EXPECT_EQ(canvas->getDisplay(), nullptr);
    // Only the fixture's own pointer is left, so the display gave up its reference.
    EXPECT_EQ(canvas->getRefCount(), 1);
}

TEST_F(DisplayTest, OrientationChangeTellsTheCurrentDisplayableOnce) {
    display->setCurrent(canvas);
    trace.take();
    display->setOrientation(2);
    display->setOrientation(2);
    EXPECT_EQ(trace.take(), (Calls{"canvas.orientationChanged 2"}));
    EXPECT_EQ(canvas->getWidth(), 1024);
    EXPECT_EQ(canvas->getHeight(), 768);
    int rect[4] = {10, 20, 30, 40};
    canvas->transformRect(rect);
    // The rectangle is x, y, width and height, turned into the 768 wide portrait screen: x becomes
    // 768 - 20 - 40 = 708, y becomes the old x of 10, and the sides change places.
    EXPECT_EQ((std::vector<int>(rect, rect + 4)), (std::vector<int>{708, 10, 40, 30}));
}

TEST_F(DisplayTest, TransformRectFollowsEachOrientation) {
    display->setCurrent(canvas);
    struct Case {
        int orientation;
        std::vector<int> expected;
    };
    // Orientation 1 is a half turn: 768 - 10 - 30 = 728 and 1024 - 20 - 40 = 964, with the sides
    // kept.
    Case const cases[] = {{0, {10, 20, 30, 40}}, {1, {728, 964, 30, 40}}, {3, {708, 10, 40, 30}}};
    for (Case const& c : cases) {
        display->setOrientation(c.orientation);
        // transformRect() overwrites its argument, so each case needs a new rectangle.
        int rect[4] = {10, 20, 30, 40};
        canvas->transformRect(rect);
        EXPECT_EQ((std::vector<int>(rect, rect + 4)), c.expected);
    }
}

TEST_F(DisplayTest, RefreshPaintsOnlyAShownCanvas) {
    display->setCurrent(canvas);
    display->refresh();
    // The canvas is current but the display is not shown yet, so refresh() must not paint.
    EXPECT_EQ(canvas->paints.load(), 0);
    display->showNotify();
    canvas->repaint();
    canvas->serviceRepaints();
    EXPECT_EQ(display->repaints, 1);
    EXPECT_EQ(canvas->paints.load(), 1);
    EXPECT_FALSE(display->vibrate(100));
}

TEST_F(DisplayTest, CanvasWithoutDisplayIgnoresRepaints) {
    canvas->repaint();
    canvas->serviceRepaints();
    EXPECT_EQ(display->repaints, 0);
    EXPECT_EQ(canvas->paints.load(), 0);
}

TEST_F(DisplayTest, SetCurrentFromAnotherThreadWaitsForTheFrameBeingPainted) {
    ReferenceCountedPointer<SlowCanvas> slow(new SlowCanvas());
    display->showNotify();
    display->setCurrent(slow);
    std::thread frame([&] { display->refresh(); });
    // Without this wait the other thread could switch the canvas before the paint had started, and
    // there would be nothing to wait for.
    while (!slow->painting)
        std::this_thread::yield();
    std::atomic<bool> switched{false};
    std::thread other([&] {
        display->setCurrent(canvas);
        switched = true;
    });
    // Goes on only when the other thread is held up by the paint, so the check below does not
    // depend on timing.
    while (display->waitingForThePaint() == 0)
        std::this_thread::yield();
    EXPECT_FALSE(switched.load());  // still waiting for the paint
    EXPECT_EQ(display->getCurrent(), slow.get());
    // Must come before the joins: the frame thread paints until it is released, and the other
    // thread waits for that paint.
    slow->release = true;
    frame.join();
    other.join();
    EXPECT_EQ(display->getCurrent(), canvas.get());
}

TEST_F(DisplayTest, SetCurrentFromInsidePaintTakesEffectAtOnce) {
    // A canvas that hands the screen to another one while it paints.
    class HandingCanvas : public midp::Canvas {
    public:
        explicit HandingCanvas(midp::Displayable* next) : m_next(next) {}
        // Runs on the painting thread, so waiting for the paint to finish here would never end;
        // the switch has to go through directly.
        void paint(midp::Graphics*) override { getDisplay()->setCurrent(m_next); }

    private:
        // Not a counted reference: the fixture keeps the next canvas alive.
        midp::Displayable* m_next;
    };
    ReferenceCountedPointer<HandingCanvas> handing(new HandingCanvas(canvas));
    display->showNotify();
    display->setCurrent(handing);
    display->refresh();
    EXPECT_EQ(display->getCurrent(), canvas.get());
    EXPECT_EQ(handing->getDisplay(), nullptr);
}

TEST(Canvas, KeypadMapsGameActionsBothWays) {
    class Plain : public midp::Canvas {
        void paint(midp::Graphics*) override {}
    };
    ReferenceCountedPointer<Plain> canvas(new Plain());
    struct Case {
        int key;
        int action;
    };
    // Keys 9 and 12 map to themselves, while keys without a game action give 0.
    Case const toAction[] = {{'2', 1}, {'4', 2}, {'5', 8}, {'6', 5}, {'8', 6}, {'1', 0},
                             {'#', 0}, {9, 9},   {12, 12}, {3, 0},   {0, 0}};
    for (Case const& c : toAction)
        EXPECT_EQ(canvas->getGameAction(c.key), c.action) << c.key;
    // Here the action is the input and the key the expected result. The two ways are not exact
    // opposites: actions 8 and 12 both lead to '5', but '5' leads back to 8 only.
    Case const toKey[] = {{'2', 1},   {'4', 2},   {'6', 5},   {'8', 6}, {'5', 8}, {'5', 12},
                          {'#', '#'}, {'*', '*'}, {'0', '0'}, {0, 13},  {0, 3}};
    for (Case const& c : toKey)
        EXPECT_EQ(canvas->getKeyCode(c.action), c.key) << c.action;
    EXPECT_TRUE(canvas->isCanvas());
    EXPECT_TRUE(canvas->isDoubleBuffered());
    EXPECT_FALSE(canvas->hasPointerEvents());
}
