// The News screen, screen 1 of the social UI: a tabbed table whose left tab (Updates) lists the
// news feed with a banner under it, and whose right tab (Invites) lists received friend
// requests and the friends' challenges, with the count of new invitations on its badge. Every
// fetch goes through the data manager and comes back as a DM_* notification, observed just
// before its request and dropped in its handler. The rows' button taps are answered in
// TESSEL_NewsViewControllerActions.cpp. Main thread only.
#pragma once

#include "platform/app/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TableView.h"
#include "sdk/core/FeedRecords.h"
#include "sdk/core/MessageRecords.h"
#include "sdk/screens/TESSEL_FRAFeedCell.h"
#include "sdk/screens/TESSEL_FeedBannerViewController.h"
#include "sdk/screens/TESSEL_FriendRows.h"
#include "sdk/screens/TESSEL_FriendsBlankCell.h"
#include "sdk/screens/TESSEL_NewsFeedAchievementCell.h"
#include "sdk/screens/TESSEL_NewsFeedGameplayCell.h"
#include "sdk/screens/TESSEL_NewsFeedNewsCell.h"
#include "sdk/screens/TESSEL_NewsFeedPromotionCell.h"
#include "sdk/screens/TESSEL_NewsFeedScoreCell.h"
#include "sdk/screens/TESSEL_PopupErrorMessageViewController.h"
#include "sdk/screens/TESSEL_PopupResultsLoadingViewController.h"
#include "sdk/screens/TESSEL_RootPieces.h"
#include "sdk/screens/TESSEL_TabsAndTableViewController.h"
#include "sdk/screens/TESSEL_TwoBtnUserDescriptionCell.h"
#include "sdk/social/SocialUser.h"
#include "sdk/social/TESSEL_NewsFeed.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TESSELUIMainViewController;
// What one invitation action asks of the screen (TESSEL_NewsViewControllerActions.cpp).
struct TESSEL_NewsInvitationAction;

// What the News screen asks of the data manager, the SDK core, the root controller and the run
// loop's timers; a test gives its own and posts the DM_* answers itself. Root operations get
// the screen's root (null before the root set itself).
struct TESSEL_NewsCalls {
    // Data manager: requests answered by notifications.
    std::function<void()> fetchNewsUpdatesBatch;
    std::function<void(int bannerType)> fetchBanner;
    std::function<void(bool badgesOnly)> fetchNewsInvitesBatch;
    std::function<void(std::string const& quarryId)> acceptFriend;
    std::function<void(std::string const& quarryId)> rejectFriend;
    std::function<void(std::string const& storyId)> deleteStory;
    std::function<void(std::string const& quarryId)> blockUser;
    std::function<void(std::string const& quarryId, std::string const& message)>
        reportUserWithMessage;
    std::function<void()> cancelAllPendingNetworkRequests;
    // Data manager: badges, game actions and links.
    std::function<int()> fetchNewsInvitesBadgeCount;
    std::function<void()> resetNewsInvitesBadgeCount;
    std::function<int()> getChallengesBadgeCount;
    std::function<void(int count)> setChallengesBadgeCount;
    // 0 none, 1 launch, 2 challenge, 3 not launchable, 4 buy.
    std::function<int(int sellId, int productId, int context)> getGameActionType;
    std::function<std::string()> getMoreGamesLink;
    std::function<std::string(int productId)> getProductLink;
    // SDK core: cached records.
    std::function<std::optional<SocialUser>()> currentUser;
    std::function<std::optional<SocialUser>(std::optional<std::string> const& meridianId)>
        getUserImmediate;
    std::function<std::optional<SocialUser>(std::optional<std::string> const& quarryId)>
        getUserImmediateByQuarryId;
    std::function<std::optional<GameInfo>(int sellId)> getGameInfoImmediate;
    // Whether this app's own game takes challenges.
    std::function<bool()> isOwnGameChallengeable;
    std::function<bool(int sellId, int productId)> isCurrentApp;
    std::function<bool(int sellId, int productId)> isAppLaunchableOnDevice;
    std::function<void()> clearReceivedInvites;
    // SDK core: leaving the social UI, games and links.
    std::function<void()> exitTesselUI;
    std::function<bool(std::string const& challengeLink, int sellId, int productId,
                       std::string const& sourceUI)>
        acceptChallenge;
    std::function<bool(int sellId, int productId, std::string const& sourceUI)> launchGame;
    std::function<bool(std::string const& initiatorUid, std::string const& targetUid, int sellId,
                       int productId, std::string const& sourceUI)>
        initiateChallenge;
    std::function<bool(int sellId, int productId, std::string const& sourceUI,
                       std::optional<std::string> const& extraQuery)>
        initiateAppLaunch;
    // Only through the core's opener and its scheme list.
    std::function<bool(std::string const& link)> openURL;
    std::function<void(int eventId, int keyType1, std::optional<std::string> const& value1,
                       int keyType2, std::optional<std::string> const& value2)>
        logQKServer;
    // Root controller.
    std::function<void(TESSELUIMainViewController* root, SocialUser const& user)> goToFriendProfile;
    std::function<void(TESSELUIMainViewController* root)> updateNewsBadgeCounter;
    std::function<void(TESSELUIMainViewController* root, std::shared_ptr<platform::ui::View> view)>
        addSubview;
    std::function<int(TESSELUIMainViewController* root)> uiMode;
    std::function<float(TESSELUIMainViewController* root)> navBarHeight;
    std::function<float(TESSELUIMainViewController* root)> catBarHeight;
    std::function<platform::ui::Rect(TESSELUIMainViewController* root)> mainRect;
    // The background's height for the wanted one (tablet layout).
    std::function<float(TESSELUIMainViewController* root, float wantedHeight)> resizeBGImage;
    // Landscape as the device utilities report it.
    std::function<bool()> isLandscape;
    // One-shot timers on the main run loop.
    std::function<platform::RunLoop::TimerId(double seconds, std::function<void()> task)>
        scheduleTimer;
    std::function<void(platform::RunLoop::TimerId id)> cancelTimer;

