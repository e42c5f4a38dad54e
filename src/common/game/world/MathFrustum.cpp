/*
 * Builds the four side planes of a camera's view and answers two kinds of question from them:
 * whether a box can be seen, and where a point falls on screen. set must run first, as it fills
 * the state that the const queries read. The culling tests use the planes, whose normals point out
 * of the view, so a positive distance means outside. The screen queries use only the look line and
 * the far rectangle.
 */
#include "game/world/MathFrustum.h"

#include "microedition/MathExt.h"

namespace {

MathVector planeNormal(MathVector const& a, MathVector const& b) {
    MathVector n = a.cross(b);
    n.normalise();
    return n;
}

// The box corner furthest along the normal, and the one furthest against it.
MathVector positiveVertex(MathVector const& n, MathVector const& min, MathVector const& max) {
    return {n.x > 0.0f ? max.x : min.x, n.y > 0.0f ? max.y : min.y, n.z > 0.0f ? max.z : min.z};
}

MathVector negativeVertex(MathVector const& n, MathVector const& min, MathVector const& max) {
    return {n.x < 0.0f ? max.x : min.x, n.y < 0.0f ? max.y : min.y, n.z < 0.0f ? max.z : min.z};
}

}  // namespace

void MathFrustum::set(MathVector const& eye, MathVector const& lookAt, float nearDistance,
                      float farDistance, float fovDeg, float width, float height) {
    float const aspect = height / width;
    float const a = midp::Math::toRadians(fovDeg);
    // The field of view is horizontal; the vertical half-angle is the angle scaled by the
    // aspect ratio, widened by 10 %.
    float const tanUp = static_cast<float>(midp::Math::tan(a * aspect * 0.5) * 1.1);
    // With a 60 degree field of view and an 800 x 480 viewport, aspect is 0.6: tanRight is tan 30
    // = 0.577 and tanUp is tan 18 * 1.1 = 0.357.
    float const tanRight = static_cast<float>(midp::Math::tan(a * 0.5));

    MathVector d = lookAt - eye;
    d.normalise();
    MathVector lookDirection = d;
    // The look line is as long as the far distance, so its parameter t is 0 at the eye and 1 at
    // the far plane; the screen queries rely on this.
    lookDirection.setLength(farDistance);
    lookLine = MathLine(eye, lookDirection);
    farPlane.point = eye + lookLine.direction;
    farPlane.up.set(0.0f, 1.0f, 0.0f);
    // The view must not run straight up or down: the cross product with the world's up axis would
    // be zero, and both half-extents with it.
    farPlane.right = lookLine.direction.cross(farPlane.up);
    farPlane.up = farPlane.right.cross(lookLine.direction);
    farPlane.up.setLength(farDistance * tanUp);
    farPlane.right.setLength(farDistance * tanRight);

    // nearDistance must be above 0. The near corners span the side planes, and at 0 they coincide,
    // which leaves the normals zero.
    MathVector const nearCentre = eye + d * nearDistance;
    MathVector const farCentre = eye + d * farDistance;
    MathVector u = farPlane.up;
    u.normalise();
    MathVector r = farPlane.right;
    r.normalise();
    MathVector const nu = u * (tanUp * nearDistance);
    MathVector const nr = r * (tanRight * nearDistance);
    MathVector const fu = u * (tanUp * farDistance);
    MathVector const fr = r * (tanRight * farDistance);
    MathVector const ntr = nearCentre + nu + nr;
    MathVector const ntl = nearCentre + nu - nr;
    MathVector const nbr = nearCentre - nu + nr;
    MathVector const nbl = nearCentre - nu - nr;
    MathVector const ftr = farCentre + fu + fr;
    MathVector const fbr = farCentre - fu + fr;
    MathVector const fbl = farCentre - fu - fr;

    // The distance is chosen so that normal.dot(p) + distance is 0 on the plane and positive
    // outside. The order of the edges passed to planeNormal below decides which way the normal
    // points; swapping them would turn the culling inside out.
    auto setPlane = [this](int i, MathVector const& normal, MathVector const& corner) {
        planes[i].normal = normal;
        planes[i].distance = -normal.dot(corner);
    };
    setPlane(2, planeNormal(nbr - ntr, fbr - ntr), ntr);
    setPlane(3, planeNormal(ntl - nbl, fbl - nbl), nbl);
    setPlane(4, planeNormal(ntr - ntl, ftr - ntl), ntl);
    setPlane(5, planeNormal(nbl - nbr, fbl - nbr), nbr);
}

