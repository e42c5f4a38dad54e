// Challenges sent and fetched against the leaderboard fake.
#include "generic/PylonChallenges.h"
#include "generic/PylonToken.h"
#include "support/PylonPeer.h"
#include "util/TextEncoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Pylon::RESULT_DONE;
using Pylon::RESULT_FAILED;
using testsupport::finished;
using testsupport::Knobs;
using testsupport::PylonPeer;

using testsupport::Held;

// Adds a second player, the receiver, to the signed-in session; the token, the player and the peer
// come from the base class.
class PylonChallenges : public testsupport::SignedInPylon {
protected:
    void SetUp() override {
        // Runs first, so that the rival is added to a fixture that is already set up.
        SignedInPylon::SetUp();
        rival = peer.addPlayer("Rival");
    }
    // The stat type and the value 83450 are fixed here and spelled out again in the expectations,
    // so change them together. An empty vector is passed as length 0, the case without a ghost.
    Held<Pylon::PostChallenge> send(std::string const& comment, std::vector<uint8_t> const& data) {
        return Held<Pylon::PostChallenge>(new Pylon::PostChallenge(
            token.unsafeGetWrappedPointer(), player, "challenge_level2", rival, 83450, comment,
            static_cast<int32_t>(data.size()), data.data()));
    }
    // The id goes in exactly as given, so a test can pass a hostile one and see how the request
    // encodes it.
    Held<Pylon::GetChallenge> fetch(std::string const& id) {
        return Held<Pylon::GetChallenge>(
            new Pylon::GetChallenge(token.unsafeGetWrappedPointer(), player, id));
    }

    // The id that the peer gave the receiver, not the display name.
    std::string rival;
};

// Sends a challenge, checks the request as the peer saw it, then fetches the same challenge by the
// id in the push and compares it field by field.
TEST_F(PylonChallenges, ASentChallengeCarriesCommentValueAndGhostInOrder) {
    // Because 13 is odd, the first 256 bytes take every value once (byte 20 is 260 - 256 = 4),
    // zero included, so a transfer that stops at or alters some byte value shows up. The 300 bytes
    // make 400 Base64 characters without padding.
    std::vector<uint8_t> ghost(300);
    for (size_t i = 0; i < ghost.size(); ++i)
        ghost[i] = static_cast<uint8_t>(i * 13);
    Held<Pylon::PostChallenge> sent = send("Beat this!", ghost);
    ASSERT_EQ(finished(sent), RESULT_DONE) << sent->GetErrorType();
    auto const log = peer.requestsTo("/users/" + player + "/challenges");
    ASSERT_EQ(log.size(), 1u);
    // The receiver goes in the query, while the sender is part of the path and of the headers.
    EXPECT_EQ(log[0].query, "game=skyvault&statTypeCode=challenge_level2&user=" + rival);
    EXPECT_EQ(log[0].header("py_session_key"), token->GetTokenString());
    EXPECT_EQ(log[0].header("py_uid"), player);
    EXPECT_EQ(log[0].body, "comment=Beat this!\nvalue=83450\ngamedata=" +
                               util::base64Encoding(ghost.data(), ghost.size()) + "\n");
    // The receiver's push names the challenge; fetched in the sender's session, the ghost
    // comes back whole.
    auto const pushes = peer.outbox().take(rival);
    // Asserted before pushes[0] is read.
    ASSERT_EQ(pushes.size(), 1u);
    Held<Pylon::GetChallenge> got = fetch(pushes[0]["challengeId"].get<std::string>());
    ASSERT_EQ(finished(got), RESULT_DONE) << got->GetErrorType();
    EXPECT_EQ(got->GetValue(), 83450);
    EXPECT_EQ(got->GetStatTypeCode(), "challenge_level2");
    EXPECT_EQ(got->GetChallenger(), player);
    EXPECT_EQ(got->GetChallengedTo(), rival);
    void* data = nullptr;
    ASSERT_EQ(got->GetDecodedData(&data), 300);
    EXPECT_TRUE(std::equal(ghost.begin(), ghost.end(), static_cast<uint8_t*>(data)));
    // GetDecodedData() leaves the buffer to the caller. The cast matters, since delete[] needs the
    // real element type and not void.
    delete[] static_cast<uint8_t*>(data);
    auto const fetches = peer.requestsTo("/challenges/");
    ASSERT_EQ(fetches.size(), 1u);
    // The fetch has to ask for the ghost expressly and sends no body of its own.
    EXPECT_EQ(fetches[0].queryValue("gamedata"), "true");
    EXPECT_TRUE(fetches[0].body.empty());
}

