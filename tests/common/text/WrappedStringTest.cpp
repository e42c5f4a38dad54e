// Word wrapping in a monospaced TrueType font (every character as wide as the next): where
// lines break, how many there may be, and where each line of a block is drawn.
#include "text/WrappedString.h"

#include "microedition/iphone/GraphicsIPhoneCG.h"
#include "platform/foundation/Locale.h"
#include "support/Strings.h"
#include "support/TextBundle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using midp::ReferenceCountedPointer;
using midp::String;
using testsupport::str;

namespace {

// These indices must match the order in which SetUp writes the font table.
constexpr int MONO = 0;
constexpr int SANS = 1;

// The image copies the cache makes onto the graphics, and the clip it reports.
class RegionGraphics : public midp::GraphicsIPhoneCG {
public:
    // There is no context behind this graphics. The wide clip lets every line through until a test
    // narrows it.
    RegionGraphics() : GraphicsIPhoneCG(nullptr) { setClip(0, 0, 1024, 768); }
    // Only the target position is kept, one entry per line drawn, so the number of copies is also
    // the number of lines that were not skipped.
    void drawRegion(midp::Image const*, int, int, int, int, int, int x, int y, int) override {
        copies.push_back({x, y});
    }
    std::vector<std::pair<int, int>> copies;
};

// Unlike a plain member, the pointer lets the TextSystem wait until SetUp has written the bundle.
// It is declared after the folders and is therefore destroyed before them.
class WrappedStringTest : public ::testing::Test {
protected:
    testsupport::GameFolders folders;
    std::unique_ptr<testsupport::TextSystem> system;
    int charWidth = 0;

    void SetUp() override {
        platform::setPreferredLanguage("en");
        // Subtracting 2048 turns a text id into its list position. The list ends at MENU_PLAY, so
        // any other id filled in here must lie below it.
        std::vector<std::string> texts(size_t(TextManager::MENU_PLAY - 2048 + 1));
        texts[size_t(TextManager::RESULT_BAGS_TEMPLATE - 2048)] = "Found \\0 bags";
        texts[size_t(TextManager::MENU_PLAY - 2048)] = "Play now";
        testsupport::writeLocale(folders, "en", {"English"}, texts);
        testsupport::copyToRes(folders, "mono.ttf", testsupport::DEJAVU_SANS_MONO);
        testsupport::writeFontTable(folders, {testsupport::trueTypeFont(20, "mono.ttf"),
                                              testsupport::platformFont("Helvetica", 16)});
        system = std::make_unique<testsupport::TextSystem>();
        // In the monospaced font one character's width serves for all, so tests can give widths as
        // a number of characters.
        charWidth = text().getStringRenderer(MONO)->charWidth('a');
        ASSERT_GT(charWidth, 0);
    }
    void TearDown() override { platform::setPreferredLanguage(""); }
    TextManager& text() { return system->text(); }

