/*
 * Checks the cubic curve function and the two splines built on it: one is sampled by time, the
 * other by distance along its nodes. Nodes are added first, then buildSpline works out the
 * tangents, and only then are positions sampled. The cases cover points on, between and past the
 * nodes, segments without duration or length, the node limit, and state that outlives clear.
 * Expected values are mostly exact points, compared with a small tolerance for float rounding.
 */
#include "game/world/Splines.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void expectVector(MathVector const& v, MathVector const& want, float tolerance = 1e-4f) {
    EXPECT_NEAR(v.x, want.x, tolerance);
    EXPECT_NEAR(v.y, want.y, tolerance);
    EXPECT_NEAR(v.z, want.z, tolerance);
}

TEST(SplinesTest, HermiteEndsAndTangents) {
    MathVector const p0(1, 2, 3);
    MathVector const p1(5, -1, 0);
    MathVector const t0(1, 0, 0);
    MathVector const t1(0, 2, 0);
    expectVector(Splines::getPositionOnCubic(p0, t0, p1, t1, 0.0f), p0);
    expectVector(Splines::getPositionOnCubic(p0, t0, p1, t1, 1.0f), p1);
    // Straight tangents of the chord's length give uniform motion.
    MathVector const chord = p1 - p0;
    // With both tangents equal to the chord, the Hermite weights add up to t itself. At t = 0.25
    // they are 0.15625 + 0.140625 - 0.046875 = 0.25, so the point lies a quarter of the way along.
    expectVector(Splines::getPositionOnCubic(p0, chord, p1, chord, 0.25f), p0 + chord * 0.25f);
}

TEST(TimedSplineTest, ValuesOnBetweenAndPastTheNodes) {
    Splines::TimedSpline s;
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(s.addNode(MathVector(static_cast<float>(i), 0, 0), 100));
    s.buildSpline();
    EXPECT_EQ(s.getTotalTime(), 300);  // the first node's duration is ignored
    // A time that falls on an inner node belongs to the segment that ends there: 100 gives segment
    // 0 and 200 gives segment 1. Times past 300 stay in the last segment, 2.
    struct Case {
        int time;
        float x;
        int segment;
    } const cases[] = {
        {0, 0.0f, 0},   {100, 1.0f, 0}, {150, 1.5f, 1},    {200, 2.0f, 1}, {299, 2.99f, 2},
        {300, 3.0f, 2}, {301, 3.0f, 2}, {100000, 3.0f, 2}, {-50, 0.0f, 0},
    };
    for (Case const& c : cases) {
        // Evenly spaced points in a line: uniform motion, clamped to the ends.
        expectVector(s.getPosition(c.time), MathVector(c.x, 0, 0));
        // The segment lookup is asked only for times from 0 up, so the -50 case is looked up as 0.
        // The position call above takes the negative time as it is.
        EXPECT_EQ(s.getNodeAtTime(std::max(c.time, 0)), c.segment) << c.time;
    }
    expectVector(s.getNodePosition(2), MathVector(2, 0, 0));
}

TEST(TimedSplineTest, ZeroDurationSegmentsArePassedOver) {
    Splines::TimedSpline s;
    s.addNode(MathVector(0, 0, 0), 0);
    s.addNode(MathVector(1, 0, 0), 100);
    // The nodes are reached at 0, 100, 100 and 200. At time 100 the spline still gives the node
    // before the cut, and just after it the curve runs on from (1, 5, 0).
    s.addNode(MathVector(1, 5, 0), 0);  // a cut: reached at once
    s.addNode(MathVector(2, 5, 0), 100);
    s.buildSpline();
    EXPECT_EQ(s.getTotalTime(), 200);
    expectVector(s.getPosition(100), MathVector(1, 0, 0));
    EXPECT_EQ(s.getNodeAtTime(150), 2);
    MathVector const mid = s.getPosition(150);
    EXPECT_GT(mid.x, 1.0f);
    EXPECT_LT(mid.x, 2.0f);
    // The tangents at the cut may pull the curve slightly off y = 5, hence the wide tolerance.
    EXPECT_NEAR(mid.y, 5.0f, 0.5f);
    expectVector(s.getPosition(200), MathVector(2, 5, 0));
}

