// The public social and game functions against recording fakes of the chain factory and the
// account module: the chain each starts with its inputs and events, the module operations
// and their immediate refusals, the request types with their parameters, LogOut and the state
// it clears, the requests after a sign-in, and ChangeUserProfile; and the factory's stand-in
// over every chain name.
#include "platform/foundation/Json.h"
#include "sdk/core/AccountModule.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/CorvidUI.h"
#include "sdk/core/SocialApi.h"
#include "sdk/core/SocialInfo.h"
#include "sdk/requests/ChainFactory.h"
#include "sdk/requests/ServiceChains.h"
#include "support/FakeContacts.h"
#include "support/FakeSocialNetwork.h"
#include "support/RecordingChains.h"
#include "support/RecordingCorvidUI.h"
#include "support/SocialSdk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using platform::Value;
using testsupport::eventIds;
using testsupport::SdkEvent;
using testsupport::SocialSdk;
using testsupport::textAt;

// Stands in for the account module: it notes each operation with its arguments and answers with
// values the test sets beforehand. It installs itself by plain pointer and takes itself out again
// in its destructor, so only one can be in place at a time. The tests declare it after the SDK,
// which means it is uninstalled before the SDK is torn down.
class RecordingModule : public sdk::AccountModule {
public:
    RecordingModule() { sdk::installAccountModule(this); }
    ~RecordingModule() override { sdk::installAccountModule(nullptr); }
    void start() override { ++starts; }
    // The answer goes back to the SDK function as the module's result. A test sets it to a request
    // id such as 4321 for an accepted operation, or to sdk::kModuleNotStarted for a refusal.
    int call(std::string const& operation, Value const& arguments) override {
        calls.emplace_back(operation, arguments);
        return answer;
    }
    // The result tells the SDK whether somebody was signed in. With 0, an unforced LogOut is
    // refused and starts no chain.
    int logOut() override { return signedIn; }
    // A fixed text that the profile test finds again as authToken in the request it sends.
    std::string authTokenString() const override { return "token-7"; }
    bool isLoggedIn() const override { return loggedIn; }
    // This is the user the post-login requests ask for. It is separate from
    // socialInfo().currentUser, which LogoutClearState works on.
    std::optional<SocialUser> currentUser() const override { return user; }
    int starts = 0;
    bool loggedIn = false;
    std::optional<SocialUser> user;
    int answer = 4321;
    int signedIn = 0;
    std::vector<std::pair<std::string, Value>> calls;
};

