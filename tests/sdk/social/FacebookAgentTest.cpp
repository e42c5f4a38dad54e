// The social-network agent against the table-answering fake client: log-in with its permission
// checks, the stored session, permission asks, posts, the fan check, one request at a time,
// and the user records made from the network's rows.
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ImageView.h"
#include "platform/services/SecureStore.h"
#include "sdk/core/CoreLog.h"
#include "sdk/social/FacebookAgent.h"
#include "sdk/social/FacebookUser.h"
#include "sdk/social/PictureImageCache.h"
#include "support/Exchanges.h"
#include "support/FakeSocialNetwork.h"
#include "support/GameFolders.h"
#include "support/ImageFiles.h"
#include "support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using platform::Value;
using testsupport::SocialNetworkStage;
using testsupport::SocialOutcome;

// Writes down every message as one text.
struct RecordingDelegate : FacebookAgentDelegate {
    // One text for each message, in order of arrival. Tests compare the whole list, so a message
    // that is missing, repeated or out of order fails them as surely as a wrong one.
    std::vector<std::string> calls;
    // The last payloads are kept apart from the call texts, so the call lists stay short to
    // compare. lastRows is shared by the friends and the users-info answers, and the later one
    // overwrites the earlier.
    Value lastUser;
    Value lastRows;
    std::string lastToken;

    void userLoggingIn() override { calls.push_back("loggingIn"); }
    void userLoggedIn(Value const& user, std::string const& token) override {
        calls.push_back("loggedIn");
        lastUser = user;
        lastToken = token;
    }
    void userLogInFailed() override { calls.push_back("logInFailed"); }
    void userLogInCancelled() override { calls.push_back("logInCancelled"); }
    void userLoggedOut() override { calls.push_back("loggedOut"); }
    void getFriendsFinished(Value const& rows) override {
        calls.push_back("friends");
        lastRows = rows;
    }
    void getFriendsFailed() override { calls.push_back("friendsFailed"); }
    void getUsersInfoFinished(Value const& rows) override {
        calls.push_back("usersInfo");
        lastRows = rows;
    }
    void getUsersInfoFailed() override { calls.push_back("usersInfoFailed"); }
    // The answer is folded into the text, so a fan and a non-fan differ in the call list itself:
    // "like:1" against "like:0".
    void getLikeFinished(bool fan) override { calls.push_back(fan ? "like:1" : "like:0"); }
    void getLikeFailed() override { calls.push_back("likeFailed"); }
    void postStreamFBFinished(bool posted) override {
        calls.push_back(posted ? "posted:1" : "posted:0");
    }
    void postStreamFBCancelled() override { calls.push_back("postCancelled"); }
    // The bool goes through to_string as a number, so a granted ask of kind 0 reads
    // "askFinished:1:0" and a refused ask of kind 1 reads "askFinished:0:1".
    void askPermissionFinished(bool done, int kind) override {
        calls.push_back("askFinished:" + std::to_string(done) + ":" + std::to_string(kind));
    }
    void askPermissionCancelled(int kind) override {
        calls.push_back("askCancelled:" + std::to_string(kind));
    }
    void fbTokenExpired() override { calls.push_back("expired"); }
    void fbDialogFailed() override { calls.push_back("dialogFailed"); }
    void fbDialogCancelled() override { calls.push_back("dialogCancelled"); }
};

Value userRow(Value uid, std::string const& first, std::optional<std::string> const& sex) {
    Value row = Value::dictionary();
    row.set("uid", std::move(uid));
    row.set("name", first + " Doe");
    row.set("first_name", first);
    row.set("last_name", "Doe");
    row.set("pic_square", "https://pics.example/" + first + ".jpg");
    row.set("is_app_user", 1);
    if (sex)
        row.set("sex", *sex);
    return row;
}

// One agent with its recording delegate on a stage of its own. The tables can still be changed
// after construction, because requests are answered only when a test calls answerAll().
struct AgentWorld {
    AgentWorld(std::optional<std::vector<std::string>> permissions = std::nullopt) {
        stage.tables.ownRow = userRow(int64_t{1001}, "Ann", "female");
        // The two friends differ on purpose: one has a numeric uid and a sex, the other a text uid
        // and no sex.
        stage.tables.friendRows.append(userRow(int64_t{2002}, "Bob", "male"));
        stage.tables.friendRows.append(userRow("3003", "Cid", std::nullopt));
        // No list given is passed on as nullopt, which makes the agent ask for its default
        // permissions; a list given replaces them.
        agent = std::make_unique<FacebookAgent>("4242", std::move(permissions));
        agent->setDelegate(&delegate);
    }
    testsupport::FakeSocialNetworkClient& client() { return *stage.client(); }
    // The query texts sent so far, in order.
    std::vector<std::string> queries() {
        std::vector<std::string> texts;
        // Gives one entry for each request. A request without a query text, such as a post or an
        // upload, is listed under its method name, so positions still match the order of sending.
        for (auto const& request : client().requests) {
            Value const* query = request.params.find("query");
            texts.push_back(query && query->asString() ? *query->asString() : request.method);
        }
        return texts;
    }
    // A single answerAll() carries the whole log-in through: the authorization, both permission
    // checks and the own row, each of which is sent only after the one before it has been
    // answered.
    void login() {
        agent->fbLogin();
        client().answerAll();
    }

