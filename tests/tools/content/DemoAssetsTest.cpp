// The demo bundle's registry and animations, built into a temporary bundle and read back the way
// the start-up, menu and loading screens use them: the city dressed by its texture group, the
// camera path moving along its clip, the loading pages with their camera node, the running
// figure of the loading screens.
#include "content/BundleBuilder.h"
#include "content/demo/DemoAnimations.h"
#include "content/demo/DemoAssets.h"
#include "game/AppEngine.h"
#include "generic/AnimPlayer3D.h"
#include "microedition/Graphics.h"
#include "microedition/Image.h"
#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/Texture2D.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"
#include "support/BuildPaths.h"
#include "support/GameFolders.h"
#include "support/ImageProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <vector>

namespace {

using midp::ReferenceCountedPointer;

class DemoAssets : public testing::Test {
protected:
    DemoAssets() {
        content::BundleBuilder bundle(testsupport::demoSourcesFolder(), m_folders.bundle().path());
        content::demo::writeAssets(bundle);
        content::demo::writeAnimations3D(bundle);
        content::demo::writeAnimations2D(bundle);
        EXPECT_TRUE(bundle.errors().empty()) << bundle.errors().front();
        m_assets.loadData();
    }

    testsupport::GameFolders m_folders;
    AppEngine m_engine;
    M3GAssets& m_assets = *AppEngine::getM3GAssets();
};

// Every mesh below the node.
void forEachMesh(m3g::Node* node, std::function<void(m3g::Mesh&)> const& visit) {
    if (auto* mesh = m3g::m3g_cast<m3g::Mesh>(node)) {
        visit(*mesh);
    } else if (auto* group = m3g::m3g_cast<m3g::Group>(node)) {
        for (int i = 0; i < group->getChildCount(); ++i)
            forEachMesh(group->getChild(i), visit);
    }
}

// Every submesh appearance below the node.
void collect(m3g::Node* node, std::vector<m3g::AppearanceBase*>& out) {
    forEachMesh(node, [&out](m3g::Mesh& mesh) {
        for (int i = 0; i < mesh.getSubmeshCount(); ++i)
            out.push_back(mesh.getAppearance(i));
    });
}

TEST_F(DemoAssets, TheRegistryHasWhatTheScreensAskFor) {
    ASSERT_TRUE(m_assets.isLoaded());
    EXPECT_GE(m_assets.getNumAppearances(), 8);       // the zip line's 0, the reflective 7
    EXPECT_GE(m_assets.getNumCompositingModes(), 6);  // the flat quads' 5
    m3g::CompositingMode* flat = m_assets.getCompositingMode(5);
    ASSERT_NE(flat, nullptr);
    EXPECT_FALSE(flat->isDepthTestEnabled());
    EXPECT_EQ(flat->getBlending(), m3g::CompositingMode::ALPHA);
    EXPECT_GE(m_assets.getNumModels(), 7);
    EXPECT_GE(m_assets.getNumNodes(), 3);
    EXPECT_GE(m_assets.getNumTextures(), 7);
}

TEST_F(DemoAssets, TheMenuCityIsDressedWithFacadesRoofsStreetsSkyAndReflectiveGlass) {
    m3g::Node* city = m_assets.loadModel(0, 2);
    ASSERT_NE(city, nullptr);
    std::vector<m3g::AppearanceBase*> looks;
    collect(city, looks);
    ASSERT_GT(looks.size(), 50u);
    // Facades, glass, roofs, streets and the sky, by their registry textures.
    std::set<m3g::AppearanceBase*> expected;
    for (int texture : {0, 5, 8, 9, 10}) {
        m3g::Appearance* look = m_assets.getTexturedAppearance(texture);
        ASSERT_NE(look, nullptr) << texture;
        expected.insert(look);
    }
    std::set<m3g::AppearanceBase*> const distinct(looks.begin(), looks.end());
    EXPECT_EQ(distinct, expected);
    // The glass is a copy of the reflective appearance 7 around the facade image.
    m3g::Appearance* glass = m_assets.getTexturedAppearance(5);
    EXPECT_EQ(glass->getPolygonMode(), m_assets.getAppearance(7)->getPolygonMode());
    ASSERT_NE(glass->getTexture(0), nullptr);
    EXPECT_EQ(glass->getTexture(0)->getImage()->getWidth(), 128);
    m_assets.freeCaches(2);
    EXPECT_EQ(m_assets.getTexturedAppearance(0), nullptr);
}

// The sky closes over the city: looking straight up from its middle, the camera meets a
// triangle of the sky at the top of its walls that faces down, not the clear colour.
TEST_F(DemoAssets, TheMenuCitysSkyHasALidOverTheMiddle) {
    m3g::Node* city = m_assets.loadModel(0, 2);
    ASSERT_NE(city, nullptr);
    m3g::Appearance* sky = m_assets.getTexturedAppearance(10);
    m3g::Mesh* ring = nullptr;
    forEachMesh(city, [&](m3g::Mesh& mesh) {
        if (mesh.getAppearance(0) == sky)
            ring = &mesh;
    });
    ASSERT_NE(ring, nullptr);
    float scaleBias[4] = {};
    m3g::VertexArray* positions = ring->getVertexBuffer()->getPositions(scaleBias);
    ASSERT_NE(positions, nullptr);
    std::vector<float> xyz(3 * static_cast<size_t>(positions->getVertexCount()));
    ASSERT_TRUE(positions->get(0, positions->getVertexCount(), xyz.data()));
    float top = xyz[1];
    for (size_t v = 1; v < xyz.size(); v += 3)
        top = std::max(top, xyz[v]);
    m3g::IndexBuffer* triangles = ring->getIndexBuffer(0);
    midp::array<int> indices(triangles->getIndexCount());
    triangles->getIndices(indices);
    bool covered = false;
    for (int t = 0; t + 2 < indices.length && !covered; t += 3) {
        float const* a = &xyz[3 * static_cast<size_t>(indices[t])];
        float const* b = &xyz[3 * static_cast<size_t>(indices[t + 1])];
        float const* c = &xyz[3 * static_cast<size_t>(indices[t + 2])];
        if (a[1] != top || b[1] != top || c[1] != top)
            continue;
        // Inside, and turned down: the origin lies left of each edge in the x-z plane.
        auto side = [](float const* p, float const* q) {
            return (q[0] - p[0]) * (0 - p[2]) - (q[2] - p[2]) * (0 - p[0]);
        };
        covered = side(a, b) >= 0 && side(b, c) >= 0 && side(c, a) >= 0;
    }
    EXPECT_TRUE(covered);
}

TEST_F(DemoAssets, TheCameraPathCirclesTheCityAlongClip142) {
    AnimationManager3D& clips = *m_engine.getAnimationManager3D();
    ResourceManager& resources = *m_engine.getResourceManager();
    ASSERT_TRUE(clips.loadAnimFile(resources));
    ASSERT_GT(clips.getNumAnimations(), 142);
    EXPECT_EQ(clips.getAnimationDuration(142), 30000);

    ReferenceCountedPointer<m3g::Node> eye(m_assets.loadNodeCached(1, 2));
    ReferenceCountedPointer<m3g::Node> target(m_assets.loadNodeCached(2, 2));
    ASSERT_NE(eye.get(), nullptr);
    ASSERT_NE(target.get(), nullptr);
    ReferenceCountedPointer<AnimPlayer3D> eyePlayer(new AnimPlayer3D(clips));
    ReferenceCountedPointer<AnimPlayer3D> targetPlayer(new AnimPlayer3D(clips));
    eyePlayer->setNode(eye);
    targetPlayer->setNode(target);
    eyePlayer->startAnim(142, 0x14);
    targetPlayer->startAnim(142, 0x14);
    auto where = [](m3g::Node* node) {
        std::array<float, 3> t{};
        node->getTranslation(t.data());
        return t;
    };
    std::array<float, 3> const start = where(eye);
    EXPECT_NEAR(std::hypot(start[0], start[2]), 170.0f, 2.0f);  // outside the city, above it
    EXPECT_GT(start[1], 40.0f);
    // A quarter of the path later the eye is a quarter turn round, still looking inwards.
    eyePlayer->setAnimTime(7500);
    targetPlayer->setAnimTime(7500);
    std::array<float, 3> const quarter = where(eye);
    EXPECT_NEAR(std::atan2(quarter[2], quarter[0]), M_PI / 2, 0.2);
    std::array<float, 3> const look = where(target);
    EXPECT_LT(std::hypot(look[0], look[2]), 50.0f);
    // Looping: the path comes round to where it started.
    eyePlayer->setAnimTime(29990);
    eyePlayer->updateAnim(20);
    EXPECT_TRUE(eyePlayer->isAnimating());
    EXPECT_LT(eyePlayer->getAnimTime(), 100);
}

TEST_F(DemoAssets, LoadingPagesCarryThePageTextureAndTheCameraNode) {
    for (int model = 1; model <= 6; ++model) {
        SCOPED_TRACE(model);
        ReferenceCountedPointer<m3g::Node> page(m_assets.loadModel(model, 16));
        ASSERT_NE(page.get(), nullptr);
        EXPECT_NE(page->find(120), nullptr);
        std::vector<m3g::AppearanceBase*> looks;
        collect(page, looks);
        m3g::Appearance* pageLook = m_assets.loadTexturedAppearance(6, 16);
        EXPECT_NE(std::find(looks.begin(), looks.end(), pageLook), looks.end());
    }
    m_assets.freeCaches(16);
    EXPECT_EQ(m_assets.getTexturedAppearance(6), nullptr);
}

TEST_F(DemoAssets, TheRunningFigureRunsInOneCellBesideItsPosition) {
    AnimationManagerData& data = *m_engine.getAnimManData();
    ResourceManager& resources = *m_engine.getResourceManager();
    ASSERT_TRUE(AnimationManager::loadAnimFile(data, resources));
    ASSERT_TRUE(AnimationManager::loadSubimageFile(data, resources));
    ASSERT_TRUE(AnimationManager::loadColorsFile(data, resources));
    ASSERT_TRUE(AnimationManager::loadImage(resources, 231));
    EXPECT_EQ(AnimationManager::getAnimFrameCount(0), 6);

    AnimPlayer run;
    run.startAnim(0, AnimPlayer::LOOP);
    for (int frame = 0; frame < 6; ++frame) {
        SCOPED_TRACE(frame);
        ReferenceCountedPointer<midp::Image> image(midp::Image::createImage(128, 128));
        ReferenceCountedPointer<midp::Graphics> g(image->getGraphics());
        g->setClip(0, 0, 128, 128);
        AnimationManager::setColor(g, 1);
        g->fillRect(0, 0, 128, 128);
        uint32_t const background = testsupport::pixelAt(*image, 2, 2);
        run.drawAnim(g, 64, 64);
        // The figure covers part of one 32 x 48 cell beside its position.
        testsupport::InkBox box{128, 128, 0, 0};
        int figure = 0;
        for (int y = 0; y < 128; ++y) {
            for (int x = 0; x < 128; ++x) {
                if (testsupport::pixelAt(*image, x, y) == background)
                    continue;
                ++figure;
                box.left = std::min(box.left, x);
                box.bottom = std::min(box.bottom, y);
                box.right = std::max(box.right, x + 1);
                box.top = std::max(box.top, y + 1);
            }
        }
        EXPECT_GT(figure, 60);
        EXPECT_LT(figure, 32 * 48 / 2);
        EXPECT_GE(box.left, 48);
        EXPECT_LE(box.right, 80);
        EXPECT_LE(box.top - box.bottom, 48);
        run.updateAnim(81);
    }
    EXPECT_EQ(run.getFrame(), 0);  // round the loop
}

}  // namespace
