/*
 * Opens, runs and closes the store around two globals, m_controller and mtxStoreInfo. Enter shows
 * the window, loads the texts, builds the screen and requests the new items, and from then on a
 * repeating timer calls Run. The MTXStore_ functions are the way in for the rest of the program,
 * and those that act on the controller do nothing when it is null. Leaving clears both globals at
 * once, but the timer still holds the controller until a tick finds m_bExitFromStore set.
 */
#include "sdk/screens/MTXStoreController.h"

#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/DeviceFacts.h"
#include "platform/ui/Window.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreStore.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/core/SBStore.h"
#include "sdk/core/ZipUtility.h"
#include "sdk/screens/BundleTextFiles.h"
#include "sdk/screens/MTXStoreLayout.h"
#include "sdk/screens/MTXStoreViewController.h"

// Null means that no store is open.
std::shared_ptr<MTXStoreController> m_controller;
std::shared_ptr<MTXStoreInfo> mtxStoreInfo;

namespace {

// Needs a main loop to exist; stopTimer, which may run late, tests for it first.
platform::RunLoop& mainLoop() {
    return *platform::RunLoop::main();
}

std::string bundleFile(std::string const& name) {
    return platform::joinPath(platform::folders().bundle, name);
}

// A missing table, a missing key and a value that is not a string all give no text.
std::optional<std::string> textIn(std::optional<platform::Value> const& table,
                                  std::string_view key) {
    platform::Value const* const text = table ? table->find(key) : nullptr;
    return text && text->asString() ? std::optional<std::string>(*text->asString()) : std::nullopt;
}

// States without a text of their own give null, and startLoading then uses a fixed text.
char const* waitingTextKey(int state) {
    switch (state) {
        case kStoreLoadingItems:
            return "LoadingItems";
        case kStorePurchasing:
        case kStoreBuying:
            return "PurchasingItem";
        case kStoreDownloading:
            return "DownloadingItem";
        case kStoreRestoring:
            return "RestoringItems";
        default:
            return nullptr;
    }
}

}  // namespace

MTXStoreController::MTXStoreController() {
    // Remembered so that Run can put it back when the store is left.
    prevOrientation = platform::ui::deviceFacts().statusBarOrientation;
    storeView = std::make_shared<MTXStoreViewController>();
    window = std::make_shared<platform::ui::Window>(mainLoop());
    window->setHidden(true);
}

MTXStoreController::~MTXStoreController() {
    stopTimer();
    // The screen's views go with the window; the screen must not outlive its controller's
    // window as a delegate of views still shown.
    if (storeView)
        storeView->teardown();
}

// The pointer returned carries no ownership.
MTXStoreController* MTXStoreController::Enter() {
    window->makeKeyAndVisible();
    startAnimation();
    return this;
}

void MTXStoreController::startAnimation() {
    // While this is true, going to the background leaves the store altogether.
    m_bLoadStoreFirstTime = true;
    // Has to come before startLoading, whose waiting message is taken from these tables.
    loadJSONFiles();
    storeView->initDlg();
    // As the window's root the screen lays out in the landscape screen's points.
    window->setRootViewController(storeView);
    storeView->loadMtxProductsList();
    startLoading(kStoreLoadingItems);
    m_currRequestId = SBGetNewMTXItems(kStoreClient);
    // Entering again must not leave two timers running.
    stopTimer();
    // The tick keeps the controller alive until its last run after leaving.
    std::shared_ptr<MTXStoreController> self = shared_from_this();
    // The controller must already be held by a shared pointer. Timer and controller now keep each
    // other, until stopTimer breaks the circle.
    m_timer = mainLoop().schedule(kTickInterval, true, [self] { self->Run(); });
}

void MTXStoreController::Run() {
    if (storeView)
        storeView->update();
    if (m_bExitFromStore) {
        if (platform::ui::deviceFacts().statusBarOrientation != prevOrientation) {
            // The facts are copied and one field changed, so the others go back as they were.
            platform::ui::DeviceFacts facts = platform::ui::deviceFacts();
            facts.statusBarOrientation = prevOrientation;
            platform::ui::setDeviceFacts(facts);
        }
        m_bExitFromStore = false;
        // The last reference may be the timer's own: the loop drops it after this run.
        stopTimer();
    }
}

void MTXStoreController::stopTimer() {
    // The loop may be gone when the destructor calls this. Clearing the id makes a second call do
    // nothing.
    if (m_timer != 0 && platform::RunLoop::main())
        mainLoop().cancel(m_timer);
    m_timer = 0;
}

