/*
 * Builds the rows of the friend finder, where the player picks a network, searches by name or
 * invites someone, and the row shown when nobody was found. Three rows share one base:
 * addNetworkParts() lays out the common views, and each derived row adds its own outlets and
 * actions and passes names it does not know to the base. A tap travels from the layout's action
 * name through performAction() to a handler, which finds the owner with chooser() and reports to
 * it. Handlers wrap their work in a begin and an end call, so the owner knows which row is in use.
 */
#include "sdk/screens/TESSEL_FriendsNetworkRows.h"

#include "platform/foundation/UnicodeText.h"
#include "platform/ui/Font.h"
#include "platform/ui/OutletTable.h"
#include "sdk/screens/TESSEL_FormRules.h"
#include "sdk/screens/TESSEL_StringManager.h"

#include <initializer_list>
#include <utility>

using platform::ui::Button;
using platform::ui::ButtonType;
using platform::ui::Color;
using platform::ui::ControlEvent;
using platform::ui::ControlState;
using platform::ui::Font;
using platform::ui::ImageView;
using platform::ui::IndexPath;
using platform::ui::Label;
using platform::ui::outletRow;
using platform::ui::OutletTable;
using platform::ui::Rect;
using platform::ui::View;

namespace {

// Each name links a view made by a builder to a member in one of the outlet tables below; the
// derived rows use the first five as well, through the base's table.
constexpr char OUTLET_ICON[] = "mIconImgView";
constexpr char OUTLET_NAME[] = "mNetworkNameLblView";
constexpr char OUTLET_DESCRIPTION[] = "mNetworkDescriptionLblView";
constexpr char OUTLET_NETWORK_BUTTON[] = "mNetworkBtnView";
constexpr char OUTLET_MORE[] = "mMoreIconImgView";
constexpr char OUTLET_NO_RESULTS_TEXT[] = "mNoResultsTextLabelView";
constexpr char OUTLET_ALERT[] = "mAlertImageView";
constexpr char OUTLET_SEARCH_LABEL[] = "mCorvidSearchLblView";
constexpr char OUTLET_SEARCH_BUTTON[] = "mSearchBtnView";
constexpr char OUTLET_SEARCH_TEXT[] = "mSearchTextView";
constexpr char OUTLET_INVITE_LABEL[] = "mCorvidInviteLblView";
constexpr char OUTLET_INVITE_BUTTON[] = "mInviteBtnView";
constexpr char OUTLET_SMS_BUTTON[] = "mSMSBtnView";
constexpr char OUTLET_EMAIL_BUTTON[] = "mEmailBtnView";
constexpr char OUTLET_SMS_LABEL[] = "mSMSLabelView";
constexpr char OUTLET_EMAIL_LABEL[] = "mEmailLabelView";

// Builders attach these names to control events, and the performAction() methods compare against
// them.
constexpr char ACTION_NETWORK[] = "networkBtnPressed:";
constexpr char ACTION_SEARCH[] = "searchBtnPressed:";
constexpr char ACTION_SEARCH_BEGIN[] = "searchEditingStarted:";
constexpr char ACTION_INVITE[] = "inviteBtnPressed:";
constexpr char ACTION_SMS[] = "smsBtnPressed:";
constexpr char ACTION_EMAIL[] = "emailBtnPressed:";

constexpr char GO_FACE[] = "friends_blank_go.png";
constexpr char GO_FACE_PRESSED[] = "friends_blank_go_on.png";
constexpr char BOX[] = "checkbox.png";
constexpr char BOX_TICKED[] = "checked.png";
constexpr char MORE_ICON[] = "row_more_arrow.png";

constexpr Rect ICON_FRAME{10, 14, 32, 32};
// The icon ends at 10 + 32 = 42, so texts start 10 points to its right.
constexpr float TEXT_X = 52;
// The go button of every row: a network's, the search's and the invitation's.
constexpr Rect GO_FRAME{244, 15, 66, 30};
// The top of the second line of controls, used by the search and invitation rows, below the
// caption that ends at 28 + 18 = 46.
constexpr float LOWER_LINE = 48;

// Leaves the title empty; the rows set it in initialize() or viewWillAppear(), since the text
// comes from the string table.
std::shared_ptr<Button> goButton(Rect frame) {
    auto go = std::make_shared<Button>(ButtonType::Custom, frame);
    go->setBackgroundImage(platform::ui::imageNamed(GO_FACE), ControlState::Normal);
    go->setBackgroundImage(platform::ui::imageNamed(GO_FACE_PRESSED), ControlState::Highlighted);
    go->setTitleColor(Color::white());
    go->setTitleFont(Font::boldSystem(13));
    return go;
}

// A tick box of the invitation's one choice.
std::shared_ptr<Button> choiceBox(Rect frame) {
    // The tick is only the picture for the selected state. The press handlers set that state on
    // both boxes, which is what keeps the choice single.
    auto box = std::make_shared<Button>(ButtonType::Custom, frame);
    box->setImage(platform::ui::imageNamed(BOX), ControlState::Normal);
    box->setImage(platform::ui::imageNamed(BOX_TICKED), ControlState::Selected);
    return box;
}

// What every chooser row has: the icon, the place's name and description, the "more" icon and
// the go button. The rows with a lower line of controls hide the description.
void addNetworkParts(TESSEL_FriendsNetworkCell& cell, platform::ui::LayoutBuilder& own,
                     float height, std::shared_ptr<Button> const& networkButton) {
    using W = TESSEL_FriendsNetworkCell;
    cell.setRowLook({W::WIDTH, height});
    auto icon = std::make_shared<ImageView>(ICON_FRAME);
    icon->setContentMode(platform::ui::ContentMode::AspectFit);
    // The text stops 6 points short of the go button: 244 - 52 - 6 = 186 wide.
    auto name =
        W::rowLabel({TEXT_X, 8, GO_FRAME.x - TEXT_X - 6, 20}, Font::boldSystem(15), Color::white());
    name->setAdjustsFontSizeToFitWidth(true);
    name->setMinimumFontSize(10);
    auto description =
        W::rowLabel({TEXT_X, 28, GO_FRAME.x - TEXT_X - 6, 28}, Font::system(12), W::TEXT_LIGHT);
    description->setNumberOfLines(2);
    description->setLineBreakMode(platform::ui::LineBreakMode::WordWrap);
    auto more = std::make_shared<ImageView>(Rect{W::WIDTH - 18, (height - 12) / 2, 12, 12},
                                            platform::ui::imageNamed(MORE_ICON));
    // Starts hidden because it lies in the area of the go button; a caller that wants it has to
    // show it.
    more->setHidden(true);
    for (std::shared_ptr<View> const& view :
         std::initializer_list<std::shared_ptr<View>>{icon, name, description, more, networkButton})
        cell.addSubview(view);
    own.outlet(OUTLET_ICON, icon);
    own.outlet(OUTLET_NAME, name);
    own.outlet(OUTLET_DESCRIPTION, description);
    own.outlet(OUTLET_MORE, more);
    // The caller makes the button because its place differs by row, and may connect it under a
    // second outlet name too.
    own.outlet(OUTLET_NETWORK_BUTTON, networkButton);
}

void buildNetworkRow(platform::ui::LayoutBuilder& b) {
    auto cell = std::make_shared<TESSEL_FriendsNetworkCell>();
    platform::ui::LayoutBuilder own(cell.get());
    std::shared_ptr<Button> go = goButton(GO_FRAME);
    addNetworkParts(*cell, own, TESSEL_FriendsNetworkCell::HEIGHT, go);
    // Only the plain network row wires this action; the other two attach their own to the same
    // button, so one tap never runs two handlers.
    own.action(*go, ControlEvent::TouchUpInside, ACTION_NETWORK);
    b.top(cell);
}

// The search row: the name field and its go button on the lower line. Its go button is the
// row's network button too, so the row shows one.
void buildSearchRow(platform::ui::LayoutBuilder& b) {
    using W = TESSEL_FriendsNetworkCorvidCell;
    auto cell = std::make_shared<W>();
    platform::ui::LayoutBuilder own(cell.get());
    // Same column and width as a network's go button, but moved down beside the text field.
    std::shared_ptr<Button> search = goButton({GO_FRAME.x, LOWER_LINE, GO_FRAME.width, 30});
    addNetworkParts(*cell, own, W::HEIGHT, search);
    // Starts at the same spot as the description, so only one of the two should be visible; this
    // one begins hidden.
    auto caption =
        W::rowLabel({TEXT_X, 28, GO_FRAME.x - TEXT_X - 6, 18}, Font::system(12), W::TEXT_LIGHT);
    caption->setHidden(true);
    auto field = std::make_shared<platform::ui::TextField>(
        Rect{TEXT_X, LOWER_LINE, GO_FRAME.x - TEXT_X - 8, 30});
    field->setBorderStyle(platform::ui::BorderStyle::RoundedRect);
    field->setFontSize(14);
    field->setReturnKeyType(platform::ui::RETURN_KEY_DONE);
    field->setClearButtonMode(platform::ui::ClearButtonMode::WhileEditing);
    // A plain pointer back to the cell: the cell already holds the field, so an owning pointer
    // here would keep both alive for good. It brings the return key to textFieldShouldReturn().
    field->setDelegate(cell.get());
    cell->addSubview(caption);
    cell->addSubview(field);
    own.outlet(OUTLET_SEARCH_LABEL, caption);
    own.outlet(OUTLET_SEARCH_BUTTON, search);
    own.outlet(OUTLET_SEARCH_TEXT, field);
    own.action(*search, ControlEvent::TouchUpInside, ACTION_SEARCH);
    // Tells the owner when typing starts; hideKeyboard() sends the matching end.
    own.action(*field, ControlEvent::EditingDidBegin, ACTION_SEARCH_BEGIN);
    b.top(cell);
}

// The invitation row: what it does, the text-message or e-mail choice and its go button (the
// row's network button too).
void buildInviteRow(platform::ui::LayoutBuilder& b) {
    using W = TESSEL_FriendsNetworkCorvidInviteCell;
    auto cell = std::make_shared<W>();
    platform::ui::LayoutBuilder own(cell.get());
    std::shared_ptr<Button> invite = goButton({GO_FRAME.x, LOWER_LINE, GO_FRAME.width, 30});
    addNetworkParts(*cell, own, W::HEIGHT, invite);
    auto line =
        W::rowLabel({TEXT_X, 28, W::WIDTH - TEXT_X - 10, 18}, Font::system(12), W::TEXT_LIGHT);
    line->setAdjustsFontSizeToFitWidth(true);
    line->setMinimumFontSize(9);
    // The lower line from left to right: box at 52, its label from 80 to 140, the e-mail box at
    // 144, its label from 172. Neither box is ticked by the layout.
    auto sms = choiceBox({TEXT_X, LOWER_LINE + 3, 24, 24});
    auto smsLabel =
        W::rowLabel({TEXT_X + 28, LOWER_LINE + 3, 60, 24}, Font::boldSystem(13), Color::white());
    auto email = choiceBox({TEXT_X + 92, LOWER_LINE + 3, 24, 24});
    // The width is 244 - 52 - 124 = 68, so the label ends at 240, 4 points before the go button.
    auto emailLabel = W::rowLabel({TEXT_X + 120, LOWER_LINE + 3, GO_FRAME.x - TEXT_X - 124, 24},
                                  Font::boldSystem(13), Color::white());
    for (auto const& label : {smsLabel, emailLabel}) {
        label->setAdjustsFontSizeToFitWidth(true);
        label->setMinimumFontSize(9);
    }
    for (std::shared_ptr<View> const& view :
         std::initializer_list<std::shared_ptr<View>>{line, sms, smsLabel, email, emailLabel})
        cell->addSubview(view);
    // The invitation button gets its second outlet name here; addNetworkParts() has already
    // connected it as the network button.
    own.outlet(OUTLET_INVITE_LABEL, line);
    own.outlet(OUTLET_INVITE_BUTTON, invite);
    own.outlet(OUTLET_SMS_BUTTON, sms);
    own.outlet(OUTLET_EMAIL_BUTTON, email);
    own.outlet(OUTLET_SMS_LABEL, smsLabel);
    own.outlet(OUTLET_EMAIL_LABEL, emailLabel);
    own.action(*invite, ControlEvent::TouchUpInside, ACTION_INVITE);
    own.action(*sms, ControlEvent::TouchUpInside, ACTION_SMS);
    own.action(*email, ControlEvent::TouchUpInside, ACTION_EMAIL);
    b.top(cell);
}

// Not built on addNetworkParts(): this row has no go button and no actions, so its text may run
// almost to the right edge.
void buildNoResultsRow(platform::ui::LayoutBuilder& b) {
    using W = TESSEL_FriendsNetworkNoResultsCell;
    auto cell = std::make_shared<W>();
    cell->setRowLook({W::WIDTH, W::HEIGHT});
    auto alert = std::make_shared<ImageView>(ICON_FRAME, platform::ui::imageNamed("alert.png"));
    alert->setContentMode(platform::ui::ContentMode::AspectFit);
    auto text =
        W::rowLabel({TEXT_X, 8, W::WIDTH - TEXT_X - 10, 44}, Font::boldSystem(14), Color::white());
    text->setNumberOfLines(2);
    text->setLineBreakMode(platform::ui::LineBreakMode::WordWrap);
    text->setAdjustsFontSizeToFitWidth(true);
    text->setMinimumFontSize(10);
    cell->addSubview(alert);
    cell->addSubview(text);
    platform::ui::LayoutBuilder own(cell.get());
    own.outlet(OUTLET_NO_RESULTS_TEXT, text);
    own.outlet(OUTLET_ALERT, alert);
    b.top(cell);
}

}  // namespace

