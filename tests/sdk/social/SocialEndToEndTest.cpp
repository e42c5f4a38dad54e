// The social side as its screens meet it, headless, against the backend and account fakes on
// their own ports: the test plays the screens' part, observing the one notification a screen
// waits for and calling the data manager's operation, and each batch must post exactly once.
// Scenes: sign-in by e-mail and password; the friends and News batches with their avatars
// fetched through the picture cache from the avatar server; an invitation sent (its push in
// the outbox) and accepted as the second player, the friend then listed; the profile batch
// and the settings saved; a social-network search on the fake network client; sign-out; no
// secret in the log or in a plain file under the documents folder; the automatic sign-in at
// start with a stored token; and a restart that finds the cache and the token.
#include "platform/app/NotificationCenter.h"
#include "platform/foundation/WholeFile.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/CorvidState.h"
#include "sdk/core/SocialApi.h"
#include "sdk/requests/MTXTESSEL.h"
#include "sdk/social/PictureImageCache.h"
#include "sdk/social/QKMTX_TESSELData.h"
#include "sdk/social/SocialUser.h"
#include "sdk/social/TESSEL_DataManager.h"
#include "sdk/social/TESSEL_NewsFeed.h"
#include "support/AccountStage.h"
#include "support/Exchanges.h"
#include "support/FakeSocialNetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::NotificationCenter;
using platform::Value;
using testsupport::AccountStage;
using testsupport::eventIds;
using testsupport::PeerRequest;
using testsupport::requestsTo;

// The first gallery's avatars are 101 to 103; Ana shows the second.
constexpr int ANA_AVATAR = 102;
constexpr char DAN_BACKEND_ID[] = "60002";
constexpr char HAL_BACKEND_ID[] = "60007";

// A player of a result list, however the reaction put it: an archived record, a record as
// an event payload, or a search row.
std::string displayNameOf(Value const& entry) {
    if (std::optional<SocialUser> const user = SocialUser::fromArchive(entry))
        return user->displayname.value_or("<none>");
    if (std::optional<TESSEL_SocialUserSearchResult> const row =
            TESSEL_SocialUserSearchResult::fromValue(entry))
        return row->mDisplayName.value_or("<none>") + " (" + std::to_string(row->mFriendStatus) +
               ")";
    for (char const* key : {"displayname", "mDisplayName", "mUserName"}) {
        if (Value const* name = entry.find(key); name && name->toText())
            return *name->toText();
    }
    return "<unreadable>";
}

std::string avatarLinkOf(Value const& entry) {
    if (std::optional<SocialUser> const user = SocialUser::fromArchive(entry))
        return user->avatar ? user->avatar->imageUrl.value_or("") : "";
    return "";
}

Value const& listAt(Value const& map, char const* key) {
    static Value const none = Value::array();
    Value const* list = map.find(key);
    return list && list->asArray() ? *list : none;
}

