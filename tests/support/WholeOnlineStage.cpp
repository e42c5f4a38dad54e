#include "support/WholeOnlineStage.h"

#include "UIWindows/ChallengeWindows.h"
#include "UIWindows/ConfirmationWindow.h"
#include "UIWindows/EndOfLevelPrompt.h"
#include "UIWindows/LeaderboardWindow.h"
#include "UIWindows/PleaseWaitWindow.h"
#include "content/GhostFileWriter.h"
#include "game/AppEngine.h"
#include "generic/PylonChallenges.h"
#include "generic/PylonRecords.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/PropertyList.h"
#include "platform/input/Accelerometer.h"
#include "platform/ui/DeviceFacts.h"
#include "platform/ui/UiDriver.h"
#include "qk_sdk/QKTallyManager.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CoreServers.h"
#include "sdk/core/CorvidUI.h"
#include "sdk/core/RovezoDadoviTrackingManager.h"
#include "sdk/screens/TESSEL_PopupMessageManager.h"
#include "sdk/social/TESSEL_DataManager.h"
#include "support/BuildPaths.h"
#include "support/Eventually.h"
#include "support/ImageFiles.h"
#include "support/MenuSteps.h"
#include "support/TempDir.h"
#include "text/StringConstants.h"
#include "util/TextEncoding.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>

