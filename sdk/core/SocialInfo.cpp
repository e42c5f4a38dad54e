/*
 * Keeps the player's social network state in one shared Social_Info record and turns what the
 * Facebook and contacts agents report into events or further request chains. Agent callbacks
 * report under the requestId or fbLoginRequestId held at that moment, so these must be set before
 * an agent is asked for something. For a friends' leaderboard, didReceiveFriendsList stores the
 * friends and either asks for their missing ids or goes straight to makeFriendsStatsRequest;
 * didReceiveUserInfo later joins the stored page with the users' details and sends the result. A
 * timer renews the session key through getToken, and logout stops it.
 */
#include "sdk/core/SocialInfo.h"

#include "platform/foundation/KeyedArchive.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CorePreferences.h"
#include "sdk/core/CoreStartup.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/core/SocialApi.h"
#include "sdk/core/SocialRequests.h"
#include "sdk/requests/ChainFactory.h"
#include "sdk/requests/MTXTESSEL.h"
#include "sdk/social/QKMTX_TESSELData.h"

#include <algorithm>
#include <charconv>
#include <memory>

using platform::Value;

namespace {

// The record sits behind a pointer so that resetSocialInfo can replace it as a whole. It is empty
// until socialInfo or resetSocialInfo fills it.
std::unique_ptr<Social_Info>& instance() {
    static std::unique_ptr<Social_Info> info;
    return info;
}

constexpr char PREV_UID_FILE[] = "prevfbuid";
constexpr int RENEW_MARGIN_SECONDS = 60;

// The error dictionary of the agents' failures.
Value connectionError(char const* code) {
    return CreateStandardErrorDictionary("Facebook Connection Error", "", code, "", "");
}

// Keeps a value from adding or splitting a form field; everything else goes byte for byte.
std::string formEscaped(std::string const& text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Unsigned matters here: as a signed char, the bytes of UTF-8 text would be negative, count as
    // less than 0x20 and give a negative index into HEX.
    for (unsigned char const c : text) {
        // The percent sign is escaped as well, or a "%26" typed by the player would be read back
        // as "&". For example, "a&b%" becomes "a%26b%25".
        if (c == '%' || c == '&' || c < 0x20 || c == 0x7f) {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 0xf];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// A leaderboard id greater than 0 (a missing, "0" or non-numeric id is no friend's).
bool isPositiveId(std::optional<std::string> const& id) {
    if (!id || id->empty())
        return false;
    long long number = 0;
    auto const [end, error] = std::from_chars(id->data(), id->data() + id->size(), number);
    // The whole text must be the number: "12a" stops early, "-3" parses but isn't above 0, and a
    // number too large for long long reports an error. All three give false.
    return error == std::errc() && end == id->data() + id->size() && number > 0;
}

}  // namespace

namespace sdk {
// A plain flag that userLoggedIn sets and userLoggedOut clears. It is separate from
// Social_Info::isConnected, which asks the agent itself.
bool isConnected = false;
}  // namespace sdk

Social_Info::~Social_Info() {
    // The timer's callback captures this record, so it must be cancelled before the record goes.
    stopRenewTokenTimer();
    // The agents must not call back into a record that is going.
    if (mFacebookAgent)
        mFacebookAgent->setDelegate(nullptr);
    if (googleAgent)
        googleAgent->setDelegate(nullptr);
}

void Social_Info::initSocial(std::string const& appId) {
    socialNetworkAppId = appId;
    // The agent gets a permission list only when one was set earlier; otherwise it gets none at
    // all, rather than an empty list.
    std::optional<std::vector<std::string>> kept;
    if (!extPermissions.empty())
        kept = extPermissions;
    // An agent from an earlier call is detached first, because the assignment below destroys it
    // and it must not report here while it goes.
    if (mFacebookAgent)
        mFacebookAgent->setDelegate(nullptr);
    mFacebookAgent = std::make_unique<FacebookAgent>(appId, kept);
    // The delegate is set before fbResume so that whatever the agent reports while resuming
    // reaches this record.
    mFacebookAgent->setDelegate(this);
    mFacebookAgent->fbResume();
}

// Works before and after initSocial: an existing agent is told at once, and the kept copy is
// handed to the next agent that initSocial makes. The move comes last because the agent needs the
// list first.
void Social_Info::setExtPermissions(std::vector<std::string> permissions) {
    if (mFacebookAgent)
        mFacebookAgent->setPermissions(permissions);
    extPermissions = std::move(permissions);
}

// The agent is made on first use, with its delegate set before anyone can call it.
GoogleAgent& Social_Info::contactsAgent() {
    if (!googleAgent) {
        googleAgent = std::make_unique<GoogleAgent>();
        googleAgent->setDelegate(this);
    }
    return *googleAgent;
}

Value Social_Info::fbFriendsList() const {
    Value list = Value::array();
    for (FacebookUser const& user : fbFriendsArray)
        list.append(user.toValue());
    return list;
}

bool Social_Info::isConnected() const {
    return mFacebookAgent && mFacebookAgent->isConnected();
}

// A list that was never fetched isn't fresh, and neither is one whose age has reached mCacheTime
// exactly.
bool Social_Info::isFbFriendListFresh() const {
    return fbFriendsLastUpdatedTime &&
           TrackingWallClock() - *fbFriendsLastUpdatedTime < static_cast<double>(mCacheTime);
}

std::optional<std::string> Social_Info::getSocialCurrentUserAppId() const {
    return currentUser ? currentUser->pylonApplicationUserId : std::nullopt;
}

// Names the leaderboards still waiting for the friends' ids; makeFriendsStatsRequest empties the
// queue once it has turned them into states.
std::vector<int> Social_Info::getRequestIdsFromFriendsLeaderboardQueue() const {
    std::vector<int> ids;
    for (auto const& [id, board] : friendsLBQ)
        ids.push_back(id);
    return ids;
}

// Leaves friendsArray as it is; didLogoutFromSocialNetwork clears that one itself.
void Social_Info::clearPylonSocialUserArrays() {
    socialFriendsListFromSocialNetwork.clear();
    socialFriendApplicationIdsToAskPylon.clear();
    socialFriendPylonIds.clear();
}

void Social_Info::setPostParams(Value const& params) {
    Value::Dictionary const* entries = params.asDictionary();
    // Without entries the earlier m_postData stays in force; it isn't emptied.
    if (!entries || entries->empty())
        return;
    std::string text;
    // Each field ends with "&", the last one too: {"msg": "a&b"} gives "msg=a%26b&".
    for (auto const& [key, value] : *entries)
        text += formEscaped(key) + "=" + formEscaped(value.toText().value_or(std::string())) + "&";
    m_postData = std::move(text);
    sdk::PRINT_LOG("Params: %s", sdk::MaskSecrets(m_postData).c_str());
}

// First half of the login: it stores the network's own user id and token. The Pylon and Meridian
// ids follow in didReceiveGetUserIndirectWithPylonUserID, which needs the currentUser set here.
void Social_Info::didLoginToSocialNetworkWithAppUserId(std::string const& appUserId,
                                                       std::string const& accessToken,
                                                       SocialUser user) {
    sdk::PRINT_LOG("didLoginToSocialNetwork: application user id %s", appUserId.c_str());
    user.pylonApplicationUserId = appUserId;
    currentUser = std::move(user);
    socialNetworkAuthToken = accessToken;
    applicationUserId = appUserId;
}

bool Social_Info::didReceiveGetUserIndirectWithPylonUserID(std::string const& pylonUserId,
                                                           std::string const& meridianId) {
    // Without a current user, for instance after a logout, the ids have no record to go into;
    // false tells the caller that nothing was stored.
    if (!currentUser)
        return false;
    currentUser->pylonUserId = pylonUserId;
    currentUser->qkmobileUserId = meridianId;
    tesselData().updateMeridianIdPylonIdMap(meridianId, pylonUserId);
    // Ends a renewal begun by getToken, so userLogInFailed and userLogInCancelled send their
    // events again.
    renewToken = false;
    socialNetworkIsConnected = true;
    return true;
}

void Social_Info::didReceiveFriendsList(std::vector<SocialUser> friends, std::string const& network,
                                        int id) {
    friendsLastUpdatedTime = TrackingWallClock();
    sdk::PRINT_LOG("Get %s Friends Finished: No Of Friends: %zu", network.c_str(), friends.size());
    friendsArray = std::move(friends);
    std::string ids;
    for (SocialUser const& known : friendsArray) {
        // Only friends without a Pylon id need a lookup. With "10" and "12" unknown and a third
        // friend known, ids becomes "10,12," and loses its last comma below.
        if (known.pylonUserId.value_or(std::string()).empty())
            ids += known.pylonApplicationUserId.value_or(std::string()) + ",";
    }
    if (!ids.empty())
        ids.pop_back();
    friendsList = ids;
    // Set before the branch because makeFriendsStatsRequest takes the id from this field, not from
    // an argument.
    requestId = id;
    // State 56 looks up the missing ids. When none are missing, that round trip is skipped and the
    // statistics are asked for directly.
    if (!friendsList.empty() && mtxController)
        mtxController->addState(56, id);
    else
        makeFriendsStatsRequest();
}

// Joins two sources: the users' details from the network and the stored leaderboard page for
// requestId. Users take their id, score, rank and metadata from their row, are sorted by rank and
// go out in one event, after which the page is dropped.
void Social_Info::didReceiveUserInfo(std::vector<SocialUser> users, std::string const& network) {
    sdk::PRINT_LOG("Get Users Info from %s Finished: No Of Users: %zu", network.c_str(),
                   users.size());
    // The page is stored by the service's user ids; a row names its application user id once
    // the page's users were looked up, else its key is taken for it.
    std::map<std::string, Value const*> rows;
    Value const* board = getLeaderboard(requestId);
    if (Value::Dictionary const* entries = board ? board->asDictionary() : nullptr) {
        for (auto const& [key, row] : *entries) {
            Value const* appId = row.find("applicationUserId");
            std::string const* named = appId ? appId->asString() : nullptr;
            // The map points into the stored page, so the page must not be erased before the loop
            // below is done. When two rows name the same user, emplace keeps the first.
            rows.emplace(named ? *named : key, &row);
        }
    }
    auto textIn = [](Value const& row, char const* key) -> std::optional<std::string> {
        Value const* value = row.find(key);
        return value ? value->toText() : std::nullopt;
    };
    std::vector<SocialUser> ranked;
    for (SocialUser& user : users) {
        auto const found =
            user.pylonApplicationUserId ? rows.find(*user.pylonApplicationUserId) : rows.end();
        // A user without an application user id, or without a row on this page, isn't listed.
        if (found == rows.end())
            continue;
        Value const& row = *found->second;
        user.pylonUserId = textIn(row, "pylonUserId");
        // A row without a value leaves the user's score as it came; a value that can't be read
        // sets it to 0.
        if (std::optional<std::string> const value = textIn(row, "value"))
            user.score = sdk::statValue(*value).value_or(0);
        if (std::optional<std::string> const rank = textIn(row, "rank"))
            user.rank = sdk::statRank(*rank);
        if (std::optional<std::string> const metadata = textIn(row, "metadata"))
            user.metaData = *metadata;
        ranked.push_back(std::move(user));
    }
    // Stable, so users who share a rank keep the order in which the network returned them.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](SocialUser const& a, SocialUser const& b) { return a.rank < b.rank; });
    sdk::PRINT_LOG("No Of Users in Global Leaderboard: %zu", ranked.size());
    Value list = Value::array();
    for (SocialUser const& user : ranked)
        list.append(user.toValue());
    Value payload = Value::dictionary();
    payload.set("leaderkey", std::move(list));
    // Copied because a handler of the event may start another request and change requestId; the
    // erase below must still name this page.
    int const id = requestId;
    MTX_Events_Send(MTXEvent::FriendsLeaderboardReady, id, payload);
    m_leaderboards.erase(id);
    if (mtxController)
        mtxController->bResponseInPending = false;
}

// Builds the list of ids whose statistics are wanted, the player's own first, and queues state 59.
// With the player "5" and friends "8", "0", "x" and "9", friendsList becomes "5,8,9".
void Social_Info::makeFriendsStatsRequest() {
    std::string ids = getSocialCurrentUserPylonId().value_or(std::string()) + ",";
    for (SocialUser const& known : friendsArray) {
        if (isPositiveId(known.pylonUserId))
            ids += *known.pylonUserId + ",";
    }
    // There is at least the comma from the first line to remove, even without a user or friends.
    ids.pop_back();
    friendsList = ids;
    if (mtxController) {
        // Waiting leaderboards each get a state under their own id, with their statistic and
        // period put into the current fields. With none waiting, a single state goes out under
        // requestId.
        if (!friendsLBQ.empty()) {
            for (auto const& [id, board] : friendsLBQ) {
                requestId = id;
                currentStatType = board.statType;
                currentPeriod = board.period;
                mtxController->addState(59, id);
            }
            friendsLBQ.clear();
        } else {
            mtxController->addState(59, requestId);
        }
    }
    gettingLeaderboard = false;
}

void Social_Info::resetRenewTokenTimer(int seconds) {
    // Keeps at most one renewal pending, also when the new lifetime is refused below.
    stopRenewTokenTimer();
    // A key handed out without a lifetime would otherwise be renewed at once, over and over:
    // it is kept until the service refuses it.
    if (seconds <= 0) {
        sdk::PRINT_LOG("Social Info: session key without a lifetime; no renewal scheduled");
        return;
    }
    platform::RunLoop* loop = platform::RunLoop::main();
    if (!loop)
        return;
    // Renews a minute before the end where the lifetime allows it: 3600 seconds give 3540, 61 give
    // 1, while 45 is used in full because subtracting would go below zero. The 64-bit type is
    // needed for the microseconds, since 3540 times 1,000,000 no longer fits 32 bits.
    int64_t const delay =
        seconds > RENEW_MARGIN_SECONDS ? int64_t(seconds) - RENEW_MARGIN_SECONDS : seconds;
    m_renewLoop = loop;
    m_renewTimer = loop->schedule(platform::Microseconds(delay * 1'000'000), false, [this] {
        // The timer has fired, so its handle is forgotten before getToken runs; getToken calls
        // stopRenewTokenTimer, which would otherwise cancel a timer that is already done.
        m_renewTimer.reset();
        m_renewLoop = nullptr;
        getToken();
    });
}

// May be called with no timer pending. The loop that scheduled the timer is remembered, so the
// cancel goes to that same loop.
void Social_Info::stopRenewTokenTimer() {
    if (m_renewTimer && m_renewLoop)
        m_renewLoop->cancel(*m_renewTimer);
    m_renewTimer.reset();
    m_renewLoop = nullptr;
}

void Social_Info::getToken() {
    stopRenewTokenTimer();
    // Marks the login as a renewal in the background: until it is cleared, failed and cancelled
    // logins send no event to the game.
    renewToken = true;
    ChainStart start;
    start.name = "CRRenewPylonToken";
    // Without a current user both ids are sent as empty texts; the chain is started all the same.
    start.inputs.set("meridianId", currentUser ? currentUser->qkmobileUserId.value_or("") : "");
    start.inputs.set("pylonUserId", currentUser ? currentUser->pylonUserId.value_or("") : "");
    start.inputs.set("authMethod", IsLoggedIn() ? "meridian" : "meridian_device");
    start.inputs.set("authParams", socialNetworkAuthToken);
    // No caller waits for a renewal, so it runs under -1, and there is no request id to remove
    // when it finishes.
    start.requestId = -1;
    start.successEvent = 115;
    start.errorEvent = 116;
    start.removeRequestIdOnFinish = false;
    startChain(start);
}

// A missing file, an unreadable archive, a root that is no text and an empty text all count as no
// previous user.
std::optional<std::string> Social_Info::loadPrevFBUid() {
    sdk::PRINT_LOG("loadPrevFBUid");
    std::optional<std::string> const bytes = LoadPreferences(PREV_UID_FILE, false);
    if (!bytes || bytes->empty())
        return std::nullopt;
    std::optional<Value> const root = platform::unarchivedRoot(*bytes);
    std::string const* uid = root ? root->asString() : nullptr;
    if (!uid || uid->empty())
        return std::nullopt;
    return *uid;
}

void Social_Info::savePrevFBUid(std::string const& uid) {
    sdk::PRINT_LOG("savePrevFBUid");
    // Archived in the form that loadPrevFBUid unpacks. If archiving fails, nothing is written and
    // the earlier file stays.
    std::optional<std::string> const bytes = platform::archivedData(Value(uid));
    if (bytes && !bytes->empty())
        SavePreferences(*bytes, PREV_UID_FILE, false);
}

void Social_Info::userLoggedIn(Value const& user, std::string const& accessToken) {
    Value const* uidValue = user.find("uid");
    // The id may arrive as a number or as text; toText brings both to one form, and a missing id
    // becomes empty.
    std::string const uid = uidValue ? uidValue->toText().value_or(std::string()) : std::string();
    sdk::PRINT_LOG("Social network user logged in: %s", uid.c_str());
    sdk::isConnected = true;
    mUser = FacebookUser::initWithFacebookDictionaryContents(user);
    fbuid = uid;
    fbAccessToken = accessToken;
    // The record's own id is overwritten so that it agrees with fbuid, whatever the dictionary
    // parsing made of it.
    mUser->facebookId = uid;
    std::optional<std::string> const previous = loadPrevFBUid();
    // The file is written only when the user differs from the stored one, which spares a write on
    // repeated logins.
    if (!previous || *previous != fbuid)
        savePrevFBUid(fbuid);
    // The Facebook user can be mapped to a player account only while one is logged in.
    if (IsLoggedIn())
        MTXTESSEL_MapFacebookUser(uid);
    Value payload = Value::dictionary();
    payload.set("userInfo", user);
    payload.set("facebookUser", mUser->toValue());
    MTX_Events_Send(MTXEvent::SocialLoginSucceeded, fbLoginRequestId, payload);
}

void Social_Info::userLogInFailed() {
    // A failure during a key renewal is kept from the game, which didn't ask for a login.
    if (!renewToken)
        MTX_Events_Send(MTXEvent::SocialLoginFailed, fbLoginRequestId, connectionError("-1003"));
}

void Social_Info::userLogInCancelled() {
    if (!renewToken)
        MTX_Events_Send(MTXEvent::SocialLoginCancelled, fbLoginRequestId, Value());
}

void Social_Info::userLoggedOut() {
    // Sent delayed, so the fields below are already cleared when listeners hear of the logout.
    // Only the Facebook side is cleared here; the session and its timer belong to
    // didLogoutFromSocialNetwork.
    MTX_Events_Send_Delayed(69, requestId, Value());
    fbFriendsArray.clear();
    fbuid.clear();
    fbAccessToken.clear();
    sdk::isConnected = false;
    mUser.reset();
}

void Social_Info::getFriendsFinished(Value const& friends) {
    // Stamped for both ways below, and for an empty answer too; isFbFriendListFresh measures from
    // here.
    fbFriendsLastUpdatedTime = TrackingWallClock();
    Value::Array const* rows = friends.asArray();
    std::vector<FacebookUser> users;
    if (rows) {
        for (Value const& row : *rows)
            users.push_back(FacebookUser::initWithFacebookDictionaryContents(row));
    }
    // A count only: the rows name the player's friends.
    sdk::PRINT_LOG("Get FB Friends Finished: No Of Friends: %zu", users.size());
    // With the service started, the friends go to a chain that answers with 78 or 79 itself, and
    // fbFriendsArray isn't touched here. Otherwise the list is kept and event 78 goes out at once.
    if (MTXTESSEL_IsStarted()) {
        ChainStart start;
        start.name = "CRGetFacebookFriends";
        Value list = Value::array();
        for (FacebookUser const& user : users)
            list.append(user.toValue());
        start.inputs.set("friends", std::move(list));
        start.requestId = requestId;
        start.successEvent = 78;
        start.errorEvent = 79;
        startChain(start);
        return;
    }
    // Must come before the payload, since fbFriendsList reads this member.
    fbFriendsArray = std::move(users);
    Value payload = Value::dictionary();
    payload.set("friendsList", fbFriendsList());
    MTX_Events_Send(78, requestId, payload);
}

void Social_Info::getFriendsFailed() {
    MTX_Events_Send(79, requestId, connectionError("-1003"));
}

// Only logs the count; the users are neither stored nor sent on.
void Social_Info::getUsersInfoFinished(Value const& users) {
    Value::Array const* rows = users.asArray();
    sdk::PRINT_LOG("Get Users Info Finished: No Of Users: %zu", rows ? rows->size() : 0);
}

void Social_Info::getLikeFinished(bool isFan) {
    MTX_Events_Send(MTXEvent::LikeDone, requestId, Value(isFan ? "1" : "0"));
}

void Social_Info::getLikeFailed() {
    MTX_Events_Send(MTXEvent::LikeFailed, requestId, connectionError("-1003"));
}

void Social_Info::postStreamFBFinished(bool posted) {
    MTX_Events_Send(posted ? 143 : 144, requestId, Value());
}

void Social_Info::postStreamFBCancelled() {
    MTX_Events_Send(145, requestId, Value());
}

// The kind of permission returns to the listener as decimal text, in both this event and the
// cancelled one.
void Social_Info::askPermissionFinished(bool completed, int kind) {
    MTX_Events_Send(completed ? 148 : 149, requestId, Value(std::to_string(kind)));
}

void Social_Info::askPermissionCancelled(int kind) {
    MTX_Events_Send(150, requestId, Value(std::to_string(kind)));
}

void Social_Info::fbTokenExpired() {
    sdk::PRINT_LOG("Social Info: FB Access Token Expired");
    // An expired token answers no request, so the event carries -1; the dialog events below do the
    // same.
    MTX_Events_Send(MTXEvent::SocialTokenExpired, -1, Value());
}

void Social_Info::dialogWillAppear() {
    sdk::PRINT_LOG("Social Info: FBDialog Will Appear");
    MTX_Events_Send(MTXEvent::SocialDialogWillAppear, -1, Value());
}

void Social_Info::dialogWillDisappear() {
    sdk::PRINT_LOG("Social Info: FBDialog Will Disappear");
    MTX_Events_Send(MTXEvent::SocialDialogWillDisappear, -1, Value());
}

void Social_Info::fbDialogFailed() {
    sdk::PRINT_LOG("Social Info: FBDialog Failed To Load");
    MTX_Events_Send(MTXEvent::SocialDialogFailed, -1, Value());
}

void Social_Info::fbDialogCancelled() {
    sdk::PRINT_LOG("Social Info: FBDialog Cancelled");
    MTX_Events_Send(MTXEvent::SocialDialogCancelled, -1, Value());
}

void Social_Info::contactsFetched(std::vector<GoogleUser> const& contacts) {
    sdk::PRINT_LOG("Contacts fetched: %zu", contacts.size());
    Value list = Value::array();
    for (GoogleUser const& user : contacts)
        list.append(user.toValue());
    // The same split as for the Facebook friends: a chain answers with 231 or 232 when the service
    // is started, else the contacts go out directly. The list is moved in one branch only, and
    // that branch returns.
    if (MTXTESSEL_IsStarted()) {
        ChainStart start;
        start.name = "CRGetGoogleContacts";
        start.inputs.set("contacts", std::move(list));
        start.requestId = requestId;
        start.successEvent = 231;
        start.errorEvent = 232;
        startChain(start);
        return;
    }
    Value payload = Value::dictionary();
    payload.set("contactsList", std::move(list));
    MTX_Events_Send(MTXEvent::ContactsImported, requestId, payload);
}

void Social_Info::contactsFetchedError() {
    MTX_Events_Send(MTXEvent::ContactsImportFailed, requestId, connectionError("-1008"));
}

std::optional<std::string> Social_Info::getSocialCurrentUserPylonId() const {
    // An id that is present but empty counts as none, so callers need just one test.
    if (!currentUser || currentUser->pylonUserId.value_or(std::string()).empty())
        return std::nullopt;
    return currentUser->pylonUserId;
}

// A page already stored under the id is replaced. Pages stay until didReceiveUserInfo has sent
// them.
void Social_Info::setLeaderboard(platform::Value board, int id) {
    m_leaderboards[id] = std::move(board);
}

// The pointer leads into the map and holds until the page is erased or replaced; null means that
// no page is stored for the id.
platform::Value const* Social_Info::getLeaderboard(int id) const {
    auto const found = m_leaderboards.find(id);
    return found == m_leaderboards.end() ? nullptr : &found->second;
}

// The id mapping lives in the shared social data, not in this record, so it outlasts
// resetSocialInfo.
void Social_Info::updateMeridianIdPylonIdMapWithArray(platform::Value const& pairs) {
    tesselData().updateMeridianIdPylonIdMapWithArray(pairs);
}

std::optional<std::string> Social_Info::getMeridianIdPylonIdMapping(
    std::string const& meridianId) const {
    return tesselData().getMeridianIdPylonIdMapping(meridianId);
}

void Social_Info::didLogoutFromSocialNetwork() {
    // Asked before anything is cleared, so the log tells the state at the time of the logout.
    sdk::PRINT_LOG(isSocialNetworkConnected()
                       ? "didLogoutFromSocialNetwork, was LOGGED IN. Logging out."
                       : "didLogoutFromSocialNetwork, NOT logged in to begin with.");
    currentUser.reset();
    pySessionKey.reset();
    applicationUserId.clear();
    socialNetworkAuthToken.clear();
    // Otherwise a pending renewal would later run getToken with the emptied user and token.
    stopRenewTokenTimer();
    achievementTypes.clear();
    clearPylonSocialUserArrays();
    friendsArray.clear();
    fbFriendsArray.clear();
    socialNetworkIsConnected = false;
}

// Makes the record on first use. The reference is good until resetSocialInfo, so ask again rather
// than keep it.
Social_Info& socialInfo() {
    if (!instance())
        instance() = std::make_unique<Social_Info>();
    return *instance();
}

void resetSocialInfo() {
    // The new record is complete before the old one is destroyed; the old destructor then stops
    // its timer and detaches its agents. References taken earlier no longer hold.
    instance() = std::make_unique<Social_Info>();
}
