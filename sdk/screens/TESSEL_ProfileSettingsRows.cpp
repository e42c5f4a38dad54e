/*
 * Builds and drives table rows that show a profile setting, and supplies the base for rows that
 * edit one. A layout function creates the subviews and wires them by outlet and action name; the
 * tables further down turn those names back into member pointers, and performAction turns a button
 * press into a method call. Presses then go to the row's delegate together with its index path.
 * Remote icons arrive asynchronously through a loader that lets a newer request replace an older
 * one. Subviews may be absent, so the setters check their outlets before using them.
 */
#include "sdk/screens/TESSEL_ProfileSettingsRows.h"

#include "platform/ui/Font.h"
#include "platform/ui/OutletTable.h"
#include "sdk/screens/TESSEL_PopupLayout.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/social/TESSEL_DataManager.h"

#include <cmath>

using platform::ui::ControlEvent;
using platform::ui::ControlState;
using platform::ui::Font;
using platform::ui::outletRow;
using platform::ui::OutletTable;
using platform::ui::Rect;
using platform::ui::View;

namespace {

// These strings join two places: the layouts wire views under them and the outlet tables look the
// same names up. A name used in a layout but missing from the row's tables would leave its member
// unset.
constexpr char OUTLET_TITLE[] = "mTitleLblView";
constexpr char OUTLET_VALUE[] = "mValueLblView";
constexpr char OUTLET_EDIT[] = "mEditBtnView";
constexpr char OUTLET_ICON[] = "mIconImgView";
constexpr char OUTLET_SAVE[] = "mSaveBtnView";
// The trailing colon is part of the name, since performAction compares the whole string.
constexpr char ACTION_EDIT[] = "editBtnPressed:";
constexpr char ACTION_SAVE[] = "saveBtnPressed:";

constexpr char BUTTON_FACE[] = "profile_edit_button";
constexpr float SIDE = 10;
constexpr float BUTTON_WIDTH = 60;
constexpr float BUTTON_HEIGHT = 27;

// The edit and Save buttons share the profile's edit face, at the row's right edge.
std::shared_ptr<platform::ui::Button> rowButton(TESSEL_ProfileSettingsEditCell& cell,
                                                platform::ui::LayoutBuilder& own, float y,
                                                char const* outlet, char const* action) {
    auto button =
        TESSEL_PopupLayout::faceButton({TESSEL_ProfileSettingsEditCell::WIDTH - SIDE - BUTTON_WIDTH,
                                        y, BUTTON_WIDTH, BUTTON_HEIGHT},
                                       BUTTON_FACE);
    button->setTitleFont(Font::boldSystem(13));
    cell.addSubview(button);
    // The outlet lets the row retitle the button later, and the action brings a touch released
    // inside it back to performAction under the given name.
    own.outlet(outlet, button);
    own.action(*button, ControlEvent::TouchUpInside, action);
    return button;
}

}  // namespace

// ---- Seams and the icon

TESSEL_ProfileSettingsCalls TESSEL_ProfileSettingsCalls::sdk() {
    TESSEL_ProfileSettingsCalls calls;
    calls.isFBLoggedIn = &TESSEL_DataManager::isFBLoggedIn;
    // The shared manager is fetched when the call is made, not while this table of calls is being
    // filled.
    calls.fbLogin = [] { TESSEL_DataManager::getSharedInstance().fbLogin(); };
    calls.fbLogout = [] { TESSEL_DataManager::getSharedInstance().fbLogout(); };
    return calls;
}

// Withdraws a request still in flight, so the cache is not left holding one for a loader that is
// gone.
TESSEL_SettingsIconLoader::~TESSEL_SettingsIconLoader() {
    cancel();
}

void TESSEL_SettingsIconLoader::cancel() {
    // A row that never asked leaves the cache alone (and never makes one on its way out).
    if (m_asker)
        sharedPictureImageCache().cancelDelegate(m_asker);
    m_asker.reset();
}

// Applies a reply to the view. A reply without an image falls back to the default icon, so a
// failed load still leaves a picture; a null view is ignored.
void TESSEL_SettingsIconLoader::show(platform::ui::ImageView* view, PictureReply const& reply) {
    if (view)
        view->setImage(reply.image ? reply.image : platform::ui::imageNamed(DEFAULT_ICON));
}

