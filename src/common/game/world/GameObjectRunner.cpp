/*
 * Loads the tables of runner visuals and plays them on a skinned body. Setting a visual looks its
 * record up, starts the animation on the main player, which keeps the time, and weights the
 * blender's channels, which give the pose. Origin visuals use a second player and node, which only
 * some runners have: the node's translation is turned into positions by the movement step, and
 * once more when the animation has ended. The tables must be loaded before a visual is set,
 * because a request without a record leaves the running visual in place.
 */
#include "game/world/GameObjectRunner.h"

#include "game/world/AnimationBlender.h"
#include "game/world/CollShape.h"
#include "game/world/GameObjectCulledGraphic.h"
#include "game/world/LevelServices.h"
#include "game/world/SyloMap.h"
#include "generic/AnimPlayer3D.h"
#include "generic/AnimationManager3D.h"
#include "generic/AssetIds.h"
#include "generic/M3GAssets.h"
#include "generic/ResourceManager.h"
#include "generic/ResourceNames.h"
#include "microedition/CheckedInput.h"
#include "microedition/DataInputStream.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/World.h"

// The runner data.

namespace {

// An index into RESOURCE_ARRAY as the file stores it; -1 when it lies outside the table.
int resourceAt(midp::DataInputStream& in) {
    int const i = in.readUnsignedShort();
    return i < runnerdata::RESOURCE_COUNT ? runnerdata::RESOURCE_ARRAY[i] : -1;
}

// A visual's animation restarts on the main player even when it already plays.
constexpr int PLAYER_RESTART = AnimPlayer3D::RESTART;
// For blend visuals, whose animation has to go on looping while the blend value slides.
constexpr int PLAYER_LOOP = AnimPlayer3D::LOOP;
// Blender flags of a visual's channel: exclusive and restarted (IMMEDIATE comes from the data).
constexpr int CHANNEL_START = AnimationBlender::RESTART | AnimationBlender::EXCLUSIVE;

// One record of each table; false when an index lies outside its table.
bool readSolo(midp::DataInputStream& in, GameObjectData_SoloVisual& v) {
    // The fields are all read before any is judged, so a bad index does not shift the reads that
    // follow it in the record.
    v.animId = resourceAt(in);
    v.channel = resourceAt(in);
    int const flag = in.readUnsignedShort();
    v.animFlags = flag < runnerdata::ANIM_FLAG_COUNT ? runnerdata::ANIM_FLAG_ARRAY[flag] : -1;
    v.blendFlags = in.readBoolean() ? AnimationBlender::IMMEDIATE : 0;
    return v.animId >= 0 && v.channel >= 0 && v.animFlags >= 0;
}

bool readOrigin(midp::DataInputStream& in, GameObjectData_OriginAnimVisual& v) {
    v.animId = resourceAt(in);
    v.channel = resourceAt(in);
    v.originAnimId = resourceAt(in);
    v.checkCollision = in.readBoolean();
    v.useGravity = in.readBoolean();
    // The rise is stored as 16.16 fixed point: 98304 becomes 1.5.
    v.rise = static_cast<float>(in.readInt()) / 65536.0f;
    v.blendFlags = in.readBoolean() ? AnimationBlender::IMMEDIATE : 0;
    return v.animId >= 0 && v.channel >= 0 && v.originAnimId >= 0;
}

bool readBlend(midp::DataInputStream& in, GameObjectData_3ChannelBlendVisual& v) {
    v.animId = resourceAt(in);
    v.channelNegative = resourceAt(in);
    v.channelCentre = resourceAt(in);
    v.channelPositive = resourceAt(in);
    return v.animId >= 0 && v.channelNegative >= 0 && v.channelCentre >= 0 &&
           v.channelPositive >= 0;
}

// The bytes of one record of each table.
constexpr int SOLO_BYTES = 7;
// Three shorts, two booleans, an int and a boolean: 6 + 2 + 4 + 1. These sizes must change
// together with the readers above, since the counts are checked against the stream with them.
constexpr int ORIGIN_BYTES = 13;
constexpr int BLEND_BYTES = 8;

}  // namespace

void GameObjectRunnerData::loadData() {
    if (m_solo.length != 0)
        return;
    ResourceManager::readDataFile(resources::RUNNER_DATA_FILE,
                                  [this](midp::DataInputStream& in) { return loadData(in); });
}

