// The session token, the user lookups and registration against the leaderboard fake, and the
// user and stat records with their caches.
#include "generic/PylonRecords.h"
#include "generic/PylonReplies.h"
#include "generic/PylonToken.h"
#include "generic/PylonUserRequests.h"
#include "microedition/Runtime.h"
#include "microedition/iphone/RuntimeIPhone.h"
#include "support/PylonPeer.h"
#include "util/TextEncoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using Pylon::RESULT_DONE;
using Pylon::RESULT_FAILED;
using testsupport::finished;
using testsupport::Knobs;
using testsupport::PeerError;
using testsupport::PylonClock;
using testsupport::PylonPeer;

using testsupport::Held;

// A raw HTTP reply, 200 OK, with that XML body.
std::string okReply(std::string const& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// The end of the lifetime is exclusive. With 3600 seconds the token is valid 3599 seconds after
// the sign-in and expired at 3600.
TEST(PylonToken, ValidForExactlyItsLifetime) {
    struct Case {
        int lifetime;
    };
    for (Case const c : {Case{3600}, Case{86400}}) {
        PylonPeer peer;
        PylonClock clock;
        // The clock is set before the sign-in, so the expiry is counted on the same clock that is
        // advanced below.
        clock.set(1'700'000'000);
        // The lifetime has to be set first, because constructing the token already starts the
        // sign-in.
        peer.fake().setSessionLifetime(c.lifetime);
        Held<Pylon::Token> token(new Pylon::Token(peer.addDevicePlayer("Runner"), ""));
        ASSERT_EQ(finished(token), RESULT_DONE);
        EXPECT_FALSE(token->GetTokenString().empty());
        EXPECT_TRUE(token->IsValid()) << c.lifetime;
        // One second before the end: 3599 in the first case and 86399 in the second.
        clock.advance(c.lifetime - 1);
        EXPECT_TRUE(token->IsValid()) << c.lifetime;
        clock.advance(1);
        EXPECT_FALSE(token->IsValid()) << c.lifetime;
        EXPECT_TRUE(token->IsExpired()) << c.lifetime;
    }
}

TEST(PylonToken, SignsInWithTheDeviceOrTheSocialToken) {
    PylonPeer peer;
    std::string const device = peer.addDevicePlayer("Runner");
    Held<Pylon::Token> byDevice(new Pylon::Token(device, ""));
    ASSERT_EQ(finished(byDevice), RESULT_DONE);
    std::string const social =
        peer.fake().addUser({"", "Friend", "", "777", "social-access-token", ""});
    // With a social token the sign-in names facebook as its method and sends that token as the
    // parameter. Without one it names iphone and sends the device id.
    Held<Pylon::Token> bySocial(new Pylon::Token(social, "social-access-token"));
    ASSERT_EQ(finished(bySocial), RESULT_DONE);
    auto const log = peer.fake().requests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].header("py_auth_method"), "iphone");
    EXPECT_EQ(log[0].header("py_auth_params"), peer.deviceId());
    EXPECT_EQ(log[0].header("iphone_device_token"), "");
    EXPECT_EQ(log[1].header("py_auth_method"), "facebook");
    EXPECT_EQ(log[1].header("py_auth_params"), "social-access-token");
}

TEST(PylonToken, SendsThePushTokenInHexadecimalWithTheDevice) {
    PylonPeer peer;
    auto* runtime = dynamic_cast<midp::RuntimeIPhone*>(midp::Runtime::getRuntime());
    // The push token can only be set through the iPhone runtime. If another runtime is installed
    // the cast gives null, and the test stops here before using it.
    ASSERT_NE(runtime, nullptr);
    // Set before the token is constructed, since the sign-in that starts there sends the header.
    runtime->setDeviceToken({0x0A, 0xBC, 0xFF});
    Held<Pylon::Token> token(new Pylon::Token(peer.addDevicePlayer("Runner"), ""));
    finished(token);
    auto const log = peer.fake().requests();
    ASSERT_EQ(log.size(), 1u);
    // Each byte gives two upper-case digits and keeps its leading zero: 0A, BC and FF become
    // 0ABCFF.
    EXPECT_EQ(log[0].header("iphone_device_token"), "0ABCFF");
    EXPECT_EQ(log[0].header("iphone_udid"), peer.deviceId());
}

