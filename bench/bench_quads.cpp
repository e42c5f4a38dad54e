// The quad layer's frame on Mesa through the OpenGL ES 2.0 2D back end: 500 quads (flat and
// textured from the build bundle's quad pictures) animated by 100 looping players, advanced
// by one 34 ms frame and drawn over a cleared screen. Measured twice: the quad manager's own
// work (the animation step and the render's walk of its world, GL calls going nowhere) and
// the whole frame with GL finished.
#include "GlBench.h"
#include "content/QuadFileWriter.h"
#include "game/AppEngine.h"
#include "microedition/ByteArrayInputStream.h"
#include "microedition/iphone/DisplayIPhone.h"
#include "microedition/iphone/GraphicsIPhoneGLES20.h"
#include "platform/gl/GlFunctions.h"
#include "support/QuadManager.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

using platform::gl;

namespace {

constexpr int QUADS = 500;
constexpr int COLUMNS = 25;
constexpr int PER_PLAYER = 5;
constexpr int PLAYERS = QUADS / PER_PLAYER;
constexpr int FRAME_MS = 34;

// 500 quads of 32 x 32 in a grid of 25 columns, every other one textured (four pictures of
// the quad image table); player p moves, fades and turns quads 5p to 5p + 4, there and back
// in a second.
std::vector<uint8_t> quadFile() {
    namespace q = content::quads;
    q::QuadFile file;
    file.images = {4, 5, 76, 77};
    for (int16_t image = 0; image < 4; ++image)
        file.textures.push_back({image, 0, 0, 0, 0, 0, 0});
    file.groups.resize(1);
    for (int i = 0; i < QUADS; ++i) {
        q::Quad quad;
        quad.group = 0;
        quad.x = static_cast<int16_t>(24 + (i % COLUMNS) * 40);
        quad.y = static_cast<int16_t>(24 + (i / COLUMNS) * 37);
        quad.width = 32;
        quad.height = 32;
        quad.texture = i % 2 == 0 ? static_cast<int16_t>(i / 2 % 4) : -1;
        quad.red = static_cast<uint8_t>(i * 7);
        quad.green = static_cast<uint8_t>(255 - i);
        quad.blue = 160;
        file.quads.push_back(quad);
    }
    for (int p = 0; p < PLAYERS; ++p) {
        q::Animation animation;
        animation.id = static_cast<int16_t>(p);
        std::vector<int32_t> rest;
        std::vector<int32_t> moved;
        for (int i = 0; i < PER_PLAYER; ++i) {
            int16_t const quad = static_cast<int16_t>(p * PER_PLAYER + i);
            animation.attributes.push_back({quad, q::OFFSET_X});
            animation.attributes.push_back({quad, q::ALPHA});
            animation.attributes.push_back({quad, q::ROTATION});
            rest.insert(rest.end(), {0, 0x10000, 0});
            moved.insert(moved.end(), {8 << 16, 0x8000, 90 << 16});
        }
        animation.keys = {{500, rest}, {500, moved}, {0, rest}};
        file.animations.push_back(animation);
    }
    std::string error;
    q::linkQuadRanges(file, error);
    return q::writeQuadFile(file).bytes;
}

// The game's GL view, its 2D back end and an engine whose quad manager holds the 500 quads,
// every player looping from a different point, drawn once before any timing.
struct Scene {
    midp::EAGLView view;
    midp::GraphicsIPhoneGLES20* graphics = nullptr;
    std::unique_ptr<AppEngine> engine;
    QuadManager* quads = nullptr;

    bool make() {
        graphics = glbench::openDisplay(view, BENCH_BUNDLE);
        if (!graphics)
            return false;
        engine = std::make_unique<AppEngine>();
        quads = engine->getQuadManager();
        std::vector<uint8_t> const bytes = quadFile();
        midp::array<signed char> data(static_cast<int>(bytes.size()));
        std::memcpy(data.data(), bytes.data(), bytes.size());
        quads->loadQuadData(new midp::ByteArrayInputStream(data), platform::LANDSCAPE_WIDTH,
                            platform::LANDSCAPE_HEIGHT);
        if (quads->getMeshCount() != QUADS)
            return false;
        quads->loadQuads(0);
        for (int p = 0; p < PLAYERS; ++p) {
            quads->playAnim(p, AnimPlayerQuad::FLAG_LOOP);
            quads->updateAnim(p, p * 10);
        }
        frame();
        return true;
    }

    // The manager's part of a frame: every player advanced, then the world drawn.
    void quadWork() {
        for (int p = 0; p < PLAYERS; ++p)
            quads->updateAnim(p, FRAME_MS);
        quads->render(graphics, 1);
    }

    void frame() {
        graphics->bind2D();
        graphics->setColor(0, 0, 0);
        graphics->fillRect(0, 0, platform::LANDSCAPE_WIDTH, platform::LANDSCAPE_HEIGHT);
        quadWork();
        gl().glFinish();
    }
};

Scene* scene(benchmark::State& state) {
    return glbench::standIn<Scene>(state, "no OpenGL ES 2.0 view");
}

// The quad manager's own work per frame with GL calls going nowhere: the 100 players' steps
// and interpolation, the 500 node rebuilds under the quad lock, and the render's walk, sort
// and state changes through the back end's renderer.
void BM_QuadManagerWork(benchmark::State& state) {
    Scene* s = scene(state);
    if (!s)
        return;
    platform::setGl(&platform::emptyGl());
    for (auto _ : state)
        s->quadWork();
    platform::setGl(nullptr);
}
BENCHMARK(BM_QuadManagerWork)->Unit(benchmark::kMicrosecond);

// Only the animation step: 100 players, 1,500 attributes, 500 quads rebuilt.
void BM_QuadAnimationStep(benchmark::State& state) {
    Scene* s = scene(state);
    if (!s)
        return;
    for (auto _ : state) {
        for (int p = 0; p < PLAYERS; ++p)
            s->quads->updateAnim(p, FRAME_MS);
    }
}
BENCHMARK(BM_QuadAnimationStep)->Unit(benchmark::kMicrosecond);

// The whole frame on Mesa: clear, the quad manager's work, GL finished.
void BM_QuadFrame(benchmark::State& state) {
    Scene* s = scene(state);
    if (!s)
        return;
    for (auto _ : state)
        s->frame();
}
BENCHMARK(BM_QuadFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
