// The social UI's own popups and dialogs: the service-disabled dialog with the server's page
// (a page that arrives after closing, hostile pages, the reset), the sign-in-required,
// account-created, block-user and message popups with their delegates (also ones that do not
// answer), the contacts sign-in dialog's user-name rule, its mail-domain setting, its moving
// out of the keyboard's way and its hidden password; every text fitting its box in every
// language of the demo bundle, and screenshots of both dialogs checked pixel by pixel.
#include "content/BundleBuilder.h"
#include "content/demo/SocialDialogPictures.h"
#include "content/demo/SocialPictures.h"
#include "content/demo/SocialPopupPictures.h"
#include "content/demo/SocialTexts.h"
#include "platform/app/NotificationCenter.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/ui/DeviceFacts.h"
#include "platform/ui/Font.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CorvidState.h"
#include "sdk/screens/TESSELUIMainViewController.h"
#include "sdk/screens/TESSEL_CorvidDisabledDialog.h"
#include "sdk/screens/TESSEL_GmailLoginViewController.h"
#include "sdk/screens/TESSEL_PopupBlockUserViewController.h"
#include "sdk/screens/TESSEL_PopupMessageViewController.h"
#include "sdk/screens/TESSEL_PopupRegSuccessViewController.h"
#include "sdk/screens/TESSEL_PopupRequiredSignInViewController.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/social/TESSEL_DataManager.h"
#include "support/BuildPaths.h"
#include "support/SdkStartup.h"
#include "support/TextFit.h"
#include "support/UiScreen.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::Value;
using platform::ui::Button;
using platform::ui::Label;
using platform::ui::Rect;
using platform::ui::View;
using testsupport::collectMisfits;

// A started SDK whose bundle holds the demo's social texts in all eight languages and the
// popups' pictures, and a view-kit window on the SDK's loop.
class RootPopups : public ::testing::Test {
protected:
    // The bundle folder is filled and checked before sdk.start(), so the SDK starts with the texts
    // and pictures already in place. A failed ASSERT here makes gtest skip the test body, though
    // TearDown() still runs.
    void SetUp() override {
        content::BundleBuilder bundle(testsupport::demoSourcesFolder(),
                                      sdk.folders.bundle().path());
        content::demo::social::writeSocialPictures(bundle);
        content::demo::social::writeSocialPopupPictures(bundle);
        content::demo::social::writeSocialDialogPictures(bundle);
        content::demo::social::writeSocialTexts(bundle);
        ASSERT_TRUE(bundle.errors().empty()) << bundle.errors().front();
        platform::ui::setDeviceFacts(platform::ui::DeviceFacts::tablet());
        sdk.start();
        // The shared texts are read again from this bundle, whatever an earlier test left.
        setLanguage(TESSEL_StringManager::LANGUAGE_NONE);
        setLanguage(TESSEL_StringManager::LANGUAGE_ENGLISH);
    }
    // The message popup's manager and the string manager are shared by the whole process and
    // outlive the fixture. They are put back here so that one test's language or popup does not
    // reach the next. gtest also runs this after a fatal assertion in the body.
    void TearDown() override {
        TESSEL_PopupMessageManager::freeSharedInstance();
        TESSEL_StringManager::getSharedInstance()->setLanguage(TESSEL_StringManager::LANGUAGE_NONE);
        TESSEL_StringManager::resetLanguage();
    }
    static void setLanguage(int number) {
        TESSEL_StringManager::getSharedInstance()->setLanguage(number);
    }
    // Expected captions mostly come through this lookup, so a comparison with it checks that a
    // view uses the right key, not how the text is worded. Tests that care about the wording
    // compare with a literal.
    static std::string text(int key) { return TESSEL_Text(key); }
    // The controller's view in the window, drawn.
    void show(platform::ui::ViewController& controller, platform::ui::Point at = {40, 40}) {
        // Only the origin changes: the view keeps the size it was loaded with. Nothing here calls
        // viewWillAppear(), so a test that depends on it makes that call itself, after or instead
        // of show().
        Rect frame = controller.view()->frame();
        frame.x = at.x;
        frame.y = at.y;
        controller.view()->setFrame(frame);
        screen.window->addSubview(controller.view());
        settle();
    }
    // The SDK's queued work goes first, because it may still change the views; the driver then
    // settles a screen that already has those changes. In the opposite order a test could read or
    // tap the state from before an answer.
    void settle() {
        sdk.loop.runPending();
        screen.driver->settle();
    }
    // The data layer's answer to the dialog's request, as the server would give it.
    static void answerDisabledMessage(std::string const& html) {
        // This enters the data manager where a finished request would, so no server is needed.
        // Callers run the loop afterwards, through settle() or runPending(), before they look at
        // the page.
        TESSEL_DataManager::getSharedInstance().handleDataLayerCallCompleted(
            DL_FETCH_CORVID_DISABLED_MSG, Value(html));
    }
    static std::filesystem::path screenshotFolder() {
        // The pictures go beside the demo bundle and not into the SDK's own test folders, so they
        // can be looked at after the run. create_directories() accepts a folder that already
        // exists.
        std::filesystem::path const folder =
            std::filesystem::path(testsupport::demoBundleFolder()).parent_path() /
            "social_screenshots";
        std::filesystem::create_directories(folder);
        return folder;
    }

    // Members are built in this order and destroyed in reverse: the screen is made after the SDK
    // and goes away before it. Keep the two in this order, since the window works on the SDK's
    // loop.
    testsupport::SdkStartup sdk;
    testsupport::UiScreen screen{false};
};

// ---- The service-disabled dialog

class RecordingDialogOwner : public TESSEL_CorvidDisabledDialogDelegate {
public:
    void backToGamePressed() override { ++backs; }
    int backs = 0;
};

