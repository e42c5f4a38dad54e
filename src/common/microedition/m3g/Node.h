// A member of the scene tree: a transformable with a parent link, a rendering switch, an
// alpha factor, a scope mask, and the transform from one node's coordinates to another's.
#pragma once

#include "microedition/m3g/Transformable.h"

#include <atomic>

namespace m3g {

class Node : public Transformable {
public:
    Node();
    ~Node() override;

    void updateAnimationProperty(int property, midp::array<float> const& value) override;
    void updateAnimationProperty(int property, midp::array<int> const& value) override;
    void duplicateTo(Object3D* target) override;

    // Kept by the parent group; not a public way to re-parent.
    void setParent(Node* parent) { m_parent = parent; }
    Node* getParent() const { return m_parent; }

    void setRenderingEnable(bool enable) { m_renderingEnabled = enable; }
    bool isRenderingEnabled() const { return m_renderingEnabled; }
    // There is no picking: accepted and ignored.
    void setPickingEnable(bool) {}

    void setAlphaFactorx(int alpha) { m_alphaFactor = alpha; }
    int getAlphaFactorx() const { return m_alphaFactor; }
    void setAlphaFactor(float alpha);
    float getAlphaFactor() const;

    void setScope(int scope) { m_scope = scope; }
    int getScope() const { return m_scope; }

    // The transform from this node's local coordinates into the target's. False when
    // neither node is an ancestor of the other (or the other itself). Safe to call from
    // several threads at once.
    bool getTransformTo(Node const* target, Transform* out) const;

    // Scratch path list of getTransformTo, shared by every call and guarded by the flag.
    static util::VectorSE<Node>* s_nodeList;
    static std::atomic<bool> s_nodeListLocked;

private:
    Node* m_parent = nullptr;
    bool m_renderingEnabled = true;
    int m_alphaFactor = 65536;
    int m_scope = -1;
};

// Walks from `node` up through its parents, appending each node visited, until it meets
// `ancestor` (true; the ancestor is not appended) or runs out of parents (false).
bool getPathToParent(Node const* node, Node const* ancestor, util::VectorSE<Node>* path);

}  // namespace m3g
