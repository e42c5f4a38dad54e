// The rows of the profile settings screen: a read-only row showing one setting with its edit
// button, its avatar variant, and one editor row per kind of setting. An editor holds the value
// being edited, tells the screen when it changes, and on Save asks the screen to collect and
// send it. Each row is made from the layout named like its class and reused under the
// identifier the screen dequeues it by.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "sdk/requests/IdentityRecords.h"
#include "sdk/screens/TESSEL_GameView.h"
#include "sdk/screens/TESSEL_TableViewCell.h"
#include "sdk/screens/UnderlinedLabel.h"
#include "sdk/social/PictureImageCache.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TESSEL_ProfileSettingsEditingCell;

// What the settings screen hears from its rows. The screen is also the delegate of the text
// fields of the real-name, mobile-number and password editors, so it sees their typing and
// editing (the typing caps and the password marks are its).
class TESSEL_ProfileSettingsCellDelegate : public virtual TESSEL_TableViewCellDelegate,
                                           public platform::ui::TextFieldDelegate {
public:
    // A read-only row's edit button.
    virtual void editSetting(platform::ui::IndexPath const& indexPath) = 0;
    // An editor's value changed: the screen copies it into its working profile.
    virtual void cellModified(TESSEL_ProfileSettingsEditingCell& cell) = 0;
    // An editor's Save, after cellModified.
    virtual void saveCell(platform::ui::IndexPath const& indexPath) = 0;
    virtual void hideKeyboard() = 0;
};

// What the social-network editor asks of the data manager; a test gives its own and posts the
// DM_FB_LOGIN / DM_FB_LOGOUT answers itself.
struct TESSEL_ProfileSettingsCalls {
    std::function<bool()> isFBLoggedIn;
    std::function<void()> fbLogin;
    std::function<void()> fbLogout;

    // The shared data manager's.
    static TESSEL_ProfileSettingsCalls sdk();
};

// The settings rows' avatar picture: the default picture at once, the one at the address when
// the picture cache answers; a new address or the row going away drops the earlier ask.
class TESSEL_SettingsIconLoader {
public:
    ~TESSEL_SettingsIconLoader();
    void load(std::shared_ptr<platform::ui::ImageView> const& view,
              std::optional<std::string> const& url);
    // The picture of the answer, or the default one when it has none.
    static void show(platform::ui::ImageView* view, PictureReply const& reply);

    static constexpr char DEFAULT_ICON[] = "default_avatar_40x40.png";

private:
    void cancel();

    std::shared_ptr<char const> m_asker;
};

// ---- Read-only rows

class TESSEL_ProfileSettingsEditCell : public TESSEL_TableViewCell {
public:
    static constexpr char REUSE_IDENTIFIER[] = "CellProfileEdit";
    static constexpr float WIDTH = 320;
    static constexpr float HEIGHT = 45;

    explicit TESSEL_ProfileSettingsEditCell(std::string reuseIdentifier = REUSE_IDENTIFIER);
    char const* kind() const override { return "TESSEL_ProfileSettingsEditCell"; }

    static std::string getNibName() { return "TESSEL_ProfileSettingsEditCell"; }
    static std::shared_ptr<TESSEL_TableViewCell> createCell();

    // Both title the edit button.
    void initialize() override;
    void viewWillAppear(bool animated) override;

    // The title label takes the text's width; the value label keeps its gap to the title and
    // its right edge.
    void setTitle(std::string const& title);
    // The value label's text (empty for none).
    virtual void setValue(std::optional<std::string> const& value);

    void editBtnPressed();
    // The screen's hideKeyboard.
    void hideKeyboard();
    // Nothing here: editors with fields resign them first.
    virtual void hideKeyboard(platform::ui::View* sender);

    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

    std::shared_ptr<platform::ui::Label> mTitleLblView;
    std::shared_ptr<platform::ui::Label> mValueLblView;
    std::shared_ptr<platform::ui::Button> mEditBtnView;

    // A row's title label at the top left of its layout, given to its outlet.
    static void addTitleLabel(TESSEL_ProfileSettingsEditCell& cell,
                              platform::ui::LayoutBuilder& own);

protected:
    TESSEL_ProfileSettingsCellDelegate* owner() const;

private:
    void titleEditButton();
};

