// The Friends screen, screen 2 of the social UI: My Friends (the friends who have the game, the
// friends who do not and the friend requests the player sent, each a collapsible list whose
// friend rows expand to profile, remove and challenge) and Add Friends (the chooser of where to
// look, then the results found on and off the platform with their add, invite or pending
// buttons). The screen never talks to the servers: it asks the data manager and observes the
// DM_* notification that answers, registered just before the request and dropped in its
// handler. Main thread only.
//
// The Add Friends side (result rows, searches, add and invite, the error popup's buttons) is in
// TESSEL_FriendsViewControllerSearch.cpp.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TableView.h"
#include "sdk/core/FeedRecords.h"
#include "sdk/screens/TESSEL_FRAFeedCell.h"
#include "sdk/screens/TESSEL_FriendAddInviteCell.h"
#include "sdk/screens/TESSEL_FriendsBlankCell.h"
#include "sdk/screens/TESSEL_FriendsNetworkSelectionTableView.h"
#include "sdk/screens/TESSEL_GmailLoginViewController.h"
#include "sdk/screens/TESSEL_PopupErrorMessageViewController.h"
#include "sdk/screens/TESSEL_PopupResultsLoadingViewController.h"
#include "sdk/screens/TESSEL_RootPieces.h"
#include "sdk/screens/TESSEL_TabsAndTableViewController.h"
#include "sdk/social/SocialUser.h"
#include "sdk/social/TESSEL_SocialUserSearchResult.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TESSELUIMainViewController;

// What the Friends screen asks of the data manager, the SDK core and the root controller; a
// test gives its own and posts the DM_* answers itself. Root operations get the screen's root
// (null before the root set itself) so the defaults reach the root that shows the screen.
struct TESSEL_FriendsCalls {
    // Data manager: requests answered by notifications.
    std::function<void()> fetchMyFriendsBatch;
    // Network number and parameters ("username", "password").
    std::function<void(int network, platform::Value const& parameters)> fetchSearchFriendsResult;
    std::function<void(TESSEL_SocialUserSearchResult const& result)> addFriend;
    std::function<void(SocialUser const& user)> deleteFriend;
    std::function<void(TESSEL_SocialUserSearchResult const& result)> inviteFacebookFriend;
    std::function<void()> fbLogin;
    std::function<void(std::string const& templateName, platform::Value const& parameters)>
        fetchTemplateMessage;
    std::function<void()> cancelAllPendingNetworkRequests;
    // Data manager: look-ups and texts.
    std::function<bool()> isUserLoggedIn;
    // The name the game set; none when it has not set one.
    std::function<std::optional<std::string>()> gameName;
    std::function<std::string(std::optional<double> lastLogin)> getLastLoginString;
    std::function<std::optional<SocialUser>(std::optional<std::string> const& quarryId)>
        getUserImmediateByQuarryId;
    // SDK core.
    std::function<std::optional<SocialUser>()> currentUser;
    std::function<bool()> isFBLoggedIn;
    // The game info of this app's sell id; none when the SDK has none.
    std::function<std::optional<GameInfo>()> currentGameInfo;
    std::function<void()> clearCachedFriendsList;
    std::function<void()> exitTesselUI;
    std::function<bool(std::string const& initiatorUid, std::string const& targetUid, int sellId,
                       int productId, std::string const& sourceUI)>
        initiateChallenge;
    // A challenge story on the friend's feed, without metadata or push.
    std::function<void(std::string const& targetUid)> sendChallenge;
    std::function<void(int eventId, int keyType1, std::optional<std::string> const& value1,
                       int keyType2, std::optional<std::string> const& value2)>
        logQKServer;
    // The system's message and mail composers.
    std::function<bool()> canSendText;
    std::function<bool()> canSendMail;
    // Root controller.
    std::function<void(TESSELUIMainViewController* root, SocialUser const& user)> goToFriendProfile;
    std::function<void(TESSELUIMainViewController* root)> showPopupRequiredSignIn;
    std::function<void(TESSELUIMainViewController* root, TESSEL_GmailLoginDelegate* delegate)>
        showGmailLoginView;
    std::function<void(TESSELUIMainViewController* root)> closeGmailLoginView;
    std::function<void(TESSELUIMainViewController* root,
                       std::optional<std::string> const& recipient,
                       std::optional<std::string> const& body)>
        openSMSClient;
    std::function<void(TESSELUIMainViewController* root,
                       std::optional<std::string> const& recipient,
                       std::optional<std::string> const& body)>
        openEmailClient;
    std::function<platform::ui::Color(TESSELUIMainViewController* root)> customTextColor;
    std::function<int(TESSELUIMainViewController* root)> uiMode;
    std::function<float(TESSELUIMainViewController* root)> navBarHeight;
    // The background's height for the wanted one (tablet layout).
    std::function<float(TESSELUIMainViewController* root, float wantedHeight)> resizeBGImage;
    // Landscape as the device utilities report it.
    std::function<bool()> isLandscape;

    // The shared data manager, the core's functions and the given root.
    static TESSEL_FriendsCalls sdk();
};