// Each row calls one public function and names the chain it must start, the success and error
// events handed to that chain, and where useful one input. The event pairs have to be spelled out
// because they follow no common order: AutoLogin has success 118 and error 120, while
// ChangePassword has success 196 and error 195.
TEST(SocialApi, EachChainFunctionStartsItsChainWithItsEvents) {
    struct Case {
        std::function<int()> call;
        char const* chain;
        int success;
        int error;
        char const* key;  // one input and its value as text
        char const* value;
    };
    // Declared before the table because the lambdas that capture by reference use it when the loop
    // calls them.
    Value const ids = Value(Value::Array{Value("11"), Value("12")});
    Case const cases[] = {
        {[] { return AutoLogin(); }, "CRAutoLogin", 118, 120, nullptr, nullptr},
        {[] { return AuthenticateTesselUser("a@b", "pw"); }, "CRAuthenticateManual", 164, 163,
         "email", "a@b"},
        {[] { return AuthenticateQuarryOnlyUser("a@b", "pw", "ann"); }, "CRAuthenticateQuarryOnly",
         164, 163, "userName", "ann"},
        {[] { return AuthenticateEncryptedTokenPrivate("50001", "enc"); },
         "CRAuthenticateEncryptedToken", 164, 163, "encryptedToken", "enc"},
        {[] { return RegisterTesselUser(Value::dictionary()); }, "CRRegisterTesselUser", 248, 247,
         nullptr, nullptr},
        {[] { return AuthenticateSocialPrivate("50001", "meridian", "p"); }, "CRAuthenticatePylon",
         93, 94, "authMethod", "meridian"},
        {[] { return ChangePassword("new"); }, "CRChangePassword", 196, 195, nullptr, nullptr},
        {[] { return GetFriendList(true); }, "CRGetFriendList", 103, 102, "forceRefresh", "1"},
        {[&] { return GetUserInfo(ids, Value()); }, "CRGetUserInfos", 166, 165, nullptr, nullptr},
        {[&] { return GetAvatarsByUserIds(ids); }, "CRGetAvatarsByUserIds", 108, 109, nullptr,
         nullptr},
        {[] { return SetUserAvatar(5); }, "CRSetUserAvatar", 237, 238, "avatarId", "5"},
        {[] { return GetDefaultAvatarGallery(); }, "CRGetDefaultAvatarGallery", 219, 220,
         "galleryName", "gallery.name.tesselmobile"},
        {[] { return InviteFriend("77", 3, Value(), Value(), Value()); }, "CRInviteFriend", 100,
         101, "quarryId", "77"},
        {[] { return AcceptInvite("77", Value(), Value(), Value()); }, "CRAcceptInvite", 199, 200,
         "quarryId", "77"},
        {[] { return DeleteFriend("77"); }, "CRDeleteFriend", 203, 204, "quarryId", "77"},
        {[] { return GetPendingReceivedInvites(); }, "CRGetReceivedInvites", 171, 172, nullptr,
         nullptr},
        {[] { return GetPendingSentInvites(); }, "CRGetSentInvites", 169, 170, nullptr, nullptr},
        {[] { return GetProfilePrivacy(); }, "CRGetProfilePrivacy", 179, 180, nullptr, nullptr},
        {[] { return CheckProfileVisibility("77"); }, "CRCheckProfileVisibility", 255, 256,
         "quarryId", "77"},
        {[] { return GetUserProfile("77"); }, "CRGetUserProfile", 241, 242, "quarryId", "77"},
        {[] { return ReportUser("77", 3, "rude"); }, "CRReportUser", 239, 240, "message", "rude"},
        {[&] { return IsAppUser(ids); }, "CRIsAppUser", 106, 107, nullptr, nullptr},
        {[&] { return GetPylonIds(ids); }, "CRGetPylonIds", 104, 105, nullptr, nullptr},
        {[&] { return GetGameInfo(ids); }, "CRGetGameInfo", 177, 178, nullptr, nullptr},
        {[&] { return GetGamesOwned(ids); }, "CRGetGamesOwned", 175, 176, nullptr, nullptr},
        {[] { return SetOwnedGame(); }, "CRSetOwnedGame", 245, 246, nullptr, nullptr},
        {[] { return GetLogoMessages("logo", Value()); }, "CRGetLogoMessages", 167, 168,
         "messageType", "logo"},
        {[] { return GetCorvidDisabledMessage(); }, "CRGetCorvidDisabledMessage", 291, 292, nullptr,
         nullptr},
        {[] { return GetUserFeeds(Value::dictionary()); }, "CRGetUserFeeds", 42, 43, nullptr,
         nullptr},
        {[] { return GetChallenges(Value::dictionary()); }, "CRGetUserFeeds", 155, 156,
         "categories", "corvid_challenge"},
        {[] { return PostStory(Value::dictionary()); }, "CRPostStory", 45, 46, nullptr, nullptr},
        {[] { return DeleteStory("s1"); }, "CRDeleteStory", 47, 48, "storyId", "s1"},
    };
    SocialSdk sdk;
    for (Case const& c : cases) {
        // A new recorder for each row takes over just that row's chain, so started holds one entry
        // if the function started its chain exactly once. GetUserFeeds and GetChallenges share
        // CRGetUserFeeds and differ in their events and in the categories input.
        testsupport::RecordingChains factory({c.chain});
        int const id = c.call();
        ASSERT_GE(id, 0) << c.chain;
        ASSERT_EQ(factory.started.size(), 1u) << c.chain;
        ChainStart const& start = factory.started[0];
        EXPECT_EQ(start.requestId, id) << c.chain;
        EXPECT_EQ(start.successEvent, c.success) << c.chain;
        EXPECT_EQ(start.errorEvent, c.error) << c.chain;
        // A null key means the row checks no input. Inputs are compared as text, so the true given
        // to GetFriendList reads as "1" and the avatar 5 as "5".
        if (c.key) {
            EXPECT_EQ(textAt(start.inputs, c.key), c.value) << c.chain;
        }
        // Nothing may arrive during the call itself, since the caller only learns the request id
        // from its return value. The event comes while settle runs, and the whole list is compared
        // so that a second event for the same id would fail too.
        EXPECT_TRUE(sdk.eventsOf(id).empty()) << c.chain;
        ASSERT_TRUE(sdk.settle(id)) << c.chain;
        EXPECT_EQ(eventIds(sdk.eventsOf(id)), std::vector<int>{c.success}) << c.chain;
    }
}

TEST(SocialApi, TheStandInEndsEveryChainOnceWithItsErrorEvent) {
    SocialSdk sdk;
    for (StandInChain const& chain : standInChains()) {
        testsupport::StandInsFor standIn({chain.name});  // also for a chain built since
        ChainStart start;
        start.name = chain.name;
        start.requestId = mtxController->getNextRequestId();
        // The success event is only a marker here: a chain that ended well by mistake would
        // deliver 1 where its own error event is expected.
        start.successEvent = 1;
        start.errorEvent = chain.errorEvent;
        ASSERT_TRUE(startChain(start)) << chain.name;
        EXPECT_TRUE(sdk.eventsOf(start.requestId).empty()) << chain.name;
        ASSERT_TRUE(sdk.settle(start.requestId)) << chain.name;
        std::vector<SdkEvent> const events = sdk.eventsOf(start.requestId);
        ASSERT_EQ(eventIds(events), std::vector<int>{chain.errorEvent}) << chain.name;
        EXPECT_EQ(textAt(events[0].payload, "errorCode"), "-21003") << chain.name;
    }
    // A name the factory does not know is turned down by the return value. No request id is set,
    // so there is nobody to send an event to.
    ChainStart unknown;
    unknown.name = "CRNoSuchChain";
    EXPECT_FALSE(startChain(unknown));
}

