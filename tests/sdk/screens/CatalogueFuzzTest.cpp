// Seeded damage to what the more-games catalogue reads from outside: its strings file, its two
// archives ("cachedPage", "loggedIn") and the page it turns into the offline copy. Bounded in
// count and time, so the sanitizers see any misuse in every test pass.
#include "content/Utf16TextWriter.h"
#include "platform/ui/WebView.h"
#include "sdk/core/CorePreferences.h"
#include "sdk/screens/PRXController.h"
#include "sdk/screens/PRXLogin.h"
#include "sdk/screens/PRXOfflinePage.h"
#include "support/FuzzRuns.h"
#include "support/GameFolders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace {

using testsupport::bytesOf;
using testsupport::deadlineIn;

TEST(CatalogueFuzz, DamagedStringsFilesGiveATableOrNone) {
    testsupport::GameFolders folders;
    // The raw string literal keeps its backslashes, so the JSON text contains the escapes
    // themselves. The last two form a surrogate pair, which leaves damage the chance to break one
    // half of it.
    std::vector<uint8_t> seed;
    std::string error;
    ASSERT_TRUE(content::writeUtf16Text(
        R"({"strings":[{"fr":[]},{"en":[{"MoreStr":"More","GamesStr":"Games \u00e9 \ud83d\ude00"}]}]})",
        seed, error));
    std::string const path = folders.bundle().file("strings.json");
    // With a fixed start value the generator gives the same sequence in each pass, so a run that
    // fails can be repeated.
    std::mt19937 random(20261216);
    auto const inTime = deadlineIn(3);
    // The loop ends at 400 runs or when the time is up, whichever comes first. A slow machine does
    // fewer runs and still passes.
    for (int run = 0; run < 400 && inTime(); ++run) {
        std::vector<uint8_t> const damaged = testsupport::mutate(seed, {}, random);
        // The unnamed stream is destroyed at the end of the statement, which writes out and closes
        // the file before it is read below. Truncation matters when this run's bytes are fewer
        // than the last run's.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<char const*>(damaged.data()),
                   static_cast<std::streamsize>(damaged.size()));
        platform::Value const table = PRXController::getFileContents(path, "strings", "fr");
        // Null and each listed kind of value pass, because damage may leave readable JSON of
        // another shape. What the table contains is not checked.
        EXPECT_TRUE(table.isNull() || table.asDictionary() || table.asString() || table.asArray() ||
                    table.asInteger() || table.asReal() || table.asBoolean());
    }
}

TEST(CatalogueFuzz, DamagedArchivesAreReadOrDropped) {
    testsupport::GameFolders folders;
    std::string const archives[] = {
        platform::archivedData(platform::Value("<html><body>page</body></html>")).value_or(""),
        platform::archivedData(platform::Value("1")).value_or(""),
    };
    std::mt19937 random(7);
    auto const inTime = deadlineIn(3);
    for (int run = 0; run < 400 && inTime(); ++run) {
        // Even runs damage the archived page, odd runs the archived "1".
        std::vector<uint8_t> const damaged =
            testsupport::mutate(bytesOf(archives[run % 2]), {}, random);
        std::string const bytes(damaged.begin(), damaged.end());
        // Both keys get the same bytes, so each reader also meets the other's kind of content.
        // They are saved before the two calls below, which then find this run's bytes.
        SavePreferences(bytes, "cachedPage", true);
        SavePreferences(bytes, "loggedIn", false);
        MTXPRX_StartUp();
        PRXLogin::loadLoginFlag();
    }
    // Released once after the loop, so each start but the first runs on top of the state left by
    // the one before.
    ReleaseMoreGamesState();
}

TEST(CatalogueFuzz, DamagedPagesRewriteAndLayOut) {
    // The last url( has no closing bracket even before damage, and the addresses mix quoted,
    // unquoted and &amp;-escaped forms.
    std::string const seed =
        "<html><body><div style=\"background-image:url('http://x.test/bg.png?a=1&amp;b=2')\">"
        "<img src=\"http://x.test/a.png\"><a href=\"http://x.test/g?p=1&amp;sb=3\">Get</a>"
        "<div style=\"background-image:url(http://x.test/c.png\"></div></body></html>";
    std::mt19937 random(64);
    auto const inTime = deadlineIn(3);
    for (int run = 0; run < 300 && inTime(); ++run) {
        std::vector<uint8_t> const damaged = testsupport::mutate(bytesOf(seed), {}, random);
        std::string const page(damaged.begin(), damaged.end());
        // The list names a.png twice, the second time with a query, and its two trailing commas
        // leave empty entries.
        PRXOfflineCopy const copy =
            PRXMakeOfflineCopy(page, "http://x.test/a.png,http://x.test/a.png?x=1&y=2,,");
        for (PRXOfflineImage const& image : copy.images)
            EXPECT_TRUE(PRXIsLendablePicture("images/" + image.name));
        // The rewritten copy is laid out, not the damaged page. No expectation follows: the call
        // just has to return.
        platform::ui::layoutHtml(copy.page, 320, {}, std::string("/nonexistent"),
                                 [](std::string_view name) { return PRXIsLendablePicture(name); });
    }
}

}  // namespace