class TESSEL_FriendsViewController : public TESSEL_TabsAndTableViewController,
                                     public TESSEL_ReloadingDataSource,
                                     public TESSEL_FriendsScreenOps,
                                     public TESSEL_FRAFeedCellDelegate,
                                     public TESSEL_FriendsBlankCellDelegate,
                                     public TESSEL_FriendAddInviteCellDelegate,
                                     public TESSEL_FriendsNetworkSelectionDelegate,
                                     public TESSEL_GmailLoginDelegate,
                                     public TESSEL_PopupResultsLoadingDelegate,
                                     public TESSEL_PopupErrorMessageDelegate {
public:
    static constexpr char CLASS_NAME[] = "TESSEL_FriendsViewController";
    static constexpr int COLLAPSE_FLAGS = 100;
    // Tabs.
    static constexpr int TAB_MY_FRIENDS = 0;
    static constexpr int TAB_ADD_FRIENDS = 1;
    // Add Friends: the chooser shows, or a search was started or its results show.
    static constexpr int SEARCH_STATE_CHOOSER = 0;
    static constexpr int SEARCH_STATE_SEARCH = 1;
    // Network numbers of the searches.
    static constexpr int NETWORK_ADDRESS_BOOK = 0;
    static constexpr int NETWORK_PLATFORM = 1;
    static constexpr int NETWORK_SOCIAL = 2;
    static constexpr int NETWORK_CONTACTS_SERVICE = 3;
    static constexpr int NETWORK_INVITE = 5;
    // My Friends lists.
    static constexpr int LIST_HAVE_GAME = 0;
    static constexpr int LIST_NO_GAME = 1;
    static constexpr int LIST_SENT_REQUESTS = 2;
    // Search result lists.
    static constexpr int RESULTS_ON_PLATFORM = 0;
    static constexpr int RESULTS_OFF_PLATFORM = 1;
    // Row heights: rows sections (odd) and header sections (even).
    static constexpr float ROW_HEIGHT = 65;
    static constexpr float HEADER_HEIGHT = 30;
    static constexpr char NO_FRIENDS_PICTURE[] = "my_friends_no_friends.png";
    static constexpr char CHALLENGE_SOURCE[] = "Friends_Page";
    static constexpr char NO_GAME_NAME_LOG[] =
        "************** SetGameName has not been called "
        "before action requiring game name! "
        "**************";

    explicit TESSEL_FriendsViewController(std::string layoutName = LAYOUT_NAME,
                                          TESSEL_FriendsCalls calls = TESSEL_FriendsCalls::sdk());
    ~TESSEL_FriendsViewController() override;

    char const* screenClassName() const { return CLASS_NAME; }

    // ---- Screen hooks
    std::string getNavTitle() override;
    std::string getLeftTabName() override;
    std::string getRightTabName() override;
    void viewWillAppear(bool animated) override;
    void openingView() override;
    void closingView() override;
    void pausingView() override;
    void resumingView() override;
    void reloadData() override;
    void updateView() override;
    void orientationChanged() override;

    // ---- Table
    int numberOfSections(platform::ui::TableView& table) override;
    int numberOfRows(platform::ui::TableView& table, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                            platform::ui::IndexPath path) override;
    float heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
    void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
    std::shared_ptr<platform::ui::TableViewCell> loadMyFriendsTableView(
        platform::ui::TableView& table, platform::ui::IndexPath path);
    std::shared_ptr<platform::ui::TableViewCell> loadFriendsSearchResultTableView(
        platform::ui::TableView& table, platform::ui::IndexPath path);

    // ---- Pull-to-refresh: only on My Friends
    void scrollViewWillBeginDragging(platform::ui::ScrollView& view) override;
    void scrollViewDidScroll(platform::ui::ScrollView& view) override;
    void scrollViewDidEndDragging(platform::ui::ScrollView& view, bool decelerate) override;

    // ---- Tabs
    void leftTabPressed(platform::ui::View* sender) override;
    void rightTabPressed(platform::ui::View* sender) override;
    void editBackTabPressed(platform::ui::View* sender) override;
    // TESSEL_FriendsScreenOps: the root opens a tab.
    void showFriendFinder() override;
    void leftTabPressed() override { leftTabPressed(mLeftTabBtnView.get()); }
    void resetInfoForPrivacy() override;
    // The empty-list row's go button.
    void friendsBlankGoPressed() override;
    void loadSearchView();
    void unloadSearchView();
    void clearData();
    void resetFrames();

    // ---- Expanded friend row (TESSEL_FRAFeedCellDelegate)
    void profilePressed(std::optional<platform::ui::IndexPath> const& indexPath) override;
    void dismissPressed(std::optional<platform::ui::IndexPath> const& indexPath) override;
    void challengePressed(std::optional<platform::ui::IndexPath> const& indexPath) override;
    void feedClosed(std::optional<platform::ui::IndexPath> const& indexPath) override;

    // ---- Search result rows (TESSEL_FriendAddInviteCellDelegate)
    void addFriend(std::optional<platform::ui::IndexPath> const& indexPath,
                   std::shared_ptr<TESSEL_SocialUserSearchResult> const& user) override;
    void inviteFriend(std::optional<platform::ui::IndexPath> const& indexPath,
                      std::shared_ptr<TESSEL_SocialUserSearchResult> const& user) override;

    // ---- The chooser (TESSEL_FriendsNetworkSelectionDelegate)
    void connectToNetwork(int network) override;
    void searchFriend(std::string const& text) override;
    void setSearchNetworkType(int network) override;
    void inviteBySMS(std::shared_ptr<TESSEL_SocialUserSearchResult> const& user) override;
    void inviteByEmail(std::shared_ptr<TESSEL_SocialUserSearchResult> const& user) override;
    void networkSearchCorvidError() override;

    // ---- Contacts sign-in (TESSEL_GmailLoginDelegate)
    void gmailLoginDoneSelected(std::string const& user, std::string const& password) override;
    void gmailLoginCancelSelected() override;

    // ---- Popups
    bool errorPopupClickedButtonAtIndex(int index) override;
    using TESSEL_PopupErrorMessageDelegate::errorPopupClickedButtonAtIndex;
    void resultsLoadingCancelled() override;

    // ---- Data-manager answers
    void handleMyFriendsRetrieved(platform::Value const& userInfo);
    void handleSearchResultsRetrieved(platform::Value const& userInfo);
    void handleFriendAdded(platform::Value const& userInfo);
    void handleFriendDeleted(platform::Value const& userInfo);
    void handleFacebookInviteDone(platform::Value const& userInfo);
    void handleFBLogin(platform::Value const& userInfo);
    void smsMessageReceived(platform::Value const& userInfo);
    void emailMessageReceived(platform::Value const& userInfo);

    // ---- Other operations
    // Parameters: a dictionary, or none.
    void goToSearchResult(std::optional<platform::Value> const& parameters);
    // TESSEL_ReloadingDataSource: My Friends' lists (or the last search again).
    void reloadTableViewDataSource(bool showLoading) override;
    void removeDataManagerObservers();
    static std::string getSearchNetworkString(int network);
    bool isCurrentGameChallengeable();

    // ---- LayoutOwner: the base's outlets and actions
    using TESSEL_TabsAndTableViewController::outletNames;
    using TESSEL_TabsAndTableViewController::performAction;
    using TESSEL_TabsAndTableViewController::setOutlet;

    // ---- State
    // Per table section: that section's rows are hidden (a list's flag at its rows' section).
    std::array<bool, COLLAPSE_FLAGS> mSectionIsCollapsed{};
    std::optional<platform::ui::IndexPath> mCurrSelRow;
    std::optional<platform::ui::IndexPath> mPrevSelRow;
    int mCurrentTab = TAB_MY_FRIENDS;
    int mSearchState = SEARCH_STATE_CHOOSER;
    int mSearchNetwork = NETWORK_ADDRESS_BOOK;
    std::shared_ptr<TESSEL_FriendsNetworkSelectionTableView> mNetworkView;
    std::array<std::vector<SocialUser>, 3> mMyFriends;
    std::array<std::vector<std::shared_ptr<TESSEL_SocialUserSearchResult>>, 2> mSearchResults;
    bool mIsSearchingFriends = false;
    // The person the last add or invite was for; none for an invite from the chooser.
    std::shared_ptr<TESSEL_SocialUserSearchResult> currentUser;
    bool mEmptyFriendsList = false;
    // The last search's parameters, to run it again; in memory only.
    std::optional<platform::Value> mPreviousSearchParameters;
    TESSEL_FriendsCalls mCalls;

protected:
    void viewDidLoad() override;
    // The friend of My Friends at a rows section's path; null for a path outside the lists.
    SocialUser const* friendAt(std::optional<platform::ui::IndexPath> const& path) const;
    // The text "last login" and how long ago.
    std::string lastLoginText(SocialUser const& user) const;
    // Title of list k's header on the current tab.
    std::string headerTitle(int list) const;
    // Whether the data manager says a player is signed in; else the root's sign-in popup.
    bool requireSignIn();
    // An error popup of this screen: a title, a message, a first button and priority 1.
    void showErrorPopup(std::string const& title, std::string const& message,
                        std::string const& firstButton);
    // The generic error popup with priority 1.
    void showGenericError();
    // The last search again; a contacts-service search asks for the sign-in again, as its
    // password is not kept.
    void runLastSearchAgain();
    // The value a data-manager answer holds under the operation's name reads as yes.
    static bool answeredYes(platform::Value const& userInfo, char const* operation);

private:
    // ---- Add Friends (TESSEL_FriendsViewControllerSearch.cpp)
    enum class Invitation { Text, Mail };
    // The results of a search's answer with their pending marks, then the chooser or the table.
    void showSearchResults(platform::Value const& userInfo);
    // The composer check, the sign-in and the game's name, then the template asked for.
    void inviteThroughComposer(Invitation kind,
                               std::shared_ptr<TESSEL_SocialUserSearchResult> const& user);
    // The template's text in the root's composer, to the person's number or address.
    void invitationMessageReceived(Invitation kind, platform::Value const& userInfo);
};