bool GameObjectRunnerData::loadData(midp::DataInputStream& in) {
    // Emptied first, so a failed read does not leave an earlier load's visuals behind.
    m_solo = {};
    m_origin = {};
    m_blend = {};
    // Each table is made only once its count has been read and checked against the stream's
    // end, and the whole file is refused when any index lies outside its table: a visual never
    // names an animation or channel the tables do not hold.
    midp::array<GameObjectData_SoloVisual> solo;
    midp::array<GameObjectData_OriginAnimVisual> origin;
    midp::array<GameObjectData_3ChannelBlendVisual> blend;
    using CheckedInput::Count;
    // The order is the file's own: solo, origin, blend. The first table that fails ends the
    // reading, and the members are set only when all three are good.
    if (!CheckedInput::readTable(in, Count::UNSIGNED_SHORT, SOLO_BYTES, solo, readSolo) ||
        !CheckedInput::readTable(in, Count::UNSIGNED_SHORT, ORIGIN_BYTES, origin, readOrigin) ||
        !CheckedInput::readTable(in, Count::UNSIGNED_SHORT, BLEND_BYTES, blend, readBlend))
        return false;
    m_solo = solo;
    m_origin = origin;
    m_blend = blend;
    return true;
}

GameObjectData_SoloVisual const* GameObjectRunnerData::getSoloAnim(int i) const {
    // The pointer goes into the table's own storage, so it should not be kept across a reload. The
    // runner stores kind and index instead and looks the record up each time.
    return i >= 0 && i < m_solo.length ? &m_solo[i] : nullptr;
}

GameObjectData_OriginAnimVisual const* GameObjectRunnerData::getOriginAnim(int i) const {
    return i >= 0 && i < m_origin.length ? &m_origin[i] : nullptr;
}

GameObjectData_3ChannelBlendVisual const* GameObjectRunnerData::get3ChannelBlendAnim(int i) const {
    return i >= 0 && i < m_blend.length ? &m_blend[i] : nullptr;
}

// The runner.

GameObjectRunner::GameObjectRunner(SyloMap* map, int type, float x, float y, float z)
    : GameObject(map, type, x, y, z) {
    m_verticalAcceleration = GRAVITY;
}

GameObjectRunner::GameObjectRunner(SyloMap* map, int type) : GameObject(map, type) {
    m_visualIndex = 0;
}

GameObjectRunner::~GameObjectRunner() {
    m_originAnimPlayer = nullptr;
    // The map's culling must let go of the graphic before the runner it belongs to is gone.
    if (m_map && m_objectNodeCull)
        m_map->removeCullObject(m_objectNodeCull);
    m_originNode = nullptr;
    m_blender = nullptr;
    m_modelNode = nullptr;
}

void GameObjectRunner::setVisualAssets(int modelId, int blendSet) {
    LevelServices const& game = services();
    // Without the game's registry and animations (no engine behind the map) there is no body.
    if (!game.assets || !game.animations)
        return;
    midp::ReferenceCountedPointer<m3g::Group> body(new m3g::Group());
    m_objectNode = body.get();
    if (m3g::World* world = getWorld())
        world->addChild(body);
    m_modelNode = game.assets->loadModel(modelId, LEVEL_CACHE);
    if (m_modelNode)
        M3GAssets::addNode(body, m_modelNode);
    // This player is given no node: it only supplies the time, and the blender does the posing.
    m_animPlayer = new AnimPlayer3D(*game.animations);
    m_blender = new AnimationBlender(blendSet, game.blenderData);
    m_blender->setNode(m_objectNode);
    // setVisual skips a player or blender that is still null, so both are made before this call.
    setVisual(VISUAL_SOLO, runnersolos::IDLE);
    M3GAssets::cacheSkinTransforms(m_objectNode);
}

void GameObjectRunner::updateAnimation(int ms) {
    bool const fullyCulled = m_objectNodeCull && m_objectNodeCull->isFullyCulled();
    if (m_objectNode)
        m_objectNode->setRenderingEnable(true);
    if (m_animPlayer)
        m_animPlayer->updateAnim(ms);
    // A runner no screen saw last frame keeps its clock but is neither re-weighted nor posed.
    if (m_objectNode && m_blender)
        m_blender->update(ms, !fullyCulled);
    if (m_visualType == VISUAL_ORIGIN && m_originAnimPlayer)
        m_originAnimPlayer->updateAnim(ms);
    // The main player decides when a visual is over, for origin visuals too. Without a main player
    // the visual counts as ended at once.
    if (m_animPlayer && m_animPlayer->isAnimating())
        return;
    if (m_visualType == VISUAL_ORIGIN && m_originAnimPlayer) {
        // The origin animation has ended: the runner stands where its root motion ends, at the
        // rise it was played with.
        m_originAnimPlayer->setAnimTime(m_originAnimPlayer->getAnimDuration());
        MathVector const t = originTranslation();
        // The same sum as in updateMovementOriginAnimation, but with the height taken straight
        // from the requested rise, so the end height does not depend on the scale.
        MathVector p = getForwardDirection() * (static_cast<float>(m_facingDir) * t.z);
        p.y = m_originRise;
        p += m_originBase;
        GameObjectData_OriginAnimVisual const* rec =
            services().runnerData ? services().runnerData->getOriginAnim(m_visualIndex) : nullptr;
        moveToRootMotion(p, rec && rec->checkCollision);
    }
    animationStopped();
}

