// The settings screen driven in-process: a recording set of data-manager and root calls, the
// DM_SAVE_SETTINGS_RETRIEVED answers posted on the notification centre as the data manager
// posts them, the real rows and popups in a view-kit window. What each row shows, what each
// editor sends and under which kind, the refusals that keep what was typed, the answers (a
// refused change keeps the shown profile), the typing caps, the keyboard shift, the password
// marks, the back button, no password kept or logged, and the drawn screen. Then the screen
// against the account fake through the real data manager, and opened by the profile's edit
// button through the root.
#include "sdk/screens/TESSEL_ProfileSettingsViewController.h"

#include "platform/app/NotificationCenter.h"
#include "platform/ui/UiDriver.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/SocialApi.h"
#include "sdk/requests/MTXTESSEL.h"
#include "sdk/screens/TESSELUIMainViewController.h"
#include "sdk/screens/TESSEL_PopupMessageManager.h"
#include "sdk/screens/TESSEL_ProfileInfoCell.h"
#include "sdk/screens/TESSEL_ProfileViewController.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/screens/TESSEL_UILayout.h"
#include "sdk/screens/TESSEL_UniversalUtilities.h"
#include "sdk/social/TESSEL_DataManager.h"
#include "support/AccountScreenStage.h"
#include "support/AccountStage.h"
#include "support/BuildPaths.h"
#include "support/Exchanges.h"
#include "support/ScreenPopupRoot.h"
#include "support/SocialUiStage.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::Value;
using platform::ui::IndexPath;
using platform::ui::Rect;
using platform::ui::View;
using Screen = TESSEL_ProfileSettingsViewController;

// The value is searched for in the captured log and in the window dump, so it has to be a text
// that could not turn up there by chance. Its 10 characters fit under the password field's cap of
// 16.
constexpr char NEW_PASSWORD[] = "Zq7-Secret";

// Builds a fresh profile on each call, which lets a test start a case from an unchanged one. The
// names are set only through the record, and the tests read them back as fields of the profile.
// The starting values matter to the expected requests: gender 1 is shown as female, the social
// search setting is 2, and of the news settings only the scores one is switched on here.
std::shared_ptr<TESSEL_MyProfile> player() {
    auto profile = std::make_shared<TESSEL_MyProfile>();
    profile->qkmobileUserId = "1001";
    profile->quarryId = "q-1001";
    profile->displayname = "mara";
    IdentityUserProfile record;
    record.first_name = "Mara";
    record.last_name = "Quill";
    record.gender = 1;
    record.mobileNumber = "555 0100";
    profile->setProfile(record);
    profile->email = "mara@example.org";
    profile->setPrivacy(0);
    profile->emailDiscoverable = true;
    profile->facebookDiscoverable = 2;
    profile->scoresNewsEnabled = true;
    IdentityAvatar avatar;
    avatar.avatarId = 3;
    // The picture address is on the local machine, so showing the avatar asks nothing of an
    // outside server.
    avatar.imageUrl = "http://127.0.0.1:9/avatar3.png";
    profile->avatar = avatar;
    return profile;
}

// The ids count up from 10, which keeps them apart from the player's own avatar, 3: a gallery of
// three holds 10, 11 and 12. A count of 0 gives an empty gallery.
IdentityAvatarGallery gallery(int count) {
    IdentityAvatarGallery g;
    for (int i = 0; i < count; ++i) {
        IdentityAvatar avatar;
        avatar.avatarId = 10 + i;
        avatar.imageUrl = "http://127.0.0.1:9/a" + std::to_string(i) + ".png";
        g.avatars.push_back(avatar);
    }
    return g;
}

// Wraps a result the way the screen expects it, under the name of the call being answered. An
// empty array stands for a change that was made, an array of strings for the failure codes. An
// answer without this key is a different case, which the refused-change test builds from a bare
// dictionary.
Value answer(Value result) {
    return testsupport::dict({{"saveProfileSettings:values:", std::move(result)}});
}

// Makes the array of failure codes for answer(); the codes travel as strings, also those that look
// like numbers.
Value list(std::vector<std::string> const& items) {
    Value l = Value::array();
    for (std::string const& item : items)
        l.append(Value(item));
    return l;
}

// One recorded saveProfileSettings call. The values can be null as well as a dictionary: saving
// the avatar editor with no tile chosen sends a null.
struct Saved {
    int kind;
    Value values;
};

// Puts the screen into a window with recorded calls in place of the data manager and the root.
// Nothing answers a save by itself: a test saves, looks at what was recorded, then posts the
// answer. The constructor body can already use the gallery, mode and orientation below, because
// members are initialised before the body runs.
class ProfileSettings : public ::testing::Test {
protected:
    ProfileSettings() {
        profile = player();
        screen = std::make_shared<Screen>(Screen::LAYOUT_NAME, recordingCalls());
        // The profile is handed over before the view appears, so the rows are first built with
        // one.
        screen->setMMyProfile(profile);
        stage.show(*screen->view(), {0, 0});
        screen->viewWillAppear(false);
        screen->openingView();
        stage.settle();
    }
    ~ProfileSettings() override {
        // The screen is closed and dropped while the fixture members its calls refer to still
        // exist. The popup manager is one shared instance for the whole process, so it is freed
        // here to keep a popup from reaching the next test.
        screen->closingView();
        screen.reset();
        TESSEL_PopupMessageManager::freeSharedInstance();
    }

    // The functions capture the fixture and read its members when they are called. A test can
    // therefore change loggedIn, mode or orientation after the screen was built and the next
    // question gets the new value.
    TESSEL_ProfileCalls recordingCalls() {
        TESSEL_ProfileCalls c;
        // The call is only noted down, so the state between a request and its answer can be
        // examined for as long as a test likes.
        c.saveProfileSettings = [this](int kind, Value const& values) {
            saved.push_back({kind, values});
        };
        c.isFBLoggedIn = [this] { return loggedIn; };
        c.avatarGallery = [this] { return avatars; };
        c.cancelAllPendingNetworkRequests = [this] { log.push_back("cancel"); };
        c.goBackToPreviousScreen = [this](TESSELUIMainViewController*) {
            log.push_back("goBackToPreviousScreen");
        };
        c.uiMode = [this](TESSELUIMainViewController*) { return mode; };
        c.navBarHeight = [](TESSELUIMainViewController*) { return 44.0f; };
        c.mainRect = [](TESSELUIMainViewController*) { return Rect{0, 0, 320, 480}; };
        c.resizeBGImage = [](TESSELUIMainViewController*, float wanted) { return wanted; };
        // Derived from the same orientation number that statusBarOrientation gives, so the two
        // answers cannot contradict each other: 3 and 4 are landscape, any other number is not.
        c.isLandscape = [this] { return orientation == 3 || orientation == 4; };
        c.statusBarOrientation = [this] { return orientation; };
        return c;
    }

