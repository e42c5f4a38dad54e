/*
 * Asks for the password to the address given by setParameters, signs in with it and chooses the
 * next screen from the answer. One view tree holds two pages, the login page and a wrong-password
 * page that is shown or hidden on top of it. actionContinue checks and sends the password;
 * handleEventCallBackWithEvent passes the outcome to signedIn or signInFailed, which move the flow
 * on through rootControllerDelegate. The address is kept in the label m_lblEmailId and the
 * password in its text field, so whatever changes those views also changes what later requests and
 * screens receive.
 */
#include "sdk/screens/SignInViewController.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/UnicodeText.h"
#include "platform/ui/Font.h"
#include "platform/ui/OutletTable.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/core/SocialApi.h"
#include "sdk/screens/AccountEventData.h"
#include "sdk/screens/TESSEL_PopupLayout.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/screens/TESSEL_Utilities.h"
#include "sdk/social/SocialUser.h"

using platform::Value;
using platform::ui::Button;
using platform::ui::ButtonType;
using platform::ui::ControlEvent;
using platform::ui::outletRow;
using platform::ui::OutletTable;
using platform::ui::Rect;
using platform::ui::View;

namespace {

// The page builders and the OUTLETS table share these names. With one constant for both, a view
// cannot be handed over under a name that the table spells differently.
constexpr char OUTLET_PAGE_TITLE[] = "m_lblPageTitle";
constexpr char OUTLET_PAGE_TITLE_ERROR[] = "m_lblPageTitleError";
constexpr char OUTLET_GREETING[] = "m_lblGreeting";
constexpr char OUTLET_LOGIN_FAILED_INFO[] = "m_lblLoginFailedInfo";
constexpr char OUTLET_EMAIL_CAPTION[] = "m_lblEmail";
constexpr char OUTLET_EMAIL[] = "m_lblEmailId";
constexpr char OUTLET_PASSWORD_CAPTION[] = "m_lblPassword";
constexpr char OUTLET_PASSWORD[] = "m_txfPassword";
constexpr char OUTLET_CONTINUE_CAPTION[] = "m_lblContinueBtn";
constexpr char OUTLET_EMAIL_BAD_PASSWORD[] = "m_lblEmailBadPassword";
constexpr char OUTLET_ALLOW_TEXT[] = "m_lblAllowText";
constexpr char OUTLET_SOMETHING_WRONG[] = "m_lblSomethingWrong";
constexpr char OUTLET_PASSWORD_NOT_CORRECT[] = "m_lblPasswordNotCorrect";
constexpr char OUTLET_HAVING_TROUBLE[] = "m_lblHavingTrouble";
constexpr char OUTLET_HIDE_KEYBOARD[] = "m_btnHideKeyboard";
constexpr char OUTLET_LOGIN[] = "m_btnLogin";
constexpr char OUTLET_TRY_AGAIN[] = "m_btnTryAgain";
constexpr char OUTLET_BAD_PASSWORD_PAGE[] = "m_viewBadPassword";
constexpr char OUTLET_LOGIN_PAGE[] = "m_viewLogin";
constexpr char OUTLET_BACK[] = "m_btnBack";
constexpr char OUTLET_FORGOT_PASSWORD[] = "m_btnForgotPassword";
constexpr char OUTLET_CREATE_ACCOUNT[] = "m_btnCreateAccount";
constexpr char OUTLET_RECOVER_PASSWORD[] = "m_btnRecoverPassword";
constexpr char OUTLET_BACK_VIEW[] = "m_BackView";

// Bound to controls by the page builders and matched in performAction. A new action needs a
// constant, a binding and a branch there.
constexpr char ACTION_CONTINUE[] = "actionContinue";
constexpr char ACTION_REENTER_PASSWORD[] = "actionReenterPassword";
constexpr char ACTION_CREATE_ACCOUNT[] = "actionCreateAccount";
constexpr char ACTION_RECOVER_PASSWORD[] = "actionRecoverPassword";
constexpr char ACTION_BACK[] = "actionBack";
constexpr char ACTION_HIDE_KEYBOARD[] = "hideKeyboard";
constexpr char ACTION_START_KEYBOARD[] = "didStartKeyboard";
constexpr char ACTION_BACK_DOWN[] = "backTouchDown:";
constexpr char ACTION_BACK_UP[] = "backTouchUp:";

// Tracking: why a sign-in was refused.
constexpr int TRACK_SIGN_IN_REFUSED = 80038;
// The room the title leaves before the back button.
constexpr float TITLE_GAP = 2;

// Both pages have this size, so the wrong-password page covers the login page exactly.
constexpr Rect PAGE{0, 0, 320, 367};

// Builds the login page back to front, each later view lying over the earlier ones. Every outlet
// named here is required: loadView falls back on bare views if one is missing.
void buildLoginPage(platform::ui::LayoutBuilder& b) {
    using namespace TESSEL_PopupLayout;
    auto page = std::make_shared<View>(PAGE);
    b.top(page);
    // The page is handed over twice, as a top-level view that loadView counts and as the outlet
    // that it makes the screen's view.
    b.outlet(OUTLET_LOGIN_PAGE, page);
    page->addSubview(panel(PAGE, "account_panel.png"));
    // Under the page's controls, so a tap anywhere else puts the keyboard away.
    auto hide = std::make_shared<Button>(ButtonType::Custom, PAGE);
    // Off until didStartKeyboard turns it on; hideKeyboard turns it off again.
    hide->setEnabled(false);
    page->addSubview(hide);
    b.outlet(OUTLET_HIDE_KEYBOARD, hide);
    b.action(*hide, ControlEvent::TouchUpInside, ACTION_HIDE_KEYBOARD);

    // The frame ends at 12 + 230 = 242, just short of the back button at 246. placePageTitle moves
    // the title if its text would reach further than the button.
    auto title = titleLabel({12, 12, 230, 24});
    page->addSubview(title);
    b.outlet(OUTLET_PAGE_TITLE, title);
    // The back button stands at the top right; the title keeps clear of it.
    Rect const back{246, 10, 66, 28};
    // The back button is made of two layers in the same place: this view holds the drawn button,
    // which setBackButton swaps, and the clear button over it takes the touches.
    auto backView = std::make_shared<View>(back);
    page->addSubview(backView);
    b.outlet(OUTLET_BACK_VIEW, backView);
    auto backPress = std::make_shared<Button>(ButtonType::Custom, back);
    page->addSubview(backPress);
    b.outlet(OUTLET_BACK, backPress);
    // A press shows the pressed look; leaving the button or a cancelled touch restores the normal
    // one. A proper release goes back to the address screen and needs no redraw.
    b.action(*backPress, ControlEvent::TouchDown, ACTION_BACK_DOWN);
    b.action(*backPress, ControlEvent::TouchUpOutside, ACTION_BACK_UP);
    b.action(*backPress, ControlEvent::TouchCancel, ACTION_BACK_UP);
    b.action(*backPress, ControlEvent::TouchUpInside, ACTION_BACK);

    auto greeting = titleLabel({20, 48, 280, 22});
    page->addSubview(greeting);
    b.outlet(OUTLET_GREETING, greeting);
    auto emailCaption = captionLabel({30, 80, 260, 18});
    page->addSubview(emailCaption);
    b.outlet(OUTLET_EMAIL_CAPTION, emailCaption);
    // More than a display: email() reads the address back from this label, so it must hold nothing
    // but the address.
    auto email = captionLabel({30, 98, 260, 20});
    email->setFont(platform::ui::Font::system(15));
    page->addSubview(email);
    b.outlet(OUTLET_EMAIL, email);
    auto passwordCaption = captionLabel({30, 126, 260, 18});
    page->addSubview(passwordCaption);
    b.outlet(OUTLET_PASSWORD_CAPTION, passwordCaption);
    auto password = textField(*page, {30, 146, 260, 32});
    // Hides the typed characters; loadView repeats this for the bare field.
    password->setSecureTextEntry(true);
    b.outlet(OUTLET_PASSWORD, password);
    // Entering the field turns on the button behind the page and empties the field. The Return key
    // takes the same way out as a tap beside the field.
    b.action(*password, ControlEvent::EditingDidBegin, ACTION_START_KEYBOARD);
    b.action(*password, ControlEvent::EditingDidEndOnExit, ACTION_HIDE_KEYBOARD);
    // The failure notice belongs to the wrong-password page's wording; here it stays hidden.
    auto failed = messageLabel({20, 182, 280, 16}, 12);
    failed->setHidden(true);
    page->addSubview(failed);
    b.outlet(OUTLET_LOGIN_FAILED_INFO, failed);

    auto login = faceButton({60, 202, 200, 36}, "account_button_blue");
    page->addSubview(login);
    b.outlet(OUTLET_LOGIN, login);
    b.action(*login, ControlEvent::TouchUpInside, ACTION_CONTINUE);
    // The layout's own caption of the button: none here, the button carries its title.
    auto continueCaption = messageLabel({40, 200, 240, 40});
    continueCaption->setHidden(true);
    page->addSubview(continueCaption);
    b.outlet(OUTLET_CONTINUE_CAPTION, continueCaption);

    // The helper gets the builder, the page and both names, so a link needs no further addSubview,
    // outlet or action lines here.
    textLink(b, *page, {40, 252, 240, 22}, OUTLET_FORGOT_PASSWORD, ACTION_RECOVER_PASSWORD);
    textLink(b, *page, {40, 280, 240, 22}, OUTLET_CREATE_ACCOUNT, ACTION_CREATE_ACCOUNT);
    auto allow = messageLabel({20, 314, 280, 36}, 12);
    page->addSubview(allow);
    b.outlet(OUTLET_ALLOW_TEXT, allow);
}

// Builds the page shown after a wrong password, with a panel of its own to cover the login page.
// It has no password field: the player goes back to the login page to type again.
void buildBadPasswordPage(platform::ui::LayoutBuilder& b) {
    using namespace TESSEL_PopupLayout;
    auto page = std::make_shared<View>(PAGE);
    b.top(page);
    b.outlet(OUTLET_BAD_PASSWORD_PAGE, page);
    page->addSubview(panel(PAGE, "account_panel.png"));
    auto title = titleLabel({20, 12, 280, 24});
    page->addSubview(title);
    b.outlet(OUTLET_PAGE_TITLE_ERROR, title);
    // A second address label, because this page covers the first one. setParameters fills both,
    // and only the one on the login page is read back.
    auto email = captionLabel({30, 80, 260, 20});
    email->setFont(platform::ui::Font::system(15));
    email->setAlignment(platform::ui::TextAlignment::Center);
    page->addSubview(email);
    b.outlet(OUTLET_EMAIL_BAD_PASSWORD, email);
    auto wrong = messageLabel({20, 114, 280, 44}, 15);
    page->addSubview(wrong);
    b.outlet(OUTLET_SOMETHING_WRONG, wrong);
    // Its text is empty on this page: it stays hidden rather than show a blank line.
    auto notCorrect = messageLabel({20, 160, 280, 20});
    notCorrect->setHidden(true);
    page->addSubview(notCorrect);
    b.outlet(OUTLET_PASSWORD_NOT_CORRECT, notCorrect);
    auto again = faceButton({60, 194, 200, 36}, "account_button_blue");
    page->addSubview(again);
    b.outlet(OUTLET_TRY_AGAIN, again);
    b.action(*again, ControlEvent::TouchUpInside, ACTION_REENTER_PASSWORD);
    auto trouble = messageLabel({20, 262, 280, 22}, 14);
    page->addSubview(trouble);
    b.outlet(OUTLET_HAVING_TROUBLE, trouble);
    // Runs the same action as the login page's link for a forgotten password.
    textLink(b, *page, {40, 290, 240, 22}, OUTLET_RECOVER_PASSWORD, ACTION_RECOVER_PASSWORD);
}

// Must give exactly two top-level views, one from each page, as loadView checks for that number.
void buildSignInLayout(platform::ui::LayoutBuilder& b) {
    buildLoginPage(b);
    buildBadPasswordPage(b);
}

}  // namespace

