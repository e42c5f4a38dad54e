// The data manager's operations on the SDK against the account fake with the player signed
// in: the calls each queues, the requests it issues as client 2 (the chains started with
// their inputs, and each id registered with its failure event), and the formatting helpers
// on a hand-set clock in UTC.
#include "platform/app/NotificationCenter.h"
#include "platform/foundation/KeyedArchive.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/requests/MTXTESSEL.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/social/SettingSaves.h"
#include "sdk/social/TESSEL_DataManager.h"
#include "support/AccountStage.h"
#include "support/ImageFiles.h"
#include "support/RecordingChains.h"
#include "support/TempDir.h"
#include "support/VCardFiles.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using platform::NotificationCenter;
using platform::Value;
using testsupport::AccountStage;
using testsupport::encodePng;
using testsupport::gradientPicture;
using testsupport::RecordingChains;
using testsupport::TempDir;
using testsupport::textList;
using testsupport::VCardContact;
using testsupport::vCardText;

// The chains the operations start, stood in for so that their inputs can be read.
std::vector<std::string> const CHAINS = {
    "CRGetUserFeeds",        "CRGetGamesOwned",
    "CRGetFriendList",       "CRGetSentInvites",
    "CRGetReceivedInvites",  "CRGetDefaultAvatarGallery",
    "CRGetProfilePrivacy",   "CRGetUserProfile",
    "CRGetAvatarsByUserIds", "CRInviteFriend",
    "CRAcceptInvite",        "CRChangePassword",
    "CRSetUserAvatar",       "CRGetCorvidDisabledMessage",
    "CRDeleteFriend",
};

// Fixture for the operation tests. It keeps one signed-in account stage, the recorder of started
// chains and the failure events seen so far. The manager is a shared instance, so it is dropped
// before and after each test; otherwise the calls and request ids of one test would show up in the
// next.
class DataManagerOperations : public ::testing::Test {
protected:
    // The members below are already built when this body runs, so the stage can be asked whether
    // it started. A stage that did not start is left signed out, and the tests then stop at their
    // check of stage.ready().
    DataManagerOperations() {
        TESSEL_DataManager::releaseSharedInstance();
        if (stage.started)
            stage.signIn();
    }
    // Some tests add observers under this fixture's address, with lambdas that refer to lists
    // local to the test body. Those lists are gone by now, so the observers are removed first,
    // before releasing the manager or anything later could post to them.
    ~DataManagerOperations() override {
        NotificationCenter::defaultCenter().removeObserver(this);
        TESSEL_DataManager::releaseSharedInstance();
    }

    // Looked up on each use rather than kept in a member, because the shared instance is released
    // at both ends of a test and a kept reference would dangle.
    TESSEL_DataManager& manager() { return TESSEL_DataManager::getSharedInstance(); }

    // With nobody signed in this yields an empty user instead of dereferencing nothing. Its ids
    // are then absent, which is why the profile test asserts qkmobileUserId before it builds
    // expectations from it.
    SocialUser currentUser() { return MTXTESSEL_GetCurrentUser().value_or(SocialUser{}); }
    // The signed-in player's own profile as the settings rows first show it.
    void showOwnProfile() {
        manager().setUser(currentUser());
        // Each value differs from what the setting tests later send: "Me" against "Ada", gender 0
        // against 1, a number ending in 0100 against one ending in 0199. An edit that is applied
        // too early, or not at all, is therefore visible.
        IdentityUserProfile shown;
        shown.first_name = "Me";
        shown.last_name = "Runs";
        shown.mobileNumber = "+15550100";
        shown.gender = 0;
        manager().setProfileData(shown);
    }

    // The function names of the waiting calls, in order.
    std::vector<std::string> calls() {
        // Kept in queue order, since the batch tests compare the whole list and so also pin which
        // call stands first.
        std::vector<std::string> names;
        for (auto const& call : manager().mCalls())
            names.push_back(call->mFunctionName());
        return names;
    }

    // The failure events registered since the last look, sorted; each id's is kept, since
    // the handler forgets it once its request ends.
    std::vector<int> newFailureEvents() {
        std::vector<int> events;
        // The table may be absent, for instance right after clearRegistrations() has reset it;
        // that counts as no events rather than as an error.
        if (manager().requestIdCallbacks) {
            for (auto const& [id, event] : *manager().requestIdCallbacks) {
                // emplace reports true just for an id not seen before, so an id is returned by one
                // look and skipped by the next. Two different ids with the same event both count,
                // which lets the callers notice a request issued twice.
                if (registered.emplace(id, std::stoi(event)).second)
                    events.push_back(std::stoi(event));
            }
        }
        // Sorted so that expected lists need not follow the order in which requests were issued: a
        // friend list request (102) and a sent invitations request (170) give {102, 170} either
        // way round.
        std::sort(events.begin(), events.end());
        return events;
    }

    // The failure event registered for the request; 0 when none was.
    int failureEventOf(int requestId) {
        // Takes in what was registered since the last look, so the id is found even if nobody
        // asked before. The side effect is that those events no longer count as new for a later
        // newFailureEvents() in the same case.
        newFailureEvents();
        auto const found = registered.find(std::to_string(requestId));
        return found == registered.end() ? 0 : found->second;
    }

    // The request id registered with the failure event since the table was last cleared.
    int requestWithFailureEvent(int event) {
        newFailureEvents();
        // The search is by event over ids sorted as text. If two requests shared the event, the
        // one whose id sorts first would be returned, so this suits events that a case registers
        // once. The result is -1 when there is none.
        for (auto const& [id, registeredEvent] : registered) {
            if (registeredEvent == event)
                return std::stoi(id);
        }
        return -1;
    }

    // Forgets what was registered, for a next case.
    void clearRegistrations() {
        // All three steps belong together. Cancelling empties the queue that calls() reads;
        // resetting the table drops the old ids; clearing our own copy comes with that, because
        // ids still in the table but missing from the copy would be reported as new again.
        manager().cancelAllPendingNetworkRequests();
        manager().requestIdCallbacks.reset();
        registered.clear();
    }

    // Ticks until chains of each name have started; the last start of each name.
    std::map<std::string, ChainStart> startedChains(std::vector<std::string> const& names) {
        std::map<std::string, ChainStart> byName;
        // The result of the wait is not passed on, so a name can be missing from the map if its
        // chain never started. Callers therefore assert count(name) before they use at(name).
        stage.sdk.tickUntil([&] {
            // Rebuilt on every check from the full record of starts, with a later start replacing
            // an earlier one of the same name. The record keeps growing, so a test that repeats an
            // operation must clear chains.started first, or the old start satisfies the wait at
            // once.
            byName.clear();
            for (ChainStart const& start : chains.started)
                byName[start.name] = start;
            return std::all_of(names.begin(), names.end(),
                               [&](std::string const& name) { return byName.count(name) > 0; });
        });
        return byName;
    }

