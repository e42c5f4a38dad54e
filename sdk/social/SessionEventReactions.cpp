#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CorvidState.h"
#include "sdk/core/SocialApi.h"
#include "sdk/social/EventReactions.h"
#include "sdk/social/TESSEL_DataManager.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace event_reactions {

using namespace MTXEvent;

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
    {StoryDeleted, DL_NEWS_STORY_DELETED, "1"},
    {StoryDeleteFailed, DL_NEWS_STORY_DELETED, "0"},
    {SocialLoginSucceeded, DL_FB_LOGIN, "1"},
    {SocialLoginFailed, DL_FB_LOGIN, "0"},
    {SocialLoginCancelled, DL_FB_LOGIN, "0"},
    {SocialLogout, DL_FB_LOGOUT, "1"},
    {SocialLogoutFailed, DL_FB_LOGOUT, "0"},
    {InvitationSent, DL_ADD_FRIEND_FETCHED, "1"},
    {InvitationSendFailed, DL_ADD_FRIEND_FETCHED, "0"},
    {LoggedOut, DL_USER_LOGOUT, "1"},
    // The account was signed out locally before the fresh anonymous id failed.
    {LogOutFailed, DL_USER_LOGOUT, "1"},
    {SignInDone, DL_AUTO_LOGIN, "1"},
    {SignInDoneIdentityChanged, DL_AUTO_LOGIN, "2"},
    {SignInFailed, DL_AUTO_LOGIN, "0"},
    {AutoLoginFinished, DL_AUTO_LOGIN, "0"},
    {WallPostPublished, DL_FACEBOOK_INVITE, "1"},
    {WallPostFailed, DL_FACEBOOK_INVITE, "0"},
    {WallPostCancelled, DL_FACEBOOK_INVITE, "0"},
    {InviteAccepted, DL_ACCEPT_FRIEND_FETCHED, "1"},
    {InviteAcceptFailed, DL_ACCEPT_FRIEND_FETCHED, "0"},
    {InviteDeclined, DL_REJECT_FRIEND_FETCHED, "1"},
    {InviteDeclineFailed, DL_REJECT_FRIEND_FETCHED, "0"},
    {FriendDeleteDone, DL_DELETE_FRIEND_FETCHED, "1"},
    {FriendDeleteFailed, DL_DELETE_FRIEND_FETCHED, "0"},
    {UserBlocked, DL_USER_BLOCKED, "1"},
    {UserBlockFailed, DL_USER_BLOCKED, "0"},
    {UserReported, DL_USER_REPORTED, "1"},
    {UserReportFailed, DL_USER_REPORTED, "0"},
};

// What an answer changes in the data manager before its call completes.
void updateStateFor(TESSEL_DataManager& manager, int eventId, int requestId) {
    switch (eventId) {
        case SocialLoginSucceeded:
        case SocialLoginFailed:
        case SocialLoginCancelled:
            // A search that had to sign in first goes on or ends here; a sign-in call waiting
            // in another batch is answered all the same.
            manager.searchSignInEnded(requestId, eventId == SocialLoginSucceeded);
            break;
        case SocialLogout:
        case SocialLogoutFailed:
            sLogoutFacebookNetworkRequestId = -1;
            break;
        case LoggedOut:
        case LogOutFailed:
            sLogoutNetworkRequestId = -1;
            break;
        case InviteAccepted:
            // The new friend's stories are older than the last fetch: the next one takes all.
            manager.resetUpdateDates();
            break;
        case FriendDeleteDone:
            if (manager.mDeleteFriendMeridianId)
                DeleteNewsFeedsFromUser(manager.mDeleteFriendMeridianId);
            manager.resetDeleteFriendMeridianId();
            break;
        case FriendDeleteFailed:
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
    if (eventId == SignInDone || eventId == SignInDoneIdentityChanged)
        askForThisGamesInfo();
    return true;
}

}  // namespace event_reactions
