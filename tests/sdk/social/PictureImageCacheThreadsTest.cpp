// The picture cache's download worker beside the main loop that asks, withdraws and is told:
// every asker told once per ask with the picture of its address, and a cache released in the
// middle of a download. Run under ThreadSanitizer in the tsan tree.
#include "sdk/social/PictureImageCache.h"

#include "platform/app/RunLoop.h"
#include "support/Exchanges.h"
#include "support/GameFolders.h"
#include "support/ImageFiles.h"
#include "support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Runs the cache against a loopback server while the test's own thread plays the main loop. Asks
// are made from that thread, and replies gather in an Asker's list, which has no lock, so the list
// is read there too. One test counts replies and requests; the other releases the cache while its
// first download is held up.
struct Asker {
    std::vector<PictureReply> told;
};

TEST(PictureImageCacheThreads, AskersOfManyAddressesAreEachToldTheirPicture) {
    testsupport::GameFolders folders;
    testsupport::LoopbackServer server;
    constexpr int PICTURES = 8;
    for (int i = 0; i < PICTURES; ++i) {
        // The width marks the address: /p/0.png is 1 wide, /p/7.png is 8.
        std::vector<uint8_t> const png =
            testsupport::encodePng(testsupport::gradientPicture(i + 1, 2, false));
        server.serve("/p/" + std::to_string(i) + ".png", std::string(png.begin(), png.end()),
                     "image/png");
    }
    ASSERT_TRUE(server.start());
    platform::RunLoop loop;
    PictureImageCache cache(&loop);
    std::vector<std::shared_ptr<Asker>> askers;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < PICTURES; ++i) {
            auto asker = std::make_shared<Asker>();
            // The callback holds only a bare pointer, so the askers list must keep the owner alive
            // until the last reply.
            Asker* const raw = asker.get();
            cache.getImageWithDelegate(
                asker, [raw](PictureReply const& reply) { raw->told.push_back(reply); },
                server.url("/p/" + std::to_string(i) + ".png"));
            askers.push_back(std::move(asker));
        }
        // The loop turns while the worker downloads.
        loop.runPending();
    }
    ASSERT_TRUE(testsupport::runLoopUntil(loop, [&] {
        for (auto const& asker : askers) {
            if (asker->told.empty())
                return false;
        }
        return true;
    }));
    // 24 asks give 8 requests, so a repeated address is not downloaded again.
    EXPECT_EQ(server.requests().size(), static_cast<size_t>(PICTURES));
    for (size_t n = 0; n < askers.size(); ++n) {
        ASSERT_EQ(askers[n]->told.size(), 1u);
        ASSERT_TRUE(askers[n]->told[0].image);
        // Askers were added round by round: number 10 asked for address 2 and expects width 3.
        EXPECT_EQ(askers[n]->told[0].image->width, static_cast<int>(n % PICTURES) + 1);
    }
}

TEST(PictureImageCacheThreads, ReleasingTheCacheStopsTheDownloadUnderWay) {
    testsupport::GameFolders folders;
    testsupport::LoopbackServer server;
    server.stall("/slow.png");
    ASSERT_TRUE(server.start());
    platform::RunLoop loop;
    auto cache = std::make_unique<PictureImageCache>(&loop);
    auto asker = std::make_shared<Asker>();
    Asker* const raw = asker.get();
    PictureAction const note = [raw](PictureReply const& reply) { raw->told.push_back(reply); };
    cache->getImageWithDelegate(asker, note, server.url("/slow.png"));
    // This second ask queues behind the stalled one; the single request counted below shows that
    // its download did not start.
    cache->getImageWithDelegate(asker, note, server.url("/next.png"));
    // Without this wait the release could come before the download had begun.
    ASSERT_TRUE(server.waitForHeld(1));
    cache.reset();
    loop.runPending();
    EXPECT_TRUE(asker->told.empty());
    EXPECT_EQ(server.requests().size(), 1u);
}

}  // namespace
