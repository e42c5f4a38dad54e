#include "game/SceneGame.h"

#include "game/world/GameObject.h"
#include "microedition/m3g/World.h"

#include <algorithm>

SceneGame::SceneGame() = default;

SceneGame::~SceneGame() = default;

m3g::World* SceneGame::getM3GWorld() const {
    return m_world;
}

void SceneGame::setM3GWorld(m3g::World* world) {
    m_world = world;
}

void SceneGame::setNumGameScreens(int count) {
    m_screenCount = std::clamp(count, 1, MAX_GAME_SCREENS);
}

void SceneGame::addPlayerObject(GameObject* player) {
    for (int i = 0; i < m_screenCount; ++i) {
        if (!m_players[i]) {
            m_players[i] = player;
            return;
        }
    }
}

GameObject* SceneGame::getPlayerObject(int screen) const {
    if (screen < 0 || screen >= m_screenCount)
        return nullptr;
    return m_players[screen];
}

void SceneGame::releasePlayerObjects() {
    for (auto& player : m_players)
        player = nullptr;
}

GameObject* SceneGame::getSinglePlayerObject() const {
    return m_screenCount == 1 ? m_players[0].get() : nullptr;
}

void SceneGame::removePlayerObject(GameObject* player) {
    for (auto& p : m_players) {
        if (p.get() == player)
            p = nullptr;
    }
}

namespace {

bool validScreen(int screen) {
    return screen >= 0 && screen < SceneGame::MAX_GAME_SCREENS;
}

}  // namespace

int SceneGame::getGameScreenState(int screen) const {
    return validScreen(screen) ? m_screenStates[screen] : 0;
}

void SceneGame::setGameScreenState(int screen, int state) {
    if (validScreen(screen))
        m_screenStates[screen] = state;
}

void SceneGame::playerHurt(GameObject* player, bool /*flag*/) {
    for (int i = 0; i < m_screenCount; ++i) {
        if (player && m_players[i].get() == player)
            ++m_hurtCounts[i];
    }
}

int SceneGame::getPlayerHurtCount(int screen) const {
    return validScreen(screen) ? m_hurtCounts[screen] : 0;
}

GameCamera* SceneGame::getGameCamera(int screen) const {
    return validScreen(screen) ? m_cameras[screen] : nullptr;
}

void SceneGame::setGameCamera(int screen, GameCamera* camera) {
    if (validScreen(screen))
        m_cameras[screen] = camera;
}

GameObject* SceneGame::getCheckpoint(int screen) const {
    return validScreen(screen) ? m_checkpoints[screen] : nullptr;
}

int SceneGame::getCheckpointFacing(int screen) const {
    return validScreen(screen) ? m_checkpointFacings[screen] : 1;
}

void SceneGame::setCheckpoint(int screen, GameObject* checkpoint, int facing) {
    if (!validScreen(screen))
        return;
    m_checkpoints[screen] = checkpoint;
    m_checkpointFacings[screen] = facing < 0 ? -1 : 1;
}
