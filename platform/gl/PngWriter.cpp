/*
 * Packs the pixels to RGB in memory, writes them beside the target and then renames the result, so
 * a write that fails midway does not touch an earlier picture at the path.
 */
#include "platform/gl/PngWriter.h"

#include <png.h>

#include <cstdio>
#include <cstring>

namespace platform {

bool writePng(std::string const& path, int width, int height, std::vector<uint8_t> const& rgba) {
    // The signs are tested before the casts, as a negative int would become a huge size_t.
    if (path.empty() || width <= 0 || height <= 0 ||
        rgba.size() != size_t{static_cast<size_t>(width)} * static_cast<size_t>(height) * 4) {
        return false;
    }
    size_t const pixels = size_t{static_cast<size_t>(width)} * static_cast<size_t>(height);
    std::vector<uint8_t> rgb(pixels * 3);
    // Pixel 2 is read from bytes 8 to 10 and lands in bytes 6 to 8; byte 11, its alpha, is
    // skipped.
    for (size_t i = 0; i < pixels; ++i)
        std::memcpy(&rgb[i * 3], &rgba[i * 4], 3);
    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng checks this field before it accepts the structure.
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    std::string const temporary = path + ".tmp";
    // The simplified interface reports failures by result, with no jump out of this frame.
    bool const written =
        png_image_write_to_file(&image, temporary.c_str(), 0, rgb.data(), width * 3, nullptr) != 0;
    png_image_free(&image);
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace platform