// Ties each outlet name to its field. The constexpr table is local to this source file, so its
// name does not clash with the OUTLETS of another screen.
constexpr OutletTable OUTLETS{
    outletRow(OUTLET_PAGE_TITLE, &SignInViewController::m_lblPageTitle),
    outletRow(OUTLET_PAGE_TITLE_ERROR, &SignInViewController::m_lblPageTitleError),
    outletRow(OUTLET_GREETING, &SignInViewController::m_lblGreeting),
    outletRow(OUTLET_LOGIN_FAILED_INFO, &SignInViewController::m_lblLoginFailedInfo),
    outletRow(OUTLET_EMAIL_CAPTION, &SignInViewController::m_lblEmail),
    outletRow(OUTLET_EMAIL, &SignInViewController::m_lblEmailId),
    outletRow(OUTLET_PASSWORD_CAPTION, &SignInViewController::m_lblPassword),
    outletRow(OUTLET_PASSWORD, &SignInViewController::m_txfPassword),
    outletRow(OUTLET_CONTINUE_CAPTION, &SignInViewController::m_lblContinueBtn),
    outletRow(OUTLET_EMAIL_BAD_PASSWORD, &SignInViewController::m_lblEmailBadPassword),
    outletRow(OUTLET_ALLOW_TEXT, &SignInViewController::m_lblAllowText),
    outletRow(OUTLET_SOMETHING_WRONG, &SignInViewController::m_lblSomethingWrong),
    outletRow(OUTLET_PASSWORD_NOT_CORRECT, &SignInViewController::m_lblPasswordNotCorrect),
    outletRow(OUTLET_HAVING_TROUBLE, &SignInViewController::m_lblHavingTrouble),
    outletRow(OUTLET_HIDE_KEYBOARD, &SignInViewController::m_btnHideKeyboard),
    outletRow(OUTLET_LOGIN, &SignInViewController::m_btnLogin),
    outletRow(OUTLET_TRY_AGAIN, &SignInViewController::m_btnTryAgain),
    outletRow(OUTLET_BAD_PASSWORD_PAGE, &SignInViewController::m_viewBadPassword),
    outletRow(OUTLET_LOGIN_PAGE, &SignInViewController::m_viewLogin),
    outletRow(OUTLET_BACK, &SignInViewController::m_btnBack),
    outletRow(OUTLET_FORGOT_PASSWORD, &SignInViewController::m_btnForgotPassword),
    outletRow(OUTLET_CREATE_ACCOUNT, &SignInViewController::m_btnCreateAccount),
    outletRow(OUTLET_RECOVER_PASSWORD, &SignInViewController::m_btnRecoverPassword),
    outletRow(OUTLET_BACK_VIEW, &SignInViewController::m_BackView),
};

