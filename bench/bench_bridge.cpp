// The game's bridge to the SDK as the frame thread uses it: a ticker and a banner getter (one
// lock and new strings), and logEvent, which hands the event to the main thread without
// waiting. The main loop runs on a thread of its own, taking the events as they come. No bare
// baseline exists: the targets are under 1 us for a getter and under 5 us for logEvent.
#include "platform/app/RunLoop.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "qk_sdk/QKTallyManager.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreMessages.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/core/CoreUserInfo.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

// A bundle naming the SDK's ids, the SDK's globals and a main loop on its own thread; the
// benchmark's thread plays the frame thread.
struct Bridge {
    Bridge() : controller(loop) {
        char pattern[] = "/tmp/bench_bridge_XXXXXX";
        folder = mkdtemp(pattern);
        platform::setFolders({folder, folder, folder});
        platform::Value info = platform::Value::dictionary();
        info.set("CFBundleVersion", "1.0.0");
        info.set("QKHardwareID", "7001");
        info.set("QKDeviceID", "5");
        info.set("QKProductID", "4102");
        info.set("QKSellID", "4101");
        platform::writePropertyList(platform::joinPath(folder, "Info.plist"), info,
                                    platform::PropertyListFormat::Xml);
        platform::reloadBundleInfo();
        platform::UserDefaults::setStandardPath(platform::joinPath(folder, "defaults.plist"));
        user.m_iHWID = 7001;
        user.m_iAppSellId = 4101;
        user.m_QKUID = "50001";
        mtxUserInfo = &user;
        mtxController = &controller;
        controller.Start();
        controller.mFreeSpace = uint64_t{1} << 30;
        controller.bProcessStarted = true;
        ResetTrackingState();
        platform::RunLoop::setMain(&loop);
        mainThread = std::thread([this] { loop.run(); });
        // From here on the benchmark's thread is not the main thread.
        loop.performAndWait([] {});
        bridge = std::make_unique<qk::QKTallyManager>();
        bridge->setLanguage("en");
        std::vector<Ticker> tickers(3);
        for (size_t i = 0; i < tickers.size(); ++i) {
            tickers[i].m_Message = "News line number " + std::to_string(i);
            tickers[i].m_URL = "https://example.com/news/" + std::to_string(i);
        }
        Banner banner;
        banner.m_URL = "https://example.com/offer";
        loop.performAndWait([&] {
            qk::QKTallyManager::MTXEventCallBack(MTXEvent::TickersReady, 1,
                                                 sdk::archivedList(tickers));
            qk::QKTallyManager::MTXEventCallBack(MTXEvent::BannerReady, 2,
                                                 banner.encodeWithCoder().object());
        });
    }
    ~Bridge() {
        loop.performAndWait([] {});
        bridge.reset();
        loop.stop();
        mainThread.join();
        platform::RunLoop::setMain(nullptr);
        mtxController = nullptr;
        mtxUserInfo = nullptr;
        std::filesystem::remove_all(folder);
    }

    std::string folder;
    platform::RunLoop loop;
    CoreUserInfo user;
    CoreController controller;
    std::thread mainThread;
    std::unique_ptr<qk::QKTallyManager> bridge;
};

void BM_TickerGetter(benchmark::State& state) {
    Bridge b;
    for (auto _ : state) {
        midp::ReferenceCountedPointer<midp::String> const text(b.bridge->getTickerString(1));
        benchmark::DoNotOptimize(text.get());
    }
}
BENCHMARK(BM_TickerGetter);

void BM_BannerGetter(benchmark::State& state) {
    Bridge b;
    for (auto _ : state) {
        qk::QKTallyManager::BannerParts const parts = b.bridge->getBanner();
        benchmark::DoNotOptimize(parts.url.get());
    }
}
BENCHMARK(BM_BannerGetter);

void BM_LogEvent(benchmark::State& state) {
    Bridge b;
    for (auto _ : state)
        b.bridge->logEvent(354, 3);
}
BENCHMARK(BM_LogEvent);

}  // namespace

BENCHMARK_MAIN();
