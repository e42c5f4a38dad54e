/*
 * Lays out the login dialog, fills in its texts and passes what was typed to the delegate when
 * done is pressed, after completing the user name with a mail domain. loadView guarantees that all
 * seven outlets are non-null, and the later methods rely on that; those that may run before the
 * dialog is shown call view() first to force the load. The flag movedUp records whether the dialog
 * is raised for the keyboard, and moveBy is called only where that flag changes, so the raise and
 * the return cancel out.
 */
#include "sdk/screens/TESSEL_GmailLoginViewController.h"

#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/UnicodeText.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/OutletTable.h"
#include "sdk/core/CoreLog.h"
#include "sdk/screens/TESSEL_PopupLayout.h"
#include "sdk/screens/TESSEL_StringManager.h"

#include <algorithm>
#include <cctype>

using platform::ui::ControlEvent;
using platform::ui::outletRow;
using platform::ui::OutletTable;
using platform::ui::Rect;
using platform::ui::TextField;
using platform::ui::View;

namespace {

constexpr char OUTLET_MESSAGE[] = "mMessageLblView";
constexpr char OUTLET_USERNAME_CAPTION[] = "mUsernameLblView";
constexpr char OUTLET_PASSWORD_CAPTION[] = "mPasswordLblView";
constexpr char OUTLET_CANCEL[] = "mCancelBtnView";
constexpr char OUTLET_DONE[] = "mDoneBtnView";
constexpr char OUTLET_USERNAME[] = "mUsernameTxfView";
constexpr char OUTLET_PASSWORD[] = "mPasswordTxfView";
constexpr char ACTION_DONE[] = "donePressed:";
constexpr char ACTION_CANCEL[] = "cancelPressed:";

// The device's keyboard for mail addresses.
constexpr int KEYBOARD_EMAIL_ADDRESS = 7;
// A user name of this many characters or fewer is passed as typed.
constexpr size_t SHORTEST_SUFFIXED = 4;

// The rows follow one another without overlap: message 10 to 60, captions and fields 64 to 172,
// buttons 198 to 232 of a height of 250. Across, the buttons leave 25 points at each side (150 +
// 105 = 255 of 280) and 20 between them.
void buildGmailLoginLayout(platform::ui::LayoutBuilder& b) {
    using namespace TESSEL_PopupLayout;
    Rect const whole{0, 0, TESSEL_GmailLoginViewController::WIDTH,
                     TESSEL_GmailLoginViewController::HEIGHT};
    auto view = std::make_shared<View>(whole);
    b.top(view);
    view->addSubview(panel(whole, "popup_contacts_panel.png"));
    auto message = messageLabel({15, 10, 250, 50});
    view->addSubview(message);
    b.outlet(OUTLET_MESSAGE, message);

    auto userCaption = captionLabel({20, 64, 240, 18});
    view->addSubview(userCaption);
    b.outlet(OUTLET_USERNAME_CAPTION, userCaption);
    auto user = textField(*view, {20, 84, 240, 30});
    user->setKeyboardType(KEYBOARD_EMAIL_ADDRESS);
    b.outlet(OUTLET_USERNAME, user);

    auto passwordCaption = captionLabel({20, 122, 240, 18});
    view->addSubview(passwordCaption);
    b.outlet(OUTLET_PASSWORD_CAPTION, passwordCaption);
    auto password = textField(*view, {20, 142, 240, 30});
    password->setSecureTextEntry(true);
    b.outlet(OUTLET_PASSWORD, password);

    auto cancel = faceButton({25, 198, 105, 34}, "popup_button_grey");
    view->addSubview(cancel);
    b.outlet(OUTLET_CANCEL, cancel);
    b.action(*cancel, ControlEvent::TouchUpInside, ACTION_CANCEL);
    auto done = faceButton({150, 198, 105, 34}, "popup_button_blue");
    view->addSubview(done);
    b.outlet(OUTLET_DONE, done);
    b.action(*done, ControlEvent::TouchUpInside, ACTION_DONE);
}

// A domain name of letters, digits, "-" and inner dots, as a mail address ends.
bool isPlainDomain(std::string const& domain) {
    // The empty test must come first, since front and back are undefined on an empty string.
    // "mail.example.com" passes, while ".com", "example." and "a..b" are refused.
    if (domain.empty() || domain.size() > 253 || domain.front() == '.' || domain.back() == '.' ||
        domain.find("..") != std::string::npos)
        return false;
    return std::all_of(domain.begin(), domain.end(), [](char c) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can hold for bytes above 127. An "@" or a space is refused here too, so the setting must
        // be the bare domain.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.';
    });
}

}  // namespace

