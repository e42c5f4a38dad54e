// The Add Friends side of the Friends screen: the searches of the address book, the platform,
// the social network and the contacts service with the contacts sign-in; the result rows with
// their pending marks; add, the social-network invite and the text-message and e-mail
// invitations through the template and the root's composers; and the error popups' buttons.
// The My Friends side, the tabs and the layout are in TESSEL_FriendsViewController.cpp.
#include "sdk/screens/TESSEL_FriendsViewController.h"

#include "platform/app/NotificationCenter.h"
#include "sdk/core/CoreLog.h"
#include "sdk/requests/ChainInputs.h"
#include "sdk/screens/TESSEL_FriendAddInviteCell.h"
#include "sdk/screens/TESSEL_FriendSectionHeaderCell.h"
#include "sdk/screens/TESSEL_FriendsNetworkSelectionTableView.h"
#include "sdk/screens/TESSEL_PopupMessageManager.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/social/SocialUser.h"
#include "sdk/social/TESSEL_DataManager.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

using platform::Value;
using platform::ui::IndexPath;
using platform::ui::TableView;
using platform::ui::TableViewCell;

namespace {

// Tracking: a search started, and an add or invite sent, each with the network's text.
constexpr int EVENT_SEARCH = 80043;
constexpr int EVENT_ADD_OR_INVITE = 80044;
constexpr int KEY_TEXT = 15;
constexpr char ADD_TRACKING[] = "Corvid User Invite";
constexpr char INVITE_TRACKING[] = "Other User Invite";

constexpr char SMS_TEMPLATE[] = "corvid_invite_sms";
constexpr char EMAIL_TEMPLATE[] = "corvid_invite_email";

// Keys of the searches' parameters and of the batches' user info.
constexpr char KEY_USER_NAME[] = "username";
constexpr char KEY_PASSWORD[] = "password";
// The keys from here to IN_PLATFORM and on to TEMPLATE_MESSAGE name entries in the answers: FOUND,
// SENT_INVITES and the outcome keys are looked up in the notification's user info, while
// IN_PLATFORM, NOT_IN_PLATFORM and CONTACTS_ERROR are looked up one level deeper, inside the FOUND
// entry.
constexpr char FOUND[] = "fetchSearchFriendsResult:parameters:";
constexpr char SENT_INVITES[] = "fetchSentInvites";
constexpr char IN_PLATFORM[] = "resultInTessel";
constexpr char NOT_IN_PLATFORM[] = "resultNotInTessel";
constexpr char CONTACTS_ERROR[] = "googleContactsError";
constexpr char ADDED[] = "addFriend:";
constexpr char SOCIAL_INVITED[] = "inviteFacebookFriend:";
constexpr char SOCIAL_LOGIN[] = "fbLogin";
constexpr char TEMPLATE_MESSAGE[] = "fetchTemplateMessage:parameters:";

TESSEL_PopupMessageManager& popups() {
    return *TESSEL_PopupMessageManager::getSharedInstance();
}

// The results of a list in the search's answer; entries that are no result are left out.
std::vector<std::shared_ptr<TESSEL_SocialUserSearchResult>> resultsIn(Value const* answer,
                                                                      char const* key) {
    std::vector<std::shared_ptr<TESSEL_SocialUserSearchResult>> results;
    // A null answer, an absent key and a value that is no array all give an empty list, so a
    // caller that must tell a failed search from one without matches has to look at the answer
    // itself.
    Value const* const list = answer ? answer->find(key) : nullptr;
    if (!list || !list->asArray())
        return results;
    for (Value const& entry : *list->asArray()) {
        // Each result sits behind a shared pointer, so a friend status changed later through one
        // holder is seen by every other holder of the same person.
        if (std::optional<TESSEL_SocialUserSearchResult> result =
                TESSEL_SocialUserSearchResult::fromValue(entry))
            results.push_back(std::make_shared<TESSEL_SocialUserSearchResult>(std::move(*result)));
    }
    return results;
}

// The platform ids of the friend requests the player has sent.
std::set<std::string> sentRequestIds(Value const* sent) {
    std::set<std::string> ids;
    if (!sent || !sent->asArray())
        return ids;
    for (Value const& entry : *sent->asArray()) {
        // Entries that do not parse, or that carry no id, are dropped. An empty set therefore
        // means there is nothing to mark, whether the list was absent or held no usable entry.
        std::optional<SocialUser> const user = SocialUser::fromArchive(entry);
        if (user && hasText(user->quarryId))
            ids.insert(*user->quarryId);
    }
    return ids;
}

// The result at a rows section's path; null for a path outside the lists.
std::shared_ptr<TESSEL_SocialUserSearchResult> searchResultAt(
    TESSEL_FriendsViewController const& screen, IndexPath path) {
    // Sections come in pairs, a header and then its rows, so halving the section gives the list:
    // sections 0 and 1 belong to list 0, sections 2 and 3 to list 1. Section 3, row 2 is thus
    // mSearchResults[1][2].
    int const list = path.section / 2;
    if (list < 0 || list >= int(screen.mSearchResults.size()))
        return nullptr;
    auto const& results = screen.mSearchResults[list];
    if (path.row < 0 || path.row >= int(results.size()))
        return nullptr;
    return results[path.row];
}

// A row of the class to reuse under its identifier, else a new one.
template <typename Cell>
std::shared_ptr<Cell> reusedOrNew(TableView& table) {
    // The cast guards against a waiting cell of another class: that one is passed over and a new
    // cell is made. The new cell is cast too, so the result can be null and callers must check it.
    if (auto typed = std::dynamic_pointer_cast<Cell>(table.dequeueReusableCell(Cell::getNibName())))
        return typed;
    return std::dynamic_pointer_cast<Cell>(Cell::createCell());
}

}  // namespace

