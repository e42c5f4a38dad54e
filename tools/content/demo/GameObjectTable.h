// The game-object table "game_objects.bin", from content/demo/game_objects.json: the flags and
// collision group of every game-object type the level objects use.
#pragma once

#include "content/BundleBuilder.h"

namespace content::demo {

void writeGameObjectTable(BundleBuilder& bundle);

}  // namespace content::demo
