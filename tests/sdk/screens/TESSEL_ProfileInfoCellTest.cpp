// The profile headers, own and another player's, compact and expanded: the facts they stack
// (kinds and category texts, five at most, blanks refused, an e-mail on two lines pushing the
// rest down, a reset), the player's picture (asked for once per address, the default picture
// when it fails, no answer for a freed row), the buttons and links reaching a recording owner,
// the block and report popups (one of each at most, closed on reappearing or going), and a
// gallery of all six drawn with long texts inside their boxes.
#include "content/BundleBuilder.h"
#include "content/demo/SocialDialogPictures.h"
#include "content/demo/SocialPictures.h"
#include "content/demo/SocialPopupPictures.h"
#include "content/demo/SocialProfileRowPictures.h"
#include "content/demo/SocialReportPictures.h"
#include "content/demo/SocialTexts.h"
#include "platform/ui/Font.h"
#include "sdk/screens/TESSEL_ProfileFriendInfoCell.h"
#include "sdk/screens/TESSEL_ProfileInfoCell.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "support/BuildPaths.h"
#include "support/HeldPictures.h"
#include "support/SdkStartup.h"
#include "support/SocialTexts.h"
#include "support/TextFit.h"
#include "support/UiScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using platform::ui::ControlEvent;
using platform::ui::ControlState;
using platform::ui::imageNamed;
using platform::ui::Label;
using platform::ui::LineBreakMode;
using platform::ui::measureText;
using platform::ui::Point;
using platform::ui::Rect;
using platform::ui::View;

