// A float view in the machine's own byte order over a direct byte buffer: the array that
// software skinning writes and GL reads as plain floats.
#pragma once

#include "nio/DirectByteBuffer.h"
#include "nio/FloatBuffer.h"

namespace nio {

class NativeDirectFloatBuffer : public FloatBuffer {
public:
    explicit NativeDirectFloatBuffer(DirectByteBuffer* source);
    ~NativeDirectFloatBuffer() override;
    NativeDirectFloatBuffer(NativeDirectFloatBuffer const&) = delete;
    NativeDirectFloatBuffer& operator=(NativeDirectFloatBuffer const&) = delete;

    bool isReadOnly() const override { return false; }
    ByteOrder const* order() const override { return ByteOrder::nativeOrder(); }
    void put(float value) override { m_data[m_position++] = value; }
    void put(int index, float value) override { m_data[index] = value; }
    void put(float const* source, int offset, int count) override;
    float* lockBuffer() override {
        ++m_lockCount;
        return m_data;
    }
    void unlock() override { --m_lockCount; }

    float* data() const { return m_data; }

private:
    DirectByteBuffer* m_source;
    float* m_data;
    int m_lockCount = 0;
};

}  // namespace nio