void TESSEL_SettingsIconLoader::load(std::shared_ptr<platform::ui::ImageView> const& view,
                                     std::optional<std::string> const& url) {
    // The default icon goes up first, so a reused row doesn't keep showing its previous picture
    // while the new one loads, or for good when there is no address.
    show(view.get(), {});
    cancel();
    if (!url || url->empty())
        return;
    // A fresh asker per load: an answer to an earlier address finds nobody.
    auto asker = std::make_shared<char const>();
    // Kept as a member so that cancel can name this request to the cache later.
    m_asker = asker;
    // The callback holds the view weakly: a pending request doesn't keep a discarded row's image
    // view alive, and a late reply finds nothing to draw on.
    std::weak_ptr<platform::ui::ImageView> const target = view;
    sharedPictureImageCache().getImageWithDelegate(
        asker,
        [target](PictureReply const& reply) {
            if (std::shared_ptr<platform::ui::ImageView> const shown = target.lock())
                show(shown.get(), reply);
        },
        *url);
}

// ---- The read-only row

TESSEL_ProfileSettingsEditCell::TESSEL_ProfileSettingsEditCell(std::string reuseIdentifier)
    : TESSEL_TableViewCell(std::move(reuseIdentifier)) {}

// Title for rows that lay out the rest themselves. Where such a row has no value label, setTitle
// resizes the title and stops there.
void TESSEL_ProfileSettingsEditCell::addTitleLabel(TESSEL_ProfileSettingsEditCell& cell,
                                                   platform::ui::LayoutBuilder& own) {
    auto title = rowLabel({SIDE, 8, 150, 20}, Font::boldSystem(14), platform::ui::Color::white());
    cell.addSubview(title);
    own.outlet(OUTLET_TITLE, title);
}

// Registers the layout under the nib name before asking for a cell by that name, as the lookup
// relies on it. The label and button share a vertical centre: 12 + 21/2 and 9 + 27/2 both give
// 22.5. The value starts at 120, 10 past the title's right edge at 110, and setTitle carries that
// gap along.
std::shared_ptr<TESSEL_TableViewCell> TESSEL_ProfileSettingsEditCell::createCell() {
    registerCellLayout(getNibName(), [](platform::ui::LayoutBuilder& b) {
        auto cell = std::make_shared<TESSEL_ProfileSettingsEditCell>();
        platform::ui::LayoutBuilder own(cell.get());
        cell->setRowLook({WIDTH, HEIGHT});
        auto title =
            rowLabel({SIDE, 12, 100, 21}, Font::boldSystem(14), platform::ui::Color::white());
        cell->addSubview(title);
        own.outlet(OUTLET_TITLE, title);
        auto value = rowLabel({120, 12, 118, 21}, Font::system(13), TEXT_LIGHT);
        value->setLineBreakMode(platform::ui::LineBreakMode::TailTruncation);
        cell->addSubview(value);
        own.outlet(OUTLET_VALUE, value);
        rowButton(*cell, own, 9, OUTLET_EDIT, ACTION_EDIT);
        b.top(cell);
    });
    return cellFromNibNamed(getNibName());
}

void TESSEL_ProfileSettingsEditCell::initialize() {
    TESSEL_TableViewCell::initialize();
    titleEditButton();
}

// Sets the button text again on each appearance, so it follows whatever the string table returns
// at that moment.
void TESSEL_ProfileSettingsEditCell::viewWillAppear(bool animated) {
    TESSEL_TableViewCell::viewWillAppear(animated);
    titleEditButton();
}

void TESSEL_ProfileSettingsEditCell::titleEditButton() {
    if (mEditBtnView)
        mEditBtnView->setTitle(TESSEL_Text(TESSEL_PROFILE_SETTINGS_EDIT_STR), ControlState::Normal);
}

// Shrinks or grows the title to fit its text, then moves the value label after it. With the title
// at x 10, width 100 and the value at x 120, width 118, the gap is 10. A text 60.5 wide gives 10 +
// 60.5 + 10 - 120 = -39.5, cut to -39, so the value moves to x 81 with width 157 and still ends at
// 238.
void TESSEL_ProfileSettingsEditCell::setTitle(std::string const& title) {
    if (!mTitleLblView)
        return;
    // The old frame must be read before the title is resized, because the gap is measured from the
    // old right edge.
    Rect const oldTitle = mTitleLblView->frame();
    mTitleLblView->setText(title);
    Rect newTitle = oldTitle;
    // The huge width limit keeps the measurement from being cut short, so the result is the text's
    // full width on one line.
    newTitle.width =
        platform::ui::measureText(title, mTitleLblView->font(), {1e6f, oldTitle.height},
                                  platform::ui::LineBreakMode::Clip)
            .width;
    mTitleLblView->setFrame(newTitle);
    if (!mValueLblView)
        return;
    // The value keeps its gap to the title's right edge and its own right edge; whole parts
    // are taken toward zero.
    Rect value = mValueLblView->frame();
    float const gap = std::trunc(value.x - (oldTitle.x + oldTitle.width));
    float const shift = std::trunc(newTitle.x + newTitle.width + gap - value.x);
    // Position and width change by opposite amounts, which is what holds the right edge still.
    value.x += shift;
    value.width -= shift;
    mValueLblView->setFrame(value);
}

