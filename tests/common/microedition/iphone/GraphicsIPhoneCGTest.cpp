// The bitmap back end, checked with pixel probes in its own coordinates (y up from the
// bottom row): colours, anchors, clips that only shrink, regions, arcs and text.
#include "microedition/iphone/FontIPhone.h"
#include "microedition/iphone/GraphicsIPhoneCG.h"
#include "microedition/iphone/ImageIPhone.h"
#include "support/ImageProbe.h"
#include "support/Strings.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

using midp::Graphics;
using midp::Image;
using midp::ReferenceCountedPointer;
using testsupport::countPixels;
using testsupport::inkBox;
using testsupport::pixelAt;
using testsupport::str;

namespace {

// Pixels are compared as 32-bit words with alpha in the top byte, then red, green and blue.
constexpr uint32_t RED = 0xFFFF0000;
constexpr uint32_t BLUE = 0xFF0000FF;

// A mutable image and a graphics object drawing into it.
struct Canvas {
    // The image must be declared before g: the constructor initialises g from it, and members are
    // destroyed in reverse, so the graphics lets go first.
    ReferenceCountedPointer<Image> image;
    ReferenceCountedPointer<Graphics> g;
    Canvas(int w, int h) : image(Image::createImage(w, h)), g(image->getGraphics()) {}
    // Any non-zero word counts as ink, so a faint antialiased edge counts as much as an opaque
    // pixel.
    int inked() const {
        return countPixels(*image, [](uint32_t p) { return p != 0; });
    }
};

// The comparison is strict, so white, grey and untouched pixels, whose blue equals their red, are
// not bluish. Alpha is not looked at.
bool isBluish(uint32_t p) {
    return (p & 255) > ((p >> 16) & 255);
}

// Needs both alpha and red above half. The opaque blue of the shadows has no red and fails, which
// lets the tests tell text from shadow.
bool isWhitish(uint32_t p) {
    return (p >> 24) > 128 && ((p >> 16) & 255) > 128;
}

// The box of the pixels the test picks.
testsupport::InkBox boxOf(Image const& image, bool (*pick)(uint32_t)) {
    // The box starts inside out, with left and bottom at the image size and right and top at zero,
    // so the first picked pixel sets all four edges. If nothing is picked it stays that way, which
    // the callers test with empty().
    testsupport::InkBox box{image.getWidth(), image.getHeight(), 0, 0};
    for (int y = 0; y < image.getHeight(); ++y) {
        for (int x = 0; x < image.getWidth(); ++x) {
            if (!pick(pixelAt(image, x, y)))
                continue;
            box.left = std::min(box.left, x);
            box.bottom = std::min(box.bottom, y);
            // Right and top are one past the last pixel: a single pixel at x = 4 gives left 4 and
            // right 5, so right - left is the width.
            box.right = std::max(box.right, x + 1);
            box.top = std::max(box.top, y + 1);
        }
    }
    return box;
}

// A w x h image whose buffer rows are filled with colours 0xFF000000 | (row + 1) * 0x10.
ReferenceCountedPointer<Image> rowStripes(int w, int h) {
    ReferenceCountedPointer<Image> image(Image::createImage(w, h));
    ReferenceCountedPointer<Graphics> g(image->getGraphics());
    for (int row = 0; row < h; ++row) {
        // Each row gets its own shade of blue, 0x10 for row 0 and 0x40 for row 3, so a swapped or
        // shifted row shows up as a wrong colour.
        g->setColor((row + 1) * 0x10);
        // Buffer rows count from the top while y counts from the bottom, hence the reversal: with
        // h = 4, row 0 is drawn at y = 3 and row 3 at y = 0.
        g->fillRect(0, h - 1 - row, w, 1);
    }
    return image;
}

// The pixel expected from a row that rowStripes painted, with opaque alpha added: row 1 gives
// 0xFF000020.
uint32_t stripe(int row) {
    return 0xFF000000u | static_cast<uint32_t>((row + 1) * 0x10);
}

}  // namespace

