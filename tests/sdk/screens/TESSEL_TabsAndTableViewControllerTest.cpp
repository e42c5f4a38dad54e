// The list screens' tabbed base driven in-process in a view-kit window: pull-to-refresh through
// real drags of the kit driver (the content follows half the finger past the top edge), the
// header's texts and insets, the end of a refresh, the tabs and the right tab's counter.
#include "sdk/screens/TESSEL_TabsAndTableViewController.h"

#include "content/demo/SocialListPictures.h"
#include "platform/ui/UiDriver.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/screens/TESSEL_UILayout.h"
#include "support/AccountScreenStage.h"
#include "support/SocialRowStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::ui::IndexPath;
using platform::ui::Point;
using Header = TESSEL_UpdateTableHeaderView;

// The list without data of its own: rows numbered, every scroll's header state recorded.
class PlainList : public TESSEL_TabsAndTableViewController {
public:
    // The two tab names double as button titles, and the tab test finds the right tab by tapping
    // on its text, so the names must differ from each other and from the row texts.
    std::string getLeftTabName() override { return "Updates"; }
    std::string getRightTabName() override { return rightName; }
    int numberOfRows(platform::ui::TableView&, int) override { return 30; }
    std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                            IndexPath path) override {
        auto cell = table.dequeueReusableCell("row");
        // The table hands back a cell only when one is free for reuse; a null result means a new
        // one has to be made under the same identifier.
        if (!cell)
            cell = std::make_shared<platform::ui::TableViewCell>("row");
        cell->textLabel().setText("Row " + std::to_string(path.row));
        return cell;
    }
    // Hands the scroll to the base first, so that the status recorded beside each offset is the
    // one the header holds after reacting to it. Both vectors grow by one entry per scroll. The
    // history matters because a state passed through during a drag can be gone again once the
    // finger lifts.
    void scrollViewDidScroll(platform::ui::ScrollView& view) override {
        TESSEL_TabsAndTableViewController::scrollViewDidScroll(view);
        statuses.push_back(mUpdateHeaderView->getStatus());
        offsets.push_back(view.contentOffset().y);
    }

    std::string rightName = "Invites";
    std::vector<int> statuses;
    std::vector<float> offsets;
};

// The same list with a data source that can fetch again.
class ReloadingList : public PlainList, public TESSEL_ReloadingDataSource {
public:
    // Only notes the call and its flag. Nothing is fetched and nothing ends the refresh, so the
    // list stays reloading until a test calls synchingDone or dataSourceDidFinishLoadingNewData.
    // The number of entries is the number of refreshes started.
    void reloadTableViewDataSource(bool showLoading) override { reloads.push_back(showLoading); }
    std::vector<bool> reloads;
};

class TabsAndTableTest : public ::testing::Test {
protected:
    TabsAndTableTest() {
        // A fixed time lets a test compare the date of an update exactly instead of against the
        // running clock.
        SetTrackingWallClock([] { return 1.7e9; });
    }
    ~TabsAndTableTest() override {
        SetTrackingWallClock(nullptr);
        // Empty when the test has already taken its list down, as the refresh cases do. After an
        // ASSERT that leaves a test early it is still set, and the view is removed here.
        if (shown)
            shown->view()->removeFromSuperview();
    }

    // Puts a fresh list in the window and takes it through the steps of appearing: view added,
    // viewWillAppear, rows loaded, then the driver settled so that the frames can be used for a
    // drag. It overwrites shown without removing the earlier list's view, so a test that shows
    // several lists must take each one down itself.
    template <typename List>
    std::shared_ptr<List> show() {
        auto list = std::make_shared<List>();
        stage.screen.window->addSubview(list->view());
        list->viewWillAppear(false);
        list->mMainTableView->reloadData();
        stage.screen.driver->settle();
        shown = list;
        return list;
    }

    // A finger pulling the list down by the distance from the middle of its table, lifted.
    void pull(TESSEL_TabsAndTableViewController& list, float distance) {
        // The drag is given in window coordinates, so the table's frame is taken there too. It
        // starts 40 points below the table's top edge, halfway across.
        platform::ui::Rect const table = list.mMainTableView->windowFrame();
        Point const from{table.x + table.width / 2, table.y + 40};
        // A failed ASSERT returns from this helper only; the calling test goes on and its own
        // expectations then report the list that never moved.
        ASSERT_TRUE(stage.screen.driver->drag(from, {from.x, from.y + distance}));
    }

    float offset(TESSEL_TabsAndTableViewController& list) {
        return list.mMainTableView->contentOffset().y;
    }

