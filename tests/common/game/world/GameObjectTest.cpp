/*
 * Exercises game objects on a map by calling directly the methods the game would call:
 * construction, update, resets, culling, collision hooks and line of sight. The fixture attaches
 * its support objects to the map before a test body runs, and the tests then place objects of
 * chosen types on that map. Most of them are a recording subclass that counts level resets and
 * keeps what it was hit by, while passing resets on to the real base class. Nothing runs between
 * calls, so a test that moves an object has to ask for the update or validation that carries the
 * move further.
 */
#include "game/world/GameObject.h"

#include "game/SceneGame.h"
#include "game/world/CollShape.h"
#include "game/world/GameObjectCulledGraphic.h"
#include "game/world/MathFrustum.h"
#include "game/world/SyloMap.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/World.h"
#include "support/LevelShapes.h"
#include "support/WorldObjects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using midp::ReferenceCountedPointer;

// Game-object types of the demo table.
constexpr int PLAYER_TYPE = 0;
constexpr int SECOND_PLAYER_TYPE = 1;
constexpr int POLICE_TYPE = 3;
constexpr int FINISH_TYPE = 10;
constexpr int SWING_BAR_TYPE = 18;
constexpr int BAG_TYPE = 19;
constexpr int HIT_EFFECT_TYPE = 23;

// An object that records the hooks the map calls on it, with a shape and optionally a node
// and a culled graphic.
class Probe : public GameObject {
public:
    Probe(SyloMap* map, int type, MathVector const& p) : GameObject(map, type, p) {
        // The box is 1 wide and 2 high, centred on the object in x and z with its bottom at the
        // object's own y. The bounds expected further down follow from this: at z -20 the box
        // starts at -20.5.
        m_shape = new CollOrthoHexahedron(-0.5f, 0, -0.5f, 0.5f, 2, 0.5f);
    }
    void giveNode(m3g::Group* parent) {
        // The graphic made in giveCulledGraphic() is handed this node, so giveNode() has to come
        // first in tests that use both.
        m_objectNode = new m3g::Group();
        parent->addChild(m_objectNode);
    }
    void giveCulledGraphic() {
        m_objectNodeCull = new GameObjectCulledGraphic(m_objectNode, MathOrthoBox());
    }
    void resetLevel() override {
        // Counting before passing the call on keeps the real reset working, so a test can check
        // both that the hook was reached and what it restored.
        ++resets;
        GameObject::resetLevel();
    }
    void collidedWith(GameObject* other) override { hits.push_back(other); }

    int resets = 0;
    // These are plain pointers that hold no reference, so the objects that did the hitting must
    // still be alive when a test looks at them.
    std::vector<GameObject*> hits;
};

class GameObjectTest : public testing::Test {
protected:
    // The returned pointer holds the reference to the new object. Setting it to nullptr, as the
    // destruction test does, is enough to destroy the object.
    ReferenceCountedPointer<Probe> probe(int type, MathVector const& p = MathVector()) {
        return new Probe(&m_map, type, p);
    }

    GameObjectTest() { m_objects.attach(m_map); }

    // Declared before the map, so it is built first and destroyed last. The constructor body can
    // attach the two because both exist by then.
    testsupport::WorldObjects m_objects;
    SyloMap m_map;
};

TEST_F(GameObjectTest, TypesTakeTheirFlagsAndGroupsFromTheObjectFile) {
    GameObjectData const& data = *m_objects.engine().getGameObjectData();
    struct Case {
        int type;
        bool player, attackTarget, collectable, updated;
        int group;
    } const cases[] = {
        {PLAYER_TYPE, true, false, false, true, GameObject::COLLIDES_WITH_EACH_OTHER},
        {POLICE_TYPE, false, true, false, true, GameObject::COLLIDES_WITH_PLAYERS},
        {FINISH_TYPE, false, false, false, false, GameObject::COLLIDES_WITH_PLAYERS},
        {BAG_TYPE, false, false, true, true, GameObject::COLLIDES_WITH_PLAYERS},
        {HIT_EFFECT_TYPE, false, false, false, true, GameObject::COLLIDES_WITH_NONE},
        {500, false, false, false, false, GameObject::COLLIDES_WITH_NONE},  // outside the table
    };
    for (Case const& c : cases) {
        ReferenceCountedPointer<Probe> o = probe(c.type);
        // The type is kept as given even for 500, which has no entry in the table; such an object
        // merely gets none of the flags.
        EXPECT_EQ(o->getType(), c.type);
        EXPECT_EQ(o->isFlagSet(GameObject::FLAG_PLAYER), c.player) << c.type;
        EXPECT_EQ(o->isFlagSet(GameObject::FLAG_ATTACK_TARGET), c.attackTarget) << c.type;
        EXPECT_EQ(o->isFlagSet(GameObject::FLAG_COLLECTABLE), c.collectable) << c.type;
        EXPECT_EQ(o->isFlagSet(GameObject::FLAG_UPDATE), c.updated) << c.type;
        // The group is asked of the table by type number, not of the object, so this checks the
        // table's answer for a number outside it as well.
        EXPECT_EQ(data.getCollidesWith(c.type), c.group) << c.type;
    }
    // Any shared bit counts: flags 17 meet the mask 3.
    EXPECT_TRUE(probe(PLAYER_TYPE)->isFlagSet(3));
    // For the player 17 & 3 is 1, which is enough although the mask's other bit is missing. The
    // finish has neither bit, so the same mask fails.
    EXPECT_FALSE(probe(FINISH_TYPE)->isFlagSet(3));
}

