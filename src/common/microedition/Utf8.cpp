/*
 * Converts between UTF-8 and UTF-16 one character at a time. Decoding reads a lead byte, gathers
 * its continuation bytes, checks the value and writes one unit or a surrogate pair. Both encoders
 * share characterAt and encodeCode and differ in what they do with a lone surrogate: encodePrefix
 * stops there, encode substitutes.
 */
#include "microedition/Utf8.h"

#include <cstdint>

namespace midp::utf8 {

bool decode(std::string_view bytes, std::u16string& out) {
    out.clear();
    // Enough for any input: no sequence gives more units than it has bytes, and four bytes give
    // two units.
    out.reserve(bytes.size());
    size_t i = 0;
    size_t const n = bytes.size();
    while (i < n) {
        uint8_t const lead = static_cast<uint8_t>(bytes[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        int extra;
        uint32_t code;
        uint32_t minimum;
        if ((lead & 0xE0) == 0xC0) {
            extra = 1, code = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, code = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, code = lead & 0x07, minimum = 0x10000;
        } else {
            // Reached by a continuation byte with no lead (80 to BF) and by F8 to FF, which start
            // no valid sequence.
            return false;
        }
        // n - i still counts the lead byte, so the sequence needs more than extra bytes: with 2
        // bytes left, a three-byte lead (extra 2) fails here, before any read past the end.
        if (n - i <= static_cast<size_t>(extra)) return false;
        for (int k = 1; k <= extra; ++k) {
            uint8_t const next = static_cast<uint8_t>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            code = (code << 6) | (next & 0x3F);
        }
        // The minimum catches overlong forms: C0 80 decodes to 0, below 0x80, and is refused.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        // Values above U+FFFF need a pair: U+1F600 leaves 0xF600, whose top ten bits give D83D and
        // low ten bits DE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

namespace {

// Reads one character at i: its code point and how many code units it takes; a lone
// surrogate gives units 1 and ok false.
struct Character {
    uint32_t code;
    size_t units;
    bool ok;
};

// i must be below text.size(). A high surrogate is joined only with a low one right after it: D83D
// DE00 gives U+1F600 and takes 2 units.
Character characterAt(std::u16string_view text, size_t i) {
    uint32_t const unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size()) {
        uint32_t const low = text[i + 1];
        if (low >= 0xDC00 && low <= 0xDFFF) {
            return {0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), 2, true};
        }
    }
    if (unit >= 0xD800 && unit <= 0xDFFF) return {unit, 1, false};
    return {unit, 1, true};
}

// Writes 1 to 4 bytes and returns how many; out must have room for 4. It does no checks, so
// surrogates must be sorted out by the caller.
size_t encodeCode(uint32_t code, char* out) {
    if (code < 0x80) {
        out[0] = static_cast<char>(code);
        return 1;
    }
    if (code < 0x800) {
        out[0] = static_cast<char>(0xC0 | (code >> 6));
        out[1] = static_cast<char>(0x80 | (code & 0x3F));
        return 2;
    }
    if (code < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (code >> 12));
        out[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (code & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (code >> 18));
    out[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (code & 0x3F));
    return 4;
}

}  // namespace

size_t encodePrefix(std::u16string_view text, char* out, size_t capacity) {
    size_t written = 0;
    char buffer[4];
    for (size_t i = 0; i < text.size();) {
        Character const c = characterAt(text, i);
        if (!c.ok) break;
        // Encoded into a side buffer first, so the size is known before out is touched and no
        // character is split. With capacity 4, a 2-byte character followed by a 3-byte one returns
        // 2.
        size_t const size = encodeCode(c.code, buffer);
        if (written + size > capacity) break;
        for (size_t k = 0; k < size; ++k) out[written + k] = buffer[k];
        written += size;
        i += c.units;
    }
    return written;
}

std::string encode(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    char buffer[4];
    for (size_t i = 0; i < text.size();) {
        Character const c = characterAt(text, i);
        // The replacement takes three bytes, EF BF BD, and the loop moves on by the one bad unit.
        size_t const size = encodeCode(c.ok ? c.code : 0xFFFD, buffer);
        out.append(buffer, size);
        i += c.units;
    }
    return out;
}

}  // namespace midp::utf8
