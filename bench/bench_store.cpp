// The store screen's turned item list (40 items with their screenshots, the third panel open,
// a running ticker) scrolled 3 points a frame across the screen, as the store's 25 ms tick
// and the kit's display run it: each frame's whole time against the game's 34 ms frame budget,
// and its split between the store's own work (the tick's ticker, description and progress
// bar, and the panels it builds for rows scrolling in) and the view kit's (layout, cairo
// drawing of what changed, the overlay hand-off). No bare baseline:
// the kit's share is the comparison. The demo bundle gives the store's files and pictures.
#include "content/PngWriter.h"
#include "content/ZipWriter.h"
#include "platform/app/RunLoop.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "sdk/screens/MTXStoreBars.h"
#include "sdk/screens/MTXStoreController.h"
#include "sdk/screens/MTXStoreViewController.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

namespace {

constexpr int ITEMS = 40;
constexpr float STEP = 3;
constexpr double BUDGET_MS = 34;

std::vector<uint8_t> screenshotPack(int seed) {
    constexpr uint32_t width = 160;
    constexpr uint32_t height = 120;
    std::vector<uint8_t> pixels(size_t{width} * height * 4, 255);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = static_cast<uint8_t>(seed * 37);
        pixels[i + 1] = static_cast<uint8_t>(i / 640);
        pixels[i + 2] = static_cast<uint8_t>(seed * 91);
    }
    return content::writeZip({{"item_screenshot.png", content::writePng(width, height, pixels),
                               true, std::nullopt}})
        .bytes;
}

struct StoreBench {
    StoreBench() {
        std::filesystem::path const home = std::filesystem::temp_directory_path() / "bench_store";
        std::filesystem::create_directories(home / "Documents");
        std::filesystem::create_directories(home / "Caches");
        platform::setFolders(
            {BENCH_BUNDLE, (home / "Documents").string(), (home / "Caches").string()});
        platform::RunLoop::setMain(&loop);
        mtxStoreInfo = std::make_shared<MTXStoreInfo>();
        mtxStoreInfo->m_LangCode = "en";
        for (int i = 0; i < ITEMS; ++i) {
            MTXProduct item;
            item.m_iSellId = 100 + i;
            item.m_Title = "Item " + std::to_string(i);
            item.m_Desc =
                "Gloves that grip every ledge of the city, light and strong. "
                "They keep their hold in the rain and last a whole season.";
            item.m_BinPack = screenshotPack(i);
            item.m_dItemPrice = 0.99;
            item.m_bFreeItem = i % 3 == 0;
            item.m_bItemNew = i % 4 == 0;
            mtxStoreInfo->mtxItemsList.push_back(std::move(item));
        }
        Ticker ticker;
        ticker.m_Message = "New gloves this week: grip every ledge of the city";
        mtxStoreInfo->mtxTickerList = {ticker};
        m_controller = std::make_shared<MTXStoreController>();
        controller = m_controller;
        controller->loadJSONFiles();
        MTXStoreViewController& screen = *controller->storeView;
        screen.initDlg();
        controller->window->addSubview(screen.view());
        controller->window->makeKeyAndVisible();
        screen.loadMtxProductsList();
        controller->window->displayIfNeeded();
    }
    ~StoreBench() {
        controller->storeView->teardown();
        mtxStoreInfo.reset();
        m_controller.reset();
        controller.reset();
        platform::RunLoop::setMain(nullptr);
    }

    platform::RunLoop loop;
    std::shared_ptr<MTXStoreController> controller;
};

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Hands the list's questions to the store screen, timing the panels it builds for rows that
// scroll in: that is the store's work, though the kit's layout asks for it.
class TimedPanels : public platform::ui::TableViewDataSource {
public:
    explicit TimedPanels(MTXStoreViewController& screen) : m_screen(screen) {}
    int numberOfRows(platform::ui::TableView& table, int section) override {
        return m_screen.numberOfRows(table, section);
    }
    std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                            platform::ui::IndexPath path) override {
        auto const start = std::chrono::steady_clock::now();
        std::shared_ptr<platform::ui::TableViewCell> cell = m_screen.cellForRow(table, path);
        milliseconds += millisecondsSince(start);
        return cell;
    }
    double milliseconds = 0;

private:
    MTXStoreViewController& m_screen;
};

void BM_StoreListScroll_Frame(benchmark::State& state) {
    StoreBench bench;
    MTXStoreViewController& screen = *bench.controller->storeView;
    platform::ui::TableView& list = *screen.itemsView;
    platform::ui::Window& window = *bench.controller->window;
    TimedPanels panels(screen);
    list.setDataSource(&panels);
    double storeMs = 0;
    double kitMs = 0;
    double worstMs = 0;
    int64_t drawn = 0;
    int64_t overBudget = 0;
    for (auto _ : state) {
        auto const start = std::chrono::steady_clock::now();
        float y = list.contentOffset().y + STEP;
        if (y > list.maxContentOffset().y)
            y = 0;
        list.setContentOffset({0, y});
        screen.update();
        auto const kitStart = std::chrono::steady_clock::now();
        double const panelsBefore = panels.milliseconds;
        window.displayIfNeeded();
        double const built = panels.milliseconds - panelsBefore;
        double const kit = millisecondsSince(kitStart) - built;
        double const whole = millisecondsSince(start);
        storeMs += whole - kit;
        kitMs += kit;
        worstMs = std::max(worstMs, whole);
        overBudget += whole > BUDGET_MS ? 1 : 0;
        drawn += window.lastDisplayStats().viewsDrawn;
    }
    double const frames = static_cast<double>(state.iterations());
    state.counters["store_ms/frame"] = storeMs / frames;
    state.counters["kit_ms/frame"] = kitMs / frames;
    state.counters["kit_share_%"] = 100 * kitMs / (kitMs + storeMs);
    state.counters["worst_frame_ms"] = worstMs;
    state.counters["frames_over_34ms"] = static_cast<double>(overBudget);
    state.counters["views_drawn/frame"] = static_cast<double>(drawn) / frames;
    list.setDataSource(&screen);
}
BENCHMARK(BM_StoreListScroll_Frame)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
