/*
 * Applies visibility and alpha samples to a scene node and computes the transform between two
 * nodes on one parent chain. For the transform, parent links are walked into a single scratch list
 * shared by all threads, and the composites are then accumulated from the ancestor's side down. A
 * spinning lock object guards the list and leaves it empty for the next call.
 */
#include "microedition/m3g/Node.h"

#include "microedition/Thread.h"
#include "microedition/m3g/AnimationTrack.h"
#include "microedition/m3g/FixedPoint.h"

#include <mutex>

namespace m3g {

util::VectorSE<Node>* Node::s_nodeList = nullptr;
std::atomic<bool> Node::s_nodeListLocked{false};

namespace {

std::once_flag s_nodeListOnce;

// Holds the scratch list for as long as getTransformTo owns it.
class NodeListLock {
public:
    // Waits until the previous value was false, which makes this thread the owner. The flag does
    // not count nested owners, so nothing run under the lock may call getTransformTo.
    NodeListLock() {
        while (Node::s_nodeListLocked.exchange(true, std::memory_order_acquire)) {
            midp::Thread::yield();
        }
    }
    ~NodeListLock() {
        // Emptied while the flag is still set: getPathToParent only appends, so the next owner
        // relies on an empty list.
        Node::s_nodeList->removeAllElements();
        Node::s_nodeListLocked.store(false, std::memory_order_release);
    }
    NodeListLock(NodeListLock const&) = delete;
    NodeListLock& operator=(NodeListLock const&) = delete;
};

}  // namespace

Node::Node() {
    // Nodes may be made on the loading thread and the frame thread at once.
    std::call_once(s_nodeListOnce, [] {
        s_nodeList = new util::VectorSE<Node>();
        midp::INCREF(s_nodeList);
    });
}

Node::~Node() {
    // The link is a plain pointer without a reference count, so nothing is released here.
    m_parent = nullptr;
}

void Node::setAlphaFactor(float alpha) {
    m_alphaFactor = floatToFixed(alpha);
}

float Node::getAlphaFactor() const {
    return fixedToFloat(m_alphaFactor);
}

void Node::updateAnimationProperty(int property, midp::array<float> const& value) {
    switch (property) {
        case AnimationTrack::VISIBILITY:
            // An empty sample changes nothing, and exactly 0.5 hides the node.
            if (value.length >= 1)
                m_renderingEnabled = value[0] > 0.5f;
            break;
        case AnimationTrack::ALPHA:
            if (value.length >= 1)
                setAlphaFactor(value[0]);
            break;
        default:
            Transformable::updateAnimationProperty(property, value);
            break;
    }
}

void Node::updateAnimationProperty(int property, midp::array<int> const& value) {
    if (value.length < 1)
        return;
    if (property == AnimationTrack::VISIBILITY) {
        m_renderingEnabled = value[0] > 32767;
    } else if (property == AnimationTrack::ALPHA) {
        setAlphaFactorx(value[0]);
    }
}

void Node::duplicateTo(Object3D* target) {
    Transformable::duplicateTo(target);
    static_cast<Node*>(target)->m_alphaFactor = m_alphaFactor;
}

bool getPathToParent(Node const* node, Node const* ancestor, util::VectorSE<Node>* path) {
    for (Node const* current = node; current; current = current->getParent()) {
        if (current == ancestor)
            return true;
        path->addElement(const_cast<Node*>(current));
    }
    return false;
}

bool Node::getTransformTo(Node const* target, Transform* out) const {
    if (!target || !out)
        return false;
    midp::ReferenceCountedSoftReference holdThis(this);
    midp::ReferenceCountedSoftReference holdTarget(target);
    NodeListLock lock;
    util::VectorSE<Node>* path = s_nodeList;
    bool targetIsBelow = false;
    // A failed walk leaves every node up to the root in the list, so it is cleared before the
    // opposite direction is tried. When both nodes are the same, the path is empty and the result
    // is the identity.
    if (!getPathToParent(this, target, path)) {
        path->removeAllElements();
        if (!getPathToParent(target, this, path))
            return false;
        targetIsBelow = true;
    }
    out->setIdentity();
    // The list runs from the lower node upwards, so it is read backwards: for this = C under B
    // under the target A it holds C, B, and B is applied before C. A path walked from the target
    // gives the opposite mapping, hence the inversion below.
    for (int i = path->size() - 1; i >= 0; --i) {
        path->elementAt(i)->getCompositeTransformCumulative(out);
    }
    if (targetIsBelow)
        out->invert();
    return true;
}

}  // namespace m3g
