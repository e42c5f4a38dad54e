// The social UI's root: the screen switch and the navigation operations as tables (signed in,
// signing in, signed out, switched off by the server), opening and closing twice with the game
// events and the floating logo, pause and resume, the four layout modes applied to the views,
// autorotation per mode and the universal layout's rebuild, deep links, the old-system path,
// and bad input.
#include "sdk/screens/TESSELUIMainViewController.h"

#include "content/BundleBuilder.h"
#include "content/demo/SocialBarPictures.h"
#include "content/demo/SocialPictures.h"
#include "content/demo/SocialPopupPictures.h"
#include "content/demo/SocialRootPictures.h"
#include "microedition/iphone/GLES20.h"
#include "platform/app/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/gl/HeadlessDrawable.h"
#include "platform/ui/DeviceFacts.h"
#include "platform/ui/OverlayRenderer.h"
#include "platform/ui/UiDriver.h"
#include "sdk/core/AccountModule.h"
#include "sdk/core/CorvidState.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/screens/TESSEL_UniversalUtilities.h"
#include "sdk/social/QKMTX_TESSELData.h"
#include "sdk/social/SocialUser.h"
#include "sdk/social/TESSEL_DataManager.h"
#include "sdk/social/TESSEL_MyProfile.h"
#include "support/BuildPaths.h"
#include "support/MesaGl.h"
#include "support/SdkStartup.h"
#include "support/SocialTexts.h"
#include "support/TempDir.h"
#include "support/UiScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using platform::ui::Rect;
using platform::ui::View;

namespace {

using Log = std::vector<std::string>;

class FakeAccount : public sdk::AccountModule {
public:
    void start() override {}
    int call(std::string const&, platform::Value const&) override { return 0; }
    int logOut() override { return 0; }
    std::string authTokenString() const override { return std::string(); }
    bool isLoggedIn() const override { return loggedIn; }
    // False until RootStage::setLogin writes it, so a stage that never calls setLogin has no
    // signed-in player. Login::Disabled sets it to true as well.
    bool loggedIn = false;
};

// Stands for each of the five screens and records the root's calls as "<screen> <call>".
class RecordingScreen : public TESSELUIViewController,
                        public TESSEL_NewsScreenOps,
                        public TESSEL_FriendsScreenOps,
                        public TESSEL_ProfileFriendScreenOps,
                        public TESSEL_ProfileSettingsScreenOps {
public:
    // Keeps a reference to the log, so the log has to outlive the screen. RootStage ensures this
    // by resetting the root first in its destructor and by declaring log before root.
    RecordingScreen(std::string name, Log& log) : m_name(std::move(name)), m_log(log) {}

    // The suffix keeps this title apart from the texts the tests expect in the navigation bar.
    // Screen 1 must show "News" there, and a bar filled from this method would show "News title".
    std::string getNavTitle() override { return m_name + " title"; }
    void openingView() override { note("openingView"); }
    // Alone among the recording overrides this one goes on to the base class, after the note. The
    // others end with the note, so whatever the base class does in them does not happen in these
    // tests.
    void closingView() override {
        note("closingView");
        TESSELUIViewController::closingView();
    }
    void pausingView() override { note("pausingView"); }
    void updateView() override { note("updateView"); }
    void orientationChanged() override { note("orientationChanged"); }
    void leftTabPressed() override { note("leftTabPressed"); }
    void rightTabPressed() override { note("rightTabPressed"); }
    // Leaves no note, so the root may ask for the tab as often as it likes without disturbing the
    // expected logs.
    int mFeedTab() const override { return feedTab; }
    void checkResetInvitesBadgeCount() override { note("checkResetInvitesBadgeCount"); }
    void setRightTabNumber(int number) override {
        note("setRightTabNumber " + std::to_string(number));
    }
    void showFriendFinder() override { note("showFriendFinder"); }
    void resetInfoForPrivacy() override { note("resetInfoForPrivacy"); }
    // Notes the user's id, so a test sees which user arrived: friendUser() gives "setMCurrentUser
    // 7002". A user without an id is noted as "none".
    void setMCurrentUser(SocialUser const& user) override {
        note("setMCurrentUser " + user.qkmobileUserId.value_or("none"));
    }
    // Tells only a null profile from a present one. The settings deep link expects the "none"
    // form, while goToProfileSettings with an empty but existing profile object expects the plain
    // one.
    void setMMyProfile(std::shared_ptr<TESSEL_MyProfile> profile) override {
        note(profile ? "setMMyProfile" : "setMMyProfile none");
    }

    // The answer of mFeedTab(). The invites test sets it to 1 on the news screen; with 0 the root
    // has no reason to reset the invites badge.
    int feedTab = 0;

protected:
    // The size is deliberately none of those the layout test expects (heights 408, 342 and 480),
    // so a matching frame there shows that the root placed the view and did not just leave it as
    // made.
    void loadView() override { setView(std::make_shared<View>(Rect{0, 0, 320, 400})); }

private:
    // Joins screen and call with one space, as in "News openingView". The expected logs are
    // compared as whole strings, so a change of this form breaks every table below.
    void note(std::string const& call) { m_log.push_back(m_name + " " + call); }

    std::string m_name;
    // The stage's own vector, shared by its screens, so that the calls of different screens stand
    // in one list in the order they were made. RootStage::takeLog empties the vector but keeps the
    // object, so this reference stays good.
    Log& m_log;
};

// Pairs the class name the root asks for with the short name used in the logs.
struct ScreenClass {
    char const* className;
    char const* name;
};
// Listed in the order of the screen numbers: News is 1, Friends 2, Profile 3, FriendProfile 4 and
// Settings 5. The registration goes by class name, so the order here only helps the reader.
constexpr ScreenClass SCREENS[] = {
    {"TESSEL_NewsViewController", "News"},
    {"TESSEL_FriendsViewController", "Friends"},
    {"TESSEL_ProfileViewController", "Profile"},
    {"TESSEL_ProfileFriendViewController", "FriendProfile"},
    {"TESSEL_ProfileSettingsViewController", "Settings"},
};

// The four states the navigation table runs through. Disabled means a signed-in player whose
// social UI the server has switched off, not a signed-out one.
enum class Login { SignedIn, SigningIn, SignedOut, Disabled };

// Text for the trace of a failing case. Disabled goes through the default branch, which also gives
// every path a return value.
char const* loginName(Login login) {
    switch (login) {
        case Login::SignedIn:
            return "signed in";
        case Login::SigningIn:
            return "signing in";
        case Login::SignedOut:
            return "signed out";
        default:
            return "disabled";
    }
}

// A started SDK whose bundle holds the root's, the bars' and the popups' pictures and the
// texts, on a phone or a tablet; recording screens; a game window; the root in a layout mode.
class RootStage {
public:
    // The previous device facts are copied in the initialiser list, before the body replaces them,
    // so the destructor can put them back for the next test. The order in the body matters too:
    // bundle contents first, then the SDK's start, then the account and the screen factories, and
    // the root last.
    explicit RootStage(platform::ui::DeviceFacts const& device = platform::ui::DeviceFacts::phone(),
                       int mode = CORVID_UI_MODE_PORTRAIT_PHONE, bool pictures = true)
        : m_previousDevice(platform::ui::deviceFacts()) {
        platform::ui::setDeviceFacts(device);
        // Writes into the bundle folder of this stage's own SDK, and does so before sdk.start(),
        // so the pictures and texts are already there when the SDK starts.
        content::BundleBuilder bundle(testsupport::demoSourcesFolder(),
                                      sdk.folders.bundle().path());
        // Only the bad-input test passes false here, to see the root make its views without
        // pictures.
        if (pictures) {
            content::demo::social::writeSocialPictures(bundle);
            content::demo::social::writeSocialBarPictures(bundle);
            content::demo::social::writeSocialPopupPictures(bundle);
            content::demo::social::writeSocialRootPictures(bundle);
        }
        EXPECT_TRUE(bundle.errors().empty());
        // An optional because the texts need the bundle's path and are written in the body, not in
        // the initialiser list.
        texts.emplace(sdk.folders.bundle().path(),
                      testsupport::SocialTexts::Entries{
                          {"TESSEL_LOGIN_AUTO_LOGGING_IN_STR", "Signing you in"}});
        EXPECT_TRUE(texts->written());
        sdk.start();
        // A profile an earlier test's screens loaded would reach the settings screen.
        TESSEL_DataManager::releaseSharedInstance();
        testsupport::SocialTexts::reload();
        // The SDK keeps the address of a member of this stage, which is why the destructor
        // installs a null module again.
        sdk::installAccountModule(&account);
        // The cached friend ids are reached through a shared object, so a list set by an earlier
        // stage could otherwise still be there. Each test thus begins without friends and asks for
        // them when it needs them.
        setFriends(false);
        for (ScreenClass const& screen : SCREENS) {
            std::string const name = screen.name;
            // The factory outlives this loop, so it copies the name, but it captures the stage
            // itself to reach the log. It must not run once the stage is gone; the destructor
            // therefore clears each class name again.
            RegisterTESSELScreenClass(screen.className, [this, name](std::string const&) {
                return std::make_shared<RecordingScreen>(name, log);
            });
        }
        // A system new enough to keep the root's window between openings. The test of older
        // systems replaces this answer after the stage is built.
        TESSEL_UIMainViewControllerTestVersion("6.1.0");
        // The root gets the address of the utilities member. That member is declared before root,
        // so it is destroyed after it.
        root = std::make_shared<TESSELUIMainViewController>(&utilities);
        root->setTESSELUIMode(mode);
        root->setGameWindow(&game);
        // The game's window is key before the UI opens, as in a running game, so the tests can see
        // the key status go to the UI and come back on closing.
        game.makeKeyAndVisible();
    }
    // The root goes first, while the game window, the log, the account and the event recorder it
    // works with still exist. Only then is the shared state taken down: popups, screen factories,
    // version source, account module and device facts. Resetting a root that a test has already
    // reset does nothing.
    ~RootStage() {
        root.reset();
        TESSEL_PopupMessageManager::freeSharedInstance();
        for (ScreenClass const& screen : SCREENS)
            RegisterTESSELScreenClass(screen.className, nullptr);
        TESSELUIMainViewController::setSystemVersionSource(nullptr);
        sdk::installAccountModule(nullptr);
        ReleaseCorvidState();
        platform::ui::setDeviceFacts(m_previousDevice);
    }
    // The screen factories and the account module hold addresses inside this object, so a copy
    // would leave them pointing at the wrong stage.
    RootStage(RootStage const&) = delete;
    RootStage& operator=(RootStage const&) = delete;

