// The news screen's update rows: each made from its layout, filled from a table of fixtures,
// their buttons' titles by state, the game rows' one-line layout and button fonts, the
// information row's growing description, and every button reaching its owner with the row's
// index path.
#include "platform/ui/Font.h"
#include "sdk/screens/TESSEL_NewsFeedAchievementCell.h"
#include "sdk/screens/TESSEL_NewsFeedCell.h"
#include "sdk/screens/TESSEL_NewsFeedGameplayCell.h"
#include "sdk/screens/TESSEL_NewsFeedInfoCell.h"
#include "sdk/screens/TESSEL_NewsFeedNewsCell.h"
#include "sdk/screens/TESSEL_NewsFeedPromotionCell.h"
#include "sdk/screens/TESSEL_NewsFeedScoreCell.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "support/HeldPictures.h"
#include "support/SocialRowStage.h"
#include "support/SocialTexts.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using platform::ui::Button;
using platform::ui::ControlState;
using platform::ui::Font;
using platform::ui::IndexPath;
using platform::ui::Label;
using platform::ui::Rect;

namespace {

using RowStage = testsupport::SocialRowStage;
using testsupport::tap;

// Hears every update row's callbacks, in order.
class RecordingOwner : public TESSEL_NewsFeedScoreCellDelegate,
                       public TESSEL_NewsFeedAchievementCellDelegate,
                       public TESSEL_NewsFeedGameplayCellDelegate,
                       public TESSEL_NewsFeedPromotionCellDelegate,
                       public TESSEL_NewsFeedNewsCellDelegate {
public:
    // Each call is kept as its name, a space and the path as text, so a close at section 2, row 5
    // becomes "close 2/5".
    void add(std::string const& name, std::optional<IndexPath> const& at) {
        calls.push_back(name + " " + testsupport::indexPathText(at));
    }
    void newsFeedSuperClose(std::optional<IndexPath> const& at) override { add("close", at); }
    void newsFeedSuperAlternate(std::optional<IndexPath> const& at) override {
        add("alternate", at);
    }
    void showLaunchErrorPopup(std::optional<IndexPath> const& at) override {
        add("launchError", at);
    }
    // Buying is reported by a bare row number instead of an index path, so its entry reads "buy 5"
    // where the others end in "2/5".
    void buyAction(int row) override { calls.push_back("buy " + std::to_string(row)); }
    void newsFeedScoreChallenge(std::optional<IndexPath> const& at) override {
        add("scoreChallenge", at);
    }
    void newsFeedScoreLaunch(std::optional<IndexPath> const& at) override {
        add("scoreLaunch", at);
    }
    void newsFeedScoreProfile(std::optional<IndexPath> const& at) override {
        add("scoreProfile", at);
    }
    void newsFeedAchievementChallenge(std::optional<IndexPath> const& at) override {
        add("achievementChallenge", at);
    }
    void newsFeedAchievementLaunch(std::optional<IndexPath> const& at) override {
        add("achievementLaunch", at);
    }
    void newsFeedAchievementProfile(std::optional<IndexPath> const& at) override {
        add("achievementProfile", at);
    }
    void newsFeedGameplayChallenge(std::optional<IndexPath> const& at) override {
        add("gameplayChallenge", at);
    }
    void newsFeedGameplayLaunch(std::optional<IndexPath> const& at) override {
        add("gameplayLaunch", at);
    }
    void newsFeedGameplayProfile(std::optional<IndexPath> const& at) override {
        add("gameplayProfile", at);
    }
    void newsFeedPromotionLaunch(std::optional<IndexPath> const& at) override {
        add("promotionLaunch", at);
    }
    void newsFeedPromotionGetIt(std::optional<IndexPath> const& at) override {
        add("promotionGetIt", at);
    }
    void newsFeedNewsGoTo(std::optional<IndexPath> const& at) override { add("newsGoTo", at); }
    // Entries stay in the order they arrived. The tests compare the whole list, so an extra,
    // missing or reordered callback fails as surely as a wrong one.
    std::vector<std::string> calls;
};

enum class Game { Score, Achievement, Gameplay };

// Used only to label failures, since the tables run the same checks over several rows. The final
// return covers a value outside the three enumerators.
char const* name(Game game) {
    switch (game) {
        case Game::Score:
            return "score";
        case Game::Achievement:
            return "achievement";
        case Game::Gameplay:
            return "gameplay";
    }
    return "?";
}

// A game row and its action button, whichever outlet holds it.
struct GameRow {
    // Held by the shared base type, so one test body can drive all three rows. The action button
    // is kept beside it because each row class declares its own outlet for that button.
    std::shared_ptr<TESSEL_NewsFeedGameCell> cell;
    std::shared_ptr<Button> action;
};

// Makes a fresh row from its layout on every call, so no state leaks from one case to the next. If
// the cast fails, both members are null instead of the outlet being read through a null pointer,
// and callers are expected to assert on them before use.
GameRow gameRow(Game game) {
    switch (game) {
        case Game::Score: {
            auto cell = std::dynamic_pointer_cast<TESSEL_NewsFeedScoreCell>(
                TESSEL_NewsFeedScoreCell::createCell());
            return {cell, cell ? cell->mChallengeLaunchBtnView : nullptr};
        }
        case Game::Achievement: {
            auto cell = std::dynamic_pointer_cast<TESSEL_NewsFeedAchievementCell>(
                TESSEL_NewsFeedAchievementCell::createCell());
            // The achievement row's outlet has its words the other way round from the score and
            // gameplay rows: mLaunchChallengeBtnView, not mChallengeLaunchBtnView.
            return {cell, cell ? cell->mLaunchChallengeBtnView : nullptr};
        }
        case Game::Gameplay: {
            auto cell = std::dynamic_pointer_cast<TESSEL_NewsFeedGameplayCell>(
                TESSEL_NewsFeedGameplayCell::createCell());
            return {cell, cell ? cell->mChallengeLaunchBtnView : nullptr};
        }
    }
    return {};
}

// Section and row differ on purpose: "2/5" would show up as "5/2" if they were swapped, and a buy
// has to pick out the 5.
IndexPath const AT{2, 5};

}  // namespace

