// The leaderboard fake in conversation: the game's client (key=value lines) from lookup and
// registration through a session, stats and a challenge, and the SDK's "/py" requests
// ("&"-joined, percent-encoded pairs), each checked on the replies and the request log.
#include "peers/LeaderboardFake.h"
#include "support/Exchanges.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <string>

using peers::LeaderboardFake;
using platform::HttpReply;
using testsupport::textOf;

namespace {

constexpr char DEVICE[] = "0123456789ABCDEF0123456789ABCDEF";
// The first id a fake gives out unless told otherwise, so it names a seeded rival only because
// SetUp seeds before any signIn registers a player.
constexpr char RIVAL_ANA[] = "1001";

// The error element's attribute, e.g. type="…".
std::string errorAttribute(std::string const& xml, std::string const& attribute) {
    // Answers empty when the reply holds no error element, so a success can't pass for a refusal
    // even if it carries an attribute of that name.
    size_t const at = xml.find(attribute + "=\"");
    if (xml.find("<error") == std::string::npos || at == std::string::npos)
        return {};
    // Steps over the name, the equals sign and the opening quote: for type="X" found at 10, start
    // is 16 and the length 17 - 16 = 1.
    size_t const start = at + attribute.size() + 2;
    return xml.substr(start, xml.find('"', start) - start);
}

// Talks to a running fake over HTTP on loopback. GoogleTest builds a fresh fixture for each test,
// so ids, sessions and the request log start over.
class LeaderboardConversation : public ::testing::Test {
protected:
    LeaderboardConversation() : leaderboard(outbox) {}
    void SetUp() override {
        leaderboard.seedRivals();
        ASSERT_TRUE(leaderboard.start());
    }

    HttpReply send(std::string const& method, std::string const& path,
                   std::vector<std::pair<std::string, std::string>> headers = {},
                   std::string body = {}) {
        platform::HttpRequest request = testsupport::testRequest(leaderboard.url(path), method);
        request.headers = std::move(headers);
        request.headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
        request.body = std::move(body);
        HttpReply reply = platform::exchange(request);
        // Refusals also arrive as complete replies with status 200, so a caller must look into the
        // XML to tell success from failure.
        EXPECT_TRUE(reply.complete) << path;
        EXPECT_EQ(reply.status, 200) << path;
        return reply;
    }

    // Registers DEVICE under a name and opens a session: its user id and key.
    std::pair<std::string, std::string> signIn(std::string const& name) {
        // The device stands in the headers and again in the body because the fake refuses a
        // registration whose two ids differ. The new id is the last piece of the reply's URI, such
        // as /users/1009.
        std::string const uri = textOf(
            send(
                "POST", "/users",
                {{"py_auth_method", "iphone"}, {"py_auth_params", DEVICE}, {"iphone_udid", DEVICE}},
                std::string("application=iphone\napplicationUserId=") + DEVICE +
                    "\ngame=skyvault\ndisplayName=" + name + "\nsellId=4101\nlocale=en\n")
                .body,
            "URI");
        std::string const id = uri.substr(uri.rfind('/') + 1);
        std::string const key =
            textOf(send("GET", "/users/" + id + "/token?game=skyvault",
                        {{"py_auth_method", "iphone"}, {"py_auth_params", DEVICE}})
                       .body,
                   "sessionKey");
        return {id, key};
    }

    std::vector<std::pair<std::string, std::string>> session(std::string const& id,
                                                             std::string const& key) {
        // A key is valid only together with the id it was issued to; paired with another player's
        // id it is refused as INVALID_SESSION_KEY.
        return {{"py_session_key", key}, {"py_uid", id}};
    }

    std::string statBody(std::string const& key, int value, std::string const& gamedata = "R0g=") {
        // The checksum covers the key and the value but not the ghost, so a body must be built
        // with the key of the session that sends it, while gamedata can vary freely.
        return "gamedata=" + gamedata + "\nvalue=" + std::to_string(value) +
               "\ncsm=" + LeaderboardFake::scoreChecksum(key, value) + "\n";
    }

