/*
 * Runs the account set-up form as an exchange with the servers: setParameters stores the address
 * and password and asks for a name proposal, and the answers come back through
 * handleEventCallBackWithEvent. Two pieces of state decide what an answer may do:
 * m_UsernameHasBeenEditedByUser keeps proposals from overwriting the player's typing, and the
 * stored request id picks the one name check that still counts. Layout and code meet through
 * strings, outlet names for the views and action names for the controls. setParameters has to come
 * before actionSetupAccount, which sends the address and password stored there.
 */
#include "sdk/screens/SetupAccountViewController.h"

#include "platform/ui/OutletTable.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/SocialApi.h"
#include "sdk/screens/AccountEventData.h"
#include "sdk/screens/TESSEL_PopupLayout.h"
#include "sdk/screens/TESSEL_RootPieces.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/screens/TESSEL_UniversalUtilities.h"
#include "sdk/screens/TESSEL_Utilities.h"

#include <algorithm>

using platform::Value;
using platform::ui::Button;
using platform::ui::Color;
using platform::ui::ControlEvent;
using platform::ui::Label;
using platform::ui::outletRow;
using platform::ui::OutletTable;
using platform::ui::Rect;
using platform::ui::TextField;
using platform::ui::View;

namespace {

// The layout binds its controls to these strings and performAction compares against them, so both
// sides must use the same constant.
constexpr char ACTION_SETUP[] = "actionSetupAccount";
constexpr char ACTION_EDIT_BEGIN[] = "actionUsernameEditDidBegin";
constexpr char ACTION_EDIT_FINISH[] = "actionUsernameEditDidFinish";
constexpr char ACTION_TOS[] = "tosClicked:";
constexpr char ACTION_HIDE_KEYBOARD[] = "hideKeyboard";

constexpr char USERNAME_OK_PICTURE[] = "confirm_verify.png";
constexpr char USERNAME_TAKEN_PICTURE[] = "error.png";
constexpr char TOS_ON_PICTURE[] = "checked.png";
constexpr char TOS_OFF_PICTURE[] = "checkbox.png";
constexpr char LICENSE_DOCUMENT[] = "license";
// The servers' refusal of a user name they do not allow.
constexpr int64_t USERNAME_NOT_ALLOWED = -20052;
// The root's layout modes in which the licence follows the form across the screen.
constexpr int UI_MODE_PHONE = 1;
constexpr int UI_MODE_UNIVERSAL = 3;

constexpr float W = SetupAccountViewController::WIDTH;
constexpr float H = SetupAccountViewController::HEIGHT;

// Adds the views back to front, since a later subview lies over an earlier one. The outlet names
// must match the rows of OUTLETS: loadView drops the whole layout when a single outlet is not
// filled.
void buildSetupAccountLayout(platform::ui::LayoutBuilder& b) {
    using namespace TESSEL_PopupLayout;
    Rect const whole{0, 0, W, H};
    auto view = std::make_shared<View>(whole);
    b.top(view);
    view->addSubview(panel(whole, "account_panel.png"));
    // A tap beside the field puts the keyboard away.
    auto background = std::make_shared<Button>(platform::ui::ButtonType::Custom, whole);
    // Added before the controls, so a tap on the field or a button reaches that control and not
    // this one.
    view->addSubview(background);
    b.action(*background, ControlEvent::TouchUpInside, ACTION_HIDE_KEYBOARD);

    auto title = titleLabel({20, 16, W - 40, 24});
    view->addSubview(title);
    b.outlet("m_lblSetupAccountTitle", title);
    auto message = messageLabel({20, 46, W - 40, 42}, 14);
    view->addSubview(message);
    b.outlet("m_lblSetupAccountMessage", message);
    auto caption = captionLabel({30, 96, 200, 18});
    view->addSubview(caption);
    b.outlet("m_lblQKID", caption);
    // The helper is given the parent view, which is why no addSubview follows here.
    auto field = textField(*view, {30, 116, 222, 32});
    b.outlet("m_txtUsername", field);
    // The start of editing marks the name as the player's own, and the end of editing sends it to
    // be checked.
    b.action(*field, ControlEvent::EditingDidBegin, ACTION_EDIT_BEGIN);
    b.action(*field, ControlEvent::EditingDidEnd, ACTION_EDIT_FINISH);
    // No mark until the first answer about a name.
    auto status = std::make_shared<platform::ui::ImageView>(Rect{260, 118, 28, 28});
    status->setHidden(true);
    view->addSubview(status);
    b.outlet("m_imvUsernameOk", status);
    auto allow = messageLabel({20, 154, W - 40, 34}, 12);
    view->addSubview(allow);
    b.outlet("m_lblAllowText", allow);

    auto tos = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect{30, 200, 30, 30});
    // Ticked at the start to agree with tosOn, which begins as true; from then on showTos keeps
    // the two in step.
    tos->setImage(platform::ui::imageNamed(TOS_ON_PICTURE));
    view->addSubview(tos);
    b.outlet("m_BtnTOS", tos);
    b.action(*tos, ControlEvent::TouchUpInside, ACTION_TOS);
    // The licence line is grey text with a link: it stands on a light plate to be read.
    Rect const line{68, 198, 222, 34};
    // The plate has the same rectangle as the web view and goes in first. viewDidLoad makes the
    // web view's background clear so that the plate shows through.
    auto plate = std::make_shared<View>(line);
    plate->setBackgroundColor(Color::rgb(0xF2, 0xF2, 0xF2));
    plate->setCornerRadius(5);
    view->addSubview(plate);
    auto web = std::make_shared<platform::ui::WebView>(line);
    view->addSubview(web);
    b.outlet("m_TOSWebView", web);

