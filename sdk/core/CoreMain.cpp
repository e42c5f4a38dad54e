/*
 * Passes the application's life-cycle events (background, foreground, pause, resume, shutdown) on
 * to the controller, store, tracking and screens, and answers questions about the network, device
 * id, language and user id. The functions share globals such as mtxController, mtxUserInfo and
 * g_TESSELData. Several run CheckMTXController first and still test the pointer they need, since
 * it may be null afterwards. Going to the background cancels requests and saves data; coming back
 * queues what has gone stale.
 */
#include "sdk/core/CoreMain.h"

#include "platform/foundation/BundleInfo.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/Reachability.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreHooks.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreMessages.h"
#include "sdk/core/CoreStartup.h"
#include "sdk/core/CoreStore.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/CorvidState.h"
#include "sdk/core/CorvidUI.h"
#include "sdk/core/MoreGamesCatalogue.h"
#include "sdk/core/RovezoDadoviTrackingManager.h"
#include "sdk/core/SocialApi.h"
#include "sdk/core/TrackingStore.h"
#include "sdk/requests/ChainedRequestManager.h"
#include "sdk/requests/MTXTESSEL.h"
#include "sdk/screens/MTXStoreController.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/social/PictureImageCache.h"
#include "sdk/social/QKMTX_TESSELData.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

// The mark of a device id made by the SDK rather than read from the device.
constexpr char CUSTOM_DEVICE_ID_PREFIX[] = "233533342F2D";

std::string withoutDashes(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '-'), text.end());
    return text;
}

// The account token after a pause: a lapsed one means signing in again, else the renewal
// timer is set again for the time it has left (a minute early when it can be).
void renewAccountTokenOnResume() {
    if (!MTXTESSEL_IsStarted() || !MTXTESSEL_IsLoggedIn())
        return;
    double const lifetime = MTXTESSEL_GetAuthTokenRenewInterval();
    std::optional<platform::TimePoint> const updated = MTXTESSEL_GetAutoTokenLastUpdateDate();
    // The absolute value makes a last update that lies ahead of the clock count as age too. With
    // no known date the age is 0.
    double const age =
        updated ? std::fabs(std::chrono::duration<double>(TesselClockNow() - *updated).count())
                : 0.0;
    // An age equal to the lifetime already counts as lapsed; an unknown date never does.
    if (updated && age >= lifetime) {
        AutoLogin();
        return;
    }
    // With a lifetime of 3600 and an age of 100.7 seconds, 3500 remain and the timer gets 3440.
    // With 60 or less left nothing is taken off, so the interval does not drop to zero or below.
    double remaining = lifetime - std::floor(age);
    if (remaining > 60)
        remaining -= 60;
    MTXTESSEL_ResetRenewAuthTokenTimerWithInterval(remaining);
}

}  // namespace

int StartCorvid(bool socialSignIn) {
    return StartCorvidWithSignIn(socialSignIn);
}

std::string MTX_GetNetworkConnectionType() {
    std::optional<std::string> const kind = platform::reachabilityKind();
    // A failed read gives the same "N" that IsConnectedToNetwork compares against, so it counts as
    // having no network.
    if (!kind) {
        sdk::PRINT_WARNING("Error. Could not recover network reachability flags");
        return "N";
    }
    return *kind;
}

bool IsConnectedToNetwork() {
    // Each call also refreshes the global connectionType, so asking has a side effect.
    connectionType = MTX_GetNetworkConnectionType();
    return connectionType != "N";
}

bool SBIsConnectedToNetwork() {
    return IsConnectedToNetwork();
}

void SendTQMSIntoBackground() {
    MTX_CancelAllRequests();
    sdk::trackingStore().forgetAllBatches();
    TrackingSessionToBackground();
    sdk::PRINT_LOG("Saving Products Data");
    // Saved on the way out, so the product data is already written should the process end while in
    // the background.
    sdk::storeHooks().SaveProductsData();
    MTXPRX_EnterBackground();
    MTXStore_EnterBackground();
    if (g_TESSELData)
        g_TESSELData->save();
    if (CorvidUIRoot* const root = GetTESSELUIMainViewController();
        root && root->isTESSELUIShowing())
        root->pause();
    ResetIsLoggingIn();
    bAppMinimized = true;
    ChainedRequestManager::destroyInstance();
}

