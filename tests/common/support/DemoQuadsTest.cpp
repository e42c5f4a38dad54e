// The demo bundle's quad file and pictures, read by the game's quad manager: every group,
// quad and animation the screens use by index is there, loads with its scene's group, starts
// shown or hidden as its screen expects, and animates the way its screen drives it.
#include "content/demo/DemoQuads.h"

#include "support/GlesScreen.h"
#include "support/MesaGl.h"
#include "support/QuadFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::QuadEngine;

class DemoQuads : public ::testing::Test {
protected:
    QuadEngine setup;
    QuadManager& quads = setup.quads();

    void SetUp() override {
        std::string const bundlePath = setup.folders().bundle().path();
        content::BundleBuilder bundle(bundlePath, bundlePath);
        content::demo::writeDemoQuads(bundle);
        ASSERT_TRUE(bundle.errors().empty()) << bundle.errors().front();
        quads.loadQuadData(ResourceManager::loadBinaryFile(220), 1024, 768);
        ASSERT_GT(quads.getGroupCount(), 0);
    }
    // The pictures, for the tests that show them.
    void writePictures() {
        std::string const bundlePath = setup.folders().bundle().path();
        content::BundleBuilder bundle(bundlePath, bundlePath);
        content::demo::writeDemoQuadTextures(bundle);
        ASSERT_TRUE(bundle.errors().empty()) << bundle.errors().front();
    }
    // Loads what the scenes load: the splash, the run's widgets, the menu, the game and its
    // two-player pieces.
    void loadScenes() {
        for (int group : {1, 4, 2, 3, 5})
            quads.loadQuads(group);
    }
    bool groupShown(int group) {
        QuadGroup* record = quads.getGroup(group);
        return record && record->node && record->node->isRenderingEnabled();
    }
    float alphaOf(int quad) { return static_cast<float>(quads.getMesh(quad)->alpha) / 65536; }
};

TEST_F(DemoQuads, EveryTableLoadsWithEveryPicture) {
    EXPECT_EQ(quads.getGroupCount(), 91);
    EXPECT_EQ(quads.getMeshCount(), 202);
    EXPECT_EQ(quads.getTextureCount(), 101);  // with the title picture
    EXPECT_EQ(quads.getAnimCount(), 28);
    writePictures();
    loadScenes();
    for (int group = 6; group < 38; ++group)
        quads.loadQuads(group);
    for (int t = 0; t < quads.getTextureCount(); ++t)
        EXPECT_NE(quads.getTexture(t)->texture.get(), nullptr) << "texture " << t;
}

// Groups the screens only show and hide: each is built when its scene's group loads, and
// starts as its screen expects.
TEST_F(DemoQuads, ShownGroupsLoadWithTheirScene) {
    struct Case {
        int group;
        bool shown;
    };
    Case const cases[] = {
        {1, true},   {38, false}, {41, false}, {42, false}, {46, false}, {48, false}, {49, false},
        {51, false}, {52, false}, {53, false}, {54, false}, {55, false}, {57, false}, {59, true},
        {62, true},  {63, false}, {66, false}, {67, false}, {69, false}, {71, false}, {72, false},
        {73, false}, {74, false}, {75, true},  {78, true},  {79, false}, {82, false},
    };
    loadScenes();
    for (Case const& c : cases) {
        ASSERT_NE(quads.getGroup(c.group)->node.get(), nullptr) << "group " << c.group;
        EXPECT_EQ(quads.getGroup(c.group)->node->isRenderingEnabled(), c.shown)
            << "group " << c.group;
    }
    // The end-of-level pictures load one by one, under group 0 (hidden until the results).
    EXPECT_EQ(quads.getGroup(0)->node.get(), nullptr);
    quads.loadQuads(37);
    EXPECT_EQ(quads.getGroup(37)->node->getParent(), quads.getGroup(0)->node.get());
    EXPECT_FALSE(groupShown(0));
    EXPECT_TRUE(groupShown(37));
    EXPECT_EQ(quads.getGroup(20)->node.get(), nullptr);
}

