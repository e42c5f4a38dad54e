/*
 * Shows another player's profile as a table and carries out remove, block and report on that
 * player. Opening the screen picks the compact header, puts up a loading popup, registers for the
 * profile answer and then requests the batch; rows are filled from mCurrentUser when the table
 * asks for them. Each action is a pair of methods: one registers an observer and sends the
 * request, and a matching handler drops the observer and shows the outcome. mPopupType and
 * mLaunchErrorOnShow tell the button handlers what the popup on show was about, so they are set
 * before it appears.
 */
#include "sdk/screens/TESSEL_ProfileFriendViewController.h"

#include "platform/ui/ImageView.h"
#include "sdk/core/AppLinks.h"
#include "sdk/screens/TESSEL_PopupMessageManager.h"
#include "sdk/screens/TESSEL_ProfileGamesCell.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/social/TESSEL_DataManager.h"

#include <utility>

using platform::Value;
using platform::ui::IndexPath;
using platform::ui::TableView;
using platform::ui::TableViewCell;

namespace {

constexpr char USERNAME_PLACEHOLDER[] = "%USERNAME%";
// The remove question's first button, grey beside the second.
constexpr char CANCEL_BUTTON_IMAGE[] = "btn_gray_ex_large_on.png";

// Rows in the table: the header, the tiles and, with a banner, the banner.
constexpr int ROW_HEADER = 0;
// These positions also serve to fetch the live header and games cells from the table, so a change
// of order must go through numberOfRows, cellForRow and heightForRow together.
constexpr int ROW_GAMES = 1;
constexpr int ROW_BANNER = 2;

TESSEL_PopupMessageManager& popups() {
    return *TESSEL_PopupMessageManager::getSharedInstance();
}

// When the string manager has no text for the key, the result is an empty string, so callers can
// pass it straight to a label or popup.
std::string withUserName(int key, std::string const& name) {
    return TESSEL_StringManager::getSharedInstance()
        ->getStringWithKeyAndData(key, USERNAME_PLACEHOLDER, name)
        .value_or(std::string());
}

// A row already made for the identifier, when the table has one of that class to reuse.
template <typename Row>
std::shared_ptr<Row> reusedRow(TableView* table, std::string const& identifier) {
    // Null for a missing table, for nothing to reuse and for a row of another class alike; the
    // callers then create a new row.
    return table ? std::dynamic_pointer_cast<Row>(table->dequeueReusableCell(identifier)) : nullptr;
}

}  // namespace

TESSEL_ProfileFriendViewController::TESSEL_ProfileFriendViewController(std::string layoutName,
                                                                       TESSEL_ProfileCalls calls)
    : TESSEL_ProfileViewController(std::move(layoutName), std::move(calls)) {}

// Replaces the whole profile object instead of editing it, so whoever still holds the earlier
// pointer keeps the earlier player. Nothing is reloaded here; that happens in specificOpening.
void TESSEL_ProfileFriendViewController::setMCurrentUser(SocialUser const& user) {
    mCurrentUser = std::make_shared<TESSEL_MyProfile>(user);
}

std::string TESSEL_ProfileFriendViewController::getNavTitle() {
    return TESSEL_Text(TESSEL_CAT_FRIENDS_STR);
}

void TESSEL_ProfileFriendViewController::viewWillAppear(bool animated) {
    TESSEL_ProfileViewController::viewWillAppear(animated);
    mPageTitle->setText(TESSEL_Text(TESSEL_FRIENDS_PROFILE_STR));
    // If the table has no games cell to give, the cast yields null and the title is left to
    // setupProfileGamesCell when the row is built.
    if (auto* games =
            dynamic_cast<TESSEL_ProfileGamesCell*>(mMainTableView->cellForRow({0, ROW_GAMES})))
        games->setTitle(gamesTitle());
}

// With no player set this is false, so the expanded header falls back to the stranger's form,
// without the remove link or the last login.
bool TESSEL_ProfileFriendViewController::isFriend() const {
    return mCurrentUser && mCurrentUser->is_friend == 2;
}

std::string TESSEL_ProfileFriendViewController::gamesTitle() const {
    return withUserName(TESSEL_FRIENDS_GAME_LIST_TITLE_STR, displayName());
}

