// Frame time of the OpenGL ES 2.0 2D back end on Mesa at 768x1024: 2,000 image draws per
// frame (sixteen 32x32 images over the landscape screen), against a minimal batched GL loop
// drawing the same quads in the same run (one atlas texture, one program, one draw call).
// Each frame starts a paint (bind2D), clears, draws everything and waits for GL to finish.
#include "GlBench.h"
#include "microedition/iphone/DisplayIPhone.h"
#include "microedition/iphone/GraphicsIPhoneGLES20.h"
#include "microedition/iphone/ImageIPhone.h"
#include "platform/gl/GlFunctions.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using midp::ReferenceCountedPointer;
using platform::gl;

namespace {

constexpr int DRAWS = 2000;
constexpr int IMAGES = 16;
constexpr int SIDE = 32;
constexpr int ATLAS_COLUMNS = 4;
constexpr int ATLAS_SIDE = SIDE * ATLAS_COLUMNS;
constexpr int COLUMNS = 50;

// Image i: a coloured square with a transparent border, premultiplied (0xAARRGGBB).
std::vector<uint32_t> imagePixels(int which) {
    std::vector<uint32_t> pixels(SIDE * SIDE, 0);
    uint32_t const colour = 0xFF000000u | (static_cast<uint32_t>(which * 15) << 16) |
                            (static_cast<uint32_t>(255 - which * 15) << 8) | 0x80u;
    for (int y = 2; y < SIDE - 2; ++y) {
        for (int x = 2; x < SIDE - 2; ++x)
            pixels[static_cast<size_t>(y * SIDE + x)] = colour;
    }
    return pixels;
}

// Where draw d lands on the landscape screen, and which image it draws.
int drawX(int d) {
    return (d % COLUMNS) * 20;
}
int drawY(int d) {
    return (d / COLUMNS) * 19;
}

// Which image draw d shows: a new image every draw, or runs of the same image.
int imageOf(int d, int run) {
    return (d / run) % IMAGES;
}

// The same quads drawn the shortest way GL allows: all images in one atlas, every quad's
// two triangles in one client array, one draw call.
struct MinimalLoop {
    GLuint program = 0;
    GLuint texture = 0;
    std::vector<float> vertices;  // x, y, s, t per vertex; six vertices per quad

    MinimalLoop() {
        // Landscape (x, y), y down, onto the portrait surface: (768 - y, 1024 - x).
        program = glbench::linkProgram(
            "attribute vec2 p;\nattribute vec2 t;\nvarying vec2 v;\n"
            "void main() { gl_Position = vec4(1.0 - p.y / 384.0, 1.0 - p.x / 512.0, 0.0, 1.0); "
            "v = t; }\n",
            "precision mediump float;\nuniform sampler2D s;\nvarying vec2 v;\n"
            "void main() { gl_FragColor = texture2D(s, v); }\n",
            "p", "t");
        std::vector<uint8_t> atlas(ATLAS_SIDE * ATLAS_SIDE * 4);
        for (int i = 0; i < IMAGES; ++i) {
            std::vector<uint32_t> const pixels = imagePixels(i);
            for (int y = 0; y < SIDE; ++y) {
                for (int x = 0; x < SIDE; ++x) {
                    uint32_t const p = pixels[static_cast<size_t>(y * SIDE + x)];
                    size_t const at =
                        static_cast<size_t>(((i / ATLAS_COLUMNS) * SIDE + y) * ATLAS_SIDE +
                                            (i % ATLAS_COLUMNS) * SIDE + x);
                    uint8_t* out = &atlas[at * 4];
                    out[0] = static_cast<uint8_t>(p >> 16);
                    out[1] = static_cast<uint8_t>(p >> 8);
                    out[2] = static_cast<uint8_t>(p);
                    out[3] = static_cast<uint8_t>(p >> 24);
                }
            }
        }
        gl().glGenTextures(1, &texture);
        gl().glBindTexture(GL_TEXTURE_2D, texture);
        gl().glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl().glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, ATLAS_SIDE, ATLAS_SIDE, 0, GL_RGBA,
                          GL_UNSIGNED_BYTE, atlas.data());
        gl().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        vertices.reserve(static_cast<size_t>(DRAWS) * 6 * 4);
    }

