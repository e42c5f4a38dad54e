/*
 * Exercises a key-value settings store kept in a plist file, using temporary folders so that no
 * test sees another's data. Values go in through the setters and are read either from the same
 * instance, to check conversions between kinds, or from a second instance on the same path, to
 * check that they reached the file. Damaged files are covered too: one that cannot be parsed
 * leaves an empty but writable store, while one bad text costs only its own entry.
 */
#include "platform/foundation/UserDefaults.h"
#include "support/HostileFiles.h"
#include "support/PeakMemory.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

using platform::UserDefaults;
using platform::Value;

// The inner block destroys the first instance before the second is made, so the values read back
// can only have come through the file. The key set and then removed shows that a removal is saved
// as well.
TEST(UserDefaults, ChangesPersistAcrossInstances) {
    testsupport::TempDir dir;
    std::string const path = dir.file("config/skyvault/UserDefaults.plist");
    {
        UserDefaults defaults(path);
        EXPECT_TRUE(defaults.setInteger("corvidLaunchCount", 3));
        EXPECT_TRUE(defaults.setString("APP_VERSION", "1.0.2"));
        EXPECT_TRUE(defaults.setBool("shown", true));
        EXPECT_TRUE(defaults.setObject("gone", Value(1)));
        EXPECT_TRUE(defaults.removeObject("gone"));
    }
    UserDefaults reread(path);
    EXPECT_EQ(reread.integerForKey("corvidLaunchCount"), 3);
    EXPECT_EQ(reread.stringForKey("APP_VERSION"), std::optional<std::string>("1.0.2"));
    EXPECT_TRUE(reread.boolForKey("shown"));
    EXPECT_FALSE(reread.objectForKey("gone").has_value());
}

TEST(UserDefaults, NumbersReadFromEveryScalarKind) {
    testsupport::TempDir dir;
    UserDefaults defaults(dir.file("d.plist"));
    struct Case {
        Value stored;
        int64_t integer;
        bool flag;
    };
    // Integers drop the fraction (2.9 gives 2) and texts give their leading digits ("12abc" gives
    // 12). "YES" has no digits, so it reads as 0 and yet as true; the flag of a text is therefore
    // not simply its integer compared with zero. An array reads as 0 and false.
    Case const cases[] = {
        {Value(7), 7, true},        {Value(2.9), 2, true},  {Value(true), 1, true},
        {Value("12abc"), 12, true}, {Value("x"), 0, false}, {Value("YES"), 0, true},
        {Value::array(), 0, false},
    };
    for (Case const& c : cases) {
        defaults.setObject("k", c.stored);
        EXPECT_EQ(defaults.integerForKey("k"), c.integer);
        EXPECT_EQ(defaults.boolForKey("k"), c.flag);
    }
    EXPECT_EQ(defaults.integerForKey("absent"), 0);
    // The key still holds the array from the last case, so a present value that is no text also
    // answers with nothing.
    EXPECT_FALSE(defaults.stringForKey("k").has_value());
}

TEST(UserDefaults, UnreadableFileStartsEmpty) {
    testsupport::TempDir dir;
    std::string const path = dir.write("broken.plist", "<plist><dict><key>a</key>");
    UserDefaults defaults(path);
    EXPECT_FALSE(defaults.objectForKey("a").has_value());
    EXPECT_TRUE(defaults.setInteger("a", 1));
    // A new instance reads the path, which proves that the broken file was replaced by one that
    // parses.
    EXPECT_EQ(UserDefaults(path).integerForKey("a"), 1);
}

TEST(UserDefaults, ATextHoldingANulByteReadsAsTheKeysDefaultAndIsLogged) {
    testsupport::TempDir dir;
    std::string const path = dir.write("UserDefaults.plist", testsupport::defaultsWithNulText());
    ::setenv("SKYVAULT_DEBUG", "1", 1);
    // Capturing starts before the store is constructed and ends straight after it, so the expected
    // message has to be written while the file loads, not at the first lookup.
    testing::internal::CaptureStderr();
    long const before = testsupport::peakResidentKb();
    UserDefaults defaults(path);
    long const growth = testsupport::peakResidentKb() - before;
    std::string const log = testing::internal::GetCapturedStderr();
    ::unsetenv("SKYVAULT_DEBUG");
    EXPECT_FALSE(defaults.stringForKey("APP_VERSION").has_value());
    EXPECT_EQ(defaults.integerForKey("APP_VERSION"), 0);
    // Only the text with the NUL byte is given up; its neighbour in the same file still reads in
    // full.
    EXPECT_EQ(defaults.stringForKey("playerName"), std::optional<std::string>("R\xC3\xA9mi"));
    EXPECT_NE(log.find(path), std::string::npos) << log;
    EXPECT_NE(log.find("\"APP_VERSION\""), std::string::npos) << log;
    // The peak is counted in kilobytes, so loading this file may raise it by less than 4 MiB.
    EXPECT_LT(growth, 4 * 1024);
}
