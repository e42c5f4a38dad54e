// The GL view's drawable: the colour storage of the 768x1024 portrait renderbuffer the view
// renders into, its presentation, and the last presented frame turned to landscape (for
// screenshots and tests). Backends: HeadlessDrawable and SdlWindowDrawable.
#pragma once

#include "platform/gl/Screen.h"

#include <cstdint>
#include <vector>

namespace platform {

// The view's colour formats: 16-bit RGB565 or 32-bit RGBA8.
enum class ColorFormat { RGB565, RGBA8 };

// Sizes are those of Screen.h: SURFACE_WIDTH x SURFACE_HEIGHT portrait, turned to
// LANDSCAPE_WIDTH x LANDSCAPE_HEIGHT.
class ViewDrawable {
public:
    virtual ~ViewDrawable() = default;

    // With the context current and the view's colour renderbuffer bound to GL_RENDERBUFFER:
    // gives that renderbuffer storage of the drawable's size and colour format, as the device
    // does from its drawable layer. False when nothing is bound or GL refuses the storage.
    virtual bool allocateColorStorage() = 0;

    // With the context current: shows what the colour renderbuffer holds now. False before
    // storage was allocated. The GL state the engine caches is left as it was.
    virtual bool present() = 0;

    // The last presented frame turned to landscape: LANDSCAPE_WIDTH x LANDSCAPE_HEIGHT RGBA
    // pixels, rows top to bottom; empty before the first present. Any thread.
    virtual std::vector<uint8_t> landscapeFrame() const = 0;
};

}  // namespace platform
