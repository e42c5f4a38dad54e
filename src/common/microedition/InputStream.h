// The abstract byte source of the runtime; files, byte arrays and the data reader build
// on it. Reads past the end give -1; nothing here throws.
#pragma once

#include "microedition/JArray.h"
#include "microedition/JString.h"

namespace midp {

class InputStream : public Object {
public:
    Class* getClass() const override;

    virtual int available() const { return 0; }
    virtual void close() {}
    virtual void mark(int /*readLimit*/) {}
    virtual bool markSupported() const { return false; }
    // The next byte as 0..255, or -1 at the end.
    virtual int read() = 0;
    // Up to n bytes; the count read, or -1 when nothing could be read.
    virtual int read(signed char* buffer, int n);
    virtual void reset() {}
    virtual long skip(long n);
    virtual long getPosition() { return -1; }
    // whence: 0 from the start, 1 from the current position, 2 from the end.
    virtual bool seek(long /*offset*/, int /*whence*/) { return false; }
    virtual long size() { return 0; }

    // n bytes into the array from index off; a range outside the array reads nothing.
    int read(array<signed char>& bytes, int off, int n);
    int read(array<signed char>& bytes) { return read(bytes, 0, bytes.length); }
};

MIDP_CLASS_COMPANION(InputStreamClass, "java.io.InputStream");

}  // namespace midp
