// The signed-in player's settings, screen 5 of the social UI: one table of nine settings, each a
// read-only row with an edit button; editing turns one row into its editor, whose Save sends
// exactly one change through the data manager and closes the editor when the answer comes.
// A change the server refuses leaves the shown profile as it was. A typed new password lives
// only in the password editor's secure fields and, between Save and the request, in the working
// copy; it is wiped after every answer, when the editor closes and when the screen goes.
// Main thread only.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "sdk/requests/IdentityRecords.h"
#include "sdk/screens/TESSELUIViewController.h"
#include "sdk/screens/TESSEL_PopupErrorMessageViewController.h"
#include "sdk/screens/TESSEL_PopupResultsLoadingViewController.h"
#include "sdk/screens/TESSEL_ProfileSettingsRows.h"
#include "sdk/screens/TESSEL_ProfileViewController.h"
#include "sdk/screens/TESSEL_RootPieces.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/social/TESSEL_MyProfile.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class TESSEL_ProfileSettingsViewController : public TESSELUIViewController,
                                             public platform::ui::LayoutOwner,
                                             public platform::ui::TableViewDataSource,
                                             public platform::ui::TableViewDelegate,
                                             public TESSEL_ProfileSettingsCellDelegate,
                                             public TESSEL_ProfileSettingsScreenOps,
                                             public TESSEL_PopupResultsLoadingDelegate,
                                             public TESSEL_PopupErrorMessageDelegate {
public:
    static constexpr char LAYOUT_NAME[] = "TESSEL_ProfileSettingsViewController";
    static constexpr float WIDTH = 320;
    static constexpr float HEIGHT = 400;

    // The settings, one row each, in table order.
    enum Row {
        ROW_PRIVACY = 0,
        ROW_EMAIL = 1,
        ROW_AVATAR = 2,
        ROW_REAL_NAME = 3,
        ROW_GENDER = 4,
        ROW_MOBILE = 5,
        ROW_PASSWORD = 6,
        ROW_SOCIAL_SEARCH = 7,
        ROW_AUTO_POST = 8,
        ROW_COUNT = 9,
    };
    // Which typing limit applies to the field being edited.
    enum TextFieldType {
        FIELD_MOBILE = 0,
        FIELD_NONE = 2,
        FIELD_PASSWORD = 3,
        FIELD_REAL_NAME = 4,
    };
    // The kinds the data manager's settings save takes.
    enum SettingKind {
        KIND_PASSWORD = 0,
        KIND_AVATAR = 1,
        KIND_REAL_NAME = 2,
        KIND_GENDER = 4,
        KIND_EMAIL = 6,
        KIND_MOBILE = 7,
        KIND_PRIVACY = 8,
        KIND_SOCIAL_SEARCH = 9,
        KIND_AUTO_POST = 12,
    };
    // The longest first or last name the server keeps.
    static constexpr size_t REAL_NAME_MAX_LENGTH = 64;
    static constexpr float READ_ONLY_HEIGHT = 45;
    static constexpr float READ_ONLY_AVATAR_HEIGHT = 63;

    explicit TESSEL_ProfileSettingsViewController(
        std::string layoutName = LAYOUT_NAME,
        TESSEL_ProfileCalls calls = TESSEL_ProfileCalls::sdk());
    ~TESSEL_ProfileSettingsViewController() override;

    char const* screenClassName() const { return "TESSEL_ProfileSettingsViewController"; }
    std::string const& getNibName() const { return mNibName; }

    // The profile to show; the working copy starts as a copy of it.
    void setMMyProfile(std::shared_ptr<TESSEL_MyProfile> profile) override;

    // ---- Screen hooks
    std::string getNavTitle() override;
    void viewWillAppear(bool animated) override;
    void openingView() override;
    void closingView() override;
    void resumingView() override;
    void orientationChanged() override;
    void reloadData() override;
    void resetFrames();

    // ---- What the rows call
    void editSetting(platform::ui::IndexPath const& path) override;
    void cellModified(TESSEL_ProfileSettingsEditingCell& cell) override;
    void saveCell(platform::ui::IndexPath const& path) override;
    void hideKeyboard() override;

    // ---- Text fields of the editors (the rows make the screen their delegate)
    bool shouldChangeCharacters(platform::ui::TextField& field, size_t location, size_t length,
                                std::string const& replacement) override;
    void textFieldDidBeginEditing(platform::ui::TextField& field) override;
    void textFieldDidEndEditing(platform::ui::TextField& field) override;
    bool textFieldShouldReturn(platform::ui::TextField& field) override;

    // ---- Table
    int numberOfRows(platform::ui::TableView& table, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                            platform::ui::IndexPath path) override;
    float heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
    std::optional<platform::ui::IndexPath> willSelectRow(platform::ui::TableView& table,
                                                         platform::ui::IndexPath path) override;

    // ---- Back button
    void backBtnPressed();
    void backTouchDown();
    void backTouchUp();

    // ---- Data-manager answer and popups
    void handleSaveProfileRetrieved(platform::Value const& userInfo);
    void resultsLoadingCancelled() override;
    bool errorPopupClickedButtonAtIndex(int index) override;
    using TESSEL_PopupErrorMessageDelegate::errorPopupClickedButtonAtIndex;

    // ---- LayoutOwner
    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

    // The shift that keeps an editor's field above the keyboard, in points, for the UI mode
    // and status-bar orientation (3 and 4 are the landscape ones). fieldParentX, fieldParentY
    // and fieldParentWidth are the field's parent view in window coordinates, fieldX the
    // field's own window x, contentX and contentY the content view's window origin.
    static float keyboardShift(int uiMode, int orientation, bool landscape, float fieldParentX,
                               float fieldParentY, float fieldParentWidth, float fieldX,
                               float contentX, float contentY);

    // ---- State
    std::shared_ptr<platform::ui::TableView> mMainTableView;
    std::shared_ptr<platform::ui::View> mContentView;
    std::shared_ptr<platform::ui::View> m_BackView;
    std::shared_ptr<platform::ui::Label> m_PageTitle;
    std::optional<platform::ui::IndexPath> mCurrentEditingRow;
    int mCurrentTextFieldType = FIELD_NONE;
    platform::ui::Point mContentOffset;
    bool mJumpToContentOffset = false;
    // The editor row on show; the table owns it.
    std::weak_ptr<TESSEL_ProfileSettingsEditingCell> mCurrentEditingCell;
    std::shared_ptr<TESSEL_MyProfile> mMyProfile;
    std::shared_ptr<TESSEL_MyProfile> mTempModificationProfile;
    std::optional<IdentityAvatarGallery> mAvatarGallery;
    bool resetPassword = false;
    float mKeyboardScrollViewOffset = 0;
    bool mAddedKeyboardScrollViewOffset = false;
    std::shared_ptr<platform::ui::View> mBackBtnNotPressed;
    std::shared_ptr<platform::ui::View> mBackBtnPressed;
    // The touch over the back images.
    std::shared_ptr<platform::ui::Button> mBackButton;
    TESSEL_ProfileCalls mCalls;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    TESSEL_ProfileSettingsEditingCell* currentEditor() const;
    // The editor row: its read-only value and the working copy's setting put in.
    void setUpEditor(TESSEL_ProfileSettingsEditingCell& cell, int row);
    void refreshPasswordEditor(TESSEL_ProfileSettingsEditingPasswordCell& cell);
    std::string readOnlyValue(int row) const;
    // Shows the refusal popup for a value that cannot be sent.
    void refuse(TESSEL_StringKey message);
    // Sends one change; values are wiped once the data manager has them.
    void send(int kind, platform::Value values);
    // Leaves edit mode: typed passwords go from the editor and the working copy.
    void closeEditor();
    void wipePasswords();
    void stopObservingSave();

    std::string mNibName;
    // The shown profile as it was before the change in flight, put back when it is refused.
    std::shared_ptr<TESSEL_MyProfile> mBeforeSave;
    // The avatar editor had a tile picked since it opened.
    bool mAvatarChosen = false;
};
