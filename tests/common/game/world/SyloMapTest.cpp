/*
 * Checks how the level map files objects into lists, runs frame updates and collisions, resets
 * after checkpoints and restarts, and culls graphics per screen. Probe and ProbePlayer record the
 * hooks called on them: a test adds them to the map of a LevelWorld, runs a map step and compares
 * the records with the map's lists. The reset tests go through BagLevel instead, which loads a
 * generated level and keeps raw pointers to its bags.
 */
#include "game/LevelData.h"
#include "game/objects/GameObjectPlayer.h"
#include "game/world/CollShape.h"
#include "game/world/GameObjectCulledGraphic.h"
#include "game/world/MathFrustum.h"
#include "game/world/SyloMap.h"
#include "microedition/m3g/Group.h"
#include "support/LevelMaps.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using testsupport::LevelObjectRecorder;
using testsupport::LevelWorld;
using Kind = LevelObjectKind;

// Demo game-object types by their flags and collision group.
constexpr int PLAYER = 0;   // player, updated; mutual
constexpr int GHOST = 2;    // updated; none
constexpr int OFFICER = 3;  // attack target, updated; players
constexpr int FINISH = 10;  // no flags; players
constexpr int BAG = 19;     // collectable, updated; players
constexpr int BULLET = 21;  // updated; players

// An object with a unit box that counts its hooks and whom it collided with.
class Probe : public GameObject {
public:
    Probe(SyloMap* map, int type, float x, float y = 0.0f) : GameObject(map, type, x, y, 0.0f) {
        // The box is relative to the object's position: half a unit either way in x and z and one
        // unit up. Two probes at the same y and z overlap while their x values differ by less than
        // 1.
        m_shape = new CollOrthoHexahedron(-0.5f, 0.0f, -0.5f, 0.5f, 1.0f, 0.5f);
    }
    void update(int ms) override {
        GameObject::update(ms);
        ++updates;
    }
    void updateAnimation(int) override { ++animations; }
    // Keeps call order and repeats, so a test can check the sequence of partners. The pointers are
    // not counted and serve for comparison by identity.
    void collidedWith(GameObject* other) override { hits.push_back(other); }
    void checkpointActivated() override { ++checkpoints; }

    int updates = 0;
    int animations = 0;
    int checkpoints = 0;
    std::vector<GameObject*> hits;
};

// Returns a counted pointer so that a test can still read the counters after the map has dropped
// the object.
midp::ReferenceCountedPointer<Probe> probe(SyloMap& map, int type, float x, float y = 0.0f) {
    return midp::ReferenceCountedPointer<Probe>(new Probe(&map, type, x, y));
}

// A player runner (game-object types 0 and 1 are always one) with a unit box, noting whom it
// collided with, and optionally a culled graphic over a node of its own.
class ProbePlayer : public GameObjectPlayer {
public:
    ProbePlayer(SyloMap* map, int type, float x, bool culled = false)
        : GameObjectPlayer(map, type, type, x, 0, 0, FACING_RIGHT) {
        m_shape = new CollOrthoHexahedron(-0.5f, 0.0f, -0.5f, 0.5f, 1.0f, 0.5f);
        // A graphic the base class already registered must leave the map before m_objectNodeCull
        // is overwritten, since its pointer is lost then. The new graphic is not registered here;
        // the test passes it to addCullObject itself.
        if (culled) {
            // A body of its own in place of the runner's.
            if (m_objectNodeCull)
                map->removeCullObject(m_objectNodeCull);
            m_objectNode = new m3g::Group();
            m_objectNodeCull =
                new GameObjectCulledGraphic(m_objectNode, MathOrthoBox(x - 1, 0, -1, x + 1, 2, 1));
        }
    }
    void collidedWith(GameObject* other) override { hits.push_back(other); }

    std::vector<GameObject*> hits;
};

template <typename T>
bool holds(util::VectorSE<T> const& list, GameObject const* o) {
    return list.indexOf(o) != -1;
}