// ---- A place to look for friends

TESSEL_FriendsNetworkCell::TESSEL_FriendsNetworkCell() : TESSEL_FriendsNetworkCell(REUSE_ID) {}

// Lets the derived rows pass their own reuse identifier, so a table does not hand a plain network
// row back where a search or invitation row is needed.
TESSEL_FriendsNetworkCell::TESSEL_FriendsNetworkCell(std::string reuseIdentifier)
    : TESSEL_TableViewCell(std::move(reuseIdentifier)) {}

std::shared_ptr<TESSEL_TableViewCell> TESSEL_FriendsNetworkCell::createCell() {
    // Registration comes first because the lookup goes by this name; the derived rows do the same
    // with their own builders.
    registerCellLayout(getNibName(), buildNetworkRow);
    return cellFromNibNamed(getNibName());
}

// Can run more than once on a row, as the invitation row calls it at every appearance.
void TESSEL_FriendsNetworkCell::initialize() {
    if (mNetworkBtnView)
        mNetworkBtnView->setTitle(TESSEL_Text(TESSEL_FRIENDS_GO_STR));
    // The layout's frame is recorded once only. setDesc() later changes the label's height, and
    // recording again after that would make the shortened frame the new limit.
    if (!once && mNetworkDescriptionLblView) {
        mOriginalDescLabelRect = mNetworkDescriptionLblView->frame();
        once = true;
    }
}