TEST_F(GameObjectTest, AFreshObjectIsActiveStillAndAtItsStart) {
    ReferenceCountedPointer<Probe> o = probe(POLICE_TYPE, MathVector(3, 4, 5));
    EXPECT_TRUE(o->isActive());
    EXPECT_FALSE(o->isStatic());
    EXPECT_EQ(o->getID(), -1);
    EXPECT_TRUE(o->getVelocity().isZero());
    EXPECT_EQ(o->getPosition().y, 4.0f);
    EXPECT_EQ(o->getMap(), &m_map);
    // With no turn applied, forward is +x and right is +z. The forward velocity used in other
    // tests is along this direction.
    EXPECT_EQ(o->getForwardDirection().x, 1.0f);
    EXPECT_EQ(o->getRightDirection().z, 1.0f);
    EXPECT_FALSE(o->isAnimating());
    o->setID(12);
    o->markObjectStatic();
    EXPECT_EQ(o->getID(), 12);
    EXPECT_TRUE(o->isStatic());
    // The plain constructors start at the origin or at the given point.
    ReferenceCountedPointer<GameObject> plain = new GameObject(&m_map, BAG_TYPE);
    EXPECT_TRUE(plain->getPosition().isZero());
    EXPECT_EQ(plain->getShape(), nullptr);
    ReferenceCountedPointer<GameObject> placed = new GameObject(&m_map, BAG_TYPE, 1, 2, 3);
    // getPosition() gives access to the live position. The start point is kept apart from it,
    // which is why the reset returns z from 9 to 3.
    placed->getPosition().set(9, 9, 9);
    placed->resetLevel();
    EXPECT_EQ(placed->getPosition().z, 3.0f);
}

TEST_F(GameObjectTest, VelocityAccessorsAndTheDefaultUpdate) {
    ReferenceCountedPointer<Probe> o = probe(POLICE_TYPE);
    o->setForwardVelocity(5.0f);
    o->setUpVelocity(2.0f);
    EXPECT_EQ(o->getForwardVelocity(), 5.0f);
    EXPECT_EQ(o->getUpVelocity(), 2.0f);
    o->setVerticalAcceleration(GameObject::GRAVITY);
    // The update takes milliseconds: half a second of gravity takes 4.9 off the upward 2.0 and
    // leaves -2.9.
    o->update(500);
    EXPECT_EQ(o->getPrevUpVelocity(), 2.0f);  // the velocity at the start of the update
    EXPECT_NEAR(o->getUpVelocity(), 2.0f - 4.9f, 1e-5f);
    EXPECT_EQ(o->getPosition().y, 0.0f);  // the map moves objects, not update
    o->setNoVelocity();
    EXPECT_TRUE(o->getVelocity().isZero());
}

TEST_F(GameObjectTest, ResetsBringBackPositionVelocityActivityAndVisibility) {
    // This object has neither a node nor a culled graphic, so deactivating and resetting must also
    // work with nothing to show or hide.
    ReferenceCountedPointer<Probe> bare = probe(POLICE_TYPE, MathVector(1, 2, 3));
    bare->getPosition().set(7, 7, 7);
    bare->setForwardVelocity(4.0f);
    bare->deactivate();
    EXPECT_FALSE(bare->isActive());
    bare->resetCheckpoint();  // by default a checkpoint restart is a level reset
    EXPECT_EQ(bare->resets, 1);
    EXPECT_TRUE(bare->isActive());
    EXPECT_EQ(bare->getPosition().x, 1.0f);
    EXPECT_TRUE(bare->getVelocity().isZero());
    EXPECT_EQ(bare->getPrevUpVelocity(), 0.0f);

    // With only a node, its rendering shows and hides the object.
    ReferenceCountedPointer<Probe> withNode = probe(POLICE_TYPE);
    withNode->giveNode(m_objects.world());
    withNode->deactivate();
    EXPECT_FALSE(withNode->getObjectNode()->isRenderingEnabled());
    withNode->resetLevel();
    EXPECT_TRUE(withNode->getObjectNode()->isRenderingEnabled());

    // With a culled graphic, its visible flag does; the node follows at the next cull pass.
    ReferenceCountedPointer<Probe> culled = probe(POLICE_TYPE);
    culled->giveNode(m_objects.world());
    culled->giveCulledGraphic();
    culled->deactivate();
    EXPECT_FALSE(culled->getObjectNodeCull()->isVisible());
    EXPECT_TRUE(culled->getObjectNode()->isRenderingEnabled());
    // Forcing skips the frustum test but not the visible flag, so a deactivated object stays
    // hidden even on a screen that would draw it regardless.
    culled->getObjectNodeCull()->forceNoCull(0);
    EXPECT_FALSE(culled->getObjectNode()->isRenderingEnabled());
    culled->resetLevel();
    EXPECT_TRUE(culled->getObjectNodeCull()->isVisible());
}

