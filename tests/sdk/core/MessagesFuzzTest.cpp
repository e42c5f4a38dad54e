// Seeded damage to what the message side reads from outside: the JSON replies of the message,
// banner, ticker, logo, registration, template and wall-post requests, and archived message
// records (the user record's queue and what clients keep). Bounded in count and time, so the
// sanitizers see any misuse in every test pass.
#include "sdk/core/CoreMessages.h"
#include "sdk/core/CoreRequestTable.h"
#include "sdk/core/CoreStartup.h"
#include "sdk/core/CoreUserInfo.h"
#include "support/FuzzRuns.h"
#include "support/SceneMutations.h"
#include "support/TrackingSdk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>

namespace {

using testsupport::bytesOf;
using testsupport::deadlineIn;

using testsupport::TrackingSdk;

TEST(MessagesFuzz, DamagedRepliesOfTheMessageTypesAreHandled) {
    std::string const seeds[] = {
        R"({"resultCode":0,"messageId":7,"title":"T","message":"M","url":"http://x/"})",
        R"({"resultCode":0,"bannerId":1,"title":"B","image":"iVBORw0KGgo=","type":1})",
        R"({"resultCode":0,"tickers":[{"tickerId":1,"message":"a","type":"2"}]})",
        R"({"resultCode":0,"banners":[{"bannerId":2,"image":"AAAA"}]})",
        R"({"resultCode":0,"logoMessages":[{"messageId":1,"messageType":"a","body":"b"}]})",
        R"({"resultCode":0,"registrationMessages":[{"messageId":4,"type":13}]})",
        R"({"resultCode":0,"optionalRegistrationFields":[{"fieldId":1,"label":"L"}]})",
        R"({"resultCode":0,"message":"Hello"})",
        R"({"resultCode":-10001,"errorType":"T","errorReason":"R"})",
    };
    std::mt19937 random(20261217);
    auto const inTime = deadlineIn(3);
    TrackingSdk sdk;
    CheckMTXController();
    for (int run = 0; run < 300 && inTime(); ++run) {
        std::string const& seed = seeds[run % std::size(seeds)];
        std::vector<uint8_t> const damaged = testsupport::mutate(bytesOf(seed), {}, random);
        std::string const text(damaged.begin(), damaged.end());
        for (int type : {18, 19, 20, 22, 23, 24, 36, 51, 68, 75, 76})
            NetworkHandler_CallBack(type, text, 40, 0, 0, "");
        // The queue grows with every message; keep it small.
        mtxUserInfo->m_Messages.clear();
    }
    EXPECT_FALSE(IsInAppMessageVisible());  // no key window: nothing was put on screen
}

TEST(MessagesFuzz, DamagedArchivesOfTheRecordsDecodeOrAreRefused) {
    IAMessage message = IAMessage::fromReply(platform::Value(
        platform::Value::Dictionary{{"messageId", int64_t{3}}, {"title", "T"}, {"url", "u"}}));
    message.setButtonsForLanguage("de");
    Banner banner;
    banner.m_iBannerId = 4;
    banner.m_ImgData = {1, 2, 3};
    banner.m_Type = int64_t{1};
    CoreUserInfo user;
    user.m_Messages = {message, message};
    std::string const seeds[] = {
        *platform::archivedData(message.encodeWithCoder().object()),
        *platform::archivedData(banner.encodeWithCoder().object()),
        *platform::archivedData(user.encodeWithCoder().object()),
    };
    testsupport::fuzzArchives(seeds, 20261218, [](platform::Value const& root) {
        if (auto decoder = platform::KeyedDecoder::open(root, {IAMessage::kClassName}))
            (void)IAMessage::initWithCoder(*decoder);
        if (auto decoder = platform::KeyedDecoder::open(root, {Banner::kClassName}))
            (void)Banner::initWithCoder(*decoder);
        if (auto decoder = platform::KeyedDecoder::open(root, {CoreUserInfo::kClassName}))
            (void)CoreUserInfo::initWithCoder(*decoder);
    });
}

}  // namespace
