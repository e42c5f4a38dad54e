/*
 * Builds quad test data in memory with the content writers and hands it to the game's own loaders,
 * so the tests need no prepared asset files. flatQuad and oneGroupFile make the model,
 * quadFileBytes turns it into bytes and loadQuadFile feeds those to a manager. Pictures take a
 * similar path from bandedPicture through writeQuadImage into the bundle folder.
 */
#include "support/QuadFixtures.h"

#include "content/AssetTableWriter.h"
#include "generic/ResourceNames.h"
#include "microedition/DataInputStream.h"
#include "support/ByteStreams.h"
#include "support/QuadTables.h"

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

void loadFlatQuadModes(M3GAssets& assets) {
    content::AssetTable table;
    content::AssetTable::CompositingMode opaque;
    // Fills entries 0 to 4, so that the flat mode pushed next lands at index 5.
    table.compositingModes.assign(5, opaque);
    content::AssetTable::CompositingMode flat;
    flat.depthTest = false;
    flat.depthWrite = false;
    flat.blending = 64;
    table.compositingModes.push_back(flat);
    content::AssetTableOutput const out = content::writeAssetTable(table);
    // A failed ASSERT leaves only this function; the calling test goes on with the failure
    // recorded.
    ASSERT_TRUE(out) << out.error;
    midp::ReferenceCountedPointer<midp::DataInputStream> in(
        new midp::DataInputStream(byteStream(out.bytes)));
    ASSERT_TRUE(assets.loadData(*in));
}

std::vector<uint8_t> quadFileBytes(content::quads::QuadFile const& file) {
    // EXPECT, because ASSERT cannot be used in a function that returns a value; after a refusal
    // the bytes are still returned.
    content::quads::QuadFileOutput out = content::quads::writeQuadFile(file);
    EXPECT_TRUE(out) << out.error;
    return out.bytes;
}

void loadQuadFile(QuadManager& quads, content::quads::QuadFile const& file, int W, int H) {
    quads.loadQuadData(byteStream(quadFileBytes(file)), W, H);
}

std::vector<uint8_t> bandedPicture(uint32_t width, uint32_t height,
                                   std::vector<std::array<uint8_t, 4>> const& rows) {
    std::vector<uint8_t> pixels;
    pixels.reserve(static_cast<size_t>(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y) {
        // Scales y to a band index, rounding down: with height 8 and 3 colours, rows 0-2 take the
        // first, 3-5 the second and 6-7 the third. There must be at least one colour unless height
        // is 0.
        std::array<uint8_t, 4> const& colour = rows[y * rows.size() / height];
        for (uint32_t x = 0; x < width; ++x)
            pixels.insert(pixels.end(), colour.begin(), colour.end());
    }
    return pixels;
}

void writeQuadImage(GameFolders const& folders, int imageKey, uint32_t width, uint32_t height,
                    std::vector<uint8_t> const& rgbaTopRowFirst) {
    std::vector<uint8_t> const bytes =
        content::quads::writeQuadImage(width, height, rgbaTopRowFirst);
    ASSERT_FALSE(bytes.empty());
    // imageKey must be a valid index into IMAGE_RESOURCES.
    char const* name = resources::resourceFileName(quads::IMAGE_RESOURCES[imageKey]);
    ASSERT_NE(name, nullptr);
    folders.bundle().write(std::string("res/") + name, std::string(bytes.begin(), bytes.end()));
}

content::quads::Quad flatQuad(int16_t x, int16_t y, int16_t w, int16_t h, uint32_t rgb,
                              int16_t scope) {
    content::quads::Quad quad;
    quad.x = x;
    quad.y = y;
    quad.width = w;
    quad.height = h;
    // The colour is packed as 0xRRGGBB: 0x336699 gives 51, 102 and 153. The casts drop higher
    // bits.
    quad.red = static_cast<uint8_t>(rgb >> 16);
    quad.green = static_cast<uint8_t>(rgb >> 8);
    quad.blue = static_cast<uint8_t>(rgb);
    quad.scope = scope;
    return quad;
}

content::quads::QuadFile oneGroupFile(std::vector<content::quads::Quad> quads) {
    content::quads::QuadFile file;
    file.groups.push_back({});
    for (content::quads::Quad& quad : quads)
        quad.group = 0;
    file.quads = std::move(quads);
    std::string error;
    // Linking needs the group and the quads in place, so it runs last.
    EXPECT_TRUE(content::quads::linkQuadRanges(file, error)) << error;
    return file;
}

}  // namespace testsupport
