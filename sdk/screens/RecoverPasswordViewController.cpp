/*
 * Takes an account's address, has the server look it up and then asks for a new password, showing
 * the outcome on one of two pages laid over the first. The layout code builds the views and names
 * them as outlets; a table ties those names to the members, and the layout is used only when it
 * fills them all. Taps come back as action names and server answers as event numbers; both act
 * through rootControllerDelegate, which shows popups, logs tracking and changes screens. The text
 * field holds the address throughout, so later steps read it again.
 */
#include "sdk/screens/RecoverPasswordViewController.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/OutletTable.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/SocialApi.h"
#include "sdk/screens/AccountEventData.h"
#include "sdk/screens/TESSEL_PopupLayout.h"
#include "sdk/screens/TESSEL_StringManager.h"

using platform::Value;
using platform::ui::Button;
using platform::ui::ControlEvent;
using platform::ui::Label;
using platform::ui::outletRow;
using platform::ui::OutletTable;
using platform::ui::Rect;
using platform::ui::TextField;
using platform::ui::View;

namespace {

// The layout hands these names to its controls and performAction compares against the same
// constants. An action added here needs a branch there too, since a name without one is ignored.
constexpr char ACTION_RECOVER[] = "actionRecoverPassword";
constexpr char ACTION_CREATE_ACCOUNT[] = "actionCreateAccount";
constexpr char ACTION_ENTER_NEW_EMAIL[] = "actionEnterNewEmail";
constexpr char ACTION_RETURN_TO_GAME[] = "actionReturnToGame";
constexpr char ACTION_CANCEL[] = "actionCancel";
constexpr char ACTION_HIDE_KEYBOARD[] = "hideKeyBoard:";

// The device's keyboard for mail addresses.
constexpr int KEYBOARD_EMAIL_ADDRESS = 7;

// Short names for the screen's size, 320 by 367 points. The buttons share one column: BUTTON_X is
// (320 - 200) / 2 = 60, which leaves 60 points on either side.
constexpr float W = RecoverPasswordViewController::WIDTH;
constexpr float H = RecoverPasswordViewController::HEIGHT;
constexpr float BUTTON_WIDTH = 200;
constexpr float BUTTON_HEIGHT = 36;
constexpr float BUTTON_X = (W - BUTTON_WIDTH) / 2;

// A page over the whole screen on the account panel, with its title along the top.
std::shared_ptr<View> page(platform::ui::LayoutBuilder& b, char const* titleOutlet) {
    // The panel is added before the title, since later subviews are drawn over earlier ones. The
    // title is 320 - 40 = 280 points wide from x = 20, so it keeps a margin of 20 on both sides.
    Rect const whole{0, 0, W, H};
    auto view = std::make_shared<View>(whole);
    view->addSubview(TESSEL_PopupLayout::panel(whole, "account_panel.png"));
    auto title = TESSEL_PopupLayout::titleLabel({20, 16, W - 40, 24});
    view->addSubview(title);
    b.outlet(titleOutlet, title);
    return view;
}

// Adding the label to the parent puts it on the page; registering the outlet lets the screen set
// its text later. Both are needed, as the label is built here without any text. The frame is in
// the parent's coordinates.
std::shared_ptr<Label> message(View& parent, platform::ui::LayoutBuilder& b, char const* outlet,
                               Rect frame, float size = 14) {
    auto label = TESSEL_PopupLayout::messageLabel(frame, size);
    parent.addSubview(label);
    b.outlet(outlet, label);
    return label;
}

// A line that shows a player's address in bold: long addresses shrink to fit.
void addressLine(View& parent, platform::ui::LayoutBuilder& b, char const* outlet, Rect frame) {
    auto label = TESSEL_PopupLayout::titleLabel(frame);
    // Replaces the title font the helper label came with. The text can shrink from 15 points down
    // to 8 before it no longer fits the line.
    label->setFont(platform::ui::Font::boldSystem(15));
    label->setMinimumFontSize(8);
    parent.addSubview(label);
    b.outlet(outlet, label);
}

// Only the height on the page varies between buttons; column and size are fixed. The face is a
// picture name, blue unless the caller asks for another.
void button(View& parent, platform::ui::LayoutBuilder& b, char const* outlet, char const* action,
            float y, char const* face = "account_button_blue") {
    auto shown = TESSEL_PopupLayout::faceButton({BUTTON_X, y, BUTTON_WIDTH, BUTTON_HEIGHT}, face);
    parent.addSubview(shown);
    b.outlet(outlet, shown);
    b.action(*shown, ControlEvent::TouchUpInside, action);
}

// A 40 by 40 picture centred across the page, at x = (320 - 40) / 2 = 140.
void picture(View& parent, char const* name, float y) {
    parent.addSubview(TESSEL_PopupLayout::panel({(W - 40) / 2, y, 40, 40}, name));
}

// Both result pages are children of the enter-address page and are added after its controls, so a
// visible one covers them. For that reason the enter-address page itself must stay visible: hiding
// it would hide the result pages with it.
void buildRecoverPasswordLayout(platform::ui::LayoutBuilder& b) {
    // The enter-address page is the screen's view; the two result pages lie over it, hidden
    // until their turn.
    std::shared_ptr<View> const enter = page(b, "m_lblRecoverPassword");
    // loadView takes the first top view as the screen's view, so the page that holds the others is
    // the one registered here.
    b.top(enter);
    b.outlet("m_ViewEnterEmail", enter);
    // A tap beside the field puts the keyboard away.
    auto background = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect{0, 0, W, H});
    // Goes in before the labels, the field and the buttons, so that they lie above it and get
    // their own taps. Added later, this full-size button would cover them and swallow every touch.
    enter->addSubview(background);
    b.action(*background, ControlEvent::TouchUpInside, ACTION_HIDE_KEYBOARD);
    message(*enter, b, "m_labelEnterEmail", {20, 52, W - 40, 58});
    auto caption = TESSEL_PopupLayout::captionLabel({30, 120, W - 60, 18});
    enter->addSubview(caption);
    b.outlet("m_lblEmail", caption);
    auto field = TESSEL_PopupLayout::textField(*enter, {30, 142, W - 60, 32});
    field->setKeyboardType(KEYBOARD_EMAIL_ADDRESS);
    field->setReturnKeyType(platform::ui::RETURN_KEY_DONE);
    b.outlet("m_txtEmail", field);
    button(*enter, b, "m_btnNextStep", ACTION_RECOVER, 196);
    // The cancel link is an UnderlinedLabel, not a Button, so buttons() cannot list it and
    // loadView checks and replaces it separately.
    TESSEL_PopupLayout::textLink(b, *enter, {BUTTON_X, 250, BUTTON_WIDTH, 24}, "m_btnCancel",
                                 ACTION_CANCEL);
    // The layout's further address line: not shown on any page.
    auto spare = TESSEL_PopupLayout::messageLabel({20, 300, W - 40, 20});
    spare->setHidden(true);
    enter->addSubview(spare);
    // The hidden label is still registered because labels() lists its member: without this outlet
    // loadView would reject the whole layout and fall back to bare views.
    b.outlet("m_labelSentEmailTo", spare);

