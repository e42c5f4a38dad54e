// The feed, story, game and logo-message chains against the account and backend fakes with a
// signed-in player: whose feeds are asked for and in what pages, what the cache answers
// without a request, what the answers leave in the cache, logo messages filled per request
// while the cache keeps the server's copy, one completion event under the chain's id whichever
// way a waiting step fails, none after a cancel, and payloads of the wrong kinds.
#include "peers/AccountFake.h"
#include "peers/BackendFake.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CoreMessages.h"
#include "sdk/core/SocialApi.h"
#include "sdk/core/SocialFeeds.h"
#include "sdk/requests/ChainedRequestManager.h"
#include "sdk/requests/ContentChains.h"
#include "sdk/requests/MTXTESSEL.h"
#include "sdk/social/QKMTX_TESSELData.h"
#include "support/AccountStage.h"
#include "support/FailingStep.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using peers::BackendFake;
using platform::Value;
using testsupport::AccountStage;
using testsupport::eventIds;
using testsupport::Exposed;
using testsupport::FailingStep;
using testsupport::Failure;
using testsupport::Knobs;
using testsupport::knobsFor;
using testsupport::PeerRequest;
using testsupport::SdkEvent;
using testsupport::textAt;
using testsupport::textList;

// This type is kept among the global logo messages; other types, such as "level_done", go to the
// game's own cache.
constexpr char GLOBAL[] = "corvid_logo_dynamic";

// Entries are set in the order written, which matters where a test depends on the order of a
// dictionary's keys.
Value dictionaryOf(std::initializer_list<std::pair<char const*, Value>> entries) {
    Value out = Value::dictionary();
    for (auto const& [key, value] : entries)
        out.set(key, value);
    return out;
}

// Only the sell id and the title are set; everything else keeps its default.
GameInfo game(int sellId, char const* title) {
    GameInfo info;
    info.m_sellId = sellId;
    info.m_title = title;
    return info;
}

// A null pointer or a value of another kind gives no keys, the same as an empty dictionary, so
// callers check the event first.
std::vector<std::string> keysOf(Value const* dictionary) {
    std::vector<std::string> keys;
    if (Value::Dictionary const* entries = dictionary ? dictionary->asDictionary() : nullptr) {
        for (auto const& [key, value] : *entries)
            keys.push_back(key);
    }
    return keys;
}

// The payload carries the message in coded form. A missing entry, a coding that does not open and
// a message that does not decode all give nullopt, so a test asserts the result before reading it.
std::optional<LogoMessage> shownMessage(Value const& payload) {
    Value const* coded = payload.find("logoMessagesData");
    std::optional<platform::KeyedDecoder> const decoder =
        coded ? platform::KeyedDecoder::open(*coded, {LogoMessage::kClassName}) : std::nullopt;
    return decoder ? LogoMessage::initWithCoder(*decoder) : std::nullopt;
}

// The stage with two more accounts that have backend ids: "dan" a friend, "eve" not; the
// player signed in.
struct ContentStage : AccountStage {
    // A constructor cannot stop a test, so when the fakes did not start it leaves the ids at 0 and
    // each test asks ready() first.
    ContentStage() {
        if (!started)
            return;
        dan = accounts->addAccount({0, "60002", "dan@example.com", "danpass1", "dan", "Dan", ""});
        eve = accounts->addAccount({0, "60003", "eve@example.com", "evepass1", "eve", "Eve", ""});
        accounts->befriend(own, dan);
        // Signing in comes last, so that whatever it fetches already includes the new accounts and
        // the friendship.
        signIn();
    }
    // This is a running total that may include requests made by signing in, so the tests compare
    // it before and after a call.
    size_t requests(char const* endpoint) const { return sdk.requestsTo(endpoint).size(); }
    // Gives an empty request when none was sent, so that a test fails on its expectations and not
    // on back() of an empty list.
    PeerRequest lastTo(char const* endpoint) const {
        std::vector<PeerRequest> const sent = sdk.requestsTo(endpoint);
        return sent.empty() ? PeerRequest() : sent.back();
    }

    uint64_t dan = 0, eve = 0;
};

