// The sign-up form's layout, its optional rows, the stacking of the rows below a status text
// that grew, and the keyboard's allowance.
#include "platform/ui/OutletTable.h"
#include "sdk/screens/RegistrationViewController.h"

#include "platform/app/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "sdk/screens/TESSEL_PopupLayout.h"
#include "sdk/screens/TESSEL_RootPieces.h"
#include "sdk/screens/TESSEL_StringManager.h"

#include <algorithm>

using platform::Value;
using platform::ui::Button;
using platform::ui::ButtonType;
using platform::ui::Color;
using platform::ui::ControlEvent;
using platform::ui::Font;
using platform::ui::Label;
using platform::ui::outletRow;
using platform::ui::OutletTable;
using platform::ui::Rect;
using platform::ui::TextAlignment;
using platform::ui::TextField;
using platform::ui::View;

namespace {

// The layout binds controls to these names and performAction compares them as text, so a trailing
// colon is part of the name. ACTION_START_KEYBOARD is also compared by address while the rows are
// built, so the row table has to use this same constant and not a copy of its text.
constexpr char ACTION_SIGN_IN[] = "actionSignIn";
constexpr char ACTION_BACK[] = "actionBack";
constexpr char ACTION_CANCEL[] = "actionCancel";
constexpr char ACTION_BACK_DOWN[] = "backTouchDown:";
constexpr char ACTION_HIDE_KEYBOARD[] = "hideKeyboard";
constexpr char ACTION_START_KEYBOARD[] = "didStartKeyboard";
constexpr char ACTION_USERNAME_DONE[] = "actionUsernameEditDidFinish";
constexpr char ACTION_PASSWORD_BEGIN[] = "actionPasswordEditDidBegin";
constexpr char ACTION_PASSWORD_DONE[] = "actionPasswordEditDidFinish";
constexpr char ACTION_CONFIRM_DONE[] = "actionPasswordConfirmEditDidFinish";
constexpr char ACTION_TOS[] = "tosClicked:";
constexpr char ACTION_OPT_IN[] = "optInClicked:";
constexpr char ACTION_GENDER[] = "genderClicked:";
constexpr char ACTION_MALE[] = "genderMaleClicked:";
constexpr char ACTION_FEMALE[] = "genderFemaleClicked:";
constexpr char ACTION_EXIT_KEYBOARD[] = "textFieldDidEndEditingOnExitKeyboard:";

constexpr float W = RegistrationViewController::WIDTH;
constexpr float PAGE_HEIGHT = 367;
// One row: the caption left of the field, the mark right of it, the status text below it.
constexpr float CAPTION_X = 8;
constexpr float CAPTION_WIDTH = 96;
constexpr float CAPTION_DY = 4;
// The columns of a row do not touch: the caption runs from 8 to 104, the field from 110 to 280 and
// the mark from 286 to 308, inside the width of 320.
constexpr float FIELD_X = 110;
constexpr float FIELD_WIDTH = 170;
constexpr float FIELD_HEIGHT = 26;
constexpr float MARK_X = 286;
constexpr float MARK_DY = 2;
constexpr float MARK_SIZE = 22;
constexpr float STATUS_DY = 28;
constexpr float STATUS_HEIGHT = 14;
constexpr float FIRST_ROW_Y = 76;
// A one-line status text just fills its row: it starts 28 below the field's top, is 14 high, and
// with a spacing of 2 ends at 44. A taller text has to push the rows below it.
constexpr float ROW_PITCH = 44;
constexpr float BACKGROUND_MARGIN = 8;
constexpr float SCROLL_CONTENT_WIDTH = 320;
constexpr float BOTTOM_PIECE_HEIGHT = 10;
constexpr float GENDER_BOX_WIDTH = 25;
constexpr float GENDER_BOX_HEIGHT = 21;
constexpr float GENDER_BOX_DROP = 10;
constexpr float GENDER_BOX_GAP = 55;
constexpr float GENDER_INFO_DROP = 2;
// Centres the 26 high cancel label on its 36 high button. The stacking uses the same value, so
// label and button stay together when they move.
constexpr float CANCEL_LABEL_DROP = 5;
constexpr float FIELD_ROOM_ABOVE_KEYBOARD = 10;
// Extra scroll height in all modes but the tablet one; there keyboardOffsetSize works from the
// keyboard's height instead.
constexpr float SMALL_KEYBOARD_ALLOWANCE = 165;
constexpr int UI_MODE_PHONE = 1;
constexpr int UI_MODE_TABLET = 2;
constexpr int UI_MODE_UNIVERSAL = 3;
constexpr int NUMBERS_AND_PUNCTUATION_KEYBOARD = 2;
constexpr int RETURN_KEY_DONE = 9;

constexpr Color CAPTION_COLOUR = Color::white();
constexpr Color STATUS_COLOUR = Color::rgb(0xE6, 0xEA, 0xF0);

// Takes the row's y and adds the caption's own drop of 4. Optional rows pass 0, since they give
// the label the user name caption's frame right after.
std::shared_ptr<Label> caption(View& parent, float y, std::string const& text = {}) {
    auto label = std::make_shared<Label>(Rect{CAPTION_X, y + CAPTION_DY, CAPTION_WIDTH, 18}, text);
    label->setFont(Font::named("Arial", 12));
    label->setTextColor(CAPTION_COLOUR);
    label->setAlignment(TextAlignment::Right);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setBackgroundColor(Color::clear());
    parent.addSubview(label);
    return label;
}

// A field drawn by its own rounded border, so it carries its whole look when its row moves.
std::shared_ptr<TextField> formField(View& parent, Rect frame) {
    auto field = std::make_shared<TextField>(frame);
    field->setBorderStyle(platform::ui::BorderStyle::RoundedRect);
    field->setTextColor(Color::white());
    field->setFontSize(13);
    field->setReturnKeyType(RETURN_KEY_DONE);
    field->setClearButtonMode(platform::ui::ClearButtonMode::WhileEditing);
    parent.addSubview(field);
    return field;
}

// No line limit, so a long message makes the label taller instead of cutting it;
// autoLabelChangedSize then re-stacks the rows below.
std::shared_ptr<TESSEL_AutoSizeLabel> status(View& parent, Rect frame) {
    auto label = std::make_shared<TESSEL_AutoSizeLabel>(frame);
    label->setFont(Font::system(10));
    label->setTextColor(STATUS_COLOUR);
    label->setNumberOfLines(0);
    parent.addSubview(label);
    return label;
}

std::shared_ptr<platform::ui::ImageView> mark(View& parent, float y) {
    auto image =
        std::make_shared<platform::ui::ImageView>(Rect{MARK_X, y + MARK_DY, MARK_SIZE, MARK_SIZE});
    // No mark until a check has a result: an empty picture would show as one that failed.
    image->setHidden(true);
    parent.addSubview(image);
    return image;
}

void hidden(platform::ui::LayoutBuilder& b, View& parent, char const* outlet,
            std::shared_ptr<View> view) {
    // The view joins its parent before the outlet takes the pointer, because the move on the last
    // line leaves this copy empty.
    view->setHidden(true);
    parent.addSubview(view);
    b.outlet(outlet, std::move(view));
}

// Builds the form as it stands with one-line status texts and no optional rows; later moves come
// from moveDownRemainingFields. Views added later lie above earlier ones, so the order here is
// also the order in which they are drawn and touched: the panel, then the keyboard-hiding button,
// then the controls. The lowest text ends at 412, below the 367 of the page, which is why all of
// it sits in the scroll view.
void buildRegistrationLayout(platform::ui::LayoutBuilder& b) {
    using namespace TESSEL_PopupLayout;
    auto top = std::make_shared<View>(Rect{0, 0, W, PAGE_HEIGHT});
    b.top(top);
    auto scroll = std::make_shared<platform::ui::ScrollView>(Rect{0, 0, W, PAGE_HEIGHT});
    top->addSubview(scroll);
    b.outlet("m_ScrollView", scroll);
    View& form = *scroll;
    auto background = panel({0, 0, W, PAGE_HEIGHT - BOTTOM_PIECE_HEIGHT}, "account_panel.png");
    form.addSubview(background);
    b.outlet("m_imageBkg", background);
    auto bottomPiece = std::make_shared<platform::ui::ImageView>(
        Rect{0, PAGE_HEIGHT - BOTTOM_PIECE_HEIGHT, W, BOTTOM_PIECE_HEIGHT});
    // The panel's picture has its own rounded bottom: the piece below keeps its place only.
    bottomPiece->setHidden(true);
    form.addSubview(bottomPiece);
    b.outlet("m_imageBkgBottom", bottomPiece);
    // Under the controls, so a tap beside a field puts the keyboard away.
    auto hide = std::make_shared<Button>(ButtonType::Custom, Rect{0, 0, W, 600});
    // Off until didStartKeyboard enables it; hideKeyboard and the Return key's handler turn it off
    // again, so it takes taps only while a field is edited.
    hide->setEnabled(false);
    form.addSubview(hide);
    b.outlet("m_btnHideKeyboard", hide);
    b.action(*hide, ControlEvent::TouchUpInside, ACTION_HIDE_KEYBOARD);

    auto title = titleLabel({12, 12, 226, 24});
    form.addSubview(title);
    b.outlet("m_lblPageTitle", title);
    Rect const back{246, 10, 66, 28};
    auto backView = std::make_shared<View>(back);
    form.addSubview(backView);
    b.outlet("m_BackView", backView);
    // Covers the back view with the same rectangle and is added after it, so the button gets the
    // touches while the view below supplies the look.
    auto backPress = std::make_shared<Button>(ButtonType::Custom, back);
    form.addSubview(backPress);
    b.outlet("m_BtnBack", backPress);
    b.action(*backPress, ControlEvent::TouchDown, ACTION_BACK_DOWN);
    b.action(*backPress, ControlEvent::TouchUpInside, ACTION_BACK);
    // The title is drawn by the back view's picture; the button's own stays hidden.
    backPress->setTitleColor(Color::clear());

    b.outlet("m_lblEmail", caption(form, 44));
    auto emailId = std::make_shared<Label>(Rect{FIELD_X, 48, 200, 18});
    emailId->setFont(Font::system(13));
    emailId->setTextColor(Color::white());
    emailId->setAdjustsFontSizeToFitWidth(true);
    form.addSubview(emailId);
    b.outlet("m_lblEmailId", emailId);

    // Outlet and action names of one checked row. The loop below turns each entry into a caption,
    // a field, a mark and a status text, and a new entry would move the age row and what follows
    // it down by one pitch.
    struct Row {
        char const* caption;
        char const* field;
        char const* mark;
        char const* status;
        char const* begin;
        char const* end;
        bool secure;
    };
    static constexpr Row ROWS[] = {
        {"m_lblUsername", "m_txfUsername", "m_imvUsernameOk", "m_lblUsernameOk",
         ACTION_START_KEYBOARD, ACTION_USERNAME_DONE, false},
        {"m_lblPassword", "m_txfPassword", "m_imvPasswordOk", "m_lblPasswordInfo",
         ACTION_PASSWORD_BEGIN, ACTION_PASSWORD_DONE, true},
        {"m_lblConfirm", "m_txfPasswordVerify", "m_imvConfirmOk", "m_lblConfirmError",
         ACTION_START_KEYBOARD, ACTION_CONFIRM_DONE, true},
    };
    float y = FIRST_ROW_Y;
    for (Row const& row : ROWS) {
        b.outlet(row.caption, caption(form, y));
        auto field = formField(form, {FIELD_X, y, FIELD_WIDTH, FIELD_HEIGHT});
        field->setSecureTextEntry(row.secure);
        b.outlet(row.field, field);
        b.action(*field, ControlEvent::EditingDidBegin, ACTION_START_KEYBOARD);
        // Compares addresses, not text: both sides are the same constant for the user name and
        // confirmation rows, which so get one begin action. The password row gets a second one,
        // and since performAction also calls didStartKeyboard for it, the hide button is enabled
        // twice, with no further effect.
        if (row.begin != ACTION_START_KEYBOARD)
            b.action(*field, ControlEvent::EditingDidBegin, row.begin);
        b.action(*field, ControlEvent::EditingDidEnd, row.end);
        b.action(*field, ControlEvent::EditingDidEndOnExit, ACTION_EXIT_KEYBOARD);
        b.outlet(row.mark, mark(form, y));
        b.outlet(row.status, status(form, {FIELD_X, y + STATUS_DY, 200, STATUS_HEIGHT}));
        y += ROW_PITCH;
    }
    // After three rows y is 76 + 3 * 44 = 208, the age row. It has a caption and a field but no
    // mark or status text, so it can't grow as the rows above it can.
    b.outlet("m_lblBirthDate", caption(form, y));
    auto age = formField(form, {FIELD_X, y, 50, FIELD_HEIGHT});
    age->setKeyboardType(NUMBERS_AND_PUNCTUATION_KEYBOARD);
    b.outlet("m_txfDateofBirth", age);
    b.action(*age, ControlEvent::EditingDidBegin, ACTION_START_KEYBOARD);
    b.action(*age, ControlEvent::EditingDidEndOnExit, ACTION_EXIT_KEYBOARD);
    float const ageY = y;

    auto tos = std::make_shared<Button>(ButtonType::Custom, Rect{16, ageY + 40, 30, 30});
    form.addSubview(tos);
    b.outlet("m_BtnTOS", tos);
    b.action(*tos, ControlEvent::TouchUpInside, ACTION_TOS);
    // The terms line is dark text with links: it stands on a light plate to be read.
    Rect const line{52, ageY + 36, 256, 38};
    auto plate = std::make_shared<View>(line);
    plate->setBackgroundColor(Color::rgb(0xF2, 0xF2, 0xF2));
    plate->setCornerRadius(5);
    form.addSubview(plate);
    // Has exactly the plate's rectangle. The plate has no outlet, and moveDownRemainingFields
    // finds it again by this shared x, width and height, so a change to one frame has to be made
    // to the other.
    auto web = std::make_shared<platform::ui::WebView>(line);
    form.addSubview(web);
    b.outlet("m_TOSWebView", web);
    auto optIn = std::make_shared<Button>(ButtonType::Custom, Rect{16, ageY + 84, 30, 30});
    form.addSubview(optIn);
    b.outlet("m_BtnOptIn", optIn);
    b.action(*optIn, ControlEvent::TouchUpInside, ACTION_OPT_IN);
    auto updates = std::make_shared<TESSEL_AutoSizeLabel>(Rect{52, ageY + 80, 256, 38});
    updates->setFont(Font::system(12));
    updates->setTextColor(Color::white());
    updates->setNumberOfLines(0);
    form.addSubview(updates);
    b.outlet("m_lblQKUpdates", updates);

    // With the age row at 208 the buttons start at 336 and the notice below them at 382.
    float const buttonsY = ageY + 128;
    auto cancel = std::make_shared<Button>(ButtonType::Custom, Rect{20, buttonsY, 120, 36});
    form.addSubview(cancel);
    b.outlet("m_BtnCancel", cancel);
    b.action(*cancel, ControlEvent::TouchUpInside, ACTION_CANCEL);
    auto cancelLabel =
        std::make_shared<UnderlinedLabel>(Rect{20, buttonsY + CANCEL_LABEL_DROP, 120, 26});
    cancelLabel->setTextColor(Color::white());
    cancelLabel->setFont(Font::system(14));
    cancelLabel->setAlignment(TextAlignment::Center);
    // The label lies over the cancel button; without this it could take the touches meant for the
    // button.
    cancelLabel->setUserInteractionEnabled(false);
    form.addSubview(cancelLabel);
    b.outlet("m_LblCancel", cancelLabel);
    auto signUp = faceButton({160, buttonsY, 140, 36}, "account_button_blue");
    form.addSubview(signUp);
    b.outlet("m_BtnSignUp", signUp);
    b.action(*signUp, ControlEvent::TouchUpInside, ACTION_SIGN_IN);
    auto allow = messageLabel({12, buttonsY + 46, W - 24, 30}, 11);
    form.addSubview(allow);
    b.outlet("m_lblAllowText", allow);
    // The layout's own bottom notice: the form gives it no text.
    auto notice = messageLabel({12, buttonsY + 46, W - 24, 30}, 11);
    hidden(b, form, "m_lblInfoMessageBottom", notice);

    // Pieces of the layout the form does not use.
    hidden(b, form, "m_BtnSubmit", std::make_shared<Button>(ButtonType::Custom, Rect{}));
    hidden(b, form, "m_BtnBirthDate", std::make_shared<Button>(ButtonType::Custom, Rect{}));
    for (char const* name : {"m_lblHome", "m_lblMobile", "m_lblMobileMsg"})
        hidden(b, form, name, std::make_shared<Label>());
    for (char const* name : {"m_txfGender", "m_txfHome", "m_txfMobile"})
        hidden(b, form, name, std::make_shared<TextField>());
}

// How far a status text reaches below one row of its field.
float reachBeyondRow(View const& status, View const& field, float pitch, float spacing) {
    // Measures from the field's top to the text's bottom plus the spacing. With a pitch of 44 and
    // a spacing of 2, a 14 high text uses 28 + 14 + 2 = 44 and gives 0, while a 28 high one uses
    // 58 and gives 14. A shorter text also gives 0, so rows never close up to less than one pitch.
    float const used = status.frame().y + status.frame().height + spacing - field.frame().y;
    return std::max(0.0f, used - pitch);
}

void moveTo(View& view, float y) {
    // Changes the top edge only. Width and height stay, so a status label keeps the height its
    // text gave it and can still be measured after the move.
    Rect frame = view.frame();
    frame.y = y;
    view.setFrame(frame);
}

float bottomOf(View const& view) {
    return view.frame().y + view.frame().height;
}

}  // namespace

