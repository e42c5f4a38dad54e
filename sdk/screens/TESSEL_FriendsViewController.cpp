/*
 * Runs a two-tab table screen for seeing friends and finding new ones. Both tabs share one section
 * scheme: section / 2 picks the list, even sections hold its header and odd ones its people. A tab
 * press clears the lists, sets mCurrentTab and redraws; My Friends then registers an observer,
 * sends the fetch and fills mMyFriends when the answer arrives. Requests and root operations go
 * through mCalls. State has to be set before a reload, because the table callbacks choose rows by
 * mCurrentTab, mEmptyFriendsList and mCurrSelRow.
 */
#include "sdk/screens/TESSEL_FriendsViewController.h"

#include "platform/app/NotificationCenter.h"
#include "platform/foundation/AsciiText.h"
#include "platform/services/MessageComposer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "sdk/core/AppLinks.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/core/CorvidState.h"
#include "sdk/core/CorvidUI.h"
#include "sdk/core/SocialApi.h"
#include "sdk/core/SocialFeeds.h"
#include "sdk/requests/FriendListChains.h"
#include "sdk/requests/MTXTESSEL.h"
#include "sdk/screens/TESSELUIMainViewController.h"
#include "sdk/screens/TESSEL_FriendRows.h"
#include "sdk/screens/TESSEL_FriendSectionHeaderCell.h"
#include "sdk/screens/TESSEL_PopupMessageManager.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/screens/TESSEL_TableViewCell.h"
#include "sdk/screens/TESSEL_UILayout.h"
#include "sdk/screens/TESSEL_UniversalUtilities.h"
#include "sdk/social/TESSEL_DataManager.h"

#include <algorithm>
#include <utility>

using platform::Value;
using platform::ui::IndexPath;
using platform::ui::Rect;
using platform::ui::ScrollView;
using platform::ui::TableView;
using platform::ui::TableViewCell;
using platform::ui::View;

namespace {

constexpr char GAME_NAME_PLACEHOLDER[] = "%GAMENAME%";
constexpr int ERROR_PRIORITY = 1;
// Two sections for each of the three lists: 0 and 1 for LIST_HAVE_GAME, 2 and 3 for LIST_NO_GAME,
// 4 and 5 for LIST_SENT_REQUESTS. A further list would need this number, mMyFriends and
// headerTitle changed together.
constexpr int MY_FRIENDS_SECTIONS = 6;
constexpr int ADD_FRIENDS_SECTIONS = 4;
// The sent requests' header and rows: their rows never expand.
constexpr int SENT_REQUESTS_HEADER = 4;
constexpr int SENT_REQUESTS_ROWS = 5;
// The room the phone's landscape layouts lose at the bottom, and the table's bottom margin.
constexpr float LANDSCAPE_CUT = 58;
constexpr float TABLE_CUT = 10;
// Tablet layout: the background's bottom edge below the content.
constexpr float TABLET_BOTTOM = 22;
// Fixed frames for the universal mode, set by resetFrames in place of the heights viewDidLoad
// worked out. The landscape content and chooser are LANDSCAPE_CUT shorter than the portrait ones:
// 354 - 58 = 296 and 339 - 58 = 281.
constexpr Rect UNIVERSAL_CONTENT_LANDSCAPE{0, 53, 320, 296};
constexpr Rect UNIVERSAL_TABLE_LANDSCAPE{0, 0, 320, 291};
constexpr Rect UNIVERSAL_CHOOSER_LANDSCAPE{0, 0, 320, 281};
constexpr Rect UNIVERSAL_CONTENT_PORTRAIT{0, 53, 320, 354};
constexpr Rect UNIVERSAL_TABLE_PORTRAIT{0, 0, 320, 339};
constexpr Rect UNIVERSAL_CHOOSER_PORTRAIT{0, 0, 320, 339};

TESSEL_PopupMessageManager& popups() {
    return *TESSEL_PopupMessageManager::getSharedInstance();
}

bool hasId(SocialUser::Text const& id) {
    return id && !id->empty();
}

// The people of an answer's list; a value that is no list gives none. Whoever lacks the id
// that rows act on is left out: the account id (avatar, remove) for everyone, the player id
// (challenge) for friends, whose rows expand.
std::vector<SocialUser> usersOf(Value const* list, bool expandable) {
    std::vector<SocialUser> kept;
    // value_or hands back a vector of its own, which lives until the loop ends, so its users can
    // be moved out instead of copied.
    for (SocialUser& user : socialUsersOf(list).value_or(std::vector<SocialUser>())) {
        // A user with a quarryId but no qkmobileUserId is kept for the sent requests (expandable
        // false) and dropped from the friend lists. An empty string counts as a missing id.
        if (hasId(user.quarryId) && (!expandable || hasId(user.qkmobileUserId)))
            kept.push_back(std::move(user));
    }
    return kept;
}

// A row of the class to reuse under its identifier (reused: true), else a new one.
template <typename Cell>
std::pair<std::shared_ptr<Cell>, bool> rowOf(TableView& table) {
    // The cast gives null both when the table has no row to spare and when the spare row is of
    // another class; either way a new row is made below.
    if (auto reused =
            std::dynamic_pointer_cast<Cell>(table.dequeueReusableCell(Cell::getNibName())))
        return {reused, true};
    // The row is null when createCell gives nothing of this class, so callers test it and fall
    // back to blankRow. The false flag tells them that there is no earlier friend's state to
    // reset.
    return {std::dynamic_pointer_cast<Cell>(Cell::createCell()), false};
}

// A row made when a row class's layout is missing or the path is outside the lists: the table
// always gets a row.
std::shared_ptr<TableViewCell> blankRow(std::string const& identifier) {
    return std::make_shared<TESSEL_TableViewCell>(identifier);
}

void setHeight(View& view, float height) {
    Rect frame = view.frame();
    frame.height = height;
    view.setFrame(frame);
}

}  // namespace

