// The social tables' row bases: rows made from their layouts, highlighting only while a row is
// selectable, the user row's description box and its picture loads (none reaching a row that
// was freed, reused or asked again), and the two-button row's line layout and callbacks.
#include "content/BundleBuilder.h"
#include "content/demo/SocialPictures.h"
#include "content/demo/SocialRowPictures.h"
#include "platform/ui/Font.h"
#include "sdk/screens/TESSEL_CommonUserCell.h"
#include "sdk/screens/TESSEL_TwoBtnUserDescriptionCell.h"
#include "support/BuildPaths.h"
#include "support/HeldPictures.h"
#include "support/SdkStartup.h"
#include "support/UiScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using platform::ui::Color;
using platform::ui::ControlEvent;
using platform::ui::ControlState;
using platform::ui::IndexPath;
using platform::ui::Label;
using platform::ui::LayoutBuilder;
using platform::ui::Rect;
using platform::ui::registerLayout;
using platform::ui::TableViewCell;
using platform::ui::View;

namespace {

// A started SDK whose bundle holds the rows' pictures (the default avatar among them).
class CellStage {
public:
    // The pictures are written before the SDK starts, so the bundle is complete by the time
    // anything looks for them. The check is an EXPECT because gtest's ASSERT cannot be used in a
    // constructor.
    CellStage() {
        content::BundleBuilder bundle(testsupport::demoSourcesFolder(),
                                      sdk.folders.bundle().path());
        content::demo::social::writeSocialPictures(bundle);
        content::demo::social::writeSocialRowPictures(bundle);
        EXPECT_TRUE(bundle.errors().empty());
        sdk.start();
    }
    // Declared before the screen, so the screen is torn down first and the SDK last.
    testsupport::SdkStartup sdk;
    testsupport::UiScreen screen{false};
};

// createCell gives the base type. The cast yields null when the layout gave no row or a row of
// another type, which is why the tests check the pointer before using it.
std::shared_ptr<TESSEL_CommonUserCell> commonCell() {
    return std::dynamic_pointer_cast<TESSEL_CommonUserCell>(TESSEL_CommonUserCell::createCell());
}

std::shared_ptr<TESSEL_TwoBtnUserDescriptionCell> twoBtnCell() {
    return std::dynamic_pointer_cast<TESSEL_TwoBtnUserDescriptionCell>(
        TESSEL_TwoBtnUserDescriptionCell::createCell());
}

// Makes a new bitmap of 2 by 2 pixels on each call. The tests compare pointers, not pixels, so a
// match means that this very picture reached the row.
std::shared_ptr<platform::Bitmap const> picture(uint32_t colour) {
    auto bitmap = std::make_shared<platform::Bitmap>();
    bitmap->width = 2;
    bitmap->height = 2;
    bitmap->pixels.assign(4, colour);
    return bitmap;
}

// Writes section and row as "2/5", or "none" when there is no index path.
std::string path(std::optional<IndexPath> const& at) {
    return at ? std::to_string(at->section) + "/" + std::to_string(at->row) : "none";
}

// Hears the two-button rows' callbacks, in order.
class RecordingOwner : public TESSEL_TwoBtnUserDescriptionCellDelegate {
public:
    void twoBtnCellClosed(std::optional<IndexPath> const& at) override {
        calls.push_back("closed " + path(at));
    }
    void reportUserAtIndex(std::optional<IndexPath> const& at,
                           std::string const& message) override {
        calls.push_back("report " + path(at) + " " + message);
    }
    void blockUserAtIndex(std::optional<IndexPath> const& at) override {
        calls.push_back("block " + path(at));
    }
    // One string per callback, with its arguments. Comparing the whole list checks at once which
    // calls came, what they carried, their order and their number.
    std::vector<std::string> calls;
};

// An owner of other rows, which takes none of the two-button row's callbacks.
class OtherOwner : public TESSEL_TableViewCellDelegate {};

}  // namespace

