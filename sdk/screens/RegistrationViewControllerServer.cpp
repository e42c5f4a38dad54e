// The sign-up form's side of the servers: the registration request once the form has checked
// what the player typed, the registration's answers with their messages and tracking reasons,
// the optional profile data sent after it, the new account's default privacy, and the legal
// documents with the terms version the registration carries. The password goes only into the
// request: no copy is kept and none is logged.
#include "sdk/screens/RegistrationViewController.h"

#include "platform/foundation/Json.h"
#include "sdk/core/CoreLog.h"
#include "sdk/requests/QKMTX_TESSELModule.h"
#include "sdk/requests/SignInChains.h"
#include "sdk/screens/AccountEventData.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/screens/TESSEL_Utilities.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using platform::Value;

namespace {

// The optional profile fields as their tracking names them.
constexpr char FIELD_REAL_NAME[] = "1";
constexpr char FIELD_PHONE[] = "2";
constexpr char FIELD_GENDER[] = "3";
constexpr char FILLED_IN[] = "Filled In";
constexpr char NOT_FILLED_IN[] = "Not Filled In";

constexpr char STATUS_ACTIVE[] = "ACTIVE";
constexpr char TERMS_KINDS[][20] = {"termsandconditions", "webterms"};
constexpr char PRIVACY_KIND[] = "webprivacy";

struct RegistrationRefusal {
    int highest;  // the codes from lowest to highest, both included
    int lowest;
    int message;
    char const* reason;
};

// The account server's refusals of a registration; any code not here gets the generic
// network error and an empty reason.
constexpr RegistrationRefusal REFUSALS[] = {
    {-20090, -20090, TESSEL_ERROR_TOO_MANY_ATTEMPTS, "Too many attempts"},
    {-20086, -20086, TESSEL_ERROR_REAL_NAME_TOO_LONG, ""},
    {-20069, -20069, TESSEL_ERROR_TOS_TOO_LONG_STR, "TOS not accepted"},
    {-20068, -20068, TESSEL_ERROR_MUST_AGREE_TOS_AND_PP_STR, "TOS not accepted"},
    {-20066, -20067, TESSEL_ERROR_YOU_DO_NOT_MEET_AGE_REQ_STR, "Invalid DOB"},
    {-20065, -20065, TESSEL_ERROR_DATE_OF_BIRTH_INVALID_STR, "Invalid DOB"},
    {-20064, -20064, TESSEL_ERROR_DATE_OF_BIRTH_REQUIRED_STR, "Invalid DOB"},
    {-20063, -20063, TESSEL_ERROR_DUPLICATE_PASSWORDS_AND_COMBOS_STR, "Invalid Password"},
    {-20062, -20062, TESSEL_ERROR_PASSWORD_CONTAIN_SPACES_STR, "Invalid Password"},
    {-20061, -20061, TESSEL_ERROR_PASSWORD_INVALID_STR, "Invalid Password"},
    {-20059, -20060, TESSEL_ERROR_PASSWORD_RESTRICTIONS_STR, "Invalid Password"},
    {-20058, -20058, TESSEL_ERROR_PASSWORD_REQUIRED_STR, "Invalid Password"},
    {-20056, -20056, TESSEL_ERROR_EMAIL_ALREADY_EXISTS_STR, ""},
    {-20055, -20055, TESSEL_ERROR_EMAIL_REQUIRED_STR, "Invalid User ID"},
    {-20054, -20054, TESSEL_ERROR_DOMAIN_INVALID_STR, "Invalid User ID"},
    {-20053, -20053, TESSEL_ERROR_ENTER_VALID_EMAIL_STR, "Invalid User ID"},
    {-20052, -20052, TESSEL_ERROR_USERNAME_NOT_ALLOWED_STR, "Invalid User ID"},
    {-20050, -20051, TESSEL_ERROR_USERNAME_RESTRICTIONS_STR, "Invalid User ID"},
    {-20049, -20049, TESSEL_ERROR_USERNAME_NOT_AVAILABLE_STR, "Invalid User ID"},
    {-20048, -20048, TESSEL_ERROR_PASSWORD_REQUIRED_STR, "Invalid User ID"},
    {-20045, -20045, TESSEL_ERROR_EMAIL_FORMAT_INVALID_STR, "Invalid User ID"},
    {-20043, -20043, TESSEL_ERROR_DATE_OF_BIRTH_INVALID_STR, "Invalid User ID"},
};

// The row of the data's "errorCode"; null for a code without one (or no code at all).
RegistrationRefusal const* refusalOf(Value const& data) {
    if (!AccountEventData::valueAt(data, "errorCode"))
        return nullptr;
    int64_t const code = AccountEventData::integerAt(data, "errorCode");
    for (RegistrationRefusal const& row : REFUSALS) {
        if (code >= row.lowest && code <= row.highest)
            return &row;
    }
    return nullptr;
}

std::optional<std::string> textAt(Value const& data, char const* key) {
    Value const* const found = AccountEventData::valueAt(data, key);
    std::string const* const text = found ? found->asString() : nullptr;
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

// The parts of a document's version, as "/" separates them.
std::vector<std::string> versionParts(std::string const& version) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t const slash = version.find('/', start);
        parts.push_back(version.substr(start, slash == std::string::npos ? slash : slash - start));
        if (slash == std::string::npos)
            return parts;
        start = slash + 1;
    }
}

