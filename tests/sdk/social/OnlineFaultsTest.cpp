// Faults and hostile input as a player meets them on the social UI: the SDK started against the
// backend, account and leaderboard fakes, the floating logo shown over the game and tapped.
// One fault at a time: a peer down at the tap, a reply held past the exchange's time-out on
// the loop's clock, a damaged reply while signing in or loading the profile, the server's
// switches. Each ends in a popup, the screen without the data, or the game again, never in a
// loading popup that stays. Hostile values from peers show an error or nothing and leave the
// player's documents byte for byte as they were.
#include "content/BundleBuilder.h"
#include "content/demo/SocialAccountPictures.h"
#include "content/demo/SocialSignUpPictures.h"
#include "peers/CatalogueFake.h"
#include "platform/net/HttpTransport.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/WebView.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CorvidState.h"
#include "sdk/core/CorvidUI.h"
#include "sdk/core/SocialApi.h"
#include "sdk/requests/ChainedRequestManager.h"
#include "sdk/screens/EnterEmailViewController.h"
#include "sdk/screens/PRXImageLoader.h"
#include "sdk/screens/RegistrationController.h"
#include "sdk/screens/SignInViewController.h"
#include "sdk/screens/TESSELUIMainViewController.h"
#include "sdk/screens/TESSEL_CorvidDisabledDialog.h"
#include "sdk/screens/TESSEL_PopupErrorMessageViewController.h"
#include "sdk/screens/TESSEL_PopupMessageManager.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/screens/TESSEL_UILayout.h"
#include "support/AccountStage.h"
#include "support/BuildPaths.h"
#include "support/CatalogueStage.h"
#include "support/Eventually.h"
#include "support/SocialUiStage.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using testsupport::AccountStage;
using testsupport::Knobs;
using testsupport::LoopbackServer;
using testsupport::snapshot;
using testsupport::Subfolders;

constexpr char OWN_EMAIL[] = "me@example.com";

// Where the player stands when a step ends.
enum class Scene {
    News,        // signed in, the logo tapped: the UI opens on News
    Friends,     // then the Friends tab
    Profile,     // then the own profile
    EmailEntry,  // signed out, the logo tapped, the address typed and sent
    SignIn,      // then the password typed and sent
};

char const* nameOf(Scene scene) {
    switch (scene) {
        case Scene::News:
            return "News";
        case Scene::Friends:
            return "Friends";
        case Scene::Profile:
            return "Profile";
        case Scene::EmailEntry:
            return "e-mail entry";
        case Scene::SignIn:
            return "sign-in";
    }
    return "?";
}

// The social UI as the game shows it, on the fakes: the core's own root over the game window,
// its logo placed as the game places it.
class PlayerRun : public testsupport::SocialUiStage {
public:
    PlayerRun() {
        content::BundleBuilder bundle(testsupport::demoSourcesFolder(),
                                      stage.sdk.folders.bundle().path());
        content::demo::social::writeSocialAccountPictures(bundle);
        content::demo::social::writeSocialSignUpPictures(bundle);
        EXPECT_TRUE(bundle.errors().empty());
        SetGameWindow(&game);
        game.makeKeyAndVisible();
    }
    ~PlayerRun() { ReleaseCorvidUI(); }

    TESSELUIMainViewController* ui() const {
        return dynamic_cast<TESSELUIMainViewController*>(GetTESSELUIMainViewController());
    }
    RegistrationController* flow() const {
        TESSELUIMainViewController* const root = ui();
        return root ? dynamic_cast<RegistrationController*>(root->mRegViewController.get())
                    : nullptr;
    }
    LoopbackServer& serverOf(std::string const& endpoint) {
        return stage.accounts->serverOf(endpoint);
    }

    // The game shows the logo (or is told it may not); what ShowCorvidUI answered.
    int showLogo() {
        return ShowCorvidUI(CORVID_LOGO_TOP_RIGHT, CORVID_UI_MODE_PORTRAIT_PHONE, nullptr, false,
                            nullptr, 0, 0);
    }
    // The player taps the logo; without one, the game's own button opens the UI.
    void tapLogo() {
        if (isLogoShowing())
            ui()->tesselLogoPressed();
        else
            ShowCorvidUI(CORVID_LOGO_TOP_RIGHT, CORVID_UI_MODE_PORTRAIT_PHONE, nullptr, true,
                         nullptr, 0, 0);
    }

