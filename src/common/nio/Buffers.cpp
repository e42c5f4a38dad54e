/*
 * Moves bytes and 32-bit integers in and out of one heap block at a moving position, and lays a
 * float view over the same memory. Byte copies ignore the byte order, while integers go through
 * the buffer's current one. The view has no storage of its own, so it holds a reference to its
 * source for as long as it lives.
 */
#include "nio/DirectByteBuffer.h"
#include "nio/NativeDirectFloatBuffer.h"

#include <algorithm>
#include <cstring>

namespace nio {

ByteBuffer* ByteBuffer::allocateDirect(int capacity) { return new DirectByteBuffer(capacity); }

DirectByteBuffer::DirectByteBuffer(int capacity)
    : ByteBuffer(std::max(capacity, 0)), m_data(new signed char[std::max(capacity, 0)]) {}

DirectByteBuffer::~DirectByteBuffer() { delete[] m_data; }

FloatBuffer* DirectByteBuffer::asFloatBuffer() {
    // A new buffer is big-endian, so order(ByteOrder::nativeOrder()) has to come first or the
    // caller gets null.
    if (m_order != ByteOrder::nativeOrder()) return nullptr;
    return new NativeDirectFloatBuffer(this);
}

void DirectByteBuffer::put(signed char const* bytes, int n) {
    if (n <= 0 || n > remaining()) return;
    std::memcpy(m_data + m_position, bytes, static_cast<size_t>(n));
    m_position += n;
}

void DirectByteBuffer::putInt(int value) {
    if (remaining() < 4) return;
    m_order->putInt(m_data + m_position, value);
    m_position += 4;
}

void DirectByteBuffer::get(signed char* bytes, int n) {
    if (n <= 0 || n > remaining()) return;
    std::memcpy(bytes, m_data + m_position, static_cast<size_t>(n));
    m_position += n;
}

int DirectByteBuffer::getInt() {
    if (m_position < 0 || m_position > m_capacity - 4) return 0;  // never past the block
    int const value = m_order->getInt(m_data + m_position);
    m_position += 4;
    return value;
}

NativeDirectFloatBuffer::NativeDirectFloatBuffer(DirectByteBuffer* source)
    : FloatBuffer(std::max(source->remaining(), 0) / 4),
      m_source(source),
      m_data(reinterpret_cast<float*>(source->data() + (source->position() & ~3))) {
    // Paired with the DECREF in the destructor; without it the block could be freed under m_data.
    midp::INCREF(m_source);
}

NativeDirectFloatBuffer::~NativeDirectFloatBuffer() { midp::DECREF(m_source); }

void NativeDirectFloatBuffer::put(float const* source, int offset, int count) {
    if (count > 0) std::memcpy(m_data + m_position, source + offset, sizeof(float) * count);
    m_position += count;
}

}  // namespace nio
