/*
 * Runs the profile screen, a table of player info, games, an optional banner and the legal links.
 * Opening it hides the table behind a loading popup and asks for the profile batch; the answer
 * fills mCurrentUser and mGames, shows the table and asks for the banner, whose answer can add a
 * row. Each answer comes as a notification that is observed before its request goes out. Rows call
 * back into the screen to edit, open links and fetch documents. Requests, links and navigation go
 * through mCalls, which sdk() binds to the data manager and the root.
 */
#include "sdk/screens/TESSEL_ProfileViewController.h"

#include "platform/app/NotificationCenter.h"
#include "platform/app/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/OutletTable.h"
#include "sdk/core/AppLinks.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/requests/ChainInputs.h"
#include "sdk/requests/MTXTESSEL.h"
#include "sdk/screens/HTMLDocumentViewController.h"
#include "sdk/screens/TESSELUIMainViewController.h"
#include "sdk/screens/TESSEL_PopupMessageManager.h"
#include "sdk/screens/TESSEL_ProfileGamesCell.h"
#include "sdk/screens/TESSEL_ProfileInfoCell.h"
#include "sdk/screens/TESSEL_ProfileTermsAndPolicyCell.h"
#include "sdk/screens/TESSEL_ScreenTop.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/screens/TESSEL_TableViewCell.h"
#include "sdk/screens/TESSEL_UILayout.h"
#include "sdk/screens/TESSEL_UniversalUtilities.h"
#include "sdk/screens/TESSEL_Utilities.h"
#include "sdk/social/TESSEL_DataManager.h"

#include <string>
#include <utility>

using platform::Value;
using platform::ui::IndexPath;
using platform::ui::outletRow;
using platform::ui::OutletTable;
using platform::ui::Rect;
using platform::ui::TableView;
using platform::ui::TableViewCell;
using platform::ui::View;

namespace {

constexpr char OUTLET_TABLE[] = "mMainTableView";
constexpr char OUTLET_TITLE[] = "mPageTitle";
constexpr char OUTLET_BACK[] = "mBackView";
constexpr char OUTLET_BACK_BUTTON[] = "mBackButton";
constexpr char ACTION_BACK[] = "backPressed:";
constexpr char ACTION_BACK_DOWN[] = "backTouchDown:";
constexpr char ACTION_BACK_UP[] = "backTouchUp:";

constexpr char GAME_NAME_PLACEHOLDER[] = "%GAMENAME%";
// Gender values of the user record.
constexpr int GENDER_MALE = 0;
constexpr int GENDER_FEMALE = 1;
// The three places in this file that show an error popup pass this same priority.
constexpr int ERROR_PRIORITY = 1;
// Tracking key types of the banner tap.
constexpr int KEY_BANNER_ID = 17;
constexpr int KEY_PRODUCT_ID = 12;

// The built-in table starts this far down and takes the rest of the layout's height.
constexpr float TABLE_TOP = 51;
// The room the landscape layouts lose at the bottom of the table.
constexpr float LANDSCAPE_TABLE_CUT = 58;
// Both frames start at 51, as TABLE_TOP does. Portrait ends at 390 and landscape at 332, a
// difference of 58, which equals LANDSCAPE_TABLE_CUT; a change to one of these numbers has to be
// carried to the others.
constexpr Rect UNIVERSAL_TABLE_LANDSCAPE{0, 51, 320, 281};
constexpr Rect UNIVERSAL_TABLE_PORTRAIT{0, 51, 320, 339};

void buildProfileLayout(platform::ui::LayoutBuilder& b) {
    using W = TESSEL_ProfileViewController;
    // See-through above the list: on the tablet the screen lies over the lower half of the
    // navigation bar, whose title must show, and its own title stands on the panel's background.
    auto view = std::make_shared<View>(Rect{0, 0, W::WIDTH, W::HEIGHT});
    b.top(view);

    auto table = std::make_shared<TableView>(Rect{0, TABLE_TOP, W::WIDTH, W::HEIGHT - TABLE_TOP});
    table->setBackgroundColor(TESSEL_TableViewCell::ROW_FACE);
    table->setSeparatorStyle(platform::ui::SeparatorStyle::None);
    view->addSubview(table);
    b.outlet(OUTLET_TABLE, table);

    TESSEL_ScreenTop const top =
        TESSEL_ScreenTop::add(b, *view, W::WIDTH,
                              {OUTLET_TITLE, OUTLET_BACK, OUTLET_BACK_BUTTON, ACTION_BACK,
                               ACTION_BACK_DOWN, ACTION_BACK_UP});
    // The own profile has no screen to go back to: the friend profile shows the button.
    top.back->setHidden(true);
}

TESSEL_PopupMessageManager& popups() {
    return *TESSEL_PopupMessageManager::getSharedInstance();
}

// A row made for the table when a row class's layout is missing: the table always gets a row.
std::shared_ptr<TableViewCell> orBlank(std::shared_ptr<TableViewCell> cell,
                                       std::string const& identifier) {
    // The blank row carries the identifier of the class it stands in for, so rowOf may meet it
    // again when it asks for a row to reuse.
    return cell ? std::move(cell) : std::make_shared<TESSEL_TableViewCell>(identifier);
}

// A row of the class to reuse under its identifier, else a new one.
template <typename Cell>
std::shared_ptr<Cell> rowOf(TableView* table) {
    std::shared_ptr<TableViewCell> reused =
        table ? table->dequeueReusableCell(Cell::getNibName()) : nullptr;
    // The identifier alone does not prove the class: a blank row from orBlank can come back under
    // it. The cast refuses such a row and a new one is made.
    if (auto typed = std::dynamic_pointer_cast<Cell>(reused))
        return typed;
    // Null when the layout gives no row or a row of another class; the callers then fall back to
    // orBlank.
    return std::dynamic_pointer_cast<Cell>(Cell::createCell());
}

}  // namespace

