/*
 * Checks 4x4 transforms against results worked out by hand: composition, inversion, applying a
 * matrix to vectors, and conversion from angle and axis to quaternions. Matrices are written row
 * by row, with the translation in elements 3, 7 and 11, and the "post" operations multiply on the
 * right, so the last one added acts on a point first. Several operations treat the bottom row
 * differently from a full product, and the tables pin down which ones do. Most tests run a table
 * of named cases and add the name to a failure message.
 */
#include "microedition/m3g/Transform.h"
#include "support/SceneGraph.h"
#include "support/Strings.h"

#include <gtest/gtest.h>

#include <functional>

using m3g::Transform;
using testsupport::expectMatrixNear;
using testsupport::Matrix;
using testsupport::matrixOf;
using testsupport::transformOf;

namespace {

Matrix const kA = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
Matrix const kB = {2, 0, 1, 0, 0, 1, 0, 3, 1, 0, 0, 1, 0, 2, 1, 0};
Matrix const kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct ComposeCase {
    char const* name;
    // Runs on a fresh transform, so a case that does not call set starts from the identity.
    std::function<void(Transform&)> build;
    Matrix expected;
};

}  // namespace

TEST(Transform, ComposesAsHandComputed) {
    ComposeCase const cases[] = {
        {"new transform is identity", [](Transform&) {}, kIdentity},
        {"translate",
         [](Transform& t) { t.postTranslate(1, 2, 3); },
         {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1}},
        {"translate keeps a projective bottom row",
         [](Transform& t) {
             t.set(Matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0}.data());
             // Only the top three rows are updated. A full product would put 1 * 3 into the last
             // element of the bottom row, which here stays 0.
             t.postTranslate(1, 2, 3);
         },
         {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 1, 0}},
        {"scale scales columns of every row",
         [](Transform& t) {
             t.set(kA.data());
             // Unlike the translation, the scale reaches the bottom row: 13, 14, 15 become 26, 42,
             // 60, and the fourth column is unchanged.
             t.postScale(2, 3, 4);
         },
         {2, 6, 12, 4, 10, 18, 28, 8, 18, 30, 44, 12, 26, 42, 60, 16}},
        {"translate then scale",
         [](Transform& t) {
             t.postTranslate(1, 2, 3);
             t.postScale(2, 2, 2);
         },
         {2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, 3, 0, 0, 0, 1}},
        {"rotate 90 about z",
         [](Transform& t) { t.postRotate(90, 0, 0, 1); },
         {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"rotate then translate turns the offset",
         [](Transform& t) {
             t.postRotate(90, 0, 0, 1);
             // The offset is applied inside the rotated frame, so (1, 0, 0) ends up as a
             // translation of (0, 1, 0).
             t.postTranslate(1, 0, 0);
         },
         {0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"rotate by 0 changes nothing",
         [](Transform& t) {
             t.postTranslate(4, 5, 6);
             t.postRotate(0, 1, 0, 0);
         },
         {1, 0, 0, 4, 0, 1, 0, 5, 0, 0, 1, 6, 0, 0, 0, 1}},
        {"quaternion is normalised",
         [](Transform& t) { t.postRotateQuat(0, 0, 2, 2); },
         {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"16.16 quaternion",
         [](Transform& t) { t.postRotateQuatx(0, 0, 46341, 46341); },
         {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"full product",
         [](Transform& t) {
             t.set(kA.data());
             Transform b = transformOf(kB);
             // The first element is row 1 of kA times column 1 of kB: 1*2 + 2*0 + 3*1 + 4*0 = 5.
             t.postMultiply(&b);
         },
         {5, 10, 5, 9, 17, 22, 13, 25, 29, 34, 21, 41, 41, 46, 29, 57}},
        {"product with itself squares",
         [](Transform& t) {
             t.set(kA.data());
             // Operand and target are one object, so the product must not overwrite elements it
             // still has to read.
             t.postMultiply(&t);
         },
         {90, 100, 110, 120, 202, 228, 254, 280, 314, 356, 398, 440, 426, 484, 542, 600}},
        {"affine product ignores both bottom rows",
         [](Transform& t) {
             t.set(kA.data());
             Transform b = transformOf(kB);
             // Both bottom rows are taken as 0, 0, 0, 1 while multiplying, and the left one is
             // kept as it was. The second element is therefore 1*0 + 2*1 + 3*0 = 2, where the full
             // product has 10.
             t.postMultiply_34(&b);
         },
         {5, 2, 1, 13, 17, 6, 5, 33, 29, 10, 9, 53, 13, 14, 15, 16}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Transform t;
        c.build(t);
        expectMatrixNear(t, c.expected, 1e-5f);
    }
}

TEST(Transform, InvertsAsHandComputed) {
    struct Case {
        char const* name;
        Matrix input;
        Matrix expected;
    } const cases[] = {
        {"translate and scale",
         {2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, 3, 0, 0, 0, 1},
         {0.5f, 0, 0, -0.5f, 0, 0.5f, 0, -1, 0, 0, 0.5f, -1.5f, 0, 0, 0, 1}},
        {"rotate and translate",
         {0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1},
         {0, 1, 0, -1, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"bottom row is discarded",
         {1, 0, 0, 2, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0},
         {1, 0, 0, -2, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Transform t = transformOf(c.input);
        // Inverts the affine part and sets the bottom row to 0, 0, 0, 1. Scale 2 with translation
        // (1, 2, 3) gives scale 0.5 with translation (-0.5, -1, -1.5).
        t.invert();
        expectMatrixNear(t, c.expected, 1e-6f);
    }
}

TEST(Transform, Invert3x3LeavesTranslationAndGivesDeterminant) {
    Transform t = transformOf({1, 2, 0, 7, 0, 1, 0, 8, 0, 0, 2, 9, 0, 0, 0, 1});
    EXPECT_FLOAT_EQ(t.determinant3x3(), 2);
    // Only the upper left 3x3 block changes; 7, 8, 9 stay, so the result is not the inverse of the
    // whole matrix.
    t.invert3x3();
    expectMatrixNear(t, {1, -2, 0, 7, 0, 1, 0, 8, 0, 0, 0.5f, 9, 0, 0, 0, 1}, 1e-6f);
    // Both index pairs are 0 and 1, so this value would be the same with rows and columns
    // exchanged.
    EXPECT_FLOAT_EQ(Transform::cofactor2(0, 1, 0, 1, kA.data()), 1 * 6 - 2 * 5);
}

TEST(Transform, TransformsPointsAndDirections) {
    struct Case {
        char const* name;
        Matrix matrix;
        std::vector<float> input;
        std::vector<float> expected;
    } const cases[] = {
        {"point moves, direction does not",
         {2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, 3, 0, 0, 0, 1},
         {1, 1, 1, 1, 1, 1, 1, 0},
         {3, 4, 5, 1, 2, 2, 2, 0}},
        {"all four rows take part",
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0},
         {1, 2, 3, 1},
         {1, 2, 3, 3}},
        {"a trailing partial vector is left alone",
         {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1},
         {1, 1, 1, 1, 5, 6},
         {2, 2, 2, 1, 5, 6}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Transform t = transformOf(c.matrix);
        std::vector<float> v = c.input;
        // The length counts floats, not vectors, and the work is done in place. Six floats hold
        // one whole vector, and the last two are left alone. There is no division by w: in the
        // second case it comes out as 3.
        t.transform(v.data(), static_cast<int>(v.size()));
        for (size_t i = 0; i < v.size(); ++i)
            EXPECT_NEAR(v[i], c.expected[i], 1e-6f) << i;
    }
}

TEST(Transform, Transform4WorksAtAnOffset) {
    float v[8] = {9, 9, 9, 9, 1, 0, 0, 1};
    Transform t;
    t.postRotate(90, 0, 0, 1);
    Matrix const m = matrixOf(t);
    // The offset is in floats, so 4 selects the second vector, (1, 0, 0, 1), which turns into (0,
    // 1, 0, 1).
    Transform::transform4(m.data(), v, 4);
    EXPECT_FLOAT_EQ(v[0], 9);
    EXPECT_NEAR(v[4], 0, 1e-6f);
    EXPECT_NEAR(v[5], 1, 1e-6f);
    EXPECT_NEAR(v[7], 1, 1e-6f);
}

TEST(Transform, AngleAxisToQuatx) {
    struct Case {
        int angle, ax, ay, az;
        int expected[4];
    } const cases[] = {
        {0, 65536, 0, 0, {0, 0, 0, 65536}},
        {90 * 65536, 0, 0, 0, {0, 0, 0, 65536}},
        {90 * 65536, 0, 0, 65536, {0, 0, 46341, 46341}},
        {180 * 65536, 0, 131072, 0, {0, 65536, 0, 0}},
    };
    for (auto const& c : cases) {
        int quat[4];
        // Everything is 16.16, with w last. For 90 degrees the half angle has sine and cosine
        // 0.70711, and times 65536 that rounds to 46341. The axis need not have unit length
        // (131072 is 2.0), and a zero axis gives the identity whatever the angle.
        Transform::angleAxisToQuatx(c.angle, c.ax, c.ay, c.az, quat);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(quat[i], c.expected[i]) << c.angle << " " << i;
    }
}

TEST(Transform, AngleAxisToQuat) {
    float quat[4];
    Transform::angleAxisToQuat(180, 2, 0, 0, quat);
    EXPECT_NEAR(quat[0], 1, 1e-6f);
    EXPECT_NEAR(quat[3], 0, 1e-6f);
    // Here a zero axis gives four zeros, not the identity that the fixed-point version returns.
    // The array still holds the previous result, so the zeros must really be written.
    Transform::angleAxisToQuat(45, 0, 0, 0, quat);
    for (float q : quat)
        EXPECT_EQ(q, 0);
}

TEST(Transform, MultiplyMayWriteOverEitherOperand) {
    Matrix a = kA;
    Matrix b = kB;
    // The result goes into the second operand, so its elements must be read before they are
    // replaced. The expected values are those of the full product above.
    m3g::VFPMatrixMultiply(a.data(), b.data(), b.data());
    expectMatrixNear(transformOf(b), {5, 10, 5, 9, 17, 22, 13, 25, 29, 34, 21, 41, 41, 46, 29, 57});
    // The stride of 4 applies to the second operand: the first row of kA (1, 2, 3) meets the first
    // column of kB (2, 0, 1).
    EXPECT_FLOAT_EQ(m3g::fdot3<4>(kA.data(), kB.data()), 1 * 2 + 2 * 0 + 3 * 1);
}

TEST(Transform, CopiesAndCompanion) {
    Transform source = transformOf(kA);
    Transform copy(&source);
    // Compared exactly, since copying involves no arithmetic.
    EXPECT_EQ(matrixOf(copy), kA);
    float out[16];
    copy.setIdentity();
    copy.get(out);
    EXPECT_EQ(Matrix(std::to_array(out)), kIdentity);

    midp::ReferenceCountedPointer<midp::Class> companion(source.getClass());
    EXPECT_EQ(testsupport::text(companion->getName()), "javax.microedition.m3g.Transform");
    // newInstance returns the general object type, hence the cast; the new transform starts as the
    // identity.
    midp::ReferenceCountedPointer<Transform> made(
        static_cast<Transform*>(companion->newInstance()));
    EXPECT_EQ(matrixOf(*made), kIdentity);
}