// Quads the screens use by index: their group, the scope they are drawn in and whether they
// start shown.
TEST_F(DemoQuads, NamedQuadsStandInTheirScopes) {
    struct Case {
        int quad;
        int group;
        int scope;
        bool shown;
    };
    Case const cases[] = {
        {45, 41, 1, false},  {64, 41, 1, false},  {65, 41, 1, false},  {70, 44, 256, false},
        {71, 5, 256, false}, {72, 5, 256, false}, {73, 5, 256, false}, {74, 5, 256, false},
        {77, 46, 256, true}, {78, 3, 16, false},  {79, 3, 16, true},   {80, 3, 16, true},
        {81, 3, 16, true},   {82, 3, 32, false},  {85, 3, 32, true},   {86, 4, 8, true},
        {87, 4, 4, true},    {88, 48, 1, false},  {90, 59, 1, true},   {93, 62, 1, true},
        {94, 2, 512, false}, {95, 43, 256, true}, {120, 45, 2, false}, {121, 45, 2, false},
        {124, 53, 2, false}, {127, 53, 2, false}, {128, 54, 2, false}, {129, 55, 2, false},
        {132, 55, 2, false}, {133, 67, 2, true},  {134, 67, 2, true},  {136, 69, 2, true},
        {147, 57, 2, false}, {148, 57, 2, false}, {149, 72, 1, true},  {154, 72, 1, true},
        {162, 73, 1, false}, {164, 73, 1, false}, {166, 75, 1, true},  {169, 78, 1, true},
    };
    loadScenes();
    for (Case const& c : cases) {
        QuadMesh const& mesh = *quads.getMesh(c.quad);
        EXPECT_EQ(mesh.group, c.group) << "quad " << c.quad;
        EXPECT_EQ(mesh.scope, c.scope) << "quad " << c.quad;
        EXPECT_EQ(quads.getMeshVisible(c.quad), c.shown) << "quad " << c.quad;
    }
    // Sizes the widgets take from their quads.
    EXPECT_GT(quads.getMeshWidth(136), 100);
    EXPECT_EQ(quads.getMeshWidth(129), quads.getMeshWidth(130));
    EXPECT_EQ(quads.getMeshWidth(87), 1024);
    EXPECT_EQ(quads.getMeshHeight(87), 768);
}

TEST_F(DemoQuads, FadesRestClearAndCoverAtTheirEnds) {
    loadScenes();
    // The engine's fade (animation 11, quad 87): at rest on key 1, clear.
    quads.setAnimFrame(11, 1);
    EXPECT_EQ(alphaOf(87), 0);
    quads.playAnimAcross(11, 2, 0, 1);  // fade in from the start: from black
    EXPECT_EQ(alphaOf(87), 1);
    quads.updateAnim(11, 250);
    EXPECT_NEAR(alphaOf(87), 0.5f, 0.01f);
    for (int frame = 0; frame < 20 && quads.isAnimating(11); ++frame)
        quads.updateAnim(11, 34);
    EXPECT_FALSE(quads.isAnimating(11));
    EXPECT_EQ(alphaOf(87), 0);
    quads.playAnimAcross(11, 2, 1, 2);  // fade out, not from the start
    for (int frame = 0; frame < 20 && quads.isAnimating(11); ++frame)
        quads.updateAnim(11, 34);
    EXPECT_EQ(alphaOf(87), 1);
    EXPECT_EQ(quads.getAnimCurrentFrameIndex(11), 2);

    // Each play screen's fade (6 and 9) rests clear on key 0 and covers at its end; pain and
    // flash (4, 5, 7, 8) rest clear on key 1 and start strong.
    struct Case {
        int animation, quad, restKey;
        float start, end;
    };
    for (Case const c : {Case{6, 81, 0, 0, 1}, Case{9, 85, 0, 0, 1}, Case{4, 79, 1, 0.8f, 0},
                         Case{5, 80, 1, 1, 0}, Case{7, 83, 1, 0.8f, 0}, Case{8, 84, 1, 1, 0}}) {
        quads.setAnimFrame(c.animation, c.restKey);
        EXPECT_EQ(alphaOf(c.quad), 0) << c.animation;
        quads.playAnim(c.animation, 2);
        EXPECT_NEAR(alphaOf(c.quad), c.start, 0.001f) << c.animation;
        quads.updateAnim(c.animation, 5000);
        EXPECT_NEAR(alphaOf(c.quad), c.end, 0.001f) << c.animation;
        EXPECT_FALSE(quads.isAnimating(c.animation)) << c.animation;
    }
}