    // Declared before the recorder, so it is built first and destroyed last.
    AccountStage stage;
    RecordingChains chains{CHAINS};
    // Request id as text, mapped to its failure event. It keeps entries that the manager's own
    // table has already dropped, until clearRegistrations() empties it.
    std::map<std::string, int> registered;
};

// Table test: each row runs one operation on an empty queue and checks the call at the front, the
// notification it will post, and the exact set of failure events. A missing request and an extra
// one both fail the row.
TEST_F(DataManagerOperations, EachSingleCallOperationQueuesItsCallAndRegistersItsFailure) {
    ASSERT_TRUE(stage.ready());
    TESSEL_DataManager& dm = manager();
    TESSEL_SocialUserSearchResult facebookFriend;
    facebookFriend.mFacebookId = "fb-1";
    struct Case {
        std::function<void()> operation;
        char const* function;
        char const* notification;
        std::vector<int> failureEvents;
    };
    // The account ids of the stage are numbers, while the operations take them as text.
    std::string const ana = std::to_string(stage.ana);
    // The last two rows are batches and register a second request besides that of their front
    // call. fetchMyFriendsBatch queues the same function name as fetchMyFriends but posts another
    // notification, so the name alone would not tell them apart. fetchLogoMessage appears twice
    // because a missing message name must still queue the call and issue its request.
    for (Case const& c : std::vector<Case>{
             {[&] { dm.fetchNewsUpdates(); }, "fetchNewsUpdates", DM_NEWS_UPDATES_RETRIEVED, {43}},
             {[&] { dm.fetchOwnedGames(); }, "fetchOwnedGames", DM_OWNED_GAMES_RETRIEVED, {176}},
             {[&] { dm.fetchBanner(3); }, "fetchBanner:", DM_BANNER_RETRIEVED, {22}},
             {[&] { dm.fetchReceivedInvites(); },
              "fetchReceivedInvites",
              DM_FRIENDS_RECEIVED_INVITES_RETRIEVED,
              {172}},
             {[&] { dm.fetchSentInvites(); },
              "fetchSentInvites",
              DM_FRIENDS_SENT_INVITES_RETRIEVED,
              {170}},
             {[&] { dm.fetchMyFriends(); }, "fetchMyFriends", DM_MY_FRIENDS_RETRIEVED, {102}},
             {[&] { dm.fetchAvatarGallery(); },
              "fetchAvatarGallery",
              DM_AVATAR_GALLERY_RETRIEVED,
              {220}},
             {[&] { dm.fetchProfilePrivacy(); },
              "fetchProfilePrivacy",
              DM_PROFILE_PRIVACY_RETRIEVED,
              {180}},
             {[&] { dm.fetchEmailDiscoverable(); },
              "fetchEmailDiscoverable",
              DM_EMAIL_DISCOVERABLE_RETRIEVED,
              {174}},
             {[&] { dm.fetchFBDiscoverable(); },
              "fetchFBDiscoverable",
              DM_FACEBOOK_DISCOVERABLE_RETRIEVED,
              {216}},
             {[&] { dm.fetchPostStoryPrivacySettings(); },
              "fetchPostStoryPrivacySettings",
              DM_NEWS_AUTOPOST_RETRIEVED,
              {286}},
             {[&] { dm.fetchUserProfile(); }, "fetchUserProfile", DM_USER_PROFILE_RETRIEVED, {242}},
             {[&] { dm.rejectFriend(ana); }, "rejectFriend:", DM_REJECT_FRIEND_FETCHED, {202}},
             {[&] { dm.deleteStory("story-1"); }, "deleteStory:", DM_NEWS_STORY_DELETED, {48}},
             {[&] { dm.blockUser(ana); }, "blockUser:", DM_USER_BLOCKED, {208}},
             {[&] { dm.reportUser(ana, "rude"); },
              "reportUser:withMessage:",
              DM_USER_REPORTED,
              {240}},
             {[&] { dm.fbLogin(); }, "fbLogin", DM_FB_LOGIN, {68}},
             {[&] { dm.inviteFacebookFriend(facebookFriend); },
              "inviteFacebookFriend:",
              DM_FACEBOOK_INVITE,
              {144}},
             {[&] { dm.fetchLogoMessage("corvid_logo_x", Value::dictionary()); },
              "fetchLogoMessage:overrideValues:",
              DM_GET_LOGO_MESSAGE,
              {168}},
             {[&] { dm.fetchLogoMessage(std::nullopt, Value::dictionary()); },
              "fetchLogoMessage:overrideValues:",
              DM_GET_LOGO_MESSAGE,
              {168}},
             {[&] { dm.fetchTemplateMessage("corvid_t", std::nullopt); },
              "fetchTemplateMessage:parameters:",
              DM_GET_TEMPLATE_MESSAGE,
              {96}},
             {[&] { dm.fetchDocument("tos"); }, "fetchDocument:", DM_FETCH_HTML_DOCUMENT, {197}},
             {[&] { dm.fetchRegistrationMessage(); },
              "fetchRegistrationMessage",
              DM_FETCH_REGISTRATION_MSG,
              {234}},
             {[&] { dm.fetchCorvidDisabledMessage(); },
              "fetchCorvidDisabledMessage",
              DM_FETCH_CORVID_DISABLED_MSG,
              {292}},
             {[&] { dm.fetchMyFriendsBatch(); },
              "fetchMyFriends",
              DM_MY_FRIENDS_DATA_RETRIEVED,
              {102, 170}},
             {[&] { dm.fetchNewsChallenges(); },
              "fetchNewsChallenges",
              DM_NEWS_CHALLENGES_RETRIEVED,
              {102, 156}},
         }) {
        SCOPED_TRACE(c.function);
        c.operation();
        // An assert rather than an expect, because front() on an empty queue is undefined and the
        // next two checks rely on it.
        ASSERT_FALSE(dm.mCalls().empty());
        EXPECT_EQ(dm.mCalls().front()->mFunctionName(), c.function);
        EXPECT_STREQ(dm.mCalls().front()->mNotificationName(), c.notification);
        EXPECT_EQ(newFailureEvents(), c.failureEvents);
        // Without this, the front of the queue in the next row would still be this row's call.
        clearRegistrations();
    }

    // The social-network logout's id is kept apart: leaving a screen does not cancel it.
    dm.fbLogout();
    // The id is read from a global and not from the manager's pending requests, yet it must still
    // be registered with its failure event so that a failed logout can be reported.
    EXPECT_EQ(failureEventOf(sLogoutFacebookNetworkRequestId), 71);
    dm.cancelAllPendingNetworkRequests();
    EXPECT_NE(sLogoutFacebookNetworkRequestId, -1);
}