// The display names of every player in the lists of the map, sorted.
std::vector<std::string> namesIn(Value const* map, std::initializer_list<char const*> keys) {
    std::vector<std::string> names;
    if (!map)
        return names;
    for (char const* key : keys) {
        for (Value const& entry : *listAt(*map, key).asArray())
            names.push_back(displayNameOf(entry));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The stage with the screens' side of it: the observers of the batches' notifications and the
// operations called as a screen calls them.
class ScreenedStage {
public:
    ScreenedStage() {
        TESSEL_DataManager::releaseSharedInstance();
        // A sign-in ends with the leaderboard service's session, which knows no account of the
        // account fake: its key is scripted.
        stage.sdk.answerXml("token", "<Token><sessionKey>5e55</sessionKey><expirationDate>" +
                                         peers::LeaderboardFake::lifetimeText(3600) +
                                         "</expirationDate></Token>");
        // The sign-in screens' own events.
        stage.sdk.recorder.registerClient(MTXClient::RegistrationScreens);
    }
    virtual ~ScreenedStage() {
        NotificationCenter::defaultCenter().removeObserver(this);
        TESSEL_DataManager::releaseSharedInstance();
    }

    // Made once the SDK runs, so that client 2's events reach its handler.
    TESSEL_DataManager& manager() { return TESSEL_DataManager::getSharedInstance(); }

    // As a screen: observes the type's notification, calls the operation and ticks until the
    // batch posts, then a little past, so that a second post would show. The one post's user
    // info; the test fails unless exactly one came.
    void observe(std::string const& name) {
        if (observed.insert(name).second)
            NotificationCenter::defaultCenter().addObserver(
                this, name, [this](std::string const& posted, Value const& userInfo) {
                    posts.push_back({posted, userInfo});
                });
    }

    Value batch(int32_t type, std::function<void(TESSEL_DataManager&)> const& operation) {
        std::string const name = TESSEL_DataManager::getNotificationTypeAsString(type);
        observe(name);
        size_t const before = posts.size();
        operation(manager());
        auto postsOfName = [&] {
            return static_cast<size_t>(
                std::count_if(posts.begin() + long(before), posts.end(),
                              [&](auto const& p) { return p.first == name; }));
        };
        stage.sdk.tickUntil([&] {
            if (eachTick)
                eachTick();
            return postsOfName() > 0;
        });
        int ticks = 0;
        stage.sdk.tickUntil([&] { return ++ticks > 20; });
        EXPECT_EQ(postsOfName(), 1u) << "posts of " << name << "; calls still open:" << [&] {
            std::string open;
            for (auto const& call : manager().mCalls())
                open += call->mIsComplete() ? "" : " " + call->mFunctionName();
            return open;
        }();
        for (size_t i = before; i < posts.size(); ++i) {
            if (posts[i].first == name)
                return posts[i].second;
        }
        return Value::dictionary();
    }

    // The picture at the link through the SDK's picture cache, as a row asks for it; null
    // when none came.
    std::shared_ptr<platform::Bitmap const> picture(std::string const& link) {
        auto asker = std::make_shared<int>(0);
        std::optional<PictureReply> told;
        sharedPictureImageCache().getImageWithDelegate(
            asker, [&told](PictureReply const& reply) { told = reply; }, link);
        // The download runs on the cache's worker, its answer comes back through the loop.
        testsupport::runLoopUntil(stage.sdk.loop, [&] { return told.has_value(); });
        return told ? told->image : nullptr;
    }

    // The SDK's start with its sign-in, as the application launches it, the data manager
    // listening for the automatic sign-in's end: its one post says the player is in ("1"),
    // signed in once with the stored encrypted token and no password.
    void expectAutomaticSignInWithTheStoredToken() {
        size_t const signIns = stage.sdk.requestsTo("authenticateUser").size();
        Value const done = batch(dm_type::AUTO_LOGIN, [](TESSEL_DataManager& dm) {
            dm.notifyAutoLoginDone();
            // The leaderboard sign-in stays wanted, as it is by default.
            StartCorvid(true);
        });
        EXPECT_EQ(done.find("notifyAutoLoginDone") ? *done.find("notifyAutoLoginDone") : Value(),
                  Value("1"));
        EXPECT_TRUE(SBIsLoggedIn());
        std::vector<PeerRequest> const all = stage.sdk.requestsTo("authenticateUser");
        ASSERT_EQ(all.size(), signIns + 1);
        EXPECT_NE(all.back().queryValue("encryptedToken"), "");
        EXPECT_EQ(all.back().queryValue("password"), "");
        EXPECT_EQ(all.back().body.find("password"), std::string::npos);
        std::optional<SocialUser> const me = MTXTESSEL_GetCurrentUser();
        ASSERT_TRUE(me);
        EXPECT_EQ(me->quarryId, std::to_string(stage.own));
        EXPECT_EQ(me->displayname, "Me Runs");
    }

    AccountStage stage;
    // What the outside world does between ticks while a batch waits.
    std::function<void()> eachTick;
    std::set<std::string> observed;
    std::vector<std::pair<std::string, Value>> posts;
};

class SocialEndToEnd : public ::testing::Test, protected ScreenedStage {};

TEST_F(SocialEndToEnd, SignInByEmailAndPasswordThenTheFriendsBatchListsTheFriend) {
    ASSERT_TRUE(stage.started) << stage.accounts->startFailure();
    // The sign-in screen's request.
    int const signIn = SBAuthenticateTesselUser("me@example.com", AccountStage::OWN_PASSWORD,
                                                MTXClient::RegistrationScreens);
    std::vector<testsupport::SdkEvent> const events = stage.answerTo(signIn);
    ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::AccountSignInDone});
    EXPECT_TRUE(SBIsLoggedIn());
    EXPECT_TRUE(TESSEL_DataManager::isUserLoggedIn());

    Value const shown =
        batch(dm_type::MY_FRIENDS_DATA, [](TESSEL_DataManager& dm) { dm.fetchMyFriendsBatch(); });
    EXPECT_EQ(namesIn(shown.find("fetchMyFriends"), {"resultHas", "resultDontHave"}),
              std::vector<std::string>{"Ana"});
    ASSERT_NE(shown.find("fetchSentInvites"), nullptr);
    EXPECT_TRUE(shown.find("fetchSentInvites")->asArray());
}