TEST(TimedSplineTest, TwoNodesTakeTheTangentLeftFromTheLastBuild) {
    Splines::TimedSpline s;
    s.addNode(MathVector(0, 0, 0), 0);
    s.addNode(MathVector(2, 0, 0), 100);
    s.buildSpline();
    // Tangents 1.5 and 0.75 along x, scaled by the length 2.
    EXPECT_NEAR(s.getPosition(50).x, 1.1875f, 1e-5f);

    // clear drops the nodes but not the end tangent of the last build, here 0.75 along x, so the
    // next two-node build depends on what the spline held before.
    s.clear();
    EXPECT_EQ(s.getNodeCount(), 0);
    s.addNode(MathVector(0, 0, 0), 0);
    s.addNode(MathVector(0, 2, 0), 100);
    s.buildSpline();
    // The new start tangent is built from the old end tangent: the curve bends in x.
    EXPECT_NEAR(s.getPosition(50).x, -0.140625f, 1e-5f);
    expectVector(s.getPosition(100), MathVector(0, 2, 0));

    Splines::TimedSpline fresh;
    fresh.addNode(MathVector(0, 0, 0), 0);
    fresh.addNode(MathVector(0, 2, 0), 100);
    fresh.buildSpline();
    // A new spline has no tangent left over, so the same two nodes give a straight line and x is
    // exactly 0.
    EXPECT_EQ(fresh.getPosition(50).x, 0.0f);
}

TEST(TimedSplineTest, HoldsAtMostFiftyNodes) {
    Splines::TimedSpline s;
    for (int i = 0; i < Splines::MAX_NODES; ++i)
        ASSERT_TRUE(s.addNode(MathVector(static_cast<float>(i), 0, 0), 10));
    EXPECT_FALSE(s.addNode(MathVector(999, 0, 0), 10));
    EXPECT_EQ(s.getNodeCount(), Splines::MAX_NODES);
    s.buildSpline();
    // The first node's 10 does not count, which leaves 49 * 10 = 490. The 50 nodes bound 49
    // segments, so the last one is number 48, or MAX_NODES - 2.
    EXPECT_EQ(s.getTotalTime(), 490);
    expectVector(s.getPosition(490), MathVector(49, 0, 0));
    expectVector(s.getPosition(1 << 30), MathVector(49, 0, 0));
    EXPECT_EQ(s.getNodeAtTime(1 << 30), Splines::MAX_NODES - 2);
    // Durations from a file cannot overflow the total.
    Splines::TimedSpline huge;
    huge.addNode(MathVector(0, 0, 0), 0);
    huge.addNode(MathVector(1, 0, 0), 2000000000);
    huge.addNode(MathVector(2, 0, 0), 2000000000);
    // The two durations add up to 4000000000, more than an int holds. The total stops at the
    // largest int, already before buildSpline is called.
    EXPECT_EQ(huge.getTotalTime(), 2147483647);
    huge.buildSpline();
    // Floats just below this time lie 128 apart, so the time is rounded and the tolerance is wider
    // than usual.
    expectVector(huge.getPosition(2147483647), MathVector(2, 0, 0), 1e-3f);
}

TEST(TimedSplineTest, EmptyAndSingleNodeSplines) {
    Splines::TimedSpline s;
    s.buildSpline();
    // Without nodes every call must still give a defined point, here the origin.
    expectVector(s.getPosition(100), MathVector(0, 0, 0));
    s.addNode(MathVector(4, 5, 6), 100);
    s.buildSpline();
    expectVector(s.getPosition(100), MathVector(4, 5, 6));
    // A single node is also the first one, so its duration of 100 is ignored and the position is
    // the node itself.
    EXPECT_EQ(s.getTotalTime(), 0);
}