TEST(TESSEL_NewsFeedRows, EachRowComesFromItsLayoutUnderItsReuseIdentifier) {
    // Declared before any row, so it is destroyed after them. The other tests keep the same order.
    RowStage stage;
    struct Case {
        std::function<std::shared_ptr<TESSEL_TableViewCell>()> make;
        char const* reuse;
    } const cases[] = {
        {TESSEL_NewsFeedSuperCell::createCell, "TESSEL_NewsFeedSuperCell"},
        {TESSEL_NewsFeedScoreCell::createCell, "CellNewsFeedScoreCell"},
        {TESSEL_NewsFeedAchievementCell::createCell, "CellNewsFeedAchievementCell"},
        {TESSEL_NewsFeedGameplayCell::createCell, "CellNewsFeedGameplayCell"},
        {TESSEL_NewsFeedPromotionCell::createCell, "CellNewsFeedPromotionCell"},
        {TESSEL_NewsFeedNewsCell::createCell, "CellNewsFeedNewsCell"},
        {TESSEL_NewsFeedInfoCell::createCell, "CellNewsFeedInfoCell"},
    };
    for (Case const& c : cases) {
        // All seven rows in the table must be super cells, which is what lets one loop check the
        // outlets they share. A null here means either that no row was made or that it is of
        // another type.
        auto const cell = std::dynamic_pointer_cast<TESSEL_NewsFeedSuperCell>(c.make());
        ASSERT_NE(cell, nullptr) << c.reuse;
        EXPECT_EQ(cell->reuseIdentifier(), c.reuse);
        // An assertion, not an expectation, because the lines below dereference these outlets.
        ASSERT_TRUE(cell->mCloseBtnView && cell->mAlternateBtnView && cell->mNameLblView &&
                    cell->mDescriptionLblView && cell->mImageView && cell->mDateView)
            << c.reuse;
        EXPECT_TRUE(cell->mAlternateBtnView->isHidden()) << c.reuse;
        EXPECT_FALSE(cell->mCloseBtnView->isHidden()) << c.reuse;
        EXPECT_NE(cell->mCloseBtnView->imageForState(ControlState::Normal), nullptr) << c.reuse;
        // The original rectangles must be the layout's own frames, taken before any text has moved
        // a label. Later placing is measured from them, so a wrong value here would shift every
        // name line.
        EXPECT_EQ(cell->mOriginalNameRect, cell->mNameLblView->frame()) << c.reuse;
        EXPECT_EQ(cell->mOriginalDateRect, cell->mDateView->frame()) << c.reuse;
        EXPECT_NE(cell->mImageView->image(), nullptr) << c.reuse;  // the default avatar
    }
    // The common row is checked apart from the table, through its own class and its own set of
    // outlets.
    auto const common =
        std::dynamic_pointer_cast<TESSEL_NewsFeedCell>(TESSEL_NewsFeedCell::createCell());
    ASSERT_NE(common, nullptr);
    EXPECT_EQ(common->reuseIdentifier(), "CellNewsFeed");
    EXPECT_TRUE(common->mGetItBtnView && common->mNameLblView && common->mMoreImgView);
}

