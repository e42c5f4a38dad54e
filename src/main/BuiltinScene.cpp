#include "main/BuiltinScene.h"

#include "microedition/JString.h"
#include "microedition/m3g/Background.h"
#include "microedition/m3g/Camera.h"
#include "microedition/m3g/Graphics3D.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/VertexBuffer.h"
#include "platform/gl/Screen.h"

#include <array>
#include <cstdint>

namespace skyvault {

namespace {

using Vec = std::array<float, 3>;

// A box of the size centred at the point, one colour shaded per face (no lighting: the top
// brightest, the bottom darkest), faces wound counter-clockwise from outside.
m3g::Mesh* makeBox(Vec size, Vec centre, uint32_t rgb) {
    struct Face {
        Vec normal, u, v;
        float shade;
    };
    // Each face's u x v is its normal.
    static Face const FACES[6] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0.8f}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}, 0.7f},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}, 1.0f}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}, 0.4f},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 0.9f}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}, 0.6f},
    };
    static float const CORNERS[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    float positions[24 * 3];
    signed char colours[24 * 4];
    midp::array<int> indices(36);
    for (int f = 0; f < 6; ++f) {
        Face const& face = FACES[f];
        for (int c = 0; c < 4; ++c) {
            int const vertex = f * 4 + c;
            for (int axis = 0; axis < 3; ++axis) {
                float const offset =
                    face.normal[axis] + CORNERS[c][0] * face.u[axis] + CORNERS[c][1] * face.v[axis];
                positions[vertex * 3 + axis] = centre[axis] + offset * size[axis] / 2;
            }
            for (int channel = 0; channel < 3; ++channel) {
                float const value = static_cast<float>((rgb >> (16 - 8 * channel)) & 0xFF);
                colours[vertex * 4 + channel] =
                    static_cast<signed char>(static_cast<uint8_t>(value * face.shade));
            }
            colours[vertex * 4 + 3] = static_cast<signed char>(0xFF);
        }
        int const first = f * 4;
        int const triangles[6] = {first, first + 1, first + 2, first, first + 2, first + 3};
        for (int i = 0; i < 6; ++i)
            indices[f * 6 + i] = triangles[i];
    }
    auto* positionArray = new m3g::VertexArray(24, 3, m3g::VertexArray::FLOAT);
    positionArray->set(0, 24, positions);
    auto* colourArray = new m3g::VertexArray(24, 4, m3g::VertexArray::BYTE);
    colourArray->set(0, 24, colours);
    auto* vertices = new m3g::VertexBuffer();
    vertices->setPositions(positionArray, 1, nullptr);
    vertices->setColors(colourArray);
    auto* mesh =
        new m3g::Mesh(vertices, new m3g::IndexBuffer(m3g::IndexBuffer::TRIANGLES, 12, indices),
                      new m3g::Appearance());
    mesh->commit();
    return mesh;
}

}  // namespace

BuiltinScene::BuiltinScene() : m_world(new m3g::World()) {
    auto* sky = new m3g::Background();
    sky->setColor(static_cast<int>(0xFF7FB2E5));
    m_world->setBackground(sky);

    // The surface is portrait and shown turned: the camera rolls a quarter turn so that the
    // world's up is the landscape picture's up, and its vertical field spans the landscape
    // width.
    auto* camera = new m3g::Camera();
    camera->setPerspective(
        70, static_cast<float>(platform::SURFACE_WIDTH) / platform::SURFACE_HEIGHT, 1, 200);
    m3g::Transform placement;
    placement.postTranslate(0, 5, 16);
    placement.postRotate(-10, 1, 0, 0);
    placement.postRotate(90, 0, 0, 1);
    camera->setTransform(&placement);
    m_world->addChild(camera);
    m_world->setActiveCamera(camera);

    m_world->addChild(makeBox({40, 1, 30}, {0, -0.5f, -5}, 0x707880));
    m_world->addChild(makeBox({4, 6, 4}, {-9, 3, -8}, 0xC06040));
    m_world->addChild(makeBox({5, 9, 5}, {9, 4.5f, -10}, 0x5070B0));
    m_world->addChild(makeBox({6, 3, 4}, {-4, 1.5f, -16}, 0xD0B060));
    m_spinner = makeBox({3, 3, 3}, {0, 0, 0}, 0xE04070);
    m_spinner->setTranslation(0, 3, 0);
    m_world->addChild(m_spinner);

    m_title = midp::Image::createImage(256, 40);
    if (m_title) {
        midp::ReferenceCountedPointer<midp::Graphics> pen(m_title->getGraphics());
        pen->setColor(255, 255, 255);
        pen->drawString(midp::String::fromUTF8("Skyvault"), 8, 4, 0, 0);
        pen->setColor(200, 220, 255);
        pen->drawString(midp::String::fromUTF8("2D over 3D on the GL back end"), 8, 22, 0, 0);
    }
}

BuiltinScene::~BuiltinScene() = default;

void BuiltinScene::paint(midp::Graphics* g, int width, int height) {
    ++m_frame;
    m_spinner->setOrientation(static_cast<float>(m_frame * 3 % 360), 0.3f, 1, 0.2f);
    m3g::Graphics3D* g3d = m3g::Graphics3D::getInstance();
    g3d->bindTarget(g);
    g3d->setViewport(0, 0, width, height);
    g3d->render(m_world);
    g3d->releaseTarget();
    drawOverlay(g, width, height);
}

void BuiltinScene::drawOverlay(midp::Graphics* g, int width, int height) {
    // A dark glass panel with the title, outlined.
    g->setColor(0, 0, 0, 140);
    g->fillRect(24, 24, 300, 64);
    if (m_title)
        g->drawImage(m_title, 40, 36, 0);
    g->setColor(255, 255, 255);
    g->drawRect(24, 24, 300, 64);
    // An arrow in the top right corner pointing up the landscape picture.
    g->setColor(255, 210, 40);
    g->fillTriangle(width - 60, 30, width - 90, 90, width - 30, 90);
    // A dial in the bottom left corner, its sweep following the frames.
    g->setColor(255, 255, 255, 90);
    g->fillArc(80, height - 80, 100, 100, 0, 360);
    g->setColor(255, 120, 40);
    g->fillArc(80, height - 80, 100, 100, -90, m_frame * 6 % 360);
    g->drawLine(24, height - 16, width - 24, height - 16);
}

}  // namespace skyvault