// Ties each layout name to the member it fills. setOutlet looks names up here only, so a name
// passed to b.outlet in buildRegistrationLayout needs its row. Members created for optional rows
// are missing on purpose: addOptionalFields assigns them directly.
constexpr OutletTable OUTLETS{
    outletRow("m_lblPageTitle", &RegistrationViewController::m_lblPageTitle),
    outletRow("m_lblEmail", &RegistrationViewController::m_lblEmail),
    outletRow("m_lblEmailId", &RegistrationViewController::m_lblEmailId),
    outletRow("m_lblUsername", &RegistrationViewController::m_lblUsername),
    outletRow("m_lblHome", &RegistrationViewController::m_lblHome),
    outletRow("m_lblMobile", &RegistrationViewController::m_lblMobile),
    outletRow("m_lblPassword", &RegistrationViewController::m_lblPassword),
    outletRow("m_lblConfirm", &RegistrationViewController::m_lblConfirm),
    outletRow("m_lblQKUpdates", &RegistrationViewController::m_lblQKUpdates),
    outletRow("m_lblPasswordInfo", &RegistrationViewController::m_lblPasswordInfo),
    outletRow("m_lblConfirmError", &RegistrationViewController::m_lblConfirmError),
    outletRow("m_lblMobileMsg", &RegistrationViewController::m_lblMobileMsg),
    outletRow("m_lblUsernameOk", &RegistrationViewController::m_lblUsernameOk),
    outletRow("m_lblBirthDate", &RegistrationViewController::m_lblBirthDate),
    outletRow("m_lblAllowText", &RegistrationViewController::m_lblAllowText),
    outletRow("m_lblInfoMessageBottom", &RegistrationViewController::m_lblInfoMessageBottom),
    outletRow("m_txfDateofBirth", &RegistrationViewController::m_txfDateofBirth),
    outletRow("m_txfUsername", &RegistrationViewController::m_txfUsername),
    outletRow("m_txfPassword", &RegistrationViewController::m_txfPassword),
    outletRow("m_txfPasswordVerify", &RegistrationViewController::m_txfPasswordVerify),
    outletRow("m_txfGender", &RegistrationViewController::m_txfGender),
    outletRow("m_txfHome", &RegistrationViewController::m_txfHome),
    outletRow("m_txfMobile", &RegistrationViewController::m_txfMobile),
    outletRow("m_imvUsernameOk", &RegistrationViewController::m_imvUsernameOk),
    outletRow("m_imvPasswordOk", &RegistrationViewController::m_imvPasswordOk),
    outletRow("m_imvConfirmOk", &RegistrationViewController::m_imvConfirmOk),
    outletRow("m_BtnTOS", &RegistrationViewController::m_BtnTOS),
    outletRow("m_BtnOptIn", &RegistrationViewController::m_BtnOptIn),
    outletRow("m_BtnSubmit", &RegistrationViewController::m_BtnSubmit),
    outletRow("m_BtnSignUp", &RegistrationViewController::m_BtnSignUp),
    outletRow("m_BtnBack", &RegistrationViewController::m_BtnBack),
    outletRow("m_BtnCancel", &RegistrationViewController::m_BtnCancel),
    outletRow("m_LblCancel", &RegistrationViewController::m_LblCancel),
    outletRow("m_BtnBirthDate", &RegistrationViewController::m_BtnBirthDate),
    outletRow("m_BackView", &RegistrationViewController::m_BackView),
    outletRow("m_btnHideKeyboard", &RegistrationViewController::m_btnHideKeyboard),
    outletRow("m_imageBkg", &RegistrationViewController::m_imageBkg),
    outletRow("m_imageBkgBottom", &RegistrationViewController::m_imageBkgBottom),
    outletRow("m_ScrollView", &RegistrationViewController::m_ScrollView),
    outletRow("m_TOSWebView", &RegistrationViewController::m_TOSWebView),
};

