/*
 * Shows that the service is available but sign-in answers false, and only from the main run loop,
 * which must be set before the request and run before reading the answer.
 */
#include "generic/GameCenter.h"
#include "platform/app/RunLoop.h"
#include "platform/services/LocalPlayer.h"

#include <gtest/gtest.h>

#include <optional>

TEST(GameCenter, ServiceIsThereButThePlayerIsNeverSignedIn) {
    EXPECT_TRUE(GameCenter::isGameCenterAPIAvailable());
    platform::RunLoop loop;
    platform::RunLoop::setMain(&loop);
    std::optional<bool> answer;
    platform::authenticateLocalPlayer([&](bool authenticated) { answer = authenticated; });
    EXPECT_FALSE(answer.has_value());  // answered later, on the main loop
    loop.runPending();
    EXPECT_EQ(answer, false);
    GameCenter().authenticateLocalPlayer();
    loop.runPending();
    // The loop is a local, so it is unset before it goes.
    platform::RunLoop::setMain(nullptr);
}
