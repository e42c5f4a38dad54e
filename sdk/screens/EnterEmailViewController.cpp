/*
 * Runs the e-mail step of the account flow as a chain of requests and event replies. Each
 * appearance asks for the registration messages, whose reply fills the web view, the message id
 * used for tracking and the opt-in text kept for sign-up. The continue button checks the address
 * and asks for its accounts; the reply comes back through the event handler, which closes the
 * loading alert and moves the flow to sign-in or sign-up. Outlets are filled while the layout
 * loads, so the entry points that use them call view() first. The root controller may be null and
 * is tested before use.
 */
#include "sdk/screens/EnterEmailViewController.h"

#include "platform/foundation/KeyedArchive.h"
#include "platform/ui/OutletTable.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreMessages.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/core/CorvidState.h"
#include "sdk/core/MessageRecords.h"
#include "sdk/core/SocialApi.h"
#include "sdk/screens/AccountEventData.h"
#include "sdk/screens/TESSEL_PopupLayout.h"
#include "sdk/screens/TESSEL_RootPieces.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/screens/TESSEL_UILayout.h"
#include "sdk/screens/TESSEL_UniversalUtilities.h"
#include "sdk/social/SocialUser.h"

#include <cmath>

using platform::Value;
using platform::ui::Button;
using platform::ui::ButtonType;
using platform::ui::ControlEvent;
using platform::ui::ControlState;
using platform::ui::outletRow;
using platform::ui::OutletTable;
using platform::ui::Rect;
using platform::ui::Size;
using platform::ui::View;

