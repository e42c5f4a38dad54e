// The social UI root's sign-in hand-off, its own popups and the message composers.
#include "sdk/screens/TESSELUIMainViewController.h"

#include "platform/app/ReleaseLater.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/ui/DeviceFacts.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/core/CorvidState.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/core/SocialApi.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/social/TESSEL_DataManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <vector>

namespace {

// The auto-login's result in its notification: 0 nobody logged in, 1 logged in, 2 logged in
// with the welcome-back bubble due.
constexpr char AUTO_LOGIN_RESULT[] = "notifyAutoLoginDone";
// handleAutoLoginDone acts on this value only while the UI is open.
constexpr int AUTO_LOGIN_WELCOME_BACK = 2;

// handleServerError logs this event once for each error popup it shows.
constexpr int EVENT_LOAD_FAILED = 80055;
// The social data layer's client number for SDK requests.
constexpr int SOCIAL_DATA_CLIENT = 2;

// The registration UI's panel on the phone layouts and on the tablet.
constexpr float REGISTRATION_WIDTH = 320;
// With the width above this makes a square panel for the landscape phone layout.
constexpr float REGISTRATION_LANDSCAPE_HEIGHT = 320;
// On the tablet the panel starts below the navigation bar and is taller than in the landscape
// phone layout.
constexpr float REGISTRATION_TABLET_HEIGHT = 367;
// Passed to resizeBGImage when the tablet panel is made; it is larger than the panel's own height.
constexpr float REGISTRATION_TABLET_BACKGROUND = 425;

// The catalogue server's base address in the bundle's Info.plist (the more-games catalogue's own
// setting), where the invitation's logo picture is served; used only when it is https.
constexpr char CATALOGUE_SERVER_KEY[] = "MGServerAddr";
// Starts with its own slash, which is why inviteLogoAddress strips those at the end of the base
// address.
constexpr char INVITE_LOGO_PATH[] = "/prodsearch/images/logo.gif";
// Mail readers show this text when they do not load the picture.
constexpr char INVITE_LOGO_ALT[] = "ZU Vivovi";

// The shared manager has to exist, since its pointer is followed without a check.
TESSEL_PopupMessageManager& popups() {
    return *TESSEL_PopupMessageManager::getSharedInstance();
}

// The result the notification carries, as a number or as its text; 0 when it has none.
int autoLoginResult(platform::Value const& userInfo) {
    // Going through text lets one parser handle both forms: the number 2 and the text "2" both
    // give 2.
    platform::Value const* const found = userInfo.find(AUTO_LOGIN_RESULT);
    std::optional<std::string> const shown = found ? found->toText() : std::nullopt;
    int result = 0;
    if (!shown ||
        std::from_chars(shown->data(), shown->data() + shown->size(), result).ec != std::errc()) {
        // The 0 returned here reads as nobody logged in, so with the UI open the player is sent to
        // the registration UI.
        sdk::PRINT_LOG("TESSELUIMainViewController: the auto-login's end carries no result");
        return 0;
    }
    return result;
}

// A list of allowed characters: quotes, angle brackets, ampersands, question marks and spaces are
// among those refused.
bool isPlainUrlCharacter(char c) {
    // The cast is needed because isalnum is undefined for negative values. The test for '\0' is
    // needed because strchr also finds a string's terminator.
    return std::isalnum(static_cast<unsigned char>(c)) ||
           (c != '\0' && std::strchr("-._~:/[]@%", c) != nullptr);
}

// The logo picture's address, only over https: the invitation is read on other people's
// devices, which should not fetch anything in the clear. None without a usable setting.
std::optional<std::string> inviteLogoAddress() {
    std::optional<platform::Value> const configured =
        platform::bundleInfoValue(CATALOGUE_SERVER_KEY);
    if (!configured)
        return std::nullopt;
    std::string const* const setting = configured->asString();
    // A setting that is no string becomes an empty base, which then fails the https test.
    std::string base = setting ? *setting : std::string();
    // All slashes at the end go, so the joined address has just one before the path. A bare scheme
    // shrinks from 8 characters to 6 and fails the length test below.
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    constexpr std::string_view SCHEME = "https://";
    // At least one character that is no slash has to follow the scheme's 8. The length is tested
    // first, so the index is in range here and in the loop.
    bool https = base.size() > SCHEME.size() && base[SCHEME.size()] != '/';
    // The scheme is compared without regard to case, and the loop ends at the first character that
    // differs.
    for (size_t i = 0; https && i < SCHEME.size(); ++i)
        https = std::tolower(static_cast<unsigned char>(base[i])) == SCHEME[i];
    // The address stands in an HTML attribute: nothing that could end it or start markup.
    bool const plain = std::all_of(base.begin(), base.end(), isPlainUrlCharacter);
    // The warning names the setting but does not print its value.
    if (!https || !plain) {
        sdk::PRINT_WARNING("%s is not a plain https address: the invitation has no logo",
                           CATALOGUE_SERVER_KEY);
        return std::nullopt;
    }
    return base + INVITE_LOGO_PATH;
}

}  // namespace