// Each function runs twice, first with a module that accepts the operation and then with one that
// refuses it. An accepted operation gives the module's own id back. After a refusal, functions
// with an error event make up a valid id and report the failure through that event, while those
// marked -1 hand the refusal straight to the caller.
TEST(SocialApi, ModuleOperationsAnswerTheirIdOrTheirErrorOnTheNextTick) {
    struct Case {
        std::function<int()> call;
        char const* operation;
        int error;  // -1: the module's answer goes back
    };
    Case const cases[] = {
        {[] { return ReportUserPrivate("77", 4, "m", "DE"); }, "ReportUser", 240},
        {[] { return GetEmailOptInStatus(); }, "GetEmailOptInStatus", 174},
        {[] { return GetFrontEndGalleries("en_US"); }, "GetFrontEndGalleries", 222},
        {[] { return ChangeDiscoverableByFacebookStatus(true); },
         "ChangeDiscoverableByFacebookStatus", 218},
        {[] { return GetDiscoverableByFacebookStatus(); }, "GetDiscoverableByFacebookStatus", 216},
        {[] { return UnblockUser("77"); }, "UnblockUser", 210},
        {[] { return BlockUser("77"); }, "BlockUser", 208},
        {[] { return DeclineInvite("77"); }, "DeclineInvite", 202},
        {[] { return AcceptInvitePrivate("77"); }, "AcceptInvite", 200},
        {[] { return GetPendingReceivedInvitesPrivate(); }, "GetPendingReceivedInvites", 172},
        {[] { return GetPendingSentInvitesPrivate(); }, "GetPendingSentInvites", 170},
        {[] { return InviteFriendPrivate("77", 2); }, "InviteFriend", 101},
        {[] { return DeleteFriendPrivate("77"); }, "DeleteFriend", 204},
        {[] { return ChangePasswordPrivate("pw"); }, "ChangePassword", 195},
        {[] { return SetProfilePrivacy(1); }, "SetProfilePrivacy", 258},
        {[] { return GetProfilePrivacyPrivate(); }, "GetProfilePrivacy", 180},
        {[] { return CheckProfileVisibilityPrivate("77"); }, "CheckProfileVisibility", 256},
        {[] { return ChangeEmailVisibility(2); }, "ChangeEmailVisibility", 228},
        {[] { return ChangeDiscoverableByEmail(false); }, "ChangeDiscoverableByEmail", 226},
        {[] { return AuthenticateQuarryOnlyUserPrivate("a", "b", "c"); },
         "AuthenticateQuarryOnlyUser", -1},
        {[] { return GetAvailableUsername("ann"); }, "GetAvailableUsername", -1},
        {[] { return ForgotPassword("a@b"); }, "ForgotPassword", -1},
        {[] { return SearchUser("ann", 2); }, "SearchUser", -1},
        {[] { return IsUsernameAvailable("ann"); }, "IsUsernameAvailable", -1},
        {[] { return GetRegisteredUsersByFacebookId(Value::array()); },
         "GetRegisteredUsersByFacebookId", -1},
        {[] { return GetRegisteredUsersByEmail(Value::array()); }, "GetRegisteredUsersByEmail", -1},
        {[] { return SearchUsersByEmail(Value::array()); }, "SearchUsersByEmail", -1},
        {[] { return GetDocument("terms"); }, "GetDocument", -1},
    };
    SocialSdk sdk;
    RecordingModule module;
    for (Case const& c : cases) {
        // Both are reset for each row because the previous one left the refusal as the answer and
        // its calls in the list.
        module.answer = 4321;
        module.calls.clear();
        EXPECT_EQ(c.call(), 4321) << c.operation;
        ASSERT_EQ(module.calls.size(), 1u) << c.operation;
        EXPECT_EQ(module.calls[0].first, c.operation);
        module.answer = sdk::kModuleNotStarted;
        int const refused = c.call();
        // These functions have no error event of their own, so the caller must check the returned
        // value and there is nothing to wait for.
        if (c.error < 0) {
            EXPECT_EQ(refused, sdk::kModuleNotStarted) << c.operation;
            continue;
        }
        // The id is no longer the module's 4321 or its refusal but one that an event can be
        // matched to. The event must not be there yet, so that the caller has the id in hand
        // before the answer comes.
        ASSERT_GE(refused, 0) << c.operation;
        EXPECT_TRUE(sdk.eventsOf(refused).empty()) << c.operation;
        ASSERT_TRUE(sdk.settle(refused)) << c.operation;
        std::vector<SdkEvent> const events = sdk.eventsOf(refused);
        ASSERT_EQ(eventIds(events), std::vector<int>{c.error}) << c.operation;
        EXPECT_EQ(textAt(events[0].payload, "errorCode"), "-21003") << c.operation;
    }
    // The functions start the installed module themselves; the test never calls start.
    EXPECT_GT(module.starts, 0);
}

