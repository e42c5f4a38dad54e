// The strip form of an index buffer as scene files store it. The strips become a triangle
// list as they are set; a committed mesh draws an explicit copy of that list.
#pragma once

#include "microedition/m3g/IndexBuffer.h"

namespace m3g {

class TriangleStripArray : public IndexBuffer {
public:
    // Empty, triangles.
    TriangleStripArray() { setPrimitiveType(TRIANGLES); }
    // Strips of consecutive vertices from firstIndex made into triangles; the first index
    // is kept.
    TriangleStripArray(int firstIndex, midp::array<int> const& stripLengths);
    ~TriangleStripArray() override = default;

    int getM3GUniqueClassID() const override { return ClassID::TRIANGLE_STRIP_ARRAY; }
    // A new plain triangle list (count 0) with this buffer's primitive count and indices.
    IndexBuffer* commitDuplicate() const override;
};

}  // namespace m3g
