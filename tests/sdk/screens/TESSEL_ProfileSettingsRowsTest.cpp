// The profile settings rows: the password editor's codes, marks and explanations and its Save
// that sends nothing while either field is wrong, the avatar editor's heights and tile grid,
// the social-network editor's choices and its log-in link answered through the notification
// centre, the real-name editor's cancel, the choice editors' values, the read-only row's title
// and value geometry, and a gallery of every row drawn with real content.
#include "content/demo/SocialAccountPictures.h"
#include "content/demo/SocialDialogPictures.h"
#include "content/demo/SocialProfileRowPictures.h"
#include "content/demo/SocialSettingsPictures.h"
#include "content/demo/SocialTilePictures.h"
#include "platform/app/NotificationCenter.h"
#include "platform/ui/Font.h"
#include "sdk/screens/TESSEL_ProfileSettingsRows.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/social/TESSEL_DataManager.h"
#include "support/HeldPictures.h"
#include "support/SocialRowStage.h"
#include "support/SocialTexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using platform::ui::ControlState;
using platform::ui::imageNamed;
using platform::ui::ImageView;
using platform::ui::IndexPath;
using platform::ui::Label;
using platform::ui::LineBreakMode;
using platform::ui::Rect;
using platform::ui::TextField;
using platform::ui::TextFieldDelegate;
using platform::ui::View;
using testsupport::tap;

namespace {

using PasswordCell = TESSEL_ProfileSettingsEditingPasswordCell;

// Gives the base stage the five picture writers whose output these rows draw with. Each test
// builds it as its first local, so it is in place before a row is created and, since locals die in
// reverse order, is still there while the rows are being freed.
class RowStage : public testsupport::SocialRowStage {
public:
    RowStage()
        : SocialRowStage({content::demo::social::writeSocialAccountPictures,
                          content::demo::social::writeSocialDialogPictures,
                          content::demo::social::writeSocialProfileRowPictures,
                          content::demo::social::writeSocialTilePictures,
                          content::demo::social::writeSocialSettingsPictures}) {}
};

// Hears the rows' callbacks, in order; the editors' fields report to it as well.
class RecordingOwner : public TESSEL_ProfileSettingsCellDelegate {
public:
    void editSetting(IndexPath const& at) override { calls.push_back("edit " + where(at)); }
    void cellModified(TESSEL_ProfileSettingsEditingCell& cell) override {
        // The expectations below spell out what kind() returns, the cell's class name, so renaming
        // a cell class changes the strings they compare.
        calls.push_back(std::string("modified ") + cell.kind());
    }
    void saveCell(IndexPath const& at) override { calls.push_back("save " + where(at)); }
    void hideKeyboard() override { calls.push_back("hideKeyboard"); }

    // Joins section and row, so IndexPath{0, 6} is recorded as "0/6".
    static std::string where(IndexPath const& at) {
        return std::to_string(at.section) + "/" + std::to_string(at.row);
    }
    // One list for all four callbacks, so a comparison checks their order and that nothing extra
    // was reported. Tests that go through several phases clear it between them.
    std::vector<std::string> calls;
};

// Builds a cell through its own factory and returns null if that gives nothing or another type.
// Without an owner the delegate and index path are left as the factory set them. The owner is
// handed over as a plain pointer, so callers declare it before the row, which makes it outlive the
// row.
template <typename Cell>
std::shared_ptr<Cell> make(RecordingOwner* owner = nullptr, int row = 0) {
    auto cell = std::dynamic_pointer_cast<Cell>(Cell::createCell());
    if (cell && owner) {
        cell->setMDelegate(owner);
        cell->setMIndexPath(IndexPath{0, row});
    }
    return cell;
}

// Tells a hidden label from a visible one with no text. Text left over in a hidden label counts as
// hidden.
std::string shownProblem(Label const& label) {
    return label.isHidden() ? "(hidden)" : label.text();
}

// The address differs with the id, so no two avatars of a test share a picture request.
IdentityAvatar avatar(int id) {
    IdentityAvatar a;
    a.avatarId = id;
    a.imageUrl = "http://127.0.0.1/avatar" + std::to_string(id) + ".png";
    return a;
}

// Picks the avatar tiles out of the row's children in subview order, which the grid test relies on
// as the order of adding. The pointers own nothing: they are good only until the row drops its
// tiles, so the list has to be fetched again after removeAvatars().
std::vector<TESSEL_AvatarView*> tilesOf(View const& row) {
    std::vector<TESSEL_AvatarView*> tiles;
    for (std::shared_ptr<View> const& child : row.subviews()) {
        if (auto* tile = dynamic_cast<TESSEL_AvatarView*>(child.get()))
            tiles.push_back(tile);
    }
    return tiles;
}

// Builds the one-entry dictionary that a log-in or log-out notification carries. The value is
// text: "1" for success, "0" for failure.
platform::Value answer(char const* key, char const* value) {
    platform::Value info = platform::Value::dictionary();
    info.set(key, value);
    return info;
}

}  // namespace

