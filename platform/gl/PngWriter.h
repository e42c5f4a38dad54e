// Writes the landscape screenshot: 8-bit RGBA pixels, rows top to bottom, as an opaque RGB
// PNG file through libpng. The screen shows the framebuffer's colour whatever its alpha, so the
// picture keeps the colour and drops the alpha (a half-transparent panel would otherwise look
// washed out in an image viewer).
// Limits: RGBA input only; the file is written under a temporary name and renamed into place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// False when the size does not match the pixels or the file cannot be written (nothing is
// left behind then).
bool writePng(std::string const& path, int width, int height, std::vector<uint8_t> const& rgba);

}  // namespace platform
