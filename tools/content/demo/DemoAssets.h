// The demo bundle's asset registry, "m3g_assets.bin", and the scene files its start-up, menu
// and loading screens load through it: the menu's box-built city and its camera path, the
// loading pages, the facade and frame textures and the reflection maps.
#pragma once

#include "content/BundleBuilder.h"
#include "content/demo/Picture.h"

namespace content::demo {

void writeAssets(BundleBuilder& bundle);

// The city at night behind the loading page: a starry sky over two rows of buildings, and the
// dark parapet of the roof the player stands on along the bottom, under the game's prompt.
// The page's model shows rows LOADING_FOOT_TOP and below behind the prompt.
Picture loadingBackdrop();
inline constexpr int LOADING_FOOT_TOP = 198;

}  // namespace content::demo
