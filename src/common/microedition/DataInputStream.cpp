/*
 * Decodes numbers and texts from a wrapped stream on which it holds a reference. Multi-byte values
 * go through readFully, which keeps asking the wrapped stream until the block is full. Only
 * readByte and readFully set m_eof, and nothing here clears it, not even a reset or seek.
 */
#include "microedition/DataInputStream.h"

#include <cstring>

namespace midp {

DataInputStream::DataInputStream(InputStream* in) : m_in(in) { INCREF(m_in); }

DataInputStream::~DataInputStream() { DECREF(m_in); }

Class* DataInputStream::getClass() const { return new DataInputStreamClass(); }

signed char DataInputStream::readByte() {
    int const byte = read();
    // A data byte 0xFF also comes back as -1, so only m_eof tells it from the end.
    if (byte == -1) {
        m_eof = true;
        return -1;
    }
    return static_cast<signed char>(byte);
}

void DataInputStream::readFully(signed char* buffer, int n) {
    int filled = 0;
    while (filled < n) {
        int const got = m_in->read(buffer + filled, n - filled);
        // Zero counts as the end too, or the loop would never finish; bytes already stored stay in
        // the buffer.
        if (got <= 0) {
            m_eof = true;
            return;
        }
        filled += got;
    }
}

void DataInputStream::readFully(array<signed char>& bytes, int off, int n) {
    if (n < 1) return;
    // off is checked first so the subtraction cannot overflow, as off + n could.
    if (off < 0 || off > bytes.length || n > bytes.length - off) {
        m_eof = true;  // a range outside the array is refused like a short read
        return;
    }
    readFully(static_cast<signed char*>(bytes.data()) + off, n);
}

void DataInputStream::readFully(array<unsigned char>& bytes, int off, int n) {
    if (n < 1) return;
    if (off < 0 || off > bytes.length || n > bytes.length - off) {
        m_eof = true;
        return;
    }
    readFully(reinterpret_cast<signed char*>(bytes.data()) + off, n);
}

short DataInputStream::readShort() {
    // Zeroed because a short read leaves the tail untouched: a lone 0x12 gives 0x1200.
    signed char bytes[2] = {0, 0};
    readFully(bytes, 2);
    // Without the unsigned casts a low byte of 0xFF would sign-extend and wipe out the high byte.
    return static_cast<short>((static_cast<unsigned char>(bytes[0]) << 8) |
                              static_cast<unsigned char>(bytes[1]));
}

int DataInputStream::readUnsignedShort() { return static_cast<unsigned short>(readShort()); }

int DataInputStream::readInt() {
    signed char bytes[4] = {0, 0, 0, 0};
    readFully(bytes, 4);
    uint32_t value = 0;
    for (signed char b : bytes) value = (value << 8) | static_cast<unsigned char>(b);
    return static_cast<int>(value);
}

float DataInputStream::readFloat() {
    uint32_t const bits = static_cast<uint32_t>(readInt());
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

String* DataInputStream::readUTF() {
    // Fewer than two bytes cannot hold the length prefix, so nothing is consumed.
    if (m_in->available() <= 1) return new String();
    int const n = readUnsignedShort();
    if (n == 0) return new String();
    if (m_in->available() < n) {
        // A truncated text: the rest of the stream is skipped so the reader sees its end.
        m_in->skip(m_in->available());
        return new String();
    }
    array<signed char> bytes(n);
    readFully(bytes, 0, n);
    return new String(bytes, "UTF-8");
}

}  // namespace midp