void GameObjectRunner::setVisual(int kind, int index) {
    // Asking again for the current visual changes nothing, so a caller may do so every frame
    // without restarting the animation or losing the blend value.
    if (kind == m_visualType && index == m_visualIndex)
        return;
    GameObjectRunnerData* data = services().runnerData;
    if (kind == VISUAL_3WAY_BLEND) {
        GameObjectData_3ChannelBlendVisual const* rec =
            data ? data->get3ChannelBlendAnim(index) : nullptr;
        if (rec) {
            m_visualType = kind;
            m_visualIndex = index;
            if (m_animPlayer)
                m_animPlayer->startAnim(rec->animId, PLAYER_LOOP);
            if (m_blender) {
                // Weights of 1 for the centre and 0 for the sides match the blend value of 0 set
                // below. Only the centre is exclusive, as the three channels have to play
                // together.
                m_blender->setChannelWeight(rec->channelCentre, 1.0f, CHANNEL_START);
                m_blender->setChannelWeight(rec->channelNegative, 0.0f, AnimationBlender::RESTART);
                m_blender->setChannelWeight(rec->channelPositive, 0.0f, AnimationBlender::RESTART);
            }
        }
    } else if (kind == VISUAL_ORIGIN) {
        GameObjectData_OriginAnimVisual const* rec = data ? data->getOriginAnim(index) : nullptr;
        if (rec && m_originAnimPlayer) {
            float rise = rec->rise;
            // The rise is settled before the visual is switched: the measurement moves the origin
            // player, and setOffsetVisual starts it afresh afterwards.
            if (rise == 0.0f) {
                MathVector overall;
                calculateOffsetAnimationOverallOffset(index, overall);
                rise = overall.y;
            }
            setOffsetVisual(index, rise);
        } else if (rec) {
            // Without an origin node the animation plays in place.
            m_visualType = kind;
            m_visualIndex = index;
            if (m_animPlayer)
                m_animPlayer->startAnim(rec->animId, PLAYER_RESTART);
            if (m_blender)
                m_blender->setChannelWeight(rec->channel, 1.0f, rec->blendFlags | CHANNEL_START);
        }
    } else if (kind == VISUAL_SOLO) {
        GameObjectData_SoloVisual const* rec = data ? data->getSoloAnim(index) : nullptr;
        if (rec) {
            m_visualType = kind;
            m_visualIndex = index;
            if (m_animPlayer)
                m_animPlayer->startAnim(rec->animId, rec->animFlags);
            if (m_blender)
                m_blender->setChannelWeight(rec->channel, 1.0f, rec->blendFlags | CHANNEL_START);
        }
    }
    m_blendWeight = 0.0f;
}

void GameObjectRunner::setOffsetVisual(int index, float rise) {
    // A new rise for the origin visual that is already current is ignored; another visual has to
    // come between.
    if (m_visualType == VISUAL_ORIGIN && index == m_visualIndex)
        return;
    GameObjectData_OriginAnimVisual const* rec =
        services().runnerData ? services().runnerData->getOriginAnim(index) : nullptr;
    if (!rec)
        return;
    m_visualType = VISUAL_ORIGIN;
    m_visualIndex = index;
    if (m_animPlayer)
        m_animPlayer->startAnim(rec->animId, PLAYER_RESTART);
    if (m_blender)
        m_blender->setChannelWeight(rec->channel, 1.0f, rec->blendFlags | CHANNEL_START);
    // Without an origin player the visual still plays, but the base, start height and scale are
    // left alone, as nothing will move the runner by them.
    if (!m_originAnimPlayer)
        return;
    MathVector start;
    MathVector overall;
    calculateOffsetAnimationStartOffset(index, start);
    calculateOffsetAnimationOverallOffset(index, overall);
    // Must follow both measurements, which play on this same player and leave it at the end of the
    // animation.
    m_originAnimPlayer->startAnim(rec->originAnimId, PLAYER_RESTART);
    // The movement step adds the node's own offset again, so the start offset is taken out here:
    // at x = 10, facing +x, a start offset of 0.3 gives a base of 9.7, and the first step lands on
    // 10. The start height is left out of the base because it has to be subtracted before scaling.
    m_originBase.set(m_position.x - start.x, m_position.y, m_position.z);
    m_preOriginAnimPos = m_position;
    m_originStartY = start.y;
    // An animation that rises by nothing cannot be stretched to a rise: it plays as made, and
    // its end still lands the runner at the requested rise.
    m_originYScale = overall.y == rise || overall.y == 0.0f ? 1.0f : rise / overall.y;
    m_originRise = rise;
}

