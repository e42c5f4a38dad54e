/*
 * Checks the ownership rules that the object classes share. A new object has count 0 and no owner;
 * a holder raises the count, and the object is deleted when a counted release brings it back to 0.
 * Probe and Mixed report their construction and deletion through an int in the test, which makes
 * the moment of deletion visible. The later tests apply the same rules to class descriptors, which
 * are themselves counted objects, and check what each reports as its name and whether it can
 * create instances.
 */
#include "microedition/ByteArrayInputStream.h"
#include "microedition/ByteArrayOutputStream.h"
#include "microedition/DataInputStream.h"
#include "microedition/DataOutputStream.h"
#include "microedition/JString.h"
#include "microedition/Long.h"
#include "microedition/MIDlet.h"
#include "microedition/Runnable.h"
#include "microedition/Runtime.h"
#include "microedition/Thread.h"
#include "microedition/iphone/File.h"
#include "microedition/iphone/FileInputStreamIPhone.h"
#include "support/Strings.h"
#include "util/HashtableSE.h"
#include "util/Random.h"
#include "util/Timer.h"
#include "util/VectorSE.h"

#include <gtest/gtest.h>

#include <string>

using midp::ReferenceCountedPointer;
using testsupport::text;

namespace {

// Counts live instances so tests can see exactly when deletion happens.
class Probe : public midp::Object {
public:
    // The counter belongs to the test and must outlive the probe, because the destructor writes to
    // it.
    explicit Probe(int* alive) : m_alive(alive) { ++*m_alive; }
    ~Probe() override { --*m_alive; }
    // The tests do not ask a probe for its class, so null is enough here.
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
        // The probe starts at 0 and the holder takes the first count.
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
    // The count goes from 0 to -1 and so does not arrive at 0 by this release, which is what
    // triggers deletion. The false result reports that the object still exists, and the test has
    // to delete it itself.
    EXPECT_FALSE(midp::DECREF(probe));
    EXPECT_EQ(probe->getRefCount(), -1);
    EXPECT_EQ(alive, 1);
    delete probe;
}

TEST(ReferenceCounted, DecrefNoDeleteKeepsObjectAliveAtZero) {
    int alive = 0;
    auto* probe = new Probe(&alive);
    midp::INCREF(probe);
    // An ordinary DECREF would delete the probe here, since its count goes from 1 to 0. This form
    // only lowers the count, so a function can drop its own hold and still return the object.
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
    // The holder has the only count. Releasing the old object before taking the new one would
    // delete the probe in the middle of its own assignment.
    holder = alias;
    holder = holder.get();
    EXPECT_EQ(holder->getRefCount(), 1);

    ReferenceCountedPointer<Probe> other(new Probe(&alive));
    // The first probe drops from 1 to 0 and is deleted, while the second now has two holders.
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
    // Only the wrapped pointers change places, so both counts stay at 1 and b now holds the first
    // probe.
    a.swap(b);
    EXPECT_TRUE(b == first);
    EXPECT_EQ(first->getRefCount(), 1);
    // The temporary copy raises the first probe to 2, and the swap leaves the second probe in that
    // temporary, whose end deletes it.
    a = b;  // copy-and-swap releases a's old object
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(first->getRefCount(), 2);
}

TEST(ReferenceCounted, HardReferenceDeletesFreshArgumentSoftNever) {
    // A hard reference takes a fresh object from 0 to 1 and back, and that return to 0 deletes it.
    int alive = 0;
    { midp::ReferenceCountedHardReference hold(new Probe(&alive)); }
    EXPECT_EQ(alive, 0);

    // A soft reference makes the same trip without deleting, so the test still owns the probe and
    // frees it below.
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
    // Both holders reach the same Object part because it is a virtual base. With two separate
    // Object parts each holder would see its own count of 1, and the first release would delete an
    // object still in use.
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
    // The argument was a different object, so the count of the held string is untouched.
    EXPECT_EQ(held->getRefCount(), 1);
}

TEST(ObjectRoot, DescriptorsAreFreshObjectsWithEqualNames) {
    ReferenceCountedPointer<midp::String> a(new midp::String("x"));
    ReferenceCountedPointer<midp::String> b(new midp::String("y"));
    ReferenceCountedPointer<midp::Class> classA(a->getClass());
    ReferenceCountedPointer<midp::Class> classB(b->getClass());
    // Both descriptors are still held while their addresses are compared. Had the first been
    // freed, the second could have been given the same address.
    EXPECT_NE(classA.get(), classB.get());
    EXPECT_EQ(text(classA->getName()), "java.lang.String");
    EXPECT_EQ(text(classA->getName()), text(classB->getName()));

    // newInstance returns an object without an owner, and for a string that object is empty.
    ReferenceCountedPointer<midp::Object> made(classA->newInstance());
    ASSERT_NE(made.get(), nullptr);
    EXPECT_EQ(static_cast<midp::String*>(made.get())->length(), 0);
}

TEST(ObjectRoot, DefaultEqualsIsIdentity) {
    int alive = 0;
    ReferenceCountedPointer<Probe> a(new Probe(&alive));
    ReferenceCountedPointer<Probe> b(new Probe(&alive));
    // The two probes have the same type and the same contents, so only the address can tell them
    // apart.
    EXPECT_TRUE(a->equals(a.get()));
    EXPECT_FALSE(a->equals(b.get()));
}

TEST(ObjectRoot, EveryCompanionNamesItsClass) {
    // Abstract classes are asked through their companion; the rest through getClass.
    midp::array<signed char> bytes(1);
    // Each row fills either object or companion and leaves the other null. A subclass may report
    // its parent's name, as FileInputStreamIPhone does with java.io.InputStream.
    struct Case {
        midp::Object* object;  // fresh (count 0), or null to ask the companion alone
        midp::Class* companion;
        char const* name;
        bool makesInstances;
    } const cases[] = {
        {new util::VectorSE<midp::String>(), nullptr, "java.util.Vector", false},
        {new util::HashtableSE<midp::String, midp::String>(), nullptr, "java.util.Hashtable",
         false},
        {new midp::array<int>(2), nullptr, "[", false},
        {new midp::String("s"), nullptr, "java.lang.String", true},
        {new midp::Long(5), nullptr, "java.lang.Long", false},
        {nullptr, new midp::InputStreamClass(), "java.io.InputStream", false},
        {new midp::FileInputStreamIPhone(nullptr), nullptr, "java.io.InputStream", false},
        {nullptr, new midp::OutputStreamClass(), "java.io.OutputStream", false},
        {new midp::ByteArrayInputStream(bytes), nullptr, "java.io.ByteArrayInputStream", false},
        {new midp::ByteArrayOutputStream(), nullptr, "java.io.ByteArrayOutputStream", false},
        {new midp::DataInputStream(nullptr), nullptr, "java.io.DataInputStream", false},
        {new midp::DataOutputStream(nullptr), nullptr, "java.io.DataOutputStream", false},
        {new midp::File(new midp::String("f")), nullptr, "java.io.File", false},
        {nullptr, new midp::MIDletClass(), "javax.microedition.midlet.MIDlet", false},
        {nullptr, new midp::RuntimeClass(), "java.lang.Runtime", false},
        {new midp::Thread(), nullptr, "java.util.Thread", false},
        {new util::JRandom(), nullptr, "java.util.Random", true},
        {new util::Timer(), nullptr, "java.util.Timer", true},
        {new util::TimerTask(), nullptr, "java.util.TimerTask", false},
    };
    for (Case const& c : cases) {
        // The holder takes the fresh object of the row and deletes it at the end of the pass; for
        // companion rows it stays empty.
        ReferenceCountedPointer<midp::Object> object(c.object);
        ReferenceCountedPointer<midp::Class> descriptor(object ? object->getClass() : c.companion);
        ASSERT_NE(descriptor.get(), nullptr) << c.name;
        // A count of 1 shows that the descriptor came without an owner and that this holder alone
        // keeps it.
        EXPECT_EQ(descriptor->getRefCount(), 1) << c.name;
        EXPECT_EQ(text(descriptor->getName()), c.name);
        ReferenceCountedPointer<midp::Object> made(descriptor->newInstance());
        // A descriptor that cannot create instances answers null, so the result is compared with
        // the flag of the row.
        EXPECT_EQ(made.get() != nullptr, c.makesInstances) << c.name;
        if (made) {
            // A new instance is of the described class, not another.
            ReferenceCountedPointer<midp::Class> madeClass(made->getClass());
            EXPECT_EQ(text(madeClass->getName()), c.name);
        }
    }
    // StringBuffer has no descriptor, so callers of getClass must be ready for null here.
    EXPECT_EQ(midp::StringBuffer().getClass(), nullptr);
}