std::vector<std::string> RegistrationViewController::outletNames() const {
    return OUTLETS.names();
}

bool RegistrationViewController::setOutlet(std::string const& name, std::shared_ptr<View> view) {
    return OUTLETS.set(*this, name, std::move(view));
}

void RegistrationViewController::performAction(std::string const& name, View& sender) {
    // An action may end the screen, which releases it: keep it until done.
    std::shared_ptr<ViewController> const keep = shared_from_this();
    // Compares the text of the name; a name that matches none of the branches does nothing. The
    // optional rows do not come through here, as addOptionalFields binds their controls to
    // lambdas.
    if (name == ACTION_SIGN_IN)
        actionSignIn();
    else if (name == ACTION_BACK)
        actionBack();
    else if (name == ACTION_CANCEL)
        actionCancel();
    else if (name == ACTION_BACK_DOWN)
        backTouchDown();
    else if (name == ACTION_HIDE_KEYBOARD)
        hideKeyboard();
    else if (name == ACTION_START_KEYBOARD)
        didStartKeyboard();
    else if (name == ACTION_USERNAME_DONE)
        actionUsernameEditDidFinish();
    else if (name == ACTION_PASSWORD_BEGIN) {
        didStartKeyboard();
        actionPasswordEditDidBegin();
    } else if (name == ACTION_PASSWORD_DONE)
        actionPasswordEditDidFinish();
    else if (name == ACTION_CONFIRM_DONE)
        actionPasswordConfirmEditDidFinish();
    else if (name == ACTION_TOS)
        tosClicked();
    else if (name == ACTION_OPT_IN)
        optInClicked();
    else if (name == ACTION_GENDER)
        genderClicked();
    else if (name == ACTION_MALE)
        genderMaleClicked();
    else if (name == ACTION_FEMALE)
        genderFemaleClicked();
    else if (name == ACTION_EXIT_KEYBOARD) {
        // The handler needs the field itself, to end its editing. A sender that is no text field
        // gives null from the cast and is ignored.
        if (auto* const field = dynamic_cast<TextField*>(&sender))
            textFieldDidEndEditingOnExitKeyboard(*field);
    }
}

