// The quad manager over writer-made quad files: what the file gives each record, damaged files
// loading as empty, groups and quads built and freed with their textures and images, the
// changes and queries in screen pixels.
#include "support/QuadManager.h"

#include "content/QuadFileWriter.h"
#include "microedition/m3g/Appearance.h"
#include "support/ByteStreams.h"
#include "support/QuadFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

namespace q = content::quads;
using testsupport::flatQuad;
using testsupport::loadQuadFile;
using testsupport::oneGroupFile;
using testsupport::QuadEngine;

constexpr int RIBBON_KEY = 63;  // "texture_ui_ribbon_red_left.m3g"
constexpr int WINDOW_KEY = 70;  // "texture_ui_window.m3g"

// Where a loaded quad covers the screen: its unit square through the node's placement in the
// world, back in screen pixels (y down).
struct ScreenBox {
    float left, top, right, bottom;
};
// The node must already be built by loadQuads, since the node pointer is null before that. Two
// opposite corners are enough for a box at quarter turns, but not for a tilted quad such as one at
// 45 degrees.
ScreenBox screenBox(QuadManager& quads, int quad) {
    m3g::Mesh* node = quads.getMesh(quad)->node;
    m3g::Transform toWorld;
    EXPECT_TRUE(node->getTransformTo(quads.getWorld(), &toWorld));
    // Two points of four components (x, y, z, w); w is 1 so that the translation applies.
    float corners[8] = {-0.5f, -0.5f, 0, 1, 0.5f, 0.5f, 0, 1};
    toWorld.transform(corners, 8);
    // Taking min and max keeps the box ordered after a turn or a mirror. World y points up, so the
    // larger world y, negated, is the top edge on screen.
    return {std::min(corners[0], corners[4]), -std::max(corners[1], corners[5]),
            std::max(corners[0], corners[4]), -std::min(corners[1], corners[5])};
}

// A file of every table: two images, two textures, a group tree 0 -> {1, 2}, 2 -> {3}, quads
// in groups 0, 1 and 3, and one animation of two attributes.
q::QuadFile treeFile() {
    q::QuadFile file;
    file.images = {RIBBON_KEY, WINDOW_KEY};
    // Each row is image, compositing mode, filter key, u, v, width, height. The second row has a
    // negative width, which mirrors the source rectangle.
    file.textures = {{0, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 16, 8, -32, 24}};
    file.groups.resize(4);
    file.groups[1].parent = 0;
    file.groups[2].parent = 0;
    // A hidden group in the middle of the tree, so tests can see the flag reach a node that is
    // built merely as an ancestor.
    file.groups[2].visible = false;
    file.groups[3].parent = 2;
    q::Quad a = flatQuad(100, 50, 40, 20, 0x102030, 2);
    a.group = 0;
    a.layer = 3;
    q::Quad b = flatQuad(10, 20, 30, 40, 0xFFFFFF);
    b.group = 1;
    b.texture = 0;
    b.rotation = 45;
    b.alpha = 0x8000;
    q::Quad c = flatQuad(-5, 7, 9, 11, 0xABCDEF);
    c.group = 3;
    c.texture = 1;
    // Horizontally from the centre of the layout, vertically from its bottom edge.
    c.anchor = 2 | 0x20;
    c.visible = false;
    file.quads = {a, b, c};
    q::Animation animation;
    animation.id = 42;
    // Both attributes belong to quad 0. Each key below lists its values in this same order.
    animation.attributes = {{0, q::WIDTH}, {0, q::ALPHA}};
    // A key is a duration and one 16.16 value per attribute. Over 100 time units the width goes
    // from 40 to 80 pixels and the alpha from opaque (0x10000) to 0.
    animation.keys = {{100, {40 << 16, 0x10000}}, {0, {80 << 16, 0}}};
    file.animations = {animation};
    std::string error;
    // Fills in the child and quad ranges of the groups from the parent and group indices set
    // above, so it has to run after the last record is in place.
    EXPECT_TRUE(q::linkQuadRanges(file, error)) << error;
    return file;
}

class QuadManagerTest : public ::testing::Test {
protected:
    // Declared before the reference below, because members are initialised in declaration order
    // and quads() is called on this object.
    QuadEngine setup;
    QuadManager& quads = setup.quads();

    void imageOf(int key, uint32_t width, uint32_t height) {
        // Four bytes per pixel, all 255: opaque white. Tests write the image before they load the
        // group that uses it.
        testsupport::writeQuadImage(setup.folders(), key, width, height,
                                    std::vector<uint8_t>(width * height * 4, 255));
    }
    // The texture coordinates of a loaded texture: (s, t) of its four corners.
    std::vector<short> texCoordsOf(int texture) {
        // Four vertices of two components each. The texture must be loaded, because its texCoords
        // are null otherwise.
        std::vector<short> values(8);
        quads.getTexture(texture)->texCoords->get(0, 4, values.data());
        return values;
    }
};

