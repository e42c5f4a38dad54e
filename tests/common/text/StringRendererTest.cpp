// The string renderers: the device renderer's styles, shadow, fallback font and padding as
// calls on the graphics; the cache's slots and placement; and drawn texts probed in pixels.
#include "text/CachedStringRenderer.h"
#include "text/SystemStringRendererIPhone.h"

#include "microedition/iphone/FileInputStreamIPhone.h"
#include "microedition/iphone/GraphicsIPhoneCG.h"
#include "microedition/iphone/ImageIPhone.h"
#include "platform/foundation/Locale.h"
#include "support/GlesScreen.h"
#include "support/ImageProbe.h"
#include "support/MesaGl.h"
#include "support/Strings.h"
#include "support/TextBundle.h"
#include "text/FontIPhoneCGFont.h"
#include "text/FontIPhoneUIFont.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using midp::Font;
using midp::ReferenceCountedPointer;
using midp::String;
using testsupport::str;
using testsupport::text;

namespace {

// What reached the graphics, in order.
struct Call {
    // One of "shadow", "string", "substring" or "region". It decides which of the other fields
    // were filled; the rest keep neutral values.
    std::string what;
    std::string text;
    int x = 0;
    int y = 0;
    int anchor = 0;
    int mode = 0;
    // Font and image are plain pointers that hold no reference. The font is used for identity
    // checks, so the test must keep its own fonts alive.
    Font* font = nullptr;
    int color = 0;
    midp::Image const* image = nullptr;
    // The arguments without a field of their own: dx, dy, blur and colour for a shadow, offset and
    // length for a substring, and source x, y, width, height and transform for a region.
    std::vector<int> values;
};

// The overrides record and do not call the base class, so these calls put no pixels anywhere and a
// null target is enough. Font and colour setters are not overridden: the base keeps that state,
// and each text call reads it back at the moment of drawing.
class RecordingGraphics : public midp::GraphicsIPhoneCG {
public:
    RecordingGraphics() : GraphicsIPhoneCG(nullptr) {}
    void setFontDropShadowParameters(int dx, int dy, int blur, int argb) override {
        calls.push_back({"shadow", "", 0, 0, 0, 0, nullptr, 0, nullptr, {dx, dy, blur, argb}});
    }
    void drawString(String* s, int x, int y, int anchor, int mode) override {
        // Holds a reference while the text is read, since callers pass strings straight from str()
        // without keeping them.
        midp::ReferenceCountedHardReference hold(s);
        // A null text is recorded as "<null>", so it would show up in a test; drawSubstring below
        // needs a real string. The colour is masked to its RGB part, which lets tests compare with
        // 0xFFFFFF whatever the alpha.
        calls.push_back({"string",
                         s ? s->toUTF8() : "<null>",
                         x,
                         y,
                         anchor,
                         mode,
                         getFont(),
                         getColor() & 0xFFFFFF,
                         nullptr,
                         {}});
    }
    void drawSubstring(String* s, int offset, int length, int x, int y, int anchor,
                       int mode) override {
        midp::ReferenceCountedHardReference hold(s);
        calls.push_back({"substring",
                         s->toUTF8(),
                         x,
                         y,
                         anchor,
                         mode,
                         getFont(),
                         getColor() & 0xFFFFFF,
                         nullptr,
                         {offset, length}});
    }
    void drawRegion(midp::Image const* image, int sx, int sy, int w, int h, int transform, int x,
                    int y, int anchor) override {
        calls.push_back(
            {"region", "", x, y, anchor, 0, nullptr, 0, image, {sx, sy, w, h, transform}});
    }
    std::vector<Call> calls;
};

// Measures 10 pixels per character, lines of 20 with leading 4, baseline 15, padding
// 1, 2, 3, 4; counts the texts it really draws.
class FakeRenderer : public StringRenderer {
public:
    void drawString(midp::Graphics*, String* s, int, int, int) override {
        midp::ReferenceCountedHardReference hold(s);
        drawn.push_back(s->toUTF8());
    }
    // Passes the buffer's text to the String overload, so both kinds end up in "drawn".
    void drawString(midp::Graphics* g, midp::StringBuffer* s, int x, int y, int anchor) override {
        drawString(g, s->toString(), x, y, anchor);
    }
    // Records nothing. A cache that handed substrings on through this method would leave them out
    // of "drawn", and SubstringsAndBuffersAreCachedAsTheirOwnTexts would fail.
    void drawSubstring(midp::Graphics*, String*, int, int, int, int, int) override {}
    int charsWidth(unsigned short const*, int, int length) override { return 10 * length; }
    int charWidth(unsigned short) override { return 10; }
    int getBaselinePosition() override { return 15; }
    int getHeight() override { return height; }
    int getLeading() override { return 4; }
    int stringWidth(String* s) override {
        midp::ReferenceCountedHardReference hold(s);
        return s ? width * s->length() : 0;
    }
    int substringWidth(String*, int, int length) override { return width * length; }
    // Four different values, so that two swapped sides change the expected numbers.
    void getStringTexturePadding(int& l, int& r, int& t, int& b) override {
        l = 1;
        r = 2;
        t = 3;
        b = 4;
    }
    // Tests change these two to reach edge cases: a width of 1 for an odd total, a height of 4 for
    // a line with no rows. charWidth and charsWidth stay at 10 regardless.
    int width = 10;
    int height = 20;
    std::vector<std::string> drawn;
};

// Opens a new stream for each font. Tests that depend on the result check it with ASSERT_TRUE
// first, so a missing file stops them early.
Font* trueTypeFont(float size) {
    return Font::getFont(
        new midp::FileInputStreamIPhone(str(testsupport::DEJAVU_SANS_BOLD_OBLIQUE)), size);
}

// The cache's records, slot by slot ("" for an empty slot).
std::vector<std::string> cached(CachedStringRenderer const& cache) {
    std::vector<std::string> texts;
    // The result follows slot numbers, not recent use; getOrder gives the latter.
    for (int slot = 0; slot < cache.getSlotCount(); ++slot) {
        String* const s = cache.getRecord(slot).getString();
        texts.push_back(s ? s->toUTF8() : "");
    }
    return texts;
}

TEST(CachedStringRenderer, LeastRecentlyUsedSlotIsReplaced) {
    ReferenceCountedPointer<FakeRenderer> const fake(new FakeRenderer());
    ReferenceCountedPointer<CachedStringRenderer> const cache(new CachedStringRenderer(fake, 2));
    ReferenceCountedPointer<RecordingGraphics> const g(new RecordingGraphics());
    // With two slots, A takes slot 0 and B slot 1. The second A is a hit and makes B the oldest,
    // so C replaces B. Without that refresh C would have taken slot 0.
    for (char const* s : {"A", "B", "A", "C"})
        cache->drawString(g, str(s), 0, 0, 9);
    EXPECT_EQ(cached(*cache), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(fake->drawn, (std::vector<std::string>{"A", "B", "C"}));
    // A is now older than C, so B goes into slot 0 and has to be drawn again.
    cache->drawString(g, str("B"), 0, 0, 9);
    EXPECT_EQ(cached(*cache), (std::vector<std::string>{"B", "C"}));
    // Five draws give five regions: a hit and a miss both end in one image drawn on the target,
    // and only the rendering into the image is saved.
    EXPECT_EQ(g->calls.size(), 5u);
}

TEST(CachedStringRenderer, FirstTextsFillSlotsInOrderAndChangingTextsCycle) {
    ReferenceCountedPointer<FakeRenderer> const fake(new FakeRenderer());
    ReferenceCountedPointer<CachedStringRenderer> const cache(new CachedStringRenderer(fake, 3));
    // The order lists the slots from most to least recently used, and new texts take the last one.
    // Starting as 2, 1, 0 makes the first text go into slot 0.
    EXPECT_EQ(cache->getOrder(), (std::vector<int16_t>{2, 1, 0}));
    ReferenceCountedPointer<RecordingGraphics> const g(new RecordingGraphics());
    // A running clock: a new image every frame, round the slots.
    for (char const* s : {"0:01", "0:02", "0:03", "0:04", "0:05"})
        cache->drawString(g, str(s), 0, 0, 9);
    EXPECT_EQ(fake->drawn.size(), 5u);
    // The first three times fill slots 0, 1 and 2. "0:04" then replaces "0:01" in slot 0 and
    // "0:05" replaces "0:02" in slot 1, which leaves 1 as the newest slot, then 0, then 2.
    EXPECT_EQ(cached(*cache), (std::vector<std::string>{"0:04", "0:05", "0:03"}));
    EXPECT_EQ(cache->getOrder(), (std::vector<int16_t>{1, 0, 2}));
}

TEST(CachedStringRenderer, SlotCountsAreBroughtIntoRange) {
    ReferenceCountedPointer<FakeRenderer> const fake(new FakeRenderer());
    struct Case {
        int asked;
        int made;
    };
    Case const cases[] = {
        {0, 1}, {-5, 1}, {1, 1}, {40, 40}, {1 << 30, CachedStringRenderer::MAX_SLOTS}};
    // Requests below 1 become one slot and huge ones stop at MAX_SLOTS; values between pass
    // unchanged.
    for (Case const& c : cases) {
        ReferenceCountedPointer<CachedStringRenderer> const cache(
            new CachedStringRenderer(fake, c.asked));
        EXPECT_EQ(cache->getSlotCount(), c.made) << c.asked;
    }
    // A cache asked for no slots still has to work: its single slot is reused, so B replaces A.
    ReferenceCountedPointer<CachedStringRenderer> const one(new CachedStringRenderer(fake, 0));
    ReferenceCountedPointer<RecordingGraphics> const g(new RecordingGraphics());
    one->drawString(g, str("A"), 0, 0, 9);
    one->drawString(g, str("B"), 0, 0, 9);
    EXPECT_EQ(cached(*one), (std::vector<std::string>{"B"}));
}

TEST(CachedStringRenderer, AnchorsMoveTheImageNotTheCache) {
    ReferenceCountedPointer<FakeRenderer> const fake(new FakeRenderer());
    ReferenceCountedPointer<CachedStringRenderer> const cache(new CachedStringRenderer(fake, 4));
    ReferenceCountedPointer<RecordingGraphics> const g(new RecordingGraphics());
    // "abc": 30 wide, 20 - 4 = 16 high, padding left 1 and top 3.
    struct Case {
        int anchor;
        int x;
        int y;
    };
    // The base position is 100 - 1 = 99 and 200 - 3 = 197, so the text itself, not its padding,
    // sits at the anchor. Horizontally, 2 subtracts half the width (15) and 4 all of it (30).
    // Vertically, 0x10 subtracts 8, 0x20 subtracts 16 and 0x40 the baseline of 15. Anchor 0 acts
    // like left and top.
    Case const cases[] = {
        {1 | 8, 99, 197},         {2 | 8, 99 - 15, 197},
        {4 | 8, 99 - 30, 197},    {1 | 0x10, 99, 197 - 8},
        {1 | 0x20, 99, 197 - 16}, {1 | 0x40, 99, 197 - 15},
        {2 | 0x10, 99 - 15, 189}, {0, 99, 197},
    };
    for (Case const& c : cases) {
        // Leaves just the call of this case in the record.
        g->calls.clear();
        cache->drawString(g, str("abc"), 100, 200, c.anchor);
        ASSERT_EQ(g->calls.size(), 1u);
        Call const& region = g->calls[0];
        EXPECT_EQ(region.what, "region");
        EXPECT_EQ(region.x, c.x) << c.anchor;
        EXPECT_EQ(region.y, c.y) << c.anchor;
        // The shift is already in x and y, so the region itself is drawn with 9, left and top,
        // whatever anchor was asked for.
        EXPECT_EQ(region.anchor, 9);
        // The whole image: text and padding.
        EXPECT_EQ(region.values, (std::vector<int>{0, 0, 1 + 30 + 2, 3 + 16 + 4, 0}));
    }
    // Eight draws with different anchors needed one rendering, so the anchor plays no part in
    // finding a cached text.
    EXPECT_EQ(fake->drawn, (std::vector<std::string>{"abc"}));
    // Halving is whole pixels: 101 wide moves 50 plus the padding.
    fake->width = 1;
    ReferenceCountedPointer<String> const wide(str(std::string(101, 'w')));
    g->calls.clear();
    cache->drawString(g, wide, 100, 200, 2 | 8);
    // 101 / 2 is 50 in whole numbers, which gives x = 49. at(0) throws if nothing was drawn, where
    // an index would read past the end.
    EXPECT_EQ(g->calls.at(0).x, 100 - 1 - 50);
}

TEST(CachedStringRenderer, EmptyTextsAndLinesDrawNothing) {
    ReferenceCountedPointer<FakeRenderer> const fake(new FakeRenderer());
    ReferenceCountedPointer<CachedStringRenderer> const cache(new CachedStringRenderer(fake, 4));
    ReferenceCountedPointer<RecordingGraphics> const g(new RecordingGraphics());
    // The cast picks the String overload; a bare nullptr would fit the StringBuffer one just as
    // well and not compile.
    cache->drawString(g, static_cast<String*>(nullptr), 0, 0, 9);
    cache->drawString(g, str(""), 0, 0, 9);
    fake->height = 4;  // height less leading is 0
    cache->drawString(g, str("abc"), 0, 0, 9);
    // Both lists are checked: no image was drawn on the target, and no text was rendered for the
    // cache.
    EXPECT_TRUE(g->calls.empty());
    EXPECT_TRUE(fake->drawn.empty());
}

TEST(CachedStringRenderer, SubstringsAndBuffersAreCachedAsTheirOwnTexts) {
    ReferenceCountedPointer<FakeRenderer> const fake(new FakeRenderer());
    ReferenceCountedPointer<CachedStringRenderer> const cache(new CachedStringRenderer(fake, 4));
    ReferenceCountedPointer<RecordingGraphics> const g(new RecordingGraphics());
    // Characters 3 to 7 of "Skyvault" are "vault". The next line draws the same text as a whole
    // string and finds it in the cache, so "vault" is rendered once.
    cache->drawSubstring(g, str("Skyvault"), 3, 5, 0, 0, 9);
    cache->drawString(g, str("vault"), 0, 0, 9);
    ReferenceCountedPointer<midp::StringBuffer> const buffer(new midp::StringBuffer());
    buffer->append("Sky");
    cache->drawString(g, buffer, 0, 0, 9);
    // Offset 2 plus length 5 runs past the three letters of "Sky". Such a range draws nothing,
    // which is why three regions are expected from four calls.
    cache->drawSubstring(g, str("Sky"), 2, 5, 0, 0, 9);
    EXPECT_EQ(fake->drawn, (std::vector<std::string>{"vault", "Sky"}));
    EXPECT_EQ(g->calls.size(), 3u);
}

// The device renderer over the TrueType file at 20 pixels, falling back to the platform's
// Helvetica-BoldOblique; white, outline black.
class DeviceRenderer : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, so both fonts must stay above the
    // renderer that is built from them.
    ReferenceCountedPointer<Font> primary{trueTypeFont(20)};
    ReferenceCountedPointer<Font> fallback{Font::getFont(str("Helvetica-BoldOblique"), 20)};
    ReferenceCountedPointer<SystemStringRendererIPhone> renderer{
        new SystemStringRendererIPhone(primary, fallback)};
    ReferenceCountedPointer<RecordingGraphics> g{new RecordingGraphics()};

    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a
        // null font.
        ASSERT_TRUE(primary);
        renderer->setColor(0xFFFFFF);
        renderer->setStrokeColor(0x000000);
        // Offset 2 to the right and 3 down with a blur of 4. These are only stored; a test has to
        // switch the shadow on before they are used.
        renderer->setIPhoneDropShadowParameters(2, 3, 4);
        renderer->setIPhoneDropShadowColor(0x40102030);
    }
};

