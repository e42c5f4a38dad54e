// Seeded damage to the banner picture's road into the game: the reply's Base64 picture made into
// a banner record, the record's bytes written to the documents folder and decoded again. Bounded
// in count and time, so the sanitizers see any misuse in every test pass.
#include "qk_sdk/QKTallyManager.h"

#include "sdk/core/CoreEventIds.h"
#include "sdk/core/MessageRecords.h"
#include "support/BridgeSdk.h"
#include "support/ImageFiles.h"
#include "support/SceneMutations.h"
#include "util/TextEncoding.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>

namespace {

TEST(QKTallyManagerFuzz, DamagedBannerPicturesGiveAPictureOrNoneAndKeepTheLink) {
    testsupport::RgbaPicture const picture = testsupport::gradientPicture(16, 8, true);
    std::vector<uint8_t> const seeds[] = {
        testsupport::encodePng(picture),
        testsupport::encodeJpeg(picture),
    };
    testsupport::BridgeSdk sdk;
    qk::QKTallyManager bridge;
    bridge.setLanguage("en");
    std::mt19937 random(20261216);
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    for (int run = 0; run < 300 && std::chrono::steady_clock::now() < deadline; ++run) {
        std::vector<uint8_t> const damaged =
            testsupport::mutate(seeds[run % std::size(seeds)], {}, random);
        // Half the runs through the reply (which keeps only what decodes), half straight into
        // the record, as a damaged archive could bring it.
        Banner banner;
        if (run % 2 == 0) {
            platform::Value reply = platform::Value::dictionary();
            reply.set("url", "http://b.example/");
            reply.set("image", util::base64Encoding(damaged.data(), damaged.size()));
            banner = Banner::fromReply(reply);
        } else {
            banner.m_URL = "http://b.example/";
            banner.m_ImgData = damaged;
        }
        qk::QKTallyManager::MTXEventCallBack(MTXEvent::BannerReady, run,
                                             banner.encodeWithCoder().object());
        qk::QKTallyManager::BannerParts const parts = bridge.getBanner();
        ASSERT_NE(parts.url, nullptr);
        EXPECT_EQ(parts.url->toUTF8(), "http://b.example/");
        if (parts.image) {
            EXPECT_GT(parts.image->getWidth(), 0);
            EXPECT_GT(parts.image->getHeight(), 0);
        }
    }
}

}  // namespace