TEST(SocialApi, AFriendInvitationNamesItsSource) {
    SocialSdk sdk;
    RecordingModule module;
    std::pair<int, char const*> const sources[] = {
        {1, "mobile"}, {2, "googlecontact"}, {3, "facebook"}, {0, "<none>"}};
    for (auto const& [source, text] : sources) {
        module.calls.clear();
        InviteFriendPrivate("77", source);
        ASSERT_EQ(module.calls.size(), 1u);
        EXPECT_EQ(textAt(module.calls[0].second, "source"), text);
    }
}

// The chain to the anonymous login starts if the call is forced or the module had somebody signed
// in. Only {false, 0} meets neither condition and ends with error event 112 and code -21003. The
// other two rows end with 111 and also send event 130 once.
TEST(SocialApi, LogOutWithAndWithoutForce) {
    struct Case {
        bool force;
        int signedIn;
        bool chain;
    };
    Case const cases[] = {{false, 0, false}, {true, 0, true}, {false, 1, true}};
    for (Case const& c : cases) {
        // A new SDK for each row keeps the events and the session state of one logout out of the
        // next.
        SocialSdk sdk;
        RecordingModule module;
        module.signedIn = c.signedIn;
        testsupport::RecordingChains factory({"CRAnonymousLogin"});
        int const id = LogOut(c.force);
        ASSERT_TRUE(sdk.settle(id));
        std::vector<SdkEvent> const events = sdk.eventsOf(id);
        // Event 130 is counted over everything recorded and not just under the logout's id, so it
        // is found whichever request it belongs to.
        int const games =
            static_cast<int>(std::count_if(sdk.recorder.events.begin(), sdk.recorder.events.end(),
                                           [](SdkEvent const& e) { return e.eventId == 130; }));
        if (c.chain) {
            ASSERT_EQ(factory.started.size(), 1u);
            EXPECT_EQ(factory.started[0].successEvent, 111);
            EXPECT_EQ(factory.started[0].errorEvent, 112);
            EXPECT_EQ(eventIds(events), std::vector<int>{111});
            EXPECT_EQ(games, 1);
        } else {
            EXPECT_TRUE(factory.started.empty());
            ASSERT_EQ(eventIds(events), std::vector<int>{112});
            EXPECT_EQ(textAt(events[0].payload, "errorCode"), "-21003");
            EXPECT_EQ(games, 0);
        }
    }
}

// Builds a user with just the id the tests need. An empty gamesOwned list still counts as fetched,
// and only a list that was never set makes the post-login requests ask for the games. The flag
// chooses between the two.
SocialUser userOf(std::string meridianId, bool gamesOwnedFetched = false) {
    SocialUser user;
    user.qkmobileUserId = std::move(meridianId);
    if (gamesOwnedFetched)
        user.gamesOwned = std::vector<GameInfo>{};
    return user;
}