// Follows the feed's date through its life: no date on the first fetch, a pending date while the
// request is out, a settled date once the feed has arrived, and none again after signing out.
TEST_F(DataManagerOperations, NewsAsksForTheWholeFeedFirstAndThenSinceTheLastFetchLessFiveMinutes) {
    ASSERT_TRUE(stage.ready());
    manager().fetchNewsUpdatesBatch();
    EXPECT_EQ(calls(), (std::vector<std::string>{"fetchNewsUpdates", "fetchOwnedGames"}));
    EXPECT_STREQ(manager().mCalls().front()->mNotificationName(), DM_NEWS_UPDATES_DATA_RETRIEVED);
    EXPECT_EQ(newFailureEvents(), (std::vector<int>{43, 176}));
    auto started = startedChains({"CRGetUserFeeds", "CRGetGamesOwned"});
    ASSERT_EQ(started.count("CRGetUserFeeds"), 1u);
    ChainStart const& first = started.at("CRGetUserFeeds");
    // With no settled date the input is left out altogether, not sent as zero or as an empty date.
    EXPECT_EQ(first.inputs.find("lastUpdateTime"), nullptr);
    EXPECT_EQ(failureEventOf(first.requestId), 43);
    ASSERT_EQ(started.count("CRGetGamesOwned"), 1u);
    // For the player's own news the list holds just their own id. Compare the profile test, where
    // another player's id is put in front of it.
    EXPECT_EQ(*started.at("CRGetGamesOwned").inputs.find("meridianIds"),
              textList({*currentUser().qkmobileUserId}));
    // The fetch sets the pending date and not the settled one. Were the settled date moved at
    // once, a fetch that failed would leave a gap in the feed.
    ASSERT_TRUE(manager().newsFeedLastUpdateDatePending);

    // The feed arrived: the handler moves the pending date on.
    double const fetched = *manager().newsFeedLastUpdateDatePending;
    // Stands in for the handler by copying the pending date to the settled one, since the recorded
    // chain never delivers a feed.
    manager().newsFeedLastUpdateDate = fetched;
    // The first fetch also started CRGetUserFeeds; unless that start is dropped, the wait below
    // ends at once with the old inputs, which have no date.
    chains.started.clear();
    manager().fetchNewsUpdates();
    started = startedChains({"CRGetUserFeeds"});
    ASSERT_EQ(started.count("CRGetUserFeeds"), 1u);
    Value const* since = started.at("CRGetUserFeeds").inputs.find("lastUpdateTime");
    ASSERT_TRUE(since && since->asDate());
    // The overlap is 300 seconds: a feed fetched at second 1000 is next asked for since second
    // 700. Stories near the boundary may come twice but are not missed.
    EXPECT_EQ(since->asDate()->secondsSinceEpoch, fetched - 300);

    // Signing out forgets both dates, so the next player's first fetch is whole again.
    manager().userLogout();
    EXPECT_FALSE(manager().newsFeedLastUpdateDate);
    EXPECT_FALSE(manager().newsFeedLastUpdateDatePending);
}

// Covers three shapes of the profile batch: the own profile with an avatar, the own profile
// without one, and another player's profile.
TEST_F(DataManagerOperations, TheOwnProfileQueuesSevenCallsAndRequestsEightWithoutAnAvatar) {
    ASSERT_TRUE(stage.ready());
    SocialUser own = currentUser();
    ASSERT_TRUE(own.qkmobileUserId);
    std::vector<std::string> const ownCalls = {"fetchUserProfile",
                                               "fetchOwnedGames",
                                               "fetchAvatarGallery",
                                               "fetchProfilePrivacy",
                                               "fetchEmailDiscoverable",
                                               "fetchFBDiscoverable",
                                               "fetchPostStoryPrivacySettings"};

    // An avatar that is present but has nothing filled in still counts as an avatar, so no request
    // for one is made and seven events are expected.
    own.avatar = IdentityAvatar{};
    manager().fetchProfileBatch(own);
    EXPECT_EQ(calls(), ownCalls);
    EXPECT_EQ(newFailureEvents(), (std::vector<int>{174, 176, 180, 216, 220, 242, 286}));
    ASSERT_TRUE(manager().mMyProfile);
    // The batch also makes the given user the manager's own profile, which the setting operations
    // edit later.
    EXPECT_EQ(manager().mMyProfile->qkmobileUserId, own.qkmobileUserId);
    clearRegistrations();

    // With the avatar absent an eighth request goes out, registered with event 109. It has no call
    // of its own in the queue, so the list of calls stays the same while the events grow by one.
    own.avatar.reset();
    // Read before the batch starts, because the batch takes the counter's current value as its id
    // and then moves the counter on. The step is one per batch, not one per call: seven calls are
    // queued and the counter rises by 1.
    int32_t const batch = manager().mBatchIncrementer();
    manager().fetchProfileBatch(own);
    EXPECT_EQ(calls(), ownCalls);
    EXPECT_EQ(manager().mCalls().front()->mBatchId(), batch);
    EXPECT_EQ(manager().mBatchIncrementer(), batch + 1);
    EXPECT_EQ(newFailureEvents(), (std::vector<int>{109, 174, 176, 180, 216, 220, 242, 286}));
    clearRegistrations();

    // Another player's: profile and owned games of both players.
    chains.started.clear();
    // The id differs from the signed-in player's, and that is what makes the batch treat this as
    // somebody else. The avatar is set so that event 109 does not join the expected two.
    SocialUser other;
    other.qkmobileUserId = "other-backend-id";
    other.quarryId = std::to_string(stage.ana);
    other.avatar = IdentityAvatar{};
    manager().fetchProfileBatch(other);
    EXPECT_EQ(calls(), (std::vector<std::string>{"fetchUserProfile", "fetchOwnedGames"}));
    EXPECT_EQ(newFailureEvents(), (std::vector<int>{176, 242}));
    auto const started = startedChains({"CRGetUserProfile", "CRGetGamesOwned"});
    ASSERT_EQ(started.count("CRGetUserProfile"), 1u);
    // The two requests name the player by different ids: the profile is looked up by quarryId, the
    // owned games by qkmobileUserId.
    EXPECT_EQ(*started.at("CRGetUserProfile").inputs.find("quarryId"), Value(*other.quarryId));
    ASSERT_EQ(started.count("CRGetGamesOwned"), 1u);
    // The order matters to this comparison: the other player's id comes first and the signed-in
    // player's second.
    EXPECT_EQ(*started.at("CRGetGamesOwned").inputs.find("meridianIds"),
              textList({"other-backend-id", *own.qkmobileUserId}));
}