TEST_F(RootPopups, TheDisabledDialogShowsTheServersMessageEachTimeItIsAskedFor) {
    RecordingDialogOwner owner;
    std::shared_ptr<TESSEL_CorvidDisabledDialog> const dialog =
        TESSEL_CorvidDisabledDialog::initFromNib(&owner);
    // initFromNib() returns with the view already loaded, which is why the fields below can be
    // used without calling view() first.
    ASSERT_TRUE(dialog->isViewLoaded());
    EXPECT_EQ(dialog->mDelegate, &owner);
    show(*dialog);
    // This call makes the dialog ask for the message and start listening, so the answer has to be
    // given after it. An answer sent earlier would find no listener.
    dialog->viewWillAppear(false);
    EXPECT_EQ(dialog->mBackToGame->title(), "Return to game");
    answerDisabledMessage("<p>Resting until <b>Monday</b></p>");
    settle();
    // The accessible text is the page without its markup: "<p>Resting until <b>Monday</b></p>"
    // reads "Resting until Monday".
    EXPECT_EQ(dialog->mUserFeedbackText->accessibleText(), "Resting until Monday");
    // It has stopped listening: a later message does not replace the page.
    platform::Value later = platform::Value::dictionary();
    later.set(TESSEL_CorvidDisabledDialog::MESSAGE_KEY, "<p>Something else</p>");
    // Posting straight to the notification center goes round the data manager, with the same
    // notification name and key the dialog uses. If the dialog were still registered, the page
    // would now read "Something else".
    platform::NotificationCenter::defaultCenter().post(DM_FETCH_CORVID_DISABLED_MSG, later);
    settle();
    EXPECT_EQ(dialog->mUserFeedbackText->accessibleText(), "Resting until Monday");

    // Shown again, it asks again; an empty answer keeps the page it has.
    dialog->viewWillAppear(false);
    answerDisabledMessage("");
    settle();
    EXPECT_EQ(dialog->mUserFeedbackText->accessibleText(), "Resting until Monday");
    // Only the explicit reset empties the page. The empty answer just above left "Resting until
    // Monday" standing, so the two cases must not be merged.
    dialog->resetDialogContent();
    settle();
    EXPECT_EQ(dialog->mUserFeedbackText->accessibleText(), "");

    ASSERT_TRUE(screen.driver->tap("Return to game"));
    EXPECT_EQ(owner.backs, 1);
    // A delegate that does not answer makes the button do nothing.
    struct : TESSEL_CorvidDisabledDialogDelegate {
    } silent;
    dialog->mDelegate = &silent;
    // The tap still returns true, because the button is there and takes it. That the press led
    // nowhere shows in the counter, which stays at 1. The unnamed struct overrides nothing and so
    // runs the delegate's default method.
    EXPECT_TRUE(screen.driver->tap("Return to game"));
    EXPECT_EQ(owner.backs, 1);
}

TEST_F(RootPopups, ADisabledMessageArrivingAfterTheDialogClosedIsNotDelivered) {
    std::shared_ptr<TESSEL_CorvidDisabledDialog> const dialog =
        TESSEL_CorvidDisabledDialog::initFromNib(nullptr);
    show(*dialog);
    dialog->viewWillAppear(false);
    // The dialog closes while its request is still open. closingView() has to end the listening as
    // well as take the view away. The local shared_ptr keeps the object alive, so its page can
    // still be read after the late answer.
    dialog->closingView();
    EXPECT_EQ(dialog->view()->superview(), nullptr);
    answerDisabledMessage("<p>Too late</p>");
    settle();
    EXPECT_EQ(dialog->mUserFeedbackText->accessibleText(), "");
}

