// The settings screen's editor rows: their layouts, values and checks.
#include "platform/app/NotificationCenter.h"
#include "platform/ui/Font.h"
#include "platform/ui/OutletTable.h"
#include "sdk/screens/AccountEventData.h"
#include "sdk/screens/TESSEL_FormRules.h"
#include "sdk/screens/TESSEL_PopupLayout.h"
#include "sdk/screens/TESSEL_ProfileSettingsRows.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/social/TESSEL_DataManager.h"

using platform::ui::Button;
using platform::ui::ButtonType;
using platform::ui::Color;
using platform::ui::ControlEvent;
using platform::ui::ControlState;
using platform::ui::Font;
using platform::ui::ImageView;
using platform::ui::Label;
using platform::ui::LayoutBuilder;
using platform::ui::LineBreakMode;
using platform::ui::outletRow;
using platform::ui::OutletTable;
using platform::ui::Rect;
using platform::ui::TextField;
using platform::ui::View;

namespace {

// Each outlet name is used twice, by the layout that places the view and by the outlet table that
// finds its member. Each action name is likewise shared by the layout and performAction. The two
// uses must stay the same string.
constexpr char OUTLET_PUBLIC_BTN[] = "mPublicBtn";
constexpr char OUTLET_PRIVATE_BTN[] = "mPrivateBtn";
constexpr char OUTLET_PUBLIC_LABEL[] = "mPublicLabel";
constexpr char OUTLET_PRIVATE_LABEL[] = "mPrivateLabel";
constexpr char OUTLET_PRIVACY_DESCRIPTION[] = "mPrivacyDescription";
// Actions are compared as whole strings, so the colon at the end is part of the name.
constexpr char ACTION_PUBLIC[] = "publicBtnPressed:";
constexpr char ACTION_PRIVATE[] = "privateBtnPressed:";

constexpr char OUTLET_ICON[] = "mIconImgView";

constexpr char OUTLET_TEXT_FIELD[] = "mTextFieldView";

constexpr char OUTLET_MALE_BTN[] = "mMaleBtnView";
constexpr char OUTLET_FEMALE_BTN[] = "mFemaleBtnView";
constexpr char OUTLET_MALE_LABEL[] = "mMaleLblView";
constexpr char OUTLET_FEMALE_LABEL[] = "mFemaleLblView";
constexpr char ACTION_MALE[] = "maleBtnPressed:";
constexpr char ACTION_FEMALE[] = "femaleBtnPressed:";

constexpr char OUTLET_PASSWORD[] = "mPasswordTxtFieldView";
constexpr char OUTLET_CONFIRM[] = "mConfirmPasswordTxtFieldView";
constexpr char OUTLET_PASSWORD_MARK[] = "mPasswordValidImgView";
constexpr char OUTLET_CONFIRM_MARK[] = "mConfirmationPasswordValidImgView";
constexpr char OUTLET_PASSWORD_DESC[] = "mPasswordDescLblView";
constexpr char OUTLET_PASSWORD_MATCHING[] = "mPasswordMatchingLblView";
constexpr char OUTLET_PASSWORD_CAPTION[] = "mPasswordFieldLabel";
constexpr char OUTLET_CONFIRM_CAPTION[] = "mPasswordConfirmLabel";

constexpr char OUTLET_SEARCH_YES[] = "mSearchYes";
constexpr char OUTLET_SEARCH_NO[] = "mSearchNo";
constexpr char OUTLET_SEARCH_YES_LABEL[] = "mSearchYesLabel";
constexpr char OUTLET_SEARCH_NO_LABEL[] = "mSearchNoLabel";
constexpr char OUTLET_LOGIN[] = "mLogin";
constexpr char ACTION_SEARCH_YES[] = "searchYesBtnPressed:";
constexpr char ACTION_SEARCH_NO[] = "searchNoBtnPressed:";
constexpr char ACTION_LOGIN[] = "loginBtnPressed:";
// Keys under which the account notifications carry their success flag; handleFBLogin and
// handleFBLogout read them.
constexpr char KEY_FB_LOGIN[] = "fbLogin";
constexpr char KEY_FB_LOGOUT[] = "fbLogout";

constexpr char OUTLET_BUT_SCORES[] = "mButScores";
constexpr char OUTLET_BUT_ACHIEVEMENTS[] = "mButAchievements";
constexpr char OUTLET_BUT_GAMES_PLAYED[] = "mButGamesPlayed";
constexpr char OUTLET_LBL_SCORES[] = "mLblScores";
constexpr char OUTLET_LBL_ACHIEVEMENTS[] = "mLblAchievements";
constexpr char OUTLET_LBL_GAMES_PLAYED[] = "mLblGamesPlayed";
constexpr char OUTLET_LBL_DESCRIPTION[] = "mLblDescription";
constexpr char ACTION_SCORES[] = "scoresBtnPressed:";
constexpr char ACTION_ACHIEVEMENTS[] = "achievementsBtnPressed:";
constexpr char ACTION_GAMES_PLAYED[] = "gamesPlayedBtnPressed:";

// Exclusive choices show a radio mark, the auto-posting toggles a tick box.
constexpr char RADIO_OFF[] = "settings_radio_off.png";
constexpr char RADIO_ON[] = "settings_radio_on.png";
constexpr char TOGGLE_OFF[] = "checkbox.png";
constexpr char TOGGLE_ON[] = "checked.png";

constexpr float SIDE = 10;
constexpr float CHOICE_SIZE = 24;
// 10 + 24 + 6 = 40, so a label starts 6 to the right of its mark.
constexpr float CHOICE_LABEL_X = SIDE + CHOICE_SIZE + 6;
// Labels beside a choice stop short of the Save button's column.
constexpr float CHOICE_LABEL_WIDTH = 200;

// A selectable mark that sends the action when tapped, given to its outlet.
std::shared_ptr<Button> choiceButton(View& cell, LayoutBuilder& own, Rect frame, char const* off,
                                     char const* on, char const* outlet, char const* action) {
    auto button = std::make_shared<Button>(ButtonType::Custom, frame);
    button->setImage(platform::ui::imageNamed(off), ControlState::Normal);
    button->setImage(platform::ui::imageNamed(on), ControlState::Selected);
    // Selected and highlighted together is a state of its own. It gets the on image too, so that a
    // chosen mark still looks chosen while a finger is on it.
    button->setImage(platform::ui::imageNamed(on),
                     ControlState::Selected | ControlState::Highlighted);
    cell.addSubview(button);
    own.outlet(outlet, button);
    own.action(*button, ControlEvent::TouchUpInside, action);
    return button;
}

// With one line the text shrinks to fit the width, down to size 9. With another count it keeps its
// size and wraps by word, so callers pass 0 or 2 for texts that may run on.
std::shared_ptr<Label> textLabel(View& cell, LayoutBuilder& own, Rect frame, float size,
                                 char const* outlet, int lines = 1) {
    auto label =
        TESSEL_TableViewCell::rowLabel(frame, Font::system(size), TESSEL_TableViewCell::TEXT_LIGHT);
    label->setNumberOfLines(lines);
    if (lines == 1) {
        label->setMinimumFontSize(9);
        label->setAdjustsFontSizeToFitWidth(true);
    } else {
        label->setLineBreakMode(LineBreakMode::WordWrap);
    }
    cell.addSubview(label);
    own.outlet(outlet, label);
    return label;
}

// A radio choice on a line: the mark and the label beside it.
void choiceLine(View& cell, LayoutBuilder& own, float y, float labelHeight, char const* button,
                char const* label, char const* action) {
    choiceButton(cell, own, {SIDE, y, CHOICE_SIZE, CHOICE_SIZE}, RADIO_OFF, RADIO_ON, button,
                 action);
    // A label taller than the mark is meant for a longer text and wraps: a height of 32 is more
    // than 24 and passes 0, while a height of 24 passes 1 and shrinks instead.
    textLabel(cell, own, {CHOICE_LABEL_X, y, CHOICE_LABEL_WIDTH, labelHeight}, 13, label,
              labelHeight > CHOICE_SIZE ? 0 : 1);
}

// A label that the layout did not supply is skipped, so the setTexts methods can run on a partly
// bound row.
void setText(std::shared_ptr<Label> const& label, int key) {
    if (label)
        label->setText(TESSEL_Text(key));
}

// The label as high as its text, measured in its font within its frame.
void fitHeight(Label& label, Rect box) {
    // The box gives the origin, the width and the limits for measuring; only the height is taken
    // from the text. A caller whose text changes should pass the full box, since an already
    // shortened one would limit the next measurement.
    Rect frame = box;
    frame.height = platform::ui::measureText(label.text(), label.font(), {box.width, box.height},
                                             label.lineBreakMode())
                       .height;
    label.setFrame(frame);
}

// An editor's layout: its face of the height, the title, its own views and the Save button.
template <typename Cell>
platform::ui::LayoutBuild editorLayout(float height,
                                       void (*addViews)(Cell& cell, LayoutBuilder& own)) {
    // The height and the function pointer are captured by value because the layout runs after this
    // function has returned. Cell is deduced from the pointer, so passing addPrivacyViews makes a
    // privacy cell.
    return [height, addViews](LayoutBuilder& b) {
        auto cell = std::make_shared<Cell>();
        LayoutBuilder own(cell.get());
        cell->setRowLook({TESSEL_ProfileSettingsEditCell::WIDTH, height});
        // The title goes in before the editor's own views because addImageViews moves it.
        TESSEL_ProfileSettingsEditCell::addTitleLabel(*cell, own);
        addViews(*cell, own);
        TESSEL_ProfileSettingsEditingCell::addSaveButton(*cell, own, height);
        b.top(cell);
    };
}

}  // namespace