    // Opens the row's editor and gives it as its class.
    template <typename Editor>
    Editor* open(int row) {
        // Goes straight to the screen's method and not through a tap. The screen holds the open
        // cell weakly, so the pointer given back owns nothing and is good only while something
        // else keeps the cell. It is null when no editor is open or when the editor is of another
        // class than the one asked for.
        screen->editSetting(IndexPath{0, row});
        stage.settle();
        return dynamic_cast<Editor*>(screen->mCurrentEditingCell.lock().get());
    }
    // The row the screen makes for the table now; the caller holds it.
    std::shared_ptr<TESSEL_TableViewCell> shownRow(int row) {
        return std::dynamic_pointer_cast<TESSEL_TableViewCell>(
            screen->cellForRow(*screen->mMainTableView, IndexPath{0, row}));
    }
    void post(Value const& userInfo) {
        platform::NotificationCenter::defaultCenter().post(DM_SAVE_SETTINGS_RETRIEVED, userInfo);
        stage.settle();
    }
    TESSEL_PopupMessageManager& popups() {
        return *TESSEL_PopupMessageManager::getSharedInstance();
    }
    // The error popup's message, empty when none shows; the popup is closed.
    std::string takeErrorMessage() {
        // A popup without a message label gives "?", so it is mistaken neither for no popup nor
        // for an expected text. Closing the popup here means the next case in a loop starts
        // without one.
        TESSEL_PopupErrorMessageViewController* const popup = popups().current();
        if (!popup)
            return std::string();
        std::string const message = popup->mMessageLblView ? popup->mMessageLblView->text() : "?";
        popups().closePopupErrorMessage();
        return message;
    }
    static std::string text(TESSEL_StringKey key) { return TESSEL_Text(key); }
    static std::string valueOf(Value const& values, char const* key) {
        Value const* found = values.find(key);
        return found ? found->toText().value_or("?") : std::string("<none>");
    }

    // The stage comes first because popupRoot is built on its window. Members are destroyed in
    // reverse order, so the popup root also goes before the window.
    testsupport::AccountScreenStage stage;
    testsupport::ScreenPopupRoot popupRoot{*stage.screen.window, 5};
    std::shared_ptr<TESSEL_MyProfile> profile;
    std::shared_ptr<Screen> screen;
    std::vector<Saved> saved;
    std::vector<std::string> log;
    bool loggedIn = true;
    std::optional<IdentityAvatarGallery> avatars = gallery(3);
    int mode = CORVID_UI_MODE_PORTRAIT_PHONE;
    int orientation = 1;
};

// Each row is examined twice, first as a read-only row and then after its editor was opened at the
// same index. The class and the height are compared both times, because heightForRow has to follow
// which row is being edited: row 1 goes from 45 to 111.
TEST_F(ProfileSettings, EachRowShowsItsTitleAndValueAndOpensItsOwnEditor) {
    struct Case {
        int row;
        std::string title;
        char const* readOnlyKind;
        float readOnlyHeight;
        std::string value;
        char const* editorKind;
        float editorHeight;
    };
    Case const cases[] = {
        {0, text(TESSEL_PROFILE_PROFILE_PRIVACY_STR), "TESSEL_ProfileSettingsEditCell", 45, "",
         "TESSEL_ProfileSettingsEditingPrivacyCell", 106},
        {1, text(TESSEL_PROFILE_SETTINGS_EMAIL_STR), "TESSEL_ProfileSettingsEditCell", 45,
         "mara@example.org", "TESSEL_ProfileSettingsEditingEmailCell", 111},
        {2, text(TESSEL_PROFILE_SETTINGS_MY_IMAGE_STR), "TESSEL_ProfileSettingsEditImageCell", 63,
         "", "TESSEL_ProfileSettingsEditingImageCell", 55 + 63},
        {3, text(TESSEL_PROFILE_SETTINGS_REAL_NAME_STR), "TESSEL_ProfileSettingsEditCell", 45,
         "Mara Quill", "TESSEL_ProfileSettingsEditingTextCell", 95},
        {4, text(TESSEL_PROFILE_SETTINGS_GENDER_STR), "TESSEL_ProfileSettingsEditCell", 45,
         text(TESSEL_PROFILE_SETTINGS_FEMALE_STR), "TESSEL_ProfileSettingsEditingGenderCell", 83},
        {5, text(TESSEL_PROFILE_SETTINGS_MOBILE_STR), "TESSEL_ProfileSettingsEditCell", 45,
         "555 0100", "TESSEL_ProfileSettingsEditingTextCell", 95},
        {6, text(TESSEL_PROFILE_SETTINGS_PASSWORD_STR), "TESSEL_ProfileSettingsEditCell", 45,
         "******", "TESSEL_ProfileSettingsEditingPasswordCell", 170},
        {7, text(TESSEL_PROFILE_SETTINGS_FACEBOOKSETTINGS_STR), "TESSEL_ProfileSettingsEditCell",
         45, "", "TESSEL_ProfileSettingsEditingFacebookCell", 136},
        {8, text(TESSEL_PROFILE_SETTINGS_NEWSSETTINGS_STR), "TESSEL_ProfileSettingsEditCell", 45,
         "", "TESSEL_ProfileSettingsEditingAutoPostingCell", 136},
    };
    auto& table = *screen->mMainTableView;
    EXPECT_EQ(screen->numberOfRows(table, 0), 9);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.row);
        // The previous case left its editor open. Clearing the edited row makes the table give
        // read-only rows again before this case looks at its own.
        screen->mCurrentEditingRow.reset();
        std::shared_ptr<TESSEL_TableViewCell> const row = shownRow(c.row);
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->kind(), c.readOnlyKind);
        EXPECT_EQ(screen->heightForRow(table, IndexPath{0, c.row}), c.readOnlyHeight);
        // The cast has to succeed for the avatar row too, so TESSEL_ProfileSettingsEditImageCell
        // must remain a kind of TESSEL_ProfileSettingsEditCell.
        auto* readOnly = dynamic_cast<TESSEL_ProfileSettingsEditCell*>(row.get());
        ASSERT_NE(readOnly, nullptr);
        // The avatar row shows a picture instead.
        if (readOnly->mValueLblView) {
            EXPECT_EQ(readOnly->mValueLblView->text(), c.value);
        }
        ASSERT_TRUE(readOnly->mTitleLblView);
        EXPECT_EQ(readOnly->mTitleLblView->text(), c.title);

        auto* editor = open<TESSEL_ProfileSettingsEditingCell>(c.row);
        ASSERT_NE(editor, nullptr);
        EXPECT_STREQ(editor->kind(), c.editorKind);
        EXPECT_EQ(screen->heightForRow(table, IndexPath{0, c.row}), c.editorHeight);
        // The other rows stay read-only.
        std::shared_ptr<TESSEL_TableViewCell> const other = shownRow((c.row + 1) % 9);
        // The row looked at is the next one, with 8 wrapping round to 0, so there is a neighbour
        // to check for the last row as well.
        EXPECT_EQ(dynamic_cast<TESSEL_ProfileSettingsEditingCell*>(other.get()), nullptr);
    }
}

