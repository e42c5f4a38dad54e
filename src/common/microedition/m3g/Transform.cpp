/*
 * Holds a 4x4 float matrix in row-major order and builds it up by multiplying on the right, so the
 * operation added last is the first to reach a vector. Vectors are columns, which puts the
 * translation in elements 3, 7 and 11. Rotations are all turned into a quaternion and go through
 * postRotateQuat. Translation, rotation and postMultiply_34 leave the bottom row alone and so
 * expect it to be 0, 0, 0, 1; postMultiply forms the full product.
 */
#include "microedition/m3g/Transform.h"

#include <cmath>
#include <cstring>

namespace m3g {

float const Transform::s_identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

Transform::Transform() {
    setIdentity();
}

Transform::Transform(Transform const* other) {
    if (other) {
        set(other);
    } else {
        setIdentity();
    }
}

midp::Class* Transform::getClass() const {
    return new TransformClass();
}

// Expects 16 floats; null leaves the matrix as it was.
void Transform::set(float const* matrix) {
    if (matrix)
        std::memcpy(m_matrix, matrix, sizeof m_matrix);
}

void Transform::set(Transform const* other) {
    if (other)
        set(other->m_matrix);
}

void Transform::setIdentity() {
    set(s_identity);
}

void Transform::get(float* matrix) const {
    if (matrix)
        std::memcpy(matrix, m_matrix, sizeof m_matrix);
}

namespace {

// Four floats in one vector register (SSE on x86, NEON on ARM).
typedef float Float4 __attribute__((vector_size(16)));

// Copied rather than cast, because the row need only be aligned for a float while a Float4 may
// need 16 bytes.
Float4 loadRow(float const* row) {
    Float4 v;
    std::memcpy(&v, row, sizeof v);
    return v;
}

}  // namespace

void VFPMatrixMultiply(float const* a, float const* b, float* out) {
    // The second operand is read whole and each row of the first before that row of the
    // result is stored, so out may alias either operand.
    Float4 const b0 = loadRow(b), b1 = loadRow(b + 4), b2 = loadRow(b + 8), b3 = loadRow(b + 12);
    for (int r = 0; r < 4; ++r) {
        float const* row = a + 4 * r;
        // Row r of the product is the sum of b's rows, each scaled by one element of a's row r, so
        // whole rows are computed at once without transposing b.
        Float4 const result = row[0] * b0 + row[1] * b1 + row[2] * b2 + row[3] * b3;
        std::memcpy(out + 4 * r, &result, sizeof result);
    }
}

void Transform::postMultiply(Transform const* other) {
    if (other)
        VFPMatrixMultiply(m_matrix, other->m_matrix, m_matrix);
}

void Transform::postMultiply_34(Transform* other) {
    if (!other)
        return;
    float const* b = other->m_matrix;
    float rhs[12];
    // Copied first so that a transform can be multiplied by itself.
    std::memcpy(rhs, b, sizeof rhs);
    for (int r = 0; r < 3; ++r) {
        float* row = m_matrix + 4 * r;
        float const a0 = row[0], a1 = row[1], a2 = row[2], a3 = row[3];
        for (int c = 0; c < 3; ++c)
            row[c] = a0 * rhs[c] + a1 * rhs[4 + c] + a2 * rhs[8 + c];
        // The bottom row of the other matrix is taken to be 0, 0, 0, 1, which is why a3 is added
        // unscaled here and left out of the other three columns.
        row[3] = a0 * rhs[3] + a1 * rhs[7] + a2 * rhs[11] + a3;
    }
}

void Transform::postTranslate(float x, float y, float z) {
    for (int r = 0; r < 3; ++r) {
        float* row = m_matrix + 4 * r;
        // The offset passes through the existing axes: after a scale by 2, translating x by 5
        // moves element 3 by 10.
        row[3] += row[0] * x + row[1] * y + row[2] * z;
    }
}

void Transform::postScale(float x, float y, float z) {
    for (int r = 0; r < 4; ++r) {
        float* row = m_matrix + 4 * r;
        row[0] *= x;
        row[1] *= y;
        row[2] *= z;
    }
}

// The angle is in degrees. The axis may have any length except zero.
void Transform::postRotate(float angle, float ax, float ay, float az) {
    float quat[4];
    angleAxisToQuat(angle, ax, ay, az, quat);
    postRotateQuat(quat[0], quat[1], quat[2], quat[3]);
}

void Transform::postRotateQuat(float qx, float qy, float qz, float qw) {
    // Normalising first lets any non-zero quaternion be used: (0, 0, 2, 2) becomes z = w = 0.7071,
    // a quarter turn that takes the x axis to the y axis.
    float const n = 1.0f / std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
    float const x = qx * n, y = qy * n, z = qz * n, w = qw * n;
    float const rotation[16] = {
        1 - 2 * (y * y + z * z),
        2 * (x * y - z * w),
        2 * (x * z + y * w),
        0,
        2 * (x * y + z * w),
        1 - 2 * (x * x + z * z),
        2 * (y * z - x * w),
        0,
        2 * (x * z - y * w),
        2 * (y * z + x * w),
        1 - 2 * (x * x + y * y),
        0,
        0,
        0,
        0,
        1,
    };
    Transform r;
    r.set(rotation);
    postMultiply_34(&r);
}

// Takes fixed-point values in which 65536 is 1.0.
void Transform::postRotateQuatx(int qx, int qy, int qz, int qw) {
    float const unit = 1.0f / 65536.0f;
    postRotateQuat(static_cast<float>(qx) * unit, static_cast<float>(qy) * unit,
                   static_cast<float>(qz) * unit, static_cast<float>(qw) * unit);
}

// Treats the matrix as a translation after a 3x3 part, so the inverse is the inverted 3x3 part
// after the opposite translation. The offset is saved and cleared first, and postTranslate must
// follow invert3x3 because it multiplies by the new 3x3 part. With a scale of 2 and an x offset of
// 6, element 0 becomes 0.5 and element 3 becomes -3. The bottom row is reset to 0, 0, 0, 1.
void Transform::invert() {
    float const tx = m_matrix[3], ty = m_matrix[7], tz = m_matrix[11];
    m_matrix[3] = m_matrix[7] = m_matrix[11] = 0;
    m_matrix[12] = m_matrix[13] = m_matrix[14] = 0;
    m_matrix[15] = 1;
    invert3x3();
    postTranslate(-tx, -ty, -tz);
}

// The 2x2 determinant of rows i, j and columns k, l. Swapping either pair flips the sign, which is
// how callers get the signs of the cofactors without negating.
float Transform::cofactor2(int i, int j, int k, int l, float const* m) {
    return m[4 * i + k] * m[4 * j + l] - m[4 * i + l] * m[4 * j + k];
}

float Transform::determinant3x3() const {
    float const* m = m_matrix;
    return m[0] * cofactor2(1, 2, 1, 2, m) + m[1] * cofactor2(1, 2, 2, 0, m) +
           m[2] * cofactor2(1, 2, 0, 1, m);
}

void Transform::invert3x3() {
    float const* m = m_matrix;
    // The adjugate and the determinant are both complete before the first write, since m points at
    // the matrix being overwritten. The determinant must not be 0.
    float const adjugate[9] = {
        cofactor2(1, 2, 1, 2, m), cofactor2(2, 0, 1, 2, m), cofactor2(0, 1, 1, 2, m),
        cofactor2(1, 2, 2, 0, m), cofactor2(2, 0, 2, 0, m), cofactor2(0, 1, 2, 0, m),
        cofactor2(1, 2, 0, 1, m), cofactor2(2, 0, 0, 1, m), cofactor2(0, 1, 0, 1, m),
    };
    float const inverse = 1.0f / determinant3x3();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            m_matrix[4 * r + c] = adjugate[3 * r + c] * inverse;
    }
}