// ---- Public or private

void TESSEL_ProfileSettingsPrivacyChoiceCell::selectChoice(int value) {
    // Both marks are set from the same value, so choosing one clears the other. A value that is
    // neither choice clears both, and is still stored and reported.
    mPrivacySelected = value;
    if (mPublicBtn)
        mPublicBtn->setSelected(value == CHOICE_PUBLIC);
    if (mPrivateBtn)
        mPrivateBtn->setSelected(value == CHOICE_PRIVATE);
    // Comes last, so that whoever hears of the change finds the stored choice and the marks
    // already agreeing.
    privacyChanged();
}

// Pressing the choice that is already selected goes the same way and reports a change again.
void TESSEL_ProfileSettingsPrivacyChoiceCell::publicBtnPressed() {
    selectChoice(CHOICE_PUBLIC);
}

void TESSEL_ProfileSettingsPrivacyChoiceCell::privateBtnPressed() {
    selectChoice(CHOICE_PRIVATE);
}

void TESSEL_ProfileSettingsPrivacyChoiceCell::privacyChanged() {
    notifyModified();
}

// The privacy and the email editor both derive from this class, so their two buttons and labels
// are bound through this one table.
constexpr OutletTable PROFILE_SETTINGS_PRIVACY_CHOICE_CELL_OUTLETS{
    outletRow(OUTLET_PUBLIC_BTN, &TESSEL_ProfileSettingsPrivacyChoiceCell::mPublicBtn),
    outletRow(OUTLET_PRIVATE_BTN, &TESSEL_ProfileSettingsPrivacyChoiceCell::mPrivateBtn),
    outletRow(OUTLET_PUBLIC_LABEL, &TESSEL_ProfileSettingsPrivacyChoiceCell::mPublicLabel),
    outletRow(OUTLET_PRIVATE_LABEL, &TESSEL_ProfileSettingsPrivacyChoiceCell::mPrivateLabel),
};

std::vector<std::string> TESSEL_ProfileSettingsPrivacyChoiceCell::outletNames() const {
    return PROFILE_SETTINGS_PRIVACY_CHOICE_CELL_OUTLETS.names(
        TESSEL_ProfileSettingsEditingCell::outletNames());
}

// Names found in this table are bound here. The rest climb to the editing base, which is why a
// derived cell's setOutlet must end in this one and not skip it.
bool TESSEL_ProfileSettingsPrivacyChoiceCell::setOutlet(std::string const& name,
                                                        std::shared_ptr<View> view) {
    if (PROFILE_SETTINGS_PRIVACY_CHOICE_CELL_OUTLETS.contains(name))
        return PROFILE_SETTINGS_PRIVACY_CHOICE_CELL_OUTLETS.set(*this, name, std::move(view));
    return TESSEL_ProfileSettingsEditingCell::setOutlet(name, std::move(view));
}

// Neither derived privacy cell overrides this here, so presses in both arrive at the same two
// handlers; other actions are left to the editing base.
void TESSEL_ProfileSettingsPrivacyChoiceCell::performAction(std::string const& name, View& sender) {
    if (name == ACTION_PUBLIC)
        publicBtnPressed();
    else if (name == ACTION_PRIVATE)
        privateBtnPressed();
    else
        TESSEL_ProfileSettingsEditingCell::performAction(name, sender);
}

namespace {

// The lines are 24 high with 2 between them: the first fills 32 to 56, the second 58 to 82, and
// the description follows at 84.
void addPrivacyViews(TESSEL_ProfileSettingsEditingPrivacyCell& cell, LayoutBuilder& own) {
    choiceLine(cell, own, 32, CHOICE_SIZE, OUTLET_PUBLIC_BTN, OUTLET_PUBLIC_LABEL, ACTION_PUBLIC);
    choiceLine(cell, own, 58, CHOICE_SIZE, OUTLET_PRIVATE_BTN, OUTLET_PRIVATE_LABEL,
               ACTION_PRIVATE);
    textLabel(cell, own, {SIDE, 84, 232, 20}, 11, OUTLET_PRIVACY_DESCRIPTION);
}

void addEmailViews(TESSEL_ProfileSettingsEditingEmailCell& cell, LayoutBuilder& own) {
    // Room for two lines each: the searchable wordings are long.
    choiceLine(cell, own, 32, 32, OUTLET_PUBLIC_BTN, OUTLET_PUBLIC_LABEL, ACTION_PUBLIC);
    // The first line's label ends at 32 + 32 = 64 and this one starts 4 below it. The mark keeps
    // its size of 24 and lines up with the label's top.
    choiceLine(cell, own, 68, 32, OUTLET_PRIVATE_BTN, OUTLET_PRIVATE_LABEL, ACTION_PRIVATE);
}

}  // namespace

// The layout is registered under the nib name before a cell of that name is asked for. The height
// given to the layout is this class's HEIGHT, so the face and the row's stated height come from
// one constant.
std::shared_ptr<TESSEL_TableViewCell> TESSEL_ProfileSettingsEditingPrivacyCell::createCell() {
    registerCellLayout(getNibName(), editorLayout(HEIGHT, addPrivacyViews));
    return cellFromNibNamed(getNibName());
}

void TESSEL_ProfileSettingsEditingPrivacyCell::initialize() {
    TESSEL_ProfileSettingsPrivacyChoiceCell::initialize();
    setTexts();
}

void TESSEL_ProfileSettingsEditingPrivacyCell::viewWillAppear(bool animated) {
    TESSEL_ProfileSettingsPrivacyChoiceCell::viewWillAppear(animated);
    setTexts();
}

// Runs from initialize and again on each appearance, and touches only the wording: the selected
// choice stays as it is.
void TESSEL_ProfileSettingsEditingPrivacyCell::setTexts() {
    setText(mPublicLabel, TESSEL_PROFILE_SETTINGS_PUBLIC_STR);
    setText(mPrivateLabel, TESSEL_PROFILE_SETTINGS_PRIVATE_STR);
    setText(mPrivacyDescription, TESSEL_PROFILE_SETTINGS_SETPROFILETOPUBLIC_STR);
}

constexpr OutletTable PROFILE_SETTINGS_EDITING_PRIVACY_CELL_OUTLETS{
    outletRow(OUTLET_PRIVACY_DESCRIPTION,
              &TESSEL_ProfileSettingsEditingPrivacyCell::mPrivacyDescription),
};

// The names from the class above are handed to this table's list, so the result covers the
// inherited outlets as well as the description.
std::vector<std::string> TESSEL_ProfileSettingsEditingPrivacyCell::outletNames() const {
    return PROFILE_SETTINGS_EDITING_PRIVACY_CELL_OUTLETS.names(
        TESSEL_ProfileSettingsPrivacyChoiceCell::outletNames());
}