// Runs each editor through a full save: open, change, save, look at the request, post a success.
// The cases share one profile and each success is carried into it, so the checks after the loop
// depend on the order of the table.
TEST_F(ProfileSettings, EachEditorSendsItsValuesUnderItsKind) {
    struct Case {
        char const* name;
        int row;
        std::function<void(TESSEL_ProfileSettingsEditingCell&)> edit;
        int kind;
        std::vector<std::pair<char const*, std::string>> values;
    };
    Case const cases[] = {
        {"privacy private",
         0,
         [](TESSEL_ProfileSettingsEditingCell& e) {
             // The player starts at privacy 0; the private button makes it 2.
             dynamic_cast<TESSEL_ProfileSettingsEditingPrivacyCell&>(e).privateBtnPressed();
         },
         8,
         {{"privacy", "2"}}},
        {"e-mail hidden",
         1,
         [](TESSEL_ProfileSettingsEditingCell& e) {
             dynamic_cast<TESSEL_ProfileSettingsEditingEmailCell&>(e).privateBtnPressed();
         },
         6,
         {{"emailDiscoverable", "0"}}},
        {"male",
         4,
         [](TESSEL_ProfileSettingsEditingCell& e) {
             // The player starts as 1, shown as female; male is 0. The value sent is therefore a
             // real change and not a default.
             dynamic_cast<TESSEL_ProfileSettingsEditingGenderCell&>(e).maleBtnPressed();
         },
         4,
         {{"gender", "0"}}},
        {"mobile of ten digits",
         5,
         [](TESSEL_ProfileSettingsEditingCell& e) {
             // Exactly ten digits are rewritten before sending: 5551234567 becomes (555) 123-4567.
             // The next case, one digit shorter, is sent as it was typed.
             dynamic_cast<TESSEL_ProfileSettingsEditingTextCell&>(e).mTextFieldView->setText(
                 "5551234567");
         },
         7,
         {{"mobile", "(555) 123-4567"}}},
        {"mobile of nine digits",
         5,
         [](TESSEL_ProfileSettingsEditingCell& e) {
             dynamic_cast<TESSEL_ProfileSettingsEditingTextCell&>(e).mTextFieldView->setText(
                 "555123456");
         },
         7,
         {{"mobile", "555123456"}}},
        {"social search no",
         7,
         [](TESSEL_ProfileSettingsEditingCell& e) {
             // No is 1, not 0. A 0 is the state in which nothing has been chosen, and the refusals
             // test shows that it cannot be saved.
             dynamic_cast<TESSEL_ProfileSettingsEditingFacebookCell&>(e).searchNoBtnPressed();
         },
         9,
         {{"fbDiscoverable", "1"}}},
        {"posting achievements too",
         8,
         [](TESSEL_ProfileSettingsEditingCell& e) {
             // One button is pressed but three settings are sent. Scores go as 1 because the
             // player already had them on, achievements as 1 because of the press, and games
             // played as 0 because nobody touched it.
             dynamic_cast<TESSEL_ProfileSettingsEditingAutoPostingCell&>(e)
                 .achievementsBtnPressed();
         },
         12,
         {{"scoresPosting", "1"}, {"achievementsPosting", "1"}, {"gamesPlayedPosting", "0"}}},
        {"one-word name",
         3,
         [](TESSEL_ProfileSettingsEditingCell& e) {
             // The spaces and the line end around the name are trimmed. A single word is the first
             // name, and the last name key is then left out, not sent empty.
             dynamic_cast<TESSEL_ProfileSettingsEditingTextCell&>(e).mTextFieldView->setText(
                 "  Ada \n");
         },
         2,
         {{"firstnameType", "Ada"}, {"lastnameType", "<none>"}}},
        {"three-word name",
         3,
         [](TESSEL_ProfileSettingsEditingCell& e) {
             // The split is at the first space: "Ada" is the first name and what follows, "Byron
             // King" with its inner space, is the last name.
             dynamic_cast<TESSEL_ProfileSettingsEditingTextCell&>(e).mTextFieldView->setText(
                 "Ada Byron King");
         },
         2,
         {{"firstnameType", "Ada"}, {"lastnameType", "Byron King"}}},
        {"64-character first name",
         3,
         [](TESSEL_ProfileSettingsEditingCell& e) {
             // 64 characters is the longest first name that is sent; the refusals test shows 65
             // being turned down.
             dynamic_cast<TESSEL_ProfileSettingsEditingTextCell&>(e).mTextFieldView->setText(
                 std::string(64, 'a') + " Quill");
         },
         2,
         {{"firstnameType", std::string(64, 'a')}, {"lastnameType", "Quill"}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves saved[0] to mean this case's request.
        saved.clear();
        auto* editor = open<TESSEL_ProfileSettingsEditingCell>(c.row);
        ASSERT_NE(editor, nullptr);
        c.edit(*editor);
        editor->saveBtnPressed();
        ASSERT_EQ(saved.size(), 1u);
        EXPECT_EQ(saved[0].kind, c.kind);
        for (auto const& [key, expected] : c.values)
            EXPECT_EQ(valueOf(saved[0].values, key), expected) << key;
        EXPECT_NE(popups().popupMessageViewController(), nullptr) << "the saving popup";
        // The success closes the editor and takes the change into the profile. The saving popup
        // had to be looked for before this, since it belongs to the time of waiting.
        post(answer(Value::array()));
        EXPECT_FALSE(screen->mCurrentEditingRow);
    }
    // The answers carried the changes into the shown profile.
    EXPECT_EQ(profile->getPrivacy(), 2);
    EXPECT_FALSE(profile->emailDiscoverable);
    EXPECT_EQ(profile->gender, 0);
    // Two cases change the mobile number and the nine-digit one comes later, so its number is the
    // one left. For the same reason the first name below is the 64 letters of the last name case
    // and not "Ada".
    EXPECT_EQ(profile->mobileNumber, "555123456");
    EXPECT_EQ(profile->facebookDiscoverable, 1);
    EXPECT_TRUE(profile->achievementsNewsEnabled);
    EXPECT_EQ(profile->first_name, std::string(64, 'a'));
    // The record later changes are built from agrees with the fields.
    ASSERT_TRUE(profile->profile);
    EXPECT_EQ(profile->profile->first_name, std::string(64, 'a'));
    EXPECT_EQ(profile->profile->mobileNumber, "555123456");
    EXPECT_EQ(profile->profile->gender, 0);
}

// Saves twice: once with no tile touched, which still sends a request of kind 1 but with null
// values, and once with the second tile, which sends the avatar in coded form.
TEST_F(ProfileSettings, TheAvatarEditorSendsTheChosenTileAndNoDictionaryWithoutOne) {
    auto* editor = open<TESSEL_ProfileSettingsEditingImageCell>(2);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->mNumAvatars, 3);
    editor->saveBtnPressed();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].kind, 1);
    EXPECT_TRUE(saved[0].values.isNull());
    // Answers the first save so that its editor closes, and the row can be opened afresh for the
    // second half.
    post(answer(Value::array()));

    editor = open<TESSEL_ProfileSettingsEditingImageCell>(2);
    ASSERT_NE(editor, nullptr);
    std::vector<TESSEL_AvatarView*> tiles;
    // The editor's subviews are not all tiles, so they are picked out by class. They keep the
    // order of the gallery, which is what makes tiles[1] the second avatar.
    for (auto const& view : editor->subviews()) {
        if (auto* tile = dynamic_cast<TESSEL_AvatarView*>(view.get()))
            tiles.push_back(tile);
    }
    ASSERT_EQ(tiles.size(), 3u);
    editor->avatarSelected(tiles[1], nullptr);
    editor->saveBtnPressed();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[1].kind, 1);
    Value const* coded = saved[1].values.find("avatar");
    ASSERT_NE(coded, nullptr);
    // The avatar is sent encoded, so it has to be decoded again before its id can be compared.
    std::optional<platform::KeyedDecoder> const decoder =
        platform::KeyedDecoder::open(*coded, {IdentityAvatar::kClassName});
    ASSERT_TRUE(decoder);
    std::optional<IdentityAvatar> const sent = IdentityAvatar::initWithCoder(*decoder);
    ASSERT_TRUE(sent);
    // Gallery ids start at 10, so the second tile carries 10 + 1 = 11. The player's own avatar is
    // 3, so an unchanged avatar would show up here.
    EXPECT_EQ(sent->avatarId, 11);
    post(answer(Value::array()));
    ASSERT_TRUE(profile->avatar);
    EXPECT_EQ(profile->avatar->avatarId, 11);
}

