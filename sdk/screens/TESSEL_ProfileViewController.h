// The signed-in player's own profile, screen 3 of the social UI: one table with the header
// (avatar, name, up to five facts, log-out and edit), the owned games' tiles (launchable games
// first, the more-games tile last), an optional banner and the legal links. Every fetch goes
// through the data manager and comes back as a DM_* notification, observed just before its
// request and dropped in its handler. A legal document opens over the screen. The friend
// profile screen derives from this one and keeps its data flow. Main thread only.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "sdk/core/FeedRecords.h"
#include "sdk/core/MessageRecords.h"
#include "sdk/requests/IdentityRecords.h"
#include "sdk/screens/TESSELUIViewController.h"
#include "sdk/screens/TESSEL_FeedBannerCell.h"
#include "sdk/screens/TESSEL_GameView.h"
#include "sdk/screens/TESSEL_PopupErrorMessageViewController.h"
#include "sdk/screens/TESSEL_PopupResultsLoadingViewController.h"
#include "sdk/screens/TESSEL_ProfileInfoCell.h"
#include "sdk/screens/TESSEL_ProfileTermsAndPolicyCell.h"
#include "sdk/social/SocialUser.h"
#include "sdk/social/TESSEL_MyProfile.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class HTMLDocumentViewController;
class TESSEL_ProfileGamesCell;
class TESSELUIMainViewController;

// What the profile screens ask of the data manager, the SDK core and the root controller; a
// test gives its own and posts the DM_* answers itself. Root operations get the screen's root
// (null before the root set itself) so the defaults reach the root that shows the screen.
struct TESSEL_ProfileCalls {
    // Data manager: requests answered by notifications.
    std::function<void(SocialUser const& user)> fetchProfileBatch;
    std::function<void(int bannerType)> fetchBanner;
    std::function<void(std::string const& name)> fetchDocument;
    std::function<void(SocialUser const& user)> deleteFriend;
    std::function<void(std::string const& quarryId)> blockUser;
    std::function<void(std::string const& quarryId, std::string const& message)>
        reportUserWithMessage;
    std::function<void()> userLogout;
    std::function<void()> fbLogout;
    std::function<void()> cancelAllPendingNetworkRequests;
    // The settings screen's one change of the kind, and what its editors read.
    std::function<void(int kind, platform::Value const& values)> saveProfileSettings;
    std::function<bool()> isFBLoggedIn;
    std::function<std::optional<IdentityAvatarGallery>()> avatarGallery;
    // Data manager: texts and links.
    std::function<std::string(std::optional<double> lastLogin)> getLastLoginString;
    std::function<std::string(SocialUser const& user)> getFullnameString;
    std::function<std::string()> getMoreGamesLink;
    std::function<std::string(int productId)> getProductLink;
    // SDK core.
    std::function<std::optional<SocialUser>()> currentUser;
    std::function<bool(int sellId, int productId)> isAppLaunchableOnDevice;
    std::function<std::string()> gameName;
    std::function<bool()> isConnectedToNetwork;
    std::function<bool(std::string const& link)> openURL;
    std::function<void(int eventId, int keyType1, std::string const& value1, int keyType2,
                       std::string const& value2)>
        logQKServer;
    // Root controller.
    std::function<void(TESSELUIMainViewController* root, std::shared_ptr<TESSEL_MyProfile> profile)>
        goToProfileSettings;
    std::function<void(TESSELUIMainViewController* root)> goBackToPreviousScreen;
    std::function<void(TESSELUIMainViewController* root)> exitAndGoToGamePlay;
    std::function<void(TESSELUIMainViewController* root)> goToFriends;
    std::function<void(TESSELUIMainViewController* root, bool force)>
        goToFriendsWithForceToMyFriends;
    std::function<int(TESSELUIMainViewController* root)> uiMode;
    std::function<float(TESSELUIMainViewController* root)> navBarHeight;
    std::function<platform::ui::Rect(TESSELUIMainViewController* root)> mainRect;
    // The background's height for the wanted one (tablet layout).
    std::function<float(TESSELUIMainViewController* root, float wantedHeight)> resizeBGImage;
    // Landscape as the device utilities report it.
    std::function<bool()> isLandscape;
    // The status bar's orientation as the device utilities recorded it (3 and 4 landscape).
    std::function<int()> statusBarOrientation;

    // The shared data manager, the core's functions and the given root.
    static TESSEL_ProfileCalls sdk();
};