    // The lambda owns its copy of the text, so the caller's string may go away. The source is
    // shared by all roots; it stays until the next call or until a stage's destructor removes it.
    static void TESSEL_UIMainViewControllerTestVersion(std::string version) {
        TESSELUIMainViewController::setSystemVersionSource([version] { return version; });
    }

    // Writes all three facts on each call, so a change from one state to another leaves nothing of
    // the old one. Disabled sets loggedIn too: what holds the screens back then is the switch
    // alone, not a missing sign-in.
    void setLogin(Login login) {
        account.loggedIn = login == Login::SignedIn || login == Login::Disabled;
        SetIsLoggingIn(login == Login::SigningIn);
        // Each switch is dated after the last.
        UpdateIfNewer_CorvidUIDisabled(login == Login::Disabled, ++m_switchDate);
    }
    // One cached id is enough for the root to count the player as having friends. It differs from
    // the 7002 of friendUser(), so the two cannot be mixed up in a log.
    void setFriends(bool hasFriends) {
        if (hasFriends)
            tesselData().setCachedAllFriendsIds({"7001"});
        else
            tesselData().clearCachedAllFriendsIds();
    }
    // The game events (client 0) so far.
    std::vector<int> gameEvents() const {
        std::vector<int> ids;
        // Events for other clients are skipped, so the expected lists need to hold only what the
        // game itself is told, in the order it was sent.
        for (testsupport::SdkEvent const& event : sdk.recorder.events) {
            if (event.client == 0)
                ids.push_back(event.eventId);
        }
        return ids;
    }
    // The navigation's tracking events so far, as "<event> <key type>=<value>".
    Log navigationEvents() const {
        Log lines;
        // Other logged events are left out, since opening the UI may log more than navigation. By
        // the tracking table, 80046 belongs to the news, 80042 to the friends and 80050 to the
        // profile; a line reads like "80046 15=Default At Entrance".
        for (testsupport::LoggedEvent const& event : sdk.loggedEvents())
            if (event.eventType == "80042" || event.eventType == "80046" ||
                event.eventType == "80050")
                lines.push_back(event.eventType + " " + event.keyType1 + "=" + event.value1);
        return lines;
    }
    Log takeLog() {
        // A moved-from vector may hold anything, so the clear on the next line is what guarantees
        // an empty log. The screens keep writing to the same member through their references.
        Log taken = std::move(log);
        log.clear();
        return taken;
    }
    // True only for a direct child of the root's view. A null view, one that was taken out and one
    // nested deeper all give false.
    bool inRootView(View const* view) const {
        return view && view->superview() == root->view().get();
    }