// The description is the one outlet this class adds. The buttons and labels are bound one level
// up, and the remaining views above that.
bool TESSEL_ProfileSettingsEditingPrivacyCell::setOutlet(std::string const& name,
                                                         std::shared_ptr<View> view) {
    if (PROFILE_SETTINGS_EDITING_PRIVACY_CELL_OUTLETS.contains(name))
        return PROFILE_SETTINGS_EDITING_PRIVACY_CELL_OUTLETS.set(*this, name, std::move(view));
    return TESSEL_ProfileSettingsPrivacyChoiceCell::setOutlet(name, std::move(view));
}

// Uses the same base and outlets as the privacy editor, with other positions and wordings, and
// needs no outlet table of its own.
std::shared_ptr<TESSEL_TableViewCell> TESSEL_ProfileSettingsEditingEmailCell::createCell() {
    registerCellLayout(getNibName(), editorLayout(HEIGHT, addEmailViews));
    return cellFromNibNamed(getNibName());
}

void TESSEL_ProfileSettingsEditingEmailCell::initialize() {
    TESSEL_ProfileSettingsPrivacyChoiceCell::initialize();
    setTexts();
}

void TESSEL_ProfileSettingsEditingEmailCell::viewWillAppear(bool animated) {
    TESSEL_ProfileSettingsPrivacyChoiceCell::viewWillAppear(animated);
    setTexts();
    // Fitting comes after setTexts because the height is measured from the text just set. A
    // missing label is skipped.
    for (Label* label : {mPublicLabel.get(), mPrivateLabel.get()}) {
        if (label)
            fitHeight(*label, label->frame());
    }
}

void TESSEL_ProfileSettingsEditingEmailCell::setTexts() {
    setText(mPublicLabel, TESSEL_PROFILE_SETTINGS_SEACHABLEOK_STR);
    setText(mPrivateLabel, TESSEL_PROFILE_SETTINGS_SEARCHABLENOTOK_STR);
}

// ---- The avatar gallery

namespace {

// The picture spans 8 to 48, and the title is moved to 56, leaving 8 between them. The default
// icon stands there until setIcon or a chosen avatar replaces it.
void addImageViews(TESSEL_ProfileSettingsEditingImageCell& cell, LayoutBuilder& own) {
    auto icon = std::make_shared<ImageView>(
        Rect{8, 8, 40, 40}, platform::ui::imageNamed(TESSEL_SettingsIconLoader::DEFAULT_ICON));
    cell.addSubview(icon);
    own.outlet(OUTLET_ICON, icon);
    // The title stands beside the chosen picture.
    if (cell.mTitleLblView)
        cell.mTitleLblView->setFrame({56, 18, 180, 20});
}

}  // namespace

TESSEL_ProfileSettingsEditingImageCell::TESSEL_ProfileSettingsEditingImageCell()
    : TESSEL_ProfileSettingsEditingCell(REUSE_IDENTIFIER) {}

TESSEL_ProfileSettingsEditingImageCell::~TESSEL_ProfileSettingsEditingImageCell() {
    // A tile kept by someone else must not call a row that has gone.
    for (std::shared_ptr<View> const& child : subviews()) {
        // The row's children also include the title, the icon and the Save button; the cast picks
        // out the avatar tiles among them.
        if (auto* tile = dynamic_cast<TESSEL_AvatarView*>(child.get()))
            tile->delegate = nullptr;
    }
}

std::shared_ptr<TESSEL_TableViewCell> TESSEL_ProfileSettingsEditingImageCell::createCell() {
    // The layout is made for a gallery without tiles. Once avatars are added, the row needs the
    // height getNewHeight gives for their number.
    registerCellLayout(getNibName(), editorLayout(getNewHeight(0), addImageViews));
    return cellFromNibNamed(getNibName());
}

// Adding COLUMNS - 1 before the division rounds up: COLUMNS tiles make one line and COLUMNS + 1
// make two. Zero or a negative count leaves just the part above the tiles. Since addAvatar steps
// by the tile's height plus TILE_GAP, a change to either has to be matched in the 63 per line.
float TESSEL_ProfileSettingsEditingImageCell::getNewHeight(int numAvatars) {
    int const lines = numAvatars > 0 ? (numAvatars + COLUMNS - 1) / COLUMNS : 0;
    return TILES_TOP + 63.0f * static_cast<float>(lines);
}

// Empty while no tile has been chosen, so a caller can tell an untouched gallery from a new
// choice.
std::optional<IdentityAvatar> TESSEL_ProfileSettingsEditingImageCell::getSelectedAvatar() const {
    return selectedAvatar ? selectedAvatar->mAvatarInfo : std::nullopt;
}

// Places the tile in the next free slot, filling each line from left to right. The slot follows
// from mNumAvatars alone, so tiles must be added through here and taken away through removeAvatars
// for the grid to stay whole.
void TESSEL_ProfileSettingsEditingImageCell::addAvatar(IdentityAvatar const& avatar) {
    std::shared_ptr<TESSEL_AvatarView> const tile = TESSEL_AvatarView::create();
    tile->initialize();
    addSubview(tile);
    tile->setAvatarInfo(avatar);
    tile->delegate = this;
    // The tile's picture sits somewhat inside the tile. Taking that inset off lines the first
    // column's pictures up with the icon: with the icon at 8 and an inset of 3, the first tile
    // starts at 5.
    float const iconX = mIconImgView ? mIconImgView->frame().x : 0;
    float const pictureX = tile->mAvatarImg ? tile->mAvatarImg->frame().x : 0;
    Rect frame = tile->frame();
    // The count before this tile is its index. The remainder gives the column and the quotient the
    // line, so index 0 is the first slot and index COLUMNS starts the second line.
    frame.x =
        iconX - pictureX + static_cast<float>(mNumAvatars % COLUMNS) * (frame.width + TILE_GAP);
    frame.y = TILES_TOP + static_cast<float>(mNumAvatars / COLUMNS) * (frame.height + TILE_GAP);
    tile->setFrame(frame);
    // Counted only after the frame is worked out, because the frame uses the old count as the
    // index.
    ++mNumAvatars;
}

void TESSEL_ProfileSettingsEditingImageCell::removeAvatars() {
    // A copy: removing a view takes it out of the list being walked.
    std::vector<std::shared_ptr<View>> const children = subviews();
    for (std::shared_ptr<View> const& child : children) {
        if (auto* tile = dynamic_cast<TESSEL_AvatarView*>(child.get())) {
            // The delegate is a plain pointer to this row, so it is cleared before the tile is let
            // go; another holder may keep the tile alive.
            tile->delegate = nullptr;
            child->removeFromSuperview();
        }
    }
    // The chosen tile was among those removed, so the pointer would no longer lead to a tile of
    // this row. With the count back at zero, the next addAvatar starts again at the first slot.
    selectedAvatar = nullptr;
    mNumAvatars = 0;
}

// A tile reports here when it is chosen. The previous tile is deselected before the new one is
// recorded, which keeps the gallery to a single choice.
void TESSEL_ProfileSettingsEditingImageCell::avatarSelected(
    TESSEL_AvatarView* avatar, std::shared_ptr<platform::Bitmap const> image) {
    if (selectedAvatar)
        selectedAvatar->deselectAvatar();
    selectedAvatar = avatar;
    // The picture the tile already has goes straight into the icon, without a load, through the
    // same display call that a fetched picture takes.
    TESSEL_SettingsIconLoader::show(mIconImgView.get(), {std::move(image), {}});
    // Told after selectedAvatar is set, so a listener that asks getSelectedAvatar gets the new
    // avatar.
    notifyModified();
}

void TESSEL_ProfileSettingsEditingImageCell::setIcon(std::optional<std::string> const& url) {
    mIconLoader.load(mIconImgView, url);
}

// Shows a loaded reply in the row's icon. It leaves selectedAvatar alone, so a fetched picture
// does not count as a choice by the player.
void TESSEL_ProfileSettingsEditingImageCell::iconUrlDoneLoading(PictureReply const& reply) {
    TESSEL_SettingsIconLoader::show(mIconImgView.get(), reply);
}

constexpr OutletTable PROFILE_SETTINGS_EDITING_IMAGE_CELL_OUTLETS{
    outletRow(OUTLET_ICON, &TESSEL_ProfileSettingsEditingImageCell::mIconImgView),
};