TEST_F(QuadManagerTest, ReadsEveryRecordAsTheFileGivesIt) {
    // No group is loaded in this test, so it sees the records alone; the textures and nodes are
    // still null.
    loadQuadFile(quads, treeFile());
    ASSERT_EQ(quads.getGroupCount(), 4);
    ASSERT_EQ(quads.getMeshCount(), 3);
    ASSERT_EQ(quads.getTextureCount(), 2);
    ASSERT_EQ(quads.getAnimCount(), 1);

    QuadTexture const& mirrored = *quads.getTexture(1);
    EXPECT_EQ(mirrored.image, 1);
    EXPECT_EQ(mirrored.compositingMode, 1);
    EXPECT_EQ(mirrored.filter, m3g::Texture2D::FILTER_LINEAR);
    EXPECT_EQ(mirrored.u, 16);
    EXPECT_EQ(mirrored.width, -32);
    EXPECT_EQ(mirrored.texture.get(), nullptr);

    QuadGroup const& root = *quads.getGroup(0);
    EXPECT_EQ(root.parent, -1);
    // The children are a contiguous range: first 1, count 2 stands for groups 1 and 2.
    EXPECT_EQ(root.firstChild, 1);
    EXPECT_EQ(root.childCount, 2);
    EXPECT_EQ(root.meshCount, 1);
    EXPECT_FALSE(quads.getGroup(2)->visible);
    EXPECT_EQ(quads.getGroup(3)->parent, 2);

    QuadMesh const& a = *quads.getMesh(0);
    EXPECT_EQ(a.texture, -1);
    // Texture -1 means a flat quad, and the record pointer is then null instead of pointing into
    // the texture table.
    EXPECT_EQ(a.textureRecord, nullptr);
    EXPECT_EQ(a.scope, 2);
    EXPECT_EQ(a.layer, 3);
    // The file colour is 0x102030; the top byte is filled with FF, and transparency is kept apart
    // in alpha.
    EXPECT_EQ(a.colour, 0xFF102030u);
    EXPECT_EQ(a.x, 100.0f);
    EXPECT_EQ(a.y, 50.0f);
    // Sizes, rotation and alpha are 16.16 fixed point, while the position is a float in pixels.
    EXPECT_EQ(a.width, 40 << 16);
    EXPECT_EQ(a.height, 20 << 16);
    EXPECT_EQ(a.alpha, 0x10000);
    EXPECT_EQ(a.node.get(), nullptr);

    QuadMesh const& b = *quads.getMesh(1);
    EXPECT_EQ(b.textureRecord, quads.getTexture(0));
    EXPECT_EQ(b.rotation, 45 << 16);
    EXPECT_EQ(b.alpha, 0x8000);
    EXPECT_EQ(b.scope, -1);

    QuadMesh const& c = *quads.getMesh(2);
    // 512 is half of the 1024 layout, so the centre lies at 512 - 5 - 0.5 = 506.5.
    EXPECT_EQ(c.x, 512 - 5 - 0.5f);  // centred horizontally, odd width
    EXPECT_EQ(c.y, 768 + 7 - 0.5f);  // from the bottom, odd height
    EXPECT_FALSE(c.visible);

    AnimPlayerQuad* player = quads.getAnimPlayer(0);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->getId(), 42);
    EXPECT_EQ(player->getLastKeyframeIndex(), 1);
    // Loading the file does not start its animations.
    EXPECT_FALSE(quads.isAnimating(0));
    quads.playAnim(0, 0);
    // Halfway through the 100 units of the first key: width 40 + (80 - 40) / 2 = 60, alpha 0x10000
    // / 2 = 0x8000. The values land in the record even though the quad has no node yet, and the
    // reference a sees them because the record is changed in place.
    quads.updateAnim(0, 50);
    EXPECT_EQ(a.width, 60 << 16);
    EXPECT_EQ(a.alpha, 0x8000);
    EXPECT_TRUE(quads.isAnimating(0));
}

