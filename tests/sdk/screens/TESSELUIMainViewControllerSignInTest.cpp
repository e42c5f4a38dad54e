// The social UI root's sign-in hand-off, its popups and the message composers, on a started SDK
// with the root opened in its own window: the popup queue as the root drives it, the loading
// popup below an error popup, the server errors' tracking by screen, the hand-off after a
// sign-in, the auto-login's results, a cancelled wait, a burst of server errors, the composers
// with their frames, the invitation's logo address, and two screenshots of the open root.
#include "sdk/screens/TESSELUIMainViewController.h"

#include "content/BundleBuilder.h"
#include "content/demo/SocialBarPictures.h"
#include "content/demo/SocialPictures.h"
#include "content/demo/SocialPopupPictures.h"
#include "content/demo/SocialRootPictures.h"
#include "platform/app/NotificationCenter.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/PropertyList.h"
#include "platform/services/Reachability.h"
#include "platform/ui/DeviceFacts.h"
#include "platform/ui/OverlayBuffer.h"
#include "platform/ui/UiDriver.h"
#include "sdk/core/AccountModule.h"
#include "sdk/core/CorvidState.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/social/QKMTX_TESSELData.h"
#include "sdk/social/TESSEL_DataManager.h"
#include "support/BuildPaths.h"
#include "support/SdkStartup.h"
#include "support/SocialTexts.h"
#include "support/SwitchableAccount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using platform::ComposeResult;
using platform::MessageComposer;
using platform::Value;
using platform::ui::Rect;
using platform::ui::View;

// These texts go into the string table under their keys in SetUp and come back in the
// expectations, so a popup that shows one has really looked it up.
constexpr char DISMISS[] = "Dismiss";
constexpr char NOT_REACHED[] = "The server cannot be reached.";
constexpr char NO_TEXT[] = "No texting here.";
constexpr char NO_MAIL[] = "No mail here.";
constexpr char JOIN_TITLE[] = "Join me!";
constexpr char JOIN_TEXT[] = "Run with me.";

// Remembers which hooks the root sent it.
class RecordingScreen : public TESSELUIViewController {
public:
    std::string getNavTitle() override { return "Recording"; }
    // This appends and does not call the base class, so the last entry of the list is the newest
    // hook; the auto-login test tells a resumed screen from a newly opened one by it.
    void resumingView() override { calls.push_back("resumingView"); }
    void openingView() override { calls.push_back("openingView"); }
    std::vector<std::string> calls;

protected:
    // A plain view is enough here: the tests look at its frame, its place in the root and whether
    // it takes touches, not at its content.
    void loadView() override { setView(std::make_shared<View>(Rect{0, 0, 320, 400})); }
};

// A started SDK with the social pictures and the texts the root's popups show, and a root
// made for a tablet (layout mode 2) but not opened.
class RootSignIn : public ::testing::Test {
protected:
    // The bundle on disk has to be complete before the SDK starts, and the screen classes have to
    // be registered before a root opens a screen. A failed ASSERT here skips the test body, but
    // TearDown still runs, so the clean-up has to cope with a root that was never made.
    void SetUp() override {
        content::BundleBuilder bundle(testsupport::demoSourcesFolder(),
                                      sdk.folders.bundle().path());
        content::demo::social::writeSocialPictures(bundle);
        content::demo::social::writeSocialBarPictures(bundle);
        content::demo::social::writeSocialPopupPictures(bundle);
        content::demo::social::writeSocialRootPictures(bundle);
        ASSERT_TRUE(bundle.errors().empty());
        // The texts live in an optional so that they can be constructed here, once the pictures
        // have gone into the same bundle folder, and not together with the fixture.
        texts.emplace(sdk.folders.bundle().path(),
                      testsupport::SocialTexts::Entries{
                          {"TESSEL_ERROR_ERROR_TITLE_STR", "Error"},
                          {"TESSEL_NEWS_DISMISS_STR", DISMISS},
                          {"TESSEL_ERROR_Corvid_NET_NOT_REACHED_STR", NOT_REACHED},
                          {"TESSEL_FRIENDS_DEVICE_DOESNT_SUPPORT_TEXT_MSG_STR", NO_TEXT},
                          {"TESSEL_FRIENDS_EMAIL_ACCOUNT_NOT_SETUP_ON_DEVICE_STR", NO_MAIL},
                          {"TESSEL_EMAIL_INVITE_SUBJECT_STR", "Come along"},
                          {"TESSEL_STRING_JOIN_TESSEL_TITLE_STR", JOIN_TITLE},
                          {"TESSEL_STRING_JOIN_TESSEL_STR", JOIN_TEXT},
                          {"TESSEL_LOGIN_CONGRATULATIONS_STR", "Congratulations"},
                          {"TESSEL_LOGIN_AUTO_LOGGING_IN_STR", "Signing you in..."},
                          {"TESSEL_LOGIN_SOMETHING_WENT_WRONG_STR", "Something went wrong"}});
        ASSERT_TRUE(texts->written());
        platform::ui::setDeviceFacts(platform::ui::DeviceFacts::tablet());
        sdk.start();
        // The string manager is shared by the whole process and may still hold the texts of an
        // earlier test, so it reads the table again.
        testsupport::SocialTexts::reload();
        // The makers write into the fixture's own members, so news and friends point at whatever
        // screen the root asked for last.
        RegisterTESSELScreenClass("TESSEL_NewsViewController", recordingMaker(news));
        RegisterTESSELScreenClass("TESSEL_FriendsViewController", recordingMaker(friends));
        // The composer's switches and its list of sent messages are static and outlive a test,
        // which is why they are set both here and in TearDown.
        MessageComposer::setCanSendText(true);
        MessageComposer::setCanSendMail(true);
        MessageComposer::setSendingFails(false);
        MessageComposer::clearSentMessages();
        remakeRoot();
    }
    // The root goes first, while the popup manager, the registered makers and the SDK it works
    // with still exist. Everything after it puts process-wide state back, so that the order of the
    // tests does not matter.
    void TearDown() override {
        root.reset();
        TESSEL_PopupMessageManager::freeSharedInstance();
        // The registered makers hold references to members of this fixture. Empty makers replace
        // them before the fixture is destroyed, or a later lookup would write into freed memory.
        RegisterTESSELScreenClass("TESSEL_NewsViewController", {});
        RegisterTESSELScreenClass("TESSEL_FriendsViewController", {});
        MessageComposer::setCanSendText(true);
        MessageComposer::setCanSendMail(true);
        MessageComposer::setSendingFails(false);
        MessageComposer::clearSentMessages();
        platform::setReachabilityOverride(std::nullopt);
        platform::ui::setDeviceFacts(platform::ui::DeviceFacts::tablet());
        tesselData().setCachedAllFriendsIds({});
        // The server switches keep their dates: the next test starts from none.
        ReleaseCorvidState();
    }

