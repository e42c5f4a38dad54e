// Sound pools from writer-made tables in a temporary bundle: built with the engine's sound
// manager, picked at random without repeats, unloaded with the scene.
#include "support/SoundEventPoolManager.h"

#include "content/ByteWriter.h"
#include "game/AppEngine.h"
#include "microedition/DataInputStream.h"
#include "support/ByteStreams.h"
#include "support/SoundBundle.h"

#include <gtest/gtest.h>

namespace {

using midp::ReferenceCountedPointer;
using testsupport::SoundBundle;

// Pool 0: the concrete footsteps {94, 95, 96}, a single step {97}, an empty set;
// pool 1 has no sets.
content::SoundPools pools() {
    return {{{94, 95, 96}, {97}, {}}, {}};
}

class Pools : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_bundle.writeEvents(SoundBundle::eventsOnTheirSounds(199)));
        ASSERT_TRUE(m_bundle.writePools(pools()));
        ASSERT_TRUE(m_engine.getSoundManager()->loadData());
        m_engine.seedRandom(7);
    }

    SoundBundle m_bundle{false};
    AppEngine m_engine;
};

TEST_F(Pools, BuildingLoadsEveryPooledEventOnce) {
    SoundManager& sounds = *m_engine.getSoundManager();
    EXPECT_FALSE(sounds.isEventLoaded(94));
    SoundEventPoolManager first(m_engine.getSoundManager(), m_engine.getSoundRandom());
    ASSERT_EQ(first.getNumPools(), 2);
    EXPECT_EQ(first.getNumSets(0), 3);
    EXPECT_EQ(first.getNumSets(1), 0);
    EXPECT_EQ(first.getNumEvents(0, 0), 3);
    EXPECT_EQ(first.getNumEvents(0, 2), 0);
    for (int event : {94, 95, 96, 97})
        EXPECT_TRUE(sounds.isEventLoaded(event)) << event;
    EXPECT_FALSE(sounds.isEventLoaded(98));

    // A second manager leaves the loaded events as they are.
    midp::Player* before = sounds.getEventPlayer(94);
    {
        SoundEventPoolManager second(m_engine.getSoundManager(), m_engine.getSoundRandom());
        EXPECT_EQ(sounds.getEventPlayer(94), before);
        second.unloadSounds();
        EXPECT_FALSE(sounds.isEventLoaded(94));
        EXPECT_EQ(second.getNumSets(0), 3);  // pools keep their sets, emptied
        EXPECT_EQ(second.getNumEvents(0, 0), 0);
        EXPECT_EQ(second.getRandomSoundEventID(0, 0, -1), -1);
    }
    // The first manager's destructor unloads them again (nothing left to do).
}

TEST_F(Pools, APickNeverRepeatsTheLastOne) {
    SoundEventPoolManager pools(m_engine.getSoundManager(), m_engine.getSoundRandom());
    int last = -1;
    int seen[3] = {0, 0, 0};
    for (int i = 0; i < 300; ++i) {
        int const event = pools.getRandomSoundEventID(0, 0, last);
        ASSERT_GE(event, 94);
        ASSERT_LE(event, 96);
        ASSERT_NE(event, last) << i;
        ++seen[event - 94];
        last = event;
    }
    for (int count : seen)
        EXPECT_GT(count, 50);
    // A set of one always answers its event, even when it was the last one.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(pools.getRandomSoundEventID(0, 1, 97), 97);
}

// The pick after a repeat is the next entry, wrapping at the end of the set.
TEST_F(Pools, ARepeatedPickTakesTheNextEntry) {
    SoundEventPoolManager pools(m_engine.getSoundManager(), m_engine.getSoundRandom());
    struct Case {
        int last;
        int pick;      // what the random index gave, found by seeding
        int expected;  // what comes back
    };
    for (Case c : {Case{95, 95, 96}, Case{96, 96, 94}, Case{94, 95, 95}}) {
        // Find a seed whose first draw is the pick.
        long long seed = 0;
        for (;; ++seed) {
            m_engine.seedRandom(seed);
            if (94 + m_engine.randSound(0, 2) == c.pick)
                break;
        }
        m_engine.seedRandom(seed);
        EXPECT_EQ(pools.getRandomSoundEventID(0, 0, c.last), c.expected) << c.last;
    }
}

TEST_F(Pools, EmptySetsAndIndicesOutsideTheTableGiveNoEvent) {
    SoundEventPoolManager pools(m_engine.getSoundManager(), m_engine.getSoundRandom());
    struct Case {
        int pool;
        int set;
    };
    for (Case c : {Case{0, 2}, Case{1, 0}, Case{2, 0}, Case{-1, 0}, Case{0, -1}, Case{0, 3}})
        EXPECT_EQ(pools.getRandomSoundEventID(c.pool, c.set, -1), -1) << c.pool << " " << c.set;
}

TEST(PoolsFile, BadTablesLeaveNoPoolsAndLoadNothing) {
    SoundBundle bundle(false);
    AppEngine engine;
    ASSERT_TRUE(bundle.writeEvents(SoundBundle::eventsOnTheirSounds(199)));
    ASSERT_TRUE(engine.getSoundManager()->loadData());
    std::vector<uint8_t> const good = content::writeSoundPools(pools()).bytes;
    auto raw = [](std::vector<uint16_t> const& values) {
        content::ByteWriter out;
        for (uint16_t value : values)
            out.u16(value);
        return out.take();
    };
    struct Case {
        char const* name;
        std::vector<uint8_t> bytes;
        bool ok;
        int pools;
    };
    std::vector<Case> const cases = {
        {"valid", good, true, 2},
        {"no pools", raw({0}), true, 0},
        {"empty", {}, false, 0},
        {"lookup index past the table", raw({1, 1, 2, 0, 122}), false, 0},
        {"pool count past the end", raw({40000, 0}), false, 0},
        {"event count past the end", raw({1, 1, 9, 0, 1}), false, 0},
        {"cut short", {good.begin(), good.end() - 1}, false, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        SoundEventPoolManager pools(engine.getSoundManager(),
                                    engine.getSoundRandom());  // no file in the bundle: nothing
        ReferenceCountedPointer<midp::InputStream> stream(testsupport::byteStream(c.bytes));
        ReferenceCountedPointer<midp::DataInputStream> in(new midp::DataInputStream(stream));
        EXPECT_EQ(pools.loadData(*in, engine.getSoundManager()), c.ok);
        EXPECT_EQ(pools.getNumPools(), c.pools);
        EXPECT_EQ(engine.getSoundManager()->isEventLoaded(94), c.pools > 0);
        pools.unloadSounds();
    }
}

}  // namespace