// The gamedata line is still sent, only empty. On the way back, missing data gives -1 and not 0,
// and the pointer stays null, so there is nothing to free.
TEST_F(PylonChallenges, WithoutGhostTheLineIsEmptyAndTheFetchHasNoData) {
    Held<Pylon::PostChallenge> sent = send("", {});
    ASSERT_EQ(finished(sent), RESULT_DONE);
    EXPECT_EQ(peer.requestsTo("/users/" + player + "/challenges")[0].body,
              "comment=\nvalue=83450\ngamedata=\n");
    Held<Pylon::GetChallenge> got = fetch(peer.outbox().take(rival)[0]["challengeId"]);
    ASSERT_EQ(finished(got), RESULT_DONE);
    void* data = nullptr;
    EXPECT_EQ(got->GetDecodedData(&data), -1);
    EXPECT_EQ(data, nullptr);
}

TEST_F(PylonChallenges, BlanksInTheGhostTextDecodeAsPlus) {
    // "+/+/" in Base64; the reply brings the plus signs as blanks.
    Knobs knobs;
    std::string const body =
        "<Challenge><challenger>1</challenger><challengedTo>2</challengedTo><value>5</value>"
        "<status>pending</status><statTypeCode>challenge_level1</statTypeCode>"
        "<binaryData> / /</binaryData></Challenge>";
    // The raw reply carries its own status line and headers, so the length has to be counted from
    // the body.
    knobs.raw = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                "\r\nConnection: close\r\n\r\n" + body;
    peer.fake().setKnobs("challenge", knobs);
    Held<Pylon::GetChallenge> got = fetch("42");
    ASSERT_EQ(finished(got), RESULT_DONE);
    void* data = nullptr;
    // Four characters make three bytes. The first blank counts as well: if it were trimmed as
    // white space, only three characters would be left and the data would be wrong.
    ASSERT_EQ(got->GetDecodedData(&data), 3);
    auto const expected = util::dataWithBase64EncodedString("+/+/");
    EXPECT_TRUE(std::equal(expected->begin(), expected->end(), static_cast<uint8_t*>(data)));
    delete[] static_cast<uint8_t*>(data);
}

// The id must stay a single path segment. Unescaped, its slashes would lead to another path and
// its question mark would begin the query before gamedata.
TEST_F(PylonChallenges, IdsAndCommentsCannotChangeTheRequest) {
    Held<Pylon::GetChallenge> got = fetch("1/../../users?x=1");
    EXPECT_EQ(finished(got), RESULT_FAILED);
    auto const log = peer.fake().requests();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().path, "/challenges/1%2F..%2F..%2Fusers%3Fx%3D1");
    EXPECT_EQ(log.back().queryValue("gamedata"), "true");
    size_t const before = log.size();
    // The body is made of lines, so a line break in the comment would slip in a second value line.
    // The request fails before anything is sent, which the unchanged count of requests shows.
    Held<Pylon::PostChallenge> sent = send("hi\nvalue=1", {});
    ASSERT_EQ(finished(sent), RESULT_FAILED);
    EXPECT_NE(sent->GetErrorString().find("comment"), std::string::npos);
    EXPECT_EQ(peer.fake().requests().size(), before);
}

// The reply is well formed and arrives with status 200, but it has only the value; the missing
// fields alone must turn it into a failure with a message.
TEST_F(PylonChallenges, AChallengeLackingAFieldFails) {
    Knobs knobs;
    std::string const body = "<Challenge><value>5</value></Challenge>";
    knobs.raw = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                "\r\nConnection: close\r\n\r\n" + body;
    peer.fake().setKnobs("challenge", knobs);
    Held<Pylon::GetChallenge> got = fetch("42");
    ASSERT_EQ(finished(got), RESULT_FAILED);
    EXPECT_NE(got->GetErrorString(), "");
}

}  // namespace
