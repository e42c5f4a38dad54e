// The quad lock between a scene's loading thread, which builds and frees groups, and the
// frame thread, which draws the quad world. Also run under ThreadSanitizer (make tsan).
#include "support/QuadManager.h"

#include "support/QuadFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

namespace q = content::quads;
using testsupport::flatQuad;
using testsupport::QuadEngine;

// Groups 0 -> {1, 2}, 2 -> {3}, one flat quad in each of 0, 1 and 3.
q::QuadFile treeFile() {
    q::QuadFile file;
    file.groups.resize(4);
    file.groups[1].parent = 0;
    file.groups[2].parent = 0;
    file.groups[3].parent = 2;
    for (int16_t group : {0, 1, 3}) {
        q::Quad quad = flatQuad(static_cast<int16_t>(100 * group), 50, 40, 20, 0xFFFFFF);
        quad.group = group;
        file.quads.push_back(quad);
    }
    std::string error;
    EXPECT_TRUE(q::linkQuadRanges(file, error)) << error;
    return file;
}

// A loading thread builds and frees groups while the frame thread walks the world to draw
// it; the quad lock keeps each walk away from a half-changed tree.
TEST(QuadManagerThreads, LoadingThreadsAndDrawingShareTheWorldUnderTheLock) {
    QuadEngine setup;
    QuadManager& quads = setup.quads();
    testsupport::loadQuadFile(quads, treeFile());
    std::atomic<bool> done{false};
    std::thread loader([&] {
        for (int i = 0; i < 40; ++i) {
            quads.loadQuads(i % 2 == 0 ? 3 : 0);
            quads.freeQuads(i % 3 == 0 ? 2 : 0);
        }
        done.store(true);
    });
    m3g::Graphics3D* g3d = m3g::Graphics3D::getInstance();
    while (!done.load())
        quads.render(g3d, 1);
    loader.join();
    quads.freeQuads(0);
    EXPECT_EQ(quads.getWorld()->getChildCount(), 1);
    for (int g = 0; g < quads.getGroupCount(); ++g)
        EXPECT_EQ(quads.getGroup(g)->node.get(), nullptr) << g;
}

}  // namespace