TEST_F(QuadManagerTest, SizesCountBackFromTheFarEdgeAndAnchorsMeasureFromTheLayout) {
    // x, y and the sizes are as stored in the file; the centre and the pixel sizes are what the
    // manager derives from them for a 1024 x 768 layout.
    struct Case {
        int16_t x, y, width, height;
        uint8_t anchor;
        float centreX, centreY;
        int pixelsWide, pixelsHigh;
    };
    // A negative size becomes layout + size + 1: -1 gives the full 1024, -2 gives 1023, and -1025
    // gives 0. The anchor sets where x and y count from: 2 gives 512 - 10 = 502, 4 gives 1024 - 50
    // = 974, 0x10 gives 384 + 20 = 404, 0x20 gives 768 - 30 = 738. An odd size takes half a pixel
    // off the centre, as 100 becomes 99.5 for a width of 101.
    Case const cases[] = {
        {0, 0, -1, -1, 0, 0, 0, 1024, 768},
        {0, 0, -2, -2, 0, -0.5f, -0.5f, 1023, 767},  // odd: the centre moves half a pixel
        {-10, 0, 20, 20, 2, 502, 0, 20, 20},
        {-50, 0, 20, 20, 4, 974, 0, 20, 20},
        {0, 20, 20, 20, 0x10, 0, 404, 20, 20},
        {0, -30, 20, 20, 0x20, 0, 738, 20, 20},
        {100, 100, 101, 51, 0, 99.5f, 99.5f, 101, 51},
        {0, 0, -1025, 10, 0, 0, 0, 0, 10},
    };
    for (Case const& c : cases) {
        q::Quad quad = flatQuad(c.x, c.y, c.width, c.height, 0);
        quad.anchor = c.anchor;
        loadQuadFile(quads, oneGroupFile({quad}));
        ASSERT_EQ(quads.getMeshCount(), 1);
        // Exact comparison works here because whole and half pixels have exact float values.
        EXPECT_EQ(quads.getMesh(0)->x, c.centreX) << c.x << " " << int(c.anchor);
        EXPECT_EQ(quads.getMesh(0)->y, c.centreY) << c.y << " " << int(c.anchor);
        EXPECT_EQ(quads.getMeshWidth(0), c.pixelsWide) << c.width;
        EXPECT_EQ(quads.getMeshHeight(0), c.pixelsHigh) << c.height;
    }
}

// Every way a file can break its own counts and indices leaves the manager empty, whatever it
// held before, and nothing reads past the data.
TEST_F(QuadManagerTest, DamagedFilesLoadAsEmpty) {
    // The damage is done to a file whose ranges are already linked, so a changed count or index
    // disagrees with the rest of the tables and is not repaired before writing.
    struct Case {
        char const* name;
        std::function<void(q::QuadFile&)> damage;
    };
    Case const cases[] = {
        {"three compositing modes", [](q::QuadFile& f) { f.modeCount = 3; }},
        {"image key past the table", [](q::QuadFile& f) { f.images[0] = 78; }},
        {"negative image key", [](q::QuadFile& f) { f.images[1] = -1; }},
        {"texture of a missing image", [](q::QuadFile& f) { f.textures[0].image = 2; }},
        {"texture of a missing mode", [](q::QuadFile& f) { f.modeCount = 1; }},
        {"unknown filter", [](q::QuadFile& f) { f.textures[1].filterKey = 1; }},
        {"parent below -1", [](q::QuadFile& f) { f.groups[1].parent = -2; }},
        {"parent past the table", [](q::QuadFile& f) { f.groups[3].parent = 4; }},
        {"own parent", [](q::QuadFile& f) { f.groups[0].parent = 0; }},
        {"child range past the table", [](q::QuadFile& f) { f.groups[2].childCount = 2; }},
        {"negative child count", [](q::QuadFile& f) { f.groups[0].childCount = -1; }},
        {"child of another parent", [](q::QuadFile& f) { f.groups[0].childCount = 3; }},
        {"child outside its parent's range",
         [](q::QuadFile& f) {
             // Group 3 still names group 2 as its parent, but no child range covers it any more,
             // so a walk down from the root would miss it.
             f.groups[2].childCount = 0;
             f.groups[2].firstChild = 0;
         }},
        {"parent cycle",
         [](q::QuadFile& f) {
             // The cycle is 0 -> 3 -> 2 -> 0. Groups 3 and 0 are made to agree on parent and
             // range, so comparing ranges with parents finds nothing wrong; it takes following the
             // parents upwards to notice.
             f.groups[0].parent = 3;
             f.groups[3].firstChild = 0;
             f.groups[3].childCount = 1;
         }},
        {"quad range past the table", [](q::QuadFile& f) { f.groups[3].quadCount = 2; }},
        {"quad of another group", [](q::QuadFile& f) { f.groups[0].quadCount = 2; }},
        {"quad of a missing group", [](q::QuadFile& f) { f.quads[1].group = 4; }},
        {"texture below -1", [](q::QuadFile& f) { f.quads[0].texture = -2; }},
        {"missing texture", [](q::QuadFile& f) { f.quads[0].texture = 2; }},
        {"animation of a missing quad",
         [](q::QuadFile& f) { f.animations[0].attributes[1].quad = 3; }},
        {"unknown attribute kind", [](q::QuadFile& f) { f.animations[0].attributes[0].kind = 6; }},
        {"animation without keys", [](q::QuadFile& f) { f.animations[0].keys.clear(); }},
        {"negative duration", [](q::QuadFile& f) { f.animations[0].keys[0].duration = -1; }},
    };
    for (Case const& c : cases) {
        // Start from a good file with its groups built, so that the failed load has nodes and
        // records to remove.
        loadQuadFile(quads, treeFile());
        quads.loadQuads(0);
        ASSERT_EQ(quads.getWorld()->getChildCount(), 2) << c.name;  // the camera and group 0
        // A fresh copy for each case, so that damage does not pile up from one case to the next.
        q::QuadFile file = treeFile();
        c.damage(file);
        loadQuadFile(quads, file);
        EXPECT_EQ(quads.getGroupCount(), 0) << c.name;
        EXPECT_EQ(quads.getMeshCount(), 0) << c.name;
        EXPECT_EQ(quads.getTextureCount(), 0) << c.name;
        EXPECT_EQ(quads.getAnimPlayer(0), nullptr) << c.name;
        EXPECT_FALSE(quads.isAnimating(0)) << c.name;
        // Just the camera is left: the nodes of the previous file have gone from the world as
        // well.
        EXPECT_EQ(quads.getWorld()->getChildCount(), 1) << c.name;
        // Calls with indices that were valid a moment ago must do nothing on the emptied manager.
        quads.loadQuads(0);
        quads.updateAnim(0, 10);
        EXPECT_EQ(quads.getWorld()->getChildCount(), 1) << c.name;
    }

    // Every cut of a good file, and a count that runs past the end.
    std::vector<uint8_t> const whole = testsupport::quadFileBytes(treeFile());
    // From no bytes at all up to all but the last one, so the data ends once inside or between
    // each of the fields.
    for (size_t length = 0; length < whole.size(); ++length) {
        quads.loadQuadData(testsupport::byteStream({whole.begin(), whole.begin() + length}), 1024,
                           768);
        ASSERT_EQ(quads.getGroupCount(), 0) << length;
    }
    std::vector<uint8_t> counted = whole;
    counted[1] = 0x10;  // 4096 images
    quads.loadQuadData(testsupport::byteStream(counted), 1024, 768);
    EXPECT_EQ(quads.getGroupCount(), 0);
    // A null stream counts as an empty file.
    quads.loadQuadData(nullptr, 1024, 768);
    EXPECT_EQ(quads.getGroupCount(), 0);
    // The uncut bytes load, which shows that the failures above come from the cuts and the count,
    // and that a failed load does not stop a later good one.
    quads.loadQuadData(testsupport::byteStream(whole), 1024, 768);
    EXPECT_EQ(quads.getGroupCount(), 4);
}