// ---- Registration and login

void TESSELUIMainViewController::showRegistrationUI() {
    // Does nothing while the server has the UI switched off or the registration view is already in
    // place.
    if (IsCorvidUIDisabled() || isRegUIShowing())
        return;
    if (mCatBar)
        mCatBar->setNewsBadgeCounter(0);
    // A held controller keeps its state, so start is not called again and no new frame is worked
    // out.
    if (mRegViewController) {
        // Taken out of view earlier: it comes back as it was.
        gotoScreen(TESSEL_SCREEN_NONE, platform::Value());
        if (mCatBar)
            mCatBar->selectCat(TESSEL_CatBarViewController::CAT_NONE);
        mRegViewController->viewWillAppear(false);
    } else {
        // A fresh registration UI gets a frame to suit the layout: the fixed square in landscape,
        // the fixed panel on the tablet, the space between the bars otherwise.
        mRegViewController = MakeTESSELRegistrationUI();
        platform::ui::Rect frame;
        if (mLayout.isLandscapePhoneLayout()) {
            frame = {getContentXOffset(), 0, REGISTRATION_WIDTH, REGISTRATION_LANDSCAPE_HEIGHT};
        } else if (getTESSELUIMode() == CORVID_UI_MODE_IPAD) {
            frame = {getContentXOffset(), getNavBarHeight(), REGISTRATION_WIDTH,
                     REGISTRATION_TABLET_HEIGHT};
            resizeBGImage(REGISTRATION_TABLET_BACKGROUND);
        } else {
            platform::ui::Rect const main = getMainRect();
            float const top = getNavBarHeight();
            // With a main area 480 high, a navigation bar of 44 and a category bar of 49, the
            // panel is 387 high and starts at 44.
            frame = {0, top, main.width, main.height - top - getCatBarHeight()};
        }
        mRegViewController->view()->setFrame(frame);
        // The delegate is set and the view added before start, so whatever start reports already
        // has a receiver.
        mRegViewController->mDelegate = this;
        view()->addSubview(mRegViewController->view());
        mRegViewController->start(mTESSELSource);
        gotoScreen(TESSEL_SCREEN_NONE, platform::Value());
        if (mCatBar)
            mCatBar->selectCat(TESSEL_CatBarViewController::CAT_NONE);
    }
    if (mNavBar)
        mNavBar->setTitle(TESSEL_Text(TESSEL_NAV_WELCOME_STR));
}

void TESSELUIMainViewController::closeRegistrationUI() {
    if (!mRegViewController)
        return;
    // The member is emptied before the view is taken out, so isRegUIShowing is already false by
    // then and the next showRegistrationUI builds a new one. The local pointer keeps the object
    // alive until the function ends.
    std::shared_ptr<TESSEL_RegistrationUI> const gone = std::move(mRegViewController);
    mRegViewController = nullptr;
    if (gone->isViewLoaded())
        gone->view()->removeFromSuperview();
}

