#include "platform/graphics/ImageDecoder.h"

#include <png.h>
#include <turbojpeg.h>

#include <cstring>
#include <fstream>
#include <vector>

namespace platform {

namespace {

bool hasPrefix(uint8_t const* data, size_t size, std::initializer_list<uint8_t> prefix) {
    if (!data || size < prefix.size())
        return false;
    return std::memcmp(data, prefix.begin(), prefix.size()) == 0;
}

bool isPng(uint8_t const* data, size_t size) {
    return hasPrefix(data, size, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A});
}

bool isJpeg(uint8_t const* data, size_t size) {
    return hasPrefix(data, size, {0xFF, 0xD8, 0xFF});
}

uint32_t bigEndian32(uint8_t const* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// True when the chunks after the signature run, each within the data, up to an IEND chunk.
// libpng stops reading after the last pixel row, so a file cut after it would pass.
bool endsWithIend(uint8_t const* data, size_t size) {
    size_t offset = 8;
    while (size - offset >= 12) {
        uint32_t const length = bigEndian32(data + offset);
        if (length > size - offset - 12)
            return false;
        if (std::memcmp(data + offset + 4, "IEND", 4) == 0)
            return true;
        offset += 12 + size_t{length};
    }
    return false;
}

// Room for the decoded picture, or an empty bitmap when the size is refused.
Bitmap allocate(long long width, long long height) {
    Bitmap bitmap;
    if (!isBitmapSizeAllowed(width, height))
        return bitmap;
    bitmap.width = static_cast<int>(width);
    bitmap.height = static_cast<int>(height);
    bitmap.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    return bitmap;
}

}  // namespace

Bitmap decodePng(uint8_t const* data, size_t size) {
    if (!isPng(data, size) || size > MAX_ENCODED_IMAGE_BYTES || !endsWithIend(data, size)) {
        return {};
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // The simplified reader keeps libpng's error jumps inside libpng and reports by result.
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        png_image_free(&image);
        return {};
    }
    Bitmap bitmap = allocate(image.width, image.height);
    if (bitmap.empty()) {
        png_image_free(&image);
        return {};
    }
    // B, G, R, A bytes: the native 0xAARRGGBB words, still with straight alpha.
    image.format = PNG_FORMAT_BGRA;
    int const ok = png_image_finish_read(&image, nullptr, bitmap.pixels.data(),
                                         static_cast<png_int_32>(bitmap.width * 4), nullptr);
    png_image_free(&image);
    if (!ok)
        return {};
    premultiply(bitmap.pixels.data(), bitmap.pixels.size());
    return bitmap;
}

Bitmap decodeJpeg(uint8_t const* data, size_t size) {
    if (!isJpeg(data, size) || size > MAX_ENCODED_IMAGE_BYTES)
        return {};
    tjhandle const decoder = tjInitDecompress();
    if (!decoder)
        return {};
    auto* const bytes = const_cast<unsigned char*>(data);
    auto const length = static_cast<unsigned long>(size);
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colourspace = 0;
    Bitmap bitmap;
    if (tjDecompressHeader3(decoder, bytes, length, &width, &height, &subsampling, &colourspace) ==
        0) {
        bitmap = allocate(width, height);
    }
    // A warning (a truncated file is one) counts as failure, and progressive files with
    // absurd scan counts are stopped early.
    if (!bitmap.empty() &&
        tjDecompress2(decoder, bytes, length,
                      reinterpret_cast<unsigned char*>(bitmap.pixels.data()), width, width * 4,
                      height, TJPF_BGRA, TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS) != 0) {
        bitmap = {};
    }
    tjDestroy(decoder);
    // JPEG pixels are opaque: nothing to premultiply.
    return bitmap;
}

Bitmap decodeImage(uint8_t const* data, size_t size) {
    if (isPng(data, size))
        return decodePng(data, size);
    if (isJpeg(data, size))
        return decodeJpeg(data, size);
    return {};
}

Bitmap decodeImageFile(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::vector<uint8_t> bytes;
    char chunk[65536];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes.insert(bytes.end(), chunk, chunk + in.gcount());
        if (bytes.size() > MAX_ENCODED_IMAGE_BYTES)
            return {};
    }
    return decodeImage(bytes.data(), bytes.size());
}

}  // namespace platform
