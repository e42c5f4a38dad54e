// The application object: the engine's start on the first startApp only, pause and resume,
// destroyApp, notifications, and the blocking text entry on the frame thread, also when the
// application goes while a text box is open.
#include "game/LanternApp.h"

#include "game/AppEngine.h"
#include "microedition/iphone/DisplayIPhone.h"
#include "qk_sdk/QKTallyManager.h"
#include "sdk/core/CoreMain.h"
#include "support/BridgeSdk.h"
#include "support/EngineScenes.h"
#include "support/GameDataFixtures.h"
#include "support/GlesScreen.h"
#include "support/Strings.h"
#include "support/UiScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

namespace {

using midp::ReferenceCountedPointer;
using testsupport::str;
using testsupport::text;

// The test thread is the main thread with its run loop; the application's display is shown.
// The engine's scenes record their calls and its frames run on a clock that its sleeps move.
// The bundle configures the SDK bridge, whose events reach the SDK's tracking table.
class LanternAppTest : public testing::Test {
protected:
    LanternAppTest() {
        display->showNotify();
        app->setDisplay(display);
        engine()->setFrameClock(&clock);
    }
    ~LanternAppTest() override {
        if (engine()->isRunning())
            engine()->end();
        engine()->setFrameClock(nullptr);
        display->setCurrent(nullptr);
        // The SDK runs on the screen's loop, which goes first.
        CleanTQMS();
    }
    AppEngine* engine() { return app->getEngine(); }
    // Runs the main thread's queued work until the condition holds.
    template <typename Condition>
    void pumpUntil(Condition condition) {
        while (!condition()) {
            screen.loop.runPending();
            midp::Thread::yield();
        }
    }

    testsupport::BridgeSdk sdk;
    testsupport::GameFolders const& folders = sdk.folders;
    testsupport::UiScreen screen;
    testsupport::ManualFrameClock clock;
    ReferenceCountedPointer<midp::DisplayIPhone> display{
        new midp::DisplayIPhone(768, 1024, nullptr)};
    ReferenceCountedPointer<LanternApp> app{new LanternApp()};
    testsupport::RecordingScenes scenes{*engine()};
};

TEST_F(LanternAppTest, TheEngineIsMadeWithTheApplicationAndStartedOnce) {
    EXPECT_EQ(AppEngine::getCanvas(), engine());
    EXPECT_EQ(engine()->getMIDlet(), app.get());
    // The name and comment windows reach the application's text box through the engine.
    EXPECT_EQ(engine()->getTextInput(), static_cast<UI::TextInput*>(app.get()));
    EXPECT_TRUE(engine()->isPaused());
    // The options were read at construction: absent, their defaults were written.
    EXPECT_TRUE(
        std::filesystem::exists(folders.documents().file(AppEngine::GAME_OPTIONS_FILENAME)));

    app->startApp();
    EXPECT_TRUE(engine()->isRunning());
    EXPECT_FALSE(engine()->isPaused());
    EXPECT_EQ(display->getCurrent(), engine());
    EXPECT_TRUE(
        std::filesystem::exists(folders.documents().file(AppEngine::APP_SETTINGS_FILENAME)));
    pumpUntil([&] { return scenes.count() == 1 && scenes.last()->updates() > 2; });
    EXPECT_EQ(scenes.last()->id(), Scene::SCENE_STARTUP);
    // A first start: fresh settings.
    std::vector<int> const started = sdk.trackedIds();
    EXPECT_NE(std::find(started.begin(), started.end(), 10002), started.end());

    // Another startApp while running: no second start, no new current displayable.
    ReferenceCountedPointer<testsupport::PlainCanvas> other(new testsupport::PlainCanvas());
    display->setCurrent(other);
    display->setCurrent(engine());
    engine()->changeScene(1);  // what a second start would ask; the frames perform it
    pumpUntil([&] { return scenes.count() == 2; });
    display->setCurrent(other);
    app->startApp();
    EXPECT_EQ(display->getCurrent(), other.get());
    int const made = scenes.count();
    int const updates = scenes.last()->updates();
    pumpUntil([&] { return scenes.last()->updates() > updates + 2; });
    EXPECT_EQ(scenes.count(), made);
}

TEST_F(LanternAppTest, PauseAndStartAgainResumeTheEngineAndItsThread) {
    app->startApp();
    // Made is not yet current: wait for its first update, or the pause may find no scene.
    pumpUntil([&] { return scenes.count() == 1 && scenes.last()->updates() > 0; });
    app->pauseApp();
    EXPECT_TRUE(engine()->isPaused());
    // The frame thread stopped meanwhile (as when ended by the system): starting again makes
    // a new one.
    engine()->endGame();
    engine()->stopThread();
    app->startApp();
    EXPECT_FALSE(engine()->isPaused());
    EXPECT_TRUE(engine()->isRunning());
    int const updates = scenes.last()->updates();
    pumpUntil([&] { return scenes.last()->updates() > updates + 2; });
    std::vector<std::string> calls = scenes.last()->take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "pause"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "resume"), calls.end());
}

