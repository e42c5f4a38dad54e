// A view-kit screen for tests: a run loop on a clock the test moves, a key window on it and a
// driver, torn down in order; and an application delegate that does nothing, for tests that
// run the application loop over it. The window is laid out in the landscape screen's points,
// or, as the game's own window, in the device's portrait points turned onto the screen.
#pragma once

#include "platform/app/AppDelegate.h"
#include "platform/app/RunLoop.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/ManualClock.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

namespace testsupport {

class NullAppDelegate : public platform::AppDelegate {
public:
    bool didFinishLaunching(platform::LaunchOptions const&) override { return true; }
    void didBecomeActive() override {}
    void willResignActive() override {}
    void didEnterBackground() override {}
    void willEnterForeground() override {}
    void willTerminate() override {}
    void didReceiveMemoryWarning() override {}
    bool handleOpenURL(std::string const&) override { return false; }
    void didReceiveRemoteNotification(platform::Value const&) override {}
};

// A root controller that has its window laid out in the screen's points for any orientation.
// Its view stays hidden: the tests' views go straight into the window, and touches on none of
// them go to the game.
class ScreenPointsRoot : public platform::ui::ViewController {
public:
    bool shouldAutorotateToInterfaceOrientation(int) override { return true; }

protected:
    void viewDidLoad() override { view()->setHidden(true); }
};

class UiScreen {
public:
    enum class Points {
        Screen,  // the landscape screen's (1024x768), through ScreenPointsRoot
        Game,    // no root controller: the device's portrait points, turned as the GL view is
    };

    // main: also install the loop as the application's main run loop.
    explicit UiScreen(bool main = true, Points points = Points::Screen) : m_main(main) {
        if (m_main)
            platform::RunLoop::setMain(&loop);
        window = std::make_unique<platform::ui::Window>(loop);
        if (points == Points::Screen)
            window->setRootViewController(std::make_shared<ScreenPointsRoot>());
        window->makeKey();
        driver = std::make_unique<platform::ui::UiDriver>(*window);
    }
    ~UiScreen() {
        driver.reset();
        window.reset();
        loop.close();
        if (m_main)
            platform::RunLoop::setMain(nullptr);
    }
    UiScreen(UiScreen const&) = delete;
    UiScreen& operator=(UiScreen const&) = delete;

    // RGBA of a screen pixel as the overlay hands it to the frame thread.
    std::array<uint8_t, 4> overlayPixel(int x, int y) const {
        std::array<uint8_t, 4> pixel{};
        window->overlay()->drain(false, [&](uint8_t const* rgba, auto const&,
                                            platform::ui::PixelRect) {
            size_t const at = (static_cast<size_t>(y) * platform::ui::OverlayBuffer::WIDTH + x) * 4;
            std::copy_n(rgba + at, 4, pixel.begin());
        });
        return pixel;
    }

    // Settles the loop again and again until the condition holds, while another thread (a
    // decoder, the game's) works; false when it does not within a generous bound.
    template <typename Pred>
    bool pumpUntil(Pred pred) {
        for (int i = 0; i < 5000; ++i) {
            driver->settle();
            if (pred())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Moves the clock on and settles what came due.
    void advanceMs(long ms) {
        clock.advanceMs(ms);
        driver->settle();
    }

    ManualClock clock;
    platform::RunLoop loop{clock};
    std::unique_ptr<platform::ui::Window> window;
    std::unique_ptr<platform::ui::UiDriver> driver;

private:
    bool m_main;
};

}  // namespace testsupport
