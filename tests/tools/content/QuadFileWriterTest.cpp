// The quad-file writer: the bytes of each record in file order, the ranges it links from
// parents and groups, what it refuses, and the quad image stored bottom row first.
#include "content/QuadFileWriter.h"

#include "content/SceneWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace q = content::quads;

// Pins the format byte by byte. Counts of images, textures, groups, quads and animations take two
// bytes, while an animation's counts of attributes and keys take one. Negative values are two's
// complement, so a height of -4 is FF FC. Alpha, key durations and key values take four bytes:
// 0x8000 becomes 00 00 80 00.
TEST(QuadFileWriter, WritesEverySectionBigEndianInFileOrder) {
    q::QuadFile file;
    file.modeCount = 1;
    file.images = {70};
    file.textures = {{0, 0, 0, 1, 2, -3, 4}};
    file.groups = {{-1, true, 0, 0, 0, 1}};
    q::Quad quad;
    quad.texture = 0;
    quad.scope = 2;
    quad.layer = 1;
    quad.red = 0x11;
    quad.green = 0x22;
    quad.blue = 0x33;
    quad.x = -1;
    quad.y = 2;
    quad.width = 3;
    quad.height = -4;
    quad.rotation = 90;
    quad.alpha = 0x8000;
    quad.anchor = 0x12;
    quad.visible = false;
    file.quads = {quad};
    // Each key holds one value per attribute and no count of its own, so a reader has to rely on
    // the attribute count to find the next key.
    file.animations = {{7, {{0, q::ALPHA}}, {{100, {0x10000}}, {0, {0}}}}};
    q::QuadFileOutput const out = q::writeQuadFile(file);
    ASSERT_TRUE(out) << out.error;
    std::
        vector<uint8_t> const
            expected =
                {
                    1,                     // modes
                    0,    1,    0,    70,  // images
                    0,    1,    0,    0,    0, 0, 0,    0,    0, 1,  0,    2,    0xFF,
                    0xFD, 0,    4,                                                      // textures
                    0,    1,    0xFF, 0xFF, 1, 0, 0,    0,    0, 0,  0,    0,    1,     // groups
                    0,    1,    0,    0,    0, 0, 0,    2,    0, 1,  0x11, 0x22, 0x33,  // quads
                    0xFF, 0xFF, 0,    2,    0, 3, 0xFF, 0xFC, 0, 90, 0,    0,    0x80,
                    0,    0x12, 0,    0,    1, 0, 7,    1,    0, 0,  4,    2,  // animations
                    0,    0,    0,    100,  0, 1, 0,    0,    0, 0,  0,    0,    0,
                    0,    0,    0,
                };
    EXPECT_EQ(out.bytes, expected);
}

TEST(QuadFileWriter, RefusesWhatItCannotFrame) {
    q::QuadFile file;
    // One attribute but a key without values: the file would lose its framing from that key on, so
    // the error names the animation and the key.
    file.animations = {{0, {{0, q::WIDTH}}, {{100, {}}}}};
    q::QuadFileOutput out = q::writeQuadFile(file);
    EXPECT_FALSE(out);
    EXPECT_NE(out.error.find("animation 0 key 0"), std::string::npos) << out.error;
    // 256 is one more than the single byte for the attribute count can hold.
    file.animations = {{0, std::vector<q::Attribute>(256), {}}};
    EXPECT_FALSE(q::writeQuadFile(file));
    // The bad animation is removed first, so that only the number of quads, one past 32767, can
    // cause the next refusal.
    file.animations.clear();
    file.quads.resize(32768);
    EXPECT_FALSE(q::writeQuadFile(file));
}