TEST_F(SocialEndToEnd, FriendsAndNewsBatchesBringTheirAvatarsThroughThePictureCache) {
    ASSERT_TRUE(stage.started) << stage.accounts->startFailure();
    stage.accounts->setAvatarOf(stage.ana, ANA_AVATAR);
    stage.accounts->setAvatarOf(stage.own, ANA_AVATAR + 1);
    // Dan has a backend id, so his stories reach the player's feed.
    uint64_t const dan = stage.accounts->addAccount(
        {0, DAN_BACKEND_ID, "dan@example.com", "danpass1", "dan", "Dan", ""});
    stage.accounts->befriend(stage.own, dan);
    stage.signIn();
    ASSERT_TRUE(stage.ready());

    // The friends screen listens for the avatars loaded.
    observe(DM_LOAD_AVATARS);
    manager().notifyAvatarsLoaded();
    Value const friends =
        batch(dm_type::MY_FRIENDS_DATA, [](TESSEL_DataManager& dm) { dm.fetchMyFriendsBatch(); });
    Value const* map = friends.find("fetchMyFriends");
    ASSERT_EQ(namesIn(map, {"resultHas", "resultDontHave"}),
              (std::vector<std::string>{"Ana", "Dan"}));
    // The rows without an avatar are shown again, from the cache, once the avatars loaded.
    std::string link;
    for (char const* key : {"resultHas", "resultDontHave"}) {
        for (Value const& entry : *listAt(*map, key).asArray()) {
            if (displayNameOf(entry) == "Ana")
                link = avatarLinkOf(entry);
        }
    }
    if (link.empty()) {
        EXPECT_TRUE(stage.sdk.tickUntil([&] {
            return std::any_of(posts.begin(), posts.end(),
                               [](auto const& p) { return p.first == DM_LOAD_AVATARS; });
        }));
        std::optional<SocialUser> const ana =
            TESSEL_DataManager::getUserImmediateByQuarryId(std::to_string(stage.ana));
        if (ana && ana->avatar)
            link = ana->avatar->imageUrl.value_or("");
    }
    ASSERT_NE(link.find("/avatar/picture/" + std::to_string(ANA_AVATAR) + "/"), std::string::npos)
        << link;
    size_t const downloads = requestsTo(stage.accounts->avatar(), "/avatar/picture/");
    std::shared_ptr<platform::Bitmap const> const shownAvatar = picture(link);
    ASSERT_NE(shownAvatar, nullptr);
    EXPECT_EQ(requestsTo(stage.accounts->avatar(), "/avatar/picture/"), downloads + 1);
    // The next row asking for it is answered from memory.
    EXPECT_EQ(picture(link), shownAvatar);
    EXPECT_EQ(requestsTo(stage.accounts->avatar(), "/avatar/picture/"), downloads + 1);

    // Dan's story, its picture Ana's avatar.
    stage.sdk.backend.replace(
        "getUserFeedsForAllGames",
        R"({"resultCode":0,"newsFeed":[{"newsFeedId":"s-1","productId":7,"sellId":7,)"
        R"("actor":")" +
            std::string(DAN_BACKEND_ID) + R"(","owner":")" + DAN_BACKEND_ID +
            R"(","categoryLabel":"corvid_score","imageUrl":")" + link +
            R"(","message":"ran level 3","title":"Dan","createdDate":1765000000000,)"
            R"("actionLinks":[{"actionId":1,"link":"qk7://level/3"}],"challengeable":true}]})");
    Value const news = batch(dm_type::NEWS_UPDATES_DATA,
                             [](TESSEL_DataManager& dm) { dm.fetchNewsUpdatesBatch(); });
    Value const* items = news.find("fetchNewsUpdates");
    ASSERT_TRUE(items && items->asArray());
    ASSERT_EQ(items->asArray()->size(), 1u);
    std::optional<TESSEL_NewsFeed> const item =
        TESSEL_NewsFeed::fromValue(items->asArray()->front());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->mUserName, "Dan");
    EXPECT_EQ(item->mFeedType, 8);
    ASSERT_EQ(item->mPictureLink, link);
    EXPECT_EQ(picture(*item->mPictureLink), shownAvatar);
    EXPECT_NE(news.find("fetchOwnedGames"), nullptr);
}

TEST_F(SocialEndToEnd, AnInvitationSentIsAcceptedByTheSecondPlayerWhoThenListsTheFriend) {
    ASSERT_TRUE(stage.started) << stage.accounts->startFailure();
    // Hal has a device of his own (a backend id), which the invitation's push goes to.
    uint64_t const hal = stage.accounts->addAccount(
        {0, HAL_BACKEND_ID, "hal@example.com", "halpass1", "hal", "Hal", ""});
    stage.signIn();
    ASSERT_TRUE(stage.ready());

    TESSEL_SocialUserSearchResult invited;
    invited.mQuarryId = std::to_string(hal);
    invited.mDisplayName = "Hal";
    Value const sent =
        batch(dm_type::ADD_FRIEND, [&](TESSEL_DataManager& dm) { dm.addFriend(invited); });
    EXPECT_EQ(sent.find("addFriend:") ? *sent.find("addFriend:") : Value(), Value("1"));
    EXPECT_EQ(stage.sdk.outbox.take(HAL_BACKEND_ID).size(), 1u) << "the invitation's push";

    // Hal signs in on the device with his e-mail and password and accepts.
    manager().cancelAllPendingNetworkRequests();
    std::vector<testsupport::SdkEvent> const events = stage.answerTo(
        SBAuthenticateTesselUser("hal@example.com", "halpass1", MTXClient::RegistrationScreens));
    ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::AccountSignInDone});
    Value const accepted = batch(dm_type::ACCEPT_FRIEND, [&](TESSEL_DataManager& dm) {
        dm.acceptFriend(std::to_string(stage.own));
    });
    EXPECT_EQ(accepted.find("acceptFriend:") ? *accepted.find("acceptFriend:") : Value(),
              Value("1"));
    std::vector<uint64_t> const friendsOfHal = stage.accounts->friendsOf(hal);
    EXPECT_NE(std::find(friendsOfHal.begin(), friendsOfHal.end(), stage.own), friendsOfHal.end());

    Value const listed =
        batch(dm_type::MY_FRIENDS_DATA, [](TESSEL_DataManager& dm) { dm.fetchMyFriendsBatch(); });
    EXPECT_EQ(namesIn(listed.find("fetchMyFriends"), {"resultHas", "resultDontHave"}),
              std::vector<std::string>{"Me Runs"});
}

