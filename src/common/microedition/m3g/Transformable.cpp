/*
 * Stores translation, scale, a normalised 16.16 quaternion and an optional matrix, and multiplies
 * them into a cached matrix when it is read after a change. The setters write the parts and mark
 * the cache stale; validateComposite rebuilds it for both composite getters. Animation samples
 * pile up in separate sums and leave the parts alone, so postAnimate must run after the last
 * sample to push the sums through the setters.
 */
#include "microedition/m3g/Transformable.h"

#include "microedition/m3g/AnimationTrack.h"
#include "microedition/m3g/FixedPoint.h"

#include <bit>
#include <cmath>

namespace m3g {

Transformable::~Transformable() {
    midp::DECREF(m_transform);
}

// Equal values return early to keep the cached composite. The test is by value, so -0.0 set over 0
// counts as no change and the stored sign stays.
void Transformable::setTranslation(float x, float y, float z) {
    if (x == m_translation[0] && y == m_translation[1] && z == m_translation[2])
        return;
    m_translation[0] = x;
    m_translation[1] = y;
    m_translation[2] = z;
    invalidate();
}

void Transformable::translate(float x, float y, float z) {
    if (x == 0 && y == 0 && z == 0)
        return;
    m_translation[0] += x;
    m_translation[1] += y;
    m_translation[2] += z;
    invalidate();
}

void Transformable::getTranslation(float* xyz) const {
    for (int i = 0; i < 3; ++i)
        xyz[i] = m_translation[i];
}

void Transformable::getTranslation(midp::array<float>& xyz) const {
    if (xyz.length >= 3)
        getTranslation(xyz.begin());
}

void Transformable::setScale(float x, float y, float z) {
    if (x == m_scale[0] && y == m_scale[1] && z == m_scale[2])
        return;
    m_scale[0] = x;
    m_scale[1] = y;
    m_scale[2] = z;
    invalidate();
}

void Transformable::setScalex(int x, int y, int z) {
    setScale(fixedToFloat(x), fixedToFloat(y), fixedToFloat(z));
}

void Transformable::getScale(float* xyz) const {
    for (int i = 0; i < 3; ++i)
        xyz[i] = m_scale[i];
}

void Transformable::setOrientation(float angle, float ax, float ay, float az) {
    setOrientationx(floatToFixed(angle), floatToFixed(ax), floatToFixed(ay), floatToFixed(az));
}

// A zero axis becomes the identity quaternion here and so resets the orientation, whereas an
// all-zero quaternion passed to setOrientationQuatx is ignored.
void Transformable::setOrientationx(int angle, int ax, int ay, int az) {
    int quat[4];
    Transform::angleAxisToQuatx(angle, ax, ay, az, quat);
    setOrientationQuatx(quat[0], quat[1], quat[2], quat[3]);
}

void Transformable::setOrientationQuat(float qx, float qy, float qz, float qw) {
    setOrientationQuatx(floatToFixed(qx), floatToFixed(qy), floatToFixed(qz), floatToFixed(qw));
}

void Transformable::setOrientationQuatx(int qx, int qy, int qz, int qw) {
    // A quaternion too small for 16.16 has no direction: normalising it would divide by
    // zero, so the orientation stays as it was.
    if (qx == 0 && qy == 0 && qz == 0 && qw == 0)
        return;
    int const in[4] = {qx, qy, qz, qw};
    float sum = 0;
    for (int v : in) {
        float const f = fixedToFloat(v);
        sum += f * f;
    }
    // The reciprocal length in 16.16. For (0, 0, 65536, 65536) the sum is 2 and the factor 46340,
    // giving 46340 for both components. It needs 64 bits: a lone component of 1 gives a factor of
    // 2^32, which brings it back to 65536.
    int64_t const factor = static_cast<int64_t>(65536.0f / std::sqrt(sum));
    int32_t normalised[4];
    for (int i = 0; i < 4; ++i) {
        normalised[i] = static_cast<int32_t>(
            static_cast<uint32_t>(static_cast<uint64_t>((in[i] * factor) >> 16)));
    }
    // Compared after normalising, so a quaternion that differs only in length can keep the cache.
    // A negated one counts as a change.
    if (normalised[0] == m_orientation[0] && normalised[1] == m_orientation[1] &&
        normalised[2] == m_orientation[2] && normalised[3] == m_orientation[3]) {
        return;
    }
    for (int i = 0; i < 4; ++i)
        m_orientation[i] = normalised[i];
    invalidate();
}

void Transformable::getOrientationQuatx(int* xyzw) const {
    for (int i = 0; i < 4; ++i)
        xyzw[i] = m_orientation[i];
}

void Transformable::setTransform(Transform const* transform) {
    if (!transform) {
        midp::DECREF(m_transform);
        m_transform = nullptr;
    } else {
        if (!m_transform) {
            m_transform = new Transform();
            // This object's own reference, given back by the null branch above or by the
            // destructor.
            midp::INCREF(m_transform);
        }
        m_transform->set(transform);
    }
    invalidate();
}

// Each post operation multiplies on the right, so a vector meets the general matrix first and the
// translation last. With scale 2 and translation 5 on x, a point at 1 lands at 1 * 2 + 5 = 7.
// Identity parts are skipped.
void Transformable::validateComposite() const {
    if (m_compositeValid)
        return;
    Transform& composite = m_compositeTransform;
    composite.setIdentity();
    // Bit patterns, so that -0.0 counts as a translation like the device did.
    if (std::bit_cast<uint32_t>(m_translation[0]) != 0 ||
        std::bit_cast<uint32_t>(m_translation[1]) != 0 ||
        std::bit_cast<uint32_t>(m_translation[2]) != 0) {
        composite.postTranslate(m_translation[0], m_translation[1], m_translation[2]);
    }
    if (m_orientation[0] != 0 || m_orientation[1] != 0 || m_orientation[2] != 0 ||
        m_orientation[3] != 65536) {
        composite.postRotateQuatx(m_orientation[0], m_orientation[1], m_orientation[2],
                                  m_orientation[3]);
    }
    if (m_scale[0] != 1 || m_scale[1] != 1 || m_scale[2] != 1) {
        composite.postScale(m_scale[0], m_scale[1], m_scale[2]);
    }
    if (m_transform)
        composite.postMultiply(m_transform);
    m_compositeValid = true;
}

void Transformable::getCompositeTransform(Transform* out) const {
    validateComposite();
    if (out)
        out->set(&m_compositeTransform);
}

void Transformable::getCompositeTransformCumulative(Transform* out) const {
    validateComposite();
    if (out)
        out->postMultiply(&m_compositeTransform);
}

void Transformable::updateAnimationProperty(int property, midp::array<float> const& value) {
    // A track's sample holds as many values as its sequence has components; one with fewer
    // than the property needs is ignored.
    switch (property) {
        case AnimationTrack::ORIENTATION: {
            if (value.length < 4)
                return;
            m_orientationAnimated = true;
            // q and -q are the same rotation, so a sample pointing away from the sum is flipped
            // rather than cancelling it: (0, 0, 0, 1) plus (0, 0, 0, -1) becomes (0, 0, 0, 2), and
            // normalising later removes the length. The first sample meets a zero sum and keeps
            // its sign.
            float dot = 0;
            for (int i = 0; i < 4; ++i)
                dot += value[i] * m_animatedOrientation[i];
            float const sign = dot >= 0 ? 1.0f : -1.0f;
            for (int i = 0; i < 4; ++i)
                m_animatedOrientation[i] += sign * value[i];
            break;
        }
        case AnimationTrack::SCALE:
            if (value.length < 3)
                return;
            m_scaleAnimated = true;
            for (int i = 0; i < 3; ++i)
                m_animatedScale[i] += value[i];
            break;
        case AnimationTrack::TRANSLATION:
            if (value.length < 3)
                return;
            m_translationAnimated = true;
            for (int i = 0; i < 3; ++i)
                m_animatedTranslation[i] += value[i];
            break;
        default:
            break;
    }
}

void Transformable::updateAnimationProperty(int, midp::array<int> const&) {}

// The flags separate a property without samples, which keeps its value, from one whose samples sum
// to zero. The sums are cleared at the end, or the next round would add to them.
void Transformable::postAnimate(int) {
    if (m_translationAnimated) {
        setTranslation(m_animatedTranslation[0], m_animatedTranslation[1],
                       m_animatedTranslation[2]);
    }
    if (m_scaleAnimated)
        setScale(m_animatedScale[0], m_animatedScale[1], m_animatedScale[2]);
    if (m_orientationAnimated) {
        float const* q = m_animatedOrientation;
        if (q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3] != 0) {
            setOrientationQuat(q[0], q[1], q[2], q[3]);
        }
    }
    for (float& v : m_animatedTranslation)
        v = 0;
    for (float& v : m_animatedScale)
        v = 0;
    for (float& v : m_animatedOrientation)
        v = 0;
    m_translationAnimated = m_scaleAnimated = m_orientationAnimated = false;
}

// The target must be a Transformable, as the cast is unchecked. The orientation is copied as
// stored, avoiding a second rounding in setOrientationQuatx but also its invalidate, hence the
// explicit call at the end.
void Transformable::duplicateTo(Object3D* target) {
    Object3D::duplicateTo(target);
    auto* copy = static_cast<Transformable*>(target);
    copy->setTranslation(m_translation[0], m_translation[1], m_translation[2]);
    copy->setScale(m_scale[0], m_scale[1], m_scale[2]);
    for (int i = 0; i < 4; ++i)
        copy->m_orientation[i] = m_orientation[i];
    copy->setTransform(m_transform);
    copy->invalidate();
}

}  // namespace m3g