namespace {

// A started SDK whose bundle holds the headers' and their popups' pictures and the texts.
class HeaderStage {
public:
    // Order matters here: the pictures and texts are written into the SDK's bundle folder before
    // start, so the SDK finds them there. Both members already exist when this body runs, which is
    // why the folder path can be taken from sdk.
    HeaderStage() {
        content::BundleBuilder bundle(testsupport::demoSourcesFolder(),
                                      sdk.folders.bundle().path());
        content::demo::social::writeSocialPictures(bundle);
        content::demo::social::writeSocialPopupPictures(bundle);
        content::demo::social::writeSocialDialogPictures(bundle);
        content::demo::social::writeSocialReportPictures(bundle);
        content::demo::social::writeSocialProfileRowPictures(bundle);
        content::demo::social::writeSocialTexts(bundle);
        // An expectation rather than an assertion, because gtest's fatal assertions return from
        // the function and can't be used in a constructor.
        EXPECT_TRUE(bundle.errors().empty());
        sdk.start();
        // The shared texts come from this bundle, whatever an earlier test loaded.
        TESSEL_StringManager::getSharedInstance()->setLanguage(TESSEL_StringManager::LANGUAGE_NONE);
        TESSEL_StringManager::resetLanguage();
    }
    // Declared before the screen, so it is built first and torn down last, after the window and
    // the rows still in it.
    testsupport::SdkStartup sdk;
    testsupport::UiScreen screen{false};
};

// Each header class, made through its own createCell.
struct HeaderKind {
    // Serves twice: as the reuse identifier the cell must report and as the label printed when a
    // check fails.
    char const* name;
    std::function<std::shared_ptr<TESSEL_TableViewCell>()> create;
    // The row height in points that the layout must give. The stacking tests also use it as the
    // lower limit no entry may cross.
    float height;
};

// Built once, on the first call, and shared by the tests. The order counts: the tests take front()
// as the compact own header, and the gallery picks its pages by index into rows made in this
// order.
std::vector<HeaderKind> const& headerKinds() {
    static std::vector<HeaderKind> const kinds = {
        {"TESSEL_ProfileInfoCell", TESSEL_ProfileInfoCell::createCell, 150},
        {"TESSEL_ProfileInfoExpandedCell", TESSEL_ProfileInfoExpandedCell::createCell, 165},
        {"TESSEL_ProfileFriendInfoCell", TESSEL_ProfileFriendInfoCell::createCell, 133},
        {"TESSEL_ProfileFriendInfoExpandedCell", TESSEL_ProfileFriendInfoExpandedCell::createCell,
         184},
        {"TESSEL_ProfileNotFriendInfoExpandedCell",
         TESSEL_ProfileNotFriendInfoExpandedCell::createCell, 150},
    };
    return kinds;
}

// Gives the shared base type, through which the tests reach the entries, name and avatar. A cell
// of an unrelated class would come back as null; the first test asserts against that for each
// kind.
std::shared_ptr<TESSEL_ProfileBaseInfoCell> header(HeaderKind const& kind) {
    return std::dynamic_pointer_cast<TESSEL_ProfileBaseInfoCell>(kind.create());
}

// Like header(), but keeps the concrete class, so a test can reach the buttons and popups that the
// common base type doesn't offer.
template <typename Cell>
std::shared_ptr<Cell> make() {
    return std::dynamic_pointer_cast<Cell>(Cell::createCell());
}

// Hears both headers' callbacks, in order, and lends a view for the popups.
class RecordingOwner : public TESSEL_ProfileInfoCellDelegate,
                       public TESSEL_ProfileFriendInfoCellDelegate {
public:
    void switchLayout() override { calls.push_back("switchLayout"); }
    // The sender is kept as a bare pointer, only to compare its identity with the cell's edit
    // button.
    void editPressed(View* sender) override {
        calls.push_back("editPressed");
        senders.push_back(sender);
    }
    void logout() override { calls.push_back("logout"); }
    void removeFriend() override { calls.push_back("removeFriend"); }
    void blockFriend() override { calls.push_back("blockFriend"); }
    void reportFriendWithMessage(std::string const& message) override {
        // The message is joined to the tag, so one comparison of the list checks the wording as
        // well as the order of calls.
        calls.push_back("report " + message);
    }
    // Lends the view without giving up ownership, so the owner has to outlive a row that may still
    // open or close popups in it.
    View* screenView() override { return screen.get(); }

    // Stands to the right of the rows under test: a row at x 40 and 320 wide ends at 360, and this
    // view starts at 380, so an open popup doesn't cover the row's links.
    std::shared_ptr<View> screen = std::make_shared<View>(Rect{380, 20, 320, 480});
    std::vector<std::string> calls;
    std::vector<View*> senders;
};

// The popups in the screen's view.
template <typename Popup>
int shown(RecordingOwner const& owner, std::shared_ptr<Popup> const& popup) {
    // Counts direct children only. A null popup gives 0, since the test on popup comes before its
    // view is asked for; the same view added twice would give 2.
    int count = 0;
    for (std::shared_ptr<View> const& child : owner.screen->subviews())
        count += popup && child == popup->view() ? 1 : 0;
    return count;
}

// The view's frame in the coordinates of its ancestor.
Rect frameIn(View const& view, View const& ancestor) {
    // Starts in the parent's coordinates and adds the origin of each view on the way up, stopping
    // before the ancestor's own. A label at x 12 in an entry at x 70 of a row at x 40 gives 82,
    // not 122. If the ancestor is never met, the sum runs to the topmost view.
    Rect frame = view.frame();
    for (View const* up = view.superview(); up && up != &ancestor; up = up->superview()) {
        frame.x += up->frame().x;
        frame.y += up->frame().y;
    }
    return frame;
}

// Walks the tree depth first and appends to the list. A hidden view ends its branch, so labels
// inside an unused entry are left out even if they aren't hidden themselves. The pointers hold
// only as long as the row does.
void shownLabels(View const& view, std::vector<Label const*>& labels) {
    if (view.isHidden())
        return;
    // A label without text is not collected, but the walk still goes on into its children.
    if (auto const* label = dynamic_cast<Label const*>(&view); label && !label->text().empty())
        labels.push_back(label);
    for (std::shared_ptr<View> const& child : view.subviews())
        shownLabels(*child, labels);
}

// Recognises the default picture by size alone, and answers false when there is no image at all.
bool defaultAvatar(TESSEL_ProfileBaseInfoCell const& cell) {
    std::shared_ptr<platform::Bitmap const> const& shown = cell.mAvatarImg->image();
    // The bundle's large default picture is the only 60-pixel one about.
    return shown && shown->width == 60 && shown->height == 60;
}

// A plain 2 by 2 picture, a size defaultAvatar can't mistake for the 60-point default. The pixel
// buffer must hold width times height values, hence the 4.
std::shared_ptr<platform::Bitmap const> picture(uint32_t colour) {
    auto bitmap = std::make_shared<platform::Bitmap>();
    bitmap->width = 2;
    bitmap->height = 2;
    bitmap->pixels.assign(4, colour);
    return bitmap;
}

// Two addresses joined by a single space, which gives the text one natural place to break. As an
// e-mail it fills two lines; as a one-line fact it has to be cut.
constexpr char LONG_EMAIL[] =
    "ferdinand.okonkwo-lindqvist@mail.example.org ferdinand.okonkwo@work.example.org";

}  // namespace

TEST(TESSEL_ProfileHeaderRows, EachHeaderComesFromItsLayoutWithFiveHiddenEntries) {
    HeaderStage stage;
    for (HeaderKind const& kind : headerKinds()) {
        std::shared_ptr<TESSEL_ProfileBaseInfoCell> const cell = header(kind);
        ASSERT_NE(cell, nullptr) << kind.name;
        EXPECT_EQ(cell->reuseIdentifier(), kind.name);
        EXPECT_EQ(cell->frame().width, 320) << kind.name;
        EXPECT_EQ(cell->frame().height, kind.height) << kind.name;
        EXPECT_EQ(cell->getMaxEntries(), 5) << kind.name;
        // Fatal, because front() and back() on an empty list just below would be undefined.
        ASSERT_EQ(cell->mEntries.size(), 5u) << kind.name;
        // The list and the named members must be the same views in the same order, since other
        // tests mix both ways of reaching an entry.
        EXPECT_EQ(cell->mEntries.front(), cell->mFirstEntry) << kind.name;
        EXPECT_EQ(cell->mEntries.back(), cell->mFifthEntry) << kind.name;
        for (auto const& entry : cell->mEntries)
            EXPECT_TRUE(entry->isHidden()) << kind.name;
        EXPECT_TRUE(cell->mAvatarImg && cell->mUserNameLbl) << kind.name;
        // The default picture has to be there from the layout, before an address is ever set.
        EXPECT_TRUE(defaultAvatar(*cell)) << kind.name;
        EXPECT_EQ(cell->mPreviousAvatarUrl, "") << kind.name;
    }
    // Every picture the headers load by name is in the bundle, the pressed face included.
    for (char const* name : {"default_avatar.png", "profile_expand.png", "profile_collapse.png",
                             "profile_edit_button.png", "profile_edit_button_pressed.png"})
        EXPECT_NE(imageNamed(name), nullptr) << name;
}

