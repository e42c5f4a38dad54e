#include "microedition/iphone/SoftGate.h"
#include "microedition/iphone/TextBoxImplementationIPhone.h"
#include "platform/app/AppWindow.h"
#include "platform/gl/PngWriter.h"
#include "platform/ui/AdBannerView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "qk_sdk/ads/ADManager.h"
#include "support/GameFolders.h"
#include "support/RecordingAdClient.h"
#include "support/UiScreen.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

using platform::ui::Color;
using platform::ui::Point;
using platform::ui::Rect;
using platform::ui::Size;
using platform::ui::View;
using platform::ui::Window;
using Rgba = std::array<uint8_t, 4>;

namespace {

constexpr Rgba RED{255, 0, 0, 255};

// The game's window: the device's portrait points, a quarter turn onto the landscape screen.
TEST(GameWindow, KeepsPortraitPointsTurnedAsTheGlView) {
    testsupport::UiScreen screen;
    platform::AppWindow app(768, 1024);
    app.makeKeyAndVisible();
    Window& window = *app.views();
    EXPECT_EQ(Window::key(), &window);
    EXPECT_EQ(window.rootViewController(), nullptr);
    EXPECT_EQ(window.boundsSize(), (Size{768, 1024}));
    EXPECT_EQ(window.frame(), (Rect{0, 0, 1024, 768}));
    // A portrait point near the window's own top-left shows at the screen's bottom-left, where
    // the GL view's picture has it.
    auto corner = std::make_shared<View>(Rect{0, 0, 40, 40});
    window.addSubview(corner);
    EXPECT_EQ(corner->windowFrame(), (Rect{0, 728, 40, 40}));
    EXPECT_EQ(window.fromScreen({0, 728, 40, 40}), (Rect{0, 0, 40, 40}));
}

// What a row put in the game's window, and how to check it there.
struct Shown {
    View* view = nullptr;          // the view the game's code placed
    Rect box;                      // where it shows on the landscape screen
    Point probe;                   // a screen point showing the colour
    Rgba colour{};                 //
    Point tap;                     // a screen point whose tap reaches it
    std::function<bool()> tapped;  // whether that tap arrived
    std::shared_ptr<void> keep;    // the row's objects, alive until the checks end
};

class GameWindowViewsTest;
struct ViewCase {
    char const* name;
    Shown (*show)(GameWindowViewsTest& stage);
};

// Records the player platform being opened instead of opening it.
class ListeningSoftGate : public SoftGate {
public:
    int opened = 0;

protected:
    void openCorvid() override { ++opened; }
};

class GameWindowViewsTest : public testing::TestWithParam<ViewCase> {
public:
    // A screen-sized picture in the bundle: blue, with a red square at its top-left corner.
    void writeCornerPicture(std::string const& name) {
        int const width = 1024;
        int const height = 768;
        std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                uint8_t* const pixel = &rgba[(static_cast<size_t>(y) * width + x) * 4];
                bool const corner = x < 40 && y < 40;
                pixel[0] = corner ? 255 : 0;
                pixel[2] = corner ? 0 : 255;
                pixel[3] = 255;
            }
        }
        ASSERT_TRUE(platform::writePng(folders.bundle().file(name), width, height, rgba));
    }

    testsupport::GameFolders folders;
    testsupport::UiScreen screen{true, testsupport::UiScreen::Points::Game};
};

// The host adds the sign-in invitation to the application's window at launch.
Shown signInInvitation(GameWindowViewsTest& stage) {
    stage.writeCornerPicture(SoftGate::BACKGROUND_PICTURE);
    struct Held {
        platform::AppWindow app{768, 1024};
        std::shared_ptr<ListeningSoftGate> gate = std::make_shared<ListeningSoftGate>();
    };
    auto held = std::make_shared<Held>();
    held->app.makeKeyAndVisible();
    held->gate->showInWindow(&held->app);
    ListeningSoftGate* const gate = held->gate.get();
    return {gate->view().get(),
            {0, 0, 1024, 768},
            {20, 20},
            RED,
            SoftGate::JOIN_AREA.center(),
            [gate] { return gate->opened == 1; },
            held};
}

// The text box's bar slides in at the top of the landscape screen.
Shown textBox(GameWindowViewsTest& stage) {
    auto delegate = std::make_shared<midp::TextBoxDelegate>(nullptr);
    delegate->createTextField();
    View* const container = delegate->getContainer();
    auto field = std::static_pointer_cast<platform::ui::TextField>(container->subviews().at(0));
    delegate->showNotify(field);
    stage.screen.advanceMs(300);
    // Tapped again, the field takes the typing again.
    field->resignFirstResponder();
    uint8_t const grey = 170;
    return {container,  {0, 0, 1024, 84},
            {1014, 74}, {grey, grey, grey, 255},
            {512, 42},  [field] { return field->isFirstResponder(); },
            delegate};
}

