/*
 * Decodes the UTF-8 one code point at a time and appends each as one or two UTF-16 units after the
 * byte-order mark. A broken sequence clears the output, so a caller never gets half a text; an
 * empty text gives the mark alone.
 */
#include "content/Utf16TextWriter.h"

namespace content {

namespace {

// The next code point of UTF-8 text at at; false on a broken sequence.
bool nextCodePoint(std::string_view text, size_t& at, char32_t& c) {
    // Plain char may be signed, which would make bytes from 0x80 up negative in the shifts below.
    auto const byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char const first = byte(at);
    size_t length = first < 0x80         ? 1
                    : (first >> 5) == 6  ? 2
                    : (first >> 4) == 14 ? 3
                    : (first >> 3) == 30 ? 4
                                         : 0;
    if (length == 0 || at + length > text.size())
        return false;
    // The mask keeps the lead byte's payload: E2 82 AC has length 3, mask 0x0F, and gives 2, then
    // 0x82, then 0x20AC.
    c = length == 1 ? first : first & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return false;
        c = c << 6 | (byte(at + i) & 0x3F);
    }
    at += length;
    return !(c >= 0xD800 && c < 0xE000) && c <= 0x10FFFF;
}

}  // namespace

bool writeUtf16Text(std::string_view utf8, std::vector<uint8_t>& out, std::string& error,
                    bool bigEndian) {
    out.clear();
    auto const put = [&](char16_t unit) {
        auto const high = static_cast<uint8_t>(unit >> 8);
        auto const low = static_cast<uint8_t>(unit);
        out.push_back(bigEndian ? high : low);
        out.push_back(bigEndian ? low : high);
    };
    put(0xFEFF);
    size_t at = 0;
    while (at < utf8.size()) {
        char32_t c = 0;
        if (!nextCodePoint(utf8, at, c)) {
            error = "the text is not UTF-8 at byte " + std::to_string(at);
            out.clear();
            return false;
        }
        if (c >= 0x10000) {
            // A surrogate pair carries ten bits in each half: 0x1F600 less 0x10000 is 0xF600,
            // giving D83D and DE00.
            put(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            put(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            put(static_cast<char16_t>(c));
        }
    }
    return true;
}

}  // namespace content
