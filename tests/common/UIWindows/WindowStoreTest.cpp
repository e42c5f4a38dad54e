// The window store driven as the engine drives it: its update and drawing on a frame thread
// of their own, touches handed over from the test's thread (the main thread's role). Windows
// made by type, touched, scrolled and closed with their results; several closing at once; a
// window pushed from another's update; touches while the frame thread waits for the main
// thread; windows whose owner is gone.
#include "UIWindows/ConfirmationWindow.h"
#include "UIWindows/PleaseWaitWindow.h"
#include "UIWindows/PopupBox.h"
#include "UIWindows/ScrollBar.h"
#include "UIWindows/Toolkit.h"
#include "UIWindows/WindowStore.h"

#include "support/GlesScreen.h"
#include "support/RecordingElement.h"
#include "support/WidgetEngine.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::GlesScreen;
using UI::WindowStore;

// A window that counts its updates and draws, and may push another window from its update.
class CountingWindow : public UI::Window {
public:
    using UI::Window::Window;
    // The push comes after the base update and happens once, since the pointer is cleared. It runs
    // while the store is in the middle of its own update, which is the case the tests want to
    // reach.
    void update(int ms) override {
        ++updates;
        UI::Window::update(ms);
        if (push) {
            UI::windowStore()->pushWindow(push);
            push = nullptr;
        }
    }
    void render(midp::Graphics* g, int top, int left) override {
        ++draws;
        UI::Window::render(g, top, left);
    }
    int updates = 0;
    int draws = 0;
    // Set by a test between frames and used up by the next update.
    UI::Window* push = nullptr;
};

// The store and the screen are worked on through frameThread.run, and only touches go in directly
// from the test's thread. The run call must not return before its work is done: the helpers below
// return locals that their lambdas fill by reference.
class WindowStores : public ::testing::Test {
protected:
    testsupport::WidgetEngine setup;
    WindowStore& store = setup.store();
    testsupport::FrameThread frameThread;
    std::unique_ptr<GlesScreen> screen;

    void SetUp() override {
        // The screen is created on the frame thread and reset there in TearDown, so the thread
        // that draws with it is also the one that makes and destroys it.
        frameThread.run([this] {
            screen = std::make_unique<GlesScreen>(platform::GlesApi::ES2_0,
                                                  GlesScreen::Backing::Recording);
        });
    }
    void TearDown() override {
        frameThread.run([this] { screen.reset(); });
    }
    // One frame on the frame thread: the store's update, then its drawing.
    void frame(int ms = 34) {
        frameThread.run([this, ms] {
            // The update goes first, so a window opened or removed by it is already present or
            // absent in the same frame's drawing.
            store.update(ms);
            midp::Graphics* g = screen->graphics();
            g->setClip(0, 0, 1024, 768);
            store.render(g);
        });
    }
    // The window returned is still pending and joins the store's count at the next frame. Unless
    // it is told otherwise, the store deletes a window once it has closed and been removed, so the
    // pointer must not be used after that frame.
    UI::Window* create(int type, int x = 0, int y = 0, int w = 0, int h = 0) {
        UI::Window* window = nullptr;
        frameThread.run([&] { window = store.createWindow(type, x, y, w, h); });
        return window;
    }
    // Hands the window to the store, which from then on deletes it when it closes, unless
    // setDeleteOnClosed(false) was called.
    UI::Window* push(UI::Window* window) {
        frameThread.run([&] { store.pushWindow(window); });
        return window;
    }
    // A press and a release at the centre of a button, from the test's thread.
    void tap(UI::Button const& button) {
        // The position is read when the tap is made, so the window must already be open and laid
        // out. Tests run a frame afterwards before they look at the effect.
        int const x = button.getX() + button.getWidth() / 2;
        int const y = button.getY() + button.getHeight() / 2;
        store.pointerPressed(x, y, 0);
        store.pointerReleased(x, y, 0);
    }
    int windowCount() {
        int count = 0;
        frameThread.run([&] { count = store.getWindowCount(); });
        return count;
    }
};

