/*
 * Runs the social UI's root view: builds its bars, background and screens, shows them in a window
 * of their own over the game, and switches between them. Sizes and positions come from mLayout, so
 * syncLayout copies the views' current state into it before a rule is asked, and takeOrientations
 * copies a turn's result back. showTESSELUI opens the window and picks the first screen by login
 * state, the goTo methods lead through gotoScreen, and exitAndGoToGamePlay hands the display back
 * to the game. Turns are decided by mLayout and carried out by applyAutorotation.
 */
#include "sdk/screens/TESSELUIMainViewController.h"

#include "platform/app/NotificationCenter.h"
#include "platform/app/ReleaseLater.h"
#include "platform/app/RunLoop.h"
#include "platform/foundation/SystemVersion.h"
#include "platform/ui/DeviceFacts.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/core/CorvidState.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/core/SocialApi.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/screens/TESSEL_UniversalUtilities.h"
#include "sdk/social/SocialUser.h"
#include "sdk/social/TESSEL_DataManager.h"
#include "sdk/social/TESSEL_MyProfile.h"

#include <cmath>
#include <numbers>

using platform::Value;
using platform::ui::Rect;
using platform::ui::View;

namespace {

constexpr int EVENT_UI_OPENED = 122;
constexpr int EVENT_UI_CLOSED = 123;
constexpr int EVENT_ROOT_ENDED = 125;
constexpr int EVENT_ABOUT_LINK = 127;
constexpr int TRACK_FRIENDS = 80042;
constexpr int TRACK_NEWS = 80046;
constexpr int TRACK_PROFILE = 80050;

// Kept inside a function so that it exists at its first use, whatever the order of static
// initialization. While it is empty, systemVersionText falls back to the platform's own version.
std::function<std::string()>& systemVersionSource() {
    static std::function<std::string()> source;
    return source;
}

std::string systemVersionText() {
    return systemVersionSource() ? systemVersionSource()() : platform::systemVersion();
}

// A bundle picture; a missing one is logged and leaves the view without a picture.
std::shared_ptr<platform::Bitmap const> picture(char const* name) {
    std::shared_ptr<platform::Bitmap const> image = platform::ui::imageNamed(name);
    if (!image)
        sdk::PRINT_LOG("Corvid UI: missing picture %s", name);
    return image;
}

void sendGameEvent(int eventId) {
    SBSendGameEvent(eventId, -1, Value());
}

// Reads the whole record, changes one field and writes it back, so that the other device facts
// keep their values.
void setStatusBarOrientation(int orientation) {
    platform::ui::DeviceFacts facts = platform::ui::deviceFacts();
    facts.statusBarOrientation = orientation;
    platform::ui::setDeviceFacts(facts);
}

// A frame inside the bar as the root view sees it.
Rect movedBy(Rect frame, Rect bar) {
    // The offsets add and the size stays: a logo at (4, 6) in a bar at (0, 400) comes to (4, 406).
    return {frame.x + bar.x, frame.y + bar.y, frame.width, frame.height};
}

Rect withX(Rect frame, float x) {
    frame.x = x;
    return frame;
}

// The UI window's root controller: its view fills the window, which turns as the social UI's
// root answers, and holds the root's view.
class WindowHost : public platform::ui::ViewController {
public:
    // The host does not own the root. The root holds the host, and its destructor takes the host
    // off the window before this pointer goes stale.
    explicit WindowHost(TESSELUIMainViewController* root) : m_root(root) {}
    bool shouldAutorotateToInterfaceOrientation(int orientation) override {
        return m_root->shouldAutorotateToInterfaceOrientation(orientation);
    }

protected:
    void loadView() override {
        auto view = std::make_shared<View>(platform::ui::mainScreenBounds());
        view->setBackgroundColor(platform::ui::Color::clear());
        setView(std::move(view));
    }

private:
    TESSELUIMainViewController* m_root;
};

}  // namespace

void TESSELUIMainViewController::setSystemVersionSource(std::function<std::string()> source) {
    systemVersionSource() = std::move(source);
}

// Reads the digits before the first dot: "10.3" gives 10, "4b.1" gives 4, and a text without a dot
// gives -1. Digits are dropped once the number has reached 100000, so a long run of them cannot
// overflow the int.
int TESSELUIMainViewController::majorSystemVersion(std::string const& version) {
    size_t const dot = version.find('.');
    if (dot == std::string::npos)
        return -1;
    int major = 0;
    for (size_t i = 0; i < dot; ++i) {
        char const c = version[i];
        if (c < '0' || c > '9')
            break;
        if (major < 100000)
            major = major * 10 + (c - '0');
    }
    return major;
}

// ---- Life

TESSELUIMainViewController::TESSELUIMainViewController(TESSEL_UniversalUtilities* utilities)
    : mLayout(utilities ? utilities : TESSEL_UniversalUtilities::sharedInstance()),
      mUtilities(utilities ? utilities : TESSEL_UniversalUtilities::sharedInstance()) {
    // The layout starts with the controller's logo offsets; later changes reach it through
    // syncLayout.
    mLayout.mLogoOffsetX = static_cast<float>(mLogoOffsetX);
    mLayout.mLogoOffsetY = static_cast<float>(mLogoOffsetY);
    // The first root to be created takes the popups. A later one leaves that role alone, and the
    // destructor gives it up only if this root holds it.
    if (!GetTESSELPopupRootController())
        SetTESSELPopupRootController(this);
    // The observer is in place before the data manager is asked to notify, so whatever that call
    // posts reaches handleAutoLoginDone.
    observe(DM_AUTO_LOGIN, &TESSELUIMainViewController::handleAutoLoginDone);
    TESSEL_DataManager::getSharedInstance().notifyAutoLoginDone();
}

TESSELUIMainViewController::~TESSELUIMainViewController() {
    // Observers go first: their callbacks hold a raw pointer to this object and must not run while
    // the rest is taken down.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    sendGameEvent(EVENT_ROOT_ENDED);
    stopUpdateInvitesBadgeCountTimer();
    dropLogoMessage();
    TESSEL_PopupMessageManager* const popups = TESSEL_PopupMessageManager::getSharedInstance();
    popups->closePopupMessage();
    popups->closePopupErrorMessage();
    closePopupRegSuccess();
    closePopupRequiredSignIn();
    closeGmailLoginView();
    // A plain pointer to a screen or dialog owned by another member, so it is cleared and not
    // deleted.
    mCurrentViewController = nullptr;
    if (GetTESSELPopupRootController() == this)
        SetTESSELPopupRootController(nullptr);
    if (mTESSELLogoIcon)
        mTESSELLogoIcon->removeFromSuperview();
    if (isViewLoaded())
        view()->removeFromSuperview();
    // The window's host still points at this root, so it is detached in case the window outlives
    // this object.
    if (mMainWindow)
        mMainWindow->setRootViewController(nullptr);
}

