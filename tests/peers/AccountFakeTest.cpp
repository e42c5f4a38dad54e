// The account fake in conversation with raw HTTP as the account module sends it: sign-in by
// e-mail and password or by the backend's encrypted token, the auth token that the friends and
// avatar servers check and that lapses after 1200 s on the fake's clock, friends, invitations,
// blocks and avatars with their pictures, registration's refusals, each knob kind, the
// request log, and the state kept across a save and a load.
#include "peers/AccountFake.h"
#include "support/Exchanges.h"
#include "support/ManualClock.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

using peers::AccountFake;
using platform::HttpReply;
using testsupport::textOf;
using Headers = std::vector<std::pair<std::string, std::string>>;

namespace {

// The uid of the first account that SetUp adds. It is text, as in the replies' "uid" field, so the
// two compare without conversion.
constexpr char BACKEND_ID[] = "50001";

// The code of the reply's error element; empty when it has none.
std::string errorCode(std::string const& xml) {
    size_t const at = xml.find("<error code=\"");
    if (at == std::string::npos)
        return {};
    // 13 is the length of the searched text up to and including its opening quote. For <error
    // code="22011"> found at 0 the code starts at 13, the closing quote is at 18, and 5 characters
    // are returned.
    size_t const start = at + 13;
    return xml.substr(start, xml.find('"', start) - start);
}

// Reads a user server reply without throwing: a body that is not JSON, is no object or has no
// numeric resultCode gives 1, so a broken reply is not mistaken for the success code 0.
int resultCode(HttpReply const& reply) {
    nlohmann::json const body = nlohmann::json::parse(reply.body, nullptr, false);
    return body.is_object() && body.contains("resultCode") && body["resultCode"].is_number()
               ? body["resultCode"].get<int>()
               : 1;
}

// Runs the fakes on loopback servers and talks to them through real HTTP exchanges. The user
// requests go to the backend fake, the friends and avatar requests to the account fake's own two
// servers, and state set through direct calls is checked through replies and the other way round.
class AccountConversation : public ::testing::Test {
protected:
    // Both fakes are given objects declared above them in the class. Members are built in
    // declaration order and destroyed in reverse, so the clock, outbox and backend are built
    // before the account fake and outlive it; moving the members would break that.
    AccountConversation() : backend(outbox), accounts(backend, clock) {}
    void SetUp() override {
        ASSERT_TRUE(backend.start());
        ASSERT_TRUE(accounts.start()) << accounts.startFailure();
        // The returned number is the account's id in the friends paths and in quarryId. The
        // capitals in the address matter: tests sign in with other spellings and expect this one
        // back.
        me = accounts.addAccount(
            {0, BACKEND_ID, "Me@Example.com", "secret1", "me_runs", "Me Runs", ""});
        ana = accounts.addAccount({0, "50002", "ana@example.com", "anapass1", "ana", "Ana", ""});
        bob = accounts.addAccount({0, "", "bob@example.com", "bobpass1", "bob", "Bob", ""});
        // An empty password, which the sign-in test uses to show that sending an empty password
        // does not open such an account.
        cleo = accounts.addAccount({0, "", "cleo@example.com", "", "cleo", "Cleo", ""});
        // The starting ties that the tests count on: Ana is the only friend, Cleo's invitation
        // waits for an answer, and Bob has no tie to the account.
        accounts.befriend(me, ana);
        // The ampersand is there to show that the comment is escaped when it is put into XML.
        accounts.invite(cleo, me, "race me & win");
    }

