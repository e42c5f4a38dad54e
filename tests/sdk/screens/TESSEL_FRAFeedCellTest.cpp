// The news list's expanded row and the banners: the row made from its layout with its button
// titles, its name line capped at the layout's name width, its buttons' places and fonts and
// its callbacks; banner pictures decoded from the server's bytes, and taps reaching only an
// owner or delegate that takes them.
#include "sdk/screens/TESSEL_FRAFeedCell.h"

#include "content/BundleBuilder.h"
#include "content/demo/SocialPictures.h"
#include "content/demo/SocialPopupPictures.h"
#include "content/demo/SocialRowPictures.h"
#include "platform/ui/Font.h"
#include "sdk/screens/TESSEL_FeedBannerCell.h"
#include "sdk/screens/TESSEL_FeedBannerViewController.h"
#include "support/BuildPaths.h"
#include "support/ImageFiles.h"
#include "support/SdkStartup.h"
#include "support/SocialTexts.h"
#include "support/UiScreen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using platform::ui::Button;
using platform::ui::ControlEvent;
using platform::ui::ControlState;
using platform::ui::Font;
using platform::ui::IndexPath;
using platform::ui::LineBreakMode;
using platform::ui::measureText;
using platform::ui::Rect;
using platform::ui::View;

namespace {

constexpr char CHALLENGE[] = "Challenge";
constexpr char DISMISS[] = "Dismiss";
constexpr char PROFILE[] = "Profile";

// A started SDK whose bundle holds the rows' pictures and their buttons' words.
class RowStage {
public:
    // The pictures and words go into the bundle first, then the SDK starts, and the words are
    // loaded again last. Rows take their button titles when they are made, so a test must have its
    // stage before it asks for a cell.
    RowStage() {
        content::BundleBuilder bundle(testsupport::demoSourcesFolder(),
                                      sdk.folders.bundle().path());
        content::demo::social::writeSocialPictures(bundle);
        content::demo::social::writeSocialRowPictures(bundle);
        // The close mark is the popups' own.
        content::demo::social::writeSocialPopupPictures(bundle);
        EXPECT_TRUE(bundle.errors().empty());
        // The texts need the bundle's path, which exists once the SDK member is constructed; that
        // is why they are an optional filled here. Being declared after the SDK, they are
        // destroyed before it.
        texts.emplace(sdk.folders.bundle().path(),
                      testsupport::SocialTexts::Entries{{"TESSEL_NEWS_CHALLENGE_STR", CHALLENGE},
                                                        {"TESSEL_NEWS_DISMISS_STR", DISMISS},
                                                        {"TESSEL_CAT_PROFILE_STR", PROFILE}});
        EXPECT_TRUE(texts->written());
        sdk.start();
        testsupport::SocialTexts::reload();
    }
    testsupport::SdkStartup sdk;
    std::optional<testsupport::SocialTexts> texts;
    testsupport::UiScreen screen{false};
};

// createCell hands back a more general type. The cast gives null when the layout makes another
// kind of row, which is why tests check the result before using it.
std::shared_ptr<TESSEL_FRAFeedCell> feedCell() {
    return std::dynamic_pointer_cast<TESSEL_FRAFeedCell>(TESSEL_FRAFeedCell::createCell());
}

std::shared_ptr<TESSEL_FeedBannerCell> bannerCell() {
    return std::dynamic_pointer_cast<TESSEL_FeedBannerCell>(TESSEL_FeedBannerCell::createCell());
}

// Writes section before row, so section 1 and row 3 become "1/3". A row that was never given a
// place reads "none".
std::string path(std::optional<IndexPath> const& at) {
    return at ? std::to_string(at->section) + "/" + std::to_string(at->row) : "none";
}

// Hears the expanded rows' and the banner rows' callbacks, in order.
class RecordingOwner : public TESSEL_FRAFeedCellDelegate, public TESSEL_FeedBannerCellDelegate {
public:
    // Each callback adds its own word before the path, so one list shows which button was pressed,
    // for which row and in what order.
    void feedClosed(std::optional<IndexPath> const& at) override {
        calls.push_back("closed " + path(at));
    }
    void challengePressed(std::optional<IndexPath> const& at) override {
        calls.push_back("challenge " + path(at));
    }
    void dismissPressed(std::optional<IndexPath> const& at) override {
        calls.push_back("dismiss " + path(at));
    }
    void profilePressed(std::optional<IndexPath> const& at) override {
        calls.push_back("profile " + path(at));
    }
    // The banner callback carries no index path, so the word stands alone in the list.
    void bannerSelected() override { calls.push_back("banner"); }
    std::vector<std::string> calls;
};

// An owner of other rows, which takes none of these rows' callbacks.
class OtherOwner : public TESSEL_TableViewCellDelegate {};

class RecordingBannerDelegate : public TESSEL_FeedBannerViewControllerDelegate {
public:
    void bannerSelectedWithUrl(std::string const& url, int bannerId) override {
        // Link and id are joined by one space. An empty link therefore leaves the space at the
        // front, as in " -1".
        calls.push_back(url + " " + std::to_string(bannerId));
    }
    std::vector<std::string> calls;
};

// A real PNG of the asked size, so a test can recognise the decoded picture by its width and
// height.
std::vector<uint8_t> pngBytes(int width, int height) {
    return testsupport::encodePng(testsupport::gradientPicture(width, height, false));
}

// Bytes that are not a whole picture, each of which leaves a banner without one.
std::vector<std::pair<char const*, std::vector<uint8_t>>> undecodable() {
    std::vector<uint8_t> truncated = pngBytes(16, 8);
    // Half of a real PNG still begins with the right signature, so looking at the first bytes
    // alone would not be enough to refuse it.
    truncated.resize(truncated.size() / 2);
    return {{"no bytes", {}},
            {"text", {'<', 'h', 't', 'm', 'l', '>'}},
            {"truncated picture", truncated}};
}

float oneLineWidth(std::string const& text, Font const& font) {
    // The box is far wider than the texts measured here, so nothing is truncated and the result is
    // the width the text needs.
    return measureText(text, font, {10000, 100}, LineBreakMode::MiddleTruncation).width;
}

}  // namespace

