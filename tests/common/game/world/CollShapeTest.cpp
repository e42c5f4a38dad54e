#include "game/world/CollShape.h"

#include "game/world/SeperatedAxis.h"
#include "game/world/SyloMap.h"
#include "support/LevelShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using testsupport::levelBox;
using testsupport::levelRamp;

// A static shape of a case: kind and x-y corners (z spans the level's depth).
struct Obstacle {
    CollShape::ShapeType type;
    float x0, y0, x1, y1;
};

enum class Mover { Box, Runner };

// The movers: a 1 x 2 box standing on its position, or the runner's octahedron of that size.
midp::ReferenceCountedPointer<CollShape> makeMover(Mover kind) {
    if (kind == Mover::Runner)
        return new CollOctahedron(-0.5f, 0, -0.3f, 0.5f, 2, 0.3f);
    return new CollOrthoHexahedron(-0.5f, 0, -0.5f, 0.5f, 2, 0.5f);
}

struct SweepResult {
    bool hit = false;
    MathVector position;
    float t = -42.0f;
    int hitIndex = -1;
    MathVector normal{9, 9, 9};
};

class Obstacles {
public:
    explicit Obstacles(std::vector<Obstacle> const& list)
        : m_shapes(static_cast<int>(list.size())) {
        for (size_t i = 0; i < list.size(); ++i) {
            Obstacle const& o = list[i];
            m_held.emplace_back(levelRamp(o.type, o.x0, o.y0, o.x1, o.y1));
            m_shapes[static_cast<int>(i)] = m_held.back();
        }
    }

    // Places the mover at the end of the move, sweeps it from start and reports what happened.
    SweepResult sweep(CollShape* mover, MathVector const& start, MathVector const& move) {
        SweepResult r;
        r.position = start;
        mover->setPosition(start + move);
        CollShape* hit = nullptr;
        r.hit = CollShape::moveShape(mover, r.position, move, m_shapes, 0, m_shapes.length, r.t,
                                     &hit, r.normal);
        for (int i = 0; i < m_shapes.length; ++i) {
            if (m_shapes[i] == hit)
                r.hitIndex = i;
        }
        return r;
    }

    CollShape* operator[](int i) { return m_shapes[i]; }

private:
    std::vector<midp::ReferenceCountedPointer<CollShape>> m_held;
    midp::array<CollShape*> m_shapes;
};

constexpr auto BOX = CollShape::ORTHO_HEXAHEDRON;
constexpr auto RAMP_POS = CollShape::ORTHO_RAMP_POS_X;
constexpr auto RAMP_NEG = CollShape::ORTHO_RAMP_NEG_X;

float const SLOPE_X = -1.0f / std::sqrt(5.0f);  // the normal of a 2:1 slope rising towards +x
float const SLOPE_Y = 2.0f / std::sqrt(5.0f);

struct SweepCase {
    char const* name;
    std::vector<Obstacle> obstacles;
    Mover mover;
    MathVector start;
    MathVector move;
    bool hit;
    MathVector position;
    float t;
    int hitIndex;
    MathVector normal;
    int flags;
};

void PrintTo(SweepCase const& c, std::ostream* os) {
    *os << c.name;
}

class SweepTest : public testing::TestWithParam<SweepCase> {};

TEST_P(SweepTest, EndsWhereTheCaseSays) {
    SweepCase const& c = GetParam();
    Obstacles obstacles(c.obstacles);
    midp::ReferenceCountedPointer<CollShape> mover = makeMover(c.mover);
    SweepResult const r = obstacles.sweep(mover, c.start, c.move);
    ASSERT_EQ(r.hit, c.hit);
    EXPECT_NEAR(r.position.x, c.position.x, 1e-4f);
    EXPECT_NEAR(r.position.y, c.position.y, 1e-4f);
    EXPECT_NEAR(r.position.z, c.position.z, 1e-4f);
    if (!c.hit) {
        // Nothing met: t, hit and normal keep what the caller had.
        EXPECT_EQ(r.t, -42.0f);
        EXPECT_EQ(r.hitIndex, -1);
        EXPECT_EQ(r.normal.x, 9.0f);
        return;
    }
    EXPECT_NEAR(r.t, c.t, 1e-4f);
    EXPECT_EQ(r.hitIndex, c.hitIndex);
    EXPECT_NEAR(r.normal.x, c.normal.x, 1e-4f);
    EXPECT_NEAR(r.normal.y, c.normal.y, 1e-4f);
    EXPECT_NEAR(r.normal.z, c.normal.z, 1e-4f);
    EXPECT_EQ(CollShape::getContactFlags(r.normal), c.flags);
    // The normal always faces against the move.
    EXPECT_LT(r.normal.dot(c.move), 0.0f);
}

