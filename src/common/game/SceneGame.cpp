#include "game/SceneGame.h"

#include "game/AppEngine.h"
#include "game/LevelData.h"
#include "game/objects/GameObjectCheckpoint.h"
#include "game/objects/GameObjectPlayer.h"
#include "game/ui/GameScreen.h"
#include "game/world/GameCamera.h"
#include "game/world/GameObject.h"
#include "game/world/SyloMap.h"
#include "generic/SoundManager.h"
#include "microedition/m3g/World.h"
#include "qk_sdk/TallyManager.h"

#include <algorithm>

SceneGame::SceneGame() = default;

SceneGame::~SceneGame() {
    destroyGameScreens();
}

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
    for (auto& screen : m_screens) {
        if (screen)
            screen->setPlayerObject(nullptr);
    }
}

void SceneGame::removePlayerObject(GameObject* player) {
    for (auto& p : m_players) {
        if (p.get() == player)
            p = nullptr;
    }
    for (auto& screen : m_screens) {
        if (screen && player && screen->getPlayerObject() == player)
            screen->setPlayerObject(nullptr);
    }
}

namespace {

bool validScreen(int screen) {
    return screen >= 0 && screen < SceneGame::MAX_GAME_SCREENS;
}

}  // namespace

int SceneGame::getGameScreenState(int screen) const {
    if (!validScreen(screen))
        return 0;
    if (GameScreen* s = m_screens[screen].get())
        return s->getState();
    return m_screenStates[screen];
}

void SceneGame::setGameScreenState(int screen, int state) {
    if (!validScreen(screen))
        return;
    if (GameScreen* s = m_screens[screen].get()) {
        if (state == SCREEN_STATE_FAILED)
            s->playerFailed();
        else
            s->stateTransition(static_cast<GameScreen::ScreenState>(state));
        return;
    }
    m_screenStates[screen] = state;
}

void SceneGame::playerHurt(GameObject* player, bool /*flag*/) {
    for (int i = 0; i < m_screenCount; ++i) {
        if (!player || m_players[i].get() != player)
            continue;
        ++m_hurtCounts[i];
        AppEngine* engine = AppEngine::getCanvas();
        if (m_screens[i] && engine)
            m_screens[i]->startPainEffect(*engine->getQuadManager());
    }
}

int SceneGame::getPlayerHurtCount(int screen) const {
    return validScreen(screen) ? m_hurtCounts[screen] : 0;
}

GameCamera* SceneGame::getGameCamera(int screen) const {
    if (!validScreen(screen))
        return nullptr;
    if (GameScreen* s = m_screens[screen].get())
        return s->getGameCamera();
    return m_cameras[screen];
}

void SceneGame::setGameCamera(int screen, GameCamera* camera) {
    if (validScreen(screen))
        m_cameras[screen] = camera;
}

GameObject* SceneGame::getCheckpoint(int screen) const {
    if (!validScreen(screen))
        return nullptr;
    if (GameScreen* s = m_screens[screen].get())
        return s->getCheckpointObject();
    return m_checkpoints[screen];
}

int SceneGame::getCheckpointFacing(int screen) const {
    if (!validScreen(screen))
        return 1;
    if (GameScreen* s = m_screens[screen].get())
        return s->getCheckpointFacing();
    return m_checkpointFacings[screen];
}

void SceneGame::setCheckpoint(int screen, GameObject* checkpoint, int facing) {
    if (!validScreen(screen))
        return;
    if (GameScreen* s = m_screens[screen].get()) {
        s->setCheckpointObject(checkpoint, facing);
        return;
    }
    m_checkpoints[screen] = checkpoint;
    m_checkpointFacings[screen] = facing < 0 ? -1 : 1;
}

void SceneGame::createGameScreens() {
    destroyGameScreens();
    if (!m_world)
        return;
    for (int i = 0; i < m_screenCount; ++i) {
        GameScreen::ScreenType const type =
            m_screenCount == 1 ? GameScreen::SCREEN_FULL
                               : (i == 0 ? GameScreen::SCREEN_LEFT : GameScreen::SCREEN_RIGHT);
        m_screens[i] = new GameScreen(this, type, m_world);
        GameObjectPlayer* player = GameObjectPlayer::fromObject(m_players[i].get());
        m_screens[i]->setPlayerObject(player);
        // The clipping the intro camera gives every screen.
        m_screens[i]->getGameCamera()->setClipping(INTRO_NEAR_CLIP, INTRO_FAR_CLIP);
        if (player)
            m_screens[i]->getGameCamera()->startSmoothTracking(player, true);
        m_screens[i]->updateCamera(0);
    }
}

void SceneGame::destroyGameScreens() {
    for (auto& screen : m_screens)
        screen = nullptr;
}

GameScreen* SceneGame::getGameScreen(int i) const {
    return i >= 0 && i < m_screenCount ? m_screens[i].get() : nullptr;
}

void SceneGame::stateTransition(int state) {
    int const old = m_state;
    m_state = state;
    // Quitting leaves the screens on their question while the scene fades out.
    if (old == STATE_PAUSED && state != STATE_PAUSED && state != STATE_QUIT) {
        for (auto& screen : m_screens) {
            if (screen)
                screen->menuResume();
        }
    }
    if (state == STATE_PAUSED && old != STATE_PAUSED) {
        if (AppEngine* engine = AppEngine::getCanvas())
            engine->getQuadManager()->setMeshVisible(GameScreen::PAUSE_BUTTON_MESH, false);
        for (auto& screen : m_screens) {
            if (screen)
                screen->menuPause();
        }
    }
}

void SceneGame::resumeMenuPaused() {
    stateTransition(STATE_PLAYING);
}

