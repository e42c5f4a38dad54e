/*
 * Paints rectangles into an RGBA buffer and packs such a buffer into a PNG. pngFile puts a filter
 * byte before each row, compresses the rows in one go with zlib and wraps header, data and end
 * marker through chunk, which adds lengths and checksums. An empty result is its only sign of
 * failure.
 */
#include "content/PictureWriter.h"

#include "content/ByteWriter.h"

#include <zlib.h>

#include <algorithm>
#include <string_view>

namespace content {

namespace {

// A chunk: length, type, data and the CRC of type and data.
void chunk(std::vector<uint8_t>& out, std::string_view type, std::vector<uint8_t> const& data) {
    auto const put32 = [&out](uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<uint8_t>(value >> shift));
    };
    // The length counts the data alone, while the checksum covers type and data; typeAt marks
    // where that span starts, after the length.
    put32(static_cast<uint32_t>(data.size()));
    size_t const typeAt = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
    put32(static_cast<uint32_t>(crc));
}

}  // namespace

void Picture::fill(int x0, int y0, int x1, int y1, uint32_t rgbaColour) {
    // Clipping keeps the writes inside rgba; a rectangle wholly outside, or with its corners
    // swapped, leaves the loops with nothing to do. Pixels are overwritten, not blended.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width);
    y1 = std::min(y1, height);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            uint8_t* p = rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
            p[0] = static_cast<uint8_t>(rgbaColour >> 24);
            p[1] = static_cast<uint8_t>(rgbaColour >> 16);
            p[2] = static_cast<uint8_t>(rgbaColour >> 8);
            p[3] = static_cast<uint8_t>(rgbaColour);
        }
    }
}

std::vector<uint8_t> pngFile(Picture const& picture) {
    // The row copies below have no bounds checks of their own and rely on this size match.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != static_cast<size_t>(picture.width) * picture.height * 4) {
        return {};
    }
    // Each row starts with its filter: none.
    size_t const rowBytes = static_cast<size_t>(picture.width) * 4;
    std::vector<uint8_t> raw;
    // One extra byte per row: a 2 by 2 picture gives 2 * (8 + 1) = 18 bytes.
    raw.reserve((rowBytes + 1) * static_cast<size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        raw.push_back(0);
        auto const row = picture.rgba.begin() + static_cast<std::ptrdiff_t>(rowBytes * y);
        raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(rowBytes));
    }
    // packedSize goes in as the room available and comes back as the bytes used, hence the resize
    // afterwards.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) !=
        Z_OK)
        return {};
    packed.resize(packedSize);

    ByteWriter header;
    header.u32(static_cast<uint32_t>(picture.width));
    header.u32(static_cast<uint32_t>(picture.height));
    header.u8(8);  // bits per channel
    header.u8(6);  // RGBA
    header.u8(0);  // deflate
    header.u8(0);  // adaptive filtering
    header.u8(0);  // no interlacing
    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    chunk(file, "IHDR", header.take());
    chunk(file, "IDAT", packed);
    chunk(file, "IEND", {});
    return file;
}

}  // namespace content