TEST(TESSEL_ProfileSettingsRows, PasswordCodesMarksAndExplanations) {
    RowStage stage;
    // Code 0 passes, 1 is a length outside 4 to 16, 2 a space, 3 a mismatch and 4 an unaccepted
    // character. The confirmation is compared first and measured second: "abc" against 17 letters
    // gives 3, while "abc" twice gives 1. It does not look at characters, so "ab cd" typed twice
    // gives 2 for the password and 0 for the confirmation.
    struct Case {
        char const* name;
        std::string password;
        std::string confirmation;
        int passwordCode;
        int confirmCode;
    } const cases[] = {
        {"3 characters, typed twice", "abc", "abc", 1, 1},
        {"17 characters", std::string(17, 'a'), std::string(17, 'a'), 1, 1},
        {"4 characters", "abcd", "abcd", 0, 0},
        {"16 characters", std::string(15, 'a') + "9", std::string(15, 'a') + "9", 0, 0},
        {"a space among five", "ab cd", "ab cd", 2, 0},
        {"an unaccepted character", "abc~d", "abc~d", 4, 0},
        {"different texts", "abcd", "abce", 0, 3},
        {"different texts of bad lengths", "abc", "abcdefghijklmnopq", 1, 3},
        {"no confirmation", "abcd", "", 0, 3},
    };
    // Indexed by the code itself, so the order of the entries matters. A -1 stands where no text
    // is expected: at 0 because the field passes, at 3 because no password case here yields a
    // mismatch.
    int const passwordKeys[] = {-1, TESSEL_ERROR_PASSWORD_RESTRICTIONS_STR,
                                TESSEL_ERROR_PASSWORD_CONTAIN_SPACES_STR, -1,
                                TESSEL_ERROR_PASSWORD_INVALID_STR};
    // The same indexing for the confirmation, where the cases yield only 0, 1 and 3, which leaves
    // 2 and 4 without a text.
    int const confirmKeys[] = {-1, TESSEL_ERROR_PASSWORD_RESTRICTIONS_STR, -1,
                               TESSEL_ERROR_PASSWORD_DO_NOT_MATCH_STR, -1};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PasswordCell::passwordValidity(c.password), c.passwordCode);
        EXPECT_EQ(PasswordCell::confirmValidity(c.password, c.confirmation), c.confirmCode);

        // A new row for each case, so no mark or explanation from the previous case can satisfy
        // the checks.
        auto const row = make<PasswordCell>();
        ASSERT_TRUE(row && row->mPasswordTxtFieldView && row->mConfirmPasswordTxtFieldView &&
                    row->mPasswordValidImgView && row->mConfirmationPasswordValidImgView &&
                    row->mPasswordDescLblView && row->mPasswordMatchingLblView);
        // Both texts go in before either check, because the checks take no arguments and the
        // confirmation is judged against the password.
        row->mPasswordTxtFieldView->setText(c.password);
        row->mConfirmPasswordTxtFieldView->setText(c.confirmation);
        row->checkPasswordValidity();
        row->checkConfirmValidity();

        EXPECT_FALSE(row->mPasswordValidImgView->isHidden());
        // The mark's highlighted picture means invalid. The mark itself is visible in both states,
        // so visibility alone says nothing about the result.
        EXPECT_EQ(row->mPasswordValidImgView->isHighlighted(), c.passwordCode != 0);
        // The two explanations behave differently on success: the password's label stays visible
        // with empty text, the confirmation's label is hidden.
        EXPECT_FALSE(row->mPasswordDescLblView->isHidden());
        int const passwordKey = passwordKeys[c.passwordCode];
        EXPECT_EQ(row->mPasswordDescLblView->text(),
                  passwordKey < 0 ? std::string() : TESSEL_Text(passwordKey));

        EXPECT_FALSE(row->mConfirmationPasswordValidImgView->isHidden());
        EXPECT_EQ(row->mConfirmationPasswordValidImgView->isHighlighted(), c.confirmCode != 0);
        int const confirmKey = confirmKeys[c.confirmCode];
        EXPECT_EQ(shownProblem(*row->mPasswordMatchingLblView),
                  confirmKey < 0 ? "(hidden)" : TESSEL_Text(confirmKey));

        // Reappearing words the explanations again for the same codes.
        row->viewWillAppear(false);
        EXPECT_EQ(row->mPasswordDescLblView->text(),
                  passwordKey < 0 ? std::string() : TESSEL_Text(passwordKey));
        EXPECT_EQ(shownProblem(*row->mPasswordMatchingLblView),
                  confirmKey < 0 ? "(hidden)" : TESSEL_Text(confirmKey));
    }
}