class TESSEL_ProfileSettingsEditImageCell : public TESSEL_ProfileSettingsEditCell {
public:
    static constexpr char REUSE_IDENTIFIER[] = "CellProfileImageEdit";
    static constexpr float HEIGHT = 63;

    TESSEL_ProfileSettingsEditImageCell();
    char const* kind() const override { return "TESSEL_ProfileSettingsEditImageCell"; }

    static std::string getNibName() { return "TESSEL_ProfileSettingsEditImageCell"; }
    static std::shared_ptr<TESSEL_TableViewCell> createCell();

    // The default picture at once, then the one at the address.
    void setIcon(std::optional<std::string> const& url);
    void iconUrlDoneLoading(PictureReply const& reply);

    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;

    std::shared_ptr<platform::ui::ImageView> mIconImgView;

private:
    TESSEL_SettingsIconLoader mIconLoader;
};

// ---- Editors

// The base of the editors: not selectable, a Save button that has the screen collect the value
// and send it.
class TESSEL_ProfileSettingsEditingCell : public TESSEL_ProfileSettingsEditCell {
public:
    explicit TESSEL_ProfileSettingsEditingCell(std::string reuseIdentifier);
    char const* kind() const override { return "TESSEL_ProfileSettingsEditingCell"; }

    // Not the read-only row's: no edit button, the Save button titled.
    void initialize() override;
    void viewWillAppear(bool animated) override;

    // cellModified with the row, then saveCell with its index path.
    virtual void saveBtnPressed();
    // Nothing here; editors that keep the value they were opened with put it back.
    virtual void cancelEditingCell();

    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

    std::shared_ptr<platform::ui::Button> mSaveBtnView;

    // The Save button at the bottom right of a layout of the height.
    static void addSaveButton(TESSEL_ProfileSettingsEditingCell& cell,
                              platform::ui::LayoutBuilder& own, float height);

protected:
    // Tells the screen the value changed.
    void notifyModified();

private:
    void titleSaveButton();
};

// Two exclusive choices, public (0) and private (2): the profile's privacy and whether the
// e-mail address may be searched for.
class TESSEL_ProfileSettingsPrivacyChoiceCell : public TESSEL_ProfileSettingsEditingCell {
public:
    using TESSEL_ProfileSettingsEditingCell::TESSEL_ProfileSettingsEditingCell;

    static constexpr int CHOICE_PUBLIC = 0;
    static constexpr int CHOICE_PRIVATE = 2;

    void publicBtnPressed();
    void privateBtnPressed();
    void privacyChanged();

    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

    std::shared_ptr<platform::ui::Button> mPublicBtn;
    std::shared_ptr<platform::ui::Button> mPrivateBtn;
    std::shared_ptr<platform::ui::Label> mPublicLabel;
    std::shared_ptr<platform::ui::Label> mPrivateLabel;
    int mPrivacySelected = CHOICE_PUBLIC;

protected:
    // Stores the value and selects its button (neither for another value), then tells the
    // screen.
    void selectChoice(int value);
};

class TESSEL_ProfileSettingsEditingPrivacyCell : public TESSEL_ProfileSettingsPrivacyChoiceCell {
public:
    static constexpr char REUSE_IDENTIFIER[] = "CellEditPrivacy";
    static constexpr float HEIGHT = 106;

    TESSEL_ProfileSettingsEditingPrivacyCell()
        : TESSEL_ProfileSettingsPrivacyChoiceCell(REUSE_IDENTIFIER) {}
    char const* kind() const override { return "TESSEL_ProfileSettingsEditingPrivacyCell"; }

    static std::string getNibName() { return "TESSEL_ProfileSettingsEditingPrivacyCell"; }
    static std::shared_ptr<TESSEL_TableViewCell> createCell();

    void initialize() override;
    void viewWillAppear(bool animated) override;

    // 0 public, 2 private.
    int getPrivacy() const { return mPrivacySelected; }
    void setPrivacy(int privacy) { selectChoice(privacy); }

    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;

    std::shared_ptr<platform::ui::Label> mPrivacyDescription;

private:
    void setTexts();
};

class TESSEL_ProfileSettingsEditingEmailCell : public TESSEL_ProfileSettingsPrivacyChoiceCell {
public:
    static constexpr char REUSE_IDENTIFIER[] = "CellEditEmail";
    static constexpr float HEIGHT = 111;

