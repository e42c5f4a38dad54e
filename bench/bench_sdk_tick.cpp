// The SDK request controller's bookkeeping on its 1/6-second tick: an idle tick, a tick with
// 1,000 records waiting behind a blocking request, and re-pointing 1,000 waiting records after
// a director reply (hardware id, sell ids and every server base). No bare baseline exists for
// this bookkeeping: the figures stand against absolute targets (1 us, 10 us, 1 ms).
#include "platform/app/RunLoop.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreUserInfo.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kRecords = 1000;
constexpr char const* kServers[] = {"m2u", "user",  "product", "tracking",
                                    "drm", "cipgl", "director"};

struct Sdk {
    Sdk() : controller(loop) {
        user.m_iHWID = 0;
        user.m_iAppSellId = 4101;
        mtxUserInfo = &user;
        mtxController = &controller;
        controller.Start();
        controller.mFreeSpace = uint64_t{1} << 30;
    }
    ~Sdk() {
        mtxController = nullptr;
        mtxUserInfo = nullptr;
    }
    // Records as the request builder leaves them before the director has answered.
    void fill() {
        controller.requestsQ.clear();
        for (int i = 0; i < kRecords; ++i) {
            std::string const server = kServers[i % std::size(kServers)];
            controller.iCurrState = 20 + i % 40;
            controller.queueRequestRecord(controller.makeRequestRecord(
                i,
                "http://old.example/" + server +
                    "/api/core/call?hwId=0&sellId=0&uid=(null)&n=" + std::to_string(i),
                "GET", {}, std::nullopt));
        }
    }
    platform::RunLoop loop;
    CoreUserInfo user;
    CoreController controller;
};

void BM_IdleTick(benchmark::State& state) {
    Sdk sdk;
    for (auto _ : state)
        sdk.controller.Run();
}
BENCHMARK(BM_IdleTick);

void BM_TickWith1000WaitingRecords(benchmark::State& state) {
    Sdk sdk;
    sdk.fill();
    sdk.controller.bRequestInPending = true;  // a director request is out
    for (auto _ : state)
        sdk.controller.Run();
    if (sdk.controller.requestsQ.size() != kRecords)
        state.SkipWithError("the waiting records moved");
}
BENCHMARK(BM_TickWith1000WaitingRecords);

void BM_Repoint1000RecordsAfterDirectorReply(benchmark::State& state) {
    Sdk sdk;
    sdk.user.m_iHWID = 7001;
    for (auto _ : state) {
        state.PauseTiming();
        sdk.fill();
        state.ResumeTiming();
        sdk.controller.removeHWIDReqInQ();
        sdk.controller.replaceHWIdInPendingRequests();
        sdk.controller.replaceAppSellIdInPendingRequests();
        for (char const* server : kServers) {
            sdk.controller.replaceServerURLInPendingRequests(
                "http://old.example/", "http://new.example/", std::string("/") + server + "/");
        }
    }
}
BENCHMARK(BM_Repoint1000RecordsAfterDirectorReply)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