// Wraps a member function as an observer registered under this object's address. The callback
// captures that address without owning it, which is why the destructor removes all of them with
// one removeObserver(this). The notification's name is dropped; the handler gets the user info
// alone.
void TESSELUIMainViewController::observe(
    char const* name, void (TESSELUIMainViewController::*handler)(Value const&)) {
    platform::NotificationCenter::defaultCenter().addObserver(
        this, name,
        [this, handler](std::string const&, Value const& userInfo) { (this->*handler)(userInfo); });
}

// Drops the three observers that showTESSELUI adds. DM_AUTO_LOGIN stays registered from the
// constructor to the destructor, so the end of an auto-login is still heard while the UI is
// closed.
void TESSELUIMainViewController::removeObservers() {
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    center.removeObserver(this, DM_LOAD_AVATARS);
    center.removeObserver(this, DM_SERVER_ERROR);
    center.removeObserver(this, DM_CUSTOM_SERVER_ERROR_MSG);
}

void TESSELUIMainViewController::setGameWindow(platform::AppWindow* window) {
    setMGameWindow(window);
}

// ---- Layout values

// The getters are const to their callers, but the rules read the views' current sizes.
TESSEL_UILayout const& TESSELUIMainViewController::syncedLayout() const {
    const_cast<TESSELUIMainViewController*>(this)->syncLayout();
    return mLayout;
}

// Copies the views' sizes and this controller's state into the layout rules. A bar whose view is
// not loaded counts as zero, and asking does not load it. The bar side, mRightNavBar, is not
// copied: showTESSELUI writes it straight into mLayout. Call this again after replacing or
// resizing a bar, or the rules work with old sizes.
void TESSELUIMainViewController::syncLayout() {
    mLayout.navBarHeight = mNavBar && mNavBar->isViewLoaded() ? mNavBar->view()->frame().height : 0;
    if (mCatBar && mCatBar->isViewLoaded()) {
        mLayout.catBarWidth = mCatBar->view()->frame().width;
        mLayout.catBarHeight = mCatBar->view()->frame().height;
    } else {
        mLayout.catBarWidth = 0;
        mLayout.catBarHeight = 0;
    }
    mLayout.hasCurrentScreen = mCurrentViewController != nullptr;
    mLayout.currentScreenViewHeight =
        mCurrentViewController ? mCurrentViewController->view()->frame().height : 0;
    mLayout.composingMailorSMS = composingMailorSMS;
    mLayout.tesselOrientation = tesselOrientation;
    mLayout.windowOrientation = windowOrientation;
    mLayout.logoOriginalFrame = logoOriginalFrame;
    mLayout.mLogoOffsetX = static_cast<float>(mLogoOffsetX);
    mLayout.mLogoOffsetY = static_cast<float>(mLogoOffsetY);
}

// The opposite direction of syncLayout, for the two values a turn rule may change. Without it the
// next syncLayout would write the old orientations over the new ones.
void TESSELUIMainViewController::takeOrientations() {
    tesselOrientation = mLayout.tesselOrientation;
    windowOrientation = mLayout.windowOrientation;
}

void TESSELUIMainViewController::setTESSELUIMode(int mode) {
    mLayout.setTESSELUIMode(mode);
}

float TESSELUIMainViewController::getScreenWidth() const {
    return syncedLayout().getScreenWidth();
}

float TESSELUIMainViewController::getScreenHeight() const {
    return syncedLayout().getScreenHeight();
}

Rect TESSELUIMainViewController::getMainRect() const {
    return syncedLayout().getMainRect();
}

float TESSELUIMainViewController::getContentXOffset() const {
    return syncedLayout().getContentXOffset();
}

float TESSELUIMainViewController::getNavBarHeight() const {
    return syncedLayout().getNavBarHeight();
}

float TESSELUIMainViewController::getCatBarHeight() const {
    return syncedLayout().getCatBarHeight();
}

Rect TESSELUIMainViewController::rootViewFrame() const {
    // The tablet's root view turns with the interface, as the system's own turn sizes it.
    if (getTESSELUIMode() == CORVID_UI_MODE_IPAD)
        return {0, 0, getScreenWidth(), getScreenHeight()};
    return getMainRect();
}

// The height comes from the layout rule and is returned in every mode; the panel picture itself is
// resized just on the tablet, and only once it exists.
float TESSELUIMainViewController::resizeBGImage(float wantedHeight) {
    syncLayout();
    float const height = mLayout.resizeBGImage(wantedHeight);
    if (getTESSELUIMode() == CORVID_UI_MODE_IPAD && defaultBGImgView) {
        Rect frame = defaultBGImgView->frame();
        frame.height = height;
        defaultBGImgView->setFrame(frame);
    }
    return height;
}

void TESSELUIMainViewController::setCustomTextColor(platform::ui::Color color) {
    mCustomTextColor = color;
}

// ---- Views

void TESSELUIMainViewController::loadView() {
    auto root = std::make_shared<View>(rootViewFrame());
    mBGImage = std::make_shared<platform::ui::ImageView>(rootViewFrame());
    // setBackgroundPicture skips a name it already holds. When the view is loaded again, the new
    // image view would stay empty if the old name were still remembered.
    mBGImageName.clear();
    // A tablet already turned to landscape gets the picture its turn gives at once, rather
    // than the portrait one decoded only to be replaced.
    bool const turnedTablet =
        getTESSELUIMode() == CORVID_UI_MODE_IPAD && mLayout.mOrientationLandscape;
    setBackgroundPicture(turnedTablet ? "ipad_landscape_black_bg.png"
                                      : mLayout.backgroundImageName());
    root->addSubview(mBGImage);
    setView(std::move(root));
    mNeedsToShowWelcome = true;
}

void TESSELUIMainViewController::setBackgroundPicture(char const* name) {
    // The tablet's turn asks again at every opening: the picture is decoded only when it changes.
    if (mBGImageName == name)
        return;
    mBGImageName = name;
    mBGImage->setImage(picture(name));
}

// Puts a new category bar in place of the present one, whose view is taken out of the root first.
// Used for the first bar and for the change to the side bar in viewWillAppear.
void TESSELUIMainViewController::makeCatBar(char const* layoutName) {
    if (mCatBar && mCatBar->isViewLoaded())
        mCatBar->view()->removeFromSuperview();
    mCatBar = std::make_shared<TESSEL_CatBarViewController>(layoutName);
    // Loads the bar's view now, because syncLayout, called by placeCatBar, counts an unloaded bar
    // as having no size.
    mCatBar->view();
    placeCatBar();
    view()->addSubview(mCatBar->view());
    mCatBar->mDelegate = this;
}