TEST(TESSEL_ProfileHeaderRows, EntriesShowTheirKindsCategoryText) {
    HeaderStage stage;
    // Kinds 2 to 8, 10 and 11 have a category text. 0, 1, 9, 12 and -3 cover the gap and both
    // ends: they give an empty category, yet activateEntry still accepts them. The table is filled
    // after the stage is up, because TESSEL_Text needs the loaded texts.
    struct Case {
        int kind;
        std::string category;
    } const cases[] = {
        {2, TESSEL_Text(TESSEL_PROFILE_USERNAME_STR)},
        {3, TESSEL_Text(TESSEL_PROFILE_HOME_STR)},
        {4, TESSEL_Text(TESSEL_PROFILE_GENDER_STR)},
        {5, TESSEL_Text(TESSEL_PROFILE_AGE_STR)},
        {6, TESSEL_Text(TESSEL_PROFILE_EMAIL_STR)},
        {7, TESSEL_Text(TESSEL_PROFILE_MOBILE_STR)},
        {8, TESSEL_Text(TESSEL_STRING_PRIVACY_CAPS_COLON_STR)},
        {10, TESSEL_Text(TESSEL_PROFILE_REAL_NAME_STR)},
        {11, TESSEL_Text(TESSEL_FRIENDS_LAST_LOGIN_DEFAULT_STR)},
        {0, ""},
        {1, ""},
        {9, ""},
        {12, ""},
        {-3, ""},
    };
    // Pins one text to a literal. The table's expectations go through the same lookup as the code
    // under test, so without this line a bundle with no texts could match itself on both sides.
    EXPECT_EQ(TESSEL_Text(TESSEL_PROFILE_HOME_STR), "Home:");
    for (HeaderKind const& kind : headerKinds()) {
        std::shared_ptr<TESSEL_ProfileBaseInfoCell> const cell = header(kind);
        for (Case const& c : cases) {
            EXPECT_EQ(TESSEL_ProfileBaseInfoCell::getCatString(c.kind), c.category) << c.kind;
            // Frees the slots between cases. Without it the sixth case would be refused as one too
            // many, and the later ones wouldn't land in mFirstEntry, the entry checked below.
            cell->clearEntry();
            // A value from the server is shown as given, untrimmed and uninterpreted.
            ASSERT_TRUE(cell->activateEntry(c.kind, " <b>Lisbon</b> ")) << kind.name << c.kind;
            TESSEL_ProfileInfoEntryView const& entry = *cell->mFirstEntry;
            EXPECT_FALSE(entry.isHidden());
            EXPECT_EQ(entry.mCategoryLbl->text(), c.category) << kind.name << c.kind;
            EXPECT_EQ(entry.mDataLbl->text(), " <b>Lisbon</b> ") << kind.name << c.kind;
            // The value starts 2 points after the category's text, and takes the rest.
            Rect const category = entry.mCategoryLbl->frame();
            Rect const data = entry.mDataLbl->frame();
            // Measured in a box 1000 wide so that the category isn't cut. An empty category must
            // take no width, so it is not measured but set to 0.
            float const fitted = c.category.empty()
                                     ? 0
                                     : measureText(c.category, entry.mCategoryLbl->font(),
                                                   {1000, 100}, LineBreakMode::Clip)
                                           .width;
            // One point of leeway, as the label's width need not equal the measured one exactly.
            EXPECT_NEAR(category.width, fitted, 1) << kind.name << c.kind;
            // A category 30 wide at x 0 puts the value at 32. With an empty category the 2-point
            // gap stays, so the value starts at 2.
            EXPECT_EQ(data.x, category.x + category.width + 2) << kind.name << c.kind;
            // The value's frame is in the entry's own coordinates, so its right edge compares
            // directly with the entry's width.
            EXPECT_EQ(data.x + data.width, entry.frame().width) << kind.name << c.kind;
            // Only the e-mail may take two lines. Kind 7 follows kind 6 in the same slot, so this
            // also shows that the line limit goes back to 1 on reuse.
            EXPECT_EQ(entry.mDataLbl->maxNumLines(), c.kind == 6 ? 2 : 1) << c.kind;
        }
    }
}