TEST_F(RootPopups, TheDisabledPageRunsNoScriptOpensNoFileAndTakesOnlyBundlePictures) {
    // A picture beside the bundle, which a "../" name would reach.
    std::filesystem::path const bundle = sdk.folders.bundle().path();
    std::filesystem::path const outside = bundle.parent_path() / "outside.png";
    // The copy is a real picture on purpose. With a missing or broken file the "../outside.png"
    // image would stay empty whatever the dialog did, and the count below would prove nothing.
    // overwrite_existing keeps a leftover from an earlier run from making the copy throw.
    std::filesystem::copy_file(bundle / "popup_close.png", outside,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::create_directories(bundle / "sub");
    // This one lies inside the bundle but one folder down, so it tests that a name with a folder
    // in it is refused even where it does not leave the bundle.
    std::filesystem::copy_file(bundle / "popup_close.png", bundle / "sub" / "inner.png",
                               std::filesystem::copy_options::overwrite_existing);

    std::shared_ptr<TESSEL_CorvidDisabledDialog> const dialog =
        TESSEL_CorvidDisabledDialog::initFromNib(nullptr);
    show(*dialog);
    dialog->viewWillAppear(false);
    // One page tries everything together: an onload handler, a script that writes, a file link, a
    // javascript link and five images. Of the images only popup_close.png is a picture named
    // without a path; the others use a parent folder, a subfolder, a file address and a file that
    // is no picture.
    answerDisabledMessage(
        "<html><body onload=\"document.body.innerHTML='LOADED'\"><p>Back soon</p>"
        "<script>document.write('SCRIPTED')</script>"
        "<p><a href=\"file:///etc/passwd\">local</a> <a href=\"javascript:alert(1)\">run</a></p>"
        "<img src=\"popup_close.png\"><img src=\"../outside.png\"><img src=\"sub/inner.png\">"
        "<img src=\"file:///etc/passwd\"><img src=\"Info.plist\"></body></html>");
    settle();
    platform::ui::WebView& page = *dialog->mUserFeedbackText;
    std::string const shown = page.accessibleText();
    // This check gives the next two their meaning: it shows that the page was really laid out, so
    // the absence of SCRIPTED and LOADED is not just the absence of a page.
    EXPECT_NE(shown.find("Back soon"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("SCRIPTED"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("LOADED"), std::string::npos) << shown;
    int pictures = 0;
    // Each comparison adds 0 or 1, so the sum is the number of boxes that received a picture. With
    // five images on the page the expected result is 1.
    for (platform::ui::WebBox const& box : page.boxes())
        pictures += box.picture != nullptr;
    EXPECT_EQ(pictures, 1) << "only the bundle's own picture by its plain name";
    std::string const url = page.url();
    for (char const* link : {"local", "run"}) {
        // Links are followed by their visible text, "local" for the file address and "run" for the
        // script. Neither may change the address, start a load or replace the text, so all three
        // are checked after the loop has run.
        page.followLink(link);
        settle();
        EXPECT_EQ(page.url(), url) << link;
        EXPECT_FALSE(page.isLoading()) << link;
        EXPECT_NE(page.accessibleText().find("Back soon"), std::string::npos) << link;
    }
    // The name rule on its own: a picture ending is needed, in upper or lower case, and there may
    // be no folder part. So "LOGO.JPG" is lent, while "sub/logo.png", "logo" without an ending and
    // the empty name are not.
    struct Case {
        char const* name;
        bool lent;
    };
    for (Case const c : {Case{"logo.png", true}, Case{"LOGO.JPG", true}, Case{"a.gif", true},
                         Case{"../logo.png", false}, Case{"sub/logo.png", false},
                         Case{"Info.plist", false}, Case{"logo", false}, Case{"", false}})
        EXPECT_EQ(TESSEL_CorvidDisabledDialog::lendsPicture(c.name), c.lent) << c.name;
    // This file was put beside the bundle folder, not in it, so the test takes it away itself.
    std::filesystem::remove(outside);
}

TEST_F(RootPopups, TheRootShowsTheDisabledDialogAsItsScreenAndResetsItOnLeaving) {
    auto root = std::make_shared<TESSELUIMainViewController>();
    // The disabled state has to be set before showTESSELUI(), which chooses the first screen from
    // it. It is shared state and outlives the root, so the test ends by releasing it; otherwise
    // later tests would open on this dialog too.
    UpdateIfNewer_CorvidUIDisabled(true, 1e12);
    root->showTESSELUI();
    ASSERT_NE(root->mDisabledDialog, nullptr);
    EXPECT_EQ(root->currentViewController(), root->mDisabledDialog.get());
    EXPECT_EQ(root->mDisabledDialog->mBackToGame->title(), "Return to game");
    answerDisabledMessage("<p>Resting</p>");
    sdk.loop.runPending();
    EXPECT_EQ(root->mDisabledDialog->mUserFeedbackText->accessibleText(), "Resting");
    // A second owner for the dialog: its page is read after the root has left the screen, when the
    // root may no longer hold it.
    std::shared_ptr<TESSEL_CorvidDisabledDialog> const dialog = root->mDisabledDialog;
    // The handler is called directly instead of through a tap, as this root was never put in the
    // window. The loop runs before the checks, so work queued by closing is done by then.
    dialog->backToGamePressed();
    sdk.loop.runPending();
    EXPECT_FALSE(root->isTESSELUIShowing());
    EXPECT_EQ(dialog->mUserFeedbackText->accessibleText(), "");
    root.reset();
    ReleaseCorvidState();
}

// ---- The root's one-button popups

class RecordingPopupOwner : public TESSEL_PopupRequiredSignInDelegate,
                            public TESSEL_PopupRegSuccessDelegate {
public:
    // Names are kept in the order they arrive, so a test sees which call came, how often and in
    // what order, not only that something was called.
    void signInButtonPressed() override { calls.push_back("signInButtonPressed"); }
    void popupDismissed() override { calls.push_back("popupDismissed"); }
    void regSuccessPopupDismissed() override { calls.push_back("regSuccessPopupDismissed"); }
    std::vector<std::string> calls;
};
class SilentPopupOwner : public TESSEL_PopupRequiredSignInDelegate,
                         public TESSEL_PopupRegSuccessDelegate {};

TEST_F(RootPopups, TheOneButtonPopupsTellTheirDelegateWhichButtonWasPressed) {
    struct Case {
        bool registration;
        bool answers;
        std::vector<std::string> expected;  // after the button, then the close mark
    };
    // The sign-in popup tells its button and its close mark apart. The registration popup reports
    // both with the same call, so its expected list holds that call twice. With a delegate that
    // overrides nothing the list stays empty.
    Case const cases[] = {
        {false, true, {"signInButtonPressed", "popupDismissed"}},
        {true, true, {"regSuccessPopupDismissed", "regSuccessPopupDismissed"}},
        {false, false, {}},
        {true, false, {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.registration) + " " + std::to_string(c.answers));
        // A new recorder for each case, so the list compared below holds just the two taps of this
        // round.
        RecordingPopupOwner recording;
        SilentPopupOwner silent;
        std::shared_ptr<TESSEL_TitledPopupViewController> popup;
        if (c.registration) {
            auto made = std::make_shared<TESSEL_PopupRegSuccessViewController>();
            // The two owners are unrelated classes, and the conditional operator needs one common
            // type. Casting the first pointer to the delegate interface lets the second convert to
            // it as well.
            made->delegate =
                c.answers ? static_cast<TESSEL_PopupRegSuccessDelegate*>(&recording) : &silent;
            popup = made;
        } else {
            auto made = std::make_shared<TESSEL_PopupRequiredSignInViewController>();
            made->delegate =
                c.answers ? static_cast<TESSEL_PopupRequiredSignInDelegate*>(&recording) : &silent;
            popup = made;
        }
        popup->setButton1Title("Go");
        show(*popup);
        ASSERT_TRUE(screen.driver->tap("Go"));
        // The close mark has no title to tap by, so it is hit at a point 19 in from the right edge
        // and 19 down from the top. With the popup shown at y = 40 that is window y 59. The frame
        // is read after show(), since taps use window coordinates.
        Rect const panel = popup->view()->windowFrame();
        ASSERT_TRUE(screen.driver->tap(platform::ui::Point{panel.right() - 19, panel.y + 19}));
        EXPECT_EQ(recording.calls, c.expected);
        // Nothing answered: the popup is still there.
        EXPECT_NE(popup->view()->superview(), nullptr);
        // Pressing a button does not take this popup away, even when the delegate answers. It is
        // removed by hand, so the next round's "Go" finds the new popup's button.
        popup->view()->removeFromSuperview();
    }
}

TEST_F(RootPopups, TheAccountCreatedPopupShowsTheRootsMessageNotItsOwn) {
    auto own = std::make_shared<TESSEL_PopupRegSuccessViewController>();
    // Loading the view is what fills in the popup's own message. Without this call the label would
    // not be ready to read.
    own->view();
    EXPECT_EQ(own->mMessageLblView->text(),
              text(TESSEL_STRING_CORVID_ACCOUNT_CREATED_AND_LOGGEDIN_STR));

    auto root = std::make_shared<TESSELUIMainViewController>();
    root->showPopupRegSuccess();
    // The popup is held here as well, because the root drops its pointer when the button is
    // pressed, and the superview is checked after that.
    std::shared_ptr<TESSEL_PopupRegSuccessViewController> const shown =
        root->mPopupRegSuccessViewController;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->delegate, root.get());
    EXPECT_EQ(shown->mTitleLblView->text(), text(TESSEL_LOGIN_CONGRATULATIONS_STR));
    EXPECT_EQ(shown->mMessageLblView->text(), text(TESSEL_LOGIN_ACCOUNT_SUCCESFULLY_CREATED_STR));
    // The check above would mean nothing if both keys had the same wording in the bundle, so this
    // one makes sure that the root's message differs from the popup's own.
    EXPECT_NE(shown->mMessageLblView->text(),
              text(TESSEL_STRING_CORVID_ACCOUNT_CREATED_AND_LOGGEDIN_STR));
    EXPECT_EQ(shown->mButton1View->title(), text(TESSEL_STRING_START_NOW_STR));
    // Its button ends it through the root.
    shown->button1Pressed();
    EXPECT_EQ(root->mPopupRegSuccessViewController, nullptr);
    EXPECT_EQ(shown->view()->superview(), nullptr);

    root->showPopupRequiredSignIn();
    std::shared_ptr<TESSEL_PopupRequiredSignInViewController> const required =
        root->mPopupRequiredSignViewController;
    ASSERT_NE(required, nullptr);
    EXPECT_EQ(required->mTitleLblView->text(), text(TESSEL_ERROR_SIGN_IN_TO_CONTINUE_STR));
    EXPECT_EQ(required->mMessageLblView->text(), text(TESSEL_ERROR_SIGN_IN_REQUIRED_MESSAGE_STR));
    EXPECT_EQ(required->mButton1View->title(), text(TESSEL_ERROR_SIGN_IN_STR));
    // The local pointer keeps the popup alive while the root lets go of it in the middle of this
    // very call.
    required->dismissPopup();
    EXPECT_EQ(root->mPopupRequiredSignViewController, nullptr);
}

// ---- The block-user popup

class RecordingBlocker : public TESSEL_PopupBlockUserDelegate {
public:
    void blockUser() override { ++blocks; }
    int blocks = 0;
};

TEST_F(RootPopups, TheBlockUserPopupAsksAboutThePlayerAndAlwaysGoes) {
    struct Case {
        bool block;  // else cancel
        bool answers;
        int blocks;
    };
    // Unlike the one-button popups, this one removes itself whichever button is pressed and
    // whether or not the delegate answers. The delegate only decides if a block is counted, and
    // cancelling counts none.
    for (Case const c : {Case{true, true, 1}, Case{true, false, 0}, Case{false, true, 0}}) {
        SCOPED_TRACE(std::to_string(c.block) + " " + std::to_string(c.answers));
        RecordingBlocker blocker;
        struct : TESSEL_PopupBlockUserDelegate {
        } silent;
        auto popup = std::make_shared<TESSEL_PopupBlockUserViewController>();
        popup->delegate =
            c.answers ? static_cast<TESSEL_PopupBlockUserDelegate*>(&blocker) : &silent;
        popup->setUserName("Mira");
        EXPECT_EQ(popup->mTitleLblView->text(), "Block Mira?");
        EXPECT_EQ(popup->mMessageLblView->text(), text(TESSEL_FRIENDS_BLOCKING_A_USER_STR));
        // Captions are held for each control state. A wrong one for Highlighted would be seen only
        // while a finger is down, so both states are read.
        for (auto state :
             {platform::ui::ControlState::Normal, platform::ui::ControlState::Highlighted}) {
            EXPECT_EQ(popup->mBlockView->titleForState(state), "Block");
            EXPECT_EQ(popup->mCancelView->titleForState(state), "Cancel");
        }
        show(*popup);
        ASSERT_TRUE(screen.driver->tap(c.block ? "Block" : "Cancel"));
        EXPECT_EQ(blocker.blocks, c.blocks);
        EXPECT_EQ(popup->view()->superview(), nullptr);
    }
    // The close mark goes as cancel does.
    auto popup = std::make_shared<TESSEL_PopupBlockUserViewController>();
    // This popup was given neither a delegate nor a user name; the close mark has to work without
    // them.
    show(*popup);
    ASSERT_TRUE(screen.driver->tap(popup->mCloseView->windowFrame().center()));
    EXPECT_EQ(popup->view()->superview(), nullptr);
}

TEST_F(RootPopups, OnTheTabletTheBlockUserPopupCoversTheScreenAndDimsTheBar) {
    platform::ui::setDeviceFacts(platform::ui::DeviceFacts::tablet());
    for (int mode : {CORVID_UI_MODE_IPAD, CORVID_UI_MODE_PORTRAIT_PHONE}) {
        SCOPED_TRACE(mode);
        auto root = std::make_shared<TESSELUIMainViewController>();
        root->setTESSELUIMode(mode);
        // Loading the root's view creates the navigation bar with the overlay that the popup
        // switches.
        root->view();
        ASSERT_NE(root->mNavBar, nullptr);
        std::shared_ptr<platform::ui::ImageView> const overlay = root->mNavBar->mDisabledImgView;
        ASSERT_NE(overlay, nullptr);
        // The overlay starts hidden in both modes, so finding it visible later can only come from
        // the popup's viewWillAppear().
        overlay->setHidden(true);
        // A plain parent of known size stands in for the screen. In tablet mode the popup takes
        // over its height, 200 becoming 560, and keeps x 20, y 100 and width 280. In phone mode
        // the frame stays as it was set.
        auto screenView = std::make_shared<View>(Rect{0, 0, 320, 560});
        auto popup = std::make_shared<TESSEL_PopupBlockUserViewController>();
        popup->mRootController = root.get();
        popup->view()->setFrame({20, 100, 280, 200});
        screenView->addSubview(popup->view());
        popup->viewWillAppear(false);
        bool const tablet = mode == CORVID_UI_MODE_IPAD;
        EXPECT_EQ(popup->view()->frame(), (Rect{20, 100, 280, tablet ? 560.0f : 200.0f}));
        EXPECT_EQ(overlay->isHidden(), !tablet);
        // Leaving has to undo the dimming as well as remove the popup, or the bar would stay dark
        // with nothing over it. In phone mode the overlay was not shown, and it must stay hidden.
        popup->cancelPressed();
        EXPECT_TRUE(overlay->isHidden());
        EXPECT_EQ(popup->view()->superview(), nullptr);
    }
}

// ---- The message popup

class RecordingMessageOwner : public TESSEL_PopupMessageDelegate {
public:
    void popupMessageClosePressed() override { ++closes; }
    int closes = 0;
};

TEST_F(RootPopups, TheMessagePopupTurnsItsIndicatorAndReportsItsCloseMark) {
    RecordingMessageOwner owner;
    auto popup = std::make_shared<TESSEL_PopupMessageViewController>();
    popup->view();
    popup->delegate = &owner;
    EXPECT_FALSE(popup->mActivityIndicatorView->isAnimating());
    // Setting a message is also what starts the indicator; there is no separate call for it, and
    // before this one it stands still.
    popup->setMessage("Looking for your friends");
    EXPECT_EQ(popup->mMessageLblView->text(), "Looking for your friends");
    EXPECT_TRUE(popup->mActivityIndicatorView->isAnimating());
    show(*popup);
    ASSERT_TRUE(screen.driver->tap(popup->mCloseBtnView->windowFrame().center()));
    EXPECT_EQ(owner.closes, 1);
    popup->delegate = nullptr;
    EXPECT_TRUE(screen.driver->tap(popup->mCloseBtnView->windowFrame().center()));
    EXPECT_EQ(owner.closes, 1);
}

// ---- The contacts sign-in dialog

class RecordingLoginOwner : public TESSEL_GmailLoginDelegate {
public:
    void gmailLoginDoneSelected(std::string const& user, std::string const& password) override {
        dones.push_back({user, password});
    }
    void gmailLoginCancelSelected() override { ++cancels; }
    std::vector<std::pair<std::string, std::string>> dones;
    int cancels = 0;
};

TEST_F(RootPopups, TheContactsDialogCompletesOnlyABareUserNameOfFourOrMore) {
    struct Case {
        char const* typed;
        char const* passed;
    };
    // The domain is added when the name has no "@" and at least four UTF-16 units. The first
    // escaped name is 5 bytes but 4 units, so it is completed. The second is 9 bytes but 3 units
    // and passes as typed. The third is two characters of two units each, 4 in all, and is
    // completed. Counting bytes or characters would get one of them wrong.
    Case const cases[] = {
        {"abcd", "abcd@gmail.com"},
        {"abc", "abc"},
        {"", ""},
        {"abcd@gmail.com", "abcd@gmail.com"},
        {"ABCD@GMAIL.COM", "ABCD@GMAIL.COM"},
        // Another domain is an address already: no second domain after it.
        {"abcd@example.org", "abcd@example.org"},
        {"ab@", "ab@"},
        // Lengths count as the device does, in UTF-16 units.
        {"j\xC3\xB6rg", "j\xC3\xB6rg@gmail.com"},
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80@gmail.com"},
    };
    RecordingLoginOwner owner;
    auto dialog = std::make_shared<TESSEL_GmailLoginViewController>();
    dialog->view();
    dialog->delegate = &owner;
    for (Case const& c : cases) {
        dialog->mUsernameTxfView->setText(c.typed);
        dialog->mPasswordTxfView->setText("s3cret pass");
        dialog->donePressed();
        // back() on an empty vector is undefined, so the test stops here if the first round
        // reported nothing.
        ASSERT_FALSE(owner.dones.empty());
        EXPECT_EQ(owner.dones.back().first, c.passed) << c.typed;
        EXPECT_EQ(owner.dones.back().second, "s3cret pass");
    }
    dialog->cancelPressed();
    EXPECT_EQ(owner.cancels, 1);

    // A delegate that does not answer: done and cancel do nothing.
    struct : TESSEL_GmailLoginDelegate {
    } silent;
    dialog->delegate = &silent;
    dialog->donePressed();
    dialog->cancelPressed();
    dialog->delegate = nullptr;
    dialog->donePressed();
    dialog->cancelPressed();
    // There are ten cases and so ten reports. The total catches a round that did not report, which
    // back() alone would miss when the previous pair happened to match, and shows that the silent
    // and the null delegate added nothing.
    EXPECT_EQ(owner.dones.size(), std::size(cases));
    EXPECT_EQ(owner.cancels, 1);
}

TEST_F(RootPopups, TheContactsMailDomainIsTheBundlesSettingWhenItIsAPlainDomain) {
    struct Case {
        // No value means that the key is left out of the settings; an empty string means that the
        // key is there with nothing in it. Both end at the default domain, by different ways.
        std::optional<std::string> setting;
        char const* suffix;
    };
    // A setting counts only if it reads as a plain domain. A slash or question mark, an empty
    // value and an empty part between two dots ("a..b") all fall back to "@gmail.com", so a bad
    // setting never ends up behind the user's name.
    Case const cases[] = {
        {std::nullopt, "@gmail.com"},
        {"mail.example.net", "@mail.example.net"},
        {"evil.example/x?y=1", "@gmail.com"},
        {"", "@gmail.com"},
        {"a..b", "@gmail.com"},
    };
    for (Case const& c : cases) {
        // Each round starts from the default settings, so the domain of the round before cannot
        // carry over into the case without one.
        Value info = testsupport::SdkStartup::defaultInfo();
        if (c.setting)
            info.set(TESSEL_GmailLoginViewController::MAIL_DOMAIN_KEY, *c.setting);
        sdk.writeInfo(info);
        // Writing the file is not enough: the settings already read have to be loaded again, or
        // the suffix would still come from the round before.
        platform::reloadBundleInfo();
        EXPECT_EQ(TESSEL_GmailLoginViewController::mailDomainSuffix(), c.suffix)
            << c.setting.value_or("none");
        // "mira" has exactly four units, the shortest name that is completed, so the suffix must
        // show up in the full name too.
        EXPECT_EQ(TESSEL_GmailLoginViewController::fullUserName("mira"),
                  std::string("mira") + c.suffix);
    }
    // The loaded settings belong to the whole process, so the defaults are written and read back
    // in for the tests that follow.
    sdk.writeInfo(testsupport::SdkStartup::defaultInfo());
    platform::reloadBundleInfo();
}

TEST_F(RootPopups, TheContactsDialogMovesUpOnceForTheKeyboardAndBackDown) {
    auto dialog = std::make_shared<TESSEL_GmailLoginViewController>();
    EXPECT_FALSE(dialog->movedUp);
    // With a start at y = 200 there is room to move: the first tap takes the dialog to 145, the
    // second field leaves it there instead of going on to 90, and the return key brings it back to
    // 200.
    show(*dialog, {40, 200});
    float const down = dialog->view()->frame().y;
    ASSERT_TRUE(screen.driver->tap(dialog->mUsernameTxfView->windowFrame().center()));
    EXPECT_TRUE(dialog->mUsernameTxfView->isEditing());
    EXPECT_FLOAT_EQ(dialog->view()->frame().y, down - 55);
    // The second field while the first is edited: no further.
    ASSERT_TRUE(screen.driver->tap(dialog->mPasswordTxfView->windowFrame().center()));
    EXPECT_TRUE(dialog->mPasswordTxfView->isEditing());
    EXPECT_FLOAT_EQ(dialog->view()->frame().y, down - 55);
    // Return ends the editing and brings it down; moving down again does nothing.
    dialog->mPasswordTxfView->returnKey();
    EXPECT_FALSE(dialog->mPasswordTxfView->isEditing());
    EXPECT_FALSE(dialog->movedUp);
    EXPECT_FLOAT_EQ(dialog->view()->frame().y, down);
    // The dialog is already down, so this must change nothing. Without the movedUp state it would
    // go 55 too far, to 255.
    dialog->moveDown();
    EXPECT_FLOAT_EQ(dialog->view()->frame().y, down);
    // The root's pause sends it down too; done does not move it.
    ASSERT_TRUE(screen.driver->tap(dialog->mUsernameTxfView->windowFrame().center()));
    EXPECT_FLOAT_EQ(dialog->view()->frame().y, down - 55);
    dialog->moveDown();
    EXPECT_FLOAT_EQ(dialog->view()->frame().y, down);
    // moveDown() was called while the field was still being edited. The editing is ended here so
    // that the next tap begins a new one and moves the dialog up again.
    dialog->mUsernameTxfView->resignFirstResponder();
    ASSERT_TRUE(screen.driver->tap(dialog->mUsernameTxfView->windowFrame().center()));
    dialog->donePressed();
    EXPECT_FALSE(dialog->mUsernameTxfView->isEditing());
    // Done ends the editing but leaves the dialog at 145, where the return key would have brought
    // it back to 200. Taking the dialog away is left to its owner.
    EXPECT_FLOAT_EQ(dialog->view()->frame().y, down - 55);
}

TEST_F(RootPopups, TheContactsPasswordIsHiddenAndReachesOnlyTheDelegate) {
    RecordingLoginOwner owner;
    auto dialog = std::make_shared<TESSEL_GmailLoginViewController>();
    dialog->view();
    dialog->delegate = &owner;
    EXPECT_TRUE(dialog->mPasswordTxfView->isSecureTextEntry());
    EXPECT_FALSE(dialog->mUsernameTxfView->isSecureTextEntry());
    EXPECT_EQ(dialog->mMessageLblView->text(), text(TESSEL_GMAIL_ENTERGMAILDATA_STR));
    EXPECT_EQ(dialog->mUsernameLblView->text(), text(TESSEL_GMAIL_USERNAME_STR));
    EXPECT_EQ(dialog->mPasswordLblView->text(), text(TESSEL_GMAIL_PASSWORD_STR));
    EXPECT_EQ(dialog->mUsernameTxfView->placeholder(), text(TESSEL_GMAIL_GMAILPLACEHOLDER_STR));
    EXPECT_EQ(dialog->mCancelBtnView->title(), text(TESSEL_GMAIL_CANCEL_STR));
    EXPECT_EQ(dialog->mDoneBtnView->title(), text(TESSEL_GMAIL_DONE_STR));
    dialog->setMessage("Find your friends");
    EXPECT_EQ(dialog->mMessageLblView->text(), "Find your friends");

    show(*dialog);
    // The word occurs in no caption, so finding it in the log or on the screen can only mean that
    // the password itself got there.
    constexpr char PASSWORD[] = "Hunter2Secret";
    ASSERT_TRUE(screen.driver->tap(dialog->mUsernameTxfView->windowFrame().center()));
    screen.driver->type("mira");
    ASSERT_TRUE(screen.driver->tap(dialog->mPasswordTxfView->windowFrame().center()));
    screen.driver->type(PASSWORD);
    // Debug logging is switched on so that the log says as much as it can while the password is
    // handed over. Only the tap on the done button is captured, and the switch is set back
    // afterwards because it is global.
    sdk::SetDebugEnabled(true);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(screen.driver->tap(text(TESSEL_GMAIL_DONE_STR)));
    std::string const log = testing::internal::GetCapturedStderr();
    sdk::SetDebugEnabled(false);
    ASSERT_EQ(owner.dones.size(), 1u);
    EXPECT_EQ(owner.dones[0], (std::pair<std::string, std::string>{"mira@gmail.com", PASSWORD}));
    EXPECT_EQ(log.find(PASSWORD), std::string::npos) << log;
    // The driver's description of the screen is searched too: the secure field may show its
    // bullets there but not the typed text.
    EXPECT_EQ(screen.driver->dump().find(PASSWORD), std::string::npos);
    EXPECT_EQ(screen.driver->find(PASSWORD), nullptr);
}

TEST_F(RootPopups, TheRootHandsTheContactsDialogToTheScreenThatAskedAndTakesItAway) {
    RecordingLoginOwner owner;
    auto root = std::make_shared<TESSELUIMainViewController>();
    // The screen that asked becomes the dialog's delegate directly. The root only places the
    // dialog and later removes it, so user name and password do not pass through the root.
    root->showGmailLoginView(&owner);
    std::shared_ptr<TESSEL_GmailLoginViewController> const dialog = root->mGmailLoginView;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->delegate, &owner);
    EXPECT_EQ(dialog->view()->superview(), root->view().get());
    // Placing the frame once more gives the same frame, which shows that the root had already put
    // the dialog where its popups belong.
    EXPECT_EQ(dialog->view()->frame(), root->getLoadingPopupRect(dialog->view()->frame()));
    dialog->mUsernameTxfView->setText("mira");
    dialog->donePressed();
    ASSERT_EQ(owner.dones.size(), 1u);
    // Done only reports; the dialog stays until the root is told to close it. The local pointer
    // keeps it alive for the superview check below.
    root->closeGmailLoginView();
    EXPECT_EQ(root->mGmailLoginView, nullptr);
    EXPECT_EQ(dialog->view()->superview(), nullptr);
}

// ---- Every text in every language, and the pictures on screen

TEST_F(RootPopups, EveryPopupTextFitsItsBoxInEveryLanguage) {
    // The loop counts from the first language constant to the last, so a language numbered outside
    // this range would not be measured.
    for (int language = TESSEL_StringManager::LANGUAGE_CHINESE;
         language <= TESSEL_StringManager::LANGUAGE_SPANISH; ++language) {
        SCOPED_TRACE(language);
        setLanguage(language);
        // Empty texts would fit every box, so a language whose texts were not loaded has to stop
        // the test here instead of passing.
        ASSERT_FALSE(text(TESSEL_GMAIL_DONE_STR).empty());
        auto required = std::make_shared<TESSEL_PopupRequiredSignInViewController>();
        required->setTitle(text(TESSEL_ERROR_SIGN_IN_TO_CONTINUE_STR));
        required->setMessage(text(TESSEL_ERROR_SIGN_IN_REQUIRED_MESSAGE_STR));
        required->setButton1Title(text(TESSEL_ERROR_SIGN_IN_STR));
        auto created = std::make_shared<TESSEL_PopupRegSuccessViewController>();
        std::vector<std::string> misfits;
        // The account-created popup is measured twice: here with the message it loads itself, and
        // below with the texts the root gives it. Both go into the same list.
        collectMisfits(*created->view(), misfits);
        created->setTitle(text(TESSEL_LOGIN_CONGRATULATIONS_STR));
        created->setMessage(text(TESSEL_LOGIN_ACCOUNT_SUCCESFULLY_CREATED_STR));
        created->setButton1Title(text(TESSEL_STRING_START_NOW_STR));
        auto block = std::make_shared<TESSEL_PopupBlockUserViewController>();
        block->setUserName("Alexandrina_42");
        auto contacts = std::make_shared<TESSEL_GmailLoginViewController>();
        auto disabled = TESSEL_CorvidDisabledDialog::initFromNib(nullptr);
        // The dialog has to appear to get its texts, which also makes it listen for the server's
        // message. The listening is ended straight away, since no answer is wanted in this test.
        disabled->viewWillAppear(false);
        disabled->removeDataManagerObservers();
        for (platform::ui::ViewController* controller :
             std::initializer_list<platform::ui::ViewController*>{
                 required.get(), created.get(), block.get(), contacts.get(), disabled.get()})
            collectMisfits(*controller->view(), misfits);
        // Comparing with an empty list, rather than testing for emptiness, makes a failure print
        // the misfits themselves.
        EXPECT_EQ(misfits, std::vector<std::string>{});
    }
}

// The colour is split from 0xRRGGBB into three channels, each of which may differ by up to the
// tolerance, that value included. With 16, white accepts 239 to 255. Alpha, the fourth value, is
// not looked at.
bool near(std::array<uint8_t, 4> pixel, uint32_t rgb, int tolerance = 16) {
    int const expected[3] = {static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
                             static_cast<int>(rgb & 0xFF)};
    for (size_t i = 0; i < 3; ++i) {
        if (std::abs(pixel[i] - expected[i]) > tolerance)
            return false;
    }
    return true;
}

// Whether the window box holds a pixel of each kind: light (a white text) or dark (a page's
// black text).
bool shows(testsupport::UiScreen const& screen, Rect box, bool light) {
    // The scan stops at the first match. All three channels must pass together, so a strong colour
    // such as orange is neither light nor dark. The right and bottom edges are left out, and an
    // empty box gives false.
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.bottom()); ++y) {
        for (int x = static_cast<int>(box.x); x < static_cast<int>(box.right()); ++x) {
            std::array<uint8_t, 4> const p = screen.overlayPixel(x, y);
            if (light ? (p[0] > 235 && p[1] > 235 && p[2] > 235)
                      : (p[0] < 60 && p[1] < 60 && p[2] < 60))
                return true;
        }
    }
    return false;
}