TEST(TESSEL_NewsFeedRows, GameRowsTitleTheirButtonsByState) {
    RowStage stage;
    struct Case {
        Game game;
        // In these cases 1 offers a challenge, 2 and 3 a launch, and 4 a purchase. 0 and the
        // unlisted 9 leave the row without an action button.
        int state;
        int title;  // -1: the action button is hidden
        // Follows the kind of row and not its state: the achievement row stays selectable even
        // with its button hidden, while the score and gameplay rows are never selectable here.
        bool selectable;
    } const cases[] = {
        {Game::Score, 1, TESSEL_NEWS_CHALLENGE_STR, false},
        {Game::Score, 2, TESSEL_NEWS_LAUNCH_STR, false},
        {Game::Score, 3, TESSEL_NEWS_LAUNCH_STR, false},
        {Game::Score, 4, TESSEL_NEWS_GET_IT_STR, false},
        {Game::Score, 0, -1, false},
        {Game::Score, 9, -1, false},
        {Game::Gameplay, 1, TESSEL_NEWS_CHALLENGE_STR, false},
        {Game::Gameplay, 4, TESSEL_NEWS_GET_IT_STR, false},
        {Game::Gameplay, 0, -1, false},
        {Game::Achievement, 1, TESSEL_NEWS_CHALLENGE_STR, true},
        {Game::Achievement, 2, TESSEL_NEWS_LAUNCH_STR, true},
        {Game::Achievement, 4, TESSEL_FRIENDS_BUY_STR, true},
        {Game::Achievement, 0, -1, true},
    };
    for (Case const& c : cases) {
        std::string const label = std::string(name(c.game)) + " " + std::to_string(c.state);
        GameRow row = gameRow(c.game);
        ASSERT_TRUE(row.cell && row.action && row.cell->mProfileBtnView) << label;
        EXPECT_EQ(row.cell->state, 2) << label;  // every game row starts able to launch
        EXPECT_EQ(row.cell->mProfileBtnView->title(), TESSEL_Text(TESSEL_CAT_PROFILE_STR)) << label;
        // Must be read before any state is set, as the place the profile button is expected to
        // move into when the action button goes away.
        Rect const actionFrame = row.action->frame();
        // A row handed out before in another state puts its buttons back first.
        row.cell->setButtonState(0);
        // The state 0 just set has hidden the action button and moved the profile button into its
        // place. For a state such as 1 this call therefore has to undo both, which a row fresh
        // from its layout would not prove.
        row.cell->setButtonState(c.state);
        EXPECT_EQ(row.cell->state, c.state) << label;
        EXPECT_EQ(row.cell->mIsSelectable, c.selectable) << label;
        // With no action button the profile button takes over its frame, so the row shows no gap.
        if (c.title < 0) {
            EXPECT_TRUE(row.action->isHidden()) << label;
            EXPECT_EQ(row.cell->mProfileBtnView->frame(), actionFrame) << label;
        } else {
            EXPECT_FALSE(row.action->isHidden()) << label;
            // Guards the comparison below: if the string were missing, an empty title would match
            // an empty text and the check would pass for nothing.
            EXPECT_FALSE(TESSEL_Text(c.title).empty()) << label;
            EXPECT_EQ(row.action->title(), TESSEL_Text(c.title)) << label;
            EXPECT_EQ(row.cell->mProfileBtnView->frame(), row.cell->mProfileBtnFrame) << label;
            // The two places must differ, otherwise the check above could not tell a restored
            // profile button from one left in the action button's place.
            EXPECT_NE(row.cell->mProfileBtnFrame, actionFrame) << label;
        }
    }
}