TEST(TESSEL_ProfileHeaderRows, FiveEntriesAtMostAndBlanksTakeNoSlot) {
    HeaderStage stage;
    // No value, an empty one, and whitespace alone in several mixes: activateEntry must return
    // false for each and leave the count as it was.
    std::optional<std::string> const blanks[] = {std::nullopt, "", " ", "\t", "\n", " \r\n\t "};
    for (HeaderKind const& kind : headerKinds()) {
        std::shared_ptr<TESSEL_ProfileBaseInfoCell> const cell = header(kind);
        for (auto const& blank : blanks)
            EXPECT_FALSE(cell->activateEntry(3, blank)) << kind.name;
        EXPECT_EQ(cell->mNumEntries, 0) << kind.name;
        EXPECT_TRUE(cell->mFirstEntry->isHidden());
        int const kinds[] = {2, 3, 4, 5, 7};
        for (int i = 0; i < 5; ++i) {
            EXPECT_TRUE(cell->activateEntry(kinds[i], "fact " + std::to_string(i))) << kind.name;
            // A blank between facts leaves the next slot free.
            EXPECT_FALSE(cell->activateEntry(10, "  "));
            // The count doubles as the index of the next free slot: after the pass with i = 2 it
            // is 3, and the next fact goes to mEntries[3].
            EXPECT_EQ(cell->mNumEntries, i + 1) << kind.name;
            EXPECT_EQ(cell->mEntries[i]->mDataLbl->text(), "fact " + std::to_string(i));
        }
        // With the five slots taken, a good value is refused too. The count must stay at 5 and no
        // earlier fact may be overwritten.
        EXPECT_FALSE(cell->activateEntry(8, "sixth")) << kind.name;
        EXPECT_EQ(cell->mNumEntries, 5);
        for (auto const& entry : cell->mEntries)
            EXPECT_NE(entry->mDataLbl->text(), "sixth");
        // Stacked one under the other, in the row.
        for (size_t i = 1; i < 5; ++i) {
            // The stack has no gaps: each entry starts exactly where the one above it ends.
            Rect const above = cell->mEntries[i - 1]->frame();
            EXPECT_EQ(cell->mEntries[i]->frame().y, above.y + above.height) << kind.name << i;
        }
        Rect const last = cell->mFifthEntry->frame();
        EXPECT_LE(last.y + last.height, kind.height) << kind.name;
    }
}

TEST(TESSEL_ProfileHeaderRows, ATwoLineEmailPushesTheFactsBelowDown) {
    HeaderStage stage;
    for (HeaderKind const& kind : headerKinds()) {
        // The same value as a home (one line) and as an e-mail (two lines).
        std::shared_ptr<TESSEL_ProfileBaseInfoCell> const oneLine = header(kind);
        std::shared_ptr<TESSEL_ProfileBaseInfoCell> const twoLines = header(kind);
        // The two rows differ only in the kind of their second fact, 3 against 6, so a difference
        // in position below it can only come from the wrapped e-mail.
        for (auto const& [cell, valueKind] : {std::pair{oneLine, 3}, std::pair{twoLines, 6}}) {
            ASSERT_TRUE(cell->activateEntry(2, "mira"));
            ASSERT_TRUE(cell->activateEntry(valueKind, LONG_EMAIL));
            ASSERT_TRUE(cell->activateEntry(4, "Female"));
            ASSERT_TRUE(cell->activateEntry(5, "27"));
        }
        float const line = lineHeightOf(oneLine->mSecondEntry->mDataLbl->font());
        Rect const single = oneLine->mSecondEntry->frame();
        Rect const doubled = twoLines->mSecondEntry->frame();
        EXPECT_EQ(oneLine->mSecondEntry->mDataLbl->numberOfLines(), 1) << kind.name;
        EXPECT_EQ(twoLines->mSecondEntry->mDataLbl->numberOfLines(), 2) << kind.name;
        EXPECT_EQ(doubled.height, twoLines->mSecondEntry->mDataLbl->frame().height);
        // Two lines of the value's font; the rest move down by what that adds to the layout's.
        EXPECT_EQ(doubled.height, 2 * line) << kind.name;
        EXPECT_GE(single.height, line) << kind.name;
        // The layout's entry may be taller than one line of the font, so the shift is not simply
        // one line. With a line of 14 and a layout height of 16, the e-mail's entry is 28 high and
        // the facts below move by 12.
        float const extra = doubled.height - single.height;
        EXPECT_GT(extra, 0) << kind.name;
        // Entries 2 and 3 are the filled ones below the e-mail. They must move by the extra height
        // and keep their own.
        for (size_t i = 2; i < 4; ++i) {
            EXPECT_EQ(twoLines->mEntries[i]->frame().y, oneLine->mEntries[i]->frame().y + extra)
                << kind.name << i;
            EXPECT_EQ(twoLines->mEntries[i]->frame().height, oneLine->mEntries[i]->frame().height);
        }
        // The fourth entry is the lowest one filled, so its bottom edge decides whether the longer
        // stack still stays in the row.
        Rect const lowest = twoLines->mEntries[3]->frame();
        EXPECT_LE(lowest.y + lowest.height, kind.height) << kind.name;
    }
}