// Empty both when no player is set and when the player has no display name.
std::string TESSEL_ProfileFriendViewController::displayName() const {
    return mCurrentUser ? mCurrentUser->displayname.value_or(std::string()) : std::string();
}

// ---- Opening, closing, loading

void TESSEL_ProfileFriendViewController::specificOpening() {
    // The compact header first on this screen; the back button leads back to the list.
    mUseExpandedInfo = false;
    // The reload must follow the flag, because cellForRow and heightForRow both read it to choose
    // the header.
    if (mMainTableView)
        mMainTableView->reloadData();
    if (mBackView)
        mBackView->setHidden(false);
    mPageTitle->setText(TESSEL_Text(TESSEL_FRIENDS_PROFILE_STR));
    loadFriendsgames();
}

void TESSEL_ProfileFriendViewController::loadFriendsgames() {
    // Clears a block result left from earlier; otherwise dismissing a later popup would send the
    // user to the friends list.
    mPopupType = POPUP_REMOVE;
    popups().showPopupLoadingMessage(TESSEL_Text(TESSEL_PROFILE_SETTINGS_LOADING_STR), this);
    if (mMainTableView)
        mMainTableView->setHidden(true);
    // Registered before the request goes out, so that even an immediate answer finds its observer.
    // The lambda holds a bare this, which is why specificClosing has to drop it.
    observe(DM_PROFILE_DATA_RETRIEVED,
            [this](Value const& userInfo) { handleMyProfileDataRetrieved(userInfo); });
    // The cast gives both branches the same type; with no player set, a default SocialUser is
    // sent.
    mCalls.fetchProfileBatch(mCurrentUser ? static_cast<SocialUser const&>(*mCurrentUser)
                                          : SocialUser());
}

void TESSEL_ProfileFriendViewController::specificClosing() {
    // Only the expanded headers open the block and report popups.
    if (mUseExpandedInfo && mMainTableView) {
        // Both expanded header classes derive from this one, so a single cast serves friend and
        // stranger. A header the table does not have gives null and is skipped.
        if (auto* header = dynamic_cast<TESSEL_ProfileFriendInfoCell*>(
                mMainTableView->cellForRow({0, ROW_HEADER})))
            header->closePopups();
    }
    stopObserving(DM_PROFILE_DATA_RETRIEVED);
}

void TESSEL_ProfileFriendViewController::removeDataManagerObservers() {
    stopObserving(DM_PROFILE_DATA_RETRIEVED);
}

void TESSEL_ProfileFriendViewController::resultsLoadingCancelled() {
    // The screen stays: the table stays hidden until the next opening loads it again.
    stopObserving(DM_PROFILE_DATA_RETRIEVED);
    mCalls.cancelAllPendingNetworkRequests();
    popups().closePopupMessage();
}

// ---- Rows

int TESSEL_ProfileFriendViewController::numberOfRows(TableView&, int) {
    // Without a banner the count is 2, and the range checks in cellForRow and heightForRow then
    // refuse row 2.
    return mProfileBanner ? 3 : 2;
}

std::shared_ptr<TableViewCell> TESSEL_ProfileFriendViewController::cellForRow(TableView& table,
                                                                              IndexPath path) {
    // After this check the final else below can only mean the banner: path {0, 2} gets past it
    // only when mProfileBanner is set.
    if (path.section != 0 || path.row < 0 || path.row >= numberOfRows(table, path.section))
        return nullptr;
    std::shared_ptr<TableViewCell> cell;
    if (path.row == ROW_HEADER)
        cell = mUseExpandedInfo ? getProfileFriendInfoExpandedCell(path)
                                : getProfileFriendInfoCell(path);
    else if (path.row == ROW_GAMES)
        cell = getProfileGamesCell(path);
    else
        cell = getBannerCell(path);
    // Done on each pass, since a reused row may carry an old path or delegate. It comes after the
    // row's setup, so the setup methods must not count on either being current. A null cell, or
    // one of another type, passes through unchanged.
    if (auto* row = dynamic_cast<TESSEL_TableViewCell*>(cell.get())) {
        row->setMIndexPath(path);
        row->setMDelegate(this);
    }
    return cell;
}

