/*
 * Plays a recording back on a runner body by stepping through timed keyframes. Each update adds
 * the frame's milliseconds to two clocks: one counts within the current keyframe and picks
 * position and visual, the other counts from the start and drives the closing fade. The
 * constructor builds the body and sums the recording's length; resetLevel rewinds both clocks and
 * poses the first keyframe. Opacity is worked out last, from whether the ghost has parted from the
 * player and how much of the recording is left.
 */
#include "game/world/GameObjectGhost.h"

#include "game/world/CollShape.h"
#include "game/world/GameCommon.h"
#include "game/world/GameObjectCulledGraphic.h"
#include "game/world/GhostAnimation.h"
#include "game/world/LevelHost.h"
#include "game/world/SyloMap.h"
#include "generic/AssetIds.h"
#include "generic/M3GAssets.h"
#include "microedition/m3g/Node.h"

GameObjectGhost::GameObjectGhost(SyloMap* map, GhostAnimationPlayback* playback)
    : GameObjectRunner(map, GAME_OBJECT_TYPE), m_playback(playback) {
    setVisualAssets(assetmodels::GHOST, BLEND_SET);
    if (m_objectNode) {
        M3GAssets::orphanNode(m3g::m3g_cast<m3g::Node>(m_objectNode->find(scenenodes::HOOD)));
        M3GAssets::orphanNode(m3g::m3g_cast<m3g::Node>(m_objectNode->find(scenenodes::MASK)));
    }
    setAlpha(0.0f);
    m_shape = new CollOctahedron(-0.5f, 0.0f, -0.5f, 0.5f, 1.8f, 0.5f);
    if (m_objectNode) {
        m_objectNodeCull = new GameObjectCulledGraphic(m_objectNode, getGlobalBounds());
        if (m_map)
            m_map->addCullObject(m_objectNodeCull);
    }
    // The last keyframe's delta counts too, so the total runs past the arrival at the final
    // position by that much.
    int const count = m_playback ? m_playback->getKeyframeNum() : 0;
    for (int i = 0; i < count; ++i)
        m_duration += m_playback->getKeyframe(i)->m_timeDelta;
}

GameObjectGhost::~GameObjectGhost() {
    m_playback = nullptr;
}

void GameObjectGhost::setAlpha(float alpha) {
    m_alpha = alpha;
    M3GAssets::applyAlphaFactor(m_objectNode, alpha);
}

void GameObjectGhost::resetLevel() {
    m_hasLeftPlayer = false;
    m_fadeInTime = 0;
    m_elapsed = 0;
    m_keyframeIndex = 0;
    m_keyframeTime = 0;
    setAlpha(0.0f);
    resetCheckpoint();
    GhostKeyframe const* first = m_playback ? m_playback->getKeyframe(0) : nullptr;
    if (!first)
        return;
    // The cast to 16 unsigned bits keeps the code from going negative, so the index taken from its
    // upper bits stays at 0 or above.
    setVisual(static_cast<int>(static_cast<uint16_t>(first->m_visual)));
    m_position = first->m_position;
    if (m_objectNode)
        m_objectNode->setTranslation(m_position.x, m_position.y, m_position.z);
}

void GameObjectGhost::update(int ms) {
    LevelHost* game = host();
    if (game && game->isRaceStart())
        return;
    GameObjectRunner::update(ms);
    int const count = m_playback ? m_playback->getKeyframeNum() : 0;
    if (count == 0)
        return;
    m_keyframeTime += ms;
    m_elapsed += ms;

    bool passed = false;
    // One long frame may pass several keyframes; only the last one's visual is shown. With deltas
    // of 100 and 50, a clock at 130 moves on to keyframe 1 with 30 left over.
    while (m_keyframeIndex + 1 < count) {
        int const delta = m_playback->getKeyframe(m_keyframeIndex)->m_timeDelta;
        if (delta > m_keyframeTime)
            break;
        m_keyframeTime -= delta;
        ++m_keyframeIndex;
        passed = true;
    }
    GhostKeyframe const& k = *m_playback->getKeyframe(m_keyframeIndex);
    if (passed) {
        setVisual(static_cast<int>(static_cast<uint16_t>(k.m_visual)));
        if (getVisualType() == VISUAL_3WAY_BLEND)
            set3WayAnimationBlendWeights(k.m_blend);
    }

    if (m_keyframeIndex + 1 >= count || m_keyframeTime == 0) {
        m_position = k.m_position;
    } else {
        GhostKeyframe const& next = *m_playback->getKeyframe(m_keyframeIndex + 1);
        // The loop stopped because m_timeDelta is greater than the clock, so the divisor is above
        // zero and f stays below 1: 30 of 50 gives 0.6.
        float const f = static_cast<float>(m_keyframeTime) / static_cast<float>(k.m_timeDelta);
        m_position.setAsLinearInterpolation(k.m_position, next.m_position, f);
    }
    if (m_objectNode)
        m_objectNode->setTranslation(m_position.x, m_position.y, m_position.z);

    if (m_hasLeftPlayer) {
        if (m_fadeInTime < FADE_MS) {
            m_fadeInTime = m_fadeInTime + ms < FADE_MS ? m_fadeInTime + ms : FADE_MS;
            setAlpha(static_cast<float>(m_fadeInTime) * 0.001f);
        }
    } else if (GameObject* player = game ? game->getSinglePlayerObject() : nullptr) {
        MathVector const& p = player->getPosition();
        // A difference on one axis is enough; the fade-in starts with the next update.
        if (!GameCommon::compareFloats(m_position.x, p.x) ||
            !GameCommon::compareFloats(m_position.y, p.y) ||
            !GameCommon::compareFloats(m_position.z, p.z))
            m_hasLeftPlayer = true;
    }

    // Comes after the fade-in so that its value is the one kept: 250 ms left gives 0.25.
    int const remaining = m_duration - m_elapsed;
    if (remaining <= FADE_MS)
        setAlpha(static_cast<float>(remaining > 0 ? remaining : 0) * 0.001f);
}
