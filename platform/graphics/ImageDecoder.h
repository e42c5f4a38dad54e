// Stands in for the device's image decoding: PNG through libpng's simplified reader and
// JPEG through libjpeg-turbo's TurboJPEG interface, both into a premultiplied Bitmap.
// Limits: whole files in memory; sides above MAX_IMAGE_SIDE, truncated or damaged data and
// warnings of either library all give an empty bitmap; no colour management beyond sRGB.
#pragma once

#include "platform/graphics/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Largest encoded file either decoder is handed; readers stop collecting bytes beyond it.
inline constexpr size_t MAX_ENCODED_IMAGE_BYTES = size_t{64} << 20;

// The picture with its top row first, or an empty bitmap when the data is not a whole,
// valid image of the format.
Bitmap decodePng(uint8_t const* data, size_t size);
Bitmap decodeJpeg(uint8_t const* data, size_t size);
// PNG or JPEG, told apart by the file's signature; anything else gives an empty bitmap.
Bitmap decodeImage(uint8_t const* data, size_t size);
// The same from a file; empty when it cannot be read or is larger than any image allowed.
Bitmap decodeImageFile(std::string const& path);

}  // namespace platform