TEST_F(DataManagerOperations, FriendSearchesGoWhereTheirKindAndTextSay) {
    ASSERT_TRUE(stage.ready());
    struct Case {
        int kind;
        char const* text;
        std::vector<int> failureEvents;  // besides the friend list's and sent invitations'
    };
    for (Case const& c : std::vector<Case>{
             {1, "ana@example.com", {230}},
             {1, "ana", {192}},
             {3, "me@example.com", {232}},
             {7, "ana", {}},
         }) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.text);
        // One set of parameters carries both username and password for all kinds, so the rows
        // differ just in kind and text.
        manager().fetchSearchFriendsResult(
            c.kind, Value(Value::Dictionary{{"username", c.text}, {"password", "Mail-Pass-1"}}));
        EXPECT_EQ(calls(), (std::vector<std::string>{"fetchSearchFriendsResult:parameters:",
                                                     "fetchMyFriends", "fetchSentInvites"}));
        // The row's own events are merged with 102 and 170 and sorted, to match the sorted list
        // from newFailureEvents(). For kind 3 this gives {102, 170, 232}.
        std::vector<int> expected = c.failureEvents;
        expected.insert(expected.end(), {102, 170});
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(newFailureEvents(), expected);
        clearRegistrations();
    }
}

// The device address book for one test: the vCard file that the setting names.
class AddressBookFile {
public:
    // The directory member is built before this body runs, so the file can be written into it. The
    // last argument of setenv makes it replace a value that is already set.
    explicit AddressBookFile(std::vector<VCardContact> const& contacts) {
        setenv("SKYVAULT_ADDRESS_BOOK", dir.write("book.vcf", vCardText(contacts)).c_str(), 1);
    }
    // A setting that names no readable book.
    explicit AddressBookFile(char const* missingName) {
        // Builds a path inside the fresh directory without writing a file there, so opening the
        // book fails.
        setenv("SKYVAULT_ADDRESS_BOOK", dir.file(missingName).c_str(), 1);
    }
    // Clears the setting while the directory still exists, since members are destroyed after this
    // body. A later test then does not inherit a path to a deleted file.
    ~AddressBookFile() { unsetenv("SKYVAULT_ADDRESS_BOOK"); }
    // Not copyable, because the setting is one value for the whole process: a copy going out of
    // scope would clear it under the original.
    AddressBookFile(AddressBookFile const&) = delete;
    AddressBookFile& operator=(AddressBookFile const&) = delete;

private:
    TempDir dir;
};

// A book that is missing, empty or holds no e-mail completes the search at once with its
// phone contacts as non-members; stale contacts of an earlier search are gone.
TEST_F(DataManagerOperations, AnAddressBookWithoutEmailsCompletesAtOnceWithItsPhoneContacts) {
    ASSERT_TRUE(stage.ready());
    struct Row {
        char const* key;
        char const* displayName;
    };
    struct Case {
        char const* name;
        std::vector<VCardContact> contacts;  // none: the book's file is missing
        std::vector<Row> notInTessel;        // by number
    };
    // Ann is keyed by her first number and the second is not used. A contact without a first name
    // keeps the joining space, giving " Zed"; one with no name at all shows its number,
    // "555-0103". Nobody Reachable has neither number nor e-mail and is left out.
    for (Case const& c : std::vector<Case>{
             {"missing", {}, {}},
             {"phones",
              {{"Ann", "Bell", "", {}, {"+44 20 7946 0001", "+44 20 7946 0002"}, {}},
               {"", "Zed", "", {}, {"555-0102"}, {}},
               {"", "", "", {}, {"555-0103"}, {}},
               {"Nobody", "Reachable", "", {}, {}, {}}},
              {{"+44 20 7946 0001", "Ann Bell"}, {"555-0102", " Zed"}, {"555-0103", "555-0103"}}},
         }) {
        SCOPED_TRACE(c.name);
        // Built in place because the class cannot be copied, and destroyed at the end of each row,
        // so the setting is cleared before the next row makes its own.
        std::optional<AddressBookFile> book;
        if (c.contacts.empty())
            book.emplace("missing.vcf");
        else
            book.emplace(c.contacts);
        // Planted before the search as a leftover of an earlier one. The comparison of keys below
        // fails if the search adds to the list instead of starting it afresh.
        manager().contactsList["old@example.com"] =
            std::make_shared<TESSEL_SocialUserSearchResult>();
        manager().fetchSearchFriendsResult(0, Value::dictionary());

        // Just the two friend lists: with no e-mail in the book there is nothing to ask the
        // server, so event 230 must be absent.
        EXPECT_EQ(newFailureEvents(), (std::vector<int>{102, 170}));
        std::vector<std::string> keys;
        for (auto const& [key, contact] : manager().contactsList)
            keys.push_back(key);
        std::vector<std::string> expectedKeys;
        for (Row const& row : c.notInTessel)
            expectedKeys.push_back(row.key);
        std::sort(expectedKeys.begin(), expectedKeys.end());
        EXPECT_EQ(keys, expectedKeys);

        ASSERT_FALSE(manager().mCalls().empty());
        auto const& search = manager().mCalls().front();
        // Checked without a single tick in between, so the search has to complete inside the call
        // that started it.
        ASSERT_TRUE(search->mIsComplete());
        Value const* inTessel = search->mData().find("resultInTessel");
        ASSERT_TRUE(inTessel && inTessel->asArray());
        EXPECT_TRUE(inTessel->asArray()->empty());
        Value const* notIn = search->mData().find("resultNotInTessel");
        ASSERT_TRUE(notIn && notIn->asArray());
        std::map<std::string, std::string> got;
        // The results travel in the call's data as plain values and are decoded back here. Each
        // one must decode, and a contact found by phone must carry no e-mail.
        for (Value const& item : *notIn->asArray()) {
            std::optional<TESSEL_SocialUserSearchResult> const result =
                TESSEL_SocialUserSearchResult::fromValue(item);
            ASSERT_TRUE(result);
            EXPECT_EQ(result->mFriendStatus, 1);
            EXPECT_FALSE(result->mEmail);
            got[result->mMobileNo.value_or("<none>")] = result->mDisplayName.value_or("<none>");
        }
        std::map<std::string, std::string> expected;
        for (Row const& row : c.notInTessel)
            expected[row.key] = row.displayName;
        EXPECT_EQ(got, expected);
        clearRegistrations();
    }
}