// The bar keeps the size its own layout gave it; the placement rule is told that size and answers
// with the frame.
void TESSELUIMainViewController::placeCatBar() {
    if (!mCatBar)
        return;
    syncLayout();
    Rect const frame = mCatBar->view()->frame();
    platform::ui::Size const size{frame.width, frame.height};
    mCatBar->view()->setFrame(mLayout.catBarPlacement(size).frame);
}

// Shows the panel picture behind the content, where the layout has one. The picture is chosen when
// the view is first made; later calls move that same view. With insertAboveBackground the panel
// goes directly over mBGImage and so under the bars and screens already there; otherwise it goes
// on top of what has been added so far.
void TESSELUIMainViewController::placePanelBackground(bool insertAboveBackground) {
    syncLayout();
    std::optional<TESSEL_ImageFrame> const panel = mLayout.panelBackground();
    if (!panel)
        return;
    if (!defaultBGImgView)
        defaultBGImgView =
            std::make_shared<platform::ui::ImageView>(panel->frame, picture(panel->imageName));
    defaultBGImgView->setFrame(panel->frame);
    if (insertAboveBackground)
        view()->insertSubviewAbove(defaultBGImgView, mBGImage.get());
    else
        view()->addSubview(defaultBGImgView);
}

void TESSELUIMainViewController::viewDidLoad() {
    // Compared as a number, so "4.3" counts as earlier than 5 and "10.1" does not, which a
    // comparison of the texts would get wrong.
    mFirmware4OrEarlierVersion = majorSystemVersion(systemVersionText()) < 5;

    syncLayout();
    makeCatBar(mLayout.isSideLayout() ? TESSEL_CatBarViewController::SIDE_LAYOUT
                                      : TESSEL_CatBarViewController::PORTRAIT_LAYOUT);
    // The side bar is already the right one, so viewWillAppear need not replace it.
    if (mLayout.isSideLayout())
        mIsLandscapeModeCatBarFixChecked = true;

    placePanelBackground(false);

    mNavBar = std::make_shared<TESSEL_NavBarViewController>();
    std::shared_ptr<View> const& navView = mNavBar->view();
    if (getTESSELUIMode() == CORVID_UI_MODE_IPAD) {
        Rect frame = navView->frame();
        frame.x = getContentXOffset();
        frame.y += 10;
        navView->setFrame(frame);
        mNavBar->setNavImage(picture("ipad_global_top_header_bar.png"));
        mNavBar->disableLogoIcon(true);
    }
    // The landscape phone shows no navigation bar. The controller is created all the same, so that
    // setTitle has a target in every mode and updateUniversalUI can attach the bar after a turn to
    // portrait.
    if (getTESSELUIMode() != CORVID_UI_MODE_LANDSCAPE_PHONE)
        view()->addSubview(navView);
    mNavBar->mDelegate = this;

    createSubViewControllers();
    mNavBar->setTitle(TESSEL_Text(TESSEL_CAT_NEWS_STR));
    mLocalLogoMessage = false;
}

// Makes each screen once: one that already exists is kept when the root view is loaded again. Two
// screens may share a layout, as the friends and news screens do, and differ in the controller
// class named first.
void TESSELUIMainViewController::createSubViewControllers() {
    auto make = [](std::shared_ptr<TESSELUIViewController>& screen, char const* className,
                   char const* layoutName, TESSEL_StringKey title) {
        if (!screen)
            screen = MakeTESSELScreen(className, layoutName, TESSEL_Text(title));
    };
    make(mFriendsViewController, "TESSEL_FriendsViewController",
         "TESSEL_TabsAndTableViewController", TESSEL_CAT_FRIENDS_STR);
    make(mNewsViewController, "TESSEL_NewsViewController", "TESSEL_TabsAndTableViewController",
         TESSEL_CAT_NEWS_STR);
    make(mProfileFriendViewController, "TESSEL_ProfileFriendViewController",
         "TESSEL_ProfileViewController", TESSEL_CAT_FRIENDS_STR);
    make(mProfileSettingsViewController, "TESSEL_ProfileSettingsViewController",
         "TESSEL_ProfileSettingsViewController", TESSEL_CAT_PROFILE_STR);
    make(mProfileViewController, "TESSEL_ProfileViewController", "TESSEL_ProfileViewController",
         TESSEL_CAT_PROFILE_STR);
}

void TESSELUIMainViewController::viewWillAppear(bool animated) {
    platform::ui::ViewController::viewWillAppear(animated);
    syncLayout();
    // The phone's landscape mode set after the view loaded: the side bar replaces the bottom one.
    if (getTESSELUIMode() == CORVID_UI_MODE_LANDSCAPE_PHONE && !mIsLandscapeModeCatBarFixChecked) {
        // The bar is made before the rest because the placements below read its size. The panel is
        // put above the background, not on top, since the other views are already in the root.
        makeCatBar(TESSEL_CatBarViewController::SIDE_LAYOUT);
        mCatBar->flipNavImage(mLayout.mRightNavBar);
        placeCatBar();
        placePanelBackground(true);
        mBGImage->setFrame(getMainRect());
        setBackgroundPicture("land_global_bg.png");
        if (mNavBar)
            mNavBar->view()->removeFromSuperview();
        // Set at the end so that the replacement is done once, however often the view appears.
        mIsLandscapeModeCatBarFixChecked = true;
    }
    if (mLayout.isSideLayout())
        placeCatBar();
    mCatBar->viewWillAppear(false);
    // Kept in the root view's coordinates, while the logo's own frame is relative to its bar.
    if (mCatBar->mLogoImgView)
        mCatLogoFrame = movedBy(mCatBar->mLogoImgView->frame(), mCatBar->view()->frame());
    // An open registration screen goes before the current screen, both for the appearance call and
    // for the title. With neither, the title is that of the news.
    if (isRegUIShowing()) {
        mRegViewController->viewWillAppear(false);
        mNavBar->setTitle(TESSEL_Text(TESSEL_NAV_WELCOME_STR));
    } else if (mCurrentViewController) {
        mCurrentViewController->viewWillAppear(false);
        mNavBar->setTitle(mCurrentViewController->getNavTitle());
    } else {
        mNavBar->setTitle(TESSEL_Text(TESSEL_CAT_NEWS_STR));
    }
}

platform::ui::View* TESSELUIMainViewController::popupContainerView() {
    return view().get();
}