    // Centred: (320 - 200) / 2 puts the left edge at 60.
    auto complete = faceButton({(W - 200) / 2, 250, 200, 36}, "account_button_blue");
    view->addSubview(complete);
    b.outlet("m_btnCompleteSetup", complete);
    b.action(*complete, ControlEvent::TouchUpInside, ACTION_SETUP);
    // The layout's lower message: the screen gives it no text, so it does not show.
    auto bottom = messageLabel({20, 298, W - 40, 56}, 12);
    // The hidden label must still be built and handed over, because loadView counts it among the
    // outlets it needs.
    bottom->setHidden(true);
    view->addSubview(bottom);
    b.outlet("m_lblSetupAccountMessageBottom", bottom);
}

// Overwrites the text's characters before it goes, so no copy of a secret lingers in memory.
void wipe(std::string& secret) {
    // Clearing alone resets only the length and may leave the characters in the buffer, so they
    // are overwritten first.
    std::fill(secret.begin(), secret.end(), '\0');
    secret.clear();
}

// Gives a copy of the text under the key, or nothing when the key is missing or holds something
// other than text. An empty text still counts as a value, so callers can tell it from a missing
// one.
std::optional<std::string> textAt(Value const& data, char const* key) {
    Value const* const found = AccountEventData::valueAt(data, key);
    std::string const* const text = found ? found->asString() : nullptr;
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

}  // namespace

// The link's address is a marker and not a page to visit: shouldStartLoad compares it with
// LICENSE_LINK and opens the licence itself. A change of the address here needs the same change
// there.
std::string SetupAccountViewController::licenseLineHtml() {
    return "<html><body style=\"font: 14px 'Arial', sans-serif; color: #666666\">"
           "I agree to the <a href=\"http://eula\">QK License</a></body></html>";
}

// The field and the web view are shared objects that may outlive the screen, so both must forget
// it as their delegate or they would call into a destroyed object. They are null when the layout
// was never loaded, hence the checks.
SetupAccountViewController::~SetupAccountViewController() {
    wipe(m_Password);
    if (m_TOSWebView)
        m_TOSWebView->setDelegate(nullptr);
    if (m_txtUsername)
        m_txtUsername->setDelegate(nullptr);
    // The licence stands in the root's view: it goes with the screen that opened it.
    if (webViewController && webViewController->isViewLoaded())
        webViewController->view()->removeFromSuperview();
}