// A refusal happens inside saveBtnPressed, before any request: nothing is recorded, no saving
// popup appears, and the same editor stays open with its text. The length limit holds for each
// part of the name separately, which is why one case puts the 65 letters after "Ada ".
TEST_F(ProfileSettings, RefusalsSendNothingKeepTheEditorOpenAndWhatWasTyped) {
    struct Case {
        char const* name;
        int row;
        bool loggedIn;
        int fetchedSearchable;
        // Put only into editors of the text class; the other cases leave it empty.
        std::string typed;
        std::string message;  // empty: nothing happens at all
    };
    Case const cases[] = {
        {"65-character first name", 3, true, 2, std::string(65, 'b'),
         text(TESSEL_ERROR_REAL_NAME_TOO_LONG)},
        {"65-character last name", 3, true, 2, "Ada " + std::string(65, 'b'),
         text(TESSEL_ERROR_REAL_NAME_TOO_LONG)},
        {"braces in the name", 3, true, 2, "Ada {Bob}",
         text(TESSEL_ERROR_REAL_NAME_INVALID_CHARACTERS)},
        {"social network logged out", 7, false, 2, "", text(TESSEL_ERROR_LOG_INTO_FACEBOOK_STR)},
        {"social search not chosen", 7, true, 0, "",
         text(TESSEL_PROFILE_ERROR_FACEBOOK_ALREADY_TIED_STR)},
        {"gender not chosen", 4, true, 2, "", ""},
        {"empty password", 6, true, 2, "", ""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        saved.clear();
        // The recorded isFBLoggedIn reads this member when the screen asks, so setting it here is
        // enough.
        loggedIn = c.loggedIn;
        // Set before the editor opens, so that it is the value the editor starts from. With 0 and
        // no button pressed there is no choice to send.
        profile->facebookDiscoverable = c.fetchedSearchable;
        profile->gender = 1;
        auto* editor = open<TESSEL_ProfileSettingsEditingCell>(c.row);
        ASSERT_NE(editor, nullptr);
        if (auto* textEditor = dynamic_cast<TESSEL_ProfileSettingsEditingTextCell*>(editor))
            textEditor->mTextFieldView->setText(c.typed);
        // The gender is put to 2 in the open editor, which is neither male (0) nor female (1).
        // Saving then does nothing, without a message.
        if (auto* gender = dynamic_cast<TESSEL_ProfileSettingsEditingGenderCell*>(editor))
            gender->setGender(2);
        editor->saveBtnPressed();
        stage.settle();
        EXPECT_TRUE(saved.empty());
        // Besides comparing the text this closes the popup, so a message cannot be counted again
        // for the next case.
        EXPECT_EQ(takeErrorMessage(), c.message);
        EXPECT_EQ(popups().popupMessageViewController(), nullptr);
        ASSERT_TRUE(screen->mCurrentEditingRow);
        EXPECT_EQ(screen->mCurrentEditingRow->row, c.row);
        // Comparing the cell itself shows that it was not replaced by a new one, which would be
        // filled from the profile and lose the typed text.
        EXPECT_EQ(screen->mCurrentEditingCell.lock().get(), editor);
        if (auto* textEditor = dynamic_cast<TESSEL_ProfileSettingsEditingTextCell*>(editor)) {
            EXPECT_EQ(textEditor->mTextFieldView->text(), c.typed);
        }
    }
}

// Here the request is sent and the answer turns it down. Any answer closes the editor, but only
// the empty result changes the profile. Codes the screen knows get their own message, an unknown
// one such as -5 closes quietly, and an answer without any result gives the unexpected-error
// message.
TEST_F(ProfileSettings, ARefusedChangeKeepsTheShownProfileAndTheKnownFailuresSayWhy) {
    struct Case {
        char const* name;
        int row;
        Value answer;
        // Empty when the answer must not bring up an error popup.
        std::string message;
        bool kept;  // the shown profile stays as it was
    };
    Case const cases[] = {
        {"password refused", 6, answer(list({"passwordFailure"})),
         text(TESSEL_ERROR_PASSWORD_INVALID_STR), true},
        {"account already mapped", 7, answer(list({"-20020"})),
         text(TESSEL_ERROR_FACEBOOK_ACCOUNT_ALREADY_MAPPED_STR), true},
        {"name too long", 3, answer(list({"-20086"})), text(TESSEL_ERROR_REAL_NAME_TOO_LONG), true},
        {"another code", 3, answer(list({"-5"})), "", true},
        {"no result at all", 3, Value::dictionary(), text(TESSEL_ERROR_UNEXPECTED_ERROR_STR), true},
        {"made", 3, answer(Value::array()), "", false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture and the screen get the same new object. The checks below then see what the
        // screen does to its profile, and a success in one case cannot colour the next.
        screen->setMMyProfile(profile = player());
        saved.clear();
        auto* editor = open<TESSEL_ProfileSettingsEditingCell>(c.row);
        ASSERT_NE(editor, nullptr);
        if (auto* name = dynamic_cast<TESSEL_ProfileSettingsEditingTextCell*>(editor))
            name->mTextFieldView->setText("Nia Vale");
        if (auto* password = dynamic_cast<TESSEL_ProfileSettingsEditingPasswordCell*>(editor)) {
            password->mPasswordTxtFieldView->setText(NEW_PASSWORD);
            password->mConfirmPasswordTxtFieldView->setText(NEW_PASSWORD);
        }
        // Pressing no would turn the setting from 2 into 1 if the refused change were taken over.
        // The check for 2 after the answer would then fail.
        if (auto* social = dynamic_cast<TESSEL_ProfileSettingsEditingFacebookCell*>(editor))
            social->searchNoBtnPressed();
        editor->saveBtnPressed();
        ASSERT_EQ(saved.size(), 1u);
        post(c.answer);
        EXPECT_EQ(takeErrorMessage(), c.message);
        EXPECT_EQ(popups().popupMessageViewController(), nullptr);
        EXPECT_FALSE(screen->mCurrentEditingRow) << "every answer closes the editor";
        // "Nia Vale" was typed, so a change that was made leaves "Nia" as the first name; in the
        // other cases it stays "Mara".
        EXPECT_EQ(profile->first_name, c.kept ? "Mara" : "Nia");
        EXPECT_EQ(profile->facebookDiscoverable, 2);
        // The password must be gone from the shown profile and from the working copy alike,
        // whatever the answer was.
        EXPECT_FALSE(profile->hasPassword());
        EXPECT_FALSE(screen->mTempModificationProfile->hasPassword());
        // The editor is used here after the answer has closed it, so this relies on the cell
        // staying alive after closing. Its field has to be empty, so that a refused password does
        // not wait there for the next opening.
        if (auto* password = dynamic_cast<TESSEL_ProfileSettingsEditingPasswordCell*>(editor)) {
            EXPECT_EQ(password->mPasswordTxtFieldView->text(), "");
        }
    }
}

// Cancelling ends the wait, not the editing: the pending requests are cancelled, the saving popup
// goes, and the editor stays open. The late answer posted afterwards is a success on purpose,
// because one that was heard would close the editor and turn the name into "Nia".
TEST_F(ProfileSettings, CancellingTheSavingPopupStopsWaitingAndKeepsTheEditor) {
    auto* editor = open<TESSEL_ProfileSettingsEditingTextCell>(3);
    ASSERT_NE(editor, nullptr);
    editor->mTextFieldView->setText("Nia Vale");
    editor->saveBtnPressed();
    ASSERT_EQ(saved.size(), 1u);
    screen->resultsLoadingCancelled();
    EXPECT_EQ(log, std::vector<std::string>{"cancel"});
    EXPECT_EQ(popups().popupMessageViewController(), nullptr);
    // A late answer is no longer heard.
    post(answer(Value::array()));
    ASSERT_TRUE(screen->mCurrentEditingRow);
    EXPECT_EQ(profile->first_name, "Mara");
}

// Follows two ways of abandoning a change: opening another row, and pressing back. Back has two
// meanings, closing the editor if one is open and leaving the screen otherwise, so it is pressed
// twice.
TEST_F(ProfileSettings, SwitchingEditorsDropsUnsavedChangesAndTheBackButtonCancelsOrLeaves) {
    auto* name = open<TESSEL_ProfileSettingsEditingTextCell>(3);
    ASSERT_NE(name, nullptr);
    name->mTextFieldView->setText("Someone Else");
    name->hideKeyboard(nullptr);  // collected into the working copy
    auto* gender = open<TESSEL_ProfileSettingsEditingGenderCell>(4);
    ASSERT_NE(gender, nullptr);
    // Opening the gender row has put the working copy back to the shown profile. Otherwise the
    // abandoned name would still be in it when the gender is saved.
    EXPECT_EQ(screen->mTempModificationProfile->first_name, "Mara");
    gender->maleBtnPressed();
    gender->saveBtnPressed();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].kind, 4) << "only the open editor's change goes";
    post(answer(Value::array()));

    // Back with an editor open: the typed text goes, the screen stays.
    name = open<TESSEL_ProfileSettingsEditingTextCell>(3);
    ASSERT_NE(name, nullptr);
    name->mTextFieldView->setText("Someone Else");
    screen->backBtnPressed();
    stage.settle();
    EXPECT_FALSE(screen->mCurrentEditingRow);
    // The field is refilled from the profile, and going back was not asked for yet. The second
    // press, with no editor open, is the one that reaches the root.
    EXPECT_EQ(name->mTextFieldView->text(), "Mara Quill");
    EXPECT_TRUE(log.empty());
    screen->backBtnPressed();
    EXPECT_EQ(log, std::vector<std::string>{"goBackToPreviousScreen"});
    // The back button's normal picture must be showing again once the press has been dealt with.
    EXPECT_FALSE(screen->mBackBtnNotPressed->isHidden());
}

