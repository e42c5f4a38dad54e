// The demo bundle's pages for a switched-off player platform: one for each language the demo
// has strings for, found by the bundle lookup the SDK's fallback uses.
#include "content/demo/DisabledMessages.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/WholeFile.h"
#include "support/BuildPaths.h"
#include "support/GameFolders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DisabledMessages, EveryDemoLanguageHasItsPage) {
    testsupport::GameFolders folders;
    content::BundleBuilder bundle(testsupport::demoSourcesFolder(), folders.bundle().path());
    content::demo::writeDisabledMessages(bundle);
    ASSERT_TRUE(bundle.errors().empty()) << bundle.errors().front();
    for (char const* language : {"en", "de"}) {
        std::optional<std::string> const path = platform::bundleLookup(
            "", "corvid_disabled_message_" + std::string(language) + ".html");
        ASSERT_TRUE(path) << language;
        std::optional<std::string> const page =
            platform::readWholeFile(*path, 1 << 20, platform::FileLinks::Followed);
        ASSERT_TRUE(page) << language;
        EXPECT_EQ(page->rfind("<html>", 0), 0u) << language;
    }
}

}  // namespace
