/*
 * Drives modal presentation, navigation, alerts and window turning on a test screen whose clock
 * the tests move themselves. Screens append their appearance callbacks to a shared log, so the
 * order of events can be compared as a whole list. The later tests set the device facts, let the
 * window choose its points from them and from its root controller, and then compare frames, drawn
 * pixels and touches at the same spot. Two coordinate systems meet there: the screen's, and the
 * window's own, which may be turned a quarter against it. The device facts are global, so a
 * fixture puts the tablet back after each of those tests.
 */
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceFacts.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "support/UiScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

using platform::ui::AlertView;
using platform::ui::Color;
using platform::ui::DeviceFacts;
using platform::ui::Label;
using platform::ui::NavigationController;
using platform::ui::Point;
using platform::ui::Rect;
using platform::ui::Size;
using platform::ui::UiDriver;
using platform::ui::View;
using platform::ui::ViewController;
using platform::ui::Window;

namespace {

// A screen with a label of its name, writing what happens to it into a shared list.
class NamedScreen : public ViewController {
public:
    // The log is kept by reference, so the list must outlive the controller.
    NamedScreen(std::string name, std::vector<std::string>& log)
        : m_name(std::move(name)), m_log(log) {
        setTitle(m_name);
    }
    void viewWillAppear(bool) override { m_log.push_back(m_name + " will appear"); }
    void viewDidAppear(bool) override { m_log.push_back(m_name + " did appear"); }
    void viewWillDisappear(bool) override { m_log.push_back(m_name + " will disappear"); }
    void viewDidDisappear(bool) override { m_log.push_back(m_name + " did disappear"); }

protected:
    void viewDidLoad() override {
        view()->setBackgroundColor(Color::white());
        view()->addSubview(std::make_shared<Label>(Rect{20, 20, 300, 40}, m_name));
    }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

// The references are bound from screen, so screen must be declared before them. The log comes
// first and is therefore destroyed last, after any views and controllers that the screen still
// holds.
class ControllersTest : public testing::Test {
protected:
    std::vector<std::string> log;
    testsupport::UiScreen screen;
    Window& window = *screen.window;
    UiDriver& driver = *screen.driver;
};

TEST_F(ControllersTest, AModalViewSlidesUpOverTheScreenAndBackDown) {
    auto root = std::make_shared<NamedScreen>("Root", log);
    window.addSubview(root->view());
    auto modal = std::make_shared<NamedScreen>("Modal", log);
    root->presentModalViewController(modal, true);
    EXPECT_EQ(root->modalViewController(), modal.get());
    EXPECT_EQ(modal->presentingViewController(), root.get());
    driver.settle();
    // Settling doesn't move the clock, so the slide is still at its first frame, one screen height
    // (768) down.
    EXPECT_EQ(modal->view()->presentationFrame().y, 768);  // starts below the screen
    EXPECT_EQ(driver.find("Modal"), nullptr);              // nothing of it shows yet
    // Half of the 300 ms slide, when part of the sheet is already on the screen; the second 150 ms
    // brings it to rest.
    screen.advanceMs(150);
    EXPECT_NE(driver.find("Modal"), nullptr);
    screen.advanceMs(150);
    EXPECT_EQ(modal->view()->presentationFrame(), (Rect{0, 0, 1024, 768}));
    EXPECT_EQ(log, (std::vector<std::string>{"Modal will appear", "Modal did appear"}));
    // The modal view covers the screen: touches go to it, not to the game or the root.
    EXPECT_EQ(window.hitTest({100, 700}), modal->view().get());

    log.clear();
    modal->dismissModalViewController(true);  // the presented one may dismiss itself
    // The link between the two controllers is cut at once, while the view stays in the window
    // until the slide down has ended.
    EXPECT_EQ(root->modalViewController(), nullptr);
    screen.advanceMs(300);
    EXPECT_EQ(modal->view()->superview(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"Modal will disappear", "Modal did disappear"}));
    EXPECT_EQ(window.subviews().back(), root->view());
}

TEST_F(ControllersTest, AModalViewWithoutAnimationComesAndGoesAtOnce) {
    auto root = std::make_shared<NamedScreen>("Root", log);
    auto modal = std::make_shared<NamedScreen>("Modal", log);
    // Not in a window: it presents in the key window.
    root->presentModalViewController(modal, false);
    driver.settle();
    EXPECT_NE(driver.find("Modal"), nullptr);
    root->dismissModalViewController(false);
    driver.settle();
    EXPECT_EQ(driver.find("Modal"), nullptr);
    // Without animation the same four callbacks arrive in the same order, with no need to move the
    // clock.
    EXPECT_EQ(log, (std::vector<std::string>{"Modal will appear", "Modal did appear",
                                             "Modal will disappear", "Modal did disappear"}));
}

TEST_F(ControllersTest, NavigationPushesAndPopsUnderItsBar) {
    auto navigation =
        std::make_shared<NavigationController>(std::make_shared<NamedScreen>("Friends", log));
    window.addSubview(navigation->view());
    driver.settle();
    EXPECT_EQ(driver.find("Back"), nullptr);
    auto profile = std::make_shared<NamedScreen>("Profile", log);
    int edits = 0;
    profile->setRightBarButton("Edit", [&] { ++edits; });
    navigation->pushViewController(profile, true);
    EXPECT_EQ(profile->navigationController(), navigation.get());
    screen.advanceMs(300);
    // The screen coming in is told first in both pairs. The first screen's own appearance is not
    // logged, since the list holds just the four entries of the push.
    EXPECT_EQ(log, (std::vector<std::string>{"Profile will appear", "Friends will disappear",
                                             "Profile did appear", "Friends did disappear"}));
    // The bar takes the top 44 points, which leaves 768 - 44 = 724 for the pushed screen.
    EXPECT_EQ(profile->view()->windowFrame(), (Rect{0, 44, 1024, 724}));
    EXPECT_TRUE(driver.tap("Edit"));
    EXPECT_EQ(edits, 1);

    log.clear();
    EXPECT_TRUE(driver.tap("Friends"));  // the back button carries the previous title
    screen.advanceMs(300);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(profile->navigationController(), nullptr);
    // On the way back the leaving screen is told first that it will go, but the "did" pair still
    // starts with the screen that appears.
    EXPECT_EQ(log, (std::vector<std::string>{"Profile will disappear", "Friends will appear",
                                             "Friends did appear", "Profile did disappear"}));
    // With one controller left, a pop returns null and removes nothing.
    EXPECT_EQ(navigation->popViewController(false), nullptr);  // the root stays
}

TEST_F(ControllersTest, AnAlertTakesEveryTouchUntilAButtonDismissesIt) {
    std::vector<int> answers;
    auto alert = std::make_shared<AlertView>("Quit?", "Your progress is saved.",
                                             std::vector<std::string>{"Cancel", "Quit"},
                                             [&](int button) { answers.push_back(button); });
    alert->show(window);
    driver.settle();
    // The tap returns true because something took the touch, and yet no button was answered.
    EXPECT_TRUE(driver.tap({10, 10}));  // the dimmed screen takes it
    EXPECT_TRUE(answers.empty());
    EXPECT_NE(driver.dump().find("AlertView \"Quit?\" message \"Your progress is saved.\""),
              std::string::npos);
    EXPECT_TRUE(driver.tap("Quit"));
    // The callback gets the index into the list of titles: "Cancel" is 0 and "Quit" is 1.
    EXPECT_EQ(answers, std::vector<int>{1});
    EXPECT_FALSE(alert->isShown());
    // The same point as before now returns false: with the alert gone, nothing is left there to
    // take the touch.
    EXPECT_FALSE(driver.tap({10, 10}));
}

// A root controller accepting the orientations of a layout mode, with a red square at its
// view's own top-left corner; it records the orientations it was asked.
class ModeRoot : public ViewController {
public:
    explicit ModeRoot(std::vector<int> accepted) : m_accepted(std::move(accepted)) {}
    // Keeps every question, so the test can check both which orientation was asked about and how
    // many times.
    bool shouldAutorotateToInterfaceOrientation(int orientation) override {
        asked.push_back(orientation);
        return std::find(m_accepted.begin(), m_accepted.end(), orientation) != m_accepted.end();
    }
    std::vector<int> asked;
    // Null until viewDidLoad has run, so it can be used only after the view has been loaded.
    std::shared_ptr<View> corner;

protected:
    void viewDidLoad() override {
        corner = std::make_shared<View>(Rect{0, 0, 40, 40});
        corner->setBackgroundColor(Color::rgb(255, 0, 0));
        view()->addSubview(corner);
    }

private:
    std::vector<int> m_accepted;
};

// One device held one way with one root controller. When the root accepts the orientation, points
// and box have the same size; when it refuses a landscape one, points stay portrait while box is
// still the landscape screen.
struct RootCase {
    char const* name;
    DeviceFacts device;
    int orientation;
    std::vector<int> accepted;
    Size points;     // the window's and the root view's own size
    Rect box;        // what the window covers on the screen
    Point cornerAt;  // where the corner square's middle (its local 20,20) shows
};

class WindowOrientationTest : public ControllersTest {
protected:
    // Every test built on this fixture may change the global device facts, so the tablet is put
    // back for those that follow.
    ~WindowOrientationTest() override { setDeviceFacts(DeviceFacts::tablet()); }
};

// The parameter comes in through WithParamInterface because the fixture already derives from
// testing::Test, and TestWithParam would bring in that base a second time.
class WindowRootTest : public WindowOrientationTest,
                       public testing::WithParamInterface<RootCase> {};

TEST_P(WindowRootTest, TheRootControllerDecidesTheWindowsPoints) {
    RootCase const& c = GetParam();
    DeviceFacts facts = c.device;
    facts.interfaceOrientation = c.orientation;
    facts.statusBarOrientation = c.orientation;
    // The facts must be in place before the root controller is set, since that is when the root is
    // asked about the orientation.
    setDeviceFacts(facts);
    auto root = std::make_shared<ModeRoot>(c.accepted);
    window.setRootViewController(root);
    driver.settle();

    EXPECT_EQ(window.rootViewController(), root.get());
    // The root must be asked exactly once, and about the current orientation only.
    EXPECT_EQ(root->asked, std::vector<int>{c.orientation});
    EXPECT_EQ(window.boundsSize(), c.points);
    EXPECT_EQ(root->view()->frame(), (Rect{0, 0, c.points.width, c.points.height}));
    EXPECT_EQ(window.frame(), c.box);
    // For the portrait-only tablet, the window's x axis runs up the screen and its y axis runs to
    // the right. The square's middle, local (20, 20), therefore shows at x 20 and y 768 - 20 =
    // 748.
    EXPECT_EQ(root->corner->windowFrame().center(), c.cornerAt);
    auto const shown =
        screen.overlayPixel(static_cast<int>(c.cornerAt.x), static_cast<int>(c.cornerAt.y));
    // Red, opaque: the square is really drawn where the conversion says it is, not just computed
    // to be there.
    EXPECT_EQ(shown, (std::array<uint8_t, 4>{255, 0, 0, 255}));
    // hitTest takes the window's own points, so the screen position is converted first; the
    // driver's tap below takes the screen position as it is.
    EXPECT_EQ(window.hitTest(window.convertFromWindow(c.cornerAt)), root->corner.get());
    EXPECT_TRUE(driver.tap(c.cornerAt));
    Point const local = root->corner->convertFromWindow(c.cornerAt);
    // The turn is worked out in floating point, so the result is compared with a small tolerance.
    EXPECT_NEAR(local.x, 20, 0.01);
    EXPECT_NEAR(local.y, 20, 0.01);
}

// Tablet: 768x1024 portrait points, the game held in landscape (3 or 4). Phone: 320x480, as
// the portrait (0), landscape (1) and universal (3) layouts accept orientations.
INSTANTIATE_TEST_SUITE_P(
    Layouts, WindowRootTest,
    testing::Values(RootCase{"TabletAcceptingLandscape",
                             DeviceFacts::tablet(),
                             3,
                             {1, 2, 3, 4},
                             {1024, 768},
                             {0, 0, 1024, 768},
                             {20, 20}},
                    RootCase{"TabletPortraitOnlyKeepsPortraitPointsTurnedAsTheGlView",
                             DeviceFacts::tablet(),
                             4,
                             {1, 2},
                             {768, 1024},
                             {0, 0, 1024, 768},
                             {20, 748}},
                    RootCase{"PhonePortraitLayoutHeldUpright",
                             DeviceFacts::phone(),
                             1,
                             {1, 2},
                             {320, 480},
                             {0, 0, 320, 480},
                             {20, 20}},
                    RootCase{"PhonePortraitLayoutHeldInLandscape",
                             DeviceFacts::phone(),
                             3,
                             {1, 2},
                             {320, 480},
                             {0, 0, 480, 320},
                             {20, 300}},
                    RootCase{"PhoneLandscapeLayout",
                             DeviceFacts::phone(),
                             3,
                             {3, 4},
                             {480, 320},
                             {0, 0, 480, 320},
                             {20, 20}},
                    RootCase{"PhoneUniversalLayoutTurnsEitherWay",
                             DeviceFacts::phone(),
                             4,
                             {1, 2, 3, 4},
                             {480, 320},
                             {0, 0, 480, 320},
                             {20, 20}}),
    [](testing::TestParamInfo<RootCase> const& info) { return std::string(info.param.name); });

// Without a root controller, as the game's window: portrait points turned as the GL view is,
// and what the game places there is turned back upright over the screen.
TEST_F(WindowOrientationTest, AWindowWithoutARootKeepsPortraitPointsAndPlacesViewsUpright) {
    struct Case {
        char const* name;
        DeviceFacts device;
        Size points;
        Rect box;       // where a view placed over (100, 50, 200, 120) of the screen sits
        Point topLeft;  // where its own (1, 1) shows
    };
    // On the tablet the placed view's x is counted from the bottom of the screen: 768 - (50 + 120)
    // = 598, and its y is the screen's x, 100. Width and height change places, so 200 by 120
    // becomes 120 by 200. The upright phone needs no turn, so there the box equals the screen
    // rectangle.
    Case const cases[] = {
        {"tablet in landscape",
         DeviceFacts::tablet(),
         {768, 1024},
         {598, 100, 120, 200},
         {101, 51}},
        {"phone upright", DeviceFacts::phone(), {320, 480}, {100, 50, 200, 120}, {101, 51}},
    };
    for (Case const& c : cases) {
        setDeviceFacts(c.device);
        window.setRootViewController(nullptr);
        EXPECT_EQ(window.boundsSize(), c.points) << c.name;
        // Created without a frame; placeUpright below gives it both its size and its turn.
        auto placed = std::make_shared<View>();
        placed->setBackgroundColor(Color::rgb(255, 0, 0));
        auto corner = std::make_shared<View>(Rect{0, 0, 10, 10});
        corner->setBackgroundColor(Color::rgb(0, 0, 255));
        placed->addSubview(corner);
        window.addSubview(placed);
        window.placeUpright(*placed, {100, 50, 200, 120});
        driver.settle();
        EXPECT_EQ(placed->frame(), c.box) << c.name;
        // The view's own bounds keep the upright 200 by 120, so its content is laid out as it will
        // be read, whatever shape its frame has in the window.
        EXPECT_EQ(placed->boundsSize(), (Size{200, 120})) << c.name;
        EXPECT_EQ(placed->windowFrame(), (Rect{100, 50, 200, 120})) << c.name;
        EXPECT_EQ(placed->convertToWindow({1, 1}), c.topLeft) << c.name;
        // The blue square covers 100 to 110 across and 50 to 60 down, so (105, 55) falls inside
        // it. The second point is 5 short of the far corner (300, 170) and must be red. A wrong
        // turn would put the blue at another corner.
        EXPECT_EQ(screen.overlayPixel(105, 55), (std::array<uint8_t, 4>{0, 0, 255, 255})) << c.name;
        EXPECT_EQ(screen.overlayPixel(295, 165), (std::array<uint8_t, 4>{255, 0, 0, 255}))
            << c.name;
        EXPECT_TRUE(driver.tap({105, 55})) << c.name;
        EXPECT_EQ(window.hitTest(window.convertFromWindow({105, 55})), corner.get()) << c.name;
        // The window is shared by all the cases, so the view is taken out before the next device
        // is tried.
        placed->removeFromSuperview();
    }
}

TEST_F(WindowOrientationTest, ATurnToAnOrientationTheRootRefusesTurnsTheWindowBack) {
    DeviceFacts facts = DeviceFacts::phone();
    facts.interfaceOrientation = 3;
    setDeviceFacts(facts);
    // Accepts the two landscape orientations only, so 3 gives the window landscape points and the
    // later change to 1 is refused.
    auto root = std::make_shared<ModeRoot>(std::vector<int>{3, 4});
    window.setRootViewController(root);
    EXPECT_EQ(window.boundsSize(), (Size{480, 320}));
    facts.interfaceOrientation = 1;
    setDeviceFacts(facts);
    // The window is told of the change explicitly, after the new facts are in place. The root
    // refuses 1, so the window goes back to portrait points, and the root's view is resized with
    // it.
    window.interfaceOrientationChanged();
    EXPECT_EQ(window.boundsSize(), (Size{320, 480}));
    EXPECT_EQ(root->view()->frame(), (Rect{0, 0, 320, 480}));
    window.setRootViewController(nullptr);
    // Clearing the root controller also takes its view out of the window, while the test's own
    // pointer keeps the controller alive for this check.
    EXPECT_EQ(root->view()->superview(), nullptr);
}

}  // namespace
