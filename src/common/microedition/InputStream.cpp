/*
 * Builds block reads and skips on the single-byte read(), which subclasses may override with
 * faster ones.
 */
#include "microedition/InputStream.h"

#include "microedition/JString.h"

namespace midp {

Class* InputStream::getClass() const { return new InputStreamClass(); }

int InputStream::read(signed char* buffer, int n) {
    for (int i = 0; i < n; ++i) {
        int const byte = read();
        // With 3 bytes left, a request for 5 returns 3 and the next one -1.
        if (byte == -1) return i == 0 ? -1 : i;
        buffer[i] = static_cast<signed char>(byte);
    }
    return n;
}

long InputStream::skip(long n) {
    long skipped = 0;
    while (skipped < n && read() != -1) ++skipped;
    return skipped;
}

int InputStream::read(array<signed char>& bytes, int off, int n) {
    // A bad range returns -1, just like the end of the stream.
    if (off < 0 || n < 0 || off > bytes.length || n > bytes.length - off) return -1;
    if (n == 0) return 0;
    return read(static_cast<signed char*>(bytes.data()) + off, n);
}

}  // namespace midp