// Binds each call to its real target. The calls that go to the root take it as an argument and
// accept null: navigation then does nothing, and the questions get a neutral answer.
TESSEL_ProfileCalls TESSEL_ProfileCalls::sdk() {
    TESSEL_ProfileCalls calls;
    // Looks the shared manager up at each call, not while the set is being built, so making a
    // TESSEL_ProfileCalls does not by itself touch the manager. It holds no state and is copied
    // into the lambdas that need it.
    auto manager = []() -> TESSEL_DataManager& { return TESSEL_DataManager::getSharedInstance(); };
    calls.fetchProfileBatch = [manager](SocialUser const& user) {
        manager().fetchProfileBatch(user);
    };
    calls.fetchBanner = [manager](int type) { manager().fetchBanner(type); };
    calls.fetchDocument = [manager](std::string const& name) { manager().fetchDocument(name); };
    calls.deleteFriend = [manager](SocialUser const& user) { manager().deleteFriend(user); };
    calls.blockUser = [manager](std::string const& quarryId) { manager().blockUser(quarryId); };
    calls.reportUserWithMessage = [manager](std::string const& quarryId,
                                            std::string const& message) {
        manager().reportUser(quarryId, message);
    };
    calls.userLogout = [manager] { manager().userLogout(); };
    calls.fbLogout = [manager] { manager().fbLogout(); };
    calls.cancelAllPendingNetworkRequests = [manager] {
        manager().cancelAllPendingNetworkRequests();
    };
    calls.saveProfileSettings = [manager](int kind, Value const& values) {
        manager().saveProfileSettings(kind, values);
    };
    calls.isFBLoggedIn = [] { return TESSEL_DataManager::isFBLoggedIn(); };
    calls.avatarGallery = [manager] { return manager().avatarGallery; };
    calls.getLastLoginString = [manager](std::optional<double> date) {
        return manager().getLastLoginString(date);
    };
    calls.getFullnameString = [](SocialUser const& user) {
        return TESSEL_DataManager::getFullnameString(&user);
    };
    calls.getMoreGamesLink = [manager] { return manager().getMoreGamesLink(); };
    calls.getProductLink = [manager](int productId) { return manager().getProductLink(productId); };
    calls.currentUser = &MTXTESSEL_GetCurrentUser;
    calls.isAppLaunchableOnDevice = &SBIsAppLaunchableOnDevice;
    // No name becomes an empty text, so the launch message can still be built.
    calls.gameName = [] { return TESSEL_DataManager::gameName().value_or(std::string()); };
    calls.isConnectedToNetwork = &IsConnectedToNetwork;
    calls.openURL = [](std::string const& link) { return OpenURLFromTQMS(link); };
    calls.logQKServer = [](int eventId, int keyType1, std::string const& value1, int keyType2,
                           std::string const& value2) {
        LogQKServer(eventId, keyType1, value1, keyType2, value2);
    };
    calls.goToProfileSettings = [](TESSELUIMainViewController* root,
                                   std::shared_ptr<TESSEL_MyProfile> profile) {
        if (root)
            root->goToProfileSettings(std::move(profile));
    };
    calls.goBackToPreviousScreen = [](TESSELUIMainViewController* root) {
        if (root)
            root->goBackToPreviousScreen();
    };
    calls.exitAndGoToGamePlay = [](TESSELUIMainViewController* root) {
        if (root)
            root->exitAndGoToGamePlay();
    };
    calls.goToFriends = [](TESSELUIMainViewController* root) {
        if (root)
            root->goToFriends();
    };
    calls.goToFriendsWithForceToMyFriends = [](TESSELUIMainViewController* root, bool force) {
        if (root)
            root->goToFriendsWithForceToMyFriends(force);
    };
    // Without a root the screen counts as a portrait phone, so neither the landscape cut in
    // viewDidLoad nor the tablet resizing in reloadData applies.
    calls.uiMode = [](TESSELUIMainViewController* root) {
        return root ? root->getTESSELUIMode() : static_cast<int>(CORVID_UI_MODE_PORTRAIT_PHONE);
    };
    calls.navBarHeight = [](TESSELUIMainViewController* root) {
        return root ? root->getNavBarHeight() : 0.0f;
    };
    calls.mainRect = [](TESSELUIMainViewController* root) {
        return root ? root->getMainRect() : Rect{};
    };
    // Without a root the wanted height comes back unchanged, as if the background had granted it.
    calls.resizeBGImage = [](TESSELUIMainViewController* root, float wanted) {
        return root ? root->resizeBGImage(wanted) : wanted;
    };
    calls.isLandscape = [] { return TESSEL_UniversalUtilities::sharedInstance()->isLandscape(); };
    calls.statusBarOrientation = [] {
        return TESSEL_UniversalUtilities::sharedInstance()->getOrientation();
    };
    return calls;
}

TESSEL_ProfileViewController::TESSEL_ProfileViewController(std::string layoutName,
                                                           TESSEL_ProfileCalls calls)
    : mCalls(std::move(calls)), mNibName(std::move(layoutName)) {}

