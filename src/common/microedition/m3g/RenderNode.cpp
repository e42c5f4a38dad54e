/*
 * Turns one submesh of a mesh into a draw record and defines the order in which records are
 * queued. The constructor checks the submesh and copies its layer, blending and buffers; the
 * comparison works on those copies and goes back to the appearance only for textures, fog and
 * modes. Records hold plain pointers, so the scene objects must outlive them, and a layer changed
 * after construction is not seen.
 */
#include "microedition/m3g/RenderNode.h"

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/Mesh.h"

#include <cstdint>
#include <tuple>

namespace m3g {

namespace {

// Integers are compared because < on pointers to unrelated objects has no guaranteed order. The
// resulting order means nothing in itself; it only brings equal state together.
uintptr_t address(void const* pointer) {
    return reinterpret_cast<uintptr_t>(pointer);
}

// The sort keys an appearance contributes; textures and fog exist on full appearances only.
struct AppearanceKeys {
    uintptr_t texture0 = 0;
    uintptr_t texture1 = 0;
    uintptr_t fog = 0;
    uintptr_t compositingMode = 0;
    uintptr_t polygonMode = 0;
};

// A record whose submesh was rejected has a null appearance; it gets all-zero keys and can still
// be sorted.
AppearanceKeys keysOf(AppearanceBase const* appearance) {
    AppearanceKeys keys;
    if (!appearance)
        return keys;
    keys.compositingMode = address(appearance->getCompositingMode());
    keys.polygonMode = address(appearance->getPolygonMode());
    // The class id guards the static_cast below.
    if (appearance->getM3GUniqueClassID() == ClassID::APPEARANCE) {
        auto const* full = static_cast<Appearance const*>(appearance);
        keys.texture0 = address(full->getTexture(0));
        keys.texture1 = address(full->getTexture(1));
        keys.fog = address(full->getFog());
    }
    return keys;
}

}  // namespace

RenderNode::RenderNode(Node const* meshNode, int submesh, Transform* modelTransform, bool isSkinned,
                       int position)
    : skinned(isSkinned), order(position) {
    Mesh const* mesh = m3g_cast<Mesh>(meshNode);
    if (!mesh)
        return;
    AppearanceBase* submeshAppearance = mesh->getAppearance(submesh);
    IndexBuffer* submeshIndices = mesh->getIndexBuffer(submesh);
    // A submesh whose indices reach past its vertices is never handed to GL.
    if (!submeshAppearance || !submeshIndices || !mesh->isSubmeshDrawable(submesh))
        return;
    // Filled in only after every check has passed, so a rejected submesh keeps its null pointers
    // and default layer and blending.
    node = meshNode;
    transform = modelTransform;
    layer = submeshAppearance->getLayer();
    appearance = submeshAppearance;
    indexBuffer = submeshIndices;
    vertexBuffer = mesh->getVertexBuffer();
    if (CompositingMode const* mode = submeshAppearance->getCompositingMode())
        blending = mode->getBlending();
}

bool RenderNode::operator<(RenderNode const& other) const {
    if (layer != other.layer)
        return layer < other.layer;
    // Only opaque against blended counts here: two different blended modes tie and go on to the
    // next key.
    bool const blended = blending != DEFAULT_BLENDING;
    bool const otherBlended = other.blending != DEFAULT_BLENDING;
    if (blended != otherBlended)
        return !blended;
    // Unskinned records come first (key 0), then each skinned mesh's records together.
    uintptr_t const skinGroup = skinned ? address(vertexBuffer) : 0;
    uintptr_t const otherSkinGroup = other.skinned ? address(other.vertexBuffer) : 0;
    if (skinGroup != otherSkinGroup)
        return skinGroup < otherSkinGroup;
    // Distinct appearances that share textures, fog and modes tie here and are ordered by their
    // buffers instead.
    if (appearance != other.appearance) {
        AppearanceKeys const a = keysOf(appearance);
        AppearanceKeys const b = keysOf(other.appearance);
        auto const tie = [](AppearanceKeys const& k) {
            return std::tie(k.texture0, k.texture1, k.fog, k.compositingMode, k.polygonMode);
        };
        if (tie(a) != tie(b))
            return tie(a) < tie(b);
    }
    if (vertexBuffer != other.vertexBuffer)
        return address(vertexBuffer) < address(other.vertexBuffer);
    if (indexBuffer != other.indexBuffer)
        return address(indexBuffer) < address(other.indexBuffer);
    return order < other.order;
}

}  // namespace m3g