TEST(ContentChains, FeedsAreAskedForTheGivenIdsOrTheFriendsThatHaveABackendId) {
    ContentStage stage;
    ASSERT_TRUE(stage.ready());
    QKMTX_TESSELData& cache = tesselData();
    // An empty feed is enough here, as the test looks at what is asked for and not at what comes
    // back.
    stage.sdk.backend.replace("getUserFeedsForAllGames", R"({"resultCode":0,"newsFeed":[]})");
    struct Case {
        char const* name;
        Value feed;
        bool challenges;
        int event;
        char const* owners;
        char const* page;
        char const* pageSize;
        bool friendList;
    };
    // Page and size are used only as a valid pair. Page 2 with size 10 goes out as given, but page
    // -1 with size 20, page 1 with size -1, and page 3 without a size all become page 0 with size
    // 200.
    Case const cases[] = {
        // Ana has no backend id: only Dan's feed is asked for.
        {"friends, page -1", dictionaryOf({{"page", -1}, {"pageSize", 20}}), false, 42, "60002",
         "0", "200", true},
        {"given ids", dictionaryOf({{"meridianIds", "60003"}, {"page", 2}, {"pageSize", 10}}),
         false, 42, "60003", "2", "10", false},
        {"empty ids are none", dictionaryOf({{"meridianIds", ""}, {"page", 1}, {"pageSize", -1}}),
         false, 42, "60002", "0", "200", true},
        {"challenges", dictionaryOf({{"meridianIds", "60002,60003"}, {"page", 3}}), true, 155,
         "60002,60003", "0", "200", false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // A stale friend list is fetched before any user record is handed out: the cases
        // that give ids find it fresh.
        if (c.friendList)
            cache.clearCachedAllFriendsIds();
        // Both counts are taken after the cache is cleared and before the call, so the differences
        // belong to this case alone.
        size_t const friendIds = requestsTo(stage.accounts->friends(), "friendIds");
        size_t const feeds = stage.requests("getUserFeedsForAllGames");
        int const id = c.challenges ? GetChallenges(c.feed) : GetUserFeeds(c.feed);
        std::vector<SdkEvent> const events = stage.answerTo(id);
        ASSERT_EQ(eventIds(events), std::vector<int>{c.event});
        // Exactly one more request, even when several owners are given: they travel together in
        // one comma-separated value.
        ASSERT_EQ(stage.requests("getUserFeedsForAllGames"), feeds + 1);
        PeerRequest const sent = stage.lastTo("getUserFeedsForAllGames");
        EXPECT_EQ(sent.queryValue("owners"), c.owners);
        EXPECT_EQ(sent.queryValue("page"), c.page);
        EXPECT_EQ(sent.queryValue("pageSize"), c.pageSize);
        // The cache remembers the page actually asked for, after the defaults were applied, not
        // the numbers the caller passed.
        EXPECT_EQ(cache.mFeedPageNum, std::stoi(c.page));
        EXPECT_EQ(cache.mFeedPageSize, std::stoi(c.pageSize));
        EXPECT_EQ(sent.queryValue("categories") == "corvid_challenge", c.challenges);
        // Given ids must not cause a friend list request; without them, the cleared list has to be
        // fetched again.
        EXPECT_EQ(requestsTo(stage.accounts->friends(), "friendIds") > friendIds, c.friendList);
    }
}

TEST(ContentChains, GamesComeFromTheCacheWhereKnownAndEachUserIsAskedForOnce) {
    ContentStage stage;
    ASSERT_TRUE(stage.ready());
    QKMTX_TESSELData& cache = tesselData();
    // With 4101 known beforehand, the game step of the later cases has only 4102 left to ask for.
    cache.updateGameInfoWithDictionary({{4101, game(4101, "Run")}});
    SocialUser dan;
    dan.quarryId = std::to_string(stage.dan);
    dan.qkmobileUserId = "60002";
    dan.displayname = "Dan";
    cache.updateBasicUserInfoWithSocialUsers({dan});
    // The owned list mixes a number, a text and a repeat, so the chain has to treat 4101 and
    // "4102" alike and drop the second 4101.
    stage.sdk.backend.replace("getOwnedGamesById",
                              R"({"resultCode":0,"games":{"60002":[4101,"4102",4101]}})");
    stage.sdk.backend.replace("getGameInfo",
                              R"({"resultCode":0,"games":[{"vendSellId":4102,"title":"Jump"}]})");
    struct Case {
        char const* name;
        std::function<int()> start;
        int event;
        std::vector<std::string> games;
        size_t ownedRequests;
        size_t gameRequests;
    };
    // The order of the cases matters: "owned games cached" can do without requests only because
    // "owned games" before it filled the cache.
    Case const cases[] = {
        {"game records all cached",
         [] {
             return GetGameInfo(Value(Value::Array{4101, "4101"}));
         },
         MTXEvent::GameInfoReady,
         {"4101"},
         0,
         0},
        // The repeated id is asked for once; the game step asks only for the record it lacks.
        {"owned games",
         [] {
             return GetGamesOwned(textList({"60002", "60002"}));
         },
         MTXEvent::GamesOwnedReady,
         {"4101", "4102"},
         1,
         1},
        {"owned games cached",
         [] { return GetGamesOwned(textList({"60002"})); },
         MTXEvent::GamesOwnedReady,
         {"4101", "4102"},
         0,
         0},
        {"nobody",
         [] { return GetGamesOwned(Value::array()); },
         MTXEvent::GamesOwnedReady,
         {},
         0,
         0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        size_t const owned = stage.requests("getOwnedGamesById");
        size_t const games = stage.requests("getGameInfo");
        // The chain starts here, after both counts are taken; starting it earlier would let its
        // requests slip into the baseline.
        std::vector<SdkEvent> const events = stage.answerTo(c.start());
        ASSERT_EQ(eventIds(events), std::vector<int>{c.event});
        EXPECT_EQ(keysOf(events[0].payload.find("gamesData")), c.games);
        EXPECT_EQ(stage.requests("getOwnedGamesById") - owned, c.ownedRequests);
        EXPECT_EQ(stage.requests("getGameInfo") - games, c.gameRequests);
        // Only a case that sent an owned games request may look at the last one; otherwise it
        // would be an earlier case's.
        if (c.ownedRequests) {
            PeerRequest const sent = stage.lastTo("getOwnedGamesById");
            // Query and body are searched as one text, so the check holds wherever the ids are
            // carried.
            std::string const text = sent.query + sent.body;
            ASSERT_NE(text.find("60002"), std::string::npos) << text;
            // The first and the last place of the id are the same exactly when it occurs once.
            EXPECT_EQ(text.find("60002"), text.rfind("60002")) << text;
        }
    }
    // The owned games arrive with the users' full records, the games attached.
    std::vector<SdkEvent> const events = stage.answerTo(GetGamesOwned(textList({"60002"})));
    ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::GamesOwnedReady});
    // A missing list becomes an empty one, so the size check below fails cleanly instead of
    // reading an empty optional.
    std::vector<SocialUser> const users =
        socialUsersOf(events[0].payload.find("userInfo")).value_or(std::vector<SocialUser>());
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].displayname, "Dan");
    ASSERT_TRUE(users[0].gamesOwned);
    ASSERT_EQ(users[0].gamesOwned->size(), 2u);
    EXPECT_EQ((*users[0].gamesOwned)[1].m_title, "Jump");
    // The repeat is gone, but the entries keep their kinds: the number stays a number and the text
    // stays text.
    EXPECT_EQ(cache.getGamesOwned("60002"), Value(Value::Array{4101, "4102"}));
}

