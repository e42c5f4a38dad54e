// The OpenGL ES 1.1 2D back end on the recording GL table: the lazy 2D setup and its landscape
// projection, scissor boxes, the vertices of each primitive, texture switching and blending.
#include "microedition/iphone/GLES.h"
#include "microedition/iphone/GraphicsIPhoneGLES11.h"
#include "microedition/iphone/ImageIPhone.h"
#include "support/GlesScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using platform::GlesApi;
using testsupport::CapturedDraw;
using testsupport::DrawCapture;
using testsupport::GlCall;
using testsupport::GlesScreen;

namespace {

class GraphicsIPhoneGLES11Test : public ::testing::Test {
protected:
    // Must stay the first member: the three below are initialised from it in declaration order and
    // refer to what it holds.
    GlesScreen screen{GlesApi::ES1_1, GlesScreen::Backing::Recording};
    testsupport::RecordingGl& gl = screen.recorder();
    midp::GraphicsIPhoneGLES* g = screen.graphics();
    DrawCapture capture{gl};

    // Collects the integer arguments of one GL function in call order, so at(0) is the first call
    // since the last clear and back() the latest.
    std::vector<std::vector<long long>> intsOf(char const* name) {
        std::vector<std::vector<long long>> out;
        for (GlCall const& call : gl.callsTo(name))
            out.push_back(call.ints);
        return out;
    }
};

// Makes an opaque white image. The width is widened to size_t before multiplying so that the
// product is not formed in int. The result is a bare new object, which the tests hand to a
// ReferenceCountedPointer.
midp::ImageIPhone* makeImage(int width, int height) {
    platform::Bitmap picture{width, height, std::vector<uint32_t>(size_t(width) * height, ~0u)};
    return new midp::ImageIPhone(picture);
}

}  // namespace

TEST_F(GraphicsIPhoneGLES11Test, SetupRunsOncePerBindAndTurnsTheProjectionToLandscape) {
    ASSERT_TRUE(screen.ok());
    // What a 3D pass leaves on.
    for (int cap : {GL_DEPTH_TEST, GL_ALPHA_TEST, GL_CULL_FACE})
        screen.gles()->glEnable(cap);
    g->fillRect(0, 0, 10, 10);
    // The second fill belongs to the same bind and must reuse the setup, so glOrthof is still
    // counted once.
    g->fillRect(20, 0, 10, 10);
    EXPECT_EQ(gl.count("glOrthof"), 1);
    std::vector<GlCall> const ortho = gl.callsTo("glOrthof");
    EXPECT_EQ(ortho[0].floats, (std::vector<float>{0, 768, 0, 1024, -1, 1}));
    EXPECT_EQ(gl.callsTo("glRotatef").at(0).floats, (std::vector<float>{-90, 0, 0, 1}));
    EXPECT_EQ(gl.callsTo("glScalef").at(0).floats, (std::vector<float>{1, -1, 1}));
    std::vector<GlCall> const translations = gl.callsTo("glTranslatef");
    ASSERT_GE(translations.size(), 2u);
    // Matrix calls act on a vertex in reverse order: the last translation brings the landscape
    // centre (512, 384) to the origin, the turn and flip happen there, and the first translation
    // puts it at the centre of the 768 x 1024 surface, (384, 512).
    EXPECT_EQ(translations[0].floats, (std::vector<float>{384, 512, 0}));
    EXPECT_EQ(translations[1].floats, (std::vector<float>{-512, -384, 0}));
    // Depth off, alpha blending on, lighting, culling and the alpha test off.
    EXPECT_EQ(intsOf("glBlendFunc").at(0),
              (std::vector<long long>{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}));
    EXPECT_EQ(intsOf("glDepthMask").at(0), (std::vector<long long>{0}));
    // Each capability must be turned off exactly once over both fills. GL_LIGHTING is expected as
    // well, though the loop above did not enable it.
    std::vector<std::vector<long long>> const disabled = intsOf("glDisable");
    for (long long cap : {GL_LIGHTING, GL_ALPHA_TEST, GL_DEPTH_TEST, GL_CULL_FACE})
        EXPECT_EQ(std::count(disabled.begin(), disabled.end(), std::vector<long long>{cap}), 1)
            << cap;

    // bind2D marks the setup as due again, and the next drawing call carries it out.
    g->bind2D();
    g->fillRect(0, 0, 10, 10);
    EXPECT_EQ(gl.count("glOrthof"), 2);
}

