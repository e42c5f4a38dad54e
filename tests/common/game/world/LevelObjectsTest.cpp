/*
 * Checks two objects placed on a level map: a plane light that flies and blinks, and a zip line
 * that is both a directed line and a drawn cable. The fixture attaches its map to a shared engine
 * and scene world before any object is made. The plane draws its flight direction and then its
 * blink timer from the engine's random numbers, so the tests seed the engine just before
 * constructing it. After that they advance it with update and compare positions, timers and scene
 * nodes.
 */
#include "game/world/GameObjectPlaneLight.h"
#include "game/world/GameObjectZipLine.h"

#include "game/world/CollShape.h"
#include "game/world/SyloMap.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"
#include "microedition/m3g/World.h"
#include "support/WorldObjects.h"

#include <gtest/gtest.h>

namespace {

using midp::ReferenceCountedPointer;

class LevelObjectsTest : public testing::Test {
protected:
    // A seed under which the engine's first percent roll is `percent`, and its blink timer roll
    // after it is at least minTimer.
    long long seedRolling(int percent, int minTimer) {
        // Tries seeds from 1 upwards and makes the same two rolls in the same order as the plane
        // does. The search uses up the engine's random state, so the caller has to seed the engine
        // again with the returned value.
        AppEngine& engine = m_objects.engine();
        for (long long seed = 1; seed < 100000; ++seed) {
            engine.seedRandom(seed);
            // The timer is rolled only when the percent matches, which keeps it the second number
            // drawn after seeding.
            if (engine.randPercent() == percent && engine.rand(0, 2000) >= minTimer)
                return seed;
        }
        // ADD_FAILURE marks the test as failed but does not leave it, so the caller carries on
        // with seed 0.
        ADD_FAILURE() << "no seed rolls " << percent;
        return 0;
    }

    LevelObjectsTest() { m_objects.attach(m_map); }

    // Declared before the map, so it is constructed first and destroyed last: the map never
    // outlives the engine and world it is attached to.
    testsupport::WorldObjects m_objects;
    SyloMap m_map;
};

TEST_F(LevelObjectsTest, APlaneLightFliesTheWayItsRollSays) {
    struct Case {
        int percent;
        float speed;
    } const cases[] = {{49, 3.0f}, {50, -3.0f}, {0, 3.0f}, {99, -3.0f}};
    // The rolls cover both ends of the range and both sides of the switch: 49 still flies at +3,
    // 50 already at -3.
    for (Case const& c : cases) {
        m_objects.engine().seedRandom(seedRolling(c.percent, 0));
        ReferenceCountedPointer<GameObjectPlaneLight> plane =
            new GameObjectPlaneLight(&m_map, 10, 50, -30);
        EXPECT_EQ(plane->getForwardVelocity(), c.speed) << c.percent;
        // The speed is in units per second: 1000 ms take x from 10 to 13, or to 7 when flying the
        // other way.
        plane->update(1000);
        EXPECT_FLOAT_EQ(plane->getPosition().x, 10 + c.speed) << c.percent;
        // A level reset brings it back, flying on the same way.
        plane->resetLevel();
        EXPECT_EQ(plane->getPosition().x, 10.0f);
        EXPECT_EQ(plane->getForwardVelocity(), c.speed);
        EXPECT_EQ(plane->getPrevUpVelocity(), 0.0f);
    }
}

TEST_F(LevelObjectsTest, APlaneLightIsAnAircraftAndAHiddenLightInTheWorld) {
    m_objects.engine().seedRandom(seedRolling(10, 0));
    ReferenceCountedPointer<GameObjectPlaneLight> plane = new GameObjectPlaneLight(&m_map, 1, 2, 3);
    EXPECT_EQ(plane->getType(), GameObjectPlaneLight::TYPE);
    EXPECT_TRUE(plane->isFlagSet(GameObject::FLAG_UPDATE));
    auto* group = static_cast<m3g::Group*>(plane->getObjectNode());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getParent(), m_objects.world());
    ASSERT_EQ(group->getChildCount(), 2);
    m3g::Node* light = plane->getLightNode();
    EXPECT_EQ(group->getChild(1), light);  // the aircraft first, then the light
    EXPECT_FALSE(light->isRenderingEnabled());
    float scale[3] = {};
    light->getScale(scale);
    EXPECT_EQ(scale[0], 10.0f);
    group->getChild(0)->getScale(scale);
    EXPECT_EQ(scale[1], 3.0f);
    float translation[3] = {};
    group->getTranslation(translation);
    EXPECT_EQ(translation[2], 3.0f);
    EXPECT_GE(plane->getBlinkTimer(), 0);
    EXPECT_LE(plane->getBlinkTimer(), 2000);
    // A roll of 10 is below 50, so the plane flies towards +x and half a second must carry the
    // group away from x 1.
    plane->update(500);
    group->getTranslation(translation);
    EXPECT_NE(translation[0], 1.0f);  // the node follows the position
    // Leaving takes it out of the world.
    ReferenceCountedPointer<m3g::Node> held = group;
    // The extra reference keeps the group alive when the plane lets go of it, so its parent can
    // still be read afterwards.
    plane = nullptr;
    EXPECT_EQ(group->getParent(), nullptr);
}