TESSEL_FriendsCalls TESSEL_FriendsCalls::sdk() {
    TESSEL_FriendsCalls calls;
    // The shared manager is looked up inside each call, not when this set is built, so
    // constructing a screen with the default calls does not touch it.
    auto manager = []() -> TESSEL_DataManager& { return TESSEL_DataManager::getSharedInstance(); };
    calls.fetchMyFriendsBatch = [manager] { manager().fetchMyFriendsBatch(); };
    calls.fetchSearchFriendsResult = [manager](int network, Value const& parameters) {
        manager().fetchSearchFriendsResult(network, parameters);
    };
    calls.addFriend = [manager](TESSEL_SocialUserSearchResult const& result) {
        manager().addFriend(result);
    };
    calls.deleteFriend = [manager](SocialUser const& user) { manager().deleteFriend(user); };
    calls.inviteFacebookFriend = [manager](TESSEL_SocialUserSearchResult const& result) {
        manager().inviteFacebookFriend(result);
    };
    calls.fbLogin = [manager] { manager().fbLogin(); };
    calls.fetchTemplateMessage = [manager](std::string const& name, Value const& parameters) {
        manager().fetchTemplateMessage(name, parameters);
    };
    calls.cancelAllPendingNetworkRequests = [manager] {
        manager().cancelAllPendingNetworkRequests();
    };
    calls.isUserLoggedIn = &TESSEL_DataManager::isUserLoggedIn;
    calls.gameName = &TESSEL_DataManager::gameName;
    calls.getLastLoginString = [manager](std::optional<double> date) {
        return manager().getLastLoginString(date);
    };
    calls.getUserImmediateByQuarryId = &TESSEL_DataManager::getUserImmediateByQuarryId;
    calls.currentUser = &MTXTESSEL_GetCurrentUser;
    calls.isFBLoggedIn = &SBIsFBLoggedIn;
    calls.currentGameInfo = [] { return GetGameInfoImmediate(GetAppSellIdImmediate()); };
    calls.clearCachedFriendsList = &ClearCachedFriendsList;
    calls.exitTesselUI = [] { SBExitTesselUI(); };
    calls.initiateChallenge = &SBInitiateChallenge;
    calls.sendChallenge = [](std::string const& target) {
        SendChallenge(target, std::nullopt, std::nullopt, Value(), Value());
    };
    calls.logQKServer = [](int eventId, int keyType1, std::optional<std::string> const& value1,
                           int keyType2, std::optional<std::string> const& value2) {
        LogQKServer(eventId, keyType1, value1, keyType2, value2);
    };
    calls.canSendText = &platform::MessageComposer::canSendText;
    calls.canSendMail = &platform::MessageComposer::canSendMail;
    calls.goToFriendProfile = [](TESSELUIMainViewController* root, SocialUser const& user) {
        if (root)
            root->goToFriendProfile(user);
    };
    calls.showPopupRequiredSignIn = [](TESSELUIMainViewController* root) {
        if (root)
            root->showPopupRequiredSignIn();
    };
    calls.showGmailLoginView = [](TESSELUIMainViewController* root,
                                  TESSEL_GmailLoginDelegate* delegate) {
        if (root)
            root->showGmailLoginView(delegate);
    };
    calls.closeGmailLoginView = [](TESSELUIMainViewController* root) {
        if (root)
            root->closeGmailLoginView();
    };
    calls.openSMSClient = [](TESSELUIMainViewController* root,
                             std::optional<std::string> const& recipient,
                             std::optional<std::string> const& body) {
        if (root)
            root->openSMSClient(recipient, body);
    };
    calls.openEmailClient = [](TESSELUIMainViewController* root,
                               std::optional<std::string> const& recipient,
                               std::optional<std::string> const& body) {
        if (root)
            root->openEmailClient(recipient, body);
    };
    // Without a root the getters still answer with usable values: white text, the portrait phone
    // mode, a bar height of 0 and the wanted background height unchanged. The layout code
    // therefore needs no null test of its own.
    calls.customTextColor = [](TESSELUIMainViewController* root) {
        return root ? root->getCustomTextColor() : platform::ui::Color::white();
    };
    calls.uiMode = [](TESSELUIMainViewController* root) {
        return root ? root->getTESSELUIMode() : static_cast<int>(CORVID_UI_MODE_PORTRAIT_PHONE);
    };
    calls.navBarHeight = [](TESSELUIMainViewController* root) {
        return root ? root->getNavBarHeight() : 0.0f;
    };
    calls.resizeBGImage = [](TESSELUIMainViewController* root, float wanted) {
        return root ? root->resizeBGImage(wanted) : wanted;
    };
    calls.isLandscape = [] { return TESSEL_UniversalUtilities::sharedInstance()->isLandscape(); };
    return calls;
}

