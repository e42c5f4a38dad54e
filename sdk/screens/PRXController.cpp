/*
 * Opens, closes and persists the catalogue, one controller at a time, held in gpPRXController.
 * MTXPRX_EnterMoreGames fills in the ids and language, then enterPRX loads the texts, prepares the
 * screen, shows the window and logs the opening. Category changes come back through loadWeb, which
 * builds the address and hands it to the screen. MTXPRX_ExitMoreGames undoes this and reports to
 * the registered callback. The cached page takes its own path through globals: MTXPRX_StartUp
 * reads it and MTXPRX_Save writes it once the image loader has finished.
 */
#include "sdk/screens/PRXController.h"

#include "platform/app/ReleaseLater.h"
#include "platform/app/RunLoop.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/net/HttpExchange.h"
#include "platform/services/Reachability.h"
#include "platform/ui/DeviceFacts.h"
#include "platform/ui/Window.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CorePreferences.h"
#include "sdk/core/CoreServers.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/screens/BundleTextFiles.h"
#include "sdk/screens/PRXImageLoader.h"
#include "sdk/screens/PRXLogin.h"
#include "sdk/screens/PRXViewController.h"

#include <cstdio>
#include <fstream>
#include <sstream>

std::shared_ptr<PRXController> gpPRXController;
std::shared_ptr<PRXLogin> gpPRXLogin;
std::unique_ptr<PRXImageLoader> gpImgLoader;
std::string mCachedHTMLData;
bool bShowingMoreGames = false;
int prxRequestId = -1;

namespace {

constexpr char CACHED_PAGE[] = "cachedPage";
constexpr int CLIENT = 3;

// Stays registered across openings and closings; ReleaseMoreGamesState clears it.
MTX_EventHandler gpMTXPRX_EventCB = nullptr;

}  // namespace

// Client type 1 is the tablet; an unknown idiom counts as a phone. The type later selects the
// configuration file, the category parameter and whether the orientation is put back on exit.
PRXController::PRXController() {
    platform::ui::DeviceFacts const& facts = platform::ui::deviceFacts();
    prevOrientation = facts.statusBarOrientation;
    mClientType = facts.idiom && *facts.idiom == platform::ui::IDIOM_TABLET ? 1 : 0;
    prxView = std::make_shared<PRXViewController>();
    window = std::make_shared<platform::ui::Window>(*platform::RunLoop::main());
    window->setBackgroundColor(platform::ui::Color::white());
}

PRXController::~PRXController() = default;

// The texts come first because the bars ask getString for their titles while being constructed.
// The controller must already be owned by a shared_ptr, or shared_from_this fails.
// MTXPRX_UpdateIds runs this again on an open catalogue.
void PRXController::enterPRX() {
    loadJSONFiles();
    prxView->initPRXView(shared_from_this());
    refreshView();
    logServer(30001, 4, mContext, 0, std::nullopt);
}

void PRXController::exitPRX() {
    exitedPRX = true;
    prxView->saveCachedPage();
    prxView->view()->removeFromSuperview();
    // The window goes to releaseLater instead of being destroyed here, since the exit can be
    // started by the back button inside that very window.
    platform::releaseLater(std::move(window));
    if (mClientType != 1) {
        // Copies all the facts and changes one, so the other device facts keep their present
        // values.
        platform::ui::DeviceFacts facts = platform::ui::deviceFacts();
        facts.statusBarOrientation = prevOrientation;
        platform::ui::setDeviceFacts(facts);
    }
}

void PRXController::refreshView() {
    if (!window)
        return;
    prxView->view()->removeFromSuperview();
    // As the window's root the screen lays out in the landscape screen's points.
    window->setRootViewController(prxView);
    window->makeKeyAndVisible();
}

// Sizes are written without decimals: 480 by 320 gives "&width=480&height=320". The tablet's
// address carries no category, so there the argument has no effect.
std::string PRXController::pageUrl(std::string const& category) const {
    char size[64];
    std::snprintf(size, sizeof size, "&width=%.0f&height=%.0f", PRX_MAIN_SCREEN_WIDTH,
                  PRX_MAIN_SCREEN_HEIGHT);
    std::string url = serverAddress() +
                      "/wendal-iphone-gameframe/moregames.jsp?gameid=" + std::to_string(mGameId) +
                      "&gamelocale=" + mLangCode + "&country=" + platform::currentCountryCode() +
                      "&udid=" + GetDeviceId() + "&sellid=" + std::to_string(mApplicationSellID) +
                      size + "&deviceId=" + std::to_string(mHardwareID);
    if (mClientType != 1)
        url += "&cat=" + category;
    return url;
}

void PRXController::loadWeb(std::string const& category) {
    std::string const url = pageUrl(category);
    // The address contains the device id, so it is masked before it reaches the log.
    sdk::PRINT_LOG("PRX: Load Web: URL: %s", sdk::MaskSecrets(url).c_str());
    prxView->displayWebView(url);
}