    // The popups find the newest root: the old one goes first.
    void remakeRoot() {
        // Assigning the new root directly would construct it while the old one is still alive and
        // destroy the old one afterwards, so the old destructor would run after the new
        // constructor. The reset forces the opposite order.
        root.reset();
        root = std::make_shared<TESSELUIMainViewController>();
    }
    // The returned maker ignores the class name it is given and shares ownership of the screen
    // with the fixture: a test can still read the screen's calls after the root has dropped it.
    // The reference must outlive the registration, which TearDown ends.
    static TESSEL_ScreenMaker recordingMaker(std::shared_ptr<RecordingScreen>& made) {
        return [&made](std::string const&) {
            made = std::make_shared<RecordingScreen>();
            return made;
        };
    }
    static TESSEL_PopupMessageManager& manager() {
        return *TESSEL_PopupMessageManager::getSharedInstance();
    }

    // Opens the root signed in, on News (with friends) or add-friends.
    void openSignedIn(bool withFriends = true) {
        // Both the account and the friend list are set before the root is shown, because the first
        // screen is chosen from them: signed in with friend "7" gives News, signed in with an
        // empty list gives add-friends.
        account.loggedIn = true;
        tesselData().setCachedAllFriendsIds(withFriends ? std::vector<std::string>{"7"}
                                                        : std::vector<std::string>{});
        root->showTESSELUI();
        // Work that the opening has queued on the loop is run here, so a test starts from a
        // settled root.
        sdk.loop.runPending();
    }
    // The result travels as one entry of a dictionary, in the same way that the SDK's observers of
    // DM_AUTO_LOGIN receive it. The value is moved, so the caller's copy is used up.
    void postAutoLogin(Value result) {
        Value info = Value::dictionary();
        info.set("notifyAutoLoginDone", std::move(result));
        platform::NotificationCenter::defaultCenter().post(DM_AUTO_LOGIN, info);
    }
    // Events 80055 logged so far: the two values of each.
    std::vector<std::pair<std::string, std::string>> loadFailures() const {
        std::vector<std::pair<std::string, std::string>> found;
        for (testsupport::LoggedEvent const& event : sdk.loggedEvents())
            if (event.eventType == "80055")
                found.emplace_back(event.value1, event.value2);
        return found;
    }
    // The manager keeps hidden popups in its queue, so the size of errors() says how many wait and
    // this list says how many can be seen. The pointers are borrowed and hold only until a popup
    // is answered.
    std::vector<TESSEL_PopupErrorMessageViewController*> shownErrors() const {
        std::vector<TESSEL_PopupErrorMessageViewController*> shown;
        for (auto const& popup : manager().errors())
            if (!popup->view()->isHidden())
                shown.push_back(popup.get());
        return shown;
    }
    // RGBA of a screen pixel of the root's window, as its overlay hands it on.
    std::array<uint8_t, 4> pixelAt(platform::ui::Point point) const {
        std::array<uint8_t, 4> pixel{};
        int const x = static_cast<int>(point.x);
        int const y = static_cast<int>(point.y);
        root->mainWindow()->overlay()->drain(false, [&](uint8_t const* rgba, auto const&,
                                                        platform::ui::PixelRect) {
            size_t const at = (static_cast<size_t>(y) * platform::ui::OverlayBuffer::WIDTH + x) * 4;
            std::copy_n(rgba + at, 4, pixel.begin());
        });
        return pixel;
    }
    // The position among the subviews is also the stacking order, with later views drawn above
    // earlier ones. A view that is not a direct child gives -1, which compares as lower than any
    // real position.
    int indexIn(View const& container, View const* view) const {
        auto const& subviews = container.subviews();
        for (size_t i = 0; i < subviews.size(); ++i)
            if (subviews[i].get() == view)
                return static_cast<int>(i);
        return -1;
    }

    // Members are destroyed from the bottom up: the root goes before the screens, the account and
    // the texts, and the started SDK goes last. The SDK also has to be constructed first, since
    // the texts are written into its bundle folder.
    testsupport::SdkStartup sdk;
    std::optional<testsupport::SocialTexts> texts;
    testsupport::SwitchableAccount account;
    std::shared_ptr<RecordingScreen> news;
    std::shared_ptr<RecordingScreen> friends;
    std::shared_ptr<TESSELUIMainViewController> root;
};