TEST(TESSEL_NewsFeedRows, GameRowButtonsReachTheirOwnerByState) {
    RowStage stage;
    struct Case {
        Game game;
        int state;
        // The call is chosen by state, not by title: a score row in state 3 is titled as a launch
        // but reports a launch error. States outside 1 to 4 fall back to the challenge on score
        // and gameplay rows, and to the buy on the achievement row.
        char const* action;   // what the action button sends
        char const* profile;  // what the profile button sends
    } const cases[] = {
        {Game::Score, 1, "scoreChallenge 2/5", "scoreProfile 2/5"},
        {Game::Score, 2, "scoreLaunch 2/5", "scoreProfile 2/5"},
        {Game::Score, 3, "launchError 2/5", "scoreProfile 2/5"},
        {Game::Score, 4, "buy 5", "scoreProfile 2/5"},
        {Game::Score, 0, "scoreChallenge 2/5", "scoreProfile 2/5"},
        {Game::Gameplay, 1, "gameplayChallenge 2/5", "gameplayProfile 2/5"},
        {Game::Gameplay, 2, "gameplayLaunch 2/5", "gameplayProfile 2/5"},
        {Game::Gameplay, 3, "launchError 2/5", "gameplayProfile 2/5"},
        {Game::Gameplay, 4, "buy 5", "gameplayProfile 2/5"},
        {Game::Gameplay, 7, "gameplayChallenge 2/5", "gameplayProfile 2/5"},
        {Game::Achievement, 1, "achievementChallenge 2/5", "achievementProfile 2/5"},
        {Game::Achievement, 2, "achievementLaunch 2/5", "achievementProfile 2/5"},
        {Game::Achievement, 3, "launchError 2/5", "achievementProfile 2/5"},
        {Game::Achievement, 4, "buy 5", "achievementProfile 2/5"},
        {Game::Achievement, 0, "buy 5", "achievementProfile 2/5"},
    };
    for (Case const& c : cases) {
        std::string const label = std::string(name(c.game)) + " " + std::to_string(c.state);
        GameRow row = gameRow(c.game);
        ASSERT_TRUE(row.cell && row.action) << label;
        RecordingOwner owner;
        // The row is given a plain address, so the owner has to be alive for every tap that
        // follows.
        row.cell->setMDelegate(&owner);
        row.cell->setMIndexPath(AT);
        // State 0 hides the action button, yet the tap below is still expected to deliver its
        // call, so those cases check the fallback and not the button's visibility.
        row.cell->setButtonState(c.state);
        tap(*row.action);
        tap(*row.cell->mProfileBtnView);
        tap(*row.cell->mCloseBtnView);
        tap(*row.cell->mAlternateBtnView);
        // One list covers all four taps in order. A score row in state 4 gives "buy 5",
        // "scoreProfile 2/5", "close 2/5", "alternate 2/5".
        EXPECT_EQ(owner.calls,
                  (std::vector<std::string>{c.action, c.profile, "close 2/5", "alternate 2/5"}))
            << label;
    }
}

TEST(TESSEL_NewsFeedRows, AnOwnerOfOtherRowsHearsNothing) {
    RowStage stage;
    // Implements only the base delegate and none of the rows' own interfaces. A row must find out
    // whether its owner has the interface before calling it. There is nothing to compare
    // afterwards: the taps simply have to return.
    class OtherOwner : public TESSEL_TableViewCellDelegate {
    } other;
    for (Game game : {Game::Score, Game::Achievement, Game::Gameplay}) {
        GameRow row = gameRow(game);
        ASSERT_TRUE(row.cell && row.action);
        row.cell->setMDelegate(&other);
        // Walks through every action branch, challenge, launch, launch error and buy, since each
        // one has to cope with such an owner.
        for (int state : {0, 1, 2, 3, 4}) {
            row.cell->setButtonState(state);
            tap(*row.action);
        }
        tap(*row.cell->mProfileBtnView);
        tap(*row.cell->mCloseBtnView);
    }
    // A buy needs a row number: a row not yet handed out asks for nothing.
    RecordingOwner owner;
    GameRow row = gameRow(Game::Score);
    // This owner does listen for buys, but the row gets no index path. The other callbacks can
    // pass on an empty path, while buyAction takes a plain int and has no way to say "none", so
    // the call must be left out.
    row.cell->setMDelegate(&owner);
    row.cell->setButtonState(4);
    tap(*row.action);
    EXPECT_TRUE(owner.calls.empty());
}