TEST(SyloMapObjects, ObjectsAreFiledByTheirTypesFlagsAndGroup) {
    LevelWorld world;
    SyloMap& map = world.map();
    struct Case {
        int type;
        bool player, update, mutual, playerCheck, collectable;
    } const cases[] = {
        {PLAYER, true, true, true, false, false},   {GHOST, false, true, false, false, false},
        {OFFICER, false, true, false, true, false}, {FINISH, false, false, false, true, false},
        {BAG, false, true, false, true, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.type);
        midp::ReferenceCountedPointer<GameObject> o;
        if (c.type == PLAYER)
            o = new ProbePlayer(&map, PLAYER, 0);
        else
            o = probe(map, c.type, 0);
        map.addObject(o);
        EXPECT_EQ(holds(map.getPlayers(), o), c.player);
        EXPECT_EQ(holds(map.getUpdateObjects(), o), c.update);
        EXPECT_EQ(holds(map.getMutualObjects(), o), c.mutual);
        // A newly filed object is the last entry, so looking at the end is enough. For PLAYER and
        // GHOST the list is still empty and the index is -1, which must yield something other than
        // the object.
        EXPECT_EQ(map.getPlayerCheckObject(map.getNumPlayerCheckObjects() - 1) == o.get(),
                  c.playerCheck);
        EXPECT_EQ(holds(map.getCollidingObjects(), o), c.mutual || c.playerCheck);
        EXPECT_EQ(holds(map.getCollectableList(), o), c.collectable);
        // Filed during play: dynamic unless a bag.
        EXPECT_EQ(holds(map.getDynamicObjects(), o), !c.collectable);
        EXPECT_FALSE(o->isStatic());
    }
    EXPECT_EQ(world.host().getSinglePlayerObject(), map.getPlayers().elementAt(0));
    // Ids in filing order; an object that has one keeps it.
    EXPECT_EQ(map.getDynamicObjects().elementAt(0)->getID(), 0);
    // The five cases took ids 0 to 4. The object with id 77 below does not use one up, so the
    // counter stays at 5.
    EXPECT_EQ(map.getNextObjectId(), 5);
    auto named = probe(map, GHOST, 0);
    named->setID(77);
    map.addObject(named);
    EXPECT_EQ(named->getID(), 77);
    EXPECT_EQ(map.getNextObjectId(), 5);
}

TEST(SyloMapObjects, UpdatesRunInOrderAndDropInactiveDynamicObjects) {
    LevelWorld world;
    SyloMap& map = world.map();
    auto ghost = probe(map, GHOST, 0);
    auto bullet = probe(map, BULLET, 0);
    map.addObject(ghost);
    map.addObject(bullet);
    map.updateObjects(40);
    EXPECT_EQ(ghost->updates, 1);
    EXPECT_EQ(ghost->animations, 1);
    bullet->deactivate();
    map.updateObjects(40);
    EXPECT_EQ(bullet->updates, 2);  // still updated in the frame that finds it inactive
    EXPECT_FALSE(holds(map.getDynamicObjects(), bullet));
    EXPECT_FALSE(holds(map.getUpdateObjects(), bullet));
    EXPECT_FALSE(holds(map.getCollidingObjects(), bullet));
    // BULLET was the sole player-check object here, as GHOST has no collision group, so zero means
    // it left this list too.
    EXPECT_EQ(map.getNumPlayerCheckObjects(), 0);
    map.updateObjects(40);
    EXPECT_EQ(bullet->updates, 2);
}

TEST(SyloMapObjects, TexturesScrollAndWrap) {
    LevelWorld world;
    SyloMap& map = world.map();
    map.updateObjects(100);
    EXPECT_NEAR(map.getScrollA(), 0.96f, 1e-5f);
    EXPECT_NEAR(map.getScrollB(), 0.8f, 1e-5f);
    map.updateObjects(3000);
    EXPECT_GE(map.getScrollA(), 0.0f);
    EXPECT_LT(map.getScrollA(), 1.0f);
    // Both offsets are kept modulo 1. The 3000 ms step shifts B by a whole number, so it must come
    // back to 0.8; the looser tolerance leaves room for float error in the larger step.
    EXPECT_NEAR(map.getScrollB(), 0.8f, 1e-3f);
}

TEST(SyloMapObjects, CollisionsPairTheMutualGroupAndPlayersWithTheirGroup) {
    LevelWorld world;
    SyloMap& map = world.map();
    midp::ReferenceCountedPointer<ProbePlayer> a(new ProbePlayer(&map, 0, 0));
    midp::ReferenceCountedPointer<ProbePlayer> b(new ProbePlayer(&map, 1, 0.5f));
    midp::ReferenceCountedPointer<ProbePlayer> far(new ProbePlayer(&map, 1, 5));
    auto officer = probe(map, OFFICER, 0.2f);
    auto asleep = probe(map, OFFICER, 0.2f);
    // The hits below come in filing order, a before b. In x, a spans -0.5 to 0.5, b 0 to 1, the
    // officers -0.3 to 0.7, and far 4.5 to 5.5, which touches none of them.
    for (GameObject* o : std::initializer_list<GameObject*>{a, b, far, officer, asleep})
        map.addObject(o);
    // Deactivated after filing, so it is still in the map's lists and the collision pass itself
    // has to skip it.
    asleep->deactivate();
    map.updateObjectCollisions();
    // The mutual pair, then each player against each active officer.
    EXPECT_EQ(b->hits, (std::vector<GameObject*>{a.get(), officer.get()}));
    EXPECT_EQ(a->hits, (std::vector<GameObject*>{b.get(), officer.get()}));
    EXPECT_TRUE(far->hits.empty());
    EXPECT_EQ(officer->hits, (std::vector<GameObject*>{a.get(), b.get()}));
    EXPECT_TRUE(asleep->hits.empty());
}

