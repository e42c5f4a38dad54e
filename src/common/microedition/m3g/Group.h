// A node with children: the tree the renderer walks. A group animates, searches, lists
// and duplicates its children after its own tracks; duplicating copies the whole subtree.
#pragma once

#include "microedition/m3g/Node.h"

namespace m3g {

class Group : public Node {
public:
    Group() = default;
    ~Group() override;

    midp::Class* getClass() const override;
    void duplicateTo(Object3D* target) override;
    void findReferences(Object3DFinder& finder) const override;
    void animateReferences(int time) const override;
    int getReferences(midp::array<Object3D*>& references) const override;
    int getM3GUniqueClassID() const override { return ClassID::GROUP; }

    // Appends the child (held) and makes this group its parent. The node is not taken
    // from a previous parent; callers detach it first.
    void addChild(Node* child);
    // Clears the node's parent link, then drops its first occurrence among the children.
    void removeChild(Node* child);
    int getChildCount() const { return m_childCount; }
    // Null for an index outside 0 .. count - 1.
    Node* getChild(int index) const;

    void animateReferencesGroup(int time) const;

private:
    util::VectorSE<midp::Object>* m_children = nullptr;
    int m_childCount = 0;
};

// The group companion is one static object that counting never frees; a world's class is
// the group's too, so a world duplicates into a group.
class GroupClass : public midp::Class {
public:
    bool _decRef() override { return false; }
    void _incRef() override {}
    midp::String* getName() const override;
    midp::Object* newInstance() const override;
};

extern GroupClass s_class;

}  // namespace m3g
