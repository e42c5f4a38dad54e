// Stands in for the device's JPEG representation of a picture: libjpeg-turbo's TurboJPEG
// compressor over a Bitmap. Limits: JPEG has no alpha, so the premultiplied colour is what is
// kept (a see-through pixel comes out over black); 4:2:0 chroma; the file is built in memory.
#pragma once

#include "platform/graphics/Bitmap.h"

#include <string>

namespace platform {

// The picture as a baseline JPEG file at quality 1 to 100; empty when the bitmap is empty or
// the compressor fails.
std::string encodeJpeg(Bitmap const& bitmap, int quality);

}  // namespace platform
