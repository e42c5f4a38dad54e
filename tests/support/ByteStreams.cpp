/*
 * Copies test bytes into an engine array and wraps it in a new stream, which the caller has to
 * hold.
 */
#include "support/ByteStreams.h"

#include "microedition/ByteArrayInputStream.h"

#include <cstring>

namespace testsupport {

midp::InputStream* byteStream(std::vector<uint8_t> const& bytes) {
    midp::array<signed char> data(static_cast<int>(bytes.size()));
    // An empty vector's data may be null, which memcpy does not allow even for zero bytes.
    if (!bytes.empty())
        std::memcpy(data.data(), bytes.data(), bytes.size());
    return new midp::ByteArrayInputStream(data);
}

}  // namespace testsupport
