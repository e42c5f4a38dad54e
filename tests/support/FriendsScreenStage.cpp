/*
 * Builds friend records and data-manager answers, and drives a real Friends screen whose outside
 * calls are lambdas that write to a log or answer from the stage's knobs. The constructor hands
 * those calls to the screen, puts its view in a window and announces its appearance; post then
 * delivers answers through the notification centre. Tests read what the screen asked through
 * takeLog and the recorded fields. The lambdas hold the stage's own pointer and read the knobs at
 * each call, so a knob may change at any time, but the screen must not outlive the stage.
 */
#include "support/FriendsScreenStage.h"

#include "platform/app/NotificationCenter.h"
#include "sdk/requests/FriendListChains.h"
#include "sdk/social/TESSEL_DataManager.h"

#include <utility>

namespace testsupport {

using platform::Value;

namespace {

// An absent value is logged as "-", which keeps it apart from an empty string.
std::string text(std::optional<std::string> const& value) {
    return value.value_or("-");
}

}  // namespace

SocialUser friendRecord(int id, std::string const& name, int appUser) {
    SocialUser user;
    // Both ids come from the one number: 7 gives "7" here and "q-7" below, so a log line such as
    // "deleteFriend q-7" points back to its record.
    user.qkmobileUserId = std::to_string(id);
    user.quarryId = "q-" + std::to_string(id);
    user.displayname = name;
    user.is_app_user = appUser;
    user.is_friend = 2;
    user.lastLogin = 1.7e9;
    return user;
}

Value myFriendsAnswer(std::vector<SocialUser> const& has, std::vector<SocialUser> const& dontHave,
                      std::vector<SocialUser> const& sent) {
    // The two friend lists sit together inside fetchMyFriends, while the sent requests stand
    // beside it under a key of their own.
    return dict({{"fetchMyFriends", dict({{"resultHas", socialUsersValue(has)},
                                          {"resultDontHave", socialUsersValue(dontHave)}})},
                 {"fetchSentInvites", socialUsersValue(sent)}});
}

FriendsScreenStage::FriendsScreenStage() {
    // Set before the screen is made, so that currentUser already answers with this record if it is
    // asked during construction or viewWillAppear.
    me = friendRecord(1001, "Mara Quill");
    screen = std::make_shared<TESSEL_FriendsViewController>(
        TESSEL_FriendsViewController::LAYOUT_NAME, recordingCalls());
    stage.show(*screen->view(), {0, 0});
    screen->viewWillAppear(false);
}

FriendsScreenStage::~FriendsScreenStage() {
    // The screen is closed and let go while the log, the knobs and the shared popup manager are
    // still there for its calls. Left to member destruction, the stage's reference would only be
    // dropped after the popup manager had been freed.
    screen->closingView();
    screen.reset();
    TESSEL_PopupMessageManager::freeSharedInstance();
}

TESSEL_FriendsCalls FriendsScreenStage::recordingCalls() {
    TESSEL_FriendsCalls c;
    c.fetchMyFriendsBatch = [this] { log.push_back("fetchMyFriendsBatch"); };
    c.fetchSearchFriendsResult = [this](int network, Value const& parameters) {
        lastSearchParameters = parameters;
        // A search without a username, or with one that has no text, logs "-"; the full parameters
        // are kept in lastSearchParameters.
        Value const* const name = parameters.find("username");
        log.push_back("fetchSearchFriendsResult " + std::to_string(network) + " " +
                      text(name ? name->toText() : std::nullopt));
    };
    c.addFriend = [this](TESSEL_SocialUserSearchResult const& result) {
        log.push_back("addFriend " + text(result.mQuarryId));
    };
    c.deleteFriend = [this](SocialUser const& user) {
        log.push_back("deleteFriend " + text(user.quarryId));
    };
    c.inviteFacebookFriend = [this](TESSEL_SocialUserSearchResult const& result) {
        log.push_back("inviteFacebookFriend " + text(result.mFacebookId));
    };
    c.fbLogin = [this] { log.push_back("fbLogin"); };
    c.fetchTemplateMessage = [this](std::string const& name, Value const& parameters) {
        lastTemplateParameters = parameters;
        log.push_back("fetchTemplateMessage " + name);
    };
    c.cancelAllPendingNetworkRequests = [this] {
        log.push_back("cancelAllPendingNetworkRequests");
    };
    c.isUserLoggedIn = [this] { return loggedIn; };
    c.gameName = [this] { return gameName; };
    c.getLastLoginString = [](std::optional<double> date) {
        // The text is the same for every date, so expected rows do not depend on the day the test
        // runs; no date gives an empty text.
        return date ? std::string("2 days ago") : std::string();
    };
    c.getUserImmediateByQuarryId = [this](std::optional<std::string> const& quarryId) {
        // An absent id is mapped to end() as well, so it takes the same path as an unknown id and
        // gives no user.
        auto const found = quarryId ? knownUsers.find(*quarryId) : knownUsers.end();
        return found == knownUsers.end() ? std::optional<SocialUser>()
                                         : std::optional<SocialUser>(found->second);
    };
    c.currentUser = [this] { return std::optional<SocialUser>(me); };
    c.isFBLoggedIn = [this] { return fbLoggedIn; };
    c.currentGameInfo = [this] { return gameInfo; };
    c.clearCachedFriendsList = [this] { log.push_back("clearCachedFriendsList"); };
    c.exitTesselUI = [this] { log.push_back("exitTesselUI"); };
    c.initiateChallenge = [this](std::string const& initiator, std::string const& target,
                                 int sellId, int productId, std::string const& source) {
        log.push_back("initiateChallenge " + initiator + " " + target + " " +
                      std::to_string(sellId) + " " + std::to_string(productId) + " " + source);
        // Reports success whatever the arguments are; the log line is the trace a test can check.
        return true;
    };
    c.sendChallenge = [this](std::string const& target) {
        log.push_back("sendChallenge " + target);
    };
    c.logQKServer = [this](int eventId, int keyType1, std::optional<std::string> const& value1,
                           int keyType2, std::optional<std::string> const& value2) {
        // Absent values become empty strings here, not "-", so that an expected event can be
        // written as plain strings and compared with ==.
        tracked.push_back({eventId, keyType1, value1.value_or(std::string()), keyType2,
                           value2.value_or(std::string())});
    };
    c.canSendText = [this] { return canSendText; };
    c.canSendMail = [this] { return canSendMail; };
    c.goToFriendProfile = [this](TESSELUIMainViewController*, SocialUser const& user) {
        log.push_back("goToFriendProfile " + text(user.quarryId));
    };
    c.showPopupRequiredSignIn = [this](TESSELUIMainViewController*) {
        log.push_back("showPopupRequiredSignIn");
    };
    c.showGmailLoginView = [this](TESSELUIMainViewController*, TESSEL_GmailLoginDelegate*) {
        log.push_back("showGmailLoginView");
    };
    c.closeGmailLoginView = [this](TESSELUIMainViewController*) {
        log.push_back("closeGmailLoginView");
    };
    c.openSMSClient = [this](TESSELUIMainViewController*, std::optional<std::string> const& to,
                             std::optional<std::string> const& body) {
        // An absent part leaves its side of the bar empty: no recipient and the body "Hi" log
        // "openSMSClient |Hi".
        log.push_back("openSMSClient " + to.value_or("") + "|" + body.value_or(""));
    };
    c.openEmailClient = [this](TESSELUIMainViewController*, std::optional<std::string> const& to,
                               std::optional<std::string> const& body) {
        log.push_back("openEmailClient " + to.value_or("") + "|" + body.value_or(""));
    };
    c.customTextColor = [](TESSELUIMainViewController*) { return platform::ui::Color::white(); };
    c.uiMode = [this](TESSELUIMainViewController*) { return uiMode; };
    c.navBarHeight = [](TESSELUIMainViewController*) { return NAV_BAR_HEIGHT; };
    c.resizeBGImage = [this](TESSELUIMainViewController*, float wanted) {
        // The asked height is recorded before the knob is applied: with backgroundHeight at 300,
        // asking for 480 records 480 and returns 300.
        backgroundAsks.push_back(wanted);
        return backgroundHeight.value_or(wanted);
    };
    c.isLandscape = [this] { return landscape; };
    return c;
}

void FriendsScreenStage::post(char const* name, Value const& userInfo) {
    platform::NotificationCenter::defaultCenter().post(name, userInfo);
    stage.settle();
}

void FriendsScreenStage::showMyFriends(std::vector<SocialUser> const& has,
                                       std::vector<SocialUser> const& dontHave,
                                       std::vector<SocialUser> const& sent) {
    // The tab is opened before its answer is posted, as in real use. Whatever the press logs stays
    // in the log until takeLog is called.
    screen->leftTabPressed();
    post(DM_MY_FRIENDS_DATA_RETRIEVED, myFriendsAnswer(has, dontHave, sent));
}

std::vector<std::string> FriendsScreenStage::takeLog() {
    std::vector<std::string> taken = std::move(log);
    // A moved-from vector is valid but its contents are unspecified, so it is cleared to make sure
    // the next call returns only newer lines.
    log.clear();
    return taken;
}

}  // namespace testsupport