TEST(GraphicsIPhoneCG, FillRectCountsFromTheBottomLeft) {
    Canvas c(10, 10);
    c.g->setColor(0xFF0000);
    // Covers x 2 to 4 and y 1 to 2, so the exclusive edges of the ink box are 5 and 3.
    c.g->fillRect(2, 1, 3, 2);
    auto const box = inkBox(*c.image);
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.bottom, 1);
    EXPECT_EQ(box.right, 5);
    EXPECT_EQ(box.top, 3);
    EXPECT_EQ(pixelAt(*c.image, 2, 1), RED);
    // y = 1 is buffer row 8 of a 10-row image.
    int word = 0;
    // getRGB addresses pixels by buffer row, so reading the same pixel through it ties the two
    // coordinate systems together.
    c.image->getRGB(&word, 0, 1, 2, 8, 1, 1);
    EXPECT_EQ(static_cast<uint32_t>(word), RED);
}

TEST(GraphicsIPhoneCG, ColoursWithAlphaArePremultiplied) {
    Canvas c(4, 4);
    c.g->setColor(255, 0, 0, 128);
    c.g->fillRect(0, 0, 4, 4);
    // Red 255 scaled by alpha 128 is stored as 128, so the alpha and red bytes are both 0x80.
    EXPECT_EQ(pixelAt(*c.image, 1, 1), 0x80800000u);
    c.g->setColor(0x80FF0000);  // the top byte is ignored: opaque red over it
    c.g->fillRect(0, 0, 4, 4);
    // Had the top byte been taken as alpha, blending over the half-covered pixel would have
    // stopped short of full alpha.
    EXPECT_EQ(pixelAt(*c.image, 1, 1), RED);
}

// With y pointing up, BOTTOM moves the 10 x 6 image down by its height, 100 - 6 = 94, and RIGHT
// moves it left by its width, 100 - 10 = 90. The bits are applied independently and add up:
// HCENTER with RIGHT gives 100 - 5 - 10 = 85, and VCENTER with BOTTOM gives 100 - 3 - 6 = 91.
// Anchor 0 puts the lower left corner on the point.
TEST(GraphicsIPhoneCG, DrawImageAnchorsTheImageBox) {
    struct Case {
        int anchor;
        int left, bottom;
    } const cases[] = {
        {0, 100, 100},
        {Graphics::RIGHT | Graphics::BOTTOM, 90, 94},
        {Graphics::HCENTER | Graphics::VCENTER, 95, 97},
        {Graphics::HCENTER | Graphics::RIGHT, 85, 100},
        {Graphics::VCENTER | Graphics::BOTTOM, 100, 91},
    };
    ReferenceCountedPointer<Image> source(Image::createImage(10, 6));
    {
        ReferenceCountedPointer<Graphics> g(source->getGraphics());
        g->setColor(0x0000FF);
        g->fillRect(0, 0, 10, 6);
    }
    for (auto const& k : cases) {
        // A fresh canvas for each anchor keeps the ink box down to a single image.
        Canvas c(200, 200);
        c.g->drawImage(source, 100, 100, k.anchor);
        auto const box = inkBox(*c.image);
        EXPECT_EQ(box.left, k.left) << k.anchor;
        EXPECT_EQ(box.bottom, k.bottom) << k.anchor;
        EXPECT_EQ(box.right - box.left, 10) << k.anchor;
        EXPECT_EQ(box.top - box.bottom, 6) << k.anchor;
        EXPECT_EQ(pixelAt(*c.image, box.left, box.bottom), BLUE);
    }
}

TEST(GraphicsIPhoneCG, DrawImageKeepsTheSourceRowsInOrder) {
    auto const source = rowStripes(3, 4);
    Canvas c(10, 10);
    // The four rows cover y 3 to 6, so buffer row 0 is expected at y = 6 and row 3 at y = 3. The
    // probe column x = 3 lies inside the image's columns 2 to 4.
    c.g->drawImage(source, 2, 3, 0);
    // The source's first buffer row lands on top.
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(pixelAt(*c.image, 3, 6 - row), stripe(row));
}