    // Declared first because the constructor's body needs its folders, and so destroyed last,
    // after everything that was built on it.
    testsupport::SdkStartup sdk;
    std::optional<testsupport::SocialTexts> texts;
    FakeAccount account;
    TESSEL_UniversalUtilities utilities;
    platform::AppWindow game{768, 1024};
    Log log;
    std::shared_ptr<TESSELUIMainViewController> root;

private:
    platform::ui::DeviceFacts m_previousDevice;
    // Raised before each use, so the first switch is dated 1001 and the next 1002. A switch with
    // the same or an older date would be ignored, and setLogin would then seem to have no effect.
    double m_switchDate = 1000;
};

using Op = void (*)(TESSELUIMainViewController&);

// The operation is a plain function pointer, so the lambdas in the table cannot capture anything.
// The name serves as the trace text and as the key into the tracking table.
struct NamedOp {
    char const* name;
    Op op;
};

// The record is left at its defaults: that it exists is enough for goToProfileSettings to open the
// settings. A profile object without a record leads to the player's profile, screen 3, instead.
std::shared_ptr<TESSEL_MyProfile> profileWithRecord() {
    auto profile = std::make_shared<TESSEL_MyProfile>();
    profile->profile = IdentityUserProfile();
    return profile;
}

SocialUser friendUser() {
    SocialUser user;
    user.qkmobileUserId = "7002";
    return user;
}

// No login is set here, which shows that gotoScreen itself asks for no sign-in; those checks
// belong to the goTo operations tested further down.
TEST(TESSELUIMainViewController, SwitchingScreensClosesTheOldAndOpensTheNew) {
    // Previous is the screen before the last real change. For {3, 3} the second switch does
    // nothing, so previous stays 0 and does not become 3; for {4, 9} the unknown 9 is kept as the
    // current number and 4 becomes the previous one.
    struct Case {
        char const* name;
        std::vector<int> screens;  // switched to in turn, without force
        int current;
        int previous;
        Log log;  // the calls of the last switch
    };
    Case const cases[] = {
        {"a screen", {1}, 1, 0, {"News openingView"}},
        {"another screen", {1, 2}, 2, 1, {"News closingView", "Friends openingView"}},
        {"the screen already shown", {3, 3}, 3, 0, {}},
        {"screen 0 leaves none", {2, 0}, 0, 2, {"Friends closingView"}},
        {"an unknown number leaves none", {4, 9}, 9, 4, {"FriendProfile closingView"}},
        {"settings after profile", {3, 5}, 5, 3, {"Profile closingView", "Settings openingView"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        RootStage stage;
        for (int screen : c.screens) {
            // Emptied before each switch, so after the loop the log holds the calls of the last
            // switch alone.
            stage.takeLog();
            stage.root->gotoScreen(screen, platform::Value());
        }
        EXPECT_EQ(stage.root->getCurrentScreen(), c.current);
        EXPECT_EQ(stage.root->getPreviousScreen(), c.previous);
        EXPECT_EQ(stage.takeLog(), c.log);
        // Only the numbers 1 to 5 have a screen. For 0 and 9 the number is stored all the same,
        // but there must be no controller.
        if (c.current >= 1 && c.current <= 5) {
            ASSERT_TRUE(stage.root->currentViewController());
            EXPECT_EQ(stage.root->currentViewController()->rootControllerDelegate(),
                      stage.root.get());
            EXPECT_TRUE(stage.inRootView(stage.root->currentViewController()->view().get()));
        } else {
            EXPECT_EQ(stage.root->currentViewController(), nullptr);
        }
    }
}

// Screen 4 shows a friend's profile but carries the title "Friends", the same as the friend list,
// so the title alone does not tell which of the two is open.
TEST(TESSELUIMainViewController, ForceShowsTheSameScreenAgainAndTheTitleFollowsTheScreen) {
    RootStage stage;
    stage.root->gotoScreen(4, platform::Value());
    EXPECT_EQ(stage.root->mNavBar->mTitleLblView->text(), "Friends");
    stage.takeLog();
    // The third argument forces the switch. Without it a switch to the screen already shown makes
    // no calls at all, as the table above has it; with it the same screen is closed and then
    // opened again.
    stage.root->gotoScreen(4, platform::Value(), true);
    EXPECT_EQ(stage.takeLog(), (Log{"FriendProfile closingView", "FriendProfile openingView"}));
    // Screen 0 leaves the title as it was.
    stage.root->gotoScreen(0, platform::Value());
    EXPECT_EQ(stage.root->mNavBar->mTitleLblView->text(), "Friends");
}

// Going back swaps the current and the previous screen and keeps no longer history. After 3 and 4
// the steps give 3, 4 and 3 again, and never the 0 from the start.
TEST(TESSELUIMainViewController, GoingBackTwiceAlternatesBetweenTheLastTwoScreens) {
    RootStage stage;
    stage.setLogin(Login::SignedIn);
    stage.root->goToProfile();
    stage.root->gotoScreen(4, platform::Value());
    stage.root->goBackToPreviousScreen();
    EXPECT_EQ(stage.root->getCurrentScreen(), 3);
    stage.root->goBackToPreviousScreen();
    EXPECT_EQ(stage.root->getCurrentScreen(), 4);
    stage.root->goBackToPreviousScreen();
    EXPECT_EQ(stage.root->getCurrentScreen(), 3);
    // The category bar has to follow a step back as well, not only a direct goToProfile.
    EXPECT_EQ(stage.root->mCatBar->mHighlightedCat(), 3);
}

TEST(TESSELUIMainViewController, NavigationBySignInState) {
    // One operation with its expected result for a signed-in player and for a switched-off UI. The
    // signing-in and signed-out results are the same for each checked operation, no screen and no
    // calls, so they have no columns.
    struct Case {
        NamedOp op;
        bool friends;
        // Signed in: the screen and the screens' calls. Signing in and signed out no screen
        // opens (the wait, or the registration UI) unless the operation takes no checks.
        int signedInScreen;
        Log signedInLog;
        // Switched off by the server.
        int disabledScreen;
        Log disabledLog;
        // True for goToFriendProfile alone: it opens its screen whether or not the player is
        // signed in, and is then held to the signed-in columns.
        bool unchecked = false;
    };
    using R = TESSELUIMainViewController;
    // The logs also fix the order: a screen gets its data before openingView, and its tab is
    // pressed after it. With the UI switched off the settings and the friend's profile still
    // receive their data, but openingView is missing because the dialog takes their place.
    Case const cases[] = {
        {{"goToNewsFeed", [](R& r) { r.goToNewsFeed(); }},
         false,
         1,
         {"News openingView", "News leftTabPressed"},
         0,
         {}},
        {{"goToNewsFeedInvites", [](R& r) { r.goToNewsFeedInvites(); }},
         false,
         1,
         {"News openingView", "News rightTabPressed"},
         0,
         {}},
        {{"goToFriends without friends", [](R& r) { r.goToFriends(); }},
         false,
         2,
         {"Friends openingView", "Friends showFriendFinder"},
         0,
         {}},
        {{"goToFriends with friends", [](R& r) { r.goToFriends(); }},
         true,
         2,
         {"Friends openingView", "Friends leftTabPressed"},
         0,
         {}},
        {{"goToFriendsWithForceToMyFriends", [](R& r) { r.goToFriendsWithForceToMyFriends(true); }},
         false,
         2,
         {"Friends openingView", "Friends leftTabPressed"},
         0,
         {}},
        {{"goToAddFriends", [](R& r) { r.goToAddFriends(); }},
         true,
         2,
         {"Friends openingView", "Friends showFriendFinder"},
         0,
         {}},
        {{"goToProfile", [](R& r) { r.goToProfile(); }}, false, 3, {"Profile openingView"}, 0, {}},
        // Not held back by the switched-off UI: the dialog shows under the settings' number.
        {{"goToProfileSettings with a profile record",
          [](R& r) { r.goToProfileSettings(profileWithRecord()); }},
         false,
         5,
         {"Settings setMMyProfile", "Settings openingView"},
         5,
         {"Settings setMMyProfile"}},
        {{"goToProfileSettings without one",
          [](R& r) { r.goToProfileSettings(std::make_shared<TESSEL_MyProfile>()); }},
         false,
         3,
         {"Settings setMMyProfile", "Profile openingView"},
         0,
         {"Settings setMMyProfile"}},
        {{"goToFriendProfile", [](R& r) { r.goToFriendProfile(friendUser()); }},
         false,
         4,
         {"FriendProfile setMCurrentUser 7002", "FriendProfile openingView"},
         4,
         {"FriendProfile setMCurrentUser 7002"},
         true},
    };
    // The tracking event each operation logs once past the switched-off and registration
    // checks, with the category bar's name (nothing selected yet) or the entrance text; the
    // add-friends one and the settings' fall back to the profile only when signed in.
    struct Tracking {
        // Must equal a name in the table above letter for letter. A misspelt one would match no
        // case, and that case would then expect no event.
        char const* op;
        char const* event;
        // Marks the operations that log nothing while the player is signing in or signed out.
        bool onlySignedIn;
    };
    // The texts are compared exactly, and goToAddFriends has a small "at" where the others have
    // "At". Operations without a row, such as goToNewsFeedInvites and goToFriendProfile, are
    // expected to log no navigation event at all.
    Tracking const tracking[] = {
        {"goToNewsFeed", "80046 15=Default At Entrance", false},
        {"goToFriends without friends", "80042 15=Default At Entrance", false},
        {"goToFriends with friends", "80042 15=Default At Entrance", false},
        {"goToFriendsWithForceToMyFriends", "80042 15=Default At Entrance", false},
        {"goToAddFriends", "80042 15=Default at Entrance", true},
        {"goToProfile", "80050 15=Default At Entrance", false},
        {"goToProfileSettings without one", "80050 15=Default At Entrance", true},
    };
    for (Case const& c : cases) {
        Log expectedTracking;
        for (Tracking const& t : tracking)
            if (std::string(t.op) == c.op.name)
                expectedTracking = {t.event};
        bool const onlySignedIn = std::any_of(
            std::begin(tracking), std::end(tracking),
            [&](Tracking const& t) { return t.onlySignedIn && std::string(t.op) == c.op.name; });
        // Each pair of operation and state gets its own stage, so no screen, highlighted category
        // or tracking event carries over. The category must still be unselected for the entrance
        // texts to hold.
        for (Login login : {Login::SignedIn, Login::SigningIn, Login::SignedOut, Login::Disabled}) {
            SCOPED_TRACE(std::string(c.op.name) + ", " + loginName(login));
            RootStage stage;
            stage.setLogin(login);
            stage.setFriends(c.friends);
            // Handed to the root beforehand, so that the switched-off cases can compare the shown
            // controller with it by address.
            stage.root->mDisabledDialog = std::make_shared<TESSEL_CorvidDisabledDialog>();
            // Makes the root's view now. Any screen calls this causes are dropped by the takeLog
            // that follows and do not count as the operation's.
            stage.root->view();
            stage.takeLog();
            // The tracking events cannot be emptied like the log, so the test remembers how many
            // there were and later looks only at those added.
            size_t const trackedBefore = stage.navigationEvents().size();
            c.op.op(*stage.root);
            Log const log = stage.takeLog();
            Log const after = stage.navigationEvents();
            Log const tracked(after.begin() + static_cast<std::ptrdiff_t>(trackedBefore),
                              after.end());
            // Signed in, the table's event is always due; switched off, never. In between it
            // depends on the operation: goToProfile when signed out logs 80050 although the screen
            // stays 0, while goToAddFriends logs nothing.
            bool const tracks =
                login == Login::SignedIn || (!onlySignedIn && login != Login::Disabled);
            EXPECT_EQ(tracked, tracks ? expectedTracking : Log{});
            if (login == Login::Disabled) {
                EXPECT_EQ(stage.root->getCurrentScreen(), c.disabledScreen);
                EXPECT_EQ(log, c.disabledLog);
                if (c.disabledScreen != 0) {
                    EXPECT_EQ(stage.root->currentViewController(),
                              stage.root->mDisabledDialog.get());
                    // The dialog has no title of its own in the bar, although the screen number is
                    // that of the settings or the friend's profile.
                    EXPECT_EQ(stage.root->mNavBar->mTitleLblView->text(), "");
                }
            } else if (login == Login::SignedIn || c.unchecked) {
                EXPECT_EQ(stage.root->getCurrentScreen(), c.signedInScreen);
                EXPECT_EQ(log, c.signedInLog);
            } else {
                EXPECT_EQ(stage.root->getCurrentScreen(), 0);
                EXPECT_EQ(log, Log{});
            }
        }
    }
}

// A list is cached before the call, so the false below can only come from the call itself: forcing
// drops the cached ids instead of trusting them. The friends category is highlighted all the same.
TEST(TESSELUIMainViewController, ForcingMyFriendsForgetsTheCachedFriendList) {
    RootStage stage;
    stage.setLogin(Login::SignedIn);
    stage.setFriends(true);
    stage.root->goToFriendsWithForceToMyFriends(true);
    EXPECT_FALSE(HasFriendsImmediate());
    EXPECT_EQ(stage.root->mCatBar->mHighlightedCat(), 2);
}

TEST(TESSELUIMainViewController, OpeningAndClosingTwice) {
    RootStage stage;
    stage.setLogin(Login::SignedIn);
    EXPECT_FALSE(stage.root->isTESSELUIShowing());

    stage.root->showTESSELUI();
    ASSERT_TRUE(stage.root->isTESSELUIShowing());
    // Kept to compare addresses later: both the second call while open and the opening after a
    // close must come back to this same window.
    platform::ui::Window* const window = stage.root->mainWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isKey());
    EXPECT_EQ(stage.gameEvents(), (std::vector<int>{122}));
    // Without friends the player lands on the friend finder.
    EXPECT_EQ(stage.root->getCurrentScreen(), 2);
    // Searched rather than compared as a whole, because the opening also makes other calls, such
    // as openingView; only the finder matters here.
    Log const first = stage.takeLog();
    EXPECT_NE(std::find(first.begin(), first.end(), "Friends showFriendFinder"), first.end());

    // Again while open: no second event or window, but the sign-in step again.
    stage.setFriends(true);
    stage.root->showTESSELUI();
    EXPECT_EQ(stage.root->mainWindow(), window);
    EXPECT_EQ(stage.gameEvents(), (std::vector<int>{122}));
    EXPECT_EQ(stage.root->getCurrentScreen(), 1);
    // The avatars' observation was renewed, not doubled.
    stage.takeLog();
    // Posting once and getting exactly one updateView is how the test sees a single observer: had
    // the second opening added another, the log would hold the call twice.
    platform::Value loaded = platform::Value::dictionary();
    loaded.set("notifyAvatarsLoaded", true);
    platform::NotificationCenter::defaultCenter().post(DM_LOAD_AVATARS, loaded);
    EXPECT_EQ(stage.takeLog(), (Log{"News updateView"}));

    stage.root->exitAndGoToGamePlay();
    EXPECT_FALSE(stage.root->isTESSELUIShowing());
    EXPECT_EQ(stage.gameEvents(), (std::vector<int>{122, 123}));
    EXPECT_TRUE(stage.game.views()->isKey());
    // The game's window is in front again: the touches reach its floating logo, not the closed
    // UI's window.
    ASSERT_FALSE(platform::ui::Window::stack().empty());
    EXPECT_EQ(platform::ui::Window::stack().back(), stage.game.views());
    // The screen stays as it was for the next opening.
    EXPECT_TRUE(stage.takeLog().empty());
    // Closed, the avatars no longer reach the screens.
    platform::NotificationCenter::defaultCenter().post(DM_LOAD_AVATARS, loaded);
    EXPECT_TRUE(stage.takeLog().empty());

    // Closing a UI that is already closed must not tell the game a second time.
    stage.root->exitAndGoToGamePlay();
    EXPECT_EQ(stage.gameEvents(), (std::vector<int>{122, 123}));

    // A later opening reuses the window.
    stage.root->showTESSELUI();
    EXPECT_EQ(stage.root->mainWindow(), window);
    EXPECT_EQ(stage.gameEvents(), (std::vector<int>{122, 123, 122}));
    // Destroys the root while its UI is open, before the stage would do it, so the events of its
    // end can still be read. Only the last event is checked; what comes just before it is left
    // open.
    stage.root.reset();
    EXPECT_EQ(stage.gameEvents().back(), 125);
}

TEST(TESSELUIMainViewController, OlderSystemsMakeTheWindowAgainAtEachOpening) {
    struct Case {
        char const* version;
        bool newWindow;
    };
    // The "4" without a dot counts as an older system too, although the next test expects
    // majorSystemVersion to give -1 for a number in that form.
    Case const cases[] = {{"4.3.1", true}, {"4", true}, {"5.0", false}, {"6.1.0", false}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.version);
        RootStage stage;
        // Set after the root was built and still expected to take effect, so the root may not
        // settle the version for good in its constructor.
        RootStage::TESSEL_UIMainViewControllerTestVersion(c.version);
        stage.setLogin(Login::SignedIn);
        stage.root->showTESSELUI();
        EXPECT_EQ(stage.root->mFirmware4OrEarlierVersion, c.newWindow);
        stage.root->exitAndGoToGamePlay();
        // Runs the work still waiting in the loop before looking at the window, so that a release
        // put off until after the closing has happened by then.
        stage.sdk.loop.runPending();
        EXPECT_EQ(stage.root->mainWindow() == nullptr, c.newWindow);
        stage.root->showTESSELUI();
        EXPECT_TRUE(stage.root->mainWindow());
        EXPECT_TRUE(stage.root->isTESSELUIShowing());
    }
}

// Takes the number before the first dot, all its digits, so "12.0.1" gives 12 and not 1. A text
// without a dot gives -1, even when it is a plain number like "6", and so does an empty one.
TEST(TESSELUIMainViewController, MajorSystemVersion) {
    EXPECT_EQ(TESSELUIMainViewController::majorSystemVersion("4.3"), 4);
    EXPECT_EQ(TESSELUIMainViewController::majorSystemVersion("12.0.1"), 12);
    EXPECT_EQ(TESSELUIMainViewController::majorSystemVersion("6"), -1);
    EXPECT_EQ(TESSELUIMainViewController::majorSystemVersion(""), -1);
}

TEST(TESSELUIMainViewController, TheFloatingLogoComesBackAfterClosingOrNot) {
    struct Case {
        bool shownBefore;
        bool expanded;
        bool shownAfter;
    };
    // The logo stays away in one case only: it was hidden before and the UI was opened expanded.
    // Hidden but opened from the logo, it comes back, since the logo is then the player's way in
    // again.
    Case const cases[] = {
        {true, false, true},
        {true, true, true},
        {false, false, true},
        {false, true, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.shownBefore ? "shown" : "hidden") +
                     (c.expanded ? ", opened expanded" : ", opened from the logo"));
        RootStage stage;
        stage.setLogin(Login::SignedIn);
        stage.root->showLogoButton(CORVID_LOGO_TOP_LEFT);
        ASSERT_TRUE(stage.root->mTESSELLogoIcon);
        EXPECT_EQ(stage.root->mTESSELLogoIcon->superview(), stage.game.views());
        // Set straight on the icon that showLogoButton has just made, to give the state before the
        // opening. The icon has to exist first, hence the assertion above.
        stage.root->mTESSELLogoIcon->setHidden(!c.shownBefore);
        stage.root->setShowUIFullExpand(c.expanded);
        stage.root->showTESSELUI();
        // Holds in all four cases: while the UI is open the logo is out of sight, whatever it was
        // before.
        EXPECT_FALSE(stage.root->isLogoButtonShowing());
        stage.root->exitAndGoToGamePlay();
        EXPECT_EQ(stage.root->isLogoButtonShowing(), c.shownAfter);
    }
}

