/*
 * Builds one mesh out of emitters and steps them together. Each emitter has a run of consecutive
 * vertices in the shared buffer, and the start of that run goes into the calls that write or index
 * its vertices. Construction fixes the offsets and vertex arrays first, then makes the index
 * buffers, assigns appearances and kills every slot; later updates rewrite vertex contents.
 */
#include "particles/ParticleEffect.h"

#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"

namespace particles {

ParticleEffect::ParticleEffect(Emitter* emitter) : m3g::Mesh(1, 0) {
    m_emitters.emplace_back(emitter);
    m_vertexOffsets.push_back(0);
    // Fills in the offsets, so it must run before the index buffers, which are built from them,
    // and before killAllParticles, which writes into the new arrays.
    createVertexBuffer();
    for (int i = 0; i < m_emitterCount; ++i) {
        Emitter* e = getEmitter(i);
        Particles* particles = e ? e->getParticles() : nullptr;
        if (particles) {
            midp::ReferenceCountedPointer<m3g::IndexBuffer> indices(
                particles->createIndexBuffer(m_vertexOffsets[static_cast<size_t>(i)]));
            setIndexBuffer(i, indices);
        }
    }
    updateAppearances();
    killAllParticles();
}

ParticleEffect::~ParticleEffect() = default;

Emitter* ParticleEffect::getEmitter(int i) const {
    return i >= 0 && i < m_emitterCount ? m_emitters[static_cast<size_t>(i)].get() : nullptr;
}

int ParticleEffect::getVertexOffset(int i) const {
    return i >= 0 && i < m_emitterCount ? m_vertexOffsets[static_cast<size_t>(i)] : 0;
}

// Gives each emitter the vertices from the running total on, then makes arrays long enough for
// all: sets of 40 and 10 vertices would start at 0 and 40 in arrays of 50. Colours and texture
// coordinates get an array if a mode has the sequence at this moment; a colour or crop sequence
// set later finds no array and is skipped.
void ParticleEffect::createVertexBuffer() {
    int total = 0;
    bool colors = false;
    bool normals = false;
    bool texCoords = false;
    bool pointSizes = false;
    for (int i = 0; i < m_emitterCount; ++i) {
        m_vertexOffsets[static_cast<size_t>(i)] = total;
        Emitter* e = getEmitter(i);
        Particles* particles = e ? e->getParticles() : nullptr;
        if (!particles)
            continue;
        total += particles->getVertexCount();
        colors = colors || particles->hasColors();
        normals = normals || particles->hasNormals();
        texCoords = texCoords || particles->hasTexcoords();
        pointSizes = pointSizes || particles->hasPointSizes();
    }
    midp::ReferenceCountedPointer<m3g::VertexBuffer> vertices(new m3g::VertexBuffer());
    vertices->setPositions(new m3g::VertexArray(total, 4, m3g::VertexArray::FLOAT), 1.0f,
                           static_cast<float const*>(nullptr));
    if (colors)
        vertices->setColors(new m3g::VertexArray(total, 4, m3g::VertexArray::BYTE));
    if (normals)
        vertices->setNormals(new m3g::VertexArray(total, 3, m3g::VertexArray::FLOAT));
    if (texCoords) {
        vertices->setTexCoords(0, new m3g::VertexArray(total, 2, m3g::VertexArray::FLOAT), 1.0f,
                               static_cast<float const*>(nullptr));
    }
    if (pointSizes)
        vertices->setPointSizes(new m3g::VertexArray(total, 1, m3g::VertexArray::FLOAT));
    setVertexBuffer(vertices);
}

void ParticleEffect::update(int timeMs, m3g::Transform const* a, m3g::Transform const* b) {
    for (int i = 0; i < m_emitterCount; ++i) {
        if (Emitter* e = getEmitter(i))
            e->update(timeMs, m_vertexOffsets[static_cast<size_t>(i)], getVertexBuffer(), a, b);
    }
    m_lastTime = timeMs;
}

void ParticleEffect::killAllParticles() {
    for (int i = 0; i < m_emitterCount; ++i) {
        if (Emitter* e = getEmitter(i))
            e->killAllParticles(m_vertexOffsets[static_cast<size_t>(i)], getVertexBuffer());
    }
}

void ParticleEffect::updateAppearances() {
    for (int i = 0; i < m_emitterCount; ++i) {
        Emitter* e = getEmitter(i);
        Particles* particles = e ? e->getParticles() : nullptr;
        ParticleMode* mode = particles ? particles->getParticleMode() : nullptr;
        // The submesh is handed the appearance the mode has now, so this must run again after the
        // mode gets another one.
        if (mode)
            setAppearanceBase(i, mode->getAppearance());
    }
}

}  // namespace particles