TEST(SyloMapObjects, RemovingABagReportsItAndKeepsItsSlotUntilTheListIsUpdated) {
    LevelWorld world;
    SyloMap& map = world.map();
    auto bag = probe(map, BAG, 0);
    map.addObject(bag);
    world.engine().getLevelData()->setCurrentLevelByIndex(LevelData::MODE_STORY, 3);
    // The level index sits in the high half: for the first bag in level 3 the id is 3 << 16 =
    // 196608, which keeps bags of different levels apart.
    EXPECT_EQ(map.getUniqueGameObjectID(bag), 0 | (3 << 16));
    map.removeObject(bag);
    EXPECT_FALSE(bag->isActive());
    EXPECT_EQ(map.getCollectableList().elementAt(0), bag.get());
    // Nulls the slot of the inactive bag rather than closing the gap, so the total stays 1 and
    // slot numbers do not shift.
    map.updateCollectableList();
    EXPECT_EQ(map.getCollectableList().elementAt(0), nullptr);
    EXPECT_EQ(map.getNumCollectablesTotal(), 1);
}

// A level with three bags and the recorder's stand-ins for the classes still missing.
struct BagLevel {
    explicit BagLevel(int screens = 1, LevelData::GameMode mode = LevelData::MODE_STORY)
        : world(screens) {
        content::LevelMap level = testsupport::everyRecordLevel();
        // everyRecordLevel brings one bag of its own; these two records make three, and the tests
        // index slots 0 to 2.
        level.objects.push_back({3, 46, 2.5, 0});
        level.objects.push_back({3, 47, 2.5, 0});
        world.engine().getLevelData()->setCurrentLevelByIndex(mode, 1);
        loaded = world.load(level);
        SyloMap& map = world.map();
        // Copied out now because the map nulls the slot of a collected bag, and the tests still
        // need the pointer afterwards.
        for (int i = 0; i < map.getNumCollectablesTotal(); ++i)
            bags.push_back(map.getCollectableList().elementAt(i));
        player = GameObjectPlayer::fromObject(world.host().getPlayerObject(0));
    }

    LevelWorld world;
    // Constructed before the constructor body runs, so it is in place when world.load creates the
    // level's objects.
    LevelObjectRecorder recorder;
    // Just recorded here: gtest's ASSERT macros cannot be used in a constructor, so the tests
    // assert it before touching bags or player.
    bool loaded = false;
    std::vector<GameObject*> bags;
    GameObjectPlayer* player = nullptr;
};

TEST(SyloMapResets, ACheckpointKeepsTheBagsCollectedBeforeIt) {
    BagLevel level;
    ASSERT_TRUE(level.loaded);
    ASSERT_EQ(level.bags.size(), 3u);
    ASSERT_NE(level.player, nullptr);
    SyloMap& map = level.world.map();
    // Collecting is imitated in two steps, since removing a bag does not raise the player's count.
    for (GameObject* bag : {level.bags[0], level.bags[2]}) {
        map.removeObject(bag);
        level.player->incNumCollectablesCollected();
    }
    map.singlePlayerCheckpointActivated();
    map.removeObject(level.bags[1]);
    level.player->incNumCollectablesCollected();
    auto bullet = probe(map, BULLET, 0);
    map.addObject(bullet);

    // The count falls from 3 back to the 2 held at the checkpoint, and the bullet, filed after
    // loading, is dropped as a dynamic object.
    map.resetCheckpoint();
    EXPECT_EQ(level.player->getNumCollectablesCollected(), 2);
    EXPECT_TRUE(level.bags[1]->isActive());
    EXPECT_EQ(map.getCollectableList().elementAt(0), nullptr);
    EXPECT_EQ(map.getCollectableList().elementAt(2), nullptr);
    EXPECT_FALSE(holds(map.getDynamicObjects(), bullet));
}

