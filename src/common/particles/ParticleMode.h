// How the particles of one set live and look: their lifetime, the appearance of the emitter's
// submesh, and keyframe sequences of size, rotation, colour and texture window over a
// particle's life (sampled from birth at 0 to death at the sequence's duration).
#pragma once

#include "microedition/JString.h"

namespace m3g {
class AppearanceBase;
class KeyframeSequence;
}  // namespace m3g

namespace particles {

class ParticleMode : public midp::Object {
public:
    explicit ParticleMode(m3g::AppearanceBase* appearance);
    ~ParticleMode() override;

    midp::Class* getClass() const override { return nullptr; }

    void setAppearance(m3g::AppearanceBase* appearance);
    m3g::AppearanceBase* getAppearance() const;
    // Lifetimes are uniform in mean +- deviation, in ms.
    void setMeanTimeToLive(float mean, float deviation) {
        m_meanTimeToLive = mean;
        m_timeToLiveDeviation = deviation;
    }
    float getMeanTimeToLive() const { return m_meanTimeToLive; }
    float getMeanTimeToLiveDeviation() const { return m_timeToLiveDeviation; }
    // Null removes the sequence.
    void setScale(m3g::KeyframeSequence* scale);
    void setRotation(m3g::KeyframeSequence* rotation);
    void setColor(m3g::KeyframeSequence* color);
    void setCrop(m3g::KeyframeSequence* crop);
    m3g::KeyframeSequence* getScale() const;
    m3g::KeyframeSequence* getRotation() const;
    m3g::KeyframeSequence* getColor() const;
    m3g::KeyframeSequence* getCrop() const;

private:
    midp::ReferenceCountedPointer<m3g::AppearanceBase> m_appearance;
    float m_meanTimeToLive = 1000.0f;
    float m_timeToLiveDeviation = 100.0f;
    midp::ReferenceCountedPointer<m3g::KeyframeSequence> m_scale;
    midp::ReferenceCountedPointer<m3g::KeyframeSequence> m_rotation;
    midp::ReferenceCountedPointer<m3g::KeyframeSequence> m_color;
    midp::ReferenceCountedPointer<m3g::KeyframeSequence> m_crop;
};

}  // namespace particles