    static HttpReply send(testsupport::LoopbackServer& server, std::string const& method,
                          std::string const& path, Headers headers = {}, std::string body = {}) {
        platform::HttpRequest request = testsupport::testRequest(server.url(path), method);
        request.headers = std::move(headers);
        request.body = std::move(body);
        return platform::exchange(request);
    }
    nlohmann::json user(std::string const& method, std::string const& path, std::string body = {},
                        Headers headers = {}) {
        headers.emplace_back("Content-Type", "application/json");
        // The web server library refuses a PUT without a length (400), even an empty one.
        if (method == "PUT")
            headers.emplace_back("Content-Length", "0");
        HttpReply const reply = send(backend, method, "/user/api/" + path, headers, body);
        // Refusals by the user server also come with status 200 and a resultCode in the body. A
        // test that expects another status has to call send itself.
        EXPECT_EQ(reply.status, 200) << path;
        // Parsing without exceptions turns a body that is not JSON into a discarded value.
        return nlohmann::json::parse(reply.body, nullptr, false);
    }
    // A friends or avatar request with the token as the module sends it: without its
    // "/authtoken/" part, in the header.
    std::string xml(testsupport::LoopbackServer& server, std::string const& path,
                    std::string const& token, std::string const& method = "GET",
                    std::string body = {}) {
        std::string bare = token;
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test. A token without the prefix, such as the empty one, is sent unchanged.
        if (bare.rfind(AccountFake::AUTH_TOKEN_PREFIX, 0) == 0)
            bare.erase(0, std::string(AccountFake::AUTH_TOKEN_PREFIX).size());
        HttpReply const reply = send(server, method, path, {{"AuthToken", bare}}, body);
        EXPECT_EQ(reply.status, 200) << path;
        return reply.body;
    }
    // Signs in as the module does after the backend's encrypted-token request: the auth token.
    std::string signIn() {
        // Three requests in a fixed order, each needing what the one before gave: the backend's
        // encrypted token for the uid, the sign-in with it, then the auth token in exchange for
        // the same pair. No password takes part.
        nlohmann::json const fromBackend =
            user("GET", std::string("iphone/getEncryptedToken?uid=") + BACKEND_ID + "&udid=0f0f");
        std::string const encrypted = fromBackend.value("encryptedToken", "");
        EXPECT_FALSE(encrypted.empty());
        nlohmann::json const signedIn =
            user("GET", "iphone/authenticateUser?uid=" + std::string(BACKEND_ID) +
                            "&encryptedToken=" + encrypted + "&udid=0f0f");
        EXPECT_EQ(signedIn.value("resultCode", 1), 0);
        EXPECT_EQ(signedIn["user"].value("quarryId", uint64_t{0}), me);
        // Signing in hands back the same encrypted token, so the one already held stays good for
        // the next request.
        EXPECT_EQ(signedIn.value("encryptedToken", ""), encrypted);
        nlohmann::json const token =
            user("GET", "core/getAuthToken?uid=" + std::string(BACKEND_ID) +
                            "&encryptedToken=" + encrypted);
        EXPECT_EQ(token.value("uid", ""), BACKEND_ID);
        return token.value("authToken", "");
    }
    // Signs in by e-mail and password on no device of its own: the auth token.
    std::string tokenFor(std::string const& email, std::string const& password) {
        // The uid 0 names no account, so the address has to find it. The uid for the second
        // request is read from the first reply, since Bob was added without one. The address is
        // encoded because of its @ sign; the password is not, so it must be free of characters
        // special in a query.
        nlohmann::json const signedIn =
            user("GET", "iphone/authenticateUser?uid=0&email=" + platform::percentEncode(email) +
                            "&password=" + password + "&udid=0f0f");
        std::string const uid = signedIn["user"].value("uid", "");
        return user("GET", "core/getAuthToken?uid=" + uid +
                               "&encryptedToken=" + signedIn.value("encryptedToken", ""))
            .value("authToken", "");
    }
    std::string id(uint64_t account) const { return std::to_string(account); }

