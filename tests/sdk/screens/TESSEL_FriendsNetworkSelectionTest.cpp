// The Add Friends chooser driven in-process: its rows and their order with and without the
// no-results row, each row's choice reaching the Friends screen with its network, the search
// text's trimming and length rule, and the no-results row going at the first touch while the
// touched row's choice still goes through.
#include "sdk/screens/TESSEL_FriendsNetworkSelectionTableView.h"

#include "content/demo/SocialAccountPictures.h"
#include "content/demo/SocialFriendRowPictures.h"
#include "content/demo/SocialProfileListPictures.h"
#include "content/demo/SocialRootPictures.h"
#include "platform/ui/UiDriver.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "support/AccountScreenStage.h"
#include "support/SocialRowStage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using platform::ui::IndexPath;
using Chooser = TESSEL_FriendsNetworkSelectionTableView;

// Writes each delegate call down as one line of text in call order, so a test compares the whole
// log at once and catches a missing, extra or misplaced call.
class RecordingFriends : public TESSEL_FriendsNetworkSelectionDelegate {
public:
    void searchFriend(std::string const& text) override { log.push_back("search " + text); }
    void connectToNetwork(int network) override {
        log.push_back("connect " + std::to_string(network));
    }
    void setSearchNetworkType(int network) override {
        log.push_back("network " + std::to_string(network));
    }
    void inviteBySMS(std::shared_ptr<TESSEL_SocialUserSearchResult> const& user) override {
        // Only the presence of a user is logged, because the chooser's own invite row has no
        // search result to pass and must send null.
        log.push_back(user ? "sms someone" : "sms nobody");
    }
    void inviteByEmail(std::shared_ptr<TESSEL_SocialUserSearchResult> const& user) override {
        log.push_back(user ? "email someone" : "email nobody");
    }
    void networkSearchCorvidError() override { log.push_back("too short"); }

    std::vector<std::string> log;
};

class FriendsNetworkSelectionTest : public ::testing::Test {
protected:
    // The delegate is set and the view is in the window before viewWillAppear runs, and the
    // closing settle lays the rows out so that a test can start by asking for cells.
    FriendsNetworkSelectionTest() {
        chooser = Chooser::chooserFromNib();
        chooser->initialize();
        chooser->setMDelegate(&friends);
        stage.screen.window->addSubview(chooser->view());
        chooser->viewWillAppear(false);
        stage.screen.driver->settle();
    }
    // Takes the view out of the window while the stage still exists; the members are destroyed
    // only after this body has run.
    ~FriendsNetworkSelectionTest() override { chooser->view()->removeFromSuperview(); }

    platform::ui::TableView& table() { return *chooser->tableView(); }
    // Finds the cell at a row of section 0 and checks its kind as well as its presence: asking for
    // a Corvid cell where another kind sits fails the expectation. A row that comes or goes shifts
    // the others, so fetch the cell again after such a change.
    template <typename Row>
    Row& row(int at) {
        // The table lays its rows out when the window is next drawn.
        stage.screen.driver->settle();
        auto* cell = dynamic_cast<Row*>(table().cellForRow({0, at}));
        EXPECT_NE(cell, nullptr) << "row " << at;
        return *cell;
    }

    // Declared first and therefore destroyed last, after the chooser and the delegate that were
    // used in its window.
    testsupport::SocialRowStage stage{{content::demo::social::writeSocialFriendRowPictures,
                                       content::demo::social::writeSocialProfileListPictures,
                                       content::demo::social::writeSocialAccountPictures,
                                       content::demo::social::writeSocialRootPictures}};
    // Stands before the chooser because the chooser is given its address: members go in reverse
    // order, so the fixture lets go of the chooser first.
    RecordingFriends friends;
    std::shared_ptr<Chooser> chooser;
};

