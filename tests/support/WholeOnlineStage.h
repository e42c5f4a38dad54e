// The game's online side in process, as the end-to-end runs meet it. OnlineRun: the backend's,
// the attribution service's and the leaderboard's fakes, the SDK started against the first two
// the way the application starts it, the rivals seeded, and the game over the demo bundle with
// the leaderboard's address in its Info.plist. WholeOnlineStage: that run launched as the
// application with every other peer too (the account, friends and avatar servers, the
// more-games catalogue), the game's window under the social UI, and the pictures of each
// screen kept in the test's output folder.
#pragma once

#include "game/LevelData.h"
#include "game/SceneGame.h"
#include "game/SceneMenu.h"
#include "peers/AccountFake.h"
#include "peers/AttributionFake.h"
#include "peers/CatalogueFake.h"
#include "platform/app/AppWindow.h"
#include "support/BridgeSdk.h"
#include "support/GameFolders.h"
#include "support/GameSceneStage.h"
#include "support/MenuSteps.h"
#include "support/OnlineWindows.h"
#include "support/PylonPeer.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class OnlineRun {
public:
    // The first chapter level the runs race, and its board.
    static constexpr int LEVEL = 2;
    static constexpr char BOARD[] = "highscore_level3";
    static constexpr char FIRST_BOARD[] = "highscore_level1";
    static constexpr int RIVAL_BEST = 140000;
    static constexpr char RIVAL_NAME[] = "Rooftop Rival";
    static constexpr char RIVAL_SOCIAL_TOKEN[] = "rival-social-token";
    // The time the rival's challenge asks the player to beat.
    static constexpr int CHALLENGE_MS = 61000;

    struct Setup {
        // False: the leaderboard's fake is not there when the game starts.
        bool leaderboardUp = true;
        GameSceneStage::Launch launch = GameSceneStage::Launch::ENGINE;
        // Runs before the backend serves: where other fakes join its routes.
        std::function<void(SdkStartup&)> beforeStart;
        // Settings the SDK's Info.plist holds from its start, beside its own (the application's
        // bundle has them at launch).
        std::map<std::string, std::string> sdkSettings;
        // Runs once the game's folders and the leaderboard's Info.plist are made, before the
        // game starts.
        std::function<void(OnlineRun&)> beforeGame;
    };

    explicit OnlineRun(Setup const& setup);
    static Setup setupWith(bool leaderboardUp) {
        Setup setup;
        setup.leaderboardUp = leaderboardUp;
        return setup;
    }
    explicit OnlineRun(bool leaderboardUp = true) : OnlineRun(setupWith(leaderboardUp)) {}
    ~OnlineRun();

    // A ghost of the rival's, as the game keeps it and as the fake keeps it (Base64).
    static std::vector<uint8_t> rivalGhost();
    static std::string rivalGhostText();
    static std::string base64Ghost();

    // Frames, with the SDK's loop turning beside them, until the condition holds while the
    // leaderboard's workers and the network answer in their own time.
    bool framesUntil(std::function<bool()> const& condition);
    SceneGame* game() { return stage->scene(); }
    SceneMenu* menu();
    // Called by the steps below at each screen a player meets, by a name for its picture.
    void atScreen(std::string const& name);
    std::string documents() const { return folders->documents().path(); }

    BridgeSdk sdk;
    peers::AttributionFake attribution;
    std::unique_ptr<GameFolders> folders;
    std::unique_ptr<PylonPeer> peer;
    std::string rival;
    ScriptedTextInput input;
    std::unique_ptr<GameSceneStage> stage;
    std::function<void(std::string const&)> onScreen;
};

// The method and path of each request of a log.
std::vector<std::string> routesOf(std::vector<PeerRequest> const& requests);

// The level in the mode from its card to its results window.
void runTheLevel(OnlineRun& run, LevelData::GameMode mode);
// From the speed run's results: its menu button, the upload offer's yes, and the wait until the
// wait window shows its message (or a display name is asked for).
void offerTheUpload(OnlineRun& run);
// The message's OK: the scene fades out to the menu.
void closeTheMessage(OnlineRun& run);

// The leaderboard's stretch of a run, step by step.
// Launch: the director answered, the attribution service heard of the start, the menu shows the
// backend's banner and tickers, and its session step found no player for a new device.
void launchToTheMenu(OnlineRun& run);
// A speed run whose upload registers a display name, signs in and posts the time with its
// ghost; the player's service id and the posted value.
void uploadAsANewPlayer(OnlineRun& run, std::string& player, std::optional<int32_t>& posted);
// The first level's board with the rival on top, the friends' board empty without a request,
// and the rival's row taken: its ghost comes down and the race against it starts.
void raceTheRivalFromTheBoard(OnlineRun& run);
// The rival's challenge posted through the leaderboard client while the player races, its push
// received, taken up from the menu, fetched and started; then back to the menu. The challenge's
// id.
void takeTheRivalsChallenge(OnlineRun& run, std::string const& player, std::string& challengeId);

// The whole online side: the run launched as the application with every peer on a port of the
// test's own and the SDK's server settings in the game's Info.plist. The
// leaderboard's stand-in keeps the user defaults, and with them a device id, of its own.
class WholeOnlineStage {
public:
    // shotFolder: where the pictures of the screens go (made afresh).
    explicit WholeOnlineStage(std::filesystem::path shotFolder);
    ~WholeOnlineStage();
    WholeOnlineStage(WholeOnlineStage const&) = delete;
    WholeOnlineStage& operator=(WholeOnlineStage const&) = delete;

    // The game's frame with the social UI's overlay blended over it, as the player sees it, in
    // landscape, into the shot folder; the problems of the overlay's content (empty when all is
    // well) with the file's own when it could not be written.
    std::vector<std::string> shot(std::string const& name);

    // Declared first: made while the backend starts, its rows kept for as long as it serves.
    std::unique_ptr<peers::AccountFake> accounts;
    peers::CatalogueFake catalogue;
    // The application's window, made once the SDK's run loop is the main one: the social UI
    // and the floating logo show over it.
    std::unique_ptr<platform::AppWindow> window;
    std::unique_ptr<OnlineRun> run;
    std::filesystem::path shots;
    // The account server's other players: one the player finds by name.
    uint64_t ana = 0;
};

}  // namespace testsupport
