/*
 * Tests boxes, ramps and octahedra against points, lines and each other, and moves one shape
 * through an array of obstacles up to its first contact. Shape against shape uses separating axes:
 * two shapes count as overlapping only when their ranges overlap on every axis tried, so a single
 * gap ends the test. The box axes come from the bounds, while the shape classes supply slanted
 * axes and their own range on a given slanted axis. When a shape moves, slot 0 of an axis holds
 * its range, slot 1 the obstacle's and slot 2 that of merged obstacles. The axis lists are shared
 * between calls.
 */
#include "game/world/CollShape.h"

#include "game/world/GameCommon.h"
#include "game/world/SeperatedAxis.h"

#include <algorithm>
#include <utility>

namespace {

// A ramp's slope is solid only this deep along its slope axis.
constexpr float RAMP_SLOPE_DEPTH = 0.05f;

float component(MathVector const& v, int c) {
    return c == 0 ? v.x : c == 1 ? v.y : v.z;
}

MathVector normalised(float x, float y, float z) {
    MathVector v(x, y, z);
    v.normalise();
    return v;
}

// A ramp's cross-section: a right triangle with its vertical face at the high end.
struct Wedge {
    // Keeps a reference to the box, so a wedge must not outlive the bounds it was made from. The
    // shapes build one for a single call.
    Wedge(MathOrthoBox const& b, bool risesTowardsPosX)
        : box(b),
          risesTowardsPosX(risesTowardsPosX),
          highX(risesTowardsPosX ? b.max.x : b.min.x),
          lowX(risesTowardsPosX ? b.min.x : b.max.x) {}

    MathVector bottomUnderTop() const { return {highX, box.min.y, box.min.z}; }
    MathVector bottomEnd() const { return {lowX, box.min.y, box.min.z}; }
    MathVector top() const { return {highX, box.max.y, box.min.z}; }
    // The slope's height at x.
    float surfaceY(float x) const {
        // In a box from x 0 to 4 and y 0 to 2, the height at x 1 is 0.5 on a ramp rising towards
        // +x and 1.5 on one rising towards -x. Without any width the division would fail, so the
        // top is returned.
        float const width = box.max.x - box.min.x;
        if (width <= 0.0f)
            return box.max.y;
        float const f = (x - box.min.x) / width;
        float const h = box.max.y - box.min.y;
        return risesTowardsPosX ? box.min.y + h * f : box.max.y - h * f;
    }

