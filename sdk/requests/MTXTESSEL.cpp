/*
 * Wraps the account module in free functions: a request is checked against the shared login state,
 * completed with the user's account id and token, and handed to the module, whose request id or a
 * negative code goes back to the caller. The answers return through MTXTESSEL_HandleEvent, which
 * reshapes server dictionaries into coded user records, keeps the social cache current and sends
 * the event on to the game. Some answers take a detour first: invitations and Facebook matches go
 * through a request chain under the same request id, and results that need friend flags wait until
 * a stale friend list has been fetched. MTXTESSEL_Start has to run before the requests, and
 * ReleaseTesselAccount undoes it.
 */
#include "sdk/requests/MTXTESSEL.h"

#include "platform/app/RunLoop.h"
#include "sdk/core/AccountModule.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreStartup.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/CorvidState.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/core/SocialInfo.h"
#include "sdk/requests/AuthTokenRenewer.h"
#include "sdk/requests/ChainFactory.h"
#include "sdk/requests/ChainedRequestManager.h"
#include "sdk/requests/FriendListDependentRequestMgr.h"
#include "sdk/social/QKMTX_TESSELData.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>

// Guards the request functions and the sending of events. A logout leaves it set; only
// ReleaseTesselAccount clears it.
bool g_Initialized = false;
// Kept apart from the token because MTXTESSEL_SetAuthTokenString can store a token without a
// login; signedIn asks for both.
bool g_LoggedIn = false;
// A plain pointer to the module that ownedModule owns; it is cleared before the owner deletes the
// module.
QKMTX_TESSELModule* g_TESSELModule = nullptr;
std::optional<std::string> g_AuthToken;
// Stamped by each call of MTXTESSEL_SetAuthTokenString, even one that sets no token. A logout
// drops the token but leaves this date; a release drops both.
std::optional<platform::TimePoint> g_AuthTokenLastUpdateDate;
// Its quarryId is the account that requests act for. Replaced by a fresh record on start, logout
// and release, so no id of an earlier user is carried over.
MTXTESSEL_UserInfo g_UserInfo;

