// A camera's view volume for culling boxes and placing world points on screen. Only the four
// side planes are built (indices 2 right, 3 left, 4 top, 5 bottom); 0 and 1 stay zero and
// reject nothing, so there is no near or far test. The world's up axis is fixed: a camera
// roll does not enter the frustum.
#pragma once

#include "game/world/MathVector.h"

// The far rectangle of the view: its centre and its half-extent vectors.
class MathPlane {
public:
    MathVector point;
    MathVector up;
    MathVector right;
};

class MathFrustum {
public:
    struct CullingPlane {
        MathVector normal;
        float distance = 0.0f;
    };

    // Builds the frustum from eye and look-at point; fovDeg is the horizontal field of view,
    // width and height the viewport size in pixels.
    void set(MathVector const& eye, MathVector const& lookAt, float nearDistance, float farDistance,
             float fovDeg, float width, float height);

    // -1 box wholly outside, 0 crossing a plane, 1 wholly inside.
    int intersectAABB(MathVector const& min, MathVector const& max) const;
    // -1 when a plane rejects the box by more than 0.05 (its index is kept in plane and tried
    // first next time), else 1. Any index outside 2..5 means no plane is remembered.
    int intersectAABBCoherency(MathVector const& min, MathVector const& max,
                               unsigned int& plane) const;
    // The same with the right and left planes only.
    int intersectXAABBCoherency(MathVector const& min, MathVector const& max,
                                unsigned int& plane) const;

    // Screen fractions of p (0 left/top to 1 right/bottom); false, outputs untouched, when p
    // lies behind the eye or beyond the far distance.
    bool getScreenPositionFraction(MathVector const& p, float& fx, float& fy) const;
    // The same for any point: a point behind the eye is mirrored; a point in the eye's plane is
    // placed far off screen in its direction.
    void getScreenPositionFractionNoZCheck(MathVector const& p, float& fx, float& fy) const;

    MathVector const& getFocalPoint() const { return lookLine.start; }

    MathLine lookLine;
    MathPlane farPlane;
    CullingPlane planes[6];

private:
    bool rejects(int plane, MathVector const& min, MathVector const& max, float margin) const;
};
