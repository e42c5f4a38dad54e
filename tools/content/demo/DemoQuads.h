// The demo bundle's 2D layer: "quads.bin" with every quad group, quad, texture and animation
// the game's screens name by index (splash, title, intro, menu ribbons, buttons, frames,
// sliders, heads-up display, fades, effects, end-of-level and unlockable pictures), and the
// 78 texture files of the quad image table, drawn here as simple generated pictures.
#pragma once

#include "content/BundleBuilder.h"
#include "content/QuadFileWriter.h"

#include <cstdint>
#include <vector>

namespace content::demo {

// The quad file's description, as the part writes it.
quads::QuadFile demoQuadFile();
void writeDemoQuads(BundleBuilder& bundle);

// The picture of a quad image key (top row first, RGBA) and its size.
struct QuadPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
};
QuadPicture demoQuadPicture(int imageKey);
void writeDemoQuadTextures(BundleBuilder& bundle);

}  // namespace content::demo