namespace {

// The layout builder, the outlet table and performAction share these names, so a control and its
// member, or an event and its method, are matched by the same constant.
constexpr char OUTLET_PAGE_TITLE[] = "m_lblPageTitle";
constexpr char OUTLET_ENTER_EMAIL[] = "m_lblEnterEmail";
constexpr char OUTLET_EMAIL_CAPTION[] = "m_lblEmail";
constexpr char OUTLET_EMAIL[] = "m_txfEmail";
constexpr char OUTLET_CONTINUE[] = "m_btnContinue";
constexpr char OUTLET_MESSAGE[] = "m_wvMessage";
constexpr char OUTLET_HIDE_KEYBOARD[] = "m_btnHideKeyboard";
constexpr char OUTLET_SCROLL[] = "m_ScrollView";
constexpr char ACTION_OK[] = "actionOk";
constexpr char ACTION_CANCEL[] = "actionCancel";
constexpr char ACTION_HIDE_KEYBOARD[] = "hideKeyboard";
constexpr char ACTION_START_KEYBOARD[] = "didStartKeyboard";
constexpr char ACTION_TOUCH_DOWN_REPEAT[] = "touchDownRepeat";

// The device's keyboard for mail addresses.
constexpr int KEYBOARD_EMAIL_ADDRESS = 7;
// Tracking: the welcome message shown, the address sent; the message id's key type.
constexpr int TRACK_MESSAGES_SHOWN = 80032;
constexpr int TRACK_EMAIL_SENT = 80033;
constexpr int TRACK_MESSAGE_ID = 18;
// The universal layout's form below its title bar, and the main rect's height it is made for.
constexpr Rect UNIVERSAL_SCROLL_FRAME{0, 32, 320, 331};
constexpr float UNIVERSAL_FORM_HEIGHT = 363;
// Around the server's welcome message.
constexpr char WELCOME_PAGE_START[] = "<div style=\"color:#FFFFFF\">";
constexpr char WELCOME_PAGE_END[] = "</div>";

// Builds the form in a 320 by 367 panel: the title bar takes the top 44 points and the scroll view
// the other 323. Controls inside the scroll view are placed from its own top, so the field at 182
// stands at 226 in the panel. An outlet left unregistered here makes loadView drop the whole
// layout.
void buildEnterEmailLayout(platform::ui::LayoutBuilder& b) {
    using namespace TESSEL_PopupLayout;
    Rect const whole{0, 0, 320, 367};
    auto view = std::make_shared<View>(whole);
    b.top(view);
    view->addSubview(panel(whole, "account_panel.png"));

    auto title = titleLabel({40, 12, 240, 24});
    view->addSubview(title);
    b.outlet(OUTLET_PAGE_TITLE, title);
    auto cancel = closeButton({284, 8, 28, 28});
    view->addSubview(cancel);
    b.action(*cancel, ControlEvent::TouchUpInside, ACTION_CANCEL);

    auto scroll = std::make_shared<platform::ui::ScrollView>(Rect{0, 44, 320, 323});
    view->addSubview(scroll);
    b.outlet(OUTLET_SCROLL, scroll);
    // Under the form's controls, so a tap anywhere else puts the keyboard away.
    auto hide = std::make_shared<Button>(ButtonType::Custom, Rect{0, 0, 320, 323});
    // Off until the field begins editing: didStartKeyboard turns it on and hideKeyboard turns it
    // off again.
    hide->setEnabled(false);
    scroll->addSubview(hide);
    b.outlet(OUTLET_HIDE_KEYBOARD, hide);
    b.action(*hide, ControlEvent::TouchUpInside, ACTION_HIDE_KEYBOARD);
    b.action(*hide, ControlEvent::TouchDownRepeat, ACTION_TOUCH_DOWN_REPEAT);

    auto message = std::make_shared<platform::ui::WebView>(Rect{16, 0, 288, 96});
    scroll->addSubview(message);
    b.outlet(OUTLET_MESSAGE, message);
    auto prompt = messageLabel({20, 108, 280, 40});
    scroll->addSubview(prompt);
    b.outlet(OUTLET_ENTER_EMAIL, prompt);
    auto caption = captionLabel({30, 162, 260, 18});
    scroll->addSubview(caption);
    b.outlet(OUTLET_EMAIL_CAPTION, caption);
    auto field = textField(*scroll, {30, 182, 260, 32});
    field->setKeyboardType(KEYBOARD_EMAIL_ADDRESS);
    b.outlet(OUTLET_EMAIL, field);
    b.action(*field, ControlEvent::EditingDidBegin, ACTION_START_KEYBOARD);
    // Ending the edit with the return key runs the same action as a tap beside the field, so the
    // button under the form is switched off in both cases.
    b.action(*field, ControlEvent::EditingDidEndOnExit, ACTION_HIDE_KEYBOARD);
    auto submit = faceButton({60, 242, 200, 36}, "account_button_blue");
    scroll->addSubview(submit);
    b.outlet(OUTLET_CONTINUE, submit);
    b.action(*submit, ControlEvent::TouchUpInside, ACTION_OK);
}

// Gives -1 when the root or its delegate is missing, so callers need no null test of their own.
int uiMode(RegistrationViewControllerProtocol const* root) {
    TESSEL_RegistrationDelegate const* const delegate = root ? root->delegate() : nullptr;
    return delegate ? delegate->getTESSELUIMode() : -1;
}

// Gives 0 without a root or delegate; a caller that subtracts it then gets its whole other measure
// as the overhang.
float mainRectHeight(RegistrationViewControllerProtocol const* root) {
    TESSEL_RegistrationDelegate const* const delegate = root ? root->delegate() : nullptr;
    return delegate ? delegate->getMainRect().height : 0;
}

bool isLandscape() {
    return TESSEL_UniversalUtilities::sharedInstance()->isLandscape();
}

}  // namespace

