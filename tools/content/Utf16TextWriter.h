// Writes UTF-8 text as UTF-16 with a byte-order mark (little-endian unless asked otherwise):
// the bundle's UTF-16 text files, the catalogue's strings and the store's texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace content {

// The file's bytes; false with the reason in error when the text is not UTF-8.
bool writeUtf16Text(std::string_view utf8, std::vector<uint8_t>& out, std::string& error,
                    bool bigEndian = false);

}  // namespace content
