/*
 * Writes the keyframes one after another without checking them against the count or version given,
 * which is what lets a caller build a mismatched file.
 */
#include "content/GhostFileWriter.h"

#include "content/ByteWriter.h"

#include <cmath>
#include <limits>

namespace content {

namespace {

int32_t truncatedFixed(float value) {
    // Truncation drops the fraction on both sides of zero: 1.7 units become 1 and -1.7 become -1.
    // Values beyond the 32-bit range are clamped instead of failing.
    double const scaled = std::trunc(static_cast<double>(value) * 65536.0);
    if (scaled <= std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    if (scaled >= std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(scaled);
}

}  // namespace

std::vector<uint8_t> writeGhostFile(std::vector<GhostFrame> const& frames, uint8_t version,
                                    int64_t count) {
    ByteWriter w;
    w.u8(version);
    w.i32(static_cast<int32_t>(count < 0 ? static_cast<int64_t>(frames.size()) : count));
    for (size_t i = 0; i < frames.size(); ++i) {
        GhostFrame const& frame = frames[i];
        // The first keyframe has no predecessor to measure from, so it is two bytes shorter than
        // the others.
        if (i > 0)
            w.u16(frame.time);
        for (float v : frame.position)
            w.i32(truncatedFixed(v));
        w.u16(frame.visual);
        w.i32(truncatedFixed(frame.blend));
    }
    return w.take();
}

}  // namespace content