class TESSEL_ProfileViewController : public TESSELUIViewController,
                                     public platform::ui::LayoutOwner,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate,
                                     public TESSEL_ProfileInfoCellDelegate,
                                     public TESSEL_ProfileTermsAndPolicyCellDelegate,
                                     public TESSEL_FeedBannerCellDelegate,
                                     public TESSEL_GameViewDelegate,
                                     public TESSEL_PopupResultsLoadingDelegate,
                                     public TESSEL_PopupErrorMessageDelegate {
public:
    static constexpr char LAYOUT_NAME[] = "TESSEL_ProfileViewController";
    static constexpr float WIDTH = 320;
    static constexpr float HEIGHT = 400;
    // Header heights: the expanded header is the own profile's first layout.
    static constexpr float INFO_EXPANDED_HEIGHT = 165;
    static constexpr float INFO_HEIGHT = 150;
    static constexpr float BANNER_HEIGHT = 60;
    static constexpr float TERMS_HEIGHT = 80;
    // The tile that opens the more-games catalogue.
    static constexpr int MORE_GAMES_ID = 1;
    static constexpr int OWN_BANNER_TYPE = 11;
    static constexpr int OTHER_BANNER_TYPE = 12;
    static constexpr int OWN_BANNER_EVENT = 80059;
    static constexpr int OTHER_BANNER_EVENT = 80056;

    explicit TESSEL_ProfileViewController(std::string layoutName = LAYOUT_NAME,
                                          TESSEL_ProfileCalls calls = TESSEL_ProfileCalls::sdk());
    ~TESSEL_ProfileViewController() override;

    char const* screenClassName() const { return "TESSEL_ProfileViewController"; }
    std::string const& getNibName() const { return mNibName; }

    // ---- Screen hooks
    std::string getNavTitle() override;
    void viewWillAppear(bool animated) override;
    void openingView() override;
    void closingView() override;
    void orientationChanged() override;
    void reloadData() override;

    // ---- Own operations, overridden by the friend profile
    virtual void reloadProfile();
    virtual void specificOpening();
    virtual void specificClosing();
    virtual void removeDataManagerObservers();
    virtual void setupProfileInfoCell(TESSEL_ProfileInfoCell& cell);
    virtual void setupProfileGamesCell(TESSEL_ProfileGamesCell& cell);
    virtual std::shared_ptr<platform::ui::TableViewCell> getProfileInfoCell(
        platform::ui::IndexPath path);
    virtual std::shared_ptr<platform::ui::TableViewCell> getBannerCell(
        platform::ui::IndexPath path);
    virtual std::shared_ptr<platform::ui::TableViewCell> getProfileGamesCell(
        platform::ui::IndexPath path);
    virtual std::shared_ptr<platform::ui::TableViewCell> getProfileTermsAndPolicyCell(
        platform::ui::IndexPath path);
    virtual float getProfileInfoCellHeight();
    virtual float getProfileGamesCellHeight();
    virtual float getBannerCellHeight();
    virtual float getProfileTermsAndPolicyCellHeight();
    void displayHTMLModalView(std::string const& html);
    void placeWebViewController();
    void resetFrames();
    void backPressed();
    void backTouchDown();
    void backTouchUp();

    // ---- Data-manager answers
    virtual void handleMyProfileDataRetrieved(platform::Value const& userInfo);
    virtual void handleBannerRetrieved(platform::Value const& userInfo);
    virtual void handleDocumentRetrieved(platform::Value const& userInfo);

    // ---- What the header rows call
    void switchLayout() override;
    void editPressed(platform::ui::View* sender) override;
    virtual void editSetting(platform::ui::IndexPath path);
    void logout() override;
    // ---- What the links row calls
    void showTermsOfUse() override;
    void showPrivacyPolicy() override;
    void showAbout() override;
    // ---- The banner row and the game tiles
    void bannerSelected() override;
    void buyAction(int productId, int sellId) override;
    void showLaunchErrorPopup(int productId, int sellId) override;

    // ---- Popups
    void resultsLoadingCancelled() override;
    bool errorPopupClickedButtonAtIndex(int index) override;
    using TESSEL_PopupErrorMessageDelegate::errorPopupClickedButtonAtIndex;

    // ---- Table
    int numberOfRows(platform::ui::TableView& table, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                            platform::ui::IndexPath path) override;
    float heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

    // ---- LayoutOwner
    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

    // Whether the profile shown is the signed-in player's own.
    bool isOwnProfile() const;

    // ---- State
    std::shared_ptr<platform::ui::TableView> mMainTableView;
    std::shared_ptr<platform::ui::Label> mPageTitle;
    std::shared_ptr<platform::ui::View> mBackView;
    // NO here selects the expanded header; the friend profile reads it the other way round.
    bool mUseExpandedInfo = false;
    std::shared_ptr<TESSEL_MyProfile> mCurrentUser;
    // Tiles in display order; none before the first answer.
    std::optional<std::vector<GameInfo>> mGames;
    std::shared_ptr<HTMLDocumentViewController> webViewController;
    // Cancelling the loading popup leaves the screen (the profile was loading) or stays.
    bool canCancelReload = true;
    int gameSellId = 0;
    int gameProdId = 0;
    std::optional<Banner> mProfileBanner;
    platform::ui::Rect mWebViewOriginalRect;
    std::shared_ptr<platform::ui::View> mBackBtnNotPressed;
    std::shared_ptr<platform::ui::View> mBackBtnPressed;
    // The touch over the back images.
    std::shared_ptr<platform::ui::Button> mBackButton;
    TESSEL_ProfileCalls mCalls;

protected:
    void loadView() override;
    void viewDidLoad() override;
    // Shows the loading popup and asks for the legal document of that name.
    void fetchDocument(std::string const& name);
    // Removes and releases an open document view.
    void removeWebView();
    // The generic error popup.
    void showGenericError();

    std::string mNibName;
};
