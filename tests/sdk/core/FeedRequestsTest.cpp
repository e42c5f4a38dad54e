// The feed, story, profile, game and entitlement requests against the fake backend: each
// reply's event and payload, the steps' parameters and request types, the social cache's part,
// the records' keyed coding, and the account token of the profile and entitlement requests
// (https servers only, masked in logs).
#include "platform/foundation/Json.h"
#include "sdk/core/AccountModule.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreNetwork.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/FeedRecords.h"
#include "sdk/core/SocialApi.h"
#include "sdk/core/SocialFeeds.h"
#include "sdk/social/PictureImageCache.h"
#include "sdk/social/QKMTX_TESSELData.h"
#include "support/SocialSdk.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using platform::Value;
using testsupport::PeerRequest;
using testsupport::SdkEvent;
using testsupport::SocialSdk;
using testsupport::textAt;

// Array values can mix kinds, as in {4101, "4102"}, so one argument list can check that numbers
// and texts end up as the same ids.
Value list(std::initializer_list<Value> items) {
    return Value(Value::Array(items));
}

// A signed-in account for the requests that need one. It installs itself on construction and
// removes itself on destruction, so the tests declare it after SocialSdk and it goes away first.
class TokenModule : public sdk::AccountModule {
public:
    TokenModule() { sdk::installAccountModule(this); }
    ~TokenModule() override { sdk::installAccountModule(nullptr); }
    void start() override {}
    int call(std::string const&, Value const&) override { return sdk::kModuleNotStarted; }
    int logOut() override { return 0; }
    // The tests look for this exact text in the query and in the body, and for its beginning in
    // the captured log.
    std::string authTokenString() const override { return "SECRET-TOKEN-9"; }
    bool isLoggedIn() const override { return true; }
    std::optional<SocialUser> currentUser() const override {
        SocialUser self;
        // Comes back as "selfQuarryId" in the profile request's query; the token test compares it
        // there.
        self.quarryId = "q-1";
        self.qkmobileUserId = "50001";
        return self;
    }
};

// The in-memory cache with the social layer's friend knowledge played by the test.
class TestCache : public QKMTX_TESSELData {
public:
    // From here on tesselData() gives this object, so the code under test and the assertions see
    // the same stories, games and counters. A test that needs a fresh cache builds a new one.
    TestCache() { installTesselData(this); }
    ~TestCache() override { installTesselData(nullptr); }
    void deleteNewsFeedsFromRemovedFriends() override { ++removedFriendsPasses; }
    bool isFriendListUpdatedSinceLastNewsFeedUpdate() const override { return friendsChanged; }
    // Counts the clean-up passes, so a test can show that one feed fetch makes exactly one pass,
    // whether it succeeds or fails.
    int removedFriendsPasses = 0;
    // Set before the request is queued. When true, the feed request leaves "lastUpdatedTime" empty
    // and so asks without a time limit.
    bool friendsChanged = false;
};

// Stands in for the picture cache and fetches nothing: it just keeps the URLs it was asked for, in
// order and with repeats.
class RecordingPictures : public PictureImageCache {
public:
    RecordingPictures() : PictureImageCache(nullptr) { installPictureImageCache(this); }
    ~RecordingPictures() override { installPictureImageCache(nullptr); }
    void getImageWithDelegate(PictureAsker asker, PictureAction, std::string const& url) override {
        // Game info asks for icons with no living asker: the call is there to warm the cache, and
        // nobody waits for the picture.
        EXPECT_TRUE(asker.expired());
        warmed.push_back(url);
    }
    std::vector<std::string> warmed;
};

// Goes through fromReply, so a seeded story has the shape of a received one. It sets just id,
// owner and category; message and action links stay missing, which the merge test relies on.
NewsFeed_Content story(char const* id, char const* owner) {
    return NewsFeed_Content::fromReply(Value(
        Value::Dictionary{{"newsFeedId", id}, {"owner", owner}, {"categoryLabel", "corvid_news"}}));
}

// The record waiting in the controller's queue under the id.
Value const* waiting(int requestId) {
    // The result points into the queue itself, so callers read it before settle() lets the request
    // run. It is null once the record has left the queue, and also for an id that was never
    // queued.
    for (Value const& record : mtxController->requestsQ) {
        if (textAt(record, "requestId") == std::to_string(requestId))
            return &record;
    }
    return nullptr;
}