void RegistrationViewController::loadView() {
    // Builds the views and fills the outlets through setOutlet. The check below covers the pieces
    // without which stacking cannot start; when one is missing, the base class supplies the view,
    // and the fields get no delegate.
    std::vector<std::shared_ptr<View>> const top =
        platform::ui::loadOwnLayout(getNibName(), this, buildRegistrationLayout);
    if (top.empty() || !m_ScrollView || !m_txfUsername || !m_lblUsernameOk) {
        // Without its layout the form cannot stack its rows; it stays an empty page.
        ViewController::loadView();
        return;
    }
    setView(top.front());
    // The optional text fields do not exist yet; addOptionalFields sets their delegate when it
    // creates them.
    for (auto* field : {&m_txfDateofBirth, &m_txfUsername, &m_txfPassword, &m_txfPasswordVerify})
        (*field)->setDelegate(this);
}

// ---- Optional rows

namespace {

struct OptionalRowPlace {
    float fieldY;
    float captionY;
};

}  // namespace

void RegistrationViewController::addOptionalFields(
    std::vector<OptionalRegistrationField> const& fields) {
    // Creates the controls for the kinds the servers asked for, counts them and then places them
    // all at once. The layout has to be loaded, and the info labels and m_lblOptionalMsg have to
    // exist already, since they are only set up and added here, not created.
    View& form = *m_ScrollView;
    auto const newField = [&](int keyboard) {
        // Starts on the user name's frame, which gives the new field the same x, width and height;
        // placeOptionalFields then changes only its y.
        auto field = formField(form, m_txfUsername->frame());
        field->setFontSize(12);
        field->setPlaceholder("John Doe");
        field->setTextAlignment(TextAlignment::Center);
        field->setKeyboardType(keyboard);
        field->setDelegate(this);
        field->addAction(ControlEvent::EditingDidBegin, [this] { didStartKeyboard(); });
        // The lambda is kept by the field itself, so it holds a plain pointer: a shared one would
        // make the field own itself and never be freed.
        TextField* const raw = field.get();
        field->addAction(ControlEvent::EditingDidEndOnExit,
                         [this, raw] { textFieldDidEndEditingOnExitKeyboard(*raw); });
        return field;
    };
    auto const newCaption = [&](std::optional<std::string> const& text) {
        auto label = caption(form, 0, text.value_or(std::string()));
        // The user name caption's frame replaces the one built for y 0. placeOptionalFields relies
        // on this, as it works out a caption's place from the one above it.
        label->setFrame(m_lblUsername->frame());
        label->setTextColor(m_lblUsername->textColor());
        return label;
    };
    auto const help = [&](std::shared_ptr<TESSEL_AutoSizeLabel> const& label,
                          std::optional<std::string> const& text) {
        // Font and line limit come before the text, so they are in place when the label sizes
        // itself. The limit of two lines matters because the stacking gives an optional row one
        // fixed pitch and does not measure its help text.
        label->setFont(m_lblUsernameOk->font());
        label->setTextColor(STATUS_COLOUR);
        label->setNumberOfLines(2);
        label->setMaxNumLines(2);
        label->setBackgroundColor(Color::clear());
        label->setHidden(false);
        form.addSubview(label);
        label->setText(text.value_or(std::string()));
    };
    for (OptionalRegistrationField const& field : fields) {
        switch (field.m_fieldType) {
            case OPTIONAL_REAL_NAME:
                m_txfRealname = newField(0);
                m_lblRealname = newCaption(field.m_label);
                help(m_lblRealnameInfo, field.m_textMsg);
                break;
            case OPTIONAL_PHONE:
                m_txfPhoneNumber = newField(NUMBERS_AND_PUNCTUATION_KEYBOARD);
                m_lblPhoneNumber = newCaption(field.m_label);
                help(m_lblPhoneInfo, field.m_textMsg);
                break;
            case OPTIONAL_GENDER: {
                // The gender row has two boxes and two labels instead of a text field. They start
                // at 0, 0 and get their places in placeOptionalFields, which takes a non-null
                // m_BtnGenderMale as the sign that the whole row exists.
                m_BtnGenderMale = std::make_shared<Button>(
                    ButtonType::Custom, Rect{0, 0, GENDER_BOX_WIDTH, GENDER_BOX_HEIGHT});
                m_BtnGenderFemale = std::make_shared<Button>(
                    ButtonType::Custom, Rect{0, 0, GENDER_BOX_WIDTH, GENDER_BOX_HEIGHT});
                for (auto* box : {&m_BtnGenderMale, &m_BtnGenderFemale}) {
                    (*box)->setImage(checkBox);
                    (*box)->setBackgroundColor(Color::clear());
                    form.addSubview(*box);
                }
                m_BtnGenderMale->addAction(ControlEvent::TouchUpInside,
                                           [this] { genderMaleClicked(); });
                m_BtnGenderFemale->addAction(ControlEvent::TouchUpInside,
                                             [this] { genderFemaleClicked(); });
                m_lblMale = std::make_shared<Label>(Rect{0, 0, 50, GENDER_BOX_HEIGHT},
                                                    TESSEL_Text(TESSEL_PROFILE_SETTINGS_MALE_STR));
                m_lblFemale =
                    std::make_shared<Label>(Rect{0, 0, 60, GENDER_BOX_HEIGHT},
                                            TESSEL_Text(TESSEL_PROFILE_SETTINGS_FEMALE_STR));
                for (auto* label : {&m_lblMale, &m_lblFemale}) {
                    (*label)->setFont(Font::named("Arial", 12));
                    (*label)->setTextColor(CAPTION_COLOUR);
                    form.addSubview(*label);
                }
                m_lblGender = newCaption(field.m_label);
                help(m_lblGenderInfo, field.m_textMsg);
                break;
            }
            default:
                // Continues the loop over the fields, not just the switch, so a kind the form
                // doesn't know is left out of the count and reserves no empty row.
                continue;
        }
        ++mOptionalFieldsCount;
    }
    if (mOptionalFieldsCount > 0) {
        // One shared line for all optional rows. It borrows x and size from the user name's status
        // text; its y is only a start, as the stacking puts it below the age field.
        Rect const status = m_lblUsernameOk->frame();
        m_lblOptionalMsg->setFrame(
            {status.x, m_txfDateofBirth->frame().y, status.width, status.height});
        m_lblOptionalMsg->setNumberOfLines(1);
        m_lblOptionalMsg->setMaxNumLines(1);
        m_lblOptionalMsg->setAlignment(TextAlignment::Right);
        m_lblOptionalMsg->setFont(m_lblUsernameOk->font());
        m_lblOptionalMsg->setTextColor(STATUS_COLOUR);
        form.addSubview(m_lblOptionalMsg);
        m_lblOptionalMsg->setText(TESSEL_Text(TESSEL_LOGIN_OPTIONAL_INFO_STR));
        m_lblOptionalMsg->setHidden(false);
    }
    mOptionalExtraSpacing = 0;
    // Runs after all rows exist and are counted, because the place of the password row depends on
    // the count.
    placeOptionalFields();
}