    void settle() {
        stage.sdk.loop.runPending();
        if (TESSELUIMainViewController* const root = ui(); root && root->mainWindow())
            platform::ui::UiDriver(*root->mainWindow()).settle();
    }
    // Ticks (the network answering in between) until done; false when it never came.
    bool until(std::function<bool()> const& done) {
        bool const reached = stage.sdk.tickUntil([&] {
            settle();
            return done();
        });
        settle();
        return reached;
    }
    // A turn of the loop that never waits on the network: the clock moves by step.
    void turn(platform::Microseconds step) {
        stage.sdk.clock.advance(step);
        stage.sdk.loop.runOnce(std::chrono::milliseconds(1));
        stage.sdk.loop.runPending();
        settle();
    }

    bool isLogoShowing() const { return ui() && ui()->isLogoButtonShowing(); }
    // Whether a request of the SDK is on its way.
    static bool travelling() { return travellingCount() > 0; }
    static size_t travellingCount() {
        return mtxController ? mtxController->transport().activeCount() : 0;
    }
    // Nothing of the SDK waits to be sent, travels, waits to be handled or is a chain's step:
    // nothing more comes without the player.
    static bool quiet() {
        return mtxController && !travelling() && mtxController->requestsQ.empty() &&
               mtxController->responseQ.empty() &&
               ChainedRequestManager::getInstance()->chainCount() == 0;
    }

    bool loading() const {
        RegistrationController* const registration = flow();
        return TESSEL_PopupMessageManager::getSharedInstance()->popupMessageViewController() ||
               (ui() && ui()->isRegUIShowing() && registration && registration->isLoading());
    }

    // What the player sees: the game, or the UI's screen with its popups.
    std::string outcome() const {
        TESSELUIMainViewController* const root = ui();
        if (!root || !root->isTESSELUIShowing())
            return "game";
        std::string shown;
        RegistrationController* const registration = flow();
        if (root->mDisabledDialog && root->currentViewController() == root->mDisabledDialog.get())
            shown = "disabled dialog";
        else if (root->isRegUIShowing() && registration)
            shown = registrationScreen(*registration);
        else
            shown = screenName(root->getCurrentScreen());
        if (TESSEL_PopupErrorMessageViewController* popup =
                TESSEL_PopupMessageManager::getSharedInstance()->current())
            shown += " + popup " + popupText(*popup);
        if (root->isRegUIShowing() && registration && registration->errorView())
            shown += " + error " + popupText(*registration->errorView());
        if (loading())
            shown += " + loading";
        return shown;
    }

    // The player brought to the step before the scene's last action; false when a step failed.
    ::testing::AssertionResult prepare(Scene scene) {
        if (!stage.started)
            return ::testing::AssertionFailure() << stage.accounts->startFailure();
        showLogo();
        switch (scene) {
            case Scene::News:
                return signedIn();
            case Scene::Friends:
            case Scene::Profile:
                if (::testing::AssertionResult const in = signedIn(); !in)
                    return in;
                tapLogo();
                if (!until([&] { return !loading(); }) || outcome() != "News")
                    return ::testing::AssertionFailure() << "News never loaded: " << outcome();
                return ::testing::AssertionSuccess();
            case Scene::EmailEntry:
                return ::testing::AssertionSuccess();
            case Scene::SignIn: {
                tapLogo();
                settle();
                auto* const entry =
                    flow() ? dynamic_cast<EnterEmailViewController*>(flow()->getSubState())
                           : nullptr;
                if (!entry)
                    return ::testing::AssertionFailure() << "no e-mail entry: " << outcome();
                entry->m_txfEmail->setText(OWN_EMAIL);
                entry->actionOk();
                if (!until([&] { return signInScreen() != nullptr && !loading(); }))
                    return ::testing::AssertionFailure() << "no sign-in screen: " << outcome();
                return ::testing::AssertionSuccess();
            }
        }
        return ::testing::AssertionFailure();
    }
    // The scene's last action, as the player takes it.
    void act(Scene scene) {
        switch (scene) {
            case Scene::News:
                tapLogo();
                break;
            case Scene::Friends:
                ui()->goToFriends();
                break;
            case Scene::Profile:
                ui()->goToProfile();
                break;
            case Scene::EmailEntry:
                tapLogo();
                settle();
                if (auto* const entry =
                        flow() ? dynamic_cast<EnterEmailViewController*>(flow()->getSubState())
                               : nullptr) {
                    entry->m_txfEmail->setText(OWN_EMAIL);
                    entry->actionOk();
                }
                break;
            case Scene::SignIn:
                if (SignInViewController* const screen = signInScreen()) {
                    screen->m_txfPassword->setText(AccountStage::OWN_PASSWORD);
                    screen->actionContinue();
                }
                break;
        }
        settle();
    }