// ---- Result rows

std::shared_ptr<TableViewCell> TESSEL_FriendsViewController::loadFriendsSearchResultTableView(
    TableView& table, IndexPath path) {
    int const list = path.section / 2;
    std::shared_ptr<TESSEL_TableViewCell> row;
    // Odd sections hold people and even ones hold the header above them, the same pairing that
    // searchResultAt relies on.
    if (path.section % 2 == 1) {
        std::shared_ptr<TESSEL_FriendAddInviteCell> cell =
            reusedOrNew<TESSEL_FriendAddInviteCell>(table);
        std::shared_ptr<TESSEL_SocialUserSearchResult> const person = searchResultAt(*this, path);
        // Without a person for the path the cell is still returned, but neither its user nor its
        // icon is set here.
        if (cell && person) {
            cell->setCellUser(person);
            // The picture that came with the result wins. Otherwise the user looked up by platform
            // id supplies the avatar, and the order of the tests matters: the user must exist and
            // the avatar be fetched before its address is read. If neither has a picture, no icon
            // is set here.
            if (hasText(person->mPictureUrl)) {
                cell->setIconUrl(*person->mPictureUrl);
            } else if (std::optional<SocialUser> const user =
                           mCalls.getUserImmediateByQuarryId(person->mQuarryId);
                       user && user->isAvatarFetched() && hasText(user->avatar->imageUrl)) {
                cell->setIconUrl(*user->avatar->imageUrl);
            }
        }
        row = cell;
    } else {
        std::shared_ptr<TESSEL_FriendSectionHeaderCell> header =
            reusedOrNew<TESSEL_FriendSectionHeaderCell>(table);
        if (header) {
            header->setTitle(headerTitle(list));
            header->setIconImg(mSearchNetwork);
            // The flag belongs to the rows section below the header, hence the + 1: the header in
            // section 0 reads flag 1 and the one in section 2 reads flag 3. The bound keeps the
            // index inside the flags.
            if (path.section + 1 < COLLAPSE_FLAGS)
                header->setIsCollapsed(mSectionIsCollapsed[path.section + 1]);
        }
        row = header;
    }
    // The table is always given a cell: if neither kind could be made, it gets a plain one without
    // path or delegate.
    if (!row)
        return std::make_shared<TESSEL_TableViewCell>(std::string());
    // Path and delegate are set on every load, because a reused cell may still carry those of the
    // row it showed before.
    row->setMIndexPath(path);
    row->setMDelegate(this);
    return row;
}