TEST_F(RootSignIn, TheRootDrivesTheErrorQueueByPriorityAndKeepsTheLoadingPopupBelow) {
    openSignedIn();
    // The popups are added to the root's own view, so the positions of the loading popup, the
    // error popup and other views can be compared inside this one container.
    View& container = *root->view();
    // A server failure (priority 1) gives way to the server's own message (priority 0).
    root->handleServerError(Value());
    // The server's own message is nested: the outer dictionary holds
    // notifyCustomServerErrorMessage, and the dictionary under that key holds userMessage.
    Value custom = Value::dictionary();
    Value message = Value::dictionary();
    message.set("userMessage", "Maintenance tonight");
    custom.set("notifyCustomServerErrorMessage", message);
    root->handleCustomServerErrorMessage(custom);
    // Both errors are in the queue but one is visible. A lower number is more urgent, so the later
    // popup with priority 0 hides the earlier one with priority 1.
    ASSERT_EQ(manager().errors().size(), 2u);
    ASSERT_EQ(shownErrors().size(), 1u);
    EXPECT_EQ(shownErrors()[0]->mErrorPriority, 0);
    EXPECT_EQ(shownErrors()[0]->mMessageLblView->text(), "Maintenance tonight");

    // A load started now stays below the error on display, and so does a view the root adds.
    manager().showPopupLoadingMessage("Loading");
    // The raw pointers serve for comparing positions while both popups are open; they are not used
    // after the front popup has been answered.
    View* const loading = manager().popupMessageViewController()->view().get();
    View* const front = manager().current()->view().get();
    EXPECT_LT(indexIn(container, loading), indexIn(container, front));
    auto extra = std::make_shared<View>(Rect{0, 0, 10, 10});
    root->addSubview(extra);
    // The added view lands directly under the error: if the error sits at position 6, the new view
    // has to be at 5.
    EXPECT_EQ(indexIn(container, extra.get()) + 1, indexIn(container, front));
    // The screens are blocked while popups show; the side bar's logo stays usable.
    EXPECT_FALSE(news->view()->isUserInteractionEnabled());
    EXPECT_FALSE(root->mCatBar->mNewsBtnView->isUserInteractionEnabled());
    EXPECT_TRUE(root->mCatBar->mLogoImgView->isUserInteractionEnabled());

    // Answering the front popup drops the hidden one too, and the error state ends.
    ASSERT_TRUE(root->errorPopupClickedButtonAtIndex(0));
    EXPECT_FALSE(manager().hasErrors());
    EXPECT_FALSE(root->serverError);
    // A second failure of equal urgency waits behind the first and goes with it.
    root->handleServerError(Value());
    // This popup has priority 1 like the server failure before it. A tie does not replace the
    // popup on display, so two are queued and one is shown.
    manager().showPopupErrorMessage("Second", "Also", nullptr, DISMISS, std::nullopt, 1);
    EXPECT_EQ(manager().errors().size(), 2u);
    EXPECT_EQ(shownErrors().size(), 1u);
    // Here the button itself is pressed, not the root's handler as above, and both ways have to
    // empty the whole queue.
    manager().current()->button1Pressed();
    EXPECT_FALSE(manager().hasErrors());
    // Closing the load unblocks the screens and the bar.
    manager().closePopupMessage();
    EXPECT_TRUE(news->view()->isUserInteractionEnabled());
    EXPECT_TRUE(root->mCatBar->mNewsBtnView->isUserInteractionEnabled());
}

TEST_F(RootSignIn, AServerErrorIsTrackedWithTheConnectionAndTheScreen) {
    // A case names the screen to stand on and the connection state, then the two values the
    // tracking event has to carry.
    struct Case {
        int screen;
        bool connected;
        char const* value;
        char const* name;
    };
    // The reason follows the connection alone and the name follows the screen alone. Screens 3 and
    // 5 both report "Profile", while 4 is told apart as "Friend Profile".
    Case const cases[] = {
        {1, true, "Failed to Load", "Newsfeed"}, {2, true, "Failed to Load", "Friends"},
        {3, false, "No connection", "Profile"},  {4, true, "Failed to Load", "Friend Profile"},
        {5, true, "Failed to Load", "Profile"},  {0, false, "No connection", ""},
    };
    openSignedIn();
    for (Case const& c : cases) {
        root->gotoScreen(c.screen, Value(), true);
        // "W" makes the device look connected and "N" makes it look offline, so the result does
        // not depend on the network of the machine that runs the test.
        platform::setReachabilityOverride(c.connected ? std::optional<std::string>("W")
                                                      : std::optional<std::string>("N"));
        // The events of the earlier cases are still in the log, so the count is taken just before
        // the failure and has to grow by exactly one.
        size_t const before = loadFailures().size();
        root->handleServerError(Value());
        auto const failures = loadFailures();
        ASSERT_EQ(failures.size(), before + 1) << c.screen;
        EXPECT_EQ(failures.back(), std::make_pair(std::string(c.value), std::string(c.name)))
            << c.screen;
        ASSERT_NE(manager().current(), nullptr);
        // The popup's text is the same for both connection states; the difference shows in the
        // tracked reason alone.
        EXPECT_EQ(manager().current()->mMessageLblView->text(), NOT_REACHED);
        EXPECT_EQ(manager().current()->mButton1View->title(), DISMISS);
        EXPECT_TRUE(manager().current()->mButton2View->isHidden());
        // The popup is answered before the next case. While the error state lasts, a further
        // failure is swallowed and would log no event.
        root->errorPopupClickedButtonAtIndex(0);
    }
}

TEST_F(RootSignIn, ABurstOfServerErrorsIsOnePopupAndOneEvent) {
    openSignedIn();
    // The errors arrive as notifications, the way the SDK reports them. The first one raises
    // serverError, and the other three find it raised and add neither a popup nor an event.
    for (int i = 0; i < 4; ++i)
        platform::NotificationCenter::defaultCenter().post(DM_SERVER_ERROR, Value());
    EXPECT_TRUE(root->serverError);
    EXPECT_EQ(manager().errors().size(), 1u);
    EXPECT_EQ(loadFailures().size(), 1u);
    // Once answered, the next failure is shown again.
    manager().current()->button1Pressed();
    EXPECT_FALSE(root->serverError);
    platform::NotificationCenter::defaultCenter().post(DM_SERVER_ERROR, Value());
    EXPECT_EQ(manager().errors().size(), 1u);
    // Five posts have given two events: one for the burst of four and one for the failure after
    // the answer.
    EXPECT_EQ(loadFailures().size(), 2u);
}