TESSEL_FriendsViewController::TESSEL_FriendsViewController(std::string layoutName,
                                                           TESSEL_FriendsCalls calls)
    : TESSEL_TabsAndTableViewController(std::move(layoutName)), mCalls(std::move(calls)) {}

TESSEL_FriendsViewController::~TESSEL_FriendsViewController() {
    // The observers' lambdas capture this, so they are dropped before the members go; a
    // notification posted later would otherwise run on a destroyed screen.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (mNetworkView) {
        // The chooser is held by a shared pointer and may outlive this screen, so its pointer back
        // is cleared.
        mNetworkView->setMDelegate(nullptr);
        // Asked first so that the destructor does not make view() load a layout just to remove it.
        if (mNetworkView->isViewLoaded())
            mNetworkView->view()->removeFromSuperview();
    }
}

// ---- Screen hooks

std::string TESSEL_FriendsViewController::getNavTitle() {
    return TESSEL_Text(TESSEL_CAT_FRIENDS_STR);
}

std::string TESSEL_FriendsViewController::getLeftTabName() {
    return TESSEL_Text(TESSEL_FRIENDS_MY_FRIENDS_TAB_STR);
}

std::string TESSEL_FriendsViewController::getRightTabName() {
    return TESSEL_Text(TESSEL_FRIENDS_ADD_FRIENDS_TAB_STR);
}

// Sets the starting state, builds the chooser and fits the heights to the UI mode. The chooser is
// not on screen yet: loadSearchView attaches it. It can be null when its layout gives nothing, so
// mNetworkView is tested before use.
void TESSEL_FriendsViewController::viewDidLoad() {
    TESSEL_TabsAndTableViewController::viewDidLoad();
    mSectionIsCollapsed.fill(false);
    mSearchState = SEARCH_STATE_CHOOSER;
    mIsSearchingFriends = false;
    mNetworkView = TESSEL_FriendsNetworkSelectionTableView::chooserFromNib();
    if (mNetworkView) {
        mNetworkView->initialize();
        mNetworkView->setMDelegate(this);
    }
    // Landscape phones, and the universal mode in landscape, take LANDSCAPE_CUT off the chooser
    // and the content, so a content height of 354 becomes 296. The other cases only take TABLE_CUT
    // off the table. In the universal mode resetFrames replaces these heights when the screen
    // appears.
    int const mode = mCalls.uiMode(mRootControllerDelegate);
    if (mode == CORVID_UI_MODE_LANDSCAPE_PHONE ||
        (mode == CORVID_UI_MODE_UNIVERSAL && mCalls.isLandscape())) {
        if (mNetworkView)
            setHeight(*mNetworkView->view(), mNetworkView->view()->frame().height - LANDSCAPE_CUT);
        if (mContentView)
            setHeight(*mContentView, mContentView->frame().height - LANDSCAPE_CUT);
    } else if (mMainTableView) {
        setHeight(*mMainTableView, mMainTableView->frame().height - TABLE_CUT);
    }
    setRightTabNumber(0);
}

void TESSEL_FriendsViewController::viewWillAppear(bool animated) {
    // Called for its effect: the layout is loaded, and viewDidLoad has made the chooser, before
    // either is used below.
    view();
    TESSEL_TabsAndTableViewController::viewWillAppear(animated);
    // The chooser is shown as a plain subview of the content, so the event is passed on to it by
    // hand.
    if (mNetworkView)
        mNetworkView->viewWillAppear(animated);
    resetFrames();
}

void TESSEL_FriendsViewController::openingView() {
    TESSEL_TabsAndTableViewController::openingView();
    reloadData();
}

void TESSEL_FriendsViewController::updateView() {
    reloadData();
}

// Redraws what is held, then asks for it again under a loading popup. On Add Friends the second
// call repeats the last search, or does nothing while the chooser shows.
void TESSEL_FriendsViewController::resumingView() {
    reloadData();
    reloadTableViewDataSource(true);
}

void TESSEL_FriendsViewController::pausingView() {
    // Ends a refresh that was running.
    synchingDone();
}

void TESSEL_FriendsViewController::orientationChanged() {
    TESSEL_TabsAndTableViewController::orientationChanged();
    resetFrames();
}

void TESSEL_FriendsViewController::closingView() {
    // The calls below run base, popup and tab code that could let go of the screen's last owner;
    // this pointer keeps it alive until the function returns.
    std::shared_ptr<ViewController> const keep = shared_from_this();
    TESSEL_TabsAndTableViewController::closingView();
    popups().closePopupMessage();
    // With mIsSearchingFriends set, the error popup and the contacts sign-in are closed before
    // rightTabPressed clears the results and goes back to the chooser. With only mSearchState at
    // SEARCH_STATE_SEARCH, that last step is enough.
    if (mIsSearchingFriends) {
        popups().closePopupErrorMessage();
        gmailLoginCancelSelected();
        rightTabPressed(mRightTabBtnView.get());
        mIsSearchingFriends = false;
    } else if (mSearchState == SEARCH_STATE_SEARCH) {
        rightTabPressed(mRightTabBtnView.get());
    }
    // From here on a late answer no longer reaches the closed screen; the next request registers
    // its observer again.
    removeDataManagerObservers();
    mCalls.resizeBGImage(mRootControllerDelegate, 0);
}