// Types more than each field takes and counts what stayed. The name field stops at 150, well
// beyond two parts of 64 and a space (129), so a name that is too long can still be typed and is
// refused on saving.
TEST_F(ProfileSettings, TypingStopsAtEachFieldsCap) {
    struct Case {
        int row;
        std::string typed;
        size_t kept;
    };
    Case const cases[] = {
        {5, std::string(25, '5'), 21},
        {3, std::string(160, 'a'), 150},
        {6, std::string(17, 'p'), 16},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.row);
        auto* editor = open<TESSEL_ProfileSettingsEditingCell>(c.row);
        ASSERT_NE(editor, nullptr);
        std::shared_ptr<platform::ui::TextField> field;
        if (auto* text = dynamic_cast<TESSEL_ProfileSettingsEditingTextCell*>(editor))
            field = text->mTextFieldView;
        if (auto* password = dynamic_cast<TESSEL_ProfileSettingsEditingPasswordCell*>(editor))
            field = password->mPasswordTxtFieldView;
        ASSERT_TRUE(field);
        // The field is emptied first, since the editor opens filled with the player's value and
        // the count below is to cover the typed keys alone.
        field->setText("");
        field->becomeFirstResponder();
        ASSERT_TRUE(stage.screen.driver->typeKeys(c.typed));
        EXPECT_EQ(field->text().size(), c.kept);
        // A paste over one character may not grow the field past its cap; Return always goes.
        EXPECT_FALSE(screen->shouldChangeCharacters(*field, 0, 1, "xy"));
        // The rule looks at the length after the change. In a full mobile field, replacing one
        // character with two gives 21 - 1 + 2 = 22 and is refused, while one for one stays at 21
        // and passes.
        EXPECT_TRUE(screen->shouldChangeCharacters(*field, 0, 1, "x"));
        EXPECT_TRUE(screen->shouldChangeCharacters(*field, c.kept, 0, "\n"));
        // Ends the editing and puts the table back, so the next row is opened from a resting
        // screen.
        field->resignFirstResponder();
        screen->hideKeyboard();
    }
}

