// A heap block of bytes; the source of the native float view the renderers use.
#pragma once

#include "nio/ByteBuffer.h"

namespace nio {

class DirectByteBuffer : public ByteBuffer {
public:
    explicit DirectByteBuffer(int capacity);
    ~DirectByteBuffer() override;
    DirectByteBuffer(DirectByteBuffer const&) = delete;
    DirectByteBuffer& operator=(DirectByteBuffer const&) = delete;

    bool isReadOnly() const override { return false; }
    // A native float view (count 0) when the order is the native one, else null.
    FloatBuffer* asFloatBuffer() override;
    // Copy and advance, within the limit.
    void put(signed char const* bytes, int n) override;
    void putInt(int value) override;
    void get(signed char* bytes, int n) override;
    int getInt() override;

    signed char* data() const { return m_data; }

private:
    signed char* m_data;
};

}  // namespace nio
