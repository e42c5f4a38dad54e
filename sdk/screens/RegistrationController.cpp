/*
 * Runs the account flow: it shows one screen at a time in its panel, swaps screens by number, lays
 * the loading and error popups over them and tells its delegate when the player has signed in or
 * left. start must come first, as it makes this the active controller, registers the event handler
 * and opens the first screen. Server events reach a free function, which finds the controller
 * through a global pointer, deals with general failures itself and passes the rest to the current
 * screen. Screens and popups are often the callers of their own removal, so they are released
 * later.
 */
#include "sdk/screens/RegistrationController.h"

#include "platform/app/ReleaseLater.h"
#include "platform/foundation/Json.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/core/RecordCoding.h"
#include "sdk/core/SocialApi.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/screens/TESSEL_UILayout.h"
#include "sdk/screens/TESSEL_UniversalUtilities.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

using platform::Value;
using platform::ui::Rect;

namespace {

// The RFC 5322 address form. In the address literal's class the range starts at "^", so
// "[", "\" and "]" cannot stand unescaped inside a bracketed literal.
constexpr std::string_view EMAIL_PATTERN =
    R"re((?:[a-zA-Z0-9!#$%\&'*+/=?\^_`{|}~-]+(?:\.[a-zA-Z0-9!#$%\&'*+/=?\^_`{|}~-]+)*|"(?:[\x01-\x08\x0b\x0c\x0e-\x1f\x21\x23-\x5b\x5d-\x7f]|\\[\x01-\x09\x0b\x0c\x0e-\x7f])*")@(?:(?:[a-zA-Z0-9](?:[a-zA-Z0-9-]*[a-zA-Z0-9])?\.)+[a-zA-Z0-9](?:[a-zA-Z0-9-]*[a-zA-Z0-9])?|\[(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?|[a-zA-Z0-9-]*[a-zA-Z0-9]:(?:[\x01-\x08\x0b\x0c\x0e-\x1f\x21-\x5a\x5e-\x7f]|\\[\x01-\x09\x0b\x0c\x0e-\x7f])+)\]))re";

// Tracking: a failed load and its two texts.
constexpr int EVENT_LOAD_FAILED = 80055;

// The error popup's size after a turn in the universal layout.
constexpr float ERROR_POPUP_WIDTH = 320;
constexpr float ERROR_POPUP_LANDSCAPE_HEIGHT = 320;
constexpr float ERROR_POPUP_PORTRAIT_HEIGHT = 369;

// The screens the flow shows, with the funnel each one opens (0 keeps the current funnel)
// and the step it logs on arrival.
struct ScreenEntry {
    // The number callers pass to gotoScreen and the key that screenEntry searches for.
    int number;
    // Given to MakeRegistrationScreen, which turns the name into the screen object.
    char const* className;
    int funnelType;
    // Null means that nothing is logged on arrival; the step and label are then not used.
    char const* funnelName;
    int funnelStep;
    // The part of the step that reaches the log, in front of the name: "1" and "SignIn_Screen"
    // become "1 - SignIn_Screen".
    char const* funnelLabel;
};

// The setup screen has funnel type 0 but a name, so its step "1a" is logged under whichever funnel
// is already open. REGISTRATION_SCREEN_DONE has no row, because gotoScreen treats it as the end of
// the flow and not as a screen.
constexpr ScreenEntry SCREENS[] = {
    {REGISTRATION_SCREEN_ENTER_EMAIL, "EnterEmailViewController", 0, nullptr, 0, nullptr},
    {REGISTRATION_SCREEN_SIGN_UP, "RegistrationViewController", REGISTRATION_FUNNEL_SIGN_UP,
     "Sign-Up Screen", 1, "1"},
    {REGISTRATION_SCREEN_SIGN_IN, "SignInViewController", REGISTRATION_FUNNEL_SIGN_IN,
     "SignIn_Screen", 1, "1"},
    {REGISTRATION_SCREEN_RECOVER_PASSWORD, "RecoverPasswordViewController",
     REGISTRATION_FUNNEL_RECOVER_PASSWORD, "RecoverPassword_Screen", 1, "1"},
    {REGISTRATION_SCREEN_SETUP_ACCOUNT, "SetupAccountViewController", 0, "SetUsername_Screen", 2,
     "1a"},
};

// Null for a number without a row. The pointer leads into the constant table, so it stays valid
// for the whole run.
ScreenEntry const* screenEntry(int number) {
    auto const found =
        std::find_if(std::begin(SCREENS), std::end(SCREENS),
                     [number](ScreenEntry const& entry) { return entry.number == number; });
    return found == std::end(SCREENS) ? nullptr : found;
}

// The controller that server events go to. It is not owned: start sets it and the destructor
// clears it.
RegistrationController* g_activeController = nullptr;

// A payload as a log line may show it: secrets masked, anything JSON cannot carry left out.
std::string describe(Value const& data) {
    // A value with a text form of its own is logged as that text; anything else is written as
    // JSON, or as an empty string if that fails. Both ways go through the masking, so new log
    // lines should use this function too.
    if (std::optional<std::string> const text = data.toText())
        return sdk::MaskSecrets(*text);
    return sdk::MaskSecrets(platform::writeJson(data).value_or(std::string()));
}

// The account screens' client handler, kept to this file: the social client's handler already
// bears the SDK's usual handler name.
void registrationEventHandler(int eventId, int requestId, MTX_Payload const& data) {
    // The handler is a plain function without an object, so it looks up the controller at each
    // event. Events that arrive when there is none are dropped.
    RegistrationController* const controller = GetGlobalViewController();
    if (!controller)
        return;
    // These failures concern no particular screen, so they are answered here for all of them: the
    // screens never get these events through this handler. The loading popup goes before the error
    // popup appears.
    switch (eventId) {
        case MTXEvent::OperationImpossible:
        case MTXEvent::GenericFailure:
            sdk::PRINT_LOG(eventId == MTXEvent::OperationImpossible ? "Event_GeneralError, (%s)"
                                                                    : "Event_ServerError, (%s)",
                           describe(data).c_str());
            controller->closeLoadingView();
            controller->showGenericNetworkAlertWithErrorCode(Value());
            return;
        case MTXEvent::ModuleRequestFailed: {
            Value const* const code = data.find("errorCode");
            Value const* const reason = data.find("errorReason");
            sdk::PRINT_LOG("Event_CorvidServerError, (%s) msg(%s)",
                           code ? describe(*code).c_str() : "",
                           reason ? describe(*reason).c_str() : "");
            controller->closeLoadingView();
            controller->showGenericNetworkAlertWithErrorCode(Value());
            return;
        }
        default:
            break;
    }
    // A current screen gets the event in place of the controller, not in addition to it. The
    // controller's own handler is called from here only when there is no screen.
    if (RegistrationScreenController* const screen = controller->getSubState()) {
        sdk::PRINT_LOG("Event Id, (%d)", eventId);
        // Kept through its own call: the screen it moves the flow on to replaces it.
        std::shared_ptr<platform::ui::ViewController> const keep = screen->shared_from_this();
        screen->handleEventCallBackWithEvent(eventId, requestId, data);
    } else {
        controller->handleEventCallBackWithEvent(eventId, requestId, data);
    }
}

// Takes a popup off the panel and lets it go once this pass ends: it may be the caller (its
// own button).
template <typename Popup>
void takeAway(std::shared_ptr<Popup>& popup) {
    if (!popup)
        return;
    // The member is emptied before the popup's view is touched, so code that runs during the
    // removal already finds no popup. The delegate is cleared because the object lives on for a
    // while and must not call back in that time.
    std::shared_ptr<Popup> const gone = std::move(popup);
    popup = nullptr;
    gone->delegate = nullptr;
    gone->view()->removeFromSuperview();
    platform::releaseLater(gone);
}

// A rect of the size, centred in the area.
Rect centredIn(Rect area, float width, float height) {
    // For an area of 320 by 367 at the origin and a size of 280 by 200, the rect starts at x = 20
    // and y = 83.5. A size larger than the area gives a start before the area's edge, so callers
    // limit the size where that matters.
    return {area.x + (area.width - width) / 2, area.y + (area.height - height) / 2, width, height};
}

}  // namespace

