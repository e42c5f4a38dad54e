// The game's online side as a player meets it, in process against the three fakes on their own
// ports: the SDK started against the backend (director, banner, tickers, tracking) and the
// attribution service, the game's menu finding no leaderboard session for a new device, a speed
// run uploaded with its ghost after a display name is registered, the same time again told as
// not higher, the leaderboard's boards and a rival's ghost raced, a rival's challenge reaching
// the player by push and raced, and the usage events reaching the backend exactly once through
// refusals, silence and a trip to the background. The fakes' logs are read in order, and no
// session key they gave out shows in any output.
#include "UIWindows/ChallengeWindows.h"
#include "UIWindows/EndOfLevelPrompt.h"
#include "UIWindows/WindowStore.h"
#include "game/AppEngine.h"
#include "game/LevelData.h"
#include "game/SceneGame.h"
#include "game/SceneMenu.h"
#include "generic/PylonChallenges.h"
#include "generic/PylonRecords.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/TrackingStore.h"
#include "support/TempDir.h"
#include "support/WholeOnlineStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using testsupport::closeTheMessage;
using testsupport::GameSceneStage;
using testsupport::offerTheUpload;
using testsupport::OnlineRun;
using testsupport::PeerRequest;
using testsupport::routesOf;
using testsupport::runTheLevel;
using testsupport::snapshot;
using testsupport::tapOn;
using testsupport::windowOpen;

constexpr int LEVEL = OnlineRun::LEVEL;
constexpr char const* BOARD = OnlineRun::BOARD;
constexpr char const* FIRST_BOARD = OnlineRun::FIRST_BOARD;
constexpr char const* RIVAL_SOCIAL_TOKEN = OnlineRun::RIVAL_SOCIAL_TOKEN;