TEST(TESSEL_ProfileHeaderRows, ClearEntryEmptiesHidesAndRefillsFromTheLayout) {
    HeaderStage stage;
    for (HeaderKind const& kind : headerKinds()) {
        std::shared_ptr<TESSEL_ProfileBaseInfoCell> const cell = header(kind);
        // The frames are taken before a fact is set, as the positions that clearing and refilling
        // must lead back to.
        std::vector<Rect> layout;
        for (auto const& entry : cell->mEntries)
            layout.push_back(entry->frame());
        // The e-mail goes first so that the four entries below it are moved; with those filled as
        // well, clearEntry has both texts and positions to undo.
        ASSERT_TRUE(cell->activateEntry(6, LONG_EMAIL));
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(cell->activateEntry(3, "Porto"));
        cell->clearEntry();
        EXPECT_EQ(cell->mNumEntries, 0) << kind.name;
        for (auto const& entry : cell->mEntries) {
            EXPECT_TRUE(entry->isHidden()) << kind.name;
            EXPECT_EQ(entry->mCategoryLbl->text(), "");
            EXPECT_EQ(entry->mDataLbl->text(), "");
        }
        // Refilled with one-line facts, every entry is back where the layout had it.
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(cell->activateEntry(7, "555 0101"));
        // Frames are compared one by one, so a shift left over from the e-mail, or one that adds
        // up from refill to refill, would show here.
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(cell->mEntries[i]->frame(), layout[i]) << kind.name << i;
    }
}

TEST(TESSEL_ProfileHeaderRows, TheAvatarIsAskedForOncePerAddress) {
    HeaderStage stage;
    // Keeps picture requests waiting until answer() is called, so the test decides when a load
    // ends. An answered request leaves the held list, which the checks for an empty list below
    // depend on.
    testsupport::HeldPictures pictures;
    std::shared_ptr<platform::Bitmap const> const red = picture(0xffff0000);
    for (HeaderKind const& kind : headerKinds()) {
        std::shared_ptr<TESSEL_ProfileBaseInfoCell> const cell = header(kind);
        // No address: nothing asked, the default picture stays.
        cell->setAvatarImg(std::nullopt);
        EXPECT_TRUE(pictures.held.empty()) << kind.name;
        cell->setAvatarImg("http://127.0.0.1/mira.png");
        cell->setAvatarImg("http://127.0.0.1/mira.png");
        // Two calls with one address, one request: the second is dropped while the first is still
        // waiting.
        ASSERT_EQ(pictures.held.size(), 1u) << kind.name;
        EXPECT_EQ(pictures.held[0].url, "http://127.0.0.1/mira.png");
        // Remembered at the time of asking, before an answer arrives. This is what lets a repeated
        // address be recognised during the load.
        EXPECT_EQ(cell->mPreviousAvatarUrl, "http://127.0.0.1/mira.png");
        EXPECT_TRUE(pictures.answer(red));
        EXPECT_EQ(cell->mAvatarImg->image(), red) << kind.name;
        // The same address again after it came: still nothing asked, the picture stays.
        cell->setAvatarImg("http://127.0.0.1/mira.png");
        // A missing address counts as no change: it asks for nothing and doesn't bring the default
        // picture back over the loaded one.
        cell->setAvatarImg(std::nullopt);
        EXPECT_TRUE(pictures.held.empty());
        EXPECT_EQ(cell->mAvatarImg->image(), red);
        // A new address shows the default at once; a failed load leaves it.
        cell->setAvatarImg("http://127.0.0.1/other.png");
        // Checked before the answer, so the previous player's picture can't linger while the new
        // one loads.
        EXPECT_TRUE(defaultAvatar(*cell)) << kind.name;
        ASSERT_EQ(pictures.held.size(), 1u);
        // A null picture stands for a failed load. The answer still counts as delivered, because
        // the row that asked is alive.
        EXPECT_TRUE(pictures.answer(nullptr));
        EXPECT_TRUE(defaultAvatar(*cell)) << kind.name;
        // Asked again while the first is in flight: the first asker is gone.
        cell->setAvatarImg("http://127.0.0.1/third.png");
        // Copied out of the list, so the check below doesn't depend on what the next request does
        // to it.
        testsupport::HeldPictures::Held const third = pictures.held.back();
        cell->setAvatarImg("http://127.0.0.1/fourth.png");
        // The new request drops the old asker, so a late answer for the third address can't
        // replace the picture of the fourth.
        EXPECT_TRUE(third.asker.expired()) << kind.name;
        // The fourth request is never answered; it is thrown away so that the next kind starts
        // with the empty list it expects.
        pictures.held.clear();
    }
    // A freed row gets no answer.
    std::shared_ptr<TESSEL_ProfileBaseInfoCell> cell = header(headerKinds().front());
    cell->setAvatarImg("http://127.0.0.1/gone.png");
    ASSERT_EQ(pictures.held.size(), 1u);
    // This is the last owner of the row, so the reset destroys it while its request is still
    // waiting, and the answer below reports that nobody took it.
    cell.reset();
    EXPECT_FALSE(pictures.answer(red));
}