TEST_F(GameObjectTest, TheCulledGraphicFollowsTheShapeAndTheScreens) {
    ReferenceCountedPointer<Probe> o = probe(POLICE_TYPE, MathVector(0, 0, -20));
    o->giveNode(m_objects.world());
    o->giveCulledGraphic();
    GameObjectCulledGraphic* g = o->getObjectNodeCull();
    EXPECT_FALSE(g->isFullyCulled());  // never culled yet
    // The update places the shape's box at the object's position and hands it to the graphic,
    // which was created with a default box. Here z becomes -20 - 0.5 and the top 0 + 2.
    o->update(16);
    EXPECT_EQ(g->getBounds().min.z, -20.5f);
    EXPECT_EQ(g->getBounds().max.y, 2.0f);

    MathFrustum view;
    // The view starts at height 1 and looks along -z, so the object at z -20 stands straight
    // ahead.
    view.set(MathVector(0, 1, 0), MathVector(0, 1, -1), 1, 100, 90, 100, 100);
    g->calcCull(0, view);
    EXPECT_TRUE(o->getObjectNode()->isRenderingEnabled());
    EXPECT_FALSE(g->isFullyCulled());
    o->getPosition().set(500, 0, -20);  // far to the right of the view
    // The culling works on the bounds stored by the last update. Without this call it would still
    // test the box at x 0 and find it in view.
    o->update(16);
    g->calcCull(0, view);
    EXPECT_FALSE(o->getObjectNode()->isRenderingEnabled());
    EXPECT_TRUE(g->isFullyCulled());
    // Screen 0 has just culled the object, yet one screen that shows it is enough for it not to
    // count as fully culled.
    g->forceNoCull(1);  // its own screen sees it whatever the frustum
    EXPECT_TRUE(o->getObjectNode()->isRenderingEnabled());
    EXPECT_FALSE(g->isFullyCulled());
}

TEST_F(GameObjectTest, TheMapsHooksReachTheObjectThroughTheBase) {
    ReferenceCountedPointer<Probe> guard = probe(POLICE_TYPE, MathVector(2, 0, 0));
    ReferenceCountedPointer<Probe> player = probe(PLAYER_TYPE);
    // Calling through the base type shows that the hooks are virtual: the hit and the reset must
    // arrive in Probe's overrides.
    GameObject* base = guard;
    base->collidedWith(player);
    base->checkpointActivated();  // nothing by default
    base->updateAnimation(16);
    base->resetCheckpoint();
    ASSERT_EQ(guard->hits.size(), 1u);
    EXPECT_EQ(guard->hits[0], player.get());
    EXPECT_EQ(guard->resets, 1);
    // A plain object does nothing when hit.
    ReferenceCountedPointer<GameObject> plain = new GameObject(&m_map, FINISH_TYPE);
    plain->collidedWith(guard);
    EXPECT_TRUE(plain->isActive());
}

TEST_F(GameObjectTest, DistancesAndBounds) {
    ReferenceCountedPointer<Probe> low = probe(POLICE_TYPE, MathVector(1, 0, 2));
    ReferenceCountedPointer<Probe> high = probe(POLICE_TYPE, MathVector(1, 10, 2));
    ReferenceCountedPointer<Probe> aside = probe(POLICE_TYPE, MathVector(4, 0, 6));
    // The lateral distance leaves out y: these two are 10 apart in height alone, giving 0 here and
    // 100 below. For the third object, 3 in x and 4 in z give 9 + 16 = 25.
    EXPECT_EQ(low->getLateralDistanceToSq(high), 0.0f);
    EXPECT_EQ(low->getDistanceToSq(high), 100.0f);
    EXPECT_EQ(low->getLateralDistanceToSq(aside), 25.0f);
    EXPECT_EQ(low->getGlobalBounds().min.x, 0.5f);
    EXPECT_EQ(low->getGlobalBounds().max.z, 2.5f);
    // The swing bar alone of the plain level objects gets its own small box.
    ReferenceCountedPointer<GameObject> bar = new GameObject(&m_map, SWING_BAR_TYPE, 5, 6, 0);
    // The box reaches 0.2 from the position each way, so at (5, 6, 0) it starts at x 4.8 and ends
    // at y 6.2.
    ASSERT_NE(bar->getShape(), nullptr);
    EXPECT_EQ(bar->getGlobalBounds().min.x, 4.8f);
    EXPECT_EQ(bar->getGlobalBounds().max.y, 6.2f);
    bar->getPosition().set(0, 0, 0);
    // Moves the shape to the position just set. The shape's own bounds are read next, so they must
    // have followed: 0 + 0.2.
    bar->validateCollShape();
    EXPECT_NEAR(bar->getShape()->getBounds().max.x, 0.2f, 1e-6f);
}

