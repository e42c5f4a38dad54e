#include "game/world/CollShape.h"
#include "game/world/SyloMap.h"
#include "support/LevelShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using testsupport::levelBox;

// Two sections of width 10 over x 0 to 20; solid shapes 0 and 1 in section 0, 1 and 2 in
// section 1; attribute 1 holds shape 3 in section 1 only.
class SectionedMap : public testing::Test {
protected:
    void SetUp() override {
        for (CollShape* s : {levelBox(0, 0, 5, 1), levelBox(8, 0, 12, 1), levelBox(15, 0, 20, 1),
                             levelBox(16, 5, 17, 6)})
            m_held.emplace_back(s);
        ASSERT_TRUE(set(m_map, {0, 1, 3, 3, 3, 3, 3, 3}, {2, 3, 3, 4, 3, 3, 3, 3}));
    }

    bool set(SyloMap& map, std::vector<short> const& start, std::vector<short> const& end,
             float minX = 0.0f, float maxX = 20.0f, float width = 10.0f) {
        midp::array<CollShape*> shapes(static_cast<int>(m_held.size()));
        for (int i = 0; i < shapes.length; ++i)
            shapes[i] = m_held[static_cast<size_t>(i)];
        midp::array<short> s(static_cast<int>(start.size()));
        midp::array<short> e(static_cast<int>(end.size()));
        for (int i = 0; i < s.length; ++i)
            s[i] = start[static_cast<size_t>(i)];
        for (int i = 0; i < e.length; ++i)
            e[i] = end[static_cast<size_t>(i)];
        return map.setCollisionShapes(shapes, minX, maxX, width, s, e);
    }

    std::vector<midp::ReferenceCountedPointer<CollShape>> m_held;
    SyloMap m_map;
};

TEST_F(SectionedMap, SectionsGiveTheirShapeRanges) {
    struct Case {
        int attribute;
        float x;
        int start, end;
    } const cases[] = {
        {0, 0.0f, 0, 2},   {0, 9.99f, 0, 2}, {0, 10.0f, 1, 3}, {0, 20.0f, 1, 3},  // max x: last
        {0, 20.01f, 0, 0}, {0, -0.5f, 0, 0},  // outside the level: no shapes
        {1, 5.0f, 3, 3},   {1, 15.0f, 3, 4}, {2, 15.0f, 3, 3}, {7, 15.0f, 0, 0}, {-1, 5.0f, 0, 0},
    };
    for (Case const& c : cases) {
        int start = -1;
        int end = -1;
        m_map.getAttribSectionBounds(c.attribute, c.x, start, end);
        EXPECT_EQ(start, c.start) << c.attribute << " " << c.x;
        EXPECT_EQ(end, c.end) << c.attribute << " " << c.x;
    }
    EXPECT_EQ(m_map.getAttribSectionOffset(1, 1e30f), 3);  // clamped, no overflow
    EXPECT_EQ(m_map.getAttribSectionOffset(0, -1e30f), 0);
    int start = -1;
    int end = -1;
    // An interval clamps to the end sections.
    m_map.getAttribSectionBounds(0, -100.0f, 100.0f, start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 3);
    m_map.getAttribSectionBounds(0, 30.0f, 40.0f, start, end);
    EXPECT_EQ(end - start, 0);
    // A vertical line uses the section at its start only.
    m_map.getAttribSectionBounds(0, MathLine(15, 10, 0, 0, -20, 0), 0, 1, start, end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 3);
    m_map.getAttribSectionBounds(0, MathLine(15, 10, 0, -10, 0, 0), 0, 1, start, end);
    EXPECT_EQ(start, 0);
}

TEST_F(SectionedMap, ABadIndexIsRefused) {
    SyloMap map;
    EXPECT_FALSE(set(map, {0, 1, 3}, {2, 3, 3}));                                // not 4 * N
    EXPECT_FALSE(set(map, {0, 1, 3, 3, 3, 3, 3, 3}, {2, 9, 3, 4, 3, 3, 3, 3}));  // past the end
    EXPECT_FALSE(set(map, {0, 2, 3, 3, 3, 3, 3, 3}, {2, 1, 3, 4, 3, 3, 3, 3}));  // inverted
    EXPECT_FALSE(set(map, {0, -1, 3, 3, 3, 3, 3, 3}, {2, 3, 3, 4, 3, 3, 3, 3}));
    EXPECT_FALSE(set(map, {0, 1, 3, 3, 3, 3, 3, 3}, {2, 3, 3, 4, 3, 3, 3, 3}, 5, 1));
    EXPECT_FALSE(set(map, {0, 1, 3, 3, 3, 3, 3, 3}, {2, 3, 3, 4, 3, 3, 3, 3}, 0, 20, 0));
    EXPECT_EQ(map.getShapeCount(), 0);
    int start = -1;
    int end = -1;
    map.getAttribSectionBounds(0, 5.0f, start, end);  // an unloaded map has no shapes
    EXPECT_EQ(start, end);
    MathVector position(5, 5, 0);
    MathVector velocity(0, -10, 0);
    midp::ReferenceCountedPointer<CollShape> box =
        new CollOrthoHexahedron(-0.5f, 0, -0.5f, 0.5f, 2, 0.5f);
    EXPECT_EQ(map.moveObject(position, velocity, 1.0f, box), 0);
    EXPECT_EQ(position.y, -5.0f);
}

TEST_F(SectionedMap, LineCoverageWidensToTouchingShapes) {
    SyloMap map;
    m_held.clear();
    // Along the line below, the first box covers t = 0.2 to 0.6, the second 0.55 to 0.9.
    m_held.emplace_back(levelBox(2, -1, 6, 1));
    m_held.emplace_back(levelBox(5.5f, -1, 9, 1));
    ASSERT_TRUE(set(map, {0, 2, 2, 2}, {2, 2, 2, 2}, 0, 20, 20));
    MathLine const line(0, 0.5f, 0, 10, 0, 0);
    float tMin = 0.0f;
    float tMax = 0.3f;
    ASSERT_TRUE(map.intersects(line, 0, tMin, tMax));
    EXPECT_NEAR(tMin, 0.2f, 1e-5f);
    EXPECT_NEAR(tMax, 0.9f, 1e-5f);
    // A window the shapes do not meet leaves both values as they came.
    tMin = 0.95f;
    tMax = 1.0f;
    EXPECT_FALSE(map.intersects(line, 0, tMin, tMax));
    EXPECT_EQ(tMin, 0.95f);
    EXPECT_EQ(tMax, 1.0f);
    // Shape overlap through the same index.
    midp::ReferenceCountedPointer<CollShape> probe = levelBox(5.8f, 0.5f, 6.2f, 3);
    EXPECT_TRUE(map.intersects(probe, 0));
    probe->setPosition(MathVector(0, 0.5f, 0));  // now resting on top: touching only
    EXPECT_FALSE(map.intersects(probe, 0));
    EXPECT_FALSE(map.intersects(probe, 1));
}

}  // namespace
