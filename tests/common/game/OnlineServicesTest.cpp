// The leaderboard client's requests as the game's windows and scenes poll them, against the
// leaderboard fake: running while the reply is held, answers read only once done, a failed
// request empty, and every request failing when the service cannot be reached. (A user list
// in the friends' order and a friends' board without friends: PylonLeaderboardsTest.)
#include "generic/PylonChallenges.h"
#include "generic/PylonLeaderboards.h"
#include "generic/PylonStatRequests.h"
#include "generic/PylonToken.h"
#include "generic/PylonUserRequests.h"
#include "support/Eventually.h"
#include "support/PylonPeer.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using Pylon::RESULT_DONE;
using Pylon::RESULT_FAILED;
using Pylon::RESULT_RUNNING;
using testsupport::finished;

using testsupport::Held;

constexpr char BOARD[] = "highscore_level1";

TEST(OnlineServices, ALeaderboardAnswerIsReadOnlyOnceDone) {
    testsupport::PylonPeer peer;
    for (int i = 0; i < 3; ++i)
        peer.fake().setStat(peer.addPlayer(i == 0 ? "" : "Runner " + std::to_string(i)), BOARD,
                            100000 - 1000 * i);
    testsupport::Knobs held;
    held.hold = true;
    peer.fake().setKnobs("statList", held);
    Held<Pylon::GetLeaderboardRequest> board(new Pylon::GetLeaderboardRequest(nullptr, BOARD, 29));
    ASSERT_TRUE(peer.fake().waitForHeld(1));
    // The frame thread polls while the worker waits for its reply.
    EXPECT_EQ(board->GetResult(), RESULT_RUNNING);
    EXPECT_EQ(board->Size(), 0);
    peer.fake().clearKnobs();
    peer.fake().release();
    ASSERT_TRUE(testsupport::eventually([&] { return board->GetResult() != RESULT_RUNNING; },
                                        std::chrono::seconds(20)));
    EXPECT_EQ(board->GetResult(), RESULT_DONE);
    ASSERT_EQ(board->Size(), 3);
    EXPECT_EQ(board->GetUser(0).GetDisplayName(), "");
    EXPECT_EQ(board->GetUser(1).GetDisplayName(), "Runner 1");
    EXPECT_EQ(board->GetStat(2).GetValue(), 98000);
    EXPECT_FALSE(board->GetUser(3).IsValid());
    EXPECT_FALSE(board->GetStat(-1).IsValid());
}

TEST(OnlineServices, AFailedRequestStaysFailedAndEmpty) {
    testsupport::PylonPeer peer;
    Held<Pylon::GetStatRequest> stat(new Pylon::GetStatRequest("1234", true));
    EXPECT_EQ(finished(stat), RESULT_FAILED);
    void* data = nullptr;
    EXPECT_EQ(stat->GetDecodedData(&data), -1);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(stat->GetValue(), 0);
}

// Every request the game makes, against a service that no longer listens: each fails.
TEST(OnlineServices, WithoutAServiceEveryRequestFails) {
    testsupport::PylonPeer peer;
    std::string const player = peer.addDevicePlayer("Runner");
    Held<Pylon::Token> token = peer.session(player);
    Pylon::Token* const session = token.unsafeGetWrappedPointer();
    peer.fake().stop();
    std::vector<uint8_t> const ghost = {1, 2, 3};
    Held<Pylon::GetUserRequest> user(new Pylon::GetUserRequest(true));
    Held<Pylon::PostUserRequest> registration(new Pylon::PostUserRequest("Runner"));
    Held<Pylon::PostStatRequest> post(new Pylon::PostStatRequest(
        session, player, BOARD, 10, static_cast<int32_t>(ghost.size()), ghost.data()));
    Held<Pylon::PostChallenge> challenge(
        new Pylon::PostChallenge(session, player, "challenge_level1", "7", 10, "", 0, nullptr));
    Held<Pylon::GetChallenge> fetch(new Pylon::GetChallenge(session, player, "7"));
    Held<Pylon::GetLeaderboardRequest> board(new Pylon::GetLeaderboardRequest(session, BOARD, 29));
    Held<Pylon::GetUserListRequest> friends(new Pylon::GetUserListRequest({1001}));
    EXPECT_EQ(finished(user), RESULT_FAILED);
    EXPECT_EQ(finished(registration), RESULT_FAILED);
    EXPECT_EQ(finished(post), RESULT_FAILED);
    EXPECT_TRUE(post->GetErrorType().empty());
    EXPECT_EQ(finished(challenge), RESULT_FAILED);
    EXPECT_EQ(finished(fetch), RESULT_FAILED);
    EXPECT_EQ(finished(board), RESULT_FAILED);
    EXPECT_EQ(finished(friends), RESULT_FAILED);
    token->Refresh();
    EXPECT_EQ(finished(token), RESULT_FAILED);
}

}  // namespace
