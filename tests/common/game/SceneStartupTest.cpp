// The start-up scene: the level auto-start file, the hand-over by storage and launch, the
// loader's control, and a whole start-up of frames against the loading thread. Then the
// application launched on the demo bundle: the start-up's hand-over to the menu's title, a level
// auto-start, a challenge launch, full storage and a save that fails, checked in what the launch
// says (the menu says which screen it opens, the game scene which level it loads) and on screen.
#include "game/SceneStartup.h"

#include "game/AppEngine.h"
#include "game/SceneMenu.h"
#include "microedition/iphone/RuntimeIPhone.h"
#include "platform/app/Script.h"
#include "platform/services/FreeSpace.h"
#include "support/EngineScenes.h"
#include "support/GameDataFixtures.h"
#include "support/GameSceneStage.h"
#include "support/GlesScreen.h"
#include "support/MenuSteps.h"
#include "support/MesaGl.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using midp::ReferenceCountedPointer;
using testsupport::ManualFrameClock;

// An engine on a hand-moved clock over a bundle with the level table; the start-up scene is
// the real one, every other scene a recording one.
class StartupTest : public testing::Test {
protected:
    void SetUp() override {
        testsupport::writeBundleResource(folders, 200, testsupport::levelTableBytes());
        engine->setFrameClock(&clock);
        engine->setSceneFactory([this](AppEngine* owner, int id) -> Scene* {
            if (id == Scene::SCENE_STARTUP)
                return new SceneStartup(owner);
            auto* scene = new testsupport::RecordingScene(owner, id);
            handedTo = scene;
            return scene;
        });
        AppEngine::getLevelData()->loadData();
        platform::setFreeSpaceOverride(SceneStartup::MIN_FREE_BYTES);
        // A paint refreshes the fade's state: no fade runs.
        engine->paint(nullptr);
    }
    void TearDown() override {
        platform::setFreeSpaceOverride(std::nullopt);
        engine->setFrameClock(nullptr);
    }

    // The scene the start-up's exit asks for, after the frame that performs the change.
    std::string exitAndSee(SceneStartup& startup) {
        startup.exitStartup();
        engine->update(34);
        if (!handedTo)
            return "none";
        std::vector<std::string> calls = handedTo->take();
        return std::to_string(handedTo->id()) + " " + (calls.empty() ? "" : calls.front());
    }

    testsupport::GameFolders folders;
    ManualFrameClock clock;
    ReferenceCountedPointer<AppEngine> engine{new AppEngine()};
    testsupport::RecordingScene* handedTo = nullptr;
};

struct AutoStartCase {
    char const* name;
    std::optional<Bytes> file;
    bool autoStart;
    // What stays in the documents folder: the disarmed marker, the file as it was, or nothing.
    enum { DISARMED, UNCHANGED, REMOVED } after;
};

void PrintTo(AutoStartCase const& c, std::ostream* out) {
    *out << c.name;
}

class AutoStart : public StartupTest, public testing::WithParamInterface<AutoStartCase> {};

AutoStartCase const AUTO_STARTS[] = {
    {"NoFile", std::nullopt, false, AutoStartCase::REMOVED},
    {"Armed", Bytes{0, 0, 1, 0, 2}, true, AutoStartCase::DISARMED},
    {"ArmedLastLevel", Bytes{0, 0, 4, 0, 7}, true, AutoStartCase::DISARMED},
    {"Disarmed", Bytes{0xFF, 0xFF}, false, AutoStartCase::UNCHANGED},
    {"OtherMarker", Bytes{0, 5, 1, 0, 2}, false, AutoStartCase::UNCHANGED},
    {"ModeOutsideTheModes", Bytes{0, 0, 5, 0, 2}, false, AutoStartCase::REMOVED},
    {"NegativeMode", Bytes{0, 0, 0xFF, 0, 2}, false, AutoStartCase::REMOVED},
    {"LevelPastTheTable", Bytes{0, 0, 0, 0, 8}, false, AutoStartCase::REMOVED},
    {"NegativeLevel", Bytes{0, 0, 0, 0xFF, 0xFF}, false, AutoStartCase::REMOVED},
    {"CutShort", Bytes{0, 0, 1, 0}, false, AutoStartCase::REMOVED},
    {"NoMarker", Bytes{0}, false, AutoStartCase::REMOVED},
};

