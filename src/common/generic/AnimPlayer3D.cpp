/*
 * Keeps a clock in absolute keyframe time, held to one clip's range as it plays, and poses the
 * node whenever that clock is set or advanced. startAnim has to pick a clip first: it turns the
 * clip's frame numbers into the millisecond range that updateAnim, setAnimTime and the duration
 * work from. Without a node the clock still runs and only the posing is skipped.
 */
#include "generic/AnimPlayer3D.h"

#include "generic/AnimationManager3D.h"
#include "microedition/m3g/Node.h"

AnimPlayer3D::AnimPlayer3D(AnimationManager3D& manager)
    : m_manager(manager), m_frameTime(AnimationManager3D::FRAME_TIME) {}

AnimPlayer3D::~AnimPlayer3D() {
    midp::DECREF(m_node);
}

midp::Class* AnimPlayer3D::getClass() const {
    return new AnimPlayer3DClass();
}

void AnimPlayer3D::setNode(m3g::Node* node) {
    midp::INCREF(node);
    // The new reference is taken before the old one is dropped, so setting the same node again
    // cannot free it.
    m3g::Node* old = m_node;
    m_node = node;
    midp::DECREF(old);
}

void AnimPlayer3D::startAnim(int animation, int startFlags) {
    if ((m_flags & ENABLED) == 0 || animation < 0 || animation >= m_manager.getNumAnimations())
        return;
    if ((startFlags & RESTART) != 0 || animation != m_animationId) {
        m_animationId = static_cast<short>(animation);
        m_start = m_manager.getAnimStartFrame(animation) * m_frameTime;
        m_end = m_manager.getAnimEndFrame(animation) * m_frameTime;
        m_time = (m_flags & REVERSE) != 0 ? m_end : m_start;
    } else if (m_time > m_end) {
        m_time = m_end;
    } else if (m_time < m_start) {
        m_time = m_start;
    }
    m_flags = (startFlags & LOOP) | (m_flags & REVERSE) | ENABLED | RUNNING;
    animateNode();
}

void AnimPlayer3D::updateAnim(int ms) {
    if ((m_flags & (ENABLED | RUNNING)) != (ENABLED | RUNNING))
        return;
    int const step = (ms * m_speed) >> 7;
    int time = m_time + step;
    if (time > m_end) {
        int const range = m_end - m_start;
        // One subtraction is enough only while the clip is longer than the step: with a range of
        // 400 to 1200, time 1210 goes back to 410. A shorter looping clip rests on its end and
        // keeps running.
        if ((m_flags & LOOP) != 0 && range > step) {
            time -= range;
        } else {
            time = m_end;
            if ((m_flags & LOOP) == 0)
                m_flags &= ~RUNNING;
        }
    }
    m_time = time;
    animateNode();
}

void AnimPlayer3D::setAnimTime(int ms) {
    m_time = m_start + ms;
    animateNode();
}

int AnimPlayer3D::getAnimTime() const {
    return (m_flags & ENABLED) != 0 ? m_time - m_start : 0;
}

int AnimPlayer3D::getAnimDuration() const {
    // A stopped clock (speed 0) has no length in time.
    if ((m_flags & ENABLED) == 0 || m_speed == 0)
        return 0;
    // At speed 256, 800 ms of clip last 800 * 128 / 256 = 400 ms.
    return ((m_end - m_start) * NORMAL_SPEED) / m_speed;
}

void AnimPlayer3D::setAnimating(bool animating) {
    if (animating)
        m_flags |= RUNNING;
    else
        m_flags &= ~RUNNING;
}

void AnimPlayer3D::animateNode() {
    if (m_node)
        m_node->animate(m_time);
}
