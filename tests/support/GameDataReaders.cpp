#include "support/GameDataReaders.h"

#include "content/QuadFileWriter.h"
#include "support/ByteStreams.h"
#include "support/QuadManager.h"

namespace testsupport {
namespace {

// A quad file of every section: two images and textures (one mirrored), a small group tree,
// flat and textured quads with anchors, a bordered frame with its two stretch animations and
// a looping animation.
std::vector<uint8_t> quadFileSeed() {
    namespace q = content::quads;
    q::QuadFile file;
    file.images = {70, 63};
    file.textures = {{0, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 8, 0, -16, 32}};
    file.groups.resize(3);
    file.groups[1].parent = 0;
    file.groups[2].parent = 1;
    file.groups[2].visible = false;
    q::Quad a;
    a.group = 0;
    a.width = -1;
    a.height = 40;
    a.anchor = 2 | 0x20;
    q::Quad b;
    b.group = 1;
    b.texture = 1;
    b.x = 100;
    b.y = 50;
    b.width = 33;
    b.height = 17;
    b.rotation = 30;
    file.quads = {a, b};
    q::StretchFrame frame;
    frame.group = 2;
    for (int piece = 0; piece < 9; ++piece)
        frame.pieces[piece].texture = 0;
    q::addStretchFrame(file, frame);
    file.animations.push_back({5,
                               {{1, q::OFFSET_X}, {1, q::ALPHA}},
                               {{100, {0, 0x10000}}, {50, {10 << 16, 0}}, {0, {0, 0x10000}}}});
    std::string error;
    q::linkQuadRanges(file, error);
    return q::writeQuadFile(file).bytes;
}

// Reads the file and then walks everything it made: every group built and freed, every
// animation played both ways and snapped, every quad asked where it is.
void readQuadFile(std::vector<uint8_t> const& bytes) {
    QuadManager quads;
    quads.loadQuadData(byteStream(bytes), 1024, 768);
    for (int g = 0; g < quads.getGroupCount(); ++g)
        quads.loadQuads(g);
    for (int i = 0; i < quads.getAnimCount(); ++i) {
        quads.playAnim(i, AnimPlayerQuad::FLAG_LOOP);
        quads.updateAnim(i, 135);
        quads.playAnimReverse(i, AnimPlayerQuad::FLAG_RESTART | AnimPlayerQuad::FLAG_LOOP);
        quads.updateAnim(i, 70);
        quads.setAnimTime(i, -70);
        quads.setAnimFrame(i, quads.getAnimPlayer(i)->getLastKeyframeIndex());
    }
    for (int quad = 0; quad < quads.getMeshCount(); ++quad) {
        int x = 0, y = 0, w = 0, h = 0;
        quads.getMeshBounds(quad, x, y, w, h);
        quads.isPointWithinMesh(quad, x + w, y + h, 2, 2);
        quads.getMeshRight(quad);
        quads.getMeshBottom(quad);
    }
    for (int g = quads.getGroupCount() - 1; g >= 0; --g)
        quads.freeQuads(g);
}

constexpr GameDataReader READERS[] = {
    {"quads.bin", quadFileSeed, readQuadFile},
};

}  // namespace

std::span<GameDataReader const> gameDataReaders() {
    return READERS;
}

}  // namespace testsupport
