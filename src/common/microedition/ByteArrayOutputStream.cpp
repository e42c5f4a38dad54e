/*
 * Appends bytes at count in a buffer whose length is only its capacity, so whatever leaves the
 * stream is bounded by count.
 */
#include "microedition/ByteArrayOutputStream.h"

#include "microedition/JString.h"

#include <cstring>

namespace midp {

ByteArrayOutputStream::ByteArrayOutputStream() : buffer(32) {}

Class* ByteArrayOutputStream::getClass() const { return new ByteArrayOutputStreamClass(); }

void ByteArrayOutputStream::write(unsigned char byte) {
    // Doubling keeps runs of single-byte writes from copying each time: the 33rd byte grows the
    // first 32 to 64.
    if (count == buffer.length) ensureCapacity(buffer.length * 2);
    buffer[count++] = static_cast<signed char>(byte);
}

void ByteArrayOutputStream::write(void const* bytes, int n) {
    if (n <= 0) return;
    // Grows to the exact size needed, so a single-byte write right after a growth here doubles the
    // buffer.
    ensureCapacity(count + n);
    std::memcpy(static_cast<signed char*>(buffer.data()) + count, bytes, static_cast<size_t>(n));
    count += n;
}

void ByteArrayOutputStream::ensureCapacity(int n) {
    if (buffer.length >= n) return;
    array<signed char> grown(n);
    if (buffer.length > 0) {
        std::memcpy(grown.data(), buffer.data(), static_cast<size_t>(buffer.length));
    }
    buffer = grown;
}

void ByteArrayOutputStream::writeTo(OutputStream* target) {
    ReferenceCountedHardReference hold(target);
    // Passes count, not buffer.length, so the spare capacity isn't written out.
    if (target) target->write(buffer, 0, count);
}

array<signed char> ByteArrayOutputStream::toByteArray() const {
    array<signed char> bytes(count);
    if (count > 0) std::memcpy(bytes.data(), buffer.data(), static_cast<size_t>(count));
    return bytes;
}

}  // namespace midp
