/*
 * Keeps the platform's process-wide state in one lazily made object and answers the game's quick
 * questions from it, from the user record and from the social cache. Setters write to that object
 * and getters read it back without any request to the server. The server switches share one map,
 * where a dated update replaces an entry only when it is newer. GetCorvidDefensiveSwitches is the
 * call here that queues a request, and ReleaseCorvidState puts the defaults back.
 */
#include "sdk/core/CorvidState.h"

#include "sdk/core/CoreController.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CoreRequestTable.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/CorvidUI.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/requests/AuthTokenRenewer.h"
#include "sdk/social/QKMTX_TESSELData.h"

#include <algorithm>
#include <map>

namespace {

// These four names are the keys of the switch map. CorvidSwitchEntry searches the same map by a
// name from its caller, so both sides must use identical text.
constexpr char LOGIN_DISABLED[] = "corvidLoginDisabled";
constexpr char AUTO_LOGIN_DISABLED[] = "corvidAutoLoginDisabled";
constexpr char UI_DISABLED[] = "corvidUIDisabled";
constexpr char LOGO_DISABLED[] = "corvidLogoDisabled";

struct CorvidState {
    platform::Value gameNames;
    int firstShowOrientation = 1;
    // A count and not a flag, because sign-ins can overlap; SetIsLoggingIn keeps it from going
    // below 0.
    int loggingInCounter = 0;
    // Negative while no auto-login request is known; IsAutoLoggingIn accepts 0 and above.
    int autoLoginRequestId = -1;
    std::map<std::string, TesselCacheEntry> switches;
    bool friendCountLogged = false;
    std::optional<std::vector<uint8_t>> cachedDeviceToken;
};

CorvidState& state() {
    static CorvidState corvid;
    return corvid;
}

// The first update is taken whatever its date. After one dated 100, updates dated 99 or 100 are
// dropped and one dated 101 replaces the value.
void updateIfNewer(char const* name, bool value, double date) {
    TesselCacheEntry& entry = state().switches[name];
    if (entry.mUpdateTimeStamp && date - *entry.mUpdateTimeStamp <= 0)
        return;
    entry.mData = platform::Value(value);
    entry.mUpdateTimeStamp = date;
}

bool isSwitchedOn(char const* name) {
    // A switch without an entry counts as off, so nothing is disabled before the first update.
    // find is used because operator[] would create an entry, which CorvidSwitchEntry would then
    // report.
    auto const found = state().switches.find(name);
    if (found == state().switches.end())
        return false;
    bool const* on = found->second.mData.asBoolean();
    return on && *on;
}

}  // namespace

void SetGameName(platform::Value const& namesByLanguage) {
    state().gameNames = namesByLanguage;
}

// Tries the user's language, then "en", then the first entry. With names for "fr" and "it" and a
// user set to "de", the "fr" name is returned if it comes first. An entry that is not text is
// passed over in the first two steps and gives none in the last.
std::optional<std::string> GetGameName() {
    platform::Value const& names = state().gameNames;
    platform::Value::Dictionary const* all = names.asDictionary();
    if (!all || all->empty())
        return std::nullopt;
    std::string const language = mtxUserInfo ? mtxUserInfo->m_LangCode : std::string("en");
    for (std::string const& code : {language, std::string("en")}) {
        platform::Value const* name = names.find(code);
        if (name && name->asString())
            return *name->asString();
    }
    platform::Value const& first = all->front().second;
    return first.asString() ? std::optional<std::string>(*first.asString()) : std::nullopt;
}

// The value is stored even when no controller exists, because ShowCorvidUI hands it to the
// controller later; this call does not create one.
void GameOrientationChanged(int orientation) {
    state().firstShowOrientation = orientation;
    if (CorvidUIRoot* const root = GetTESSELUIMainViewController())
        root->changeLogoOrientation(orientation, false);
}

int GetFirstShowOrientation() {
    return state().firstShowOrientation;
}

// Two starts and two ends take the counter through 1, 2, 1, 0, and signInsEnded runs only on the
// last step. A further end leaves it at 0 and does not call signInsEnded again, since the counter
// was not above 0 before.
void SetIsLoggingIn(bool loggingIn) {
    int& counter = state().loggingInCounter;
    int const before = counter;
    counter = loggingIn ? counter + 1 : std::max(counter - 1, 0);
    if (before > 0 && counter == 0)
        AuthTokenRenewer::signInsEnded();
}

// Sets the counter directly, so signInsEnded is not called on this path.
void ResetIsLoggingIn() {
    state().loggingInCounter = 0;
}

bool IsLoggingIn() {
    return state().loggingInCounter > 0;
}

int GetAutoLoginRequestId() {
    return state().autoLoginRequestId;
}

void SetAutoLoginRequestId(int requestId) {
    state().autoLoginRequestId = requestId;
}

// Both tests are needed: the end of a sign-in lowers the counter but leaves the request id as it
// was.
bool IsAutoLoggingIn() {
    return IsLoggingIn() && state().autoLoginRequestId >= 0;
}