    // Declared before shown and therefore destroyed after it: the fixture lets go of its list
    // while the stage with the window still exists.
    testsupport::SocialRowStage stage{content::demo::social::writeSocialListPictures};
    std::shared_ptr<TESSEL_TabsAndTableViewController> shown;
};

// Walks the pull distance across the threshold. From the resting offset of -6 a finger of 100
// gives -6 - 50 = -56, 118 gives -6 - 59 = -65 and 120 gives -6 - 60 = -66. Releasing at -65 or
// deeper refreshes, while the release text needs an offset beyond -65, so the middle row refreshes
// without ever having shown it.
TEST_F(TabsAndTableTest, PullingFarEnoughRefreshesOnRelease) {
    // At rest the table sits 6 points down; past the top the content follows half the finger.
    struct Case {
        float finger;
        float deepest;
        bool refreshes;
        bool releaseTextShown;
    };
    Case const cases[] = {
        {100, -56, false, false},
        {118, -65, true, false},  // -65 exactly: refreshes, the text stays
        {120, -66, true, true},
    };
    for (Case const& c : cases) {
        auto list = show<ReloadingList>();
        // The expected depths count from the resting offset, so a list that starts elsewhere would
        // make each of them meaningless.
        ASSERT_EQ(offset(*list), -TESSEL_TabsAndTableViewController::RESTING_INSET_TOP);
        pull(*list, c.finger);
        // min_element on an empty range returns the end, which must not be dereferenced, so the
        // test stops here if no scroll was recorded.
        ASSERT_FALSE(list->offsets.empty());
        EXPECT_EQ(*std::min_element(list->offsets.begin(), list->offsets.end()), c.deepest)
            << c.finger;
        // Looked up in the recorded history, because by now the finger is up and the header has
        // left the release state.
        bool const sawRelease = std::find(list->statuses.begin(), list->statuses.end(),
                                          Header::STATUS_RELEASE) != list->statuses.end();
        EXPECT_EQ(sawRelease, c.releaseTextShown) << c.finger;
        // Checked before any time passes: the refresh starts with the release itself, not when the
        // list has finished moving back.
        EXPECT_EQ(list->reloads.size(), c.refreshes ? 1u : 0u) << c.finger;
        EXPECT_EQ(list->isReloadingTable(), c.refreshes) << c.finger;
        // Gives the list time to come to rest, at the loading band or at its normal place, before
        // the offsets are compared.
        stage.screen.advanceMs(400);
        if (c.refreshes) {
            // No loading popup for a pull; the spinner turns in the 60-point band.
            EXPECT_FALSE(list->reloads.front());
            EXPECT_EQ(list->mUpdateHeaderView->getStatus(), Header::STATUS_LOADING);
            EXPECT_EQ(list->mUpdateHeaderView->mStatusLblView->text(),
                      TESSEL_Text(TESSEL_PROFILE_SETTINGS_LOADING_STR));
            EXPECT_TRUE(list->mUpdateHeaderView->mActivityView->isAnimating());
            EXPECT_EQ(list->mMainTableView->contentInset().top,
                      TESSEL_TabsAndTableViewController::RELOADING_INSET_TOP);
            // The offset is the negated top inset, so the first row sits directly below the
            // loading band.
            EXPECT_EQ(offset(*list), -TESSEL_TabsAndTableViewController::RELOADING_INSET_TOP);
        } else {
            EXPECT_EQ(list->mUpdateHeaderView->getStatus(), Header::STATUS_PULL);
            EXPECT_EQ(offset(*list), -TESSEL_TabsAndTableViewController::RESTING_INSET_TOP);
        }
        // Taken down before the next case, since show() would replace the pointer and leave this
        // view in the window.
        list->view()->removeFromSuperview();
        shown.reset();
    }
}

