#include "content/SceneShapes.h"

#include <array>

namespace content::scene {

namespace {

using Vector = std::array<float, 3>;

// One face: its outward normal and the directions of its image's right and top edges.
struct Face {
    Vector normal, right, up;
};

// Adds the arrays, buffer and strips of faces whose corners lie at half-extents around the
// origin; normals are written as bytes of magnitude 127.
Shape addFaces(SceneWriter& writer, std::vector<Face> const& faces, Vector half,
               TexCoordRect texture = {}) {
    VertexArray positions = VertexArray::of(VertexArray::FLOAT, 3, {});
    VertexArray normals = VertexArray::of(VertexArray::BYTE, 3, {});
    VertexArray texCoords = VertexArray::of(VertexArray::FLOAT, 2, {});
    // Corners as (right, up) signs, in strip order: bottom left, bottom right, top left, top
    // right, so both triangles of a strip turn the same way.
    static constexpr float CORNERS[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (Face const& face : faces) {
        for (auto const& corner : CORNERS) {
            for (int axis = 0; axis < 3; ++axis) {
                float const direction =
                    face.normal[axis] + corner[0] * face.right[axis] + corner[1] * face.up[axis];
                positions.values.push_back(direction * half[axis]);
                normals.values.push_back(face.normal[axis] * 127);
            }
            float const across = (corner[0] + 1) / 2;
            float const down = (1 - corner[1]) / 2;  // image rows run downwards
            texCoords.values.push_back(texture.left + (texture.right - texture.left) * across);
            texCoords.values.push_back(texture.top + (texture.bottom - texture.top) * down);
        }
    }
    Shape shape;
    shape.vertexCount = static_cast<uint16_t>(faces.size() * 4);
    VertexBuffer buffer;
    buffer.positions = writer.add(std::move(positions));
    buffer.normals = writer.add(std::move(normals));
    buffer.texCoords = {{writer.add(std::move(texCoords))}};
    shape.vertexBuffer = writer.add(std::move(buffer));
    shape.indexBuffer =
        writer.add(TriangleStripArray::strips(0, std::vector<uint32_t>(faces.size(), 4)));
    return shape;
}

}  // namespace

Shape addBox(SceneWriter& writer, float sizeX, float sizeY, float sizeZ) {
    std::vector<Face> const faces = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    return addFaces(writer, faces, {sizeX / 2, sizeY / 2, sizeZ / 2});
}

Shape addQuad(SceneWriter& writer, float width, float height, TexCoordRect texture) {
    // The face sits at the origin: a zero half-depth keeps the normal's offset out of it.
    return addFaces(writer, {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}, {width / 2, height / 2, 0},
                    texture);
}

}  // namespace content::scene