// An unreadable file and a missing language table both end as a null value, so callers need a
// single check.
platform::Value PRXController::getFileContents(std::string const& path, std::string const& keyName,
                                               std::string const& language) {
    std::optional<platform::Value> const root = sdk::readUtf16Json(path);
    std::optional<platform::Value> table =
        root ? sdk::languageTable(*root, keyName, language) : std::nullopt;
    return table ? std::move(*table) : platform::Value();
}

// Works in two steps: the property list for the device type names the strings file under
// "StringsFile", and that file supplies the table for mLangCode. A failure at either step only
// logs a warning and leaves the texts empty, after which getString returns nothing and the bars
// show empty titles.
void PRXController::loadJSONFiles() {
    std::string const bundle = platform::folders().bundle;
    std::string const name = mClientType == 1 ? "prxconfig_ipad.plist" : "prxconfig_iphone.plist";
    std::optional<platform::Value> const config =
        platform::readPropertyList(platform::joinPath(bundle, name));
    platform::Value const* stringsFile = config ? config->find("StringsFile") : nullptr;
    if (!config || !config->asDictionary() || config->asDictionary()->empty())
        sdk::PRINT_WARNING("Error!!!!!!Default asset settings file not found: \"/%s\".",
                           name.c_str());
    std::string const file =
        stringsFile && stringsFile->asString() ? *stringsFile->asString() : std::string();
    std::string const path = bundle + "/" + file;
    // The name comes from a configuration file, so it is read only if it passes the relative-path
    // check; otherwise the texts become null.
    strings = platform::isSafeRelativePath(file) ? getFileContents(path, "strings", mLangCode)
                                                 : platform::Value();
    platform::Value::Dictionary const* table = strings.asDictionary();
    if (!table || table->empty()) {
        strings = {};
        sdk::PRINT_WARNING("Error!!!!!!Error messages file or targeted language not found: %s",
                           path.c_str());
    }
}

// A key whose value is not a string is treated like a missing key.
std::optional<std::string> PRXController::getString(std::string const& key) const {
    platform::Value const* text = strings.find(key);
    if (!text || !text->asString())
        return std::nullopt;
    return *text->asString();
}

std::string PRXController::serverAddress() {
    // The page's address carries the device id: it never goes out in the clear.
    return BundleServerBase("MGServerAddr").value_or(PRX_BUILT_IN_SERVER);
}

// Any kind other than "G" or "W" is also reported as "N", but only a failed query is logged.
std::string PRXController::getNetworkConnectionType() {
    std::optional<std::string> const kind = platform::reachabilityKind();
    if (!kind) {
        sdk::PRINT_LOG("Error. Could not recover network reachability flags");
        return "N";
    }
    return *kind == "G" || *kind == "W" ? *kind : "N";
}

void PRXController::logServer(int eventId, int keyType1, std::optional<std::string> const& value1,
                              int keyType2, std::optional<std::string> const& value2) {
    LogQKServer(eventId, keyType1, value1, keyType2, value2);
}

void PRXController::onPostEventsDone() {
    prxView->openTargetURL();
}

// Keeps a single handler: a later call replaces the earlier one, and null turns the closing event
// off.
int MTXPRX_RegisterHandler(MTX_EventHandler handler) {
    gpMTXPRX_EventCB = handler;
    return 1;
}

int MTXPRX_EnterMoreGames(int requestId, int hardwareId, int productId, int sellId,
                          std::string const& languageCode, std::string const& appVersion,
                          int catalogueId, std::string const& context) {
    bShowingMoreGames = true;
    SBRegisterHandler(PRXMTXEventHandler, CLIENT);
    // The loader is made at the first opening and reused by later ones until MTXPRX_CleanUp drops
    // it.
    if (!gpImgLoader)
        gpImgLoader = std::make_unique<PRXImageLoader>();
    // The window needs the main run loop; without one no catalogue can be shown.
    if (!platform::RunLoop::main())
        return 0;
    platform::releaseLater(std::move(gpPRXController));
    gpPRXController = std::make_shared<PRXController>();
    PRXController& controller = *gpPRXController;
    // All of these must be set before enterPRX, which reads the language to choose the texts and
    // sends the context with its opening event.
    controller.mHardwareID = hardwareId;
    controller.mProductID = productId;
    controller.mGameId = catalogueId;
    controller.mApplicationSellID = sellId;
    controller.mLangCode = languageCode;
    controller.mApplicationVersion = appVersion;
    controller.mContext = context;
    prxRequestId = requestId;
    controller.enterPRX();
    return 1;
}

// The flag and the SDK registration are cleared even when no catalogue is open; the callback hears
// only of a real closing.
int MTXPRX_ExitMoreGames() {
    bShowingMoreGames = false;
    SBUnRegisterHandler(CLIENT);
    if (!gpPRXController)
        return 0;
    // Moving the pointer out empties the global at once, so event handlers see no open catalogue,
    // while the local copy keeps the controller alive through exitPRX. The callback runs last and
    // may therefore open a new catalogue.
    std::shared_ptr<PRXController> controller = std::move(gpPRXController);
    controller->exitPRX();
    platform::releaseLater(std::move(controller));
    if (gpMTXPRX_EventCB)
        gpMTXPRX_EventCB(MTXEvent::CatalogueClosed, prxRequestId, platform::Value());
    return 1;
}

