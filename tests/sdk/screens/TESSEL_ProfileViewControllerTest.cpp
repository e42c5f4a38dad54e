// The own profile screen driven in-process: a recording set of data-manager, core and root calls,
// the DM_* answers posted on the notification centre as the data manager posts them, the real
// rows and popups in a view-kit window. The rows the table shows, the tiles' order and the
// more-games tile, the header layout switch, the loading popup's cancel, the legal documents,
// the header's facts, log-out, the launch error's Get It, the banner's tracking and links, and
// the drawn screen.
#include "sdk/screens/TESSEL_ProfileViewController.h"

#include "platform/app/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "sdk/core/AppLinks.h"
#include "sdk/screens/HTMLDocumentViewController.h"
#include "sdk/screens/TESSEL_FeedBannerCell.h"
#include "sdk/screens/TESSEL_GameView.h"
#include "sdk/screens/TESSEL_PopupMessageManager.h"
#include "sdk/screens/TESSEL_ProfileGamesCell.h"
#include "sdk/screens/TESSEL_ProfileInfoCell.h"
#include "sdk/screens/TESSEL_ProfileTermsAndPolicyCell.h"
#include "sdk/screens/TESSEL_RootPieces.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/social/TESSEL_DataManager.h"
#include "support/AccountScreenStage.h"
#include "support/AccountStage.h"
#include "support/HeldPictures.h"
#include "support/ImageFiles.h"
#include "support/ScreenPopupRoot.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using platform::Value;
using platform::ui::IndexPath;
using platform::ui::Rect;
using platform::ui::View;
using Log = std::vector<std::string>;

// The signed-in player's id. A profile answer carrying this id is treated as the player's own, and
// one carrying OTHER_QK as somebody else's.
constexpr char OWN_QK[] = "1001";
constexpr char OTHER_QK[] = "2002";
constexpr char MORE_GAMES_LINK[] = "https://games.example/more";

std::string productLink(int productId) {
    return "https://games.example/store?productid=" + std::to_string(productId) + "&from=profile";
}

// The sell id comes first and the product id second, the same order as the pairs from tiles().
// Title and picture address derive from the sell id, so two games with different sell ids never
// share a picture.
GameInfo game(int sellId, int productId) {
    GameInfo info;
    info.m_sellId = sellId;
    info.m_productId = productId;
    info.m_title = "Game " + std::to_string(sellId);
    info.m_imageUrl = "http://127.0.0.1/game" + std::to_string(sellId) + ".png";
    return info;
}

// A player with every fact the header shows.
std::shared_ptr<TESSEL_MyProfile> player(std::string qk) {
    auto profile = std::make_shared<TESSEL_MyProfile>();
    profile->qkmobileUserId = std::move(qk);
    profile->quarryId = "q-" + *profile->qkmobileUserId;
    profile->displayname = "Mara Quill";
    profile->first_name = "Mara";
    profile->last_name = "Quill";
    profile->gender = 1;
    profile->email = "mara@example.org";
    profile->mobileNumber = "555 0100";
    profile->lastLogin = 1.7e9;
    IdentityAvatar avatar;
    avatar.imageUrlMedium = "http://127.0.0.1/mara.png";
    profile->avatar = avatar;
    return profile;
}

// Shapes the answer to the profile batch: one dictionary keyed by request name, with the profile
// and the games encoded through their own coders. An empty games vector still sends a list, which
// is a different case from sending no list at all.
Value profileAnswer(TESSEL_MyProfile const& profile, std::vector<GameInfo> const& games) {
    Value list = Value::array();
    for (GameInfo const& g : games)
        list.append(g.encodeWithCoder().object());
    return testsupport::dict(
        {{"fetchUserProfile", profile.encodeWithCoder().object()}, {"fetchOwnedGames", list}});
}

Banner banner(int id, std::string url, Value::Bytes image) {
    Banner b;
    b.m_iBannerId = id;
    b.m_URL = std::move(url);
    b.m_ImgData = std::move(image);
    return b;
}

// The key ends in a colon here, as "fetchDocument:" does, while the two keys of the profile batch
// have none. An empty vector gives an answer with an empty list, which the screen reads as no new
// banner.
Value bannerAnswer(std::vector<Banner> const& banners) {
    Value list = Value::array();
    for (Banner const& b : banners)
        list.append(b.encodeWithCoder().object());
    return testsupport::dict({{"fetchBanner:", list}});
}

// A real PNG of 320 by 50, so the banner row has bytes that decode into an image.
Value::Bytes bannerPng() {
    testsupport::RgbaPicture picture = testsupport::gradientPicture(320, 50, false);
    return testsupport::encodePng(picture);
}

using PopupRoot = testsupport::ScreenPopupRoot;

// One logQKServer call with its arguments in order. The defaulted comparison lets a whole vector
// of calls be checked at once, so an extra or repeated tracking call fails a test as surely as a
// wrong one.
struct Tracked {
    int eventId;
    int keyType1;
    std::string value1;
    int keyType2;
    std::string value2;
    bool operator==(Tracked const&) const = default;
};

// Holds one screen on a stage for each test. What the screen asks for lands in log or tracked,
// what it reads comes from me, launchable, refused and online, and the tests play the data manager
// by posting answers.
class ProfileScreen : public ::testing::Test {
protected:
    ProfileScreen() {
        // The calls handed to the screen read the fixture's members when they run, so a test may
        // change me, launchable, refused or online later and the screen sees the new value.
        me.qkmobileUserId = OWN_QK;
        me.quarryId = "q-1001";
        screen = std::make_shared<TESSEL_ProfileViewController>(
            TESSEL_ProfileViewController::LAYOUT_NAME, recordingCalls());
        stage.show(*screen->view(), {0, 0});
        // The view appears, but openingView is left to the tests, so nothing has been requested
        // yet and log is still empty when a test body starts.
        screen->viewWillAppear(false);
    }
    ~ProfileScreen() override {
        // The order matters: the screen closes while the popup manager and the stage still exist,
        // then it is let go, and the shared popup manager is freed last. The manager is a
        // singleton, so a popup left in it would otherwise carry over into the next test.
        screen->closingView();
        screen.reset();
        TESSEL_PopupMessageManager::freeSharedInstance();
    }

