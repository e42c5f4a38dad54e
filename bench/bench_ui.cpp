// The view kit under a full-screen table of 1,000 rows scrolling 4 points a frame: the kit's
// work per frame (animations, layout, redrawing what changed with cairo, handing it to the
// overlay), with the rows keeping their pictures as the kit does and, for comparison, with
// every row redrawn; and the frame thread's upload and blend of the overlay on Mesa
// (OpenGL ES 2.0, 768x1024), waited for with glFinish, for that table, for it standing still
// and for a button-sized overlay. Also: 1,000 row texts measured by the screens' rules against
// bare cairo text extents of the same texts in the same font; a 100 KB page parsed, laid out
// and drawn, and parsed alone against a bare libxml2 HTML parse of the same bytes; and a
// turned 200-row table scrolled a few points a frame.
#include "OverlaySurface.h"
#include "platform/app/RunLoop.h"
#include "platform/gl/EglContext.h"
#include "platform/gl/GlFunctions.h"
#include "platform/gl/Screen.h"
#include "platform/ui/Font.h"
#include "platform/ui/OverlayRenderer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

#include <libxml/HTMLparser.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

using namespace platform::ui;

namespace {

constexpr int ROWS = 1000;
constexpr float STEP = 4;

class Rows : public TableViewDataSource {
public:
    explicit Rows(bool keepPictures, int count = ROWS)
        : m_keepPictures(keepPictures), m_count(count) {}
    int numberOfRows(TableView&, int) override { return m_count; }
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
    int m_count;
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

// The GL view's framebuffer and the game's frame in it.
struct Surface : OverlaySurface {
    void paintGame() const {
        platform::GlFunctions const& gl = platform::gl();
        gl.glClearColor(0.2f, 0.3f, 0.6f, 1);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        gl.glFinish();
    }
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

// The texts of a thousand rows, as the friend and news rows show them.
std::vector<std::string> rowTexts() {
    std::vector<std::string> texts;
    for (int i = 0; i < ROWS; ++i)
        texts.push_back("Friend number " + std::to_string(i) + " beat your score on level " +
                        std::to_string(i % 40 + 1) + " and sent you a challenge");
    return texts;
}

void BM_RowTexts_MeasuredInABox(benchmark::State& state) {
    std::vector<std::string> const texts = rowTexts();
    Font const font = Font::named("Helvetica", 14);
    for (auto _ : state) {
        for (std::string const& text : texts)
            benchmark::DoNotOptimize(
                measureText(text, font, {300, 999999}, LineBreakMode::WordWrap));
    }
}
BENCHMARK(BM_RowTexts_MeasuredInABox)->Unit(benchmark::kMillisecond);

void BM_RowTexts_BareCairoExtents(benchmark::State& state) {
    std::vector<std::string> const texts = rowTexts();
    std::shared_ptr<platform::TextFont> const face = textFontOf(Font::named("Helvetica", 14));
    cairo_matrix_t size;
    cairo_matrix_t identity;
    cairo_matrix_init_scale(&size, 14, 14);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* const options = cairo_font_options_create();
    platform::TextFont::applyOptions(options);
    cairo_scaled_font_t* const scaled =
        cairo_scaled_font_create(face->face(), &size, &identity, options);
    for (auto _ : state) {
        for (std::string const& text : texts) {
            cairo_text_extents_t extents;
            cairo_scaled_font_text_extents(scaled, text.c_str(), &extents);
            benchmark::DoNotOptimize(extents);
        }
    }
    cairo_scaled_font_destroy(scaled);
    cairo_font_options_destroy(options);
}
BENCHMARK(BM_RowTexts_BareCairoExtents)->Unit(benchmark::kMillisecond);

// About 100 KB of the catalogue's kind of page: headings, styled paragraphs, links.
std::string hundredKilobytePage() {
    std::string page = "<html><head><title>Games</title><script>var x = 1;</script></head><body>";
    for (int i = 0; page.size() < 100 * 1024; ++i) {
        page += "<h2>Game " + std::to_string(i) +
                "</h2><p style=\"color:#333333\">A rooftop "
                "runner with <b>forty levels</b>, daily challenges and <a href=\"/game/" +
                std::to_string(i) + "\">a page of its own</a>. Race friends.</p>";
    }
    return page + "</body></html>";
}

// The same bytes as the kit's parse below, with the options the web view reads pages with: the
// document built and freed, nothing more.
void BM_WebPage100KB_BareLibxml2Parse(benchmark::State& state) {
    std::string const page = hundredKilobytePage();
    for (auto _ : state) {
        htmlDocPtr const doc = htmlReadMemory(
            page.data(), static_cast<int>(page.size()), nullptr, "UTF-8",
            HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_RECOVER);
        xmlFreeDoc(doc);
    }
}
BENCHMARK(BM_WebPage100KB_BareLibxml2Parse)->Unit(benchmark::kMillisecond);

// The kit's parse alone: the page read into what it shows, styles and links resolved. As in
// the web view, the page read before is let go once the new one is in (and lends its room to
// the one after).
void BM_WebPage100KB_Parse(benchmark::State& state) {
    std::string const page = hundredKilobytePage();
    std::shared_ptr<WebPageContent const> shown;
    for (auto _ : state) {
        shown = readHtml(page, "http://catalogue.example/");
        benchmark::DoNotOptimize(shown.get());
    }
}
BENCHMARK(BM_WebPage100KB_Parse)->Unit(benchmark::kMillisecond);

void BM_WebPage100KB_ParseAndLayout(benchmark::State& state) {
    std::string const page = hundredKilobytePage();
    for (auto _ : state)
        benchmark::DoNotOptimize(layoutHtml(page, 1024, "http://catalogue.example/"));
}
BENCHMARK(BM_WebPage100KB_ParseAndLayout)->Unit(benchmark::kMillisecond);

void BM_WebPage100KB_ParseLayoutAndDraw(benchmark::State& state) {
    std::string const page = hundredKilobytePage();
    platform::RunLoop loop;
    Window window{loop};
    window.makeKey();
    auto web = std::make_shared<WebView>(Rect{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT});
    window.addSubview(web);
    for (auto _ : state) {
        web->loadHTMLString(page);  // no main loop here: shown at once
        window.displayIfNeeded();
    }
}
BENCHMARK(BM_WebPage100KB_ParseLayoutAndDraw)->Unit(benchmark::kMillisecond);

// A list turned a quarter turn (the store's), 200 rows, scrolled 4 points a frame.
void BM_TurnedTableScroll_KitWork(benchmark::State& state) {
    platform::RunLoop loop;
    Window window{loop};
    window.makeKey();
    Rows rows(true, 200);
    // Portrait bounds turned onto the landscape screen.
    auto table = std::make_shared<TableView>(Rect{128, -128, 768, 1024});
    table->setTransform(Transform::rotation(1));
    table->setDataSource(&rows);
    window.addSubview(table);
    table->reloadData();
    window.displayIfNeeded();
    for (auto _ : state) {
        float y = table->contentOffset().y + STEP;
        if (y > table->maxContentOffset().y)
            y = 0;
        table->setContentOffset({0, y});
        window.displayIfNeeded();
    }
}
BENCHMARK(BM_TurnedTableScroll_KitWork)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
