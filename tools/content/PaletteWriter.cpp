#include "content/PaletteWriter.h"

#include <algorithm>
#include <cmath>

namespace content {
namespace {

using Point = std::array<float, 3>;
// A flat face, its corners counter-clockwise seen from outside (three or four).
using Polygon = std::vector<Point>;

Point normalOf(Polygon const& p) {
    Point const u{p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
    Point const v{p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
    Point n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    float const length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (float& c : n)
        c = length > 0 ? c / length : 0;
    return n;
}

std::vector<Polygon> facesOf(PaletteMesh const& mesh) {
    float const x0 = mesh.min[0], y0 = mesh.min[1], z0 = mesh.min[2];
    float const x1 = mesh.max[0], y1 = mesh.max[1], z1 = mesh.max[2];
    if (mesh.shape == PaletteMesh::Shape::Box) {
        return {
            {{x1, y0, z1}, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}},  // +x
            {{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}},  // -x
            {{x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {x0, y1, z0}},  // +y
            {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}},  // -y
            {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}},  // +z
            {{x1, y0, z0}, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}},  // -z
        };
    }
    if (mesh.shape == PaletteMesh::Shape::BandFallingPosX) {
        // Corners seen from +z: a and b along the bottom edge, c and d along the top.
        float const t = mesh.thickness;
        Point const a0{x0, y1 - t, z0}, a1{x0, y1 - t, z1}, b0{x1, y0, z0}, b1{x1, y0, z1};
        Point const c0{x1, y0 + t, z0}, c1{x1, y0 + t, z1}, d0{x0, y1, z0}, d1{x0, y1, z1};
        return {
            {a1, b1, c1, d1},  // front
            {b0, a0, d0, c0},  // back
            {d1, c1, c0, d0},  // top
            {a0, b0, b1, a1},  // bottom
            {a0, a1, d1, d0},  // -x end
            {b1, b0, c0, c1},  // +x end
        };
    }
    // The high edge at max x (rising towards +x) or at min x.
    bool const posX = mesh.shape == PaletteMesh::Shape::RampRisingPosX;
    float const hx = posX ? x1 : x0;  // the high side
    float const lx = posX ? x0 : x1;  // the low side
    std::vector<Polygon> faces = {
        {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}},  // bottom
    };
    if (posX) {
        faces.push_back({{x1, y0, z1}, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}});  // +x wall
        faces.push_back({{lx, y0, z1}, {hx, y1, z1}, {hx, y1, z0}, {lx, y0, z0}});  // slope
        faces.push_back({{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}});                // front
        faces.push_back({{x1, y0, z0}, {x0, y0, z0}, {x1, y1, z0}});                // back
    } else {
        faces.push_back({{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}});  // -x wall
        faces.push_back({{hx, y1, z1}, {lx, y0, z1}, {lx, y0, z0}, {hx, y1, z0}});  // slope
        faces.push_back({{x0, y0, z1}, {x1, y0, z1}, {x0, y1, z1}});                // front
        faces.push_back({{x1, y0, z0}, {x0, y0, z0}, {x0, y1, z0}});                // back
    }
    return faces;
}

// How bright a face shows by the way it faces: tops lit, the front a little less, the sides and
// the back in shade, undersides darkest.
float shadeOf(Point const& n) {
    float const up = n[1];
    float const front = n[2];
    float const side = std::abs(n[0]);
    float shade = 0.72f + 0.28f * up + 0.12f * front - 0.1f * side;
    if (up < -0.5f)
        shade = 0.45f;
    return std::clamp(shade, 0.3f, 1.0f);
}

uint8_t scaled(uint32_t colour, int shift, float factor) {
    return static_cast<uint8_t>(
        std::clamp(std::lround(((colour >> shift) & 0xFF) * factor), 0L, 255L));
}

// Texture coordinates in tiles: along the face's width and down its height, in the plane the
// face lies across most.
std::array<float, 2> texCoordOf(Point const& p, Point const& n, float tile) {
    float const ax = std::abs(n[0]);
    float const ay = std::abs(n[1]);
    float const az = std::abs(n[2]);
    if (ay >= ax && ay >= az)
        return {p[0] / tile, p[2] / tile};
    if (ax >= az)
        return {p[2] / tile, -p[1] / tile};
    return {p[0] / tile, -p[1] / tile};
}

