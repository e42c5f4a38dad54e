/*
 * Drives a 3D camera that follows a game object, plays keyframed or scripted flights, and adds
 * shake, bump and a speed-dependent field of view. Each update runs in a fixed order: projection,
 * shake and bump, then either following or the scripted flight, then the look-at filters, the
 * eye's spring and the final transform. The look-at point is smoothed by filters and the eye by a
 * spring that chases it, while m_animWeight blends between the followed view (0) and the keyframed
 * one (1). The blended eye is written back to m_lookFrom, so each frame starts from the last one's
 * result.
 */
#include "game/world/GameCamera.h"

#include "game/world/DataCameraAnim.h"
#include "game/world/GameObject.h"
#include "game/world/LevelHost.h"
#include "generic/AnimPlayer3D.h"
#include "generic/AssetIds.h"
#include "generic/M3GAssets.h"
#include "generic/ResourceManager.h"
#include "generic/ResourceNames.h"
#include "microedition/m3g/Camera.h"
#include "microedition/m3g/Graphics3D.h"
#include "microedition/m3g/Node.h"
#include "platform/gl/Screen.h"
#include "support/m3g_effects/MaterialShaders.h"
#include "util/GameRandom.h"

#include <algorithm>
#include <cmath>

namespace {

// The canvas the cameras draw for: the landscape screen, or half of it beside a 10-pixel strip.
constexpr float CANVAS_WIDTH = platform::LANDSCAPE_WIDTH;
constexpr float CANVAS_HEIGHT = platform::LANDSCAPE_HEIGHT;
constexpr float SPLIT_STRIP = 10.0f;
// The eye's spring: stiffness and damping per unit mass.
constexpr float SPRING_STIFFNESS = 25.0f;
// Critical damping for this stiffness is 2 * sqrt(25) = 10, so at 12 the ideal spring settles
// without swinging past its goal.
constexpr float SPRING_DAMPING = 12.0f;
// The speed at which the field of view is widest, and how much wider it gets.
constexpr float FULL_SPEED = 6.0f;
constexpr float FOV_BASE = 55.0f;
// At rest the target is 55 degrees, at full speed 55 + 20 = 75; a split screen halves the result
// through m_fovScale.
constexpr float FOV_SPEED_WIDENING = 20.0f;
// Closer than this to its look-at point the near plane follows the distance.
constexpr float NEAR_PULL_DISTANCE_SQ = 81.0f;
constexpr float NEAR_PULL_FACTOR = 0.3f;
// How far the up vector leans with the shake.
constexpr float SHAKE_TILT = 0.2f;

}  // namespace

GameCamera::GameCamera(bool splitScreen, LevelServices const& services, LevelHost* host)
    : m_services(services),
      m_host(host),
      m_lookFromOffset(0.0f, 1.0f, splitScreen ? 15.0f : 10.0f),
      m_leadFactor(splitScreen ? 0.5f : 0.4f),
      m_aspect(splitScreen ? CANVAS_HEIGHT / ((CANVAS_WIDTH - SPLIT_STRIP) * 0.5f)
                           : CANVAS_HEIGHT / CANVAS_WIDTH),
      m_fovScale(splitScreen ? 0.5f : 1.0f) {
    // Without an animation manager there are no players, so later uses test them for null.
    if (AnimationManager3D* animations = m_services.animations) {
        m_atAnimPlayer = new AnimPlayer3D(*animations);
        m_fromAnimPlayer = new AnimPlayer3D(*animations);
    }
}

GameCamera::~GameCamera() = default;

float GameCamera::gameTimeFactor() const {
    return m_host ? m_host->getGameTimeFactor() : 1.0f;
}

// The new camera gets its projection at once but its transform only from the next update or
// placeCamera.
void GameCamera::setM3GCamera(m3g::Camera* camera) {
    m_camera = camera;
    recalcCameraProjection();
}

