#include "game/SceneGame.h"

#include "game/AppEngine.h"
#include "game/LevelData.h"
#include "game/objects/GameObjectCheckpoint.h"
#include "game/objects/GameObjectPlayer.h"
#include "game/world/SyloMap.h"
#include "generic/SoundManager.h"
#include "microedition/m3g/World.h"
#include "qk_sdk/TallyManager.h"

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

GameObject* SceneGame::getSinglePlayerObject() const {
    return m_screenCount == 1 ? m_players[0].get() : nullptr;
}

void SceneGame::releasePlayerObjects() {
    for (auto& player : m_players)
        player = nullptr;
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

namespace {

constexpr int EVENT_CHECKPOINT = 71;
constexpr int EFFECT_SCOPE = 16;
constexpr int EFFECT_SCOPE_SECOND = 32;

bool multiplayerMode() {
    LevelData* levels = AppEngine::getLevelData();
    return levels && levels->isMultiplayerMode();
}

}  // namespace

void SceneGame::checkpointReached() {
    AppEngine* engine = AppEngine::getCanvas();
    if (engine)
        engine->getSoundManager()->playEvent(EVENT_CHECKPOINT, 1.0f);
}

void SceneGame::setCheckpointObject(int screen, GameObjectCheckpoint* checkpoint) {
    if (!validScreen(screen))
        return;
    GameObject* const previous = m_checkpoints[screen];
    m_checkpoints[screen] = checkpoint;
    m_checkpointFacings[screen] = checkpoint ? checkpoint->getPlayerFacingDir() : 1;
    if (previous && previous != checkpoint)
        static_cast<GameObjectCheckpoint*>(previous)->updateDishSelection();
    if (!multiplayerMode()) {
        if (SyloMap* map = checkpoint ? checkpoint->getMap() : nullptr)
            map->singlePlayerCheckpointActivated();
    } else if (GameObject* player = m_players[screen].get()) {
        player->checkpointActivated();
    }
    if (!checkpoint)
        return;
    if (SyloMap* map = checkpoint->getMap())
        TallyManager::getInstance()->trackCheckpointTriggered(
            map->getUniqueGameObjectID(checkpoint));
    checkpointReached();
}

bool SceneGame::isCheckPointActive(GameObject const* checkpoint) const {
    for (int i = 0; i < m_screenCount; ++i) {
        if (checkpoint && m_checkpoints[i] == checkpoint)
            return true;
    }
    return false;
}

int SceneGame::getScreenForPlayer(GameObject const* player) const {
    for (int i = 0; i < m_screenCount; ++i) {
        if (player && m_players[i].get() == player)
            return i;
    }
    return -1;
}

void SceneGame::incNumCollectablesCollected(int screen) {
    if (!validScreen(screen))
        return;
    ++m_collectables[screen];
    if (GameObjectPlayer* player = GameObjectPlayer::fromObject(m_players[screen].get()))
        player->incNumCollectablesCollected();
}

int SceneGame::getNumCollectablesCollected(int screen) const {
    return validScreen(screen) ? m_collectables[screen] : 0;
}

int SceneGame::getEffectScope(int screen) const {
    return screen == 1 ? EFFECT_SCOPE_SECOND : EFFECT_SCOPE;
}

bool SceneGame::getScreenLocalPosition(int /*screen*/, MathVector const& /*p*/, int& /*x*/,
                                       int& /*y*/) const {
    return false;
}