TEST(PylonToken, AFailedRefreshKeepsTheEarlierKeyAndASuccessfulOneRenews) {
    PylonPeer peer;
    PylonClock clock;
    peer.fake().setSessionLifetime(3600);
    Held<Pylon::Token> token(new Pylon::Token(peer.addDevicePlayer("Runner"), ""));
    ASSERT_EQ(finished(token), RESULT_DONE);
    std::string const key = token->GetTokenString();
    // Exactly the lifetime, which is the first second at which the session counts as expired.
    clock.advance(3600);
    ASSERT_FALSE(token->IsValid());
    Knobs refuse;
    refuse.error = PeerError{401, "AUTHENTICATION_FAILED", "py_auth_params"};
    peer.fake().setKnobs("token", refuse);
    // Refresh() runs the sign-in again on the same object. The earlier result was RESULT_DONE, so
    // finished() has to see the outcome of the new run and not the old one.
    token->Refresh();
    ASSERT_EQ(finished(token), RESULT_FAILED);
    // The old key stays readable although it has expired. A key that is not empty is therefore no
    // sign of a usable session; IsValid() has to be asked.
    EXPECT_EQ(token->GetTokenString(), key);
    EXPECT_FALSE(token->IsValid());
    EXPECT_EQ(token->GetErrorCode(), 401);
    // The refusal would otherwise answer the next sign-in as well.
    peer.fake().clearKnobs();
    token->Refresh();
    // A renewal has to be judged by its result. The error code still reads 401 after this success,
    // as the last check shows.
    ASSERT_EQ(finished(token), RESULT_DONE);
    EXPECT_TRUE(token->IsValid());
    EXPECT_NE(token->GetTokenString(), key);
    // The error fields are never cleared.
    EXPECT_EQ(token->GetErrorCode(), 401);
}

TEST(PylonToken, AFirstRunThatFailedLeavesNoSession) {
    PylonPeer peer;
    // The peer has no players, so this id is unknown to it and the sign-in is refused. Unlike a
    // failed refresh, there is no earlier key that could be kept.
    Held<Pylon::Token> token(new Pylon::Token("4040", ""));
    ASSERT_EQ(finished(token), RESULT_FAILED);
    EXPECT_EQ(token->GetTokenString(), "");
    EXPECT_FALSE(token->IsValid());
    EXPECT_EQ(token->GetErrorType(), "USER_NOT_FOUND");
}

TEST(PylonToken, ARepliedTokenWithoutAKeyFails) {
    PylonPeer peer;
    Knobs knobs;
    // The root is right and the lifetime is a full day; only the key is missing. The reply must
    // not count as a session because of its date alone.
    knobs.raw = okReply("<Token><expirationDate>1:0:0:0</expirationDate></Token>");
    peer.fake().setKnobs("token", knobs);
    Held<Pylon::Token> token(new Pylon::Token(peer.addDevicePlayer("Runner"), ""));
    ASSERT_EQ(finished(token), RESULT_FAILED);
    EXPECT_FALSE(token->IsValid());
    // The service sent no error element, so the error string is where the cause can be found.
    EXPECT_NE(token->GetErrorString(), "");
}

// The numbers are days, hours, minutes and seconds, read from the left. "0:0:5" is thus five
// minutes, or 300 seconds, and "2" is two days. A piece that is not a number counts as 0, and a
// negative one keeps its sign.
TEST(PylonReplies, ExpirationDatesAreBoundedLifetimes) {
    struct Case {
        char const* text;
        int32_t lifetime;
    };
    // Each piece is capped at 3650 days in seconds, which is 315360000. Two capped pieces give
    // twice that and four give 1261440000, which still fits in 32 bits, so even the largest input
    // cannot overflow the sum.
    Case const cases[] = {
        {"0:1:0:0", 3600},
        {"1:0:0:0", 86400},
        {"0:1:00:05", 3605},
        {"0:0:5", 300},  // missing numbers count as 0
        {"2", 172800},
        {"x:1:0:0", 3600},
        {"", 0},
        {"-1:0:0:0", -86400},  // expired at once
        {"99999999999:99999999999:0:0", 3650 * 86400 * 2},
        {"2147483647:2147483647:2147483647:2147483647", 3650 * 86400 * 4},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Pylon::lifetimeFromExpiration(c.text), c.lifetime) << c.text;
}

