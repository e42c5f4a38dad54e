// Which vertices form which primitives: explicit 16-bit indices, or consecutive vertices
// from a first index. Strips are turned into triangle lists as they are set. Under OpenGL
// ES 2.0 larger index lists live in a GL element buffer.
#pragma once

#include "microedition/m3g/DeferredBufferObject.h"
#include "microedition/m3g/Object3D.h"

namespace m3g {

class IndexBuffer : public Object3D {
public:
    static constexpr int TRIANGLES = 8;
    static constexpr int LINES = 9;
    // Index lists of this many entries or fewer stay in client memory.
    static constexpr int MIN_BUFFER_OBJECT_INDICES = 64;
    // The vertices a 16-bit index names.
    static constexpr int INDEX_RANGE = 65536;

    // First index -1, primitive count -1, type 0, no indices.
    IndexBuffer() = default;
    IndexBuffer(int primitiveType, int primitiveCount, midp::array<int> const& indices);
    IndexBuffer(int primitiveType, int primitiveCount, int firstIndex);
    // Triangles from strips of consecutive vertices starting at firstIndex, kept as an
    // explicit list (the first int is not used).
    IndexBuffer(int, midp::array<int> const& stripLengths, int firstIndex);
    ~IndexBuffer() override = default;

    int getM3GUniqueClassID() const override { return ClassID::INDEX_BUFFER; }

    virtual void commit() { m_committed = true; }
    // The buffer a committed mesh draws with: this buffer itself.
    virtual IndexBuffer* commitDuplicate() const;
    // The GL element buffer, 0 when there is none. The first call after the indices asked
    // for one (OpenGL ES 2.0, more than MIN_BUFFER_OBJECT_INDICES) makes and fills it, so the
    // GL work happens on the frame thread that draws.
    virtual int getBufferObject() const;

    void setFirstIndex(int firstIndex) { m_firstIndex = firstIndex; }
    int getFirstIndex() const { return m_firstIndex; }
    void setPrimitiveCount(int count) { m_primitiveCount = count; }
    int getPrimitiveCount() const { return m_primitiveCount; }
    void setPrimitiveType(int type) { m_primitiveType = type; }
    int getPrimitiveType() const { return m_primitiveType; }
    int getIndexCount() const { return m_indices.length; }
    // Copies as many indices, zero-extended, as the array holds.
    void getIndices(midp::array<int>& out) const;
    midp::array<unsigned short> const& getExplicitIndices() const { return m_indices; }
    midp::array<unsigned short> const& getStripLengths() const { return m_stripLengths; }
    bool isStripped() const { return m_stripLengths.length > 0; }
    // Consecutive vertices from the first index.
    bool isImplicit() const { return m_firstIndex >= 0; }

    // Replaces the indices with the values cut to 16 bits.
    void setIndices(midp::array<int> const& indices);
    // Replaces the strips by the triangles they make, each keeping the strip's winding:
    // from the current indices when the first index is -1 and there are indices, else from
    // consecutive vertices at the first index. Strips shorter than 3 make no triangle. False,
    // with the buffer unchanged, for a negative length, strips that run past the current
    // indices, consecutive strips without a first index or past INDEX_RANGE, or more indices
    // than an int counts.
    bool setStripLengths(midp::array<int> const& stripLengths);

    // One past the highest vertex index a draw of this buffer reads: the consecutive range,
    // or the largest explicit index. -1 when the draw would read past the index list.
    int getVertexLimit() const;

private:
    int m_firstIndex = -1;
    int m_primitiveCount = -1;
    midp::array<unsigned short> m_indices;
    midp::array<unsigned short> m_stripLengths;
    bool m_committed = false;
    int m_primitiveType = 0;
    DeferredBufferObject m_bufferObject;
    int m_maxIndex = -1;
};

// Vertices a primitive of the type reads: 3 for triangles, 2 for lines, 1 for points.
int verticesPerPrimitive(int primitiveType);

}  // namespace m3g
