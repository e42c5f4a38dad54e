/*
 * Converts between bytes and text, and decodes numeric character references. Base64 goes straight
 * to the platform functions, while the hexadecimal and reference work is done here. The decoder
 * copies plain text through and, for each reference, decides between keeping it as written,
 * decoding it and dropping it.
 */
#include "util/TextEncoding.h"

#include "platform/foundation/Base64.h"
#include "platform/foundation/Hex.h"
#include "platform/foundation/UnicodeText.h"

#include <array>

namespace util {

namespace {

constexpr char HEX_UPPER[] = "0123456789ABCDEF";

// The code point a reference body names ("x41" or "65"); none when it is no number or
// beyond Unicode.
std::optional<uint32_t> referencedCode(std::string_view body) {
    bool const hex = !body.empty() && (body[0] == 'x' || body[0] == 'X');
    if (hex)
        body.remove_prefix(1);
    if (body.empty())
        return std::nullopt;
    uint32_t code = 0;
    for (char c : body) {
        int const digit = platform::hexDigitValue(c);
        // Letters have digit values too, so a decimal body has to refuse 10 and above: "4A" is no
        // number without the x.
        if (digit < 0 || digit >= (hex ? 16 : 10))
            return std::nullopt;
        code = code * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
        // Checked after each digit, so code stays small enough that the next multiplication cannot
        // overflow, however long the body is.
        if (code > 0x10FFFF)
            return std::nullopt;
    }
    return code;
}

// Characters an XML document may hold.
bool allowedInXml(uint32_t code) {
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

bool makesMarkup(uint32_t code) {
    return code == '<' || code == '&' || code == '>' || code == '"' || code == '\'';
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::string base64Encoding(uint8_t const* data, size_t length) {
    return platform::base64Encode(data, length);
}

std::optional<std::vector<uint8_t>> dataWithBase64EncodedString(std::string_view text) {
    return platform::base64Decode(text);
}

std::string stringWithHexBytes(uint8_t const* data, size_t length) {
    std::string out;
    out.reserve(length * 2);
    // Null data gives an empty string whatever the length.
    for (size_t i = 0; data && i < length; ++i) {
        out += HEX_UPPER[data[i] >> 4];
        out += HEX_UPPER[data[i] & 0xF];
    }
    return out;
}

std::string stringWithHTMLDecodedString(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size() && isSpace(text[pos]))
        ++pos;
    while (pos < text.size()) {
        size_t const start = text.find("&#", pos);
        if (start == std::string_view::npos) {
            out.append(text.substr(pos));
            break;
        }
        out.append(text.substr(pos, start - pos));
        // Everything up to the next semicolon is taken as the body, so "a&#zz;b" comes out as
        // "ab".
        size_t const end = text.find(';', start + 2);
        if (end == std::string_view::npos) {
            // No end to the reference: the rest stays as it is.
            out.append(text.substr(start));
            break;
        }
        std::optional<uint32_t> const code =
            referencedCode(text.substr(start + 2, end - start - 2));
        // The markup test comes first because those characters are also allowed in XML: "&#60;"
        // stays as five characters, while "&#233;" becomes the two UTF-8 bytes of its character.
        if (code && makesMarkup(*code))
            out.append(text.substr(start, end + 1 - start));
        else if (code && allowedInXml(*code))
            platform::appendUtf8(out, *code);
        pos = end + 1;
    }
    return out;
}

}  // namespace util