    // An error popup of the social UI or of an account form is up.
    bool showsError() const {
        RegistrationController* const registration = flow();
        return TESSEL_PopupMessageManager::getSharedInstance()->current() ||
               (registration && registration->errorView());
    }
    std::string outcomeBesidesLoading() const {
        std::string shown = outcome();
        std::string const loadingMark = " + loading";
        if (shown.ends_with(loadingMark))
            shown.erase(shown.size() - loadingMark.size());
        return shown;
    }
    // The player answers the social UI's error popup.
    void dismissPopup() {
        if (ui() && TESSEL_PopupMessageManager::getSharedInstance()->current())
            ui()->errorPopupClickedButtonAtIndex(0);
        settle();
    }

    // The player closes what is shown and leaves with the logo; whether the game is back.
    bool leave() {
        if (TESSELUIMainViewController* const root = ui(); root && root->isTESSELUIShowing())
            root->logoPressed();
        settle();
        return outcome() == "game";
    }

private:
    // Signed in, with the friend list known: the logo then opens News rather than the
    // friend finder.
    ::testing::AssertionResult signedIn() {
        if (!signInAsPlayer())
            return ::testing::AssertionFailure() << "no sign-in";
        // Without the logo nothing asks for the list before the UI opens.
        if (isLogoShowing() && !until([] { return HasFriendsImmediate(); }))
            return ::testing::AssertionFailure() << "the friend list never came";
        return ::testing::AssertionSuccess();
    }
    static std::string popupText(TESSEL_PopupErrorMessageViewController const& popup) {
        return "\"" + popup.getPopupTitle() + ": " +
               (popup.mMessageLblView ? popup.mMessageLblView->text() : std::string()) + "\"";
    }
    SignInViewController* signInScreen() const {
        return flow() ? dynamic_cast<SignInViewController*>(flow()->getSubState()) : nullptr;
    }
    static std::string registrationScreen(RegistrationController const& registration) {
        RegistrationScreenController* const screen = registration.getSubState();
        if (dynamic_cast<EnterEmailViewController*>(screen))
            return "e-mail entry";
        if (dynamic_cast<SignInViewController*>(screen))
            return "sign-in";
        return "registration screen " + std::to_string(registration.getCurrentScreen());
    }
    static std::string screenName(int screen) {
        switch (screen) {
            case TESSEL_SCREEN_NEWS:
                return "News";
            case TESSEL_SCREEN_FRIENDS:
                return "Friends";
            case TESSEL_SCREEN_PROFILE:
                return "Profile";
            case TESSEL_SCREEN_FRIEND_PROFILE:
                return "friend's profile";
            case TESSEL_SCREEN_PROFILE_SETTINGS:
                return "settings";
            default:
                return "screen " + std::to_string(screen);
        }
    }
};

// A part of the path the endpoint's requests take.
std::string pathPartOf(std::string const& endpoint) {
    if (endpoint == "userAvatars")
        return "/avatar/user/";
    if (endpoint == "galleryAvatars")
        return "/avatar/gallery/";
    return endpoint;
}