// Maps each outlet name to the field that holds the view. A constexpr at namespace scope is
// private to its source file, so another screen can have its own OUTLETS without a clash. A new
// outlet needs a row here, a field in the class and a check in loadView.
constexpr OutletTable OUTLETS{
    outletRow("m_txtUsername", &SetupAccountViewController::m_txtUsername),
    outletRow("m_imvUsernameOk", &SetupAccountViewController::m_imvUsernameOk),
    outletRow("m_lblSetupAccountTitle", &SetupAccountViewController::m_lblSetupAccountTitle),
    outletRow("m_lblSetupAccountMessage", &SetupAccountViewController::m_lblSetupAccountMessage),
    outletRow("m_lblSetupAccountMessageBottom",
              &SetupAccountViewController::m_lblSetupAccountMessageBottom),
    outletRow("m_btnCompleteSetup", &SetupAccountViewController::m_btnCompleteSetup),
    outletRow("m_lblQKID", &SetupAccountViewController::m_lblQKID),
    outletRow("m_lblAllowText", &SetupAccountViewController::m_lblAllowText),
    outletRow("m_BtnTOS", &SetupAccountViewController::m_BtnTOS),
    outletRow("m_TOSWebView", &SetupAccountViewController::m_TOSWebView),
};

std::vector<std::string> SetupAccountViewController::outletNames() const {
    return OUTLETS.names();
}

bool SetupAccountViewController::setOutlet(std::string const& name, std::shared_ptr<View> view) {
    return OUTLETS.set(*this, name, std::move(view));
}

// Turns the layout's action name into a method call; a name not listed here has no effect.
// shared_from_this throws unless a shared_ptr owns the screen, so the screen must not be built on
// the stack when its actions are used.
void SetupAccountViewController::performAction(std::string const& name, View&) {
    // An action may end the screen, which releases it: keep it until done.
    std::shared_ptr<ViewController> const keep = shared_from_this();
    if (name == ACTION_SETUP)
        actionSetupAccount();
    else if (name == ACTION_EDIT_BEGIN)
        actionUsernameEditDidBegin();
    else if (name == ACTION_EDIT_FINISH)
        actionUsernameEditDidFinish();
    else if (name == ACTION_TOS)
        tosClicked();
    else if (name == ACTION_HIDE_KEYBOARD)
        hideKeyboard();
}

// Uses the layout only if all ten outlets arrived. The other methods use these fields without null
// checks, so a partly filled layout is replaced as a whole and not patched.
void SetupAccountViewController::loadView() {
    std::vector<std::shared_ptr<View>> const top =
        platform::ui::loadOwnLayout(getNibName(), this, buildSetupAccountLayout);
    bool complete = !top.empty() && m_txtUsername && m_imvUsernameOk && m_btnCompleteSetup &&
                    m_BtnTOS && m_TOSWebView;
    for (auto* label : {&m_lblSetupAccountTitle, &m_lblSetupAccountMessage,
                        &m_lblSetupAccountMessageBottom, &m_lblQKID, &m_lblAllowText})
        complete = complete && *label;
    if (complete) {
        // The first top-level view becomes the screen's view and the rest hang below it.
        setView(top.front());
        return;
    }
    // Without its layout the screen still answers, on bare views.
    m_txtUsername = std::make_shared<TextField>();
    // Outlets the layout did deliver are replaced as well, so none of them still belongs to the
    // dropped layout.
    m_imvUsernameOk = std::make_shared<platform::ui::ImageView>();
    m_btnCompleteSetup = std::make_shared<Button>();
    m_BtnTOS = std::make_shared<Button>();
    m_TOSWebView = std::make_shared<platform::ui::WebView>();
    for (auto* label : {&m_lblSetupAccountTitle, &m_lblSetupAccountMessage,
                        &m_lblSetupAccountMessageBottom, &m_lblQKID, &m_lblAllowText})
        *label = std::make_shared<Label>();
    // The base class provides the view. The bare controls are not added to it here; they are there
    // so that calls such as setText have an object to work on.
    ViewController::loadView();
}

