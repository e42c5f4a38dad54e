// Base64 with the standard alphabet: ghost recordings, store receipts and address-book pictures
// travel in it. Pure functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Standard alphabet, "=" padding, no line breaks; empty for no bytes.
std::string base64Encode(uint8_t const* data, size_t length);

// Skips white space and "=" wherever they stand; none for any other character outside the
// alphabet (non-ASCII included) or a single character left over at the end.
std::optional<std::vector<uint8_t>> base64Decode(std::string_view text);

}  // namespace platform