std::string TESSEL_GmailLoginViewController::mailDomainSuffix() {
    // An absent setting falls through to the default silently. One that is present but is not a
    // string, or not a plain domain, gives a warning first and then the same default.
    std::optional<platform::Value> const configured = platform::bundleInfoValue(MAIL_DOMAIN_KEY);
    if (configured) {
        std::string const* const domain = configured->asString();
        if (domain && isPlainDomain(*domain))
            return "@" + *domain;
        sdk::PRINT_WARNING("%s is not a plain domain name: the contacts service's own is used",
                           MAIL_DOMAIN_KEY);
    }
    return std::string("@") + DEFAULT_MAIL_DOMAIN;
}

std::string TESSEL_GmailLoginViewController::fullUserName(std::string const& typed) {
    // A name that already holds a domain is an address already: another suffix after it
    // would make one that cannot exist.
    if (platform::utf16Length(typed) < SHORTEST_SUFFIXED || typed.find('@') != std::string::npos)
        return typed;
    return typed + mailDomainSuffix();
}

// These names must match the ones buildGmailLoginLayout registers; an outlet that is not set sends
// loadView to its fallback.
constexpr OutletTable GMAIL_LOGIN_VIEW_CONTROLLER_OUTLETS{
    outletRow(OUTLET_MESSAGE, &TESSEL_GmailLoginViewController::mMessageLblView),
    outletRow(OUTLET_USERNAME_CAPTION, &TESSEL_GmailLoginViewController::mUsernameLblView),
    outletRow(OUTLET_PASSWORD_CAPTION, &TESSEL_GmailLoginViewController::mPasswordLblView),
    outletRow(OUTLET_CANCEL, &TESSEL_GmailLoginViewController::mCancelBtnView),
    outletRow(OUTLET_DONE, &TESSEL_GmailLoginViewController::mDoneBtnView),
    outletRow(OUTLET_USERNAME, &TESSEL_GmailLoginViewController::mUsernameTxfView),
    outletRow(OUTLET_PASSWORD, &TESSEL_GmailLoginViewController::mPasswordTxfView),
};

std::vector<std::string> TESSEL_GmailLoginViewController::outletNames() const {
    return GMAIL_LOGIN_VIEW_CONTROLLER_OUTLETS.names();
}

bool TESSEL_GmailLoginViewController::setOutlet(std::string const& name,
                                                std::shared_ptr<View> view) {
    return GMAIL_LOGIN_VIEW_CONTROLLER_OUTLETS.set(*this, name, std::move(view));
}

void TESSEL_GmailLoginViewController::performAction(std::string const& name, View&) {
    // The delegate may close the dialog, which releases it: keep it until done.
    std::shared_ptr<ViewController> const keep = shared_from_this();
    if (name == ACTION_DONE)
        donePressed();
    else if (name == ACTION_CANCEL)
        cancelPressed();
}