std::vector<std::string> SignInViewController::outletNames() const {
    return OUTLETS.names();
}

bool SignInViewController::setOutlet(std::string const& name, std::shared_ptr<View> view) {
    return OUTLETS.set(*this, name, std::move(view));
}

// Matches the action name against the known ones and does nothing for a name it does not know.
// shared_from_this throws if no shared_ptr owns the screen, so it has to be created as a shared
// object.
void SignInViewController::performAction(std::string const& name, View&) {
    // An action that moves the flow on replaces this screen: keep it until the action is done.
    std::shared_ptr<ViewController> const keep = shared_from_this();
    if (name == ACTION_CONTINUE)
        actionContinue();
    else if (name == ACTION_REENTER_PASSWORD)
        actionReenterPassword();
    else if (name == ACTION_CREATE_ACCOUNT)
        actionCreateAccount();
    else if (name == ACTION_RECOVER_PASSWORD)
        actionRecoverPassword();
    else if (name == ACTION_BACK)
        actionBack();
    else if (name == ACTION_HIDE_KEYBOARD)
        hideKeyboard();
    else if (name == ACTION_START_KEYBOARD)
        didStartKeyboard();
    else if (name == ACTION_BACK_DOWN)
        backTouchDown();
    else if (name == ACTION_BACK_UP)
        backTouchUp();
}

