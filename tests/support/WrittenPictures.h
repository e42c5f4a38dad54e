// Pictures the content writers wrote, read back onto the demo's picture canvas so tests can
// measure their faces with the writers' own colour tools.
#pragma once

#include "content/demo/Picture.h"
#include "platform/graphics/Bitmap.h"

namespace testsupport {

// The decoded bitmap's pixels, straight alpha as the decoders give them.
content::demo::Picture pictureOf(platform::Bitmap const& bitmap);

}  // namespace testsupport