namespace {

using platform::Value;

// Tracking events of the account.
constexpr int FRIEND_COUNT_EVENT = 80040;
constexpr int LOGOUT_NEWS_EVENT = 80049;
constexpr int COUNT_KEY_TYPE = 8;
// Carried by the error event of a friend-id fetch that cannot be sent, where the other requests
// return kModuleNotLoggedIn.
constexpr int NOT_SIGNED_IN_CODE = -21003;

std::unique_ptr<QKMTX_TESSELModule>& ownedModule() {
    static std::unique_ptr<QKMTX_TESSELModule> module;
    return module;
}

// The friend-id fetches under way, so that a transport failure of one releases the results
// held for it (else their callers would never hear back).
std::set<int>& friendIdFetches() {
    // An id enters when MTXTESSEL_GetFriendIdListPrivate has queued its request, and leaves with
    // the answer, the failure or the transport failure.
    static std::set<int> ids;
    return ids;
}

// A value's description text ("%@"); none for lists, dictionaries and none.
std::optional<std::string> textOf(Value const* value) {
    return value ? value->toText() : std::nullopt;
}

// The value's integer as the device reads numbers and texts: a text gives its leading
// number (0 without one, saturated when too long), anything else 0.
int64_t integerOf(Value const* value) {
    if (!value)
        return 0;
    if (int64_t const* number = value->asInteger())
        return *number;
    if (double const* real = value->asReal()) {
        // Converting NaN or an infinity to an integer is undefined in C++, so they are caught
        // before the cast below.
        if (!std::isfinite(*real))
            return 0;
        // The bounds lie just inside the 64-bit range (about 9.223e18), so the cast cannot
        // overflow: 9.21e18 already gives INT64_MAX. Smaller values are cut toward zero, 3.9 to 3
        // and -3.9 to -3.
        return *real >= 9.2e18 ? INT64_MAX : *real <= -9.2e18 ? INT64_MIN : int64_t(*real);
    }
    if (bool const* flag = value->asBoolean())
        return *flag ? 1 : 0;
    if (std::string const* text = value->asString())
        return std::strtoll(text->c_str(), nullptr, 10);
    return 0;
}

std::string ownBackendId() {
    return mtxUserInfo ? mtxUserInfo->m_QKUID : std::string();
}

std::string token() {
    return g_AuthToken.value_or(std::string());
}

bool signedIn() {
    // A token that is present but empty still counts as signed in here; MTXTESSEL_ChangePassword
    // is stricter.
    return g_LoggedIn && g_AuthToken.has_value();
}

// The started module's builder; -1 when the module has not started.
template <typename Build>
int started(Build build) {
    if (!g_Initialized || !g_TESSELModule)
        return sdk::kModuleNotStarted;
    // The builder runs before this returns, which is why the callers' lambdas may capture their
    // arguments by reference.
    return build(*g_TESSELModule);
}

// The builder for the signed-in user; -1 not started, -2 not signed in.
template <typename Build>
int signedInOnly(Build build) {
    if (!g_Initialized || !g_TESSELModule)
        return sdk::kModuleNotStarted;
    // Tested after the start check, so a caller that is neither started nor signed in gets -1, not
    // -2.
    if (!signedIn())
        return sdk::kModuleNotLoggedIn;
    return build(*g_TESSELModule);
}

// An account id given as decimal text, read as the device reads it.
uint64_t accountIdOf(std::string const& text) {
    // A text without leading digits gives 0 and one too large for 64 bits gives the maximum;
    // neither is reported as an error.
    return std::strtoull(text.c_str(), nullptr, 10);
}

std::string currentUserQuarryId() {
    // Prefers the id of the cached user record over g_UserInfo, and is empty when the module has
    // not started.
    std::optional<SocialUser> const self = MTXTESSEL_GetCurrentUser();
    return self ? self->quarryId.value_or(std::string()) : std::string();
}

Value codedUser(SocialUser const& user) {
    return user.encodeWithCoder().object();
}

// The non-empty account id text of a server entry whose integer value is not 0.
std::optional<std::string> nonZeroId(Value const* id) {
    std::optional<std::string> text = textOf(id);
    // Both the text and its number count: "0" and "abc" read as 0 and are dropped, while "12" is
    // returned as the text it came as.
    if (!text || text->empty() || integerOf(id) == 0)
        return std::nullopt;
    return text;
}

bool hasText(Value const* value) {
    std::optional<std::string> const text = textOf(value);
    return text && !text->empty();
}

// "userInfo": server user dictionaries become user records with friend flags from the cache.
void convertUserList(Value& result) {
    Value::Array const* entries =
        result.find("userInfo") ? result.find("userInfo")->asArray() : nullptr;
    // Failure events come through here as well, often without a list; the result then stays as it
    // is.
    if (!entries)
        return;
    QKMTX_TESSELData const& cache = tesselData();
    Value users = Value::array();
    for (Value const& entry : *entries) {
        // An entry without an account id is still converted, with an empty id for the friend
        // lookup, so the list keeps its length and order.
        std::string const quarryId = textOf(entry.find("quarryId")).value_or(std::string());
        users.append(codedUser(SocialUser::initWithTesselDictionaryContents(
            entry, cache.isIdInFriendsList(quarryId), std::nullopt)));
    }
    // Replaces the array that entries points into, so it has to follow the loop.
    result.set("userInfo", std::move(users));
}

// "registeredUsersData": the entries with an account id and an e-mail as user records.
void convertRegisteredUsers(Value& result) {
    Value const* data = result.find("registeredUsersData");
    // An empty list is left alone. A list whose entries are all skipped below is still replaced,
    // by an empty one.
    if (!data || !data->asArray() || data->asArray()->empty())
        return;
    QKMTX_TESSELData const& cache = tesselData();
    Value users = Value::array();
    for (Value const& entry : *data->asArray()) {
        std::optional<std::string> const quarryId = nonZeroId(entry.find("quarryId"));
        if (!quarryId || !hasText(entry.find("email")))
            continue;
        SocialUser user = SocialUser::initWithTesselDictionaryContents(
            entry, cache.isIdInFriendsList(*quarryId), std::string("email"));
        // The order of the two fallbacks matters: with both names missing and a "tesselUsername"
        // of "kim", the user name becomes "kim" first and the display name then takes it over.
        if (!user.username || user.username->empty())
            user.username = textOf(entry.find("tesselUsername"));
        if (!user.displayname || user.displayname->empty())
            user.displayname = user.username;
        users.append(codedUser(user));
    }
    result.set("registeredUsersData", std::move(users));
}

// "bulkEmailSearchResults" become "registeredUsersData": the players found by e-mail.
void convertEmailSearch(Value& result) {
    Value const* found = result.find("bulkEmailSearchResults");
    if (!found || !found->asArray() || found->asArray()->empty())
        return;
    QKMTX_TESSELData const& cache = tesselData();
    Value users = Value::array();
    for (Value const& entry : *found->asArray()) {
        // This search names its fields differently ("userId", "emailAddress", "displayName"), so
        // the record is filled by hand instead of by initWithTesselDictionaryContents.
        std::optional<std::string> const quarryId = nonZeroId(entry.find("userId"));
        if (!quarryId || !hasText(entry.find("emailAddress")))
            continue;
        SocialUser user;
        user.quarryId = *quarryId;
        user.email = textOf(entry.find("emailAddress"));
        user.displayname = textOf(entry.find("displayName"));
        // 2 marks a friend and 1 a player known not to be one.
        user.is_friend = cache.isIdInFriendsList(*quarryId) ? 2 : 1;
        users.append(codedUser(user));
    }
    // Written under the same key as convertRegisteredUsers uses, so both e-mail searches hand over
    // the same shape; the server's own list stays in the result beside it.
    result.set("registeredUsersData", std::move(users));
}

// The inviters' account ids of a received-invitations result.
std::vector<std::string> inviterIds(Value const& result) {
    std::vector<std::string> ids;
    Value const* invitations = result.find("invitations");
    if (!invitations || !invitations->asArray())
        return ids;
    for (Value const& entry : *invitations->asArray()) {
        // Entries without an id are skipped and duplicates are kept, in the server's order.
        if (std::optional<std::string> id = textOf(entry.find("userId")))
            ids.push_back(std::move(*id));
    }
    return ids;
}

void startInviteChain(std::vector<std::string> const& quarryIds, bool received, int requestId,
                      int successEvent, int errorEvent) {
    // The invitations' other players, each a record with only the account id.
    Value users = Value::array();
    for (std::string const& id : quarryIds) {
        SocialUser user;
        user.quarryId = id;
        users.append(codedUser(user));
    }
    // The chain finishes under the request id the caller already holds, so the caller sees one
    // request although a second one fetches the user records.
    ChainStart start;
    start.name = "CRInviteGetUserInfo";
    start.inputs.set("invites", std::move(users));
    start.inputs.set("received", received);
    start.requestId = requestId;
    start.successEvent = successEvent;
    start.errorEvent = errorEvent;
    start.removeRequestIdOnFinish = false;
    startChain(start);
}

void startFacebookUsersChain(Value const& result, int requestId) {
    Value users = Value::array();
    // Without a list the chain is still started, with no users, so that the request is ended by
    // the chain and not left unanswered.
    if (Value const* personas = result.find("bulkPersonas"); personas && personas->asArray()) {
        for (Value const& entry : *personas->asArray()) {
            std::optional<std::string> const quarryId = nonZeroId(entry.find("userId"));
            if (!quarryId)
                continue;
            SocialUser user;
            user.quarryId = *quarryId;
            // The Facebook id travels with the account id, so the chain's users can still be
            // matched to the Facebook friends that were asked for.
            user.facebookId = textOf(entry.find("facebookId"));
            users.append(codedUser(user));
        }
    }
    ChainStart start;
    start.name = "CRGetRegisteredUsersByFacebookId";
    start.inputs.set("users", std::move(users));
    start.requestId = requestId;
    start.successEvent = MTXEvent::AccountModuleState33Done;
    start.errorEvent = MTXEvent::AccountModuleState33Failed;
    startChain(start);
}

// A chain waiting for this friend-id answer takes it.
void handToWaitingChain(int requestId, int eventId, Value const& payload) {
    // The manager is asked first because a fetch may have been started by heldForFriendList, with
    // no chain behind it; the payload is then dropped.
    ChainedRequestManager* const manager = ChainedRequestManager::getInstance();
    if (manager->isChainedRequestWaitingforResponseFromRequestId(requestId, eventId))
        manager->handleResponseFromRequestId(requestId, eventId, payload);
}

void friendIdListArrived(int requestId, Value const& result) {
    // Taken out first, so a later transport failure under this id cannot release held results a
    // second time.
    friendIdFetches().erase(requestId);
    std::vector<std::string> ids;
    if (Value const* users = result.find("users"); users && users->asArray()) {
        for (Value const& entry : *users->asArray()) {
            if (std::optional<std::string> id = textOf(entry.find("userId")))
                ids.push_back(std::move(*id));
        }
    }
    // The friend count is tracked once, guarded by a flag kept outside this code; later lists
    // leave it alone.
    if (!HasFriendCountBeenLogged()) {
        LogQKServer(FRIEND_COUNT_EVENT, COUNT_KEY_TYPE, std::to_string(ids.size()));
        SetHasFriendCountBeenLogged(true);
    }
    // Built before the ids are moved into the cache below, after which the vector can no longer be
    // read.
    Value idList = Value::array();
    for (std::string const& id : ids)
        idList.append(id);
    // The cache has to hold the new ids before friendListUpdated lets the held results go: their
    // friend flags are read from it, and a list that is still stale would have them held again.
    tesselData().setCachedAllFriendsIds(std::move(ids));
    FriendListDependentRequestMgr::getInstance()->friendListUpdated();
    handToWaitingChain(requestId, MTXEvent::FriendIdList, idList);
}

void friendIdListFailed(int requestId, Value const& result) {
    friendIdFetches().erase(requestId);
    // Forgets the old ids before the held results are ended, so that no friend flag is taken from
    // a list the server did not confirm.
    tesselData().clearCachedAllFriendsIds();
    FriendListDependentRequestMgr::getInstance()->friendListUpdateError();
    handToWaitingChain(requestId, MTXEvent::FriendIdListFailed, result);
}

// True when the result is held until the friend list is fresh.
bool heldForFriendList(int successEvent, int errorEvent, int requestId, Value const& result) {
    // Nothing is held without a login, since the fetch the result would wait for could not be
    // sent. A fresh list needs no wait either, and the caller converts at once.
    if (!signedIn() || !tesselData().isFriendListStale())
        return false;
    FriendListDependentRequestMgr* const held = FriendListDependentRequestMgr::getInstance();
    // Added before the fetch is started, so that a fetch failing at once already finds the result
    // among those to be ended.
    held->addDependentRequestWithEventId(successEvent, errorEvent, requestId, result);
    // A fetch that cannot be queued must not leave the result waiting for ever.
    if (MTXTESSEL_GetFriendIdListPrivate() < 0)
        held->friendListUpdateError();
    // Also true when the fetch could not be queued: the result has then been ended through
    // friendListUpdateError, and the caller must not send it again.
    return true;
}

bool isErrorResult(Value const& result) {
    // Judges by number, not by the presence of a field: a "resultCode" of 0 with an "error" of "0"
    // is a success, and an "error" text without a leading number does not count. A "resultCode" of
    // 7 is an error whatever "error" says.
    if (integerOf(result.find("resultCode")) != 0)
        return true;
    std::optional<std::string> const error = textOf(result.find("error"));
    return error && std::strtoll(error->c_str(), nullptr, 10) != 0;
}

}  // namespace

