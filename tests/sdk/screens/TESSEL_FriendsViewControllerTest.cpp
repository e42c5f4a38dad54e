// The Friends screen's My Friends side driven in-process on the recording calls: the lists'
// sections, headers and heights, the empty-list row, collapsing and expansion, the tabs and
// the back tab, pull-to-refresh on either tab, leaving during a search, remove and challenge,
// the sign-in rule, answers that are not what they should be, the root's deep links, and the
// drawn screen.
#include "sdk/screens/TESSEL_FriendsViewController.h"

#include "platform/app/AppWindow.h"
#include "platform/ui/Button.h"
#include "sdk/core/AccountModule.h"
#include "sdk/core/CorvidState.h"
#include "sdk/screens/TESSELUIMainViewController.h"
#include "sdk/screens/TESSEL_FriendRows.h"
#include "sdk/screens/TESSEL_FriendSectionHeaderCell.h"
#include "sdk/screens/TESSEL_FriendsBlankCell.h"
#include "sdk/screens/TESSEL_RootPieces.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/screens/TESSEL_UILayout.h"
#include "sdk/screens/TESSEL_UniversalUtilities.h"
#include "sdk/social/TESSEL_DataManager.h"
#include "support/FriendsScreenStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::Value;
using platform::ui::IndexPath;
using platform::ui::Rect;
using testsupport::friendRecord;
using Log = std::vector<std::string>;
using W = TESSEL_FriendsViewController;

// Three friends with the game, one without, two sent requests.
std::vector<SocialUser> const HAVE = {friendRecord(11, "Ada Brook"), friendRecord(12, "Bo Lind"),
                                      friendRecord(13, "Cy Marsh")};
// The number given to friendRecord comes back in the recorded calls: friend 12 is logged as "q-12"
// by deleteFriend and as a bare 12 by sendChallenge, so each number here must stay unique across
// the lists.
std::vector<SocialUser> const DONT_HAVE = {friendRecord(21, "Dee Holt", 1)};
std::vector<SocialUser> const SENT = {friendRecord(31, "Eli Roan", 1),
                                      friendRecord(32, "Fay Stone", 1)};

// GoogleTest builds a new fixture for each test, so members such as gameInfo, uiMode or loggedIn
// may be changed freely there. Inside a test that loops over cases they carry over, which is why
// the loops set them again for each case.
class FriendsScreen : public ::testing::Test, public testsupport::FriendsScreenStage {
protected:
    // Asks the screen itself as the table's data source, so the answer reflects the screen's state
    // now and not what the table last loaded.
    int sections() { return screen->numberOfSections(table()); }
    // With lists on show the sections come in pairs, a header section followed by its list. {1, 3,
    // 1, 1, 1, 2} reads as header, three friends, header, one friend, header, two sent requests.
    std::vector<int> rowsPerSection() {
        std::vector<int> rows;
        for (int section = 0; section < sections(); ++section)
            rows.push_back(screen->numberOfRows(table(), section));
        return rows;
    }
    // Has the screen supply the cell, which can also start a picture request for it; tests that
    // count pictures clear the held ones first.
    std::string rowKind(IndexPath path) {
        std::shared_ptr<platform::ui::TableViewCell> cell = screen->cellForRow(table(), path);
        return cell ? cell->kind() : "none";
    }
    // Gives null both when there is no cell and when the cell is of another kind, so callers
    // assert on the result before reading its views. The shared pointer keeps the cell alive while
    // the test presses its buttons.
    template <typename Cell>
    std::shared_ptr<Cell> row(IndexPath path) {
        return std::dynamic_pointer_cast<Cell>(screen->cellForRow(table(), path));
    }
    // Calls the table delegate method directly, with no touch or hit test, so a row can be tapped
    // whether or not it is scrolled into view.
    void select(IndexPath path) { screen->didSelectRow(table(), path); }
    // The chooser counts as shown when its view sits directly in the content view. isViewLoaded is
    // asked before view(), so that the check itself does not load the view.
    bool chooserShown() {
        return screen->mNetworkView && screen->mNetworkView->isViewLoaded() &&
               screen->mNetworkView->view()->superview() == screen->mContentView.get();
    }
    std::string genericTitle() const { return TESSEL_Text(TESSEL_LOGIN_SOMETHING_WENT_WRONG_STR); }
};

TEST_F(FriendsScreen, EveryListWithEntriesHasAThirtyPointHeaderAndItsSixtyFivePointRows) {
    struct Case {
        char const* name;
        std::vector<SocialUser> has, dontHave, sent;
        std::vector<int> rows;
    };
    // A list without entries keeps its two sections and gives them no rows: with only sent
    // requests the counts are {0, 0, 0, 0, 1, 2}. The section numbers therefore stay fixed, and
    // section 5 is the sent requests in every case.
    Case const cases[] = {
        {"three lists", HAVE, DONT_HAVE, SENT, {1, 3, 1, 1, 1, 2}},
        {"only sent requests", {}, {}, SENT, {0, 0, 0, 0, 1, 2}},
        {"no requests", HAVE, DONT_HAVE, {}, {1, 3, 1, 1, 0, 0}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        showMyFriends(c.has, c.dontHave, c.sent);
        EXPECT_FALSE(screen->mEmptyFriendsList);
        EXPECT_EQ(rowsPerSection(), c.rows);
        for (int section = 0; section < sections(); ++section) {
            EXPECT_EQ(screen->heightForRow(table(), {section, 0}), section % 2 ? 65 : 30);
            // A section with no rows has no cell to look at, so the kind is checked only where the
            // case expects rows; the heights above are checked for all sections.
            if (c.rows[section] > 0) {
                EXPECT_EQ(rowKind({section, 0}),
                          section % 2 ? "TESSEL_FriendCell" : "TESSEL_FriendSectionHeaderCell");
            }
        }
    }
}

TEST_F(FriendsScreen, HeadersNameTheGameAndCountTheirList) {
    showMyFriends(HAVE, DONT_HAVE, SENT);
    auto* strings = TESSEL_StringManager::getSharedInstance();
    struct Case {
        int section;
        std::string title;
        int count;
    };
    // The header sections are the even ones, 0, 2 and 4. The first two titles get the game's name
    // put in, while the pending invites title is used as it stands.
    Case const cases[] = {
        {0,
         *strings->getStringWithKeyAndData(TESSEL_FRIENDS_FRIENDS_WHO_HAVE_STR, "%GAMENAME%",
                                           "Skyvault"),
         3},
        {2,
         *strings->getStringWithKeyAndData(TESSEL_FRIENDS_FRIENDS_WHO_DONT_HAVE_STR, "%GAMENAME%",
                                           "Skyvault"),
         1},
        {4, TESSEL_Text(TESSEL_FRIENDS_PENDINGINVITES_STR), 2},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.section);
        auto header = row<TESSEL_FriendSectionHeaderCell>({c.section, 0});
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->mTitleLblView->text(), c.title);
        // The expected title comes from the same string manager as the shown one, so a placeholder
        // left in place would be in both and still compare equal. This line is what catches it.
        EXPECT_EQ(c.title.find("%GAMENAME%"), std::string::npos);
        EXPECT_EQ(header->mCounterView->mCounterLbl->text(), std::to_string(c.count));
    }
}

