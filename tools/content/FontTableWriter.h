// Writes the font table "fonts.bin": the count, then per font its platform font name (used
// when not empty) or TrueType resource name, size in pixels, style (1 outline, 2 fill and
// outline, else fill), drop shadow, colours and the number of cached text images.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace content {

struct FontEntry {
    std::string systemName;
    std::string trueTypeName;
    float size = 20;
    int32_t style = 0;
    bool dropShadow = false;
    int32_t shadowX = 0;
    // Downward.
    int32_t shadowY = 0;
    int32_t shadowBlur = 0;
    uint32_t color = 0xFFFFFF;
    uint32_t outlineColor = 0x000000;
    uint32_t shadowColor = 0x80000000;
    int32_t cacheSlots = 16;
};

// False with the reason in error when a name is not UTF-8.
bool writeFontTable(std::span<FontEntry const> fonts, std::vector<uint8_t>& out,
                    std::string& error);

}  // namespace content