// Besides redrawing, this closes the expanded friend row, since mCurrSelRow is reset first. That
// is why didSelectRow reloads the table itself: going through here would undo the selection it has
// just made.
void TESSEL_FriendsViewController::reloadData() {
    mCurrSelRow.reset();
    if (!mMainTableView)
        return;
    mMainTableView->reloadData();
    if (mCalls.uiMode(mRootControllerDelegate) != CORVID_UI_MODE_IPAD)
        return;
    // The tablet's background grows with the content; the views take the height it got.
    float const navBar = mCalls.navBarHeight(mRootControllerDelegate);
    float background = 0;
    View* const chooser =
        mNetworkView && mNetworkView->isViewLoaded() ? mNetworkView->view().get() : nullptr;
    if (mCurrentTab == TAB_ADD_FRIENDS && mSearchState == SEARCH_STATE_CHOOSER && chooser) {
        // For a granted background of 700 and a bar of 44, the chooser gets 700 - 58 - 44 + 22 =
        // 620.
        background = mCalls.resizeBGImage(mRootControllerDelegate, chooser->frame().height);
        setHeight(*chooser, background - LANDSCAPE_CUT - navBar + TABLET_BOTTOM);
    } else if (mContentView) {
        // contentSize is read after the reload above, so it counts the new rows. With a bar of 44,
        // a content y of 53 and rows 500 high, top is 97 and 597 is asked for; if the root grants
        // that, the content view becomes 597 - 97 + 22 = 522 high.
        float const top = navBar + mContentView->frame().y;
        background = mCalls.resizeBGImage(mRootControllerDelegate,
                                          top + mMainTableView->contentSize().height);
        setHeight(*mContentView, background - top + TABLET_BOTTOM);
        Rect const content = mContentView->frame();
        mMainTableView->setFrame({content.x, 0, content.width, content.height});
    }
    setHeight(*view(), background - navBar);
}

// Only the universal mode has fixed frames. They are set outright rather than cut from the current
// ones, so repeated rotations do not shrink the views further.
void TESSEL_FriendsViewController::resetFrames() {
    if (mCalls.uiMode(mRootControllerDelegate) != CORVID_UI_MODE_UNIVERSAL)
        return;
    bool const landscape = mCalls.isLandscape();
    if (mContentView)
        mContentView->setFrame(landscape ? UNIVERSAL_CONTENT_LANDSCAPE
                                         : UNIVERSAL_CONTENT_PORTRAIT);
    if (mMainTableView)
        mMainTableView->setFrame(landscape ? UNIVERSAL_TABLE_LANDSCAPE : UNIVERSAL_TABLE_PORTRAIT);
    if (mNetworkView)
        mNetworkView->view()->setFrame(landscape ? UNIVERSAL_CHOOSER_LANDSCAPE
                                                 : UNIVERSAL_CHOOSER_PORTRAIT);
    // A rotation closes an open contacts sign-in.
    if (mSearchNetwork == NETWORK_CONTACTS_SERVICE && mSearchState != SEARCH_STATE_SEARCH)
        gmailLoginCancelSelected();
}

// ---- Table

int TESSEL_FriendsViewController::numberOfSections(TableView&) {
    if (mCurrentTab == TAB_MY_FRIENDS)
        return mEmptyFriendsList ? 1 : MY_FRIENDS_SECTIONS;
    return ADD_FRIENDS_SECTIONS;
}

int TESSEL_FriendsViewController::numberOfRows(TableView&, int section) {
    // The empty list is one row in section 0, although an even section otherwise holds a header.
    // heightForRow, loadMyFriendsTableView and didSelectRow make the same exception and have to
    // stay in step with this one.
    if (mCurrentTab == TAB_MY_FRIENDS && mEmptyFriendsList)
        return section == 0 ? 1 : 0;
    // A list's header and rows sections share the quotient: 2 and 3 both give list 1. With 4
    // people in that list, section 2 has 1 row and section 3 has 4, or 0 once
    // mSectionIsCollapsed[3] is set.
    int const list = section / 2;
    int count = 0;
    if (mCurrentTab == TAB_MY_FRIENDS && list >= 0 && list < static_cast<int>(mMyFriends.size()))
        count = static_cast<int>(mMyFriends[list].size());
    else if (mCurrentTab != TAB_MY_FRIENDS && list >= 0 &&
             list < static_cast<int>(mSearchResults.size()))
        count = static_cast<int>(mSearchResults[list].size());
    // A list without people has no header either. A collapsed list keeps its header, as tapping it
    // is what opens the list again.
    if (section % 2 == 0)
        return count > 0 ? 1 : 0;
    if (section >= 0 && section < COLLAPSE_FLAGS && mSectionIsCollapsed[section])
        return 0;
    return count;
}