TEST(TESSEL_FRAFeedCell, ComesFromItsLayoutWithItsTitlesAndNameWidth) {
    RowStage stage;
    std::shared_ptr<TESSEL_FRAFeedCell> const cell = feedCell();
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->mIsSelectable);
    EXPECT_EQ(cell->reuseIdentifier(), "TESSEL_FRAFeedCell");
    ASSERT_TRUE(cell->mUserNameLblView && cell->mMessageLblView && cell->mDecorationLblView &&
                cell->mCloseBtnView && cell->mChallengeBtnView && cell->mDismissBtnView &&
                cell->mProfileBtnView);
    EXPECT_EQ(cell->mChallengeBtnView->titleForState(ControlState::Normal), CHALLENGE);
    EXPECT_EQ(cell->mDismissBtnView->titleForState(ControlState::Normal), DISMISS);
    EXPECT_EQ(cell->mProfileBtnView->titleForState(ControlState::Normal), PROFILE);
    // Read before any name is set, while the label still has the frame from the layout. This is
    // the width that later caps the name.
    float const nibWidth = cell->mUserNameLblView->frame().width;
    EXPECT_GT(nibWidth, 0);
    EXPECT_EQ(cell->userNameOriginalWidth, nibWidth);
    // Taken once: a later initialize keeps the layout's width, not the name's.
    cell->setUserName("Al");
    // Guards the step after it: if the short name had not narrowed the label, a second initialize
    // that read the frame again would go unnoticed.
    ASSERT_NE(cell->mUserNameLblView->frame().width, nibWidth);
    cell->initialize();
    EXPECT_EQ(cell->userNameOriginalWidth, nibWidth);
}

