#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CorvidState.h"
#include "sdk/core/SocialApi.h"
#include "sdk/social/EventReactions.h"
#include "sdk/social/TESSEL_DataManager.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace event_reactions {

namespace {

// The automatic sign-in ended with the player signed in: the game's own record is refreshed.
// Nothing waits for its answer, so it is not registered.
void askForThisGamesInfo() {
    platform::Value sellIds = platform::Value::array();
    sellIds.append(platform::Value(std::to_string(GetAppSellIdImmediate())));
    SBGetGameInfo(sellIds, MTXClient::SocialData);
}

// The flag each event completes its call with; the automatic sign-in also answers "2" when
// the player's identity changed.
struct FlagAnswer {
    int event;
    char const* completionName;
    char const* result;
};

constexpr FlagAnswer FLAG_ANSWERS[] = {
    {MTXEvent::StoryDeleted, DL_NEWS_STORY_DELETED, "1"},
    {MTXEvent::StoryDeleteFailed, DL_NEWS_STORY_DELETED, "0"},
    {MTXEvent::SocialLoginSucceeded, DL_FB_LOGIN, "1"},
    {MTXEvent::SocialLoginFailed, DL_FB_LOGIN, "0"},
    {MTXEvent::SocialLoginCancelled, DL_FB_LOGIN, "0"},
    {MTXEvent::SocialLogout, DL_FB_LOGOUT, "1"},
    {MTXEvent::SocialLogoutFailed, DL_FB_LOGOUT, "0"},
    {MTXEvent::InvitationSent, DL_ADD_FRIEND_FETCHED, "1"},
    {MTXEvent::InvitationSendFailed, DL_ADD_FRIEND_FETCHED, "0"},
    {MTXEvent::LoggedOut, DL_USER_LOGOUT, "1"},
    // The account was signed out locally before the fresh anonymous id failed.
    {MTXEvent::LogOutFailed, DL_USER_LOGOUT, "1"},
    {MTXEvent::SignInDone, DL_AUTO_LOGIN, "1"},
    {MTXEvent::SignInDoneIdentityChanged, DL_AUTO_LOGIN, "2"},
    {MTXEvent::SignInFailed, DL_AUTO_LOGIN, "0"},
    {MTXEvent::AutoLoginFinished, DL_AUTO_LOGIN, "0"},
    {MTXEvent::WallPostPublished, DL_FACEBOOK_INVITE, "1"},
    {MTXEvent::WallPostFailed, DL_FACEBOOK_INVITE, "0"},
    {MTXEvent::WallPostCancelled, DL_FACEBOOK_INVITE, "0"},
    {MTXEvent::InviteAccepted, DL_ACCEPT_FRIEND_FETCHED, "1"},
    {MTXEvent::InviteAcceptFailed, DL_ACCEPT_FRIEND_FETCHED, "0"},
    {MTXEvent::InviteDeclined, DL_REJECT_FRIEND_FETCHED, "1"},
    {MTXEvent::InviteDeclineFailed, DL_REJECT_FRIEND_FETCHED, "0"},
    {MTXEvent::FriendDeleteDone, DL_DELETE_FRIEND_FETCHED, "1"},
    {MTXEvent::FriendDeleteFailed, DL_DELETE_FRIEND_FETCHED, "0"},
    {MTXEvent::UserBlocked, DL_USER_BLOCKED, "1"},
    {MTXEvent::UserBlockFailed, DL_USER_BLOCKED, "0"},
    {MTXEvent::UserReported, DL_USER_REPORTED, "1"},
    {MTXEvent::UserReportFailed, DL_USER_REPORTED, "0"},
};

// What an answer changes in the data manager before its call completes.
void updateStateFor(TESSEL_DataManager& manager, int eventId, int requestId) {
    switch (eventId) {
        case MTXEvent::SocialLoginSucceeded:
        case MTXEvent::SocialLoginFailed:
        case MTXEvent::SocialLoginCancelled:
            // A search that had to sign in first goes on or ends here; a sign-in call waiting
            // in another batch is answered all the same.
            manager.searchSignInEnded(requestId, eventId == MTXEvent::SocialLoginSucceeded);
            break;
        case MTXEvent::SocialLogout:
        case MTXEvent::SocialLogoutFailed:
            sLogoutFacebookNetworkRequestId = -1;
            break;
        case MTXEvent::LoggedOut:
        case MTXEvent::LogOutFailed:
            sLogoutNetworkRequestId = -1;
            break;
        case MTXEvent::InviteAccepted:
            // The new friend's stories are older than the last fetch: the next one takes all.
            manager.resetUpdateDates();
            break;
        case MTXEvent::FriendDeleteDone:
            if (manager.mDeleteFriendMeridianId)
                DeleteNewsFeedsFromUser(manager.mDeleteFriendMeridianId);
            manager.resetDeleteFriendMeridianId();
            break;
        case MTXEvent::FriendDeleteFailed:
            manager.resetDeleteFriendMeridianId();
            break;
        default:
            break;
    }
}

}  // namespace

bool reactToSessionEvent(TESSEL_DataManager& manager, int eventId, int requestId,
                         MTX_Payload const&) {
    auto const answer = std::find_if(std::begin(FLAG_ANSWERS), std::end(FLAG_ANSWERS),
                                     [eventId](FlagAnswer const& a) { return a.event == eventId; });
    if (answer == std::end(FLAG_ANSWERS))
        return false;
    updateStateFor(manager, eventId, requestId);
    manager.handleDataLayerCallCompleted(answer->completionName, platform::Value(answer->result));
    if (eventId == MTXEvent::SignInDone || eventId == MTXEvent::SignInDoneIdentityChanged)
        askForThisGamesInfo();
    return true;
}

}  // namespace event_reactions