// Holding the controller is not enough: its view also has to be loaded and attached. The loaded
// test comes first, so the view is not asked for merely to answer this question.
bool TESSELUIMainViewController::isRegUIShowing() const {
    return mRegViewController && mRegViewController->isViewLoaded() &&
           mRegViewController->view()->superview() != nullptr;
}

// Gives 0 without a registration UI; logoPressed treats 2 as the registration screen and the rest
// as sign-in.
int TESSELUIMainViewController::getRegistrationCurrentScreen() const {
    return mRegViewController ? mRegViewController->getCurrentScreen() : 0;
}

// Clears the sign-in views, opens a landing screen, then greets the player and starts the badge
// poll.
void TESSELUIMainViewController::authenticationDone(bool newAccount) {
    closeRegistrationUI();
    popups().closePopupMessage();
    // A friends screen may be held from before this login, so it is reset before a landing screen
    // opens.
    if (auto* friends = screenOps<TESSEL_FriendsScreenOps>(mFriendsViewController))
        friends->resetInfoForPrivacy();
    // A player without friends starts at adding some instead of at the news feed.
    if (HasFriendsImmediate())
        goToNewsFeed();
    else
        goToAddFriends();
    if (newAccount) {
        // A new account gets the congratulations popup first; the logged-in message follows when
        // that popup closes. A returning player sees the message at once, and invitations are
        // fetched.
        showPopupRegSuccess();
    } else {
        showLogoMessageLoggedIn();
        fetchInvites();
    }
    startUpdateInvitesBadgeCountTimer();
    tesselExited = false;
    // The data manager keeps the game's own record for the screens that show it.
    platform::Value sellIds = platform::Value::array();
    // The request takes a list, here with the game's own id as its single entry, in text form.
    sellIds.append(std::to_string(GetAppSellIdImmediate()));
    SBGetGameInfo(sellIds, SOCIAL_DATA_CLIENT);
}

// With the UI closed this only refreshes the badge. With it open the player is taken on to the
// current screen, a waiting link, a landing screen or the registration UI.
void TESSELUIMainViewController::handleAutoLoginDone(platform::Value const& userInfo) {
    int const result = autoLoginResult(userInfo);
    // Reported before the popup closes, so closing it is not taken for a cancel.
    mAutoLoggingDone = true;
    popups().closePopupMessage();
    // The reported result and the session have to agree: a result of 1 without a session counts as
    // not logged in.
    bool const loggedIn = result != 0 && SBIsLoggedIn();
    // A closed UI is not moved to another screen, and a waiting landing link is kept.
    if (!isTESSELUIShowing()) {
        if (loggedIn) {
            fetchInvites();
            startUpdateInvitesBadgeCountTimer();
        }
        return;
    }
    if (loggedIn) {
        if (result == AUTO_LOGIN_WELCOME_BACK)
            mNeedsToShowWelcome = true;
        fetchInvites();
        startUpdateInvitesBadgeCountTimer();
        // A screen that was already open is resumed where it stood, unless the player had left the
        // UI and full expand is off. This path returns early, so tesselExited and a waiting link
        // stay as they are.
        if (mCurrentViewController && (!tesselExited || mShowUIFullExpand)) {
            mCurrentViewController->resumingView();
            return;
        }
        // The registration UI stops loading before it is dropped, as the login it might have been
        // waiting for is settled.
        if (mRegViewController) {
            mRegViewController->cancelLoading();
            closeRegistrationUI();
        }
        // The link is copied and cleared before it is followed, so it is used only once.
        if (mLandingPageURL) {
            std::string const link = *mLandingPageURL;
            mLandingPageURL.reset();
            handleLandOnTESSELScreen(link);
        } else if (HasFriendsImmediate()) {
            goToNewsFeed();
        } else {
            goToAddFriends();
        }
    } else {
        // The registration UI may still be held from earlier; showRegistrationUI then brings that
        // one back.
        showRegistrationUI();
    }
    tesselExited = false;
}