    // Members are destroyed in reverse order, so the agent goes first, then the delegate it points
    // to, then the stage whose client it uses. Moving the agent above the others would let it
    // outlive them.
    SocialNetworkStage stage;
    RecordingDelegate delegate;
    std::unique_ptr<FacebookAgent> agent;
};

// These texts are compared letter for letter with what the agent sends, so a change of case,
// blanks or column order in the agent's queries has to be made here too.
constexpr char OFFLINE_CHECK[] = "SELECT offline_access from permissions WHERE uid=me()";
constexpr char PUBLISH_CHECK[] = "SELECT publish_stream from permissions WHERE uid=me()";
constexpr char MY_INFO[] =
    "SELECT uid,name,sex,pic_square,first_name,last_name,is_app_user from user WHERE uid = me()";

// The authorization is recorded during fbLogin() itself, so no answer is needed before looking at
// it.
TEST(FacebookAgent, ALoginAsksForThePermissionsGivenOrTheDefaultOnes) {
    AgentWorld defaults;
    defaults.agent->fbLogin();
    ASSERT_EQ(defaults.client().authorizations.size(), 1u);
    EXPECT_EQ(defaults.client().authorizations[0],
              (std::vector<std::string>{"read_stream", "offline_access", "publish_stream"}));

    AgentWorld given(std::vector<std::string>{"email"});
    given.agent->fbLogin();
    EXPECT_EQ(given.client().authorizations.at(0), std::vector<std::string>{"email"});
}

// The order is fixed: offline check, publish check, own row, with the delegate told once at the
// end. A permission that is refused, or whose check fails, reads as not granted but does not stop
// the log-in.
TEST(FacebookAgent, APlainLoginChecksBothPermissionsThenReadsTheOwnRow) {
    struct Case {
        char const* name;
        std::map<std::string, bool> granted;
        std::set<std::string> failing;
        bool publish;
        bool offline;
    };
    // In the last case the tables do grant publish_stream, yet the result must be false: a check
    // that failed counts as no permission, whatever the tables hold.
    Case const cases[] = {
        {"both granted", {{"publish_stream", true}, {"offline_access", true}}, {}, true, true},
        {"none granted", {}, {}, false, false},
        {"both checks failing", {{"publish_stream", true}}, {"permissions"}, false, false},
    };
    for (Case const& c : cases) {
        AgentWorld world;
        world.stage.tables.permissions = c.granted;
        world.agent->fbLogin();
        // Set after the log-in has begun and before any answer goes out, so it decides the answers
        // to the queries that follow.
        world.client().failing = c.failing;
        world.client().answerAll();
        EXPECT_EQ(world.queries(),
                  (std::vector<std::string>{OFFLINE_CHECK, PUBLISH_CHECK, MY_INFO}))
            << c.name;
        EXPECT_EQ(world.delegate.calls, std::vector<std::string>{"loggedIn"}) << c.name;
        // The own row carries its uid as the number 1001, while the record holds it as a text.
        EXPECT_EQ(
            FacebookUser::initWithFacebookDictionaryContents(world.delegate.lastUser).facebookId,
            "1001")
            << c.name;
        EXPECT_EQ(world.delegate.lastToken, world.stage.tables.token) << c.name;
        EXPECT_EQ(world.agent->getPermission(FacebookAgent::PERMISSION_PUBLISH), c.publish)
            << c.name;
        EXPECT_EQ(world.agent->getPermission(FacebookAgent::PERMISSION_OFFLINE), c.offline)
            << c.name;
        // The agent must be idle again once the log-in has ended, otherwise it would refuse the
        // next request as busy.
        EXPECT_EQ(world.agent->fbRequestState(), FacebookAgent::NONE) << c.name;
        for (auto const& request : world.client().requests)
            EXPECT_EQ(request.httpMethod, "POST") << c.name;
    }
}

// Follows one session from its storing, through its expiry to the second, to its resumption by
// another agent that finds it in the stores.
TEST(FacebookAgent, TheSessionIsStoredExpiresOnTimeAndResumes) {
    std::string const token = "tok-SECRET-4711";
    {
        AgentWorld world;
        world.login();
        // The token goes to the secure store and only its expiry date to the user defaults; a
        // resume needs both.
        EXPECT_EQ(platform::SecureStore::secret(FacebookAgent::ACCESS_TOKEN_ITEM), token);
        std::optional<Value> const expiry =
            platform::UserDefaults::standard().objectForKey(FacebookAgent::EXPIRATION_DATE_KEY);
        ASSERT_TRUE(expiry && expiry->asDate());
        EXPECT_EQ(expiry->asDate()->secondsSinceEpoch, world.stage.now + 3600);
        // Nothing in the clear defaults.
        EXPECT_FALSE(platform::UserDefaults::standard().objectForKey("FBAccessToken"));

        // The session lasts 3600 seconds. After 3599 nothing has been told, and one more second
        // brings "expired", so the expiry falls on the stored moment itself and not after it.
        world.stage.advanceSeconds(3599);
        EXPECT_EQ(world.delegate.calls, std::vector<std::string>{"loggedIn"});
        world.stage.advanceSeconds(1);
        EXPECT_EQ(world.delegate.calls, (std::vector<std::string>{"loggedIn", "expired"}));

        // A later agent in the same place finds the session while it is valid.
        world.stage.now -= 1800;
        // The clock was set back from 3600 to 1800 seconds after the log-in, which leaves the
        // stored session another 1800 seconds to run.
        FacebookAgent second("4242", std::nullopt);
        RecordingDelegate heard;
        second.setDelegate(&heard);
        second.fbResume();
        // A resume counts as connected as soon as the stored session is accepted, before the
        // network has answered anything. "loggedIn" follows only with the own row.
        EXPECT_TRUE(second.isConnected());
        world.stage.client()->answerAll();
        // Unlike a log-in through fbLogin(), a resume announces itself with "loggingIn" first.
        EXPECT_EQ(heard.calls, (std::vector<std::string>{"loggingIn", "loggedIn"}));
        EXPECT_EQ(heard.lastToken, token);
    }
}

