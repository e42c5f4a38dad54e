// The demo bundle's asset registry, "m3g_assets.bin", and the scene files its start-up, menu
// and loading screens load through it: the menu's box-built city and its camera path, the
// loading pages, the facade and frame textures and the reflection maps.
#pragma once

#include "content/BundleBuilder.h"

namespace content::demo {

void writeAssets(BundleBuilder& bundle);

}  // namespace content::demo
