/*
 * Exercises the view kit on a simulated screen: touch routing, coordinates, transforms, animation,
 * redrawing, text focus, stacked windows and the driver's own reports. Tests build small trees of
 * views, add them to the window and send touches either to the window directly or through the
 * driver. What is drawn is read back as overlay pixels, and the amount of work from the window's
 * display statistics. Drawing happens when the driver settles and animations advance only with the
 * test's clock, so a check on pixels has to follow one of these.
 */
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "support/TempDir.h"
#include "support/UiScreen.h"

#include <gtest/gtest.h>

#include <array>

using platform::ui::Button;
using platform::ui::ButtonType;
using platform::ui::Color;
using platform::ui::imageNamed;
using platform::ui::ImageView;
using platform::ui::Label;
using platform::ui::PixelRect;
using platform::ui::Point;
using platform::ui::Rect;
using platform::ui::ScrollView;
using platform::ui::Size;
using platform::ui::Touch;
using platform::ui::Transform;
using platform::ui::UiDriver;
using platform::ui::View;
using platform::ui::Window;

namespace {

// Records the touches that reach it.
class TouchPad : public View {
public:
    using View::View;
    // Overriding the touch methods is what makes this view keep a touch; a plain View passes it up
    // to its superview. The strings hold phase and place together, so one comparison checks order
    // and position.
    void touchesBegan(Touch const& t) override { events.push_back("began " + where(t)); }
    void touchesMoved(Touch const& t) override { events.push_back("moved " + where(t)); }
    void touchesEnded(Touch const& t) override { events.push_back("ended " + where(t)); }
    void touchesCancelled(Touch const& t) override { events.push_back("cancelled " + where(t)); }
    std::vector<std::string> events;

private:
    // The location is in window points, not in the view's own, and the fraction is cut off so that
    // the text stays easy to compare.
    static std::string where(Touch const& t) {
        return std::to_string(static_cast<int>(t.location.x)) + "," +
               std::to_string(static_cast<int>(t.location.y));
    }
};

// The references are bound from screen, which therefore has to be declared first.
class ViewTest : public testing::Test {
protected:
    testsupport::UiScreen screen;
    Window& window = *screen.window;
    UiDriver& driver = *screen.driver;
};

TEST_F(ViewTest, TouchesReachTheTopMostViewAndOthersGoToTheGame) {
    auto back = std::make_shared<TouchPad>(Rect{100, 100, 300, 300});
    // In window points this is (150,150) to (250,250), because the frame counts from back's
    // corner.
    auto front = std::make_shared<TouchPad>(Rect{50, 50, 100, 100});  // inside back
    back->addSubview(front);
    auto label = std::make_shared<Label>(Rect{0, 0, 50, 50}, "through");
    front->addSubview(label);  // labels let touches through
    window.addSubview(back);
    driver.settle();

    EXPECT_TRUE(window.touchBegan(1, {160, 160}));  // front, under the label
    EXPECT_TRUE(window.touchEnded(1, {165, 160}));
    EXPECT_EQ(front->events, (std::vector<std::string>{"began 160,160", "ended 165,160"}));
    EXPECT_TRUE(window.touchBegan(2, {350, 350}));
    // This point is outside front, so back gets it; back has no event from the first touch, since
    // front took that one.
    EXPECT_EQ(back->events, std::vector<std::string>{"began 350,350"});
    EXPECT_FALSE(window.touchBegan(3, {600, 600}));  // no view: the game's
    // A touch that no view took stays refused for its whole life, so the caller can hand each
    // phase of it to the game.
    EXPECT_FALSE(window.touchMoved(3, {610, 600}));
    EXPECT_FALSE(window.touchEnded(3, {610, 600}));

    back->setHidden(true);
    // Hiding a view hides its subviews from touches as well: front lies under this point and is
    // not hidden itself.
    EXPECT_FALSE(window.touchBegan(4, {160, 160}));
    back->setHidden(false);
    back->setUserInteractionEnabled(false);
    // Switching off interaction on the parent also covers front, whose own setting was not
    // changed.
    EXPECT_FALSE(window.touchBegan(5, {160, 160}));
}

// Device touches arrive in portrait points. The landscape x is the portrait y, and the landscape y
// is 768 minus the portrait x, so 768 - 700 gives the 68 below.
TEST_F(ViewTest, RoutedDeviceTouchesTurnFromTheViewIntoLandscape) {
    auto pad = std::make_shared<TouchPad>(Rect{900, 50, 100, 100});
    window.addSubview(pad);
    // Portrait view point (700, 950) is landscape (950, 68).
    platform::Touch touch{700, 950, 700, 950, 1, 3};
    EXPECT_TRUE(window.routeTouch(platform::TouchPhase::Began, touch));
    EXPECT_EQ(pad->events, std::vector<std::string>{"began 950,68"});
    // The last field of the touch, 3, is the identifier under which the window remembers the view.
    EXPECT_EQ(window.touchedView(3), pad.get());
    touch.x = 10;  // landscape (950, 758): off the view, but the touch stays with it
    EXPECT_TRUE(window.routeTouch(platform::TouchPhase::Ended, touch));
    EXPECT_EQ(window.touchedView(3), nullptr);
    // The same spot that was accepted for the end of a held touch is refused for a new one,
    // because no view lies there.
    EXPECT_FALSE(window.routeTouch(platform::TouchPhase::Began, touch));
}

TEST_F(ViewTest, AnUnhandledTouchClimbsToTheSuperview) {
    auto pad = std::make_shared<TouchPad>(Rect{0, 0, 400, 400});
    // A plain view with no touch handling of its own; it is hit first, and the touch then climbs
    // to the pad around it.
    pad->addSubview(std::make_shared<View>(Rect{10, 10, 50, 50}));
    window.addSubview(pad);
    EXPECT_TRUE(window.touchBegan(1, {20, 20}));
    EXPECT_EQ(pad->events, std::vector<std::string>{"began 20,20"});
}

TEST_F(ViewTest, CoordinatesFollowFramesAndTheScrolledBoundsOrigin) {
    auto scroll = std::make_shared<ScrollView>(Rect{100, 50, 200, 200});
    scroll->setContentSize({200, 1000});
    auto item = std::make_shared<View>(Rect{10, 300, 50, 50});
    scroll->addSubview(item);
    window.addSubview(scroll);
    scroll->setContentOffset({0, 280});
    // Down the screen the item is at 50 + 300 - 280 = 70: the scroll view's place plus its own,
    // less the scrolled offset. Across nothing is scrolled, so x is 100 + 10.
    EXPECT_EQ(item->windowFrame(), (Rect{110, 70, 50, 50}));
    EXPECT_EQ(item->convertFromWindow({120, 80}), (Point{10, 10}));
    EXPECT_EQ(window.hitTest({120, 80}), item.get());
    scroll->setContentOffset({0, 5000});  // clamped to the content
    // The content is 1000 high and 200 of it show, so 800 is the furthest offset.
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 800}));
}