// If even the innermost corner is outside a plane, the whole box is; if only the outermost is, the
// box crosses it. For normal (1, 0, 0) and distance -5, x from 6 to 8 gives -1, 4 to 6 crosses,
// and 1 to 4 is inside. A crossing does not end the loop, since a later plane may still reject the
// box.
int MathFrustum::intersectAABB(MathVector const& min, MathVector const& max) const {
    int result = 1;
    for (int i = 2; i <= 5; ++i) {
        CullingPlane const& p = planes[i];
        if (p.normal.dot(negativeVertex(p.normal, min, max)) + p.distance > 0.0f)
            return -1;
        if (p.normal.dot(positiveVertex(p.normal, min, max)) + p.distance >= 0.0f)
            result = 0;
    }
    return result;
}

bool MathFrustum::rejects(int plane, MathVector const& min, MathVector const& max,
                          float margin) const {
    CullingPlane const& p = planes[plane];
    return p.normal.dot(negativeVertex(p.normal, min, max)) + p.distance > margin;
}

int MathFrustum::intersectAABBCoherency(MathVector const& min, MathVector const& max,
                                        unsigned int& plane) const {
    // The remembered plane goes first; it rejected this box last time and most likely will again.
    for (unsigned int i = 1; i <= 5; ++i) {
        if (i == plane)
            continue;
        // Slot 1 stands for the remembered plane, and the check above skips that plane's own turn:
        // with plane = 4 the order is 4, 2, 3, 5. An index above 5 falls back to plane 1, which
        // rejects nothing.
        unsigned int const tested = i == 1 ? (plane <= 5 ? plane : 1) : i;
        if (rejects(static_cast<int>(tested), min, max, 0.05f)) {
            plane = tested;
            return -1;
        }
    }
    return 1;
}

int MathFrustum::intersectXAABBCoherency(MathVector const& min, MathVector const& max,
                                         unsigned int& plane) const {
    for (unsigned int i = 1; i <= 3; ++i) {
        if (i == plane)
            continue;
        // An index of 4 or 5, as the four-plane test may leave, is not tried here; plane 1 takes
        // the slot and the loop goes on to 2 and 3.
        unsigned int const tested = i == 1 ? (plane == 2 || plane == 3 ? plane : 1) : i;
        if (rejects(static_cast<int>(tested), min, max, 0.05f)) {
            plane = tested;
            return -1;
        }
    }
    return 1;
}

bool MathFrustum::getScreenPositionFraction(MathVector const& p, float& fx, float& fy) const {
    float const t = lookLine.calculateClosestTToPoint(p);
    if (static_cast<double>(t) < 0.0 || static_cast<double>(t) > 1.0)
        return false;
    // The view's half-height and half-width grow linearly with depth, so the far extents are
    // scaled by t. With a far half-width of 100 and t = 0.5, a point 25 to the right projects to
    // 25 / 50 = 0.5, and fx is 0.75.
    MathLine line(farPlane.point, farPlane.up * t);
    fy = line.calculateClosestTToPoint(p) * -0.5f + 0.5f;
    line.direction = farPlane.right * t;
    fx = (line.calculateClosestTToPoint(p) + 1.0f) * 0.5f;
    return true;
}

void MathFrustum::getScreenPositionFractionNoZCheck(MathVector const& p, float& fx,
                                                    float& fy) const {
    float const t = lookLine.calculateClosestTToPoint(p);
    if (t == 0.0f) {
        float const a = MathLine(farPlane.point, farPlane.up).calculateClosestTToPoint(p);
        float const b = MathLine(farPlane.point, farPlane.right).calculateClosestTToPoint(p);
        float const length = midp::Math::sqrt(a * a + b * b);
        // The eye itself has no direction to point in: give the centre, not a division by zero.
        if (length == 0.0f) {
            fx = 0.5f;
            fy = 0.5f;
            return;
        }
        // Scales the direction to length 3, which puts it outside the 0 to 1 range; the sign of a
        // flips because screen y runs downwards.
        fx = b * 3.0f / length;
        fy = -(a * 3.0f / length);
        return;
    }
    MathLine line(farPlane.point, farPlane.up * t);
    fy = line.calculateClosestTToPoint(p) * -0.5f + 0.5f;
    line.direction = farPlane.right * t;
    fx = (line.calculateClosestTToPoint(p) + 1.0f) * 0.5f;
    // A negative t reverses both scaled axes. Flipping about the centre undoes that: at t = -0.5,
    // a point 25 to the right of a far half-width of 100 first gives 0.25, then 0.75.
    if (t < 0.0f) {
        fx = 1.0f - fx;
        fy = 1.0f - fy;
    }
}
