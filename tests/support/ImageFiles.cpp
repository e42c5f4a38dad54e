/*
 * Makes test pictures in memory and encodes them with libpng and TurboJPEG. The pieces share one
 * layout, four bytes per pixel in tightly packed rows, which the encoders rely on when they pass
 * the buffer on. Pixel words for comparison come from argb, and premultiplied turns such a word
 * into its premultiplied form.
 */
#include "support/ImageFiles.h"

#include "microedition/ByteArrayInputStream.h"

#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace testsupport {

// In a picture 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92, and its alpha is byte
// 95.
uint32_t RgbaPicture::argb(int x, int y) const {
    size_t const i = (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4;
    return (uint32_t{rgba[i + 3]} << 24) | (uint32_t{rgba[i]} << 16) |
           (uint32_t{rgba[i + 1]} << 8) | rgba[i + 2];
}

RgbaPicture gradientPicture(int width, int height, bool withAlpha) {
    RgbaPicture picture{width, height, {}};
    picture.rgba.resize(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &picture.rgba[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = static_cast<uint8_t>(x * 7 + y);
            p[1] = static_cast<uint8_t>(y * 5 + 3);
            p[2] = static_cast<uint8_t>((x ^ y) * 3);
            // Five columns get alpha 0, 63, 127, 191 and 255; a single column gets 128, which
            // avoids dividing by zero.
            p[3] = withAlpha ? static_cast<uint8_t>(width > 1 ? x * 255 / (width - 1) : 128) : 255;
        }
    }
    return picture;
}

std::vector<uint8_t> encodePng(RgbaPicture const& picture) {
    // The lambda takes each byte by reference to learn its position from its address; only every
    // fourth byte, the alpha, has to be 255.
    bool const opaque = std::all_of(
        picture.rgba.begin(), picture.rgba.end(),
        [&](uint8_t const& b) { return (&b - picture.rgba.data()) % 4 != 3 || b == 255; });
    std::vector<uint8_t> rgb;
    void const* rows = picture.rgba.data();
    if (opaque) {
        for (size_t i = 0; i < picture.rgba.size(); i += 4) {
            rgb.insert(rgb.end(), picture.rgba.begin() + i, picture.rgba.begin() + i + 3);
        }
        rows = rgb.data();
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = opaque ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer, this call only reports the size needed; the second call writes the file.
    png_image_write_to_memory(&image, nullptr, &size, 0, rows, 0, nullptr);
    std::vector<uint8_t> file(size);
    if (!png_image_write_to_memory(&image, file.data(), &size, 0, rows, 0, nullptr))
        file.clear();
    file.resize(size);
    png_image_free(&image);
    return file;
}

std::vector<uint8_t> encodeJpeg(RgbaPicture const& picture, int quality) {
    tjhandle const encoder = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    std::vector<uint8_t> file;
    // Given a null buffer, TurboJPEG allocates one itself, which is why tjFree must release it. On
    // failure the file stays empty.
    if (tjCompress2(encoder, picture.rgba.data(), picture.width, picture.width * 4, picture.height,
                    TJPF_RGBA, &jpeg, &size, TJSAMP_444, quality, 0) == 0) {
        file.assign(jpeg, jpeg + size);
    }
    tjFree(jpeg);
    tjDestroy(encoder);
    return file;
}

// For 0x80FF4000 alpha is 128, so red 255 becomes 128 and green 64 becomes 32 (from 32.1), giving
// 0x80802000.
uint32_t premultiplied(uint32_t argb) {
    uint32_t const a = argb >> 24;
    auto scale = [a](uint32_t c) { return static_cast<uint32_t>(std::lround(c * a / 255.0)); };
    return (a << 24) | (scale((argb >> 16) & 255) << 16) | (scale((argb >> 8) & 255) << 8) |
           scale(argb & 255);
}

}  // namespace testsupport
