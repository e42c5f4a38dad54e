/*
 * Builds the whole table in a local writer and hands it over at the end, so a refused name leaves
 * the caller's output untouched. Both names are written for each font, even when empty, which
 * keeps the field sequence the same.
 */
#include "content/FontTableWriter.h"

#include "content/ByteWriter.h"

namespace content {

bool writeFontTable(std::span<FontEntry const> fonts, std::vector<uint8_t>& out,
                    std::string& error) {
    ByteWriter writer;
    writer.i32(static_cast<int32_t>(fonts.size()));
    for (size_t i = 0; i < fonts.size(); ++i) {
        FontEntry const& font = fonts[i];
        if (!writer.text(font.systemName) || !writer.text(font.trueTypeName)) {
            // The number in the message is the font's zero-based place in the input.
            error = "font " + std::to_string(i) + ": a name is not UTF-8";
            return false;
        }
        writer.f32(font.size);
        writer.i32(font.style);
        writer.i32(font.dropShadow ? 1 : 0);
        writer.i32(font.shadowX);
        writer.i32(font.shadowY);
        writer.i32(font.shadowBlur);
        writer.u32(font.color);
        writer.u32(font.outlineColor);
        writer.u32(font.shadowColor);
        writer.i32(font.cacheSlots);
    }
    out = writer.take();
    return true;
}

}  // namespace content