std::vector<std::string> TESSEL_ProfileSettingsEditingImageCell::outletNames() const {
    return PROFILE_SETTINGS_EDITING_IMAGE_CELL_OUTLETS.names(
        TESSEL_ProfileSettingsEditingCell::outletNames());
}

bool TESSEL_ProfileSettingsEditingImageCell::setOutlet(std::string const& name,
                                                       std::shared_ptr<View> view) {
    if (PROFILE_SETTINGS_EDITING_IMAGE_CELL_OUTLETS.contains(name))
        return PROFILE_SETTINGS_EDITING_IMAGE_CELL_OUTLETS.set(*this, name, std::move(view));
    return TESSEL_ProfileSettingsEditingCell::setOutlet(name, std::move(view));
}

// ---- One line of text

namespace {

// The field spans 10 to 310 across and 30 to 58 down.
void addTextViews(TESSEL_ProfileSettingsEditingTextCell& cell, LayoutBuilder& own) {
    auto field = TESSEL_PopupLayout::textField(cell, {SIDE, 30, 300, 28});
    own.outlet(OUTLET_TEXT_FIELD, field);
}

}  // namespace

TESSEL_ProfileSettingsEditingTextCell::TESSEL_ProfileSettingsEditingTextCell()
    : TESSEL_ProfileSettingsEditingCell(REUSE_IDENTIFIER) {}

std::shared_ptr<TESSEL_TableViewCell> TESSEL_ProfileSettingsEditingTextCell::createCell() {
    registerCellLayout(getNibName(), editorLayout(HEIGHT, addTextViews));
    return cellFromNibNamed(getNibName());
}

// A row without its field reads as an empty text, the same as a field left blank.
std::string TESSEL_ProfileSettingsEditingTextCell::getValue() const {
    return mTextFieldView ? mTextFieldView->text() : std::string();
}

void TESSEL_ProfileSettingsEditingTextCell::setValue(std::optional<std::string> const& value) {
    // No value changes nothing: the field keeps its text and cancelling still goes back to the
    // earlier value. An empty string is a value, which clears the field and is remembered.
    if (!value)
        return;
    mInitialValue = value;
    if (mTextFieldView)
        mTextFieldView->setText(*value);
}

// Puts back the last text given to setValue, or an empty one if there was none. The text is
// restored before the notice, so a listener that compares values reads the restored one.
void TESSEL_ProfileSettingsEditingTextCell::cancelEditingCell() {
    if (mTextFieldView)
        mTextFieldView->setText(mInitialValue.value_or(std::string()));
    notifyModified();
}

// The sender is not used. The change is reported first, then the field gives up the keyboard, and
// the call at the end is the overload without an argument, not this one again.
void TESSEL_ProfileSettingsEditingTextCell::hideKeyboard(View*) {
    notifyModified();
    if (mTextFieldView)
        mTextFieldView->resignFirstResponder();
    hideKeyboard();
}

// The field reports its editing straight to the row's delegate. A delegate that is not a settings
// delegate casts to null and leaves the field with none. The field has to be bound before this
// call, since nothing here passes the delegate on later.
void TESSEL_ProfileSettingsEditingTextCell::setMDelegate(TESSEL_TableViewCellDelegate* delegate) {
    TESSEL_ProfileSettingsEditingCell::setMDelegate(delegate);
    if (mTextFieldView)
        mTextFieldView->setDelegate(dynamic_cast<TESSEL_ProfileSettingsCellDelegate*>(delegate));
}

constexpr OutletTable PROFILE_SETTINGS_EDITING_TEXT_CELL_OUTLETS{
    outletRow(OUTLET_TEXT_FIELD, &TESSEL_ProfileSettingsEditingTextCell::mTextFieldView),
};

std::vector<std::string> TESSEL_ProfileSettingsEditingTextCell::outletNames() const {
    return PROFILE_SETTINGS_EDITING_TEXT_CELL_OUTLETS.names(
        TESSEL_ProfileSettingsEditingCell::outletNames());
}

bool TESSEL_ProfileSettingsEditingTextCell::setOutlet(std::string const& name,
                                                      std::shared_ptr<View> view) {
    if (PROFILE_SETTINGS_EDITING_TEXT_CELL_OUTLETS.contains(name))
        return PROFILE_SETTINGS_EDITING_TEXT_CELL_OUTLETS.set(*this, name, std::move(view));
    return TESSEL_ProfileSettingsEditingCell::setOutlet(name, std::move(view));
}

// ---- Gender

namespace {

// Both choices share one line: the first label runs from 40 to 130, where the second mark begins,
// and the second label ends at 240.
void addGenderViews(TESSEL_ProfileSettingsEditingGenderCell& cell, LayoutBuilder& own) {
    choiceButton(cell, own, {SIDE, 32, CHOICE_SIZE, CHOICE_SIZE}, RADIO_OFF, RADIO_ON,
                 OUTLET_MALE_BTN, ACTION_MALE);
    textLabel(cell, own, {CHOICE_LABEL_X, 32, 90, CHOICE_SIZE}, 13, OUTLET_MALE_LABEL);
    choiceButton(cell, own, {130, 32, CHOICE_SIZE, CHOICE_SIZE}, RADIO_OFF, RADIO_ON,
                 OUTLET_FEMALE_BTN, ACTION_FEMALE);
    textLabel(cell, own, {160, 32, 80, CHOICE_SIZE}, 13, OUTLET_FEMALE_LABEL);
}

}  // namespace

TESSEL_ProfileSettingsEditingGenderCell::TESSEL_ProfileSettingsEditingGenderCell()
    : TESSEL_ProfileSettingsEditingCell(REUSE_IDENTIFIER) {}

std::shared_ptr<TESSEL_TableViewCell> TESSEL_ProfileSettingsEditingGenderCell::createCell() {
    registerCellLayout(getNibName(), editorLayout(HEIGHT, addGenderViews));
    return cellFromNibNamed(getNibName());
}

void TESSEL_ProfileSettingsEditingGenderCell::initialize() {
    TESSEL_ProfileSettingsEditingCell::initialize();
    setTexts();
}

void TESSEL_ProfileSettingsEditingGenderCell::viewWillAppear(bool animated) {
    TESSEL_ProfileSettingsEditingCell::viewWillAppear(animated);
    setTexts();
}

// Changes the labels only; the marks and the remembered gender are left alone when the row appears
// again.
void TESSEL_ProfileSettingsEditingGenderCell::setTexts() {
    setText(mMaleLblView, TESSEL_PROFILE_SETTINGS_MALE_STR);
    setText(mFemaleLblView, TESSEL_PROFILE_SETTINGS_FEMALE_STR);
}

// Reads the answer from the marks themselves: 0 for the male mark, 1 for the female one and 2 when
// neither is selected.
int TESSEL_ProfileSettingsEditingGenderCell::getGender() const {
    if (mMaleBtnView && mMaleBtnView->isSelected())
        return 0;
    if (mFemaleBtnView && mFemaleBtnView->isSelected())
        return 1;
    return 2;
}

// Sets both marks from one number, so at most one is selected. Anything but 0 or 1, such as the 2
// that getGender returns for no choice, clears both.
void TESSEL_ProfileSettingsEditingGenderCell::select(int gender) {
    if (mMaleBtnView)
        mMaleBtnView->setSelected(gender == 0);
    if (mFemaleBtnView)
        mFemaleBtnView->setSelected(gender == 1);
}

// Sets the value that cancelling returns to. The presses call select directly, so they move the
// marks without touching that value.
void TESSEL_ProfileSettingsEditingGenderCell::setGender(int gender) {
    mInitialValue = gender;
    select(gender);
}

void TESSEL_ProfileSettingsEditingGenderCell::maleBtnPressed() {
    select(0);
}

void TESSEL_ProfileSettingsEditingGenderCell::femaleBtnPressed() {
    select(1);
}

// For example, after setGender(1) and a press on the male mark, cancelling selects the female mark
// again.
void TESSEL_ProfileSettingsEditingGenderCell::cancelEditingCell() {
    select(mInitialValue);
}

