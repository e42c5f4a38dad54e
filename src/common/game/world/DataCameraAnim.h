// The scripted camera flights of the story cutscenes, read from the level map file: steps that
// move the camera's eye and look-at point along timed splines, each followed by a rest. The
// game scene plays one on each play screen's camera, which advances it every frame until it
// reports its end. Holds pause the spline clock; a step of zero duration jumps the camera.
#pragma once

#include "game/world/Splines.h"
#include "microedition/JArray.h"
#include "microedition/ReferenceCounted.h"

class GameCamera;
class GameObject;

namespace midp {
class DataInputStream;
}

class DataCameraAnimStep : public midp::ReferenceCounted {
public:
    // The size of one step in the file.
    static constexpr int RECORD_BYTES = 32;

    // Reads duration, hold and the two points; the step starts at startTime (ms).
    DataCameraAnimStep(midp::DataInputStream& in, int startTime);

    int m_duration = 0;
    int m_hold = 0;
    int m_startTime = 0;
    int m_moveEndTime = 0;
    int m_endTime = 0;
    MathVector m_lookFrom;
    MathVector m_lookAt;
};

class DataCameraAnim : public midp::ReferenceCounted {
public:
    // Target 1: each play screen's player is looked at.
    static constexpr int TARGET_PLAYER = 1;
    // The look-from and look-at splines start at the camera and add one node per step.
    static constexpr int MAX_STEPS = Splines::MAX_NODES - 1;

    // Reads the target byte, the step count and the steps. An animation without steps, with
    // more than the splines hold, with a negative duration or hold, or whose total time does
    // not fit in milliseconds is invalid and never plays.
    explicit DataCameraAnim(midp::DataInputStream& in);
    ~DataCameraAnim() override;
    DataCameraAnim(DataCameraAnim const&) = delete;
    DataCameraAnim& operator=(DataCameraAnim const&) = delete;

    bool isValid() const { return m_valid; }
    int getTargetID() const { return m_targetId; }
    int getStepCount() const { return m_steps.length; }
    DataCameraAnimStep const* getStep(int i) const;
    int getTotalTime() const { return m_totalTime; }
    bool isPlaying() const { return m_playing; }

    // Starts (or restarts) on the camera from where its eye and look-at point are now; with a
    // target the look-at point follows the target instead of its spline.
    void play(GameCamera* camera, GameObject* target);
    // Advances by ms and places the camera; true while the animation still runs.
    bool update(int ms);

private:
    GameCamera* m_camera = nullptr;
    GameObject* m_target = nullptr;
    midp::array<DataCameraAnimStep*> m_steps;
    int m_targetId = 0;
    bool m_playing = false;
    int m_splineTime = 0;
    int m_elapsed = 0;
    int m_step = 0;
    int m_totalTime = 0;
    bool m_valid = false;
    Splines::TimedSpline m_lookFromSpline;
    Splines::TimedSpline m_lookAtSpline;
};
