/*
 * Writes a 16-bit clip count, then each clip's frames, flag and counted entries. Failure is an
 * empty vector, which differs from a table of no clips, since that still holds its two count
 * bytes.
 */
#include "content/AnimationTableWriter.h"

#include "content/ByteWriter.h"

namespace content {

std::vector<uint8_t> writeAnimationTable(std::vector<AnimationClip> const& clips) {
    if (clips.size() > 0x7FFF)
        return {};
    ByteWriter out;
    out.i16(static_cast<int16_t>(clips.size()));
    for (AnimationClip const& clip : clips) {
        // Returning here discards the clips already written.
        if (clip.entries.size() > 0x7FFF)
            return {};
        out.i16(clip.startFrame);
        out.i16(clip.endFrame);
        out.boolean(clip.flag);
        out.i16(static_cast<int16_t>(clip.entries.size()));
        for (AnimationClip::Entry const& entry : clip.entries) {
            out.i16(entry.a);
            out.i16(entry.b);
            out.i8(entry.c);
        }
    }
    return out.take();
}

}  // namespace content