TEST(TESSEL_FRAFeedCell, NameLineIsCutAtTheLayoutsNameWidth) {
    RowStage stage;
    // The layout: name at x 10, 120 wide; message at x 136, 144 wide; the decoration under the
    // message at x 136; so a 6-point gap.
    std::shared_ptr<TESSEL_FRAFeedCell> const probe = feedCell();
    ASSERT_NE(probe, nullptr);
    // These three frames are the base of all the numbers below. The name ends at 10 + 120 = 130
    // and the message starts at 136, which gives the gap of 6; the message ends at 280.
    ASSERT_EQ(probe->mUserNameLblView->frame(), (Rect{10, 8, 120, 20}));
    ASSERT_EQ(probe->mMessageLblView->frame(), (Rect{136, 8, 144, 20}));
    ASSERT_EQ(probe->mDecorationLblView->frame(), (Rect{136, 28, 144, 16}));
    Font const nameFont = probe->mUserNameLblView->font();
    float const al = measureOneLine("Al", nameFont, 0, 10000, LineBreakMode::Clip).size.width;
    ASSERT_GT(al, 0);
    // The short name must need less than the cap, otherwise its case would test the same thing as
    // the long one.
    ASSERT_LT(al, 120);
    // The message starts at 10 + name width + 6 and keeps its right end at 280. With no name that
    // is x 16 and width 264; at the cap of 120 it is 136 and 144 again. The decoration takes the
    // same x but keeps its width of 144.
    struct Case {
        std::string name;
        float nameWidth;
        float messageX;
        float messageWidth;
        float decorationX;
    } const cases[] = {
        {"", 0, 16, 264, 16},
        {"Al", al, 16 + al, 264 - al, 16 + al},
        {std::string(60, 'W'), 120, 136, 144, 136},  // cut at the layout's width
    };
    for (Case const& c : cases) {
        std::shared_ptr<TESSEL_FRAFeedCell> const cell = feedCell();
        cell->setUserName(c.name);
        // The label keeps the whole name even when its frame is capped; the cutting is left to
        // drawing.
        EXPECT_EQ(cell->mUserNameLblView->text(), c.name);
        EXPECT_EQ(cell->mUserNameLblView->frame(), (Rect{10, 8, c.nameWidth, 20})) << c.name;
        EXPECT_EQ(cell->mMessageLblView->frame(), (Rect{c.messageX, 8, c.messageWidth, 20}))
            << c.name;
        EXPECT_EQ(cell->mDecorationLblView->frame(), (Rect{c.decorationX, 28, 144, 16})) << c.name;
        // The message is plain text, kept as given.
        cell->setMessage("<b>beat</b> your score");
        EXPECT_EQ(cell->mMessageLblView->text(), "<b>beat</b> your score");
    }
    // A long name after a short one grows back to the layout's width, no further.
    std::shared_ptr<TESSEL_FRAFeedCell> const cell = feedCell();
    cell->setUserName("Al");
    cell->setUserName(std::string(60, 'W'));
    // The cap comes from the width remembered at the start. Were it taken from the current frame,
    // the label would stay as narrow as "Al" needs.
    EXPECT_EQ(cell->mUserNameLblView->frame().width, 120);
    EXPECT_EQ(cell->mMessageLblView->frame().x, 136);
}

