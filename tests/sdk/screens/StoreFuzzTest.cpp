// Seeded damage to what the store reads from files: the item-status archive "itemState", the
// store info's archive and the UTF-16 text files with their per-language tables. Bounded in
// count and time, so the sanitizers see any misuse in every test pass.
#include "content/Utf16TextWriter.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UnicodeText.h"
#include "sdk/screens/BundleTextFiles.h"
#include "sdk/screens/MTXStoreInfo.h"
#include "support/FuzzRuns.h"
#include "support/StoreScreen.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Each seed is a whole archive before it is damaged. Every damaged root goes through both decoders
// and the results are thrown away, so the test passes when decoding ends without a crash or
// sanitizer report, whether it gave an object or nothing.
TEST(StoreFuzz, DamagedStatusArchivesDecodeOrAreRefused) {
    using platform::Value;
    // Item 5 has both a state and a version while item 17 has a state alone, so the seed also
    // holds an id that the versions dictionary lacks.
    Value states = Value::dictionary();
    states.set("5", "3");
    states.set("17", "2");
    Value versions = Value::dictionary();
    versions.set("5", "1.0");
    MTXStoreInfo info = [] {
        // An archive with nothing but its class name decodes to an empty store info, which the
        // lines below fill with one item, one ticker and one category.
        MTXStoreInfo made = *MTXStoreInfo::initWithCoder(*platform::KeyedDecoder::open(
            Value(Value::Dictionary{{"$class", "MTXStoreInfo"}}), {MTXStoreInfo::kClassName}));
        made.mtxItemsList = {testsupport::storeItem(5, false, true)};
        Ticker ticker;
        ticker.m_Message = "t";
        made.mtxTickerList = {ticker};
        made.m_VisitedCats = {"New"};
        return made;
    }();
    // The second seed leaves the versions out, giving an array of one element where the first has
    // two.
    std::string const seeds[] = {
        *platform::archivedData(Value(Value::Array{states, versions})),
        *platform::archivedData(Value(Value::Array{states})),
        *platform::archivedData(info.encodeWithCoder().object()),
    };
    testsupport::fuzzArchives(seeds, 20261219, [](Value const& root) {
        std::optional<std::string> const bytes = platform::archivedData(root);
        // A damaged root that cannot be archived again has no bytes for the status decoder, but
        // the store info decoder below still gets it.
        if (bytes)
            (void)MTXStoreInfo::decodeStatusData(*bytes);
        if (auto decoder = platform::KeyedDecoder::open(root, {MTXStoreInfo::kClassName}))
            (void)MTXStoreInfo::initWithCoder(*decoder);
    });
}

// Runs take the three seeds in turn: run 0, 3 and 6 use the first, so 600 runs give each seed 200
// unless the time limit ends the loop sooner.
TEST(StoreFuzz, DamagedTextFilesGiveATableOrNone) {
    std::string const seeds[] = {
        R"({"strings":[{"en":[{"LoadingItems":"Loading"}]},{"fr":[{"LoadingItems":"Charge"}]}]})",
        R"({"image_names":[{"fr":[]},{"en":[{"ExitImg":"x.png"}]}]})",
        R"({"en":"<p>Help</p>","fr":"<p>Aide</p>"})",
    };
    std::mt19937 random(20261220);
    auto const inTime = testsupport::deadlineIn(3);
    for (int run = 0; run < 600 && inTime(); ++run) {
        std::string const& seed = seeds[run % std::size(seeds)];
        std::vector<uint8_t> utf16;
        std::string error;
        // The text is turned into well-formed UTF-16 first, so the damage falls on the encoded
        // bytes and reaches the decoder as well as the JSON parser.
        ASSERT_TRUE(content::writeUtf16Text(seed, utf16, error)) << error;
        std::vector<uint8_t> const damaged = testsupport::mutate(utf16, {}, random);
        std::optional<std::string> const text = platform::utf8FromUtf16(
            std::string_view(reinterpret_cast<char const*>(damaged.data()), damaged.size()));
        std::optional<platform::Value> const root =
            text ? platform::parseJson(*text) : std::nullopt;
        // Text that no longer decodes or parses counts as refused, which is a good outcome here.
        if (!root)
            continue;
        // French stands in each seed and German in none, so both a present and an absent language
        // are asked for.
        for (char const* key : {"strings", "image_names"})
            for (char const* language : {"fr", "de"})
                if (std::optional<platform::Value> table = sdk::languageTable(*root, key, language))
                    (void)table->find("LoadingItems");
    }
}

}  // namespace
