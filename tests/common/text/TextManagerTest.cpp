// The text manager over a small two-language bundle: texts by id, the live language switch,
// runtime texts and placeholders, numbers and times in the buffer ring, and the font table.
#include "text/TextManager.h"

#include "microedition/ByteArrayInputStream.h"
#include "platform/foundation/Locale.h"
#include "support/ByteStreams.h"
#include "support/Strings.h"
#include "support/TextBundle.h"
#include "text/FontIPhoneCGFont.h"
#include "text/FontIPhoneUIFont.h"
#include "text/LocaleManager.h"
#include "text/SystemStringRendererIPhone.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>

using midp::ReferenceCountedPointer;
using midp::String;
using testsupport::str;
using testsupport::text;

namespace {

// Subtracted from an id to get its place in the list, so TEXT_NONE itself lands at index 0.
constexpr int FIRST = StringConstants::TEXT_NONE;

// The generic texts by id, the ids between them empty.
std::vector<std::string> generic(std::map<int, std::string> const& byId) {
    // The map runs in ascending id order, so the list only grows. An id below FIRST must not be
    // passed: the negative difference would turn into a huge index.
    std::vector<std::string> texts;
    for (auto const& [id, value] : byId) {
        texts.resize(std::max<size_t>(texts.size(), size_t(id - FIRST + 1)));
        texts[size_t(id - FIRST)] = value;
    }
    return texts;
}

// A doubled backslash in these literals is a single one in the text, so the templates hold a
// backslash and a digit, which the text manager fills with an argument.
std::map<int, std::string> const ENGLISH = {
    {TextManager::TEXT_NONE, ""},
    {TextManager::MENU_PLAY, "Play"},
    {TextManager::SEPARATOR_TIME, ":"},
    {TextManager::SEPARATOR_DECIMAL, "."},
    {TextManager::SEPARATOR_THOUSANDS, ","},
    {TextManager::RESULT_BAGS_TEMPLATE, "Bags: \\0 of \\1"},
    {TextManager::UNLOCK_TEMPLATE_MANY, "Earn \\0 achievements"},
};
// The decimal and thousands separators are swapped against English, so the number and time tests
// can tell which language's separators were used.
std::map<int, std::string> const GERMAN = {
    {TextManager::TEXT_NONE, ""},
    {TextManager::MENU_PLAY, "Spielen"},
    {TextManager::SEPARATOR_TIME, ":"},
    {TextManager::SEPARATOR_DECIMAL, ","},
    {TextManager::SEPARATOR_THOUSANDS, "."},
    {TextManager::RESULT_BAGS_TEMPLATE, "Taschen: \\0 von \\1"},
    {TextManager::UNLOCK_TEMPLATE_MANY, "\\0 Erfolge"},
};

// The fixture only writes the bundle. Each test builds its own TextSystem in its body, which
// leaves it room to change the preferred language or add fonts before anything is read. In this
// bundle German is language 0 and English is language 1.
class TextManagerTest : public ::testing::Test {
protected:
    testsupport::GameFolders folders;