void TESSELUIMainViewController::dismissKeyboard() {
    if (isViewLoaded())
        view()->endEditing(true);
}

// ---- Opening and closing

bool TESSELUIMainViewController::isTESSELUIShowing() const {
    // The view has a superview from the moment showTESSELUI adds it to the host until
    // exitAndGoToGamePlay removes it. isViewLoaded is asked first, so that the question alone does
    // not load the view.
    return isViewLoaded() && const_cast<TESSELUIMainViewController*>(this)->view()->superview();
}

// Opens the UI, or refreshes one that is already open, as resume does. The window part runs only
// when the view is not showing; the bar side, the choice of screen by login state and the
// observers are worked out on every call.
void TESSELUIMainViewController::showTESSELUI() {
    TESSEL_StringManager::resetLanguage();
    // Saved before the next statement changes the status bar; exitAndGoToGamePlay puts it back.
    gameOrientation = platform::ui::deviceFacts().statusBarOrientation;
    setStatusBarOrientation(mLayout.statusBarOrientationForOpening(
        platform::ui::deviceFacts().interfaceOrientation, gameOrientation));

    // A custom logo position takes its side from mLogoPositionExpanded, where 1 means right. For
    // the fixed positions the two right-hand corners give true and the others false.
    mLayout.mRightNavBar =
        mLogoPosition == CORVID_LOGO_CUSTOM
            ? mLogoPositionExpanded == 1
            : mLogoPosition == CORVID_LOGO_TOP_RIGHT || mLogoPosition == CORVID_LOGO_BOTTOM_RIGHT;
    if (mLayout.isPortraitLayout()) {
        if (mNavBar)
            mNavBar->flipImage(!mLayout.mRightNavBar);
    } else if (mCatBar) {
        mCatBar->flipNavImage(mLayout.mRightNavBar);
    }

    if (!isTESSELUIShowing()) {
        // The window is built on the main run loop, so without one the opening ends here, before
        // the game is told of it and before the logo is hidden.
        if (!platform::RunLoop::main()) {
            sdk::PRINT_LOG("Corvid UI: no main run loop to open in");
            return;
        }
        sendGameEvent(EVENT_UI_OPENED);
        // Must be read before the logo is hidden below; exitAndGoToGamePlay uses it to decide
        // whether the logo comes back.
        mWasLogoButtonShowingBeforeUIExpand = isLogoButtonShowing();
        if (mTESSELLogoIcon)
            mTESSELLogoIcon->setHidden(true);
        // The window and its host are made once and reused. After a close on an older system they
        // have been given up, so this branch builds them again.
        if (!mMainWindow) {
            mMainWindow = std::make_shared<platform::ui::Window>(*platform::RunLoop::main());
            mMainWindow->setBackgroundColor(platform::ui::Color::clear());
            mWindowHost = std::make_shared<WindowHost>(this);
            mMainWindow->setRootViewController(mWindowHost);
        }
        view()->setFrame(rootViewFrame());
        mWindowHost->view()->addSubview(view());
        // The window asks the root its orientation again now that its views exist.
        mMainWindow->interfaceOrientationChanged();
        mMainWindow->makeKeyAndVisible();
        viewWillAppear(false);
    }

    int const interfaceOrientation = platform::ui::deviceFacts().statusBarOrientation;
    if (interfaceOrientation != windowOrientation && windowOrientation == 1 &&
        mFirmware4OrEarlierVersion) {
        // Older systems apply the current orientation only to a fresh presentation.
        view()->setTransform(platform::ui::Transform{});
        if (getTESSELUIMode() == CORVID_UI_MODE_IPAD ||
            getTESSELUIMode() == CORVID_UI_MODE_UNIVERSAL) {
            // An empty controller is presented and dismissed at once without animation; it serves
            // only to cause that fresh presentation.
            mWindowHost->presentModalViewController(
                std::make_shared<platform::ui::ViewController>(), false);
            mWindowHost->dismissModalViewController(false);
        }
        mMainWindow->interfaceOrientationChanged();
    }

    // The opening goes on after the dialog. For a logged-in player goToNewsFeed and goToAddFriends
    // then return at once, because navigationAllowed refuses while the UI is disabled.
    if (IsCorvidUIDisabled())
        showDisabledDialog();
    mAutoLoggingIn = false;
    mAutoLoggingCancelled = false;

    // Three cases. While a login runs, a loading message is shown unless the registration screen
    // is already showing its own. A logged-in player gets the news, or the friend finder if no
    // friends are known yet. Anyone else gets the registration.
    if (IsLoggingIn()) {
        if (!(mRegViewController && mRegViewController->isLoading())) {
            TESSEL_PopupMessageManager::getSharedInstance()->showPopupLoadingMessage(
                TESSEL_Text(TESSEL_LOGIN_AUTO_LOGGING_IN_STR), this);
            mAutoLoggingIn = true;
        }
    } else if (SBIsLoggedIn()) {
        if (HasFriendsImmediate())
            goToNewsFeed();
        else
            goToAddFriends();
        fetchInvites();
    } else {
        showRegistrationUI();
    }

    // Removed first, since a resume comes through here with the observers still registered and
    // would otherwise add each of them twice. Every observer is added before its matching notify
    // call, so that what the call posts is received.
    removeObservers();
    TESSEL_DataManager& data = TESSEL_DataManager::getSharedInstance();
    observe(DM_LOAD_AVATARS, &TESSELUIMainViewController::handleAvatarsLoaded);
    data.notifyAvatarsLoaded();
    observe(DM_SERVER_ERROR, &TESSELUIMainViewController::handleServerError);
    data.notifyServerError();
    observe(DM_CUSTOM_SERVER_ERROR_MSG,
            &TESSELUIMainViewController::handleCustomServerErrorMessage);
    data.notifyCustomServerErrorMessage();
}