TEST(GraphicsIPhoneCG, DrawRegionCutsBufferRowsAndAnchorsTheRegion) {
    auto const source = rowStripes(4, 4);
    Canvas c(20, 20);
    // RIGHT is measured with the region's width: 12 - 2 = 10, where the source's full width of 4
    // would give 8. The region's y counts buffer rows from the top, so rows 1 and 2 are cut and
    // row 1 ends up above row 2.
    c.g->drawRegion(source, 1, 1, 2, 2, Graphics::TRANS_NONE, 12, 12, Graphics::RIGHT);
    auto const box = inkBox(*c.image);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.right, 12);
    EXPECT_EQ(box.bottom, 12);
    EXPECT_EQ(box.top, 14);
    EXPECT_EQ(pixelAt(*c.image, 10, 13), stripe(1));
    EXPECT_EQ(pixelAt(*c.image, 10, 12), stripe(2));
}

TEST(GraphicsIPhoneCG, DrawRegionOutsideTheSourceLeavesThatPartEmpty) {
    auto const source = rowStripes(4, 4);
    Canvas c(20, 20);
    // The region asks for columns 3 to 5 of a source four wide. Column 3 exists and lands at x =
    // 5; the places of the other two, x = 6 and 7, stay blank instead of being filled by
    // stretching.
    c.g->drawRegion(source, 3, 0, 3, 1, Graphics::TRANS_NONE, 5, 5, 0);
    auto const box = inkBox(*c.image);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.right, 6);
    EXPECT_EQ(box.top - box.bottom, 1);
}

TEST(GraphicsIPhoneCG, TransformedRegionsIncludingMirroredOnesDrawNothing) {
    auto const source = rowStripes(4, 4);
    // Values 1 to 7 are the MIDP transforms other than TRANS_NONE. The ES 1.1 back end does draw
    // TRANS_MIRROR, so the two back ends differ here.
    for (int transform = 1; transform <= 7; ++transform) {
        Canvas c(20, 20);
        c.g->drawRegion(source, 0, 0, 4, 4, transform, 5, 5, 0);
        EXPECT_EQ(c.inked(), 0) << "transform " << transform;
    }
}

TEST(GraphicsIPhoneCG, SetClipOnlyShrinksTheEffectiveClip) {
    Canvas c(120, 120);
    c.g->setClip(0, 0, 10, 10);
    c.g->setClip(0, 0, 100, 100);
    // The getters report the box last asked for, not the area that can still be drawn, so after
    // the second call they say 100 while drawing stays within 10 x 10.
    EXPECT_EQ(c.g->getClipWidth(), 100);
    EXPECT_EQ(c.g->getClipHeight(), 100);
    c.g->setColor(0xFF0000);
    c.g->fillRect(0, 0, 100, 100);
    auto const box = inkBox(*c.image);
    EXPECT_EQ(box.right, 10);
    EXPECT_EQ(box.top, 10);
}

TEST(GraphicsIPhoneCG, ClipRectIntersectsWithTheStoredClip) {
    Canvas c(100, 100);
    c.g->setClip(0, 0, 50, 50);
    // Horizontally 20 to 120 meets 0 to 50 and leaves 20 to 50, a width of 30; vertically 30 to
    // 130 meets 0 to 50 and leaves a height of 20. Here the stored clip and the drawn area agree.
    c.g->clipRect(20, 30, 100, 100);
    EXPECT_EQ(c.g->getClipX(), 20);
    EXPECT_EQ(c.g->getClipY(), 30);
    EXPECT_EQ(c.g->getClipWidth(), 30);
    EXPECT_EQ(c.g->getClipHeight(), 20);
    c.g->setColor(0xFF0000);
    c.g->fillRect(0, 0, 100, 100);
    auto const box = inkBox(*c.image);
    EXPECT_EQ(box.left, 20);
    EXPECT_EQ(box.bottom, 30);
    EXPECT_EQ(box.right, 50);
    EXPECT_EQ(box.top, 50);
}

TEST(GraphicsIPhoneCG, ClipRectBeforeAnySetClipEmptiesTheClip) {
    Canvas c(50, 50);
    // Without an earlier setClip the stored clip acts as an empty box, so the intersection is
    // empty and the fill is lost. Call setClip first when clipRect is meant to narrow the whole
    // image.
    c.g->clipRect(10, 10, 20, 20);
    c.g->setColor(0xFF0000);
    c.g->fillRect(0, 0, 50, 50);
    EXPECT_EQ(c.inked(), 0);
}