// --- state and token ---

bool MTXTESSEL_IsStarted() {
    return g_Initialized;
}

bool MTXTESSEL_IsLoggedIn() {
    return g_LoggedIn;
}

std::optional<std::string> MTXTESSEL_GetAuthTokenString() {
    return g_AuthToken;
}

void MTXTESSEL_SetAuthTokenString(std::optional<std::string> newToken) {
    g_AuthTokenLastUpdateDate = TesselClockNow();
    g_AuthToken = std::move(newToken);
}

std::optional<platform::TimePoint> MTXTESSEL_GetAutoTokenLastUpdateDate() {
    return g_AuthTokenLastUpdateDate;
}

platform::TimePoint TesselClockNow() {
    platform::RunLoop const* const loop = platform::RunLoop::main();
    // Follows the main run loop's clock when there is one, so token dates and the loop's timers
    // share a time base; the system clock serves before the loop exists.
    return loop ? loop->clock().now() : platform::Clock::system().now();
}

double MTXTESSEL_GetAuthTokenRenewInterval() {
    return AuthTokenRenewer::kTokenLifetimeSeconds;
}

void MTXTESSEL_ResetRenewAuthTokenTimer() {
    AuthTokenRenewer::resetSharedTimer();
}

void MTXTESSEL_ResetRenewAuthTokenTimerWithInterval(double seconds) {
    AuthTokenRenewer::resetSharedTimerWithInterval(seconds);
}