TEST_F(RootSignIn, ASignInHandsThePlayerOnWithOrWithoutANewAccount) {
    // The screen depends on the friends alone, 1 with and 2 without; the new account decides only
    // whether the success popup appears.
    struct Case {
        bool newAccount;
        bool withFriends;
        int screen;
    };
    for (Case const c :
         {Case{true, true, 1}, Case{false, true, 1}, Case{true, false, 2}, Case{false, false, 2}}) {
        SCOPED_TRACE(std::to_string(c.newAccount) + " " + std::to_string(c.withFriends));
        remakeRoot();
        // A signed-out account makes the root open on the registration UI, which is the state a
        // sign-in has to start from.
        account.loggedIn = false;
        root->showTESSELUI();
        ASSERT_TRUE(root->isRegUIShowing());
        // The loading popup and the raised tesselExited flag are set up on purpose, so that the
        // checks below show authenticationDone clearing them.
        manager().showPopupLoadingMessage("Signing in");
        root->tesselExited = true;

        // The account and the friends have to be in place before authenticationDone, which picks
        // the next screen from them.
        account.loggedIn = true;
        tesselData().setCachedAllFriendsIds(c.withFriends ? std::vector<std::string>{"7"}
                                                          : std::vector<std::string>{});
        root->authenticationDone(c.newAccount);
        EXPECT_EQ(root->mRegViewController, nullptr);
        EXPECT_EQ(manager().popupMessageViewController(), nullptr);
        EXPECT_EQ(root->getCurrentScreen(), c.screen);
        EXPECT_FALSE(root->tesselExited);
        EXPECT_EQ(root->mPopupRegSuccessViewController != nullptr, c.newAccount);
        if (c.newAccount) {
            // This extra owner keeps the popup alive after the root lets go of it, so its
            // superview can still be checked once it has been dismissed.
            std::shared_ptr<TESSEL_PopupRegSuccessViewController> const popup =
                root->mPopupRegSuccessViewController;
            EXPECT_EQ(popup->view()->superview(), root->view().get());
            EXPECT_EQ(popup->delegate, root.get());
            EXPECT_EQ(popup->mTitleLblView->text(), "Congratulations");
            // The screen under the success popup is blocked while the popup is up, and dismissing
            // it has to release the screen again.
            EXPECT_FALSE(root->currentViewController()->view()->isUserInteractionEnabled());
            root->regSuccessPopupDismissed();
            EXPECT_EQ(root->mPopupRegSuccessViewController, nullptr);
            EXPECT_EQ(popup->view()->superview(), nullptr);
        }
        EXPECT_TRUE(root->currentViewController()->view()->isUserInteractionEnabled());
        root->exitAndGoToGamePlay();
    }
}

TEST_F(RootSignIn, TheAutoLoginsEndDependsOnItsResultAndTheScreenShown) {
    // A case pairs the result with the state of the root: whether its UI is showing and whether it
    // already stands on a screen and not on the registration UI.
    struct Case {
        char const* result;
        bool showing;
        bool withScreen;
        // What follows: the screen number, or -1 for the registration UI.
        int screen;
        bool resumed;
        bool welcome;
    };
    // Result "0" leads to the registration UI even from an open screen. "1" and "2" lead to screen
    // 1, resuming it if it was already open, and "2" also asks for the welcome. With the UI closed
    // nothing is opened: the screen stays 0 and no welcome is noted.
    Case const cases[] = {
        {"0", true, false, -1, false, false}, {"0", true, true, -1, false, false},
        {"1", true, false, 1, false, false},  {"1", true, true, 1, true, false},
        {"2", true, false, 1, false, true},   {"2", true, true, 1, true, true},
        {"2", false, false, 0, false, false}, {"", true, false, -1, false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.result) + " " + std::to_string(c.showing) + " " +
                     std::to_string(c.withScreen));
        remakeRoot();
        tesselData().setCachedAllFriendsIds({"7"});
        // Being signed in before the showing is what puts the root on a screen; signed out, it
        // shows the registration UI.
        account.loggedIn = c.withScreen;
        if (c.showing)
            root->showTESSELUI();
        // Showing the root may touch this flag, so it is lowered afterwards: if it is up later,
        // the auto-login raised it.
        root->mNeedsToShowWelcome = false;
        // The fixture still holds the last News screen of an earlier case. Its calls are emptied,
        // so that an old resumingView is not taken for one of this case. Before the first News
        // screen there is nothing to clear.
        if (news)
            news->calls.clear();
        std::shared_ptr<TESSEL_RegistrationUI> const registration = root->mRegViewController;
        // The account is brought in line with the result before the result is posted, since
        // observers may ask for it while they handle the notification.
        account.loggedIn = std::string(c.result) != "0";
        postAutoLogin(Value(std::string(c.result)));

        EXPECT_TRUE(root->mAutoLoggingDone);
        EXPECT_EQ(root->mNeedsToShowWelcome, c.welcome);
        EXPECT_FALSE(root->tesselExited);
        if (c.screen < 0) {
            EXPECT_TRUE(root->isRegUIShowing());
        } else {
            EXPECT_FALSE(root->isRegUIShowing());
            EXPECT_EQ(root->getCurrentScreen(), c.screen);
        }
        // A screen that was already open ends with resumingView as its last hook. For example, "2"
        // with a screen open clears the list, posts the result and finds resumingView at its end.
        bool const resumed = news && !news->calls.empty() && news->calls.back() == "resumingView";
        EXPECT_EQ(resumed, c.resumed);
        if (c.resumed) {
            // Resuming an open screen must leave the registration member as it was before the
            // result came.
            EXPECT_EQ(root->mRegViewController, registration);
        }
        if (c.showing)
            root->exitAndGoToGamePlay();
    }
}