TEST_F(FriendsScreen, AllListsEmptyShowTheOneEmptyRowWhoseTapDoesNothingAndWhoseGoOpensAddFriends) {
    showMyFriends({}, {}, {});
    EXPECT_TRUE(screen->mEmptyFriendsList);
    // The empty list replaces the whole six-section layout by one section with one row, so {0, 0}
    // now means the blank row and not the first header.
    EXPECT_EQ(rowsPerSection(), std::vector<int>{1});
    // Laid out taller than a header, the row keeps its height so its go button shows.
    EXPECT_EQ(screen->heightForRow(table(), {0, 0}), TESSEL_FriendsBlankCell::HEIGHT);
    auto blank = row<TESSEL_FriendsBlankCell>({0, 0});
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->mGoBtnView->title(), TESSEL_Text(TESSEL_FRIENDS_GO_STR));
    EXPECT_EQ(blank->mNameLblView->text(), TESSEL_Text(TESSEL_FRIENDS_NO_FRIENDS_TITLE_STR));
    EXPECT_EQ(blank->mDescriptionLblView->text(),
              TESSEL_Text(TESSEL_FRIENDS_NO_FRIENDS_DESCRIPTION_STR));
    EXPECT_TRUE(blank->mNameLongLblView->isHidden());
    EXPECT_NE(blank->mImageView->image(), nullptr);

    // Drops the calls made while the lists were loaded. The empty log expected at the end then
    // covers both the tap on the row and the go button.
    takeLog();
    select({0, 0});
    EXPECT_FALSE(screen->mCurrSelRow.has_value());
    // In the full layout {0, 0} is the header that collapses section 1. The flag shows that the
    // tap on the blank row was not taken for a tap on that header.
    EXPECT_FALSE(screen->mSectionIsCollapsed[1]);
    EXPECT_EQ(screen->mCurrentTab, W::TAB_MY_FRIENDS);

    blank->goPressed();
    EXPECT_EQ(screen->mCurrentTab, W::TAB_ADD_FRIENDS);
    EXPECT_EQ(screen->mSearchState, W::SEARCH_STATE_CHOOSER);
    EXPECT_TRUE(table().isHidden());
    EXPECT_TRUE(chooserShown());
    // Opening the chooser fetches nothing, so neither the tap nor the go button may leave a call
    // behind.
    EXPECT_EQ(takeLog(), Log{});
}

// Collapsing is kept per list section, one above its header: a tap on header 0 sets
// mSectionIsCollapsed[1] and takes section 1 from three rows to none, while the header keeps its
// own row so that it can be tapped again.
TEST_F(FriendsScreen, AHeaderTapCollapsesItsListAndASecondTapExpandsIt) {
    showMyFriends(HAVE, DONT_HAVE, SENT);
    struct Step {
        int header;
        std::vector<int> rows;
        bool firstCollapsed;
    };
    // The steps build on each other. After headers 0 and 4 both lists are closed, giving {1, 0, 1,
    // 1, 1, 0}; the second tap on 0 opens only section 1 and leaves section 5 closed.
    // firstCollapsed describes section 1 in each step, also when header 4 was the one tapped.
    Step const steps[] = {
        {0, {1, 0, 1, 1, 1, 2}, true},
        {4, {1, 0, 1, 1, 1, 0}, true},
        {0, {1, 3, 1, 1, 1, 0}, false},
        {4, {1, 3, 1, 1, 1, 2}, false},
    };
    for (Step const& step : steps) {
        SCOPED_TRACE(step.header);
        select({step.header, 0});
        EXPECT_EQ(rowsPerSection(), step.rows);
        auto header = row<TESSEL_FriendSectionHeaderCell>({0, 0});
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(screen->mSectionIsCollapsed[1], step.firstCollapsed);
    }
    // A new answer shows every list open again.
    select({2, 0});
    // Starts a new load before the answer is posted, because the screen takes a friends answer
    // only while it is waiting for one.
    screen->reloadTableViewDataSource(false);
    post(DM_MY_FRIENDS_DATA_RETRIEVED, testsupport::myFriendsAnswer(HAVE, DONT_HAVE, SENT));
    EXPECT_EQ(rowsPerSection(), (std::vector<int>{1, 3, 1, 1, 1, 2}));
}

