/*
 * Shows the player's settings as a table in which one row at a time can turn into an editor. The
 * screen keeps two profiles, the shown one and a working copy, and fills its rows from the working
 * copy. Editing rebuilds the table around mCurrentEditingRow; the editor's changes return through
 * cellModified into the working copy, and saveCell then turns that copy into a request, so
 * cellModified has to come first. The answer arrives as a notification: an accepted change is
 * copied onto the shown profile, a refused one is undone from the snapshot taken before sending.
 * Keyboard handling shifts the table and switches its scrolling off while a field is being edited.
 */
#include "sdk/screens/TESSEL_ProfileSettingsViewController.h"

#include "platform/app/NotificationCenter.h"
#include "platform/foundation/UnicodeText.h"
#include "platform/ui/OutletTable.h"
#include "sdk/core/CoreLog.h"
#include "sdk/requests/SignInChains.h"
#include "sdk/screens/TESSELUIMainViewController.h"
#include "sdk/screens/TESSEL_FormRules.h"
#include "sdk/screens/TESSEL_PopupMessageManager.h"
#include "sdk/screens/TESSEL_ScreenTop.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/screens/TESSEL_TableViewCell.h"
#include "sdk/screens/TESSEL_UILayout.h"
#include "sdk/screens/TESSEL_Utilities.h"
#include "sdk/social/TESSEL_DataManager.h"

#include <algorithm>
#include <utility>

using platform::Value;
using platform::ui::IndexPath;
using platform::ui::outletRow;
using platform::ui::OutletTable;
using platform::ui::Point;
using platform::ui::Rect;
using platform::ui::TableView;
using platform::ui::TableViewCell;
using platform::ui::TextField;
using platform::ui::View;

namespace {

// The outlet names are used by the built-in layout, which hands the views out, and by the outlet
// table, which stores them, so a name changed here changes on both sides.
constexpr char OUTLET_TABLE[] = "mMainTableView";
constexpr char OUTLET_CONTENT[] = "mContentView";
constexpr char OUTLET_BACK[] = "m_BackView";
constexpr char OUTLET_TITLE[] = "m_PageTitle";
constexpr char OUTLET_BACK_BUTTON[] = "mBackButton";
constexpr char ACTION_BACK[] = "backBtnPressed:";
constexpr char ACTION_BACK_DOWN[] = "backTouchDown:";
constexpr char ACTION_BACK_UP[] = "backTouchUp:";

// The entry of the notification that holds the answer's list; an answer without it is handled as a
// failure that has no code.
constexpr char SAVE_RESULT_KEY[] = "saveProfileSettings:values:";
// A refusal may carry this text in place of a number, and it is looked at while the password row
// is open.
constexpr char PASSWORD_FAILURE[] = "passwordFailure";
constexpr int SOCIAL_ACCOUNT_ALREADY_MAPPED = -20020;
constexpr int REAL_NAME_TOO_LONG = -20086;
constexpr int ERROR_PRIORITY = 1;

// The same numbers as the gender editor's getGender; 2 means that neither button is selected, and
// saveCell sends nothing for it.
constexpr int GENDER_MALE = 0;
constexpr int GENDER_FEMALE = 1;
constexpr int GENDER_NONE = 2;
// The e-mail editor's two choices. The profile keeps a bool instead, so setUpEditor and
// cellModified convert between them.
constexpr int EMAIL_VISIBLE = 0;
constexpr int EMAIL_HIDDEN = 2;
// Keyboard types of the text editor.
constexpr int KEYBOARD_ASCII = 1;
constexpr int KEYBOARD_NUMBERS = 2;

constexpr float CONTENT_TOP = 51;
// The same 58 points by which the universal portrait table (339) is higher than the landscape one
// (281).
constexpr float LANDSCAPE_TABLE_CUT = 58;
constexpr Rect UNIVERSAL_TABLE_LANDSCAPE{0, 0, 320, 281};
constexpr Rect UNIVERSAL_TABLE_PORTRAIT{0, 0, 320, 339};
// The keyboard-shift thresholds: the tablet's keyboard edge and the phones' one.
constexpr float TABLET_KEYBOARD_EDGE = 352;
// In portrait this is the most the list is shifted up; in landscape-left it is the edge from which
// the shift is measured.
constexpr float PHONE_KEYBOARD_EDGE = 165;
constexpr float LANDSCAPE_FIELD_MARGIN = 15;
constexpr int ORIENTATION_LANDSCAPE_LEFT = 3;
constexpr int ORIENTATION_LANDSCAPE_RIGHT = 4;

// Of fixed length, so the row tells nothing about how long the real password is.
constexpr char MASKED_PASSWORD[] = "******";

// Serves twice: as the builder given to loadOwnLayout, and directly as loadView's fallback when
// the named layout lacks an outlet the screen needs.
void buildProfileSettingsLayout(platform::ui::LayoutBuilder& b) {
    using W = TESSEL_ProfileSettingsViewController;
    // See-through above the list: on the tablet the screen lies over the lower half of the
    // navigation bar, whose title must show, and its own title stands on the panel's background.
    auto view = std::make_shared<View>(Rect{0, 0, W::WIDTH, W::HEIGHT});
    b.top(view);

    auto content = std::make_shared<View>(Rect{0, CONTENT_TOP, W::WIDTH, W::HEIGHT - CONTENT_TOP});
    content->setBackgroundColor(TESSEL_TableViewCell::ROW_FACE);
    view->addSubview(content);
    b.outlet(OUTLET_CONTENT, content);

    // The table lies inside the content view, so its frame starts at 0 and not at CONTENT_TOP.
    auto table = std::make_shared<TableView>(Rect{0, 0, W::WIDTH, W::HEIGHT - CONTENT_TOP});
    table->setBackgroundColor(TESSEL_TableViewCell::ROW_FACE);
    table->setSeparatorStyle(platform::ui::SeparatorStyle::None);
    content->addSubview(table);
    b.outlet(OUTLET_TABLE, table);

    TESSEL_ScreenTop::add(b, *view, W::WIDTH,
                          {OUTLET_TITLE, OUTLET_BACK, OUTLET_BACK_BUTTON, ACTION_BACK,
                           ACTION_BACK_DOWN, ACTION_BACK_UP});
}

TESSEL_PopupMessageManager& popups() {
    return *TESSEL_PopupMessageManager::getSharedInstance();
}

// A row of the class to reuse under its identifier, else a new one.
template <typename Cell>
std::shared_ptr<Cell> rowOf(TableView* table) {
    // With no table there is nothing to reuse. A reused row of another class fails the cast below
    // and a new row is made instead, so the caller gets the class it asked for or null.
    std::shared_ptr<TableViewCell> reused =
        table ? table->dequeueReusableCell(Cell::REUSE_IDENTIFIER) : nullptr;
    if (auto typed = std::dynamic_pointer_cast<Cell>(reused))
        return typed;
    return std::dynamic_pointer_cast<Cell>(Cell::createCell());
}

// Real name and mobile number share one class and therefore one reuse identifier: a row reused for
// one may last have served the other, so setUpEditor sets its keyboard again. A row number outside
// the list gives null, which cellForRow answers with a bare row.
std::shared_ptr<TESSEL_ProfileSettingsEditCell> editorRow(TableView* table, int row) {
    using R = TESSEL_ProfileSettingsViewController;
    switch (row) {
        case R::ROW_PRIVACY:
            return rowOf<TESSEL_ProfileSettingsEditingPrivacyCell>(table);
        case R::ROW_EMAIL:
            return rowOf<TESSEL_ProfileSettingsEditingEmailCell>(table);
        case R::ROW_AVATAR:
            return rowOf<TESSEL_ProfileSettingsEditingImageCell>(table);
        case R::ROW_REAL_NAME:
        case R::ROW_MOBILE:
            return rowOf<TESSEL_ProfileSettingsEditingTextCell>(table);
        case R::ROW_GENDER:
            return rowOf<TESSEL_ProfileSettingsEditingGenderCell>(table);
        case R::ROW_PASSWORD:
            return rowOf<TESSEL_ProfileSettingsEditingPasswordCell>(table);
        case R::ROW_SOCIAL_SEARCH:
            return rowOf<TESSEL_ProfileSettingsEditingFacebookCell>(table);
        case R::ROW_AUTO_POST:
            return rowOf<TESSEL_ProfileSettingsEditingAutoPostingCell>(table);
        default:
            return nullptr;
    }
}

TESSEL_StringKey titleKey(int row) {
    // Indexed by row number, so the order has to follow the ROW_ constants, and a new row needs
    // its title at the same place.
    static constexpr TESSEL_StringKey titles[] = {
        TESSEL_PROFILE_PROFILE_PRIVACY_STR,       TESSEL_PROFILE_SETTINGS_EMAIL_STR,
        TESSEL_PROFILE_SETTINGS_MY_IMAGE_STR,     TESSEL_PROFILE_SETTINGS_REAL_NAME_STR,
        TESSEL_PROFILE_SETTINGS_GENDER_STR,       TESSEL_PROFILE_SETTINGS_MOBILE_STR,
        TESSEL_PROFILE_SETTINGS_PASSWORD_STR,     TESSEL_PROFILE_SETTINGS_FACEBOOKSETTINGS_STR,
        TESSEL_PROFILE_SETTINGS_NEWSSETTINGS_STR,
    };
    // The clamp keeps the index inside the table: -1 takes the first title and 12 the last.
    return titles[std::clamp(row, 0, 8)];
}

// True for no text, for an empty one and for one of spaces, tabs and line ends alone; the search
// finds no other character in the last two.
bool isBlank(std::optional<std::string> const& text) {
    return !text || text->find_first_not_of(" \t\r\n") == std::string::npos;
}

// The integer a result's first element stands for; 0 when it is none.
int codeOf(Value const& element) {
    // The code may come as a number or as text: -20020 and "-20020" both give -20020. An element
    // that is neither gives 0, which matches none of the codes compared here.
    if (int64_t const* number = element.asInteger())
        return static_cast<int>(*number);
    if (std::string const* text = element.asString()) {
        try {
            size_t used = 0;
            int const code = std::stoi(*text, &used);
            // The whole text has to be used up: for "12a" stoi stops after 2 of 3 characters, and
            // the result is 0, not 12. Text without a number, or with one too large for an int,
            // throws and ends as 0 too.
            return used == text->size() ? code : 0;
        } catch (...) {
            return 0;
        }
    }
    return 0;
}

// Numeric settings go into the request as decimal text, so a privacy of 2 is sent as "2".
std::string number(int value) {
    return std::to_string(value);
}

}  // namespace

