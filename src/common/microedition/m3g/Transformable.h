// An object with a local transform built from translation, orientation, scale and an
// optional general matrix, composed as T R S M and cached. Receives animated translation,
// orientation and scale. Nodes and texture transforms are transformables.
#pragma once

#include "microedition/m3g/Object3D.h"
#include "microedition/m3g/Transform.h"

#include <cstdint>

namespace m3g {

class Transformable : public Object3D {
public:
    Transformable() = default;
    ~Transformable() override;

    void updateAnimationProperty(int property, midp::array<float> const& value) override;
    void updateAnimationProperty(int property, midp::array<int> const& value) override;
    void postAnimate(int time) override;
    void duplicateTo(Object3D* target) override;

    void setTranslation(float x, float y, float z);
    void translate(float x, float y, float z);
    void getTranslation(float* xyz) const;
    void getTranslation(midp::array<float>& xyz) const;

    void setScale(float x, float y, float z);
    void setScalex(int x, int y, int z);
    void getScale(float* xyz) const;

    // Angle in degrees and axis; passes through 16.16.
    void setOrientation(float angle, float ax, float ay, float az);
    void setOrientationx(int angle, int ax, int ay, int az);
    void setOrientationQuat(float qx, float qy, float qz, float qw);
    // Stores the normalised 16.16 quaternion when it differs from the stored one.
    void setOrientationQuatx(int qx, int qy, int qz, int qw);
    void getOrientationQuatx(int* xyzw) const;

    // Null drops the general matrix; otherwise it is copied.
    void setTransform(Transform const* transform);

    void getCompositeTransform(Transform* out) const;
    // out = out * composite.
    void getCompositeTransformCumulative(Transform* out) const;

private:
    void invalidate() { m_compositeValid = false; }
    void validateComposite() const;

    float m_translation[3] = {0, 0, 0};
    float m_scale[3] = {1, 1, 1};
    int32_t m_orientation[4] = {0, 0, 0, 65536};
    float m_animatedTranslation[3] = {0, 0, 0};
    float m_animatedScale[3] = {0, 0, 0};
    float m_animatedOrientation[4] = {0, 0, 0, 0};
    bool m_translationAnimated = false;
    bool m_scaleAnimated = false;
    bool m_orientationAnimated = false;
    Transform* m_transform = nullptr;
    mutable Transform m_compositeTransform;
    mutable bool m_compositeValid = false;
};

}  // namespace m3g