float TESSEL_FriendsViewController::heightForRow(TableView&, IndexPath path) {
    float const listHeight = path.section % 2 == 1 ? ROW_HEIGHT : HEADER_HEIGHT;
    // The kit shows nothing of a row past its height: the empty-list row and the expanded
    // friend, laid out taller than the list's rows, keep their own height.
    if (mCurrentTab == TAB_MY_FRIENDS) {
        if (mEmptyFriendsList)
            return std::max(listHeight, TESSEL_FriendsBlankCell::HEIGHT);
        if (mCurrSelRow && *mCurrSelRow == path && path.section % 2 == 1)
            return std::max(listHeight, TESSEL_FriendActionCell::HEIGHT);
    }
    return listHeight;
}

std::shared_ptr<TableViewCell> TESSEL_FriendsViewController::cellForRow(TableView& table,
                                                                        IndexPath path) {
    if (mCurrentTab == TAB_MY_FRIENDS)
        return loadMyFriendsTableView(table, path);
    return loadFriendsSearchResultTableView(table, path);
}

// Tries the cases in order: the empty-list row, a header, the expanded friend, then a plain
// friend. Rows are recycled, so each of these is filled in again from the current state and given
// this screen as its delegate before it is returned.
std::shared_ptr<TableViewCell> TESSEL_FriendsViewController::loadMyFriendsTableView(
    TableView& table, IndexPath path) {
    if (mEmptyFriendsList) {
        std::shared_ptr<TESSEL_FriendsBlankCell> cell = rowOf<TESSEL_FriendsBlankCell>(table).first;
        if (!cell)
            return blankRow(TESSEL_FriendsBlankCell::getNibName());
        if (cell->mGoBtnView)
            cell->mGoBtnView->setTitle(TESSEL_Text(TESSEL_FRIENDS_GO_STR));
        if (cell->mNameLblView)
            cell->mNameLblView->setText(TESSEL_Text(TESSEL_FRIENDS_NO_FRIENDS_TITLE_STR));
        if (cell->mNameLongLblView)
            cell->mNameLongLblView->setHidden(true);
        if (cell->mDescriptionLblView)
            cell->mDescriptionLblView->setText(
                TESSEL_Text(TESSEL_FRIENDS_NO_FRIENDS_DESCRIPTION_STR));
        if (cell->mImageView)
            cell->mImageView->setImage(platform::ui::imageNamed(NO_FRIENDS_PICTURE));
        cell->setMDelegate(this);
        return cell;
    }
    int const list = path.section / 2;
    if (path.section % 2 == 0) {
        std::shared_ptr<TESSEL_FriendSectionHeaderCell> cell =
            rowOf<TESSEL_FriendSectionHeaderCell>(table).first;
        if (!cell || list >= static_cast<int>(mMyFriends.size()))
            return blankRow(TESSEL_FriendSectionHeaderCell::getNibName());
        cell->setTitle(headerTitle(list));
        cell->setCounterValue(static_cast<int>(mMyFriends[list].size()));
        // The flag sits at the rows' section, one past the header: header 2 shows flag 3. The
        // bound keeps the read inside the array.
        cell->setIsCollapsed(path.section + 1 < COLLAPSE_FLAGS &&
                             mSectionIsCollapsed[path.section + 1]);
        cell->setMIndexPath(path);
        cell->setMDelegate(this);
        return cell;
    }
    // The pointer goes into mMyFriends, so nothing that fills or clears the lists may run before
    // the row is filled in. It is null when the table asks for a path the lists do not have.
    SocialUser const* const user = friendAt(path);
    if (!user)
        return blankRow(TESSEL_FriendCell::getNibName());
    if (mCurrSelRow && *mCurrSelRow == path) {
        auto [cell, reused] = rowOf<TESSEL_FriendActionCell>(table);
        if (!cell)
            return blankRow(TESSEL_FriendActionCell::getNibName());
        // A recycled row can still carry what the previous friend left in it, so it is put back to
        // its start before the new values are set.
        if (reused)
            cell->initialize();
        cell->setUserName(user->displayname.value_or(std::string()));
        cell->setMIsAppUser(user->is_app_user);
        if (user->is_app_user == 2)
            cell->setMIsChallengeable(isCurrentGameChallengeable());
        cell->setMessage(lastLoginText(*user));
        cell->setMIndexPath(path);
        cell->setMDelegate(this);
        return cell;
    }
    auto [cell, reused] = rowOf<TESSEL_FriendCell>(table);
    if (!cell)
        return blankRow(TESSEL_FriendCell::getNibName());
    if (reused)
        cell->viewWillAppear(false);
    cell->setName(user->displayname.value_or(std::string()));
    cell->setTime(lastLoginText(*user));
    // The picture comes from the record looked up by quarryId, not from the list's own user, and
    // is set only when that record has a fetched avatar with an address. Otherwise the row's
    // picture is left alone here.
    std::optional<SocialUser> const known = mCalls.getUserImmediateByQuarryId(user->quarryId);
    if (known && known->isAvatarFetched() && known->avatar->imageUrl)
        cell->setIconUrl(*known->avatar->imageUrl);
    // Rows in sections 1 and 3 can be selected and those in section 5 cannot. didSelectRow ignores
    // taps in section 5 as well, and the two have to agree.
    cell->setSelectable(path.section < SENT_REQUESTS_HEADER);
    cell->setMIndexPath(path);
    cell->setMDelegate(this);
    return cell;
}