TEST(FeedRequests, EachReplyGivesItsEvent) {
    // One row is one request with one canned reply. A row passes when the request yields a single
    // event with the given id and its endpoint was called once.
    struct Case {
        char const* name;
        // Queues the request and returns its id, by which the loop later finds the events.
        std::function<int(SocialSdk&)> start;
        char const* endpoint;
        char const* reply;
        int event;
        // May be null when the event id says enough; the loop tests for that before calling it.
        std::function<void(Value const&)> check;
    };
    // Makes a starter for request types that are queued by number here, such as 17, 77 and 78. It
    // captures by value because the starter runs later, in the loop, when these parameters are
    // gone.
    auto const queue = [](int type, Value params = Value::dictionary()) {
        return [type, params](SocialSdk& sdk) { return sdk.queue(type, params); };
    };
    Case const cases[] = {
        {"app_user_numbers_become_texts",
         [](SocialSdk&) { return IsAppUserPrivate(list({"50001"})); }, "isAppUser",
         R"({"resultCode":0,"uids":[50001,"50002"],"other":1})", MTXEvent::AppUsersReady,
         [](Value const& p) {
             // The reply mixes the number 50001 with the text "50002"; the payload must hold both
             // as texts. Keys the request does not treat specially, like "other", pass through.
             EXPECT_EQ(*p.find("uids"), list({"50001", "50002"}));
             EXPECT_EQ(textAt(p, "other"), "1");
         }},
        {"app_user_error", [](SocialSdk&) { return IsAppUserPrivate(list({"1"})); }, "isAppUser",
         R"({"resultCode":-5,"errorType":"T"})", MTXEvent::AppUsersFailed,
         [](Value const& p) { EXPECT_EQ(textAt(p, "errorType"), "T"); }},
        {"profile", [](SocialSdk&) { return GetUserProfilePrivate("77"); }, "getUserProfile",
         R"({"resultCode":0,"uid":123,"quarryId":"77","gender":"male","displayNameSwitch":1,
             "firstName":"Ana","serverApiVersion":"1.0.4"})",
         MTXEvent::UserProfile,
         [](Value const& p) {
             // The profile's own fields move into a nested "userProfile", while the reply's
             // general fields such as "serverApiVersion" stay at the top of the payload.
             Value const& profile = *p.find("userProfile");
             // The reply calls this "uid" and sends a number; the payload renames it and holds it
             // as 123.
             EXPECT_EQ(textAt(profile, "qkmobileUserId"), "123");
             // The words and switches of the reply become the profile's own codes: "male" gives 2
             // here, and a "displayNameSwitch" of 1 gives 2 on the next line.
             EXPECT_EQ(textAt(profile, "gender"), "2");
             EXPECT_EQ(textAt(profile, "useRealnameAsDisplayname"), "2");
             EXPECT_EQ(textAt(profile, "first_name"), "Ana");
             EXPECT_EQ(textAt(p, "serverApiVersion"), "1.0.4");
             EXPECT_EQ(textAt(p, "resultCode"), "0");
         }},
        {"profile_without_result_code", [](SocialSdk&) { return GetUserProfilePrivate("77"); },
         "getUserProfile", R"({"serverApiVersion":"1.0.4"})", MTXEvent::UserProfileFailed, nullptr},
        {"profile_change", [](SocialSdk&) { return ChangeUserProfile(IdentityUserProfile{}); },
         "changeUserProfile", R"({"resultCode":0,"x":"y"})", MTXEvent::ProfileChanged,
         [](Value const& p) { EXPECT_EQ(textAt(p, "x"), "y"); }},
        {"privacy_without_user", [](SocialSdk&) { return GetPostStoryPrivacySettings(); },
         "getPostStoryPrivacySettings", R"({"resultCode":0,"feedPrivacyData":[]})",
         MTXEvent::PostStoryPrivacySettingsFailed, nullptr},
        {"privacy", [](SocialSdk&) { return GetPostStoryPrivacySettings(); },
         "getPostStoryPrivacySettings",
         R"({"resultCode":0,"qkmUserId":50001,"feedPrivacyData":[
             {"categoryLabel":"corvid_score","status":"1"},{"categoryLabel":"corvid_gameplay",
             "status":"0"},{"status":"1"}]})",
         MTXEvent::PostStoryPrivacySettings,
         [](Value const& p) {
             // "qkmUserId" is renamed to "userId". The row above leaves it out of an otherwise
             // good reply, and that alone turns the event into a failure.
             EXPECT_EQ(textAt(p, "userId"), "50001");
             EXPECT_EQ(textAt(p, "corvid_score"), "1");
             EXPECT_EQ(textAt(p, "corvid_gameplay"), "0");
             // The user id and two categories make three. The third list entry has a status but no
             // label to file it under, so it is dropped, and "resultCode" is not passed on.
             EXPECT_EQ(p.asDictionary()->size(), 3u);
         }},
        {"privacy_change",
         [](SocialSdk&) {
             // The caller gives one boolean per category, keyed by the same labels the settings
             // reply uses.
             return ChangePostStoryPrivacySettings(
                 Value(Value::Dictionary{{"corvid_score", true}, {"corvid_gameplay", false}}));
         },
         "changePostStoryPrivacySettings", R"({"resultCode":0})", MTXEvent::PostStoryPrivacyChanged,
         nullptr},
        {"entitlement_object_is_a_list_of_one",
         queue(77, Value(Value::Dictionary{{"params", "a=1"}})), "getEntitlements",
         R"({"resultCode":0,"entitlements":{"entitlementId":"e1","productId":9,"useCount":3,
             "grantDate":"2026-01-02T03:04Z","managedLifecycle":true}})",
         MTXEvent::EntitlementsReady,
         [](Value const& p) {
             // The service may send a lone entitlement as an object instead of a list; listeners
             // still get a list, here with one element.
             ASSERT_EQ(p.find("entitlements")->asArray()->size(), 1u);
             // Each element is a keyed archive rather than the reply's plain dictionary, so it has
             // to be opened under the record's class name and decoded.
             auto decoder = platform::KeyedDecoder::open(p.find("entitlements")->asArray()->at(0),
                                                         {TQMSQuarryEntitlement::kClassName});
             ASSERT_TRUE(decoder);
             std::optional<TQMSQuarryEntitlement> const e =
                 TQMSQuarryEntitlement::initWithCoder(*decoder);
             ASSERT_TRUE(e);
             // The ids keep the kind the reply gave them: this one stays text, while the product
             // id below stays the number 9.
             EXPECT_EQ(e->entitlementId, Value("e1"));
             EXPECT_EQ(e->quarryProductId, Value(9));
             EXPECT_EQ(e->useCount, 3);
             EXPECT_TRUE(e->managedLifeCycle);
             // Seconds since 1970 in UTC: 1767225600 for the start of 2026, plus 86400 for one
             // day, plus 11040 for 03:04. The reply's time has no seconds part and must still
             // parse.
             EXPECT_EQ(e->grantDate, 1767323040.0);
             EXPECT_EQ(textAt(p, "resultCode"), "0");
         }},
        {"entitlement_number", queue(77), "getEntitlements", R"({"resultCode":0,"entitlements":5})",
         MTXEvent::EntitlementsFailed,
         [](Value const& p) {
             // The service reported success, yet the number 5 is neither an object nor a list, so
             // the client fails the request with its own code and reason.
             EXPECT_EQ(textAt(p, "errorCode"), "-1015");
             EXPECT_EQ(textAt(p, "errorReason"), "Unexpected value type in entitlements key");
         }},
        {"entitlement_none", queue(77), "getEntitlements", R"({"resultCode":0})",
         MTXEvent::EntitlementsReady,
         [](Value const& p) { EXPECT_EQ(*p.find("entitlements"), Value::array()); }},
        {"entitlement_post_code_1", queue(78), "postEntitlement", R"({"resultCode":1})",
         MTXEvent::EntitlementPostFailed,
         [](Value const& p) { EXPECT_EQ(textAt(p, "errorCode"), "1"); }},
        {"entitlement_post", queue(78), "postEntitlement", R"({"resultCode":0})",
         MTXEvent::EntitlementPosted,
         [](Value const& p) { EXPECT_EQ(textAt(p, "resultCode"), "0"); }},
        {"story_posted",
         [](SocialSdk&) {
             // Only owner and category are given. The reply's result code 2 still counts as
             // posted, whereas posting an entitlement treats a code of 1 as a failure.
             return PostStoryPrivate("7", "corvid_news", std::nullopt, Value(), std::nullopt,
                                     std::nullopt, std::nullopt);
         },
         "postStory", R"({"resultCode":2})", MTXEvent::StoryPosted,
         [](Value const& p) { EXPECT_EQ(textAt(p, "resultCode"), "2"); }},
        {"story_refused_by_the_service",
         [](SocialSdk&) {
             // A missing category does not stop the request from being sent; the failure comes
             // from the reply. Code -10005 gives the story's own failure event, while -5 in the
             // next row ends in the generic one.
             return PostStoryPrivate("7", std::nullopt, std::nullopt, Value(), std::nullopt,
                                     std::nullopt, std::nullopt);
         },
         "postStory", R"({"resultCode":-10005})", MTXEvent::StoryPostFailed,
         [](Value const& p) { EXPECT_EQ(textAt(p, "errorCode"), "-10005"); }},
        {"story_generic_failure", [](SocialSdk&) { return DeleteStoryPrivate("s 1"); },
         "deleteStory", R"({"resultCode":-5})", MTXEvent::GenericFailure, nullptr},
        {"story_deleted", [](SocialSdk&) { return DeleteStoryPrivate("s1"); }, "deleteStory",
         R"({"resultCode":0})", MTXEvent::StoryDeleted, nullptr},
        {"feeds_cleared", queue(17), "clearFeeds", R"({"resultCode":0})", MTXEvent::FeedsCleared,
         [](Value const&) { EXPECT_FALSE(tesselData().hasNewsFeedsCache()); }},
        {"feeds_not_cleared", queue(17), "clearFeeds", "not json", MTXEvent::FeedsClearFailed,
         [](Value const& p) { EXPECT_EQ(textAt(p, "errorCode"), "-1"); }},
        {"games_owned", [](SocialSdk&) { return GetGamesOwnedPrivate(list({"50009"})); },
         "getOwnedGamesById", R"({"resultCode":0,"games":{"50009":[4101]}})",
         MTXEvent::GamesOwnedReady,
         [](Value const& p) { EXPECT_EQ(*p.find("uids")->find("50009"), list({4101})); }},
        {"games_owned_missing",
         [](SocialSdk&) {
             // A successful reply without "games" is not an error: the payload holds an empty
             // dictionary under "uids".
             return GetGamesOwnedPrivate(list({"1", "2"}));
         },
         "getOwnedGamesById", R"({"resultCode":0})", MTXEvent::GamesOwnedReady,
         [](Value const& p) { EXPECT_EQ(*p.find("uids"), Value::dictionary()); }},
        {"game_info", [](SocialSdk&) { return GetGameInfoPrivate(list({4101})); }, "getGameInfo",
         R"({"resultCode":0,"games":[{"vendSellId":4101,"title":"Run","prxIconURL":"http://i/1.png",
             "challengeable":true},{"title":"no id"},7]})",
         MTXEvent::GameInfoReady,
         [](Value const& p) {
             Value const* games = p.find("gamesData");
             // Three entries arrive and one survives. The object without "vendSellId" has no key
             // to be stored under, and the bare 7 is no object at all.
             ASSERT_EQ(games->asDictionary()->size(), 1u);
             auto decoder =
                 platform::KeyedDecoder::open(*games->find("4101"), {GameInfo::kClassName});
             ASSERT_TRUE(decoder);
             std::optional<GameInfo> const game = GameInfo::initWithCoder(*decoder);
             ASSERT_TRUE(game);
             EXPECT_EQ(game->m_sellId, 4101);
             EXPECT_TRUE(game->m_isChallengeable);
         }},
        {"game_info_failure", [](SocialSdk&) { return GetGameInfoPrivate(list({4101})); },
         "getGameInfo", R"({"resultCode":-10002})", MTXEvent::GameInfoFailed, nullptr},
        {"owned_game_set", [](SocialSdk&) { return SetOwnedGamePrivate(); }, "setOwnedGame",
         R"({"resultCode":0})", MTXEvent::OwnedGameRecorded, nullptr},
    };
    // Each row gets its own SDK, account and cache, so no queue entry, story or event carries over
    // from the row before.
    for (Case const& c : cases) {
        SocialSdk sdk;
        TokenModule module;
        TestCache cache;
        // Gives the clearing row something to clear; with an empty cache its check would pass
        // without any work being done.
        cache.updateNewsFeeds(NewsFeed{{story("n1", "5")}});
        // The canned reply has to be in place before the request starts, or the backend would
        // answer with its default.
        sdk.backend.replace(c.endpoint, c.reply);
        int const id = c.start(sdk);
        // Lets the request run to its end. Stopping here on failure keeps the event lookup below
        // from reading an empty list.
        ASSERT_TRUE(sdk.settle(id)) << c.name;
        std::vector<SdkEvent> const events = sdk.eventsOf(id);
        ASSERT_EQ(events.size(), 1u) << c.name;
        EXPECT_EQ(events[0].eventId, c.event) << c.name;
        // Shows that a failing reply is not followed by a silent second attempt.
        EXPECT_EQ(sdk.requestsTo(c.endpoint).size(), 1u) << c.name;
        if (c.check) {
            // The checks do not print the row's name themselves, so the trace adds it to any
            // failure inside them.
            SCOPED_TRACE(c.name);
            c.check(events[0].payload);
        }
    }
}

