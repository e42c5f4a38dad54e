// Adds the records of simple meshes to a scene: boxes and quads with positions, normals and
// texture coordinates, for box-built scenery and test scenes.
#pragma once

#include "content/SceneObjects.h"
#include "content/SceneWriter.h"

#include <utility>
#include <vector>

namespace content::scene {

// The records a shape added: its vertex buffer and its strip array, ready for one submesh.
struct Shape {
    Ref vertexBuffer;
    Ref indexBuffer;
    uint16_t vertexCount = 0;

    Mesh mesh(Ref appearance) const { return Mesh::of(vertexBuffer, indexBuffer, appearance); }
    SkinnedMesh skinnedMesh(Ref appearance, Ref skeleton,
                            std::vector<SkinnedMesh::BoneWeight> transforms) const {
        return SkinnedMesh::of(vertexBuffer, indexBuffer, appearance, skeleton,
                               std::move(transforms));
    }
};

// An axis-aligned box centred on the origin: four vertices per face in the order +X, -X, +Y,
// -Y, +Z, -Z, each face a 4-vertex strip, counter-clockwise seen from outside, with float
// positions, byte normals and float texture coordinates spanning the whole image.
Shape addBox(SceneWriter& writer, float sizeX, float sizeY, float sizeZ);

// The texture coordinates of a quad's corners: (left, top) at its top-left corner, (right,
// bottom) at its bottom-right. By default the whole image, its first row at the top.
struct TexCoordRect {
    float left = 0;
    float top = 0;
    float right = 1;
    float bottom = 1;
};

// A quad in the XY plane centred on the origin, facing +Z: one 4-vertex strip.
Shape addQuad(SceneWriter& writer, float width, float height, TexCoordRect texture = {});

}  // namespace content::scene