// A group stores its children and quads as a first index and a count, so they must lie next to
// each other in the file. Group 2, for example, owns quads 1 and 2 and gets first 1, count 2.
TEST(QuadFileWriter, LinksRangesFromParentsAndGroups) {
    q::QuadFile file;
    file.groups.resize(5);
    file.groups[1].parent = 0;
    file.groups[2].parent = 0;
    file.groups[4].parent = 2;
    file.quads.resize(4);
    file.quads[0].group = -1;
    file.quads[1].group = 2;
    file.quads[2].group = 2;
    file.quads[3].group = 4;
    std::string error;
    ASSERT_TRUE(q::linkQuadRanges(file, error)) << error;
    EXPECT_EQ(file.groups[0].firstChild, 1);
    EXPECT_EQ(file.groups[0].childCount, 2);
    EXPECT_EQ(file.groups[2].firstChild, 4);
    EXPECT_EQ(file.groups[2].firstQuad, 1);
    EXPECT_EQ(file.groups[2].quadCount, 2);
    EXPECT_EQ(file.groups[3].childCount, 0);
    EXPECT_EQ(file.groups[4].firstQuad, 3);
    EXPECT_EQ(file.quads[0].group, 0);  // in no range, yet a valid index
    EXPECT_EQ(file.groups[0].quadCount, 0);

    file.groups[3].parent = 0;  // children 1, 2, 3 of group 0 - still a run
    EXPECT_TRUE(q::linkQuadRanges(file, error)) << error;
    file.groups[2].parent = -1;  // 1 and 3: a gap
    EXPECT_FALSE(q::linkQuadRanges(file, error));
    EXPECT_NE(error.find("group 0"), std::string::npos) << error;
    // Closes the gap among the children again, so that the next failure can come only from the
    // quads.
    file.groups[2].parent = 0;
    file.quads[1].group = 4;  // quads 1 and 3 of group 4, quad 2 between them in group 2
    EXPECT_FALSE(q::linkQuadRanges(file, error));
    EXPECT_NE(error.find("quads of group"), std::string::npos) << error;
}

TEST(QuadFileWriter, StretchFramesNeedAnEvenCorner) {
    q::QuadFile file;
    file.groups.resize(1);
    q::StretchFrame frame;
    // The odd corner is tried first; after the refusal the same file is used again, and the exact
    // counts below show that the attempt left nothing in it.
    frame.corner = 15;
    EXPECT_FALSE(q::addStretchFrame(file, frame));
    frame.corner = 8;
    ASSERT_TRUE(q::addStretchFrame(file, frame));
    ASSERT_EQ(file.quads.size(), 9u);
    ASSERT_EQ(file.animations.size(), 2u);
    for (q::Animation const& animation : file.animations) {
        EXPECT_EQ(animation.attributes.size(), 18u);
        ASSERT_EQ(animation.keys.size(), 3u);
        // The first key lasts 16, twice the corner of 8, and holds only zeros; the second lasts
        // the whole MAX_STRETCH.
        EXPECT_EQ(animation.keys[0].duration, 16);
        EXPECT_EQ(animation.keys[1].duration, q::MAX_STRETCH);
        for (int32_t value : animation.keys[0].values)
            EXPECT_EQ(value, 0);
    }
    EXPECT_TRUE(q::writeQuadFile(file));
}

TEST(QuadFileWriter, QuadImagesStoreTheBottomRowFirst) {
    // Two rows: red on top, blue below.
    std::vector<uint8_t> const picture = {255, 0, 0, 255, 0, 0, 255, 255};
    std::vector<uint8_t> const bytes = q::writeQuadImage(1, 2, picture);
    // The expected bytes come from the scene writer with the two rows already swapped by hand,
    // blue before red, so the whole file is compared and not just its pixels.
    content::SceneWriter writer;
    writer.add(content::scene::Image2D::rgba(1, 2, {0, 0, 255, 255, 255, 0, 0, 255}));
    EXPECT_EQ(bytes, writer.write().bytes);
    // A 2 by 2 RGBA image needs 16 bytes and the picture has 8; the mismatch gives an empty
    // result.
    EXPECT_TRUE(q::writeQuadImage(2, 2, picture).empty());
}

}  // namespace