// What the player reads when a request failed for want of a server.
std::string const UNREACHABLE =
    "\"Error: The server cannot be reached. Check your connection and try again.\"";
std::string const POPUP = " + popup " + UNREACHABLE;
std::string const FORM_ERROR = " + error " + UNREACHABLE;

// ---- A peer down when the logo is tapped

enum class Peer { Backend, Friends, Avatars, Leaderboard };

TEST(OnlineFaults, APeerDownAtTheLogoTapEndsInAPopupOrTheScreenWithoutItsData) {
    struct Row {
        char const* name;
        Scene scene;
        std::vector<Peer> down;
        std::string expected;
    };
    std::vector<Row> const rows = {
        {"the backend", Scene::News, {Peer::Backend}, "News" + POPUP},
        {"the friends server", Scene::News, {Peer::Friends}, "News" + POPUP},
        // Nothing on the social screens asks the leaderboard.
        {"the leaderboard", Scene::News, {Peer::Leaderboard}, "News"},
        {"every peer",
         Scene::News,
         {Peer::Backend, Peer::Friends, Peer::Avatars, Peer::Leaderboard},
         "News" + POPUP},
        {"every peer, signed out",
         Scene::EmailEntry,
         {Peer::Backend, Peer::Friends, Peer::Avatars, Peer::Leaderboard},
         "e-mail entry" + FORM_ERROR},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        PlayerRun run;
        ASSERT_TRUE(run.prepare(row.scene));
        for (Peer peer : row.down) {
            switch (peer) {
                case Peer::Backend:
                    run.stage.sdk.backend.stop();
                    break;
                case Peer::Friends:
                    run.stage.accounts->friends().stop();
                    break;
                case Peer::Avatars:
                    run.stage.accounts->avatar().stop();
                    break;
                case Peer::Leaderboard:
                    run.stage.sdk.leaderboard.stop();
                    break;
            }
        }
        run.act(row.scene);
        EXPECT_TRUE(run.until([&] { return !run.loading(); })) << "still loading";
        EXPECT_EQ(run.outcome(), row.expected);
        EXPECT_TRUE(run.leave()) << run.outcome();
    }
}

// ---- A reply held past the exchange's time-out

