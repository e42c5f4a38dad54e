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