    // The shared data manager, the core's functions, the given root and the main run loop.
    static TESSEL_NewsCalls sdk();
};

class TESSEL_NewsViewController : public TESSEL_TabsAndTableViewController,
                                  public TESSEL_ReloadingDataSource,
                                  public TESSEL_NewsScreenOps,
                                  public TESSEL_NewsFeedScoreCellDelegate,
                                  public TESSEL_NewsFeedAchievementCellDelegate,
                                  public TESSEL_NewsFeedGameplayCellDelegate,
                                  public TESSEL_NewsFeedPromotionCellDelegate,
                                  public TESSEL_NewsFeedNewsCellDelegate,
                                  public TESSEL_FRAFeedCellDelegate,
                                  public TESSEL_FriendReqAcceptCellDelegate,
                                  public TESSEL_FriendChallengeAcceptCellDelegate,
                                  public TESSEL_TwoBtnUserDescriptionCellDelegate,
                                  public TESSEL_FriendsBlankCellDelegate,
                                  public TESSEL_FeedBannerViewControllerDelegate,
                                  public TESSEL_PopupResultsLoadingDelegate,
                                  public TESSEL_PopupErrorMessageDelegate {
public:
    static constexpr char CLASS_NAME[] = "TESSEL_NewsViewController";
    static constexpr int TAB_UPDATES = 0;
    static constexpr int TAB_INVITES = 1;
    static constexpr float ROW_HEIGHT = 66;
    static constexpr int NEWS_BANNER_TYPE = 10;
    // The game-action context of the Updates rows.
    static constexpr int GAME_ACTION_CONTEXT = 2;
    static constexpr double AVATAR_RELOAD_SECONDS = 3;
    // Feed types the screen tells apart.
    static constexpr int FEED_INFO = 0;
    static constexpr int FEED_BANNER = 2;
    static constexpr int FEED_ACTION = 3;
    static constexpr int FEED_GET_IT = 4;
    static constexpr int FEED_CHALLENGE = 5;
    static constexpr int FEED_FRIEND_REQUEST = 6;
    static constexpr int FEED_PROMOTION = 7;
    static constexpr int FEED_SCORE = 8;
    static constexpr int FEED_ACHIEVEMENT = 9;
    static constexpr int FEED_NEWS = 10;
    static constexpr int FEED_INFO_OTHER = 11;
    static constexpr int FEED_GAMEPLAY = 12;

    explicit TESSEL_NewsViewController(std::string layoutName = LAYOUT_NAME,
                                       TESSEL_NewsCalls calls = TESSEL_NewsCalls::sdk());
    ~TESSEL_NewsViewController() override;

    char const* screenClassName() const { return CLASS_NAME; }

    // ---- Screen and tab hooks
    std::string getNavTitle() override;
    std::string getLeftTabName() override;
    std::string getRightTabName() override;
    void viewWillAppear(bool animated) override;
    void orientationChanged() override;
    void reloadData() override;
    void openingView() override;
    void closingView() override;
    void resumingView() override;
    void pausingView() override;
    void updateView() override;
    void viewDidUnload() override;
    void leftTabPressed(platform::ui::View* sender) override;
    void rightTabPressed(platform::ui::View* sender) override;
    void scrollViewWillBeginDragging(platform::ui::ScrollView& view) override;

    // ---- What the root calls
    void leftTabPressed() override { leftTabPressed(nullptr); }
    void rightTabPressed() override { rightTabPressed(nullptr); }
    int mFeedTab() const override { return mFeedTabIndex; }
    void checkResetInvitesBadgeCount() override;
    void setRightTabNumber(int number) override;

    // ---- Refresh; showLoading is false for a pull (no loading popup)
    void reloadTableViewDataSource(bool showLoading) override;

    // ---- Data-manager answers
    void handleUpdatesRetrieved(platform::Value const& userInfo);
    void handleNewsBannerRetrieved(platform::Value const& userInfo);
    void handleInvitesRetrieved(platform::Value const& userInfo);
    void handleAceeptedFriendRequest(platform::Value const& userInfo);
    void handleDeclinedFriendRequest(platform::Value const& userInfo);
    void handleDeleteStoryRequest(platform::Value const& userInfo);
    void handleUserBlocked(platform::Value const& userInfo);
    void handleUserReported(platform::Value const& userInfo);

    // ---- Own operations
    void closeFeedBanner();
    void showFeedBanner(Banner const& banner);
    void resetFrames();
    void removeDataManagerObservers();
    // Closes the current popup and stops observing every data-layer answer.
    void specificClosing();
    // The avatar timer's action: forgets the timer and redraws the Invites rows.
    void updateAvatars();
    // reloadData with that row (or none) expanded.
    void reloadWithOpenRow(std::optional<platform::ui::IndexPath> open);

    // ---- Table
    int numberOfRows(platform::ui::TableView& table, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                            platform::ui::IndexPath path) override;
    float heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
    // The height of the row's own layout where it is taller than the list's row, else 0.
    float layoutHeightOf(platform::ui::IndexPath path) const;
    void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

    // ---- Row callbacks (answered in TESSEL_NewsViewControllerActions.cpp)
    // Friend request action row.
    void acceptFriend(std::optional<platform::ui::IndexPath> const& indexPath) override;
    void rejectFriend(std::optional<platform::ui::IndexPath> const& indexPath) override;
    void profileFriendPressed(std::optional<platform::ui::IndexPath> const& indexPath) override;
    // Challenge row.
    void launchFriendChallenge(std::optional<platform::ui::IndexPath> const& indexPath) override;
    void ignoreFriendChallenge(std::optional<platform::ui::IndexPath> const& indexPath) override;
    // Close buttons: collapse.
    void twoBtnCellClosed(std::optional<platform::ui::IndexPath> const& indexPath) override;
    void feedClosed(std::optional<platform::ui::IndexPath> const& indexPath) override;
    void newsFeedSuperClose(std::optional<platform::ui::IndexPath> const& indexPath) override;
    // Two-button rows' report and block.
    void reportUserAtIndex(std::optional<platform::ui::IndexPath> const& indexPath,
                           std::string const& message) override;
    void blockUserAtIndex(std::optional<platform::ui::IndexPath> const& indexPath) override;
    // Expanded action row.
    void profilePressed(std::optional<platform::ui::IndexPath> const& indexPath) override;
    void challengePressed(std::optional<platform::ui::IndexPath> const& indexPath) override;
    void dismissPressed(std::optional<platform::ui::IndexPath> const& indexPath) override;
    void newsFeedSuperAlternate(std::optional<platform::ui::IndexPath> const& indexPath) override;
    // Score, achievement and gameplay rows.
    void newsFeedScoreChallenge(std::optional<platform::ui::IndexPath> const& indexPath) override;
    void newsFeedAchievementChallenge(
        std::optional<platform::ui::IndexPath> const& indexPath) override;
    void newsFeedGameplayChallenge(
        std::optional<platform::ui::IndexPath> const& indexPath) override;
    void newsFeedScoreLaunch(std::optional<platform::ui::IndexPath> const& indexPath) override;
    void newsFeedAchievementLaunch(
        std::optional<platform::ui::IndexPath> const& indexPath) override;
    void newsFeedGameplayLaunch(std::optional<platform::ui::IndexPath> const& indexPath) override;
    void newsFeedScoreProfile(std::optional<platform::ui::IndexPath> const& indexPath) override;
    void newsFeedAchievementProfile(
        std::optional<platform::ui::IndexPath> const& indexPath) override;
    void newsFeedGameplayProfile(std::optional<platform::ui::IndexPath> const& indexPath) override;
    void showLaunchErrorPopup(std::optional<platform::ui::IndexPath> const& indexPath) override;
    void buyAction(int row) override;
    // Promotion and news rows.
    void newsFeedPromotionLaunch(std::optional<platform::ui::IndexPath> const& indexPath) override;
    void newsFeedPromotionGetIt(std::optional<platform::ui::IndexPath> const& indexPath) override;
    void newsFeedNewsGoTo(std::optional<platform::ui::IndexPath> const& indexPath) override;
    // The banner above the Updates table.
    void bannerSelectedWithUrl(std::string const& url, int bannerId) override;
    // The no-invites row's go button is hidden: nothing to do.
    void friendsBlankGoPressed() override {}

    // ---- Popups
    void resultsLoadingCancelled() override;
    // The launch-error popup: index 0 buys the game it was opened for.
    bool errorPopupClickedButtonAtIndex(int index) override;
    using TESSEL_PopupErrorMessageDelegate::errorPopupClickedButtonAtIndex;

    // ---- State
    // Updates rows as delivered; none while dropped.
    std::optional<std::vector<TESSEL_NewsFeed>> mUpdatesList;
    // Invites rows: received friend requests, then the challenges that pass the filter; none
    // while dropped.
    std::optional<std::vector<TESSEL_NewsFeed>> mInvitesList;
    // Not used by the screen.
    std::shared_ptr<platform::Bitmap const> mTempImg;
    // 0 Updates, 1 Invites (read through mFeedTab()).
    int mFeedTabIndex = TAB_UPDATES;
    std::optional<platform::ui::IndexPath> mCurrSelRow;
    std::optional<platform::ui::IndexPath> mPrevSelRow;
    std::shared_ptr<TESSEL_FeedBannerViewController> mFeedBanner;
    float mainTableViewHeight = 0;
    // Row of the item whose launch-error popup is open.
    int currRow = 0;
    // One accept, reject, ignore, report or block at a time.
    bool mNetworkOpInProgress = false;
    bool mMustResetInvitesBadgeCount = false;
    bool mNewsViewVisible = false;
    // The one-shot avatar reload; none when not running.
    std::optional<platform::RunLoop::TimerId> mReloadAvatarsTimer;
    // The item the launch-error popup was opened for: its button buys that one, not whatever
    // stands at its row after a refresh.
    std::optional<TESSEL_NewsFeed> mLaunchErrorItem;
    TESSEL_NewsCalls mCalls;

protected:
    void viewDidLoad() override;

    // The item at the row of the Updates list, the Invites list or the current tab's list;
    // null for a row the list does not have.
    TESSEL_NewsFeed const* updatesItemAt(std::optional<platform::ui::IndexPath> const& path) const;
    TESSEL_NewsFeed const* invitesItemAt(std::optional<platform::ui::IndexPath> const& path) const;
    TESSEL_NewsFeed const* currentTabItemAt(int row) const;
    // The cached user of an item (by its backend id).
    std::optional<SocialUser> userOf(TESSEL_NewsFeed const& item) const;
    // A user's display name; the empty text without a user or name.
    static std::string displayName(std::optional<SocialUser> const& user);
    // Observes the DM_* name on the default notification centre with the handler.
    void observe(char const* notification, std::function<void(platform::Value const&)> handler);
    void stopObserving(char const* notification);
    // The generic error popup.
    void showGenericError();
    // Clears both selections and redraws the rows.
    void collapseRows();

private:
    std::shared_ptr<platform::ui::TableViewCell> updatesCell(platform::ui::TableView& table,
                                                             platform::ui::IndexPath path);
    std::shared_ptr<platform::ui::TableViewCell> invitesCell(platform::ui::TableView& table,
                                                             platform::ui::IndexPath path);
    void startAvatarTimer();
    // Places the banner and gives the table the banner's share; the y of the banner.
    void placeBanner(float y);

    // ---- Shared steps of the rows' actions (TESSEL_NewsViewControllerActions.cpp)
    // One at a time, for an Invites item of the action's type with the id it needs.
    void runInvitationAction(std::optional<platform::ui::IndexPath> const& path,
                             TESSEL_NewsInvitationAction const& action,
                             std::function<void(std::string const& id)> const& request);
    void finishInvitationAction(platform::Value const& userInfo,
                                TESSEL_NewsInvitationAction const& action);
    // The Updates item at the row when it has the row's type.
    std::optional<TESSEL_NewsFeed> updatesItemOfType(
        std::optional<platform::ui::IndexPath> const& path, int feedType) const;
    void challengeUpdate(std::optional<platform::ui::IndexPath> const& path, int feedType,
                         char const* sourceUI);
    void launchUpdate(std::optional<platform::ui::IndexPath> const& path, int feedType,
                      char const* sourceUI);
    void profileUpdate(std::optional<platform::ui::IndexPath> const& path, int feedType);
    void openTargetLink(std::optional<platform::ui::IndexPath> const& path, int feedType,
                        char const* label);
    void trackUpdateButton(char const* label, TESSEL_NewsFeed const& item);
    void buyItem(TESSEL_NewsFeed const& item);
    // Through the core's opener; the generic error popup when nothing opens.
    void openLink(std::string const& link);
    void openFriendProfile(std::optional<SocialUser> const& user);
};