TEST_F(QuadManagerTest, LoadingAGroupBuildsMissingAncestorsWithoutTheirQuads) {
    loadQuadFile(quads, treeFile());
    // Group 3 hangs below 2, which hangs below 0, so both need nodes first. Their own quads stay
    // unbuilt, and so does group 1, which is not on the path.
    quads.loadQuads(3);
    EXPECT_NE(quads.getGroup(0)->node.get(), nullptr);
    EXPECT_NE(quads.getGroup(2)->node.get(), nullptr);
    EXPECT_EQ(quads.getGroup(1)->node.get(), nullptr);
    EXPECT_EQ(quads.getMesh(0)->node.get(), nullptr);
    ASSERT_NE(quads.getMesh(2)->node.get(), nullptr);
    EXPECT_EQ(quads.getMesh(2)->node->getParent(), quads.getGroup(3)->node.get());
    EXPECT_EQ(quads.getGroup(2)->node->getParent(), quads.getGroup(0)->node.get());
    EXPECT_EQ(quads.getGroup(0)->node->getParent(), quads.getWorld());
    // An ancestor built on the way still takes its visible flag from the file.
    EXPECT_FALSE(quads.getGroup(2)->node->isRenderingEnabled());
    EXPECT_FALSE(quads.getMeshVisible(2));

    // The whole tree, then freed from a middle group and from the root.
    quads.loadQuads(0);
    EXPECT_NE(quads.getMesh(0)->node.get(), nullptr);
    EXPECT_NE(quads.getMesh(1)->node.get(), nullptr);
    // Frees the group together with everything below it, but leaves the parent and the sibling
    // group alone.
    quads.freeQuads(2);
    EXPECT_EQ(quads.getGroup(2)->node.get(), nullptr);
    EXPECT_EQ(quads.getGroup(3)->node.get(), nullptr);
    EXPECT_EQ(quads.getMesh(2)->node.get(), nullptr);
    EXPECT_EQ(quads.getGroup(0)->node->getChildCount(), 2);  // quad 0 and group 1
    quads.freeQuads(0);
    EXPECT_EQ(quads.getWorld()->getChildCount(), 1);
    for (int g = 0; g < 4; ++g)
        EXPECT_EQ(quads.getGroup(g)->node.get(), nullptr) << g;
    // Freeing what is already freed and loading indices outside the table must simply return;
    // there is nothing to expect beyond that.
    quads.freeQuads(0);
    quads.freeMesh(1);
    quads.loadQuads(-1);
    quads.loadQuads(9);
}

