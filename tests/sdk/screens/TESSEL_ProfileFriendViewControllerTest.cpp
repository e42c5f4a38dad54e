// Another player's profile driven in-process with recording calls and the data manager's
// answers posted by the test: two rows then three with a banner, the compact header first and
// the expanded one by friendship, the facts a stranger does not show, the games row's title,
// no more-games tile, the remove question and its answers, blocking landing on the own friends
// list, reports, a cancelled load, a tile's launch error, popups closed with the screen, the
// root's screen 4, a screenshot, and the real data manager on the backend and account fakes.
#include "sdk/screens/TESSEL_ProfileFriendViewController.h"

#include "content/BundleBuilder.h"
#include "content/demo/SocialProfileListPictures.h"
#include "content/demo/SocialProfileRowPictures.h"
#include "content/demo/SocialReportPictures.h"
#include "content/demo/SocialRowPictures.h"
#include "platform/app/NotificationCenter.h"
#include "sdk/screens/TESSELUIMainViewController.h"
#include "sdk/screens/TESSEL_PopupMessageManager.h"
#include "sdk/screens/TESSEL_ProfileGamesCell.h"
#include "sdk/screens/TESSEL_RootPieces.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/screens/TESSEL_UILayout.h"
#include "sdk/social/TESSEL_DataManager.h"
#include "support/AccountScreenStage.h"
#include "support/AccountStage.h"
#include "support/BuildPaths.h"
#include "support/HeldPictures.h"
#include "support/ImageFiles.h"
#include "support/ProfileAnswers.h"
#include "support/SocialTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::Value;
using platform::ui::IndexPath;

// The other player's two ids differ, so a recorded line shows which one a call was given: removing
// a friend uses "200", blocking and reporting use "q-200".
constexpr char OWN_ID[] = "100";
constexpr char OTHER_ID[] = "200";
constexpr char OTHER_QUARRY[] = "q-200";
// A fixed text, so the checks do not depend on the clock.
constexpr char LAST_LOGIN[] = "Last seen 3 days ago";

// The manager is shared by the whole process, so a popup left up by one case would still be there
// in the next; the cases and the fixture close what they open.
TESSEL_PopupMessageManager& popups() {
    return *TESSEL_PopupMessageManager::getSharedInstance();
}

// An is_friend of 2 makes a friend; 1 and 0 both get the stranger's header. The last login is set
// for all of them, so its absence from a stranger's facts comes from the friendship and not from
// missing data. The number of three spaces is there to be left out of the facts.
SocialUser player(int isFriend) {
    SocialUser user;
    user.qkmobileUserId = OTHER_ID;
    user.quarryId = OTHER_QUARRY;
    user.displayname = "Mira";
    user.first_name = "Mira";
    user.last_name = "Vale";
    user.gender = 1;
    user.email = "mira@example.com";
    user.mobileNumber = "   ";
    user.is_friend = isFriend;
    user.lastLogin = 1.7e9;
    return user;
}

// Mind the order of the two ids: the first names the product in links, the second decides by being
// odd or even whether the game can be launched here.
GameInfo game(int productId, int sellId, char const* title) {
    GameInfo info;
    info.m_productId = productId;
    info.m_sellId = sellId;
    info.m_title = title;
    return info;
}