RegistrationController* GetGlobalViewController() {
    return g_activeController;
}

std::string_view RegistrationController::emailPattern() {
    return EMAIL_PATTERN;
}

RegistrationController::RegistrationController() = default;

// The popups are closed while the screen still exists, since closing them also turns its touches
// back on. The screen's pointer to this controller is cleared before the reset, because someone
// else may still hold the screen.
RegistrationController::~RegistrationController() {
    // Another controller may have been started since; its registration must stay.
    if (g_activeController == this)
        g_activeController = nullptr;
    closeLoadingView();
    closeErrorView();
    m_ScreenParameters = Value();
    if (m_CurrentViewController) {
        m_CurrentViewController->view()->removeFromSuperview();
        m_CurrentViewController->setRootControllerDelegate(nullptr);
        m_CurrentViewController.reset();
    }
}

void RegistrationController::loadView() {
    // The panel's size on the tablet; the root sets the frame of its layout.
    setView(std::make_shared<platform::ui::View>(Rect{0, 0, 320, 367}));
}

// The order matters: the controller is made the active one before the handler is registered, so
// that an event finds it at once. The source is stored before the first screen opens, because
// every funnel event carries it.
void RegistrationController::start(std::string const& source) {
    mTESSELUISource = source;
    g_activeController = this;
    SBRegisterHandler(registrationEventHandler, REGISTRATION_CLIENT);
    gotoScreen(REGISTRATION_SCREEN_ENTER_EMAIL, Value());
}