TEST_F(WindowStores, TypesWithoutAWindowMakeNothing) {
    // A type number with no window behind it, in or out of the range, gives null and leaves
    // nothing pending for the next update.
    for (int type : {5, 6, 16, 17, 36, -1, 1000}) {
        EXPECT_EQ(create(type), nullptr) << type;
    }
    frame();
    EXPECT_EQ(windowCount(), 0);
}

TEST_F(WindowStores, CreatedWindowsOpenAtTheNextUpdate) {
    struct Case {
        int type;
        // The same figures are passed to createWindow and expected back, so the full-screen rows
        // also ask for 1024 by 768.
        int x, y, width, height;  // expected rectangle
    };
    Case const cases[] = {
        {WindowStore::WINDOW, 10, 20, 300, 200},
        {WindowStore::WINDOW_WITH_BACKGROUND, 50, 60, 400, 100},
        {WindowStore::EXIT_TO_BROWSER_CONFIRM, 0, 0, 1024, 768},
        {WindowStore::NEW_GAME_CONFIRM, 0, 0, 1024, 768},
        {WindowStore::TUTORIAL_CONFIRM, 0, 0, 1024, 768},
        {WindowStore::CHALLENGE_CONFIRM, 0, 0, 1024, 768},
        {WindowStore::ENABLE_SHARE_DATA_CONFIRM, 0, 0, 1024, 768},
        {WindowStore::DISABLE_SHARE_DATA_CONFIRM, 0, 0, 1024, 768},
        {WindowStore::SHARE_DATA_ENABLED_CONFIRM, 0, 0, 1024, 768},
        {WindowStore::SHARE_DATA_DISABLED_CONFIRM, 0, 0, 1024, 768},
        {WindowStore::PLEASE_WAIT, 0, 0, 1024, 768},
        {WindowStore::NO_STORAGE, 0, 0, 1024, 768},
    };
    int open = 0;
    for (Case const& c : cases) {
        UI::Window* window = create(c.type, c.x, c.y, c.width, c.height);
        ASSERT_NE(window, nullptr) << c.type;
        // Windows pile up from case to case. For the third one the count is 2 before the frame and
        // 3 after it, and the new window is found at index 2, the last place.
        EXPECT_EQ(windowCount(), open) << c.type;  // pending until the update
        frame();
        ++open;
        ASSERT_EQ(windowCount(), open) << c.type;
        UI::Window const* opened = nullptr;
        frameThread.run([&] { opened = store.getWindow(open - 1); });
        EXPECT_EQ(opened, window);
        EXPECT_EQ(window->getX(), c.x) << c.type;
        EXPECT_EQ(window->getY(), c.y) << c.type;
        EXPECT_EQ(window->getWidth(), c.width) << c.type;
        EXPECT_EQ(window->getHeight(), c.height) << c.type;
    }
}

