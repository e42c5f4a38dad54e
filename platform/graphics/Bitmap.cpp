#include "platform/graphics/Bitmap.h"

namespace platform {

bool isBitmapSizeAllowed(long long width, long long height) {
    return width >= 1 && height >= 1 && width <= MAX_IMAGE_SIDE && height <= MAX_IMAGE_SIDE;
}

void premultiply(uint32_t* pixels, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        uint32_t const p = pixels[i];
        uint32_t const a = p >> 24;
        if (a == 255)
            continue;
        // Rounded c * a / 255, exact for every 8-bit pair.
        auto scale = [a](uint32_t c) {
            uint32_t const t = c * a + 128;
            return (t + (t >> 8)) >> 8;
        };
        pixels[i] = (a << 24) | (scale((p >> 16) & 255) << 16) | (scale((p >> 8) & 255) << 8) |
                    scale(p & 255);
    }
}

void toRgbaBytes(uint32_t const* pixels, size_t count, uint8_t* rgba) {
    for (size_t i = 0; i < count; ++i) {
        uint32_t const p = pixels[i];
        rgba[4 * i] = static_cast<uint8_t>(p >> 16);
        rgba[4 * i + 1] = static_cast<uint8_t>(p >> 8);
        rgba[4 * i + 2] = static_cast<uint8_t>(p);
        rgba[4 * i + 3] = static_cast<uint8_t>(p >> 24);
    }
}

}  // namespace platform
