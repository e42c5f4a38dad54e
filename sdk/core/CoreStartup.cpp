/*
 * Brings the SDK up on first use and takes it down again. CheckMTXController is the centre: its
 * first run makes the controller, reads the bundle's settings, sets the server bases, makes the
 * user record and queues the first request; a later run starts the timer if processing has not
 * begun. TakeRequestId and MTX_AddModuleState run it before they use the controller. Module ids
 * are places in m_ModulesArray, so entries are blanked rather than erased. ReleaseMTXGlobals drops
 * the controller, the user record and the shared settings, after which the next check starts
 * afresh.
 */
#include "sdk/core/CoreStartup.h"

#include "platform/app/RunLoop.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Digest.h"
#include "platform/services/DeviceInfo.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreHooks.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CoreMessages.h"
#include "sdk/core/CoreNetwork.h"
#include "sdk/core/CoreServers.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/CorvidState.h"
#include "sdk/core/MoreGamesCatalogue.h"
#include "sdk/core/SocialInfo.h"
#include "sdk/requests/ChainedRequestManager.h"
#include "sdk/requests/MTXTESSEL.h"
#include "sdk/requests/SignInChains.h"
#include "sdk/social/QKMTX_TESSELData.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>

int mCacheTime = 3600;
std::optional<platform::TimePoint> gGetDirectionUpdateTime;
std::vector<MTX_Module*> m_ModulesArray;

namespace {

constexpr char SDK_VERSION[] = "4.3.1";
constexpr char CUSTOM_ENVIRONMENT[] = "-custom";

// What the start-up made; the harnesses of the tests may install their own instead.
std::unique_ptr<CoreController> g_controller;
// Owns only a record made here; mtxUserInfo is the pointer the code uses and may name a record
// from elsewhere.
std::unique_ptr<CoreUserInfo> g_userInfo;

// A value of another kind, such as a number, reads as missing.
std::optional<std::string> bundleText(char const* key) {
    std::optional<platform::Value> const value = platform::bundleInfoValue(key);
    if (!value || !value->asString())
        return std::nullopt;
    return *value->asString();
}

void readServerEnvironment() {
    std::optional<std::string> const environment = bundleText("ServerEnvironment");
    bCustomServerEnvironment = false;
    if (!environment) {
        sdk::PRINT_LOG(
            "WARNING: ServerEnvironment is not specified in the info.plist file. SDK "
            "is connecting to live server.");
        serverEnvironment = "live";
        return;
    }
    // The name is cut where "-custom" begins: "int-custom" gives "int" with the flag set, plain
    // "int" leaves the flag false.
    size_t const custom = environment->find(CUSTOM_ENVIRONMENT);
    if (custom != std::string::npos) {
        serverEnvironment = environment->substr(0, custom);
        bCustomServerEnvironment = true;
    } else {
        serverEnvironment = *environment;
    }
}

// Debug needs a true boolean; a missing or differently typed value turns it off. A cache time that
// is not an integer falls back to 3600.
void readDebugAndCacheSettings() {
    std::optional<platform::Value> const debug = platform::bundleInfoValue("DebugEnabled");
    bool const on = debug && debug->asBoolean() && *debug->asBoolean();
    sdk::SetDebugEnabled(on);
    if (on)
        sdk::PRINT_LOG("WARNING: Debug is enabled.");
    std::optional<platform::Value> const cache = platform::bundleInfoValue("CacheTime");
    mCacheTime = cache && cache->asInteger() ? static_cast<int>(*cache->asInteger()) : 3600;
}

void writeVersionLines() {
    sdk::PRINT_WARNING("TQMS SDK Version: %s", SDK_VERSION);
    // These macros give the time this source file was compiled.
    sdk::PRINT_WARNING("SDK BUILD: %s %s", __DATE__, __TIME__);
    sdk::PRINT_WARNING("Phone Model: %s", GetHardwareVersion().c_str());
    sdk::PRINT_WARNING("Phone Name: %s", platform::deviceName().c_str());
    sdk::PRINT_WARNING("Phone System Name: %s", platform::systemName().c_str());
}

}  // namespace

