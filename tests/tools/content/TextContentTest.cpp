// The string-file and font-table writers, and the demo bundle's texts and fonts parts.
#include "content/FontTableWriter.h"
#include "content/StringFileWriter.h"
#include "content/demo/Fonts.h"
#include "content/demo/Texts.h"
#include "support/BuildPaths.h"

#include "support/TempDir.h"
#include "text/StringConstants.h"
#include "text/TextFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

using content::BundleBuilder;
using testsupport::TempDir;

// Takes ints so that a list can mix numbers and character literals; each value is cut down to its
// low eight bits.
std::vector<uint8_t> bytesOf(std::initializer_list<int> values) {
    std::vector<uint8_t> bytes;
    for (int v : values)
        bytes.push_back(static_cast<uint8_t>(v));
    return bytes;
}

TEST(StringFileWriter, WritesIdentifierHeaderCountAndTexts) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(content::writeStringFile({"h", {"ab", "", "\xC3\xA4"}}, bytes, error)) << error;
    std::vector<uint8_t> expected(std::begin(textfiles::IDENTIFIER),
                                  std::end(textfiles::IDENTIFIER));
    // Lengths are two bytes and the count is four, all with the high byte first. After the header
    // "h" come three texts: "ab" with length 2, an empty one that is only its length 0, and one
    // accented letter with length 2, because lengths count UTF-8 bytes and not characters.
    std::vector<uint8_t> const rest =
        bytesOf({0, 1, 'h', 0, 0, 0, 3, 0, 2, 'a', 'b', 0, 0, 0, 2, 0xC3, 0xA4});
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(bytes, expected);
}

TEST(StringFileWriter, LongTextsFitTheirLengthFieldOthersAreErrors) {
    std::vector<uint8_t> bytes;
    std::string error;
    // Longer than the engine's own 512-byte texts: a help text.
    EXPECT_TRUE(content::writeStringFile({"", {std::string(3000, 'x')}}, bytes, error));
    // Identifier 13, length of the empty header 2, count 4, length of the text 2, then the 3000
    // bytes themselves: 3021 in all.
    EXPECT_EQ(bytes.size(), 13u + 2 + 4 + 2 + 3000);
    // The length field has two bytes and holds at most 65535, so 70000 must be refused rather than
    // cut short. The error names the text by its index, counted from zero.
    EXPECT_FALSE(content::writeStringFile({"", {std::string(70000, 'x')}}, bytes, error));
    EXPECT_NE(error.find("text 0"), std::string::npos);
    // The byte 0xFF never occurs in valid UTF-8. The good text before it shows that the error
    // names the position of the bad one.
    EXPECT_FALSE(content::writeStringFile({"", {"ok", "\xFF"}}, bytes, error));
    EXPECT_NE(error.find("text 1"), std::string::npos);
}

TEST(FontTableWriter, WritesCountAndEntries) {
    // The fields get values that differ from one another, so two fields written in the wrong order
    // would show in the bytes.
    content::FontEntry font;
    font.systemName = "A";
    font.size = 1.0f;
    font.style = 2;
    font.dropShadow = true;
    font.shadowX = -1;
    font.shadowY = 3;
    font.shadowBlur = 4;
    font.color = 0x123456;
    font.outlineColor = 0xABCDEF;
    font.shadowColor = 0x80000000;
    font.cacheSlots = 9;
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(content::writeFontTable(std::vector<content::FontEntry>{font}, bytes, error));
    // In order: the count 1, the name "A" behind its two-byte length, a second name that is empty,
    // then four bytes for each remaining field. The size 1.0 is stored as its float bits, 3F 80 00
    // 00, the shadow's x of -1 as four FF bytes, and the drop shadow flag as a full 1.
    EXPECT_EQ(bytes,
              bytesOf({0,    0,    0,    1, 0,    1,    'A',  0,    0, 0x3F, 0x80, 0, 0, 0, 0, 0, 2,
                       0,    0,    0,    1, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0,    0,    3, 0, 0, 0, 4, 0,
                       0x12, 0x34, 0x56, 0, 0xAB, 0xCD, 0xEF, 0x80, 0, 0,    0,    0, 0, 0, 9}));
}