// The working copy exists from the start and setMMyProfile replaces it with another, so the row
// methods use it without a null check.
TESSEL_ProfileSettingsViewController::TESSEL_ProfileSettingsViewController(
    std::string layoutName, TESSEL_ProfileCalls calls)
    : mTempModificationProfile(std::make_shared<TESSEL_MyProfile>()),
      mCalls(std::move(calls)),
      mNibName(std::move(layoutName)) {}

// The save observer and the table both refer to the screen by plain pointer. They are detached
// here because the table is shared and may live longer than the screen.
TESSEL_ProfileSettingsViewController::~TESSEL_ProfileSettingsViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    wipePasswords();
    if (mMainTableView) {
        mMainTableView->setDataSource(nullptr);
        mMainTableView->setDelegate(nullptr);
    }
}

void TESSEL_ProfileSettingsViewController::setMMyProfile(
    std::shared_ptr<TESSEL_MyProfile> profile) {
    // The profile is taken by value, so editSetting can pass mMyProfile itself to get a fresh
    // working copy. Unsaved changes go with the old copy, and a null profile leaves the new one
    // blank.
    mMyProfile = std::move(profile);
    mTempModificationProfile = std::make_shared<TESSEL_MyProfile>();
    if (mMyProfile)
        mTempModificationProfile->initFromOtherProfile(*mMyProfile);
}

// ---- Layout

constexpr OutletTable PROFILE_SETTINGS_VIEW_CONTROLLER_OUTLETS{
    outletRow(OUTLET_TABLE, &TESSEL_ProfileSettingsViewController::mMainTableView),
    outletRow(OUTLET_CONTENT, &TESSEL_ProfileSettingsViewController::mContentView),
    outletRow(OUTLET_BACK, &TESSEL_ProfileSettingsViewController::m_BackView),
    outletRow(OUTLET_TITLE, &TESSEL_ProfileSettingsViewController::m_PageTitle),
    outletRow(OUTLET_BACK_BUTTON, &TESSEL_ProfileSettingsViewController::mBackButton),
};

std::vector<std::string> TESSEL_ProfileSettingsViewController::outletNames() const {
    return PROFILE_SETTINGS_VIEW_CONTROLLER_OUTLETS.names();
}

bool TESSEL_ProfileSettingsViewController::setOutlet(std::string const& name,
                                                     std::shared_ptr<View> view) {
    return PROFILE_SETTINGS_VIEW_CONTROLLER_OUTLETS.set(*this, name, std::move(view));
}

void TESSEL_ProfileSettingsViewController::performAction(std::string const& name, View&) {
    // Holds the screen until the action is over: going back may drop its last owner, and
    // backBtnPressed still updates the button pictures after that.
    std::shared_ptr<ViewController> const keep = shared_from_this();
    if (name == ACTION_BACK)
        backBtnPressed();
    else if (name == ACTION_BACK_DOWN)
        backTouchDown();
    else if (name == ACTION_BACK_UP)
        backTouchUp();
}