std::optional<platform::Value> MTXStoreController::getFileContents(std::string const& path,
                                                                   std::string_view keyName) const {
    std::optional<platform::Value> const root = sdk::readUtf16Json(path);
    if (!root)
        return std::nullopt;
    // Without store information the language is English.
    std::string const language = mtxStoreInfo ? mtxStoreInfo->m_LangCode : std::string("en");
    return sdk::languageTable(*root, keyName, language);
}

// A file that is missing or lacks the language does not stop the store: its table stays empty, a
// warning is logged, and lookups in it give no text.
void MTXStoreController::loadJSONFiles() {
    std::optional<platform::Value> configuration;
    for (char const* name : {LANDSCAPE_MODE ? "storeconfig.plist" : "storeconfig_port.plist"}) {
        std::string const path = bundleFile(name);
        if (platform::fileExists(path))
            configuration = platform::readPropertyList(path);
    }
    if (!configuration || !configuration->asDictionary() ||
        configuration->asDictionary()->empty()) {
        sdk::PRINT_WARNING(
            "Error!!!!!!Default asset settings file not found: \"storeconfig.plist\".");
        // An empty dictionary lets the lookups below run as usual and find no names.
        configuration = platform::Value::dictionary();
    }
    auto const fileOf = [&](char const* key) -> std::string {
        std::optional<std::string> const name = textIn(configuration, key);
        // Only a plain name at the bundle's root: the configuration cannot point elsewhere.
        return name && platform::isSafeRelativePath(*name) ? bundleFile(*name) : bundleFile("");
    };
    // An empty table counts as none, so the warnings below need only one test.
    auto const dictionaryOrNone = [](std::optional<platform::Value> table) {
        return table && table->asDictionary() && !table->asDictionary()->empty() ? table
                                                                                 : std::nullopt;
    };
    std::string const errorsPath = fileOf("ErrorMessagesFile");
    std::string const stringsPath = fileOf("StringsFile");
    std::string const imagesPath = fileOf("ImageNamesFile");
    std::string const helpPath = fileOf("HelpTextFile");
    errorMessages = dictionaryOrNone(getFileContents(errorsPath, "strings"));
    strings = dictionaryOrNone(getFileContents(stringsPath, "strings"));
    imageNames = dictionaryOrNone(getFileContents(imagesPath, "image_names"));
    // Cleared first, so that help from an earlier load does not remain if the file cannot be read.
    helpText.clear();
    if (std::optional<platform::Value> const help = sdk::readUtf16Json(helpPath)) {
        // The help file has the language directly as its key, with the text as the value, so it
        // does not go through getFileContents.
        std::string const language = mtxStoreInfo ? mtxStoreInfo->m_LangCode : "en";
        helpText = textIn(help, language).value_or(std::string());
    }
    for (auto const& [missing, path] :
         {std::pair{!errorMessages, &errorsPath}, std::pair{!strings, &stringsPath},
          std::pair{!imageNames, &imagesPath}, std::pair{helpText.empty(), &helpPath}})
        if (missing)
            sdk::PRINT_WARNING("Error!!!!!!Error messages file or targeted language not found: %s",
                               path->c_str());
}

std::optional<std::string> MTXStoreController::getString(std::string_view key) const {
    return textIn(strings, key);
}

std::optional<std::string> MTXStoreController::getImageName(std::string_view key) const {
    return textIn(imageNames, key);
}

void MTXStoreController::startLoading(int state) {
    // While the application is paused neither the state nor the message changes.
    if (m_bAppPaused)
        return;
    // Kept because MTXStore_EnterBackground decides by it what to cancel.
    loadingState = state;
    char const* const key = waitingTextKey(state);
    // A state with a key whose text is missing shows an empty message; "Loading ..." is only for
    // states without a key.
    std::string const text = key ? getString(key).value_or(std::string()) : "Loading ...";
    storeView->showMessage(text, false);
}

void MTXStoreController::stopLoading() {
    storeView->showMessage(std::nullopt, false);
    // The flag is set when a download is broken off for the background, and then the list is not
    // reloaded.
    if (!m_ForceStopLoading)
        storeView->loadMtxProductsList();
}

void MTXStoreController::showError(int code, bool reload) {
    if (m_bAppPaused)
        return;
    std::optional<std::string> text = textIn(errorMessages, std::to_string(code));
    // A code without a text gets that of the unknown error, and if that is missing too, an empty
    // message.
    if (!text)
        text = textIn(errorMessages, std::to_string(kStoreUnknownError));
    // The list is reloaded before the message is shown, so the message is the last thing the
    // screen is told.
    if (reload)
        storeView->loadMtxProductsList();
    storeView->showMessage(text.value_or(std::string()), true);
}

