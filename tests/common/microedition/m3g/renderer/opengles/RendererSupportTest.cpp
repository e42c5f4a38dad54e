// What both GL renderers share: the state remembered through a 3D pass holds what it remembers,
// so an object a caller drops between two draws cannot be replaced by a new one at its address.
#include "microedition/iphone/GLES11.h"
#include "microedition/iphone/GLES20.h"
#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/renderer/opengles/OpenGLES11Renderer.h"
#include "microedition/m3g/renderer/opengles/OpenGLES20Renderer.h"
#include "microedition/m3g/renderer/opengles/RendererSupport.h"
#include "support/Geometry.h"
#include "support/RenderInputs.h"

#include <gtest/gtest.h>

using m3g::AppliedState;
using midp::ReferenceCountedPointer;

namespace {

// An appearance that says when it dies.
class WatchedAppearance : public m3g::Appearance {
public:
    explicit WatchedAppearance(bool* destroyed) : m_destroyed(destroyed) {}
    ~WatchedAppearance() override { *m_destroyed = true; }

private:
    bool* m_destroyed;
};

// Makes a watched appearance the remembered one, then drops the caller's hold on it.
void rememberAndDrop(AppliedState& state, bool* destroyed) {
    ReferenceCountedPointer<WatchedAppearance> appearance(new WatchedAppearance(destroyed));
    state.remember(state.appearance, static_cast<m3g::AppearanceBase const*>(appearance.get()));
}

}  // namespace

TEST(AppliedState, HoldsWhatItRemembersUntilThePassEnds) {
    bool destroyed = false;
    AppliedState state;
    rememberAndDrop(state, &destroyed);
    EXPECT_FALSE(destroyed);
    state.forgetCompositing();
    EXPECT_FALSE(destroyed) << "a clear forgets the modes but the pass goes on";
    state.releaseHolds();
    EXPECT_TRUE(destroyed);
}

TEST(AppliedState, ForgettingStartsOverWithNothingApplied) {
    bool destroyed = false;
    AppliedState state;
    rememberAndDrop(state, &destroyed);
    state.forget();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(state.appearance, nullptr);
    EXPECT_EQ(state.compositingMode, AppliedState::notApplied<m3g::CompositingMode>());
    EXPECT_EQ(state.textures[1], AppliedState::notApplied<m3g::Texture2D>());
}

TEST(AppliedState, BothRenderersHoldADroppedAppearanceUntilRelease) {
    for (bool es20 : {false, true}) {
        testsupport::RecordingGlContext context(es20);
        midp::GLES* gles = midp::OpenGLESManager::getGLES();
        ReferenceCountedPointer<m3g::Renderer> renderer;
        if (es20)
            renderer = new m3g::OpenGLES20Renderer(4, static_cast<midp::GLES20*>(gles));
        else
            renderer = new m3g::OpenGLES11Renderer(2, static_cast<midp::GLES11*>(gles));
        ReferenceCountedPointer<m3g::VertexBuffer> vertices(testsupport::makeVertices(3, false));
        ReferenceCountedPointer<m3g::IndexBuffer> triangle(
            new m3g::IndexBuffer(m3g::IndexBuffer::TRIANGLES, 1, 0));
        bool destroyed = false;
        ReferenceCountedPointer<WatchedAppearance> appearance(new WatchedAppearance(&destroyed));
        appearance->setCompositingMode(new m3g::CompositingMode());
        renderer->bind(768, 1024);
        renderer->render(vertices, triangle, appearance, 1);
        appearance = nullptr;
        EXPECT_FALSE(destroyed) << "es20 " << es20;

        // Whatever address the next appearance gets, it is applied.
        ReferenceCountedPointer<m3g::Appearance> next(new m3g::Appearance());
        next->setCompositingMode(new m3g::CompositingMode());
        next->getCompositingMode()->setColorWriteEnable(false);
        context.gl.clear();
        renderer->render(vertices, triangle, next, 1);
        EXPECT_EQ(context.gl.count("glColorMask"), 1) << "es20 " << es20;

        renderer->release();
        EXPECT_TRUE(destroyed) << "es20 " << es20;
    }
}