TEST_F(SocialEndToEnd, TheProfileBatchAndEachSettingSavedPostOnce) {
    ASSERT_TRUE(stage.started) << stage.accounts->startFailure();
    stage.accounts->setAvatarOf(stage.own, ANA_AVATAR);
    stage.signIn();
    ASSERT_TRUE(stage.ready());

    std::optional<SocialUser> const me = MTXTESSEL_GetCurrentUser();
    ASSERT_TRUE(me);
    Value const profile =
        batch(dm_type::PROFILE_DATA, [&](TESSEL_DataManager& dm) { dm.fetchProfileBatch(*me); });
    for (char const* function :
         {"fetchUserProfile", "fetchOwnedGames", "fetchAvatarGallery", "fetchProfilePrivacy",
          "fetchEmailDiscoverable", "fetchFBDiscoverable", "fetchPostStoryPrivacySettings"})
        EXPECT_NE(profile.find(function), nullptr) << function;
    ASSERT_TRUE(manager().mMyProfile);
    EXPECT_EQ(manager().mMyProfile->quarryId, std::to_string(stage.own));

    struct Setting {
        int32_t kind;
        Value values;
    };
    IdentityAvatar avatar;
    avatar.avatarId = ANA_AVATAR + 1;
    Setting const settings[] = {
        {0, Value(Value::Dictionary{{"password", "New-Pass-77"}})},
        {1, Value(Value::Dictionary{{"avatar", avatar.encodeWithCoder().object()}})},
        {2, Value(Value::Dictionary{{"firstnameType", "Me"}, {"lastnameType", "Runs"}})},
        {4, Value(Value::Dictionary{{"gender", int64_t{1}}})},
        {6, Value(Value::Dictionary{{"emailDiscoverable", false}})},
        {7, Value(Value::Dictionary{{"mobile", "+15550100"}})},
        {8, Value(Value::Dictionary{{"privacy", int64_t{1}}})},
        {12, Value(Value::Dictionary{{"scoresPosting", true},
                                     {"achievementsPosting", false},
                                     {"gamesPlayedPosting", true}})},
    };
    for (Setting const& setting : settings) {
        SCOPED_TRACE("kind " + std::to_string(setting.kind));
        Value const saved = batch(dm_type::SAVE_SETTINGS, [&](TESSEL_DataManager& dm) {
            dm.saveProfileSettings(setting.kind, setting.values);
        });
        // A save that went through answers with the empty list.
        EXPECT_EQ(saved.find("saveProfileSettings:values:")
                      ? *saved.find("saveProfileSettings:values:")
                      : Value(),
                  Value::array());
    }
}

TEST_F(SocialEndToEnd, ASocialNetworkSearchSignsInToTheNetworkAndTellsPlayersFromTheInvitable) {
    ASSERT_TRUE(stage.started) << stage.accounts->startFailure();
    // Flo plays and is the player's friend on the network; Gus is only on the network.
    stage.accounts->addAccount(
        {0, "60005", "flo@example.com", "flopass1", "flo", "Flo", "200000000000005"});
    stage.signIn();
    ASSERT_TRUE(stage.ready());
    testsupport::SocialNetworkTables tables;
    tables.friendRows =
        testsupport::socialFriendRows({{"200000000000005", "Flo"}, {"200000000000006", "Gus"}});
    testsupport::TempDir keychain;
    testsupport::SocialNetworkClients clients{tables, [] { return TrackingWallClock(); },
                                              keychain.file("Keychain")};
    mtxUserInfo->m_FacebookAppId = "4711";
    eachTick = [&] {
        if (clients.client())
            clients.client()->answerAll();
    };

    Value const found = batch(dm_type::FRIENDS_SEARCH, [](TESSEL_DataManager& dm) {
        dm.fetchSearchFriendsResult(2, Value::dictionary());
    });
    EXPECT_TRUE(SBIsFBLoggedIn());
    Value const* search = found.find("fetchSearchFriendsResult:parameters:");
    // A player who is not yet a friend here can be added (0); one without an account invited (1).
    EXPECT_EQ(namesIn(search, {"resultInTessel"}), std::vector<std::string>{"Flo (0)"});
    EXPECT_EQ(namesIn(search, {"resultNotInTessel"}), std::vector<std::string>{"Gus (1)"});
    EXPECT_EQ(namesIn(found.find("fetchMyFriends"), {"resultHas", "resultDontHave"}),
              std::vector<std::string>{"Ana"});
}

TEST_F(SocialEndToEnd, SignOutPostsOnceAndNoSecretIsLoggedOrWrittenInTheClear) {
    ASSERT_TRUE(stage.started) << stage.accounts->startFailure();
    testing::internal::CaptureStderr();
    sdk::SetDebugEnabled(true);
    int const signIn = SBAuthenticateTesselUser("me@example.com", AccountStage::OWN_PASSWORD,
                                                MTXClient::RegistrationScreens);
    EXPECT_EQ(eventIds(stage.answerTo(signIn)), std::vector<int>{MTXEvent::AccountSignInDone});
    std::string const token = MTXTESSEL_GetAuthTokenString().value_or("");
    batch(dm_type::MY_FRIENDS_DATA, [](TESSEL_DataManager& dm) { dm.fetchMyFriendsBatch(); });
    Value const out = batch(dm_type::USER_LOGOUT, [](TESSEL_DataManager& dm) { dm.userLogout(); });
    EXPECT_EQ(out.find("userLogout") ? *out.find("userLogout") : Value(), Value("1"));
    EXPECT_FALSE(SBIsLoggedIn());
    sdk::SetDebugEnabled(false);
    std::string const log = testing::internal::GetCapturedStderr();

    std::vector<std::string> secrets = {AccountStage::OWN_PASSWORD,
                                        stage.accounts->encryptedTokenOf(stage.own)};
    std::string const prefix = peers::AccountFake::AUTH_TOKEN_PREFIX;
    ASSERT_GT(token.size(), prefix.size());
    secrets.push_back(token.substr(prefix.size()));
    EXPECT_NE(log.find("friendIds"), std::string::npos) << "nothing was logged";
    for (std::string const& secret : secrets)
        EXPECT_EQ(log.find(secret), std::string::npos) << "in the log: " << secret;
    for (auto const& entry :
         std::filesystem::recursive_directory_iterator(stage.sdk.folders.documents().path())) {
        if (!entry.is_regular_file())
            continue;
        std::string const bytes =
            platform::readWholeFile(entry.path().string(), size_t{64} << 20).value_or("");
        for (std::string const& secret : secrets)
            EXPECT_EQ(bytes.find(secret), std::string::npos) << entry.path() << " holds " << secret;
    }
}

