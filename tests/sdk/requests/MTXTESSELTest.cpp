// The account module's interface against the SDK started on the fake backend: the request
// functions' refusals and the states they queue, the event callback's table (failures as
// 36, results held for a stale friend list and replayed, the friend-id list kept from the
// clients, the cache effects), the error formatting, logging out, the own record, the token
// renewal timer on the hand-moved clock and the resume check, and the account module as the
// SDK core's default.
#include "sdk/core/AccountModule.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CoreStartup.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/CorvidState.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/core/SocialInfo.h"
#include "sdk/requests/AuthTokenRenewer.h"
#include "sdk/requests/ChainFactory.h"
#include "sdk/requests/FriendListDependentRequestMgr.h"
#include "sdk/requests/MTXTESSEL.h"
#include "sdk/social/QKMTX_TESSELData.h"
#include "support/RecordingChains.h"
#include "support/SocialSdk.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using platform::Value;
using testsupport::eventIds;
using testsupport::RecordingChains;
using testsupport::SdkEvent;
using testsupport::SocialSdk;
using testsupport::textAt;

// Shows up in the request URLs the tests look for, as in "quarryId=4242" and "/9/user/4242".
constexpr uint64_t OWN_ID = 4242;
// Carries its path prefix on purpose. The "AuthToken" header is expected to hold only "tok-1",
// while a password change sends the whole text percent-encoded, as "%2Fauthtoken%2Ftok-1".
constexpr char TOKEN[] = "/authtoken/tok-1";

// Builds payloads inline. An empty argument list gives an empty dictionary, which is not the same
// as the null Value() that some cases pass.
Value dict(std::initializer_list<std::pair<char const*, Value>> entries) {
    Value out = Value::dictionary();
    for (auto const& [key, value] : entries)
        out.set(key, value);
    return out;
}

Value list(std::initializer_list<Value> items) {
    return Value(Value::Array(items));
}

// Puts the signed-in state in place directly, without a sign-in event, so no event or user record
// comes from it. It needs a live SocialSdk, and it may be called when the module is already
// started.
void signIn() {
    MTXTESSEL_Start();
    g_LoggedIn = true;
    g_UserInfo.quarryId = OWN_ID;
    MTXTESSEL_SetAuthTokenString(std::string(TOKEN));
}

// The controller's queued record of the request id; none when nothing was queued.
std::optional<Value> queuedRecord(int requestId) {
    // Reads the queue through mtxController, so a SocialSdk must be alive. Ids are compared as
    // text, and the first match wins.
    for (Value const& record : mtxController->requestsQ) {
        if (textAt(record, "requestId") == std::to_string(requestId))
            return record;
    }
    return std::nullopt;
}

// The module state the request id was queued with; -1 when it was not queued.
int queuedState(int requestId) {
    std::optional<Value> const record = queuedRecord(requestId);
    // -1 means only that no record was found. A record whose state is not a number makes std::stoi
    // throw, which fails the test instead of passing for "not queued".
    return record ? std::stoi(textAt(*record, "moduleState")) : -1;
}

// The queued request's URL, "AuthToken" header and body, as "URL AuthToken:token Body:body".
std::string sentText(int requestId) {
    std::optional<Value> const record = queuedRecord(requestId);
    // An empty string never contains an expected text, so a request that was not queued fails the
    // search instead of passing it.
    if (!record)
        return std::string();
    Value const* headers = record->find("requestHeaders");
    Value const* body = record->find("postData");
    // Joining the parts in a fixed order lets one substring check two of them: "friendId=77
    // AuthToken:tok-1" holds only if the URL ends in that id and the header has that token. A
    // missing header or body leaves its part empty.
    return textAt(*record, "url") +
           " AuthToken:" + (headers ? textAt(*headers, "AuthToken") : std::string()) + " Body:" +
           (body && body->asData() ? std::string(body->asData()->begin(), body->asData()->end())
                                   : std::string());
}

// The events clients received, of one request id.
// The user records of a result list, decoded.
std::vector<SocialUser> usersIn(Value const& payload, char const* key) {
    // A missing key and a value that is not a list both give an empty result, so callers check the
    // size before they index.
    std::vector<SocialUser> users;
    Value const* items = payload.find(key);
    if (!items || !items->asArray())
        return users;
    for (Value const& item : *items->asArray()) {
        // Entries that do not open as a SocialUser, or do not decode, are dropped without a sign,
        // while the rest keep their order. A size check in a test therefore also proves that every
        // expected entry decoded.
        auto const decoder = platform::KeyedDecoder::open(item, {SocialUser::kClassName});
        if (std::optional<SocialUser> user =
                decoder ? SocialUser::initWithCoder(*decoder) : std::nullopt)
            users.push_back(*user);
    }
    return users;
}

// The tracking records of one event type, as their first values.
std::vector<std::string> tracked(int eventType) {
    // The values come in the dictionary's own order, not in the order of tracking. The tests that
    // expect more than one value expect equal ones, so the order does not matter there.
    std::vector<std::string> values;
    for (auto const& [key, record] : *mtxUserInfo->m_TrackingData.asDictionary()) {
        if (textAt(record, "eventType") == std::to_string(eventType))
            values.push_back(textAt(record, "eventValue01"));
    }
    return values;
}

