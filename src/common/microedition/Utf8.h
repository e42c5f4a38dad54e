// The engine's strict UTF-8 codec between bytes and UTF-16 code units. Strict: overlong
// forms, encoded surrogates, values past U+10FFFF and truncated sequences are errors.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace midp::utf8 {

// Decodes all of bytes; false (and out unspecified) when any byte sequence is invalid.
bool decode(std::string_view bytes, std::u16string& out);

// Encodes whole characters into out (at most capacity bytes) and stops before the first
// character that does not fit or cannot be encoded (a lone surrogate). Returns the bytes
// written.
size_t encodePrefix(std::u16string_view text, char* out, size_t capacity);

// Encodes the whole text; lone surrogates become U+FFFD.
std::string encode(std::u16string_view text);

}  // namespace midp::utf8
