// A buffer of bytes with a byte order (big-endian when made).
#pragma once

#include "nio/Buffer.h"
#include "nio/ByteOrder.h"

namespace nio {

class FloatBuffer;

class ByteBuffer : public Buffer {
public:
    explicit ByteBuffer(int capacity) : Buffer(capacity) { m_limit = capacity; }

    // A new direct buffer of that many bytes (count 0).
    static ByteBuffer* allocateDirect(int capacity);

    ByteOrder const* order() const { return m_order; }
    ByteBuffer* order(ByteOrder const* newOrder) {
        m_order = newOrder;
        return this;
    }

    virtual bool isReadOnly() const = 0;
    virtual FloatBuffer* asFloatBuffer() = 0;
    virtual void put(signed char const* bytes, int n) = 0;
    virtual void putInt(int value) = 0;
    virtual void get(signed char* bytes, int n) = 0;
    virtual int getInt() = 0;

protected:
    ByteOrder const* m_order = ByteOrder::BIG_ENDIAN_ORDER;
};

}  // namespace nio