// The line is laid out as a chain. The name starts at its original x and is as wide as its text,
// the separator begins 3 after it, and the description fills what is left up to its original right
// edge. With a name at 50, 30 wide, and a separator 5 wide, the separator starts at 83 and the
// description at 88.
TEST(TESSEL_NewsFeedRows, TheNameLineMovesTheSeparatorAndDescriptionEachTime) {
    RowStage stage;
    for (Game game : {Game::Score, Game::Achievement, Game::Gameplay}) {
        GameRow row = gameRow(game);
        ASSERT_TRUE(row.cell && row.cell->mSeparator);
        TESSEL_NewsFeedGameCell& cell = *row.cell;
        // Taken from the original rectangle because the description's own frame changes with every
        // title. Its right edge is the one thing that must stay put.
        float const right = cell.mOriginalDescriptionRect.right();
        // No frame has this width, so the first title passes the "width changed" check and the
        // later ones are compared with the title before.
        float lastWidth = -1;
        // The same row takes all three titles, so each one must be measured afresh and not build
        // on the frames left by the last. The third also shows that tags are kept as plain
        // characters.
        for (char const* title : {"Mira", "Bartholomew Quince", "<b>Al</b>"}) {
            cell.setTitle(title);
            Label const& n = *cell.mNameLblView;
            Label const& s = *cell.mSeparator;
            Label const& d = *cell.mDescriptionLblView;
            EXPECT_EQ(n.text(), title) << name(game);
            EXPECT_FALSE(n.isHidden());
            EXPECT_FALSE(s.isHidden());
            EXPECT_NE(n.frame().width, lastWidth) << title;
            lastWidth = n.frame().width;
            EXPECT_EQ(n.frame().x, cell.mOriginalNameRect.x) << title;
            EXPECT_EQ(n.frame().height, cell.mOriginalNameRect.height) << title;
            EXPECT_FLOAT_EQ(s.frame().x, n.frame().right() + 3) << title;
            EXPECT_FLOAT_EQ(d.frame().x, s.frame().right()) << title;
            EXPECT_FLOAT_EQ(d.frame().right(), right) << title;
            EXPECT_EQ(d.frame().y, cell.mOriginalDescriptionRect.y) << title;
        }
        // A name longer than its box is cut at the box; the line stays inside the row.
        cell.setTitle(std::string(300, 'W'));
        Label const& n = *cell.mNameLblView;
        // The width stops at the original box, however long the name is.
        EXPECT_EQ(n.frame().width, cell.mOriginalNameRect.width) << name(game);
        EXPECT_FLOAT_EQ(cell.mSeparator->frame().x, n.frame().right() + 3) << name(game);
        // A name that fills its box leaves the description little or no room. Its width may fall
        // to zero but must not go negative.
        EXPECT_GE(cell.mDescriptionLblView->frame().width, 0) << name(game);
        EXPECT_LE(cell.mDescriptionLblView->frame().right(), TESSEL_NewsFeedSuperCell::WIDTH);
    }
}

TEST(TESSEL_NewsFeedRows, ButtonFontsShrinkForTextsWiderThanTheirButtons) {
    RowStage stage;
    struct Case {
        // A width of 100 leaves room for size 12, and 8 is too narrow for either title. The action
        // button then drops to 11 and the profile button to 10, each judged by its own width, so
        // {8, 100} gives 11 and 12.
        float actionWidth;
        float profileWidth;
        float actionSize;
        float profileSize;
    } const cases[] = {
        {100, 100, 12, 12},
        {8, 100, 11, 12},
        {100, 8, 12, 10},
        {8, 8, 11, 10},
    };
    for (Game game : {Game::Score, Game::Gameplay}) {
        for (Case const& c : cases) {
            GameRow row = gameRow(game);
            ASSERT_TRUE(row.cell && row.action);
            // Comes before the frames are narrowed, because setting a state places the profile
            // button itself and could undo the test's width.
            row.cell->setButtonState(1);
            Rect const a = row.action->frame();
            Rect const p = row.cell->mProfileBtnView->frame();
            row.action->setFrame({a.x, a.y, c.actionWidth, a.height});
            row.cell->mProfileBtnView->setFrame({p.x, p.y, c.profileWidth, p.height});
            // A title that no state gives, so finding the right one afterwards proves that
            // viewWillAppear titles the button again.
            row.action->setTitle("stale");
            row.cell->viewWillAppear(false);
            EXPECT_EQ(row.action->titleFont().name, "Arial");
            EXPECT_EQ(row.action->titleFont().size, c.actionSize) << c.actionWidth;
            EXPECT_EQ(row.cell->mProfileBtnView->titleFont().size, c.profileSize) << c.profileWidth;
            EXPECT_EQ(row.action->title(), TESSEL_Text(TESSEL_NEWS_CHALLENGE_STR));
            EXPECT_EQ(row.cell->mProfileBtnView->title(), TESSEL_Text(TESSEL_CAT_PROFILE_STR));
        }
    }
    // The achievement row keeps its fonts and titles its buttons again.
    GameRow row = gameRow(Game::Achievement);
    // A copy, so the size from before the row appears is still there to compare with.
    Font const before = row.action->titleFont();
    row.cell->setButtonState(4);
    row.action->setTitle("stale");
    row.cell->viewWillAppear(false);
    EXPECT_EQ(row.action->titleFont().size, before.size);
    EXPECT_EQ(row.action->title(), TESSEL_Text(TESSEL_FRIENDS_BUY_STR));
}