TEST(FeedRequests, FeedStepsSendTheirOwnersCategoriesAndTypes) {
    struct Case {
        // A comma-separated list, cleaned before sending: "0,5,5,7" loses the 0 and the repeated 5
        // and goes out as "5,7". No list at all goes out as empty text.
        std::optional<std::string> owners;
        // Without a list the request names six default categories, and challenges are not among
        // them.
        std::optional<std::string> categories;
        bool friendsChanged;
        // Type 43 is used when the challenge category is the sole one asked for, whatever its
        // letter case and even when repeated. Any other category beside it makes the request type
        // 14.
        int type;
        char const* owner;
        char const* category;
        // The time 1700000000.4 is sent as whole seconds. Once the friend list has changed it is
        // sent empty, since stories older than that time may now matter.
        char const* lastUpdate;
    };
    Case const cases[] = {
        {"0,5,5,7", std::nullopt, false, 14, "5,7",
         "corvid_promotion,corvid_score,corvid_achievement,corvid_news,corvid_info,"
         "corvid_gameplay",
         "1700000000"},
        {std::nullopt, "CORVID_Challenge", false, 43, "", "CORVID_Challenge", "1700000000"},
        {"5", "corvid_challenge,corvid_challenge", true, 43, "5", "corvid_challenge", ""},
        {"5", "corvid_challenge,corvid_news", true, 14, "5", "corvid_challenge,corvid_news", ""},
    };
    for (Case const& c : cases) {
        SocialSdk sdk;
        TestCache cache;
        cache.friendsChanged = c.friendsChanged;
        // The arguments after the categories are the global switch, the page, the page size and
        // the last update time; the query checks below read them back one by one.
        int const id = GetUserFeedsPrivate(c.owners, c.categories, true, 2, 20, 1700000000.4);
        Value const* record = waiting(id);
        ASSERT_TRUE(record);
        // The type has to be read while the record is still queued, hence before settle().
        EXPECT_EQ(testsupport::stateOf(*record), c.type);
        ASSERT_TRUE(sdk.settle(id));
        std::vector<PeerRequest> const sent = sdk.requestsTo("getUserFeedsForAllGames");
        ASSERT_EQ(sent.size(), 1u);
        // The cleaned list is compared, but the category keeps the caller's spelling:
        // "CORVID_Challenge" is recognised as the challenge category and still sent unchanged.
        EXPECT_EQ(sent[0].queryValue("owners"), c.owner);
        EXPECT_EQ(sent[0].queryValue("categories"), c.category);
        EXPECT_EQ(sent[0].queryValue("includeGlobal"), "true");
        EXPECT_EQ(sent[0].queryValue("page"), "2");
        EXPECT_EQ(sent[0].queryValue("pageSize"), "20");
        EXPECT_EQ(sent[0].queryValue("lastUpdatedTime"), c.lastUpdate);
        EXPECT_EQ(sent[0].queryValue("sellId"), std::to_string(mtxUserInfo->m_iAppSellId));
    }
}