constexpr OutletTable PROFILE_SETTINGS_EDITING_GENDER_CELL_OUTLETS{
    outletRow(OUTLET_MALE_BTN, &TESSEL_ProfileSettingsEditingGenderCell::mMaleBtnView),
    outletRow(OUTLET_FEMALE_BTN, &TESSEL_ProfileSettingsEditingGenderCell::mFemaleBtnView),
    outletRow(OUTLET_MALE_LABEL, &TESSEL_ProfileSettingsEditingGenderCell::mMaleLblView),
    outletRow(OUTLET_FEMALE_LABEL, &TESSEL_ProfileSettingsEditingGenderCell::mFemaleLblView),
};

std::vector<std::string> TESSEL_ProfileSettingsEditingGenderCell::outletNames() const {
    return PROFILE_SETTINGS_EDITING_GENDER_CELL_OUTLETS.names(
        TESSEL_ProfileSettingsEditingCell::outletNames());
}

bool TESSEL_ProfileSettingsEditingGenderCell::setOutlet(std::string const& name,
                                                        std::shared_ptr<View> view) {
    if (PROFILE_SETTINGS_EDITING_GENDER_CELL_OUTLETS.contains(name))
        return PROFILE_SETTINGS_EDITING_GENDER_CELL_OUTLETS.set(*this, name, std::move(view));
    return TESSEL_ProfileSettingsEditingCell::setOutlet(name, std::move(view));
}

void TESSEL_ProfileSettingsEditingGenderCell::performAction(std::string const& name, View& sender) {
    if (name == ACTION_MALE)
        maleBtnPressed();
    else if (name == ACTION_FEMALE)
        femaleBtnPressed();
    else
        TESSEL_ProfileSettingsEditingCell::performAction(name, sender);
}

// ---- The new password

namespace {

// The captions get only their outlets here; their wording comes from setCaptions. Outlet names are
// passed per line so that one loop lays out both fields in the same way.
void addPasswordViews(TESSEL_ProfileSettingsEditingPasswordCell& cell, LayoutBuilder& own) {
    using Cell = TESSEL_ProfileSettingsEditingPasswordCell;
    // Each field with its caption on the left, its mark on the right and its explanation under
    // it.
    struct Line {
        float y;
        char const* caption;
        char const* field;
        char const* mark;
    };
    // The second line starts at 92, which leaves room for the first field, 30 to 58, and for its
    // explanation, 60 to 90.
    for (Line const& line :
         {Line{30, OUTLET_PASSWORD_CAPTION, OUTLET_PASSWORD, OUTLET_PASSWORD_MARK},
          Line{92, OUTLET_CONFIRM_CAPTION, OUTLET_CONFIRM, OUTLET_CONFIRM_MARK}}) {
        auto caption = TESSEL_PopupLayout::captionLabel({SIDE, line.y, 86, 28});
        cell.addSubview(caption);
        own.outlet(line.caption, caption);
        auto field = TESSEL_PopupLayout::textField(cell, {100, line.y, 170, 28});
        field->setSecureTextEntry(true);
        own.outlet(line.field, field);
        // The mark is 20 high beside a field of 28, so 4 from the top centres it. Its normal image
        // means valid and its highlighted one invalid; saveBtnPressed depends on that meaning when
        // it reads the highlight.
        auto mark = std::make_shared<ImageView>(Rect{278, line.y + 4, 20, 20},
                                                platform::ui::imageNamed(Cell::VALID_MARK));
        mark->setHighlightedImage(platform::ui::imageNamed(Cell::INVALID_MARK));
        cell.addSubview(mark);
        own.outlet(line.mark, mark);
    }
    // Each explanation starts 2 below its field: 30 + 28 + 2 = 60 and 92 + 28 + 2 = 122. The
    // second is narrower and ends at 240, the same edge as the labels beside a choice.
    textLabel(cell, own, {100, 60, 210, 30}, 11, OUTLET_PASSWORD_DESC, 0);
    textLabel(cell, own, {100, 122, 140, 40}, 11, OUTLET_PASSWORD_MATCHING, 0);
}

// The explanation of a code; empty for a valid field.
int problemKey(int code) {
    switch (code) {
        case TESSEL_ProfileSettingsEditingPasswordCell::BAD_LENGTH:
            return TESSEL_ERROR_PASSWORD_RESTRICTIONS_STR;
        case TESSEL_ProfileSettingsEditingPasswordCell::HAS_SPACES:
            return TESSEL_ERROR_PASSWORD_CONTAIN_SPACES_STR;
        case TESSEL_ProfileSettingsEditingPasswordCell::DOES_NOT_MATCH:
            return TESSEL_ERROR_PASSWORD_DO_NOT_MATCH_STR;
        case TESSEL_ProfileSettingsEditingPasswordCell::BAD_CHARACTERS:
            return TESSEL_ERROR_PASSWORD_INVALID_STR;
        default:
            // Stands for no explanation. Codes without a case of their own, VALID among them, end
            // here.
            return -1;
    }
}

// A negative key never reaches the string lookup; it turns into an empty text.
std::string problemText(int code) {
    int const key = problemKey(code);
    return key < 0 ? std::string() : TESSEL_Text(key);
}

// A mark may have been hidden by hideValidImages, so it is shown again with each verdict. Every
// code except VALID turns it to the invalid image.
void showMark(std::shared_ptr<ImageView> const& mark, int code) {
    if (!mark)
        return;
    mark->setHidden(false);
    mark->setHighlighted(code != TESSEL_ProfileSettingsEditingPasswordCell::VALID);
}

}  // namespace

TESSEL_ProfileSettingsEditingPasswordCell::TESSEL_ProfileSettingsEditingPasswordCell()
    : TESSEL_ProfileSettingsEditingCell(REUSE_IDENTIFIER) {}

TESSEL_ProfileSettingsEditingPasswordCell::~TESSEL_ProfileSettingsEditingPasswordCell() {
    // The fields may outlive the row in the window's hands; the typed passwords must not.
    for (TextField* field : {mPasswordTxtFieldView.get(), mConfirmPasswordTxtFieldView.get()}) {
        if (field) {
            field->setText(std::string());
            // The delegate set by setMDelegate is dropped as well, so a field that stays alive no
            // longer reports to it.
            field->setDelegate(nullptr);
        }
    }
}

std::shared_ptr<TESSEL_TableViewCell> TESSEL_ProfileSettingsEditingPasswordCell::createCell() {
    registerCellLayout(getNibName(), editorLayout(HEIGHT, addPasswordViews));
    return cellFromNibNamed(getNibName());
}

void TESSEL_ProfileSettingsEditingPasswordCell::initialize() {
    TESSEL_ProfileSettingsEditingCell::initialize();
    setCaptions();
    setText(mPasswordDescLblView, TESSEL_ERROR_PASSWORD_RESTRICTIONS_STR);
    setText(mPasswordMatchingLblView, TESSEL_ERROR_PASSWORD_DO_NOT_MATCH_STR);
    // The frame must be taken before the first verdict below, because wordPasswordProblem fits the
    // label inside this box and may shorten it.
    if (mPasswordDescLblView)
        mPasswordDescLabelOrigFrame = mPasswordDescLblView->frame();
    // A fresh row starts with both fields marked invalid; the verdicts change once the typed texts
    // are checked.
    setPasswordValidity(BAD_LENGTH);
    setConfirmPasswordValidImage(DOES_NOT_MATCH);
    mPasswordEdited = false;
    mConfirmEdited = false;
}

void TESSEL_ProfileSettingsEditingPasswordCell::viewWillAppear(bool animated) {
    TESSEL_ProfileSettingsEditingCell::viewWillAppear(animated);
    setCaptions();
    // Worded again for the codes shown: a fixed wording here would tell a valid password it
    // is too short.
    wordPasswordProblem();
    wordConfirmProblem();
}

// Kept apart from the explanations, whose wording depends on the current codes and not on a fixed
// key.
void TESSEL_ProfileSettingsEditingPasswordCell::setCaptions() {
    setText(mPasswordFieldLabel, TESSEL_PROFILE_SETTINGS_NEWPASSWORD_STR);
    setText(mPasswordConfirmLabel, TESSEL_PROFILE_SETTINGS_CONFIRM_STR);
}