TEST(TESSEL_ProfileSettingsRows, PasswordSaveSendsOnlyWhenBothFieldsPass) {
    RowStage stage;
    // "both empty" has matching texts and must still not be sent. "a space, confirmed" passes the
    // confirmation check with 0, so only the password's own code 2 can stop it.
    struct Case {
        char const* name;
        char const* password;
        char const* confirmation;
        bool sends;
    } const cases[] = {
        {"empty confirmation", "abcd", "", false},
        {"both empty", "", "", false},
        {"different texts", "abcd", "abcde", false},
        // Changed without leaving the field: the stale valid mark must not let it through.
        {"a space, confirmed", "ab cd", "ab cd", false},
        {"valid and confirmed", "abcd", "abcd", true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingOwner owner;
        auto const row = make<PasswordCell>(&owner, 6);
        ASSERT_TRUE(row && row->mSaveBtnView);
        // Both marks are set to valid by hand before the texts change, so a Save that trusted the
        // marks instead of checking the fields again would send all five cases.
        row->setPasswordValidity(0);
        row->setConfirmPasswordValidImage(0);
        row->mPasswordTxtFieldView->setText(c.password);
        row->mConfirmPasswordTxtFieldView->setText(c.confirmation);
        tap(*row->mSaveBtnView);
        // hideKeyboard comes last whether or not anything is sent. When it is sent, the modified
        // report has to come before the save.
        std::vector<std::string> expected;
        if (c.sends)
            expected = {"modified TESSEL_ProfileSettingsEditingPasswordCell", "save 0/6"};
        expected.push_back("hideKeyboard");
        EXPECT_EQ(owner.calls, expected);
    }
}

TEST(TESSEL_ProfileSettingsRows, PasswordFieldsAreSecureReportToTheScreenAndReset) {
    RowStage stage;
    RecordingOwner owner;
    auto row = make<PasswordCell>(&owner, 6);
    ASSERT_TRUE(row);
    for (auto const& field : {row->mPasswordTxtFieldView, row->mConfirmPasswordTxtFieldView}) {
        EXPECT_TRUE(field->isSecureTextEntry());
        // The owner is cast to the field delegate base before comparing, so the pointers are
        // compared as the same type.
        EXPECT_EQ(field->delegate(), static_cast<TextFieldDelegate*>(&owner));
    }
    // A new row starts with both marks invalid and nothing counted as edited.
    EXPECT_TRUE(row->mPasswordValidImgView->isHighlighted());
    EXPECT_TRUE(row->mConfirmationPasswordValidImgView->isHighlighted());
    EXPECT_FALSE(row->hasPasswordBeenEdited() || row->hasConfirmBeenEdited());

    stage.screen.window->addSubview(row);
    row->mPasswordTxtFieldView->setText("Secret77");
    row->mConfirmPasswordTxtFieldView->setText("Secret77");
    stage.screen.driver->settle();
    // The dump is taken with the row in the window and the text in both fields, so finding the
    // password there would mean it is shown in the clear.
    EXPECT_EQ(stage.screen.driver->dump().find("Secret77"), std::string::npos);
    // The edited flags are raised by hand so that the reset has something to clear.
    row->setPasswordEdited();
    row->setConfirmEdited();
    EXPECT_TRUE(row->hasPasswordBeenEdited() && row->hasConfirmBeenEdited());

    // A reset is not the same as a new row: it hides both marks and both explanations, whereas a
    // new row has its marks in the invalid state.
    row->resetCell();
    EXPECT_EQ(row->mPasswordTxtFieldView->text(), "");
    EXPECT_EQ(row->mConfirmPasswordTxtFieldView->text(), "");
    EXPECT_FALSE(row->hasPasswordBeenEdited() || row->hasConfirmBeenEdited());
    // The casts give the braced list a single element type, which the range loop needs to deduce
    // it from image views and labels.
    for (View* view : {static_cast<View*>(row->mPasswordValidImgView.get()),
                       static_cast<View*>(row->mConfirmationPasswordValidImgView.get()),
                       static_cast<View*>(row->mPasswordDescLblView.get()),
                       static_cast<View*>(row->mPasswordMatchingLblView.get())})
        EXPECT_TRUE(view->isHidden());
    // The window holds a reference to the row as well. Without this step the reset below would not
    // free it.
    row->removeFromSuperview();

    // Freeing the row empties fields someone else still holds.
    std::shared_ptr<TextField> const kept = row->mPasswordTxtFieldView;
    // The field is filled again because resetCell() has already emptied it. Otherwise the empty
    // text checked after the row is gone would prove nothing.
    kept->setText("Secret77");
    std::weak_ptr<PasswordCell> const gone = row;
    row.reset();
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(kept->text(), "");
    // The field outlives the row here, so its delegate must be cleared or it would go on pointing
    // at the owner.
    EXPECT_EQ(kept->delegate(), nullptr);
}

TEST(TESSEL_ProfileSettingsRows, AvatarEditorHeightsAndTileGrid) {
    RowStage stage;
    testsupport::HeldPictures pictures;
    // The height is 55 plus 63 for each started line of five tiles: 6 avatars need two lines, 55 +
    // 2 * 63 = 181, and 11 need three, 244. The pairs sit on both sides of each line break.
    struct Height {
        int avatars;
        float height;
    } const heights[] = {{0, 55}, {1, 118}, {5, 118}, {6, 181}, {10, 181}, {11, 244}};
    for (Height const& h : heights)
        EXPECT_EQ(TESSEL_ProfileSettingsEditingImageCell::getNewHeight(h.avatars), h.height)
            << h.avatars << " avatars";

    RecordingOwner owner;
    auto const row = make<TESSEL_ProfileSettingsEditingImageCell>(&owner, 2);
    ASSERT_TRUE(row && row->mIconImgView);
    // Ids run from 0 in the order of adding, so a tile's index below is also its avatar's id.
    for (int id = 0; id < 11; ++id)
        row->addAvatar(avatar(id));
    EXPECT_EQ(row->mNumAvatars, 11);
    std::vector<TESSEL_AvatarView*> const tiles = tilesOf(*row);
    ASSERT_EQ(tiles.size(), 11u);
    // Each tile's picture lines up under the chosen picture's left edge, five to a line.
    float const left = row->mIconImgView->frame().x - tiles[0]->mAvatarImg->frame().x;
    struct Place {
        int tile;
        float x;
        float y;
    } const places[] = {{0, left, 55},
                        {4, left + 4 * 64, 55},
                        {5, left, 55 + 64},
                        {9, left + 4 * 64, 119},
                        {10, left, 55 + 128}};
    for (Place const& p : places) {
        EXPECT_EQ(tiles[p.tile]->frame().x, p.x) << "tile " << p.tile;
        EXPECT_EQ(tiles[p.tile]->frame().y, p.y) << "tile " << p.tile;
    }

    // Choosing one tile and then another leaves only the second chosen, shown in the icon.
    auto const red = testsupport::solidPicture(0xC03030, 52);
    // The tile gets a known picture before it is tapped, since the icon takes over whatever the
    // chosen tile is showing. The loads are held back, so no other picture arrives in between.
    tiles[7]->mAvatarImg->setImage(red, ControlState::Normal);
    tap(*tiles[2]->mAvatarBtn);
    tap(*tiles[7]->mAvatarBtn);
    EXPECT_FALSE(tiles[2]->mAvatarBtn->isSelected());
    EXPECT_TRUE(tiles[7]->mAvatarBtn->isSelected());
    ASSERT_TRUE(row->getSelectedAvatar());
    EXPECT_EQ(row->getSelectedAvatar()->avatarId, 7);
    EXPECT_TRUE(testsupport::samePicture(row->mIconImgView->image(), red));
    // Two taps, two reports. The eleven addAvatar() calls above therefore reported nothing.
    EXPECT_EQ(owner.calls,
              (std::vector<std::string>{"modified TESSEL_ProfileSettingsEditingImageCell",
                                        "modified TESSEL_ProfileSettingsEditingImageCell"}));

    row->removeAvatars();
    EXPECT_TRUE(tilesOf(*row).empty());
    EXPECT_EQ(row->mNumAvatars, 0);
    EXPECT_FALSE(row->getSelectedAvatar());
    // The grid starts over from the first place.
    row->addAvatar(avatar(20));
    EXPECT_EQ(tilesOf(*row).at(0)->frame().y, 55);
}

TEST(TESSEL_ProfileSettingsRows, AvatarIconShowsDefaultThenLoadedPicture) {
    RowStage stage;
    testsupport::HeldPictures pictures;
    auto const readOnly = make<TESSEL_ProfileSettingsEditImageCell>();
    auto const editor = make<TESSEL_ProfileSettingsEditingImageCell>();
    ASSERT_TRUE(readOnly && editor);
    auto const fallback = imageNamed(TESSEL_SettingsIconLoader::DEFAULT_ICON);
    ASSERT_TRUE(fallback);
    auto const blue = testsupport::solidPicture(0x3050C0, 40);
    // The two rows are driven through one function type, so the same steps run on both. The
    // lambdas refer to the row pointers above, which outlive the table.
    struct Row {
        char const* name;
        ImageView* icon;
        std::function<void(std::optional<std::string> const&)> setIcon;
    } const rows[] = {
        {"read-only", readOnly->mIconImgView.get(),
         [&](std::optional<std::string> const& url) { readOnly->setIcon(url); }},
        {"editor", editor->mIconImgView.get(),
         [&](std::optional<std::string> const& url) { editor->setIcon(url); }},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // Emptied for each row so that the count of one below is this row's own request.
        pictures.held.clear();
        row.setIcon(std::string("http://127.0.0.1/me.png"));
        // The default picture stands in from the moment an address is set until the answer
        // arrives.
        EXPECT_TRUE(testsupport::samePicture(row.icon->image(), fallback));
        ASSERT_EQ(pictures.held.size(), 1u);
        EXPECT_TRUE(pictures.answer(blue));
        EXPECT_TRUE(testsupport::samePicture(row.icon->image(), blue));
        // No address: the default picture, and nothing asked.
        row.setIcon(std::nullopt);
        EXPECT_TRUE(testsupport::samePicture(row.icon->image(), fallback));
        EXPECT_TRUE(pictures.held.empty());
    }
    // A failed load shows the default picture; a new address drops the earlier ask.
    readOnly->setIcon("http://127.0.0.1/first.png");
    readOnly->setIcon("http://127.0.0.1/second.png");
    // Both requests are still held but only the second has a listener. The failed answer therefore
    // reaches the row and returns true, and the next one finds nobody waiting and returns false.
    ASSERT_EQ(pictures.held.size(), 2u);
    EXPECT_TRUE(pictures.answer(nullptr));
    EXPECT_TRUE(testsupport::samePicture(readOnly->mIconImgView->image(), fallback));
    EXPECT_FALSE(pictures.answer(blue));
}

TEST(TESSEL_ProfileSettingsRows, SocialNetworkChoicesAndLogInLink) {
    RowStage stage;
    // What the replaced log-in query returns. It stays false through all the steps below, so the
    // changes in mLoggedIn there come from the answers posted and not from asking again.
    bool loggedIn = false;
    std::vector<std::string> asked;
    // Makes an editor whose three network calls are replaced, so nothing leaves the test. The
    // replacements capture loggedIn and asked by reference, which is why both are declared before
    // any row.
    auto const editor = [&](RecordingOwner& owner) {
        auto row = make<TESSEL_ProfileSettingsEditingFacebookCell>(&owner, 7);
        row->mCalls.isFBLoggedIn = [&] { return loggedIn; };
        row->mCalls.fbLogin = [&] { asked.push_back("fbLogin"); };
        row->mCalls.fbLogout = [&] { asked.push_back("fbLogout"); };
        return row;
    };
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    RecordingOwner owner;
    auto const row = editor(owner);
    ASSERT_TRUE(row && row->mSearchYes && row->mSearchNo && row->mLogin);

    // Yes and then no leaves only no.
    tap(*row->mSearchYes);
    tap(*row->mSearchNo);
    EXPECT_FALSE(row->mSearchYes->isSelected());
    EXPECT_TRUE(row->mSearchNo->isSelected());
    // 1 is no, 2 is yes and 0 means neither is chosen.
    EXPECT_EQ(row->getSearchable(), 1);
    EXPECT_EQ(owner.calls.size(), 2u);
    // Clears the tapped choice, so the 2 expected after the log-in can only come from the fetched
    // value.
    row->setSearchable(0);
    EXPECT_EQ(row->getSearchable(), 0);

    // Logged out: the link logs in; a failed log-in changes nothing, a fetched 0 counts as yes.
    row->checkLogInState();
    EXPECT_EQ(row->mLogin->text(), TESSEL_Text(TESSEL_PROFILE_SETTINGS_LOGINTOFACEBOOK_STR));
    // The fetched value is kept aside until a log-in succeeds: after the failed one
    // getSearchable() is still 0, and after the successful one it is 2.
    row->setSearchableFetched(0);
    // The steps run in order on one row, each starting from the state the last one left. A failed
    // answer keeps login state, choice and link text, and a successful log-out clears the choice
    // again.
    struct Step {
        char const* name;
        char const* key;
        char const* value;
        bool loggedIn;
        int searchable;
        int linkKey;
    } const steps[] = {
        {"failed log-in", "fbLogin", "0", false, 0, TESSEL_PROFILE_SETTINGS_LOGINTOFACEBOOK_STR},
        {"log-in", "fbLogin", "1", true, 2, TESSEL_PROFILE_SETTINGS_LOGOUTTOFACEBOOK_STR},
        {"failed log-out", "fbLogout", "0", true, 2, TESSEL_PROFILE_SETTINGS_LOGOUTTOFACEBOOK_STR},
        {"log-out", "fbLogout", "1", false, 0, TESSEL_PROFILE_SETTINGS_LOGINTOFACEBOOK_STR},
    };
    for (Step const& s : steps) {
        SCOPED_TRACE(s.name);
        asked.clear();
        // The press has to come before the post, since the row listens for an answer only after it
        // has asked.
        row->loginBtnPressed();
        // The operation asked for is named like the answer's key.
        EXPECT_EQ(asked, std::vector<std::string>{s.key});
        // The key is turned into a string because comparing two character pointers would compare
        // addresses, not text.
        center.post(s.key == std::string("fbLogin") ? DM_FB_LOGIN : DM_FB_LOGOUT,
                    answer(s.key, s.value));
        EXPECT_EQ(row->mLoggedIn, s.loggedIn);
        EXPECT_EQ(row->getSearchable(), s.searchable);
        EXPECT_EQ(row->mLogin->text(), TESSEL_Text(s.linkKey));
        // The answer is heard once: a later one is somebody else's.
        center.post(DM_FB_LOGIN, answer("fbLogin", "1"));
        center.post(DM_FB_LOGOUT, answer("fbLogout", "1"));
        EXPECT_EQ(row->mLoggedIn, s.loggedIn);
    }

    // A row freed while it waits is never called.
    loggedIn = true;
    RecordingOwner other;
    auto waiting = editor(other);
    waiting->checkLogInState();
    EXPECT_EQ(waiting->mLogin->text(), TESSEL_Text(TESSEL_PROFILE_SETTINGS_LOGOUTTOFACEBOOK_STR));
    waiting->loginBtnPressed();
    // Drops the row while its answer is outstanding. No expectation follows the post: the check is
    // that it runs without touching the freed row.
    waiting.reset();
    center.post(DM_FB_LOGOUT, answer("fbLogout", "1"));
}

TEST(TESSEL_ProfileSettingsRows, CancellingTextAndGenderEditorsRestoresOpenedValues) {
    RowStage stage;
    RecordingOwner owner;
    auto const name = make<TESSEL_ProfileSettingsEditingTextCell>(&owner, 3);
    ASSERT_TRUE(name && name->mTextFieldView);
    EXPECT_EQ(name->mTextFieldView->delegate(), static_cast<TextFieldDelegate*>(&owner));
    name->setValue(std::string("Ada Lovelace"));
    // No value leaves this editor's text as it was, unlike the read-only row, whose setValue()
    // with no value empties the label.
    name->setValue(std::nullopt);
    EXPECT_EQ(name->getValue(), "Ada Lovelace");
    name->mTextFieldView->setText("Grace Hopper");
    name->cancelEditingCell();
    EXPECT_EQ(name->getValue(), "Ada Lovelace");
    name->hideKeyboard(nullptr);
    // Two setValue() calls, one text change and a cancel come before the keyboard request, yet the
    // owner hears only two modifications. The exact list catches a step that starts or stops
    // reporting.
    EXPECT_EQ(owner.calls, (std::vector<std::string>{
                               "modified TESSEL_ProfileSettingsEditingTextCell",
                               "modified TESSEL_ProfileSettingsEditingTextCell", "hideKeyboard"}));

    auto const gender = make<TESSEL_ProfileSettingsEditingGenderCell>(&owner, 4);
    ASSERT_TRUE(gender && gender->mMaleBtnView && gender->mFemaleBtnView);
    // 0 is male, and an unknown value such as 7 is taken as 2. Cancelling gives back that adjusted
    // value, not the 7 passed in. One row serves all cases, so each setGender() must also replace
    // the value remembered for cancelling.
    struct Case {
        int opened;
        int shown;
    } const cases[] = {{0, 0}, {1, 1}, {2, 2}, {7, 2}};
    for (Case const& c : cases) {
        gender->setGender(c.opened);
        EXPECT_EQ(gender->getGender(), c.shown) << c.opened;
        // Female is tapped before male to show that the second choice releases the first. The row
        // then stands at 0, so for the cases other than 0 the cancel has a real change to undo.
        tap(*gender->mFemaleBtnView);
        tap(*gender->mMaleBtnView);
        EXPECT_EQ(gender->getGender(), 0);
        EXPECT_FALSE(gender->mFemaleBtnView->isSelected());
        gender->cancelEditingCell();
        EXPECT_EQ(gender->getGender(), c.shown) << c.opened;
    }
}

TEST(TESSEL_ProfileSettingsRows, ChoiceEditorsSelectAndReport) {
    RowStage stage;
    RecordingOwner owner;
    auto const privacy = make<TESSEL_ProfileSettingsEditingPrivacyCell>(&owner, 0);
    auto const email = make<TESSEL_ProfileSettingsEditingEmailCell>(&owner, 1);
    ASSERT_TRUE(privacy && email);
    // 0 selects public, 2 selects private, and 1 selects neither button.
    struct Case {
        int value;
        bool publicSelected;
        bool privateSelected;
    } const cases[] = {{0, true, false}, {2, false, true}, {1, false, false}};
    // Both editors are checked through their shared base, but each has its own setter name, hence
    // the branch inside the loop.
    for (TESSEL_ProfileSettingsPrivacyChoiceCell* row :
         {static_cast<TESSEL_ProfileSettingsPrivacyChoiceCell*>(privacy.get()),
          static_cast<TESSEL_ProfileSettingsPrivacyChoiceCell*>(email.get())}) {
        for (Case const& c : cases) {
            owner.calls.clear();
            if (row == privacy.get())
                privacy->setPrivacy(c.value);
            else
                email->setEmailPrivacy(c.value);
            EXPECT_EQ(row->mPublicBtn->isSelected(), c.publicSelected) << row->kind();
            EXPECT_EQ(row->mPrivateBtn->isSelected(), c.privateSelected) << row->kind();
            // Setting the value from code reports once, just as the owner would hear of a change,
            // even for the value that selects no button.
            EXPECT_EQ(owner.calls.size(), 1u);
        }
        // Private comes first so that both rows end on public, the 0 their getters are asked for
        // after the loop.
        tap(*row->mPrivateBtn);
        EXPECT_EQ(row->mPrivacySelected, 2);
        tap(*row->mPublicBtn);
        EXPECT_EQ(row->mPrivacySelected, 0);
    }
    EXPECT_EQ(privacy->getPrivacy(), 0);
    EXPECT_EQ(email->getEmailPrivacy(), 0);

    auto const posting = make<TESSEL_ProfileSettingsEditingAutoPostingCell>(&owner, 8);
    ASSERT_TRUE(posting);
    owner.calls.clear();
    // These buttons are independent switches, not a choice of one: scores is tapped twice and ends
    // off, while games played stays on between and after. Each of the three taps reports.
    tap(*posting->mButScores);
    tap(*posting->mButGamesPlayed);
    tap(*posting->mButScores);
    EXPECT_FALSE(posting->mButScores->isSelected());
    EXPECT_FALSE(posting->mButAchievements->isSelected());
    EXPECT_TRUE(posting->mButGamesPlayed->isSelected());
    EXPECT_EQ(owner.calls.size(), 3u);
    // Editors are never selected, and their Save collects before it saves.
    EXPECT_FALSE(posting->mIsSelectable);
    owner.calls.clear();
    tap(*posting->mSaveBtnView);
    // The same order as the password editor's Save, but with no keyboard request after it.
    EXPECT_EQ(owner.calls,
              (std::vector<std::string>{"modified TESSEL_ProfileSettingsEditingAutoPostingCell",
                                        "save 0/8"}));
    EXPECT_EQ(posting->mSaveBtnView->titleForState(ControlState::Normal),
              TESSEL_Text(TESSEL_PROFILE_SETTINGS_SAVE_STR));
}

TEST(TESSEL_ProfileSettingsRows, ReadOnlyRowTitleValueGeometryAndEdit) {
    RowStage stage;
    RecordingOwner owner;
    for (std::string const title : {"Gender", "E-mail", "A rather long setting title"}) {
        SCOPED_TRACE(title);
        // Each title gets a new row, because setTitle() moves the frames and the expected places
        // are worked out from the untouched ones.
        auto const row = make<TESSEL_ProfileSettingsEditCell>(&owner, 4);
        ASSERT_TRUE(row && row->mTitleLblView && row->mValueLblView && row->mEditBtnView);
        Rect const title0 = row->mTitleLblView->frame();
        Rect const value0 = row->mValueLblView->frame();
        row->setTitle(title);
        // The huge width keeps the measurement from being limited, so this is the title's full
        // natural width on one line.
        float const width = measureText(title, row->mTitleLblView->font(), {1e6f, title0.height},
                                        LineBreakMode::Clip)
                                .width;
        Rect const title1 = row->mTitleLblView->frame();
        EXPECT_EQ(row->mTitleLblView->text(), title);
        EXPECT_EQ(title1.x, title0.x);
        EXPECT_EQ(title1.y, title0.y);
        EXPECT_EQ(title1.height, title0.height);
        EXPECT_EQ(title1.width, width);
        // The gap to the value stays whole and the value's right edge stays put.
        float const gap = std::trunc(value0.x - (title0.x + title0.width));
        Rect const value1 = row->mValueLblView->frame();
        EXPECT_EQ(value1.x, value0.x + std::trunc(title1.x + title1.width + gap - value0.x));
        EXPECT_EQ(value1.x + value1.width, value0.x + value0.width);
        EXPECT_EQ(value1.y, value0.y);
    }
    auto const row = make<TESSEL_ProfileSettingsEditCell>(&owner, 4);
    row->setValue(std::string("Female"));
    EXPECT_EQ(row->mValueLblView->text(), "Female");
    row->setValue(std::nullopt);
    EXPECT_EQ(row->mValueLblView->text(), "");
    EXPECT_EQ(row->mEditBtnView->titleForState(ControlState::Normal),
              TESSEL_Text(TESSEL_PROFILE_SETTINGS_EDIT_STR));
    // A read-only row can be selected, unlike the editors.
    EXPECT_TRUE(row->mIsSelectable);
    owner.calls.clear();
    tap(*row->mEditBtnView);
    row->hideKeyboard();
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"edit 0/4", "hideKeyboard"}));
    // A row not handed out yet tells nobody.
    auto const loose = make<TESSEL_ProfileSettingsEditCell>();
    // No owner was given to this row, so the tap only has to pass without a delegate to call.
    tap(*loose->mEditBtnView);
}