// A null outlet would mean that the layout and the row class no longer agree, so every view the
// rows use is checked here.
TEST(TESSEL_TableViewCell, RowsComeFromTheirLayoutsInitializedWithEveryOutlet) {
    CellStage stage;
    std::shared_ptr<TESSEL_CommonUserCell> const common = commonCell();
    ASSERT_NE(common, nullptr);
    EXPECT_TRUE(common->mIsSelectable);
    EXPECT_EQ(common->reuseIdentifier(), "TESSEL_CommonUserCell");
    EXPECT_TRUE(common->mIconImgView && common->mNameLblView && common->mDescLblView &&
                common->mTimeLblView && common->mMoreImgView && common->mSelBGImgView);
    // A row fresh from its layout has already recorded the frames of its three labels, before any
    // text is set. The description test below relies on this: it measures against
    // mOriginalDescRect.
    EXPECT_TRUE(common->mOnce);
    EXPECT_EQ(common->mOriginalNameRect, common->mNameLblView->frame());
    EXPECT_EQ(common->mOriginalDescRect, common->mDescLblView->frame());
    EXPECT_EQ(common->mOriginalTimeRect, common->mTimeLblView->frame());
    EXPECT_NE(common->mIconImgView->image(), nullptr);  // the default avatar
    EXPECT_NE(common->mMoreImgView->image(), nullptr);

    std::shared_ptr<TESSEL_TwoBtnUserDescriptionCell> const two = twoBtnCell();
    ASSERT_NE(two, nullptr);
    EXPECT_TRUE(two->mIsSelectable);
    EXPECT_EQ(two->reuseIdentifier(), "TESSEL_TwoBtnUserDescriptionCell");
    EXPECT_TRUE(two->mMessageLblView && two->mUserNameLblView && two->mDecorationLblView &&
                two->mCloseBtnView && two->mFirstBtnView && two->mSecondBtnView);
    // Each call makes a row of its own.
    EXPECT_NE(commonCell(), common);
}

TEST(TESSEL_TableViewCell, ALayoutGivesItsFirstRowOrNone) {
    CellStage stage;
    // The layout exists but holds only a plain view and a label, so finding no row must give null,
    // the same as an unregistered name.
    registerLayout("CellTest_NoRow", {}, [](LayoutBuilder& b) {
        b.top(std::make_shared<View>());
        b.top(std::make_shared<Label>());
    });
    // The layout outlives the test: it keeps what it made in a holder of its own.
    auto const made = std::make_shared<std::shared_ptr<TESSEL_TableViewCell>>();
    registerLayout("CellTest_RowAfterView", {}, [made](LayoutBuilder& b) {
        b.top(std::make_shared<View>());
        *made = std::make_shared<TESSEL_CommonUserCell>();
        // The row stands between a plain view and a second row: the lookup has to pass over the
        // view and stop at the first row it meets.
        b.top(*made);
        b.top(std::make_shared<TESSEL_TwoBtnUserDescriptionCell>());
    });
    struct Case {
        char const* layout;
        bool row;
    } const cases[] = {
        {"CellTest_NoRow", false},
        {"CellTest_Unregistered", false},
        {"", false},  // the base names no layout
        {"CellTest_RowAfterView", true},
    };
    for (Case const& c : cases) {
        std::shared_ptr<TESSEL_TableViewCell> const cell =
            TESSEL_TableViewCell::cellFromNibNamed(c.layout);
        EXPECT_EQ(cell != nullptr, c.row) << c.layout;
        if (cell) {
            // The layout stores the row it built in the holder each time it runs, so this compares
            // identity: the caller gets that very object, not a copy or the second row.
            EXPECT_EQ(cell, *made) << c.layout;
            EXPECT_TRUE(cell->mIsSelectable) << c.layout;
        }
    }
    // createCell on the base fails in the same way as the empty layout name above: null, not a
    // bare row.
    EXPECT_EQ(TESSEL_TableViewCell::createCell(), nullptr);
}