TEST(TESSEL_ProfileHeaderRows, OwnHeaderButtonsReachTheOwner) {
    HeaderStage stage;
    struct Case {
        char const* name;
        std::shared_ptr<TESSEL_ProfileInfoCell> cell;
    } const cases[] = {
        {"compact", make<TESSEL_ProfileInfoCell>()},
        {"expanded", make<TESSEL_ProfileInfoExpandedCell>()},
    };
    for (Case const& c : cases) {
        ASSERT_NE(c.cell, nullptr) << c.name;
        EXPECT_EQ(c.cell->mLogoutBtn->text(), "Log Out") << c.name;
        EXPECT_EQ(c.cell->mEditButton->titleForState(ControlState::Normal), "Edit") << c.name;
        // Texts set anew when the screen reappears.
        c.cell->mLogoutBtn->setText("x");
        // The texts are written again on appearing, so the placeholder "x" must be gone.
        c.cell->viewWillAppear(false);
        EXPECT_EQ(c.cell->mLogoutBtn->text(), "Log Out") << c.name;

        RecordingOwner owner;
        c.cell->setMDelegate(&owner);
        c.cell->setFrame({40, 40, 320, c.cell->frame().height});
        stage.screen.window->addSubview(c.cell);
        // The window has to settle after the row is added, before the driver can tap it.
        stage.screen.driver->settle();
        EXPECT_TRUE(stage.screen.driver->tap("Log Out")) << c.name;
        EXPECT_TRUE(stage.screen.driver->tap("Edit")) << c.name;
        // The layout switch is tapped by position: 22 points in from the row's top right corner,
        // at x 338 and y 62 in the window.
        EXPECT_TRUE(stage.screen.driver->tap(Point{40 + 320 - 22, 40 + 22})) << c.name;
        EXPECT_EQ(owner.calls, (std::vector<std::string>{"logout", "editPressed", "switchLayout"}))
            << c.name;
        // The edit button is the sender, for the screen to place what it opens.
        ASSERT_EQ(owner.senders.size(), 1u);
        EXPECT_EQ(owner.senders[0], c.cell->mEditButton.get()) << c.name;
        // An owner of other rows hears nothing.
        TESSEL_TableViewCellDelegate other;
        c.cell->setMDelegate(&other);
        EXPECT_TRUE(stage.screen.driver->tap("Log Out"));
        c.cell->setMDelegate(nullptr);
        EXPECT_TRUE(stage.screen.driver->tap("Edit"));
        // Still the three calls from before: neither the foreign delegate nor the null one may
        // lead back to the first owner.
        EXPECT_EQ(owner.calls.size(), 3u);
        // The next case puts its row in the same place with the same button texts, so this one has
        // to leave the window first.
        c.cell->removeFromSuperview();
    }
}

TEST(TESSEL_ProfileHeaderRows, FriendHeaderLinksReachTheOwner) {
    HeaderStage stage;
    struct Case {
        char const* name;
        std::shared_ptr<TESSEL_ProfileFriendInfoCell> cell;
        // The link texts to tap before the layout switch. A list that isn't empty also means the
        // row must have a remove button.
        std::vector<char const*> links;
        std::vector<std::string> calls;
    } const cases[] = {
        {"friend", make<TESSEL_ProfileFriendInfoCell>(), {}, {"switchLayout"}},
        {"friend expanded",
         make<TESSEL_ProfileFriendInfoExpandedCell>(),
         {"Remove"},
         {"removeFriend", "switchLayout"}},
        {"not friend", make<TESSEL_ProfileNotFriendInfoExpandedCell>(), {}, {"switchLayout"}},
    };
    for (Case const& c : cases) {
        ASSERT_NE(c.cell, nullptr) << c.name;
        // 133 is the height of the compact friend header, the only one of the three without block
        // and report links.
        bool const expanded = c.cell->frame().height != 133;
        EXPECT_EQ(c.cell->mBlockBtn != nullptr, expanded) << c.name;
        EXPECT_EQ(c.cell->mReportBtn != nullptr, expanded) << c.name;
        EXPECT_EQ(c.cell->mRemoveBtn != nullptr, !c.links.empty()) << c.name;
        if (c.cell->mRemoveBtn) {
            EXPECT_EQ(c.cell->mRemoveBtn->text(), "Remove");
        }
        if (c.cell->mBlockBtn) {
            EXPECT_EQ(c.cell->mBlockBtn->text(), "Block");
            EXPECT_EQ(c.cell->mReportBtn->text(), "Report");
        }
        RecordingOwner owner;
        c.cell->setMDelegate(&owner);
        c.cell->setFrame({40, 40, 320, c.cell->frame().height});
        stage.screen.window->addSubview(c.cell);
        stage.screen.driver->settle();
        // The links are tapped before the corner, so the expected calls end with switchLayout.
        for (char const* link : c.links)
            EXPECT_TRUE(stage.screen.driver->tap(link)) << c.name;
        EXPECT_TRUE(stage.screen.driver->tap(Point{40 + 320 - 22, 40 + 22})) << c.name;
        EXPECT_EQ(owner.calls, c.calls) << c.name;
        // The cell lives in the table until the test ends, but the owner only until the end of
        // this pass, so the pointer to it is cleared here.
        c.cell->setMDelegate(nullptr);
        c.cell->removeFromSuperview();
    }
}

