/*
 * Holds the buffers and appearances of a drawable node and turns them into the form that is drawn.
 * While the mesh is mutable, setters fill two parallel lists with one entry per submesh. commit()
 * then swaps the buffers for committed copies, checks each index buffer against the vertex data
 * and clears the flag the setters test. Positions for skinning have to be baked before that, as a
 * committed buffer keeps its own.
 */
#include "microedition/m3g/Mesh.h"

#include <cstring>
#include <vector>

namespace m3g {

// The count is set before the two indexed setters: they drop what they get for an index outside
// the submeshes, and a new mesh has none.
Mesh::Mesh(VertexBuffer* vertexBuffer, IndexBuffer* indexBuffer, Appearance* appearance) {
    setVertexBuffer(vertexBuffer);
    setSubmeshCount(1);
    setIndexBuffer(0, indexBuffer);
    setAppearance(0, appearance);
}

Mesh::Mesh(int submeshCount, int) {
    setSubmeshCount(submeshCount);
}

Mesh::~Mesh() {
    m_vertexBuffer = nullptr;
    m_indexBuffers.removeAllElements();
    m_appearances.removeAllElements();
}

midp::Class* Mesh::getClass() const {
    return new MeshClass();
}

void Mesh::setVertexBuffer(VertexBuffer* vertexBuffer) {
    // Held for the call, so a fresh buffer that is refused is freed, not leaked.
    midp::ReferenceCountedHardReference hold(vertexBuffer);
    if (m_mutable)
        m_vertexBuffer = vertexBuffer;
}

void Mesh::setSubmeshCount(int count) {
    if (!m_mutable)
        return;
    // Emptying first clears old entries even when the count stays the same. Both lists must end up
    // equally long, because verifyIndex tests only the index buffers.
    m_indexBuffers.removeAllElements();
    m_appearances.removeAllElements();
    m_indexBuffers.setSize(count);
    m_appearances.setSize(count);
}

IndexBuffer* Mesh::getIndexBuffer(int index) const {
    return verifyIndex(index) ? static_cast<IndexBuffer*>(m_indexBuffers.elementAt(index))
                              : nullptr;
}

AppearanceBase* Mesh::getAppearance(int index) const {
    return verifyIndex(index) ? static_cast<AppearanceBase*>(m_appearances.elementAt(index))
                              : nullptr;
}

void Mesh::setIndexBuffer(int index, IndexBuffer* indexBuffer) {
    midp::ReferenceCountedHardReference hold(indexBuffer);
    if (verifyMutable() && verifyIndex(index))
        m_indexBuffers.setElementAt(indexBuffer, index);
}

void Mesh::setAppearanceBase(int index, AppearanceBase* appearance) {
    midp::ReferenceCountedHardReference hold(appearance);
    if (verifyMutable() && verifyIndex(index))
        m_appearances.setElementAt(appearance, index);
}

namespace {

bool readsOnlyPresentVertices(IndexBuffer const* indexBuffer, VertexBuffer const* vertexBuffer) {
    if (!indexBuffer || !vertexBuffer)
        return false;
    // A limit equal to the vertex count still passes: with 24 vertices, 24 is accepted and 25
    // refused. A negative limit is refused too.
    int const limit = indexBuffer->getVertexLimit();
    return limit >= 0 && limit <= vertexBuffer->getCommonVertexCount();
}

}  // namespace

bool Mesh::isSubmeshDrawable(int index) const {
    return readsOnlyPresentVertices(getIndexBuffer(index), m_vertexBuffer);
}

void Mesh::commit() {
    if (!m_mutable || !m_vertexBuffer)
        return;
    // Working on a copy leaves the original unchanged for other meshes that share it.
    midp::ReferenceCountedPointer<Object3D> copy(m_vertexBuffer->duplicate());
    auto* committed = static_cast<VertexBuffer*>(copy.get());
    committed->commit();
    m_vertexBuffer = committed;
    for (int i = 0; i < getSubmeshCount(); ++i) {
        IndexBuffer* indexBuffer = getIndexBuffer(i);
        if (!indexBuffer)
            continue;
        midp::ReferenceCountedPointer<IndexBuffer> drawn(indexBuffer->commitDuplicate());
        // Indices past the vertex data are refused here, before any GL buffer is made.
        m_indexBuffers.setElementAt(
            readsOnlyPresentVertices(drawn, committed) ? drawn.get() : nullptr, i);
    }
    m_mutable = false;
}

void Mesh::duplicateTo(Object3D* target) {
    Node::duplicateTo(target);
    auto* copy = static_cast<Mesh*>(target);
    // The count goes first so the indexed setters accept their entries; the mutable flag goes
    // last, since a copy already marked committed would refuse them.
    copy->setSubmeshCount(getSubmeshCount());
    if (m_vertexBuffer)
        copy->setVertexBuffer(m_vertexBuffer);
    for (int i = 0; i < getSubmeshCount(); ++i) {
        copy->setAppearanceBase(i, getAppearance(i));
        copy->setIndexBuffer(i, getIndexBuffer(i));
    }
    copy->m_mutable = m_mutable;
}

void Mesh::findReferences(Object3DFinder& finder) const {
    Node::findReferences(finder);
    finder.find(m_vertexBuffer);
    for (int i = 0; i < getSubmeshCount(); ++i)
        finder.find(getAppearance(i));
    for (int i = 0; i < getSubmeshCount(); ++i)
        finder.find(getIndexBuffer(i));
}

// The mesh's own tracks run after this in animate(), so a visibility track that turns rendering on
// reaches the vertex buffer only from the next pass.
void Mesh::animateReferences(int time) const {
    if (isRenderingEnabled() && m_vertexBuffer)
        m_vertexBuffer->animate(time);
}

int Mesh::getReferences(midp::array<Object3D*>& references) const {
    // Entries follow those of the base: with 2 from there and one complete submesh, the appearance
    // lands at 2, the index buffer at 3 and the vertex buffer at 4, and 5 is returned.
    int count = Node::getReferences(references);
    for (int i = 0; i < getSubmeshCount(); ++i) {
        if (AppearanceBase* appearance = getAppearance(i))
            putReference(references, count++, appearance);
        if (IndexBuffer* indexBuffer = getIndexBuffer(i))
            putReference(references, count++, indexBuffer);
    }
    putReference(references, count++, m_vertexBuffer);
    return count;
}

void Mesh::preparePositionsForSkinning() {
    if (!m_vertexBuffer)
        return;
    float scaleBias[4];
    VertexArray* positions = m_vertexBuffer->getPositions(scaleBias);
    if (!positions || positions->getComponentCount() != 3)
        return;
    float const zero = 0;
    // The comparison is bitwise, so a bias of -0.0 does not count as zero and is baked.
    bool const zeroBias = std::memcmp(&scaleBias[1], &zero, 4) == 0 &&
                          std::memcmp(&scaleBias[2], &zero, 4) == 0 &&
                          std::memcmp(&scaleBias[3], &zero, 4) == 0;
    if (positions->getComponentType() == VertexArray::FLOAT && scaleBias[0] == 1 && zeroBias)
        return;
    int const count = positions->getVertexCount();
    std::vector<float> values(static_cast<size_t>(count) * 3);
    if (!positions->get(0, count, values.data()))
        return;
    // scaleBias holds the scale, then one bias per component. With scale 0.5 and first bias 10, a
    // stored 4 at i = 3 becomes 0.5 * 4 + 10 = 12.
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = scaleBias[0] * values[i] + scaleBias[1 + i % 3];
    midp::ReferenceCountedPointer<VertexArray> baked(new VertexArray(count, 3, VertexArray::FLOAT));
    baked->set(0, count, values.data());
    float const noBias[3] = {0, 0, 0};
    // A committed buffer keeps its positions, and the baked array goes again.
    m_vertexBuffer->setPositions(baked, 1, noBias);
}

}  // namespace m3g