// Two results are checked apart from each other. The return value is whatever the module's logOut
// answers, even when nothing is cleared. The session is cleared only if it is connected, has a
// user and has a session key; the second row shows that a module answer of 0 does not prevent
// that.
TEST(SocialApi, ClearingTheStateEndsOnlyAConnectedSessionAndAnswersTheModule) {
    struct Case {
        char const* name;
        bool connected;
        bool user;
        char const* sessionKey;
        int signedIn;
        bool ended;
    };
    Case const cases[] = {
        {"connected", true, true, "key-1", 1, true},
        {"connected, module signed out", true, true, "key-1", 0, true},
        {"no session key", true, true, "", 1, false},
        {"no user", true, false, "key-1", 1, false},
        {"not connected", false, true, "key-1", 0, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        SocialSdk sdk;
        RecordingModule module;
        module.signedIn = c.signedIn;
        Social_Info& session = socialInfo();
        session.socialNetworkIsConnected = c.connected;
        if (c.user)
            session.currentUser = userOf("50001");
        session.pySessionKey = c.sessionKey;
        // One friend is put in so that a cleared list can be told from one that was empty all
        // along.
        session.friendsArray.push_back(userOf("50002"));
        EXPECT_EQ(LogoutClearState(), c.signedIn);
        EXPECT_EQ(session.friendsArray.empty(), c.ended);
        EXPECT_EQ(session.pySessionKey.has_value(), !c.ended);
        // A session that was not ended must keep exactly what the row put in, so the expected
        // value combines the starting state with ended. For "no user", connected stays true and
        // the user stays absent.
        EXPECT_EQ(session.socialNetworkIsConnected, c.connected && !c.ended);
        EXPECT_EQ(session.currentUser.has_value(), c.user && !c.ended);
    }
}

// Both requests need a signed-in module with a current user. The owned games are then fetched only
// if the user's list was never set. The invites are fetched only if a root exists and shows the
// logo or the window, whatever the state of the games. The fourth row has the games already and
// the window open, so it fetches invites alone.
TEST(SocialApi, PostLoginRequestsFetchOwnedGamesOnceAndInvitesWithTheLogoOrWindowShowing) {
    struct Case {
        char const* name;
        bool loggedIn;
        bool user;
        bool gamesFetched;
        bool root;
        bool logoShowing;
        bool uiShowing;
        bool fetchesGames;
        bool fetchesInvites;
    };
    Case const cases[] = {
        {"signed out", false, true, false, true, true, true, false, false},
        {"no current user", true, false, false, true, true, true, false, false},
        {"games not fetched, logo showing", true, true, false, true, true, false, true, true},
        {"games fetched, window showing", true, true, true, true, false, true, false, true},
        {"nothing showing", true, true, false, true, false, false, true, false},
        {"no root", true, true, false, false, false, false, true, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        SocialSdk sdk;
        RecordingModule module;
        module.loggedIn = c.loggedIn;
        // Without this the module reports signed in but has no user, which is enough to stop both
        // requests.
        if (c.user)
            module.user = userOf("50001", c.gamesFetched);
        testsupport::RecordingChains factory({"CRGetGamesOwned"});
        testsupport::RecordingRootInstalled ui;
        // The call makes the root, and ui.root is used only after it. In the "no root" row nothing
        // may touch ui.root.
        if (c.root) {
            CheckTESSELUIViewController();
            ui.root->logoShowing = c.logoShowing;
            ui.root->uiShowing = c.uiShowing;
        }
        // Making the root may leave calls of its own in the list. Clearing it here means that only
        // the post-login requests are compared below.
        ui.calls.clear();
        MakeDefaultPostLoginCorvidRequests();
        EXPECT_EQ(IsLoggedIn(), c.loggedIn);
        ASSERT_EQ(factory.started.size(), c.fetchesGames ? 1u : 0u);
        if (c.fetchesGames) {
            // The chain gets a list even for a single user, here the module's user 50001.
            Value const* ids = factory.started[0].inputs.find("meridianIds");
            ASSERT_NE(ids, nullptr);
            EXPECT_EQ(platform::writeJson(*ids).value_or(""), R"(["50001"])");
        }
        EXPECT_EQ(ui.calls, c.fetchesInvites ? std::vector<std::string>{"fetchInvites"}
                                             : std::vector<std::string>{});
    }
}

// Checks three requests as they reach the leaderboard fake. Each one is settled before lastRequest
// is read, because the call only queues the request and the fake sees it later.
TEST(SocialApi, LeaderboardStepsQueueTheirTypesWithTheirParameters) {
    SocialSdk sdk;
    // The fake makes up the user's id. The lookup by application name and application user id must
    // bring the same id back.
    std::string const id = sdk.leaderboard.addUser({"", "Ana", "device-1", "", "", "50001"});
    int const lookup = PylonGetUserIndirectPrivate("meridian", "50001");
    ASSERT_TRUE(sdk.settle(lookup));
    EXPECT_EQ(textAt(sdk.eventsOf(lookup).at(0).payload, "pylonUserId"), id);
    int const token = PylonGetTokenPrivate(std::nullopt, std::nullopt, "iphone", "device-1");
    ASSERT_TRUE(sdk.settle(token));
    // No user id: an empty path segment, which the service does not know.
    EXPECT_EQ(sdk.lastRequest().header("meridian_uid"), "");
    EXPECT_EQ(sdk.lastRequest().path, "/py/users//token");
    // The ids are joined with commas into one form field, and every field ends with "&", the last
    // one too. 50009 was never added to the fake but is still sent.
    int const pairs = GetPylonIdsPrivate(Value(Value::Array{Value("50001"), Value("50009")}));
    ASSERT_TRUE(sdk.settle(pairs));
    EXPECT_EQ(sdk.lastRequest().body,
              "game=skyvault&application=meridian&applicationUserIds=50001,50009&");
}

// An achievement list needs the achievement types. The first call therefore makes two requests,
// types first, and still ends with a single event under the one id the caller was given. The
// second call finds the types already known and adds only the third request.
TEST(SocialApi, FriendAchievementsFetchTheTypesFirstWhenUnknown) {
    SocialSdk sdk;
    std::string const id = sdk.leaderboard.addUser({"", "Ana", "device-1", "", "", "50001"});
    int const first = GetFriendAchievementsByPylonId(id);
    ASSERT_TRUE(sdk.settle(first));
    EXPECT_EQ(eventIds(sdk.eventsOf(first)), std::vector<int>{MTXEvent::AchievementsReady});
    ASSERT_EQ(sdk.leaderboard.requests().size(), 2u);
    EXPECT_EQ(sdk.leaderboard.requests()[0].path, "/py/achievementtypes");
    // The id is kept in the session record, which lets the second step finish under the id of the
    // first.
    EXPECT_EQ(socialInfo().requestId, first);
    int const second = GetFriendAchievementsByPylonId(id);
    ASSERT_TRUE(sdk.settle(second));
    ASSERT_EQ(sdk.leaderboard.requests().size(), 3u);
    EXPECT_EQ(sdk.lastRequest().path, "/py/users/" + id + "/achievement");
}

// Reads back the JSON that ChangeUserProfile leaves in the session record, without waiting for a
// reply. Fields that were not filled in must be missing from it altogether and not sent empty.
TEST(SocialApi, AProfileChangeSendsOnlyWhatIsGiven) {
    SocialSdk sdk;
    RecordingModule module;
    IdentityUserProfile profile;
    profile.first_name = "Ana";
    // Not every number is sent: gender 2 and a display name switch of 0 leave their keys out, just
    // like the names that were never set.
    profile.gender = 2;
    profile.useRealnameAsDisplayname = 0;
    EXPECT_GE(ChangeUserProfile(profile), 0);
    std::optional<Value> const sent = platform::parseJson(socialInfo().getParamsData());
    ASSERT_TRUE(sent);
    EXPECT_EQ(textAt(*sent, "firstName"), "Ana");
    EXPECT_EQ(textAt(*sent, "clientApiVersion"), "1.0.2");
    EXPECT_EQ(textAt(*sent, "authToken"), "token-7");
    for (char const* absent : {"gender", "displayNameSwitch", "lastName", "mobileNumber"})
        EXPECT_EQ(textAt(*sent, absent), "<none>") << absent;
    // The same fields with values that do count: gender 1 goes out as "female" and the switch
    // value 2 as "1". The numbers in the profile are thus not the ones on the wire.
    profile.gender = 1;
    profile.useRealnameAsDisplayname = 2;
    ChangeUserProfile(profile);
    std::optional<Value> const again = platform::parseJson(socialInfo().getParamsData());
    EXPECT_EQ(textAt(*again, "gender"), "female");
    EXPECT_EQ(textAt(*again, "displayNameSwitch"), "1");
}

// The SB functions take a client number, and the events for their ids must carry it, here 2. The
// client is registered with the recorder before the first call. No social network is set up in
// this test, so the friends request ends with event 65 and nobody counts as logged in.
TEST(SocialApi, WrappersOwnTheirIdsForTheClient) {
    SocialSdk sdk;
    sdk.recorder.registerClient(2);
    int const id = SBLogOut(false, 2);
    ASSERT_TRUE(sdk.settle(id));
    std::vector<SdkEvent> const events = sdk.eventsOf(id);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].client, 2);
    int const friends = SBGetFacebookFriends(2);
    ASSERT_TRUE(sdk.settle(friends));
    ASSERT_EQ(sdk.eventsOf(friends).size(), 1u);
    EXPECT_EQ(sdk.eventsOf(friends)[0].eventId, 65);
    EXPECT_FALSE(SBIsFBLoggedIn());
}