// A token under the old defaults key is moved to the secure store, and the session resumes only
// when the token is a text and the expiry a date still ahead. A resume that finds no usable
// session tells the delegate nothing.
TEST(FacebookAgent, ResumeMovesAnOldTokenAndSurvivesDamagedStores) {
    struct Case {
        char const* name;
        std::optional<Value> oldToken;
        std::optional<Value> expiry;
        bool resumes;
    };
    // Ahead of the stage's clock, so a session that ends here is still valid; the expired case
    // uses one second after the epoch instead.
    double const later = 1700000000.0 + 600;
    Case const cases[] = {
        {"old default token moved", Value("tok-OLD-1"), Value(Value::Date{later}), true},
        {"expired session", Value("tok-OLD-1"), Value(Value::Date{1.0}), false},
        {"expiry not a date", Value("tok-OLD-1"), Value("tomorrow"), false},
        {"old token not a text", Value(17), Value(Value::Date{later}), false},
        {"nothing stored", std::nullopt, std::nullopt, false},
    };
    for (Case const& c : cases) {
        // A new world for each case, since the last one relies on empty stores and would otherwise
        // find what an earlier case left behind.
        AgentWorld world;
        platform::UserDefaults& defaults = platform::UserDefaults::standard();
        if (c.oldToken)
            defaults.setObject(FacebookAgent::OLD_ACCESS_TOKEN_KEY, *c.oldToken);
        if (c.expiry)
            defaults.setObject(FacebookAgent::EXPIRATION_DATE_KEY, *c.expiry);
        world.agent->fbResume();
        world.client().answerAll();
        EXPECT_EQ(world.agent->isConnected(), c.resumes) << c.name;
        EXPECT_EQ(!world.delegate.calls.empty(), c.resumes) << c.name;
        // The old key has to be gone in every case, also when its value was unusable or the
        // session had expired, so that no token stays readable in the defaults.
        EXPECT_FALSE(defaults.objectForKey(FacebookAgent::OLD_ACCESS_TOKEN_KEY)) << c.name;
        // The move does not depend on the session being valid: with an expired or unreadable
        // expiry the token still ends up in the secure store. The number 17 is not a text and is
        // dropped.
        if (c.oldToken && c.oldToken->asString()) {
            EXPECT_EQ(platform::SecureStore::secret(FacebookAgent::ACCESS_TOKEN_ITEM),
                      *c.oldToken->asString())
                << c.name;
        }
    }
    // A damaged secure store reads as no session.
    AgentWorld world;
    // With a valid expiry in place, the unreadable token is the only thing left that can stop the
    // resume.
    platform::UserDefaults::standard().setObject(FacebookAgent::EXPIRATION_DATE_KEY,
                                                 Value(Value::Date{later}));
    std::string const store = world.stage.dir.file("Keychain/secrets.plist");
    // Writing any secret first makes sure the store's folder and file exist; the file is then
    // replaced by a text that starts like a binary property list and breaks off into junk.
    ASSERT_TRUE(platform::SecureStore::setSecret("other", "x"));
    FILE* file = std::fopen(store.c_str(), "wb");
    ASSERT_TRUE(file);
    std::fputs("bplist00 damaged", file);
    // Closing writes the buffered text out, so the resume below reads the damaged file and not the
    // earlier one.
    std::fclose(file);
    world.agent->fbResume();
    EXPECT_FALSE(world.agent->isConnected());
    EXPECT_TRUE(world.delegate.calls.empty());
}