// The display hides the canvas holding its paint lock, while the frame thread paints through
// that lock: switching screens during the frames must not wait for a paint.
TEST_F(LanternAppTest, SwitchingScreensWhileFramesArePaintedWaitsForNoPaint) {
    app->startApp();
    pumpUntil([&] { return scenes.count() == 1; });
    ReferenceCountedPointer<testsupport::PlainCanvas> other(new testsupport::PlainCanvas());
    for (int i = 0; i < 200; ++i) {
        int const updates = scenes.last()->updates();
        pumpUntil([&] { return scenes.last()->updates() > updates; });
        display->setCurrent(other);
        display->setCurrent(engine());
    }
    EXPECT_FALSE(engine()->isPaused());
}

TEST_F(LanternAppTest, DestroyEndsTheEngineLogsTheExitAndLetsTheDisplayGo) {
    app->startApp();
    pumpUntil([&] { return scenes.count() == 1; });
    ASSERT_TRUE(qk::QKTallyManager::getInstance()->isConfigured());
    app->destroyApp(true);
    EXPECT_FALSE(engine()->isRunning());
    EXPECT_EQ(display->getCurrent(), nullptr);
    // Letting the display go hides the canvas afterwards, which pauses the ended scene too.
    std::vector<std::string> const calls = scenes.last()->take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "end"), calls.end());
    std::vector<int> const events = sdk.trackedIds();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), qk::QKTallyManager::EVENT_APP_EXIT);
}

TEST_F(LanternAppTest, NotificationsQueueTheirChallengesInTheEngine) {
    app->receivedNotification({{"challengeId", "17"}, {"alert", "Race me"}});
    app->receivedNotification({{"challengeId", "18"}});
    ASSERT_EQ(engine()->getPendingChallengeCount(), 2);
    EXPECT_EQ(engine()->getNextPendingChallenge().challengeId, "17");
    EXPECT_EQ(engine()->getNextPendingChallenge().alertText, "Race me");
}

TEST_F(LanternAppTest, TheTypedTextReachesTheFrameThreadAndTheGameComesBack) {
    app->startApp();
    engine()->pauseGame();  // the frame thread would otherwise race the test's own
    std::atomic<bool> done{false};
    ReferenceCountedPointer<midp::String> entered;
    std::thread frame([&] {
        entered = engine()->getTextInput()->getInputString(str("Your name"), 16);
        done.store(true);
    });
    pumpUntil([&] { return screen.window->firstResponder() != nullptr; });
    EXPECT_TRUE(app->isWaitingForInput());
    screen.driver->settle();
    screen.driver->type("Ann");
    screen.driver->pressReturn();
    pumpUntil([&] { return done.load(); });
    frame.join();
    ASSERT_NE(entered, nullptr);
    EXPECT_EQ(text(entered), "Ann");
    EXPECT_FALSE(app->isWaitingForInput());
    EXPECT_EQ(display->getCurrent(), engine());
}

// The application goes while the frame thread waits for a text: the wait ends with no text,
// nothing waits on anything else, and no screen is put back.
TEST_F(LanternAppTest, DestroyingWhileATextBoxIsOpenEndsTheWaitWithNoText) {
    app->startApp();
    engine()->pauseGame();
    std::atomic<bool> done{false};
    ReferenceCountedPointer<midp::String> entered(str("not yet"));
    std::thread frame([&] {
        entered = engine()->getTextInput()->getInputString(str("Your name"), 16);
        done.store(true);
    });
    pumpUntil([&] { return app->isWaitingForInput(); });
    // destroyApp runs on the main thread and waits for the frame thread, which may still be
    // making its box with the main thread's help.
    app->destroyApp(true);
    EXPECT_FALSE(app->isWaitingForInput());
    frame.join();
    EXPECT_TRUE(done.load());
    EXPECT_EQ(entered, nullptr);
    EXPECT_EQ(display->getCurrent(), nullptr);
    // Once destroying, no box is shown at all.
    EXPECT_EQ(app->getInputString(str("Again"), 4), nullptr);
}

}  // namespace