TEST_F(ViewTest, AnimationsMoveFrameAndAlphaOnTheClockThenComplete) {
    auto panel = std::make_shared<View>(Rect{0, -84, 1024, 84});
    panel->setBackgroundColor(Color::lightGray());
    window.addSubview(panel);
    int completed = 0;
    // Sets the target frame and alpha at once and runs the shown values towards them in 0.3
    // seconds. The callback counts its calls, so a second completion would be noticed.
    panel->animate({Rect{0, 0, 1024, 84}, 0.5f}, 0.3, [&] { ++completed; });
    EXPECT_EQ(panel->frame(), (Rect{0, 0, 1024, 84}));  // the model moves at once
    EXPECT_TRUE(panel->isAnimating());
    driver.settle();
    // Settling draws but does not move the clock, so the panel is still shown at its start.
    EXPECT_EQ(panel->presentationFrame().y, -84);

    screen.advanceMs(150);
    float const halfway = panel->presentationFrame().y;
    // Only the range is checked halfway, which leaves the shape of the curve open; the exact end
    // is checked after the full 300 ms.
    EXPECT_GT(halfway, -84);
    EXPECT_LT(halfway, 0);
    EXPECT_EQ(completed, 0);
    screen.advanceMs(150);
    EXPECT_EQ(panel->presentationFrame(), (Rect{0, 0, 1024, 84}));
    EXPECT_FLOAT_EQ(panel->presentationAlpha(), 0.5f);
    EXPECT_FALSE(panel->isAnimating());
    EXPECT_EQ(completed, 1);
    // Half of 255 is 127.5, so either way of rounding has to pass.
    EXPECT_NEAR(screen.overlayPixel(500, 40)[3], 128, 1);  // half-transparent grey

    // Outside a window the change is immediate.
    auto loose = std::make_shared<View>(Rect{0, 0, 10, 10});
    // An empty optional leaves the alpha alone. Without a window there is no animation to wait
    // for, so the callback has run by the time animate returns.
    loose->animate({Rect{5, 5, 10, 10}, std::nullopt}, 1.0, [&] { ++completed; });
    EXPECT_EQ(loose->presentationFrame(), (Rect{5, 5, 10, 10}));
    EXPECT_EQ(completed, 2);
}