// The text is split at the slashes, and the leading one makes an empty first piece: "/users/1234"
// gives "", "users" and "1234". Without that slash, "users/12" has only two pieces and no id. An
// empty third piece counts as none, and later pieces are ignored.
TEST(PylonReplies, UserIdsAreTheThirdPieceOfTheUri) {
    struct Case {
        char const* uri;
        char const* id;  // null: none
    };
    Case const cases[] = {{"/users/1234", "1234"}, {"/users/1234/more", "1234"},
                          {"/users/", nullptr},    {"/users", nullptr},
                          {"users/12", nullptr},   {"", nullptr}};
    for (Case const& c : cases) {
        auto const id = Pylon::userIdFromURI(c.uri);
        if (c.id)
            EXPECT_EQ(id, std::optional<std::string>(c.id)) << c.uri;
        else
            EXPECT_FALSE(id) << c.uri;
    }
}

TEST(PylonUserRequests, ALookupForTheIdOnlyLeavesTheRecordEmpty) {
    PylonPeer peer;
    std::string const id = peer.addDevicePlayer("Runner");
    Held<Pylon::GetUserRequest> lookup(new Pylon::GetUserRequest(true));
    ASSERT_EQ(finished(lookup), RESULT_DONE);
    EXPECT_TRUE(lookup->IsValid());
    EXPECT_EQ(lookup->GetPylonID(), id);
    // The name stays empty because the lookup reply was used for the id alone.
    EXPECT_EQ(lookup->GetDisplayName(), "");
    auto const log = peer.fake().requests();
    // A single exchange: with true the record is not fetched after the id.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].queryValue("application"), "iphone");
    EXPECT_EQ(log[0].queryValue("applicationUserId"), peer.deviceId());
}

TEST(PylonUserRequests, ALookupBySocialIdFetchesTheRecord) {
    PylonPeer peer;
    std::string const id = peer.addPlayer("Kenji \xE6\x9C\xA8\xE6\x9D\x91", "100000000000003");
    // The id does not fit in 32 bits, hence the LL. It has to reach the query with all its digits.
    Held<Pylon::GetUserRequest> lookup(new Pylon::GetUserRequest(100000000000003LL, false));
    ASSERT_EQ(finished(lookup), RESULT_DONE);
    EXPECT_EQ(lookup->GetPylonID(), id);
    // The name comes back with the same UTF-8 bytes that were given to the fake.
    EXPECT_EQ(lookup->GetDisplayName(), "Kenji \xE6\x9C\xA8\xE6\x9D\x91");
    auto const log = peer.fake().requests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].queryValue("application"), "facebook");
    EXPECT_EQ(log[0].queryValue("applicationUserId"), "100000000000003");
    // The second exchange uses the id found by the first, so the two can only run in this order.
    EXPECT_EQ(log[1].path, "/users/" + id);
}

TEST(PylonUserRequests, AUserReplyWithoutItsIdIsKeptUnderTheLookedUpId) {
    PylonPeer peer;
    std::string const id = peer.addDevicePlayer("Runner");
    Knobs knobs;
    // This answers the second exchange only. The first still gives the id, which then stands in
    // for the one that the record lacks.
    knobs.raw = okReply("<User><displayName>Nameless</displayName></User>");
    peer.fake().setKnobs("user", knobs);
    Held<Pylon::GetUserRequest> lookup(new Pylon::GetUserRequest(false));
    ASSERT_EQ(finished(lookup), RESULT_DONE);
    EXPECT_EQ(lookup->GetDisplayName(), "Nameless");
    Pylon::User cached;
    // PointAt() ties a new handle to the cached record of an id and returns false if there is
    // none. Finding it here shows that the record is reachable from outside the request that
    // fetched it.
    ASSERT_TRUE(cached.PointAt(id));
    EXPECT_EQ(cached.GetDisplayName(), "Nameless");
}

