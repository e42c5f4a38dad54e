// The social texts' language files: English under every translation, bad sources refused, the
// demo's eight files written at the bundle's top, and English wording for every key the SDK's
// string manager looks up.
#include "content/demo/SocialTexts.h"
#include "support/BuildPaths.h"

#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "support/GameFolders.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using content::demo::social::mergedTexts;
using content::demo::social::TextList;
using Json = nlohmann::ordered_json;

// The key names the SDK's string manager looks texts up by, in its index order.
constexpr std::string_view TEXT_KEYS[] = {
#define TESSEL_TEXT_KEY(name) #name,
#include "sdk/screens/TESSEL_StringKeys.def"
#undef TESSEL_TEXT_KEY
};

TEST(SocialTexts, ATranslationTakesEnglishWhereItHasNoWording) {
    Json const english = Json::parse(R"({"A_STR": "News", "B_STR": "Friends", "C_STR": "OK"})");
    struct Case {
        char const* name;
        char const* translation;
        // No value means the translation must be refused as a whole, not merged in part.
        std::optional<TextList> expected;
        // The exact message expected, which stays empty when the merge succeeds.
        std::string bad;
    };
    // The second case lists C_STR before A_STR and leaves B_STR out, yet expects A, B, C with the
    // English "Friends" in the gap: the keys come from English and the translation only replaces
    // wordings. An empty text is refused rather than treated as a gap to fill.
    Case const cases[] = {
        {"English itself", R"({"A_STR": "News", "B_STR": "Friends", "C_STR": "OK"})",
         TextList{{"A_STR", "News"}, {"B_STR", "Friends"}, {"C_STR", "OK"}}, ""},
        {"some translated, in another order", R"({"C_STR": "D'accord", "A_STR": "Actualités"})",
         TextList{{"A_STR", "Actualités"}, {"B_STR", "Friends"}, {"C_STR", "D'accord"}}, ""},
        {"nothing translated", "{}",
         TextList{{"A_STR", "News"}, {"B_STR", "Friends"}, {"C_STR", "OK"}}, ""},
        {"a key English lacks", R"({"A_STRR": "Actualités"})", std::nullopt,
         "A_STRR has no English text"},
        {"an empty text", R"({"B_STR": ""})", std::nullopt, "B_STR is not a non-empty text"},
        {"a number", R"({"B_STR": 3})", std::nullopt, "B_STR is not a non-empty text"},
        {"not an object", R"(["A_STR"])", std::nullopt, "not an object of texts"},
    };
    for (Case const& c : cases) {
        // A fresh string for each case, so a message left by an earlier one cannot be mistaken for
        // this one's.
        std::string bad;
        EXPECT_EQ(mergedTexts(english, Json::parse(c.translation), bad), c.expected) << c.name;
        EXPECT_EQ(bad, c.bad) << c.name;
    }
    std::string bad;
    // English is held to the same rule as the translations: its null text is refused even though
    // the translation is an empty object and has nothing wrong in it.
    EXPECT_FALSE(mergedTexts(Json::parse(R"({"A_STR": null})"), Json::object(), bad));
    EXPECT_EQ(bad, "A_STR is not a non-empty text");
}

TEST(SocialTexts, TheDemoWritesEightFilesWhereTheBundleLookupFindsThem) {
    testsupport::GameFolders folders;
    // The files are written into the bundle of the test's game folders and then found by name
    // through bundleLookup, so the test covers where they land as well as what they hold.
    content::BundleBuilder bundle(testsupport::demoSourcesFolder(), folders.bundle().path());
    content::demo::social::writeSocialTexts(bundle);
    ASSERT_TRUE(bundle.errors().empty()) << bundle.errors().front();
    std::optional<platform::Value> english;
    for (char const* name : {"English Text.plist", "Chinese Simplified Text.plist",
                             "French Text.plist", "German Text.plist", "Italian Text.plist",
                             "Japanese Text.plist", "Korean Text.plist", "Spanish Text.plist"}) {
        SCOPED_TRACE(name);
        std::optional<std::string> const path = platform::bundleLookup("", name);
        ASSERT_TRUE(path);
        std::optional<platform::Value> const texts = platform::readPropertyList(*path);
        ASSERT_TRUE(texts && texts->asDictionary());
        // The first file read becomes the reference for the rest, so English must stay first in
        // the list. In its own round it is compared with itself.
        if (!english)
            english = texts;
        // Every language holds every key English has.
        ASSERT_EQ(texts->asDictionary()->size(), english->asDictionary()->size());
        // Since the sizes are equal, finding each English key here also rules out a key that
        // English lacks.
        for (auto const& [key, value] : *english->asDictionary())
            EXPECT_TRUE(texts->find(key)) << key;
    }
}

// A key without English shows as an empty label or popup in every language, since the others
// fall back to English. The bundle the build made is read; the missing keys are named together.
TEST(SocialTexts, TheBuiltBundleHasEnglishForEveryKey) {
    // Adding a key to the included list or removing one changes this count, so the number has to
    // be changed along with it.
    EXPECT_EQ(std::size(TEXT_KEYS), 420u);
    std::optional<platform::Value> const english = platform::readPropertyList(
        std::string(testsupport::demoBundleFolder()) + "/English Text.plist");
    ASSERT_TRUE(english && english->asDictionary());
    std::vector<std::string_view> missing;
    for (std::string_view key : TEXT_KEYS) {
        platform::Value const* text = english->find(std::string(key));
        // The order matters: a key that is absent or holds something other than a string is caught
        // before the text is dereferenced to see whether it is empty.
        if (!text || !text->asString() || text->asString()->empty())
            missing.push_back(key);
    }
    EXPECT_EQ(missing, std::vector<std::string_view>{}) << missing.size() << " keys have no text";
}

TEST(SocialTexts, ABrokenTranslationFailsTheBuild) {
    testsupport::TempDir source;
    testsupport::TempDir out;
    source.write("social_texts/en.json", R"({"A_STR": "News"})");
    // All seven translations start out as valid, empty objects, which simply take the English
    // texts. German and Korean are then replaced below, so they are the only possible causes of
    // errors.
    for (char const* code : {"zh", "fr", "de", "it", "ja", "ko", "es"})
        source.write("social_texts/" + std::string(code) + ".json", "{}");
    source.write("social_texts/de.json", R"({"A_STR": ""})");
    source.write("social_texts/ko.json", "not json");
    content::BundleBuilder bundle(source.path(), out.path());
    content::demo::social::writeSocialTexts(bundle);
    // Two kinds of failure are expected: German parses but holds an empty text, and Korean does
    // not parse at all. The count is asserted first because the lines below index into the list.
    ASSERT_EQ(bundle.errors().size(), 2u);
    EXPECT_EQ(bundle.errors()[0], "social_texts/de.json: A_STR is not a non-empty text");
    EXPECT_EQ(bundle.errors()[1], "social_texts/ko.json is not a JSON object");
    // A refused translation leaves no file behind, while the others are still written: one bad
    // source does not stop the rest.
    EXPECT_FALSE(platform::fileExists(out.file("German Text.plist")));
    EXPECT_TRUE(platform::fileExists(out.file("French Text.plist")));
}

}  // namespace
