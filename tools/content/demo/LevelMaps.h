// The demo level maps, from the readable descriptions in content/demo/levels/*.json: rooftops,
// blocks, beams, ramps and zones become collision shapes with scenery tiled from the palette
// pieces (LevelPieces.h); markers, checkpoints, decor and the far skyline are placed as given;
// scenery is chunked into columns along x with the path-highlighted nodes first in their
// sections. Paths, boxes, objects, starts, finishes, sounds, zip lines, triggers and camera
// flights are taken as written. Each description names the level files it is written as.
#pragma once

#include "content/BundleBuilder.h"
#include "content/LevelMapWriter.h"

#include <optional>
#include <string>
#include <vector>

namespace content::demo {

// The folder of the descriptions, inside the demo sources.
constexpr char const* LEVELS_FOLDER = "levels";

struct DemoLevel {
    std::string source;            // the description's file name
    std::vector<int> resourceIds;  // the level files it is written as
    LevelMap map;
};

// The level a description gives; errors go to the bundle and give nothing.
std::optional<DemoLevel> buildDemoLevel(BundleBuilder& bundle, std::string const& source);
// Every description of the folder, in file-name order.
std::vector<DemoLevel> buildDemoLevels(BundleBuilder& bundle);

// Writes every demo level file.
void writeLevelMaps(BundleBuilder& bundle);

}  // namespace content::demo