void MTXTESSEL_StopRenewAuthTokenTimer() {
    AuthTokenRenewer::stopSharedTimer();
}

std::optional<SocialUser> MTXTESSEL_GetCurrentUser() {
    // Once the module has started there is always a record, even without a login; "none" means
    // only that it has not started.
    if (!g_Initialized)
        return std::nullopt;
    std::string const backendId = ownBackendId();
    SocialUser user;
    if (!backendId.empty()) {
        // The first cached record for the backend id is copied. The gaps filled below change this
        // copy and not the cache.
        std::vector<SocialUser> const found =
            tesselData().getFullSocialUserWithQuarryIds(std::nullopt, {{backendId}});
        if (!found.empty())
            user = found.front();
    }
    // The steps below fill only empty fields, so an id from the cached record wins over the one in
    // g_UserInfo.
    if (!user.quarryId || user.quarryId->empty())
        user.quarryId = std::to_string(g_UserInfo.quarryId);
    if ((!user.qkmobileUserId || user.qkmobileUserId->empty()) && !backendId.empty())
        user.qkmobileUserId = backendId;
    if (!user.pylonUserId || user.pylonUserId->empty())
        user.pylonUserId = socialInfo().getSocialCurrentUserPylonId();
    user.is_app_user = 2;
    return user;
}

// --- life cycle ---

