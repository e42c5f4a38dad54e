// One per-vertex attribute (positions, normals, colours or texture coordinates): a strided
// array of components of one numeric type, owned, or a view into another object's
// interleaved block.
#pragma once

#include "microedition/m3g/Object3D.h"

#include <cstdint>

namespace m3g {

class VertexArray : public Object3D {
public:
    static constexpr int BYTE = 1;
    static constexpr int SHORT = 2;
    // 16.16 fixed point in 32 bits.
    static constexpr int FIXED = 3;
    static constexpr int FLOAT = 4;
    // IEEE 754 half precision in 16 bits.
    static constexpr int HALF = 5;

    // Everything zero, no data; sized later with setFormat.
    VertexArray() = default;
    // Owned, zero-filled data; see setFormat.
    VertexArray(int vertexCount, int componentCount, int componentType);
    // A view of data the array neither allocates nor frees: vertex v starts at
    // data + dataOffset + v * stride.
    VertexArray(int vertexCount, int componentCount, int componentType, void* data, int dataOffset,
                int stride);
    ~VertexArray() override;

    int getM3GUniqueClassID() const override { return ClassID::VERTEX_ARRAY; }

    // Frees the old block and allocates vertexCount x componentCount components, packed.
    // False, leaving an empty array, for a type outside 1-5, a negative count or a size
    // that does not fit in an int; false and unchanged for a view of another's data.
    bool setFormat(int vertexCount, int componentCount, int componentType);

    int getVertexCount() const { return m_vertexCount; }
    int getComponentCount() const { return m_componentCount; }
    int getComponentType() const { return m_componentType; }
    // The first vertex: the data pointer plus the data offset.
    void* getData() const { return static_cast<unsigned char*>(m_data) + m_dataOffset; }
    // Bytes from the start of the owner's block; a renderer that draws from the owner's GL
    // buffer object passes this instead of the pointer.
    int getDataOffset() const { return m_dataOffset; }
    int getDataStride() const { return m_dataStride; }
    int getComponentStride() const { return m_componentStride; }
    int getVertexDataSize() const;

    // Reads `count` vertices from `first` as floats: integers by value, 16.16 scaled by
    // 2^-16, halves by the IEEE rules. These and the raw copies below refuse (false, nothing
    // copied) a range outside the array or a destination array that is too short.
    bool get(int first, int count, float* out) const;
    bool get(int first, int count, midp::array<float>& out) const;
    // Raw copies for arrays whose component size matches the element size; a mismatch is
    // refused rather than read or written past the storage.
    bool get(int first, int count, signed char* out) const;
    bool get(int first, int count, midp::array<signed char>& out) const;
    bool get(int first, int count, short* out) const;
    bool get(int first, int count, midp::array<short>& out) const;
    bool get(int first, int count, midp::array<int>& out) const;
    bool set(int first, int count, signed char const* values);
    bool set(int first, int count, short const* values);
    bool set(int first, int count, int const* values);
    bool set(int first, int count, float const* values);
    bool set(int first, int count, midp::array<signed char> const& values);
    bool set(int first, int count, midp::array<short> const& values);
    bool set(int first, int count, midp::array<int> const& values);
    bool set(int first, int count, midp::array<float> const& values);

private:
    // Zero-filled storage for vertexCount x componentCount components of the type; null for a
    // type outside 1-5, a negative count or a size that does not fit in an int.
    static void* allocate(int vertexCount, int componentCount, int componentType);
    // Frees storage from allocate.
    static void deallocate(void* data, int componentType);
    bool validRange(int first, int count) const;
    template <typename T>
    bool getRaw(int first, int count, T* out) const;
    template <typename T>
    bool setRaw(int first, int count, T const* values);
    template <typename T>
    bool fits(int count, midp::array<T> const& values) const;

    int m_vertexCount = 0;
    int m_componentCount = 0;
    int m_componentType = 0;
    void* m_data = nullptr;
    bool m_externalData = false;
    int m_dataOffset = 0;
    int m_dataStride = 0;
    int m_componentStride = 0;
};

// Bytes per component of a type: 1, 2, 4, 4, 2 for types 1-5; 0 for any other value.
int componentSize(int componentType);

float halfToFloat(uint16_t half);

// A view of `data` with the source's vertex count, component count and type at `offset`
// with `stride`, filled with the source's values copied raw. The caller sizes the block for
// stride x vertex count; `vertexCount` limits the copy and the view when the block holds
// fewer vertices than the source.
VertexArray* createSharedVertexArray(VertexArray const* source, void* data, int offset, int stride,
                                     int vertexCount = INT32_MAX);

}  // namespace m3g
