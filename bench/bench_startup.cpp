// The game's start-up, headless on Mesa and OpenAL Soft's null driver, over the build's bundle:
// from process start until the start-up scene's loading is done and the next frame is drawn.
// Every run is a fresh process (this program started again with a child option), so nothing
// is cached in memory between runs and its peak memory is the start-up's own.
//
// BM_StartupToLoadedFrame runs the game as the program does (application loop, GL view, the
// game's application object, its frame and loading threads) and ends at the first frame
// presented after the loading thread has finished: the target is 1.5 s, so that the
// three-second splash never waits for the loading.
// BM_StartupPhases does the same reads one after another on one thread and times each: the
// process (start to main), the GL view, the fonts (texts and fonts), the assets (animations,
// 3D assets, quads, loading screens), the first frame (the splash drawn and presented), the
// data tables (levels, achievements) and the sounds.
#include "GlBench.h"

#include "game/AppEngine.h"
#include "game/LanternApp.h"
#include "game/SceneStartup.h"
#include "generic/AnimationManager.h"
#include "generic/QuadIds.h"
#include "generic/ResourceManager.h"
#include "generic/ResourceNames.h"
#include "microedition/Runtime.h"
#include "microedition/iphone/RuntimeAppDelegate.h"
#include "microedition/iphone/RuntimeIPhone.h"
#include "platform/app/ApplicationLoop.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/gl/HeadlessDrawable.h"
#include "support/QuadManager.h"
#include "text/LocaleManager.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>
#include <string>