TEST(FeedRequests, AFeedReplyMergesIntoTheCacheAndAnswersWithEveryCachedStory) {
    SocialSdk sdk;
    TestCache cache;
    // Two known stories. The replies below bring n2 again with other contents, and one story that
    // is new.
    cache.updateNewsFeeds(NewsFeed{{story("n1", "5"), story("n2", "7")}});
    // An empty list is a good answer: the event still comes and carries the two stories already
    // held.
    sdk.backend.replace("getUserFeedsForAllGames", R"({"resultCode":0,"newsFeed":[]})");
    int const empty = GetUserFeedsPrivate("5", std::nullopt, false, 1, 10, std::nullopt);
    ASSERT_TRUE(sdk.settle(empty));
    EXPECT_EQ(cache.removedFriendsPasses, 1);
    std::vector<SdkEvent> events = sdk.eventsOf(empty);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].eventId, MTXEvent::NewsFeedsReady);
    // The payload is built from the cache after the merge, not from the reply, which had no
    // stories.
    EXPECT_EQ(events[0].payload.find("newsFeedData")->asArray()->size(), 2u);

    sdk.backend.replace("getUserFeedsForAllGames", R"({"resultCode":0,"newsFeed":[
        {"newsFeedId":"n2","owner":7,"message":"new text","createdDate":1700000000,
         "actionLinks":[{"actionId":"3","action":"goto","link":"qkcorvid://feeds"}]},
        {"newsFeedId":9,"owner":"8","challengeable":true}]})");
    // The reply has two stories, n2 and the number 9. With n1 and n2 already held, the cache ends
    // with three.
    int const fresh = GetUserFeedsPrivate("5", std::nullopt, false, 1, 10, std::nullopt);
    ASSERT_TRUE(sdk.settle(fresh));
    // A story the cache holds already stays as it was; only the new one is added.
    ASSERT_EQ(cache.getNewsFeeds().size(), 3u);
    NewsFeed_Content const& kept = cache.mNewsFeeds.at("n2");
    // The reply's n2 has a message and an action link, and neither reaches the stored record.
    EXPECT_FALSE(kept.m_message);
    EXPECT_EQ(kept.m_owner, "7");
    EXPECT_TRUE(kept.m_actionLinks.empty());
    // The numeric id 9 is stored under the text "9", so the same story is recognised whichever way
    // it is sent.
    EXPECT_EQ(cache.mNewsFeeds.count("9"), 1u);
    // One, although the cache holds three: of the reply's two stories only 9 was new.
    EXPECT_EQ(cache.getNewsFeedsBadgeCounter(), 1);
    EXPECT_EQ(sdk.eventsOf(fresh)[0].payload.find("newsFeedData")->asArray()->size(), 3u);

    // Challenges answer with the new stories alone and raise the badge.
    int const challenges = GetUserFeedsPrivate("5", "corvid_challenge", false, 1, 10, std::nullopt);
    // The backend still answers with n2 and 9. Both count as new challenges although the news
    // cache already holds them, so the payload has two entries and the challenge badge stands at
    // 2.
    ASSERT_TRUE(sdk.settle(challenges));
    events = sdk.eventsOf(challenges);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].eventId, MTXEvent::ChallengesReady);
    EXPECT_EQ(events[0].payload.find("challengesFeedData")->asArray()->size(), 2u);
    EXPECT_EQ(cache.getChallengesFeedsBadgeCounter(), 2);
}

