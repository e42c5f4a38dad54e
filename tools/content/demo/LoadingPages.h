// The demo's loading screens: "loading_screen_data.bin" (resource 201) from
// content/demo/loading_screens.json, every page the levels, the two-player modes and the end
// of the story show, and the pictures the pages draw: the tall and the short page background
// (resources 236 and 237) and the stars (234).
#pragma once

#include "content/BundleBuilder.h"
#include "content/demo/Picture.h"

namespace content::demo {

void writeLoadingPages(BundleBuilder& bundle);

// A page's background picture, 256 pixels wide and of the height (512 or 1024).
Picture loadingPageBackground(int height);

}  // namespace content::demo