    std::shared_ptr<View> const sent = page(b, "m_lblRecoverPasswordEmailSent");
    sent->setHidden(true);
    enter->addSubview(sent);
    b.outlet("m_ViewEmailSent", sent);
    picture(*sent, "confirm_verify.png", 52);
    message(*sent, b, "m_labelAnEmailSent", {20, 100, W - 40, 40});
    addressLine(*sent, b, "m_labelSentEmailTo_01", {20, 142, W - 40, 22});
    message(*sent, b, "m_labelWithInstructions", {20, 172, W - 40, 58});
    // Shares the cancel action: both lead to the flow's enter-email screen, where signing in
    // starts again.
    button(*sent, b, "m_btnSignInAgain", ACTION_CANCEL, 250);

    std::shared_ptr<View> const none = page(b, "m_lblRecoverPasswordDoesNotExist");
    none->setHidden(true);
    enter->addSubview(none);
    b.outlet("m_ViewAccountDoesNotExists", none);
    picture(*none, "error.png", 50);
    message(*none, b, "m_labelNoAccountExists", {20, 98, W - 40, 22});
    addressLine(*none, b, "m_labelSentEmailTo_02", {20, 122, W - 40, 22});
    message(*none, b, "m_labelWhatWouldLikeToDo", {20, 152, W - 40, 22});
    // The three buttons stand 48 points apart, 36 for the button and 12 for the gap: 190, 238 and
    // 286. The last one ends at 322, inside the page's 367.
    button(*none, b, "m_btnEnterEmail", ACTION_ENTER_NEW_EMAIL, 190);
    button(*none, b, "m_btnCreateAccount", ACTION_CREATE_ACCOUNT, 238);
    button(*none, b, "m_btnReturnToGame", ACTION_RETURN_TO_GAME, 286, "account_button_grey");
}

}  // namespace