TESSEL_ProfileViewController::~TESSEL_ProfileViewController() {
    // The observers registered by this screen capture this, so they must be gone before the object
    // is.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // The table is shared and can outlive the screen, but its data source and delegate are plain
    // pointers to it. They are cleared so that a later layout pass does not call a destroyed
    // object.
    if (mMainTableView) {
        mMainTableView->setDataSource(nullptr);
        mMainTableView->setDelegate(nullptr);
    }
    // The document's view may hang in the parent of the screen's view, where it would stay on show
    // after the screen is gone.
    removeWebView();
}

// ---- Layout

constexpr OutletTable PROFILE_VIEW_CONTROLLER_OUTLETS{
    outletRow(OUTLET_TABLE, &TESSEL_ProfileViewController::mMainTableView),
    outletRow(OUTLET_TITLE, &TESSEL_ProfileViewController::mPageTitle),
    outletRow(OUTLET_BACK, &TESSEL_ProfileViewController::mBackView),
    outletRow(OUTLET_BACK_BUTTON, &TESSEL_ProfileViewController::mBackButton),
};

std::vector<std::string> TESSEL_ProfileViewController::outletNames() const {
    return PROFILE_VIEW_CONTROLLER_OUTLETS.names();
}

bool TESSEL_ProfileViewController::setOutlet(std::string const& name, std::shared_ptr<View> view) {
    return PROFILE_VIEW_CONTROLLER_OUTLETS.set(*this, name, std::move(view));
}

void TESSEL_ProfileViewController::performAction(std::string const& name, View&) {
    // Going back can make the root let go of this screen. The extra reference keeps it alive until
    // backPressed has also run backTouchUp.
    std::shared_ptr<ViewController> const keep = shared_from_this();
    if (name == ACTION_BACK)
        backPressed();
    else if (name == ACTION_BACK_DOWN)
        backTouchDown();
    else if (name == ACTION_BACK_UP)
        backTouchUp();
}

void TESSEL_ProfileViewController::loadView() {
    std::vector<std::shared_ptr<View>> top =
        platform::ui::loadOwnLayout(mNibName, this, buildProfileLayout);
    // One missing outlet rejects the whole layout. All four are then cleared, so none keeps
    // pointing into the rejected views, and the built-in layout fills them again. Later methods
    // such as viewDidLoad use them without a null check and rely on this.
    if (top.empty() || !mMainTableView || !mPageTitle || !mBackView || !mBackButton) {
        // A layout registered under the name without the screen's outlets: the built-in one.
        mMainTableView.reset();
        mPageTitle.reset();
        mBackView.reset();
        mBackButton.reset();
        platform::ui::LayoutBuilder builder(this);
        buildProfileLayout(builder);
        top = builder.topLevel();
    }
    // The built-in layout adds one top-level view, so the list has a front element on that path
    // too.
    setView(top.front());
    mMainTableView->setDataSource(this);
    mMainTableView->setDelegate(this);
}

void TESSEL_ProfileViewController::viewDidLoad() {
    TESSELUIViewController::viewDidLoad();
    // Tells resultsLoadingCancelled what a cancel means: true leaves the screen, false keeps it.
    // It is false only while a document is being fetched.
    canCancelReload = true;
    mUseExpandedInfo = false;
    mPageTitle->setText(TESSEL_Text(TESSEL_PROFILE_INFO_STR));
    TESSEL_Utilities* const utilities = TESSEL_Utilities::sharedInstance();
    std::string const backText = TESSEL_Text(TESSEL_FRIENDS_BACK_STR);
    // Two pictures of the same button, normal and pressed, lie on top of each other in the back
    // view. Touches never replace them; backTouchDown and backTouchUp only switch which one shows.
    mBackBtnNotPressed = utilities->getBackButton(backText, mBackView->frame(), false);
    mBackBtnPressed = utilities->getBackButton(backText, mBackView->frame(), true);
    mBackView->addSubview(mBackBtnNotPressed);
    mBackView->addSubview(mBackBtnPressed);
    mBackBtnPressed->setHidden(true);
    // The images are only looks: the touch goes to the button over them.
    mBackView->bringSubviewToFront(mBackButton.get());
    // The cut is taken once from the frame the layout gave. In universal mode resetFrames later
    // sets a fixed frame that already contains it: 339 less 58 is the landscape height of 281.
    int const mode = mCalls.uiMode(mRootControllerDelegate);
    if (mode == CORVID_UI_MODE_LANDSCAPE_PHONE ||
        (mode == CORVID_UI_MODE_UNIVERSAL && mCalls.isLandscape())) {
        Rect frame = mMainTableView->frame();
        frame.height -= LANDSCAPE_TABLE_CUT;
        mMainTableView->setFrame(frame);
    }
}

// ---- Screen hooks

std::string TESSEL_ProfileViewController::getNavTitle() {
    return TESSEL_Text(TESSEL_CAT_PROFILE_STR);
}