TEST_F(DeviceRenderer, StylesAndShadowBecomeDrawingModes) {
    struct Case {
        int style;
        bool shadow;
        std::vector<std::pair<int, int>> draws;  // mode, colour
    };
    // Bit 0 casts the shadow, bit 1 outlines; the outline pass of style 3 has no shadow.
    Case const cases[] = {
        {1, false, {{0, 0xFFFFFF}}},
        {1, true, {{1, 0xFFFFFF}}},
        {2, false, {{2, 0xFFFFFF}}},
        {2, true, {{3, 0xFFFFFF}}},
        {3, false, {{0, 0xFFFFFF}, {2, 0x000000}}},
        {3, true, {{1, 0xFFFFFF}, {2, 0x000000}}},
    };
    // Style 2 outlines in the text's own white. The black stroke colour appears only in style 3,
    // which draws twice: the fill first, then the outline over it.
    for (Case const& c : cases) {
        renderer->setIPhoneRenderingStyle(c.style);
        renderer->useIPhoneFontDropShadow(c.shadow);
        g->calls.clear();
        renderer->drawString(g, str("Sky"), 10, 20, 9);
        std::vector<std::pair<int, int>> draws;
        // Separates the shadow settings from the draws. The draws are collected in order, so a
        // swapped fill and outline would fail the comparison too.
        for (Call const& call : g->calls) {
            if (call.what == "shadow") {
                // The downward 3 goes to the graphics as an upward offset.
                EXPECT_EQ(call.values, (std::vector<int>{2, -3, 4, 0x40102030}));
                continue;
            }
            EXPECT_EQ(call.text, "Sky");
            EXPECT_EQ(call.x, 10);
            EXPECT_EQ(call.y, 21);  // one pixel below
            EXPECT_EQ(call.font, primary.get());
            draws.emplace_back(call.mode, call.color);
        }
        EXPECT_EQ(draws, c.draws) << "style " << c.style << " shadow " << c.shadow;
        // Looks at the first call only: the shadow settings have to reach the graphics before the
        // text that uses them, and with the shadow off no settings may come first.
        bool const shadowSet = !g->calls.empty() && g->calls[0].what == "shadow";
        EXPECT_EQ(shadowSet, c.shadow);
    }
    // Styles outside 1 to 3 are ignored.
    renderer->setIPhoneRenderingStyle(2);
    // Style 2 is set before, so an ignored 0 or 4 can be told from one that was stored or that
    // reset the style.
    renderer->setIPhoneRenderingStyle(0);
    renderer->setIPhoneRenderingStyle(4);
    EXPECT_EQ(renderer->getRenderingStyle(), 2);
}