TEST(TESSEL_FRAFeedCell, ButtonsMoveWithChallengeableAndAppUser) {
    RowStage stage;
    std::shared_ptr<TESSEL_FRAFeedCell> const probe = feedCell();
    ASSERT_NE(probe, nullptr);
    Rect const challenge = probe->mChallengeBtnView->frame();
    Rect const profile0 = probe->mProfileBtnView->frame();
    // The profile button's two other places: 10 to the right of the challenge button in its own
    // row, or exactly where the challenge button stands. In both it keeps its own size.
    Rect const besideChallenge{challenge.right() + 10, profile0.y, profile0.width, profile0.height};
    Rect const inChallengesPlace{challenge.x, challenge.y, profile0.width, profile0.height};
    // Each case starts from a fresh row. The flags are compared as stored, while the button's
    // visibility and the profile button's place depend on which setter ran and in what order.
    struct Case {
        char const* name;
        std::function<void(TESSEL_FRAFeedCell&)> act;
        bool challengeShown;
        Rect profile;
        int appUser;
        bool challengeable;
    } const cases[] = {
        {"as made", [](TESSEL_FRAFeedCell&) {}, true, profile0, 0, false},
        {"challengeable", [](TESSEL_FRAFeedCell& c) { c.setMIsChallengeable(true); }, true,
         profile0, 0, true},
        {"not challengeable", [](TESSEL_FRAFeedCell& c) { c.setMIsChallengeable(false); }, false,
         inChallengesPlace, 0, false},
        {"not challengeable, then app user",
         [](TESSEL_FRAFeedCell& c) {
             // The first call hides the challenge button and moves the profile button into its
             // place. The second shows it again and puts the profile button beside it, but leaves
             // the challengeable flag false.
             c.setMIsChallengeable(false);
             c.setMIsAppUser(1);
         },
         true, besideChallenge, 1, false},
        {"app user of any value", [](TESSEL_FRAFeedCell& c) { c.setMIsAppUser(-7); }, true,
         besideChallenge, -7, false},
        {"not challengeable, then challengeable",
         [](TESSEL_FRAFeedCell& c) {
             // Going back to true changes the stored flag and nothing on screen: the challenge
             // button stays hidden and the profile button stays in its place.
             c.setMIsChallengeable(false);
             c.setMIsChallengeable(true);
         },
         false, inChallengesPlace, 0, true},
    };
    for (Case const& c : cases) {
        std::shared_ptr<TESSEL_FRAFeedCell> const cell = feedCell();
        c.act(*cell);
        EXPECT_EQ(!cell->mChallengeBtnView->isHidden(), c.challengeShown) << c.name;
        EXPECT_EQ(cell->mProfileBtnView->frame(), c.profile) << c.name;
        // The challenge button itself stands still in all cases, even while hidden, so its frame
        // can serve as the anchor for the profile button.
        EXPECT_EQ(cell->mChallengeBtnView->frame(), challenge) << c.name;
        EXPECT_EQ(cell->mIsAppUser, c.appUser) << c.name;
        EXPECT_EQ(cell->mIsChallengeable, c.challengeable) << c.name;
    }
}