void Transform::transform4(float const* matrix, float* vectors, int offset) {
    float* v = vectors + offset;
    // All four components are saved because the results are written over them. There is no
    // division by w.
    float const x = v[0], y = v[1], z = v[2], w = v[3];
    for (int r = 0; r < 4; ++r) {
        float const* row = matrix + 4 * r;
        v[r] = row[0] * x + row[1] * y + row[2] * z + row[3] * w;
    }
}

// The count is in floats, not vectors: 10 transforms two vectors and leaves the last two floats
// untouched.
void Transform::transform(float* vectors, int count) const {
    if (!vectors)
        return;
    // Whole vectors only: a count that is not a multiple of 4 must not reach past it.
    for (int i = 0; i + 4 <= count; i += 4)
        transform4(m_matrix, vectors, i);
}

void Transform::angleAxisToQuat(float angle, float ax, float ay, float az, float* quat) {
    if (angle != 0 && ax == 0 && ay == 0 && az == 0) {
        quat[0] = quat[1] = quat[2] = quat[3] = 0;
        return;
    }
    // The last factor is 1/360, so this is half the angle in radians: 90 degrees gives 0.785.
    float const half = angle * 3.1415927f * 0.0027777778f;
    float const s = std::sin(half);
    float const c = std::cos(half);
    float const n = 1.0f / std::sqrt(ax * ax + ay * ay + az * az);
    quat[0] = s * ax * n;
    quat[1] = s * ay * n;
    quat[2] = s * az * n;
    quat[3] = c;
}

void Transform::angleAxisToQuatx(int angle, int ax, int ay, int az, int* quat) {
    // No rotation or no axis gives the identity quaternion; returning here also keeps the axis
    // length below from being 0.
    if (angle == 0 || (ax == 0 && ay == 0 && az == 0)) {
        quat[0] = quat[1] = quat[2] = 0;
        quat[3] = 65536;
        return;
    }
    // The angle is in degrees times 65536, and the last factor is 1 / (360 * 65536).
    float const half = static_cast<float>(angle) * 3.1415927f * 4.2385526e-8f;
    float const s = std::sin(half);
    float const c = std::cos(half);
    float const unit = 1.0f / 65536.0f;
    float const x = static_cast<float>(ax) * unit, y = static_cast<float>(ay) * unit,
                z = static_cast<float>(az) * unit;
    // The length is that of the scaled axis, but the products below use the raw integers, so they
    // come out in units of 1/65536. Axis (0, 0, 65536) at 90 degrees gives 46341 for both z and w.
    float const n = 1.0f / std::sqrt(x * x + y * y + z * z);
    // Each result has a magnitude of at most 65536, so the conversions stay in range.
    quat[0] = static_cast<int>(static_cast<float>(ax) * s * n + 0.5f);
    quat[1] = static_cast<int>(static_cast<float>(ay) * s * n + 0.5f);
    quat[2] = static_cast<int>(static_cast<float>(az) * s * n + 0.5f);
    quat[3] = static_cast<int>(c * 65536.0f + 0.5f);
}

}  // namespace m3g
