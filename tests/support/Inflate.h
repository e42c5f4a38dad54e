// Inflates a whole gzip member with zlib, for tests that check what a writer compressed.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <vector>

namespace testsupport {

// The decompressed bytes; empty when the data is not one complete gzip member.
inline std::vector<uint8_t> gunzip(std::vector<uint8_t> const& packed) {
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK)
        return {};
    std::vector<uint8_t> out(packed.size() * 4 + 1024);
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    int result = Z_OK;
    while (result == Z_OK) {
        if (stream.total_out == out.size())
            out.resize(out.size() * 2);
        stream.next_out = out.data() + stream.total_out;
        stream.avail_out = static_cast<uInt>(out.size() - stream.total_out);
        result = inflate(&stream, Z_FINISH);
        if (result == Z_BUF_ERROR && stream.avail_out == 0)
            result = Z_OK;
    }
    out.resize(result == Z_STREAM_END ? stream.total_out : 0);
    inflateEnd(&stream);
    return out;
}

}  // namespace testsupport
