// One entry of Graphics3D's render queue: a submesh to draw with its model transform and the
// state the queue is sorted by (layer, blending, textures, modes, buffers).
#pragma once

#include "microedition/JString.h"

#include <cstdint>

namespace m3g {

class AppearanceBase;
class IndexBuffer;
class Node;
class Transform;
class VertexBuffer;

class RenderNode : public midp::Object {
public:
    static constexpr int DEFAULT_BLENDING = 68;  // REPLACE

    RenderNode() = default;
    // The submesh of the mesh `node` at that index; a submesh the renderer cannot draw (no
    // appearance, no index buffer, or indices past its vertices) leaves the node and the
    // appearance null, so the drawing loop passes over it. `order` breaks ties in the sort.
    RenderNode(Node const* node, int submesh, Transform* transform, bool skinned, int order = 0);
    RenderNode(RenderNode const&) = default;
    RenderNode& operator=(RenderNode const&) = default;

    midp::Class* getClass() const override { return nullptr; }

    // Layer first; then opaque (REPLACE) before blended; then the records of each skinned
    // mesh together (one skinning upload); then textures 0 and 1, fog, compositing and
    // polygon modes, vertex and index buffer by address; last the order given. A strict
    // weak order, so sorting is well defined.
    bool operator<(RenderNode const& other) const;

    Node const* node = nullptr;
    Transform* transform = nullptr;
    int32_t layer = 0;
    int32_t blending = DEFAULT_BLENDING;
    bool skinned = false;
    AppearanceBase* appearance = nullptr;
    IndexBuffer* indexBuffer = nullptr;
    VertexBuffer* vertexBuffer = nullptr;
    int32_t order = 0;
};

}  // namespace m3g
