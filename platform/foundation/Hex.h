// Hex digits as URL escapes, character references and hex texts spell them.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The digit's value, or -1 when c is not a hex digit (either case).
inline int hexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Undoes the escapes that are the marker and two hex digits (%XX in URLs, =XX in
// quoted-printable text); a marker not followed by two hex digits stays as it is.
inline std::string hexEscapesDecoded(std::string_view text, char marker) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        int const high = text[i] == marker && i + 2 < text.size() ? hexDigitValue(text[i + 1]) : -1;
        int const low = high >= 0 ? hexDigitValue(text[i + 2]) : -1;
        if (low >= 0) {
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

inline std::string percentDecode(std::string_view text) {
    return hexEscapesDecoded(text, '%');
}

// Every byte but RFC 3986's unreserved ones (letters, digits, "-", ".", "_", "~") as %XX, so
// no delimiter of any URL part survives.
inline std::string percentEncode(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto const byte = static_cast<unsigned char>(c);
        bool const unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                                byte == '_' || byte == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            out += HEX[byte >> 4];
            out += HEX[byte & 0xF];
        }
    }
    return out;
}

}  // namespace platform
