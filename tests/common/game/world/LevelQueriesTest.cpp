#include "game/world/CollShape.h"
#include "game/world/SyloMap.h"
#include "support/LevelMaps.h"
#include "support/OneSectionMap.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using testsupport::LevelObjectRecorder;
using testsupport::LevelWorld;

// Sections 5 wide over x 0 to 50. Solid: a floor A (0..20), a wall B (20..22, up to 4), a ramp
// C rising towards +x (22..26, 0..2), a floor D (30..50) and a floating ledge E (35..40 at
// 3..3.5). A wall-run surface (10..18), a balance beam (40..45) and a long-jump zone (15..20).
// A swing bar hangs at (25, 6).
content::LevelMap probeLevel() {
    content::LevelMap level = testsupport::everyRecordLevel();
    level.sectionWidth = 5;
    level.shapes = {
        {0, -5, 20, 0, 0, 0, 0},   {20, -5, 22, 4, 0, 1, 0},  {22, 0, 26, 2, 2, 0, 0},
        {30, -5, 50, 0, 0, 2, 0},  {35, 3, 40, 3.5, 0, 3, 0}, {10, 0, 18, 3, 0, 4, 1},
        {40, 0, 45, 0.5, 0, 5, 2}, {15, 0, 20, 2, 0, 0, 3},
    };
    level.objects = {{2, 25, 6, 0}};
    level.zipLines.clear();
    return level;
}

// The shape of the probe level whose box has this min corner in x and y.
CollShape* shapeAt(SyloMap& map, float x, float y) {
    for (int i = 0; i < map.getShapeCount(); ++i) {
        MathOrthoBox const& b = map.getShape(i)->getBounds();
        if (b.min.x == x && b.min.y == y)
            return map.getShape(i);
    }
    return nullptr;
}

class LevelQueries : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_world.load(probeLevel())); }

    SyloMap& map() { return m_world.map(); }

    LevelWorld m_world;
    LevelObjectRecorder m_recorder;
};

TEST_F(LevelQueries, PointProbes) {
    struct Case {
        char const* name;
        float x, y;
        int attribute;
        float shapeX, shapeY;  // the shape hit; NAN for none
    } const cases[] = {
        {"inside the floor", 5, -1, 0, 0, -5},
        {"above the floor", 5, 1, 0, NAN, NAN},
        {"inside the wall", 21, 3, 0, 20, -5},
        {"just under the ramp's slope", 25, 1.47f, 0, 22, 0},
        // The slope is solid only 0.05 deep.
        {"deep under the ramp's slope", 25, 0.5f, 0, NAN, NAN},
        {"above the ramp's slope", 23, 1.8f, 0, NAN, NAN},
        {"inside the floating ledge", 37, 3.2f, 0, 35, 3},
        {"in the gap", 28, -1, 0, NAN, NAN},
        {"on the wall-run surface", 12, 1, 1, 10, 0},
        {"the wall-run surface is not solid", 12, 1, 0, NAN, NAN},
        {"on the beam", 42, 0.2f, 2, 40, 0},
        {"in the long-jump zone", 17, 1, 3, 15, 0},
        {"left of the level", -1, -1, 0, NAN, NAN},
        {"attribute outside 0 to 3", 5, -1, 4, NAN, NAN},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        CollShape* hit = nullptr;
        bool const inside = map().intersects(MathVector(c.x, c.y, 0), c.attribute, &hit);
        EXPECT_EQ(inside, !std::isnan(c.shapeX));
        EXPECT_EQ(hit, inside ? shapeAt(map(), c.shapeX, c.shapeY) : nullptr);
        EXPECT_EQ(map().intersects(MathVector(c.x, c.y, 0), c.attribute), inside);
    }
}

TEST_F(LevelQueries, LineProbes) {
    struct Case {
        char const* name;
        MathVector start, direction;
        bool ahead;  // calculateCollision
        float t;
        float shapeX, shapeY;  // getAttributeShapeAt; NAN for none
    } const cases[] = {
        {"down onto the floor", {5, 3, 0}, {0, -10, 0}, true, 0.3f, 0, -5},
        {"down onto the ramp's slope", {24, 5, 0}, {0, -10, 0}, true, 0.4f, 22, 0},
        {"up into the ledge", {37, 1, 0}, {0, 10, 0}, true, 0.2f, 35, 3},
        {"up into open sky", {25, 10, 0}, {0, 10, 0}, false, 1e9f, NAN, NAN},
        {"down from inside the ledge: the ledge holds the start",
         {37, 3.2f, 0},
         {0, -10, 0},
         true,
         0.32f,
         35,
         3},
        {"down into the gap", {28, 3, 0}, {0, -10, 0}, false, 1e9f, NAN, NAN},
        {"across to the wall, from its section", {18, 1, 0}, {4, 0, 0}, true, 0.5f, 20, -5},
        // Only the shapes of the start's section are asked: movers ask short lines.
        {"across to the wall, from afar", {10, 1, 0}, {20, 0, 0}, false, 1e9f, NAN, NAN},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        MathLine const line(c.start, c.direction);
        float t = -1;
        EXPECT_EQ(map().calculateCollision(line, t, 0), c.ahead);
        EXPECT_NEAR(t, c.t, 1e-4f * std::max(1.0f, c.t));
        CollShape* expected = std::isnan(c.shapeX) ? nullptr : shapeAt(map(), c.shapeX, c.shapeY);
        EXPECT_EQ(map().getAttributeShapeAt(line, 0), expected);
    }
}