    TESSEL_ProfileSettingsEditingEmailCell()
        : TESSEL_ProfileSettingsPrivacyChoiceCell(REUSE_IDENTIFIER) {}
    char const* kind() const override { return "TESSEL_ProfileSettingsEditingEmailCell"; }

    static std::string getNibName() { return "TESSEL_ProfileSettingsEditingEmailCell"; }
    static std::shared_ptr<TESSEL_TableViewCell> createCell();

    void initialize() override;
    // Also fits each choice label's height to its text.
    void viewWillAppear(bool animated) override;

    // 0 visible, 2 hidden.
    int getEmailPrivacy() const { return mPrivacySelected; }
    void setEmailPrivacy(int privacy) { selectChoice(privacy); }

private:
    void setTexts();
};

// The avatar gallery: tiles five to a line under the chosen picture.
class TESSEL_ProfileSettingsEditingImageCell : public TESSEL_ProfileSettingsEditingCell,
                                               public TESSEL_AvatarViewDelegate {
public:
    static constexpr char REUSE_IDENTIFIER[] = "CellEditImage";
    static constexpr int COLUMNS = 5;
    static constexpr float TILES_TOP = 55;
    static constexpr float TILE_GAP = 4;

    TESSEL_ProfileSettingsEditingImageCell();
    ~TESSEL_ProfileSettingsEditingImageCell() override;
    char const* kind() const override { return "TESSEL_ProfileSettingsEditingImageCell"; }

    static std::string getNibName() { return "TESSEL_ProfileSettingsEditingImageCell"; }
    static std::shared_ptr<TESSEL_TableViewCell> createCell();

    // The editor's height for a gallery of n avatars: 55 + 63 per started line of five.
    static float getNewHeight(int numAvatars);

    // The chosen tile's avatar, or nothing.
    std::optional<IdentityAvatar> getSelectedAvatar() const;
    void addAvatar(IdentityAvatar const& avatar);
    void removeAvatars();
    void avatarSelected(TESSEL_AvatarView* avatar,
                        std::shared_ptr<platform::Bitmap const> image) override;

    void setIcon(std::optional<std::string> const& url);
    void iconUrlDoneLoading(PictureReply const& reply);

    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;

    std::shared_ptr<platform::ui::ImageView> mIconImgView;
    int mNumAvatars = 0;
    // One of the row's own tiles, or null.
    TESSEL_AvatarView* selectedAvatar = nullptr;

private:
    TESSEL_SettingsIconLoader mIconLoader;
};

// One line of text: the real name or the mobile number (the screen sets the keyboard and caps).
class TESSEL_ProfileSettingsEditingTextCell : public TESSEL_ProfileSettingsEditingCell {
public:
    static constexpr char REUSE_IDENTIFIER[] = "CellEditText";
    static constexpr float HEIGHT = 95;

    TESSEL_ProfileSettingsEditingTextCell();
    char const* kind() const override { return "TESSEL_ProfileSettingsEditingTextCell"; }

    static std::string getNibName() { return "TESSEL_ProfileSettingsEditingTextCell"; }
    static std::shared_ptr<TESSEL_TableViewCell> createCell();

    // The field's text.
    std::string getValue() const;
    // A text becomes the value the editor was opened with and fills the field; none changes
    // nothing.
    void setValue(std::optional<std::string> const& value) override;
    // The opened-with text back in the field, and the screen told.
    void cancelEditingCell() override;
    using TESSEL_ProfileSettingsEditCell::hideKeyboard;
    // Tells the screen, resigns the field, then the screen's hideKeyboard.
    void hideKeyboard(platform::ui::View* sender) override;
    // The screen also becomes the field's delegate.
    void setMDelegate(TESSEL_TableViewCellDelegate* delegate) override;

    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;

    std::shared_ptr<platform::ui::TextField> mTextFieldView;
    std::optional<std::string> mInitialValue;
};

class TESSEL_ProfileSettingsEditingGenderCell : public TESSEL_ProfileSettingsEditingCell {
public:
    static constexpr char REUSE_IDENTIFIER[] = "CellEditGender";
    static constexpr float HEIGHT = 83;

    TESSEL_ProfileSettingsEditingGenderCell();
    char const* kind() const override { return "TESSEL_ProfileSettingsEditingGenderCell"; }

    static std::string getNibName() { return "TESSEL_ProfileSettingsEditingGenderCell"; }
    static std::shared_ptr<TESSEL_TableViewCell> createCell();