void GameCamera::loadM3GAnims() {
    if (!m_services.resources)
        return;
    midp::ReferenceCountedPointer<m3g::Object3D> root(
        m_services.resources->loadM3GNode(resources::CAMERA_FILE));
    // The file's root holds one reference for us, which the holder now owns.
    midp::DECREF(root.get());
    if (!root)
        return;
    m_atAnimNode = m3g::m3g_cast<m3g::Node>(root->find(scenenodes::CAMERA_LOOK_AT));
    m_fromAnimNode = m3g::m3g_cast<m3g::Node>(root->find(scenenodes::CAMERA_LOOK_FROM));
    M3GAssets::orphanNode(m_atAnimNode);
    M3GAssets::orphanNode(m_fromAnimNode);
    if (m_atAnimPlayer)
        m_atAnimPlayer->setNode(m_atAnimNode);
    if (m_fromAnimPlayer)
        m_fromAnimPlayer->setNode(m_fromAnimNode);
}

// The new planes reach the camera at the next recalcCameraProjection, not here.
void GameCamera::setClipping(float nearClip, float farClip) {
    m_nearClip = nearClip;
    m_farClip = farClip;
}

bool GameCamera::isAnimating() const {
    return (m_atAnimPlayer && m_atAnimPlayer->isAnimating()) ||
           (m_fromAnimPlayer && m_fromAnimPlayer->isAnimating()) || m_playingDataAnim;
}

float GameCamera::getFOV() const {
    float const f = m_fov.getFilteredValue();
    // Weight 0 gives the filtered speed-dependent angle, weight 1 exactly FOV_CUTSCENE.
    return f + m_animWeight.getFilteredValue() * (FOV_CUTSCENE - f);
}

MathVector GameCamera::lookAtFilters() const {
    return {m_lookAtX.getFilteredValue(), m_lookAtY.getFilteredValue(),
            m_lookAtZ.getFilteredValue()};
}

MathVector GameCamera::targetPosition() const {
    return m_target ? m_target->getPosition() : MathVector();
}

void GameCamera::update(int ms, float rollDeg) {
    updateCameraProjection(ms);

    m_shakeTime -= ms;
    util::GameRandom* random = m_services.random;
    SignalFilter* shakes[] = {&m_shakeX, &m_shakeY, &m_shakeZ};
    for (SignalFilter* shake : shakes) {
        float target = 0.0f;
        if (m_shakeTime >= 1) {
            // A draw of 0 gives a target of 1, 150 gives -0.5 and 200 gives -1; without a random
            // source r = 100 keeps the axis still.
            int const r = random ? random->rand(0, 200) : 100;
            target = static_cast<float>(100 - r) * 0.01f;
        }
        shake->setTargetValue(target);
        shake->update(ms);
    }
    m_shakeAmplitude.update(ms);

    m_bumpTime -= ms;
    if (m_bumpTime < 0)
        m_verticalBump.setTargetValue(0.0f);
    m_verticalBump.update(ms);

    // Following must run before the filters are updated below, since it sets their targets. A
    // scripted flight places the view itself, so following is left out then.
    if (!m_playingDataAnim)
        updateFollowGameObject(ms, false);

    if (m_playingDataAnim) {
        m_speedFactor.setTargetValue(0.0f);
        m_speedFactor.update(ms);
        // When the flight ends its flag is cleared here, so the spring below already runs in this
        // same frame.
        if (!m_dataAnim || !m_dataAnim->update(ms)) {
            m_playingDataAnim = false;
            m_dataAnim = nullptr;
        }
    } else {
        if (isAnimating()) {
            if (m_atAnimPlayer)
                m_atAnimPlayer->updateAnim(ms);
            if (m_fromAnimPlayer)
                m_fromAnimPlayer->updateAnim(ms);
        }
        // Asked again after the players have advanced, so the return to the followed view starts
        // in the frame in which the animation ends.
        if (!isAnimating())
            m_animWeight.setTargetValue(0.0f);
    }

    m_lookAtX.update(ms);
    m_lookAtY.update(ms);
    m_lookAtZ.update(ms);
    m_animWeight.update(ms);

    // The spring rests while an animation controls the eye. The velocity is changed first and the
    // new value moves the eye: from rest, 1 unit off target, a 100 ms step gives a velocity of
    // -2.5 and a move of -0.25.
    if (!isAnimating()) {
        float const s = static_cast<float>(ms) * 0.001f;
        MathVector const force =
            (m_lookFrom - m_targetLookFrom) * -SPRING_STIFFNESS - m_springVelocity * SPRING_DAMPING;
        m_springVelocity += force * s;
        m_lookFrom += m_springVelocity * s;
    }

    applyTransform(rollDeg);
    // Stored last, so that the next updateFollowGameObject can tell whether the target has moved
    // in x since this frame.
    if (m_target)
        m_lastTargetX = m_target->getPosition().x;
}