TEST(TESSEL_ProfileSettingsRows, GalleryOfEveryRow) {
    RowStage stage;
    testsupport::HeldPictures pictures;
    RecordingOwner owner;

    auto const readOnly = make<TESSEL_ProfileSettingsEditCell>(&owner, 1);
    readOnly->setTitle("E-mail");
    readOnly->setValue(std::string("ada.lovelace.of.the.analytical.engine@example.com"));
    auto const image = make<TESSEL_ProfileSettingsEditImageCell>(&owner, 2);
    image->setTitle("My picture");
    auto const privacy = make<TESSEL_ProfileSettingsEditingPrivacyCell>(&owner, 0);
    privacy->setTitle("Profile privacy");
    privacy->setPrivacy(2);
    auto const email = make<TESSEL_ProfileSettingsEditingEmailCell>(&owner, 1);
    email->setTitle("E-mail");
    email->setEmailPrivacy(0);
    email->viewWillAppear(false);
    auto const name = make<TESSEL_ProfileSettingsEditingTextCell>(&owner, 3);
    name->setTitle("Real name");
    name->setValue(std::string("Ada Lovelace"));
    auto const gender = make<TESSEL_ProfileSettingsEditingGenderCell>(&owner, 4);
    gender->setTitle("Gender");
    gender->setGender(1);

    auto const avatars = make<TESSEL_ProfileSettingsEditingImageCell>(&owner, 2);
    avatars->setTitle("My picture");
    for (int id = 0; id < 7; ++id)
        avatars->addAvatar(avatar(id));
    Rect frame = avatars->frame();
    // Seven avatars fill two lines, so the row is made 181 high before it is drawn.
    frame.height = TESSEL_ProfileSettingsEditingImageCell::getNewHeight(7);
    avatars->setFrame(frame);
    // One colour for each of the seven avatars, each answer having to reach a waiting tile. They
    // are answered before the tap so that the chosen tile has a picture to pass to the icon.
    uint32_t const colours[] = {0xC03030, 0x30A040, 0x3050C0, 0xC0A030,
                                0x9040B0, 0x30A0A0, 0xB06020};
    for (uint32_t colour : colours)
        EXPECT_TRUE(pictures.answer(testsupport::solidPicture(colour, 52)));
    tap(*tilesOf(*avatars).at(3)->mAvatarBtn);

    auto const password = make<PasswordCell>(&owner, 6);
    password->setTitle("Password");
    // These texts give code 2 for the password and 3 for the confirmation, so both explanations
    // appear in the drawing.
    password->mPasswordTxtFieldView->setText("ab cd");
    password->mConfirmPasswordTxtFieldView->setText("abcd");
    password->checkPasswordValidity();
    password->checkConfirmValidity();
    auto const social = make<TESSEL_ProfileSettingsEditingFacebookCell>(&owner, 7);
    // Replaced before checkLogInState() asks, so the row is drawn logged in without any network.
    social->mCalls.isFBLoggedIn = [] { return true; };
    social->setTitle("Social network");
    social->checkLogInState();
    social->setSearchable(2);
    auto const posting = make<TESSEL_ProfileSettingsEditingAutoPostingCell>(&owner, 8);
    posting->setTitle("News feed posts");
    tap(*posting->mButAchievements);

    std::vector<std::vector<std::shared_ptr<TESSEL_TableViewCell>>> const pages = {
        {readOnly, image, privacy, email, name, gender},
        {avatars, password, social, posting},
    };
    // The screen titles every row (with its own texts; plain ones here): each title is drawn.
    for (auto const& page : pages) {
        for (auto const& row : page) {
            // Editors derive from the read-only row's class too, so one cast reaches the title of
            // each row. setTitle() sizes the label to its text, so a width of zero would mean
            // there is nothing to draw.
            auto const* titled = dynamic_cast<TESSEL_ProfileSettingsEditCell const*>(row.get());
            ASSERT_TRUE(titled && titled->mTitleLblView) << row->kind();
            EXPECT_GT(titled->mTitleLblView->frame().width, 0) << row->kind();
        }
    }
    stage.drawPages(pages, "profile_settings_rows_");
}
