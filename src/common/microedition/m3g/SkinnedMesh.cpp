/*
 * Keeps the bones of a skeleton with their integer vertex weights and turns them into the
 * matrices, indices and weights that skinning needs. Bones come in through setSkeleton and
 * addTransform, which record a rest transform and add up weights. getBoneTransforms recomputes the
 * palette on each call, while getSkinIndices and getSkinWeights are built once and kept, so
 * weights added later do not reach them. The order is therefore vertex buffer, skeleton, bones,
 * then skin arrays. A bone's position in m_bones is its number in both the palette and the skin
 * indices.
 */
#include "microedition/m3g/SkinnedMesh.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace m3g {

SkinnedMesh::~SkinnedMesh() {
    // The skeleton may outlive this mesh in other hands; its parent link must not dangle.
    if (m_skeleton && m_skeleton->getParent() == this)
        m_skeleton->setParent(nullptr);
}

midp::Class* SkinnedMesh::getClass() const {
    return new SkinnedMeshClass();
}

int SkinnedMesh::bufferVertexCount() const {
    VertexBuffer const* vertexBuffer = getVertexBuffer();
    return vertexBuffer ? vertexBuffer->getVertexCount() : 0;
}

// Subtracting the count instead of adding it to the first vertex avoids overflow. With 10
// vertices, first 8 and count 3 test 8 <= 7 and fail.
bool SkinnedMesh::validRange(int firstVertex, int count) const {
    if (count <= 0)
        return true;
    return firstVertex >= 0 && firstVertex <= bufferVertexCount() - count;
}

void SkinnedMesh::setSkeleton(Group* skeleton) {
    // The old skeleton loses its parent link only if it still points here; setting the same group
    // again skips this.
    if (m_skeleton && m_skeleton.get() != skeleton && m_skeleton->getParent() == this)
        m_skeleton->setParent(nullptr);
    m_skeleton = skeleton;
    if (!skeleton)
        return;
    // The parent link comes before the bone is attached, because addBone measures the rest
    // transform from this mesh to the bone.
    skeleton->setParent(this);
    if (m_legacy)
        addTransformWithoutWeightCheck(skeleton, 0, 0, bufferVertexCount());
}

bool SkinnedMesh::addTransform(Node* bone, int weight, int firstVertex, int vertexCount) {
    return addTransformWithoutWeightCheck(bone, weight, firstVertex, vertexCount);
}

// The range is tested before addBone, which changes state; the other order could return false and
// still leave a new bone attached.
bool SkinnedMesh::addTransformWithoutWeightCheck(Node* bone, int weight, int firstVertex,
                                                 int vertexCount) {
    // A scene file's range must not write past the weights, nor a bone index overflow
    // its byte.
    if (!validRange(firstVertex, vertexCount) || !addBone(bone))
        return false;
    return addWeight(bone, weight, firstVertex, vertexCount);
}

bool SkinnedMesh::addBone(Node* bone) {
    if (!bone)
        return false;
    if (!m_bones) {
        // Both containers are made together, so code that finds m_bones set can use
        // m_restTransforms.
        m_bones = new util::VectorSE<Node>();
        m_restTransforms = new util::HashtableSE<Node, Transform>(11);
    }
    // Tested before the limit, so a bone already attached can still gain weights when all 128
    // places are taken.
    if (m_bones->contains(bone))
        return true;
    if (m_bones->size() >= MAX_BONES)
        return false;
    auto* rest = new Transform();
    getTransformTo(bone, rest);
    m_restTransforms->put(bone, rest);
    m_bones->addElement(bone);
    return true;
}

// Does not attach the bone. Weights of a node that is missing from m_bones are stored, but
// weightAt goes through m_bones and does not find them until addBone is called. Repeated calls
// accumulate: 30 and then 20 on one vertex give 50.
bool SkinnedMesh::addWeight(Node* bone, int weight, int firstVertex, int vertexCount) {
    if (!bone || !validRange(firstVertex, vertexCount))
        return false;
    if (!m_weights)
        m_weights = new util::HashtableSE<Node, midp::array<int>>(11);
    // The array is sized once, by the vertex buffer of that moment. This is why the buffer must be
    // set first: an array made without one has length 0, and later weights never land in it.
    midp::array<int>* weights = m_weights->get(bone);
    if (!weights)
        weights = new midp::array<int>(bufferVertexCount());
    // Counted from 0 so a negative count adds nothing and no sum can overflow.
    for (int i = 0; i < vertexCount && firstVertex + i < weights->length; ++i) {
        int const v = firstVertex + i;
        // Summed in 64 bits and then clamped, so adding 1 to 2147483647 leaves it there instead of
        // wrapping.
        int64_t const sum = static_cast<int64_t>((*weights)[v]) + weight;
        (*weights)[v] = static_cast<int>(std::clamp<int64_t>(sum, INT_MIN, INT_MAX));
    }
    m_weights->put(bone, weights);
    return true;
}

