// The 2D animations: tables read from writer-made files in a temporary bundle, frames drawn
// into a bitmap and checked with pixel probes, and the player's frame stepping.
#include "generic/AnimationManager.h"

#include "content/Animation2DWriter.h"
#include "content/PngWriter.h"
#include "game/AppEngine.h"
#include "microedition/DataInputStream.h"
#include "microedition/Graphics.h"
#include "microedition/Image.h"
#include "support/ByteStreams.h"
#include "support/GameFolders.h"
#include "support/GlesScreen.h"
#include "support/ImageProbe.h"
#include "support/MesaGl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using content::Animation2D;
using content::Frame2D;
using content::Primitive2D;
using content::SubImage2D;
using midp::ReferenceCountedPointer;

constexpr uint32_t ORANGE = 0xFFFF8000;
constexpr uint32_t TEAL = 0xFF008080;
constexpr uint32_t RED = 0xFFFF0000;
constexpr uint32_t BLUE = 0xFF0000FF;

std::string bytesOf(std::vector<uint8_t> const& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A 4 x 2 picture: left half red, right half blue.
std::vector<uint8_t> halfAndHalfPng() {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            uint8_t const pixel[4] = {uint8_t(x < 2 ? 255 : 0), 0, uint8_t(x < 2 ? 0 : 255), 255};
            rgba.insert(rgba.end(), pixel, pixel + 4);
        }
    }
    return content::writePng(4, 2, rgba);
}

// Animation 0: three frames of 100, 50 and 200 ms:
//   0: colour 0, a 10 x 10 filled square at (2, 2), then the picture at (20, 2);
//   1: no primitives;
//   2: a kind-9 primitive, then colour 1 and a 4 x 4 square at (0, 0) - still drawn;
// Animation 1: one frame: colour 1, a clip to (0, 0, 24, 5), then a 10 x 10 square: only its
//   top half shows; then the mirrored picture at (20, 2), inside the clip.
// Animation 2: one frame: colour 0, a line and a triangle. 47 of the 48 slots are used.
std::vector<Animation2D> animations() {
    Frame2D square{100,
                   {Primitive2D::colour(0), Primitive2D::fillRect(2, 2, 10, 10),
                    Primitive2D::region(0, 20, 2)}};
    Frame2D empty{50, {}};
    Frame2D skipped{200, {{9, {}}, Primitive2D::colour(1), Primitive2D::fillRect(0, 0, 4, 4)}};
    Frame2D clipped{80,
                    {Primitive2D::colour(1), Primitive2D::clip(0, 0, 24, 5),
                     Primitive2D::fillRect(0, 0, 10, 10), Primitive2D::mirroredRegion(0, 20, 2)}};
    Frame2D shapes{60,
                   {Primitive2D::colour(0), Primitive2D::line(3, 0, 3, 9),
                    Primitive2D::triangle(10, 0, 20, 10)}};
    return {{{square, empty, skipped}}, {{clipped}}, {{shapes}}};
}

std::vector<SubImage2D> subImages() {
    std::vector<SubImage2D> records(12);
    records[0] = {0, 1, 0, 2, 2};  // the picture's middle: one red column, one blue
    return records;
}

class Animations2D : public testing::Test {
protected:
    Animations2D() {
        m_folders.bundle().write("res/animdata.bin",
                                 bytesOf(content::writeAnimations2D(animations())));
        m_folders.bundle().write("res/image.bin", bytesOf(content::writeSubImages2D(subImages())));
        m_folders.bundle().write("res/color.bin",
                                 bytesOf(content::writeColours2D({{255, 128, 0}, {0, 128, 128}})));
        m_folders.bundle().write("res/loading_run.png", bytesOf(halfAndHalfPng()));
        ResourceManager& resources = *m_engine.getResourceManager();
        AnimationManagerData& data = *m_engine.getAnimManData();
        EXPECT_TRUE(AnimationManager::loadSubimageFile(data, resources));
        EXPECT_TRUE(AnimationManager::loadAnimFile(data, resources));
        EXPECT_TRUE(AnimationManager::loadColorsFile(data, resources));
        EXPECT_TRUE(AnimationManager::loadImage(resources, 231));
    }