void TESSEL_ProfileViewController::viewWillAppear(bool animated) {
    // Asking for the view makes sure the layout is loaded, since the title and the table are used
    // below without a check.
    view();
    std::string const backText = TESSEL_Text(TESSEL_FRIENDS_BACK_STR);
    // The back texts were drawn into the images in viewDidLoad and would keep the former language.
    // A missing image or label is skipped.
    for (View* image : {mBackBtnNotPressed.get(), mBackBtnPressed.get()}) {
        if (auto* label = dynamic_cast<platform::ui::Label*>(
                image ? image->viewWithTag(TESSEL_Utilities::backButtonLabelTag()) : nullptr))
            label->setText(backText);
    }
    TESSELUIViewController::viewWillAppear(animated);
    mPageTitle->setText(TESSEL_Text(TESSEL_PROFILE_INFO_STR));
    // Rows on show are passed the call as well, so that they can renew their texts; the terms row
    // does so in its own viewWillAppear.
    for (IndexPath const& path : mMainTableView->indexPathsForVisibleRows()) {
        if (auto* row = dynamic_cast<TESSEL_TableViewCell*>(mMainTableView->cellForRow(path)))
            row->viewWillAppear(animated);
    }
    resetFrames();
}

// Each opening starts with the same info layout and without the former games. mCurrentUser and
// mProfileBanner are kept, so the old values serve until an answer replaces them.
void TESSEL_ProfileViewController::openingView() {
    TESSELUIViewController::openingView();
    view();
    mUseExpandedInfo = false;
    mGames.reset();
    reloadData();
    specificOpening();
}

void TESSEL_ProfileViewController::closingView() {
    TESSELUIViewController::closingView();
    specificClosing();
}

void TESSEL_ProfileViewController::orientationChanged() {
    placeWebViewController();
    resetFrames();
}

void TESSEL_ProfileViewController::reloadData() {
    // The table exists only once the layout is loaded; before that there is nothing to fill.
    if (!mMainTableView)
        return;
    mMainTableView->reloadData();
    // The other modes stop here and keep the frames set by the layout, viewDidLoad and
    // resetFrames.
    if (mCalls.uiMode(mRootControllerDelegate) != CORVID_UI_MODE_IPAD)
        return;
    // The tablet's background grows with the table; the table and the screen take the height
    // the background got.
    float const navBar = mCalls.navBarHeight(mRootControllerDelegate);
    // The content height is read after the reload so that it counts the new rows. Example: table y
    // 51, navigation bar 44 and content 600 ask for 695. If the background gets 700, the table
    // becomes 700 - 95 = 605 high and the screen 700 - 44 = 656, so the table ends exactly at the
    // screen's lower edge (51 + 605). A smaller background shortens both in the same way.
    Rect table = mMainTableView->frame();
    float const top = table.y + navBar;
    float const height =
        mCalls.resizeBGImage(mRootControllerDelegate, top + mMainTableView->contentSize().height);
    table.height = height - top;
    mMainTableView->setFrame(table);
    Rect screen = view()->frame();
    screen.height = height - navBar;
    view()->setFrame(screen);
    // The loaded check keeps this from creating the document's view just to move it. Only x
    // follows the screen here; the size is placeWebViewController's work.
    if (webViewController && webViewController->isViewLoaded()) {
        Rect document = webViewController->view()->frame();
        document.x = screen.x;
        webViewController->view()->setFrame(document);
    }
}

// ---- Loading

void TESSEL_ProfileViewController::specificOpening() {
    reloadProfile();
}

void TESSEL_ProfileViewController::reloadProfile() {
    view();
    popups().showPopupLoadingMessage(TESSEL_Text(TESSEL_PROFILE_SETTINGS_LOADING_STR), this);
    // Keeps old rows from being seen or tapped while the answer is on its way. The answer shows
    // the table again, and so does specificClosing if the screen closes first.
    mMainTableView->setHidden(true);
    // Observing comes before the request, so an answer that arrives at once is not missed.
    observe(DM_PROFILE_DATA_RETRIEVED,
            [this](Value const& userInfo) { handleMyProfileDataRetrieved(userInfo); });
    // With no signed-in user the request still goes out, with an empty SocialUser.
    mCalls.fetchProfileBatch(mCalls.currentUser().value_or(SocialUser()));
}

// Takes the batch answer in a fixed order: the profile first, because isOwnProfile compares
// against it, then the games, then the table, and last the request for the banner.
void TESSEL_ProfileViewController::handleMyProfileDataRetrieved(Value const& userInfo) {
    view();
    popups().closePopupMessage();
    // The profile and the games are looked up separately, so an answer that has only one of them
    // still brings that one.
    Value const* const profile = userInfo.find("fetchUserProfile");
    // An answer without a profile keeps the one the screen has.
    if (std::shared_ptr<TESSEL_MyProfile> fetched =
            profile ? TESSEL_MyProfile::fromValue(*profile) : nullptr)
        mCurrentUser = std::move(fetched);

    // From here on the list exists, even when the answer holds no games; openingView is what
    // removes it.
    if (!mGames)
        mGames.emplace();
    mGames->clear();
    // Games that cannot be launched on this device wait here and go behind the launchable ones,
    // each group in the order of the answer. With A, B, C and only B launchable, the list becomes
    // B, A, C.
    std::vector<GameInfo> holding;
    Value const* const games = userInfo.find("fetchOwnedGames");
    if (Value::Array const* list = games ? games->asArray() : nullptr) {
        for (Value const& coded : *list) {
            // An entry that cannot be decoded is left out and the others still count.
            std::optional<GameInfo> game = archivedRecord<GameInfo>(coded);
            if (!game)
                continue;
            if (mCalls.isAppLaunchableOnDevice(game->m_sellId, game->m_productId))
                mGames->push_back(std::move(*game));
            else
                holding.push_back(std::move(*game));
        }
    }
    mGames->insert(mGames->end(), holding.begin(), holding.end());
    bool const own = isOwnProfile();
    if (own) {
        // Not a real game: an entry with MORE_GAMES_ID in both ids, which buyAction recognises by
        // that pair. It is added after the two groups were joined, so it stands last, and only on
        // the player's own profile.
        GameInfo moreGames;
        moreGames.m_productId = MORE_GAMES_ID;
        moreGames.m_sellId = MORE_GAMES_ID;
        mGames->push_back(moreGames);
    }
    mMainTableView->setHidden(false);
    // The table is made visible and filled before the banner is asked for, so a slow or missing
    // banner does not hold the profile back.
    reloadData();

    stopObserving(DM_PROFILE_DATA_RETRIEVED);
    observe(DM_BANNER_RETRIEVED, [this](Value const& info) { handleBannerRetrieved(info); });
    // The banner type depends on whose profile is shown, so this needs the mCurrentUser set above.
    mCalls.fetchBanner(own ? OWN_BANNER_TYPE : OTHER_BANNER_TYPE);
}