// Stops the requests, closes the waiting popup and leaves for the game if the wait was for the
// auto-login. The popup goes first because its closing can set mAutoLoggingCancelled, which the
// tests below read.
void TESSELUIMainViewController::resultsLoadingCancelled() {
    TESSEL_DataManager::getSharedInstance().cancelAllPendingNetworkRequests();
    popups().closePopupMessage();
    if (IsAutoLoggingIn()) {
        // If the flag is set the exit is left to the block below, so that one cancel does not exit
        // twice.
        SBCancelNetworkRequest(GetAutoLoginRequestId());
        if (!mAutoLoggingCancelled)
            exitAndGoToGamePlay();
    }
    // The flag is cleared as it is used, so a later cancel starts clean.
    if (mAutoLoggingCancelled) {
        mAutoLoggingCancelled = false;
        exitAndGoToGamePlay();
    }
}

void TESSELUIMainViewController::closePopupMessage() {
    // Only a popup that is really there can end a wait. Closing it counts as giving up only while
    // the auto-login runs without a result, and the landing link is then dropped too.
    if (popups().popupMessageViewController()) {
        // The wait for the auto-login ended before its answer: the player gave up on it.
        if (mAutoLoggingIn && !mAutoLoggingDone) {
            mAutoLoggingCancelled = true;
            mLandingPageURL.reset();
        }
        mAutoLoggingIn = false;
    }
    // The buttons come back in every case, even when there was no popup.
    enableButtonsAfterLoading();
}

// ---- The root's own popups

template <typename Popup>
void TESSELUIMainViewController::showRootPopup(std::shared_ptr<Popup>& popup, int titleKey,
                                               int messageKey, int buttonKey) {
    // The caller has to close an earlier popup first: assigning here replaces the pointer without
    // taking the old view off the screen.
    popup = std::make_shared<Popup>();
    view()->addSubview(popup->view());
    popup->setTitle(TESSEL_Text(titleKey));
    popup->setMessage(TESSEL_Text(messageKey));
    popup->setButton1Title(TESSEL_Text(buttonKey));
    popup->delegate = this;
    // Placing comes last and also blocks the screen and the bar until closeRootPopup releases
    // them.
    placeRootPopup(*popup);
}

// Shared by the root's popups and the mail login view: the layout moves the frame, then everything
// beneath is blocked.
void TESSELUIMainViewController::placeRootPopup(platform::ui::ViewController& popup) {
    popup.view()->setFrame(getLoadingPopupRect(popup.view()->frame()));
    disableButtonsWhileLoading();
}

template <typename Popup>
bool TESSELUIMainViewController::closeRootPopup(std::shared_ptr<Popup>& popup) {
    // Noted before the move below empties the pointer.
    bool const wasOpen = popup != nullptr;
    if (popup) {
        // The member is already empty when the view is removed, while the local pointer keeps the
        // popup alive through the removal.
        std::shared_ptr<Popup> const gone = std::move(popup);
        popup = nullptr;
        gone->view()->removeFromSuperview();
    }
    enableButtonsAfterLoading();
    // closePopupRegSuccess needs this answer to act only when a popup was really closed.
    return wasOpen;
}

void TESSELUIMainViewController::showPopupRegSuccess() {
    if (mPopupRegSuccessViewController)
        closePopupRegSuccess();
    showRootPopup(mPopupRegSuccessViewController, TESSEL_LOGIN_CONGRATULATIONS_STR,
                  TESSEL_LOGIN_ACCOUNT_SUCCESFULLY_CREATED_STR, TESSEL_STRING_START_NOW_STR);
}

void TESSELUIMainViewController::closePopupRegSuccess() {
    // The logged-in message was held back for a new account and appears now. A second call finds
    // no popup and does not show it again.
    if (closeRootPopup(mPopupRegSuccessViewController))
        showLogoMessageLoggedIn();
}

void TESSELUIMainViewController::regSuccessPopupDismissed() {
    closePopupRegSuccess();
}