Obstacle const FLOOR{BOX, -10, -1, 10, 0};

// Each case: name; obstacles; mover; start; move; hit?; end position; t; obstacle hit; normal;
// contact flags of the normal.
// clang-format off
INSTANTIATE_TEST_SUITE_P(SweptShapes, SweepTest, testing::Values(
    SweepCase{"falls onto a floor", {FLOOR}, Mover::Box, {0, 1, 0}, {0, -2, 0},
              true, {0, 0, 0}, 0.5f, 0, {0, 1, 0}, 0x4},
    SweepCase{"moves through empty space", {FLOOR}, Mover::Box, {0, 5, 0}, {3, 1, 0},
              false, {3, 6, 0}, 0, -1, {}, 0},
    // Ranges that only touch are apart: resting on the floor and sliding is no contact.
    SweepCase{"grazes along the floor", {FLOOR}, Mover::Box, {0, 0, 0}, {4, 0, 0},
              false, {4, 0, 0}, 0, -1, {}, 0},
    SweepCase{"grazes over a wall's top", {{BOX, 2, 0, 3, 1}}, Mover::Box, {0, 1, 0}, {2.5f, 0, 0},
              false, {2.5f, 1, 0}, 0, -1, {}, 0},
    SweepCase{"touches at time 0 and presses down", {FLOOR}, Mover::Box, {0, 0, 0}, {0, -1, 0},
              true, {0, 0, 0}, 0.0f, 0, {0, 1, 0}, 0x4},
    SweepCase{"touches a wall at time 0 and leaves it", {{BOX, 0.5f, 0, 2, 5}}, Mover::Box,
              {0, 1, 0}, {-1, 0, 0},
              false, {-1, 1, 0}, 0, -1, {}, 0},
    SweepCase{"touches a wall at time 0 and presses on", {{BOX, 0.5f, 0, 2, 5}}, Mover::Box,
              {0, 1, 0}, {1, 0, 0},
              true, {0, 1, 0}, 0.0f, 0, {-1, 0, 0}, 0x2},
    SweepCase{"already sunk into the floor: moved back and snapped flush", {FLOOR}, Mover::Box,
              {0, -0.5f, 0}, {0, -0.5f, 0},
              true, {0, 0, 0}, -1.0f, 0, {0, 1, 0}, 0x4},
    SweepCase{"runs into a wall", {{BOX, 2, 0, 3, 5}}, Mover::Box, {0, 0.5f, 0}, {3, 0, 0},
              true, {1.5f, 0.5f, 0}, 0.5f, 0, {-1, 0, 0}, 0x2},
    SweepCase{"runs into a wall going -x", {{BOX, -3, 0, -2, 5}}, Mover::Box, {0, 0.5f, 0},
              {-3, 0, 0},
              true, {-1.5f, 0.5f, 0}, 0.5f, 0, {1, 0, 0}, 0x1},
    SweepCase{"hits its head", {{BOX, -5, 3, 5, 4}}, Mover::Box, {0, 0, 0}, {0, 2, 0},
              true, {0, 1, 0}, 0.5f, 0, {0, -1, 0}, 0x8},
    SweepCase{"moves in depth against a box", {{BOX, -5, -5, 5, 5}}, Mover::Box, {0, 0, 3},
              {0, 0, -4},
              true, {0, 0, 1.5f}, 0.375f, 0, {0, 0, 1}, 0x10},
    // Entry times tie on x and y: the axis examined last (y) wins, so it lands on top.
    SweepCase{"diagonal onto a corner, tie", {{BOX, 1.5f, 0, 4, 2}}, Mover::Box, {0, 3, 0},
              {2, -2, 0},
              true, {1, 2, 0}, 0.5f, 0, {0, 1, 0}, 0x4},
    SweepCase{"diagonal into a side face", {{BOX, 1.5f, 0, 4, 2}}, Mover::Box, {0, 2.2f, 0},
              {2, -1, 0},
              true, {1, 1.7f, 0}, 0.5f, 0, {-1, 0, 0}, 0x2},
    SweepCase{"the earliest of two walls is hit", {{BOX, 2.5f, 0, 3, 5}, {BOX, 2, 0, 2.6f, 5}},
              Mover::Box, {0, 0.5f, 0}, {3, 0, 0},
              true, {1.5f, 0.5f, 0}, 0.5f, 1, {-1, 0, 0}, 0x2},
    SweepCase{"of two equal walls the first found stays", {{BOX, 2, 0, 3, 5}, {BOX, 2, 0, 3, 5}},
              Mover::Box, {0, 0.5f, 0}, {3, 0, 0},
              true, {1.5f, 0.5f, 0}, 0.5f, 0, {-1, 0, 0}, 0x2},
    // A step of height 0 catches a box that slides down onto it from the side...
    SweepCase{"catches on a lone floor's edge", {{BOX, 0, -1, 10, 0}}, Mover::Box, {-1, 0, 0},
              {2, -0.1f, 0},
              true, {-0.5f, -0.025f, 0}, 0.25f, 0, {-1, 0, 0}, 0x2},
    // ...but two floor boxes side by side are one surface: the seam does not stop it.
    SweepCase{"crosses the seam of two floors", {{BOX, 0, -1, 10, 0}, {BOX, -10, -1, 0, 0}},
              Mover::Box, {-1, 0, 0}, {2, -0.1f, 0},
              true, {-1, 0, 0}, 0.0f, 0, {0, 1, 0}, 0x4},
    // A box lands on a 2:1 slope by its corner, the runner by its bevelled bottom centre.
    SweepCase{"box lands on a slope rising to +x", {{RAMP_POS, 0, 0, 4, 2}}, Mover::Box,
              {2, 1.5f, 0}, {0, -1, 0},
              true, {2, 1.25f, 0}, 0.25f, 0, {SLOPE_X, SLOPE_Y, 0}, 0x2 | 0x4 | 0x80},
    SweepCase{"runner lands on a slope rising to +x", {{RAMP_POS, 0, 0, 4, 2}}, Mover::Runner,
              {2, 1.5f, 0}, {0, -1, 0},
              true, {2, 1.0f, 0}, 0.5f, 0, {SLOPE_X, SLOPE_Y, 0}, 0x2 | 0x4 | 0x80},
    SweepCase{"runner lands on a slope rising to -x", {{RAMP_NEG, 0, 0, 4, 2}}, Mover::Runner,
              {2, 1.5f, 0}, {0, -1, 0},
              true, {2, 1.0f, 0}, 0.5f, 0, {-SLOPE_X, SLOPE_Y, 0}, 0x1 | 0x4 | 0x40},
    // A ramp is solid along its slope only 0.05 deep: low under its vertical face the mover is
    // inside the wedge but apart from that layer, so nothing stops it there.
    SweepCase{"low box passes under a ramp's slope layer", {{RAMP_POS, 0, 0, 4, 2}},
              Mover::Box, {6, -1.5f, 0}, {-2, 0, 0},
              false, {4, -1.5f, 0}, 0, -1, {}, 0}));
