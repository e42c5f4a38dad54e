// The renderers' fixed-size matrix stack and the transpose they hand matrices to GL with.
#include "microedition/m3g/renderer/opengles/TransformStack.h"
#include "support/SceneGraph.h"

#include <gtest/gtest.h>

using m3g::TransformStack;
using testsupport::expectMatrixNear;
using testsupport::Matrix;
using testsupport::matrixOf;
using testsupport::transformOf;

namespace {

// Written row by row, and every value is different, so an entry that lands in the wrong place
// shows up in the comparison.
Matrix const COUNTING = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

}  // namespace

TEST(TransformStack, PushCopiesTheTopAndPopReturnsToIt) {
    TransformStack stack(4);
    m3g::Transform const counting = transformOf(COUNTING);
    stack.loadAndClear(&counting);
    stack.push();
    EXPECT_EQ(stack.topIndex(), 1);
    expectMatrixNear(*stack.top(), COUNTING);
    // Overwriting the pushed entry before the pop proves that the push made a copy. If both
    // entries shared storage, the bottom one would now be the identity.
    stack.loadIdentity();
    stack.pop();
    EXPECT_EQ(stack.topIndex(), 0);
    expectMatrixNear(*stack.top(), COUNTING);
}

// A pop at index 0 and a push on a full stack are ignored: with capacity 2 the second push stays
// at index 1. Setting the capacity also returns the stack to its bottom entry.
TEST(TransformStack, NeitherEndIsCrossed) {
    TransformStack stack(2);
    stack.pop();
    EXPECT_EQ(stack.topIndex(), 0);
    stack.push();
    stack.push();
    EXPECT_EQ(stack.topIndex(), 1);
    stack.setCapacity(3);
    EXPECT_EQ(stack.topIndex(), 0);
    EXPECT_EQ(stack.capacity(), 3);
}

TEST(TransformStack, LoadAndClearEmptiesDownToTheLoadedEntry) {
    TransformStack stack(4);
    stack.push();
    stack.push();
    m3g::Transform const counting = transformOf(COUNTING);
    stack.loadAndClear(&counting);
    EXPECT_EQ(stack.topIndex(), 0);
    expectMatrixNear(*stack.top(), COUNTING);
}

TEST(TransformStack, TranslateChangesOnlyTheFirstThreeRowsTranslation) {
    TransformStack stack(1);
    m3g::Transform const counting = transformOf(COUNTING);
    stack.loadAndClear(&counting);
    // Row 0 gains 1*1 + 2*2 + 3*3 = 14. A full product would also add 13 + 28 + 45 = 86 to the 16
    // in row 3.
    stack.translate(1, 2, 3);
    // Column 3 of rows 0-2 gains the row dotted with (1, 2, 3); row 3 is left as it was.
    expectMatrixNear(*stack.top(),
                     {1, 2, 3, 4 + 14, 5, 6, 7, 8 + 38, 9, 10, 11, 12 + 62, 13, 14, 15, 16});
}

TEST(TransformStack, ScaleMultipliesTheFirstThreeColumnsOfEveryRow) {
    TransformStack stack(1);
    m3g::Transform const counting = transformOf(COUNTING);
    stack.loadAndClear(&counting);
    // Unlike translate, this reaches row 3 too: 13, 14, 15 become 26, 42, 60, and the 16 in column
    // 3 stays.
    stack.scale(2, 3, 4);
    expectMatrixNear(*stack.top(), {2, 6, 12, 4, 10, 18, 28, 8, 18, 30, 44, 12, 26, 42, 60, 16});
}

TEST(TransformStack, TransposeSwapsRowsAndColumns) {
    Matrix m = COUNTING;
    // Works in place on the sixteen floats.
    m3g::transpose(m.data());
    EXPECT_EQ(m, (Matrix{1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16}));
}