// Follows one refresh from start to end. A pull of 130 reaches -6 - 65 = -71, past the threshold
// of -65, so it starts the refresh that the rest of the test relies on.
TEST_F(TabsAndTableTest, ARefreshEndsBackAtRestWithTheTimeOfTheUpdate) {
    auto list = show<ReloadingList>();
    Header& header = *list->mUpdateHeaderView;
    pull(*list, 130);
    ASSERT_TRUE(list->isReloadingTable());

    // A drag while the refresh runs changes nothing.
    list->statuses.clear();
    pull(*list, 130);
    // Still the one call from the first pull: a list that is already reloading does not ask its
    // source again.
    EXPECT_EQ(list->reloads.size(), 1u);
    EXPECT_EQ(header.getStatus(), Header::STATUS_LOADING);

    // A date given while loading keeps the loading text.
    header.setMLastUpdateDate(std::nullopt);
    EXPECT_EQ(header.mLastUpdateTimeLblView->text(), TESSEL_Text(TESSEL_NEWS_LASTUPDATE_NEVER_STR));
    EXPECT_EQ(header.mStatusLblView->text(), TESSEL_Text(TESSEL_PROFILE_SETTINGS_LOADING_STR));

    // Ends the refresh and records the clock's time as the last update, replacing the empty date
    // set above.
    list->synchingDone();
    stage.screen.advanceMs(400);
    EXPECT_FALSE(list->isReloadingTable());
    EXPECT_EQ(header.getStatus(), Header::STATUS_PULL);
    EXPECT_EQ(header.mStatusLblView->text(), TESSEL_Text(TESSEL_NEWS_PULLDOWN_TO_UPDATE_STR));
    EXPECT_FALSE(header.mActivityView->isAnimating());
    EXPECT_EQ(list->mMainTableView->contentInset().top,
              TESSEL_TabsAndTableViewController::RESTING_INSET_TOP);
    // Must hold a value before the next line dereferences it.
    ASSERT_TRUE(header.lastUpdateDate().has_value());
    EXPECT_EQ(*header.lastUpdateDate(), 1.7e9);
    std::string const shownDate = header.mLastUpdateTimeLblView->text();
    // The stored text carries a %TIME% placeholder; finding it on screen would mean that the date
    // was never filled in.
    EXPECT_EQ(shownDate.find("%TIME%"), std::string::npos);
    EXPECT_NE(shownDate, TESSEL_Text(TESSEL_NEWS_LASTUPDATE_NEVER_STR));

    // Ending without new data keeps the time of the last update; a new pull refreshes again.
    pull(*list, 130);
    // Also ends a refresh but leaves the date alone, in contrast to synchingDone.
    list->dataSourceDidFinishLoadingNewData();
    EXPECT_EQ(header.mLastUpdateTimeLblView->text(), shownDate);
    // One for the first pull and one for the last; the drag during the refresh added none.
    EXPECT_EQ(list->reloads.size(), 2u);
}

// PlainList is no TESSEL_ReloadingDataSource. The 130-point pull still takes the header to its
// release state at -71, but letting go starts nothing and the list returns to its resting offset.
TEST_F(TabsAndTableTest, AListThatCannotFetchAgainOnlyFollowsThePull) {
    auto list = show<PlainList>();
    pull(*list, 130);
    EXPECT_NE(std::find(list->statuses.begin(), list->statuses.end(), Header::STATUS_RELEASE),
              list->statuses.end());
    EXPECT_FALSE(list->isReloadingTable());
    stage.screen.advanceMs(400);
    EXPECT_EQ(offset(*list), -TESSEL_TabsAndTableViewController::RESTING_INSET_TOP);
}

TEST_F(TabsAndTableTest, TabsFollowTheFingerAndTheEditBackState) {
    auto list = show<PlainList>();
    EXPECT_EQ(list->mLeftTabBtnView->title(), "Updates");
    EXPECT_EQ(list->mRightTabBtnView->title(), "Invites");
    ASSERT_TRUE(stage.screen.driver->tap("Invites"));
    EXPECT_TRUE(list->mRightTabBtnView->isSelected());
    EXPECT_FALSE(list->mLeftTabBtnView->isSelected());
    // Called directly rather than tapped, with no sender. Selecting one tab has to clear the
    // other, which is checked in both directions.
    list->leftTabPressed(nullptr);
    EXPECT_TRUE(list->mLeftTabBtnView->isSelected());
    EXPECT_FALSE(list->mRightTabBtnView->isSelected());

    platform::ui::Button& editBack = *list->mEditBackTabBtnView;
    list->setEditBackTabState(TESSEL_TabsAndTableViewController::EDIT_BACK_EDIT);
    EXPECT_EQ(editBack.title(), TESSEL_Text(TESSEL_NEWS_EDIT_STR));
    EXPECT_TRUE(editBack.isEnabled());
    list->setEditBackTabState(TESSEL_TabsAndTableViewController::EDIT_BACK_BACK);
    // Asks for the normal state's title by name, so that the same question can be put again below
    // when the button is disabled.
    EXPECT_EQ(editBack.titleForState(platform::ui::ControlState::Normal),
              TESSEL_Text(TESSEL_FRIENDS_BACK_STR));
    // Off keeps the last title on a disabled button.
    list->setEditBackTabState(TESSEL_TabsAndTableViewController::EDIT_BACK_OFF);
    EXPECT_FALSE(editBack.isEnabled());
    EXPECT_EQ(editBack.titleForState(platform::ui::ControlState::Normal),
              TESSEL_Text(TESSEL_FRIENDS_BACK_STR));
    EXPECT_EQ(list->editBackTabState(), TESSEL_TabsAndTableViewController::EDIT_BACK_OFF);
}

