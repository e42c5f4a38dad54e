/*
 * Runs the sign-up form: it checks the user name, passwords, age and terms as the player goes, and
 * hands a complete form on to be registered. Requests leave through RegistrationFormCalls, and
 * their answers come back through handleEventCallBackWithEvent. A name check keeps the name typed,
 * the name sent and the latest request id until its answer arrives; actionSignIn reads the
 * outcome. The pieces of the form exist only once the layout is loaded, so entry points that touch
 * them call view() first. Passwords are emptied when the player leaves the form and again when it
 * is destroyed.
 */
#include "sdk/screens/RegistrationViewController.h"

#include "platform/app/NotificationCenter.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/UnicodeText.h"
#include "platform/ui/Keyboard.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreMessages.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/core/SocialApi.h"
#include "sdk/screens/AccountEventData.h"
#include "sdk/screens/TESSELUIMainViewController.h"
#include "sdk/screens/TESSEL_FormRules.h"
#include "sdk/screens/TESSEL_RootPieces.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/screens/TESSEL_UniversalUtilities.h"
#include "sdk/screens/TESSEL_Utilities.h"
#include "sdk/social/QKMTX_TESSELData.h"

#include <algorithm>
#include <array>
#include <ctime>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

using platform::Value;
using platform::ui::Button;
using platform::ui::Color;
using platform::ui::Point;
using platform::ui::Rect;
using platform::ui::TextField;
using platform::ui::View;

