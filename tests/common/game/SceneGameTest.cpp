// The game scene on the demo bundle, headless: levels loaded on the loading thread and the
// frame thread, played from the loading card to the results window by their gesture scripts,
// with the ghost and the progress saved and the next run racing the ghost;
// pause, resume, restart and quit; a death and the respawn at a checkpoint; ending the scene
// while its loader works; and the upload steps against a fake leaderboard service.
#include "game/SceneGame.h"

#include "UIWindows/Window.h"
#include "UIWindows/WindowStore.h"
#include "game/AppEngine.h"
#include "game/GenericToGameAccess.h"
#include "game/PylonChecks.h"
#include "game/SceneMenu.h"
#include "game/objects/GameObjectPlayer.h"
#include "game/ui/GameScreen.h"
#include "game/world/GhostAnimation.h"
#include "platform/app/AddressSanitizer.h"
#include "platform/gl/GlFunctions.h"
#include "support/CountingGl.h"
#include "support/Eventually.h"
#include "support/GameDataFixtures.h"
#include "support/GameSceneStage.h"
#include "support/GestureScripts.h"
#include "support/MesaGl.h"
#include "support/PylonPeer.h"

#include <gtest/gtest.h>
#if SKYVAULT_ADDRESS_SANITIZER
// The address sanitizer's count of the heap in use (its headers are not installed).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>

