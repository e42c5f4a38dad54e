/*
 * Shapes are projected onto axes as ranges, and the ranges are compared to find separation, the
 * time of impact and the face that was hit. A list is filled with axes first, then the shapes
 * write their ranges into the slots, and only then do the tests mean anything. The x, y and z axes
 * are expected at indices 0 to 2, with slanted axes after them. Axes are pooled, so a slot that
 * nobody has written since the last reset still holds its earlier range.
 */
#include "game/world/SeperatedAxis.h"

#include "game/world/CollShape.h"
#include "game/world/GameCommon.h"

#include <algorithm>

namespace {

float component(MathVector const& v, int c) {
    return c == 0 ? v.x : c == 1 ? v.y : v.z;
}

void setComponent(MathVector& v, int c, float value) {
    (c == 0 ? v.x : c == 1 ? v.y : v.z) = value;
}

float midpoint(SeperatedAxis const* axis, int slot) {
    return (axis->getMinT(slot) + axis->getMaxT(slot)) * 0.5f;
}

}  // namespace

// Only the given slot is written; the other two keep what the pooled axis held before.
void SeperatedAxis::setAxis(MathVector const& dir, int slot, float min, float max, AxisType type) {
    m_direction = dir;
    setTValues(slot, min, max);
    m_type = type;
}

void SeperatedAxis::setAxis(SeperatedAxis const* other) {
    m_direction = other->m_direction;
    for (int slot = 0; slot < 3; ++slot)
        setTValues(slot, other->getMinT(slot), other->getMaxT(slot));
}

float SeperatedAxis::getDistanceOfPoint(MathVector const& p) const {
    return MathLine::calculateClosestTToPoint(m_direction, p);
}

bool SeperatedAxis::noIntersection(int i, int j) const {
    // The comparison includes equality: [0, 2] and [2, 5] count as separated, so resting contact
    // is no collision.
    return getMaxT(i) <= getMinT(j) || getMaxT(j) <= getMinT(i);
}

float SeperatedAxis::getMoveOutMultiple(MathVector const& move, int slot) const {
    float m = 0.0f;
    if (m_direction.isOrthogonal()) {
        for (int c = 0; c < 3; ++c) {
            float const d = component(m_direction, c);
            if (GameCommon::isZero(d))
                continue;
            // The first non-zero component is enough for a direction along a coordinate axis. With
            // direction (0, 2, 0) and a move of 6 in y, m is 3.
            m = d == 1.0f ? component(move, c) : component(move, c) / d;
            break;
        }
    } else {
        m = MathLine::calculateClosestTToPoint(m_direction, move);
    }
    // Slot 0 is the mover's range at the end of the move, so the overlap divided by m is the part
    // of the move to take back. With slot 0 at [4, 6], the obstacle at [5, 8] and m = 2, the
    // result is 1 + (5 - 6) / 2 = 0.5: halfway through, the mover's upper end was at 5.
    if (m > 0.0f)
        return 1.0f + (getMinT(slot) - getMaxT(0)) / m;
    if (m < 0.0f)
        return 1.0f + (getMaxT(slot) - getMinT(0)) / m;
    // This stays above the -9999999 that the list search starts from, so an axis is chosen even
    // when the move runs along none of them.
    return -999999.0f;
}

void SeperatedAxis::getNormal(MathVector const& move, MathVector& out) const {
    out = m_direction;
    // A move perpendicular to the axis gives 0 and also reverses the direction.
    if (out.dot(move) >= 0.0f)
        out.reverse();
}

void SeperatedAxis::ensureNoIntersection(MathVector& position, MathOrthoBox const& localBounds,
                                         MathVector const& move) const {
    if (m_type == AXIS_SLANTED)
        return;
    // The values of AXIS_X, AXIS_Y and AXIS_Z double as component indices, so the enum order must
    // stay.
    int const c = static_cast<int>(m_type);
    float const m = component(move, c);
    // Moving down the axis, the box's lower face is put on the upper end of slot 2: with an end of
    // 10 and a local minimum of -1 the position becomes 11. Moves within the tolerance leave the
    // position as it is.
    if (m < -GameCommon::TOLERANCE)
        setComponent(position, c, getMaxT(2) - component(localBounds.min, c));
    else if (m > GameCommon::TOLERANCE)
        setComponent(position, c, getMinT(2) - component(localBounds.max, c));
}

SeperatedAxis* SeperatedAxesList::newAxis() {
    if (m_axisNum == m_axes.size())
        m_axes.addElement(new SeperatedAxis());
    return m_axes.elementAt(m_axisNum++);
}

void SeperatedAxesList::addAxis(MathVector const& dir, int slot, float min, float max) {
    newAxis()->setAxis(dir, slot, min, max, SeperatedAxis::AXIS_SLANTED);
}

void SeperatedAxesList::addAxes(SeperatedAxesList const* other) {
    // Counted first: a list may be asked to append itself.
    int const count = other->getAxisNum();
    for (int i = 0; i < count; ++i) {
        SeperatedAxis const* source = other->getAxis(i);
        SeperatedAxis* copy = newAxis();
        // This overload leaves the type alone, so the second call below supplies it while
        // rewriting slot 0 with the same range.
        copy->setAxis(source);
        MathVector const dir = source->getDirection();
        copy->setAxis(dir, 0, source->getMinT(0), source->getMaxT(0), source->getType());
    }
}

