#include "platform/graphics/Bitmap.h"

#include <cstring>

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

void toRgbaBytes(uint32_t const* __restrict pixels, size_t count, uint8_t* __restrict rgba) {
    // Word by word: red and blue change places, and on this little-endian target the word
    // 0xAABBGGRR is the bytes R, G, B, A. Whole words let the compiler vectorise the loop,
    // which runs over the whole screen whenever the view kit's overlay moves.
    for (size_t i = 0; i < count; ++i) {
        uint32_t const p = pixels[i];
        uint32_t const swapped = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
        std::memcpy(rgba + 4 * i, &swapped, sizeof swapped);
    }
}

}  // namespace platform