// Runs one table of requests in three passes: before the start, started without a user, and signed
// in. Each pass changes the global state for the next, so their order matters.
TEST(MTXTESSEL, RequestFunctionsRefuseBeforeTheStartAndWithoutASignedInUser) {
    // state is the module state the request must be queued with. needsSignIn marks the requests
    // that must be refused while nobody is signed in. sent, where given, is a piece of the text
    // built by sentText.
    struct Case {
        char const* name;
        std::function<int()> call;
        int state;
        bool needsSignIn;
        char const* sent = nullptr;  // the own ids and token as the request carries them
    };
    sdk::AccountModule& module = sdk::accountModule();
    // Wraps an operation called by name into a function the table can run later and repeatedly.
    // name and arguments are captured by value because they are gone by the time it runs; only the
    // module is held by reference.
    auto op = [&module](char const* name, Value arguments = Value::dictionary()) {
        return [&module, name, arguments] { return module.call(name, arguments); };
    };
    // Some rows call the MTXTESSEL functions directly and others go through the module's call by
    // name, so both ways in are covered. Nothing runs while the table is built, which is why it
    // can stand before the SDK is started.
    Case const cases[] = {
        {"AuthenticateTesselUser token", [] { return MTXTESSEL_AuthenticateTesselUser("5", "e"); },
         1, false},
        {"AuthenticateTesselUser password",
         [] { return MTXTESSEL_AuthenticateTesselUser("5", "a@b", "pw"); }, 1, false},
        {"AuthenticateQuarryOnlyUser",
         op("AuthenticateQuarryOnlyUser", dict({{"email", "a@b"}, {"password", "p"}})), 2, false},
        {"GetAuthToken", [] { return MTXTESSEL_GetAuthToken("5", "e"); }, 3, false},
        {"RegisterTesselUser",
         [] {
             return MTXTESSEL_RegisterTesselUser("5", "ann", "a@b", "pw", "2000-01-01", "PT", "en",
                                                 "1", "ACTIVE", true, false);
         },
         17, false},
        {"GetAvailableUsername", op("GetAvailableUsername", dict({{"userName", "ann"}})), 48,
         false},
        {"ForgotPassword", op("ForgotPassword", dict({{"email", "a@b"}})), 10, false},
        {"SearchUser", op("SearchUser", dict({{"text", "ann"}, {"page", 2}})), 9, false},
        {"IsUsernameAvailable", op("IsUsernameAvailable", dict({{"userName", "ann"}})), 6, false},
        {"GetRegisteredUsersByFacebookId",
         op("GetRegisteredUsersByFacebookId", dict({{"facebookIds", list({"f1"})}})), 33, false},
        {"GetRegisteredUsersByEmail",
         op("GetRegisteredUsersByEmail", dict({{"emails", list({"a@b"})}})), 5, false},
        {"SearchUsersByEmail", op("SearchUsersByEmail", dict({{"emails", list({"a@b"})}})), 43,
         false},
        {"GetDocument", op("GetDocument", dict({{"documentType", "terms"}})), 15, false},
        {"ChangePassword", op("ChangePassword", dict({{"newPassword", "pw2"}})), 22, true,
         "uid=50001&newPassword=pw2&authToken=%2Fauthtoken%2Ftok-1"},
        {"DeleteFriend", op("DeleteFriend", dict({{"quarryId", "77"}})), 23, true,
         "quarryId=4242&friendId=77 AuthToken:tok-1"},
        {"InviteFriend", op("InviteFriend", dict({{"quarryId", "77"}, {"source", "mobile"}})), 24,
         true},
        {"AcceptInvite", op("AcceptInvite", dict({{"quarryId", "77"}})), 25, true},
        {"DeclineInvite", op("DeclineInvite", dict({{"quarryId", "77"}})), 26, true},
        {"GetPendingReceivedInvites", op("GetPendingReceivedInvites"), 27, true},
        {"GetPendingSentInvites", op("GetPendingSentInvites"), 28, true},
        {"BlockUser", op("BlockUser", dict({{"quarryId", "77"}})), 30, true,
         "quarryId=4242&friendId=77 AuthToken:tok-1"},
        {"UnblockUser", op("UnblockUser", dict({{"quarryId", "77"}})), 31, true},
        {"MapFacebookUser", [] { return MTXTESSEL_MapFacebookUser("fb-1"); }, 18, true},
        {"GetDiscoverableByFacebookStatus", op("GetDiscoverableByFacebookStatus"), 34, true},
        {"ChangeDiscoverableByFacebookStatus",
         op("ChangeDiscoverableByFacebookStatus", dict({{"discoverable", true}})), 35, true},
        {"GetFrontEndGalleries", op("GetFrontEndGalleries", dict({{"locale", "en_US"}})), 36, true},
        {"GetAvatarsByGalleryId",
         [] { return MTXTESSEL_GetAvatarsByGalleryId(3, std::nullopt, std::nullopt); }, 37, true},
        {"GetAvatarsByUserIds",
         [] {
             return MTXTESSEL_GetAvatarsByUserIds({"7", "8"});
         },
         38, true},
        {"SetUserAvatar", [] { return MTXTESSEL_SetUserAvatar(9); }, 39, true, "/9/user/4242"},
        {"GetEmailOptInStatus", op("GetEmailOptInStatus"), 40, true, "quarryUid=4242"},
        {"ChangeDiscoverableByEmail",
         op("ChangeDiscoverableByEmail", dict({{"discoverable", false}})), 41, true},
        {"ChangeEmailVisibility", op("ChangeEmailVisibility", dict({{"audience", 4}})), 42, true},
        {"ReportUser", op("ReportUser", dict({{"quarryId", "77"}, {"message", "m"}})), 44, true,
         "\"language\":\"en\""},
        {"CheckProfileVisibility", op("CheckProfileVisibility", dict({{"quarryId", "77"}})), 45,
         true, "/user/4242/visibility/friend/77 AuthToken:tok-1"},
        {"GetProfilePrivacy", op("GetProfilePrivacy"), 46, true},
        {"SetProfilePrivacy", op("SetProfilePrivacy", dict({{"audience", 1}})), 47, true},
    };
    SocialSdk sdk;
    // Reads the size through the global on each call, so it gives the present length and not the
    // one at this point.
    auto const queuedCount = [] { return mtxController->requestsQ.size(); };
    for (Case const& c : cases) {
        size_t const before = queuedCount();
        // Before the start every request gets the same refusal, even those that need a user: the
        // check for a started module comes ahead of the one for a sign-in.
        EXPECT_EQ(c.call(), sdk::kModuleNotStarted) << c.name;
        // The return code alone would not show a request that was refused and queued all the same.
        EXPECT_EQ(queuedCount(), before) << c.name;
    }
    MTXTESSEL_Start();
    for (Case const& c : cases) {
        // These requests work without a user, so in this pass they would be queued and not
        // refused.
        if (!c.needsSignIn)
            continue;
        size_t const before = queuedCount();
        EXPECT_EQ(c.call(), sdk::kModuleNotLoggedIn) << c.name;
        EXPECT_EQ(queuedCount(), before) << c.name;
    }
    signIn();
    for (Case const& c : cases) {
        int const id = c.call();
        // A request id is zero or more, and the refusals must fall below that. Stopping here keeps
        // a refusal code from being looked up in the queue as if it were an id.
        ASSERT_GE(id, 0) << c.name;
        EXPECT_EQ(queuedState(id), c.state) << c.name;
        if (c.sent) {
            // Only part of the text is compared, and the whole of it is printed on failure.
            EXPECT_NE(sentText(id).find(c.sent), std::string::npos) << sentText(id);
        }
    }
    // Signed in without a token counts as not signed in; a password change asks only for
    // a token that is not empty.
    g_AuthToken.reset();
    // The flag is still set here and only the token is gone, so this proves that the flag alone is
    // not enough.
    EXPECT_EQ(MTXTESSEL_DeleteFriend(77), sdk::kModuleNotLoggedIn);
    g_LoggedIn = false;
    // Sets an empty token, as opposed to none. With the flag cleared, the token is now the only
    // thing the next two password changes can differ by: "" is refused and "t" is accepted.
    MTXTESSEL_SetAuthTokenString(std::string());
    EXPECT_EQ(MTXTESSEL_ChangePassword("pw"), sdk::kModuleNotLoggedIn);
    MTXTESSEL_SetAuthTokenString(std::string("t"));
    EXPECT_GE(MTXTESSEL_ChangePassword("pw"), 0);
    // An unknown name gets the same code as a module that is not started, although the module is
    // running here. Callers cannot tell the two apart by the code.
    EXPECT_EQ(sdk::accountModule().call("NoSuchOperation", Value::dictionary()),
              sdk::kModuleNotStarted);
}