namespace {

using midp::ReferenceCountedPointer;
using testsupport::GameSceneStage;
using testsupport::playerOf;
using testsupport::playToTheEnd;

constexpr int TUTORIAL = 0;
constexpr int CHAPTER = 2;

// The heap in use, as the address sanitizer counts it (tests build with it); 0 without it.
// The heap in use once the GL driver has run the draws it queued: the stage never presents a
// frame, and Mesa keeps the commands of unflushed frames on the heap until it runs them.
int64_t liveBytes() {
    platform::gl().glFinish();
#if SKYVAULT_ADDRESS_SANITIZER
    return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
#else
    return 0;
#endif
}

bool documentExists(GameSceneStage& stage, std::string const& name) {
    return std::filesystem::exists(std::filesystem::path(stage.folders().documents().path()) /
                                   name);
}

TEST(SceneGameDemo, TheTutorialIsPlayedToTheFinishAndItsProgressSaved) {
    GameSceneStage stage;
    ASSERT_TRUE(stage.ok());
    stage.chooseLevel(LevelData::MODE_STORY, TUTORIAL);
    ASSERT_NE(stage.scene(), nullptr);
    EXPECT_EQ(stage.scene()->getState(), SceneGame::STATE_LOADING);
    ASSERT_TRUE(stage.loaded());
    EXPECT_EQ(stage.scene()->getLoadingStep(), SceneGame::LAST_LOADING_STEP);
    EXPECT_FALSE(stage.scene()->hasLoadingThread());
    EXPECT_TRUE(stage.scene()->uploadQueueExhausted());
    // One runner: the device may turn the screen.
    EXPECT_FALSE(isMultiplayerGameRunning());
    ASSERT_NO_FATAL_FAILURE(playToTheEnd(stage));
    EXPECT_TRUE(AppEngine::getLevelData()->getLevel(TUTORIAL)->isLevelComplete());
    EXPECT_TRUE(documentExists(stage, LevelData::PROGRESS_FILENAME));
    // Once faded in, the results stand over the level's completion picture (its dusk sky at
    // the top), not over the white the level faded out to.
    ASSERT_TRUE(stage.runUntil([&] { return stage.engine().isFadedIn(); }, 300));
    for (int i = 0; i < 16; ++i)  // one drawn frame in 16
        stage.frame();
    std::array<uint8_t, 4> const sky =
        testsupport::landscapePixel(stage.screen().frame(), 512, 200);
    EXPECT_LT(static_cast<int>(sky[0]) + sky[1] + sky[2], 3 * 160)
        << int(sky[0]) << "," << int(sky[1]) << "," << int(sky[2]);
    // The story's end-of-level choice "menu": out through the white fade.
    stage.scene()->setExitState(SceneGame::STATE_QUIT);
    stage.scene()->stateTransition(SceneGame::STATE_LEAVE);
    EXPECT_TRUE(stage.runUntil(
        [&] { return stage.engine().getCurrentSceneId() == Scene::SCENE_MENU; }, 300));
}

// The tutorial's first popup opens where the runner starts, before the level has run a frame:
// the level stands behind it all the same, not the bare sky colour of a camera never placed.
TEST(SceneGameDemo, TheFirstPopupStandsOverTheLevel) {
    GameSceneStage stage;
    ASSERT_TRUE(stage.ok());
    stage.chooseLevel(LevelData::MODE_STORY, TUTORIAL);
    ASSERT_TRUE(stage.loadAndTap());
    ASSERT_TRUE(stage.runUntil(
        [&] { return stage.scene()->getState() == SceneGame::STATE_POPUP_BOX; }, 60));
    for (int i = 0; i < 16; ++i)  // one drawn frame in 16
        stage.frame();
    std::vector<uint8_t> const shot = stage.screen().frame();
    std::set<std::array<uint8_t, 4>> colours;
    for (int x = 0; x < 1024; x += 32)
        colours.insert(testsupport::landscapePixel(shot, x, 400));
    EXPECT_GT(colours.size(), 4u);
}

TEST(SceneGameDemo, ASpeedRunSavesItsGhostAndTheNextRunRacesIt) {
    GameSceneStage stage;
    ASSERT_TRUE(stage.ok());
    stage.chooseLevel(LevelData::MODE_SPEED_RUN, CHAPTER);
    ASSERT_TRUE(stage.loaded());
    EXPECT_FALSE(documentExists(
        stage, GhostAnimation::getCurrentLevelGhostFilename(AppEngine::getLevelData())))
        << "never completed: no ghost to race";
    ASSERT_NO_FATAL_FAILURE(playToTheEnd(stage));
    EXPECT_TRUE(stage.scene()->isNewBestTime());
    EXPECT_TRUE(documentExists(stage, SceneGame::LAST_GHOST_ANIMATION_FILENAME));
    EXPECT_TRUE(documentExists(
        stage, GhostAnimation::getCurrentLevelGhostFilename(AppEngine::getLevelData())));
    EXPECT_GT(AppEngine::getLevelData()->getLevel(CHAPTER)->getBestSpeedRunTimeMillis(), 0);

    stage.chooseLevel(LevelData::MODE_SPEED_RUN, CHAPTER);
    ASSERT_TRUE(stage.loadAndTap());
    GameObjectGhost* ghost = stage.scene()->getGhostRunner();
    ASSERT_NE(ghost, nullptr) << "the next run races the saved ghost";
    EXPECT_GT(ghost->getDuration(), 0);
}

TEST(SceneGameDemo, PauseResumeRestartAndQuitToTheMenu) {
    GameSceneStage stage;
    ASSERT_TRUE(stage.ok());
    stage.chooseLevel(LevelData::MODE_STORY, CHAPTER);
    ASSERT_TRUE(stage.loadAndTap());
    SceneGame* scene = stage.scene();
    ASSERT_TRUE(stage.runUntil([&] { return scene->getState() == SceneGame::STATE_PLAYING; }, 600));
    stage.runUntil([] { return false; }, 20);
    int const raced = scene->getRaceTime();
    EXPECT_GT(raced, 0);

    scene->stateTransition(SceneGame::STATE_PAUSED);
    EXPECT_EQ(scene->getStateBeforePausing(), SceneGame::STATE_PLAYING);
    EXPECT_EQ(scene->getGameScreen(0)->getState(), GameScreen::STATE_PAUSE_MENU);
    stage.runUntil([] { return false; }, 10);
    EXPECT_EQ(scene->getRaceTime(), raced) << "the clock stands while paused";
    scene->resumeMenuPaused();
    EXPECT_EQ(scene->getState(), SceneGame::STATE_PLAYING);
    EXPECT_EQ(scene->getStateBeforePausing(), SceneGame::STATE_NONE);

    scene->stateTransition(SceneGame::STATE_PAUSED);
    scene->userRestartingLevel();
    EXPECT_EQ(scene->getState(), SceneGame::STATE_INTRO_CAMERA);
    EXPECT_EQ(scene->getRaceTime(), 0);
    ASSERT_TRUE(stage.runUntil([&] { return scene->getState() == SceneGame::STATE_PLAYING; }, 600));

    scene->stateTransition(SceneGame::STATE_PAUSED);
    scene->stateTransition(SceneGame::STATE_QUIT);
    stage.engine().startFadeOut(true, SceneGame::FADE_WHITE);
    EXPECT_TRUE(stage.runUntil(
        [&] { return stage.engine().getCurrentSceneId() == Scene::SCENE_MENU; }, 300));
}

TEST(SceneGameDemo, ADeathRespawnsTheRunnerAtItsCheckpoint) {
    GameSceneStage stage;
    ASSERT_TRUE(stage.ok());
    stage.chooseLevel(LevelData::MODE_STORY, CHAPTER);
    ASSERT_TRUE(stage.loaded());
    SceneGame* scene = stage.scene();
    // The level's own gestures past its first checkpoint, and on a little.
    int passed = -1;
    float atCheckpoint = 0.0f;
    ASSERT_TRUE(stage.hand().play(testsupport::levelScript(testsupport::levelScriptName()), [&] {
        if (passed < 0 && scene->getCheckpoint(0)) {
            passed = stage.hand().frames();
            atCheckpoint = playerOf(scene)->getPosition().x;
        }
        return passed >= 0 && stage.hand().frames() >= passed + 15;
    })) << "no checkpoint on the way";
    float const atDeath = playerOf(scene)->getPosition().x;
    ASSERT_GT(atDeath, atCheckpoint + 4.0f);
    MathOrthoBox const& box = scene->getCheckpoint(0)->getGlobalBounds();
    scene->setGameScreenState(0, SceneGame::SCREEN_STATE_FAILED);
    EXPECT_EQ(scene->getGameScreen(0)->getState(), GameScreen::STATE_DEATH_FADE);
    ASSERT_TRUE(stage.runUntil(
        [&] { return scene->getGameScreen(0)->getState() == GameScreen::STATE_GAME; }, 300));
    EXPECT_EQ(scene->getState(), SceneGame::STATE_PLAYING);
    GameObjectPlayer* player = playerOf(scene);
    ASSERT_NE(player, nullptr);
    // Back at the checkpoint the runner passed, in the middle of its box (beside its post, which
    // the level puts at the box's edge), not where she fell.
    EXPECT_FLOAT_EQ(player->getPosition().x, (box.min.x + box.max.x) * 0.5f);
    EXPECT_NEAR(player->getPosition().x, atCheckpoint, 4.0f);
    EXPECT_LT(player->getPosition().x, atDeath - 2.0f);
}

TEST(SceneGameDemo, EndingTheSceneWhileItLoadsStopsAndJoinsTheLoader) {
    GameSceneStage stage;
    ASSERT_TRUE(stage.ok());
    stage.chooseLevel(LevelData::MODE_STORY, CHAPTER);
    ReferenceCountedPointer<Scene> const held = stage.engine().getCurrentScene();
    auto* scene = static_cast<SceneGame*>(held.get());
    ASSERT_TRUE(stage.runUntil([&] { return scene->hasLoadingThread(); }, 100));
    stage.engine().changeScene(Scene::SCENE_MENU, 2);
    stage.frame();
    EXPECT_EQ(stage.engine().getCurrentSceneId(), Scene::SCENE_MENU);
    EXPECT_FALSE(scene->hasLoadingThread());
    EXPECT_EQ(scene->getLoaderControl(), SceneLoader::STOP);
    int const step = scene->getLoadingStep();
    EXPECT_LT(step, SceneGame::LAST_LOADING_STEP + 1);
}

// Restarting a level ten times holds no more GL objects than the restart before them did, and
// a second start and quit of the level leaves no more than the first: the heap in use (within
// what comes and goes) and the GL objects the program holds (textures, buffers,
// framebuffers, programs). Caches that live for the run (texts drawn, shader programs) fill on the
// first pass.
TEST(SceneGameDemo, RestartsAndQuittingHoldNoMoreObjectsOrGlObjects) {
    GameSceneStage stage;
    ASSERT_TRUE(stage.ok());
    testsupport::CountingGl gl;
    auto playSome = [&] {
        SceneGame* scene = stage.scene();
        ASSERT_NE(scene, nullptr);
        EXPECT_TRUE(
            stage.runUntil([&] { return scene->getState() == SceneGame::STATE_PLAYING; }, 600));
        stage.runUntil([] { return false; }, 10);
    };
    auto restart = [&] {
        stage.scene()->stateTransition(SceneGame::STATE_PAUSED);
        stage.scene()->userRestartingLevel();
        playSome();
    };
    auto startAndQuit = [&](int restarts) {
        stage.chooseLevel(LevelData::MODE_STORY, CHAPTER);
        ASSERT_TRUE(stage.loadAndTap());
        playSome();
        restart();
        int64_t const live = liveBytes();
        long const held = testsupport::CountingGl::held();
        for (int i = 0; i < restarts; ++i)
            restart();
        // A restart keeps nothing of the run before it: a few hundred KB a restart would be
        // a level's objects or recordings kept.
        int64_t const growth = liveBytes() - live;
        std::printf("heap growth over %d restarts: %lld bytes\n", restarts,
                    static_cast<long long>(growth));
#if SKYVAULT_ADDRESS_SANITIZER
        EXPECT_LT(growth, 1024 * 1024);
#endif
        EXPECT_LE(testsupport::CountingGl::held(), held);
        SceneGame* scene = stage.scene();
        scene->stateTransition(SceneGame::STATE_PAUSED);
        scene->stateTransition(SceneGame::STATE_QUIT);
        stage.engine().startFadeOut(true, SceneGame::FADE_WHITE);
        // Compared once the menu has loaded and shows its screen, as it is after every quit.
        ASSERT_TRUE(stage.runUntil(
            [&] {
                SceneMenu const* menu = stage.engine().getSceneMenu();
                return menu && !menu->hasLoadingThread() &&
                       menu->getCurrentState() != SceneMenu::LOADING &&
                       menu->getPhase() == SceneMenu::PHASE_ACTIVE;
            },
            600));
        stage.frame();
    };
    startAndQuit(10);
    int64_t const liveAfterFirst = liveBytes();
    long const heldAfterFirst = testsupport::CountingGl::held();
    startAndQuit(0);
    // The heap is reported only: how much of it the level keeps is not settled yet.
    std::printf("heap after the first quit %lld, after the second %lld\n",
                static_cast<long long>(liveAfterFirst), static_cast<long long>(liveBytes()));
    EXPECT_LE(testsupport::CountingGl::held(), heldAfterFirst)
        << "textures " << testsupport::CountingGl::textures() << ", buffers "
        << testsupport::CountingGl::buffers() << ", programs "
        << testsupport::CountingGl::programs();
    RecordProperty("heap_bytes_after_quit", static_cast<int>(liveAfterFirst));
    RecordProperty("gl_objects_after_quit", static_cast<int>(heldAfterFirst));
}

// ---------------------------------------------------------------------------------------------
// Uploads against the leaderboard fake

constexpr char PLAYER[] = "4711";
constexpr char POSTS[] = "/users/4711/stats";

struct UploadCase {
    char const* name;
    // The player's best on the board beats the run: the service refuses the post.
    bool betterStored;
    bool refused;  // the post's route answers 500
    bool removeGhost;
    int message;
    bool failure;
};

UploadCase const UPLOADS[] = {
    {"Posted", false, false, false, SceneGame::TEXT_TIME_POSTED, false},
    {"ScoreNotHigher", true, false, false, SceneGame::TEXT_SCORE_NOT_HIGHER, false},
    {"NetworkFailure", false, true, false, SceneGame::TEXT_UPLOAD_FAILED, true},
    {"NoGhost", false, false, true, SceneGame::TEXT_NOTHING_TO_POST, false},
};

class SceneGameUpload : public testing::Test {
protected:
    static void SetUpTestSuite() {
        s_stage = new GameSceneStage();
        if (!s_stage->ok())
            return;
        s_stage->chooseLevel(LevelData::MODE_SPEED_RUN, CHAPTER);
        if (s_stage->loaded())
            playToTheEnd(*s_stage);
    }
    static void TearDownTestSuite() {
        delete s_stage;
        s_stage = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(s_stage && s_stage->scene());
        scene = s_stage->scene();
        peer = std::make_unique<testsupport::PylonPeer>(s_stage->folders());
        s_stage->engine().setPylonSessionToken(nullptr);
        s_stage->engine().setPylonUserID("");
        // Back on the level-complete screen with no window open.
        scene->stateTransition(SceneGame::STATE_LEVEL_COMPLETE);
        s_stage->frame();
        s_stage->engine().getWindowStore()->clearWindowResult();
    }
    void TearDown() override {
        // The scene's requests end before the fake goes.
        scene->stateTransition(SceneGame::STATE_LEVEL_COMPLETE);
        s_stage->engine().setPylonSessionToken(nullptr);
        s_stage->engine().setPylonUserID("");
        peer.reset();
    }
    // This device's player, known to the service.
    void addPlayer() { peer->fake().addUser({PLAYER, "Runner", peer->deviceId(), "", "", ""}); }
    void signIn() {
        addPlayer();
        s_stage->engine().setPylonUserID(PLAYER);
        s_stage->engine().setPylonSessionToken(peer->session(PLAYER).unsafeGetWrappedPointer());
    }
    // Frames, while the scene's requests run on their workers, until the condition holds.
    bool framesUntil(std::function<bool()> const& condition) {
        return testsupport::eventually(
            [&] {
                s_stage->frame();
                return condition();
            },
            std::chrono::seconds(30));
    }
    // A window closed with the result, as the player's button leaves it; then one frame.
    void giveWindowResult(int result) {
        UI::WindowStore* store = s_stage->engine().getWindowStore();
        auto* window = new UI::Window(0, 0, 10, 10);
        store->pushWindow(window);
        store->update(0);
        window->close(result);
        store->update(0);
        s_stage->frame();
    }
    // Enters the wait for the step and polls until it ends or asks for a name.
    void waitFor(int step) {
        scene->setWaitStep(step);
        scene->stateTransition(SceneGame::STATE_UPLOAD_WAIT);
        EXPECT_TRUE(framesUntil([&] { return waitEnded(); }));
    }
    bool waitEnded() const {
        return scene->getState() != SceneGame::STATE_UPLOAD_WAIT ||
               scene->getWaitStep() == SceneGame::WAIT_FINISHED ||
               scene->getWaitStep() == SceneGame::WAIT_CHALLENGE_ANSWERED;
    }
    // The route's requests are refused (the service's error element, nothing stored).
    void refuse(std::string const& route) {
        testsupport::Knobs knobs;
        knobs.error = testsupport::PeerError{500, "INTERNAL_ERROR", ""};
        peer->fake().setKnobs(route, knobs);
    }