// Closes the UI and gives the display back to the game. It does nothing when the UI is not
// showing, so a second call sends no second closing event. The window is kept for the next opening
// except on older systems.
void TESSELUIMainViewController::exitAndGoToGamePlay() {
    if (!isTESSELUIShowing())
        return;
    if (mDisabledDialog)
        mDisabledDialog->resetDialogContent();
    // Runs before the logo's counter is set below, so that a reset made for the open invites tab
    // already shows in the count.
    if (mECurrentScreen == TESSEL_SCREEN_NEWS) {
        if (auto* news = screenOps<TESSEL_NewsScreenOps>(mNewsViewController);
            news && news->mFeedTab() == 1)
            news->checkResetInvitesBadgeCount();
    }
    if (mTESSELLogoCounter)
        mTESSELLogoCounter->setLblValue(TESSEL_DataManager::fetchNewsInvitesBadgeCount());
    TESSEL_DataManager::getSharedInstance().cancelAllPendingNetworkRequests();
    closeReturnToGamePlayView();
    closeRegistrationUI();
    removeObservers();

    tesselExited = true;
    view()->removeFromSuperview();
    // Older systems give up the host and the window at each close, and the next opening builds new
    // ones. The window is handed to releaseLater instead of being reset on the spot.
    if (mFirmware4OrEarlierVersion) {
        mWindowHost.reset();
        platform::releaseLater(std::move(mMainWindow));
    }
    // With 0 there is no orientation to restore and the status bar is left as it is.
    if (gameOrientation != 0)
        setStatusBarOrientation(gameOrientation);
    if (mGameWindow) {
        if (mGameWindow->views())
            mGameWindow->views()->setHidden(false);
        mGameWindow->makeKeyAndVisible();
    }
    sendGameEvent(EVENT_UI_CLOSED);
    // The logo stays hidden only if it was hidden before the opening and mShowUIFullExpand is set.
    // With mShowUIFullExpand false, the inner test is true and the logo is shown in any case.
    if (mTESSELLogoIcon)
        mTESSELLogoIcon->setHidden(!(mWasLogoButtonShowingBeforeUIExpand || !mShowUIFullExpand));
}

void TESSELUIMainViewController::exitFromCorvid() {
    if (isTESSELUIShowing())
        exitAndGoToGamePlay();
}

// Stops what should not go on in the background: the badge timer, the keyboard, the loading
// message and a registration request under way. The window and the current screen stay, so resume
// can continue with them.
void TESSELUIMainViewController::pause() {
    stopUpdateInvitesBadgeCountTimer();
    dismissKeyboard();
    mAutoLoggingIn = false;
    if (TESSEL_PopupResultsLoadingViewController* const loading =
            TESSEL_PopupMessageManager::getSharedInstance()->popupMessageViewController())
        loading->view()->removeFromSuperview();
    // resume shows these views again under the same test, so the two conditions must be changed
    // together.
    if (mFirmware4OrEarlierVersion && mGameWindow && mGameWindow->views())
        mGameWindow->views()->setHidden(true);
    if (mCurrentViewController)
        mCurrentViewController->pausingView();
    if (mGmailLoginView)
        mGmailLoginView->moveDown();
    if (mRegViewController)
        mRegViewController->cancelLoading();
    sdk::PRINT_LOG("Corvid UI Paused");
}

// Ends in showTESSELUI, which for a UI still on screen skips the window part, chooses the screen
// by login state again and renews the observers.
void TESSELUIMainViewController::resume() {
    sdk::PRINT_LOG("Corvid UI Resuming");
    if (mFirmware4OrEarlierVersion && mGameWindow && mGameWindow->views())
        mGameWindow->views()->setHidden(false);
    if (mMainWindow)
        mMainWindow->makeKeyAndVisible();
    showTESSELUI();
}

// ---- Screens

void TESSELUIMainViewController::gotoScreen(int screen, Value const&, bool force) {
    // Asking for the current screen does nothing unless forced: no closing call, no title change
    // and no new placement.
    if (screen == mECurrentScreen && !force)
        return;
    // The screens and the bars come with the view.
    view();
    if (mCurrentViewController)
        mCurrentViewController->closingView();

    // The layout's table gives the kind of controller and the title for a screen number; the
    // switch turns the kind into the screen this object owns.
    TESSEL_ScreenEntry const entry = TESSEL_UILayout::screenEntry(screen);
    TESSELUIViewController* chosen = nullptr;
    switch (entry.controller) {
        case TESSEL_ScreenController::News:
            chosen = mNewsViewController.get();
            break;
        case TESSEL_ScreenController::Friends:
            chosen = mFriendsViewController.get();
            break;
        case TESSEL_ScreenController::Profile:
            chosen = mProfileViewController.get();
            break;
        case TESSEL_ScreenController::FriendProfile:
            chosen = mProfileFriendViewController.get();
            break;
        case TESSEL_ScreenController::ProfileSettings:
            chosen = mProfileSettingsViewController.get();
            break;
        default:
            // These two numbers have no controller by design. Any other number that ends up here
            // is unknown and is logged.
            if (screen != TESSEL_SCREEN_NONE && screen != TESSEL_SCREEN_DISABLED)
                sdk::PRINT_LOG("Corvid UI: no screen number %d", screen);
            break;
    }
    if (chosen && entry.titleKey && mNavBar)
        mNavBar->setTitle(TESSEL_Text(*entry.titleKey));

    // While the UI is disabled the dialog stands in for the requested screen. Both screen numbers
    // take the request, and the title is emptied because the dialog is not that screen.
    if (IsCorvidUIDisabled()) {
        mEPreviousScreen = screen;
        mECurrentScreen = screen;
        mCurrentViewController = mDisabledDialog.get();
        if (mNavBar)
            mNavBar->setTitle(std::string());
    } else {
        // Going from the news to the friends leaves the news as the previous screen, which is what
        // goBackToPreviousScreen returns to.
        mEPreviousScreen = mECurrentScreen;
        mECurrentScreen = screen;
        mCurrentViewController = chosen;
    }
    // Nothing to place, for example for TESSEL_SCREEN_NONE. The screen numbers have already
    // changed by now.
    if (!mCurrentViewController)
        return;

    // The screen gets its delegate before placeCurrentScreen asks for its view, so it can already
    // reach the root if that call loads it.
    mCurrentViewController->setRootControllerDelegate(this);
    placeCurrentScreen();
    // The screen was just added and may cover these. The category bar is raised first and the logo
    // message second, which leaves the message on top.
    if (mCatBar)
        view()->bringSubviewToFront(mCatBar->view().get());
    if (mLogoMessageViewController && mLogoMessageViewController->isViewLoaded())
        view()->bringSubviewToFront(mLogoMessageViewController->view().get());
    mCurrentViewController->viewWillAppear(false);
    mCurrentViewController->openingView();
}

// The placement depends on the width the screen already has, so its frame is read before it is
// set.
void TESSELUIMainViewController::placeCurrentScreen() {
    syncLayout();
    std::shared_ptr<View> const& screenView = mCurrentViewController->view();
    TESSEL_ScreenPlacement const placement = mLayout.screenPlacement(screenView->frame().width);
    screenView->setFrame(placement.frame);
    View* const navView = mNavBar && mNavBar->isViewLoaded() ? mNavBar->view().get() : nullptr;
    // Inserting below the navigation bar works only while that bar is in this root view. On the
    // landscape phone it is detached, and the screen is simply added on top.
    if (placement.belowNavBar && navView && navView->superview() == view().get())
        view()->insertSubviewBelow(screenView, navView);
    else
        view()->addSubview(screenView);
}