// A tap on a header folds or unfolds its list. A tap on a friend expands that row and closes the
// one open before, since mCurrSelRow holds a single path.
void TESSEL_FriendsViewController::didSelectRow(TableView&, IndexPath path) {
    if (mCurrentTab == TAB_MY_FRIENDS && mEmptyFriendsList)
        return;
    if (path.section % 2 == 0) {
        // Header 0 toggles flag 1, header 2 toggles flag 3. The flags go by section number and not
        // by tab, so both tabs read the same ones until handleMyFriendsRetrieved resets them. The
        // reloadData that follows also closes an expanded friend.
        int const flag = path.section + 1;
        if (flag >= 0 && flag < COLLAPSE_FLAGS)
            mSectionIsCollapsed[flag] = !mSectionIsCollapsed[flag];
        reloadData();
        return;
    }
    if (path.section == SENT_REQUESTS_ROWS)
        return;
    // Tapping the row that is already expanded leaves it open; feedClosed or reloadData closes it.
    if (mCurrSelRow && *mCurrSelRow == path)
        return;
    mPrevSelRow = mCurrSelRow;
    mCurrSelRow = path;
    // The row that closes and the one that opens, in one reload.
    if (mMainTableView)
        mMainTableView->reloadData();
}

// ---- Pull-to-refresh

void TESSEL_FriendsViewController::scrollViewWillBeginDragging(ScrollView& view) {
    if (mCurrentTab == TAB_MY_FRIENDS)
        TESSEL_TabsAndTableViewController::scrollViewWillBeginDragging(view);
}

void TESSEL_FriendsViewController::scrollViewDidScroll(ScrollView& view) {
    if (mCurrentTab == TAB_MY_FRIENDS)
        TESSEL_TabsAndTableViewController::scrollViewDidScroll(view);
}

void TESSEL_FriendsViewController::scrollViewDidEndDragging(ScrollView& view, bool decelerate) {
    if (mCurrentTab != TAB_MY_FRIENDS)
        return;
    // A refresh then asks the servers for the friends rather than the SDK's cached ids.
    mCalls.clearCachedFriendsList();
    TESSEL_TabsAndTableViewController::scrollViewDidEndDragging(view, decelerate);
}

// ---- Tabs

void TESSEL_FriendsViewController::rightTabPressed(View* sender) {
    view();
    TESSEL_TabsAndTableViewController::rightTabPressed(sender);
    setEditBackTabState(EDIT_BACK_OFF);
    // Ends a pull-to-refresh that My Friends may have left running, and the header is hidden with
    // it, because this tab does not pass drags on to the refresh code.
    dataSourceDidFinishLoadingNewData();
    if (mUpdateHeaderView)
        mUpdateHeaderView->setHidden(true);
    // Switched before the reload, since the table callbacks choose their lists by it.
    // loadSearchView then brings the chooser up even when results were showing, which is why
    // editBackTabPressed and closingView use this method to get back to a fresh chooser.
    mCurrentTab = TAB_ADD_FRIENDS;
    clearData();
    reloadData();
    loadSearchView();
    resetInfoForPrivacy();
}

void TESSEL_FriendsViewController::leftTabPressed(View* sender) {
    view();
    // Without a signed-in player the press stops here: the current tab, the lists and the search
    // state stay as they were behind the sign-in popup.
    if (!requireSignIn()) {
        resetInfoForPrivacy();
        return;
    }
    TESSEL_TabsAndTableViewController::leftTabPressed(sender);
    setEditBackTabState(EDIT_BACK_OFF);
    // Tested before mSearchState is set back below; after that the condition would hold in every
    // case.
    if (mSearchState == SEARCH_STATE_CHOOSER)
        unloadSearchView();
    clearData();
    mCurrentTab = TAB_MY_FRIENDS;
    // Has to come before reloadTableViewDataSource, which shows its loading popup only when no
    // search state is left over.
    mSearchState = SEARCH_STATE_CHOOSER;
    // clearData does not touch mEmptyFriendsList, so until the answer arrives the table shows
    // either the empty-list row from last time or no rows at all.
    reloadData();
    if (mUpdateHeaderView) {
        mUpdateHeaderView->setHidden(false);
        mUpdateHeaderView->setMLastUpdateDate(TrackingWallClock());
    }
    reloadTableViewDataSource(true);
    resetInfoForPrivacy();
}

// Going back is another press of the Add Friends tab, which drops the results and shows the
// chooser.
void TESSEL_FriendsViewController::editBackTabPressed(View*) {
    popups().closePopupErrorMessage();
    rightTabPressed(mRightTabBtnView.get());
}

void TESSEL_FriendsViewController::showFriendFinder() {
    view();
    rightTabPressed(mRightTabBtnView.get());
}

void TESSEL_FriendsViewController::friendsBlankGoPressed() {
    rightTabPressed(mRightTabBtnView.get());
}

void TESSEL_FriendsViewController::loadSearchView() {
    if (mMainTableView)
        mMainTableView->setHidden(true);
    if (mNetworkView && mContentView)
        mContentView->addSubview(mNetworkView->view());
    mSearchState = SEARCH_STATE_CHOOSER;
}

// Undoes what loadSearchView did to the views but leaves mSearchState to the caller.
void TESSEL_FriendsViewController::unloadSearchView() {
    if (mMainTableView)
        mMainTableView->setHidden(false);
    if (mNetworkView && mNetworkView->isViewLoaded())
        mNetworkView->view()->removeFromSuperview();
}

