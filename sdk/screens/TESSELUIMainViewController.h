// The root of the social UI: its own window over the game's, the navigation and category
// bars, the five screens and the switch between them, the layout modes and turns, deep links,
// the floating logo, the sign-in hand-off, the root's popups and the message composers. One
// per process; the core drives it through CorvidUIRoot, the bars through TESSEL_BarDelegate,
// the popups through TESSEL_PopupRootController. Layout rules are TESSEL_UILayout's; the root
// applies its answers to the views. Main thread only.
//
// The floating logo, its badge and the badge poll are TESSELUIMainViewControllerLogo.cpp.
// Built elsewhere and kept here as empty bodies until then (TESSEL_RootPieces.h holds the
// stand-ins): nothing of the logo; the logo bubble's operations are
// TESSELUIMainViewControllerBubble.cpp. The five screens come
// from RegisterTESSELScreenClass by class name (a bare titled screen otherwise); the registration
// UI from SetTESSELRegistrationUIMaker (the account flow's controller otherwise).
#pragma once

#include "platform/app/AppWindow.h"
#include "platform/foundation/Value.h"
#include "platform/services/MessageComposer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "sdk/core/CorvidUI.h"
#include "sdk/core/MessageRecords.h"
#include "sdk/screens/TESSELUIViewController.h"
#include "sdk/screens/TESSEL_CatBarViewController.h"
#include "sdk/screens/TESSEL_CorvidDisabledDialog.h"
#include "sdk/screens/TESSEL_CounterView.h"
#include "sdk/screens/TESSEL_GmailLoginViewController.h"
#include "sdk/screens/TESSEL_LogoMessageViewController.h"
#include "sdk/screens/TESSEL_NavBarViewController.h"
#include "sdk/screens/TESSEL_PopupMessageManager.h"
#include "sdk/screens/TESSEL_PopupRegSuccessViewController.h"
#include "sdk/screens/TESSEL_PopupRequiredSignInViewController.h"
#include "sdk/screens/TESSEL_RootPieces.h"
#include "sdk/screens/TESSEL_UILayout.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class SocialUser;
class TESSEL_MyProfile;
class TESSEL_UniversalUtilities;

// Screen numbers of the social UI.
enum TESSEL_SCREEN {
    TESSEL_SCREEN_NONE = 0,
    TESSEL_SCREEN_NEWS = 1,
    TESSEL_SCREEN_FRIENDS = 2,
    TESSEL_SCREEN_PROFILE = 3,
    TESSEL_SCREEN_FRIEND_PROFILE = 4,
    TESSEL_SCREEN_PROFILE_SETTINGS = 5,
    TESSEL_SCREEN_DISABLED = 6,
};

// Tracking events the root's parts log, and the key type of their texts.
inline constexpr int TESSEL_TRACK_UI_ENTERED = 80041;
inline constexpr int TESSEL_TRACK_EXIT = 80055;
inline constexpr int TESSEL_TRACK_TEXT = 15;

