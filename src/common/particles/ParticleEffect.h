// A particle effect: a scene-graph mesh whose single vertex buffer holds the vertices of all
// its emitters' particles, one submesh per emitter. Its owner adds it to the world and steps it
// once a frame with the elapsed time; slots and buffers are made once, so stepping allocates
// nothing. Used by the runner's zip-line sparks and slide dust and by the hit effect.
#pragma once

#include "microedition/m3g/Mesh.h"
#include "particles/Emitter.h"

#include <vector>

namespace particles {

class ParticleEffect : public m3g::Mesh {
public:
    // One submesh for the emitter; every particle starts dead.
    explicit ParticleEffect(Emitter* emitter);
    ~ParticleEffect() override;

    int getEmitterCount() const { return m_emitterCount; }
    Emitter* getEmitter(int i) const;
    int getVertexOffset(int i) const;
    int getLastTime() const { return m_lastTime; }

    // Every emitter at that effect time, then it becomes the last time.
    void update(int timeMs, m3g::Transform const* a, m3g::Transform const* b);
    void updateStep(int dtMs, m3g::Transform const* a, m3g::Transform const* b) {
        update(m_lastTime + dtMs, a, b);
    }
    void killAllParticles();
    // Each submesh takes its emitter's particle-mode appearance.
    void updateAppearances();

private:
    void createVertexBuffer();

    int m_emitterCount = 1;
    std::vector<midp::ReferenceCountedPointer<Emitter>> m_emitters;
    std::vector<int> m_vertexOffsets;
    int m_lastTime = 0;
};

}  // namespace particles