// Loads both pages and makes one view tree of them. The rest of the class uses the outlets without
// null checks, so this method must leave all 24 of them filled, from the layout or as bare views.
void SignInViewController::loadView() {
    std::vector<std::shared_ptr<View>> const top =
        platform::ui::loadOwnLayout(getNibName(), this, buildSignInLayout);
    std::vector<std::string> const outlets = outletNames();
    // All or nothing: one missing outlet is enough to drop the whole layout.
    bool complete = top.size() == 2 && m_txfPassword && m_viewBadPassword && m_viewLogin &&
                    m_BackView && m_btnHideKeyboard && m_btnLogin && m_btnTryAgain && m_btnBack &&
                    m_btnForgotPassword && m_btnCreateAccount && m_btnRecoverPassword;
    // The labels are checked through pointers to the fields, as the builders may have left any of
    // them null.
    for (auto const* label :
         {&m_lblPageTitle, &m_lblPageTitleError, &m_lblGreeting, &m_lblLoginFailedInfo, &m_lblEmail,
          &m_lblEmailId, &m_lblPassword, &m_lblContinueBtn, &m_lblEmailBadPassword, &m_lblAllowText,
          &m_lblSomethingWrong, &m_lblPasswordNotCorrect, &m_lblHavingTrouble})
        complete = complete && *label;
    if (!complete) {
        // Without its layout the screen still works, unseen: every outlet is there.
        for (auto* label :
             {&m_lblPageTitle, &m_lblPageTitleError, &m_lblGreeting, &m_lblLoginFailedInfo,
              &m_lblEmail, &m_lblEmailId, &m_lblPassword, &m_lblContinueBtn, &m_lblEmailBadPassword,
              &m_lblAllowText, &m_lblSomethingWrong, &m_lblPasswordNotCorrect, &m_lblHavingTrouble})
            *label = std::make_shared<platform::ui::Label>();
        // Everything is made anew, including what the layout did deliver, so views of the two
        // kinds are never mixed.
        for (auto* button : {&m_btnHideKeyboard, &m_btnLogin, &m_btnTryAgain, &m_btnBack})
            *button = std::make_shared<Button>();
        // The three links are underlined labels and not buttons, so they need a loop of their own.
        for (auto* link : {&m_btnForgotPassword, &m_btnCreateAccount, &m_btnRecoverPassword})
            *link = std::make_shared<UnderlinedLabel>();
        m_txfPassword = std::make_shared<platform::ui::TextField>();
        // The password stays hidden whatever the layout did.
        m_txfPassword->setSecureTextEntry(true);
        // The pages get their full size even here, because the wrong-password page takes its frame
        // from the login page's bounds below.
        m_viewLogin = std::make_shared<View>(PAGE);
        m_viewBadPassword = std::make_shared<View>(PAGE);
        m_BackView = std::make_shared<View>();
    }
    // The wrong-password page lies over the login page while it shows.
    m_viewBadPassword->setFrame(m_viewLogin->bounds());
    // The screen starts on the login page; showBadPasswordPage is what uncovers this one.
    m_viewBadPassword->setHidden(true);
    // Added last, so it lies over the login page's controls. As a child it also moves and goes
    // with the login page, and one root view is enough for the screen.
    m_viewLogin->addSubview(m_viewBadPassword);
    setView(m_viewLogin);
}

