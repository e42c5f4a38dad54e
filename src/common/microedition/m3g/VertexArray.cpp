/*
 * Stores vertex attributes as raw bytes and converts or copies them vertex by vertex. An array
 * either owns a zeroed, packed block made by setFormat or is a view into a block that someone else
 * must keep alive; both are walked by stride, so the access code does not tell them apart. The get
 * and set overloads end in one converting float read or two raw copies, after checks on range and
 * size.
 */
#include "microedition/m3g/VertexArray.h"

#include "microedition/m3g/FixedPoint.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace m3g {

// Zero marks an unknown type, which makes allocate refuse it and the raw copies fail, as no
// element type has size 0.
int componentSize(int componentType) {
    switch (componentType) {
        case VertexArray::BYTE:
            return 1;
        case VertexArray::SHORT:
        case VertexArray::HALF:
            return 2;
        case VertexArray::FIXED:
        case VertexArray::FLOAT:
            return 4;
        default:
            return 0;
    }
}

// Normal values are (1024 + fraction) * 2^(exponent - 25): 0xC000 has exponent 16 and fraction 0,
// so 1024 * 2^-9 = 2, negated by the top bit to -2. Exponent 0 has no implied 1024, which covers
// zero and the subnormals in steps of 2^-24.
float halfToFloat(uint16_t half) {
    int const exponent = (half >> 10) & 0x1F;
    int const fraction = half & 0x3FF;
    float value;
    if (exponent == 0)
        value = std::ldexp(static_cast<float>(fraction), -24);
    else if (exponent == 31)
        value = fraction ? NAN : INFINITY;
    else
        value = std::ldexp(static_cast<float>(1024 + fraction), exponent - 25);
    return (half & 0x8000) ? -value : value;
}

VertexArray::VertexArray(int vertexCount, int componentCount, int componentType) {
    setFormat(vertexCount, componentCount, componentType);
}

VertexArray::VertexArray(int vertexCount, int componentCount, int componentType, void* data,
                         int dataOffset, int stride)
    : m_vertexCount(vertexCount),
      m_componentCount(componentCount),
      m_componentType(componentType),
      m_data(data),
      m_externalData(true),
      m_dataOffset(dataOffset),
      m_dataStride(stride) {
    int const size = componentSize(componentType);
    // The stride counted in components: 16 bytes of SHORT give 8. An unknown type gives 0 instead
    // of a division by zero.
    m_componentStride = size ? stride / size : 0;
}

VertexArray::~VertexArray() {
    if (!m_externalData)
        deallocate(m_data, m_componentType);
}

void* VertexArray::allocate(int vertexCount, int componentCount, int componentType) {
    int const size = componentSize(componentType);
    // The counts come from scene files: a bad type or a size that wraps must not leave a
    // small block behind large counts.
    int64_t const bytes = static_cast<int64_t>(vertexCount) * componentCount * size;
    if (size == 0 || vertexCount < 0 || componentCount < 0 || bytes > INT_MAX)
        return nullptr;
    // The trailing parentheses zero the block. A count of zero still yields a non-null pointer, so
    // setFormat reports success for an empty array.
    return new unsigned char[static_cast<size_t>(bytes)]();
}

void VertexArray::deallocate(void* data, int) {
    delete[] static_cast<unsigned char*>(data);
}

bool VertexArray::setFormat(int vertexCount, int componentCount, int componentType) {
    if (m_externalData)
        return false;
    deallocate(m_data, m_componentType);
    // Cleared before allocating, so a failure leaves counts of zero and not old counts over a
    // freed block.
    m_vertexCount = 0;
    m_componentCount = 0;
    m_componentType = 0;
    m_dataStride = 0;
    m_componentStride = 0;
    m_data = allocate(vertexCount, componentCount, componentType);
    if (!m_data)
        return false;
    int const size = componentSize(componentType);
    m_vertexCount = vertexCount;
    m_componentCount = componentCount;
    m_componentType = componentType;
    m_dataStride = componentCount * size;
    m_componentStride = componentCount;
    return true;
}

int VertexArray::getVertexDataSize() const {
    return m_componentCount * componentSize(m_componentType);
}

// Subtracting count avoids an overflow in first + count. With 10 vertices, first 8 and count 3
// fail because 8 > 7, while first 10 with count 0 passes. An array without data refuses even an
// empty range.
bool VertexArray::validRange(int first, int count) const {
    return m_data && first >= 0 && count >= 0 && first <= m_vertexCount - count;
}

// Length is in components, so 4 vertices of 3 need 12 elements. The product is taken in 64 bits so
// that a large count cannot wrap and pass.
template <typename T>
bool VertexArray::fits(int count, midp::array<T> const& values) const {
    return count >= 0 && static_cast<int64_t>(count) * m_componentCount <= values.length;
}

