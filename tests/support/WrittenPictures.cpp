/*
 * Unpacks a bitmap's 32-bit pixels, alpha in the top byte, into a picture's separate red, green,
 * blue and alpha.
 */
#include "support/WrittenPictures.h"

namespace testsupport {

content::demo::Picture pictureOf(platform::Bitmap const& bitmap) {
    content::demo::Picture picture(bitmap.width, bitmap.height);
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            uint32_t const argb = bitmap.pixels[static_cast<size_t>(y) * bitmap.width + x];
            // For example, 0x80FF0000 becomes red 255, green 0, blue 0, alpha 128.
            picture.set(x, y,
                        {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                         static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 24)});
        }
    }
    return picture;
}

}  // namespace testsupport