// The screen remembers two rows: the expanded one and the one expanded before it. Tapping another
// friend moves the current row into mPrevSelRow, and tapping the expanded row or a sent request
// leaves both as they are.
TEST_F(FriendsScreen, OneFriendRowAtATimeExpandsAndSentRequestsNever) {
    gameInfo = GameInfo();
    gameInfo->m_isChallengeable = false;
    showMyFriends(HAVE, DONT_HAVE, SENT);
    struct Step {
        IndexPath tapped;
        std::optional<IndexPath> current;
        std::optional<IndexPath> previous;
    };
    // Each step starts from the state the last one left. Tapping {1, 2} while {1, 0} is open gives
    // current {1, 2} and previous {1, 0}; tapping {3, 0} then gives {3, 0} and {1, 2}, and the
    // sent request {5, 1} keeps exactly that pair.
    Step const steps[] = {
        {{1, 0}, IndexPath{1, 0}, std::nullopt},
        // The expanded row again: nothing changes.
        {{1, 0}, IndexPath{1, 0}, std::nullopt},
        {{1, 2}, IndexPath{1, 2}, IndexPath{1, 0}},
        {{3, 0}, IndexPath{3, 0}, IndexPath{1, 2}},
        // A sent request: nothing.
        {{5, 1}, IndexPath{3, 0}, IndexPath{1, 2}},
    };
    for (Step const& step : steps) {
        SCOPED_TRACE(testing::Message() << step.tapped.section << "," << step.tapped.row);
        select(step.tapped);
        EXPECT_EQ(screen->mCurrSelRow, step.current);
        EXPECT_EQ(screen->mPrevSelRow, step.previous);
        // Walks all three rows of the first list after each tap, so a row that stayed expanded
        // after another was chosen is noticed. Once {3, 0} is current, all three must be plain
        // rows again.
        for (int r = 0; r < 3; ++r) {
            IndexPath const path{1, r};
            // An optional compared with a plain path is equal only if it holds that path, so an
            // empty selection would count each row as not expanded.
            bool const expanded = step.current == path;
            EXPECT_EQ(rowKind(path), expanded ? "TESSEL_FriendActionCell" : "TESSEL_FriendCell");
            // The expanded row keeps its own height, so its buttons show.
            EXPECT_EQ(screen->heightForRow(table(), path),
                      expanded ? TESSEL_FriendActionCell::HEIGHT : 65);
        }
    }
    // The expanded row of a friend without the game offers no challenge.
    auto expanded = row<TESSEL_FriendActionCell>({3, 0});
    ASSERT_NE(expanded, nullptr);
    EXPECT_EQ(expanded->mUserNameLblView->text(), "Dee Holt");
    EXPECT_EQ(expanded->mIsAppUser, 1);
    EXPECT_EQ(expanded->mMessageLblView->text(),
              TESSEL_Text(TESSEL_FRIENDS_LAST_LOGIN_STR) + " 2 days ago");

    // Friends' rows show their arrow, sent requests' rows none.
    for (IndexPath const path : {IndexPath{1, 1}, IndexPath{5, 0}}) {
        auto friendRow = row<TESSEL_FriendCell>(path);
        ASSERT_NE(friendRow, nullptr);
        EXPECT_EQ(friendRow->mMoreImgView->isHidden(), path.section == 5) << path.section;
    }

    // Closing the feed of the expanded row clears the selection, and the next cell asked for at
    // that place is a plain friend row again.
    screen->feedClosed(IndexPath{3, 0});
    EXPECT_FALSE(screen->mCurrSelRow.has_value());
    EXPECT_EQ(rowKind({3, 0}), "TESSEL_FriendCell");
}

// The list is loaded with Bo's record from HAVE, without this avatar; the copy that has it is put
// only among the known users under his quarryId. The picture address can therefore only have come
// from that lookup.
TEST_F(FriendsScreen, AFriendRowShowsTheAvatarTheDataManagerHolds) {
    SocialUser known = HAVE[1];
    known.avatar = IdentityAvatar();
    known.avatar->imageUrl = "http://127.0.0.1/bo.png";
    knownUsers[*known.quarryId] = known;
    showMyFriends(HAVE, {}, {});
    // Loading the lists may already have asked for pictures for the rows on display. Clearing them
    // makes the count of one below belong to the single cell requested next.
    pictures.held.clear();
    auto withAvatar = row<TESSEL_FriendCell>({1, 1});
    ASSERT_NE(withAvatar, nullptr);
    EXPECT_EQ(withAvatar->mNameLblView->text(), "Bo Lind");
    ASSERT_EQ(pictures.held.size(), 1u);
    EXPECT_EQ(pictures.held.back().url, "http://127.0.0.1/bo.png");
    pictures.held.clear();
    // Ada has no entry among the known users, so building her row must not ask for a picture.
    row<TESSEL_FriendCell>({1, 0});
    EXPECT_TRUE(pictures.held.empty());
}

TEST_F(FriendsScreen, TheTabsSwitchBetweenTheListsAndTheChooser) {
    showMyFriends(HAVE, DONT_HAVE, SENT);
    EXPECT_FALSE(table().isHidden());
    EXPECT_FALSE(chooserShown());
    EXPECT_FALSE(screen->mUpdateHeaderView->isHidden());
    EXPECT_TRUE(screen->mUpdateHeaderView->lastUpdateDate().has_value());

    screen->showFriendFinder();
    EXPECT_EQ(screen->mCurrentTab, W::TAB_ADD_FRIENDS);
    EXPECT_TRUE(chooserShown());
    EXPECT_TRUE(table().isHidden());
    EXPECT_TRUE(screen->mUpdateHeaderView->isHidden());
    EXPECT_EQ(screen->editBackTabState(), W::EDIT_BACK_OFF);
    // The Add Friends tab uses the same table for search results, with four sections instead of
    // six. No search has run, so all four are without rows.
    EXPECT_EQ(sections(), 4);
    EXPECT_EQ(rowsPerSection(), (std::vector<int>{0, 0, 0, 0}));
    // Switching away empties the friends lists, which is why going back to the tab has to fetch
    // them again instead of showing what was there.
    for (auto const& list : screen->mMyFriends)
        EXPECT_TRUE(list.empty());

    takeLog();
    screen->leftTabPressed();
    EXPECT_EQ(screen->mCurrentTab, W::TAB_MY_FRIENDS);
    EXPECT_FALSE(chooserShown());
    EXPECT_FALSE(table().isHidden());
    EXPECT_TRUE(loadingPopupShown());
    // Going back makes exactly one fetch, and the loading popup stays up until the answer is
    // posted.
    EXPECT_EQ(takeLog(), Log{"fetchMyFriendsBatch"});
    post(DM_MY_FRIENDS_DATA_RETRIEVED, testsupport::myFriendsAnswer(HAVE, DONT_HAVE, SENT));
    EXPECT_FALSE(loadingPopupShown());
    EXPECT_EQ(sections(), 6);
}