TEST_F(RootSignIn, CancellingTheSignInWaitLeavesTheUIAndForgetsTheLink) {
    // The login id and the flag are set before the showing, so the root finds a sign-in under way
    // and opens its wait popup with a cancel button.
    sdk.signIn.autoLoginId = 41;
    SetIsLoggingIn(true);
    // A link that waits for the sign-in must not survive the cancel, or a later showing could
    // still follow it.
    root->mLandingPageURL = "tessel://profile";
    root->showTESSELUI();
    ASSERT_TRUE(root->mAutoLoggingIn);
    auto* const popup = manager().popupMessageViewController();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->delegate, root.get());

    platform::ui::UiDriver driver(*root->mainWindow());
    // The popup has to be laid out and at rest before its button's window frame is read, as the
    // tap goes to that point and finds the button by position.
    driver.settle();
    ASSERT_TRUE(driver.tap(popup->mCancelBtn->windowFrame().center()));
    EXPECT_FALSE(root->isTESSELUIShowing());
    EXPECT_FALSE(root->mAutoLoggingIn);
    // The cancelled flag is already lowered again by the time the tap returns, so it cannot affect
    // the next showing.
    EXPECT_FALSE(root->mAutoLoggingCancelled);
    EXPECT_FALSE(root->mLandingPageURL.has_value());
    EXPECT_EQ(manager().popupMessageViewController(), nullptr);
    // The login state belongs to the process and not to the root, so it is reset before the second
    // half of the test.
    SetIsLoggingIn(false);
    ResetIsLoggingIn();

    // An auto-login that reports first is no cancel: closing its popup leaves the UI open.
    root->showTESSELUI();
    // The root is already open when the login starts, and the second showing meets that state. The
    // login is then ended before its result is posted, as a finished one would be.
    SetIsLoggingIn(true);
    root->showTESSELUI();
    SetIsLoggingIn(false);
    ResetIsLoggingIn();
    account.loggedIn = true;
    postAutoLogin(Value(std::string("1")));
    EXPECT_FALSE(root->mAutoLoggingCancelled);
    EXPECT_TRUE(root->isTESSELUIShowing());
}

// A registration flow standing on the screen number it is told.
class RecordingRegistration : public TESSEL_RegistrationUI {
public:
    explicit RecordingRegistration(int screen) : m_screen(screen) {}
    int getCurrentScreen() const override { return m_screen; }
    // The source is recorded and the base class is not called, so no real registration flow
    // starts.
    void start(std::string const& source) override { starts.push_back(source); }
    std::vector<std::string> starts;

private:
    int m_screen;
};

TEST_F(RootSignIn, ALoadCancelledOverTheRegistrationUINamesItsScreen) {
    struct Case {
        int registrationScreen;
        char const* name;
    };
    for (Case const c : {Case{2, "Registration"}, Case{1, "SignIn"}, Case{0, "SignIn"}}) {
        // The maker captures the loop's case by reference, so it may be called only within this
        // pass. The next pass replaces it, and it is emptied after the loop because the
        // registration outlives the test. It is set before the root is shown, which is when the
        // flow is made.
        SetTESSELRegistrationUIMaker(
            [&] { return std::make_shared<RecordingRegistration>(c.registrationScreen); });
        remakeRoot();
        account.loggedIn = false;
        root->showTESSELUI();
        ASSERT_TRUE(root->isRegUIShowing());
        EXPECT_EQ(root->getRegistrationCurrentScreen(), c.registrationScreen);
        // The loading popup's class asks the current root where it stands. Screen 2 is tracked as
        // "Registration"; 1 and 0 are both tracked as "SignIn".
        EXPECT_EQ(TESSEL_PopupResultsLoadingViewController::trackingScreenName(), c.name);
        root->exitAndGoToGamePlay();
        EXPECT_FALSE(root->isRegUIShowing());
    }
    SetTESSELRegistrationUIMaker({});
}

TEST_F(RootSignIn, TheRegistrationUIFillsThePanelOfEachLayout) {
    struct Case {
        bool tablet;
        int mode;
    };
    for (Case const c : {Case{false, 0}, Case{false, 1}, Case{true, 2}}) {
        SCOPED_TRACE(c.mode);
        // The device is set before the root is made, so the root never lives through a change of
        // device; the layout mode is then chosen on the new root before anything is shown.
        platform::ui::setDeviceFacts(c.tablet ? platform::ui::DeviceFacts::tablet()
                                              : platform::ui::DeviceFacts::phone());
        remakeRoot();
        root->setTESSELUIMode(c.mode);
        account.loggedIn = false;
        root->showTESSELUI();
        ASSERT_TRUE(root->isRegUIShowing());
        float const nav = root->getNavBarHeight();
        Rect const main = root->getMainRect();
        Rect expected;
        if (c.mode == 0) {
            EXPECT_GT(nav, 0);
            EXPECT_GT(root->getCatBarHeight(), 0);
            // The panel takes what is left between the two bars. With a main area of 320 by 480, a
            // top bar of 44 and a bottom bar of 49, say, it would be 387 high and start at 44.
            expected = {0, nav, main.width, main.height - nav - root->getCatBarHeight()};
        } else if (c.mode == 1) {
            // On a landscape phone of 480 by 320 the panel is 320 wide and centred: (480 - 320) /
            // 2 gives the 80 on the left. No bar takes height from it.
            expected = {80, 0, 320, 320};
        } else {
            EXPECT_GT(nav, 0);
            // On the tablet the panel has a fixed size and the offset is asked of the root,
            // because the side bar shares the width.
            expected = {root->getContentXOffset(), nav, 320, 367};
        }
        EXPECT_EQ(root->mRegViewController->view()->frame(), expected);
        EXPECT_EQ(root->mRegViewController->view()->superview(), root->view().get());
        EXPECT_EQ(root->mNavBar->mTitleLblView->text(), "Welcome");
        EXPECT_EQ(root->getCurrentScreen(), 0);
        // Taken out of view and shown again, it is the same flow.
        std::shared_ptr<TESSEL_RegistrationUI> const flow = root->mRegViewController;
        flow->view()->removeFromSuperview();
        root->showRegistrationUI();
        EXPECT_EQ(root->mRegViewController, flow);
        root->exitAndGoToGamePlay();
    }
}