void RegistrationViewController::placeOptionalFields() {
    // Puts the optional rows between user name and password in a fixed order, real name, phone,
    // gender, whatever order the servers sent, and skips those not created. It then has
    // moveDownRemainingFields place the rest, so a call re-stacks everything below the user name.
    float const pitch = mTextFieldHeight;
    // Measured again on each call, since the user name's status text may have grown or shrunk
    // since the last one. moveDownRemainingFields reads the same value, so this has to be set
    // before that call.
    mOptionalExtraSpacing =
        reachBeyondRow(*m_lblUsernameOk, *m_txfUsername, pitch, mTextFieldSpacing);
    float const statusGap = STATUS_DY;
    View* lowestField = m_txfUsername.get();
    View* lowestCaption = m_lblUsername.get();
    auto const placeRow = [&](TextField& field, Label& caption, TESSEL_AutoSizeLabel& help) {
        // Only the first optional row stands right under the user name, so only it adds the
        // overflow; later rows inherit it through the row above. With the user name at 76, a pitch
        // of 44 and an overflow of 14, the real name goes to 134 and the phone to 178.
        float const y = lowestField->frame().y + pitch +
                        (lowestField == m_txfUsername.get() ? mOptionalExtraSpacing : 0);
        moveTo(field, y);
        // Moves the caption by the same step as the field, which keeps the offset between the two.
        // It needs the previous row's positions, so lowestField and lowestCaption may change only
        // after it.
        moveTo(caption, lowestCaption->frame().y + (y - lowestField->frame().y));
        moveTo(help, y + statusGap);
        lowestField = &field;
        lowestCaption = &caption;
    };
    if (m_txfRealname)
        placeRow(*m_txfRealname, *m_lblRealname, *m_lblRealnameInfo);
    if (m_txfPhoneNumber)
        placeRow(*m_txfPhoneNumber, *m_lblPhoneNumber, *m_lblPhoneInfo);
    if (m_BtnGenderMale) {
        // Same rule as in placeRow: the overflow counts only when no optional text field stands
        // above. The boxes then sit 10 lower than a field would, and the caption goes down with
        // them.
        float const rowY = lowestField->frame().y + pitch +
                           (lowestField == m_txfUsername.get() ? mOptionalExtraSpacing : 0);
        float const y = rowY + GENDER_BOX_DROP;
        float const x = lowestField->frame().x;
        m_BtnGenderMale->setFrame({x, y, GENDER_BOX_WIDTH, GENDER_BOX_HEIGHT});
        m_lblMale->setFrame({x + GENDER_BOX_WIDTH + 2, y, 50, GENDER_BOX_HEIGHT});
        // With the fields at x 110, the male box covers 110 to 135 and its label 137 to 187; the
        // female box starts at 110 + 25 + 55 = 190 and its label at 217. A wider male label would
        // run into the female box.
        float const femaleX = x + GENDER_BOX_WIDTH + GENDER_BOX_GAP;
        m_BtnGenderFemale->setFrame({femaleX, y, GENDER_BOX_WIDTH, GENDER_BOX_HEIGHT});
        m_lblFemale->setFrame({femaleX + GENDER_BOX_WIDTH + 2, y, 60, GENDER_BOX_HEIGHT});
        moveTo(*m_lblGender,
               lowestCaption->frame().y + (rowY - lowestField->frame().y) + GENDER_BOX_DROP);
        moveTo(*m_lblGenderInfo, y + GENDER_BOX_HEIGHT + GENDER_INFO_DROP);
    }
    moveDownRemainingFields(*m_txfUsername);
}

