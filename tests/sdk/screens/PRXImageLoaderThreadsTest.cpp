// The catalogue's picture worker beside the main thread that queues pictures and lets the
// loader go: each file fetched once and written whole, retries of the loader's own list, and a
// release in the middle of a fetch. Run under ThreadSanitizer in the tsan tree.
#include "sdk/screens/PRXImageLoader.h"
#include "sdk/screens/PRXOfflinePage.h"
#include "support/Eventually.h"
#include "support/GameFolders.h"
#include "support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>

namespace {

using std::chrono_literals::operator""s;

std::string readFile(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PRXImageLoaderThreads, EachPictureIsFetchedOnceAndWrittenWhole) {
    testsupport::GameFolders folders;
    testsupport::LoopbackServer server;
    constexpr int PICTURES = 12;
    for (int i = 0; i < PICTURES; ++i)
        server.serve("/p/" + std::to_string(i) + ".png", std::string(2000 + i * 37, char('a' + i)));
    server.serveStatus("/p/missing.png", 404);
    ASSERT_TRUE(server.start());
    PRXImageLoader loader;
    // The page is processed three times while the first fetches run: no file twice.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < PICTURES; ++i) {
            std::string const url = server.url("/p/" + std::to_string(i) + ".png");
            loader.saveImage(url, PRXImageName(url));
        }
    }
    ASSERT_TRUE(testsupport::eventually([&] { return loader.isIdle(); }, 20s));
    EXPECT_EQ(server.requests().size(), static_cast<size_t>(PICTURES));
    for (int i = 0; i < PICTURES; ++i) {
        std::string const url = server.url("/p/" + std::to_string(i) + ".png");
        EXPECT_EQ(readFile(PRXImageLoader::imagesFolder() + "/" + PRXImageName(url)),
                  std::string(2000 + i * 37, char('a' + i)));
    }
    // The loader's own list tries a failing file five times, then lets it go.
    std::string const missing = server.url("/p/missing.png");
    loader.setImgLoadingFinished(true);
    loader.addImage(PRXImageName(missing), missing);
    EXPECT_FALSE(loader.imgLoadingFinished());
    ASSERT_TRUE(testsupport::eventually([&] { return loader.imgLoadingFinished(); }, 20s));
    EXPECT_EQ(server.requests().size(), static_cast<size_t>(PICTURES + 5));
    EXPECT_FALSE(
        platform::fileExists(PRXImageLoader::imagesFolder() + "/" + PRXImageName(missing)));
}

TEST(PRXImageLoaderThreads, ReleasingTheLoaderCancelsTheFetchUnderWay) {
    testsupport::GameFolders folders;
    testsupport::LoopbackServer server;
    server.stall("/slow.png");
    ASSERT_TRUE(server.start());
    auto loader = std::make_unique<PRXImageLoader>();
    std::string const url = server.url("/slow.png");
    loader->saveImage(url, PRXImageName(url));
    loader->saveImage(server.url("/other.png"), PRXImageName(server.url("/other.png")));
    ASSERT_TRUE(server.waitForHeld(1));
    loader.reset();
    EXPECT_FALSE(platform::fileExists(PRXImageLoader::imagesFolder() + "/" + PRXImageName(url)));
    EXPECT_EQ(server.requests().size(), 1u);
}

}  // namespace