// Called before the delegate is told that the flow is over, since the delegate may drop its last
// reference in that call while a method here is still running. A controller not held by a shared
// pointer gives null here, and nothing is kept.
void RegistrationController::keepUntilThisPassEnds() {
    if (std::shared_ptr<platform::ui::ViewController> self = weak_from_this().lock())
        platform::releaseLater(std::move(self));
}

// Takes the old screen down, decides what the number stands for, then builds and connects the new
// one. A number without a row leaves the panel without a screen.
void RegistrationController::gotoScreen(int screen, Value const& parameters) {
    // Copied first: the parameters may be the ones about to be released.
    Value kept = parameters;
    m_ScreenParameters = Value();
    if (m_CurrentViewController) {
        // The view leaves the panel at once, so the old and new screens are not seen together;
        // only the release of the object waits.
        m_CurrentViewController->view()->removeFromSuperview();
        // The screen is often the caller: it goes once its own call is over.
        platform::releaseLater(std::move(m_CurrentViewController));
        m_CurrentViewController = nullptr;
    }
    m_ScreenParameters = std::move(kept);

    char const* className = nullptr;
    // The end of the flow counts only if the client is really logged in. Otherwise the player goes
    // back to the enter-email screen, with no funnel event logged.
    if (screen == REGISTRATION_SCREEN_DONE) {
        if (SBIsLoggedIn()) {
            Value const* const newUser = m_ScreenParameters.find(RegistrationParameter::NEW_USER);
            std::string const* const flag = newUser ? newUser->asString() : nullptr;
            // Only the string "YES" marks a new user. An absent parameter, one that is not a
            // string or any other text gives false.
            bool const isNewUser = flag && *flag == "YES";
            if (mDelegate) {
                keepUntilThisPassEnds();
                mDelegate->authenticationDone(isNewUser);
            }
            return;
        }
        // Used without a null check: this number has a row in SCREENS, and that row must stay.
        className = screenEntry(REGISTRATION_SCREEN_ENTER_EMAIL)->className;
    } else if (ScreenEntry const* const entry = screenEntry(screen)) {
        // The type comes before the event, because the event is logged under the funnel that is
        // current at that moment.
        if (entry->funnelType != 0)
            setTESSELTrackingFunnelType(entry->funnelType);
        if (entry->funnelName)
            logTESSELTrackingFunnelEvent(entry->funnelName, entry->funnelStep, entry->funnelLabel);
        className = entry->className;
    }

    std::shared_ptr<RegistrationScreenController> made =
        className ? MakeRegistrationScreen(className) : nullptr;
    if (screen == REGISTRATION_SCREEN_SIGN_IN && mDelegate)
        mDelegate->showLogoMessageEnterPassword();

    m_eCurrentScreen = screen;
    m_CurrentViewController = std::move(made);
    if (!m_CurrentViewController)
        return;
    // The controller is set before view() can load the screen, so code that runs on loading
    // already has it. Parameters follow, and viewWillAppear comes last so that its texts can use
    // them: the recovery screen builds its sent message from the address it was given.
    m_CurrentViewController->setRootControllerDelegate(this);
    view()->addSubview(m_CurrentViewController->view());
    m_CurrentViewController->setParameters(m_ScreenParameters);
    m_CurrentViewController->viewWillAppear(false);
    // Popups stay over the new screen and keep it from taking touches.
    for (platform::ui::ViewController* popup :
         {static_cast<platform::ui::ViewController*>(m_LoadingView.get()),
          static_cast<platform::ui::ViewController*>(m_ErrorView.get())}) {
        // Only popups lying on this panel count. The touches were turned off on the former
        // screen's view, so they have to be turned off again on the new one.
        if (popup && popup->view()->superview() == view().get()) {
            view()->bringSubviewToFront(popup->view().get());
            enableCurrentScreen(false);
        }
    }
}