TEST(FeedRequests, AFailedNewsFetchFallsBackOnTheCache) {
    struct Case {
        // Whether a story is in the cache before the fetch. This decides if the same -10001 ends
        // as a ready event or as a failure.
        bool cached;
        char const* reply;
        int event;
        char const* code;  // the payload's "errorCode"
    };
    // With a cached story the listener gets an ordinary ready event with no error code in it.
    // Without one, -10001 gives the news feed's own failure, while -3 gives the generic one.
    Case const cases[] = {
        {true, R"({"resultCode":-10001})", MTXEvent::NewsFeedsReady, "<none>"},
        {false, R"({"resultCode":-10001})", MTXEvent::NewsFeedsFailed, "-10001"},
        {false, R"({"resultCode":-3})", MTXEvent::GenericFailure, "-3"},
    };
    for (Case const& c : cases) {
        SocialSdk sdk;
        TestCache cache;
        if (c.cached)
            cache.updateNewsFeeds(NewsFeed{{story("n1", "5")}});
        sdk.backend.replace("getUserFeedsForAllGames", c.reply);
        int const id = GetUserFeedsPrivate("5", std::nullopt, false, 1, 10, std::nullopt);
        ASSERT_TRUE(sdk.settle(id));
        std::vector<SdkEvent> const events = sdk.eventsOf(id);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].eventId, c.event);
        // Stories of removed friends are cleaned out even if the fetch fails, so the fallback does
        // not show them.
        EXPECT_EQ(cache.removedFriendsPasses, 1);
        EXPECT_EQ(textAt(events[0].payload, "errorCode"), c.code);
    }
}

