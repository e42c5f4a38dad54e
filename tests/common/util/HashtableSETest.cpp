/*
 * Checks a hash table with string keys: lookup, replacement, growth and null keys. Tables start
 * with 11 buckets, or with 0 where the table has to make its own room. Where a test keeps its own
 * pointer to a value, the reference count tells whether the table still holds it too.
 */
#include "util/HashtableSE.h"
#include "support/Strings.h"

#include <gtest/gtest.h>

#include <string>

using midp::ReferenceCountedPointer;
using midp::String;
using testsupport::str;
using util::HashtableSE;

TEST(HashtableSE, LookupByEqualStrings) {
    HashtableSE<String, String> table(11);
    table.put(str("level"), str("one"));
    ReferenceCountedPointer<String> found(table.get(str("level")));
    ASSERT_NE(found.get(), nullptr);
    EXPECT_EQ(found->toUTF8(), "one");
    EXPECT_EQ(table.get(str("missing")), nullptr);
    EXPECT_TRUE(table.containsKey(str("level")));
}

TEST(HashtableSE, PutOfExistingKeyReplacesValueAndKeepsSize) {
    HashtableSE<String, String> table(11);
    // Held here so that the string outlives its replacement and its count can still be read.
    ReferenceCountedPointer<String> first(str("first"));
    table.put(str("k"), first);
    table.put(str("k"), str("second"));
    EXPECT_EQ(table.size(), 1);
    EXPECT_EQ(testsupport::text(table.get(str("k"))), "second");
    EXPECT_EQ(first->getRefCount(), 1);  // released by the table
}

TEST(HashtableSE, GrowsAtThreeQuartersAndKeepsEveryKey) {
    HashtableSE<String, String> table(11);
    for (int i = 0; i < 9; ++i) table.put(String::valueOf(i), String::valueOf(i * 10));
    EXPECT_EQ(table.capacity(), 11);  // 8 * 100 / 11 = 72 before the ninth
    table.put(str("nine"), str("90"));  // 9 * 100 / 11 = 81 > 74
    // 23 is 2 * 11 + 1.
    EXPECT_EQ(table.capacity(), 23);
    // A key's bucket depends on the capacity, so an entry not placed afresh during growth would be
    // missed here.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(testsupport::text(table.get(String::valueOf(i))), std::to_string(i * 10));
    }
}

TEST(HashtableSE, ManyKeysAndZeroCapacity) {
    HashtableSE<String, String> table(0);
    for (int i = 0; i < 1000; ++i) table.put(String::valueOf(i), String::valueOf(-i));
    EXPECT_EQ(table.size(), 1000);
    // Steps of 37 sample 28 keys, from 0 to exactly 999, the last one put.
    for (int i = 0; i < 1000; i += 37) {
        EXPECT_EQ(testsupport::text(table.get(String::valueOf(i))), std::to_string(-i));
    }
    EXPECT_EQ(table.get(String::valueOf(1000)), nullptr);
}

TEST(HashtableSE, NullKeyIsNeitherStoredNorFound) {
    HashtableSE<String, String> table(0);
    ReferenceCountedPointer<String> value(str("v"));
    EXPECT_EQ(table.put(nullptr, value), nullptr);
    EXPECT_EQ(table.size(), 0);
    // A count of 1 shows that the refused put kept no hold on the value.
    EXPECT_EQ(value->getRefCount(), 1);
    EXPECT_EQ(table.get(nullptr), nullptr);
    EXPECT_FALSE(table.containsKey(nullptr));
    table.put(str("k"), value);
    // Tried again now that the table has an entry.
    EXPECT_EQ(table.put(nullptr, value), nullptr);
    EXPECT_EQ(table.size(), 1);
}
