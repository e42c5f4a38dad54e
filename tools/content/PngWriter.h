// Encodes pictures as PNG files (8-bit RGBA, no interlace) for the bundle's images.
#pragma once

#include <cstdint>
#include <vector>

namespace content {

// rgba holds width x height pixels, row by row from the top, 4 bytes each. Empty when the size
// does not match or zlib fails.
std::vector<uint8_t> writePng(uint32_t width, uint32_t height, std::vector<uint8_t> const& rgba);

}  // namespace content