// Contacts with an e-mail are keyed by their first one and looked up on the server in one
// list; a contact with an e-mail is never keyed by its phone, and the search waits for the
// server's answer.
TEST_F(DataManagerOperations, AnAddressBookWithEmailsSearchesThemOnTheServer) {
    ASSERT_TRUE(stage.ready());
    std::vector<uint8_t> const photo = encodePng(gradientPicture(4, 4, false));
    // Cy has two e-mails and a phone: the first e-mail becomes the key and the phone is dropped
    // from the result. The second contact has no name and shows its e-mail instead. Dee has no
    // e-mail, so she is listed under her number but not sent to the server.
    AddressBookFile book({
        {"Cy", "Able", "", {"cy@example.com", "cy.other@example.com"}, {"555-0104"}, photo},
        {"", "", "", {"solo@example.org"}, {}, {}},
        {"Dee", "Phone", "", {}, {"555-0105"}, {}},
    });
    manager().fetchSearchFriendsResult(0, Value::dictionary());

    EXPECT_EQ(newFailureEvents(), (std::vector<int>{102, 170, 230}));
    ASSERT_FALSE(manager().mCalls().empty());
    // Unlike the book without e-mails, this search must stay open, since its members are not known
    // until the server answers.
    EXPECT_FALSE(manager().mCalls().front()->mIsComplete());
    auto& contacts = manager().contactsList;
    std::vector<std::string> keys;
    for (auto const& [key, contact] : contacts)
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"555-0105", "cy@example.com", "solo@example.org"}));
    // The comparison above does not stop the test, so the lookup is guarded: a missing contact is
    // reported there and does not make at() throw here.
    if (contacts.count("cy@example.com")) {
        TESSEL_SocialUserSearchResult const& cy = *contacts.at("cy@example.com");
        EXPECT_EQ(cy.mDisplayName, "Cy Able");
        EXPECT_EQ(cy.mEmail, "cy@example.com");
        EXPECT_FALSE(cy.mMobileNo);
        EXPECT_EQ(cy.mFriendStatus, 1);
        ASSERT_TRUE(cy.loadedPicture());
        // The picture was encoded 4 pixels wide, so the width shows that the photo in the vCard
        // was really decoded.
        EXPECT_EQ(cy.loadedPicture()->width, 4);
    }
    if (contacts.count("solo@example.org")) {
        EXPECT_EQ(contacts.at("solo@example.org")->mDisplayName, "solo@example.org");
        EXPECT_FALSE(contacts.at("solo@example.org")->loadedPicture());
    }

    // Queuing the call does not yet send anything; the SDK has to be ticked until the request
    // reaches the account fake.
    ASSERT_TRUE(
        stage.sdk.tickUntil([&] { return !stage.sdk.requestsTo("searchUserByEmails").empty(); }));
    // With these arguments the parser returns a discarded value on bad JSON instead of throwing,
    // and the is_object() check below then fails with a message.
    nlohmann::json const body = nlohmann::json::parse(
        stage.sdk.requestsTo("searchUserByEmails").back().body, nullptr, false);
    ASSERT_TRUE(body.is_object() && body.contains("emails")) << body.dump();
    EXPECT_EQ(body["emails"].get<std::vector<std::string>>(),
              (std::vector<std::string>{"cy@example.com", "solo@example.org"}));
}

TEST_F(DataManagerOperations, ASocialSearchThatSignsInFirstFetchesFriendsOrFailsEmpty) {
    ASSERT_TRUE(stage.ready());
    // The starting condition of this test: a player already signed in to the network would need no
    // sign-in, and event 68 would not be registered.
    ASSERT_FALSE(TESSEL_DataManager::isFBLoggedIn());
    std::vector<Value> searchResults;
    NotificationCenter::defaultCenter().addObserver(
        this, DM_FRIENDS_SEARCH_RETRIEVED, [&](std::string const&, Value const& userInfo) {
            Value const* result = userInfo.find("fetchSearchFriendsResult:parameters:");
            searchResults.push_back(result ? *result : Value("<none>"));
        });
    for (bool const succeeded : {true, false}) {
        SCOPED_TRACE(succeeded);
        manager().fetchSearchFriendsResult(2, Value::dictionary());
        std::vector<int> events = newFailureEvents();
        // The search starts with a sign-in (68) next to the usual friend lists. The request for
        // the network's friends (79) must not be out yet, as it depends on how the sign-in ends.
        EXPECT_EQ(events, (std::vector<int>{68, 102, 170}));
        int const signIn = requestWithFailureEvent(68);
        // An id that is not the search's sign-in is turned down and must leave the search waiting,
        // which the next line proves by using the right id.
        EXPECT_FALSE(manager().searchSignInEnded(signIn + 1000, succeeded));
        ASSERT_TRUE(manager().searchSignInEnded(signIn, succeeded));
        if (succeeded) {
            // After a good sign-in the search goes on with one new request and stays open until
            // that is answered.
            EXPECT_EQ(newFailureEvents(), std::vector<int>{79});
            EXPECT_FALSE(manager().mCalls().front()->mIsComplete());
        } else {
            // After a failed sign-in nothing more is requested, and the search completes with an
            // empty dictionary so that its batch is not left waiting for it.
            EXPECT_TRUE(manager().mCalls().front()->mIsComplete());
            EXPECT_EQ(manager().mCalls().front()->mData(), Value::dictionary());
        }
        // Only once: a second end of the same sign-in is not the search's.
        EXPECT_FALSE(manager().searchSignInEnded(signIn, succeeded));
        clearRegistrations();
    }
}