TEST(ContentChains, StoriesAndTheOwnedGameRecordLeaveTheirMarkInTheCache) {
    ContentStage stage;
    ASSERT_TRUE(stage.ready());
    QKMTX_TESSELData& cache = tesselData();
    NewsFeed_Content story;
    story.m_newsFeedId = "n1";
    story.m_owner = "60002";
    NewsFeed_Content other = story;
    other.m_newsFeedId = "n2";
    // "n1" is put in both caches and "n2" in the feeds only, so the delete must clear its story
    // from both places and leave the other alone.
    cache.updateNewsFeeds(NewsFeed{{story, other}});
    cache.updateChallengesFeedsDisplayed(NewsFeed{{story}});

    std::vector<SdkEvent> events = stage.answerTo(DeleteStory("n1"));
    ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::StoryDeleted});
    EXPECT_EQ(cache.mNewsFeeds.count("n1"), 0u);
    EXPECT_EQ(cache.mNewsFeeds.count("n2"), 1u);
    EXPECT_EQ(cache.mChallengesFeedsDisplayed.count("n1"), 0u);

    // A refused delete keeps the story.
    stage.sdk.backend.replace("deleteStory", R"({"resultCode":-10004})");
    events = stage.answerTo(DeleteStory("n2"));
    ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::StoryDeleteFailed});
    EXPECT_EQ(cache.mNewsFeeds.count("n2"), 1u);

    // The cache keeps the id of the user whose owned game was last recorded; it matches only after
    // the record has succeeded.
    EXPECT_FALSE(cache.compareLastUIDBySetOwnedGameWith(stage.backendId));
    events = stage.answerTo(SetOwnedGame());
    ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::OwnedGameRecorded});
    EXPECT_TRUE(cache.compareLastUIDBySetOwnedGameWith(stage.backendId));
    // The record sent after a sign-in is a blind send: a failure of it reaches nobody and
    // leaves no chain behind.
    cache.mLastUIDBySetOwnedGame.reset();
    stage.sdk.backend.setKnobs("setOwnedGame", knobsFor(Failure::Status));
    size_t const before = stage.sdk.recorder.events.size();
    size_t const records = stage.requests("setOwnedGame");
    CheckAndSetOwnedGame();
    // The request reaching the server is not enough: the chain must also have dealt with the
    // failure before the events are counted.
    ASSERT_TRUE(stage.sdk.tickUntil([&] {
        return stage.requests("setOwnedGame") > records &&
               ChainedRequestManager::getInstance()->chainCount() == 0;
    }));
    EXPECT_EQ(stage.sdk.recorder.events.size(), before);
    // The failed record must not mark the player as done, so that a later check can try again.
    EXPECT_FALSE(cache.compareLastUIDBySetOwnedGameWith(stage.backendId));
    stage.sdk.backend.setKnobs("setOwnedGame", Knobs{});

    // A story, and a story without an owner, which never reaches the server.
    size_t const posted = stage.requests("postStory");
    events = stage.answerTo(PostStory(
        dictionaryOf({{"owner", "60002"}, {"category", "corvid_news"}, {"templateLabel", "t"}})));
    ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::StoryPosted});
    EXPECT_EQ(stage.requests("postStory"), posted + 1);
    // An owner of the wrong kind counts as no owner. The chain ends with its own error event and
    // code, and the request count below stays where the first story left it.
    events = stage.answerTo(PostStory(dictionaryOf({{"owner", Value::array()}})));
    ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::StoryPostFailed});
    EXPECT_EQ(textAt(events[0].payload, "errorCode"), "-2000");
    EXPECT_EQ(stage.requests("postStory"), posted + 1);
}