void MTXStoreController::enterForeground() {
    window->makeKeyAndVisible();
}

void MTXStoreController::enterBackground() {
    // The system may end an application in the background without further notice, so the status is
    // saved now.
    if (mtxStoreInfo)
        mtxStoreInfo->SaveStatusData();
}

void MTXStore_Pause() {
    if (m_controller && !m_controller->m_bMGLaunchedInternal)
        m_controller->pauseApp();
}

void MTXStore_Resume() {
    if (m_controller && !m_controller->m_bMGLaunchedInternal)
        m_controller->resumeApp();
}

void MTXStore_EnterForeground() {
    if (!m_controller || m_controller->m_bMGLaunchedInternal)
        return;
    // Cleared even when the window is not brought back, or startLoading and showError would stay
    // silent.
    m_controller->m_bAppPaused = false;
    if (!m_controller->m_bLoadStoreFirstTime)
        m_controller->enterForeground();
}

void MTXStore_EnterBackground() {
    // MTXStore_ExitFromStore clears the global below, so the function works on its own reference.
    std::shared_ptr<MTXStoreController> const controller = m_controller;
    if (!controller || controller->m_bMGLaunchedInternal)
        return;
    // From here on startLoading and showError do nothing.
    controller->m_bAppPaused = true;
    if (controller->m_bLoadStoreFirstTime) {
        MTXStore_StopLoading();
        // Set before the global is cleared, so that the timer's next tick ends it.
        controller->m_bExitFromStore = true;
        MTXStore_ExitFromStore();
        return;
    }
    int const state = controller->loadingState;
    if (state == kStoreDownloading || state == kStoreRestoring) {
        // Must be set before MTXStore_StopLoading, which would otherwise reload the product list.
        controller->m_ForceStopLoading = true;
        CancelNetworkRequest(controller->m_currRequestId);
        // For a restore the waiting message is not taken down here; the request is cancelled and
        // the restore list cleared.
        if (state != kStoreRestoring)
            MTXStore_StopLoading();
        controller->storeView->clearRestoreList();
    } else if (state == kStorePurchasing || state == kStoreBuying) {
        // A purchase under way is not cancelled; only its waiting message goes.
        MTXStore_StopLoading();
    }
    controller->enterBackground();
}

void MTXStore_StartLoading(int state) {
    if (m_controller)
        m_controller->startLoading(state);
}

void MTXStore_StopLoading() {
    std::shared_ptr<MTXStoreController> const controller = m_controller;
    if (!controller)
        return;
    // The version messages below are only for the first load on a device whose store cannot sell.
    if (IsStoreAvailable() || !controller->m_bLoadStoreFirstTime) {
        controller->stopLoading();
        return;
    }
    controller->stopLoading();
    if (mtxStoreInfo && !mtxStoreInfo->mtxItemsList.empty()) {
        // The user may look but not buy.
        controller->m_bLowVersionMessage = true;
        controller->storeView->showMessage(
            controller->getString("LowVersionMsg").value_or(std::string()), true);
    } else {
        // With no items either, there is nothing to look at, so this is shown as an error.
        controller->m_bLowVersionError = true;
        MTXStore_ShowError(kStoreCannotWork, true);
    }
}

void MTXStore_ShowError(int code, bool reloadList) {
    if (m_controller)
        m_controller->showError(code, reloadList);
}

// The id is sent as text, so a receiver has to read "itemSellId" as a string.
void MTXStore_UnlockItem(int sellId) {
    platform::Value data = platform::Value::dictionary();
    data.set("itemSellId", std::to_string(sellId));
    SBSendGameEvent(MTXEvent::ItemUnlocked, -1, data);
}

void MTXStore_ExitStore() {
    // The status is saved first, since the next line lets the information go.
    if (mtxStoreInfo)
        mtxStoreInfo->SaveStatusData();
    mtxStoreInfo.reset();
    // This need not destroy the controller: a running timer holds it until its last tick.
    m_controller.reset();
}

void MTXStore_ExitFromStore() {
    MTXStore_ExitStore();
    // Sent after both globals are cleared, so a receiver that looks for the store finds it closed.
    SBSendGameEvent(MTXEvent::StoreLeft, -1, platform::Value());
}

std::optional<std::vector<uint8_t>> GetUnzipData(std::span<uint8_t const> archive,
                                                 std::string_view name) {
    ZipUtil reader;
    return reader.GetFileData(archive, name);
}
