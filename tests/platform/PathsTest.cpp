/*
 * Checks which relative names pass as safe, how path parts are joined, which folders follow from
 * the XDG variables and which language comes from the environment or an override. The tests set
 * the variables they depend on, and those values stay for the rest of the process.
 */
#include "platform/foundation/Locale.h"
#include "platform/foundation/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(Paths, SafeRelativeNames) {
    // Only a whole ".." component is refused, so "..b" passes. The explicit length of 3 keeps the
    // zero byte inside the name.
    struct Case {
        std::string name;
        bool safe;
    } const cases[] = {
        {"gopt.bin", true},          {"levels/a.bin", true},   {"a/..b/c", true},
        {"", false},                 {"/etc/passwd", false},   {"..", false},
        {"a/../b", false},           {"../x", false},          {"x/..", false},
        {std::string("a\0b", 3), false},
    };
    for (auto const& c : cases) EXPECT_EQ(platform::isSafeRelativePath(c.name), c.safe) << c.name;
}

TEST(Paths, JoinUsesOneSeparator) {
    EXPECT_EQ(platform::joinPath("/a/", "b"), "/a/b");
    EXPECT_EQ(platform::joinPath("/a", "b"), "/a/b");
    EXPECT_EQ(platform::joinPath("", "b"), "b");
}

TEST(Paths, DefaultsFollowXdg) {
    setenv("XDG_DATA_HOME", "/data", 1);
    setenv("XDG_CACHE_HOME", "/cache", 1);
    platform::Folders const f = platform::defaultFolders();
    EXPECT_EQ(f.documents, "/data/skyvault/Documents");
    EXPECT_EQ(f.caches, "/cache/skyvault");
}

TEST(Locale, LanguageFromEnvironmentOrOverride) {
    setenv("LANGUAGE", "", 1);
    setenv("LC_ALL", "fr_CA.UTF-8", 1);
    EXPECT_EQ(platform::preferredLanguage(), "fr");
    setenv("LC_ALL", "C", 1);
    setenv("LC_MESSAGES", "", 1);
    setenv("LANG", "", 1);
    EXPECT_EQ(platform::preferredLanguage(), "");
    platform::setPreferredLanguage("ko");
    EXPECT_EQ(platform::preferredLanguage(), "ko");
    // Clears the override, which would otherwise outlast this test.
    platform::setPreferredLanguage("");
}
