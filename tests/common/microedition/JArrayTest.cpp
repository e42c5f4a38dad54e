/*
 * Checks the array template as a counted handle to a block of elements: copying a handle shares
 * the block, and the last handle to go frees it unless the memory came from the caller. Lengths
 * that cannot be met collapse to an empty array with null data, so length can be relied on as a
 * loop bound. The remaining tests cover element release, rows of nested arrays and the class
 * descriptor.
 */
#include "microedition/JArray.h"
#include "microedition/JString.h"
#include "support/Strings.h"

#include <gtest/gtest.h>

using midp::array;

TEST(Array, NonPositiveLengthsAreEmpty) {
    // A negative length is stored as 0 rather than kept, and an empty array compares equal to
    // null.
    for (int n : {0, -3}) {
        array<int> a(n);
        EXPECT_EQ(a.length, 0);
        EXPECT_EQ(a.data(), nullptr);
        EXPECT_TRUE(a == nullptr);
    }
}

TEST(Array, ElementsStartValueInitialised) {
    array<int> numbers(4);
    array<midp::String*> pointers(2);
    array<array<int>> nested(2);
    EXPECT_EQ(numbers[3], 0);
    EXPECT_EQ(pointers[1], nullptr);
    EXPECT_EQ(nested[0].length, 0);
}

TEST(Array, CopiesShareStorage) {
    array<int> second;
    {
        array<int> first(3);
        // Assignment here and copy construction below both take the same block, so a write through
        // one handle shows in the others.
        second = first;
        first[1] = 42;
        EXPECT_EQ(second[1], 42);
        array<int> third(first);
        third[2] = 7;
        EXPECT_EQ(first[2], 7);
    }
    // The first array is gone; the block lives on in the second.
    EXPECT_EQ(second.length, 3);
    EXPECT_EQ(second[1], 42);
    EXPECT_EQ(second[2], 7);
}

TEST(Array, CallerMemoryIsNeverFreed) {
    int storage[3] = {1, 2, 3};
    {
        array<int> view(storage, 3);
        view[0] = 9;
        // A copy of a view is a view too, so neither destructor may free the stack memory.
        array<int> copy = view;
        EXPECT_EQ(copy[0], 9);
    }
    EXPECT_EQ(storage[0], 9);  // still ours (ASan reports a free of stack memory otherwise)
    // With no memory behind it the requested length of 5 is dropped to 0.
    array<int> none(static_cast<int*>(nullptr), 5);
    EXPECT_EQ(none.length, 0);
}

TEST(Array, DiscardReleasesCountedElements) {
    using Holder = midp::ReferenceCountedPointer<midp::String>;
    midp::ReferenceCountedPointer<midp::String> s(new midp::String("kept"));
    {
        array<Holder> holders(2);
        holders[0] = s.get();
        EXPECT_EQ(s->getRefCount(), 2);
        // Discarding destroys the elements at once, so the count falls from 2 to 1 while the array
        // variable is still in scope.
        holders.discard();
        EXPECT_EQ(holders.length, 0);
        EXPECT_EQ(s->getRefCount(), 1);
    }
}

TEST(Array, TwoDimensionalRowsHaveTheirOwnBlocks) {
    array<array<int>> grid = midp::array2D<int>(2, 3);
    ASSERT_EQ(grid.length, 2);
    EXPECT_EQ(grid[1].length, 3);
    // If the rows shared one block, this write would show up in grid[1][2].
    grid[0][2] = 5;
    EXPECT_EQ(grid[1][2], 0);
    EXPECT_NE(grid[0].data(), grid[1].data());
}

TEST(Array, DescriptorNameIsBracket) {
    array<int> a(1);
    midp::ReferenceCountedPointer<midp::Class> descriptor(a.getClass());
    EXPECT_EQ(testsupport::text(descriptor->getName()), "[");
    EXPECT_EQ(descriptor->newInstance(), nullptr);
}
