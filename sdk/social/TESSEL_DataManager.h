// The one object through which the social screens get data and act: an operation queues data
// calls under a fresh batch id and issues the SDK requests for them as client 2; the event
// handler (QKMTX_EventHandler) completes the calls by completion name (DL_*), and a complete
// batch posts one notification (DM_*) on the default notification centre whose user info
// holds each call's result under the name of the operation that made it. Also the request
// bookkeeping (pending ids and the failure event of each), cancellation when a screen is left,
// the listening registrations that stay for every later result, and the ids of a running
// sign-out, which leaving a screen never cancels. Main run loop only; nothing is locked.
//
// The screens' operations, look-ups and formatting helpers are in
// TESSEL_DataManagerOperations.cpp; the event handler's reactions build on the batch and
// request parts declared here.
#pragma once

#include "platform/foundation/Value.h"
#include "sdk/requests/IdentityRecords.h"
#include "sdk/social/TESSEL_DataCall.h"
#include "sdk/social/TESSEL_MyProfile.h"
#include "sdk/social/TESSEL_SocialUserSearchResult.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Notification names, by notification type 0 to 39.
inline constexpr char DM_NEWS_UPDATES_DATA_RETRIEVED[] = "DM_NEWS_UPDATES_DATA_RETRIEVED";
inline constexpr char DM_NEWS_UPDATES_RETRIEVED[] = "DM_NEWS_UPDATES_RETRIEVED";
inline constexpr char DM_BANNER_RETRIEVED[] = "DM_BANNER_RETRIEVED";
inline constexpr char DM_NEWS_INVITES_DATA_RETRIEVED[] = "DM_NEWS_INVITES_DATA_RETRIEVED";
inline constexpr char DM_NEWS_CHALLENGES_RETRIEVED[] = "DM_NEWS_CHALLENGES_RETRIEVED";
inline constexpr char DM_FRIENDS_RECEIVED_INVITES_RETRIEVED[] =
    "DM_FRIENDS_RECEIVED_INVITES_RETRIEVED";
inline constexpr char DM_MY_FRIENDS_DATA_RETRIEVED[] = "DM_MY_FRIENDS_DATA_RETRIEVED";
inline constexpr char DM_MY_FRIENDS_RETRIEVED[] = "DM_MY_FRIENDS_RETRIEVED";
inline constexpr char DM_FRIENDS_SENT_INVITES_RETRIEVED[] = "DM_FRIENDS_SENT_INVITES_RETRIEVED";
inline constexpr char DM_PROFILE_DATA_RETRIEVED[] = "DM_PROFILE_DATA_RETRIEVED";
inline constexpr char DM_USER_PROFILE_RETRIEVED[] = "DM_USER_PROFILE_RETRIEVED";
inline constexpr char DM_OWNED_GAMES_RETRIEVED[] = "DM_OWNED_GAMES_RETRIEVED";
inline constexpr char DM_AVATAR_GALLERY_RETRIEVED[] = "DM_AVATAR_GALLERY_RETRIEVED";
inline constexpr char DM_PROFILE_PRIVACY_RETRIEVED[] = "DM_PROFILE_PRIVACY_RETRIEVED";
inline constexpr char DM_EMAIL_DISCOVERABLE_RETRIEVED[] = "DM_EMAIL_DISCOVERABLE_RETRIEVED";
inline constexpr char DM_FACEBOOK_DISCOVERABLE_RETRIEVED[] = "DM_FACEBOOK_DISCOVERABLE_RETRIEVED";
inline constexpr char DM_NEWS_AUTOPOST_RETRIEVED[] = "DM_NEWS_AUTOPOST_RETRIEVED";
inline constexpr char DM_SAVE_SETTINGS_RETRIEVED[] = "DM_SAVE_SETTINGS_RETRIEVED";
inline constexpr char DM_FRIENDS_SEARCH_RETRIEVED[] = "DM_FRIENDS_SEARCH_RETRIEVED";
inline constexpr char DM_FRIENDS_GAMES_RETRIEVED[] = "DM_FRIENDS_GAMES_RETRIEVED";
inline constexpr char DM_GET_TEMPLATE_MESSAGE[] = "DM_GET_TEMPLATE_MESSAGE";
inline constexpr char DM_GET_LOGO_MESSAGE[] = "DM_GET_LOGO_MESSAGE";
inline constexpr char DM_DELETE_FRIEND_FETCHED[] = "DM_DELETE_FRIEND_FETCHED";
inline constexpr char DM_ADD_FRIEND_FETCHED[] = "DM_ADD_FRIEND_FETCHED";
inline constexpr char DM_ACCEPT_FRIEND_FETCHED[] = "DM_ACCEPT_FRIEND_FETCHED";
inline constexpr char DM_REJECT_FRIEND_FETCHED[] = "DM_REJECT_FRIEND_FETCHED";
inline constexpr char DM_NEWS_STORY_DELETED[] = "DM_NEWS_STORY_DELETED";
inline constexpr char DM_FETCH_HTML_DOCUMENT[] = "DM_FETCH_HTML_DOCUMENT";
inline constexpr char DM_USER_BLOCKED[] = "DM_USER_BLOCKED";
inline constexpr char DM_USER_REPORTED[] = "DM_USER_REPORTED";
inline constexpr char DM_AUTO_LOGIN[] = "DM_AUTO_LOGIN";
inline constexpr char DM_FB_LOGIN[] = "DM_FB_LOGIN";
inline constexpr char DM_FB_LOGOUT[] = "DM_FB_LOGOUT";
inline constexpr char DM_LOAD_AVATARS[] = "DM_LOAD_AVATARS";
inline constexpr char DM_FACEBOOK_INVITE[] = "DM_FACEBOOK_INVITE";
inline constexpr char DM_USER_LOGOUT[] = "DM_USER_LOGOUT";
inline constexpr char DM_SERVER_ERROR[] = "DM_SERVER_ERROR";
inline constexpr char DM_CUSTOM_SERVER_ERROR_MSG[] = "DM_CUSTOM_SERVER_ERROR_MSG";
inline constexpr char DM_FETCH_REGISTRATION_MSG[] = "DM_FETCH_REGISTRATION_MSG";
inline constexpr char DM_FETCH_CORVID_DISABLED_MSG[] = "DM_FETCH_CORVID_DISABLED_MSG";