// Every call the screen makes, recorded as one line; the look-ups answer fixed values.
TESSEL_ProfileCalls recordingCalls(std::vector<std::string>& log) {
    // The recorded calls write through a reference to the caller's log, so the log must outlive
    // the screen that holds them. The note helper is copied into each call because the local one
    // ends with this function.
    TESSEL_ProfileCalls calls;
    auto note = [&log](std::string line) { log.push_back(std::move(line)); };
    calls.fetchProfileBatch = [note](SocialUser const& user) {
        note("fetchProfileBatch " + user.qkmobileUserId.value_or("none"));
    };
    calls.fetchBanner = [note](int type) { note("fetchBanner " + std::to_string(type)); };
    calls.fetchDocument = [note](std::string const& name) { note("fetchDocument " + name); };
    calls.deleteFriend = [note](SocialUser const& user) {
        note("deleteFriend " + user.qkmobileUserId.value_or("none"));
    };
    calls.blockUser = [note](std::string const& quarryId) { note("blockUser " + quarryId); };
    calls.reportUserWithMessage = [note](std::string const& quarryId, std::string const& message) {
        note("reportUser " + quarryId + " " + message);
    };
    calls.userLogout = [note] { note("userLogout"); };
    calls.fbLogout = [note] { note("fbLogout"); };
    calls.cancelAllPendingNetworkRequests = [note] { note("cancelAllPendingNetworkRequests"); };
    // Without a date the answer is empty text, so a fact can only show the fixed text when the
    // player has a last login.
    calls.getLastLoginString = [](std::optional<double> date) {
        return date ? std::string(LAST_LOGIN) : std::string();
    };
    calls.getFullnameString = [](SocialUser const& user) {
        return user.first_name.value_or("") + " " + user.last_name.value_or("");
    };
    calls.getMoreGamesLink = [] { return std::string("https://games.example/more"); };
    calls.getProductLink = [](int productId) {
        return "https://games.example/product/" + std::to_string(productId);
    };
    // The signed-in player has an id of their own, 100, so the screen cannot take the shown
    // player, 200, for the own profile.
    calls.currentUser = [] {
        SocialUser own;
        own.qkmobileUserId = OWN_ID;
        own.displayname = "Me";
        return std::optional<SocialUser>(own);
    };
    // Odd sell ids launch on this device.
    calls.isAppLaunchableOnDevice = [](int sellId, int) { return sellId % 2 == 1; };
    calls.gameName = [] { return std::string("Skyvault"); };
    calls.isConnectedToNetwork = [] { return true; };
    // Answers true, as if the link had opened.
    calls.openURL = [note](std::string const& link) {
        note("openURL " + link);
        return true;
    };
    calls.logQKServer = [note](int eventId, int, std::string const&, int, std::string const&) {
        note("logQKServer " + std::to_string(eventId));
    };
    calls.goToProfileSettings = [note](TESSELUIMainViewController*,
                                       std::shared_ptr<TESSEL_MyProfile>) {
        note("goToProfileSettings");
    };
    calls.goBackToPreviousScreen = [note](TESSELUIMainViewController*) {
        note("goBackToPreviousScreen");
    };
    calls.exitAndGoToGamePlay = [note](TESSELUIMainViewController*) {
        note("exitAndGoToGamePlay");
    };
    calls.goToFriends = [note](TESSELUIMainViewController*) { note("goToFriends"); };
    calls.goToFriendsWithForceToMyFriends = [note](TESSELUIMainViewController*, bool force) {
        note(std::string("goToFriendsWithForceToMyFriends ") + (force ? "YES" : "NO"));
    };
    // The layout figures are fixed here and not asked of the root, so the expected row heights
    // hold whatever the root's real size is.
    calls.uiMode = [](TESSELUIMainViewController*) { return int(CORVID_UI_MODE_PORTRAIT_PHONE); };
    calls.navBarHeight = [](TESSELUIMainViewController*) { return 44.0f; };
    calls.mainRect = [](TESSELUIMainViewController*) { return platform::ui::Rect{0, 0, 320, 480}; };
    calls.resizeBGImage = [](TESSELUIMainViewController*, float wanted) { return wanted; };
    calls.isLandscape = [] { return false; };
    return calls;
}

// The screen has handled the answer when this returns; some tests check right after it without
// settling.
void post(char const* name, Value const& userInfo) {
    platform::NotificationCenter::defaultCenter().post(name, userInfo);
}

// The screen over the account screens' stage (texts, pictures, a window), with a root of the
// social UI for its popups and the rows' own pictures in the bundle.
class FriendProfile : public ::testing::Test {
protected:
    // The bundle is filled before the root and the screen are made, since their views and rows
    // take pictures from it. The screen comes last because fresh() hands it the root.
    FriendProfile() {
        content::BundleBuilder bundle(testsupport::demoSourcesFolder(),
                                      stage.sdk.folders.bundle().path());
        content::demo::social::writeSocialRowPictures(bundle);
        content::demo::social::writeSocialReportPictures(bundle);
        content::demo::social::writeSocialProfileRowPictures(bundle);
        content::demo::social::writeSocialProfileListPictures(bundle);
        EXPECT_TRUE(bundle.errors().empty()) << bundle.errors().front();
        root = std::make_shared<TESSELUIMainViewController>();
        root->setTESSELUIMode(CORVID_UI_MODE_PORTRAIT_PHONE);
        root->view();
        fresh();
    }
    // Popups are closed first, while the screen they answer to still exists, because their manager
    // outlives the fixture. The screen then goes before the root it was given as a plain pointer.
    ~FriendProfile() override {
        popups().closePopupErrorMessage();
        popups().closePopupMessage();
        screen->view()->removeFromSuperview();
        screen.reset();
        root.reset();
    }

    // A new screen in the window: nothing kept from an earlier showing.
    void fresh() {
        // The old view leaves the window before its screen is replaced. On the first call, from
        // the constructor, there is no old screen. The log is not cleared here, so a case that
        // compares it whole clears it itself.
        if (screen)
            screen->view()->removeFromSuperview();
        screen = std::make_shared<TESSEL_ProfileFriendViewController>(
            TESSEL_ProfileViewController::LAYOUT_NAME, recordingCalls(log));
        screen->setRootControllerDelegate(root.get());
        stage.show(*screen->view(), {0, 0});
    }