// The cache changes when the request is made, not when its answer comes: no event is handled
// anywhere in this test.
TEST(MTXTESSEL, InvitationRequestsRecordTheInviterAndDropTheSentInvitations) {
    SocialSdk sdk;
    signIn();
    QKMTX_TESSELData& cache = tesselData();
    // Fills the cache first, and the check after it makes sure of that. Otherwise the later "no
    // sent invitations" would hold without the request having done anything.
    cache.updateSentInvites(list({"5"}));
    ASSERT_TRUE(cache.getSentInvites());
    ASSERT_GE(MTXTESSEL_InviteFriend(5, "", "", ""), 0);
    EXPECT_FALSE(cache.getSentInvites());
    // The id is larger than 32 bits can hold, so the recorded text would differ if it were
    // narrowed on the way.
    ASSERT_GE(MTXTESSEL_AcceptInvite(12345678901234ULL, std::nullopt), 0);
    EXPECT_EQ(cache.mInviterAcceptedOrDeclined, "12345678901234");
    // The later request replaces the recorded inviter; only one is kept at a time.
    ASSERT_GE(MTXTESSEL_DeclineInvite(99), 0);
    EXPECT_EQ(cache.mInviterAcceptedOrDeclined, "99");
    // A refused request changes nothing.
    g_LoggedIn = false;
    EXPECT_EQ(MTXTESSEL_DeclineInvite(7), sdk::kModuleNotLoggedIn);
    // Still "99" and not "7": the refusal comes before the inviter is recorded.
    EXPECT_EQ(cache.mInviterAcceptedOrDeclined, "99");
}

// The fetch never reaches the backend here, yet the caller still gets a valid id and one failure
// event under it.
TEST(MTXTESSEL, AFriendIdFetchWithoutASignedInUserAnswers273NextUnderANewId) {
    SocialSdk sdk;
    int const id = MTXTESSEL_GetFriendIdListPrivate();
    // signIn has not run yet, so it is the fetch itself that started the module.
    EXPECT_TRUE(MTXTESSEL_IsStarted());
    ASSERT_GE(id, 0);
    EXPECT_EQ(queuedState(id), -1);
    // The failure must not arrive inside the call. The caller would otherwise get the event before
    // it knows the id it belongs to.
    EXPECT_TRUE(sdk.eventsOf(id).empty());
    ASSERT_TRUE(sdk.settle(id));
    std::vector<SdkEvent> const events = sdk.eventsOf(id);
    ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::FriendIdListFailed});
    EXPECT_EQ(textAt(events[0].payload, "errorCode"), "-21003");
    signIn();
    int const fetch = MTXTESSEL_GetFriendIdListPrivate();
    // The refused fetch used up its id, so a late event for it cannot be taken for the answer to
    // this one.
    EXPECT_NE(fetch, id);
    EXPECT_EQ(queuedState(fetch), 49);
}

// The event id changes on the way out, from ModuleRequestFailed to GenericFailure, and the result
// is turned into the standard error dictionary. A null result stays null.
TEST(MTXTESSEL, ModuleFailuresLeaveAsGenericFailures) {
    struct Case {
        Value result;
        Value want;
    };
    Case const cases[] = {
        {Value(), Value()},
        {dict({{"resultCode", -5}}), CreateStandardErrorDictionary("", "", "-5", "", "")},
        {dict({{"resultCode", "-9999"}, {"message", "busy"}}),
         CreateStandardErrorDictionary("", "", "-9999", "busy", "")},
    };
    SocialSdk sdk;
    MTXTESSEL_Start();
    // Counted up before use, so the cases run under 501, 502 and 503, and the events of one case
    // never show up in the next although they share an SDK.
    int requestId = 500;
    for (Case const& c : cases) {
        MTXTESSEL_HandleEvent(MTXEvent::ModuleRequestFailed, ++requestId, c.result, false);
        std::vector<SdkEvent> const events = sdk.eventsOf(requestId);
        ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::GenericFailure});
        EXPECT_EQ(events[0].payload, c.want);
    }
}

// A signed-in player with a stale friend list: the results that need friend flags wait for
// the friend-id fetch they start.
struct StaleFriendList {
    // The constructor's body runs after all members are built, so the SDK is already up when
    // signIn needs it, even though sdk is declared last.
    StaleFriendList() {
        signIn();
        tesselData().clearCachedAllFriendsIds();
    }
    // The friend-id fetch the last held result started.
    int lastFetch() const {
        // Goes through the whole queue without stopping, so the latest friend-id fetch wins. -1
        // means that no result has started one.
        int id = -1;
        for (Value const& record : mtxController->requestsQ) {
            if (textAt(record, "moduleState") == "49")
                id = std::stoi(textAt(record, "requestId"));
        }
        return id;
    }
    SocialSdk sdk;
};

