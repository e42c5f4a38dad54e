// The hidden bags of a level and the effects around them. A bag chimes once when a single
// player first comes within 10 units; touched, it is counted for that player, registered with
// the achievements and replaced by a pickup effect: a copy of the bag fading out in place and
// two counter-rotating glow rings over the player's screen. The hit effect is a short particle
// burst following a node, shown where the player's kick lands.
#pragma once

#include "game/world/GameObject.h"

class MapPalette;
class QuadManager;

namespace particles {
class EmissionMode;
class ParticleEffect;
}  // namespace particles

class GameObjectCollectable : public GameObject {
public:
    static constexpr int BAG_TYPE = 19;

    GameObjectCollectable(SyloMap* map, MapPalette& palette, int type, float x, float y, float z);

    void collidedWith(GameObject* other) override;
    void update(int ms) override;

    bool isNearSoundPlayed() const { return m_nearSoundPlayed; }

private:
    bool m_nearSoundPlayed = false;
};

class GameObjectEffectPickup : public GameObject {
public:
    static constexpr int TYPE = 9;
    static constexpr int GROW_TIME = 300;
    static constexpr int LIFETIME = 1200;

    // The bag collected and the play screen of the player who collected it.
    GameObjectEffectPickup(SyloMap* map, GameObject* bag, int screen);
    // Takes the rings out of the quad layer and the bag's copy out of the world.
    ~GameObjectEffectPickup() override;

    void update(int ms) override;

    int getAge() const { return m_age; }
    float getSpin() const { return m_spin; }
    // The rings' scale, the copy's and the rings' alpha factors.
    float getRingScale() const { return m_ringScale; }
    float getBagAlpha() const { return m_bagAlpha; }
    float getRingAlpha() const { return m_ringAlpha; }

private:
    midp::ReferenceCountedPointer<m3g::Node> m_bagCopy;
    midp::ReferenceCountedPointer<m3g::Node> m_ringA;
    midp::ReferenceCountedPointer<m3g::Node> m_ringB;
    int m_age = 0;
    float m_spin = 0.0f;
    int m_screen;
    // The quad manager the rings hang in, kept to take them out again.
    QuadManager* m_quads = nullptr;
    float m_ringScale = 0.0f;
    float m_bagAlpha = 1.0f;
    float m_ringAlpha = 1.0f;
};

class GameObjectEffectHit : public GameObject {
public:
    static constexpr int TYPE = 23;
    static constexpr int LIFETIME = 1000;

    // The node the burst follows (held).
    GameObjectEffectHit(SyloMap* map, m3g::Node* anchor);
    // Takes the burst out of the world.
    ~GameObjectEffectHit() override;

    void update(int ms) override;
    void updatePosition();

    particles::ParticleEffect* getEffect() const { return m_effect; }
    int getLife() const { return m_life; }

private:
    midp::ReferenceCountedPointer<m3g::Node> m_anchor;
    midp::ReferenceCountedPointer<particles::EmissionMode> m_emission;
    midp::ReferenceCountedPointer<particles::ParticleEffect> m_effect;
    int m_life = LIFETIME;
};