TEST(OnlineFaults, AReplyHeldPastTheTimeOutEndsInTheErrorPopupAndNoLoadingStays) {
    struct Row {
        Scene scene;
        char const* endpoint;
        std::string timedOut;   // what the player sees once the time-out has passed
        std::string dismissed;  // and once the player has dismissed the social UI's popup
    };
    std::vector<Row> const rows = {
        {Scene::News, "getUserFeedsForAllGames", "News" + POPUP, "News"},
        {Scene::Friends, "pendingfriends", "Friends" + POPUP, "Friends"},
        {Scene::Profile, "getUserProfile", "Profile" + POPUP, "Profile"},
        {Scene::Profile, "visibility", "Profile" + POPUP, "Profile"},
        // The account forms keep their own error until the player answers it.
        {Scene::EmailEntry, "getRegisteredUsersByEmail", "e-mail entry" + FORM_ERROR,
         "e-mail entry" + FORM_ERROR},
        {Scene::SignIn, "authenticateUser", "sign-in" + FORM_ERROR, "sign-in" + FORM_ERROR},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(std::string(nameOf(row.scene)) + ", " + row.endpoint);
        PlayerRun run;
        ASSERT_TRUE(run.prepare(row.scene));
        LoopbackServer& server = run.serverOf(row.endpoint);
        Knobs held;
        held.hold = true;
        server.setKnobs(row.endpoint, held);
        run.act(row.scene);
        // Whether the screen waited for the reply at some point: the first request the route
        // takes may be another one, asked before the screen shows its loading popup.
        bool waited = false;
        // The clock moves until the request is under way, then stands while it travels.
        ASSERT_TRUE(testsupport::eventually(
            [&] {
                run.turn(PlayerRun::travelling() ? platform::Microseconds(0)
                                                 : CoreController::kTickInterval);
                waited = waited || run.loading();
                return server.heldArrivals() > 0;
            },
            std::chrono::seconds(30)))
            << "the request never reached the held route";
        // The clock passes the time-out of every request the route holds, once all that travels
        // is held: a route may serve two of the screen's requests (News's feed and the invites
        // badge's challenges share one), and which of them reaches it first depends on timing.
        int passed = 0;
        bool const settled = testsupport::eventually(
            [&] {
                waited = waited || run.loading();
                int const held = server.heldArrivals();
                if (held > passed &&
                    PlayerRun::travellingCount() == static_cast<size_t>(held - passed)) {
                    passed = held;
                    run.turn(CoreController::kWatchdog + CoreController::kTickInterval);
                    return false;
                }
                if (passed > 0 && run.showsError() && PlayerRun::quiet())
                    return true;
                run.turn(PlayerRun::travelling() ? platform::Microseconds(0)
                                                 : CoreController::kTickInterval);
                return false;
            },
            std::chrono::seconds(60));
        EXPECT_TRUE(settled) << run.outcome();
        EXPECT_TRUE(waited) << "no loading popup while the reply was held";
        // The social UI's loading popup may wait below the error popup until it goes.
        EXPECT_EQ(run.outcomeBesidesLoading(), row.timedOut)
            << server.heldArrivals() << " held requests";
        run.dismissPopup();
        for (int i = 0; i < 200 && run.loading(); ++i)
            run.turn(CoreController::kTickInterval);
        EXPECT_EQ(run.outcome(), row.dismissed);
        // The late answer leaves no loading popup behind.
        server.setKnobs(row.endpoint, Knobs{});
        server.release();
        EXPECT_TRUE(testsupport::eventually(
            [&] {
                run.turn(PlayerRun::travelling() ? platform::Microseconds(0)
                                                 : CoreController::kTickInterval);
                return !PlayerRun::travelling() && !run.loading();
            },
            std::chrono::seconds(30)));
        EXPECT_EQ(run.outcome(), row.dismissed);
        EXPECT_TRUE(run.leave()) << run.outcome();
    }
}

// ---- Damaged replies while signing in and loading the profile

TEST(OnlineFaults, DamagedRepliesWhileSigningInOrLoadingTheProfileEndInAPopupOrNoData) {
    enum class Damage { Malformed, Truncated, Closed };
    struct Row {
        Scene scene;
        char const* endpoint;
        Damage damage;
        std::string expected;
    };
    using enum Damage;
    std::vector<Row> const rows = {
        {Scene::EmailEntry, "getRegisteredUsersByEmail", Malformed, "e-mail entry" + FORM_ERROR},
        {Scene::EmailEntry, "getRegisteredUsersByEmail", Truncated, "e-mail entry" + FORM_ERROR},
        {Scene::SignIn, "authenticateUser", Malformed, "sign-in" + FORM_ERROR},
        {Scene::SignIn, "authenticateUser", Truncated, "sign-in" + FORM_ERROR},
        {Scene::SignIn, "getAuthToken", Malformed, "sign-in" + FORM_ERROR},
        {Scene::SignIn, "getAuthToken", Closed, "sign-in" + FORM_ERROR},
        // A reply that is no JSON fails these two without a connection error: the profile
        // shows without their data.
        {Scene::Profile, "getUserProfile", Malformed, "Profile"},
        {Scene::Profile, "getUserProfile", Truncated, "Profile" + POPUP},
        {Scene::Profile, "getEmailOptinStatus", Malformed, "Profile" + POPUP},
        {Scene::Profile, "getPostStoryPrivacySettings", Malformed, "Profile"},
        {Scene::Profile, "visibility", Malformed, "Profile" + POPUP},
        {Scene::Profile, "visibility", Truncated, "Profile" + POPUP},
        {Scene::Profile, "frontend", Malformed, "Profile" + POPUP},
        {Scene::Profile, "userAvatars", Malformed, "Profile" + POPUP},
        {Scene::Profile, "galleryAvatars", Malformed, "Profile" + POPUP},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(std::string(nameOf(row.scene)) + ", " + row.endpoint + " " +
                     std::to_string(static_cast<int>(row.damage)));
        PlayerRun run;
        ASSERT_TRUE(run.prepare(row.scene));
        LoopbackServer& server = run.serverOf(row.endpoint);
        size_t const asked = testsupport::requestsTo(server, pathPartOf(row.endpoint));
        Knobs knobs;
        knobs.malformed = row.damage == Malformed;
        knobs.truncated = row.damage == Truncated;
        if (row.damage == Closed)
            knobs.raw = "";
        server.setKnobs(row.endpoint, knobs);
        run.act(row.scene);
        EXPECT_TRUE(run.until([&] { return !run.loading(); })) << "still loading";
        int ticks = 0;
        run.until([&] { return ++ticks > 20; });
        EXPECT_GT(testsupport::requestsTo(server, pathPartOf(row.endpoint)), asked)
            << "never asked";
        EXPECT_EQ(run.outcome(), row.expected);
        server.setKnobs(row.endpoint, Knobs{});
        EXPECT_TRUE(run.leave()) << run.outcome();
    }
}

