/*
 * Prepares a world that runners can be built in and, separately, a GL view that can draw it. The
 * stage writes the demo bundle first, since the loaders read from it, then gives the host a world
 * with a camera and background and attaches the map last. The view sets process-wide GL state
 * while it lives and clears it when it goes. Pixels read back from it go to the box search, which
 * finds where a figure was drawn.
 */
#include "support/RunnerStage.h"

#include "content/BundleBuilder.h"
#include "content/demo/DemoRunners.h"
#include "m3gview/ViewTarget.h"
#include "microedition/iphone/CacheGLES20.h"
#include "microedition/iphone/OpenGLESManager.h"
#include "microedition/m3g/Background.h"
#include "microedition/m3g/Camera.h"
#include "microedition/m3g/Graphics3D.h"
#include "microedition/m3g/World.h"
#include "platform/gl/HeadlessDrawable.h"
#include "support/BuildPaths.h"
#include "support/MesaGl.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace testsupport {

RunnerStage::RunnerStage() {
    content::BundleBuilder bundle(demoSourcesFolder(), m_folders.bundle().path());
    content::demo::writeRunnerBundle(bundle);
    // The message is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(bundle.errors().empty()) << bundle.errors().front();
    m_engine.getGameObjectData()->loadData();
    AppEngine::getM3GAssets()->loadData();
    m_engine.getAnimationManager3D()->loadAnimFile(*m_engine.getResourceManager());
    AppEngine::getGameObjectRunnerData()->loadData();
    AppEngine::getAnimationBlenderData()->loadData();

    auto* world = new m3g::World();
    m_host.setM3GWorld(world);
    m_camera = new m3g::Camera();
    world->addChild(m_camera);
    world->setActiveCamera(m_camera);
    auto* background = new m3g::Background();
    // Packs opaque alpha, red, green and blue from the top byte down: 143, 184, 216 becomes
    // 0xFF8FB8D8.
    background->setColor(static_cast<int>(0xFF000000u | (BACKGROUND[0] << 16) |
                                          (BACKGROUND[1] << 8) | BACKGROUND[2]));
    world->setBackground(background);
    attach(m_map);
}

RunnerStage::~RunnerStage() = default;

m3g::World* RunnerStage::world() const {
    return m_host.getM3GWorld();
}

void RunnerStage::attach(SyloMap& map) {
    map.attach(m_engine.getLevelServices(), &m_host);
}

m3g::Camera* RunnerStage::camera() const {
    return m_camera;
}

// Members are destroyed in reverse order, so the target, drawable and cache go before the context
// they were used with.
struct MesaView3D::State {
    std::unique_ptr<platform::EglContext> context;
    std::unique_ptr<midp::CacheGLES20> cache;
    platform::HeadlessDrawable drawable{platform::GlesApi::ES2_0, platform::ColorFormat::RGBA8};
    GLuint framebuffer = 0;
    midp::ReferenceCountedPointer<m3gview::ViewTarget> target;
};

MesaView3D::MesaView3D() : m_state(std::make_unique<State>()) {
    m_state->context = makeCurrentContext(platform::GlesApi::ES2_0);
    // Without a context the framebuffer stays 0 and the target null, so ready() is false; check it
    // before drawing or reading pixels.
    if (!m_state->context)
        return;
    m_state->cache = std::make_unique<midp::CacheGLES20>();
    midp::OpenGLESManager::setGLES(m_state->cache.get());
    m3g::g_usingGLES20 = true;
    m_state->framebuffer = makeViewFramebuffer(*m_state->cache, m_state->drawable);
    m_state->target = new m3gview::ViewTarget();
}

MesaView3D::~MesaView3D() {
    if (m_state->context) {
        // This runs before the state is freed, so the manager is not left pointing at a destroyed
        // cache.
        midp::OpenGLESManager::setGLES(nullptr);
        m3g::g_usingGLES20 = false;
    }
}

bool MesaView3D::ready() const {
    return m_state->framebuffer != 0;
}

void MesaView3D::draw(m3g::World* world) {
    m3g::Graphics3D* g3d = m3g::Graphics3D::getInstance();
    g3d->bindTarget(m_state->target);
    g3d->setViewport(0, 0, WIDTH, HEIGHT);
    g3d->render(world);
    g3d->releaseTarget();
}

std::vector<uint8_t> MesaView3D::pixels() const {
    std::vector<uint8_t> out(static_cast<size_t>(WIDTH) * HEIGHT * 4);
    // Rows of 768 four-byte pixels meet GL's default pack alignment, so they arrive without
    // padding and fill the buffer exactly.
    platform::gl().glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

SurfaceBox figureBox(std::vector<uint8_t> const& pixels, std::array<uint8_t, 3> background,
                     int fromY, int toY, int tolerance) {
    // Starts inside out, left 768 and right 0, so the first differing pixel sets all four edges
    // and a search without one returns an empty box.
    SurfaceBox box{MesaView3D::WIDTH, MesaView3D::HEIGHT, 0, 0};
    for (int y = fromY; y < toY; ++y) {
        for (int x = 0; x < MesaView3D::WIDTH; ++x) {
            uint8_t const* p = &pixels[(static_cast<size_t>(y) * MesaView3D::WIDTH + x) * 4];
            bool differs = false;
            // One colour channel is enough, and alpha is ignored. With tolerance 12 a background
            // red of 143 still matches 155, but 156 counts as figure.
            for (int c = 0; c < 3; ++c)
                differs =
                    differs || std::abs(p[c] - background[static_cast<size_t>(c)]) > tolerance;
            if (!differs)
                continue;
            box.left = std::min(box.left, x);
            box.bottom = std::min(box.bottom, y);
            // The upper edges are exclusive: a lone pixel at x 10 gives left 10, right 11 and
            // width 1.
            box.right = std::max(box.right, x + 1);
            box.top = std::max(box.top, y + 1);
        }
    }
    return box;
}

}  // namespace testsupport