// Does nothing when closed. Otherwise it repeats the whole enterPRX, including the opening event,
// with the new ids; language and context stay as they were.
void MTXPRX_UpdateIds(int hardwareId, int productId, int sellId, std::string const& appVersion,
                      int catalogueId) {
    if (!gpPRXController)
        return;
    PRXController& controller = *gpPRXController;
    controller.mHardwareID = hardwareId;
    controller.mProductID = productId;
    controller.mApplicationSellID = sellId;
    controller.mApplicationVersion = appVersion;
    controller.mGameId = catalogueId;
    controller.enterPRX();
}

void MTXPRX_SendLogin(int catalogueId) {
    std::shared_ptr<PRXLogin> const login = std::make_shared<PRXLogin>();
    // Published before the request is sent, so MTXPRX_LoginDone finds it even if called during
    // sendLoginRequest; the local pointer keeps it alive until that call returns.
    gpPRXLogin = login;
    login->sendLoginRequest(catalogueId);
}

void MTXPRX_LoginDone() {
    platform::releaseLater(std::move(gpPRXLogin));
    // Makes sure the global is empty, so MTXPRX_SaveData no longer asks a finished login to save
    // its flag.
    gpPRXLogin.reset();
}

// A missing or empty record leaves mCachedHTMLData untouched. A record that is not an archived
// text is also deleted from the preferences, so the next start does not meet it again.
void MTXPRX_StartUp() {
    std::optional<std::string> const bytes = LoadPreferences(CACHED_PAGE, true);
    if (!bytes || bytes->empty())
        return;
    // Only a text is a page: any other archive is dropped, never decoded into something else.
    std::optional<platform::Value> const root = platform::unarchivedRoot(*bytes);
    if (!root || !root->asString()) {
        sdk::PRINT_LOG("Exception unarchiving 'cachedPage'!");
        mCachedHTMLData.clear();
        ClearPreferences(CACHED_PAGE, true);
        return;
    }
    mCachedHTMLData = *root->asString();
}

// Does not check that the page is complete; MTXPRX_Save does that before calling it. An open login
// gets its chance to save its flag even if archiving the page fails.
void MTXPRX_SaveData() {
    std::optional<std::string> const archive =
        platform::archivedData(platform::Value(mCachedHTMLData));
    if (archive && !archive->empty())
        SavePreferences(*archive, CACHED_PAGE, true);
    if (gpPRXLogin)
        gpPRXLogin->saveLoginFlagIfLoggedIn();
}

void MTXPRX_Save(bool releasePage) {
    // Saves only a non-empty page whose images have all finished loading, so a half-built copy
    // never replaces the stored one through this path. Before the first opening there is no loader
    // and nothing is written. If the save is skipped, releasePage has no effect and the page stays
    // in memory.
    if (gpImgLoader && gpImgLoader->imgLoadingFinished() && !mCachedHTMLData.empty()) {
        MTXPRX_SaveData();
        if (releasePage)
            mCachedHTMLData.clear();
        sdk::PRINT_LOG("__ saved!");
    } else {
        sdk::PRINT_LOG("__ did not save!");
    }
}

// Saving has to come first: without the loader MTXPRX_Save would refuse to write.
void MTXPRX_CleanUp() {
    MTXPRX_Save(true);
    gpImgLoader.reset();
}

// Keeps the page in memory, as the application may come back to the foreground.
void MTXPRX_EnterBackground() {
    MTXPRX_Save(false);
}

void MTXPRX_ResumeMoreGames() {
    if (gpPRXController && gpPRXController->window)
        gpPRXController->window->makeKeyAndVisible();
}

void MTXPRX_PauseMoreGames() {}

void MTXPRX_EnterForeground() {}

// A failed upload counts as an end too, so a tracking error does not hold back the pending link.
void PRXMTXEventHandler(int eventId, int /*requestId*/, MTX_Payload const& /*payload*/) {
    if ((eventId == MTXEvent::TrackingUploadDone || eventId == MTXEvent::TrackingUploadFailed) &&
        gpPRXController)
        gpPRXController->onPostEventsDone();
}

// Drops the objects directly, without exitPRX or releaseLater: no page is saved and no closing
// event is sent. Do not call it from a method of one of these objects, which could be destroyed
// while still running.
void ReleaseMoreGamesState() {
    gpPRXController.reset();
    gpPRXLogin.reset();
    gpImgLoader.reset();
    mCachedHTMLData.clear();
    bShowingMoreGames = false;
    prxRequestId = -1;
    gpMTXPRX_EventCB = nullptr;
}