// The goTo methods ask this first. An open registration screen blocks them in any case; a disabled
// UI blocks them only with checkDisabled, which goToProfileSettings leaves out.
bool TESSELUIMainViewController::navigationAllowed(bool checkDisabled) const {
    if (checkDisabled && IsCorvidUIDisabled())
        return false;
    return !isRegUIShowing();
}

// Answers whether the caller may go on. While a login is still running it answers false without
// opening the registration, so as not to interrupt that login.
bool TESSELUIMainViewController::requireLogin() {
    if (SBIsLoggedIn())
        return true;
    if (!IsLoggingIn())
        showRegistrationUI();
    return false;
}

void TESSELUIMainViewController::goToNewsFeed() {
    if (!navigationAllowed(true))
        return;
    // Logged before selectCat changes the bar, so the text names the category the player is coming
    // from.
    LogQKServer(TRACK_NEWS, TESSEL_TRACK_TEXT,
                mCatBar ? mCatBar->getCurrCatString() : std::string());
    closeAllPopupMessages();
    if (!requireLogin())
        return;
    gotoScreen(TESSEL_SCREEN_NEWS, Value());
    if (mCatBar)
        mCatBar->selectCat(TESSEL_CatBarViewController::CAT_NEWS);
    // If the news was already current, gotoScreen did nothing, and this call alone brings the
    // player back from the invites tab to the left one.
    if (auto* news = screenOps<TESSEL_NewsScreenOps>(mNewsViewController))
        news->leftTabPressed();
}

// The same path as goToNewsFeed, but without the tracking call and with the right-hand tab. The
// badge is updated last, after that tab has been opened.
void TESSELUIMainViewController::goToNewsFeedInvites() {
    if (!navigationAllowed(true))
        return;
    closeAllPopupMessages();
    if (!requireLogin())
        return;
    gotoScreen(TESSEL_SCREEN_NEWS, Value());
    if (mCatBar)
        mCatBar->selectCat(TESSEL_CatBarViewController::CAT_NEWS);
    if (auto* news = screenOps<TESSEL_NewsScreenOps>(mNewsViewController))
        news->rightTabPressed();
    updateNewsBadgeCounter();
}

void TESSELUIMainViewController::goToFriends() {
    if (IsCorvidUIDisabled())
        return;
    goToFriendsWithForceToMyFriends(false);
}

// Opens the friends screen on one of two pages. Without force, a player with no known friends gets
// the friend finder. With force the friends list is opened in any case, and its cache is cleared
// before the tab is pressed so that the old list is not the one used.
void TESSELUIMainViewController::goToFriendsWithForceToMyFriends(bool force) {
    if (!navigationAllowed(true))
        return;
    LogQKServer(TRACK_FRIENDS, TESSEL_TRACK_TEXT,
                mCatBar ? mCatBar->getCurrCatString() : std::string());
    closeAllPopupMessages();
    if (!requireLogin())
        return;
    gotoScreen(TESSEL_SCREEN_FRIENDS, Value());
    if (mCatBar)
        mCatBar->selectCat(TESSEL_CatBarViewController::CAT_FRIENDS);
    auto* friends = screenOps<TESSEL_FriendsScreenOps>(mFriendsViewController);
    if (!HasFriendsImmediate() && !force) {
        if (friends)
            friends->showFriendFinder();
        return;
    }
    if (force)
        ClearCachedFriendsList();
    if (friends)
        friends->leftTabPressed();
}

void TESSELUIMainViewController::goToAddFriends() {
    if (!navigationAllowed(true))
        return;
    closeAllPopupMessages();
    if (!requireLogin())
        return;
    gotoScreen(TESSEL_SCREEN_FRIENDS, Value());
    if (mCatBar)
        mCatBar->selectCat(TESSEL_CatBarViewController::CAT_FRIENDS);
    if (auto* friends = screenOps<TESSEL_FriendsScreenOps>(mFriendsViewController))
        friends->showFriendFinder();
    // Logged only once the screen has been opened, unlike the other goTo methods, which log before
    // the login check.
    LogQKServer(TRACK_FRIENDS, TESSEL_TRACK_TEXT, std::string("Default at Entrance"));
}

void TESSELUIMainViewController::goToProfile() {
    if (!navigationAllowed(true))
        return;
    LogQKServer(TRACK_PROFILE, TESSEL_TRACK_TEXT,
                mCatBar ? mCatBar->getCurrCatString() : std::string());
    closeAllPopupMessages();
    if (!requireLogin())
        return;
    gotoScreen(TESSEL_SCREEN_PROFILE, Value());
    if (mCatBar)
        mCatBar->selectCat(TESSEL_CatBarViewController::CAT_PROFILE);
}

void TESSELUIMainViewController::goToProfileSettings(std::shared_ptr<TESSEL_MyProfile> profile) {
    if (!navigationAllowed(false))
        return;
    closeAllPopupMessages();
    if (!requireLogin())
        return;
    // No profile given means the player's own, held by the data manager; the deep link to the
    // settings relies on this.
    if (!profile)
        profile = TESSEL_DataManager::getSharedInstance().mMyProfile;
    if (auto* settings = screenOps<TESSEL_ProfileSettingsScreenOps>(mProfileSettingsViewController))
        settings->setMMyProfile(profile);
    // The settings need a loaded profile. Without one the player is sent to the profile screen
    // instead.
    if (profile && profile->profile)
        gotoScreen(TESSEL_SCREEN_PROFILE_SETTINGS, Value());
    else
        goToProfile();
}

void TESSELUIMainViewController::goToFriendProfile(SocialUser const& user) {
    closeAllPopupMessages();
    // The user is handed over before gotoScreen, so the screen already knows whose profile it
    // shows when it appears.
    if (auto* friendProfile =
            screenOps<TESSEL_ProfileFriendScreenOps>(mProfileFriendViewController))
        friendProfile->setMCurrentUser(user);
    gotoScreen(TESSEL_SCREEN_FRIEND_PROFILE, Value());
}

// gotoScreen swaps the two numbers: with the friends current and the news previous, one call leads
// to the news and makes the friends the previous screen, so a second call returns to the friends.
void TESSELUIMainViewController::goBackToPreviousScreen() {
    closeAllPopupMessages();
    if (mCatBar)
        mCatBar->selectCat(mEPreviousScreen);
    gotoScreen(mEPreviousScreen, Value());
}