TEST_F(GraphicsIPhoneGLES11Test, AFullClipDropsTheScissorTestAndASmallerOneSetsItsTurnedBox) {
    ASSERT_TRUE(screen.ok());
    g->fillRect(0, 0, 1, 1);
    EXPECT_EQ(intsOf("glDisable").back(), (std::vector<long long>{GL_SCISSOR_TEST}));
    EXPECT_EQ(g->getClipWidth(), 1024);
    EXPECT_EQ(g->getClipHeight(), 768);

    gl.clear();
    // Turning the box swaps its sides and measures from the far edges: the scissor x is 768 - 50 -
    // 100 = 618 and its y is 1024 - 100 - 200 = 724, with width 100 and height 200.
    g->setClip(100, 50, 200, 100);
    EXPECT_EQ(intsOf("glEnable"), (std::vector<std::vector<long long>>{{GL_SCISSOR_TEST}}));
    // Landscape x runs down the surface from its top, landscape y across it from the right.
    EXPECT_EQ(intsOf("glScissor"), (std::vector<std::vector<long long>>{{618, 724, 100, 200}}));

    // A box that starts before the corner but ends short of the far edge still clips.
    gl.clear();
    // The size equals the full screen, but the right edge is -10 + 1024 = 1014. Judging by size
    // alone would wrongly drop the scissor test.
    g->setClip(-10, -10, 1024, 768);
    EXPECT_EQ(intsOf("glScissor").size(), 1u);
}

TEST_F(GraphicsIPhoneGLES11Test, ClipRectIntersectsWithTheCurrentClip) {
    ASSERT_TRUE(screen.ok());
    g->setClip(100, 100, 200, 200);
    // Horizontally 100 to 300 meets 250 to 350 and leaves 250 to 300; vertically 100 to 300 meets
    // 50 to 150 and leaves 100 to 150.
    g->clipRect(250, 50, 100, 100);
    EXPECT_EQ(g->getClipX(), 250);
    EXPECT_EQ(g->getClipY(), 100);
    EXPECT_EQ(g->getClipWidth(), 50);
    EXPECT_EQ(g->getClipHeight(), 50);
    // Boxes that do not meet give a size of zero here, where the bitmap back end reports a
    // negative one.
    g->clipRect(0, 0, 10, 10);
    EXPECT_EQ(g->getClipWidth(), 0);
    EXPECT_EQ(g->getClipHeight(), 0);
}