TEST_F(QuadManagerTest, FlatQuadsBlendWithTheRegistrysModeAndTexturedOnesWithTheFiles) {
    imageOf(RIBBON_KEY, 64, 64);
    loadQuadFile(quads, treeFile());
    // Group 1 goes first, so group 0 starts as a bare ancestor and the next call has to complete
    // it.
    quads.loadQuads(1);
    quads.loadQuads(0);
    m3g::Appearance* flat = static_cast<m3g::Appearance*>(quads.getMesh(0)->node->getAppearance(0));
    // The same object as in the registry, not just an equal mode.
    EXPECT_EQ(flat->getCompositingMode(), AppEngine::getM3GAssets()->getCompositingMode(5));
    EXPECT_EQ(flat->getLayer(), 3);
    EXPECT_EQ(flat->getPolygonMode()->getCulling(), m3g::PolygonMode::CULL_NONE);
    EXPECT_EQ(flat->getTexture(0), nullptr);
    m3g::Appearance* textured =
        static_cast<m3g::Appearance*>(quads.getMesh(1)->node->getAppearance(0));
    // The compositing mode number in the file's texture row picks the blending: 0 is ALPHA here,
    // and mode 1, used by quad 2, is ALPHA_ADD.
    EXPECT_EQ(textured->getCompositingMode()->getBlending(), m3g::CompositingMode::ALPHA);
    EXPECT_FALSE(textured->getCompositingMode()->isDepthTestEnabled());
    EXPECT_EQ(textured->getTexture(0), quads.getTexture(0)->texture.get());
    EXPECT_EQ(textured->getTexture(0)->getImageFilter(), m3g::Texture2D::FILTER_LINEAR);
    EXPECT_EQ(textured->getTexture(0)->getLevelFilter(), m3g::Texture2D::FILTER_NEAREST);
    EXPECT_EQ(quads.getMesh(2)->node->getAppearance(0)->getCompositingMode()->getBlending(),
              m3g::CompositingMode::ALPHA_ADD);
    // The window image is missing: its quad draws untextured rather than failing.
    EXPECT_EQ(quads.getTexture(1)->texture.get(), nullptr);
    // A use is counted even when the image could not be loaded, so that freeing the quad brings
    // the count back to 0 and not below.
    EXPECT_EQ(quads.getTexture(1)->useCount, 1);
    quads.freeQuads(0);
    EXPECT_EQ(quads.getTexture(1)->useCount, 0);
}

TEST_F(QuadManagerTest, TextureCoordinatesCoverTheSourceRectangleInUnitsOfTheLargerSide) {
    // A source width or height of 0 stands for the whole side, and a negative one swaps the two
    // edges of the rectangle.
    struct Case {
        char const* name;
        uint32_t imageWidth, imageHeight;
        int16_t u, v, width, height;
        std::vector<short> corners;  // (s, t) bottom left, bottom right, top left, top right
    };
    // t runs upwards from the bottom of the image, and both axes span the larger side. In the 64 x
    // 32 rectangle case one row of pixels is 64 / 32 = 2 units, so the top edge at v = 4 gives (32
    // - 4) * 2 = 56 and the bottom edge at 12 gives (32 - 12) * 2 = 40. Mirroring swaps s: u = 8
    // with width -16 runs from 24 to 8.
    Case const cases[] = {
        {"whole image", 64, 64, 0, 0, 0, 0, {0, 0, 64, 0, 0, 64, 64, 64}},
        {"wide image, top half", 512, 256, 0, 0, 0, 128, {0, 256, 512, 256, 0, 512, 512, 512}},
        {"rectangle", 64, 32, 8, 4, 16, 8, {8, 40, 24, 40, 8, 56, 24, 56}},
        {"mirrored", 64, 64, 8, 0, -16, 0, {24, 0, 8, 0, 24, 64, 8, 64}},
        {"upside down", 64, 64, 0, 8, 0, -16, {0, 56, 64, 56, 0, 40, 64, 40}},
    };
    for (Case const& c : cases) {
        imageOf(WINDOW_KEY, c.imageWidth, c.imageHeight);
        q::Quad quad = flatQuad(0, 0, 10, 10, 0);
        quad.texture = 0;
        q::QuadFile file = oneGroupFile({quad});
        file.images = {WINDOW_KEY};
        file.textures = {{0, 0, 0, c.u, c.v, c.width, c.height}};
        loadQuadFile(quads, file);
        quads.loadQuads(0);
        ASSERT_NE(quads.getTexture(0)->texture.get(), nullptr) << c.name;
        EXPECT_EQ(texCoordsOf(0), c.corners) << c.name;
        // Element 0 receives the scale and the other three the bias. The scale brings the larger
        // side to 1, so 512 units of a 512-wide image end at exactly 1.
        float scaleBias[4] = {};
        quads.getMesh(0)->vertexBuffer->getTexCoords(0, scaleBias);
        EXPECT_FLOAT_EQ(scaleBias[0],
                        1.0f / static_cast<float>(std::max(c.imageWidth, c.imageHeight)))
            << c.name;
        quads.freeQuads(0);
    }
}

