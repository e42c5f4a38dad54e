// The OpenGL ES 2.0 renderer on Mesa: a scene made by the scene-file writer, loaded and drawn
// through Graphics3D into the 768x1024 surface, probed for colours, depth order, blending and
// a skinned mesh following its animated bone.
#include "m3gview/ViewTarget.h"
#include "microedition/iphone/CacheGLES20.h"
#include "microedition/iphone/OpenGLESManager.h"
#include "microedition/m3g/Graphics3D.h"
#include "microedition/m3g/SkinnedMesh.h"
#include "microedition/m3g/World.h"
#include "platform/gl/HeadlessDrawable.h"
#include "support/MesaGl.h"
#include "support/RenderScenes.h"
#include "support/SceneLoading.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

using testsupport::surfaceX;
using testsupport::surfaceY;

namespace {

using Rgba = std::array<int, 4>;

Rgba surfacePixel(int sceneX, int sceneY) {
    uint8_t pixel[4] = {};
    platform::gl().glReadPixels(surfaceX(sceneX), surfaceY(sceneY), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                                pixel);
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

void expectColour(int sceneX, int sceneY, Rgba expected, char const* what) {
    Rgba const actual = surfacePixel(sceneX, sceneY);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(actual[c], expected[c], 2)
            << what << " at (" << sceneX << ", " << sceneY << "): " << actual[0] << ", "
            << actual[1] << ", " << actual[2];
    }
}

// A current OpenGL ES 2.0 context with the GL view's framebuffer and state cache, as the GL
// view makes them.
class MesaView {
public:
    MesaView() : m_context(testsupport::makeCurrentContext(platform::GlesApi::ES2_0)) {
        if (!m_context)
            return;
        m_cache = std::make_unique<midp::CacheGLES20>();
        midp::OpenGLESManager::setGLES(m_cache.get());
        m3g::g_usingGLES20 = true;
        m_framebuffer = testsupport::makeViewFramebuffer(*m_cache, m_drawable);
    }
    ~MesaView() {
        midp::OpenGLESManager::setGLES(nullptr);
        m3g::g_usingGLES20 = false;
    }
    bool ready() const { return m_framebuffer != 0; }

private:
    std::unique_ptr<platform::EglContext> m_context;
    std::unique_ptr<midp::CacheGLES20> m_cache;
    platform::HeadlessDrawable m_drawable{platform::GlesApi::ES2_0, platform::ColorFormat::RGBA8};
    GLuint m_framebuffer = 0;
};

void drawWorld(m3g::World* world, midp::Graphics* target, int time) {
    world->animate(time);
    m3g::Graphics3D* g3d = m3g::Graphics3D::getInstance();
    g3d->bindTarget(target);
    g3d->setViewport(0, 0, 768, 1024);
    g3d->render(world);
    g3d->releaseTarget();
}

// Commits every mesh below the node, skinned ones and their skeletons included, as the asset
// registry does: their vertices then live in GL buffer objects.
void commitMeshes(m3g::Node* node) {
    if (m3g::Group* group = m3g::m3g_cast<m3g::Group>(node)) {
        for (int i = 0; i < group->getChildCount(); ++i)
            commitMeshes(group->getChild(i));
    } else if (m3g::Mesh* mesh = m3g::m3g_cast<m3g::Mesh>(node)) {
        mesh->commit();
        if (m3g::SkinnedMesh* skinned = m3g::m3g_cast<m3g::SkinnedMesh>(mesh))
            commitMeshes(skinned->getSkeleton());
    }
}

Rgba const BLACK = {0, 0, 0, 255};
Rgba const MAGENTA = {255, 0, 255, 255};

void drawAndProbeTheWrittenScene(bool committed) {
    MesaView view;
    ASSERT_TRUE(view.ready());
    testsupport::LoadedScene scene(testsupport::loadBytes(testsupport::writeProbeScene()));
    m3g::World* world = scene.as<m3g::World>(0, m3g::ClassID::WORLD);
    ASSERT_NE(world, nullptr);
    if (committed)
        commitMeshes(world);
    midp::ReferenceCountedPointer<m3gview::ViewTarget> target(new m3gview::ViewTarget());

    drawWorld(world, target, 0);
    expectColour(-200, 300, {255, 0, 0, 255}, "texel row 0, column 0");
    expectColour(-200, 200, {0, 0, 255, 255}, "texel row 1, column 0");
    expectColour(-100, 200, {255, 255, 255, 255}, "texel row 1, column 1");
    // The textured quad hides the yellow one behind it, whichever is drawn first.
    expectColour(-100, 300, {0, 255, 0, 255}, "texture in front of yellow");
    expectColour(-25, 300, {255, 255, 0, 255}, "yellow alone");
    expectColour(25, 300, {127, 127, 128, 255}, "half blue over yellow");
    expectColour(150, 300, {0, 0, 128, 255}, "half blue over the clear colour");
    expectColour(300, -450, BLACK, "clear colour");
    expectColour(-200, -250, MAGENTA, "left square at rest");
    expectColour(100, -250, MAGENTA, "right square at rest");
    expectColour(100, -50, BLACK, "above the right square");

    drawWorld(world, target, 1000);
    expectColour(-200, -250, MAGENTA, "left square, its bone still");
    expectColour(100, -250, BLACK, "where the right square was");
    expectColour(100, -50, MAGENTA, "right square carried up by its bone");
    expectColour(-200, 300, {255, 0, 0, 255}, "texture on the second frame");
    EXPECT_EQ(platform::gl().glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace

TEST(OpenGLES20RendererMesa, WrittenSceneShowsTexturesDepthOrderBlendingAndSkinning) {
    drawAndProbeTheWrittenScene(false);
}

TEST(OpenGLES20RendererMesa, CommittedMeshesDrawTheSameFromBufferObjects) {
    drawAndProbeTheWrittenScene(true);
}