TEST(TESSEL_NewsFeedRows, PromotionButtonByState) {
    RowStage stage;
    struct Case {
        // The numbers mean something else here than on the game rows: 0 offers the game and 1
        // launches it. Title and call are decided separately, so in state 5 the button carries the
        // launch title while its tap sends promotionGetIt.
        int state;
        int title;  // -1: no button
        char const* call;
    } const cases[] = {
        {0, TESSEL_NEWS_GET_IT_STR, "promotionGetIt 2/5"},
        {1, TESSEL_NEWS_LAUNCH_STR, "promotionLaunch 2/5"},
        {2, -1, "promotionGetIt 2/5"},
        {5, TESSEL_NEWS_LAUNCH_STR, "promotionGetIt 2/5"},
    };
    for (Case const& c : cases) {
        auto const cell = std::dynamic_pointer_cast<TESSEL_NewsFeedPromotionCell>(
            TESSEL_NewsFeedPromotionCell::createCell());
        ASSERT_TRUE(cell && cell->mGetItLaunchBtnView);
        // A new promotion row starts at 0, unlike the game rows, which start at 2.
        EXPECT_EQ(cell->state, 0);
        RecordingOwner owner;
        cell->setMDelegate(&owner);
        cell->setMIndexPath(AT);
        cell->setButtonState(c.state);
        cell->viewWillAppear(false);
        EXPECT_FALSE(cell->mIsSelectable) << c.state;
        // State 2 is the one case without a button. The tap further down still reaches the owner,
        // as it does on the game rows.
        EXPECT_EQ(cell->mGetItLaunchBtnView->isHidden(), c.title < 0) << c.state;
        if (c.title >= 0) {
            EXPECT_EQ(cell->mGetItLaunchBtnView->title(), TESSEL_Text(c.title)) << c.state;
        }
        tap(*cell->mGetItLaunchBtnView);
        tap(*cell->mCloseBtnView);
        EXPECT_EQ(owner.calls, (std::vector<std::string>{c.call, "close 2/5"})) << c.state;
    }
}

TEST(TESSEL_NewsFeedRows, NewsRowGoesToItsNews) {
    RowStage stage;
    auto const cell =
        std::dynamic_pointer_cast<TESSEL_NewsFeedNewsCell>(TESSEL_NewsFeedNewsCell::createCell());
    ASSERT_TRUE(cell && cell->mGoToBtnView);
    EXPECT_EQ(cell->mGoToBtnView->title(), TESSEL_Text(TESSEL_NEWS_GO_TO_STR));
    EXPECT_FALSE(TESSEL_Text(TESSEL_NEWS_GO_TO_STR).empty());
    RecordingOwner owner;
    cell->setMDelegate(&owner);
    cell->setMIndexPath(AT);
    tap(*cell->mGoToBtnView);
    // The path is changed between two taps on one row: the second call must carry 0/1, so a row
    // has to use its current path and not the first one it was given.
    cell->setMIndexPath(IndexPath{0, 1});
    tap(*cell->mAlternateBtnView);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"newsGoTo 2/5", "alternate 0/1"}));
}

TEST(TESSEL_NewsFeedRows, InfoRowGrowsToItsTextWithinItsBox) {
    RowStage stage;
    auto const cell =
        std::dynamic_pointer_cast<TESSEL_NewsFeedInfoCell>(TESSEL_NewsFeedInfoCell::createCell());
    ASSERT_TRUE(cell && cell->mDescriptionLblView);
    // The layout's frame for the description is the upper limit for its growth. It is copied here
    // so the last check can compare against it.
    Rect const box = cell->mOriginalLabelRect;
    EXPECT_EQ(box, cell->mDescriptionLblView->frame());
    // Measured in the label's own font, so the expected heights follow the layout if its font
    // changes. A height of zero would make the bounds below meaningless.
    float const line = lineHeightOf(cell->mDescriptionLblView->font());
    ASSERT_GT(line, 0);
    // Sixty times eight characters, 480 in all, meant to need more height than the box has.
    std::string longText;
    for (int i = 0; i < 60; ++i)
        longText += "updates ";
    struct Case {
        std::string desc;
        // A short text must be exactly one line high. The long one may end up to one line short of
        // the box: with a box of 40 and lines of 12, any height from 28 to 40 passes.
        float minHeight;
        float maxHeight;
    } const cases[] = {
        {"Hi", line, line},
        {longText, box.height - line, box.height},
        {"Short again", line, line},
    };
    for (Case const& c : cases) {
        // One row takes all three texts in turn, and the order matters: the last short text must
        // shrink the label back to one line after the long one filled the box.
        cell->setDescText(c.desc);
        Rect const frame = cell->mDescriptionLblView->frame();
        EXPECT_EQ(cell->mDescriptionLblView->text(), c.desc);
        EXPECT_EQ(frame.x, box.x);
        EXPECT_EQ(frame.y, box.y);
        EXPECT_EQ(frame.width, box.width);
        EXPECT_GE(frame.height, c.minHeight) << c.desc.size();
        EXPECT_LE(frame.height, c.maxHeight) << c.desc.size();
    }
    // A row made again keeps the box it first took.
    cell->initialize();
    // At this point the label is only one line high. Had initialize read its frame again, the box
    // would have shrunk to that line and later texts could no longer grow.
    EXPECT_EQ(cell->mOriginalLabelRect, box);
}