// Refreshes projection and transform without advancing the filters, the spring or an animation.
void GameCamera::placeCamera(float rollDeg) {
    recalcCameraProjection();
    applyTransform(rollDeg);
}

void GameCamera::applyTransform(float rollDeg) {
    recalcCameraTransform();
    // recalcCameraTransform has just rebuilt m_transform, so the roll does not add up over frames.
    // Applied after it, the roll turns about the camera's own viewing axis.
    m_transform.postRotate(rollDeg, 0.0f, 0.0f, 1.0f);
    if (m_camera)
        m_camera->setTransform(&m_transform);
    // The reflective material lights by where the eye is.
    if (m3g::g_usingGLES20.load()) {
        if (ReflectionMapShader* shader = m_services.reflection)
            shader->setCameraPos(m_lookFrom.x, m_lookFrom.y, m_lookFrom.z);
    }
}

void GameCamera::updateFollowGameObject(int ms, bool snap) {
    if (!m_target)
        return;
    MathVector const& p = m_target->getPosition();
    MathVector const& velocity = m_target->getVelocity();
    float speed = 0.0f;
    // A target that has velocity but stays at the same x, as when it is blocked, counts as
    // standing still. Otherwise a velocity of 3 gives 0.5, and 9 is clamped to 1.
    if (p.x != m_lastTargetX)
        speed = std::clamp(velocity.x, -FULL_SPEED, FULL_SPEED) / FULL_SPEED;
    m_speedFactor.setTargetValue(speed);
    m_speedFactor.update(ms);

    float const g = gameTimeFactor();
    m_velocityX.setTargetValue(velocity.x);
    m_velocityY.setTargetValue(velocity.y);
    m_velocityZ.setTargetValue(velocity.z);
    m_velocityX.update(ms);
    m_velocityY.update(ms);
    m_velocityZ.update(ms);
    MathVector const v(m_velocityX.getFilteredValue(), m_velocityY.getFilteredValue(),
                       m_velocityZ.getFilteredValue());

    // The look-at point leads the target by its smoothed velocity: 6 units/s with factor 0.4 and g
    // = 1 puts it 2.4 ahead, with g = 0.5 only 1.2. The eye's z distance shrinks by the same g.
    MathVector const d(p.x + v.x * m_leadFactor * g + m_lookAtOffset.x,
                       p.y + v.y * m_leadFactorY * g + m_lookAtOffset.y,
                       p.z + v.z * m_leadFactor * g + m_lookAtOffset.z);
    MathVector const offset(m_lookFromOffset.x, m_lookFromOffset.y, m_lookFromOffset.z * g);
    if (snap) {
        // The look-at point starts one offset beyond d and settles onto it over the next
        // few hundred ms, while the eye is placed at once.
        m_lookAtX.setSteadyState(d.x + offset.x);
        m_lookAtY.setSteadyState(d.y + offset.y);
        m_lookAtZ.setSteadyState(d.z + offset.z);
    } else {
        m_lookAtX.setTargetValue(d.x);
        m_lookAtY.setTargetValue(d.y);
        m_lookAtZ.setTargetValue(d.z);
    }
    // The eye aims from the filtered look-at point, not from d, so its motion is smoothed twice.
    // Within update the filters still hold the previous frame's values here.
    m_targetLookFrom = lookAtFilters() + offset;
    if (snap) {
        m_lookFrom = m_targetLookFrom;
        // Clears the old momentum, which would otherwise carry the eye away from its new place.
        m_springVelocity.set(0.0f, 0.0f, 0.0f);
    }
}