// The social network's and the web-mail service's fake clients behind the session record's
// agents, the application id known to the user record.
struct SocialNetworkSdk : SocialSdk {
    // The base and the members are complete when this body runs. With the application id set, a
    // login can start at once and does not have to wait for the director's reply.
    SocialNetworkSdk() {
        recorder.registerClient(2);
        mtxUserInfo->m_FacebookAppId = "4711";
    }
    // Lets both fake services answer, then waits for the id's event.
    bool settleAnswered(int requestId) {
        // There is no client until an agent has been made, so the pointer is checked. The fakes
        // hold their answers back until answerAll is called, which is why plain settle is not
        // enough for requests that go through them.
        if (clients.client())
            clients.client()->answerAll();
        contacts.answerAll();
        return settle(requestId);
    }
    // The order of these members matters: clients is built from tables and keychain, so both must
    // come before it and are destroyed after it. The keychain file lies in a temporary directory
    // of this fixture's own, so a login is not shared between fixtures.
    testsupport::SocialNetworkTables tables;
    testsupport::TempDir keychain;
    testsupport::SocialNetworkClients clients{tables, [] { return TrackingWallClock(); },
                                              keychain.file("Keychain")};
    testsupport::FakeContactsClient contacts;
};

// Success, failure and cancelling each have their own event, and a login must end with exactly one
// of them. Only the failure carries an error code, and only the success leaves the agent logged
// in.
TEST(SocialApi, SocialNetworkLoginEndsOnceThroughTheAgent) {
    struct Case {
        testsupport::SocialOutcome outcome;
        int event;
        char const* errorCode;
        bool loggedIn;
    };
    Case const cases[] = {
        {testsupport::SocialOutcome::Complete, MTXEvent::SocialLoginSucceeded, "<none>", true},
        {testsupport::SocialOutcome::Fail, MTXEvent::SocialLoginFailed, "-1003", false},
        {testsupport::SocialOutcome::Cancel, MTXEvent::SocialLoginCancelled, "<none>", false},
    };
    for (Case const& c : cases) {
        SocialNetworkSdk sdk;
        // This makes the client, so it has to come before the outcome is set on it. The login
        // below then uses that same client.
        socialInfo().initSocial("4711");
        ASSERT_NE(sdk.clients.client(), nullptr);
        sdk.clients.client()->loginOutcome = c.outcome;
        EXPECT_FALSE(SBIsFBLoggedIn());
        int const login = SBFBLogin(std::vector<std::string>{"offline_access"}, 2);
        EXPECT_EQ(socialInfo().fbLoginRequestId, login);
        ASSERT_TRUE(sdk.settleAnswered(login));
        std::vector<SdkEvent> const events = sdk.eventsOf(login);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].client, 2);
        EXPECT_EQ(events[0].eventId, c.event);
        EXPECT_EQ(textAt(events[0].payload, "errorCode"), c.errorCode);
        EXPECT_EQ(SBIsFBLoggedIn(), c.loggedIn);
        // The permissions given are those the login asks for.
        ASSERT_FALSE(sdk.clients.client()->authorizations.empty());
        EXPECT_EQ(sdk.clients.client()->authorizations[0],
                  std::vector<std::string>{"offline_access"});
    }
}