TEST_F(FriendsScreen, TheBackTabReturnsToTheChooserAndDropsTheResults) {
    screen->showFriendFinder();
    // Results on show, as a search leaves them.
    auto found = std::make_shared<TESSEL_SocialUserSearchResult>();
    found->mDisplayName = "Gil Vane";
    screen->mSearchResults[W::RESULTS_ON_PLATFORM] = {found};
    screen->mSearchState = W::SEARCH_STATE_SEARCH;
    // No search has really run, so the test sets by hand what one would leave: a result, the
    // search state, the back tab and the chooser taken out of the content view.
    screen->setEditBackTabState(W::EDIT_BACK_BACK);
    screen->unloadSearchView();
    // Opened so that there is a popup for the back tab to close; the assertion below makes sure it
    // was up before the press.
    popups().showPopupErrorMessage("t", "m", nullptr, std::string("OK"), std::nullopt, 1);
    ASSERT_NE(errorPopup(), nullptr);

    screen->editBackTabPressed(screen->mEditBackTabBtnView.get());
    EXPECT_EQ(errorPopup(), nullptr);
    EXPECT_EQ(screen->mSearchState, W::SEARCH_STATE_CHOOSER);
    // Going back drops the results as well as the view, so a later search does not start with old
    // entries in its lists.
    EXPECT_TRUE(screen->mSearchResults[W::RESULTS_ON_PLATFORM].empty());
    EXPECT_EQ(screen->editBackTabState(), W::EDIT_BACK_OFF);
    EXPECT_TRUE(chooserShown());
    EXPECT_TRUE(table().isHidden());
}