    void initialize() override;
    void viewWillAppear(bool animated) override;

    // 0 male, 1 female, 2 neither selected.
    int getGender() const;
    // Remembered as the opened-with value; selects male for 0, female for 1, neither otherwise.
    void setGender(int gender);
    void maleBtnPressed();
    void femaleBtnPressed();
    void cancelEditingCell() override;

    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

    std::shared_ptr<platform::ui::Button> mMaleBtnView;
    std::shared_ptr<platform::ui::Button> mFemaleBtnView;
    std::shared_ptr<platform::ui::Label> mMaleLblView;
    std::shared_ptr<platform::ui::Label> mFemaleLblView;
    int mInitialValue = 2;

private:
    void setTexts();
    void select(int gender);
};

// The new password typed twice, with a mark and an explanation for each field. Both fields
// are secure; their texts are read only by the screen's collecting.
class TESSEL_ProfileSettingsEditingPasswordCell : public TESSEL_ProfileSettingsEditingCell {
public:
    static constexpr char REUSE_IDENTIFIER[] = "CellEditPassword";
    static constexpr float HEIGHT = 170;

    // What is wrong with a field: the password's codes 0, 1, 2, 4; the confirmation's 0, 1, 3.
    enum Validity : int {
        VALID = 0,
        BAD_LENGTH = 1,
        HAS_SPACES = 2,
        DOES_NOT_MATCH = 3,
        BAD_CHARACTERS = 4,
    };

    TESSEL_ProfileSettingsEditingPasswordCell();
    // The typed passwords go with the row.
    ~TESSEL_ProfileSettingsEditingPasswordCell() override;
    char const* kind() const override { return "TESSEL_ProfileSettingsEditingPasswordCell"; }

    static std::string getNibName() { return "TESSEL_ProfileSettingsEditingPasswordCell"; }
    static std::shared_ptr<TESSEL_TableViewCell> createCell();

    void initialize() override;
    void viewWillAppear(bool animated) override;

    // The code of the password field's text, shown.
    void checkPasswordValidity();
    // The code of the confirmation against the password, shown.
    void checkConfirmValidity();
    void setPasswordValidity(int code);
    void setConfirmPasswordValidImage(int code);
    void hideValidImages();
    // Marks hidden, both fields emptied, neither counted as edited.
    void resetCell();
    void setPasswordEdited() { mPasswordEdited = true; }
    void setConfirmEdited() { mConfirmEdited = true; }
    bool hasPasswordBeenEdited() const { return mPasswordEdited; }
    bool hasConfirmBeenEdited() const { return mConfirmEdited; }

    // The codes, as the checks compute them.
    static int passwordValidity(std::string const& password);
    static int confirmValidity(std::string const& password, std::string const& confirmation);

    // Checks both fields (a password changed without leaving its field would otherwise keep
    // a stale mark) and sends only when neither mark is invalid; the keyboard goes either way.
    void saveBtnPressed() override;
    using TESSEL_ProfileSettingsEditCell::hideKeyboard;
    // Both fields resign, then the screen's hideKeyboard.
    void hideKeyboard(platform::ui::View* sender) override;
    // The screen also becomes both fields' delegate.
    void setMDelegate(TESSEL_TableViewCellDelegate* delegate) override;

    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;

    std::shared_ptr<platform::ui::TextField> mPasswordTxtFieldView;
    std::shared_ptr<platform::ui::TextField> mConfirmPasswordTxtFieldView;
    // Normal image the valid mark, highlighted image the invalid one.
    std::shared_ptr<platform::ui::ImageView> mPasswordValidImgView;
    std::shared_ptr<platform::ui::ImageView> mConfirmationPasswordValidImgView;
    std::shared_ptr<platform::ui::Label> mPasswordDescLblView;
    std::shared_ptr<platform::ui::Label> mPasswordMatchingLblView;
    std::shared_ptr<platform::ui::Label> mPasswordFieldLabel;
    std::shared_ptr<platform::ui::Label> mPasswordConfirmLabel;
    platform::ui::Rect mPasswordDescLabelOrigFrame;
    bool mPasswordEdited = false;
    bool mConfirmEdited = false;