// ---- The server's switches, as the backend sends them at start

TEST(OnlineFaults, TheServersSwitchesShapeWhatTheLogoTapOpens) {
    struct Row {
        char const* switchName;
        Scene scene;
        int logoShown;  // what ShowCorvidUI answers
        std::string expected;
        bool logoAfter;  // the logo over the game once the player has left
    };
    std::vector<Row> const rows = {
        // The UI opens on the dialog alone; back leaves to the game with the logo.
        {"corvidUIDisabled", Scene::News, 1, "disabled dialog", true},
        // No logo: the game's own button opens the UI, which knows no friends yet and so
        // opens the friend finder; leaving takes the logo away too.
        {"corvidLogoDisabled", Scene::News, 0, "Friends", false},
        // The address is refused before anything is sent.
        {"corvidLoginDisabled", Scene::EmailEntry, 1,
         "e-mail entry + error \"Error: Signing in is switched off for now. Please try again "
         "later.\"",
         true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.switchName);
        PlayerRun run;
        run.stage.sdk.backend.replace(
            "getSwitchesBasedOnSellId",
            std::string(R"({"resultCode":0,"switchPair":[{"switchName":")") + row.switchName +
                R"(","switchOn":true}]})");
        int const request = GetCorvidDefensiveSwitches();
        ASSERT_TRUE(run.stage.sdk.waitForEvent(MTXEvent::DefensiveSwitches, request));
        ASSERT_TRUE(IsCorvidUIDisabled() || IsCorvidLogoDisabled() || IsCorvidLoginDisabled());
        EXPECT_EQ(run.showLogo(), row.logoShown);
        ASSERT_TRUE(run.prepare(row.scene));
        run.act(row.scene);
        EXPECT_TRUE(run.until([&] { return !run.loading(); })) << "still loading";
        EXPECT_EQ(run.outcome(), row.expected);
        EXPECT_TRUE(run.leave()) << run.outcome();
        EXPECT_EQ(run.ui()->isLogoButtonShowing(), row.logoAfter);
    }
}

// ---- Hostile values from peers