// Looks the title up again at each appearance, so a row shown again carries the text the string
// table gives at that time.
void TESSEL_FriendsNetworkCell::viewWillAppear(bool animated) {
    TESSEL_TableViewCell::viewWillAppear(animated);
    if (mNetworkBtnView)
        mNetworkBtnView->setTitle(TESSEL_Text(TESSEL_FRIENDS_GO_STR));
}

// Null when there is no delegate or it does not implement the chooser's interface; callers check
// before use.
TESSEL_FriendsNetworkCellDelegate* TESSEL_FriendsNetworkCell::chooser() const {
    return dynamic_cast<TESSEL_FriendsNetworkCellDelegate*>(mDelegate);
}

// Reports a tap as begin, selection, end, in that order and with one path. A plain network needs
// no parameters, so the map stays empty.
void TESSEL_FriendsNetworkCell::networkBtnPressed() {
    TESSEL_FriendsNetworkCellDelegate* const owner = chooser();
    if (!owner)
        return;
    // The path as the row has it now: removing the no-results row must not shift it.
    std::optional<IndexPath> const path = mIndexPath;
    owner->controlHasBeenInteractedWithBegin(path);
    owner->networkSelectionPressed(path, {});
    owner->controlHasBeenInteractedWithEnd(path);
}

// Fits the label's height to the text, within the size recorded by initialize(), which must have
// run first. With a limit of 186 by 28, a text measured 15 high gives a frame of 186 by 15; a
// later two-line text is again measured against 28, not 15. The label keeps its position, so text
// stays at the top.
void TESSEL_FriendsNetworkCell::setDesc(std::string const& text) {
    if (!mNetworkDescriptionLblView)
        return;
    Label& label = *mNetworkDescriptionLblView;
    // Measured with the label's own font and line breaking, so the result matches how the label
    // will draw the text.
    platform::ui::Size const size = platform::ui::measureText(
        text, label.font(), {mOriginalDescLabelRect.width, mOriginalDescLabelRect.height},
        label.lineBreakMode());
    Rect frame = label.frame();
    frame.width = mOriginalDescLabelRect.width;
    frame.height = size.height;
    label.setFrame(frame);
    label.setText(text);
}

