// A particle set: fixed slots that particles are born into, moved ballistically and re-used in
// place, without allocation. Each shape writes its particles' vertices into the effect's shared
// vertex buffer from its first vertex: PointParticles one point sprite each, QuadParticles a
// square in the view plane of the side camera, CylinderParticles a rectangle stretched along
// the particle's velocity.
#pragma once

#include "particles/ParticleMode.h"

#include <vector>

namespace m3g {
class IndexBuffer;
class Transform;
class VertexBuffer;
}  // namespace m3g

namespace particles {

class Emitter;

class Particles : public midp::ReferenceCounted {
public:
    // The engine's index buffers hold 16-bit indices: no set writes past this many vertices.
    static constexpr int MAX_VERTICES = 65536;

    ~Particles() override;

    virtual int getVertexCount() const = 0;
    // A new index buffer (count 0) over the set's vertices from firstVertex.
    virtual m3g::IndexBuffer* createIndexBuffer(int firstVertex) const = 0;
    virtual bool hasColors() const;
    virtual bool hasNormals() const { return false; }
    virtual bool hasTexcoords() const;
    virtual bool hasPointSizes() const { return false; }
    // Writes particle i's vertices for its position, velocity and age; a, when given, turns the
    // shape's own axes, b the velocity before a cylinder is stretched along it.
    virtual void updateParticle(int i, int firstVertex, m3g::VertexBuffer* vertices,
                                float const* position, float const* velocity, float ageMs,
                                m3g::Transform const* a, m3g::Transform const* b) = 0;
    virtual void killParticle(int i, int firstVertex, m3g::VertexBuffer* vertices);

    // Births, moves and deaths at particle time t (ms).
    void update(float t, int firstVertex, m3g::VertexBuffer* vertices, m3g::Transform const* a,
                m3g::Transform const* b, Emitter& emitter);

    void setLifetimeDuration(int i, float ms);
    float getLifetimeDuration(int i) const { return m_lifetimes[static_cast<size_t>(i)]; }
    float getInverseLifetimeDuration(int i) const { return m_invLifetimes[static_cast<size_t>(i)]; }
    bool isParticleAlive(int i) const { return m_alive[static_cast<size_t>(i)] != 0; }
    float getStartTime(int i) const { return m_startTimes[static_cast<size_t>(i)]; }
    int getMaxParticleCount() const { return m_maxParticleCount; }
    ParticleMode* getParticleMode() const { return m_particleMode; }
    int getAliveCount() const;

protected:
    // verticesPerParticle bounds the slot count so the set's vertices fit MAX_VERTICES.
    Particles(int maxParticles, ParticleMode* mode, int verticesPerParticle);

    // The sequence sampled at u of its duration into out (all components); false without it.
    static bool sampleOverLife(m3g::KeyframeSequence* sequence, float u, float* out);
    // RGBA over life as bytes on `count` vertices from `first`.
    void writeColor(m3g::VertexBuffer* vertices, int first, int count, float sampleTime) const;

    int m_maxParticleCount;
    midp::ReferenceCountedPointer<ParticleMode> m_particleMode;

private:
    // Starts slot i at time t: lifetime, start position and velocity through the emitter's
    // transform; the start time spreads over the interval since the last update.
    void startParticle(int i, float t, Emitter& emitter, m3g::Transform const& world);
    void moveParticle(int i, float age, int firstVertex, m3g::VertexBuffer* vertices,
                      m3g::Transform const* a, m3g::Transform const* b, float const* acceleration);

    std::vector<char> m_alive;
    std::vector<float> m_lifetimes;
    std::vector<float> m_invLifetimes;
    std::vector<float> m_startTimes;
    float m_lastEmitTime = 0.0f;
    float m_lastUpdateTime = 0.0f;
    std::vector<float> m_positions;
    std::vector<float> m_velocities;
};

class PointParticles : public Particles {
public:
    PointParticles(int maxParticles, ParticleMode* mode) : Particles(maxParticles, mode, 1) {}
    int getVertexCount() const override { return m_maxParticleCount; }
    m3g::IndexBuffer* createIndexBuffer(int firstVertex) const override;
    bool hasTexcoords() const override { return false; }
    bool hasPointSizes() const override { return true; }
    void updateParticle(int i, int firstVertex, m3g::VertexBuffer* vertices, float const* position,
                        float const* velocity, float ageMs, m3g::Transform const* a,
                        m3g::Transform const* b) override;
    void killParticle(int i, int firstVertex, m3g::VertexBuffer* vertices) override;
};

class QuadParticles : public Particles {
public:
    QuadParticles(int maxParticles, ParticleMode* mode) : Particles(maxParticles, mode, 4) {}
    int getVertexCount() const override { return 4 * m_maxParticleCount; }
    m3g::IndexBuffer* createIndexBuffer(int firstVertex) const override;
    void updateParticle(int i, int firstVertex, m3g::VertexBuffer* vertices, float const* position,
                        float const* velocity, float ageMs, m3g::Transform const* a,
                        m3g::Transform const* b) override;
    // A dead quad collapses to a point.
    void killParticle(int i, int firstVertex, m3g::VertexBuffer* vertices) override;

protected:
    // The four corners position + A - B, + A + B, - A - B, - A + B, and the over-life colour and
    // texture window.
    void writeCorners(int i, int firstVertex, m3g::VertexBuffer* vertices, float const* position,
                      float const* A, float const* B, float u) const;
};

class CylinderParticles : public QuadParticles {
public:
    CylinderParticles(int maxParticles, ParticleMode* mode) : QuadParticles(maxParticles, mode) {}
    void updateParticle(int i, int firstVertex, m3g::VertexBuffer* vertices, float const* position,
                        float const* velocity, float ageMs, m3g::Transform const* a,
                        m3g::Transform const* b) override;
};

}  // namespace particles
