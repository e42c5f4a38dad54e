#include "game/AppEngine.h"

#include <atomic>

namespace {
std::atomic<AppEngine*> s_engine{nullptr};
}

AppEngine::CanvasRegistration::CanvasRegistration(AppEngine* engine) : engine(engine) {
    s_engine.store(engine);
}

AppEngine::CanvasRegistration::~CanvasRegistration() {
    AppEngine* self = engine;
    s_engine.compare_exchange_strong(self, nullptr);
}

AppEngine::AppEngine() : m_registration(this) {
    AnimationManager::constructAnimationManager(m_animManData);
}

AppEngine::~AppEngine() = default;

AppEngine* AppEngine::getCanvas() {
    return s_engine.load();
}

GameObjectRunnerData* AppEngine::getGameObjectRunnerData() {
    AppEngine* engine = getCanvas();
    return engine ? &engine->m_runnerData : nullptr;
}

AnimationBlenderData* AppEngine::getAnimationBlenderData() {
    AppEngine* engine = getCanvas();
    return engine ? &engine->m_blenderData : nullptr;
}

LevelData* AppEngine::getLevelData() {
    AppEngine* engine = getCanvas();
    return engine ? &engine->m_levelData : nullptr;
}

AchievementData* AppEngine::getAchievementData() {
    AppEngine* engine = getCanvas();
    return engine ? &engine->m_achievementData : nullptr;
}

M3GAssets* AppEngine::getM3GAssets() {
    AppEngine* engine = getCanvas();
    return engine ? &engine->m_m3gAssets : nullptr;
}

void AppEngine::notifyAchievementComplete(Achievement* achievement) {
    m_achievementNotification.addAchievement(achievement);
    if (m_achievementListener)
        m_achievementListener(achievement);
}

void AppEngine::loadLoadingScreens() {
    m_loadingScreens = UI::LoadingScreen::loadScreens(
        ResourceManager::loadBinaryFile(UI::LoadingScreen::RESOURCE_ID));
}

void AppEngine::freeLoadingScreens() {
    m_loadingScreens.clear();
}

UI::LoadingScreen* AppEngine::getLoadingScreen(int index) const {
    if (index < 0 || index >= getLoadingScreenCount())
        return nullptr;
    return m_loadingScreens[static_cast<size_t>(index)].get();
}

// nextInt takes only positive bounds: an empty range gives its lower end.
int AppEngine::rand(int n) {
    return n > 0 ? m_random.nextInt(n) : 0;
}

int AppEngine::rand(int min, int max) {
    if (max <= min)
        return min;
    return min + m_random.nextInt(max - min + 1);
}

int AppEngine::randPercent() {
    return m_random.nextInt(100);
}

float AppEngine::randPercentile() {
    return static_cast<float>(m_random.nextInt(65536)) / 65536.0f;
}

float AppEngine::randFloat(float min, float max) {
    return min + (max - min) * static_cast<float>(m_random.nextInt(65536)) / 65536.0f;
}