// The count of ids picks both the request type and the way of sending: one id gives type 46 and a
// GET, two give type 47 and a POST.
TEST(FeedRequests, GameInfoAndOwnedGamesAskForOneIdInTheQueryAndSeveralInABody) {
    SocialSdk sdk;
    RecordingPictures pictures;
    sdk.backend.replace("getGameInfo",
                        R"({"resultCode":0,"games":[{"vendSellId":"4101","prxIconURL":"u1"},
                            {"vendSellId":4102,"prxIconURL":""}]})");
    int const one = GetGameInfoPrivate(list({4101}));
    EXPECT_EQ(testsupport::stateOf(*waiting(one)), 46);
    ASSERT_TRUE(sdk.settle(one));
    // One id as a number and one as text; the body check below expects both as texts.
    int const two = GetGameInfoPrivate(list({4101, "4102"}));
    EXPECT_EQ(testsupport::stateOf(*waiting(two)), 47);
    ASSERT_TRUE(sdk.settle(two));
    std::vector<PeerRequest> const info = sdk.requestsTo("getGameInfo");
    ASSERT_EQ(info.size(), 2u);
    EXPECT_EQ(info[0].method, "GET");
    EXPECT_EQ(info[0].queryValue("sellId"), "4101");
    EXPECT_EQ(info[0].queryValue("langCode"), mtxUserInfo->m_LangCode);
    EXPECT_EQ(info[1].method, "POST");
    std::optional<Value> const body = platform::parseJson(info[1].body);
    ASSERT_TRUE(body);
    EXPECT_EQ(*body->find("sellIds"), list({"4101", "4102"}));
    EXPECT_EQ(textAt(*body, "clientApiVersion"), "1.0.2");
    // Each of the two replies lists both games, so "u1" is asked for twice. The empty icon URL of
    // 4102 is skipped.
    EXPECT_EQ(pictures.warmed, (std::vector<std::string>{"u1", "u1"}));
    // A game without an icon is still part of the payload.
    EXPECT_NE(sdk.eventsOf(two)[0].payload.find("gamesData")->find("4102"), nullptr);

    // Two user ids travel in a body as type 45; they are sent as a list of texts under "uids".
    int const owned = GetGamesOwnedPrivate(list({"50001", "50002"}));
    EXPECT_EQ(testsupport::stateOf(*waiting(owned)), 45);
    ASSERT_TRUE(sdk.settle(owned));
    std::optional<Value> const uids =
        platform::parseJson(sdk.requestsTo("getOwnedGamesById")[0].body);
    ASSERT_TRUE(uids);
    EXPECT_EQ(*uids->find("uids"), list({"50001", "50002"}));
}

TEST(FeedRequests, AStoryWithoutOwnerFailsOnTheNextTickWithoutARequest) {
    SocialSdk sdk;
    TokenModule module;
    // The owner is the one argument left out. The call still returns a usable request id, and the
    // failure is reported through the event.
    int const id = PostStoryPrivate(std::nullopt, "corvid_news", "t", Value(), "l", "m", "i");
    // Nothing may be raised inside the call itself: the caller does not know the id yet and could
    // not match the event to it.
    EXPECT_TRUE(sdk.eventsOf(id).empty());
    ASSERT_TRUE(sdk.settle(id));
    ASSERT_EQ(sdk.eventsOf(id).size(), 1u);
    EXPECT_EQ(sdk.eventsOf(id)[0].eventId, MTXEvent::StoryPostFailed);
    // This code is set by the client, as no request reached the server.
    EXPECT_EQ(textAt(sdk.eventsOf(id)[0].payload, "errorCode"), "-2000");
    EXPECT_TRUE(sdk.requestsTo("postStory").empty());

    // The owner is present and the category, link and others are not, which shows what the body
    // holds for arguments left out.
    int const posted =
        PostStoryPrivate("7", std::nullopt, "t", Value(Value::Dictionary{{"SCORE", 12}}),
                         std::nullopt, std::nullopt, "img");
    ASSERT_TRUE(sdk.settle(posted));
    std::optional<Value> const body = platform::parseJson(sdk.requestsTo("postStory").at(0).body);
    ASSERT_TRUE(body);
    // The actor is the signed-in user's own id, not the "7" given as owner.
    EXPECT_EQ(textAt(*body, "actor"), mtxUserInfo->m_QKUID);
    EXPECT_EQ(textAt(*body, "category"), "");
    EXPECT_EQ(textAt(*body, "authToken"), "SECRET-TOKEN-9");
    // With no link given, one "goto" action is still sent, with an empty link.
    EXPECT_EQ(*body->find("actionLinks"),
              list({Value(Value::Dictionary{{"action", "goto"}, {"link", ""}})}));
    // The caller's dictionary becomes a list of name and value pairs, and the number 12 becomes
    // text.
    EXPECT_EQ(*body->find("overrideValues"),
              list({Value(Value::Dictionary{{"name", "SCORE"}, {"value", "12"}})}));
}