TEST_F(SocialEndToEnd, TheAutomaticSignInAtStartUsesTheStoredTokenThenAsksForThisGamesInfo) {
    ASSERT_TRUE(stage.started) << stage.accounts->startFailure();
    // What an earlier sign-in on the device left: the player's id and encrypted token.
    tesselData().setQkMobileID(stage.backendId);
    tesselData().setEncryptedToken(stage.accounts->encryptedTokenOf(stage.own));
    size_t const gameInfoAsks = stage.sdk.requestsTo("getGameInfo").size();
    expectAutomaticSignInWithTheStoredToken();

    // The game's own record is asked for once the player is in.
    EXPECT_TRUE(stage.sdk.tickUntil(
        [&] { return stage.sdk.requestsTo("getGameInfo").size() > gameInfoAsks; }));
    std::vector<PeerRequest> const asks = stage.sdk.requestsTo("getGameInfo");
    ASSERT_GT(asks.size(), gameInfoAsks);
    PeerRequest const& ask = asks[gameInfoAsks];
    EXPECT_NE((ask.queryValue("sellId") + ask.body).find(std::to_string(GetAppSellIdImmediate())),
              std::string::npos)
        << ask.query << " " << ask.body;
}

TEST_F(SocialEndToEnd, ARestartFindsTheCacheAndTheTokenAndSignsInWithoutThePassword) {
    ASSERT_TRUE(stage.started) << stage.accounts->startFailure();
    std::vector<testsupport::SdkEvent> const events = stage.answerTo(SBAuthenticateTesselUser(
        "me@example.com", AccountStage::OWN_PASSWORD, MTXClient::RegistrationScreens));
    ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::AccountSignInDone});
    Value const before =
        batch(dm_type::MY_FRIENDS_DATA, [](TESSEL_DataManager& dm) { dm.fetchMyFriendsBatch(); });
    ASSERT_EQ(namesIn(before.find("fetchMyFriends"), {"resultHas", "resultDontHave"}),
              std::vector<std::string>{"Ana"});
    std::string const backendId = mtxUserInfo->m_QKUID;
    std::string const encryptedToken = tesselData().encryptedToken().value_or("");
    ASSERT_FALSE(encryptedToken.empty());

    // The data manager is the process's own: the next one starts without it.
    TESSEL_DataManager::releaseSharedInstance();
    stage.restart();
    EXPECT_FALSE(SBIsLoggedIn());
    size_t const friendAsks = stage.accounts->friends().requests().size();

    // Before any answer: the player's id and token come back from the cache file and the
    // keychain; the current user is the player on this device.
    EXPECT_EQ(tesselData().qkMobileID(), backendId);
    EXPECT_EQ(tesselData().encryptedToken(), encryptedToken);
    std::optional<SocialUser> const early = MTXTESSEL_GetCurrentUser();
    ASSERT_TRUE(early);
    EXPECT_EQ(early->qkmobileUserId, backendId);
    // A friend's record is of the session that fetched it: only the id is known until the
    // friends are asked again.
    std::optional<SocialUser> const ana =
        TESSEL_DataManager::getUserImmediateByQuarryId(std::to_string(stage.ana));
    ASSERT_TRUE(ana);
    EXPECT_EQ(ana->quarryId, std::to_string(stage.ana));
    EXPECT_FALSE(ana->displayname);

    expectAutomaticSignInWithTheStoredToken();

    Value const after =
        batch(dm_type::MY_FRIENDS_DATA, [](TESSEL_DataManager& dm) { dm.fetchMyFriendsBatch(); });
    EXPECT_EQ(namesIn(after.find("fetchMyFriends"), {"resultHas", "resultDontHave"}),
              std::vector<std::string>{"Ana"});
    EXPECT_GT(stage.accounts->friends().requests().size(), friendAsks);
    std::optional<SocialUser> const anaAgain =
        TESSEL_DataManager::getUserImmediateByQuarryId(std::to_string(stage.ana));
    ASSERT_TRUE(anaAgain);
    EXPECT_EQ(anaAgain->displayname, "Ana");
}

// How a peer fails a batch's request, one kind of each way the answer can go.
enum class Knob {
    Refused,    // the protocol's own refusal
    Status500,  // a server error with the route's body
    Malformed,  // a body no reader accepts
    Truncated,  // half the promised body, then the close
    Closed,     // the connection closed without a byte
    Chunked,    // chunked transfer: the answer goes through
    Slow,       // the body in pieces with pauses: the answer goes through
    Held,       // no answer until released: the batch waits, the loop turns
    Overdue,    // held past the exchange's time-out on the loop's clock, then released
};

char const* nameOf(Knob knob) {
    constexpr char const* names[] = {"refused",   "status 500", "malformed",
                                     "truncated", "closed",     "chunked",
                                     "slow",      "held",       "held past the time-out"};
    return names[static_cast<int>(knob)];
}