// The flow's steps after each answer; the form's fields are its own, its requests go through
// its calls.
class ServerFlow {
public:
    explicit ServerFlow(RegistrationViewController& form)
        : m_form(form), m_calls(form.calls()), m_root(form.rootControllerDelegate) {}

    void registered(int requestId, Value const& data) {
        sdk::PRINT_LOG("RegisterTesselUserDone, resultCode(%s)",
                       AccountEventData::logTextAt(data, "resultCode").c_str());
        if (!m_root)
            return;
        m_root->dismissLoadingAlert();
        m_root->showLoadingAlert(TESSEL_Text(TESSEL_ERROR_RETRIEVING_STR), requestId);
        if (m_form.hasOptionalFields)
            sendOptionalProfile();
        m_root->logTESSELTrackingFunnelEvent("Regist. Success", 2, "2");
        m_form.setDefaultPrivacy();
        // With optional fields the flow ends when the profile's answer comes.
        if (!m_form.hasOptionalFields)
            finishAsNewUser(nullptr);
    }

    void refused(Value const& data) {
        sdk::PRINT_LOG("RegisterTesselError, resultCode(%s)",
                       AccountEventData::logTextAt(data, "errorCode").c_str());
        if (!m_root)
            return;
        track(RegistrationViewController::TRACK_FORM_ERROR, REGISTRATION_TRACK_TEXT,
              m_form.getRegisterTesselUserErrorString(data), REGISTRATION_TRACK_TEXT,
              m_root->getTesselSource());
        m_root->dismissLoadingAlert();
        // The form keeps what the player typed, to mend and send again.
        m_form.handleRegisterTesselUserError(data);
    }

    void profileChanged() {
        sdk::PRINT_LOG("Change User Profile Done!");
        if (!m_root)
            return;
        m_root->dismissLoadingAlert();
        finishAsNewUser(nullptr);
    }

    void profileChangeFailed(Value const& data) {
        if (!m_root)
            return;
        m_root->dismissLoadingAlert();
        sdk::PRINT_LOG("Error Changing User Profile, ResultCode(%s)",
                       sdk::MaskSecrets(platform::writeJson(data).value_or("(null)")).c_str());
        // The account exists all the same: the flow ends as a new user and hands the error on.
        finishAsNewUser(&data);
    }

    void documentReceived(int requestId, Value const& data) {
        sdk::PRINT_LOG("GetDocumentDone, resultCode(%s)",
                       AccountEventData::logTextAt(data, "resultCode").c_str());
        std::optional<std::string> const content = textAt(data, "content");
        std::optional<std::string> const version = textAt(data, "version");
        if (!content || !version) {
            // Nothing to keep or show: the answer counts as a failed fetch.
            documentFailed(data);
            return;
        }
        std::vector<std::string> const parts = versionParts(*version);
        std::optional<std::string>* kept = &m_form.m_LicenseText;
        if (std::find(std::begin(TERMS_KINDS), std::end(TERMS_KINDS), parts[0]) !=
            std::end(TERMS_KINDS)) {
            // The registration carries the whole version.
            m_form.m_TOSVersion = *version;
            m_form.m_TOSCountry = parts.size() > 1 ? parts[1] : std::string();
            m_form.m_TOSLanguage = parts.size() > 2 ? parts[2] : std::string();
            kept = &m_form.m_TOSText;
        } else if (parts[0] == PRIVACY_KIND) {
            kept = &m_form.m_PrivacyText;
        }
        *kept = *content;
        if (requestId == m_form.m_TOSSilentGetRequestId) {
            m_form.m_TOSSilentGetRequestId = -1;
            return;
        }
        if (!m_root)
            return;
        m_root->dismissLoadingAlert();
        m_form.displayHTMLModalView(*content);
    }

    void documentFailed(Value const& data) {
        sdk::PRINT_LOG("GetDocumentError, resultCode(%s)",
                       AccountEventData::logTextAt(data, "errorCode").c_str());
        if (!m_root)
            return;
        m_root->dismissLoadingAlert();
        m_root->showGenericNetworkAlertWithErrorCode(Value());
    }

private:
    void track(int eventId, int keyType1, std::string const& value1, int keyType2,
               std::string const& value2) {
        if (m_calls.logQKServer)
            m_calls.logQKServer(eventId, keyType1, value1, keyType2, value2);
    }

    void trackField(char const* field, bool filledIn) {
        track(RegistrationViewController::TRACK_OPTIONAL_FIELD,
              RegistrationViewController::TRACK_OPTIONAL_FIELD_KIND, field, REGISTRATION_TRACK_TEXT,
              filledIn ? FILLED_IN : NOT_FILLED_IN);
    }