TEST(GraphicsIPhoneCG, ClipRectWithFarOutEdgesKeepsTheStoredClip) {
    // The first four values go to clipRect; the last four are what the getters must report when
    // the clip before it was 10, 10, 20, 20.
    struct Case {
        int x, y, w, h;
        int clipX, clipY, clipWidth, clipHeight;
    } const cases[] = {
        {5, 5, INT_MAX, INT_MAX, 10, 10, 20, 20},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 10, 10, -11, -11},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, 30 - INT_MAX, 30 - INT_MAX},
    };
    for (auto const& k : cases) {
        Canvas c(40, 40);
        c.g->setClip(10, 10, 20, 20);
        // Far edges such as 5 + INT_MAX do not fit in an int, so they have to be formed in a wider
        // type. In the first case the edge then stays beyond 30 and the stored clip survives
        // unchanged.
        c.g->clipRect(k.x, k.y, k.w, k.h);
        EXPECT_EQ(c.g->getClipX(), k.clipX) << k.x;
        EXPECT_EQ(c.g->getClipY(), k.clipY) << k.x;
        // Boxes that do not meet give a negative size, not zero. In the second case the right edge
        // is INT_MIN + INT_MAX = -1 and the left edge is 10, so the width is -11.
        EXPECT_EQ(c.g->getClipWidth(), k.clipWidth) << k.x;
        EXPECT_EQ(c.g->getClipHeight(), k.clipHeight) << k.x;
    }
}

TEST(GraphicsIPhoneCG, FarOutCoordinatesDrawOnlyWhatFallsInside) {
    ReferenceCountedPointer<Image> source(Image::createImage(4, 4));
    {
        ReferenceCountedPointer<Graphics> g(source->getGraphics());
        g->setColor(0x0000FF);
        g->fillRect(0, 0, 4, 4);
    }
    // All four bits together make the largest shift away from INT_MIN. A const int with a constant
    // initialiser can be used in the lambdas below without a capture.
    int const allAnchors =
        Graphics::RIGHT | Graphics::HCENTER | Graphics::BOTTOM | Graphics::VCENTER;
    struct Case {
        char const* what;
        // A plain function pointer is enough because the lambdas capture nothing; the graphics and
        // the source image are passed in.
        void (*draw)(Graphics&, Image*);
        int inked;
    } const cases[] = {
        {"rect ending below the origin",
         [](Graphics& g, Image*) { g.fillRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX); }, 0},
        {"rect starting at the far corner",
         [](Graphics& g, Image*) { g.fillRect(INT_MAX, INT_MAX, INT_MAX, INT_MAX); }, 0},
        {"rect over everything",
         [](Graphics& g, Image*) { g.fillRect(-10, -10, INT_MAX, INT_MAX); }, 40 * 40},
        {"clip to everything",
         [](Graphics& g, Image*) {
             // A clip this wide must still take in the whole 40 x 40 canvas, so the far edge 0 +
             // INT_MAX must not wrap or shrink it.
             g.setClip(0, 0, INT_MAX, INT_MAX);
             g.fillRect(0, 0, 40, 40);
         },
         40 * 40},
        {"image anchored at the far corner",
         [](Graphics& g, Image* s) { g.drawImage(s, INT_MIN, INT_MIN, allAnchors); }, 0},
        {"region anchored at the far corner",
         [](Graphics& g, Image* s) {
             g.drawRegion(s, 0, 0, 4, 4, Graphics::TRANS_NONE, INT_MIN, INT_MIN, allAnchors);
         },
         0},
        {"shadowed text far below",
         [](Graphics& g, Image*) { g.drawString(str("Hello"), INT_MIN, INT_MIN, 4, 1); }, 0},
        {"shadowed text far above",
         [](Graphics& g, Image*) { g.drawString(str("Hello"), INT_MAX, INT_MAX, 0, 1); }, 0},
        {"shadowed text one million out",
         [](Graphics& g, Image*) { g.drawString(str("Hello"), 1000000, 10, 0, 1); }, 0},
    };
    for (auto const& k : cases) {
        Canvas c(40, 40);
        c.g->setColor(0xFF0000);
        // The offset and blur move the shadow away from the text's own point, so the text cases
        // also check that the shadow's far-out coordinates leave no ink. The shapes and images do
        // not ask for a shadow.
        c.g->setFontDropShadowParameters(3, 3, 4, static_cast<int>(BLUE));
        k.draw(*c.g, source);
        EXPECT_EQ(c.inked(), k.inked) << k.what;
    }
    Canvas arc(40, 40);
    arc.g->setColor(0xFF0000);
    // Start plus extent passes INT_MAX. The test asks that something is drawn, not where the slice
    // ends up.
    arc.g->fillArc(0, 0, 40, 40, INT_MAX, 90);
    EXPECT_GT(arc.inked(), 0);
}