TEST(ContentChains, LogoMessagesAreFilledPerRequestWhileTheCacheKeepsTheServersCopy) {
    ContentStage stage;
    ASSERT_TRUE(stage.ready());
    QKMTX_TESSELData& cache = tesselData();
    // The text has %N% twice and %G% once, so filling must replace every occurrence, and a value
    // not given must leave its key standing.
    stage.sdk.backend.replace("getLogoMessages",
                              R"({"resultCode":0,"logoMessages":[
            {"messageId":5,"messageType":"corvid_logo_dynamic","body":"Hi %N%, %N% runs %G%"}]})");
    struct Case {
        char const* name;
        Value values;
        char const* body;
        int messageId;
        size_t requests;
    };
    // Values are filled in key by key. With %G% first, the text becomes "Hi %N%, %N% runs %N%" and
    // then "Hi X, X runs X"; with %N% first, the %N% brought in by %G% comes too late and stays.
    // Within one key the inserted text is not searched again, or "<%N%>" would never end. An empty
    // key is skipped, and the number 7 is written as text.
    Case const cases[] = {
        {"first", dictionaryOf({{"%N%", "Ana"}, {"%G%", "Skyvault"}}), "Hi Ana, Ana runs Skyvault",
         5, 1},
        // The second request's own values, from the server's text in the cache.
        {"other values", dictionaryOf({{"%N%", "Bob"}}), "Hi Bob, Bob runs %G%", 5, 0},
        // Keys in the dictionary's order: a value may bring in a later key.
        {"keys in order", dictionaryOf({{"%G%", "%N%"}, {"%N%", "X"}}), "Hi X, X runs X", 5, 0},
        {"other order", dictionaryOf({{"%N%", "X"}, {"%G%", "%N%"}}), "Hi X, X runs %N%", 5, 0},
        {"a value holding its key", dictionaryOf({{"%N%", "<%N%>"}, {"", "never"}, {"%G%", 7}}),
         "Hi <%N%>, <%N%> runs 7", 5, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        size_t const before = stage.requests("getLogoMessages");
        std::vector<SdkEvent> const events = stage.answerTo(GetLogoMessages(GLOBAL, c.values));
        ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::LogoMessagesReady});
        std::optional<LogoMessage> const message = shownMessage(events[0].payload);
        ASSERT_TRUE(message);
        EXPECT_EQ(message->m_body, c.body);
        EXPECT_EQ(message->m_messageId, c.messageId);
        EXPECT_EQ(stage.requests("getLogoMessages") - before, c.requests);
        // Only the first case sends a request; the others look at that same one again.
        EXPECT_EQ(stage.lastTo("getLogoMessages").queryValue("messageType"), GLOBAL);
    }
    // After five differently filled answers the cached text still has its keys, so none of the
    // fillings was written back.
    EXPECT_EQ(cache.mGlobalLogoMessages.at(GLOBAL).m_body, "Hi %N%, %N% runs %G%");
    EXPECT_EQ(cache.mCachedLogoMessageLanguage, GetLanguage());

    // Once shown, the global message comes back with id -1; the cache keeps its id.
    SetGlobalLogoMessageDisplayed();
    // Marking the message as shown stores the id of the cached message, which decides what the
    // next request gives.
    EXPECT_EQ(cache.lastGlobalLogoMessageId(), 5);
    std::vector<SdkEvent> events = stage.answerTo(GetLogoMessages(GLOBAL, Value()));
    ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::LogoMessagesReady});
    std::optional<LogoMessage> message = shownMessage(events[0].payload);
    ASSERT_TRUE(message);
    // The -1 belongs to the copy handed out; the type is still filled in, so a client can tell
    // which message was meant.
    EXPECT_EQ(message->m_messageId, -1);
    EXPECT_EQ(message->m_messageType, GLOBAL);
    EXPECT_EQ(cache.mGlobalLogoMessages.at(GLOBAL).m_messageId, 5);
    // Marking it a second time, after a -1 was handed out, must not replace the stored 5.
    SetGlobalLogoMessageDisplayed();
    EXPECT_EQ(cache.lastGlobalLogoMessageId(), 5);

    // The game's messages are cached apart, asked for with the empty type; a type the server
    // has no message of gives an empty one with id -1.
    stage.sdk.backend.replace(
        "getLogoMessages",
        R"({"resultCode":0,"logoMessages":[{"messageId":9,"messageType":"level_done","body":"b"}]})");
    events = stage.answerTo(GetLogoMessages("level_done", Value()));
    ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::LogoMessagesReady});
    // The empty type asks for the game's messages as a whole, which is why one answer can serve
    // later requests for other types.
    EXPECT_EQ(stage.lastTo("getLogoMessages").queryValue("messageType"), "");
    message = shownMessage(events[0].payload);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->m_messageId, 9);
    size_t const before = stage.requests("getLogoMessages");
    events = stage.answerTo(GetLogoMessages("no_such", Value()));
    ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::LogoMessagesReady});
    message = shownMessage(events[0].payload);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->m_messageId, -1);
    EXPECT_EQ(message->m_messageType, "no_such");
    // The game's messages were fetched just before, so a type missing among them is known to be
    // missing without asking again.
    EXPECT_EQ(stage.requests("getLogoMessages"), before);
    // The message must land in the game's cache only; in the global one it would be mistaken for
    // the other kind.
    EXPECT_EQ(cache.mGameLogoMessages.count("level_done"), 1u);
    EXPECT_EQ(cache.mGlobalLogoMessages.count("level_done"), 0u);
}