    void sendOptionalProfile() {
        IdentityUserProfile profile;
        profile.gender = m_form.genderMale     ? 0
                         : m_form.genderFemale ? 1
                                               : IdentityUserProfile::GENDER_NOT_SET;
        trackField(FIELD_GENDER, m_form.genderMale || m_form.genderFemale);

        std::string first;
        std::string last;
        RegistrationViewController::SplitRealName(m_form.m_RealName.value_or(std::string()), first,
                                                  last);
        trackField(FIELD_REAL_NAME, !first.empty() || !last.empty());
        profile.first_name = first;
        profile.last_name = last;

        std::string mobile = m_form.m_PhoneNumber.value_or(std::string());
        if (!mobile.empty()) {
            // A number that is not ten digits goes out as typed.
            if (std::optional<std::string> formatted =
                    TESSEL_Utilities::sharedInstance()->formatPhoneNumber(mobile))
                mobile = std::move(*formatted);
        }
        trackField(FIELD_PHONE, !mobile.empty());
        profile.mobileNumber = mobile;
        if (m_calls.changeUserProfile)
            m_calls.changeUserProfile(profile);
    }

    void finishAsNewUser(Value const* error) {
        Value parameters = Value::dictionary();
        parameters.set(RegistrationParameter::NEW_USER, "YES");
        if (error)
            parameters.set(RegistrationParameter::ERROR_DICTIONARY, *error);
        m_root->gotoScreen(REGISTRATION_SCREEN_DONE, parameters);
    }

    RegistrationViewController& m_form;
    RegistrationFormCalls const& m_calls;
    RegistrationViewControllerProtocol* const m_root;
};

}  // namespace

void RegistrationViewController::sendRegistration(std::string const& birthDate) {
    RegistrationViewControllerProtocol* const root = rootControllerDelegate;
    if (!root || !m_calls.registerTesselUser)
        return;
    view();
    Value registration = Value::dictionary();
    registration.set("userName", m_txfUsername->text());
    registration.set("email", m_lblEmailId->text());
    registration.set("password", m_txfPassword->text());
    registration.set("birthDate", birthDate);
    // Without the terms the request goes out with no version.
    if (m_TOSVersion)
        registration.set("tosVersion", *m_TOSVersion);
    registration.set("status", STATUS_ACTIVE);
    registration.set("globalOptIn", optInOn);
    registration.set("thirdPartyOptIn", false);
    int const requestId = m_calls.registerTesselUser(registration);
    // The request keeps its own copy for as long as it needs one; this one goes now.
    if (std::string const* password = registration.find("password")->asString())
        wipeSecret(const_cast<std::string&>(*password));
    root->showLoadingAlert(TESSEL_Text(TESSEL_LOGIN_REGISTERING_NEW_USER_STR), requestId);
}

bool RegistrationViewController::handleServerFlowEvent(int event, int requestId,
                                                       Value const& data) {
    // Ending the flow replaces this screen: keep it until the event is handled.
    std::shared_ptr<ViewController> const keep = shared_from_this();
    view();
    ServerFlow flow(*this);
    switch (event) {
        case MTXEvent::RegistrationDone:
            flow.registered(requestId, data);
            return true;
        case MTXEvent::RegistrationFailed:
            flow.refused(data);
            return true;
        case MTXEvent::ProfileChanged:
            flow.profileChanged();
            return true;
        case MTXEvent::ProfileChangeFailed:
            flow.profileChangeFailed(data);
            return true;
        case MTXEvent::DocumentReady:
            flow.documentReceived(requestId, data);
            return true;
        case MTXEvent::DocumentFailed:
            flow.documentFailed(data);
            return true;
        default:
            return false;
    }
}

std::string RegistrationViewController::getRegisterTesselUserErrorString(Value const& data) const {
    RegistrationRefusal const* const refusal = refusalOf(data);
    return refusal ? refusal->reason : "";
}

void RegistrationViewController::handleRegisterTesselUserError(Value const& data) {
    RegistrationViewControllerProtocol* const root = rootControllerDelegate;
    if (!root)
        return;
    if (RegistrationRefusal const* const refusal = refusalOf(data)) {
        root->showAlert(TESSEL_Text(refusal->message), std::nullopt);
        return;
    }
    Value const* const code = AccountEventData::valueAt(data, "errorCode");
    root->showGenericNetworkAlertWithErrorCode(code ? *code : Value());
}

void RegistrationViewController::setDefaultPrivacy() {
    // Kept as the servers expect it: a new account's profile and address are seen by everyone
    // until the player changes them. The answers go to the social data layer.
    if (m_calls.setProfilePrivacy)
        m_calls.setProfilePrivacy(MTX_UserRelationEveryone);
    if (m_calls.changeEmailVisibility)
        m_calls.changeEmailVisibility(MTX_UserRelationEveryone);
}