void TESSEL_ProfileSettingsViewController::loadView() {
    std::vector<std::shared_ptr<View>> top =
        platform::ui::loadOwnLayout(mNibName, this, buildProfileSettingsLayout);
    if (top.empty() || !mMainTableView || !mContentView || !m_BackView || !m_PageTitle ||
        !mBackButton) {
        // A layout registered under the name without the screen's outlets: the built-in one.
        mMainTableView.reset();
        // Outlets the rejected layout did supply are dropped as well, so the screen does not end
        // up with views from two layouts.
        mContentView.reset();
        m_BackView.reset();
        m_PageTitle.reset();
        mBackButton.reset();
        platform::ui::LayoutBuilder builder(this);
        buildProfileSettingsLayout(builder);
        top = builder.topLevel();
    }
    setView(top.front());
    // Connected after the fallback, since that may have replaced the table.
    mMainTableView->setDataSource(this);
    mMainTableView->setDelegate(this);
}

void TESSEL_ProfileSettingsViewController::viewDidLoad() {
    TESSELUIViewController::viewDidLoad();
    int const mode = mCalls.uiMode(mRootControllerDelegate);
    if (mode == CORVID_UI_MODE_LANDSCAPE_PHONE ||
        (mode == CORVID_UI_MODE_UNIVERSAL && mCalls.isLandscape())) {
        // The cut is taken from the current frame, so it belongs here, where it runs once for a
        // loaded view. In universal mode resetFrames later sets a fixed frame in its place.
        Rect frame = mMainTableView->frame();
        frame.height -= LANDSCAPE_TABLE_CUT;
        mMainTableView->setFrame(frame);
    }
}

// ---- Screen hooks

std::string TESSEL_ProfileSettingsViewController::getNavTitle() {
    return TESSEL_Text(TESSEL_CAT_PROFILE_STR);
}

void TESSEL_ProfileSettingsViewController::viewWillAppear(bool animated) {
    // Asks for the view so that it is loaded and the outlets used below are set.
    view();
    // A field still being edited when the screen went away leaves scrolling off, and willSelectRow
    // would go on refusing taps.
    mMainTableView->setScrollEnabled(true);
    m_PageTitle->setText(TESSEL_Text(TESSEL_PROFILE_SETTINGS_TAB_STR));
    // Rows already in the table title their buttons again, so they follow a language changed while
    // the screen was away.
    for (IndexPath const& path : mMainTableView->indexPathsForVisibleRows()) {
        if (auto* row = dynamic_cast<TESSEL_TableViewCell*>(mMainTableView->cellForRow(path)))
            row->viewWillAppear(true);
    }
    // The back images are made again for the language shown now.
    for (std::shared_ptr<View>* image : {&mBackBtnNotPressed, &mBackBtnPressed}) {
        // The old pictures leave the back view first, or a new pair would be stacked on them at
        // each appearance.
        if (*image)
            (*image)->removeFromSuperview();
    }
    TESSEL_Utilities* const utilities = TESSEL_Utilities::sharedInstance();
    std::string const backText = TESSEL_Text(TESSEL_PROFILE_SETTINGS_BACK_STR);
    mBackBtnNotPressed = utilities->getBackButton(backText, m_BackView->frame(), false);
    mBackBtnPressed = utilities->getBackButton(backText, m_BackView->frame(), true);
    m_BackView->addSubview(mBackBtnNotPressed);
    m_BackView->addSubview(mBackBtnPressed);
    mBackBtnPressed->setHidden(true);
    // The button was there before the pictures, so it has to be raised above them again to receive
    // the touches.
    m_BackView->bringSubviewToFront(mBackButton.get());

    // The first password editor built after this starts empty; refreshPasswordEditor clears the
    // flag.
    resetPassword = true;
    // No field is being edited yet, so a remembered scroll offset no longer counts, and the next
    // field to begin editing records a new one.
    mJumpToContentOffset = false;
    mAddedKeyboardScrollViewOffset = false;
    mKeyboardScrollViewOffset = 0;
    mCurrentTextFieldType = FIELD_NONE;
    // Kept for the whole appearance: heightForRow counts the same gallery that setUpEditor makes
    // tiles from, so the row's height fits its tiles.
    mAvatarGallery = mCalls.avatarGallery();
    TESSELUIViewController::viewWillAppear(animated);
    // In universal mode this also closes an editor that is still open and reloads the table.
    resetFrames();
}

void TESSEL_ProfileSettingsViewController::openingView() {
    TESSELUIViewController::openingView();
    view();
    closeEditor();
    reloadData();
    // A list that was scrolled down starts again at the top, with 6 points of space above the
    // first row.
    if (mMainTableView->contentOffset().y > 0)
        mMainTableView->setContentOffset(Point{0, -6});
}

void TESSEL_ProfileSettingsViewController::closingView() {
    TESSELUIViewController::closingView();
    popups().closePopupMessage();
    // An answer that comes after the screen has closed is no longer handled here.
    stopObservingSave();
    // Nothing typed outlives the screen.
    wipePasswords();
}

void TESSEL_ProfileSettingsViewController::resumingView() {
    hideKeyboard();
}

void TESSEL_ProfileSettingsViewController::orientationChanged() {
    TESSELUIViewController::orientationChanged();
    resetFrames();
}

void TESSEL_ProfileSettingsViewController::reloadData() {
    if (!mMainTableView)
        return;
    // Has to come before the sizes below, because the content height is asked for the rows as they
    // are now, with or without an open editor.
    mMainTableView->reloadData();
    if (mCalls.uiMode(mRootControllerDelegate) != CORVID_UI_MODE_IPAD)
        return;
    // The tablet's background grows with the table; the content, the table and the screen
    // take the height the background got.
    float const navBar = mCalls.navBarHeight(mRootControllerDelegate);
    Rect content = mContentView->frame();
    float const top = content.y + navBar;
    // For example, with a navigation bar of 44 and the content at 51, top is 95, and a list 423
    // high asks for a background of 518. If the background gets 600, the content and the table
    // take 505 and the screen 556.
    float const height =
        mCalls.resizeBGImage(mRootControllerDelegate, top + mMainTableView->contentSize().height);
    content.height = height - top;
    mContentView->setFrame(content);
    mMainTableView->setFrame(Rect{content.x, 0, content.width, content.height});
    Rect screen = view()->frame();
    screen.height = height - navBar;
    view()->setFrame(screen);
}

void TESSEL_ProfileSettingsViewController::resetFrames() {
    // Other modes keep the frames that viewDidLoad and reloadData gave them.
    if (!mMainTableView || mCalls.uiMode(mRootControllerDelegate) != CORVID_UI_MODE_UNIVERSAL)
        return;
    mMainTableView->setFrame(mCalls.isLandscape() ? UNIVERSAL_TABLE_LANDSCAPE
                                                  : UNIVERSAL_TABLE_PORTRAIT);
    // The table changes shape, so an open editor is given up with its changes instead of being
    // carried into the new frame.
    if (mCurrentEditingRow) {
        if (TESSEL_ProfileSettingsEditingCell* editor = currentEditor())
            editor->cancelEditingCell();
        // Cleared before the editor's hideKeyboard, which ends in the screen's own: with the flag
        // set, that would scroll back to an offset recorded for the old frame.
        mJumpToContentOffset = false;
        if (TESSEL_ProfileSettingsEditingCell* editor = currentEditor())
            editor->hideKeyboard(mMainTableView.get());
        closeEditor();
        reloadData();
    }
    Rect const frame = mMainTableView->frame();
    sdk::PRINT_LOG("/========================================");
    sdk::PRINT_LOG(
        "| TESSEL_ProfileSettingsViewController - mMainTableView.frame = (%.2f, %.2f) "
        "(%.2f, %.2f)",
        frame.x, frame.y, frame.width, frame.height);
    sdk::PRINT_LOG("\\========================================");
}