TEST_F(FriendsNetworkSelectionTest, ListsThePlacesAndPutsTheNoResultsRowFirst) {
    // Without the no-results row the order is the search row at 0, the three networks at 1 to 3
    // and the invite row at 4.
    ASSERT_EQ(table().numberOfRows(0), 5);

    EXPECT_EQ(row<TESSEL_FriendsNetworkCorvidCell>(0).mNetworkNameLblView->text(),
              TESSEL_Text(TESSEL_FRIENDS_ADD_FRIENDS_CORVID_STR));
    EXPECT_EQ(row<TESSEL_FriendsNetworkCell>(1).mNetworkNameLblView->text(),
              TESSEL_Text(TESSEL_FRIENDS_CONNECT_FB_STR));
    EXPECT_EQ(row<TESSEL_FriendsNetworkCell>(3).mNetworkDescriptionLblView->text(),
              TESSEL_Text(TESSEL_FRIENDS_ADD_FRIENDS_CONTACTS_STR));
    EXPECT_TRUE(
        row<TESSEL_FriendsNetworkCorvidInviteCell>(4).mNetworkDescriptionLblView->isHidden());
    EXPECT_EQ(row<TESSEL_FriendsNetworkCorvidCell>(0).mSearchTextView->placeholder(),
              TESSEL_Text(TESSEL_FRIENDS_SEARCH_FORM_FILL_TEXT_STR));
    // The choices are never highlighted.
    EXPECT_FALSE(row<TESSEL_FriendsNetworkCell>(1).mIsSelectable);

    chooser->showNoResultsFound(true);
    // The new row goes in at 0 and pushes each place down by one, which is why the search row is
    // looked for at 1 below.
    ASSERT_EQ(table().numberOfRows(0), 6);
    auto& noResults = row<TESSEL_FriendsNetworkNoResultsCell>(0);
    EXPECT_EQ(noResults.mNoResultsTextLabelView->text(),
              TESSEL_Text(TESSEL_ERROR_NO_RESULTS_FOUND_STR));
    EXPECT_TRUE(noResults.mIsSelectable);
    EXPECT_NE(dynamic_cast<TESSEL_FriendsNetworkCorvidCell*>(table().cellForRow({0, 1})), nullptr);

    // A tap on any row takes it away again.
    ASSERT_TRUE(stage.screen.driver->tap(noResults.mNoResultsTextLabelView->text()));
    // noResults refers to the cell of a row that is now gone, so nothing below uses it.
    EXPECT_EQ(table().numberOfRows(0), 5);
    // Dismissing the row is not a choice, so the delegate hears nothing.
    EXPECT_TRUE(friends.log.empty());
}

// Runs all choices on one chooser, so the order of the cases matters: the invite with no box
// ticked comes before the one that ticks SMS.
TEST_F(FriendsNetworkSelectionTest, EachChoiceReachesTheFriendsScreen) {
    struct Case {
        int row;
        bool sms;
        std::vector<std::string> expected;
    };
    // The network number is not the row number: rows 1, 2 and 3 report 2, 3 and 0.
    Case const cases[] = {
        {1, false, {"connect 2"}},
        {2, false, {"connect 3"}},
        {3, false, {"connect 0"}},
        // Neither box ticked invites by e-mail.
        {4, false, {"network 5", "email nobody"}},
        {4, true, {"network 5", "sms nobody"}},
    };
    for (Case const& c : cases) {
        friends.log.clear();
        if (c.row == 4) {
            auto& invite = row<TESSEL_FriendsNetworkCorvidInviteCell>(4);
            if (c.sms)
                testsupport::tap(*invite.mSMSBtnView);
            EXPECT_EQ(invite.mSMSBtnView->isSelected(), c.sms);
            testsupport::tap(*invite.mInviteBtnView);
        } else {
            testsupport::tap(*row<TESSEL_FriendsNetworkCell>(c.row).mNetworkBtnView);
        }
        // The invite row makes two calls, and the comparison also fixes their order: the network
        // type first, then the invitation.
        EXPECT_EQ(friends.log, c.expected) << "row " << c.row;
    }
    // The two boxes are one choice.
    auto& invite = row<TESSEL_FriendsNetworkCorvidInviteCell>(4);
    // The last case ticked the SMS box on this same row, so ticking e-mail has to clear it.
    testsupport::tap(*invite.mEmailBtnView);
    EXPECT_TRUE(invite.mEmailBtnView->isSelected());
    EXPECT_FALSE(invite.mSMSBtnView->isSelected());
}