TEST_F(DataManagerOperations, FriendsAndInvitesSendTheirSourcesAndPushTexts) {
    ASSERT_TRUE(stage.ready());
    struct Case {
        char const* gmail;
        char const* facebook;
        int source;
    };
    // The source depends on which ids the search result carries, and the mail id wins: with both
    // ids it is 2, with just the Facebook id it is 3, with neither it is 1.
    for (Case const& c :
         std::vector<Case>{{"g1", "f1", 2}, {nullptr, "f1", 3}, {nullptr, nullptr, 1}}) {
        TESSEL_SocialUserSearchResult result;
        result.mQuarryId = std::to_string(stage.bob);
        if (c.gmail)
            result.mGmailId = c.gmail;
        if (c.facebook)
            result.mFacebookId = c.facebook;
        // Each row starts the same chain, so the previous start is dropped to keep its source from
        // being read again.
        chains.started.clear();
        manager().addFriend(result);
        auto const started = startedChains({"CRInviteFriend"});
        ASSERT_EQ(started.count("CRInviteFriend"), 1u);
        Value const& inputs = started.at("CRInviteFriend").inputs;
        EXPECT_EQ(*inputs.find("friendSource"), Value(c.source));
        EXPECT_EQ(*inputs.find("pushLabel"), Value("corvid_push_friendadd"));
        EXPECT_EQ(*inputs.find("pushCustom"),
                  Value(Value::Dictionary{{"SOURCE", "Corvid"},
                                          {"LANDING_PAGE", "qkcorvid://feeds/invites"}}));
        EXPECT_EQ(failureEventOf(started.at("CRInviteFriend").requestId), 101);
    }

    chains.started.clear();
    manager().acceptFriend(std::to_string(stage.cleo));
    auto started = startedChains({"CRAcceptInvite"});
    ASSERT_EQ(started.count("CRAcceptInvite"), 1u);
    Value const& accept = started.at("CRAcceptInvite").inputs;
    EXPECT_EQ(*accept.find("pushLabel"), Value("corvid_push_friendaccept"));
    Value const* overrides = accept.find("pushOverrides");
    ASSERT_TRUE(overrides && overrides->find("USERNAME"));
    // The accepting player's own display name is put into the push text. An absent name is
    // expected as empty text, not as a missing entry.
    EXPECT_EQ(*overrides->find("USERNAME"), Value(currentUser().displayname.value_or("")));

    SocialUser friendUser;
    friendUser.qkmobileUserId = "friend-backend-id";
    friendUser.quarryId = std::to_string(stage.ana);
    chains.started.clear();
    manager().deleteFriend(friendUser);
    // The manager remembers the friend's qkmobileUserId while the request is out; the quarryId
    // given here is a different value, so mixing up the two would show.
    EXPECT_EQ(manager().mDeleteFriendMeridianId, friendUser.qkmobileUserId);
    started = startedChains({"CRDeleteFriend"});
    ASSERT_EQ(started.count("CRDeleteFriend"), 1u);
    EXPECT_EQ(failureEventOf(started.at("CRDeleteFriend").requestId), 204);

    // The adding, accepting and deleting above left calls and events behind, and the batch check
    // below compares complete lists.
    clearRegistrations();
    manager().fetchNewsInvitesBatch(true);
    // The flag passed to the batch is kept on the manager, but the full set of three calls and
    // three requests is expected all the same.
    EXPECT_TRUE(manager().mBadgesOnlyRequest);
    EXPECT_EQ(calls(), (std::vector<std::string>{"fetchNewsChallenges", "fetchReceivedInvites",
                                                 "fetchMyFriends"}));
    EXPECT_EQ(newFailureEvents(), (std::vector<int>{102, 156, 172}));
}

// Sends each kind of setting, answers its requests with success, and checks the shown profile once
// at the end, so the edits have to add up across the rows without undoing each other.
TEST_F(DataManagerOperations, EachSettingSendsItsChangeAndEditsTheShownProfileOnceSaved) {
    ASSERT_TRUE(stage.ready());
    showOwnProfile();

    // The typed password goes to the change and stays nowhere here.
    manager().saveProfileSettings(0, Value(Value::Dictionary{{"password", "New-Pass-47"}}));
    auto const started = startedChains({"CRChangePassword"});
    ASSERT_EQ(started.count("CRChangePassword"), 1u);
    EXPECT_EQ(*started.at("CRChangePassword").inputs.find("newPassword"), Value("New-Pass-47"));
    EXPECT_EQ(failureEventOf(started.at("CRChangePassword").requestId), 195);
    clearRegistrations();

    struct Case {
        int kind;
        Value values;
        std::vector<int> failureEvents;
    };
    // The rows with event 244 all change the user profile itself. Kind 8 needs two requests, so
    // its save is done when both are answered. Kind 5 issues no request at all but still queues
    // its call.
    for (Case const& c : std::vector<Case>{
             {2, Value(Value::Dictionary{{"firstnameType", "Ada"}}), {244}},
             {3, Value::dictionary(), {244}},
             {4, Value(Value::Dictionary{{"gender", 1}}), {244}},
             {6, Value(Value::Dictionary{{"emailDiscoverable", true}}), {226}},
             {7, Value(Value::Dictionary{{"mobile", "+15550199"}}), {244}},
             {8, Value(Value::Dictionary{{"privacy", 1}}), {228, 258}},
             {9, Value(Value::Dictionary{{"fbDiscoverable", 2}}), {218}},
             {12, Value(Value::Dictionary{{"scoresPosting", true}}), {288}},
             {5, Value::dictionary(), {}},
         }) {
        SCOPED_TRACE(c.kind);
        manager().saveProfileSettings(c.kind, c.values);
        EXPECT_EQ(calls(), std::vector<std::string>{"saveProfileSettings:values:"});
        // This look also fills the registered map, which the loop below walks to answer the
        // requests. Without it the loop would have no ids and no edit would be applied.
        EXPECT_EQ(newFailureEvents(), c.failureEvents);
        // The server says yes to each request of the save.
        for (auto const& [id, event] : registered)
            setting_saves::answered(manager(), std::stoi(id), false);
        clearRegistrations();
    }
    TESSEL_MyProfile const& profile = *manager().mMyProfile;
    ASSERT_TRUE(profile.profile);
    // Real name: the first name given, the last name cleared; then gender and number.
    EXPECT_EQ(profile.profile->first_name, "Ada");
    EXPECT_EQ(profile.profile->last_name, "");
    EXPECT_EQ(profile.profile->gender, 1);
    EXPECT_EQ(profile.profile->mobileNumber, "+15550199");
    EXPECT_TRUE(profile.emailDiscoverable);
    // Reads back the value that was saved, 1, although the service counts privacy differently, as
    // the translation test further down shows.
    EXPECT_EQ(profile.getPrivacy(), 1);
    EXPECT_EQ(profile.facebookDiscoverable, 2);
    EXPECT_TRUE(profile.scoresNewsEnabled);
    // The kind 12 row carries scoresPosting alone, so the achievements switch must stay off.
    EXPECT_FALSE(profile.achievementsNewsEnabled);
    // A new password was typed and sent at the top of this test, and the profile still reports
    // that it holds none.
    EXPECT_FALSE(profile.hasPassword());
}