    testsupport::ManualClock clock;
    peers::Outbox outbox;
    peers::BackendFake backend;
    AccountFake accounts;
    // Account ids, given their values in SetUp and equal to the quarryId values in the replies.
    uint64_t me = 0, ana = 0, bob = 0, cleo = 0;
};

TEST_F(AccountConversation, EncryptedTokenSignInThenFriendsInvitationsAndAvatars) {
    std::string const token = signIn();
    ASSERT_EQ(token.rfind("/authtoken/", 0), 0u) << token;
    auto& friends = accounts.friends();
    std::string const q = "?quarryId=" + id(me);

    // The whole body is compared, which also shows that Cleo is not listed while her invitation is
    // still open.
    EXPECT_EQ(xml(friends, "/friends/user/" + id(me) + "/globalgroup/friendIds", token),
              std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><users><user><userId>") +
                  id(ana) + "</userId></user></users>");
    std::string const received = xml(friends, "/friends/retrieveInvitation" + q, token);
    // The inner call cuts out the inviter element first, so that the userId read is the sender's
    // and not another one in the invitation.
    EXPECT_EQ(textOf(textOf(received, "inviter"), "userId"), id(cleo));
    // textOf returns the text as it stands in the XML, so the ampersand is still escaped here.
    EXPECT_EQ(textOf(received, "comment"), "race me &amp; win");
    EXPECT_EQ(
        errorCode(xml(friends, "/friends/confirmInvitation" + q + "&friendId=" + id(cleo), token)),
        "");
    // Confirming has made Cleo a friend, listed after Ana, and the next line shows that the
    // invitation is used up.
    EXPECT_EQ(accounts.friendsOf(me), (std::vector<uint64_t>{ana, cleo}));
    EXPECT_EQ(textOf(xml(friends, "/friends/retrieveInvitation" + q, token), "invitation"), "");
    // An invitation sent by the account itself shows under pendingfriends and makes no friend yet:
    // Bob is absent from the friends list checked at the end of this part.
    xml(friends, "/friends/inviteFriend" + q + "&friendId=" + id(bob) + "&comment=hi", token);
    EXPECT_EQ(textOf(xml(friends, "/friends/user/" + id(me) + "/pendingfriends", token), "userId"),
              id(bob));
    EXPECT_EQ(errorCode(xml(friends, "/friends/deleteFriend" + q + "&friendId=" + id(ana), token)),
              "");
    EXPECT_EQ(accounts.friendsOf(me), std::vector<uint64_t>{cleo});

    // The avatar server: the default gallery, its avatars with their pictures, the own choice.
    auto& avatar = accounts.avatar();
    int const gallery = accounts.addGallery(AccountFake::DEFAULT_GALLERY, "Runners", 3);
    std::string const galleries = xml(avatar, "/avatar/galleries/frontend", token);
    EXPECT_EQ(textOf(galleries, "galleryName"), AccountFake::DEFAULT_GALLERY);
    EXPECT_EQ(textOf(galleries, "galleryId"), std::to_string(gallery));
    // Two sizes are asked for, so the link element should hold two addresses joined by one
    // semicolon.
    std::string const avatars =
        xml(avatar, "/avatar/gallery/" + std::to_string(gallery) + "/avatars?size=0,2", token);
    std::string const avatarId = textOf(avatars, "avatarId");
    std::string const links = textOf(avatars, "link");
    size_t const semicolon = links.find(';');
    // An assertion and not an expectation, because the loop below cuts the text at this position.
    ASSERT_NE(semicolon, std::string::npos) << links;
    // No second semicolon: the text holds exactly two links, one for each size.
    EXPECT_EQ(links.find(';', semicolon + 1), std::string::npos) << links;
    for (std::string const& link : {links.substr(0, semicolon), links.substr(semicolon + 1)}) {
        HttpReply const picture = platform::exchange(testsupport::testRequest(link));
        EXPECT_EQ(picture.status, 200) << link;
        // The eight bytes that open every PNG file, so a reply with status 200 but another content
        // fails here.
        EXPECT_EQ(picture.body.substr(0, 8), "\x89PNG\r\n\x1a\n") << link;
    }
    // Choosing an avatar is a POST to a path that names both avatar and user, with the details in
    // a JSON body.
    EXPECT_EQ(errorCode(xml(avatar, "/avatar/" + avatarId + "/user/" + id(me), token, "POST",
                            R"({"hwId":7001,"clientApiVersion":"1.0.2"})")),
              "");
    // %3B is an encoded semicolon, which separates the user ids when several are asked for at
    // once.
    std::string const chosen =
        xml(avatar, "/avatar/user/" + id(me) + "%3B" + id(ana) + "/avatars?size=0,1,2", token);
    EXPECT_EQ(textOf(chosen, "avatarId"), avatarId);
    // Ana has chosen no avatar. She is still listed, with her id alone, and not left out.
    EXPECT_NE(chosen.find("<user><userId>" + id(ana) + "</userId></user>"), std::string::npos)
        << chosen;
}

// Every friends and avatar request, and the user requests that act for an account, check the
// token: it must be known, not lapsed, and be the named account's own.
TEST_F(AccountConversation, TokenIsCheckedAndLapsesAfterTwentyMinutes) {
    std::string const token = signIn();
    auto& friends = accounts.friends();
    auto& avatar = accounts.avatar();
    std::string const ids = "/friends/user/" + id(me) + "/globalgroup/friendIds";
    std::string const bad = std::to_string(AccountFake::XML_BAD_TOKEN);
    EXPECT_EQ(errorCode(xml(friends, ids, "")), bad);
    EXPECT_EQ(errorCode(xml(friends, ids, "/authtoken/nonsense")), bad);
    // The token is valid here but belongs to another account than the path names, which gets the
    // same code as an unknown token.
    EXPECT_EQ(errorCode(xml(friends, "/friends/user/" + id(ana) + "/globalgroup/friendIds", token)),
              bad);
    // The user server reports the same kind of refusal in its own form, a resultCode in JSON
    // instead of an XML error element.
    EXPECT_EQ(user("PUT", "core/changeEmailOptinStatus?quarryUid=" + id(ana) +
                              "&visible=EVERYONE&authToken=" + token)["resultCode"],
              AccountFake::BAD_TOKEN);

    // One second short of the lifetime, at 1199 s, the token still works. At exactly 1200 s it is
    // refused, so the limit itself is already too late. The requests made in between do not extend
    // it.
    clock.advance(std::chrono::seconds(AccountFake::AUTH_TOKEN_LIFETIME - 1));
    EXPECT_EQ(errorCode(xml(friends, ids, token)), "");
    // The token goes whole in the query of the user server's requests.
    EXPECT_EQ(user("PUT", "core/changeEmailOptinStatus?quarryUid=" + id(me) +
                              "&visible=EVERYONE&authToken=" +
                              platform::percentEncode(token))["resultCode"],
              0);
    clock.advance(std::chrono::seconds(1));
    EXPECT_EQ(errorCode(xml(friends, ids, token)), bad);
    EXPECT_EQ(errorCode(xml(avatar, "/avatar/galleries/frontend", token)), bad);
    EXPECT_EQ(user("POST", "core/reportUser",
                   R"({"quarryId":)" + id(me) + R"(,"targetQuarryId":)" + id(ana) + "}",
                   {{"AuthToken", token}})["resultCode"],
              AccountFake::BAD_TOKEN);
    // A fresh token from the encrypted one works again.
    EXPECT_EQ(errorCode(xml(friends, ids, signIn())), "");
}

TEST_F(AccountConversation, InvitingABlockedUserIsRefusedUntilUnblocked) {
    std::string const token = signIn();
    auto& friends = accounts.friends();
    std::string const q = "?quarryId=" + id(me) + "&friendId=" + id(bob);
    EXPECT_EQ(errorCode(xml(friends, "/friends/blockUser" + q, token)), "");
    // The refusal depends on the order of the calls: the same invitation is refused while the
    // block stands and accepted once it is lifted.
    EXPECT_EQ(errorCode(xml(friends, "/friends/inviteFriend" + q, token)), "22011");
    EXPECT_EQ(errorCode(xml(friends, "/friends/unblockUser" + q, token)), "");
    EXPECT_EQ(errorCode(xml(friends, "/friends/inviteFriend" + q, token)), "");
    // Blocking a friend ends the friendship.
    EXPECT_EQ(
        errorCode(
            xml(friends, "/friends/blockUser?quarryId=" + id(me) + "&friendId=" + id(ana), token)),
        "");
    // Ana was the only friend. Cleo's unanswered invitation and the one just sent to Bob do not
    // count as friends.
    EXPECT_TRUE(accounts.friendsOf(me).empty());
}

TEST_F(AccountConversation, ProfileVisibilityFollowsThePrivacySetting) {
    std::string const token = signIn();
    auto& friends = accounts.friends();
    std::string const path = "/friends/user/" + id(me) + "/visibility";
    // The setting of an account that has never changed it.
    EXPECT_EQ(textOf(xml(friends, path, token), "result"), "Everyone");
    // The new value is the bare request body, not JSON or a query value.
    EXPECT_EQ(errorCode(xml(friends, path, token, "POST", "NoOne")), "");
    EXPECT_EQ(textOf(xml(friends, path, token), "result"), "NoOne");
    // A value outside the accepted ones is answered with a code of its own, not with the bad token
    // code.
    EXPECT_EQ(errorCode(xml(friends, path, token, "POST", "Friends")),
              std::to_string(AccountFake::XML_BAD_VALUE));
    // My profile now shows to me and my friend Ana, not to Bob; Bob's shows to everyone.
    struct Case {
        // Each viewer needs a token of their own, because the server compares the token's account
        // with the user named first in the path.
        std::string viewerToken;
        uint64_t viewer;
        uint64_t shown;
        char const* visible;
    } const cases[] = {
        {token, me, me, "1"},
        {tokenFor("ana@example.com", "anapass1"), ana, me, "1"},
        {tokenFor("bob@example.com", "bobpass1"), bob, me, "0"},
        {token, me, bob, "1"},
    };
    for (Case const& c : cases) {
        std::string const query =
            "/friends/user/" + id(c.viewer) + "/visibility/friend/" + id(c.shown);
        EXPECT_EQ(textOf(xml(friends, query, c.viewerToken), "result"), c.visible) << query;
    }
    // 77 is the id of no account here, and that is reported as an error, not as a profile that is
    // hidden.
    EXPECT_EQ(errorCode(xml(friends, path + "/friend/77", token)),
              std::to_string(AccountFake::XML_UNKNOWN_USER));
}

// The uid in the query is the same in all rows, yet an unknown address is refused as an unknown
// user: when an address is given, it decides which account is meant, not the uid.
TEST_F(AccountConversation, PasswordSignInAndItsRefusals) {
    struct Case {
        char const* name;
        std::string query;
        int code;
    } const cases[] = {
        {"right", "email=me%40example.com&password=secret1", 0},
        {"address_in_other_case", "email=ME%40EXAMPLE.COM&password=secret1", 0},
        {"wrong_password", "email=me%40example.com&password=secret2", AccountFake::WRONG_PASSWORD},
        {"unknown_address", "email=who%40example.com&password=secret1", AccountFake::UNKNOWN_USER},
        {"no_password_account", "email=cleo%40example.com&password=", AccountFake::WRONG_PASSWORD},
        {"bad_encrypted_token", "encryptedToken=abc", AccountFake::BAD_TOKEN},
    };
    for (Case const& c : cases) {
        nlohmann::json const reply =
            user("GET", "iphone/authenticateUser?uid=" + std::string(BACKEND_ID) + "&" + c.query +
                            "&udid=0f0f");
        // The default of 1 makes a reply without a resultCode fail the rows that expect 0.
        EXPECT_EQ(reply.value("resultCode", 1), c.code) << c.name;
        if (c.code == 0) {
            // The address comes back as it was stored, whichever spelling was used to sign in.
            EXPECT_EQ(reply["user"].value("email", ""), "Me@Example.com") << c.name;
            EXPECT_EQ(reply["user"].value("uid", ""), BACKEND_ID) << c.name;
            EXPECT_EQ(reply["user"].value("username", ""), "me_runs") << c.name;
        }
    }
}

TEST_F(AccountConversation, RegistrationSignsUpWithTheWelcomeCircle) {
    // The double braces make each entry an object with one key. A single pair would make it an
    // array of two strings.
    accounts.seedRivals(nlohmann::json::array({{{"displayName", "Ana Ribeiro"}},
                                               {{"displayName", "Ola Nowak"}},
                                               {{"displayName", "Kenji Kimura"}}}));
    // A request that would succeed as it stands. Each row below spoils one value, so the code in
    // the reply can be traced to that value.
    nlohmann::json body = {{"uid", "50009"},         {"email", "new@example.com"},
                           {"password", "pass1234"}, {"dob", "2000-01-31"},
                           {"country", "US"},        {"language", "en"},
                           {"tosVersion", "1"},      {"status", "active"},
                           {"globalOptin", true},    {"thirdPartyOptin", false},
                           {"userName", "newbie"},   {"hwId", 7001}};
    struct Refusal {
        char const* key;
        nlohmann::json value;
        int code;
    } const refusals[] = {
        {"email", "me@example.com", AccountFake::EMAIL_TAKEN},
        {"email", "not-an-address", AccountFake::EMAIL_INVALID},
        {"password", "has space", AccountFake::PASSWORD_SPACES},
        {"password", "abc", AccountFake::PASSWORD_RESTRICTIONS},
        {"dob", "", AccountFake::BIRTH_DATE_REQUIRED},
        {"tosVersion", "", AccountFake::TERMS_NOT_ACCEPTED},
        {"userName", "ME_RUNS", AccountFake::NAME_TAKEN},
        {"userName", "heckler", AccountFake::NAME_NOT_ALLOWED},
    };
    for (Refusal const& r : refusals) {
        // A copy, so that the change of one row does not reach the next, or the real registration
        // after the loop. That one must come last: once it succeeds, the address and name in the
        // body are in use and could be refused for that.
        nlohmann::json refused = body;
        refused[r.key] = r.value;
        EXPECT_EQ(user("POST", "core/registerUser", refused.dump())["resultCode"], r.code)
            << r.key << " " << r.value;
    }
    nlohmann::json const made = user("POST", "core/registerUser", body.dump());
    ASSERT_EQ(made.value("resultCode", 1), 0);
    uint64_t const newbie = made["user"].value("quarryId", uint64_t{0});
    EXPECT_EQ(made["user"].value("uid", ""), "50009");
    // The backend's encrypted token for the new backend id is the one registration gave.
    EXPECT_EQ(user("GET", "iphone/getEncryptedToken?uid=50009&udid=1")["encryptedToken"],
              made["encryptedToken"]);
    // A uid without an account gets an empty token with status 200, not an error status.
    EXPECT_EQ(user("GET", "iphone/getEncryptedToken?uid=777&udid=1")["encryptedToken"], "");
    // The new account has two friends at once, without an invitation.
    EXPECT_EQ(accounts.friendsOf(newbie).size(), 2u);
    nlohmann::json const names =
        user("GET", "core/isUsernameAvailableWithProfanity?userName=newbie&namespace=cem_qk_id");
    EXPECT_EQ(names["available"], false);
    // A taken name comes with three other names to choose from.
    EXPECT_EQ(names["suggestedUsernames"].size(), 3u);
    EXPECT_EQ(user("GET", "core/isUsernameAvailableWithProfanity?userName=fresh")["available"],
              true);
}

TEST_F(AccountConversation, UserLookupsAnswerWithTheKeysTheAccountLayerReads) {
    // The body mixes forms on purpose: Ana's id is sent as a string and Bob's as a number, and
    // both are found.
    nlohmann::json const info =
        user("POST", "core/getUserInfo",
             R"({"quarryIds":[")" + id(ana) + R"(",)" + id(bob) + R"(],"uids":["50001"]})");
    ASSERT_EQ(info["userInfo"].size(), 3u);
    EXPECT_EQ(info["userInfo"][0]["quarryId"], ana);
    EXPECT_FALSE(info["userInfo"][0].contains("email"));
    // The accounts asked for by quarryId come first and those by uid after them, so this third
    // entry is the one for uid 50001.
    EXPECT_EQ(info["userInfo"][2]["uid"], BACKEND_ID);
    // The search ignores case, as AN finds ana. Pages count from 1, and a page past the last match
    // is an empty list.
    EXPECT_EQ(
        user("GET", "core/searchUserByEmailOrUsername?searchString=AN&pageNumber=1")["userInfo"][0]
                                                                                    ["username"],
        "ana");
    EXPECT_TRUE(
        user("GET", "core/searchUserByEmailOrUsername?searchString=AN&pageNumber=2")["userInfo"]
            .empty());
    nlohmann::json const registered =
        user("POST", "core/getRegisteredUsersByEmail", R"({"emails":["BOB@example.com","x@y.z"]})");
    // The unknown address is left out of the reply, and the known one is given as stored, not in
    // the capitals of the request.
    EXPECT_EQ(registered["registeredUsersData"],
              nlohmann::json::parse(R"([{"quarryId":)" + id(bob) +
                                    R"(,"email":"bob@example.com","tesselUsername":"bob"}])"));
    EXPECT_EQ(
        user("POST", "core/searchUserByEmails",
             R"({"emails":["cleo@example.com"]})")["bulkEmailSearchResults"][0]["displayName"],
        "Cleo");
    nlohmann::json const optIn = user("GET", "core/getEmailOptinStatus?quarryUid=" + id(me));
    // The defaults differ: the address is not shown to others, but the account can be found by it.
    EXPECT_EQ(optIn["showEmail"], "NO_ONE");
    EXPECT_EQ(optIn["discoverableEmail"], "EVERYONE");
    // Until a choice is made, this setting has a code of its own in place of a default value.
    EXPECT_EQ(user("GET", "core/getFacebookOptinStatus?quarryUid=" + id(me))["resultCode"],
              AccountFake::FACEBOOK_OPTIN_NOT_FETCHED);
    nlohmann::json const document = user("GET", "core/getDocument?docType=privacy&language=fr");
    // The version is built with the language of the request, here fr. The type recipe below is not
    // known and is refused.
    EXPECT_EQ(document["version"], "webprivacy/US/fr");
    EXPECT_EQ(user("GET", "core/getDocument?docType=recipe")["resultCode"], AccountFake::BAD_VALUE);
}

TEST_F(AccountConversation, ChangesThroughTheTokenReachTheState) {
    std::string const token = signIn();
    // In a query the token goes with its prefix and encoded, while the AuthToken header takes it
    // without the prefix.
    std::string const q = "quarryUid=" + id(me) + "&authToken=" + platform::percentEncode(token);
    EXPECT_EQ(
        user("PUT", "core/changeFacebookOptinStatus?" + q + "&discoverable=NO_ONE")["resultCode"],
        0);
    EXPECT_EQ(user("GET", "core/getFacebookOptinStatus?quarryUid=" + id(me))["facebookOptin"],
              "NO_ONE");
    EXPECT_EQ(user("POST", "core/mapFacebookUser",
                   R"({"uid":"50001","facebookId":"100000000000009","authToken":")" + token + "\"}",
                   {{"AuthToken", token.substr(11)}})["resultCode"],
              0);
    EXPECT_EQ(user("POST", "core/searchUserByFacebookIds",
                   R"({"facebookIds":["100000000000009"]})")["bulkPersonas"][0]["userId"],
              me);
    EXPECT_EQ(user("POST", "core/reportUser",
                   R"({"quarryId":")" + id(me) + R"(","targetQuarryId":")" + id(bob) +
                       R"(","message":"rude","language":"en"})",
                   {{"AuthToken", token.substr(11)}})["resultCode"],
              0);
    ASSERT_EQ(accounts.reports().size(), 1u);
    EXPECT_EQ(accounts.reports()[0].message, "rude");
    EXPECT_EQ(user("PUT", "core/changeUserPassword?uid=50001&newPassword=newpass1&authToken=" +
                              platform::percentEncode(token))["resultCode"],
              0);
    // Signing in again shows that the new password is the one being checked, not merely that the
    // change was accepted.
    EXPECT_EQ(user("GET",
                   "iphone/authenticateUser?uid=50001&email=me%40example.com&password="
                   "newpass1&udid=0f0f")["resultCode"],
              0);
    // A password request leaves a mail that names the account and holds no secret.
    EXPECT_EQ(user("GET", "core/forgotPassword?email=me%40example.com")["resultCode"], 0);
    // The mail is filed under the address as stored, although the request spelled it in lower
    // case.
    std::vector<nlohmann::json> const mails = accounts.passwordMails().take("Me@Example.com");
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0]["quarryId"], me);
    // The password was changed just above, so this looks for the one in force now.
    EXPECT_EQ(mails[0].dump().find("newpass1"), std::string::npos);
    EXPECT_EQ(user("GET", "core/forgotPassword?email=x%40example.com")["resultCode"],
              AccountFake::UNKNOWN_USER);
}