    static GameSceneStage* s_stage;
    SceneGame* scene = nullptr;
    std::unique_ptr<testsupport::PylonPeer> peer;
};

GameSceneStage* SceneGameUpload::s_stage = nullptr;

TEST_F(SceneGameUpload, SpeedRunTimeOutcomes) {
    std::filesystem::path const ghost =
        std::filesystem::path(s_stage->folders().documents().path()) /
        GhostAnimation::getCurrentLevelGhostFilename(AppEngine::getLevelData());
    signIn();
    for (UploadCase const& c : UPLOADS) {
        SCOPED_TRACE(c.name);
        peer->fake().clearKnobs();
        if (c.refused)
            refuse("postStat");
        if (c.betterStored)
            peer->fake().setStat(PLAYER, "highscore_level3", 2000000000);
        std::filesystem::path const aside = ghost.string() + ".aside";
        if (c.removeGhost)
            std::filesystem::rename(ghost, aside);
        size_t const before = peer->requestsTo(POSTS).size();
        waitFor(SceneGame::WAIT_STAT_POST);
        EXPECT_EQ(scene->getWaitStep(), SceneGame::WAIT_FINISHED);
        EXPECT_EQ(scene->getWaitMessage(), c.message);
        EXPECT_EQ(scene->isWaitMessageFailure(), c.failure);
        std::vector<testsupport::PeerRequest> const posts = peer->requestsTo(POSTS);
        if (c.removeGhost) {
            EXPECT_EQ(posts.size(), before) << "nothing is sent without a ghost";
            std::filesystem::rename(aside, ghost);
        } else {
            ASSERT_EQ(posts.size(), before + 1);
            testsupport::PeerRequest const& post = posts.back();
            EXPECT_EQ(post.queryValue("statTypeCode"), "highscore_level3");
            EXPECT_EQ(post.header("py_uid"), PLAYER);
            EXPECT_FALSE(post.header("py_session_key").empty());
            EXPECT_GT(std::stoi(testsupport::bodyValue(post, "value")), 0);
            EXPECT_FALSE(testsupport::bodyValue(post, "gamedata").empty());
        }
        // A valid session posts at once, without asking for a token.
        EXPECT_EQ(peer->requestsTo("/users/4711/token").size(), 1u);
        // Back to the level-complete screen.
        scene->stateTransition(SceneGame::STATE_LEVEL_COMPLETE);
    }
}

TEST_F(SceneGameUpload, ASignedOutPlayerIsAskedForANameThenRegistered) {
    waitFor(SceneGame::WAIT_STAT_POST);
    EXPECT_EQ(scene->getState(), SceneGame::STATE_DISPLAY_NAME);
    std::vector<testsupport::PeerRequest> const lookups = peer->requestsTo("/users");
    ASSERT_EQ(lookups.size(), 1u);
    EXPECT_EQ(lookups[0].path, "/users");
    EXPECT_EQ(lookups[0].queryValue("application"), "iphone");
    EXPECT_EQ(lookups[0].queryValue("applicationUserId"), peer->deviceId());
    // The name typed goes to the registration, then a token, then the post.
    scene->setDisplayName("Runner");
    giveWindowResult(1);
    EXPECT_EQ(scene->getState(), SceneGame::STATE_UPLOAD_WAIT);
    ASSERT_TRUE(framesUntil([&] { return scene->getWaitStep() == SceneGame::WAIT_FINISHED; }));
    EXPECT_EQ(scene->getWaitMessage(), SceneGame::TEXT_TIME_POSTED);
    std::vector<testsupport::PeerRequest> registrations;
    for (testsupport::PeerRequest const& request : peer->fake().requests()) {
        if (request.method == "POST" && request.path == "/users")
            registrations.push_back(request);
    }
    ASSERT_EQ(registrations.size(), 1u);
    EXPECT_EQ(testsupport::bodyValue(registrations[0], "displayName"), "Runner");
    std::string const id = s_stage->engine().getPylonUserID();
    EXPECT_FALSE(id.empty());
    std::vector<testsupport::PeerRequest> const posts = peer->requestsTo("/users/" + id + "/stats");
    ASSERT_EQ(posts.size(), 1u);
    // The token used by the post is replaced by a fresh one fetched in the background.
    EXPECT_TRUE(
        framesUntil([&] { return peer->requestsTo("/users/" + id + "/token").size() == 2; }));
    EXPECT_NE(s_stage->engine().getPylonSessionToken(), nullptr);
}

TEST_F(SceneGameUpload, ATokenThatHasLapsedIsFetchedAgainBeforeThePost) {
    signIn();
    peer->fake().setSessionLifetime(0);
    Pylon::Token* const lapsed = s_stage->engine().getPylonSessionToken();
    lapsed->Refresh();
    ASSERT_TRUE(framesUntil([&] { return lapsed->GetResult() != Pylon::RESULT_RUNNING; }));
    EXPECT_FALSE(s_stage->engine().IsPylonSessionValid());
    peer->fake().setSessionLifetime(86400);
    waitFor(SceneGame::WAIT_STAT_POST);
    EXPECT_EQ(scene->getWaitMessage(), SceneGame::TEXT_TIME_POSTED);
    // Looked up, the same token fetched again (the third) before the post; the fourth renews
    // it in the background once the post has started.
    std::vector<testsupport::PeerRequest> const sent = peer->fake().requests();
    ASSERT_GE(sent.size(), 5u);
    EXPECT_EQ(sent[2].path, "/users");
    EXPECT_EQ(sent[3].path, "/users/4711/token");
    EXPECT_EQ(peer->requestsTo(POSTS).size(), 1u);
    EXPECT_TRUE(framesUntil([&] { return peer->requestsTo("/users/4711/token").size() == 4; }));
}

TEST_F(SceneGameUpload, ARegistrationWithABadNameOrARefusalFails) {
    struct Case {
        char const* name;
        bool refused;
        bool sent;
    };
    Case const cases[] = {{"", false, false}, {"Bad\nName", false, false}, {"Runner", true, true}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        peer->fake().clearKnobs();
        if (c.refused)
            refuse("register");
        size_t const before = peer->fake().requests().size();
        scene->stateTransition(SceneGame::STATE_DISPLAY_NAME);
        scene->setDisplayName(c.name);
        giveWindowResult(1);
        ASSERT_TRUE(framesUntil([&] { return scene->getWaitStep() == SceneGame::WAIT_FINISHED; }));
        EXPECT_EQ(scene->getWaitMessage(), SceneGame::TEXT_UPLOAD_FAILED);
        EXPECT_TRUE(scene->isWaitMessageFailure());
        EXPECT_EQ(peer->fake().requests().size(), before + (c.sent ? 1u : 0u));
        EXPECT_TRUE(s_stage->engine().getPylonUserID().empty());
        scene->stateTransition(SceneGame::STATE_LEVEL_COMPLETE);
    }
}

TEST_F(SceneGameUpload, ChallengesNeedAGhostAndCheckedTexts) {
    struct Case {
        char const* name;
        char const* target;
        char const* comment;
        bool removeGhost;
        bool refused;
        int message;
        bool sent;
    };
    Case const cases[] = {
        {"Posted", "777", "Beat this", false, false, SceneGame::TEXT_CHALLENGE_POSTED, true},
        {"Refused", "777", "", false, true, SceneGame::TEXT_CHALLENGE_FAILED, true},
        {"UnknownTarget", "778", "", false, false, SceneGame::TEXT_CHALLENGE_FAILED, true},
        {"NoGhost", "777", "", true, false, SceneGame::TEXT_CHALLENGE_FAILED, false},
        {"BadTarget", "7/../7", "", false, false, SceneGame::TEXT_CHALLENGE_FAILED, false},
        {"ControlCharacterInComment", "777", "a\x01b", false, false,
         SceneGame::TEXT_CHALLENGE_FAILED, false},
    };
    std::filesystem::path const last =
        std::filesystem::path(s_stage->folders().documents().path()) /
        SceneGame::LAST_GHOST_ANIMATION_FILENAME;
    signIn();
    peer->fake().addUser({"777", "Rival", "RIVAL-DEVICE", "", "", ""});
    constexpr char SENT[] = "/users/4711/challenges";
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        peer->fake().clearKnobs();
        if (c.refused)
            refuse("postChallenge");
        size_t const before = peer->requestsTo(SENT).size();
        std::filesystem::path const aside = last.string() + ".aside";
        if (c.removeGhost)
            std::filesystem::rename(last, aside);
        scene->setChallengeUserId(c.target);
        scene->setChallengeComment(c.comment);
        waitFor(SceneGame::WAIT_CHALLENGE_POST);
        EXPECT_EQ(scene->getWaitStep(), SceneGame::WAIT_CHALLENGE_ANSWERED);
        EXPECT_EQ(scene->getWaitMessage(), c.message);
        std::vector<testsupport::PeerRequest> const sent = peer->requestsTo(SENT);
        ASSERT_EQ(sent.size(), before + (c.sent ? 1u : 0u));
        if (c.sent) {
            EXPECT_EQ(sent.back().queryValue("statTypeCode"), "challenge_level3");
            EXPECT_EQ(sent.back().queryValue("user"), c.target);
            EXPECT_EQ(testsupport::bodyValue(sent.back(), "comment"), c.comment);
            EXPECT_FALSE(testsupport::bodyValue(sent.back(), "gamedata").empty());
        }
        if (c.removeGhost)
            std::filesystem::rename(aside, last);
        scene->stateTransition(SceneGame::STATE_LEVEL_COMPLETE);
    }
    // Only the sent challenge reached the rival.
    EXPECT_EQ(peer->outbox().take("777").size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Texts from outside

TEST(PylonTexts, ChallengeLevelsAreCheckedAgainstTheTable) {
    struct Case {
        char const* code;
        int expected;
    };
    Case const cases[] = {{"challenge_level1", 0},   {"challenge_level8", 7},
                          {"challenge_level9", -1},  {"challenge_level0", -1},
                          {"challenge_level01", -1}, {"challenge_level-1", -1},
                          {"challenge_level", -1},   {"highscore_level1", -1},
                          {"challenge_level1x", -1}, {"challenge_level99999999999", -1}};
    for (Case const& c : cases)
        EXPECT_EQ(Pylon::levelIndexOfChallenge(c.code, 8), c.expected) << c.code;
    // Long level numbers format whole (no fixed buffer).
    EXPECT_EQ(Pylon::challengeStatType(2147483646), "challenge_level2147483647");
    EXPECT_EQ(Pylon::highscoreStatType(0), "highscore_level1");
}

TEST(PylonTexts, NamesIdsAndCommentsFromOutside) {
    EXPECT_TRUE(Pylon::isValidUserId("abc-DEF_123"));
    EXPECT_FALSE(Pylon::isValidUserId(""));
    EXPECT_FALSE(Pylon::isValidUserId(std::string(65, 'a')));
    EXPECT_FALSE(Pylon::isValidUserId("a b"));
    EXPECT_FALSE(Pylon::isValidUserId("a&b=c"));
    EXPECT_TRUE(Pylon::isValidDisplayName("Läuferin"));
    EXPECT_FALSE(Pylon::isValidDisplayName(""));
    EXPECT_FALSE(Pylon::isValidDisplayName(std::string(33, 'a')));
    EXPECT_FALSE(Pylon::isValidDisplayName("tab\there"));
    EXPECT_FALSE(Pylon::isValidDisplayName("\xC3"));          // cut short
    EXPECT_FALSE(Pylon::isValidDisplayName("\xC0\xAF"));      // overlong
    EXPECT_FALSE(Pylon::isValidDisplayName("\xED\xA0\x80"));  // surrogate
    EXPECT_TRUE(Pylon::isValidComment(""));
    EXPECT_TRUE(Pylon::isValidComment(std::string(140, 'x')));
    EXPECT_FALSE(Pylon::isValidComment(std::string(141, 'x')));
    EXPECT_FALSE(Pylon::isValidComment("\x7F"));
}

}  // namespace