TEST_F(GameObjectTest, OverlapWithTheLevelAndLineOfSightPerPlayer) {
    // A floor, and a wall at x 4..5 rising to y 3.
    std::vector<ReferenceCountedPointer<CollShape>> held = {testsupport::levelBox(-50, -1, 50, 0),
                                                            testsupport::levelBox(4, 0, 5, 3)};
    // The vector keeps a reference to both shapes for the whole test, whatever the map does with
    // them.
    ASSERT_TRUE(testsupport::setSolidShapes(m_map, {held[0], held[1]}));
    ReferenceCountedPointer<Probe> guard = probe(POLICE_TYPE, MathVector(0, 0, 0));
    // Its eyes are at 1.2 and the wall between it and the guard rises to 3, so the sight line is
    // blocked.
    ReferenceCountedPointer<Probe> behindWall = probe(PLAYER_TYPE, MathVector(10, 0, 0));
    ReferenceCountedPointer<Probe> sameSide = probe(SECOND_PLAYER_TYPE, MathVector(-10, 0, 0));
    // Its eyes are at 5 + 1.2 = 6.2. The line from the guard's 1.2 climbs 5 over 10 units, so it
    // is at 3.2 where the wall begins at x 4 and passes above its top at 3.
    ReferenceCountedPointer<Probe> onTop = probe(PLAYER_TYPE, MathVector(10, 5, 0));
    // Each player of a split screen is asked about on its own.
    EXPECT_FALSE(guard->checkLOSWithPlayer(behindWall));
    EXPECT_TRUE(guard->checkLOSWithPlayer(sameSide));
    // From eye height (1.2) to eye height at y 5: the line rises over the wall's top.
    EXPECT_TRUE(guard->checkLOSWithPlayer(onTop));
    EXPECT_FALSE(guard->checkLOSWithPlayer(nullptr));

    EXPECT_FALSE(guard->intersectsMap());  // standing on the floor only touches it
    // At x 4.5 the box spans 4 to 5, exactly the wall's width, and overlaps it in height as well.
    guard->getPosition().set(4.5f, 0, 0);
    EXPECT_TRUE(guard->intersectsMap());
}

TEST_F(GameObjectTest, DestructionTakesTheNodeOutOfTheScene) {
    m3g::World* world = m_objects.world();
    // The world may already have children of its own, so the counts are compared with this one and
    // not with fixed numbers.
    int const before = world->getChildCount();
    ReferenceCountedPointer<Probe> o = probe(POLICE_TYPE);
    o->giveNode(world);
    // This second reference keeps the node alive after its object is gone, so that its parent can
    // still be asked for.
    ReferenceCountedPointer<m3g::Node> node = o->getObjectNode();
    EXPECT_EQ(world->getChildCount(), before + 1);
    o = nullptr;
    EXPECT_EQ(world->getChildCount(), before);
    EXPECT_EQ(node->getParent(), nullptr);
}

TEST_F(GameObjectTest, TheSceneGivesPlayersToItsScreens) {
    SceneGame scene(&m_objects.engine());
    ReferenceCountedPointer<Probe> first = probe(PLAYER_TYPE);
    ReferenceCountedPointer<Probe> second = probe(SECOND_PLAYER_TYPE);
    EXPECT_EQ(scene.getSinglePlayerObject(), nullptr);
    scene.addPlayerObject(first);
    scene.addPlayerObject(second);  // one screen: no room
    EXPECT_EQ(scene.getSinglePlayerObject(), first.get());
    scene.setNumGameScreens(2);
    // The earlier attempt left no trace, so the second player has to be added again once there is
    // a screen for it.
    scene.addPlayerObject(second);
    EXPECT_EQ(scene.numGameScreens(), 2);
    EXPECT_EQ(scene.getSinglePlayerObject(), nullptr);  // no single player in split screen
    // A number of screens it does not support is ignored and the present number stays, rather than
    // being cut to the nearest allowed one.
    scene.setNumGameScreens(7);
    EXPECT_EQ(scene.numGameScreens(), 2);
}

}  // namespace