// The outlets that the search and invitation rows inherit; their setOutlet() methods fall back to
// this table.
constexpr OutletTable FRIENDS_NETWORK_CELL_OUTLETS{
    outletRow(OUTLET_ICON, &TESSEL_FriendsNetworkCell::mIconImgView),
    outletRow(OUTLET_NAME, &TESSEL_FriendsNetworkCell::mNetworkNameLblView),
    outletRow(OUTLET_DESCRIPTION, &TESSEL_FriendsNetworkCell::mNetworkDescriptionLblView),
    outletRow(OUTLET_NETWORK_BUTTON, &TESSEL_FriendsNetworkCell::mNetworkBtnView),
    outletRow(OUTLET_MORE, &TESSEL_FriendsNetworkCell::mMoreIconImgView),
};

std::vector<std::string> TESSEL_FriendsNetworkCell::outletNames() const {
    return FRIENDS_NETWORK_CELL_OUTLETS.names();
}

bool TESSEL_FriendsNetworkCell::setOutlet(std::string const& name, std::shared_ptr<View> view) {
    return FRIENDS_NETWORK_CELL_OUTLETS.set(*this, name, std::move(view));
}

// Also the last stop for names the derived rows do not handle; an unknown name is ignored.
void TESSEL_FriendsNetworkCell::performAction(std::string const& name, View&) {
    if (name == ACTION_NETWORK)
        networkBtnPressed();
}

