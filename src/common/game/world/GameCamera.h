// The follow camera of one play screen (two in split screen). It follows a game object from
// the side, normally the screen's runner: it looks at a point ahead of the runner in its
// direction of travel, sits at a fixed offset from that point and reaches its place through a
// damped spring. On top it adds a random shake, widens the field of view with the runner's
// speed, and plays scripted moves: keyframed camera animations from "camera.m3g" (the level
// intros) and the level map's data camera animations (cutscenes). Every smoothly changing value
// goes through a SignalFilter stepped every 30 ms; time comes only from update's ms, so the
// camera runs the same under any clock.
#pragma once

#include "game/SignalFilter.h"
#include "game/world/LevelServices.h"
#include "game/world/MathVector.h"
#include "microedition/ReferenceCounted.h"
#include "microedition/m3g/Transform.h"

class AnimPlayer3D;
class DataCameraAnim;
class GameObject;
class LevelHost;

namespace m3g {
class Camera;
class Node;
}  // namespace m3g

class GameCamera : public midp::ReferenceCounted {
public:
    // The field of view, in degrees, while a camera animation has full weight.
    static constexpr float FOV_CUTSCENE = 55.0f;

    // A camera of the level whose services and game scene (not owned) it is given: without
    // the services it has no keyframed animations and does not shake, without the scene it
    // runs at real speed.
    explicit GameCamera(bool splitScreen = false, LevelServices const& services = {},
                        LevelHost* host = nullptr);
    ~GameCamera() override;
    GameCamera(GameCamera const&) = delete;
    GameCamera& operator=(GameCamera const&) = delete;

    // The scene-graph camera driven (not held); its projection is set at once.
    void setM3GCamera(m3g::Camera* camera);
    m3g::Camera* getM3GCamera() const { return m_camera; }
    // Takes the look-at and look-from nodes of "camera.m3g" for the keyframed animations. A
    // file without them leaves those animations with nothing to follow.
    void loadM3GAnims();
    void setClipping(float nearClip, float farClip);

    // One frame: projection, shake, follow, scripted moves, spring, then the transform turned
    // by rollDeg about the view axis. Follow the target with startSmoothTracking first.
    void update(int ms, float rollDeg);
    // Gives the scene camera the projection and the place of the eye as they are now, rolled
    // for the screen, without moving on: a level's first frame may be drawn before any update
    // has run (a tutorial popup where the runner starts).
    void placeCamera(float rollDeg);
    // Follows the object (not held); with snap the eye jumps to its place.
    void startSmoothTracking(GameObject* target, bool snap);
    // Blends into the keyframed animation animId of "camera.m3g"; sign mirrors its sideways
    // axis (the runner's facing).
    void startCameraAnimation(int animId, bool snap, int sign);
    // Starts the animation on this camera, looking at the target when there is one; the
    // follow is suspended until the animation reports its end.
    void playDataAnim(DataCameraAnim* anim, GameObject* target);
    // With snap the eye jumps to the first point and the look-at point to the second; without,
    // the spring's target moves there and the look-at point fades there.
    void setLookFromLookAt(float fx, float fy, float fz, float ax, float ay, float az, bool snap);
    void startShake(float amplitude, int ms);
    // Either keyframed animation plays, or a data animation does.
    bool isAnimating() const;

    float getLookFromX() const { return m_lookFrom.x; }
    float getLookFromY() const { return m_lookFrom.y; }
    float getLookFromZ() const { return m_lookFrom.z; }
    float getLookAtX() const { return m_lookAt.x; }
    float getLookAtY() const { return m_lookAt.y; }
    float getLookAtZ() const { return m_lookAt.z; }
    // Added to the followed object's position to make the look-at point.
    MathVector& getLookAtOffset() { return m_lookAtOffset; }
    float getNearClip() const { return m_nearClip; }
    float getFarClip() const { return m_farClip; }
    // The followed object's speed, -1 to 1, smoothed.
    float getTargetSpeedFactor() const { return m_speedFactor.getFilteredValue(); }
    // The field of view, blended toward FOV_CUTSCENE by the keyframed animation's weight.
    float getFOV() const;
    // The camera's world transform as last computed.
    m3g::Transform const& getTransform() const { return m_transform; }
    float getAspect() const { return m_aspect; }
    // The projection last handed to the scene-graph camera.
    float getProjectionNear() const { return m_projectionNear; }
    float getProjectionFov() const { return m_projectionFov; }