float TESSEL_ProfileFriendViewController::heightForRow(TableView& table, IndexPath path) {
    if (path.section != 0 || path.row < 0 || path.row >= numberOfRows(table, path.section))
        return 0;
    // Must branch exactly as cellForRow does, or a header would be laid out at the height of the
    // other form.
    if (path.row == ROW_HEADER)
        return mUseExpandedInfo ? getProfileFriendInfoExpandedCellHeight()
                                : getProfileFriendInfoCellHeight();
    if (path.row == ROW_GAMES)
        return getProfileGamesCellHeight();
    return path.row == ROW_BANNER ? getBannerCellHeight() : 0;
}

float TESSEL_ProfileFriendViewController::getProfileFriendInfoCellHeight() const {
    return TESSEL_ProfileFriendInfoCell::HEIGHT;
}

// Uses the same isFriend test as getProfileFriendInfoExpandedCell, and the two must agree: a
// friend's row is 184 high, a stranger's 150.
float TESSEL_ProfileFriendViewController::getProfileFriendInfoExpandedCellHeight() const {
    return isFriend() ? TESSEL_ProfileFriendInfoExpandedCell::HEIGHT
                      : TESSEL_ProfileNotFriendInfoExpandedCell::HEIGHT;
}

std::shared_ptr<TableViewCell> TESSEL_ProfileFriendViewController::getProfileFriendInfoCell(
    IndexPath) {
    // The expanded classes derive from this one and would pass the cast too; it is the reuse
    // identifier that keeps them apart.
    auto row = reusedRow<TESSEL_ProfileFriendInfoCell>(mMainTableView.get(),
                                                       TESSEL_ProfileFriendInfoCell::getNibName());
    if (!row)
        row = std::dynamic_pointer_cast<TESSEL_ProfileFriendInfoCell>(
            TESSEL_ProfileFriendInfoCell::createCell());
    if (row)
        setupProfileFriendInfoCell(*row);
    return row;
}

std::shared_ptr<TableViewCell> TESSEL_ProfileFriendViewController::getProfileFriendInfoExpandedCell(
    IndexPath) {
    // Held as the common base class so that either form can go through the same setup below. If
    // creation or its cast fails, the row stays null and null is returned.
    std::shared_ptr<TESSEL_ProfileFriendInfoCell> row;
    if (isFriend()) {
        row = reusedRow<TESSEL_ProfileFriendInfoExpandedCell>(
            mMainTableView.get(), TESSEL_ProfileFriendInfoExpandedCell::getNibName());
        if (!row)
            row = std::dynamic_pointer_cast<TESSEL_ProfileFriendInfoCell>(
                TESSEL_ProfileFriendInfoExpandedCell::createCell());
    } else {
        row = reusedRow<TESSEL_ProfileNotFriendInfoExpandedCell>(
            mMainTableView.get(), TESSEL_ProfileNotFriendInfoExpandedCell::getNibName());
        if (!row)
            row = std::dynamic_pointer_cast<TESSEL_ProfileFriendInfoCell>(
                TESSEL_ProfileNotFriendInfoExpandedCell::createCell());
    }
    if (row)
        setupProfileFriendInfoExpandedCell(*row);
    return row;
}

// Wipes the row before looking at the player, so a reused header does not keep the previous
// player's name and facts when mCurrentUser is null.
void TESSEL_ProfileFriendViewController::fillHeader(TESSEL_ProfileFriendInfoCell& cell) {
    cell.clearEntry();
    cell.setUserName(std::string());
    if (!mCurrentUser)
        return;
    TESSEL_MyProfile const& user = *mCurrentUser;
    // This check guards the dereference of avatar on the next line.
    if (user.isAvatarFetched())
        cell.setAvatarImg(user.avatar->imageUrlMedium);
    cell.setUserName(displayName());
    // When a stranger was last seen is not shown.
    if (isFriend())
        cell.activateEntry(TESSEL_ProfileBaseInfoCell::ENTRY_LAST_LOGIN,
                           mCalls.getLastLoginString(user.lastLogin));
    std::string const fullName = mCalls.getFullnameString(user);
    if (!fullName.empty())
        cell.activateEntry(TESSEL_ProfileBaseInfoCell::ENTRY_REAL_NAME, fullName);
    std::string gender;
    if (user.gender == 0)
        gender = TESSEL_Text(TESSEL_PROFILE_SETTINGS_MALE_STR);
    else if (user.gender == 1)
        gender = TESSEL_Text(TESSEL_PROFILE_SETTINGS_FEMALE_STR);
    // Values other than 0 and 1 leave the text empty, and the entry is still activated with it;
    // only the real name is skipped when empty.
    cell.activateEntry(TESSEL_ProfileBaseInfoCell::ENTRY_GENDER, gender);
    cell.activateEntry(TESSEL_ProfileBaseInfoCell::ENTRY_EMAIL, user.email);
    cell.activateEntry(TESSEL_ProfileBaseInfoCell::ENTRY_MOBILE, user.mobileNumber);
}

