// Timed keyframe values sampled at any sequence time, with step, linear, sign-corrected
// linear quaternion and Hermite spline interpolation, clamped or looping. Animation tracks
// sample it; the particle effects and the animation players read it too.
#pragma once

#include "microedition/m3g/Object3D.h"

#include <cstdint>
#include <vector>

namespace m3g {

class KeyframeSequence : public Object3D {
public:
    static constexpr int LINEAR = 176;
    static constexpr int SLERP = 177;
    static constexpr int SPLINE = 178;
    static constexpr int SQUAD = 179;
    static constexpr int STEP = 180;
    static constexpr int CONSTANT = 192;
    static constexpr int LOOP = 193;

    // Every field zero, nothing allocated; sized later with setKeyframeSize.
    KeyframeSequence() = default;
    // Repeat mode CONSTANT, valid range over every keyframe, duration 0.
    KeyframeSequence(int keyframeCount, int componentCount, int interpolation);
    ~KeyframeSequence() override = default;

    void updateAnimationProperty(int, midp::array<float> const&) override {}
    void updateAnimationProperty(int, midp::array<int> const&) override {}
    int getM3GUniqueClassID() const override { return ClassID::KEYFRAME_SEQUENCE; }

    // Index and value writes outside the sequence are ignored.
    void setKeyframe(int index, int time, float const* value);
    void setKeyframe(int index, int time, midp::array<float> const& value);
    void setKeyframeTime(int index, int time);
    void setKeyframeValue(int index, float const* value);
    void setDuration(int duration);
    void setRepeatMode(int mode);
    // Keyframe indices; a range outside the keyframes makes sampling write nothing.
    void setValidRange(int first, int last);
    void setInterpolation(int interpolation);
    // Replaces the keyframes with zeroed ones of the new size; negative counts, or sizes too
    // large to index, are ignored.
    void setKeyframeSize(int keyframeCount, int componentCount);

    int getKeyframeCount() const { return m_keyframeCount; }
    int getComponentCount() const { return m_componentCount; }
    int getInterpolationType() const { return m_interpolation; }
    int getDuration() const { return m_duration; }
    int getRepeatMode() const { return m_repeatMode; }
    int getValidRangeFirst() const { return m_validRangeFirst; }
    int getValidRangeLast() const { return m_validRangeLast; }
    // -1 for an index outside the sequence.
    int getKeyframeTime(int index) const;
    // The row of component-count values; null for an index outside the sequence.
    float const* getKeyframeValue(int index) const;
    void getKeyframeValue(int index, float* value) const;
    void getKeyframeValue(int index, midp::array<float>& value) const;

    // Writes component-count values for the sequence time; the int is not used. Leaves the
    // output untouched for an interpolation it does not know, an empty sequence or a valid
    // range outside the keyframes.
    void sample(float time, int unused, float* out);
    // Writes nothing into an array shorter than the component count.
    void sample(float time, int unused, midp::array<float>& out);
    // A one-component sequence's value (0 when nothing was sampled).
    float sample(float time, int unused);

private:
    bool hasUsableRange() const;
    float const* valueRow(int index) const {
        return m_values.data() + static_cast<size_t>(index) * m_componentCount;
    }
    void invalidateDeltaTimeCache();
    void invalidateTangentCache() { m_tangentsValid = false; }
    void updateDeltaTimeCache();
    void updateTangentCache();
    void calcIndicesAndTimes(int time, int repeatMode);
    static int calcCurrentIndex(int time, int first, int last, int const* times);
    static int calcPrevIndex(int index, int first, int last, int repeatMode);
    static int calcNextIndex(int index, int first, int last, int repeatMode);
    float getInterpolant(int index, float time) const;
    float getDeltaTime(int index) const { return m_deltaTimes[static_cast<size_t>(index)]; }
    float const* getIncomingTangent(int index) const;
    float const* getOutgoingTangent(int index) const;
    void interpolateValue(float a, float const* p0, float b, float const* p1, float* out,
                          int count) const;
    void interpolateValueLINEAR(float s, float const* p0, float const* p1, float* out) const;
    void interpolateValueSLERP(float s, float const* p0, float const* p1, float* out) const;
    void interpolateValueSPLINE(float s, float const* p0, float const* p1, float* out);

    int32_t m_keyframeCount = 0;
    int32_t m_componentCount = 0;
    int32_t m_interpolation = 0;
    int32_t m_duration = 0;
    int32_t m_repeatMode = 0;
    int32_t m_validRangeFirst = 0;
    int32_t m_validRangeLast = 0;
    std::vector<int32_t> m_times;
    std::vector<float> m_values;
    int32_t m_currentIndex = 0;
    int32_t m_nextIndex = 0;
    std::vector<float> m_deltaTimes;
    midp::array<float> m_tangents;
    int32_t m_firstValidTime = 0;
    int32_t m_lastValidTime = 0;
    bool m_deltaTimesValid = false;
    bool m_tangentsValid = false;
};

}  // namespace m3g