TEST_F(DemoQuads, RibbonsUnrollUpwardsFromTheirBase) {
    loadScenes();
    struct Case {
        int player, strip, baseY;
    };
    for (Case const c :
         {Case{12, 170, 768}, Case{15, 176, 768}, Case{20, 186, 507}, Case{27, 192, 507}}) {
        quads.setAnimFrame(c.player, 0);
        int const closed = quads.getMeshTop(c.strip);
        EXPECT_EQ(quads.getMeshBottom(c.strip), c.baseY) << c.player;
        quads.playAnim(c.player, 2);
        quads.updateAnim(c.player, 1000);
        EXPECT_FALSE(quads.isAnimating(c.player));
        EXPECT_EQ(quads.getAnimCurrentFrameIndex(c.player), 1);
        EXPECT_EQ(quads.getMeshBottom(c.strip), c.baseY) << c.player;
        // Open, it reaches above the fourth row of items (base - 227 - 270).
        EXPECT_LT(quads.getMeshTop(c.strip), closed - 300) << c.player;
        EXPECT_LE(quads.getMeshTop(c.strip), c.baseY - 497) << c.player;
    }
    // The split menu's two players move the same quads.
    quads.setAnimFrame(24, 1);
    EXPECT_EQ(quads.getMeshTop(186), 507 - 498);
}

TEST_F(DemoQuads, EffectsMeterAndFrameFollowTheirDrivers) {
    loadScenes();
    // The star meter lights as many stars as its key.
    for (int lit = 0; lit <= 3; ++lit) {
        quads.setAnimFrame(1, lit);
        for (int star = 0; star < 3; ++star)
            EXPECT_EQ(alphaOf(96 + star), star < lit ? 1.0f : 0.25f) << lit << " " << star;
    }
    // The button flash ends by itself; the spinner turns until stopped.
    quads.playAnim(16, 2);
    quads.playAnim(17, 1);
    for (int frame = 0; frame < 300; ++frame) {
        quads.updateAnim(16, 34);
        quads.updateAnim(17, 34);
    }
    EXPECT_FALSE(quads.isAnimating(16));
    EXPECT_TRUE(quads.isAnimating(17));
    // The intro stops at key 1 for a tap, then runs to key 5.
    quads.playAnimAcross(0, 2, 0, 1);
    quads.updateAnim(0, 5000);
    EXPECT_FALSE(quads.isAnimating(0));
    EXPECT_EQ(quads.getAnimCurrentFrameIndex(0), 1);
    quads.playAnimAcross(0, 2, 1, 5);
    quads.updateAnim(0, 10000);
    EXPECT_EQ(quads.getAnimCurrentFrameIndex(0), 5);
    // Collecting plays a pop backward into the counter.
    quads.playAnimReverse(2, 2);
    quads.updateAnim(2, 1000);
    EXPECT_EQ(quads.getMeshY(73), quads.getMeshY(71));
    EXPECT_EQ(quads.getMeshWidth(73), quads.getMeshWidth(71));
    // The window frame covers the rectangle its group position and two times give.
    quads.setGroupPosition(71, 100, 50);
    quads.setAnimTime(18, 300);
    quads.setAnimTime(19, 200);
    int x = 0, y = 0, w = 0, h = 0;
    quads.getMeshBounds(137, x, y, w, h);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
    EXPECT_EQ(quads.getMeshRight(145), 400);
    EXPECT_EQ(quads.getMeshBottom(145), 250);
}

TEST_F(DemoQuads, SplashAndMenuReadOnTheScreen) {
    testsupport::GlesScreen screen{platform::GlesApi::ES2_0,
                                   testsupport::GlesScreen::Backing::Mesa};
    ASSERT_TRUE(screen.ok());
    writePictures();
    auto draw = [&](int scope) {
        screen.clearToBlack();
        quads.render(screen.graphics(), scope);
        return screen.frame();
    };
    quads.loadQuads(1);
    std::vector<uint8_t> frame = draw(1);
    EXPECT_TRUE(
        testsupport::pixelNear(testsupport::landscapePixel(frame, 20, 20), {255, 255, 255}));
    std::array<uint8_t, 4> const logo = testsupport::landscapePixel(frame, 420, 364);
    EXPECT_GT(logo[0], 200);  // the maker's orange
    EXPECT_LT(logo[2], 120);
    quads.freeQuads(1);

    quads.loadQuads(4);
    quads.setGroupVisible(49, true);
    frame = draw(1);
    for (int column = 0; column < 4; ++column) {
        // Each closed ribbon stands red at the bottom of its column, black above it.
        std::array<uint8_t, 4> const ribbon =
            testsupport::landscapePixel(frame, 128 + 256 * column - 60, 650);
        EXPECT_GT(ribbon[0], 140) << column;
        EXPECT_LT(ribbon[1], 90) << column;
        EXPECT_TRUE(testsupport::pixelNear(
            testsupport::landscapePixel(frame, 128 + 256 * column, 400), {0, 0, 0}))
            << column;
    }
}

}  // namespace
