#include "platform/gl/PngWriter.h"

#include <png.h>

#include <cstdio>
#include <cstring>

namespace platform {

bool writePng(std::string const& path, int width, int height, std::vector<uint8_t> const& rgba) {
    if (path.empty() || width <= 0 || height <= 0 ||
        rgba.size() != size_t{static_cast<size_t>(width)} * static_cast<size_t>(height) * 4) {
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    std::string const temporary = path + ".tmp";
    // The simplified interface reports failures by result, with no jump out of this frame.
    bool const written =
        png_image_write_to_file(&image, temporary.c_str(), 0, rgba.data(), width * 4, nullptr) != 0;
    png_image_free(&image);
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace platform