// ---- Stacking

void RegistrationViewController::moveDownRemainingFields(View& anchor) {
    // Places everything below the anchor from top to bottom, each piece from the one above, so the
    // order of the moves matters. Despite its name, mTextFieldHeight serves as the distance from
    // one row to the next, status text included, not as the height of a field.
    float const pitch = mTextFieldHeight;
    float const spacing = mTextFieldSpacing;
    auto const placeRow = [&](TextField& field, Label& caption, platform::ui::ImageView& image,
                              TESSEL_AutoSizeLabel& statusLabel, float y) {
        moveTo(field, y);
        moveTo(caption, y + CAPTION_DY);
        moveTo(image, y + MARK_DY);
        moveTo(statusLabel, y + STATUS_DY);
    };
    // With optional rows, mOptionalExtraSpacing already holds the user name's overflow and each
    // row adds one pitch; without them the overflow is measured here. For a user name at 76, a
    // pitch of 44 and an overflow of 14, two optional rows put the password at 76 + 44 + 14 + 88 =
    // 222, and none put it at 134.
    float y = anchor.frame().y + pitch + mOptionalExtraSpacing;
    if (mOptionalFieldsCount > 0)
        y += static_cast<float>(mOptionalFieldsCount) * pitch;
    else
        y += reachBeyondRow(*m_lblUsernameOk, *m_txfUsername, pitch, spacing);
    placeRow(*m_txfPassword, *m_lblPassword, *m_imvPasswordOk, *m_lblPasswordInfo, y);
    // Measured after placeRow, when the status text is sure to stand 28 below its field, so the
    // result depends on the text's height alone. The confirmation row follows the same pattern.
    y += pitch + reachBeyondRow(*m_lblPasswordInfo, *m_txfPassword, pitch, spacing);
    placeRow(*m_txfPasswordVerify, *m_lblConfirm, *m_imvConfirmOk, *m_lblConfirmError, y);
    y += pitch + reachBeyondRow(*m_lblConfirmError, *m_txfPasswordVerify, pitch, spacing);
    moveTo(*m_txfDateofBirth, y);
    moveTo(*m_lblBirthDate, y + CAPTION_DY);

    // The terms are placed from the age field's top or, when the optional message stands below it,
    // from the message's top. That lowers the terms and all that follows by the field's height
    // plus the spacing, 26 + 2 = 28.
    float reference = y;
    if (mOptionalFieldsCount > 0) {
        moveTo(*m_lblOptionalMsg, bottomOf(*m_txfDateofBirth) + spacing);
        reference = m_lblOptionalMsg->frame().y;
    }
    moveTo(*m_BtnTOS, reference + mTosBtnOffset);
    moveTo(*m_TOSWebView, reference + mTosOffset);
    // The plate behind the terms line follows it.
    for (std::shared_ptr<View> const& piece : m_ScrollView->subviews()) {
        if (piece.get() != m_TOSWebView.get() && piece->frame().x == m_TOSWebView->frame().x &&
            piece->frame().width == m_TOSWebView->frame().width &&
            piece->frame().height == m_TOSWebView->frame().height)
            moveTo(*piece, m_TOSWebView->frame().y);
    }
    // The opt-in box follows the terms box and the opt-in text follows the terms line, so both
    // pairs keep the distances kept in the offset members.
    moveTo(*m_BtnOptIn, m_BtnTOS->frame().y + mUpdatesBtnOffset);
    // Has to come after the loop above. In the layout this label has the same x, width and height
    // as the terms line, so the loop may take it for the plate and move it onto that line; this
    // sets its final place.
    moveTo(*m_lblQKUpdates, m_TOSWebView->frame().y + mUpdatesOffset);
    // Counted from the bottom of the opt-in text, not its top, so a longer text from the servers
    // pushes the buttons down instead of running into them.
    float const buttons = bottomOf(*m_lblQKUpdates) + mCancelButtonOffset;
    moveTo(*m_BtnCancel, buttons);
    moveTo(*m_LblCancel, buttons + CANCEL_LABEL_DROP);
    moveTo(*m_BtnSignUp, buttons);
    float const notice = bottomOf(*m_BtnSignUp) + mLastLabelOffset;
    moveTo(*m_lblInfoMessageBottom, notice);
    moveTo(*m_lblAllowText, notice);

    // Both notices share one top, and the lower bottom edge decides, hidden or not. At the
    // layout's own positions the notice ends at 412, the form's bottom is 420, and the content,
    // with the bottom piece of 10, is 430 high.
    float const formBottom =
        std::max(bottomOf(*m_lblInfoMessageBottom), bottomOf(*m_lblAllowText)) + BACKGROUND_MARGIN;
    Rect background = m_imageBkg->frame();
    background.height = formBottom - background.y;
    m_imageBkg->setFrame(background);
    moveTo(*m_imageBkgBottom, formBottom);
    float const contentHeight = bottomOf(*m_imageBkgBottom);
    // The button has to reach as far as the form does, so that a tap beside a field low on a long
    // form still puts the keyboard away.
    Rect hide = m_btnHideKeyboard->frame();
    hide.height = contentHeight;
    m_btnHideKeyboard->setFrame(hide);

    // Offset and allowance flag are read before the size and frame change, so that both can be put
    // back at the end and the form does not jump while the user types.
    platform::ui::Point const offset = m_ScrollView->contentOffset();
    bool const allowance = mAddedKeyboardScrollViewOffset;
    m_ScrollView->setContentSize({SCROLL_CONTENT_WIDTH, contentHeight});
    // The size just set is the bare form without room for the keyboard. The flag has to say so, or
    // addKeyboardAllowance below would return at once and the room would be lost.
    mAddedKeyboardScrollViewOffset = false;
    TESSEL_RegistrationDelegate* const root =
        rootControllerDelegate ? rootControllerDelegate->delegate() : nullptr;
    // Without a root the mode is 0, which matches none of the modes: the scroll view then gets its
    // original frame back unchanged.
    int const mode = root ? root->getTESSELUIMode() : 0;
    bool const landscape = m_calls.isLandscape && m_calls.isLandscape();
    if (mode == UI_MODE_TABLET) {
        // In tablet mode the scroll view is as high as its content and starts below the navigation
        // bar, so the form is shown whole and scrolls only when the keyboard's allowance is added.
        float const bar = m_calls.navBarHeight ? m_calls.navBarHeight(root) : 0;
        m_ScrollView->setFrame(
            {mOriginalScrollViewFrame.x, bar, mOriginalScrollViewFrame.width, contentHeight});
        // The page holds the whole form; the root's background grows to match.
        Rect page = view()->frame();
        page.height = bar + contentHeight;
        view()->setFrame(page);
        if (m_calls.resizeBGImage)
            m_calls.resizeBGImage(root, bar + contentHeight);
    } else {
        // Starts from the original frame each time, so repeated stacking does not take the top off
        // the height again and again. A frame at y 44 with a height of 367 becomes 323 high and
        // still ends at 367.
        Rect frame = mOriginalScrollViewFrame;
        if (mode == UI_MODE_PHONE || (mode == UI_MODE_UNIVERSAL && landscape))
            frame.height -= frame.y;
        m_ScrollView->setFrame(frame);
    }
    m_ScrollView->setContentOffset(offset);
    if (allowance) {
        // Works the allowance out anew, as it can depend on the form's new height, and then shows
        // the edited field again, which may have moved down with its row.
        addKeyboardAllowance();
        if (mCurrentEditingTextField)
            scrollFieldAboveKeyboard(*mCurrentEditingTextField);
    }
}

