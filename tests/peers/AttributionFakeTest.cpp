// The attribution fake answering the report and conversion URLs as the attribution client
// builds them: the whole URL percent-escaped, below either of the service's hosts.
#include "peers/AttributionFake.h"
#include "support/Exchanges.h"

#include <gtest/gtest.h>

namespace {

long statusOf(std::string const& url) {
    // Only the status is compared. What the service made of the request is checked afterwards
    // through its own records.
    return platform::exchange(testsupport::testRequest(url)).status;
}

// Five requests go out: two reports and one conversion are accepted, and two lacking a required
// value get 400. The counts at the end rely on exactly this split.
TEST(AttributionFake, KeepsReportsAndConversionsWithTheirValues) {
    peers::AttributionFake service;
    ASSERT_TRUE(service.start());
    std::string const query =
        "?appid=0&event=Purchase&username=&tvalue=EUR&fvalue=0.99&udid=0123456789ABCDEF"
        "&device=x86_64&app_version=1.0&app_name=Sky%20Vault&system_name=Linux"
        "&system_version=6.1.0&country=FR&lang=fr&timezone=Europe%2FParis&gmtoffset=3600";
    struct Case {
        char const* what;
        std::string url;
        long status;
    } const cases[] = {
        {"general host", service.url("/20069/ios/com.example.skyvault/event" + query), 200},
        {"notification host", service.url("/notify/20069/ios/com.example.skyvault/event" + query),
         200},
        {"no device id", service.url("/20069/ios/com.example.skyvault/event?appid=0&event=Launch"),
         400},
        {"conversion", service.url("/handleConversion?goalid=g-1&auid=0123456789ABCDEF"), 200},
        {"conversion without goal", service.url("/handleConversion?auid=0123456789ABCDEF"), 400},
    };
    for (Case const& c : cases)
        EXPECT_EQ(statusOf(c.url), c.status) << c.what;
    std::vector<peers::AttributionFake::Values> const reports = service.reports();
    // The check is fatal because reports[0] is read next. Only the two event calls with a udid
    // count, so the refused one leaves no report.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].at("event"), "Purchase");
    EXPECT_EQ(reports[0].at("timezone"), "Europe/Paris");
    EXPECT_EQ(reports[0].at("app_name"), "Sky Vault");
    // The bundle id and the revision are not in the query. They come from the path, where 20069 is
    // the first segment below the general host.
    EXPECT_EQ(reports[0].at("bundleId"), "com.example.skyvault");
    EXPECT_EQ(reports[0].at("revision"), "20069");
    ASSERT_EQ(service.conversions().size(), 1u);
    EXPECT_EQ(service.conversions()[0].at("goalid"), "g-1");
    // Refused requests are recorded here too, so all five cases count.
    EXPECT_EQ(service.requests().size(), 5u);
}

TEST(AttributionFake, KnobsMakeTheServiceFail) {
    peers::AttributionFake service;
    testsupport::Knobs down;
    down.status = 503;
    // The knob is keyed by the endpoint's name. The request below carries a udid, so without the
    // knob it would be accepted like the general host case above.
    service.setKnobs("report", down);
    ASSERT_TRUE(service.start());
    EXPECT_EQ(statusOf(service.url("/20069/ios/b/event?appid=0&event=Launch&udid=1")), 503);
}

}  // namespace