TEST_F(RootSignIn, TheRootsOwnPopupsBlockTheScreensUntilClosed) {
    openSignedIn();
    View* const screenView = root->currentViewController()->view().get();
    // Closing with nothing open still unblocks, and the bar comes back.
    root->disableButtonsWhileLoading();
    root->closeAllPopupMessages();
    EXPECT_TRUE(screenView->isUserInteractionEnabled());
    EXPECT_TRUE(root->mCatBar->mFriendsBtnView->isUserInteractionEnabled());

    root->showPopupRequiredSignIn();
    // Sharing ownership keeps the first popup alive after it is replaced. Its address cannot be
    // reused, so the inequality below is meaningful, and its superview can still be read.
    std::shared_ptr<TESSEL_PopupRequiredSignInViewController> const required =
        root->mPopupRequiredSignViewController;
    ASSERT_NE(required, nullptr);
    EXPECT_EQ(required->view()->superview(), root->view().get());
    // Asking the root to place a frame that is already placed gives the same frame back, so the
    // popup sits where the loading popup would.
    EXPECT_EQ(required->view()->frame(), root->getLoadingPopupRect(required->view()->frame()));
    EXPECT_FALSE(screenView->isUserInteractionEnabled());
    // A second showing replaces the first: one of each kind at most.
    root->showPopupRequiredSignIn();
    EXPECT_NE(root->mPopupRequiredSignViewController, required);
    EXPECT_EQ(required->view()->superview(), nullptr);

    // The delegate's methods all have defaults, so an empty subclass will do. The view keeps a
    // plain pointer to it, so this object has to outlive the view, which is closed below.
    struct : TESSEL_GmailLoginDelegate {
    } dialogOwner;
    root->showGmailLoginView(&dialogOwner);
    ASSERT_NE(root->mGmailLoginView, nullptr);
    EXPECT_EQ(root->mGmailLoginView->delegate, &dialogOwner);
    // One call closes popups of both kinds and releases the screen, whichever of them blocked it.
    root->closeAllPopupMessages();
    EXPECT_EQ(root->mPopupRequiredSignViewController, nullptr);
    EXPECT_EQ(root->mGmailLoginView, nullptr);
    EXPECT_TRUE(screenView->isUserInteractionEnabled());

    // The sign-in button leads to the registration UI once signed out.
    root->showPopupRequiredSignIn();
    // The account is signed out before the button is pressed, since the root shows the
    // registration UI to a signed-out player.
    account.loggedIn = false;
    root->signInButtonPressed();
    EXPECT_EQ(root->mPopupRequiredSignViewController, nullptr);
    EXPECT_TRUE(root->isRegUIShowing());
    EXPECT_EQ(root->getCurrentScreen(), 0);
}

TEST_F(RootSignIn, WhileTheServerHasTheUIOffOnlyTheDialogAnswers) {
    openSignedIn();
    // The root is opened normally first, and the switch is thrown while a screen is up. The second
    // argument is the update's date, which decides whether a later update counts.
    UpdateIfNewer_CorvidUIDisabled(true, 1e12);
    root->showDisabledDialog();
    ASSERT_NE(root->mDisabledDialog, nullptr);
    // While the dialog is up it stands in for the current screen, so code that asks the root for
    // its controller gets the dialog.
    EXPECT_EQ(root->currentViewController(), root->mDisabledDialog.get());
    EXPECT_EQ(root->mDisabledDialog->mDelegate, root.get());
    // Popups come and go, and the bar stays dead.
    root->closeAllPopupMessages();
    EXPECT_FALSE(root->mCatBar->mNewsBtnView->isUserInteractionEnabled());
    // Nor does a second showing make another dialog, and back-to-game leaves.
    std::shared_ptr<TESSEL_CorvidDisabledDialog> const dialog = root->mDisabledDialog;
    root->showDisabledDialog();
    EXPECT_EQ(root->mDisabledDialog, dialog);
    root->backToGamePressed();
    EXPECT_FALSE(root->isTESSELUIShowing());
    // The date has to be later than the 1e12 used above, or this update would be ignored and the
    // UI would stay off.
    UpdateIfNewer_CorvidUIDisabled(false, 2e12);
}