constexpr OutletTable ENTER_EMAIL_VIEW_CONTROLLER_OUTLETS{
    outletRow(OUTLET_PAGE_TITLE, &EnterEmailViewController::m_lblPageTitle),
    outletRow(OUTLET_ENTER_EMAIL, &EnterEmailViewController::m_lblEnterEmail),
    outletRow(OUTLET_EMAIL_CAPTION, &EnterEmailViewController::m_lblEmail),
    outletRow(OUTLET_EMAIL, &EnterEmailViewController::m_txfEmail),
    outletRow(OUTLET_CONTINUE, &EnterEmailViewController::m_btnContinue),
    outletRow(OUTLET_MESSAGE, &EnterEmailViewController::m_wvMessage),
    outletRow(OUTLET_HIDE_KEYBOARD, &EnterEmailViewController::m_btnHideKeyboard),
    outletRow(OUTLET_SCROLL, &EnterEmailViewController::m_ScrollView),
};

std::vector<std::string> EnterEmailViewController::outletNames() const {
    return ENTER_EMAIL_VIEW_CONTROLLER_OUTLETS.names();
}

bool EnterEmailViewController::setOutlet(std::string const& name, std::shared_ptr<View> view) {
    return ENTER_EMAIL_VIEW_CONTROLLER_OUTLETS.set(*this, name, std::move(view));
}

void EnterEmailViewController::performAction(std::string const& name, View&) {
    // An action that moves the flow on replaces this screen: keep it until the action is done.
    std::shared_ptr<ViewController> const keep = shared_from_this();
    if (name == ACTION_OK)
        actionOk();
    else if (name == ACTION_CANCEL)
        actionCancel();
    else if (name == ACTION_HIDE_KEYBOARD)
        hideKeyboard();
    else if (name == ACTION_START_KEYBOARD)
        didStartKeyboard();
    else if (name == ACTION_TOUCH_DOWN_REPEAT)
        touchDownRepeat();
}

void EnterEmailViewController::loadView() {
    std::vector<std::shared_ptr<View>> const top =
        platform::ui::loadOwnLayout(getNibName(), this, buildEnterEmailLayout);
    // Loading the layout fills the members through setOutlet, so the test can come only after it.
    // One missing outlet is enough to replace all eight, including those already set, because the
    // other methods use them without null tests.
    if (top.empty() || !m_lblPageTitle || !m_lblEnterEmail || !m_lblEmail || !m_txfEmail ||
        !m_btnContinue || !m_wvMessage || !m_btnHideKeyboard || !m_ScrollView) {
        // Without its layout the screen still works, unseen: every outlet is there.
        m_lblPageTitle = std::make_shared<platform::ui::Label>();
        m_lblEnterEmail = std::make_shared<platform::ui::Label>();
        m_lblEmail = std::make_shared<platform::ui::Label>();
        m_txfEmail = std::make_shared<platform::ui::TextField>();
        m_btnContinue = std::make_shared<Button>();
        m_wvMessage = std::make_shared<platform::ui::WebView>();
        m_btnHideKeyboard = std::make_shared<Button>();
        m_ScrollView = std::make_shared<platform::ui::ScrollView>();
        // The loaded layout is not used on this path; the base class is left to supply the view.
        ViewController::loadView();
        return;
    }
    setView(top.front());
}

void EnterEmailViewController::viewDidLoad() {
    setTexts();
    m_txfEmail->setPlaceholder(TESSEL_Text(TESSEL_LOGIN_DUMMY_EMAIL_STR));
    m_btnHideKeyboard->setEnabled(false);
    // This size is the fixed base for later layout: viewWillAppear and orientationChanged both
    // start from it and add the overhang to a copy. It must be taken before any overhang is set.
    mOriginalScrollViewContentSize = m_ScrollView->boundsSize();
    m_ScrollView->setContentSize(mOriginalScrollViewContentSize);
}

