// The SDK's request-type table: handling a director reply (parse, ids, servers, re-pointing,
// events) against a bare nlohmann-json parse of the same bytes (target: within 3 times), and
// building one request record, which has no bare baseline (target: under 20 us).
#include "BenchSdk.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "sdk/core/CoreNetwork.h"
#include "sdk/core/CoreRequestTable.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Measures what it costs to take in one director reply, set beside a bare JSON parse of the same
// text, and what it costs to build and queue one request record. The handled reply passes through
// NetworkHandler_CallBack, which works on global state, so Sdk first puts a temporary bundle in
// place and then starts the controller. The setup happens once per benchmark, outside the timed
// loop. Each pass then resets the fields it depends on and empties requestsQ, so no pass inherits
// records from the one before.
constexpr char kDirectorReply[] =
    R"({"resultCode":0,"hwId":7001,"PRXId":1,"bundleId":"org.skyvault.demo","sellId":4101,)"
    R"("productId":4102,"pylonGameCode":"skyvault","facebookAppId":"","appUpgrade":0,)"
    R"("millennialId":"","serverData":[)"
    R"({"key":"meridian.m2u","value":"https://m2u.example"},)"
    R"({"key":"meridian.user","value":"https://user.example"},)"
    R"({"key":"meridian.product","value":"https://product.example"},)"
    R"({"key":"meridian.tracking","value":"https://tracking.example"},)"
    R"({"key":"meridian.drm","value":"https://drm.example"},)"
    R"({"key":"meridian.cipgl","value":"https://cipgl.example"},)"
    R"({"key":"pylon.url","value":"https://leaderboard.example"}],)"
    R"("pollIntervals":[{"key":"badgePollInterval","value":300}]})";

// A bundle declaring the ids' schemes, so the reply's check finds them.
struct Bundle {
    Bundle() {
        // The name has to be a writable array because mkdtemp replaces the six X characters in
        // place.
        char name[] = "/tmp/bench_sdk_requests.XXXXXX";
        folder = ::mkdtemp(name) ? name : "";
        platform::Value schemes = platform::Value::array();
        // The schemes are "qk" followed by the ids in kDirectorReply: its productId 4102 and its
        // sellId 4101. Change them together.
        schemes.append("qk4102");
        schemes.append("qk4101");
        platform::Value type = platform::Value::dictionary();
        type.set("CFBundleURLSchemes", schemes);
        platform::Value types = platform::Value::array();
        types.append(type);
        platform::Value info = platform::Value::dictionary();
        info.set("CFBundleURLTypes", types);
        platform::writePropertyList(folder + "/Info.plist", info,
                                    platform::PropertyListFormat::Xml);
        platform::setFolders({folder, folder, folder});
        // Reloading comes last, once Info.plist is written and the folders point at it.
        platform::reloadBundleInfo();
    }
    // Bundle is the first base of Sdk, so it is destroyed last and the folder outlives the
    // BenchSdk part.
    ~Bundle() {
        platform::setFolders({});
        std::filesystem::remove_all(folder);
    }
    std::string folder;
};

// The bundle is in place before the controller starts.
struct Sdk : Bundle, BenchSdk {};

void BM_DirectorReplyHandled(benchmark::State& state) {
    Sdk sdk;
    std::optional<std::string> const reply = std::string(kDirectorReply);
    for (auto _ : state) {
        // The reply carries hwId 7001. Going back to 0 makes each pass start without a hardware id
        // left by an earlier one.
        sdk.user.m_iHWID = 0;
        NetworkHandler_CallBack(8, reply, 1, 0, 0, "");
        sdk.controller.requestsQ.clear();
    }
}
BENCHMARK(BM_DirectorReplyHandled);

void BM_DirectorReplyBareParse(benchmark::State& state) {
    std::string const reply = kDirectorReply;
    // The arguments after the text mean no parser callback and no exceptions: malformed text would
    // give a discarded value instead of a throw.
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(reply, nullptr, false));
}
BENCHMARK(BM_DirectorReplyBareParse);

void BM_BuildPushTokenRecord(benchmark::State& state) {
    Sdk sdk;
    sdk.user.m_iHWID = 7001;
    sdk.user.m_iAppSellId = 4101;
    sdk.user.m_iAppProdId = 4102;
    currentServerBases().m2u = "https://m2u.example";
    tempDevToken = "<0a1b2c3d 4e5f6a7b 8c9d0e1f 2a3b4c5d>";
    for (auto _ : state) {
        // The state and the parameter are set again on every pass, so each build starts from the
        // same input whatever the previous one did to them.
        sdk.controller.iCurrState = 11;
        requestParams.set("revokeId", "12 & 13");
        PrepareAndQueueRequest(5);
        sdk.controller.requestsQ.clear();
    }
}
BENCHMARK(BM_BuildPushTokenRecord);

}  // namespace

BENCHMARK_MAIN();