void RegistrationViewController::autoLabelChangedSize(TESSEL_AutoSizeLabel*) {
    // A label can report a size before the layout has filled the outlets; there is nothing to
    // stack then. The label itself is not needed, because the stacking measures the status texts
    // of the user name, password and confirmation rows again.
    if (!m_ScrollView || !m_txfUsername || !m_txfPassword)
        return;
    if (hasOptionalFields)
        placeOptionalFields();
    else
        moveDownRemainingFields(*m_txfUsername);
}

// ---- Keyboard

void RegistrationViewController::startKeyboardObserving() {
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    // Clears what this object registered before, so a second start doesn't make each notification
    // run its handler twice. The handlers hold a plain this, so stopKeyboardObserving has to run
    // before the controller is gone.
    center.removeObserver(this);
    center.addObserver(this, platform::ui::KEYBOARD_WILL_SHOW,
                       [this](std::string const&, Value const& info) { keyboardWillShow(info); });
    center.addObserver(this, platform::ui::KEYBOARD_DID_HIDE,
                       [this](std::string const&, Value const&) { keyboardDidHide(); });
    m_observingKeyboard = true;
}

void RegistrationViewController::stopKeyboardObserving() {
    if (!m_observingKeyboard)
        return;
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    m_observingKeyboard = false;
}

float RegistrationViewController::keyboardOffsetSize() const {
    TESSEL_RegistrationDelegate* const root =
        rootControllerDelegate ? rootControllerDelegate->delegate() : nullptr;
    // Decided by the root's UI mode, not by the device: without a root or in another mode, the
    // fixed allowance is used.
    if (!root || root->getTESSELUIMode() != UI_MODE_TABLET)
        return SMALL_KEYBOARD_ALLOWANCE;
    if (!(m_calls.isLandscape && m_calls.isLandscape()))
        return platform::ui::KEYBOARD_HEIGHT;
    // In tablet landscape only the part of the form that the keyboard covers counts. With a main
    // area 768 high, a keyboard of 350 and a form ending at 600, the keyboard starts at 418 and
    // the result is 182; a form ending above it gives 0. The content size must not contain an
    // allowance yet, which addKeyboardAllowance ensures with its flag.
    float const formBottom = m_ScrollView->windowFrame().y + m_ScrollView->contentSize().height;
    return std::max(0.0f,
                    formBottom - (root->getMainRect().height - platform::ui::KEYBOARD_HEIGHT));
}