TEST_F(QuadManagerTest, TexturesAndImagesGoWithTheirLastUserAndComeBackOnLoad) {
    imageOf(RIBBON_KEY, 32, 32);
    q::Quad one = flatQuad(0, 0, 10, 10, 0);
    one.texture = 0;
    q::Quad two = one;
    q::Quad three = one;
    three.texture = 1;
    q::QuadFile file = oneGroupFile({one, two, three});
    file.images = {RIBBON_KEY};
    // Two textures over the one image: the first all zeros, meaning the whole image in mode 0, the
    // second a 16 x 16 part of it in mode 1.
    file.textures = {{}, {0, 1, 0, 0, 0, 16, 16}};
    loadQuadFile(quads, file);
    quads.loadQuads(0);
    // The reference stays usable through the frees and the reload below, because those change the
    // record while the file stays loaded.
    QuadTexture& first = *quads.getTexture(0);
    EXPECT_EQ(first.useCount, 2);
    // Holding a reference keeps the image alive after the manager lets go, so its count can still
    // be read.
    midp::ReferenceCountedPointer<m3g::Image2D> shared(first.texture->getImage());
    EXPECT_EQ(quads.getTexture(1)->texture->getImage(), shared.get());

    quads.freeMesh(0);
    EXPECT_NE(first.texture.get(), nullptr);
    // The second and last quad of texture 0, so the texture and its coordinates go now.
    quads.freeMesh(1);
    EXPECT_EQ(first.texture.get(), nullptr);
    EXPECT_EQ(first.texCoords.get(), nullptr);
    EXPECT_NE(quads.getTexture(1)->texture.get(), nullptr);  // the image stays for texture 1
    EXPECT_GT(shared->getRefCount(), 1);
    quads.freeMesh(2);
    EXPECT_EQ(quads.getTexture(1)->texture.get(), nullptr);
    EXPECT_EQ(shared->getRefCount(), 1);  // only this test still holds the image

    quads.freeQuads(0);
    quads.loadQuads(0);
    ASSERT_NE(first.texture.get(), nullptr);
    EXPECT_EQ(first.useCount, 2);
    // The manager kept nothing, so it made a new image. The old one is still held here, which
    // means its address cannot have been reused and comparing pointers is sound.
    EXPECT_NE(first.texture->getImage(), shared.get());
    // After the reload the two textures share one image again.
    EXPECT_EQ(first.texture->getImage(), quads.getTexture(1)->texture->getImage());
}

