/*
 * Converts a 32-bit integer to and from four bytes in little-endian, big-endian or machine order.
 * The first two shift the bytes into place and so give the same layout on any machine; the native
 * one copies memory as it stands. None keeps state, so one constant object of each is enough.
 */
#include "nio/ByteOrder.h"

#include <cstdint>
#include <cstring>

namespace nio {

namespace {

LittleEndianByteOrder const g_littleEndian;
BigEndianByteOrder const g_bigEndian;
NativeByteOrder const g_native;

}  // namespace

ByteOrder const* const ByteOrder::BIG_ENDIAN_ORDER = &g_bigEndian;
ByteOrder const* const ByteOrder::LITTLE_ENDIAN_ORDER = &g_littleEndian;
ByteOrder const* const ByteOrder::NATIVE = &g_native;

void LittleEndianByteOrder::putInt(signed char* p, int value) const {
    uint32_t const v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<signed char>(v >> (8 * i));
}

int LittleEndianByteOrder::getInt(signed char const* p) const {
    uint32_t v = 0;
    // The cast to unsigned char stops sign extension: byte 0x80 would otherwise widen to
    // 0xFFFFFF80 and fill the higher bytes with ones.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return static_cast<int>(v);
}

void BigEndianByteOrder::putInt(signed char* p, int value) const {
    uint32_t const v = static_cast<uint32_t>(value);
    // 0x01020304 is stored as 01 02 03 04.
    for (int i = 0; i < 4; ++i) p[i] = static_cast<signed char>(v >> (8 * (3 - i)));
}

int BigEndianByteOrder::getInt(signed char const* p) const {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return static_cast<int>(v);
}

void NativeByteOrder::putInt(signed char* p, int value) const { std::memcpy(p, &value, 4); }

int NativeByteOrder::getInt(signed char const* p) const {
    int value;
    std::memcpy(&value, p, 4);
    return value;
}

}  // namespace nio