// Loading the layout fills the outlets through setOutlet, so they can be checked only after
// loadOwnLayout returns.
void TESSEL_GmailLoginViewController::loadView() {
    std::vector<std::shared_ptr<View>> const top =
        platform::ui::loadOwnLayout(getNibName(), this, buildGmailLoginLayout);
    if (top.empty() || !mMessageLblView || !mUsernameLblView || !mPasswordLblView ||
        !mCancelBtnView || !mDoneBtnView || !mUsernameTxfView || !mPasswordTxfView) {
        // All seven are replaced even if only one was missing. They are not added to any view
        // here; they exist so that viewDidLoad, setMessage and donePressed can use them without
        // null checks.
        mMessageLblView = std::make_shared<platform::ui::Label>();
        mUsernameLblView = std::make_shared<platform::ui::Label>();
        mPasswordLblView = std::make_shared<platform::ui::Label>();
        mCancelBtnView = std::make_shared<platform::ui::Button>();
        mDoneBtnView = std::make_shared<platform::ui::Button>();
        mUsernameTxfView = std::make_shared<TextField>();
        mPasswordTxfView = std::make_shared<TextField>();
        // The password stays hidden whatever the layout did.
        mPasswordTxfView->setSecureTextEntry(true);
        // The base class provides the view on this path, so setView is not called here.
        ViewController::loadView();
        return;
    }
    setView(top.front());
}

void TESSEL_GmailLoginViewController::viewDidLoad() {
    // A freshly loaded view stands at its resting place, so the flag has to agree with that before
    // the first field is edited.
    movedUp = false;
    mMessageLblView->setText(TESSEL_Text(TESSEL_GMAIL_ENTERGMAILDATA_STR));
    mUsernameLblView->setText(TESSEL_Text(TESSEL_GMAIL_USERNAME_STR));
    mPasswordLblView->setText(TESSEL_Text(TESSEL_GMAIL_PASSWORD_STR));
    mUsernameTxfView->setPlaceholder(TESSEL_Text(TESSEL_GMAIL_GMAILPLACEHOLDER_STR));
    mCancelBtnView->setTitle(TESSEL_Text(TESSEL_GMAIL_CANCEL_STR));
    mDoneBtnView->setTitle(TESSEL_Text(TESSEL_GMAIL_DONE_STR));
    // Both fields report to this object, so editing either one raises the dialog and return in
    // either one lowers it.
    mUsernameTxfView->setDelegate(this);
    mPasswordTxfView->setDelegate(this);
}

void TESSEL_GmailLoginViewController::setMessage(std::string const& message) {
    // Forces the view to load first. Otherwise the label would still be null, and a later
    // viewDidLoad would overwrite the message with the standard text.
    view();
    mMessageLblView->setText(message);
}

void TESSEL_GmailLoginViewController::donePressed() {
    // Loads the view if that has not happened yet, so the two fields exist before they are used.
    view();
    mUsernameTxfView->resignFirstResponder();
    mPasswordTxfView->resignFirstResponder();
    if (!delegate)
        return;
    // The password is handed on as typed and nowhere else: no log line, no copy kept.
    delegate->gmailLoginDoneSelected(fullUserName(mUsernameTxfView->text()),
                                     mPasswordTxfView->text());
}

// What was typed is neither passed on nor cleared, and without a delegate the press has no effect.
void TESSEL_GmailLoginViewController::cancelPressed() {
    if (delegate)
        delegate->gmailLoginCancelSelected();
}

// The shift is relative to the present frame, so each move up needs exactly one move down: from y
// 115 to 60 and back to 115.
void TESSEL_GmailLoginViewController::moveBy(float dy) {
    Rect frame = view()->frame();
    frame.y += dy;
    view()->setFrame(frame);
}

void TESSEL_GmailLoginViewController::textFieldDidBeginEditing(TextField&) {
    // A second field taking over from the first finds the dialog up already.
    if (movedUp)
        return;
    // A smaller y is higher on the screen, hence the minus sign. Without the check above, going
    // from one field to the other would raise the dialog by 110 while moveDown returns only 55.
    moveBy(-MOVE_UP);
    movedUp = true;
}

bool TESSEL_GmailLoginViewController::textFieldShouldReturn(TextField& field) {
    field.resignFirstResponder();
    // Lowering here does not clash with another call to moveDown when the keyboard goes away: the
    // second call finds movedUp false and does nothing.
    moveDown();
    return true;
}

void TESSEL_GmailLoginViewController::moveDown() {
    if (!movedUp)
        return;
    moveBy(MOVE_UP);
    movedUp = false;
}