TEST(ContentChains, EachFailingStepEndsTheChainOnceUnderItsOwnId) {
    ContentStage stage;
    ASSERT_TRUE(stage.ready());
    QKMTX_TESSELData& cache = tesselData();
    int const failed = MTXEvent::GenericFailure;
    // Each step is started once per failure, so its start function must bring the chain back to
    // the failing request every time.
    struct Step {
        char const* name;
        // The failing endpoint: the account fake's or the backend's own.
        char const* endpoint;
        std::function<int()> start;
        // The event for a 500, a malformed reply and no reply.
        std::vector<int> events;
    };
    // Where the cache could answer, the start function first clears what it holds. Game 4301 needs
    // no clearing: its request fails each time, so it is never cached.
    Step const steps[] = {
        {"feed friends",
         "friendIds",
         [&] {
             // With a fresh friend list the chain would skip the friends step and the failure set
             // for it would never be met.
             cache.clearCachedAllFriendsIds();
             return GetUserFeeds(Value::dictionary());
         },
         {failed, failed, failed}},
        {"feed owners' records",
         "getUserInfo",
         [&] {
             // Dropping the other users' records forces the chain to fetch the one of 60003, which
             // is the step under test.
             cache.clearBasicUserInfosExceptCurrentUser();
             return GetUserFeeds(dictionaryOf({{"meridianIds", "60003"}}));
         },
         {failed, failed, failed}},
        {"feed",
         "getUserFeedsForAllGames",
         [] {
             return GetUserFeeds(dictionaryOf({{"meridianIds", "60003"}}));
         },
         {failed, failed, failed}},
        // The story's transport failure ends the chain too.
        {"story",
         "postStory",
         [] {
             return PostStory(dictionaryOf({{"owner", "60002"}}));
         },
         {failed, failed, failed}},
        {"delete story", "deleteStory", [] { return DeleteStory("n9"); }, {48, 48, 48}},
        {"game records",
         "getGameInfo",
         [] { return GetGameInfo(Value(Value::Array{4301})); },
         {178, 178, 178}},
        {"owned games",
         "getOwnedGamesById",
         [&] {
             cache.clearGamesOwned("60009");
             return GetGamesOwned(textList({"60009"}));
         },
         {failed, failed, failed}},
        // The game step's own chain reports its error; the owned games chain its own.
        {"owned games' records",
         "getGameInfo",
         [&] {
             // With the owned games already cached the chain goes straight to the game records.
             // Their failure arrives as 178 from the inner chain, and the client must see only the
             // outer chain's 176.
             cache.updateGamesOwned(std::string("60010"), Value(Value::Array{4302}));
             return GetGamesOwned(textList({"60010"}));
         },
         {176, 176, 176}},
        {"owned game record", "setOwnedGame", [] { return SetOwnedGame(); }, {246, 246, 246}},
        {"logo messages",
         "getLogoMessages",
         [&] {
             // Without its time stamp the cache of game messages counts as out of date, so the
             // request is sent even if messages are there.
             cache.mGameLogoMessageLastUpdatedTime.reset();
             return GetLogoMessages("level_done", Value());
         },
         {168, 168, 168}},
    };
    FailingStep failing(stage.sdk, *stage.accounts);
    for (Step const& step : steps) {
        for (Failure failure : testsupport::ALL_FAILURES) {
            SCOPED_TRACE(std::string(step.name) + " " + std::to_string(int(failure)));
            FailingStep::Outcome const outcome = failing.run(failure, step.endpoint, step.start);
            std::vector<SdkEvent> const& mine = outcome.events;
            // Asserted before the first event is read. Two events would mean that an inner chain's
            // failure also leaked out under this id.
            ASSERT_EQ(mine.size(), 1u) << ::testing::PrintToString(eventIds(mine));
            EXPECT_EQ(mine[0].requestId, outcome.requestId);
            // The failure's own number picks the expected event, so each list must keep the order
            // of the Failure values.
            EXPECT_EQ(mine[0].eventId, step.events[static_cast<size_t>(failure)]);
        }
    }
}

