/*
 * Keeps the appearance and the optional sequences behind reference-counted pointers. The particle
 * set reads the sequences afresh at each update, so a replaced scale or rotation shows at the next
 * one. A new appearance reaches the submesh through ParticleEffect::updateAppearances, and colour
 * or crop needs the vertex array made when the effect was built.
 */
#include "particles/ParticleMode.h"

#include "microedition/m3g/AppearanceBase.h"
#include "microedition/m3g/KeyframeSequence.h"

namespace particles {

ParticleMode::ParticleMode(m3g::AppearanceBase* appearance) : m_appearance(appearance) {}

ParticleMode::~ParticleMode() = default;

void ParticleMode::setAppearance(m3g::AppearanceBase* appearance) {
    m_appearance = appearance;
}

m3g::AppearanceBase* ParticleMode::getAppearance() const {
    return m_appearance;
}

void ParticleMode::setScale(m3g::KeyframeSequence* scale) {
    m_scale = scale;
}

void ParticleMode::setRotation(m3g::KeyframeSequence* rotation) {
    m_rotation = rotation;
}

void ParticleMode::setColor(m3g::KeyframeSequence* color) {
    m_color = color;
}

void ParticleMode::setCrop(m3g::KeyframeSequence* crop) {
    m_crop = crop;
}

m3g::KeyframeSequence* ParticleMode::getScale() const {
    return m_scale;
}

m3g::KeyframeSequence* ParticleMode::getRotation() const {
    return m_rotation;
}

m3g::KeyframeSequence* ParticleMode::getColor() const {
    return m_color;
}

m3g::KeyframeSequence* ParticleMode::getCrop() const {
    return m_crop;
}

}  // namespace particles
