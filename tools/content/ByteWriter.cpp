/*
 * Appends values to a growing byte vector. Wider integers are added as zero bytes and then filled
 * by patchU16 or patchU32, so byte order is decided in those two functions; floats, fixed-point
 * values and text lengths all pass through them. A refused value clears a flag that later writes
 * do not set again, so a caller can test each result or ask ok once at the end. Length fields need
 * beginLength before the data and endLength after it.
 */
#include "content/ByteWriter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace content {

namespace {

// Length of the valid UTF-8 sequence at the start of text, or 0 when it is not one (overlong
// forms, surrogates, values past U+10FFFF and cut sequences are all refused).
size_t sequenceLength(std::string_view text) {
    auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    uint8_t const lead = byte(0);
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    // The lead byte narrows this range for four leads. After 0xE0, for example, it starts at 0xA0,
    // so E0 80 80, an overlong form of zero, is refused.
    uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    if (byte(1) < low || byte(1) > high)
        return 0;
    for (size_t i = 2; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

}  // namespace

uint16_t halfBits(float value) {
    uint32_t const bits = std::bit_cast<uint32_t>(value);
    uint16_t const sign = static_cast<uint16_t>((bits >> 16) & 0x8000);
    int const exponent = static_cast<int>((bits >> 23) & 0xFF);
    uint32_t mantissa = bits & 0x7FFFFF;
    if (exponent == 0xFF) {
        // Infinity stays infinity; a NaN stays a quiet NaN.
        return sign | 0x7C00 | (mantissa ? 0x200 | (mantissa >> 13) : 0);
    }
    // Moves the exponent from the float bias of 127 to the half bias of 15: 1.0f has 127, gets 15
    // and ends as 0x3C00.
    int const e = exponent - 127 + 15;
    if (e >= 31)
        return sign | 0x7C00;
    if (e <= 0) {
        // Below 2^-25 a value is under half the smallest subnormal and rounds to signed zero. This
        // also takes zero itself and keeps the shift below at 24 or less.
        if (e < -10)
            return sign;
        // A subnormal half has no implied leading one, so the float's hidden bit is made explicit
        // before shifting.
        mantissa |= 0x800000;
        int const shift = 14 - e;
        uint32_t half = mantissa >> shift;
        uint32_t const rest = mantissa & ((1u << shift) - 1);
        uint32_t const halfway = 1u << (shift - 1);
        if (rest > halfway || (rest == halfway && (half & 1)))
            ++half;
        return static_cast<uint16_t>(sign | half);
    }
    // 65520.0f gives 0x7BFF with a rest of exactly 0x1000; the odd result rounds up to 0x7C00,
    // infinity.
    uint32_t half = (static_cast<uint32_t>(e) << 10) | (mantissa >> 13);
    uint32_t const rest = mantissa & 0x1FFF;
    // A carry out of the fraction moves into the exponent, up to infinity.
    if (rest > 0x1000 || (rest == 0x1000 && (half & 1)))
        ++half;
    return static_cast<uint16_t>(sign | half);
}

void ByteWriter::u16(uint16_t value, ByteOrder order) {
    m_bytes.push_back(0);
    m_bytes.push_back(0);
    patchU16(m_bytes.size() - 2, value, order);
}

void ByteWriter::u32(uint32_t value, ByteOrder order) {
    m_bytes.insert(m_bytes.end(), 4, 0);
    patchU32(m_bytes.size() - 4, value, order);
}

void ByteWriter::f32(float value, ByteOrder order) {
    u32(std::bit_cast<uint32_t>(value), order);
}

bool ByteWriter::fixed(double value, ByteOrder order) {
    double const scaled = std::round(value * 65536.0);
    // The test is negated so that NaN, which fails both comparisons, is refused before the cast.
    // 32767.5 fits, while 32768.0 scales to 2^31 and fails.
    if (!(scaled >= std::numeric_limits<int32_t>::min() &&
          scaled <= std::numeric_limits<int32_t>::max())) {
        return fail();
    }
    i32(static_cast<int32_t>(scaled), order);
    return true;
}

bool ByteWriter::text(std::string_view utf8, size_t maxBytes) {
    maxBytes = std::min<size_t>(maxBytes, 0xFFFF);
    size_t kept = 0;
    // The scan goes on past the cut so that invalid bytes further along still refuse the text
    // before anything is written. With maxBytes 4, three ASCII letters and a two-byte character
    // keep 3 bytes.
    for (size_t at = 0; at < utf8.size();) {
        size_t const length = sequenceLength(utf8.substr(at));
        if (length == 0)
            return fail();
        at += length;
        if (at <= maxBytes)
            kept = at;
    }
    u16(static_cast<uint16_t>(kept));
    bytes(utf8.substr(0, kept));
    return true;
}

ByteWriter::LengthMark ByteWriter::beginLength(unsigned width) {
    LengthMark mark{m_bytes.size(), width == 2 ? 2u : 4u, m_order};
    m_bytes.insert(m_bytes.end(), mark.width, 0);
    return mark;
}

// Marks may nest, because patching changes no positions; an outer length then includes the inner
// field and its data.
bool ByteWriter::endLength(LengthMark mark) {
    size_t const counted = m_bytes.size() - mark.at - mark.width;
    if (mark.width == 2) {
        if (counted > 0xFFFF)
            return fail();
        patchU16(mark.at, static_cast<uint16_t>(counted), mark.order);
    } else {
        if (counted > 0xFFFFFFFFu)
            return fail();
        patchU32(mark.at, static_cast<uint32_t>(counted), mark.order);
    }
    return true;
}

void ByteWriter::patchU16(size_t at, uint16_t value, ByteOrder order) {
    // Testing the position first keeps the unsigned subtraction from wrapping.
    if (at > m_bytes.size() || m_bytes.size() - at < 2) {
        fail();
        return;
    }
    uint8_t const high = static_cast<uint8_t>(value >> 8), low = static_cast<uint8_t>(value);
    m_bytes[at] = order == ByteOrder::Big ? high : low;
    m_bytes[at + 1] = order == ByteOrder::Big ? low : high;
}

void ByteWriter::patchU32(size_t at, uint32_t value, ByteOrder order) {
    if (at > m_bytes.size() || m_bytes.size() - at < 4) {
        fail();
        return;
    }
    for (int i = 0; i < 4; ++i) {
        int const shift = order == ByteOrder::Big ? 24 - 8 * i : 8 * i;
        m_bytes[at + i] = static_cast<uint8_t>(value >> shift);
    }
}

}  // namespace content