// Uses the first banner of the list and ignores the rest. A missing list is treated like an empty
// one.
void TESSEL_ProfileViewController::handleBannerRetrieved(Value const& userInfo) {
    Value const* const banners = userInfo.find("fetchBanner:");
    Value::Array const* const list = banners ? banners->asArray() : nullptr;
    // An empty answer, or one that is no banner, keeps the banner the screen has.
    if (list && !list->empty()) {
        if (std::optional<Banner> banner = archivedRecord<Banner>(list->front()))
            mProfileBanner = std::move(banner);
    }
    // A first banner turns three rows into four and moves the terms row from 2 to 3, so the table
    // has to ask for counts, rows and heights again.
    reloadData();
    stopObserving(DM_BANNER_RETRIEVED);
}

// Compares ids, not objects, since the fetched profile is a separate object from the current user.
// Both ids must be present: two users without an id do not count as the same one, and before a
// profile has arrived the answer is false.
bool TESSEL_ProfileViewController::isOwnProfile() const {
    if (!mCurrentUser || !mCurrentUser->qkmobileUserId)
        return false;
    std::optional<SocialUser> const current = mCalls.currentUser();
    return current && current->qkmobileUserId &&
           *current->qkmobileUserId == *mCurrentUser->qkmobileUserId;
}

// ---- Closing and cancelling

void TESSEL_ProfileViewController::specificClosing() {
    // Takes back what an unfinished load or an open document leaves behind: the popup, the hidden
    // table, the document's view and the observers. The table is tested because a screen can close
    // before its layout was loaded.
    popups().closePopupMessage();
    if (mMainTableView)
        mMainTableView->setHidden(false);
    removeWebView();
    removeDataManagerObservers();
}

void TESSEL_ProfileViewController::removeDataManagerObservers() {
    stopObserving(DM_PROFILE_DATA_RETRIEVED);
    stopObserving(DM_FETCH_HTML_DOCUMENT);
}

void TESSEL_ProfileViewController::resultsLoadingCancelled() {
    // Going back can drop the other references to this screen while the method is still running.
    std::shared_ptr<ViewController> const keep = shared_from_this();
    // Observers go before the requests are cancelled, so a profile or document answer set off by
    // the cancelling finds no handler here.
    removeDataManagerObservers();
    mCalls.cancelAllPendingNetworkRequests();
    popups().closePopupMessage();
    // While the profile loads there is nothing to show yet, so a cancel leaves the screen. A
    // document is fetched over a filled screen: that cancel only closes the popup and sets the
    // flag back for the next load.
    if (canCancelReload)
        mCalls.goBackToPreviousScreen(mRootControllerDelegate);
    else
        canCancelReload = true;
}

// ---- Rows

int TESSEL_ProfileViewController::numberOfRows(TableView&, int) {
    // Info, games and terms, plus the banner once there is one. cellForRow and heightForRow make
    // the same distinction, and the three must be changed together.
    return mProfileBanner ? 4 : 3;
}

std::shared_ptr<TableViewCell> TESSEL_ProfileViewController::cellForRow(TableView&,
                                                                        IndexPath path) {
    // With a banner, row 2 is the banner and row 3 the terms; without one, row 2 is the terms and
    // numberOfRows never announces a row 3.
    switch (path.row) {
        case 0:
            return getProfileInfoCell(path);
        case 1:
            return getProfileGamesCell(path);
        case 2:
            return mProfileBanner ? getBannerCell(path) : getProfileTermsAndPolicyCell(path);
        case 3:
            return mProfileBanner ? getProfileTermsAndPolicyCell(path) : nullptr;
        default:
            return nullptr;
    }
}

// Mirrors the switch in cellForRow; a mismatch would give a row the height of its neighbour.
float TESSEL_ProfileViewController::heightForRow(TableView&, IndexPath path) {
    switch (path.row) {
        case 0:
            return getProfileInfoCellHeight();
        case 1:
            return getProfileGamesCellHeight();
        case 2:
            return mProfileBanner ? getBannerCellHeight() : getProfileTermsAndPolicyCellHeight();
        case 3:
            return mProfileBanner ? getProfileTermsAndPolicyCellHeight() : 0;
        default:
            return 0;
    }
}