void MTXTESSEL_Start() {
    // Makes repeated calls harmless, which MTXTESSEL_GetFriendIdListPrivate relies on when it
    // calls this before each fetch.
    if (g_Initialized)
        return;
    g_UserInfo = MTXTESSEL_UserInfo{};
    ownedModule() = std::make_unique<QKMTX_TESSELModule>();
    g_TESSELModule = ownedModule().get();
    // Set before the module joins the module list, so that its first event already finds a
    // receiver.
    g_TESSELModule->SetEventCallback(MTXTESSEL_HandleEvent);
    MTX_AddModule(g_TESSELModule);
    StartTesselData();
    FriendListDependentRequestMgr::getInstance()->setEventHandler(MTXTESSEL_HandleEvent);
    // Set once the module, the cache and the event handler are in place, because from here on
    // requests are let through and events are sent.
    g_Initialized = true;
    ResetIsLoggingIn();
}

int MTXTESSEL_LogOut() {
    // Returns 1 when a user was logged out and 0 when there was nobody to log out. Nothing is
    // asked of the server.
    if (!g_Initialized || !g_LoggedIn)
        return 0;
    QKMTX_TESSELData& cache = tesselData();
    // Counted before the cache is cleared, since the number comes from the cached news and login
    // time.
    LogQKServer(LOGOUT_NEWS_EVENT, COUNT_KEY_TYPE,
                std::to_string(cache.getNewsFeedsCountNewerThanLoginTime()));
    cache.clear();
    // Saved straight after the clearing, so that the stored copy loses the old user's data too.
    cache.save();
    g_LoggedIn = false;
    g_AuthToken.reset();
    g_UserInfo = MTXTESSEL_UserInfo{};
    MTXTESSEL_StopRenewAuthTokenTimer();
    return 1;
}

void ReleaseTesselAccount() {
    // The timer stops first, so no token renewal begins while the objects it needs are being taken
    // down.
    AuthTokenRenewer::stopSharedTimer();
    FriendListDependentRequestMgr::destroyInstance();
    friendIdFetches().clear();
    // Cleared before the module is removed: requests made from here on return -1, and a late event
    // is no longer sent to the game.
    g_Initialized = false;
    g_LoggedIn = false;
    g_AuthToken.reset();
    g_AuthTokenLastUpdateDate.reset();
    g_UserInfo = MTXTESSEL_UserInfo{};
    g_TESSELModule = nullptr;
    // The module leaves the module list before its owner deletes it; in the other order the list
    // would keep a dangling pointer.
    MTX_RemoveModule(ownedModule().get());
    ownedModule().reset();
}

// --- requests ---

int MTXTESSEL_AuthenticateTesselUser(std::string const& backendId,
                                     std::string const& encryptedToken) {
    // Signing in needs only a started module, as there is no login yet to ask for.
    return started([&](QKMTX_TESSELModule& module) {
        return module.AuthenticateTesselUser(backendId, encryptedToken);
    });
}

int MTXTESSEL_AuthenticateTesselUser(std::string const& backendId, std::string const& email,
                                     std::string const& password) {
    return started([&](QKMTX_TESSELModule& module) {
        return module.AuthenticateTesselUser(backendId, email, password);
    });
}

int MTXTESSEL_AuthenticateQuarryOnlyUser(std::string const& email, std::string const& password,
                                         std::string const& userName) {
    return started([&](QKMTX_TESSELModule& module) {
        return module.AuthenticateQuarryOnlyUser(ownBackendId(), email, password, userName);
    });
}

int MTXTESSEL_GetAuthToken(std::string const& backendId, std::string const& encryptedToken) {
    return started(
        [&](QKMTX_TESSELModule& module) { return module.GetAuthToken(backendId, encryptedToken); });
}

int MTXTESSEL_RegisterTesselUser(std::string const& backendId, std::string const& userName,
                                 std::string const& email, std::string const& password,
                                 std::string const& birthDate, std::string const& country,
                                 std::string const& language, std::string const& tosVersion,
                                 std::string const& status, bool globalOptIn, bool partnerOptIn) {
    // The user name is third in this function but last in the module's call. All of these are
    // texts, so the compiler would not notice a swap.
    return started([&](QKMTX_TESSELModule& module) {
        return module.RegisterTesselUser(backendId, email, password, birthDate, country, language,
                                         tosVersion, status, globalOptIn, partnerOptIn, userName);
    });
}

int MTXTESSEL_GetAvailableUsername(std::string const& backendId) {
    return started(
        [&](QKMTX_TESSELModule& module) { return module.GetAvailableUsername(backendId); });
}

int MTXTESSEL_ChangePassword(std::string const& newPassword) {
    // Only the token is asked for, not the signed-in flag.
    return started([&](QKMTX_TESSELModule& module) {
        // Unlike signedIn, this also refuses an empty token.
        if (!g_AuthToken || g_AuthToken->empty())
            return sdk::kModuleNotLoggedIn;
        return module.ChangePassword(ownBackendId(), newPassword, token());
    });
}

int MTXTESSEL_DeleteFriend(uint64_t friendId) {
    return signedInOnly([&](QKMTX_TESSELModule& module) {
        return module.DeleteFriend(g_UserInfo.quarryId, friendId, token());
    });
}