    // A 48 x 16 bitmap canvas, and its pixel at (x, y) in the bitmap back end's drawing
    // coordinates.
    struct Canvas {
        ReferenceCountedPointer<midp::Image> image{midp::Image::createImage(48, 16)};
        ReferenceCountedPointer<midp::Graphics> g{image->getGraphics()};
        Canvas() { g->setClip(0, 0, 48, 16); }
        uint32_t at(int x, int y) const { return testsupport::pixelAt(*image, x, y); }
        // Strokes fall on pixel edges: ink on either side of x counts.
        bool strokeAt(int x, int y) const { return at(x - 1, y) != 0 || at(x, y) != 0; }
        int inked() const {
            return testsupport::countPixels(*image, [](uint32_t p) { return p != 0; });
        }
    };

    testsupport::GameFolders m_folders;
    AppEngine m_engine;
};

TEST_F(Animations2D, TheTablesGiveFramesAndDurations) {
    EXPECT_EQ(AnimationManager::getAnimFrameCount(0), 3);
    EXPECT_EQ(AnimationManager::getAnimFrameCount(1), 1);
    EXPECT_EQ(AnimationManager::getAnimFrameCount(2 | AnimationManager::ID_FLAG), 1);
    EXPECT_EQ(AnimationManager::getAnimFrameCount(3), -1);
    EXPECT_EQ(AnimationManager::getAnimFrameCount(-1), -1);
    EXPECT_EQ(AnimationManager::getAnimFrameDuration(0, 2), 200);
    EXPECT_EQ(AnimationManager::getAnimFrameDuration(1, 0), 80);
    EXPECT_EQ(AnimationManager::getAnimFrameDuration(1, 1), 0);  // past the animation
    AnimationManagerData const& data = *m_engine.getAnimManData();
    EXPECT_EQ(data.firstFrames[2], 4);
    EXPECT_EQ(data.players.length, 48);
    struct Case {
        int kind;
        int slots;
    };
    for (Case c : {Case{0, 4}, Case{11, 4}, Case{1, 5}, Case{6, 5}, Case{8, 5}, Case{12, 5},
                   Case{7, 3}, Case{10, 2}, Case{9, 1}, Case{13, 1}, Case{255, 1}})
        EXPECT_EQ(AnimationManager::getNumAttributes(c.kind), c.slots) << c.kind;
}