// Each case hands in a result, sees that nothing goes out, answers the fetch with user 7 as the
// only friend, and then expects the original event under its original id with the flags filled in.
TEST(MTXTESSEL, HeldResultsAreReplayedWithTheFreshFriendFlags) {
    struct Case {
        int event;
        char const* key;  // where the user entries are
        Value entries;
    };
    // Both lists of users are built so that 7 turns out to be a friend and 8 does not.
    Value const userInfo = list({dict({{"quarryId", "7"}, {"username", "ann"}}),
                                 dict({{"quarryId", "8"}, {"username", "bob"}})});
    // The third entry has the id "0" and must be left out, so two users come back from three.
    Value const registered =
        list({dict({{"quarryId", "7"}, {"email", "a@b"}, {"tesselUsername", "ann"}}),
              dict({{"quarryId", "8"}, {"email", "b@b"}, {"tesselUsername", "bob"}}),
              dict({{"quarryId", "0"}, {"email", "z@b"}})});
    // Here the third entry has a valid id but an empty address, and is left out for that. The ids
    // come both as a number and as text, and both must end up as text.
    Value const found = list({dict({{"userId", 7}, {"emailAddress", "a@b"}}),
                              dict({{"userId", "8"}, {"emailAddress", "b@b"}}),
                              dict({{"userId", 9}, {"emailAddress", ""}})});
    Case const cases[] = {
        {MTXEvent::UserRecordsDone, "userInfo", userInfo},
        {MTXEvent::AccountModuleState9Done, "userInfo", userInfo},
        {MTXEvent::RegisteredUsersByEmailDone, "registeredUsersData", registered},
        {MTXEvent::AccountModuleState43Done, "bulkEmailSearchResults", found},
    };
    int requestId = 700;
    for (Case const& c : cases) {
        // A new SDK for each case. The answer to the fetch fills the friend cache, and with it
        // filled the next case's result would not be held.
        StaleFriendList stale;
        ++requestId;
        Value result = Value::dictionary();
        result.set(c.key, c.entries);
        MTXTESSEL_HandleEvent(c.event, requestId, result, false);
        EXPECT_TRUE(stale.sdk.eventsOf(requestId).empty()) << c.event;
        int const fetch = stale.lastFetch();
        // Without a fetch there would be no id to answer under, and the held result would have
        // nothing to wait for.
        ASSERT_GE(fetch, 0) << c.event;
        // The friend's id is the number 7 here and the text "7" in most of the held entries, so
        // the match has to work across both kinds.
        MTXTESSEL_HandleEvent(MTXEvent::FriendIdList, fetch,
                              dict({{"error", 0}, {"users", list({dict({{"userId", 7}})})}}),
                              false);
        std::vector<SdkEvent> const events = stale.sdk.eventsOf(requestId);
        ASSERT_EQ(eventIds(events), std::vector<int>{c.event});
        // The bulk search result comes in under "bulkEmailSearchResults" but goes out under
        // "registeredUsersData", the same key as the other search by address.
        char const* const out =
            c.event == MTXEvent::UserRecordsDone || c.event == MTXEvent::AccountModuleState9Done
                ? "userInfo"
                : "registeredUsersData";
        std::vector<SocialUser> const users = usersIn(events[0].payload, out);
        ASSERT_EQ(users.size(), 2u) << c.event;
        EXPECT_EQ(users[0].quarryId, "7");
        // The flags are 2 for a friend and 1 for someone who is not, so neither answer is the zero
        // of an unset number.
        EXPECT_EQ(users[0].is_friend, 2) << c.event;
        EXPECT_EQ(users[1].quarryId, "8");
        EXPECT_EQ(users[1].is_friend, 1) << c.event;
        if (c.event == MTXEvent::RegisteredUsersByEmailDone) {
            // The input has only "tesselUsername". It must fill both the username and the display
            // name.
            EXPECT_EQ(users[0].username, "ann");
            EXPECT_EQ(users[0].displayname, "ann");
        }
        // The replay must also take the result off the waiting list, or the next friend-id answer
        // would send it again.
        EXPECT_EQ(FriendListDependentRequestMgr::getInstance()->pendingCount(), 0u);
    }
}

// A held result is not lost when the fetch fails. It leaves under its own id as the error event of
// its pair, with the users it already had.
TEST(MTXTESSEL, AHeldResultLeavesAsItsErrorEventWhenTheFetchFails) {
    struct Case {
        int answer;
        Value result;
        // A failed friend-id list is kept from the clients, so its id receives nothing. A general
        // module failure is passed on as GenericFailure under the fetch's id and also ends the
        // waiting.
        std::vector<int> fetchEvents;  // what the fetch's own id receives
    };
    Case const cases[] = {
        {MTXEvent::FriendIdListFailed, dict({{"error", -21003}}), {}},
        {MTXEvent::ModuleRequestFailed, Value(), {MTXEvent::GenericFailure}},
    };
    for (Case const& c : cases) {
        StaleFriendList stale;
        Value const held = dict({{"userInfo", list({dict({{"quarryId", "7"}})})}});
        MTXTESSEL_HandleEvent(MTXEvent::UserRecordsDone, 801, held, false);
        // An error event of the pair goes on at once.
        MTXTESSEL_HandleEvent(MTXEvent::UserRecordsFailed, 802, dict({{"resultCode", -10001}}),
                              false);
        // Result 802 arrives while 801 is still held and the list is stale. It goes out first, so
        // events can overtake held ones.
        ASSERT_EQ(eventIds(stale.sdk.eventsOf(802)), std::vector<int>{MTXEvent::UserRecordsFailed});
        int const fetch = stale.lastFetch();
        ASSERT_GE(fetch, 0);
        MTXTESSEL_HandleEvent(c.answer, fetch, c.result, false);
        std::vector<SdkEvent> const events = stale.sdk.eventsOf(801);
        ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::UserRecordsFailed}) << c.answer;
        // The error event still carries the decoded users, so a client can show them without
        // knowing who is a friend.
        std::vector<SocialUser> const users = usersIn(events[0].payload, "userInfo");
        ASSERT_EQ(users.size(), 1u);
        EXPECT_EQ(users[0].quarryId, "7");
        EXPECT_EQ(eventIds(stale.sdk.eventsOf(fetch)), c.fetchEvents) << c.answer;
        // A failed fetch leaves the cache without a list. An empty list here would mean "no
        // friends" and would stop the next result from fetching again.
        EXPECT_FALSE(tesselData().getFriendIdList());
    }
}

// Goes through the ways past the waiting list in turn: an error event, a fresh friend list, and no
// signed-in user.
TEST(MTXTESSEL, ResultsGoOnAtOnceWithAFreshListOrWithoutASignedInUser) {
    StaleFriendList stale;
    Value const registered =
        dict({{"registeredUsersData",
               list({dict({{"quarryId", "7"}, {"email", "a@b"}, {"username", "ann"}})})}});
    // The error event of the pair is never held.
    MTXTESSEL_HandleEvent(MTXEvent::RegisteredUsersByEmailFailed, 901, registered, false);
    std::vector<SdkEvent> events = stale.sdk.eventsOf(901);
    ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::RegisteredUsersByEmailFailed});
    EXPECT_EQ(usersIn(events[0].payload, "registeredUsersData").size(), 1u);
    // -1 shows that the error event started no fetch either, although the friend list was stale.
    EXPECT_EQ(stale.lastFetch(), -1);
    // With the list in place the flag can be set at once: "7" is in it, so user 7 leaves with 2.
    tesselData().setCachedAllFriendsIds({"7"});
    MTXTESSEL_HandleEvent(MTXEvent::UserRecordsDone, 902,
                          dict({{"userInfo", list({dict({{"quarryId", "7"}})})}}), false);
    events = stale.sdk.eventsOf(902);
    ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::UserRecordsDone});
    EXPECT_EQ(usersIn(events[0].payload, "userInfo")[0].is_friend, 2);
    // The list is made stale again so that the missing sign-in is the only reason left for the
    // next result not to be held.
    tesselData().clearCachedAllFriendsIds();
    g_LoggedIn = false;
    MTXTESSEL_HandleEvent(MTXEvent::UserRecordsDone, 903, Value::dictionary(), false);
    EXPECT_EQ(eventIds(stale.sdk.eventsOf(903)), std::vector<int>{MTXEvent::UserRecordsDone});
}