// Each kind of knob once, on a friends endpoint or a user one: the reply fails the way it says.
TEST_F(AccountConversation, KnobsMakeRepliesFail) {
    // Signing in comes before the knobs are set, because two rows change the replies of
    // getAuthToken, which signIn needs.
    std::string const token = signIn();
    std::string const friendIds = "/friends/user/" + id(me) + "/globalgroup/friendIds";
    // One knob, the endpoint it is set on, which server to ask, and what the reply must look like.
    struct Case {
        char const* name;
        char const* endpoint;
        testsupport::Knobs knobs;
        bool onFriends;
        std::function<void(HttpReply const&)> check;
    };
    testsupport::Knobs status, error, userError, malformed, cut, slow;
    status.status = 503;
    error.error = testsupport::PeerError{-21003, "NOT_AVAILABLE", "quarryId"};
    userError.error = testsupport::PeerError{-20090, "TOO_MANY_ATTEMPTS", "email"};
    malformed.malformed = true;
    cut.truncated = true;
    slow.pauseMs = 1;
    Case const cases[] = {
        {"status", "friendIds", status, true, [](HttpReply const& r) { EXPECT_EQ(r.status, 503); }},
        {"error_element", "friendIds", error, true,
         [](HttpReply const& r) { EXPECT_EQ(errorCode(r.body), "-21003"); }},
        {"result_code", "getAuthToken", userError, false,
         [](HttpReply const& r) { EXPECT_EQ(resultCode(r), -20090); }},
        {"malformed", "friendIds", malformed, true,
         [](HttpReply const& r) { EXPECT_EQ(r.body.find("<?xml"), std::string::npos); }},
        {"cut", "friendIds", cut, true, [](HttpReply const& r) { EXPECT_FALSE(r.complete); }},
        {"empty", "friendIds", AccountFake::emptyBody(), true,
         [](HttpReply const& r) {
             EXPECT_TRUE(r.complete);
             EXPECT_EQ(r.body, "");
         }},
        {"slow", "getAuthToken", slow, false,
         [](HttpReply const& r) { EXPECT_EQ(resultCode(r), -20001); }},
    };
    for (Case const& c : cases) {
        accounts.setKnobs(c.endpoint, c.knobs);
        // Sent directly, because the helpers xml and user expect status 200 and the first row
        // answers 503.
        HttpReply const reply =
            c.onFriends
                ? send(accounts.friends(), "GET", friendIds, {{"AuthToken", token.substr(11)}})
                : send(backend, "GET", "/user/api/core/getAuthToken?uid=1&encryptedToken=x");
        SCOPED_TRACE(c.name);
        c.check(reply);
        // Cleared after each row, since several rows share an endpoint and an old knob would spoil
        // the next reply.
        accounts.setKnobs(c.endpoint, {});
    }
    // No reply until released: the request waits at the peer.
    testsupport::Knobs held;
    held.hold = true;
    accounts.setKnobs("frontend", held);
    HttpReply late;
    // The exchange blocks until the peer answers, so it runs on a thread of its own while this one
    // lets the reply go.
    std::thread waiting([&] {
        late = send(accounts.avatar(), "GET", "/avatar/galleries/frontend",
                    {{"AuthToken", token.substr(11)}});
    });
    // Waiting until the request has arrived makes sure that release finds it held.
    ASSERT_TRUE(accounts.avatar().waitForHeld(1));
    accounts.avatar().release();
    // The reply is written by the other thread and may be read only after the join.
    waiting.join();
    // No gallery was added in this test, so the late reply is complete but lists none.
    EXPECT_EQ(textOf(late.body, "gallerys"), "");
    EXPECT_TRUE(late.complete);
}