// Walks the text from dot to dot, counting parts. "1.2.3" counts three and passes; "1.2" stops at
// two, and "1.2." fails on its empty last part.
bool isBundleVersionWellFormed(std::string const& version) {
    int parts = 0;
    size_t start = 0;
    while (true) {
        size_t const dot = version.find('.', start);
        // Without a further dot, npos as the length takes the rest. After a trailing dot, start
        // equals the size, where substr gives an empty part instead of throwing.
        std::string_view const part =
            std::string_view(version).substr(start, dot == std::string::npos ? dot : dot - start);
        if (part.empty() ||
            !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        ++parts;
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    return parts == 3;
}

// A record that is already installed is kept, whoever owns it.
void CheckMTXUserInfo() {
    if (!mtxUserInfo) {
        g_userInfo = std::make_unique<CoreUserInfo>();
        mtxUserInfo = g_userInfo.get();
    }
    sdk::PRINT_LOG("CheckMTXUserInfo: QKMobileUId is: %s", mtxUserInfo->m_QKUID.c_str());
}

void CheckSocialInfo() {
    Social_Info& info = socialInfo();
    if (info.setUpAtStart)
        return;
    // Set before the work, so the later checks return at once, even when the ids for initSocial
    // were still empty this time.
    info.setUpAtStart = true;
    info.gameVersion = bundleText("CFBundleVersion").value_or(std::string());
    std::string platformName = GetHardwareVersion();
    std::transform(platformName.begin(), platformName.end(), platformName.begin(), [](char c) {
        return c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    info.platform = platformName;
    sdk::PRINT_LOG("Social Platform: %s", info.platform.c_str());
    if (mtxUserInfo && !mtxUserInfo->m_PylonGameCode.empty() &&
        !mtxUserInfo->m_FacebookAppId.empty())
        info.initSocial(mtxUserInfo->m_FacebookAppId);
}

// Runs the start-up check first, so asking for an id is enough to start the SDK.
int TakeRequestId() {
    CheckMTXController();
    return mtxController ? mtxController->getNextRequestId() : -1;
}

void CheckMTXController() {
    if (mtxController) {
        // The controller exists, so the set-up below is not repeated; the timer is started on each
        // check until bProcessStarted is true.
        if (mtxController->bProcessStarted)
            return;
        sdk::PRINT_LOG("Attempting to start server");
        mtxController->StartTimer();
        return;
    }
    platform::RunLoop* const loop = platform::RunLoop::main();
    // mtxController stays null here, so the next check tries the whole start again.
    if (!loop) {
        sdk::PRINT_WARNING("The SDK cannot start without the main run loop");
        return;
    }
    g_controller = std::make_unique<CoreController>(*loop);
    // Published before the steps below, which work through this pointer; a nested check also finds
    // it and makes no second controller.
    mtxController = g_controller.get();
    mtxController->Start();

    // Must come before the default addresses, which are chosen by serverEnvironment.
    readServerEnvironment();
    SetDefaultServerAddresses(serverEnvironment);
    readDebugAndCacheSettings();
    writeVersionLines();

    ChainedRequestManager::getInstance();
    registerSignInChains();
    // Must come before CheckSocialInfo, which reads the application id from the record, and before
    // the version is stored in it.
    CheckMTXUserInfo();
    CheckSocialInfo();
    MTXPRX_StartUp();
    // A missing version becomes the empty text, whose single part is empty, so it fails the check
    // too.
    std::string const version = bundleText("CFBundleVersion").value_or(std::string());
    if (!isBundleVersionWellFormed(version)) {
        sdk::PRINT_WARNING(
            "************ BundleVersion not in #.#.# format! Check the app "
            "Info.plist. ************");
        // A build error of the embedding application, as the device's assertion is.
        std::abort();
    }
    mtxUserInfo->m_AppVersion = version;
    if (mtxUserInfo->m_LangCode.empty())
        mtxUserInfo->m_LangCode = "en";

    // Emptied before the first request is queued, so that no parameters from earlier use remain.
    requestParams = platform::Value::dictionary();
    if (!mtxController->isHWIDReqInQ())
        mtxController->addState(8, mtxController->getNextRequestId());
    mIACConfig = -1;
    mTESSELConfig = -1;
    // The social cache exists once the account module has started; a failed load writes the
    // file once so that it exists.
    if (g_TESSELData && !g_TESSELData->load())
        g_TESSELData->save();
}

// With no reply time or no controller, a refresh counts as due. The limit itself counts as
// exceeded: 299 seconds gives false, 300 gives true.
bool TimeSinceLastGetDirectionExceeded() {
    if (!gGetDirectionUpdateTime || !mtxController)
        return true;
    return mtxController->now() - *gGetDirectionUpdateTime >=
           std::chrono::seconds(kDirectorRefreshSeconds);
}

std::string ReturnMD5Hash(std::string_view text) {
    return platform::md5Hex(text);
}

// Null is ignored, and a module already in the list keeps its place and id.
void MTX_AddModule(MTX_Module* module) {
    if (!module ||
        std::find(m_ModulesArray.begin(), m_ModulesArray.end(), module) != m_ModulesArray.end())
        return;
    m_ModulesArray.push_back(module);
    // The id is the place with the flag bit: the third module, at index 2, gets 0x10002.
    module->m_iModuleId = static_cast<int>(m_ModulesArray.size() - 1) | kModuleIdFlag;
}

void MTX_RemoveModule(MTX_Module* module) {
    // The place stays empty: the other modules' ids are their places.
    std::replace(m_ModulesArray.begin(), m_ModulesArray.end(), module,
                 static_cast<MTX_Module*>(nullptr));
}

// A negative requestId asks for a new one; the id used is returned, or -1 when the SDK cannot
// start. The parameters go into the shared requestParams before type 72 is queued.
int MTX_AddModuleState(int moduleId, int moduleState, platform::Value paramDict, int requestId) {
    CheckMTXController();
    if (!mtxController)
        return -1;
    if (requestId < 0)
        requestId = mtxController->getNextRequestId();
    requestParams.set("moduleId", moduleId);
    requestParams.set("moduleState", moduleState);
    requestParams.set("paramDict", std::move(paramDict));
    mtxController->addState(72, requestId);
    return requestId;
}

MTX_Module* moduleOfId(int moduleId) {
    // The flag bit keeps 0, the id of a module never registered, from naming the first place.
    if (!(moduleId & kModuleIdFlag))
        return nullptr;
    size_t const index = static_cast<size_t>(moduleId & 0xFFFF);
    // Also null for a module that was removed, since its place was blanked.
    return index < m_ModulesArray.size() ? m_ModulesArray[index] : nullptr;
}

void ReleaseMTXGlobals() {
    // Only a controller made here is unhooked; one installed from elsewhere stays. The global is
    // cleared before the object is destroyed, so it never points to a freed controller.
    if (mtxController == g_controller.get())
        mtxController = nullptr;
    g_controller.reset();
    if (mtxUserInfo == g_userInfo.get())
        mtxUserInfo = nullptr;
    g_userInfo.reset();
    currentServerBases() = ServerBases{};
    serverEnvironment = "live";
    bCustomServerEnvironment = false;
    gGetDirectionUpdateTime.reset();
    requestParams = platform::Value::dictionary();
    // The modules are not owned, so they are not deleted; numbering begins again at 0x10000.
    m_ModulesArray.clear();
    ReleaseTesselAccount();
    mIACConfig = -1;
    mTESSELConfig = -1;
    ChainedRequestManager::destroyInstance();
    ResetTrackingState();
    ReleaseCorvidState();
    ReleaseMoreGamesCatalogue();
    ReleaseMessageState();
}