// Checks the shift in two ways: first the calculation alone, with the positions passed in as
// numbers, then its effect on the real table from the start of editing until a tap ends it.
TEST_F(ProfileSettings, TheKeyboardShiftFollowsTheUiModeAndOrientation) {
    struct Case {
        int mode;
        int orientation;
        float parentX, parentY, parentWidth, fieldX;
        float shift;
    };
    // The content view sits at (10, 60) in the window.
    Case const cases[] = {
        {2, 3, 300, 0, 100, 0, 52}, {2, 3, 400, 0, 100, 0, 0},  {2, 4, 300, 0, 100, 0, 48},
        {2, 4, 200, 0, 100, 0, 0},  {2, 1, 300, 0, 100, 0, 0},  {1, 3, 100, 0, 50, 0, 65},
        {1, 3, 200, 0, 50, 0, 0},   {1, 4, 0, 0, 50, 40, 15},   {1, 4, 0, 0, 50, 20, 0},
        {1, 1, 100, 0, 50, 40, 0},  {3, 3, 100, 0, 50, 0, 65},  {3, 4, 0, 0, 50, 40, 15},
        {0, 1, 0, 160, 50, 0, 100}, {0, 3, 0, 400, 50, 0, 165}, {3, 1, 0, 160, 50, 0, 100},
        {3, 2, 0, 500, 50, 0, 165}, {7, 1, 0, 500, 50, 0, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.orientation) + " at " +
                     std::to_string(c.parentX) + "," + std::to_string(c.parentY));
        bool const landscape = c.orientation == 3 || c.orientation == 4;
        EXPECT_EQ(Screen::keyboardShift(c.mode, c.orientation, landscape, c.parentX, c.parentY,
                                        c.parentWidth, c.fieldX, 10, 60),
                  c.shift);
    }

    // Beginning to edit shifts the table once and stops its scrolling; a tap on a row only
    // puts the keyboard away and the table back.
    auto* editor = open<TESSEL_ProfileSettingsEditingTextCell>(5);
    ASSERT_NE(editor, nullptr);
    // Kept to check at the end that the table comes back to where it was and not merely to the
    // top.
    platform::ui::Point const before = screen->mMainTableView->contentOffset();
    editor->mTextFieldView->becomeFirstResponder();
    stage.settle();
    // This flag is set for as long as the table is shifted. It has to be cleared when the keyboard
    // goes, as checked below.
    EXPECT_TRUE(screen->mJumpToContentOffset);
    EXPECT_FALSE(screen->mMainTableView->isScrollEnabled());
    // While a field is being edited the tap is used up by putting the keyboard away, so no row is
    // selected. The same call at the end of the test, with the keyboard gone, gives the row back.
    EXPECT_EQ(screen->willSelectRow(*screen->mMainTableView, IndexPath{0, 1}), std::nullopt);
    stage.settle();
    EXPECT_FALSE(editor->mTextFieldView->isEditing());
    EXPECT_TRUE(screen->mMainTableView->isScrollEnabled());
    EXPECT_FALSE(screen->mJumpToContentOffset);
    EXPECT_EQ(screen->mMainTableView->contentOffset().y, before.y);
    EXPECT_EQ(screen->willSelectRow(*screen->mMainTableView, IndexPath{0, 1}),
              std::optional<IndexPath>(IndexPath{0, 1}));
}

// Types into a field key by key and leaves it, as the player does.
void typeAndLeave(testsupport::AccountScreenStage& stage, platform::ui::TextField& field,
                  std::string const& typed) {
    // Typed keys go to the first responder, so the field has to take that role before typing.
    // Giving it up afterwards is what counts as leaving the field, and the marks are examined
    // after that.
    field.becomeFirstResponder();
    field.setText("");
    stage.screen.driver->typeKeys(typed);
    field.resignFirstResponder();
    stage.settle();
}

// A mark is hidden until its field was edited; afterwards the highlighted picture means invalid
// and the plain one valid.
TEST_F(ProfileSettings, ThePasswordMarksFollowWhatWasTypedAndLeft) {
    struct Case {
        std::string password;
        std::string confirmation;
        bool passwordInvalid;
        bool confirmationInvalid;
        std::string explanation;
    };
    // Three letters are too few and both fields are marked, four are enough. "abcd 1" marks only
    // the password, because its confirmation is the same text. With "abcdef" and "abcdeg" the
    // password is fine and the confirmation is marked for not matching.
    Case const cases[] = {
        {"abc", "abc", true, true, text(TESSEL_ERROR_PASSWORD_RESTRICTIONS_STR)},
        {"abcd", "abcd", false, false, ""},
        {"abcd 1", "abcd 1", true, false, ""},
        {"abcdef", "abcdeg", false, true, text(TESSEL_ERROR_PASSWORD_DO_NOT_MATCH_STR)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.password + "|" + c.confirmation);
        screen->viewWillAppear(false);  // starts the next password editor empty
        auto* editor = open<TESSEL_ProfileSettingsEditingPasswordCell>(6);
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->mPasswordValidImgView->isHidden());
        typeAndLeave(stage, *editor->mPasswordTxtFieldView, c.password);
        typeAndLeave(stage, *editor->mConfirmPasswordTxtFieldView, c.confirmation);
        EXPECT_TRUE(editor->hasPasswordBeenEdited());
        EXPECT_TRUE(editor->hasConfirmBeenEdited());
        EXPECT_FALSE(editor->mPasswordValidImgView->isHidden());
        EXPECT_EQ(editor->mPasswordValidImgView->isHighlighted(), c.passwordInvalid);
        EXPECT_FALSE(editor->mConfirmationPasswordValidImgView->isHidden());
        EXPECT_EQ(editor->mConfirmationPasswordValidImgView->isHighlighted(),
                  c.confirmationInvalid);
        // The explanation belongs to the confirmation's mark, so it is compared only in the cases
        // where that mark is invalid.
        if (c.confirmationInvalid) {
            EXPECT_EQ(editor->mPasswordMatchingLblView->text(), c.explanation);
        }
        // A reload keeps the marks of what the fields hold.
        screen->reloadData();
        EXPECT_EQ(editor->mPasswordValidImgView->isHighlighted(), c.passwordInvalid);
        // Back with the editor open closes it, and both password fields have to come out empty.
        screen->backBtnPressed();
        EXPECT_EQ(editor->mPasswordTxtFieldView->text(), "");
        EXPECT_EQ(editor->mConfirmPasswordTxtFieldView->text(), "");
    }
}

// Follows the password from typing to the answer and looks for it in three places: the request,
// the screen's own state and the debug log. The log is captured from before the first appearance
// until after the screen is closed, so lines written on closing count too.
TEST_F(ProfileSettings, APasswordChangeSendsOnlyTheNewPasswordAndNoLogLineHoldsIt) {
    testing::internal::CaptureStderr();
    // Debug output has to be on, or an empty log would pass the search without proving anything.
    // It is a setting for the whole process, so it is switched off again before the test ends.
    sdk::SetDebugEnabled(true);
    // The universal layout logs the table's frame on each appearance.
    mode = CORVID_UI_MODE_UNIVERSAL;
    screen->viewWillAppear(false);
    auto* editor = open<TESSEL_ProfileSettingsEditingPasswordCell>(6);
    ASSERT_NE(editor, nullptr);
    typeAndLeave(stage, *editor->mPasswordTxtFieldView, NEW_PASSWORD);
    typeAndLeave(stage, *editor->mConfirmPasswordTxtFieldView, NEW_PASSWORD);
    // Taken while both fields still hold the password, which is the moment at which a dump of the
    // window could show it.
    std::string const dump = stage.screen.driver->dump();
    editor->saveBtnPressed();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].kind, 0);
    // The whole dictionary is compared, so an additional key such as the confirmation would fail
    // here.
    EXPECT_EQ(saved[0].values, Value(Value::Dictionary{{"password", NEW_PASSWORD}}));
    // Between the request and its answer the password is held nowhere on the screen.
    EXPECT_FALSE(screen->mTempModificationProfile->hasPassword());
    post(answer(Value::array()));
    EXPECT_EQ(editor->mPasswordTxtFieldView->text(), "");
    EXPECT_FALSE(profile->hasPassword());
    screen->closingView();
    sdk::SetDebugEnabled(false);
    std::string const logged = testing::internal::GetCapturedStderr();
    // Shows that the capture and the debug setting worked. Without it, the search for the password
    // on the next line could succeed on an empty text.
    EXPECT_NE(logged.find("mMainTableView.frame"), std::string::npos) << "the log was captured";
    EXPECT_EQ(logged.find(NEW_PASSWORD), std::string::npos) << logged;
    EXPECT_EQ(dump.find(NEW_PASSWORD), std::string::npos);
}

