// The quad layer drawn on Mesa through both OpenGL ES 2D back ends: quads of every anchor and
// transform land on their pixels of the landscape screenshot, and animations sampled at
// several times show the positions, sizes and colours their keys give, the frame stretched by
// its two pixel-timed animations included.
#include "support/QuadManager.h"

#include "support/GlesScreen.h"
#include "support/MesaGl.h"
#include "support/QuadFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

namespace q = content::quads;
using platform::GlesApi;
using testsupport::flatQuad;
using testsupport::GlesScreen;
using Rgb = std::array<int, 3>;

constexpr Rgb BLACK = {0, 0, 0};
constexpr Rgb RED = {255, 0, 0};
constexpr Rgb GREEN = {0, 255, 0};
constexpr Rgb BLUE = {0, 0, 255};
constexpr Rgb WHITE = {255, 255, 255};
constexpr Rgb YELLOW = {255, 255, 0};
constexpr Rgb MAGENTA = {255, 0, 255};
constexpr Rgb CYAN = {0, 255, 255};

constexpr int BANDS_KEY = 70;    // rows: red over blue
constexpr int COLUMNS_KEY = 63;  // columns: green beside magenta

// Quads of the layout scene, by index.
enum Layout {
    TOP_LEFT,
    CENTRED,
    RIGHT_BOTTOM,
    FULL_WIDTH,
    TURNED,
    HALF_ALPHA,
    TEXTURED,
    MIRRORED,
    NO_SIZE,
    TOP_SCOPE,
    ADDITIVE,
    ANIMATED,
    IN_GROUP,  // the one quad of group 1
    LAYOUT_QUADS
};
constexpr int FRAME_GROUP = 2;
constexpr int MOVE_ANIM = 0;
constexpr int FRAME_WIDTH_ANIM = 1;
constexpr int FRAME_HEIGHT_ANIM = 2;

q::QuadFile layoutFile() {
    q::QuadFile file;
    file.images = {BANDS_KEY, COLUMNS_KEY};
    file.textures = {{0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, -16, 0}, {0, 1, 0, 0, 0, 0, 0}};
    file.groups.resize(3);
    file.groups[1].parent = 0;
    file.groups[2].parent = 0;
    file.quads.resize(LAYOUT_QUADS);
    auto set = [&file](int index, q::Quad quad, uint8_t anchor = 0) {
        quad.anchor = anchor;
        file.quads[static_cast<size_t>(index)] = quad;
    };
    set(TOP_LEFT, flatQuad(60, 35, 100, 50, 0xFF0000, 1));
    set(CENTRED, flatQuad(-10, 0, 40, 40, 0x00FF00), 2 | 0x10);
    set(RIGHT_BOTTOM, flatQuad(-50, -40, 60, 30, 0x0000FF), 4 | 0x20);
    set(FULL_WIDTH, flatQuad(0, -3, -1, 6, 0xFFFFFF), 2 | 0x20);
    q::Quad turned = flatQuad(200, 200, 80, 20, 0xFFFF00);
    turned.rotation = 90;
    set(TURNED, turned);
    q::Quad half = flatQuad(300, 300, 40, 40, 0xFFFFFF);
    half.alpha = 0x8000;
    set(HALF_ALPHA, half);
    q::Quad textured = flatQuad(400, 200, 64, 64, 0xFFFFFF);
    textured.texture = 0;
    set(TEXTURED, textured);
    q::Quad mirrored = flatQuad(500, 200, 64, 64, 0xFFFFFF);
    mirrored.texture = 1;
    set(MIRRORED, mirrored);
    q::Quad inGroup = flatQuad(50, 50, 20, 20, 0x00FFFF);
    inGroup.group = 1;
    set(IN_GROUP, inGroup);
    set(NO_SIZE, flatQuad(700, 100, 40, 40, 0xFF0000));
    set(TOP_SCOPE, flatQuad(800, 100, 40, 40, 0xFF00FF, 4));
    q::Quad additive = flatQuad(600, 300, 40, 40, 0xFFFFFF);
    additive.texture = 2;
    additive.alpha = 0x8000;
    set(ADDITIVE, additive);
    set(ANIMATED, flatQuad(100, 500, 20, 20, 0xFFFFFF));

    // Over one second the animated quad moves 200 pixels right, widens from 20 to 60 and
    // fades from opaque to a quarter.
    q::Animation move;
    move.attributes = {{ANIMATED, q::OFFSET_X}, {ANIMATED, q::WIDTH}, {ANIMATED, q::ALPHA}};
    move.keys = {{1000, {0, 20 << 16, 0x10000}}, {0, {200 << 16, 60 << 16, 0x4000}}};
    file.animations.push_back(move);

    // The frame: red corners, green edges, a blue centre.
    q::StretchFrame frame;
    frame.group = FRAME_GROUP;
    frame.corner = 16;
    for (int piece = 0; piece < 9; ++piece) {
        bool const corner = piece % 2 == 0 && piece != 4;
        uint32_t const rgb = piece == 4 ? 0x0000FF : corner ? 0xFF0000 : 0x00FF00;
        frame.pieces[piece] = {-1, static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                               static_cast<uint8_t>(rgb)};
    }
    EXPECT_TRUE(q::addStretchFrame(file, frame));
    std::string error;
    EXPECT_TRUE(q::linkQuadRanges(file, error)) << error;
    return file;
}