TEST_F(Animations2D, FramesDrawTheirPrimitivesInOrder) {
    Canvas square;
    AnimationManager::drawAnimFrame(square.g, 0, 0, 0, 0);
    EXPECT_EQ(square.at(2, 2), ORANGE);
    EXPECT_EQ(square.at(11, 11), ORANGE);
    EXPECT_EQ(square.at(12, 12), 0u);
    EXPECT_EQ(square.at(1, 5), 0u);
    // The sub-image is the picture's middle two columns, untransformed, top-left at (20, 2).
    EXPECT_EQ(square.at(20, 2), RED);
    EXPECT_EQ(square.at(21, 3), BLUE);
    EXPECT_EQ(square.at(22, 2), 0u);

    Canvas moved;
    AnimationManager::drawAnimFrame(moved.g, 0, 0, 5, 1);
    EXPECT_EQ(moved.at(7, 3), ORANGE);
    EXPECT_EQ(moved.at(6, 3), 0u);

    Canvas empty;
    AnimationManager::drawAnimFrame(empty.g, 0, 1, 0, 0);
    EXPECT_EQ(empty.inked(), 0);

    // The kind-9 primitive takes one slot; the colour and square after it are drawn.
    Canvas skipped;
    AnimationManager::drawAnimFrame(skipped.g, 0, 2, 0, 0);
    EXPECT_EQ(skipped.at(0, 0), TEAL);
    EXPECT_EQ(skipped.at(3, 3), TEAL);
    EXPECT_EQ(skipped.inked(), 16);

    Canvas clipped;
    AnimationManager::drawAnimFrame(clipped.g, 1, 0, 0, 0);
    EXPECT_EQ(clipped.at(9, 4), TEAL);
    EXPECT_EQ(clipped.at(9, 5), 0u);
    // The bitmap back end draws no transformed regions: the mirrored picture is left out here
    // and checked on the GL back end below.
    EXPECT_EQ(clipped.inked(), 50);

    Canvas shapes;
    AnimationManager::drawAnimFrame(shapes.g, 2, 0, 0, 0);
    EXPECT_TRUE(shapes.strokeAt(3, 5));   // the line down x = 3
    EXPECT_EQ(shapes.at(11, 8), ORANGE);  // the triangle (10, 0), (20, 10), (10, 10)
    EXPECT_EQ(shapes.at(19, 1), 0u);
    EXPECT_EQ(shapes.at(35, 5), 0u);  // an outline leaves the middle empty
    EXPECT_NE(testsupport::countPixels(*shapes.image, [](uint32_t p) { return p == ORANGE; }), 0);

    // Nothing for ids and frames outside the tables, or a negative animation.
    Canvas none;
    for (int animation : {-1, 3, 7})
        AnimationManager::drawAnimFrame(none.g, animation, 0, 0, 0);
    AnimationManager::drawAnimFrame(none.g, 0, 3, 0, 0);
    AnimationManager::drawAnimFrame(none.g, 0, -1, 0, 0);
    AnimationManager::drawAnimFrame(nullptr, 0, 0, 0, 0);
    EXPECT_EQ(none.inked(), 0);
}

TEST_F(Animations2D, EllipsesAreOutlinedOrFilled) {
    Frame2D ellipses{10,
                     {Primitive2D::colour(1), Primitive2D::ellipse(0, 0, 12, 12),
                      Primitive2D::fillEllipse(20, 0, 12, 12), Primitive2D::rect(36, 0, 8, 8)}};
    std::vector<uint8_t> const file = content::writeAnimations2D({{{ellipses}}, {}, {}});
    ReferenceCountedPointer<midp::InputStream> stream(testsupport::byteStream(file));
    ReferenceCountedPointer<midp::DataInputStream> in(new midp::DataInputStream(stream));
    ASSERT_TRUE(AnimationManager::readAnimFile(*m_engine.getAnimManData(), *in));
    Canvas canvas;
    AnimationManager::drawAnimFrame(canvas.g, 0, 0, 0, 0);
    EXPECT_EQ(canvas.at(6, 6), 0u);      // an outline leaves the middle empty
    EXPECT_TRUE(canvas.strokeAt(0, 6));  // its left edge
    EXPECT_EQ(canvas.at(26, 6), TEAL);   // the filled one
    EXPECT_EQ(canvas.at(20, 0), 0u);     // outside its corner
    EXPECT_EQ(canvas.at(40, 4), 0u);     // the rectangle outline, w - 1 by h - 1
    EXPECT_TRUE(canvas.strokeAt(36, 4));
    EXPECT_EQ(canvas.at(44, 4), 0u);
}

TEST_F(Animations2D, ImagesLoadOnlyFromTheirTableAndOnce) {
    AnimationManagerData& data = *m_engine.getAnimManData();
    ResourceManager& resources = *m_engine.getResourceManager();
    midp::Image* loaded = data.images[0][0];
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getWidth(), 4);
    EXPECT_TRUE(AnimationManager::loadImage(resources, 231));
    EXPECT_EQ(data.images[0][0], loaded);
    EXPECT_FALSE(AnimationManager::loadImage(resources, 230));
    EXPECT_FALSE(AnimationManager::loadImage(resources, -1));

    AnimationManager::unloadImage(230);  // not in the table: nothing changes
    EXPECT_EQ(data.images[0][0], loaded);
    AnimationManager::unloadImage(231);
    EXPECT_EQ(data.images[0][0], nullptr);
    Canvas canvas;  // the image primitive now draws nothing; the square still does
    AnimationManager::drawAnimFrame(canvas.g, 0, 0, 0, 0);
    EXPECT_EQ(canvas.at(20, 2), 0u);
    EXPECT_EQ(canvas.at(2, 2), ORANGE);
}

