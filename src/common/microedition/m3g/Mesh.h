// The drawable node: one vertex buffer shared by any number of submeshes, each an index
// buffer drawn with an appearance. Committing swaps in GPU-ready copies and freezes it.
#pragma once

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/Node.h"
#include "microedition/m3g/VertexBuffer.h"

namespace m3g {

class Mesh : public Node {
public:
    // One submesh.
    Mesh(VertexBuffer* vertexBuffer, IndexBuffer* indexBuffer, Appearance* appearance);
    // That many empty submeshes (the second int is not used).
    Mesh(int submeshCount, int);
    Mesh() = default;
    ~Mesh() override;

    midp::Class* getClass() const override;
    // Shares the vertex buffer, index buffers and appearances; a committed mesh's duplicate
    // is committed too.
    void duplicateTo(Object3D* target) override;
    // Tracks, the vertex buffer, the appearances, then the index buffers.
    void findReferences(Object3DFinder& finder) const override;
    // Animates the vertex buffer while rendering is enabled.
    void animateReferences(int time) const override;
    // Tracks; each submesh's appearance and index buffer when present; the vertex buffer,
    // always counted.
    int getReferences(midp::array<Object3D*>& references) const override;
    int getM3GUniqueClassID() const override { return ClassID::MESH; }
    // Bakes the position scale and bias into float positions, so skinning can blend them
    // directly. Positions without 3 components, or already plain floats, are left alone.
    virtual void preparePositionsForSkinning();

    VertexBuffer* getVertexBuffer() const { return m_vertexBuffer; }
    // The setters below change nothing once the mesh is committed.
    void setVertexBuffer(VertexBuffer* vertexBuffer);
    int getSubmeshCount() const { return m_indexBuffers.size(); }
    // Releases every submesh's entries and makes that many empty submeshes.
    void setSubmeshCount(int count);
    // Null for an index outside the submeshes.
    IndexBuffer* getIndexBuffer(int index) const;
    AppearanceBase* getAppearance(int index) const;
    void setIndexBuffer(int index, IndexBuffer* indexBuffer);
    void setAppearanceBase(int index, AppearanceBase* appearance);
    void setAppearance(int index, Appearance* appearance) { setAppearanceBase(index, appearance); }
    bool isMutable() const { return m_mutable; }
    bool verifyMutable() const { return m_mutable; }
    bool verifyIndex(int index) const { return index >= 0 && index < getSubmeshCount(); }

    // True when the submesh has an index buffer and a vertex buffer and every vertex its
    // draw reads exists in every array of the vertex buffer. The render queue skips other
    // submeshes, so bad indices never reach GL.
    bool isSubmeshDrawable(int index) const;

    // Replaces the vertex buffer by an interleaved, committed copy and each index buffer by
    // its committed form, then freezes the mesh. A submesh whose indices reach past the
    // vertex data loses its index buffer and draws nothing. Nothing happens on a committed
    // mesh or one without a vertex buffer.
    void commit();

private:
    midp::ReferenceCountedPointer<VertexBuffer> m_vertexBuffer;
    util::VectorSE<midp::Object> m_indexBuffers{0};
    util::VectorSE<midp::Object> m_appearances{0};
    bool m_mutable = true;
};

MIDP_CLASS_COMPANION_NEW(MeshClass, "javax.microedition.m3g.Mesh", Mesh);

}  // namespace m3g