namespace {

constexpr char TOS_ON_PICTURE[] = "checked.png";
constexpr char TOS_OFF_PICTURE[] = "checkbox.png";
constexpr char FORM_SELECTED_PICTURE[] = "form_selected.png";
constexpr char FORM_DESELECTED_PICTURE[] = "form_deselected.png";
// The links of the terms line that open a document instead of loading.
constexpr char PRIVACY_LINK[] = "http://privacy/";
constexpr char TOS_LINK[] = "http://tos/";
constexpr char LICENSE_LINK[] = "http://eula/";
// The optional rows asked for: the sign-up form's two screen types.
constexpr int OPTIONAL_SCREEN_FIRST = 1;
constexpr int OPTIONAL_SCREEN_SECOND = 2;
// The name limits count UTF-16 units, as length() does, so a character beyond U+FFFF counts as
// two.
constexpr size_t USERNAME_MIN_LENGTH = 4;
constexpr size_t USERNAME_MAX_LENGTH = 12;
constexpr size_t AGE_MAX_LENGTH = 2;
// The last age that is turned away: 12 is refused and 13 passes.
constexpr int YOUNGEST_REFUSED_AGE = 12;
// Held against the first and the last name separately, after SplitRealName has parted them.
constexpr size_t REAL_NAME_PART_MAX_LENGTH = 64;
// Status texts read on the dark form: a light grey for notes, a light red for errors.
// The root's layout modes.
constexpr int UI_MODE_PHONE = 1;
constexpr int UI_MODE_TABLET = 2;
constexpr int UI_MODE_UNIVERSAL = 3;
constexpr Color NOTE_COLOUR = Color::rgb(0xE6, 0xEA, 0xF0);
constexpr Color ERROR_COLOUR = Color::rgb(0xFF, 0x8A, 0x80);
// The reasons a refused form is tracked with.
constexpr char REASON_DOB[] = "Invalid DOB";
constexpr char REASON_PASSWORD[] = "Invalid Password";
constexpr char REASON_TOS[] = "TOS not accepted";
constexpr char REASON_USER_ID[] = "Invalid User ID";

// Only a string counts: a missing key and a number both give none.
std::optional<std::string> textAt(Value const& data, char const* key) {
    Value const* const found = AccountEventData::valueAt(data, key);
    std::string const* const text = found ? found->asString() : nullptr;
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

// The texts of a list in the data; none for a missing list, other entries skipped.
std::vector<std::string> textsAt(Value const& data, char const* key) {
    std::vector<std::string> out;
    Value const* const found = AccountEventData::valueAt(data, key);
    Value::Array const* const list = found ? found->asArray() : nullptr;
    if (!list)
        return out;
    for (Value const& entry : *list) {
        if (std::string const* const text = entry.asString())
            out.push_back(*text);
    }
    return out;
}

// Units of UTF-16, not bytes: "é" takes two bytes in UTF-8 but has length 1.
size_t length(std::string_view text) {
    return platform::utf16Length(text);
}

// The first code points of the text, up to the count of UTF-16 units.
std::string prefixUnits(std::string const& text, size_t units) {
    int32_t i = 0;
    int32_t const size = static_cast<int32_t>(text.size());
    size_t taken = 0;
    while (i < size) {
        int32_t const start = i;
        UChar32 c = 0;
        // Moves i past one code point. Ill-formed bytes give a negative c, which counts as one
        // unit below.
        U8_NEXT(reinterpret_cast<uint8_t const*>(text.data()), i, size, c);
        size_t const width = c > 0xFFFF ? 2 : 1;
        // Cutting at the start of the character keeps it whole: with 12 units allowed and 11
        // taken, a two-unit character is dropped and the result has 11 units.
        if (taken + width > units)
            return text.substr(0, static_cast<size_t>(start));
        taken += width;
    }
    return text;
}

// Takes ASCII digits only, whatever the locale, which is also what std::stoi in actionSignIn
// needs.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A check's mark: the named picture, or none and hidden (an empty picture reads as a failed one).
void showMark(platform::ui::ImageView& mark, char const* picture) {
    mark.setImage(picture ? platform::ui::imageNamed(picture) : nullptr);
    mark.setHidden(!picture);
}

// A status text shows only while it says something, so an empty one leaves no blank line.
void showText(TESSEL_AutoSizeLabel& label, std::optional<std::string> text) {
    label.setHidden(!text);
    if (text)
        label.setText(std::move(*text));
    else
        label.setText(std::nullopt);
}

// Null both when no flow is attached and when the flow runs without a root, so callers test one
// pointer.
TESSEL_RegistrationDelegate* rootOf(RegistrationViewControllerProtocol* flow) {
    return flow ? flow->delegate() : nullptr;
}

}  // namespace

// Binds the form's calls to the real SDK. Requests made for REGISTRATION_CLIENT are answered to
// the account screen on show. In a set filled by hand, the form tests registrationCountry,
// preferredLanguages, isLandscape and resizeBGImage before use; calls such as getDocument,
// getIPLocation, isUsernameAvailable, getOptionalRegistrationFields, today and logQKServer are
// made without a test and must be set.
RegistrationFormCalls RegistrationFormCalls::sdk() {
    RegistrationFormCalls calls;
    calls.isUsernameAvailable = [](std::string const& name) {
        return SBIsUsernameAvailable(name, REGISTRATION_CLIENT);
    };
    calls.getDocument = [](std::string const& type) {
        return SBGetDocument(type, REGISTRATION_CLIENT);
    };
    calls.getIPLocation = [] { return SBGetIPLocation(REGISTRATION_CLIENT); };
    calls.getOptionalRegistrationFields = [](std::string const& screenTypes) {
        return SBGetOptionalRegistrationFields(screenTypes, REGISTRATION_CLIENT);
    };
    calls.registerTesselUser = [](Value const& registration) {
        return SBRegisterTesselUser(registration, REGISTRATION_CLIENT);
    };
    calls.changeUserProfile = [](IdentityUserProfile const& profile) {
        return SBChangeUserProfile(profile, REGISTRATION_CLIENT);
    };
    // The privacy answers belong to the social data manager, not to the form.
    calls.setProfilePrivacy = [](int audience) {
        return SBSetProfilePrivacy(audience, MTXClient::SocialData);
    };
    calls.changeEmailVisibility = [](int audience) {
        return SBChangeEmailVisibility(audience, MTXClient::SocialData);
    };
    calls.logQKServer = [](int eventId, int keyType1, std::string const& value1, int keyType2,
                           std::string const& value2) {
        LogQKServer(eventId, keyType1, value1, keyType2, value2);
    };
    calls.registrationCountry = [] { return tesselData().getRegistrationCountry(); };
    calls.preferredLanguages = [] {
        return std::vector<std::string>{platform::preferredLanguage()};
    };
    calls.today = [] {
        std::time_t const now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        // tm counts years from 1900 and months from 0, so January 2024 arrives as 124 and 0 and
        // needs both corrections. The date is the device's local one.
        return std::chrono::year_month_day{
            std::chrono::year{local.tm_year + 1900},
            std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
            std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
    };
    calls.isTablet = [] { return TESSEL_UniversalUtilities::sharedInstance()->isDeviceIpad(); };
    calls.isLandscape = [] { return TESSEL_UniversalUtilities::sharedInstance()->isLandscape(); };
    calls.navBarHeight = [](TESSEL_RegistrationDelegate* root) {
        // The cast gives null for a null root and for a root of another class; the height is then
        // 0.
        auto* const main = dynamic_cast<TESSELUIMainViewController*>(root);
        return main ? main->getNavBarHeight() : 0.0f;
    };
    calls.resizeBGImage = [](TESSEL_RegistrationDelegate* root, float wantedHeight) {
        if (auto* const main = dynamic_cast<TESSELUIMainViewController*>(root))
            main->resizeBGImage(wantedHeight);
    };
    return calls;
}

RegistrationViewController::RegistrationViewController(RegistrationFormCalls calls)
    : m_calls(std::move(calls)) {}

RegistrationViewController::~RegistrationViewController() {
    stopKeyboardObserving();
    // The typed passwords go with the screen.
    for (auto* field : {&m_txfPassword, &m_txfPasswordVerify}) {
        if (*field)
            (*field)->setText(std::string());
    }
    // The pieces point back to this form as their delegate. Clearing that keeps a piece that
    // outlives the form from calling a destroyed object. Each one is tested because the layout may
    // never have been loaded.
    for (auto* field : {&m_txfDateofBirth, &m_txfUsername, &m_txfPassword, &m_txfPasswordVerify,
                        &m_txfRealname, &m_txfPhoneNumber}) {
        if (*field)
            (*field)->setDelegate(nullptr);
    }
    for (auto* label : {&m_lblUsernameOk, &m_lblPasswordInfo, &m_lblConfirmError, &m_lblQKUpdates,
                        &m_lblRealnameInfo, &m_lblPhoneInfo, &m_lblGenderInfo, &m_lblOptionalMsg}) {
        if (*label)
            (*label)->setAutoSizeDelegate(nullptr);
    }
    if (m_TOSWebView)
        m_TOSWebView->setDelegate(nullptr);
    // The document may hang in a view outside this form, where it would stay on screen after the
    // form is gone.
    if (webViewController && webViewController->isViewLoaded())
        webViewController->view()->removeFromSuperview();
}

// ---- Load

void RegistrationViewController::viewDidLoad() {
    startKeyboardObserving();
    mTextFieldSpacing = 2;
    mOptionalFieldsCount = 0;
    Rect const status = m_lblUsernameOk->frame();
    // The height of one row, from the top of the name field to the bottom of its status text, plus
    // the spacing. A field at 100 with a status at 130 that is 20 high gives 130 + 20 - 100 + 2 =
    // 52.
    mTextFieldHeight = status.y + status.height - m_txfUsername->frame().y + mTextFieldSpacing;
    mOriginalInfoSize = {m_lblUsernameOk->frame().width, m_lblUsernameOk->frame().height};

    m_lblUsernameOk->setTextColor(NOTE_COLOUR);
    for (auto* label : {&m_lblUsernameOk, &m_lblConfirmError, &m_lblPasswordInfo}) {
        showText(**label, std::nullopt);
        (*label)->setAutoSizeDelegate(this);
    }
    // The layout has no status labels for the optional rows, so they are made here, hidden and
    // with the name status's frame.
    for (auto* label : {&m_lblRealnameInfo, &m_lblPhoneInfo, &m_lblGenderInfo, &m_lblOptionalMsg}) {
        *label = std::make_shared<TESSEL_AutoSizeLabel>(m_lblUsernameOk->frame());
        (*label)->setHidden(true);
        (*label)->setAutoSizeDelegate(this);
    }
    m_lblQKUpdates->setAutoSizeDelegate(this);
    for (auto* image : {&m_imvUsernameOk, &m_imvPasswordOk, &m_imvConfirmOk})
        showMark(**image, nullptr);

    m_RealName.reset();
    m_PhoneNumber.reset();
    mVerifiedPwd = false;
    mVerifiedPwdConfirm = false;
    mOriginalScrollViewFrame = m_ScrollView->frame();
    std::vector<std::string> const languages =
        m_calls.preferredLanguages ? m_calls.preferredLanguages() : std::vector<std::string>{};
    // An empty list and an empty first entry both fall back to English.
    m_PreferredLanguage = languages.empty() || languages.front().empty() ? "en" : languages.front();

    // Fetched ahead without a loading popup, unlike in actionTOS. The form cannot be sent until
    // m_TOSVersion is known, so this request matters even if the player never opens the terms.
    m_TOSSilentGetRequestId = m_calls.getDocument("tos");

    // The wording marks its link tags with "@": each pair opens and closes one tag.
    std::string html = TESSEL_Text(TESSEL_LOGIN_TOS_AGREE_LABEL_STR);
    // "@b@terms@/b@" becomes "<b>terms</b>". The wording needs an even number of marks, as an odd
    // one would leave the last tag open.
    bool opening = true;
    for (char& c : html) {
        if (c == '@') {
            c = opening ? '<' : '>';
            opening = !opening;
        }
    }
    sdk::PRINT_LOG("TOS String: %s", html.c_str());
    // Set before the load so that shouldStartLoad is asked about this page's links.
    m_TOSWebView->setDelegate(this);
    m_TOSWebView->scrollView().setScrollEnabled(false);
    m_TOSWebView->scrollView().setBounces(false);
    m_TOSWebView->setBackgroundColor(Color::clear());
    m_TOSWebView->loadHTMLString(html);

    formSelected = platform::ui::imageNamed(FORM_SELECTED_PICTURE);
    formDeselected = platform::ui::imageNamed(FORM_DESELECTED_PICTURE);
    // Both box pictures must be loaded before the first showBox below, which picks between them.
    checkBox = platform::ui::imageNamed(TOS_OFF_PICTURE);
    checkedBox = platform::ui::imageNamed(TOS_ON_PICTURE);
    genderMale = false;
    genderFemale = false;
    tosOn = false;
    hasOptionalFields = false;
    mOptInHasBeenClicked = false;
    showBox(*m_BtnTOS, tosOn);

    std::optional<std::string> const country =
        m_calls.registrationCountry ? m_calls.registrationCountry() : std::nullopt;
    // A country already known sets the opt-in default at once. Otherwise the location is asked
    // for, and the IpLocation event sets the default later unless the player has used the box by
    // then.
    if (country && length(*country) > 1)
        applyDefaultOptInCountry(*country);
    else
        m_calls.getIPLocation();
    showBox(*m_BtnOptIn, optInOn);

    // The rows' distances as the layout sets them, kept when the rows move.
    auto const bottom = [](View const& view) { return view.frame().y + view.frame().height; };
    // This and the next offset are gaps from the bottom of one piece to the top of the next: a
    // button ending at 400 and a label starting at 410 give 10.
    mLastLabelOffset = m_lblInfoMessageBottom->frame().y - bottom(*m_BtnSignUp);
    // Whatever the name suggests, this is the gap between the updates text and the sign-up button.
    mCancelButtonOffset = m_BtnSignUp->frame().y - bottom(*m_lblQKUpdates);
    // From here on the offsets run from top to top, so the height of the upper piece is included.
    mTosBtnOffset = m_BtnTOS->frame().y - m_txfDateofBirth->frame().y;
    mTosOffset = m_TOSWebView->frame().y - m_txfDateofBirth->frame().y;
    mUpdatesBtnOffset = m_BtnOptIn->frame().y - m_BtnTOS->frame().y;
    mUpdatesOffset = m_lblQKUpdates->frame().y - m_TOSWebView->frame().y;

    m_UsernameSuggestions.clear();
    // Called by hand to fill in the texts as part of loading; it can run again later, as it only
    // sets texts and rebuilds the back button.
    viewWillAppear(false);
    char screenTypes[16];
    // Gives "1,2". The answer is either a list of fields to add or a failure, which lays out the
    // form without them.
    std::snprintf(screenTypes, sizeof screenTypes, "%d,%d", OPTIONAL_SCREEN_FIRST,
                  OPTIONAL_SCREEN_SECOND);
    m_calls.getOptionalRegistrationFields(screenTypes);
}

void RegistrationViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    view();
    m_lblEmail->setText(TESSEL_Text(TESSEL_LOGIN_EMAIL_STR));
    m_lblUsername->setText(TESSEL_Text(TESSEL_LOGIN_USERNAME_STR));
    // This label belongs to the optional rows and may not exist; the star marks its text.
    if (m_lblRealname)
        m_lblRealname->setText("*" + TESSEL_Text(TESSEL_LOGIN_REAL_NAME_STR));
    m_lblPassword->setText(TESSEL_Text(TESSEL_LOGIN_PASSWORD_STR));
    m_lblConfirm->setText(TESSEL_Text(TESSEL_LOGIN_CONFIRM_STR));
    m_lblBirthDate->setText(TESSEL_Text(TESSEL_LOGIN_AGE_STR));
    m_lblPageTitle->setText(TESSEL_Text(TESSEL_LOGIN_CREATE_ACCOUNT_STR));
    showOptInText();
    m_lblAllowText->setText(TESSEL_Text(TESSEL_STRING_AGREE_TO_BE_SEARCHABLE_STR));
    m_BtnSignUp->setTitle(TESSEL_Text(TESSEL_LOGIN_SIGN_UP_BUTTON_STR));
    std::string const cancel = TESSEL_Text(TESSEL_GMAIL_CANCEL_STR);
    m_BtnBack->setTitle(cancel);
    m_LblCancel->setText(cancel);
    // Walks a copy of the list, because removing a piece changes the superview's own list during
    // the loop.
    for (std::shared_ptr<View> const& piece :
         std::vector<std::shared_ptr<View>>(m_BackView->subviews()))
        piece->removeFromSuperview();
    // Built anew on each appearance, which also replaces the piece that backTouchDown put in with
    // its last argument true.
    std::shared_ptr<View> const back = TESSEL_Utilities::sharedInstance()->getBackButton(
        TESSEL_Text(TESSEL_FRIENDS_BACK_STR), m_BackView->frame(), false);
    back->setAlpha(0.75f);
    m_BackView->addSubview(back);
}

// A message handed over in the parameters wins over the standard text. Both viewWillAppear and
// setParameters end up here, so the label comes out the same whichever runs last.
void RegistrationViewController::showOptInText() {
    m_lblQKUpdates->setText(m_QKUpdatesText ? *m_QKUpdatesText
                                            : TESSEL_Text(TESSEL_LOGIN_RECEIVE_QK_UPDATE_STR));
}

void RegistrationViewController::backTouchDown() {
    view();
    for (std::shared_ptr<View> const& piece :
         std::vector<std::shared_ptr<View>>(m_BackView->subviews()))
        piece->removeFromSuperview();
    m_BackView->addSubview(TESSEL_Utilities::sharedInstance()->getBackButton(
        TESSEL_Text(TESSEL_FRIENDS_BACK_STR), m_BackView->frame(), true));
    TESSEL_RegistrationDelegate* const root = rootOf(rootControllerDelegate);
    // Only the tablet layout has its background resized when the player goes back.
    if (root && root->getTESSELUIMode() == UI_MODE_TABLET && m_calls.resizeBGImage)
        m_calls.resizeBGImage(root, 0);
}

void RegistrationViewController::setParameters(Value const& parameters) {
    view();
    // A missing address leaves the label empty instead of keeping an older one.
    m_lblEmailId->setText(textAt(parameters, RegistrationParameter::EMAIL).value_or(std::string()));
    m_QKUpdatesText = textAt(parameters, RegistrationParameter::REG_MESSAGE);
    showOptInText();
    std::string const email = m_lblEmailId->text();
    // Proposes a name from the part before the "@": "a.b@host" gives "a.b", which is filtered to
    // "ab" and padded to "ab00". Without an "@" find returns npos and the whole text is used. The
    // finished suggestion is passed on, not the raw part, so the name typed and the name checked
    // have equal lengths and usernameIsAvailable accepts it.
    callIsUsernameAvailable(makeLocalValidUsernameSuggestion(email.substr(0, email.find('@'))));
}

// ---- Leaving

void RegistrationViewController::actionBack() {
    // Back and cancel are the same step here: both empty the passwords and return to e-mail entry.
    actionCancel();
}

void RegistrationViewController::actionCancel() {
    view();
    m_txfPassword->setText(std::string());
    m_txfPasswordVerify->setText(std::string());
    // Comes last because it replaces this screen, which may be released by the call. The null
    // value means no parameters.
    if (rootControllerDelegate)
        rootControllerDelegate->gotoScreen(REGISTRATION_SCREEN_ENTER_EMAIL, Value());
}

// ---- The user name

std::string RegistrationViewController::filterStringToValidCharacters(std::string const& text) {
    std::string out;
    int32_t i = 0;
    int32_t const size = static_cast<int32_t>(text.size());
    while (i < size) {
        UChar32 c = 0;
        U8_NEXT(reinterpret_cast<uint8_t const*>(text.data()), i, size, c);
        // Letters and digits of any script pass, so "é" stays, while "a b!" becomes "ab". The test
        // for c >= 0 drops ill-formed bytes.
        if (c >= 0 && (u_isalnum(c) || c == '-' || c == '_'))
            platform::appendUtf8(out, static_cast<uint32_t>(c));
    }
    return out;
}

bool RegistrationViewController::isUsernameInSuggestions(std::string const& name) const {
    return m_UsernameSuggestions.count(name) > 0;
}

std::string RegistrationViewController::makeLocalValidUsernameSuggestion(
    std::string const& name) const {
    // A name the server suggested is kept as it is, even if it breaks the local length limits.
    if (isUsernameInSuggestions(name))
        return name;
    std::string suggestion = filterStringToValidCharacters(name);
    // Pads with zeros up to the minimum: "ab" becomes "ab00" and an empty name becomes "0000".
    while (length(suggestion) < USERNAME_MIN_LENGTH)
        suggestion += '0';
    return prefixUnits(suggestion, USERNAME_MAX_LENGTH);
}

// Starts a check of the name in its locally valid form. Both forms are kept until the answer,
// because usernameIsAvailable compares them and puts the typed one into the field.
void RegistrationViewController::callIsUsernameAvailable(std::string const& name) {
    std::string const candidate = makeLocalValidUsernameSuggestion(name);
    m_UsernameTypedIn = name;
    m_UsernameBeingChecked = candidate;
    // Only the newest id is kept, so the answer to an earlier check is dropped when it arrives.
    m_MostRecentIsUsernameAvailableRequestId = m_calls.isUsernameAvailable(candidate);
}

void RegistrationViewController::actionUsernameEditDidFinish() {
    view();
    // From now on a refused name is reported to the player; before this, the form quietly takes
    // the server's first suggestion instead.
    mUsernameEditedByUser = true;
    std::string const name = m_txfUsername->text();
    // The server's own suggestions skip the local rules and go straight to the check.
    if (isUsernameInSuggestions(name)) {
        showText(*m_lblUsernameOk, std::nullopt);
        callIsUsernameAvailable(name);
        return;
    }
    size_t const units = length(name);
    bool const filtersNothing = filterStringToValidCharacters(name) == name;
    std::optional<int> error;
    // A wrong length gets the message about length only if the characters are fine: "ab" reports
    // the restrictions, "a!" reports characters that are not allowed.
    if (units < USERNAME_MIN_LENGTH || units > USERNAME_MAX_LENGTH)
        error = filtersNothing ? TESSEL_ERROR_USERNAME_RESTRICTIONS_STR
                               : TESSEL_ERROR_USERNAME_NOT_ALLOWED_STR;
    else if (!filtersNothing)
        error = TESSEL_ERROR_USERNAME_NOT_ALLOWED_STR;
    if (error) {
        showStatus(*m_lblUsernameOk, *m_imvUsernameOk, error);
        // No request is sent for a name that fails locally, so the outcome is recorded here for
        // actionSignIn.
        mUsernameAvailable = USERNAME_NOT_AVAILABLE;
        return;
    }
    showText(*m_lblUsernameOk, std::nullopt);
    callIsUsernameAvailable(name);
}

void RegistrationViewController::usernameIsAvailable() {
    // Copies, since both members are reset at the end while the texts are still needed.
    std::string const typed = m_UsernameTypedIn.value_or(std::string());
    std::string const checked = m_UsernameBeingChecked.value_or(std::string());
    m_lblUsernameOk->setTextColor(NOTE_COLOUR);
    // Only the lengths tell whether the name checked is the one typed: the local suggestion
    // changes a name only by padding or cutting it.
    if (length(checked) == length(typed)) {
        showMark(*m_imvUsernameOk, OK_PICTURE);
        mUsernameAvailable = USERNAME_AVAILABLE;
        // A player who chose the name needs only the mark; a name the form filled in also gets the
        // hint that it can be replaced.
        if (mUsernameEditedByUser)
            showText(*m_lblUsernameOk, std::nullopt);
        else
            showText(*m_lblUsernameOk, TESSEL_Text(TESSEL_LOGIN_USE_SUGGESTION_OR_CHOOSE_OWN_STR));
    } else {
        showMark(*m_imvUsernameOk, ERROR_PICTURE);
        mUsernameAvailable = USERNAME_NOT_AVAILABLE;
        showText(*m_lblUsernameOk, TESSEL_Text(TESSEL_LOGIN_TRY_STR) + " " + checked);
    }
    // This is also how a name proposed from the e-mail address, or taken from the server's
    // suggestions, first reaches the field.
    m_txfUsername->setText(typed);
    m_UsernameTypedIn.reset();
    // An empty value here tells actionSignIn that no check is running and that mUsernameAvailable
    // is final.
    m_UsernameBeingChecked.reset();
}

void RegistrationViewController::usernameIsNotAvailable(
    std::vector<std::string> const& suggestions) {
    // With suggestions "abcd1" and "abcd2" the text is the "try" word followed by " abcd1, abcd2";
    // the last one gets no comma.
    std::string text;
    if (suggestions.empty()) {
        // A refusal without suggestions would read as a bare "Try:".
        text = TESSEL_Text(TESSEL_ERROR_USERNAME_NOT_AVAILABLE_STR);
    } else {
        text = TESSEL_Text(TESSEL_LOGIN_TRY_STR);
        for (size_t i = 0; i < suggestions.size(); ++i)
            text += " " + suggestions[i] + (i + 1 < suggestions.size() ? "," : "");
    }
    m_lblUsernameOk->setTextColor(ERROR_COLOUR);
    showText(*m_lblUsernameOk, text);
    // Fills only an empty field, so whatever the player has typed since is kept.
    if (m_txfUsername->text().empty())
        m_txfUsername->setText(m_UsernameTypedIn.value_or(std::string()));
    showMark(*m_imvUsernameOk, ERROR_PICTURE);
    m_UsernameBeingChecked.reset();
    mUsernameAvailable = USERNAME_NOT_AVAILABLE;
}

// ---- Passwords

void RegistrationViewController::showStatus(TESSEL_AutoSizeLabel& label,
                                            platform::ui::ImageView& image,
                                            std::optional<int> errorKey) {
    // No error key means the check passed: the OK mark shows and the text is hidden.
    showMark(image, errorKey ? ERROR_PICTURE : OK_PICTURE);
    label.setTextColor(errorKey ? ERROR_COLOUR : NOTE_COLOUR);
    showText(label, errorKey ? std::optional<std::string>(TESSEL_Text(*errorKey)) : std::nullopt);
}

void RegistrationViewController::actionPasswordEditDidFinish() {
    view();
    std::optional<int> error;
    // Each problem has its own message; None leaves error empty, which showStatus shows as passed.
    switch (tessel_form::checkPassword(m_txfPassword->text())) {
        case tessel_form::PasswordProblem::Length:
            error = TESSEL_ERROR_PASSWORD_RESTRICTIONS_STR;
            break;
        case tessel_form::PasswordProblem::Spaces:
            error = TESSEL_ERROR_PASSWORD_CONTAIN_SPACES_STR;
            break;
        case tessel_form::PasswordProblem::Characters:
            error = TESSEL_ERROR_PASSWORD_INVALID_STR;
            break;
        case tessel_form::PasswordProblem::None:
            break;
    }
    showStatus(*m_lblPasswordInfo, *m_imvPasswordOk, error);
    // Each check runs the other once; the guard stops them calling each other back.
    if (!mVerifiedPwdConfirm && !m_txfPasswordVerify->text().empty()) {
        mVerifiedPwd = true;
        actionPasswordConfirmEditDidFinish();
        mVerifiedPwd = false;
    }
}

void RegistrationViewController::actionPasswordConfirmEditDidFinish() {
    view();
    std::string const& password = m_txfPassword->text();
    std::string const& confirmation = m_txfPasswordVerify->text();
    std::optional<int> error;
    // Equality is decided first, so two identical but short passwords report the length rather
    // than a mismatch.
    if (password == confirmation) {
        if (!tessel_form::isPasswordLengthValid(confirmation))
            error = TESSEL_ERROR_PASSWORD_RESTRICTIONS_STR;
        else if (!TESSEL_Utilities::sharedInstance()->isValidPasswordCharacters(password))
            error = TESSEL_ERROR_PASSWORD_INVALID_STR;
    } else {
        error = TESSEL_ERROR_PASSWORD_DO_NOT_MATCH_STR;
    }
    showStatus(*m_lblConfirmError, *m_imvConfirmOk, error);
    if (!mVerifiedPwd && !password.empty()) {
        // Mirrors the guard in actionPasswordEditDidFinish: that method sees the flag, updates its
        // own status and does not call back here.
        mVerifiedPwdConfirm = true;
        actionPasswordEditDidFinish();
        mVerifiedPwdConfirm = false;
    }
}

void RegistrationViewController::actionPasswordEditDidBegin() {
    view();
    // The old verdict no longer holds once the password is being edited. The rows are then laid
    // out again, by the pass that fits the form with or without optional fields.
    showText(*m_lblConfirmError, std::nullopt);
    showMark(*m_imvConfirmOk, nullptr);
    if (hasOptionalFields)
        placeOptionalFields();
    else
        moveDownRemainingFields(*m_txfUsername);
}

// ---- Typing limits

bool RegistrationViewController::shouldChangeCharacters(TextField& field, size_t, size_t length,
                                                        std::string const& replacement) {
    std::string const& current = field.text();
    // The fields are told apart by address, so a field outside the cases below falls through to
    // the end and is not limited.
    if (&field == m_txfDateofBirth.get()) {
        // A deletion has an empty replacement; letting it through here also keeps back() from
        // being called on an empty string.
        if (replacement.empty())
            return true;
        // The limit applies to the text after the change: with "12" in the field, typing "3" over
        // one selected digit still leaves two characters and is accepted.
        return isDigit(replacement.back()) &&
               tessel_form::lengthAfterChange(current, length, replacement) <= AGE_MAX_LENGTH;
    }
    if (&field == m_txfPassword.get() || &field == m_txfPasswordVerify.get())
        return tessel_form::acceptsTypedChange(current, length, replacement,
                                               tessel_form::PASSWORD_MAX_LENGTH);
    // A change over one character is held to the limit too: a paste over one character would
    // otherwise grow the name without bound.
    if (&field == m_txfUsername.get())
        return tessel_form::acceptsTypedChange(current, length, replacement,
                                               tessel_form::USERNAME_TYPING_LIMIT);
    if (&field == m_txfPhoneNumber.get())
        return tessel_form::acceptsTypedChange(current, length, replacement,
                                               tessel_form::PHONE_TYPING_LIMIT);
    // The real name is not limited while typing; actionSignIn checks its characters and the length
    // of its parts.
    return true;
}

// ---- Boxes

void RegistrationViewController::showBox(Button& box, bool on) {
    box.setImage(on ? checkedBox : checkBox);
}

void RegistrationViewController::tosClicked() {
    view();
    tosOn = !tosOn;
    showBox(*m_BtnTOS, tosOn);
}

void RegistrationViewController::optInClicked() {
    view();
    // Remembered so that an IpLocation answer arriving later does not overturn the player's own
    // choice.
    mOptInHasBeenClicked = true;
    optInOn = !optInOn;
    showBox(*m_BtnOptIn, optInOn);
}

bool RegistrationViewController::IsInDefaultOptInCountry(std::string const& countryCode) {
    // Both "UK" and "GB" are listed, so either code for the country matches.
    static constexpr std::array<char const*, 31> COUNTRIES = {
        "US", "MX", "CA", "PR", "AT", "BE", "BG", "CY", "CZ", "DK", "EE",
        "FI", "FR", "GR", "HU", "IE", "IT", "LV", "LT", "LU", "MT", "NL",
        "PL", "PT", "RO", "SK", "SI", "ES", "SE", "UK", "GB"};
    std::string upper = countryCode;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return std::any_of(COUNTRIES.begin(), COUNTRIES.end(),
                       [&](char const* code) { return upper == code; });
}

void RegistrationViewController::applyDefaultOptInCountry(std::string const& countryCode) {
    // Overwrites the current choice, so callers that may run after the player has clicked must
    // test mOptInHasBeenClicked first.
    optInOn = IsInDefaultOptInCountry(countryCode);
    if (m_BtnOptIn)
        showBox(*m_BtnOptIn, optInOn);
}

void RegistrationViewController::genderMaleClicked() {
    // A second click takes the answer back, so both boxes can be off; choosing one turns the other
    // off, so both are never on.
    genderMale = !genderMale;
    if (genderMale)
        genderFemale = false;
    if (m_BtnGenderMale)
        showBox(*m_BtnGenderMale, genderMale);
    if (m_BtnGenderFemale)
        showBox(*m_BtnGenderFemale, genderFemale);
}

void RegistrationViewController::genderFemaleClicked() {
    // The mirror of genderMaleClicked; both boxes are redrawn because either may have changed.
    genderFemale = !genderFemale;
    if (genderFemale)
        genderMale = false;
    if (m_BtnGenderMale)
        showBox(*m_BtnGenderMale, genderMale);
    if (m_BtnGenderFemale)
        showBox(*m_BtnGenderFemale, genderFemale);
}

void RegistrationViewController::genderClicked() {
    genderMale = !genderMale;
    if (m_BtnGenderMale)
        m_BtnGenderMale->setImage(genderMale ? formSelected : formDeselected);
    if (m_BtnGenderFemale)
        m_BtnGenderFemale->setImage(genderMale ? formDeselected : formSelected);
}

// ---- Legal documents

void RegistrationViewController::actionTOS() {
    // Terms already received open at once. Otherwise they are requested, and the loading popup
    // waits on that request's id so that its cancel stops the right one. The privacy and license
    // actions below work the same way with their own texts.
    if (m_TOSText) {
        displayHTMLModalView(*m_TOSText);
        return;
    }
    int const requestId = m_calls.getDocument("tos");
    if (rootControllerDelegate)
        rootControllerDelegate->showLoadingAlert(TESSEL_Text(TESSEL_ERROR_RETRIEVING_STR),
                                                 requestId);
}

void RegistrationViewController::actionPrivacy() {
    if (m_PrivacyText) {
        displayHTMLModalView(*m_PrivacyText);
        return;
    }
    int const requestId = m_calls.getDocument("privacy");
    if (rootControllerDelegate)
        rootControllerDelegate->showLoadingAlert(TESSEL_Text(TESSEL_ERROR_RETRIEVING_STR),
                                                 requestId);
}

void RegistrationViewController::actionLicense() {
    if (m_LicenseText) {
        displayHTMLModalView(*m_LicenseText);
        return;
    }
    int const requestId = m_calls.getDocument("license");
    if (rootControllerDelegate)
        rootControllerDelegate->showLoadingAlert(TESSEL_Text(TESSEL_ERROR_RETRIEVING_STR),
                                                 requestId);
}

bool RegistrationViewController::shouldStartLoad(platform::ui::WebView&, std::string const& url,
                                                 int) {
    std::string const address = TESSEL_Utilities::requestUrlText(url);
    // A search within the address, so the link is still recognised with something before or after
    // it. Returning false keeps the web view from leaving the terms line.
    if (address.find(PRIVACY_LINK) != std::string::npos) {
        actionPrivacy();
        return false;
    }
    if (address.find(TOS_LINK) != std::string::npos) {
        actionTOS();
        return false;
    }
    if (address.find(LICENSE_LINK) != std::string::npos) {
        actionLicense();
        return false;
    }
    // Other loads go on, among them the form's own HTML text.
    return true;
}

void RegistrationViewController::displayHTMLModalView(std::string const& html) {
    // Takes away a document still on show, so that two never lie on top of each other.
    if (webViewController && webViewController->isViewLoaded())
        webViewController->view()->removeFromSuperview();
    webViewController = std::make_shared<HTMLDocumentViewController>();
    std::shared_ptr<View> const document = webViewController->view();
    TESSEL_RegistrationDelegate* const root = rootOf(rootControllerDelegate);
    View* const registration = view()->superview();
    int const mode = root ? root->getTESSELUIMode() : 0;
    bool const landscape = m_calls.isLandscape && m_calls.isLandscape();
    // In the phone and tablet modes the document covers the form's own container. The universal
    // mode does so only in landscape and uses the root's host view in portrait.
    bool const overForm =
        mode == UI_MODE_PHONE || mode == UI_MODE_TABLET || (mode == UI_MODE_UNIVERSAL && landscape);
    View* host = root ? root->registrationHostView() : nullptr;
    Rect frame = document->frame();
    // Without a host from the root, the container is used in any mode. If that is missing too, the
    // document goes into the form's own view below.
    if ((overForm || !host) && registration) {
        // The container's coordinates differ from the form's, so the document is shifted by the
        // form's x to line up with it.
        frame.x += view()->frame().x;
        frame.height = registration->frame().height;
        host = registration;
    }
    document->setFrame(frame);
    (host ? *host : *view()).addSubview(document);
    // The document's view is added directly to another view, so its controller is told of the
    // appearance by hand before it gets the text.
    webViewController->viewWillAppear(false);
    webViewController->displayHTML(html);
}

void RegistrationViewController::orientationChanged() {
    TESSEL_RegistrationDelegate* const root = rootOf(rootControllerDelegate);
    // Only the universal mode has a layout for each orientation. The loaded test keeps a turn of
    // the device from loading the form early.
    if (!root || root->getTESSELUIMode() != UI_MODE_UNIVERSAL || !isViewLoaded())
        return;
    bool const landscape = m_calls.isLandscape && m_calls.isLandscape();
    // The same place and width both ways; only the height changes, 288 in landscape and 338 in
    // portrait.
    m_ScrollView->setFrame(landscape ? Rect{0, 32, 320, 288} : Rect{0, 32, 320, 338});
    if (!webViewController || !webViewController->isViewLoaded())
        return;
    std::shared_ptr<View> const document = webViewController->view();
    View* const registration = view()->superview();
    // Follows the choice displayHTMLModalView makes for the universal mode, so an open document
    // moves to the view it would have been opened in.
    View* const host = landscape ? registration : root->registrationHostView();
    // With nowhere to go the document stays where it is, which is why this comes before the
    // removal.
    if (!host)
        return;
    document->removeFromSuperview();
    document->setFrame(landscape ? Rect{0, 0, 320, 320} : Rect{0, 0, 320, 427});
    host->addSubview(document);
}

// ---- Events

void RegistrationViewController::handleEventCallBackWithEvent(int event, int requestId,
                                                              Value const& data) {
    // An event may end the screen, which releases it: keep it until done.
    std::shared_ptr<ViewController> const keep = weak_from_this().lock();
    view();
    switch (event) {
        case MTXEvent::AccountModuleState6Done: {
            // The player may have changed the name since; only the answer to the latest check
            // counts.
            if (requestId != m_MostRecentIsUsernameAvailableRequestId)
                return;
            if (AccountEventData::flagAt(data, "available")) {
                usernameIsAvailable();
                return;
            }
            std::vector<std::string> const suggestions = textsAt(data, "suggestedUsernames");
            // Suggestions add up over all checks, so the player can still pick one from an earlier
            // answer and have it pass the local rules.
            m_UsernameSuggestions.insert(suggestions.begin(), suggestions.end());
            // The player has not touched the name yet, so the first suggestion is taken as
            // available without another request. Setting both members to it makes their lengths
            // equal, which leads usernameIsAvailable to its accepting branch.
            if (!mUsernameEditedByUser && !suggestions.empty()) {
                m_UsernameTypedIn = suggestions.front();
                m_UsernameBeingChecked = suggestions.front();
                usernameIsAvailable();
                return;
            }
            usernameIsNotAvailable(suggestions);
            return;
        }
        case MTXEvent::AccountModuleState6Failed:
            sdk::PRINT_LOG("IsUsernameAvailableError, resultCode(%s)",
                           AccountEventData::logTextAt(data, "errorCode").c_str());
            // The null value passes no code along; the name's state is left as it was.
            if (rootControllerDelegate)
                rootControllerDelegate->showGenericNetworkAlertWithErrorCode(Value());
            return;
        case MTXEvent::OptionalRegistrationFields: {
            // Each answer replaces the earlier list instead of adding to it.
            mOptionalFields.clear();
            Value const* const list = data.find("optionalRegistrationFieldsData");
            if (Value::Array const* const coded = list ? list->asArray() : nullptr) {
                for (Value const& entry : *coded) {
                    // Every entry is an archive of its own, opened with OptionalRegistrationField
                    // as the one class named. An entry that does not open or decode is skipped and
                    // the others still count.
                    std::optional<platform::KeyedDecoder> const decoder =
                        platform::KeyedDecoder::open(entry,
                                                     {OptionalRegistrationField::kClassName});
                    std::optional<OptionalRegistrationField> field =
                        decoder ? OptionalRegistrationField::initWithCoder(*decoder) : std::nullopt;
                    if (field)
                        mOptionalFields.push_back(std::move(*field));
                }
            }
            // An empty list leaves the form as it is.
            if (!mOptionalFields.empty()) {
                hasOptionalFields = true;
                addOptionalFields(mOptionalFields);
            }
            return;
        }
        case MTXEvent::OptionalRegistrationFieldsFailed:
            sdk::PRINT_LOG("No optional fields for this screen, (%s)",
                           AccountEventData::logTextAt(data, "errorCode").c_str());
            // The form goes on without the optional rows, so the rows below the name are laid out
            // directly.
            moveDownRemainingFields(*m_txfUsername);
            return;
        case MTXEvent::IpLocation: {
            // Here the event's data is the country text itself and not a dictionary; any other
            // kind is ignored.
            std::string const* const country = data.asString();
            if (country && !mOptInHasBeenClicked)
                applyDefaultOptInCountry(*country);
            return;
        }
        default:
            // Everything else, such as the answers to requests for documents, is handled apart
            // from the form's own checks.
            handleServerFlowEvent(event, requestId, data);
            return;
    }
}

// ---- Submit

std::optional<std::string> RegistrationViewController::birthDateForAge(
    int years, std::chrono::year_month_day today) {
    using namespace std::chrono;
    // Gives the latest date that fits the age, less one day, or none when the date or the age
    // cannot be used.
    if (!today.ok() || years < 0)
        return std::nullopt;
    // For age 13 on 2024-05-10 this is 2011-05-10, and the day taken off below makes it
    // 2011-05-09, so the player has already turned 13. On 2024-02-29 the result 2011-02-29 does
    // not exist; it becomes 2011-02-28 and then 2011-02-27.
    year_month_day then{today.year() - std::chrono::years{years}, today.month(), today.day()};
    // The 29th of February of a year without one is its last day of February.
    if (!then.ok())
        then = year_month_day{year_month_day_last{then.year(), month_day_last{then.month()}}};
    // The subtraction goes through sys_days, which counts days, so the 1st of January turns into
    // the 31st of December of the year before.
    year_month_day const born{sys_days{then} - days{1}};
    if (!born.ok() || int(born.year()) < 1)
        return std::nullopt;
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(born.year()), unsigned(born.month()),
                  unsigned(born.day()));
    return std::string(text);
}