TEST(TESSELUIMainViewController, TheLogoPressOpensTheUIOnce) {
    RootStage stage;
    stage.setLogin(Login::SignedIn);
    stage.root->showLogoButton(CORVID_LOGO_TOP_LEFT);
    stage.root->tesselLogoPressed();
    EXPECT_TRUE(stage.root->isTESSELUIShowing());
    EXPECT_EQ(stage.root->getTesselSource(), "Corvid UI Button");
    // The second press finds the UI open and must not send the opening event again. Mind the two
    // similar names: tesselLogoPressed is the floating logo over the game, logoPressed the one in
    // the bars.
    stage.root->tesselLogoPressed();
    EXPECT_EQ(stage.gameEvents(), (std::vector<int>{122}));
    // The bars' logo leads back to the game.
    stage.root->logoPressed();
    EXPECT_FALSE(stage.root->isTESSELUIShowing());
}

TEST(TESSELUIMainViewController, PauseAndResume) {
    RootStage stage;
    stage.setLogin(Login::SignedIn);
    stage.setFriends(true);
    stage.root->showTESSELUI();
    stage.takeLog();
    stage.root->pause();
    // The whole log is compared, so pausing must tell the current screen and must not close it.
    EXPECT_EQ(stage.takeLog(), (Log{"News pausingView"}));
    stage.root->resume();
    EXPECT_TRUE(stage.root->mainWindow()->isKey());
    EXPECT_TRUE(stage.root->isTESSELUIShowing());
    // Resuming runs the opening again: the player is taken to the news again, with no event.
    EXPECT_EQ(stage.root->getCurrentScreen(), 1);
    EXPECT_EQ(stage.gameEvents(), (std::vector<int>{122}));
}