// ---- Rows

int TESSEL_ProfileSettingsViewController::numberOfRows(TableView&, int) {
    // An editor takes the place of its read-only row, so the count is the same with or without
    // one.
    return ROW_COUNT;
}

// Also supplies the text that cellForRow puts into the real-name and mobile-number editors, not
// just the read-only rows.
std::string TESSEL_ProfileSettingsViewController::readOnlyValue(int row) const {
    TESSEL_MyProfile const& shown = *mTempModificationProfile;
    switch (row) {
        case ROW_EMAIL:
            return shown.email.value_or(std::string());
        case ROW_REAL_NAME: {
            // The names are joined by a space and a blank part counts as none: "Ann" and "Lee"
            // give "Ann Lee", "Ann" with a last name of spaces gives "Ann".
            std::string name = isBlank(shown.first_name) ? std::string() : *shown.first_name;
            if (!isBlank(shown.last_name))
                name += " " + *shown.last_name;
            return name;
        }
        case ROW_GENDER:
            if (shown.gender == GENDER_MALE)
                return TESSEL_Text(TESSEL_PROFILE_SETTINGS_MALE_STR);
            if (shown.gender == GENDER_FEMALE)
                return TESSEL_Text(TESSEL_PROFILE_SETTINGS_FEMALE_STR);
            return std::string();
        case ROW_MOBILE:
            return shown.mobileNumber.value_or(std::string());
        case ROW_PASSWORD:
            return MASKED_PASSWORD;
        default:
            return std::string();
    }
}

// Builds one row in a fixed order: choose the class, clear what a reused row shows, fill it from
// the working copy, connect it to the screen, then let it word its buttons. It runs again whenever
// the table needs the row, so nothing typed may live in the row alone.
std::shared_ptr<TableViewCell> TESSEL_ProfileSettingsViewController::cellForRow(TableView& table,
                                                                                IndexPath path) {
    int const row = path.row;
    bool const editing = mCurrentEditingRow && mCurrentEditingRow->row == row;
    // With no row being edited, a row remembered from before must not be taken for the open
    // editor.
    if (!mCurrentEditingRow)
        mCurrentEditingCell.reset();
    std::shared_ptr<TESSEL_ProfileSettingsEditCell> cell;
    if (editing)
        cell = editorRow(&table, row);
    else if (row == ROW_AVATAR)
        cell = rowOf<TESSEL_ProfileSettingsEditImageCell>(&table);
    else
        cell = rowOf<TESSEL_ProfileSettingsEditCell>(&table);
    // The table gets a row in this case too, a bare one.
    if (!cell)
        return std::make_shared<TESSEL_TableViewCell>(std::string());
    // Clears the value a reused row shows for another setting. The text editor ignores an empty
    // value, so its field is filled by the call below instead.
    cell->setValue(std::nullopt);
    cell->setTitle(TESSEL_Text(titleKey(row)));
    // For the text editor this also sets the value that cancelling returns to. Gender is left out
    // while editing, since its editor shows the choice with buttons.
    if (row == ROW_EMAIL || row == ROW_REAL_NAME || row == ROW_MOBILE || row == ROW_PASSWORD ||
        (row == ROW_GENDER && !editing))
        cell->setValue(readOnlyValue(row));
    auto editor = std::dynamic_pointer_cast<TESSEL_ProfileSettingsEditingCell>(cell);
    if (editing && editor)
        setUpEditor(*editor, row);
    // Tested first because the avatar is read through an optional, which has a value only once it
    // was fetched.
    if (row == ROW_AVATAR && mTempModificationProfile->isAvatarFetched()) {
        if (auto* image = dynamic_cast<TESSEL_ProfileSettingsEditImageCell*>(cell.get()))
            image->setIcon(mTempModificationProfile->avatar->imageUrl);
        else if (auto* picker = dynamic_cast<TESSEL_ProfileSettingsEditingImageCell*>(cell.get()))
            picker->setIcon(mTempModificationProfile->avatar->imageUrl);
    }
    // Connected after the set-up: several setters used by setUpEditor report a change, and a new
    // row has no delegate or index path yet for that report. For the editors with text fields this
    // also makes the screen the fields' delegate.
    cell->setMDelegate(this);
    cell->setMIndexPath(path);
    cell->viewWillAppear(false);
    // A weak reference: the table owns the row, and currentEditor gives null once the row is gone.
    if (editing && editor)
        mCurrentEditingCell = editor;
    return cell;
}

// Puts the working copy's value into the editor. As this happens each time the row is built, a
// change already reported through cellModified survives scrolling the row away and back.
void TESSEL_ProfileSettingsViewController::setUpEditor(TESSEL_ProfileSettingsEditingCell& cell,
                                                       int row) {
    TESSEL_MyProfile& working = *mTempModificationProfile;
    switch (row) {
        case ROW_PRIVACY:
            if (auto* privacy = dynamic_cast<TESSEL_ProfileSettingsEditingPrivacyCell*>(&cell))
                privacy->setPrivacy(working.getPrivacy());
            break;
        case ROW_EMAIL:
            if (auto* email = dynamic_cast<TESSEL_ProfileSettingsEditingEmailCell*>(&cell))
                email->setEmailPrivacy(working.emailDiscoverable ? EMAIL_VISIBLE : EMAIL_HIDDEN);
            break;
        case ROW_AVATAR:
            if (auto* image = dynamic_cast<TESSEL_ProfileSettingsEditingImageCell*>(&cell)) {
                // A reused editor still has its earlier tiles, and adding to them would show the
                // gallery twice.
                image->removeAvatars();
                if (mAvatarGallery) {
                    for (IdentityAvatar const& avatar : mAvatarGallery->avatars)
                        image->addAvatar(avatar);
                }
            }
            break;
        case ROW_REAL_NAME:
        case ROW_MOBILE:
            if (auto* text = dynamic_cast<TESSEL_ProfileSettingsEditingTextCell*>(&cell)) {
                bool const name = row == ROW_REAL_NAME;
                if (text->mTextFieldView)
                    text->mTextFieldView->setKeyboardType(name ? KEYBOARD_ASCII : KEYBOARD_NUMBERS);
                // Remembered for the text field callbacks, which get only the field: it picks the
                // typing limit and tells whether the password marks apply.
                mCurrentTextFieldType = name ? FIELD_REAL_NAME : FIELD_MOBILE;
            }
            break;
        case ROW_GENDER:
            if (auto* gender = dynamic_cast<TESSEL_ProfileSettingsEditingGenderCell*>(&cell))
                gender->setGender(working.gender);
            break;
        case ROW_PASSWORD:
            mCurrentTextFieldType = FIELD_PASSWORD;
            if (auto* password = dynamic_cast<TESSEL_ProfileSettingsEditingPasswordCell*>(&cell))
                refreshPasswordEditor(*password);
            break;
        case ROW_SOCIAL_SEARCH:
            if (auto* social = dynamic_cast<TESSEL_ProfileSettingsEditingFacebookCell*>(&cell)) {
                // The row asks the same session the screen's save checks.
                if (mCalls.isFBLoggedIn)
                    social->mCalls.isFBLoggedIn = mCalls.isFBLoggedIn;
                // Asked after the session call was handed over, since the row uses that call for
                // its state and the link's text.
                social->checkLogInState();
                // The stored value is handed over even when logged out, while the buttons then
                // show neither choice. With a stored 2 and no session, the row remembers 2 and has
                // nothing selected.
                social->setSearchableFetched(working.facebookDiscoverable);
                social->setSearchable(mCalls.isFBLoggedIn() ? working.facebookDiscoverable : 0);
            }
            break;
        case ROW_AUTO_POST:
            if (auto* posts = dynamic_cast<TESSEL_ProfileSettingsEditingAutoPostingCell*>(&cell)) {
                // A layout may leave a button out, so each is checked on its own.
                if (posts->mButScores)
                    posts->mButScores->setSelected(working.scoresNewsEnabled);
                if (posts->mButAchievements)
                    posts->mButAchievements->setSelected(working.achievementsNewsEnabled);
                if (posts->mButGamesPlayed)
                    posts->mButGamesPlayed->setSelected(working.gamesPlayedNewsEnabled);
            }
            break;
        default:
            break;
    }
}