testsupport::Knobs knobsOf(Knob knob) {
    testsupport::Knobs knobs;
    switch (knob) {
        case Knob::Refused:
            knobs.error = testsupport::PeerError{peers::AccountFake::XML_BAD_VALUE, "BadValue", ""};
            break;
        case Knob::Status500:
            knobs.status = 500;
            break;
        case Knob::Malformed:
            knobs.malformed = true;
            break;
        case Knob::Truncated:
            knobs.truncated = true;
            break;
        case Knob::Closed:
            knobs.raw = "";
            break;
        case Knob::Chunked:
            knobs.chunked = true;
            break;
        case Knob::Slow:
            knobs.pauseMs = 5;
            break;
        case Knob::Held:
        case Knob::Overdue:
            knobs.hold = true;
            break;
    }
    return knobs;
}

// The batches the scenes run, each with the state it needs and the function whose answer
// tells success from failure.
enum class Batch { SignIn, Friends, News, Invitation, Profile, Settings, Search, SignOut };

struct BatchScene {
    char const* name;
    int32_t type;
    char const* answer;  // the completed function the row's shape is read from
};

BatchScene sceneOf(Batch batch) {
    switch (batch) {
        case Batch::SignIn:
            return {"sign-in", dm_type::AUTO_LOGIN, "notifyAutoLoginDone"};
        case Batch::Friends:
            return {"friends", dm_type::MY_FRIENDS_DATA, "fetchMyFriends"};
        case Batch::News:
            return {"News", dm_type::NEWS_UPDATES_DATA, "fetchNewsUpdates"};
        case Batch::Invitation:
            return {"invitation", dm_type::ADD_FRIEND, "addFriend:"};
        case Batch::Profile:
            return {"profile", dm_type::PROFILE_DATA, "fetchUserProfile"};
        case Batch::Settings:
            return {"privacy saved", dm_type::SAVE_SETTINGS, "saveProfileSettings:values:"};
        case Batch::Search:
            return {"search", dm_type::FRIENDS_SEARCH, "fetchSearchFriendsResult:parameters:"};
        case Batch::SignOut:
            return {"sign-out", dm_type::USER_LOGOUT, "userLogout"};
    }
    return {};
}

// A completed function's answer, short: a text quoted, a list by its length, a player map by
// its names, another map by its size; "absent" when the batch did not carry it.
std::string shapeOf(Value const* answer) {
    if (!answer)
        return "absent";
    if (Value::Array const* list = answer->asArray())
        return "[" + std::to_string(list->size()) + "]";
    if (Value::Dictionary const* map = answer->asDictionary()) {
        std::vector<std::string> const names =
            namesIn(answer, {"resultHas", "resultDontHave", "resultInTessel", "resultNotInTessel"});
        if (names.empty())
            return "{" + std::to_string(map->size()) + "}";
        std::string joined;
        for (std::string const& name : names)
            joined += (joined.empty() ? "" : ",") + name;
        return joined;
    }
    if (std::optional<std::string> const text = answer->toText())
        return "\"" + *text + "\"";
    return "?";
}

enum class Peer { Accounts, Leaderboard };

struct KnobRow {
    Batch batch;
    Peer peer;
    char const* endpoint;  // the route the knob is set on
    char const* path;      // a part of the path its requests take
    Knob knob;
    char const* shape;             // the batch's answer, as shapeOf says it
    char const* answer = nullptr;  // another function of the batch to read it from
};

// One scene of the table: a fresh stage in the batch's starting state, the knob set, the
// operation called as a screen calls it.
class KnobScene : public ScreenedStage {
public:
    explicit KnobScene(KnobRow const& row) : m_row(row), m_scene(sceneOf(row.batch)) {}

    testsupport::LoopbackServer& server() {
        return m_row.peer == Peer::Leaderboard ? stage.sdk.leaderboard
                                               : stage.accounts->serverOf(m_row.endpoint);
    }