namespace testsupport {

namespace {

constexpr int LEVEL = OnlineRun::LEVEL;
constexpr char const* BOARD = OnlineRun::BOARD;
constexpr char const* FIRST_BOARD = OnlineRun::FIRST_BOARD;
constexpr int RIVAL_BEST = OnlineRun::RIVAL_BEST;
constexpr int CHALLENGE_MS = OnlineRun::CHALLENGE_MS;
constexpr char const* RIVAL_SOCIAL_TOKEN = OnlineRun::RIVAL_SOCIAL_TOKEN;

}  // namespace

OnlineRun::OnlineRun(Setup const& setup) : sdk(setup.beforeStart) {
    EXPECT_TRUE(attribution.start());
    EnvironmentHosts& hosts = deploymentHosts("dev");
    hosts.attribution = attribution.url("/");
    hosts.attributionNotification = attribution.url("/notify/");
    hosts.conversion = attribution.url("/");
    sdk.backend.serveMenuPromotions();
    if (!setup.sdkSettings.empty()) {
        platform::Value info = BridgeSdk::bridgeInfo();
        for (auto const& [key, value] : setup.sdkSettings)
            info.set(key, value);
        sdk.writeInfo(info);
    }
    qk::QKTallyManager::getInstance()->setLanguage("en");
    sdk.startAndSettle();
    // The game's own folders from here on, the SDK's caches kept.
    folders = std::make_unique<GameFolders>();
    // The game's folders over the demo bundle, its Info.plist naming the leaderboard fake.
    std::filesystem::path const bundle(folders->bundle().path());
    std::filesystem::remove_all(bundle);
    std::filesystem::create_directory_symlink(demoBundleFolder(), bundle);
    peer = std::make_unique<PylonPeer>(*folders);
    peer->fake().seedRivals();
    rival = peer->fake().addUser(
        {"", RIVAL_NAME, "RIVAL-DEVICE", "200000000000009", RIVAL_SOCIAL_TOKEN, ""});
    peer->fake().setStat(rival, BOARD, 1, base64Ghost());
    // Best on the first level's board.
    peer->fake().setStat(rival, FIRST_BOARD, RIVAL_BEST, base64Ghost());
    if (!setup.leaderboardUp)
        peer->fake().stop();
    if (setup.beforeGame)
        setup.beforeGame(*this);
    stage = std::make_unique<GameSceneStage>(folders.get(), setup.launch);
    stage->engine().setTextInput(&input);
}

OnlineRun::~OnlineRun() {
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

std::vector<uint8_t> OnlineRun::rivalGhost() {
    std::vector<content::GhostFrame> frames;
    for (int i = 0; i < 40; ++i) {
        content::GhostFrame frame;
        frame.time = i == 0 ? 0 : 100;
        frame.position = {0.6f * static_cast<float>(i), 0.0f, 0.0f};
        frames.push_back(frame);
    }
    return content::writeGhostFile(frames);
}

std::string OnlineRun::rivalGhostText() {
    std::vector<uint8_t> const bytes = rivalGhost();
    return std::string(bytes.begin(), bytes.end());
}

std::string OnlineRun::base64Ghost() {
    std::vector<uint8_t> const bytes = rivalGhost();
    return util::base64Encoding(bytes.data(), bytes.size());
}

bool OnlineRun::framesUntil(std::function<bool()> const& condition) {
    return eventually(
        [&] {
            sdk.clock.advance(std::chrono::milliseconds(GameSceneStage::FRAME_MS));
            sdk.loop.runPending();
            stage->frame();
            return condition();
        },
        std::chrono::seconds(60));
}

SceneMenu* OnlineRun::menu() {
    return menuOf(*stage);
}

void OnlineRun::atScreen(std::string const& name) {
    if (onScreen)
        onScreen(name);
}

std::vector<std::string> routesOf(std::vector<PeerRequest> const& requests) {
    std::vector<std::string> routes;
    for (PeerRequest const& request : requests)
        routes.push_back(request.method + " " + request.path);
    return routes;
}

void runTheLevel(OnlineRun& run, LevelData::GameMode mode) {
    run.stage->chooseLevel(mode, LEVEL);
    ASSERT_TRUE(run.stage->loaded());
    ASSERT_NO_FATAL_FAILURE(playToTheEnd(*run.stage));
}

void offerTheUpload(OnlineRun& run) {
    auto* prompt = windowOpen<UI::SpeedRunEndOfLevelPrompt>(*run.stage);
    ASSERT_NE(prompt, nullptr);
    tapOn(*run.stage, *prompt, prompt->getMenuButton());
    ASSERT_TRUE(run.framesUntil(
        [&] { return run.game() && run.game()->getState() == SceneGame::STATE_UPLOAD_OFFER; }));
    auto* offer = windowOpen<UI::UploadConfirmationWindow>(*run.stage);
    ASSERT_NE(offer, nullptr);
    run.atScreen("upload_offer");
    tapOn(*run.stage, *offer, offer->getYesButton());
    ASSERT_TRUE(run.framesUntil([&] {
        SceneGame* game = run.game();
        return game && (game->getState() == SceneGame::STATE_DISPLAY_NAME ||
                        (game->getState() == SceneGame::STATE_UPLOAD_WAIT &&
                         game->getWaitStep() == SceneGame::WAIT_FINISHED));
    }));
}

void closeTheMessage(OnlineRun& run) {
    auto* wait = windowOpen<UI::PleaseWaitWindow>(*run.stage);
    ASSERT_NE(wait, nullptr);
    tapOn(*run.stage, *wait, wait->getOkButton());
    ASSERT_TRUE(run.framesUntil([&] { return run.menu() != nullptr; }));
}

void launchToTheMenu(OnlineRun& run) {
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
    EXPECT_EQ(run.peer->fake().requests()[0].queryValue("applicationUserId"), run.peer->deviceId());
    EXPECT_TRUE(run.stage->engine().getPylonUserID().empty());
}

void uploadAsANewPlayer(OnlineRun& run, std::string& player, std::optional<int32_t>& posted) {
    // A speed run: the upload asks for a display name, registers it, signs in and posts
    // the time with its ghost.
    ASSERT_NO_FATAL_FAILURE(runTheLevel(run, LevelData::MODE_SPEED_RUN));
    ASSERT_TRUE(run.game()->isNewBestTime());
    ASSERT_NO_FATAL_FAILURE(offerTheUpload(run));
    ASSERT_EQ(run.game()->getState(), SceneGame::STATE_DISPLAY_NAME);
    auto* name = windowOpen<UI::DisplayNameEntry>(*run.stage);
    ASSERT_NE(name, nullptr);
    run.atScreen("display_name");
    run.input.answers = {"Skyrunner"};
    tapOn(*run.stage, *name, name->getEntryBox());
    run.stage->frame();
    tapOn(*run.stage, *name, name->getOkButton());
    ASSERT_TRUE(
        run.framesUntil([&] { return run.game()->getWaitStep() == SceneGame::WAIT_FINISHED; }));
    EXPECT_EQ(run.game()->getWaitMessage(), SceneGame::TEXT_TIME_POSTED);
    run.atScreen("time_posted");
    player = run.stage->engine().getPylonUserID();
    ASSERT_FALSE(player.empty());
    posted = run.peer->fake().statValue(player, BOARD);
    ASSERT_TRUE(posted.has_value());
    EXPECT_GT(*posted, 0);
    {
        std::vector<PeerRequest> const posts = run.peer->requestsTo("/users/" + player + "/stats");
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(bodyValue(posts[0], "value"), std::to_string(*posted));
        EXPECT_FALSE(bodyValue(posts[0], "gamedata").empty());
    }
    // Behind the post a fresh token is fetched in its own time. A menu made while it is still
    // on its way holds no valid session and looks the device up again: the run waits for it,
    // so that the menu finds the session and asks nothing.
    ASSERT_TRUE(run.framesUntil([&] { return run.stage->engine().IsPylonSessionValid(); }));
    size_t const asked = run.peer->fake().requests().size();
    ASSERT_NO_FATAL_FAILURE(closeTheMessage(run));
    ASSERT_TRUE(run.framesUntil([&] { return run.menu()->isSessionDone(); }));
    EXPECT_FALSE(run.menu()->isSessionFailed());
    EXPECT_EQ(run.peer->fake().requests().size(), asked);
}

void raceTheRivalFromTheBoard(OnlineRun& run) {
    // The leaderboard: the first level's board from the fake, the rival on top; the friends'
    // board empty without asking the service, since there is no social-network connection.
    ASSERT_TRUE(settleIn(*run.stage, SceneMenu::MAIN_MENU_RETURN));
    size_t const beforeBoards = run.peer->fake().requests().size();
    ASSERT_NO_FATAL_FAILURE(chooseRibbonItem(*run.stage, 2, StringConstants::MENU_LEADERBOARDS));
    ASSERT_TRUE(run.framesUntil(
        [&] { return run.menu() && run.menu()->getCurrentState() == SceneMenu::LEADERBOARD; }));
    auto* board = windowOpen<UI::LeaderboardWindow>(*run.stage);
    ASSERT_NE(board, nullptr);
    UI::LeaderboardListWindow& lists = board->getListWindow();
    ASSERT_TRUE(run.framesUntil([&] { return lists.getCurrentList() != nullptr; }));
    UI::LeaderboardList* list = lists.getCurrentList();
    ASSERT_GE(list->getRowCount(), 4);
    run.atScreen("leaderboard");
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
    ASSERT_TRUE(run.framesUntil(
        [&] { return run.menu() && run.menu()->getCurrentState() == SceneMenu::CHALLENGE_CONF; }));
    EXPECT_EQ(readFile(std::filesystem::path(run.documents()) / "ChallengeGhost"),
              OnlineRun::rivalGhostText());
    EXPECT_EQ(run.stage->engine().getChallengeTime(),
              run.stage->engine().pylonScoreToTime(RIVAL_BEST, 0));
    auto* confirm = windowOpen<UI::ConfirmationWindow>(*run.stage);
    ASSERT_NE(confirm, nullptr) << run.stage->engine().getWindowStore()->getWindowCount()
                                << " state " << run.menu()->getCurrentState() << " phase "
                                << run.menu()->getPhase();
    run.atScreen("rival_challenge_offer");
    tapOn(*run.stage, *confirm, confirm->getLeftButton());
    ASSERT_TRUE(run.framesUntil([&] { return run.game() != nullptr; }));
    EXPECT_EQ(AppEngine::getLevelData()->getGameMode(), LevelData::MODE_CHALLENGE);
    EXPECT_EQ(AppEngine::getLevelData()->getCurrentLevelIndex(), 0);
    ASSERT_TRUE(run.stage->loadAndTap());
    ASSERT_NE(run.game()->getGhostRunner(), nullptr);
}

void takeTheRivalsChallenge(OnlineRun& run, std::string const& player, std::string& challengeId) {
    // While the player races, the rival sends a challenge through the leaderboard client.
    {
        Held<Pylon::Token> rivalSession(new Pylon::Token(run.rival, RIVAL_SOCIAL_TOKEN));
        ASSERT_EQ(finished(rivalSession), Pylon::RESULT_DONE);
        std::vector<uint8_t> const ghost = OnlineRun::rivalGhost();
        Held<Pylon::PostChallenge> sent(new Pylon::PostChallenge(
            rivalSession.unsafeGetWrappedPointer(), run.rival, "challenge_level3", player,
            CHALLENGE_MS, "Catch me", static_cast<int32_t>(ghost.size()), ghost.data()));
        ASSERT_EQ(finished(sent), Pylon::RESULT_DONE);
    }
    std::vector<nlohmann::json> const pushes = run.peer->outbox().take(player);
    ASSERT_EQ(pushes.size(), 1u);
    std::map<std::string, std::string> payload;
    for (auto const& [key, value] : pushes[0].items())
        payload[key] = value.get<std::string>();
    challengeId = payload["challengeId"];
    run.stage->engine().receivedNotification(payload);
    // The player leaves the race; the menu shows the challenge, which is taken up.
    run.stage->engine().changeScene(Scene::SCENE_MENU, SceneMenu::MAIN_MENU_RETURN);
    ASSERT_TRUE(run.framesUntil([&] {
        return run.menu() && run.menu()->getCurrentState() == SceneMenu::PENDING_CHALLENGES;
    }));
    auto* pending = windowOpen<UI::PendingChallengeWindow>(*run.stage);
    ASSERT_NE(pending, nullptr);
    run.atScreen("pushed_challenge");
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
        std::vector<PeerRequest> const fetched = run.peer->requestsTo("/challenges/" + challengeId);
        ASSERT_EQ(fetched.size(), 1u);
        EXPECT_FALSE(fetched[0].header("py_session_key").empty());
    }
    ASSERT_TRUE(run.stage->loadAndTap());
    ASSERT_NE(run.game()->getGhostRunner(), nullptr);
    run.stage->engine().changeScene(Scene::SCENE_MENU, SceneMenu::MAIN_MENU_RETURN);
    ASSERT_TRUE(run.framesUntil([&] { return run.menu() != nullptr; }));
}
WholeOnlineStage::WholeOnlineStage(std::filesystem::path shotFolder)
    : shots(std::move(shotFolder)) {
    std::filesystem::remove_all(shots);
    std::filesystem::create_directories(shots);
    EXPECT_TRUE(catalogue.start()) << catalogue.startFailure();
    OnlineRun::Setup setup;
    setup.launch = GameSceneStage::Launch::APPLICATION;
    // The more-games catalogue's guest login goes at the director's answer, at launch.
    setup.sdkSettings["MGServerAddr"] = catalogue.url("");
    setup.beforeStart = [this](SdkStartup& startup) {
        accounts = std::make_unique<peers::AccountFake>(startup.backend, startup.clock);
    };
    setup.beforeGame = [this](OnlineRun& run) {
        EXPECT_TRUE(accounts->start()) << accounts->startFailure();
        ana = accounts->addAccount({0, "", "ana@example.com", "anapass1", "ana", "Ana", ""});
        // The application's Info.plist: the SDK's settings and its servers beside the
        // leaderboard's address.
        std::string const plist = run.folders->bundle().file("Info.plist");
        platform::Value info =
            platform::readPropertyList(plist).value_or(platform::Value::dictionary());
        platform::Value const sdkSettings = BridgeSdk::bridgeInfo();
        if (platform::Value::Dictionary const* settings = sdkSettings.asDictionary())
            for (auto const& [key, value] : *settings)
                if (!info.find(key))
                    info.set(key, value);
        info.set("TesselFriendsServer", accounts->friends().url(""));
        info.set("TesselAvatarServer", accounts->avatar().url(""));
        info.set("MGServerAddr", catalogue.url(""));
        EXPECT_TRUE(platform::writePropertyList(plist, info, platform::PropertyListFormat::Xml));
        platform::reloadBundleInfo();
        // What the application's delegate does once it has launched.
        window = std::make_unique<platform::AppWindow>(768, 1024);
        window->makeKeyAndVisible();
        SetGameWindow(window.get());
        // The game stands in landscape, the home button on the right, as the device turns it
        // at launch.
        GameOrientationChanged(platform::ui::ORIENTATION_LANDSCAPE_RIGHT);
        StartCorvid(false);
        platform::Value names = platform::Value::dictionary();
        names.set("en", "Skyvault");
        SetGameName(names);
        SetCustomLogoIcon("custom_corvid_logo.png", "custom_corvid_logo.png");
    };
    run = std::make_unique<OnlineRun>(setup);
    run->onScreen = [this](std::string const& name) {
        std::vector<std::string> const problems = shot(name);
        EXPECT_TRUE(problems.empty()) << name << ": " << ::testing::PrintToString(problems);
    };
}

WholeOnlineStage::~WholeOnlineStage() {
    if (run) {
        // The game ends as the application's exit ends it, the social UI still over it.
        RovezoDadoviTrackingManager::shutdown();
        if (run->stage)
            run->stage->engine().setTextInput(nullptr);
        run->stage.reset();
    }
    ReleaseCorvidUI();
    TESSEL_PopupMessageManager::freeSharedInstance();
    TESSEL_DataManager::releaseSharedInstance();
    window.reset();
    // The account fake reads the SDK's clock: it goes first.
    accounts.reset();
    run.reset();
}

std::vector<std::string> WholeOnlineStage::shot(std::string const& name) {
    std::vector<std::string> problems;
    if (!run || !run->stage || !window || !window->views())
        return {"no game to take a picture of"};
    // What the player sees over the game is the key window: the game window's own views (the
    // floating logo) or the social UI's.
    platform::ui::Window* const key = platform::ui::Window::key();
    platform::ui::Window& views = key ? *key : *window->views();
    views.displayIfNeeded();
    std::vector<uint8_t> picture = run->stage->screen().frame();
    // The overlay is premultiplied: its colour plus what of the game shows through.
    views.overlay()->drain(true, [&](uint8_t const* rgba, auto const&, auto const&) {
        for (size_t i = 0; i + 3 < picture.size(); i += 4) {
            int const through = 255 - rgba[i + 3];
            for (size_t c = 0; c < 3; ++c)
                picture[i + c] = static_cast<uint8_t>(rgba[i + c] + picture[i + c] * through / 255);
        }
    });
    std::vector<uint8_t> const png = encodePng(RgbaPicture{1024, 768, picture});
    std::ofstream file(shots / (name + ".png"), std::ios::binary);
    file.write(reinterpret_cast<char const*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!file)
        problems.push_back("the picture could not be written");
    // A screen of the game's own, with nothing of the kit over it: its frame must show more
    // than one colour; the kit's views are checked all the same.
    bool const overlayShown = !views.overlay()->shownBounds().isEmpty();
    for (std::string& problem : platform::ui::UiDriver(views).contentProblems())
        if (overlayShown || problem != "the screen shows one flat colour")
            problems.push_back(std::move(problem));
    bool flat = true;
    for (size_t i = 4; i < picture.size() && flat; ++i)
        flat = picture[i] == picture[i % 4];
    if (!overlayShown && flat)
        problems.push_back("the game's frame shows one flat colour");
    return problems;
}

}  // namespace testsupport