void TESSEL_ProfileFriendViewController::setupProfileFriendInfoCell(
    TESSEL_ProfileFriendInfoCell& cell) {
    fillHeader(cell);
}

void TESSEL_ProfileFriendViewController::setupProfileFriendInfoExpandedCell(
    TESSEL_ProfileFriendInfoCell& cell) {
    fillHeader(cell);
    // Called by hand so that the links get their texts; it also closes popups that a reused row
    // still has open.
    cell.viewWillAppear(false);
}

void TESSEL_ProfileFriendViewController::setupProfileGamesCell(TESSEL_ProfileGamesCell& cell) {
    cell.setTitle(gamesTitle());
    TESSEL_ProfileViewController::setupProfileGamesCell(cell);
}

// ---- The header's actions

void TESSEL_ProfileFriendViewController::switchLayout() {
    // The header delegate's switchLayout is pure, and the version in the sibling base class does
    // not implement it, so this override joins the two.
    TESSEL_ProfileViewController::switchLayout();
}

// A borrowed pointer: the screen keeps ownership of the view.
platform::ui::View* TESSEL_ProfileFriendViewController::screenView() {
    return view().get();
}

// Only asks the question; nothing is sent yet. The second button arrives as index 1 and leads to
// confirmRemoveFriend, while cancel (0) and close (2) end without further action. Clearing
// mLaunchErrorOnShow keeps those two from being taken as answers to a tile's launch error.
void TESSEL_ProfileFriendViewController::removeFriend() {
    mPopupType = POPUP_REMOVE;
    mLaunchErrorOnShow = false;
    popups().showPopupErrorMessage(
        TESSEL_Text(TESSEL_FRIEND_REMOVE_CONFIRMATION_STR),
        withUserName(TESSEL_FRIEND_REMOVE_CONFIRMATION_DESCRIPTION_STR, displayName()), this,
        TESSEL_Text(TESSEL_GMAIL_CANCEL_STR), TESSEL_Text(TESSEL_NEWS_REMOVE_STR), true,
        platform::ui::imageNamed(CANCEL_BUTTON_IMAGE), 1);
}

// Sends the deletion without asking again. The loading popup stays up until handleFriendDeleted
// closes it.
void TESSEL_ProfileFriendViewController::confirmRemoveFriend() {
    mPopupType = POPUP_REMOVE;
    popups().showPopupLoadingMessage(TESSEL_Text(TESSEL_FRIENDS_DELETING_FRIEND_STR), this);
    observe(DM_DELETE_FRIEND_FETCHED,
            [this](Value const& userInfo) { handleFriendDeleted(userInfo); });
    mCalls.deleteFriend(mCurrentUser ? static_cast<SocialUser const&>(*mCurrentUser)
                                     : SocialUser());
}

// Unlike removal, this shows no loading popup and names the player by quarryId instead of the
// whole record. A missing player or id is sent as an empty string.
void TESSEL_ProfileFriendViewController::blockFriend() {
    observe(DM_USER_BLOCKED, [this](Value const& userInfo) { handleUserBlocked(userInfo); });
    mCalls.blockUser(mCurrentUser ? mCurrentUser->quarryId.value_or(std::string()) : std::string());
}

void TESSEL_ProfileFriendViewController::reportFriendWithMessage(std::string const& message) {
    observe(DM_USER_REPORTED, [this](Value const& userInfo) { handleUserReported(userInfo); });
    mCalls.reportUserWithMessage(
        mCurrentUser ? mCurrentUser->quarryId.value_or(std::string()) : std::string(), message);
}