TEST(TESSEL_FRAFeedCell, TitleFontShrinksForTextsTooWideForTheButton) {
    RowStage stage;
    std::shared_ptr<TESSEL_FRAFeedCell> const probe = feedCell();
    ASSERT_NE(probe, nullptr);
    Font const arial12 = Font::named("Arial", 12);
    float const width = probe->mProfileBtnView->frame().width;
    // Equal widths let the one text built below serve both buttons. The dismiss button is 5
    // narrower, so it gets just a short and a wide case.
    ASSERT_EQ(probe->mChallengeBtnView->frame().width, width);
    ASSERT_EQ(probe->mDismissBtnView->frame().width, width - 5);
    // A text that fits the button with less than 10 points to spare.
    ASSERT_GT(oneLineWidth("i", arial12), 0);
    std::string snug;
    // Adds one narrow letter at a time until another would not fit. The steps are small, so the
    // result ends close to the button's width; the limit of 200 letters ends the loop should the
    // measured width never grow.
    while (snug.size() < 200 && oneLineWidth(snug + "i", arial12) <= width)
        snug += "i";
    // This range is where the buttons differ: the challenge button keeps size 12 for a text that
    // just fits, while the profile button goes down to 10 when less than 10 points are left over.
    ASSERT_GT(oneLineWidth(snug, arial12), width - 10);
    ASSERT_LE(oneLineWidth(snug, arial12), width);
    std::string const wide(40, 'W');

    using Setter = void (TESSEL_FRAFeedCell::*)(std::string const&);
    using Outlet = std::shared_ptr<Button> TESSEL_FRAFeedCell::*;
    // Setter and button are held as pointers to members, so one loop can run the three setters on
    // a new row each time.
    struct Case {
        char const* name;
        Setter set;
        Outlet button;
        std::string text;
        float size;
    } const cases[] = {
        {"challenge short", &TESSEL_FRAFeedCell::setChallengeText,
         &TESSEL_FRAFeedCell::mChallengeBtnView, "Go", 12},
        {"challenge snug", &TESSEL_FRAFeedCell::setChallengeText,
         &TESSEL_FRAFeedCell::mChallengeBtnView, snug, 12},
        {"challenge wide", &TESSEL_FRAFeedCell::setChallengeText,
         &TESSEL_FRAFeedCell::mChallengeBtnView, wide, 10},
        {"dismiss short", &TESSEL_FRAFeedCell::setDismissText, &TESSEL_FRAFeedCell::mDismissBtnView,
         "No", 12},
        {"dismiss wide", &TESSEL_FRAFeedCell::setDismissText, &TESSEL_FRAFeedCell::mDismissBtnView,
         wide, 10},
        {"profile short", &TESSEL_FRAFeedCell::setProfileText, &TESSEL_FRAFeedCell::mProfileBtnView,
         "Me", 12},
        {"profile snug", &TESSEL_FRAFeedCell::setProfileText, &TESSEL_FRAFeedCell::mProfileBtnView,
         snug, 10},
        {"profile wide", &TESSEL_FRAFeedCell::setProfileText, &TESSEL_FRAFeedCell::mProfileBtnView,
         wide, 10},
    };
    for (Case const& c : cases) {
        std::shared_ptr<TESSEL_FRAFeedCell> const cell = feedCell();
        // The first step picks the button's shared pointer out of the cell, the outer star follows
        // it. The reference stays good because the cell lives until the end of the turn.
        Button& button = *((*cell).*c.button);
        // Measured in the font the button has: start each case from the larger one.
        button.setTitleFont(arial12);
        ((*cell).*c.set)(c.text);
        EXPECT_EQ(button.titleForState(ControlState::Normal), c.text) << c.name;
        // Name and size are both compared, so shrinking must keep Arial and change nothing but the
        // size.
        EXPECT_EQ(button.titleFont(), Font::named("Arial", c.size)) << c.name;
    }
}

TEST(TESSEL_FRAFeedCell, ButtonsTellTheOwnerTheRowsIndexPath) {
    RowStage stage;
    struct Case {
        char const* name;
        // Returns the button by reference from whichever row it is given, since each case is run
        // on a row made inside the loop.
        std::function<Button&(TESSEL_FRAFeedCell&)> button;
        char const* call;  // for a row at 1/3
    } const cases[] = {
        {"close", [](TESSEL_FRAFeedCell& c) -> Button& { return *c.mCloseBtnView; }, "closed 1/3"},
        {"challenge", [](TESSEL_FRAFeedCell& c) -> Button& { return *c.mChallengeBtnView; },
         "challenge 1/3"},
        {"dismiss", [](TESSEL_FRAFeedCell& c) -> Button& { return *c.mDismissBtnView; },
         "dismiss 1/3"},
        {"profile", [](TESSEL_FRAFeedCell& c) -> Button& { return *c.mProfileBtnView; },
         "profile 1/3"},
    };
    for (Case const& c : cases) {
        RecordingOwner owner;
        OtherOwner other;
        std::shared_ptr<TESSEL_FRAFeedCell> const cell = feedCell();
        ASSERT_NE(cell, nullptr);
        // The path is set before the press because the callback hands on what the row holds at
        // that moment.
        cell->setMIndexPath(IndexPath{1, 3});
        cell->setMDelegate(&owner);
        // Sends the event straight to the button's actions, so the row needs no window and no
        // settled layout.
        c.button(*cell).sendActions(ControlEvent::TouchUpInside);
        EXPECT_EQ(owner.calls, std::vector<std::string>{c.call}) << c.name;
        // An owner of other rows and no owner at all hear nothing, and nothing breaks.
        cell->setMDelegate(&other);
        // This owner is a cell delegate but not one for expanded rows, so the row has to find out
        // what kind of owner it has before it calls.
        c.button(*cell).sendActions(ControlEvent::TouchUpInside);
        cell->setMDelegate(nullptr);
        c.button(*cell).sendActions(ControlEvent::TouchUpInside);
        // Three presses and one record: the first was heard, the two after it were not.
        EXPECT_EQ(owner.calls.size(), 1u) << c.name;
    }
}