namespace {

constexpr char const* CHILD_OPTION = "--startup-child=";
// The parent's clock reading just before the child was started, and the child's folders.
constexpr char const* SPAWN_VARIABLE = "SKYVAULT_BENCH_SPAWN_NS";
constexpr char const* FOLDER_VARIABLE = "SKYVAULT_BENCH_FOLDER";

using Clock = std::chrono::steady_clock;

int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The processor time of every thread so far: on a loaded machine it shows the work apart from
// the waiting for a processor.
double processorMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](timeval t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// ---------------------------------------------------------------------------------------------
// The child

// Milliseconds since the parent started this process, and the child's report: one line of
// name=value pairs on standard output.
class Report {
public:
    Report() {
        char const* spawn = std::getenv(SPAWN_VARIABLE);
        m_spawn = spawn ? std::strtoll(spawn, nullptr, 10) : nowNs();
    }
    double sinceSpawnMs() const { return static_cast<double>(nowNs() - m_spawn) / 1e6; }
    void add(char const* name, double value) { m_line << name << '=' << value << ' '; }
    // Written, then the process ends at once: what remains is measured by nobody.
    [[noreturn]] void finish() {
        add("peak_mb", peakMegabytes());
        add("cpu_ms", processorMs());
        std::printf("%s\n", m_line.str().c_str());
        std::fflush(stdout);
        std::_Exit(0);
    }

private:
    int64_t m_spawn;
    std::ostringstream m_line;
};

void setUpFolders() {
    std::string const folder = std::getenv(FOLDER_VARIABLE) ? std::getenv(FOLDER_VARIABLE) : "/tmp";
    platform::Folders folders = platform::defaultFolders();
    folders.bundle = BENCH_BUNDLE;
    folders.documents = folder + "/Documents";
    folders.caches = folder + "/Caches";
    platform::makeDirectories(folders.documents);
    platform::makeDirectories(folders.caches);
    platform::setFolders(folders);
    platform::reloadBundleInfo();
    platform::UserDefaults::setStandardPath(folder + "/UserDefaults.plist");
}

// Presents as the headless view does and, on the frame thread, watches the start-up scene:
// the first frame presented once its loading is done ends the run.
class LoadedFrameWatch : public platform::ViewDrawable {
public:
    LoadedFrameWatch(std::unique_ptr<platform::ViewDrawable> inner, Report& report)
        : m_inner(std::move(inner)), m_report(report) {}

    bool allocateColorStorage() override { return m_inner->allocateColorStorage(); }
    std::vector<uint8_t> landscapeFrame() const override { return m_inner->landscapeFrame(); }

    bool present() override {
        bool const presented = m_inner->present();
        AppEngine* const engine = AppEngine::getCanvas();
        if (!presented || !engine)
            return presented;
        if (m_firstFrameMs < 0)
            m_firstFrameMs = m_report.sinceSpawnMs();
        midp::ReferenceCountedPointer<Scene> const scene = engine->getCurrentScene();
        auto* const startup = dynamic_cast<SceneStartup*>(scene.get());
        bool const loaded = startup && startup->isLoadingDone();
        if (m_loadedSeen) {
            m_report.add("first_frame_ms", m_firstFrameMs);
            m_report.add("loaded_ms", m_loadedMs);
            m_report.add("total_ms", m_report.sinceSpawnMs());
            m_report.finish();
        }
        if (loaded) {
            m_loadedSeen = true;
            m_loadedMs = m_report.sinceSpawnMs();
        }
        return presented;
    }

private:
    std::unique_ptr<platform::ViewDrawable> m_inner;
    Report& m_report;
    // Frame thread only.
    double m_firstFrameMs = -1;
    double m_loadedMs = -1;
    bool m_loadedSeen = false;
};

// The program's own start: application loop, delegate, GL view, the game.
int runGame(Report& report) {
    report.add("process_ms", report.sinceSpawnMs());
    setUpFolders();
    platform::RunLoop loop;
    platform::RunLoop::setMain(&loop);
    midp::ReferenceCountedPointer<midp::Runtime> const runtime(midp::Runtime::getRuntime());
    midp::setMIDletFactory(&LanternApp::create);
    midp::RuntimeAppDelegate delegate;
    platform::ApplicationLoop application(
        loop, delegate, [](platform::TouchPhase, std::vector<platform::Touch> const&) {});
    midp::EAGLView::setDrawableFactory(
        [&report](platform::GlesApi api,
                  platform::ColorFormat format) -> std::unique_ptr<platform::ViewDrawable> {
            return std::make_unique<LoadedFrameWatch>(
                std::make_unique<platform::HeadlessDrawable>(api, format), report);
        });
    platform::ApplicationLoop::Options options;
    application.run(options);
    // The loop ended before the loading did.
    return 1;
}

// The start-up's reads in the order the game does them, each timed on its own.
int runPhases(Report& report) {
    report.add("process_ms", report.sinceSpawnMs());
    Clock::time_point mark = Clock::now();
    auto phase = [&report, &mark](char const* name) {
        Clock::time_point const now = Clock::now();
        report.add(name, std::chrono::duration<double, std::milli>(now - mark).count());
        mark = now;
    };
    setUpFolders();
    // Left to the process's end, as everything of this run.
    auto* view = new midp::EAGLView();
    midp::GraphicsIPhoneGLES20* const graphics = glbench::openDisplay(*view, BENCH_BUNDLE);
    if (!graphics)
        return 1;
    glbench::installRuntime(*view);
    phase("gl_ms");

    // The application object's engine reads its animations and options.
    double assets = 0;
    auto assetsSince = [&assets](Clock::time_point from) {
        assets += std::chrono::duration<double, std::milli>(Clock::now() - from).count();
    };
    AppEngine* const engine = AppEngine::createAppEngine(nullptr);
    assetsSince(mark);
    mark = Clock::now();
    LocaleManager::reload();
    engine->getTextManager()->init();
    phase("fonts_ms");

    Clock::time_point const sceneAssets = Clock::now();
    AppEngine::getM3GAssets()->loadData();
    QuadManager& quads = *engine->getQuadManager();
    quads.loadQuadData(ResourceManager::loadBinaryFile(resources::QUADS_FILE),
                       platform::LANDSCAPE_WIDTH, platform::LANDSCAPE_HEIGHT);
    quads.loadQuads(quadgroups::SPLASH);
    assetsSince(sceneAssets);
    mark = Clock::now();

    // The splash, drawn and presented.
    auto frame = [&] {
        graphics->setClip(0, 0, platform::LANDSCAPE_WIDTH, platform::LANDSCAPE_HEIGHT);
        quads.render(graphics);
        view->flush();
        platform::gl().glFinish();
    };
    frame();
    phase("first_frame_ms");

    AppEngine::getLevelData()->loadData();
    AppEngine::getAchievementData()->loadData();
    phase("data_tables_ms");

    Clock::time_point const loadingAssets = Clock::now();
    engine->doStartupLoading();
    AnimationManager::loadImage(*engine->getAnimManData(), *engine->getResourceManager(),
                                resources::LOADING_RUN_PICTURE);
    engine->loadLoadingAssets();
    quads.loadQuads(quadgroups::RUN);
    assetsSince(loadingAssets);
    report.add("assets_ms", assets);
    mark = Clock::now();

    engine->loadSounds();
    phase("sounds_ms");
    frame();
    report.add("total_ms", report.sinceSpawnMs());
    report.finish();
}

// ---------------------------------------------------------------------------------------------
// The parent

// Starts this program again in the mode and reads its report; empty when it failed.
std::map<std::string, double> runChild(char const* mode) {
    char folder[] = "/tmp/skyvault-bench-startup-XXXXXX";
    if (!::mkdtemp(folder))
        return {};
    int out[2];
    if (::pipe(out) != 0)
        return {};
    std::string const option = std::string(CHILD_OPTION) + mode;
    std::string const spawn = std::to_string(nowNs());
    pid_t const pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::setenv(SPAWN_VARIABLE, spawn.c_str(), 1);
        ::setenv(FOLDER_VARIABLE, folder, 1);
        ::setenv("ALSOFT_DRIVERS", "null", 0);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        ::execl("/proc/self/exe", "bench_startup", option.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    ::close(out[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::map<std::string, double> values;
    if (pid < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return values;
    // The report is the last line (the game prints its own lines before it).
    std::string const line = text.substr(text.rfind('\n', text.size() - 2) + 1);
    std::istringstream pairs(line);
    for (std::string pair; pairs >> pair;) {
        size_t const equals = pair.find('=');
        if (equals != std::string::npos)
            values[pair.substr(0, equals)] = std::strtod(pair.c_str() + equals + 1, nullptr);
    }
    return values;
}

// Each iteration one fresh process; its total is the iteration's time, and the counters are
// the runs' means.
void runStartups(benchmark::State& state, char const* mode) {
    std::map<std::string, double> sums;
    int runs = 0;
    for (auto _ : state) {
        std::map<std::string, double> const values = runChild(mode);
        if (!values.count("total_ms")) {
            state.SkipWithError("the start-up did not finish");
            return;
        }
        state.SetIterationTime(values.at("total_ms") / 1000.0);
        for (auto const& [name, value] : values)
            sums[name] += value;
        ++runs;
    }
    for (auto const& [name, sum] : sums)
        state.counters[name] = sum / runs;
}

void BM_StartupToLoadedFrame(benchmark::State& state) {
    runStartups(state, "game");
}
BENCHMARK(BM_StartupToLoadedFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_StartupPhases(benchmark::State& state) {
    runStartups(state, "phases");
}
BENCHMARK(BM_StartupPhases)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strncmp(argv[1], CHILD_OPTION, std::strlen(CHILD_OPTION)) == 0) {
        Report report;
        std::string const mode = argv[1] + std::strlen(CHILD_OPTION);
        return mode == "phases" ? runPhases(report) : runGame(report);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
