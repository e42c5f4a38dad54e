// The News screen's answers to the player's taps on its rows, its banner and its launch-error
// popup. Placeholder: every body below does nothing yet (the taps are heard and dropped), and
// the answer handlers only stop observing and clear the one-at-a-time flag so the screen never
// stays locked.
#include "sdk/screens/TESSEL_NewsViewController.h"

#include "sdk/social/TESSEL_DataManager.h"

using platform::Value;
using platform::ui::IndexPath;
using Path = std::optional<IndexPath>;

void TESSEL_NewsViewController::acceptFriend(Path const&) {}
void TESSEL_NewsViewController::rejectFriend(Path const&) {}
void TESSEL_NewsViewController::profileFriendPressed(Path const&) {}
void TESSEL_NewsViewController::launchFriendChallenge(Path const&) {}
void TESSEL_NewsViewController::ignoreFriendChallenge(Path const&) {}
void TESSEL_NewsViewController::reportUserAtIndex(Path const&, std::string const&) {}
void TESSEL_NewsViewController::blockUserAtIndex(Path const&) {}
void TESSEL_NewsViewController::profilePressed(Path const&) {}
void TESSEL_NewsViewController::challengePressed(Path const&) {}
void TESSEL_NewsViewController::dismissPressed(Path const&) {}
void TESSEL_NewsViewController::newsFeedSuperAlternate(Path const&) {}
void TESSEL_NewsViewController::newsFeedScoreChallenge(Path const&) {}
void TESSEL_NewsViewController::newsFeedAchievementChallenge(Path const&) {}
void TESSEL_NewsViewController::newsFeedGameplayChallenge(Path const&) {}
void TESSEL_NewsViewController::newsFeedScoreLaunch(Path const&) {}
void TESSEL_NewsViewController::newsFeedAchievementLaunch(Path const&) {}
void TESSEL_NewsViewController::newsFeedGameplayLaunch(Path const&) {}
void TESSEL_NewsViewController::newsFeedScoreProfile(Path const&) {}
void TESSEL_NewsViewController::newsFeedAchievementProfile(Path const&) {}
void TESSEL_NewsViewController::newsFeedGameplayProfile(Path const&) {}
void TESSEL_NewsViewController::showLaunchErrorPopup(Path const&) {}
void TESSEL_NewsViewController::buyAction(int) {}
void TESSEL_NewsViewController::newsFeedPromotionLaunch(Path const&) {}
void TESSEL_NewsViewController::newsFeedPromotionGetIt(Path const&) {}
void TESSEL_NewsViewController::newsFeedNewsGoTo(Path const&) {}
void TESSEL_NewsViewController::bannerSelectedWithUrl(std::string const&, int) {}

bool TESSEL_NewsViewController::errorPopupClickedButtonAtIndex(int) {
    return false;
}

void TESSEL_NewsViewController::handleAceeptedFriendRequest(Value const&) {
    stopObserving(DM_ACCEPT_FRIEND_FETCHED);
    mNetworkOpInProgress = false;
}
void TESSEL_NewsViewController::handleDeclinedFriendRequest(Value const&) {
    stopObserving(DM_REJECT_FRIEND_FETCHED);
    mNetworkOpInProgress = false;
}
void TESSEL_NewsViewController::handleDeleteStoryRequest(Value const&) {
    stopObserving(DM_NEWS_STORY_DELETED);
    mNetworkOpInProgress = false;
}
void TESSEL_NewsViewController::handleUserBlocked(Value const&) {
    stopObserving(DM_USER_BLOCKED);
    mNetworkOpInProgress = false;
}
void TESSEL_NewsViewController::handleUserReported(Value const&) {
    stopObserving(DM_USER_REPORTED);
    mNetworkOpInProgress = false;
}