// Follows one change at a time, a colour, a move and then removal, and checks that the work and
// the reported rectangles stay as small as the change.
TEST_F(ViewTest, OnlyWhatChangedIsRedrawnAndCommitted) {
    auto left = std::make_shared<View>(Rect{0, 0, 100, 100});
    left->setBackgroundColor(Color::rgb(255, 0, 0));
    auto right = std::make_shared<View>(Rect{500, 0, 100, 100});
    right->setBackgroundColor(Color::rgb(0, 0, 255));
    window.addSubview(left);
    window.addSubview(right);
    driver.settle();
    EXPECT_EQ(screen.overlayPixel(50, 50), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(screen.overlayPixel(550, 50), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    // Alpha zero between the boxes: the overlay stays clear where no view is, so the game can show
    // through.
    EXPECT_EQ(screen.overlayPixel(300, 50)[3], 0);
    EXPECT_TRUE(window.overlay()->isVisible());

    right->setBackgroundColor(Color::rgb(0, 255, 0));
    driver.settle();
    EXPECT_EQ(window.lastDisplayStats().viewsDrawn, 1);
    // Only the right box, 10,000 pixels; the red one is neither drawn nor committed again.
    EXPECT_EQ(window.lastDisplayStats().pixelsCommitted, 100 * 100);
    std::vector<PixelRect> changed;
    window.overlay()->drain(false,
                            [&](uint8_t const*, auto const& rects, PixelRect) { changed = rects; });
    EXPECT_EQ(changed, (std::vector<PixelRect>{{500, 0, 100, 100}}));
    right->setFrame({520, 0, 100, 100});
    driver.settle();
    window.overlay()->drain(false,
                            [&](uint8_t const*, auto const& rects, PixelRect) { changed = rects; });
    // The old place covers 500 to 600 and the new one 520 to 620. They are reported as one
    // rectangle around both, so the strip left behind gets cleared too.
    EXPECT_EQ(changed, (std::vector<PixelRect>{{500, 0, 120, 100}}));
    EXPECT_EQ(screen.overlayPixel(510, 50)[3], 0);  // where it was is clear again

    left->removeFromSuperview();
    right->setHidden(true);
    driver.settle();
    // Removing one view and hiding the other have the same effect here: nothing is left to show,
    // and the overlay says so.
    EXPECT_FALSE(window.overlay()->isVisible());
}

TEST_F(ViewTest, AViewKeepingItsPictureIsMovedWithoutBeingRedrawn) {
    auto row = std::make_shared<View>(Rect{0, 0, 300, 40});
    // From here on the row and its label are kept as one picture, which can be copied to a new
    // place.
    row->setRasterizes(true);
    auto title = std::make_shared<Label>(Rect{10, 0, 280, 40}, "Row");
    row->addSubview(title);
    window.addSubview(row);
    driver.settle();
    EXPECT_EQ(window.lastDisplayStats().viewsDrawn, 2);
    row->setFrame({0, 100, 300, 40});
    driver.settle();
    EXPECT_EQ(window.lastDisplayStats().viewsDrawn, 0);  // its picture was copied
    title->setText("Changed");
    driver.settle();
    // A change inside the row makes the kept picture stale, so the row is drawn again along with
    // the label.
    EXPECT_EQ(window.lastDisplayStats().viewsDrawn, 2);
}

// The expected text doubles as a description of the format: two spaces for each level, subviews in
// their order, and remarks such as disabled, alpha or hidden only where they apply. Hidden views
// are listed too.
TEST_F(ViewTest, TheDumpListsTheTreeWithWhatEachViewShows) {
    auto panel = std::make_shared<View>(Rect{10, 20, 300, 200});
    panel->addSubview(std::make_shared<Label>(Rect{0, 0, 100, 30}, "Name"));
    auto button = std::make_shared<Button>(ButtonType::RoundedRect, Rect{0, 40, 100, 30});
    button->setTitle("OK");
    button->setEnabled(false);
    panel->addSubview(button);
    auto picture = std::make_shared<ImageView>(Rect{0, 80, 10, 10});
    picture->setHidden(true);
    panel->addSubview(picture);
    panel->setAlpha(0.5f);
    window.addSubview(panel);
    EXPECT_EQ(driver.dump(),
              "Window (0,0 1024x768)\n"
              "  View (0,0 1024x768) hidden\n"  // the stage's root, for the screen's points
              "  View (10,20 300x200) alpha 0.5\n"
              "    Label \"Name\" (0,0 100x30)\n"
              "    Button \"OK\" disabled (0,40 100x30)\n"
              "    ImageView no image (0,80 10x10) hidden\n");
    // The search goes by the text a view shows and finds the button although it is disabled.
    EXPECT_EQ(driver.find("OK"), button.get());
    EXPECT_EQ(driver.find("missing"), nullptr);
}

}  // namespace

// A 100x50 view centred at (200, 200) with a red strip along its own left edge, turned or
// mirrored: the strip and the touches follow the view's own coordinates.
struct TurnCase {
    // Becomes the last part of the test's name, so it has to be unique and may use only letters,
    // digits and underscores.
    char const* name;
    Transform transform;
    Rect box;          // the upright box the view covers
    Point stripShown;  // where the strip's middle (local 10,25) is shown
    Point clearShown;  // where the other end (local 90,25) is shown
};

// Adds the parameter through the interface class because ViewTest already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class ViewTransformTest : public ViewTest, public testing::WithParamInterface<TurnCase> {};

TEST_P(ViewTransformTest, TurnedViewsAreDrawnHitAndConvertedInPlace) {
    TurnCase const& c = GetParam();
    auto view = std::make_shared<View>(Rect{150, 175, 100, 50});
    view->setBackgroundColor(Color::rgb(0, 0, 255));
    auto strip = std::make_shared<TouchPad>(Rect{0, 0, 20, 50});
    strip->setBackgroundColor(Color::rgb(255, 0, 0));
    view->addSubview(strip);
    window.addSubview(view);
    // Set after the view is in the window. The turn is about the centre (200,200), so the view
    // stays put while its upright box may change shape.
    view->setTransform(c.transform);
    driver.settle();

    EXPECT_EQ(view->frame(), c.box);
    // The transform changes the frame but not the view's own size, which subviews are laid out in.
    EXPECT_EQ(view->boundsSize(), (Size{100, 50}));
    EXPECT_EQ(view->center(), (Point{200, 200}));
    EXPECT_EQ(view->windowFrame(), c.box);
    auto const at = [&](Point p) {
        return screen.overlayPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    EXPECT_EQ(at(c.stripShown), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(at(c.clearShown), (std::array<uint8_t, 4>{0, 0, 255, 255}));

    // The strip starts at the view's own corner, so the same numbers serve as local coordinates
    // for both. The tolerance covers rounding in the transform and its inverse.
    Point const local = strip->convertFromWindow(c.stripShown);
    EXPECT_NEAR(local.x, 10, 0.01);
    EXPECT_NEAR(local.y, 25, 0.01);
    Point const back = strip->convertToWindow({10, 25});
    EXPECT_NEAR(back.x, c.stripShown.x, 0.01);
    EXPECT_NEAR(back.y, c.stripShown.y, 0.01);

    EXPECT_TRUE(driver.tap(c.stripShown));
    // The tap is looked up by its place on the screen, so the began and ended events show that the
    // hit test went through the transform.
    ASSERT_EQ(strip->events.size(), 2u);
    // The strip covers only the first 20 of the view's 100 points, so at the other end the view
    // itself is hit.
    EXPECT_EQ(window.hitTest(c.clearShown), view.get());
}

// The strip's middle is (-40,0) from the centre. A quarter turn takes it to (0,-40), shown at
// (200,160). In the last case the mirror then flips y, giving (200,240); mirroring first would
// leave (-40,0) unchanged and end at (200,160), so the case also fixes the order of then().
INSTANTIATE_TEST_SUITE_P(
    Turns, ViewTransformTest,
    testing::Values(
        TurnCase{"Upright", {}, {150, 175, 100, 50}, {160, 200}, {240, 200}},
        TurnCase{
            "QuarterTurn", Transform::rotation(1), {175, 150, 50, 100}, {200, 160}, {200, 240}},
        TurnCase{"HalfTurn", Transform::rotation(2), {150, 175, 100, 50}, {240, 200}, {160, 200}},
        TurnCase{"ThreeQuarterTurns",
                 Transform::rotation(3),
                 {175, 150, 50, 100},
                 {200, 240},
                 {200, 160}},
        TurnCase{"MirroredSideways",
                 Transform::scale(-1, 1),
                 {150, 175, 100, 50},
                 {240, 200},
                 {160, 200}},
        TurnCase{"TurnedThenMirrored",
                 Transform::rotation(1).then(Transform::scale(1, -1)),
                 {175, 150, 50, 100},
                 {200, 240},
                 {200, 160}}),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(ViewTest, BoundsSizeAndCentreKeepTheTurn) {
    auto view = std::make_shared<View>(Rect{0, 0, 100, 40});
    view->setTransform(Transform::rotation(1));
    // The centre stays at (50,20). A 40 by 100 box around it starts at (50 - 20, 20 - 50).
    EXPECT_EQ(view->frame(), (Rect{30, -30, 40, 100}));
    view->setBoundsSize({200, 40});
    // The size is given in the view's own, unturned coordinates, so the longer width shows up as
    // height: 20 - 100 = -80.
    EXPECT_EQ(view->frame(), (Rect{30, -80, 40, 200}));
    view->setCenter({100, 100});
    EXPECT_EQ(view->frame(), (Rect{80, 0, 40, 200}));
    EXPECT_EQ(view->bounds(), (Rect{0, 0, 200, 40}));
    view->setTransform({});
    // Clearing the transform keeps the centre (100,100) and the bounds, so the upright frame is
    // 200 by 40 around that point.
    EXPECT_EQ(view->frame(), (Rect{0, 80, 200, 40}));
}

TEST_F(ViewTest, SubviewsGoInBelowOrAboveASibling) {
    auto parent = std::make_shared<View>(Rect{0, 0, 100, 100});
    auto a = std::make_shared<View>();
    auto b = std::make_shared<View>();
    auto below = std::make_shared<View>();
    auto above = std::make_shared<View>();
    auto stray = std::make_shared<View>();
    parent->addSubview(a);
    parent->addSubview(b);
    // The list runs from bottom to top. Below b gives a, below, b; above a then gives a, above,
    // below, b, so each new view lands directly beside its sibling.
    parent->insertSubviewBelow(below, b.get());
    parent->insertSubviewAbove(above, a.get());
    parent->insertSubviewBelow(stray, nullptr);  // no sibling: on top
    std::vector<View*> order;
    for (auto const& v : parent->subviews())
        order.push_back(v.get());
    EXPECT_EQ(order, (std::vector<View*>{a.get(), above.get(), below.get(), b.get(), stray.get()}));
    EXPECT_EQ(below->superview(), parent.get());
}

// Takes typed text, and counts the times it stopped.
class Typist : public View {
public:
    using View::View;
    // A plain View does not offer itself for typing, so this is needed for becomeFirstResponder to
    // succeed below.
    bool canBecomeFirstResponder() const override { return true; }
    int resigned = 0;

protected:
    // Called once each time the view stops being the responder, so the count also shows a doubled
    // notice.
    void didResignFirstResponder() override { ++resigned; }
};

TEST_F(ViewTest, EndEditingResignsOnlyAResponderInsideTheView) {
    auto form = std::make_shared<View>(Rect{0, 0, 200, 200});
    auto other = std::make_shared<View>(Rect{300, 0, 200, 200});
    auto field = std::make_shared<Typist>(Rect{10, 10, 100, 30});
    form->addSubview(field);
    window.addSubview(form);
    window.addSubview(other);
    ASSERT_TRUE(field->becomeFirstResponder());
    // True means that nothing inside this view is still editing, not that something was stopped;
    // the field in the other view keeps the focus.
    EXPECT_TRUE(other->endEditing(true));
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(form->endEditing(false));
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(field->resigned, 1);
    // The window has to forget the responder too, or typed text would still be sent to the field.
    EXPECT_EQ(window.firstResponder(), nullptr);
}

TEST_F(ViewTest, StackedWindowsAreComposedInOrderAndTouchedFromTheTop) {
    auto lower = std::make_shared<TouchPad>(Rect{120, 120, 100, 100});
    lower->setBackgroundColor(Color::rgb(0, 0, 255));
    window.addSubview(lower);
    // Held by its own pointer so that the test can destroy the window halfway and check what
    // remains on the screen.
    auto upperWindow = std::make_unique<Window>(screen.loop);
    upperWindow->setRootViewController(std::make_shared<testsupport::ScreenPointsRoot>());
    auto upper = std::make_shared<TouchPad>(Rect{100, 100, 50, 50});
    upper->setBackgroundColor(Color::rgb(255, 0, 0));
    upperWindow->addSubview(upper);
    auto typist = std::make_shared<Typist>(Rect{0, 0, 10, 10});
    window.addSubview(typist);
    ASSERT_TRUE(typist->becomeFirstResponder());
    // Brings the second window to the front and makes it key, which also takes typing away from
    // the first, although the typist there is still a responder.
    upperWindow->makeKeyAndVisible();
    driver.settle();

    std::array<uint8_t, 4> const red{255, 0, 0, 255};
    std::array<uint8_t, 4> const blue{0, 0, 255, 255};
    // The point (130,130) lies in both pads, since upper covers 100 to 150 and lower 120 to 220.
    // (200,200) lies in lower only.
    EXPECT_EQ(screen.overlayPixel(130, 130), red);
    EXPECT_EQ(screen.overlayPixel(200, 200), blue);
    // Both windows draw into one overlay, which is why their order decides the colour of a shared
    // pixel.
    EXPECT_EQ(upperWindow->overlay(), window.overlay());
    EXPECT_TRUE(driver.tap({130, 130}));
    EXPECT_TRUE(driver.tap({200, 200}));  // nothing of the upper window there
    EXPECT_EQ(upper->events.size(), 2u);
    EXPECT_EQ(lower->events.size(), 2u);
    // Typing goes to the key window, which has no responder.
    EXPECT_FALSE(driver.type("x"));
    // Only the key window changes here, not the stacking order; the typist kept its focus and
    // takes text again.
    window.makeKey();
    EXPECT_TRUE(driver.type("x"));

    window.orderFront();
    driver.settle();
    EXPECT_EQ(screen.overlayPixel(130, 130), blue);
    // Outside the lower pad, so the upper window still shows here although it is now behind.
    EXPECT_EQ(screen.overlayPixel(105, 105), red);
    EXPECT_TRUE(driver.tap({130, 130}));
    // Two events from the earlier tap and two from this one, which went to lower now that its
    // window is in front.
    EXPECT_EQ(lower->events.size(), 4u);

    // A finger keeps its window while it moves.
    EXPECT_TRUE(Window::screenTouch(platform::TouchPhase::Began, 3, {105, 105}));
    // The finger is now over the lower pad, but the window chosen at the start keeps the touch.
    // That adds three events to upper's two.
    EXPECT_TRUE(Window::screenTouch(platform::TouchPhase::Moved, 3, {200, 200}));
    EXPECT_TRUE(Window::screenTouch(platform::TouchPhase::Ended, 3, {200, 200}));
    EXPECT_EQ(upper->events.size(), 5u);

    upperWindow.reset();  // what it showed is composed again from the rest
    driver.settle();
    EXPECT_EQ(screen.overlayPixel(105, 105)[3], 0);
    EXPECT_EQ(screen.overlayPixel(200, 200), blue);
    // No view is left under this point in the remaining window, so the tap finds nothing to take
    // it.
    EXPECT_FALSE(driver.tap({105, 105}));
}

TEST_F(ViewTest, TheDriverWritesTheScreenAndFindsWhatIsNotReallyDrawn) {
    // Nothing has been added yet, so the screen is empty and counts as a flat colour.
    driver.settle();
    EXPECT_EQ(driver.contentProblems(),
              std::vector<std::string>{"the screen shows one flat colour"});
    auto panel = std::make_shared<View>(Rect{100, 100, 400, 300});
    panel->setBackgroundColor(Color::white());
    auto label = std::make_shared<Label>(Rect{10, 10, 200, 30}, "Shown");
    // The empty label and the picture that cannot load are made now but added only after the clean
    // check, so the problems reported later can come only from them.
    auto empty = std::make_shared<Label>(Rect{10, 50, 200, 30});
    auto picture = std::make_shared<ImageView>(Rect{10, 90, 50, 50}, imageNamed("missing.png"));
    panel->addSubview(label);
    window.addSubview(panel);
    driver.settle();
    EXPECT_TRUE(driver.contentProblems().empty());
    panel->addSubview(empty);
    panel->addSubview(picture);
    driver.settle();
    // The comparison includes the order, and the picture is reported first although the label was
    // added before it.
    EXPECT_EQ(driver.contentProblems(),
              (std::vector<std::string>{"a shown picture that did not load",
                                        "a shown Label without text"}));
    testsupport::TempDir folder;
    ASSERT_TRUE(driver.writePng(folder.file("screen.png")));
    // A PNG file starts with a byte that is not text, followed by the letters PNG, so the check
    // skips the first character.
    EXPECT_EQ(testsupport::readFile(folder.file("screen.png")).substr(1, 3), "PNG");
}