    // The camera-to-world transform of an eye at eye looking at target with the up vector.
    static void createLookAtTransform(m3g::Transform* out, float ex, float ey, float ez, float tx,
                                      float ty, float tz, float ux, float uy, float uz);

private:
    void updateFollowGameObject(int ms, bool snap);
    void updateCameraProjection(int ms);
    void recalcCameraProjection();
    void recalcCameraTransform();
    // The transform turned by rollDeg, given to the scene camera and the reflective material.
    void applyTransform(float rollDeg);
    MathVector lookAtFilters() const;
    MathVector targetPosition() const;
    // Where a camera-animation node puts its point relative to the target; fallback without it.
    MathVector animatedPoint(m3g::Node* node, MathVector const& fallback) const;

    // Game time over real time, from the scene; 1 without one.
    float gameTimeFactor() const;

    LevelServices m_services;
    LevelHost* m_host;
    float m_nearClip = 0.0f;
    float m_farClip = 1.0f;
    MathVector m_lookFrom{0.0f, 0.0f, 1.0f};
    MathVector m_targetLookFrom{0.0f, 0.0f, 1.0f};
    MathVector m_lookAt;
    MathVector m_springVelocity;
    MathVector m_lookAtOffset{0.0f, 1.0f, 0.0f};
    MathVector m_lookFromOffset;
    float m_leadFactor;
    float m_leadFactorY = 0.0f;
    SignalFilter m_shakeX{SignalFilter::SMOOTHSTEP_FIR, 350.0f, 0.0f};
    SignalFilter m_shakeY{SignalFilter::SMOOTHSTEP_FIR, 350.0f, 0.0f};
    SignalFilter m_shakeZ{SignalFilter::SMOOTHSTEP_FIR, 350.0f, 0.0f};
    SignalFilter m_shakeAmplitude{SignalFilter::ONE_POLE_LOW_PASS, 400.0f, 0.0f};
    SignalFilter m_lookAtX{SignalFilter::ONE_POLE_LOW_PASS, 400.0f, 0.0f};
    SignalFilter m_lookAtY{SignalFilter::ONE_POLE_LOW_PASS, 400.0f, 0.0f};
    SignalFilter m_lookAtZ{SignalFilter::ONE_POLE_LOW_PASS, 400.0f, 0.0f};
    SignalFilter m_velocityX{SignalFilter::ONE_POLE_LOW_PASS, 2000.0f, 0.0f};
    SignalFilter m_velocityY{SignalFilter::ONE_POLE_LOW_PASS, 2000.0f, 0.0f};
    SignalFilter m_velocityZ{SignalFilter::ONE_POLE_LOW_PASS, 2000.0f, 0.0f};
    SignalFilter m_speedFactor{SignalFilter::ONE_POLE_LOW_PASS, 1900.0f, 0.0f};
    SignalFilter m_animWeight{SignalFilter::SMOOTHSTEP_FIR, 1200.0f, 0.0f};
    SignalFilter m_verticalBump{SignalFilter::ONE_POLE_LOW_PASS, 1500.0f, 0.0f};
    SignalFilter m_fov{SignalFilter::ONE_POLE_LOW_PASS, 500.0f, 55.0f};
    int m_shakeTime = 0;
    int m_bumpTime = 0;
    GameObject* m_target = nullptr;
    m3g::Transform m_transform;
    float m_aspect;
    float m_fovScale;
    m3g::Camera* m_camera = nullptr;
    int m_animSign = 1;
    midp::ReferenceCountedPointer<AnimPlayer3D> m_atAnimPlayer;
    midp::ReferenceCountedPointer<AnimPlayer3D> m_fromAnimPlayer;
    midp::ReferenceCountedPointer<m3g::Node> m_atAnimNode;
    midp::ReferenceCountedPointer<m3g::Node> m_fromAnimNode;
    bool m_playingDataAnim = false;
    midp::ReferenceCountedPointer<DataCameraAnim> m_dataAnim;
    float m_lastTargetX = 0.0f;
    float m_projectionNear = 0.0f;
    float m_projectionFov = 0.0f;
};