TEST(SmoothSplineTest, PassesThroughItsNodesByDistance) {
    Splines::SmoothSpline s;
    MathVector const nodes[] = {{0, 0, 0}, {4, 0, 0}, {6, 3, 0}, {10, 3, 0}};
    for (MathVector const& n : nodes)
        ASSERT_TRUE(s.addNode(n));
    s.buildSpline();
    float const l1 = std::sqrt(13.0f);
    // The length is the sum of the straight distances between nodes, 4 + sqrt(4 + 9) + 4, or about
    // 11.61, not the length of the curved path.
    EXPECT_NEAR(s.getMaxLength(), 8.0f + l1, 1e-4f);
    expectVector(s.getPosition(0.0f), nodes[0]);
    expectVector(s.getPosition(4.0f), nodes[1]);
    expectVector(s.getPosition(4.0f + l1), nodes[2]);
    expectVector(s.getPosition(s.getMaxLength()), nodes[3]);
    expectVector(s.getPosition(s.getMaxLength() + 50.0f), nodes[3]);
    expectVector(s.getPosition(-3.0f), nodes[0]);
    // Comparisons with NaN are false, so a plain range check could let it through. It has to end
    // up at the first node.
    expectVector(s.getPosition(NAN), nodes[0]);
    // Distance 5 lies between node 1 at 4 and node 2 at about 7.61, so segment 1 is expected.
    EXPECT_EQ(s.getNodeAtLength(5.0f), 1);
    EXPECT_EQ(s.getNodeAtLength(1000.0f), 2);
}

TEST(SmoothSplineTest, IsContinuousInPositionAndDirectionAtEveryNode) {
    Splines::SmoothSpline s;
    MathVector const nodes[] = {{0, 0, 0}, {4, 0, 0}, {6, 3, 0}, {10, 3, 1}, {11, 0, 2}};
    for (MathVector const& n : nodes)
        s.addNode(n);
    s.buildSpline();
    float d = 0.0f;
    for (int i = 1; i < 4; ++i) {
        // d adds up the straight distances, so it is the spline's own measure for node i. Only the
        // inner nodes are visited, since each check needs a point on both sides.
        d += (nodes[i] - nodes[i - 1]).getLength();
        float const e = 1e-3f;
        MathVector const before = s.getPosition(d - e);
        MathVector const at = s.getPosition(d);
        MathVector const after = s.getPosition(d + e);
        expectVector(at, nodes[i]);
        EXPECT_LT((before - at).getLength(), 0.01f) << i;
        EXPECT_LT((after - at).getLength(), 0.01f) << i;
        MathVector in = at - before;
        MathVector out = after - at;
        in.normalise();
        out.normalise();
        // For unit vectors a dot product above 0.995 means that the direction turns by less than
        // about 6 degrees across the node.
        EXPECT_GT(in.dot(out), 0.995f) << "kink at node " << i;
    }
}

TEST(SmoothSplineTest, CoincidentNodesDoNotBreakTheCurve) {
    Splines::SmoothSpline s;
    // The first segment has length 0, so dividing by its length would give NaN. It adds nothing to
    // the total of 3.
    s.addNode(MathVector(0, 0, 0));
    s.addNode(MathVector(0, 0, 0));
    s.addNode(MathVector(3, 0, 0));
    s.buildSpline();
    EXPECT_EQ(s.getMaxLength(), 3.0f);
    for (float d : {0.0f, 1.0f, 2.0f, 3.0f}) {
        MathVector const p = s.getPosition(d);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << d;
    }
    expectVector(s.getPosition(3.0f), MathVector(3, 0, 0));
    Splines::SmoothSpline full;
    for (int i = 0; i < Splines::MAX_NODES; ++i)
        ASSERT_TRUE(full.addNode(MathVector(0, static_cast<float>(i), 0)));
    EXPECT_FALSE(full.addNode(MathVector(0, 100, 0)));
}

}  // namespace