void TESSEL_ProfileSettingsViewController::refreshPasswordEditor(
    TESSEL_ProfileSettingsEditingPasswordCell& cell) {
    if (resetPassword) {
        // Cleared at once, so that building the same row again, for instance after scrolling,
        // keeps what was typed and goes on to the checks below.
        resetPassword = false;
        cell.resetCell();
        return;
    }
    if (cell.mPasswordTxtFieldView && !cell.mPasswordTxtFieldView->text().empty()) {
        // The row's own checks: they also catch refused characters, which a mark left from a
        // shorter rule would pass.
        cell.checkPasswordValidity();
        cell.checkConfirmValidity();
    } else {
        // An empty password field shows no mark, although the length check would call it invalid.
        cell.hideValidImages();
    }
}

float TESSEL_ProfileSettingsViewController::heightForRow(TableView&, IndexPath path) {
    int const row = path.row;
    // The same test by which cellForRow picks the editor; if the two differed, a row would get the
    // other kind's height.
    if (!mCurrentEditingRow || mCurrentEditingRow->row != row)
        return row == ROW_AVATAR ? READ_ONLY_AVATAR_HEIGHT : READ_ONLY_HEIGHT;
    switch (row) {
        case ROW_PRIVACY:
            // This and the other fixed heights repeat the HEIGHT constants of the row classes, so
            // a changed layout has to be changed in both places.
            return 106;
        case ROW_EMAIL:
            return 111;
        case ROW_AVATAR:
            // 55 plus 63 for each started line of five: 12 avatars need three lines and 244
            // points, and a gallery not there yet leaves 55.
            return TESSEL_ProfileSettingsEditingImageCell::getNewHeight(
                mAvatarGallery ? static_cast<int>(mAvatarGallery->avatars.size()) : 0);
        case ROW_REAL_NAME:
        case ROW_MOBILE:
            return 95;
        case ROW_GENDER:
            return 83;
        case ROW_PASSWORD:
            return 170;
        case ROW_SOCIAL_SEARCH:
        case ROW_AUTO_POST:
            return 136;
        default:
            return READ_ONLY_HEIGHT;
    }
}

std::optional<IndexPath> TESSEL_ProfileSettingsViewController::willSelectRow(TableView&,
                                                                             IndexPath path) {
    // Scrolling is off from the moment a field begins editing until hideKeyboard, so this also
    // tells whether the player is typing.
    if (!mMainTableView->isScrollEnabled()) {
        // A tap while typing only puts the keyboard away.
        if (TESSEL_ProfileSettingsEditingCell* editor = currentEditor())
            editor->hideKeyboard(mMainTableView.get());
        else
            hideKeyboard();
        return std::nullopt;
    }
    return path;
}

TESSEL_ProfileSettingsEditingCell* TESSEL_ProfileSettingsViewController::currentEditor() const {
    // The lock ends with this statement, so the pointer is good only while the table holds the
    // row: ask again after a reload instead of keeping it.
    return mCurrentEditingCell.lock().get();
}

// ---- Editing

void TESSEL_ProfileSettingsViewController::editSetting(IndexPath const& path) {
    // A previous editor goes with what was typed in it.
    if (TESSEL_ProfileSettingsEditingCell* previous = currentEditor()) {
        if (auto* password = dynamic_cast<TESSEL_ProfileSettingsEditingPasswordCell*>(previous))
            password->resetCell();
    }
    // Set before the reload, because cellForRow and heightForRow choose the editor by it.
    mCurrentEditingRow = path;
    // The working copy's avatar may simply be the fetched one; this flag tells saveCell whether
    // the player picked it.
    mAvatarChosen = false;
    // Starts from a fresh copy, so that unsaved changes of the previous editor are not saved along
    // with this one.
    setMMyProfile(mMyProfile);
    reloadData();
    // After the reload, since the row's position depends on the editor's height.
    mMainTableView->scrollToRow(path, platform::ui::ScrollPosition::Middle, false);
}