// The field is shared and may outlive the screen, so it must not keep a pointer to it as delegate.
// It is null when the view was never loaded.
RecoverPasswordViewController::~RecoverPasswordViewController() {
    if (m_txtEmail)
        m_txtEmail->setDelegate(nullptr);
}

// One row for each outlet, tying the layout's name to the member that receives the view. A name
// must match the one given to the builder exactly, and the members must be public, because their
// addresses are taken here outside the class.
constexpr OutletTable OUTLETS{
    outletRow("m_txtEmail", &RecoverPasswordViewController::m_txtEmail),
    outletRow("m_lblEmail", &RecoverPasswordViewController::m_lblEmail),
    outletRow("m_btnNextStep", &RecoverPasswordViewController::m_btnNextStep),
    outletRow("m_btnCreateAccount", &RecoverPasswordViewController::m_btnCreateAccount),
    outletRow("m_btnEnterEmail", &RecoverPasswordViewController::m_btnEnterEmail),
    outletRow("m_btnReturnToGame", &RecoverPasswordViewController::m_btnReturnToGame),
    outletRow("m_btnCancel", &RecoverPasswordViewController::m_btnCancel),
    outletRow("m_labelSentEmailTo_01", &RecoverPasswordViewController::m_labelSentEmailTo_01),
    outletRow("m_labelSentEmailTo_02", &RecoverPasswordViewController::m_labelSentEmailTo_02),
    outletRow("m_labelEnterEmail", &RecoverPasswordViewController::m_labelEnterEmail),
    outletRow("m_labelNoAccountExists", &RecoverPasswordViewController::m_labelNoAccountExists),
    outletRow("m_labelWhatWouldLikeToDo", &RecoverPasswordViewController::m_labelWhatWouldLikeToDo),
    outletRow("m_labelAnEmailSent", &RecoverPasswordViewController::m_labelAnEmailSent),
    outletRow("m_labelWithInstructions", &RecoverPasswordViewController::m_labelWithInstructions),
    outletRow("m_lblRecoverPassword", &RecoverPasswordViewController::m_lblRecoverPassword),
    outletRow("m_lblRecoverPasswordEmailSent",
              &RecoverPasswordViewController::m_lblRecoverPasswordEmailSent),
    outletRow("m_lblRecoverPasswordDoesNotExist",
              &RecoverPasswordViewController::m_lblRecoverPasswordDoesNotExist),
    outletRow("m_ViewEmailSent", &RecoverPasswordViewController::m_ViewEmailSent),
    outletRow("m_ViewAccountDoesNotExists",
              &RecoverPasswordViewController::m_ViewAccountDoesNotExists),
    outletRow("m_ViewEnterEmail", &RecoverPasswordViewController::m_ViewEnterEmail),
    outletRow("m_labelSentEmailTo", &RecoverPasswordViewController::m_labelSentEmailTo),
    outletRow("m_btnSignInAgain", &RecoverPasswordViewController::m_btnSignInAgain),
};