TEST(GraphicsIPhoneCG, DroppingTheGraphicsUndoesItsClip) {
    Canvas c(40, 40);
    c.g->setClip(0, 0, 5, 5);
    // Drops the canvas's reference to the graphics. If its clip outlived it in the image's bitmap,
    // the fill below would cover 5 x 5 pixels instead of 1600.
    c.g = nullptr;
    ReferenceCountedPointer<Graphics> g(c.image->getGraphics());
    g->setColor(0x0000FF);
    g->fillRect(0, 0, 40, 40);
    EXPECT_EQ(c.inked(), 40 * 40);
}

TEST(GraphicsIPhoneCG, LinesRectsAndTriangles) {
    Canvas c(60, 60);
    c.g->setColor(0xFF0000);
    // The slanted side is x + y = 20, so (3, 3) lies inside and (16, 16) lies outside.
    c.g->fillTriangle(0, 0, 20, 0, 0, 20);
    EXPECT_EQ(pixelAt(*c.image, 3, 3), RED);
    EXPECT_EQ(pixelAt(*c.image, 16, 16), 0u);

    Canvas line(60, 60);
    line.g->setColor(0xFF0000);
    line.g->drawLine(10, 30, 40, 30);
    auto const lineBox = inkBox(*line.image);
    // The ends may fall a pixel either way, but the line's thickness is checked exactly: one row.
    EXPECT_NEAR(lineBox.left, 10, 1);
    EXPECT_NEAR(lineBox.right, 40, 1);
    EXPECT_EQ(lineBox.top - lineBox.bottom, 1);

    Canvas rect(60, 60);
    rect.g->setColor(0xFF0000);
    rect.g->drawRect(10, 10, 20, 20);
    auto const rectBox = inkBox(*rect.image);
    EXPECT_NEAR(rectBox.left, 10, 1);
    EXPECT_NEAR(rectBox.top, 30, 1);
    EXPECT_EQ(pixelAt(*rect.image, 20, 20), 0u);
    // The outline of a 20 x 20 box is about 80 pixels long, while a filled one would ink 400, so
    // the limit of 100 tells them apart.
    EXPECT_LT(rect.inked(), 100);
}

TEST(GraphicsIPhoneCG, FullFilledArcIsAnEllipse) {
    Canvas c(40, 40);
    c.g->setColor(0xFF0000);
    // The ellipse has its centre at (20, 20) and a radius of 20. The probes 18 from the centre
    // along one axis are inside; those 17 or 18 away along both axes are about 25 from it and fall
    // outside.
    c.g->fillArc(0, 0, 40, 40, 0, 360);
    EXPECT_EQ(pixelAt(*c.image, 20, 20), RED);
    EXPECT_EQ(pixelAt(*c.image, 20, 2), RED);
    EXPECT_EQ(pixelAt(*c.image, 2, 20), RED);
    EXPECT_EQ(pixelAt(*c.image, 2, 2), 0u);
    EXPECT_EQ(pixelAt(*c.image, 37, 37), 0u);
}