void UpdateIfNewer_CorvidLoginDisabled(bool value, double date) {
    updateIfNewer(LOGIN_DISABLED, value, date);
}
void UpdateIfNewer_CorvidAutoLoginDisabled(bool value, double date) {
    updateIfNewer(AUTO_LOGIN_DISABLED, value, date);
}
void UpdateIfNewer_CorvidUIDisabled(bool value, double date) {
    updateIfNewer(UI_DISABLED, value, date);
}
void UpdateIfNewer_CorvidLogoDisabled(bool value, double date) {
    updateIfNewer(LOGO_DISABLED, value, date);
}
bool IsCorvidLoginDisabled() {
    return isSwitchedOn(LOGIN_DISABLED);
}
bool IsCorvidAutoLoginDisabled() {
    return isSwitchedOn(AUTO_LOGIN_DISABLED);
}
bool IsCorvidUIDisabled() {
    return isSwitchedOn(UI_DISABLED);
}
bool IsCorvidLogoDisabled() {
    return isSwitchedOn(LOGO_DISABLED);
}

std::optional<TesselCacheEntry> CorvidSwitchEntry(std::string const& name) {
    auto const found = state().switches.find(name);
    if (found == state().switches.end())
        return std::nullopt;
    return found->second;
}

// Answers -1 without queuing anything when there is no controller. Otherwise the returned id is
// the one given to the queued state.
int GetCorvidDefensiveSwitches() {
    if (!mtxController)
        return -1;
    int const id = mtxController->getNextRequestId();
    mtxController->addState(52, id);
    return id;
}

int SBGetCorvidDefensiveSwitches(int clientId) {
    int const id = GetCorvidDefensiveSwitches();
    SBSetOwnerRequestId(clientId, id);
    return id;
}

int GetBadgePollTimeInterval() {
    return gBadgePollInterval < 1 ? 300 : gBadgePollInterval;
}

int GetAppProductIdImmediate() {
    return mtxUserInfo ? mtxUserInfo->m_iAppProdId : 0;
}

int GetAppSellIdImmediate() {
    return mtxUserInfo ? mtxUserInfo->m_iAppSellId : 0;
}

// One matching id is enough: for a record with sell id 10 and product id 20, both (10, 99) and
// (99, 20) are the current app.
bool IsCurrentApp(int sellId, int productId) {
    return sellId == GetAppSellIdImmediate() || productId == GetAppProductIdImmediate();
}

void ResetQKUIDOnError() {
    if (mtxUserInfo)
        mtxUserInfo->m_QKUID.clear();
}

void SetHasFriendCountBeenLogged(bool logged) {
    state().friendCountLogged = logged;
}

bool HasFriendCountBeenLogged() {
    return state().friendCountLogged;
}

bool IsAcceptFriendNewsFeedPostEnabled() {
    return true;
}

void SetCachedDeviceToken(std::optional<std::vector<uint8_t>> token) {
    state().cachedDeviceToken = std::move(token);
}

std::optional<std::vector<uint8_t>> GetCachedDeviceToken() {
    return state().cachedDeviceToken;
}

// Assigning a new CorvidState restores every member's initial value at once, so a member added
// with an initializer needs no extra line here. The user record is not touched.
void ReleaseCorvidState() {
    state() = CorvidState();
    ReleaseCorvidUI();
}

void ResetCorvidBadgesCount() {
    tesselData().setAllChallengesFeedsAlreadyDisplayed();
    tesselData().setAllInvitesAlreadyDisplayed();
}

int GetCorvidBadgesCount() {
    return tesselData().getFriendsBadgeCounter();
}

void SBResetTesselBadgesCount() {
    ResetCorvidBadgesCount();
}

int SBGetTesselBadgesCount() {
    return GetCorvidBadgesCount();
}

// A list that is not cached and a cached empty one both answer false.
bool HasFriendsImmediate() {
    std::optional<std::vector<std::string>> const ids = tesselData().getFriendIdList();
    return ids && !ids->empty();
}

std::optional<SocialUser> GetUserImmediate(std::optional<std::string> const& meridianId) {
    if (!meridianId)
        return std::nullopt;
    // The two lists are told apart by position alone: quarry ids first, meridian ids second.
    // GetUserImmediateByQuarryId fills the other one.
    std::vector<SocialUser> const found = tesselData().getFullSocialUserWithQuarryIds(
        std::nullopt, std::vector<std::string>{*meridianId});
    return found.empty() ? std::nullopt : std::optional(found.front());
}

std::optional<SocialUser> GetUserImmediateByQuarryId(std::optional<std::string> const& quarryId) {
    if (!quarryId)
        return std::nullopt;
    std::vector<SocialUser> const found = tesselData().getFullSocialUserWithQuarryIds(
        std::vector<std::string>{*quarryId}, std::nullopt);
    return found.empty() ? std::nullopt : std::optional(found.front());
}

void DeleteNewsFeedsFromUser(std::optional<std::string> const& meridianId) {
    tesselData().deleteNewsFeedsFromUser(meridianId);
}

void ClearReceivedInvites() {
    tesselData().clearReceivedInvites();
}

void ClearCachedFriendsList() {
    tesselData().clearCachedAllFriendsIds();
}