// Runs at load and again before each appearance, so the texts are looked up anew each time the
// screen is shown.
void EnterEmailViewController::setTexts() {
    std::string const next = TESSEL_Text(TESSEL_LOGIN_CONTINUE_STR);
    // The title is set for each of the four states, so that none keeps an older text when setTexts
    // runs again.
    for (ControlState const state : {ControlState::Normal, ControlState::Highlighted,
                                     ControlState::Disabled, ControlState::Selected})
        m_btnContinue->setTitle(next, state);
    m_lblEmail->setText(TESSEL_Text(TESSEL_LOGIN_EMAIL_STR));
    m_lblEnterEmail->setText(TESSEL_Text(TESSEL_LOGIN_ACCOUNT_STR));
    m_lblPageTitle->setText(TESSEL_Text(TESSEL_LOGIN_SIGN_IN_CORVID_STR));
}

void EnterEmailViewController::setParameters(Value const&) {
    // The field starts empty whatever the flow hands on.
}

void EnterEmailViewController::viewWillAppear(bool) {
    view();
    setTexts();
    // A copy of the original size, so that showing the screen repeatedly does not add the overhang
    // again and again.
    Size content = mOriginalScrollViewContentSize;
    int const mode = uiMode(rootControllerDelegate);
    if (mode == CORVID_UI_MODE_LANDSCAPE_PHONE ||
        (mode == CORVID_UI_MODE_UNIVERSAL && isLandscape())) {
        // The form reaches past a short landscape screen: it scrolls by the overhang.
        Rect const inWindow = m_ScrollView->windowFrame();
        // The overhang is the distance between the scroll view's right edge in the window and the
        // main rect's height. With x 20, width 323 and height 320 it is 343 - 320 = 23 points of
        // extra content. fabs makes the distance count in either direction.
        content.height +=
            std::fabs(inWindow.x + inWindow.width - mainRectHeight(rootControllerDelegate));
    }
    m_ScrollView->setContentSize(content);
    // Asks for both types in one request, as the text "10,11". The reply comes later through
    // handleEventCallBackWithEvent, so the screen shows without waiting for it.
    SBGetRegistrationMessages(
        std::to_string(WELCOME_MESSAGE_TYPE) + "," + std::to_string(OPT_IN_MESSAGE_TYPE),
        REGISTRATION_CLIENT);
}

void EnterEmailViewController::orientationChanged() {
    // The other modes keep the layout that viewWillAppear gave them.
    if (uiMode(rootControllerDelegate) != CORVID_UI_MODE_UNIVERSAL)
        return;
    view();
    m_ScrollView->setFrame(UNIVERSAL_SCROLL_FRAME);
    Size content = mOriginalScrollViewContentSize;
    // A main rect 320 high adds 363 - 320 = 43 points of scrolling. In portrait nothing is added,
    // so turning back restores the original content size.
    if (isLandscape())
        content.height += std::fabs(UNIVERSAL_FORM_HEIGHT - mainRectHeight(rootControllerDelegate));
    m_ScrollView->setContentSize(content);
}

void EnterEmailViewController::setWelcomeMessage(std::string const& html) {
    view();
    // The page stands on the screen's dark panel: text the message leaves uncoloured is light.
    m_wvMessage->loadHTMLString(WELCOME_PAGE_START + html + WELCOME_PAGE_END);
    // The message stays fixed in its box and the form's scroll view does the scrolling.
    m_wvMessage->scrollView().setScrollEnabled(false);
    m_wvMessage->scrollView().setBounces(false);
    m_wvMessage->setBackgroundColor(platform::ui::Color::clear());
}

