// A shot of a police officer or the helicopter: it flies straight at constant velocity without
// gravity, shows a tracer that stretches to full length over its first 200 ms, disappears in
// level geometry or after 4 s, and hurts a player it touches.
#pragma once

#include "game/world/GameObject.h"

class GameObjectBullet : public GameObject {
public:
    static constexpr int TYPE = 21;
    static constexpr int LIFETIME = 4000;

    // Velocity in units per second; the creator files the bullet with the map.
    GameObjectBullet(SyloMap* map, float x, float y, float z, MathVector const& velocity);

    void update(int ms) override;
    void collidedWith(GameObject* other) override;

    int getAge() const { return m_age; }
    // The tracer's length as a fraction of its full length.
    float getTracerLength() const;

private:
    int m_age = 0;
};