bool RegistrationViewController::SplitRealName(std::string const& name, std::string& first,
                                               std::string& last) {
    // Trimmed first, so a leading space does not produce an empty first name. "one two three"
    // gives "one" and "two three"; a single word gives an empty last name. The result is false
    // only when nothing is left.
    std::string const whole = tessel_form::trimmed(name);
    size_t const space = whole.find(' ');
    first = whole.substr(0, space);
    last = space == std::string::npos ? std::string() : whole.substr(space + 1);
    return !whole.empty();
}

void RegistrationViewController::trackFormError(std::string const& reason) {
    // The flow's source goes along as the second text, or an empty one when no flow is attached.
    std::string const source =
        rootControllerDelegate ? rootControllerDelegate->getTesselSource() : std::string();
    m_calls.logQKServer(TRACK_FORM_ERROR, REGISTRATION_TRACK_TEXT, reason, REGISTRATION_TRACK_TEXT,
                        source);
}

// Checks the whole form before reporting, so the player hears of all problems at once. Nothing is
// registered unless every check passes and the terms have been received.
void RegistrationViewController::actionSignIn() {
    view();
    hideKeyboard();
    int errors = 0;
    int message = 0;
    std::set<std::string> reasons;
    // The message is overwritten each time, which does no harm because it is shown only when there
    // was exactly one refusal. Reasons are a set: passwords that differ and are also too short
    // count as two errors but are tracked once.
    auto const refuse = [&](int key, char const* reason) {
        ++errors;
        message = key;
        reasons.insert(reason);
    };
    TESSEL_Utilities const& rules = *TESSEL_Utilities::sharedInstance();

    std::optional<std::string> birthDate;
    std::string const age = m_txfDateofBirth->text();
    // These tests also guard the std::stoi below: it sees one or two ASCII digits, so it cannot
    // throw or overflow.
    if (age.empty() || length(age) > AGE_MAX_LENGTH || !rules.isValidAgeCharacters(age) ||
        !std::all_of(age.begin(), age.end(), isDigit)) {
        refuse(TESSEL_ERROR_ENTER_VALID_AGE_STR, REASON_DOB);
        // Only an unreadable age is cleared; a readable one that is too low stays in the field.
        m_txfDateofBirth->setText(std::string());
    } else if (int const years = std::stoi(age); years <= YOUNGEST_REFUSED_AGE) {
        refuse(TESSEL_ERROR_YOU_DO_NOT_MEET_AGE_REQ_STR, REASON_DOB);
    } else if (!(birthDate = birthDateForAge(years, m_calls.today()))) {
        refuse(TESSEL_ERROR_DATE_OF_BIRTH_REQUIRED_STR, REASON_DOB);
    }

    std::string const& password = m_txfPassword->text();
    if (password != m_txfPasswordVerify->text()) {
        refuse(TESSEL_ERROR_PASSWORD_DO_NOT_MATCH_STR, REASON_PASSWORD);
        showStatus(*m_lblConfirmError, *m_imvConfirmOk, TESSEL_ERROR_PASSWORD_DO_NOT_MATCH_STR);
        m_lblConfirmError->setHidden(false);
    }
    // Checked even after a mismatch, so a short password that also differs counts as two errors
    // and gets the common message.
    if (!tessel_form::isPasswordLengthValid(password))
        refuse(TESSEL_ERROR_PASSWORD_RESTRICTIONS_STR, REASON_PASSWORD);
    else if (!rules.isValidPasswordCharacters(password))
        refuse(TESSEL_ERROR_PASSWORD_INVALID_STR, REASON_PASSWORD);

    if (!tosOn)
        refuse(TESSEL_ERROR_MUST_AGREE_TOS_AND_PP_STR, REASON_TOS);

    std::string const& name = m_txfUsername->text();
    size_t const nameUnits = length(name);
    // A chain, so the name adds at most one error. A name the server suggested is excused from the
    // length limits but not from the character check.
    if (name.empty())
        refuse(TESSEL_ERROR_ENTER_USERNAME_STR, REASON_USER_ID);
    else if ((nameUnits < USERNAME_MIN_LENGTH || nameUnits > USERNAME_MAX_LENGTH) &&
             !isUsernameInSuggestions(name))
        refuse(TESSEL_ERROR_USERNAME_RESTRICTIONS_STR, REASON_USER_ID);
    else if (!rules.isValidUsernameCharacters(name))
        refuse(TESSEL_ERROR_USERNAME_NOT_ALLOWED_STR, REASON_USER_ID);
    else if (mUsernameAvailable == USERNAME_NOT_AVAILABLE && !m_UsernameBeingChecked)
        refuse(TESSEL_ERROR_USERNAME_NOT_AVAILABLE_STR, REASON_USER_ID);

    if (hasOptionalFields && m_txfRealname) {
        std::string const& realName = m_txfRealname->text();
        // The real name may be left empty: this test is skipped, and both parts below come out
        // empty and pass the length limit.
        if (!realName.empty() && !rules.isValidRealnameCharacters(realName))
            refuse(TESSEL_ERROR_REAL_NAME_INVALID_CHARACTERS, REASON_USER_ID);
        std::string first;
        std::string last;
        SplitRealName(realName, first, last);
        if (length(first) > REAL_NAME_PART_MAX_LENGTH || length(last) > REAL_NAME_PART_MAX_LENGTH)
            refuse(TESSEL_ERROR_REAL_NAME_TOO_LONG, REASON_USER_ID);
    }

    if (errors > 0) {
        if (rootControllerDelegate)
            rootControllerDelegate->showAlert(TESSEL_Text(
                errors == 1 ? message : TESSEL_ERROR_REGISTRATION_MISSING_MULTIPLE_ITEMS_STR));
        for (std::string const& reason : reasons)
            trackFormError(reason);
        return;
    }
    if (!m_TOSVersion) {
        // The player agreed to terms the form never received: an account registered with no
        // terms version would hold no agreement. Say so and ask for the terms again.
        if (rootControllerDelegate)
            rootControllerDelegate->showGenericNetworkAlertWithErrorCode(Value());
        m_TOSSilentGetRequestId = m_calls.getDocument("tos");
        return;
    }
    // Without optional rows both members keep the empty state viewDidLoad gave them. With them, a
    // missing field is stored as an empty text.
    if (hasOptionalFields) {
        m_RealName = m_txfRealname ? m_txfRealname->text() : std::string();
        m_PhoneNumber = m_txfPhoneNumber ? m_txfPhoneNumber->text() : std::string();
    }
    sendRegistration(*birthDate);
}