// Empties the lists without redrawing. The table still counts the old rows until it is reloaded,
// so a reload must follow, and pointers from friendAt are invalid afterwards. The collapse flags,
// mEmptyFriendsList and the stored search parameters stay.
void TESSEL_FriendsViewController::clearData() {
    for (std::vector<SocialUser>& list : mMyFriends)
        list.clear();
    for (auto& list : mSearchResults)
        list.clear();
    if (mNetworkView)
        mNetworkView->resetTableView();
}

void TESSEL_FriendsViewController::resetInfoForPrivacy() {
    if (mNetworkView)
        mNetworkView->resetInfoForPrivacy();
}

// ---- Expanded friend row

void TESSEL_FriendsViewController::profilePressed(std::optional<IndexPath> const& indexPath) {
    if (SocialUser const* const user = friendAt(indexPath))
        mCalls.goToFriendProfile(mRootControllerDelegate, *user);
}

// The row is not taken out at once: it stays under the loading popup until handleFriendDeleted
// gets the answer.
void TESSEL_FriendsViewController::dismissPressed(std::optional<IndexPath> const& indexPath) {
    SocialUser const* const user = friendAt(indexPath);
    if (!user)
        return;
    popups().showPopupLoadingMessage(TESSEL_Text(TESSEL_FRIENDS_DELETING_FRIEND_STR), this);
    observe(DM_DELETE_FRIEND_FETCHED,
            [this](Value const& userInfo) { handleFriendDeleted(userInfo); });
    mCalls.deleteFriend(*user);
}

void TESSEL_FriendsViewController::handleFriendDeleted(Value const& userInfo) {
    std::shared_ptr<ViewController> const keep = shared_from_this();
    popups().closePopupMessage();
    synchingDone();
    stopObserving(DM_DELETE_FRIEND_FETCHED);
    // Success goes through leftTabPressed, which clears the lists and fetches them anew instead of
    // erasing one row here. On failure the lists stay as they are.
    if (answeredYes(userInfo, "deleteFriend:"))
        leftTabPressed(mLeftTabBtnView.get());
    else
        showGenericError();
}

// For a challengeable game the social UI is left and the challenge starts. In the other cases, no
// game info included, the friend gets a feed story and the screen stays.
void TESSEL_FriendsViewController::challengePressed(std::optional<IndexPath> const& indexPath) {
    SocialUser const* const user = friendAt(indexPath);
    if (!user)
        return;
    // Copied into a local string, like the initiator below, so that after exitTesselUI the
    // challenge no longer depends on the lists behind user. usersOf has already kept out friends
    // who lack this id.
    std::string const target = user->qkmobileUserId.value_or(std::string());
    std::optional<GameInfo> const game = mCalls.currentGameInfo();
    if (game && game->m_isChallengeable) {
        std::optional<SocialUser> const self = mCalls.currentUser();
        std::string const initiator =
            self ? self->qkmobileUserId.value_or(std::string()) : std::string();
        mCalls.exitTesselUI();
        mCalls.initiateChallenge(initiator, target, -1, -1, CHALLENGE_SOURCE);
    } else {
        mCalls.sendChallenge(target);
    }
}

// The path is not needed, because at most one row is expanded.
void TESSEL_FriendsViewController::feedClosed(std::optional<IndexPath> const&) {
    mCurrSelRow.reset();
    if (mMainTableView)
        mMainTableView->reloadData();
}

// Missing game info counts as challengeable here, so the row can offer the challenge before the
// info is there; challengePressed then falls back to the feed story.
bool TESSEL_FriendsViewController::isCurrentGameChallengeable() {
    std::optional<GameInfo> const game = mCalls.currentGameInfo();
    return !game || game->m_isChallengeable;
}

// ---- My Friends data

void TESSEL_FriendsViewController::reloadTableViewDataSource(bool showLoading) {
    view();
    // Add Friends has no friend lists to fetch. If a search was made it runs again; while the
    // chooser shows there is nothing to reload.
    if (mCurrentTab != TAB_MY_FRIENDS) {
        if (mSearchState == SEARCH_STATE_SEARCH)
            runLastSearchAgain();
        return;
    }
    if (showLoading && mSearchState != SEARCH_STATE_SEARCH)
        popups().showPopupLoadingMessage(TESSEL_Text(TESSEL_PROFILE_SETTINGS_LOADING_STR), this);
    observe(DM_MY_FRIENDS_DATA_RETRIEVED,
            [this](Value const& userInfo) { handleMyFriendsRetrieved(userInfo); });
    mCalls.fetchMyFriendsBatch();
}

void TESSEL_FriendsViewController::runLastSearchAgain() {
    if (mSearchNetwork == NETWORK_CONTACTS_SERVICE)
        connectToNetwork(NETWORK_CONTACTS_SERVICE);
    else
        goToSearchResult(mPreviousSearchParameters);
}