std::vector<std::string> RecoverPasswordViewController::outletNames() const {
    return OUTLETS.names();
}

bool RecoverPasswordViewController::setOutlet(std::string const& name, std::shared_ptr<View> view) {
    return OUTLETS.set(*this, name, std::move(view));
}

// Picks the handler by name alone; the sender is not looked at. Names that match no constant do
// nothing.
void RecoverPasswordViewController::performAction(std::string const& name, View&) {
    // An action may end the screen, which releases it: keep it until done.
    std::shared_ptr<ViewController> const keep = shared_from_this();
    if (name == ACTION_RECOVER)
        actionRecoverPassword();
    else if (name == ACTION_CREATE_ACCOUNT)
        actionCreateAccount();
    else if (name == ACTION_ENTER_NEW_EMAIL)
        actionEnterNewEmail();
    else if (name == ACTION_RETURN_TO_GAME)
        actionReturnToGame();
    else if (name == ACTION_CANCEL)
        actionCancel();
    else if (name == ACTION_HIDE_KEYBOARD)
        hideKeyBoard(*m_txtEmail);
}

// The layout is taken whole or not at all: one empty outlet and every member is replaced,
// including those that did load. Either way each outlet member is non-null afterwards, which is
// why the rest of the class uses them without checks once the view is loaded.
void RecoverPasswordViewController::loadView() {
    std::vector<std::shared_ptr<View>> const top =
        platform::ui::loadOwnLayout(getNibName(), this, buildRecoverPasswordLayout);
    // The empty test guards top.front() below, which has no meaning on an empty list. Members
    // outside labels() and buttons() are named one by one here, so a new outlet of another type
    // must be added by hand.
    bool complete = !top.empty() && m_txtEmail && m_btnCancel && m_ViewEmailSent &&
                    m_ViewAccountDoesNotExists && m_ViewEnterEmail;
    // The flag is combined with its former value, so once one outlet is found empty a later good
    // one cannot turn it true again.
    for (std::shared_ptr<Label>* label : labels())
        complete = complete && *label;
    for (std::shared_ptr<Button>* shown : buttons())
        complete = complete && *shown;
    if (complete) {
        setView(top.front());
        return;
    }
    // Without its layout the screen still answers, on bare views.
    m_txtEmail = std::make_shared<TextField>();
    m_btnCancel = std::make_shared<UnderlinedLabel>();
    for (std::shared_ptr<Label>* label : labels())
        *label = std::make_shared<Label>();
    for (std::shared_ptr<Button>* shown : buttons())
        *shown = std::make_shared<Button>();
    m_ViewEnterEmail = std::make_shared<View>(Rect{0, 0, W, H});
    m_ViewEmailSent = std::make_shared<View>(Rect{0, 0, W, H});
    m_ViewAccountDoesNotExists = std::make_shared<View>(Rect{0, 0, W, H});
    // The same starting state as the built layout: result pages hidden and lying inside the
    // enter-address page, so showPage and shownPage work unchanged.
    m_ViewEmailSent->setHidden(true);
    m_ViewAccountDoesNotExists->setHidden(true);
    m_ViewEnterEmail->addSubview(m_ViewEmailSent);
    m_ViewEnterEmail->addSubview(m_ViewAccountDoesNotExists);
    setView(m_ViewEnterEmail);
}