int MTXTESSEL_InviteFriend(uint64_t friendId, std::string const& comment,
                           std::string const& emailTemplate, std::string const& source) {
    return signedInOnly([&](QKMTX_TESSELModule& module) {
        // The cached sent invitations lack the new one, so they are dropped and the next reading
        // goes to the server. This happens before the send and is not undone if the request fails.
        tesselData().clearSentInvites();
        return module.InviteFriend(g_UserInfo.quarryId, friendId, comment, emailTemplate, source,
                                   token());
    });
}

int MTXTESSEL_AcceptInvite(uint64_t inviterId, std::optional<std::string> const& emailTemplate) {
    return signedInOnly([&](QKMTX_TESSELModule& module) {
        // The answer is settled by removeCurrentInviter or cancelCurrentInviter, neither of which
        // is given an id, so the inviter has to be noted before the request goes out.
        tesselData().setCurrentInviter(std::to_string(inviterId));
        return module.AcceptInvite(g_UserInfo.quarryId, inviterId,
                                   emailTemplate.value_or(std::string()), token());
    });
}

int MTXTESSEL_DeclineInvite(uint64_t inviterId) {
    return signedInOnly([&](QKMTX_TESSELModule& module) {
        // Noted for the answer in the same way as when accepting.
        tesselData().setCurrentInviter(std::to_string(inviterId));
        return module.DeclineInvite(g_UserInfo.quarryId, inviterId, token());
    });
}

int MTXTESSEL_GetPendingReceivedInvites() {
    return signedInOnly([&](QKMTX_TESSELModule& module) {
        return module.GetPendingReceivedInvites(g_UserInfo.quarryId, token());
    });
}

int MTXTESSEL_GetPendingSentInvites() {
    // The answer holds bare account ids; MTXTESSEL_HandleEvent lets a chain add the user records
    // before the game hears of it.
    return signedInOnly([&](QKMTX_TESSELModule& module) {
        return module.GetPendingSentInvites(g_UserInfo.quarryId, token());
    });
}

int MTXTESSEL_BlockUser(std::string const& quarryId) {
    return signedInOnly([&](QKMTX_TESSELModule& module) {
        return module.BlockUser(g_UserInfo.quarryId, accountIdOf(quarryId), token());
    });
}

int MTXTESSEL_UnblockUser(std::string const& quarryId) {
    return signedInOnly([&](QKMTX_TESSELModule& module) {
        return module.UnblockUser(g_UserInfo.quarryId, accountIdOf(quarryId), token());
    });
}

int MTXTESSEL_MapFacebookUser(std::string const& facebookId) {
    return signedInOnly([&](QKMTX_TESSELModule& module) {
        return module.MapFacebookUser(ownBackendId(), facebookId, token());
    });
}

int MTXTESSEL_GetDiscoverableByFacebookStatus() {
    return signedInOnly([&](QKMTX_TESSELModule& module) {
        return module.GetDiscoverableByFacebookStatus(g_UserInfo.quarryId);
    });
}

int MTXTESSEL_ChangeDiscoverableByFacebookStatus(bool discoverable) {
    return signedInOnly([&](QKMTX_TESSELModule& module) {
        return module.ChangeDiscoverableByFacebookStatus(g_UserInfo.quarryId, discoverable,
                                                         token());
    });
}

int MTXTESSEL_GetFrontEndGalleries(std::string const& locale) {
    return signedInOnly(
        [&](QKMTX_TESSELModule& module) { return module.GetFrontEndGalleries(locale, token()); });
}

int MTXTESSEL_GetAvatarsByGalleryId(int galleryId, std::optional<std::vector<int>> const& sizes,
                                    std::optional<std::string> const& status) {
    return signedInOnly([&](QKMTX_TESSELModule& module) {
        return module.GetAvatarsByGalleryId(galleryId, token(), sizes, status);
    });
}

int MTXTESSEL_GetAvatarsByUserIds(std::vector<std::string> const& quarryIds) {
    return signedInOnly(
        [&](QKMTX_TESSELModule& module) { return module.GetAvatarsByUserIds(quarryIds, token()); });
}

int MTXTESSEL_SetUserAvatar(int avatarId) {
    return signedInOnly([&](QKMTX_TESSELModule& module) {
        // Takes the account id as text from the current user's record, where the neighbouring
        // calls pass the number in g_UserInfo.
        return module.SetUserAvatar(currentUserQuarryId(), avatarId, token());
    });
}

int MTXTESSEL_GetEmailOptInStatus() {
    return signedInOnly([&](QKMTX_TESSELModule& module) {
        return module.GetEmailOptInStatus(g_UserInfo.quarryId);
    });
}