// Each window's buttons close it with their result; the store keeps the result of the window
// it removed until a scene takes it.
TEST_F(WindowStores, ButtonsCloseTheirWindowsWithTheirResults) {
    enum Button { LEFT, RIGHT, OK, RETRY, BACK };
    struct Case {
        int type;
        int message;  // 0 waiting, 1 succeeded, 2 failed
        Button button;
        UI::WindowResult result;
    };
    // A waiting window has different buttons after each outcome: OK after success, and retry or
    // back after failure. A failed wait left by its back button gives 2, the same as the right
    // button of a question.
    Case const cases[] = {
        {WindowStore::NEW_GAME_CONFIRM, 0, LEFT, 1},  {WindowStore::NEW_GAME_CONFIRM, 0, RIGHT, 2},
        {WindowStore::CHALLENGE_CONFIRM, 0, LEFT, 1}, {WindowStore::NO_STORAGE, 0, RIGHT, 2},
        {WindowStore::PLEASE_WAIT, 1, OK, 3},         {WindowStore::PLEASE_WAIT, 2, RETRY, 1},
        {WindowStore::PLEASE_WAIT, 2, BACK, 2},
    };
    for (Case const& c : cases) {
        UI::Window* window = create(c.type);
        frame();
        UI::Button const* button = nullptr;
        if (c.type == WindowStore::PLEASE_WAIT) {
            auto* wait = static_cast<UI::PleaseWaitWindow*>(window);
            // The outcome is set on the frame thread, where the window is also updated and drawn,
            // and before the tap, because the button to be tapped belongs to that outcome.
            frameThread.run([&] {
                if (c.message == 1)
                    wait->Succeeded(StringConstants::UPLOAD_POSTED);
                else if (c.message == 2)
                    wait->Failed(StringConstants::UPLOAD_FAILED);
                store.getNetworkWaitEffect()->stop();
            });
            button = c.button == OK      ? &wait->getOkButton()
                     : c.button == RETRY ? &wait->getRetryButton()
                                         : &wait->getBackButton();
        } else {
            auto* confirm = static_cast<UI::ConfirmationWindow*>(window);
            button = c.button == LEFT ? &confirm->getLeftButton() : &confirm->getRightButton();
        }
        tap(*button);
        // This frame removes the window and deletes it along with its buttons, so the checks below
        // use only the case and the store.
        frame();
        EXPECT_EQ(windowCount(), 0) << c.type << " " << c.button;
        EXPECT_EQ(store.getWindowResult(), c.result) << c.type << " " << c.button;
        // Kept until taken; taken once.
        EXPECT_EQ(store.getWindowResult(), c.result);
        // Reading the result leaves it in place, while taking it resets it to 0, which stands for
        // no result. Without the take, a result would carry over into the next case.
        EXPECT_EQ(store.takeWindowResult(), c.result);
        EXPECT_EQ(store.takeWindowResult(), 0);
        EXPECT_EQ(store.getWindowResult(), 0);
    }
}

TEST_F(WindowStores, PressedButtonSlidOffDoesNotClose) {
    auto* confirm = static_cast<UI::ConfirmationWindow*>(create(WindowStore::TUTORIAL_CONFIRM));
    frame();
    UI::MajorButton const& yes = confirm->getLeftButton();
    int const x = yes.getX() + yes.getWidth() / 2;
    int const y = yes.getY() + yes.getHeight() / 2;
    // The frame after the press shows the button held down. The finger then moves up to y 100, off
    // the button, and the release there must neither close the window nor leave a result.
    store.pointerPressed(x, y, 0);
    frame();
    EXPECT_TRUE(yes.isPressed());
    store.pointerDragged(x, 100, 0);
    store.pointerReleased(x, 100, 0);
    frame();
    EXPECT_FALSE(yes.isPressed());
    EXPECT_EQ(windowCount(), 1);
    EXPECT_EQ(store.getWindowResult(), 0);
    store.clearWindowResult();
}

TEST_F(WindowStores, TouchOnTheLeftOrTopEdgeReachesNoFullScreenWindow) {
    auto* popup =
        static_cast<UI::PopupBox*>(push(new UI::PopupBox(StringConstants::CONFIRM_NEW_GAME)));
    frame();
    // A window gets its first update in the frame after the one that opens it, so the popup has
    // aged by 600 + 600 = 1200 ms here, not counting the opening frame.
    frame(600);
    frame(600);  // open for more than a second
    // A point with x or y equal to the window's own edge counts as outside. For a window at (0, 0)
    // the first point inside is (1, 1), and the release there closes the popup with result 1
    // without any press.
    for (auto [x, y] : {std::pair{0, 300}, std::pair{500, 0}}) {
        store.pointerReleased(x, y, 0);
        frame();
        EXPECT_EQ(windowCount(), 1) << x << ", " << y;
    }
    EXPECT_FALSE(popup->isClosed());
    store.pointerReleased(1, 1, 0);
    frame();
    EXPECT_EQ(windowCount(), 0);
    EXPECT_EQ(store.takeWindowResult(), 1);
}