// ---- After a search that found nobody

TESSEL_FriendsNetworkNoResultsCell::TESSEL_FriendsNetworkNoResultsCell()
    : TESSEL_TableViewCell(REUSE_ID) {}

std::shared_ptr<TESSEL_TableViewCell> TESSEL_FriendsNetworkNoResultsCell::createCell() {
    registerCellLayout(getNibName(), buildNoResultsRow);
    return cellFromNibNamed(getNibName());
}

// The text is fixed, so it is set once here and not at each appearance.
void TESSEL_FriendsNetworkNoResultsCell::initialize() {
    TESSEL_TableViewCell::initialize();
    if (mNoResultsTextLabelView)
        mNoResultsTextLabelView->setText(TESSEL_Text(TESSEL_ERROR_NO_RESULTS_FOUND_STR));
}

// Lets the list match the text to its background; without a call the label stays white as laid
// out.
void TESSEL_FriendsNetworkNoResultsCell::setTextColor(Color color) {
    if (mNoResultsTextLabelView)
        mNoResultsTextLabelView->setTextColor(color);
}

constexpr OutletTable FRIENDS_NETWORK_NO_RESULTS_CELL_OUTLETS{
    outletRow(OUTLET_NO_RESULTS_TEXT, &TESSEL_FriendsNetworkNoResultsCell::mNoResultsTextLabelView),
    outletRow(OUTLET_ALERT, &TESSEL_FriendsNetworkNoResultsCell::mAlertImageView),
};

