/*
 * Fills an axis-aligned box from corners or a stream and intersects it with a line by the slab
 * method. The line test expects min not to exceed max for its result to mean the box's inside, but
 * does not check isSet.
 */
#include "game/world/MathOrthoBox.h"

#include "game/world/GameCommon.h"

#include <algorithm>

void MathOrthoBox::setCoordinates(float x1, float y1, float z1, float x2, float y2, float z2) {
    min.set(std::min(x1, x2), std::min(y1, y2), std::min(z1, z2));
    max.set(std::max(x1, x2), std::max(y1, y2), std::max(z1, z2));
    isSet = true;
}

void MathOrthoBox::setF(midp::DataInputStream* in) {
    min.setF(in);
    max.setF(in);
    isSet = true;
}

// The first usable axis sets the interval and the others narrow it. A line from the origin along
// (1, 0.5, 0) against x 2 to 4 and y 1.5 to 3 gives 2 to 4, then 3 to 6, so 3 to 4 remains.
bool MathOrthoBox::intersects(MathLine const& line, float* tEnter, float* tExit) const {
    bool any = false;
    float enter = 0.0f;
    float exit = 0.0f;
    auto slab = [&](float direction, float t1, float t2) {
        if (GameCommon::isZero(direction))
            return;
        float const lo = std::min(t1, t2);
        float const hi = std::max(t1, t2);
        if (!any) {
            enter = lo;
            exit = hi;
            any = true;
        } else {
            enter = std::max(enter, lo);
            exit = std::min(exit, hi);
        }
    };
    // Checked before the call because the arguments divide by this component.
    if (!GameCommon::isZero(line.direction.x))
        slab(line.direction.x, line.calculateTatX(min.x), line.calculateTatX(max.x));
    if (!GameCommon::isZero(line.direction.y))
        slab(line.direction.y, line.calculateTatY(min.y), line.calculateTatY(max.y));
    if (!GameCommon::isZero(line.direction.z))
        slab(line.direction.z, line.calculateTatZ(min.z), line.calculateTatZ(max.z));
    if (exit < enter)
        return false;
    if (tEnter)
        *tEnter = enter;
    if (tExit)
        *tExit = exit;
    return true;
}
