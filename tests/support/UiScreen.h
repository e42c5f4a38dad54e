// A view-kit screen for tests: a run loop on a clock the test moves, a key window on it and a
// driver, torn down in order; and an application delegate that does nothing, for tests that
// run the application loop over it.
#pragma once

#include "platform/app/AppDelegate.h"
#include "platform/app/RunLoop.h"
#include "platform/ui/UiDriver.h"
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

class UiScreen {
public:
    // main: also install the loop as the application's main run loop.
    explicit UiScreen(bool main = true) : m_main(main) {
        if (m_main)
            platform::RunLoop::setMain(&loop);
        window = std::make_unique<platform::ui::Window>(loop);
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