    // Opens the screen on the player, as the root does.
    void open(SocialUser const& user) {
        // The player is set first because opening fetches for the current one: with the order
        // turned round the batch would be asked for nobody or for the previous player. The screen
        // is left loading, with its table hidden, until an answer is posted.
        screen->setMCurrentUser(user);
        screen->openingView();
        stage.settle();
    }
    // The data manager's profile answer: the player's record and owned games.
    void answerProfile(SocialUser const& user, std::vector<GameInfo> const& games) {
        // Goes the way the data manager's answer goes, as a notification, so it has an effect only
        // while the screen is listening.
        post(DM_PROFILE_DATA_RETRIEVED, testsupport::profileAnswer(TESSEL_MyProfile(user), games));
        stage.settle();
    }
    // A banner with a picture, or none when the bytes are empty.
    void answerBanner(Value::Bytes image = {}) {
        // An answer without bytes still counts as a banner and brings the third row; only the
        // picture is missing.
        Banner banner;
        banner.m_iBannerId = 31;
        banner.m_URL = "https://games.example/product/9";
        banner.m_ImgData = std::move(image);
        post(DM_BANNER_RETRIEVED, testsupport::bannerAnswer({banner}));
        stage.settle();
    }
    // Opened on the player and answered, header compact.
    void shown(int isFriend, std::vector<GameInfo> const& games = {}) {
        open(player(isFriend));
        answerProfile(player(isFriend), games);
    }
    // Relies on the header being compact, as it is after each opening. The header is a different
    // cell afterwards, so call header() again and do not keep the old pointer.
    void expand() {
        screen->switchLayout();
        stage.settle();
    }
    // The expanded headers are found through this cast as well, since they derive from the compact
    // one; kind() tells them apart. The result is null when the row is not there, so tests assert
    // it before use.
    TESSEL_ProfileFriendInfoCell* header() const {
        return dynamic_cast<TESSEL_ProfileFriendInfoCell*>(
            screen->mMainTableView->cellForRow({0, 0}));
    }
    TESSEL_ProfileGamesCell* gamesRow() const {
        return dynamic_cast<TESSEL_ProfileGamesCell*>(screen->mMainTableView->cellForRow({0, 1}));
    }
    // Rows and heights are asked of the screen directly, not of the table, so a row past the end
    // can be asked about too.
    int rows() const { return screen->numberOfRows(*screen->mMainTableView, 0); }
    float height(int row) const {
        return screen->heightForRow(*screen->mMainTableView, IndexPath{0, row});
    }
    bool logged(std::string const& line) const {
        return std::find(log.begin(), log.end(), line) != log.end();
    }
    // The shown facts' values, in order.
    std::vector<std::string> facts() const {
        // Entries left out for this player stay in the list but hidden, so they are skipped. The
        // header must exist: there is no null check here.
        std::vector<std::string> values;
        for (auto const& entry : header()->mEntries) {
            if (!entry->isHidden())
                values.push_back(entry->mDataLbl->text());
        }
        return values;
    }
    // Null when no error popup is up, which is how the tests see that one has closed.
    TESSEL_PopupErrorMessageViewController* errorPopup() const { return popups().current(); }
    std::string errorTitle() const { return errorPopup() ? errorPopup()->getPopupTitle() : ""; }

    testsupport::AccountScreenStage stage;
    // No picture is fetched: the test answers what the rows and tiles ask for.
    testsupport::HeldPictures pictures;
    std::shared_ptr<TESSELUIMainViewController> root;
    // Declared before the screen, so it is there when the constructor makes the recording calls
    // and is destroyed after the screen that writes to it.
    std::vector<std::string> log;
    std::shared_ptr<TESSEL_ProfileFriendViewController> screen;
};