TEST_F(RootSignIn, TheComposersOpenOrExplainAndPutTheFrameBack) {
    enum class Kind { Text, Mail };
    // A missing recipient or body is a case of its own, apart from a filled one. The expected
    // error is read in two places: as the popup's message when the device cannot send, and as the
    // popup's title when sending fails.
    struct Case {
        Kind kind;
        bool canSend;
        std::optional<std::string> recipient;
        std::optional<std::string> body;
        bool fails;
        std::vector<std::string> recipients;
        char const* error;
    };
    Case const cases[] = {
        {Kind::Text, false, "555", "Hi", false, {}, NO_TEXT},
        {Kind::Mail, false, "a@b.c", "Hi", false, {}, NO_MAIL},
        {Kind::Text, true, "555", "Hi", false, {"555"}, nullptr},
        {Kind::Text, true, std::nullopt, std::nullopt, false, {}, nullptr},
        {Kind::Mail, true, "", std::nullopt, false, {}, nullptr},
        {Kind::Mail, true, "a@b.c", "Hi", false, {"a@b.c"}, nullptr},
        {Kind::Mail, true, "a@b.c", "Hi", true, {}, "Something went wrong"},
        {Kind::Text, true, "555", "Hi", true, {}, "Something went wrong"},
    };
    openSignedIn();
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.kind == Kind::Mail ? "mail " : "text ") +
                     c.recipient.value_or("none") + " " + std::to_string(c.fails));
        // Both switches are set together, so a case does not depend on what the previous one left
        // for the other kind of message.
        MessageComposer::setCanSendText(c.canSend);
        MessageComposer::setCanSendMail(c.canSend);
        MessageComposer::setSendingFails(c.fails);
        MessageComposer::clearSentMessages();
        // Something moved the root view: the composer's end puts it back.
        root->view()->setFrame({0, 20, 700, 500});
        if (c.kind == Kind::Mail)
            root->openEmailClient(c.recipient, c.body);
        else
            root->openSMSClient(c.recipient, c.body);
        // Without the ability to send, no composer opens and the root explains itself in a popup.
        // It is closed before the next case, or the next error would wait behind it and current()
        // would still give this one.
        if (!c.canSend) {
            EXPECT_FALSE(root->composingMailorSMS);
            ASSERT_NE(manager().current(), nullptr);
            EXPECT_EQ(manager().current()->mMessageLblView->text(), c.error);
            manager().current()->button1Pressed();
            continue;
        }
        ASSERT_NE(root->mComposer, nullptr);
        EXPECT_TRUE(root->composingMailorSMS);
        EXPECT_FALSE(root->mStatusBarHidden);
        // The root may let go of its composer when the sending ends, so the test holds it for the
        // length of the call.
        std::shared_ptr<MessageComposer> const composer = root->mComposer;
        platform::ComposedMessage const message = composer->message();
        // A missing recipient and an empty one both have to give an empty list, not a list with
        // one empty entry.
        EXPECT_EQ(message.recipients, c.recipient && !c.recipient->empty()
                                          ? std::vector<std::string>{*c.recipient}
                                          : std::vector<std::string>{});
        // When no body is given, the invitation from GetHTMLMessage is used for texts as well as
        // mails; what differs is that just the mail is marked as HTML and has a subject.
        EXPECT_EQ(message.body, c.body ? *c.body : GetHTMLMessage());
        EXPECT_EQ(message.isHtml, c.kind == Kind::Mail);
        EXPECT_EQ(message.subject, c.kind == Kind::Mail ? "Come along" : "");
        composer->send();
        // What the end of the composer has queued is run before the root's state is read: the
        // composing flag is down again and the status bar is hidden again.
        sdk.loop.runPending();
        EXPECT_FALSE(root->composingMailorSMS);
        EXPECT_TRUE(root->mStatusBarHidden);
        // The tablet's root keeps the interface's turned shape.
        EXPECT_EQ(root->view()->frame(),
                  (Rect{0, 0, root->getScreenWidth(), root->getScreenHeight()}));
        if (c.fails) {
            ASSERT_NE(manager().current(), nullptr);
            // A failed sending gives a popup whose title is compared here, unlike the device's
            // inability above, where the message is compared.
            EXPECT_EQ(manager().current()->getPopupTitle(), c.error);
            manager().current()->button1Pressed();
        } else {
            EXPECT_FALSE(manager().hasErrors());
            ASSERT_EQ(MessageComposer::sentMessages().size(), 1u);
        }
    }
}

TEST_F(RootSignIn, AfterAComposerEachLayoutGetsItsFrameBack) {
    enum class Kind { Text, Mail };
    struct Case {
        bool tablet;
        int mode;
        Kind kind;
        Rect before;
        Rect after;
        // The interface's turn before the composer, when there is one.
        std::optional<int> turn = std::nullopt;
    };
    // One frame is wider than tall and the other taller than wide. In phone mode 1 a text message
    // restores by that shape: 300 by 200 becomes 480 by 320, and 200 by 300 becomes 320 by 480.
    Rect const moved{0, 20, 300, 200};
    Rect const upright{0, 20, 200, 300};
    // In the phone rows a mail leaves the frame as it found it, while a text resets it. On the
    // tablet both reset it, and there the turn decides and not the frame's shape: 768 by 1024
    // without a turn, 1024 by 768 after a turn to either landscape side.
    Case const cases[] = {
        {false, 0, Kind::Text, moved, {0, 0, 320, 480}},
        {false, 1, Kind::Text, moved, {0, 0, 480, 320}},
        {false, 1, Kind::Text, upright, {0, 0, 320, 480}},
        {false, 0, Kind::Mail, moved, moved},
        {false, 1, Kind::Mail, upright, upright},
        {true, 2, Kind::Mail, moved, {0, 0, 768, 1024}},
        {true, 2, Kind::Text, upright, {0, 0, 768, 1024}},
        // Turned to landscape, the root keeps its turned shape: its right-hand bar stays
        // within reach of touches.
        {true,
         2,
         Kind::Mail,
         upright,
         {0, 0, 1024, 768},
         platform::ui::ORIENTATION_LANDSCAPE_RIGHT},
        {true, 2, Kind::Text, moved, {0, 0, 1024, 768}, platform::ui::ORIENTATION_LANDSCAPE_LEFT},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + (c.kind == Kind::Mail ? " mail" : " text"));
        platform::ui::setDeviceFacts(c.tablet ? platform::ui::DeviceFacts::tablet()
                                              : platform::ui::DeviceFacts::phone());
        remakeRoot();
        root->setTESSELUIMode(c.mode);
        // The turn comes before the frame is moved, since turning may set the frame itself.
        if (c.turn)
            root->checkAutoRotation(*c.turn);
        root->view()->setFrame(c.before);
        if (c.kind == Kind::Mail)
            root->openEmailClient("a@b.c", "Hi");
        else
            root->openSMSClient("555", "Hi");
        ASSERT_NE(root->mComposer, nullptr);
        // With a turn, the frame is already put right when the composer opens, not just when it
        // ends.
        if (c.turn) {
            EXPECT_EQ(root->view()->frame(), c.after) << "while composing";
        }
        // The frame is moved once more, so that the check after the cancel shows what the end of
        // the composer does, apart from its opening.
        root->view()->setFrame(c.before);
        // Cancelling takes the same way back as sending but is not a failure, so no error popup
        // may follow.
        root->mComposer->cancel();
        EXPECT_EQ(root->view()->frame(), c.after);
        EXPECT_FALSE(manager().hasErrors());
    }
}