// ---- Starting a search

std::string TESSEL_FriendsViewController::getSearchNetworkString(int network) {
    // The text goes into the tracking events, so changing one changes what is reported. Every
    // network without a case of its own, the platform's name search included, reports as manual
    // input.
    switch (network) {
        case NETWORK_ADDRESS_BOOK:
            return "Contacts";
        case NETWORK_SOCIAL:
            return "Facebook";
        case NETWORK_CONTACTS_SERVICE:
            return "Google";
        default:
            return "Manual Input";
    }
}

// Picks how a search begins. The contacts service first needs its sign-in dialog, whose answer
// comes back through gmailLoginDoneSelected; the social network needs a login if there is none
// yet; anything else is searched at once without parameters.
void TESSEL_FriendsViewController::connectToNetwork(int network) {
    mSearchNetwork = network;
    if (network == NETWORK_CONTACTS_SERVICE) {
        mCalls.showGmailLoginView(mRootControllerDelegate, this);
        return;
    }
    if (network == NETWORK_SOCIAL && !mCalls.isFBLoggedIn()) {
        // The observer is set before the login starts, so that an answer arriving at once is not
        // missed. The search itself waits for handleFBLogin.
        observe(DM_FB_LOGIN, [this](Value const& userInfo) { handleFBLogin(userInfo); });
        mCalls.fbLogin();
        return;
    }
    goToSearchResult(std::nullopt);
}

void TESSEL_FriendsViewController::handleFBLogin(Value const& userInfo) {
    // Observing ends whatever the outcome, so one login attempt starts at most one search. A login
    // that failed starts none and leaves mSearchNetwork as it was.
    stopObserving(DM_FB_LOGIN);
    if (answeredYes(userInfo, SOCIAL_LOGIN))
        goToSearchResult(std::nullopt);
}

void TESSEL_FriendsViewController::searchFriend(std::string const& text) {
    mSearchNetwork = NETWORK_PLATFORM;
    Value parameters = Value::dictionary();
    // The text is passed on as typed; nothing here rejects an empty or too short one.
    parameters.set(KEY_USER_NAME, Value(text));
    goToSearchResult(parameters);
}

void TESSEL_FriendsViewController::setSearchNetworkType(int network) {
    // Only records the network. Unlike connectToNetwork it starts neither a sign-in nor a search.
    mSearchNetwork = network;
}

void TESSEL_FriendsViewController::gmailLoginDoneSelected(std::string const& user,
                                                          std::string const& password) {
    // Both fields are needed. The check comes before the dialog is closed, so after the error the
    // player can still complete the entry there.
    if (user.empty() || password.empty()) {
        showErrorPopup(TESSEL_Text(TESSEL_ERROR_ERROR_TITLE_STR),
                       TESSEL_Text(TESSEL_ERROR_USERNAME_PASSWORD_REQUIRED_STR),
                       TESSEL_Text(TESSEL_NEWS_DISMISS_STR));
        return;
    }
    mCalls.closeGmailLoginView(mRootControllerDelegate);
    Value parameters = Value::dictionary();
    parameters.set(KEY_USER_NAME, Value(user));
    parameters.set(KEY_PASSWORD, Value(password));
    goToSearchResult(parameters);
}

void TESSEL_FriendsViewController::gmailLoginCancelSelected() {
    mCalls.closeGmailLoginView(mRootControllerDelegate);
    // Leaving the contacts network here matters to errorPopupClickedButtonAtIndex, which reopens
    // the sign-in as long as that network is the chosen one.
    mSearchNetwork = NETWORK_PLATFORM;
}

void TESSEL_FriendsViewController::networkSearchCorvidError() {
    mSearchNetwork = NETWORK_PLATFORM;
    showErrorPopup(TESSEL_Text(TESSEL_ERROR_ERROR_TITLE_STR),
                   TESSEL_Text(TESSEL_ERROR_SEARCH_STRING_RESTRICTIONS_STR),
                   TESSEL_Text(TESSEL_LOGIN_OK_STR));
}

