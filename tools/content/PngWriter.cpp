/*
 * Turns raw RGBA pixels into a complete PNG in memory: writePng prefixes each row with its filter
 * byte, deflates all rows as one zlib stream, and wraps header, pixels and end marker through
 * chunk.
 */
#include "content/PngWriter.h"

#include "content/ByteWriter.h"

#include <zlib.h>

#include <string_view>

namespace content {
namespace {

// The CRC covers type and data but not the length, so start is taken after the length is written;
// the empty IEND chunk still gets a CRC over its four type bytes.
void chunk(ByteWriter& out, std::string_view type, std::vector<uint8_t> const& data) {
    out.u32(static_cast<uint32_t>(data.size()));
    size_t const start = out.size();
    out.bytes(type);
    out.bytes(data);
    uLong const crc = crc32(0, out.data().data() + start, static_cast<uInt>(out.size() - start));
    out.u32(static_cast<uint32_t>(crc));
}

}  // namespace

std::vector<uint8_t> writePng(uint32_t width, uint32_t height, std::vector<uint8_t> const& rgba) {
    if (width == 0 || height == 0 || rgba.size() != static_cast<size_t>(width) * height * 4)
        return {};
    // Each row starts with filter type 0 (none).
    std::vector<uint8_t> raw;
    raw.reserve(rgba.size() + height);
    for (uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);
        auto const row = rgba.begin() + static_cast<ptrdiff_t>(y) * width * 4;
        raw.insert(raw.end(), row, row + static_cast<ptrdiff_t>(width) * 4);
    }
    // compressBound gives the worst case; compress2 then overwrites packedSize with the real
    // length, so packed must be cut to it.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) !=
        Z_OK)
        return {};
    packed.resize(packedSize);

    ByteWriter out;
    out.bytes(std::string_view("\x89PNG\r\n\x1a\n", 8));
    ByteWriter header;
    header.u32(width);
    header.u32(height);
    header.u8(8);  // bit depth
    header.u8(6);  // RGBA
    header.u8(0);  // deflate
    header.u8(0);  // adaptive filtering
    header.u8(0);  // no interlace
    chunk(out, "IHDR", header.data());
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", {});
    return out.take();
}

}  // namespace content
