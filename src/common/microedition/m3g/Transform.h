// The engine's 4x4 single-precision matrix: node transforms, projections, texture and bone
// matrices. Column vectors (v' = M v), translation in the fourth column, and every
// composing operation multiplies on the right.
#pragma once

#include "microedition/JString.h"

namespace m3g {

class Transform : public midp::Object {
public:
    Transform();
    explicit Transform(Transform const* other);

    midp::Class* getClass() const override;

    // 16 floats, row-major (element (r, c) at 4 r + c).
    void set(float const* matrix);
    void set(Transform const* other);
    void setIdentity();
    void get(float* matrix) const;

    // this = this * other.
    void postMultiply(Transform const* other);
    // this = this * other for affine matrices: rows 0-2 only, both bottom rows ignored.
    void postMultiply_34(Transform* other);
    void postTranslate(float x, float y, float z);
    void postScale(float x, float y, float z);
    // Angle in degrees about the axis.
    void postRotate(float angle, float ax, float ay, float az);
    void postRotateQuat(float qx, float qy, float qz, float qw);
    // The same with 16.16 components.
    void postRotateQuatx(int qx, int qy, int qz, int qw);

    // Affine inverse in place: the bottom row becomes 0, 0, 0, 1.
    void invert();
    // Inverts the upper-left 3x3 block in place; a singular block gives non-finite values.
    void invert3x3();
    float determinant3x3() const;

    // Transforms in place the 4-vectors packed in the first `count` floats; a trailing
    // partial vector is left alone.
    void transform(float* vectors, int count) const;

    // Transforms in place the 4-vector at vectors + offset by the row-major matrix.
    static void transform4(float const* matrix, float* vectors, int offset);
    // m(i, k) m(j, l) - m(i, l) m(j, k).
    static float cofactor2(int i, int j, int k, int l, float const* matrix);
    // Angle in degrees and axis to a quaternion x, y, z, w.
    static void angleAxisToQuat(float angle, float ax, float ay, float az, float* quat);
    // The same in 16.16; a zero angle or a zero axis gives the identity.
    static void angleAxisToQuatx(int angle, int ax, int ay, int az, int* quat);

    static float const s_identity[16];

private:
    alignas(16) float m_matrix[16];
};

MIDP_CLASS_COMPANION_NEW(TransformClass, "javax.microedition.m3g.Transform", Transform);

// out = a * b for row-major 4x4 matrices; out may be either operand.
void VFPMatrixMultiply(float const* a, float const* b, float* out);

// A row of three floats dotted with a column of three floats `Stride` apart.
template <int Stride>
float fdot3(float const* row, float const* column) {
    return row[0] * column[0] + row[1] * column[Stride] + row[2] * column[2 * Stride];
}

}  // namespace m3g