TEST(TESSELUIMainViewController, ClosingFromTheInvitesTabResetsTheirBadge) {
    RootStage stage;
    stage.setLogin(Login::SignedIn);
    stage.setFriends(true);
    stage.root->showTESSELUI();
    // The cast is valid only because this stage registered RecordingScreen for the news class. The
    // tab is set after the opening, so the screen exists, and before the closing, which asks for
    // it.
    static_cast<RecordingScreen*>(stage.root->mNewsViewController.get())->feedTab = 1;
    stage.takeLog();
    stage.root->exitFromCorvid();
    // Exactly one call: leaving the UI resets the badge but sends no closingView, as the screen
    // stays in place for the next opening.
    EXPECT_EQ(stage.takeLog(), (Log{"News checkResetInvitesBadgeCount"}));
    // Closed, leaving does nothing.
    stage.root->exitFromCorvid();
    EXPECT_EQ(stage.gameEvents(), (std::vector<int>{122, 123}));
}

// Where a layout puts the bars, the panel background and the screen.
struct Places {
    Rect catBar;
    bool navBarShown;
    // Empty where the layout shows no panel. The view may then be missing or merely be outside the
    // root; the test accepts both.
    std::optional<Rect> panel;
    Rect screen;
};

// One way of opening the UI. The orientation goes into the device facts and the utilities alike; 1
// is upright and 3 is a landscape one.
struct ModeCase {
    char const* name;
    bool tablet;
    int mode;
    int orientation;
    Rect rootFrame;
    Places places;
};