TEST_F(DeviceRenderer, TextsThePrimaryFontLacksGoToTheFallback) {
    ReferenceCountedPointer<String> const coin(str("\u20BF 5"));
    // The space and the "5" go along with the missing sign: one absent character moves the whole
    // text to the fallback, drawn in a single call.
    renderer->drawString(g, coin, 0, 0, 9);
    renderer->drawSubstring(g, str("A\u20BF"), 1, 1, 0, 0, 9);
    // Only the characters in the range decide. The same string goes to the fallback for its second
    // character and to the primary font for its first.
    renderer->drawSubstring(g, str("A\u20BF"), 0, 1, 0, 0, 9);
    ASSERT_EQ(g->calls.size(), 3u);
    EXPECT_EQ(g->calls[0].font, fallback.get());
    EXPECT_EQ(g->calls[1].font, fallback.get());
    EXPECT_EQ(g->calls[2].font, primary.get());
    // Widths follow the chosen font; character widths, baseline and leading the primary's.
    EXPECT_EQ(renderer->stringWidth(coin), fallback->stringWidth(coin));
    EXPECT_EQ(renderer->stringWidth(str("Sky")), primary->stringWidth(str("Sky")));
    EXPECT_EQ(renderer->substringWidth(coin, 0, 1), fallback->substringWidth(coin, 0, 1));
    // Single characters are measured with the primary font even when it lacks them, so this width
    // can differ from that of the same character as a string.
    EXPECT_EQ(renderer->charWidth(0x20BF), primary->charWidth(0x20BF));
    // The line is two pixels taller than the font's. Together with the one pixel that texts are
    // moved down, this leaves one pixel above and one below.
    EXPECT_EQ(renderer->getHeight(), primary->getHeight() + 2);
    EXPECT_EQ(renderer->getBaselinePosition(), primary->getBaselinePosition());
}