void GameObjectRunner::setVisual(int code) {
    // The reverse of hashVisual: 21 is binary 10101, so bit 0 faces right, the next two bits give
    // kind 2 and the rest gives index 2.
    setVisual((code >> 1) & 3, code >> 3);
    setFacingDir((code & 1) != 0 ? FACING_RIGHT : FACING_LEFT);
}

void GameObjectRunner::set3WayAnimationBlendWeights(float value) {
    m_blendWeight = value;
    GameObjectData_3ChannelBlendVisual const* rec =
        services().runnerData ? services().runnerData->get3ChannelBlendAnim(m_visualIndex)
                              : nullptr;
    if (!rec || !m_blender)
        return;
    // The three weights add up to 1: -0.25 gives 0.25, 0.75 and 0, and 1.5 is held at 0, 0 and 1.
    // m_blendWeight keeps the value as passed, without this limit.
    float const negative = value < 0.0f ? (value < -1.0f ? 1.0f : -value) : 0.0f;
    float const positive = value > 0.0f ? (value > 1.0f ? 1.0f : value) : 0.0f;
    float const magnitude = value < 0.0f ? -value : value;
    float const centre = magnitude < 1.0f ? 1.0f - magnitude : 0.0f;
    // No flags here: the channels run on and fade to the new weights, where RESTART would begin
    // them again at every change.
    m_blender->setChannelWeight(rec->channelNegative, negative, 0);
    m_blender->setChannelWeight(rec->channelCentre, centre, 0);
    m_blender->setChannelWeight(rec->channelPositive, positive, 0);
}

void GameObjectRunner::setFacingDir(FacingDir d) {
    m_facingDir = d;
    // A turn of +90 degrees about y carries the model's +z onto +x, which is why root motion along
    // z is multiplied by the facing elsewhere. Only the model turns, not the group around it.
    if (m_modelNode)
        m_modelNode->setOrientation(static_cast<float>(d) * 90.0f, 0.0f, 1.0f, 0.0f);
}

int GameObjectRunner::getVisualDuration(int kind, int index) const {
    GameObjectRunnerData* data = services().runnerData;
    AnimationManager3D* animations = services().animations;
    if (!data || !animations)
        return -1;
    int animId = -1;
    if (kind == VISUAL_SOLO) {
        if (GameObjectData_SoloVisual const* rec = data->getSoloAnim(index))
            animId = rec->animId;
    } else if (kind == VISUAL_ORIGIN) {
        if (GameObjectData_OriginAnimVisual const* rec = data->getOriginAnim(index))
            animId = rec->animId;
    } else if (kind == VISUAL_3WAY_BLEND) {
        if (GameObjectData_3ChannelBlendVisual const* rec = data->get3ChannelBlendAnim(index))
            animId = rec->animId;
    }
    // Covers both an unknown kind and an index outside its table, since neither sets animId.
    return animId < 0 ? -1 : animations->getAnimationDuration(animId);
}

MathVector GameObjectRunner::originTranslation() const {
    float t[3] = {0.0f, 0.0f, 0.0f};
    if (m_originNode)
        m_originNode->getTranslation(t);
    return {t[0], t[1], t[2]};
}

void GameObjectRunner::calculateOffsetAnimationStartOffset(int index, MathVector& out) {
    // Zeroed first, so a runner without an origin node gets a zero offset instead of whatever the
    // caller's vector held.
    out.set(0.0f, 0.0f, 0.0f);
    GameObjectData_OriginAnimVisual const* rec =
        services().runnerData ? services().runnerData->getOriginAnim(index) : nullptr;
    if (!rec || !m_originAnimPlayer || !m_originNode)
        return;
    m_originAnimPlayer->startAnim(rec->animId, PLAYER_RESTART);
    MathVector const t = originTranslation();
    out.set(static_cast<float>(m_facingDir) * t.z, t.y, 0.0f);
}