    // Declared before the fake, which keeps a reference to it: members are destroyed in reverse
    // order, so the outbox outlives the server.
    peers::Outbox outbox;
    LeaderboardFake leaderboard;
};

TEST(LeaderboardFake, LifetimeAndChecksumAreWrittenAsTheServiceDoes) {
    EXPECT_EQ(LeaderboardFake::lifetimeText(3600), "0:1:00:00");
    // 86400 + 7200 + 180 + 4 seconds: one day, two hours, three minutes, four seconds. Minutes and
    // seconds are padded to two digits, days and hours are not.
    EXPECT_EQ(LeaderboardFake::lifetimeText(93784), "1:2:03:04");
    // Fixed digests pin the formula, since the other tests compute theirs with scoreChecksum
    // itself. The hashed texts are k3y0 and k3y-15, so a minus sign counts.
    EXPECT_EQ(LeaderboardFake::scoreChecksum("k3y", 0), "da57280e03077a9de17c71a3c3a713ec");
    EXPECT_EQ(LeaderboardFake::scoreChecksum("k3y", -15), "fd329adaa94044acd9559810defa34d5");
}

TEST_F(LeaderboardConversation, GameRegistersSignsInAndUploadsItsBestTime) {
    std::string const lookup = "/users?application=iphone&applicationUserId=" + std::string(DEVICE);
    EXPECT_EQ(errorAttribute(send("GET", lookup).body, "type"), "USER_NOT_FOUND");
    auto const [id, key] = signIn("Runner");
    EXPECT_EQ(textOf(send("GET", lookup).body, "URI"), "/users/" + id);
    EXPECT_EQ(key.size(), 32u);
    EXPECT_EQ(textOf(send("GET", "/users/" + id).body, "displayName"), "Runner");

    std::string const post = "/users/" + id + "/stats?game=skyvault&statTypeCode=highscore_level1";
    EXPECT_EQ(textOf(send("POST", post, session(id, key), statBody(key, 140000)).body, "value"),
              "140000");
    // Each row spoils one thing in an otherwise acceptable upload. A value must be strictly higher
    // than the stored 140000, so an equal one is refused too; the wrong checksum belongs to
    // 150001, not 150000; and the unknown key comes with a checksum that matches it, so the
    // session alone is at fault.
    struct Refusal {
        char const* what;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        char const* type;
    } const refusals[] = {
        {"a worse time", session(id, key), statBody(key, 120000), "POSTED_SCORE_IS_NOT_HIGHER"},
        {"the same time", session(id, key), statBody(key, 140000), "POSTED_SCORE_IS_NOT_HIGHER"},
        {"a wrong checksum", session(id, key),
         "gamedata=\nvalue=150000\ncsm=" + LeaderboardFake::scoreChecksum(key, 150001) + "\n",
         "INVALID_CHECKSUM"},
        {"another key", session(id, std::string(32, 'a')), statBody(std::string(32, 'a'), 150000),
         "INVALID_SESSION_KEY"},
        {"another player's id", session(RIVAL_ANA, key), statBody(key, 150000),
         "INVALID_SESSION_KEY"},
    };
    for (Refusal const& r : refusals)
        EXPECT_EQ(errorAttribute(send("POST", post, r.headers, r.body).body, "type"), r.type)
            << r.what;
    // The later rows carried 150000, which would have replaced 140000, so this shows that a
    // refusal leaves the stored value alone.
    EXPECT_EQ(leaderboard.statValue(id, "highscore_level1"), 140000);

    // The top board: best first, ranked, the player above the seeded rivals.
    std::string const board =
        send("GET", "/stats?game=skyvault&statTypeCode=highscore_level1&count=3&rank=true").body;
    // The player's 140000 tops the 131200 seeded for RIVAL_ANA, so the first entry read here must
    // be the player's.
    EXPECT_EQ(textOf(board, "userId"), id);
    EXPECT_EQ(textOf(board, "rank"), "1");
    // Counts entries by their opening tag. Each search resumes at at + 1, as one from at would
    // find the same tag again and never end. Three is the count the query asked for.
    size_t stats = 0;
    for (size_t at = board.find("<Stat>"); at != std::string::npos;
         at = board.find("<Stat>", at + 1))
        ++stats;
    EXPECT_EQ(stats, 3u);
    // A board entry is a ghost away: the stat with its game data.
    std::string const uri = textOf(board, "statURI");
    EXPECT_EQ(textOf(send("GET", uri + "?gamedata=true").body, "binaryData"), "R0g=");
    EXPECT_EQ(textOf(send("GET", uri + "?gamedata=false").body, "binaryData"), "");

    // What the log saw of the upload: method, path, query, session headers and body lines.
    std::vector<testsupport::PeerRequest> const log = leaderboard.requests();
    std::string const uploadPath = "/users/" + id + "/stats";
    // The refused uploads share this method and path, so the match relies on log order: find_if
    // stops at the first, which is the accepted 140000.
    auto const upload = std::find_if(log.begin(), log.end(), [&](auto const& r) {
        return r.method == "POST" && r.path == uploadPath;
    });
    ASSERT_NE(upload, log.end());
    EXPECT_EQ(upload->query, "game=skyvault&statTypeCode=highscore_level1");
    EXPECT_EQ(upload->header("py_session_key"), key);
    EXPECT_EQ(upload->header("py_uid"), id);
    EXPECT_EQ(upload->body, statBody(key, 140000));
}

TEST_F(LeaderboardConversation, SignInNeedsTheUsersOwnIdentity) {
    auto const [id, key] = signIn("Runner");
    EXPECT_EQ(errorAttribute(send("GET", "/users/" + id + "/token?game=skyvault",
                                  {{"py_auth_method", "iphone"}, {"py_auth_params", "F00D"}})
                                 .body,
                             "type"),
              "AUTHENTICATION_FAILED");
    // A device registers itself only.
    EXPECT_EQ(errorAttribute(
                  send("POST", "/users", {{"py_auth_method", "iphone"}, {"py_auth_params", "F00D"}},
                       "application=iphone\napplicationUserId=BEEF\n")
                      .body,
                  "type"),
              "AUTHENTICATION_FAILED");
    // A social network's token signs its user in.
    std::string const social = leaderboard.addUser({"", "Dee", "", "555", "token-of-dee", ""});
    std::string const reply =
        send("GET", "/users/" + social + "/token?game=skyvault",
             {{"py_auth_method", "facebook"}, {"py_auth_params", "token-of-dee"}})
            .body;
    // No lifetime was set, so the default of 86400 seconds is written as one day.
    EXPECT_EQ(textOf(reply, "expirationDate"), "1:0:00:00");
}

TEST_F(LeaderboardConversation, UserListsWriteNamesAsHexadecimalReferences) {
    auto const [id, key] = signIn("Zo\xC3\xAB");
    // This list is answered without session headers. An id that matches no user, here nobody, is
    // left out instead of failing the request.
    std::string const list =
        send("POST", "/userlist", {}, "application=iphone\nuserIds=" + id + ",1007,nobody\n").body;
    // The name's bytes C3 AB are UTF-8 for U+00EB, so the fake must decode the sequence and write
    // one reference, not one for each byte.
    EXPECT_NE(list.find("<displayName>Zo&#xEB;</displayName>"), std::string::npos);
    EXPECT_NE(list.find("<displayName>Chlo&#xE9; Martin</displayName>"), std::string::npos);
    EXPECT_EQ(list.find("nobody"), std::string::npos);
    // Device ids sign players in: no list gives them away.
    EXPECT_EQ(list.find(DEVICE), std::string::npos);
    // Friends' boards by social-network id, then their stats.
    std::string const friends =
        send("POST", "/userlist", {}, "application=facebook\napplicationUserIds=100000000000002\n")
            .body;
    EXPECT_EQ(textOf(friends, "pylonUserId"), "1007");
    EXPECT_EQ(textOf(friends, "applicationUserId"), "100000000000002");
    std::string const stats =
        send("GET", "/userlist/1001,1007/stats?game=skyvault&statTypeCode=highscore_level2").body;
    EXPECT_EQ(textOf(stats, "value"), "118900");
}

TEST_F(LeaderboardConversation, ChallengeLeavesAPushForItsReceiver) {
    auto const [id, key] = signIn("Runner");
    std::string const posted =
        send("POST",
             "/users/" + id +
                 "/challenges?game=skyvault&statTypeCode=challenge_level3&user=" + RIVAL_ANA,
             session(id, key), "comment=Catch me\nvalue=61234\ngamedata=AAEC\n")
            .body;
    std::string const challengeId = textOf(posted, "challengeId");
    ASSERT_FALSE(challengeId.empty());
    std::vector<nlohmann::json> const pushes = outbox.take(RIVAL_ANA);
    // Fatal, since pushes[0] below needs an element. take filters by receiver, so the count is
    // this rival's alone.
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0]["challengeId"], challengeId);
    EXPECT_EQ(pushes[0]["alert"], "Runner challenges you!");
    std::string const fetched =
        send("GET", "/challenges/" + challengeId + "?gamedata=true", session(id, key)).body;
    EXPECT_EQ(textOf(fetched, "value"), "61234");
    EXPECT_EQ(textOf(fetched, "statTypeCode"), "challenge_level3");
    EXPECT_EQ(textOf(fetched, "binaryData"), "AAEC");
    EXPECT_EQ(errorAttribute(send("GET", "/challenges/" + challengeId, {}).body, "type"),
              "INVALID_SESSION_KEY");
}