TEST_F(DataManagerOperations, ASettingTheServerRefusedOrNeverAnsweredLeavesTheShownProfile) {
    ASSERT_TRUE(stage.ready());
    showOwnProfile();
    // What the settings rows show of the own profile.
    auto shownRows = [](TESSEL_MyProfile const& p) {
        // Gathers the shown values into one comparable tuple. A missing profile or avatar is
        // replaced by empty optionals or -1, so the comparison works without dereferencing
        // anything absent.
        return std::make_tuple(p.profile ? p.profile->first_name : std::nullopt,
                               p.profile ? p.profile->last_name : std::nullopt,
                               p.profile ? p.profile->gender : int32_t{-1},
                               p.profile ? p.profile->mobileNumber : std::nullopt,
                               p.emailDiscoverable, p.getPrivacy(), p.facebookDiscoverable,
                               p.scoresNewsEnabled, p.avatar ? p.avatar->avatarId : int32_t{-1});
    };
    TESSEL_MyProfile const& mine = *manager().mMyProfile;
    // The tuple holds copies, so later edits of the profile cannot change it. The lambda after it
    // reads the manager's profile anew on each call and compares it with this copy.
    auto const before = shownRows(mine);
    auto same = [&] { return shownRows(*manager().mMyProfile) == before; };
    struct Case {
        int kind;
        Value values;
    };
    IdentityAvatar chosen;
    chosen.avatarId = 4242;
    // Each row asks for a real change, since a save of the value already shown would pass
    // unnoticed. The switches are therefore sent negated, and privacy goes to 2 if it is now 0 and
    // to 0 otherwise.
    Case const cases[] = {
        {1, Value(Value::Dictionary{{"avatar", chosen.encodeWithCoder().object()}})},
        {2, Value(Value::Dictionary{{"firstnameType", "Ada"}, {"lastnameType", "Vale"}})},
        {4, Value(Value::Dictionary{{"gender", 1}})},
        {6, Value(Value::Dictionary{{"emailDiscoverable", !mine.emailDiscoverable}})},
        {7, Value(Value::Dictionary{{"mobile", "+15550199"}})},
        {8, Value(Value::Dictionary{{"privacy", mine.getPrivacy() == 0 ? 2 : 0}})},
        {9, Value(Value::Dictionary{{"fbDiscoverable", 2}})},
        {12, Value(Value::Dictionary{{"scoresPosting", !mine.scoresNewsEnabled}})},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.kind);
        manager().saveProfileSettings(c.kind, c.values);
        // Called for its side effect of filling the registered map; the events themselves are not
        // checked here.
        newFailureEvents();
        // Guards ids.back() below, which would be undefined on an empty list.
        ASSERT_FALSE(registered.empty());
        // Before the answer the shown profile still holds what the server has.
        EXPECT_TRUE(same());
        // The last request of the save refused (for privacy, after the first said yes).
        std::vector<int> ids;
        for (auto const& [id, event] : registered)
            ids.push_back(std::stoi(id));
        // Says yes to all but the last id. With one request the loop does not run; with the two of
        // a privacy save it answers the first, and the refusal below hits the second. Writing i +
        // 1 < size avoids the unsigned wrap that size - 1 would give on an empty list.
        for (size_t i = 0; i + 1 < ids.size(); ++i)
            setting_saves::answered(manager(), ids[i], false);
        // The last argument tells whether the request failed, so true is the refusal.
        setting_saves::answered(manager(), ids.back(), true);
        EXPECT_TRUE(same());
        // A late yes for the refused save changes nothing either.
        setting_saves::answered(manager(), ids.back(), false);
        EXPECT_TRUE(same());
        // A save the screen cancelled: its late yes changes nothing.
        manager().saveProfileSettings(c.kind, c.values);
        clearRegistrations();
        newFailureEvents();
        for (int id : ids)
            setting_saves::answered(manager(), id, false);
        EXPECT_TRUE(same());
        clearRegistrations();
    }
}

// A privacy save is two requests but one result. The first answer must be held back, and the
// result is posted when the second one arrives.
TEST_F(DataManagerOperations, SavingPrivacyCompletesOnceBothAnswersAreInFailingIfEitherFailed) {
    ASSERT_TRUE(stage.ready());
    std::vector<Value> saved;
    NotificationCenter::defaultCenter().addObserver(
        this, DM_SAVE_SETTINGS_RETRIEVED, [&](std::string const&, Value const& userInfo) {
            Value const* result = userInfo.find("saveProfileSettings:values:");
            saved.push_back(result ? *result : Value("<none>"));
        });
    Value const failure = textList({"-5"});
    struct Case {
        bool firstFails, secondFails;
        Value expected;
    };
    // Traced for the second row: the visibility answer brings "-5" and nothing is posted; the
    // other answer succeeds with an empty list, yet the posted result is still "-5", because a
    // failure from either side is kept.
    for (Case const& c : std::vector<Case>{
             {false, false, Value::array()}, {true, false, failure}, {false, true, failure}}) {
        SCOPED_TRACE(std::to_string(c.firstFails) + std::to_string(c.secondFails));
        // The observer stays in place for all rows and appends to this list, so each row starts
        // from an empty one.
        saved.clear();
        manager().saveProfileSettings(8, Value(Value::Dictionary{{"privacy", 0}}));
        // Both ids come from the same save and can be told apart just by their failure events.
        int const setId = requestWithFailureEvent(258);
        int const visibilityId = requestWithFailureEvent(228);
        // An id that belongs to no privacy save is not taken. It must not count as one of the two
        // answers either, or the first real answer would already complete the save.
        EXPECT_FALSE(manager().privacySaveAnswered(-7, false, Value::array()));
        EXPECT_TRUE(manager().privacySaveAnswered(visibilityId, c.firstFails,
                                                  c.firstFails ? failure : Value::array()));
        EXPECT_TRUE(saved.empty());
        EXPECT_TRUE(manager().privacySaveAnswered(setId, c.secondFails,
                                                  c.secondFails ? failure : Value::array()));
        // Compares the whole list, so the result must be right and posted exactly once.
        EXPECT_EQ(saved, std::vector<Value>{c.expected});
        // Once complete, the save has forgotten its ids, and a repeated answer is not taken a
        // second time.
        EXPECT_FALSE(manager().privacySaveAnswered(setId, false, Value::array()));
        clearRegistrations();
    }
}

// The sign-out has to outlive the screen that asked for it, so its id sits in a global and is not
// among the pending requests that leaving a screen cancels.
TEST_F(DataManagerOperations, SignOutKeepsItsIdApartAndAnOtherPlayersUnownedGameIsToBuy) {
    ASSERT_TRUE(stage.ready());
    manager().userLogout();
    EXPECT_EQ(calls(), std::vector<std::string>{"userLogout"});
    EXPECT_STREQ(manager().mCalls().front()->mNotificationName(), DM_USER_LOGOUT);
    EXPECT_NE(sLogoutNetworkRequestId, -1);
    EXPECT_EQ(manager().mPendingRequests.count(sLogoutNetworkRequestId), 0u);

    // A game that is neither on the device nor owned.
    EXPECT_EQ(TESSEL_DataManager::getGameActionType(987654, 987654, 1), 4);
    // The same game with the last argument 0 instead of 1 gives 0 instead of 4, so that argument
    // alone decides here.
    EXPECT_EQ(TESSEL_DataManager::getGameActionType(987654, 987654, 0), 0);
}

