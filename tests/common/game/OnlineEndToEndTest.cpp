// The game's online side as a player meets it, in process against the three fakes on their own
// ports: the SDK started against the backend (director, banner, tickers, tracking) and the
// attribution service, the game's menu finding no leaderboard session for a new device, a speed
// run uploaded with its ghost after a display name is registered, the same time again told as
// not higher, the leaderboard's boards and a rival's ghost raced, a rival's challenge reaching
// the player by push and raced, and the usage events reaching the backend exactly once through
// refusals, silence and a trip to the background. The fakes' logs are read in order, and no
// session key they gave out shows in any output.
#include "UIWindows/ChallengeWindows.h"
#include "UIWindows/ConfirmationWindow.h"
#include "UIWindows/EndOfLevelPrompt.h"
#include "UIWindows/LeaderboardWindow.h"
#include "UIWindows/PleaseWaitWindow.h"
#include "UIWindows/WindowStore.h"
#include "content/GhostFileWriter.h"
#include "game/AppEngine.h"
#include "game/LevelData.h"
#include "game/SceneGame.h"
#include "game/SceneMenu.h"
#include "game/world/GameObjectGhost.h"
#include "game/world/GhostAnimation.h"
#include "generic/PylonChallenges.h"
#include "generic/PylonRecords.h"
#include "peers/AttributionFake.h"
#include "platform/input/Accelerometer.h"
#include "qk_sdk/QKTallyManager.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CoreServers.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/RovezoDadoviTrackingManager.h"
#include "sdk/core/TrackingStore.h"
#include "support/BridgeSdk.h"
#include "support/BuildPaths.h"
#include "support/Eventually.h"
#include "support/GameSceneStage.h"
#include "support/MenuSteps.h"
#include "support/OnlineWindows.h"
#include "support/PylonPeer.h"
#include "text/StringConstants.h"
#include "util/TextEncoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using testsupport::GameSceneStage;
using testsupport::PeerRequest;
using testsupport::tapOn;
using testsupport::windowOpen;

// The first chapter level: its board.
constexpr int LEVEL = 2;
constexpr char BOARD[] = "highscore_level3";
constexpr char FIRST_BOARD[] = "highscore_level1";
constexpr int RIVAL_BEST = 140000;
constexpr char RIVAL_NAME[] = "Rooftop Rival";
constexpr int CHALLENGE_MS = 61000;
constexpr char RIVAL_SOCIAL_TOKEN[] = "rival-social-token";