// ---- Answers

bool TESSEL_ProfileFriendViewController::answeredYes(Value const& userInfo, char const* operation) {
    // The key must match the operation's name to the letter, colons included. A missing entry, or
    // one that gives no text, counts as no, so an incomplete answer is shown as an error.
    Value const* const found = userInfo.find(operation);
    std::optional<std::string> const text = found ? found->toText() : std::nullopt;
    return text && TextBoolValue(*text);
}

void TESSEL_ProfileFriendViewController::handleFriendDeleted(Value const& userInfo) {
    // Dropped first, so one request is answered once and the next confirmRemoveFriend starts with
    // a new observer.
    stopObserving(DM_DELETE_FRIEND_FETCHED);
    popups().closePopupMessage();
    mPopupType = POPUP_REMOVE;
    if (answeredYes(userInfo, "deleteFriend:")) {
        mCalls.goToFriends(mRootControllerDelegate);
    } else {
        showGenericError();
    }
}

// Does not leave the screen itself: the popup type recorded here makes the popup's button do that.
void TESSEL_ProfileFriendViewController::handleUserBlocked(Value const& userInfo) {
    stopObserving(DM_USER_BLOCKED);
    showActionResult(answeredYes(userInfo, "blockUser:"), POPUP_BLOCK_RESULT,
                     TESSEL_FRIEND_SENDING_BLOCK_STR);
}

// No handler acts on POPUP_REPORT_RESULT, so dismissing this popup leaves the user on the profile.
void TESSEL_ProfileFriendViewController::handleUserReported(Value const& userInfo) {
    stopObserving(DM_USER_REPORTED);
    showActionResult(answeredYes(userInfo, "reportUser:withMessage:"), POPUP_REPORT_RESULT,
                     TESSEL_FRIEND_SENDING_REPORT_STR);
}

void TESSEL_ProfileFriendViewController::showActionResult(bool done, PopupType popupType,
                                                          int titleKey) {
    // Both fields are written before a popup goes up, because its buttons are interpreted through
    // them. The title key is used only on success.
    mPopupType = popupType;
    mLaunchErrorOnShow = false;
    if (done)
        popups().showPopupErrorMessage(TESSEL_Text(titleKey), std::string(), this,
                                       TESSEL_Text(TESSEL_LOGIN_OK_STR), std::nullopt, 1);
    else
        showGenericError();
}

// ---- Popups

void TESSEL_ProfileFriendViewController::showLaunchErrorPopup(int productId, int sellId) {
    // Raised before the base shows its popup. It is lowered when button 0 or 2 is pressed, or when
    // removeFriend or showActionResult puts up a popup of its own.
    mLaunchErrorOnShow = true;
    TESSEL_ProfileViewController::showLaunchErrorPopup(productId, sellId);
}

bool TESSEL_ProfileFriendViewController::errorPopupClickedButtonAtIndex(int index) {
    if (index == 1) {
        confirmRemoveFriend();
        return true;
    }
    return TESSEL_ProfileViewController::errorPopupClickedButtonAtIndex(index);
}

bool TESSEL_ProfileFriendViewController::errorPopupClickedButtonAtIndex(
    int index, TESSEL_PopupErrorMessageViewController*) {
    // Returning false marks the press as not handled here; index 1 belongs to the other overload.
    if (index != 0 && index != 2)
        return false;
    // A tile's launch error keeps the own profile's answer: its button still gets the game.
    if (mLaunchErrorOnShow) {
        // Lowered before the base answers, so that if the answer brings up another launch error,
        // the flag raised for that one survives.
        mLaunchErrorOnShow = false;
        return TESSEL_ProfileViewController::errorPopupClickedButtonAtIndex(index);
    }
    // After a block the player is not left on the blocked player's profile.
    if (mPopupType == POPUP_BLOCK_RESULT)
        mCalls.goToFriendsWithForceToMyFriends(mRootControllerDelegate, true);
    // Cancelling the remove question or confirming a report result ends here: the press counts as
    // handled and nothing else happens.
    return true;
}