// Expects a boolean under the key. A value that is absent or of another type is logged and
// ignored; false changes nothing, and true updates the current screen alone.
void TESSELUIMainViewController::handleAvatarsLoaded(Value const& userInfo) {
    Value const* const loaded = userInfo.find("notifyAvatarsLoaded");
    bool const* const yes = loaded ? loaded->asBoolean() : nullptr;
    if (!yes) {
        sdk::PRINT_LOG("Corvid UI: avatars notification without its value");
        return;
    }
    if (*yes && mCurrentViewController)
        mCurrentViewController->updateView();
}

// ---- Turns

void TESSELUIMainViewController::applyAutorotation(TESSEL_AutorotationDecision const& decision,
                                                   int orientation) {
    // Brings the views in line with what the layout has decided; decision.accepted plays no part
    // here. On the tablet the bars are moved first, then the root and its background take their
    // new frames, and the current screen is told last.
    switch (decision.followUp) {
        case TESSEL_AutorotationDecision::FollowUp::UniversalRebuild:
            // The system's turn sizes the root view to the new shape.
            if (isViewLoaded())
                view()->setFrame(rootViewFrame());
            updateUniversalUI();
            break;
        case TESSEL_AutorotationDecision::FollowUp::TabletRelayout:
            orientationChanged(orientation);
            if (isViewLoaded()) {
                view()->setFrame(rootViewFrame());
                mBGImage->setFrame(decision.background.frame);
                setBackgroundPicture(decision.background.imageName);
            }
            if (mCurrentViewController)
                mCurrentViewController->orientationChanged();
            break;
        case TESSEL_AutorotationDecision::FollowUp::None:
            break;
    }
}

bool TESSELUIMainViewController::shouldAutorotateToInterfaceOrientation(int orientation) {
    syncLayout();
    TESSEL_AutorotationDecision const decision =
        mLayout.shouldAutorotateToInterfaceOrientation(orientation);
    // Must come before applyAutorotation: the methods it calls run syncLayout, which would
    // otherwise put the orientations from before the turn back into the layout.
    takeOrientations();
    applyAutorotation(decision, orientation);
    return decision.accepted;
}

// The same steps as shouldAutorotateToInterfaceOrientation, driven by the layout's other turn
// rule.
bool TESSELUIMainViewController::checkAutoRotation(int orientation) {
    syncLayout();
    TESSEL_AutorotationDecision const decision = mLayout.checkAutoRotation(orientation);
    takeOrientations();
    applyAutorotation(decision, orientation);
    return decision.accepted;
}

void TESSELUIMainViewController::orientationChanged(int orientation) {
    // Only the tablet moves its views one by one; the universal mode rebuilds them in
    // updateUniversalUI.
    if (getTESSELUIMode() != CORVID_UI_MODE_IPAD || !isViewLoaded())
        return;
    syncLayout();
    if (mCatBar) {
        Rect const frame = mCatBar->view()->frame();
        // A bar on the right ends at the screen's edge: 60 wide on a screen of 1024, it starts at
        // 964.
        float const x = mLayout.mRightNavBar ? getScreenWidth() - frame.width : 0;
        mCatBar->view()->setFrame(withX(frame, x));
        if (mCatBar->mLogoImgView)
            mCatLogoFrame = movedBy(mCatBar->mLogoImgView->frame(), frame);
    }
    float const x = getContentXOffset();
    // Changes x alone, so each view keeps its height on the screen and its size.
    auto moveX = [x](View* v) {
        if (v)
            v->setFrame(withX(v->frame(), x));
    };
    if (mNavBar)
        moveX(mNavBar->view().get());
    moveX(defaultBGImgView.get());
    if (mCurrentViewController)
        moveX(mCurrentViewController->view().get());
    if (mRegViewController)
        moveX(mRegViewController->view().get());

    centreRootPopups();
    TESSEL_PopupMessageManager* const popups = TESSEL_PopupMessageManager::getSharedInstance();
    if (TESSEL_PopupErrorMessageViewController* const current = popups->current())
        current->view()->setFrame(getLoadingPopupRect(current->view()->frame()));
    if (mLogoMessageViewController)
        placeLogoMessage(orientation);
}

// Popups whose view is not loaded are passed over, because asking for the view would load it.
void TESSELUIMainViewController::centreRootPopups() {
    auto centre = [this](platform::ui::ViewController* popup) {
        if (popup && popup->isViewLoaded())
            popup->view()->setFrame(getLoadingPopupRect(popup->view()->frame()));
    };
    centre(mGmailLoginView.get());
    centre(mPopupRegSuccessViewController.get());
    centre(mPopupRequiredSignViewController.get());
    centre(TESSEL_PopupMessageManager::getSharedInstance()->popupMessageViewController());
}