midp::array<int>* SkinnedMesh::getWeights(Node* bone) const {
    return m_weights ? m_weights->get(bone) : nullptr;
}

Transform* SkinnedMesh::getBoneTransform(Node* bone) const {
    return m_restTransforms ? m_restTransforms->get(bone) : nullptr;
}

midp::array<Node*> const& SkinnedMesh::getBoneArray() {
    int const count = getBoneCount();
    if (m_boneArray.length != count)
        m_boneArray = midp::array<Node*>(count);
    for (int i = 0; i < count; ++i)
        m_boneArray[i] = m_bones->elementAt(i);
    return m_boneArray;
}

midp::array<Transform*> const& SkinnedMesh::getBoneTransforms() {
    midp::array<Node*> const& bones = getBoneArray();
    int const count = bones.length;
    if (!m_paletteTransforms)
        m_paletteTransforms = new util::VectorSE<Transform>(count);
    m_paletteTransforms->ensureCapacity(count);
    // The pool only grows; transforms beyond the current count would simply stay unused.
    while (m_paletteTransforms->size() < count)
        m_paletteTransforms->addElement(new Transform());
    if (m_palette.length != count)
        m_palette = midp::array<Transform*>(count);
    for (int i = 0; i < count; ++i) {
        Transform* transform = m_paletteTransforms->elementAt(i);
        // A pooled transform still holds the previous pose, so it is reset before reuse.
        transform->setIdentity();
        // A vertex passes through the rest transform first, from mesh to bone space, and then back
        // to the mesh through the bone's current pose. While a bone has not moved since it was
        // attached, the two cancel out to the identity.
        bones[i]->getTransformTo(this, transform);
        if (Transform const* rest = getBoneTransform(bones[i]))
            transform->postMultiply(rest);
        m_palette[i] = transform;
    }
    return m_palette;
}

// Returns 64 bits so that callers can take the absolute value of INT_MIN and add up several
// weights without overflow. The vertex must not be negative.
int64_t SkinnedMesh::weightAt(int bone, int vertex) const {
    if (bone < 0 || bone >= getBoneCount())
        return 0;
    midp::array<int> const* weights = getWeights(m_bones->elementAt(bone));
    if (!weights || vertex >= weights->length)
        return 0;
    return (*weights)[vertex];
}

VertexArray* SkinnedMesh::getSkinIndices() {
    if (m_skinIndices)
        return m_skinIndices;
    int const vertices = bufferVertexCount();
    int const bones = getBoneCount();
    m_skinIndices = new VertexArray(vertices, INFLUENCES, VertexArray::BYTE);
    midp::array<signed char> indices(vertices * INFLUENCES);
    for (int v = 0; v < vertices; ++v) {
        int64_t slotWeight[INFLUENCES] = {0, 0, 0, 0};
        int slotBone[INFLUENCES] = {0, 0, 0, 0};
        // An insertion sort that keeps the four largest absolute weights. Weights 10, 30, -20, 30,
        // 5 for bones 0 to 4 leave the slots holding bones 1, 3, 2, 0; the 5 finds no smaller slot
        // and is dropped.
        for (int bone = 0; bone < bones; ++bone) {
            int64_t const a = std::llabs(weightAt(bone, v));
            if (a == 0)
                continue;
            // Strictly below: among equal weights the earlier bone keeps the earlier slot.
            int k = 0;
            while (k < INFLUENCES && slotWeight[k] >= a)
                ++k;
            if (k == INFLUENCES)
                continue;
            for (int j = INFLUENCES - 1; j > k; --j) {
                slotWeight[j] = slotWeight[j - 1];
                slotBone[j] = slotBone[j - 1];
            }
            slotWeight[k] = a;
            slotBone[k] = bone;
        }
        // Slots that were never filled name bone 0. The cast loses nothing, as addBone stops at
        // 128 bones and the highest index is 127.
        for (int k = 0; k < INFLUENCES; ++k)
            indices[v * INFLUENCES + k] = static_cast<signed char>(slotBone[k]);
    }
    m_skinIndices->set(0, vertices, indices);
    return m_skinIndices;
}