    // The state the batch starts from; false (with the failure recorded) when it could not
    // be reached.
    bool prepare() {
        if (!stage.started) {
            ADD_FAILURE() << stage.accounts->startFailure();
            return false;
        }
        switch (m_row.batch) {
            case Batch::SignIn:
                tesselData().setQkMobileID(stage.backendId);
                tesselData().setEncryptedToken(stage.accounts->encryptedTokenOf(stage.own));
                return true;
            case Batch::News: {
                uint64_t const dan = stage.accounts->addAccount(
                    {0, DAN_BACKEND_ID, "dan@example.com", "danpass1", "dan", "Dan", ""});
                stage.accounts->befriend(stage.own, dan);
                stage.sdk.backend.replace(
                    "getUserFeedsForAllGames",
                    R"({"resultCode":0,"newsFeed":[{"newsFeedId":"s-1","productId":7,)"
                    R"("sellId":7,"actor":")" +
                        std::string(DAN_BACKEND_ID) + R"(","owner":")" + DAN_BACKEND_ID +
                        R"(","categoryLabel":"corvid_score","message":"ran level 3",)"
                        R"("title":"Dan","createdDate":1765000000000}]})");
                break;
            }
            case Batch::Invitation:
                m_hal = stage.accounts->addAccount(
                    {0, HAL_BACKEND_ID, "hal@example.com", "halpass1", "hal", "Hal", ""});
                break;
            case Batch::Profile:
                stage.accounts->setAvatarOf(stage.own, ANA_AVATAR);
                break;
            case Batch::Search:
                stage.accounts->addAccount(
                    {0, "60005", "flo@example.com", "flopass1", "flo", "Flo", "200000000000005"});
                m_tables.friendRows = testsupport::socialFriendRows(
                    {{"200000000000005", "Flo"}, {"200000000000006", "Gus"}});
                m_clients = std::make_unique<testsupport::SocialNetworkClients>(
                    m_tables, [] { return TrackingWallClock(); }, m_keychain.file("Keychain"));
                mtxUserInfo->m_FacebookAppId = "4711";
                eachTick = [this] {
                    if (m_clients->client())
                        m_clients->client()->answerAll();
                };
                break;
            default:
                break;
        }
        stage.signIn();
        return bool(stage.ready());
    }

    void operate(TESSEL_DataManager& dm) {
        switch (m_row.batch) {
            case Batch::SignIn:
                dm.notifyAutoLoginDone();
                StartCorvid(true);
                break;
            case Batch::Friends:
                dm.fetchMyFriendsBatch();
                break;
            case Batch::News:
                dm.fetchNewsUpdatesBatch();
                break;
            case Batch::Invitation: {
                TESSEL_SocialUserSearchResult invited;
                invited.mQuarryId = std::to_string(m_hal);
                invited.mDisplayName = "Hal";
                dm.addFriend(invited);
                break;
            }
            case Batch::Profile:
                if (std::optional<SocialUser> const me = MTXTESSEL_GetCurrentUser())
                    dm.fetchProfileBatch(*me);
                break;
            case Batch::Settings:
                dm.saveProfileSettings(8, Value(Value::Dictionary{{"privacy", int64_t{1}}}));
                break;
            case Batch::Search:
                dm.fetchSearchFriendsResult(2, Value::dictionary());
                break;
            case Batch::SignOut:
                dm.userLogout();
                break;
        }
    }

    // Turns of the loop that never wait: each moves the clock by step (no step: a tick unless
    // an exchange is under way) and must come back having run a task posted before it, or the
    // loop is stuck. Stops early once done says so.
    bool turnWithoutWaiting(
        int turns, std::function<bool()> const& done = {},
        std::optional<platform::Microseconds> step = CoreController::kTickInterval) {
        for (int i = 0; i < turns; ++i) {
            if (done && done())
                return true;
            bool turned = false;
            stage.sdk.loop.post([&turned] { turned = true; });
            bool const travelling = mtxController && mtxController->transport().activeCount() > 0;
            stage.sdk.clock.advance(step         ? *step
                                    : travelling ? platform::Microseconds(0)
                                                 : CoreController::kTickInterval);
            if (eachTick)
                eachTick();
            stage.sdk.loop.runOnce(std::chrono::milliseconds(1));
            stage.sdk.loop.runPending();
            if (!turned)
                return false;
        }
        return !done;
    }

    // Turns the loop until the held route has the request. The request travels on the
    // transport's own thread, which a busy machine may leave waiting for any number of the
    // loop's quick turns, so the bound is real time rather than a count of turns.
    bool turnUntilHeld() {
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (server().heldArrivals() == 0) {
            if (std::chrono::steady_clock::now() > deadline ||
                !turnWithoutWaiting(1, {}, std::nullopt))
                return false;
            std::this_thread::yield();
        }
        return true;
    }

    size_t postsOfTheBatch() const {
        std::string const name = TESSEL_DataManager::getNotificationTypeAsString(m_scene.type);
        return static_cast<size_t>(std::count_if(posts.begin(), posts.end(),
                                                 [&](auto const& p) { return p.first == name; }));
    }

    std::string openCalls() {
        std::string open;
        for (auto const& call : manager().mCalls())
            open += call->mIsComplete() ? "" : " " + call->mFunctionName();
        return open;
    }

    // Runs the row; returns the shape of the batch's one post ("no post" or "posted N times"
    // otherwise).
    std::string run() {
        std::string const name = TESSEL_DataManager::getNotificationTypeAsString(m_scene.type);
        observe(name);
        size_t const asked = testsupport::requestsTo(server(), m_row.path);
        server().setKnobs(m_row.endpoint, knobsOf(m_row.knob));
        operate(manager());
        bool const held = m_row.knob == Knob::Held || m_row.knob == Knob::Overdue;
        if (held) {
            // The request reaches the held route while the loop turns; the batch waits.
            // The clock stands while a request travels, so that no time-out on the loop's clock
            // runs out before the peer holds it.
            EXPECT_TRUE(turnUntilHeld()) << "the request never reached the held route";
            EXPECT_TRUE(turnWithoutWaiting(30)) << "the loop stopped turning while held";
            if (m_row.knob == Knob::Overdue) {
                stage.sdk.clock.advance(CoreController::kWatchdog);
                EXPECT_TRUE(turnWithoutWaiting(30)) << "the loop stopped turning past the time-out";
            } else {
                EXPECT_EQ(postsOfTheBatch(), 0u) << "posted while its answer was held";
            }
            server().setKnobs(m_row.endpoint, testsupport::Knobs{});
            server().release();
        }
        stage.sdk.tickUntil([&] {
            if (eachTick)
                eachTick();
            return postsOfTheBatch() > 0;
        });
        // A little past, so that a second post would show.
        int ticks = 0;
        stage.sdk.tickUntil([&] { return ++ticks > 20; });
        EXPECT_GT(testsupport::requestsTo(server(), m_row.path), asked)
            << "the knob's route was never asked";
        size_t const count = postsOfTheBatch();
        if (count == 0)
            return "no post; open:" + openCalls();
        if (count > 1)
            return "posted " + std::to_string(count) + " times";
        auto const post = std::find_if(posts.begin(), posts.end(),
                                       [&](auto const& p) { return p.first == name; });
        return shapeOf(post->second.find(m_row.answer ? m_row.answer : m_scene.answer));
    }