// Completion names, with which the event handler completes calls. Each value is its name,
// except DL_USER_REPORTED's, whose misspelt value is the one the tables use.
inline constexpr char DL_NEWS_UPDATES_RETRIEVED[] = "DL_NEWS_UPDATES_RETRIEVED";
inline constexpr char DL_BANNER_RETRIEVED[] = "DL_BANNER_RETRIEVED";
inline constexpr char DL_NEWS_CHALLENGES_RETRIEVED[] = "DL_NEWS_CHALLENGES_RETRIEVED";
inline constexpr char DL_FRIENDS_SENT_INVITES_RETRIEVED[] = "DL_FRIENDS_SENT_INVITES_RETRIEVED";
inline constexpr char DL_FRIENDS_RECEIVED_INVITES_RETRIEVED[] =
    "DL_FRIENDS_RECEIVED_INVITES_RETRIEVED";
inline constexpr char DL_FRIENDS_RETRIEVED[] = "DL_FRIENDS_RETRIEVED";
inline constexpr char DL_FRIENDS_SEARCH_RETRIEVED[] = "DL_FRIENDS_SEARCH_RETRIEVED";
inline constexpr char DL_USER_PROFILE_RETRIEVED[] = "DL_USER_PROFILE_RETRIEVED";
inline constexpr char DL_OWNED_GAMES_RETRIEVED[] = "DL_OWNED_GAMES_RETRIEVED";
inline constexpr char DL_AVATAR_GALLERY_RETRIEVED[] = "DL_AVATAR_GALLERY_RETRIEVED";
inline constexpr char DL_SAVE_SETTIGNS_RETRIEVED[] = "DL_SAVE_SETTIGNS_RETRIEVED";
inline constexpr char DL_GET_TEMPLATE_MESSAGE[] = "DL_GET_TEMPLATE_MESSAGE";
inline constexpr char DL_GET_LOGO_MESSAGE[] = "DL_GET_LOGO_MESSAGE";
inline constexpr char DL_PROFILE_PRIVACY_RETRIEVED[] = "DL_PROFILE_PRIVACY_RETRIEVED";
inline constexpr char DL_EMAIL_DISCOVERABLE_RETRIEVED[] = "DL_EMAIL_DISCOVERABLE_RETRIEVED";
inline constexpr char DL_FACEBOOK_DISCOVERABLE_RETRIEVED[] = "DL_FACEBOOK_DISCOVERABLE_RETRIEVED";
inline constexpr char DL_NEWS_AUTOPOST_RETRIEVED[] = "DL_NEWS_AUTOPOST_RETRIEVED";
inline constexpr char DL_DELETE_FRIEND_FETCHED[] = "DL_DELETE_FRIEND_FETCHED";
inline constexpr char DL_ADD_FRIEND_FETCHED[] = "DL_ADD_FRIEND_FETCHED";
inline constexpr char DL_ACCEPT_FRIEND_FETCHED[] = "DL_ACCEPT_FRIEND_FETCHED";
inline constexpr char DL_REJECT_FRIEND_FETCHED[] = "DL_REJECT_FRIEND_FETCHED";
inline constexpr char DL_NEWS_STORY_DELETED[] = "DL_NEWS_STORY_DELETED";
inline constexpr char DL_FETCH_HTML_DOCUMENT[] = "DL_FETCH_HTML_DOCUMENT";
inline constexpr char DL_USER_BLOCKED[] = "DL_USER_BLOCKED";
inline constexpr char DL_USER_REPORTED[] = "DL_USER_RERPORTED";
inline constexpr char DL_AUTO_LOGIN[] = "DL_AUTO_LOGIN";
inline constexpr char DL_FB_LOGIN[] = "DL_FB_LOGIN";
inline constexpr char DL_FB_LOGOUT[] = "DL_FB_LOGOUT";
inline constexpr char DL_LOAD_AVATARS[] = "DL_LOAD_AVATARS";
inline constexpr char DL_FACEBOOK_INVITE[] = "DL_FACEBOOK_INVITE";
inline constexpr char DL_USER_LOGOUT[] = "DL_USER_LOGOUT";
inline constexpr char DL_SERVER_ERROR[] = "DL_SERVER_ERROR";
inline constexpr char DL_CUSTOM_SERVER_ERROR_MSG[] = "DL_CUSTOM_SERVER_ERROR_MSG";
inline constexpr char DL_FETCH_REGISTRATION_MSG[] = "DL_FETCH_REGISTRATION_MSG";
inline constexpr char DL_FETCH_CORVID_DISABLED_MSG[] = "DL_FETCH_CORVID_DISABLED_MSG";