void TESSELUIMainViewController::showPopupRequiredSignIn() {
    if (mPopupRequiredSignViewController)
        closePopupRequiredSignIn();
    showRootPopup(mPopupRequiredSignViewController, TESSEL_ERROR_SIGN_IN_TO_CONTINUE_STR,
                  TESSEL_ERROR_SIGN_IN_REQUIRED_MESSAGE_STR, TESSEL_ERROR_SIGN_IN_STR);
}

void TESSELUIMainViewController::closePopupRequiredSignIn() {
    closeRootPopup(mPopupRequiredSignViewController);
}

// Dismissing leaves the player on the current screen; only signInButtonPressed goes on to the
// registration UI.
void TESSELUIMainViewController::popupDismissed() {
    closePopupRequiredSignIn();
}

void TESSELUIMainViewController::signInButtonPressed() {
    // The popup closes first, which also lifts its block on the screen and the bar.
    closePopupRequiredSignIn();
    showRegistrationUI();
}

// The answers go to the caller's delegate, unlike the other root popups, which report to the root
// itself.
void TESSELUIMainViewController::showGmailLoginView(TESSEL_GmailLoginDelegate* delegate) {
    if (mGmailLoginView)
        closeGmailLoginView();
    mGmailLoginView = std::make_shared<TESSEL_GmailLoginViewController>();
    view()->addSubview(mGmailLoginView->view());
    mGmailLoginView->delegate = delegate;
    placeRootPopup(*mGmailLoginView);
}

void TESSELUIMainViewController::closeGmailLoginView() {
    closeRootPopup(mGmailLoginView);
}

// ---- Blocking and placement

void TESSELUIMainViewController::disableButtonsWhileLoading() {
    // Blocking is a plain switch, not a count: one call of enableButtonsAfterLoading undoes any
    // number of these.
    if (mCurrentViewController)
        mCurrentViewController->view()->setUserInteractionEnabled(false);
    enableCatBar(false);
}

void TESSELUIMainViewController::enableButtonsAfterLoading() {
    if (mCurrentViewController)
        mCurrentViewController->view()->setUserInteractionEnabled(true);
    // While the server has the UI switched off the bar stays dead: only the dialog answers.
    if (!IsCorvidUIDisabled())
        enableCatBar(true);
}

// In the portrait layout the whole bar is switched at once; in other layouts its buttons are
// switched one by one.
void TESSELUIMainViewController::enableCatBar(bool enable) {
    if (!mCatBar)
        return;
    if (mLayout.isPortraitLayout()) {
        mCatBar->view()->setUserInteractionEnabled(enable);
        return;
    }
    // The side bar's logo stays usable: it is the way back to the game.
    for (std::shared_ptr<platform::ui::Button> const& button :
         {mCatBar->mNewsBtnView, mCatBar->mFriendsBtnView, mCatBar->mProfileBtnView})
        if (button)
            button->setUserInteractionEnabled(enable);
}

// The layout is synced first, so the popup is placed for the current shape of the screen.
platform::ui::Rect TESSELUIMainViewController::getLoadingPopupRect(platform::ui::Rect popup) {
    syncLayout();
    return mLayout.getLoadingPopupRect(popup);
}

void TESSELUIMainViewController::addSubview(std::shared_ptr<platform::ui::View> subview) {
    if (!subview)
        return;
    // New views go beneath an open error popup, which would otherwise be covered. This applies
    // only if that popup sits directly in the root view, as inserting below needs a sibling.
    TESSEL_PopupErrorMessageViewController* const front = popups().current();
    if (front && front->view()->superview() == view().get())
        view()->insertSubviewBelow(std::move(subview), front->view().get());
    else
        view()->addSubview(std::move(subview));
}

// Each call copes with a popup that is not open. Closing the congratulations popup this way still
// shows the logged-in message.
void TESSELUIMainViewController::closeAllPopupMessages() {
    closeGmailLoginView();
    closePopupRegSuccess();
    closePopupRequiredSignIn();
    popups().closePopupErrorMessage();
    closePopupRegSuccess();
}

// Also closes the waiting popup, which during an unanswered auto-login counts as giving up on it.
void TESSELUIMainViewController::closeReturnToGamePlayView() {
    closeAllPopupMessages();
    popups().closePopupMessage();
}