TEST_F(RootSignIn, TheInvitationsLogoComesOnlyFromAnHttpsSetting) {
    // The source is the address as it has to appear in the picture's tag, or null when the
    // invitation must come without a picture.
    struct Case {
        std::optional<std::string> setting;
        char const* source;
    };
    // The second row shows two rules at once: the scheme is matched without regard to case and
    // kept as written, and the trailing slash is dropped, so the path added after it does not
    // begin with two. A scheme without a host gives no picture, nor does a double quote, which
    // would end the src attribute early.
    Case const cases[] = {
        {"https://catalogue.example.com:89", "https://catalogue.example.com:89"},
        {"HTTPS://catalogue.example.com:89/", "HTTPS://catalogue.example.com:89"},
        {std::nullopt, nullptr},
        {"http://catalogue.example.com:89", nullptr},
        {"http://127.0.0.1:89", nullptr},
        {"https://", nullptr},
        {"https://x.example\" onload=\"alert(1)", nullptr},
    };
    // The whole text is compared, down to the space at its beginning and end, so a change to the
    // markup has to be made here too.
    std::string const start =
        " <!DOCTYPE html><html><head><title></title></head><body>"
        "<h1>" +
        std::string(JOIN_TITLE) + "</h1><p>" + JOIN_TEXT + "</p>";
    for (Case const& c : cases) {
        SCOPED_TRACE(c.setting.value_or("none"));
        // Each case starts from fresh default settings, so the address of the case before cannot
        // remain when this one has none.
        Value info = testsupport::SdkStartup::defaultInfo();
        if (c.setting)
            info.set("MGServerAddr", *c.setting);
        sdk.writeInfo(info);
        // The settings are held in memory after the first reading, so the rewritten file takes
        // effect only after this reload.
        platform::reloadBundleInfo();
        std::string const html = GetHTMLMessage();
        std::string const picture = c.source
                                        ? std::string("<p><img src=\"") + c.source +
                                              "/prodsearch/images/logo.gif\" alt=\"ZU Vivovi\"></p>"
                                        : std::string();
        EXPECT_EQ(html, start + picture + "</body> ");
        // This holds for the rows with a plain http setting as well: the address must not turn up
        // in another part of the message.
        EXPECT_EQ(html.find("http://"), std::string::npos);
    }
}

TEST_F(RootSignIn, ScreenshotsOfTheLoadingPopupAndAnErrorPopupOverTheOpenRoot) {
    openSignedIn();
    platform::ui::UiDriver driver(*root->mainWindow());
    // The pictures go beside the demo bundle and not into it, so they do not become part of what
    // the SDK loads.
    std::filesystem::path const folder =
        std::filesystem::path(testsupport::demoBundleFolder()).parent_path() / "root_screenshots";
    std::filesystem::create_directories(folder);

    manager().showPopupLoadingMessage("Signing you in...");
    manager().popupMessageViewController()->setMessage("Fetching your friends");
    // The driver brings the window to rest before the picture is taken, so the file and the pixels
    // read afterwards show the finished layout.
    driver.settle();
    ASSERT_TRUE(driver.writePng((folder / "loading_over_root.png").string()));
    EXPECT_EQ(driver.contentProblems(), std::vector<std::string>{}) << driver.dump();
    // The first light is lit, the second not: the panel is drawn, not a flat colour.
    auto* const loading = manager().popupMessageViewController();
    // The window frame is used because the overlay's pixels are counted from the window's corner
    // and not from the popup's.
    auto const lit = pixelAt(loading->mActivityIndicatorLeftView->windowFrame().center());
    // Index 3 is alpha, so a value above 200 of 255 means that the popup covers the spot almost
    // fully.
    EXPECT_GT(lit[3], 200);
    EXPECT_NE(lit, pixelAt(loading->mActivityIndicatorMiddleView->windowFrame().center()));
    // The loading popup is closed first, so the second picture and its pixels show the error popup
    // alone over the root.
    manager().closePopupMessage();

    root->handleServerError(Value());
    driver.settle();
    ASSERT_TRUE(driver.writePng((folder / "error_over_root.png").string()));
    EXPECT_EQ(driver.contentProblems(), std::vector<std::string>{}) << driver.dump();
    Rect const panel = manager().current()->view()->windowFrame();
    EXPECT_GT(pixelAt(panel.center())[3], 200);
    // The panel is not the screen behind it, and its button stands out of it.
    EXPECT_NE(pixelAt(panel.center()), pixelAt({panel.x - 20, panel.center().y}));
    // The button is probed 4 points in from its left edge and not at its centre, where a letter of
    // the title could be hit instead of its surface.
    Rect const button = manager().current()->mButton1View->windowFrame();
    EXPECT_NE(pixelAt({button.x + 4, button.center().y}), pixelAt(panel.center()));
}

}  // namespace
