// The whole online side as a player meets it, in one run: the game launched as the application
// against every peer on ports of the test's own, the main menu with the backend's banner and
// tickers and the platform's floating logo, a time uploaded with its ghost, the leaderboard and
// the rival's ghost raced, the rival's challenge by push, then the logo tapped into the social
// UI: a sign-up with the proposed user name and the terms, the account-created popup, a friend
// found by name and asked, and an invitation by e-mail through the composer; then back to the
// game, the more-games catalogue from the menu and the store as a creator opens it. Each screen's
// picture is kept in the build's test folder and checked for real content; the peers' logs are
// read in order, every usage event reaches the tracking backend once, and no secret the run
// typed or the peers gave out shows in any output or in the social UI's tree.
#include "platform/services/MessageComposer.h"
#include "platform/ui/UiDriver.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CorvidState.h"
#include "sdk/core/CorvidUI.h"
#include "sdk/core/RovezoDadoviTrackingManager.h"
#include "sdk/core/SocialApi.h"
#include "sdk/core/TrackingStore.h"
#include "sdk/screens/EnterEmailViewController.h"
#include "sdk/screens/RegistrationController.h"
#include "sdk/screens/RegistrationViewController.h"
#include "sdk/screens/TESSELUIMainViewController.h"
#include "support/AccountStage.h"
#include "support/BuildPaths.h"
#include "support/WholeOnlineAccount.h"
#include "support/WholeOnlineShop.h"
#include "support/WholeOnlineStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::OnlineRun;
using testsupport::PeerRequest;
using testsupport::WholeOnlineStage;

constexpr char NEW_EMAIL[] = "skyrunner@example.com";
constexpr char NEW_PASSWORD[] = "Sky-Pass-4417";

std::filesystem::path shotFolder() {
    return std::filesystem::path(testsupport::demoBundleFolder()).parent_path() /
           "whole_online_screenshots";
}

// The requests of a log without the sign-ins a client makes behind each post in its own time.
std::vector<std::string> routesWithoutSignIns(std::vector<PeerRequest> const& requests) {
    std::vector<PeerRequest> kept;
    for (PeerRequest const& request : requests)
        if (!request.path.ends_with("/token"))
            kept.push_back(request);
    return testsupport::routesOf(kept);
}

// The centre of the shown view with that text on the same row as the field (its own button).
platform::ui::Point besideField(platform::ui::UiDriver const& driver,
                                platform::ui::View const& field, std::string const& text) {
    platform::ui::Rect const row = field.windowFrame();
    for (platform::ui::View* view : driver.findAll("Button")) {
        platform::ui::Rect const frame = view->windowFrame();
        if (view->accessibleText() == text && frame.y < row.bottom() && row.y < frame.bottom())
            return frame.center();
    }
    ADD_FAILURE() << "no " << text << " beside the field";
    return row.center();
}

// The centre of the shown button without text nearest before the label on its row (its box).
platform::ui::Point buttonBefore(platform::ui::UiDriver const& driver,
                                 platform::ui::View const& label) {
    platform::ui::Rect const row = label.windowFrame();
    std::optional<platform::ui::Rect> nearest;
    for (platform::ui::View* view : driver.findAll("Button")) {
        platform::ui::Rect const frame = view->windowFrame();
        if (view->accessibleText().empty() && frame.right() <= row.x + 1 &&
            frame.y < row.bottom() && row.y < frame.bottom() &&
            (!nearest || frame.right() > nearest->right()))
            nearest = frame;
    }
    if (!nearest) {
        ADD_FAILURE() << "no box before the label";
        return row.center();
    }
    return nearest->center();
}