TEST_F(LeaderboardConversation, SdkPairsArePercentDecoded) {
    auto const [id, key] = signIn("Runner");
    // Pairs must be split at & before they are decoded, or the %26 would cut the value after a.
    // Decoded it is a&b%c, a newline and d; the reply then escapes the ampersand for XML, and
    // textOf leaves that escape as it stands. The empty gamedata and the closing & are accepted.
    std::string const body = "value=77&csm=" + LeaderboardFake::scoreChecksum(key, 77) +
                             "&stringValue=a%26b%25c%0Ad&gamedata=&";
    std::string const posted =
        send("POST", "/py/users/" + id + "/stats?game=skyvault&statTypeCode=sdk_stat",
             session(id, key), body)
            .body;
    EXPECT_EQ(textOf(posted, "stringValue"), "a&amp;b%c\nd");
    // The log keeps the body as sent, still encoded. back() is the upload only while no other
    // request follows it.
    EXPECT_EQ(leaderboard.requests().back().body, body);
    // Registration of a backend user and the id pairs of the SDK.
    std::string const uri =
        textOf(send("POST", "/py/users", {{"py_auth_method", "iphone"}, {"py_auth_params", DEVICE}},
                    "game=skyvault&application=meridian&applicationUserId=50001&")
                   .body,
               "URI");
    std::string const pairs = send("POST", "/py/userlist", {},
                                   "game=skyvault&application=meridian&applicationUserIds=50001&")
                                  .body;
    EXPECT_EQ("/users/" + textOf(pairs, "pylonUserId"), uri);
    EXPECT_EQ(textOf(pairs, "application"), "meridian");
}

