/*
 * Reads a route's points from the level stream and owns them until the path is destroyed.
 */
#include "game/world/Path.h"

#include "game/world/LevelFileInput.h"

PathPoint::PathPoint(midp::DataInputStream& in) {
    set(&in);
    m_kind = in.readInt();
    m_value = in.readInt();
}

Path::Path(midp::DataInputStream& in) {
    int const count = in.readShort();
    // Checked before allocating, at 20 bytes a point: three floats and two ints. A negative or
    // oversized count must not reach the array.
    if (!LevelFileInput::fits(in, count, POINT_BYTES))
        return;
    m_points = midp::array<PathPoint*>(count);
    for (int i = 0; i < count; ++i)
        m_points[i] = new PathPoint(in);
    m_valid = !in.eofExceptionThrown();
}

Path::~Path() {
    for (int i = 0; i < m_points.length; ++i)
        delete m_points[i];
}

PathPoint const* Path::getPoint(int i) const {
    return i >= 0 && i < m_points.length ? m_points[i] : nullptr;
}
