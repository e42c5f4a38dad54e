// A menu screen of 40 texts in three of the demo bundle's fonts (a TrueType title face, a bold
// and a plain platform face) drawn through the text manager onto the OpenGL ES 2.0 2D back end
// on Mesa at 768x1024. The first frame renders every text into its cache image and makes its
// texture; later frames copy the cached images. Each frame starts a paint (bind2D), clears,
// draws the texts and waits for GL to finish.
#include "GlBench.h"
#include "game/AppEngine.h"
#include "generic/Anchors.h"
#include "generic/FontIds.h"
#include "text/LocaleManager.h"
#include "text/TextManager.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The demo font table's window title, option label and window text fonts.

// What one screen shows: 8 titles, 16 labels and 16 lines of text.
struct Line {
    int id;
    int font;
    int x;
    int y;
    int anchor;
};

std::vector<Line> menuScreen() {
    int const titles[] = {StringConstants::MENU_PLAY,         StringConstants::MENU_OPTIONS,
                          StringConstants::MENU_EXTRAS,       StringConstants::MENU_INFO,
                          StringConstants::MENU_ACHIEVEMENTS, StringConstants::MENU_LEADERBOARDS,
                          StringConstants::MENU_UNLOCKABLES,  StringConstants::MENU_LANGUAGE};
    int const labels[] = {StringConstants::MENU_NEW_GAME,
                          StringConstants::MENU_CONTINUE,
                          StringConstants::MENU_LEVEL_SELECT,
                          StringConstants::MENU_SPEED_RUN,
                          StringConstants::MENU_MULTIPLAYER,
                          StringConstants::MENU_GAME_OPTIONS,
                          StringConstants::MENU_SOUND,
                          StringConstants::MENU_HELP,
                          StringConstants::MENU_ABOUT,
                          StringConstants::BUTTON_BACK,
                          StringConstants::BUTTON_OK,
                          StringConstants::BUTTON_YES,
                          StringConstants::BUTTON_NO,
                          StringConstants::SOUND_MUSIC_VOLUME,
                          StringConstants::SOUND_EFFECTS_VOLUME,
                          StringConstants::OPTION_TUTORIAL_BOXES};
    std::vector<Line> lines;
    for (int i = 0; i < 8; ++i)
        lines.push_back(
            {titles[i], fonts::TITLE, 256 + (i % 2) * 512, 40 + (i / 2) * 180, ANCHOR_TOP_CENTRE});
    for (int i = 0; i < 16; ++i)
        lines.push_back({labels[i], fonts::PANEL_BOLD, 40 + (i % 2) * 512, 100 + (i / 2) * 80,
                         ANCHOR_LEFT_TOP});
    for (int i = 0; i < 16; ++i) {
        lines.push_back({StringConstants::LEVEL_OBJECTIVE_01 + i % 12, fonts::BODY,
                         40 + (i % 2) * 512, 130 + (i / 2) * 80, ANCHOR_LEFT_TOP});
    }
    return lines;
}

struct Screen {
    midp::EAGLView view;
    midp::GraphicsIPhoneGLES20* graphics = nullptr;
    std::unique_ptr<AppEngine> engine;
    std::vector<Line> lines = menuScreen();

    bool make() {
        graphics = glbench::openDisplay(view, BENCH_BUNDLE);
        if (!graphics)
            return false;
        LocaleManager::reload();
        engine = std::make_unique<AppEngine>();
        engine->getTextManager()->init();
        return engine->getTextManager()->getFontCount() > fonts::TITLE;
    }

    TextManager& text() { return *engine->getTextManager(); }

    void draw() {
        graphics->bind2D();
        graphics->setColor(0, 0, 0);
        graphics->fillRect(0, 0, platform::LANDSCAPE_WIDTH, platform::LANDSCAPE_HEIGHT);
        for (Line const& line : lines)
            text().drawString(graphics, line.id, line.font, line.x, line.y, line.anchor);
        platform::gl().glFinish();
    }
};

Screen* screen(benchmark::State& state) {
    return glbench::standIn<Screen>(state, "no OpenGL ES 2.0 view or no demo fonts");
}

// Every text drawn for the first time: glyphs into cache images, images into textures.
void BM_MenuScreenFirstFrame(benchmark::State& state) {
    Screen* s = screen(state);
    if (!s)
        return;
    for (auto _ : state) {
        state.PauseTiming();
        s->text().initFonts();  // empty caches
        state.ResumeTiming();
        s->draw();
    }
}
BENCHMARK(BM_MenuScreenFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// The same screen again: every text is a cached image copied to the screen.
void BM_MenuScreenSteadyState(benchmark::State& state) {
    Screen* s = screen(state);
    if (!s)
        return;
    s->text().initFonts();
    s->draw();
    for (auto _ : state)
        s->draw();
}
BENCHMARK(BM_MenuScreenSteadyState)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