void TESSEL_ProfileSettingsEditCell::setValue(std::optional<std::string> const& value) {
    if (!mValueLblView)
        return;
    // A setting without a value shows its title alone, not an empty line.
    mValueLblView->setText(value.value_or(std::string()));
    // Set on every call, so a label hidden for an empty value comes back when the reused row gets
    // a real one. A missing value and an empty string are treated alike.
    mValueLblView->setHidden(mValueLblView->text().empty());
}

// Yields null both when there is no delegate and when the delegate doesn't implement this
// interface, so callers must test the result.
TESSEL_ProfileSettingsCellDelegate* TESSEL_ProfileSettingsEditCell::owner() const {
    return dynamic_cast<TESSEL_ProfileSettingsCellDelegate*>(mDelegate);
}

// Needs a delegate and an index path; a row that has not been given its place in the table ignores
// the press.
void TESSEL_ProfileSettingsEditCell::editBtnPressed() {
    TESSEL_ProfileSettingsCellDelegate* const to = owner();
    if (to && mIndexPath)
        to->editSetting(*mIndexPath);
}

void TESSEL_ProfileSettingsEditCell::hideKeyboard() {
    if (TESSEL_ProfileSettingsCellDelegate* const to = owner())
        to->hideKeyboard();
}

void TESSEL_ProfileSettingsEditCell::hideKeyboard(View*) {}

constexpr OutletTable PROFILE_SETTINGS_EDIT_CELL_OUTLETS{
    outletRow(OUTLET_TITLE, &TESSEL_ProfileSettingsEditCell::mTitleLblView),
    outletRow(OUTLET_VALUE, &TESSEL_ProfileSettingsEditCell::mValueLblView),
    outletRow(OUTLET_EDIT, &TESSEL_ProfileSettingsEditCell::mEditBtnView),
};

std::vector<std::string> TESSEL_ProfileSettingsEditCell::outletNames() const {
    return PROFILE_SETTINGS_EDIT_CELL_OUTLETS.names();
}

bool TESSEL_ProfileSettingsEditCell::setOutlet(std::string const& name,
                                               std::shared_ptr<View> view) {
    return PROFILE_SETTINGS_EDIT_CELL_OUTLETS.set(*this, name, std::move(view));
}

// Names other than the edit action are ignored here; subclasses handle their own first and pass
// the rest on.
void TESSEL_ProfileSettingsEditCell::performAction(std::string const& name, View&) {
    if (name == ACTION_EDIT)
        editBtnPressed();
}

// ---- The avatar's read-only row

TESSEL_ProfileSettingsEditImageCell::TESSEL_ProfileSettingsEditImageCell()
    : TESSEL_ProfileSettingsEditCell(REUSE_IDENTIFIER) {}

// This layout has no value label, so the inherited setTitle leaves the icon at x 120 and setValue
// does nothing. The title and button are centred on 31.5 (21 + 10.5 and 18 + 13.5), the icon on
// 31.
std::shared_ptr<TESSEL_TableViewCell> TESSEL_ProfileSettingsEditImageCell::createCell() {
    registerCellLayout(getNibName(), [](platform::ui::LayoutBuilder& b) {
        auto cell = std::make_shared<TESSEL_ProfileSettingsEditImageCell>();
        platform::ui::LayoutBuilder own(cell.get());
        cell->setRowLook({WIDTH, HEIGHT});
        auto title =
            rowLabel({SIDE, 21, 100, 21}, Font::boldSystem(14), platform::ui::Color::white());
        cell->addSubview(title);
        own.outlet(OUTLET_TITLE, title);
        auto icon = std::make_shared<platform::ui::ImageView>(
            Rect{120, 11, 40, 40},
            platform::ui::imageNamed(TESSEL_SettingsIconLoader::DEFAULT_ICON));
        cell->addSubview(icon);
        own.outlet(OUTLET_ICON, icon);
        rowButton(*cell, own, 18, OUTLET_EDIT, ACTION_EDIT);
        b.top(cell);
    });
    return cellFromNibNamed(getNibName());
}

// May be called repeatedly on a reused row: the loader drops the earlier request before starting
// the next.
void TESSEL_ProfileSettingsEditImageCell::setIcon(std::optional<std::string> const& url) {
    mIconLoader.load(mIconImgView, url);
}

// Draws a reply directly, without going through the loader, so a request the loader has in flight
// is neither checked nor cancelled.
void TESSEL_ProfileSettingsEditImageCell::iconUrlDoneLoading(PictureReply const& reply) {
    TESSEL_SettingsIconLoader::show(mIconImgView.get(), reply);
}