TEST(SocialApi, FriendsAndLogOutGoThroughTheLoggedInAgent) {
    SocialNetworkSdk sdk;
    Value row = Value::dictionary();
    row.set("uid", "2002");
    row.set("name", "Bo Ek");
    sdk.tables.friendRows.append(row);
    ASSERT_TRUE(sdk.settleAnswered(SBFBLogin(std::nullopt, 2)));
    ASSERT_TRUE(SBIsFBLoggedIn());
    // The login may have made requests of its own, so the checks below compare with this count and
    // not with zero.
    size_t const asked = sdk.clients.client()->requests.size();
    int const friends = SBGetFacebookFriends(2);
    ASSERT_TRUE(sdk.settleAnswered(friends));
    std::vector<SdkEvent> const answered = sdk.eventsOf(friends);
    ASSERT_EQ(eventIds(answered), std::vector<int>{78});
    Value const* list = answered[0].payload.find("friendsList");
    // Each condition guards the next one, so a missing list or one of another type fails the test
    // instead of being dereferenced.
    ASSERT_TRUE(list && list->asArray() && list->asArray()->size() == 1u);
    EXPECT_EQ(textAt(list->asArray()->front(), "facebookId"), "2002");
    EXPECT_EQ(sdk.clients.client()->requests.size(), asked + 1);
    // A fresh list answers from the record, asking the network nothing.
    int const again = SBGetFacebookFriends(2);
    ASSERT_TRUE(sdk.settleAnswered(again));
    ASSERT_EQ(eventIds(sdk.eventsOf(again)), std::vector<int>{78});
    EXPECT_EQ(sdk.clients.client()->requests.size(), asked + 1);
    int const logout = SBFBLogout(2);
    ASSERT_TRUE(sdk.settleAnswered(logout));
    EXPECT_EQ(eventIds(sdk.eventsOf(logout)), std::vector<int>{69});
    EXPECT_EQ(sdk.clients.client()->logouts, 1);
    EXPECT_FALSE(SBIsFBLoggedIn());
    // The list fetched before is not handed out once the user has logged out. The request fails
    // with event 65, the same as when no network is set up at all.
    int const none = SBGetFacebookFriends(2);
    ASSERT_TRUE(sdk.settleAnswered(none));
    EXPECT_EQ(eventIds(sdk.eventsOf(none)), std::vector<int>{65});
}

// The account's password is "pw" in both runs and only the password given to the call changes.
// Either way there is one event for client 2, and the contacts client must hold no credentials
// afterwards.
TEST(SocialApi, ContactsComeThroughTheContactsAgent) {
    struct Case {
        char const* password;
        int event;
        size_t contacts;
    };
    for (Case const c : {Case{"pw", MTXEvent::ContactsImported, 1},
                         Case{"wrong", MTXEvent::ContactsImportFailed, 0}}) {
        SocialNetworkSdk sdk;
        testsupport::ContactsAccount account;
        account.password = "pw";
        account.entries.append(testsupport::contactEntry("Bo", {{"bo@mail", true}}));
        sdk.contacts.accounts["ann@mail"] = account;
        int const id = SBGetGoogleContacts("ann@mail", c.password, 2);
        ASSERT_TRUE(sdk.settleAnswered(id)) << c.password;
        std::vector<SdkEvent> const events = sdk.eventsOf(id);
        ASSERT_EQ(events.size(), 1u) << c.password;
        EXPECT_EQ(events[0].client, 2);
        EXPECT_EQ(events[0].eventId, c.event) << c.password;
        Value const* list = events[0].payload.find("contactsList");
        // A missing list counts as 0 contacts, so the failed import passes whether its payload has
        // an empty list or none.
        EXPECT_EQ(list && list->asArray() ? list->asArray()->size() : 0u, c.contacts);
        EXPECT_FALSE(sdk.contacts.holdsCredentials());
    }
}