std::vector<std::string> TESSEL_FriendsNetworkNoResultsCell::outletNames() const {
    return FRIENDS_NETWORK_NO_RESULTS_CELL_OUTLETS.names();
}

bool TESSEL_FriendsNetworkNoResultsCell::setOutlet(std::string const& name,
                                                   std::shared_ptr<View> view) {
    return FRIENDS_NETWORK_NO_RESULTS_CELL_OUTLETS.set(*this, name, std::move(view));
}

// ---- The platform search

TESSEL_FriendsNetworkCorvidCell::TESSEL_FriendsNetworkCorvidCell()
    : TESSEL_FriendsNetworkCell(REUSE_ID) {}

std::shared_ptr<TESSEL_TableViewCell> TESSEL_FriendsNetworkCorvidCell::createCell() {
    registerCellLayout(getNibName(), buildSearchRow);
    return cellFromNibNamed(getNibName());
}

void TESSEL_FriendsNetworkCorvidCell::initialize() {
    if (mSearchBtnView)
        mSearchBtnView->setTitle(TESSEL_Text(TESSEL_FRIENDS_GO_STR));
}

// The base titles the network button and this method the search button. In this row's layout they
// are one button, so both calls set the same text.
void TESSEL_FriendsNetworkCorvidCell::viewWillAppear(bool animated) {
    TESSEL_FriendsNetworkCell::viewWillAppear(animated);
    if (mSearchBtnView)
        mSearchBtnView->setTitle(TESSEL_Text(TESSEL_FRIENDS_GO_STR));
}

// Opens an interaction that lasts as long as the typing, unlike a button's, which is over within
// the handler.
void TESSEL_FriendsNetworkCorvidCell::searchEditingStarted() {
    if (TESSEL_FriendsNetworkCellDelegate* const owner = chooser())
        owner->controlHasBeenInteractedWithBegin(mIndexPath);
}

// Ends what searchEditingStarted() began, for both the return key and the go button. The keyboard
// is dismissed first, and even without an owner; only the report needs one.
void TESSEL_FriendsNetworkCorvidCell::hideKeyboard() {
    if (mSearchTextView)
        mSearchTextView->resignFirstResponder();
    if (TESSEL_FriendsNetworkCellDelegate* const owner = chooser())
        owner->controlHasBeenInteractedWithEnd(mIndexPath);
}

// Checks the typed name before it starts a search. The owner gets either the search text or an
// error call, never both. Without an owner nothing happens and the keyboard stays up.
void TESSEL_FriendsNetworkCorvidCell::searchBtnPressed() {
    TESSEL_FriendsNetworkCellDelegate* const owner = chooser();
    if (!owner)
        return;
    // Copied up front so that the begin, the search and the end name the same row even if the
    // owner's callbacks move it in the list.
    std::optional<IndexPath> const path = mIndexPath;
    // Spaces must not count towards the minimum length: " ab " becomes "ab", 2 long, and is
    // refused, while "abc" passes. A missing field counts as empty text and ends in the error
    // call.
    std::string const text =
        tessel_form::trimmed(mSearchTextView ? mSearchTextView->text() : std::string());
    owner->controlHasBeenInteractedWithBegin(path);
    // Two characters find too many people to be of use.
    if (platform::utf16Length(text) > 2)
        owner->networkSelectionPressed(path, {{"searchStr", text}});
    else
        owner->networkSearchCorvidError();
    // Closes the begin sent above. hideKeyboard() then sends its own end, for the interaction that
    // editing opened, using the row's path at that moment.
    owner->controlHasBeenInteractedWithEnd(path);
    hideKeyboard();
}

// The return key only puts the keyboard away; a search starts with the go button alone.
bool TESSEL_FriendsNetworkCorvidCell::textFieldShouldReturn(platform::ui::TextField&) {
    hideKeyboard();
    return true;
}