void RegistrationController::viewWillAppear(bool animated) {
    if (m_CurrentViewController)
        m_CurrentViewController->viewWillAppear(animated);
}

// Acts on the screen's own view, not on the panel: the popups are its neighbours there and go on
// taking touches while the screen is off.
void RegistrationController::enableCurrentScreen(bool enable) {
    if (m_CurrentViewController)
        m_CurrentViewController->view()->setUserInteractionEnabled(enable);
}

void RegistrationController::showAlert(std::string const& message) {
    showAlert(message, std::nullopt);
}

// With a message, the title given is used or else the standard error title; without a message the
// popup shows its generic error and the title is ignored.
void RegistrationController::showAlert(std::optional<std::string> const& message,
                                       std::optional<std::string> const& title) {
    // At most one error popup is up at a time. Closing the old one turns the screen's touches on,
    // so they are turned off only at the end of this method.
    closeErrorView();
    m_ErrorView = TESSEL_PopupErrorMessageViewController::create();
    if (message) {
        m_ErrorView->setTitle(title ? *title : TESSEL_Text(TESSEL_ERROR_ERROR_TITLE_STR));
        m_ErrorView->setMessage(*message);
    } else {
        m_ErrorView->setGenericError();
    }
    Rect const own = m_ErrorView->view()->frame();
    Rect const area = view()->bounds();
    // The height is cut to the panel's, the width is kept. A popup 400 points high in a panel of
    // 367 becomes 367 high and starts at the panel's top.
    m_ErrorView->setFrame(centredIn(area, own.width, std::min(own.height, area.height)));
    m_ErrorView->delegate = this;
    view()->addSubview(m_ErrorView->view());
    enableCurrentScreen(false);
}

// Replaces a loading popup that is already up, so the id kept below belongs to the newest request.
// That is the one resultsLoadingCancelled cancels.
void RegistrationController::showLoadingAlert(std::string const& title, int requestId) {
    closeLoadingView();
    m_LoadingView = TESSEL_PopupResultsLoadingViewController::create();
    Rect const own = m_LoadingView->view()->frame();
    // On the tablet the panel sits below the bar: the screen's own frame is where it shows.
    Rect area = view()->bounds();
    if (mDelegate && mDelegate->getTESSELUIMode() == CORVID_UI_MODE_IPAD && m_CurrentViewController)
        area = m_CurrentViewController->view()->frame();
    m_LoadingView->view()->setFrame(centredIn(area, own.width, own.height));
    m_LoadingView->delegate = this;
    m_LoadingView->setTitle(title);
    // Remembered for turns of the device: orientationChanged takes the size from here and works
    // out the position anew.
    mOriginalLoadingViewRect = m_LoadingView->view()->frame();
    view()->addSubview(m_LoadingView->view());
    m_WaitingRequestId = requestId;
    enableCurrentScreen(false);
}