// Checks the drawn pixels and not just the state of the views. "ab" is too short and "abcd"
// differs from it, so both marks are invalid and the explanation has something to say.
TEST_F(ProfileSettings, ScreenshotWithThePasswordEditorOpenAndItsMarks) {
    auto* editor = open<TESSEL_ProfileSettingsEditingPasswordCell>(6);
    ASSERT_NE(editor, nullptr);
    typeAndLeave(stage, *editor->mPasswordTxtFieldView, "ab");
    typeAndLeave(stage, *editor->mConfirmPasswordTxtFieldView, "abcd");
    stage.settle();
    ASSERT_TRUE(stage.screen.driver->writePng(
        (testsupport::AccountScreenStage::screenshotFolder() / "profile_settings_password.png")
            .string()));
    // The settings that show no value in their read-only row (news posts, found by friends)
    // keep an empty value label; every picture must have loaded.
    for (std::string const& problem : stage.screen.driver->contentProblems())
        EXPECT_EQ(problem, "a shown Label without text");
    // Both marks show the invalid picture, the titles and the explanation are drawn.
    for (auto const* mark :
         {editor->mPasswordValidImgView.get(), editor->mConfirmationPasswordValidImgView.get()}) {
        ASSERT_FALSE(mark->isHidden());
        EXPECT_TRUE(mark->isHighlighted());
        Rect const box = mark->windowFrame();
        int coloured = 0;
        for (int y = static_cast<int>(box.y); y < static_cast<int>(box.bottom()); ++y) {
            for (int x = static_cast<int>(box.x); x < static_cast<int>(box.right()); ++x) {
                std::array<uint8_t, 4> const p = stage.screen.overlayPixel(x, y);
                // In a grey pixel red and green are about equal, so a difference above 60 counts
                // as colour. More than ten such pixels are needed, so a few stray ones do not pass
                // for a drawn mark.
                coloured += std::abs(int(p[0]) - int(p[1])) > 60;
            }
        }
        EXPECT_GT(coloured, 10) << "the mark is drawn in colour";
    }
    // The explanation's grey words stand out from the dark face.
    Rect const words = editor->mPasswordMatchingLblView->windowFrame();
    int lit = 0;
    for (int y = static_cast<int>(words.y); y < static_cast<int>(words.bottom()); ++y) {
        for (int x = static_cast<int>(words.x); x < static_cast<int>(words.right()); ++x) {
            std::array<uint8_t, 4> const p = stage.screen.overlayPixel(x, y);
            // A pixel counts when red, green and blue are each above 170, which light grey words
            // reach and the dark face behind them does not.
            lit += p[0] > 170 && p[1] > 170 && p[2] > 170;
        }
    }
    EXPECT_GT(lit, 40);
    EXPECT_TRUE(stage.showsLightText(screen->m_PageTitle->windowFrame()));
    // The name row is still read-only while the password editor is open. The shared pointer has to
    // be held here, because the title pointer below points into the row.
    std::shared_ptr<TESSEL_TableViewCell> const nameRow = shownRow(3);
    auto* title = dynamic_cast<TESSEL_ProfileSettingsEditCell*>(nameRow.get());
    ASSERT_TRUE(title && title->mTitleLblView);
    EXPECT_EQ(title->mTitleLblView->text(), text(TESSEL_PROFILE_SETTINGS_REAL_NAME_STR));
}

// ---- Against the account fake, through the real data manager and the root

class ProfileSettingsEndToEnd : public ::testing::Test, public testsupport::SocialUiStage {
protected:
    // The driver works on the root's window, which belongs to the stage underneath, so it is let
    // go before the stage is torn down.
    ~ProfileSettingsEndToEnd() override { driver.reset(); }

    // Every request each server (the backend, the friends and avatar servers) received:
    // method, path, body.
    std::array<std::vector<std::string>, 3> requestLines() const {
        // The three servers stay in separate lists in a fixed order. A caller can then take the
        // lengths before an action and find the new requests at the end of each list.
        std::array<std::vector<std::string>, 3> lines;
        testsupport::LoopbackServer const* const servers[] = {
            &stage.sdk.backend, &stage.accounts->friends(), &stage.accounts->avatar()};
        for (size_t i = 0; i < lines.size(); ++i) {
            for (testsupport::PeerRequest const& request : servers[i]->requests())
                lines[i].push_back(request.method + " " + request.path + " " + request.body);
        }
        return lines;
    }
    // Signs in, opens the social UI's profile, waits for it and presses its edit button.
    Screen* openSettingsFromTheProfile() {
        // Each step that fails gives null, so a test has a single result to assert on before it
        // uses the screen.
        if (!stage.started || !signInAsPlayer())
            return nullptr;
        openRoot();
        if (!root->mainWindow())
            return nullptr;
        driver = std::make_unique<platform::ui::UiDriver>(*root->mainWindow());
        driver->settle();
        if (!driver->tap(TESSEL_Text(TESSEL_CAT_PROFILE_STR)))
            return nullptr;
        auto* const profile =
            dynamic_cast<TESSEL_ProfileViewController*>(root->currentViewController());
        // Kept for the test that compares the profile of the two screens.
        profileScreen = profile;
        // Being on the profile screen is not enough: the user and its record arrive later from the
        // servers. The table must be visible too, as its first row holds the edit button. The null
        // check is in here because the cast above may have failed.
        auto const loaded = [&] {
            driver->settle();
            return profile && profile->mCurrentUser && profile->mCurrentUser->profile &&
                   !profile->mMainTableView->isHidden();
        };
        if (!stage.sdk.tickUntil(loaded))
            return nullptr;
        auto* const header = dynamic_cast<TESSEL_ProfileInfoCell*>(
            profile->mMainTableView->cellForRow(IndexPath{0, 0}));
        // The button is tapped at its centre in the window, so the press takes the player's way
        // through the profile screen and the root. The settings screen is not built by the test.
        if (!header || !header->mEditButton ||
            !driver->tap(header->mEditButton->windowFrame().center()))
            return nullptr;
        driver->settle();
        return dynamic_cast<Screen*>(root->currentViewController());
    }
    std::unique_ptr<platform::ui::UiDriver> driver;
    TESSEL_ProfileViewController* profileScreen = nullptr;
};

