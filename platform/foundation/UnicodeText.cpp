/*
 * Encodes code points as UTF-8, converts UTF-16 bytes through that encoder, and counts the UTF-16
 * units of a UTF-8 text without decoding it. Nothing is kept between calls.
 */
#include "platform/foundation/UnicodeText.h"

namespace platform {

void appendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        // The lead byte carries the top bits and the next byte the low six: U+00E9 becomes C3 A9.
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::optional<std::string> utf8FromUtf16(std::string_view bytes) {
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    auto const byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    bool bigEndian = true;
    size_t at = 0;
    // The mark is skipped, so it does not reach the output.
    if (bytes.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF) {
        at = 2;
    } else if (bytes.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE) {
        bigEndian = false;
        at = 2;
    }
    auto const unit = [&](size_t i) -> uint32_t {
        return bigEndian ? (byte(i) << 8 | byte(i + 1)) : (byte(i + 1) << 8 | byte(i));
    };
    std::string out;
    out.reserve(bytes.size() / 2);
    while (at < bytes.size()) {
        uint32_t code = unit(at);
        at += 2;
        // A low surrogate is valid just after a high one, and that case consumes it below; one met
        // here stands alone.
        if (code >= 0xDC00 && code <= 0xDFFF)
            return std::nullopt;
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (at >= bytes.size())
                return std::nullopt;
            uint32_t const low = unit(at);
            if (low < 0xDC00 || low > 0xDFFF)
                return std::nullopt;
            at += 2;
            // Each half gives ten bits above 0x10000: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(out, code);
    }
    return out;
}

// Continuation bytes (10xxxxxx) add nothing: the two bytes C3 A9 count 1, the four bytes F0 9F 98
// 80 count 2. The input is taken to be valid UTF-8.
size_t utf16Length(std::string_view utf8) {
    size_t units = 0;
    for (unsigned char const c : utf8) {
        // Each lead byte starts a code point; four-byte ones take a surrogate pair.
        if ((c & 0xC0) != 0x80)
            units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

}  // namespace platform
