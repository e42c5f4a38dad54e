/*
 * Runs the ad banner: a controller for the view and its ad manager, and the entry points that
 * drive it from other threads. An entry point takes a shared copy of g_banner, changes atomics at
 * once and posts view work to the main thread. IPhoneADBannerCreateView has to come first;
 * createView leaves the banner hidden, the first show goes through requestAd, and later shows only
 * lay out and unhide it until closeAd. An ad's full-screen page pauses the game, and its closing
 * resumes it and brings the banner back after a short delay.
 */
#include "microedition/System.h"
#include "platform/app/RunLoop.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/ui/DeviceFacts.h"
#include "platform/ui/Window.h"
#include "qk_sdk/QKTallyManager.h"
#include "qk_sdk/ads/AdBannerPlacement.h"
#include "qk_sdk/ads/AdEntryPoints.h"
#include "qk_sdk/ads/AdViewControllers.h"
#include "qk_sdk/ads/GetInstallDate.h"

#include <chrono>
#include <mutex>
#include <numbers>

// ---------------------------------------------------------------------------------------------
// What both controllers share

namespace {

// Gives an empty string both for a missing key and for a value that is not text.
std::string bundleText(char const* key) {
    std::optional<platform::Value> const value = platform::bundleInfoValue(key);
    std::string const* text = value ? value->asString() : nullptr;
    return text ? *text : std::string();
}

}  // namespace

AdConfiguration AdConfiguration::fromBundle() {
    return {bundleText("AdPublisherId"), bundleText("AdBannerZoneId"),
            bundleText("AdInterstitialZoneId")};
}

// The manager was given this object as its delegate, so the link is cut before the object goes.
// m_manager is still null if viewDidLoad never ran.
AdControllerBase::~AdControllerBase() {
    if (m_manager)
        m_manager->clearDelegate();
}

std::string AdControllerBase::adTargetingText() {
    // The leading :: picks the free function; without it the method would call itself without end.
    return ::adTargetingText();
}

int AdControllerBase::adCurrentOrientation() {
    return platform::ui::deviceFacts().interfaceOrientation;
}

void AdControllerBase::viewDidLoad() {
    m_manager = platform::adClient().createManager(this);
    std::shared_ptr<platform::ui::View> const adView = m_manager->view();
    if (adView) {
        adView->setFrame(view()->bounds());
        view()->addSubview(adView);
    }
    m_configuration = AdConfiguration::fromBundle();
}

// Needs m_manager, so viewDidLoad must have run. It switches the controller's own view and the ad
// view inside it, whereas hideAd touches the outer one alone.
void AdControllerBase::setBothHidden(bool hidden) {
    view()->setHidden(hidden);
    if (std::shared_ptr<platform::ui::View> const adView = m_manager->view())
        adView->setHidden(hidden);
}

// ---------------------------------------------------------------------------------------------
// The banner

namespace {

constexpr auto BANNER_BACK_AFTER_PAGE = std::chrono::milliseconds(700);

std::mutex g_bannerLock;
std::shared_ptr<AdBannerViewController> g_banner;

std::shared_ptr<AdBannerViewController> bannerController() {
    // The copy keeps the controller alive while the caller works with it, even if
    // IPhoneADBannerCreateView puts another in its place.
    std::lock_guard<std::mutex> hold(g_bannerLock);
    return g_banner;
}

// The posted step holds its own reference, so the controller still exists when the main thread
// gets to it.
void onMain(std::shared_ptr<AdBannerViewController> banner,
            void (AdBannerViewController::*step)()) {
    platform::runOnMain([banner = std::move(banner), step] { (banner.get()->*step)(); }, false);
}

// The player platform's screen id of the logo button shown with a banner placement; 0 for a
// placement without the button.
int logoScreenId(AdBannerScreen screen) {
    using Sdk = qk::QKTallyManager;
    // Placements and logo screens are numbered differently: STORY_LEVELS is 4 as a placement but 2
    // as a logo screen, so a placement must not go straight to showCorvid.
    switch (screen) {
        case adbanner::MAIN_MENU:
            return Sdk::CORVID_MAIN_MENU;
        case adbanner::STORY_LEVELS:
            return Sdk::CORVID_STORY_LEVELS;
        case adbanner::LEADERBOARDS:
            return Sdk::CORVID_LEADERBOARDS;
        case adbanner::UNLOCKABLES:
            return Sdk::CORVID_UNLOCKABLES;
        case adbanner::ACHIEVEMENTS:
            return Sdk::CORVID_ACHIEVEMENTS;
        default:
            return 0;
    }
}

}  // namespace