constexpr OutletTable FRIENDS_NETWORK_CORVID_CELL_OUTLETS{
    outletRow(OUTLET_SEARCH_LABEL, &TESSEL_FriendsNetworkCorvidCell::mCorvidSearchLblView),
    outletRow(OUTLET_SEARCH_BUTTON, &TESSEL_FriendsNetworkCorvidCell::mSearchBtnView),
    outletRow(OUTLET_SEARCH_TEXT, &TESSEL_FriendsNetworkCorvidCell::mSearchTextView),
};

// Combines the base's names with this row's own, so the loader connects the common views too.
std::vector<std::string> TESSEL_FriendsNetworkCorvidCell::outletNames() const {
    return FRIENDS_NETWORK_CORVID_CELL_OUTLETS.names(TESSEL_FriendsNetworkCell::outletNames());
}

bool TESSEL_FriendsNetworkCorvidCell::setOutlet(std::string const& name,
                                                std::shared_ptr<View> view) {
    // The table is asked for the name first, so a view it knows but cannot take is refused here
    // and not offered to the base.
    if (FRIENDS_NETWORK_CORVID_CELL_OUTLETS.contains(name))
        return FRIENDS_NETWORK_CORVID_CELL_OUTLETS.set(*this, name, std::move(view));
    return TESSEL_FriendsNetworkCell::setOutlet(name, std::move(view));
}

// The base comes last, so it sees only names this row does not use.
void TESSEL_FriendsNetworkCorvidCell::performAction(std::string const& name, View& sender) {
    if (name == ACTION_SEARCH)
        searchBtnPressed();
    else if (name == ACTION_SEARCH_BEGIN)
        searchEditingStarted();
    else
        TESSEL_FriendsNetworkCell::performAction(name, sender);
}

// ---- Inviting someone by text message or e-mail

TESSEL_FriendsNetworkCorvidInviteCell::TESSEL_FriendsNetworkCorvidInviteCell()
    : TESSEL_FriendsNetworkCell(REUSE_ID) {}

std::shared_ptr<TESSEL_TableViewCell> TESSEL_FriendsNetworkCorvidInviteCell::createCell() {
    registerCellLayout(getNibName(), buildInviteRow);
    return cellFromNibNamed(getNibName());
}

// Calls the base first to record the description's frame, then sets the fixed texts. Everything in
// it can be repeated: the texts are simply set again and the frame is guarded by its flag.
void TESSEL_FriendsNetworkCorvidInviteCell::initialize() {
    TESSEL_FriendsNetworkCell::initialize();
    if (mCorvidInviteLblView)
        mCorvidInviteLblView->setText(TESSEL_Text(TESSEL_FRIENDS_INVITE_FRIENDS_CORVID_STR));
    if (mInviteBtnView)
        mInviteBtnView->setTitle(TESSEL_Text(TESSEL_FRIENDS_GO_STR));
    if (mSMSLabelView)
        mSMSLabelView->setText(TESSEL_Text(TESSEL_FRIENDS_SMS_STR));
    if (mEmailLabelView)
        mEmailLabelView->setText(TESSEL_Text(TESSEL_INVITE_EMAIL_STR));
}

// Runs the whole setup again, so every label and the button get their current texts. The ticks are
// not touched, so the player's choice survives.
void TESSEL_FriendsNetworkCorvidInviteCell::viewWillAppear(bool animated) {
    TESSEL_FriendsNetworkCell::viewWillAppear(animated);
    initialize();
}

// Ticks one box and clears the other instead of toggling, so a second tap on the ticked box leaves
// it ticked. The boxes change even without an owner; the choice reaches the owner only when the go
// button is pressed.
void TESSEL_FriendsNetworkCorvidInviteCell::smsBtnPressed() {
    TESSEL_FriendsNetworkCellDelegate* const owner = chooser();
    if (owner)
        owner->controlHasBeenInteractedWithBegin(mIndexPath);
    if (mSMSBtnView)
        mSMSBtnView->setSelected(true);
    if (mEmailBtnView)
        mEmailBtnView->setSelected(false);
    if (owner)
        owner->controlHasBeenInteractedWithEnd(mIndexPath);
}

