// The SDK's reading of two leaderboard-service replies, a 25-stat leaderboard page (type 58,
// which also queues its follow-up) and a 60-user list (type 70, the id pairs), each against a
// bare libxml2 parse of the same bytes into a tree (target: within 2 times; the XPath look-ups
// and the records come on top of the parse).
#include "BareXmlParse.h"
#include "platform/app/RunLoop.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/SocialInfo.h"
#include "sdk/core/SocialRequests.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Measures how the SDK reads two XML replies, each beside a bare parse of the same text. The two
// builder functions make the replies, a leaderboard page and a user list, and their text is
// complete before any timing starts. The SDK runs pass it to SocialResponse_CallBack, which relies
// on the global user and controller that Sdk puts in place, while the bare runs hand it to
// bareXmlParse.
std::string leaderboardPage() {
    std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Resources>";
    for (int i = 0; i < 25; ++i) {
        std::string const id = std::to_string(1001 + i);
        // Values fall as ranks rise: the first row is user 1001 with 130000 at rank 1, the last is
        // user 1025 with 108400 at rank 25.
        body += "<Stat><game>skyvault</game><userId>" + id +
                "</userId><statTypeId>highscore_level1</statTypeId><value>" +
                std::to_string(130000 - 900 * i) + "</value><statURI>/stats/" + id +
                "</statURI><stringValue>run%20" + id + "</stringValue><rank>" +
                std::to_string(i + 1) +
                "</rank><lastUpdatedTime>2026-12-15T20:00:00Z</lastUpdatedTime></Stat>";
    }
    return body + "</Resources>";
}

// Each entry pairs a pylonUserId with an applicationUserId, from 1001 with 50001 up to 1060 with
// 50060. The first applicationUserId is the m_QKUID that Sdk sets, so the current user is in the
// list.
std::string userList() {
    std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><UserList>";
    for (int i = 0; i < 60; ++i) {
        std::string const id = std::to_string(1001 + i);
        body += "<User><pylonUserId>" + id +
                "</pylonUserId><lastActivity>2026-12-15T20:00:00Z</lastActivity>"
                "<lastApplicationUsed>iphone</lastApplicationUsed><lastPlatformUsed>iphone"
                "</lastPlatformUsed><displayName>Player " +
                id + "</displayName><application>meridian</application><applicationUserId>" +
                std::to_string(50001 + i) + "</applicationUserId></User>";
    }
    return body + "</UserList>";
}

struct Sdk {
    Sdk() : controller(loop) {
        user.m_QKUID = "50001";
        user.m_iHWID = 7001;
        // Both globals are set before Start, so they are in place for whatever it runs.
        mtxUserInfo = &user;
        mtxController = &controller;
        controller.Start();
    }
    // This body runs before the members are destroyed, so the globals never point at a dead user
    // or controller.
    ~Sdk() {
        mtxController = nullptr;
        mtxUserInfo = nullptr;
    }
    // The loop is declared before the controller because the controller is constructed with it. It
    // is also destroyed after it.
    platform::RunLoop loop;
    CoreUserInfo user;
    CoreController controller;
};

void BM_LeaderboardPageRead(benchmark::State& state) {
    Sdk sdk;
    std::optional<std::string> const reply = leaderboardPage();
    for (auto _ : state) {
        sdk::SocialResponse_CallBack(58, reply, 1);
        // Reading this page queues a follow-up request. Without the clearing, the queue would grow
        // with every pass and later passes would run against a longer one.
        sdk.controller.requestsQ.clear();
    }
}
BENCHMARK(BM_LeaderboardPageRead);

void BM_LeaderboardPageBareParse(benchmark::State& state) {
    bareXmlParse(state, leaderboardPage());
}
BENCHMARK(BM_LeaderboardPageBareParse);

void BM_UserListRead(benchmark::State& state) {
    Sdk sdk;
    // Building the optional once keeps copying the text out of the timed loop.
    std::optional<std::string> const reply = userList();
    for (auto _ : state)
        sdk::SocialResponse_CallBack(70, reply, 1);
}
BENCHMARK(BM_UserListRead);

void BM_UserListBareParse(benchmark::State& state) {
    bareXmlParse(state, userList());
}
BENCHMARK(BM_UserListBareParse);

}  // namespace

BENCHMARK_MAIN();
