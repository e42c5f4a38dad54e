// The unlockables: "unlockables.bin" from content/demo/unlockables.json, and the full
// pictures the player can save (resources 238 to 257), drawn from the demo's unlockable
// quad pictures.
#pragma once

#include "content/BundleBuilder.h"

namespace content::demo {

void writeUnlockables(BundleBuilder& bundle);

}  // namespace content::demo
