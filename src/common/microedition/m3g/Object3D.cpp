/*
 * Implements the track list and the search, animate and duplicate passes that scene classes extend
 * through virtual hooks. Each pass handles this object and reaches further ones through the
 * overrides, so a subclass takes part by overriding the hooks and calling its base.
 */
#include "microedition/m3g/Object3D.h"

#include "microedition/m3g/AnimationController.h"
#include "microedition/m3g/AnimationTrack.h"

namespace m3g {

Object3D::~Object3D() {
    midp::DECREF(m_animationTracks);
}

midp::Class* Object3D::getClass() const {
    return new Object3DClass();
}

void Object3D::updateAnimationProperty(int, midp::array<float> const&) {}

void Object3D::updateAnimationProperty(int, midp::array<int> const&) {}

void Object3D::postAnimate(int) {}

void Object3D::duplicateTo(Object3D* target) {
    target->setUserID(m_userID);
    for (int i = 0; i < m_animationTrackCount; ++i)
        target->addAnimationTrack(getAnimationTrack(i));
}

void Object3D::findReferences(Object3DFinder& finder) const {
    // Runs from the last track to the first, unlike getReferences, so of two tracks with the same
    // user id the one attached later is found.
    for (int i = m_animationTrackCount - 1; i >= 0; --i)
        finder.find(getAnimationTrack(i));
}

void Object3D::animateReferences(int) const {}

int Object3D::getReferences(midp::array<Object3D*>& references) const {
    for (int i = 0; i < m_animationTrackCount; ++i) {
        putReference(references, i, getAnimationTrack(i));
    }
    return m_animationTrackCount;
}

void Object3D::addAnimationTrack(AnimationTrack* track) {
    // A null entry would be dereferenced by every later animate pass.
    if (!track)
        return;
    if (!m_animationTracks) {
        m_animationTracks = new util::VectorSE<midp::Object>();
        midp::INCREF(m_animationTracks);
    }
    m_animationTracks->addElement(track);
    m_animationTrackCount = m_animationTracks->size();
}

void Object3D::removeAnimationTrack(AnimationTrack* track) {
    if (!m_animationTracks)
        return;
    m_animationTracks->removeElement(track);
    // Read back from the list, so removing a track that was not attached leaves the count right.
    m_animationTrackCount = m_animationTracks->size();
}

AnimationTrack* Object3D::getAnimationTrack(int index) const {
    if (index < 0 || index >= m_animationTrackCount)
        return nullptr;
    return static_cast<AnimationTrack*>(m_animationTracks->elementAt(index));
}

int Object3D::animate(int time) {
    // Referenced objects are animated even when this object has no tracks. postAnimate needs at
    // least one track, but still runs when all of them are skipped below.
    animateReferences(time);
    if (m_animationTrackCount == 0)
        return 0;
    for (int i = 0; i < m_animationTrackCount; ++i) {
        AnimationTrack* track = getAnimationTrack(i);
        AnimationController const* controller = track->getController();
        if (!controller || controller->isZeroWeight())
            continue;
        updateAnimationProperty(track->getTargetProperty(), track->getSampleValue(time));
    }
    postAnimate(time);
    return 0;
}

Object3D* Object3D::find(int userID) {
    // Ids start at 0, so searching for 0 returns this object itself if its id was never set.
    if (m_userID == userID)
        return this;
    Object3DFinder finder(userID);
    findReferences(finder);
    return finder.getFound();
}

Object3D* Object3D::duplicate() {
    // getClass is virtual, so the companion makes an object of the subclass. A subclass that can
    // be duplicated must return its own companion, because its duplicateTo casts the target to its
    // own type unchecked.
    midp::ReferenceCountedPointer<midp::Class> companion(getClass());
    if (!companion)
        return nullptr;
    auto* copy = static_cast<Object3D*>(companion->newInstance());
    if (copy)
        duplicateTo(copy);
    return copy;
}

void Object3DFinder::find(Object3D* object) {
    if (!object || m_found)
        return;
    m_found = object->find(m_userID);
}

}  // namespace m3g
