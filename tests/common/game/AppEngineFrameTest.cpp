// The engine's frame: pacing on its clock, the 135 ms step, the scene switch between frames,
// the two touch buffers, the fade, and the frame thread's life cycle.
#include "game/AppEngine.h"
#include "support/BuildPaths.h"

#include "UIWindows/Window.h"
#include "content/BundleBuilder.h"
#include "content/demo/DemoQuads.h"
#include "generic/QuadIds.h"
#include "generic/ResourceManager.h"
#include "generic/ResourceNames.h"
#include "support/EngineScenes.h"
#include "support/Eventually.h"
#include "support/GameFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using Calls = std::vector<std::string>;
using midp::ReferenceCountedPointer;
using testsupport::ManualFrameClock;
using testsupport::RecordingScene;
using testsupport::RecordingScenes;

// A full-screen window that counts what the window store hands it.
class RecordingWindow : public UI::Window {
public:
    void update(int ms) override { lastUpdate = ms; }
    bool pointerPressed(int, int, int) override { return ++touches, true; }
    bool pointerReleased(int, int, int) override { return ++touches, true; }
    bool pointerDragged(int, int, int) override { return ++touches, true; }

    int lastUpdate = -1;
    int touches = 0;
};

// A members-only engine on a hand-moved clock whose scenes record their calls, with a first
// scene started.
class EngineFrame : public testing::Test {
protected:
    void SetUp() override {
        engine->setFrameClock(&clock);
        engine->changeScene(2, 7);
        engine->update(0);
        ASSERT_EQ(scenes.count(), 1);
        scene = scenes.last();
        scene->take();
        // Opens at the next update.
        window->setDeleteOnClosed(false);
        engine->getWindowStore()->pushWindow(window.get());
        engine->getWindowStore()->update(0);
    }
    void TearDown() override { engine->setFrameClock(nullptr); }

    // Waits for what the frame thread does; past a generous bound the engine ends, so that
    // the test fails instead of hanging.
    template <typename Pred>
    bool frameThreadReaches(Pred pred) {
        if (testsupport::eventually(pred, std::chrono::seconds(20)))
            return true;
        engine->end();
        return false;
    }
    // Runs the frame thread until the game ends (or the bound above passes); whether it ended.
    bool runFrameThreadToTheEnd() {
        engine->resumeGame();
        engine->startThread();
        bool const ended = frameThreadReaches([&] { return !engine->isRunning(); });
        engine->stopThread();
        return ended;
    }

    testsupport::GameFolders folders;
    ManualFrameClock clock;
    // Outlives the engine, whose window store still lists it.
    std::unique_ptr<RecordingWindow> window = std::make_unique<RecordingWindow>();
    ReferenceCountedPointer<AppEngine> engine{new AppEngine()};
    RecordingScenes scenes{*engine};
    RecordingScene* scene = nullptr;
};

// The frame thread on a clock whose sleeps wake 2 ms late: the reference advances by exactly
// one frame, so the lateness counts against the next frame.
TEST_F(EngineFrame, ShortFramesAreStretchedToThirtyFourMillisecondsAndLongOnesReported) {
    ManualFrameClock late(2);
    engine->setFrameClock(&late);
    // Work done in each frame's update, after the first frame.
    std::vector<int64_t> const work = {20, 0, 31, 32, 500};
    std::vector<int> steps;
    size_t next = 0;
    scene->onUpdate = [&](int dt) {
        steps.push_back(dt);
        if (next < work.size())
            late.advance(work[next++]);
        else
            engine->endGame();
    };
    ASSERT_TRUE(runFrameThreadToTheEnd());
    // Frame 2 sees 2 + 20 ms and sleeps 12; frame 5 sees exactly 34 and does not sleep.
    EXPECT_EQ(late.takeSleeps(), (std::vector<long>{34, 12, 32, 1}));
    EXPECT_EQ(steps, (std::vector<int>{34, 34, 34, 34, 34, 135}));
    EXPECT_EQ(window->lastUpdate, 500);
    engine->setFrameClock(&clock);
}