// Can be called with no popup up; then it only turns the screen's touches back on. viewDidUnload
// has to run before takeAway, which empties the member.
void RegistrationController::closeLoadingView() {
    enableCurrentScreen(true);
    if (m_LoadingView)
        m_LoadingView->viewDidUnload();
    takeAway(m_LoadingView);
}

void RegistrationController::closeErrorView() {
    enableCurrentScreen(true);
    takeAway(m_ErrorView);
}

void RegistrationController::cancelLoading() {
    if (m_LoadingView)
        m_LoadingView->cancelPressed();
}

// The screen hears of the turn in each mode; the popups are placed again only in the universal
// layout, and only if there is a delegate to ask for the mode.
void RegistrationController::orientationChanged() {
    if (m_CurrentViewController)
        m_CurrentViewController->orientationChanged();
    if (!mDelegate || mDelegate->getTESSELUIMode() != CORVID_UI_MODE_UNIVERSAL)
        return;
    Rect const area = view()->bounds();
    if (m_LoadingView) {
        // Removing a view and adding it again puts it on top. The loading popup is handled first,
        // so when both are up the error popup ends above it.
        m_LoadingView->view()->removeFromSuperview();
        m_LoadingView->view()->setFrame(
            centredIn(area, mOriginalLoadingViewRect.width, mOriginalLoadingViewRect.height));
        view()->addSubview(m_LoadingView->view());
    }
    if (m_ErrorView) {
        bool const landscape = TESSEL_UniversalUtilities::sharedInstance()->isLandscape();
        m_ErrorView->view()->removeFromSuperview();
        // Uses fixed sizes and not the popup's present ones, so repeated turns give the same
        // result. In an area of 480 by 320 the landscape popup starts at x = 80 and y = 0.
        m_ErrorView->setFrame(
            centredIn(area, ERROR_POPUP_WIDTH,
                      landscape ? ERROR_POPUP_LANDSCAPE_HEIGHT : ERROR_POPUP_PORTRAIT_HEIGHT));
        view()->addSubview(m_ErrorView->view());
    }
}

void RegistrationController::cancelRegistration() {
    if (!mDelegate)
        return;
    // Leaving the flow can release this controller, so it is held until the pass ends.
    keepUntilThisPassEnds();
    mDelegate->exitFromCorvid();
}

// The code passed in is not used: the player sees the same message for each failure. The flag
// tells errorPopupClickedButtonAtIndex that the popup about to open stands for a network error.
void RegistrationController::showGenericNetworkAlertWithErrorCode(Value const&) {
    networkError = true;
    LogQKServer(
        EVENT_LOAD_FAILED, REGISTRATION_TRACK_TEXT,
        std::string(IsConnectedToNetwork() ? "Failed to Load" : "No connection"),
        REGISTRATION_TRACK_TEXT,
        std::string(m_eCurrentScreen == REGISTRATION_SCREEN_SIGN_UP ? "Registration" : "SignIn"));
    showAlert(TESSEL_Text(TESSEL_ERROR_Corvid_NET_NOT_REACHED_STR), std::nullopt);
}