// Two setters meet here. setMIsSelectable decides whether highlighting gets through; setSelectable
// shows or hides the arrow by its argument and, with either value, also stops highlighting.
TEST(TESSEL_TableViewCell, HighlightingReachesOnlySelectableRows) {
    CellStage stage;
    struct Case {
        char const* name;
        std::function<void(TESSEL_CommonUserCell&)> configure;
        bool highlighted;
        bool arrowShown;
    } const cases[] = {
        {"as made", [](TESSEL_CommonUserCell&) {}, true, true},
        {"not selectable", [](TESSEL_CommonUserCell& c) { c.setMIsSelectable(false); }, false,
         true},
        {"arrow shown", [](TESSEL_CommonUserCell& c) { c.setSelectable(true); }, false, true},
        {"arrow hidden", [](TESSEL_CommonUserCell& c) { c.setSelectable(false); }, false, false},
        {"selectable again",
         [](TESSEL_CommonUserCell& c) {
             // The order counts. setSelectable(true) shows the arrow but turns highlighting off,
             // so setMIsSelectable(true) must come after it; the other way round the row would
             // stay dark.
             c.setSelectable(true);
             c.setMIsSelectable(true);
         },
         true, true},
    };
    for (Case const& c : cases) {
        std::shared_ptr<TESSEL_CommonUserCell> const cell = commonCell();
        ASSERT_NE(cell, nullptr);
        c.configure(*cell);
        // The table reaches the row through the kit's own cell.
        TableViewCell& asTable = *cell;
        // The call goes in through the base type, so the row's own rule has to be reached by
        // virtual dispatch, as it is when a table makes the call.
        asTable.setHighlighted(true);
        EXPECT_EQ(cell->isHighlighted(), c.highlighted) << c.name;
        EXPECT_EQ(cell->mSelBGImgView->isHighlighted(), c.highlighted) << c.name;
        EXPECT_EQ(!cell->mMoreImgView->isHidden(), c.arrowShown) << c.name;
        // The row lights up through its own background picture, never the kit's colour.
        EXPECT_EQ(cell->backgroundColor(), TESSEL_TableViewCell::ROW_FACE) << c.name;
        // Selecting must not change the background either, so the face colour is checked again
        // after it.
        cell->setSelected(true);
        EXPECT_EQ(cell->backgroundColor(), TESSEL_TableViewCell::ROW_FACE) << c.name;
        cell->setSelected(false);
        cell->setHighlighted(false, true);
        EXPECT_FALSE(cell->isHighlighted()) << c.name;
        EXPECT_FALSE(cell->mSelBGImgView->isHighlighted()) << c.name;
    }
    // Turned off while lit, the row keeps its look until it is selectable again.
    std::shared_ptr<TESSEL_CommonUserCell> const lit = commonCell();
    lit->setHighlighted(true, false);
    // This shows the arrow and also closes the row to highlighting. The gate works both ways: the
    // call below to switch the light off is ignored just as a call to switch it on would be.
    lit->setSelectable(true);
    lit->setHighlighted(false, false);
    EXPECT_TRUE(lit->isHighlighted());
    EXPECT_TRUE(lit->mSelBGImgView->isHighlighted());
}