void RegistrationViewController::addKeyboardAllowance() {
    if (mAddedKeyboardScrollViewOffset || !m_ScrollView)
        return;
    // Kept in a member because removeKeyboardAllowance has to take off the amount that was added,
    // even if the orientation or the form's height would give another one by then.
    mKeyboardScrollViewOffset = keyboardOffsetSize();
    platform::ui::Size content = m_ScrollView->contentSize();
    content.height += mKeyboardScrollViewOffset;
    m_ScrollView->setContentSize(content);
    mAddedKeyboardScrollViewOffset = true;
}

void RegistrationViewController::removeKeyboardAllowance() {
    if (!mAddedKeyboardScrollViewOffset || !m_ScrollView)
        return;
    platform::ui::Size content = m_ScrollView->contentSize();
    // Never below zero, in case the content is lower than the allowance being taken off.
    content.height = std::max(0.0f, content.height - mKeyboardScrollViewOffset);
    m_ScrollView->setContentSize(content);
    mAddedKeyboardScrollViewOffset = false;
}

void RegistrationViewController::scrollFieldAboveKeyboard(TextField& field) {
    Rect const scroll = m_ScrollView->frame();
    float const fieldBottom = bottomOf(field) + FIELD_ROOM_ABOVE_KEYBOARD;
    // On a tablet the test uses window coordinates: the field's shown bottom against the
    // keyboard's top. A field ending at 530 over a keyboard starting at 500 scrolls by 30 + 10 =
    // 40 more; one that ends above the keyboard causes no scrolling. Without a root, the scroll
    // view's height stands in for the screen's.
    if (m_calls.isTablet && m_calls.isTablet()) {
        TESSEL_RegistrationDelegate* const root =
            rootControllerDelegate ? rootControllerDelegate->delegate() : nullptr;
        float const screenHeight = root ? root->getMainRect().height : scroll.height;
        float const keyboardTop = screenHeight - platform::ui::KEYBOARD_HEIGHT;
        float const shownBottom = field.windowFrame().y + field.frame().height;
        if (shownBottom > keyboardTop) {
            platform::ui::Point offset = m_ScrollView->contentOffset();
            offset.y += shownBottom - keyboardTop + FIELD_ROOM_ABOVE_KEYBOARD;
            m_ScrollView->setContentOffset(offset, true);
        }
        return;
    }
    // Elsewhere the sum is done in the form's own coordinates. With a scroll view 367 high and an
    // allowance of 165, 202 stay visible: the confirmation field at 164 needs 164 + 26 + 10 = 200
    // and gives 0, the age field at 208 needs 244 and gives 42.
    float const visible = scroll.height - mKeyboardScrollViewOffset;
    float const wanted = std::max(0.0f, fieldBottom - visible);
    // Scrolls further down only; a form already scrolled past the wanted offset stays where it is.
    if (wanted > m_ScrollView->contentOffset().y)
        m_ScrollView->setContentOffset({0, wanted}, true);
}

void RegistrationViewController::keyboardWillShow(Value const& userInfo) {
    if (!isViewLoaded())
        return;
    if (std::optional<Rect> const frame = platform::ui::keyboardFrameOf(userInfo))
        mKeyboardSize = {frame->width, frame->height};
    bool const tablet = m_calls.isTablet && m_calls.isTablet();
    bool const landscape = m_calls.isLandscape && m_calls.isLandscape();
    // A tablet in portrait gets neither allowance nor scrolling; only the keyboard's size is
    // noted.
    if (tablet && !landscape)
        return;
    // Moving from field to field can announce the keyboard again while the allowance is in place.
    // The offset is then already a scrolled one, so only the first is kept, for keyboardDidHide to
    // return to. This has to precede addKeyboardAllowance, which sets the flag.
    if (!mAddedKeyboardScrollViewOffset)
        mPrevKeyboardContentOffset = m_ScrollView->contentOffset();
    addKeyboardAllowance();
    if (mCurrentEditingTextField)
        scrollFieldAboveKeyboard(*mCurrentEditingTextField);
}

void RegistrationViewController::keyboardDidHide() {
    if (!isViewLoaded())
        return;
    // A tablet goes back to the top of the form, other devices to the offset saved before the
    // keyboard came.
    if (m_calls.isTablet && m_calls.isTablet())
        m_ScrollView->setContentOffset({0, 0}, true);
    else
        m_ScrollView->setContentOffset(mPrevKeyboardContentOffset, true);
}

void RegistrationViewController::hideKeyboard() {
    view();
    // The optional fields stay null unless the servers asked for them, hence the null test. Only a
    // field being edited has to give up the keyboard.
    for (auto* field : {&m_txfUsername, &m_txfPassword, &m_txfPasswordVerify, &m_txfRealname,
                        &m_txfHome, &m_txfMobile, &m_txfPhoneNumber, &m_txfDateofBirth}) {
        if (*field && (*field)->isEditing())
            (*field)->resignFirstResponder();
    }
    if (m_btnHideKeyboard)
        m_btnHideKeyboard->setEnabled(false);
}

void RegistrationViewController::didStartKeyboard() {
    // The bare view() call is there to have the layout loaded, so that the outlet below is filled.
    view();
    if (m_btnHideKeyboard)
        m_btnHideKeyboard->setEnabled(true);
}

void RegistrationViewController::textFieldDidBeginEditing(TextField& field) {
    mCurrentEditingTextField = &field;
    if (!mAddedKeyboardScrollViewOffset)
        mPrevContentOffset = m_ScrollView->contentOffset();
}

void RegistrationViewController::textFieldDidEndEditing(TextField& field) {
    // The next field may begin before this one reports its end. Comparing first keeps that later
    // end from clearing the new field, which the keyboard code still needs for scrolling.
    if (mCurrentEditingTextField == &field)
        mCurrentEditingTextField = nullptr;
}

bool RegistrationViewController::textFieldShouldReturn(TextField&) {
    return true;
}

void RegistrationViewController::textFieldDidEndEditingOnExitKeyboard(TextField& field) {
    // The extra height goes before the field gives up the keyboard, so the content is back at the
    // form's own height when keyboardDidHide sets the offset.
    removeKeyboardAllowance();
    field.resignFirstResponder();
    if (m_btnHideKeyboard)
        m_btnHideKeyboard->setEnabled(false);
}