TEST_F(GraphicsIPhoneGLES11Test, PrimitivesSendTheirVertices) {
    ASSERT_TRUE(screen.ok());
    struct Case {
        char const* what;
        std::function<void()> draw;
        int mode;
        // The x, y pairs in sending order. They can be compared exactly because values such as
        // 1.375 have an exact float form.
        std::vector<float> positions;
    };
    // Lines are sent from the smaller x to the larger, with 1 added to the larger x and to the
    // larger y: (10, 20) to (5, 30) becomes (5, 31) to (11, 20). A level line has 1 added to both
    // y values. Rectangles are shifted by 0.375 in both directions, and triangles go out as given.
    Case const cases[] = {
        {"rising line", [&] { g->drawLine(10, 20, 5, 30); }, GL_LINES, {5, 31, 11, 20}},
        {"falling line", [&] { g->drawLine(5, 10, 10, 30); }, GL_LINES, {5, 10, 11, 31}},
        {"level line", [&] { g->drawLine(0, 7, 9, 7); }, GL_LINES, {0, 8, 10, 8}},
        {"rectangle",
         [&] { g->drawRect(1, 2, 3, 4); },
         GL_LINE_LOOP,
         {1.375f, 2.375f, 1.375f, 6.375f, 4.375f, 6.375f, 4.375f, 2.375f}},
        {"filled rectangle",
         [&] { g->fillRect(1, 2, 3, 4); },
         GL_TRIANGLE_STRIP,
         {1.375f, 2.375f, 1.375f, 6.375f, 4.375f, 2.375f, 4.375f, 6.375f}},
        {"triangle",
         [&] { g->fillTriangle(1, 2, 3, 4, 5, 6); },
         GL_TRIANGLE_STRIP,
         {1, 2, 3, 4, 5, 6}},
    };
    for (Case const& c : cases) {
        // Clearing before each case lets the size check prove that one primitive makes exactly one
        // draw call.
        capture.clear();
        c.draw();
        ASSERT_EQ(capture.draws().size(), 1u) << c.what;
        EXPECT_EQ(capture.draws()[0].mode, c.mode) << c.what;
        EXPECT_EQ(capture.draws()[0].positions, c.positions) << c.what;
    }
}

TEST_F(GraphicsIPhoneGLES11Test, ArcsFanFromTheirCentreAndOnlyFullOutlinesDraw) {
    ASSERT_TRUE(screen.ok());
    // The point is the arc's centre here, while the bitmap back end takes it as the corner of the
    // box. The sizes are full widths, so the radii are 20 and 10 and the rim starts at (120, 200).
    g->fillArc(100, 200, 40, 20, 0, 90);
    ASSERT_EQ(capture.draws().size(), 1u);
    CapturedDraw const fan = capture.draws()[0];
    EXPECT_EQ(fan.mode, GL_TRIANGLE_FAN);
    // Eleven 8-degree steps, the end of the arc and the centre.
    ASSERT_EQ(fan.positions.size(), 13u * 2);
    EXPECT_EQ(fan.positions[0], 100);
    EXPECT_EQ(fan.positions[1], 200);
    EXPECT_NEAR(fan.positions[2], 120, 1e-4);
    // Index 25 is the y of the thirteenth and last vertex, the rim at 90 degrees: 200 plus the
    // radius 10.
    EXPECT_NEAR(fan.positions[25], 210, 1e-4);

    capture.clear();
    g->fillArc(0, 0, 10, 10, 0, -5);
    ASSERT_EQ(capture.draws().size(), 1u);
    // A negative extent is not dropped: it still sends a fan, of seven vertices.
    EXPECT_EQ(capture.draws()[0].positions.size(), 7u * 2);

    capture.clear();
    // One degree short of a full circle sends nothing, while 360 degrees sends eight draws even
    // with a start angle of 45.
    g->drawArc(0, 0, 30, 30, 0, 359);
    EXPECT_TRUE(capture.draws().empty());
    g->drawArc(0, 0, 30, 30, 45, 360);
    EXPECT_EQ(capture.draws().size(), 8u);

    // An arc of any size makes a bounded fan.
    capture.clear();
    g->fillArc(0, 0, 10, 10, 0, INT32_MIN);
    ASSERT_EQ(capture.draws().size(), 1u);
    // INT32_MIN cannot be negated within an int, and the vertex count must stay bounded for it
    // too: at most 8194 vertices of two floats.
    EXPECT_LE(capture.draws()[0].positions.size(), 2u * (65536 / 8 + 2));
}