// Relies on loadView having filled every outlet. The lower message gets no text here and stays
// hidden.
void SetupAccountViewController::viewDidLoad() {
    m_lblSetupAccountTitle->setText(TESSEL_Text(TESSEL_LOGIN_SETUP_ACCOUNT_STR));
    m_lblSetupAccountMessage->setText(TESSEL_Text(TESSEL_LOGIN_COMPLETE_CREATING_USERNAME_STR));
    m_lblQKID->setText(TESSEL_Text(TESSEL_LOGIN_USERNAME_STR));
    m_lblAllowText->setText(TESSEL_Text(TESSEL_STRING_AGREE_TO_BE_SEARCHABLE_STR));
    m_btnCompleteSetup->setTitle(TESSEL_Text(TESSEL_LOGIN_CONTINUE_STR));
    m_txtUsername->setDelegate(this);
    m_TOSWebView->setDelegate(this);
    // With scrolling and bouncing off, the web view stands still like a label while its link can
    // still be tapped.
    m_TOSWebView->scrollView().setScrollEnabled(false);
    m_TOSWebView->scrollView().setBounces(false);
    m_TOSWebView->setBackgroundColor(Color::clear());
    m_TOSWebView->loadHTMLString(licenseLineHtml());
    // The flag and the picture are set together, so what the player sees is what
    // actionSetupAccount tests.
    tosOn = true;
    showTos();
    // With the flag down, the first proposal may fill the field.
    m_UsernameHasBeenEditedByUser = false;
}

// Takes over the flow's data and at once asks for a name proposal. A missing address becomes an
// empty text, and a missing password leaves none stored.
void SetupAccountViewController::setParameters(Value const& parameters) {
    // Loads the layout first, because the answers to the request below write into its field and
    // picture.
    view();
    m_Email = textAt(parameters, RegistrationParameter::EMAIL).value_or(std::string());
    // The old password goes even when the new parameters bring none, so it cannot be sent with a
    // different address.
    wipe(m_Password);
    if (std::optional<std::string> password = textAt(parameters, RegistrationParameter::PASSWORD)) {
        m_Password = std::move(*password);
    }
    m_QuarryId = textAt(parameters, RegistrationParameter::QUARRY_ID);
    // A missing id is sent as an empty text. The outcome is handled under AvailableUsernameDone or
    // AvailableUsernameFailed.
    callGetAvailableUsername(m_QuarryId.value_or(std::string()));
}

void SetupAccountViewController::callGetAvailableUsername(std::string const& quarryId) {
    SBGetAvailableUsername(quarryId, REGISTRATION_CLIENT);
}

// Also writes the name into the field, because proposalFailed passes one the player has not typed.
// The new request id replaces the old one, which makes earlier checks stale: with checks 7 and 8
// both under way, the answer to 7 is ignored and only 8 counts.
void SetupAccountViewController::callIsUsernameAvailable(std::string const& name) {
    m_UsernameBeingChecked = name;
    m_txtUsername->setText(name);
    m_MostRecentIsUsernameAvailableRequestId = SBIsUsernameAvailable(name, REGISTRATION_CLIENT);
}

// Shows the good mark and forgets the name under check, as the question about it is settled. The
// text in the field must already be the accepted name, since this does not set it.
void SetupAccountViewController::usernameIsAvailable() {
    m_imvUsernameOk->setImage(platform::ui::imageNamed(USERNAME_OK_PICTURE));
    m_imvUsernameOk->setHidden(false);
    m_UsernameBeingChecked.reset();
}

// Shows the refusal mark and leaves the field's text for the player to correct. The checked name
// is put back only when the field is empty.
void SetupAccountViewController::usernameIsNotAvailable(std::string const& name) {
    if (m_txtUsername->text().empty())
        m_txtUsername->setText(name);
    m_imvUsernameOk->setImage(platform::ui::imageNamed(USERNAME_TAKEN_PICTURE));
    m_imvUsernameOk->setHidden(false);
}

// Falls back on the part of the address before the @, so player7@host asks about player7. Without
// an @, find returns npos and substr keeps the whole address. The name still goes through a check
// before it gets a mark.
void SetupAccountViewController::proposalFailed() {
    callIsUsernameAvailable(m_Email.substr(0, m_Email.find('@')));
}

// Entering the field is enough, even if nothing is typed. From here on server proposals no longer
// replace the text.
void SetupAccountViewController::actionUsernameEditDidBegin() {
    m_UsernameHasBeenEditedByUser = true;
}

// Sends the text as it stands, whether or not it changed since the last check.
void SetupAccountViewController::actionUsernameEditDidFinish() {
    callIsUsernameAvailable(m_txtUsername->text());
}

void SetupAccountViewController::hideKeyboard() {
    m_txtUsername->resignFirstResponder();
}