// A log-in tells a cancel and a failure apart, while a permission ask reports both as finished
// with 0. Kind 0 is the publish permission, kind 1 the offline one.
TEST(FacebookAgent, LoginsAndPermissionAsksThatDoNotComplete) {
    struct Case {
        char const* name;
        int askKind;  // -1: a plain log-in
        SocialOutcome outcome;
        std::vector<std::string> calls;
    };
    Case const cases[] = {
        {"log-in cancelled", -1, SocialOutcome::Cancel, {"logInCancelled"}},
        {"log-in failed", -1, SocialOutcome::Fail, {"logInFailed"}},
        {"publish ask cancelled", 0, SocialOutcome::Cancel, {"askFinished:0:0"}},
        {"offline ask failed", 1, SocialOutcome::Fail, {"askFinished:0:1"}},
        {"publish ask granted", 0, SocialOutcome::Complete, {"askFinished:1:0"}},
        {"offline ask granted", 1, SocialOutcome::Complete, {"askFinished:1:1"}},
    };
    for (Case const& c : cases) {
        AgentWorld world;
        world.client().loginOutcome = c.outcome;
        // Only a completed outcome finds the permissions in the tables; after a cancel or a
        // failure getPermission() must stay false.
        if (c.outcome == SocialOutcome::Complete)
            world.stage.tables.permissions = {{"publish_stream", true}, {"offline_access", true}};
        if (c.askKind < 0)
            world.agent->fbLogin();
        else
            world.agent->askPermission(c.askKind);
        world.client().answerAll();
        EXPECT_EQ(world.delegate.calls, c.calls) << c.name;
        EXPECT_EQ(world.agent->fbRequestState(), FacebookAgent::NONE) << c.name;
        if (c.askKind >= 0) {
            // An ask names just the one permission wanted, where a log-in sends its whole list.
            EXPECT_EQ(world.client().authorizations.at(0).size(), 1u) << c.name;
            EXPECT_EQ(world.agent->getPermission(c.askKind), c.outcome == SocialOutcome::Complete)
                << c.name;
        }
    }
}

// Covers three ways out of a session: the agent's own log-out after a failed own row, a log-out
// whose message is to be ignored, and one through the button, which is told.
TEST(FacebookAgent, AFailedOwnRowLogsOutSilentlyAndLogoutsAreToldUnlessIgnored) {
    AgentWorld world;
    // Failing is set by table name, so the permission checks still pass and only the read of the
    // own row fails.
    world.client().failing = {"user"};
    world.login();
    EXPECT_EQ(world.delegate.calls, std::vector<std::string>{"logInFailed"});
    // The client really is logged out and both halves of the stored session are removed, yet the
    // delegate hears "logInFailed" alone and no "loggedOut". A later resume therefore finds
    // nothing.
    EXPECT_EQ(world.client().logouts, 1);
    EXPECT_FALSE(platform::SecureStore::secret(FacebookAgent::ACCESS_TOKEN_ITEM));
    EXPECT_FALSE(
        platform::UserDefaults::standard().objectForKey(FacebookAgent::EXPIRATION_DATE_KEY));

    world.delegate.calls.clear();
    world.client().failing.clear();
    world.login();
    // True asks for the log-out to be kept quiet, so "loggedIn" remains the only entry.
    world.agent->fbLogout(true);
    world.client().answerAll();
    EXPECT_EQ(world.delegate.calls, std::vector<std::string>{"loggedIn"});
    // The button shows the logged-out look and logs in again when touched.
    world.agent->getLoginButton(2)->sendActions(platform::ui::ControlEvent::TouchDown);
    world.client().answerAll();
    EXPECT_TRUE(world.agent->getLoginButton(2)->isLoggedIn());
    world.agent->getLoginButton(2)->sendActions(platform::ui::ControlEvent::TouchDown);
    world.client().answerAll();
    EXPECT_EQ(world.delegate.calls,
              (std::vector<std::string>{"loggedIn", "loggedIn", "loggedOut"}));
    // A token expiry after the log-out is never told.
    world.stage.advanceSeconds(7200);
    // 7200 seconds is past the 3600 the session had, so an expiry still pending would have fired
    // by now and become the last entry.
    EXPECT_EQ(world.delegate.calls.back(), "loggedOut");
}

// A fan is recognised by comparing the page id in the first row with the id asked for, as a number
// or as a text. An answer without such a row counts as "not a fan"; only a failed request counts
// as a failure.
TEST(FacebookAgent, TheFanCheckAnswersFromTheFirstRowsPageId) {
    auto pageRows = [](Value id) {
        Value row = Value::dictionary();
        row.set("page_id", std::move(id));
        Value rows = Value::array();
        rows.append(row);
        return rows;
    };
    struct Case {
        char const* name;
        std::optional<Value> answer;
        bool failing;
        char const* call;
    };
    // The tables name page 777 as a fan page in each case, so every "like:0" comes from the
    // replaced answer. In "not a list" the row is right but stands bare, without the list around
    // it, and must not count.
    Case const cases[] = {
        {"a fan (from the tables)", std::nullopt, false, "like:1"},
        {"the same id as a number", pageRows(int64_t{777}), false, "like:1"},
        {"empty result", Value::array(), false, "like:0"},
        {"another page", pageRows("778"), false, "like:0"},
        {"not a list", pageRows("777").asArray()->at(0), false, "like:0"},
        {"failed", std::nullopt, true, "likeFailed"},
    };
    for (Case const& c : cases) {
        AgentWorld world;
        world.stage.tables.fanPages = {"777"};
        // Replaces what the tables would have answered for this table name.
        if (c.answer)
            world.client().answers["page_fan"] = *c.answer;
        if (c.failing)
            world.client().failing = {"page_fan"};
        EXPECT_TRUE(world.agent->getLikeResult("777")) << c.name;
        world.client().answerAll();
        EXPECT_EQ(world.queries(),
                  std::vector<std::string>{"SELECT page_id from page_fan WHERE uid = me() and "
                                           "page_id = 777"})
            << c.name;
        EXPECT_EQ(world.delegate.calls, std::vector<std::string>{c.call}) << c.name;
    }
}

