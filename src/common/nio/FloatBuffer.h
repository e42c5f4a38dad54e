// A buffer of floats (capacity in floats; the limit stays 0 until set).
#pragma once

#include "nio/Buffer.h"
#include "nio/ByteOrder.h"

namespace nio {

class FloatBuffer : public Buffer {
public:
    explicit FloatBuffer(int capacity) : Buffer(capacity) {}

    virtual bool isReadOnly() const = 0;
    virtual ByteOrder const* order() const = 0;
    virtual void put(float value) = 0;
    virtual void put(int index, float value) = 0;
    virtual void put(float const* source, int offset, int count) = 0;
    virtual float* lockBuffer() = 0;
    virtual void unlock() = 0;
};

}  // namespace nio