// clang-format on

TEST(CollShapeTest, ConstructionOrdersCornersAndSetsDefaults) {
    CollOrthoHexahedron box(2, 3, 4, -1, -2, -3);
    EXPECT_EQ(box.getLocalBounds().min.x, -1);
    EXPECT_EQ(box.getLocalBounds().max.z, 4);
    EXPECT_EQ(box.getBounds().max.y, 3);
    EXPECT_EQ(box.getBounce(), 1.0f);
    EXPECT_EQ(box.getInverseResistance(), 1.0f);
    EXPECT_EQ(box.getMaterial(), -1);
    EXPECT_EQ(box.getShapeType(), CollShape::ORTHO_HEXAHEDRON);
    EXPECT_FALSE(box.isRamp());
    EXPECT_TRUE(CollOrthoRampNegX(0, 0, 0, 1, 1, 1).isRamp());
    EXPECT_TRUE(CollOrthoRampPosX(0, 0, 0, 1, 1, 1).isRamp());
    EXPECT_FALSE(CollOctahedron(0, 0, 0, 1, 1, 1).isRamp());
    box.setPosition(MathVector(10, 0, 0));
    EXPECT_EQ(box.getBounds().min.x, 9);
    EXPECT_EQ(box.getLocalBounds().min.x, -1);
}