TEST(TESSELUIMainViewController, LayoutModesPlaceTheViews) {
    // The bars' layouts: navigation bar 320 x 44, bottom bar 320 x 50, side bar 70 x 300.
    Places const portrait = {{0, 430, 320, 50}, true, std::nullopt, {0, 22, 320, 480 - 72}};
    // The screen starts 22 above the top edge and is 342 high, so it ends at 342 - 22 = 320, the
    // bottom of a phone held in landscape.
    Places const landscape = {{0, 5, 70, 300}, false, Rect{80, 0, 320, 422}, {80, -22, 320, 342}};
    // The panel begins at 85, which leaves 15 beside the 70 wide side bar. The screen begins 22
    // below the panel's top, at 10 + 22 = 32, half the height of the 44 high navigation bar.
    Places const tablet = {{0, 10, 70, 300}, true, Rect{85, 10, 320, 480}, {85, 32, 320, 480}};
    Places universalLandscape = landscape;
    universalLandscape.navBarShown = true;
    ModeCase const cases[] = {
        {"portrait phone", false, 0, 1, {0, 0, 320, 480}, portrait},
        {"landscape phone", false, 1, 3, {0, 0, 480, 320}, landscape},
        {"tablet landscape", true, 2, 3, {0, 0, 1024, 768}, tablet},
        {"tablet portrait", true, 2, 1, {0, 0, 768, 1024}, tablet},
        {"universal portrait", false, 3, 1, {0, 0, 320, 480}, portrait},
        // Opened in landscape the bar stays: only a turn to landscape takes it out.
        {"universal landscape", false, 3, 3, {0, 0, 480, 320}, universalLandscape},
    };
    for (ModeCase const& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ui::DeviceFacts device =
            c.tablet ? platform::ui::DeviceFacts::tablet() : platform::ui::DeviceFacts::phone();
        // Both orientations are set before the stage is built, because its constructor passes the
        // facts on at once.
        device.interfaceOrientation = c.orientation;
        device.statusBarOrientation = c.orientation;
        RootStage stage(device, c.mode);
        // The root is given this object as well as the device facts, so the two must agree before
        // the UI opens.
        stage.utilities.setOrientation(c.orientation);
        stage.setLogin(Login::SignedIn);
        stage.setFriends(true);
        stage.root->showTESSELUI();
        TESSELUIMainViewController& root = *stage.root;
        EXPECT_EQ(root.view()->frame(), c.rootFrame);
        EXPECT_EQ(root.mCatBar->view()->frame(), c.places.catBar);
        EXPECT_EQ(stage.inRootView(root.mNavBar->view().get()), c.places.navBarShown);
        if (c.places.panel) {
            ASSERT_TRUE(root.defaultBGImgView);
            EXPECT_EQ(root.defaultBGImgView->frame(), *c.places.panel);
            EXPECT_TRUE(stage.inRootView(root.defaultBGImgView.get()));
        } else {
            EXPECT_FALSE(root.defaultBGImgView && stage.inRootView(root.defaultBGImgView.get()));
        }
        ASSERT_TRUE(root.currentViewController());
        EXPECT_EQ(root.currentViewController()->view()->frame(), c.places.screen);
        // The category bar stays over the screens.
        EXPECT_EQ(root.view()->subviews().back().get(), root.mCatBar->view().get());
        EXPECT_TRUE(root.mBGImage->image());
        // Zero in the landscape phone mode only. The universal layout keeps 44 even in landscape,
        // where its bar is still shown after an opening.
        EXPECT_EQ(root.getNavBarHeight(), c.mode == 1 ? 0 : 44);
        EXPECT_EQ(root.getCatBarHeight(), root.layout().isPortraitLayout() ? 50 : 0);
    }
}

TEST(TESSELUIMainViewController, TheTabletHeaderBarSitsOverThePanelWithoutItsLogo) {
    platform::ui::DeviceFacts device = platform::ui::DeviceFacts::tablet();
    RootStage stage(device, CORVID_UI_MODE_IPAD);
    stage.setLogin(Login::SignedIn);
    stage.root->showTESSELUI();
    Rect const nav = stage.root->mNavBar->view()->frame();
    EXPECT_EQ(nav.x, 85);
    EXPECT_EQ(nav.y, 10);
    EXPECT_TRUE(stage.root->mNavBar->mLogoImgView->isHidden());
    // The logo on the right takes the side bar and the panel to the right.
    stage.root->exitAndGoToGamePlay();
    stage.root->setLogoPosition(CORVID_LOGO_TOP_RIGHT);
    stage.root->showTESSELUI();
    // The right side mirrors the left: the bar ends at the screen's edge, 1024 - 70 = 954, and the
    // 320 wide panel keeps its distance of 85 from that edge, 1024 - 85 - 320 = 619.
    EXPECT_EQ(stage.root->mCatBar->view()->frame().x, 1024 - 70);
    EXPECT_EQ(stage.root->getContentXOffset(), 1024 - 85 - 320);
}

TEST(TESSELUIMainViewController, AutorotationByMode) {
    struct Case {
        int mode;
        std::vector<bool> accepts;  // for orientations 1 to 4
    };
    // The phone modes each take their own pair of orientations and the tablet takes all four. The
    // universal mode, 3, is missing because its answers also depend on a rebuild and have a test
    // of their own.
    Case const cases[] = {
        {0, {true, true, false, false}},
        {1, {false, false, true, true}},
        {2, {true, true, true, true}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.mode);
        RootStage stage(
            c.mode == 2 ? platform::ui::DeviceFacts::tablet() : platform::ui::DeviceFacts::phone(),
            c.mode);
        stage.root->showTESSELUI();
        // Orientations count from 1 and the vector from 0, hence the o - 1. All four are asked of
        // the same open root, one after the other.
        for (int o = 1; o <= 4; ++o)
            EXPECT_EQ(stage.root->shouldAutorotateToInterfaceOrientation(o),
                      c.accepts[static_cast<size_t>(o - 1)])
                << o;
    }
}

TEST(TESSELUIMainViewController, TheTabletTurnMovesThePanelAndTheBackground) {
    RootStage stage(platform::ui::DeviceFacts::tablet(), CORVID_UI_MODE_IPAD);
    stage.setLogin(Login::SignedIn);
    stage.setFriends(true);
    stage.root->setLogoPosition(CORVID_LOGO_BOTTOM_RIGHT);
    stage.root->showTESSELUI();
    stage.takeLog();
    // The question is not a mere query: answering it moves the views, which is why the frames are
    // checked right after it with no further call.
    EXPECT_TRUE(stage.root->shouldAutorotateToInterfaceOrientation(1));
    EXPECT_EQ(stage.root->mBGImage->frame(), (Rect{0, 0, 768, 1024}));
    EXPECT_EQ(stage.root->mCatBar->view()->frame().x, 768 - 70);
    // Logo on the right and the tablet upright: 768 - 85 - 320 = 363. The navigation bar, the
    // screen and the panel background must share this value, or the panel would come apart.
    float const panelX = 768 - 85 - 320;
    EXPECT_EQ(stage.root->mNavBar->view()->frame().x, panelX);
    EXPECT_EQ(stage.root->currentViewController()->view()->frame().x, panelX);
    EXPECT_EQ(stage.root->defaultBGImgView->frame().x, panelX);
    EXPECT_EQ(stage.takeLog(), (Log{"News orientationChanged"}));
    EXPECT_EQ(stage.root->resizeBGImage(900), 900);
    EXPECT_TRUE(stage.root->shouldAutorotateToInterfaceOrientation(4));
    EXPECT_EQ(stage.root->mBGImage->frame(), (Rect{0, 0, 1024, 768}));
    // The height asked for is held within limits. Upright, 900 fits and stays; in landscape it is
    // cut to 748, 20 less than the 768 high screen; and 300 is raised to 425 further down.
    EXPECT_EQ(stage.root->resizeBGImage(900), 748);
    EXPECT_EQ(stage.root->defaultBGImgView->frame().height, 748);
    EXPECT_EQ(stage.root->resizeBGImage(300), 425);
}

