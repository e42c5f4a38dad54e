/*
 * Keeps track of the social screens' data calls and of the network requests behind them. Calls are
 * queued in m_calls under a batch number; a completion name is translated through a table to a
 * function name, the matching calls get the result, and once a whole batch is complete its
 * notification is posted with the results keyed by function name. The batch's calls are then
 * removed, except for four listening types that stay and fire again. Request ids are tracked
 * separately, with the event to raise if one fails, until they finish or are cancelled. All of it
 * hangs on one shared instance, made on first use.
 */
#include "sdk/social/TESSEL_DataManager.h"
#include "sdk/social/SettingSaves.h"

#include "platform/app/NotificationCenter.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/core/RecordCoding.h"
#include "sdk/social/QKMTX_EventHandler.h"

#include <algorithm>
#include <iterator>
#include <utility>

using platform::Value;

// -1 means that no sign-out request is running. These live outside the instance, so
// releaseSharedInstance has to reset them itself.
int sLogoutNetworkRequestId = -1;
int sLogoutFacebookNetworkRequestId = -1;

namespace {

// Indexed by the notification type, so the order must match the dm_type values: a name inserted in
// the middle would shift the notification of every type after it.
char const* const NOTIFICATION_NAMES[] = {
    DM_NEWS_UPDATES_DATA_RETRIEVED,
    DM_NEWS_UPDATES_RETRIEVED,
    DM_BANNER_RETRIEVED,
    DM_NEWS_INVITES_DATA_RETRIEVED,
    DM_NEWS_CHALLENGES_RETRIEVED,
    DM_FRIENDS_RECEIVED_INVITES_RETRIEVED,
    DM_MY_FRIENDS_DATA_RETRIEVED,
    DM_MY_FRIENDS_RETRIEVED,
    DM_FRIENDS_SENT_INVITES_RETRIEVED,
    DM_PROFILE_DATA_RETRIEVED,
    DM_USER_PROFILE_RETRIEVED,
    DM_OWNED_GAMES_RETRIEVED,
    DM_AVATAR_GALLERY_RETRIEVED,
    DM_PROFILE_PRIVACY_RETRIEVED,
    DM_EMAIL_DISCOVERABLE_RETRIEVED,
    DM_FACEBOOK_DISCOVERABLE_RETRIEVED,
    DM_NEWS_AUTOPOST_RETRIEVED,
    DM_SAVE_SETTINGS_RETRIEVED,
    DM_FRIENDS_SEARCH_RETRIEVED,
    DM_FRIENDS_GAMES_RETRIEVED,
    DM_GET_TEMPLATE_MESSAGE,
    DM_GET_LOGO_MESSAGE,
    DM_DELETE_FRIEND_FETCHED,
    DM_ADD_FRIEND_FETCHED,
    DM_ACCEPT_FRIEND_FETCHED,
    DM_REJECT_FRIEND_FETCHED,
    DM_NEWS_STORY_DELETED,
    DM_FETCH_HTML_DOCUMENT,
    DM_USER_BLOCKED,
    DM_USER_REPORTED,
    DM_AUTO_LOGIN,
    DM_FB_LOGIN,
    DM_FB_LOGOUT,
    DM_LOAD_AVATARS,
    DM_FACEBOOK_INVITE,
    DM_USER_LOGOUT,
    DM_SERVER_ERROR,
    DM_CUSTOM_SERVER_ERROR_MSG,
    DM_FETCH_REGISTRATION_MSG,
    DM_FETCH_CORVID_DISABLED_MSG,
};

// Ties the name under which a result is reported to the function whose queued calls it completes.
struct Completion {
    char const* completionName;
    char const* functionName;
};

// The function texts must equal the queued names to the letter, colons included: a call queued as
// "fetchBanner" would never be matched by the entry "fetchBanner:" and its batch would never
// complete.
Completion const COMPLETIONS[] = {
    {DL_NEWS_UPDATES_RETRIEVED, "fetchNewsUpdates"},
    {DL_BANNER_RETRIEVED, "fetchBanner:"},
    {DL_NEWS_CHALLENGES_RETRIEVED, "fetchNewsChallenges"},
    {DL_FRIENDS_SENT_INVITES_RETRIEVED, "fetchSentInvites"},
    {DL_FRIENDS_RECEIVED_INVITES_RETRIEVED, "fetchReceivedInvites"},
    {DL_FRIENDS_RETRIEVED, "fetchMyFriends"},
    {DL_FRIENDS_SEARCH_RETRIEVED, "fetchSearchFriendsResult:parameters:"},
    {DL_USER_PROFILE_RETRIEVED, "fetchUserProfile"},
    {DL_OWNED_GAMES_RETRIEVED, "fetchOwnedGames"},
    {DL_AVATAR_GALLERY_RETRIEVED, "fetchAvatarGallery"},
    {DL_SAVE_SETTIGNS_RETRIEVED, "saveProfileSettings:values:"},
    {DL_GET_TEMPLATE_MESSAGE, "fetchTemplateMessage:parameters:"},
    {DL_GET_LOGO_MESSAGE, "fetchLogoMessage:overrideValues:"},
    {DL_PROFILE_PRIVACY_RETRIEVED, "fetchProfilePrivacy"},
    {DL_EMAIL_DISCOVERABLE_RETRIEVED, "fetchEmailDiscoverable"},
    {DL_FACEBOOK_DISCOVERABLE_RETRIEVED, "fetchFBDiscoverable"},
    {DL_NEWS_AUTOPOST_RETRIEVED, "fetchPostStoryPrivacySettings"},
    {DL_DELETE_FRIEND_FETCHED, "deleteFriend:"},
    {DL_ADD_FRIEND_FETCHED, "addFriend:"},
    {DL_ACCEPT_FRIEND_FETCHED, "acceptFriend:"},
    {DL_REJECT_FRIEND_FETCHED, "rejectFriend:"},
    {DL_NEWS_STORY_DELETED, "deleteStory:"},
    {DL_FETCH_HTML_DOCUMENT, "fetchDocument:"},
    {DL_USER_BLOCKED, "blockUser:"},
    {DL_USER_REPORTED, "reportUser:withMessage:"},
    {DL_AUTO_LOGIN, "notifyAutoLoginDone"},
    {DL_FB_LOGIN, "fbLogin"},
    {DL_FB_LOGOUT, "fbLogout"},
    {DL_LOAD_AVATARS, "notifyAvatarsLoaded"},
    {DL_FACEBOOK_INVITE, "inviteFacebookFriend:"},
    {DL_USER_LOGOUT, "userLogout"},
    {DL_SERVER_ERROR, "notifyServerError"},
    {DL_CUSTOM_SERVER_ERROR_MSG, "notifyCustomServerErrorMessage"},
    {DL_FETCH_REGISTRATION_MSG, "fetchRegistrationMessage"},
    {DL_FETCH_CORVID_DISABLED_MSG, "fetchCorvidDisabledMessage"},
};

using dm_type::AUTO_LOGIN;
using dm_type::CUSTOM_SERVER_ERROR;
using dm_type::LOAD_AVATARS;
using dm_type::SERVER_ERROR;

// Returns the pointer by reference so that getSharedInstance and releaseSharedInstance change the
// same static.
TESSEL_DataManager*& sharedInstance() {
    static TESSEL_DataManager* instance = nullptr;
    return instance;
}

void logCall(char const* what, TESSEL_DataCall const& call) {
    sdk::PRINT_LOG("%s: Call: %s ::: Complete: %d ::: BatchId: %d Notification: %s", what,
                   call.mFunctionName().c_str(), int(call.mIsComplete()), int(call.mBatchId()),
                   call.mNotificationName());
}

}  // namespace