TEST(GraphicsIPhoneCG, QuarterFilledArcIsAPieSlice) {
    Canvas c(40, 40);
    c.g->setColor(0xFF0000);
    c.g->fillArc(0, 0, 40, 40, 0, 90);
    // From 0 to 90 degrees the slice covers the upper-right quarter (y up).
    EXPECT_EQ(pixelAt(*c.image, 28, 28), RED);
    // The chord between the arc's ends runs along x + y = 60. This probe is far on the centre's
    // side of it, so it is red only if the slice reaches the centre.
    EXPECT_EQ(pixelAt(*c.image, 21, 21), RED);
    EXPECT_EQ(pixelAt(*c.image, 12, 12), 0u);
    EXPECT_EQ(pixelAt(*c.image, 28, 12), 0u);
    EXPECT_EQ(pixelAt(*c.image, 12, 28), 0u);
}

TEST(GraphicsIPhoneCG, ArcOutlineIsOpenAndNegativeArcsStayAtTheStart) {
    Canvas c(40, 40);
    c.g->setColor(0xFF0000);
    c.g->drawArc(0, 0, 40, 40, 0, 90);
    // A quarter circle of radius 20 is about 31 pixels long, so 20 leaves room for how the thin
    // stroke is rasterised.
    EXPECT_GT(c.inked(), 20);
    EXPECT_EQ(pixelAt(*c.image, 20, 20), 0u);  // no line back to the centre
    Canvas none(40, 40);
    none.g->setColor(0xFF0000);
    // A negative extent gives nothing here, while the ES 1.1 back end still sends a fan for one.
    none.g->fillArc(0, 0, 40, 40, 0, -90);
    EXPECT_EQ(none.inked(), 0);
}

TEST(GraphicsIPhoneCG, UnsupportedOperationsDrawNothing) {
    Canvas c(40, 40);
    c.g->setColor(0xFF0000);
    char chars[] = "abc";
    // As a colour -1 is opaque white, so if drawRGB painted anything it would count as ink.
    int const rgb[4] = {-1, -1, -1, -1};
    c.g->copyArea(0, 0, 10, 10, 5, 5, 0);
    c.g->drawChar('a', 5, 5, 0);
    c.g->drawChars(chars, 0, 3, 5, 5, 0);
    c.g->drawRGB(rgb, 0, 2, 0, 0, 2, 2, true);
    c.g->drawRoundRect(0, 0, 30, 30, 5, 5);
    c.g->fillRoundRect(0, 0, 30, 30, 5, 5);
    EXPECT_EQ(c.inked(), 0);
    // These queries return fixed answers: the colour comes back unchanged, and grey scale and
    // stroke style are 0 even though red has been set.
    EXPECT_EQ(c.g->getDisplayColor(0x123456), 0x123456);
    EXPECT_EQ(c.g->getGrayScale(), 0);
    EXPECT_EQ(c.g->getStrokeStyle(), 0);
}

TEST(GraphicsIPhoneCG, GraphicsOfAnEmptyImageDrawsNothing) {
    // A default-made image has no pixels, yet it must still hand out a graphics object that takes
    // drawing calls. With nothing to probe, the test is that the calls return.
    ReferenceCountedPointer<Image> empty(new midp::ImageIPhone());
    ReferenceCountedPointer<Graphics> g(empty->getGraphics());
    g->setColor(0xFF0000);
    g->fillRect(0, 0, 10, 10);
    // Style 3 sets the shadow bit, 1, and the outline bit, 2, together.
    g->drawString(str("Hello"), 0, 0, 0, 3);
    g->drawImage(empty, 0, 0, 0);
    EXPECT_EQ(empty->getWidth(), 0);
}

// Text

TEST(GraphicsIPhoneCG, TextLiesBelowItsPointOverTheFontsLine) {
    Canvas c(200, 60);
    c.g->setColor(0xFFFFFF);
    c.g->drawString(str("Hello"), 10, 20, 0, 0);
    midp::Font* const font = c.g->getFont();
    auto const box = inkBox(*c.image);
    // Stops here when nothing was drawn, since the edges of an empty box mean nothing to the
    // checks below.
    ASSERT_FALSE(box.empty());
    EXPECT_GE(box.left, 10);
    EXPECT_LE(box.left, 12);
    EXPECT_LE(box.right, 10 + font->stringWidth(str("Hello")) + 1);
    // The string's width includes the blank space beside the last letter, so the ink may end up to
    // 3 pixels short of it, and antialiasing may carry it 1 pixel past.
    EXPECT_GE(box.right, 10 + font->stringWidth(str("Hello")) - 3);
    // The line runs toward higher y from the point; the baseline is the ink's far edge.
    EXPECT_GE(box.bottom, 20);
    EXPECT_NEAR(box.top, 20 + font->getBaselinePosition(), 1);
}