class QuadManagerMesa : public ::testing::TestWithParam<GlesApi> {
protected:
    GlesScreen screen{GetParam(), GlesScreen::Backing::Mesa};
    testsupport::QuadEngine setup;
    QuadManager& quads = setup.quads();
    std::vector<uint8_t> frame;

    void SetUp() override {
        ASSERT_TRUE(screen.ok());
        testsupport::writeQuadImage(
            setup.folders(), BANDS_KEY, 16, 16,
            testsupport::bandedPicture(16, 16, {{255, 0, 0, 255}, {0, 0, 255, 255}}));
        std::vector<uint8_t> columns;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                std::array<uint8_t, 4> const pixel = x < 8
                                                         ? std::array<uint8_t, 4>{0, 255, 0, 255}
                                                         : std::array<uint8_t, 4>{255, 0, 255, 255};
                columns.insert(columns.end(), pixel.begin(), pixel.end());
            }
        }
        testsupport::writeQuadImage(setup.folders(), COLUMNS_KEY, 16, 16, columns);
        testsupport::loadQuadFile(quads, layoutFile());
        quads.loadQuads(0);
    }
    void draw(int scope = 1) {
        screen.clearToBlack();
        quads.render(screen.graphics(), scope);
        frame = screen.frame();
    }
    ::testing::AssertionResult at(int x, int y, Rgb rgb, int tolerance = 8) {
        std::array<uint8_t, 4> const pixel = testsupport::landscapePixel(frame, x, y);
        if (testsupport::pixelNear(pixel, rgb, tolerance))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is " << int(pixel[0])
                                             << " " << int(pixel[1]) << " " << int(pixel[2]);
    }
    // The run of non-black pixels along row y from x0: its first and one-past-last column.
    std::pair<int, int> runAlong(int y, int x0, int x1) {
        int first = -1;
        int end = -1;
        for (int x = x0; x < x1; ++x) {
            bool const lit =
                !testsupport::pixelNear(testsupport::landscapePixel(frame, x, y), BLACK, 8);
            if (lit && first < 0)
                first = x;
            if (lit)
                end = x + 1;
        }
        return {first, end};
    }
};

TEST_P(QuadManagerMesa, AnchorsAndTransformsLandOnTheirPixels) {
    quads.setGroupPosition(1, 100, 400);
    quads.setMeshBounds(NO_SIZE, 700, 100, -40, 40, 18);
    quads.setGroupVisible(FRAME_GROUP, false);
    draw();

    // Top left, edges inclusive of their first and last pixel.
    EXPECT_TRUE(at(10, 10, RED));
    EXPECT_TRUE(at(109, 59, RED));
    EXPECT_TRUE(at(110, 35, BLACK));
    EXPECT_TRUE(at(60, 60, BLACK));
    // Centred on the layout, 10 pixels left of the middle.
    EXPECT_TRUE(at(482, 364, GREEN));
    EXPECT_TRUE(at(521, 403, GREEN));
    EXPECT_TRUE(at(481, 384, BLACK));
    EXPECT_TRUE(at(522, 384, BLACK));
    // From the bottom right corner.
    EXPECT_TRUE(at(944, 713, BLUE));
    EXPECT_TRUE(at(1003, 742, BLUE));
    EXPECT_TRUE(at(1004, 728, BLACK));
    // Width -1 spans the layout.
    EXPECT_TRUE(at(0, 765, WHITE));
    EXPECT_TRUE(at(1023, 767, WHITE));
    EXPECT_TRUE(at(512, 761, BLACK));
    // A quarter turn stands the 80 x 20 bar upright.
    EXPECT_TRUE(at(200, 165, YELLOW));
    EXPECT_TRUE(at(200, 235, YELLOW));
    EXPECT_TRUE(at(225, 200, BLACK));
    // Half alpha over black.
    EXPECT_TRUE(at(300, 300, {128, 128, 128}, 10));
    // The image's top row at the quad's top; mirrored columns swap sides.
    EXPECT_TRUE(at(400, 180, RED));
    EXPECT_TRUE(at(400, 220, BLUE));
    EXPECT_TRUE(at(480, 200, MAGENTA));
    EXPECT_TRUE(at(520, 200, GREEN));
    // The group's position moves its quads.
    EXPECT_TRUE(at(150, 450, CYAN));
    EXPECT_TRUE(at(50, 50, RED));
    // A quad turned inside out draws nothing; another scope is not drawn.
    EXPECT_TRUE(at(700, 100, BLACK));
    EXPECT_TRUE(at(800, 100, BLACK));
    // Additive blending adds half the texture to what is there.
    EXPECT_TRUE(at(600, 290, {128, 0, 0}, 10));

    // Another scope draws only the quads that share a bit with it.
    draw(4);
    EXPECT_TRUE(at(800, 100, MAGENTA));
    EXPECT_TRUE(at(10, 10, BLACK));
}

