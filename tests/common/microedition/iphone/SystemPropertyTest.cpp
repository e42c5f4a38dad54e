/*
 * Checks where System::getProperty finds its answers: ordinary keys come from the bundle's
 * Info.plist, and the locale key from the preferred language. Each test starts from a freshly
 * written property list holding a text, a number and an array.
 */
#include "microedition/System.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/PropertyList.h"
#include "support/GameFolders.h"
#include "support/Strings.h"

#include <gtest/gtest.h>

using testsupport::str;
using testsupport::text;

namespace {

class SystemPropertyTest : public testing::Test {
protected:
    void SetUp() override {
        platform::Value info = platform::Value::dictionary();
        info.set("PylonURL", "https://pylon.example/api");
        info.set("CacheTime", 600);
        // An array stands for values that have no text form; asking for it gives null, just like
        // an absent key.
        info.set("Servers", platform::Value::array());
        platform::writePropertyList(folders.bundle().file("Info.plist"), info,
                                    platform::PropertyListFormat::Binary);
        // Without the reload, lookups could still answer from bundle info read earlier.
        platform::reloadBundleInfo();
    }
    // The preference is set through a global function, so it must not stay behind for other tests.
    void TearDown() override { platform::setPreferredLanguage(""); }

    testsupport::GameFolders folders;
};

}  // namespace

TEST_F(SystemPropertyTest, BundleKeysReadAsTextAndAbsentKeysAsNull) {
    EXPECT_EQ(text(midp::System::getProperty(str("PylonURL"))), "https://pylon.example/api");
    EXPECT_EQ(text(midp::System::getProperty(str("CacheTime"))), "600");
    EXPECT_EQ(midp::System::getProperty(str("Servers")), nullptr);
    EXPECT_EQ(midp::System::getProperty(str("NotThere")), nullptr);
    EXPECT_EQ(midp::System::getProperty(nullptr), nullptr);
}

TEST_F(SystemPropertyTest, LocaleIsThePreferredLanguageAndNeverNull) {
    platform::setPreferredLanguage("fr");
    EXPECT_EQ(text(midp::System::getProperty(str("microedition.locale"))), "fr");
    platform::setPreferredLanguage("");
    // With no preference set, the environment could still supply a language, so the usual locale
    // variables are neutralised too.
    setenv("LANGUAGE", "", 1);
    setenv("LC_ALL", "", 1);
    setenv("LC_MESSAGES", "", 1);
    setenv("LANG", "C", 1);
    midp::String* locale = midp::System::getProperty(str("microedition.locale"));
    // ASSERT stops the test here on null, before the string is read.
    ASSERT_NE(locale, nullptr);
    EXPECT_EQ(text(locale), "");
}
