// A small fixed-size stack of transforms: the renderers keep their model, projection-view and
// texture-coordinate matrices on it, pushing and popping around each draw without allocating.
#pragma once

#include "microedition/m3g/Transform.h"

#include <memory>

namespace m3g {

class TransformStack {
public:
    explicit TransformStack(int capacity) { setCapacity(capacity); }

    // A new array of that many identity transforms; the top goes back to entry 0.
    void setCapacity(int capacity);
    int capacity() const { return m_capacity; }
    int topIndex() const { return m_topIndex; }
    Transform* top() { return &m_transforms[m_topIndex]; }
    Transform const* top() const { return &m_transforms[m_topIndex]; }
    // Copies the top into the next entry and makes it the top. A full stack stays as it is
    // (callers size their stacks for their deepest nesting).
    void push();
    // Pushes, then post-multiplies the new top by the transform when there is one.
    void push(Transform const* transform);
    // Lowers the top; the bottom entry stays.
    void pop();
    // Empties the stack down to entry 0, which becomes a copy of the transform.
    void loadAndClear(Transform const* transform);
    void loadIdentity() { top()->setIdentity(); }
    // Post-multiplies the top by a translation, on the first three rows only (the bottom row
    // is taken to be 0, 0, 0, 1).
    void translate(float x, float y, float z);
    // Post-multiplies the top by a scale: columns 0-2 of every row times x, y, z.
    void scale(float x, float y, float z);

private:
    int m_capacity = 0;
    int m_topIndex = 0;
    std::unique_ptr<Transform[]> m_transforms;
};

// Transposes a 4x4 matrix of 16 floats in place: the renderers read transforms row by row
// and hand GL the transposed, column-major matrix.
void transpose(float* matrix);

}  // namespace m3g