TEST_F(AccountConversation, RequestLogKeepsWhatCameIn) {
    std::string const token = signIn();
    xml(accounts.friends(), "/friends/user/" + id(me) + "/visibility", token, "POST", "NoOne");
    std::vector<testsupport::PeerRequest> const log = accounts.friends().requests();
    // signIn talks only to the backend, so the friends server has seen this one request.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].method, "POST");
    EXPECT_EQ(log[0].path, "/friends/user/" + id(me) + "/visibility");
    EXPECT_EQ(log[0].body, "NoOne");
    EXPECT_EQ(log[0].header("AuthToken"), token.substr(11));
    std::vector<testsupport::PeerRequest> const userLog = backend.requests();
    ASSERT_FALSE(userLog.empty());
    // The last request of signIn. The logged path excludes the query, whose values are read by
    // name.
    EXPECT_EQ(userLog.back().path, "/user/api/core/getAuthToken");
    EXPECT_EQ(userLog.back().queryValue("uid"), BACKEND_ID);
}

TEST_F(AccountConversation, StateSurvivesSaveAndLoadWithoutSecretsInTheClear) {
    std::string const encrypted = accounts.encryptedTokenOf(me);
    accounts.block(me, bob);
    nlohmann::json const saved = accounts.saveState();
    std::string const text = saved.dump();
    // Neither the password nor the encrypted token may appear in the saved text, yet both must
    // still work after the load: the state has to keep something to check them against.
    EXPECT_EQ(text.find("secret1"), std::string::npos);
    EXPECT_EQ(text.find(encrypted), std::string::npos);

    peers::Outbox otherOutbox;
    peers::BackendFake otherBackend(otherOutbox);
    AccountFake restored(otherBackend, clock);
    // The state is loaded into a second, separate pair of fakes before they start. Only the clock
    // is shared, so what is found there came from the saved JSON.
    restored.loadState(saved);
    ASSERT_TRUE(otherBackend.start());
    ASSERT_TRUE(restored.start());
    EXPECT_EQ(restored.friendsOf(me), std::vector<uint64_t>{ana});
    auto signInWith = [&](std::string const& query) {
        // The user helper is tied to the fixture's own backend, so this goes through send to the
        // restored one.
        platform::HttpReply const reply =
            send(otherBackend, "GET",
                 "/user/api/iphone/authenticateUser?uid=50001&" + query + "&udid=0f0f");
        return resultCode(reply);
    };
    EXPECT_EQ(signInWith("email=me%40example.com&password=secret1"), 0);
    EXPECT_EQ(signInWith("encryptedToken=" + encrypted), 0);
    uint64_t const newcomer = restored.addAccount({0, "", "n@example.com", "", "n", "N", ""});
    // Cleo had the last id given out before the save. A newcomer above it shows that numbering
    // goes on after a load and does not reuse an id.
    EXPECT_GT(newcomer, cleo);
}

}  // namespace