// Shows that the settings screen gets its profile from the profile screen when it is opened by the
// button, and that the values fetched from the servers reach its rows.
TEST_F(ProfileSettingsEndToEnd, TheProfilesEditButtonOpensTheSettingsWithTheProfileShown) {
    Screen* const settings = openSettingsFromTheProfile();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(root->getCurrentScreen(), 5);
    // The profile the profile screen shows is the one edited.
    EXPECT_EQ(settings->mMyProfile, profileScreen->mCurrentUser);
    ASSERT_TRUE(settings->mMyProfile && settings->mMyProfile->email);
    auto* const email = dynamic_cast<TESSEL_ProfileSettingsEditCell*>(
        settings->mMainTableView->cellForRow(IndexPath{0, 1}));
    ASSERT_TRUE(email && email->mValueLblView);
    // Compared with the fetched profile and not with a fixed text, since the address comes from
    // the account server.
    EXPECT_EQ(email->mValueLblView->text(), *settings->mMyProfile->email);
    EXPECT_NE(driver->find(TESSEL_Text(TESSEL_PROFILE_SETTINGS_TAB_STR)), nullptr);
    EXPECT_NE(driver->find(TESSEL_Text(TESSEL_PROFILE_SETTINGS_PASSWORD_STR)), nullptr);
}

// Saves each of the nine rows once and looks for the matching request among those the servers
// received. The cases run in one session, one after the other, with the log captured throughout.
TEST_F(ProfileSettingsEndToEnd, EachSettingTheScreenSavesReachesTheAccountServers) {
    Screen* const screen = openSettingsFromTheProfile();
    ASSERT_NE(screen, nullptr);
    // The social-network session is the agent's; the screen's question is answered here so the
    // search setting can go.
    screen->mCalls.isFBLoggedIn = [] { return true; };
    testing::internal::CaptureStderr();
    sdk::SetDebugEnabled(true);

    struct Case {
        char const* name;
        int row;
        std::function<void(TESSEL_ProfileSettingsEditingCell&)> edit;
        char const* request;  // the method and path the change reaches
        // A piece of text that has to be in the same request line as the method and path. The
        // name, gender and mobile number go to one path, so only the body tells those three apart.
        std::string bodyHolds;
    };
    Case const cases[] = {
        {"password", 6,
         [](TESSEL_ProfileSettingsEditingCell& e) {
             auto& p = dynamic_cast<TESSEL_ProfileSettingsEditingPasswordCell&>(e);
             p.mPasswordTxtFieldView->setText(NEW_PASSWORD);
             p.mConfirmPasswordTxtFieldView->setText(NEW_PASSWORD);
         },
         "PUT /user/api/core/changeUserPassword", ""},
        {"e-mail hidden", 1,
         [](TESSEL_ProfileSettingsEditingCell& e) {
             dynamic_cast<TESSEL_ProfileSettingsEditingEmailCell&>(e).privateBtnPressed();
         },
         "PUT /user/api/core/changeEmailOptinStatus", ""},
        {"privacy private", 0,
         [](TESSEL_ProfileSettingsEditingCell& e) {
             dynamic_cast<TESSEL_ProfileSettingsEditingPrivacyCell&>(e).privateBtnPressed();
         },
         "POST /friends/user/", ""},
        {"social search yes", 7,
         [](TESSEL_ProfileSettingsEditingCell& e) {
             dynamic_cast<TESSEL_ProfileSettingsEditingFacebookCell&>(e).searchYesBtnPressed();
         },
         "PUT /user/api/core/changeFacebookOptinStatus", ""},
        {"avatar", 2,
         [](TESSEL_ProfileSettingsEditingCell& e) {
             auto& image = dynamic_cast<TESSEL_ProfileSettingsEditingImageCell&>(e);
             // Takes the first tile found; which avatar is sent does not matter here, only that
             // the avatar server is asked.
             for (auto const& view : image.subviews()) {
                 if (auto* tile = dynamic_cast<TESSEL_AvatarView*>(view.get())) {
                     image.avatarSelected(tile, nullptr);
                     break;
                 }
             }
         },
         "POST /avatar/", ""},
        {"real name", 3,
         [](TESSEL_ProfileSettingsEditingCell& e) {
             dynamic_cast<TESSEL_ProfileSettingsEditingTextCell&>(e).mTextFieldView->setText(
                 "Nia Vale");
         },
         "POST /user/api/core/changeUserProfile", R"("firstName":"Nia","lastName":"Vale")"},
        {"gender", 4,
         [](TESSEL_ProfileSettingsEditingCell& e) {
             dynamic_cast<TESSEL_ProfileSettingsEditingGenderCell&>(e).maleBtnPressed();
         },
         "POST /user/api/core/changeUserProfile", R"("gender":"male")"},
        {"mobile number", 5,
         [](TESSEL_ProfileSettingsEditingCell& e) {
             dynamic_cast<TESSEL_ProfileSettingsEditingTextCell&>(e).mTextFieldView->setText(
                 "5551234567");
         },
         "POST /user/api/core/changeUserProfile", R"("mobileNumber":"(555) 123-4567")"},
        {"news posting", 8,
         [](TESSEL_ProfileSettingsEditingCell& e) {
             dynamic_cast<TESSEL_ProfileSettingsEditingAutoPostingCell&>(e).gamesPlayedBtnPressed();
         },
         "POST /user/api/core/changePostStoryPrivacySettings",
         R"("categoryLabel":"corvid_gameplay","status":"1")"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted anew for each case, so a request made by an earlier setting cannot satisfy this
        // one.
        std::array<std::vector<std::string>, 3> const before = requestLines();
        screen->editSetting(IndexPath{0, c.row});
        driver->settle();
        auto* editor = screen->mCurrentEditingCell.lock().get();
        ASSERT_NE(editor, nullptr);
        c.edit(*editor);
        editor->saveBtnPressed();
        // The editor closes on any answer, a refusal included, so this only ends the wait. Whether
        // the right request went out is decided by the search below.
        ASSERT_TRUE(stage.sdk.tickUntil([&] { return !screen->mCurrentEditingRow; }));
        std::array<std::vector<std::string>, 3> const after = requestLines();
        std::vector<std::string> sent;
        // Each server's list only grows at its end, so what lies beyond the earlier length is what
        // this save sent.
        for (size_t i = 0; i < after.size(); ++i)
            sent.insert(sent.end(), after[i].begin() + static_cast<long>(before[i].size()),
                        after[i].end());
        bool reached = false;
        // Both texts must be in one and the same line. Finding the path in one request and the
        // body text in another is not enough.
        for (std::string const& line : sent)
            reached = reached || (line.find(c.request) != std::string::npos &&
                                  line.find(c.bodyHolds) != std::string::npos);
        EXPECT_TRUE(reached) << testing::PrintToString(sent);
    }
    // Leaves the settings through the root while the log is still being captured, so whatever is
    // logged on closing is searched for the password as well.
    root->goBackToPreviousScreen();
    sdk::SetDebugEnabled(false);
    std::string const logged = testing::internal::GetCapturedStderr();
    EXPECT_EQ(logged.find(NEW_PASSWORD), std::string::npos) << logged;
}

}  // namespace
