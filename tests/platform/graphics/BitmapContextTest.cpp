// The bitmap context under the bitmap back end: its coordinates, saved states and paths.
#include "platform/graphics/BitmapContext.h"

#include <gtest/gtest.h>

using platform::BitmapContext;

namespace {

constexpr platform::Rgba RED{1, 0, 0, 1};
constexpr platform::Rgba GREEN{0, 1, 0, 1};

// Takes the row as it lies in memory, where row 0 is the top of the picture, while the drawing
// calls count y from the bottom. Pixels are 32-bit values with alpha in the top byte, then red,
// green and blue.
uint32_t at(BitmapContext& context, int x, int memoryRow) {
    return context.pixels()[static_cast<size_t>(memoryRow) * context.width() + x];
}

}  // namespace

TEST(BitmapContext, RefusesSizesOutsideTheLimit) {
    EXPECT_FALSE(BitmapContext::create(0, 5));
    EXPECT_FALSE(BitmapContext::create(5, -1));
    EXPECT_FALSE(BitmapContext::create(platform::MAX_IMAGE_SIDE + 1, 1));
    auto const context = BitmapContext::create(3, 2);
    ASSERT_TRUE(context);
    // A new context starts fully transparent: 3 x 2 gives six zero pixels.
    EXPECT_EQ(context->snapshot().pixels, std::vector<uint32_t>(6, 0));
}

TEST(BitmapContext, OriginIsTheBottomLeftOfTheLastMemoryRow) {
    auto const context = BitmapContext::create(4, 3);
    context->setFillColor(RED);
    context->addRect(0, 0, 1, 1);
    context->fillPath();
    // The rectangle at y 0 of a context 3 high fills memory row 3 - 1 - 0 = 2, and the top row
    // stays clear.
    EXPECT_EQ(at(*context, 0, 2), 0xFFFF0000u);
    EXPECT_EQ(at(*context, 0, 0), 0u);
}

TEST(BitmapContext, RestoringBringsBackColoursAndClip) {
    auto const context = BitmapContext::create(10, 10);
    context->setFillColor(GREEN);
    context->saveGState();
    context->setFillColor(RED);
    context->clipToRect(0, 0, 2, 2);
    context->restoreGState();
    context->restoreGState();  // nothing saved: no effect
    context->addRect(0, 0, 10, 10);
    context->fillPath();
    // Column 9 of memory row 0 is the top right corner, far outside the 2 x 2 clip at the bottom
    // left. It can be green only if both the colour and the clip came back.
    EXPECT_EQ(at(*context, 9, 0), 0xFF00FF00u);
}

TEST(BitmapContext, ClipWithoutAreaHidesEverything) {
    auto const context = BitmapContext::create(10, 10);
    // The negative size is taken as no area. It is not turned round into the rectangle from (3, 3)
    // to (8, 8), which would let part of the fill through.
    context->clipToRect(8, 8, -5, -5);
    context->setFillColor(RED);
    context->addRect(0, 0, 10, 10);
    context->fillPath();
    EXPECT_EQ(context->snapshot().pixels, std::vector<uint32_t>(100, 0));
}

TEST(BitmapContext, ImagesTextAndClipsLeaveTheCurrentPathAlone) {
    auto const context = BitmapContext::create(20, 20);
    auto const font = platform::TextFont::create(12);
    ASSERT_TRUE(font);
    context->setFillColor(RED);
    // The path is begun before the text, the image and the clip and filled after them. If one of
    // these built its own shape in the current path or cleared it, the square would be lost or
    // changed.
    context->addRect(15, 15, 2, 2);
    context->showText(*font, "x", 0, 0);
    context->drawBitmap(context->snapshot(), 0, 0, 20, 20, 0, 0);
    context->clipToRect(0, 0, 20, 20);
    context->fillPath();
    // (15, 15) from the bottom is memory row 20 - 1 - 15.
    EXPECT_EQ(at(*context, 15, 4), 0xFFFF0000u);
}

namespace {

// Alpha of the pixel at (x, y) counted from the bottom-left.
int alphaAt(BitmapContext& context, int x, int y) {
    // Turns a y counted from the bottom into a memory row, then shifts the other channels away to
    // leave alpha as 0 to 255.
    return static_cast<int>(at(context, x, context.height() - 1 - y) >> 24);
}

}  // namespace

TEST(BitmapContext, BlurredShadowSpreadsEvenlyAroundItsOffsetShape) {
    auto const context = BitmapContext::create(80, 60);
    context->setShadow(30, -4, 6, {0, 0, 1, 1});
    context->setFillColor(RED);
    context->addRect(5, 20, 10, 10);
    context->fillPath();
    // The shadow is the rectangle (35, 16) to (45, 26), blurred the same way on every side.
    EXPECT_GT(alphaAt(*context, 40, 21), 200);
    EXPECT_GT(alphaAt(*context, 32, 21), 10);
    // Columns 32 and 47 are both the third pixel outside the shadow's edges at 35 and 45, and rows
    // 13 and 28 are the same for the edges at 16 and 26. The tolerance of 2 allows for rounding.
    // Column 60 is too far out for the blur to reach.
    EXPECT_NEAR(alphaAt(*context, 32, 21), alphaAt(*context, 47, 21), 2);
    EXPECT_NEAR(alphaAt(*context, 40, 13), alphaAt(*context, 40, 28), 2);
    EXPECT_EQ(alphaAt(*context, 60, 21), 0);
}

// The rectangle ends at x 0, so none of it is visible, but it cannot be skipped for that reason:
// its shadow may still fall inside.
TEST(BitmapContext, ShadowOfAShapeOutsideTheContextStillReachesIn) {
    auto const context = BitmapContext::create(40, 40);
    context->setShadow(15, 0, 0, {0, 0, 1, 1});
    context->setFillColor(RED);
    context->addRect(-10, 10, 10, 10);
    context->fillPath();
    // Moved from (-10, 10)-(0, 20) to (5, 10)-(15, 20): memory rows 20 to 29.
    EXPECT_EQ(at(*context, 6, 25), 0xFF0000FFu);
    EXPECT_EQ(at(*context, 2, 25), 0u);

    auto const blurred = BitmapContext::create(40, 40);
    // With no offset, only the blur carries the shadow over the left edge, so the part of the
    // shape outside the context has to take part in the blurring.
    blurred->setShadow(0, 0, 8, {0, 0, 1, 1});
    blurred->setFillColor(RED);
    blurred->addRect(-10, 10, 10, 10);
    blurred->fillPath();
    EXPECT_GT(alphaAt(*blurred, 1, 15), 20);
}
