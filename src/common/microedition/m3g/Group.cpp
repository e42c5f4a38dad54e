/*
 * Keeps a node's children in a vector made on first use, with its size mirrored in a count. Adding
 * and removing update the vector, the count and the child's parent link together. Animation,
 * search, listing and duplication reach the children through getChild, bounded by that count.
 */
#include "microedition/m3g/Group.h"

namespace m3g {

GroupClass s_class;

midp::String* GroupClass::getName() const {
    return new midp::String("javax.microedition.m3g.Group");
}

midp::Object* GroupClass::newInstance() const {
    return new Group();
}

Group::~Group() {
    // A child held elsewhere outlives the group, so its parent link must be cleared here or it
    // would dangle.
    for (int i = m_childCount - 1; i >= 0; --i)
        removeChild(getChild(i));
    midp::DECREF(m_children);
}

midp::Class* Group::getClass() const {
    return &s_class;
}

void Group::addChild(Node* child) {
    if (!child)
        return;
    if (!m_children) {
        m_children = new util::VectorSE<midp::Object>();
        midp::INCREF(m_children);
    }
    child->setParent(this);
    m_children->addElement(child);
    m_childCount = m_children->size();
}

void Group::removeChild(Node* child) {
    if (!child)
        return;
    // Done before removeElement, which may drop the last reference to the child.
    child->setParent(nullptr);
    if (!m_children)
        return;
    m_children->removeElement(child);
    m_childCount = m_children->size();
}

Node* Group::getChild(int index) const {
    // Without a vector the count is 0, so this test also keeps m_children from being dereferenced
    // while null.
    if (index < 0 || index >= m_childCount)
        return nullptr;
    return static_cast<Node*>(m_children->elementAt(index));
}

void Group::animateReferencesGroup(int time) const {
    for (int i = 0; i < m_childCount; ++i)
        getChild(i)->animate(time);
}

void Group::animateReferences(int time) const {
    // A group with rendering disabled leaves its whole subtree unanimated; animateReferencesGroup
    // itself makes no such check.
    if (isRenderingEnabled())
        animateReferencesGroup(time);
}

void Group::findReferences(Object3DFinder& finder) const {
    Node::findReferences(finder);
    for (int i = m_childCount - 1; i >= 0; --i)
        finder.find(getChild(i));
}

int Group::getReferences(midp::array<Object3D*>& references) const {
    // Children follow the node's own references: after 2 of those, child 0 takes slot 2.
    int count = Node::getReferences(references);
    for (int i = 0; i < m_childCount; ++i)
        putReference(references, count++, getChild(i));
    return count;
}

void Group::duplicateTo(Object3D* target) {
    Node::duplicateTo(target);
    auto* copy = static_cast<Group*>(target);
    for (int i = 0; i < m_childCount; ++i) {
        // A child whose class makes no instances (a camera, for one) has no duplicate.
        Object3D* childCopy = getChild(i)->duplicate();
        // Skipping closes the gap: if child 1 of 3 has no duplicate, child 2 becomes the copy's
        // child 1.
        if (childCopy)
            copy->addChild(static_cast<Node*>(childCopy));
    }
}

}  // namespace m3g