// ---- Server errors

void TESSELUIMainViewController::handleServerError(platform::Value const&) {
    // One popup answers a burst of failures.
    if (serverError)
        return;
    // Stays set until closePopupErrorMessage clears it, so failures that arrive while the popup is
    // open are neither logged nor shown here.
    serverError = true;
    LogQKServer(EVENT_LOAD_FAILED, TESSEL_TRACK_TEXT,
                IsConnectedToNetwork() ? "Failed to Load" : "No connection", TESSEL_TRACK_TEXT,
                TESSEL_UILayout::screenEntry(mECurrentScreen).trackingName);
    popups().showPopupErrorMessage(TESSEL_Text(TESSEL_ERROR_ERROR_TITLE_STR),
                                   TESSEL_Text(TESSEL_ERROR_Corvid_NET_NOT_REACHED_STR), this,
                                   TESSEL_Text(TESSEL_NEWS_DISMISS_STR), std::nullopt, 1);
}

void TESSELUIMainViewController::handleCustomServerErrorMessage(platform::Value const& userInfo) {
    // These messages go to the popup manager's queue and are not held back by the serverError
    // flag.
    popups().queueError(userInfo);
}

// The button's index makes no difference: a press on any of them closes the popup.
bool TESSELUIMainViewController::errorPopupClickedButtonAtIndex(int) {
    popups().closePopupErrorMessage();
    return true;
}

// Clearing the flag lets the next failure show a popup again, and the blocked buttons are
// released.
void TESSELUIMainViewController::closePopupErrorMessage() {
    serverError = false;
    enableButtonsAfterLoading();
}

// ---- The social UI switched off by the server

void TESSELUIMainViewController::showDisabledDialog() {
    // A held dialog means this has already run, so repeated notices do not stack up.
    if (mDisabledDialog)
        return;
    // enableButtonsAfterLoading keeps the bar off for as long as the server has the UI disabled.
    enableCatBar(false);
    mDisabledDialog = TESSEL_CorvidDisabledDialog::initFromNib(this);
    gotoScreen(TESSEL_SCREEN_DISABLED, platform::Value(), true);
}

void TESSELUIMainViewController::backToGamePressed() {
    hideDisabledDialog();
}

void TESSELUIMainViewController::hideDisabledDialog() {
    // With the logo switched off too there is nothing to come back to: the logo goes as well.
    if (IsCorvidLogoDisabled())
        HideCorvidUI();
    else
        exitAndGoToGamePlay();
}

// ---- Message composers

void TESSELUIMainViewController::openSMSClient(std::optional<std::string> const& recipient,
                                               std::optional<std::string> const& body) {
    // Without a recipient the list stays empty, and the composer opens with nobody filled in.
    std::vector<std::string> recipients;
    if (recipient)
        recipients.push_back(*recipient);
    openComposer(platform::ComposeKind::Text, std::move(recipients), body);
}

void TESSELUIMainViewController::openEmailClient(std::optional<std::string> const& recipient,
                                                 std::optional<std::string> const& body) {
    std::vector<std::string> recipients;
    // An empty address is left out, so the mail does not start with a blank recipient.
    if (recipient && !recipient->empty())
        recipients.push_back(*recipient);
    openComposer(platform::ComposeKind::Mail, std::move(recipients), body);
}

