/*
 * Stores projection parameters as given and builds the matrix from them only when getProjection is
 * handed a transform to fill.
 */
#include "microedition/m3g/Camera.h"

#include <cmath>

namespace m3g {

void Camera::setPerspective(float fovy, float aspectRatio, float nearDistance, float farDistance) {
    m_projectionType = PERSPECTIVE;
    m_fovy = fovy;
    m_aspectRatio = aspectRatio;
    m_near = nearDistance;
    m_far = farDistance;
}

void Camera::setParallel(float height, float aspectRatio, float nearDistance, float farDistance) {
    m_projectionType = PARALLEL;
    // This field holds a height here and an angle in setPerspective; m_projectionType tells
    // getProjection which reading applies.
    m_fovy = height;
    m_aspectRatio = aspectRatio;
    m_near = nearDistance;
    m_far = farDistance;
}

void Camera::setGeneric(Transform const* transform) {
    m_projectionType = GENERIC;
    m_projection.set(transform);
}

int Camera::getProjection(Transform* out) const {
    if (!out)
        return m_projectionType;
    float const depth = m_far - m_near;
    float m[16] = {};
    if (m_projectionType == PERSPECTIVE) {
        // A 90 degree field gives tan(0.785) = 1, so m[5] is 1; an aspect ratio of 2 then makes
        // m[0] 0.5.
        float const h = std::tan(m_fovy * 0.008726646f);  // half the field of view, radians
        m[0] = 1 / (h * m_aspectRatio);
        m[5] = 1 / h;
        m[10] = -(m_near + m_far) / depth;
        m[11] = -2 * m_near * m_far / depth;
        m[14] = -1;
        m_projection.set(m);
    } else if (m_projectionType == PARALLEL) {
        m[0] = 2 / (m_fovy * m_aspectRatio);
        m[5] = 2 / m_fovy;
        m[10] = -2 / depth;
        m[11] = -(m_near + m_far) / depth;
        m[15] = 1;
        m_projection.set(m);
    }
    // For GENERIC neither branch ran, so this hands out the matrix setGeneric stored.
    out->set(&m_projection);
    return m_projectionType;
}

}  // namespace m3g