TEST(CollShapeTest, FirstContactSetsTimeWhateverTheCallerHeld) {
    Obstacles obstacles({{BOX, 2, 0, 3, 5}});
    midp::ReferenceCountedPointer<CollShape> mover = makeMover(Mover::Box);
    MathVector position(0, 0.5f, 0);
    MathVector const move(3, 0, 0);
    mover->setPosition(position + move);
    float t = -5.0f;  // smaller than the contact's time
    CollShape* hit = nullptr;
    MathVector normal;
    midp::array<CollShape*> one(1);
    one[0] = obstacles[0];
    ASSERT_TRUE(CollShape::moveShape(mover, position, move, one, 0, 1, t, &hit, normal));
    EXPECT_FLOAT_EQ(t, 0.5f);
    EXPECT_EQ(hit, obstacles[0]);
    // A candidate range outside the array is clamped, never read past.
    position.set(0, 0.5f, 0);
    mover->setPosition(position + move);
    EXPECT_TRUE(CollShape::moveShape(mover, position, move, one, -3, 7, t, &hit, normal));
}

TEST(CollShapeTest, OverlapTests) {
    midp::ReferenceCountedPointer<CollShape> ramp = levelRamp(RAMP_POS, 0, 0, 4, 2);
    struct Case {
        char const* name;
        float x0, y0, x1, y1;
        bool overlaps;
    } const cases[] = {
        {"box on the slope surface", 1.5f, 0.5f, 2.5f, 2.5f, true},
        {"box just above the slope", 1.5f, 1.3f, 2.5f, 2.5f, false},
        // The slope axis is solid only 0.05 deep: a box sunk deeper is not seen.
        {"box deep inside the wedge", 3.0f, 0.2f, 3.2f, 0.4f, false},
        {"box touching the vertical face", 4.0f, 0.5f, 5.0f, 1.0f, false},
        {"box across the vertical face", 3.9f, 0.5f, 5.0f, 2.0f, true},
        {"box apart in depth", 1.0f, 0.0f, 3.0f, 2.0f, false},
    };
    for (Case const& c : cases) {
        float const z0 = std::string(c.name) == "box apart in depth" ? 1.0f : -1.0f;
        midp::ReferenceCountedPointer<CollShape> box =
            new CollOrthoHexahedron(c.x0, c.y0, z0, c.x1, c.y1, z0 + 1.0f);
        EXPECT_EQ(CollShape::testIntersection(box, ramp), c.overlaps) << c.name;
        EXPECT_EQ(CollShape::testIntersection(ramp, box), c.overlaps) << c.name;
    }
    // Boxes that touch do not overlap.
    midp::ReferenceCountedPointer<CollShape> a = levelBox(0, 0, 1, 1);
    midp::ReferenceCountedPointer<CollShape> b = levelBox(1, 0, 2, 1);
    EXPECT_FALSE(CollShape::testIntersection(a, b));
    b->setPosition(MathVector(-0.01f, 0, 0));
    EXPECT_TRUE(CollShape::testIntersection(a, b));
    // The runner's bevel: a box near its lower corner is apart, one at its shoulder is not.
    midp::ReferenceCountedPointer<CollShape> runner = makeMover(Mover::Runner);
    runner->setPosition(MathVector(0, 0, 0));
    midp::ReferenceCountedPointer<CollShape> corner =
        new CollOrthoHexahedron(0.4f, -1.0f, -1.0f, 1.0f, 0.1f, 1.0f);
    midp::ReferenceCountedPointer<CollShape> shoulder =
        new CollOrthoHexahedron(0.4f, 1.8f, -1.0f, 1.0f, 3.0f, 1.0f);
    EXPECT_FALSE(CollShape::testIntersection(runner, corner));
    EXPECT_TRUE(CollShape::testIntersection(runner, shoulder));
}