// The list goes into the cache and its length into the tracking data, while clients hear nothing
// about it.
TEST(MTXTESSEL, TheFriendIdListReachesNoClientAndItsCountIsTrackedOncePerSignIn) {
    SocialSdk sdk;
    signIn();
    // The flag is global and may be left over from earlier use, so it is cleared before the first
    // count.
    SetHasFriendCountBeenLogged(false);
    Value const twoFriends =
        dict({{"error", 0}, {"users", list({dict({{"userId", 7}}), dict({{"userId", 8}})})}});
    MTXTESSEL_HandleEvent(MTXEvent::FriendIdList, 950, twoFriends, false);
    EXPECT_EQ(tesselData().getFriendIdList(), (std::vector<std::string>{"7", "8"}));
    // This result has no "error" field and still counts as a success.
    MTXTESSEL_HandleEvent(MTXEvent::FriendIdList, 951, dict({{"users", Value::array()}}), false);
    // An empty list is a known answer and differs from having no list. getFriendIdList must return
    // a value here, only one without entries.
    EXPECT_EQ(tesselData().getFriendIdList(), std::vector<std::string>{});
    // A second tracking record would add "0" for the empty list. Only the first list after the
    // flag was cleared is counted.
    EXPECT_EQ(tracked(80040), std::vector<std::string>{"2"});
    // The next sign-in counts again.
    SetHasFriendCountBeenLogged(false);
    MTXTESSEL_HandleEvent(MTXEvent::FriendIdList, 952, twoFriends, false);
    EXPECT_EQ(tracked(80040), (std::vector<std::string>{"2", "2"}));
    int ticks = 0;
    // Lets the loop go round until the condition has been asked 21 times, so an event that was
    // merely delayed would have shown up by the check below.
    sdk.tickUntil([&] { return ++ticks > 20; });
    for (int id : {950, 951, 952})
        EXPECT_TRUE(sdk.eventsOf(id).empty()) << id;
}

TEST(MTXTESSEL, InvitationAnswersChangeTheCachedInviterInvitationsAndFriends) {
    // The last three fields are the state expected after the event: the recorded inviter, whether
    // the invitation from "9" is still cached, and whether the friend list is.
    struct Case {
        int event;
        std::optional<std::string> inviter;
        bool invitationKept;
        bool friendsKept;
    };
    // Accepting drops the friend list because it has just changed, while declining leaves it. Both
    // failures clear the recorded inviter but keep the invitation, so it can be answered again. A
    // deleted friend leaves all three as they were.
    Case const cases[] = {
        {MTXEvent::InviteAccepted, std::nullopt, false, false},
        {MTXEvent::InviteAcceptFailed, std::nullopt, true, true},
        {MTXEvent::InviteDeclined, std::nullopt, false, true},
        {MTXEvent::InviteDeclineFailed, std::nullopt, true, true},
        {MTXEvent::FriendDeleteDone, "9", true, true},
        {MTXEvent::UserBlocked, "9", true, false},
    };
    for (Case const& c : cases) {
        SocialSdk sdk;
        signIn();
        QKMTX_TESSELData& cache = tesselData();
        // Every case starts from the same state in a new SDK: two invitations, "9" as the one
        // being answered, and a friend list that counts as fresh.
        cache.updateInvites({"9", "8"});
        cache.setCurrentInviter(std::string("9"));
        cache.setCachedAllFriendsIds({"1"});
        MTXTESSEL_HandleEvent(c.event, 960, dict({{"error", 0}}), false);
        EXPECT_EQ(cache.mInviterAcceptedOrDeclined, c.inviter) << c.event;
        // The set itself must survive even when "9" is taken out of it, and the next line reads
        // through it.
        ASSERT_TRUE(cache.mInvitesCached);
        EXPECT_EQ(cache.mInvitesCached->count("9") == 1, c.invitationKept) << c.event;
        EXPECT_EQ(cache.getFriendIdList().has_value(), c.friendsKept) << c.event;
        EXPECT_EQ(eventIds(sdk.eventsOf(960)), std::vector<int>{c.event});
    }
}