TEST(GraphicsIPhoneCG, TextAnchorsAlignHorizontallyOnly) {
    auto inkOf = [](int anchor) {
        Canvas c(300, 60);
        c.g->setColor(0xFFFFFF);
        c.g->drawString(str("Hello"), 150, 20, anchor, 0);
        return inkBox(*c.image);
    };
    auto const left = inkOf(0);
    auto const right = inkOf(Graphics::RIGHT);
    // Images add the two shifts together; text must instead treat this pair as plain right
    // alignment.
    auto const both = inkOf(Graphics::RIGHT | Graphics::HCENTER);
    auto const centred = inkOf(Graphics::HCENTER);
    auto const vertical = inkOf(Graphics::BOTTOM | Graphics::VCENTER);
    EXPECT_LE(right.right, 151);
    EXPECT_GE(right.right, 146);
    EXPECT_EQ(both.left, right.left);  // the right bit wins over centring
    EXPECT_EQ(both.right, right.right);
    EXPECT_NEAR((centred.left + centred.right) / 2.0, 150, 2);
    // The vertical bits must change nothing, so the whole box is compared exactly with that of
    // anchor 0.
    EXPECT_EQ(vertical.left, left.left);
    EXPECT_EQ(vertical.bottom, left.bottom);
    EXPECT_EQ(vertical.top, left.top);
}

TEST(GraphicsIPhoneCG, SubstringDrawsThatPartOfTheText) {
    Canvas whole(200, 60);
    whole.g->setColor(0xFFFFFF);
    whole.g->drawString(str("Hello"), 10, 20, 0, 0);
    Canvas part(200, 60);
    part.g->setColor(0xFFFFFF);
    // Offset 2 and length 5 pick "Hello" out of the longer string, so ink and position must match
    // the whole-string drawing.
    part.g->drawSubstring(str("xxHelloyy"), 2, 5, 10, 20, 0, 0);
    EXPECT_EQ(countPixels(*part.image, isWhitish), countPixels(*whole.image, isWhitish));
    auto const a = inkBox(*whole.image);
    auto const b = inkBox(*part.image);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.right, b.right);
    Canvas bad(200, 60);
    bad.g->setColor(0xFFFFFF);
    // Characters 3 to 7 run past a string of five. A range that does not fit, like the negative
    // offset below, draws nothing at all rather than the part that exists.
    bad.g->drawSubstring(str("Hello"), 3, 5, 10, 20, 0, 0);
    bad.g->drawSubstring(str("Hello"), -1, 2, 10, 20, 0, 0);
    bad.g->drawString(str(""), 10, 20, 0, 0);
    EXPECT_EQ(bad.inked(), 0);
}

TEST(GraphicsIPhoneCG, OutlineStyleStrokesTheGlyphEdgesOnly) {
    auto block = [](int style) {
        Canvas c(80, 80);
        // static_cast checks nothing at run time, so this relies on the default font of this back
        // end being a FontIPhone.
        ReferenceCountedPointer<midp::FontIPhone> big(
            static_cast<midp::FontIPhone*>(c.g->getFont())->deriveFont(48));
        c.g->setFont(big);
        c.g->setColor(0xFFFFFF);
        c.g->drawString(str("\u2588"), 10, 10, 0, style);  // a full block
        // The canvas leaves the lambda with its counted pointers, so the image stays alive for the
        // probes.
        return c;
    };
    Canvas const filled = block(0);
    Canvas const outlined = block(2);
    auto const box = inkBox(*filled.image);
    // The centre probe needs a glyph with an interior, so a missing or very narrow one stops the
    // test here.
    ASSERT_GT(box.right - box.left, 10);
    int const cx = (box.left + box.right) / 2;
    int const cy = (box.bottom + box.top) / 2;
    EXPECT_TRUE(isWhitish(pixelAt(*filled.image, cx, cy)));
    // The centre is taken from the filled drawing, and the outlined one must be blank there: the
    // stroke follows the edge and the inside is not painted.
    EXPECT_EQ(pixelAt(*outlined.image, cx, cy), 0u);
    EXPECT_GT(outlined.inked(), 40);
    EXPECT_LT(outlined.inked(), filled.inked() / 2);
}

