/*
 * Tracks which way a checkpoint's dish should point and swings it there, and ends the level at the
 * finish. A player's contact makes the checkpoint current for his screen through the host and
 * starts the swing; updateDishSelection later compares the host's choice with the dish state and
 * turns the dish around where they differ. State and timer together define the angle, which update
 * recomputes while a swing runs. The finish needs no update of its own and acts on contact alone.
 */
#include "game/objects/GameObjectCheckpoint.h"

#include "game/LevelData.h"
#include "game/objects/GameObjectPlayer.h"
#include "game/objects/PlayerCommon.h"
#include "game/world/CollShape.h"
#include "game/world/SyloMap.h"
#include "microedition/m3g/Node.h"

#include <algorithm>

namespace {

constexpr int DISH_MODEL_SET_ENTRY = 1;
constexpr int HINGED_DISH_USER_ID = 202;

}  // namespace

GameObjectCheckpoint::GameObjectCheckpoint(SyloMap* map, ModelSet const* modelSet, float minX,
                                           float minY, float maxX, float maxY, m3g::Node* graphics,
                                           bool facesRight)
    : GameObject(map, TYPE) {
    m_shape = new CollOrthoHexahedron(minX, minY, -1.0f, maxX, maxY, 1.0f);
    m_shape->setPosition(m_position);
    if (modelSet) {
        m_dishUserId = modelSet->getUserId(DISH_MODEL_SET_ENTRY);
        m_rotateY = modelSet->getRotateY();
        m_rotateZ = modelSet->getRotateZ();
    }
    // With -1 there is no separate dish, and the whole graphics node swings. Without graphics the
    // node stays null, while states and angles still run.
    if (m_dishUserId == -1)
        m_dishNode = graphics;
    else if (graphics)
        m_dishNode = m3g::m3g_cast<m3g::Node>(graphics->find(m_dishUserId));
    m_playerFacingDir = facesRight ? 1 : -1;
    // The hinged dish swings 136 degrees from one side, other dishes 90 degrees through the
    // middle; facing the other way swaps the two ends.
    if (m_dishUserId == HINGED_DISH_USER_ID) {
        m_inactiveAngle = facesRight ? 0.0f : 136.0f;
        m_activeAngle = facesRight ? 136.0f : 0.0f;
    } else {
        m_inactiveAngle = facesRight ? -45.0f : 45.0f;
        m_activeAngle = facesRight ? 45.0f : -45.0f;
    }
    setActiveAngleFactor(0.0f);
}

// Two cubic halves meet at 0.5: 0.25 gives 0.0625 and 0.75 gives 0.9375, so the dish starts and
// stops gently.
float GameObjectCheckpoint::ease(float f) {
    if (f < 0.5f)
        return 4.0f * f * f * f;
    float const r = 2.0f * (1.0f - f);
    return 1.0f - 0.5f * r * r * r;
}

void GameObjectCheckpoint::setActiveAngleFactor(float f) {
    float const e = ease(f);
    // A swing from -45 to 45 at factor 0.25 eases to 0.0625 and stands at -39.375 degrees.
    m_dishAngle = m_inactiveAngle * (1.0f - e) + m_activeAngle * e;
    // An axis of no length would leave the orientation undefined.
    if (m_dishNode && (m_rotateY != 0.0f || m_rotateZ != 0.0f))
        m_dishNode->setOrientation(m_dishAngle, 0.0f, -m_rotateY, -m_rotateZ);
}

