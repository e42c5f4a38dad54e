/*
 * Runs a fixed pool of particle slots and writes the live ones into their own vertices. An update
 * works out how many starts the elapsed time allows, then walks the slots once: it moves those
 * within their lifetime, restarts dead or expired ones while the allowance lasts, and otherwise
 * kills the expired. Each shape's updateParticle turns the moved position into a point, a rotated
 * quad or a quad laid along its velocity. Dead slots stay in the index buffer, so killing has to
 * hide their vertices.
 */
#include "particles/Particles.h"

#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/KeyframeSequence.h"
#include "microedition/m3g/Transform.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"
#include "particles/Emitter.h"
#include "util/Random.h"

#include <algorithm>
#include <cmath>

namespace particles {

namespace {

constexpr float DEGREES_TO_RADIANS = 3.14159265358979f / 180.0f;
// Primitive types of the index buffers.
constexpr int POINT_SPRITES = 10;
constexpr int TRIANGLES = m3g::IndexBuffer::TRIANGLES;

void setPositions(m3g::VertexBuffer* vertices, int first, int count, float const* xyzw) {
    if (m3g::VertexArray* positions = vertices ? vertices->getPositions(nullptr) : nullptr)
        positions->set(first, count, xyzw);
}

}  // namespace

// The count is capped so that the vertices of all slots stay within MAX_VERTICES. The arrays are
// sized once and every slot begins dead; slot i keeps the same vertices for good.
Particles::Particles(int maxParticles, ParticleMode* mode, int verticesPerParticle)
    : m_maxParticleCount(std::clamp(maxParticles, 0, MAX_VERTICES / verticesPerParticle)),
      m_particleMode(mode) {
    size_t const n = static_cast<size_t>(m_maxParticleCount);
    m_alive.assign(n, 0);
    m_lifetimes.assign(n, 0.0f);
    m_invLifetimes.assign(n, 0.0f);
    m_startTimes.assign(n, 0.0f);
    m_positions.assign(4 * n, 0.0f);
    m_velocities.assign(4 * n, 0.0f);
}

Particles::~Particles() = default;

bool Particles::hasColors() const {
    return m_particleMode && m_particleMode->getColor();
}

bool Particles::hasTexcoords() const {
    return m_particleMode && m_particleMode->getCrop();
}

int Particles::getAliveCount() const {
    return static_cast<int>(std::count(m_alive.begin(), m_alive.end(), 1));
}

void Particles::setLifetimeDuration(int i, float ms) {
    if (i < 0 || i >= m_maxParticleCount)
        return;
    m_lifetimes[static_cast<size_t>(i)] = ms;
    m_invLifetimes[static_cast<size_t>(i)] = 1.0f / ms;
}

void Particles::killParticle(int i, int /*firstVertex*/, m3g::VertexBuffer* /*vertices*/) {
    m_alive[static_cast<size_t>(i)] = 0;
}

// Stores the start state already transformed by the emitter's present transform, so a particle
// under way does not follow when the emitter moves. Position has w 1 and takes the translation,
// velocity has w 0 and does not. The generator and emission mode must exist, which update checks.
void Particles::startParticle(int i, float t, Emitter& emitter, m3g::Transform const& world) {
    size_t const s = static_cast<size_t>(i);
    util::JRandom& random = *emitter.getRandomGenerator();
    EmissionMode& emission = *emitter.getEmissionMode();
    float const mean = m_particleMode ? m_particleMode->getMeanTimeToLive() : 1000.0f;
    float const deviation = m_particleMode ? m_particleMode->getMeanTimeToLiveDeviation() : 100.0f;
    setLifetimeDuration(i, mean + deviation * (2.0f * random.nextFloat() - 1.0f));
    float* position = &m_positions[4 * s];
    float* velocity = &m_velocities[4 * s];
    emission.getParticleStartPosition(random, position);
    emission.getParticleStartVelocity(random, velocity);
    world.transform(position, 4);
    world.transform(velocity, 4);
    m_alive[s] = 1;
    float const r = random.nextFloat();
    // Spreads births over the step, or the particles of one update would move as a clump. With t
    // 100, the last update at 60 and r 0.25 the start is 90, an age of 10 ms.
    m_startTimes[s] = t * (1.0f - r) + r * m_lastUpdateTime;
}

// Solves the motion from the start state for this age instead of adding up steps, so the path does
// not depend on the frame rate and the stored arrays stay unchanged. At 500 ms a speed of 2 and an
// acceleration of -10 give 1 - 1.25 = -0.25 units and a velocity of -3.
void Particles::moveParticle(int i, float age, int firstVertex, m3g::VertexBuffer* vertices,
                             m3g::Transform const* a, m3g::Transform const* b,
                             float const* acceleration) {
    size_t const s = static_cast<size_t>(i);
    float const seconds = age * 0.001f;
    float position[4];
    float velocity[4];
    for (size_t c = 0; c < 4; ++c) {
        velocity[c] = m_velocities[4 * s + c];
        position[c] = m_positions[4 * s + c] + velocity[c] * seconds;
    }
    if (acceleration) {
        for (size_t c = 0; c < 3; ++c) {
            position[c] += acceleration[c] * seconds * seconds * 0.5f;
            velocity[c] += acceleration[c] * seconds;
        }
    }
    updateParticle(i, firstVertex, vertices, position, velocity, age, a, b);
}

void Particles::update(float t, int firstVertex, m3g::VertexBuffer* vertices,
                       m3g::Transform const* a, m3g::Transform const* b, Emitter& emitter) {
    m3g::Transform world;
    emitter.getCompositeTransform(&world);
    EmissionMode* emission = emitter.getEmissionMode();
    if (!emission || !emitter.getRandomGenerator())
        return;
    float const rate = emission->getRate();
    float interval = 1000.0f;
    float budget = 0.0f;
    // A rate of 50 gives an interval of 20 ms. m_lastEmitTime moves just when a start is due, so
    // short steps add up: 16 ms starts nothing, another 16 makes 32 and allows one. Without a rate
    // the budget of 0 stays below the interval.
    if (rate > 0.0f) {
        interval = 1000.0f / rate;
        budget = std::fabs(t - m_lastEmitTime);
        if (budget >= interval)
            m_lastEmitTime = t;
    }
    float const* acceleration = emission->getAcceleration();
    for (int i = 0; i < m_maxParticleCount; ++i) {
        size_t const s = static_cast<size_t>(i);
        // Asked again for each slot, since a start uses up one interval: a budget of 50 at 20 ms
        // serves two.
        bool const canStart = budget >= interval;
        if (!m_alive[s]) {
            if (canStart) {
                budget -= interval;
                startParticle(i, t, emitter, world);
                moveParticle(i, t - m_startTimes[s], firstVertex, vertices, a, b, acceleration);
            }
            continue;
        }
        float const age = t - m_startTimes[s];
        if (age >= 0.0f && age <= m_lifetimes[s]) {
            moveParticle(i, age, firstVertex, vertices, a, b, acceleration);
        } else if (canStart) {
            // No kill is needed, as moveParticle overwrites the vertices. After a jump from 1000
            // back to 200 with r 0.5 the start is 600; a lifetime of 1000 taken off makes it -400,
            // an age of 600.
            budget -= interval;
            startParticle(i, t, emitter, world);
            // Time went back: the new particle is as old as a whole lifetime already.
            if (age < 0.0f)
                m_startTimes[s] -= m_lifetimes[s];
            moveParticle(i, t - m_startTimes[s], firstVertex, vertices, a, b, acceleration);
        } else {
            killParticle(i, firstVertex, vertices);
        }
    }
    // Set after the loop, because startParticle needs the previous update's time.
    m_lastUpdateTime = t;
}

// u is the share of life passed, from 0 to 1, stretched to the sequence's duration. Without a
// sequence out is left alone, so the caller's default stands.
bool Particles::sampleOverLife(m3g::KeyframeSequence* sequence, float u, float* out) {
    if (!sequence)
        return false;
    sequence->sample(u * static_cast<float>(sequence->getDuration()), 0, out);
    return true;
}

// sampleTime is in the sequence's own time. The byte array has room for four vertices, so count
// must not exceed 4.
void Particles::writeColor(m3g::VertexBuffer* vertices, int first, int count,
                           float sampleTime) const {
    m3g::KeyframeSequence* color = m_particleMode ? m_particleMode->getColor() : nullptr;
    m3g::VertexArray* colors = vertices ? vertices->getColors() : nullptr;
    if (!color || !colors)
        return;
    float rgba[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    color->sample(sampleTime, 0, rgba);
    signed char bytes[16];
    for (int v = 0; v < count; ++v) {
        for (int c = 0; c < 4; ++c) {
            float const value = std::clamp(rgba[c], 0.0f, 1.0f) * 255.0f;
            // Truncates, so 0.5 becomes 127. 1.0 becomes 255, which a signed byte holds as -1 with
            // the same bits.
            bytes[4 * v + c] = static_cast<signed char>(static_cast<int>(value));
        }
    }
    colors->set(first, count, bytes);
}

// Points.

m3g::IndexBuffer* PointParticles::createIndexBuffer(int firstVertex) const {
    return new m3g::IndexBuffer(POINT_SPRITES, m_maxParticleCount, firstVertex);
}

void PointParticles::updateParticle(int i, int firstVertex, m3g::VertexBuffer* vertices,
                                    float const* position, float const* /*velocity*/, float ageMs,
                                    m3g::Transform const* /*a*/, m3g::Transform const* /*b*/) {
    int const v = firstVertex + i;
    setPositions(vertices, v, 1, position);
    // Points take their colour at their age in ms, not over their life.
    writeColor(vertices, v, 1, ageMs);
    // A live point is as big as its scale over life, one unit without one.
    if (m3g::VertexArray* sizes = vertices ? vertices->getPointSizes() : nullptr) {
        float size = 1.0f;
        float scale[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        if (sampleOverLife(m_particleMode ? m_particleMode->getScale() : nullptr,
                           ageMs * getInverseLifetimeDuration(i), scale))
            size = scale[0];
        sizes->set(v, 1, &size);
    }
}

void PointParticles::killParticle(int i, int firstVertex, m3g::VertexBuffer* vertices) {
    Particles::killParticle(i, firstVertex, vertices);
    // Size zero is what hides a dead point.
    if (m3g::VertexArray* sizes = vertices ? vertices->getPointSizes() : nullptr) {
        float const none = 0.0f;
        sizes->set(firstVertex + i, 1, &none);
    }
}

// Quads.

m3g::IndexBuffer* QuadParticles::createIndexBuffer(int firstVertex) const {
    midp::array<int> indices(6 * m_maxParticleCount);
    // Corners 1 and 2 form the shared edge, and both triangles wind the same way. With firstVertex
    // 0, slot 1 gets 4, 6, 5 and 5, 6, 7.
    for (int k = 0; k < m_maxParticleCount; ++k) {
        int const f = firstVertex + 4 * k;
        int* tri = &indices[6 * k];
        tri[0] = f;
        tri[1] = f + 2;
        tri[2] = f + 1;
        tri[3] = f + 1;
        tri[4] = f + 2;
        tri[5] = f + 3;
    }
    return new m3g::IndexBuffer(TRIANGLES, 2 * m_maxParticleCount, indices);
}

// The corners are centre + A - B, + A + B, - A - B and - A + B, the order that the indices and
// texture coordinates rely on. A and B carry w 0, so a corner keeps the centre's w.
void QuadParticles::writeCorners(int i, int firstVertex, m3g::VertexBuffer* vertices,
                                 float const* position, float const* A, float const* B,
                                 float u) const {
    int const first = firstVertex + 4 * i;
    float corners[16];
    float const signs[4][2] = {{1, -1}, {1, 1}, {-1, -1}, {-1, 1}};
    for (int v = 0; v < 4; ++v) {
        for (int c = 0; c < 4; ++c)
            corners[4 * v + c] = position[c] + signs[v][0] * A[c] + signs[v][1] * B[c];
    }
    setPositions(vertices, first, 4, corners);
    m3g::KeyframeSequence* color = m_particleMode ? m_particleMode->getColor() : nullptr;
    if (color)
        writeColor(vertices, first, 4, u * static_cast<float>(color->getDuration()));
    float crop[4];
    m3g::VertexArray* texCoords = vertices ? vertices->getTexCoords(0, nullptr) : nullptr;
    if (texCoords &&
        sampleOverLife(m_particleMode ? m_particleMode->getCrop() : nullptr, u, crop)) {
        // The crop is x, y, width and height, with y on the +A side: (0.5, 0, 0.25, 0.25) puts
        // (0.75, 0.25) on the last corner.
        float const uv[8] = {crop[0], crop[1],           crop[0] + crop[2], crop[1],
                             crop[0], crop[1] + crop[3], crop[0] + crop[2], crop[1] + crop[3]};
        texCoords->set(first, 4, uv);
    }
}

void QuadParticles::updateParticle(int i, int firstVertex, m3g::VertexBuffer* vertices,
                                   float const* position, float const* /*velocity*/, float ageMs,
                                   m3g::Transform const* a, m3g::Transform const* /*b*/) {
    float const u = ageMs * getInverseLifetimeDuration(i);
    float sample[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    float h = 0.5f;
    if (sampleOverLife(m_particleMode ? m_particleMode->getScale() : nullptr, u, sample))
        h = 0.5f * sample[0];
    float theta = 0.0f;
    if (sampleOverLife(m_particleMode ? m_particleMode->getRotation() : nullptr, u, sample))
        theta = sample[0] * DEGREES_TO_RADIANS;
    float const s = std::sin(theta);
    float const c = std::cos(theta);
    // Half axes of the quad. At 0 degrees A points up and B right, at 90 A points right and B
    // down, so positive angles turn clockwise seen from +z.
    float A[4] = {h * s, h * c, 0.0f, 0.0f};
    float B[4] = {h * c, -h * s, 0.0f, 0.0f};
    // Turns the half axes but not the centre; w 0 keeps any translation out.
    if (a) {
        a->transform(A, 4);
        a->transform(B, 4);
    }
    writeCorners(i, firstVertex, vertices, position, A, B, u);
}

void QuadParticles::killParticle(int i, int firstVertex, m3g::VertexBuffer* vertices) {
    Particles::killParticle(i, firstVertex, vertices);
    // Four corners on one spot make triangles without area, so nothing is drawn.
    float const point[16] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    setPositions(vertices, firstVertex + 4 * i, 4, point);
}

// Cylinders.

void CylinderParticles::updateParticle(int i, int firstVertex, m3g::VertexBuffer* vertices,
                                       float const* position, float const* velocity, float ageMs,
                                       m3g::Transform const* a, m3g::Transform const* b) {
    float const u = ageMs * getInverseLifetimeDuration(i);
    float hx = 0.5f;
    float hy = 0.5f;
    float sample[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    if (sampleOverLife(m_particleMode ? m_particleMode->getScale() : nullptr, u, sample)) {
        hx = 0.5f * sample[0];
        hy = 0.5f * sample[1];
    }
    float v[4] = {velocity[0], velocity[1], velocity[2], 0.0f};
    if (b)
        b->transform(v, 4);
    float D[4] = {-v[0], -v[1], v[2], 0.0f};
    float const dLength = std::sqrt(D[0] * D[0] + D[1] * D[1] + D[2] * D[2]);
    // A particle at rest would divide zero by zero here and put NaN into its corners.
    if (dLength > 0.0f) {
        for (int c = 0; c < 3; ++c)
            D[c] /= dLength;
    }
    // At right angles to D within the xy plane: a velocity of (0, 2, 0) gives D (0, -1, 0) and P
    // (-1, 0, 0).
    float P[4] = {-v[1], v[0], 0.0f, 0.0f};
    float const pLength = std::sqrt(P[0] * P[0] + P[1] * P[1]);
    if (pLength > 0.0f) {
        P[0] /= pLength;
        P[1] /= pLength;
    }
    if (a) {
        a->transform(D, 4);
        a->transform(P, 4);
    }
    // The half sizes go on after normalising, which would cancel them: the scale's second value
    // runs along D, its first across.
    for (int c = 0; c < 4; ++c) {
        D[c] *= hy;
        P[c] *= hx;
    }
    writeCorners(i, firstVertex, vertices, position, D, P, u);
}

}  // namespace particles