// The mirror image of smsBtnPressed(): after either of them exactly one box is ticked, provided
// both are connected.
void TESSEL_FriendsNetworkCorvidInviteCell::emailBtnPressed() {
    TESSEL_FriendsNetworkCellDelegate* const owner = chooser();
    if (owner)
        owner->controlHasBeenInteractedWithBegin(mIndexPath);
    if (mEmailBtnView)
        mEmailBtnView->setSelected(true);
    if (mSMSBtnView)
        mSMSBtnView->setSelected(false);
    if (owner)
        owner->controlHasBeenInteractedWithEnd(mIndexPath);
}

// Sends the choice held in the boxes to the owner, which does the actual inviting.
void TESSEL_FriendsNetworkCorvidInviteCell::inviteBtnPressed() {
    TESSEL_FriendsNetworkCellDelegate* const owner = chooser();
    if (!owner)
        return;
    std::optional<IndexPath> const path = mIndexPath;
    // Read before the owner is called, so nothing its callbacks do to the row can change the
    // choice being sent.
    bool const bySms = mSMSBtnView && mSMSBtnView->isSelected();
    owner->controlHasBeenInteractedWithBegin(path);
    // The value is "1" for a text message and "0" otherwise. The e-mail box is not consulted, so
    // with neither box ticked the result is "0" as well.
    owner->networkSelectionPressed(path, {{"selection", bySms ? "1" : "0"}});
    owner->controlHasBeenInteractedWithEnd(path);
}

constexpr OutletTable FRIENDS_NETWORK_CORVID_INVITE_CELL_OUTLETS{
    outletRow(OUTLET_INVITE_LABEL, &TESSEL_FriendsNetworkCorvidInviteCell::mCorvidInviteLblView),
    outletRow(OUTLET_INVITE_BUTTON, &TESSEL_FriendsNetworkCorvidInviteCell::mInviteBtnView),
    outletRow(OUTLET_SMS_BUTTON, &TESSEL_FriendsNetworkCorvidInviteCell::mSMSBtnView),
    outletRow(OUTLET_EMAIL_BUTTON, &TESSEL_FriendsNetworkCorvidInviteCell::mEmailBtnView),
    outletRow(OUTLET_SMS_LABEL, &TESSEL_FriendsNetworkCorvidInviteCell::mSMSLabelView),
    outletRow(OUTLET_EMAIL_LABEL, &TESSEL_FriendsNetworkCorvidInviteCell::mEmailLabelView),
};

// As in the search row, the base's names are added to this row's six.
std::vector<std::string> TESSEL_FriendsNetworkCorvidInviteCell::outletNames() const {
    return FRIENDS_NETWORK_CORVID_INVITE_CELL_OUTLETS.names(
        TESSEL_FriendsNetworkCell::outletNames());
}

// Own names first, then the base's five; a name in neither table gets whatever answer the base's
// table gives.
bool TESSEL_FriendsNetworkCorvidInviteCell::setOutlet(std::string const& name,
                                                      std::shared_ptr<View> view) {
    if (FRIENDS_NETWORK_CORVID_INVITE_CELL_OUTLETS.contains(name))
        return FRIENDS_NETWORK_CORVID_INVITE_CELL_OUTLETS.set(*this, name, std::move(view));
    return TESSEL_FriendsNetworkCell::setOutlet(name, std::move(view));
}

// The boxes and the go button have separate actions, so choosing how to invite never sends
// anything by itself.
void TESSEL_FriendsNetworkCorvidInviteCell::performAction(std::string const& name, View& sender) {
    if (name == ACTION_INVITE)
        inviteBtnPressed();
    else if (name == ACTION_SMS)
        smsBtnPressed();
    else if (name == ACTION_EMAIL)
        emailBtnPressed();
    else
        TESSEL_FriendsNetworkCell::performAction(name, sender);
}