// Gives the addresses of the members, not copies of them, so loadView can both test them and fill
// them. The size in the type must follow the list: with fewer than 12 entries the rest would be
// null pointers, which loadView's loops would dereference.
std::array<std::shared_ptr<Label>*, 12> RecoverPasswordViewController::labels() {
    return {&m_lblEmail,
            &m_labelSentEmailTo_01,
            &m_labelSentEmailTo_02,
            &m_labelEnterEmail,
            &m_labelNoAccountExists,
            &m_labelWhatWouldLikeToDo,
            &m_labelAnEmailSent,
            &m_labelWithInstructions,
            &m_lblRecoverPassword,
            &m_lblRecoverPasswordEmailSent,
            &m_lblRecoverPasswordDoesNotExist,
            &m_labelSentEmailTo};
}

std::array<std::shared_ptr<Button>*, 5> RecoverPasswordViewController::buttons() {
    return {&m_btnNextStep, &m_btnCreateAccount, &m_btnEnterEmail, &m_btnReturnToGame,
            &m_btnSignInAgain};
}

// Sets the texts as soon as the view exists. When the flow brings the screen up, viewWillAppear
// runs once more after setParameters, and that second run puts the passed address into the sent
// message.
void RecoverPasswordViewController::viewDidLoad() {
    m_txtEmail->setDelegate(this);
    viewWillAppear(false);
}

void RecoverPasswordViewController::viewWillAppear(bool) {
    // Called for its effect: the view has to be loaded before the outlets below are used.
    view();
    m_labelEnterEmail->setText(TESSEL_Text(TESSEL_LOGIN_ENTER_EMAIL_ADRESS_LINKED_STR));
    m_labelNoAccountExists->setText(TESSEL_Text(TESSEL_LOGIN_NO_ACCOUNT_EXISTIS_FOR_STR));
    m_labelWhatWouldLikeToDo->setText(TESSEL_Text(TESSEL_LOGIN_WHAT_WOULD_YOU_LIKE_STR));
    m_lblEmail->setText(TESSEL_Text(TESSEL_LOGIN_EMAIL_STR));
    showSentText();
    m_labelWithInstructions->setText(TESSEL_Text(TESSEL_LOGIN_NEW_PASSWORD_SENT_PART_2_STR));
    // The three pages carry the same title, so it is looked up once.
    std::string const title = TESSEL_Text(TESSEL_LOGIN_RECOVER_MY_PASSWORD_STR);
    m_lblRecoverPassword->setText(title);
    m_lblRecoverPasswordEmailSent->setText(title);
    m_lblRecoverPasswordDoesNotExist->setText(title);
    m_btnCreateAccount->setTitle(TESSEL_Text(TESSEL_LOGIN_CREATE_ACCOUNT_STR));
    m_btnReturnToGame->setTitle(TESSEL_Text(TESSEL_RETURN_RETURN_TO_GAME_STR));
    m_btnEnterEmail->setTitle(TESSEL_Text(TESSEL_LOGIN_CONTINUE_STR));
    m_btnNextStep->setTitle(TESSEL_Text(TESSEL_LOGIN_CONTINUE_STR));
    m_btnSignInAgain->setTitle(TESSEL_Text(TESSEL_LOGIN_CONTINUE_STR));
    m_btnCancel->setText(TESSEL_Text(TESSEL_GMAIL_CANCEL_STR));
}

// Passes the field's text as the data for the %USERNAME% mark in the sentence; when no string
// comes back the label is left empty. It runs on each appearance and again right before the
// password request, so the sentence names the address the request is made for.
void RecoverPasswordViewController::showSentText() {
    // The address as the field holds it now: the player may have changed the one passed in.
    m_labelAnEmailSent->setText(TESSEL_StringManager::getSharedInstance()
                                    ->getStringWithKeyAndData(TESSEL_LOGIN_NEW_PASSWORD_SENT_STR,
                                                              "%USERNAME%", m_txtEmail->text())
                                    .value_or(std::string()));
}

