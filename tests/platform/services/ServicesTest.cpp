/*
 * Checks three small platform services: which URLs are handed to the browser, how version strings
 * are ordered, and how the kind of network connection is reported. The launcher and the
 * reachability override are process-wide, so the tests that replace them put them back before they
 * end.
 */
#include "platform/foundation/SystemVersion.h"
#include "platform/services/Browser.h"
#include "platform/services/Reachability.h"

#include <gtest/gtest.h>

TEST(Browser, OnlyHttpAndHttpsUrlsWithAHostAreOpened) {
    struct Case {
        char const* url;
        bool browsable;
    };
    Case const cases[] = {
        {"http://example.com", true},
        {"HTTPS://example.com/a?b=c", true},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"http://exa mple.com", false},
        {"https://example.com/\n--help", false},
        {"-http://example.com", false},
        {"", false},
    };
    std::vector<std::vector<std::string>> launched;
    // Stands in for starting a program: it keeps the arguments and reports success, so openUrl's
    // result depends on the URL check alone.
    platform::setProgramLauncher([&](std::vector<std::string> const& argv) {
        launched.push_back(argv);
        return true;
    });
    for (Case const& c : cases) {
        EXPECT_EQ(platform::isBrowsableUrl(c.url), c.browsable) << c.url;
        EXPECT_EQ(platform::openUrl(c.url), c.browsable) << c.url;
    }
    platform::setProgramLauncher(nullptr);
    // Two of the ten rows are browsable, so a refused URL that still reached the launcher would
    // show up here.
    ASSERT_EQ(launched.size(), 2u);
    // The URL travels as one argument; no shell ever reads it.
    EXPECT_EQ(launched[1], (std::vector<std::string>{"xdg-open", "HTTPS://example.com/a?b=c"}));
}

TEST(SystemVersion, IsDottedNumbersAndComparesNumerically) {
    std::string const version = platform::systemVersion();
    ASSERT_FALSE(version.empty());
    EXPECT_EQ(version.find_first_not_of("0123456789."), std::string::npos) << version;
    // Parts compare as numbers: 9 is less than 10, though as text "4.9" would sort after "4.10".
    // In the next check a missing last part counts as zero.
    EXPECT_LT(platform::compareVersions("4.9", "4.10"), 0);
    EXPECT_EQ(platform::compareVersions("4.1", "4.1.0"), 0);
    EXPECT_GT(platform::compareVersions("5", "4.1"), 0);
    EXPECT_LT(platform::compareVersions("", "0.1"), 0);
}

TEST(Reachability, InterfacesGiveWOrNAndAnOverrideWins) {
    std::optional<std::string> const measured = platform::reachabilityKind();
    ASSERT_TRUE(measured.has_value());
    EXPECT_TRUE(*measured == "W" || *measured == "N") << *measured;
    // "G" is not among the measured answers accepted above, so here it can come only from the
    // override.
    for (char const* kind : {"N", "W", "G"}) {
        platform::setReachabilityOverride(std::string(kind));
        EXPECT_EQ(platform::reachabilityKind(), kind);
    }
    // Clearing the override brings back the measured answer, which is compared with the one taken
    // at the start.
    platform::setReachabilityOverride(std::nullopt);
    EXPECT_EQ(platform::reachabilityKind(), measured);
}