// The frame must be saved before viewWillAppear runs, since placePageTitle works from the saved
// one and would otherwise start from an unset frame.
void SignInViewController::viewDidLoad() {
    mPageTitleOrigFrame = m_lblPageTitle->frame();
    viewWillAppear(false);
}

// Loads the view first, because the address is stored in its labels. A missing address, or one
// that is not text, leaves both labels empty.
void SignInViewController::setParameters(Value const& parameters) {
    view();
    Value const* const email = parameters.find(RegistrationParameter::EMAIL);
    std::string const* const address = email ? email->asString() : nullptr;
    m_lblEmailId->setText(address ? *address : std::string());
    m_lblEmailBadPassword->setText(address ? *address : std::string());
    Value const* const id = parameters.find(RegistrationParameter::QUARRY_ID);
    // Converted to text where possible. A missing id stays unset, so that setupParameters can
    // leave the key out altogether.
    m_QuarryId = id ? id->toText() : std::nullopt;
}

// Fills every text anew and empties the password, so a screen that comes back does not keep the
// last one typed. It leaves the choice of page alone: a wrong-password page that was showing stays
// up.
void SignInViewController::viewWillAppear(bool) {
    view();
    m_lblEmail->setText(TESSEL_Text(TESSEL_LOGIN_EMAIL_STR));
    m_lblPassword->setText(TESSEL_Text(TESSEL_LOGIN_PASSWORD_STR));
    m_btnTryAgain->setTitle(TESSEL_Text(TESSEL_LOGIN_TRY_AGAIN_STR));
    m_btnLogin->setTitle(TESSEL_Text(TESSEL_LOGIN_LOGIN_STR));
    m_btnForgotPassword->setText(TESSEL_Text(TESSEL_LOGIN_FORGOT_PASSWORD_STR));
    m_btnRecoverPassword->setText(TESSEL_Text(TESSEL_LOGIN_RECOVER_MY_PASSWORD_STR));
    m_btnCreateAccount->setText(TESSEL_Text(TESSEL_LOGIN_CREATE_ACCOUNT_STR));
    // Both pages share this wording, though the login page's label is hidden in the built layout.
    std::string const incorrect = TESSEL_Text(TESSEL_ERROR_INCORRECT_LOGIN_INFO_STR);
    m_lblSomethingWrong->setText(incorrect);
    m_lblLoginFailedInfo->setText(incorrect);
    m_lblPasswordNotCorrect->setText(std::string());
    m_lblHavingTrouble->setText(TESSEL_Text(TESSEL_LOGIN_ARE_YOU_HAVING_TROUBLE_STR));
    std::string const title = TESSEL_Text(TESSEL_LOGIN_SIGN_IN_CORVID_PASSWORD_STR);
    m_lblPageTitle->setText(title);
    m_lblPageTitleError->setText(title);
    m_lblAllowText->setText(TESSEL_Text(TESSEL_STRING_AGREE_TO_BE_SEARCHABLE_STR));
    m_lblGreeting->setText(TESSEL_Text(TESSEL_LOGIN_WELCOME_BACK_STR));
    m_txfPassword->setText(std::string());
    // A press may have been under way when the screen went, so the button starts again in its
    // normal look.
    setBackButton(false);
    // Comes after the title's text is set, because the placing depends on how wide that text is.
    placePageTitle();
}