TEST(ContentChains, ACancelledFeedOrOwnedGamesChainSendsNothing) {
    ContentStage stage;
    ASSERT_TRUE(stage.ready());
    struct Case {
        char const* name;
        char const* endpoint;
        std::function<int()> start;
    };
    Case const cases[] = {
        {"feed", "getUserFeedsForAllGames",
         [] {
             return GetUserFeeds(dictionaryOf({{"meridianIds", "60003"}}));
         }},
        {"owned games", "getOwnedGamesById", [] { return GetGamesOwned(textList({"60011"})); }},
    };
    // The count runs on through the cases because the fake counts held replies in total: the feed
    // waits for 1, the owned games for 2.
    int held = 0;
    std::vector<SdkEvent>& events = stage.sdk.recorder.events;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Knobs hold;
        hold.hold = true;
        stage.sdk.backend.setKnobs(c.endpoint, hold);
        size_t const sent = stage.requests(c.endpoint);
        int const id = c.start();
        // The chain may have other steps before this request, so the cancel has to wait until the
        // request under test is really out.
        ASSERT_TRUE(stage.sdk.tickUntil([&] { return stage.requests(c.endpoint) > sent; }));
        ASSERT_TRUE(stage.sdk.backend.waitForHeld(++held));
        size_t const first = events.size();
        // Cancelled while the server still holds the reply, so the chain is certainly in its
        // waiting state.
        CancelNetworkRequest(id);
        // The hold is lifted before the release, so that requests sent afterwards are answered
        // normally.
        stage.sdk.backend.clearKnobs();
        stage.sdk.backend.release();
        int ticks = 0;
        // The condition is false for 40 ticks, which gives the late reply time to arrive; its
        // result is not needed.
        stage.sdk.tickUntil([&] { return ++ticks > 40; });
        EXPECT_TRUE(stage.sdk.eventsOf(id).empty());
        // The first check covers only the chain's id; this one also catches an event sent under
        // another id, such as a sub-request's.
        EXPECT_EQ(events.size(), first) << ::testing::PrintToString(eventIds(
            std::vector<SdkEvent>(events.begin() + static_cast<long>(first), events.end())));
    }
}

