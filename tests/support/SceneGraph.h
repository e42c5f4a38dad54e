// Builders and matrix checks shared by the scene-graph tests.
#pragma once

#include "microedition/m3g/AnimationTrack.h"
#include "microedition/m3g/Transform.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace testsupport {

using Matrix = std::array<float, 16>;

inline Matrix matrixOf(m3g::Transform const& transform) {
    Matrix m;
    transform.get(m.data());
    return m;
}

inline m3g::Transform transformOf(Matrix const& m) {
    m3g::Transform t;
    t.set(m.data());
    return t;
}

// Compares the 16 elements one by one with an absolute tolerance. EXPECT_NEAR does not stop the
// test, so one call reports every element that differs.
inline void expectMatrixNear(m3g::Transform const& actual, Matrix const& expected,
                             float tolerance = 1e-5f) {
    Matrix const m = matrixOf(actual);
    for (int i = 0; i < 16; ++i) {
        // The index is shown as row and column of a row-by-row matrix: element 7 is (1, 3).
        EXPECT_NEAR(m[i], expected[i], tolerance) << "element (" << i / 4 << ", " << i % 4 << ")";
    }
}

// A fresh sequence (count 0) with one row of values per keyframe time.
inline m3g::KeyframeSequence* makeSequence(int interpolation, int repeatMode, int duration,
                                           std::vector<int> const& times,
                                           std::vector<std::vector<float>> const& values) {
    // The first row sets the component count for the whole sequence, so the other rows must have
    // its length, and there must be a row for each time. No values at all means 0 components,
    // which fits only an empty list of times.
    int const components = values.empty() ? 0 : static_cast<int>(values[0].size());
    auto* sequence =
        new m3g::KeyframeSequence(static_cast<int>(times.size()), components, interpolation);
    for (size_t i = 0; i < times.size(); ++i) {
        // Only a bare pointer goes in, so a short row would not be noticed here.
        sequence->setKeyframe(static_cast<int>(i), times[i], values[i].data());
    }
    sequence->setRepeatMode(repeatMode);
    sequence->setDuration(duration);
    return sequence;
}

// A fresh track (count 0) on the property.
inline m3g::AnimationTrack* makeTrack(int property, m3g::KeyframeSequence* sequence,
                                      m3g::AnimationController* controller) {
    auto* track = new m3g::AnimationTrack();
    track->setKeyframeSequence(sequence);
    track->setController(controller);
    track->setProperty(property);
    return track;
}

}  // namespace testsupport