TEST_F(FriendsScreen, OnlyMyFriendsRefreshesByPullAndEveryDragThereForgetsTheCachedFriends) {
    // Past the top the content follows half the finger: 120 points pull it beyond -65.
    struct Case {
        char const* name;
        bool myFriends;
        float finger;
        Log calls;
    };
    // The call lists double as the description of what happened: two calls mean a refresh, one
    // means the drag only dropped the cached friends, none means the tab ignored the drag. The
    // checks below use their size for that.
    Case const cases[] = {
        {"my friends, far enough", true, 120, {"clearCachedFriendsList", "fetchMyFriendsBatch"}},
        {"my friends, not far enough", true, 60, {"clearCachedFriendsList"}},
        {"search results, far enough", false, 120, {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.myFriends) {
            showMyFriends(HAVE, DONT_HAVE, SENT);
        } else {
            // Results on show, as a search leaves them: the table is the one pulled.
            screen->showFriendFinder();
            // One blank result is enough to make the table show the search side. reloadData is
            // needed because the results are written straight into the screen's lists, without the
            // table being told.
            screen->mSearchResults[W::RESULTS_ON_PLATFORM] = {
                std::make_shared<TESSEL_SocialUserSearchResult>()};
            screen->mSearchState = W::SEARCH_STATE_SEARCH;
            screen->unloadSearchView();
            screen->reloadData();
        }
        // Layout and any animation must have finished before the drag, since its start point is
        // worked out from the table's frame in the window. The log is cleared after that, so only
        // the drag's calls are compared.
        stage.settle();
        takeLog();
        Rect const frame = table().windowFrame();
        // Starts in the middle of the table's width, 40 points below its top edge, and moves
        // straight down from there.
        platform::ui::Point const from{frame.x + frame.width / 2, frame.y + 40};
        ASSERT_TRUE(stage.screen.driver->drag(from, {from.x, from.y + c.finger}));
        EXPECT_EQ(takeLog(), c.calls);
        // A pull never shows the loading popup.
        EXPECT_FALSE(loadingPopupShown());
        // Two calls, the clearing and the fetch, are the sign of a refresh, so the table must be
        // in its reloading state in that case and in no other.
        EXPECT_EQ(screen->isReloadingTable(), c.calls.size() == 2);
        // Only a refresh hears the answer.
        post(DM_MY_FRIENDS_DATA_RETRIEVED, testsupport::myFriendsAnswer({HAVE[0]}, {}, {}));
        EXPECT_FALSE(screen->isReloadingTable());
        // The posted answer holds one friend. After a refresh the list shrinks from three to one;
        // after the short drag it keeps its three, and on the search side it stays at zero, so a
        // size of one proves that the answer was taken.
        EXPECT_EQ(screen->mMyFriends[W::LIST_HAVE_GAME].size() == 1, c.calls.size() == 2);
    }
}

// Leaving resets the search but not the tab: the player comes back to Add Friends with the chooser
// in place and the result lists empty.
TEST_F(FriendsScreen, LeavingDuringASearchClosesItsPopupsAndReturnsToTheChooser) {
    struct Case {
        char const* name;
        bool searching;
        int searchState;
    };
    Case const cases[] = {
        {"search under way", true, W::SEARCH_STATE_SEARCH},
        {"results on show", false, W::SEARCH_STATE_SEARCH},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        screen->showFriendFinder();
        screen->mSearchState = c.searchState;
        screen->mIsSearchingFriends = c.searching;
        screen->mSearchResults[W::RESULTS_OFF_PLATFORM] = {
            std::make_shared<TESSEL_SocialUserSearchResult>()};
        popups().showPopupLoadingMessage("loading", screen.get());
        // The error popup is opened only in the case with a search under way; the loading popup is
        // opened in both, so closing must take it down in both.
        if (c.searching)
            popups().showPopupErrorMessage("t", "m", nullptr, std::string("OK"), std::nullopt, 1);

        takeLog();
        screen->closingView();
        // A search under way may be the mail contacts': its sign-in view goes too.
        Log const closed = takeLog();
        // Only this one call is counted, so the test does not depend on what else closing the view
        // may log.
        EXPECT_EQ(std::count(closed.begin(), closed.end(), "closeGmailLoginView"),
                  c.searching ? 1 : 0);
        EXPECT_FALSE(loadingPopupShown());
        EXPECT_EQ(errorPopup(), nullptr);
        EXPECT_FALSE(screen->mIsSearchingFriends);
        EXPECT_EQ(screen->mCurrentTab, W::TAB_ADD_FRIENDS);
        EXPECT_EQ(screen->mSearchState, W::SEARCH_STATE_CHOOSER);
        EXPECT_TRUE(screen->mSearchResults[W::RESULTS_OFF_PLATFORM].empty());
        EXPECT_TRUE(chooserShown());
    }
}

TEST_F(FriendsScreen, RemovingAFriendReloadsTheListsOrKeepsThemWithTheErrorPopup) {
    struct Case {
        char const* name;
        Value answer;
        bool removed;
    };
    // The answer's flag is the text "1" or "0" under the key "deleteFriend:", colon included. An
    // answer without that key is handled like a refusal.
    Case const cases[] = {
        {"removed", testsupport::dict({{"deleteFriend:", Value("1")}}), true},
        {"refused", testsupport::dict({{"deleteFriend:", Value("0")}}), false},
        {"no answer", Value::dictionary(), false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        showMyFriends(HAVE, DONT_HAVE, SENT);
        // Expands Bo's row first, as a player would to reach its buttons; the log is then cleared
        // so that the press is recorded alone.
        select({1, 1});
        takeLog();
        screen->dismissPressed(IndexPath{1, 1});
        // Row 1 of section 1 is the second friend in HAVE, number 12, so the call must carry q-12.
        // An index off by one would name q-11 or q-13.
        EXPECT_EQ(takeLog(), Log{"deleteFriend q-12"});
        ASSERT_TRUE(loadingPopupShown());
        EXPECT_EQ(popups().popupMessageViewController()->mTitleLblView->text(),
                  TESSEL_Text(TESSEL_FRIENDS_DELETING_FRIEND_STR));

        post(DM_DELETE_FRIEND_FETCHED, c.answer);
        if (c.removed) {
            // The screen does not take the friend out of its own list. It fetches the lists again,
            // and the row goes when the new answer comes without him, from {1, 3, ...} to {1, 2,
            // ...}.
            EXPECT_EQ(takeLog(), Log{"fetchMyFriendsBatch"});
            EXPECT_EQ(errorPopup(), nullptr);
            post(DM_MY_FRIENDS_DATA_RETRIEVED,
                 testsupport::myFriendsAnswer({HAVE[0], HAVE[2]}, DONT_HAVE, SENT));
            EXPECT_EQ(rowsPerSection(), (std::vector<int>{1, 2, 1, 1, 1, 2}));
        } else {
            // A refusal fetches nothing and leaves the lists as they were, so all three friends,
            // Bo at index 1 among them, must still be there once the error popup is closed.
            EXPECT_EQ(takeLog(), Log{});
            ASSERT_NE(errorPopup(), nullptr);
            EXPECT_EQ(errorPopup()->getPopupTitle(), genericTitle());
            popups().closePopupErrorMessage();
            EXPECT_EQ(rowsPerSection(), (std::vector<int>{1, 3, 1, 1, 1, 2}));
            EXPECT_EQ(screen->mMyFriends[0][1].displayname, "Bo Lind");
        }
        EXPECT_FALSE(loadingPopupShown());
        // The answer is heard once.
        post(DM_DELETE_FRIEND_FETCHED, c.answer);
        EXPECT_EQ(takeLog(), Log{});
        // Leaves no error popup standing, so the next case's checks start from a clear screen.
        popups().closePopupErrorMessage();
    }
}

TEST_F(FriendsScreen, TheGamesInfoDecidesTheChallengeOfferAndWhetherItStartsInTheGame) {
    struct Case {
        char const* name;
        std::optional<bool> challengeable;
        bool offered;
        Log calls;
    };
    // Three states matter here, as the info may be missing altogether. Without it the challenge is
    // still offered, but it goes to the friend's feed; only info that says challengeable leaves
    // the screens and starts the challenge in the game, in that order.
    Case const cases[] = {
        {"challengeable",
         true,
         true,
         {"exitTesselUI", "initiateChallenge 1001 12 -1 -1 Friends_Page"}},
        // The challenge then goes on the friend's feed.
        {"not challengeable", false, false, {"sendChallenge 12"}},
        {"no game info", std::nullopt, true, {"sendChallenge 12"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left, since the last case depends on there being no info
        // at all.
        gameInfo.reset();
        if (c.challengeable) {
            gameInfo = GameInfo();
            gameInfo->m_isChallengeable = *c.challengeable;
        }
        showMyFriends(HAVE, DONT_HAVE, SENT);
        select({1, 1});
        auto expanded = row<TESSEL_FriendActionCell>({1, 1});
        ASSERT_NE(expanded, nullptr);
        EXPECT_EQ(expanded->mIsChallengeable, c.offered);
        takeLog();
        // Called directly even where the row does not offer the button, so the case that is not
        // challengeable still shows which path a press takes.
        screen->challengePressed(IndexPath{1, 1});
        EXPECT_EQ(takeLog(), c.calls);
        EXPECT_FALSE(loadingPopupShown());
        EXPECT_EQ(errorPopup(), nullptr);
    }
}

TEST_F(FriendsScreen, TheProfileButtonOpensTheFriendsProfile) {
    showMyFriends(HAVE, DONT_HAVE, SENT);
    takeLog();
    // Section 3 is the list of friends without the game, whose first entry is number 21, so the
    // profile asked for must be q-21 and not a friend from the first list.
    screen->profilePressed(IndexPath{3, 0});
    EXPECT_EQ(takeLog(), Log{"goToFriendProfile q-21"});
}

TEST_F(FriendsScreen, MyFriendsNeedsASignedInPlayer) {
    // Starts from Add Friends while still signed in, so that a switch of tabs would show. Signing
    // out first would leave it unclear which step was refused.
    screen->showFriendFinder();
    loggedIn = false;
    takeLog();
    screen->leftTabPressed();
    // The sign-in popup is the only call: no friends are fetched, and the tab and the chooser stay
    // as they were.
    EXPECT_EQ(takeLog(), Log{"showPopupRequiredSignIn"});
    EXPECT_EQ(screen->mCurrentTab, W::TAB_ADD_FRIENDS);
    EXPECT_TRUE(chooserShown());
    EXPECT_FALSE(loadingPopupShown());
}

TEST_F(FriendsScreen, RowActionsOutsideTheListsDoNothing) {
    showMyFriends(HAVE, {}, {});
    takeLog();
    // Covers each way a path can miss: no path, one past the last of three rows, a negative row, a
    // header, a list that is empty, and sections beyond either end. The row buttons must check
    // both the section and the row before they use the lists.
    std::optional<IndexPath> const outside[] = {std::nullopt,    IndexPath{1, 3}, IndexPath{1, -1},
                                                IndexPath{0, 0}, IndexPath{3, 0}, IndexPath{99, 0},
                                                IndexPath{-1, 0}};
    for (std::optional<IndexPath> const& path : outside) {
        screen->profilePressed(path);
        screen->dismissPressed(path);
        screen->challengePressed(path);
    }
    EXPECT_EQ(takeLog(), Log{});
    EXPECT_FALSE(loadingPopupShown());
    // Unlike the row actions, a request for a cell outside the lists still gets one, so the table
    // is not handed a null cell.
    EXPECT_NE(screen->cellForRow(table(), {1, 7}), nullptr);
    EXPECT_NE(screen->cellForRow(table(), {40, 0}), nullptr);
}

TEST_F(FriendsScreen, FriendsWithoutIdsAndAnswersOfTheWrongKindAreLeftOut) {
    SocialUser noQuarry = friendRecord(41, "No Quarry");
    // The two ids are spoiled in different ways, one an empty text and the other no value at all,
    // so the screen has to treat empty and absent alike.
    noQuarry.quarryId = std::string();
    SocialUser noMobileId = friendRecord(42, "No Mobile Id");
    noMobileId.qkmobileUserId.reset();
    // A sent request needs no player id: its row never expands.
    showMyFriends({noQuarry, HAVE[0], noMobileId}, {noMobileId}, {noQuarry, noMobileId});
    ASSERT_EQ(screen->mMyFriends[0].size(), 1u);
    EXPECT_EQ(screen->mMyFriends[0][0].displayname, "Ada Brook");
    // The first list keeps Ada alone and the second loses its only entry, so its header goes too.
    // Of the two sent requests the one without a quarryId is dropped and the other stays, which
    // gives {1, 1, 0, 0, 1, 1}.
    EXPECT_EQ(rowsPerSection(), (std::vector<int>{1, 1, 0, 0, 1, 1}));
    EXPECT_EQ(screen->mMyFriends[2][0].displayname, "No Mobile Id");

    struct Case {
        char const* name;
        Value answer;
    };
    // The wrong kinds sit at different depths: missing keys, a text where a dictionary or a list
    // belongs, and a proper dictionary or list with wrong contents. Each must end as empty lists,
    // not as a failure or as the old lists left in place.
    Case const cases[] = {
        {"nothing", Value::dictionary()},
        {"texts", testsupport::dict(
                      {{"fetchMyFriends", Value("friends")}, {"fetchSentInvites", Value("sent")}})},
        {"lists of texts",
         testsupport::dict({{"fetchMyFriends", testsupport::dict({{"resultHas", Value::array()},
                                                                  {"resultDontHave", Value(3)}})},
                            {"fetchSentInvites",
                             []() {
                                 Value list = Value::array();
                                 list.append(Value("not a user"));
                                 return list;
                             }()}})},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        showMyFriends(HAVE, DONT_HAVE, SENT);
        // The lists are filled first, and pressing the tab starts another fetch. The posted answer
        // is then heard, and the blank row must come from it, not from a screen that never had
        // friends.
        screen->leftTabPressed();
        post(DM_MY_FRIENDS_DATA_RETRIEVED, c.answer);
        EXPECT_TRUE(screen->mEmptyFriendsList);
        EXPECT_EQ(rowsPerSection(), std::vector<int>{1});
        EXPECT_EQ(rowKind({0, 0}), "TESSEL_FriendsBlankCell");
        EXPECT_FALSE(loadingPopupShown());
    }
}

TEST_F(FriendsScreen, ResumingReloadsTheListsWithTheLoadingPopupAndPausingEndsARefresh) {
    showMyFriends(HAVE, DONT_HAVE, SENT);
    takeLog();
    screen->resumingView();
    EXPECT_EQ(takeLog(), Log{"fetchMyFriendsBatch"});
    EXPECT_TRUE(loadingPopupShown());
    // Answers the reload started by resuming, so the loading popup is gone before the next part
    // begins.
    post(DM_MY_FRIENDS_DATA_RETRIEVED, testsupport::myFriendsAnswer(HAVE, {}, {}));
    EXPECT_FALSE(loadingPopupShown());

    // Puts the table into its reloading state directly, with no drag and no fetch. Pausing has to
    // end that state by itself, as no answer will come to do it.
    screen->showReloadAnimationAnimated(false);
    ASSERT_TRUE(screen->isReloadingTable());
    screen->pausingView();
    EXPECT_FALSE(screen->isReloadingTable());
}

TEST_F(FriendsScreen, TheSocialRootGetsTheRealScreenWithoutARegistration) {
    std::shared_ptr<TESSELUIViewController> made = MakeTESSELScreen(
        "TESSEL_FriendsViewController", "TESSEL_TabsAndTableViewController", "Friends");
    auto* friends = dynamic_cast<TESSEL_FriendsViewController*>(made.get());
    ASSERT_NE(friends, nullptr);
    EXPECT_EQ(made->getNavTitle(), TESSEL_Text(TESSEL_CAT_FRIENDS_STR));
    // The same object must also be reachable as TESSEL_FriendsScreenOps by a cast from the base
    // screen type, without the caller knowing the concrete class.
    EXPECT_NE(dynamic_cast<TESSEL_FriendsScreenOps*>(made.get()), nullptr);
}

TEST_F(FriendsScreen, TheLoadedViewLeavesTheLandscapePhoneLayoutsRoomAtTheBottom) {
    // The base class's screen is loaded untouched to give the starting heights. The cases then
    // state only how much is cut from them, so they hold if the layout's own sizes change.
    TESSEL_TabsAndTableViewController plain;
    plain.view();
    float const table = plain.mMainTableView->frame().height;
    float const content = plain.mContentView->frame().height;
    float const chooser =
        TESSEL_FriendsNetworkSelectionTableView::chooserFromNib()->view()->frame().height;
    struct Case {
        int mode;
        bool landscape;
        float tableCut, contentCut, chooserCut;
    };
    // The universal mode follows the orientation: in landscape it cuts like the landscape phone,
    // in portrait like the portrait phone. The tablet keeps the 10-point table cut even in
    // landscape.
    Case const cases[] = {
        {CORVID_UI_MODE_PORTRAIT_PHONE, false, 10, 0, 0},
        {CORVID_UI_MODE_LANDSCAPE_PHONE, true, 0, 58, 58},
        {CORVID_UI_MODE_IPAD, true, 10, 0, 0},
        {CORVID_UI_MODE_UNIVERSAL, true, 0, 58, 58},
        {CORVID_UI_MODE_UNIVERSAL, false, 10, 0, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << (c.landscape ? " landscape" : ""));
        // The mode and orientation must be set before the view is loaded, because the cuts are
        // made then. A new screen for each case also keeps one case's cuts from adding to the
        // next.
        uiMode = c.mode;
        landscape = c.landscape;
        auto loaded = std::make_shared<W>(W::LAYOUT_NAME, recordingCalls());
        loaded->view();
        EXPECT_EQ(loaded->mMainTableView->frame().height, table - c.tableCut);
        EXPECT_EQ(loaded->mContentView->frame().height, content - c.contentCut);
        EXPECT_EQ(loaded->mNetworkView->view()->frame().height, chooser - c.chooserCut);
    }
}

TEST_F(FriendsScreen, TheUniversalLayoutPlacesTheViewsByTheOrientation) {
    struct Case {
        int mode;
        bool landscape;
        Rect content, table, chooser;
    };
    // Kept from before any change, so that the check under the tablet mode can tell that
    // resetFrames moved nothing.
    Rect const content0 = screen->mContentView->frame();
    Rect const table0 = table().frame();
    Rect const chooser0 = screen->mNetworkView->view()->frame();
    // Landscape takes 58 points from the content (354 to 296) and from the chooser (339 to 281).
    // The table loses 48 (339 to 291), since portrait already holds it 10 points shorter.
    Case const cases[] = {
        {CORVID_UI_MODE_UNIVERSAL, true, {0, 53, 320, 296}, {0, 0, 320, 291}, {0, 0, 320, 281}},
        {CORVID_UI_MODE_UNIVERSAL, false, {0, 53, 320, 354}, {0, 0, 320, 339}, {0, 0, 320, 339}},
    };
    // Other modes keep the frames.
    uiMode = CORVID_UI_MODE_IPAD;
    screen->resetFrames();
    EXPECT_EQ(screen->mContentView->frame(), content0);
    EXPECT_EQ(table().frame(), table0);
    EXPECT_EQ(screen->mNetworkView->view()->frame(), chooser0);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.landscape ? "landscape" : "portrait");
        uiMode = c.mode;
        landscape = c.landscape;
        screen->orientationChanged();
        EXPECT_EQ(screen->mContentView->frame(), c.content);
        EXPECT_EQ(table().frame(), c.table);
        EXPECT_EQ(screen->mNetworkView->view()->frame(), c.chooser);
    }
    // A rotation closes an open mail contacts sign-in, not the results of its search.
    struct Rotation {
        int network;
        int searchState;
        bool closes;
    };
    // Both conditions must hold for the sign-in to be closed: the mail contacts are the chosen
    // network, and the screen is still at the chooser. The other two rows each break one of them.
    Rotation const rotations[] = {
        {W::NETWORK_CONTACTS_SERVICE, W::SEARCH_STATE_CHOOSER, true},
        {W::NETWORK_CONTACTS_SERVICE, W::SEARCH_STATE_SEARCH, false},
        {W::NETWORK_SOCIAL, W::SEARCH_STATE_CHOOSER, false},
    };
    for (Rotation const& r : rotations) {
        SCOPED_TRACE(testing::Message() << r.network << " " << r.searchState);
        screen->mSearchNetwork = r.network;
        screen->mSearchState = r.searchState;
        takeLog();
        screen->orientationChanged();
        EXPECT_EQ(takeLog(), r.closes ? Log{"closeGmailLoginView"} : Log{});
    }
}

TEST_F(FriendsScreen, OnTheTabletTheBackgroundGrowsWithTheListsOrTheChooser) {
    // The height the stage reports for the background, whatever the screen asks for. The asks are
    // recorded apart in backgroundAsks, so the request and the layout made from the answer can be
    // checked separately.
    constexpr float BACKGROUND = 700;
    constexpr float NAV = NAV_BAR_HEIGHT;
    uiMode = CORVID_UI_MODE_IPAD;
    backgroundHeight = BACKGROUND;
    showMyFriends(HAVE, DONT_HAVE, SENT);
    // The distance from the top of the background to the content: the navigation bar and then the
    // content view's own offset. It is part of both the height asked for and the height left over.
    float const top = NAV + screen->mContentView->frame().y;
    ASSERT_FALSE(backgroundAsks.empty());
    EXPECT_EQ(backgroundAsks.back(), top + table().contentSize().height);
    // The content gets what is left of the reported 700 points below its top, plus 22. It follows
    // the height reported, not the height asked for.
    EXPECT_EQ(screen->mContentView->frame().height, BACKGROUND - top + 22);
    Rect const content = screen->mContentView->frame();
    EXPECT_EQ(table().frame(), (Rect{content.x, 0, content.width, content.height}));
    EXPECT_EQ(screen->view()->frame().height, BACKGROUND - NAV);

    backgroundAsks.clear();
    // Read before switching tabs, because the switch resizes the chooser to fit the background and
    // the ask is made with the height it had before.
    float const chooser = screen->mNetworkView->view()->frame().height;
    screen->showFriendFinder();
    ASSERT_FALSE(backgroundAsks.empty());
    EXPECT_EQ(backgroundAsks.back(), chooser);
    // With 700 points this comes to 664 less the navigation bar: the 58 points and the bar are
    // taken off and 22 added back.
    EXPECT_EQ(screen->mNetworkView->view()->frame().height, BACKGROUND - 58 - NAV + 22);
    EXPECT_EQ(screen->view()->frame().height, BACKGROUND - NAV);

    // Leaving gives the background back.
    screen->closingView();
    EXPECT_EQ(backgroundAsks.back(), 0);
}

// A minimal account module for the deep link test, where a real root controller takes part. Its
// one useful answer is that the player is signed in; the rest are neutral values to complete the
// interface.
class SignedInAccount : public sdk::AccountModule {
public:
    void start() override {}
    int call(std::string const&, Value const&) override { return 0; }
    int logOut() override { return 0; }
    std::string authTokenString() const override { return std::string(); }
    bool isLoggedIn() const override { return true; }
};

TEST_F(FriendsScreen, ADeepLinkToEitherTabLandsOnTheRealScreen) {
    struct Case {
        char const* link;
        int tab;
        bool chooser;
        bool fetched;
    };
    Case const cases[] = {
        {"qkcorvid://friends/myfriends", W::TAB_MY_FRIENDS, false, true},
        {"qkcorvid://friends/addfriends", W::TAB_ADD_FRIENDS, true, false},
    };
    SignedInAccount account;
    // The module is installed by address and lives on this test's stack, so the stage's module has
    // to be put back before the test returns.
    sdk::installAccountModule(&account);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.link);
        std::shared_ptr<W> made;
        // The factory hands the root a screen on the recording calls and keeps a second reference
        // in made, so the test can look inside the screen the root created. It captures made by
        // reference and so has to be unregistered before made goes out of scope.
        RegisterTESSELScreenClass(W::CLASS_NAME, [this, &made](std::string const& layout) {
            made = std::make_shared<W>(layout, recordingCalls());
            return made;
        });
        {
            // The window and the utilities are declared before the root, which is given their
            // addresses, so they outlive it. The inner block ends them before the shared state is
            // released.
            platform::AppWindow game(768, 1024);
            TESSEL_UniversalUtilities utilities;
            auto root = std::make_shared<TESSELUIMainViewController>(&utilities);
            root->setGameWindow(&game);
            game.makeKeyAndVisible();
            root->setShowUIFullExpand(true);
            takeLog();
            root->landOnTESSELScreen(std::string(c.link));
            EXPECT_EQ(root->getCurrentScreen(), TESSEL_SCREEN_FRIENDS);
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(made->rootControllerDelegate(), root.get());
            EXPECT_EQ(made->mCurrentTab, c.tab);
            // Spelled out here because chooserShown looks at the fixture's own screen, not at the
            // one the root made.
            EXPECT_EQ(made->mNetworkView->view()->superview() == made->mContentView.get(),
                      c.chooser);
            Log const calls = takeLog();
            // Asks only whether a fetch took place, not how many, since landing on the screen may
            // load the lists more than once.
            EXPECT_EQ(std::count(calls.begin(), calls.end(), "fetchMyFriendsBatch") > 0, c.fetched);
            // The screen is closed while its root still exists, as it points back to the root as
            // its delegate; the root is let go only afterwards.
            made->closingView();
            root.reset();
        }
        RegisterTESSELScreenClass(W::CLASS_NAME, nullptr);
        // Drops the shared state after each link, so the second root does not start from what the
        // first one left.
        ReleaseCorvidState();
    }
    sdk::installAccountModule(&stage.module);
    // Makes the fixture's own popup root the current one again after the test has worked with
    // other root controllers.
    SetTESSELPopupRootController(&popupRoot);
}

