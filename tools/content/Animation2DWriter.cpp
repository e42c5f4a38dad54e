/*
 * Flattens animations, sub-image regions and colours into byte streams. Animations nest, with a
 * one-byte count before the frames and before each frame's primitives, and a primitive's kind
 * fixes how many values follow it. Sub-images and colours are bare runs of equal-sized records
 * without a count.
 */
#include "content/Animation2DWriter.h"

#include "content/ByteWriter.h"

namespace content {
namespace {

// How many 16-bit values a kind carries in the file.
size_t valuesOf(uint8_t kind) {
    // Kinds not listed carry no values, so only their kind byte is written. Kind 10 also lands in
    // the default, but the writer handles it before asking.
    switch (kind) {
        case 0:
        case 11:
            return 3;
        case 7:
            return 2;
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 8:
        case 12:
            return 4;
        default:
            return 0;
    }
}

}  // namespace

std::vector<uint8_t> writeAnimations2D(std::vector<Animation2D> const& animations) {
    ByteWriter out;
    for (Animation2D const& animation : animations) {
        out.u8(static_cast<uint8_t>(animation.frames.size()));
        for (Frame2D const& frame : animation.frames) {
            out.i16(frame.duration);
            out.u8(static_cast<uint8_t>(frame.primitives.size()));
            for (Primitive2D const& primitive : frame.primitives) {
                out.u8(primitive.kind);
                // This kind's value is a single byte instead of 16-bit values; a primitive without
                // values gets 0.
                if (primitive.kind == 10) {
                    out.u8(
                        static_cast<uint8_t>(primitive.values.empty() ? 0 : primitive.values[0]));
                    continue;
                }
                // Missing values become 0 and surplus ones are dropped, so the record keeps the
                // length its kind demands: kind 1 given 5, 6 is written as 5, 6, 0, 0.
                for (size_t i = 0; i < valuesOf(primitive.kind); ++i)
                    out.i16(i < primitive.values.size() ? primitive.values[i] : 0);
            }
        }
    }
    return out.take();
}

std::vector<uint8_t> writeSubImages2D(std::vector<SubImage2D> const& records) {
    ByteWriter out;
    for (SubImage2D const& record : records) {
        out.u16(record.imageSlot);
        out.u16(record.x);
        out.u16(record.y);
        out.u16(record.width);
        out.u16(record.height);
    }
    return out.take();
}

std::vector<uint8_t> writeColours2D(std::vector<std::array<uint8_t, 3>> const& colours) {
    ByteWriter out;
    for (auto const& colour : colours)
        out.bytes(colour);
    return out.take();
}

}  // namespace content