TEST(FeedRequests, TheAccountTokenGoesOnlyToAnHttpsServerAndNeverToTheLog) {
    struct Case {
        int type;
        char const* endpoint;
        int refusal;
    };
    Case const cases[] = {{41, "getUserProfile", MTXEvent::UserProfileFailed},
                          {77, "getEntitlements", MTXEvent::EntitlementsFailed}};
    // Both request types go through the same two steps: one request to an https server, then one
    // with an http base.
    for (Case const& c : cases) {
        SocialSdk sdk;
        TokenModule module;
        // Requests are logged while debugging is on; without it the log would be empty and the
        // check for the masked token would fail.
        sdk::SetDebugEnabled(true);
        testing::internal::CaptureStderr();
        int const sent = sdk.queue(c.type, Value(Value::Dictionary{{"quarryId", "77"}}));
        // The result is kept and asserted later. An ASSERT here would leave the test with stderr
        // still captured and debugging still on, which would disturb the tests after it.
        bool const answered = sdk.settle(sent);
        std::string const log = testing::internal::GetCapturedStderr();
        sdk::SetDebugEnabled(false);
        ASSERT_TRUE(answered);
        ASSERT_EQ(sdk.requestsTo(c.endpoint).size(), 1u);
        // The mask is for the log alone; the server gets the real token.
        EXPECT_EQ(sdk.requestsTo(c.endpoint)[0].queryValue("authToken"), "SECRET-TOKEN-9");
        EXPECT_NE(log.find("authToken=********"), std::string::npos);
        // Searches for the token's beginning, so a log line that cuts the token short would be
        // caught too.
        EXPECT_EQ(log.find("SECRET-TOKEN"), std::string::npos) << log;
        if (c.type == 41) {
            EXPECT_EQ(sdk.requestsTo(c.endpoint)[0].queryValue("selfQuarryId"), "q-1");
        }

        // Only the scheme matters here. The request must end in its own failure event before
        // anything is sent, so the account token never goes out over http.
        currentServerBases().user = "http://example.invalid";
        int const refused = sdk.queue(c.type);
        ASSERT_TRUE(sdk.settle(refused));
        ASSERT_EQ(sdk.eventsOf(refused).size(), 1u);
        EXPECT_EQ(sdk.eventsOf(refused)[0].eventId, c.refusal);
        // Still the one request from the https step.
        EXPECT_EQ(sdk.requestsTo(c.endpoint).size(), 1u);
    }
}

TEST(FeedRequests, OwnedGameIsRecordedOncePerAccount) {
    SocialSdk sdk;
    TestCache cache;
    // Seeds an owned list for the current account, so that its removal can be seen below.
    cache.updateGamesOwnedWithArray(Value(Value::Dictionary{{mtxUserInfo->m_QKUID, list({1})}}));
    // The last recorded account differs from the current one, which makes the next call record the
    // game and drop the cached owned list.
    cache.updateLastUIDBySetOwnedGame("someone else");
    CheckAndSetOwnedGame();
    EXPECT_FALSE(cache.getGamesOwned(mtxUserInfo->m_QKUID));
    cache.updateLastUIDBySetOwnedGame(mtxUserInfo->m_QKUID);
    CheckAndSetOwnedGame();
    // The immediate lookups read the cache and send nothing; an unknown sell id gives no value.
    EXPECT_TRUE(GetGameInfoImmediate(-1) == std::nullopt);
    GameInfo game;
    game.m_sellId = 4101;
    cache.updateGameInfoWithDictionary({{4101, game}});
    ASSERT_TRUE(SBGetGameInfoImmediate(4101));
    EXPECT_EQ(SBGetGameInfoImmediate(4101)->m_sellId, 4101);
}