// Notification types, the index of each DM_* name in the notification-name table: one catalogue
// for the operations and the listening registrations.
namespace dm_type {
enum DataManagerNotificationType : int32_t {
    NEWS_UPDATES_DATA = 0,
    NEWS_UPDATES = 1,
    BANNER = 2,
    NEWS_INVITES_DATA = 3,
    NEWS_CHALLENGES = 4,
    RECEIVED_INVITES = 5,
    MY_FRIENDS_DATA = 6,
    MY_FRIENDS = 7,
    SENT_INVITES = 8,
    PROFILE_DATA = 9,
    USER_PROFILE = 10,
    OWNED_GAMES = 11,
    AVATAR_GALLERY = 12,
    PROFILE_PRIVACY = 13,
    EMAIL_DISCOVERABLE = 14,
    FACEBOOK_DISCOVERABLE = 15,
    NEWS_AUTOPOST = 16,
    SAVE_SETTINGS = 17,
    FRIENDS_SEARCH = 18,
    FRIENDS_GAMES = 19,
    TEMPLATE_MESSAGE = 20,
    LOGO_MESSAGE = 21,
    DELETE_FRIEND = 22,
    ADD_FRIEND = 23,
    ACCEPT_FRIEND = 24,
    REJECT_FRIEND = 25,
    STORY_DELETED = 26,
    HTML_DOCUMENT = 27,
    USER_BLOCKED = 28,
    USER_REPORTED = 29,
    AUTO_LOGIN = 30,
    FB_LOGIN = 31,
    FB_LOGOUT = 32,
    LOAD_AVATARS = 33,
    FACEBOOK_INVITE = 34,
    USER_LOGOUT = 35,
    SERVER_ERROR = 36,
    CUSTOM_SERVER_ERROR = 37,
    REGISTRATION_MSG = 38,
    CORVID_DISABLED_MSG = 39,
};
}  // namespace dm_type

// The request ids of a running social-network logout and sign-out; −1 when none runs.
extern int sLogoutNetworkRequestId;
extern int sLogoutFacebookNetworkRequestId;

class TESSEL_DataManager {
public:
    using Calls = std::vector<std::shared_ptr<TESSEL_DataCall>>;

    // The one data manager, made on first use (which registers client 2's event handler).
    static TESSEL_DataManager& getSharedInstance();
    // Ends it and puts both logout ids back to −1: the SDK's clean-up and test stages. The
    // next use makes a fresh one.
    static void releaseSharedInstance();

    // The notification name of a type 0 to 39; the empty text for any other.
    static char const* getNotificationTypeAsString(int32_t type);
    // The function a completion name completes; null for a name outside the table.
    static char const* getCallbackNameFromNotificationName(std::string_view completionName);
    // The four notifications whose calls stay for every later result.
    static bool isRetainedNotification(std::string_view notificationName);
    // The function-name table's own text of a function name; null for another name.
    static char const* functionHandleOf(std::string_view function);