// True only if the whole text is an address: a space before or after it is enough to fail. A
// domain name needs at least one dot, so a single label after the "@" is refused. The length limit
// counts UTF-8 bytes, and a text of exactly that length is still tried.
bool RegistrationController::validateEmail(std::string const& text) {
    // Checked first: the matcher's work grows with the text.
    if (text.size() > MAX_EMAIL_LENGTH)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    // Compiled on the first call and kept for the rest of the run. If that fails, the null pattern
    // is kept as well, and every address is refused from then on.
    static std::unique_ptr<icu::RegexPattern> const pattern = [] {
        UErrorCode compiled = U_ZERO_ERROR;
        UParseError where{};
        std::unique_ptr<icu::RegexPattern> made(icu::RegexPattern::compile(
            icu::UnicodeString::fromUTF8(EMAIL_PATTERN), where, compiled));
        if (U_FAILURE(compiled)) {
            sdk::PRINT_WARNING("The address pattern does not compile: %s", u_errorName(compiled));
            made.reset();
        }
        return made;
    }();
    if (!pattern)
        return false;
    // Has to be a named variable: the matcher refers to this string without copying it, so the
    // string must live as long as the matcher.
    icu::UnicodeString const input = icu::UnicodeString::fromUTF8(text);
    std::unique_ptr<icu::RegexMatcher> const matcher(pattern->matcher(input, status));
    if (U_FAILURE(status) || !matcher)
        return false;
    bool const matched = matcher->matches(status);
    // An error during the match counts as no match, whatever the matcher returned.
    return U_SUCCESS(status) && matched;
}

// Later events are logged under this type until another one is set, so it must come before the
// first event of a funnel.
void RegistrationController::setTESSELTrackingFunnelType(int type) {
    mTESSELTrackingFunnelStep = 0;
    mTESSELTrackingFunnelType = type;
}

// The funnel type serves as the event number, and the text is the label followed by the name. The
// step number is accepted but does not go into the log.
void RegistrationController::logTESSELTrackingFunnelEvent(std::string const& name, int,
                                                          std::string const& label) {
    LogQKServer(mTESSELTrackingFunnelType, REGISTRATION_TRACK_TEXT, label + " - " + name,
                REGISTRATION_TRACK_TEXT, mTESSELUISource);
}

void RegistrationController::handleEventCallBackWithEvent(int event, int, Value const& data) {
    switch (event) {
        case MTXEvent::SignInDone: {
            Value const* const code = data.find("resultCode");
            sdk::PRINT_LOG("AuthenticateTesselUserDone, resultCode(%s)",
                           code ? describe(*code).c_str() : "");
            // A sign-in that succeeds here is reported as an existing user, hence false. One that
            // is answered but not authenticated sends the player back to the first screen without
            // an alert.
            if (sdk::replyBool(data, "authenticated")) {
                if (mDelegate) {
                    keepUntilThisPassEnds();
                    mDelegate->authenticationDone(false);
                }
            } else {
                gotoScreen(REGISTRATION_SCREEN_ENTER_EMAIL, Value());
            }
            return;
        }
        case MTXEvent::SignInFailed: {
            Value const* const code = data.find("resultCode");
            showGenericNetworkAlertWithErrorCode(code ? *code : Value());
            return;
        }
        default:
            return;
    }
}

// The request is cancelled first, and both popups are closed before the screen changes. Otherwise
// gotoScreen would find them on the panel and turn off touches on the new screen. Whichever screen
// was waiting, the player returns to the enter-email one.
void RegistrationController::resultsLoadingCancelled() {
    sdk::PRINT_LOG("Notified of an alert cancel by button index.");
    SBCancelNetworkRequest(m_WaitingRequestId);
    closeLoadingView();
    closeErrorView();
    gotoScreen(REGISTRATION_SCREEN_ENTER_EMAIL, Value());
}

// Whichever button was pressed, the popup closes. After a network error the connection is tested
// at this moment: offline, the whole flow ends; online, the player stays on the current screen and
// can try again.
bool RegistrationController::errorPopupClickedButtonAtIndex(int) {
    closeErrorView();
    if (networkError) {
        // Cleared before the flow is left, so the next popup, which may be an ordinary alert, is
        // not taken for a network error.
        networkError = false;
        if (!SBIsConnectedToNetwork())
            cancelRegistration();
    }
    return true;
}
