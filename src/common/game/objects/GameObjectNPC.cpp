/*
 * Gives computer-run characters their facing, their animation starts and a way to find the player.
 * Turning takes two steps: updateFacePlayer only sets a target angle, and updateFacing moves the
 * current angle toward it at a limited speed. Angles are in radians, kept between 0 and a full
 * turn by wrapAngle.
 */
#include "game/objects/GameObjectNPC.h"

#include "game/objects/GameObjectPlayer.h"
#include "game/objects/PlayerCommon.h"
#include "game/world/AnimationBlender.h"
#include "game/world/GameCommon.h"
#include "generic/AnimPlayer3D.h"
#include "microedition/m3g/Node.h"

#include <cmath>

using MathTrig::PI;
using MathTrig::TO_DEGREES;
using MathTrig::TWO_PI;

namespace {

// Full weight at once, whatever the channel's filter holds.
constexpr int BLEND_OPTION = 3;

}  // namespace

float const GameObjectNPC::DEFAULT_TURN_SPEED = TWO_PI;

GameObjectNPC::GameObjectNPC(SyloMap* map, int type, float x, float y, float z)
    : GameObjectRunner(map, type, x, y, z), m_turnSpeed(DEFAULT_TURN_SPEED) {}

// Corrects by one turn at most, which is enough for the difference of two angles already in range.
float GameObjectNPC::wrapAngle(float a) {
    if (a < 0.0f)
        return a + TWO_PI;
    if (a > TWO_PI)
        return a - TWO_PI;
    return a;
}

// Facing 0 looks along +z and grows toward -x: (0, 1) gives 0, (-1, 0) a quarter turn and (1, 0)
// three quarters.
float GameObjectNPC::angleToward(float dx, float dz) {
    return wrapAngle(std::atan2(dz, dx) - PI * 0.5f);
}

void GameObjectNPC::update(int ms) {
    GameObject::update(ms);
    if (m_objectNode)
        m_objectNode->setTranslation(m_position.x, m_position.y, m_position.z);
}

void GameObjectNPC::updateFacing(int ms) {
    if (m_targetFacing == m_facing)
        return;
    float const d = wrapAngle(m_targetFacing - m_facing);
    // A difference of up to half a turn is covered by increasing the angle, a larger one by
    // decreasing it.
    float const s = d <= PI ? 1.0f : -1.0f;
    m_facing = wrapAngle(m_facing + static_cast<float>(ms) * 0.001f * m_turnSpeed * s);
    // Turning up from 0.9 to 1.0 with a step of 0.314 gives 1.214; e is 0.214, below PI, so the
    // facing snaps to 1.0.
    float const e = wrapAngle(m_facing - m_targetFacing);
    // Past the target in the direction of the turn: stop on it.
    if ((s > 0.0f && e < PI) || (d > PI && e > PI))
        m_facing = m_targetFacing;
    // The axis is -y because the facing grows opposite to a positive turn about y.
    if (m_modelNode)
        m_modelNode->setOrientation(m_facing * TO_DEGREES, 0.0f, -1.0f, 0.0f);
}

void GameObjectNPC::updateFacePlayer(int /*ms*/) {
    GameObjectPlayer* player = findPlayer();
    if (!player)
        return;
    MathVector const& p = player->getPosition();
    m_targetFacing = angleToward(p.x - m_position.x, p.z - m_position.z);
}

void GameObjectNPC::startBlendedAnim(int animation, int channel, int flags) {
    if (m_animPlayer)
        m_animPlayer->startAnim(animation, flags);
    if (m_blender)
        m_blender->setChannelWeight(channel, 1.0f, BLEND_OPTION);
}

GameObjectPlayer* GameObjectNPC::findPlayer() const {
    LevelHost* s = host();
    if (!s)
        return nullptr;
    if (GameObject* single = s->getSinglePlayerObject())
        return GameObjectPlayer::fromObject(single);
    // Two screens: the nearer of the two runners.
    GameObjectPlayer* nearest = nullptr;
    float best = 0.0f;
    for (int i = 0; i < s->numGameScreens(); ++i) {
        GameObjectPlayer* p = GameObjectPlayer::fromObject(s->getPlayerObject(i));
        if (!p)
            continue;
        float const d = getDistanceToSq(p);
        // On equal distances the player with the lower screen index is kept.
        if (!nearest || d < best) {
            nearest = p;
            best = d;
        }
    }
    return nearest;
}
