/*
 * Runs the catalogue screen: it lays out the bars and a web view, shows server pages or a local
 * one, and sends tapped links to the browser after a short wait. initPRXView comes first, as it
 * takes the controller, computes the frames and chooses between server and local page. From then
 * on the web view's reports drive the screen: a finished server page becomes the offline copy in
 * mCachedHTMLData, and a failed one is replaced by that copy or the bundled page. The controller
 * is held weakly, so methods lock it and cope with its absence.
 */
#include "sdk/screens/PRXViewController.h"

#include "platform/app/ReleaseLater.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/WholeFile.h"
#include "platform/services/Browser.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceFacts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"
#include "sdk/core/AppLinks.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/screens/PRXBars.h"
#include "sdk/screens/PRXController.h"
#include "sdk/screens/PRXImageLoader.h"
#include "sdk/screens/PRXOfflinePage.h"

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <ctime>

// The layout is shared through these globals. calcViewFrames writes them all and must run before a
// web view is made; loadLocalPage later changes the web view's height alone.
float PRX_MAIN_SCREEN_WIDTH = 0;
float PRX_MAIN_SCREEN_HEIGHT = 0;
float PRX_WEBVIEW_XPOS = 0;
float PRX_WEBVIEW_YPOS = 0;
float PRX_WEBVIEW_WIDTH = 0;
float PRX_WEBVIEW_HEIGHT = 0;
float PRX_BUTTON_WIDTH = 0;
float PRX_BUTTON_HEIGHT = 47;

using platform::ui::Rect;