// Translates the form rules' answer into this row's codes. DOES_NOT_MATCH does not come from here:
// it needs both fields and is found by confirmValidity.
int TESSEL_ProfileSettingsEditingPasswordCell::passwordValidity(std::string const& password) {
    switch (tessel_form::checkPassword(password)) {
        case tessel_form::PasswordProblem::Length:
            return BAD_LENGTH;
        case tessel_form::PasswordProblem::Spaces:
            return HAS_SPACES;
        case tessel_form::PasswordProblem::Characters:
            return BAD_CHARACTERS;
        // Leaves the switch for the VALID at the end. With no default case, a compiler that checks
        // enum switches can point out a problem added later.
        case tessel_form::PasswordProblem::None:
            break;
    }
    return VALID;
}

// The match is checked first, so a confirmation that differs is reported as not matching even when
// its length is wrong too. Only an equal one is checked for length. Spaces and unsuitable
// characters are left to the check of the password itself.
int TESSEL_ProfileSettingsEditingPasswordCell::confirmValidity(std::string const& password,
                                                               std::string const& confirmation) {
    if (confirmation != password)
        return DOES_NOT_MATCH;
    if (!tessel_form::isPasswordLengthValid(confirmation))
        return BAD_LENGTH;
    return VALID;
}

// Judges what the field holds now, with a missing field counted as empty, and shows the result at
// once.
void TESSEL_ProfileSettingsEditingPasswordCell::checkPasswordValidity() {
    setPasswordValidity(
        passwordValidity(mPasswordTxtFieldView ? mPasswordTxtFieldView->text() : std::string()));
}

// Depends on both fields, so it has to run again when either text changes: a confirmation that
// matched stops matching once the password is edited.
void TESSEL_ProfileSettingsEditingPasswordCell::checkConfirmValidity() {
    static std::string const none;
    setConfirmPasswordValidImage(confirmValidity(
        mPasswordTxtFieldView ? mPasswordTxtFieldView->text() : none,
        mConfirmPasswordTxtFieldView ? mConfirmPasswordTxtFieldView->text() : none));
}

// The code is stored first because wordPasswordProblem reads the member and not the argument. The
// label is shown again in case hideValidImages hid it; for a valid password it stays visible with
// an empty text.
void TESSEL_ProfileSettingsEditingPasswordCell::setPasswordValidity(int code) {
    mPasswordCode = code;
    if (mPasswordDescLblView)
        mPasswordDescLblView->setHidden(false);
    wordPasswordProblem();
    showMark(mPasswordValidImgView, code);
}

void TESSEL_ProfileSettingsEditingPasswordCell::wordPasswordProblem() {
    if (!mPasswordDescLblView)
        return;
    // Only the password's own codes explain it; another leaves the explanation empty.
    int const code = mPasswordCode == DOES_NOT_MATCH ? VALID : mPasswordCode;
    mPasswordDescLblView->setText(problemText(code));
    // Measured in the frame saved by initialize, not the current one: after a short or empty text
    // the label has shrunk, and a longer explanation would not fit in what is left.
    fitHeight(*mPasswordDescLblView, mPasswordDescLabelOrigFrame);
}

// Unlike the password's explanation, this one is hidden when the code is VALID, so its old wording
// may stay in the label unseen.
void TESSEL_ProfileSettingsEditingPasswordCell::setConfirmPasswordValidImage(int code) {
    mConfirmCode = code;
    wordConfirmProblem();
    showMark(mConfirmationPasswordValidImgView, code);
    if (mPasswordMatchingLblView)
        mPasswordMatchingLblView->setHidden(code == VALID);
}

// Words just the two codes that confirmValidity can give besides VALID. For others the label keeps
// its last text.
void TESSEL_ProfileSettingsEditingPasswordCell::wordConfirmProblem() {
    if (mPasswordMatchingLblView && (mConfirmCode == BAD_LENGTH || mConfirmCode == DOES_NOT_MATCH))
        mPasswordMatchingLblView->setText(problemText(mConfirmCode));
}

// The casts give the list one element type, since image views and labels are different classes.
// Hiding leaves the codes and highlights as they were; the next verdict shows the views again.
void TESSEL_ProfileSettingsEditingPasswordCell::hideValidImages() {
    for (View* view : {static_cast<View*>(mPasswordValidImgView.get()),
                       static_cast<View*>(mConfirmationPasswordValidImgView.get()),
                       static_cast<View*>(mPasswordMatchingLblView.get()),
                       static_cast<View*>(mPasswordDescLblView.get())}) {
        if (view)
            view->setHidden(true);
    }
}

// Empties the row without judging it: the texts are cleared and no check runs, so an untouched row
// shows no error. The stored codes remain until the next check.
void TESSEL_ProfileSettingsEditingPasswordCell::resetCell() {
    hideValidImages();
    if (mPasswordTxtFieldView)
        mPasswordTxtFieldView->setText(std::string());
    if (mConfirmPasswordTxtFieldView)
        mConfirmPasswordTxtFieldView->setText(std::string());
    mPasswordEdited = false;
    mConfirmEdited = false;
}

// Checks both texts again at the press, so the decision rests on what is typed now and not on
// marks from an earlier check. The base's save runs only when neither mark is highlighted;
// otherwise the row stays with its explanations showing.
void TESSEL_ProfileSettingsEditingPasswordCell::saveBtnPressed() {
    checkPasswordValidity();
    checkConfirmValidity();
    bool const passwordBad = mPasswordValidImgView && mPasswordValidImgView->isHighlighted();
    bool const confirmBad =
        mConfirmationPasswordValidImgView && mConfirmationPasswordValidImgView->isHighlighted();
    if (!passwordBad && !confirmBad)
        TESSEL_ProfileSettingsEditingCell::saveBtnPressed();
    // The keyboard goes away in both cases, which also uncovers the explanations after a refused
    // save.
    hideKeyboard(mSaveBtnView.get());
}

// Either field may hold the keyboard, so both are asked to give it up. The argument is not used,
// and the last call is the overload without one.
void TESSEL_ProfileSettingsEditingPasswordCell::hideKeyboard(View*) {
    if (mPasswordTxtFieldView)
        mPasswordTxtFieldView->resignFirstResponder();
    if (mConfirmPasswordTxtFieldView)
        mConfirmPasswordTxtFieldView->resignFirstResponder();
    hideKeyboard();
}

// One cast serves both fields. If the delegate is null or of another type, both fields end up with
// none, which also takes away an earlier delegate.
void TESSEL_ProfileSettingsEditingPasswordCell::setMDelegate(
    TESSEL_TableViewCellDelegate* delegate) {
    TESSEL_ProfileSettingsEditingCell::setMDelegate(delegate);
    auto* const fields = dynamic_cast<TESSEL_ProfileSettingsCellDelegate*>(delegate);
    if (mPasswordTxtFieldView)
        mPasswordTxtFieldView->setDelegate(fields);
    if (mConfirmPasswordTxtFieldView)
        mConfirmPasswordTxtFieldView->setDelegate(fields);
}

constexpr OutletTable PROFILE_SETTINGS_EDITING_PASSWORD_CELL_OUTLETS{
    outletRow(OUTLET_PASSWORD, &TESSEL_ProfileSettingsEditingPasswordCell::mPasswordTxtFieldView),
    outletRow(OUTLET_CONFIRM,
              &TESSEL_ProfileSettingsEditingPasswordCell::mConfirmPasswordTxtFieldView),
    outletRow(OUTLET_PASSWORD_MARK,
              &TESSEL_ProfileSettingsEditingPasswordCell::mPasswordValidImgView),
    outletRow(OUTLET_CONFIRM_MARK,
              &TESSEL_ProfileSettingsEditingPasswordCell::mConfirmationPasswordValidImgView),
    outletRow(OUTLET_PASSWORD_DESC,
              &TESSEL_ProfileSettingsEditingPasswordCell::mPasswordDescLblView),
    outletRow(OUTLET_PASSWORD_MATCHING,
              &TESSEL_ProfileSettingsEditingPasswordCell::mPasswordMatchingLblView),
    outletRow(OUTLET_PASSWORD_CAPTION,
              &TESSEL_ProfileSettingsEditingPasswordCell::mPasswordFieldLabel),
    outletRow(OUTLET_CONFIRM_CAPTION,
              &TESSEL_ProfileSettingsEditingPasswordCell::mPasswordConfirmLabel),
};

