/*
 * Checks a bitmap, has TurboJPEG compress it into a buffer the library allocates, and copies the
 * bytes into a string before that buffer is freed.
 */
#include "platform/graphics/ImageEncoder.h"

#include <turbojpeg.h>

#include <algorithm>

namespace platform {

std::string encodeJpeg(Bitmap const& bitmap, int quality) {
    if (bitmap.empty() || !isBitmapSizeAllowed(bitmap.width, bitmap.height) ||
        bitmap.pixels.size() != static_cast<size_t>(bitmap.width) * bitmap.height)
        return {};
    tjhandle const encoder = tjInitCompress();
    if (!encoder)
        return {};
    // Null and 0 make TurboJPEG allocate the buffer itself, so tjFree must release it, after a
    // failure too.
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    std::string file;
    // B, G, R, A bytes in memory; the alpha byte is skipped.
    auto const* const pixels = reinterpret_cast<unsigned char const*>(bitmap.pixels.data());
    // Quality is clamped: 0 becomes 1, 150 becomes 100.
    if (tjCompress2(encoder, pixels, bitmap.width, bitmap.width * 4, bitmap.height, TJPF_BGRX,
                    &jpeg, &size, TJSAMP_420, std::clamp(quality, 1, 100), 0) == 0) {
        file.assign(reinterpret_cast<char const*>(jpeg), size);
    }
    tjFree(jpeg);
    tjDestroy(encoder);
    return file;
}

}  // namespace platform
