// The follow camera of one play screen. So far only what the level map's scripted camera
// flights drive: the eye and look-at point they read and set, and the data camera animation
// the camera plays until it reports its end. The follow, spring, shake, field of view,
// keyframed animations and the scene-graph camera come with the follow camera itself; until
// then the look-at point is set directly where that camera steers its look-at filters.
#pragma once

#include "game/world/MathVector.h"
#include "microedition/ReferenceCounted.h"

class DataCameraAnim;
class GameObject;

class GameCamera : public midp::ReferenceCounted {
public:
    // The field of view, in degrees, while a camera animation has full weight.
    static constexpr float FOV_CUTSCENE = 55.0f;

    explicit GameCamera(bool splitScreen = false);
    ~GameCamera() override;
    GameCamera(GameCamera const&) = delete;
    GameCamera& operator=(GameCamera const&) = delete;

    // Starts the animation on this camera, looking at the target when there is one; the
    // follow is suspended until the animation reports its end.
    void playDataAnim(DataCameraAnim* anim, GameObject* target);
    // One frame: the data camera animation advances, and is let go once it has ended.
    void update(int ms, float rollDeg);
    bool isAnimating() const { return m_playingDataAnim; }

    // With snap the eye jumps to the first point; without, the spring's target moves there.
    void setLookFromLookAt(float fx, float fy, float fz, float ax, float ay, float az, bool snap);

    float getLookFromX() const { return m_lookFrom.x; }
    float getLookFromY() const { return m_lookFrom.y; }
    float getLookFromZ() const { return m_lookFrom.z; }
    float getLookAtX() const { return m_lookAt.x; }
    float getLookAtY() const { return m_lookAt.y; }
    float getLookAtZ() const { return m_lookAt.z; }
    // Added to the followed object's position to make the look-at point.
    MathVector& getLookAtOffset() { return m_lookAtOffset; }

private:
    MathVector m_lookFrom{0.0f, 0.0f, 1.0f};
    MathVector m_targetLookFrom{0.0f, 0.0f, 1.0f};
    MathVector m_lookAt;
    MathVector m_lookAtOffset{0.0f, 1.0f, 0.0f};
    bool m_playingDataAnim = false;
    midp::ReferenceCountedPointer<DataCameraAnim> m_dataAnim;
};