TEST_F(LeaderboardConversation, SdkAchievementsAndLocation) {
    auto const [id, key] = signIn("Runner");
    std::string const types = send("GET", "/py/achievementtypes?game=skyvault").body;
    EXPECT_EQ(textOf(types, "achievementTypeCode"), "first_run");
    std::string const post = "/py/users/" + id + "/achievement?game=skyvault&achievementTypeCode=";
    EXPECT_EQ(textOf(send("POST", post + "first_run", session(id, key), "").body, "count"), "1");
    EXPECT_EQ(errorAttribute(send("POST", post + "nothing", session(id, key), "").body, "type"),
              "ACHIEVEMENT_TYPE_NOT_FOUND");
    // Held achievements are listed by type id, so the code first_run posted above comes back as 1.
    std::string const held = send("GET", "/py/users/" + id + "/achievement?game=skyvault").body;
    EXPECT_EQ(textOf(held, "achievementTypeId"), "1");
    EXPECT_EQ(textOf(held, "count"), "1");
    leaderboard.setCountry("FR");
    EXPECT_EQ(textOf(send("GET", "/py/iplocation").body, "country"), "FR");
}

TEST_F(LeaderboardConversation, ErrorKnobSpeaksTheErrorElement) {
    testsupport::Knobs knobs;
    knobs.error = testsupport::PeerError{12, "X", "Y"};
    // Knobs are keyed by operation name, not by path. The forced error still comes with status
    // 200, as send checks.
    leaderboard.setKnobs("ipLocation", knobs);
    std::string const reply = send("GET", "/py/iplocation").body;
    EXPECT_EQ(errorAttribute(reply, "code"), "12");
    EXPECT_EQ(errorAttribute(reply, "type"), "X");
    EXPECT_EQ(errorAttribute(reply, "field"), "Y");
}

TEST_F(LeaderboardConversation, StateSurvivesSaveAndLoad) {
    auto const [id, key] = signIn("Runner");
    send("POST", "/users/" + id + "/stats?game=skyvault&statTypeCode=highscore_level4",
         session(id, key), statBody(key, 90000));
    peers::Outbox otherOutbox;
    LeaderboardFake restored(otherOutbox);
    restored.loadState(nlohmann::json::parse(leaderboard.saveState().dump()));
    EXPECT_EQ(restored.statValue(id, "highscore_level4"), 90000);
    // Nothing seeded this fake, so the rival's value can only have come from the loaded state.
    EXPECT_EQ(restored.statValue(RIVAL_ANA, "highscore_level1"), 131200);
    // New ids do not collide with restored ones.
    EXPECT_NE(restored.addUser({}), id);
}

}  // namespace