TEST(DemoTexts, NamesTheIdListLacksOrLocalesLackAreErrors) {
    TempDir source, out;
    BundleBuilder bundle(source.path(), out.path());
    // One good text, one name that is not in the id list and one listed name with a number for its
    // text.
    std::string json =
        "{\"LANGUAGE_NAME\": \"Testisch\", \"NO_SUCH_TEXT\": \"x\", \"MENU_PLAY\": 5}";
    std::map<int, std::string> const texts = content::demo::readLocaleTexts(bundle, "tt", json);
    EXPECT_EQ(texts.at(StringConstants::LANGUAGE_NAME), "Testisch");
    // Searches the builder's error list by reference at each call, so it also sees what the second
    // read further down adds.
    auto const mentions = [&](std::string const& part) {
        return std::any_of(bundle.errors().begin(), bundle.errors().end(),
                           [&](std::string const& e) { return e.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(mentions("NO_SUCH_TEXT is not a text id"));
    EXPECT_TRUE(mentions("MENU_PLAY is not a string"));
    EXPECT_TRUE(mentions("lacks BUTTON_OK"));
    // Every listed name but the one given is reported missing.
    EXPECT_EQ(bundle.errors().size(), 2 + StringConstants::COUNT - 1);
    content::demo::readLocaleTexts(bundle, "tt", "[1, 2]");
    EXPECT_TRUE(mentions("not a JSON object"));
}

TEST(DemoTexts, EachLocaleGetsItsTwoStringFiles) {
    TempDir out;
    BundleBuilder bundle(testsupport::demoSourcesFolder(), out.path());
    content::demo::writeStrings(bundle);
    EXPECT_TRUE(bundle.errors().empty()) << bundle.errors().front();
    for (char const* locale : {"en", "de"}) {
        for (char const* file : {textfiles::HEADER_FILE, textfiles::GENERIC_FILE}) {
            std::string const bytes =
                testsupport::readFile(out.file(std::string("res/") + locale + ".lproj/" + file));
            // The identifier alone takes 13 bytes, so a longer file has content behind it.
            ASSERT_GT(bytes.size(), 13u) << locale << " " << file;
            EXPECT_EQ(bytes.substr(0, 13), std::string(std::begin(textfiles::IDENTIFIER),
                                                       std::end(textfiles::IDENTIFIER)));
        }
    }
}

TEST(DemoFonts, EntriesNeedANameAndASize) {
    TempDir source, out;
    BundleBuilder bundle(source.path(), out.path());
    std::vector<content::FontEntry> const fonts =
        content::demo::readFontEntries(bundle, R"({"fonts": [
        {"system": "Helvetica", "size": 20},
        {"trueType": 229, "size": 30, "style": 2, "color": "FF0000", "outline": "000000",
         "shadow": {"x": 1, "y": 2, "blur": 3, "color": "80102030"}, "cache": 4}]})");
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(fonts[0].systemName, "Helvetica");
    // The description gives a resource number, and the entry comes back with the file name that
    // belongs to it.
    EXPECT_EQ(fonts[1].trueTypeName, "HelveticaNeueLTStd_MdExO.otf");
    EXPECT_EQ(fonts[1].color, 0xFF0000u);
    EXPECT_TRUE(fonts[1].dropShadow);
    EXPECT_EQ(fonts[1].shadowY, 2);
    EXPECT_EQ(fonts[1].shadowColor, 0x80102030u);
    EXPECT_EQ(fonts[1].cacheSlots, 4);
    EXPECT_TRUE(bundle.errors().empty());

    // Wrong types are errors, never a crash.
    for (char const* bad : {R"({"fonts": [{"size": 20}]})", R"({"fonts": [{"system": "A"}]})",
                            R"({"fonts": [{"system": 3, "size": 20}]})",
                            R"({"fonts": [{"trueType": 9999, "size": 20}]})",
                            R"({"fonts": [{"system": "A", "size": 20, "color": "red"}]})",
                            R"({"fonts": [{"system": "A", "size": 20, "style": "bold"}]})",
                            R"({"fonts": [{"system": "A", "size": 20, "outline": "000000"}]})",
                            R"({"fonts": [{"system": "A", "size": 20, "shadow": {"x": "1"}}]})",
                            R"({"fonts": 3})", "not json"}) {
        // A new builder for each bad input, so an error left by one cannot satisfy the check for
        // the next. Each input must give both an empty list and an error; the outline case shows
        // that a system font may not have an outline.
        BundleBuilder failing(source.path(), out.path());
        EXPECT_TRUE(content::demo::readFontEntries(failing, bad).empty()) << bad;
        EXPECT_FALSE(failing.errors().empty()) << bad;
    }
}

TEST(DemoFonts, TableAndTrueTypeFilesLandInTheBundle) {
    TempDir out;
    BundleBuilder bundle(testsupport::demoSourcesFolder(), out.path());
    content::demo::writeFonts(bundle);
    EXPECT_TRUE(bundle.errors().empty()) << bundle.errors().front();
    // The table opens with a four-byte count, so anything longer holds entries as well.
    EXPECT_GT(testsupport::readFile(out.file("res/fonts.bin")).size(), 4u);
    std::string const font = testsupport::readFile(out.file("res/HelveticaNeueLTStd_MdExO.otf"));
    ASSERT_GT(font.size(), 1000u);
    // The length 4 has to be given: the text starts with a zero byte, and without a length the
    // string would end there and be empty. These four bytes open a font file with TrueType
    // outlines, whatever its extension says.
    EXPECT_EQ(font.substr(0, 4), std::string("\0\1\0\0", 4));

    // A file the packages did not install names its package.
    TempDir source;
    // The font list is left empty, so the absent file is the only thing that can be reported.
    source.write("fonts.json", R"({"trueTypeFiles": [{"resource": 229, "from": "/nonexistent/x.ttf",
        "package": "fonts-example"}], "fonts": []})");
    BundleBuilder missing(source.path(), out.path());
    content::demo::writeFonts(missing);
    ASSERT_EQ(missing.errors().size(), 1u);
    EXPECT_NE(missing.errors()[0].find("fonts-example"), std::string::npos);
}

}  // namespace