TEST_F(QuadManagerTest, ChangesPlaceTheNodeAndQueriesAnswerInScreenPixels) {
    q::QuadFile file = treeFile();
    // Anchor 0 puts the centre of the 9 x 11 quad at (-5 - 0.5, 7 - 0.5) = (-5.5, 6.5).
    file.quads[2].anchor = 0;
    file.quads[2].visible = true;
    loadQuadFile(quads, file);
    quads.loadQuads(0);
    quads.setGroupVisible(2, true);

    // Anchor 9: (x, y) is the top-left corner; the centre moves by whole half sizes.
    quads.setMeshBounds(0, 200, 100, 101, 51, 1 | 8);
    EXPECT_EQ(quads.getMesh(0)->x, 250.0f);
    EXPECT_EQ(quads.getMesh(0)->y, 125.0f);
    ScreenBox box = screenBox(quads, 0);
    EXPECT_FLOAT_EQ(box.left, 199.5f);
    EXPECT_FLOAT_EQ(box.right, 300.5f);
    EXPECT_FLOAT_EQ(box.top, 99.5f);
    int x = 0, y = 0, w = 0, h = 0;
    quads.getMeshBounds(0, x, y, w, h);
    // The query truncates 199.5 to 199 and 99.5 to 99.
    EXPECT_EQ(x, 199);
    EXPECT_EQ(y, 99);
    EXPECT_EQ(w, 101);
    EXPECT_EQ(h, 51);
    EXPECT_EQ(quads.getMeshRight(0), 300);
    EXPECT_EQ(quads.getMeshTop(0), 99);
    EXPECT_EQ(quads.getMeshBottom(0), 150);

    // From the right and bottom edges the whole half sizes are subtracted: 300 - 50 = 250, 200 -
    // 25 = 175.
    quads.setMeshPosition(0, 300, 200, 4 | 0x20);
    EXPECT_EQ(quads.getMesh(0)->x, 250.0f);
    EXPECT_EQ(quads.getMesh(0)->y, 175.0f);
    // A centred anchor takes the position as it is, without the half pixel that loading applies to
    // odd sizes.
    quads.setMeshPosition(0, 300, 200, 2 | 0x10);
    EXPECT_EQ(quads.getMesh(0)->x, 300.0f);

    // Group positions add up the tree; the world stores the negated screen y.
    quads.setGroupPosition(2, 30.7f, 40);
    quads.setGroupPosition(3, -5, 6);
    // The record keeps whole pixels, so 30.7 is stored as 30.
    EXPECT_EQ(quads.getGroup(2)->x, 30);
    EXPECT_EQ(quads.getGroup(2)->y, -40);
    // The quad's own position is truncated before the groups are added: -5.5 becomes -5, then 30 -
    // 5 adds 25, giving 20. Adding first would give 19.5 and so 19.
    int const x3 = static_cast<int>(quads.getMesh(2)->x);
    EXPECT_EQ(quads.getMeshX(2), x3 + 25);
    EXPECT_EQ(quads.getMeshY(2), static_cast<int>(quads.getMesh(2)->y) + 46);
    box = screenBox(quads, 2);
    // The node keeps the fraction that the record drops: 30.7 - 5 = 25.7. 4.5 is half of the width
    // 9.
    EXPECT_NEAR(box.left, quads.getMesh(2)->x + 25.7f - 4.5f, 1e-4);

    // Edges of the bounds count as inside; padding widens them.
    quads.setMeshBounds(1, 10, 20, 30, 40, 9);
    EXPECT_TRUE(quads.isPointWithinMesh(1, 40, 60));
    EXPECT_TRUE(quads.isPointWithinMesh(1, 10, 20));
    EXPECT_FALSE(quads.isPointWithinMesh(1, 41, 60));
    EXPECT_TRUE(quads.isPointWithinMesh(1, 45, 65, 5, 5));
    quads.setMeshVisible(1, false);
    // The point lies inside the bounds, but a hidden quad contains no point.
    EXPECT_FALSE(quads.isPointWithinMesh(1, 20, 30));
    // Index -1 is accepted and ignored.
    quads.setMeshVisible(-1, true);
    quads.setGroupVisible(-1, true);
}

TEST_F(QuadManagerTest, AlphaRotationAndColourReachTheNode) {
    loadQuadFile(quads, treeFile());
    quads.loadQuads(0);
    // The top byte goes to the alpha, not to the colour: 0x80 widens to 0x8080 by repeating the
    // byte, while the stored colour gets FF on top.
    quads.setMeshColor(0, 0x80FF0000u);
    EXPECT_EQ(quads.getMesh(0)->colour, 0xFFFF0000u);
    EXPECT_EQ(quads.getMesh(0)->alpha, 0x8080);
    EXPECT_EQ(static_cast<uint32_t>(quads.getMesh(0)->vertexBuffer->getDefaultColor()),
              0xFFFF0000u);
    EXPECT_EQ(quads.getMesh(0)->node->getAlphaFactorx(), 0x8080);
    quads.setMeshAlpha(0, 0.25f);
    // 0.25 * 65536 = 0x4000; the new alpha replaces the one set through the colour.
    EXPECT_EQ(quads.getMesh(0)->node->getAlphaFactorx(), 0x4000);
    quads.setMeshRotation(0, 90);
    ScreenBox const box = screenBox(quads, 0);
    // 40 x 20 turned a quarter: 20 wide and 40 high about the same centre.
    EXPECT_NEAR(box.right - box.left, 20, 1e-3);
    EXPECT_NEAR(box.bottom - box.top, 40, 1e-3);
}

// The mend: a size of zero or below draws nothing (the node leaves every scope) instead of a
// collapsed or mirrored quad, and the quad comes back when its size does.
TEST_F(QuadManagerTest, QuadsWithoutPositiveSizeDrawNothing) {
    loadQuadFile(quads, treeFile());
    quads.loadQuads(0);
    // Taken once, because resizing changes the existing node and does not build another.
    m3g::Mesh* node = quads.getMesh(0)->node;
    struct Case {
        float width, height;
        bool drawn;
    };
    // Any width above zero counts, even half a pixel; one bad side is enough to stop the drawing.
    for (Case const c : {Case{0, 10, false}, Case{10, -3, false}, Case{-1, -1, false},
                         Case{0.5f, 10, true}, Case{12, 8, true}}) {
        quads.setMeshBounds(0, 50, 50, c.width, c.height, 9);
        // 2 is the scope quad 0 has in the file. Scope 0 matches no camera, so the renderer skips
        // the node.
        EXPECT_EQ(node->getScope(), c.drawn ? 2 : 0) << c.width << " " << c.height;
        float scale[3] = {};
        node->getScale(scale);
        // The scale stays positive even for sizes that are not drawn, so the node's transform can
        // still be inverted.
        EXPECT_GT(scale[0], 0) << c.width;
        // Not drawing for lack of size is separate from the visible flag, which keeps what the
        // caller set.
        EXPECT_TRUE(quads.getMeshVisible(0));
    }
}