bool SetupAccountViewController::textFieldShouldReturn(TextField& field) {
    field.resignFirstResponder();
    return true;
}

void SetupAccountViewController::showTos() {
    m_BtnTOS->setImage(platform::ui::imageNamed(tosOn ? TOS_ON_PICTURE : TOS_OFF_PICTURE));
}

// Only flips the choice; actionSetupAccount is where it is enforced.
void SetupAccountViewController::tosClicked() {
    tosOn = !tosOn;
    showTos();
}

// The first tap fetches the licence and DocumentReady stores it, so later taps show the stored
// text without another request.
void SetupAccountViewController::actionLicense() {
    if (m_LicenseText) {
        displayHTMLModalView(*m_LicenseText);
        return;
    }
    // The loading alert gets the request's id and stays up until DocumentReady or DocumentFailed
    // dismisses it.
    int const requestId = SBGetDocument(LICENSE_DOCUMENT, REGISTRATION_CLIENT);
    if (rootControllerDelegate)
        rootControllerDelegate->showLoadingAlert(TESSEL_Text(TESSEL_ERROR_RETRIEVING_STR),
                                                 requestId);
}

// Puts a fresh document controller in the root's host view, or in this screen's own view if there
// is no host. An earlier document is taken out first, so repeated openings do not pile up.
void SetupAccountViewController::displayHTMLModalView(std::string const& html) {
    if (webViewController && webViewController->isViewLoaded())
        webViewController->view()->removeFromSuperview();
    webViewController = std::make_shared<HTMLDocumentViewController>();
    std::shared_ptr<View> const document = webViewController->view();
    TESSEL_RegistrationDelegate* const root =
        rootControllerDelegate ? rootControllerDelegate->delegate() : nullptr;
    View* const host = root ? root->registrationHostView() : nullptr;
    Rect frame = document->frame();
    if (root) {
        int const mode = root->getTESSELUIMode();
        bool const landscape = TESSEL_UniversalUtilities::sharedInstance()->isLandscape();
        // Phone mode counts in either orientation and universal mode only in landscape. In other
        // modes the document keeps the frame it came with.
        if (mode == UI_MODE_PHONE || (mode == UI_MODE_UNIVERSAL && landscape)) {
            // The form's place in the root's view, where the document covers it.
            Rect const form = view()->windowFrame();
            // Converts the form's window position to the host's coordinates: a form at 340 in a
            // host at 20 moves the document right by 320. Without a host the window position is
            // used as it is.
            frame.x += host ? form.x - host->windowFrame().x : form.x;
            frame.height = root->getMainRect().height;
        }
    }
    document->setFrame(frame);
    // Without a root the document covers this screen.
    (host ? *host : *view()).addSubview(document);
    // The document goes in as a plain subview, so its appearance call is made by hand, before it
    // is given the text.
    webViewController->viewWillAppear(false);
    webViewController->displayHTML(html);
}

// Returning false stops the web view from following the licence link. Everything else may load,
// which includes the licence line's own HTML.
bool SetupAccountViewController::shouldStartLoad(platform::ui::WebView&, std::string const& url,
                                                 int) {
    if (TESSEL_Utilities::requestUrlText(url) == LICENSE_LINK) {
        actionLicense();
        return false;
    }
    return true;
}

// Checks the licence box before anything is sent. The name in the field goes out whatever mark
// stands beside it, and a refusal comes back as AccountSignInFailed.
void SetupAccountViewController::actionSetupAccount() {
    if (!rootControllerDelegate)
        return;
    if (!tosOn) {
        rootControllerDelegate->showAlert(TESSEL_Text(TESSEL_ERROR_MUST_AGREE_TOS_AND_PP_STR));
        return;
    }
    int const requestId = SBAuthenticateQuarryOnlyUser(m_Email, m_Password, m_txtUsername->text(),
                                                       REGISTRATION_CLIENT);
    rootControllerDelegate->showLoadingAlert(TESSEL_Text(TESSEL_LOGIN_SETTING_UP_ACCOUNT_STR),
                                             requestId);
}