// Puts the keyboard away first, so that no alert comes up over it. A disabled login or an address
// that does not validate ends the method with an alert, before anything is tracked or requested.
void EnterEmailViewController::actionOk() {
    hideKeyboard();
    RegistrationViewControllerProtocol* const root = rootControllerDelegate;
    if (!root)
        return;
    if (IsCorvidLoginDisabled()) {
        root->showAlert(TESSEL_Text(TESSEL_ERROR_CORVID_LOGIN_DISABLED));
        return;
    }
    std::string const email = m_txfEmail->text();
    if (!root->validateEmail(email)) {
        root->showAlert(TESSEL_Text(TESSEL_ERROR_ENTER_VALID_EMAIL_STR));
        return;
    }
    // Logged after validation, so refused addresses are not counted. The id tells which welcome
    // message had arrived by then.
    LogQKServer(TRACK_EMAIL_SENT, TRACK_MESSAGE_ID, std::to_string(m_messageId),
                REGISTRATION_TRACK_TEXT, root->getTesselSource());
    // The lookup takes a list of addresses; this screen sends a list of one.
    Value emails = Value::array();
    emails.append(email);
    int const requestId = SBGetRegisteredUsersByEmail(emails, REGISTRATION_CLIENT);
    // The alert stays up until the reply: usersFound or the failure event dismisses it.
    root->showLoadingAlert(TESSEL_Text(TESSEL_LOGIN_CHECKING_EMAIL_STR), requestId);
}

void EnterEmailViewController::actionCancel() {
    if (rootControllerDelegate)
        rootControllerDelegate->gotoScreen(REGISTRATION_SCREEN_DONE, Value());
}

// Reached from the continue button, from a tap beside the field and from the return key. Giving up
// the focus and switching the button off belong together, or the button would go on taking taps
// with no keyboard to hide.
void EnterEmailViewController::hideKeyboard() {
    view();
    m_txfEmail->resignFirstResponder();
    m_btnHideKeyboard->setEnabled(false);
}

void EnterEmailViewController::didStartKeyboard() {
    view();
    m_btnHideKeyboard->setEnabled(true);
}

void EnterEmailViewController::touchDownRepeat() {
    sdk::PRINT_LOG("Touch Down Here");
}

void EnterEmailViewController::handleEventCallBackWithEvent(int event, int, Value const& data) {
    // usersFound may move the flow on and so replace this screen, as an action may; the reference
    // keeps it alive until the handler has returned.
    std::shared_ptr<ViewController> const keep = shared_from_this();
    view();
    // The event number alone picks the handler, as the request id is not used. Events meant for
    // other screens fall through to the default and do nothing.
    switch (event) {
        case MTXEvent::RegistrationMessages:
            registrationMessagesReceived(data);
            break;
        case MTXEvent::RegistrationMessagesFailed:
            registrationMessagesFailed(data);
            break;
        case MTXEvent::RegisteredUsersByEmailDone:
            usersFound(data);
            break;
        case MTXEvent::RegisteredUsersByEmailFailed:
            sdk::PRINT_LOG("GetRegisteredUsersByEmailError, errorCode(%s)",
                           AccountEventData::logTextAt(data, "errorCode").c_str());
            // The loading alert goes before the error comes up, the same order usersFound keeps.
            if (rootControllerDelegate) {
                rootControllerDelegate->dismissLoadingAlert();
                rootControllerDelegate->showGenericNetworkAlertWithErrorCode(Value());
            }
            break;
        default:
            break;
    }
}

void EnterEmailViewController::registrationMessagesReceived(Value const& data) {
    Value const* const list = data.find("registrationMessagesData");
    Value::Array const* const messages = list ? list->asArray() : nullptr;
    sdk::PRINT_LOG("GetRegistrationMessagesDone, resultCode(%s) count(%zu)",
                   AccountEventData::logTextAt(data, "resultCode").c_str(),
                   messages ? messages->size() : 0);
    // Clears the id of an earlier reply, so that a reply without a welcome message is tracked as
    // -1. The opt-in text is not cleared: one from an earlier reply stays until another replaces
    // it.
    m_messageId = -1;
    if (messages) {
        for (Value const& coded : *messages) {
            std::optional<platform::KeyedDecoder> const decoder =
                platform::KeyedDecoder::open(coded, {RegistrationMessage::kClassName});
            std::optional<RegistrationMessage> const message =
                decoder ? RegistrationMessage::initWithCoder(*decoder) : std::nullopt;
            // An entry that does not decode is skipped and the rest are still used. When several
            // have the same type, the last one wins.
            if (!message)
                continue;
            if (message->m_type == WELCOME_MESSAGE_TYPE) {
                setWelcomeMessage(message->m_message.value_or(std::string()));
                m_messageId = message->m_messageId;
            } else if (message->m_type == OPT_IN_MESSAGE_TYPE) {
                // An opt-in message without text is stored as an empty string, not as nothing, so
                // usersFound still hands it to sign-up.
                registrationMessage = message->m_message.value_or(std::string());
            }
        }
    }
    std::string const source =
        rootControllerDelegate ? rootControllerDelegate->getTesselSource() : std::string();
    // Tracked for every reply of this kind, even one without a list, which logs -1.
    LogQKServer(TRACK_MESSAGES_SHOWN, TRACK_MESSAGE_ID, std::to_string(m_messageId),
                REGISTRATION_TRACK_TEXT, source);
}

