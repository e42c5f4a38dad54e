// Reads bytes from an engine array; the array's storage is shared, not copied.
#pragma once

#include "microedition/InputStream.h"

namespace midp {

class ByteArrayInputStream : public InputStream {
public:
    explicit ByteArrayInputStream(array<signed char>& bytes);

    Class* getClass() const override;

    using InputStream::read;
    int available() const override { return count - pos; }
    bool markSupported() const override { return true; }
    void mark(int /*readLimit*/) override { markPosition = pos; }
    void reset() override { pos = markPosition; }
    long getPosition() override { return pos; }
    long size() override { return count; }
    int read() override;
    // Returns 0 (not -1) at the end.
    int read(signed char* buffer, int n) override;
    long skip(long n) override;
    bool seek(long offset, int whence) override;

private:
    array<signed char> buffer;
    int count;
    int markPosition = 0;
    int pos = 0;
};

MIDP_CLASS_COMPANION(ByteArrayInputStreamClass, "java.io.ByteArrayInputStream");

}  // namespace midp