TEST(CollShapeTest, PointsInsideShapes) {
    midp::ReferenceCountedPointer<CollShape> box = levelBox(0, 0, 2, 2);
    EXPECT_TRUE(box->intersects(MathVector(1, 1, 0)));
    EXPECT_FALSE(box->intersects(MathVector(2, 1, 0)));  // on the face is not inside
    EXPECT_TRUE(box->pointIntersects(MathVector(0.01f, 1.99f, -8.9f)));
    midp::ReferenceCountedPointer<CollShape> ramp = levelRamp(RAMP_POS, 0, 0, 4, 2);
    EXPECT_TRUE(ramp->intersects(MathVector(2, 0.98f, 0)));   // just below the slope
    EXPECT_FALSE(ramp->intersects(MathVector(2, 1.02f, 0)));  // just above it
    EXPECT_FALSE(ramp->intersects(MathVector(2, 0.5f, 0)));   // deeper than 0.05
}

TEST(CollShapeTest, LineTests) {
    midp::ReferenceCountedPointer<CollShape> box = levelBox(0, 0, 2, 2);
    float enter = 0;
    float exit = 0;
    ASSERT_TRUE(box->intersects(MathLine(-2, 1, 0, 4, 0, 0), &enter, &exit));
    EXPECT_FLOAT_EQ(enter, 0.5f);
    EXPECT_FLOAT_EQ(exit, 1.0f);
    // A zero direction component needs the start inside that slab (faces included).
    EXPECT_TRUE(box->intersects(MathLine(-2, 2, 0, 4, 0, 0), nullptr, nullptr));
    EXPECT_FALSE(box->intersects(MathLine(-2, 2.5f, 0, 4, 0, 0), nullptr, nullptr));
    EXPECT_FALSE(box->intersects(MathLine(-2, 3, 0, 1, -0.1f, 0), nullptr, nullptr));
    ASSERT_TRUE(box->intersects(MathLine(-2, 3, 0, 4, -1.5f, 0), &enter, &exit));
    EXPECT_FLOAT_EQ(enter, 2.0f / 3.0f);

    midp::ReferenceCountedPointer<CollShape> ramp = levelRamp(RAMP_POS, 0, 0, 4, 2);
    // Only vertical lines count: from above at x = 2 the surface is at y = 1.
    ASSERT_TRUE(ramp->intersects(MathLine(2, 5, 0, 0, -10, 0), &enter, &exit));
    EXPECT_NEAR(enter, 0.4f, 1e-5f);
    EXPECT_NEAR(exit, 0.405f, 1e-5f);
    EXPECT_FALSE(ramp->intersects(MathLine(-2, 1, 0, 10, 0, 0), &enter, &exit));
    EXPECT_FALSE(ramp->intersects(MathLine(5, 5, 0, 0, -10, 0), &enter, &exit));
    midp::ReferenceCountedPointer<CollShape> negRamp = levelRamp(RAMP_NEG, 0, 0, 4, 2);
    ASSERT_TRUE(negRamp->intersects(MathLine(1, 5, 0, 0, -10, 0), &enter, &exit));
    EXPECT_NEAR(enter, 0.35f, 1e-5f);
    // Near the bottom edge the interval stops at the ramp's base.
    ASSERT_TRUE(negRamp->intersects(MathLine(3.99f, 5, 0, 0, -10, 0), &enter, &exit));
    EXPECT_NEAR(exit, 0.5f, 1e-5f);
    EXPECT_FALSE(makeMover(Mover::Runner)->intersects(MathLine(0, 5, 0, 0, -10, 0), &enter, &exit));
}

TEST(CollShapeTest, ContactFlagsOfNormals) {
    struct Case {
        MathVector n;
        int flags;
    } const cases[] = {
        {{1, 0, 0}, 0x1},
        {{-1, 0, 0}, 0x2},
        {{0, 1, 0}, 0x4},
        {{0, -1, 0}, 0x8},
        {{0, 0, 1}, 0x10},
        {{0, 0, -1}, 0x20},
        {{0.5f, 0.8f, 0}, 0x1 | 0x4 | 0x40},
        {{-0.5f, 0.8f, 0}, 0x2 | 0x4 | 0x80},
        {{0.5f, -0.8f, 0}, 0x1 | 0x8 | 0x100},
        {{-0.5f, -0.8f, 0}, 0x2 | 0x8 | 0x200},
        {{0.005f, 1, -0.005f}, 0x4},  // within the tolerance counts as zero
    };
    for (Case const& c : cases)
        EXPECT_EQ(CollShape::getContactFlags(c.n), c.flags) << c.n.x << "," << c.n.y;
}