constexpr OutletTable PROFILE_SETTINGS_EDIT_IMAGE_CELL_OUTLETS{
    outletRow(OUTLET_ICON, &TESSEL_ProfileSettingsEditImageCell::mIconImgView),
};

// Adds this row's outlet to the inherited names. The list has to match what setOutlet accepts
// along the same class chain.
std::vector<std::string> TESSEL_ProfileSettingsEditImageCell::outletNames() const {
    return PROFILE_SETTINGS_EDIT_IMAGE_CELL_OUTLETS.names(
        TESSEL_ProfileSettingsEditCell::outletNames());
}

bool TESSEL_ProfileSettingsEditImageCell::setOutlet(std::string const& name,
                                                    std::shared_ptr<View> view) {
    // Tested before the view is moved, so a name that belongs to the base class reaches it with
    // the view still intact.
    if (PROFILE_SETTINGS_EDIT_IMAGE_CELL_OUTLETS.contains(name))
        return PROFILE_SETTINGS_EDIT_IMAGE_CELL_OUTLETS.set(*this, name, std::move(view));
    return TESSEL_ProfileSettingsEditCell::setOutlet(name, std::move(view));
}

// ---- The editors' base

TESSEL_ProfileSettingsEditingCell::TESSEL_ProfileSettingsEditingCell(std::string reuseIdentifier)
    : TESSEL_ProfileSettingsEditCell(std::move(reuseIdentifier)) {}

// Takes the row's height because editors differ in size. The button ends 7 above the bottom edge:
// a height of 100 puts it at y 66, ending at 93.
void TESSEL_ProfileSettingsEditingCell::addSaveButton(TESSEL_ProfileSettingsEditingCell& cell,
                                                      platform::ui::LayoutBuilder& own,
                                                      float height) {
    rowButton(cell, own, height - BUTTON_HEIGHT - 7, OUTLET_SAVE, ACTION_SAVE);
}

void TESSEL_ProfileSettingsEditingCell::initialize() {
    // An editor is never selected: taps on it belong to its controls.
    mIsSelectable = false;
    titleSaveButton();
}

void TESSEL_ProfileSettingsEditingCell::viewWillAppear(bool animated) {
    TESSEL_ProfileSettingsEditCell::viewWillAppear(animated);
    titleSaveButton();
}

void TESSEL_ProfileSettingsEditingCell::titleSaveButton() {
    if (mSaveBtnView)
        mSaveBtnView->setTitle(TESSEL_Text(TESSEL_PROFILE_SETTINGS_SAVE_STR), ControlState::Normal);
}

// Passes the row itself, so the delegate can read the edited state from it; unlike saving, this
// needs no index path.
void TESSEL_ProfileSettingsEditingCell::notifyModified() {
    if (TESSEL_ProfileSettingsCellDelegate* const to = owner())
        to->cellModified(*this);
}

void TESSEL_ProfileSettingsEditingCell::saveBtnPressed() {
    TESSEL_ProfileSettingsCellDelegate* const to = owner();
    if (!to)
        return;
    // The delegate hears of the modification before the save request, so it has the row's current
    // content by the time saveCell names only the index path. Without an index path the change is
    // still reported but nothing is saved.
    to->cellModified(*this);
    if (mIndexPath)
        to->saveCell(*mIndexPath);
}

void TESSEL_ProfileSettingsEditingCell::cancelEditingCell() {}

constexpr OutletTable PROFILE_SETTINGS_EDITING_CELL_OUTLETS{
    outletRow(OUTLET_SAVE, &TESSEL_ProfileSettingsEditingCell::mSaveBtnView),
};

std::vector<std::string> TESSEL_ProfileSettingsEditingCell::outletNames() const {
    return PROFILE_SETTINGS_EDITING_CELL_OUTLETS.names(
        TESSEL_ProfileSettingsEditCell::outletNames());
}

bool TESSEL_ProfileSettingsEditingCell::setOutlet(std::string const& name,
                                                  std::shared_ptr<View> view) {
    // The Save outlet is taken here; title, value and edit outlets fall through to the read-only
    // row's table.
    if (PROFILE_SETTINGS_EDITING_CELL_OUTLETS.contains(name))
        return PROFILE_SETTINGS_EDITING_CELL_OUTLETS.set(*this, name, std::move(view));
    return TESSEL_ProfileSettingsEditCell::setOutlet(name, std::move(view));
}

// Anything but Save goes to the base, so an edit action wired in an editor's layout still works.
void TESSEL_ProfileSettingsEditingCell::performAction(std::string const& name, View& sender) {
    if (name == ACTION_SAVE)
        saveBtnPressed();
    else
        TESSEL_ProfileSettingsEditCell::performAction(name, sender);
}