TEST_P(QuadManagerMesa, AnimationSampledAtSeveralTimes) {
    quads.setGroupVisible(FRAME_GROUP, false);
    struct Sample {
        int ms;
        int left, right;  // lit columns along the quad's middle row
        int grey;         // the quad's colour over black
    };
    // x = 100 + 200 t, width 20 + 40 t, alpha 1 - 0.75 t.
    Sample const samples[] = {
        {0, 90, 110, 255},
        {250, 135, 165, 207},
        {500, 180, 220, 159},
        {1000, 270, 330, 64},
    };
    quads.playAnim(MOVE_ANIM, 0);
    int time = 0;
    for (Sample const& s : samples) {
        quads.updateAnim(MOVE_ANIM, s.ms - time);
        time = s.ms;
        draw();
        std::pair<int, int> const run = runAlong(500, 0, 1024);
        EXPECT_EQ(run.first, s.left) << s.ms;
        EXPECT_EQ(run.second, s.right) << s.ms;
        int const centre = (s.left + s.right) / 2;
        EXPECT_TRUE(at(centre, 500, {s.grey, s.grey, s.grey}, 6)) << s.ms;
        EXPECT_EQ(quads.getMeshX(ANIMATED), centre) << s.ms;
    }
    EXPECT_FALSE(quads.isAnimating(MOVE_ANIM));
}

TEST_P(QuadManagerMesa, FrameStretchesToTheSizeItsAnimationTimesGive) {
    for (int q = 0; q < LAYOUT_QUADS; ++q)
        quads.setMeshVisible(q, false);
    struct Size {
        int left, top, width, height;
    };
    for (Size const s : {Size{100, 100, 300, 200}, Size{600, 400, 40, 33}, Size{50, 600, 20, 10}}) {
        quads.setGroupPosition(FRAME_GROUP, static_cast<float>(s.left), static_cast<float>(s.top));
        quads.setAnimTime(FRAME_WIDTH_ANIM, s.width);
        quads.setAnimTime(FRAME_HEIGHT_ANIM, s.height);
        draw();
        int const right = s.left + s.width;
        int const bottom = s.top + s.height;
        std::string const name = std::to_string(s.width) + "x" + std::to_string(s.height);
        // The whole frame and nothing around it.
        EXPECT_EQ(runAlong(s.top + s.height / 2, 0, 1024), std::make_pair(s.left, right)) << name;
        EXPECT_TRUE(at(s.left, s.top, RED)) << name;
        EXPECT_TRUE(at(right - 1, bottom - 1, RED)) << name;
        EXPECT_TRUE(at(s.left - 1, s.top, BLACK)) << name;
        EXPECT_TRUE(at(s.left, bottom, BLACK)) << name;
        if (s.width > 32 && s.height > 32) {
            EXPECT_TRUE(at(s.left + 15, s.top + 15, RED)) << name;
            EXPECT_TRUE(at(s.left + 16, s.top + 8, GREEN)) << name;
            EXPECT_TRUE(at(right - 17, s.top + 8, GREEN)) << name;
            EXPECT_TRUE(at(right - 16, s.top + 8, RED)) << name;
            EXPECT_TRUE(at(s.left + 8, bottom - 17, GREEN)) << name;
            EXPECT_TRUE(at(s.left + s.width / 2, s.top + s.height / 2, BLUE)) << name;
        }
    }
    // No size, or a negative one: nothing at all.
    for (int size : {0, -40}) {
        quads.setAnimTime(FRAME_WIDTH_ANIM, size);
        quads.setAnimTime(FRAME_HEIGHT_ANIM, 50);
        draw();
        EXPECT_EQ(runAlong(625, 0, 1024).first, -1) << size;
    }
}

INSTANTIATE_TEST_SUITE_P(Apis, QuadManagerMesa, ::testing::Values(GlesApi::ES1_1, GlesApi::ES2_0),
                         [](::testing::TestParamInfo<GlesApi> const& info) {
                             return info.param == GlesApi::ES1_1 ? "ES11" : "ES20";
                         });

}  // namespace
