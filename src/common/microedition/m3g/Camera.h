// A node that carries a projection: perspective, parallel, or a generic matrix.
#pragma once

#include "microedition/m3g/Node.h"

namespace m3g {

class Camera : public Node {
public:
    static constexpr int GENERIC = 48;
    static constexpr int PARALLEL = 49;
    static constexpr int PERSPECTIVE = 50;

    Camera() = default;
    ~Camera() override = default;

    int getM3GUniqueClassID() const override { return ClassID::CAMERA; }

    // Field of view in degrees, aspect ratio (width / height), near and far distances.
    void setPerspective(float fovy, float aspectRatio, float nearDistance, float farDistance);
    // The height of the view volume takes the field of view's place.
    void setParallel(float height, float aspectRatio, float nearDistance, float farDistance);
    // Copies the matrix as the projection.
    void setGeneric(Transform const* transform);
    // Recomputes the projection into out when out is given; returns the projection type.
    int getProjection(Transform* out) const;

private:
    int m_projectionType = GENERIC;
    float m_fovy = 0;
    float m_aspectRatio = 0;
    float m_near = 0;
    float m_far = 0;
    mutable Transform m_projection;
};

}  // namespace m3g