VertexArray* SkinnedMesh::getSkinWeights() {
    if (m_skinWeights)
        return m_skinWeights;
    // The bones are read back from the index array, so that slot j means the same bone in both
    // arrays.
    VertexArray const* skinIndices = getSkinIndices();
    int const vertices = skinIndices->getVertexCount();
    int const slots = skinIndices->getComponentCount();
    midp::array<signed char> indices(vertices * slots);
    skinIndices->get(0, vertices, indices);
    m_skinWeights = new VertexArray(vertices, slots, VertexArray::FLOAT);
    midp::array<float> weights(vertices * slots);
    for (int v = 0; v < vertices; ++v) {
        int64_t q[INFLUENCES];
        int64_t lowest = 0;
        int64_t sum = 0;
        for (int j = 0; j < slots; ++j) {
            q[j] = weightAt(static_cast<unsigned char>(indices[v * slots + j]), v);
            lowest = std::min(lowest, q[j]);
            sum += std::llabs(q[j]);
        }
        for (int j = 0; j < slots; ++j) {
            float& out = weights[v * slots + j];
            // Weights of 40, 30, 20 and 10 have a sum of 100 and become 0.4, 0.3, 0.2 and 0.1. A
            // vertex without any weight would divide 0 by 0; it gets 1 in the first slot instead
            // and so follows bone 0.
            if (sum >= 1)
                out = static_cast<float>(q[j] - lowest) / static_cast<float>(sum);
            else
                out = j == 0 ? 1.0f : 0.0f;
        }
    }
    m_skinWeights->set(0, vertices, weights);
    return m_skinWeights;
}

void SkinnedMesh::duplicateTo(Object3D* target) {
    // The mesh part goes first because it gives the copy the vertex buffer that bounds the ranges
    // and sizes the weight arrays.
    Mesh::duplicateTo(target);
    auto* copy = static_cast<SkinnedMesh*>(target);
    if (!m_skeleton)
        return;
    // Keeps the new skeleton alive until the copy holds it.
    midp::ReferenceCountedPointer<Object3D> skeleton(m_skeleton->duplicate());
    auto* duplicateSkeleton = m3g_cast<Group>(skeleton.get());
    copy->setSkeleton(duplicateSkeleton);
    duplicateToAddWeight(copy, m_skeleton, duplicateSkeleton);
}

void SkinnedMesh::duplicateToAddWeight(SkinnedMesh* target, Node* source, Node* duplicate) {
    if (!source || !duplicate)
        return;
    if (midp::array<int> const* weights = getWeights(source)) {
        for (int v = 0; v < weights->length; ++v) {
            // Zeros are skipped, so a bone whose weights are all 0 is not attached by this walk,
            // and bone numbers in the copy can differ from those of the source.
            if ((*weights)[v] != 0)
                target->addTransform(duplicate, (*weights)[v], v, 1);
        }
    }
    Group const* sourceGroup = m3g_cast<Group>(source);
    Group const* duplicateGroup = m3g_cast<Group>(duplicate);
    if (!sourceGroup || !duplicateGroup)
        return;
    // A child that cannot be duplicated leaves the copy shorter; pair only what exists.
    int const children = std::min(sourceGroup->getChildCount(), duplicateGroup->getChildCount());
    for (int i = 0; i < children; ++i)
        duplicateToAddWeight(target, sourceGroup->getChild(i), duplicateGroup->getChild(i));
}

void SkinnedMesh::animateReferences(int time) const {
    if (!isRenderingEnabled())
        return;
    Mesh::animateReferences(time);
    if (m_skeleton)
        m_skeleton->animate(time);
}

void SkinnedMesh::findReferences(Object3DFinder& finder) const {
    Mesh::findReferences(finder);
    finder.find(m_skeleton);
}

int SkinnedMesh::getReferences(midp::array<Object3D*>& references) const {
    int count = Mesh::getReferences(references);
    // The skeleton takes the index just after the mesh's own references: after 3 of them it is
    // stored at 3 and the method returns 4.
    if (m_skeleton)
        putReference(references, count++, m_skeleton);
    return count;
}

// The call is made for its side effect: the containers stay sized, while the pose is computed
// again on the next call. The skin index and weight arrays are not built here.
void Loader_SkinnedMesh_warmCache(SkinnedMesh* mesh) {
    if (mesh)
        mesh->getBoneTransforms();
}

}  // namespace m3g