TEST_F(WindowStores, EveryWindowUnderTheTouchGetsIt) {
    // The windows overlap from (300, 300) to (600, 600), so the touch at (400, 350) lies in both.
    // Being on top does not stop the lower window from getting it.
    auto* below = new UI::Window(0, 0, 600, 600);
    auto* above = new UI::Window(300, 300, 600, 400);
    auto* belowChild = new testsupport::RecordingElement(0, 0, 580, 580, false);
    auto* aboveChild = new testsupport::RecordingElement(0, 0, 580, 380, false);
    below->addElement(belowChild);
    above->addElement(aboveChild);
    push(below);
    push(above);
    frame();
    store.pointerPressed(400, 350, 3);
    frame();
    ASSERT_EQ(belowChild->touches.size(), 1u);
    ASSERT_EQ(aboveChild->touches.size(), 1u);
    // Each child sees the touch less its window's position and the margin of 10: 400 - 0 - 10 =
    // 390 below, and 400 - 300 - 10 = 90 above. The height works the same way, 350 - 300 - 10 =
    // 40.
    EXPECT_EQ(belowChild->touches[0].x, 390);  // window-relative, less the margin
    EXPECT_EQ(aboveChild->touches[0].x, 90);
    EXPECT_EQ(aboveChild->touches[0].y, 40);
    EXPECT_EQ(aboveChild->touches[0].pointerId, 3);
}

TEST_F(WindowStores, TheLastWindowToCloseInAFrameLeavesTheResult) {
    auto* first = push(new UI::Window(0, 0, 100, 100));
    auto* second = push(new UI::Window(0, 0, 100, 100));
    auto* third = push(new UI::Window(0, 0, 100, 100));
    frame();
    frameThread.run([&] {
        // The third window is closed first but leaves its 9 as the final result. What counts is
        // the order in which the windows were opened, not the order of the close calls, so 5 and 6
        // are overwritten.
        third->close(9);
        first->close(5);
        second->close(6);
    });
    frame();
    EXPECT_EQ(windowCount(), 0);
    EXPECT_EQ(store.takeWindowResult(), 9);
}

TEST_F(WindowStores, WindowPushedFromAnUpdateIsDrawnAtOnceAndUpdatedNextFrame) {
    auto* parent = new CountingWindow(0, 0, 100, 100);
    auto* child = new CountingWindow(0, 0, 50, 50);
    push(parent);
    frame();
    // The frame that opens a window draws it without updating it.
    EXPECT_EQ(parent->updates, 0);
    EXPECT_EQ(parent->draws, 1);
    // The parent pushes the child during the second frame's update. The child is drawn in that
    // frame but waits until the third for its first update, so a pushed window must be drawable
    // before it has ever been updated.
    parent->push = child;
    frame();
    EXPECT_EQ(child->updates, 0);
    EXPECT_EQ(child->draws, 1);
    frame();
    EXPECT_EQ(child->updates, 1);
    EXPECT_EQ(child->draws, 2);
}

TEST_F(WindowStores, WindowClosingInItsUpdateGoesInTheSameFrame) {
    struct Closing : CountingWindow {
        using CountingWindow::CountingWindow;
        void update(int ms) override {
            // The window closes itself at the end of its own update, while the store is still
            // going through its windows.
            CountingWindow::update(ms);
            close(4);
        }
    };
    auto* window = new Closing(0, 0, 10, 10);
    push(window);
    frame();
    // The first frame only opens the window. Its first update, and so its closing and removal,
    // come in the second.
    EXPECT_EQ(windowCount(), 1);
    frame();
    EXPECT_EQ(windowCount(), 0);
    EXPECT_EQ(store.takeWindowResult(), 4);
}

TEST_F(WindowStores, TouchesWhileTheFrameThreadWaitsAreDropped) {
    auto* confirm = static_cast<UI::ConfirmationWindow*>(create(WindowStore::NEW_GAME_CONFIRM));
    frame();
    // Setting this twice is undone by one unset below, so it works as a flag and not as a counter
    // of nested waits.
    store.setWaitingForMainThread();
    store.setWaitingForMainThread();  // raised once however often it is set
    EXPECT_TRUE(store.isWaitingForMainThread());
    // This tap would normally close the window with 2. While the flag is raised it has no effect,
    // and the window is still there after a frame.
    tap(confirm->getRightButton());
    frame();
    EXPECT_EQ(windowCount(), 1);
    store.unsetWaitingForMainThread();
    EXPECT_FALSE(store.isWaitingForMainThread());
    // An unset too many must not push the state below zero; the tap that follows still gets
    // through.
    store.unsetWaitingForMainThread();  // never below 0
    EXPECT_FALSE(store.isWaitingForMainThread());
    tap(confirm->getRightButton());
    frame();
    EXPECT_EQ(windowCount(), 0);
    EXPECT_EQ(store.takeWindowResult(), 2);
}

