// The demo's level table "level_data.bin" (resource 200), from content/demo/levels.json: the
// tutorials, the story chapters and the two-player levels with their model sets.
#pragma once

#include "content/BundleBuilder.h"

namespace content::demo {

void writeLevelTable(BundleBuilder& bundle);

}  // namespace content::demo