// All searches pass through here. For the contacts service, parameters holding only a user name,
// as kept from an earlier search, lead back to the sign-in dialog, which calls this again once it
// has a password.
void TESSEL_FriendsViewController::goToSearchResult(std::optional<Value> const& parameters) {
    // The contacts password is never kept for running the search again: a contacts search
    // without one asks for it in the sign-in dialog.
    if (mSearchNetwork == NETWORK_CONTACTS_SERVICE &&
        !hasText(parameters ? textOrInteger(parameters->find(KEY_PASSWORD)) : std::nullopt)) {
        connectToNetwork(NETWORK_CONTACTS_SERVICE);
        return;
    }
    // The kept parameters lose the password, while the fetch at the end sends the caller's. This
    // relies on Value copying its contents: if the two shared storage, the removal would strip the
    // password from the request as well.
    mPreviousSearchParameters = parameters;
    if (mPreviousSearchParameters)
        mPreviousSearchParameters->remove(KEY_PASSWORD);
    // Collapsed sections and the selected row refer to the previous results and would point at the
    // wrong people in the new ones.
    mSectionIsCollapsed.fill(false);
    mCurrSelRow.reset();
    mSearchState = SEARCH_STATE_SEARCH;
    // Must be set before the fetch, since handleSearchResultsRetrieved ignores an answer that
    // finds it false.
    mIsSearchingFriends = true;
    popups().showPopupLoadingMessage(TESSEL_Text(TESSEL_ERROR_RESULTS_LOADING_STR), this);
    mCalls.logQKServer(EVENT_SEARCH, KEY_TEXT, getSearchNetworkString(mSearchNetwork), 0,
                       std::nullopt);
    // Observing starts before the fetch so that even an immediate answer is caught.
    observe(DM_FRIENDS_SEARCH_RETRIEVED,
            [this](Value const& userInfo) { handleSearchResultsRetrieved(userInfo); });
    mCalls.fetchSearchFriendsResult(mSearchNetwork, parameters ? *parameters : Value::dictionary());
}

// ---- Search results

void TESSEL_FriendsViewController::handleSearchResultsRetrieved(Value const& userInfo) {
    synchingDone();
    // An answer that comes when no search is under way (the screen was left, or the search
    // cancelled) changes nothing.
    if (mIsSearchingFriends)
        showSearchResults(userInfo);
    // Closes the loading message also for an answer that was ignored, where showSearchResults has
    // not run.
    popups().closePopupMessage();
    // The search is over whether it found people or failed. The next one sets the flag and the
    // observer again in goToSearchResult.
    mIsSearchingFriends = false;
    stopObserving(DM_FRIENDS_SEARCH_RETRIEVED);
}

