/*
 * Joins a particle set with the settings, random generator and clock that drive it. An update
 * turns the effect's time into particle time through the controller, then passes the emitter
 * itself to the set, which reads the emission mode, generator and composite transform back from
 * it. Slots and vertices are the set's business; the emitter just passes on where its vertices
 * begin in the shared buffer.
 */
#include "particles/Emitter.h"

#include "microedition/m3g/AnimationController.h"
#include "util/Random.h"

namespace particles {

Emitter* Emitter::createEmitter(int type, int maxParticles, ParticleMode* mode,
                                EmissionMode* emission) {
    Particles* particles = nullptr;
    if (type == POINTS)
        particles = new PointParticles(maxParticles, mode);
    else if (type == QUADS)
        particles = new QuadParticles(maxParticles, mode);
    else if (type == CYLINDERS)
        particles = new CylinderParticles(maxParticles, mode);
    else
        return nullptr;
    return new Emitter(particles, emission);
}

Emitter::Emitter(Particles* particles, EmissionMode* emission)
    : m_particles(particles),
      m_animationController(new m3g::AnimationController()),
      m_emissionMode(emission),
      m_random(new util::JRandom()) {}

Emitter::~Emitter() = default;

void Emitter::setAnimationController(m3g::AnimationController* controller) {
    m_animationController = controller;
}

// With null here Particles::update returns before its slot loop, so live particles stay frozen
// where they were last written.
void Emitter::setEmissionMode(EmissionMode* emission) {
    m_emissionMode = emission;
}

void Emitter::setRandomGenerator(util::JRandom* random) {
    m_random = random;
}

m3g::AnimationController* Emitter::getAnimationController() const {
    return m_animationController;
}

void Emitter::update(int worldTimeMs, int firstVertex, m3g::VertexBuffer* vertices,
                     m3g::Transform const* a, m3g::Transform const* b) {
    if (!m_particles)
        return;
    float const t =
        m_animationController ? m_animationController->getPosition(worldTimeMs) : worldTimeMs;
    m_particles->update(t, firstVertex, vertices, a, b, *this);
}

void Emitter::killAllParticles(int firstVertex, m3g::VertexBuffer* vertices) {
    if (!m_particles)
        return;
    // Dead slots are included, because killing is also what hides the vertices of a new buffer.
    for (int i = 0; i < m_particles->getMaxParticleCount(); ++i)
        m_particles->killParticle(i, firstVertex, vertices);
}

}  // namespace particles