// A whole reply of the given body, as a peer that sends its own page would.
std::string rawPage(std::string const& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

bool isPictureName(std::string const& name) {
    return name.size() == 32 &&
           name.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos;
}

TEST(OnlineBadInput, ACataloguePageWithPicturesOutsideItsFolderKeepsThemInsideAndShowsThePage) {
    testsupport::CatalogueStage stage;
    stage.startSdk();
    // The catalogue's own first visit (its guest login) is done before the hostile page.
    int const first = stage.open();
    ASSERT_TRUE(stage.settlePictures());
    stage.screen()->backAction();
    ASSERT_TRUE(stage.closed(first));
    std::map<std::string, std::string> const documents =
        snapshot(stage.sdk.folders.documents().path(), Subfolders::INCLUDED);
    std::string const page =
        "<html><body><div style=\"background-image:url('../../../../outside/bg.png')\">"
        "<h1>More Games</h1><img src=\"../../../../etc/passwd\">"
        "<img src=\"" +
        stage.catalogue.url("/pictures/../../../outside.png") +
        "\"><img src=\"images/../cachedPage\"><img src=\"file:///etc/passwd\">"
        "<p>Rooftop games</p></div></body></html>";
    Knobs knobs;
    knobs.raw = rawPage(page);
    stage.catalogue.setKnobs("page", knobs);
    int const id = stage.open();
    ASSERT_NE(stage.page(), nullptr);
    EXPECT_NE(stage.page()->accessibleText().find("Rooftop games"), std::string::npos);
    EXPECT_TRUE(stage.settlePictures());
    stage.screen()->backAction();
    EXPECT_TRUE(stage.closed(id));

    // Offline, the copy shows and lends none of the names that point out of its folder.
    stage.setInfo("WiFiOffHack", true);
    int const offline = stage.open();
    ASSERT_NE(stage.page(), nullptr);
    EXPECT_TRUE(stage.screen()->isShowingLocalData());
    EXPECT_NE(stage.page()->accessibleText().find("Rooftop games"), std::string::npos);
    for (platform::ui::WebBox const& box : stage.page()->boxes())
        EXPECT_EQ(box.picture, nullptr);
    stage.dismissAlert();
    stage.screen()->backAction();
    EXPECT_TRUE(stage.closed(offline));

    // Every picture kept is under its own digest name inside the pictures' folder; the
    // documents are as they were.
    std::filesystem::path const caches = stage.sdk.folders.caches().path();
    std::filesystem::path const pictures = PRXImageLoader::imagesFolder();
    for (auto const& [name, bytes] : snapshot(caches, Subfolders::INCLUDED)) {
        std::filesystem::path const path = caches / name;
        if (path.parent_path() == pictures) {
            EXPECT_TRUE(isPictureName(path.filename().string())) << name;
        }
    }
    for (auto const& [name, bytes] : snapshot(pictures, Subfolders::INCLUDED))
        EXPECT_TRUE(isPictureName(name)) << name;
    EXPECT_EQ(snapshot(stage.sdk.folders.documents().path(), Subfolders::INCLUDED), documents);
}

TEST(OnlineBadInput, AStoryWithOddValuesShowsOnNewsAndLeavesTheDocumentsAlone) {
    PlayerRun run;
    ASSERT_TRUE(run.prepare(Scene::News));
    std::map<std::string, std::string> const documents =
        snapshot(run.stage.sdk.folders.documents().path(), Subfolders::INCLUDED);
    std::string const owner = run.stage.backendId;
    // One story of odd values for each field, and one whose fields have the wrong types.
    nlohmann::json odd = {
        {"newsFeedId", "../../Documents/x"},
        {"productId", -7},
        {"sellId", 2147483647},
        {"actor", owner},
        {"owner", owner},
        {"categoryLabel", "corvid_score"},
        {"message", std::string("ran\0 level <b>3</b>\n\n", 22)},
        {"metadata", "challengeId=1/../2&time=-1&javascript:alert(1)"},
        {"imageUrl", "file:///etc/passwd"},
        {"title",
         "\xE2\x80\xAE"
         "Dan"},
        {"actionLinks", {{{"actionId", "x"}, {"action", 7}, {"link", "javascript:alert(1)"}}}},
        {"challengeable", "maybe"},
        {"createdDate", -1e300},
    };
    nlohmann::json wrongTypes = {
        {"newsFeedId", {{"deep", {1, 2}}}},
        {"categoryLabel", 12},
        {"metadata", {"a"}},
        {"createdDate", "soon"},
        {"actionLinks", "none"},
    };
    run.stage.sdk.backend.replace(
        "getUserFeedsForAllGames",
        nlohmann::json{{"resultCode", 0}, {"newsFeed", {odd, wrongTypes}}}.dump());
    run.act(Scene::News);
    EXPECT_TRUE(run.until([&] { return !run.loading(); })) << "still loading";
    EXPECT_EQ(run.outcome(), "News");
    EXPECT_TRUE(run.leave()) << run.outcome();
    EXPECT_EQ(snapshot(run.stage.sdk.folders.documents().path(), Subfolders::INCLUDED), documents);
}

}  // namespace
