// What the widget toolkit's tests share: an engine over a bundle holding the demo's texts,
// fonts, quads with their pictures and loading pages (made by the demo parts in a temporary
// bundle), its text manager started in English and its quad data read with the widgets'
// groups built; and a frame thread that runs the engine's frame work while the test's own
// thread plays the main thread handing over touches.
#pragma once

#include "UIWindows/WindowStore.h"
#include "game/AppEngine.h"
#include "support/GameFolders.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace testsupport {

// The demo parts the widgets read, written into the folders' bundle: the texts, fonts, quad
// file and the widgets' quad pictures, and with `pages` the loading pages with their pictures
// (which take a while to make, so only the tests that read pages ask for them).
void writeWidgetBundle(GameFolders const& folders, bool pages);
// The texts, fonts and quad file, with the pictures of the quads under the given groups.
void writeQuadBundle(GameFolders const& folders, std::vector<int> const& groups);
// Starts the engine's texts in English and reads its quad data, building the given groups.
void startTextAndQuads(AppEngine& engine, std::vector<int> const& groups);

class WidgetEngine {
public:
    // With `application` the engine is made as the application's, with the device's pickers
    // and the saved settings.
    explicit WidgetEngine(bool pages = false, bool application = false);
    ~WidgetEngine();
    WidgetEngine(WidgetEngine const&) = delete;
    WidgetEngine& operator=(WidgetEngine const&) = delete;

    AppEngine& engine() { return *m_engine; }
    UI::WindowStore& store() { return *m_engine->getWindowStore(); }
    QuadManager& quads() { return *m_engine->getQuadManager(); }
    TextManager& text() { return *m_engine->getTextManager(); }
    GameFolders const& folders() const { return m_folders; }

private:
    GameFolders m_folders;
    std::unique_ptr<AppEngine> m_engine;
};

// A thread of its own that runs the tasks it is given one at a time, in order, as the
// engine's frame thread runs the frame; run waits until the task is done.
class FrameThread {
public:
    FrameThread();
    ~FrameThread();
    FrameThread(FrameThread const&) = delete;
    FrameThread& operator=(FrameThread const&) = delete;

    void run(std::function<void()> task);
    // Queues the task without waiting.
    void post(std::function<void()> task);
    // Waits until every task given so far is done.
    void drain();

private:
    void loop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<std::function<void()>> m_tasks;
    bool m_busy = false;
    bool m_quit = false;
    std::thread m_thread;
};

}  // namespace testsupport
