// The leaderboard service's requests as the windows poll them: running until the client
// answers, answers read only once done, a failure never replacing an answer, entries outside
// the answer empty, and a friends board with no friends done at once without asking.
#include "game/OnlineServices.h"

#include "support/OnlineWindows.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using Pylon::Request;

TEST(OnlineServices, ALeaderboardAnswerIsReadOnlyOnceDone) {
    Pylon::GetLeaderboardRequest request;
    EXPECT_EQ(request.GetResult(), Request::RUNNING);
    EXPECT_EQ(request.Size(), 0);
    // The client answers on its own thread while the frame thread polls.
    std::thread worker([&] { request.complete(testsupport::FakePylonService::entries(3, 2)); });
    while (request.GetResult() == Request::RUNNING)
        std::this_thread::yield();
    worker.join();
    EXPECT_EQ(request.GetResult(), Request::DONE);
    ASSERT_EQ(request.Size(), 3);
    EXPECT_EQ(request.GetUser(0).GetDisplayName(), "");
    EXPECT_EQ(request.GetUser(1).GetDisplayName(), "Runner 1");
    EXPECT_EQ(request.GetStat(2).GetStatID(), "stat2");
    EXPECT_EQ(request.GetStat(2).GetValue(), 98000);
    EXPECT_FALSE(request.GetUser(3).IsValid());
    EXPECT_EQ(request.GetStat(-1).GetStatID(), "");
    // A late failure does not undo the answer.
    request.fail();
    EXPECT_EQ(request.GetResult(), Request::DONE);
}

TEST(OnlineServices, AFailedRequestStaysFailedAndEmpty) {
    Pylon::GetStatRequest request;
    request.fail();
    request.complete(Pylon::Stat("late", 5, {1, 2}));
    EXPECT_EQ(request.GetResult(), Request::FAILED);
    std::vector<uint8_t> data{9};
    EXPECT_EQ(request.GetStat().GetDecodedData(data), 0);
    EXPECT_TRUE(data.empty());
}

TEST(OnlineServices, UserListsKeepTheOrderOfTheIds) {
    Pylon::GetUserListRequest request;
    request.complete(Pylon::UserList({Pylon::User("a", "A"), Pylon::User("", "", false)}));
    Pylon::UserList const users = request.GetUserList();
    ASSERT_EQ(users.Size(), 2);
    EXPECT_TRUE(users.GetPylonUser(0).IsValid());
    EXPECT_FALSE(users.GetPylonUser(1).IsValid());
    EXPECT_FALSE(users.GetPylonUser(2).IsValid());
}

TEST(OnlineServices, AFriendsBoardWithoutFriendsIsDoneAtOnce) {
    testsupport::FakePylonService service;
    Pylon::Token const token("t");
    auto const none =
        service.requestLeaderboard(&token, "highscore_level1", std::vector<long long>{});
    EXPECT_EQ(none->GetResult(), Request::DONE);
    EXPECT_EQ(none->Size(), 0);
    EXPECT_TRUE(service.leaderboards.empty());
    auto const some =
        service.requestLeaderboard(&token, "highscore_level1", std::vector<long long>{7, 8});
    EXPECT_EQ(some->GetResult(), Request::RUNNING);
    ASSERT_EQ(service.leaderboards.size(), 1u);
    EXPECT_EQ(service.leaderboards[0].friendIds, (std::vector<long long>{7, 8}));
}

TEST(OnlineServices, WithoutAClientEveryRequestFailsAtOnce) {
    Pylon::Service* const offline = Pylon::Service::get();
    ASSERT_NE(offline, nullptr);
    EXPECT_EQ(offline->requestLeaderboard(nullptr, "highscore_level1", 29)->GetResult(),
              Request::FAILED);
    EXPECT_EQ(offline->requestStat("s", true)->GetResult(), Request::FAILED);
    EXPECT_EQ(offline->requestUserList({1})->GetResult(), Request::FAILED);
    testsupport::FakePylonService fake;
    Pylon::Service::install(&fake);
    EXPECT_EQ(Pylon::Service::get(), &fake);
    Pylon::Service::install(nullptr);
    EXPECT_EQ(Pylon::Service::get(), offline);
}

}  // namespace