TEST_F(RootPopups, ScreenshotsOfTheDisabledDialogWithAMessageAndOfTheContactsDialog) {
    using namespace content::demo::social;
    auto dialog = TESSEL_CorvidDisabledDialog::initFromNib(nullptr);
    // The first dialog covers x from 40 to 360 and the second starts at 420, so both fit in one
    // picture without overlapping.
    dialog->view()->setFrame({40, 40, 320, 420});
    screen.window->addSubview(dialog->view());
    dialog->viewWillAppear(false);
    std::string page;
    {
        // The page is read byte for byte from the demo sources. A missing file would give an empty
        // string, which the ASSERT below catches before an empty answer could leave the dialog
        // without a page.
        std::ifstream in(std::string(testsupport::demoSourcesFolder()) +
                         "/disabled/corvid_disabled_message_en.html");
        page.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_FALSE(page.empty());
    answerDisabledMessage(page);
    settle();
    auto contacts = std::make_shared<TESSEL_GmailLoginViewController>();
    show(*contacts, {420, 100});
    contacts->mUsernameTxfView->setText("mira.runner");
    contacts->mPasswordTxfView->setText("secret");
    settle();
    // The picture is written before the pixel checks, so a run that fails them still leaves the
    // screenshot to look at.
    ASSERT_TRUE(screen.driver->writePng((screenshotFolder() / "social_dialogs.png").string()));
    EXPECT_EQ(screen.driver->contentProblems(), std::vector<std::string>{});

    // The disabled dialog: dark text on its white page, the dark panel around it, the white
    // title on the orange return button.
    Rect const web = dialog->mUserFeedbackText->windowFrame();
    // A point 4 in from the bottom right corner, away from the message, must show the bare page.
    // The search for dark text then covers only the top 40 rows, where the message begins.
    EXPECT_TRUE(near(
        screen.overlayPixel(static_cast<int>(web.right() - 4), static_cast<int>(web.bottom() - 4)),
        0xFFFFFF));
    EXPECT_TRUE(shows(screen, {web.x, web.y, web.width, 40}, false));
    // The dialog's corner is at (40, 40), so this point lies 3 inside it, on the panel and not yet
    // on the page.
    EXPECT_TRUE(near(screen.overlayPixel(43, 43), hexOf(PANEL)));
    Rect const back = dialog->mBackToGame->windowFrame();
    // The point is near the lower left corner, clear of the title in the middle. The wider
    // tolerance of 40 leaves room for shading in the button's picture.
    EXPECT_TRUE(
        near(screen.overlayPixel(static_cast<int>(back.x + 6), static_cast<int>(back.bottom() - 4)),
             hexOf(BUTTON_ORANGE), 40));
    EXPECT_TRUE(shows(screen, back, true));

    // The contacts dialog: its panel, white captions and typed name, bullets for the
    // password, the blue done button.
    Rect const panel = contacts->view()->windowFrame();
    // With the dialog at (420, 100) this is window point (560, 280), a spot where nothing covers
    // the panel.
    EXPECT_TRUE(
        near(screen.overlayPixel(static_cast<int>(panel.x + 140), static_cast<int>(panel.y + 180)),
             hexOf(PANEL)));
    // The views have different types, and a braced list needs a single one, hence the casts to
    // View. For the password field the light pixels come from its bullets.
    for (View const* shown : {static_cast<View const*>(contacts->mMessageLblView.get()),
                              static_cast<View const*>(contacts->mUsernameLblView.get()),
                              static_cast<View const*>(contacts->mUsernameTxfView.get()),
                              static_cast<View const*>(contacts->mPasswordTxfView.get()),
                              static_cast<View const*>(contacts->mDoneBtnView.get())})
        EXPECT_TRUE(shows(screen, shown->windowFrame(), true)) << shown->kind();
    Rect const done = contacts->mDoneBtnView->windowFrame();
    EXPECT_TRUE(
        near(screen.overlayPixel(static_cast<int>(done.x + 6), static_cast<int>(done.bottom() - 4)),
             hexOf(BUTTON_BLUE), 40));
}

}  // namespace