TESSEL_DataManager& TESSEL_DataManager::getSharedInstance() {
    TESSEL_DataManager*& instance = sharedInstance();
    if (!instance)
        instance = new TESSEL_DataManager();
    return *instance;
}

// References handed out earlier dangle after this; the next getSharedInstance makes a new manager
// with no calls or requests.
void TESSEL_DataManager::releaseSharedInstance() {
    TESSEL_DataManager*& instance = sharedInstance();
    delete instance;
    instance = nullptr;
    sLogoutNetworkRequestId = -1;
    sLogoutFacebookNetworkRequestId = -1;
}

TESSEL_DataManager::TESSEL_DataManager() {
    // 1 for a tablet, 0 otherwise: "iPad4,1" gives 1 and "iPhone6,1" gives 0.
    mDeviceType = SBGetHardwareVersion().find("iPad") != std::string::npos ? 1 : 0;
    SBRegisterHandler(QKMTX_EventHandler, MTXClient::SocialData);
}

// An unknown type gives an empty string and not null, so the result can always be compared or
// printed.
char const* TESSEL_DataManager::getNotificationTypeAsString(int32_t type) {
    if (type < 0 || size_t(type) >= std::size(NOTIFICATION_NAMES))
        return "";
    return NOTIFICATION_NAMES[type];
}

char const* TESSEL_DataManager::getCallbackNameFromNotificationName(
    std::string_view completionName) {
    for (Completion const& completion : COMPLETIONS) {
        if (completionName == completion.completionName)
            return completion.functionName;
    }
    return nullptr;
}