void TESSEL_FriendsViewController::showSearchResults(Value const& userInfo) {
    popups().closePopupMessage();
    // The old lists go before the new ones are stored; the other way round the fresh results could
    // be cleared.
    clearData();
    Value const* const answer = userInfo.find(FOUND);
    // The positions are fixed: list 0 holds people on the platform and list 1 those who are not.
    // The section pairs in the table and the pending marks below both depend on it.
    mSearchResults[0] = resultsIn(answer, IN_PLATFORM);
    mSearchResults[1] = resultsIn(answer, NOT_IN_PLATFORM);
    // The mere presence of the key counts as failure; its value is not read.
    bool const contactsFailed = answer && answer->find(CONTACTS_ERROR);
    bool const noneFound = mSearchResults[0].empty() && mSearchResults[1].empty();

    // The sign-in error is shown only when both lists are empty. If the answer carries the error
    // but also some people, those people are shown.
    if (noneFound && mSearchNetwork == NETWORK_CONTACTS_SERVICE && contactsFailed) {
        showErrorPopup(TESSEL_Text(TESSEL_ERROR_ERROR_TITLE_STR),
                       TESSEL_Text(TESSEL_STRING_GMAIL_AUTH_FAILED_STR),
                       TESSEL_Text(TESSEL_NEWS_DISMISS_STR));
        // Together with the contacts network still being chosen, this state is what lets the error
        // popup's button 0 open the sign-in again.
        mSearchState = SEARCH_STATE_CHOOSER;
        return;
    }

    // A person the player has already asked shows as pending, not as one to add.
    std::set<std::string> const asked = sentRequestIds(userInfo.find(SENT_INVITES));
    if (!asked.empty()) {
        // Only list 0 is walked, and only people who could be added are changed; other statuses
        // stay. With requests sent to ids 41 and 57, a result 57 marked CAN_ADD becomes PENDING,
        // while a result 41 with another status keeps it.
        for (std::shared_ptr<TESSEL_SocialUserSearchResult> const& result : mSearchResults[0]) {
            if (result->mFriendStatus == TESSEL_FriendAddInviteCell::CAN_ADD &&
                hasText(result->mQuarryId) && asked.count(*result->mQuarryId))
                result->mFriendStatus = TESSEL_FriendAddInviteCell::PENDING;
        }
    }
    sdk::PRINT_LOG("Count0: %d ::: Count1: %d", int(mSearchResults[0].size()),
                   int(mSearchResults[1].size()));
    if (mNetworkView) {
        mNetworkView->setCustomTextColor(mCalls.customTextColor(mRootControllerDelegate));
        // Called with false as well, so that a notice left by an earlier empty search does not
        // remain.
        mNetworkView->showNoResultsFound(noneFound);
    }
    // With nobody found the player stays at the chooser to try another search. Otherwise the state
    // remains SEARCH_STATE_SEARCH, the back button appears and the search view makes way for the
    // rows.
    if (noneFound) {
        mSearchState = SEARCH_STATE_CHOOSER;
    } else {
        setEditBackTabState(EDIT_BACK_BACK);
        unloadSearchView();
    }
    reloadData();
}

// ---- Add and invite

void TESSEL_FriendsViewController::addFriend(
    std::optional<IndexPath> const&, std::shared_ptr<TESSEL_SocialUserSearchResult> const& user) {
    // The person is tested first, so a call without one never asks the player to sign in.
    if (!user || !requireSignIn())
        return;
    // Remembered for handleFriendAdded, which marks whoever is current when the answer comes. It
    // must therefore still be the same person by then.
    currentUser = user;
    // KEY_TEXT is given twice on purpose: once for the network's text and once for the kind of
    // request.
    mCalls.logQKServer(EVENT_ADD_OR_INVITE, KEY_TEXT, getSearchNetworkString(mSearchNetwork),
                       KEY_TEXT, ADD_TRACKING);
    popups().showPopupLoadingMessage(TESSEL_Text(TESSEL_FRIENDS_SENDING_FRIEND_REQUEST_STR), this);
    observe(DM_ADD_FRIEND_FETCHED, [this](Value const& userInfo) { handleFriendAdded(userInfo); });
    mCalls.addFriend(*user);
}

void TESSEL_FriendsViewController::handleFriendAdded(Value const& userInfo) {
    popups().closePopupMessage();
    synchingDone();
    // The pending mark is set only after a positive answer. On failure the person keeps the old
    // status and can be asked again.
    if (answeredYes(userInfo, ADDED)) {
        if (currentUser)
            currentUser->mFriendStatus = TESSEL_FriendAddInviteCell::PENDING;
        reloadData();
    } else {
        showGenericError();
    }
    stopObserving(DM_ADD_FRIEND_FETCHED);
}