TEST(PylonUserRequests, RegistrationSendsSixLinesAndGivesTheAssignedId) {
    PylonPeer peer;
    Held<Pylon::PostUserRequest> post(new Pylon::PostUserRequest("Chlo\xC3\xA9"));
    ASSERT_EQ(finished(post), RESULT_DONE);
    EXPECT_TRUE(post->IsValid());
    auto const log = peer.fake().requests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].method, "POST");
    EXPECT_EQ(log[0].path, "/users");
    EXPECT_EQ(log[0].header("py_auth_method"), "iphone");
    EXPECT_EQ(log[0].header("py_auth_params"), peer.deviceId());
    EXPECT_EQ(log[0].header("iphone_udid"), peer.deviceId());
    std::string const& body = log[0].body;
    // Six line breaks with one at the very end mean that the last line is terminated like the
    // others.
    EXPECT_EQ(std::count(body.begin(), body.end(), '\n'), 6);
    ASSERT_EQ(body.back(), '\n');
    auto const lines = testsupport::splitPairs(body, '\n', false);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], std::make_pair(std::string("application"), std::string("iphone")));
    EXPECT_EQ(lines[1].second, peer.deviceId());
    EXPECT_EQ(lines[2], std::make_pair(std::string("game"), std::string("skyvault")));
    // The name travels as plain UTF-8 in the body, without the percent escapes used in URLs.
    EXPECT_EQ(lines[3], std::make_pair(std::string("displayName"), std::string("Chlo\xC3\xA9")));
    EXPECT_EQ(lines[4], std::make_pair(std::string("sellId"), std::string("4242")));
    EXPECT_EQ(lines[5].first, "locale");
    // The locale is at most two bytes long. It depends on the environment, so its value is not
    // fixed here and may be empty.
    EXPECT_LE(lines[5].second.size(), 2u);
    // The device now finds itself.
    Held<Pylon::GetUserRequest> lookup(new Pylon::GetUserRequest(true));
    ASSERT_EQ(finished(lookup), RESULT_DONE);
    EXPECT_EQ(lookup->GetPylonID(), post->GetPylonID());
}

// Parses a reply made inline, for the record tests.
Pylon::XMLElement const* parsed(Pylon::XMLParser& parser, std::string const& xml,
                                char const* root) {
    // EXPECT and not ASSERT, because the fatal form needs a function that returns void. The
    // callers use the returned element at once and keep no pointer to it when they parse again
    // with the same parser.
    EXPECT_TRUE(parser.parse(xml)) << parser.error();
    return parser.root(root);
}

TEST(PylonRecords, ASecondReplyUpdatesTheOneCachedUser) {
    Pylon::XMLParser parser;
    Pylon::User first;
    first.FillFromXML(
        *parsed(parser, "<User><pylonUserId>77</pylonUserId><displayName>A</displayName></User>",
                "User"),
        "");
    // The copy is made while the name is still A and is not filled again. Reading B from it below
    // shows that the handles share one record for the id 77.
    Pylon::User later = first;
    Pylon::User second;
    second.FillFromXML(
        *parsed(parser, "<User><pylonUserId>77</pylonUserId><displayName>B</displayName></User>",
                "User"),
        "");
    EXPECT_EQ(later.GetDisplayName(), "B");
    EXPECT_EQ(first.GetPylonID(), "77");
    // A handle that was never filled reads as empty strings, so callers can read it without asking
    // IsValid() first.
    Pylon::User empty;
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(empty.GetDisplayName(), "");
    EXPECT_EQ(empty.GetPylonID(), "");
}

// The id goes into both the user id and the URI: "501" gives the user u501 and the stat 501.
// Different ids therefore make separate cached records. Optional children go in through the last
// parameter.
std::string statXml(char const* id, int value, char const* extra = "") {
    return std::string("<Stat><game>g</game><userId>u") + id +
           "</userId><statTypeId>highscore_level1</statTypeId><value>" + std::to_string(value) +
           "</value><statURI>/stats/" + id + "</statURI><lastUpdatedTime>t</lastUpdatedTime>" +
           extra + "</Stat>";
}

