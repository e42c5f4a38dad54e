// PNG and JPEG files made in memory for decoder tests, and a test picture whose every pixel
// is different, so that flips, offsets and channel swaps show.
#pragma once

#include "support/ByteStreams.h"

#include "microedition/InputStream.h"

#include <cstdint>
#include <vector>

namespace testsupport {

// Straight-alpha R, G, B, A bytes, rows top to bottom.
struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    // The pixel as 0xAARRGGBB with straight alpha.
    uint32_t argb(int x, int y) const;
};

// Distinct colours by position; alpha from 0 to 255 across the columns when withAlpha,
// else opaque.
RgbaPicture gradientPicture(int width, int height, bool withAlpha);

// The picture as a PNG file (8-bit RGBA, or RGB when every pixel is opaque).
std::vector<uint8_t> encodePng(RgbaPicture const& picture);
// The picture as a baseline 4:4:4 JPEG file (alpha dropped).
std::vector<uint8_t> encodeJpeg(RgbaPicture const& picture, int quality = 95);

// 0xAARRGGBB with its colour premultiplied by its alpha, rounded as the decoders round.
uint32_t premultiplied(uint32_t argb);

}  // namespace testsupport