TEST(SystemStringRendererIPhone, ShadowWidensThePaddingByOffsetAndBlur) {
    // A platform font reports no padding of its own.
    ReferenceCountedPointer<Font> const font(Font::getFont(str("Helvetica"), 20));
    ReferenceCountedPointer<SystemStringRendererIPhone> const renderer(
        new SystemStringRendererIPhone(font, font));
    struct Case {
        int x;
        int y;  // downward
        int blur;
        int left, right, top, bottom;
    };
    // Left is blur - x, right blur + x, top blur - y and bottom blur + y, each at least 0. For 2,
    // 3, 4 that is 2, 6, 1 and 7. In the last case the sums pass the int range: right and top must
    // stop at INT_MAX instead of wrapping, and INT_MAX + INT_MIN = -1 becomes 0.
    Case const cases[] = {
        {2, 3, 4, 2, 6, 1, 7}, {-2, -3, 4, 6, 2, 7, 1},
        {0, 0, 4, 4, 4, 4, 4}, {5, 5, 2, 0, 7, 0, 7},
        {0, 0, 0, 0, 0, 0, 0}, {INT_MAX, INT_MIN, INT_MAX, 0, INT_MAX, INT_MAX, 0},
    };
    for (Case const& c : cases) {
        renderer->useIPhoneFontDropShadow(true);
        renderer->setIPhoneDropShadowParameters(c.x, c.y, c.blur);
        // Starting from -1 shows a side that the call left unwritten, since 0 is a valid result.
        int l = -1, r = -1, t = -1, b = -1;
        renderer->getStringTexturePadding(l, r, t, b);
        EXPECT_EQ((std::vector<int>{l, r, t, b}),
                  (std::vector<int>{c.left, c.right, c.top, c.bottom}))
            << c.x << " " << c.y << " " << c.blur;
    }
    // The extreme offsets from the last case are still set here, so the zeros come from the switch
    // alone.
    renderer->useIPhoneFontDropShadow(false);
    int l = -1, r = -1, t = -1, b = -1;
    renderer->getStringTexturePadding(l, r, t, b);
    EXPECT_EQ((std::vector<int>{l, r, t, b}), (std::vector<int>{0, 0, 0, 0}));
}

