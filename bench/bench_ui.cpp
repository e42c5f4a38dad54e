// The view kit under a full-screen table of 1,000 rows scrolling 4 points a frame: the kit's
// work per frame (animations, layout, redrawing what changed with cairo, handing it to the
// overlay), with the rows keeping their pictures as the kit does and, for comparison, with
// every row redrawn; and the frame thread's upload and blend of the overlay on Mesa
// (OpenGL ES 2.0, 768x1024), waited for with glFinish, for that table, for it standing still
// and for a button-sized overlay.
#include "platform/app/RunLoop.h"
#include "platform/gl/EglContext.h"
#include "platform/gl/GlFunctions.h"
#include "platform/gl/Screen.h"
#include "platform/ui/OverlayRenderer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

using namespace platform::ui;

namespace {

constexpr int ROWS = 1000;
constexpr float STEP = 4;

class Rows : public TableViewDataSource {
public:
    explicit Rows(bool keepPictures) : m_keepPictures(keepPictures) {}
    int numberOfRows(TableView&, int) override { return ROWS; }
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, IndexPath path) override {
        std::shared_ptr<TableViewCell> cell = table.dequeueReusableCell("row");
        if (!cell) {
            cell = std::make_shared<TableViewCell>("row", CellStyle::Subtitle);
            cell->setRasterizes(m_keepPictures);
        }
        cell->textLabel().setText("Friend number " + std::to_string(path.row));
        cell->detailTextLabel().setText("Last seen on the rooftops, level " +
                                        std::to_string(path.row % 40 + 1));
        return cell;
    }

private:
    bool m_keepPictures;
};

// A key window holding the table, shown once.
struct Screen {
    explicit Screen(bool keepPictures) : rows(keepPictures) {
        window.makeKey();
        table->setDataSource(&rows);
        window.addSubview(table);
        table->reloadData();
        window.displayIfNeeded();
    }
    // Scrolls one step (back to the top at the end) and displays.
    void frame() {
        float y = table->contentOffset().y + STEP;
        if (y > table->maxContentOffset().y)
            y = 0;
        table->setContentOffset({0, y});
        window.displayIfNeeded();
    }

    platform::RunLoop loop;
    Window window{loop};
    Rows rows;
    std::shared_ptr<TableView> table =
        std::make_shared<TableView>(Rect{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT});
};

void scrollKitWork(benchmark::State& state, bool keepPictures) {
    Screen screen(keepPictures);
    int64_t drawn = 0;
    int64_t committed = 0;
    for (auto _ : state) {
        screen.frame();
        drawn += screen.window.lastDisplayStats().viewsDrawn;
        committed += screen.window.lastDisplayStats().pixelsCommitted;
    }
    auto const frames = static_cast<double>(state.iterations());
    state.counters["views_drawn/frame"] = static_cast<double>(drawn) / frames;
    state.counters["MB_committed/frame"] = static_cast<double>(committed) * 4 / 1e6 / frames;
}

void BM_TableScroll_KitWork(benchmark::State& state) {
    scrollKitWork(state, true);
}
BENCHMARK(BM_TableScroll_KitWork)->Unit(benchmark::kMillisecond);

void BM_TableScroll_KitWorkEveryRowRedrawn(benchmark::State& state) {
    scrollKitWork(state, false);
}
BENCHMARK(BM_TableScroll_KitWorkEveryRowRedrawn)->Unit(benchmark::kMillisecond);

// The GL view's framebuffer on a current OpenGL ES 2.0 context, and the game's frame in it.
struct Surface {
    bool open() {
        context = platform::EglContext::create(platform::GlesApi::ES2_0);
        if (!context || !context->makeCurrent())
            return false;
        platform::GlFunctions const& gl = platform::gl();
        GLuint colour = 0;
        gl.glGenFramebuffers(1, &framebuffer);
        gl.glGenRenderbuffers(1, &colour);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, colour);
        gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, platform::SURFACE_WIDTH,
                                 platform::SURFACE_HEIGHT);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        gl.glViewport(0, 0, platform::SURFACE_WIDTH, platform::SURFACE_HEIGHT);
        return true;
    }
    void paintGame() const {
        platform::GlFunctions const& gl = platform::gl();
        gl.glClearColor(0.2f, 0.3f, 0.6f, 1);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        gl.glFinish();
    }

    std::unique_ptr<platform::EglContext> context;
    GLuint framebuffer = 0;
};

// The frame thread's part each frame: upload what changed (scrolled: the whole screen), keep
// the game's frame and blend the overlay over it.
void overlayFrames(benchmark::State& state, bool scrolling) {
    Surface surface;
    if (!surface.open()) {
        state.SkipWithError("no OpenGL ES 2.0 context");
        return;
    }
    Screen screen(true);
    OverlayRenderer renderer(platform::GlesApi::ES2_0);
    renderer.composite(surface.framebuffer, true);  // the first, whole upload
    platform::gl().glFinish();
    int64_t uploaded = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (scrolling)
            screen.frame();
        surface.paintGame();
        state.ResumeTiming();
        renderer.composite(surface.framebuffer, true);
        platform::gl().glFinish();
        uploaded += renderer.lastStats().bytesUploaded;
    }
    state.counters["MB_uploaded/frame"] =
        static_cast<double>(uploaded) / 1e6 / static_cast<double>(state.iterations());
}

void BM_TableScroll_UploadAndBlend(benchmark::State& state) {
    overlayFrames(state, true);
}
BENCHMARK(BM_TableScroll_UploadAndBlend)->Unit(benchmark::kMillisecond);

// The same overlay standing still: what showing any overlay costs a frame.
void BM_StillOverlay_Blend(benchmark::State& state) {
    overlayFrames(state, false);
}
BENCHMARK(BM_StillOverlay_Blend)->Unit(benchmark::kMillisecond);

// A button-sized view over the playing game (the in-app SDK's logo is one): what an overlay
// costs when it covers little of the screen.
void BM_SmallOverlay_Blend(benchmark::State& state) {
    Surface surface;
    if (!surface.open()) {
        state.SkipWithError("no OpenGL ES 2.0 context");
        return;
    }
    platform::RunLoop loop;
    Window window(loop);
    window.makeKey();
    auto logo = std::make_shared<View>(Rect{940, 20, 64, 64});
    logo->setBackgroundColor(Color::rgb(40, 120, 220, 0.8f));
    logo->setCornerRadius(12);
    window.addSubview(logo);
    window.displayIfNeeded();
    OverlayRenderer renderer(platform::GlesApi::ES2_0);
    for (auto _ : state) {
        state.PauseTiming();
        surface.paintGame();
        state.ResumeTiming();
        renderer.composite(surface.framebuffer, true);
        platform::gl().glFinish();
    }
}
BENCHMARK(BM_SmallOverlay_Blend)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