int MTXTESSEL_ChangeDiscoverableByEmail(bool discoverable) {
    return signedInOnly([&](QKMTX_TESSELModule& module) {
        return module.ChangeDiscoverableByEmail(g_UserInfo.quarryId, discoverable, token());
    });
}

int MTXTESSEL_ChangeEmailVisibility(MTX_UserRelation relation) {
    return signedInOnly([&](QKMTX_TESSELModule& module) {
        return module.ChangeEmailVisibility(g_UserInfo.quarryId, relation, token());
    });
}

int MTXTESSEL_ReportUser(std::string const& targetQuarryId, std::string const& message,
                         std::optional<std::string> const& country) {
    return signedInOnly([&](QKMTX_TESSELModule& module) {
        // The language comes from the device user's record and is empty without one; the country
        // is left to the caller.
        std::string const language = mtxUserInfo ? mtxUserInfo->m_LangCode : std::string();
        return module.ReportUser(currentUserQuarryId(), targetQuarryId, country, language, message,
                                 token());
    });
}

int MTXTESSEL_CheckProfileVisibility(std::string const& friendQuarryId) {
    return signedInOnly([&](QKMTX_TESSELModule& module) {
        return module.CheckProfileVisibility(std::to_string(g_UserInfo.quarryId), friendQuarryId,
                                             token());
    });
}

int MTXTESSEL_GetProfilePrivacy() {
    return signedInOnly([&](QKMTX_TESSELModule& module) {
        return module.GetProfilePrivacy(g_UserInfo.quarryId, token());
    });
}

int MTXTESSEL_SetProfilePrivacy(MTX_UserRelation relation) {
    return signedInOnly([&](QKMTX_TESSELModule& module) {
        return module.SetProfilePrivacy(g_UserInfo.quarryId, relation, token());
    });
}

int MTXTESSEL_GetFriendIdListPrivate() {
    // Starts the module if need be, so this request does not depend on an earlier call of
    // MTXTESSEL_Start.
    MTXTESSEL_Start();
    // Answers with an event and not just a code, so that a chain waiting for FriendIdListFailed is
    // not left waiting.
    if (!g_Initialized || !g_TESSELModule || !signedIn())
        return SendImmediateErrorEvent(MTXEvent::FriendIdListFailed, NOT_SIGNED_IN_CODE);
    int const requestId = g_TESSELModule->GetFriendIdListPrivate(g_UserInfo.quarryId, token());
    // A negative code will get no answer, so it must not be recorded as a fetch under way.
    if (requestId >= 0)
        friendIdFetches().insert(requestId);
    return requestId;
}

// --- events ---

Value AutoFormatTesselErrorResults(Value const& result) {
    // A result that already has an "errorCode" is in the standard form; formatting it again would
    // lose its contents.
    if (result.isNull() || result.find("errorCode"))
        return result;
    Value const* error = result.find("error");
    // "error" wins over "resultCode": with 5 and 7 the code is "5". With neither, the code is an
    // empty text.
    std::optional<std::string> code = textOf(error ? error : result.find("resultCode"));
    return CreateStandardErrorDictionary("", "", code.value_or(std::string()),
                                         textOf(result.find("message")).value_or(std::string()),
                                         "");
}

