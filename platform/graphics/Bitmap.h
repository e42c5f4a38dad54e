// Stands in for the device's immutable bitmap images: a block of pixels in the one layout
// every bitmap here uses, with the conversions to and from the outside world's layouts.
// Limits: 8-bit premultiplied ARGB only; sides of 1 to MAX_IMAGE_SIDE pixels.
//
// Pixel layout (cairo's ARGB32): each pixel is one native-endian uint32_t 0xAARRGGBB whose
// colour is premultiplied by its alpha; on this little-endian target the bytes in memory are
// B, G, R, A. Rows follow each other with no padding (stride = width * 4), first row first.
// Reading a pixel as uint32_t gives the engine's 0xAARRGGBB value as it is; only the GL
// upload needs another byte order, and toRgbaBytes is the one place that reorders.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

static_assert(std::endian::native == std::endian::little,
              "the bitmap byte order assumes a little-endian target");

// Largest width or height of any bitmap; bigger sizes are refused, which also keeps
// width * height * 4 far inside size_t and int.
inline constexpr int MAX_IMAGE_SIDE = 8192;

// True when both sides are in 1..MAX_IMAGE_SIDE.
bool isBitmapSizeAllowed(long long width, long long height);

struct Bitmap {
    int width = 0;
    int height = 0;
    // width * height pixels in the layout above, top row first; empty for an empty bitmap.
    std::vector<uint32_t> pixels;

    bool empty() const { return pixels.empty(); }
};

// Turns straight-alpha pixels (B, G, R, A bytes, as the decoders write them) into the
// premultiplied layout, in place.
void premultiply(uint32_t* pixels, size_t count);

// Writes count pixels as R, G, B, A bytes (4 * count bytes), keeping the premultiplied values.
void toRgbaBytes(uint32_t const* pixels, size_t count, uint8_t* rgba);

}  // namespace platform