TEST_F(FriendProfile, TwoRowsThenThreeWithABannerAndTheHeaderStartsCompactThenExpandsByFriendship) {
    struct Case {
        char const* label;
        int isFriend;
        float expandedHeight;
        char const* expandedKind;
        bool removeLink;
    };
    for (Case const c :
         {Case{"friend", 2, 184, "TESSEL_ProfileFriendInfoExpandedCell", true},
          Case{"stranger", 1, 150, "TESSEL_ProfileNotFriendInfoExpandedCell", false},
          Case{"not known", 0, 150, "TESSEL_ProfileNotFriendInfoExpandedCell", false}}) {
        SCOPED_TRACE(c.label);
        // A new screen per case, so neither the banner nor the expanded header of the previous
        // case is carried over.
        fresh();
        log.clear();
        shown(c.isFriend, {game(7, 3, "Runner")});
        EXPECT_EQ(screen->getNavTitle(), TESSEL_Text(TESSEL_CAT_FRIENDS_STR));
        EXPECT_EQ(screen->mPageTitle->text(), TESSEL_Text(TESSEL_FRIENDS_PROFILE_STR));
        EXPECT_FALSE(screen->mBackView->isHidden());
        EXPECT_FALSE(screen->mMainTableView->isHidden());
        EXPECT_EQ(rows(), 2);
        EXPECT_EQ(height(0), 133);
        // No banner has been answered yet, so the third row has no height; after answerBanner()
        // the same call gives 60.
        EXPECT_EQ(height(2), 0);
        ASSERT_NE(header(), nullptr);
        EXPECT_STREQ(header()->kind(), "TESSEL_ProfileFriendInfoCell");

        expand();
        EXPECT_EQ(height(0), c.expandedHeight);
        ASSERT_NE(header(), nullptr);
        EXPECT_STREQ(header()->kind(), c.expandedKind);
        // A stranger's header may lack the remove button or only hide it; both count as no link.
        EXPECT_EQ(header()->mRemoveBtn != nullptr && !header()->mRemoveBtn->isHidden(),
                  c.removeLink);
        ASSERT_NE(header()->mBlockBtn, nullptr);
        ASSERT_NE(header()->mReportBtn, nullptr);
        EXPECT_FALSE(header()->mBlockBtn->isHidden());
        EXPECT_FALSE(header()->mReportBtn->isHidden());
        // The cast brings the screen to the type of the stored pointer, so the two compare as the
        // same object.
        EXPECT_EQ(header()->mDelegate, static_cast<TESSEL_TableViewCellDelegate*>(screen.get()));

        answerBanner();
        EXPECT_EQ(rows(), 3);
        EXPECT_EQ(height(2), 60);
        EXPECT_EQ(height(3), 0);
        // Asking past the last row gives no cell and must not fail.
        EXPECT_EQ(screen->cellForRow(*screen->mMainTableView, {0, 3}), nullptr);

        // Each opening starts compact again.
        open(player(c.isFriend));
        // Checked before any answer: the opening itself puts the height back. The answer after it
        // keeps the next case from starting in the middle of a load.
        EXPECT_EQ(height(0), 133);
        answerProfile(player(c.isFriend), {});
    }
}

