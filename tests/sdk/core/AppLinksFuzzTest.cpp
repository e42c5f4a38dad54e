// Seeded damage to the URLs the host game hands the SDK as opened into the application: each
// is read without a crash, and whatever it tracks stays within the bounded length.
#include "sdk/core/AppLinks.h"
#include "sdk/core/CoreStartup.h"
#include "sdk/core/CoreUserInfo.h"
#include "support/SceneMutations.h"
#include "support/TrackingSdk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>

namespace {

TEST(AppLinksFuzz, DamagedOpenedUrlsAreReadAndTrackedWithinBounds) {
    std::string const seeds[] = {
        "qk4101://?corvidLaunch=true&corvidLaunchSourceAppProdId=4102&corvidLaunchSourceUI=Menu",
        "qk4101://corvid/initiateChallenge/?targetUid=5&initiatorUid=6&corvidLaunch=1",
        "qk4101://?corvidLaunch=YES&corvidLaunchSourceUI=" + std::string(200, 'x'),
        "fb123://authorize#access_token=a&expires_in=0",
    };
    std::mt19937 random(20261220);
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    testsupport::TrackingSdk sdk;
    CheckMTXController();
    for (int run = 0; run < 400 && std::chrono::steady_clock::now() < deadline; ++run) {
        std::string const& seed = seeds[run % std::size(seeds)];
        std::vector<uint8_t> const damaged =
            testsupport::mutate(std::vector<uint8_t>(seed.begin(), seed.end()), {}, random);
        HandleOpenURL(std::string(damaged.begin(), damaged.end()));
    }
    for (auto const& [key, record] : *mtxUserInfo->m_TrackingData.asDictionary()) {
        for (char const* value : {"eventValue01", "eventValue02"}) {
            platform::Value const* text = record.find(value);
            ASSERT_TRUE(!text || !text->asString() ||
                        text->asString()->size() <= kMaxLaunchValueBytes)
                << key;
        }
    }
}

}  // namespace
