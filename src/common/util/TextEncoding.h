// The leaderboard client's text conversions: ghost recordings travel as Base64, the push
// device token as hexadecimal, and the user-list reply has its numeric character references
// decoded before it is parsed. Pure functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace util {

// Standard alphabet, "=" padding, no line breaks; empty for no bytes.
std::string base64Encoding(uint8_t const* data, size_t length);

// Skips white space and "=" wherever they stand; none for any other character outside the
// alphabet (non-ASCII included) or a single character left over at the end.
std::optional<std::vector<uint8_t>> dataWithBase64EncodedString(std::string_view text);

// Two upper-case hexadecimal digits per byte.
std::string stringWithHexBytes(uint8_t const* data, size_t length);

// Decodes numeric character references ("&#233;", "&#xE9;") into UTF-8 so that names the
// players chose read whole: a body starting with "x" is hexadecimal, digits alone decimal.
// References to characters that would make markup ("<", "&", ">", quotes) stay as written
// for the XML parser to read as text; references to characters XML does not allow, and bodies
// that are no number, are dropped. White space at the very start of the text is skipped.
std::string stringWithHTMLDecodedString(std::string_view text);

}  // namespace util