    void SetUp() override {
        // Has to be set before a TextSystem is built, because the start language is chosen then.
        platform::setPreferredLanguage("en");
        testsupport::writeLocale(folders, "de", {"Deutsch"}, generic(GERMAN));
        testsupport::writeLocale(folders, "en", {"English"}, generic(ENGLISH));
    }
    // The preferred language lives outside the fixture, so a test must not leave its choice to the
    // ones that follow.
    void TearDown() override { platform::setPreferredLanguage(""); }
};

TEST_F(TextManagerTest, InitReadsEveryHeaderAndTheCurrentLanguagesTexts) {
    testsupport::TextSystem system;
    TextManager& texts = system.text();
    ASSERT_EQ(texts.getLanguageCount(), 2);
    EXPECT_EQ(texts.getCurrentLanguage(), 1);
    EXPECT_EQ(text(texts.getCurrentLocale()), "en");
    EXPECT_EQ(text(texts.getLangString(TextManager::LANGUAGE_NAME, 0)), "Deutsch");
    EXPECT_EQ(text(texts.getLangString(TextManager::LANGUAGE_NAME, 1)), "English");
    // One past the last language: the lookup gives an empty text instead of reading beyond the
    // list.
    EXPECT_EQ(text(texts.getLangString(TextManager::LANGUAGE_NAME, 2)), "");
    EXPECT_EQ(text(texts.getString(TextManager::MENU_PLAY)), "Play");
    // Only the current language's generic texts are read.
    EXPECT_EQ(text(LocaleManager::getInstance()->getString(TextManager::MENU_PLAY, str("de"))), "");
}

TEST_F(TextManagerTest, LanguageSwitchesLiveAndRereadsOnlyTheGenericTexts) {
    testsupport::TextSystem system;
    TextManager& texts = system.text();
    texts.setCurrentLanguage(0);
    EXPECT_EQ(texts.getCurrentLanguage(), 0);
    EXPECT_EQ(text(texts.getString(TextManager::MENU_PLAY)), "Spielen");
    // The language name belongs to the header texts, which stay readable for a language that is
    // not current.
    EXPECT_EQ(text(texts.getLangString(TextManager::LANGUAGE_NAME, 1)), "English");
    // The old language's generic texts are let go.
    EXPECT_EQ(text(LocaleManager::getInstance()->getString(TextManager::MENU_PLAY, str("en"))), "");

    // The current index, or one outside the list, reads nothing again.
    testsupport::writeLocale(folders, "de", {"Deutsch"},
                             generic({{TextManager::MENU_PLAY, "Los"}}));
    // The file on disk now says "Los", so a needless read would show up as a changed text. None of
    // these three calls may pick it up.
    texts.setCurrentLanguage(0);
    texts.setCurrentLanguage(2);
    texts.setCurrentLanguage(-1);
    EXPECT_EQ(text(texts.getString(TextManager::MENU_PLAY)), "Spielen");
    // Going to English and back makes German a real switch again, and only then does the rewritten
    // file come in.
    texts.setCurrentLanguage(1);
    texts.setCurrentLanguage(0);
    EXPECT_EQ(text(texts.getString(TextManager::MENU_PLAY)), "Los");
}

TEST_F(TextManagerTest, StartLanguageFollowsTheDeviceLocale) {
    // Replaces the "en" from SetUp, which works only because the TextSystem is built after it.
    platform::setPreferredLanguage("de");
    testsupport::TextSystem system;
    EXPECT_EQ(text(system.text().getString(TextManager::MENU_PLAY)), "Spielen");
}

TEST_F(TextManagerTest, RuntimeTextsAreComposedIntoTheirSlots) {
    testsupport::TextSystem system;
    TextManager& texts = system.text();
    // A valid slot that nothing has been composed into yet gives null. Ids outside the slots give
    // an empty text instead, as the loop at the end checks.
    EXPECT_EQ(texts.getString(-5), nullptr);
    texts.dynamicString(TextManager::RUNTIME_STRING_SCRATCH, TextManager::RESULT_BAGS_TEMPLATE,
                        str("3"), str("7"));
    // Reading the scratch slot back by number pins RUNTIME_STRING_SCRATCH to -12, the lowest slot.
    EXPECT_EQ(text(texts.getString(-12)), "Bags: 3 of 7");
    texts.dynamicString(-3, TextManager::UNLOCK_TEMPLATE_MANY, str("5"));
    EXPECT_EQ(text(texts.getString(-3)), "Earn 5 achievements");
    // Slots outside -12 to -3 are ignored; ids below them and -1, -2 read as empty.
    texts.dynamicString(-13, TextManager::MENU_PLAY, str("x"));
    texts.dynamicString(-2, TextManager::MENU_PLAY, str("x"));
    // INT_MIN has no positive counterpart in an int, so an id must be checked against the slot
    // range before it is negated into an index.
    for (int id : {-13, -100, INT_MIN, -2, -1}) {
        ASSERT_NE(texts.getString(id), nullptr) << id;
        EXPECT_EQ(text(texts.getString(id)), "") << id;
    }
}

TEST_F(TextManagerTest, PlaceholdersAreFilledFromTheArguments) {
    testsupport::TextSystem system;
    TextManager& texts = system.text();
    // Two arguments, so only the digits 0 and 1 have something to stand for.
    TextManager::Texts args(2);
    args[0] = str("A");
    args[1] = str("B");
    struct Case {
        char const* templ;
        char const* filled;
    };
    // The row with "xy" traced: the first backslash opens an escape and is dropped, x and y are
    // copied with the escape still open, the second backslash closes it and is written out, the
    // third opens a new one, and the digit 1 brings in B. An escape still open at the end of the
    // text leaves nothing behind.
    Case const cases[] = {
        {"Time \\1", "Time B"},
        {"\\0 and \\1", "A and B"},
        {"two \\\\ backslashes", "two \\ backslashes"},
        // A backslash before a letter is dropped; the escape stays open for a later digit.
        {"\\x0", "xA"},
        {"\\xy\\\\1", "xy\\B"},
        // No argument behind the digit: the placeholder stays in the text.
        {"\\2 and \\9", "\\2 and \\9"},
        {"ends with \\", "ends with "},
        {"", ""},
    };
    for (Case const& c : cases) {
        ReferenceCountedPointer<String> const filled(texts.replace(str(c.templ), args));
        EXPECT_EQ(text(filled), c.filled) << c.templ;
    }
    // Takes the single argument directly instead of a Texts array and puts it in for digit 0.
    ReferenceCountedPointer<String> const first(texts.replaceFirst(str("<\\0>"), str("z")));
    EXPECT_EQ(text(first), "<z>");
}

TEST_F(TextManagerTest, IntegersAndThousandsSeparators) {
    testsupport::TextSystem system;
    TextManager& texts = system.text();
    struct Case {
        int value;
        char const* plain;
        char const* grouped;
    };
    // Groups are counted from the right, and those after the first keep their zeros: 1000 becomes
    // "1,000", not "1,0". The minus sign gets no separator behind it, as -1234 shows. INT_MIN is
    // here because its positive value does not fit in an int, so simply negating the number before
    // taking digits would overflow.
    Case const cases[] = {
        {0, "0", "0"},
        {-5, "-5", "-5"},
        {999, "999", "999"},
        {1000, "1000", "1,000"},
        {-1234, "-1234", "-1,234"},
        {1234567, "1234567", "1,234,567"},
        {1000000000, "1000000000", "1,000,000,000"},
        {INT_MAX, "2147483647", "2,147,483,647"},
        {INT_MIN, "-2147483648", "-2,147,483,648"},
    };
    for (Case const& c : cases) {
        // A freshly emptied buffer for each row, otherwise the digits of the rows would run
        // together.
        midp::StringBuffer* const sb = texts.clearStringBuffer();
        texts.appendIntToBuffer(sb, c.value);
        EXPECT_EQ(text(sb->toString()), c.plain);
        ReferenceCountedPointer<String> const grouped(
            texts.convertIntToStringWithThousandSep(c.value));
        EXPECT_EQ(text(grouped), c.grouped);
    }
    // The separator is looked up in the current language, so the same number is grouped with dots
    // after the switch.
    texts.setCurrentLanguage(0);
    ReferenceCountedPointer<String> const german(texts.convertIntToStringWithThousandSep(1234567));
    EXPECT_EQ(text(german), "1.234.567");
}

TEST_F(TextManagerTest, TimesFromMilliseconds) {
    testsupport::TextSystem system;
    TextManager& texts = system.text();
    // The decimals are the number of fraction digits asked for, not a divisor.
    struct Case {
        int millis;
        int decimals;
        char const* shown;
    };
    // 75250 ms is 1 minute, 15 seconds and 250 ms: two decimals show .25, five are held to the
    // three that milliseconds have, and none drops the separator too. Fractions are cut, not
    // rounded, so 3599999 stays at 59:59, and the hours appear from 3600000 on. Two digits are a
    // minimum width: INT_MIN is 2147483 whole seconds, which makes 596 hours, 31 minutes and 23
    // seconds behind the sign.
    Case const cases[] = {
        {75250, 2, "01:15.25"},     {75250, 5, "01:15.250"},  {75250, 0, "01:15"},
        {3599999, 0, "59:59"},      {3600000, 0, "01:00:00"}, {35999999, 1, "09:59:59.9"},
        {36000000, 0, "10:00:00"},  {-61000, 0, "-01:01"},    {0, 3, "00:00.000"},
        {INT_MIN, 0, "-596:31:23"},
    };
    for (Case const& c : cases) {
        midp::StringBuffer* const sb = texts.clearStringBuffer();
        texts.appendMillisTimeToBuffer(sb, c.millis, c.decimals);
        EXPECT_EQ(text(sb->toString()), c.shown) << c.millis;
    }
    texts.setCurrentLanguage(0);
    midp::StringBuffer* const sb = texts.clearStringBuffer();
    // German changes only the decimal separator here, since both languages use a colon between
    // minutes and seconds.
    texts.appendMillisTimeToBuffer(sb, 75250, 2);
    EXPECT_EQ(text(sb->toString()), "01:15,25");
}

TEST_F(TextManagerTest, BufferRingHandsOutTwentyFiveBuffers) {
    testsupport::TextSystem system;
    TextManager& texts = system.text();
    // Restarts the ring so that the calls below are counted from a known point. Until the first
    // clearStringBuffer there is no current buffer.
    texts.initStringBuffers();
    EXPECT_EQ(texts.getCurrentBuffer(), nullptr);
    midp::StringBuffer* const first = texts.clearStringBuffer();
    // Without a buffer argument the text goes to the current one, the buffer handed out last.
    texts.appendStringToBuffer("kept");
    // With the first call this makes 25, and the first buffer must not come up again among them. A
    // caller may therefore keep a buffer through 24 further calls, but loses its text at the next.
    for (int i = 0; i < 24; ++i)
        EXPECT_NE(texts.clearStringBuffer(), first);
    EXPECT_EQ(text(first->toString()), "kept");
    // The 26th call comes back to the first buffer and empties it.
    EXPECT_EQ(texts.clearStringBuffer(), first);
    EXPECT_EQ(first->length(), 0);
    texts.appendStringIdToBuffer(first, TextManager::MENU_PLAY);
    // The first buffer is current again, so this lands behind the text appended to it by id.
    texts.appendStringToBuffer(str(" now"));
    EXPECT_EQ(text(first->toString()), "Play now");
}

TEST_F(TextManagerTest, FontTableBuildsOneRendererStackPerEntry) {
    // The font file and the table must both be in place before the TextSystem is built, because
    // the table is read at that point.
    testsupport::copyToRes(folders, "font.ttf", testsupport::DEJAVU_SANS_BOLD_OBLIQUE);
    content::FontEntry outlined = testsupport::trueTypeFont(30);
    outlined.style = 2;
    outlined.cacheSlots = 3;
    content::FontEntry stroked = testsupport::platformFont("Helvetica-Bold", 20);
    stroked.style = 1;
    stroked.cacheSlots = 0;
    content::FontEntry unknown = testsupport::platformFont("NoSuchFont-Regular", 20);
    unknown.cacheSlots = 100000;
    content::FontEntry nameless = testsupport::platformFont("", 20);
    content::FontEntry missingFile = testsupport::trueTypeFont(20, "missing.ttf");
    // The order here gives the font indices used below: outlined 0, stroked 1, unknown 2, nameless
    // 3, missing file 4 and the size 12 font 5.
    testsupport::writeFontTable(folders, {outlined, stroked, unknown, nameless, missingFile,
                                          testsupport::trueTypeFont(12)});
    testsupport::TextSystem system;
    TextManager& texts = system.text();
    ASSERT_EQ(texts.getFontCount(), 6);
    // The outer renderer caches strings as images and wraps the device renderer that draws them.
    // Both casts are unchecked, so they hold only as long as the font table builds exactly this
    // stack.
    auto stackOf = [&](int font) {
        return static_cast<CachedStringRenderer*>(texts.getStringRenderer(font));
    };
    auto deviceOf = [&](int font) {
        return static_cast<SystemStringRendererIPhone*>(stackOf(font)->getRenderer());
    };
    // Table style 2 fills and outlines, 1 only outlines, and an entry whose style was left alone
    // is filled.
    EXPECT_EQ(deviceOf(0)->getRenderingStyle(), SystemStringRendererIPhone::STYLE_FILL_OUTLINE);
    EXPECT_EQ(deviceOf(1)->getRenderingStyle(), SystemStringRendererIPhone::STYLE_OUTLINE);
    EXPECT_EQ(deviceOf(2)->getRenderingStyle(), SystemStringRendererIPhone::STYLE_FILL);
    // The slot count is held between 1 and MAX_SLOTS: 3 is kept, 0 becomes 1 and 100000 becomes
    // the maximum.
    EXPECT_EQ(stackOf(0)->getSlotCount(), 3);
    EXPECT_EQ(stackOf(1)->getSlotCount(), 1);
    EXPECT_EQ(stackOf(2)->getSlotCount(), CachedStringRenderer::MAX_SLOTS);

    ReferenceCountedPointer<String> const word(str("Skyvault"));
    // The TrueType entries measure with their file, at their own sizes.
    EXPECT_GT(texts.getStringWidth(word, 0), 100);
    // Sizes 30 and 12 differ by a factor of 2.5, so asking for more than double leaves room for
    // rounding.
    EXPECT_GT(texts.getStringWidth(word, 0), 2 * texts.getStringWidth(word, 5));
    EXPECT_GT(texts.getStringWidth(word, 5), 0);
    EXPECT_GT(texts.getStringWidth(word, 1), 50);
    // Unknown names, no names and a missing file keep their index with an empty font.
    for (int font : {2, 3, 4}) {
        EXPECT_EQ(texts.getStringWidth(word, font), 0) << font;
        EXPECT_EQ(texts.getBaseline(font), 0) << font;
    }
    // Indices that are no font draw and measure nothing.
    EXPECT_EQ(texts.getStringRenderer(6), nullptr);
    EXPECT_EQ(texts.getStringRenderer(-1), nullptr);
    EXPECT_EQ(texts.getLineHeight(99), 0);
}

TEST_F(TextManagerTest, FontTableCountsBelowOneAndCutTablesBuildWhatTheyHold) {
    testsupport::TextSystem system;
    TextManager& texts = system.text();
    EXPECT_EQ(texts.getFontCount(), 0);  // no fonts.bin in the bundle
    std::vector<uint8_t> table;
    std::string error;
    std::vector<content::FontEntry> const fonts = {testsupport::platformFont("Helvetica", 20),
                                                   testsupport::platformFont("Helvetica", 24)};
    ASSERT_TRUE(content::writeFontTable(fonts, table, error));
    struct Case {
        char const* name;
        std::vector<uint8_t> bytes;
        int fonts;
    };
    // The entry count is in the first four bytes, highest byte first. 0x80 in byte 0 sets the sign
    // bit, clearing byte 3 turns the count of 2 into 0, and 0x7F in byte 0 makes it far larger
    // than the table.
    std::vector<uint8_t> negative = table;
    negative[0] = 0x80;
    std::vector<uint8_t> zero = table;
    zero[3] = 0;
    std::vector<uint8_t> huge = table;
    huge[0] = 0x7F;
    // Reading ends with the data, whatever the count says, and an entry that is not complete is
    // not kept: one byte short leaves just the first font.
    Case const cases[] = {
        {"whole", table, 2},
        {"negative count", negative, 0},
        {"zero count", zero, 0},
        {"count past the entries", huge, 2},
        {"cut inside the second entry", std::vector<uint8_t>(table.begin(), table.end() - 1), 1},
        {"empty", {}, 0},
    };
    for (Case const& c : cases) {
        ReferenceCountedPointer<midp::InputStream> const in(testsupport::byteStream(c.bytes));
        // Each call replaces the fonts of the one before. If they were added up, the rows
        // expecting 0 after "whole" would fail.
        texts.initFonts(in);
        EXPECT_EQ(texts.getFontCount(), c.fonts) << c.name;
    }
}

TEST_F(TextManagerTest, InitInstallsThePlatformSystemFontAsDefault) {
    testsupport::TextSystem system;
    // No font table is written in this test, so the default font does not depend on one.
    ReferenceCountedPointer<midp::Font> const font(midp::Font::getDefaultFont());
    ASSERT_TRUE(font);
    EXPECT_GT(font->getHeight(), 10);
    EXPECT_GT(font->stringWidth(str("Hello")), 20);
}

}  // namespace
