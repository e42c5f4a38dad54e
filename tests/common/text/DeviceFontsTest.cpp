// The device fonts: the character map read from a TrueType file's own table, the TrueType
// font's pixel rounding and metrics, and platform fonts found by name.
#include "text/FontIPhoneCGFont.h"
#include "text/FontIPhoneCGTTF.h"
#include "text/FontIPhoneUIFont.h"

#include "content/ByteWriter.h"
#include "microedition/iphone/FileInputStreamIPhone.h"
#include "support/ByteStreams.h"
#include "support/Strings.h"
#include "support/TextBundle.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cmath>

using midp::Font;
using midp::FontIPhoneCGFont;
using midp::FontIPhoneCGTTF;
using midp::FontIPhoneUIFont;
using midp::ReferenceCountedPointer;
using testsupport::str;

namespace {

// A run of character codes from start to end, both included. Without glyphs a code maps to code +
// delta modulo 65536: {'A', 'C', 10 - 'A'} gives 10, 11 and 12. With glyphs it maps to glyphs[code
// - start], so the list needs one entry per code of the run.
struct Segment {
    uint16_t start;
    uint16_t end;
    int16_t delta;
    // Glyph ids through the glyph index array instead of the delta alone.
    std::vector<uint16_t> glyphs;
};

// A format-4 subtable of the segments (the 0xFFFF segment is appended).
std::vector<uint8_t> segmentMap(std::vector<Segment> segments) {
    // The format requires a last segment ending at 0xFFFF. With delta 1 its single code wraps
    // round to glyph 0, the missing glyph.
    segments.push_back({0xFFFF, 0xFFFF, 1, {}});
    uint16_t const count = static_cast<uint16_t>(segments.size());
    std::vector<uint16_t> glyphArray;
    std::vector<uint16_t> rangeOffsets;
    for (uint16_t i = 0; i < count; ++i) {
        if (segments[i].glyphs.empty()) {
            // An offset of 0 marks a segment mapped by its delta. It is still pushed, because the
            // offsets must stay parallel to the segments.
            rangeOffsets.push_back(0);
            continue;
        }
        // Counted in bytes from this segment's own range-offset entry.
        rangeOffsets.push_back(static_cast<uint16_t>(2 * (count - i + glyphArray.size())));
        // Appended only after the offset is computed, so that the offset points at this segment's
        // first glyph. In the four-segment Windows map below, 'B' (i = 0) gets 2 * (4 - 0 + 0) = 8
        // and 'X' (i = 2) gets 2 * (4 - 2 + 1) = 6.
        glyphArray.insert(glyphArray.end(), segments[i].glyphs.begin(), segments[i].glyphs.end());
    }
    content::ByteWriter w;
    w.u16(4);
    // 16 bytes are the seven header fields and the padding word; each segment adds one 2-byte
    // entry to four arrays. The field holds 16 bits and wraps for huge maps: 30001 segments need
    // 240024 bytes and store 43416.
    w.u16(static_cast<uint16_t>(16 + 8 * count + 2 * glyphArray.size()));
    w.u16(0);
    // The format stores twice the segment count, which is also the byte size of each of the four
    // arrays.
    w.u16(static_cast<uint16_t>(2 * count));
    // The three binary-search helper fields stay zero, so these maps can only be read by code that
    // does not depend on them.
    w.u16(0);
    w.u16(0);
    w.u16(0);
    for (Segment const& s : segments)
        w.u16(s.end);
    // The padding word the format places between the end codes and the start codes.
    w.u16(0);
    for (Segment const& s : segments)
        w.u16(s.start);
    for (Segment const& s : segments)
        w.i16(s.delta);
    for (uint16_t offset : rangeOffsets)
        w.u16(offset);
    for (uint16_t glyph : glyphArray)
        w.u16(glyph);
    return w.take();
}

// A font file holding only a 'cmap' table of the subtables, behind another table record.
std::vector<uint8_t> fontWithMaps(std::vector<std::vector<uint8_t>> const& subtables,
                                  uint32_t tag = 0x636D6170) {
    content::ByteWriter cmap;
    cmap.u16(0);
    cmap.u16(static_cast<uint16_t>(subtables.size()));
    // Subtable offsets count from the start of the cmap table: 4 bytes of header and 8 for each
    // record. With two subtables the first begins at 20.
    uint32_t offset = static_cast<uint32_t>(4 + 8 * subtables.size());
    for (size_t i = 0; i < subtables.size(); ++i) {
        // The first record is Unicode (platform 0, encoding 3) and later ones are Windows
        // (platform 3, encoding 1), the two usual homes of a format-4 map.
        cmap.u16(i == 0 ? 0 : 3);
        cmap.u16(i == 0 ? 3 : 1);
        cmap.u32(offset);
        offset += static_cast<uint32_t>(subtables[i].size());
    }
    for (auto const& subtable : subtables)
        cmap.bytes(subtable);
    content::ByteWriter font;
    font.u32(0x00010000);
    // Two table records follow. The three search fields after the count are left zero.
    font.u16(2);
    font.u16(0);
    font.u16(0);
    font.u16(0);
    font.u32(0x68656164);  // 'head', not read
    font.u32(0);
    font.u32(0);
    font.u32(0);
    // The tag is a parameter so that a test can store a good map under another name, where a
    // search for 'cmap' must miss it.
    font.u32(tag);
    font.u32(0);
    // Counted from the start of the file: the 12-byte header plus two 16-byte records puts the
    // table at 44.
    font.u32(12 + 2 * 16);
    font.u32(static_cast<uint32_t>(cmap.size()));
    font.bytes(cmap.data());
    return font.take();
}

FontIPhoneCGTTF* mapOf(std::vector<uint8_t> const& bytes) {
    // The reference is held only for this call; the map that comes back is a bare pointer, which
    // the tests wrap in a counted one.
    ReferenceCountedPointer<midp::InputStream> const in(testsupport::byteStream(bytes));
    return FontIPhoneCGTTF::createFromStream(in);
}

midp::InputStream* fileStream(char const* path) {
    auto* const stream = new midp::FileInputStreamIPhone(str(path));
    // A file that cannot be opened becomes a null stream. The object can be deleted directly
    // because no counted pointer has taken it yet.
    if (!stream->loadSuccessful()) {
        delete stream;
        return nullptr;
    }
    return stream;
}

FontIPhoneCGFont* trueType(float size, char const* path = testsupport::DEJAVU_SANS_BOLD_OBLIQUE) {
    // A null result stays null through the cast, so tests assert the font before using it.
    return static_cast<FontIPhoneCGFont*>(Font::getFont(fileStream(path), size));
}

// The file's metrics and mapping through FreeType itself.
class FreeTypeFile {
public:
    explicit FreeTypeFile(char const* path) {
        FT_Init_FreeType(&m_library);
        // On failure the face is null, and glyph() and advance() must not be called; tests check
        // face() first.
        if (FT_New_Face(m_library, path, 0, &m_face) != 0)
            m_face = nullptr;
    }
    ~FreeTypeFile() {
        // The face goes before its library, because FT_Done_FreeType also destroys the faces still
        // open in it.
        if (m_face)
            FT_Done_Face(m_face);
        FT_Done_FreeType(m_library);
    }
    FT_Face face() const { return m_face; }
    int glyph(unsigned code) const { return static_cast<int>(FT_Get_Char_Index(m_face, code)); }
    int advance(unsigned code) const {
        // FT_LOAD_NO_SCALE gives the advance in font units and needs no size set on the face, so a
        // test can pass it through px() of a font of any size. Each load overwrites the face's one
        // glyph slot.
        FT_Load_Glyph(m_face, FT_Get_Char_Index(m_face, code), FT_LOAD_NO_SCALE);
        return static_cast<int>(m_face->glyph->advance.x);
    }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

TEST(FontIPhoneCGTTF, EveryFormatFourSubtableIsReadTheLaterOneWinning) {
    std::vector<uint8_t> const unicode = segmentMap({{'A', 'C', 10 - 'A', {}}});
    // 'B' is 11 in the first map and 20 here, so the answer shows which subtable won. The delta 5
    // - 0x9000 = -36859 does not fit 16 bits and wraps to 28677; 0x9000 + 28677 = 65541, which is
    // 5 modulo 65536.
    std::vector<uint8_t> const windows = segmentMap(
        {{'B', 'B', 0, {20}}, {0x9000, 0x9001, int16_t(5 - 0x9000), {}}, {'X', 'Y', 0, {0, 31}}});
    ReferenceCountedPointer<FontIPhoneCGTTF> const map(mapOf(fontWithMaps({unicode, windows})));
    ASSERT_TRUE(map);
    EXPECT_EQ(map->charToGlyph('A'), 10);
    EXPECT_EQ(map->charToGlyph('B'), 20);
    // 'C' is only in the first subtable: a later one replaces single codes, not the whole map.
    EXPECT_EQ(map->charToGlyph('C'), 12);
    // Codes above 0x7FFF are unsigned.
    EXPECT_EQ(map->charToGlyph(0x9000), 5);
    EXPECT_EQ(map->charToGlyph(0x9001), 6);
    // A zero in the glyph index array is no glyph.
    EXPECT_EQ(map->charToGlyph('X'), 0);
    EXPECT_EQ(map->charToGlyph('Y'), 31);
    EXPECT_EQ(map->charToGlyph('D'), 0);
    EXPECT_EQ(map->charToGlyph(-1), 0);
    // 70000 cut to 16 bits would be 4464, a different character, so codes outside the 16-bit range
    // must be turned away and not truncated.
    EXPECT_EQ(map->charToGlyph(70000), 0);
    EXPECT_TRUE(map->canRenderString(str("ABC")));
    EXPECT_FALSE(map->canRenderString(str("ABD")));
    // An empty text has no character that could be missing.
    EXPECT_TRUE(map->canRenderString(str("")));
    // One slot more than the text has letters: the last must still be 0 afterwards.
    uint16_t glyphs[4] = {};
    map->stringToGlyphs(str("CAB"), glyphs, 4);
    EXPECT_EQ(glyphs[0], 12);
    EXPECT_EQ(glyphs[1], 10);
    EXPECT_EQ(glyphs[2], 20);
    EXPECT_EQ(glyphs[3], 0);
}

TEST(FontIPhoneCGTTF, DataWithoutAFormatFourMapGivesNoTable) {
    std::vector<uint8_t> const good = fontWithMaps({segmentMap({{'A', 'A', 1, {}}})});
    std::vector<uint8_t> formatSix = segmentMap({{'A', 'A', 1, {}}});
    // The format is a big-endian 16-bit field, so byte 1 is its low byte and this turns 4 into 6
    // with the rest unchanged.
    formatSix[1] = 6;
    struct Case {
        char const* name;
        std::vector<uint8_t> bytes;
    };
    // The first cut removes 6 bytes, the two range offsets and the last delta of the two-segment
    // map. The second keeps 20 bytes, the 12-byte header and half of the first 16-byte record.
    Case const cases[] = {
        {"empty", {}},
        {"no cmap record", fontWithMaps({segmentMap({})}, 0x676C7966)},
        {"only a format-6 subtable", fontWithMaps({formatSix})},
        {"cut inside the subtable", std::vector<uint8_t>(good.begin(), good.end() - 6)},
        {"cut inside the table records", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
        {"text, not a font", std::vector<uint8_t>(40, 'x')},
    };
    // The counted pointer releases a table that is wrongly returned, so a failing case does not
    // leak.
    for (Case const& c : cases)
        EXPECT_EQ(ReferenceCountedPointer<FontIPhoneCGTTF>(mapOf(c.bytes)), nullptr) << c.name;
    EXPECT_EQ(FontIPhoneCGTTF::createFromStream(nullptr), nullptr);
}

TEST(FontIPhoneCGTTF, OverlappingSegmentsCannotMakeReadingEndless) {
    // 30000 whole-range segments would ask for two billion stores; a real map stores each
    // code once, and reading stops long before (the suite's time limit would catch it).
    std::vector<Segment> segments(30000, Segment{0, 0xFFFE, 7, {}});
    ReferenceCountedPointer<FontIPhoneCGTTF> const map(mapOf(fontWithMaps({segmentMap(segments)})));
    ASSERT_TRUE(map);
    // The segments all give the same mapping, so the answer is 'A' + 7 no matter after how many of
    // them reading stops.
    EXPECT_EQ(map->charToGlyph('A'), 'A' + 7);
}

TEST(FontIPhoneCGTTF, RealFileMapsAsFreeTypeDoes) {
    FreeTypeFile const file(testsupport::DEJAVU_SANS_BOLD_OBLIQUE);
    ASSERT_TRUE(file.face());
    ReferenceCountedPointer<midp::InputStream> const in(
        fileStream(testsupport::DEJAVU_SANS_BOLD_OBLIQUE));
    ReferenceCountedPointer<FontIPhoneCGTTF> const map(FontIPhoneCGTTF::createFromStream(in));
    ASSERT_TRUE(map);
    // Codes the file lacks belong in the list too: FreeType answers 0 for them, as charToGlyph
    // does.
    for (unsigned code :
         {0x20u, 0x41u, 0x7Au, 0x39u, 0xE4u, 0xDFu, 0x20ACu, 0x416u, 0x3A9u, 0x20BFu, 0x4E2Du})
        EXPECT_EQ(map->charToGlyph(static_cast<int>(code)), file.glyph(code)) << std::hex << code;
}

TEST(FontIPhoneCGFont, PixelsAreTruncatedAndRoundedUpWhenNotWhole) {
    // The file has 2048 units per em: 20.48 pixels give the scale 0.01.
    ReferenceCountedPointer<FontIPhoneCGFont> const font(trueType(20.48f));
    ASSERT_TRUE(font);
    // 1024 pixels over 2048 units give the scale 0.5, which is exact in binary.
    ReferenceCountedPointer<FontIPhoneCGFont> const half(trueType(1024));
    struct Case {
        FontIPhoneCGFont* font;
        double units;
        int pixels;
    };
    // The value is cut toward zero, then one is added if anything was cut. That is not a ceiling
    // for negatives: -151 * 0.5 = -75.5 is cut to -75 and becomes -74, and -150 * 0.01 = -1.5
    // becomes 0. Values too large for an int stop at INT_MAX.
    Case const cases[] = {
        {font, 1000, 10},  {font, 1001, 11},  {font, -150, 0},
        {font, 0, 0},      {half, 1000, 500}, {half, 1001, 501},
        {half, -150, -75}, {half, -151, -74}, {half, 1e12, INT_MAX},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.font->px(c.units), c.pixels) << c.units;
}

TEST(FontIPhoneCGFont, MetricsComeFromTheFileInFontUnits) {
    FreeTypeFile const file(testsupport::DEJAVU_SANS_BOLD_OBLIQUE);
    ASSERT_TRUE(file.face());
    FT_Face const face = file.face();
    ReferenceCountedPointer<FontIPhoneCGFont> const font(trueType(20));
    ASSERT_TRUE(font);
    // FreeType's descender is negative below the baseline, so ascender - descender is the full
    // extent, and leading is what the line height adds to it.
    int const leading = face->height - (face->ascender - face->descender);
    EXPECT_EQ(font->getBaselinePosition(), font->px(face->ascender));
    EXPECT_EQ(font->getHeight(), font->px(face->ascender - face->descender) + 2);
    EXPECT_EQ(font->getLeading(), font->px(leading));
    EXPECT_EQ(font->charWidth('W'), font->px(file.advance('W')));
    // Starting at -1 shows that the call really writes the zeros expected for left and right.
    int left = -1, right = -1, top = -1, bottom = -1;
    font->getLayoutPadding(left, right, top, bottom);
    // Descender and leading are joined in font units and rounded once; rounding them apart could
    // differ by a pixel.
    int const descent = font->px(face->descender - leading);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 0);
    EXPECT_EQ(top, descent + font->px(face->bbox.yMax - face->bbox.yMin) + font->px(leading));
    EXPECT_EQ(bottom, std::max(0, -font->getHeight() - descent));
}

TEST(FontIPhoneCGFont, StringWidthRoundsOnceSubstringWidthPerCharacter) {
    ReferenceCountedPointer<FontIPhoneCGFont> const font(trueType(20));
    ASSERT_TRUE(font);
    FreeTypeFile const file(testsupport::DEJAVU_SANS_BOLD_OBLIQUE);
    ReferenceCountedPointer<midp::String> const text(str("iiiiiiiiii"));
    // The ten advances are added in font units before the single rounding, while substringWidth
    // rounds each character up and so comes out wider.
    EXPECT_EQ(font->stringWidth(text), font->px(10.0 * file.advance('i')));
    EXPECT_EQ(font->substringWidth(text, 0, 10), 10 * font->charWidth('i'));
    EXPECT_GT(font->substringWidth(text, 0, 10), font->stringWidth(text));
    unsigned short const chars[] = {'i', 'i'};
    EXPECT_EQ(font->charsWidth(chars, 0, 2), 2 * font->charWidth('i'));
    // Ranges reaching past the text are cut; ranges outside it measure nothing.
    EXPECT_EQ(font->substringWidth(text, 8, 10), 2 * font->charWidth('i'));
    EXPECT_EQ(font->substringWidth(text, 11, 1), 0);
    // A negative start gives 0 outright, although the range would reach the first character.
    EXPECT_EQ(font->substringWidth(text, -1, 2), 0);
    EXPECT_EQ(font->stringWidth(nullptr), 0);
}

TEST(FontIPhoneCGFont, CanRenderOnlyWhatTheFilesMapHolds) {
    ReferenceCountedPointer<FontIPhoneCGFont> const font(trueType(20));
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->canRenderString(str("Skyvault 1024")));
    EXPECT_TRUE(font->canRenderString(str("")));
    // U+20BF is not in this file (the platform's Liberation Sans has it).
    EXPECT_FALSE(font->canRenderString(str("Pay \u20BF 5")));
    EXPECT_FALSE(font->canRenderChar(0x20BF));
    EXPECT_TRUE(font->canRenderChar('A'));
}

TEST(FontIPhoneCGFont, DerivedSizesShareTheFile) {
    ReferenceCountedPointer<FontIPhoneCGFont> const font(trueType(20));
    ASSERT_TRUE(font);
    ReferenceCountedPointer<midp::FontIPhone> const big(font->deriveFont(40));
    ASSERT_TRUE(big);
    // Rounding up adds less than one pixel, and doubling the small width doubles that excess, so
    // the two stay within 2.
    EXPECT_NEAR(big->stringWidth(str("Skyvault")), 2 * font->stringWidth(str("Skyvault")), 2);
    EXPECT_EQ(font->deriveFont(0), nullptr);
    // NaN compares false with everything, so a test such as size <= 0 alone would let it through.
    EXPECT_EQ(font->deriveFont(NAN), nullptr);
}

TEST(FontIPhoneCGFont, StreamsThatAreNoFontGiveNoFont) {
    // The cast selects the stream overload; getFont also takes a font name.
    EXPECT_EQ(Font::getFont(static_cast<midp::InputStream*>(nullptr), 20), nullptr);
    EXPECT_EQ(Font::getFont(testsupport::byteStream(std::vector<uint8_t>(64, 7)), 20), nullptr);
    // A usable map in data FreeType cannot open.
    EXPECT_EQ(
        Font::getFont(testsupport::byteStream(fontWithMaps({segmentMap({{'A', 'A', 1, {}}})})), 20),
        nullptr);
    // The file is good here, so the negative size alone is the reason for the null.
    EXPECT_EQ(Font::getFont(fileStream(testsupport::DEJAVU_SANS_BOLD_OBLIQUE), -3), nullptr);
}

TEST(FontIPhoneUIFont, PlatformNamesFindTheirFreeFamilies) {
    ReferenceCountedPointer<Font> const helvetica(Font::getFont(str("Helvetica"), 20));
    ReferenceCountedPointer<Font> const arial(Font::getFont(str("Arial"), 20));
    ReferenceCountedPointer<Font> const bold(Font::getFont(str("Helvetica-Bold"), 20));
    ReferenceCountedPointer<Font> const times(Font::getFont(str("Times-Roman"), 20));
    ReferenceCountedPointer<midp::String> const text(str("Skyvault rooftops"));
    int const width = helvetica->stringWidth(text);
    // An unknown name gives a font that measures 0, so this also shows that a real face was found.
    EXPECT_GT(width, 100);
    // Arial and Helvetica both stand for Liberation Sans; its metrics are theirs.
    EXPECT_EQ(arial->stringWidth(text), width);
    EXPECT_GT(bold->stringWidth(text), width);
    EXPECT_NE(times->stringWidth(text), width);
    EXPECT_GT(helvetica->getHeight(), helvetica->getBaselinePosition());
    EXPECT_GE(helvetica->getLeading(), 0);
    // Platform fonts take every text and do not measure character arrays.
    ReferenceCountedPointer<midp::String> const chinese(str("\u4E2D"));
    EXPECT_TRUE(helvetica->canRenderString(chinese));
    unsigned short const chars[] = {'a'};
    // The TrueType font does measure character arrays, so callers cannot treat the two kinds alike
    // here.
    EXPECT_EQ(helvetica->charsWidth(chars, 0, 1), 0);
    EXPECT_GT(helvetica->charWidth('W'), helvetica->charWidth('i'));
    // The part is measured as a text of its own, not as a sum of rounded characters as in the
    // TrueType font.
    EXPECT_EQ(helvetica->substringWidth(text, 0, 8), helvetica->stringWidth(str("Skyvault")));
    // The text has 17 characters and the range would end at 30. Here it measures nothing, where
    // the TrueType font would cut it to what remains.
    EXPECT_EQ(helvetica->substringWidth(text, 10, 20), 0);
}

TEST(FontIPhoneUIFont, UnknownNamesGiveAnEmptyFont) {
    // Names must match exactly: a different case or a trailing space is already unknown.
    for (char const* name : {"NoSuchFont", "helvetica", "", "Helvetica-Bold "}) {
        ReferenceCountedPointer<Font> const font(Font::getFont(str(name), 20));
        // Unlike a bad stream, an unknown name still gives an object, so callers have to ask
        // isKnown() and not test for null.
        ASSERT_TRUE(font) << name;
        EXPECT_FALSE(static_cast<FontIPhoneUIFont*>(font.get())->isKnown()) << name;
        EXPECT_EQ(font->stringWidth(str("Hello")), 0) << name;
        EXPECT_EQ(font->getHeight(), 0) << name;
        EXPECT_EQ(font->getBaselinePosition(), 0) << name;
        ReferenceCountedPointer<midp::FontIPhone> const derived(
            static_cast<FontIPhoneUIFont*>(font.get())->deriveFont(30));
        // Deriving keeps the unknown face and does not fall back to a default one.
        EXPECT_EQ(derived->getHeight(), 0) << name;
    }
}

TEST(FontIPhoneUIFont, DerivedAndDefaultFontsKeepTheirFace) {
    ReferenceCountedPointer<FontIPhoneUIFont> const font(
        new FontIPhoneUIFont("Helvetica-Bold", 20));
    ReferenceCountedPointer<midp::FontIPhone> const big(font->deriveFont(40));
    ASSERT_TRUE(big);
    EXPECT_NEAR(big->stringWidth(str("Skyvault")), 2 * font->stringWidth(str("Skyvault")), 2);
    EXPECT_EQ(font->deriveFont(-1), nullptr);
    ReferenceCountedPointer<Font> const system(FontIPhoneUIFont::createDefaultFont());
    ReferenceCountedPointer<midp::FontIPhone> const device(
        new midp::FontIPhone(midp::FontIPhone::DEFAULT_SIZE));
    // The system font is the user-interface face, truncated rather than rounded up.
    EXPECT_LE(system->stringWidth(str("Skyvault")), device->stringWidth(str("Skyvault")));
    // Rounding up exceeds truncation by at most one pixel, so the widths are equal or one apart.
    EXPECT_GE(system->stringWidth(str("Skyvault")), device->stringWidth(str("Skyvault")) - 1);
}

}  // namespace
