// One source of particles feeding one submesh of a ParticleEffect: a particle set of one shape,
// its emission mode and random generator, and a controller that turns the effect's time into
// particle time. Its own transform places and turns the particles' start positions and
// directions.
#pragma once

#include "particles/EmissionMode.h"
#include "particles/Particles.h"

namespace m3g {
class AnimationController;
}
namespace util {
class JRandom;
}

namespace particles {

class Emitter : public m3g::Transformable {
public:
    // Particle shapes of createEmitter.
    static constexpr int POINTS = 0;
    static constexpr int QUADS = 1;
    static constexpr int CYLINDERS = 2;

    // A new emitter (count 0) over a new set of that shape with maxParticles slots (clamped to
    // what the vertex buffer holds; a negative count gives none); null for another type.
    static Emitter* createEmitter(int type, int maxParticles, ParticleMode* mode,
                                  EmissionMode* emission);

    Emitter(Particles* particles, EmissionMode* emission);
    ~Emitter() override;

    int getM3GUniqueClassID() const override { return 127; }

    void setAnimationController(m3g::AnimationController* controller);
    void setEmissionMode(EmissionMode* emission);
    void setRandomGenerator(util::JRandom* random);
    Particles* getParticles() const { return m_particles; }
    EmissionMode* getEmissionMode() const { return m_emissionMode; }
    util::JRandom* getRandomGenerator() const { return m_random; }
    m3g::AnimationController* getAnimationController() const;

    // At that effect time, through the controller.
    void update(int worldTimeMs, int firstVertex, m3g::VertexBuffer* vertices,
                m3g::Transform const* a, m3g::Transform const* b);
    void killAllParticles(int firstVertex, m3g::VertexBuffer* vertices);

private:
    midp::ReferenceCountedPointer<Particles> m_particles;
    midp::ReferenceCountedPointer<m3g::AnimationController> m_animationController;
    midp::ReferenceCountedPointer<EmissionMode> m_emissionMode;
    midp::ReferenceCountedPointer<util::JRandom> m_random;
};

}  // namespace particles
