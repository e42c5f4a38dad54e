/*
 * Serves an engine array as a stream through one cursor, pos, which the reads, skip and seek all
 * move and keep between 0 and count.
 */
#include "microedition/ByteArrayInputStream.h"

#include "microedition/JString.h"

#include <algorithm>
#include <cstring>

namespace midp {

ByteArrayInputStream::ByteArrayInputStream(array<signed char>& bytes)
    : buffer(bytes), count(bytes.length) {}

Class* ByteArrayInputStream::getClass() const { return new ByteArrayInputStreamClass(); }

int ByteArrayInputStream::read() {
    if (pos >= count) return -1;
    // The unsigned cast keeps the byte 0xFF as 255, so it can't be mistaken for the -1 that marks
    // the end.
    return static_cast<unsigned char>(buffer[pos++]);
}

int ByteArrayInputStream::read(signed char* out, int n) {
    // A negative n counts as 0, and a request past the end is cut short: with 10 bytes, pos 8 and
    // n 5, k is 2.
    int const k = std::clamp(count - pos, 0, std::max(n, 0));
    if (k > 0) std::memcpy(out, static_cast<signed char const*>(buffer.data()) + pos, k);
    pos += k;
    return k;
}

long ByteArrayInputStream::skip(long n) {
    long const k = std::clamp(static_cast<long>(count - pos), 0L, std::max(n, 0L));
    pos += static_cast<int>(k);
    return k;
}

bool ByteArrayInputStream::seek(long offset, int whence) {
    long base;
    switch (whence) {
        case 0: base = 0; break;
        case 1: base = pos; break;
        case 2: base = count; break;
        default: return false;
    }
    long const target = base + offset;
    // An out-of-range target still moves the cursor, to the nearest end, though the result is
    // false.
    pos = static_cast<int>(std::clamp(target, 0L, static_cast<long>(count)));
    return target >= 0 && target <= count;
}

}  // namespace midp
