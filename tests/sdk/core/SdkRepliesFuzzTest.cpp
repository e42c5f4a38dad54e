// Seeded damage to the replies of every request type the core reads, JSON and the leaderboard
// service's XML alike (support/SdkReplies.h, the table fuzz_sdk_replies explores further): each
// seed whole, then mutated copies, on one started SDK. Bounded in count and time, so the
// sanitizers see any misuse in every test pass.
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreMessages.h"
#include "sdk/core/CoreStartup.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/SocialInfo.h"
#include "support/FuzzRuns.h"
#include "support/SceneMutations.h"
#include "support/SdkReplies.h"
#include "support/SocialSdk.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TEST(SdkRepliesFuzz, DamagedRepliesOfEveryTypeAreHandled) {
    testsupport::SocialSdk sdk;
    CheckMTXController();
    Social_Info& state = socialInfo();
    SocialUser friendOfOurs;
    friendOfOurs.quarryId = "q";
    friendOfOurs.qkmobileUserId = "5";
    friendOfOurs.pylonUserId = "1";
    friendOfOurs.pylonApplicationUserId = "5";
    state.friendsArray = {friendOfOurs};
    state.currentUser = friendOfOurs;
    auto const replies = testsupport::sdkReplies();
    for (testsupport::SdkReply const& reply : replies)
        testsupport::feedSdkReply(sdk, reply.type, reply.seed);
    std::mt19937 random(20261217);
    auto const inTime = testsupport::deadlineIn(4);
    for (size_t run = 0; run < 1500 && inTime(); ++run) {
        testsupport::SdkReply const& reply = replies[run % replies.size()];
        std::vector<uint8_t> const damaged =
            testsupport::mutate(testsupport::bytesOf(reply.seed), {}, random);
        testsupport::feedSdkReply(sdk, reply.type, std::string(damaged.begin(), damaged.end()));
    }
    // No key window: no message was put on screen. The switches stay a list whatever came, and
    // a reply never makes friends out of nothing.
    EXPECT_FALSE(IsInAppMessageVisible());
    ASSERT_TRUE(mtxUserInfo->m_DisabledEvents.asArray());
    EXPECT_LE(state.friendsArray.size(), 1u);
}

}  // namespace