// Passing 0 ms sets the new goals without letting time pass. Without snap the animation weight
// fades out and the view glides over to the target; m_transform is rebuilt here, but the camera
// node receives it only in applyTransform.
void GameCamera::startSmoothTracking(GameObject* target, bool snap) {
    if (snap)
        m_animWeight.setSteadyState(0.0f);
    else
        m_animWeight.setTargetValue(0.0f);
    m_target = target;
    updateFollowGameObject(0, snap);
    recalcCameraTransform();
}

void GameCamera::startCameraAnimation(int animId, bool snap, int sign) {
    if (snap)
        m_animWeight.setSteadyState(1.0f);
    else
        m_animWeight.setTargetValue(1.0f);
    // The sign multiplies the animation's offset along world x in animatedPoint, so -1 mirrors the
    // flight.
    m_animSign = sign;
    if (m_atAnimPlayer)
        m_atAnimPlayer->startAnim(animId, AnimPlayer3D::RESTART);
    if (m_fromAnimPlayer)
        m_fromAnimPlayer->startAnim(animId, AnimPlayer3D::RESTART);
    recalcCameraTransform();
}

// Null stops a running flight. An invalid animation refuses to play, and the next update then
// clears the flag.
void GameCamera::playDataAnim(DataCameraAnim* anim, GameObject* target) {
    m_playingDataAnim = anim != nullptr;
    m_dataAnim = anim;
    if (anim)
        anim->play(this, target);
}

void GameCamera::setLookFromLookAt(float fx, float fy, float fz, float ax, float ay, float az,
                                   bool snap) {
    if (snap) {
        m_lookFrom.set(fx, fy, fz);
        m_lookAtX.setSteadyState(ax);
        m_lookAtY.setSteadyState(ay);
        m_lookAtZ.setSteadyState(az);
        // Until the next transform the look-at point is where the animation put it.
        m_lookAt.set(ax, ay, az);
    } else {
        // Only goals are set here, and the filters and the spring move the view there over time.
        // With a followed target the next update replaces these goals unless a scripted flight is
        // playing.
        m_targetLookFrom.set(fx, fy, fz);
        m_lookAtX.setTargetValue(ax);
        m_lookAtY.setTargetValue(ay);
        m_lookAtZ.setTargetValue(az);
    }
}

// A second call replaces the running shake instead of adding to it. When the time runs out the
// three axes are steered to 0, while the amplitude keeps its goal.
void GameCamera::startShake(float amplitude, int ms) {
    m_shakeAmplitude.setTargetValue(amplitude);
    m_shakeTime = ms;
}

void GameCamera::updateCameraProjection(int ms) {
    // The sign of the speed factor is dropped so that both running directions widen the view: 0.5
    // or -0.5 aims for 65 degrees.
    m_fov.setTargetValue(FOV_BASE + FOV_SPEED_WIDENING * std::fabs(getTargetSpeedFactor()));
    m_fov.update(ms);
    recalcCameraProjection();
}