TEST_F(QuadManagerTest, ViewportsMapTheirPixelsAndClearingRestoresTheLayout) {
    loadQuadFile(quads, treeFile());
    m3g::Camera* camera = quads.getWorld()->getActiveCamera();
    // Reads back the camera as centre x, centre y, view height, aspect ratio and the w of its
    // orientation. In a parallel projection m[0] is 2 / width and m[5] is 2 / height, so 2 / m[5]
    // is the height and m[5] / m[0] is width over height.
    auto placement = [camera]() {
        float t[3] = {};
        camera->getTranslation(t);
        int quat[4] = {};
        camera->getOrientationQuatx(quat);
        m3g::Transform projection;
        camera->getProjection(&projection);
        float m[16] = {};
        projection.get(m);
        return std::vector<float>{t[0], t[1], 2 / m[5], m[5] / m[0], static_cast<float>(quat[3])};
    };
    std::vector<float> const layout = placement();
    // The centre of the 1024 x 768 layout, with y negated. The view itself is 768 wide and 1024
    // high, hence the aspect of 0.75.
    EXPECT_EQ(layout[0], 512);
    EXPECT_EQ(layout[1], -384);
    EXPECT_FLOAT_EQ(layout[2], 1024);
    EXPECT_FLOAT_EQ(layout[3], 0.75f);

    // The 507 x 768 viewport shows an area 768 wide and 507 high: the centre is 768 / 2 = 384 and
    // -(507 / 2) = -253, with the half cut to a whole pixel.
    quads.setViewport(517, 0, 507, 768, 0);
    std::vector<float> half = placement();
    EXPECT_EQ(half[0], 384);
    EXPECT_EQ(half[1], -253);
    EXPECT_FLOAT_EQ(half[2], 507);
    EXPECT_FLOAT_EQ(half[3], 768.0f / 507.0f);
    // w is the cosine of half the angle in 16.16, so 65536 is 1 and means no rotation.
    EXPECT_EQ(half[4], 65536);  // no turn
    quads.setViewport(0, 0, 507, 768, 2);
    // For half a turn w is cos(90 degrees) = 0; the tolerance of 2 allows for fixed-point
    // rounding.
    EXPECT_NEAR(placement()[4], 0, 2);  // half a turn
    quads.clearViewport();
    // Compared exactly: clearing has to give the same camera as before, orientation included.
    EXPECT_EQ(placement(), layout);
}

TEST_F(QuadManagerTest, AnimationCallsAcceptNoneAndNothingBeforeTheFile) {
    // No file is loaded yet, so index 11 has no player. Scenes may ask, update or play with such
    // an index, or with -1 for none, and get no effect.
    EXPECT_FALSE(quads.isAnimating(11));
    EXPECT_EQ(quads.getAnimPlayer(-1), nullptr);
    quads.updateAnim(11, 10);
    quads.updateAnim(-1, 10);
    quads.playAnimTo(-1, 2);
    loadQuadFile(quads, treeFile());
    quads.loadQuads(0);
    // Jumps to the second key, whose width is 80, and the node follows without a separate update.
    quads.setAnimFrame(0, 1);
    EXPECT_EQ(quads.getMeshWidth(0), 80);
    ScreenBox box = screenBox(quads, 0);
    EXPECT_FLOAT_EQ(box.right - box.left, 80);
    // A quarter of the first key: 40 + 40 / 4 = 50.
    quads.setAnimTime(0, 25);
    EXPECT_EQ(quads.getMeshWidth(0), 50);
    // The change has already been passed on to the node, so nothing is left pending.
    EXPECT_FALSE(quads.getMesh(0)->dirty);
    quads.setAnimFrame(0, 1);
    quads.playAnimAcross(0, 0, 1, 0);
    EXPECT_EQ(quads.getAnimCurrentFrameIndex(0), 1);
    // After 30 of 100 units the run from key 1 back towards key 0 is at 70. As 16.16 that is 45875
    // / 65536, slightly under 0.7, so the width is 40 + 27.99 = 67.99 and reads as 67 instead of
    // 68.
    quads.updateAnim(0, 30);
    EXPECT_EQ(quads.getAnimCurrentFrameIndex(0), 1);
    EXPECT_EQ(quads.getMeshWidth(0), 67);  // 70% of the way, truncated twice
    quads.playAnimReverse(0, 2);
    EXPECT_TRUE(quads.getAnimPlayer(0)->isAnimatingBackward());
}

}  // namespace