// An empty text and no value at all mean the same for links and target: the key is left out. A
// dialog can end in three ways, done, cancelled or failed, while a direct post only succeeds or
// fails.
TEST(FacebookAgent, PostsLeaveOutEmptyLinksAndTargetsAndReportEachDialogEnd) {
    struct Case {
        char const* name;
        bool dialog;
        std::optional<std::string> links;
        std::optional<std::string> target;
        SocialOutcome outcome;
        bool failing;
        std::vector<std::string> keys;
        std::vector<std::string> calls;
    };
    // The order counts as well as the names, since the sent keys are compared as a list in the
    // order the dictionary gives them.
    std::vector<std::string> const bare = {"user_message_prompt", "attachment"};
    std::vector<std::string> const full = {"user_message_prompt", "attachment", "action_links",
                                           "target_id"};
    Case const cases[] = {
        {"dialog, empty links and target",
         true,
         "",
         "",
         SocialOutcome::Complete,
         false,
         bare,
         {"posted:1"}},
        {"dialog to a friend's wall",
         true,
         "[{}]",
         "2002",
         SocialOutcome::Complete,
         false,
         full,
         {"posted:1"}},
        {"dialog cancelled",
         true,
         std::nullopt,
         std::nullopt,
         SocialOutcome::Cancel,
         false,
         bare,
         {"postCancelled"}},
        {"dialog failed",
         true,
         std::nullopt,
         std::nullopt,
         SocialOutcome::Fail,
         false,
         bare,
         {"posted:0"}},
        {"direct", false, "", std::nullopt, SocialOutcome::Complete, false, bare, {"posted:1"}},
        {"direct, failing",
         false,
         "[{}]",
         std::nullopt,
         SocialOutcome::Complete,
         true,
         {"user_message_prompt", "attachment", "action_links"},
         {"posted:0"}},
    };
    for (Case const& c : cases) {
        AgentWorld world;
        world.client().dialogOutcome = c.outcome;
        // A post has no table, so its failure is set by the method name.
        if (c.failing)
            world.client().failing = {"stream.publish"};
        if (c.dialog)
            EXPECT_TRUE(world.agent->publishFeed("{\"name\":\"run\"}", c.links, c.target));
        else
            EXPECT_TRUE(world.agent->publishFeedDirectly("{\"name\":\"run\"}", c.links));
        // Dialog posts and direct posts are recorded in separate lists. Both are written at the
        // moment of sending, so the parameters can be checked before anything is answered.
        auto const& sent = c.dialog ? world.client().dialogs : world.client().requests;
        ASSERT_EQ(sent.size(), 1u) << c.name;
        EXPECT_EQ(sent[0].method, "stream.publish") << c.name;
        std::vector<std::string> keys;
        for (auto const& [key, value] : *sent[0].params.asDictionary())
            keys.push_back(key);
        EXPECT_EQ(keys, c.keys) << c.name;
        EXPECT_EQ(*sent[0].params.find("user_message_prompt")->asString(), "Share on Facebook");
        world.client().answerAll();
        EXPECT_EQ(world.delegate.calls, c.calls) << c.name;
        EXPECT_EQ(world.agent->fbRequestState(), FacebookAgent::NONE) << c.name;
    }
}