TEST_F(LevelObjectsTest, APlaneLightFlashesForEightyMillisecondsEveryTwoSeconds) {
    // A timer of at least 300 keeps the first update below, start - 100, a positive step of 200 ms
    // or more.
    m_objects.engine().seedRandom(seedRolling(10, 300));
    ReferenceCountedPointer<GameObjectPlaneLight> plane = new GameObjectPlaneLight(&m_map, 0, 0, 0);
    m3g::Node* light = plane->getLightNode();
    int const start = plane->getBlinkTimer();
    // The timer counts down, and the light is lit while 80 or less is left. The updates up to the
    // period's end take it through 100, 80, 1 and 0.
    plane->update(start - 100);
    EXPECT_FALSE(light->isRenderingEnabled());  // 100 left: dark
    plane->update(20);
    EXPECT_TRUE(light->isRenderingEnabled());  // 80 left: the flash
    plane->update(79);
    EXPECT_TRUE(light->isRenderingEnabled());
    plane->update(1);  // the period ends: a new one starts, the light as it was
    EXPECT_EQ(plane->getBlinkTimer(), 2000);
    EXPECT_TRUE(light->isRenderingEnabled());
    // The light changes on the update after the timer was refilled: 1999 is left, far above 80, so
    // it goes dark.
    plane->update(1);
    EXPECT_FALSE(light->isRenderingEnabled());
    // 1999 - 1919 = 80, the first value at which the next flash shows.
    plane->update(1919);
    EXPECT_TRUE(light->isRenderingEnabled());
}

TEST_F(LevelObjectsTest, AZipLineRunsFromItsHigherEndDown) {
    struct Case {
        char const* name;
        float x0, y0, x1, y1;
        MathVector start, direction;
    } const cases[] = {
        {"second end lower", 0, 10, 20, 4, {0, 10, 0}, {20, -6, 0}},
        {"first end lower", 0, 4, 20, 10, {20, 10, 0}, {-20, -6, 0}},
        {"level: from the second end", 0, 5, 20, 5, {20, 5, 0}, {-20, 0, 0}},
    };
    // The direction is the whole way to the other end, not a unit vector: ends (0, 4) and (20, 10)
    // give the start (20, 10) and the direction (-20, -6). Equal heights count as the second end
    // being the higher one.
    for (Case const& c : cases) {
        ReferenceCountedPointer<GameObjectZipLine> zip =
            new GameObjectZipLine(&m_map, c.x0, c.y0, c.x1, c.y1, 1.5f);
        MathLine const& line = zip->getZipLineLine();
        EXPECT_EQ(line.start.x, c.start.x) << c.name;
        EXPECT_EQ(line.start.y, c.start.y) << c.name;
        EXPECT_EQ(line.direction.x, c.direction.x) << c.name;
        EXPECT_EQ(line.direction.y, c.direction.y) << c.name;
        EXPECT_EQ(line.start.z, 0.0f);
        EXPECT_EQ(zip->getEndOffset(), 1.5f);
        // The shape spans the cable, flat in depth.
        MathOrthoBox const& box = zip->getGlobalBounds();
        // The bounds are sorted, so all three cases share the same x range although two of the
        // lines run towards -x.
        EXPECT_EQ(box.min.x, 0.0f);
        EXPECT_EQ(box.max.x, 20.0f);
        EXPECT_EQ(box.min.z, box.max.z);
    }
}

TEST_F(LevelObjectsTest, AZipLineDrawsItsCableAsOneRedLine) {
    // Counted first because the check below is about the one node the zip line adds, whatever the
    // world already holds.
    int const before = m_objects.world()->getChildCount();
    ReferenceCountedPointer<GameObjectZipLine> zip =
        new GameObjectZipLine(&m_map, 1, 9, 11, 3, 0.5f);
    EXPECT_EQ(zip->getType(), GameObjectZipLine::TYPE);
    EXPECT_FALSE(zip->isFlagSet(0xFFFF));      // collides with players, no flags
    EXPECT_EQ(zip->getObjectNode(), nullptr);  // the cable is not the object's node
    EXPECT_EQ(m_objects.world()->getChildCount(), before + 1);
    auto* cable = static_cast<m3g::Mesh*>(zip->getCableNode());
    ASSERT_NE(cable, nullptr);
    EXPECT_EQ(cable->getParent(), m_objects.world());
    EXPECT_FALSE(cable->isMutable());  // committed
    ASSERT_EQ(cable->getSubmeshCount(), 1);
    EXPECT_EQ(cable->getIndexBuffer(0)->getPrimitiveType(), m3g::IndexBuffer::LINES);
    EXPECT_NE(cable->getAppearance(0), nullptr);
    m3g::VertexBuffer* vertices = cable->getVertexBuffer();
    // The colour is packed as alpha, red, green and blue, so this is an opaque dark red. The
    // literal is too large for a signed int, hence the cast.
    EXPECT_EQ(vertices->getDefaultColor(), static_cast<int>(0xFFAA0000));
    m3g::VertexArray* positions = vertices->getPositions(nullptr);
    ASSERT_NE(positions, nullptr);
    // Two points of three floats: the first end lies at indices 0 to 2, the second at 3 to 5.
    float ends[6] = {};
    ASSERT_TRUE(positions->get(0, 2, ends));
    EXPECT_EQ(ends[0], 1.0f);
    EXPECT_EQ(ends[1], 9.0f);
    EXPECT_EQ(ends[3], 11.0f);
    EXPECT_EQ(ends[4], 3.0f);
}

}  // namespace
