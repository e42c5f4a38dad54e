// A mesh whose vertices follow a skeleton: a group of bone nodes, each with an integer
// weight per vertex and the transform it had when attached. At draw time it hands the
// renderer four bone indices and four normalised weights per vertex and one matrix per bone.
#pragma once

#include "microedition/m3g/Group.h"
#include "microedition/m3g/Mesh.h"
#include "util/HashtableSE.h"

namespace m3g {

class SkinnedMesh : public Mesh {
public:
    // Bone indices are stored in one signed byte per influence.
    static constexpr int MAX_BONES = 128;
    static constexpr int INFLUENCES = 4;

    SkinnedMesh() = default;
    ~SkinnedMesh() override;

    midp::Class* getClass() const override;
    // The mesh part is shared; the skeleton is duplicated and its copies become the
    // duplicate's bones, in depth-first order, with the copy's current pose as their rest pose.
    void duplicateTo(Object3D* target) override;
    // The mesh part, then the skeleton.
    void findReferences(Object3DFinder& finder) const override;
    // While rendering is enabled: the mesh part, then the skeleton (which moves the bones).
    void animateReferences(int time) const override;
    // The mesh part's references, then the skeleton when there is one.
    int getReferences(midp::array<Object3D*>& references) const override;
    int getM3GUniqueClassID() const override { return ClassID::SKINNED_MESH; }
    // Attaches `duplicate` to `target` with this mesh's weights of `source`, then pairs the
    // children of the two groups by index and does the same below them.
    virtual void duplicateToAddWeight(SkinnedMesh* target, Node* source, Node* duplicate);

    // Holds the group, makes this mesh its parent and, in legacy mode, attaches the group
    // itself as a bone with weight 0 over every vertex. Set the vertex buffer first.
    void setSkeleton(Group* skeleton);
    Group* getSkeleton() const { return m_skeleton; }
    void setLegacy(bool legacy) { m_legacy = legacy; }
    bool isLegacy() const { return m_legacy; }

    // Attaches the bone and adds the weight over the vertices first .. first + count - 1.
    // False, changing nothing, for a range outside the vertex buffer or a bone past
    // MAX_BONES.
    bool addTransform(Node* bone, int weight, int firstVertex, int vertexCount);
    bool addTransformWithoutWeightCheck(Node* bone, int weight, int firstVertex, int vertexCount);
    // Appends the bone with its rest transform (this mesh to the bone, now); a bone already
    // attached keeps its first rest transform. False for null or a bone past MAX_BONES.
    bool addBone(Node* bone);
    // Adds the weight to the bone's per-vertex weights (a zeroed array the first time); a
    // count of 0 or less adds nothing. False, changing nothing, for a range outside the
    // vertex buffer.
    bool addWeight(Node* bone, int weight, int firstVertex, int vertexCount);
    // Null for a node that is not attached.
    midp::array<int>* getWeights(Node* bone) const;
    Transform* getBoneTransform(Node* bone) const;
    int getBoneCount() const { return m_bones ? m_bones->size() : 0; }

    // The bones in attachment order; the array is kept and reused.
    midp::array<Node*> const& getBoneArray();
    // The palette for the current pose: per bone, (bone to mesh now) x (mesh to bone at
    // rest). The transforms are kept and reused across calls.
    midp::array<Transform*> const& getBoneTransforms();
    // Per vertex the indices of up to four bones in descending order of absolute weight
    // (4 bytes), built on the first call; attach every bone before it.
    VertexArray* getSkinIndices();
    // Per vertex the four weights of those bones, normalised (4 floats); built once.
    VertexArray* getSkinWeights();
    // True when there is a vertex buffer; the skinning operations need one.
    bool requireVertexBufferNotNull() const { return getVertexBuffer() != nullptr; }

private:
    int bufferVertexCount() const;
    bool validRange(int firstVertex, int vertexCount) const;
    // The bone's weight at the vertex, 0 where it has none.
    int64_t weightAt(int bone, int vertex) const;

    midp::ReferenceCountedPointer<Group> m_skeleton;
    bool m_legacy = true;
    midp::ReferenceCountedPointer<util::VectorSE<Node>> m_bones;
    midp::ReferenceCountedPointer<util::HashtableSE<Node, Transform>> m_restTransforms;
    midp::ReferenceCountedPointer<util::HashtableSE<Node, midp::array<int>>> m_weights;
    midp::ReferenceCountedPointer<util::VectorSE<Transform>> m_paletteTransforms;
    midp::array<Transform*> m_palette;
    midp::array<Node*> m_boneArray;
    midp::ReferenceCountedPointer<VertexArray> m_skinIndices;
    midp::ReferenceCountedPointer<VertexArray> m_skinWeights;
};

// Named like the plain mesh's companion: a skinned mesh reports itself as a mesh.
MIDP_CLASS_COMPANION_NEW(SkinnedMeshClass, "javax.microedition.m3g.Mesh", SkinnedMesh);

// Builds the mesh's bone array and palette containers now rather than at its first draw: the
// loader calls it once every bone is attached, the asset registry on the meshes it hands out.
void Loader_SkinnedMesh_warmCache(SkinnedMesh* mesh);

}  // namespace m3g