    // Builds the full set of calls. Those that act write one line to log in the order they happen,
    // plain queries answer without a line, and tracking goes to its own list. A log comparison
    // therefore checks actions and their order and isn't disturbed by how often the screen asks a
    // question.
    TESSEL_ProfileCalls recordingCalls() {
        TESSEL_ProfileCalls c;
        c.fetchProfileBatch = [this](SocialUser const& user) {
            log.push_back("fetchProfileBatch " + user.qkmobileUserId.value_or("-"));
        };
        c.fetchBanner = [this](int type) { log.push_back("fetchBanner " + std::to_string(type)); };
        c.fetchDocument = [this](std::string const& name) {
            log.push_back("fetchDocument " + name);
        };
        c.deleteFriend = [this](SocialUser const&) { log.push_back("deleteFriend"); };
        c.blockUser = [this](std::string const&) { log.push_back("blockUser"); };
        c.reportUserWithMessage = [this](std::string const&, std::string const&) {
            log.push_back("reportUser");
        };
        c.userLogout = [this] { log.push_back("userLogout"); };
        c.fbLogout = [this] { log.push_back("fbLogout"); };
        c.cancelAllPendingNetworkRequests = [this] {
            log.push_back("cancelAllPendingNetworkRequests");
        };
        // A fixed text in place of one reckoned from the clock, so the header's expected values
        // don't change with the day the test runs.
        c.getLastLoginString = [](std::optional<double> date) {
            return date ? std::string("2 days ago") : std::string();
        };
        // The real name builder is used here, so the "Mara Quill" checked in the header comes from
        // the first and last name by the data manager's own rule.
        c.getFullnameString = [](SocialUser const& user) {
            return TESSEL_DataManager::getFullnameString(&user);
        };
        c.getMoreGamesLink = [] { return std::string(MORE_GAMES_LINK); };
        c.getProductLink = [](int productId) { return productLink(productId); };
        c.currentUser = [this] { return std::optional<SocialUser>(me); };
        // Only the sell id decides; the second argument is ignored. A test makes a game launchable
        // by putting its sell id in the set.
        c.isAppLaunchableOnDevice = [this](int sellId, int) {
            return launchable.count(sellId) > 0;
        };
        c.gameName = [] { return std::string("Skyvault"); };
        c.isConnectedToNetwork = [this] { return online; };
        // The link is logged before the answer is chosen, so a refused link still shows in log and
        // a test can tell "tried and refused" from "never tried".
        c.openURL = [this](std::string const& link) {
            log.push_back("openURL " + link);
            return refused.count(link) == 0;
        };
        c.logQKServer = [this](int eventId, int keyType1, std::string const& value1, int keyType2,
                               std::string const& value2) {
            tracked.push_back({eventId, keyType1, value1, keyType2, value2});
        };
        // Logs whose profile is handed on: "-" marks a profile without an id and "none" a null
        // one, so the two can't be confused in a failure message.
        c.goToProfileSettings = [this](TESSELUIMainViewController*,
                                       std::shared_ptr<TESSEL_MyProfile> profile) {
            log.push_back("goToProfileSettings " +
                          (profile ? profile->qkmobileUserId.value_or("-") : std::string("none")));
        };
        c.goBackToPreviousScreen = [this](TESSELUIMainViewController*) {
            log.push_back("goBackToPreviousScreen");
        };
        c.exitAndGoToGamePlay = [this](TESSELUIMainViewController*) {
            log.push_back("exitAndGoToGamePlay");
        };
        c.goToFriends = [this](TESSELUIMainViewController*) { log.push_back("goToFriends"); };
        c.goToFriendsWithForceToMyFriends = [this](TESSELUIMainViewController*, bool) {
            log.push_back("goToFriendsWithForceToMyFriends");
        };
        // The defaults describe a portrait phone: mode 0, a navigation bar of 44 and a main area
        // of 320 by 480. The layout test overrides uiMode, isLandscape and resizeBGImage on its
        // own copy.
        c.uiMode = [](TESSELUIMainViewController*) { return 0; };
        c.navBarHeight = [](TESSELUIMainViewController*) { return 44.0f; };
        c.mainRect = [](TESSELUIMainViewController*) { return Rect{0, 0, 320, 480}; };
        // Grants whatever height is wanted, so in these tests the background never limits the
        // layout.
        c.resizeBGImage = [](TESSELUIMainViewController*, float wanted) { return wanted; };
        c.isLandscape = [] { return false; };
        return c;
    }

    // Delivers an answer the way the data manager does and then lets the stage settle, so a caller
    // can look at rows and views straight away.
    void post(char const* name, Value const& userInfo) {
        platform::NotificationCenter::defaultCenter().post(name, userInfo);
        stage.settle();
    }
    // Opens the screen and answers its profile batch.
    void openWith(TESSEL_MyProfile const& profile, std::vector<GameInfo> const& games) {
        screen->openingView();
        post(DM_PROFILE_DATA_RETRIEVED, profileAnswer(profile, games));
    }
    Log takeLog() {
        // A moved-from vector is only guaranteed to be valid, not empty, so the clear is what
        // makes the next takeLog start from nothing.
        Log taken = std::move(log);
        log.clear();
        return taken;
    }