void MTXTESSEL_HandleEvent(int eventId, int requestId, Value const& original, bool delayed) {
    // The result is the sender's; changes go to this copy.
    Value result = original;
    switch (eventId) {
        case MTXEvent::ModuleRequestFailed:
            // Erasing tells whether the failed request was a friend-id fetch; the failure of
            // another request leaves the held results waiting. Either way the event goes on as
            // GenericFailure.
            if (friendIdFetches().erase(requestId) != 0)
                FriendListDependentRequestMgr::getInstance()->friendListUpdateError();
            eventId = MTXEvent::GenericFailure;
            break;
        case MTXEvent::AccountSignInDone:
        case MTXEvent::AccountOnlySignInDone: {
            // A reply without "user" still yields a record, built from an empty value, so
            // "userInfo" is present after each sign-in.
            SocialUser const user = SocialUser::initWithTesselDictionaryContents(
                getObject(&result, "user", Value()), true, std::string("email"));
            result.set("userInfo", codedUser(user));
            // The starting point for the count of newer news that MTXTESSEL_LogOut reports.
            tesselData().setLoginTime();
            break;
        }
        case MTXEvent::UserRecordsDone:
            // Held before the conversion, so the friend flags are worked out later from the fresh
            // list. Nothing is sent for now; the error event passed along is for the case that the
            // list cannot be had.
            if (heldForFriendList(eventId, MTXEvent::UserRecordsFailed, requestId, result))
                return;
            convertUserList(result);
            break;
        case MTXEvent::AccountModuleState9Done:
            if (heldForFriendList(eventId, MTXEvent::AccountModuleState9Failed, requestId, result))
                return;
            convertUserList(result);
            break;
        // Failures are converted without the stale check, so a result released under its error
        // event cannot be held again.
        case MTXEvent::UserRecordsFailed:
        case MTXEvent::AccountModuleState9Failed:
            convertUserList(result);
            break;
        case MTXEvent::RegisteredUsersByEmailDone:
            if (heldForFriendList(eventId, MTXEvent::RegisteredUsersByEmailFailed, requestId,
                                  result))
                return;
            convertRegisteredUsers(result);
            break;
        case MTXEvent::RegisteredUsersByEmailFailed:
            convertRegisteredUsers(result);
            break;
        case MTXEvent::AccountModuleState43Done:
            if (heldForFriendList(eventId, MTXEvent::AccountModuleState43Failed, requestId, result))
                return;
            convertEmailSearch(result);
            break;
        case MTXEvent::AccountModuleState43Failed:
            convertEmailSearch(result);
            break;
        case MTXEvent::AccountModuleState33Done:
            // Nothing is sent from here: the chain ends the request with the same event once it
            // has the user records.
            startFacebookUsersChain(result, requestId);
            return;
        case MTXEvent::AccountModuleState33Failed:
            // Passed on: a lookup of nobody would turn the failed search into a success.
            break;
        case MTXEvent::SentInvitationsReady: {
            std::vector<std::string> ids;
            if (Value const* invitations = result.find("invitations");
                invitations && invitations->asArray()) {
                // Sent invitations are plain ids, while received ones are dictionaries with a
                // "userId", so inviterIds does not fit here.
                for (Value const& id : *invitations->asArray()) {
                    if (std::optional<std::string> text = id.toText())
                        ids.push_back(std::move(*text));
                }
            }
            // The same event serves for success and error, so the list is reported as ready
            // whichever of the two the chain uses.
            startInviteChain(ids, false, requestId, eventId, eventId);
            return;
        }
        case MTXEvent::ReceivedInvitationsReady:
        case MTXEvent::ReceivedInvitationsFailed: {
            std::vector<std::string> const ids = inviterIds(result);
            // Done for the failed form too, when it names inviters. An empty list leaves the
            // cached invitations untouched.
            if (!ids.empty())
                tesselData().updateInvites(ids);
            if (eventId == MTXEvent::ReceivedInvitationsFailed)
                break;
            // Runs for an empty list as well, so that a player without invitations still gets an
            // answer.
            startInviteChain(ids, true, requestId, eventId, MTXEvent::ReceivedInvitationsFailed);
            return;
        }
        case MTXEvent::InviteAccepted:
            // The invitation is settled, and the cached friend ids predate the new friendship, so
            // both are dropped before the game hears of it.
            tesselData().removeCurrentInviter();
            tesselData().clearCachedAllFriendsIds();
            break;
        case MTXEvent::InviteAcceptFailed:
        case MTXEvent::InviteDeclineFailed:
            // The invitation was not settled, so the inviter is cancelled and not removed; the
            // friend ids are still right and stay.
            tesselData().cancelCurrentInviter();
            break;
        case MTXEvent::InviteDeclined:
            // Declining changes no friendship, so unlike accepting it keeps the cached friend ids.
            tesselData().removeCurrentInviter();
            break;
        case MTXEvent::UserBlocked:
            // A blocked player may have been a friend, so the cached ids can no longer be relied
            // on.
            tesselData().clearCachedAllFriendsIds();
            break;
        case MTXEvent::RegistrationDone:
            // Without a "user" in the reply no "userInfo" is added, unlike after a sign-in.
            if (Value const* user = result.find("user"))
                result.set("userInfo", codedUser(SocialUser::initWithTesselDictionaryContents(
                                           *user, true, std::nullopt)));
            break;
        case MTXEvent::AccountModuleState18Done:
        case MTXEvent::AccountModuleState18Failed:
            // Both outcomes end here; the game is not told.
            return;
        case MTXEvent::FriendIdList:
            // Friend-id answers serve the cache, the held results and a waiting chain, and are not
            // sent to the game from here.
            friendIdListArrived(requestId, result);
            return;
        case MTXEvent::FriendIdListFailed:
            friendIdListFailed(requestId, result);
            return;
        default:
            break;
    }
    // The cases above have run by now, so a late answer can still change the cache although the
    // game no longer hears of it.
    if (!g_Initialized)
        return;
    // Decided by the contents and not by the event, so a success event with a "resultCode" of 3
    // keeps its event id but carries an error dictionary. It comes after the conversions because
    // it replaces the whole result, converted lists included.
    if (isErrorResult(result))
        result = AutoFormatTesselErrorResults(result);
    if (delayed)
        MTX_Events_Send_Delayed(eventId, requestId, result);
    else
        MTX_Events_Send_By_CRManager(eventId, requestId, result);
}