// Redraws the back button by replacing its picture; the touch button above it is not affected.
void SignInViewController::setBackButton(bool pressed) {
    // Works on a copy of the list, since each removal changes the view's own list and would upset
    // a loop over it.
    std::vector<std::shared_ptr<View>> const old = m_BackView->subviews();
    for (std::shared_ptr<View> const& piece : old)
        piece->removeFromSuperview();
    m_BackView->addSubview(TESSEL_Utilities::sharedInstance()->getBackButton(
        TESSEL_Text(TESSEL_FRIENDS_BACK_STR), m_BackView->frame(), pressed));
}

// Moves the title left when its text would run into the back button. It starts from the saved
// frame each time, so repeated calls do not push the title further and further.
void SignInViewController::placePageTitle() {
    Rect const original = mPageTitleOrigFrame;
    platform::ui::Size const text = platform::ui::measureText(
        m_lblPageTitle->text(), m_lblPageTitle->font(), {original.width, original.height},
        platform::ui::LineBreakMode::WordWrap);
    // The right end of the text when it is centred in its frame: the frame's middle plus half the
    // text's width. With the frame at 12 and 230 wide, a text of 200 ends at 12 + 115 + 100 = 227,
    // clear of a button at 246.
    float const textEnd = original.x + original.width / 2 + text.width / 2;
    float const backX = m_BackView->frame().x;
    // Only the x position may change. If the text ended at 250 with the button at 246, x would go
    // from 12 to 246 - 250 - 2 + 12 = 6, and the text would end at 244, two short of the button.
    Rect placed = original;
    if (backX < textEnd)
        placed.x = backX - textEnd - TITLE_GAP + original.x;
    m_lblPageTitle->setFrame(placed);
}

// May be called before the layout is loaded, when it answers false.
bool SignInViewController::isShowingBadPasswordPage() const {
    return m_viewBadPassword && !m_viewBadPassword->isHidden();
}

// Unlike the query above, this needs the page to exist, so the view must be loaded first.
void SignInViewController::showBadPasswordPage(bool shown) {
    m_viewBadPassword->setHidden(!shown);
}

// Reads the label that setParameters filled; the view must be loaded, or there is no label to
// read.
std::string SignInViewController::email() const {
    return m_lblEmailId->text();
}

// Checks the password on the device, from the simplest fault to the last, and sends it only when
// all tests pass. Each failed test shows its own alert and leaves the text in the field.
void SignInViewController::actionContinue() {
    view();
    m_txfPassword->resignFirstResponder();
    RegistrationViewControllerProtocol* const root = rootControllerDelegate;
    if (!root)
        return;
    std::string const& password = m_txfPassword->text();
    // Tested before the length, so that an empty field asks for a password and does not quote the
    // length rule.
    if (password.empty()) {
        root->showAlert(TESSEL_Text(TESSEL_ERROR_PASSWORD_REQUIRED_STR));
        return;
    }
    // A space anywhere refuses the password, at its ends too; nothing is trimmed.
    if (password.find(' ') != std::string::npos) {
        root->showAlert(TESSEL_Text(TESSEL_ERROR_PASSWORD_CONTAIN_SPACES_STR));
        return;
    }
    // Counts UTF-16 units and not bytes, so an accented letter that takes two bytes counts as one,
    // while an emoji outside the basic plane counts as two. Both limits are themselves allowed
    // lengths.
    size_t const length = platform::utf16Length(password);
    if (length < SHORTEST_PASSWORD || length > LONGEST_PASSWORD) {
        root->showAlert(TESSEL_Text(TESSEL_ERROR_PASSWORD_RESTRICTIONS_STR));
        return;
    }
    // The loading alert carries the id of this request and stays until signedIn or signInFailed
    // dismisses it.
    int const requestId = SBAuthenticateTesselUser(email(), password, REGISTRATION_CLIENT);
    root->showLoadingAlert(TESSEL_Text(TESSEL_LOGIN_LOGGING_IN_STR), requestId);
}