// The pixels of one cached text: the device renderer draws it into the cache's image.
ReferenceCountedPointer<midp::Image> renderedImage(Font* primary, Font* fallback, char const* s) {
    ReferenceCountedPointer<SystemStringRendererIPhone> const device(
        new SystemStringRendererIPhone(primary, fallback));
    // One slot, so the text is found in record 0 without searching. The recording graphics takes
    // the final region, and the pixels of interest are those in the cache's own image.
    ReferenceCountedPointer<CachedStringRenderer> const cache(new CachedStringRenderer(device, 1));
    ReferenceCountedPointer<RecordingGraphics> const g(new RecordingGraphics());
    cache->drawString(g, str(s), 0, 0, 9);
    // The counted pointer keeps the image alive after the cache goes out of scope on return.
    return ReferenceCountedPointer<midp::Image>(cache->getRecord(0).getImage());
}

// The image's ink (alpha above half) inside its ink box, row by row: the shape of a drawn
// text wherever in its image it landed.
std::vector<std::string> inkShape(midp::Image const& image) {
    testsupport::InkBox const box = testsupport::inkBox(image, 128);
    std::vector<std::string> rows;
    // The right and top edges of the box are exclusive. An image without ink gives no rows, so
    // callers should check the size before comparing two shapes: two blank images would be equal.
    for (int y = box.bottom; y < box.top; ++y) {
        std::string row;
        for (int x = box.left; x < box.right; ++x)
            row += (testsupport::pixelAt(image, x, y) >> 24) > 128 ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

TEST(SystemStringRendererIPhone, MissingGlyphsAreDrawnWithThePlatformFont) {
    ReferenceCountedPointer<Font> const primary(trueTypeFont(40));
    ReferenceCountedPointer<Font> const fallback(Font::getFont(str("Helvetica-BoldOblique"), 40));
    // A third, clearly different face. It is the fallback of the direct rendering, so if that one
    // fell back as well, the two shapes would not match.
    ReferenceCountedPointer<Font> const other(Font::getFont(str("Times-Bold"), 40));
    ASSERT_TRUE(primary);
    // The same text through the fallback alone (a platform font takes every text).
    ReferenceCountedPointer<midp::Image> const viaRenderer(
        renderedImage(primary, fallback, "\u20BF"));
    // Here the platform font takes the primary place and draws the sign itself, which gives the
    // shape the fallback path has to reproduce.
    ReferenceCountedPointer<midp::Image> const direct(renderedImage(fallback, other, "\u20BF"));
    ASSERT_TRUE(viaRenderer);
    ASSERT_TRUE(direct);
    EXPECT_GT(testsupport::countPixels(*viaRenderer, [](uint32_t p) { return (p >> 24) > 128; }),
              50);
    std::vector<std::string> const shape = inkShape(*viaRenderer);
    // Guards the comparison that follows against passing on two empty or tiny shapes.
    EXPECT_GT(shape.size(), 20u);
    EXPECT_EQ(shape, inkShape(*direct));
    // A text the file has is drawn with the file.
    ReferenceCountedPointer<midp::Image> const own(renderedImage(primary, fallback, "B"));
    ReferenceCountedPointer<midp::Image> const platformB(renderedImage(fallback, other, "B"));
    // The reverse check: if the renderer used the fallback for everything, the two letters would
    // have the same shape.
    EXPECT_NE(inkShape(*own), inkShape(*platformB));
}

// Texts drawn through the text manager onto the GL 2D back end, probed in the frame.
class DrawnTexts : public ::testing::TestWithParam<platform::GlesApi> {
protected:
    testsupport::GameFolders folders;
    // The API comes from the test parameter, so each TEST_P below runs once for every value listed
    // in INSTANTIATE_TEST_SUITE_P.
    testsupport::GlesScreen screen{GetParam(), testsupport::GlesScreen::Backing::Mesa};
    // Filled from screen.frame() after the drawing. inkOf reads this copy, so a test has to assign
    // it first.
    std::vector<uint8_t> frame;

    void SetUp() override {
        ASSERT_TRUE(screen.ok());
        screen.clearToBlack();
        // The strings, font file and font table must be in place before a test body builds its
        // TextSystem. The tests draw their own words, so the generic file needs just one empty
        // text.
        testsupport::writeLocale(folders, "en", {"English"}, {""});
        testsupport::copyToRes(folders, "font.ttf", testsupport::DEJAVU_SANS_BOLD_OBLIQUE);
        // The colours are pure red and pure green so that each font's ink can be found in a colour
        // channel of its own.
        content::FontEntry big = testsupport::trueTypeFont(40);
        big.color = 0xFF0000;
        content::FontEntry small = testsupport::platformFont("Helvetica-Bold", 20);
        small.color = 0x00FF00;
        content::FontEntry shadowed = testsupport::trueTypeFont(30);
        shadowed.color = 0xFFFFFF;
        shadowed.dropShadow = true;
        shadowed.shadowX = 0;
        // Straight down by six with no blur gives the shadow a sharp edge at a known distance,
        // which ShadowFallsBelowTheText measures. Opaque blue keeps it out of the green channel.
        shadowed.shadowY = 6;
        shadowed.shadowBlur = 0;
        shadowed.shadowColor = 0xFF0000FF;
        // The position in this list is the font number the tests pass to drawString: 0 is big, 1
        // small and 2 shadowed.
        testsupport::writeFontTable(folders, {big, small, shadowed});
    }
    // Channels are 0 for red, 1 for green and 2 for blue. The four numbers limit the area
    // searched, which keeps other texts of the same frame out of the box.
    testsupport::InkBox inkOf(int channel, int x0, int y0, int x1, int y1) {
        return testsupport::landscapeInk(frame, channel, x0, y0, x1, y1);
    }
};

TEST_P(DrawnTexts, TwoFontsAndSizesLandBelowAndRightOfTheirAnchor) {
    testsupport::TextSystem system;
    TextManager& texts = system.text();
    ReferenceCountedPointer<String> const word(str("Skyvault"));
    texts.drawString(screen.graphics(), word, 0, 100, 100, 9);
    texts.drawString(screen.graphics(), word, 1, 600, 100, 9);
    frame = screen.frame();

    // The areas start 40 pixels before the anchors, so ink that lands too far left or up is found
    // and fails the checks. In these boxes y grows downwards: "bottom" is the upper edge on the
    // screen and "top" the lower one.
    testsupport::InkBox const red = inkOf(0, 60, 60, 500, 250);
    testsupport::InkBox const green = inkOf(1, 560, 60, 1000, 250);
    ASSERT_FALSE(red.empty());
    ASSERT_FALSE(green.empty());
    // Each text starts at its anchor and runs down and right, as wide as it measures.
    EXPECT_NEAR(red.left, 100, 4);
    EXPECT_GE(red.bottom, 100);
    EXPECT_LT(red.bottom, 100 + texts.getBaseline(0));
    // Measured width and visible ink differ by the small gaps at the sides of the letters, hence
    // the tolerance.
    EXPECT_NEAR(red.right - red.left, texts.getStringWidth(word, 0), 6);
    EXPECT_NEAR(green.left, 600, 3);
    EXPECT_GE(green.bottom, 100);
    EXPECT_NEAR(green.right - green.left, texts.getStringWidth(word, 1), 4);
    // The 40-pixel face stands about twice as tall as the 20-pixel one.
    int const redHeight = red.top - red.bottom;
    int const greenHeight = green.top - green.bottom;
    // Between 1.5 and 2.5 times, as the two faces are different designs and need not scale to
    // exactly 2.
    EXPECT_GT(redHeight, greenHeight * 3 / 2);
    EXPECT_LT(redHeight, greenHeight * 5 / 2);
    // The descender of the "y" reaches below the baseline and stays inside the line.
    EXPECT_GT(red.top, 100 + texts.getBaseline(0) + 1);
    EXPECT_LE(red.top, 100 + texts.getLineHeight(0));
}

TEST_P(DrawnTexts, CentredAndBottomAnchorsPlaceTheLineBox) {
    testsupport::TextSystem system;
    TextManager& texts = system.text();
    // Capital H has no descender, so the ink ends at the baseline, a little above the bottom of
    // the line box. That explains the range of 20 pixels allowed above y = 400.
    ReferenceCountedPointer<String> const word(str("HHHH"));
    texts.drawString(screen.graphics(), word, 0, 300, 400, 2 | 0x20);
    frame = screen.frame();
    testsupport::InkBox const red = inkOf(0, 100, 250, 500, 450);
    ASSERT_FALSE(red.empty());
    int const width = texts.getStringWidth(word, 0);
    // The middle of the ink is compared with the anchor, as 2 centres the text on x.
    EXPECT_NEAR((red.left + red.right) / 2, 300, 4);
    EXPECT_NEAR(red.right - red.left, width, 6);
    // Bottom anchor: the line box (height less leading) ends at y.
    EXPECT_LE(red.top, 400);
    EXPECT_GT(red.top, 400 - 20);
}

TEST_P(DrawnTexts, ShadowFallsBelowTheText) {
    testsupport::TextSystem system;
    TextManager& texts = system.text();
    texts.drawString(screen.graphics(), str("HH"), 2, 100, 300, 9);
    frame = screen.frame();
    testsupport::InkBox const text = inkOf(1, 60, 250, 400, 420);    // white has green
    testsupport::InkBox const shadow = inkOf(2, 60, 250, 400, 420);  // blue and white
    ASSERT_FALSE(text.empty());
    ASSERT_FALSE(shadow.empty());
    // White ink counts in the blue channel too, so the blue box covers text and shadow together
    // and only its lower edge moves, by shadowY. The left edges agree because shadowX is 0.
    EXPECT_NEAR(shadow.top, text.top + 6, 2);
    EXPECT_NEAR(shadow.left, text.left, 2);
}

TEST_P(DrawnTexts, FallbackFontDrawsWhatTheFileLacks) {
    testsupport::TextSystem system;
    TextManager& texts = system.text();
    texts.drawString(screen.graphics(), str("\u20BF"), 0, 100, 500, 9);
    frame = screen.frame();
    // The sign is looked for in red, the colour of font 0: a fallback changes the face and not the
    // colour.
    testsupport::InkBox const red = inkOf(0, 60, 460, 400, 640);
    ASSERT_FALSE(red.empty());
    EXPECT_NEAR(red.left, 100, 6);
    ReferenceCountedPointer<Font> const fallback(Font::getFont(str("Helvetica-BoldOblique"), 40));
    // The width is compared with the platform font at the same 40 pixels, so a placeholder box
    // from the font file is unlikely to pass.
    EXPECT_NEAR(red.right - red.left, fallback->stringWidth(str("\u20BF")), 6);
}

INSTANTIATE_TEST_SUITE_P(Apis, DrawnTexts,
                         ::testing::Values(platform::GlesApi::ES1_1, platform::GlesApi::ES2_0),
                         [](::testing::TestParamInfo<platform::GlesApi> const& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // suffixes, so the version is written without its dot.
                             return info.param == platform::GlesApi::ES1_1 ? "ES11" : "ES20";
                         });

}  // namespace