void RecoverPasswordViewController::setParameters(Value const& parameters) {
    // The field exists only once the view is loaded, and parameters may arrive before that.
    view();
    // Null covers both a parameter that is absent and one that is not a string. Either way the
    // field is emptied below, so no earlier address stays in it.
    std::string const* const email = [&]() -> std::string const* {
        Value const* const found =
            AccountEventData::valueAt(parameters, RegistrationParameter::EMAIL);
        return found ? found->asString() : nullptr;
    }();
    sdk::PRINT_LOG("email is %s", email ? email->c_str() : "(null)");
    m_txtEmail->setText(email ? *email : std::string());
}

// The result pages are asked first because the enter-address page is not hidden while they cover
// it; it is the answer when neither is visible. Before the view is loaded the result is null.
platform::ui::View* RecoverPasswordViewController::shownPage() const {
    if (m_ViewEmailSent && !m_ViewEmailSent->isHidden())
        return m_ViewEmailSent.get();
    if (m_ViewAccountDoesNotExists && !m_ViewAccountDoesNotExists->isHidden())
        return m_ViewAccountDoesNotExists.get();
    return m_ViewEnterEmail.get();
}

// Each result page is visible only if it is the one passed. Passing the enter-address page matches
// neither, so both are hidden and the page beneath comes into sight.
void RecoverPasswordViewController::showPage(View* shown) {
    m_ViewEmailSent->setHidden(shown != m_ViewEmailSent.get());
    m_ViewAccountDoesNotExists->setHidden(shown != m_ViewAccountDoesNotExists.get());
}

// First of two requests: it asks which users have this address. The answer comes to
// handleEventCallBackWithEvent, which sends the second one.
void RecoverPasswordViewController::actionRecoverPassword() {
    if (!rootControllerDelegate)
        return;
    std::string const address = m_txtEmail->text();
    // Checked while the keyboard is still up, so after the alert the player can go on typing.
    // Nothing is sent or tracked for an address that fails.
    if (!rootControllerDelegate->validateEmail(address)) {
        rootControllerDelegate->showAlert(TESSEL_Text(TESSEL_ERROR_ENTER_VALID_EMAIL_STR));
        return;
    }
    m_txtEmail->resignFirstResponder();
    rootControllerDelegate->logTESSELTrackingFunnelEvent("Email_Entered", 2, "2");
    // The call takes a list of addresses; here it holds one. The returned id goes to the loading
    // popup, so that cancelling the popup can cancel this very request.
    int const requestId =
        SBGetRegisteredUsersByEmail(Value(Value::Array{Value(address)}), REGISTRATION_CLIENT);
    // Both result pages get the address now, as it is not yet known which of them the answer will
    // bring up.
    m_labelSentEmailTo_01->setText(address);
    m_labelSentEmailTo_02->setText(address);
    rootControllerDelegate->showLoadingAlert(TESSEL_Text(TESSEL_LOGIN_CHECKING_EMAIL_STR),
                                             requestId);
}