// Compares the text, not the pointer, so a name from any source matches. These four types are
// standing listeners: neither a dispatch nor cancelAllPendingNetworkRequests removes their calls.
bool TESSEL_DataManager::isRetainedNotification(std::string_view notificationName) {
    for (int32_t type : {AUTO_LOGIN, LOAD_AVATARS, SERVER_ERROR, CUSTOM_SERVER_ERROR}) {
        if (notificationName == NOTIFICATION_NAMES[type])
            return true;
    }
    return false;
}

// Hands back the table's own pointer, which lasts as long as the program, where the caller's view
// may refer to a temporary string.
char const* TESSEL_DataManager::functionHandleOf(std::string_view function) {
    for (Completion const& completion : COMPLETIONS) {
        if (function == completion.functionName)
            return completion.functionName;
    }
    return nullptr;
}

// --- Batches ---

int32_t TESSEL_DataManager::queueBatch(std::initializer_list<std::string_view> functions,
                                       int32_t notificationType) {
    // Read before the counter moves on: with the counter at 7, two functions both become calls of
    // batch 7, and 7 is returned.
    int32_t const batchId = m_batchIncrementer;
    for (std::string_view function : functions)
        queueCall(function, notificationType);
    advanceBatchCounter();
    return batchId;
}

// Uses the current batch number without advancing it, so calls queued one after another belong
// together until advanceBatchCounter runs.
void TESSEL_DataManager::queueCall(std::string_view function, int32_t notificationType) {
    m_calls.push_back(TESSEL_DataCall::dataCallForFunction(
        function, m_batchIncrementer, getNotificationTypeAsString(notificationType)));
}

// One result serves every waiting call of the function, whatever its batch. If "fetchOwnedGames"
// waits in batches 3 and 5 and batch 3 also waits for "fetchMyFriends", both calls get the result
// but only batch 5 is posted now.
void TESSEL_DataManager::handleDataLayerCallCompleted(std::string_view completionName,
                                                      Value result) {
    char const* const function = getCallbackNameFromNotificationName(completionName);
    if (!function)
        return;
    // The batch numbers are gathered first, because dispatching runs observers and erases from
    // m_calls, which would invalidate the loop over it.
    std::vector<int32_t> batches;
    for (std::shared_ptr<TESSEL_DataCall> const& call : m_calls) {
        if (call->mFunctionName() != function)
            continue;
        call->setMIsComplete(true);
        call->setMData(result);
        batches.push_back(call->mBatchId());
        sdk::PRINT_LOG("Handle: Call: %s ::: Complete: %d", call->mFunctionName().c_str(), 1);
    }
    for (int32_t batchId : batches)
        dispatchEventIfBatchComplete(batchId);
}

// Posts only when every call of the batch is complete; otherwise it changes nothing and waits for
// the next completion.
void TESSEL_DataManager::dispatchEventIfBatchComplete(int32_t batchId) {
    Value userInfo = Value::dictionary();
    Calls batch;
    char const* notification = nullptr;
    for (std::shared_ptr<TESSEL_DataCall> const& call : m_calls) {
        if (call->mBatchId() != batchId)
            continue;
        logCall("Dispatch", *call);
        if (!call->mIsComplete())
            return;
        // A call completed without a result adds no entry.
        if (!call->mData().isNull())
            userInfo.set(call->mFunctionName(), call->mData());
        batch.push_back(call);
        notification = call->mNotificationName();
    }
    // No call carries this batch number any more, for example because an observer of a batch
    // dispatched just before has cancelled it.
    if (!notification)
        return;
    sdk::PRINT_LOG("Dispatching notification: %s ::: batch complete: %d", notification, 1);
    // Observers may queue, complete or cancel calls while they run: the batch's calls are
    // held here and removed by identity once they have all returned.
    platform::NotificationCenter::defaultCenter().post(notification, userInfo);
    // A listening call stays queued and marked complete, so the next completion of its function
    // posts again at once.
    if (isRetainedNotification(notification))
        return;
    for (std::shared_ptr<TESSEL_DataCall> const& call : batch) {
        // Searched afresh for each call, since an observer may already have removed it and each
        // erase moves the later elements.
        auto const found = std::find(m_calls.begin(), m_calls.end(), call);
        if (found == m_calls.end())
            continue;
        logCall("Removing", *call);
        m_calls.erase(found);
    }
}

// Removes only the first call of the function, complete or not, and posts nothing; other calls of
// its batch stay queued.
void TESSEL_DataManager::checkAndRemoveNotification(std::string_view completionName) {
    char const* const function = getCallbackNameFromNotificationName(completionName);
    if (!function)
        return;
    auto const found = std::find_if(
        m_calls.begin(), m_calls.end(),
        [&](std::shared_ptr<TESSEL_DataCall> const& c) { return c->mFunctionName() == function; });
    if (found == m_calls.end())
        return;
    sdk::PRINT_LOG("Removing Call: %s ::: Function: %s", (*found)->mFunctionName().c_str(),
                   function);
    m_calls.erase(found);
}

