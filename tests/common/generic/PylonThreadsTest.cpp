// Several leaderboard requests fill the user and stat caches on their workers while the game
// thread reads handles to the same records and asks the session whether it is valid during a
// renewal. Run under ThreadSanitizer by make tsan (test_online_threads) and in both trees.
#include "generic/PylonLeaderboards.h"
#include "generic/PylonStatRequests.h"
#include "generic/PylonToken.h"
#include "support/PylonPeer.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using Pylon::RESULT_DONE;
using Pylon::RESULT_RUNNING;
using testsupport::finished;
using testsupport::PylonPeer;

using testsupport::Held;

TEST(PylonThreads, WorkersFillTheCachesWhileTheGameThreadReadsHandles) {
    PylonPeer peer;
    std::string const player = peer.addDevicePlayer("Runner");
    Held<Pylon::Token> token = peer.session(player);
    std::vector<int64_t> friends;
    // Twelve rivals with the social ids 500 to 511 and the values 0, 100 and so on up to 1100,
    // each with game data.
    for (int i = 0; i < 12; ++i) {
        std::string const id =
            peer.addPlayer("Rival " + std::to_string(i), std::to_string(500 + i));
        peer.fake().setStat(id, "highscore_level1", 100 * i, "AQIDBA==");
        friends.push_back(500 + i);
    }
    // Handles to the records the workers are about to update.
    Held<Pylon::GetLeaderboardRequest> first(
        new Pylon::GetLeaderboardRequest(token.unsafeGetWrappedPointer(), "highscore_level1", 29));
    // This board has to be complete before the others start, since the loop below reads its
    // records while they are being updated.
    ASSERT_EQ(finished(first), RESULT_DONE);
    ASSERT_EQ(first->Size(), 12);

    std::vector<Held<Pylon::GetLeaderboardRequest>> boards;
    std::vector<Held<Pylon::GetUserListRequest>> lists;
    std::vector<Held<Pylon::GetStatRequest>> stats;
    // Three rounds start six boards, three user lists and three stat fetches, twelve requests that
    // touch the same records at once.
    for (int i = 0; i < 3; ++i) {
        boards.emplace_back(new Pylon::GetLeaderboardRequest(token.unsafeGetWrappedPointer(),
                                                             "highscore_level1", 29));
        boards.emplace_back(new Pylon::GetLeaderboardRequest(token.unsafeGetWrappedPointer(),
                                                             "highscore_level1", friends));
        lists.emplace_back(new Pylon::GetUserListRequest(friends));
        stats.emplace_back(new Pylon::GetStatRequest(first->GetStat(i).GetStatID(), true));
    }
    // The renewal has a session object of its own, so the boards keep using a token that is not
    // being refreshed.
    Held<Pylon::Token> renewed = peer.session(player);
    renewed->Refresh();

    // Only polls the results and does not wait, so the reading loop goes on for as long as at
    // least one worker is busy.
    auto running = [&] {
        for (auto& board : boards)
            if (board->GetResult() == RESULT_RUNNING)
                return true;
        for (auto& list : lists)
            if (list->GetResult() == RESULT_RUNNING)
                return true;
        for (auto& stat : stats)
            if (stat->GetResult() == RESULT_RUNNING)
                return true;
        return renewed->GetResult() == RESULT_RUNNING;
    };
    // Both totals use the values that are read, and the checks after the loop show that the
    // handles gave real contents.
    int64_t sum = 0;
    size_t names = 0;
    // The body runs before the first test, so there is at least one pass even if the workers have
    // already ended. One pass adds 6600 to the sum, the total of 0 to 1100 in steps of 100.
    do {
        for (int i = 0; i < first->Size(); ++i) {
            sum += first->GetStat(i).GetValue();
            names += first->GetUser(i).GetDisplayName().size();
            void* data = nullptr;
            if (first->GetStat(i).GetDecodedData(&data) > 0)
                delete[] static_cast<uint8_t*>(data);
        }
        // The answer is ignored, as it may change during the renewal. What matters is that the
        // call happens while a worker may be writing the session.
        renewed->IsValid();
        std::this_thread::yield();
    } while (running());
    EXPECT_GT(sum, 0);
    EXPECT_GT(names, 0u);
    for (auto& board : boards)
        EXPECT_EQ(finished(board), RESULT_DONE);
    for (auto& list : lists)
        EXPECT_EQ(finished(list), RESULT_DONE);
    for (auto& stat : stats)
        EXPECT_EQ(finished(stat), RESULT_DONE);
    EXPECT_EQ(finished(renewed), RESULT_DONE);
    // Checked only after finished(), when the renewal can no longer change the answer.
    EXPECT_TRUE(renewed->IsValid());
}

}  // namespace