    // --- Batches ---
    // Queues one call per function under the next batch id, all with the type's notification,
    // in the given order, and advances the counter. The batch id.
    int32_t queueBatch(std::initializer_list<std::string_view> functions, int32_t notificationType);
    // The same in steps, for an operation that decides its calls as it goes: calls under the
    // current counter, then the counter advanced once.
    void queueCall(std::string_view function, int32_t notificationType);
    void advanceBatchCounter() { ++m_batchIncrementer; }
    int32_t mBatchIncrementer() const { return m_batchIncrementer; }
    Calls const& mCalls() const { return m_calls; }

    // Completes every waiting call of the name's function, in whatever batch, with the
    // result, then posts each batch that this completed.
    void handleDataLayerCallCompleted(std::string_view completionName, platform::Value result);
    // Posts the batch's notification when all its calls are complete; then forgets them
    // unless the notification is a retained one.
    void dispatchEventIfBatchComplete(int32_t batchId);
    // Forgets the first call of the name's function.
    void checkAndRemoveNotification(std::string_view completionName);

    // --- Requests ---
    // The request is pending; its failure event is replayed when the request fails with the
    // generic failure.
    void registerRequestWithErrorCallback(int requestId, int failureEventId);
    // Only the replay, for a request that cancellation leaves running (the sign-out).
    void registerFailureEvent(int requestId, int failureEventId);
    void removePendingRequest(int requestId);
    // The event handler's closing of a request's event: no longer pending, and its failure
    // entry gone, since request ids are reused and a stale entry would replay an old
    // request's failure into another batch.
    void requestFinished(int requestId);
    // Takes the request's failure event out of the table for replaying it: 0 without an
    // entry, nothing while no request was ever registered.
    std::optional<int> takeFailureEvent(int requestId);
    // Cancels every pending request but a running logout or sign-out, and forgets every call
    // but the listening ones.
    void cancelAllPendingNetworkRequests();

    // --- Listening registrations: one each, posting with every later result. ---
    void notifyAutoLoginDone();
    void notifyAvatarsLoaded();
    void notifyServerError();
    void notifyCustomServerErrorMessage();

    void resetUpdateDates();
    void resetDeleteFriendMeridianId() { mDeleteFriendMeridianId.reset(); }

    // --- Operations: each queues its calls and issues its requests as client 2, every request
    // id registered with its failure event; the handler completes the calls. ---
    void fetchNewsUpdates();
    void fetchOwnedGames();
    void fetchBanner(int bannerId);
    void fetchReceivedInvites();
    void fetchSentInvites();
    void fetchMyFriends();
    void fetchAvatarGallery();
    void fetchProfilePrivacy();
    void fetchEmailDiscoverable();
    void fetchFBDiscoverable();
    void fetchPostStoryPrivacySettings();
    void fetchUserProfile();
    void deleteFriend(SocialUser const& friendUser);
    void addFriend(TESSEL_SocialUserSearchResult const& result);
    void acceptFriend(std::string const& inviterId);
    void rejectFriend(std::string const& inviterId);
    void deleteStory(std::string const& storyId);
    void blockUser(std::string const& quarryId);
    void reportUser(std::string const& quarryId, std::string const& message);
    void fbLogin();
    void fbLogout();
    void inviteFacebookFriend(TESSEL_SocialUserSearchResult const& result);
    // Without a name the global logo message.
    void fetchLogoMessage(std::optional<std::string> const& messageName,
                          platform::Value const& overrideValues);
    // Without parameters the own display name and the game's name fill the template.
    void fetchTemplateMessage(std::optional<std::string> const& templateName,
                              std::optional<platform::Value> const& parameters);
    void fetchDocument(std::string const& documentName);
    void fetchRegistrationMessage();
    void fetchCorvidDisabledMessage();
    // The sign-out's id is kept apart, never pending: leaving a screen does not cancel it.
    void userLogout();
    // A kind without a request leaves its call open until the screen cancels.
    void saveProfileSettings(int32_t kind, platform::Value const& values);

    void fetchNewsUpdatesBatch();
    void fetchNewsChallenges();
    void fetchNewsInvitesBatch(bool badgesOnly);
    void fetchMyFriendsBatch();
    // Seven calls for the own profile, two for another player's; mMyProfile becomes the user.
    void fetchProfileBatch(SocialUser const& user);
    // Kinds: 0 address book, 1 user name (an e-mail search when it holds "@"), 2 social
    // network (signing in first when needed), 3 contacts service; other kinds stay open.
    void fetchSearchFriendsResult(int32_t kind, platform::Value const& parameters);