void SeperatedAxesList::addOrthogonalAxes(CollShape const* s) {
    MathOrthoBox const& b = s->getBounds();
    // Call this on an empty list: getMoveOutMultiple and checkCombineAxes take indices 0 to 2 for
    // the coordinate axes.
    newAxis()->setAxis(MathVector(1, 0, 0), 0, b.min.x, b.max.x, SeperatedAxis::AXIS_X);
    newAxis()->setAxis(MathVector(0, 1, 0), 0, b.min.y, b.max.y, SeperatedAxis::AXIS_Y);
    newAxis()->setAxis(MathVector(0, 0, 1), 0, b.min.z, b.max.z, SeperatedAxis::AXIS_Z);
}

int SeperatedAxesList::addRangeToAxesWithCheck(CollShape const* s, int slot) {
    for (int i = 0; i < m_axisNum; ++i) {
        SeperatedAxis* axis = getAxis(i);
        s->setRangeOnAxis(axis, slot);
        // The loop ends at the first separating axis, so the axes after it do not receive the
        // shape's range. The other slot of the pair must be filled beforehand.
        if (axis->noIntersection(0, 1))
            return i;
    }
    return -1;
}

bool SeperatedAxesList::noIntersection(int i, int j) const {
    for (int k = 0; k < m_axisNum; ++k) {
        if (getAxis(k)->noIntersection(i, j))
            return true;
    }
    return false;
}

void SeperatedAxesList::combineTValues() {
    for (int i = 0; i < m_axisNum; ++i) {
        SeperatedAxis* axis = getAxis(i);
        // The union also covers a gap between the ranges: [0, 1] and [3, 4] become [0, 4].
        axis->setTValues(2, std::min(axis->getMinT(1), axis->getMinT(2)),
                         std::max(axis->getMaxT(1), axis->getMaxT(2)));
    }
}

void SeperatedAxesList::storeStaticBounds(SeperatedAxesList* from, SeperatedAxesList* to) {
    // Axes are paired by index alone, so both lists must hold the same directions in the same
    // order. Surplus axes in the longer list are left untouched.
    int const count = std::min(from->getAxisNum(), to->getAxisNum());
    for (int i = 0; i < count; ++i) {
        SeperatedAxis const* source = from->getAxis(i);
        to->getAxis(i)->setTValues(2, source->getMinT(1), source->getMaxT(1));
    }
}

void SeperatedAxesList::getMoveOutMultiple(SeperatedAxesList const* a, SeperatedAxesList const* b,
                                           MathVector const& move, int slot, float& t,
                                           SeperatedAxis** axis) {
    // Shapes overlap only once their ranges overlap on every axis, so the latest entry is the
    // impact. If both lists are empty, axis is not written.
    t = -9999999.0f;
    // The mover's own slanted axes take no part: only its first three, the coordinate axes.
    int const own = std::min(a->getAxisNum(), 3);
    for (int i = 0; i < own; ++i) {
        float const v = a->getAxis(i)->getMoveOutMultiple(move, slot);
        if (v >= t) {
            t = v;
            *axis = a->getAxis(i);
        }
    }
    for (int i = 0; i < b->getAxisNum(); ++i) {
        float const v = b->getAxis(i)->getMoveOutMultiple(move, slot);
        if (v >= t) {
            t = v;
            *axis = b->getAxis(i);
        }
    }
}

bool SeperatedAxesList::checkCombineAxes(SeperatedAxesList* list, CollShape const* s0,
                                         CollShape const* s2, CollShape const* s1,
                                         SeperatedAxis** touching, bool orthogonalOnly,
                                         MathVector const& /*move*/) {
    for (int i = 0; i < list->getAxisNum(); ++i) {
        SeperatedAxis* axis = list->getAxis(i);
        // A null shape leaves its slot as it was, so the caller must have stored that range
        // earlier.
        if (s2)
            s2->setRangeOnAxis(axis, 2);
        if (s1)
            s1->setRangeOnAxis(axis, 1);
        // The mover's range goes in before the touching test, so that an axis recorded as
        // touching and later appended to the merged list carries a defined slot 0.
        if (s0)
            s0->setRangeOnAxis(axis, 0);
        float const nMin = axis->getMinT(1);
        float const nMax = axis->getMaxT(1);
        float const kMin = axis->getMinT(2);
        float const kMax = axis->getMaxT(2);
        // The obstacles meet end to end on this axis. A second such axis means they share no more
        // than an edge or corner, which is no continuous surface. A touching pointer that is
        // already set on entry makes the first meeting fail.
        if (GameCommon::compareFloats(nMin, kMax) || GameCommon::compareFloats(nMax, kMin)) {
            if (*touching)
                return false;
            *touching = axis;
            continue;
        }
        // Slanted axes still get their ranges and the touching test; only the face comparison
        // below is skipped.
        if (orthogonalOnly && i > 2)
            continue;
        float const c0 = midpoint(axis, 0);
        float const c1 = midpoint(axis, 1);
        float const c2 = midpoint(axis, 2);
        float const mMin = axis->getMinT(0);
        float const mMax = axis->getMaxT(0);
        constexpr float tol = GameCommon::TOLERANCE;
        // Midpoints decide the side the mover is on. With the mover at [0, 2] and obstacles at [3,
        // 5] and [3, 9], the lower ends agree at 3 and the surface is level; [3, 5] and [4, 9]
        // would form a step and fail. A mover that is on neither side of both must fit within both
        // ranges, give or take the tolerance.
        if (c0 < c1 && c0 < c2) {
            // The mover lies below both: they must share their lower face.
            if (!GameCommon::compareFloats(nMin, kMin))
                return false;
        } else if (c1 < c0 && c2 < c0) {
            if (!GameCommon::compareFloats(nMax, kMax))
                return false;
        } else if (!(nMin - tol < mMin && nMax + tol > mMax && kMin - tol < mMin &&
                     kMax + tol > mMax)) {
            return false;
        }
    }
    return true;
}