// One request at a time is the rule: a request that cannot be sent returns false and calls its own
// failure message before returning, so a caller waiting for an answer gets one. Ids go into the
// query text, so anything but digits parted by commas is refused.
TEST(FacebookAgent, ABusyAgentAndIdsThatAreNotDigitsFailAtOnceSendingNothing) {
    AgentWorld world;
    ASSERT_TRUE(world.agent->getFriends());
    // Every other request is refused while the friends query runs.
    EXPECT_FALSE(world.agent->getFriends());
    EXPECT_FALSE(world.agent->getUsersInfo("2002"));
    EXPECT_FALSE(world.agent->getLikeResult("777"));
    EXPECT_FALSE(world.agent->getMyInfo());
    EXPECT_FALSE(world.agent->userHasPermission(0, true));
    world.agent->askPermission(1);
    EXPECT_FALSE(world.agent->publishFeed("{}", std::nullopt, std::nullopt));
    // One entry for each refusal, in the order of the calls. getMyInfo() reports as a failed
    // log-in, and both the permission check and the ask report as an ask finished with 0.
    EXPECT_EQ(
        world.delegate.calls,
        (std::vector<std::string>{"friendsFailed", "usersInfoFailed", "likeFailed", "logInFailed",
                                  "askFinished:0:0", "askFinished:0:1", "posted:0"}));
    EXPECT_EQ(world.client().requests.size(), 1u);
    EXPECT_TRUE(world.client().authorizations.empty());
    EXPECT_TRUE(world.client().dialogs.empty());
    // A refused own-row request must not log out, although it reports the same "logInFailed" as an
    // own row that failed on the network.
    EXPECT_EQ(world.client().logouts, 0);
    // The photo upload's answer never passes for the friends'.
    world.agent->uploadPhoto({0xff, 0xd8});
    world.client().answerAll();
    EXPECT_EQ(world.delegate.calls.back(), "friends");
    EXPECT_EQ(world.delegate.lastRows.asArray()->size(), 2u);
    EXPECT_EQ(world.client().requests.back().method, "photos.upload");

    world.delegate.calls.clear();
    // Besides added query text, the empty text and a trailing comma are refused too, as both would
    // leave a gap in the list of ids.
    for (char const* ids : {"2002 OR 1=1", "", "2002,", "12a", "2002);DROP"})
        EXPECT_FALSE(world.agent->getUsersInfo(ids)) << ids;
    EXPECT_FALSE(world.agent->getLikeResult("777 or 1"));
    EXPECT_FALSE(world.agent->getLikeResult(""));
    // Still the friends query and the upload only. The seven messages are five refused id lists
    // and two refused page ids.
    EXPECT_EQ(world.client().requests.size(), 2u);
    EXPECT_EQ(world.delegate.calls.size(), 7u);
    EXPECT_EQ(world.agent->fbRequestState(), FacebookAgent::NONE);

    // A blank after the comma is allowed and dropped: "2002, 1001" is sent as "2002,1001".
    ASSERT_TRUE(world.agent->getUsersInfo("2002, 1001"));
    world.client().answerAll();
    EXPECT_EQ(world.queries().back(),
              "SELECT uid,name,sex,pic_square,first_name,last_name,is_app_user from user WHERE "
              "uid IN (2002,1001) order by first_name");
    EXPECT_EQ(world.delegate.calls.back(), "usersInfo");
    // One of the two rows is a friend's and the other the user's own, since the query is by uid
    // and not by friendship.
    EXPECT_EQ(world.delegate.lastRows.asArray()->size(), 2u);
}

TEST(FacebookAgent, DamagedAnswersEndTheirRequestWithoutACrash) {
    AgentWorld world;
    world.client().malformed = true;
    world.login();
    // No own row: the log-in fails instead of naming nobody.
    EXPECT_EQ(world.delegate.calls, std::vector<std::string>{"logInFailed"});
    // An answer that cannot be read is treated like a refusal, so neither permission is taken as
    // granted.
    EXPECT_FALSE(world.agent->getPermission(0));
    EXPECT_FALSE(world.agent->getPermission(1));

    world.delegate.calls.clear();
    // The friends query needs no log-in, so it can still be sent after the failed one.
    world.agent->getFriends();
    world.client().answerAll();
    ASSERT_EQ(world.delegate.calls, std::vector<std::string>{"friends"});
    // Only the dictionary rows are handed on.
    ASSERT_EQ(world.delegate.lastRows.asArray()->size(), 1u);
    FacebookUser const user =
        FacebookUser::initWithFacebookDictionaryContents(world.delegate.lastRows.asArray()->at(0));
    // The row that is left has no usable uid or sex, so the record has no id and the gender 2 that
    // stands for unknown.
    EXPECT_FALSE(user.facebookId);
    EXPECT_EQ(user.gender, 2);

    // A list with bad rows still finishes with the rows that can be used, but an answer that is no
    // list at all ends as a failure.
    world.client().answers["friend"] = Value("not rows");
    world.agent->getFriends();
    world.client().answerAll();
    EXPECT_EQ(world.delegate.calls.back(), "friendsFailed");
}

// Runs log-in, a failing query, resume and log-out with debug logging on, then searches what was
// written.
TEST(FacebookAgent, NoLogLineCarriesTheAccessToken) {
    testing::internal::CaptureStderr();
    {
        // The inner block ends both agents before the log is read, so anything they write while
        // being destroyed is searched as well.
        AgentWorld world;
        sdk::SetDebugEnabled(true);
        world.login();
        world.client().failing = {"friend"};
        world.agent->getFriends();
        world.client().answerAll();
        FacebookAgent second("4242", std::nullopt);
        // Resumes from what the log-in above stored, with no delegate set.
        second.fbResume();
        world.stage.client()->answerAll();
        second.fbLogout(false);
        world.stage.client()->answerAll();
        sdk::SetDebugEnabled(false);
    }
    std::string const log = testing::internal::GetCapturedStderr();
    // These two lines show that logging was really on; without them an empty log would pass the
    // search for the token.
    EXPECT_NE(log.find("Login: Exp Date: 2023-11-14"), std::string::npos) << log;
    EXPECT_NE(log.find("Resume: Exp Date:"), std::string::npos) << log;
    // Searches for the middle of "tok-SECRET-4711", so a shortened token that still holds this
    // part would be found as well.
    EXPECT_EQ(log.find("SECRET"), std::string::npos) << log;
}