    MathOrthoBox const& box;
    bool risesTowardsPosX;
    float highX;
    float lowX;
};

// The slope's outward normal, pointing up and away from the high end, with the range of the
// layer RAMP_SLOPE_DEPTH deep below the surface.
void addSlopeAxis(SeperatedAxesList* list, int slot, Wedge const& w) {
    MathOrthoBox const& b = w.box;
    float const h = b.max.y - b.min.y;
    // A ramp 4 wide and 3 high that rises towards +x from the origin has the normal (-0.6, 0.8,
    // 0). Its low end (0, 0) and its top (4, 3) both measure 0 on it, so the solid layer runs from
    // -0.05 to 0.
    MathVector const n = normalised(w.risesTowardsPosX ? -h : h, b.max.x - b.min.x, 0.0f);
    // Both points lie on the slope and can differ only by rounding; the larger value is taken as
    // the surface.
    float const s = std::max(n.dot(w.top()), n.dot(w.bottomEnd()));
    list->addAxis(n, slot, s - RAMP_SLOPE_DEPTH, s);
}

// The interval of the axis distance over the cross-section. A direction component within 0.01
// of zero counts as zero: the range then runs along the vertical face or along the bottom edge.
void rampRange(SeperatedAxis* axis, int slot, Wedge const& w) {
    MathOrthoBox const& b = w.box;
    MathVector const& d = axis->getDirection();
    float lo;
    float hi;
    // Only the vertical face matters here, as x adds next to nothing. The swap keeps lo at or
    // below hi when the axis points down.
    if (GameCommon::isZero(d.x)) {
        MathVector bottom = w.bottomUnderTop();
        MathVector top = w.top();
        if (d.y < 0.0f)
            std::swap(bottom, top);
        lo = axis->getDistanceOfPoint(bottom);
        hi = axis->getDistanceOfPoint(top);
    } else if (GameCommon::isZero(d.y)) {
        MathVector left(b.min.x, b.min.y, b.min.z);
        MathVector right(b.max.x, b.min.y, b.min.z);
        if (d.x < 0.0f)
            std::swap(left, right);
        lo = axis->getDistanceOfPoint(left);
        hi = axis->getDistanceOfPoint(right);
    } else {
        // On the axis (-0.6, 0.8, 0) a ramp 4 wide and 3 high, rising towards +x from the origin,
        // spans -2.4 to 0, while its full box would reach up to 2.4. The corners share min z,
        // which makes no difference because the slanted axes that the shapes add have z 0.
        MathVector const corners[3] = {w.bottomUnderTop(), w.bottomEnd(), w.top()};
        lo = hi = axis->getDistanceOfPoint(corners[0]);
        for (int i = 1; i < 3; ++i) {
            float const v = axis->getDistanceOfPoint(corners[i]);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    axis->setTValues(slot, lo, hi);
}

// A ramp answers vertical lines only: the interval from the slope's surface at the line's x
// down RAMP_SLOPE_DEPTH (not below the bottom).
bool rampLine(Wedge const& w, MathLine const& line, float* tEnter, float* tExit) {
    MathOrthoBox const& b = w.box;
    MathVector const& d = line.direction;
    // A line without any y direction never reaches a given height, so it is turned away before
    // calculateTatY is asked.
    if (d.x != 0.0f || d.z != 0.0f || d.y == 0.0f)
        return false;
    if (!GameCommon::inBounds(b.min.x, line.start.x, b.max.x) ||
        !GameCommon::inBounds(b.min.z, line.start.z, b.max.z))
        return false;
    float const surface = w.surfaceY(line.start.x);
    float const tA = line.calculateTatY(surface);
    float const tB = line.calculateTatY(std::max(surface - RAMP_SLOPE_DEPTH, b.min.y));
    // A line from y 10 with direction (0, -1, 0) over a surface at 1.5 enters at 8.5 and leaves at
    // 8.55. An upward line meets the lower edge first, hence the sorting. Neither value is limited
    // to the part ahead of the start.
    if (tEnter)
        *tEnter = std::min(tA, tB);
    if (tExit)
        *tExit = std::max(tA, tB);
    return true;
}

}  // namespace

// The placed bounds start equal to the local ones, as if the shape stood at the origin. They are
// copied from m_localBounds, which must therefore be declared before m_bounds in the class.
CollShape::CollShape(ShapeType type, float x1, float y1, float z1, float x2, float y2, float z2)
    : m_localBounds(x1, y1, z1, x2, y2, z2), m_bounds(m_localBounds), m_shapeType(type) {}

// Starts from the local bounds each time instead of shifting the placed ones, so rounding errors
// do not pile up over many moves.
void CollShape::setPosition(MathVector const& p) {
    m_bounds = m_localBounds;
    m_bounds += p;
}

void CollShape::setRangeOnAxis(SeperatedAxis* axis, int slot) const {
    SeperatedAxis::AxisType const type = axis->getType();
    if (type == SeperatedAxis::AXIS_SLANTED) {
        setNonOrthogonalRangeOnAxis(axis, slot);
        return;
    }
    // The type doubles as the component number, so the unslanted types have to stay 0, 1 and 2 for
    // x, y and z.
    int const c = static_cast<int>(type);
    axis->setTValues(slot, component(m_bounds.min, c), component(m_bounds.max, c));
}

bool CollShape::intersects(MathVector const& p) const {
    // The strict comparison puts points on a face outside. For a plain box this settles the
    // matter, since it adds no slanted axes.
    if (!(p.x > m_bounds.min.x && p.x < m_bounds.max.x && p.y > m_bounds.min.y &&
          p.y < m_bounds.max.y && p.z > m_bounds.min.z && p.z < m_bounds.max.z))
        return false;
    SeperatedAxesList* own = getSepAxisList(0);
    addNonOrthogonalAxesTo(own, 0);
    for (int i = 0; i < own->getAxisNum(); ++i) {
        SeperatedAxis const* axis = own->getAxis(i);
        float const d = axis->getDistanceOfPoint(p);
        // Here the ends of the range count as inside. On a ramp only points within the thin layer
        // below the slope get through.
        if (d < axis->getMinT(0) || d > axis->getMaxT(0))
            return false;
    }
    return true;
}

// Each request empties the list, so asking for an index again wipes what an earlier user of it
// still holds. moveShape works with all three lists, the point test with 0 and testIntersection
// with 0 and 1, so neither test may run in the middle of a move. The index must be 0 to 2.
SeperatedAxesList* CollShape::getSepAxisList(int i) {
    // Kept for the program's life: the pooled axes are reused by every test and move.
    static SeperatedAxesList* lists[3] = {new SeperatedAxesList(), new SeperatedAxesList(),
                                          new SeperatedAxesList()};
    SeperatedAxesList* list = lists[i];
    list->reset();
    return list;
}

// Expects the shape's placed bounds at the end of the move while position is still at its start;
// overlaps are looked for at the end and resolved back along move. t is the fraction of the move
// that is made. The shape is not placed at the result here, so the caller has to do that with
// setPosition. After false, t and hit carry no meaning and normal is unwritten.
bool CollShape::moveShape(CollShape* shape, MathVector& position, MathVector const& move,
                          midp::array<CollShape*>& shapes, int first, int end, float& t,
                          CollShape** hit, MathVector& normal) {
    first = std::max(first, 0);
    end = std::min(end, shapes.length);
    SeperatedAxesList* mover = getSepAxisList(0);
    // The shape's own axes and its ranges in slot 0 are the same for every obstacle, so they are
    // set up once before the loop.
    mover->addOrthogonalAxes(shape);
    shape->addNonOrthogonalAxesTo(mover, 0);
    SeperatedAxesList* scratch = getSepAxisList(1);
    SeperatedAxesList* hitAxes = nullptr;
    SeperatedAxis* hitAxis = nullptr;

    for (int i = first; i < end; ++i) {
        CollShape* obstacle = shapes[i];
        if (!obstacle || obstacle == shape)
            continue;
        // A result of -1 means that no axis separates the two. The obstacle's slanted axes are
        // built only when the shape's axes showed no gap.
        if (mover->addRangeToAxesWithCheck(obstacle, 1) != -1)
            continue;
        scratch->reset();
        obstacle->addNonOrthogonalAxesTo(scratch, 1);
        if (scratch->addRangeToAxesWithCheck(shape, 0) != -1)
            continue;
        // The obstacle overlaps the shape at the end of the move.
        if (!hitAxes) {
            SeperatedAxesList::getMoveOutMultiple(mover, scratch, move, 1, t, &hitAxis);
            // The next obstacle tested overwrites slot 1 of the mover's axes, so the ranges of the
            // best hit so far are stored first; merging starts from them.
            SeperatedAxesList::storeStaticBounds(mover, mover);
            SeperatedAxesList::storeStaticBounds(scratch, scratch);
            *hit = obstacle;
            hitAxes = scratch;
            // List 1 now belongs to the hit, so list 2 takes over as scratch.
            scratch = getSepAxisList(2);
            continue;
        }
        float candidateT = 0.0f;
        SeperatedAxis* candidateAxis = nullptr;
        SeperatedAxesList::getMoveOutMultiple(mover, scratch, move, 1, candidateT, &candidateAxis);
        // On equal times the obstacle found first stays.
        if (t > candidateT) {
            // The smaller t is the earlier contact: a hit at 0.4 replaces one at 0.7, together
            // with its stored ranges.
            SeperatedAxesList::storeStaticBounds(mover, mover);
            SeperatedAxesList::storeStaticBounds(scratch, scratch);
            t = candidateT;
            hitAxis = candidateAxis;
            *hit = obstacle;
            // The winner's list has to survive because hitAxis may point into it; the loser's list
            // becomes scratch and is reset for the next obstacle.
            std::swap(scratch, hitAxes);
        }
    }
    // With no overlap, or no axis to move out along, the whole move is made.
    if (!hitAxes || !hitAxis) {
        position += move;
        return false;
    }

    // Neighbours that continue the hit obstacle's surface are merged into one surface, so the
    // mover does not catch on the seam between two boxes laid side by side.
    bool merged = false;
    for (int i = first; i < end; ++i) {
        CollShape* other = shapes[i];
        if (!other || other == *hit || other == shape)
            continue;
        SeperatedAxis* touching = nullptr;
        // A neighbour has to pass on three sets of axes: the mover's, those of the hit and its
        // own. touching is handed through all three, so a later check sees what an earlier one
        // found.
        if (!SeperatedAxesList::checkCombineAxes(mover, nullptr, nullptr, other, &touching, true,
                                                 move))
            continue;
        if (!SeperatedAxesList::checkCombineAxes(hitAxes, nullptr, nullptr, other, &touching, false,
                                                 move))
            continue;
        scratch->reset();
        other->addNonOrthogonalAxesTo(scratch, 1);
        if (!SeperatedAxesList::checkCombineAxes(scratch, shape, *hit, nullptr, &touching, false,
                                                 move))
            continue;
        // The ranges are combined only after all three checks, so a neighbour turned down by one
        // of them does not widen the surface.
        mover->combineTValues();
        hitAxes->combineTValues();
        scratch->combineTValues();
        // The neighbour's slanted axes join those of the hit, so further neighbours and the final
        // contact are measured on them too.
        hitAxes->addAxes(scratch);
        merged = true;
    }
    if (merged) {
        // If an axis separates the shape from the merged surface, no contact is left and the whole
        // move is made after all.
        if (mover->noIntersection(0, 2) || hitAxes->noIntersection(0, 2)) {
            position += move;
            return false;
        }
        // The contact is worked out anew from slot 2. For boxes at x 0 to 1 and 1 to 2 the merged
        // range is 0 to 2, so the inner face at x 1 can no longer stop the shape.
        SeperatedAxesList::getMoveOutMultiple(mover, hitAxes, move, 2, t, &hitAxis);
    }

    position += move * t;
    // Works on the new position and the local bounds, because the placed bounds still stand at the
    // end of the full move.
    hitAxis->ensureNoIntersection(position, shape->getLocalBounds(), move);
    hitAxis->getNormal(move, normal);
    return true;
}

bool CollShape::testIntersection(CollShape const* a, CollShape const* b) {
    MathOrthoBox const& ab = a->getBounds();
    MathOrthoBox const& bb = b->getBounds();
    for (int c = 0; c < 3; ++c) {
        // Boxes that merely touch do not intersect: x 0 to 1 against 1 to 2 fails on 1 > 1. This
        // pass settles the three box axes, which leaves only slanted ones for the lists.
        if (!(component(ab.max, c) > component(bb.min, c) &&
              component(bb.max, c) > component(ab.min, c)))
            return false;
    }
    SeperatedAxesList* aAxes = getSepAxisList(0);
    a->addNonOrthogonalAxesTo(aAxes, 0);
    if (aAxes->addRangeToAxesWithCheck(b, 1) != -1)
        return false;
    // The gap may show only on an axis of b, so both shapes' axes are tried; a stays in slot 0 and
    // b in slot 1 throughout.
    SeperatedAxesList* bAxes = getSepAxisList(1);
    b->addNonOrthogonalAxesTo(bAxes, 1);
    return bAxes->addRangeToAxesWithCheck(a, 0) == -1;
}

// A slanted normal sets several flags at once: (-0.6, 0.8, 0) gives CONTACT_NEG_X, CONTACT_POS_Y
// and CONTACT_FLOOR_SLOPE_NEG_X. A component within the tolerance of zero sets none.
int CollShape::getContactFlags(MathVector const& n) {
    constexpr float tol = GameCommon::TOLERANCE;
    int flags = 0;
    if (n.x > tol)
        flags |= CONTACT_POS_X;
    if (n.x < -tol)
        flags |= CONTACT_NEG_X;
    if (n.y > tol)
        flags |= CONTACT_POS_Y;
    if (n.y < -tol)
        flags |= CONTACT_NEG_Y;
    if (n.z > tol)
        flags |= CONTACT_POS_Z;
    if (n.z < -tol)
        flags |= CONTACT_NEG_Z;
    if (n.y > tol && n.x > tol)
        flags |= CONTACT_FLOOR_SLOPE_POS_X;
    if (n.y > tol && n.x < -tol)
        flags |= CONTACT_FLOOR_SLOPE_NEG_X;
    if (n.y < -tol && n.x > tol)
        flags |= CONTACT_ROOF_SLOPE_POS_X;
    if (n.y < -tol && n.x < -tol)
        flags |= CONTACT_ROOF_SLOPE_NEG_X;
    return flags;
}

void CollOrthoHexahedron::addNonOrthogonalAxesTo(SeperatedAxesList* /*list*/, int /*slot*/) const {}

// Picks the two opposite corners that lie furthest back and furthest ahead along the axis, going
// by the sign of each component. For a box from (0, 0) to (2, 1) and the axis (-0.6, 0.8, 0) these
// are (2, 0) and (0, 1), giving -1.2 to 0.8.
void CollOrthoHexahedron::setNonOrthogonalRangeOnAxis(SeperatedAxis* axis, int slot) const {
    MathVector const& d = axis->getDirection();
    MathVector low = m_bounds.min;
    MathVector high = m_bounds.max;
    if (d.x <= -GameCommon::TOLERANCE)
        std::swap(low.x, high.x);
    if (d.y <= -GameCommon::TOLERANCE)
        std::swap(low.y, high.y);
    if (d.z <= -GameCommon::TOLERANCE)
        std::swap(low.z, high.z);
    axis->setTValues(slot, axis->getDistanceOfPoint(low), axis->getDistanceOfPoint(high));
}

// Narrows the stretch of the line between each pair of faces in turn; what is left after z lies
// inside the box. The line has no ends, so both results may be negative when the box lies behind
// the start. On a miss neither output is written.
bool CollOrthoHexahedron::intersects(MathLine const& line, float* tEnter, float* tExit) const {
    float enter = -1e9f;
    float exit = 1e9f;
    for (int c = 0; c < 3; ++c) {
        float const d = component(line.direction, c);
        float const s = component(line.start, c);
        float const lo = component(m_bounds.min, c);
        float const hi = component(m_bounds.max, c);
        // A line parallel to this pair of faces lies between them for its whole length or not at
        // all, and dividing by d would fail.
        if (d == 0.0f) {
            if (s < lo || s > hi)
                return false;
            continue;
        }
        float const t1 = (lo - s) / d;
        float const t2 = (hi - s) / d;
        float const tLo = std::min(t1, t2);
        float const tHi = std::max(t1, t2);
        // The stretch for this pair does not meet what the earlier pairs left: with 2 to 4 from x,
        // a y stretch of 5 to 6 is a miss.
        if (tHi < enter || tLo > exit)
            return false;
        enter = std::max(enter, tLo);
        exit = std::min(exit, tHi);
    }
    if (tEnter)
        *tEnter = enter;
    if (tExit)
        *tExit = exit;
    return true;
}

// false puts the high end at min x, so this ramp climbs towards -x. The three overrides of a ramp
// class must pass the same value, or its slope and its outline would disagree.
void CollOrthoRampNegX::addNonOrthogonalAxesTo(SeperatedAxesList* list, int slot) const {
    addSlopeAxis(list, slot, Wedge(m_bounds, false));
}

void CollOrthoRampNegX::setNonOrthogonalRangeOnAxis(SeperatedAxis* axis, int slot) const {
    rampRange(axis, slot, Wedge(m_bounds, false));
}

bool CollOrthoRampNegX::intersects(MathLine const& line, float* tEnter, float* tExit) const {
    return rampLine(Wedge(m_bounds, false), line, tEnter, tExit);
}

// true puts the high end at max x, so this ramp climbs towards +x.
void CollOrthoRampPosX::addNonOrthogonalAxesTo(SeperatedAxesList* list, int slot) const {
    addSlopeAxis(list, slot, Wedge(m_bounds, true));
}

void CollOrthoRampPosX::setNonOrthogonalRangeOnAxis(SeperatedAxis* axis, int slot) const {
    rampRange(axis, slot, Wedge(m_bounds, true));
}

bool CollOrthoRampPosX::intersects(MathLine const& line, float* tEnter, float* tExit) const {
    return rampLine(Wedge(m_bounds, true), line, tEnter, tExit);
}

void CollOctahedron::addNonOrthogonalAxesTo(SeperatedAxesList* list, int slot) const {
    MathVector const& lo = m_bounds.min;
    MathVector const& hi = m_bounds.max;
    float const w = hi.x - lo.x;
    float const h = hi.y - lo.y;
    float const xc = (lo.x + hi.x) * 0.5f;
    float const zc = (lo.z + hi.z) * 0.5f;
    MathVector const bottom(xc, lo.y, zc);
    MathVector const d1 = normalised(-w * 0.5f, h * 0.5f, 0.0f);
    list->addAxis(d1, slot, d1.dot(bottom), d1.dot(MathVector(lo.x, hi.y, zc)));
    MathVector const d2 = normalised(w * 0.5f, h * 0.5f, 0.0f);
    list->addAxis(d2, slot, d2.dot(bottom), d2.dot(MathVector(hi.x, hi.y, zc)));
}

// Measures the tips instead of the box corners, with the swaps putting the nearer one first. One 2
// wide and 2 high around the origin spans -0.8 to 0.8 on the axis (0.6, 0.8, 0): the side tips
// give 0.6 either way, the top and bottom 0.8.
void CollOctahedron::setNonOrthogonalRangeOnAxis(SeperatedAxis* axis, int slot) const {
    MathVector const& d = axis->getDirection();
    MathVector const& lo = m_bounds.min;
    MathVector const& hi = m_bounds.max;
    float const xc = (lo.x + hi.x) * 0.5f;
    float const yc = (lo.y + hi.y) * 0.5f;
    float const zc = (lo.z + hi.z) * 0.5f;
    MathVector left(lo.x, yc, lo.z);
    MathVector right(hi.x, yc, hi.z);
    MathVector bottom(xc, lo.y, zc);
    MathVector top(xc, hi.y, zc);
    if (d.x < 0.0f)
        std::swap(left.x, right.x);
    if (d.z < 0.0f)
        std::swap(left.z, right.z);
    if (d.y < 0.0f)
        std::swap(bottom.y, top.y);
    float low = axis->getDistanceOfPoint(left);
    float high = axis->getDistanceOfPoint(right);
    // On an axis without y the top and bottom tips measure the same as the centre, which already
    // lies between the side tips.
    if (!GameCommon::isZero(d.y)) {
        low = std::min(low, axis->getDistanceOfPoint(bottom));
        high = std::max(high, axis->getDistanceOfPoint(top));
    }
    axis->setTValues(slot, low, high);
}

// Line queries miss this shape whatever the line, and the outputs stay unwritten.
bool CollOctahedron::intersects(MathLine const& /*line*/, float* /*tEnter*/,
                                float* /*tExit*/) const {
    return false;
}
