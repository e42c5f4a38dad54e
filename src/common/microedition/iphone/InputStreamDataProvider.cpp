/*
 * Wraps InputStream calls in plain functions that report a null stream, an empty request or a
 * failed read as 0 bytes. InputStreamReadAll() builds on them to collect a whole stream up to a
 * limit.
 */
#include "microedition/iphone/InputStreamDataProvider.h"

#include <algorithm>
#include <climits>

namespace midp {

size_t InputStreamGetBytes(InputStream* stream, void* destination, size_t count) {
    if (!stream || !destination || count == 0)
        return 0;
    // The stream takes an int, so larger requests are cut to INT_MAX; callers must expect fewer
    // bytes than they asked for.
    int const asked = static_cast<int>(std::min<size_t>(count, INT_MAX));
    int const read = stream->read(static_cast<signed char*>(destination), asked);
    return read > 0 ? static_cast<size_t>(read) : 0;
}

int64_t InputStreamSkipBytes(InputStream* stream, int64_t count) {
    if (!stream || count <= 0)
        return 0;
    long const skipped = stream->skip(static_cast<long>(count));
    return skipped > 0 ? skipped : 0;
}

void InputStreamRewind(InputStream* stream) {
    if (stream)
        stream->reset();
}

void InputStreamRelease(InputStream* stream) {
    DECREF(stream);
}

bool InputStreamReadAll(InputStream* stream, size_t limit, std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (!stream)
        return false;
    // Holds a reference while reading; the loop leaves only by break, so the release below is
    // reached.
    INCREF(stream);
    constexpr size_t CHUNK = 64 * 1024;
    bool fits = true;
    for (;;) {
        size_t const used = bytes.size();
        // One byte past the limit tells a stream that is too long from one that just fits.
        size_t const room = std::min(CHUNK, limit + 1 - used);
        bytes.resize(used + room);
        size_t const got = InputStreamGetBytes(stream, bytes.data() + used, room);
        // Trims the unfilled tail after a short read, so that the next chunk follows on directly.
        bytes.resize(used + got);
        // A failed read looks the same as the end of the stream: the bytes so far are kept and the
        // result is true.
        if (got == 0)
            break;
        if (bytes.size() > limit) {
            fits = false;
            break;
        }
    }
    InputStreamRelease(stream);
    if (!fits)
        bytes.clear();
    return fits;
}

}  // namespace midp