bool VertexArray::get(int first, int count, float* out) const {
    if (!validRange(first, count) || (count > 0 && !out))
        return false;
    int const size = componentSize(m_componentType);
    auto const* base = static_cast<unsigned char const*>(getData());
    for (int v = 0; v < count; ++v) {
        unsigned char const* vertex = base + static_cast<int64_t>(first + v) * m_dataStride;
        for (int c = 0; c < m_componentCount; ++c) {
            unsigned char const* in = vertex + c * size;
            float value = 0;
            // memcpy reads values at whatever alignment the offset and stride produce. Integers
            // are not scaled to a unit range: a byte of 0xFF reads as -1, and a FIXED 98304 as
            // 1.5.
            switch (m_componentType) {
                case BYTE:
                    value = static_cast<signed char>(*in);
                    break;
                case SHORT: {
                    int16_t s;
                    std::memcpy(&s, in, 2);
                    value = s;
                    break;
                }
                case FIXED: {
                    int32_t x;
                    std::memcpy(&x, in, 4);
                    value = fixedToFloat(x);
                    break;
                }
                case FLOAT:
                    std::memcpy(&value, in, 4);
                    break;
                case HALF: {
                    uint16_t h;
                    std::memcpy(&h, in, 2);
                    value = halfToFloat(h);
                    break;
                }
                default:
                    break;
            }
            *out++ = value;
        }
    }
    return true;
}

bool VertexArray::get(int first, int count, midp::array<float>& out) const {
    return fits(count, out) && get(first, count, out.begin());
}

// Matches by size alone, so short reads both SHORT and HALF arrays and int both FIXED and FLOAT,
// with the bits passed through undecoded. The float get is the one that converts.
template <typename T>
bool VertexArray::getRaw(int first, int count, T* out) const {
    if (sizeof(T) != static_cast<size_t>(componentSize(m_componentType)) ||
        !validRange(first, count) || (count > 0 && !out))
        return false;
    auto const* base = static_cast<unsigned char const*>(getData());
    size_t const bytes = sizeof(T) * static_cast<size_t>(m_componentCount);
    for (int v = 0; v < count; ++v) {
        std::memcpy(out + static_cast<size_t>(v) * m_componentCount,
                    base + static_cast<int64_t>(first + v) * m_dataStride, bytes);
    }
    return true;
}

// The mirror of getRaw: values are packed, the array is strided, and the bytes between vertices
// stay untouched, so writing through a view spares the other attributes in the block.
template <typename T>
bool VertexArray::setRaw(int first, int count, T const* values) {
    if (sizeof(T) != static_cast<size_t>(componentSize(m_componentType)) ||
        !validRange(first, count) || (count > 0 && !values))
        return false;
    auto* base = static_cast<unsigned char*>(getData());
    size_t const bytes = sizeof(T) * static_cast<size_t>(m_componentCount);
    for (int v = 0; v < count; ++v) {
        std::memcpy(base + static_cast<int64_t>(first + v) * m_dataStride,
                    values + static_cast<size_t>(v) * m_componentCount, bytes);
    }
    return true;
}

bool VertexArray::get(int first, int count, signed char* out) const {
    return getRaw(first, count, out);
}

bool VertexArray::get(int first, int count, midp::array<signed char>& out) const {
    return fits(count, out) && getRaw(first, count, out.begin());
}

bool VertexArray::get(int first, int count, short* out) const {
    return getRaw(first, count, out);
}

bool VertexArray::get(int first, int count, midp::array<short>& out) const {
    return fits(count, out) && getRaw(first, count, out.begin());
}

bool VertexArray::get(int first, int count, midp::array<int>& out) const {
    return fits(count, out) && getRaw(first, count, out.begin());
}

bool VertexArray::set(int first, int count, signed char const* values) {
    return setRaw(first, count, values);
}

bool VertexArray::set(int first, int count, short const* values) {
    return setRaw(first, count, values);
}

bool VertexArray::set(int first, int count, int const* values) {
    return setRaw(first, count, values);
}

bool VertexArray::set(int first, int count, float const* values) {
    return setRaw(first, count, values);
}

bool VertexArray::set(int first, int count, midp::array<signed char> const& values) {
    return fits(count, values) && setRaw(first, count, values.begin());
}

bool VertexArray::set(int first, int count, midp::array<short> const& values) {
    return fits(count, values) && setRaw(first, count, values.begin());
}

bool VertexArray::set(int first, int count, midp::array<int> const& values) {
    return fits(count, values) && setRaw(first, count, values.begin());
}

bool VertexArray::set(int first, int count, midp::array<float> const& values) {
    return fits(count, values) && setRaw(first, count, values.begin());
}

// Vertex v lands at data + offset + v * stride: with offset 8 and stride 16, vertex 2 starts at
// byte 40. Only the component bytes are copied, so other attributes already in the block survive.
// A source without data still gives a view, over whatever the block holds. The new object is
// returned without taking a reference.
VertexArray* createSharedVertexArray(VertexArray const* source, void* data, int offset, int stride,
                                     int vertexCount) {
    int const count = std::min(source->getVertexCount(), vertexCount);
    auto* shared = new VertexArray(count, source->getComponentCount(), source->getComponentType(),
                                   data, offset, stride);
    auto const* in = static_cast<unsigned char const*>(source->getData());
    auto* out = static_cast<unsigned char*>(shared->getData());
    int const bytes = source->getVertexDataSize();
    if (in) {
        for (int v = 0; v < count; ++v) {
            std::memcpy(out + static_cast<int64_t>(v) * stride,
                        in + static_cast<int64_t>(v) * source->getDataStride(),
                        static_cast<size_t>(bytes));
        }
    }
    return shared;
}

}  // namespace m3g
