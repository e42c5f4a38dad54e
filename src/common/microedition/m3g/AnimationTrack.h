// Binds one keyframe sequence and one controller to a target property of the object that
// owns the track; gives that object one weighted sample per animation pass.
#pragma once

#include "microedition/m3g/AnimationController.h"
#include "microedition/m3g/KeyframeSequence.h"

namespace m3g {

class AnimationTrack : public Object3D {
public:
    // Target property numbers the engine's objects consume.
    static constexpr int ALPHA = 256;
    static constexpr int ORIENTATION = 268;
    static constexpr int SCALE = 270;
    static constexpr int TRANSLATION = 275;
    static constexpr int VISIBILITY = 276;

    AnimationTrack() = default;
    ~AnimationTrack() override = default;

    midp::Class* getClass() const override;
    void duplicateTo(Object3D* target) override;
    void findReferences(Object3DFinder& finder) const override;
    int getReferences(midp::array<Object3D*>& references) const override;
    int getM3GUniqueClassID() const override { return ClassID::ANIMATION_TRACK; }

    // Holds the sequence and sizes the sample buffer to its component count.
    void setKeyframeSequence(KeyframeSequence* sequence);
    void setController(AnimationController* controller) { m_controller = controller; }
    void setProperty(int property) { m_property = property; }
    KeyframeSequence* getKeyframeSequence() const { return m_keyframeSequence; }
    AnimationController* getController() const { return m_controller; }
    int getTargetProperty() const { return m_property; }

    // The sequence sampled at the controller's position for the world time, times the
    // controller's weight; empty without a controller or a sequence. The array belongs to
    // the track and is overwritten by the next call.
    midp::array<float> const& getSampleValue(int worldTime);

private:
    midp::ReferenceCountedPointer<KeyframeSequence> m_keyframeSequence;
    midp::ReferenceCountedPointer<AnimationController> m_controller;
    int m_property = 0;
    midp::array<float> m_sampleBuffer;
    midp::array<float> m_emptyBuffer;
};

MIDP_CLASS_COMPANION_NEW(AnimationTrackClass, "javax.microedition.m3g.AnimationTrack",
                         AnimationTrack);

}  // namespace m3g
