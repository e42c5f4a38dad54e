// Level collision geometry for the game world's tests: shapes spanning the level's depth, and a
// level map that holds them as solid geometry in one x section.
#pragma once

#include "game/world/CollShape.h"

#include <vector>

class SyloMap;

namespace testsupport {

// Static shapes as the level loader builds them: the corners in x and y, z across the level's
// collision depth. New shapes (count 0).
CollShape* levelBox(float x0, float y0, float x1, float y1);
CollShape* levelRamp(CollShape::ShapeType type, float x0, float y0, float x1, float y1);

// Gives the map the shapes as solid geometry (attribute 0), all in one section spanning
// [minX, maxX]; the other attributes hold none.
bool setSolidShapes(SyloMap& map, std::vector<CollShape*> const& shapes, float minX = -1000.0f,
                    float maxX = 1000.0f);

}  // namespace testsupport