void TESSEL_ProfileSettingsViewController::cellModified(TESSEL_ProfileSettingsEditingCell& cell) {
    // A row without an index path has not been placed yet; its reports come from being filled, not
    // from the player.
    std::optional<IndexPath> const path = cell.mIndexPath;
    if (!path)
        return;
    // A mismatch is only logged: the value is still stored under the reporting row's own number.
    if (!mCurrentEditingRow || mCurrentEditingRow->row != path->row)
        sdk::PRINT_LOG(
            "ProfileSettingsViewController::cellModified, currentEditingRow does not match "
            "cellRow!");
    TESSEL_MyProfile& working = *mTempModificationProfile;
    switch (path->row) {
        case ROW_PRIVACY:
            if (auto* privacy = dynamic_cast<TESSEL_ProfileSettingsEditingPrivacyCell*>(&cell))
                working.setPrivacy(privacy->getPrivacy());
            break;
        case ROW_EMAIL:
            if (auto* email = dynamic_cast<TESSEL_ProfileSettingsEditingEmailCell*>(&cell))
                working.emailDiscoverable = email->getEmailPrivacy() == EMAIL_VISIBLE;
            break;
        case ROW_AVATAR:
            if (auto* image = dynamic_cast<TESSEL_ProfileSettingsEditingImageCell*>(&cell)) {
                // With no tile chosen, the working avatar and the flag stay as they are.
                if (std::optional<IdentityAvatar> chosen = image->getSelectedAvatar()) {
                    working.avatar = std::move(chosen);
                    mAvatarChosen = true;
                }
            }
            break;
        case ROW_REAL_NAME:
            if (auto* text = dynamic_cast<TESSEL_ProfileSettingsEditingTextCell*>(&cell)) {
                // Split at the first space after trimming: "Ann Mary Lee" becomes "Ann" and "Mary
                // Lee", and "Ann" alone gets an empty last name.
                std::string const name = tessel_form::trimmed(text->getValue());
                size_t const space = name.find(' ');
                working.first_name = name.substr(0, space);
                working.last_name =
                    space == std::string::npos ? std::string() : name.substr(space + 1);
                // The record the next changes are built from follows the fields.
                if (working.profile) {
                    working.profile->first_name = working.first_name;
                    working.profile->last_name = working.last_name;
                }
            }
            break;
        case ROW_GENDER:
            if (auto* gender = dynamic_cast<TESSEL_ProfileSettingsEditingGenderCell*>(&cell)) {
                working.gender = gender->getGender();
                // The record takes only male or female; with neither selected it keeps its earlier
                // value.
                if (working.profile && working.gender != GENDER_NONE)
                    working.profile->gender = working.gender;
            }
            break;
        case ROW_MOBILE:
            if (auto* text = dynamic_cast<TESSEL_ProfileSettingsEditingTextCell*>(&cell)) {
                std::string const typed = text->getValue();
                // A number the formatter gives no result for is kept as typed.
                working.mobileNumber =
                    TESSEL_Utilities::sharedInstance()->formatPhoneNumber(typed).value_or(typed);
                if (working.profile)
                    working.profile->mobileNumber = working.mobileNumber;
            }
            break;
        case ROW_PASSWORD:
            if (auto* password = dynamic_cast<TESSEL_ProfileSettingsEditingPasswordCell*>(&cell)) {
                // The confirmation is not collected: the editor's own Save compares the two fields
                // and holds back a password that fails.
                std::string const typed = password->mPasswordTxtFieldView
                                              ? password->mPasswordTxtFieldView->text()
                                              : std::string();
                working.setMPassword(typed);
            }
            break;
        case ROW_SOCIAL_SEARCH:
            // With neither button selected this stores 0, which saveCell refuses.
            if (auto* social = dynamic_cast<TESSEL_ProfileSettingsEditingFacebookCell*>(&cell))
                working.facebookDiscoverable = social->getSearchable();
            break;
        case ROW_AUTO_POST:
            if (auto* posts = dynamic_cast<TESSEL_ProfileSettingsEditingAutoPostingCell*>(&cell)) {
                // A button missing from the layout counts as switched off.
                working.scoresNewsEnabled = posts->mButScores && posts->mButScores->isSelected();
                working.achievementsNewsEnabled =
                    posts->mButAchievements && posts->mButAchievements->isSelected();
                working.gamesPlayedNewsEnabled =
                    posts->mButGamesPlayed && posts->mButGamesPlayed->isSelected();
            }
            break;
        default:
            break;
    }
}

// Reads the working copy and not the editor, and goes by the row being edited, not by the path
// passed in. A value that fails its check returns before send, so the editor stays open for
// another try.
void TESSEL_ProfileSettingsViewController::saveCell(IndexPath const&) {
    if (!mCurrentEditingRow)
        return;
    TESSEL_MyProfile& working = *mTempModificationProfile;
    switch (mCurrentEditingRow->row) {
        case ROW_PRIVACY:
            send(KIND_PRIVACY, Value(Value::Dictionary{{"privacy", number(working.getPrivacy())}}));
            return;
        case ROW_EMAIL:
            // The request's numbers are not the editor's: visible is 0 in the editor and goes as
            // "1", hidden is 2 there and goes as "0".
            send(KIND_EMAIL, Value(Value::Dictionary{{"emailDiscoverable",
                                                      number(working.emailDiscoverable ? 1 : 0)}}));
            return;
        case ROW_AVATAR:
            // Nothing chosen sends no dictionary.
            send(KIND_AVATAR, mAvatarChosen && working.avatar
                                  ? Value(Value::Dictionary{
                                        {"avatar", working.avatar->encodeWithCoder().object()}})
                                  : Value());
            return;
        case ROW_REAL_NAME: {
            std::string const first = working.first_name.value_or(std::string());
            std::string const last = working.last_name.value_or(std::string());
            // Each part is held to the limit on its own, counted in UTF-16 units, so a character
            // outside the basic plane, such as most emoji, counts as two.
            if (platform::utf16Length(first) > REAL_NAME_MAX_LENGTH ||
                platform::utf16Length(last) > REAL_NAME_MAX_LENGTH) {
                refuse(TESSEL_ERROR_REAL_NAME_TOO_LONG);
                return;
            }
            TESSEL_Utilities const* const utilities = TESSEL_Utilities::sharedInstance();
            if (!utilities->isValidRealnameCharacters(std::string_view(first)) ||
                !utilities->isValidRealnameCharacters(std::string_view(last))) {
                refuse(TESSEL_ERROR_REAL_NAME_INVALID_CHARACTERS);
                return;
            }
            // A first name that is set goes even when empty, while an empty last name adds no
            // entry: "Ann" alone sends just firstnameType.
            Value::Dictionary values;
            if (working.first_name)
                values.emplace_back("firstnameType", first);
            if (working.last_name && !last.empty())
                values.emplace_back("lastnameType", last);
            sdk::PRINT_LOG("Last Name: '%s'", last.c_str());
            send(KIND_REAL_NAME, Value(std::move(values)));
            return;
        }
        case ROW_GENDER:
            // Neither choice selected: nothing is sent and the editor stays open.
            if (working.gender != GENDER_MALE && working.gender != GENDER_FEMALE)
                return;
            send(KIND_GENDER, Value(Value::Dictionary{{"gender", number(working.gender)}}));
            return;
        case ROW_MOBILE:
            send(
                KIND_MOBILE,
                Value(Value::Dictionary{{"mobile", working.mobileNumber.value_or(std::string())}}));
            return;
        case ROW_PASSWORD: {
            // Only the new password goes, as the peer takes it; the working copy keeps none.
            std::optional<std::string> password = working.takePassword();
            // Nothing typed sends nothing.
            if (!password || password->empty())
                return;
            Value values(Value::Dictionary{{"password", *password}});
            // The dictionary holds its own copy of the text by now; send overwrites that one once
            // the request has been handed on.
            wipeSecret(*password);
            send(KIND_PASSWORD, std::move(values));
            return;
        }
        case ROW_SOCIAL_SEARCH:
            if (!mCalls.isFBLoggedIn()) {
                refuse(TESSEL_ERROR_LOG_INTO_FACEBOOK_STR);
                return;
            }
            // Logged in, but with neither yes nor no selected, which is not sent as an answer.
            if (working.facebookDiscoverable == 0) {
                refuse(TESSEL_PROFILE_ERROR_FACEBOOK_ALREADY_TIED_STR);
                return;
            }
            send(
                KIND_SOCIAL_SEARCH,
                Value(Value::Dictionary{{"fbDiscoverable", number(working.facebookDiscoverable)}}));
            return;
        case ROW_AUTO_POST:
            send(KIND_AUTO_POST,
                 Value(Value::Dictionary{
                     {"scoresPosting", number(working.scoresNewsEnabled ? 1 : 0)},
                     {"achievementsPosting", number(working.achievementsNewsEnabled ? 1 : 0)},
                     {"gamesPlayedPosting", number(working.gamesPlayedNewsEnabled ? 1 : 0)}}));
            return;
        default:
            return;
    }
}

