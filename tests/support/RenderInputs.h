// Small inputs for the renderers' tests: a fog (the engine reads fogs but never makes them),
// vertex buffers with chosen arrays, and textures over tiny images.
#pragma once

#include "microedition/m3g/Fog.h"
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/Texture2D.h"
#include "microedition/m3g/VertexBuffer.h"

#include <vector>

namespace testsupport {

// A fog of the mode.
class TestFog : public m3g::Fog {
public:
    TestFog(int mode, float nearDistance, float farDistance, float density, int colour) {
        m_mode = mode;
        m_nearDistance = nearDistance;
        m_farDistance = farDistance;
        m_density = density;
        m_color = colour;
    }
    int getM3GUniqueClassID() const override { return 0; }
};

// Positions (3 floats), optional byte colours and float coordinates on the units given (count 0).
inline m3g::VertexBuffer* makeVertices(int count, bool colours, std::vector<int> const& units = {},
                                       int texComponents = 2) {
    auto* vertices = new m3g::VertexBuffer();
    vertices->setPositions(new m3g::VertexArray(count, 3, m3g::VertexArray::FLOAT), 1, nullptr);
    if (colours)
        vertices->setColors(new m3g::VertexArray(count, 4, m3g::VertexArray::BYTE));
    for (int unit : units) {
        vertices->setTexCoords(
            unit, new m3g::VertexArray(count, texComponents, m3g::VertexArray::FLOAT), 1, nullptr);
    }
    return vertices;
}

// A 2x2 RGB image (count 0).
inline m3g::Image2D* makeImage() {
    auto* image = new m3g::Image2D();
    image->set(m3g::Image2D::RGB, 2, 2);
    return image;
}

// A texture over a fresh 2x2 image (count 0).
inline m3g::Texture2D* makeTexture(int blending = m3g::Texture2D::FUNC_MODULATE) {
    auto* texture = new m3g::Texture2D(makeImage());
    texture->setBlending(blending);
    return texture;
}

}  // namespace testsupport