// Adds the eight views of this row to the names the editing base already has.
std::vector<std::string> TESSEL_ProfileSettingsEditingPasswordCell::outletNames() const {
    return PROFILE_SETTINGS_EDITING_PASSWORD_CELL_OUTLETS.names(
        TESSEL_ProfileSettingsEditingCell::outletNames());
}

bool TESSEL_ProfileSettingsEditingPasswordCell::setOutlet(std::string const& name,
                                                          std::shared_ptr<View> view) {
    if (PROFILE_SETTINGS_EDITING_PASSWORD_CELL_OUTLETS.contains(name))
        return PROFILE_SETTINGS_EDITING_PASSWORD_CELL_OUTLETS.set(*this, name, std::move(view));
    return TESSEL_ProfileSettingsEditingCell::setOutlet(name, std::move(view));
}

// ---- Found by friends on the social network

namespace {

// The labels run from 40 to 310, wider than CHOICE_LABEL_WIDTH allows, so the lines are built here
// and not with choiceLine.
void addFacebookViews(TESSEL_ProfileSettingsEditingFacebookCell& cell, LayoutBuilder& own) {
    choiceButton(cell, own, {SIDE, 32, CHOICE_SIZE, CHOICE_SIZE}, RADIO_OFF, RADIO_ON,
                 OUTLET_SEARCH_YES, ACTION_SEARCH_YES);
    textLabel(cell, own, {CHOICE_LABEL_X, 32, 270, CHOICE_SIZE}, 13, OUTLET_SEARCH_YES_LABEL);
    choiceButton(cell, own, {SIDE, 62, CHOICE_SIZE, CHOICE_SIZE}, RADIO_OFF, RADIO_ON,
                 OUTLET_SEARCH_NO, ACTION_SEARCH_NO);
    textLabel(cell, own, {CHOICE_LABEL_X, 62, 270, CHOICE_SIZE}, 13, OUTLET_SEARCH_NO_LABEL);
    auto link =
        TESSEL_PopupLayout::textLink(own, cell, {SIDE, 104, 200, 20}, OUTLET_LOGIN, ACTION_LOGIN);
    // The link is 200 wide; aligning it left puts its text at the same edge as the marks above.
    link->setAlignment(platform::ui::TextAlignment::Left);
}

}  // namespace

TESSEL_ProfileSettingsEditingFacebookCell::TESSEL_ProfileSettingsEditingFacebookCell()
    : TESSEL_ProfileSettingsEditingCell(REUSE_IDENTIFIER) {}

TESSEL_ProfileSettingsEditingFacebookCell::~TESSEL_ProfileSettingsEditingFacebookCell() {
    // The observers added by toggleLoginState hold a plain pointer to this row. Without the
    // removal, an answer that arrives after the row has gone would call into freed memory.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<TESSEL_TableViewCell> TESSEL_ProfileSettingsEditingFacebookCell::createCell() {
    registerCellLayout(getNibName(), editorLayout(HEIGHT, addFacebookViews));
    return cellFromNibNamed(getNibName());
}

void TESSEL_ProfileSettingsEditingFacebookCell::initialize() {
    TESSEL_ProfileSettingsEditingCell::initialize();
    setTexts();
}

void TESSEL_ProfileSettingsEditingFacebookCell::viewWillAppear(bool animated) {
    TESSEL_ProfileSettingsEditingCell::viewWillAppear(animated);
    setTexts();
}

// The link is worded by showLinkText because its text depends on the log-in state, while the two
// labels have fixed keys.
void TESSEL_ProfileSettingsEditingFacebookCell::setTexts() {
    setText(mSearchYesLabel, TESSEL_PROFILE_SETTINGS_FACEBOOKSEARCHABLEOK_STR);
    setText(mSearchNoLabel, TESSEL_PROFILE_SETTINGS_FACEBOOKSEARCHABLENOTOK_STR);
    showLinkText();
}

// The link names what a press will do, not the current state: a logged-in player is offered the
// log-out. It has to be called after each change of mLoggedIn.
void TESSEL_ProfileSettingsEditingFacebookCell::showLinkText() {
    if (mLogin)
        mLogin->setText(TESSEL_Text(mLoggedIn ? TESSEL_PROFILE_SETTINGS_LOGOUTTOFACEBOOK_STR
                                              : TESSEL_PROFILE_SETTINGS_LOGINTOFACEBOOK_STR));
}

// Reads the marks. SEARCHABLE_NONE means neither is selected, as after a log-out.
int TESSEL_ProfileSettingsEditingFacebookCell::getSearchable() const {
    if (mSearchNo && mSearchNo->isSelected())
        return SEARCHABLE_NO;
    if (mSearchYes && mSearchYes->isSelected())
        return SEARCHABLE_YES;
    return SEARCHABLE_NONE;
}

// SEARCHABLE_NONE matches neither mark and so clears both. The change is reported on each call,
// also when the value is the one already shown.
void TESSEL_ProfileSettingsEditingFacebookCell::setSearchable(int searchable) {
    if (mSearchYes)
        mSearchYes->setSelected(searchable == SEARCHABLE_YES);
    if (mSearchNo)
        mSearchNo->setSelected(searchable == SEARCHABLE_NO);
    notifyModified();
}

// Only remembers the value; the marks do not move until handleFBLogin applies it. SEARCHABLE_NONE
// is stored as SEARCHABLE_YES, so a log-in that succeeds ends with a mark selected.
void TESSEL_ProfileSettingsEditingFacebookCell::setSearchableFetched(int searchable) {
    mSearchableFetched = searchable == SEARCHABLE_NONE ? SEARCHABLE_YES : searchable;
}

void TESSEL_ProfileSettingsEditingFacebookCell::checkLogInState() {
    // The call is tested before it is made, since it may not be set; without it the player counts
    // as logged out.
    mLoggedIn = mCalls.isFBLoggedIn && mCalls.isFBLoggedIn();
    showLinkText();
}

// Starts a log-in or log-out and returns without changing mLoggedIn. The state and the link follow
// only when the notification brings a successful answer.
void TESSEL_ProfileSettingsEditingFacebookCell::toggleLoginState() {
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    // One answer awaited at a time: a second press replaces the first's observation.
    center.removeObserver(this);
    if (mLoggedIn) {
        // The observer is in place before the call, so an answer posted during the call itself is
        // heard too.
        center.addObserver(this, DM_FB_LOGOUT,
                           [this](std::string const&, platform::Value const& userInfo) {
                               handleFBLogout(userInfo);
                           });
        if (mCalls.fbLogout)
            mCalls.fbLogout();
    } else {
        center.addObserver(this, DM_FB_LOGIN,
                           [this](std::string const&, platform::Value const& userInfo) {
                               handleFBLogin(userInfo);
                           });
        if (mCalls.fbLogin)
            mCalls.fbLogin();
    }
}

void TESSEL_ProfileSettingsEditingFacebookCell::handleFBLogin(platform::Value const& userInfo) {
    // A failed log-in leaves the state and the link as they were.
    if (AccountEventData::flagAt(userInfo, KEY_FB_LOGIN)) {
        mLoggedIn = true;
        showLinkText();
        // Brings back the remembered choice, and through setSearchable also reports the row as
        // modified.
        setSearchable(mSearchableFetched);
    }
    // Reached on success and on failure alike, so a failed attempt also ends the waiting and a
    // later notice is not taken for its answer.
    platform::NotificationCenter::defaultCenter().removeObserver(this, DM_FB_LOGIN);
}

void TESSEL_ProfileSettingsEditingFacebookCell::handleFBLogout(platform::Value const& userInfo) {
    if (AccountEventData::flagAt(userInfo, KEY_FB_LOGOUT)) {
        mLoggedIn = false;
        showLinkText();
        // Clears both marks, but mSearchableFetched keeps its value, so logging in again selects
        // the same choice as before.
        setSearchable(SEARCHABLE_NONE);
    }
    platform::NotificationCenter::defaultCenter().removeObserver(this, DM_FB_LOGOUT);
}