TEST_F(GraphicsIPhoneGLES11Test, RegionsAnchorOnTheRegionAndMirrorByTransformTwo) {
    ASSERT_TRUE(screen.ok());
    midp::ReferenceCountedPointer<midp::ImageIPhone> image(makeImage(64, 32));
    // The anchor uses the 20 x 10 region, not the 64 x 32 image: x is 100 - 10 = 90 and y is 100 -
    // 10 = 90. Texels are in image pixels, running from (8, 4) to (28, 14).
    g->drawRegion(image, 8, 4, 20, 10, midp::Graphics::TRANS_NONE, 100, 100,
                  midp::Graphics::HCENTER | midp::Graphics::BOTTOM);
    ASSERT_EQ(capture.draws().size(), 1u);
    EXPECT_EQ(capture.draws()[0].mode, GL_TRIANGLE_STRIP);
    EXPECT_EQ(capture.draws()[0].positions,
              (std::vector<float>{90, 90, 90, 100, 110, 90, 110, 100}));
    EXPECT_EQ(capture.draws()[0].texels, (std::vector<float>{8, 4, 8, 14, 28, 4, 28, 14}));

    capture.clear();
    g->drawRegion(image, 0, 0, 20, 10, midp::Graphics::TRANS_MIRROR, 0, 0, 0);
    // Mirroring swaps the left and right positions and leaves the texels in order, so texel column
    // 0 lands at x = 20.
    EXPECT_EQ(capture.draws()[0].positions, (std::vector<float>{20, 0, 20, 10, 0, 0, 0, 10}));
    EXPECT_EQ(capture.draws()[0].texels, (std::vector<float>{0, 0, 0, 10, 20, 0, 20, 10}));
}

TEST_F(GraphicsIPhoneGLES11Test, TextureParametersAreSetOnlyWhenTheImageChanges) {
    ASSERT_TRUE(screen.ok());
    midp::ReferenceCountedPointer<midp::ImageIPhone> image(makeImage(100, 30));
    g->drawImage(image, 0, 0, 0);
    g->drawImage(image, 50, 0, 0);
    // A switch of image sets four parameters, so the totals of 4, 8 and 12 in this test mean one,
    // two and three switches.
    EXPECT_EQ(gl.count("glTexParameteri"), 4);
    EXPECT_EQ(gl.count("glTexImage2D"), 1);
    std::vector<GlCall> const matrices = gl.callsTo("glLoadMatrixf");
    ASSERT_EQ(matrices.size(), 1u);
    // 128x32 texture, flipped: t runs from the image height down.
    std::vector<float> const expected = {1.0f / 128, 0, 0, 0, 0, -1.0f / 32, 0, 0,
                                         0,          0, 1, 0, 0, 30.0f / 32, 0, 1};
    // The matrix is column by column, so a texel (x, y) becomes s = x / 128 and t = (30 - y) / 32:
    // y = 0 gives 30/32 and y = 30 gives 0.
    EXPECT_EQ(matrices[0].floats, expected);

    // New pixels are uploaded again, even for the same image.
    image->invalidate();
    g->drawImage(image, 0, 0, 0);
    // The total of two covers the first upload and the one after invalidate.
    EXPECT_EQ(gl.count("glTexSubImage2D"), 2);
    EXPECT_EQ(gl.count("glTexParameteri"), 8);

    // A new paint forgets the image.
    g->bind2D();
    g->drawImage(image, 0, 0, 0);
    EXPECT_EQ(gl.count("glTexParameteri"), 12);
}

TEST_F(GraphicsIPhoneGLES11Test, ImagesKeepTheirBlendForShapesUntilTheNextSetup) {
    ASSERT_TRUE(screen.ok());
    midp::ReferenceCountedPointer<midp::ImageIPhone> image(makeImage(4, 4));
    g->drawImage(image, 0, 0, 0);
    // The fill must not set a blend of its own: the two calls counted below are the one from setup
    // and the one from the image. For opaque colours both blends give the same result.
    g->fillRect(0, 0, 5, 5);
    std::vector<std::vector<long long>> blends = intsOf("glBlendFunc");
    ASSERT_EQ(blends.size(), 2u);
    EXPECT_EQ(blends.back(), (std::vector<long long>{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}));
    // Switching back to shapes turns texturing off on both units.
    EXPECT_EQ(intsOf("glDisable").back(), (std::vector<long long>{GL_TEXTURE_2D}));

    g->bind2D();
    g->fillRect(0, 0, 5, 5);
    EXPECT_EQ(intsOf("glBlendFunc").back(),
              (std::vector<long long>{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}));
}