    void draw(int run) {
        // The quads are built every frame, as a game's 2D layer is.
        vertices.clear();
        float const unit = 1.0f / ATLAS_COLUMNS;
        for (int d = 0; d < DRAWS; ++d) {
            int const image = imageOf(d, run);
            float const x0 = static_cast<float>(drawX(d));
            float const y0 = static_cast<float>(drawY(d));
            float const x1 = x0 + SIDE;
            float const y1 = y0 + SIDE;
            float const s0 = static_cast<float>(image % ATLAS_COLUMNS) * unit;
            float const t0 = static_cast<float>(image / ATLAS_COLUMNS) * unit;
            float const s1 = s0 + unit;
            float const t1 = t0 + unit;
            float const quad[24] = {x0, y0, s0, t0, x0, y1, s0, t1, x1, y0, s1, t0,
                                    x1, y0, s1, t0, x0, y1, s0, t1, x1, y1, s1, t1};
            vertices.insert(vertices.end(), quad, quad + 24);
        }
        gl().glViewport(0, 0, platform::SURFACE_WIDTH, platform::SURFACE_HEIGHT);
        gl().glDisable(GL_SCISSOR_TEST);
        gl().glClearColor(0, 0, 0, 1);
        gl().glClear(GL_COLOR_BUFFER_BIT);
        gl().glEnable(GL_BLEND);
        gl().glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl().glUseProgram(program);
        gl().glActiveTexture(GL_TEXTURE0);
        gl().glBindTexture(GL_TEXTURE_2D, texture);
        gl().glEnableVertexAttribArray(0);
        gl().glEnableVertexAttribArray(1);
        gl().glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, vertices.data());
        gl().glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, vertices.data() + 2);
        gl().glDrawArrays(GL_TRIANGLES, 0, DRAWS * 6);
        gl().glDisableVertexAttribArray(0);
        gl().glDisableVertexAttribArray(1);
        gl().glFinish();
    }
};

// The game's GL view (OpenGL ES 2.0 from the bundle), its display's 2D back end, the images
// and the minimal loop, each frame kind drawn once before any timing so that textures and
// programs are made.
struct Frames {
    midp::EAGLView view;
    midp::GraphicsIPhoneGLES20* graphics = nullptr;
    std::vector<ReferenceCountedPointer<midp::ImageIPhone>> images;
    std::unique_ptr<MinimalLoop> minimal;

    bool make() {
        graphics = glbench::openDisplay(view, BENCH_BUNDLE);
        if (!graphics)
            return false;
        for (int i = 0; i < IMAGES; ++i) {
            platform::Bitmap picture{SIDE, SIDE, imagePixels(i)};
            images.emplace_back(new midp::ImageIPhone(picture));
        }
        minimal = std::make_unique<MinimalLoop>();
        drawBackEnd(1);
        glbench::CachedGlState saved;
        saved.save();
        minimal->draw(1);
        saved.restore();
        return true;
    }

    void drawBackEnd(int run) {
        graphics->bind2D();
        graphics->setColor(0, 0, 0);
        graphics->fillRect(0, 0, platform::LANDSCAPE_WIDTH, platform::LANDSCAPE_HEIGHT);
        for (int d = 0; d < DRAWS; ++d)
            graphics->drawImage(images[static_cast<size_t>(imageOf(d, run))], drawX(d), drawY(d),
                                0);
        gl().glFinish();
    }
};

Frames* frames(benchmark::State& state) {
    return glbench::standIn<Frames>(state, "no OpenGL ES 2.0 view");
}

// The back end's own work per frame, with GL calls going nowhere: anchors, vertices, program
// and texture switching through the state cache.
void BM_BackEndFrameWithoutGl(benchmark::State& state) {
    Frames* f = frames(state);
    if (!f)
        return;
    platform::setGl(&platform::emptyGl());
    int const run = static_cast<int>(state.range(0));
    for (auto _ : state)
        f->drawBackEnd(run);
    platform::setGl(nullptr);
}
BENCHMARK(BM_BackEndFrameWithoutGl)->Arg(1)->Arg(125)->Unit(benchmark::kMicrosecond);

// The two loops frame by frame in turn, so that the load of a shared machine falls on both
// alike: the mean frame time of each and their ratio. The argument is how many draws in a row
// show the same image (1: a new texture every draw).
void BM_BackEndAgainstBatchedLoop(benchmark::State& state) {
    Frames* f = frames(state);
    if (!f)
        return;
    int const run = static_cast<int>(state.range(0));
    double backEnd = 0;
    double minimal = 0;
    glbench::CachedGlState saved;
    for (auto _ : state) {
        backEnd += glbench::millisecondsOf([&] { f->drawBackEnd(run); });
        state.PauseTiming();
        saved.save();
        state.ResumeTiming();
        minimal += glbench::millisecondsOf([&] { f->minimal->draw(run); });
        state.PauseTiming();
        saved.restore();
        state.ResumeTiming();
    }
    double const frameCount = static_cast<double>(state.iterations());
    state.counters["back_end_ms"] = backEnd / frameCount;
    state.counters["batched_ms"] = minimal / frameCount;
    state.counters["ratio"] = minimal > 0 ? backEnd / minimal : 0;
}
BENCHMARK(BM_BackEndAgainstBatchedLoop)
    ->Arg(1)
    ->Arg(125)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