// Whether each expected call ends one of the routes, in that order.
::testing::AssertionResult inOrder(std::vector<std::string> const& routes,
                                   std::vector<std::string> const& expected) {
    auto at = routes.begin();
    for (std::string const& call : expected) {
        at = std::find_if(at, routes.end(),
                          [&](std::string const& route) { return route.ends_with(call); });
        if (at == routes.end())
            return ::testing::AssertionFailure()
                   << call << " missing or out of order in " << ::testing::PrintToString(routes);
        ++at;
    }
    return ::testing::AssertionSuccess();
}

TEST(WholeOnline, APlayerMeetsEveryOnlineScreenFromLaunchToTheEnd) {
    // The game's log, the SDK's and the fakes' go to standard error: kept for the end.
    testing::internal::CaptureStderr();
    std::set<std::string> secrets;
    {
        WholeOnlineStage whole(shotFolder());
        OnlineRun& run = *whole.run;
        ASSERT_TRUE(run.stage->ok());

        // Launch: the director, the attribution service's launch report, the banner and
        // tickers, no leaderboard session for a new device; the floating logo on the menu.
        ASSERT_NO_FATAL_FAILURE(testsupport::launchToTheMenu(run));
        run.atScreen("title");
        ASSERT_NO_FATAL_FAILURE(testsupport::throughTheTitle(*run.stage));
        ASSERT_TRUE(run.framesUntil([] {
            CorvidUIRoot const* root = GetTESSELUIMainViewController();
            return root && root->isLogoButtonShowing();
        })) << "logo switched off "
            << IsCorvidLogoDisabled() << " root " << (GetTESSELUIMainViewController() != nullptr)
            << " window " << (GetGameWindow() != nullptr) << " menu state "
            << run.menu()->getCurrentState();
        run.atScreen("main_menu_logo");

        // The leaderboard's stretch: a time and its ghost uploaded under a new display name,
        // the board with the rival, the rival's ghost raced, and the rival's challenge by push.
        std::string player;
        std::optional<int32_t> posted;
        ASSERT_NO_FATAL_FAILURE(testsupport::uploadAsANewPlayer(run, player, posted));
        ASSERT_NO_FATAL_FAILURE(testsupport::raceTheRivalFromTheBoard(run));
        std::string challengeId;
        ASSERT_NO_FATAL_FAILURE(testsupport::takeTheRivalsChallenge(run, player, challengeId));
        EXPECT_EQ(routesWithoutSignIns(run.peer->fake().requests()),
                  (std::vector<std::string>{
                      "GET /users",                        // the menu's look-up: nobody
                      "GET /users",                        // the upload's look-up: nobody
                      "POST /users",                       // the display name registered
                      "POST /users/" + player + "/stats",  // the time and its ghost
                      "GET /stats",                        // the first level's board
                      "POST /userlist",                    // its players
                      "GET /stats/" + run.peer->fake()
                                          .statId(run.rival, OnlineRun::FIRST_BOARD)
                                          .value_or(""),           // the rival's ghost
                      "POST /users/" + run.rival + "/challenges",  // the rival's challenge
                      "GET /challenges/" + challengeId,            // fetched by the player
                  }));

        // Back on the main menu, the floating logo tapped: the social UI opens on the e-mail
        // entry.
        ASSERT_TRUE(testsupport::settleIn(*run.stage, SceneMenu::MAIN_MENU_RETURN));
        auto* root = dynamic_cast<TESSELUIMainViewController*>(GetTESSELUIMainViewController());
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(run.framesUntil([&] { return root->isLogoButtonShowing(); }));
        platform::ui::UiDriver driver(*whole.window->views());
        ASSERT_TRUE(driver.tap(root->mTESSELLogoIcon->windowFrame().center())) << driver.dump();
        ASSERT_TRUE(run.framesUntil([&] { return root->isRegUIShowing(); })) << driver.dump();
        auto* flow = dynamic_cast<RegistrationController*>(root->mRegViewController.get());
        ASSERT_NE(flow, nullptr);
        ASSERT_NE(dynamic_cast<EnterEmailViewController*>(flow->getSubState()), nullptr);
        platform::ui::UiDriver social(*platform::ui::Window::key());
        social.settle();
        run.atScreen("email_entry");
        EXPECT_NE(social.find("Sign in or join"), nullptr) << social.dump();
        EXPECT_NE(social.find("Continue"), nullptr);

        // Sign-up with a new address: the form, with a user-name proposal checked live.
        std::vector<platform::ui::View*> fields = social.findAll("TextField");
        ASSERT_EQ(fields.size(), 1u) << social.dump();
        ASSERT_TRUE(social.tap(fields[0]->windowFrame().center()));
        ASSERT_TRUE(social.type(NEW_EMAIL));
        ASSERT_TRUE(social.tap("Continue"));
        ASSERT_TRUE(run.framesUntil([&] {
            return dynamic_cast<RegistrationViewController*>(flow->getSubState()) != nullptr;
        })) << social.dump();
        auto* form = dynamic_cast<RegistrationViewController*>(flow->getSubState());
        // The name proposed from the address, checked with the server while the form shows.
        ASSERT_TRUE(run.framesUntil([&] {
            return social.find("Use this name or choose your own.") != nullptr;
        })) << social.dump();
        EXPECT_EQ(form->m_txfUsername->text(), "skyrunner");
        social.settle();
        run.atScreen("sign_up_form");
        fields = social.findAll("TextField");
        ASSERT_EQ(fields.size(), 4u) << social.dump();
        for (auto const& [field, text] :
             {std::pair{fields[1], NEW_PASSWORD}, std::pair{fields[2], NEW_PASSWORD},
              std::pair{fields[3], "20"}}) {
            ASSERT_TRUE(social.tap(field->windowFrame().center()));
            ASSERT_TRUE(social.type(text));
        }
        // The terms: ticked once they have come.
        ASSERT_TRUE(social.tap(form->m_BtnTOS->windowFrame().center()));
        ASSERT_TRUE(run.framesUntil([&] { return form->m_TOSVersion.has_value(); }));
        social.settle();
        run.atScreen("sign_up_form_filled");
        EXPECT_EQ(social.dump().find(NEW_PASSWORD), std::string::npos) << "a secure field's text";
        // The form's button lies below its panel: the player scrolls to it.
        ASSERT_TRUE(social.scroll(*form->m_ScrollView, 200));
        social.settle();
        ASSERT_TRUE(social.tap("Sign up")) << social.dump();
        ASSERT_TRUE(run.framesUntil([&] { return !root->isRegUIShowing(); })) << social.dump();
        EXPECT_TRUE(SBIsLoggedIn());
        // No friends yet: the friend finder, with the account-created popup over it.
        EXPECT_EQ(root->getCurrentScreen(), TESSEL_SCREEN_FRIENDS);
        ASSERT_NE(root->mPopupRegSuccessViewController, nullptr);
        social.settle();
        run.atScreen("account_created");

        // Add friends: the search finds a player by name and the friend request is sent.
        ASSERT_TRUE(social.tap("Start now"));
        run.framesUntil([] { return true; });
        social.settle();
        fields = social.findAll("TextField");
        ASSERT_FALSE(fields.empty()) << social.dump();
        ASSERT_TRUE(social.tap(fields[0]->windowFrame().center()));
        ASSERT_TRUE(social.type("ana"));
        ASSERT_TRUE(social.tap(besideField(social, *fields[0], "Go")));
        ASSERT_TRUE(run.framesUntil([&] { return social.find("Ana") != nullptr; }))
            << social.dump();
        social.settle();
        run.atScreen("friend_search");
        size_t const invitesBefore =
            testsupport::requestsTo(whole.accounts->friends(), "inviteFriend");
        ASSERT_TRUE(social.tap("Add"));
        ASSERT_TRUE(run.framesUntil([&] {
            return testsupport::requestsTo(whole.accounts->friends(), "inviteFriend") >
                   invitesBefore;
        })) << social.dump();
        run.framesUntil([&] { return social.find("Add") == nullptr; });
        social.settle();
        EXPECT_NE(social.find("Pending"), nullptr) << social.dump();
        run.atScreen("friend_request_sent");

        // An invitation by e-mail: the composer opens with the invitation's template, and what
        // is sent is recorded.
        platform::MessageComposer::clearSentMessages();
        {
            std::string const body =
                R"({"resultCode":0,"message":"Skyrunner invites you to race in Skyvault."})";
            testsupport::Knobs knobs;
            knobs.raw = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                        std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
            run.sdk.backend.setKnobs("getMessageFromTemplate", knobs);
        }
        // The logo's instructions bubble lies over the Back button: the player closes it first.
        if (social.find("Close")) {
            ASSERT_TRUE(social.tap("Close"));
        }
        run.framesUntil([&] { return social.find("Close") == nullptr; });
        ASSERT_TRUE(social.tap("Back"));
        ASSERT_TRUE(run.framesUntil([&] { return social.find("Invite a friend") != nullptr; }))
            << social.dump();
        platform::ui::View* const mail = social.find("E-mail");
        ASSERT_NE(mail, nullptr) << social.dump();
        ASSERT_TRUE(social.tap(buttonBefore(social, *mail)));
        ASSERT_TRUE(social.tap(besideField(social, *mail, "Go")));
        ASSERT_TRUE(run.framesUntil([&] { return social.find("Send") != nullptr; }))
            << social.dump();
        // The composer slides up over the screen: the picture is taken once it stands.
        ASSERT_TRUE(run.framesUntil([&] {
            platform::ui::View* const sheet =
                root->mComposer ? root->mComposer->view().get() : nullptr;
            return sheet && sheet->presentationFrame() == sheet->frame();
        }));
        social.settle();
        run.atScreen("invite_by_mail");
        ASSERT_TRUE(social.tap("Send"));
        ASSERT_TRUE(
            run.framesUntil([&] { return !platform::MessageComposer::sentMessages().empty(); }));
        platform::ComposedMessage const sent = platform::MessageComposer::sentMessages().back();
        EXPECT_EQ(sent.kind, platform::ComposeKind::Mail);
        EXPECT_EQ(sent.subject, "Come and run with me");
        EXPECT_NE(sent.body.find("Skyrunner invites you to race in Skyvault."), std::string::npos)
            << sent.body;
        run.framesUntil([&] { return social.find("Send") == nullptr; });
        // And slides away: a second of frames sees it gone.
        int frames = 0;
        run.framesUntil([&] { return ++frames > 30; });
        social.settle();
        run.atScreen("after_invite");

        // The account's screens: log out from the profile, the logo again, sign in with the
        // password, and the rival's friend request on News' Invites.
        ASSERT_NO_FATAL_FAILURE(
            testsupport::throughTheAccountScreens(whole, NEW_EMAIL, NEW_PASSWORD, secrets));
        // Friends' lists, the own profile with its terms of use, and the settings changed.
        ASSERT_NO_FATAL_FAILURE(testsupport::throughFriendsAndTheOwnProfile(whole));

        // Back to the game: the catalogue from the menu's more-games entry, then the store.
        testsupport::ShopVisit shop;
        ASSERT_NO_FATAL_FAILURE(testsupport::throughTheCatalogueAndStore(whole, shop));

        // The social side's peer calls, in order: the backend's director, switches, banner and
        // tickers, then the sign-up, the sign-in it makes, the search and the invitation's
        // template; the friends server's lists, then the friend request last.
        EXPECT_TRUE(
            inOrder(testsupport::routesOf(run.sdk.backend.requests()),
                    {"getDirectionByBundle", "getSwitchesBasedOnSellId", "getTickers", "getBanner",
                     "getRegisteredUsersByEmail", "getDocument", "isUsernameAvailableWithProfanity",
                     "registerUser", "authenticateUser", "getAuthToken",
                     "searchUserByEmailOrUsername", "getMessageFromTemplate",
                     // the address again after the log-out, the sign-in with the password
                     "getRegisteredUsersByEmail", "authenticateUser", "getAuthToken",
                     // News' stories, which friends have the game, the profiles, the terms of
                     // use and the settings saved
                     "getUserFeedsForAllGames", "isAppUser", "getUserProfile", "getDocument",
                     "changeUserProfile"}));
        std::vector<std::string> const friendsCalls =
            testsupport::routesOf(whole.accounts->friends().requests());
        // The friend lists (asked for side by side) before the request, then, signed in again,
        // the requests the player received and the rival's accepted.
        for (char const* list : {"pendingfriends", "friendIds"})
            EXPECT_TRUE(inOrder(friendsCalls,
                                {list, "inviteFriend", "retrieveInvitation", "confirmInvitation"}));
        EXPECT_EQ(std::count(friendsCalls.begin(), friendsCalls.end(), "GET /friends/inviteFriend"),
                  1);
        // Then Friends' lists, and the own profile's privacy read and saved.
        EXPECT_TRUE(inOrder(friendsCalls,
                            {"confirmInvitation", "pendingfriends", "visibility", "visibility"}));

        // The catalogue's page and its guest login from the catalogue's server; the store's
        // catalogue from the backend's product server.
        EXPECT_TRUE(inOrder(testsupport::routesOf(whole.catalogue.requests()),
                            {std::string("POST ") + peers::CatalogueFake::LOGIN_PATH,
                             std::string("GET ") + peers::CatalogueFake::PAGE_PATH}));
        EXPECT_FALSE(whole.catalogue.requestsTo(peers::CatalogueFake::PICTURES_PATH).empty());
        EXPECT_TRUE(inOrder(testsupport::routesOf(run.sdk.backend.requests()),
                            {"getMessageFromTemplate", "getAvailableItems"}));

        // The run's usage events all posted: the tracking backend holds each exactly once, by
        // its session and step.
        for (int i = 0; i < 10; ++i) {
            PostEventsByCount(1000);
            ASSERT_TRUE(run.sdk.tickUntil([] { return !sdk::trackingStore().isForcedPosting(); }));
            if (sdk::trackingStore().GetCount() == 0)
                break;
        }
        EXPECT_EQ(sdk::trackingStore().GetCount(), 0);
        std::vector<std::pair<std::string, std::string>> const steps = run.sdk.postedSessionSteps();
        EXPECT_FALSE(steps.empty());
        std::set<std::pair<std::string, std::string>> const once(steps.begin(), steps.end());
        EXPECT_EQ(once.size(), steps.size()) << "an event posted twice";
        // The catalogue's and the store's among them.
        std::vector<std::string> const events = testsupport::postedEvents(run);
        for (std::vector<std::string> const* logged : {&shop.catalogueEvents, &shop.storeEvents})
            for (std::string const& event : *logged)
                EXPECT_EQ(std::count(events.begin(), events.end(), event), 1)
                    << event << " in " << ::testing::PrintToString(events);

        // The session keys the leaderboard gave out, as the clients sent them back.
        for (PeerRequest const& request : run.peer->fake().requests())
            if (std::string key = request.header("py_session_key"); !key.empty())
                secrets.insert(std::move(key));
        secrets.insert(OnlineRun::RIVAL_SOCIAL_TOKEN);
        secrets.insert(NEW_PASSWORD);
        secrets.insert(run.peer->deviceId());
    }
    std::string const output = testing::internal::GetCapturedStderr();
    EXPECT_GT(secrets.size(), 2u);
    for (std::string const& secret : secrets)
        EXPECT_EQ(output.find(secret), std::string::npos) << "a secret in the log: " << secret;
}

}  // namespace
