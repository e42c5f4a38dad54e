#include "game/world/Splines.h"

#include <algorithm>
#include <climits>

namespace Splines {
namespace {

MathVector unit(MathVector v) {
    v.normalise();
    return v;
}

// The tangents of both kinds of spline; a zero length (coincident nodes) gives a zero
// direction instead of a division by zero.
void buildTangents(MathVector const* nodes, MathVector* tangents, float const* lengths, int n) {
    if (n < 2)
        return;
    for (int i = 1; i <= n - 2; ++i)
        tangents[i] = unit(unit(nodes[i + 1] - nodes[i]) - unit(nodes[i - 1] - nodes[i]));
    auto endTangent = [&](MathVector const& chord, float length, MathVector const& neighbour) {
        MathVector const slope = length > 0.0f ? chord * (3.0f / length) : MathVector();
        return (slope - neighbour) * 0.5f;
    };
    // With two nodes tangent 1 is still the value from before this build.
    tangents[0] = endTangent(nodes[1] - nodes[0], lengths[0], tangents[1]);
    tangents[n - 1] = endTangent(nodes[n - 1] - nodes[n - 2], lengths[n - 2], tangents[n - 2]);
}

// Segment i from node i to node i + 1 at parameter s. Each tangent is scaled by the length of
// the segment that starts at its node; the last node starts none, so it takes the length of the
// segment that ends there.
MathVector evaluate(MathVector const* nodes, MathVector const* tangents, float const* lengths,
                    int n, int i, float s) {
    int const j = i + 1;
    float const endLength = j < n - 1 ? lengths[j] : lengths[i];
    return getPositionOnCubic(nodes[i], tangents[i] * lengths[i], nodes[j], tangents[j] * endLength,
                              s);
}

}  // namespace

MathVector getPositionOnCubic(MathVector const& p0, MathVector const& t0, MathVector const& p1,
                              MathVector const& t1, float s) {
    float const s2 = s * s;
    float const s3 = s2 * s;
    return p0 + t0 * s + (p1 * 3.0f - p0 * 3.0f - t0 * 2.0f - t1) * s2 +
           (p0 * 2.0f - p1 * 2.0f + t0 + t1) * s3;
}

TimedSpline::TimedSpline() = default;

bool TimedSpline::addNode(MathVector const& position, int durationMs) {
    if (m_nodeCount >= MAX_NODES)
        return false;
    if (m_nodeCount == 0) {
        m_totalTime = 0;
    } else {
        int const i = m_nodeCount - 1;
        // Durations come from level files: one that would overflow the total is shortened to
        // what fits, so the node times stay the sums of the durations.
        long long const total = m_totalTime;
        durationMs =
            static_cast<int>(std::clamp<long long>(durationMs, INT_MIN - total, INT_MAX - total));
        m_lengths[i] = (position - m_nodes[i]).getLength();
        m_durations[i] = durationMs;
        m_invDurations[i] = durationMs < 1 ? 0.0f : 1.0f / static_cast<float>(durationMs);
        m_totalTime += durationMs;
    }
    m_nodes[m_nodeCount] = position;
    m_nodeTimes[m_nodeCount] = m_totalTime;
    ++m_nodeCount;
    return true;
}

void TimedSpline::buildSpline() {
    buildTangents(m_nodes, m_tangents, m_lengths, m_nodeCount);
}

int TimedSpline::getNodeAtTime(int timeMs) const {
    // Never beyond the last segment: entries past it were never set.
    int const last = std::max(m_nodeCount - 2, 0);
    int i = 0;
    long long c = m_durations[0];
    while (c < timeMs && i < last) {
        ++i;
        c += m_durations[i];
    }
    return i;
}

MathVector TimedSpline::getPosition(int timeMs) const {
    if (m_nodeCount < 2)
        return m_nodes[0];
    int const t = std::clamp(timeMs, 0, std::max(m_totalTime, 0));
    int const i = getNodeAtTime(t);
    float const s = static_cast<float>(t - m_nodeTimes[i]) * m_invDurations[i];
    return evaluate(m_nodes, m_tangents, m_lengths, m_nodeCount, i, s);
}

MathVector TimedSpline::getNodePosition(int i) const {
    if (i < 0 || i >= MAX_NODES)
        return MathVector();
    return m_nodes[i];
}

SmoothSpline::SmoothSpline() = default;

bool SmoothSpline::addNode(MathVector const& position) {
    if (m_nodeCount >= MAX_NODES)
        return false;
    if (m_nodeCount == 0) {
        m_totalLength = 0.0f;
    } else {
        int const i = m_nodeCount - 1;
        float const length = (position - m_nodes[i]).getLength();
        m_lengths[i] = length;
        m_invLengths[i] = length <= 0.0f ? 0.0f : 1.0f / length;
        m_totalLength += length;
    }
    m_nodes[m_nodeCount] = position;
    m_nodeDistances[m_nodeCount] = m_totalLength;
    ++m_nodeCount;
    return true;
}

void SmoothSpline::buildSpline() {
    buildTangents(m_nodes, m_tangents, m_lengths, m_nodeCount);
}

int SmoothSpline::getNodeAtLength(float distance) const {
    int const last = std::max(m_nodeCount - 2, 0);
    int i = 0;
    float c = m_lengths[0];
    while (c < distance && i < last) {
        ++i;
        c += m_lengths[i];
    }
    return i;
}

MathVector SmoothSpline::getPosition(float distance) const {
    if (m_nodeCount < 2)
        return m_nodes[0];
    // A NaN distance fails both comparisons of the clamp: take it as the start.
    float const d = distance >= 0.0f ? std::min(distance, m_totalLength) : 0.0f;
    int const i = getNodeAtLength(d);
    float const s = (d - m_nodeDistances[i]) * m_invLengths[i];
    return evaluate(m_nodes, m_tangents, m_lengths, m_nodeCount, i, s);
}

}  // namespace Splines
