/*
 * Works on one preallocated array in which entry m_topIndex is the current matrix. A push copies
 * it one entry up, translate and scale rewrite the current entry through a 16-float row-major
 * array, and a pop merely lowers the index, uncovering the earlier matrix unchanged. Resizing or
 * loading starts again at entry 0.
 */
#include "microedition/m3g/renderer/opengles/TransformStack.h"

#include <algorithm>
#include <utility>

namespace m3g {

void TransformStack::setCapacity(int capacity) {
    m_capacity = std::max(capacity, 1);
    m_transforms = std::make_unique<Transform[]>(static_cast<size_t>(m_capacity));
    m_topIndex = 0;
}

void TransformStack::push() {
    if (m_topIndex + 1 >= m_capacity)
        return;
    m_transforms[m_topIndex + 1].set(&m_transforms[m_topIndex]);
    ++m_topIndex;
}

void TransformStack::push(Transform const* transform) {
    push();
    if (transform)
        top()->postMultiply(transform);
}

void TransformStack::pop() {
    if (m_topIndex > 0)
        --m_topIndex;
}

void TransformStack::loadAndClear(Transform const* transform) {
    m_topIndex = 0;
    if (transform)
        m_transforms[0].set(transform);
    else
        m_transforms[0].setIdentity();
}

void TransformStack::translate(float x, float y, float z) {
    float m[16];
    top()->get(m);
    // Column 3 gains the offset as seen through the matrix's own axes: with 2 on the diagonal, x =
    // 3 adds 6 to m[3].
    for (int row = 0; row < 3; ++row)
        m[4 * row + 3] += m[4 * row] * x + m[4 * row + 1] * y + m[4 * row + 2] * z;
    top()->set(m);
}

void TransformStack::scale(float x, float y, float z) {
    float m[16];
    top()->get(m);
    for (int row = 0; row < 4; ++row) {
        m[4 * row] *= x;
        m[4 * row + 1] *= y;
        m[4 * row + 2] *= z;
    }
    top()->set(m);
}

void transpose(float* matrix) {
    std::swap(matrix[1], matrix[4]);
    std::swap(matrix[2], matrix[8]);
    std::swap(matrix[3], matrix[12]);
    std::swap(matrix[6], matrix[9]);
    std::swap(matrix[7], matrix[13]);
    std::swap(matrix[11], matrix[14]);
}

}  // namespace m3g