// The screen is passed as the popup's delegate, and errorPopupClickedButtonAtIndex closes the
// popup.
void TESSEL_ProfileSettingsViewController::refuse(TESSEL_StringKey message) {
    popups().showPopupErrorMessage(TESSEL_Text(TESSEL_ERROR_ERROR_TITLE_STR), TESSEL_Text(message),
                                   this, TESSEL_Text(TESSEL_LOGIN_OK_STR), std::nullopt,
                                   ERROR_PRIORITY);
}

void TESSEL_ProfileSettingsViewController::send(int kind, Value values) {
    // The shown profile as it is now, put back if the server refuses the change: the data
    // manager edits its own profile, normally this one, as the request goes.
    mBeforeSave.reset();
    if (mMyProfile) {
        mBeforeSave = std::make_shared<TESSEL_MyProfile>();
        mBeforeSave->initFromOtherProfile(*mMyProfile);
    }
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    // Removed before it is added, so saving twice does not leave two observers that would handle
    // one answer twice.
    center.removeObserver(this, DM_SAVE_SETTINGS_RETRIEVED);
    // In place before the request goes, so that an answer cannot come while nobody listens. The
    // handler holds the screen by plain pointer, which is why closing and destroying the screen
    // remove it.
    center.addObserver(this, DM_SAVE_SETTINGS_RETRIEVED,
                       [this](std::string const&, Value const& userInfo) {
                           handleSaveProfileRetrieved(userInfo);
                       });
    mCalls.saveProfileSettings(kind, values);
    // The values are this function's own, so their text may be wiped in place.
    if (Value const* password = values.find("password")) {
        if (auto* text = const_cast<std::string*>(password->asString()))
            std::fill(text->begin(), text->end(), '\0');
    }
    // The screen goes along so that cancelling the wait can reach resultsLoadingCancelled.
    popups().showPopupLoadingMessage(TESSEL_Text(TESSEL_PROFILE_SETTINGS_SAVING_STR), this);
}

void TESSEL_ProfileSettingsViewController::handleSaveProfileRetrieved(Value const& userInfo) {
    // Keeps the screen until the end, in case closing the popup or the editor lets go of its last
    // owner.
    std::shared_ptr<ViewController> const keep = shared_from_this();
    Value const* const found = userInfo.find(SAVE_RESULT_KEY);
    Value::Array const* const result = found ? found->asArray() : nullptr;
    // Read now, because closeEditor below forgets the row, and the message depends on it.
    int const row = mCurrentEditingRow ? mCurrentEditingRow->row : -1;
    // The data layer answers an empty list for a change made and the failure's code or mark
    // otherwise.
    bool const refused = !result || !result->empty();
    popups().closePopupMessage();
    if (!result) {
        popups().showPopupErrorMessage(ERROR_PRIORITY);
    } else if (!result->empty()) {
        Value const& first = result->front();
        std::string const* const mark = first.asString();
        int const code = codeOf(first);
        // A reason gets its message only together with the row it belongs to: -20086, as number or
        // text, gives the too-long message while the real name is being edited.
        std::optional<TESSEL_StringKey> message;
        if (row == ROW_PASSWORD && mark && *mark == PASSWORD_FAILURE)
            message = TESSEL_ERROR_PASSWORD_INVALID_STR;
        else if (row == ROW_SOCIAL_SEARCH && code == SOCIAL_ACCOUNT_ALREADY_MAPPED)
            message = TESSEL_ERROR_FACEBOOK_ACCOUNT_ALREADY_MAPPED_STR;
        else if (row == ROW_REAL_NAME && code == REAL_NAME_TOO_LONG)
            message = TESSEL_ERROR_REAL_NAME_TOO_LONG;
        if (message)
            popups().showPopupErrorMessage(
                TESSEL_Text(TESSEL_ERROR_ERROR_TITLE_STR), TESSEL_Text(*message), nullptr,
                TESSEL_Text(TESSEL_LOGIN_OK_STR), std::nullopt, ERROR_PRIORITY);
    }
    // Accepted, the working copy becomes the shown profile. Refused, the snapshot goes back over
    // it, undoing what the data manager may already have written there.
    if (mMyProfile) {
        if (!refused)
            mMyProfile->initFromOtherProfile(*mTempModificationProfile);
        else if (mBeforeSave)
            mMyProfile->initFromOtherProfile(*mBeforeSave);
    }
    mBeforeSave.reset();
    // Before closeEditor, which drops the reference the editor is found by.
    if (TESSEL_ProfileSettingsEditingCell* editor = currentEditor())
        editor->hideKeyboard(mMainTableView.get());
    closeEditor();
    reloadData();
    stopObservingSave();
}

void TESSEL_ProfileSettingsViewController::resultsLoadingCancelled() {
    std::shared_ptr<ViewController> const keep = shared_from_this();
    // Comes first, so that cancelling the requests cannot bring an answer into
    // handleSaveProfileRetrieved. The editor and the working copy stay, and the player can save
    // again.
    stopObservingSave();
    mCalls.cancelAllPendingNetworkRequests();
    popups().closePopupMessage();
    // The data manager's own profile already carries the change that will not come.
    if (mMyProfile && mBeforeSave)
        mMyProfile->initFromOtherProfile(*mBeforeSave);
    mBeforeSave.reset();
}

bool TESSEL_ProfileSettingsViewController::errorPopupClickedButtonAtIndex(int) {
    popups().closePopupErrorMessage();
    return true;
}

void TESSEL_ProfileSettingsViewController::closeEditor() {
    // Done while the editor can still be found: after the resets below, wipePasswords would no
    // longer reach its fields. The table is not rebuilt here, so callers follow with reloadData.
    wipePasswords();
    mCurrentEditingRow.reset();
    mCurrentEditingCell.reset();
}

// A typed password can be in two places, the working copy and the open editor's fields, and both
// are emptied. With another kind of editor, or none, the cast gives null.
void TESSEL_ProfileSettingsViewController::wipePasswords() {
    if (mTempModificationProfile)
        mTempModificationProfile->setMPassword(std::nullopt);
    if (auto* password = dynamic_cast<TESSEL_ProfileSettingsEditingPasswordCell*>(currentEditor()))
        password->resetCell();
}

void TESSEL_ProfileSettingsViewController::stopObservingSave() {
    platform::NotificationCenter::defaultCenter().removeObserver(this, DM_SAVE_SETTINGS_RETRIEVED);
}

// ---- Text fields

