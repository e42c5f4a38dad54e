// The main menu's whole frame on Mesa llvmpipe (the game's frame is 34 ms) while the online side
// works beside it against the fakes on 127.0.0.1: a best time uploaded with a 64 KB ghost, the
// first level's board fetched, and a tracking post of 200 events, each started again as soon as
// it ends. The frame thread's share in online calls (polling the two requests' results, reading
// the board's 29 rows once done) is timed apart and has no bare baseline (target: under 100 us a
// frame); starting a request again (its worker thread, the ghost's Base64) is timed apart, as
// the game starts one only when the player asks. Counters: the slowest frame in ms, the online
// share in us per frame, the cost of a start in us and the requests and tracking posts done.
#include "MenuBench.h"

#include "generic/PylonLeaderboards.h"
#include "generic/PylonStatRequests.h"
#include "generic/PylonToken.h"
#include "peers/BackendFake.h"
#include "peers/LeaderboardFake.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/PropertyList.h"
#include "platform/net/HttpExchange.h"
#include "platform/services/DeviceInfo.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <thread>

using platform::gl;

namespace {

using Clock = std::chrono::steady_clock;

constexpr char BOARD[] = "highscore_level1";

// The demo bundle as a folder of links, its Info.plist naming the leaderboard fake.
std::string bundleFor(std::string const& leaderboardUrl) {
    std::string const folder = std::string(BENCH_HOME) + "_bundle";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (auto const& entry : std::filesystem::directory_iterator(BENCH_BUNDLE)) {
        if (entry.path().filename() != "Info.plist")
            std::filesystem::create_symlink(entry.path(), folder / entry.path().filename());
    }
    std::optional<platform::Value> info =
        platform::readPropertyList(std::string(BENCH_BUNDLE) + "/Info.plist");
    if (!info || !info->asDictionary())
        return {};
    info->set("PylonURL", leaderboardUrl);
    platform::writePropertyList(folder + "/Info.plist", *info, platform::PropertyListFormat::Xml);
    platform::reloadBundleInfo();
    return folder;
}

// A tracking post as the SDK's network thread sends it: 200 events in one JSON body.
std::string trackingBody() {
    nlohmann::json events = nlohmann::json::array();
    for (int step = 1; step <= 200; ++step)
        events.push_back({{"session", "20260102030405"},
                          {"eventType", "30000"},
                          {"step", std::to_string(step)},
                          {"eventKeyType01", "1"},
                          {"eventValue01", "level"}});
    return nlohmann::json{{"hwId", 7001}, {"events", events}}.dump();
}

struct Online {
    peers::Outbox outbox;
    peers::LeaderboardFake leaderboard{outbox};
    peers::BackendFake backend{outbox};
    menubench::Menu menu;
    std::string player;
    midp::SafeReferenceCountedPointer<Pylon::Token> session;
    midp::SafeReferenceCountedPointer<Pylon::PostStatRequest> upload;
    midp::SafeReferenceCountedPointer<Pylon::GetLeaderboardRequest> board;
    std::vector<uint8_t> ghost = std::vector<uint8_t>(64 * 1024, 0x5A);
    int32_t score = 1000;
    std::atomic<bool> stop{false};
    std::atomic<int> trackingPosts{0};
    std::thread tracking;

    bool make() {
        if (!leaderboard.start() || !backend.start())
            return false;
        leaderboard.seedRivals();
        player = leaderboard.addUser({"", "Bench", platform::deviceIdentifier(), "", "", ""});
        std::string const bundle = bundleFor(leaderboard.url(""));
        if (bundle.empty() || !menu.make(bundle, BENCH_HOME, -1))
            return false;
        session = new Pylon::Token(player, "");
        session.unsafeGetWrappedPointer()->wait();
        if (!session->IsValid())
            return false;
        tracking = std::thread([this] {
            platform::HttpRequest post;
            post.method = "POST";
            post.url = backend.url("/tracking/api/core/logEvent");
            post.headers = {{"Content-Type", "application/json"}};
            post.body = trackingBody();
            post.connectTimeoutMs = 5000;
            post.timeoutMs = 20000;
            post.maxReplyBytes = 1 << 20;
            while (!stop.load()) {
                platform::exchange(post);
                trackingPosts.fetch_add(1);
            }
        });
        return true;
    }
    ~Online() {
        stop.store(true);
        if (tracking.joinable())
            tracking.join();
    }

    // The frame thread's online calls: the two polls, and the board's rows once it is in.
    // Returns which requests have ended.
    int poll() {
        int ended = 0;
        if (upload->GetResult() != Pylon::RESULT_RUNNING)
            ended |= 1;
        if (board->GetResult() != Pylon::RESULT_RUNNING) {
            ended |= 2;
            if (board->GetResult() == Pylon::RESULT_DONE) {
                int const rows = std::min(29, board->Size());
                for (int i = 0; i < rows; ++i) {
                    benchmark::DoNotOptimize(board->GetUser(i).GetDisplayName().size());
                    benchmark::DoNotOptimize(board->GetStat(i).GetValue());
                }
            }
        }
        return ended;
    }
    // Starts the ended ones again (the game starts one when the player asks: timed apart).
    void restart(int ended) {
        if (ended & 1)
            upload = new Pylon::PostStatRequest(session.unsafeGetWrappedPointer(), player, BOARD,
                                                ++score, static_cast<int32_t>(ghost.size()),
                                                ghost.data());
        if (ended & 2)
            board = new Pylon::GetLeaderboardRequest(session.unsafeGetWrappedPointer(), BOARD, 29);
    }
};

void BM_MenuFrameWhileOnline(benchmark::State& state) {
    Online* online = glbench::standIn<Online>(
        state, "no OpenGL ES 2.0 view, no fakes, or the menu did not come to rest");
    if (!online)
        return;
    online->restart(3);
    double slowestMs = 0;
    double onlineUs = 0;
    double startsUs = 0;
    int64_t frames = 0;
    int64_t starts = 0;
    int64_t overBudget = 0;
    int64_t firstOver = -1;
    int const postsBefore = online->trackingPosts.load();
    for (auto _ : state) {
        Clock::time_point const start = Clock::now();
        int const ended = online->poll();
        Clock::time_point const polled = Clock::now();
        online->menu.frame();
        gl().glFinish();
        Clock::time_point const end = Clock::now();
        onlineUs += std::chrono::duration<double, std::micro>(polled - start).count();
        double const frameMs = std::chrono::duration<double, std::milli>(end - start).count();
        slowestMs = std::max(slowestMs, frameMs);
        if (frameMs > 34.0) {
            ++overBudget;
            if (firstOver < 0)
                firstOver = frames;
        }
        ++frames;
        state.PauseTiming();
        Clock::time_point const restart = Clock::now();
        online->restart(ended);
        startsUs += std::chrono::duration<double, std::micro>(Clock::now() - restart).count();
        starts += (ended & 1) + (ended >> 1);
        state.ResumeTiming();
    }
    state.counters["slowest_ms"] = slowestMs;
    state.counters["over_34ms"] = static_cast<double>(overBudget);
    state.counters["first_over"] = static_cast<double>(firstOver);
    state.counters["online_us"] = frames ? onlineUs / static_cast<double>(frames) : 0;
    state.counters["start_us"] = starts ? startsUs / static_cast<double>(starts) : 0;
    state.counters["requests"] = static_cast<double>(starts);
    state.counters["tracking_posts"] = online->trackingPosts.load() - postsBefore;
}
BENCHMARK(BM_MenuFrameWhileOnline)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

}  // namespace

BENCHMARK_MAIN();