TEST_F(TabsAndTableTest, TheCounterMakesRoomOnTheRightTabOnlyWhenItShows) {
    auto list = show<PlainList>();
    list->setRightTabNumber(3);
    EXPECT_EQ(list->mRightCounter->mCounterLbl->text(), "3");
    EXPECT_FALSE(list->mRightCounter->mCounterLbl->isHidden());
    // The right margin keeps the tab's title clear of the badge, and goes back to 0 when the badge
    // hides.
    EXPECT_EQ(list->mRightTabBtnView->contentEdgeInsets().right, 8);
    // Zero hides the badge by the badge's own rule and takes no margin.
    list->setRightTabNumber(0);
    EXPECT_TRUE(list->mRightCounter->mCounterLbl->isHidden());
    EXPECT_EQ(list->mRightTabBtnView->contentEdgeInsets().right, 0);
    // Top 2 and bottom -2 cancel out in height, so they shift the title without squeezing it, and
    // they stay when the right margin changes.
    EXPECT_EQ(list->mRightTabBtnView->contentEdgeInsets().top, 2);
    EXPECT_EQ(list->mRightTabBtnView->contentEdgeInsets().bottom, -2);
}

// Brings tabs, counter, edit button and loading header on screen together. It expects no content
// problems from the driver and a picture that could be written; the picture itself is not compared
// with anything.
TEST_F(TabsAndTableTest, DrawsTheTabsAndARunningRefresh) {
    auto list = show<ReloadingList>();
    list->setRightTabNumber(4);
    list->leftTabPressed(nullptr);
    list->setEditBackTabState(TESSEL_TabsAndTableViewController::EDIT_BACK_EDIT);
    list->mUpdateHeaderView->setMLastUpdateDate(1.7e9);
    pull(*list, 130);
    stage.screen.advanceMs(400);
    stage.screen.driver->settle();
    EXPECT_EQ(stage.screen.driver->contentProblems(), std::vector<std::string>{});
    EXPECT_TRUE(stage.screen.driver->writePng(
        (testsupport::AccountScreenStage::screenshotFolder() / "list_tabs_refreshing.png")
            .string()));
}

}  // namespace

// Adds each part's place inside the screen to the screen's place in the root. The placements start
// at y 22, -22 and 32, and the bar's bottom is 44, 0 and 54, so in all three modes a tab part has
// to start at least 22 points down in its own view.
TEST_F(TabsAndTableTest, TheTabsLieBelowTheNavigationBarWhereverTheRootPlacesTheScreen) {
    auto const list = show<PlainList>();
    struct Case {
        char const* name;
        int mode;
        // The bottom of the navigation bar in the root view: 44 high at the top, 10 down over
        // the tablet's panel, none beside the phone's landscape layout.
        float navBarBottom;
    };
    Case const cases[] = {
        {"portrait phone", CORVID_UI_MODE_PORTRAIT_PHONE, 44},
        {"landscape phone", CORVID_UI_MODE_LANDSCAPE_PHONE, 0},
        {"tablet", CORVID_UI_MODE_IPAD, 54},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        TESSEL_UILayout layout;
        layout.setTESSELUIMode(c.mode);
        layout.navBarHeight = 44;
        platform::ui::Rect const screen = layout.screenPlacement(list->view()->frame().width).frame;
        // The parts have different types, so each is cast to a plain view pointer to share one
        // list; a null part stays null through the cast and is caught before its frame is read.
        for (platform::ui::View const* part :
             {static_cast<platform::ui::View const*>(list->mTabBarImgView.get()),
              static_cast<platform::ui::View const*>(list->mLeftTabBtnView.get()),
              static_cast<platform::ui::View const*>(list->mRightTabBtnView.get()),
              static_cast<platform::ui::View const*>(list->mEditBackTabBtnView.get())}) {
            ASSERT_NE(part, nullptr);
            EXPECT_GE(screen.y + part->frame().y, c.navBarBottom);
        }
    }
    // The list starts below the tabs.
    EXPECT_GE(list->mContentView->frame().y, list->mTabBarImgView->frame().bottom());
}