TEST(TESSELUIMainViewController, TheUniversalLayoutRebuildsItsBarsOnATurn) {
    RootStage stage(platform::ui::DeviceFacts::phone(), CORVID_UI_MODE_UNIVERSAL);
    stage.utilities.setOrientation(1);
    stage.setLogin(Login::SignedIn);
    stage.setFriends(true);
    stage.root->showTESSELUI();
    // The bars are read through the root again after each turn and not kept in variables, because
    // the turn rebuilds them.
    TESSELUIMainViewController& root = *stage.root;
    ASSERT_EQ(root.mCatBar->mHighlightedCat(), 1);
    // Asks for the orientation the UI already has and then drops the log, so the calls checked
    // below belong to the turn to landscape alone.
    EXPECT_TRUE(root.shouldAutorotateToInterfaceOrientation(1));
    stage.takeLog();

    // The first question for a new orientation rebuilds, even for one the layout refuses.
    EXPECT_TRUE(root.shouldAutorotateToInterfaceOrientation(3));
    EXPECT_EQ(root.mCatBar->view()->frame(), (Rect{0, 5, 70, 300}));
    // The rebuilt bar must get the old selection back; the news is still the open screen.
    EXPECT_EQ(root.mCatBar->mHighlightedCat(), 1);
    EXPECT_FALSE(stage.inRootView(root.mNavBar->view().get()));
    EXPECT_EQ(root.currentViewController()->view()->frame(), (Rect{80, -22, 320, 342}));
    ASSERT_TRUE(root.defaultBGImgView);
    EXPECT_EQ(root.defaultBGImgView->frame(), (Rect{80, 0, 320, 422}));
    EXPECT_EQ(root.mBGImage->frame(), (Rect{0, 0, 480, 320}));
    EXPECT_EQ(stage.takeLog(), (Log{"News orientationChanged"}));
    // The other landscape is a new orientation too: rebuilt, and taken.
    EXPECT_TRUE(root.shouldAutorotateToInterfaceOrientation(4));

    EXPECT_TRUE(root.shouldAutorotateToInterfaceOrientation(1));
    EXPECT_EQ(root.mCatBar->view()->frame(), (Rect{0, 430, 320, 50}));
    EXPECT_TRUE(stage.inRootView(root.mNavBar->view().get()));
    // The background made for landscape still exists after the turn back, so the test asks whether
    // it is in the root, not whether it is null.
    EXPECT_FALSE(stage.inRootView(root.defaultBGImgView.get()));
    // The height is 480 less the two bars, of which 22 of the navigation bar's 44 are given back:
    // 480 - (44 + 50 - 22) = 408, the same as when opened upright.
    EXPECT_EQ(root.currentViewController()->view()->frame(),
              (Rect{0, 22, 320, 480 - (44 + 50 - 22)}));
    EXPECT_EQ(root.mBGImage->frame(), (Rect{0, 0, 320, 480}));
    // The same orientation again is an ordinary question of the portrait layout.
    EXPECT_TRUE(root.shouldAutorotateToInterfaceOrientation(1));
}

TEST(TESSELUIMainViewController, TheFloatingLogoTurnsWithTheGame) {
    struct Case {
        int mode;
        int orientation;
        int position;
        Rect frame;  // on the phone's 320 x 480 points, the logo 44 x 44, offsets 10 and 1
        int quarterTurns;
    };
    // The game's view is not turned, so the logo is placed in upright coordinates. Top left in
    // orientation 3 and bottom right in orientation 4 are the same corner there, x 320 - 44 - 1 =
    // 275 and y 10, and only the turns, 1 and 3, tell them apart.
    Case const cases[] = {
        // Upside down, a top-left logo is drawn at the screen's bottom right, turned by half.
        {0, 2, CORVID_LOGO_TOP_LEFT, {320 - 44 - 10, 480 - 44 - 1, 44, 44}, 2},
        {0, 1, CORVID_LOGO_TOP_LEFT, {10, 1, 44, 44}, 0},
        {1, 3, CORVID_LOGO_TOP_LEFT, {320 - 44 - 1, 10, 44, 44}, 1},
        {1, 4, CORVID_LOGO_BOTTOM_RIGHT, {320 - 44 - 1, 10, 44, 44}, 3},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.orientation));
        RootStage stage(platform::ui::DeviceFacts::phone(), c.mode);
        // Makes the icon, which the frame and the turn are read from below. The social UI itself
        // is never opened in this test.
        stage.root->showLogoButton(c.position);
        stage.root->setLogoPosition(c.position);
        stage.root->setShowCorvidUIFirstTimeOrientation(c.orientation);
        EXPECT_TRUE(stage.root->showCorvidUIFirstTimeCalled);
        EXPECT_EQ(stage.root->mTESSELLogoIcon->frame(), c.frame);
        EXPECT_EQ(stage.root->mTESSELLogoIcon->transform(),
                  platform::ui::Transform::rotation(c.quarterTurns));
    }
}

TEST(TESSELUIMainViewController, DeepLinks) {
    struct Case {
        std::optional<std::string> link;
        int screen;
        Log log;  // after the opening, which takes a player without friends to the finder
    };
    // What an opening without any link would do once more for a player without friends. A link
    // that is missing or not understood therefore ends in this same log.
    Log const finder = {"Friends showFriendFinder"};
    Log const updates = {"Friends closingView", "News openingView", "News leftTabPressed"};
    // Links are matched in full after their escapes are decoded: the escaped form works like the
    // plain one, but a trailing slash or a byte that cannot be UTF-8 makes the link unknown. The
    // my-friends link opens nothing, as that screen is already shown. The settings link has no
    // loaded profile to hand over and so ends on the profile.
    Case const cases[] = {
        {"qkcorvid://feeds/updates", 1, updates},
        {"qkcorvid://feeds/invites",
         1,
         {"Friends closingView", "News openingView", "News rightTabPressed"}},
        {"qkcorvid://friends/myfriends", 2, {"Friends leftTabPressed"}},
        {"qkcorvid://friends/addfriends", 2, finder},
        {"qkcorvid://profile/myprofile", 3, {"Friends closingView", "Profile openingView"}},
        {"qkcorvid://profile/settings",
         3,
         {"Settings setMMyProfile none", "Friends closingView", "Profile openingView"}},
        {"qkcorvid://login", 2, finder},
        {"qkcorvid%3A%2F%2Ffeeds%2Fupdates", 1, updates},
        {"qkcorvid://feeds/updates/", 2, finder},
        {"qkcorvid://feeds/%FF", 2, finder},
        {std::nullopt, 2, finder},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.link.value_or("none"));
        RootStage stage;
        stage.setLogin(Login::SignedIn);
        stage.root->setShowUIFullExpand(true);
        stage.root->landOnTESSELScreen(c.link);
        EXPECT_TRUE(stage.root->isTESSELUIShowing());
        EXPECT_EQ(stage.root->getCurrentScreen(), c.screen);
        Log const log = stage.takeLog();
        // Each run begins with these two calls, made by the opening before the link is looked at.
        // They are checked and cut off, so the table lists only what the link adds.
        Log const opening = {"Friends openingView", "Friends showFriendFinder"};
        // An assertion that stops the case, because the iterators below reach two entries into the
        // log.
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(Log(log.begin(), log.begin() + 2), opening);
        EXPECT_EQ(Log(log.begin() + 2, log.end()), c.log);
    }
}

TEST(TESSELUIMainViewController, ADeepLinkWaitsWhileTheSignInRuns) {
    RootStage stage;
    stage.setLogin(Login::SigningIn);
    stage.root->landOnTESSELScreen(std::string("qkcorvid://profile/myprofile"));
    EXPECT_TRUE(stage.root->isTESSELUIShowing());
    EXPECT_EQ(stage.root->getCurrentScreen(), 0);
    // While the sign-in runs no screen opens, and the link is kept here for later instead of being
    // lost.
    EXPECT_EQ(stage.root->mLandingPageURL, "qkcorvid://profile/myprofile");
    EXPECT_TRUE(stage.root->mAutoLoggingIn);
    EXPECT_TRUE(TESSEL_PopupMessageManager::getSharedInstance()->popupMessageViewController());
    // With a screen open the link is opened at once (the sign-in still running does nothing).
    stage.root->gotoScreen(1, platform::Value());
    stage.root->landOnTESSELScreen(std::string("qkcorvid://profile/settings"));
    // The second link did not go through the waiting place, so the first one is still there.
    EXPECT_EQ(stage.root->mLandingPageURL, "qkcorvid://profile/myprofile");
}

TEST(TESSELUIMainViewController, ModeSettingAndTheTextColour) {
    RootStage tablet(platform::ui::DeviceFacts::tablet(), CORVID_UI_MODE_IPAD);
    // The stage has already put the root in the tablet mode. On a tablet the request for the
    // universal mode is not taken, and the old mode stays.
    tablet.root->setTESSELUIMode(CORVID_UI_MODE_UNIVERSAL);
    EXPECT_EQ(tablet.root->getTESSELUIMode(), CORVID_UI_MODE_IPAD);
    tablet.root->setCustomTextColor(platform::ui::Color::rgb(10, 20, 30));
    EXPECT_EQ(tablet.root->getCustomTextColor(), platform::ui::Color::rgb(10, 20, 30));
}