// In a repeatable run every frame is one frame of game time however long the machine took, and
// the host hears before each frame how many have run.
TEST_F(EngineFrame, ARepeatableRunsFramesAreAllThirtyFourMillisecondsAndAnnounced) {
    ManualFrameClock late(2);
    engine->setFrameClock(&late);
    std::vector<int64_t> const work = {20, 0, 31, 32, 500};
    std::vector<std::string> trace;
    size_t next = 0;
    scene->onUpdate = [&](int dt) {
        trace.push_back("update " + std::to_string(dt));
        if (next < work.size())
            late.advance(work[next++]);
        else
            engine->endGame();
    };
    AppEngine::setRepeatableRun([&](AppEngine& e, int64_t frames) {
        EXPECT_EQ(&e, engine.get());
        trace.push_back("before " + std::to_string(frames));
    });
    EXPECT_TRUE(runFrameThreadToTheEnd());
    AppEngine::setRepeatableRun(nullptr);
    EXPECT_EQ(trace,
              (Calls{"before 0", "update 34", "before 1", "update 34", "before 2", "update 34",
                     "before 3", "update 34", "before 4", "update 34", "before 5", "update 34"}));
    EXPECT_EQ(window->lastUpdate, 34);
    // Paced, short frames were waited out as ever.
    EXPECT_EQ(late.takeSleeps(), (std::vector<long>{34, 12, 32, 1}));
    engine->setFrameClock(&clock);
}

// Unpaced, a repeatable run's frames follow one another without waiting.
TEST_F(EngineFrame, AnUnpacedRepeatableRunWaitsOutNoFrame) {
    ManualFrameClock late(2);
    engine->setFrameClock(&late);
    std::vector<int> steps;
    scene->onUpdate = [&](int dt) {
        steps.push_back(dt);
        late.advance(5);
        if (steps.size() == 4)
            engine->endGame();
    };
    AppEngine::setRepeatableRun([](AppEngine&, int64_t) {}, false);
    EXPECT_TRUE(runFrameThreadToTheEnd());
    AppEngine::setRepeatableRun(nullptr);
    EXPECT_EQ(steps, (std::vector<int>{34, 34, 34, 34}));
    EXPECT_TRUE(late.takeSleeps().empty());
    engine->setFrameClock(&clock);
}

TEST_F(EngineFrame, TheWindowsSeeTheWholeFrameTheSceneAtMost135Ms) {
    struct Case {
        int dt;
        int step;
    };
    for (Case const c : {Case{500, 135}, Case{136, 135}, Case{135, 135}, Case{34, 34}}) {
        engine->update(c.dt);
        EXPECT_EQ(window->lastUpdate, c.dt);
        EXPECT_EQ(scene->take(), (Calls{"update " + std::to_string(c.step)}));
    }
}

TEST_F(EngineFrame, SceneChangesHappenAtTheNextUpdateAndTheLastRequestWins) {
    engine->changeScene(3);
    engine->changeScene(1, 4);
    EXPECT_EQ(scenes.count(), 1);  // nothing until the frame
    engine->update(34);
    ASSERT_EQ(scenes.count(), 2);
    EXPECT_EQ(scene->take(), (Calls{"end"}));
    RecordingScene* next = scenes.last();
    EXPECT_EQ(next->id(), 1);
    EXPECT_EQ(engine->getCurrentSceneId(), 1);
    EXPECT_EQ(next->take(), (Calls{"start 4", "update 34"}));

    // The id alone passes -1; an id that names no scene changes nothing.
    engine->changeScene(3);
    engine->update(34);
    EXPECT_EQ(scenes.last()->take(), (Calls{"start -1", "update 34"}));
    engine->changeScene(4, 0);
    engine->update(34);
    EXPECT_EQ(scenes.count(), 3);
    EXPECT_EQ(engine->getCurrentSceneId(), 3);
}