TEST_F(FriendsScreen, MyFriendsIsDrawnWithThreeListsAndAnExpandedRow) {
    gameInfo = GameInfo();
    gameInfo->m_isChallengeable = true;
    // Tall enough for every row.
    screen->view()->setFrame({0, 0, 320, 740});
    screen->mContentView->setFrame({0, screen->mContentView->frame().y, 320, 690});
    // Three headers of 30 and five plain rows of 65 take 415 points, which leaves 275 of the 690
    // for the expanded row. More rows in the lists would need a taller frame here, or the cells
    // looked up below would be out of view.
    table().setFrame({0, 0, 320, 690});
    showMyFriends(HAVE, DONT_HAVE, SENT);
    select({1, 1});
    uint32_t colour = 0x3A7BD5;
    // Answers each waiting picture with a plain colour of its own, so neighbouring avatars can be
    // told apart in the image. The mask keeps the colour within 24 bits, and the loop ends when no
    // request is left.
    while (!pictures.held.empty()) {
        pictures.answer(testsupport::solidPicture(colour));
        colour = (colour * 7 + 0x2F1B3C) & 0xFFFFFF;
    }
    stage.settle();
    // Takes the cell from the table itself, not a newly supplied one from the screen, because the
    // checks on drawn text need the views that are really laid out in the window. The table owns
    // the cell.
    auto* expanded = dynamic_cast<TESSEL_FriendActionCell*>(table().cellForRow({1, 1}));
    ASSERT_NE(expanded, nullptr);
    for (int section = 0; section < 6; ++section)
        EXPECT_NE(table().cellForRow({section, 0}), nullptr) << section;
    // The image is written only after the pictures are answered and the stage has settled, so it
    // shows the finished screen.
    ASSERT_TRUE(stage.screen.driver->writePng(
        (testsupport::AccountScreenStage::screenshotFolder() / "social_friends_my_friends.png")
            .string()));
    // The expanded row's decoration, which friends' rows leave blank, is out of sight.
    EXPECT_TRUE(expanded->mDecorationLblView->text().empty());
    EXPECT_TRUE(expanded->mDecorationLblView->isHidden());
    EXPECT_EQ(stage.screen.driver->contentProblems(), std::vector<std::string>{});
    // Looks at the drawn pixels within the label's frame, which finds text that is set correctly
    // but covered or drawn in the wrong colour.
    EXPECT_TRUE(stage.showsLightText(expanded->mUserNameLblView->windowFrame()));
    auto* header = dynamic_cast<TESSEL_FriendSectionHeaderCell*>(table().cellForRow({0, 0}));
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(stage.showsLightText(header->mTitleLblView->windowFrame()));
}

}  // namespace