TEST_P(AutoStart, OnlyAnArmedFileNamingALevelStartsIt) {
    AutoStartCase const& c = GetParam();
    if (c.file)
        testsupport::writeDocument(folders, SceneStartup::STARTUP_FILENAME, *c.file);
    ReferenceCountedPointer<SceneStartup> startup(new SceneStartup(engine));
    startup->checkForLevelAutoStart();
    EXPECT_EQ(startup->isAutoStart(), c.autoStart);
    Bytes const after = testsupport::readDocument(folders, SceneStartup::STARTUP_FILENAME);
    switch (c.after) {
        case AutoStartCase::DISARMED:
            EXPECT_EQ(after, (Bytes{0xFF, 0xFF}));
            break;
        case AutoStartCase::UNCHANGED:
            EXPECT_EQ(after, *c.file);
            break;
        case AutoStartCase::REMOVED:
            EXPECT_TRUE(after.empty());
            break;
    }
    if (c.autoStart) {
        LevelData* levels = AppEngine::getLevelData();
        EXPECT_EQ(levels->getGameMode(), (*c.file)[2]);
        EXPECT_EQ(levels->getCurrentLevelIndex(), (*c.file)[4]);
        // The level is played at once, whatever the storage.
        platform::setFreeSpaceOverride(0);
        EXPECT_EQ(exitAndSee(*startup), "3 start -1");
    } else {
        EXPECT_EQ(exitAndSee(*startup), "2 start 2");
    }
}

INSTANTIATE_TEST_SUITE_P(Files, AutoStart, testing::ValuesIn(AUTO_STARTS),
                         [](testing::TestParamInfo<AutoStartCase> const& info) {
                             return std::string(info.param.name);
                         });

TEST_F(StartupTest, TheMenuOpensOnTheTitleOrOnTheStorageNotice) {
    struct Case {
        uint64_t freeBytes;
        char const* scene;
        bool full;
    };
    Case const cases[] = {{0x500000, "2 start 2", false},
                          {0x4FFFFF, "2 start 37", true},
                          {0, "2 start 37", true},
                          {uint64_t{1} << 40, "2 start 2", false}};
    for (Case const& c : cases) {
        platform::setFreeSpaceOverride(c.freeBytes);
        engine->setStorageFull(!c.full);
        ReferenceCountedPointer<SceneStartup> startup(new SceneStartup(engine));
        EXPECT_EQ(exitAndSee(*startup), c.scene) << c.freeBytes;
        EXPECT_EQ(engine->storageFull(), c.full) << c.freeBytes;
    }
}

TEST_F(StartupTest, AChallengeLaunchOpensTheMenusChallengeWithoutTheStorageTest) {
    ReferenceCountedPointer<midp::RuntimeIPhone> runtime(new midp::RuntimeIPhone());
    midp::Runtime::setRuntime(runtime);
    platform::Value payload = platform::Value::dictionary();
    payload.set("challengeId", "42");
    runtime->setPushStartup(payload);
    engine->readPushStartup();
    platform::setFreeSpaceOverride(0);
    engine->setStorageFull(false);
    ReferenceCountedPointer<SceneStartup> startup(new SceneStartup(engine));
    EXPECT_EQ(exitAndSee(*startup), "2 start 35");
    EXPECT_FALSE(engine->storageFull());
    midp::Runtime::setRuntime(nullptr);
}

TEST_F(StartupTest, PauseHoldsTheLoaderAndEndStopsIt) {
    ReferenceCountedPointer<SceneStartup> startup(new SceneStartup(engine));
    startup->start(-1);
    EXPECT_EQ(startup->getLoadingStep(), 1);
    startup->pause();
    EXPECT_EQ(startup->getLoaderControl(), SceneLoader::PAUSE);
    startup->resume();
    EXPECT_EQ(startup->getLoaderControl(), SceneLoader::RUN);
    // The first frame starts the loader; ending the scene stops and joins it, even while it
    // waits for the first frame to be drawn.
    startup->update(34);
    EXPECT_TRUE(startup->hasLoadingThread());
    startup->end();
    EXPECT_FALSE(startup->hasLoadingThread());
    EXPECT_EQ(startup->getLoaderControl(), SceneLoader::STOP);
    startup->pause();  // a stopped loader stays stopped
    startup->resume();
    EXPECT_EQ(startup->getLoaderControl(), SceneLoader::STOP);
}

// The scene's part of a frame as the display paints it: 2D state first, then the scene.
void paint(SceneStartup& startup, testsupport::GlesScreen& screen) {
    screen.graphics()->bind2D();
    startup.render(screen.graphics());
    startup.getEngine()->paint(nullptr);
}