// Invitations and social-network matches hold little more than ids. The module hands them to a
// chain as inputs, and the event goes out only when that chain completes.
TEST(MTXTESSEL, ResultsThatStartChainsReachTheClientsOnlyThroughThem) {
    SocialSdk sdk;
    signIn();
    // Records the starts of the two named chains, so the test can read what they were given. It
    // has to be in place before the first event is handled.
    RecordingChains chains({"CRInviteGetUserInfo", "CRGetRegisteredUsersByFacebookId"});
    MTXTESSEL_HandleEvent(MTXEvent::SentInvitationsReady, 970,
                          dict({{"invitations", list({"11", "12"})}}), false);
    // The second entry has no user id and must not reach the chain, so one inviter is left of two.
    MTXTESSEL_HandleEvent(
        MTXEvent::ReceivedInvitationsReady, 971,
        dict({{"invitations", list({dict({{"userId", "21"}}), dict({{"comment", "x"}})})}}), false);
    // The ids are numbers here and must come out as the texts "31" and "5". The entry with the id
    // "0" is dropped.
    MTXTESSEL_HandleEvent(MTXEvent::AccountModuleState33Done, 972,
                          dict({{"bulkPersonas", list({dict({{"userId", 31}, {"facebookId", 5}}),
                                                       dict({{"userId", "0"}})})}}),
                          false);
    // Neither outcome of this request may produce an event. Both go under 973, so one check at the
    // end covers the pair.
    for (int silent : {MTXEvent::AccountModuleState18Done, MTXEvent::AccountModuleState18Failed})
        MTXTESSEL_HandleEvent(silent, 973, Value::dictionary(), false);
    // A failed social-network search starts no lookup: it reaches the client as it is.
    MTXTESSEL_HandleEvent(MTXEvent::AccountModuleState33Failed, 974,
                          dict({{"resultCode", "-20022"}}), false);
    EXPECT_EQ(eventIds(sdk.eventsOf(974)), std::vector<int>{MTXEvent::AccountModuleState33Failed});
    // One each for 970, 971 and 972. Results 973 and 974 must not have added any.
    ASSERT_EQ(chains.started.size(), 3u);
    EXPECT_EQ(chains.started[0].requestId, 970);
    EXPECT_EQ(chains.started[0].successEvent, MTXEvent::SentInvitationsReady);
    // The success event stands in the error place as well, so the sent invitations are reported as
    // ready even if the user lookup fails. The received ones, checked below, do report a failure.
    EXPECT_EQ(chains.started[0].errorEvent, MTXEvent::SentInvitationsReady);
    EXPECT_FALSE(chains.started[0].removeRequestIdOnFinish);
    EXPECT_EQ(usersIn(chains.started[0].inputs, "invites").size(), 2u);
    EXPECT_EQ(chains.started[1].errorEvent, MTXEvent::ReceivedInvitationsFailed);
    std::vector<SocialUser> const inviters = usersIn(chains.started[1].inputs, "invites");
    ASSERT_EQ(inviters.size(), 1u);
    EXPECT_EQ(inviters[0].quarryId, "21");
    // The inviters go into the invitation cache when the result is handled, without waiting for
    // the chain to finish.
    ASSERT_TRUE(tesselData().mInvitesCached);
    EXPECT_EQ(tesselData().mInvitesCached->count("21"), 1u);
    std::vector<SocialUser> const personas = usersIn(chains.started[2].inputs, "users");
    ASSERT_EQ(personas.size(), 1u);
    EXPECT_EQ(personas[0].quarryId, "31");
    EXPECT_EQ(personas[0].facebookId, "5");
    EXPECT_EQ(chains.started[2].requestId, 972);
    EXPECT_EQ(chains.started[2].errorEvent, MTXEvent::AccountModuleState33Failed);
    EXPECT_TRUE(sdk.eventsOf(973).empty());
    // The chains' completions are what the clients hear.
    ASSERT_TRUE(sdk.settle(972));
    EXPECT_EQ(eventIds(sdk.eventsOf(970)), std::vector<int>{MTXEvent::SentInvitationsReady});
    EXPECT_EQ(eventIds(sdk.eventsOf(972)), std::vector<int>{MTXEvent::AccountModuleState33Done});
}

// A sign-in and a registration both answer with the user's own record in coded form under
// "userInfo".
TEST(MTXTESSEL, SignInResultsCarryTheUserRecord) {
    SocialSdk sdk;
    MTXTESSEL_Start();
    Value const user = dict({{"quarryId", "7"}, {"username", "ann"}, {"email", "a@b"}});
    MTXTESSEL_HandleEvent(MTXEvent::AccountSignInDone, 980, dict({{"user", user}}), false);
    MTXTESSEL_HandleEvent(MTXEvent::RegistrationDone, 981, dict({{"user", user}}), false);
    // The last argument asks for delayed delivery, which is why 982 is checked apart from the
    // other two.
    MTXTESSEL_HandleEvent(MTXEvent::RegistrationFailed, 982, dict({{"resultCode", -10002}}), true);
    for (int id : {980, 981}) {
        std::vector<SdkEvent> const events = sdk.eventsOf(id);
        ASSERT_EQ(events.size(), 1u);
        Value const* coded = events[0].payload.find("userInfo");
        ASSERT_TRUE(coded);
        // "userInfo" holds a single record here and not a list, so it is wrapped in one to be read
        // by usersIn.
        std::vector<SocialUser> const users = usersIn(dict({{"u", list({*coded})}}), "u");
        ASSERT_EQ(users.size(), 1u);
        EXPECT_EQ(users[0].username, "ann");
        EXPECT_EQ(users[0].email, "a@b");
        // The player's own record is flagged 2, the value for a friend, although no friend list
        // was ever loaded.
        EXPECT_EQ(users[0].is_friend, 2);
    }
    // The sign-in result must also leave the login time in the cache.
    EXPECT_TRUE(tesselData().mLoginTime.has_value());
    // A delayed event waits for the chain manager's next pass.
    EXPECT_TRUE(sdk.eventsOf(982).empty());
    ASSERT_TRUE(sdk.settle(982));
    std::vector<SdkEvent> const failed = sdk.eventsOf(982);
    ASSERT_EQ(eventIds(failed), std::vector<int>{MTXEvent::RegistrationFailed});
    EXPECT_EQ(textAt(failed[0].payload, "errorCode"), "-10002");
}

TEST(MTXTESSEL, ErrorResultsBecomeStandardErrorDictionaries) {
    struct Case {
        Value result;
        Value want;
    };
    // Already has an "errorCode", so it must pass through unchanged, even with a code that is not
    // a number. This makes formatting the same result twice harmless.
    Value const formatted = dict({{"errorCode", "x"}, {"message", "kept"}});
    // The code comes from "error" first and from "resultCode" only when there is none: with "12"
    // and -3 the outcome is "12". Numbers become text. A result that is not a dictionary gives a
    // standard dictionary with all fields empty.
    Case const cases[] = {
        {Value(), Value()},
        {formatted, formatted},
        {dict({{"error", -21003}}), CreateStandardErrorDictionary("", "", "-21003", "", "")},
        {dict({{"resultCode", -5}, {"message", "m"}}),
         CreateStandardErrorDictionary("", "", "-5", "m", "")},
        {dict({{"error", "12"}, {"resultCode", -3}}),
         CreateStandardErrorDictionary("", "", "12", "", "")},
        {Value("text"), CreateStandardErrorDictionary("", "", "", "", "")},
    };
    // Runs before the SDK exists, since the formatting works on its argument alone.
    for (Case const& c : cases)
        EXPECT_EQ(AutoFormatTesselErrorResults(c.result), c.want) << textAt(c.result, "error");

    // Only error results are formatted on their way out.
    SocialSdk sdk;
    MTXTESSEL_Start();
    // Has the same fields as an error result. If the choice went by the contents and not by the
    // event, this one would be rewritten.
    Value const success = dict({{"resultCode", 0}, {"error", "0"}, {"x", 1}});
    MTXTESSEL_HandleEvent(MTXEvent::UserReported, 990, success, false);
    // The code is passed on as the text it came as. Read as a number it would lose the trailing
    // "x".
    MTXTESSEL_HandleEvent(MTXEvent::FriendDeleteFailed, 991, dict({{"error", "-21003x"}}), false);
    EXPECT_EQ(sdk.eventsOf(990)[0].payload, success);
    EXPECT_EQ(textAt(sdk.eventsOf(991)[0].payload, "errorCode"), "-21003x");
}