// The length is judged after trimming: two spaces, "ab", a space and a newline are six typed
// characters but count as two and are refused, while "abc" counts as three and is searched.
TEST_F(FriendsNetworkSelectionTest, SearchesOnlyTextsLongerThanTwoCharacters) {
    struct Case {
        char const* typed;
        char const* expected;
    };
    Case const cases[] = {
        {"ab", "too short"},
        {"  ab \n", "too short"},
        {"abc", "search abc"},
        {"  mara@example.org ", "search mara@example.org"},
    };
    for (Case const& c : cases) {
        friends.log.clear();
        auto& search = row<TESSEL_FriendsNetworkCorvidCell>(0);
        search.mSearchTextView->setText(c.typed);
        testsupport::tap(*search.mSearchBtnView);
        // The log must hold exactly one entry, so a refused text may not also start a search, and
        // an accepted one arrives without its outer spaces.
        EXPECT_EQ(friends.log, std::vector<std::string>{c.expected}) << c.typed;
        EXPECT_FALSE(search.mSearchTextView->isEditing());
    }
    // The last case typed an address into the field, and the reset must leave none of it behind.
    chooser->resetInfoForPrivacy();
    EXPECT_EQ(row<TESSEL_FriendsNetworkCorvidCell>(0).mSearchTextView->text(), "");
}

// With the extra row shown, row 2 is the place normally at row 1, so the tap must log "connect 2".
// If the row were removed first and the choice then read from index 2, it would log "connect 3"
// instead.
TEST_F(FriendsNetworkSelectionTest, TheFirstTouchRemovesNoResultsAndStillChooses) {
    chooser->showNoResultsFound(true);
    // The social network's button with the no-results row above it.
    testsupport::tap(*row<TESSEL_FriendsNetworkCell>(2).mNetworkBtnView);
    EXPECT_EQ(table().numberOfRows(0), 5);
    EXPECT_FALSE(chooser->isShowingNoResults());
    // The rows that moved up keep choosing their own places.
    testsupport::tap(*row<TESSEL_FriendsNetworkCell>(3).mNetworkBtnView);
    testsupport::tap(*row<TESSEL_FriendsNetworkCell>(1).mNetworkBtnView);
    EXPECT_EQ(friends.log, (std::vector<std::string>{"connect 2", "connect 0", "connect 2"}));

    // Starting to type takes the row away too; the search then goes through.
    chooser->showNoResultsFound(true);
    friends.log.clear();
    auto& search = row<TESSEL_FriendsNetworkCorvidCell>(1);
    // Either way of starting to edit will do: the field is made first responder directly only when
    // the tap on its placeholder finds nothing.
    ASSERT_TRUE(stage.screen.driver->tap(search.mSearchTextView->placeholder()) ||
                search.mSearchTextView->becomeFirstResponder());
    stage.screen.driver->settle();
    EXPECT_EQ(table().numberOfRows(0), 5);
    // The search row has moved from 1 to 0, so its cell is fetched again instead of using the
    // earlier reference.
    auto& moved = row<TESSEL_FriendsNetworkCorvidCell>(0);
    moved.mSearchTextView->setText("Mara");
    testsupport::tap(*moved.mSearchBtnView);
    EXPECT_EQ(friends.log, std::vector<std::string>{"search Mara"});
}

TEST_F(FriendsNetworkSelectionTest, DrawsTheChooserAfterAnEmptySearch) {
    chooser->showNoResultsFound(true);
    stage.screen.driver->settle();
    // Comparing with an empty list, not just testing for emptiness, makes a failure print the
    // problems found.
    EXPECT_EQ(stage.screen.driver->contentProblems(), std::vector<std::string>{});
    // Only the writing of the picture is checked; its pixels are not compared with anything.
    EXPECT_TRUE(stage.screen.driver->writePng(
        (testsupport::AccountScreenStage::screenshotFolder() / "friends_chooser.png").string()));
}

}  // namespace
