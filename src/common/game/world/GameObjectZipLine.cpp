/*
 * Builds a zip line from its two end points in the plane z = 0: a line directed downhill for
 * riding, a box shape spanning the ends, and a one-segment mesh for drawing. All the work happens
 * in the constructor, and the object keeps a counted reference to the mesh.
 */
#include "game/world/GameObjectZipLine.h"

#include "game/world/CollShape.h"
#include "game/world/LevelServices.h"
#include "generic/AssetIds.h"
#include "generic/M3GAssets.h"
#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"
#include "microedition/m3g/World.h"

namespace {}  // namespace

GameObjectZipLine::GameObjectZipLine(SyloMap* map, float x0, float y0, float x1, float y1,
                                     float endOffset)
    : GameObject(map, TYPE), m_endOffset(endOffset) {
    // The second triple is the offset to the other end. With y0 = 5 and y1 = 2 the line starts at
    // the first end and its y offset is -3.
    if (y1 < y0)
        m_cableLine = MathLine(x0, y0, 0.0f, x1 - x0, y1 - y0, 0.0f);
    else
        m_cableLine = MathLine(x1, y1, 0.0f, x0 - x1, y0 - y1, 0.0f);
    m_shape = new CollOrthoHexahedron(x0, y0, 0.0f, x1, y1, 0.0f);

    // Two vertices of three components, four bytes each, to match the floats below.
    midp::ReferenceCountedPointer<m3g::VertexArray> positions = new m3g::VertexArray(2, 3, 4);
    float const ends[6] = {x0, y0, 0.0f, x1, y1, 0.0f};
    positions->set(0, 2, ends);
    midp::ReferenceCountedPointer<m3g::VertexBuffer> vertices = new m3g::VertexBuffer();
    vertices->setPositions(positions, 1.0f, static_cast<float const*>(nullptr));
    vertices->setDefaultColor(CABLE_COLOUR);
    midp::array<int> indices(2);
    indices[0] = 0;
    indices[1] = 1;
    midp::ReferenceCountedPointer<m3g::IndexBuffer> line =
        new m3g::IndexBuffer(m3g::IndexBuffer::LINES, 1, indices);
    m3g::Mesh* mesh = new m3g::Mesh(1, 0);
    m_cable = mesh;
    mesh->setVertexBuffer(vertices);
    mesh->setIndexBuffer(0, line);
    M3GAssets* assets = services().assets;
    if (m3g::Appearance* appearance =
            assets ? assets->getAppearance(assetappearances::ZIP_CABLE) : nullptr)
        mesh->setAppearanceBase(0, appearance);
    M3GAssets::commit(mesh);
    // Without a world the cable is still built and held, but hung nowhere.
    if (m3g::World* world = getWorld())
        M3GAssets::addNode(world, mesh);
}

GameObjectZipLine::~GameObjectZipLine() = default;

m3g::Node* GameObjectZipLine::getCableNode() const {
    return m_cable;
}