// --- Formatting helpers, without the SDK ---

class DataManagerFormatting : public ::testing::Test {
protected:
    // Fixes the time zone and the clock, because the login texts contain a local time of day. The
    // members have their values before this body runs, so the clock can read now from the start.
    DataManagerFormatting() {
        // The text is copied into a string before setenv runs, as the pointer from getenv may no
        // longer be valid after the variable is changed.
        char const* zone = std::getenv("TZ");
        if (zone)
            savedZone = zone;
        setenv("TZ", "UTC", 1);
        tzset();
        // The clock reads the member on each call through this fixture's address, so it has to be
        // taken out again before the fixture goes.
        SetTrackingWallClock([this] { return now; });
        TESSEL_DataManager::releaseSharedInstance();
    }
    // Undoes the constructor: the manager goes first, then the clock that points into this object.
    // A zone that was not set before is removed instead of being set to empty text, which the C
    // library would treat differently. The last tzset makes the restored zone take effect.
    ~DataManagerFormatting() override {
        TESSEL_DataManager::releaseSharedInstance();
        SetTrackingWallClock(nullptr);
        if (savedZone)
            setenv("TZ", savedZone->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    TESSEL_DataManager& manager() { return TESSEL_DataManager::getSharedInstance(); }

    // 2026-12-16 15:30 UTC.
    double now = 1797435000;
    // Empty when TZ was not set at the start, which is a different state from being set to empty
    // text.
    std::optional<std::string> savedZone;
};

// The band follows from whole days of 86400 seconds, not from calendar dates. Weeks divide by 7,
// so 13 days are one week and 27 are three. From 28 days on it counts months of 30 days, with at
// least one: 28 and 59 give a month, 60 gives 2, and 400 gives 13.
TEST_F(DataManagerFormatting, LastLoginCountsWholeDaysIntoTheTextsBands) {
    std::map<int, std::string> const texts = {
        {TESSEL_STRING_TODAY_WITH_DATE_STR, "today at %DATE%"},
        {TESSEL_STRING_ONE_DAY_AGO_STR, "a day ago"},
        {TESSEL_STRING_DAYS_AGO_STR, "%DAYS% days ago"},
        {TESSEL_STRING_ONE_WEEK_AGO_STR, "a week ago"},
        {TESSEL_STRING_WEEKS_AGO_STR, "%WEEKS% weeks ago"},
        {TESSEL_STRING_ONE_MONTH_AGO_STR, "a month ago"},
        {TESSEL_STRING_MONTHS_AGO_STR, "%MONTHS% months ago"},
    };
    // The lookup refers to the local map, so that map must live as long as texts are asked for. A
    // key outside the map yields "<unknown>", which makes a wrong choice of text show up in the
    // comparison.
    manager().setTextLookup([&](int key) {
        auto const found = texts.find(key);
        return found == texts.end() ? std::string("<unknown>") : found->second;
    });
    double const day = 86400;
    struct Case {
        double ago;
        char const* expected;
    };
    for (Case const& c : std::vector<Case>{
             {60, "today at 3:29 PM"},
             {15 * 3600 + 60, "today at 12:29 AM"},
             // Yesterday evening is less than a whole day ago.
             {16 * 3600, "today at 11:30 PM"},
             {day, "a day ago"},
             {3 * day, "3 days ago"},
             {6 * day, "6 days ago"},
             {7 * day, "a week ago"},
             {13 * day, "a week ago"},
             {14 * day, "2 weeks ago"},
             {27 * day, "3 weeks ago"},
             {28 * day, "a month ago"},
             {59 * day, "a month ago"},
             {60 * day, "2 months ago"},
             {400 * day, "13 months ago"},
             {-2 * day, ""},
         }) {
        // The clock stands at 15:30, so 60 seconds ago is 3:29 PM, and 15 hours and a minute ago
        // is 12:29 AM. A negative distance is a login in the future; two days ahead must give
        // empty text.
        SCOPED_TRACE(c.ago);
        EXPECT_EQ(manager().getLastLoginString(now - c.ago), c.expected);
    }
    EXPECT_EQ(manager().getLastLoginString(std::nullopt), "");
}

TEST_F(DataManagerFormatting, NamesPrivacyAndLinks) {
    // A null argument leaves the name absent rather than empty, so the cases below cover missing
    // fields.
    auto user = [](char const* first, char const* last) {
        SocialUser u;
        if (first)
            u.first_name = first;
        if (last)
            u.last_name = last;
        return u;
    };
    SocialUser const both = user("Ada", "Lane"), first = user("Ada", nullptr),
                     last = user(nullptr, "Lane"), none = user(nullptr, nullptr);
    // The space is put in just when both names are there, unlike the address book's " Zed" above.
    // A null user gives empty text.
    EXPECT_EQ(TESSEL_DataManager::getFullnameString(&both), "Ada Lane");
    EXPECT_EQ(TESSEL_DataManager::getFullnameString(&first), "Ada");
    EXPECT_EQ(TESSEL_DataManager::getFullnameString(&last), "Lane");
    EXPECT_EQ(TESSEL_DataManager::getFullnameString(&none), "");
    EXPECT_EQ(TESSEL_DataManager::getFullnameString(nullptr), "");

    // The screen's switch goes out as a service value: off becomes 4 and on becomes 1.
    for (auto [screen, service] : {std::pair{false, 4}, std::pair{true, 1}})
        EXPECT_EQ(TESSEL_DataManager::translatePrivacyToDataLayer(screen), service);
    // The way back is not the exact reverse: 4 becomes 0, while both 1 and 0 become 2. A switch
    // that is on goes out as 1 and comes back as 2, so the result must not be compared with 1.
    for (auto [service, screen] : {std::pair{4, 0}, std::pair{1, 2}, std::pair{0, 2}})
        EXPECT_EQ(TESSEL_DataManager::translatePrivacyFromDataLayer(service), screen);

    // Given without a closing slash; both links add "/?" themselves.
    manager().setMoreGamesHost("https://games.example.test");
    EXPECT_EQ(
        manager().getProductLink(1234),
        "https://games.example.test/?ep=mg&p=1234&mc=CORVID_CH_NowPlaying&u1=Corvid_NowPlaying");
    EXPECT_EQ(manager().getMoreGamesLink(), "https://games.example.test/?p=40722&mc=CORVID-CH-P1");
}

}  // namespace
