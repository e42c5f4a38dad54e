// Conversions between the encodings the bundle's and the servers' texts come in: UTF-8 inside
// the program, UTF-16 in some bundle files. Pure functions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Appends the code point as UTF-8 (one to four bytes); the caller passes a valid code point.
void appendUtf8(std::string& out, uint32_t code);

// UTF-16 bytes as UTF-8: a byte-order mark decides the byte order, big-endian without one (as
// Unicode reads unmarked UTF-16). None for an odd length or a lone surrogate.
std::optional<std::string> utf8FromUtf16(std::string_view bytes);

// The UTF-8 text's length in UTF-16 units, as the device counts a text's length.
size_t utf16Length(std::string_view utf8);

}  // namespace platform
