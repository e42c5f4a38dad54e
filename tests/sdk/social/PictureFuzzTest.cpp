// Seeded damage to downloaded picture bytes, through the whole picture cache: fetched from a
// loopback server, decoded on the worker, encoded and written on the main loop. Every asker is
// told; a picture that is told is the one kept in its file, and none is kept otherwise. Bounded
// in count and time, so the sanitizers see any misuse in every test pass.
#include "sdk/social/PictureImageCache.h"

#include "platform/app/RunLoop.h"
#include "platform/foundation/Paths.h"
#include "platform/graphics/ImageDecoder.h"
#include "support/Exchanges.h"
#include "support/FuzzRuns.h"
#include "support/GameFolders.h"
#include "support/ImageFiles.h"
#include "support/LoopbackServer.h"
#include "support/SceneMutations.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

TEST(PictureFuzz, DamagedPictureBytesGiveAPictureOrNone) {
    std::vector<uint8_t> const seeds[] = {
        testsupport::encodeJpeg(testsupport::gradientPicture(16, 12, false)),
        testsupport::encodePng(testsupport::gradientPicture(13, 11, true)),
    };
    constexpr int RUNS = 300;
    std::mt19937 random(20261216);
    std::vector<std::string> bodies;
    for (int run = 0; run < RUNS; ++run) {
        std::vector<uint8_t> const damaged =
            testsupport::mutate(seeds[run % std::size(seeds)], {}, random);
        bodies.emplace_back(damaged.begin(), damaged.end());
    }
    testsupport::GameFolders folders;
    testsupport::LoopbackServer server;
    server.route("picture", "GET", "/p/*", [&bodies](testsupport::PeerRequest const& request) {
        size_t const run = std::stoul(request.captures.at(0));
        return testsupport::PeerReply{200, "image/jpeg", bodies.at(run), {}};
    });
    ASSERT_TRUE(server.start());
    platform::RunLoop loop;
    PictureImageCache cache(&loop);
    struct Asker {
        std::vector<PictureReply> told;
    };
    auto asker = std::make_shared<Asker>();
    Asker* const raw = asker.get();
    auto const inTime = testsupport::deadlineIn(3);
    for (int run = 0; run < RUNS && inTime(); ++run) {
        std::string const url = server.url("/p/" + std::to_string(run));
        cache.getImageWithDelegate(
            asker, [raw](PictureReply const& reply) { raw->told.push_back(reply); }, url);
        ASSERT_TRUE(testsupport::runLoopUntil(
            loop, [&] { return raw->told.size() == static_cast<size_t>(run) + 1; }));
        PictureReply const& reply = raw->told.back();
        std::string const file =
            platform::joinPath(folders.caches().path(), PictureImageCache::md5(url) + ".jpg");
        if (!reply.image) {
            EXPECT_FALSE(platform::fileExists(file)) << run;
            continue;
        }
        platform::Bitmap const kept = platform::decodeImageFile(file);
        EXPECT_EQ(kept.width, reply.image->width) << run;
        EXPECT_EQ(kept.height, reply.image->height) << run;
    }
}

}  // namespace