// An alert as the SDK's in-app message shows it over the key window.
Shown alert(GameWindowViewsTest&) {
    struct Held {
        std::shared_ptr<platform::ui::AlertView> alert;
        int answered = -1;
    };
    auto held = std::make_shared<Held>();
    Held* const h = held.get();
    held->alert = std::make_shared<platform::ui::AlertView>(
        "News", "Hi", std::vector<std::string>{"OK"}, [h](int button) { h->answered = button; });
    held->alert->show(*Window::key());
    // The panel's left edge, at the screen's middle height.
    float const panelLeft = (1024 - platform::ui::AlertView::PANEL_WIDTH) / 2;
    View* const button = held->alert->subviews().at(0)->subviews().back().get();
    return {held->alert.get(),
            {0, 0, 1024, 768},
            {panelLeft + 4, 384},
            {240, 242, 246, 255},
            button->windowFrame().center(),
            [h] { return h->answered == 0; },
            held};
}

// A screen presented over a view of the key window, as the media picker shows its song list.
Shown presentedScreen(GameWindowViewsTest& stage) {
    struct Corner : platform::ui::ViewController {
        int taps = 0;
        void viewDidLoad() override {
            auto square = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom,
                                                                 Rect{0, 0, 40, 40});
            square->setBackgroundColor(Color::rgb(255, 0, 0));
            square->addAction(platform::ui::ControlEvent::TouchUpInside, [this] { ++taps; });
            view()->addSubview(square);
        }
    };
    struct Held {
        std::shared_ptr<platform::ui::ViewController> presenter =
            std::make_shared<platform::ui::ViewController>();
        std::shared_ptr<Corner> shown = std::make_shared<Corner>();
    };
    auto held = std::make_shared<Held>();
    Window* const window = Window::key();
    window->addSubview(held->presenter->view());
    window->placeUpright(*held->presenter->view());
    held->presenter->presentModalViewController(held->shown, true);
    stage.screen.advanceMs(300);
    Corner* const shown = held->shown.get();
    return {shown->view().get(),
            {0, 0, 1024, 768},
            {20, 20},
            RED,
            {20, 20},
            [shown] { return shown->taps == 1; },
            held};
}

// The ad banner at the title screen's place, bottom centre.
Shown adBanner(GameWindowViewsTest&) {
    struct Held {
        testsupport::AdGlue glue;
        int taps = 0;
    };
    auto held = std::make_shared<Held>();
    Held* const h = held.get();
    ADManager::GetInstance()->SetADBannerPosition(0);
    held->glue.settle();
    testsupport::RecordingAdManager& banner = held->glue.banner();
    banner.deliverAd();
    banner.bannerView->setBackgroundColor(Color::rgb(255, 0, 0));
    banner.bannerView->setTapAction([h] { ++h->taps; });
    // The far end of the bar: a banner left in the window's points would not reach it.
    return {banner.bannerView->superview(),
            {148, 678, 728, 90},
            {870, 700},
            RED,
            {860, 723},
            [h] { return h->taps == 1; },
            held};
}

// The full-screen ad covers the landscape screen.
Shown interstitial(GameWindowViewsTest&) {
    struct Held {
        testsupport::AdGlue glue;
        int taps = 0;
    };
    auto held = std::make_shared<Held>();
    Held* const h = held.get();
    testsupport::RecordingAdManager& ad = held->glue.interstitial();
    ad.delegate->adDidPrecache();
    ADManager::GetInstance()->ShowADInterstitial(false);
    held->glue.settle();
    ad.bannerView->setBackgroundColor(Color::rgb(255, 0, 0));
    ad.bannerView->setHidden(false);
    ad.bannerView->setTapAction([h] { ++h->taps; });
    Point const middle = ad.bannerView->windowFrame().center();
    return {ad.bannerView->superview(),
            {0, 0, 1024, 768},
            middle,
            RED,
            middle,
            [h] { return h->taps == 1; },
            held};
}

TEST_P(GameWindowViewsTest, ShowsWhereThePlayerSeesItAndTakesItsTaps) {
    Shown const shown = GetParam().show(*this);
    screen.driver->settle();
    ASSERT_NE(shown.view, nullptr);
    Window* const window = shown.view->window();
    ASSERT_NE(window, nullptr);
    // Placed in the game's portrait window, turned back upright.
    EXPECT_EQ(window->boundsSize(), (Size{768, 1024}));
    EXPECT_EQ(shown.view->windowFrame(), shown.box);
    EXPECT_EQ(screen.overlayPixel(static_cast<int>(shown.probe.x), static_cast<int>(shown.probe.y)),
              shown.colour);
    EXPECT_TRUE(screen.driver->tap(shown.tap));
    EXPECT_TRUE(shown.tapped());
}

INSTANTIATE_TEST_SUITE_P(
    Views, GameWindowViewsTest,
    testing::Values(ViewCase{"SignInInvitation", signInInvitation}, ViewCase{"TextBox", textBox},
                    ViewCase{"Alert", alert}, ViewCase{"PresentedScreen", presentedScreen},
                    ViewCase{"AdBanner", adBanner}, ViewCase{"Interstitial", interstitial}),
    [](testing::TestParamInfo<ViewCase> const& info) { return std::string(info.param.name); });

}  // namespace