void TESSEL_FriendsViewController::inviteFriend(
    std::optional<IndexPath> const&, std::shared_ptr<TESSEL_SocialUserSearchResult> const& user) {
    if (!user)
        return;
    // The text-message and e-mail invitations ask for the sign-in after their composer check.
    if (mSearchNetwork == NETWORK_SOCIAL && !requireSignIn())
        return;
    mCalls.logQKServer(EVENT_ADD_OR_INVITE, KEY_TEXT, getSearchNetworkString(mSearchNetwork),
                       KEY_TEXT, INVITE_TRACKING);
    switch (mSearchNetwork) {
        case NETWORK_ADDRESS_BOOK:
        case NETWORK_CONTACTS_SERVICE:
            // An address is the surer way to reach someone: e-mail before a phone.
            if (hasText(user->mEmail))
                inviteByEmail(user);
            else if (hasText(user->mMobileNo))
                inviteBySMS(user);
            // A person with neither an address nor a number gets no composer.
            break;
        case NETWORK_SOCIAL:
            popups().showPopupLoadingMessage(TESSEL_Text(TESSEL_PROFILE_SETTINGS_LOADING_STR),
                                             this);
            // As with the other requests, the observer is in place before the call, and
            // handleFacebookInviteDone removes it and closes the loading message.
            observe(DM_FACEBOOK_INVITE,
                    [this](Value const& userInfo) { handleFacebookInviteDone(userInfo); });
            mCalls.inviteFacebookFriend(*user);
            break;
        default:
            break;
    }
}

void TESSEL_FriendsViewController::handleFacebookInviteDone(Value const& userInfo) {
    popups().closePopupMessage();
    synchingDone();
    // The post's outcome is not shown either way.
    (void)answeredYes(userInfo, SOCIAL_INVITED);
    stopObserving(DM_FACEBOOK_INVITE);
}

void TESSEL_FriendsViewController::inviteBySMS(
    std::shared_ptr<TESSEL_SocialUserSearchResult> const& user) {
    inviteThroughComposer(Invitation::Text, user);
}

void TESSEL_FriendsViewController::inviteByEmail(
    std::shared_ptr<TESSEL_SocialUserSearchResult> const& user) {
    inviteThroughComposer(Invitation::Mail, user);
}

// Runs the checks in order: the device can send this kind of message, the player is signed in, the
// game has a name. Only then is the template fetched, and the composer opens later, in
// invitationMessageReceived.
void TESSEL_FriendsViewController::inviteThroughComposer(
    Invitation kind, std::shared_ptr<TESSEL_SocialUserSearchResult> const& user) {
    bool const text = kind == Invitation::Text;
    if (!(text ? mCalls.canSendText() : mCalls.canSendMail())) {
        showErrorPopup(TESSEL_Text(TESSEL_ERROR_ERROR_TITLE_STR),
                       TESSEL_Text(text ? TESSEL_FRIENDS_DEVICE_DOESNT_SUPPORT_TEXT_MSG_STR
                                        : TESSEL_FRIENDS_EMAIL_ACCOUNT_NOT_SETUP_ON_DEVICE_STR),
                       TESSEL_Text(TESSEL_NEWS_DISMISS_STR));
        return;
    }
    if (!requireSignIn())
        return;
    popups().showPopupLoadingMessage(TESSEL_Text(TESSEL_FRIENDS_SEARCHING_STR), this);
    // Kept because the template's answer does not say whom to invite; the recipient is read from
    // here when the composer opens.
    currentUser = user;
    std::optional<std::string> const gameName = mCalls.gameName();
    if (!hasText(gameName)) {
        // The template cannot name the game: the invitation ends here.
        sdk::PRINT_WARNING("%s", NO_GAME_NAME_LOG);
        // The loading message is already up at this point, so this early exit has to take it down
        // itself.
        popups().closePopupMessage();
        return;
    }
    Value parameters = Value::dictionary();
    // A player without a profile or display name goes into the template as an empty text, which
    // does not stop the invitation, unlike a missing game name.
    std::optional<SocialUser> const self = mCalls.currentUser();
    parameters.set("USERNAME", Value(self ? self->displayname.value_or(std::string()) : ""));
    parameters.set("GAMENAME", Value(*gameName));
    if (text)
        popups().showPopupLoadingMessage(TESSEL_Text(TESSEL_PROFILE_SETTINGS_LOADING_STR), this);
    // The kind is captured by value because the answer may come after this method has returned,
    // when its locals are gone.
    observe(DM_GET_TEMPLATE_MESSAGE, [this, kind](Value const& userInfo) {
        if (kind == Invitation::Text)
            smsMessageReceived(userInfo);
        else
            emailMessageReceived(userInfo);
    });
    mCalls.fetchTemplateMessage(text ? SMS_TEMPLATE : EMAIL_TEMPLATE, parameters);
}