void TESSELUIMainViewController::openComposer(platform::ComposeKind kind,
                                              std::vector<std::string> recipients,
                                              std::optional<std::string> const& body) {
    bool const mail = kind == platform::ComposeKind::Mail;
    // A device that cannot send this kind of message gets an error popup instead, and no composing
    // state is touched.
    if (!(mail ? platform::MessageComposer::canSendMail()
               : platform::MessageComposer::canSendText())) {
        popups().showPopupErrorMessage(
            TESSEL_Text(TESSEL_ERROR_ERROR_TITLE_STR),
            TESSEL_Text(mail ? TESSEL_FRIENDS_EMAIL_ACCOUNT_NOT_SETUP_ON_DEVICE_STR
                             : TESSEL_FRIENDS_DEVICE_DOESNT_SUPPORT_TEXT_MSG_STR),
            this, TESSEL_Text(TESSEL_NEWS_DISMISS_STR), std::nullopt, 1);
        return;
    }
    auto composer = std::make_shared<platform::MessageComposer>(kind);
    // One handler serves both kinds; the captured flag picks the follow-up, because the two
    // restore the root's frame differently.
    composer->setFinished([this, mail](platform::MessageComposer&, platform::ComposeResult result) {
        if (mail)
            mailComposeControllerDidFinishWithResult(result);
        else
            messageComposeViewControllerDidFinishWithResult(result);
    });
    if (mail)
        composer->setSubject(TESSEL_Text(TESSEL_EMAIL_INVITE_SUBJECT_STR));
    composer->setRecipients(std::move(recipients));
    // A body from the caller replaces the built-in invitation; the second argument is true only
    // for mail.
    composer->setBody(body ? *body : GetHTMLMessage(), mail);
    // These two are set before the composer appears, and finishComposing reverses them.
    composingMailorSMS = true;
    mStatusBarHidden = false;
    // The member shares ownership while the composer is on screen; finishComposing gives it up.
    mComposer = composer;
    presentModalViewController(std::move(composer), true);
    // The tablet's root keeps the turned screen's frame, not the upright device's.
    if (getTESSELUIMode() == CORVID_UI_MODE_IPAD)
        view()->setFrame(rootViewFrame());
}

// The part common to mail and text: it resets the flags, takes the composer off the screen and
// lets go of it.
void TESSELUIMainViewController::finishComposing(platform::ComposeResult result) {
    composingMailorSMS = false;
    mStatusBarHidden = true;
    dismissModalViewController(true);
    // The composer is the caller: it goes once its own call is over.
    platform::releaseLater(std::move(mComposer));
    mComposer = nullptr;
    // Only a failure is reported; any other result ends quietly.
    if (result == platform::ComposeResult::Failed)
        popups().showPopupErrorMessage(1);
}

void TESSELUIMainViewController::messageComposeViewControllerDidFinishWithResult(
    platform::ComposeResult result) {
    // The composer is dismissed first, and only then is the root's frame put right.
    finishComposing(result);
    if (getTESSELUIMode() == CORVID_UI_MODE_IPAD) {
        view()->setFrame(rootViewFrame());
        return;
    }
    if (mLayout.isPortraitLayout()) {
        view()->setFrame(getMainRect());
        return;
    }
    // On the remaining layouts the frame's own shape decides: 480 by 320 is wider than tall and
    // gets the main area, while 320 by 480 gets the device's bounds.
    platform::ui::Rect const frame = view()->frame();
    view()->setFrame(frame.width > frame.height ? getMainRect() : platform::ui::mainScreenBounds());
}

void TESSELUIMainViewController::mailComposeControllerDidFinishWithResult(
    platform::ComposeResult result) {
    finishComposing(result);
    // After a mail only the tablet's frame is set again here; other layouts keep theirs.
    if (getTESSELUIMode() == CORVID_UI_MODE_IPAD)
        view()->setFrame(rootViewFrame());
}

// Builds the default body that openComposer uses when the caller gives none.
std::string GetHTMLMessage() {
    std::string html = " <!DOCTYPE html><html><head><title></title></head><body>";
    html += "<h1>" + TESSEL_Text(TESSEL_STRING_JOIN_TESSEL_TITLE_STR) + "</h1>";
    html += "<p>" + TESSEL_Text(TESSEL_STRING_JOIN_TESSEL_STR) + "</p>";
    // The picture is optional: without a usable address its paragraph is left out and the
    // invitation is otherwise the same. The address has passed the character check, so it cannot
    // end the src attribute early.
    if (std::optional<std::string> const logo = inviteLogoAddress())
        html += "<p><img src=\"" + *logo + "\" alt=\"" + INVITE_LOGO_ALT + "\"></p>";
    html += "</body> ";
    return html;
}
