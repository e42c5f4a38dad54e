#include "content/PaletteWriter.h"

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

scene::Ref addMesh(SceneWriter& writer, PaletteMesh const& mesh, scene::Ref appearance) {
    scene::VertexArray positions = scene::VertexArray::of(scene::VertexArray::FLOAT, 3, {});
    scene::VertexArray normals = scene::VertexArray::of(scene::VertexArray::BYTE, 3, {});
    std::vector<uint32_t> strips;
    for (Polygon const& face : facesOf(mesh)) {
        Point const n = normalOf(face);
        // A quad's strip runs 0, 1, 3, 2 so both of its triangles keep the face's turn.
        std::vector<size_t> const order =
            face.size() == 4 ? std::vector<size_t>{0, 1, 3, 2} : std::vector<size_t>{0, 1, 2};
        for (size_t i : order) {
            for (int axis = 0; axis < 3; ++axis) {
                positions.values.push_back(face[i][axis]);
                normals.values.push_back(std::lround(n[axis] * 127));
            }
        }
        strips.push_back(static_cast<uint32_t>(order.size()));
    }
    scene::VertexBuffer buffer;
    buffer.defaultColor = {uint8_t(mesh.colour >> 16), uint8_t(mesh.colour >> 8),
                           uint8_t(mesh.colour), 255};
    buffer.positions = writer.add(std::move(positions));
    buffer.normals = writer.add(std::move(normals));
    scene::Ref const vertices = writer.add(std::move(buffer));
    scene::Ref const triangles = writer.add(scene::TriangleStripArray::strips(0, strips));
    scene::Mesh node = scene::Mesh::of(vertices, triangles, appearance);
    node.userId = static_cast<uint32_t>(mesh.userId);
    return writer.add(std::move(node));
}

}  // namespace

SceneWriter::Output writePaletteScene(std::vector<PalettePiece> const& pieces) {
    SceneWriter writer;
    scene::Ref const appearance = writer.add(scene::Appearance{});
    std::vector<scene::Ref> nodes;
    for (PalettePiece const& piece : pieces) {
        std::vector<scene::Ref> meshes;
        for (PaletteMesh const& mesh : piece.meshes)
            meshes.push_back(addMesh(writer, mesh, appearance));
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