TEST(SocialApi, ALoginWithoutTheApplicationIdWaitsForTheDirector) {
    SocialNetworkSdk sdk;
    // Takes back the id the fixture set. An agent cannot be made without it, so FBLogin only notes
    // its id and permissions and marks the login as awaited.
    mtxUserInfo->m_FacebookAppId.clear();
    int const login = FBLogin(std::vector<std::string>{"publish_stream"});
    EXPECT_EQ(socialInfo().fbLoginRequestId, login);
    EXPECT_EQ(socialInfo().extPermissions, std::vector<std::string>{"publish_stream"});
    EXPECT_TRUE(sdk.social.loginAwaited);
    EXPECT_EQ(sdk.clients.client(), nullptr);
    // The second call gives no permissions, so those of the first are kept. Its id is the one the
    // login finally ends under, and both calls together lead to a single authorization.
    int const again = FBLogin(std::nullopt);
    EXPECT_EQ(socialInfo().extPermissions, std::vector<std::string>{"publish_stream"});
    // The director's reply makes the agent and resumes the login.
    ASSERT_TRUE(sdk.tickUntil([&] { return sdk.clients.client() != nullptr; }));
    EXPECT_FALSE(sdk.social.loginAwaited);
    EXPECT_EQ(sdk.clients.client()->authorizations,
              std::vector<std::vector<std::string>>{{"publish_stream"}});
    sdk.clients.client()->answerAll();
    ASSERT_TRUE(sdk.waitForEvent(MTXEvent::SocialLoginSucceeded, again));
}

// A caller waiting for the login button gets it with the director's reply, instead of a
// login; the button is the agent's, set to the remembered style.
TEST(SocialApi, AnAwaitedLoginButtonComesWithTheDirectorsReply) {
    SocialNetworkSdk sdk;
    // There is no agent yet, and so no button to give.
    EXPECT_EQ(GetFBButton(1), nullptr);
    // Both flags are set by hand to show which one wins. The reply clears both but delivers only
    // the button, and the client's empty list of authorizations shows that no login was started.
    sdk.social.buttonAwaited = true;
    sdk.social.loginAwaited = true;
    socialInfo().loginButtonStyle = 2;
    int const director = sdk.queue(8);
    ASSERT_TRUE(sdk.waitForEvent(MTXEvent::DirectorReplyHandled, director));
    std::vector<SdkEvent> const events = sdk.eventsOf(director);
    // The ids are in the same order as the events, so a position found here is also the index of
    // the event's payload.
    std::vector<int> const ids = testsupport::eventIds(events);
    auto const button = std::find(ids.begin(), ids.end(), MTXEvent::SocialLoginButton);
    ASSERT_NE(button, ids.end());
    // The button has to come before the event that closes the director's reply, so that a caller
    // who waits for that event already has it.
    EXPECT_LT(button, std::find(ids.begin(), ids.end(), MTXEvent::DirectorReplyHandled));
    EXPECT_EQ(textAt(events[button - ids.begin()].payload, "buttonType"), "2");
    EXPECT_FALSE(sdk.social.buttonAwaited);
    EXPECT_FALSE(sdk.social.loginAwaited);
    ASSERT_NE(sdk.clients.client(), nullptr);
    EXPECT_TRUE(sdk.clients.client()->authorizations.empty());
    std::shared_ptr<platform::SocialLoginButton> const shown = GetFBButton(2);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->buttonType(), 2);
    // There is one button for the agent. Asking with another style gives the same object and
    // changes its style, so the pointer taken earlier now shows 3 as well.
    EXPECT_EQ(GetFBButton(3), shown);
    EXPECT_EQ(shown->buttonType(), 3);
}

TEST(SocialApi, StartingSignsInAutomaticallyAndTheStandInEndsIt) {
    SocialSdk sdk;
    RecordingModule module;
    testsupport::StandInsFor standIn({"CRAutoLogin"});  // though the chain is built
    EXPECT_EQ(StartCorvid(false), 1);
    EXPECT_FALSE(IsSocialAuthenticationEnabled());
    EXPECT_GT(module.starts, 0);
    ASSERT_FALSE(sdk.recorder.events.empty());
    EXPECT_EQ(sdk.recorder.events.back().eventId, 117);
    EXPECT_EQ(sdk.recorder.events.back().requestId, 0);
    // StartCorvid returns 1 and not the id of the sign-in, so the end is looked for by its event
    // number among everything recorded.
    ASSERT_TRUE(sdk.tickUntil([&] {
        return std::any_of(sdk.recorder.events.begin(), sdk.recorder.events.end(),
                           [](SdkEvent const& e) { return e.eventId == 120; });
    }));
    auto const ended = std::find_if(sdk.recorder.events.begin(), sdk.recorder.events.end(),
                                    [](SdkEvent const& e) { return e.eventId == 120; });
    EXPECT_EQ(textAt(ended->payload, "errorCode"), "-21003");
    // A second start still takes over the new setting, although the first has already run.
    StartCorvid(true);
    EXPECT_TRUE(IsSocialAuthenticationEnabled());
}

}  // namespace
