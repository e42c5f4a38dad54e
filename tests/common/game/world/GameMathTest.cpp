/*
 * Checks vector, line, box, tolerance and frustum math against numbers worked out by hand. Each
 * test builds small values, calls one group of operations and compares the results, mostly through
 * expectVector. The later tests share squareFrustum, whose simple planes let distances and screen
 * fractions be worked out on paper. Several cases pin behaviour at the edges: zero vectors,
 * directions within the tolerance, boxes that only touch a plane, and outputs that must stay
 * untouched on failure.
 */
#include "game/world/GameCommon.h"
#include "game/world/MathFrustum.h"
#include "game/world/MathOrthoBox.h"
#include "game/world/MathVector.h"

#include "content/ByteWriter.h"
#include "microedition/DataInputStream.h"
#include "microedition/MathExt.h"
#include "support/ByteStreams.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The three components are checked separately, so one failure still reports the others. Passing a
// tolerance of 0 demands exact equality.
void expectVector(MathVector const& v, float x, float y, float z, float tolerance = 1e-5f) {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

TEST(MathVectorTest, ArithmeticAndProducts) {
    MathVector a(1, 2, 3);
    MathVector b(4, -5, 6);
    expectVector(a + b, 5, -3, 9);
    expectVector(a - b, -3, 7, -3);
    expectVector(a * 2.0f, 2, 4, 6);
    expectVector(b / 2.0f, 2, -2.5f, 3);
    // The dot product is 12. The cross product below is (27, 6, -13), written out term by term so
    // that a swapped sign or operand shows up.
    EXPECT_FLOAT_EQ(a.dot(b), 4 - 10 + 18);
    expectVector(a.cross(b), 2 * 6 - 3 * -5, 3 * 4 - 1 * 6, 1 * -5 - 2 * 4);
    MathVector out;
    a.cross(b, out);
    expectVector(out, 27, 6, -13);
    EXPECT_FLOAT_EQ(MathVector(3, 4, 0).getLength(), 5.0f);
    EXPECT_FLOAT_EQ(MathVector(3, 4, 0).getLengthSq(), 25.0f);

    MathVector n(0, 3, 4);
    // The length of (0, 3, 4) is 5, so a length of 10 doubles each component. Normalising (0, 6,
    // 8) then divides by 10.
    n.setLength(10.0f);
    expectVector(n, 0, 6, 8);
    n.normalise();
    expectVector(n, 0, 0.6f, 0.8f);
    // A zero vector has no direction: it stays zero rather than becoming NaN.
    MathVector zero;
    zero.normalise();
    zero.setLength(3.0f);
    expectVector(zero, 0, 0, 0, 0);

    MathVector lerp;
    lerp.setAsLinearInterpolation(MathVector(0, 0, 0), MathVector(10, -10, 4), 0.25f);
    expectVector(lerp, 2.5f, -2.5f, 1);

    MathVector turned(1, 5, 0);
    // At a quarter turn c is about 0 and s is 1, so x = 1 moves to z = 1 while y keeps its value.
    turned.rotateYAxis(midp::Math::PI / 2);
    expectVector(turned, 0, 5, 1);  // x' = c*x - s*z, z' = c*z + s*x
    turned.reverse();
    expectVector(turned, 0, -5, -1);
}

TEST(MathVectorTest, ZeroAndOrthogonalTests) {
    // A vector counts as orthogonal when exactly one component is non-zero, so the zero vector
    // does not qualify. The comparison is exact: 0.001 is not zero here, although
    // GameCommon::isZero would accept it.
    struct Case {
        MathVector v;
        bool zero;
        bool orthogonal;
    } const cases[] = {
        {{0, 0, 0}, true, false},
        {{-0.0f, 0, -0.0f}, true, false},  // negative zeros count as
                                           // zero
        {{0, 2, 0}, false, true},
        {{0, 0, -1}, false, true},
        {{1, 1, 0}, false, false},
        {{0.001f, 0, 0}, false, true},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(c.v.isZero(), c.zero) << c.v.x << "," << c.v.y << "," << c.v.z;
        EXPECT_EQ(c.v.isOrthogonal(), c.orthogonal) << c.v.x << "," << c.v.y << "," << c.v.z;
    }
}

TEST(MathVectorTest, ReadsFixedPointAndFloatsFromStreams) {
    // Both triples share one stream, so setF must consume exactly three fixed-point values or the
    // floats after them come out wrong. The chosen values have exact binary forms, which allows a
    // tolerance of 0.
    content::ByteWriter w;
    w.fixed(1.5);
    w.fixed(-2.25);
    w.fixed(1000.0);
    w.f32(0.125f);
    w.f32(-7.0f);
    w.f32(3.5f);
    midp::ReferenceCountedPointer<midp::DataInputStream> in(
        new midp::DataInputStream(testsupport::byteStream(w.data())));
    MathVector fixed;
    fixed.setF(in);
    expectVector(fixed, 1.5f, -2.25f, 1000.0f, 0);
    MathVector floats;
    floats.set(in.get());
    expectVector(floats, 0.125f, -7.0f, 3.5f, 0);
}

TEST(MathLineTest, ParametersOfCoordinatesAndClosestPoints) {
    // The first three numbers are the start and the last three the direction, which is not
    // normalised. For x = 5 the parameter is (5 - 1) / 2 = 2, and for y = 0 it is (0 - 2) / -4 =
    // 0.5.
    MathLine line(1, 2, 3, 2, -4, 0.5f);
    EXPECT_FLOAT_EQ(line.calculateTatX(5), 2.0f);
    EXPECT_FLOAT_EQ(line.calculateTatY(0), 0.5f);
    EXPECT_FLOAT_EQ(line.calculateTatZ(4), 2.0f);
    // Within 0.01 of the start the answer is 0, however small the direction.
    MathLine slow(1, 0, 0, 0.0001f, 0, 0);
    // The plain quotient would be about 0.009 / 0.0001 = 90. The distance from the start is tested
    // before dividing, so the answer is exactly 0.
    EXPECT_EQ(slow.calculateTatX(1.009f), 0.0f);
    EXPECT_NE(slow.calculateTatX(1.02f), 0.0f);
    MathVector p;
    line.calculatePointAtT(0.5f, p);
    expectVector(p, 2, 0, 3.25f);
    EXPECT_FLOAT_EQ(line.calculateYatT(1), -2.0f);

    MathLine axis(MathVector(0, 0, 0), MathVector(2, 0, 0));
    // The point is projected onto the direction: (1 * 2) / (2 * 2) = 0.5. The offsets in y and z
    // do not matter because the axis runs along x.
    EXPECT_FLOAT_EQ(axis.calculateClosestTToPoint(MathVector(1, 5, -3)), 0.5f);
    // A zero first vector must give exactly 0, not NaN from a division of zero by zero.
    EXPECT_EQ(MathLine::calculateClosestTToPoint(MathVector(), MathVector(3, 3, 3)), 0.0f);
}

TEST(MathOrthoBoxTest, CornersAndSetFlag) {
    // The constructor sorts each axis on its own, so the two corners may be given in any mix: x
    // takes -2 and 3, y takes -1 and 4, z takes 0 and 5.
    MathOrthoBox box(3, -1, 5, -2, 4, 0);
    expectVector(box.min, -2, -1, 0, 0);
    expectVector(box.max, 3, 4, 5, 0);
    EXPECT_TRUE(box.isSet);

    MathOrthoBox copy(box);
    EXPECT_TRUE(copy.isSet);
    MathOrthoBox assigned;
    assigned = box;
    EXPECT_FALSE(assigned.isSet);  // assignment copies the corners only
    expectVector(assigned.max, 3, 4, 5, 0);
    MathOrthoBox set;
    // Unlike assignment, setCoordinates also raises the flag, so use it when the target must count
    // as set.
    set.setCoordinates(box);
    EXPECT_TRUE(set.isSet);

    // Adding or subtracting a vector moves both corners and keeps the size. The max goes from (3,
    // 4, 5) to (4, 5, 6), and then x drops by 2.
    box += MathVector(1, 1, 1);
    expectVector(box.min, -1, 0, 1, 0);
    box -= MathVector(2, 0, 0);
    expectVector(box.max, 2, 5, 6, 0);

    // The file form is taken as it stands, even with the corners the wrong way round.
    content::ByteWriter w;
    for (double v : {4.0, 0.0, 0.0, 1.0, 2.0, 3.0})
        w.fixed(v);
    midp::ReferenceCountedPointer<midp::DataInputStream> in(
        new midp::DataInputStream(testsupport::byteStream(w.data())));
    MathOrthoBox read;
    read.setF(in);
    EXPECT_TRUE(read.isSet);
    expectVector(read.min, 4, 0, 0, 0);
    expectVector(read.max, 1, 2, 3, 0);
}

TEST(MathOrthoBoxTest, LineIntersections) {
    MathOrthoBox const box(0, 0, 0, 2, 2, 2);
    // Enter and exit are line parameters, measured in multiples of the direction. From x = 4 with
    // direction -2, the box is entered at (2 - 4) / -2 = 1 and left at (0 - 4) / -2 = 2. The
    // diagonal miss is inside in x for t from 1 to 3 but in y only from -2.5 to -0.5, so the
    // ranges never overlap.
    struct Case {
        char const* name;
        MathLine line;
        bool hit;
        float enter;
        float exit;
    } const cases[] = {
        {"through along x", {-2, 1, 1, 1, 0, 0}, true, 2, 4},
        {"backwards along x", {4, 1, 1, -2, 0, 0}, true, 1, 2},
        {"diagonal", {-1, -1, 1, 1, 1, 0}, true, 1, 3},
        {"diagonal miss", {-1, 2.5f, 1, 1, 1, 0}, false, 0, 0},
        {"behind the start still counts", {5, 1, 1, 1, 0, 0}, true, -5, -3},
        // Slabs along which the line runs are not tested: far above the box still hits.
        {"parallel far above", {-2, 50, 50, 1, 0, 0}, true, 2, 4},
        {"zero direction", {100, 100, 100, 0, 0, 0}, true, 0, 0},
        {"direction within the tolerance", {-2, 50, 1, 1, 0.005f, 0}, true, 2, 4},
    };
    for (Case const& c : cases) {
        // The marker value shows whether intersects wrote to its outputs.
        float enter = -123;
        float exit = -123;
        EXPECT_EQ(box.intersects(c.line, &enter, &exit), c.hit) << c.name;
        if (c.hit) {
            EXPECT_NEAR(enter, c.enter, 1e-5f) << c.name;
            EXPECT_NEAR(exit, c.exit, 1e-5f) << c.name;
        } else {
            EXPECT_EQ(enter, -123) << c.name;  // nothing written on a miss
        }
    }
    // Callers that only need the yes or no answer may pass null for both outputs.
    EXPECT_TRUE(box.intersects(MathLine(-2, 1, 1, 1, 0, 0), nullptr, nullptr));
}

TEST(GameCommonTest, ToleranceComparisons) {
    // Values closer than 0.01 count as equal. The pair -5 and 5 makes sure that the sign is not
    // lost in the comparison.
    struct Case {
        float a, b;
        bool equal;
    } const equalities[] = {{1.0f, 1.0f, true},
                            {1.0f, 1.009f, true},
                            {1.0f, 0.991f, true},
                            {1.0f, 1.011f, false},
                            {-5.0f, 5.0f, false}};
    for (auto const& c : equalities)
        EXPECT_EQ(GameCommon::compareFloats(c.a, c.b), c.equal) << c.a << " " << c.b;
    // The limit itself is included: 0.01 still counts as zero.
    EXPECT_TRUE(GameCommon::isZero(0.01f));
    EXPECT_TRUE(GameCommon::isZero(-0.01f));
    EXPECT_FALSE(GameCommon::isZero(0.011f));
    // The value sits between its two limits in the argument list, and both limits are widened by
    // the tolerance.
    EXPECT_TRUE(GameCommon::inBounds(0, -0.009f, 1));
    EXPECT_TRUE(GameCommon::inBounds(0, 1.009f, 1));
    EXPECT_FALSE(GameCommon::inBounds(0, 1.02f, 1));
    // Each range is passed as a low and high pair. A gap of 0.005 still counts as touching and a
    // gap of 0.02 does not, whichever range comes first.
    EXPECT_TRUE(GameCommon::boundsIntersect(0, 1, 1.005f, 2));
    EXPECT_FALSE(GameCommon::boundsIntersect(0, 1, 1.02f, 2));
    EXPECT_FALSE(GameCommon::boundsIntersect(2, 3, 0, 1.98f));
    EXPECT_TRUE(GameCommon::boundsIntersect(2, 3, 0, 1.995f));
}

TEST(GameCommonTest, AnglesInDegrees) {
    // Up is (0, -1) here, so y grows downwards. Turning towards +x gives a negative angle and
    // towards -x a positive one.
    EXPECT_NEAR(MathTrig::calcAngleFromUpToVectorDeg(0, -1), 0.0f, 1e-5f);
    EXPECT_NEAR(MathTrig::calcAngleFromUpToVectorDeg(1, 0), -90.0f, 1e-4f);
    EXPECT_NEAR(MathTrig::calcAngleFromUpToVectorDeg(-1, 0), 90.0f, 1e-4f);
    float yaw = 0;
    float pitch = 0;
    MathTrig::convertLookVectorToEulerRotationsDeg(0, 0, -1, yaw, pitch);
    EXPECT_NEAR(yaw, 0.0f, 1e-5f);
    EXPECT_NEAR(pitch, 0.0f, 1e-5f);
    // The look vector need not have unit length. Yaw is measured from -z towards -x, and a rise of
    // 1 over a horizontal length of 1 gives a pitch of 45 degrees.
    MathTrig::convertLookVectorToEulerRotationsDeg(-1, 1, 0, yaw, pitch);
    EXPECT_NEAR(yaw, 90.0f, 1e-4f);
    EXPECT_NEAR(pitch, 45.0f, 1e-4f);
    EXPECT_NEAR(midp::Math::toDegrees(midp::Math::toRadians(30.0f)), 30.0f, 1e-4f);
}

// Eye at the origin looking down -z, a 90 degree field of view, far plane at 100, a square
// viewport: the right plane is x = -z, the top plane y = -1.1 z.
MathFrustum squareFrustum() {
    MathFrustum f;
    f.set(MathVector(0, 0, 0), MathVector(0, 0, -1), 1.0f, 100.0f, 90.0f, 100.0f, 100.0f);
    return f;
}

TEST(MathFrustumTest, BuildsSidePlanesAndFarRectangle) {
    MathFrustum const f = squareFrustum();
    expectVector(f.getFocalPoint(), 0, 0, 0);
    // The look direction is scaled to the far distance, so parameter 1 on this line lands on the
    // far plane.
    expectVector(f.lookLine.direction, 0, 0, -100, 1e-3f);
    expectVector(f.farPlane.point, 0, 0, -100, 1e-3f);
    // Half of 90 degrees has a tangent of 1, so the half width at distance 100 is 100. The half
    // height is 1.1 times that, although the viewport is square.
    expectVector(f.farPlane.right, 100, 0, 0, 1e-2f);
    expectVector(f.farPlane.up, 0, 110, 0, 1e-2f);
    float const h = std::sqrt(0.5f);
    // Normals point out of the view, so a positive distance means outside. The point (50, 0, -10)
    // gives h * (50 - 10), which is above 0.
    expectVector(f.planes[2].normal, h, 0, h);  // right, pointing out
    expectVector(f.planes[3].normal, -h, 0, h);
    EXPECT_NEAR(f.planes[2].distance, 0.0f, 1e-5f);
    // Planes 0 and 1 stay zero and reject nothing.
    expectVector(f.planes[0].normal, 0, 0, 0, 0);
    EXPECT_EQ(f.planes[1].distance, 0.0f);
}

TEST(MathFrustumTest, ClassifiesBoxes) {
    MathFrustum const f = squareFrustum();
    // The result is 1 for fully inside, 0 for crossing or touching and -1 for fully outside. The
    // crossing box has a corner at x = 9, z = -11 inside the right plane and one at x = 11, z = -9
    // outside it. Above the view, the box's lowest y of 30 exceeds the top plane's 1.1 * 11 =
    // 12.1.
    struct Case {
        char const* name;
        MathVector min, max;
        int result;
    } const cases[] = {
        {"inside", {-1, -1, -11}, {1, 1, -9}, 1},
        {"crossing the right plane", {9, -1, -11}, {11, 1, -9}, 0},
        {"touching the right plane", {9, -1, -10}, {10, 1, -10}, 0},
        {"outside to the right", {50, -1, -11}, {52, 1, -9}, -1},
        {"outside above", {-1, 30, -11}, {1, 32, -9}, -1},
        // Without near or far planes, boxes behind the far distance are not culled.
        {"beyond the far plane", {-1, -1, -500}, {1, 1, -400}, 1},
    };
    for (Case const& c : cases)
        EXPECT_EQ(f.intersectAABB(c.min, c.max), c.result) << c.name;
}

TEST(MathFrustumTest, CoherentCullingRemembersTheRejectingPlane) {
    MathFrustum const f = squareFrustum();
    // Just 0.02 out of the right plane: plain culling rejects it, coherent culling keeps it.
    MathVector const nearMin(10.03f, -1, -10);
    MathVector const nearMax(11, 1, -10);
    unsigned int plane = 0;
    EXPECT_EQ(f.intersectAABB(nearMin, nearMax), -1);
    // The nearest corner is h * 0.03, or about 0.021, outside the plane. The coherent test allows
    // more slack than that, so the two tests can disagree on boxes at the edge.
    EXPECT_EQ(f.intersectAABBCoherency(nearMin, nearMax, plane), 1);
    EXPECT_EQ(plane, 0u);

    MathVector const farMin(50, -1, -11);
    MathVector const farMax(52, 1, -9);
    // The starting index is only a hint. Planes that cannot reject this box and an index far out
    // of range must all lead to the same answer, with plane 2 stored.
    for (unsigned int start : {0u, 1u, 4u, 99u}) {
        plane = start;
        EXPECT_EQ(f.intersectAABBCoherency(farMin, farMax, plane), -1) << start;
        EXPECT_EQ(plane, 2u) << start;
    }
    EXPECT_EQ(f.intersectAABBCoherency(farMin, farMax, plane), -1);  // remembered plane first
    EXPECT_EQ(plane, 2u);

    // Above the view: only the top plane rejects; the x-only test keeps it.
    MathVector const aboveMin(-1, 30, -11);
    MathVector const aboveMax(1, 32, -9);
    plane = 7;
    EXPECT_EQ(f.intersectAABBCoherency(aboveMin, aboveMax, plane), -1);
    EXPECT_EQ(plane, 4u);
    plane = 4;
    // The x-only test ignores the top plane even when that plane is the remembered one.
    EXPECT_EQ(f.intersectXAABBCoherency(aboveMin, aboveMax, plane), 1);
    plane = 0;
    EXPECT_EQ(f.intersectXAABBCoherency(farMin, farMax, plane), -1);
    EXPECT_EQ(plane, 2u);
    MathVector const leftMin(-52, -1, -11);
    MathVector const leftMax(-50, 1, -9);
    // The index still holds 2 from the call before. The right plane does not reject a box on the
    // left, so the search moves on and stores 3.
    EXPECT_EQ(f.intersectXAABBCoherency(leftMin, leftMax, plane), -1);
    EXPECT_EQ(plane, 3u);
}

TEST(MathFrustumTest, ScreenFractions) {
    MathFrustum const f = squareFrustum();
    // Fractions run from 0 at the left and top to 1 at the right and bottom. At depth d, fx is 0.5
    // + x / (2 * d) and fy is 0.5 - y / (2.2 * d). For (50, -27.5, -50) that gives 0.5 + 0.5 = 1
    // and 0.5 + 0.25 = 0.75.
    struct Case {
        char const* name;
        MathVector p;
        float fx, fy;
    } const cases[] = {
        {"centre", {0, 0, -50}, 0.5f, 0.5f},
        {"at the far distance", {50, 0, -100}, 0.75f, 0.5f},
        {"top edge", {0, 55, -50}, 0.5f, 0.0f},
        {"right edge, below", {50, -27.5f, -50}, 1.0f, 0.75f},
        {"left and off screen", {-100, 0, -50}, -0.5f, 0.5f},
    };
    for (Case const& c : cases) {
        float fx = -9;
        float fy = -9;
        // Only depth decides the return value. A point off to the side still succeeds, with a
        // fraction outside 0 to 1.
        ASSERT_TRUE(f.getScreenPositionFraction(c.p, fx, fy)) << c.name;
        EXPECT_NEAR(fx, c.fx, 1e-4f) << c.name;
        EXPECT_NEAR(fy, c.fy, 1e-4f) << c.name;
    }
    float fx = -9;
    float fy = -9;
    EXPECT_FALSE(f.getScreenPositionFraction(MathVector(0, 0, 10), fx, fy));    // behind
    EXPECT_FALSE(f.getScreenPositionFraction(MathVector(0, 0, -101), fx, fy));  // too far
    // A refused point leaves the outputs as they were, so callers must check the result before
    // using them.
    EXPECT_EQ(fx, -9);
    EXPECT_EQ(fy, -9);
}

TEST(MathFrustumTest, ScreenFractionsWithoutDepthCheck) {
    MathFrustum const f = squareFrustum();
    float fx = 0;
    float fy = 0;
    // Behind the eye the fractions are mirrored.
    f.getScreenPositionFractionNoZCheck(MathVector(25, 0, 50), fx, fy);
    // The depth counts by its size: 0.5 + 25 / (2 * 50) = 0.75, the same as for the matching point
    // in front of the eye below.
    EXPECT_NEAR(fx, 0.75f, 1e-4f);
    EXPECT_NEAR(fy, 0.5f, 1e-4f);
    f.getScreenPositionFractionNoZCheck(MathVector(25, 0, -50), fx, fy);
    EXPECT_NEAR(fx, 0.75f, 1e-4f);
    // In the eye's plane: far off screen in the point's direction.
    f.getScreenPositionFractionNoZCheck(MathVector(10, 0, 0), fx, fy);
    // No depth is left to divide by, so the result is 3 along the point's direction and 0 on the
    // other axis, not the centre value 0.5. Up comes out as -3 because fy grows downwards.
    EXPECT_NEAR(fx, 3.0f, 1e-4f);
    EXPECT_NEAR(fy, 0.0f, 1e-4f);
    f.getScreenPositionFractionNoZCheck(MathVector(0, 10, 0), fx, fy);
    EXPECT_NEAR(fx, 0.0f, 1e-4f);
    EXPECT_NEAR(fy, -3.0f, 1e-4f);
    // The eye itself has no direction: the centre, never NaN.
    f.getScreenPositionFractionNoZCheck(MathVector(0, 0, 0), fx, fy);
    // An exact comparison also catches NaN, which equals nothing.
    EXPECT_EQ(fx, 0.5f);
    EXPECT_EQ(fy, 0.5f);
}

}  // namespace
