/*
 * Loads timed camera steps from a stream and flies a camera along them. The constructors check and
 * add up the times, play turns the steps into two splines that begin at the camera's current view,
 * and update spreads each frame's milliseconds over as many steps as they cover. Two clocks run
 * side by side: m_elapsed counts moves and rests, m_splineTime only moves. Until play has accepted
 * a camera, update returns false and places nothing.
 */
#include "game/world/DataCameraAnim.h"

#include "game/world/GameCamera.h"
#include "game/world/GameObject.h"
#include "game/world/LevelFileInput.h"

#include <cstdint>
#include <limits>

DataCameraAnimStep::DataCameraAnimStep(midp::DataInputStream& in, int startTime)
    : m_startTime(startTime) {
    m_duration = in.readInt();
    m_hold = in.readInt();
    m_lookFrom.set(&in);
    m_lookAt.set(&in);
    // Only a valid step is ever timed: the animation refuses negative or overflowing times.
    if (m_duration >= 0 && m_hold >= 0 &&
        int64_t(startTime) + m_duration + m_hold <= std::numeric_limits<int32_t>::max()) {
        m_moveEndTime = startTime + m_duration;
        m_endTime = m_moveEndTime + m_hold;
    }
}

DataCameraAnim::DataCameraAnim(midp::DataInputStream& in) {
    m_targetId = in.readByte();
    int const count = in.readShort();
    // A refused count returns before the array is allocated, leaving no steps and m_valid false.
    if (count < 1 || count > MAX_STEPS ||
        !LevelFileInput::fits(in, count, DataCameraAnimStep::RECORD_BYTES))
        return;
    m_steps = midp::array<DataCameraAnimStep*>(count);
    int64_t total = 0;
    bool timesValid = true;
    for (int i = 0; i < count; ++i) {
        // After a bad time the remaining steps are still read, but with start time 0, because the
        // 64-bit total may no longer fit an int.
        auto* step = new DataCameraAnimStep(in, timesValid ? static_cast<int>(total) : 0);
        midp::INCREF(step);
        m_steps[i] = step;
        timesValid = timesValid && step->m_duration >= 0 && step->m_hold >= 0;
        total += int64_t(step->m_duration) + step->m_hold;
        timesValid = timesValid && total <= std::numeric_limits<int32_t>::max();
    }
    m_valid = timesValid && !in.eofExceptionThrown();
    if (m_valid)
        m_totalTime = static_cast<int>(total);
}

DataCameraAnim::~DataCameraAnim() {
    for (int i = 0; i < m_steps.length; ++i)
        midp::DECREF(m_steps[i]);
}

DataCameraAnimStep const* DataCameraAnim::getStep(int i) const {
    return i >= 0 && i < m_steps.length ? m_steps[i] : nullptr;
}

void DataCameraAnim::play(GameCamera* camera, GameObject* target) {
    // Neither pointer is counted, so both objects must outlive the playback.
    m_camera = camera;
    m_target = target;
    m_splineTime = 0;
    m_elapsed = 0;
    m_step = 0;
    m_playing = m_valid && camera;
    m_lookFromSpline.clear();
    m_lookAtSpline.clear();
    if (!m_playing)
        return;
    m_lookFromSpline.addNode(
        MathVector(camera->getLookFromX(), camera->getLookFromY(), camera->getLookFromZ()), 0);
    m_lookAtSpline.addNode(
        MathVector(camera->getLookAtX(), camera->getLookAtY(), camera->getLookAtZ()), 0);
    for (int i = 0; i < m_steps.length; ++i) {
        // The nodes carry durations without holds, so update has to keep holds out of
        // m_splineTime.
        m_lookFromSpline.addNode(m_steps[i]->m_lookFrom, m_steps[i]->m_duration);
        m_lookAtSpline.addNode(m_steps[i]->m_lookAt, m_steps[i]->m_duration);
    }
    m_lookFromSpline.buildSpline();
    m_lookAtSpline.buildSpline();
}

bool DataCameraAnim::update(int ms) {
    if (!m_playing)
        return false;
    MathVector from(m_camera->getLookFromX(), m_camera->getLookFromY(), m_camera->getLookFromZ());
    MathVector at(m_camera->getLookAtX(), m_camera->getLookAtY(), m_camera->getLookAtZ());
    int t = m_elapsed;
    int const end = t + ms;
    int left = ms;
    while (m_step < m_steps.length) {
        DataCameraAnimStep const& s = *m_steps[m_step];
        // If the step ends at 150 and the frame runs from 140 to 180, this step uses 10 and the
        // other 30 go to the next one.
        int const used = end > s.m_endTime ? s.m_endTime - t : left;
        t += used;
        // Only the part of this frame before the step's rest moves the spline clock.
        int const move = t > s.m_moveEndTime ? used - (t - s.m_moveEndTime) : used;
        // With duration 100 and hold 50 from time 0, a frame from 80 to 120 uses 40, of which 40 -
        // (120 - 100) = 20 move.
        if (move >= 1) {
            m_splineTime += move;
            from = m_lookFromSpline.getPosition(m_splineTime);
            if (!m_target)
                at = m_lookAtSpline.getPosition(m_splineTime);
        } else if (s.m_startTime == s.m_moveEndTime) {
            // Node 0 is the view at the start of play, so the point of step i is node i + 1.
            from = m_lookFromSpline.getNodePosition(m_step + 1);
            if (!m_target)
                at = m_lookAtSpline.getNodePosition(m_step + 1);
        }
        left -= used;
        if (left < 1)
            break;
        ++m_step;
    }
    m_elapsed = end;
    // The frame that ends the flight still places the camera below; one landing exactly on the
    // total time still reports true.
    if (end > m_totalTime || m_step >= m_steps.length)
        m_playing = false;
    if (m_target)
        at = m_target->getPosition() + m_camera->getLookAtOffset();
    m_camera->setLookFromLookAt(from.x, from.y, from.z, at.x, at.y, at.z, true);
    return m_playing;
}