    platform::ui::TableView& table() { return *screen->mMainTableView; }
    // Asks the screen as the table's data source instead of counting the cells on display, so rows
    // scrolled out of sight count too.
    int rows() { return screen->numberOfRows(table(), 0); }
    // A row past the end yields a null cell, reported as "none", which lets the expected lists
    // check the end of the table as well.
    std::string rowKind(int row) {
        std::shared_ptr<platform::ui::TableViewCell> cell = screen->cellForRow(table(), {0, row});
        return cell ? cell->kind() : "none";
    }
    float rowHeight(int row) { return screen->heightForRow(table(), {0, row}); }
    // Reads the screen's own game list after sorting, as pairs of sell id and product id. A screen
    // without a list gives the same empty result as one with no games.
    std::vector<std::pair<int, int>> tiles() const {
        std::vector<std::pair<int, int>> ids;
        for (GameInfo const& g : screen->mGames.value_or(std::vector<GameInfo>()))
            ids.emplace_back(g.m_sellId, g.m_productId);
        return ids;
    }
    TESSEL_PopupMessageManager& popups() {
        return *TESSEL_PopupMessageManager::getSharedInstance();
    }
    // The popup on display now, owned by the manager, or null. The pointer must not be kept across
    // closePopupErrorMessage or a button press that closes the popup.
    TESSEL_PopupErrorMessageViewController* errorPopup() { return popups().current(); }
    // The generic error popup when expected (then closed), else no error popup.
    void expectGenericErrorAndClose(bool expected) {
        if (!expected) {
            EXPECT_EQ(errorPopup(), nullptr);
            return;
        }
        // A failed ASSERT returns only from this helper, so the calling test goes on to its next
        // check or case.
        ASSERT_NE(errorPopup(), nullptr);
        EXPECT_EQ(errorPopup()->getPopupTitle(), genericTitle());
        // Closed here so that the next case starts with no popup and its own null check means
        // something.
        popups().closePopupErrorMessage();
    }
    std::string genericTitle() const { return TESSEL_Text(TESSEL_LOGIN_SOMETHING_WENT_WRONG_STR); }

    // The order of the members is part of the setup: popupRoot takes the stage's window, so stage
    // must stand before it. All of them are built before the constructor body makes the screen,
    // whose calls point back into this object.
    testsupport::AccountScreenStage stage;
    testsupport::HeldPictures pictures;
    PopupRoot popupRoot{*stage.screen.window};
    SocialUser me;
    std::set<int> launchable;
    std::set<std::string> refused;
    bool online = true;
    Log log;
    std::vector<Tracked> tracked;
    std::shared_ptr<TESSEL_ProfileViewController> screen;
};