    static constexpr char VALID_MARK[] = "password_valid_mark.png";
    static constexpr char INVALID_MARK[] = "password_invalid_mark.png";

private:
    void setCaptions();
    void wordPasswordProblem();
    void wordConfirmProblem();

    // The codes shown, so the explanations are worded again for them when the row reappears.
    int mPasswordCode = BAD_LENGTH;
    int mConfirmCode = DOES_NOT_MATCH;
};

// Whether friends on the social network may find the player, and the link that logs in to
// the social network or out of it.
class TESSEL_ProfileSettingsEditingFacebookCell : public TESSEL_ProfileSettingsEditingCell {
public:
    static constexpr char REUSE_IDENTIFIER[] = "CellEditFacebook";
    static constexpr float HEIGHT = 136;

    // The server's values: 0 not set, 1 no, 2 yes.
    static constexpr int SEARCHABLE_NONE = 0;
    static constexpr int SEARCHABLE_NO = 1;
    static constexpr int SEARCHABLE_YES = 2;

    TESSEL_ProfileSettingsEditingFacebookCell();
    // Stops observing an answer still awaited.
    ~TESSEL_ProfileSettingsEditingFacebookCell() override;
    char const* kind() const override { return "TESSEL_ProfileSettingsEditingFacebookCell"; }

    static std::string getNibName() { return "TESSEL_ProfileSettingsEditingFacebookCell"; }
    static std::shared_ptr<TESSEL_TableViewCell> createCell();

    void initialize() override;
    void viewWillAppear(bool animated) override;

    // 1 when no is selected, else 2 when yes is, else 0.
    int getSearchable() const;
    // Selects yes for 2, no for 1, neither otherwise, then tells the screen.
    void setSearchable(int searchable);
    void searchYesBtnPressed() { setSearchable(SEARCHABLE_YES); }
    void searchNoBtnPressed() { setSearchable(SEARCHABLE_NO); }
    // The server's value; 0 counts as yes.
    void setSearchableFetched(int searchable);
    // Whether the data manager has a social-network session, and the link's text for it.
    void checkLogInState();
    void loginBtnPressed() { toggleLoginState(); }
    // Logs out when logged in, else logs in, and awaits the answer.
    void toggleLoginState();
    void handleFBLogin(platform::Value const& userInfo);
    void handleFBLogout(platform::Value const& userInfo);

    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

    std::shared_ptr<platform::ui::Button> mSearchYes;
    std::shared_ptr<platform::ui::Button> mSearchNo;
    std::shared_ptr<platform::ui::Label> mSearchYesLabel;
    std::shared_ptr<platform::ui::Label> mSearchNoLabel;
    std::shared_ptr<UnderlinedLabel> mLogin;
    bool mLoggedIn = false;
    int mSearchableFetched = SEARCHABLE_NONE;
    TESSEL_ProfileSettingsCalls mCalls = TESSEL_ProfileSettingsCalls::sdk();

private:
    void setTexts();
    void showLinkText();
};

// Which of the player's doings are posted to the news feed on their own: three toggles.
class TESSEL_ProfileSettingsEditingAutoPostingCell : public TESSEL_ProfileSettingsEditingCell {
public:
    static constexpr char REUSE_IDENTIFIER[] = "CellEditAutoPost";
    static constexpr float HEIGHT = 136;

    TESSEL_ProfileSettingsEditingAutoPostingCell();
    char const* kind() const override { return "TESSEL_ProfileSettingsEditingAutoPostingCell"; }

    static std::string getNibName() { return "TESSEL_ProfileSettingsEditingAutoPostingCell"; }
    static std::shared_ptr<TESSEL_TableViewCell> createCell();

    void initialize() override;
    void viewWillAppear(bool animated) override;

    // Each flips its toggle and tells the screen.
    void scoresBtnPressed();
    void achievementsBtnPressed();
    void gamesPlayedBtnPressed();

    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

    std::shared_ptr<platform::ui::Button> mButScores;
    std::shared_ptr<platform::ui::Button> mButAchievements;
    std::shared_ptr<platform::ui::Button> mButGamesPlayed;
    std::shared_ptr<platform::ui::Label> mLblScores;
    std::shared_ptr<platform::ui::Label> mLblAchievements;
    std::shared_ptr<platform::ui::Label> mLblGamesPlayed;
    std::shared_ptr<platform::ui::Label> mLblDescription;

private:
    void setTexts();
    void flip(platform::ui::Button* button);
};
