/*
 * Turns strip lengths into a triangle-list index buffer and, for a committed mesh, copies the
 * resulting indices into a new plain IndexBuffer.
 */
#include "microedition/m3g/TriangleStripArray.h"

namespace m3g {

TriangleStripArray::TriangleStripArray(int firstIndex, midp::array<int> const& stripLengths) {
    setPrimitiveType(TRIANGLES);
    setFirstIndex(firstIndex);
    setStripLengths(stripLengths);
}

IndexBuffer* TriangleStripArray::commitDuplicate() const {
    midp::array<int> indices(getIndexCount());
    getIndices(indices);
    return new IndexBuffer(TRIANGLES, getPrimitiveCount(), indices);
}

}  // namespace m3g
