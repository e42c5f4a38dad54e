// Curves through a list of points: cubic Hermite segments whose tangents are unit directions
// from the neighbouring points scaled by segment lengths, which keeps the speed even over
// uneven spacing without overshoot at sharp corners. The timed spline is parameterised by
// milliseconds (camera animations), the smooth spline by distance along the path (the
// helicopter). Both hold at most MAX_NODES nodes; sampling is clamped to the curve's ends.
#pragma once

#include "game/world/MathVector.h"

namespace Splines {

constexpr int MAX_NODES = 50;

// p0 + s*t0 + s^2*(3p1 - 3p0 - 2t0 - t1) + s^3*(2p0 - 2p1 + t0 + t1), s from 0 (p0) to 1 (p1).
MathVector getPositionOnCubic(MathVector const& p0, MathVector const& t0, MathVector const& p1,
                              MathVector const& t1, float s);

class TimedSpline {
public:
    TimedSpline();

    // Appends a node reached durationMs after the previous one (the first node's duration is
    // ignored); false, nothing changed, when the spline already holds MAX_NODES nodes.
    bool addNode(MathVector const& position, int durationMs);
    // Computes the tangents once every node is in; nothing with fewer than two nodes.
    void buildSpline();
    // The point at that time; times before 0 or past the total give the end nodes.
    MathVector getPosition(int timeMs) const;
    // The segment holding that time (0 to count - 2).
    int getNodeAtTime(int timeMs) const;
    MathVector getNodePosition(int i) const;
    int getNodeCount() const { return m_nodeCount; }
    int getTotalTime() const { return m_totalTime; }
    // Empties the spline for new nodes; the arrays keep their values.
    void clear() { m_nodeCount = 0; }

private:
    MathVector m_nodes[MAX_NODES];
    MathVector m_tangents[MAX_NODES];
    int m_durations[MAX_NODES] = {};
    float m_lengths[MAX_NODES] = {};
    float m_invDurations[MAX_NODES] = {};
    int m_nodeTimes[MAX_NODES] = {};
    int m_totalTime = 0;
    int m_nodeCount = 0;
};

class SmoothSpline {
public:
    SmoothSpline();

    // Appends a node; false, nothing changed, when the spline already holds MAX_NODES nodes.
    bool addNode(MathVector const& position);
    void buildSpline();
    // The point at that distance along the path, clamped to [0, getMaxLength()].
    MathVector getPosition(float distance) const;
    int getNodeAtLength(float distance) const;
    float getMaxLength() const { return m_totalLength; }
    int getNodeCount() const { return m_nodeCount; }

private:
    MathVector m_nodes[MAX_NODES];
    MathVector m_tangents[MAX_NODES];
    float m_lengths[MAX_NODES] = {};
    float m_invLengths[MAX_NODES] = {};
    float m_nodeDistances[MAX_NODES] = {};
    float m_totalLength = 0.0f;
    int m_nodeCount = 0;
};

}  // namespace Splines