void GameObjectRunner::calculateOffsetAnimationOverallOffset(int index, MathVector& out) {
    out.set(0.0f, 0.0f, 0.0f);
    GameObjectData_OriginAnimVisual const* rec =
        services().runnerData ? services().runnerData->getOriginAnim(index) : nullptr;
    if (!rec || !m_originAnimPlayer || !m_originNode)
        return;
    m_originAnimPlayer->startAnim(rec->animId, PLAYER_RESTART);
    MathVector const t0 = originTranslation();
    // Jumps to the end to read the final translation and leaves the player there. Facing left, a
    // node that travels 1.5 along z gives an x offset of -1.5.
    m_originAnimPlayer->setAnimTime(m_originAnimPlayer->getAnimDuration());
    MathVector const t1 = originTranslation();
    out.set(static_cast<float>(m_facingDir) * (t1.z - t0.z), t1.y - t0.y, 0.0f);
}

float GameObjectRunner::getOriginAnimationYOffset(int index) {
    GameObjectData_OriginAnimVisual const* rec =
        services().runnerData ? services().runnerData->getOriginAnim(index) : nullptr;
    // Makes the same choice as setVisual. When the rise has to be measured, the origin player is
    // restarted, so this should not be asked in the middle of an origin visual.
    if (rec && rec->rise != 0.0f)
        return rec->rise;
    MathVector overall;
    calculateOffsetAnimationOverallOffset(index, overall);
    return overall.y;
}

void GameObjectRunner::moveToRootMotion(MathVector const& p, bool checkCollision) {
    if (checkCollision && m_shape && m_map) {
        m_shape->setPosition(p);
        bool const blocked = m_map->intersects(m_shape, SyloMap::ATTRIBUTE_SOLID);
        // The shape was moved only for the test and goes back whether or not the step is refused.
        // A refused step is dropped whole, with no sliding along the obstacle.
        m_shape->setPosition(m_position);
        if (blocked)
            return;
    }
    m_position = p;
}

void GameObjectRunner::updateMovementOriginAnimation(int facing, int ms) {
    if (!m_originAnimPlayer || m_visualType != VISUAL_ORIGIN)
        return;
    GameObjectData_OriginAnimVisual const* rec =
        services().runnerData ? services().runnerData->getOriginAnim(m_visualIndex) : nullptr;
    if (!rec)
        return;
    MathVector const t = originTranslation();
    // The position is worked out from the fixed base each frame, not added to the last one, so
    // frame length causes no drift and a refused step does not hold back later ones.
    MathVector p = getForwardDirection() * (static_cast<float>(facing) * t.z);
    // With a start height of 0.2 and a scale of 1.25 (rise 2 over a measured 1.6), a node at
    // height 1 stands 1 above the base.
    p.y = (t.y - m_originStartY) * m_originYScale;
    p += m_originBase;
    moveToRootMotion(p, rec->checkCollision);
    if (rec->useGravity) {
        float const s = static_cast<float>(ms) * 0.001f;
        // Forward travel comes from the root motion alone, so the physics step below must not add
        // its own.
        setForwardVelocity(0.0f);
        m_velocity.y += s * GRAVITY;
        // The fall is tried on a copy, and only its height is taken over.
        MathVector q = m_position;
        int flags = 0;
        if (m_map && m_shape)
            flags = m_map->moveObject(q, m_velocity, s, m_shape);
        else
            q += m_velocity * s;
        // Contact ends the fall; otherwise the speed would go on building up while the runner
        // stands.
        if ((flags & CollShape::CONTACT_POS_Y) != 0)
            m_velocity.y = 0.0f;
        // The base sinks with the runner. If it stayed, the next frame's root motion would lift
        // the runner back by the height just fallen.
        m_originBase.y += q.y - m_position.y;
        m_position.y = q.y;
    } else {
        // The animation alone moves the runner here, so speed left from before must not carry on
        // into or past it.
        setNoVelocity();
    }
}

float GameObjectRunner::calcAnimProgress() const {
    if (!m_animPlayer)
        return 0.0f;
    // Gives a fraction: 300 ms of a 1200 ms animation is 0.25.
    int const duration = m_animPlayer->getAnimDuration();
    // An animation without length is over as soon as it starts.
    if (duration <= 0)
        return 1.0f;
    return static_cast<float>(m_animPlayer->getAnimTime()) / static_cast<float>(duration);
}
