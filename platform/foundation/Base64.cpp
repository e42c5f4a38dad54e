/*
 * Converts between bytes and Base64 text by moving bits through a 24-bit group: three bytes in and
 * four characters out when encoding, the reverse when decoding. The decoder looks each character
 * up in a reverse table built from the same alphabet the encoder writes with.
 */
#include "platform/foundation/Base64.h"

#include <array>

namespace platform {

namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Both markers lie above 63, the highest real digit value, so a table entry is never ambiguous.
constexpr uint8_t INVALID = 0xFF;
constexpr uint8_t SKIPPED = 0xFE;

// Built once, on first use (a function-local static is thread-safe to initialise).
std::array<uint8_t, 256> const& reverseAlphabet() {
    static std::array<uint8_t, 256> const table = [] {
        std::array<uint8_t, 256> t;
        t.fill(INVALID);
        for (uint8_t i = 0; i < 64; ++i)
            t[static_cast<uint8_t>(ALPHABET[i])] = i;
        for (char c : {' ', '\t', '\n', '\v', '\f', '\r', '='})
            t[static_cast<uint8_t>(c)] = SKIPPED;
        return t;
    }();
    return table;
}

}  // namespace

std::string base64Encode(uint8_t const* data, size_t length) {
    std::string out;
    if (!data || length == 0)
        return out;
    out.reserve((length + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        uint32_t const group =
            (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
        out += ALPHABET[(group >> 18) & 0x3F];
        out += ALPHABET[(group >> 12) & 0x3F];
        out += ALPHABET[(group >> 6) & 0x3F];
        out += ALPHABET[group & 0x3F];
    }
    // One or two bytes remain and are treated as the top of a group padded with zero bits. For
    // "Ma" (0x4D 0x61) the group is 0x4D6100, giving digits 19, 22 and 4, so "TWE" and one "=".
    size_t const left = length - i;
    if (left > 0) {
        uint32_t group = uint32_t{data[i]} << 16;
        if (left == 2)
            group |= uint32_t{data[i + 1]} << 8;
        out += ALPHABET[(group >> 18) & 0x3F];
        out += ALPHABET[(group >> 12) & 0x3F];
        out += left == 2 ? ALPHABET[(group >> 6) & 0x3F] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::vector<uint8_t>> base64Decode(std::string_view text) {
    auto const& table = reverseAlphabet();
    // Sized for the most the text can hold and cut to what it held: no growth on the way.
    std::vector<uint8_t> out(text.size() / 4 * 3 + 2);
    uint8_t* next = out.data();
    uint32_t group = 0;
    int collected = 0;
    for (char c : text) {
        uint8_t const value = table[static_cast<uint8_t>(c)];
        if (value == SKIPPED)
            continue;
        if (value == INVALID)
            return std::nullopt;
        group = (group << 6) | value;
        if (++collected == 4) {
            *next++ = static_cast<uint8_t>(group >> 16);
            *next++ = static_cast<uint8_t>(group >> 8);
            *next++ = static_cast<uint8_t>(group);
            group = 0;
            collected = 0;
        }
    }
    // A single character carries six bits, too few for a byte.
    if (collected == 1)
        return std::nullopt;
    // Two characters hold 12 bits and three hold 18; the low 4 or 2 are padding and are shifted
    // out unchecked. "TWE" collects 79236: shifted by 10 it gives 0x4D, by 2 it gives 0x61 in the
    // low byte.
    if (collected == 2) {
        *next++ = static_cast<uint8_t>(group >> 4);
    } else if (collected == 3) {
        *next++ = static_cast<uint8_t>(group >> 10);
        *next++ = static_cast<uint8_t>(group >> 2);
    }
    out.resize(static_cast<size_t>(next - out.data()));
    return out;
}

}  // namespace platform