void TESSEL_FriendsViewController::smsMessageReceived(Value const& userInfo) {
    invitationMessageReceived(Invitation::Text, userInfo);
}

void TESSEL_FriendsViewController::emailMessageReceived(Value const& userInfo) {
    invitationMessageReceived(Invitation::Mail, userInfo);
}

void TESSEL_FriendsViewController::invitationMessageReceived(Invitation kind,
                                                             Value const& userInfo) {
    popups().closePopupMessage();
    synchingDone();
    // Observing stops before the composer opens, so one request opens one composer and a later
    // template answer for another kind is not handled by this observer.
    stopObserving(DM_GET_TEMPLATE_MESSAGE);
    Value const* const answer = userInfo.find(TEMPLATE_MESSAGE);
    std::optional<std::string> message = answer ? answer->toText() : std::nullopt;
    // A missing template or a failed fetch must not end the invitation unseen: the composer
    // then opens with the root's own invitation text.
    if (!hasText(message))
        message.reset();
    bool const text = kind == Invitation::Text;
    // The kind decides which contact detail is used: the mobile number for a text, the address for
    // an e-mail. One is never put in place of the other.
    std::optional<std::string> recipient;
    if (currentUser)
        recipient = text ? currentUser->mMobileNo : currentUser->mEmail;
    // Nobody in particular: the composer opens with no recipient for the player to fill in.
    if (!hasText(recipient))
        recipient.reset();
    if (text)
        mCalls.openSMSClient(mRootControllerDelegate, recipient, message);
    else
        mCalls.openEmailClient(mRootControllerDelegate, recipient, message);
}

// ---- Popups

bool TESSEL_FriendsViewController::errorPopupClickedButtonAtIndex(int index) {
    // Holds a reference for the whole call, so the screen survives even if one of the calls below
    // releases its last other owner. The screen must itself be held by a shared pointer for this
    // to work.
    std::shared_ptr<ViewController> const keep = shared_from_this();
    popups().closePopupErrorMessage();
    // Runs for every button, and before the tab and search state are read below, so the check for
    // button 0 sees any change it makes to them.
    rightTabPressed(mRightTabBtnView.get());
    // Button 1 opens an e-mail with neither recipient nor text given.
    if (index == 1) {
        mCalls.openEmailClient(mRootControllerDelegate, std::nullopt, std::nullopt);
    } else if (index == 0) {
        // Button 0 has two meanings. At the chooser of the add tab, for the listed networks, it
        // only dismisses, or retries the contacts sign-in; elsewhere, and for the social network,
        // it opens a text message. After a failed contacts sign-in, for example, the state is the
        // chooser and the network the contacts service, so the dialog returns.
        bool const backAtChooser =
            mCurrentTab == TAB_ADD_FRIENDS && mSearchState == SEARCH_STATE_CHOOSER &&
            (mSearchNetwork == NETWORK_ADDRESS_BOOK || mSearchNetwork == NETWORK_PLATFORM ||
             mSearchNetwork == NETWORK_CONTACTS_SERVICE || mSearchNetwork == NETWORK_INVITE);
        if (backAtChooser) {
            popups().closePopupErrorMessage();
            // A failed contacts sign-in is tried again.
            if (mSearchNetwork == NETWORK_CONTACTS_SERVICE)
                connectToNetwork(NETWORK_CONTACTS_SERVICE);
        } else {
            mCalls.openSMSClient(mRootControllerDelegate, std::nullopt, std::nullopt);
        }
    } else {
        popups().closePopupErrorMessage();
    }
    return true;
}

void TESSEL_FriendsViewController::resultsLoadingCancelled() {
    std::shared_ptr<ViewController> const keep = shared_from_this();
    mSearchState = SEARCH_STATE_CHOOSER;
    // The observers go before the requests are cancelled, so that a notification sent by the
    // cancelling itself no longer reaches this screen's handlers.
    removeDataManagerObservers();
    mCalls.cancelAllPendingNetworkRequests();
    popups().closePopupMessage();
}