void AdBannerViewController::createView() {
    int const orientation = platform::ui::deviceFacts().interfaceOrientation;
    startBannerOrientation = orientation;
    curBannerOrientation.store(orientation);
    midp::System::debug("banner startBannerOrientation = %d", orientation);
    // The base turn for the starting orientation; adAnchorPoint adds half a turn whenever the
    // current orientation differs from the start.
    rotateMult = orientation == 3   ? std::numbers::pi_v<float> / 2
                 : orientation == 4 ? -std::numbers::pi_v<float> / 2
                                    : 0.0f;
    std::shared_ptr<platform::ui::View> const& own = view();
    // viewDidLoad makes m_manager and must have run by this point.
    m_manager->setLogLevel(0);
    if (platform::ui::Window* const window = platform::ui::Window::key())
        window->addSubview(own);
    platform::ui::Rect const box{0, 0, adplacement::BANNER_WIDTH, adplacement::BANNER_HEIGHT};
    platform::ui::placeOnScreen(*own, box);
    if (std::shared_ptr<platform::ui::View> const adView = m_manager->view())
        adView->setFrame(box);
    own->setHidden(true);
    // Touches are taken once an ad is there to tap (adDidLoad): an empty banner must not
    // swallow the game's touches under it.
    own->setUserInteractionEnabled(false);
    staticAdTimerScheduled = false;
    adClicked.store(false);
    wasClosedAfterBack.store(false);
    isRequestedAd.store(false);
    dissmissFullScreen = false;
    openMultiPlayer.store(false);
    adClickedOrientation.store(orientation);
    // Leaves isRequestedAd false, which sends the first show through requestAd.
    closeAd();
}

void AdBannerViewController::requestAd() {
    bool const reachable = isInternetConnectionAvailable();
    m_manager->layoutView();
    view()->setHidden(false);
    // True once a fresh ad has been asked for since createView. Offline it stays false, so a later
    // requestAd with a connection still makes the request.
    if (staticAdTimerScheduled) {
        updateAdPossition();
    } else if (reachable) {
        m_manager->requestFreshAd();
        staticAdTimerScheduled = true;
    }
    if (reachable)
        m_manager->unpause();
    else
        m_manager->pause();
    // From here until closeAd, IPhoneADBannerShowView takes the updateAdPossition path.
    isRequestedAd.store(true);
}

void AdBannerViewController::updateAdPossition() {
    m_manager->layoutView();
    setBothHidden(false);
}

void AdBannerViewController::closeAd() {
    setBothHidden(true);
    isRequestedAd.store(false);
}

// Leaves isRequestedAd as it is, so a show after hiding a requested banner does not go through
// requestAd again.
void AdBannerViewController::hideAd() {
    view()->setHidden(true);
}

// Places the view itself and updates rotation as side effects; the returned point is (0, 0)
// whatever the placement.
platform::ui::Point AdBannerViewController::adAnchorPoint() {
    AdBannerScreen const screen = currentScreen.load();
    int const orientation = curBannerOrientation.load();
    platform::ui::Rect frame;
    // The first placement uses the landscape box directly with the base turn. Later ones go
    // through the window frame and back, which yields the same box, and let the turn follow the
    // current orientation.
    if (!needRotate) {
        platform::ui::Point const at = adplacement::landscapeOrigin(screen);
        frame = {at.x, at.y, adplacement::BANNER_WIDTH, adplacement::BANNER_HEIGHT};
        rotation = rotateMult;
        needRotate = true;
    } else {
        platform::ui::Rect const inWindow = adplacement::windowFrame(screen, orientation);
        // Started at 3 and now at 4, the turn is pi/2 + pi = 3pi/2, the same direction as the
        // -pi/2 that a start at 4 gives.
        rotation =
            rotateMult + (orientation != startBannerOrientation ? std::numbers::pi_v<float> : 0.0f);
        if (dissmissFullScreen && orientation == startBannerOrientation &&
            orientation != adClickedOrientation.load()) {
            adClickedOrientation.store(orientation);
            dissmissFullScreen = false;
        }
        midp::System::debug("banner window frame %.0f %.0f %.0f %.0f turn %.3f", inWindow.x,
                            inWindow.y, inWindow.width, inWindow.height, rotation);
        frame = adplacement::interfaceFrame(inWindow, orientation);
    }
    // The key window keeps the device's portrait points: the banner is turned onto it.
    platform::ui::placeOnScreen(*view(), frame);
    return {0, 0};
}

void AdBannerViewController::adDidLoad() {
    midp::System::debug("banner ad loaded: screen %d x %d, view %.0f x %.0f",
                        platform::ui::SCREEN_WIDTH, platform::ui::SCREEN_HEIGHT,
                        view()->frame().width, view()->frame().height);
    view()->setUserInteractionEnabled(true);
    m_manager->layoutView();
    if (!isInternetConnectionAvailable())
        m_manager->pause();
}