    // Cuts the lines out of the wrapped text by their start and length, which is all a
    // WrappedString is asked for here. The characters are narrowed to char, so test texts have to
    // stay ASCII.
    static std::vector<std::string> lines(WrappedString const& wrapped) {
        std::vector<std::string> out;
        std::u16string_view const all = wrapped.getText() ? wrapped.getText()->view() : u"";
        for (int i = 0; i < wrapped.getLineCount(); ++i) {
            std::u16string const line(
                all.substr(size_t(wrapped.getLineStart(i)), size_t(wrapped.getLineLength(i))));
            out.push_back(std::string(line.begin(), line.end()));
        }
        return out;
    }
};

TEST_F(WrappedStringTest, LinesBreakAtTheTextsBreaksSpacesHyphensAndTheWidth) {
    struct Case {
        char const* name;
        char const* text;
        int width;  // in characters; 0 means narrower than one character
        std::vector<std::string> lines;
    };
    // In "ab cd" at width 4, "ab c" would fit but splits a word, so the break goes back to the
    // space; at width 5 the whole text fits. A hyphen stays on the upper line, so "well-" takes 5
    // of its 6 characters. When not even one character fits, an empty line comes first and then
    // one character per line, so wrapping still reaches the end.
    Case const cases[] = {
        {"space between words belongs to neither line", "ab cd", 4, {"ab", "cd"}},
        {"a fitting text is one line", "ab cd", 5, {"ab cd"}},
        {"breaks after a hyphen", "well-known", 6, {"well-", "known"}},
        {"a long word is cut as often as needed", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"several spaces are dropped at a break", "ab   cd", 5, {"ab", "cd"}},
        {"several spaces stay inside a line", "ab   cd", 10, {"ab   cd"}},
        {"spaces at the start of a line stay", "  ab", 10, {"  ab"}},
        {"vertical bar breaks", "a|b", 10, {"a", "b"}},
        {"newline breaks", "a\nb", 10, {"a", "b"}},
        {"trailing newline leaves an empty line", "a\n", 10, {"a", ""}},
        {"trailing space is no line", "x ", 10, {"x"}},
        {"a line of spaces is empty", "a\n   \nb", 10, {"a", "", "b"}},
        {"trailing spaces before a break are dropped", "ab  |cd", 10, {"ab", "cd"}},
        {"an empty text is one empty line", "", 10, {""}},
        {"narrower than a character", "ab", 0, {"", "a", "b"}},
        {"word moves down, the break after it holds", "ab cd ef", 5, {"ab cd", "ef"}},
    };
    for (Case const& c : cases) {
        WrappedString wrapped(&text());
        // Half a character stands for the width 0 rows, which keeps the width above zero but too
        // small for any character.
        int const width = c.width > 0 ? c.width * charWidth : charWidth / 2;
        wrapped.wrapString(str(c.text), MONO, width);
        EXPECT_EQ(lines(wrapped), c.lines) << c.name;
    }
}

TEST_F(WrappedStringTest, PlaceholdersAreFilledBeforeWrapping) {
    text().dynamicString(TextManager::RUNTIME_STRING_SCRATCH, TextManager::RESULT_BAGS_TEMPLATE,
                         str("12"));
    WrappedString wrapped(&text());
    // "Found 12" is exactly 8 characters, so it fills the line and the space after it is dropped.
    // Wrapping the unfilled template would break elsewhere.
    wrapped.wrapString(TextManager::RUNTIME_STRING_SCRATCH, MONO, 8 * charWidth);
    EXPECT_EQ(lines(wrapped), (std::vector<std::string>{"Found 12", "bags"}));
    // Wrapping again with the same object replaces the earlier lines.
    wrapped.wrapString(TextManager::MENU_PLAY, MONO, 4 * charWidth);
    EXPECT_EQ(lines(wrapped), (std::vector<std::string>{"Play", "now"}));
}

TEST_F(WrappedStringTest, SubStringsWrapOnlyTheirRange) {
    WrappedString wrapped(&text());
    ReferenceCountedPointer<String> const all(str("xx ab cd yy"));
    // The last two arguments are a start and a length: 5 characters from index 3 are "ab cd".
    wrapped.wrapSubString(all, MONO, 4 * charWidth, 3, 5);
    EXPECT_EQ(lines(wrapped), (std::vector<std::string>{"ab", "cd"}));
    // Line starts count from the beginning of the whole text, not of the range.
    EXPECT_EQ(wrapped.getLineStart(0), 3);
    // A range outside the text wraps nothing.
    wrapped.wrapSubString(all, MONO, 100, 8, 10);
    EXPECT_EQ(wrapped.getLineCount(), 0);
    wrapped.wrapSubString(all, MONO, 100, -1, 2);
    EXPECT_EQ(wrapped.getLineCount(), 0);
    // The cast selects the string overload, as wrapString also takes a text id. Null gives no line
    // at all, while an empty text gives one empty line.
    wrapped.wrapString(static_cast<String*>(nullptr), MONO, 100);
    EXPECT_EQ(wrapped.getLineCount(), 0);
}

TEST_F(WrappedStringTest, TablesHoldAtMost255LinesAndPositionsUpTo32767) {
    std::string many;
    for (int i = 0; i < 600; ++i)
        many += "a\n";
    WrappedString wrapped(&text());
    wrapped.wrapString(str(many), MONO, 10 * charWidth);
    // The 600 breaks ask for far more lines than the table holds, and the rest is left out.
    ASSERT_EQ(wrapped.getLineCount(), WrappedString::MAX_LINES);
    EXPECT_EQ(lines(wrapped).back(), "a");

    // A long notification text of narrow lines stops at the last line that fits.
    std::string words;
    // 10000 characters stay well below the position limit, so here it is the number of lines that
    // ends the wrapping, at one word each.
    for (int i = 0; i < 2000; ++i)
        words += "word ";
    wrapped.wrapString(str(words), MONO, 4 * charWidth);
    EXPECT_EQ(wrapped.getLineCount(), WrappedString::MAX_LINES);
    EXPECT_EQ(lines(wrapped)[254], "word");

    // Here the position limit comes first: 32 full lines of 1000 characters and one of 767 make
    // 32767, far fewer than 255 lines.
    wrapped.wrapString(str(std::string(40000, 'a')), MONO, 1000 * charWidth);
    int covered = 0;
    for (int i = 0; i < wrapped.getLineCount(); ++i)
        covered += wrapped.getLineLength(i);
    EXPECT_EQ(covered, 32767);
}

TEST_F(WrappedStringTest, CopiesKeepTheirOwnLines) {
    WrappedString first(&text());
    first.wrapString(str("ab cd"), MONO, 4 * charWidth);
    WrappedString copy(first);
    // Wrapping the source again after the copy shows that the two do not share their line tables.
    first.wrapString(str("one"), MONO, 10 * charWidth);
    EXPECT_EQ(lines(copy), (std::vector<std::string>{"ab", "cd"}));
    copy = first;
    EXPECT_EQ(lines(copy), (std::vector<std::string>{"one"}));
}

TEST_F(WrappedStringTest, BlocksAreAnchoredAndClippedLineByLine) {
    WrappedString wrapped(&text());
    wrapped.wrapString(str("aa bb cc"), MONO, 2 * charWidth);
    ASSERT_EQ(wrapped.getLineCount(), 3);
    StringRenderer* const renderer = text().getStringRenderer(MONO);
    int const lineHeight = renderer->getHeight();
    int const leading = renderer->getLeading();
    int padLeft = 0, padRight = 0, padTop = 0, padBottom = 0;
    // The cached image is larger than the text by this padding, so each copy starts that much
    // further left and up than the text itself. The expected positions below subtract it.
    renderer->getStringTexturePadding(padLeft, padRight, padTop, padBottom);
    // The leading is space between lines, so the last line does not count it.
    EXPECT_EQ(wrapped.getWrappedTextHeight(), 3 * lineHeight - leading);

    // Vertical centre: the block starts half its height above y; lines are drawn from the top.
    ReferenceCountedPointer<RegionGraphics> const g(new RegionGraphics());
    wrapped.draw(g, 500, 300, 0x10 | 2);
    ASSERT_EQ(g->copies.size(), 3u);
    int const top = 300 - (3 * lineHeight - leading) / 2;
    int const lineWidth = renderer->stringWidth(str("aa"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g->copies[size_t(i)].second, top + i * lineHeight - padTop) << i;
        EXPECT_EQ(g->copies[size_t(i)].first, 500 - padLeft - lineWidth / 2) << i;  // centred
    }
    // Bottom: the block ends at y.
    g->copies.clear();
    // The anchor alone moves the block: the first line goes up by the full block height, without
    // the halving used for the centre.
    wrapped.draw(g, 0, 300, 0x20 | 1);
    ASSERT_EQ(g->copies.size(), 3u);
    EXPECT_EQ(g->copies[0].second, 300 - (3 * lineHeight - leading) - padTop);

    // Lines outside the clip are skipped but keep their place.
    g->copies.clear();
    // A clip one pixel high at the top of the second line: the first line ends just above it and
    // the third starts below.
    g->setClip(0, 100 + lineHeight, 1024, 1);
    wrapped.draw(g, 0, 100, 8 | 1);
    ASSERT_EQ(g->copies.size(), 1u);
    EXPECT_EQ(g->copies[0].second, 100 + lineHeight - padTop);

    // A range of lines, and empty lines taking their height without a draw.
    g->setClip(0, 0, 1024, 768);
    g->copies.clear();
    // Starts at the second line and asks for more than the two that are left. The first line drawn
    // takes y itself, so skipped leading lines leave no gap.
    wrapped.drawLinesWithFont(g, MONO, 0, 100, 9, 1, 5);
    ASSERT_EQ(g->copies.size(), 2u);
    EXPECT_EQ(g->copies[1].second, 100 + lineHeight - padTop);
    g->copies.clear();
    wrapped.wrapString(str("a\n\nb"), MONO, 10 * charWidth);
    wrapped.draw(g, 0, 100, 9);
    ASSERT_EQ(g->copies.size(), 2u);
    // The b is two line heights down although only one line was drawn before it.
    EXPECT_EQ(g->copies[1].second, 100 + 2 * lineHeight - padTop);
}

TEST_F(WrappedStringTest, AnotherFontKeepsTheBreaks) {
    WrappedString wrapped(&text());
    wrapped.wrapString(str("aa bb cc"), MONO, 2 * charWidth);
    ReferenceCountedPointer<RegionGraphics> const g(new RegionGraphics());
    // The breaks found with MONO are kept as they are; only the glyphs and the distance between
    // lines come from SANS.
    wrapped.drawWithFont(g, SANS, 0, 0, 9);
    EXPECT_EQ(g->copies.size(), 3u);
    EXPECT_EQ(g->copies[1].second - g->copies[0].second, text().getLineHeight(SANS));
    // A font index that is no font draws nothing.
    g->copies.clear();
    // The table holds two fonts, so index 7 has no renderer.
    wrapped.drawWithFont(g, 7, 0, 0, 9);
    EXPECT_TRUE(g->copies.empty());
}

}  // namespace