// The label keeps the position and width of its layout box and only its height follows the text,
// in whole lines and never more than the box holds.
TEST(TESSEL_TableViewCell, DescriptionTakesItsTextsHeightWithinTheLayoutBox) {
    CellStage stage;
    std::shared_ptr<TESSEL_CommonUserCell> const cell = commonCell();
    ASSERT_NE(cell, nullptr);
    Rect const box = cell->mOriginalDescRect;
    // Expected heights are built from the label's own font, so the test does not depend on one
    // font's measurements.
    float const line = lineHeightOf(cell->mDescLblView->font());
    ASSERT_GT(line, 0);
    std::string const tall(400, 'w');
    // Three hundred characters with spaces to break at, enough to fill the box and run over.
    std::string longWords;
    for (int i = 0; i < 60; ++i)
        longWords += "word ";
    struct Case {
        std::string text;
        // A full box is rounded down to whole lines. With a box 40 points high and lines of 17,
        // for example, floor(40 / 17) * 17 gives 34, so no line is cut through at the bottom.
        float height;
    } const cases[] = {
        {"", 0},
        {"Hi there", line},
        {longWords, std::floor(box.height / line) * line},
        {tall, line},  // no space to break at: one line, cut at the box's width
        {"Back to one line", line},
    };
    // One row takes all the texts in turn. The empty text shrinks the label to height 0, so "Hi
    // there" gets its line back only if the row measures from the recorded box and not from the
    // label's current frame.
    for (Case const& c : cases) {
        cell->setDesc(c.text);
        Rect const frame = cell->mDescLblView->frame();
        EXPECT_EQ(cell->mDescLblView->text(), c.text);
        EXPECT_EQ(frame.x, box.x);
        EXPECT_EQ(frame.y, box.y);
        EXPECT_EQ(frame.width, box.width);
        EXPECT_EQ(frame.height, c.height) << c.text.substr(0, 20);
        EXPECT_LE(frame.height, box.height);
    }
}

TEST(TESSEL_TableViewCell, PicturesLandOnlyOnTheRowThatStillWantsThem) {
    CellStage stage;
    // Keeps picture loads waiting until the test answers them, so the test can change the row
    // while a load is still under way.
    testsupport::HeldPictures pictures;
    std::shared_ptr<platform::Bitmap const> const red = picture(0xffff0000);
    std::shared_ptr<platform::Bitmap const> const blue = picture(0xff0000ff);
    // The bundle's default avatar is the only 40-point picture about.
    auto const defaultAvatar = [&](TESSEL_CommonUserCell const& cell) {
        auto const& shown = cell.mIconImgView->image();
        // The test has no pointer to the default avatar, so it is recognised by being neither of
        // the test pictures and by its width; those two are only 2 wide.
        return shown && shown != red && shown != blue && shown->width == 40;
    };

    {
        // Answered: the picture; answered empty: the default avatar.
        std::shared_ptr<TESSEL_CommonUserCell> const cell = commonCell();
        cell->setIconUrl("http://127.0.0.1/a.png");
        ASSERT_EQ(pictures.held.size(), 1u);
        EXPECT_EQ(pictures.held[0].url, "http://127.0.0.1/a.png");
        EXPECT_TRUE(pictures.answer(red));
        EXPECT_EQ(cell->mIconImgView->image(), red);
        // A new address shows the default avatar at once.
        cell->setIconUrl("http://127.0.0.1/b.png");
        EXPECT_TRUE(defaultAvatar(*cell));
        EXPECT_TRUE(pictures.answer(nullptr));
        EXPECT_TRUE(defaultAvatar(*cell));
        // setIcon shows nothing.
        cell->setIcon(blue);
        EXPECT_TRUE(defaultAvatar(*cell));
    }
    // Emptied so that the count of one load in each case below covers that case alone.
    pictures.held.clear();

    struct Case {
        char const* name;
        // What happens to the row while its first load is in flight; false: the row is freed.
        std::function<bool(std::shared_ptr<TESSEL_CommonUserCell>&)> meanwhile;
    } const cases[] = {
        {"freed",
         [](std::shared_ptr<TESSEL_CommonUserCell>& cell) {
             // The test holds the row through this pointer alone, so the reset frees it. A waiting
             // load that kept the row alive would show up below as an asker that has not expired.
             cell.reset();
             return false;
         }},
        {"reused",
         [](std::shared_ptr<TESSEL_CommonUserCell>& cell) {
             cell->prepareForReuse();
             return true;
         }},
        {"asked again",
         [](std::shared_ptr<TESSEL_CommonUserCell>& cell) {
             cell->setIconUrl("http://127.0.0.1/second.png");
             return true;
         }},
    };
    // Each case starts one load, changes the row before the answer comes, and then checks that the
    // first load has nobody left to deliver to.
    for (Case const& c : cases) {
        std::shared_ptr<TESSEL_CommonUserCell> cell = commonCell();
        cell->setIconUrl("http://127.0.0.1/first.png");
        ASSERT_EQ(pictures.held.size(), 1u) << c.name;
        // A copy, because asking again adds to the held list and a reference into it might not
        // survive that. The asker is only observed, so the copy does not keep it alive.
        testsupport::HeldPictures::Held const first = pictures.held.front();
        // In the last two cases the row itself lives on, so the asker cannot be the row: the row
        // has to drop its earlier asker both in prepareForReuse and on every new setIconUrl.
        bool const alive = c.meanwhile(cell);
        // The cache calls an asker only while it lives: the first ask has none any more.
        EXPECT_TRUE(first.asker.expired()) << c.name;
        if (alive) {
            // While nothing has been answered the row shows the default avatar, whether it was
            // reused or asked for another address.
            EXPECT_TRUE(defaultAvatar(*cell)) << c.name;
            // Only the row that was asked again has a second load. Its answer must still arrive,
            // which shows that dropping the first asker did not cut off the new one.
            if (pictures.held.size() == 2) {
                EXPECT_TRUE(pictures.answer(blue)) << c.name;
                EXPECT_EQ(cell->mIconImgView->image(), blue) << c.name;
            }
        }
        pictures.held.clear();
    }
}