TEST_F(ProfileScreen, TheTableShowsTheLinksAfterTheGamesAndTheBannerBeforeThemWhenThereIsOne) {
    struct Case {
        char const* name;
        bool withBanner;
        std::vector<std::string> kinds;
        std::vector<float> heights;
    };
    // Five games plus the more-games tile of the own profile make six tiles, so the expected
    // height is the one for six.
    float const twoTileRows = TESSEL_ProfileGamesCell::getNewHeight(6);
    Case const cases[] = {
        {"no banner",
         false,
         {"TESSEL_ProfileInfoExpandedCell", "TESSEL_ProfileGamesCell",
          "TESSEL_ProfileTermsAndPolicyCell", "none"},
         {165, twoTileRows, 80, 0}},
        {"a banner",
         true,
         {"TESSEL_ProfileInfoExpandedCell", "TESSEL_ProfileGamesCell", "TESSEL_FeedBannerCell",
          "TESSEL_ProfileTermsAndPolicyCell", "none"},
         {165, twoTileRows, 60, 80, 0}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty banner answer leaves an earlier banner in place, so without this reset the "no
        // banner" case would depend on which case ran before it.
        screen->mProfileBanner.reset();
        openWith(*player(OWN_QK),
                 {game(1, 11), game(2, 12), game(3, 13), game(4, 14), game(5, 15)});
        post(DM_BANNER_RETRIEVED,
             bannerAnswer(c.withBanner ? std::vector<Banner>{banner(9, productLink(5), bannerPng())}
                                       : std::vector<Banner>{}));
        // The last entry of each list is the row past the end. Four kinds mean three real rows
        // without a banner, and five mean four rows with one.
        EXPECT_EQ(rows(), static_cast<int>(c.kinds.size()) - 1);
        for (size_t row = 0; row < c.kinds.size(); ++row) {
            SCOPED_TRACE(row);
            EXPECT_EQ(rowKind(static_cast<int>(row)), c.kinds[row]);
            // The height must also be 0 for the row past the end, where there is no cell.
            EXPECT_EQ(rowHeight(static_cast<int>(row)), c.heights[row]);
        }
    }
    // An empty banner answer keeps the banner the screen has.
    post(DM_BANNER_RETRIEVED, bannerAnswer({}));
    // The second case left its banner on the screen, so four rows here mean the empty answer
    // didn't remove it.
    EXPECT_EQ(rows(), 4);
}

TEST_F(ProfileScreen, LaunchableGamesComeFirstInAnswerOrderAndTheOwnProfileEndsWithMoreGames) {
    struct Case {
        char const* name;
        std::string qk;
        // Sell ids, not product ids. With {32, 35} among games 31 to 35, games 32 and 35 move to
        // the front in that order, and 31, 33 and 34 follow in the order of the answer.
        std::set<int> launchable;
        std::vector<GameInfo> games;
        std::vector<std::pair<int, int>> tiles;
        std::string bannerRequest;
    };
    // Sell ids and product ids are kept apart (31 to 35 against 1 to 5), so a list sorted or
    // matched by the wrong one would show.
    std::vector<GameInfo> const five = {game(31, 1), game(32, 2), game(33, 3), game(34, 4),
                                        game(35, 5)};
    Case const cases[] = {
        {"own, mixed",
         OWN_QK,
         {32, 35},
         five,
         {{32, 2}, {35, 5}, {31, 1}, {33, 3}, {34, 4}, {1, 1}},
         "fetchBanner 11"},
        {"another's, mixed",
         OTHER_QK,
         {32, 35},
         five,
         {{32, 2}, {35, 5}, {31, 1}, {33, 3}, {34, 4}},
         "fetchBanner 12"},
        {"own, none launchable",
         OWN_QK,
         {},
         five,
         {{31, 1}, {32, 2}, {33, 3}, {34, 4}, {35, 5}, {1, 1}},
         "fetchBanner 11"},
        {"own, no games", OWN_QK, {}, {}, {{1, 1}}, "fetchBanner 11"},
        {"another's, no games", OTHER_QK, {}, {}, {}, "fetchBanner 12"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        launchable = c.launchable;
        // Drops what the previous case logged, so the comparison below covers just this opening.
        takeLog();
        openWith(*player(c.qk), c.games);
        EXPECT_EQ(tiles(), c.tiles);
        // The request always names player 1001, the signed-in one, while the banner type follows
        // the id in the answer: 11 for the own profile and 12 for another's. That is why the
        // banner can only be asked for after the profile has arrived.
        EXPECT_EQ(takeLog(), (Log{"fetchProfileBatch 1001", c.bannerRequest}));
        auto* games = dynamic_cast<TESSEL_ProfileGamesCell*>(table().cellForRow({0, 1}));
        ASSERT_NE(games, nullptr);
        int shown = 0;
        // Only the tile views are counted, since the cell may hold other subviews. Their number
        // must match the sorted list, with the more-games tile included.
        for (std::shared_ptr<View> const& view : games->subviews())
            shown += dynamic_cast<TESSEL_GameView*>(view.get()) ? 1 : 0;
        EXPECT_EQ(shown, static_cast<int>(c.tiles.size()));
        EXPECT_EQ(rowHeight(1),
                  TESSEL_ProfileGamesCell::getNewHeight(static_cast<int>(c.tiles.size())));
    }
}

TEST_F(ProfileScreen, AnAnswerWithoutGamesOrProfileKeepsTheScreenWhole) {
    screen->openingView();
    // The games entry is a number instead of a list and the profile entry is absent. The screen
    // must take both as missing: no current user, no tiles, and still a visible table with header,
    // games and links.
    post(DM_PROFILE_DATA_RETRIEVED, testsupport::dict({{"fetchOwnedGames", int64_t{4}}}));
    EXPECT_EQ(screen->mCurrentUser, nullptr);
    // Nobody's profile: no more-games tile, the other players' banner.
    EXPECT_TRUE(tiles().empty());
    EXPECT_FALSE(table().isHidden());
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(rowKind(0), "TESSEL_ProfileInfoExpandedCell");
    // The banner is requested even after an unusable answer. With no profile to compare ids with,
    // the type is 12, as for another player.
    EXPECT_EQ(takeLog(), (Log{"fetchProfileBatch 1001", "fetchBanner 12"}));
}

TEST_F(ProfileScreen, TappingTheMoreGamesTileOpensTheMoreGamesLinkAndAGameItsProductLink) {
    // Product 4 is sold under sell id 40. Nothing is launchable, so the tiles are this game and
    // then the more-games tile.
    openWith(*player(OWN_QK), {game(40, 4)});
    auto* games = dynamic_cast<TESSEL_ProfileGamesCell*>(table().cellForRow({0, 1}));
    ASSERT_NE(games, nullptr);
    std::vector<TESSEL_GameView*> shown;
    for (std::shared_ptr<View> const& view : games->subviews()) {
        if (auto* tile = dynamic_cast<TESSEL_GameView*>(view.get()))
            shown.push_back(tile);
    }
    // The tiles are added as subviews in list order, so back() is the more-games tile, which its
    // product id of 1 confirms below.
    ASSERT_EQ(shown.size(), 2u);
    ASSERT_TRUE(shown.back()->mGameInfo);
    EXPECT_EQ(shown.back()->mGameInfo->m_productId, 1);
    takeLog();
    // The tap goes through the window at the button's place, so it also proves that the button is
    // visible, reachable and wired to the screen.
    EXPECT_TRUE(stage.screen.driver->tap(shown.back()->mGameBtn->windowFrame().center()));
    EXPECT_EQ(takeLog(), Log{std::string("openURL ") + MORE_GAMES_LINK});

    // The first argument is the one that ends up in the link: 40 gives productid=40, and the 4
    // plays no part in the address.
    screen->buyAction(40, 4);
    EXPECT_EQ(takeLog(), Log{"openURL " + productLink(40)});
}

TEST_F(ProfileScreen, SwitchingTwiceOrReopeningBringsTheExpandedHeaderBack) {
    openWith(*player(OWN_QK), {});
    struct Step {
        char const* name;
        bool reopen;  // else switch the layout
        std::string kind;
        float height;
    };
    Step const steps[] = {
        {"switched", false, "TESSEL_ProfileInfoCell", 150},
        {"switched back", false, "TESSEL_ProfileInfoExpandedCell", 165},
        {"switched again", false, "TESSEL_ProfileInfoCell", 150},
        {"reopened", true, "TESSEL_ProfileInfoExpandedCell", 165},
    };
    // The steps build on each other, so their order matters. The third one leaves the short header
    // showing, which gives the reopening something to undo.
    for (Step const& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.reopen) {
            openWith(*player(OWN_QK), {});
        } else {
            screen->switchLayout();
            stage.settle();
        }
        EXPECT_EQ(rowKind(0), s.kind);
        EXPECT_EQ(rowHeight(0), s.height);
        ASSERT_NE(table().cellForRow({0, 0}), nullptr);
        // The checks above ask the screen; this one looks at the cell the table really holds, so a
        // switch that forgot to reload the table would fail here.
        EXPECT_EQ(std::string(table().cellForRow({0, 0})->kind()), s.kind);
    }
}

TEST_F(ProfileScreen, CancellingTheProfileLoadLeavesButCancellingADocumentStays) {
    struct Case {
        char const* name;
        bool document;
        Log calls;
    };
    // The same Cancel button has two outcomes. During the first load there is nothing to show, so
    // the screen goes back; during a document the profile is already there, so only the requests
    // are dropped.
    Case const cases[] = {
        {"profile loading", false, {"cancelAllPendingNetworkRequests", "goBackToPreviousScreen"}},
        {"document loading", true, {"cancelAllPendingNetworkRequests"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        screen->openingView();
        if (c.document) {
            // Answering the profile ends the first load, so the popup cancelled below belongs to
            // the document.
            post(DM_PROFILE_DATA_RETRIEVED, profileAnswer(*player(OWN_QK), {}));
            screen->showPrivacyPolicy();
            // This flag is how the screen tells the two loads apart: false while a document is on
            // its way, true again once that ends by an answer or by Cancel.
            EXPECT_FALSE(screen->canCancelReload);
        }
        takeLog();
        ASSERT_NE(popups().popupMessageViewController(), nullptr);
        popups().popupMessageViewController()->cancelPressed();
        EXPECT_EQ(takeLog(), c.calls);
        EXPECT_TRUE(screen->canCancelReload);
        EXPECT_EQ(popups().popupMessageViewController(), nullptr);
        // A late answer finds no one listening.
        post(DM_PROFILE_DATA_RETRIEVED, profileAnswer(*player(OWN_QK), {game(7, 7)}));
        post(DM_FETCH_HTML_DOCUMENT, testsupport::dict({{"fetchDocument:", "<p>late</p>"}}));
        EXPECT_EQ(screen->webViewController, nullptr);
        // A profile answer that was still heard would ask for a banner and so write a line to log.
        // An empty log shows that cancelling also ended the listening.
        EXPECT_TRUE(takeLog().empty());
    }
}

TEST_F(ProfileScreen, EachLinkFetchesItsDocumentAndAnEmptyOneShowsTheRightError) {
    openWith(*player(OWN_QK), {});
    post(DM_BANNER_RETRIEVED, bannerAnswer({}));
    struct Case {
        char const* name;
        // A pointer to the link's handler, so all three links run through the same steps. The
        // handlers take no arguments and differ in the document name they request: tos, privacy or
        // license.
        void (TESSEL_ProfileViewController::*link)();
        std::string request;
        bool online;
        Value answer;
        bool shown;
        std::string errorTitle;  // empty: no error popup
        std::string errorMessage;
    };
    std::string const generic = genericTitle();
    std::string const errorTitle = TESSEL_Text(TESSEL_ERROR_ERROR_TITLE_STR);
    std::string const offline = TESSEL_Text(TESSEL_ERROR_Corvid_NET_NOT_REACHED_STR);
    std::string const unexpected = TESSEL_Text(TESSEL_ERROR_UNEXPECTED_ERROR_STR);
    // The connection matters only when no text comes. An empty answer gives the generic title with
    // the unexpected-error text online, and the error title with the not-reached text offline. The
    // number 3 in the last case isn't text and must count as empty.
    Case const cases[] = {
        {"terms", &TESSEL_ProfileViewController::showTermsOfUse, "fetchDocument tos", true,
         "<h1>Terms</h1>", true, "", ""},
        {"privacy", &TESSEL_ProfileViewController::showPrivacyPolicy, "fetchDocument privacy", true,
         "<h1>Privacy</h1>", true, "", ""},
        {"about", &TESSEL_ProfileViewController::showAbout, "fetchDocument license", true,
         "<h1>About</h1>", true, "", ""},
        {"empty online", &TESSEL_ProfileViewController::showTermsOfUse, "fetchDocument tos", true,
         "", false, generic, unexpected},
        {"empty offline", &TESSEL_ProfileViewController::showTermsOfUse, "fetchDocument tos", false,
         "", false, errorTitle, offline},
        {"no text offline", &TESSEL_ProfileViewController::showAbout, "fetchDocument license",
         false, int64_t{3}, false, errorTitle, offline},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        online = c.online;
        // Parentheses are needed around the whole member-pointer expression, since a call binds
        // more tightly than the pointer-to-member operator.
        takeLog();
        (screen.get()->*c.link)();
        EXPECT_EQ(takeLog(), Log{c.request});
        ASSERT_NE(popups().popupMessageViewController(), nullptr);
        post(DM_FETCH_HTML_DOCUMENT, testsupport::dict({{"fetchDocument:", c.answer}}));
        // The loading popup must go whatever the answer holds, or an empty document would leave
        // the player stuck behind it.
        EXPECT_EQ(popups().popupMessageViewController(), nullptr);
        EXPECT_TRUE(screen->canCancelReload);
        EXPECT_EQ(screen->webViewController != nullptr, c.shown);
        if (c.shown) {
            // Over the screen, in the screen's parent.
            EXPECT_EQ(screen->webViewController->view()->superview(), screen->view()->superview());
        }
        if (c.errorTitle.empty()) {
            EXPECT_EQ(errorPopup(), nullptr);
        } else {
            ASSERT_NE(errorPopup(), nullptr);
            EXPECT_EQ(errorPopup()->getPopupTitle(), c.errorTitle);
            EXPECT_EQ(errorPopup()->mMessageLblView->text(), c.errorMessage);
            EXPECT_EQ(errorPopup()->mButton1View->titleForState(platform::ui::ControlState::Normal),
                      TESSEL_Text(TESSEL_LOGIN_OK_STR));
            popups().closePopupErrorMessage();
        }
        // Takes the document away again, so the next case's null check on webViewController isn't
        // met by a leftover view. After a case with an error there is none, and the call must cope
        // with that.
        screen->specificClosing();
        EXPECT_EQ(screen->webViewController, nullptr);
    }
}

TEST_F(ProfileScreen, TheHeaderSkipsBlankFactsAndMovesTheLaterOnesUp) {
    std::string const lastLogin = TESSEL_Text(TESSEL_FRIENDS_LAST_LOGIN_DEFAULT_STR);
    std::string const realName = TESSEL_Text(TESSEL_PROFILE_REAL_NAME_STR);
    std::string const gender = TESSEL_Text(TESSEL_PROFILE_GENDER_STR);
    std::string const email = TESSEL_Text(TESSEL_PROFILE_EMAIL_STR);
    std::string const mobile = TESSEL_Text(TESSEL_PROFILE_MOBILE_STR);
    struct Case {
        char const* name;
        std::optional<std::string> email;
        std::optional<std::string> mobile;
        int gender;
        std::vector<std::string> categories;
        std::vector<std::string> values;
    };
    // A fact without a value takes no line, and the later ones close the gap. In the last case
    // e-mail and gender drop out, so the mobile number moves from index 4 to index 2. A number
    // made only of white space counts as blank, gender 0 and 1 each have a text, and 2 has none.
    Case const cases[] = {
        {"every fact",
         "mara@example.org",
         "555 0100",
         1,
         {lastLogin, realName, gender, email, mobile},
         {"2 days ago", "Mara Quill", TESSEL_Text(TESSEL_PROFILE_SETTINGS_FEMALE_STR),
          "mara@example.org", "555 0100"}},
        {"no mobile number",
         "mara@example.org",
         "  \n",
         0,
         {lastLogin, realName, gender, email},
         {"2 days ago", "Mara Quill", TESSEL_Text(TESSEL_PROFILE_SETTINGS_MALE_STR),
          "mara@example.org"}},
        {"no e-mail, unknown gender",
         std::nullopt,
         "555 0100",
         2,
         {lastLogin, realName, mobile},
         {"2 days ago", "Mara Quill", "555 0100"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<TESSEL_MyProfile> profile = player(OWN_QK);
        profile->email = c.email;
        profile->mobileNumber = c.mobile;
        profile->gender = c.gender;
        openWith(*profile, {});
        auto* header = dynamic_cast<TESSEL_ProfileInfoCell*>(table().cellForRow({0, 0}));
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->mUserNameLbl->text(), "Mara Quill");
        // An ASSERT, because the loop below indexes entries and texts by this count and a mismatch
        // would make the later failures meaningless.
        ASSERT_EQ(header->mNumEntries, static_cast<int>(c.categories.size()));
        for (size_t i = 0; i < c.categories.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_FALSE(header->mEntries[i]->isHidden());
            EXPECT_EQ(header->mEntries[i]->mCategoryLbl->text(), c.categories[i]);
            EXPECT_EQ(header->mEntries[i]->mDataLbl->text(), c.values[i]);
        }
        // The header keeps a fixed set of entry views and reuses them, so those past the count
        // must be hidden or they would show the facts of an earlier profile.
        for (size_t i = c.categories.size(); i < header->mEntries.size(); ++i)
            EXPECT_TRUE(header->mEntries[i]->isHidden());
    }
}

TEST_F(ProfileScreen, LogOutSignsOutOfBothThenReturnsToTheGameAndEditOpensTheSettings) {
    openWith(*player(OWN_QK), {});
    takeLog();
    screen->logout();
    // Both sign-outs come before the screen is left, and the exact list also shows that neither is
    // called twice.
    EXPECT_EQ(takeLog(), (Log{"userLogout", "fbLogout", "exitAndGoToGamePlay"}));
    // The sender may be null. The button and the table's edit action must both hand on the profile
    // on display, here 1001.
    screen->editPressed(nullptr);
    screen->editSetting({0, 0});
    EXPECT_EQ(takeLog(), (Log{"goToProfileSettings 1001", "goToProfileSettings 1001"}));
}

TEST_F(ProfileScreen, TheLaunchErrorsGetItOpensTheRememberedGamesLink) {
    struct Case {
        char const* name;
        bool refuse;
    };
    Case const cases[] = {{"opened", false}, {"refused", true}};
    openWith(*player(OTHER_QK), {});
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        refused.clear();
        if (c.refuse)
            refused.insert(productLink(77));
        takeLog();
        // The product id comes first and the sell id second. They differ (77 and 78) so that the
        // link checked below shows which of the two the screen remembered for it.
        screen->showLaunchErrorPopup(77, 78);
        stage.settle();
        TESSEL_PopupErrorMessageViewController* popup = errorPopup();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->getPopupTitle(), TESSEL_Text(TESSEL_ERROR_ERROR_TITLE_STR));
        EXPECT_NE(popup->mMessageLblView->text().find("Skyvault"), std::string::npos);
        // The text is a template: the placeholder must be gone and the game's name from gameName
        // stand in its place.
        EXPECT_EQ(popup->mMessageLblView->text().find("%GAMENAME%"), std::string::npos);
        EXPECT_EQ(popup->mButton1View->titleForState(platform::ui::ControlState::Normal),
                  TESSEL_Text(TESSEL_NEWS_GET_IT_STR));
        EXPECT_TRUE(popup->mButton2View->isHidden());
        // The popup reports its buttons to its delegate, so without this link the press below
        // would never reach the screen.
        EXPECT_EQ(popup->delegate, screen.get());
        EXPECT_EQ(screen->gameProdId, 77);
        EXPECT_EQ(screen->gameSellId, 78);
        popup->button1Pressed();
        stage.settle();
        EXPECT_EQ(takeLog(), Log{"openURL " + productLink(77)});
        // The launch popup is gone; a refused link leaves the generic error in its place.
        expectGenericErrorAndClose(c.refuse);
    }
}

TEST_F(ProfileScreen, ABannerTapIsTrackedByWhoseProfileAndARefusedLinkShowsTheGenericError) {
    // A banner carries only a link, so the product id that is tracked has to be cut out of it:
    // "...?productid=555&from=profile" yields "555".
    std::string const link = productLink(555);
    struct Case {
        char const* name;
        std::string qk;
        bool refuse;
        int eventId;
    };
    Case const cases[] = {
        {"own, opened", OWN_QK, false, 80059},
        {"another's, opened", OTHER_QK, false, 80056},
        {"own, refused", OWN_QK, true, 80059},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        refused.clear();
        if (c.refuse)
            refused.insert(link);
        tracked.clear();
        openWith(*player(c.qk), {});
        post(DM_BANNER_RETRIEVED, bannerAnswer({banner(42, link, bannerPng())}));
        takeLog();
        // The banner sits at row 2, after the header and the games. It is there only because the
        // banner answer was posted after the profile's.
        auto* row = dynamic_cast<TESSEL_FeedBannerCell*>(table().cellForRow({0, 2}));
        ASSERT_NE(row, nullptr);
        EXPECT_NE(row->mBannerImgView->image(), nullptr);
        row->bannerClicked();
        // The banner's id travels as text with the first key and the product id with the second;
        // only the event id depends on whose profile it is. A refused link is tracked as well, as
        // the third case shows.
        EXPECT_EQ(tracked, (std::vector<Tracked>{{c.eventId, 17, "42", 12, "555"}}));
        EXPECT_EQ(takeLog(), Log{"openURL " + link});
        expectGenericErrorAndClose(c.refuse);
    }
    // The SDK's own opener refuses a link outside its schemes.
    EXPECT_FALSE(TESSEL_ProfileCalls::sdk().openURL("file:///etc/passwd"));
}

TEST_F(ProfileScreen, ABannerWhosePictureDoesNotDecodeShowsARowWithoutIt) {
    openWith(*player(OWN_QK), {});
    // Bytes that don't form a whole picture. The banner itself is valid, so its row must stay,
    // with an image view that holds nothing.
    Value::Bytes const notPicture = {'G', 'I', 'F', '8', '9', 'a', 0, 1};
    post(DM_BANNER_RETRIEVED, bannerAnswer({banner(5, productLink(1), notPicture)}));
    EXPECT_EQ(rows(), 4);
    auto* row = dynamic_cast<TESSEL_FeedBannerCell*>(table().cellForRow({0, 2}));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->mBannerImgView->image(), nullptr);
}

TEST_F(ProfileScreen, TheBackButtonShowsItsPressedImageAndLeavesOnlyWhileShown) {
    ASSERT_NE(screen->mBackBtnNotPressed, nullptr);
    ASSERT_NE(screen->mBackBtnPressed, nullptr);
    EXPECT_EQ(screen->mBackBtnNotPressed->superview(), screen->mBackView.get());
    // The own profile keeps it hidden; a press there goes nowhere.
    EXPECT_TRUE(screen->mBackView->isHidden());
    // Calls the handler directly, since a hidden view can't be tapped. The handler must check for
    // itself that the button is shown.
    screen->backPressed();
    EXPECT_TRUE(takeLog().empty());

    // Shown by hand so that the remaining steps can exercise the button. Touch-down and touch-up
    // swap two image views, and at each moment exactly one of them is visible.
    screen->mBackView->setHidden(false);
    stage.settle();
    screen->backTouchDown();
    EXPECT_FALSE(screen->mBackBtnPressed->isHidden());
    EXPECT_TRUE(screen->mBackBtnNotPressed->isHidden());
    screen->backTouchUp();
    EXPECT_TRUE(screen->mBackBtnPressed->isHidden());
    EXPECT_FALSE(screen->mBackBtnNotPressed->isHidden());
    EXPECT_TRUE(stage.screen.driver->tap(screen->mBackView->windowFrame().center()));
    EXPECT_EQ(takeLog(), Log{"goBackToPreviousScreen"});
    // A tap passes through both touch-down and release, so the normal image must be back even
    // though the press also leaves the screen.
    EXPECT_TRUE(screen->mBackBtnPressed->isHidden());
    EXPECT_FALSE(screen->mBackBtnNotPressed->isHidden());
}

TEST_F(ProfileScreen, EachLayoutModePlacesTheTableAndTheDocument) {
    constexpr float NAV = 44;
    struct Case {
        char const* name;
        int mode;
        bool landscape;
        Rect table;
        // The document's frame from its layout's (x, y, w, h) with the screen at x 100.
        bool moved;
    };
    // Modes 0 and 1 each fix their own layout, while mode 3 serves both orientations and takes its
    // table height from isLandscape. In both landscape cases the document leaves its layout frame.
    Case const cases[] = {
        {"phone portrait", 0, false, {0, 51, 320, 349}, false},
        {"phone landscape", 1, true, {0, 51, 320, 291}, true},
        {"universal portrait", 3, false, {0, 51, 320, 339}, false},
        {"universal landscape", 3, true, {0, 51, 320, 281}, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        TESSEL_ProfileCalls calls = recordingCalls();
        calls.uiMode = [&c](TESSELUIMainViewController*) { return c.mode; };
        calls.isLandscape = [&c] { return c.landscape; };
        // A separate screen for each case, because the calls are handed over at construction. It
        // is placed at x 100 so that a document shifted by the screen's position differs from one
        // left at its layout's x.
        auto shown = std::make_shared<TESSEL_ProfileViewController>(
            TESSEL_ProfileViewController::LAYOUT_NAME, calls);
        stage.show(*shown->view(), {100, 0});
        shown->viewWillAppear(false);
        EXPECT_EQ(shown->mMainTableView->frame(), c.table);
        shown->displayHTMLModalView("<p>Terms</p>");
        ASSERT_NE(shown->webViewController, nullptr);
        Rect expected = shown->mWebViewOriginalRect;
        // In landscape the document moves right by the screen's 100 and takes a height of 480, the
        // same as the main area's; otherwise it keeps the frame from its layout.
        if (c.moved) {
            expected.x += 100;
            expected.height = 480;
        }
        EXPECT_EQ(shown->webViewController->view()->frame(), expected);
        // The fixture's destructor closes only its own screen, so this one has to be closed here.
        // Closing must also let go of the document.
        shown->closingView();
        EXPECT_EQ(shown->webViewController, nullptr);
    }
    // The tablet: the background grows to hold the table, and table and screen take its height.
    TESSEL_ProfileCalls calls = recordingCalls();
    calls.uiMode = [](TESSELUIMainViewController*) { return 2; };
    std::vector<float> asked;
    // Records the height asked for but always grants 700, so the checks can tell whether the
    // layout uses the height it was given or the one it wanted.
    calls.resizeBGImage = [&asked](TESSELUIMainViewController*, float wanted) {
        asked.push_back(wanted);
        return 700.0f;
    };
    auto tablet = std::make_shared<TESSEL_ProfileViewController>(
        TESSEL_ProfileViewController::LAYOUT_NAME, calls);
    stage.show(*tablet->view(), {100, 0});
    tablet->openingView();
    post(DM_PROFILE_DATA_RETRIEVED, profileAnswer(*player(OWN_QK), {game(1, 2)}));
    ASSERT_FALSE(asked.empty());
    // The height may be asked for more than once as the table fills, and the last request counts.
    // It is the table's top at 51 plus the bar of 44 plus the content, so 95 more than the rows
    // need.
    EXPECT_EQ(asked.back(), 51 + NAV + tablet->mMainTableView->contentSize().height);
    // With 700 granted, the table gets 700 - 95 = 605 and the screen 700 - 44 = 656. The document
    // below adds the bar again and so covers the full 700.
    EXPECT_EQ(tablet->mMainTableView->frame().height, 700 - (51 + NAV));
    EXPECT_EQ(tablet->view()->frame().height, 700 - NAV);
    tablet->displayHTMLModalView("<p>About</p>");
    Rect const document = tablet->webViewController->view()->frame();
    EXPECT_EQ(document.x, tablet->mWebViewOriginalRect.x + 100);
    EXPECT_EQ(document.y, 10);
    EXPECT_EQ(document.height, tablet->view()->frame().height + NAV);
    tablet->closingView();
}

TEST_F(ProfileScreen, TheSocialRootGetsTheRealScreenWithoutARegistration) {
    std::shared_ptr<TESSELUIViewController> made =
        MakeTESSELScreen("TESSEL_ProfileViewController", "TESSEL_ProfileViewController", "Profile");
    EXPECT_NE(dynamic_cast<TESSEL_ProfileViewController*>(made.get()), nullptr);
    EXPECT_EQ(made->getNavTitle(), TESSEL_Text(TESSEL_CAT_PROFILE_STR));
}

TEST_F(ProfileScreen, TheOwnProfileIsDrawnWithItsPictureFactsTilesAndBanner) {
    // Two of the five games are launchable, so the drawn order is 51, 53, 52, 54, 55 and then more
    // games.
    launchable = {51, 53};
    // Tall enough for every row.
    screen->view()->setFrame({0, 0, 320, 740});
    // The table starts at 51 and 51 + 689 = 740, so it ends exactly at the screen's bottom edge.
    // With all rows in view, cellForRow can return a cell for each of them.
    screen->mMainTableView->setFrame({0, 51, 320, 689});
    openWith(*player(OWN_QK), {game(51, 1), game(52, 2), game(53, 3), game(54, 4), game(55, 5)});
    post(DM_BANNER_RETRIEVED, bannerAnswer({banner(3, productLink(2), bannerPng())}));
    // Each picture gets another colour, so tiles and avatar can be told apart in the drawing. The
    // step times seven plus a constant is cut to 24 bits: 0x3A7BD5 becomes 0xC87E0F. The product
    // stays far below 32 bits, so nothing is lost before the mask.
    uint32_t colour = 0x3A7BD5;
    // Rows made again by the reloads left requests nobody waits for any more.
    while (!pictures.held.empty()) {
        pictures.answer(testsupport::solidPicture(colour));
        colour = (colour * 7 + 0x2F1B3C) & 0xFFFFFF;
    }
    stage.settle();
    ASSERT_EQ(tiles().size(), 6u);
    auto* header = dynamic_cast<TESSEL_ProfileInfoCell*>(table().cellForRow({0, 0}));
    ASSERT_NE(header, nullptr);
    // All five facts of player() must be shown: last login, real name, gender, e-mail and mobile
    // number.
    EXPECT_EQ(header->mNumEntries, 5);
    EXPECT_NE(header->mAvatarImg->image(), nullptr);
    for (int row = 0; row < 4; ++row)
        EXPECT_NE(table().cellForRow({0, row}), nullptr) << row;
    ASSERT_TRUE(stage.screen.driver->writePng(
        (testsupport::AccountScreenStage::screenshotFolder() / "social_profile_own.png").string()));
    EXPECT_EQ(stage.screen.driver->contentProblems(), std::vector<std::string>{});
    EXPECT_TRUE(stage.showsLightText(screen->mPageTitle->windowFrame()));
}

// The screen with the SDK's own calls, the player signed in on the backend and account fakes:
// the real data manager's answers fill it.
TEST(ProfileScreenOnTheFakes, TheDataManagersAnswersFillTheOwnProfile) {
    testsupport::AccountStage stage;
    ASSERT_TRUE(stage.started) << stage.accounts->startFailure();
    // Drops a data manager left by an earlier test, so that signing in works with a fresh one on
    // this stage's fakes.
    TESSEL_DataManager::releaseSharedInstance();
    stage.signIn();
    ASSERT_TRUE(stage.ready());
    View host(Rect{0, 0, 1024, 768});
    {
        // Lives in an inner scope so that the screen and the popup root are gone before the shared
        // popup manager and data manager are released below.
        PopupRoot popupRoot(host);
        auto screen = std::make_shared<TESSEL_ProfileViewController>();
        bool bannerAnswered = false;
        platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
        // Registered before the screen opens, so the answer can't slip by. The flag's address
        // serves as the observer's identity, and the banner is the last answer of the opening, so
        // waiting for it covers the profile as well.
        center.addObserver(
            &bannerAnswered, DM_BANNER_RETRIEVED,
            [&bannerAnswered](std::string const&, Value const&) { bannerAnswered = true; });
        screen->openingView();
        // The table stays hidden until the profile has arrived; the check after the wait expects
        // the opposite.
        EXPECT_TRUE(screen->mMainTableView->isHidden());
        EXPECT_TRUE(stage.sdk.tickUntil([&] { return bannerAnswered; }));
        // The observer refers to a local flag, so it must be removed before that flag goes out of
        // scope.
        center.removeObserver(&bannerAnswered);

        ASSERT_NE(screen->mCurrentUser, nullptr);
        EXPECT_EQ(screen->mCurrentUser->quarryId, std::to_string(stage.own));
        EXPECT_FALSE(screen->mMainTableView->isHidden());
        ASSERT_TRUE(screen->mGames);
        ASSERT_FALSE(screen->mGames->empty());
        // The own profile ends with the more-games tile, whose sell id and product id are both 1,
        // whatever games the backend reports before it.
        EXPECT_EQ(screen->mGames->back().m_sellId, 1);
        EXPECT_EQ(screen->mGames->back().m_productId, 1);
        // The fake's banner came as the data manager carries it.
        EXPECT_TRUE(screen->mProfileBanner.has_value());
        EXPECT_EQ(screen->numberOfRows(*screen->mMainTableView, 0), 4);
        // No loading popup may remain once both answers are in.
        EXPECT_EQ(TESSEL_PopupMessageManager::getSharedInstance()->popupMessageViewController(),
                  nullptr);
        screen->closingView();
    }
    TESSEL_PopupMessageManager::freeSharedInstance();
    TESSEL_DataManager::releaseSharedInstance();
}

}  // namespace