std::shared_ptr<TableViewCell> TESSEL_ProfileViewController::getProfileInfoCell(IndexPath path) {
    // The flag picks the row class, and getProfileInfoCellHeight reads the same flag, so class and
    // height stay a pair: true is TESSEL_ProfileInfoCell with INFO_HEIGHT, false is
    // TESSEL_ProfileInfoExpandedCell with INFO_EXPANDED_HEIGHT. An opening sets it to false.
    std::shared_ptr<TESSEL_ProfileInfoCell> cell =
        mUseExpandedInfo ? rowOf<TESSEL_ProfileInfoCell>(mMainTableView.get())
                         : rowOf<TESSEL_ProfileInfoExpandedCell>(mMainTableView.get());
    if (!cell)
        return orBlank(nullptr, TESSEL_ProfileInfoCell::getNibName());
    setupProfileInfoCell(*cell);
    // Set on reused rows too, since such a row may still hold the path it had before.
    cell->setMIndexPath(path);
    cell->setMDelegate(this);
    return cell;
}

void TESSEL_ProfileViewController::setupProfileInfoCell(TESSEL_ProfileInfoCell& cell) {
    // A reused row still holds the entries of its last use, so they go before new ones are
    // activated.
    cell.clearEntry();
    if (mCurrentUser) {
        // The avatar is read only when it has been fetched; otherwise the row gets no picture from
        // here.
        if (mCurrentUser->isAvatarFetched())
            cell.setAvatarImg(mCurrentUser->avatar->imageUrlMedium);
        cell.setUserName(mCurrentUser->displayname.value_or(std::string()));
        // Stays empty for a value that is neither of the two.
        std::string gender;
        if (mCurrentUser->gender == GENDER_MALE)
            gender = TESSEL_Text(TESSEL_PROFILE_SETTINGS_MALE_STR);
        else if (mCurrentUser->gender == GENDER_FEMALE)
            gender = TESSEL_Text(TESSEL_PROFILE_SETTINGS_FEMALE_STR);
        using Kind = TESSEL_ProfileBaseInfoCell::EntryKind;
        cell.activateEntry(Kind::ENTRY_LAST_LOGIN,
                           mCalls.getLastLoginString(mCurrentUser->lastLogin));
        cell.activateEntry(Kind::ENTRY_REAL_NAME, mCalls.getFullnameString(*mCurrentUser));
        cell.activateEntry(Kind::ENTRY_GENDER, gender);
        cell.activateEntry(Kind::ENTRY_EMAIL, mCurrentUser->email);
        cell.activateEntry(Kind::ENTRY_MOBILE, mCurrentUser->mobileNumber);
    } else {
        // Without a profile the name is emptied, so a reused row does not go on showing an earlier
        // one.
        cell.setUserName(std::string());
    }
    cell.viewWillAppear(false);
    if (dynamic_cast<TESSEL_ProfileInfoExpandedCell*>(&cell))
        cell.viewWillAppear(false);
}

std::shared_ptr<TableViewCell> TESSEL_ProfileViewController::getProfileGamesCell(IndexPath path) {
    std::shared_ptr<TESSEL_ProfileGamesCell> cell =
        rowOf<TESSEL_ProfileGamesCell>(mMainTableView.get());
    if (!cell)
        return orBlank(nullptr, TESSEL_ProfileGamesCell::getNibName());
    setupProfileGamesCell(*cell);
    cell->setMIndexPath(path);
    cell->setMDelegate(this);
    return cell;
}

void TESSEL_ProfileViewController::setupProfileGamesCell(TESSEL_ProfileGamesCell& cell) {
    // A reused row still lists its former games; without this they would show up twice after a
    // reload.
    cell.removeGames();
    // This member is separate from the delegate given through setMDelegate in getProfileGamesCell,
    // and the row is given both.
    cell.delegate = this;
    if (mGames) {
        for (GameInfo const& game : *mGames)
            cell.addGame(game, mCurrentUser);
    }
    cell.stopAnimation();
}

std::shared_ptr<TableViewCell> TESSEL_ProfileViewController::getBannerCell(IndexPath path) {
    std::shared_ptr<TESSEL_FeedBannerCell> cell =
        rowOf<TESSEL_FeedBannerCell>(mMainTableView.get());
    if (!cell)
        return orBlank(nullptr, TESSEL_FeedBannerCell::getNibName());
    // Decoded within the decoders' limits: bytes that are no picture leave the row blank.
    cell->setImageData(mProfileBanner ? mProfileBanner->m_ImgData : Value::Bytes());
    cell->setMIndexPath(path);
    cell->setMDelegate(this);
    return cell;
}

std::shared_ptr<TableViewCell> TESSEL_ProfileViewController::getProfileTermsAndPolicyCell(
    IndexPath path) {
    // Nothing of the profile goes into this row. It needs its path and the delegate that its links
    // call, which is this screen.
    std::shared_ptr<TESSEL_ProfileTermsAndPolicyCell> cell =
        rowOf<TESSEL_ProfileTermsAndPolicyCell>(mMainTableView.get());
    if (!cell)
        return orBlank(nullptr, TESSEL_ProfileTermsAndPolicyCell::getNibName());
    cell->setMIndexPath(path);
    cell->setMDelegate(this);
    return cell;
}

float TESSEL_ProfileViewController::getProfileInfoCellHeight() {
    return mUseExpandedInfo ? INFO_HEIGHT : INFO_EXPANDED_HEIGHT;
}

float TESSEL_ProfileViewController::getProfileGamesCellHeight() {
    // Counts what the row will list, the more-games entry included; before an answer it is the
    // height for no games.
    return TESSEL_ProfileGamesCell::getNewHeight(mGames ? static_cast<int>(mGames->size()) : 0);
}

float TESSEL_ProfileViewController::getBannerCellHeight() {
    return BANNER_HEIGHT;
}

