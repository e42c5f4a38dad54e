/*
 * Checks a growable vector of counted objects: growth, removal, search, resizing and release.
 * Elements are compared by pointer, and reference counts show when the vector takes or drops a
 * hold.
 */
#include "util/VectorSE.h"
#include "support/Strings.h"

#include <gtest/gtest.h>

using midp::ReferenceCountedPointer;
using midp::String;
using util::VectorSE;

namespace {

// Three held strings "a", "b", "c" for vector tests.
struct Letters {
    // Each letter starts with the one count held here, so anything above 1 belongs to the vector.
    ReferenceCountedPointer<String> a{new String("a")};
    ReferenceCountedPointer<String> b{new String("b")};
    ReferenceCountedPointer<String> c{new String("c")};
};

}  // namespace

TEST(VectorSE, DefaultCapacityGrowsByIncrement) {
    VectorSE<String> v;
    EXPECT_EQ(v.capacity(), 10);
    Letters l;
    for (int i = 0; i < 10; ++i) v.addElement(l.a);
    EXPECT_EQ(v.capacity(), 10);
    v.addElement(l.b);
    EXPECT_EQ(v.capacity(), 20);
    EXPECT_EQ(v.size(), 11);
    // Ten slots hold the same string, plus the hold in Letters.
    EXPECT_EQ(l.a->getRefCount(), 11);
}

TEST(VectorSE, ZeroIncrementStillGrows) {
    // Adding 0 or doubling 0 would both leave no room, so growth needs a minimum step.
    VectorSE<String> v(0, 0);
    Letters l;
    v.addElement(l.a);
    v.addElement(l.b);
    EXPECT_EQ(v.size(), 2);
    EXPECT_EQ(v.elementAt(1), l.b.get());
}

TEST(VectorSE, RemoveElementAtShiftsDownAndReleases) {
    Letters l;
    VectorSE<String> v;
    v.addElement(l.a);
    v.addElement(l.b);
    v.addElement(l.c);
    v.removeElementAt(0);
    EXPECT_EQ(v.size(), 2);
    EXPECT_EQ(v.elementAt(0), l.b.get());
    EXPECT_EQ(v.elementAt(1), l.c.get());
    EXPECT_EQ(v.begin()[2], nullptr);  // the old last slot is cleared
    EXPECT_EQ(l.a->getRefCount(), 1);
}

TEST(VectorSE, IndexOfIsByIdentity) {
    Letters l;
    ReferenceCountedPointer<String> sameText(new String("a"));
    VectorSE<String> v;
    v.addElement(l.a);
    EXPECT_EQ(v.indexOf(l.a), 0);
    EXPECT_EQ(v.indexOf(sameText), -1);
    EXPECT_FALSE(v.contains(sameText));
    EXPECT_FALSE(v.removeElement(sameText));
    EXPECT_TRUE(v.removeElement(l.a));
    EXPECT_EQ(v.size(), 0);
}

TEST(VectorSE, SetSizeOnlyGrows) {
    Letters l;
    VectorSE<String> v;
    v.addElement(l.a);
    v.addElement(l.b);
    // A smaller size is ignored and both elements stay.
    v.setSize(1);
    EXPECT_EQ(v.size(), 2);
    v.setSize(12);
    EXPECT_EQ(v.size(), 12);
    // Slots 2 to 11 were added by the resize and hold null.
    EXPECT_EQ(v.lastElement(), nullptr);
}

TEST(VectorSE, DestructionReleasesEveryElement) {
    Letters l;
    {
        VectorSE<String> v;
        v.addElement(l.a);
        // Replacing drops the hold on the old element and takes one on the new.
        v.setElementAt(l.b, 0);
        EXPECT_EQ(l.a->getRefCount(), 1);
        EXPECT_EQ(l.b->getRefCount(), 2);
    }
    EXPECT_EQ(l.b->getRefCount(), 1);
}

TEST(VectorSE, ToArrayCopiesWithoutCounting) {
    Letters l;
    VectorSE<String> v;
    v.addElement(l.a);
    v.addElement(l.b);
    // Room for one of the two elements, so the copy has to stop at the array's length.
    midp::array<String*> out(1);
    v.toArray(out);
    EXPECT_EQ(out[0], l.a.get());
    // Still only Letters and the vector; the array adds no hold.
    EXPECT_EQ(l.a->getRefCount(), 2);
}