bool TESSEL_ProfileSettingsViewController::shouldChangeCharacters(TextField& field, size_t,
                                                                  size_t length,
                                                                  std::string const& replacement) {
    // This general limit covers the real name, whose two parts saveCell then checks against their
    // own limit.
    size_t limit = tessel_form::TEXT_TYPING_LIMIT;
    if (mCurrentTextFieldType == FIELD_MOBILE)
        limit = tessel_form::PHONE_TYPING_LIMIT;
    else if (mCurrentTextFieldType == FIELD_PASSWORD)
        limit = tessel_form::PASSWORD_MAX_LENGTH;
    return tessel_form::acceptsTypedChange(field.text(), length, replacement, limit);
}

// Works out how far to scroll so that the keyboard does not cover the field. Positions are in
// window coordinates, measured along x in landscape and along y in portrait; an orientation or
// mode not handled gives 0.
float TESSEL_ProfileSettingsViewController::keyboardShift(int uiMode, int orientation,
                                                          bool landscape, float fieldParentX,
                                                          float fieldParentY,
                                                          float fieldParentWidth, float fieldX,
                                                          float contentX, float contentY) {
    if (uiMode == CORVID_UI_MODE_IPAD) {
        // Left: a row starting at 100 shifts by 352 - 100 = 252, one at 400 not at all. Right uses
        // the far edge: a row at 100 that is 300 wide ends at 400 and shifts by 48.
        if (orientation == ORIENTATION_LANDSCAPE_LEFT)
            return std::max(0.0f, TABLET_KEYBOARD_EDGE - fieldParentX);
        if (orientation == ORIENTATION_LANDSCAPE_RIGHT)
            return std::max(0.0f, fieldParentX + fieldParentWidth - TABLET_KEYBOARD_EDGE);
        return 0;
    }
    bool const universal = uiMode == CORVID_UI_MODE_UNIVERSAL;
    if (uiMode == CORVID_UI_MODE_LANDSCAPE_PHONE || (universal && landscape)) {
        // Left: a row at 100 shifts by 165 - 100 = 65. Right measures the field itself against the
        // content: a field at 200 with the content at 60 shifts by 200 - 60 - 15 = 125.
        if (orientation == ORIENTATION_LANDSCAPE_LEFT)
            return std::max(0.0f, PHONE_KEYBOARD_EDGE - fieldParentX);
        if (orientation == ORIENTATION_LANDSCAPE_RIGHT)
            return std::max(0.0f, fieldX - contentX - LANDSCAPE_FIELD_MARGIN);
        return 0;
    }
    // A row 90 below the content's top shifts by 90 and comes to the top; one 300 below shifts by
    // 165 at most. There is no lower bound of 0: a row 20 above the top gives -20, which moves the
    // list back down to it.
    if (uiMode == CORVID_UI_MODE_PORTRAIT_PHONE || universal)
        return std::min(PHONE_KEYBOARD_EDGE, fieldParentY - contentY);
    return 0;
}

void TESSEL_ProfileSettingsViewController::textFieldDidBeginEditing(TextField& field) {
    // The field's container is what must stay in sight; a field without one stands for itself.
    View* const parent = field.superview() ? field.superview() : &field;
    Point const parentOrigin = parent->convertToWindow(Point{0, 0});
    Point const fieldOrigin = field.convertToWindow(Point{0, 0});
    Point const contentOrigin = mContentView->convertToWindow(Point{0, 0});
    float const shift =
        keyboardShift(mCalls.uiMode(mRootControllerDelegate), mCalls.statusBarOrientation(),
                      mCalls.isLandscape(), parentOrigin.x, parentOrigin.y, parent->frame().width,
                      fieldOrigin.x, contentOrigin.x, contentOrigin.y);
    // Only the first field shifts the list. Going from the password to its confirmation keeps the
    // offset recorded first, the one hideKeyboard has to return to.
    if (!mJumpToContentOffset) {
        mContentOffset = mMainTableView->contentOffset();
        mMainTableView->setContentOffset(Point{mContentOffset.x, mContentOffset.y + shift}, true);
        mJumpToContentOffset = true;
    }
    mMainTableView->setScrollEnabled(false);
}

void TESSEL_ProfileSettingsViewController::textFieldDidEndEditing(TextField& field) {
    // Only the password editor shows marks; the other text editors have nothing to check when a
    // field is left.
    if (mCurrentTextFieldType != FIELD_PASSWORD)
        return;
    auto* password = dynamic_cast<TESSEL_ProfileSettingsEditingPasswordCell*>(currentEditor());
    if (!password)
        return;
    if (&field == password->mPasswordTxtFieldView.get())
        password->setPasswordEdited();
    else
        password->setConfirmEdited();
    // A field gets a mark once it has been left, so the confirmation is not called wrong before it
    // was typed. Both are checked whichever field was left, because a changed password also
    // changes whether the confirmation matches.
    if (password->hasPasswordBeenEdited())
        password->checkPasswordValidity();
    if (password->hasConfirmBeenEdited())
        password->checkConfirmValidity();
}

bool TESSEL_ProfileSettingsViewController::textFieldShouldReturn(TextField&) {
    return true;
}

void TESSEL_ProfileSettingsViewController::hideKeyboard() {
    // May be called before the view is loaded, when there is no table yet.
    if (!mMainTableView)
        return;
    mMainTableView->setScrollEnabled(true);
    if (mJumpToContentOffset) {
        // The tablet's list goes back to its top, the others to where the player had scrolled
        // before typing.
        Point const back = mCalls.uiMode(mRootControllerDelegate) == CORVID_UI_MODE_IPAD
                               ? Point{0, 0}
                               : mContentOffset;
        mMainTableView->setContentOffset(back, true);
        mJumpToContentOffset = false;
    }
}

// ---- Back button

void TESSEL_ProfileSettingsViewController::backBtnPressed() {
    // With an editor open, the button closes that editor and stays on the screen; another press
    // then leaves it.
    if (mCurrentEditingRow) {
        if (TESSEL_ProfileSettingsEditingCell* editor = currentEditor()) {
            // Before closeEditor, while the editor can still be found: editors that keep their
            // opened-with value put it back and report it.
            editor->cancelEditingCell();
            if (mCalls.uiMode(mRootControllerDelegate) != CORVID_UI_MODE_IPAD) {
                // The reload below rebuilds the list, so hideKeyboard is kept from scrolling to
                // the old offset.
                mJumpToContentOffset = false;
                editor->hideKeyboard(mMainTableView.get());
            }
        }
        closeEditor();
        reloadData();
    } else {
        mCalls.goBackToPreviousScreen(mRootControllerDelegate);
    }
    // In both cases the button's picture goes back to not pressed.
    backTouchUp();
}

void TESSEL_ProfileSettingsViewController::backTouchDown() {
    TESSEL_ScreenTop::showBackPressed(mBackBtnNotPressed.get(), mBackBtnPressed.get(), true);
}

void TESSEL_ProfileSettingsViewController::backTouchUp() {
    TESSEL_ScreenTop::showBackPressed(mBackBtnNotPressed.get(), mBackBtnPressed.get(), false);
}