// Sorts the servers' answers by event; those it does not know are ignored. Without a root nothing
// is handled, not even the name marks. The lock on weak_from_this gives null where
// shared_from_this would throw, so a screen without a shared owner can still take events.
void SetupAccountViewController::handleEventCallBackWithEvent(int event, int requestId,
                                                              Value const& data) {
    if (!rootControllerDelegate)
        return;
    // Ending the flow releases the screen: keep it until the event is handled.
    std::shared_ptr<ViewController> const keep = weak_from_this().lock();
    using AccountEventData::logTextAt;
    switch (event) {
        case MTXEvent::AvailableUsernameDone: {
            // The player reached the field before the proposal did, so the proposal is dropped.
            if (m_UsernameHasBeenEditedByUser)
                return;
            std::optional<std::string> const proposal =
                AccountEventData::firstTextAt(data, "suggestedUsernames");
            // Both the flag and a name are needed; if either is lacking, the name from the address
            // is tried instead.
            if (!AccountEventData::flagAt(data, "available") || !proposal) {
                proposalFailed();
                return;
            }
            // Taken without a second check, since this answer already calls it available.
            m_txtUsername->setText(*proposal);
            usernameIsAvailable();
            return;
        }
        case MTXEvent::AvailableUsernameFailed:
            if (!m_UsernameHasBeenEditedByUser)
                proposalFailed();
            return;
        case MTXEvent::AccountModuleState6Done: {
            // Only the answer about the name typed last counts.
            if (requestId != m_MostRecentIsUsernameAvailableRequestId)
                return;
            if (AccountEventData::flagAt(data, "available")) {
                usernameIsAvailable();
                return;
            }
            std::optional<std::string> const suggestion =
                AccountEventData::firstTextAt(data, "suggestedUsernames");
            // A suggestion replaces only a name the player has not touched. If player7 from the
            // address is taken and player71 is suggested, player71 goes in with the good mark; had
            // the player been in the field, the refusal mark would show instead.
            if (m_UsernameHasBeenEditedByUser || !suggestion) {
                usernameIsNotAvailable(m_UsernameBeingChecked.value_or(std::string()));
                return;
            }
            m_txtUsername->setText(*suggestion);
            usernameIsAvailable();
            return;
        }
        case MTXEvent::AccountModuleState6Failed:
            sdk::PRINT_LOG("IsUsernameAvailableError, resultCode(%s)",
                           logTextAt(data, "errorCode").c_str());
            // The error code goes to the log only; the alert is given an empty value.
            rootControllerDelegate->showGenericNetworkAlertWithErrorCode(Value());
            return;
        case MTXEvent::DocumentReady: {
            rootControllerDelegate->dismissLoadingAlert();
            std::optional<std::string> const content = textAt(data, "content");
            if (!content) {
                rootControllerDelegate->showGenericNetworkAlertWithErrorCode(Value());
                return;
            }
            // Kept for as long as the screen lives, so actionLicense needs no further request.
            m_LicenseText = content;
            displayHTMLModalView(*m_LicenseText);
            return;
        }
        case MTXEvent::DocumentFailed:
            sdk::PRINT_LOG("GetDocumentError, resultCode(%s)",
                           logTextAt(data, "errorCode").c_str());
            rootControllerDelegate->dismissLoadingAlert();
            rootControllerDelegate->showGenericNetworkAlertWithErrorCode(Value());
            return;
        case MTXEvent::AccountSignInDone:
            rootControllerDelegate->dismissLoadingAlert();
            rootControllerDelegate->logTESSELTrackingFunnelEvent("UsernameSet_Success", 3, "2a");
            rootControllerDelegate->logTESSELTrackingFunnelEvent("SignIn_Success", 4, "2");
            // The flow ends here, and the root may let go of this screen during the call.
            rootControllerDelegate->gotoScreen(REGISTRATION_SCREEN_DONE, Value());
            return;
        case MTXEvent::AccountSignInFailed:
            rootControllerDelegate->dismissLoadingAlert();
            // One code has a message of its own, because another name can cure it. Every other
            // failure reads as a failed login, and the form stays up for another try.
            rootControllerDelegate->showAlert(
                TESSEL_Text(AccountEventData::integerAt(data, "errorCode") == USERNAME_NOT_ALLOWED
                                ? TESSEL_ERROR_USERNAME_NOT_ALLOWED_STR
                                : TESSEL_ERROR_LOGIN_FAILED_STR));
            return;
        default:
            return;
    }
}