void SceneGame::resetCheckpoint() {
    if (m_map)
        m_map->resetCheckpoint();
    for (auto& screen : m_screens) {
        if (screen && screen->getPlayerObject())
            screen->getGameCamera()->startSmoothTracking(screen->getPlayerObject(), true);
    }
    stateTransition(STATE_PLAYING);
}

void SceneGame::checkpointReached() {
    if (AppEngine* engine = AppEngine::getCanvas())
        engine->getSoundManager()->playEvent(SOUND_CHECKPOINT, 1.0f);
}

void SceneGame::resetCheckPointsLevel() {
    for (auto& screen : m_screens) {
        if (screen)
            screen->setCheckpointObject(static_cast<GameObjectCheckpoint*>(nullptr));
    }
    for (auto& checkpoint : m_checkpoints)
        checkpoint = nullptr;
}

bool SceneGame::isCheckPointActive(GameObject const* checkpoint) const {
    for (int i = 0; i < m_screenCount; ++i) {
        if (checkpoint && getCheckpoint(i) == checkpoint)
            return true;
    }
    return false;
}

namespace {

bool takesTouches(int state) {
    return state == SceneGame::STATE_PLAYING || state == SceneGame::STATE_LEVEL_COMPLETE_SPLIT ||
           state == SceneGame::STATE_PAUSED;
}

}  // namespace

bool SceneGame::pointerPressed(int x, int y, int id) {
    if (!takesTouches(m_state))
        return false;
    for (int i = 0; i < m_screenCount; ++i) {
        if (m_screens[i] && m_screens[i]->pointerPressed(x, y, id, GameScreen::DISPLAY_WIDTH,
                                                         GameScreen::DISPLAY_HEIGHT)) {
            // A touch id is one finger: a screen still holding it lost its release.
            for (int j = 0; j < m_screenCount; ++j) {
                if (j != i && m_screens[j])
                    m_screens[j]->forgetPointer(id);
            }
            return true;
        }
    }
    return false;
}

bool SceneGame::pointerDragged(int x, int y, int id) {
    if (!takesTouches(m_state))
        return false;
    for (int i = 0; i < m_screenCount; ++i) {
        if (m_screens[i] && m_screens[i]->pointerDragged(x, y, id, GameScreen::DISPLAY_WIDTH,
                                                         GameScreen::DISPLAY_HEIGHT))
            return true;
    }
    return false;
}

bool SceneGame::pointerReleased(int /*x*/, int /*y*/, int id) {
    if (!takesTouches(m_state))
        return false;
    for (int i = 0; i < m_screenCount; ++i) {
        if (m_screens[i] && m_screens[i]->pointerReleased(id))
            return true;
    }
    return false;
}

void SceneGame::updateScreensBeforeWorld(int dt) {
    AppEngine* engine = AppEngine::getCanvas();
    for (int i = 0; i < m_screenCount; ++i) {
        if (m_screens[i] && engine)
            m_screens[i]->updateEffectAnims(*engine->getQuadManager(), dt);
    }
    if (engine)
        engine->getQuadManager()->updateAnim(GameScreen::STAR_METER_ANIM, dt);
    for (int i = 0; i < m_screenCount; ++i) {
        if (!m_screens[i])
            continue;
        m_screens[i]->updatePointers(dt);
        m_screens[i]->applyGestures();
    }
    for (int i = 0; i < m_screenCount; ++i) {
        if (m_screens[i])
            m_screens[i]->updateCamera(dt);
    }
}

void SceneGame::updateScreensAfterWorld(int dt) {
    for (int i = 0; i < m_screenCount; ++i) {
        if (m_screens[i])
            m_screens[i]->update(dt);
    }
}

void SceneGame::renderGame(midp::Graphics* g) {
    for (int i = 0; i < m_screenCount; ++i) {
        GameScreen* screen = m_screens[i];
        if (!screen)
            continue;
        if (m_map) {
            m_map->cullView(screen->getCameraFrustum());
            m_map->updateObjectCulling(i, screen->getCameraFrustum());
        }
        if (m_screenCount == 2 && m_screens[1 - i])
            screen->setupLocatorQuadForRender(m_screens[1 - i]->getPlayerObject());
        screen->render(g);
    }
}

namespace {

constexpr int EFFECT_SCOPE = 16;
constexpr int EFFECT_SCOPE_SECOND = 32;

bool multiplayerMode() {
    LevelData* levels = AppEngine::getLevelData();
    return levels && levels->isMultiplayerMode();
}

}  // namespace

void SceneGame::setCheckpointObject(int screen, GameObjectCheckpoint* checkpoint) {
    if (!validScreen(screen))
        return;
    if (GameScreen* s = m_screens[screen].get()) {
        s->setCheckpointObject(checkpoint);
        return;
    }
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
    if (GameScreen* s = m_screens[screen].get()) {
        s->incNumCollectablesCollected();
        return;
    }
    if (GameObjectPlayer* player = GameObjectPlayer::fromObject(m_players[screen].get()))
        player->incNumCollectablesCollected();
}

int SceneGame::getNumCollectablesCollected(int screen) const {
    return validScreen(screen) ? m_collectables[screen] : 0;
}

int SceneGame::getEffectScope(int screen) const {
    if (GameScreen* s = getGameScreen(screen))
        return s->getEffectScope();
    return screen == 1 ? EFFECT_SCOPE_SECOND : EFFECT_SCOPE;
}

bool SceneGame::getScreenLocalPosition(int screen, MathVector const& p, int& x, int& y) const {
    GameScreen* s = getGameScreen(screen);
    return s && s->getScreenLocalPosition(p, x, y);
}