// The name takes the width of its text, the message follows after the layout's gap and ends where
// it did before, and the decoration moves along with the message.
TEST(TESSEL_TableViewCell, TwoButtonLineStartsTheMessageAfterTheName) {
    CellStage stage;
    struct Case {
        std::string name;
    } const cases[] = {{""}, {"Al"}, {"Alexandra Wilhelmina"}, {std::string(80, 'M')}};
    // The names run from empty to far wider than the row, so both the shrinking and the cutting
    // are covered.
    for (Case const& c : cases) {
        std::shared_ptr<TESSEL_TwoBtnUserDescriptionCell> const cell = twoBtnCell();
        ASSERT_NE(cell, nullptr);
        Rect const name0 = cell->mUserNameLblView->frame();
        Rect const message0 = cell->mMessageLblView->frame();
        Rect const decoration0 = cell->mDecorationLblView->frame();
        // The gap comes from the untouched layout, before any name is set. With the name at x 10
        // and 50 wide and the message at 64, it would be 4.
        float const gap = message0.x - name0.right();

        cell->setUserName(c.name);
        Rect const name = cell->mUserNameLblView->frame();
        Rect const message = cell->mMessageLblView->frame();
        Rect const decoration = cell->mDecorationLblView->frame();
        // The name is as wide as the label sized to its text on one line.
        Label sized(name0, c.name);
        // The font goes in before sizeToFit, which measures with whatever font the label has at
        // that moment.
        sized.setFont(cell->mUserNameLblView->font());
        sized.sizeToFit();
        EXPECT_EQ(cell->mUserNameLblView->text(), c.name);
        EXPECT_EQ(name.x, name0.x);
        EXPECT_EQ(name.y, name0.y);
        EXPECT_EQ(name.height, name0.height);
        // ... cut where the message ends when it is wider than the line.
        float const room = message0.right() - name0.x - gap;
        // The room is what is left when the message shrinks to nothing. With the message ending at
        // 300, the name at x 10 and a gap of 4, it is 286, so a name of 400 points is cut to 286
        // and the message starts at 300. The tolerance of 1 leaves space for rounding.
        EXPECT_NEAR(name.width, std::min(sized.frame().width, room), 1) << c.name;
        EXPECT_LE(name.right() + gap, message0.right() + 1) << c.name;
        EXPECT_NEAR(message.x, name.right() + gap, 1) << c.name;
        EXPECT_EQ(message.y, message0.y);
        EXPECT_GE(message.width, 0) << c.name;
        // A name that fills the line pushes the start of the message to its right edge, or past it
        // by a rounding, and then there is no width left whose right edge could be compared.
        if (message0.right() > message.x) {
            EXPECT_EQ(message.right(), message0.right()) << c.name;  // keeps its right edge
        }
        // The decoration shifts by exactly as much as the message, to either side, and keeps its
        // own width.
        EXPECT_EQ(decoration.x - decoration0.x, message.x - message0.x) << c.name;
        EXPECT_EQ(decoration.width, decoration0.width);
        EXPECT_EQ(decoration.y, decoration0.y);

        // Measured from the current frames: the same name again moves nothing.
        cell->setUserName(c.name);
        // This holds because the first call kept both the gap and the message's right edge. If
        // either were lost, the line would creep with each call, and a row is given its name again
        // whenever it is filled anew.
        EXPECT_EQ(cell->mUserNameLblView->frame(), name) << c.name;
        EXPECT_EQ(cell->mMessageLblView->frame(), message) << c.name;
        EXPECT_EQ(cell->mDecorationLblView->frame(), decoration) << c.name;
    }
    // An empty name puts the message at the name's x plus the layout's gap.
    std::shared_ptr<TESSEL_TwoBtnUserDescriptionCell> const empty = twoBtnCell();
    Rect const n = empty->mUserNameLblView->frame();
    float const gap = empty->mMessageLblView->frame().x - n.right();
    empty->setUserName("");
    EXPECT_EQ(empty->mUserNameLblView->frame().width, 0);
    EXPECT_EQ(empty->mMessageLblView->frame().x, n.x + gap);
}

