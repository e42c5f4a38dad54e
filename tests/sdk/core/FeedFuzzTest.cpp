// Seeded damage to what the feed side reads from outside: the JSON replies of the feed, story,
// profile, game, privacy and entitlement requests, and archived feed, game and entitlement
// records. Bounded in count and time, so the sanitizers see any misuse in every test pass.
#include "sdk/core/CoreRequestTable.h"
#include "sdk/core/CoreStartup.h"
#include "sdk/core/FeedRecords.h"
#include "sdk/social/QKMTX_TESSELData.h"
#include "support/FuzzRuns.h"
#include "support/SceneMutations.h"
#include "support/TrackingSdk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>

namespace {

using testsupport::bytesOf;
using testsupport::deadlineIn;

// There are no expectations: the test passes when every damaged reply is handled without a crash
// or a sanitizer report.
TEST(FeedFuzz, DamagedRepliesOfTheFeedTypesAreHandled) {
    std::string const seeds[] = {
        R"({"resultCode":0,"newsFeed":[{"newsFeedId":1,"owner":5,"createdDate":1700000000,
            "actionLinks":[{"actionId":1,"action":"goto","link":"l"}],"challengeable":true}]})",
        R"({"resultCode":0,"uids":[1,"2",3.5]})",
        R"({"resultCode":0,"uid":7,"gender":"FEMALE","displayNameSwitch":"1"})",
        R"({"resultCode":0,"games":[{"vendSellId":1,"prxIconURL":"u","challengeable":1}]})",
        R"({"resultCode":0,"games":{"5":[1,2]}})",
        R"({"resultCode":0,"qkmUserId":"5","feedPrivacyData":[{"categoryLabel":"a","status":1}]})",
        R"({"resultCode":0,"entitlements":[{"entitlementId":"e","useCount":9,
            "grantDate":"2026-01-02T03:04Z","managedLifecycle":true}]})",
        R"({"resultCode":-10001,"errorType":"T","errorReason":"R"})",
    };
    // The fixed seed makes the damage the same on each pass, so a failure can be repeated. Only
    // the time limit can change how many runs are made.
    std::mt19937 random(20261216);
    auto const inTime = deadlineIn(3);
    testsupport::TrackingSdk sdk;
    CheckMTXController();
    for (int run = 0; run < 300 && inTime(); ++run) {
        // The seeds are taken in turn: there are eight, so run 8 starts again with the first.
        std::string const& seed = seeds[run % std::size(seeds)];
        std::vector<uint8_t> const damaged = testsupport::mutate(bytesOf(seed), {}, random);
        // Built from the byte range, the text keeps its full length even if the damage put a zero
        // byte in it.
        std::string const text(damaged.begin(), damaged.end());
        // Each text goes to all 17 types, not just the one it was written for, so handlers also
        // meet well-formed fields of the wrong reply.
        for (int type : {14, 15, 16, 17, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 77, 78})
            NetworkHandler_CallBack(type, text, 40, 0, 0, "");
    }
    // Drops the installed social data so that later tests do not see it.
    installTesselData(nullptr);
}

TEST(FeedFuzz, DamagedArchivesOfTheRecordsDecodeOrAreRefused) {
    NewsFeed_Content story =
        NewsFeed_Content::fromReply(platform::Value(platform::Value::Dictionary{
            {"newsFeedId", "n1"}, {"owner", int64_t{5}}, {"createdDate", int64_t{1700000000}}}));
    story.m_actionLinks.push_back(NewsFeed_ActionLink{1, "goto", "l"});
    NewsFeed feed{{story, story}};
    GameInfo game;
    game.m_sellId = 4101;
    game.m_title = "Run";
    TQMSQuarryEntitlement entitlement;
    entitlement.entitlementId = "e";
    entitlement.grantDate = 1700000000.0;
    entitlement.useCount = 3;
    // The seeds are archives of filled records, so the damage starts from data with real
    // structure.
    std::string const seeds[] = {
        *platform::archivedData(feed.encodeWithCoder().object()),
        *platform::archivedData(game.encodeWithCoder().object()),
        *platform::archivedData(entitlement.encodeWithCoder().object()),
    };
    // Every damaged root is offered to all three record classes. One whose class is not accepted
    // yields no decoder and is skipped; otherwise the decoded result is discarded, since both a
    // record and a refusal are fine.
    testsupport::fuzzArchives(seeds, 20261219, [](platform::Value const& root) {
        if (auto decoder = platform::KeyedDecoder::open(root, {NewsFeed::kClassName}))
            (void)NewsFeed::initWithCoder(*decoder);
        if (auto decoder = platform::KeyedDecoder::open(root, {GameInfo::kClassName}))
            (void)GameInfo::initWithCoder(*decoder);
        if (auto decoder = platform::KeyedDecoder::open(root, {TQMSQuarryEntitlement::kClassName}))
            (void)TQMSQuarryEntitlement::initWithCoder(*decoder);
    });
}

}  // namespace