TEST(TESSELUIMainViewController, BadInputGivesALogLineAndTheDefault) {
    // A bundle without the root's pictures: the views are made without them.
    RootStage stage(platform::ui::DeviceFacts::phone(), CORVID_UI_MODE_PORTRAIT_PHONE, false);
    stage.setLogin(Login::SignedIn);
    stage.setFriends(true);
    stage.root->showTESSELUI();
    ASSERT_TRUE(stage.root->isTESSELUIShowing());
    // The image view itself is there and only its picture is missing, so the layout can still
    // place it.
    EXPECT_FALSE(stage.root->mBGImage->image());
    stage.takeLog();
    // A notification without its value, or with another kind, changes nothing.
    platform::NotificationCenter::defaultCenter().post(DM_LOAD_AVATARS);
    platform::Value wrongKind = platform::Value::dictionary();
    // A text where a boolean is expected. It must not count as true, or the news screen would get
    // an updateView.
    wrongKind.set("notifyAvatarsLoaded", "yes");
    platform::NotificationCenter::defaultCenter().post(DM_LOAD_AVATARS, wrongKind);
    EXPECT_TRUE(stage.takeLog().empty());
    // An unknown screen number leaves no screen; going back returns to the last one.
    stage.root->gotoScreen(-3, platform::Value());
    EXPECT_EQ(stage.root->currentViewController(), nullptr);
    // The -3 was stored as the current number and 1 as the previous one, so a step back finds the
    // news again.
    stage.root->goBackToPreviousScreen();
    EXPECT_EQ(stage.root->getCurrentScreen(), 1);
}

TEST(TESSELUIMainViewController, AScreenClassNobodyRegisteredIsABareTitledScreen) {
    std::shared_ptr<TESSELUIViewController> const screen =
        MakeTESSELScreen("TESSEL_NoSuchViewController", "TESSEL_NoSuchLayout", "Somewhere");
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->getNavTitle(), "Somewhere");
    EXPECT_FALSE(screen->view()->subviews().empty());
}

// The open root of the tablet layout in landscape over a game frame, on Mesa.
class RootOnMesa : public ::testing::Test {
protected:
    // With friends set, the opening lands on the news, which the screenshot test reads from the
    // title. The assertion comes before the driver because the driver takes the main window by
    // reference.
    void SetUp() override {
        stage =
            std::make_unique<RootStage>(platform::ui::DeviceFacts::tablet(), CORVID_UI_MODE_IPAD);
        stage->setLogin(Login::SignedIn);
        stage->setFriends(true);
        stage->root->showTESSELUI();
        ASSERT_TRUE(stage->root->isTESSELUIShowing());
        driver = std::make_unique<platform::ui::UiDriver>(*stage->root->mainWindow());
        driver->settle();
    }
    // The driver works on a window that belongs to the root inside the stage, so it has to go
    // first.
    void TearDown() override {
        driver.reset();
        stage.reset();
    }

    std::unique_ptr<RootStage> stage;
    std::unique_ptr<platform::ui::UiDriver> driver;
};

// Compares red, green and blue and ignores alpha; a difference equal to the tolerance still
// passes. The subtraction is done in int, so a darker pixel gives a negative number and does not
// wrap around.
bool near(std::array<uint8_t, 4> pixel, std::array<int, 3> rgb, int tolerance = 12) {
    for (size_t i = 0; i < 3; ++i) {
        if (std::abs(pixel[i] - rgb[i]) > tolerance)
            return false;
    }
    return true;
}

TEST_F(RootOnMesa, TheOpenRootIsComposedOverTheGameTheRightWayUp) {
    using platform::GlesApi;
    // Made before any other GL object and so destroyed after them, which keeps the context in
    // place while they are used and released.
    std::unique_ptr<platform::EglContext> context = testsupport::makeCurrentContext(GlesApi::ES2_0);
    ASSERT_TRUE(context);
    std::unique_ptr<midp::GLES> gles(midp::GLES::InstanceCachedGLES20());
    platform::HeadlessDrawable drawable(GlesApi::ES2_0, platform::ColorFormat::RGBA8);
    GLuint const framebuffer = testsupport::makeViewFramebuffer(*gles, drawable);
    ASSERT_NE(framebuffer, 0u);
    platform::ui::OverlayRenderer renderer(GlesApi::ES2_0);
    // The game's frame: pure green.
    testsupport::drawRect(GlesApi::ES2_0, 0, 0, 768, 1024, 0, 1, 0);
    // Lets the UI come to rest before it is drawn, so the picture does not catch a half-finished
    // animation.
    driver->settle();
    // Comes after the game's rectangle, because the UI is blended over what the framebuffer
    // already holds.
    renderer.composite(framebuffer, true);
    ASSERT_TRUE(drawable.present());
    std::vector<uint8_t> const picture = drawable.landscapeFrame();

    // Around the panel the game shows through the dimming layer, green and darker.
    auto const dimmed = testsupport::landscapePixel(picture, 900, 700);
    // The game's green was drawn at full strength, so a value between 30 and 140 shows both that
    // the game is visible and that a layer darkens it. The pixel then serves as the reference for
    // the samples below.
    EXPECT_GT(dimmed[1], 30);
    EXPECT_LT(dimmed[1], 140);
    EXPECT_LT(dimmed[0], 20);
    // The side bar stands at the left from y 10 down, not green; below it the dimmed game.
    auto const bar = testsupport::landscapePixel(picture, 35, 150);
    // The point lies inside the bar's frame, x 0 to 70 and y 10 to 310. Its colour depends on the
    // picture, so the test only rules out a clearly green pixel, one where green leads both red
    // and blue by more than 40.
    EXPECT_FALSE(bar[1] > bar[0] + 40 && bar[1] > bar[2] + 40);
    auto const belowBar = testsupport::landscapePixel(picture, 35, 600);
    EXPECT_TRUE(near(belowBar, {dimmed[0], dimmed[1], dimmed[2]}));
    // The header bar over the panel at the top, the panel's screens below it.
    auto const header = testsupport::landscapePixel(picture, 200, 30);
    // At x 200 and y 30 the point is inside the header bar, which starts at 85, 10 and is 320 x
    // 44. It only has to differ from the dimmed game.
    EXPECT_FALSE(near(header, {dimmed[0], dimmed[1], dimmed[2]}));
    // The bottom right corner, where a turned picture would put the bar, is game.
    auto const corner = testsupport::landscapePixel(picture, 1000, 150);
    EXPECT_TRUE(near(corner, {dimmed[0], dimmed[1], dimmed[2]}));
}

TEST_F(RootOnMesa, AScreenshotOfTheOpenRootShowsItsBarsAndScreen) {
    EXPECT_EQ(driver->contentProblems(), std::vector<std::string>{});
    // The bars and the screen's title are there to be seen.
    EXPECT_EQ(stage->root->mNavBar->mTitleLblView->text(), "News");
    // The open screen is the news, so this text comes from the category bar and not from the
    // title.
    EXPECT_TRUE(driver->find("Friends"));
    testsupport::TempDir folder;
    ASSERT_TRUE(driver->writePng(folder.file("social_root_tablet_landscape.png")));
    // The size only shows that a real picture was written; what is in it is judged by the checks
    // above and by eye.
    EXPECT_GT(std::filesystem::file_size(folder.file("social_root_tablet_landscape.png")), 1000u);
}

}  // namespace