TEST_F(FriendProfile, AFriendsHeaderShowsTheLastLoginFirstAndAStrangersNone) {
    struct Case {
        char const* label;
        int isFriend;
        bool expanded;
        std::vector<std::string> facts;
    };
    // The player's gender of 1 is shown by this text.
    std::string const female = TESSEL_Text(TESSEL_PROFILE_SETTINGS_FEMALE_STR);
    // No case lists a phone number: the one of blanks is dropped, whatever the friendship or the
    // layout.
    std::vector<Case> const cases{
        {"friend", 2, false, {LAST_LOGIN, "Mira Vale", female, "mira@example.com"}},
        {"friend expanded", 2, true, {LAST_LOGIN, "Mira Vale", female, "mira@example.com"}},
        {"stranger", 1, false, {"Mira Vale", female, "mira@example.com"}},
        {"stranger expanded", 1, true, {"Mira Vale", female, "mira@example.com"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.label);
        // The same screen serves all cases, each opening undoing the expansion of the one before.
        shown(c.isFriend);
        if (c.expanded)
            expand();
        ASSERT_NE(header(), nullptr);
        EXPECT_EQ(header()->mUserNameLbl->text(), "Mira");
        EXPECT_EQ(facts(), c.facts);
    }
}

TEST_F(FriendProfile,
       TheGamesRowIsTitledWithThePlayersNameEvenAfterReappearingWithoutAMoreGamesTile) {
    // Sell id 2 is even and cannot be launched, 3 is odd and can, so product 8 moves ahead of 7.
    // The size of 2 checked below shows that no more-games tile was added.
    shown(2, {game(7, 2, "Cannot launch"), game(8, 3, "Launches")});
    ASSERT_NE(gamesRow(), nullptr);
    EXPECT_EQ(gamesRow()->mTitleLbl->text(), "Mira's Games");
    ASSERT_TRUE(screen->mGames.has_value());
    ASSERT_EQ(screen->mGames->size(), 2u);
    EXPECT_EQ((*screen->mGames)[0].m_productId, 8);
    EXPECT_EQ((*screen->mGames)[1].m_productId, 7);
    // The whole log is compared, so this also shows that the load recorded nothing beyond these
    // two fetches, in this order.
    EXPECT_EQ(log, (std::vector<std::string>{"fetchProfileBatch 200", "fetchBanner 12"}));
    // Reappearing, the screen and its rows keep this player's titles.
    screen->viewWillAppear(false);
    EXPECT_EQ(screen->mPageTitle->text(), TESSEL_Text(TESSEL_FRIENDS_PROFILE_STR));
    ASSERT_NE(gamesRow(), nullptr);
    EXPECT_EQ(gamesRow()->mTitleLbl->text(), "Mira's Games");

    // A name made of markup or the placeholder itself is shown as it is.
    SocialUser odd = player(2);
    // The name holds the very placeholder it is put in place of, so a second replacement or a
    // markup pass would change the title.
    odd.displayname = "<b>%USERNAME%</b>";
    open(odd);
    answerProfile(odd, {});
    ASSERT_NE(gamesRow(), nullptr);
    EXPECT_EQ(gamesRow()->mTitleLbl->text(), "<b>%USERNAME%</b>'s Games");
}

TEST_F(FriendProfile, TheRemoveQuestionRemovesOnlyThroughItsSecondButton) {
    enum class Press { First, Second, Close };
    struct Case {
        char const* label;
        Press press;
        bool deletes;
    };
    for (Case const c : {Case{"cancel", Press::First, false}, Case{"remove", Press::Second, true},
                         Case{"close", Press::Close, false}}) {
        SCOPED_TRACE(c.label);
        shown(2);
        expand();
        // Drops the lines of the load, so that the comparison below sees only what the popup's
        // buttons cause.
        log.clear();
        ASSERT_NE(header(), nullptr);
        header()->removePressed();
        ASSERT_NE(errorPopup(), nullptr);
        EXPECT_EQ(errorTitle(), TESSEL_Text(TESSEL_FRIEND_REMOVE_CONFIRMATION_STR));
        EXPECT_NE(errorPopup()->mMessageLblView->text().find("Mira"), std::string::npos);
        EXPECT_EQ(errorPopup()->mButton1View->title(), TESSEL_Text(TESSEL_GMAIL_CANCEL_STR));
        EXPECT_EQ(errorPopup()->mButton2View->title(), TESSEL_Text(TESSEL_NEWS_REMOVE_STR));
        EXPECT_TRUE(errorPopup()->mErrorImgView->isHidden());
        // The first button and the closing mark must both leave the friend alone, so an unintended
        // way out of the question removes nobody.
        if (c.press == Press::First)
            errorPopup()->button1Pressed();
        else if (c.press == Press::Second)
            errorPopup()->button2Pressed();
        else
            errorPopup()->dismissPopup();
        EXPECT_EQ(errorPopup(), nullptr);
        EXPECT_EQ(log, c.deletes ? std::vector<std::string>{"deleteFriend 200"}
                                 : std::vector<std::string>{});
        // Only a confirmed removal puts up the waiting popup; the other two ways leave nothing on
        // the screen.
        EXPECT_EQ(popups().popupMessageViewController() != nullptr, c.deletes);
        // A refusal is posted to end the wait: it takes the waiting popup away and brings an error
        // popup, which the line after closes before the next case.
        if (c.deletes)
            post(DM_DELETE_FRIEND_FETCHED, testsupport::dict({{"deleteFriend:", "0"}}));
        popups().closePopupErrorMessage();
    }
}

TEST_F(FriendProfile, ASuccessfulRemovalLeavesForTheFriendsListAndAFailedOneStaysWithTheError) {
    struct Case {
        char const* label;
        Value answer;
        bool leaves;
    };
    // A text of "1" and a true flag both count as removed. "0" and an empty value both count as
    // failed, so a missing answer is never taken for success.
    for (Case const& c :
         {Case{"removed", Value("1"), true}, Case{"refused", Value("0"), false},
          Case{"yes as a flag", Value(true), true}, Case{"no answer", Value(), false}}) {
        SCOPED_TRACE(c.label);
        shown(2);
        expand();
        log.clear();
        // Enters behind the question, as its second button does, so that each case is about the
        // server's answer alone.
        screen->confirmRemoveFriend();
        ASSERT_NE(popups().popupMessageViewController(), nullptr);
        EXPECT_EQ(popups().popupMessageViewController()->mTitleLblView->text(),
                  TESSEL_Text(TESSEL_FRIENDS_DELETING_FRIEND_STR));
        post(DM_DELETE_FRIEND_FETCHED, testsupport::dict({{"deleteFriend:", c.answer}}));
        EXPECT_EQ(popups().popupMessageViewController(), nullptr);
        // Leaving and the error popup exclude each other: each answer gives exactly one of them.
        EXPECT_EQ(logged("goToFriends"), c.leaves);
        EXPECT_EQ(errorPopup() != nullptr, !c.leaves);
        if (!c.leaves) {
            EXPECT_EQ(errorTitle(), TESSEL_Text(TESSEL_LOGIN_SOMETHING_WENT_WRONG_STR));
        }
        // Answered once: a second answer finds nobody listening.
        log.clear();
        post(DM_DELETE_FRIEND_FETCHED, testsupport::dict({{"deleteFriend:", "1"}}));
        EXPECT_EQ(log, std::vector<std::string>{});
        popups().closePopupErrorMessage();
    }
}

// A block's result popup, however it goes, lands on the own friends list; a report's only closes.
TEST_F(FriendProfile, ABlockLandsOnTheOwnFriendsListAndAReportsResultOnlyCloses) {
    enum class Press { Button, Close };
    struct Case {
        char const* label;
        bool block;
        int isFriend;
        char const* answer;
        Press press;
        // The key of the popup's title. It tells a result from a refusal, as both come in the same
        // kind of popup.
        int title;
        bool lands;
    };
    // A block lands on the friends list whether its popup is answered or closed, since the player
    // is blocked by then. A refused block stays, and so does a report with either answer.
    std::vector<Case> const cases{
        {"blocked, OK", true, 1, "1", Press::Button, TESSEL_FRIEND_SENDING_BLOCK_STR, true},
        {"blocked, closed", true, 2, "1", Press::Close, TESSEL_FRIEND_SENDING_BLOCK_STR, true},
        {"block refused", true, 1, "0", Press::Button, TESSEL_LOGIN_SOMETHING_WENT_WRONG_STR,
         false},
        {"reported, OK", false, 2, "1", Press::Button, TESSEL_FRIEND_SENDING_REPORT_STR, false},
        {"reported, closed", false, 1, "1", Press::Close, TESSEL_FRIEND_SENDING_REPORT_STR, false},
        {"report refused", false, 2, "0", Press::Button, TESSEL_LOGIN_SOMETHING_WENT_WRONG_STR,
         false},
    };
    // The signs that markup would alter are in the message on purpose: it must reach the call as
    // typed.
    std::string const message = "took my run & <laughed>";
    for (Case const& c : cases) {
        SCOPED_TRACE(c.label);
        shown(c.isFriend);
        expand();
        log.clear();
        ASSERT_NE(header(), nullptr);
        if (c.block) {
            header()->blockUser();
            // The id handed over is "q-200", not "200": a block is addressed by the quarry id,
            // where a removal uses the other one.
            EXPECT_EQ(log, std::vector<std::string>{std::string("blockUser ") + OTHER_QUARRY});
            post(DM_USER_BLOCKED, testsupport::dict({{"blockUser:", c.answer}}));
        } else {
            header()->reportUserWithMessage(message);
            EXPECT_EQ(log, std::vector<std::string>{std::string("reportUser ") + OTHER_QUARRY +
                                                    " " + message});
            post(DM_USER_REPORTED, testsupport::dict({{"reportUser:withMessage:", c.answer}}));
        }
        ASSERT_NE(errorPopup(), nullptr);
        EXPECT_EQ(errorTitle(), TESSEL_Text(c.title));
        if (c.press == Press::Button)
            errorPopup()->button1Pressed();
        else
            errorPopup()->dismissPopup();
        EXPECT_EQ(errorPopup(), nullptr);
        // With the log cleared beforehand, the first line is the block or report itself and
        // landing adds the second; a count of 1 shows that closing the popup caused nothing else.
        EXPECT_EQ(log.size(), c.lands ? 2u : 1u);
        EXPECT_EQ(logged("goToFriendsWithForceToMyFriends YES"), c.lands);
    }
}

TEST_F(FriendProfile, CancellingTheLoadStaysOnTheScreenWithTheTableHidden) {
    // No answer is posted, so the screen stays in its loading state, with the popup up and the
    // table hidden.
    open(player(2));
    ASSERT_NE(popups().popupMessageViewController(), nullptr);
    EXPECT_EQ(popups().popupMessageViewController()->mTitleLblView->text(),
              TESSEL_Text(TESSEL_PROFILE_SETTINGS_LOADING_STR));
    EXPECT_TRUE(screen->mMainTableView->isHidden());
    log.clear();
    popups().popupMessageViewController()->cancelPressed();
    // Cancelling drops the requests but does not leave: a step back would have been recorded as a
    // second line.
    EXPECT_EQ(log, std::vector<std::string>{"cancelAllPendingNetworkRequests"});
    EXPECT_EQ(popups().popupMessageViewController(), nullptr);
    EXPECT_TRUE(screen->mMainTableView->isHidden());
    // A late answer is not taken.
    answerProfile(player(2), {game(7, 3, "Runner")});
    EXPECT_TRUE(screen->mMainTableView->isHidden());
    EXPECT_EQ(log, std::vector<std::string>{"cancelAllPendingNetworkRequests"});
}

TEST_F(FriendProfile, ATilesLaunchErrorStillGetsTheGameAfterABlockOrARemoveQuestion) {
    struct Case {
        char const* label;
        int popupTypeBefore;
    };
    for (Case const c :
         {Case{"fresh", TESSEL_ProfileFriendViewController::POPUP_REMOVE},
          Case{"after a block", TESSEL_ProfileFriendViewController::POPUP_BLOCK_RESULT},
          Case{"after a report", TESSEL_ProfileFriendViewController::POPUP_REPORT_RESULT}}) {
        SCOPED_TRACE(c.label);
        shown(2, {game(7, 2, "Cannot launch")});
        // Set by hand to what an earlier popup leaves behind. The launch popup's button must not
        // be read by that value, or it could remove the friend or leave for the friends list in
        // place of opening the game.
        screen->mPopupType = c.popupTypeBefore;
        log.clear();
        // The link is built from the product id, the first argument, so the log must end in
        // product/7 and not product/2.
        screen->showLaunchErrorPopup(7, 2);
        ASSERT_NE(errorPopup(), nullptr);
        errorPopup()->button1Pressed();
        stage.settle();
        EXPECT_EQ(errorPopup(), nullptr);
        EXPECT_EQ(log, std::vector<std::string>{"openURL https://games.example/product/7"});

        log.clear();
        // The same popup once more, now closed instead of answered: this must open nothing.
        screen->showLaunchErrorPopup(7, 2);
        ASSERT_NE(errorPopup(), nullptr);
        errorPopup()->dismissPopup();
        stage.settle();
        EXPECT_EQ(log, std::vector<std::string>{});
    }
}

TEST_F(FriendProfile, ClosingTheScreenClosesTheExpandedHeadersBlockAndReportPopups) {
    struct Case {
        char const* label;
        int isFriend;
        bool report;
    };
    for (Case const c : {Case{"friend, block", 2, false}, Case{"friend, report", 2, true},
                         Case{"stranger, block", 1, false}, Case{"stranger, report", 1, true}}) {
        SCOPED_TRACE(c.label);
        shown(c.isFriend);
        expand();
        // Taken once and used on both sides of closingView(), because the popups being checked
        // belong to this very row.
        TESSEL_ProfileFriendInfoCell* const row = header();
        ASSERT_NE(row, nullptr);
        if (c.report)
            row->reportPressed();
        else
            row->blockPressed();
        // Each case opens one of the two, so either is enough here; after closing both must be
        // gone.
        EXPECT_TRUE(row->popupBlockUserViewController || row->popupReportUserViewController);
        screen->closingView();
        EXPECT_EQ(row->popupBlockUserViewController, nullptr);
        EXPECT_EQ(row->popupReportUserViewController, nullptr);
        // Puts the view in the window again, so that the next case opens in the same setting as
        // the first.
        stage.show(*screen->view(), {0, 0});
    }
}

TEST_F(FriendProfile, TheRootsScreen4IsThisScreenAndTakesThePlayerItIsGiven) {
    // The screen is made from its class name, as the root makes its screens, so this fails if that
    // name is not registered for this class.
    std::shared_ptr<TESSELUIViewController> const made =
        MakeTESSELScreen(TESSEL_ProfileFriendViewController::CLASS_NAME,
                         TESSEL_ProfileViewController::LAYOUT_NAME, "stand-in");
    auto* const friendScreen = dynamic_cast<TESSEL_ProfileFriendViewController*>(made.get());
    ASSERT_NE(friendScreen, nullptr);
    // The player is handed over through this interface and not through the screen's class, so the
    // cast across to it has to succeed on the object made by name.
    auto* const ops = dynamic_cast<TESSEL_ProfileFriendScreenOps*>(made.get());
    ASSERT_NE(ops, nullptr);
    ops->setMCurrentUser(player(2));
    ASSERT_NE(friendScreen->mCurrentUser, nullptr);
    EXPECT_EQ(friendScreen->mCurrentUser->qkmobileUserId, std::optional<std::string>(OTHER_ID));
    EXPECT_TRUE(friendScreen->isFriend());
}

TEST_F(FriendProfile, AFriendsExpandedProfileIsDrawnWithItsLinksAndTiles) {
    SocialUser mira = player(2);
    IdentityAvatar avatar;
    avatar.imageUrlMedium = "http://127.0.0.1/mira.png";
    mira.avatar = avatar;
    // Sell ids 3 and 5 are odd and can be launched, 2 cannot, so the row shows tiles of both
    // sorts.
    std::vector<GameInfo> games{game(7, 3, "Runner"), game(8, 2, "Climber"), game(9, 5, "Glider")};
    for (GameInfo& info : games)
        info.m_imageUrl = "http://127.0.0.1/game" + std::to_string(info.m_productId) + ".png";
    // Tall enough for every row.
    screen->view()->setFrame({0, 0, 320, 520});
    screen->mMainTableView->setFrame({0, 51, 320, 469});
    open(mira);
    answerProfile(mira, games);
    expand();
    // The banner carries real picture bytes here, unlike in the other tests, so that its row has
    // something to draw.
    answerBanner(testsupport::encodePng(testsupport::gradientPicture(320, 50, false)));
    // The starting colour of the pictures handed out below.
    uint32_t colour = 0x3A7BD5;
    // Rows made again by the reloads left requests nobody waits for any more.
    while (!pictures.held.empty()) {
        pictures.answer(testsupport::solidPicture(colour));
        // Gives each picture another colour, so tiles can be told apart in the screenshot. The
        // mask keeps it within 24 bits: 0x3A7BD5 is followed by 0xC87E0F.
        colour = (colour * 7 + 0x2F1B3C) & 0xFFFFFF;
    }
    stage.settle();
    ASSERT_NE(header(), nullptr);
    EXPECT_STREQ(header()->kind(), "TESSEL_ProfileFriendInfoExpandedCell");
    // The header's picture is checked on the row as it is now, since only the latest row counts
    // after the reloads.
    EXPECT_NE(header()->mAvatarImg->image(), nullptr);
    for (int row = 0; row < 3; ++row)
        EXPECT_NE(screen->mMainTableView->cellForRow({0, row}), nullptr) << row;
    // Written before the text checks below, so a failure there can be looked at.
    ASSERT_TRUE(stage.screen.driver->writePng(
        (testsupport::AccountScreenStage::screenshotFolder() / "social_profile_friend.png")
            .string()));
    EXPECT_EQ(stage.screen.driver->contentProblems(), std::vector<std::string>{});
    // The three links are checked by their pixels: a button that exists but is drawn without its
    // words would pass the other tests.
    for (auto const& link : {header()->mRemoveBtn, header()->mBlockBtn, header()->mReportBtn})
        EXPECT_TRUE(stage.showsLightText(link->windowFrame()));
    EXPECT_TRUE(stage.showsLightText(screen->mPageTitle->windowFrame()));
}

// The screen with the SDK's own calls, the player signed in on the backend and account fakes: the
// real data manager's answers fill a friend's profile, and removing, reporting and blocking
// reach the servers.
TEST(FriendProfileOnTheFakes, AFriendsProfileIsFilledAndTheActionsReachTheServers) {
    testsupport::AccountStage stage;
    ASSERT_TRUE(stage.started) << stage.accounts->startFailure();
    // Drops a data manager left by an earlier test before signing in, so that the one used here is
    // made on this stage.
    TESSEL_DataManager::releaseSharedInstance();
    stage.signIn();
    ASSERT_TRUE(stage.ready());
    std::vector<std::string> left;
    // The SDK's own calls with a single one replaced. The screen gets no root here, so leaving for
    // the friends list is recorded in place of being carried out.
    TESSEL_ProfileCalls calls = TESSEL_ProfileCalls::sdk();
    calls.goToFriends = [&left](TESSELUIMainViewController*) { left.push_back("goToFriends"); };
    {
        // The inner block ends the screen's life before the shared managers are released below.
        auto screen = std::make_shared<TESSEL_ProfileFriendViewController>(
            TESSEL_ProfileViewController::LAYOUT_NAME, calls);
        // Both ids carry the same account number, and the friendship is set by hand to match what
        // the account fake holds, which is checked before the removal.
        SocialUser ana;
        ana.quarryId = std::to_string(stage.ana);
        ana.qkmobileUserId = std::to_string(stage.ana);
        ana.displayname = "Ana";
        ana.is_friend = 2;
        screen->setMCurrentUser(ana);
        // Runs the loop until the banner's answer is in, so the profile checks that follow are
        // made on a finished load.
        EXPECT_TRUE(testsupport::openUntilBannerAnswered(stage.sdk, *screen));

        ASSERT_NE(screen->mCurrentUser, nullptr);
        EXPECT_EQ(screen->mCurrentUser->quarryId, std::to_string(stage.ana));
        EXPECT_TRUE(screen->isFriend());
        EXPECT_FALSE(screen->mMainTableView->isHidden());
        ASSERT_TRUE(screen->mGames);
        // An entry is ruled out only when both of its ids are 1; one of them alone is allowed.
        for (GameInfo const& info : *screen->mGames)
            EXPECT_FALSE(info.m_productId == 1 && info.m_sellId == 1);

        // Asks the account fake afresh at each call, so the same check serves before and after the
        // removal.
        auto const befriended = [&] {
            std::vector<uint64_t> const friends = stage.accounts->friendsOf(stage.own);
            return std::find(friends.begin(), friends.end(), stage.ana) != friends.end();
        };
        // Without this the check after the removal would also pass if the two had never been
        // friends.
        ASSERT_TRUE(befriended());
        screen->confirmRemoveFriend();
        // Leaving is recorded only once the server's answer has come back, so the friendship is
        // read after this wait.
        EXPECT_TRUE(stage.sdk.tickUntil([&] { return !left.empty(); }));
        EXPECT_FALSE(befriended());

        // The screen is still there, because leaving was only recorded, so the same player can be
        // reported and then blocked.
        screen->reportFriendWithMessage("took my run");
        // The popup type changes when the report's answer arrives. Reading the fake's reports
        // before that could find none.
        EXPECT_TRUE(stage.sdk.tickUntil([&] {
            return screen->mPopupType == TESSEL_ProfileFriendViewController::POPUP_REPORT_RESULT;
        }));
        auto const reports = stage.accounts->reports();
        // Exactly one: the report must not be sent twice.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports.front().target, stage.ana);
        EXPECT_EQ(reports.front().message, "took my run");

        // Comes last because a block ends the dealings with this player. Waiting for its popup
        // type shows that the answer was received; the landing after it is tested with the
        // recording calls.
        screen->blockFriend();
        EXPECT_TRUE(stage.sdk.tickUntil([&] {
            return screen->mPopupType == TESSEL_ProfileFriendViewController::POPUP_BLOCK_RESULT;
        }));
        // Closes the screen while the data manager and the popups it used still exist.
        screen->closingView();
    }
    // The result popups were not answered, so their manager is freed here and not left for the
    // next test; the data manager goes after it.
    TESSEL_PopupMessageManager::freeSharedInstance();
    TESSEL_DataManager::releaseSharedInstance();
}

}  // namespace