TEST_F(GraphicsIPhoneGLES11Test, TheTurnedViewportMovesRectanglesAndRegionsButNotLines) {
    ASSERT_TRUE(screen.ok());
    // A quarter turn: (x, y) draws at (100 - y, 200 + x).
    static_cast<midp::GraphicsIPhoneGLES*>(g)->setViewport(100, 200, 1);
    // The 0.375 shift is added before the turn: the corner (0.375, 0.375) goes to (100 - 0.375,
    // 200 + 0.375), and (0.375, 20.375) goes to (79.625, 200.375).
    g->fillRect(0, 0, 10, 20);
    EXPECT_EQ(capture.draws().at(0).positions,
              (std::vector<float>{99.625f, 200.375f, 79.625f, 200.375f, 99.625f, 210.375f, 79.625f,
                                  210.375f}));
    midp::ReferenceCountedPointer<midp::ImageIPhone> image(makeImage(8, 8));
    g->drawImage(image, 0, 0, 0);
    EXPECT_EQ(capture.draws().at(1).positions,
              (std::vector<float>{100, 200, 92, 200, 100, 208, 92, 208}));
    // A line keeps its usual coordinates, with 1 added to the larger x and to both y values, as if
    // no viewport were set.
    g->drawLine(0, 0, 5, 0);
    EXPECT_EQ(capture.draws().at(2).positions, (std::vector<float>{0, 1, 6, 1}));

    g->clearViewport();
    g->fillRect(0, 0, 1, 1);
    EXPECT_EQ(capture.draws().at(3).positions.at(0), 0.375f);
}

TEST_F(GraphicsIPhoneGLES11Test, ColourGoesToGLAndComesBackAfterSetup) {
    ASSERT_TRUE(screen.ok());
    // The top byte is ignored and the colour goes out opaque: 0xFF, 0x10 and 0x20 become 255, 16
    // and 32 with alpha 255. It is sent at once, before any drawing.
    g->setColor(0x80FF1020);
    EXPECT_EQ(intsOf("glColor4ub"), (std::vector<std::vector<long long>>{{255, 16, 32, 255}}));
    gl.clear();
    // The first fill runs the setup, which must send the current colour once more without another
    // setColor.
    g->fillRect(0, 0, 1, 1);
    EXPECT_EQ(intsOf("glColor4ub"), (std::vector<std::vector<long long>>{{255, 16, 32, 255}}));
}

TEST_F(GraphicsIPhoneGLES11Test, TranslationMovesTheModelViewAndStartsEachSetupAtZero) {
    ASSERT_TRUE(screen.ok());
    // Runs the setup now, so that its own translations are cleared from the log and the two from
    // translate() stand alone.
    g->fillRect(0, 0, 1, 1);
    gl.clear();
    // translate() first takes out the old offset, zero here, and then applies the new one, which
    // makes two GL calls.
    g->translate(10, 20);
    std::vector<GlCall> moves = gl.callsTo("glTranslatef");
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].floats, (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(moves[1].floats, (std::vector<float>{10, 20, 0}));

    g->bind2D();
    gl.clear();
    g->fillRect(0, 0, 1, 1);
    EXPECT_EQ(g->getTranslateX(), 0);
    EXPECT_EQ(g->getTranslateY(), 0);
    // Identity, then the old translation taken back out: the model view ends at identity.
    moves = gl.callsTo("glTranslatef");
    ASSERT_GE(moves.size(), 3u);
    // Read from the end because the setup's projection translations come earlier in the log.
    EXPECT_EQ(moves[moves.size() - 3].floats, (std::vector<float>{10, 20, 0}));
    EXPECT_EQ(moves[moves.size() - 2].floats, (std::vector<float>{-10, -20, 0}));
    EXPECT_EQ(moves.back().floats, (std::vector<float>{0, 0, 0}));
}