// Each action runs three times on one row: with an owner that listens, with an owner of another
// kind, and with none.
TEST(TESSEL_TableViewCell, TwoButtonRowTellsItsOwnerWithItsIndexPath) {
    CellStage stage;
    struct Case {
        char const* name;
        std::function<void(TESSEL_TwoBtnUserDescriptionCell&)> act;
        char const* call;  // for a row at 2/5; empty: none
    } const cases[] = {
        {"close button",
         [](TESSEL_TwoBtnUserDescriptionCell& c) {
             c.mCloseBtnView->sendActions(ControlEvent::TouchUpInside);
         },
         "closed 2/5"},
        {"report",
         [](TESSEL_TwoBtnUserDescriptionCell& c) { c.reportUserWithMessage("<b>spam</b>"); },
         "report 2/5 <b>spam</b>"},
        {"block", [](TESSEL_TwoBtnUserDescriptionCell& c) { c.blockUser(); }, "block 2/5"},
        {"first button",
         [](TESSEL_TwoBtnUserDescriptionCell& c) {
             // This row class passes on nothing for its first and second buttons, so the owner's
             // list must stay empty.
             c.mFirstBtnView->sendActions(ControlEvent::TouchUpInside);
         },
         ""},
        {"second button",
         [](TESSEL_TwoBtnUserDescriptionCell& c) {
             c.mSecondBtnView->sendActions(ControlEvent::TouchUpInside);
         },
         ""},
    };
    for (Case const& c : cases) {
        // Both owners are declared before the row and so outlive it, because the row is given only
        // their addresses.
        RecordingOwner owner;
        OtherOwner other;
        std::shared_ptr<TESSEL_TwoBtnUserDescriptionCell> const cell = twoBtnCell();
        ASSERT_NE(cell, nullptr);
        // The path set here is what the callbacks carry; without it the owner could not tell which
        // row was meant.
        cell->setMIndexPath(IndexPath{2, 5});
        cell->setMDelegate(&owner);
        c.act(*cell);
        std::vector<std::string> const expected =
            *c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{};
        EXPECT_EQ(owner.calls, expected) << c.name;
        // An owner of other rows and no owner at all hear nothing, and nothing breaks.
        cell->setMDelegate(&other);
        // This owner has only the base delegate type, so the row must find out at the time of the
        // call whether its owner takes the two-button callbacks, and stay silent if not.
        c.act(*cell);
        cell->setMDelegate(nullptr);
        c.act(*cell);
        // The list is the same as after the first run: once replaced, the earlier owner hears no
        // more from the row.
        EXPECT_EQ(owner.calls, expected) << c.name;
    }
    // A row not yet handed out has no index path to give.
    RecordingOwner owner;
    std::shared_ptr<TESSEL_TwoBtnUserDescriptionCell> const fresh = twoBtnCell();
    fresh->setMDelegate(&owner);
    // The callback is still made without an index path and passes the missing value on, so an
    // owner has to be ready for "none".
    fresh->closeBtnPressed();
    EXPECT_EQ(owner.calls, std::vector<std::string>{"closed none"});

    fresh->setFirstBtnTitle("Accept");
    fresh->setSecondBtnTitle("Ignore");
    fresh->setMessage("wants to be friends");
    EXPECT_EQ(fresh->mFirstBtnView->titleForState(ControlState::Normal), "Accept");
    EXPECT_EQ(fresh->mSecondBtnView->titleForState(ControlState::Normal), "Ignore");
    EXPECT_EQ(fresh->mMessageLblView->text(), "wants to be friends");
}