class TESSELUIMainViewController : public platform::ui::ViewController,
                                   public CorvidUIRoot,
                                   public TESSEL_PopupRootController,
                                   public TESSEL_PopupResultsLoadingDelegate,
                                   public TESSEL_BarDelegate,
                                   public TESSEL_LogoMessageViewControllerDelegate,
                                   public TESSEL_PopupRequiredSignInDelegate,
                                   public TESSEL_PopupRegSuccessDelegate,
                                   public TESSEL_CorvidDisabledDialogDelegate,
                                   public TESSEL_RegistrationDelegate {
public:
    // Device questions go to the given utilities (the shared ones when none).
    explicit TESSELUIMainViewController(TESSEL_UniversalUtilities* utilities = nullptr);
    ~TESSELUIMainViewController() override;

    // ---- The core's calls
    void setGameWindow(platform::AppWindow* window) override;
    void setMGameWindow(platform::AppWindow* window) { mGameWindow = window; }
    bool isTESSELUIShowing() const override;
    void exitAndGoToGamePlay() override;
    void pause() override;
    void resume() override;
    void showTESSELUI();

    // ---- Screens and navigation
    void gotoScreen(int screen, platform::Value const& parameters, bool force = false);
    void goToNewsFeed() override;
    void goToNewsFeedInvites();
    void goToFriends() override;
    void goToFriendsWithForceToMyFriends(bool force);
    void goToAddFriends();
    void goToProfile() override;
    void goToProfileSettings(std::shared_ptr<TESSEL_MyProfile> profile);
    void goToFriendProfile(SocialUser const& user);
    void goBackToPreviousScreen();
    void exitFromCorvid() override;
    int getCurrentScreen() const override { return mECurrentScreen; }
    int getPreviousScreen() const { return mEPreviousScreen; }
    TESSELUIViewController* currentViewController() const { return mCurrentViewController; }
    std::string const& getTesselSource() const { return mTESSELSource; }
    void dismissKeyboard();
    float getNavBarHeight() const;
    float getCatBarHeight() const;
    void handleAvatarsLoaded(platform::Value const& userInfo);
    TESSELUIMainViewController* getDelegate() { return this; }
    int resizeView(platform::Value const&) { return 0; }
    void logTESSELTrackingFunnelEvent(platform::Value const&) {}
    void createSubViewControllers();
    void prepareViewControllers() { createSubViewControllers(); }
    void removeObservers();
    platform::ui::Window* mainWindow() const { return mMainWindow.get(); }
    platform::AppWindow* gameWindow() const { return mGameWindow; }

    // ---- Layout modes, turns, deep links, game events
    void setTESSELUIMode(int mode) override;
    int getTESSELUIMode() const override { return mLayout.getTESSELUIMode(); }
    float getScreenWidth() const;
    float getScreenHeight() const;
    platform::ui::Rect getMainRect() const override;
    float getContentXOffset() const;
    float resizeBGImage(float wantedHeight);
    void setCustomTextColor(platform::ui::Color color) override;
    platform::ui::Color getCustomTextColor() const { return mCustomTextColor; }
    bool shouldAutorotateToInterfaceOrientation(int orientation) override;
    bool checkAutoRotation(int orientation);
    void orientationChanged(int orientation);
    void updateUniversalUI();
    void changeLogoOrientation(int orientation, bool onlyLogo) override;
    void setShowCorvidUIFirstTimeOrientation(int orientation) override;
    void resetLogoFrame(int quarterTurn, float angle, bool onlyLogo);
    void landOnTESSELScreen(std::optional<std::string> const& deepLink) override;
    void handleLandOnTESSELScreen(std::string const& link);
    void gameAboutLinkPressed();
    // The layout rules with the values this root keeps in them.
    TESSEL_UILayout const& layout() const { return mLayout; }

    // ---- Floating logo and badge poll
    void setCustomLogoIcon(std::string const& normalImage,
                           std::string const& highlightedImage) override;
    void showLogoButton(int position) override;
    void setLogoOffset(int position, int offsetX, int offsetY) override;
    void setLogoPosition(int position) override;
    void setShowUIFullExpand(bool fullExpand) override;
    void tesselLogoPressed() override;
    void logoPressed() override;
    void hideTesselLogo() override;
    bool isLogoButtonShowing() const override;
    void setLogoExpandedPosition(int position);
    void fetchInvites() override;
    void handleInvitesRetrieved(platform::Value const& userInfo);
    void startUpdateInvitesBadgeCountTimer();
    void stopUpdateInvitesBadgeCountTimer();
    void updateNewsBadgeCounter();
    // The position's name for the logs; "Invalid CORVID_LOGO_POSITION" for an unknown one.
    static char const* getLogoPositionName(int position);

private:
    // A bubble with a visible button takes the floating logo's press as its own button's:
    // true when one did.
    bool pressLogoMessageButton();

public:
    // ---- Logo bubble (TESSELUIMainViewControllerBubble.cpp)
    bool isLogoMessageShowing() const override;
    void closeLogoMessage() override;
    // Any type but the welcome back is fetched from the server; the welcome back (also an empty
    // type) shows the signed-in player's name and avatar once after a sign-in.
    void triggerLogoMessage(std::string const& messageType,
                            platform::Value const& overrideValues) override;
    void handleLogoMessageRetrieved(platform::Value const& userInfo);
    void showLogoMessage();
    void handleSetSocialUserForWelcomeBackMessage(platform::Value const& userInfo);
    void getLogoMessageWelcomeBackIcon(std::string const& url);
    void logoMessageWelcomBackIconUrlDoneLoading(std::shared_ptr<platform::Bitmap const> image);
    void showLogoMessageWelcomeBack(std::shared_ptr<platform::Bitmap const> image);
    void showLogoMessageLoggedIn();
    void showLogoMessageEnterPassword() override;
    void closeWelcomeBack();
    void closeEnterPasswordLogoMessage();
    int logoMessageId() const;
    void logoMessageButtonPressed() override;
    void logoMessageDismissed() override;
    platform::ui::Point getLogoMessageAnchorPoint() const;
    int convertToPortraitLogoMessagePosition() const;
    // Places the bubble on display at the logo for the orientation.
    void placeLogoMessage(int orientation);
    void createLogoMessageViewController(TESSEL_LogoMessageParams const& params);

    // ---- Popup root
    platform::ui::View* popupContainerView() override;

    // Members, in the order the root keeps them. The layout mode, mRightNavBar,
    // mOrientationLandscape and originalLogoPos are kept in the layout rules (layout()).
    int mECurrentScreen = TESSEL_SCREEN_NONE;
    int mEPreviousScreen = TESSEL_SCREEN_NONE;
    TESSELUIViewController* mCurrentViewController = nullptr;
    std::shared_ptr<TESSEL_NavBarViewController> mNavBar;
    std::shared_ptr<TESSEL_CatBarViewController> mCatBar;
    std::shared_ptr<TESSELUIViewController> mFriendsViewController;
    std::shared_ptr<TESSELUIViewController> mNewsViewController;
    std::shared_ptr<TESSELUIViewController> mProfileFriendViewController;
    std::shared_ptr<TESSELUIViewController> mProfileSettingsViewController;
    std::shared_ptr<TESSELUIViewController> mProfileViewController;
    std::shared_ptr<TESSEL_PopupRequiredSignInViewController> mPopupRequiredSignViewController;
    std::shared_ptr<TESSEL_PopupRegSuccessViewController> mPopupRegSuccessViewController;
    std::shared_ptr<TESSEL_GmailLoginViewController> mGmailLoginView;
    std::string mLogoIconNormal = "logo_back_to_game_btn.png";
    std::string mLogoIconHighlighted = "logo_back_to_game_pressed.png";
    std::shared_ptr<platform::ui::Button> mTESSELLogoIcon;
    std::shared_ptr<TESSEL_CounterView> mTESSELLogoCounter;
    std::shared_ptr<TESSEL_RegistrationUI> mRegViewController;
    std::shared_ptr<TESSEL_LogoMessageViewController> mLogoMessageViewController;
    std::optional<LogoMessage> currLogoMessage;
    std::optional<TESSEL_LogoMessageParams> mCurrLogoMessageParams;
    bool mLocalLogoMessage = false;
    bool mNeedsToShowWelcome = true;
    int mLogoPosition = CORVID_LOGO_TOP_LEFT;
    int mLogoOffsetX = 10;
    int mLogoOffsetY = 1;
    int mLogoPositionExpanded = 0;
    bool mLogoPositionExpandedAlreadySet = false;
    int gameOrientation = 0;
    int tesselOrientation = 0;
    int windowOrientation = 0;
    platform::AppWindow* mGameWindow = nullptr;
    std::shared_ptr<platform::ui::ImageView> defaultBGImgView;
    platform::ui::Color mCustomTextColor = platform::ui::Color::gray(0.5f);
    std::shared_ptr<platform::ui::Window> mMainWindow;
    std::shared_ptr<platform::ui::ImageView> mBGImage;
    bool mShowUIFullExpand = false;
    bool mWasLogoButtonShowingBeforeUIExpand = false;
    platform::ui::Rect logoOriginalFrame;
    bool composingMailorSMS = false;
    std::string mTESSELSource;
    platform::ui::Rect mCatLogoFrame;
    bool mAutoLoggingIn = false;
    bool mAutoLoggingDone = false;
    bool mAutoLoggingCancelled = false;
    bool tesselExited = false;
    bool serverError = false;
    bool showCorvidUIFirstTimeCalled = false;
    int showCorvidUIFirstTimeOrientation = 0;
    std::optional<std::string> mLandingPageURL;
    platform::RunLoop::TimerId mUpdateInvitesBadgeCountTimer = 0;
    bool mFirmware4OrEarlierVersion = false;
    std::shared_ptr<TESSEL_CorvidDisabledDialog> mDisabledDialog;
    bool mIsLandscapeModeCatBarFixChecked = false;
    // The composer on screen, while one is.
    std::shared_ptr<platform::MessageComposer> mComposer;
    // The local bubbles' one-shot close timers, 0 when none waits.
    platform::RunLoop::TimerId mWelcomeBackCloseTimer = 0;
    platform::RunLoop::TimerId mEnterPasswordCloseTimer = 0;

protected:
    void loadView() override;
    void viewDidLoad() override;

public:
    void viewWillAppear(bool animated) override;

    // Where the system version text comes from (the device's by default); an empty source
    // restores the device's. Read when the view loads.
    static void setSystemVersionSource(std::function<std::string()> source);
    // The integer before the first "." of a version text; -1 without a ".".
    static int majorSystemVersion(std::string const& version);

private:
    // The bar sizes, the current screen and the composer flag as the layout rules read them.
    void syncLayout();
    // The layout rules after syncLayout.
    TESSEL_UILayout const& syncedLayout() const;
    // The orientations the layout rules just decided, back into the root's own members.
    void takeOrientations();
    void applyAutorotation(TESSEL_AutorotationDecision const& decision, int orientation);
    // A new category bar for the layout, placed, in the root view, with the root as delegate.
    void makeCatBar(char const* layoutName);
    void placeCatBar();
    void placePanelBackground(bool insertAboveBackground);
    void placeCurrentScreen();
    void setBackgroundPicture(char const* name);
    // The root's popups, the contacts dialog and the loading popup over the screens again.
    void centreRootPopups();
    platform::ui::Rect rootViewFrame() const;
    // Whether the navigation operations may run: not while the UI is disabled (when checked)
    // or while the registration UI shows.
    bool navigationAllowed(bool checkDisabled) const;
    // Logged in: true. Otherwise opens the registration UI unless a login runs.
    bool requireLogin();
    template <typename Ops>
    Ops* screenOps(std::shared_ptr<TESSELUIViewController> const& screen) const {
        return dynamic_cast<Ops*>(screen.get());
    }
    void observe(char const* name,
                 void (TESSELUIMainViewController::*handler)(platform::Value const&));
    // The arrow style of a bubble in the open UI, or of one at the floating logo.
    int logoMessageArrowStyle(bool atFloatingLogo) const;
    // A local bubble with the text of the key in the root view, made and kept unless the logo
    // is off or another local bubble still counts as showing: whether it was made.
    bool openLocalLogoMessage(int textKey);
    // Makes the bubble where it can show (the open UI's root view, else the game's window while
    // the floating logo shows) and places it; false when there is no such place.
    bool showBubbleWithParams(TESSEL_LogoMessageParams params);
    void cancelLogoMessageTimers();
    // The root's end: the bubble leaves the game's window and no timer or picture reaches the
    // root any more; no game event.
    void dropLogoMessage();
    // The picture cache holds askers weakly: the welcome back's avatar request goes with the root.
    PictureAskerToken mWelcomeBackIconAsker;

    // The layout rules, holding the bar sizes, orientations, logo values and mRightNavBar.
    TESSEL_UILayout mLayout;
    TESSEL_UniversalUtilities* mUtilities;
    // The UI window's root: turns the window as the root's autorotation answers and holds the
    // root view.
    std::shared_ptr<platform::ui::ViewController> mWindowHost;
    // The picture mBGImage shows.
    std::string mBGImageName;

public:
    // Sign-in hand-off, root popups and message composers
    void showRegistrationUI();
    void closeRegistrationUI();
    bool isRegUIShowing() const override;
    int getRegistrationCurrentScreen() const override;
    void authenticationDone(bool newAccount) override;
    platform::ui::View* registrationHostView() override { return view().get(); }
    void handleAutoLoginDone(platform::Value const& userInfo);
    void resultsLoadingCancelled() override;
    void closePopupMessage() override;
    void showPopupRegSuccess();
    void closePopupRegSuccess();
    void regSuccessPopupDismissed() override;
    void showPopupRequiredSignIn();
    void closePopupRequiredSignIn();
    void popupDismissed() override;
    void signInButtonPressed() override;
    void showGmailLoginView(TESSEL_GmailLoginDelegate* delegate);
    void closeGmailLoginView();
    void disableButtonsWhileLoading() override;
    void enableButtonsAfterLoading();
    void enableCatBar(bool enable);
    platform::ui::Rect getLoadingPopupRect(platform::ui::Rect popup) override;
    void addSubview(std::shared_ptr<platform::ui::View> view);
    void closeAllPopupMessages();
    void closeReturnToGamePlayView();
    void handleServerError(platform::Value const& userInfo);
    void handleCustomServerErrorMessage(platform::Value const& userInfo);
    using TESSEL_PopupErrorMessageDelegate::errorPopupClickedButtonAtIndex;
    bool errorPopupClickedButtonAtIndex(int index) override;
    void closePopupErrorMessage() override;
    void showDisabledDialog();
    void backToGamePressed() override;
    void hideDisabledDialog();
    void openSMSClient(std::optional<std::string> const& recipient,
                       std::optional<std::string> const& body);
    void openEmailClient(std::optional<std::string> const& recipient,
                         std::optional<std::string> const& body);
    void messageComposeViewControllerDidFinishWithResult(platform::ComposeResult result);
    void mailComposeControllerDidFinishWithResult(platform::ComposeResult result);
    // The status bar shows over the UI while a composer is up; the kit draws none, so this
    // is all there is of it.
    bool mStatusBarHidden = true;

private:
    // A root popup made, in the root view, filled with its texts, with the root as its
    // delegate, placed, blocking the screens.
    template <typename Popup>
    void showRootPopup(std::shared_ptr<Popup>& popup, int titleKey, int messageKey, int buttonKey);
    // A popup or dialog already in the root view, centred over the screens, which it blocks.
    void placeRootPopup(platform::ui::ViewController& popup);
    // Takes the popup away, if up, and unblocks the screens; whether it was up.
    template <typename Popup>
    bool closeRootPopup(std::shared_ptr<Popup>& popup);
    // The composer of that kind, or the popup saying why the device cannot send one.
    void openComposer(platform::ComposeKind kind, std::vector<std::string> recipients,
                      std::optional<std::string> const& body);
    // What ends either composer; a failed send shows the generic error popup.
    void finishComposing(platform::ComposeResult result);
};

// The default invitation text of the composers, as HTML.
std::string GetHTMLMessage();