TEST(ContentChains, PayloadsOfTheWrongKindAreSkippedOrEndTheChainInItsErrorState) {
    testsupport::SocialSdk sdk;
    MTXTESSEL_Start();
    QKMTX_TESSELData& cache = tesselData();
    // Coded as the chains receive it, so the entries that are refused below are refused for their
    // key or kind and not for bad coding.
    Value const run = game(4101, "Run").encodeWithCoder().object();
    Value const jump = game(4102, "Jump").encodeWithCoder().object();
    LogoMessage message;
    message.m_messageId = 3;
    message.m_messageType = "a";
    message.m_body = "b";
    Value const coded = message.encodeWithCoder().object();
    // A chain with its events, and a view of its pending sub-request.
    struct Made {
        std::shared_ptr<SocialChain> chain;
        std::function<int()> pending;
        int success;
        int error;
    };
    // The inner function holds its own copy of the shared pointer, so the chain lives as long as
    // either member of Made does.
    auto made = [](auto chain, int success, int error) {
        return Made{chain, [chain] { return chain->pending(); }, success, error};
    };
    auto gameInfo = [&] {
        return made(std::make_shared<Exposed<CRGetGameInfo>>(std::vector<int>{4101}), 177, 178);
    };
    auto owned = [&] {
        return made(std::make_shared<Exposed<CRGetGamesOwned>>(IdList{"60020"}), 175, 176);
    };
    auto logo = [&] {
        return made(std::make_shared<Exposed<CRGetLogoMessages>>("a", Value()), 167, 168);
    };
    auto feeds = [&](std::optional<std::string> ids) {
        // Captured by copy because this function is called from the table long after the ids
        // passed to the outer one are gone.
        return [=] {
            return made(std::make_shared<Exposed<CRGetUserFeeds>>(ids, std::nullopt, false, 0, 10,
                                                                  std::nullopt),
                        42, 43);
        };
    };
    // The answer is the event id under which the payload arrives, and the event is the completion
    // expected for it. An empty check means that the completion event says enough.
    struct Case {
        char const* name;
        std::function<Made()> make;
        int answer;
        Value payload;
        int event;
        std::function<void()> check;
    };
    // In the entries case "4101" holds the game 4101 and is kept. "4103" holds the game 4102, so
    // neither id may be cached; "x" is no sell id, and the text and the array are no coded games.
    // The chain still succeeds, because the outer value is a dictionary.
    Case const cases[] = {
        {"games data no dictionary", gameInfo, 177, dictionaryOf({{"gamesData", 5}}), 178,
         [&] { EXPECT_FALSE(cache.getGameInfo(4101)); }},
        // Only the entry filed under its own sell id is kept.
        {"games data entries", gameInfo, 177,
         dictionaryOf({{"gamesData", dictionaryOf({{"x", run},
                                                   {"4101", run},
                                                   {"4103", jump},
                                                   {"4104", "text"},
                                                   {"4105", Value::array()}})}}),
         177,
         [&] {
             EXPECT_TRUE(cache.getGameInfo(4101));
             EXPECT_FALSE(cache.getGameInfo(4102));
             EXPECT_FALSE(cache.getGameInfo(4103));
         }},
        {"owned games no dictionary", owned, 175, dictionaryOf({{"uids", textList({"4101"})}}), 176,
         [&] { EXPECT_FALSE(cache.getGamesOwned("60020")); }},
        {"owned games failure", owned, 110, Value(), MTXEvent::GenericFailure, nullptr},
        {"logo messages no dictionary", logo, 167,
         dictionaryOf({{"logoMessagesData", Value(Value::Array{coded})}}), 168,
         [&] { EXPECT_FALSE(cache.isGameLogoMessageUpdated()); }},
        {"logo message entries", logo, 167,
         dictionaryOf({{"logoMessagesData", dictionaryOf({{"a", coded}, {"b", 7}})}}), 167,
         [&] {
             EXPECT_EQ(cache.mGameLogoMessages.count("a"), 1u);
             EXPECT_EQ(cache.mGameLogoMessages.count("b"), 0u);
         }},
        {"friends no list", feeds(std::nullopt), 103, dictionaryOf({{"friendsList", "x"}}), 43,
         nullptr},
        {"owners' records empty", feeds("60021"), 166, dictionaryOf({{"userInfo", Value::array()}}),
         43, nullptr},
        {"owners' records no list", feeds("60021"), 166, dictionaryOf({{"userInfo", 4}}), 43,
         nullptr},
    };
    // Each case takes a fresh id, the first 901, so the events found under it cannot come from an
    // earlier case.
    int id = 900;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one cache. A game or a message kept by one of them could answer the next
        // chain without any request, so it is emptied before the chain is made.
        cache.mGamesInfo.clear();
        cache.mGameLogoMessageLastUpdatedTime.reset();
        cache.mGameLogoMessages.clear();
        Made const m = c.make();
        SocialChain& chain = *m.chain;
        chain.initOriginalRequestId(++id, m.success, m.error);
        // The chain is driven by hand, in the order the manager would use: ready to send, send,
        // wait, answer, complete. Each state is asserted before the next call relies on it.
        ASSERT_TRUE(chain.isWaitingToSendNextRequest());
        chain.sendNextRequest();
        int const pending = m.pending();
        // The chain must be waiting for this very event; otherwise the payload would test a path
        // that routing never takes.
        ASSERT_TRUE(chain.isWaitingForResponseFromRequestId(pending, c.answer));
        chain.handleResponseFromRequestId(pending, c.answer, c.payload);
        // Even a useless payload must finish the chain; if it kept waiting, no further answer
        // would come for this sub-request.
        ASSERT_TRUE(chain.isComplete());
        chain.sendCompleteEvent();
        std::vector<SdkEvent> const events = sdk.eventsOf(id);
        ASSERT_EQ(eventIds(events), std::vector<int>{c.event});
        if (c.check)
            c.check();
    }
}

}  // namespace
