// The OpenGL ES 1.1 renderer on Mesa: the probe scene drawn through each version's 2D back
// end as render target shows the same pixels under ES 1.1 as under ES 2.0: texture, depth
// order, blending and a skinned mesh following its animated bone (skinned on the processor,
// since Mesa's ES 1.1 has no matrix palette).
#include "microedition/m3g/Graphics3D.h"
#include "microedition/m3g/World.h"
#include "microedition/m3g/renderer/opengles/OpenGLES11Renderer.h"
#include "support/GlesScreen.h"
#include "support/MesaGl.h"
#include "support/RenderScenes.h"
#include "support/SceneLoading.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

using platform::GlesApi;
using testsupport::GlesScreen;
using testsupport::surfaceX;
using testsupport::surfaceY;

namespace {

using Rgb = std::array<int, 3>;

// The landscape frames of the probe scene at animation times 0 and 1000, drawn as a game
// frame draws: bind the display's back end, viewport over the surface, render, release.
std::vector<std::vector<uint8_t>> probeFrames(GlesApi api, bool* palette = nullptr) {
    GlesScreen screen(api, GlesScreen::Backing::Mesa);
    if (!screen.ok())
        return {};
    testsupport::LoadedScene scene(testsupport::loadBytes(testsupport::writeProbeScene()));
    m3g::World* world = scene.as<m3g::World>(0, m3g::ClassID::WORLD);
    if (!world)
        return {};
    std::vector<std::vector<uint8_t>> frames;
    for (int time : {0, 1000}) {
        world->animate(time);
        m3g::Graphics3D* g3d = m3g::Graphics3D::getInstance();
        g3d->bindTarget(screen.graphics());
        if (palette && api == GlesApi::ES1_1)
            *palette =
                static_cast<m3g::OpenGLES11Renderer*>(g3d->getRenderer())->hasMatrixPalette();
        g3d->setViewport(0, 0, 768, 1024);
        g3d->render(world);
        g3d->releaseTarget();
        frames.push_back(screen.frame());
        EXPECT_EQ(platform::gl().glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    return frames;
}

// The landscape pixel that shows scene point (x, y).
std::array<uint8_t, 4> scenePixel(std::vector<uint8_t> const& frame, int x, int y) {
    return testsupport::landscapePixel(frame, platform::LANDSCAPE_WIDTH - 1 - surfaceY(y),
                                       platform::LANDSCAPE_HEIGHT - 1 - surfaceX(x));
}

struct Probe {
    int time;
    int x;
    int y;
    Rgb colour;
    char const* what;
};

Probe const PROBES[] = {
    {0, -200, 300, {255, 0, 0}, "texel row 0, column 0"},
    {0, -200, 200, {0, 0, 255}, "texel row 1, column 0"},
    {0, -100, 200, {255, 255, 255}, "texel row 1, column 1"},
    {0, -100, 300, {0, 255, 0}, "texture in front of yellow"},
    {0, -25, 300, {255, 255, 0}, "yellow alone"},
    {0, 25, 300, {127, 127, 128}, "half blue over yellow"},
    {0, 150, 300, {0, 0, 128}, "half blue over the clear colour"},
    {0, 300, -450, {0, 0, 0}, "clear colour"},
    {0, -200, -250, {255, 0, 255}, "left square at rest"},
    {0, 100, -250, {255, 0, 255}, "right square at rest"},
    {0, 100, -50, {0, 0, 0}, "above the right square"},
    {1000, -200, -250, {255, 0, 255}, "left square, its bone still"},
    {1000, 100, -250, {0, 0, 0}, "where the right square was"},
    {1000, 100, -50, {255, 0, 255}, "right square carried up by its bone"},
};

}  // namespace

TEST(OpenGLES11RendererMesa, ProbeSceneShowsTheSamePixelsAsUnderES20) {
    bool palette = true;
    std::vector<std::vector<uint8_t>> const es11 = probeFrames(GlesApi::ES1_1, &palette);
    std::vector<std::vector<uint8_t>> const es20 = probeFrames(GlesApi::ES2_0);
    ASSERT_EQ(es11.size(), 2u);
    ASSERT_EQ(es20.size(), 2u);
    EXPECT_FALSE(palette) << "Mesa's ES 1.1 was expected to lack the matrix palette";
    for (Probe const& probe : PROBES) {
        size_t const frame = probe.time == 0 ? 0 : 1;
        std::array<uint8_t, 4> const a = scenePixel(es11[frame], probe.x, probe.y);
        std::array<uint8_t, 4> const b = scenePixel(es20[frame], probe.x, probe.y);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(a[c], probe.colour[c], 2) << probe.what << " (ES 1.1), channel " << c;
            EXPECT_NEAR(a[c], b[c], 2) << probe.what << " (ES 1.1 against ES 2.0), channel " << c;
        }
    }
    // Away from edges the two pictures agree everywhere.
    for (size_t f = 0; f < 2; ++f) {
        int differing = 0;
        for (size_t i = 0; i < es11[f].size(); i += 4) {
            for (int c = 0; c < 3; ++c) {
                if (std::abs(es11[f][i + c] - es20[f][i + c]) > 2) {
                    ++differing;
                    break;
                }
            }
        }
        EXPECT_LT(differing, 1024 * 768 / 200) << "frame " << f;
    }
}
