// The bridge between its two threads, for ThreadSanitizer: the frame thread reads the banner and
// the tickers and logs while the main thread takes the SDK's answers and failures, retries the
// tickers and, as a pause does, waits for the frame thread's paint to end.
#include "qk_sdk/QKTallyManager.h"

#include "sdk/core/CoreEventIds.h"
#include "support/BridgeSdk.h"
#include "support/ImageFiles.h"
#include "util/TextEncoding.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(QKTallyManagerThreads, TheFrameThreadReadsAndLogsWhileTheMainThreadAnswersAndPauses) {
    testsupport::BridgeSdk sdk;
    std::vector<uint8_t> const png =
        testsupport::encodePng(testsupport::gradientPicture(8, 8, false));
    sdk.backend.replace("getBanner", R"({"resultCode":0,"url":"http://b.example/","image":")" +
                                         util::base64Encoding(png.data(), png.size()) + "\"}");
    sdk.backend.replace(
        "getTickers",
        R"({"resultCode":0,"tickers":[{"message":"One","url":"u1"},{"message":"Two","url":"u2"}]})");
    qk::QKTallyManager bridge;
    bridge.setLanguage("en");

    // Bounded, should the main thread's rounds outlast it.
    constexpr int MAX_FRAMES = 200000;
    std::atomic<bool> stop{false};
    std::atomic<int> frames{0};
    std::thread frame([&] {
        for (int i = 0; i < MAX_FRAMES && !stop.load(); ++i) {
            qk::QKTallyManager::BannerParts const banner = bridge.getBanner();
            int const count = bridge.getTickerCount();
            // A ticker's text and link come together or not at all.
            for (int t = 0; t <= count; ++t) {
                qk::QKTallyManager::TickerParts const ticker = bridge.getTicker(t);
                EXPECT_EQ(ticker.text == nullptr, ticker.url == nullptr);
            }
            if (i % 64 == 0)
                bridge.logEvent(354, i);
            if (banner.image) {
                EXPECT_EQ(banner.image->getWidth(), 8);
            }
            frames.fetch_add(1);
            std::this_thread::yield();
        }
    });
    auto done = [&] { return frames.load() >= MAX_FRAMES; };
    for (int round = 0; round < 10 && !done(); ++round) {
        sdk.tickUntil([&] { return done() || bridge.getTickerCount() == 2; });
        if (round % 5 == 4) {
            // A failure and the language screen's retry, on the main thread.
            qk::QKTallyManager::MTXEventCallBack(MTXEvent::GenericFailure, -1, platform::Value());
            bridge.retryTickers();
        }
        // As the engine's pause does: wait, serving nothing, until a paint has ended.
        int const seen = frames.load();
        while (!done() && frames.load() <= seen + 1)
            std::this_thread::yield();
    }
    stop.store(true);
    frame.join();
    sdk.loop.runPending();
    EXPECT_GT(frames.load(), 0);
}

}  // namespace