private:
    KnobRow m_row;
    BatchScene m_scene;
    uint64_t m_hal = 0;
    testsupport::SocialNetworkTables m_tables;
    testsupport::TempDir m_keychain;
    std::unique_ptr<testsupport::SocialNetworkClients> m_clients;
};

// Every kind of knob on a request of every batch the scenes run: each batch posts exactly
// once, with the failure's shape when its answer failed, and the loop keeps turning while an
// answer is held.
TEST(SocialEndToEndKnobs, EachBatchPostsOnceWhateverItsPeerDoesAndTheLoopKeepsTurning) {
    using enum Knob;
    using enum Batch;
    constexpr Peer A = Peer::Accounts;
    KnobRow const rows[] = {
        // The friends batch meets every kind: a failed answer leaves the empty map.
        {Friends, A, "friendIds", "friendIds", Refused, "{0}"},
        {Friends, A, "friendIds", "friendIds", Status500, "{0}"},
        {Friends, A, "friendIds", "friendIds", Malformed, "{0}"},
        {Friends, A, "friendIds", "friendIds", Truncated, "{0}"},
        {Friends, A, "friendIds", "friendIds", Closed, "{0}"},
        {Friends, A, "friendIds", "friendIds", Chunked, "Ana"},
        {Friends, A, "friendIds", "friendIds", Slow, "Ana"},
        {Friends, A, "friendIds", "friendIds", Held, "Ana"},
        {Friends, A, "friendIds", "friendIds", Overdue, "{0}"},
        {Friends, A, "pendingfriends", "pendingfriends", Refused, "[0]", "fetchSentInvites"},
        // The others: a refusal, a damaged body, a closed connection, a held answer.
        {SignIn, A, "authenticateUser", "authenticateUser", Refused, "\"0\""},
        {SignIn, A, "authenticateUser", "authenticateUser", Malformed, "\"0\""},
        {SignIn, A, "authenticateUser", "authenticateUser", Closed, "\"0\""},
        {SignIn, A, "authenticateUser", "authenticateUser", Held, "\"1\""},
        {SignIn, A, "authenticateUser", "authenticateUser", Overdue, "\"0\""},
        // The leaderboard's session ends the sign-in.
        {SignIn, Peer::Leaderboard, "token", "token", Closed, "\"0\""},
        {News, A, "getUserFeedsForAllGames", "getUserFeedsForAllGames", Refused, "[0]"},
        {News, A, "getUserFeedsForAllGames", "getUserFeedsForAllGames", Malformed, "[0]"},
        {News, A, "getUserFeedsForAllGames", "getUserFeedsForAllGames", Closed, "[0]"},
        {News, A, "getUserFeedsForAllGames", "getUserFeedsForAllGames", Held, "[1]"},
        {News, A, "getUserFeedsForAllGames", "getUserFeedsForAllGames", Overdue, "[0]"},
        {Invitation, A, "inviteFriend", "inviteFriend", Refused, "\"0\""},
        {Invitation, A, "inviteFriend", "inviteFriend", Malformed, "\"0\""},
        {Invitation, A, "inviteFriend", "inviteFriend", Closed, "\"0\""},
        {Invitation, A, "inviteFriend", "inviteFriend", Held, "\"1\""},
        {Profile, A, "frontend", "frontend", Refused, "[0]", "fetchAvatarGallery"},
        {Profile, A, "frontend", "frontend", Closed, "[0]", "fetchAvatarGallery"},
        {Profile, A, "frontend", "frontend", Held, "{8}", "fetchAvatarGallery"},
        // A failed save answers with the empty list, the refusal's code in it when it gave one.
        {Settings, A, "setVisibility", "/visibility", Refused, "[1]"},
        {Settings, A, "setVisibility", "/visibility", Malformed, "[0]"},
        {Settings, A, "setVisibility", "/visibility", Closed, "[0]"},
        {Settings, A, "setVisibility", "/visibility", Held, "[0]"},
        // Refused, the network's friends are all told as players to invite.
        {Search, A, "searchUserByFacebookIds", "searchUserByFacebookIds", Refused,
         "Flo (1),Gus (1)"},
        {Search, A, "searchUserByFacebookIds", "searchUserByFacebookIds", Malformed, "{0}"},
        {Search, A, "searchUserByFacebookIds", "searchUserByFacebookIds", Closed, "{0}"},
        {Search, A, "searchUserByFacebookIds", "searchUserByFacebookIds", Held, "Flo (0),Gus (1)"},
        // Signed out here before the fresh anonymous id fails.
        {SignOut, A, "getAnonUid", "getAnonUid", Refused, "\"1\""},
        {SignOut, A, "getAnonUid", "getAnonUid", Closed, "\"1\""},
        {SignOut, A, "getAnonUid", "getAnonUid", Held, "\"1\""},
    };
    for (KnobRow const& row : rows) {
        SCOPED_TRACE(std::string(sceneOf(row.batch).name) + ", " + row.endpoint + " " +
                     nameOf(row.knob));
        TESSEL_DataManager::releaseSharedInstance();
        KnobScene scene(row);
        if (!scene.prepare())
            continue;
        std::string const got = scene.run();
        EXPECT_EQ(got, row.shape);
        if (row.batch == SignOut) {
            EXPECT_FALSE(SBIsLoggedIn());
        }
    }
}

}  // namespace