// Runs the agent against the client the program itself uses, which reads its answers from the file
// named in the environment.
TEST(FacebookAgent, TheProgramsClientAnswersFromTheTablesFileOrLogsNobodyIn) {
    struct Case {
        char const* name;
        bool damaged;
        std::vector<std::string> calls;
    };
    Case const cases[] = {
        {"tables", false, {"loggedIn", "friends"}},
        {"damaged tables", true, {"logInFailed", "friendsFailed"}},
    };
    for (Case const& c : cases) {
        SocialNetworkStage stage;
        stage.tables.ownRow = userRow(int64_t{1001}, "Ann", "female");
        stage.tables.friendRows.append(userRow("2002", "Bob", "male"));
        // An empty maker takes the stage's fake away, so the agent gets the program's own client.
        // This has to happen before the agent is made.
        platform::setSocialNetworkClientMaker({});
        std::string const file = stage.dir.file("social.json");
        std::string const text = platform::socialNetworkTablesJson(stage.tables).value_or("");
        FILE* out = std::fopen(file.c_str(), "wb");
        ASSERT_TRUE(out);
        // The damaged file is the first half of the valid text, which breaks off in the middle of
        // the JSON.
        std::fputs(c.damaged ? text.substr(0, text.size() / 2).c_str() : text.c_str(), out);
        std::fclose(out);
        setenv("SKYVAULT_SOCIAL_TABLES", file.c_str(), 1);
        // Declared outside the block, so it outlives the agent that points to it.
        RecordingDelegate heard;
        {
            FacebookAgent agent("4242", std::nullopt);
            agent.setDelegate(&heard);
            agent.fbLogin();
            // Answers arrive on later turns of the loop and each may send the next query, so one
            // pass is not enough. The log-in must be over before getFriends(), which a busy agent
            // would refuse.
            for (int pass = 0; pass < 10; ++pass)
                stage.loop.runPending();
            agent.getFriends();
            for (int pass = 0; pass < 10; ++pass)
                stage.loop.runPending();
            EXPECT_EQ(agent.isConnected(), !c.damaged) << c.name;
        }
        // The environment belongs to the whole process, so the variable must not reach the tests
        // that run after this one.
        unsetenv("SKYVAULT_SOCIAL_TABLES");
        EXPECT_EQ(heard.calls, c.calls) << c.name;
        if (!c.damaged) {
            ASSERT_EQ(heard.lastRows.asArray()->size(), 1u);
            EXPECT_EQ(
                FacebookUser::initWithFacebookDictionaryContents(heard.lastRows.asArray()->at(0))
                    .facebookId,
                "2002");
        }
    }
}

// Gender is 0 for "male", 1 for "female" and 2 for anything else, be it absent, null or an unknown
// word. A field that cannot be read leaves its default and does not spoil the others.
TEST(FacebookUser, RowsGiveTheirFieldsOrTheDefaults) {
    struct Case {
        char const* name;
        Value row;
        std::optional<std::string> uid;
        std::optional<std::string> picture;
        int gender;
        int appUser;
    };
    // Keys that are present but null, as opposed to the missing sex of "Cid"; both have to end in
    // the defaults.
    Value nulls = Value::dictionary();
    nulls.set("uid", Value());
    nulls.set("pic_square", Value());
    nulls.set("sex", Value());
    Value textFlag = userRow("55", "Eve", "female");
    textFlag.set("is_app_user", "1");
    Value boolFlag = userRow(int64_t{56}, "Fay", "other");
    boolFlag.set("is_app_user", true);
    Value hugeFlag = userRow(int64_t{57}, "Gus", "male");
    // 1 << 40 is 1099511627776, more than a 32-bit int can hold, so the flag ends as 0.
    hugeFlag.set("is_app_user", int64_t{1} << 40);
    Case const cases[] = {
        {"female, numeric uid", userRow(int64_t{1001}, "Ann", "female"), "1001",
         "https://pics.example/Ann.jpg", 1, 1},
        {"male", userRow(int64_t{2002}, "Bob", "male"), "2002", "https://pics.example/Bob.jpg", 0,
         1},
        {"no sex", userRow("3003", "Cid", std::nullopt), "3003", "https://pics.example/Cid.jpg", 2,
         1},
        {"nulls", nulls, std::nullopt, std::nullopt, 2, 0},
        {"text flag", textFlag, "55", "https://pics.example/Eve.jpg", 1, 1},
        {"boolean flag, unknown sex", boolFlag, "56", "https://pics.example/Fay.jpg", 2, 1},
        {"flag out of range", hugeFlag, "57", "https://pics.example/Gus.jpg", 0, 0},
        {"not a dictionary", Value("row"), std::nullopt, std::nullopt, 2, 0},
    };
    for (Case const& c : cases) {
        FacebookUser const user = FacebookUser::initWithFacebookDictionaryContents(c.row);
        EXPECT_EQ(user.facebookId, c.uid) << c.name;
        EXPECT_EQ(user.pic_square, c.picture) << c.name;
        EXPECT_EQ(user.gender, c.gender) << c.name;
        EXPECT_EQ(user.is_app_user, c.appUser) << c.name;
    }
}

