// Window elements and windows: the client area and its scroll bars, scrolling by dragging and
// its ends, which child a touch reaches (and where), the bordered and titled windows, and the
// titled window's back button.
#include "UIWindows/ScrollBar.h"
#include "UIWindows/TitledWindow.h"
#include "UIWindows/Window.h"

#include "qk_sdk/ads/ADManager.h"
#include "support/GlesScreen.h"
#include "support/RecordingAdClient.h"
#include "support/RecordingElement.h"
#include "support/Strings.h"
#include "support/WidgetEngine.h"

#include <gtest/gtest.h>

namespace {

using testsupport::RecordingElement;

class Windows : public ::testing::Test {
protected:
    testsupport::WidgetEngine setup;
};

TEST_F(Windows, ElementContainsExcludesItsLeftAndTopEdges) {
    RecordingElement element(0, 0, 100, 50);
    struct Case {
        int x, y;
        bool inside;
    };
    Case const cases[] = {{0, 10, false},   {10, 0, false},  {1, 1, true},   {99, 49, true},
                          {100, 10, false}, {10, 50, false}, {-5, 10, false}};
    for (Case const& c : cases)
        EXPECT_EQ(element.contains(c.x, c.y), c.inside) << c.x << ", " << c.y;
    EXPECT_EQ(element.toRelativeX(30), 30);
    element.setPosition(20, 40);
    EXPECT_FALSE(element.contains(20, 60));
    EXPECT_TRUE(element.contains(21, 41));
    EXPECT_EQ(element.toRelativeY(45), 5);
}

TEST_F(Windows, ClientAreaLiesInsideTheMargin) {
    UI::Window screen;
    EXPECT_EQ(screen.getClientX(), 10);
    EXPECT_EQ(screen.getClientY(), 10);
    EXPECT_EQ(screen.getClientWidth(), 1004);
    EXPECT_EQ(screen.getClientHeight(), 748);
    UI::Window small(100, 200, 300, 150);
    EXPECT_EQ(small.getClientX(), 110);
    EXPECT_EQ(small.getClientY(), 210);
    EXPECT_EQ(small.getClientWidth(), 280);
    EXPECT_EQ(small.getClientHeight(), 130);
    small.setPosition(0, 0);
    EXPECT_EQ(small.getClientX(), 10);
    UI::Window tiny(0, 0, 12, 5);
    EXPECT_EQ(tiny.getClientWidth(), 0);
    EXPECT_EQ(tiny.getClientHeight(), 0);
}

TEST_F(Windows, ScrollBarsAppearWhenTheContentDoesNotFit) {
    UI::Window window(0, 0, 220, 220);  // client 200 x 200
    window.addElement(new RecordingElement(0, 0, 100, 195));
    EXPECT_EQ(window.getVerticalScrollBar(), nullptr);
    EXPECT_EQ(window.getClientMaxY(), 0);

    // Reaching 6 px past the bottom (content padding 5): a vertical bar, 16 px narrower.
    window.addElement(new RecordingElement(0, 0, 100, 201));
    ASSERT_NE(window.getVerticalScrollBar(), nullptr);
    EXPECT_EQ(window.getHorizontalScrollBar(), nullptr);
    EXPECT_EQ(window.getClientWidth(), 184);
    EXPECT_EQ(window.getClientMaxY(), 6);
    EXPECT_EQ(window.getVerticalScrollBar()->getX(), 184);
    EXPECT_EQ(window.getVerticalScrollBar()->getHeight(), 200);

    // A later element keeps the bar's room out of the client area.
    window.addElement(new RecordingElement(0, 0, 50, 10));
    EXPECT_EQ(window.getClientWidth(), 184);

    // Content 190 wide fits 200 but not 184: the vertical bar brings the horizontal one.
    window.addElement(new RecordingElement(0, 0, 185, 10));
    ASSERT_NE(window.getHorizontalScrollBar(), nullptr);
    EXPECT_EQ(window.getClientHeight(), 190);
    EXPECT_EQ(window.getClientMaxX(), 6);
    EXPECT_EQ(window.getClientMaxY(), 16);
    EXPECT_EQ(window.getHorizontalScrollBar()->getY(), 190);
    EXPECT_EQ(window.getHorizontalScrollBar()->getWidth(), 184);
    EXPECT_EQ(window.getVerticalScrollBar()->getHeight(), 190);

    // Growing the window makes both bars go.
    window.setDimensions(400, 400);
    EXPECT_EQ(window.getVerticalScrollBar(), nullptr);
    EXPECT_EQ(window.getHorizontalScrollBar(), nullptr);
    EXPECT_EQ(window.getClientWidth(), 380);
}

TEST_F(Windows, DraggingScrollsTheContentAndStopsAtItsEnds) {
    // The child fills the content but takes no touches, so every drag scrolls.
    UI::Window scroller(0, 0, 220, 220);
    scroller.addElement(new RecordingElement(0, 0, 400, 595, false));
    int const maxX = scroller.getClientMaxX();
    int const maxY = scroller.getClientMaxY();
    EXPECT_EQ(maxX, 405 - 184);
    EXPECT_EQ(maxY, 600 - 190);
    EXPECT_FALSE(scroller.pointerPressed(100, 100, 0));
    EXPECT_TRUE(scroller.getVerticalScrollBar()->isScrolling());
    scroller.pointerDragged(90, 60, 0);
    EXPECT_EQ(scroller.getClientOffsetX(), -10);
    EXPECT_EQ(scroller.getClientOffsetY(), -40);
    scroller.pointerDragged(150, 100, 0);  // back past the start
    EXPECT_EQ(scroller.getClientOffsetX(), 0);
    EXPECT_EQ(scroller.getClientOffsetY(), 0);
    scroller.pointerDragged(-1000, -2000, 0);
    EXPECT_EQ(scroller.getClientOffsetX(), -maxX);
    EXPECT_EQ(scroller.getClientOffsetY(), -maxY);
    scroller.pointerReleased(-1000, -2000, 0);
    EXPECT_FALSE(scroller.getVerticalScrollBar()->isScrolling());
    // Offsets set from outside keep to the range too.
    scroller.setClientOffsetY(25);
    EXPECT_EQ(scroller.getClientOffsetY(), 0);
    scroller.setClientOffsetX(-5000);
    EXPECT_EQ(scroller.getClientOffsetX(), -maxX);
}

// A touch reaches the first child whose rectangle holds it, in the child's own coordinates:
// children lie in the client area (10 px in) and move with the scroll offset, as drawn.
TEST_F(Windows, TouchesReachTheChildUnderThePointOnly) {
    UI::Window window(100, 100, 400, 400);
    auto* upper = new RecordingElement(20, 10, 100, 40);
    auto* lower = new RecordingElement(20, 80, 100, 40);
    window.addElement(upper);
    window.addElement(lower);
    struct Case {
        int x, y;  // relative to the window
        RecordingElement* target;
        int rx, ry;
    };
    Case const cases[] = {
        {30, 20, upper, 0, 0},      // the child's top-left pixel
        {129, 59, upper, 99, 39},   // its bottom-right one
        {29, 40, nullptr, 0, 0},    // left of the children
        {50, 15, nullptr, 0, 0},    // above the first child
        {50, 75, nullptr, 0, 0},    // between the two children
        {50, 95, lower, 20, 5},     // on the lower child
        {140, 100, nullptr, 0, 0},  // right of both
    };
    for (Case const& c : cases) {
        upper->touches.clear();
        lower->touches.clear();
        bool const consumed = window.pointerPressed(c.x, c.y, 2);
        EXPECT_EQ(consumed, c.target != nullptr) << c.x << ", " << c.y;
        for (RecordingElement* element : {upper, lower}) {
            if (element != c.target) {
                EXPECT_TRUE(element->touches.empty()) << c.x << ", " << c.y;
                continue;
            }
            ASSERT_EQ(element->touches.size(), 1u) << c.x << ", " << c.y;
            EXPECT_EQ(element->touches[0].x, c.rx);
            EXPECT_EQ(element->touches[0].y, c.ry);
            EXPECT_EQ(element->touches[0].pointerId, 2);
        }
    }
}

TEST_F(Windows, ScrolledChildrenAreTouchedWhereTheyAreDrawn) {
    UI::Window window(0, 0, 200, 200);
    auto* far = new RecordingElement(0, 300, 100, 40);
    window.addElement(far);
    window.setClientOffsetY(-1000);
    ASSERT_EQ(window.getClientOffsetY(), -165);  // 345 of content in 180
    // Drawn at client y 10 - 165 + 300 = 145.
    EXPECT_FALSE(window.pointerReleased(50, 144, 0));
    EXPECT_TRUE(window.pointerReleased(50, 150, 0));
    ASSERT_EQ(far->touches.size(), 1u);
    EXPECT_EQ(far->touches[0].y, 5);
}

TEST_F(Windows, UnconsumedTouchOnAChildStillScrolls) {
    UI::Window window(0, 0, 200, 200);
    window.addElement(new RecordingElement(0, 0, 100, 40, false));
    window.addElement(new RecordingElement(0, 400, 100, 40));
    EXPECT_FALSE(window.pointerPressed(20, 20, 0));
    window.pointerDragged(20, 0, 0);
    EXPECT_EQ(window.getClientOffsetY(), -20);
}

TEST_F(Windows, ElementsAreOwnedFoundAndRemoved) {
    UI::Window window(0, 0, 200, 200);
    auto* a = window.addElement(new RecordingElement(0, 0, 10, 10));
    auto* b = window.addElement(new RecordingElement(0, 300, 10, 10));
    EXPECT_EQ(window.getElement(0), a);
    EXPECT_EQ(window.getElement(1), b);
    EXPECT_EQ(window.getElement(2), nullptr);
    EXPECT_EQ(window.getElement(-1), nullptr);
    RecordingElement stranger(0, 0, 1, 1);
    EXPECT_EQ(window.removeElement(&stranger), nullptr);
    EXPECT_EQ(window.getElementCount(), 2);
    int const maxY = window.getClientMaxY();
    EXPECT_EQ(window.removeElement(b), b);
    EXPECT_EQ(window.getElementCount(), 1);
    EXPECT_EQ(window.getClientMaxY(), maxY);  // the content keeps its size
    delete b;
}

TEST_F(Windows, UpdateReachesChildrenAndClosingKeepsTheResult) {
    UI::Window window;
    auto* child = new RecordingElement(0, 0, 10, 10);
    window.addElement(child);
    window.update(34);
    EXPECT_EQ(child->updates, std::vector<int>{34});
    EXPECT_FALSE(window.isClosed());
    EXPECT_TRUE(window.deleteOnClosed());
    window.close(7);
    EXPECT_TRUE(window.isClosed());
    EXPECT_EQ(window.getWindowResult(), 7);
    window.clearClosed();
    EXPECT_FALSE(window.isClosed());
    EXPECT_EQ(window.getWindowResult(), 0);
}

TEST_F(Windows, ChildrenDrawInTheScrolledClientArea) {
    testsupport::GlesScreen screen(platform::GlesApi::ES2_0,
                                   testsupport::GlesScreen::Backing::Recording);
    UI::WindowWithBackground window(100, 50, 300, 200);
    auto* child = new RecordingElement(5, 400, 10, 10);
    window.addElement(child);
    window.setClientOffsetY(-100);
    midp::Graphics* g = screen.graphics();
    g->setClip(0, 0, 1024, 768);
    window.render(g);
    ASSERT_EQ(child->draws.size(), 1u);
    EXPECT_EQ(child->draws[0].left, 110);
    EXPECT_EQ(child->draws[0].top, 60 - 100);
    // The clip is put back.
    EXPECT_EQ(g->getClipWidth(), 1024);
    EXPECT_EQ(g->getClipHeight(), 768);
}

TEST_F(Windows, TitledWindowBackButtonClosesOnlyOnARelease) {
    testsupport::AdGlue ads;
    ADManager::GetInstance()->SetADBannerPosition(11);
    UI::TitledWindow window(StringConstants::MENU_OPTIONS, StringConstants::MENU_SOUND);
    ASSERT_NE(window.getTitle(), nullptr);
    EXPECT_EQ(testsupport::text(window.getTitle()), "OPTIONS");
    UI::MajorButton& back = window.getBackButton();
    EXPECT_EQ(back.getX(), 1024 - back.getWidth() - 69);
    EXPECT_EQ(back.getY(), 768 - back.getHeight() - 36);
    int const x = back.getX() + back.getWidth() / 2;
    int const y = back.getY() + back.getHeight() / 2;

    // Sliding off unpresses; a release elsewhere does nothing.
    EXPECT_TRUE(window.pointerPressed(x, y, 0));
    EXPECT_TRUE(back.isPressed());
    EXPECT_FALSE(window.pointerDragged(x, 100, 0));
    EXPECT_FALSE(back.isPressed());
    EXPECT_FALSE(window.pointerReleased(x, 100, 0));
    window.update(34);
    EXPECT_FALSE(window.isClosed());

    EXPECT_FALSE(window.pointerPressed(500, 300, 0));
    EXPECT_TRUE(window.pointerPressed(x, y, 0));
    EXPECT_TRUE(window.pointerReleased(x, y, 0));
    EXPECT_TRUE(back.isActivated());
    EXPECT_FALSE(ads.bannerShown());
    ADManager::GetInstance()->SetADBannerPosition(2);
    EXPECT_FALSE(ads.bannerShown());
    EXPECT_FALSE(window.isClosed());  // the next update closes it
    window.update(34);
    EXPECT_TRUE(window.isClosed());
    EXPECT_EQ(window.getWindowResult(), 1);
    EXPECT_FALSE(back.isActivated());
}

}  // namespace
