// Client 2's news reactions: banners, news items, challenges, owned games, avatars, template
// and logo messages. Each event's result with data, without data and replayed after a generic
// failure; then the rows built from the feed, the date moved on after a news answer, the
// owned games picked from the player's and a friend's entries and the avatars asked for.
#include "platform/app/NotificationCenter.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/requests/ChainedRequestManager.h"
#include "sdk/requests/MTXTESSEL.h"
#include "sdk/social/QKMTX_EventHandler.h"
#include "sdk/social/QKMTX_TESSELData.h"
#include "sdk/social/TESSEL_NewsFeed.h"
#include "support/AccountStage.h"
#include "support/DataManagerStage.h"
#include "support/RecordingChains.h"
#include "support/SdkHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::NotificationCenter;
using platform::Value;
using testsupport::AccountStage;
using testsupport::DataManagerStage;
using testsupport::RecordingChains;
using testsupport::textList;

// The request id handed to every event sent by hand here. A replayed case registers its failure
// event under this same id before the generic failure names it, so both steps must use one value.
constexpr int REQUEST = 7;

// The system time zone for one test.
class ZoneScope {
public:
    // Switches the whole process to the zone, so keep one of these alive for as long as dates are
    // formatted. The argument is a POSIX zone, whose sign runs backwards: "IST-5:30" means five
    // and a half hours ahead of UTC.
    explicit ZoneScope(char const* zone) {
        // The old value is copied into a string before setenv runs, because the pointer getenv
        // returns may stop being valid once the variable is changed.
        if (char const* previous = std::getenv("TZ"))
            m_previous = previous;
        setenv("TZ", zone, 1);
        // Makes the C library read TZ again; without it, local time conversions may go on using
        // the zone they had cached.
        tzset();
    }
    // Puts back what the constructor found. A variable that was not set is removed rather than set
    // to an empty text, because the C library treats those two states differently.
    ~ZoneScope() {
        if (m_previous)
            setenv("TZ", m_previous->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Empty when TZ was not set at all, which is how the destructor knows to remove it.
    std::optional<std::string> m_previous;
};

// A news answer asks for the owned games as a chain of its own; chains started without a
// running SDK are dropped with the test.
struct NewsStage : DataManagerStage {
    // A derived destructor runs before its base's, so the chains go while the DataManagerStage
    // part still stands.
    ~NewsStage() { ChainedRequestManager::destroyInstance(); }
};

Value dictionaryOf(std::initializer_list<std::pair<char const*, Value>> entries) {
    Value out = Value::dictionary();
    for (auto const& [key, value] : entries)
        out.set(key, value);
    return out;
}

Value listOf(std::initializer_list<Value> items) {
    Value out = Value::array();
    for (Value const& item : items)
        out.append(item);
    return out;
}

// 2026-12-16 23:30 UTC: already the 17th east of Greenwich.
constexpr double LATE_ON_THE_16TH = 1797463800;

// The owner's id also goes into the story id and the actor: "m-ana" gives "story-m-ana" and
// "actor-m-ana". The distinct actor lets a row show whether it was built from the owner or from
// the actor.
NewsFeed_Content story(char const* owner, char const* category) {
    NewsFeed_Content content;
    content.m_newsFeedId = std::string("story-") + owner;
    content.m_owner = owner;
    content.m_actor = std::string("actor-") + owner;
    content.m_title = "Ana Lima";
    content.m_message = "beat your score";
    content.m_imageUrl = "https://img.invalid/a.png";
    content.m_metadata = "meta";
    content.m_categoryLabel = category;
    content.m_createdDate = LATE_ON_THE_16TH;
    // Numbers in the feed, but texts in the row: 4021 and 77 are expected there as "4021" and
    // "77".
    content.m_sellId = 4021;
    content.m_productId = 77;
    content.m_challengeable = true;
    NewsFeed_ActionLink first, second;
    first.m_link = "skyvault://challenge/1";
    second.m_link = "skyvault://other";
    // The order counts: the expected row takes its target from the first link, and the second is
    // there to show that it is passed over.
    content.m_actionLinks = {first, second};
    return content;
}

// The stories go through their own encoder, so the handler gets them in the archived form. The key
// must suit the event: "newsFeedData" for news and "challengesFeedData" for challenges.
Value storiesPayload(char const* key, std::vector<NewsFeed_Content> const& stories) {
    Value list = Value::array();
    for (NewsFeed_Content const& content : stories)
        list.append(content.encodeWithCoder().object());
    return dictionaryOf({{"resultCode", "0"}, {key, list}});
}

// The row the handler makes of story("m-ana", "corvid_score") in a news answer.
TESSEL_NewsFeed anasNewsRow() {
    TESSEL_NewsFeed row;
    row.mNewsFeedId = "story-m-ana";
    row.mUserName = "Ana Lima";
    row.mMessage = "beat your score";
    // Holds only under a zone east enough of Greenwich: 23:30 UTC on the 16th is 05:00 on the 17th
    // at +5:30. In UTC the row would show Dec 16, so a test comparing this row needs a ZoneScope.
    row.mCreatedTime = "Dec 17, 2026";
    row.mPictureLink = "https://img.invalid/a.png";
    row.mChallengeable = true;
    // Comes from the label "corvid_score"; a story with another label needs another number here.
    row.mFeedType = 8;
    row.mTargetLink = "skyvault://challenge/1";
    row.mMetadata = "meta";
    row.mSellId = "4021";
    row.mProductId = "77";
    // A news row names the story's owner, where a challenge row names its actor.
    row.mMeridianId = "m-ana";
    row.mTitle = "Ana Lima";
    return row;
}

// The same story as a challenge: always type 5, the actor, no title.
TESSEL_NewsFeed anasChallengeRow() {
    // Starts from the news row, so the lines below are the whole difference between the two and a
    // change to a shared field reaches both.
    TESSEL_NewsFeed row = anasNewsRow();
    // The same "corvid_score" label that gives 8 in the news has no say here.
    row.mFeedType = 5;
    row.mMeridianId = "actor-m-ana";
    // The title is absent, not empty, while the user name "Ana Lima", taken from the same story,
    // stays.
    row.mTitle.reset();
    return row;
}

SocialUser userWithGames(char const* meridianId, std::vector<int> sellIds) {
    SocialUser user;
    user.qkmobileUserId = meridianId;
    user.quarryId = std::string("q-") + meridianId;
    // Makes the list present even when no ids are given, so {} means a user known to own nothing.
    // A test that needs a user with no word about games resets the field afterwards.
    user.gamesOwned.emplace();
    for (int sellId : sellIds) {
        GameInfo game;
        game.m_sellId = sellId;
        game.m_title = "Game " + std::to_string(sellId);
        user.gamesOwned->push_back(game);
    }
    return user;
}

// Keeps the users in the order given, which the player-first and friend-first cases depend on. No
// users gives an empty "userInfo" list, not a missing key.
Value usersPayload(std::vector<SocialUser> const& users) {
    Value list = Value::array();
    for (SocialUser const& user : users)
        list.append(user.encodeWithCoder().object());
    return dictionaryOf({{"resultCode", "0"}, {"userInfo", list}});
}

// Builds the expected games through userWithGames, so they carry the same titles and encoding as
// those in the payload: 4021 becomes "Game 4021" on both sides. The owner "x" never reaches the
// result.
Value gamesList(std::vector<int> sellIds) {
    SocialUser const owner = userWithGames("x", std::move(sellIds));
    Value list = Value::array();
    for (GameInfo const& game : *owner.gamesOwned)
        list.append(game.encodeWithCoder().object());
    return list;
}

Value rowsOf(std::initializer_list<TESSEL_NewsFeed> rows) {
    Value list = Value::array();
    for (TESSEL_NewsFeed const& row : rows)
        list.append(row.encodeWithCoder().object());
    return list;
}

TEST(NewsEventReactions, EachEventCompletesItsCallWithDataWithoutDataAndReplayed) {
    // Set before the first case and kept until the last, since the news and challenge rows expect
    // a date in this zone.
    ZoneScope zone("IST-5:30");
    Value const banner = dictionaryOf({{"$class", "Banner"}, {"m_url", "https://b.invalid"}});
    Value const logo = dictionaryOf({{"$class", "LogoMessage"}, {"m_messageId", 12}});
    struct Case {
        char const* name;
        // Sent directly in a plain case; in a replayed one it is only registered, and the generic
        // failure is sent in its place.
        int event;
        // Sent as the registered failure of the request, replayed by a generic failure.
        bool replayed;
        Value payload;
        // Used twice: as the name of the waiting call, and as the key under which its result is
        // looked up in the posted dictionary.
        char const* function;
        int32_t type;
        Value expected;
    };
    using namespace MTXEvent;
    // Missing data, data of the wrong shape and failure give a call its empty value: an empty list
    // for banners, news, challenges and games, "" for the template, an empty dictionary for the
    // logo. Two groups differ. Avatars answer only "1" or "0" by the event, so an answer without
    // data is still "1". A failed logo event that carries a message hands that message on.
    Case const cases[] = {
        {"banner", BannerReady, false, banner, "fetchBanner:", dm_type::BANNER, listOf({banner})},
        {"banner without data", BannerReady, false, Value(), "fetchBanner:", dm_type::BANNER,
         Value::array()},
        {"banner as a text", BannerReady, false, Value("banner"), "fetchBanner:", dm_type::BANNER,
         Value::array()},
        {"banner failed", BannerFailed, false, Value(), "fetchBanner:", dm_type::BANNER,
         Value::array()},
        {"banner replayed", BannerFailed, true, Value(), "fetchBanner:", dm_type::BANNER,
         Value::array()},
        {"news", NewsFeedsReady, false,
         storiesPayload("newsFeedData", {story("m-ana", "corvid_score")}), "fetchNewsUpdates",
         dm_type::NEWS_UPDATES, rowsOf({anasNewsRow()})},
        {"news without data", NewsFeedsReady, false, Value(), "fetchNewsUpdates",
         dm_type::NEWS_UPDATES, Value::array()},
        {"news with a text for its list", NewsFeedsReady, false,
         dictionaryOf({{"newsFeedData", "none"}}), "fetchNewsUpdates", dm_type::NEWS_UPDATES,
         Value::array()},
        {"news failed", NewsFeedsFailed, false, dictionaryOf({{"errorCode", "-1"}}),
         "fetchNewsUpdates", dm_type::NEWS_UPDATES, Value::array()},
        {"news replayed", NewsFeedsFailed, true, Value(), "fetchNewsUpdates", dm_type::NEWS_UPDATES,
         Value::array()},
        {"challenges", ChallengesReady, false,
         storiesPayload("challengesFeedData", {story("m-ana", "corvid_score")}),
         "fetchNewsChallenges", dm_type::NEWS_CHALLENGES, rowsOf({anasChallengeRow()})},
        {"challenges without data", ChallengesReady, false, Value(), "fetchNewsChallenges",
         dm_type::NEWS_CHALLENGES, Value::array()},
        {"challenges failed", ChallengesFailed, false, Value(), "fetchNewsChallenges",
         dm_type::NEWS_CHALLENGES, Value::array()},
        {"challenges replayed", ChallengesFailed, true, Value(), "fetchNewsChallenges",
         dm_type::NEWS_CHALLENGES, Value::array()},
        {"owned games", GamesOwnedReady, false,
         usersPayload({userWithGames("m-ana", {4021, 5000})}), "fetchOwnedGames",
         dm_type::OWNED_GAMES, gamesList({4021, 5000})},
        {"owned games of nobody", GamesOwnedReady, false, usersPayload({}), "fetchOwnedGames",
         dm_type::OWNED_GAMES, Value::array()},
        {"owned games without data", GamesOwnedReady, false, Value(), "fetchOwnedGames",
         dm_type::OWNED_GAMES, Value::array()},
        {"owned games with a map for the users", GamesOwnedReady, false,
         dictionaryOf({{"userInfo", Value::dictionary()}}), "fetchOwnedGames", dm_type::OWNED_GAMES,
         Value::array()},
        {"owned games failed", GamesOwnedFailed, false, Value(), "fetchOwnedGames",
         dm_type::OWNED_GAMES, Value::array()},
        {"owned games replayed", GamesOwnedFailed, true, Value(), "fetchOwnedGames",
         dm_type::OWNED_GAMES, Value::array()},
        {"avatars", AvatarsReady, false, usersPayload({userWithGames("m-ana", {})}),
         "notifyAvatarsLoaded", dm_type::LOAD_AVATARS, Value("1")},
        {"avatars without data", AvatarsReady, false, Value(), "notifyAvatarsLoaded",
         dm_type::LOAD_AVATARS, Value("1")},
        {"avatars failed", AvatarsFailed, false, Value(), "notifyAvatarsLoaded",
         dm_type::LOAD_AVATARS, Value("0")},
        {"avatars replayed", AvatarsFailed, true, Value(), "notifyAvatarsLoaded",
         dm_type::LOAD_AVATARS, Value("0")},
        {"template", MessageFromTemplate, false, dictionaryOf({{"message", "Join Ana!"}}),
         "fetchTemplateMessage:parameters:", dm_type::TEMPLATE_MESSAGE, Value("Join Ana!")},
        {"template without data", MessageFromTemplate, false, Value(),
         "fetchTemplateMessage:parameters:", dm_type::TEMPLATE_MESSAGE, Value("")},
        {"template as a list", MessageFromTemplate, false,
         dictionaryOf({{"message", Value::array()}}),
         "fetchTemplateMessage:parameters:", dm_type::TEMPLATE_MESSAGE, Value("")},
        {"template failed", MessageFromTemplateFailed, false, Value(),
         "fetchTemplateMessage:parameters:", dm_type::TEMPLATE_MESSAGE, Value("")},
        {"template replayed", MessageFromTemplateFailed, true, Value(),
         "fetchTemplateMessage:parameters:", dm_type::TEMPLATE_MESSAGE, Value("")},
        {"logo", LogoMessagesReady, false, dictionaryOf({{"logoMessagesData", logo}}),
         "fetchLogoMessage:overrideValues:", dm_type::LOGO_MESSAGE, logo},
        {"logo without data", LogoMessagesReady, false, Value(),
         "fetchLogoMessage:overrideValues:", dm_type::LOGO_MESSAGE, Value::dictionary()},
        {"logo failed with the message to show", LogoMessagesFailed, false,
         dictionaryOf({{"logoMessagesData", logo}}),
         "fetchLogoMessage:overrideValues:", dm_type::LOGO_MESSAGE, logo},
        {"logo failed without data", LogoMessagesFailed, false, Value(),
         "fetchLogoMessage:overrideValues:", dm_type::LOGO_MESSAGE, Value::dictionary()},
        {"logo replayed", LogoMessagesFailed, true, Value(),
         "fetchLogoMessage:overrideValues:", dm_type::LOGO_MESSAGE, Value::dictionary()},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // A new stage for each case, so no waiting call or post of one case can count in the next.
        NewsStage stage;
        // The call must wait before the event arrives, as the result is posted for the calls then
        // waiting.
        stage.waitFor({c.function}, c.type);
        if (c.replayed) {
            // Stores the failure event under the request id. The generic failure below brings no
            // more than that id, so the right call can complete only if the handler finds this
            // event by it.
            stage.manager().registerRequestWithErrorCallback(REQUEST, c.event);
            QKMTX_EventHandler(GenericFailure, REQUEST, Value());
        } else {
            QKMTX_EventHandler(c.event, REQUEST, c.payload);
        }
        // The notification's name is derived from the call's type, so a result posted under
        // another type's name fails the case too.
        Value const posted =
            stage.onlyPost(TESSEL_DataManager::getNotificationTypeAsString(c.type));
        Value const* result = posted.find(c.function);
        // Checked before the pointer is followed. A missing result ends the whole test, so later
        // cases do not run after it.
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(*result, c.expected);
    }
}

TEST(NewsEventReactions, NewsRowsTakeTheirTypeFromTheCategoryLabel) {
    NewsStage stage;
    stage.waitFor({"fetchNewsUpdates"}, dm_type::NEWS_UPDATES);
    std::vector<NewsFeed_Content> stories;
    for (char const* label : {"corvid_promotion", "corvid_score", "corvid_achievement",
                              "corvid_news", "corvid_info", "corvid_gameplay", "corvid_challenge"})
        stories.push_back(story("m-ana", label));
    // Takes the label off the seventh story, built as "corvid_challenge", to make the story
    // without a label. It must come before the next push, which changes what back() refers to.
    stories.back().m_categoryLabel.reset();
    // Same letters as a known label but in capitals: the match is case-sensitive, so this one
    // counts as unknown.
    stories.push_back(story("m-ana", "CORVID_SCORE"));
    QKMTX_EventHandler(MTXEvent::NewsFeedsReady, REQUEST, storiesPayload("newsFeedData", stories));

    Value const posted = stage.onlyPost(DM_NEWS_UPDATES_RETRIEVED);
    Value const* rows = posted.find("fetchNewsUpdates");
    ASSERT_TRUE(rows && rows->asArray());
    std::vector<int32_t> types;
    // A row that does not decode still adds an entry, the default row's type, so the types stay in
    // step with the stories.
    for (Value const& row : *rows->asArray())
        types.push_back(TESSEL_NewsFeed::fromValue(row).value_or(TESSEL_NewsFeed{}).mFeedType);
    // In story order: promotion 7, score 8, achievement 9, news 10, info 11 and gameplay 12, then
    // 0 for the missing label and 0 for the one in capitals.
    EXPECT_EQ(types, (std::vector<int32_t>{7, 8, 9, 10, 11, 12, 0, 0}));
}

TEST(NewsEventReactions, ANewsAnswerKeepsItsFetchDateOnlyOnSuccessAndAsksForTheOwnedGamesAnew) {
    NewsStage stage;
    TESSEL_DataManager& manager = stage.manager();
    stage.waitFor({"fetchNewsUpdates"}, dm_type::NEWS_UPDATES);
    manager.newsFeedLastUpdateDate = 1000;
    // The date that waits for the answer. It differs from the kept 1000, so the checks can tell
    // which of the two survived.
    manager.newsFeedLastUpdateDatePending = 2000;

    QKMTX_EventHandler(MTXEvent::NewsFeedsFailed, REQUEST, Value());
    // Ready, but without data: it must leave the dates alone just as the failure before it does.
    QKMTX_EventHandler(MTXEvent::NewsFeedsReady, REQUEST, Value());
    EXPECT_EQ(manager.newsFeedLastUpdateDate, 1000);
    EXPECT_EQ(manager.newsFeedLastUpdateDatePending, 2000);
    // The failure completed the news call, and neither answer put an owned-games call in its
    // place.
    EXPECT_TRUE(stage.functionNames().empty());

    // The first call is already completed, so the good answer needs a new one to wait for it.
    stage.waitFor({"fetchNewsUpdates"}, dm_type::NEWS_UPDATES);
    QKMTX_EventHandler(MTXEvent::NewsFeedsReady, REQUEST,
                       storiesPayload("newsFeedData", {story("m-ana", "corvid_news")}));
    // The pending 2000 becomes the kept date and the pending one is cleared, so it cannot be
    // applied a second time.
    EXPECT_EQ(manager.newsFeedLastUpdateDate, 2000);
    EXPECT_FALSE(manager.newsFeedLastUpdateDatePending);
    // The owned games wait in a batch of their own, their request registered with its failure.
    ASSERT_EQ(manager.mCalls().size(), 1u);
    EXPECT_EQ(manager.mCalls().front()->mFunctionName(), "fetchOwnedGames");
    EXPECT_STREQ(manager.mCalls().front()->mNotificationName(), DM_OWNED_GAMES_RETRIEVED);
    ASSERT_TRUE(manager.requestIdCallbacks);
    std::vector<std::string> failures;
    // The ids are dealt at run time, so only the events are gathered. Comparing the whole list
    // also shows that the news answer registered exactly one request.
    for (auto const& [id, event] : *manager.requestIdCallbacks)
        failures.push_back(event);
    EXPECT_EQ(failures, (std::vector<std::string>{"176"}));
}

TEST(NewsEventReactions, ChallengesForTheBadgesOnlyCompleteWithTheEmptyList) {
    NewsStage stage;
    // Set before the answer arrives. The same payload without this flag gives one challenge row in
    // the table of cases above.
    stage.manager().mBadgesOnlyRequest = true;
    stage.waitFor({"fetchNewsChallenges"}, dm_type::NEWS_CHALLENGES);
    QKMTX_EventHandler(MTXEvent::ChallengesReady, REQUEST,
                       storiesPayload("challengesFeedData", {story("m-ana", "corvid_score")}));
    EXPECT_EQ(*stage.onlyPost(DM_NEWS_CHALLENGES_RETRIEVED).find("fetchNewsChallenges"),
              Value::array());
}

TEST(NewsEventReactions, AvatarsSetTheOwnProfilesAvatarFromItsOwnEntryOnly) {
    NewsStage stage;
    // No call is queued in this test: the profile changes through the event alone.
    TESSEL_DataManager& manager = stage.manager();
    SocialUser own = userWithGames("m-own", {});
    IdentityAvatar kept;
    kept.avatarId = 3;
    own.avatar = kept;
    manager.mMyProfile = std::make_shared<TESSEL_MyProfile>(own);

    // Placed first in both answers with an avatar of its own, so code that took the first entry,
    // or any entry, would show 8.
    SocialUser other = userWithGames("m-ana", {});
    other.avatar = IdentityAvatar{};
    other.avatar->avatarId = 8;
    SocialUser ownAnswered = userWithGames("m-own", {});
    ownAnswered.avatar = IdentityAvatar{};
    ownAnswered.avatar->avatarId = 9;
    SocialUser ownWithout = userWithGames("m-own", {});

    // An entry without its avatar record keeps the profile's.
    QKMTX_EventHandler(MTXEvent::AvatarsReady, REQUEST, usersPayload({other, ownWithout}));
    ASSERT_TRUE(manager.mMyProfile->avatar);
    EXPECT_EQ(manager.mMyProfile->avatar->avatarId, 3);
    // Now the player's entry brings avatar 9, and the profile goes from 3 to 9, again passing over
    // the 8 before it.
    QKMTX_EventHandler(MTXEvent::AvatarsReady, REQUEST, usersPayload({other, ownAnswered}));
    EXPECT_EQ(manager.mMyProfile->avatar->avatarId, 9);
}

// --- With the player signed in: the current user and the social cache ---

class NewsReactionsSignedIn : public ::testing::Test {
protected:
    NewsReactionsSignedIn() {
        // Drops a manager left by an earlier test before signing in, so that the sign-in works on
        // a new one.
        TESSEL_DataManager::releaseSharedInstance();
        if (stage.started)
            stage.signIn();
        // Registered under this fixture's address, which the destructor uses to remove it. The
        // callback writes to posts, so it must not outlive the fixture.
        NotificationCenter::defaultCenter().addObserver(
            this, DM_OWNED_GAMES_RETRIEVED,
            [this](std::string const&, Value const& userInfo) { posts.push_back(userInfo); });
    }
    // The body runs before the members are destroyed: the observer goes while posts still exists,
    // and the manager while the stage and the chains do.
    ~NewsReactionsSignedIn() override {
        NotificationCenter::defaultCenter().removeObserver(this);
        TESSEL_DataManager::releaseSharedInstance();
    }

    // Fetched anew at each use, because the fixture releases the shared instance and a kept
    // reference could outlive it.
    TESSEL_DataManager& manager() { return TESSEL_DataManager::getSharedInstance(); }

    AccountStage stage;
    RecordingChains chains{{"CRGetAvatarsByUserIds", "CRGetGamesOwned"}};
    std::vector<Value> posts;
};

TEST_F(NewsReactionsSignedIn, OwnedGamesOfThePlayerAndAFriendCompleteWithTheFriendsWhicheverFirst) {
    ASSERT_TRUE(stage.ready());
    // The player's entry must carry the id of the user really signed in, or it would pass for
    // another friend's.
    std::optional<std::string> const ownId = MTXTESSEL_GetCurrentUser().value().qkmobileUserId;
    ASSERT_TRUE(ownId);
    SocialUser const own = userWithGames(ownId->c_str(), {1001});
    SocialUser const friendUser = userWithGames("m-friend", {2002, 2003});
    struct Case {
        char const* name;
        std::vector<SocialUser> users;
        Value expected;
    };
    // Among several entries the player's own are passed over: {1001} beside {2002, 2003} gives the
    // friend's two games in either order. A single entry is taken even when it is the player's,
    // giving 1001, while two entries of the player leave nothing to pick and give the empty list.
    Case const cases[] = {
        {"player first", {own, friendUser}, gamesList({2002, 2003})},
        {"friend first", {friendUser, own}, gamesList({2002, 2003})},
        {"the player alone", {own}, gamesList({1001})},
        {"the player twice", {own, own}, Value::array()},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // One fixture serves all the cases, so the posts of the case before must go or the count
        // of one would fail.
        posts.clear();
        // Queued again for each case, since the answer of the case before has completed its batch.
        manager().queueBatch({"fetchOwnedGames"}, dm_type::OWNED_GAMES);
        QKMTX_EventHandler(MTXEvent::GamesOwnedReady, REQUEST, usersPayload(c.users));
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(*posts.front().find("fetchOwnedGames"), c.expected);
    }
}

// The cache keys players by number: backend ids here are numeric.
TEST_F(NewsReactionsSignedIn, ANewsOwnerCachedWithoutAnAvatarIsTheOnlyOneWhoseAvatarIsAsked) {
    ASSERT_TRUE(stage.ready());
    SocialUser bare = userWithGames("5001", {});
    SocialUser pictured = userWithGames("5002", {});
    // userWithGames leaves an empty games list; resetting it makes these entries say nothing about
    // games.
    bare.gamesOwned.reset();
    pictured.gamesOwned.reset();
    QKMTX_TESSELData& cache = tesselData();
    cache.updateBasicUserInfoWithSocialUsers({bare, pictured});
    IdentityAvatar avatar;
    avatar.avatarId = 41;
    avatar.imageUrl = "https://avatars.invalid/41.png";
    cache.updateAvatarCache(avatar);
    // Ties avatar 41 to "q-5002". Of the two cached players, only 5001 is now left without a
    // picture.
    cache.updateUserAvatarMapWithQuarryId(pictured.quarryId, 41);
    // Signing in and filling the cache may have registered requests and started chains; both
    // records are emptied so that only those of the news answer count.
    manager().requestIdCallbacks.reset();
    chains.started.clear();

    manager().queueBatch({"fetchNewsUpdates"}, dm_type::NEWS_UPDATES);
    // Four stories, three owners: 5001 is cached without an avatar and appears twice, 5002 has its
    // avatar, and 5003 is not in the cache.
    QKMTX_EventHandler(
        MTXEvent::NewsFeedsReady, REQUEST,
        storiesPayload("newsFeedData", {story("5001", "corvid_news"), story("5002", ""),
                                        story("5003", ""), story("5001", "corvid_score")}));

    std::vector<ChainStart> avatarRequests;
    // The recorder also takes CRGetGamesOwned, which a news answer can start, so the avatar
    // requests are picked out by name.
    for (ChainStart const& start : chains.started) {
        if (start.name == "CRGetAvatarsByUserIds")
            avatarRequests.push_back(start);
    }
    ASSERT_EQ(avatarRequests.size(), 1u);
    // One id in one request: 5001's two stories ask once, 5002 needs nothing, and 5003 is left
    // out. The request carries the quarry id "q-5001", not the backend id the story names.
    EXPECT_EQ(*avatarRequests.front().inputs.find("quarryIds"), textList({"q-5001"}));
    ASSERT_TRUE(manager().requestIdCallbacks);
    // The failure event is kept as text under the request's id, also as text. Looking it up by the
    // id of the recorded start ties the callback to this very request.
    EXPECT_EQ(manager().requestIdCallbacks->at(std::to_string(avatarRequests.front().requestId)),
              "109");
}

}  // namespace
