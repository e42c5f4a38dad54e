// The first scene: the splash for at least three seconds while a loading thread reads the
// game's data tables, the loading screens and the start-up sounds; then the level auto-start
// file and the free storage decide the hand-over: the game scene (auto-start), or the menu
// scene opening on a challenge, the title, or the storage-full notice.
//
// Threads: update, render and exitStartup run on the frame thread, run on the scene's loading
// thread; pause and resume come from the main thread. The fields they share are atomics or
// behind the thread lock, and the loader's waits end when the scene is ended.
#pragma once

#include "game/Scene.h"
#include "game/SceneLoader.h"
#include "microedition/Thread.h"

#include <atomic>
#include <mutex>

class SceneStartup : public Scene {
public:
    static constexpr char const* STARTUP_FILENAME = "LevelAutoStart";
    // The menu scene's opening states the start-up asks for (they belong to the menu scene).
    static constexpr int MENU_STATE_TITLE = 2;
    static constexpr int MENU_STATE_LAUNCHING_CHALLENGE = 35;
    static constexpr int MENU_STATE_NO_STORAGE = 37;
    static constexpr int SPLASH_MS = 3000;
    // Less free space than this (5 MiB) is storage full.
    static constexpr uint64_t MIN_FREE_BYTES = 0x500000;

    explicit SceneStartup(AppEngine* engine);
    ~SceneStartup() override;

    void run() override;
    void start(int argument) override;
    void pause() override;
    void resume() override;
    void end() override;
    void render(midp::Graphics* g) override;
    void pointerDragged(int /*x*/, int /*y*/, int /*id*/) override {}
    void pointerPressed(int /*x*/, int /*y*/, int /*id*/, int /*tapCount*/) override {}
    void pointerReleased(int /*x*/, int /*y*/, int /*id*/) override {}
    void update(int dt) override;

    // The loader's steps, one call per step (loading thread; tests call them directly).
    void updateLoadingState();
    // Reads "LevelAutoStart": an armed file naming a level of the table sets the level and
    // is disarmed; a damaged one is removed.
    void checkForLevelAutoStart();
    void exitStartup();

    bool isAutoStart() const { return m_autoStart.load(); }
    int getLoadingStep() const { return m_loadingStep.load(); }
    // The tables, assets and sounds are read and the auto-start file checked: only the
    // splash's time may be left.
    bool isLoadingDone() const { return m_loadingStep.load() >= LOADED_STEP; }
    int getLoaderControl() const { return m_loaderControl.load(); }
    int getElapsed() const { return m_elapsed; }
    int getShownTime() const { return m_shownTime.load(); }
    bool hasLoadingThread() const;

private:
    // The loader's step once everything is read.
    static constexpr int LOADED_STEP = 4;

    void updateLoading(int dt);
    void loadStartupData();
    // Yields until the condition holds or the scene is being ended; false when ended.
    template <typename Condition>
    bool waitFor(Condition condition);
    void stopLoader();

    std::atomic<bool> m_autoStart{false};
    std::atomic<int> m_loadingStep{0};
    int m_elapsed = 0;
    std::atomic<int> m_shownTime{-1};
    mutable std::mutex m_threadLock;
    midp::ReferenceCountedPointer<midp::Thread> m_loadingThread;
    std::atomic<int> m_loaderControl{SceneLoader::RUN};
    // The loader has built the run-wide quads: the frame thread puts the fade at rest.
    std::atomic<bool> m_fadeQuadsLoaded{false};
    // The loader has read the running figure's picture: the frame thread, which steps its
    // animation, starts it.
    std::atomic<bool> m_runAnimLoaded{false};
    bool m_exited = false;
};