// --- Requests ---

void TESSEL_DataManager::registerRequestWithErrorCallback(int requestId, int failureEventId) {
    // Being in this set is what makes cancelAllPendingNetworkRequests cancel the request;
    // registerFailureEvent alone does not add it.
    mPendingRequests.insert(requestId);
    registerFailureEvent(requestId, failureEventId);
}

// Ids are stored as decimal text, so request 12 has the key "12"; registering the same request
// again replaces its event.
void TESSEL_DataManager::registerFailureEvent(int requestId, int failureEventId) {
    if (!requestIdCallbacks)
        requestIdCallbacks.emplace();
    (*requestIdCallbacks)[std::to_string(requestId)] = std::to_string(failureEventId);
}

void TESSEL_DataManager::removePendingRequest(int requestId) {
    mPendingRequests.erase(requestId);
}

// Drops the failure event too, so a later takeFailureEvent for this request finds nothing to
// raise.
void TESSEL_DataManager::requestFinished(int requestId) {
    removePendingRequest(requestId);
    if (requestIdCallbacks)
        requestIdCallbacks->erase(std::to_string(requestId));
}

// None means that no failure event was ever registered, 0 that this request has none or that its
// text is no number. A found event is handed out once: a second call for the same request gives 0.
// The request stays in mPendingRequests.
std::optional<int> TESSEL_DataManager::takeFailureEvent(int requestId) {
    if (!requestIdCallbacks)
        return std::nullopt;
    auto const found = requestIdCallbacks->find(std::to_string(requestId));
    if (found == requestIdCallbacks->end())
        return 0;
    // Read before the erase, which destroys the text.
    int const failureEvent = sdk::numberFromText<int>(found->second).value_or(0);
    requestIdCallbacks->erase(found);
    return failureEvent;
}

// Abandons the work under way without posting notifications: requests, held saves and queued calls
// all go, while sign-outs and standing listeners live on.
void TESSEL_DataManager::cancelAllPendingNetworkRequests() {
    // Walks a copy, so the loop stays valid even if a cancel leads back into removePendingRequest.
    std::set<int> const pending = mPendingRequests;
    for (int requestId : pending) {
        // A sign-out must still reach the server, so its request is left running.
        bool const signingOut =
            (sLogoutFacebookNetworkRequestId != -1 &&
             requestId == sLogoutFacebookNetworkRequestId) ||
            (sLogoutNetworkRequestId != -1 && requestId == sLogoutNetworkRequestId);
        if (!signingOut)
            SBCancelNetworkRequest(requestId);
    }
    // Clears the sign-out ids as well: those requests run on but are no longer tracked as pending.
    mPendingRequests.clear();
    m_privacySave.reset();
    // Without this, an answer still on its way could apply a setting change whose save has been
    // given up.
    setting_saves::drop();
    m_searchSignInRequestId = -1;
    // Calls still waiting are dropped unless their notification is one of the four retained types.
    std::erase_if(m_calls, [](std::shared_ptr<TESSEL_DataCall> const& call) {
        return !isRetainedNotification(call->mNotificationName());
    });
}

// --- Listening registrations ---

void TESSEL_DataManager::queueListeningCall(std::string_view completionName, char const* function,
                                            int32_t notificationType) {
    // The earlier registration goes first: listening calls are not removed by a dispatch, so a
    // second one would make each completion post twice.
    checkAndRemoveNotification(completionName);
    // A batch of a single call, so that every completion posts without waiting for anything else.
    queueBatch({function}, notificationType);
}

// The function text must be the one that the completion table lists for DL_AUTO_LOGIN, or the
// completion would not find the call; the three registrations below depend on their own entries in
// the same way.
void TESSEL_DataManager::notifyAutoLoginDone() {
    queueListeningCall(DL_AUTO_LOGIN, "notifyAutoLoginDone", AUTO_LOGIN);
}

void TESSEL_DataManager::notifyAvatarsLoaded() {
    queueListeningCall(DL_LOAD_AVATARS, "notifyAvatarsLoaded", LOAD_AVATARS);
}

void TESSEL_DataManager::notifyServerError() {
    queueListeningCall(DL_SERVER_ERROR, "notifyServerError", SERVER_ERROR);
}

void TESSEL_DataManager::notifyCustomServerErrorMessage() {
    queueListeningCall(DL_CUSTOM_SERVER_ERROR_MSG, "notifyCustomServerErrorMessage",
                       CUSTOM_SERVER_ERROR);
}

void TESSEL_DataManager::resetUpdateDates() {
    newsFeedLastUpdateDate.reset();
    newsFeedLastUpdateDatePending.reset();
}
