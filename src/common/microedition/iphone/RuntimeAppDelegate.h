// The application delegate: the launch sequence (audio session, window and GL view, runtime
// launch, in-app SDK start, sign-in invitation) and the lifecycle hand-over to the runtime
// and the SDK. Everything runs on the main run loop.
#pragma once

#include "microedition/iphone/MyView.h"
#include "microedition/iphone/SoftGate.h"
#include "platform/app/AppDelegate.h"
#include "platform/app/AppWindow.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>

namespace midp {

class RuntimeIPhone;

class RuntimeAppDelegate : public platform::AppDelegate {
public:
    RuntimeAppDelegate();
    ~RuntimeAppDelegate() override;
    RuntimeAppDelegate(RuntimeAppDelegate const&) = delete;
    RuntimeAppDelegate& operator=(RuntimeAppDelegate const&) = delete;

    bool didFinishLaunching(platform::LaunchOptions const& options) override;
    void didBecomeActive() override;
    void willResignActive() override;
    void didEnterBackground() override;
    void willEnterForeground() override;
    void willTerminate() override;
    void didReceiveMemoryWarning() override;
    bool handleOpenURL(std::string const& url) override;
    void didReceiveRemoteNotification(platform::Value const& payload) override;

    // The launch steps after the launch options: audio session, window, GL view, runtime,
    // SDK, invitation.
    void didFinishLaunching();

    // Audio interruptions: 1 begins (nothing to do), 0 ends (audio resumes).
    static void interruptionListener(void* data, uint32_t state);

    // Whether the sign-in invitation is due at this launch; the network is asked last.
    static bool shouldShowSoftGate(bool signedInOnce, std::time_t now, int launchCount,
                                   std::function<bool()> const& isConnected);
    // The launch-count part: odd up to 4, multiples of 5 up to 15, then of 10.
    static bool launchCountInvites(int launchCount);

    // Shows the sign-in invitation over everything (the launch does when the rule says so).
    void showSoftGate();

    platform::AppWindow* getWindow() const { return m_window.get(); }
    MyView* getViewController() const { return m_viewController.get(); }
    SoftGate* getSoftGate() const { return m_softGate.get(); }
    // The GL view, or null when no GL surface could be made.
    EAGLView* getGLView() const;

private:
    RuntimeIPhone* runtime() const;

    std::unique_ptr<platform::AppWindow> m_window;
    std::unique_ptr<MyView> m_viewController;
    // While the sign-in invitation is shown.
    std::shared_ptr<SoftGate> m_softGate;
};

}  // namespace midp