TEST(TESSEL_ProfileHeaderRows, BlockAndReportPopupsOneAtATime) {
    HeaderStage stage;
    struct Case {
        char const* name;
        // A factory instead of a finished cell, because the test frees the row and must hold its
        // only lasting reference to do so.
        std::function<std::shared_ptr<TESSEL_ProfileFriendInfoCell>()> make;
        // The friend row also closes its popups when told the screen goes.
        bool closesOnDisappear;
    } const cases[] = {
        {"friend expanded", make<TESSEL_ProfileFriendInfoExpandedCell>, true},
        {"not friend", make<TESSEL_ProfileNotFriendInfoExpandedCell>, false},
    };
    for (Case const& c : cases) {
        // Declared before the cell, so it is still there when the row goes and takes its popups
        // out of the owner's view.
        RecordingOwner owner;
        stage.screen.window->addSubview(owner.screen);
        std::shared_ptr<TESSEL_ProfileFriendInfoCell> cell = c.make();
        cell->setMDelegate(&owner);
        cell->setUserName("Mira <i>K</i>");
        cell->setFrame({40, 40, 320, cell->frame().height});
        stage.screen.window->addSubview(cell);
        stage.screen.driver->settle();

        EXPECT_TRUE(stage.screen.driver->tap("Block")) << c.name;
        // Holding the popup here keeps it alive after the cell lets go of it, so its view can
        // still be checked once it is closed.
        auto const block = cell->popupBlockUserViewController;
        ASSERT_NE(block, nullptr) << c.name;
        EXPECT_EQ(shown(owner, block), 1) << c.name;
        // The row itself is the popup's delegate. It hears the popup's answer and passes it on to
        // the owner, as the calls checked further down show.
        EXPECT_EQ(block->delegate, cell.get());
        // Named for the player, the name shown as given.
        EXPECT_NE(block->mTitleLblView->text().find("Mira <i>K</i>"), std::string::npos)
            << block->mTitleLblView->text();

        // A report press closes the block popup first.
        cell->reportPressed();
        auto const report = cell->popupReportUserViewController;
        ASSERT_NE(report, nullptr) << c.name;
        EXPECT_EQ(cell->popupBlockUserViewController, nullptr) << c.name;
        EXPECT_EQ(shown(owner, block), 0) << c.name;
        EXPECT_EQ(block->view()->superview(), nullptr);
        EXPECT_EQ(shown(owner, report), 1) << c.name;
        EXPECT_NE(report->mTitleLblView->text().find("Mira <i>K</i>"), std::string::npos);
        // Pressed again: a fresh one, never two.
        cell->reportPressed();
        // The comparison is sound because the old popup is still held here, so a new one can't
        // have been given the same address.
        EXPECT_NE(cell->popupReportUserViewController, report);
        EXPECT_EQ(shown(owner, report), 0) << c.name;
        EXPECT_EQ(owner.screen->subviews().size(), 1u) << c.name;

        // The popups' answers go on to the screen.
        cell->popupReportUserViewController->mReportText->setText("cheats <script>");
        // The text has to be set first, as the press sends on whatever the field holds at that
        // moment.
        cell->popupReportUserViewController->mReportView->sendActions(ControlEvent::TouchUpInside);
        cell->blockPressed();
        EXPECT_EQ(owner.screen->subviews().size(), 1u) << c.name;
        cell->popupBlockUserViewController->mBlockView->sendActions(ControlEvent::TouchUpInside);
        // The list holds the two answers only: opening, replacing and closing popups must not call
        // the owner.
        EXPECT_EQ(owner.calls, (std::vector<std::string>{"report cheats <script>", "blockFriend"}))
            << c.name;

        // Reappearing closes what is on show.
        cell->blockPressed();
        cell->viewWillAppear(false);
        EXPECT_EQ(cell->popupBlockUserViewController, nullptr);
        EXPECT_TRUE(owner.screen->subviews().empty()) << c.name;

        // Told the screen goes: only the friend row closes them.
        cell->reportPressed();
        cell->viewWillDisappear(false);
        // Where the row doesn't close its popups on disappearing, the report popup is still open
        // here and closePopups has to remove it. For the friend row that call finds nothing left
        // to close and must do no harm.
        EXPECT_EQ(cell->popupReportUserViewController == nullptr, c.closesOnDisappear) << c.name;
        EXPECT_EQ(owner.screen->subviews().empty(), c.closesOnDisappear) << c.name;
        cell->closePopups();
        EXPECT_EQ(cell->popupReportUserViewController, nullptr);
        EXPECT_TRUE(owner.screen->subviews().empty()) << c.name;

        // A freed row takes its popups with it.
        cell->blockPressed();
        // The window shares ownership of the row, so it must be taken out first; only then does
        // the reset destroy it and close the open popup.
        cell->removeFromSuperview();
        cell.reset();
        EXPECT_TRUE(owner.screen->subviews().empty()) << c.name;
        owner.screen->removeFromSuperview();
    }
    // Without a screen to show them on, no popup opens.
    auto const lone = make<TESSEL_ProfileNotFriendInfoExpandedCell>();
    lone->blockPressed();
    lone->reportPressed();
    EXPECT_EQ(lone->popupBlockUserViewController, nullptr);
    EXPECT_EQ(lone->popupReportUserViewController, nullptr);
}