TEST(SeperatedAxisTest, EntryTimesAndNormals) {
    SeperatedAxis axis;
    EXPECT_EQ(axis.getType(), SeperatedAxis::AXIS_SLANTED);
    axis.setAxis(MathVector(0, 1, 0), 0, -1, 1, SeperatedAxis::AXIS_Y);
    axis.setTValues(1, -4, 0);
    EXPECT_FALSE(axis.noIntersection());
    EXPECT_FLOAT_EQ(axis.getMoveOutMultiple(MathVector(0, -2, 0), 1), 0.5f);
    EXPECT_FLOAT_EQ(axis.getMoveOutMultiple(MathVector(3, 0, 0), 1), -999999.0f);
    axis.setTValues(1, 1, 3);  // touching: apart
    EXPECT_TRUE(axis.noIntersection());
    MathVector normal;
    axis.getNormal(MathVector(0, 5, 0), normal);
    EXPECT_EQ(normal.y, -1.0f);
    axis.getNormal(MathVector(0, -5, 0), normal);
    EXPECT_EQ(normal.y, 1.0f);
    axis.getNormal(MathVector(1, 0, 0), normal);  // a move along the face counts as into it
    EXPECT_EQ(normal.y, -1.0f);

    // A slanted axis measures the move by projection and never snaps the position.
    SeperatedAxis slope;
    MathVector dir(-1, 2, 0);
    dir.normalise();
    slope.setAxis(dir, 0, -0.5f, 1.5f);
    slope.setTValues(2, -0.05f, 0);
    MathVector position(1, 2, 3);
    MathOrthoBox const local(-0.5f, 0, -0.5f, 0.5f, 2, 0.5f);
    slope.ensureNoIntersection(position, local, MathVector(0, -1, 0));
    EXPECT_EQ(position.y, 2.0f);
    SeperatedAxis x;
    x.setAxis(MathVector(1, 0, 0), 2, 4, 6, SeperatedAxis::AXIS_X);
    x.ensureNoIntersection(position, local, MathVector(0.005f, 0, 0));  // within tolerance
    EXPECT_EQ(position.x, 1.0f);
    x.ensureNoIntersection(position, local, MathVector(1, 0, 0));
    EXPECT_EQ(position.x, 3.5f);
    x.ensureNoIntersection(position, local, MathVector(-1, 0, 0));
    EXPECT_EQ(position.x, 6.5f);
}

TEST(SeperatedAxesListTest, PoolsAxesAndFindsTheSeparatingOne) {
    SeperatedAxesList* list = CollShape::getSepAxisList(1);
    EXPECT_EQ(list->getAxisNum(), 0);
    midp::ReferenceCountedPointer<CollShape> a = levelBox(0, 0, 1, 1);
    midp::ReferenceCountedPointer<CollShape> b = levelBox(0.5f, 2, 1.5f, 3);
    list->addOrthogonalAxes(a);
    ASSERT_EQ(list->getAxisNum(), 3);
    SeperatedAxis* first = list->getAxis(0);
    EXPECT_EQ(list->addRangeToAxesWithCheck(b, 1), 1);  // apart on y
    list->reset();
    list->addOrthogonalAxes(a);
    EXPECT_EQ(list->getAxis(0), first);  // the pool is reused
    // Getting a list empties it.
    EXPECT_EQ(CollShape::getSepAxisList(1)->getAxisNum(), 0);
}

// The physical move through a level map: bounce, slide, slope lift and the step cap.
class PhysicsTest : public testing::Test {
protected:
    void setShapes(std::vector<CollShape*> const& shapes) {
        for (CollShape* s : shapes)
            m_held.emplace_back(s);
        ASSERT_TRUE(testsupport::setSolidShapes(m_map, shapes));
    }

    SyloMap m_map;
    std::vector<midp::ReferenceCountedPointer<CollShape>> m_held;
};

