// Routes of the level map file: polylines of points that guards patrol, rivals run along and
// the helicopter flies. Each point carries what a rival does on reaching it and the speed from
// there on. Read once with the level and immutable after.
#pragma once

#include "game/world/MathVector.h"
#include "microedition/JArray.h"
#include "microedition/ReferenceCounted.h"

namespace midp {
class DataInputStream;
}

class PathPoint : public MathVector {
public:
    // Rival actions on reaching a point.
    enum Kind {
        KIND_PLAIN = 0,
        KIND_JUMP = 1,
        KIND_JUMP_TO_NEXT = 2,
        KIND_CLIMB = 3,
        KIND_SLIDE = 4,
        KIND_WALL_RUN = 5
    };

    // Position as three floats, then the kind and the value.
    explicit PathPoint(midp::DataInputStream& in);

    int m_kind = -1;
    // The speed from this point on: thousandths of a unit per second for rivals, units per
    // second for the helicopter.
    int m_value = -1;
};

class Path : public midp::ReferenceCounted {
public:
    // The size of one point in the file.
    static constexpr int POINT_BYTES = 20;

    // Reads the point count and the points. A count that the stream cannot hold leaves the
    // path empty and invalid.
    explicit Path(midp::DataInputStream& in);
    ~Path() override;
    Path(Path const&) = delete;
    Path& operator=(Path const&) = delete;

    // Null outside 0 .. count - 1.
    PathPoint const* getPoint(int i) const;
    int getPointCount() const { return m_points.length; }
    // Whether the record was read whole.
    bool isValid() const { return m_valid; }

private:
    midp::array<PathPoint*> m_points;
    bool m_valid = false;
};