TEST(FacebookUser, APictureIsToldToALivingDelegateOnlyAndCopiesDropTheDelegate) {
    struct Told : FacebookUserDelegate {
        int count = 0;
        void facebookUserDidChangePicture(FacebookUser&) override { ++count; }
    };
    // The test is the only owner. The record holds the delegate weakly, which is why the reset
    // further down really ends it.
    auto told = std::make_shared<Told>();
    FacebookUser user =
        FacebookUser::initWithFacebookDictionaryContents(userRow(int64_t{1001}, "Ann", "female"));
    user.pictureDelegate = told;
    // Setting no picture is not a change worth telling, so the count stays 0; only the bitmap that
    // arrives afterwards raises it to 1.
    user.setPicture(nullptr);
    EXPECT_EQ(told->count, 0);
    auto bitmap = std::make_shared<platform::Bitmap const>();
    user.imageLoadingDone(bitmap);
    EXPECT_EQ(told->count, 1);
    EXPECT_EQ(user.picture(), bitmap);

    // A copy shares the same bitmap but has no delegate, so a picture set on it later does not
    // reach the original's listener.
    FacebookUser copy = FacebookUser::initWithFacebookUser(user);
    EXPECT_EQ(copy.facebookId, user.facebookId);
    EXPECT_EQ(copy.loadedPicture(), bitmap);
    EXPECT_TRUE(copy.pictureDelegate.expired());

    told.reset();
    user.setPicture(bitmap);  // the delegate has gone: nobody is told, nothing breaks
    FacebookUser pictureless;
    EXPECT_FALSE(pictureless.loadedPicture());
}

// Follows a picture from the download to the cached file and into a second record, then destroys a
// record while its download is still open.
TEST(FacebookUser, PicturesComeFromTheCacheUnderTheSquarePicturesThumbId) {
    struct Told : FacebookUserDelegate {
        std::vector<int> widths;
        void facebookUserDidChangePicture(FacebookUser& user) override {
            // The width tells the pictures apart, 6 for Ann's and 5 for Bob's, and -1 marks a
            // message that came without a picture.
            widths.push_back(user.loadedPicture() ? user.loadedPicture()->width : -1);
        }
    };
    auto const png = [](int width, int height) {
        std::vector<uint8_t> const bytes =
            testsupport::encodePng(testsupport::gradientPicture(width, height, false));
        return std::string(bytes.begin(), bytes.end());
    };
    testsupport::GameFolders folders;
    testsupport::LoopbackServer server;
    server.serve("/ann.png", png(6, 4), "image/png");
    server.serve("/bob.png", png(5, 5), "image/png");
    // The server keeps back Bob's answer until release(), which gives the test a download it can
    // hold open for as long as it needs.
    testsupport::Knobs held;
    held.hold = true;
    server.setKnobs("/bob.png", held);
    ASSERT_TRUE(server.start());
    platform::RunLoop loop;
    PictureImageCache cache(&loop);
    // Installed for the whole program as a plain pointer to a local object, so it has to be taken
    // out again before the cache goes out of scope.
    installPictureImageCache(&cache);
    auto told = std::make_shared<Told>();

    // Fetched, and told on a later turn.
    FacebookUser ann;
    ann.pic_square = server.url("/ann.png");
    ann.loadPictureWithDelegate(told);
    // Loading returns before the picture is there; the message comes only when the loop runs.
    EXPECT_FALSE(ann.loadedPicture());
    ASSERT_TRUE(testsupport::runLoopUntil(loop, [&] { return !told->widths.empty(); }));
    EXPECT_EQ(told->widths, std::vector<int>{6});
    // Loaded: told at once.
    ann.loadPictureWithDelegate(told);
    EXPECT_EQ(told->widths, (std::vector<int>{6, 6}));
    // Another record of the same picture finds its file and has it at once.
    FacebookUser again;
    again.pic_square = ann.pic_square;
    again.loadPictureWithDelegate(told);
    EXPECT_EQ(told->widths, (std::vector<int>{6, 6, 6}));
    // Three messages but a single request: the second came from the record's own picture and the
    // third from the cached file.
    EXPECT_EQ(server.requests().size(), 1u);
    // Without a square picture the bundle's default stands.
    FacebookUser none;
    none.loadPictureWithDelegate(told);
    EXPECT_EQ(none.loadedPicture(), platform::ui::imageNamed("defaultPic.png"));

    // A record that has gone before its download ends is never called.
    size_t const toldBefore = told->widths.size();
    auto bob = std::make_unique<FacebookUser>();
    bob->pic_square = server.url("/bob.png");
    bob->loadPictureWithDelegate(told);
    // The request has to have reached the server before the record is destroyed. Without this wait
    // the record could go before its download had begun, and the case would test nothing.
    ASSERT_TRUE(server.waitForHeld(1));
    bob.reset();
    server.release();
    // The cache names its file by the md5 of the picture's address with "_thumb" added, and ends
    // it in ".jpg" even though the server sends a PNG.
    std::string const file =
        platform::joinPath(PictureImageCache::pathToCachesDirectory(),
                           PictureImageCache::md5(server.url("/bob.png") + "_thumb") + ".jpg");
    // The file appearing shows that the download ended after the record had gone. One more pass
    // then runs whatever is still queued, so a late message would show in the count.
    ASSERT_TRUE(testsupport::runLoopUntil(loop, [&] { return platform::fileExists(file); }));
    loop.runPending();
    EXPECT_EQ(told->widths.size(), toldBefore);
    installPictureImageCache(nullptr);
}

}  // namespace