    // Hooks for the event handler. Saving privacy sends two requests and completes once both
    // answered, with the first failure's result if either failed: true when the request was
    // one of them (the handler then completes nothing itself).
    bool privacySaveAnswered(int requestId, bool failed, platform::Value result);
    // A social-network search that had to sign in first: on success the friends are fetched,
    // on failure the search completes with the empty map. True when the request was that
    // sign-in.
    bool searchSignInEnded(int requestId, bool succeeded);

    // --- Profile helpers without a batch ---
    // mMyProfile becomes a new profile of the user; without an avatar record its avatar is
    // requested.
    void setUser(SocialUser const& user);
    void setProfileData(IdentityUserProfile const& profile);
    void setUserAvatar(IdentityAvatar const& avatar);

    // --- Immediate look-ups ---
    static bool isUserLoggedIn();
    static bool isFBLoggedIn();
    static int fetchNewsInvitesBadgeCount();
    static void resetNewsInvitesBadgeCount();
    static int getChallengesBadgeCount();
    static void setChallengesBadgeCount(int count);
    static std::optional<SocialUser> getUserImmediateByQuarryId(
        std::optional<std::string> const& quarryId);
    static std::optional<std::string> gameName();
    static std::string getCurrentLanguage();

    // --- Formatting helpers ---
    static std::string getFullnameString(SocialUser const* user);
    // Days since the date in the system time zone, as the string manager words them; the
    // empty text for no date or a date to come.
    std::string getLastLoginString(std::optional<double> date) const;
    // 0 none, 1 launch, 2 challenge, 3 (kept), 4 buy. Context 1: another player's profile.
    static int getGameActionType(int sellId, int productId, int context);
    static int translatePrivacyToDataLayer(bool isPrivate) { return isPrivate ? 1 : 4; }
    static int translatePrivacyFromDataLayer(int serverValue) { return serverValue == 4 ? 0 : 2; }
    std::string getProductLink(int productId) const;
    std::string getMoreGamesLink() const;

    // The text of a string key by its index (TESSEL_StringKey): the string manager's, unless
    // a test has set a lookup of its own.
    using TextLookup = std::function<std::string(int keyIndex)>;
    void setTextLookup(TextLookup lookup) { m_textLookup = std::move(lookup); }
    std::string textForKey(int keyIndex) const;
    // The more-games links' host ("https://host", no trailing "/"): set here, else the
    // bundle's "MoreGamesHost", else the built-in one.
    void setMoreGamesHost(std::optional<std::string> host) { m_moreGamesHost = std::move(host); }
    std::string moreGamesHost() const;

    // --- Properties ---
    std::shared_ptr<TESSEL_MyProfile> mMyProfile;
    // Address-book contacts by e-mail address or mobile number.
    std::map<std::string, std::shared_ptr<TESSEL_SocialUserSearchResult>> contactsList;
    std::optional<IdentityAvatarGallery> avatarGallery;
    std::optional<std::string> mTOSText;
    std::optional<std::string> mPrivacyText;
    int32_t currentType = 0;
    // Decimal request id -> decimal failure event id; none until the first registration.
    std::optional<std::map<std::string, std::string>> requestIdCallbacks;
    std::set<int> mPendingRequests;
    // Seconds since 1970-01-01 UTC.
    std::optional<double> newsFeedLastUpdateDate;
    std::optional<double> newsFeedLastUpdateDatePending;
    // 1 on a tablet, else 0.
    int32_t mDeviceType = 0;
    bool mBadgesOnlyRequest = false;
    std::optional<std::string> mDeleteFriendMeridianId;

    TESSEL_DataManager(TESSEL_DataManager const&) = delete;
    TESSEL_DataManager& operator=(TESSEL_DataManager const&) = delete;

private:
    TESSEL_DataManager();
    void queueListeningCall(std::string_view completionName, char const* function,
                            int32_t notificationType);
    // The news feed since the last fetch (less an overlap), or the whole feed before one.
    void requestNewsFeed();

    int32_t m_batchIncrementer = 0;
    Calls m_calls;

    // The two requests of a privacy save and what they answered.
    struct PrivacySave {
        std::set<int> waiting;
        std::optional<platform::Value> failure;
        platform::Value success;
    };
    std::optional<PrivacySave> m_privacySave;
    // The sign-in a social-network search started; −1 when none.
    int m_searchSignInRequestId = -1;
    TextLookup m_textLookup;
    std::optional<std::string> m_moreGamesHost;
};