TEST_F(LevelQueries, MoveOutCoverageAndOverlap) {
    // Out of the floor upwards: its top at y 0 is 0.1 of the way.
    EXPECT_NEAR(map().calculateCollisionMoveOut(MathLine(5, -1, 0, 0, 10, 0), 0), 0.1f, 1e-4f);
    EXPECT_FLOAT_EQ(map().calculateCollisionMoveOut(MathLine(5, 1, 0, 0, 10, 0), 0), 0.0f);

    // Along a runner's line of sight through the wall, then the window that misses it.
    float tMin = 0;
    float tMax = 1;
    ASSERT_TRUE(map().intersects(MathLine(19, 1, 0, 10, 0, 0), 0, tMin, tMax));
    EXPECT_NEAR(tMin, 0.1f, 1e-4f);
    EXPECT_NEAR(tMax, 0.3f, 1e-4f);
    tMin = 0.5f;
    tMax = 1;
    EXPECT_FALSE(map().intersects(MathLine(19, 1, 0, 10, 0, 0), 0, tMin, tMax));
    EXPECT_FLOAT_EQ(tMin, 0.5f);

    midp::ReferenceCountedPointer<CollShape> body(
        new CollOrthoHexahedron(-0.4f, 0, -0.3f, 0.4f, 1.8f, 0.3f));
    body->setPosition({19.8f, 0, 0});
    EXPECT_TRUE(map().intersects(body, 0));
    body->setPosition({19.5f, 0.5f, 0});  // touching nothing solid; inside the long-jump zone
    EXPECT_FALSE(map().intersects(body, 0));
    EXPECT_TRUE(map().intersects(body, 3));
}

TEST_F(LevelQueries, SectionEdges) {
    int start = 0;
    int end = 0;
    map().getAttribSectionBounds(0, 50.0f, start, end);
    EXPECT_GT(end, start);  // the last section
    map().getAttribSectionBounds(0, 50.01f, start, end);
    EXPECT_EQ(end, start);
    // A vertical line asks the start's section only.
    int lineStart = 0;
    int lineEnd = 0;
    map().getAttribSectionBounds(0, MathLine(12, 5, 0, 0, -10, 0), 0, 1, lineStart, lineEnd);
    map().getAttribSectionBounds(0, 12.0f, start, end);
    EXPECT_EQ(lineStart, start);
    EXPECT_EQ(lineEnd, end);
}

TEST_F(LevelQueries, GameObjectsOnASegment) {
    GameObject* bar = m_recorder.built().front().object;
    ASSERT_EQ(bar->getType(), 18);
    EXPECT_EQ(map().getGameObjectAt(MathLine(25, 5, 0, 0, 2, 0), nullptr), bar);
    EXPECT_EQ(map().getGameObjectAt(MathLine(25, 5, 0, 0, 2, 0), bar), nullptr);
    EXPECT_EQ(map().getGameObjectAt(MathLine(25, 7, 0, 0, 2, 0), nullptr), nullptr);
    bar->deactivate();
    EXPECT_EQ(map().getGameObjectAt(MathLine(25, 5, 0, 0, 2, 0), nullptr), nullptr);
}

TEST_F(LevelQueries, MovesReportAxisBitsOnly) {
    midp::ReferenceCountedPointer<CollShape> body(
        new CollOrthoHexahedron(-0.3f, 0, -0.3f, 0.3f, 1.8f, 0.3f));
    // One frame of a fall onto the ramp, whose slope is 1 high at x 24.
    MathVector position(24, 1.2f, 0);
    MathVector velocity(0, -10, 0);
    int const flags = map().moveObject(position, velocity, 0.034f, body);
    EXPECT_NE(flags, 0);
    EXPECT_EQ(flags & CollShape::CONTACT_SLOPES, 0);
    EXPECT_LT(position.y, 1.2f);
    EXPECT_GT(position.y, 0.8f);
    EXPECT_FLOAT_EQ(velocity.y, -10.0f);

    position.set(24, 1.2f, 0);
    CollShape* hit = nullptr;
    MathVector normal;
    int const physics = map().moveObjectPhysics(position, velocity, 0.034f, body, &hit, normal);
    EXPECT_NE(physics & CollShape::CONTACT_SLOPES, 0);
    EXPECT_EQ(hit, shapeAt(map(), 22, 0));
}

TEST_F(LevelQueries, SectionedAnswersMatchTheBruteForceAnswers) {
    SyloMap everything;
    ASSERT_TRUE(testsupport::copyShapesInOneSection(map(), everything));
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(-2, 52);
    std::uniform_real_distribution<float> y(-6, 7);
    std::uniform_real_distribution<float> d(-6, 6);
    for (int i = 0; i < 3000; ++i) {
        MathVector const p(x(random), y(random), 0);
        int const a = i % SyloMap::ATTRIBUTE_COUNT;
        ASSERT_EQ(map().intersects(p, a), everything.intersects(p, a)) << p.x << ", " << p.y;
        MathLine const down(p, 0, -8, 0);
        float t1 = 0;
        float t2 = 0;
        ASSERT_EQ(map().calculateCollision(down, t1, a),
                  everything.calculateCollision(down, t2, a));
        ASSERT_EQ(t1, t2);
        ASSERT_EQ(map().getAttributeShapeAt(down, a), everything.getAttributeShapeAt(down, a));
        MathLine const sight(p, d(random), d(random) * 0.2f, 0);
        float lo1 = 0, hi1 = 1, lo2 = 0, hi2 = 1;
        bool const covered = map().intersects(sight, a, lo1, hi1);
        ASSERT_EQ(covered, everything.intersects(sight, a, lo2, hi2));
        // The widening pass sees only the shapes over the window's x range.
        if (covered) {
            ASSERT_LE(lo2, lo1);
            ASSERT_GE(hi2, hi1);
        }
    }
}

}  // namespace
