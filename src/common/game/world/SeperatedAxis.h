// The separating-axis machinery of the swept collision: an axis with three ranges (slots) of
// shapes projected onto it, and a pooled list of such axes. Slot 0 holds the moving shape (or the
// first shape of a pair), slot 1 an obstacle, slot 2 the kept range of the obstacle hit first,
// widened by neighbours merged into one surface.
#pragma once

#include "game/world/MathVector.h"
#include "microedition/ReferenceCounted.h"
#include "util/VectorSE.h"

class CollShape;
class MathOrthoBox;

class SeperatedAxis : public midp::ReferenceCounted {
public:
    enum AxisType { AXIS_X = 0, AXIS_Y = 1, AXIS_Z = 2, AXIS_SLANTED = 3 };

    AxisType getType() const { return m_type; }
    MathVector const& getDirection() const { return m_direction; }
    float getMinT(int slot) const { return m_tValues[slot][0]; }
    float getMaxT(int slot) const { return m_tValues[slot][1]; }
    float const* getTValues(int slot) const { return m_tValues[slot]; }
    void setTValues(int slot, float min, float max) {
        m_tValues[slot][0] = min;
        m_tValues[slot][1] = max;
    }

    void setAxis(MathVector const& dir, int slot, float min, float max, AxisType type);
    void setAxis(MathVector const& dir, int slot, float min, float max) {
        setAxis(dir, slot, min, max, AXIS_SLANTED);
    }
    // Copies the direction and all three slots, not the type.
    void setAxis(SeperatedAxis const* other);

    // The parameter of p projected onto the direction.
    float getDistanceOfPoint(MathVector const& p) const;
    // Slots 0 and 1 (or i and j) do not overlap; ranges that only touch are separated.
    bool noIntersection() const { return noIntersection(0, 1); }
    bool noIntersection(int i, int j) const;
    // The fraction of the move at which slot 0 (the mover at the end of the move) began to
    // overlap the given slot on this axis: 1 at the end, 0 at the start, below 0 when it
    // already overlapped; -999999 when the move has no component along the axis.
    float getMoveOutMultiple(MathVector const& move, int slot) const;
    // The direction, turned to face against the move.
    void getNormal(MathVector const& move, MathVector& out) const;
    // Puts the position flush against slot 2 along a coordinate axis; a slanted axis leaves it.
    void ensureNoIntersection(MathVector& position, MathOrthoBox const& localBounds,
                              MathVector const& move) const;

private:
    AxisType m_type = AXIS_SLANTED;
    MathVector m_direction;
    float m_tValues[3][2] = {};
};

class SeperatedAxesList : public midp::ReferenceCounted {
public:
    // Empties the list; the pooled axes stay for reuse.
    void reset() { m_axisNum = 0; }
    int getAxisNum() const { return m_axisNum; }
    SeperatedAxis* getAxis(int i) const { return m_axes.elementAt(i); }

    // The next pooled axis (a new one when the pool is used up).
    SeperatedAxis* newAxis();
    void addAxis(MathVector const& dir, int slot, float min, float max);
    // Appends a copy of each of other's axes.
    void addAxes(SeperatedAxesList const* other);
    // The x, y and z axes with the shape's world extent in slot 0.
    void addOrthogonalAxes(CollShape const* s);
    // Stores the shape's range in the slot of each axis in turn; the index of the first axis
    // on which slots 0 and 1 are separated, or -1 when none separates them.
    int addRangeToAxesWithCheck(CollShape const* s, int slot);
    bool noIntersection(int i, int j) const;
    // Slot 2 of every axis becomes the union of slots 1 and 2.
    void combineTValues();

    // Slot 1 of each axis of from goes to slot 2 of the same axis of to.
    static void storeStaticBounds(SeperatedAxesList* from, SeperatedAxesList* to);
    // The time of impact: the latest entry over a's coordinate axes (its first three) and every
    // axis of b; among equal times the axis examined last wins.
    static void getMoveOutMultiple(SeperatedAxesList const* a, SeperatedAxesList const* b,
                                   MathVector const& move, int slot, float& t,
                                   SeperatedAxis** axis);
    // Whether the obstacle s1 (or the list's owner) continues the surface of the obstacle hit
    // first (s2, or what slot 2 already holds) as seen from the mover (s0, or slot 0), so that
    // the mover does not catch on the seam between them. One axis on which the two obstacles
    // meet face to face is allowed and recorded in touching. The move is not used.
    static bool checkCombineAxes(SeperatedAxesList* list, CollShape const* s0, CollShape const* s2,
                                 CollShape const* s1, SeperatedAxis** touching, bool orthogonalOnly,
                                 MathVector const& move);

private:
    util::VectorSE<SeperatedAxis> m_axes;
    int m_axisNum = 0;
};
