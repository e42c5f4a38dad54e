// The attribution client and the conversion ping against the attribution fake: the report
// URLs, the queue in the user defaults (kept while the service is down, across a restart and
// within its bound), the pending startup report and the single conversion ping.
#include "sdk/core/RovezoDadoviTrackingManager.h"

#include "peers/AttributionFake.h"
#include "platform/foundation/UserDefaults.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CoreServers.h"
#include "sdk/core/CoreTracking.h"
#include "support/SdkStartup.h"

#include <gtest/gtest.h>

namespace {

using Manager = RovezoDadoviTrackingManager;
using std::chrono_literals::operator""s;

// Puts the SDK and the attribution fake together for one test. The fake is started first and its
// addresses are written into the "dev" hosts before the SDK starts, so reports go to the fake from
// the beginning. The destructor body runs before the members are destroyed, so the manager is shut
// down while the fake and the SDK still exist.
struct AttributionStage {
    AttributionStage(platform::Value info = testsupport::SdkStartup::defaultInfo()) : sdk(info) {
        EXPECT_TRUE(service.start());
        EnvironmentHosts& hosts = deploymentHosts("dev");
        hosts.attribution = service.url("/");
        hosts.attributionNotification = service.url("/notify/");
        hosts.conversion = service.url("/");
        sdk.start();
    }
    ~AttributionStage() { Manager::shutdown(); }
    // Both endpoints are set on each call: true makes them answer 503, false gives them default
    // knobs and so lifts an earlier 503.
    void down(bool isDown) {
        testsupport::Knobs knobs;
        if (isDown)
            knobs.status = 503;
        service.setKnobs("report", knobs);
        service.setKnobs("conversion", knobs);
    }
    // Reads the stored queue from the user defaults and not from the manager, so it can be asked
    // after Manager::shutdown(). A missing key and a value that is not an array both count as 0.
    static size_t queued() {
        std::optional<platform::Value> const urls =
            platform::UserDefaults::standard().objectForKey(Manager::kUrlsKey);
        return urls && urls->asArray() ? urls->asArray()->size() : 0;
    }
    testsupport::SdkStartup sdk;
    peers::AttributionFake service;
};

// A price of 0 leaves fvalue out altogether. The user name is set but empty, which the URL must
// still show as "&username=&".
platform::Value purchase(double price) {
    platform::Value info = platform::Value::dictionary();
    info.set("event", "Purchase");
    info.set("username", "");
    info.set("tvalue", "EUR");
    if (price != 0)
        info.set("fvalue", price);
    return info;
}

TEST(Attribution, ReportUrlsCarryTheirKeysInOrder) {
    AttributionStage stage;
    std::string const url = Manager::buildUrl(purchase(0.99));
    std::string const prefix =
        stage.service.url("/") + "20069/ios/org.skyvault.demo/event?appid=0&event=Purchase";
    EXPECT_EQ(url.rfind(prefix, 0), 0u) << url;
    // find gives npos, the largest size_t, for a missing key, so a missing user name, currency or
    // price fails the comparison that has it on the left.
    size_t const user = url.find("&username=&");
    size_t const currency = url.find("&tvalue=EUR&");
    size_t const price = url.find("&fvalue=0.99&");
    size_t const device = url.find("&udid=");
    EXPECT_LT(user, currency);
    EXPECT_LT(currency, price);
    EXPECT_LT(price, device);
    for (char const* key : {"&device=", "&app_version=1.0.0", "&app_name=", "&system_name=",
                            "&system_version=", "&country=", "&lang=", "&timezone=", "&gmtoffset="})
        EXPECT_NE(url.find(key), std::string::npos) << key;
    EXPECT_EQ(Manager::buildUrl(purchase(0)).find("fvalue"), std::string::npos);
    // The event picks the host: a NotificationLaunch goes to the /notify/ address the stage set,
    // the Purchase above to the plain one.
    platform::Value notification = platform::Value::dictionary();
    notification.set("event", "NotificationLaunch");
    EXPECT_EQ(Manager::buildUrl(notification).rfind(stage.service.url("/notify/"), 0), 0u);
    // Without an event in the dictionary the report counts as a Launch.
    EXPECT_NE(Manager::buildUrl(platform::Value::dictionary()).find("&event=Launch&"),
              std::string::npos);
}

TEST(Attribution, TheBundlesStoreIdAndNameGoIntoTheReport) {
    platform::Value info = testsupport::SdkStartup::defaultInfo();
    // These must be in the info before the stage is built, because its constructor starts the SDK.
    // The id ends up as appid, which is 0 in the test above with the default info.
    info.set("iTunesAppId", "410410410");
    info.set("CFBundleDisplayName", "Sky Vault");
    AttributionStage stage(info);
    Manager::uploadPurchaseEvent("", 1.5, "USD");
    ASSERT_TRUE(Manager::waitUntilIdle(10s));
    ASSERT_EQ(stage.service.reports().size(), 1u);
    peers::AttributionFake::Values const report = stage.service.reports()[0];
    EXPECT_EQ(report.at("appid"), "410410410");
    EXPECT_EQ(report.at("app_name"), "Sky Vault");
    EXPECT_EQ(report.at("fvalue"), "1.5");
    EXPECT_EQ(report.at("tvalue"), "USD");
}

TEST(Attribution, ReportsWaitWhileTheServiceIsDownAndAcrossARestart) {
    AttributionStage stage;
    stage.down(true);
    for (char const* user : {"a", "b", "c"}) {
        Manager::uploadRegistrationEvent(user);
        // Waiting here lets each report be tried and refused before the next one is added, so the
        // queue grows to 1, 2 and then 3.
        ASSERT_TRUE(Manager::waitUntilIdle(10s));
    }
    EXPECT_EQ(AttributionStage::queued(), 3u);
    // The fake keeps what it refused too: count only what comes after it is up.
    size_t const refused = stage.service.reports().size();
    // A restart reads the queue back from the defaults file.
    Manager::shutdown();
    // Setting the same path again makes the defaults load from their file, so the 3 below can only
    // come from what was saved.
    platform::UserDefaults::setStandardPath(platform::UserDefaults::standard().path());
    EXPECT_EQ(AttributionStage::queued(), 3u);

    stage.down(false);
    // One new report brings the waiting ones along, oldest first, and each leaves the queue once
    // it is accepted.
    Manager::uploadRegistrationEvent("d");
    ASSERT_TRUE(Manager::waitUntilIdle(10s));
    std::vector<std::string> users;
    std::vector<peers::AttributionFake::Values> const reports = stage.service.reports();
    for (size_t i = refused; i < reports.size(); ++i)
        users.push_back(reports[i].at("username"));
    EXPECT_EQ(users, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(AttributionStage::queued(), 0u);
}

TEST(Attribution, TheQueueKeepsOnlyTheNewestReports) {
    AttributionStage stage;
    // Refused at once rather than answered with an error: each report tries the whole queue
    // again, and a refused connection costs no handshake.
    stage.service.stop();
    // The users run from user0 to five past the bound, so user0 to user4 must be dropped and user5
    // becomes the front. The "&" in the search below keeps user5 from matching user50.
    for (size_t i = 0; i < Manager::kMaxQueuedUrls + 5; ++i)
        Manager::uploadRegistrationEvent("user" + std::to_string(i));
    ASSERT_TRUE(Manager::waitUntilIdle(30s));
    EXPECT_EQ(AttributionStage::queued(), Manager::kMaxQueuedUrls);
    std::optional<platform::Value> const urls =
        platform::UserDefaults::standard().objectForKey(Manager::kUrlsKey);
    EXPECT_NE(urls->asArray()->front().asString()->find("username=user5&"), std::string::npos);
}

TEST(Attribution, ANotificationLaunchStaysThePendingStartupReport) {
    AttributionStage stage;
    Manager::recordStartupEvent("NotificationLaunch", platform::Value::dictionary());
    // The later Resume must not replace the pending NotificationLaunch. The upload then sends that
    // one report and removes the pending key.
    Manager::recordStartupEvent("Resume", platform::Value::dictionary());
    Manager::uploadAppStartEvent();
    ASSERT_TRUE(Manager::waitUntilIdle(10s));
    ASSERT_EQ(stage.service.reports().size(), 1u);
    EXPECT_EQ(stage.service.reports()[0].at("event"), "NotificationLaunch");
    EXPECT_FALSE(platform::UserDefaults::standard().objectForKey(Manager::kPendingKey));
    // Without a pending report the app-start upload sends nothing.
    Manager::uploadAppStartEvent();
    ASSERT_TRUE(Manager::waitUntilIdle(10s));
    EXPECT_EQ(stage.service.reports().size(), 1u);
}

TEST(Attribution, TheResumeReportWaitsForTheSdksResume) {
    AttributionStage stage;
    BringTQMSIntoForeground();
    // Idle is awaited before looking, so that an empty list means nothing was sent and not that a
    // report is still on its way.
    ASSERT_TRUE(Manager::waitUntilIdle(10s));
    EXPECT_TRUE(stage.service.reports().empty());
    ResumeTQMS();
    ASSERT_TRUE(Manager::waitUntilIdle(10s));
    ASSERT_EQ(stage.service.reports().size(), 1u);
    EXPECT_EQ(stage.service.reports()[0].at("event"), "Resume");
}

// The launch events report a launch whether or not the player opted out of usage tracking.
TEST(Attribution, LaunchEventsReportALaunchEvenForAnOptedOutPlayer) {
    AttributionStage stage;
    SetLoggingDisable(true);
    // Five event ids give four reports, so one of them sends nothing. The order of the reports
    // follows the order of the calls.
    for (int event : {10000, 10001, 10002, 10003, 10004})
        LogQKServer(event);
    ASSERT_TRUE(Manager::waitUntilIdle(10s));
    std::vector<std::string> events;
    for (peers::AttributionFake::Values const& report : stage.service.reports())
        events.push_back(report.at("event"));
    EXPECT_EQ(events,
              (std::vector<std::string>{"Launch", "NotificationLaunch", "Launch", "Launch"}));
    SetLoggingDisable(false);
}

TEST(Attribution, OneConversionPingPerInstallationAndOnlyOnSuccess) {
    AttributionStage stage;
    stage.down(true);
    // The registered flag in the user defaults decides whether a ping goes out. The refused g-1
    // leaves it false, so g-2 is sent; its success sets the flag, and g-3 is then dropped without
    // a request. That makes two conversions at the fake, g-1 and g-2.
    MMTracking::startConversionTrackerWithGoalId("g-1");
    ASSERT_TRUE(Manager::waitUntilIdle(10s));
    EXPECT_FALSE(platform::UserDefaults::standard().boolForKey(MMTracking::registeredKey()));
    stage.down(false);
    MMTracking::startConversionTrackerWithGoalId("g-2");
    ASSERT_TRUE(Manager::waitUntilIdle(10s));
    MMTracking::startConversionTrackerWithGoalId("g-3");
    ASSERT_TRUE(Manager::waitUntilIdle(10s));
    // The refused ping reached the fake too; the accepted one came next and nothing after.
    ASSERT_EQ(stage.service.conversions().size(), 2u);
    EXPECT_EQ(stage.service.conversions()[1].at("goalid"), "g-2");
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey(MMTracking::registeredKey()));
}

}  // namespace
