// Collects written bytes in a growing engine array.
#pragma once

#include "microedition/OutputStream.h"

namespace midp {

class ByteArrayOutputStream : public OutputStream {
public:
    ByteArrayOutputStream();

    Class* getClass() const override;

    using OutputStream::write;
    void write(unsigned char byte) override;
    void write(void const* bytes, int n) override;
    bool close() override { return true; }

    // Grows the buffer to exactly n bytes when it is shorter.
    void ensureCapacity(int n);
    void writeTo(OutputStream* target);
    void reset() { count = 0; }
    int size() const { return count; }
    // A copy of the bytes written so far.
    array<signed char> toByteArray() const;

private:
    array<signed char> buffer;
    int count = 0;
};

MIDP_CLASS_COMPANION(ByteArrayOutputStreamClass, "java.io.ByteArrayOutputStream");

}  // namespace midp