// Rebuilds the root for the universal mode's new shape: a side bar with panel and no navigation
// bar in landscape, a bottom bar with navigation bar in portrait. The screens themselves are kept
// and get new frames. Without a loaded view there is nothing to rebuild, and viewDidLoad will
// build for the shape of that time.
void TESSELUIMainViewController::updateUniversalUI() {
    if (!isViewLoaded() || !mCatBar)
        return;
    syncLayout();
    // Read from the old bar before it is dropped, so that the new one can highlight the same
    // category.
    int const highlighted = mCatBar->mHighlightedCat();
    mCatBar->view()->removeFromSuperview();
    mCatBar.reset();
    bool const landscape = mLayout.isSideLayout();
    mCatBar = std::make_shared<TESSEL_CatBarViewController>(
        landscape ? TESSEL_CatBarViewController::SIDE_LAYOUT
                  : TESSEL_CatBarViewController::PORTRAIT_LAYOUT);
    placeCatBar();
    // placeCatBar synced before the new bar's view was loaded and counted it as zero; this second
    // call brings in its real size.
    syncLayout();
    if (landscape) {
        mCatBar->flipNavImage(mLayout.mRightNavBar);
        updateNewsBadgeCounter();
        if (mCatBar->mLogoImgView)
            mCatLogoFrame = movedBy(mCatBar->mLogoImgView->frame(), mCatBar->view()->frame());
        placePanelBackground(true);
        mBGImage->setFrame(getMainRect());
        setBackgroundPicture("land_global_bg.png");
        if (mNavBar)
            mNavBar->view()->removeFromSuperview();
        float const x = getContentXOffset();
        if (mCurrentViewController) {
            // Both fixed frames end at 320: the screen starts 22 higher and is 22 taller than the
            // registration, -22 + 342 = 320.
            mCurrentViewController->view()->setFrame({x, -22, 320, 342});
            mCurrentViewController->orientationChanged();
        }
        if (mRegViewController) {
            mRegViewController->view()->setFrame({x, 0, 320, 320});
            mRegViewController->orientationChanged();
        }
    } else {
        updateNewsBadgeCounter();
        // Only detached, not dropped: placePanelBackground puts the same view back at the next
        // turn to landscape.
        if (defaultBGImgView)
            defaultBGImgView->removeFromSuperview();
        mBGImage->setFrame(getMainRect());
        setBackgroundPicture("global_bg.png");
        if (mNavBar) {
            view()->addSubview(mNavBar->view());
            mNavBar->flipImage(!mLayout.mRightNavBar);
        }
        Rect const main = getMainRect();
        float const n = mNavBar ? mNavBar->view()->frame().height : 0;
        float const c = mCatBar->view()->frame().height;
        // The screen reaches 22 up under the navigation bar and ends where the category bar
        // starts. With a main height of 480, n = 60 and c = 50, the height is 480 - 88 = 392, so
        // the screen runs from 38 to 430, which is 480 - 50.
        float const height = main.height - (n + c - 22);
        if (mCurrentViewController) {
            mCurrentViewController->view()->setFrame({0, n - 22, main.width, height});
            mCurrentViewController->orientationChanged();
        }
        if (mRegViewController) {
            mRegViewController->view()->setFrame({0, n, main.width, height});
            mRegViewController->orientationChanged();
        }
    }
    // Added after the screens have been placed, so that the bar lies over them.
    view()->addSubview(mCatBar->view());
    // The highlight is restored before this controller becomes the new bar's delegate, and a
    // disabled UI gets no highlight.
    if (!IsCorvidUIDisabled())
        mCatBar->selectCat(highlighted);
    mCatBar->mDelegate = this;
    updateNewsBadgeCounter();

    centreRootPopups();
    TESSEL_PopupMessageManager* const popups = TESSEL_PopupMessageManager::getSharedInstance();
    if (TESSEL_PopupErrorMessageViewController* const current = popups->current()) {
        // Worked out from the popup's original frame, not from the one the last shape left it
        // with. It is then raised, because the new category bar was added over it.
        current->view()->setFrame(getLoadingPopupRect(current->originalFrameRect));
        view()->bringSubviewToFront(current->view().get());
    }
    if (mLogoMessageViewController && mCurrLogoMessageParams) {
        // The arrow style belongs to the bar's place, 1 for the side bar and 2 for the bottom one,
        // and the message is built from these parameters. It is therefore made anew here and not
        // just moved.
        mCurrLogoMessageParams->mArrowStyle = landscape ? 1 : 2;
        if (mLogoMessageViewController->isViewLoaded())
            mLogoMessageViewController->view()->removeFromSuperview();
        mLogoMessageViewController.reset();
        createLogoMessageViewController(*mCurrLogoMessageParams);
        placeLogoMessage(mUtilities->getOrientation());
    }
}

void TESSELUIMainViewController::changeLogoOrientation(int orientation, bool onlyLogo) {
    if (!mTESSELLogoIcon)
        return;
    // The layout answers with nothing when the logo need not turn, and the icon and its message
    // then stay as they are.
    std::optional<TESSEL_LogoTurn> const turn = mLayout.changeLogoOrientation(orientation);
    if (!turn)
        return;
    resetLogoFrame(turn->quarterTurn, turn->angle, onlyLogo);
    if (mLogoMessageViewController)
        placeLogoMessage(orientation);
}

void TESSELUIMainViewController::resetLogoFrame(int quarterTurn, float angle, bool) {
    if (!mTESSELLogoIcon)
        return;
    // The transform takes whole quarter turns, and rounding absorbs the float error: an angle of
    // pi/2 gives 1, pi gives 2 and -pi/2 gives -1.
    int const quarters = static_cast<int>(std::lround(angle / (std::numbers::pi_v<float> / 2)));
    mTESSELLogoIcon->setTransform(platform::ui::Transform::rotation(quarters));
    syncLayout();
    // The frame is set after the transform and from freshly synced values, so the logo offsets and
    // original frame in use are the current ones.
    mTESSELLogoIcon->setFrame(mLayout.resetLogoFrame(quarterTurn));
}

// Remembers the orientation for the first opening. The logo is turned at once only while the UI is
// closed, when it is the part the player sees.
void TESSELUIMainViewController::setShowCorvidUIFirstTimeOrientation(int orientation) {
    showCorvidUIFirstTimeCalled = true;
    showCorvidUIFirstTimeOrientation = orientation;
    if (!isTESSELUIShowing())
        changeLogoOrientation(orientation, true);
}

// ---- Deep links and game events

void TESSELUIMainViewController::landOnTESSELScreen(std::optional<std::string> const& deepLink) {
    // The UI is opened before the link is looked at, since opening may start the login wait tested
    // below.
    if (!isTESSELUIShowing())
        showTESSELUI();
    if (!deepLink) {
        goToAddFriends();
        return;
    }
    // Waits only while no screen has been opened yet. If a screen is already current, the link is
    // followed at once even though a login is running.
    if (IsLoggingIn() && mECurrentScreen == TESSEL_SCREEN_NONE) {
        // Opened once the auto-login reports its login.
        mLandingPageURL = deepLink;
        return;
    }
    handleLandOnTESSELScreen(*deepLink);
}

void TESSELUIMainViewController::handleLandOnTESSELScreen(std::string const& link) {
    // The layout turns the link and the login state into one operation, and this switch carries it
    // out. A new operation needs a case here, or its link opens nothing.
    switch (TESSEL_UILayout::handleLandOnTESSELScreen(link, SBIsLoggedIn())) {
        case TESSEL_LandingOperation::GoToNewsFeed:
            goToNewsFeed();
            break;
        case TESSEL_LandingOperation::GoToNewsFeedInvites:
            goToNewsFeedInvites();
            break;
        case TESSEL_LandingOperation::GoToFriendsWithForceToMyFriends:
            goToFriendsWithForceToMyFriends(true);
            break;
        case TESSEL_LandingOperation::GoToAddFriends:
            goToAddFriends();
            break;
        case TESSEL_LandingOperation::GoToProfile:
            goToProfile();
            break;
        case TESSEL_LandingOperation::GoToProfileSettings:
            goToProfileSettings(nullptr);
            break;
        case TESSEL_LandingOperation::GoToFriends:
            goToFriends();
            break;
        case TESSEL_LandingOperation::ShowRegistrationUI:
            showRegistrationUI();
            break;
    }
}

void TESSELUIMainViewController::gameAboutLinkPressed() {
    // Sent before closing, so the game hears of the link ahead of the closing event. If the UI is
    // not showing, this is the only event sent.
    sendGameEvent(EVENT_ABOUT_LINK);
    exitFromCorvid();
}