TEST(PylonRecords, StatsReadTheirChildrenAndBlanksOfTheDataAsPlus) {
    Pylon::XMLParser parser;
    Pylon::Stat stat;
    ASSERT_TRUE(stat.FillFromXML(*parsed(
        parser, statXml("501", 42, "<rank>3</rank><binaryData>AQID BA==</binaryData>"), "Stat")));
    Pylon::StatInfo const info = stat.GetStatInfo();
    // The blank has to become a plus and not be skipped. AQID gives 01 02 03 and +BA= gives F8 10,
    // five bytes in all, while AQIDBA== would give the four bytes 01 02 03 04.
    EXPECT_EQ(info.binaryData, "AQID+BA==");
    EXPECT_EQ(info.rank, 3);
    EXPECT_EQ(stat.GetValue(), 42);
    EXPECT_EQ(stat.GetStatID(), "501");
    EXPECT_EQ(stat.GetPylonID(), "u501");
    void* data = nullptr;
    EXPECT_EQ(stat.GetDecodedData(&data), 5);  // 01 02 03 F8 10
    // The decoded array belongs to the caller, who has to free it with delete[] as uint8_t, the
    // type a void pointer does not carry.
    delete[] static_cast<uint8_t*>(data);
    // Without "rank" it stays -1; without a required child nothing is cached.
    Pylon::Stat bare;
    ASSERT_TRUE(bare.FillFromXML(*parsed(parser, statXml("502", 1), "Stat")));
    EXPECT_EQ(bare.GetStatInfo().rank, -1);
    Pylon::Stat broken;
    EXPECT_FALSE(broken.FillFromXML(
        *parsed(parser, "<Stat><value>1</value><statURI>/stats/503</statURI></Stat>", "Stat")));
    // The refused reply had a usable URI, so this shows that nothing was stored under its id
    // before the missing children were noticed.
    EXPECT_FALSE(broken.PointAt("503"));
    Pylon::Stat empty;
    // A handle without a record gives -1, which differs from the 0 of a record that has no data.
    EXPECT_EQ(empty.GetDecodedData(&data), -1);
    EXPECT_EQ(empty.GetValue(), 0);
}

// What follows the last slash is taken, so a bare id without any slash is returned whole and a
// trailing slash gives an empty id.
TEST(PylonRecords, StatIdsAreTheLastPieceOfTheUri) {
    EXPECT_EQ(Pylon::Stat::StatIDFromURI("/stats/1234"), "1234");
    EXPECT_EQ(Pylon::Stat::StatIDFromURI("1234"), "1234");
    EXPECT_EQ(Pylon::Stat::StatIDFromURI("/stats/"), "");
}

TEST(PylonRecords, GameDataAboveTheCapOrNoBase64ReadsAsNone) {
    void* data = nullptr;
    // One byte above the cap, so the refusal is tested at the exact edge.
    std::vector<uint8_t> big(Pylon::Stat::MAX_DECODED_BYTES + 1, 7);
    std::string const text = util::base64Encoding(big.data(), big.size());
    EXPECT_EQ(Pylon::DecodeGameData(text, &data), 0);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(Pylon::DecodeGameData("!!", &data), 0);
    EXPECT_EQ(Pylon::DecodeGameData("", &data), -1);
    // Now exactly at the cap, which is still allowed and returns the full size.
    big.pop_back();
    EXPECT_EQ(Pylon::DecodeGameData(util::base64Encoding(big.data(), big.size()), &data),
              Pylon::Stat::MAX_DECODED_BYTES);
    delete[] static_cast<uint8_t*>(data);
}

TEST(PylonRecords, RowsSortBestValueFirst) {
    Pylon::XMLParser parser;
    std::vector<Pylon::Stat> stats(3);
    int const values[] = {5, 9, 7};
    for (int i = 0; i < 3; ++i) {
        // The ids 600, 601 and 602 have to differ. With a single id the three handles would share
        // one record and all show the last value.
        std::string const id = "60" + std::to_string(i);
        ASSERT_TRUE(stats[i].FillFromXML(*parsed(parser, statXml(id.c_str(), values[i]), "Stat")));
    }
    // The users are left empty, as the order is to depend on the stats alone.
    std::vector<Pylon::User> users(3);
    std::vector<Pylon::UserStatTuple> rows;
    for (int i = 0; i < 3; ++i)
        rows.emplace_back(users[i], stats[i]);
    // The pointers are taken in a second loop, once all the rows are in place. A vector that grows
    // moves its elements, so pointers taken earlier could dangle.
    std::vector<Pylon::UserStatTuple const*> order;
    for (auto const& row : rows)
        order.push_back(&row);
    // The comparison works on pointers, so sorting changes only this list and leaves the rows
    // where they are.
    std::sort(order.begin(), order.end(), Pylon::UserStatTupleComp);
    EXPECT_EQ(order[0]->stat.GetValue(), 9);
    EXPECT_EQ(order[1]->stat.GetValue(), 7);
    EXPECT_EQ(order[2]->stat.GetValue(), 5);
}

}  // namespace