scene::Ref addMesh(SceneWriter& writer, PaletteMesh const& mesh, scene::Ref appearance,
                   bool textured) {
    scene::VertexArray positions = scene::VertexArray::of(scene::VertexArray::FLOAT, 3, {});
    scene::VertexArray normals = scene::VertexArray::of(scene::VertexArray::BYTE, 3, {});
    scene::VertexArray colours = scene::VertexArray::of(scene::VertexArray::BYTE, 3, {});
    scene::VertexArray texCoords = scene::VertexArray::of(scene::VertexArray::FLOAT, 2, {});
    float const height = mesh.max[1] - mesh.min[1];
    std::vector<uint32_t> strips;
    for (Polygon const& face : facesOf(mesh)) {
        Point const n = normalOf(face);
        float const shade = mesh.shaded ? shadeOf(n) : 1.0f;
        // A quad's strip runs 0, 1, 3, 2 so both of its triangles keep the face's turn.
        std::vector<size_t> const order =
            face.size() == 4 ? std::vector<size_t>{0, 1, 3, 2} : std::vector<size_t>{0, 1, 2};
        for (size_t i : order) {
            for (int axis = 0; axis < 3; ++axis) {
                positions.values.push_back(face[i][axis]);
                normals.values.push_back(std::lround(n[axis] * 127));
            }
            // Up the mesh from its colour to its top colour.
            float const t = height > 0 ? (face[i][1] - mesh.min[1]) / height : 0;
            uint32_t const top = mesh.topColour.value_or(mesh.colour);
            for (int shift : {16, 8, 0}) {
                float const channel =
                    ((mesh.colour >> shift) & 0xFF) * (1 - t) + ((top >> shift) & 0xFF) * t;
                colours.values.push_back(std::clamp(std::lround(channel * shade), 0L, 255L));
            }
            if (textured) {
                std::array<float, 2> const uv = texCoordOf(face[i], n, mesh.tile);
                texCoords.values.insert(texCoords.values.end(), uv.begin(), uv.end());
            }
        }
        strips.push_back(static_cast<uint32_t>(order.size()));
    }
    scene::VertexBuffer buffer;
    buffer.defaultColor = {scaled(mesh.colour, 16, 1), scaled(mesh.colour, 8, 1),
                           scaled(mesh.colour, 0, 1), 255};
    buffer.positions = writer.add(std::move(positions));
    buffer.normals = writer.add(std::move(normals));
    buffer.colors = writer.add(std::move(colours));
    if (textured)
        buffer.texCoords = {{writer.add(std::move(texCoords))}};
    scene::Ref const vertices = writer.add(std::move(buffer));
    scene::Ref const triangles = writer.add(scene::TriangleStripArray::strips(0, strips));
    scene::Mesh node = scene::Mesh::of(vertices, triangles, appearance);
    node.userId = static_cast<uint32_t>(mesh.userId);
    return writer.add(std::move(node));
}

}  // namespace

SceneWriter::Output writePaletteScene(std::vector<PalettePiece> const& pieces,
                                      std::vector<PaletteTexture> const& textures) {
    SceneWriter writer;
    scene::Ref const appearance = writer.add(scene::Appearance{});
    // One appearance per texture: the texture repeated, filtered across its mipmaps, its
    // colours multiplied by the mesh's.
    std::vector<scene::Ref> texturedAppearances;
    for (PaletteTexture const& texture : textures) {
        scene::Texture2D record = scene::Texture2D::of(
            writer.add(scene::Image2D::rgb(texture.width, texture.height, texture.rgb)));
        record.levelFilter = scene::Texture2D::FILTER_LINEAR;
        record.imageFilter = scene::Texture2D::FILTER_LINEAR;
        texturedAppearances.push_back(
            writer.add(scene::Appearance::textured(writer.add(std::move(record)))));
    }
    std::vector<scene::Ref> nodes;
    for (PalettePiece const& piece : pieces) {
        std::vector<scene::Ref> meshes;
        for (PaletteMesh const& mesh : piece.meshes) {
            bool const textured =
                mesh.texture >= 0 && mesh.texture < static_cast<int>(texturedAppearances.size());
            meshes.push_back(addMesh(
                writer, mesh,
                textured ? texturedAppearances[static_cast<size_t>(mesh.texture)] : appearance,
                textured));
        }
        if (meshes.size() == 1) {
            writer.get<scene::Mesh>(meshes[0])->userId = static_cast<uint32_t>(piece.userId);
            nodes.push_back(meshes[0]);
            continue;
        }
        scene::Group group = scene::Group::of(meshes);
        group.userId = static_cast<uint32_t>(piece.userId);
        nodes.push_back(writer.add(std::move(group)));
    }
    writer.add(scene::Group::of(nodes));
    return writer.write();
}

}  // namespace content