TEST_F(Animations2D, APlayerStepsOneFrameAtATimeAndStopsOnItsLastFrame) {
    AnimPlayer player;
    Canvas before;
    player.drawAnim(before.g, 0, 0);  // nothing set
    EXPECT_EQ(before.inked(), 0);
    EXPECT_FALSE(player.updateAnim(100));

    player.startAnim(0, 0);
    EXPECT_EQ(player.getFlags(), AnimPlayer::ENABLED | AnimPlayer::RUNNING);
    EXPECT_FALSE(player.updateAnim(100));  // not past the 100 ms of frame 0
    EXPECT_TRUE(player.updateAnim(1000));  // one frame only, the excess kept
    EXPECT_EQ(player.getFrame(), 1);
    EXPECT_EQ(player.getTimeInFrame(), 1000);
    EXPECT_TRUE(player.updateAnim(0));
    EXPECT_EQ(player.getFrame(), 2);
    EXPECT_EQ(player.getTimeInFrame(), 950);
    EXPECT_TRUE(player.updateAnim(0));
    EXPECT_EQ(player.getFrame(), 2);  // stopped on the last frame
    EXPECT_FALSE(player.isRunning());
    EXPECT_FALSE(player.updateAnim(500));

    Canvas last;
    player.drawAnim(last.g, 0, 0);
    EXPECT_EQ(last.at(0, 0), TEAL);

    // The same animation without restart keeps its frame; with restart it starts over.
    player.startAnim(0, AnimPlayer::LOOP);
    EXPECT_EQ(player.getFrame(), 2);
    EXPECT_TRUE(player.updateAnim(1000));
    EXPECT_EQ(player.getFrame(), 0);  // looping wraps
    EXPECT_TRUE(player.isRunning());
    player.startAnim(0, AnimPlayer::RESTART);
    EXPECT_EQ(player.getFrame(), 0);
    EXPECT_EQ(player.getTimeInFrame(), 0);
    player.startAnim(1, 0);
    EXPECT_EQ(player.getAnimation(), 1);
    EXPECT_TRUE(player.updateAnim(81));
    EXPECT_EQ(player.getFrame(), 0);
    EXPECT_FALSE(player.isRunning());

    player.nextFrame();  // a one-frame animation stays on it
    EXPECT_EQ(player.getFrame(), 0);
    player.prevFrame();
    EXPECT_EQ(player.getFrame(), 0);
}

// The game draws through the GL back end in landscape: the frame lands at its drawing position,
// the mirrored picture flipped, over a full-screen rectangle of colour 1.
TEST_F(Animations2D, FramesLandInLandscapeOnTheGlBackEnd) {
    testsupport::GlesScreen screen(platform::GlesApi::ES2_0,
                                   testsupport::GlesScreen::Backing::Mesa);
    ASSERT_TRUE(screen.ok());
    midp::Graphics* g = screen.graphics();
    AnimationManager::setColor(g, 1);
    g->fillRect(0, 0, 1024, 768);
    int const x = 1024 / 8 * 7;
    int const y = 768 / 8 * 7;
    AnimationManager::drawAnimFrame(g, 0, 0, x, y);
    AnimationManager::drawAnimFrame(g, 1, 0, 100, 100);
    std::vector<uint8_t> const frame = screen.frame();
    auto at = [&frame](int px, int py, std::array<int, 3> rgb) {
        return testsupport::pixelNear(testsupport::landscapePixel(frame, px, py), rgb, 8);
    };
    std::array<int, 3> const teal = {0, 128, 128};
    std::array<int, 3> const orange = {255, 128, 0};
    std::array<int, 3> const red = {255, 0, 0};
    std::array<int, 3> const blue = {0, 0, 255};
    EXPECT_TRUE(at(10, 10, teal));
    EXPECT_TRUE(at(x + 2, y + 2, orange));
    EXPECT_TRUE(at(x + 11, y + 11, orange));
    EXPECT_TRUE(at(x + 20, y + 2, red));
    EXPECT_TRUE(at(x + 21, y + 3, blue));
    EXPECT_TRUE(at(x + 22, y + 2, teal));
    EXPECT_TRUE(at(100 + 20, 100 + 2, blue));  // mirrored
    EXPECT_TRUE(at(100 + 21, 100 + 3, red));
}