TEST_F(EngineFrame, TouchesReachTheSceneInOrderBeforeItsUpdate) {
    engine->pointerPressed(10, 20, 0, 2);
    engine->pointerDragged(11, 21, 0);
    engine->pointerPressed(500, 400, 1, 1);
    engine->pointerReleased(12, 22, 0);
    EXPECT_TRUE(scene->take().empty());  // queued until the frame
    engine->update(34);
    EXPECT_EQ(scene->take(),
              (Calls{"pressed 10,20 id 0 taps 2", "dragged 11,21 id 0",
                     "pressed 500,400 id 1 taps 1", "released 12,22 id 0", "update 34"}));
    engine->update(34);
    EXPECT_EQ(scene->take(), (Calls{"update 34"}));
    EXPECT_EQ(window->touches, 4);
}

TEST_F(EngineFrame, TheFiftyFirstTouchBeforeAFrameReachesOnlyTheWindows) {
    // Presses and releases in turn: the window store merges drags of one finger in a row.
    for (int i = 0; i < 51; ++i) {
        if (i % 2 == 0)
            engine->pointerPressed(10 + i, 10 + i, 0, 1);
        else
            engine->pointerReleased(10 + i, 10 + i, 0);
    }
    engine->update(34);
    Calls const calls = scene->take();
    ASSERT_EQ(calls.size(), 51u);  // 50 touches and the update
    EXPECT_EQ(calls[49], "released 59,59 id 0");
    EXPECT_EQ(calls[50], "update 34");
    EXPECT_EQ(window->touches, 51);
    // The buffers are free again.
    engine->pointerDragged(1, 2, 0);
    engine->update(34);
    EXPECT_EQ(scene->take(), (Calls{"dragged 1,2 id 0", "update 34"}));
}

TEST_F(EngineFrame, ALongDragBeforeAFrameKeepsItsReleaseForTheWindows) {
    // More moves than the queue holds: the scene takes its fifty, the windows the press, the
    // drag's last point and the release.
    engine->pointerPressed(10, 10, 0, 1);
    for (int i = 0; i < 300; ++i)
        engine->pointerDragged(10, 11 + i, 0);
    engine->pointerReleased(10, 310, 0);
    engine->update(34);
    Calls const calls = scene->take();
    ASSERT_EQ(calls.size(), 51u);
    EXPECT_EQ(calls[49], "dragged 10,59 id 0");
    EXPECT_EQ(window->touches, 3);
}

// Touches from the main thread while the frame thread flips buffers: each arrives whole and
// in order, and none is lost while fewer than 50 wait at a time.
TEST_F(EngineFrame, TouchesCrossThreadsWholeAndInOrder) {
    constexpr int TOUCHES = 5000;
    std::vector<int> seen;
    std::mutex seenLock;
    struct Collector : RecordingScene {
        using RecordingScene::RecordingScene;
        void pointerPressed(int x, int y, int id, int tapCount) override {
            // Every field belongs to the same touch.
            if (y != x * 2 || id != x % 3 || tapCount != x % 5 + 1)
                bad.fetch_add(1);
            std::lock_guard<std::mutex> lock(*seenLock);
            seen->push_back(x);
        }
        std::atomic<int> bad{0};
        std::vector<int>* seen = nullptr;
        std::mutex* seenLock = nullptr;
    };
    ReferenceCountedPointer<Collector> collector(new Collector(engine, 2));
    collector->seen = &seen;
    collector->seenLock = &seenLock;
    engine->setSceneFactory([&](AppEngine*, int) -> Scene* { return collector.get(); });
    engine->changeScene(2, 0);
    engine->update(0);

    std::atomic<bool> done{false};
    std::thread frames([&] {
        while (!done.load())
            engine->update(34);
        engine->update(34);
        engine->update(34);
    });
    for (int i = 0; i < TOUCHES; ++i) {
        // At most 40 touches wait at a time, so none is dropped.
        bool const caughtUp = testsupport::eventually(
            [&] {
                std::lock_guard<std::mutex> lock(seenLock);
                return static_cast<int>(seen.size()) >= i - 40;
            },
            std::chrono::seconds(20));
        if (!caughtUp) {
            done.store(true);
            frames.join();
            FAIL() << "the frame thread stopped taking touches at " << i;
        }
        engine->pointerPressed(i, i * 2, i % 3, i % 5 + 1);
    }
    done.store(true);
    frames.join();
    EXPECT_EQ(collector->bad.load(), 0);
    ASSERT_EQ(static_cast<int>(seen.size()), TOUCHES);
    for (int i = 0; i < TOUCHES; ++i)
        ASSERT_EQ(seen[static_cast<size_t>(i)], i);
    engine->setSceneFactory(nullptr);
}

