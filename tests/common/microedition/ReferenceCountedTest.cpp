#include "microedition/JString.h"
#include "microedition/Runnable.h"
#include "support/Strings.h"

#include <gtest/gtest.h>

using midp::ReferenceCountedPointer;
using testsupport::text;

namespace {

// Counts live instances so tests can see exactly when deletion happens.
class Probe : public midp::Object {
public:
    explicit Probe(int* alive) : m_alive(alive) { ++*m_alive; }
    ~Probe() override { --*m_alive; }
    midp::Class* getClass() const override { return nullptr; }

private:
    int* m_alive;
};

// A class with the object root as a virtual base through two parents.
class Mixed : public midp::Runnable {
public:
    explicit Mixed(int* alive) : m_alive(alive) { ++*m_alive; }
    ~Mixed() override { --*m_alive; }
    midp::Class* getClass() const override { return nullptr; }

private:
    int* m_alive;
};

}  // namespace

TEST(ReferenceCounted, HolderDeletesOnLastRelease) {
    int alive = 0;
    {
        ReferenceCountedPointer<Probe> holder(new Probe(&alive));
        EXPECT_EQ(holder->getRefCount(), 1);
        {
            ReferenceCountedPointer<Probe> copy(holder);
            EXPECT_EQ(holder->getRefCount(), 2);
        }
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
}

TEST(ReferenceCounted, DecrefAtZeroDeletesNothingAndLeavesMinusOne) {
    int alive = 0;
    auto* probe = new Probe(&alive);
    EXPECT_FALSE(midp::DECREF(probe));
    EXPECT_EQ(probe->getRefCount(), -1);
    EXPECT_EQ(alive, 1);
    delete probe;
}

TEST(ReferenceCounted, DecrefNoDeleteKeepsObjectAliveAtZero) {
    int alive = 0;
    auto* probe = new Probe(&alive);
    midp::INCREF(probe);
    midp::DECREF_NO_DELETE(probe);
    EXPECT_EQ(probe->getRefCount(), 0);
    EXPECT_EQ(alive, 1);
    // A function that built an object hands it back at count 0; the caller takes it.
    ReferenceCountedPointer<Probe> taken(probe);
    EXPECT_EQ(probe->getRefCount(), 1);
}

TEST(ReferenceCounted, NullIsIgnoredByEveryFunction) {
    midp::INCREF(nullptr);
    midp::DECREF_NO_DELETE(nullptr);
    EXPECT_FALSE(midp::DECREF(nullptr));
}

TEST(ReferenceCounted, SelfAssignmentAndSamePointerChangeNoCount) {
    int alive = 0;
    ReferenceCountedPointer<Probe> holder(new Probe(&alive));
    ReferenceCountedPointer<Probe>& alias = holder;
    holder = alias;
    holder = holder.get();
    EXPECT_EQ(holder->getRefCount(), 1);

    ReferenceCountedPointer<Probe> other(new Probe(&alive));
    holder = other;  // the first probe goes
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(other->getRefCount(), 2);
    holder = nullptr;
    EXPECT_EQ(other->getRefCount(), 1);
}

TEST(ReferenceCounted, SafePointerSwapsWithoutCounting) {
    int alive = 0;
    midp::SafeReferenceCountedPointer<Probe> a(new Probe(&alive));
    midp::SafeReferenceCountedPointer<Probe> b(new Probe(&alive));
    Probe* const first = a.unsafeGetWrappedPointer();
    a.swap(b);
    EXPECT_TRUE(b == first);
    EXPECT_EQ(first->getRefCount(), 1);
    a = b;  // copy-and-swap releases a's old object
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(first->getRefCount(), 2);
}

TEST(ReferenceCounted, HardReferenceDeletesFreshArgumentSoftNever) {
    int alive = 0;
    { midp::ReferenceCountedHardReference hold(new Probe(&alive)); }
    EXPECT_EQ(alive, 0);

    auto* probe = new Probe(&alive);
    { midp::ReferenceCountedSoftReference hold(probe); }
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(probe->getRefCount(), 0);
    delete probe;
}

TEST(ReferenceCounted, VirtualRootSharesOneCount) {
    int alive = 0;
    auto* mixed = new Mixed(&alive);
    ReferenceCountedPointer<midp::Runnable> asRunnable(mixed);
    ReferenceCountedPointer<midp::Object> asObject(static_cast<midp::Object*>(mixed));
    EXPECT_EQ(mixed->getRefCount(), 2);
    asRunnable = nullptr;
    asObject = nullptr;
    EXPECT_EQ(alive, 0);
}

TEST(ReferenceCounted, FreshStringArgumentIsDeletedByTheCall) {
    ReferenceCountedPointer<midp::String> held(new midp::String("abc"));
    // equals(String*) holds its argument for the call: a fresh one ends with it.
    EXPECT_TRUE(held->equals(new midp::String("abc")));
    EXPECT_EQ(held->getRefCount(), 1);
}

TEST(ObjectRoot, DescriptorsAreFreshObjectsWithEqualNames) {
    ReferenceCountedPointer<midp::String> a(new midp::String("x"));
    ReferenceCountedPointer<midp::String> b(new midp::String("y"));
    ReferenceCountedPointer<midp::Class> classA(a->getClass());
    ReferenceCountedPointer<midp::Class> classB(b->getClass());
    EXPECT_NE(classA.get(), classB.get());
    EXPECT_EQ(text(classA->getName()), "java.lang.String");
    EXPECT_EQ(text(classA->getName()), text(classB->getName()));

    ReferenceCountedPointer<midp::Object> made(classA->newInstance());
    ASSERT_NE(made.get(), nullptr);
    EXPECT_EQ(static_cast<midp::String*>(made.get())->length(), 0);
}

TEST(ObjectRoot, DefaultEqualsIsIdentity) {
    int alive = 0;
    ReferenceCountedPointer<Probe> a(new Probe(&alive));
    ReferenceCountedPointer<Probe> b(new Probe(&alive));
    EXPECT_TRUE(a->equals(a.get()));
    EXPECT_FALSE(a->equals(b.get()));
}