namespace {

constexpr char PAGE_TEXT_SCRIPT[] = "document.documentElement.outerHTML";
constexpr auto LINK_WAIT = std::chrono::seconds(3);
// A static page far past this is not ours.
constexpr size_t MAX_STATIC_PAGE_BYTES = size_t{4} << 20;

// Text that does not start with a number gives 0, and "12abc" gives 12. The clamp comes before the
// narrowing to int, so "2000000" becomes 1000000 instead of a wrapped value.
int intValue(std::string const& text) {
    long const value = std::strtol(text.c_str(), nullptr, 10);
    return value > 1000000 ? 1000000 : value < -1000000 ? -1000000 : static_cast<int>(value);
}

std::string nowText() {
    std::time_t const now = std::time(nullptr);
    char text[32] = "";
    std::tm parts{};
    if (gmtime_r(&now, &parts))
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

void setStatusBarOrientation(int orientation) {
    // The facts are read, changed and written back as a whole so that the other fields keep their
    // values.
    platform::ui::DeviceFacts facts = platform::ui::deviceFacts();
    facts.statusBarOrientation = orientation;
    platform::ui::setDeviceFacts(facts);
}

}  // namespace

// The web view holds a plain pointer to this object as its delegate and may outlive it, since it
// is shared; the pointer has to be cleared here.
PRXViewController::~PRXViewController() {
    if (m_linkTimer)
        if (platform::RunLoop* const loop = platform::RunLoop::main())
            loop->cancel(m_linkTimer);
    if (mWebView)
        mWebView->setDelegate(nullptr);
}

void PRXViewController::loadView() {
    setView(std::make_shared<platform::ui::View>(platform::ui::mainScreenBounds()));
}

bool PRXViewController::shouldAutorotateToInterfaceOrientation(int orientation) {
    return isTablet() || orientation == platform::ui::ORIENTATION_PORTRAIT ||
           orientation == platform::ui::ORIENTATION_PORTRAIT_UPSIDE_DOWN;
}

// With the controller gone this answers false, so the screen falls back to the phone rules.
bool PRXViewController::isTablet() const {
    auto const controller = prxController.lock();
    return controller && controller->mClientType == 1;
}

std::optional<std::string> PRXViewController::text(std::string const& key) const {
    auto const controller = prxController.lock();
    return controller ? controller->getString(key) : std::nullopt;
}

void PRXViewController::initPRXView(std::shared_ptr<PRXController> const& controller) {
    mustGoBack = false;
    if (navBar)
        navBar->removeFromSuperview();
    if (catBar)
        catBar->removeFromSuperview();
    navBar.reset();
    catBar.reset();
    // What the last entry found says nothing of this one: the frames start with the bars.
    connectionType.clear();
    showingLocalData = false;
    // Set before calcViewFrames, which asks isTablet, which in turn reads the controller. The old
    // bars are already gone by now, so calcViewFrames does not rebuild them for the previous
    // entry.
    prxController = controller;
    calcViewFrames(platform::ui::deviceFacts().interfaceOrientation);
    Rect const screen = platform::ui::mainScreenBounds();
    sdk::PRINT_LOG("PRX: Frame Width: %f :: Frame Height: %f", screen.width, screen.height);
    if (controller->mClientType != 1) {
        navBar = std::make_shared<PRXNavBar>(controller);
        view()->addSubview(navBar);
    }
    controller->mTargetURL.clear();
    // The bundle may give this setting as a boolean or as text; either form, when true, makes the
    // screen behave as if there were no network.
    std::optional<platform::Value> const hack = platform::bundleInfoValue("WiFiOffHack");
    bool const offHack = hack && ((hack->asBoolean() && *hack->asBoolean()) ||
                                  (hack->asString() && TextBoolValue(*hack->asString())));
    connectionType = offHack ? "N" : PRXController::getNetworkConnectionType();
    if (connectionType == "N") {
        // The alert goes up before the local page is looked for. If there is no page,
        // loadLocalPage sets mustGoBack, and the alert's button, which reads it when pressed, then
        // leaves the screen.
        showAlert("", text("AlertMsgStr").value_or(""));
        loadLocalPage();
    } else {
        showingLocalData = false;
        if (controller->mClientType == 1) {
            controller->loadWeb("");
        } else {
            catBar = std::make_shared<PRXCatBar>(
                Rect{0, PRX_MAIN_SCREEN_HEIGHT - 50, PRX_MAIN_SCREEN_WIDTH, 50}, controller);
            view()->addSubview(catBar);
            catBar->renderAtPoint();
            controller->loadWeb(catBar->m_CurrCat);
        }
    }
    showBackButton();
    controller->exitedPRX = false;
    webLoadingStarted = false;
}

void PRXViewController::calcViewFrames(int orientation) {
    Rect const screen = platform::ui::mainScreenBounds();
    bool const tablet = isTablet();
    landscapeMode = platform::ui::isLandscapeInterface(orientation);
    // Width and height are swapped for a tablet on its side alone: a 768 by 1024 screen is laid
    // out as 1024 by 768. A phone keeps its upright layout whatever the orientation passed in, and
    // landscapeMode is put back to false for it.
    if (tablet && landscapeMode) {
        PRX_MAIN_SCREEN_WIDTH = screen.height;
        PRX_MAIN_SCREEN_HEIGHT = screen.width;
    } else {
        landscapeMode = false;
        PRX_MAIN_SCREEN_WIDTH = screen.width;
        PRX_MAIN_SCREEN_HEIGHT = screen.height;
    }
    PRX_BUTTON_WIDTH = PRX_MAIN_SCREEN_WIDTH / 5;
    PRX_BUTTON_HEIGHT = 47;
    PRX_WEBVIEW_XPOS = 0;
    PRX_WEBVIEW_WIDTH = PRX_MAIN_SCREEN_WIDTH;
    if (tablet) {
        PRX_WEBVIEW_YPOS = 0;
        PRX_WEBVIEW_HEIGHT = PRX_MAIN_SCREEN_HEIGHT;
    } else {
        PRX_WEBVIEW_YPOS = 45;
        // On a screen 480 high this is 480 - 44 - 50 - 2 = 384, or 434 once the 50 of the category
        // bar are given back.
        PRX_WEBVIEW_HEIGHT = PRX_MAIN_SCREEN_HEIGHT - 44 - 50 - 2;
        // Without a category bar the page takes its place.
        if (connectionType == "N" || showingLocalData)
            PRX_WEBVIEW_HEIGHT += 50;
    }
    view()->setFrame({0, 0, PRX_MAIN_SCREEN_WIDTH, PRX_MAIN_SCREEN_HEIGHT});
    auto const controller = prxController.lock();
    // The bars are made anew, not resized, and this has to follow the new sizes above. A bar that
    // was not there before is not created here.
    if (navBar && controller) {
        navBar->removeFromSuperview();
        navBar = std::make_shared<PRXNavBar>(controller);
        view()->addSubview(navBar);
    }
    if (catBar && controller) {
        catBar->removeFromSuperview();
        catBar = std::make_shared<PRXCatBar>(
            Rect{0, PRX_MAIN_SCREEN_HEIGHT - 50, PRX_MAIN_SCREEN_WIDTH, 50}, controller);
        view()->addSubview(catBar);
        catBar->renderAtPoint();
    }
    if (mWebView)
        mWebView->setFrame(
            {PRX_WEBVIEW_XPOS, PRX_WEBVIEW_YPOS, PRX_WEBVIEW_WIDTH, PRX_WEBVIEW_HEIGHT});
}

void PRXViewController::willRotateToInterfaceOrientation(int orientation) {
    calcViewFrames(orientation);
    // The angle the page will read as window.orientation; upright portrait and unknown values give
    // 0. The getter is replaced first and the page's handler called after it, so the handler
    // already sees the new angle, and the web view has its new frame by then.
    int const angle = orientation == platform::ui::ORIENTATION_PORTRAIT_UPSIDE_DOWN ? 180
                      : orientation == platform::ui::ORIENTATION_LANDSCAPE_RIGHT    ? 90
                      : orientation == platform::ui::ORIENTATION_LANDSCAPE_LEFT     ? -90
                                                                                    : 0;
    if (mWebView)
        mWebView->stringByEvaluatingJavaScript(
            "window.__defineGetter__('orientation',function(){return " + std::to_string(angle) +
            ";});window.onorientationchange();");
}

// Takes the current web view out of use. It can be reached from inside one of that view's own
// reports, for example didFailLoad through loadLocalPage, so the view is handed to releaseLater;
// destroying it at once would pull the object from under its running method. Clearing the delegate
// first keeps late reports of the old page away from the new one.
void PRXViewController::retireWebView() {
    if (!mWebView)
        return;
    mWebView->setDelegate(nullptr);
    mWebView->removeFromSuperview();
    platform::releaseLater(std::move(mWebView));
    mWebView.reset();
}

void PRXViewController::displayWebView(std::string const& url) {
    retireWebView();
    mWebView = std::make_shared<platform::ui::WebView>(
        Rect{PRX_WEBVIEW_XPOS, PRX_WEBVIEW_YPOS, PRX_WEBVIEW_WIDTH, PRX_WEBVIEW_HEIGHT});
    mWebView->setDelegate(this);
    mWebView->setBackgroundColor(platform::ui::Color::black());
    // A second owner is kept because loadRequest may report a failure before it returns, and that
    // report can replace mWebView. The comparison below then leaves the newer view alone.
    std::shared_ptr<platform::ui::WebView> const shown = mWebView;
    shown->loadRequest(url);
    if (mWebView != shown)
        return;  // the load's own reports replaced it already
    view()->addSubview(mWebView);
    if (indicator)
        indicator->removeFromSuperview();
    indicator = std::make_shared<platform::ui::ActivityIndicatorView>(
        platform::ui::ActivityIndicatorStyle::WhiteLarge);
    float const x = landscapeMode ? PRX_WEBVIEW_HEIGHT : PRX_WEBVIEW_WIDTH;
    float const y = landscapeMode ? PRX_WEBVIEW_WIDTH : PRX_WEBVIEW_HEIGHT;
    indicator->setFrame({(x - 60) / 2, PRX_WEBVIEW_YPOS + (y - 60) / 2, 60, 60});
    view()->addSubview(indicator);
    indicator->startAnimating();
    showBackButton();
}

// Shows page text already in memory. Relative names in it, such as "images/...", are resolved
// against baseFolder, which is why the offline copy is shown with the caches folder, the parent of
// the loader's images folder. The lends filter decides by name which pictures the page may take
// from there.
void PRXViewController::displayWebViewFromData(std::string const& html,
                                               std::string const& baseFolder,
                                               platform::ui::PictureFilter lends) {
    retireWebView();
    mWebView = std::make_shared<platform::ui::WebView>(
        Rect{PRX_WEBVIEW_XPOS, PRX_WEBVIEW_YPOS, PRX_WEBVIEW_WIDTH, PRX_WEBVIEW_HEIGHT});
    mWebView->setDelegate(this);
    mWebView->setBackgroundColor(platform::ui::Color::black());
    mWebView->loadHTMLString(html, baseFolder, std::move(lends));
    view()->addSubview(mWebView);
    showBackButton();
}

// Decides whether the web view itself may follow an address. Loads that are not link taps go
// ahead; a tapped link is never loaded here. It either leaves the screen, or is logged and then
// kept for openTargetURL.
bool PRXViewController::shouldStartLoad(platform::ui::WebView& /*view*/, std::string const& url,
                                        int navigationType) {
    sdk::PRINT_LOG("PRX: Load URL: %s", sdk::MaskSecrets(url).c_str());
    auto const controller = prxController.lock();
    if (!controller)
        return false;
    std::string const category = !isTablet() && catBar ? catBar->m_CurrCat : std::string();
    if (navigationType != platform::ui::WEB_NAVIGATION_LINK_CLICKED) {
        size_t const hash = url.find('#');
        // A page can report a number through its fragment: "#42" is logged, while "#top" reads as
        // 0 and is not. The load goes ahead either way.
        if (navigationType == platform::ui::WEB_NAVIGATION_OTHER && hash != std::string::npos) {
            std::string const fragment = url.substr(hash + 1);
            if (intValue(fragment) > 0)
                controller->logServer(30004, 12, fragment, 13, category);
        }
        return true;
    }
    if (url.find("back()") != std::string::npos) {
        MTXPRX_ExitMoreGames();
        return false;
    }
    std::string query;
    if (size_t const mark = url.find('?'); mark != std::string::npos)
        query = url.substr(mark + 1, url.find('#', mark) == std::string::npos
                                         ? std::string::npos
                                         : url.find('#', mark) - mark - 1);
    std::string productId;
    bool featured = false;
    std::string linkCategory;
    int sidebar = 0;
    size_t start = 0;
    while (start <= query.size() && !query.empty()) {
        size_t const amp = query.find('&', start);
        std::string const pair =
            query.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        // Moved on before the checks below, so that a skipped pair cannot stall the loop. After
        // the last pair it becomes one past the size, which ends it.
        start = amp == std::string::npos ? query.size() + 1 : amp + 1;
        // A pair needs exactly one "=": both "p" and "p=a=b" are skipped. Values are taken as
        // written, without percent-decoding, and a repeated key keeps its last value.
        size_t const equals = pair.find('=');
        if (equals == std::string::npos || pair.find('=', equals + 1) != std::string::npos)
            continue;
        std::string const key = pair.substr(0, equals);
        std::string const value = pair.substr(equals + 1);
        if (key == "p")
            productId = value;
        else if (key == "ft")
            featured = TextBoolValue(value);
        else if (key == "cat")
            linkCategory = value;
        else if (key == "sb")
            sidebar = intValue(value);
    }
    sdk::PRINT_LOG("PRX: Query  : %s", sdk::MaskSecrets(query).c_str());
    sdk::PRINT_LOG("PRX: Product ID : %s", productId.c_str());
    sdk::PRINT_LOG("PRX: Featured   : %d", featured ? 1 : 0);
    sdk::PRINT_LOG("PRX: Category   : %s", linkCategory.c_str());
    sdk::PRINT_LOG("PRX: Sidebar   : %d", sidebar);
    // On a phone the bar's current category replaces whatever the link said; a tablet has no such
    // bar and uses the link's "cat".
    if (!isTablet())
        linkCategory = category;
    // A featured link wins over a sidebar one. With "p=7&sb=2" the last branch logs 7 and "2"; a
    // missing, zero or negative "sb" takes the middle one.
    if (featured)
        controller->logServer(30017, 12, productId, 13, linkCategory);
    else if (sidebar < 1)
        controller->logServer(30002, 12, productId, 13, linkCategory);
    else
        controller->logServer(30018, 12, productId, 15, std::to_string(sidebar));
    SBPostEventsData(3);
    // The tap has been logged by now, so it counts even with no network to open it.
    if (connectionType == "N") {
        showAlert("", text("AlertMsgStr").value_or(""));
        return false;
    }
    controller->mTargetURL = url;
    if (indicator)
        indicator->startAnimating();
    // While this is set backAction does nothing, so the back button cannot tear the screen down
    // during the wait.
    controller->openingBrowser = true;
    if (platform::RunLoop* const loop = platform::RunLoop::main()) {
        // A second tap within the wait replaces the first: its timer is cancelled and mTargetURL
        // already holds the new address, so one page is opened, three seconds after the last tap.
        if (m_linkTimer)
            loop->cancel(m_linkTimer);
        std::weak_ptr<platform::ui::ViewController> const self = weak_from_this();
        m_linkTimer = loop->schedule(
            std::chrono::duration_cast<platform::Microseconds>(LINK_WAIT), false, [self] {
                if (auto alive = std::static_pointer_cast<PRXViewController>(self.lock())) {
                    alive->m_linkTimer = 0;
                    alive->openTargetURL();
                }
            });
    }
    return false;
}

void PRXViewController::openTargetURL() {
    if (indicator)
        indicator->stopAnimating();
    auto const controller = prxController.lock();
    // The screen may have been left during the wait, so the exit flag is tested again before the
    // browser is opened.
    if (!controller || controller->exitedPRX || controller->mTargetURL.empty())
        return;
    controller->openingBrowser = false;
    // Only through the platform's opener, which takes http and https alone.
    platform::openUrl(controller->mTargetURL);
    controller->mTargetURL.clear();
}

void PRXViewController::didStartLoad(platform::ui::WebView& /*view*/) {
    sdk::PRINT_LOG("PRX: PRX Load Started: %s", nowText().c_str());
    webLoadingStarted = true;
}

void PRXViewController::didFinishLoad(platform::ui::WebView& /*view*/) {
    auto const controller = prxController.lock();
    if (!controller || controller->exitedPRX)
        return;
    sdk::PRINT_LOG("PRX: PRX Load Finished111: %s", nowText().c_str());
    if (indicator)
        indicator->stopAnimating();
    // This also runs after a local page has loaded; downloadPage itself turns that case away.
    downloadPage();
    sdk::PRINT_LOG("PRX: PRX Load Finished222: %s", nowText().c_str());
}

void PRXViewController::didFailLoad(platform::ui::WebView& /*view*/, int errorCode) {
    sdk::PRINT_LOG("PRX: Webview Load: Error: %d", errorCode);
    // A load stopped on purpose (leaving, a newer page) is no server failure.
    if (errorCode == platform::ui::WEB_ERROR_CANCELLED)
        return;
    auto const controller = prxController.lock();
    if (!controller || controller->exitedPRX)
        return;
    if (indicator)
        indicator->stopAnimating();
    showAlert("", text("ServerErrMsg").value_or(""));
    loadLocalPage();
    controller->refreshView();
}

void PRXViewController::downloadPage() {
    // A local page must not be read back: its addresses already point at the images folder, and a
    // copy made from it would replace the good one and name no pictures to fetch.
    if (connectionType == "N" || showingLocalData || !mWebView)
        return;
    std::string const page = mWebView->stringByEvaluatingJavaScript(PAGE_TEXT_SCRIPT);
    // An error page can arrive as a load that finished, so it is known by its text. It is handled
    // like a failed load and never becomes the offline copy.
    if (page.find("HTTP ERROR") != std::string::npos) {
        showAlert("", text("ServerErrMsg").value_or(""));
        loadLocalPage();
        if (auto const controller = prxController.lock())
            controller->refreshView();
        return;
    }
    std::string const pictures =
        mWebView->stringByEvaluatingJavaScript(platform::ui::IMAGE_LIST_SCRIPT);
    PRXOfflineCopy copy = PRXMakeOfflineCopy(page, pictures);
    if (!gpImgLoader)
        gpImgLoader = std::make_unique<PRXImageLoader>();
    for (PRXOfflineImage const& image : copy.images)
        gpImgLoader->saveImage(image.url, image.name);
    // The copy is usable from here on, though its pictures may still be on their way: saveImage
    // only queues them. It lives in memory and is replaced after the next server page.
    mCachedHTMLData = std::move(copy.page);
    gpImgLoader->setImgLoadingFinished(true);
}

// Tries the copy made from the last server page, then the page in the bundle, and if both are
// missing sets mustGoBack. Callers show their alert first, as its button is what acts on
// mustGoBack.
void PRXViewController::loadLocalPage() {
    showingLocalData = true;
    if (!isTablet()) {
        // Written out in full, not added to the present height, so that repeated calls do not make
        // the view grow.
        PRX_WEBVIEW_HEIGHT = PRX_MAIN_SCREEN_HEIGHT - 44 - 50 - 2 + 50;
    }
    std::string const caches = platform::folders().caches;
    if (!mCachedHTMLData.empty() && !caches.empty()) {
        sdk::PRINT_LOG("PRX: Local Temp Dir: %s", caches.c_str());
        // The copy may take only its own pictures from the caches folder.
        displayWebViewFromData(mCachedHTMLData, caches,
                               [](std::string_view name) { return PRXIsLendablePicture(name); });
        return;
    }
    std::string const name = text("StaticPage").value_or("");
    std::string const bundle = platform::folders().bundle;
    std::string const path = bundle + "/" + name;
    std::string page;
    // The name comes from the controller's strings, so it is checked before the file is read. A
    // refused name, an unreadable file and an empty one all leave page empty and end in
    // mustGoBack.
    if (platform::isSafeRelativePath(name))
        page = platform::readWholeFile(path, MAX_STATIC_PAGE_BYTES, platform::FileLinks::Followed)
                   .value_or(std::string());
    sdk::PRINT_LOG("PRX: URL: %s", path.c_str());
    if (!page.empty())
        displayWebViewFromData(page, bundle);
    else
        mustGoBack = true;
}

void PRXViewController::showAlert(std::string const& /*title*/, std::string const& message) {
    auto const controller = prxController.lock();
    // Without a window nothing is shown and alertPresent stays as it was; setting it would block
    // backAction with no button to clear it.
    if (!controller || !controller->window)
        return;
    if (!isTablet())
        setStatusBarOrientation(platform::ui::ORIENTATION_PORTRAIT);
    std::weak_ptr<platform::ui::ViewController> const self = weak_from_this();
    m_alert = std::make_shared<platform::ui::AlertView>(
        "", message, std::vector<std::string>{text("AlertButStr").value_or("OK")}, [self](int) {
            auto alive = std::static_pointer_cast<PRXViewController>(self.lock());
            if (!alive)
                return;
            // Cleared before backAction is called, because backAction returns at once while an
            // alert is marked as present.
            if (auto const owner = alive->prxController.lock())
                owner->alertPresent = false;
            if (alive->mustGoBack)
                alive->backAction();
        });
    controller->alertPresent = true;
    m_alert->show(*controller->window);
}

// Leaves the screen, unless an alert is up or a link is waiting to be opened. The web view's
// delegate is cleared before the load is stopped, so the stop is not reported back to a screen
// being emptied.
void PRXViewController::backAction() {
    auto const controller = prxController.lock();
    if (!controller || controller->openingBrowser || controller->alertPresent)
        return;
    if (indicator)
        indicator->stopAnimating();
    if (mWebView) {
        mWebView->setDelegate(nullptr);
        mWebView->stopLoading();
    }
    // The loop ends because removing a view shortens this list; it works from the back and asks
    // for the list afresh on each turn.
    while (!view()->subviews().empty())
        view()->subviews().back()->removeFromSuperview();
    MTXPRX_ExitMoreGames();
}

// Makes the tablet's back button anew. Both display methods call it after adding their web view,
// so that the button follows the page in the order of subviews.
void PRXViewController::showBackButton() {
    if (!isTablet())
        return;
    if (backBt)
        backBt->removeFromSuperview();
    backBt.reset();
    std::shared_ptr<platform::Bitmap const> const normal =
        platform::ui::imageNamed("back_lo_ipad.png");
    // The button takes its size from this picture, so without it there is no button.
    if (!normal)
        return;
    backBt = std::make_shared<platform::ui::Button>(
        platform::ui::ButtonType::Custom,
        Rect{5, 30, static_cast<float>(normal->width), static_cast<float>(normal->height)});
    backBt->setImage(normal);
    backBt->setImage(platform::ui::imageNamed("back_hi_ipad.png"),
                     platform::ui::ControlState::Highlighted);
    backBt->setAccessibilityLabel("Back");
    // The view owns the button and the button owns this action; a strong pointer back to the
    // screen would close a circle and keep all of them alive.
    std::weak_ptr<platform::ui::ViewController> const self = weak_from_this();
    backBt->addAction(platform::ui::ControlEvent::TouchUpInside, [self] {
        if (auto alive = std::static_pointer_cast<PRXViewController>(self.lock()))
            alive->backAction();
    });
    view()->addSubview(backBt);
}

void PRXViewController::saveCachedPage() {
    MTXPRX_Save(false);
}