TEST(TESSEL_FeedBannerCell, ShowsOnlyPicturesThatDecode) {
    RowStage stage;
    std::shared_ptr<TESSEL_FeedBannerCell> const cell = bannerCell();
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->mBannerImgView, nullptr);
    EXPECT_EQ(cell->reuseIdentifier(), "TESSEL_FeedBannerCell");
    // A new row starts without a picture, so the pictures seen in the loop come from the bytes set
    // there.
    EXPECT_EQ(cell->mBannerImgView->image(), nullptr);
    for (auto const& [name, bytes] : undecodable()) {
        // A good picture is set before each bad one. Without it the null check below would pass
        // even if the bad bytes were simply ignored.
        cell->setImageData(pngBytes(16, 8));
        ASSERT_NE(cell->mBannerImgView->image(), nullptr) << name;
        EXPECT_EQ(cell->mBannerImgView->image()->width, 16) << name;
        EXPECT_EQ(cell->mBannerImgView->image()->height, 8) << name;
        // The earlier picture does not stay behind a banner that has none.
        cell->setImageData(bytes);
        EXPECT_EQ(cell->mBannerImgView->image(), nullptr) << name;
    }
}

TEST(TESSEL_FeedBannerCell, TapsReachOnlyAnOwnerOfBanners) {
    RowStage stage;
    std::shared_ptr<TESSEL_FeedBannerCell> const cell = bannerCell();
    ASSERT_NE(cell, nullptr);
    RecordingOwner owner;
    OtherOwner other;
    // The owner is held as the general cell delegate, the type the row accepts, so the row must
    // tell the three cases apart by itself.
    struct Case {
        char const* name;
        TESSEL_TableViewCellDelegate* owner;
        std::vector<std::string> calls;
    } const cases[] = {
        {"no owner", nullptr, {}},
        {"owner of other rows", &other, {}},
        {"owner of banners", &owner, {"banner"}},
    };
    for (Case const& c : cases) {
        // One recorder serves all the cases, so what an earlier case recorded must go before the
        // next press.
        owner.calls.clear();
        cell->setMDelegate(c.owner);
        // The tap lands on whatever covers the picture in the layout.
        std::shared_ptr<View> const top = cell->subviews().back();
        auto const tap = std::dynamic_pointer_cast<Button>(top);
        // A picture alone takes no press: the topmost view has to be a button for the banner to be
        // tapped at all.
        ASSERT_NE(tap, nullptr) << c.name;
        tap->sendActions(ControlEvent::TouchUpInside);
        EXPECT_EQ(owner.calls, c.calls) << c.name;
    }
}