void TESSEL_FriendsViewController::handleMyFriendsRetrieved(Value const& userInfo) {
    synchingDone();
    popups().closePopupMessage();
    // The old lists go first, so an answer that lacks one part leaves that part empty rather than
    // stale.
    clearData();
    Value const* const friends = userInfo.find("fetchMyFriends");
    if (friends) {
        mMyFriends[LIST_HAVE_GAME] = usersOf(friends->find("resultHas"), true);
        mMyFriends[LIST_NO_GAME] = usersOf(friends->find("resultDontHave"), true);
    }
    // The sent requests stand beside fetchMyFriends in the answer, not inside it, so they are read
    // even when the friends part is absent.
    mMyFriends[LIST_SENT_REQUESTS] = usersOf(userInfo.find("fetchSentInvites"), false);
    // Worked out after usersOf has filtered, so an answer whose people all lack the needed ids
    // also leads to the empty-list row. It must be set before reloadData, as it decides the number
    // of sections. With 3, 0 and 2 people, the six sections have 1, 3, 0, 0, 1 and 2 rows.
    mEmptyFriendsList = mMyFriends[LIST_HAVE_GAME].empty() && mMyFriends[LIST_NO_GAME].empty() &&
                        mMyFriends[LIST_SENT_REQUESTS].empty();
    mSectionIsCollapsed.fill(false);
    reloadData();
    stopObserving(DM_MY_FRIENDS_DATA_RETRIEVED);
}

// The My Friends and delete handlers drop their own observers; this covers requests still
// unanswered when the screen closes. A new DM_* answer observed here belongs in this list too.
void TESSEL_FriendsViewController::removeDataManagerObservers() {
    for (char const* name :
         {DM_MY_FRIENDS_RETRIEVED, DM_GET_TEMPLATE_MESSAGE, DM_FACEBOOK_INVITE,
          DM_MY_FRIENDS_DATA_RETRIEVED, DM_FRIENDS_SEARCH_RETRIEVED, DM_DELETE_FRIEND_FETCHED})
        stopObserving(name);
}

// ---- Helpers

SocialUser const* TESSEL_FriendsViewController::friendAt(
    std::optional<IndexPath> const& path) const {
    // People sit in odd sections only, so a header's path gives null, as does no path. Section 3,
    // row 2 reads mMyFriends[1][2]. The pointer holds until the lists are cleared or refilled.
    if (!path || path->section % 2 != 1 || path->row < 0)
        return nullptr;
    int const list = path->section / 2;
    if (list < 0 || list >= static_cast<int>(mMyFriends.size()) ||
        path->row >= static_cast<int>(mMyFriends[list].size()))
        return nullptr;
    return &mMyFriends[list][path->row];
}

std::string TESSEL_FriendsViewController::lastLoginText(SocialUser const& user) const {
    return TESSEL_Text(TESSEL_FRIENDS_LAST_LOGIN_STR) + " " +
           mCalls.getLastLoginString(user.lastLogin);
}

std::string TESSEL_FriendsViewController::headerTitle(int list) const {
    // Puts the game's name in place of the placeholder in the text. When the game has set no name
    // an empty one is passed, and a text that cannot be found gives an empty title.
    auto withGameName = [this](int key) {
        return TESSEL_StringManager::getSharedInstance()
            ->getStringWithKeyAndData(key, GAME_NAME_PLACEHOLDER,
                                      mCalls.gameName().value_or(std::string()))
            .value_or(std::string());
    };
    // List numbers start at 0 on both tabs, so the tab is asked first: list 0 means friends who
    // have the game on one and people found on the platform on the other.
    if (mCurrentTab == TAB_MY_FRIENDS) {
        switch (list) {
            case LIST_HAVE_GAME:
                return withGameName(TESSEL_FRIENDS_FRIENDS_WHO_HAVE_STR);
            case LIST_NO_GAME:
                return withGameName(TESSEL_FRIENDS_FRIENDS_WHO_DONT_HAVE_STR);
            case LIST_SENT_REQUESTS:
                return TESSEL_Text(TESSEL_FRIENDS_PENDINGINVITES_STR);
            default:
                return std::string();
        }
    }
    switch (list) {
        case RESULTS_ON_PLATFORM:
            return TESSEL_Text(TESSEL_FRIENDS_CONTACTS_IN_STR);
        case RESULTS_OFF_PLATFORM:
            return TESSEL_Text(TESSEL_FRIENDS_CONTACTS_NOT_IN_STR);
        default:
            return std::string();
    }
}

bool TESSEL_FriendsViewController::requireSignIn() {
    if (mCalls.isUserLoggedIn())
        return true;
    mCalls.showPopupRequiredSignIn(mRootControllerDelegate);
    return false;
}

// This screen is passed as the popup's delegate, so button presses come back to
// errorPopupClickedButtonAtIndex. No second button is given.
void TESSEL_FriendsViewController::showErrorPopup(std::string const& title,
                                                  std::string const& message,
                                                  std::string const& firstButton) {
    popups().showPopupErrorMessage(title, message, this, firstButton, std::nullopt, ERROR_PRIORITY);
}

void TESSEL_FriendsViewController::showGenericError() {
    popups().showPopupErrorMessage(ERROR_PRIORITY);
}

bool TESSEL_FriendsViewController::answeredYes(Value const& userInfo, char const* operation) {
    Value const* const found = userInfo.find(operation);
    // An absent entry and a value with no text form both read as no, so callers treat an answer of
    // an unexpected shape as a failure.
    std::optional<std::string> const text = found ? found->toText() : std::nullopt;
    return text && TextBoolValue(*text);
}