// Goes back from the wrong-password page to the login page and empties the field, which still held
// the refused password.
void SignInViewController::actionReenterPassword() {
    view();
    showBadPasswordPage(false);
    m_btnLogin->setTitle(TESSEL_Text(TESSEL_LOGIN_LOGIN_STR));
    m_txfPassword->setText(std::string());
    if (rootControllerDelegate)
        rootControllerDelegate->logTESSELTrackingFunnelEvent("SignIn_Screen", 1, "1");
}

// Hands the address on, so that the next screen does not have to start without it.
void SignInViewController::actionCreateAccount() {
    if (!rootControllerDelegate)
        return;
    Value parameters = Value::dictionary();
    parameters.set(RegistrationParameter::EMAIL, email());
    rootControllerDelegate->gotoScreen(REGISTRATION_SCREEN_ENTER_EMAIL, parameters);
}

// Serves the links of both pages, so it works the same whichever page is showing.
void SignInViewController::actionRecoverPassword() {
    if (!rootControllerDelegate)
        return;
    sdk::PRINT_LOG("Email ID: %s", email().c_str());
    Value parameters = Value::dictionary();
    parameters.set(RegistrationParameter::EMAIL, email());
    rootControllerDelegate->gotoScreen(REGISTRATION_SCREEN_RECOVER_PASSWORD, parameters);
}

// Opens the address screen without parameters, unlike actionCreateAccount, which passes the
// address along.
void SignInViewController::actionBack() {
    if (rootControllerDelegate)
        rootControllerDelegate->gotoScreen(REGISTRATION_SCREEN_ENTER_EMAIL, Value());
}

// Turns the button behind the page off again, so it takes no taps until the next time the field is
// entered.
void SignInViewController::hideKeyboard() {
    view();
    m_txfPassword->resignFirstResponder();
    m_btnHideKeyboard->setEnabled(false);
}

// Each entry into the field clears it, so a password is typed whole every time and not added to
// hidden characters.
void SignInViewController::didStartKeyboard() {
    view();
    m_btnHideKeyboard->setEnabled(true);
    m_txfPassword->setText(std::string());
}

void SignInViewController::backTouchDown() {
    view();
    setBackButton(true);
}

void SignInViewController::backTouchUp() {
    view();
    setBackButton(false);
}

// Gathers what the set-up screen's setParameters reads: the address, the password and, when there
// is one, the id. The password comes from the text field, so this must run before anything clears
// it.
Value SignInViewController::setupParameters() const {
    Value parameters = Value::dictionary();
    parameters.set(RegistrationParameter::EMAIL, email());
    parameters.set(RegistrationParameter::PASSWORD, m_txfPassword->text());
    if (m_QuarryId)
        parameters.set(RegistrationParameter::QUARRY_ID, *m_QuarryId);
    return parameters;
}

// Only the two sign-in outcomes matter here; other events are ignored, and the request id is not
// looked at.
void SignInViewController::handleEventCallBackWithEvent(int event, int, Value const& data) {
    // Moving the flow on replaces this screen: keep it until the event is handled.
    std::shared_ptr<ViewController> const keep = shared_from_this();
    view();
    if (event == MTXEvent::AccountSignInDone)
        signedIn(data);
    else if (event == MTXEvent::AccountSignInFailed)
        signInFailed(data);
}

