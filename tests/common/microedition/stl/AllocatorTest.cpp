// The engine's growable array and its key-valued hash table.
#include "microedition/stl/allocator.h"

#include <gtest/gtest.h>

TEST(EngineVector, GrowsByAQuarterPlusNineWhenFull) {
    vector<int> values;
    std::vector<unsigned int> capacities;
    for (int i = 0; i < 40; ++i) {
        values.push_back(i);
        if (capacities.empty() || capacities.back() != values.capacity())
            capacities.push_back(values.capacity());
    }
    EXPECT_EQ(capacities, (std::vector<unsigned int>{9, 20, 34, 51}));
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(values[static_cast<unsigned int>(i)], i);
}

TEST(EngineVector, ResizeReservesExactlyAndFillsNewElements) {
    vector<int> values;
    values.push_back(7);
    values.resize(5, -1);
    EXPECT_EQ(values.size(), 5u);
    EXPECT_EQ(values.capacity(), 5u);
    EXPECT_EQ(values[0], 7);
    EXPECT_EQ(values[4], -1);
    values.clear();
    EXPECT_EQ(values.size(), 0u);
}

TEST(EngineHashTable, SlotsGrowToFourTimesTheEntriesPlusOne) {
    hash_table<unsigned int, int> table;
    std::vector<unsigned int> slotsAfter;
    for (unsigned int key = 0; key < 8; ++key) {
        table[key * 1000 + 3] = static_cast<int>(key);
        slotsAfter.push_back(table.slotCount());
    }
    // 1 slot at the first key, 5 at the second, 13 at the fourth and 29 at the eighth.
    EXPECT_EQ(slotsAfter, (std::vector<unsigned int>{1, 5, 5, 13, 13, 13, 13, 29}));
}

TEST(EngineHashTable, FindsEveryKeyAfterGrowingAndCollisions) {
    hash_table<unsigned int, int> table;
    // Keys that share a slot modulo small slot counts.
    for (unsigned int key = 0; key < 50; ++key)
        table[key * 29] = static_cast<int>(key) + 100;
    EXPECT_EQ(table.size(), 50u);
    for (unsigned int key = 0; key < 50; ++key)
        EXPECT_EQ(table[key * 29], static_cast<int>(key) + 100);
    EXPECT_EQ(table.size(), 50u);
    // A missing key gets a default value.
    EXPECT_EQ(table[7], 0);
    EXPECT_EQ(table.size(), 51u);
}