void BringTQMSIntoForeground() {
    RovezoDadoviTrackingManager::recordStartupEvent("Resume", platform::Value::dictionary());
    CheckMTXController();
    if (!mtxController)
        return;
    CoreController& controller = *mtxController;
    int const hardwareId = mtxUserInfo ? mtxUserInfo->m_iHWID : 0;
    // A missing user record counts as hardware id 0, and anything below 1 as missing. The queue
    // check keeps repeated returns to the foreground from piling up such requests. When no id is
    // free, addState gets -1 and queues nothing.
    if ((hardwareId < 1 || TimeSinceLastGetDirectionExceeded()) && !controller.isHWIDReqInQ())
        controller.addState(8, controller.getNextRequestId());
    TrackingSessionToForeground();
    MTXStore_EnterForeground();
    if (bShowingMoreGames)
        MTXPRX_EnterForeground();
    // Read again because free space may have changed while the application was away.
    controller.mFreeSpace = getFreeSpace();
    if (CorvidUIRoot* const root = GetTESSELUIMainViewController();
        root && root->isTESSELUIShowing())
        root->resume();
    bAppMinimized = false;
}

void PauseTQMS() {
    PauseInAppMessage();
    MTXStore_Pause();
    if (bShowingMoreGames)
        MTXPRX_PauseMoreGames();
}

void ResumeTQMS() {
    RovezoDadoviTrackingManager::uploadAppStartEvent();
    ResumeInAppMessage();
    MTXStore_Resume();
    if (bShowingMoreGames)
        MTXPRX_ResumeMoreGames();
    renewAccountTokenOnResume();
}

// Data is saved first, then the tick is stopped, and only then are the globals released, so no
// tick runs during the release. The result is 1 in every case.
int CleanTQMS() {
    sdk::storeHooks().SaveProductsData();
    if (g_TESSELData)
        g_TESSELData->save();
    if (mtxController) {
        // The tick stops with the controller; nothing runs after this.
        mtxController->iCurrState = 7;
        mtxController->StopMTXTimer();
    }
    MTXPRX_CleanUp();
    ReleaseMTXGlobals();
    ReleaseStoreGlobals();
    RovezoDadoviTrackingManager::shutdown();
    // Its worker posts to the main loop, which ends after this.
    releaseSharedPictureImageCache();
    return 1;
}

// Tries three sources in order: the device's own identifier without dashes, the id kept in the
// user record, and a newly made one. Empty means that none could be had.
std::string GetDeviceId() {
    CheckMTXController();
    std::optional<platform::Value> const disabled = platform::bundleInfoValue("DisableDeviceUDID");
    // Only a boolean true turns the device identifier off; an absent key or a value of another
    // type leaves it in use.
    if (!(disabled && disabled->asBoolean() && *disabled->asBoolean())) {
        std::string const device = withoutDashes(platform::deviceIdentifier());
        if (!device.empty())
            return device;
    }
    if (!mtxUserInfo)
        return std::string();
    if (!mtxUserInfo->m_DeviceId.empty())
        return mtxUserInfo->m_DeviceId;
    std::string const digits = platform::newRandomIdentifier();
    // Nothing is stored on failure, so the next call tries again.
    if (digits.empty())
        return std::string();
    // Kept in the user record so that later calls return this id rather than make another.
    mtxUserInfo->m_DeviceId = CUSTOM_DEVICE_ID_PREFIX + digits;
    // The id signs the device in: the log says only that one was made.
    sdk::PRINT_LOG("Custom Device Id made");
    return mtxUserInfo->m_DeviceId;
}

std::string GetHardwareVersion() {
    return platform::machineModel();
}

std::string SBGetHardwareVersion() {
    return GetHardwareVersion();
}

void SetLanguage(std::optional<std::string> const& languageCode) {
    CheckMTXController();
    // No code means "en". An empty code is stored as it is, and GetLanguage reads it as "en".
    if (mtxUserInfo)
        mtxUserInfo->m_LangCode = languageCode.value_or("en");
    TESSEL_StringManager::resetLanguage();
}

std::string GetLanguage() {
    CheckMTXController();
    if (!mtxUserInfo || mtxUserInfo->m_LangCode.empty())
        return "en";
    return mtxUserInfo->m_LangCode;
}

// Returns the request id, not the user id, which comes later with the reply. -1 means there is no
// controller or no free request id.
int GetAnonQKMobileUId(bool updatePriority) {
    CheckMTXController();
    if (!mtxController)
        return -1;
    int const id = mtxController->getNextRequestId();
    // Must be set before addState, because the queued request takes its extra parameters from
    // requestParams and empties it.
    requestParams.set("updatePriority", updatePriority ? "true" : "false");
    mtxController->iReturnState = 0;
    mtxController->addState(4, id);
    return id;
}
