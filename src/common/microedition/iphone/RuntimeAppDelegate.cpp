/*
 * Runs the launch steps in order and hands later lifecycle events to the runtime, the SDK or both.
 * Launch failures in audio or GL are logged and the sequence goes on. The window, view controller
 * and invitation belong to this object, while the runtime is the process-wide one looked up at
 * each use. Going to the background and back concerns only the SDK here; audio and the MIDlet
 * follow the active and inactive events instead.
 */
#include "microedition/iphone/RuntimeAppDelegate.h"

#include "microedition/System.h"
#include "microedition/iphone/RuntimeIPhone.h"
#include "platform/audio/AudioSession.h"
#include "platform/gl/Screen.h"
#include "qk_sdk/QKTallyManager.h"
#include "sdk/core/CoreMain.h"

namespace midp {

namespace {

constexpr float kQuarterTurnBack = -1.5707964f;

}  // namespace

RuntimeAppDelegate::RuntimeAppDelegate() = default;

RuntimeAppDelegate::~RuntimeAppDelegate() = default;

RuntimeIPhone* RuntimeAppDelegate::runtime() const {
    // The device runtime is the only runtime the host makes; tests install one too.
    return static_cast<RuntimeIPhone*>(Runtime::getRuntime());
}

EAGLView* RuntimeAppDelegate::getGLView() const {
    // addSubview drops a null view, so an empty list means that no GL view could be made;
    // otherwise the first one added is the answer.
    if (!m_viewController || m_viewController->subviews().empty())
        return nullptr;
    return m_viewController->subviews().front().get();
}

bool RuntimeAppDelegate::didFinishLaunching(platform::LaunchOptions const& options) {
    // The application never asks to register for notifications; it only notices that it was
    // started from one.
    if (options.remoteNotification)
        runtime()->setPushStartup(*options.remoteNotification);
    // The push payload is already stored at this point, so the MIDlet created during these steps
    // can find it.
    didFinishLaunching();
    return true;
}

void RuntimeAppDelegate::didFinishLaunching() {
    platform::AudioSession& session = platform::AudioSession::shared();
    // The route listener is tried only once the session has initialized. Neither failure stops the
    // launch.
    if (!session.initialize(&RuntimeAppDelegate::interruptionListener, this)) {
        System::printf("ERROR INITIALIZING AUDIO SESSION!");
    } else if (!session.addRouteChangeListener()) {
        System::printf("ERROR ADDING AUDIO SESSION PROP LISTENER!");
    }
    runtime()->resumeAudio();

    // The device's main screen: portrait bounds, shown turned into landscape.
    m_window =
        std::make_unique<platform::AppWindow>(platform::SURFACE_WIDTH, platform::SURFACE_HEIGHT);
    auto glView = std::make_unique<EAGLView>();
    if (!glView->initWithFrame({0, 0, platform::SURFACE_WIDTH, platform::SURFACE_HEIGHT})) {
        System::printf("RuntimeAppDelegate: no GL view, running without a display");
        // The null pointer is dropped by addSubview, so the framing loop and the later layout call
        // find no view.
        glView.reset();
    }
    m_viewController = std::make_unique<MyView>();
    m_viewController->addSubview(std::move(glView));
    for (auto const& view : m_viewController->subviews()) {
        // Centred on the landscape screen before the quarter turn.
        int const shift = (platform::LANDSCAPE_WIDTH - platform::SURFACE_WIDTH) / 2;
        // For a 480 by 320 landscape screen and a 320 by 480 surface, shift is 80: the frame
        // starts at (80, -80) and its centre is (240, 160), the middle of the landscape screen.
        view->setFrame({shift, -shift, platform::SURFACE_WIDTH, platform::SURFACE_HEIGHT});
        view->setRotation(kQuarterTurnBack);
    }

    // The GL view must be made and framed by now: this call creates the MIDlet and serves repaints
    // before the window is made visible.
    runtime()->applicationDidFinishLaunching(nullptr);
    m_window->makeKeyAndVisible();
    // The window lays its views out once it is on screen.
    if (EAGLView* view = getGLView())
        view->layoutSubviews();

    SetGameWindow(m_window.get());
    StartCorvid(false);
    platform::Value names = platform::Value::dictionary();
    for (char const* language : {"en", "fr", "it", "de", "es", "ja", "ko", "zh"}) {
        names.set(language, "Skyvault");
    }
    SetGameName(names);
    SetCustomLogoIcon("custom_corvid_logo.png", "custom_corvid_logo.png");

    qk::QKTallyManager* const tally = qk::QKTallyManager::getInstance();
    if (shouldShowSoftGate(tally->HaveLoginAtLeastOnceIntoCorvid(), std::time(nullptr),
                           tally->getLaunchCount(), [] { return IsConnectedToNetwork(); })) {
        showSoftGate();
    }
}

void RuntimeAppDelegate::showSoftGate() {
    m_softGate = std::make_shared<SoftGate>();
    // The gate calls this as it closes, which drops the delegate's hold. It is set before the gate
    // is shown so that no touch can come first.
    m_softGate->setReleaseHandler([this] { m_softGate.reset(); });
    m_softGate->showInWindow(m_window.get());
}

// Launches 1, 3, 5, 10, 15, 20 and 30 invite; 2, 4, 6 and 25 do not, nor does 0.
bool RuntimeAppDelegate::launchCountInvites(int n) {
    if (n <= 4)
        return n % 2 != 0;
    if (n <= 15)
        return n % 5 == 0;
    return n % 10 == 0;
}

bool RuntimeAppDelegate::shouldShowSoftGate(bool signedInOnce, std::time_t now, int launchCount,
                                            std::function<bool()> const& isConnected) {
    if (signedInOnce)
        return false;
    std::tm limit{};
    // tm_year counts from 1900 and tm_mon from 0. The limit is midnight as that day begins: a
    // clock exactly on it still passes, one second later does not.
    limit.tm_year = 2012 - 1900;
    limit.tm_mon = 0;
    limit.tm_mday = 3;
    limit.tm_isdst = -1;  // the device's own time zone decides
    if (std::mktime(&limit) < now)
        return false;
    if (!launchCountInvites(launchCount))
        return false;
    // An empty function counts as not connected.
    return isConnected && isConnected();
}

// A beginning interruption is only logged, since the runtime suspends audio when the application
// resigns active. At the end, resumeAudio returns at once if audio was not suspended, so an extra
// call does no harm.
void RuntimeAppDelegate::interruptionListener(void* /*data*/, uint32_t state) {
    if (state == 1) {
        System::println("RuntimeAppDelegate::interruptionListener suspend");
    } else if (state == 0) {
        System::println("RuntimeAppDelegate::interruptionListener resume");
        if (auto* runtime = static_cast<RuntimeIPhone*>(Runtime::getRuntime()))
            runtime->resumeAudio();
    }
}

void RuntimeAppDelegate::didBecomeActive() {
    runtime()->applicationDidBecomeActive(nullptr);
}

void RuntimeAppDelegate::willResignActive() {
    runtime()->applicationWillResignActive(nullptr);
}

void RuntimeAppDelegate::didEnterBackground() {
    SendTQMSIntoBackground();
}

void RuntimeAppDelegate::willEnterForeground() {
    BringTQMSIntoForeground();
    PostEventsByCount(1000);
}

void RuntimeAppDelegate::willTerminate() {
    runtime()->applicationWillTerminate(nullptr);
    // Comes after the runtime has destroyed the MIDlet, so the SDK is not yet cleaned up while the
    // MIDlet ends.
    CleanTQMS();
}

void RuntimeAppDelegate::didReceiveMemoryWarning() {
    runtime()->applicationDidReceiveMemoryWarning(nullptr);
}

bool RuntimeAppDelegate::handleOpenURL(std::string const& url) {
    qk::QKTallyManager::getInstance()->handleOpenURL(url);
    // The answer is true whatever the manager makes of the URL.
    return true;
}

void RuntimeAppDelegate::didReceiveRemoteNotification(platform::Value const& payload) {
    runtime()->applicationDidReceiveRemoteNotification(payload);
}

}  // namespace midp