void GameCamera::recalcCameraProjection() {
    float nearClip = m_nearClip;
    float const distanceSq = (m_lookFrom - lookAtFilters()).getLengthSq();
    if (distanceSq < NEAR_PULL_DISTANCE_SQ) {
        // At a distance of 4 the plane moves to 1.2, if that is nearer than m_nearClip, so the
        // look-at point stays in front of it.
        float const pulled = NEAR_PULL_FACTOR * std::sqrt(distanceSq);
        if (pulled < nearClip)
            nearClip = pulled;
    }
    m_projectionNear = nearClip;
    m_projectionFov = m_fovScale * getFOV();
    if (m_camera)
        m_camera->setPerspective(m_projectionFov, m_aspect, nearClip, m_farClip);
}

// Turns the node's translation into a world point relative to the target, swapping the x and z
// axes: (1, 2, 3) with sign -1 lands at (-3, 2, -1) from the target. A null node yields the
// fallback, so the blend then changes nothing.
MathVector GameCamera::animatedPoint(m3g::Node* node, MathVector const& fallback) const {
    if (!node)
        return fallback;
    float t[3] = {0.0f, 0.0f, 0.0f};
    node->getTranslation(t);
    MathVector const target = targetPosition();
    return {target.x + static_cast<float>(m_animSign) * t[2], target.y + t[1], target.z - t[0]};
}

void GameCamera::recalcCameraTransform() {
    float const a = m_shakeAmplitude.getFilteredValue();
    MathVector const shake(m_shakeX.getFilteredValue() * a, m_shakeY.getFilteredValue() * a,
                           m_shakeZ.getFilteredValue() * a);
    float const bump = m_verticalBump.getFilteredValue();
    // The bump lifts only the eye and not the look-at point, so it also tilts the view.
    MathVector const followedEye = m_lookFrom + shake + MathVector(0.0f, bump, 0.0f);
    MathVector const followedAt = lookAtFilters();
    MathVector const followedUp(SHAKE_TILT * shake.x, 1.0f + SHAKE_TILT * shake.y,
                                SHAKE_TILT * shake.z);
    MathVector const animatedEye = animatedPoint(m_fromAnimNode, followedEye);
    MathVector const animatedAt = animatedPoint(m_atAnimNode, followedAt);
    float const w = m_animWeight.getFilteredValue();
    // At full weight the eye is the animated one, without shake or bump. Because it is stored in
    // m_lookFrom, the spring later takes over from where the animation left the eye.
    m_lookFrom = followedEye + (animatedEye - followedEye) * w;
    m_lookAt = followedAt + (animatedAt - followedAt) * w;
    MathVector const up = followedUp + (MathVector(0.0f, 1.0f, 0.0f) - followedUp) * w;
    createLookAtTransform(&m_transform, m_lookFrom.x, m_lookFrom.y, m_lookFrom.z, m_lookAt.x,
                          m_lookAt.y, m_lookAt.z, up.x, up.y, up.z);
}

void GameCamera::createLookAtTransform(m3g::Transform* out, float ex, float ey, float ez, float tx,
                                       float ty, float tz, float ux, float uy, float uz) {
    // A camera looks along its negative z axis, so z points from the target back to the eye. Eye
    // (0, 0, 10), target at the origin and up (0, 1, 0) give z = (0, 0, 1), x = (1, 0, 0) and y =
    // (0, 1, 0).
    MathVector z(ex - tx, ey - ty, ez - tz);
    z.normalise();
    MathVector const up(ux, uy, uz);
    MathVector x = up.cross(z);
    if (std::fabs(up.getLengthSq() - 1.0f) >= 1e-7f)
        x.normalise();
    MathVector const y = z.cross(x);
    float const rows[16] = {x.x, x.y, x.z, 0.0f, y.x,  y.y,  y.z,  0.0f,
                            z.x, z.y, z.z, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    out->set(rows);
    // The rows turn world into camera axes; post-translating by the negated eye makes the shift
    // act before that turn.
    out->postTranslate(-ex, -ey, -ez);
    // The matrix so far maps world to camera, but a node's transform maps its own space to its
    // parent's, hence the inverse.
    out->invert();
}