void AdBannerViewController::adTapped() {
    adClicked.store(true);
    adClickedOrientation.store(curBannerOrientation.load());
    // A tap without a connection, or on a placement without a logo, leaves the logo alone.
    // adFullScreenClosing looks the placement up again, so it shows the logo for the screen
    // current by then.
    if (isInternetConnectionAvailable() && logoScreenId(currentScreen.load()) != 0)
        adLogoButton().hide();
}

void AdBannerViewController::adFullScreenOpening() {
    InterstitialAppControl::pauseApp();
}

void AdBannerViewController::adFullScreenClosing() {
    InterstitialAppControl::resumeApp();
    adClicked.store(false);
    dissmissFullScreen = true;
    if (int const screenId = logoScreenId(currentScreen.load()))
        adLogoButton().show(screenId);
    hideAd();
    // The timer's copy keeps the controller alive for the 700 ms. shared_from_this relies on the
    // controller being held by a shared_ptr, as IPhoneADBannerCreateView makes it.
    auto const self = std::static_pointer_cast<AdBannerViewController>(shared_from_this());
    if (platform::RunLoop* const loop = platform::RunLoop::main())
        loop->schedule(BANNER_BACK_AFTER_PAGE, false, [self] { self->updateAdPossition(); });
    else
        updateAdPossition();
}

// ---------------------------------------------------------------------------------------------
// The banner's entry points

void IPhoneADBannerCreateView() {
    auto const banner = std::make_shared<AdBannerViewController>();
    {
        std::lock_guard<std::mutex> hold(g_bannerLock);
        g_banner = banner;
    }
    onMain(banner, &AdBannerViewController::createView);
}

void IPhoneADBannerShowView() {
    std::shared_ptr<AdBannerViewController> banner = bannerController();
    // Tested on the calling thread, so opening the two-player screen afterwards does not stop a
    // show that is already posted.
    if (!banner || banner->openMultiPlayer.load())
        return;
    platform::runOnMain(
        [banner = std::move(banner)] {
            // Read on the main thread, where requestAd and closeAd change it, so the choice
            // reflects the steps that have run by then rather than the state at the time of the
            // call.
            if (banner->isRequestedAd.load())
                banner->updateAdPossition();
            else
                banner->requestAd();
        },
        false);
}

void IPhoneADBannerHideView() {
    if (std::shared_ptr<AdBannerViewController> banner = bannerController())
        onMain(std::move(banner), &AdBannerViewController::hideAd);
}

void IPhoneADBannerCloseView() {
    if (std::shared_ptr<AdBannerViewController> banner = bannerController())
        onMain(std::move(banner), &AdBannerViewController::closeAd);
}

void IPhoneADBannerChangePosition(AdBannerScreen screen) {
    std::shared_ptr<AdBannerViewController> const banner = bannerController();
    if (!banner)
        return;
    banner->currentScreen.store(screen);
    // The exchange uses the flag up: after a close with true, a change to placement 4 is stored
    // but shows nothing, and the next change to 1 shows the banner at 1.
    if (banner->wasClosedAfterBack.exchange(false))
        return;
    IPhoneADBannerShowView();
}

AdBannerScreen IPhoneADBannerGetCurrentScreen() {
    std::shared_ptr<AdBannerViewController> const banner = bannerController();
    return banner ? banner->currentScreen.load() : 0;
}

void IPhoneADBannerCloseViewAfterBack(bool close) {
    if (std::shared_ptr<AdBannerViewController> const banner = bannerController())
        banner->wasClosedAfterBack.store(close);
}

void IPhoneADBannerOpenMultipleer(bool open) {
    if (std::shared_ptr<AdBannerViewController> const banner = bannerController())
        banner->openMultiPlayer.store(open);
}

void IPhoneADBannerSetOrientation(int orientation) {
    std::shared_ptr<AdBannerViewController> const banner = bannerController();
    if (!banner)
        return;
    midp::System::debug("banner setInterfaceOrientation %d", orientation);
    // During a tap any orientation is recorded, but only 3 and 4 reach curBannerOrientation: a 1
    // arriving then changes adClickedOrientation alone. Nothing moves here; adAnchorPoint reads
    // the new value when it next runs.
    if (banner->adClicked.load()) {
        midp::System::debug("banner setInterfaceOrientation adclicked %d", orientation);
        banner->adClickedOrientation.store(orientation);
    }
    if (orientation == 3 || orientation == 4)
        banner->curBannerOrientation.store(orientation);
}
