// Writes the more-games catalogue's strings file: the JSON text of the texts by language as
// UTF-16 with a byte-order mark (little-endian unless asked otherwise).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace content {

// The file's bytes; false with the reason in error when the text is not UTF-8.
bool writeCatalogueStrings(std::string_view utf8Json, std::vector<uint8_t>& out, std::string& error,
                           bool bigEndian = false);

}  // namespace content