TEST(OnlineEndToEnd, APlayerUploadsRacesARivalAndTakesAChallengeAndEveryEventArrivesOnce) {
    // The game's log, the SDK's and the fakes' go to standard error: kept for the end.
    testing::internal::CaptureStderr();
    std::string output;
    std::set<std::string> keys;
    {
        OnlineRun run;
        ASSERT_TRUE(run.stage->ok());

        // Launch: the director, the attribution service, the banner and tickers, no session.
        ASSERT_NO_FATAL_FAILURE(testsupport::launchToTheMenu(run));

        // A speed run uploaded with its ghost once a display name is registered.
        std::string player;
        std::optional<int32_t> posted;
        ASSERT_NO_FATAL_FAILURE(testsupport::uploadAsANewPlayer(run, player, posted));

        // The same time again, from progress that has forgotten it (as on a second install):
        // the service keeps the better one and the game says so as a success.
        AppEngine::getLevelData()->getLevel(LEVEL)->resetRms(false);
        ASSERT_NO_FATAL_FAILURE(runTheLevel(run, LevelData::MODE_SPEED_RUN));
        // The challenge button's friend picker lists nobody here; its back returns.
        {
            auto* prompt = windowOpen<UI::SpeedRunEndOfLevelPrompt>(*run.stage);
            ASSERT_NE(prompt, nullptr);
            // The button waits off the screen in this system: its press and release go to the
            // prompt as a finger's would.
            UI::MajorButton const& challenge = prompt->getChallengeButton();
            int const x = challenge.getX() + challenge.getWidth() / 2;
            int const y = challenge.getY() + challenge.getHeight() / 2;
            prompt->pointerPressed(x, y, 0);
            prompt->pointerReleased(x, y, 0);
            auto* picker = windowOpen<UI::ChallengeUserWindow>(*run.stage);
            ASSERT_NE(picker, nullptr);
            ASSERT_TRUE(run.framesUntil([&] {
                return picker->getListWindow().getRequestResult() != Pylon::RESULT_RUNNING;
            }));
            UI::ChallengeUserList const* nobody = picker->getListWindow().getList();
            EXPECT_TRUE(nobody == nullptr || nobody->getRowCount() == 0);
            tapOn(*run.stage, *picker, picker->getBackButton());
            ASSERT_TRUE(run.framesUntil(
                [&] { return run.game()->getState() == SceneGame::STATE_LEVEL_COMPLETE; }));
        }
        ASSERT_NO_FATAL_FAILURE(offerTheUpload(run));
        EXPECT_EQ(run.game()->getWaitMessage(), SceneGame::TEXT_SCORE_NOT_HIGHER);
        EXPECT_FALSE(run.game()->isWaitMessageFailure());
        EXPECT_EQ(run.peer->fake().statValue(player, BOARD), posted);
        ASSERT_NO_FATAL_FAILURE(closeTheMessage(run));

        // The leaderboard's boards and the rival's ghost raced.
        ASSERT_NO_FATAL_FAILURE(testsupport::raceTheRivalFromTheBoard(run));

        // The rival's challenge by push, fetched and raced.
        std::string challengeId;
        ASSERT_NO_FATAL_FAILURE(testsupport::takeTheRivalsChallenge(run, player, challengeId));

        // The leaderboard's exchanges, in order. A fresh session is fetched behind each post,
        // in its own time: sign-ins are checked apart.
        std::vector<std::string> const expected = {
            "GET /users",                        // the menu's look-up: nobody
            "GET /users",                        // the upload's look-up: nobody
            "POST /users",                       // the display name registered
            "POST /users/" + player + "/stats",  // the time and its ghost
            "POST /userlist",                    // the friend picker, with no friends to name
            "POST /users/" + player + "/stats",  // the same time: not higher
            "GET /stats",                        // the first level's board
            "POST /userlist",                    // its players
            "GET /stats/" + run.peer->fake().statId(run.rival, FIRST_BOARD).value_or(""),
            "POST /users/" + run.rival + "/challenges",  // the rival's challenge
            "GET /challenges/" + challengeId,            // fetched by the player
        };
        std::vector<PeerRequest> const exchanges = run.peer->fake().requests();
        std::vector<PeerRequest> withoutSignIns;
        for (PeerRequest const& request : exchanges)
            if (!request.path.ends_with("/token"))
                withoutSignIns.push_back(request);
        EXPECT_EQ(routesOf(withoutSignIns), expected);
        // The player signed in before the first post; the rival before the challenge.
        auto firstOf = [&](std::string const& route) {
            std::vector<std::string> const routes = routesOf(exchanges);
            return std::find(routes.begin(), routes.end(), route) - routes.begin();
        };
        EXPECT_LT(firstOf("GET /users/" + player + "/token"),
                  firstOf("POST /users/" + player + "/stats"));
        EXPECT_LT(firstOf("GET /users/" + run.rival + "/token"),
                  firstOf("POST /users/" + run.rival + "/challenges"));

        // Usage events: the runs' events reach the backend through a refusal, a post that gets
        // no answer while the game goes to the background and back, each exactly once.
        auto postEverything = [&] {
            PostEventsByCount(1000);
            return run.sdk.tickUntil([] { return !sdk::trackingStore().isForcedPosting(); });
        };
        size_t const acceptedBefore = run.sdk.posts().size();
        testsupport::Knobs refused;
        refused.status = 500;
        run.sdk.backend.setKnobs("logEvent", refused);
        ASSERT_TRUE(postEverything());
        size_t const refusedUpTo = run.sdk.posts().size();
        ASSERT_GT(refusedUpTo, acceptedBefore);
        testsupport::Knobs silent;
        silent.hold = true;
        run.sdk.backend.setKnobs("logEvent", silent);
        size_t const sent = run.sdk.requestsTo("logEvent").size();
        PostEventsByCount(1000);
        ASSERT_TRUE(
            run.sdk.tickUntil([&] { return run.sdk.requestsTo("logEvent").size() > sent; }));
        ASSERT_TRUE(run.sdk.backend.waitForHeld(1));
        SendTQMSIntoBackground();
        BringTQMSIntoForeground();
        run.sdk.backend.clearKnobs();
        run.sdk.backend.release();
        ASSERT_TRUE(run.sdk.tickUntil([] { return !sdk::trackingStore().isForcedPosting(); }));
        for (int i = 0; i < 10 && sdk::trackingStore().GetCount() > 0; ++i)
            ASSERT_TRUE(postEverything());
        EXPECT_EQ(sdk::trackingStore().GetCount(), 0);
        // What the backend kept: every post but the refused ones. A post whose answer the
        // trip to the background cut off arrives again: the backend knows it again by its
        // session and step, each of which names one event only.
        std::vector<nlohmann::json> const bodies = run.sdk.posts();
        std::map<std::pair<std::string, std::string>, std::string> accepted;
        std::set<std::pair<std::string, std::string>> refusedSteps;
        for (size_t i = 0; i < bodies.size(); ++i) {
            if (!bodies[i].is_object() || !bodies[i].contains("events"))
                continue;
            for (nlohmann::json const& event : bodies[i]["events"]) {
                std::pair<std::string, std::string> const key(event.value("session", ""),
                                                              event.value("step", ""));
                if (i >= acceptedBefore && i < refusedUpTo) {
                    refusedSteps.insert(key);
                    continue;
                }
                auto const [found, added] = accepted.emplace(key, event.dump());
                EXPECT_TRUE(added || found->second == event.dump())
                    << key.first << " " << key.second << " names two events";
            }
        }
        EXPECT_FALSE(refusedSteps.empty());
        for (auto const& key : refusedSteps)
            EXPECT_TRUE(accepted.count(key)) << key.first << " " << key.second << " never arrived";
        // The player's documents hold what the runs saved and nothing the peers sent unasked.
        std::map<std::string, std::string> const saves = snapshot(run.documents());
        EXPECT_TRUE(saves.count(LevelData::PROGRESS_FILENAME));
        // The session keys the leaderboard gave out, as the clients sent them back.
        for (PeerRequest const& request : run.peer->fake().requests())
            if (std::string key = request.header("py_session_key"); !key.empty())
                keys.insert(std::move(key));
    }
    output = testing::internal::GetCapturedStderr();
    ASSERT_FALSE(keys.empty());
    for (std::string const& key : keys)
        EXPECT_EQ(output.find(key), std::string::npos) << "a session key in the log";
    EXPECT_EQ(output.find(RIVAL_SOCIAL_TOKEN), std::string::npos);
}