TEST_F(EngineFrame, TheFrameThreadRunsUntilEndedAndSkipsFramesWhilePaused) {
    ManualFrameClock threadClock;
    engine->setFrameClock(&threadClock);
    std::atomic<int> updates{0};
    scene->onUpdate = [&](int) { updates.fetch_add(1); };
    engine->resumeGame();
    engine->startThread();
    engine->startThread();  // a running thread is kept
    ASSERT_TRUE(frameThreadReaches([&] { return updates.load() >= 5; }));

    engine->pauseGame();
    int const pausedAt = updates.load();
    // The thread goes on pacing frames (its sleeps prove it passed them) without updating.
    int const sleeps = threadClock.sleepCount();
    ASSERT_TRUE(frameThreadReaches([&] { return threadClock.sleepCount() >= sleeps + 5; }));
    EXPECT_EQ(updates.load(), pausedAt);

    engine->showNotify();  // paused: resumes the game and keeps the thread
    ASSERT_TRUE(frameThreadReaches([&] { return updates.load() >= pausedAt + 3; }));
    engine->end();
    EXPECT_FALSE(engine->isRunning());
    Calls const calls = scene->take();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "end");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "pause"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "resume"), calls.end());
    // end saves the settings.
    EXPECT_TRUE(
        std::filesystem::exists(folders.documents().file(AppEngine::APP_SETTINGS_FILENAME)));
    engine->setFrameClock(&clock);
}

// The fade over the demo's run-wide quads: animation 11 over quad 87.
class EngineFade : public EngineFrame {
protected:
    void SetUp() override {
        EngineFrame::SetUp();
        content::BundleBuilder bundle(testsupport::demoSourcesFolder(), folders.bundle().path());
        content::demo::writeDemoQuads(bundle);
        content::demo::writeDemoQuadTextures(bundle);
        QuadManager& quads = *engine->getQuadManager();
        quads.loadQuadData(ResourceManager::loadBinaryFile(resources::QUADS_FILE), 1024, 768);
        quads.loadQuads(4);
        quads.setAnimFrame(quadanims::FADE, AppEngine::FADE_CLEAR_KEY);
        frame(0);
    }
    // A frame without drawing: the fade's state is refreshed as a paint does.
    void frame(int dt) {
        engine->update(dt);
        engine->paint(nullptr);
    }
    int alpha() { return engine->getQuadManager()->getMesh(quadmeshes::FADE)->alpha; }
};

TEST_F(EngineFade, AFadeOutCoversTheScreenAndAFadeInClearsIt) {
    EXPECT_TRUE(engine->isFadedIn());
    EXPECT_FALSE(engine->isFadedOut());
    engine->startFadeOut(true);
    EXPECT_TRUE(engine->isFading());
    frame(250);
    EXPECT_TRUE(engine->isFading());
    EXPECT_FALSE(engine->isFadedIn());
    EXPECT_FALSE(engine->isFadedOut());
    for (int i = 0; i < 4; ++i)
        frame(135);
    EXPECT_FALSE(engine->isFading());
    EXPECT_TRUE(engine->isFadedOut());
    EXPECT_EQ(alpha(), 0x10000);

    engine->startFadeIn(false);
    frame(135);
    EXPECT_TRUE(engine->isFading());
    for (int i = 0; i < 4; ++i)
        frame(135);
    EXPECT_TRUE(engine->isFadedIn());
    EXPECT_EQ(alpha(), 0);
}

TEST_F(EngineFade, AChangeOfSceneStopsTheFadeAndTheColourCanChange) {
    engine->startFadeOut(true, 0x336699);
    EXPECT_EQ(engine->getQuadManager()->getMesh(quadmeshes::FADE)->colour, 0xFF336699u);
    frame(135);
    EXPECT_TRUE(engine->isFading());
    engine->changeScene(3);
    frame(34);
    EXPECT_FALSE(engine->isFading());
    EXPECT_TRUE(engine->isFadedIn());
}

}  // namespace
