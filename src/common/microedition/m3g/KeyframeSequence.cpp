/*
 * Keeps keyframe times and flat rows of values, and blends two neighbouring rows into an output
 * row for a requested time. Setters only mark derived data stale: segment lengths depend on times,
 * duration, repeat mode and valid range, and tangents depend on those and on the values. Sampling
 * wraps or clamps the time, finds the current and next keyframe, rebuilds stale caches on the way,
 * then blends by the interpolation type. The chosen indices and the caches live in the object, so
 * sampling changes it and two threads must not sample one sequence at once.
 */
#include "microedition/m3g/KeyframeSequence.h"

#include <cmath>
#include <cstring>

namespace m3g {

namespace {

// Sequence times truncated toward zero; times beyond the 32-bit range saturate.
int truncToInt(float time) {
    if (std::isnan(time))
        return 0;
    // As a float this constant is exactly 2^31, one above INT32_MAX, so the test stops every value
    // whose cast would be undefined; NaN is caught before it for the same reason.
    if (time >= 2147483647.0f)
        return INT32_MAX;
    if (time <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int>(time);
}

// Takes 64-bit operands so that two far-apart 32-bit times subtract without overflow before the
// result is rounded to float.
float timeDifference(int64_t a, int64_t b) {
    return static_cast<float>(a - b);
}

}  // namespace

KeyframeSequence::KeyframeSequence(int keyframeCount, int componentCount, int interpolation) {
    setKeyframeSize(keyframeCount, componentCount);
    m_interpolation = interpolation;
    m_repeatMode = CONSTANT;
    m_validRangeFirst = 0;
    // Uses the stored count, not the argument: if setKeyframeSize refused the size, the count is
    // still 0, the range ends at -1 and hasUsableRange turns sampling off.
    m_validRangeLast = m_keyframeCount - 1;
}

void KeyframeSequence::setKeyframe(int index, int time, float const* value) {
    setKeyframeTime(index, time);
    setKeyframeValue(index, value);
}

// An array that is too short still sets the time; only the value is left as it was.
void KeyframeSequence::setKeyframe(int index, int time, midp::array<float> const& value) {
    setKeyframeTime(index, time);
    if (value.length >= m_componentCount)
        setKeyframeValue(index, value.begin());
}

// Times are stored as given, without sorting. The search in calcCurrentIndex relies on them
// ascending through the valid range.
void KeyframeSequence::setKeyframeTime(int index, int time) {
    if (index < 0 || index >= m_keyframeCount)
        return;
    int32_t& stored = m_times[static_cast<size_t>(index)];
    if (stored == time)
        return;
    stored = time;
    invalidateDeltaTimeCache();
}

void KeyframeSequence::setKeyframeValue(int index, float const* value) {
    // A sequence of zero components has no row to write (nor an address to write it to).
    if (index < 0 || index >= m_keyframeCount || !value || m_componentCount == 0)
        return;
    // Rows lie end to end, so keyframe 2 of a three-component sequence starts at float 6. The
    // source must hold a full row.
    std::memcpy(m_values.data() + static_cast<size_t>(index) * m_componentCount, value,
                sizeof(float) * static_cast<size_t>(m_componentCount));
    // Segment lengths don't depend on values, so only the tangents go stale.
    invalidateTangentCache();
}

void KeyframeSequence::setDuration(int duration) {
    if (duration == m_duration)
        return;
    m_duration = duration;
    invalidateDeltaTimeCache();
}

void KeyframeSequence::setRepeatMode(int mode) {
    if (mode == m_repeatMode)
        return;
    m_repeatMode = mode;
    invalidateDeltaTimeCache();
}

// Any pair is accepted here and checked against the keyframe count at sampling time, so the range
// may be set before the size.
void KeyframeSequence::setValidRange(int first, int last) {
    if (first == m_validRangeFirst && last == m_validRangeLast)
        return;
    m_validRangeFirst = first;
    m_validRangeLast = last;
    invalidateDeltaTimeCache();
}

void KeyframeSequence::setInterpolation(int interpolation) {
    m_interpolation = interpolation;
    invalidateDeltaTimeCache();
}

void KeyframeSequence::setKeyframeSize(int keyframeCount, int componentCount) {
    // Counts come from scene files: the tangent cache needs 2 * count * components floats,
    // which must stay indexable.
    if (keyframeCount < 0 || componentCount < 0)
        return;
    // Widening the first factor makes the whole product 64-bit; even two counts of INT32_MAX fit,
    // so the check itself cannot overflow.
    if (2 * static_cast<int64_t>(keyframeCount) * componentCount > INT32_MAX)
        return;
    // The valid range is not touched: a default-constructed sequence still has the range 0 to 0
    // after sizing, until setValidRange widens it.
    m_keyframeCount = keyframeCount;
    m_componentCount = componentCount;
    m_times.assign(static_cast<size_t>(keyframeCount), 0);
    m_values.assign(static_cast<size_t>(keyframeCount) * static_cast<size_t>(componentCount), 0);
    m_currentIndex = 0;
    m_nextIndex = 0;
    invalidateDeltaTimeCache();
}

int KeyframeSequence::getKeyframeTime(int index) const {
    if (index < 0 || index >= m_keyframeCount)
        return -1;
    return m_times[static_cast<size_t>(index)];
}

float const* KeyframeSequence::getKeyframeValue(int index) const {
    if (index < 0 || index >= m_keyframeCount || m_componentCount == 0)
        return nullptr;
    return valueRow(index);
}

void KeyframeSequence::getKeyframeValue(int index, float* value) const {
    float const* row = getKeyframeValue(index);
    if (row && value)
        std::memcpy(value, row, sizeof(float) * static_cast<size_t>(m_componentCount));
}

void KeyframeSequence::getKeyframeValue(int index, midp::array<float>& value) const {
    if (value.length >= m_componentCount)
        getKeyframeValue(index, value.begin());
}

bool KeyframeSequence::hasUsableRange() const {
    return m_keyframeCount > 0 && m_componentCount > 0 && m_validRangeFirst >= 0 &&
           m_validRangeFirst < m_keyframeCount && m_validRangeLast >= 0 &&
           m_validRangeLast < m_keyframeCount;
}

// Tangents are scaled by segment lengths, so they go stale along with them.
void KeyframeSequence::invalidateDeltaTimeCache() {
    m_deltaTimesValid = false;
    m_tangentsValid = false;
}

void KeyframeSequence::updateDeltaTimeCache() {
    if (m_deltaTimesValid || !hasUsableRange())
        return;
    // Entry i is the time from keyframe i to the next one. Entries not filled below stay 0, such
    // as the last keyframe's when not looping.
    m_deltaTimes.assign(static_cast<size_t>(m_keyframeCount), 0.0f);
    int const first = m_validRangeFirst;
    int const last = m_validRangeLast;
    auto time = [this](int i) { return static_cast<int64_t>(m_times[static_cast<size_t>(i)]); };
    if (first < last) {
        for (int i = first; i < last; ++i) {
            m_deltaTimes[static_cast<size_t>(i)] = timeDifference(time(i + 1), time(i));
        }
        // When looping, the last keyframe's segment runs through the end of the duration back to
        // the first. Times 100, 400, 1000 with duration 1500 give lengths 300, 600 and 1500 + 100
        // - 1000 = 600.
        if (m_repeatMode == LOOP) {
            m_deltaTimes[static_cast<size_t>(last)] =
                timeDifference(m_duration + time(first), time(last));
        }
    } else if (first == last && m_repeatMode == LOOP) {
        m_deltaTimes[static_cast<size_t>(first)] = static_cast<float>(m_duration);
    }
    m_firstValidTime = m_times[static_cast<size_t>(first)];
    m_lastValidTime = m_times[static_cast<size_t>(last)];
    m_deltaTimesValid = true;
}

// Finds the last keyframe at or before the time: halves the window while it spans more than five,
// then steps down. With keyframes 0 to 10 at 100 apart and time 350, the middle (5, at 500)
// becomes the upper end, and the scan steps 5, 4, 3 and returns 3.
int KeyframeSequence::calcCurrentIndex(int time, int first, int last, int const* times) {
    int lo = first;
    int hi = last;
    while (hi - lo > 5) {
        int const mid = (lo + hi) >> 1;
        if (times[mid] <= time) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    while (hi > lo && times[hi] > time)
        --hi;
    return hi;
}

// At the edge of the range a looping sequence wraps to the other end; otherwise the edge keyframe
// is its own neighbour.
int KeyframeSequence::calcPrevIndex(int index, int first, int last, int repeatMode) {
    if (index != first)
        return index - 1;
    return repeatMode == LOOP ? last : first;
}

int KeyframeSequence::calcNextIndex(int index, int first, int last, int repeatMode) {
    if (index != last)
        return index + 1;
    return repeatMode == LOOP ? first : last;
}

void KeyframeSequence::calcIndicesAndTimes(int time, int repeatMode) {
    // Must come first: the first and last valid times compared below are stored by this update.
    updateDeltaTimeCache();
    int const first = m_validRangeFirst;
    int const last = m_validRangeLast;
    if (first > last)
        return;
    if (m_firstValidTime <= time && time < m_lastValidTime) {
        m_currentIndex = calcCurrentIndex(time, first, last, m_times.data());
        m_nextIndex = calcNextIndex(m_currentIndex, first, last, repeatMode);
    } else {
        // A time before the first or at or after the last keyframe falls in the wrap segment, from
        // last back to first.
        m_currentIndex = last;
        m_nextIndex = first;
    }
}

// Gives the fraction of the segment already passed. A negative elapsed time means the wrap segment
// has crossed the loop point: with times 100, 400, 1000 and duration 1500, time 50 gives 50 - 1000
// + 1500 = 550 of 600, about 0.92. A zero-length segment fails the comparison and yields 1, with
// no division by zero.
float KeyframeSequence::getInterpolant(int index, float time) const {
    float elapsed = time - static_cast<float>(m_times[static_cast<size_t>(index)]);
    if (elapsed < 0)
        elapsed += static_cast<float>(m_duration);
    float const delta = getDeltaTime(index);
    return elapsed < delta ? elapsed / delta : 1.0f;
}

// Stores two rows per keyframe, each half the difference between its neighbours' values times a
// factor for uneven spacing. The "incoming" row is used by the segment that starts at the
// keyframe, the "outgoing" row by the one that ends there.
void KeyframeSequence::updateTangentCache() {
    updateDeltaTimeCache();
    if (m_tangentsValid || !m_deltaTimesValid)
        return;
    int const count = m_keyframeCount;
    int const components = m_componentCount;
    int const size = 2 * count * components;
    if (m_tangents.length != size)
        m_tangents = midp::array<float>(size);
    int const first = m_validRangeFirst;
    int const last = m_validRangeLast;
    if (first <= last) {
        for (int i = 0; i < count; ++i) {
            int prev = i;
            int next = i;
            float incomingFactor = 0;
            float outgoingFactor = 0;
            bool const inside = i >= first && i <= last;
            if (inside) {
                prev = calcPrevIndex(i, first, last, m_repeatMode);
                next = calcNextIndex(i, first, last, m_repeatMode);
            }
            // The ends of a clamped sequence keep zero factors, so the curve starts and stops with
            // no slope.
            bool const clampedEnd = m_repeatMode == CONSTANT && (i == first || i == last);
            if (inside && !clampedEnd) {
                float const delta = getDeltaTime(i);
                float const prevDelta = getDeltaTime(prev);
                // Each factor is proportional to its own segment's length, which keeps the speed
                // equal on both sides of the keyframe. With 100 before, 300 after and neighbour
                // values 0 and 8, the factors are 1.5 and 0.5 and the tangents 6 and 2: 0.02 per
                // time unit either way.
                float const sum = delta + prevDelta;
                if (delta > 0 && sum > 0)
                    incomingFactor = 2 * delta / sum;
                if (prevDelta > 0 && sum > 0)
                    outgoingFactor = 2 * prevDelta / sum;
            }
            float const* nextValue = valueRow(next);
            float const* prevValue = valueRow(prev);
            float* incoming = &m_tangents[2 * i * components];
            float* outgoing = incoming + components;
            for (int k = 0; k < components; ++k) {
                float const half = 0.5f * (nextValue[k] - prevValue[k]);
                incoming[k] = incomingFactor * half;
                outgoing[k] = outgoingFactor * half;
            }
        }
    }
    m_tangentsValid = true;
}

// With three components, keyframe 2 has its incoming row at floats 12 to 14 and its outgoing row
// at 15 to 17.
float const* KeyframeSequence::getIncomingTangent(int index) const {
    return &m_tangents[2 * index * m_componentCount];
}

float const* KeyframeSequence::getOutgoingTangent(int index) const {
    return &m_tangents[(2 * index + 1) * m_componentCount];
}

void KeyframeSequence::interpolateValue(float a, float const* p0, float b, float const* p1,
                                        float* out, int count) const {
    for (int k = 0; k < count; ++k)
        out[k] = a * p0[k] + b * p1[k];
}

void KeyframeSequence::interpolateValueLINEAR(float s, float const* p0, float const* p1,
                                              float* out) const {
    interpolateValue(1 - s, p0, s, p1, out, m_componentCount);
}

void KeyframeSequence::interpolateValueSLERP(float s, float const* p0, float const* p1,
                                             float* out) const {
    // A quaternion blend: four components, or fewer when the sequence has fewer.
    int const count = m_componentCount < 4 ? m_componentCount : 4;
    float dot = 0;
    for (int k = 0; k < count; ++k)
        dot += p0[k] * p1[k];
    // A quaternion and its negative are the same rotation, so a negative dot product flips the
    // second one to blend along the shorter way. Halfway from (0,0,0,1) to (0,0,0,-1) this gives
    // (0,0,0,1) instead of zero. The result is not normalised.
    interpolateValue(1 - s, p0, dot >= 0 ? s : -s, p1, out, count);
}

void KeyframeSequence::interpolateValueSPLINE(float s, float const* p0, float const* p1,
                                              float* out) {
    // Must run before the row pointers are taken, since it may replace the tangent array.
    updateTangentCache();
    float const* t0 = getIncomingTangent(m_currentIndex);
    float const* t1 = getOutgoingTangent(m_nextIndex);
    float const s2 = s * s;
    float const s3 = s2 * s;
    // Cubic Hermite weights: s = 0 gives exactly p0, s = 1 exactly p1, and s = 0.5 gives 0.5,
    // 0.125, 0.5 and -0.125 for h00, h10, h01 and h11.
    float const h00 = 2 * s3 - 3 * s2 + 1;
    float const h10 = s3 - 2 * s2 + s;
    float const h01 = 1 - h00;
    float const h11 = s3 - s2;
    for (int k = 0; k < m_componentCount; ++k) {
        out[k] = h00 * p0[k] + h10 * t0[k] + h01 * p1[k] + h11 * t1[k];
    }
}

void KeyframeSequence::sample(float time, int, float* out) {
    // The range check has to precede the direct reads of m_times below, which have no bounds test.
    if (!out || m_componentCount <= 0 || !hasUsableRange())
        return;
    size_t const rowBytes = sizeof(float) * static_cast<size_t>(m_componentCount);
    if (m_repeatMode == LOOP) {
        int const n = truncToInt(time);
        // A zero duration has nothing to wrap into.
        if (m_duration > 0 && n >= m_duration)
            time -= static_cast<float>(n - n % m_duration);
    } else if (m_repeatMode == CONSTANT) {
        int const n = truncToInt(time);
        if (n < m_times[static_cast<size_t>(m_validRangeFirst)]) {
            std::memcpy(out, valueRow(m_validRangeFirst), rowBytes);
            return;
        }
        // After both clamps the time lies strictly inside the range, so a clamped sequence does
        // not reach the wrap segment.
        if (n >= m_times[static_cast<size_t>(m_validRangeLast)]) {
            std::memcpy(out, valueRow(m_validRangeLast), rowBytes);
            return;
        }
    }
    calcIndicesAndTimes(truncToInt(time), m_repeatMode);
    if (m_currentIndex < 0 || m_currentIndex >= m_keyframeCount || m_nextIndex < 0 ||
        m_nextIndex >= m_keyframeCount) {
        return;
    }
    float const* p0 = valueRow(m_currentIndex);
    if (m_interpolation == STEP) {
        std::memcpy(out, p0, rowBytes);
        return;
    }
    float const* p1 = valueRow(m_nextIndex);
    // Keyframes are picked with the truncated time, but the fraction uses the float time, so
    // motion stays smooth between whole time units.
    float const s = getInterpolant(m_currentIndex, time);
    switch (m_interpolation) {
        case LINEAR:
            interpolateValueLINEAR(s, p0, p1, out);
            break;
        case SLERP:
            interpolateValueSLERP(s, p0, p1, out);
            break;
        case SPLINE:
        case SQUAD:
            interpolateValueSPLINE(s, p0, p1, out);
            break;
        default:
            break;
    }
}

void KeyframeSequence::sample(float time, int unused, midp::array<float>& out) {
    if (out.length >= m_componentCount)
        sample(time, unused, out.begin());
}

float KeyframeSequence::sample(float time, int unused) {
    float value = 0;
    if (m_componentCount == 1)
        sample(time, unused, &value);
    return value;
}

}  // namespace m3g