TEST(TESSEL_FeedBannerViewController, TapHandsTheDelegateTheLinkAndId) {
    RowStage stage;
    auto banner = std::make_shared<TESSEL_FeedBannerViewController>();
    std::shared_ptr<View> const view = banner->view();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(banner->mBannerImgView, nullptr);
    // The view comes from its layout, whose width has to agree with the constant that other code
    // places the banner by.
    EXPECT_EQ(view->frame().width, TESSEL_FeedBannerViewController::WIDTH);
    // The last subview lies on top, so this is the view a finger would meet first.
    auto const tap = std::dynamic_pointer_cast<Button>(view->subviews().back());
    ASSERT_NE(tap, nullptr);

    // Without a delegate a tap does nothing.
    banner->setMBannerUrl("https://127.0.0.1/offer?id=4&x=<y>");
    banner->setMBannerId(4);
    // Pressed while link and id are set but no delegate is. The list compared below has no entry
    // for this press, so it is neither heard nor kept for later.
    tap->sendActions(ControlEvent::TouchUpInside);

    RecordingBannerDelegate delegate;
    banner->setMDelegate(&delegate);
    tap->sendActions(ControlEvent::TouchUpInside);
    banner->setMBannerUrl("");
    banner->setMBannerId(-1);
    // Calls the handler directly, and it reports just as a press on the button does. An empty link
    // and a negative id are handed on as they are and do not hold the call back.
    banner->bannerClicked();
    // The link's "&", "<" and ">" must arrive unchanged, with no escaping on the way.
    EXPECT_EQ(delegate.calls,
              (std::vector<std::string>{"https://127.0.0.1/offer?id=4&x=<y> 4", " -1"}));

    for (auto const& [name, bytes] : undecodable()) {
        // Again a good picture before each bad one, so that null afterwards proves the old picture
        // was taken away and not that none was ever there.
        banner->setImageData(pngBytes(20, 5));
        ASSERT_NE(banner->mBannerImgView->image(), nullptr) << name;
        EXPECT_EQ(banner->mBannerImgView->image()->width, 20) << name;
        banner->setImageData(bytes);
        EXPECT_EQ(banner->mBannerImgView->image(), nullptr) << name;
    }
}

TEST(TESSEL_FRAFeedCell, ExpandedAndBannerRowsDrawLightTextsInsideTheirBoxes) {
    RowStage stage;
    std::shared_ptr<TESSEL_FRAFeedCell> const expanded = feedCell();
    ASSERT_NE(expanded, nullptr);
    // Chosen to be long, so that the rendered row has a name and a message competing for the same
    // line.
    expanded->setUserName("Ferdinand Okonkwo-Lindqvist the Third");
    expanded->setMessage("<i>challenged you</i> to a race before the weekend is over");
    expanded->mDecorationLblView->setText("Level 4");
    expanded->setMIsChallengeable(false);
    // Set after the challengeable flag, so that the challenge button is shown again with the
    // profile button beside it and the picture holds all the row's buttons.
    expanded->setMIsAppUser(1);
    expanded->setFrame({40, 40, TESSEL_FRAFeedCell::WIDTH, TESSEL_FRAFeedCell::HEIGHT});
    std::shared_ptr<TESSEL_FeedBannerCell> const banner = bannerCell();
    ASSERT_NE(banner, nullptr);
    // The bytes are set before the row is added to the window, so the picture is already there
    // when the screen settles and is written out.
    banner->setImageData(pngBytes(320, 50));
    banner->setFrame({40, 140, TESSEL_FeedBannerCell::WIDTH, TESSEL_FeedBannerCell::HEIGHT});
    stage.screen.window->addSubview(expanded);
    stage.screen.window->addSubview(banner);
    stage.screen.driver->settle();
    // The close button's picture belongs to the popups' set, which the stage writes along with the
    // rows' own. Without that set the row would load but show no close mark.
    ASSERT_NE(expanded->mCloseBtnView->imageForState(ControlState::Normal), nullptr);

    std::filesystem::path const folder =
        std::filesystem::path(testsupport::demoBundleFolder()).parent_path() / "social_screenshots";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(stage.screen.driver->writePng((folder / "social_expanded_feed_row.png").string()));
    // An empty list is expected, so a failure names each problem the driver found in what the two
    // rows show.
    EXPECT_EQ(stage.screen.driver->contentProblems(), std::vector<std::string>{});
}