void EnterEmailViewController::registrationMessagesFailed(Value const& data) {
    sdk::PRINT_LOG("GetRegistrationMessagesError, errorCode(%s)",
                   AccountEventData::logTextAt(data, "errorCode").c_str());
    std::string const source =
        rootControllerDelegate ? rootControllerDelegate->getTesselSource() : std::string();
    // A failed request logs an empty id where a reply logs a number, which keeps the two apart in
    // tracking. m_messageId keeps its former value.
    LogQKServer(TRACK_MESSAGES_SHOWN, TRACK_MESSAGE_ID, std::string(), REGISTRATION_TRACK_TEXT,
                source);
}

// Chooses the next screen from the lookup's answer. A readable first account leads to sign-in, a
// missing, null or empty list leads to sign-up, and anything else shows the network alert and
// stays here.
void EnterEmailViewController::usersFound(Value const& data) {
    // The player cleared the field while the servers looked: the answer is for no address.
    std::string const email = m_txfEmail->text();
    RegistrationViewControllerProtocol* const root = rootControllerDelegate;
    if (email.empty() || !root)
        return;
    root->dismissLoadingAlert();
    // No list is the servers' way of saying no account uses the address.
    Value const* const list = data.find("registeredUsersData");
    Value::Array const* const users = list ? list->asArray() : nullptr;
    // A value that is there but is neither null nor an array is a malformed reply. It must not
    // pass as "no account", or the player would be sent to sign up with an address that may
    // already be in use.
    if (list && !list->isNull() && !users) {
        root->showGenericNetworkAlertWithErrorCode(Value());
        return;
    }
    // Only the first account counts; further entries are not looked at.
    std::optional<SocialUser> const first =
        users && !users->empty() ? SocialUser::fromArchive(users->front()) : std::nullopt;
    Value parameters = Value::dictionary();
    parameters.set(RegistrationParameter::EMAIL, email);
    if (first) {
        // A missing id, or one without leading digits, reads as 0 and sets the flag to true; an id
        // of "57" sets it to false.
        parameters.set(RegistrationParameter::IS_QUARRY_ONLY,
                       AccountEventData::idNumber(first->qkmobileUserId) <= 0);
        parameters.set(RegistrationParameter::DISPLAY_NAME,
                       first->displayname.value_or(std::string()));
        parameters.set(RegistrationParameter::QUARRY_ID, first->quarryId.value_or(std::string()));
        root->gotoScreen(REGISTRATION_SCREEN_SIGN_IN, parameters);
        return;
    }
    if (users && !users->empty()) {
        // Accounts the SDK could not read are no answer: the lookup failed.
        root->showGenericNetworkAlertWithErrorCode(Value());
        return;
    }
    // The key is left out when no opt-in message has arrived, which differs from an empty text.
    if (registrationMessage)
        parameters.set(RegistrationParameter::REG_MESSAGE, *registrationMessage);
    root->gotoScreen(REGISTRATION_SCREEN_SIGN_UP, parameters);
}