float TESSEL_ProfileViewController::getProfileTermsAndPolicyCellHeight() {
    return TERMS_HEIGHT;
}

// ---- What the rows ask

void TESSEL_ProfileViewController::switchLayout() {
    // The reload fetches the info row in its other class with the matching height, and on the
    // tablet it also fits the background to the new content height.
    mUseExpandedInfo = !mUseExpandedInfo;
    reloadData();
}

void TESSEL_ProfileViewController::editPressed(View*) {
    // Passes on the shared profile object itself, not a copy, and null when no profile has arrived
    // yet.
    mCalls.goToProfileSettings(mRootControllerDelegate, mCurrentUser);
}

// The path is not used: whichever setting asks, the same settings screen opens.
void TESSEL_ProfileViewController::editSetting(IndexPath) {
    mCalls.goToProfileSettings(mRootControllerDelegate, mCurrentUser);
}

void TESSEL_ProfileViewController::logout() {
    // Both logouts are requested before the social UI gives way to the game.
    mCalls.userLogout();
    mCalls.fbLogout();
    mCalls.exitAndGoToGamePlay(mRootControllerDelegate);
}

void TESSEL_ProfileViewController::bannerSelected() {
    if (!mProfileBanner)
        return;
    // A banner without a link becomes an empty text. The tap is still logged, and if the link is
    // refused the player gets the generic error.
    std::string const link = mProfileBanner->m_URL.value_or(std::string());
    // Logged before the link is opened, because opening it may take the player out of the app.
    mCalls.logQKServer(isOwnProfile() ? OWN_BANNER_EVENT : OTHER_BANNER_EVENT, KEY_BANNER_ID,
                       std::to_string(mProfileBanner->m_iBannerId), KEY_PRODUCT_ID,
                       TESSEL_Utilities::sharedInstance()->getProdIdFromUrl(link));
    if (!mCalls.openURL(link))
        showGenericError();
}

// Both ids have to be MORE_GAMES_ID for the more-games link; one alone is treated as an ordinary
// product. For a product only productId decides the link.
void TESSEL_ProfileViewController::buyAction(int productId, int sellId) {
    std::string const link = productId == MORE_GAMES_ID && sellId == MORE_GAMES_ID
                                 ? mCalls.getMoreGamesLink()
                                 : mCalls.getProductLink(productId);
    if (!mCalls.openURL(link))
        showGenericError();
}

void TESSEL_ProfileViewController::showLaunchErrorPopup(int productId, int sellId) {
    // The popup answers later and with nothing but a button index, so the ids wait in members
    // until errorPopupClickedButtonAtIndex reads them. A newer popup overwrites them.
    gameProdId = productId;
    gameSellId = sellId;
    std::string const message =
        TESSEL_StringManager::getSharedInstance()
            ->getStringWithKeyAndData(TESSEL_FRIENDS_LAUNCH_MANUALLY_STR, GAME_NAME_PLACEHOLDER,
                                      mCalls.gameName())
            .value_or(std::string());
    popups().showPopupErrorMessage(TESSEL_Text(TESSEL_ERROR_ERROR_TITLE_STR), message, this,
                                   TESSEL_Text(TESSEL_NEWS_GET_IT_STR), std::nullopt,
                                   ERROR_PRIORITY);
}

bool TESSEL_ProfileViewController::errorPopupClickedButtonAtIndex(int index) {
    std::shared_ptr<ViewController> const keep = shared_from_this();
    popups().closePopupErrorMessage();
    // Index 0 is the button offered by showLaunchErrorPopup; any other index just closes the
    // popup.
    if (index == 0) {
        // After the answering popup has emptied the popup queue, so that the error popup of a
        // refused link stays on screen.
        std::weak_ptr<ViewController> const screen = keep;
        // Copied now, because the members may hold another game by the time the task runs.
        int const productId = gameProdId;
        int const sellId = gameSellId;
        // The task holds the screen weakly: it does not prolong the life of a closed screen, and
        // does nothing once the screen is gone.
        platform::runOnMain(
            [screen, productId, sellId] {
                if (auto alive =
                        std::dynamic_pointer_cast<TESSEL_ProfileViewController>(screen.lock()))
                    alive->buyAction(productId, sellId);
            },
            false);
    }
    return true;
}

// ---- Legal documents

void TESSEL_ProfileViewController::showTermsOfUse() {
    fetchDocument("tos");
}

void TESSEL_ProfileViewController::showPrivacyPolicy() {
    fetchDocument("privacy");
}

void TESSEL_ProfileViewController::showAbout() {
    // The about link asks for the document named license, not for one called about.
    fetchDocument("license");
}

void TESSEL_ProfileViewController::fetchDocument(std::string const& name) {
    // Set before the popup appears, so a cancel pressed there closes the popup and keeps the
    // profile on screen.
    canCancelReload = false;
    popups().showPopupLoadingMessage(TESSEL_Text(TESSEL_PROFILE_SETTINGS_LOADING_STR), this);
    observe(DM_FETCH_HTML_DOCUMENT,
            [this](Value const& userInfo) { handleDocumentRetrieved(userInfo); });
    mCalls.fetchDocument(name);
}