// A sign-in has two good ends: a complete player profile finishes the flow, and anything less goes
// on to the set-up screen.
void SignInViewController::signedIn(Value const& data) {
    sdk::PRINT_LOG("AuthenticateTesselUserDone, resultCode(%s)",
                   AccountEventData::logTextAt(data, "resultCode").c_str());
    RegistrationViewControllerProtocol* const root = rootControllerDelegate;
    if (!root)
        return;
    root->dismissLoadingAlert();
    // Without the flag the answer counts as a sign-in.
    if (AccountEventData::valueAt(data, "authenticated") &&
        !AccountEventData::flagAt(data, "authenticated")) {
        // The flag is there but false, so the answer is treated as a failed login although it came
        // as a success event. The screen stays as it is.
        root->showAlert(TESSEL_Text(TESSEL_ERROR_LOGIN_FAILED_STR));
        return;
    }
    // The user record comes in coded form. If it is missing or cannot be opened as a SocialUser,
    // no user is set and the account counts as unfinished.
    Value const* const coded = data.find("userInfo");
    std::optional<platform::KeyedDecoder> const decoder =
        coded ? platform::KeyedDecoder::open(*coded, {SocialUser::kClassName}) : std::nullopt;
    std::optional<SocialUser> user;
    if (decoder) {
        // Only the record's keys: its values are the player's own.
        std::string keys;
        // Builds a list such as id, name: the separator goes before every key but the first.
        for (std::string const& key : decoder->keys())
            keys += (keys.empty() ? "" : ", ") + key;
        sdk::PRINT_LOG("AuthenticateTesselUserDone, userInfo keys(%s)", keys.c_str());
        user = SocialUser::initWithCoder(*decoder);
    }
    // A complete profile needs an id above zero and a user name that is not empty. An id of 0 with
    // a name, or an id of 12 with an empty name, both lead to set-up.
    m_isQuarryAccount = !(user && AccountEventData::idNumber(user->qkmobileUserId) > 0 &&
                          user->username && !user->username->empty());
    if (m_isQuarryAccount) {
        // The password goes along because the set-up screen signs in again once a name is chosen.
        root->gotoScreen(REGISTRATION_SCREEN_SETUP_ACCOUNT, setupParameters());
        return;
    }
    // Recorded only for a profile that is already complete; the set-up screen records the same
    // step when it finishes.
    root->logTESSELTrackingFunnelEvent("SignIn_Success", 4, "2");
    root->gotoScreen(REGISTRATION_SCREEN_DONE, Value());
}

// Logs the refusal, takes the loading alert down and then acts on the error code. Three of the
// codes are also reported to tracking, each with its reason and the source text from the root.
void SignInViewController::signInFailed(Value const& data) {
    // The answer passes through MaskSecrets before it is logged, and one that cannot be written as
    // JSON shows as (null).
    sdk::PRINT_LOG("AuthenticateTesselUserError, result(%s)",
                   sdk::MaskSecrets(platform::writeJson(data).value_or("(null)")).c_str());
    sdk::PRINT_LOG("AuthenticateTesselUserError, resultCode(%s)",
                   AccountEventData::logTextAt(data, "errorCode").c_str());
    RegistrationViewControllerProtocol* const root = rootControllerDelegate;
    if (!root)
        return;
    root->dismissLoadingAlert();
    // Read before the switch, while the root is still on this screen.
    std::string const source = root->getTesselSource();
    switch (AccountEventData::integerAt(data, "errorCode")) {
        case CODE_LOCKED_OUT:
            LogQKServer(TRACK_SIGN_IN_REFUSED, REGISTRATION_TRACK_TEXT, "Lockout",
                        REGISTRATION_TRACK_TEXT, source);
            // Another try here would not help, so the player goes back to the address screen,
            // opened without parameters, and the alert follows the change of screen.
            root->gotoScreen(REGISTRATION_SCREEN_ENTER_EMAIL, Value());
            root->showAlert(TESSEL_Text(TESSEL_ERROR_TOO_MANY_ATTEMPTS), std::nullopt);
            break;
        case CODE_UNKNOWN_USER:
            LogQKServer(TRACK_SIGN_IN_REFUSED, REGISTRATION_TRACK_TEXT, "Unknown User ID",
                        REGISTRATION_TRACK_TEXT, source);
            // The address has no player profile yet, so this refusal leads to set-up just as an
            // incomplete profile does in signedIn.
            root->gotoScreen(REGISTRATION_SCREEN_SETUP_ACCOUNT, setupParameters());
            break;
        case CODE_WRONG_PASSWORD:
            LogQKServer(TRACK_SIGN_IN_REFUSED, REGISTRATION_TRACK_TEXT, "Incorrect Password",
                        REGISTRATION_TRACK_TEXT, source);
            // The only refusal that stays on this screen with the other page;
            // actionReenterPassword leads back.
            showBadPasswordPage(true);
            break;
        case CODE_LOGIN_DISABLED:
            // Treated like the lockout, with its own message, but not reported to tracking.
            root->gotoScreen(REGISTRATION_SCREEN_ENTER_EMAIL, Value());
            root->showAlert(TESSEL_Text(TESSEL_ERROR_CORVID_LOGIN_DISABLED), std::nullopt);
            break;
        default:
            // Any other code empties the field and keeps the player on the current page, with a
            // general message under a title of its own.
            m_txfPassword->setText(std::string());
            root->showAlert(TESSEL_Text(TESSEL_ERROR_UNEXPECTED_ERROR_STR),
                            TESSEL_Text(TESSEL_LOGIN_SOMETHING_WENT_WRONG_STR));
            break;
    }
}
