/*
 * Encodes numbers and texts, high byte first, into a wrapped stream on which it holds a reference.
 * The typed writers all end in the write overloads, which silently drop data once close() has let
 * the stream go. A null m_out therefore marks this stream as closed.
 */
#include "microedition/DataOutputStream.h"

#include <cstring>

namespace midp {

DataOutputStream::DataOutputStream(OutputStream* out) : m_out(out) { INCREF(m_out); }

// close() also drops the reference, and does nothing if the stream was closed earlier.
DataOutputStream::~DataOutputStream() { close(); }

Class* DataOutputStream::getClass() const { return new DataOutputStreamClass(); }

void DataOutputStream::write(unsigned char byte) {
    if (m_out) m_out->write(byte);
}

void DataOutputStream::write(array<signed char>& bytes) {
    if (m_out) m_out->write(bytes);
}

void DataOutputStream::write(array<signed char>& bytes, int off, int n) {
    if (m_out) m_out->write(bytes, off, n);
}

void DataOutputStream::write(void const* bytes, int n) {
    if (m_out) m_out->write(bytes, n);
}

bool DataOutputStream::close() {
    if (!m_out) return false;
    OutputStream* const out = m_out;
    // Cleared before the wrapped stream is closed, so a repeated or nested close returns false and
    // the reference is dropped just once.
    m_out = nullptr;
    bool const closed = out->close();
    DECREF(out);
    return closed;
}

void DataOutputStream::writeShort(short value) { writeUnsignedShort(static_cast<unsigned short>(value)); }

void DataOutputStream::writeUnsignedShort(unsigned short value) {
    unsigned char const bytes[2] = {static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value)};
    write(bytes, 2);
}

void DataOutputStream::writeInt(int value) {
    // Shifting an unsigned copy keeps negative values well defined: -2 goes out as FF FF FF FE.
    uint32_t const v = static_cast<uint32_t>(value);
    unsigned char const bytes[4] = {static_cast<unsigned char>(v >> 24),
                                    static_cast<unsigned char>(v >> 16),
                                    static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
    write(bytes, 4);
}

void DataOutputStream::writeFloat(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    // Shifts of 24, 16, 8 and 0 send 1.0f, bits 0x3F800000, as 3F 80 00 00.
    for (int shift = 24; shift >= 0; shift -= 8) write(static_cast<unsigned char>(bits >> shift));
}

void DataOutputStream::writeUTF(String* text) {
    ReferenceCountedHardReference hold(text);
    if (!text) {
        writeUnsignedShort(0);
        return;
    }
    array<signed char> bytes = text->getBytes("UTF-8");
    // The prefix counts encoded bytes, not characters: a lone é writes 00 02 C3 A9.
    writeUnsignedShort(static_cast<unsigned short>(bytes.length));
    if (bytes.length > 0) write(bytes.data(), bytes.length);
}

}  // namespace midp