// Files that break the fixed table sizes load as empty tables.
TEST(Animations2DFiles, TablesThatDoNotFitLoadAsEmpty) {
    AppEngine engine;
    AnimationManagerData& data = *engine.getAnimManData();
    auto read = [&data](std::vector<uint8_t> const& bytes, int which) {
        ReferenceCountedPointer<midp::InputStream> stream(testsupport::byteStream(bytes));
        ReferenceCountedPointer<midp::DataInputStream> in(new midp::DataInputStream(stream));
        if (which == 0)
            return AnimationManager::readAnimFile(data, *in);
        if (which == 1)
            return AnimationManager::readSubimageFile(data, *in);
        return AnimationManager::readColorsFile(data, *in);
    };
    Frame2D const onePrimitive{10, {Primitive2D::fillRect(0, 0, 1, 1)}};
    Animation2D fifteen;
    fifteen.frames.assign(15, Frame2D{10, {}});
    Frame2D tenSquares{10, std::vector<Primitive2D>(10, Primitive2D::fillRect(0, 0, 1, 1))};
    std::vector<uint8_t> const good = content::writeAnimations2D(animations());
    struct Case {
        char const* name;
        std::vector<uint8_t> bytes;
        int file;
        bool ok;
    };
    std::vector<Case> const cases = {
        {"animations", good, 0, true},
        {"two animations only", content::writeAnimations2D({{{onePrimitive}}, {}}), 0, false},
        {"fifteen frames", content::writeAnimations2D({fifteen, {}, {}}), 0, false},
        {"fifty slots", content::writeAnimations2D({{{tenSquares}}, {}, {}}), 0, false},
        {"cut short", {good.begin(), good.end() - 1}, 0, false},
        {"sub-images", content::writeSubImages2D(subImages()), 1, true},
        {"eleven sub-images", content::writeSubImages2D(std::vector<SubImage2D>(11)), 1, false},
        {"colours", content::writeColours2D({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}), 2, true},
        {"one colour", content::writeColours2D({{1, 2, 3}}), 2, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.bytes, c.file), c.ok);
        if (c.file == 0) {
            EXPECT_EQ(AnimationManager::getAnimFrameCount(0), c.ok ? 3 : 0);
        }
        if (c.file == 2) {
            EXPECT_EQ(data.colours.length, c.ok ? 6 : 0);
        }
    }
    // Missing files leave their tables empty too.
    testsupport::GameFolders folders;
    ResourceManager& resources = *engine.getResourceManager();
    EXPECT_FALSE(AnimationManager::loadAnimFile(data, resources));
    EXPECT_FALSE(AnimationManager::loadSubimageFile(data, resources));
    EXPECT_FALSE(AnimationManager::loadColorsFile(data, resources));
    EXPECT_EQ(AnimationManager::getAnimFrameCount(0), 0);
    EXPECT_EQ(data.colours.length, 0);
    EXPECT_TRUE(AnimationManager::loadImage(resources, 231));  // nothing decodable: still true
}

}  // namespace