void TESSEL_ProfileViewController::handleDocumentRetrieved(Value const& userInfo) {
    // The fetch is over whatever it brought, so a later cancel of a profile load leaves the screen
    // again.
    canCancelReload = true;
    popups().closePopupMessage();
    Value const* const found = userInfo.find("fetchDocument:");
    std::string const* const html = found ? found->asString() : nullptr;
    // Three outcomes: text is displayed; a missing, empty or non-text answer with the network up
    // gives the generic error; the same without a network gives the message that the net was not
    // reached.
    if (html && !html->empty()) {
        displayHTMLModalView(*html);
    } else if (mCalls.isConnectedToNetwork()) {
        showGenericError();
    } else {
        // No delegate is passed, so the OK button does not reach errorPopupClickedButtonAtIndex,
        // which would take its index 0 for a wish to get the game.
        popups().showPopupErrorMessage(TESSEL_Text(TESSEL_ERROR_ERROR_TITLE_STR),
                                       TESSEL_Text(TESSEL_ERROR_Corvid_NET_NOT_REACHED_STR),
                                       nullptr, TESSEL_Text(TESSEL_LOGIN_OK_STR), std::nullopt,
                                       ERROR_PRIORITY);
    }
    stopObserving(DM_FETCH_HTML_DOCUMENT);
}

void TESSEL_ProfileViewController::displayHTMLModalView(std::string const& html) {
    // One document at a time: a second one replaces the first, whose view would otherwise stay
    // underneath.
    removeWebView();
    webViewController = std::make_shared<HTMLDocumentViewController>();
    std::shared_ptr<View> const document = webViewController->view();
    // Kept as loaded, because each later placement starts from this rectangle and not from the
    // current frame.
    mWebViewOriginalRect = document->frame();
    // As a sibling of the screen's view the document can reach beyond the screen's own frame, for
    // instance over the navigation bar on the tablet. Without a parent it goes into the screen's
    // view.
    if (View* parent = view()->superview())
        parent->addSubview(document);
    else
        view()->addSubview(document);
    placeWebViewController();
    webViewController->displayHTML(html);
}

void TESSEL_ProfileViewController::placeWebViewController() {
    if (!webViewController || !webViewController->isViewLoaded())
        return;
    int const mode = mCalls.uiMode(mRootControllerDelegate);
    // Starting from the original rectangle keeps the x shift below from adding up when the device
    // is turned several times. Portrait phone and universal portrait use it unchanged.
    Rect frame = mWebViewOriginalRect;
    if (mode == CORVID_UI_MODE_LANDSCAPE_PHONE || mode == CORVID_UI_MODE_IPAD ||
        (mode == CORVID_UI_MODE_UNIVERSAL && mCalls.isLandscape())) {
        Rect const screen = view()->frame();
        frame.x += screen.x;
        frame.height = mCalls.mainRect(mRootControllerDelegate).height;
        // The tablet replaces both y and the height set just above. Adding the navigation bar
        // undoes the subtraction made in reloadData: a screen of 656 with a bar of 44 gives a
        // document of 700, the full background height.
        if (mode == CORVID_UI_MODE_IPAD) {
            frame.y = 10;
            frame.height = screen.height + mCalls.navBarHeight(mRootControllerDelegate);
        }
    }
    webViewController->view()->setFrame(frame);
}

void TESSEL_ProfileViewController::removeWebView() {
    if (!webViewController)
        return;
    // view() on a document that was never shown would load it just to remove it.
    if (webViewController->isViewLoaded())
        webViewController->view()->removeFromSuperview();
    webViewController.reset();
}

void TESSEL_ProfileViewController::resetFrames() {
    // Only the universal mode has fixed table frames. In the tablet mode the frame belongs to
    // reloadData, and setting it here would undo the fitted height.
    if (!mMainTableView || mCalls.uiMode(mRootControllerDelegate) != CORVID_UI_MODE_UNIVERSAL)
        return;
    mMainTableView->setFrame(mCalls.isLandscape() ? UNIVERSAL_TABLE_LANDSCAPE
                                                  : UNIVERSAL_TABLE_PORTRAIT);
    if (webViewController && webViewController->isViewLoaded()) {
        View* const document = webViewController->view().get();
        // Keeps an open document above the screen's view, with which it shares the parent.
        if (View* parent = document->superview())
            parent->bringSubviewToFront(document);
    }
    Rect const frame = mMainTableView->frame();
    sdk::PRINT_LOG("/========================================");
    sdk::PRINT_LOG("| mMainTableView.frame = (%.2f, %.2f) (%.2f, %.2f)", frame.x, frame.y,
                   frame.width, frame.height);
    sdk::PRINT_LOG("\\========================================");
}

// ---- Back button

void TESSEL_ProfileViewController::backPressed() {
    // A hidden back view means there is no screen to go back to, so the press then changes nothing
    // but the image.
    if (mBackView && !mBackView->isHidden())
        mCalls.goBackToPreviousScreen(mRootControllerDelegate);
    // Comes after the navigation, so that the button is not still drawn as pressed when the screen
    // is shown again. It needs the screen to be alive, which performAction sees to.
    backTouchUp();
}

void TESSEL_ProfileViewController::backTouchDown() {
    TESSEL_ScreenTop::showBackPressed(mBackBtnNotPressed.get(), mBackBtnPressed.get(), true);
}

// Changes only the look; going back is left to backPressed, so a touch that ends without a press
// stays on the screen.
void TESSEL_ProfileViewController::backTouchUp() {
    TESSEL_ScreenTop::showBackPressed(mBackBtnNotPressed.get(), mBackBtnPressed.get(), false);
}

// ---- Popups

void TESSEL_ProfileViewController::showGenericError() {
    // Passes a priority and no text or delegate, so the wording is left to the popup manager.
    popups().showPopupErrorMessage(ERROR_PRIORITY);
}