TEST_F(PhysicsTest, BounceReflectsTheNormalPart) {
    setShapes({levelBox(-10, -20, 10, 0)});
    midp::ReferenceCountedPointer<CollShape> ball = makeMover(Mover::Box);
    MathVector position(0, 5, 0);
    MathVector velocity(0, -10, 0);
    CollShape* hit = nullptr;
    MathVector normal;
    int const flags = m_map.moveObjectPhysics(position, velocity, 1.0f, ball, &hit, normal);
    EXPECT_EQ(flags, 0x4);
    EXPECT_EQ(hit, m_held[0].get());
    EXPECT_EQ(normal.y, 1.0f);
    // Half the time down to the floor, half back up.
    EXPECT_NEAR(velocity.y, 10.0f, 1e-4f);
    EXPECT_NEAR(position.y, 5.0f, 1e-4f);
}

TEST_F(PhysicsTest, WithoutBounceTheShapeSlides) {
    setShapes({levelBox(-10, -20, 10, 0)});
    midp::ReferenceCountedPointer<CollShape> runner = makeMover(Mover::Box);
    runner->setBounce(0.0f);
    MathVector position(0, 5, 0);
    MathVector velocity(3, -10, 0);
    CollShape* hit = nullptr;
    MathVector normal;
    EXPECT_EQ(m_map.moveObjectPhysics(position, velocity, 1.0f, runner, &hit, normal), 0x4);
    EXPECT_NEAR(velocity.x, 3.0f, 1e-5f);
    EXPECT_EQ(velocity.y, 0.0f);
    EXPECT_NEAR(position.x, 3.0f, 1e-4f);
    EXPECT_EQ(position.y, 0.0f);
}

TEST_F(PhysicsTest, ASlopeEndsTheMoveWithALift) {
    setShapes({levelRamp(RAMP_POS, 0, 0, 4, 2)});
    midp::ReferenceCountedPointer<CollShape> runner = makeMover(Mover::Runner);
    MathVector position(2, 1.5f, 0);
    MathVector velocity(0, -1, 0);
    CollShape* hit = nullptr;
    MathVector normal;
    int const flags = m_map.moveObjectPhysics(position, velocity, 1.0f, runner, &hit, normal);
    EXPECT_EQ(flags, 0x2 | 0x4 | 0x80);
    EXPECT_NEAR(position.y, 1.0f, 1e-4f);
    // Reflected off the slope, plus the lift; the remaining half second is not used.
    EXPECT_NEAR(velocity.x, -0.8f, 1e-4f);
    EXPECT_NEAR(velocity.y, 0.61f, 1e-4f);
    // The one-shot move reports axis bits only, never the slope bits.
    MathVector again(2, 1.5f, 0);
    MathVector down(0, -1, 0);
    EXPECT_EQ(m_map.moveObject(again, down, 1.0f, runner), 0x2 | 0x4);
    EXPECT_EQ(down.y, -1.0f);  // the velocity is left alone
    MathVector free(20, 1.5f, 0);
    EXPECT_EQ(m_map.moveObject(free, down, 1.0f, runner), 0);
    EXPECT_NEAR(free.y, 0.5f, 1e-5f);
}

TEST_F(PhysicsTest, AShapeWedgedBetweenTwoWallsStopsAfterTheStepCap) {
    // The gap is narrower than the shape: every step starts inside one wall, meets the other at
    // a negative time and never uses up the time.
    setShapes({levelBox(-5, -5, -0.5f, 5), levelBox(0.5f, -5, 5, 5)});
    midp::ReferenceCountedPointer<CollShape> wedged =
        new CollOrthoHexahedron(-1, 0, -0.5f, 1, 1, 0.5f);
    MathVector position(0, 0, 0);
    MathVector velocity(1, 0, 0);
    CollShape* hit = nullptr;
    MathVector normal;
    int const flags = m_map.moveObjectPhysics(position, velocity, 1.0f, wedged, &hit, normal);
    EXPECT_EQ(flags, 0x1 | 0x2);
    EXPECT_EQ(SyloMap::MAX_PHYSICS_STEPS, 8);
    // Eight contacts, alternating walls: the last pushed it back to x = 0.5.
    EXPECT_NEAR(position.x, 0.5f, 1e-5f);
    EXPECT_EQ(hit, m_held[0].get());
}

}  // namespace