TEST(TESSEL_NewsFeedRows, CommonNewsRowShowsGetItOrItsArrow) {
    RowStage stage;
    auto const cell =
        std::dynamic_pointer_cast<TESSEL_NewsFeedCell>(TESSEL_NewsFeedCell::createCell());
    ASSERT_TRUE(cell && cell->mGetItBtnView && cell->mMoreImgView);
    struct Case {
        // The actions run one after another on the same row, so each must also undo the one
        // before: the arrow has to replace the button, and then both have to go. Only the row
        // showing its arrow is selectable.
        std::function<void(TESSEL_NewsFeedCell&)> act;
        bool arrow;
        bool getIt;
        bool selectable;
    } const cases[] = {
        {[](TESSEL_NewsFeedCell& c) { c.showGetIt(); }, false, true, false},
        {[](TESSEL_NewsFeedCell& c) { c.setMoreButton(true); }, true, false, true},
        {[](TESSEL_NewsFeedCell& c) { c.setMoreButton(false); }, false, false, false},
    };
    for (Case const& c : cases) {
        c.act(*cell);
        EXPECT_EQ(!cell->mMoreImgView->isHidden(), c.arrow);
        EXPECT_EQ(!cell->mGetItBtnView->isHidden(), c.getIt);
        EXPECT_EQ(cell->mIsSelectable, c.selectable);
    }
    // The loop ends with neither shown, so this also checks that the button comes back and gets
    // its title.
    cell->showGetIt();
    EXPECT_EQ(cell->mGetItBtnView->title(), TESSEL_Text(TESSEL_NEWS_GET_IT_STR));
    tap(*cell->mGetItBtnView);  // does nothing, and never fails
}

TEST(TESSEL_NewsFeedRows, PicturesLandOnlyOnTheRowThatStillWantsThem) {
    RowStage stage;
    // Holds each picture request until the test answers it, which lets the row change between
    // asking and receiving. In these checks answer gives true while the row still waits for the
    // picture and false once it no longer does.
    testsupport::HeldPictures pictures;
    auto red = std::make_shared<platform::Bitmap>();
    red->width = 2;
    red->height = 2;
    red->pixels.assign(4, 0xffff0000);
    // Tells the default avatar by its width of 40. The test picture is 2 wide and is also ruled
    // out by identity, so the two cannot be confused.
    auto const defaultAvatar = [&](TESSEL_NewsFeedSuperCell const& cell) {
        auto const& shown = cell.mImageView->image();
        return shown && shown != red && shown->width == 40;
    };
    auto cell =
        std::dynamic_pointer_cast<TESSEL_NewsFeedSuperCell>(TESSEL_NewsFeedScoreCell::createCell());
    ASSERT_NE(cell, nullptr);
    cell->setIconUrl("http://127.0.0.1/a.png");
    // Asserted because the next line reads the first entry.
    ASSERT_EQ(pictures.held.size(), 1u);
    EXPECT_EQ(pictures.held[0].url, "http://127.0.0.1/a.png");
    EXPECT_TRUE(pictures.answer(red));
    EXPECT_EQ(cell->mImageView->image(), red);
    // A new address shows the default avatar at once; a failed load leaves it.
    cell->setIconUrl("http://127.0.0.1/b.png");
    // Checked before the load is answered: the row must drop the old picture when the address
    // changes, or it would show one friend's face beside another's news while waiting.
    EXPECT_TRUE(defaultAvatar(*cell));
    EXPECT_TRUE(pictures.answer(nullptr));
    EXPECT_TRUE(defaultAvatar(*cell));
    // A reused row and a freed row hear nothing of the load they asked for.
    cell->setIconUrl("http://127.0.0.1/c.png");
    cell->prepareForReuse();
    // The list may already have handed the row to another entry, so a late picture for the old one
    // must be turned away and the default avatar stays.
    EXPECT_FALSE(pictures.answer(red));
    EXPECT_TRUE(defaultAvatar(*cell));
    cell->setIconUrl("http://127.0.0.1/d.png");
    cell.reset();
    // The pending load must neither keep the row alive nor call into it once it is gone.
    EXPECT_FALSE(pictures.answer(red));
}