TEST(SyloMapResets, ALevelRestartKeepsCollectedBagsInStoryMode) {
    BagLevel level;
    ASSERT_TRUE(level.loaded);
    SyloMap& map = level.world.map();
    auto watcher = probe(map, GHOST, 0);
    map.removeObject(level.bags[1]);
    level.player->incNumCollectablesCollected();
    GameObject* finish = level.recorder.ofKind(Kind::FINISH)[0].object;
    finish->deactivate();
    map.resetLevel();
    // No checkpoint was activated, so the bag stays collected through the story-mode restart
    // alone.
    EXPECT_EQ(map.getCollectableList().elementAt(1), nullptr);
    EXPECT_EQ(level.player->getNumCollectablesCollected(), 1);
    EXPECT_TRUE(level.bags[0]->isActive());
    EXPECT_TRUE(finish->isActive());  // static objects come back
}

TEST(SyloMapResets, TwoScreensResetEveryBagAndLeaveTheCounts) {
    BagLevel level(2, LevelData::MODE_MULTIPLAYER_TIME_LIMIT);
    ASSERT_TRUE(level.loaded);
    SyloMap& map = level.world.map();
    map.removeObject(level.bags[0]);
    map.resetCheckpoint();
    // With two screens a checkpoint reset does not bring the bag back; it takes the full level
    // reset, which puts the same object back into its slot.
    EXPECT_FALSE(level.bags[0]->isActive());
    map.resetLevel();
    EXPECT_TRUE(level.bags[0]->isActive());
    EXPECT_EQ(map.getCollectableList().elementAt(0), level.bags[0]);
}

TEST(SyloMapCulling, GraphicsAreCulledPerScreenAndTheOwnPlayerNever) {
    LevelWorld world(2);
    SyloMap& map = world.map();
    auto node = [] { return midp::ReferenceCountedPointer<m3g::Group>(new m3g::Group()); };
    auto near = node();
    auto far = node();
    auto hidden = node();
    midp::ReferenceCountedPointer<GameObjectCulledGraphic> inView(
        new GameObjectCulledGraphic(near, MathOrthoBox(-1, -1, -1, 1, 1, 1)));
    midp::ReferenceCountedPointer<GameObjectCulledGraphic> outOfView(
        new GameObjectCulledGraphic(far, MathOrthoBox(500, -1, -1, 502, 1, 1)));
    midp::ReferenceCountedPointer<GameObjectCulledGraphic> unwanted(
        new GameObjectCulledGraphic(hidden, MathOrthoBox(-1, -1, -1, 1, 1, 1)));
    // Shares its box with inView, so the visibility flag alone can account for the hidden node.
    unwanted->setVisible(false);
    for (auto* g : {inView.get(), outOfView.get(), unwanted.get()})
        map.addCullObject(g);
    MathFrustum view;
    view.set({0, 1, 10}, {0, 1, 0}, 0.1f, 100, 60, 768, 507);
    map.updateObjectCulling(0, view);
    EXPECT_TRUE(near->isRenderingEnabled());
    EXPECT_FALSE(far->isRenderingEnabled());
    EXPECT_FALSE(hidden->isRenderingEnabled());
    EXPECT_TRUE(outOfView->isFullyCulled());
    EXPECT_FALSE(inView->isFullyCulled());

    // Screen 0's player stands far off but is always drawn on its own screen, not on the
    // other; once it asks to be hidden it is hidden there too.
    midp::ReferenceCountedPointer<ProbePlayer> player(new ProbePlayer(&map, 0, 500, true));
    map.addObject(player);
    map.addCullObject(player->getObjectNodeCull());
    ASSERT_EQ(world.host().getPlayerObject(0), player.get());
    m3g::Node* body = player->getObjectNode();
    // Both screens share one rendering flag on the node, and the later pass overwrites it: screen
    // 1 switches the body off, screen 0 back on. A screen's culling must therefore run right
    // before that screen is drawn.
    map.updateObjectCulling(1, view);
    EXPECT_FALSE(body->isRenderingEnabled());
    map.updateObjectCulling(0, view);
    EXPECT_TRUE(body->isRenderingEnabled());
    player->deactivate();
    map.updateObjectCulling(0, view);
    EXPECT_FALSE(body->isRenderingEnabled());

    map.removeCullObject(outOfView);
    // Three boxes plus the player's body make four, less the one removed. The count would be
    // higher if the ProbePlayer constructor had left a graphic of the runner's behind.
    EXPECT_EQ(map.getCullObjects().size(), 3);
}

}  // namespace
