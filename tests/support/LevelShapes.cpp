/*
 * Builds boxes and ramps for test levels and hands them to a map as one section. Each shape comes
 * from new, and nothing here deletes one.
 */
#include "support/LevelShapes.h"

#include "game/world/SyloMap.h"

namespace testsupport {

CollShape* levelBox(float x0, float y0, float x1, float y1) {
    return new CollOrthoHexahedron(x0, y0, SyloMap::COLLISION_BOX_MIN, x1, y1,
                                   SyloMap::COLLISION_BOX_MAX);
}

CollShape* levelRamp(CollShape::ShapeType type, float x0, float y0, float x1, float y1) {
    float const z0 = SyloMap::COLLISION_BOX_MIN;
    float const z1 = SyloMap::COLLISION_BOX_MAX;
    // A type other than the two X ramps falls through to a plain box over the same corners.
    if (type == CollShape::ORTHO_RAMP_NEG_X)
        return new CollOrthoRampNegX(x0, y0, z0, x1, y1, z1);
    if (type == CollShape::ORTHO_RAMP_POS_X)
        return new CollOrthoRampPosX(x0, y0, z0, x1, y1, z1);
    return levelBox(x0, y0, x1, y1);
}

bool setSolidShapes(SyloMap& map, std::vector<CollShape*> const& shapes, float minX, float maxX) {
    int const n = static_cast<int>(shapes.size());
    midp::array<CollShape*> array(n);
    for (int i = 0; i < n; ++i)
        array[i] = shapes[i];
    // One section: attribute 0 holds every shape, attributes 1 to 3 none.
    midp::array<short> start(4);
    midp::array<short> end(4);
    // Each attribute takes a range of the array: with 3 shapes, attribute 0 gets 0 to 3 and the
    // others 3 to 3, which is empty.
    for (int a = 0; a < 4; ++a) {
        start[a] = static_cast<short>(a == 0 ? 0 : n);
        end[a] = static_cast<short>(n);
    }
    return map.setCollisionShapes(array, minX, maxX, maxX - minX, start, end);
}

}  // namespace testsupport
