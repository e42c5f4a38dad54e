#include "microedition/m3g/IndexBuffer.h"

#include "microedition/m3g/Graphics3D.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <climits>

namespace m3g {

int verticesPerPrimitive(int primitiveType) {
    switch (primitiveType) {
        case IndexBuffer::TRIANGLES:
            return 3;
        case IndexBuffer::LINES:
            return 2;
        default:
            return 1;
    }
}

IndexBuffer::IndexBuffer(int primitiveType, int primitiveCount, midp::array<int> const& indices)
    : m_primitiveCount(primitiveCount), m_primitiveType(primitiveType) {
    setIndices(indices);
}

IndexBuffer::IndexBuffer(int primitiveType, int primitiveCount, int firstIndex)
    : m_firstIndex(firstIndex), m_primitiveCount(primitiveCount), m_primitiveType(primitiveType) {}

IndexBuffer::IndexBuffer(int, midp::array<int> const& stripLengths, int firstIndex)
    : m_firstIndex(firstIndex), m_primitiveType(TRIANGLES) {
    setStripLengths(stripLengths);
    // The strips are now an explicit list; drawing them as consecutive vertices would not.
    m_firstIndex = -1;
}

IndexBuffer* IndexBuffer::commitDuplicate() const {
    return const_cast<IndexBuffer*>(this);
}

int IndexBuffer::getBufferObject() const {
    return m_bufferObject.get(GL_ELEMENT_ARRAY_BUFFER, m_indices.data(),
                              m_indices.length * static_cast<int>(sizeof(unsigned short)));
}

void IndexBuffer::getIndices(midp::array<int>& out) const {
    int const n = std::min(out.length, m_indices.length);
    for (int i = 0; i < n; ++i)
        out[i] = m_indices[i];
}

void IndexBuffer::setIndices(midp::array<int> const& indices) {
    midp::array<unsigned short> values(indices.length);
    int maxIndex = -1;
    for (int i = 0; i < indices.length; ++i) {
        values[i] = static_cast<unsigned short>(indices[i]);
        maxIndex = std::max<int>(maxIndex, values[i]);
    }
    m_indices = values;
    m_maxIndex = maxIndex;
    if (g_usingGLES20 && m_indices.length > MIN_BUFFER_OBJECT_INDICES)
        m_bufferObject.request();
}

bool IndexBuffer::setStripLengths(midp::array<int> const& stripLengths) {
    bool const fromIndices = m_firstIndex == -1 && m_indices.length > 0;
    int64_t triangles = 0;
    int64_t covered = 0;
    for (int s = 0; s < stripLengths.length; ++s) {
        if (stripLengths[s] < 0)
            return false;
        triangles += std::max(stripLengths[s] - 2, 0);
        covered += stripLengths[s];
    }
    // A scene file's strips must not read past the indices they index into, nor name vertices
    // that 16-bit indices cannot: either way the list made below stays as small as the
    // vertices are few, whatever lengths the file declares.
    bool const outsideVertices =
        fromIndices ? covered > m_indices.length
                    : covered > 0 && (m_firstIndex < 0 || m_firstIndex + covered > INDEX_RANGE);
    if (triangles * 3 > INT_MAX || outsideVertices)
        return false;
    midp::array<int> list(static_cast<int>(triangles * 3));
    int out = 0;
    int64_t base = fromIndices ? 0 : m_firstIndex;
    for (int s = 0; s < stripLengths.length; ++s) {
        int const length = stripLengths[s];
        for (int k = 0; k + 2 < length; ++k) {
            int64_t const a = base + k + (k % 2 ? 1 : 0);
            int64_t const b = base + k + (k % 2 ? 0 : 1);
            int64_t const c = base + k + 2;
            for (int64_t vertex : {a, b, c})
                list[out++] =
                    fromIndices ? m_indices[static_cast<int>(vertex)] : static_cast<int>(vertex);
        }
        base += length;
    }
    m_primitiveCount = static_cast<int>(triangles);
    setIndices(list);
    return true;
}

int IndexBuffer::getVertexLimit() const {
    int64_t const count =
        static_cast<int64_t>(std::max(m_primitiveCount, 0)) * verticesPerPrimitive(m_primitiveType);
    // Strips from a first index keep it but draw their explicit triangle list, whose
    // vertices repeat: only a buffer without indices reads the consecutive range.
    if (isImplicit() && m_indices.length == 0) {
        int64_t const limit = count > 0 ? m_firstIndex + count : 0;
        return limit > INT_MAX ? -1 : static_cast<int>(limit);
    }
    if (count > m_indices.length)
        return -1;
    return count > 0 ? m_maxIndex + 1 : 0;
}

}  // namespace m3g
