// The demo bundle's animations: the 3D clip table from content/demo/anim3d.json, and the 2D
// running figure of the loading screens (its frames, sub-images, colours and picture), drawn
// here in code.
#pragma once

#include "content/BundleBuilder.h"

namespace content::demo {

// "anim3d.bin".
void writeAnimations3D(BundleBuilder& bundle);
// "animdata.bin", "image.bin", "color.bin" and "loading_run.png".
void writeAnimations2D(BundleBuilder& bundle);

}  // namespace content::demo