TEST(GraphicsIPhoneCG, ShadowStyleCastsTheShadowAtItsOffset) {
    Canvas c(120, 80);
    ReferenceCountedPointer<midp::FontIPhone> big(
        static_cast<midp::FontIPhone*>(c.g->getFont())->deriveFont(30));
    c.g->setFont(big);
    c.g->setColor(0xFFFFFF);
    // The colour is passed as a signed int, hence the cast of a value above INT_MAX. A blur of 0
    // keeps the shadow's edges sharp enough to measure.
    c.g->setFontDropShadowParameters(5, 7, 0, static_cast<int>(BLUE));
    c.g->drawString(str("H"), 30, 30, 0, 1);
    auto const text = boxOf(*c.image, isWhitish);
    auto const shadow = boxOf(*c.image, isBluish);
    ASSERT_FALSE(text.empty());
    ASSERT_FALSE(shadow.empty());
    // The shadow's y offset counts downward in the context's terms.
    EXPECT_NEAR(shadow.right, text.right + 5, 1);
    // The right and bottom edges are compared because the shadow moves toward them; on the other
    // sides the white glyph can cover it.
    EXPECT_NEAR(shadow.bottom, text.bottom - 7, 1);
}

TEST(GraphicsIPhoneCG, BlurredShadowSpreadsBeyondTheGlyphs) {
    auto shadowOf = [](int blur) {
        Canvas c(120, 80);
        c.g->setColor(0xFFFFFF);
        // With no offset the shadow lies exactly under the text, so what shows around the glyphs
        // comes from the blur.
        c.g->setFontDropShadowParameters(0, 0, blur, static_cast<int>(BLUE));
        c.g->drawString(str("H"), 40, 30, 0, 1);
        // Returns the box of the blue pixels and the number of them with alpha below 200, which
        // are the soft ones a blur produces.
        return std::make_pair(boxOf(*c.image, isBluish), countPixels(*c.image, [](uint32_t p) {
                                  return isBluish(p) && (p >> 24) < 200;
                              }));
    };
    auto const sharp = shadowOf(0);
    auto const soft = shadowOf(8);
    // Unblurred, the glyphs hide their shadow but for antialiased edges.
    EXPECT_GT(soft.second, sharp.second + 100);
    ASSERT_FALSE(soft.first.empty());
    // The text starts at x = 40, so blue left of 39 can only have spread there.
    EXPECT_LT(soft.first.left, 39);
}

TEST(GraphicsIPhoneCG, ShadowStaysForLaterDrawingButNeedsTheStyleBit) {
    Canvas plain(100, 60);
    plain.g->setColor(0xFFFFFF);
    // Setting the parameters alone must not cast anything: with style 0 neither the text nor the
    // rectangle after it gets a shadow.
    plain.g->setFontDropShadowParameters(5, 7, 0, static_cast<int>(BLUE));
    plain.g->drawString(str("H"), 10, 10, 0, 0);
    plain.g->fillRect(60, 30, 10, 10);
    EXPECT_EQ(countPixels(*plain.image, isBluish), 0);

    Canvas shadowed(100, 60);
    shadowed.g->setColor(0xFFFFFF);
    shadowed.g->setFontDropShadowParameters(5, 7, 0, static_cast<int>(BLUE));
    // The style bit switches the shadow on in the context, where it stays for the fillRect that
    // follows.
    shadowed.g->drawString(str("H"), 10, 10, 0, 1);
    shadowed.g->fillRect(60, 30, 10, 10);
    // The rectangle covers x 60 to 69 and y 30 to 39, and its shadow, moved by 5 and -7, covers x
    // 65 to 74 and y 23 to 32. So (72, 25) is shadow alone and (62, 35) is the rectangle itself.
    EXPECT_EQ(pixelAt(*shadowed.image, 72, 25), BLUE);
    EXPECT_EQ(pixelAt(*shadowed.image, 62, 35), 0xFFFFFFFFu);
}