TEST(TESSEL_NewsFeedRows, GalleryDrawsLightTextsInsideTheirBoxes) {
    RowStage stage;
    std::string const markup = "<b>scored</b> 12,400 in Skyvault & beat your best run";
    GameRow score = gameRow(Game::Score);
    GameRow achievement = gameRow(Game::Achievement);
    GameRow gameplay = gameRow(Game::Gameplay);
    ASSERT_TRUE(score.cell && achievement.cell && gameplay.cell);
    // Three different looks for the drawn page: a challenge, a buy, and a row whose profile button
    // has moved into the action button's place.
    score.cell->setButtonState(1);
    achievement.cell->setButtonState(4);
    gameplay.cell->setButtonState(0);
    for (GameRow const& row : {score, achievement, gameplay}) {
        // Long enough to press on the separator and the description, the hardest case for the
        // one-line layout.
        row.cell->setTitle("Ferdinand Okonkwo-Lindqvist the Third of Many Names");
        row.cell->mDescriptionLblView->setText(markup);
        row.cell->setDate("Yesterday");
        // Called after the texts are set, because this is where the score and gameplay rows fit
        // their button fonts.
        row.cell->viewWillAppear(false);
    }
    auto const promotion = std::dynamic_pointer_cast<TESSEL_NewsFeedPromotionCell>(
        TESSEL_NewsFeedPromotionCell::createCell());
    promotion->setTitle("Skyvault Deluxe");
    promotion->setButtonState(1);
    promotion->mDescriptionLblView->setText("The full game, every vault open");
    promotion->setDate("Today");
    auto const news =
        std::dynamic_pointer_cast<TESSEL_NewsFeedNewsCell>(TESSEL_NewsFeedNewsCell::createCell());
    news->setTitle("Spring update");
    news->mDescriptionLblView->setText("Three new vaults to climb");
    news->setDate("Mon");
    auto const info =
        std::dynamic_pointer_cast<TESSEL_NewsFeedInfoCell>(TESSEL_NewsFeedInfoCell::createCell());
    info->setTitle("Welcome");
    info->setDate("Today");
    // Goes through setDescText, which sizes the label to its text. The other rows put their text
    // straight into the label and keep its frame.
    info->setDescText(
        "Your friends' scores and news show here as they come in, newest first, "
        "for as long as the list keeps them, which is a good while really");
    auto const common =
        std::dynamic_pointer_cast<TESSEL_NewsFeedCell>(TESSEL_NewsFeedCell::createCell());
    common->setName("Vault Runner");
    common->setDesc("New from the maker");
    common->setTime("2h ago");
    common->showGetIt();

    // The three game rows and the promotion share the first page. The news, information and common
    // rows make up the second.
    testsupport::RowPages const pages = {
        {score.cell, achievement.cell, gameplay.cell, promotion},
        {news, info, common},
    };
    stage.drawPages(pages, "social_news_rows_");
    // Markup in a server's text is shown as it is.
    EXPECT_EQ(score.cell->mDescriptionLblView->text(), markup);
}

TEST(TESSEL_NewsFeedRows, ARowWithoutANameGivesItsLineToTheDescription) {
    RowStage stage;
    GameRow row = gameRow(Game::Gameplay);
    ASSERT_TRUE(row.cell && row.cell->mSeparator);
    // Both labels are held here as well, so they can still be inspected after the row has let go
    // of its name label.
    std::shared_ptr<Label> const separator = row.cell->mSeparator;
    std::shared_ptr<Label> const nameLabel = row.cell->mNameLblView;
    row.cell->setTitle("Mira");
    // A layout whose name line is gone: the description starts where the name did.
    row.cell->mNameLblView = nullptr;
    // The earlier title left the separator showing, so this call has to hide it as well as cope
    // with the missing label.
    row.cell->setTitle("Mira");
    Rect const d = row.cell->mDescriptionLblView->frame();
    EXPECT_EQ(d.x, row.cell->mOriginalNameRect.x);
    // The description grows to the left only. With the name at 50 and a right edge at 300, it
    // becomes 250 wide.
    EXPECT_FLOAT_EQ(d.right(), row.cell->mOriginalDescriptionRect.right());
    EXPECT_EQ(d.y, row.cell->mOriginalDescriptionRect.y);
    EXPECT_TRUE(separator->isHidden());
    EXPECT_EQ(nameLabel->text(), "Mira");  // the detached label is left as it was
}