// A window closed with the result, as its button leaves it; then one frame.
void giveWindowResult(GameSceneStage& stage, int result) {
    UI::WindowStore* store = stage.engine().getWindowStore();
    auto* window = new UI::Window(0, 0, 10, 10);
    store->pushWindow(window);
    store->update(0);
    window->close(result);
    store->update(0);
    stage.frame();
}

TEST(OnlineEndToEnd, FaultsAtEachStepEndInAMessageOrNothingAndBadInputIsRefused) {
    // The leaderboard is down at launch: the menu's session step ends failed, and nothing else.
    OnlineRun run(false);
    ASSERT_TRUE(run.stage->ok());
    ASSERT_TRUE(run.framesUntil([&] { return run.menu() && run.menu()->isSessionDone(); }));
    EXPECT_TRUE(run.menu()->isSessionFailed());
    EXPECT_TRUE(run.stage->engine().getPylonUserID().empty());
    ASSERT_NO_FATAL_FAILURE(runTheLevel(run, LevelData::MODE_SPEED_RUN));
    SceneGame& game = *run.game();
    AppEngine& engine = run.stage->engine();
    // The upload with the service still down: the failure window, whose retry and back work.
    auto startUpload = [&] {
        engine.setPylonSessionToken(nullptr);
        engine.setPylonUserID("");
        game.stateTransition(SceneGame::STATE_LEVEL_COMPLETE);
        run.stage->frame();
        engine.getWindowStore()->clearWindowResult();
        game.setWaitStep(SceneGame::WAIT_STAT_POST);
        game.stateTransition(SceneGame::STATE_UPLOAD_WAIT);
    };
    auto upload = [&] {
        startUpload();
        return run.framesUntil([&] {
            return game.getState() == SceneGame::STATE_DISPLAY_NAME ||
                   game.getWaitStep() == SceneGame::WAIT_FINISHED;
        });
    };
    ASSERT_TRUE(upload());
    EXPECT_EQ(game.getState(), SceneGame::STATE_DISPLAY_NAME) << "nobody known: a name is asked";
    game.setDisplayName("Skyrunner");
    giveWindowResult(*run.stage, 1);
    ASSERT_TRUE(run.framesUntil([&] { return game.getWaitStep() == SceneGame::WAIT_FINISHED; }));
    EXPECT_EQ(game.getWaitMessage(), SceneGame::TEXT_UPLOAD_FAILED);
    EXPECT_TRUE(game.isWaitMessageFailure());

    // The service back, and the player known to it: each step of the upload meets each fault
    // in turn.
    ASSERT_TRUE(run.peer->fake().start());
    run.peer->setServiceURL(run.peer->fake().url(""));
    std::string const player = run.peer->addDevicePlayer("Skyrunner");
    std::map<std::string, std::string> const saves = snapshot(run.documents());
    struct Fault {
        char const* name;
        testsupport::Knobs knobs;
        bool fails;
    };
    auto knobs = [](auto set) {
        testsupport::Knobs k;
        set(k);
        return k;
    };
    Fault const faults[] = {
        {"500", knobs([](auto& k) { k.status = 500; }), true},
        {"refusal", knobs([](auto& k) {
             k.error = testsupport::PeerError{500, "INTERNAL_ERROR", ""};
         }),
         true},
        {"malformed", knobs([](auto& k) { k.malformed = true; }), true},
        {"truncated", knobs([](auto& k) { k.truncated = true; }), true},
        {"chunked", knobs([](auto& k) { k.chunked = true; }), false},
        {"slow", knobs([](auto& k) { k.pauseMs = 20; }), false},
        {"held", knobs([](auto& k) { k.hold = true; }), false},
    };
    for (char const* route : {"userLookup", "token", "postStat"}) {
        for (Fault const& fault : faults) {
            SCOPED_TRACE(std::string(route) + " " + fault.name);
            run.peer->fake().clearKnobs();
            run.peer->fake().setKnobs(route, fault.knobs);
            if (fault.knobs.hold) {
                size_t const before = run.peer->fake().requests().size();
                startUpload();
                // The frames go on while a reply is held: the scene only polls. The request
                // ends once the reply comes, or at the transport's time-out on a slow run.
                ASSERT_TRUE(
                    run.framesUntil([&] { return run.peer->fake().requests().size() > before; }));
                for (int i = 0; i < 30; ++i)
                    run.stage->frame();
                EXPECT_EQ(game.getState(), SceneGame::STATE_UPLOAD_WAIT);
                run.peer->fake().clearKnobs();
                run.peer->fake().release();
                ASSERT_TRUE(run.framesUntil(
                    [&] { return game.getWaitStep() == SceneGame::WAIT_FINISHED; }));
                continue;
            } else {
                ASSERT_TRUE(upload());
            }
            if (std::string(route) == "userLookup" && fault.fails) {
                // A look-up that fails reads as nobody known: the name is asked for again.
                EXPECT_EQ(game.getState(), SceneGame::STATE_DISPLAY_NAME);
                continue;
            }
            ASSERT_EQ(game.getWaitStep(), SceneGame::WAIT_FINISHED);
            EXPECT_EQ(game.isWaitMessageFailure(), fault.fails) << game.getWaitMessage();
            if (fault.fails) {
                EXPECT_EQ(game.getWaitMessage(), SceneGame::TEXT_UPLOAD_FAILED);
            }
        }
    }
    run.peer->fake().clearKnobs();
    game.stateTransition(SceneGame::STATE_LEVEL_COMPLETE);
    run.stage->frame();
    engine.getWindowStore()->clearWindowResult();

    // Hostile input: pushes whose challenge id could name a path, a challenge for a level past
    // the table and one whose ghost is over the cap.
    for (char const* id : {"1/../2", "..", "12/34", "7a"})
        engine.receivedNotification({{"challengeId", id}, {"alert", "Race me"}});
    EXPECT_EQ(engine.getPendingChallengeCount(), 0);
    std::string const rival = run.rival;
    std::string const oversized(4 * (Pylon::Stat::MAX_DECODED_BYTES / 3 + 2), 'A');
    std::string const pastTheTable = run.peer->fake().addChallenge(
        rival, player, "challenge_level99", 60000, OnlineRun::base64Ghost());
    std::string const tooLarge =
        run.peer->fake().addChallenge(rival, player, "challenge_level3", 60000, oversized);
    // The player leaves the level-complete screen for the menu.
    engine.getWindowStore()->closeAllWindows();
    engine.changeScene(Scene::SCENE_MENU, SceneMenu::MAIN_MENU_RETURN);
    ASSERT_TRUE(run.framesUntil([&] { return run.menu() != nullptr; }));
    // Each taken up as the player meets it: the level past the table fails the launch; the
    // oversized ghost is not decoded, so the challenge is raced without one.
    struct Hostile {
        std::string id;
        bool launches;
    };
    for (Hostile const& hostile : {Hostile{pastTheTable, false}, Hostile{tooLarge, true}}) {
        SCOPED_TRACE(hostile.id);
        engine.receivedNotification({{"challengeId", hostile.id}, {"alert", "Race me"}});
        ASSERT_TRUE(run.framesUntil([&] {
            return run.menu() && run.menu()->getCurrentState() == SceneMenu::PENDING_CHALLENGES;
        }));
        auto* pending = windowOpen<UI::PendingChallengeWindow>(*run.stage);
        ASSERT_NE(pending, nullptr);
        tapOn(*run.stage, *pending, pending->getAcceptButton());
        if (hostile.launches) {
            ASSERT_TRUE(run.framesUntil([&] { return run.game() != nullptr; }));
            EXPECT_EQ(AppEngine::getLevelData()->getCurrentLevelIndex(), LEVEL);
            engine.changeScene(Scene::SCENE_MENU, SceneMenu::MAIN_MENU_RETURN);
            ASSERT_TRUE(run.framesUntil([&] { return run.menu() != nullptr; }));
            continue;
        }
        ASSERT_TRUE(run.framesUntil([&] {
            return run.menu() && run.menu()->getCurrentState() == SceneMenu::CHALLENGE_FAILED;
        }));
        ASSERT_TRUE(run.framesUntil([&] {
            return run.menu() && run.menu()->getCurrentState() != SceneMenu::CHALLENGE_FAILED;
        }));
    }
    EXPECT_FALSE(
        std::filesystem::exists(std::filesystem::path(run.documents()) / "ChallengeGhost"));
    // The saves are as they were before the faults and the hostile input.
    std::map<std::string, std::string> after = snapshot(run.documents());
    for (auto const& [name, bytes] : saves) {
        // Achievements and the menu's banner move on with play of their own.
        if (name == "achievements_data" || name == "banner_image.png")
            continue;
        EXPECT_TRUE(after[name] == bytes) << name << " changed";
    }
}

}  // namespace
