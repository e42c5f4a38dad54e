// The application engine: the one object the game reaches its managers and tables through, at
// the moment of use (AppEngine::getCanvas()). For now a hub of what has landed: it owns the
// stateless resource manager and the random generator, and points at managers and tables
// owned elsewhere (set by the program or by tests); the frame loop, scenes and ownership of
// every manager come with the application engine itself.
#pragma once

#include "generic/AnimationManager.h"
#include "generic/AnimationManager3D.h"
#include "generic/M3GAssets.h"
#include "generic/ResourceManager.h"
#include "generic/SoundManager.h"
#include "support/QuadManager.h"
#include "util/Random.h"

class AppEngine {
public:
    // Becomes the one engine until destroyed; a second engine replaces the first.
    AppEngine();
    ~AppEngine();
    AppEngine(AppEngine const&) = delete;
    AppEngine& operator=(AppEngine const&) = delete;

    // The one engine, or null when none exists.
    static AppEngine* getCanvas();

    ResourceManager* getResourceManager() { return &m_resourceManager; }
    // The asset registry, a plain part of the one engine; null while no engine exists.
    static M3GAssets* getM3GAssets();
    AnimationManager3D* getAnimationManager3D() { return &m_animationManager3D; }
    // The 2D animation tables, built (not yet read) with the engine.
    AnimationManagerData* getAnimManData() { return &m_animManData; }
    SoundManager* getSoundManager() { return &m_soundManager; }
    // The 2D quad layer, a plain part of the engine, made with it.
    QuadManager* getQuadManager() { return &m_quadManager; }

    // The engine's random numbers; bounds are inclusive. A range whose max is below its min
    // gives min.
    int rand(int n);
    int rand(int min, int max);
    int randPercent();
    float randPercentile();
    float randFloat(float min, float max);
    // Tests make random sequences repeatable.
    void seedRandom(long long seed) { m_random.setSeed(seed); }

private:
    ResourceManager m_resourceManager;
    M3GAssets m_m3gAssets;
    AnimationManager3D m_animationManager3D;
    AnimationManagerData m_animManData;
    SoundManager m_soundManager;
    QuadManager m_quadManager;
    util::JRandom m_random;
};