TEST(FeedRecords, RecordsKeepTheirFieldsThroughTheirArchiveAndRefuseOtherKinds) {
    // Reply numbers and texts are mixed on purpose: the id is the number 12, the product id a
    // text, the switch a 1, and the action links include a stray 5.
    NewsFeed_Content content = NewsFeed_Content::fromReply(*platform::parseJson(
        R"({"newsFeedId":12,"productId":"4102","sellId":4101,"actor":"a","owner":50001,
            "createdDate":1700000000,"title":"T","challengeable":1,
            "actionLinks":[{"actionId":2,"action":"goto","link":"l"},5]})"));
    // The reply carries no display name, so it is set by hand to have it in the description and
    // the archive.
    content.m_displayname = "Ana";
    // Missing texts print as (null), and 1700000000 prints as a UTC date and time.
    EXPECT_EQ(content.description(),
              "newsFeedId(12) productId(4102) sellId(4101) createdDate(2023-11-14 22:13:20 +0000) "
              "owner(50001) display(Ana) cat((null)) msg((null))");
    NewsFeed feed{{content, story("n2", "5")}};
    // Goes through real bytes rather than the in-memory object, so the archive format is tested
    // along with the records' coding.
    std::optional<std::string> const bytes =
        platform::archivedData(feed.encodeWithCoder().object());
    ASSERT_TRUE(bytes);
    std::optional<Value> const root = platform::unarchivedRoot(*bytes);
    ASSERT_TRUE(root);
    auto const decoder = platform::KeyedDecoder::open(*root, {NewsFeed::kClassName});
    ASSERT_TRUE(decoder);
    std::optional<NewsFeed> const back = NewsFeed::initWithCoder(*decoder);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->m_newsFeed.size(), 2u);
    NewsFeed_Content const& first = back->m_newsFeed[0];
    // The description covers the ids, date, owner and names in one comparison; the switch and the
    // links are not part of it and are checked on their own.
    EXPECT_EQ(first.description(), content.description());
    EXPECT_TRUE(first.m_challengeable);
    // The bare 5 among the links was dropped when the reply was read, so one link was archived.
    ASSERT_EQ(first.m_actionLinks.size(), 1u);
    EXPECT_EQ(first.m_actionLinks[0].m_link, "l");

    // How each record archives its numbers and switches.
    Value const coded = content.encodeWithCoder().object();
    // The product id is archived as text and the switch as a true boolean, although the reply sent
    // a 1. Decoding insists on these kinds, as the damaged records below show.
    EXPECT_EQ(*coded.find("m_productId"), Value("4102"));
    EXPECT_EQ(*coded.find("m_challengeable"), Value(true));
    GameInfo game = GameInfo::fromReply(*platform::parseJson(R"({"vendSellId":"7","title":"G"})"));
    EXPECT_EQ(*game.encodeWithCoder().object().find("m_sellId"), Value(7));
    EXPECT_EQ(game.description(), "GameInfo sellId(7) bundleId((null)) title(G)");
    TQMSQuarryEntitlement const entitlement = TQMSQuarryEntitlement::initWithQuarryDictionary(
        *platform::parseJson(R"({"useCount":4294967297,"isConsumable":true,"grantDate":"",
                                  "groupName":{"no":"object"}})"));
    // The reply's 4294967297 is 2^32 + 1, and keeping its low 32 bits leaves 1. An empty date
    // counts as no date, and an object where a name belongs becomes null.
    EXPECT_EQ(entitlement.useCount, 1);
    EXPECT_FALSE(entitlement.grantDate);
    EXPECT_TRUE(entitlement.groupName.isNull());
    Value const entitled = entitlement.encodeWithCoder().object();
    EXPECT_EQ(*entitled.find("useCount"), Value(1));
    EXPECT_EQ(*entitled.find("isConsumable"), Value(true));

    // A field of another kind: the record is dropped, not half read.
    struct Damage {
        Value object;
        char const* key;
        Value value;
    };
    // Each row swaps one field for a value decoding must refuse. The use count of 2^40 is a number
    // but does not fit 32 bits; an archive holding it is refused, whereas a reply's count is cut
    // down.
    Damage const damages[] = {
        {coded, "m_productId", Value(4102)},
        {coded, "m_challengeable", Value("1")},
        {coded, "m_actionLinks", Value("links")},
        {game.encodeWithCoder().object(), "m_sellId", Value("7")},
        {entitled, "useCount", Value(int64_t{1} << 40)},
        {entitled, "grantDate", Value("2026")},
    };
    for (Damage const& damage : damages) {
        // Works on a copy, because several rows start from the same archived object.
        Value broken = damage.object;
        broken.set(damage.key, damage.value);
        // All three class names are allowed, so opening succeeds and the refusal has to come from
        // the record's own decoding.
        auto const opened = platform::KeyedDecoder::open(
            broken, {NewsFeed_Content::kClassName, GameInfo::kClassName,
                     TQMSQuarryEntitlement::kClassName});
        ASSERT_TRUE(opened) << damage.key;
        // One of these three decoders meets its own class with a damaged field; the other two meet
        // an archive of another class. All must refuse.
        EXPECT_FALSE(NewsFeed_Content::initWithCoder(*opened)) << damage.key;
        EXPECT_FALSE(GameInfo::initWithCoder(*opened)) << damage.key;
        EXPECT_FALSE(TQMSQuarryEntitlement::initWithCoder(*opened)) << damage.key;
    }
}

}  // namespace