TEST_F(WindowStores, DraggingAWindowScrollsItAndItRunsOnAfterTheRelease) {
    UI::Window* list = create(WindowStore::WINDOW, 100, 100, 400, 300);
    frameThread.run([&] {
        // Thirty rows of 50 make 1500 pixels of content in a window 300 high, which is what calls
        // for the vertical scroll bar.
        for (int row = 0; row < 30; ++row)
            list->addElement(new testsupport::RecordingElement(0, row * 50, 360, 50, false));
    });
    frame();
    ASSERT_NE(list->getVerticalScrollBar(), nullptr);
    // A frame runs after each touch, so the drag arrives as separate steps: 350 to 320 to 290, 60
    // pixels up in all. The content follows the finger exactly, giving an offset of -60.
    store.pointerPressed(300, 350, 0);
    frame();
    store.pointerDragged(300, 320, 0);
    frame();
    store.pointerDragged(300, 290, 0);
    frame();
    EXPECT_EQ(list->getClientOffsetY(), -60);
    store.pointerReleased(300, 290, 0);
    frame();
    int const released = list->getClientOffsetY();
    frame();
    frame();
    EXPECT_LT(list->getClientOffsetY(), released);  // still moving the same way
    // Two hundred frames of 34 ms are nearly seven seconds, enough for the movement to die out.
    // Offsets are negative when scrolled down, so the lower limit is minus getClientMaxY.
    for (int i = 0; i < 200; ++i)
        frame();
    EXPECT_EQ(list->getVerticalScrollBar()->getVelocity(), 0);
    EXPECT_GE(list->getClientOffsetY(), -list->getClientMaxY());
}

TEST_F(WindowStores, WindowsOfAnOwnerThatIsGoneCloseCleanly) {
    UI::Window* wait = create(WindowStore::PLEASE_WAIT);
    auto* popup = new UI::PopupBox(StringConstants::CONFIRM_NEW_GAME);
    push(popup);
    frame();
    ASSERT_EQ(windowCount(), 2);
    EXPECT_TRUE(store.getNetworkWaitEffect()->isAnimating());
    // A result an earlier window left and nobody took.
    auto* stale = push(new UI::Window(0, 0, 10, 10));
    frame();
    frameThread.run([&] { stale->close(3); });
    frame();
    ASSERT_EQ(store.getWindowResult(), 3);

    frameThread.run([&] { store.closeAllWindows(); });
    // Closing marks the windows at once, but they are removed only by the next update. The pointer
    // is therefore still valid here and no longer after the frame below.
    EXPECT_TRUE(wait->isClosed());
    frame();
    EXPECT_EQ(windowCount(), 0);
    EXPECT_FALSE(store.getNetworkWaitEffect()->isAnimating());
    // Closing everything leaves no result, neither from the windows just closed nor the 3 left
    // from before, so the next owner starts with none.
    EXPECT_EQ(store.getWindowResult(), 0);
}

TEST_F(WindowStores, KeptWindowIsDroppedNotDeletedAndCanOpenAgain) {
    auto kept = std::make_unique<CountingWindow>(0, 0, 100, 100);
    // The unique_ptr owns this window. Without this call the store would delete it on closing, and
    // the unique_ptr would delete it a second time.
    kept->setDeleteOnClosed(false);
    push(kept.get());
    frame();
    frameThread.run([&] { kept->close(1); });
    frame();
    EXPECT_EQ(windowCount(), 0);
    EXPECT_EQ(store.takeWindowResult(), 1);
    frameThread.run([&] {
        // The window still carries its closed mark from the first time, so the mark is taken off
        // before the window is pushed again.
        kept->clearClosed();
        store.pushWindow(kept.get());
    });
    frame();
    EXPECT_EQ(windowCount(), 1);
    // The store must let go of the window before the test ends, because the unique_ptr destroys it
    // then, ahead of the store.
    frameThread.run([&] { store.closeAllWindows(); });
    frame();
    EXPECT_EQ(windowCount(), 0);
}

}  // namespace
