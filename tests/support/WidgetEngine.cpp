/*
 * Writes a bundle from the demo parts with only the quad pictures asked for, starts an engine over
 * it, and runs tasks on a second thread. The order matters: the files are written first, then the
 * bundle information, language and locale are reloaded, and the quad data is read before groups
 * are built from it. FrameThread is independent of that: its queue and its busy and quit flags
 * share one mutex, one condition variable wakes the worker, and the other wakes whoever waits for
 * it.
 */
#include "support/WidgetEngine.h"

#include "content/BundleBuilder.h"
#include "content/QuadFileWriter.h"
#include "content/SceneWriter.h"
#include "content/demo/BundleInfo.h"
#include "content/demo/DemoQuads.h"
#include "content/demo/Fonts.h"
#include "content/demo/LoadingPages.h"
#include "content/demo/Texts.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Locale.h"
#include "support/BuildPaths.h"
#include "support/QuadFixtures.h"
#include "support/QuadTables.h"
#include "text/LocaleManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace testsupport {

namespace {
// The group holding the widgets' groups, loaded with the run's quads.
constexpr int WIDGET_GROUPS = 4;

// The pictures of the quads under the given groups only: the whole set of the demo's quad
// pictures takes most of a test's time to make.
void writeQuadPictures(content::BundleBuilder& bundle, std::vector<int> const& roots) {
    content::quads::QuadFile const file = content::demo::demoQuadFile();
    // Climbs from a quad's group through its parents until it meets one of the roots. A negative
    // parent ends the climb, and so does the limit of 64 hops should the parents form a loop.
    auto underWidgets = [&file, &roots](int group) {
        for (int hops = 0; group >= 0 && hops < 64; ++hops) {
            if (std::find(roots.begin(), roots.end(), group) != roots.end())
                return true;
            group = file.groups[static_cast<size_t>(group)].parent;
        }
        return false;
    };
    // A set, because quads can share an image and its slow picture should be made once.
    std::set<int> keys;
    for (content::quads::Quad const& quad : file.quads) {
        if (quad.texture >= 0 && underWidgets(quad.group)) {
            int const image = file.textures[static_cast<size_t>(quad.texture)].image;
            keys.insert(file.images[static_cast<size_t>(image)]);
        }
    }
    for (int key : keys) {
        content::demo::QuadPicture const p = content::demo::demoQuadPicture(key);
        std::vector<uint8_t> const bytes = content::SceneWriter::gzip(
            content::quads::writeQuadImage(p.width, p.height, p.pixels), {});
        bundle.writeResource(::quads::IMAGE_RESOURCES[key], bytes);
    }
}
}  // namespace

void writeWidgetBundle(GameFolders const& folders, bool pages) {
    writeQuadBundle(folders, {WIDGET_GROUPS});
    content::BundleBuilder bundle(demoSourcesFolder(), folders.bundle().path());
    if (pages)
        content::demo::writeLoadingPages(bundle);
    // The message is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(bundle.errors().empty()) << bundle.errors().front();
}

void writeQuadBundle(GameFolders const& folders, std::vector<int> const& groups) {
    content::BundleBuilder bundle(demoSourcesFolder(), folders.bundle().path());
    content::demo::writeInfoPlist(bundle);
    content::demo::writeStrings(bundle);
    content::demo::writeFonts(bundle);
    content::demo::writeDemoQuads(bundle);
    writeQuadPictures(bundle, groups);
    EXPECT_TRUE(bundle.errors().empty()) << bundle.errors().front();
}

void startTextAndQuads(AppEngine& engine, std::vector<int> const& groups) {
    platform::reloadBundleInfo();
    platform::setPreferredLanguage("en");
    LocaleManager::reload();
    engine.getTextManager()->init();
    QuadManager& quads = *engine.getQuadManager();
    quads.loadQuadData(ResourceManager::loadBinaryFile(220), 1024, 768);
    for (int group : groups)
        quads.loadQuads(group);
}

WidgetEngine::WidgetEngine(bool pages, bool application) {
    writeWidgetBundle(m_folders, pages);
    platform::reloadBundleInfo();
    platform::setPreferredLanguage("en");
    LocaleManager::reload();
    m_engine = application ? std::make_unique<AppEngine>(nullptr) : std::make_unique<AppEngine>();
    loadFlatQuadModes(*AppEngine::getM3GAssets());
    startTextAndQuads(*m_engine, {WIDGET_GROUPS});
}

WidgetEngine::~WidgetEngine() {
    // Left to the member destructors, the engine would go after the language call below; here it
    // goes first.
    m_engine.reset();
    platform::setPreferredLanguage("");
}

// m_thread is declared last, so the mutex, queue and flags exist before loop starts using them.
FrameThread::FrameThread() : m_thread([this] { loop(); }) {}

FrameThread::~FrameThread() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    // Tasks still queued run before the join returns, since loop leaves only on an empty queue.
    m_thread.join();
}

void FrameThread::post(std::function<void()> task) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_all();
}

void FrameThread::drain() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // An empty queue is not enough: loop takes a task off before running it, so m_busy covers the
    // last one. A task must not wait here itself, as m_busy stays true until it returns.
    m_done.wait(lock, [this] { return m_tasks.empty() && !m_busy; });
}

void FrameThread::run(std::function<void()> task) {
    post(std::move(task));
    drain();
}

void FrameThread::loop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_quit || !m_tasks.empty(); });
        if (m_tasks.empty())
            return;
        std::function<void()> task = std::move(m_tasks.front());
        m_tasks.pop_front();
        m_busy = true;
        // Unlocked while the task runs, so that other threads, or the task itself, can post more.
        lock.unlock();
        task();
        lock.lock();
        m_busy = false;
        m_done.notify_all();
    }
}

}  // namespace testsupport