std::string readFile(std::filesystem::path const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file of the folder with its bytes.
std::map<std::string, std::string> snapshot(std::string const& folder) {
    std::map<std::string, std::string> files;
    for (auto const& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = readFile(entry.path());
    return files;
}

// The backend's, the attribution service's and the leaderboard's fakes, the SDK started against
// the first two the way the application starts it, and the game over the demo bundle with the
// leaderboard's address in its Info.plist, its menu up.
class OnlineRun {
public:
    // leaderboardUp false: the leaderboard's fake is not there when the game starts.
    explicit OnlineRun(bool leaderboardUp = true) {
        EXPECT_TRUE(attribution.start());
        EnvironmentHosts& hosts = deploymentHosts("dev");
        hosts.attribution = attribution.url("/");
        hosts.attributionNotification = attribution.url("/notify/");
        hosts.conversion = attribution.url("/");
        sdk.backend.serveMenuPromotions();
        qk::QKTallyManager::getInstance()->setLanguage("en");
        sdk.startAndSettle();
        // The game's own folders from here on, the SDK's caches kept.
        folders = std::make_unique<testsupport::GameFolders>();
        // The game's folders over the demo bundle, its Info.plist naming the leaderboard fake.
        std::filesystem::path const bundle(folders->bundle().path());
        std::filesystem::remove_all(bundle);
        std::filesystem::create_directory_symlink(testsupport::demoBundleFolder(), bundle);
        peer = std::make_unique<testsupport::PylonPeer>(*folders);
        peer->fake().seedRivals();
        rival = peer->fake().addUser(
            {"", RIVAL_NAME, "RIVAL-DEVICE", "200000000000009", RIVAL_SOCIAL_TOKEN, ""});
        peer->fake().setStat(rival, BOARD, 1, base64Ghost());
        // Best on the first level's board.
        peer->fake().setStat(rival, FIRST_BOARD, RIVAL_BEST, base64Ghost());
        if (!leaderboardUp)
            peer->fake().stop();
        stage = std::make_unique<GameSceneStage>(folders.get());
        stage->engine().setTextInput(&input);
    }
    ~OnlineRun() {
        // The attribution worker writes the user defaults, which the leaderboard's stand-in
        // swaps back when it goes: the worker ends first.
        RovezoDadoviTrackingManager::shutdown();
        if (stage)
            stage->engine().setTextInput(nullptr);
        stage.reset();
        // The accelerometer's timer runs on the SDK's loop, which goes with the SDK.
        platform::Accelerometer::shared().setDelegate(nullptr);
        peer.reset();
        folders.reset();
        CleanTQMS();
    }

    // A ghost of the rival's, as the fake keeps it (Base64).
    static std::string base64Ghost();
    static std::vector<uint8_t> rivalGhost() {
        std::vector<content::GhostFrame> frames;
        for (int i = 0; i < 40; ++i) {
            content::GhostFrame frame;
            frame.time = i == 0 ? 0 : 100;
            frame.position = {0.6f * static_cast<float>(i), 0.0f, 0.0f};
            frames.push_back(frame);
        }
        return content::writeGhostFile(frames);
    }

    static std::string rivalGhostText() {
        std::vector<uint8_t> const bytes = rivalGhost();
        return std::string(bytes.begin(), bytes.end());
    }

    // Frames, with the SDK's loop turning beside them, until the condition holds while the
    // leaderboard's workers and the network answer in their own time.
    bool framesUntil(std::function<bool()> const& condition) {
        return testsupport::eventually(
            [&] {
                sdk.clock.advance(std::chrono::milliseconds(GameSceneStage::FRAME_MS));
                sdk.loop.runPending();
                stage->frame();
                return condition();
            },
            std::chrono::seconds(60));
    }
    SceneGame* game() { return stage->scene(); }
    SceneMenu* menu() { return testsupport::menuOf(*stage); }
    std::string documents() const { return folders->documents().path(); }

    testsupport::BridgeSdk sdk;
    peers::AttributionFake attribution;
    std::unique_ptr<testsupport::GameFolders> folders;
    std::unique_ptr<testsupport::PylonPeer> peer;
    std::string rival;
    testsupport::ScriptedTextInput input;
    std::unique_ptr<GameSceneStage> stage;
};

std::string OnlineRun::base64Ghost() {
    std::vector<uint8_t> const bytes = rivalGhost();
    return util::base64Encoding(bytes.data(), bytes.size());
}

// The paths of the leaderboard's log, with the method where it tells two routes apart.
std::vector<std::string> routesOf(std::vector<PeerRequest> const& requests) {
    std::vector<std::string> routes;
    for (PeerRequest const& request : requests)
        routes.push_back(request.method + " " + request.path);
    return routes;
}

// The speed run on its level from its card to its results window.
void runTheLevel(OnlineRun& run, LevelData::GameMode mode) {
    run.stage->chooseLevel(mode, LEVEL);
    ASSERT_TRUE(run.stage->loaded());
    ASSERT_NO_FATAL_FAILURE(testsupport::playToTheEnd(*run.stage));
}

// From the speed run's results: its menu button, the upload offer's yes, and the wait until the
// wait window shows its message (or a display name is asked for).
void offerTheUpload(OnlineRun& run) {
    auto* prompt = windowOpen<UI::SpeedRunEndOfLevelPrompt>(*run.stage);
    ASSERT_NE(prompt, nullptr);
    tapOn(*run.stage, *prompt, prompt->getMenuButton());
    ASSERT_TRUE(run.framesUntil(
        [&] { return run.game() && run.game()->getState() == SceneGame::STATE_UPLOAD_OFFER; }));
    auto* offer = windowOpen<UI::UploadConfirmationWindow>(*run.stage);
    ASSERT_NE(offer, nullptr);
    tapOn(*run.stage, *offer, offer->getYesButton());
    ASSERT_TRUE(run.framesUntil([&] {
        SceneGame* game = run.game();
        return game && (game->getState() == SceneGame::STATE_DISPLAY_NAME ||
                        (game->getState() == SceneGame::STATE_UPLOAD_WAIT &&
                         game->getWaitStep() == SceneGame::WAIT_FINISHED));
    }));
}

// The message's OK: the scene fades out to the menu.
void closeTheMessage(OnlineRun& run) {
    auto* wait = windowOpen<UI::PleaseWaitWindow>(*run.stage);
    ASSERT_NE(wait, nullptr);
    tapOn(*run.stage, *wait, wait->getOkButton());
    ASSERT_TRUE(run.framesUntil([&] { return run.menu() != nullptr; }));
}

TEST(OnlineEndToEnd, APlayerUploadsRacesARivalAndTakesAChallengeAndEveryEventArrivesOnce) {
    // The game's log, the SDK's and the fakes' go to standard error: kept for the end.
    testing::internal::CaptureStderr();
    std::string output;
    std::set<std::string> keys;
    {
        OnlineRun run;
        ASSERT_TRUE(run.stage->ok());

        // Launch: the director answered, the attribution service heard of the start, and the
        // menu shows the backend's banner and tickers.
        EXPECT_FALSE(run.sdk.requestsTo("getDirectionByBundle").empty());
        ASSERT_TRUE(RovezoDadoviTrackingManager::waitUntilIdle(std::chrono::seconds(20)));
        ASSERT_FALSE(run.attribution.reports().empty());
        EXPECT_EQ(run.attribution.reports()[0].at("event"), "Launch");
        qk::QKTallyManager& bridge = *qk::QKTallyManager::getInstance();
        ASSERT_TRUE(run.framesUntil(
            [&] { return run.menu() && bridge.getTickerCount() == 3 && bridge.getBannerImage(); }));
        // The menu's session step asked for this device's player and found none.
        ASSERT_TRUE(run.framesUntil([&] { return run.menu()->isSessionDone(); }));
        EXPECT_TRUE(run.menu()->isSessionFailed());
        ASSERT_EQ(routesOf(run.peer->fake().requests()), std::vector<std::string>{"GET /users"});
        EXPECT_EQ(run.peer->fake().requests()[0].queryValue("applicationUserId"),
                  run.peer->deviceId());
        EXPECT_TRUE(run.stage->engine().getPylonUserID().empty());

        // A speed run: the upload asks for a display name, registers it, signs in and posts
        // the time with its ghost.
        ASSERT_NO_FATAL_FAILURE(runTheLevel(run, LevelData::MODE_SPEED_RUN));
        ASSERT_TRUE(run.game()->isNewBestTime());
        ASSERT_NO_FATAL_FAILURE(offerTheUpload(run));
        ASSERT_EQ(run.game()->getState(), SceneGame::STATE_DISPLAY_NAME);
        auto* name = windowOpen<UI::DisplayNameEntry>(*run.stage);
        ASSERT_NE(name, nullptr);
        run.input.answers = {"Skyrunner"};
        tapOn(*run.stage, *name, name->getEntryBox());
        run.stage->frame();
        tapOn(*run.stage, *name, name->getOkButton());
        ASSERT_TRUE(
            run.framesUntil([&] { return run.game()->getWaitStep() == SceneGame::WAIT_FINISHED; }));
        EXPECT_EQ(run.game()->getWaitMessage(), SceneGame::TEXT_TIME_POSTED);
        std::string const player = run.stage->engine().getPylonUserID();
        ASSERT_FALSE(player.empty());
        std::string const ghostFile =
            GhostAnimation::getCurrentLevelGhostFilename(AppEngine::getLevelData());
        std::optional<int32_t> const posted = run.peer->fake().statValue(player, BOARD);
        ASSERT_TRUE(posted.has_value());
        EXPECT_GT(*posted, 0);
        {
            std::vector<PeerRequest> const posts =
                run.peer->requestsTo("/users/" + player + "/stats");
            ASSERT_EQ(posts.size(), 1u);
            EXPECT_EQ(testsupport::bodyValue(posts[0], "value"), std::to_string(*posted));
            EXPECT_FALSE(testsupport::bodyValue(posts[0], "gamedata").empty());
        }
        ASSERT_NO_FATAL_FAILURE(closeTheMessage(run));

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

        // The leaderboard: the first level's board from the fake, the rival on top; the friends'
        // board empty without asking the service, since there is no social-network connection.
        ASSERT_TRUE(testsupport::settleIn(*run.stage, SceneMenu::MAIN_MENU_RETURN));
        size_t const beforeBoards = run.peer->fake().requests().size();
        ASSERT_NO_FATAL_FAILURE(
            testsupport::chooseRibbonItem(*run.stage, 2, StringConstants::MENU_LEADERBOARDS));
        ASSERT_TRUE(run.framesUntil(
            [&] { return run.menu() && run.menu()->getCurrentState() == SceneMenu::LEADERBOARD; }));
        auto* board = windowOpen<UI::LeaderboardWindow>(*run.stage);
        ASSERT_NE(board, nullptr);
        UI::LeaderboardListWindow& lists = board->getListWindow();
        ASSERT_TRUE(run.framesUntil([&] { return lists.getCurrentList() != nullptr; }));
        UI::LeaderboardList* list = lists.getCurrentList();
        ASSERT_GE(list->getRowCount(), 4);
        EXPECT_EQ(list->getStatId(0), run.peer->fake().statId(run.rival, FIRST_BOARD));
        {
            // The board, then its players' names.
            std::vector<PeerRequest> const sent = run.peer->fake().requests();
            ASSERT_EQ(routesOf({sent.begin() + static_cast<long>(beforeBoards), sent.end()}),
                      (std::vector<std::string>{"GET /stats", "POST /userlist"}));
            EXPECT_EQ(sent[beforeBoards].queryValue("statTypeCode"), FIRST_BOARD);
        }
        lists.SetListIdx(0, true);
        ASSERT_TRUE(run.framesUntil([&] { return lists.getCurrentList() != nullptr; }));
        EXPECT_EQ(lists.getCurrentList()->getRowCount(), 0);
        EXPECT_EQ(run.peer->fake().requests().size(), beforeBoards + 2);
        lists.SetListIdx(0, false);
        list = lists.getCurrentList();
        ASSERT_NE(list, nullptr);
        // The rival's row: its ghost comes down, the challenge is asked, and accepted.
        run.stage->tap(
            board->getX() + lists.getX() + list->getX() + 100,
            board->getY() + lists.getY() + list->getY() + UI::LeaderboardList::ROW_HEIGHT / 2);
        ASSERT_TRUE(run.framesUntil([&] {
            return run.menu() && run.menu()->getCurrentState() == SceneMenu::CHALLENGE_CONF;
        }));
        EXPECT_EQ(readFile(std::filesystem::path(run.documents()) / "ChallengeGhost"),
                  OnlineRun::rivalGhostText());
        EXPECT_EQ(run.stage->engine().getChallengeTime(),
                  run.stage->engine().pylonScoreToTime(RIVAL_BEST, 0));
        auto* confirm = windowOpen<UI::ConfirmationWindow>(*run.stage);
        ASSERT_NE(confirm, nullptr)
            << run.stage->engine().getWindowStore()->getWindowCount() << " state "
            << run.menu()->getCurrentState() << " phase " << run.menu()->getPhase();
        tapOn(*run.stage, *confirm, confirm->getLeftButton());
        ASSERT_TRUE(run.framesUntil([&] { return run.game() != nullptr; }));
        EXPECT_EQ(AppEngine::getLevelData()->getGameMode(), LevelData::MODE_CHALLENGE);
        EXPECT_EQ(AppEngine::getLevelData()->getCurrentLevelIndex(), 0);
        ASSERT_TRUE(run.stage->loadAndTap());
        ASSERT_NE(run.game()->getGhostRunner(), nullptr);

        // While the player races, the rival sends a challenge through the leaderboard client.
        {
            testsupport::Held<Pylon::Token> rivalSession(
                new Pylon::Token(run.rival, RIVAL_SOCIAL_TOKEN));
            ASSERT_EQ(testsupport::finished(rivalSession), Pylon::RESULT_DONE);
            std::vector<uint8_t> const ghost = OnlineRun::rivalGhost();
            testsupport::Held<Pylon::PostChallenge> sent(new Pylon::PostChallenge(
                rivalSession.unsafeGetWrappedPointer(), run.rival, "challenge_level3", player,
                CHALLENGE_MS, "Catch me", static_cast<int32_t>(ghost.size()), ghost.data()));
            ASSERT_EQ(testsupport::finished(sent), Pylon::RESULT_DONE);
        }
        std::vector<nlohmann::json> const pushes = run.peer->outbox().take(player);
        ASSERT_EQ(pushes.size(), 1u);
        std::map<std::string, std::string> payload;
        for (auto const& [key, value] : pushes[0].items())
            payload[key] = value.get<std::string>();
        std::string const challengeId = payload["challengeId"];
        run.stage->engine().receivedNotification(payload);
        // The player leaves the race; the menu shows the challenge, which is taken up.
        run.stage->engine().changeScene(Scene::SCENE_MENU, SceneMenu::MAIN_MENU_RETURN);
        ASSERT_TRUE(run.framesUntil([&] {
            return run.menu() && run.menu()->getCurrentState() == SceneMenu::PENDING_CHALLENGES;
        }));
        auto* pending = windowOpen<UI::PendingChallengeWindow>(*run.stage);
        ASSERT_NE(pending, nullptr);
        EXPECT_EQ(pending->getChallengeID(), challengeId);
        tapOn(*run.stage, *pending, pending->getAcceptButton());
        ASSERT_TRUE(run.framesUntil([&] { return run.game() != nullptr; }));
        EXPECT_EQ(run.stage->engine().getChallengeID(), challengeId);
        EXPECT_EQ(run.stage->engine().getChallengeTime(), CHALLENGE_MS);
        EXPECT_EQ(AppEngine::getLevelData()->getGameMode(), LevelData::MODE_CHALLENGE);
        EXPECT_EQ(AppEngine::getLevelData()->getCurrentLevelIndex(), LEVEL);
        EXPECT_EQ(readFile(std::filesystem::path(run.documents()) / "ChallengeGhost"),
                  OnlineRun::rivalGhostText());
        {
            std::vector<PeerRequest> const fetched =
                run.peer->requestsTo("/challenges/" + challengeId);
            ASSERT_EQ(fetched.size(), 1u);
            EXPECT_FALSE(fetched[0].header("py_session_key").empty());
        }
        ASSERT_TRUE(run.stage->loadAndTap());
        ASSERT_NE(run.game()->getGhostRunner(), nullptr);
        run.stage->engine().changeScene(Scene::SCENE_MENU, SceneMenu::MAIN_MENU_RETURN);
        ASSERT_TRUE(run.framesUntil([&] { return run.menu() != nullptr; }));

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
