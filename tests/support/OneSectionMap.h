// The brute-force form of a level's collision shapes for tests and benchmarks: the same shapes
// in a map with one x section, so that every query tests every shape of its attribute. Header
// only, so that the benchmarks can use it without the test library.
#pragma once

#include "game/world/SyloMap.h"

namespace testsupport {

// Gives `to` the shapes of `from` with each attribute's whole range in one section; false when
// `from` holds no shapes.
inline bool copyShapesInOneSection(SyloMap const& from, SyloMap& to) {
    int const count = from.getShapeCount();
    if (count == 0)
        return false;
    midp::array<CollShape*> shapes(count);
    for (int i = 0; i < count; ++i)
        shapes[i] = from.getShape(i);
    midp::array<short> start(SyloMap::ATTRIBUTE_COUNT);
    midp::array<short> end(SyloMap::ATTRIBUTE_COUNT);
    for (int a = 0; a < SyloMap::ATTRIBUTE_COUNT; ++a) {
        int s = 0;
        int e = 0;
        // Shapes are ordered by attribute: the whole x range gives the attribute's range.
        from.getAttribSectionBounds(a, from.getMinX(), from.getMaxX(), s, e);
        start[a] = static_cast<short>(s);
        end[a] = static_cast<short>(e);
    }
    float const width = from.getMaxX() - from.getMinX();
    return to.setCollisionShapes(shapes, from.getMinX(), from.getMaxX(), width > 0 ? width : 1.0f,
                                 start, end);
}

}  // namespace testsupport