// The return value tells whether there was anyone to log out: 1 the first time, 0 before the
// sign-in and on each repeat.
TEST(MTXTESSEL, LoggingOutTwiceSignsOutOnceAndTracksOnce) {
    SocialSdk sdk;
    EXPECT_EQ(MTXTESSEL_LogOut(), 0);
    signIn();
    tesselData().setEncryptedToken(std::string("enc"));
    // Starts the timer so that its removal by the log-out can be seen; signIn alone is not relied
    // on to do it.
    MTXTESSEL_ResetRenewAuthTokenTimer();
    ASSERT_TRUE(g_AuthTokenRenewer && g_AuthTokenRenewer->isTimerRunning());
    EXPECT_EQ(MTXTESSEL_LogOut(), 1);
    EXPECT_FALSE(MTXTESSEL_IsLoggedIn());
    EXPECT_FALSE(MTXTESSEL_GetAuthTokenString());
    // The user id goes back to 0 as well, so no later request can carry the former player's id.
    EXPECT_EQ(g_UserInfo.quarryId, 0u);
    EXPECT_FALSE(g_AuthTokenRenewer);
    // Accepts a token that is gone as well as one that is empty, since neither leaves anything to
    // sign in with.
    EXPECT_EQ(tesselData().encryptedToken().value_or(""), "");
    EXPECT_EQ(MTXTESSEL_LogOut(), 0);
    // Four log-outs are called in this test, and only the one that returned 1 may leave a record.
    // The three calls made by this point already include two without effect.
    EXPECT_EQ(tracked(80049), std::vector<std::string>{"0"});
    EXPECT_EQ(sdk::accountModule().logOut(), 0);
}

// First without a cached record, where the ids must come from the sign-in state, and then with
// one, whose own values take precedence.
TEST(MTXTESSEL, TheCurrentUserIsTheCachedOwnRecordWithItsIdsFilledIn) {
    SocialSdk sdk;
    EXPECT_FALSE(MTXTESSEL_GetCurrentUser());
    EXPECT_FALSE(sdk::accountModule().currentUser());
    signIn();
    std::string const backendId = mtxUserInfo->m_QKUID;
    // With an empty id the comparison further down would pass on a record that was never filled
    // in.
    ASSERT_FALSE(backendId.empty());
    std::optional<SocialUser> user = MTXTESSEL_GetCurrentUser();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->quarryId, std::to_string(OWN_ID));
    EXPECT_EQ(user->qkmobileUserId, backendId);
    EXPECT_EQ(user->is_app_user, 2);
    EXPECT_FALSE(user->pylonUserId);

    // The cached record is recognised as the player's own by qkmobileUserId. Its quarryId differs
    // from 4242 on purpose, to show that an id already present is not overwritten.
    SocialUser cached;
    cached.quarryId = "q-own";
    cached.qkmobileUserId = backendId;
    cached.displayname = "Ann";
    tesselData().updateBasicUserInfoWithSocialUsers({cached});
    SocialUser leaderboardSelf;
    // The cached record has no pylonUserId, so it has to be filled in from the social info's
    // current user.
    leaderboardSelf.pylonUserId = "py-1";
    socialInfo().currentUser = leaderboardSelf;
    user = sdk::accountModule().currentUser();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->quarryId, "q-own");
    EXPECT_EQ(user->displayname, "Ann");
    EXPECT_EQ(user->pylonUserId, "py-1");
    EXPECT_EQ(user->is_app_user, 2);
}

// A signed-in player whose login token is cached, and the renewal chains started.
struct RenewalStage {
    RenewalStage() {
        signIn();
        tesselData().setEncryptedToken(std::string("enc-1"));
        // The count of running sign-ins is global, so it is set back before a test depends on it.
        ResetIsLoggingIn();
    }
    void wait(double seconds) {
        // Moves the clock in one step and then runs what is due, so a timer set for any moment
        // within the step fires in this pass. Fractions count: 300.5 becomes 300,500,000
        // microseconds.
        sdk.clock.advance(platform::Microseconds(static_cast<int64_t>(seconds * 1e6)));
        sdk.loop.runPending();
    }
    SocialSdk sdk;
    // Declared after sdk, so it is set up once the SDK is running and taken down before the SDK
    // goes. Starts of the two chains are recorded in chains.started.
    RecordingChains chains{{"CRRenewAuthToken", "CRAutoLogin"}};
    size_t renewals() const {
        // Counts only renewals, so an automatic sign-in among the recorded starts does not distort
        // the number.
        return std::count_if(chains.started.begin(), chains.started.end(),
                             [](ChainStart const& s) { return s.name == "CRRenewAuthToken"; });
    }
};

// The token lasts 1200 seconds and is renewed at 1140. The two waits close in on that: nothing at
// 1139, one renewal a second later.
TEST(AuthTokenRenewer, TheTokenIsRenewedAMinuteBeforeItLapses) {
    RenewalStage stage;
    MTXTESSEL_ResetRenewAuthTokenTimer();
    stage.wait(1139);
    EXPECT_EQ(stage.renewals(), 0u);
    stage.wait(1);
    ASSERT_EQ(stage.renewals(), 1u);
    ChainStart const& renewal = stage.chains.started.back();
    // The renewal belongs to no client request, so it runs under -1 and not under an id that
    // someone could be waiting for.
    EXPECT_EQ(renewal.requestId, -1);
    EXPECT_EQ(renewal.successEvent, MTXEvent::AuthTokenRenewed);
    EXPECT_EQ(renewal.errorEvent, MTXEvent::AuthTokenRenewFailed);
    EXPECT_EQ(textAt(renewal.inputs, "encryptedToken"), "enc-1");
    EXPECT_EQ(textAt(renewal.inputs, "meridianId"), mtxUserInfo->m_QKUID);
    // One-shot: only a new sign-in or renewal sets it again.
    stage.wait(1200);
    EXPECT_EQ(stage.renewals(), 1u);
    // Without a cached login token, or signed out, nothing is renewed.
    tesselData().setEncryptedToken(std::nullopt);
    // The timer itself does fire after these 10 seconds. It is the missing login token that keeps
    // the renewal from starting.
    MTXTESSEL_ResetRenewAuthTokenTimerWithInterval(10);
    stage.wait(10);
    EXPECT_EQ(stage.renewals(), 1u);
    MTXTESSEL_StopRenewAuthTokenTimer();
    EXPECT_FALSE(g_AuthTokenRenewer);
}

