// The demo bundle's more-games catalogue files: configurations naming a strings file the
// catalogue's lookup reads in every language the demo has, the static page and every picture
// the catalogue's screens name.
#include "content/Utf16TextWriter.h"
#include "content/demo/MoreGamesFiles.h"
#include "platform/foundation/PropertyList.h"
#include "platform/graphics/ImageDecoder.h"
#include "sdk/screens/PRXController.h"
#include "support/BuildPaths.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Follows the catalogue's own path: a configuration names the strings file, the strings file gives
// the texts of a language, and one of those texts names the static page.
TEST(MoreGamesFiles, TheDemoBundleHoldsTextsPageAndPictures) {
    testsupport::TempDir out;
    content::BundleBuilder bundle(testsupport::demoSourcesFolder(), out.path());
    content::demo::writeMoreGamesFiles(bundle);
    ASSERT_TRUE(bundle.errors().empty()) << bundle.errors().front();
    std::string stringsFile;
    for (char const* config : {"prxconfig_ipad.plist", "prxconfig_iphone.plist"}) {
        std::optional<platform::Value> const plist = platform::readPropertyList(out.file(config));
        ASSERT_TRUE(plist) << config;
        platform::Value const* name = plist->find("StringsFile");
        ASSERT_TRUE(name && name->asString()) << config;
        stringsFile = *name->asString();
    }
    // Opened as binary so that no byte is translated. If the file is missing, mark keeps its two
    // zero bytes and the comparison fails.
    std::ifstream strings(out.file(stringsFile), std::ios::binary);
    char mark[2] = {};
    strings.read(mark, 2);
    EXPECT_EQ(std::string(mark, 2), "\xFF\xFE");  // UTF-16, little-endian, with its mark
    // The keys are looked up exactly as spelled, including the lower-case s in CatHotstr.
    constexpr char const* KEYS[] = {"CatYouStr",    "CatNewStr",   "CatHotstr", "CatAllStr",
                                    "CatSoonStr",   "MoreStr",     "GamesStr",  "AlertButStr",
                                    "ServerErrMsg", "AlertMsgStr", "StaticPage"};
    for (char const* language : {"en", "fr", "de"}) {
        platform::Value const table =
            PRXController::getFileContents(out.file(stringsFile), "strings", language);
        for (char const* key : KEYS) {
            platform::Value const* text = table.find(key);
            ASSERT_TRUE(text && text->asString() && !text->asString()->empty())
                << language << " " << key;
            // This text is a file name rather than something to show, so the file it names must
            // exist in the bundle too.
            if (std::string(key) == "StaticPage") {
                EXPECT_TRUE(std::ifstream(out.file(*text->asString())).good()) << language;
            }
        }
    }
    // The ô is F4 00 in the UTF-16 file and C3 B4 in UTF-8, so this checks the conversion as well
    // as the choice of language. The result can be dereferenced unchecked because the loop has
    // already asserted this key for French.
    EXPECT_EQ(*PRXController::getFileContents(out.file(stringsFile), "strings", "fr")
                   .find("CatSoonStr")
                   ->asString(),
              "Bientôt");
    for (char const* picture :
         {"topbar.png", "bottombar_prx.png", "back_lo.png", "back_hi.png", "back_lo_ipad.png",
          "back_hi_ipad.png", "qklogo_prx.png", "you_lo.png", "you_hi.png", "prx_new_lo.png",
          "prx_new_hi.png", "hot_lo.png", "hot_hi.png", "all_lo.png", "all_hi.png", "soon_lo.png",
          "soon_hi.png", "prx_static_games.png"}) {
        // Decoding shows more than that the file exists: a picture that cannot be read comes back
        // empty.
        EXPECT_FALSE(platform::decodeImageFile(out.file(picture)).empty()) << picture;
    }
    EXPECT_EQ(platform::decodeImageFile(out.file("qklogo_prx.png")).width, 38);
}

TEST(CatalogueStringsWriter, RefusesTextThatIsNotUtf8) {
    std::vector<uint8_t> bytes;
    std::string error;
    // C3 opens a two-byte UTF-8 sequence, but a quote follows in place of the second byte.
    EXPECT_FALSE(content::writeUtf16Text("{\"a\":\"\xC3\"}", bytes, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(bytes.empty());
    ASSERT_TRUE(content::writeUtf16Text("\xF0\x9F\x98\x80", bytes, error, true));
    // U+1F600 lies beyond 16 bits and becomes a surrogate pair: 0x1F600 - 0x10000 = 0xF600, whose
    // upper ten bits give D83D and lower ten DE00. The last argument selects big-endian order,
    // hence the mark FE FF.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0xFE, 0xFF, 0xD8, 0x3D, 0xDE, 0x00}));
}

}  // namespace