void GameObjectCheckpoint::update(int ms) {
    GameObject::update(ms);
    if (m_dishState == DISH_ACTIVATING) {
        // The timer holds the time left: 250 ms is factor 2/3 on the way out and 1/3 on the way
        // back. The clamp makes a long frame finish exactly on the end angle.
        m_dishTimer = std::max(m_dishTimer - ms, 0);
        if (m_dishTimer == 0) {
            m_dishState = DISH_ACTIVE;
            setActiveAngleFactor(1.0f);
        } else {
            setActiveAngleFactor(static_cast<float>(SWING_TIME - m_dishTimer) / SWING_TIME);
        }
    } else if (m_dishState == DISH_DEACTIVATING) {
        m_dishTimer = std::max(m_dishTimer - ms, 0);
        if (m_dishTimer == 0) {
            m_dishState = DISH_RESTING;
            setActiveAngleFactor(0.0f);
        } else {
            setActiveAngleFactor(static_cast<float>(m_dishTimer) / SWING_TIME);
        }
    }
    if (m_dishNode)
        m_dishNode->setRenderingEnable(true);
}

bool GameObjectCheckpoint::isActiveOnAScreen() const {
    LevelHost* s = host();
    return s && s->isCheckPointActive(this);
}

void GameObjectCheckpoint::collidedWith(GameObject* other) {
    GameObjectPlayer* player =
        other && other->isFlagSet(FLAG_PLAYER) ? GameObjectPlayer::fromObject(other) : nullptr;
    LevelHost* s = host();
    if (!player || !s)
        return;
    int const screen = player->getPlayerIndex();
    // Without this, a player standing in the box of his current checkpoint would restart the swing
    // on each contact.
    if (s->getCheckpoint(screen) == this)
        return;
    m_dishState = DISH_ACTIVATING;
    m_dishTimer = SWING_TIME;
    s->setCheckpointObject(screen, this);
}

void GameObjectCheckpoint::updateDishSelection() {
    if (isActiveOnAScreen()) {
        if (m_dishState == DISH_RESTING) {
            m_dishState = DISH_ACTIVATING;
            m_dishTimer = SWING_TIME;
        } else if (m_dishState == DISH_DEACTIVATING) {
            m_dishState = DISH_ACTIVATING;
            // Mirroring the timer keeps the angle when the direction turns: 500 ms left of the way
            // back is factor 2/3, and so is 250 ms left of the way out.
            m_dishTimer = SWING_TIME - m_dishTimer;
        }
    } else if (m_dishState == DISH_ACTIVE) {
        m_dishState = DISH_DEACTIVATING;
        m_dishTimer = SWING_TIME;
    } else if (m_dishState == DISH_ACTIVATING) {
        m_dishState = DISH_DEACTIVATING;
        m_dishTimer = SWING_TIME - m_dishTimer;
    }
}

void GameObjectCheckpoint::resetCheckpoint() {
    bool const active = isActiveOnAScreen();
    // Snaps to the end that matches the host's choice and drops a swing in progress.
    m_dishState = active ? DISH_ACTIVE : DISH_RESTING;
    m_dishTimer = 0;
    setActiveAngleFactor(active ? 1.0f : 0.0f);
}

// Rests the dish without asking the host, so the result doesn't depend on which checkpoint a
// screen still holds.
void GameObjectCheckpoint::resetLevel() {
    m_dishState = DISH_RESTING;
    m_dishTimer = 0;
    setActiveAngleFactor(0.0f);
}

GameObjectFinish::GameObjectFinish(SyloMap* map, float x, float y, float width, float height)
    : GameObject(map, TYPE, x, y, 0.0f) {
    // The position is the box's lower corner, not its centre; only the depth is centred on it.
    m_shape = new CollOrthoHexahedron(0.0f, 0.0f, -0.5f, width, height, 0.5f);
    m_shape->setPosition(m_position);
}

void GameObjectFinish::collidedWith(GameObject* other) {
    GameObjectPlayer* player =
        other && other->isFlagSet(FLAG_PLAYER) ? GameObjectPlayer::fromObject(other) : nullptr;
    if (!player || !isActive())
        return;
    // Marked first, so the player already counts as victorious when the host completes the level.
    player->setVictorious(true);
    if (LevelHost* s = host())
        s->completeLevel();
    if (m_map)
        m_map->removeObject(this);
}