// A renewal that falls due during a sign-in is put off, not dropped. Whether it still runs is
// decided when the last sign-in ends.
TEST(AuthTokenRenewer, ARenewalDueDuringASignInRunsWhenTheSignInsEnd) {
    struct Case {
        bool signInRenewsTheTimer;  // the sign-in succeeded and set the timer itself
        bool signedInAtTheEnd;
        size_t renewalsAfterTheEnd;
    };
    // It runs if the player is signed in at the end and the timer was not set anew. Signed out
    // there is nothing to renew, and a new timer means the sign-in has already brought a fresh
    // token.
    Case const cases[] = {
        {false, true, 1},
        {false, false, 0},
        {true, true, 0},
    };
    for (Case const& c : cases) {
        RenewalStage stage;
        MTXTESSEL_ResetRenewAuthTokenTimer();
        // Two sign-ins are under way at once. They are counted, so the first one to end must not
        // release the renewal.
        SetIsLoggingIn(true);
        SetIsLoggingIn(true);
        stage.wait(1140);
        EXPECT_EQ(stage.renewals(), 0u);
        // Setting the timer again must also cancel the renewal that was put off, or it would run
        // in addition to the new one.
        if (c.signInRenewsTheTimer)
            MTXTESSEL_ResetRenewAuthTokenTimer();
        g_LoggedIn = c.signedInAtTheEnd;
        SetIsLoggingIn(false);
        stage.wait(1);
        // One of the two sign-ins is still running, so the renewal has to wait further.
        EXPECT_EQ(stage.renewals(), 0u);
        SetIsLoggingIn(false);
        // The renewal needs a pass of the loop after the last sign-in has ended, which this short
        // wait gives it.
        stage.wait(1);
        EXPECT_EQ(stage.renewals(), c.renewalsAfterTheEnd);
        if (c.signInRenewsTheTimer) {
            // The new timer was set at 1140 seconds and two have passed since, so this wait takes
            // it to 1142, past its due time. Exactly one renewal shows that the old one did not
            // run as well.
            stage.wait(1140);
            EXPECT_EQ(stage.renewals(), 1u);
        }
    }
}

// The stage sets no timer itself, so a renewal here can come only from the resume.
TEST(AuthTokenRenewer, OnResumeALapsedTokenSignsInAgainElseTheTimerGetsTheTimeLeft) {
    struct Case {
        double age;
        bool signsIn;
        double renewsAfter;
    };
    // Whole seconds of age count: 300.5 is taken as 300, which leaves 1140 - 300 = 840. At 1170
    // the usual minute ahead has already passed, so the renewal comes after the 30 seconds that
    // are left. At 1200 the token has lapsed, and a new sign-in takes the renewal's place.
    Case const cases[] = {
        {0, false, 1140},
        {300.5, false, 840},
        {1170, false, 30},
        {1200, true, 0},
    };
    for (Case const& c : cases) {
        RenewalStage stage;
        stage.wait(c.age);
        ResumeTQMS();
        bool const signedIn =
            std::any_of(stage.chains.started.begin(), stage.chains.started.end(),
                        [](ChainStart const& s) { return s.name == "CRAutoLogin"; });
        EXPECT_EQ(signedIn, c.signsIn) << c.age;
        // A lapsed token is not renewed, so there is no timer to follow in this case.
        if (c.signsIn)
            continue;
        // Stops half a second short of the due time and then covers the rest, so a renewal that
        // comes too early is caught as well as one that comes too late.
        stage.wait(c.renewsAfter - 0.5);
        EXPECT_EQ(stage.renewals(), 0u) << c.age;
        stage.wait(0.5);
        EXPECT_EQ(stage.renewals(), 1u) << c.age;
    }
    // Nobody signed in: nothing happens.
    RenewalStage stage;
    g_LoggedIn = false;
    // Long enough for the token to have lapsed. Only the missing sign-in can be what keeps the
    // resume from starting one.
    stage.wait(1300);
    ResumeTQMS();
    EXPECT_TRUE(stage.chains.started.empty());
    EXPECT_FALSE(g_AuthTokenRenewer);
}

// The SDK fixture alone does not start the account module; starting the core does. A second start
// must leave the same object and a single entry in the core's list.
TEST(AccountModule, StartingTheCoreStartsTheAccountModuleOnce) {
    SocialSdk sdk;
    EXPECT_FALSE(MTXTESSEL_IsStarted());
    EXPECT_EQ(StartCorvid(true), 1);
    EXPECT_TRUE(MTXTESSEL_IsStarted());
    ASSERT_TRUE(g_TESSELModule);
    EXPECT_EQ(m_ModulesArray.size(), 1u);
    EXPECT_TRUE(g_TESSELData);
    // Kept to compare addresses: a second start that replaced the module would leave the list at
    // one entry and still be wrong.
    QKMTX_TESSELModule const* const module = g_TESSELModule;
    sdk::accountModule().start();
    EXPECT_EQ(g_TESSELModule, module);
    EXPECT_EQ(m_ModulesArray.size(), 1u);
    signIn();
    EXPECT_TRUE(sdk::accountModule().isLoggedIn());
    // The module's interface returns the whole token with its prefix, not the shortened form used
    // in the request header.
    EXPECT_EQ(sdk::accountModule().authTokenString(), TOKEN);
}

// The module's release takes it out of the core's list: a module started later answers under
// an id that names it, wherever the allocator put it.
TEST(AccountModule, AReleasedModuleLeavesTheCoresListAndTheNextStartIsReached) {
    SocialSdk sdk;
    sdk::accountModule().start();
    ASSERT_TRUE(g_TESSELModule);
    // Copied before the release, because the module cannot be asked for its id afterwards.
    int const released = g_TESSELModule->m_iModuleId;
    EXPECT_EQ(moduleOfId(released), g_TESSELModule);
    ReleaseTesselAccount();
    EXPECT_EQ(moduleOfId(released), nullptr);

    sdk::accountModule().start();
    ASSERT_TRUE(g_TESSELModule);
    // Ids are compared and not addresses, since the new object may lie where the old one did.
    EXPECT_NE(g_TESSELModule->m_iModuleId, released);
    EXPECT_EQ(moduleOfId(g_TESSELModule->m_iModuleId), g_TESSELModule);
    signIn();
    // Sends a real request through the second module. Finding it in the queue with the player's id
    // shows that the new module is reached, not merely listed.
    int const id = MTXTESSEL_SetUserAvatar(9);
    ASSERT_GE(id, 0);
    EXPECT_NE(sentText(id).find("/9/user/4242"), std::string::npos) << sentText(id);
}

}  // namespace
