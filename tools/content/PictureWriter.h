// Writes pictures as PNG files (8-bit RGBA, no interlacing), for the bundle's pictures and the
// tests' image fixtures; zlib does the compressing.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace content {

// An RGBA picture, rows top to bottom, straight (not premultiplied) alpha.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    Picture(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
    // Paints the pixels of [x0, x1) x [y0, y1) inside the picture.
    void fill(int x0, int y0, int x1, int y1, uint32_t rgbaColour);
};

// The PNG file's bytes; empty when the size is not positive or the pixels do not match it.
std::vector<uint8_t> pngFile(Picture const& picture);

}  // namespace content