// Carries the recovery on from the server's answers: the lookup leads to the no-account page or to
// the password request, and that request leads to the sent page. Answers are told apart by event
// number; events of other kinds are ignored.
void RecoverPasswordViewController::handleEventCallBackWithEvent(int event, int,
                                                                 Value const& data) {
    if (!rootControllerDelegate)
        return;
    using AccountEventData::logTextAt;
    switch (event) {
        case MTXEvent::RegisteredUsersByEmailDone: {
            sdk::PRINT_LOG("GetRegisteredUsersByEmailDone, resultCode(%s)",
                           logTextAt(data, "resultCode").c_str());
            // Taken down before the answer is examined, so each way out of this case starts
            // without the old popup. If a second request follows, it puts up its own under its own
            // id.
            rootControllerDelegate->dismissLoadingAlert();
            Value const* const found = AccountEventData::valueAt(data, "registeredUsersData");
            Value::Array const* const users = found ? found->asArray() : nullptr;
            // An answer without its list says nothing about the address: telling the player
            // that no account uses it could send them to make a second one.
            if (!users) {
                rootControllerDelegate->showGenericNetworkAlertWithErrorCode(Value());
                return;
            }
            // An empty list is a valid answer: the lookup worked and no account has the address.
            // No password request is sent.
            if (users->empty()) {
                showPage(m_ViewAccountDoesNotExists.get());
                rootControllerDelegate->logTESSELTrackingFunnelEvent("NoAccount", 3, "3a");
                return;
            }
            showSentText();
            // The loading popup is shown again with the new id, so a cancel from here on stops the
            // password request and not the finished lookup.
            int const requestId = SBForgotPassword(m_txtEmail->text(), REGISTRATION_CLIENT);
            rootControllerDelegate->showLoadingAlert(TESSEL_Text(TESSEL_LOGIN_CHECKING_EMAIL_STR),
                                                     requestId);
            return;
        }
        case MTXEvent::ForgotPasswordDone:
            sdk::PRINT_LOG("ForgotPasswordDone, resultCode(%s)",
                           logTextAt(data, "resultCode").c_str());
            rootControllerDelegate->dismissLoadingAlert();
            // This is the only place that brings up the sent page, so the player sees it only
            // after the password request has been answered, not when it was sent.
            showPage(m_ViewEmailSent.get());
            rootControllerDelegate->logTESSELTrackingFunnelEvent("RecoverPassword_Success", 4, "3");
            return;
        // Both failures end alike: popup down, network alert up, page unchanged. The address is
        // still in the field, so the player can try again from there. Only the log text tells the
        // two apart.
        case MTXEvent::RegisteredUsersByEmailFailed:
        case MTXEvent::ForgotPasswordFailed:
            sdk::PRINT_LOG(event == MTXEvent::ForgotPasswordFailed
                               ? "ForgotPasswordError, resultCode(%s)"
                               : "GetRegisteredUsersByEmailError, resultCode(%s)",
                           logTextAt(data, "errorCode").c_str());
            rootControllerDelegate->dismissLoadingAlert();
            rootControllerDelegate->showGenericNetworkAlertWithErrorCode(Value());
            return;
        default:
            return;
    }
}

void RecoverPasswordViewController::actionEnterNewEmail() {
    // Done before the delegate check, so the page changes even without a delegate. The field keeps
    // the old address for the player to correct.
    showPage(m_ViewEnterEmail.get());
    if (!rootControllerDelegate)
        return;
    // Coming back to the first page counts as a new arrival: the funnel is opened again and step 1
    // logged, just as gotoScreen does when it opens this screen. The type is set first because the
    // event is logged under it.
    rootControllerDelegate->setTESSELTrackingFunnelType(REGISTRATION_FUNNEL_RECOVER_PASSWORD);
    rootControllerDelegate->logTESSELTrackingFunnelEvent("RecoverPassword_Screen", 1, "1");
}

void RecoverPasswordViewController::actionCreateAccount() {
    if (!rootControllerDelegate)
        return;
    // Hands over the address under the same key that setParameters reads here, so the player need
    // not type it twice.
    Value parameters = Value::dictionary();
    parameters.set(RegistrationParameter::EMAIL, m_txtEmail->text());
    rootControllerDelegate->gotoScreen(REGISTRATION_SCREEN_SIGN_UP, parameters);
}

void RecoverPasswordViewController::actionReturnToGame() {
    if (rootControllerDelegate)
        rootControllerDelegate->cancelRegistration();
}

// Goes back with empty parameters, so the address typed here is not carried over.
void RecoverPasswordViewController::actionCancel() {
    if (rootControllerDelegate)
        rootControllerDelegate->gotoScreen(REGISTRATION_SCREEN_ENTER_EMAIL, Value());
}

void RecoverPasswordViewController::hideKeyBoard(TextField& field) {
    field.resignFirstResponder();
}

// The keyboard's Done key only puts the keyboard away. The lookup starts from the button alone.
bool RecoverPasswordViewController::textFieldShouldReturn(TextField& field) {
    hideKeyBoard(field);
    return true;
}
