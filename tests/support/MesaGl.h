// Real OpenGL ES on Mesa for tests: a context current on the test's thread, a rectangle
// drawn in either API, and probes of a landscape frame.
#pragma once

#include "microedition/iphone/GLES.h"
#include "platform/gl/EglContext.h"
#include "platform/gl/ViewDrawable.h"
#include "support/ImageProbe.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace testsupport {

// A new context of the API made current on the calling thread; null when Mesa refuses.
std::unique_ptr<platform::EglContext> makeCurrentContext(platform::GlesApi api);

// The GL view's framebuffer, made through the state cache as the view makes it: colour
// storage from the drawable, 16-bit depth, the viewport over the whole surface. Leaves the
// framebuffer and the colour renderbuffer bound; 0 when it is not complete.
GLuint makeViewFramebuffer(midp::GLES& gles, platform::ViewDrawable& drawable);

// Fills GL pixels [x0, x1) x [y0, y1) (y up) of the bound framebuffer, whose viewport must be
// the 768x1024 surface, with an opaque colour: a fixed-function quad under ES 1.1, a small
// shader program under ES 2.0. Calls GL directly, past any state cache.
void drawRect(platform::GlesApi api, int x0, int y0, int x1, int y1, float r, float g, float b);

// The RGBA bytes of landscape pixel (x, y), y down, of a 1024x768 frame.
std::array<uint8_t, 4> landscapePixel(std::vector<uint8_t> const& frame, int x, int y);

// The box of the pixels in [x0, x1) x [y0, y1) of a landscape frame whose channel (0 red,
// 1 green, 2 blue) is above 128: bottom is the first such row (y runs down), top one past
// the last.
InkBox landscapeInk(std::vector<uint8_t> const& frame, int channel, int x0, int y0, int x1, int y1);

}  // namespace testsupport