constexpr OutletTable PROFILE_SETTINGS_EDITING_FACEBOOK_CELL_OUTLETS{
    outletRow(OUTLET_SEARCH_YES, &TESSEL_ProfileSettingsEditingFacebookCell::mSearchYes),
    outletRow(OUTLET_SEARCH_NO, &TESSEL_ProfileSettingsEditingFacebookCell::mSearchNo),
    outletRow(OUTLET_SEARCH_YES_LABEL, &TESSEL_ProfileSettingsEditingFacebookCell::mSearchYesLabel),
    outletRow(OUTLET_SEARCH_NO_LABEL, &TESSEL_ProfileSettingsEditingFacebookCell::mSearchNoLabel),
    outletRow(OUTLET_LOGIN, &TESSEL_ProfileSettingsEditingFacebookCell::mLogin),
};

std::vector<std::string> TESSEL_ProfileSettingsEditingFacebookCell::outletNames() const {
    return PROFILE_SETTINGS_EDITING_FACEBOOK_CELL_OUTLETS.names(
        TESSEL_ProfileSettingsEditingCell::outletNames());
}

bool TESSEL_ProfileSettingsEditingFacebookCell::setOutlet(std::string const& name,
                                                          std::shared_ptr<View> view) {
    if (PROFILE_SETTINGS_EDITING_FACEBOOK_CELL_OUTLETS.contains(name))
        return PROFILE_SETTINGS_EDITING_FACEBOOK_CELL_OUTLETS.set(*this, name, std::move(view));
    return TESSEL_ProfileSettingsEditingCell::setOutlet(name, std::move(view));
}

// The two choices and the link each have a handler; an action of another name, such as one the
// editing base defines, is passed up.
void TESSEL_ProfileSettingsEditingFacebookCell::performAction(std::string const& name,
                                                              View& sender) {
    if (name == ACTION_SEARCH_YES)
        searchYesBtnPressed();
    else if (name == ACTION_SEARCH_NO)
        searchNoBtnPressed();
    else if (name == ACTION_LOGIN)
        loginBtnPressed();
    else
        TESSEL_ProfileSettingsEditingCell::performAction(name, sender);
}

// ---- Automatic posts

namespace {

// The toggles are 22 high and 24 apart, at 30, 54 and 78. The last ends at 100 and the description
// starts at 102, so a further toggle would need the description moved and the row made taller.
void addAutoPostingViews(TESSEL_ProfileSettingsEditingAutoPostingCell& cell, LayoutBuilder& own) {
    struct Toggle {
        char const* button;
        char const* label;
        char const* action;
    };
    float y = 30;
    for (Toggle const& toggle :
         {Toggle{OUTLET_BUT_SCORES, OUTLET_LBL_SCORES, ACTION_SCORES},
          Toggle{OUTLET_BUT_ACHIEVEMENTS, OUTLET_LBL_ACHIEVEMENTS, ACTION_ACHIEVEMENTS},
          Toggle{OUTLET_BUT_GAMES_PLAYED, OUTLET_LBL_GAMES_PLAYED, ACTION_GAMES_PLAYED}}) {
        choiceButton(cell, own, {SIDE, y, 22, 22}, TOGGLE_OFF, TOGGLE_ON, toggle.button,
                     toggle.action);
        textLabel(cell, own, {CHOICE_LABEL_X, y, 270, 22}, 13, toggle.label);
        y += 24;
    }
    // Two lines make textLabel wrap the description rather than shrink it.
    textLabel(cell, own, {SIDE, 102, 232, 30}, 10, OUTLET_LBL_DESCRIPTION, 2);
}

}  // namespace

TESSEL_ProfileSettingsEditingAutoPostingCell::TESSEL_ProfileSettingsEditingAutoPostingCell()
    : TESSEL_ProfileSettingsEditingCell(REUSE_IDENTIFIER) {}

std::shared_ptr<TESSEL_TableViewCell> TESSEL_ProfileSettingsEditingAutoPostingCell::createCell() {
    registerCellLayout(getNibName(), editorLayout(HEIGHT, addAutoPostingViews));
    return cellFromNibNamed(getNibName());
}

void TESSEL_ProfileSettingsEditingAutoPostingCell::initialize() {
    TESSEL_ProfileSettingsEditingCell::initialize();
    setTexts();
}

void TESSEL_ProfileSettingsEditingAutoPostingCell::viewWillAppear(bool animated) {
    TESSEL_ProfileSettingsEditingCell::viewWillAppear(animated);
    setTexts();
}

// Only the wording is set here; the ticks are left as they are, so an appearance does not undo a
// toggle.
void TESSEL_ProfileSettingsEditingAutoPostingCell::setTexts() {
    setText(mLblScores, TESSEL_PROFILE_POST_PRIVACY_HIGH_SCORES_STR);
    setText(mLblAchievements, TESSEL_PROFILE_POST_PRIVACY_ACHIEVEMENTS_STR);
    setText(mLblGamesPlayed, TESSEL_PROFILE_POST_PRIVACY_GAMES_PLAYED_STR);
    setText(mLblDescription, TESSEL_PROFILE_POST_PRIVACY_DESCRIPTION_STR);
}

// Each toggle is turned over on its own and the other two stay as they were, unlike the radio
// choices above. The change is reported after the flip, so a listener reads the new state.
void TESSEL_ProfileSettingsEditingAutoPostingCell::flip(Button* button) {
    if (button)
        button->setSelected(!button->isSelected());
    notifyModified();
}

void TESSEL_ProfileSettingsEditingAutoPostingCell::scoresBtnPressed() {
    flip(mButScores.get());
}

void TESSEL_ProfileSettingsEditingAutoPostingCell::achievementsBtnPressed() {
    flip(mButAchievements.get());
}

void TESSEL_ProfileSettingsEditingAutoPostingCell::gamesPlayedBtnPressed() {
    flip(mButGamesPlayed.get());
}

constexpr OutletTable PROFILE_SETTINGS_EDITING_AUTO_POSTING_CELL_OUTLETS{
    outletRow(OUTLET_BUT_SCORES, &TESSEL_ProfileSettingsEditingAutoPostingCell::mButScores),
    outletRow(OUTLET_BUT_ACHIEVEMENTS,
              &TESSEL_ProfileSettingsEditingAutoPostingCell::mButAchievements),
    outletRow(OUTLET_BUT_GAMES_PLAYED,
              &TESSEL_ProfileSettingsEditingAutoPostingCell::mButGamesPlayed),
    outletRow(OUTLET_LBL_SCORES, &TESSEL_ProfileSettingsEditingAutoPostingCell::mLblScores),
    outletRow(OUTLET_LBL_ACHIEVEMENTS,
              &TESSEL_ProfileSettingsEditingAutoPostingCell::mLblAchievements),
    outletRow(OUTLET_LBL_GAMES_PLAYED,
              &TESSEL_ProfileSettingsEditingAutoPostingCell::mLblGamesPlayed),
    outletRow(OUTLET_LBL_DESCRIPTION,
              &TESSEL_ProfileSettingsEditingAutoPostingCell::mLblDescription),
};

// Joins the three buttons and four labels of this row to the names of the editing base.
std::vector<std::string> TESSEL_ProfileSettingsEditingAutoPostingCell::outletNames() const {
    return PROFILE_SETTINGS_EDITING_AUTO_POSTING_CELL_OUTLETS.names(
        TESSEL_ProfileSettingsEditingCell::outletNames());
}

bool TESSEL_ProfileSettingsEditingAutoPostingCell::setOutlet(std::string const& name,
                                                             std::shared_ptr<View> view) {
    if (PROFILE_SETTINGS_EDITING_AUTO_POSTING_CELL_OUTLETS.contains(name))
        return PROFILE_SETTINGS_EDITING_AUTO_POSTING_CELL_OUTLETS.set(*this, name, std::move(view));
    return TESSEL_ProfileSettingsEditingCell::setOutlet(name, std::move(view));
}

// Leads each press to its own toggle. Other names go on to the editing base, so the actions
// handled there keep working in this row.
void TESSEL_ProfileSettingsEditingAutoPostingCell::performAction(std::string const& name,
                                                                 View& sender) {
    if (name == ACTION_SCORES)
        scoresBtnPressed();
    else if (name == ACTION_ACHIEVEMENTS)
        achievementsBtnPressed();
    else if (name == ACTION_GAMES_PLAYED)
        gamesPlayedBtnPressed();
    else
        TESSEL_ProfileSettingsEditingCell::performAction(name, sender);
}