TEST(TESSEL_ProfileHeaderRows, GalleryDrawsLongTextsInsideTheirBoxes) {
    HeaderStage stage;
    std::string const longName = "Ferdinand Okonkwo-Lindqvist the Third of Many Names";
    std::string const longHome = "Saint-Remy-en-Bouzemont-Saint-Genest-et-Isson, Marne";
    std::vector<std::shared_ptr<TESSEL_ProfileBaseInfoCell>> rows;
    for (HeaderKind const& kind : headerKinds()) {
        std::shared_ptr<TESSEL_ProfileBaseInfoCell> const cell = header(kind);
        cell->setUserName(longName);
        // Five facts fill the five slots, the two-line e-mail among them, which makes this the
        // tallest stack the row has to hold.
        cell->activateEntry(10, longName);
        cell->activateEntry(6, LONG_EMAIL);
        cell->activateEntry(3, longHome);
        cell->activateEntry(4, "Female");
        cell->activateEntry(11, "Yesterday");
        EXPECT_EQ(cell->mNumEntries, 5) << kind.name;
        cell->viewWillAppear(false);
        rows.push_back(cell);
    }
    // The sixth: the compact own header with a short list.
    std::shared_ptr<TESSEL_ProfileBaseInfoCell> const shortOne = header(headerKinds().front());
    shortOne->setUserName("Mira");
    shortOne->activateEntry(2, "mira");
    shortOne->activateEntry(5, "27");
    rows.push_back(shortOne);

    // These are longer than their boxes and may be cut. They are matched by their whole text, so a
    // misfit in another label still fails the test.
    std::vector<std::string> const cut = {longName, LONG_EMAIL, longHome};
    for (std::shared_ptr<TESSEL_ProfileBaseInfoCell> const& row : rows) {
        std::vector<Label const*> labels;
        shownLabels(*row, labels);
        // Starts at 0, 0 because frameIn gives positions relative to the row, wherever the row
        // itself stands.
        Rect const bounds{0, 0, row->frame().width, row->frame().height};
        for (Label const* label : labels) {
            Rect const box = frameIn(*label, *row);
            EXPECT_TRUE(box.x >= 0 && box.y >= 0 && box.x + box.width <= bounds.width &&
                        box.y + box.height <= bounds.height)
                << row->kind() << " " << label->text();
        }
        // What is not cut on purpose fits whole.
        std::vector<std::string> misfits;
        testsupport::collectMisfits(*row, misfits);
        std::erase_if(misfits, [&](std::string const& t) {
            return std::find(cut.begin(), cut.end(), t) != cut.end();
        });
        EXPECT_EQ(misfits, std::vector<std::string>{}) << row->kind();
    }

    std::filesystem::path const folder =
        std::filesystem::path(testsupport::demoBundleFolder()).parent_path() / "social_screenshots";
    std::filesystem::create_directories(folder);
    // The first page shows the own headers, compact, expanded and with the short list; the second
    // shows those of other players. Indices 0 to 4 follow headerKinds, and 5 is the short one
    // added last.
    std::vector<std::vector<std::shared_ptr<TESSEL_ProfileBaseInfoCell>>> const pages = {
        {rows[0], rows[1], rows[5]},
        {rows[2], rows[3], rows[4]},
    };
    for (size_t page = 0; page < pages.size(); ++page) {
        // Rows are stacked with 10 points between them. On the first page, heights of 150 and 165
        // put them at y 10, 170 and 345.
        float y = 10;
        for (auto const& row : pages[page]) {
            Rect const frame = row->frame();
            row->setFrame({40, y, frame.width, frame.height});
            y += frame.height + 10;
            stage.screen.window->addSubview(row);
        }
        // The rows were only just placed, so the window must settle before the picture is written.
        stage.screen.driver->settle();
        std::string const file = "social_profile_header_rows_" + std::to_string(page + 1) + ".png";
        EXPECT_TRUE(stage.screen.driver->writePng((folder / file).string()));
        EXPECT_EQ(stage.screen.driver->contentProblems(), std::vector<std::string>{}) << file;
        for (auto const& row : pages[page])
            row->removeFromSuperview();
    }
}