TEST(TESSEL_TableViewCell, RowsDrawLightTextsOnTheirFaceInsideTheirBoxes) {
    CellStage stage;
    std::shared_ptr<TESSEL_CommonUserCell> const common = commonCell();
    ASSERT_NE(common, nullptr);
    // Name and description are far longer than a row's line, so the check for content problems
    // below is made with texts that have to be cut.
    common->setName("Ferdinand Okonkwo-Lindqvist the Third of Many Names");
    common->setDesc(
        "Beat your score in Skyvault by 2,300 points and wants a rematch before the "
        "weekend is over, so get practising");
    common->setTime("3h ago");
    common->setSelectable(true);
    // Comes after setSelectable, which shows the arrow but closes the row to highlighting; without
    // this line the highlight below would be ignored and the picture would show an unlit row.
    common->setMIsSelectable(true);
    common->setHighlighted(true, false);
    common->setFrame({40, 40, TESSEL_CommonUserCell::WIDTH, TESSEL_CommonUserCell::HEIGHT});

    std::shared_ptr<TESSEL_TwoBtnUserDescriptionCell> const two = twoBtnCell();
    ASSERT_NE(two, nullptr);
    two->setUserName("Mia");
    two->setMessage("<i>challenged you</i> to a race");
    two->mDecorationLblView->setText("Level 4");
    two->setFirstBtnTitle("Accept");
    two->setSecondBtnTitle("Ignore");
    two->setFrame({40, 120, TESSEL_TwoBtnUserDescriptionCell::WIDTH,
                   TESSEL_TwoBtnUserDescriptionCell::HEIGHT});
    stage.screen.window->addSubview(common);
    stage.screen.window->addSubview(two);
    // Lets the screen finish its pending work before the picture is written and the pixel is read.
    stage.screen.driver->settle();

    // The picture goes into a folder beside the demo bundle, which is created if it is not there
    // yet.
    std::filesystem::path const folder =
        std::filesystem::path(testsupport::demoBundleFolder()).parent_path() / "social_screenshots";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(stage.screen.driver->writePng((folder / "social_row_bases.png").string()));
    // Compared with an empty list rather than tested for emptiness, so that a failure prints the
    // problems found.
    EXPECT_EQ(stage.screen.driver->contentProblems(), std::vector<std::string>{});
    // Markup in a server's text is shown as it is.
    EXPECT_EQ(two->mMessageLblView->text(), "<i>challenged you</i> to a race");
    // The two-button row's face shows between its buttons.
    std::array<uint8_t, 4> const face = stage.screen.overlayPixel(40 + 125, 120 + 66);
    Color const want = TESSEL_TableViewCell::ROW_FACE;
    // The colour's parts run from 0 to 1 and the pixel's from 0 to 255, so they are scaled first;
    // the tolerance of 2 absorbs rounding while drawing.
    EXPECT_NEAR(face[0], want.red * 255, 2);
    EXPECT_NEAR(face[1], want.green * 255, 2);
    EXPECT_NEAR(face[2], want.blue * 255, 2);
}
