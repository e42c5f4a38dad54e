// Placeholder for the Friends screen's Add Friends side until
// TESSEL_FriendsViewControllerSearch.cpp replaces this file: every body does nothing, no result row
// is made (an empty row), and the network's tracking text is always "Manual Input". Delete this
// file with that one's arrival.
#include "sdk/screens/TESSEL_FriendsViewController.h"
#include "sdk/screens/TESSEL_TableViewCell.h"

using platform::Value;
using platform::ui::IndexPath;
using platform::ui::TableView;
using platform::ui::TableViewCell;

// Neither argument is named because neither is read; each call allocates a new cell, so the caller
// gets a non-null pointer and no earlier cell is reused.
std::shared_ptr<TableViewCell> TESSEL_FriendsViewController::loadFriendsSearchResultTableView(
    TableView&, IndexPath) {
    return std::make_shared<TESSEL_TableViewCell>(std::string("CellAddInviteFriend"));
}

// An empty index path or a null result is accepted here, since neither is looked at.
void TESSEL_FriendsViewController::addFriend(
    std::optional<IndexPath> const&, std::shared_ptr<TESSEL_SocialUserSearchResult> const&) {}
void TESSEL_FriendsViewController::inviteFriend(
    std::optional<IndexPath> const&, std::shared_ptr<TESSEL_SocialUserSearchResult> const&) {}
void TESSEL_FriendsViewController::connectToNetwork(int) {}
void TESSEL_FriendsViewController::searchFriend(std::string const&) {}
// The number is dropped rather than stored, so a later getSearchNetworkString cannot depend on it.
void TESSEL_FriendsViewController::setSearchNetworkType(int) {}
void TESSEL_FriendsViewController::inviteBySMS(
    std::shared_ptr<TESSEL_SocialUserSearchResult> const&) {}
void TESSEL_FriendsViewController::inviteByEmail(
    std::shared_ptr<TESSEL_SocialUserSearchResult> const&) {}
void TESSEL_FriendsViewController::networkSearchCorvidError() {}
// The signature matches the done callback of TESSEL_GmailLoginDelegate. Both texts are dropped
// unread, so no login is tried and no copy is kept.
void TESSEL_FriendsViewController::gmailLoginDoneSelected(std::string const&, std::string const&) {}
void TESSEL_FriendsViewController::gmailLoginCancelSelected() {}
// The answer is false for every button index, including one outside the popup's range.
bool TESSEL_FriendsViewController::errorPopupClickedButtonAtIndex(int) {
    return false;
}
void TESSEL_FriendsViewController::resultsLoadingCancelled() {}
// The value is ignored here and in the handlers below, so its type and content do not matter and
// no state of the screen changes.
void TESSEL_FriendsViewController::handleSearchResultsRetrieved(Value const&) {}
void TESSEL_FriendsViewController::handleFriendAdded(Value const&) {}
void TESSEL_FriendsViewController::handleFacebookInviteDone(Value const&) {}
void TESSEL_FriendsViewController::handleFBLogin(Value const&) {}
void TESSEL_FriendsViewController::smsMessageReceived(Value const&) {}
void TESSEL_FriendsViewController::emailMessageReceived(Value const&) {}
void TESSEL_FriendsViewController::goToSearchResult(std::optional<Value> const&) {}
std::string TESSEL_FriendsViewController::getSearchNetworkString(int) {
    return "Manual Input";
}