// Frames of 100 ms drawn on Mesa while the loading thread runs: the splash stays until its
// first frame is 3001 ms old, and the scene is left no earlier than 3000 ms after its start.
TEST_F(StartupTest, TheSplashOutlastsTheLoadingAndThreeSeconds) {
    testsupport::GlesScreen screen(platform::GlesApi::ES2_0,
                                   testsupport::GlesScreen::Backing::Mesa);
    ASSERT_TRUE(screen.ok());
    engine->changeScene(Scene::SCENE_STARTUP);
    engine->update(0);
    ReferenceCountedPointer<Scene> const scene = engine->getCurrentScene();
    auto* startup = static_cast<SceneStartup*>(scene.get());
    int lastElapsed = 0;
    int shownWhenStopped = -1;
    while (!handedTo) {
        if (shownWhenStopped < 0 && startup->getLoaderControl() == SceneLoader::STOP)
            shownWhenStopped = startup->getShownTime();
        lastElapsed = startup->getElapsed();
        engine->update(100);
        if (!handedTo)
            paint(*startup, screen);
        ASSERT_LT(startup->getElapsed(), 60'000) << "the loader never finished";
    }
    EXPECT_GE(shownWhenStopped, 3001);
    EXPECT_GE(lastElapsed, 3000);
    EXPECT_EQ(handedTo->take().front(), "start 2");
    // The loader read the tables and made the start-up's parts.
    EXPECT_GT(AppEngine::getLevelData()->getLevelNum(), 0);
    EXPECT_TRUE(engine->isStartupLoadingDone());
    EXPECT_NE(engine->getAchievementNotification(), nullptr);
    EXPECT_NE(engine->getLoadingWorld(), nullptr);
}

TEST_F(StartupTest, AfterThreeSecondsTheSplashGivesWayToAWhiteWait) {
    testsupport::GlesScreen screen(platform::GlesApi::ES2_0,
                                   testsupport::GlesScreen::Backing::Mesa);
    ASSERT_TRUE(screen.ok());
    // The engine's size as the display gives it: the portrait surface shown in landscape.
    engine->sizeChanged(768, 1024);
    engine->orientationChanged(2);
    ReferenceCountedPointer<SceneStartup> startup(new SceneStartup(engine));
    startup->start(-1);
    screen.clearToBlack();
    paint(*startup, screen);  // the first frame: the (empty) splash
    EXPECT_EQ(startup->getShownTime(), 0);
    // Without the loader: each frame's time counts once the first frame is drawn.
    startup->pause();
    for (int i = 0; i < 29; ++i)
        startup->update(100);
    EXPECT_EQ(startup->getShownTime(), 2900);
    paint(*startup, screen);
    EXPECT_EQ(testsupport::landscapePixel(screen.frame(), 10, 10)[0], 0);  // still the splash
    startup->update(100);
    paint(*startup, screen);
    std::vector<uint8_t> const frame = screen.frame();
    for (auto [x, y] : {std::pair{10, 10}, std::pair{1000, 700}, std::pair{512, 384}})
        EXPECT_EQ(testsupport::landscapePixel(frame, x, y),
                  (std::array<uint8_t, 4>{255, 255, 255, 255}));
    startup->end();
}

struct Probe {
    int x;
    int y;
    std::array<int, 3> colour;
    char const* what;
};

struct HandOver {
    char const* name;
    // The notification the game is launched from, as "key=value" pairs.
    std::vector<std::string> push;
    // The free space the device reports, where not the machine's own.
    std::optional<uint64_t> freeSpace;
    // Prepares the documents folder before the launch.
    std::function<void(testsupport::TempDir const&)> prepare;
    char const* said;
    // A pixel of the screen handed to, where one tells it.
    std::optional<Probe> probe;
};

void PrintTo(HandOver const& handOver, std::ostream* out) {
    *out << handOver.name;
}

class SkyvaultHandOver : public testing::TestWithParam<HandOver> {};

// An armed "LevelAutoStart": marker 0, game mode, level index (big-endian).
void armAutoStart(testsupport::TempDir const& documents) {
    std::ofstream(documents.file(SceneStartup::STARTUP_FILENAME), std::ios::binary)
        .write("\x00\x00\x01\x00\x02", 5);
}

// A save file that will not rename, whoever runs the test (root too): a folder stands where the
// settings file goes.
void blockSettingsFile(testsupport::TempDir const& documents) {
    std::filesystem::create_directories(
        documents.file(std::string(AppEngine::APP_SETTINGS_FILENAME) + "/in-the-way"));
}

HandOver const HAND_OVERS[] = {
    {"Title", {}, std::nullopt, nullptr, "Menu scene: opening state 2", std::nullopt},
    {"LevelAutoStart",
     {},
     std::nullopt,
     armAutoStart,
     "SceneGame: level 2 in mode 1",
     std::nullopt},
    {"Challenge",
     {"challengeId=42", "aps.alert=Race me"},
     std::nullopt,
     nullptr,
     "Menu scene: opening state 35",
     std::nullopt},
    {"StorageFull", {}, 5242879, nullptr, "Menu scene: opening state 37", std::nullopt},
    // The menu opens on its title, but first says in its notice that progress is not saved.
    {"SaveError",
     {},
     std::nullopt,
     blockSettingsFile,
     "Menu scene: opening state 2",
     Probe{200, 300, {22, 33, 58}, "the notice's panel"}},
};

// The device runtime of a launch from a notification, holding its payload while installed.
class PushLaunch {
public:
    explicit PushLaunch(platform::Value payload) {
        m_runtime->setPushStartup(std::move(payload));
        midp::Runtime::setRuntime(m_runtime);
    }
    ~PushLaunch() {
        // The runtime's going is printed: kept out of the output.
        testing::internal::CaptureStdout();
        midp::Runtime::setRuntime(nullptr);
        m_runtime = nullptr;
        testing::internal::GetCapturedStdout();
    }
    PushLaunch(PushLaunch const&) = delete;
    PushLaunch& operator=(PushLaunch const&) = delete;

private:
    ReferenceCountedPointer<midp::RuntimeIPhone> m_runtime{new midp::RuntimeIPhone()};
};

TEST_P(SkyvaultHandOver, TheStartUpHandsOverToTheSceneAskedFor) {
    HandOver const& handOver = GetParam();
    testsupport::GameFolders folders;
    if (handOver.prepare)
        handOver.prepare(folders.documents());
    std::optional<PushLaunch> push;
    if (!handOver.push.empty()) {
        std::string error;
        std::optional<platform::Value> payload = platform::payloadFromPairs(handOver.push, error);
        ASSERT_TRUE(payload) << error;
        push.emplace(std::move(*payload));
    }
    platform::setFreeSpaceOverride(handOver.freeSpace);
    // Past the splash and the fade in of the scene handed to: its first screen at rest.
    std::vector<uint8_t> shot;
    testsupport::ApplicationRun const run =
        testsupport::runApplication(folders, [&](testsupport::GameSceneStage& stage) {
            stage.runUntil(
                [&] {
                    SceneMenu const* menu = testsupport::menuOf(stage);
                    return !stage.engine().isFading() &&
                           (!menu || (menu->getCurrentState() != SceneMenu::LOADING &&
                                      menu->getPhase() == SceneMenu::PHASE_ACTIVE));
                },
                150);
            if (handOver.probe)
                shot = stage.screen().frame();
        });
    platform::setFreeSpaceOverride(std::nullopt);
    ASSERT_TRUE(run.handedOver) << run.said;
    EXPECT_NE(run.said.find(handOver.said), std::string::npos) << run.said;
    if (handOver.probe) {
        Probe const& probe = *handOver.probe;
        std::array<uint8_t, 4> const rgba = testsupport::landscapePixel(shot, probe.x, probe.y);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(rgba[c], probe.colour[c], 3) << probe.what << ", channel " << c;
    }
    if (std::string(handOver.name) == "LevelAutoStart") {
        // The auto-start happens once: the file is disarmed.
        EXPECT_EQ(testsupport::readFile(folders.documents().file(SceneStartup::STARTUP_FILENAME)),
                  std::string("\xFF\xFF", 2));
    }
}

TEST(SkyvaultLandscape, TheTitlesSceneFillsTheWholeLandscapeScreen) {
    testsupport::GameFolders folders;
    std::vector<uint8_t> shot;
    testsupport::ApplicationRun const run =
        testsupport::runApplication(folders, [&](testsupport::GameSceneStage& stage) {
            stage.runUntil(
                [&] {
                    SceneMenu const* menu = testsupport::menuOf(stage);
                    return menu && !stage.engine().isFading() &&
                           menu->getCurrentState() != SceneMenu::LOADING &&
                           menu->getPhase() == SceneMenu::PHASE_ACTIVE;
                },
                150);
            shot = stage.screen().frame();
        });
    ASSERT_TRUE(run.handedOver) << run.said;
    ASSERT_FALSE(shot.empty());
    // The screen's right quarter shows the scene as the rest does, not the surface's clear
    // colour beside a scene squeezed into the left three quarters.
    int white = 0;
    int pixels = 0;
    for (int y = 100; y < 700; y += 10) {
        for (int x = 800; x < 1020; x += 10) {
            std::array<uint8_t, 4> const rgba = testsupport::landscapePixel(shot, x, y);
            white += rgba[0] > 245 && rgba[1] > 245 && rgba[2] > 245;
            ++pixels;
        }
    }
    EXPECT_LT(white, pixels / 10) << white << " of " << pixels << " probes white";
}

INSTANTIATE_TEST_SUITE_P(Runs, SkyvaultHandOver, testing::ValuesIn(HAND_OVERS),
                         [](testing::TestParamInfo<HandOver> const& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
