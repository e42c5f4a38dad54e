/*
 * Each sample goes from world time through the controller to a sequence position, then through the
 * keyframes into the track's own buffer, where the weight is applied. Sequence and controller are
 * held by counted pointers and may be shared between tracks.
 */
#include "microedition/m3g/AnimationTrack.h"

namespace m3g {

midp::Class* AnimationTrack::getClass() const {
    return new AnimationTrackClass();
}

void AnimationTrack::setKeyframeSequence(KeyframeSequence* sequence) {
    m_keyframeSequence = sequence;
    // A null sequence leaves a buffer of length 0.
    m_sampleBuffer = midp::array<float>(sequence ? sequence->getComponentCount() : 0);
}

midp::array<float> const& AnimationTrack::getSampleValue(int worldTime) {
    if (!m_controller || !m_keyframeSequence)
        return m_emptyBuffer;
    // The sequence may have been resized since it was attached; the buffer follows it so
    // that sampling never writes past its end.
    int const components = m_keyframeSequence->getComponentCount();
    if (m_sampleBuffer.length != components)
        m_sampleBuffer = midp::array<float>(components);
    m_keyframeSequence->sample(m_controller->getPosition(worldTime), 0, m_sampleBuffer);
    float const weight = m_controller->getWeight();
    for (float& value : m_sampleBuffer)
        value *= weight;
    return m_sampleBuffer;
}

void AnimationTrack::duplicateTo(Object3D* target) {
    Object3D::duplicateTo(target);
    auto* copy = static_cast<AnimationTrack*>(target);
    copy->setProperty(m_property);
    copy->setController(m_controller);
    // Goes through the setter so that the copy gets a sample buffer of its own, while the sequence
    // itself is shared.
    copy->setKeyframeSequence(m_keyframeSequence);
}

void AnimationTrack::findReferences(Object3DFinder& finder) const {
    Object3D::findReferences(finder);
    finder.find(m_keyframeSequence);
    finder.find(m_controller);
}

// Slots follow those of the base: if it reports 2, the sequence goes to index 2, the controller to
// index 3, and the result is 4.
int AnimationTrack::getReferences(midp::array<Object3D*>& references) const {
    int count = Object3D::getReferences(references);
    // Both slots count, set or not.
    putReference(references, count++, m_keyframeSequence);
    putReference(references, count++, m_controller);
    return count;
}

}  // namespace m3g
