// The sign-up form's server flow: the registration request it sends, every refusal code's
// message and tracking reason, the registration's success with and without the optional
// profile rows, the profile update's two answers, the legal documents with the terms version
// and the silent terms fetch, answers that lack their keys, a registration through the SDK
// against the account fake with no password in any log line, and a new player who signs up
// from the social UI and is welcomed on the friend finder.
#include "sdk/screens/RegistrationViewController.h"

#include "content/BundleBuilder.h"
#include "content/demo/SocialAccountPictures.h"
#include "content/demo/SocialBarPictures.h"
#include "content/demo/SocialPictures.h"
#include "content/demo/SocialPopupPictures.h"
#include "content/demo/SocialRootPictures.h"
#include "content/demo/SocialSignUpPictures.h"
#include "content/demo/SocialTexts.h"
#include "peers/LeaderboardFake.h"
#include "platform/app/AppWindow.h"
#include "platform/ui/DeviceFacts.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/SocialApi.h"
#include "sdk/screens/EnterEmailViewController.h"
#include "sdk/screens/RegistrationController.h"
#include "sdk/screens/TESSELUIMainViewController.h"
#include "sdk/screens/TESSEL_PopupMessageManager.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/screens/TESSEL_UniversalUtilities.h"
#include "sdk/social/TESSEL_DataManager.h"
#include "support/AccountScreenStage.h"
#include "support/AccountStage.h"
#include "support/BuildPaths.h"
#include "support/SocialTexts.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::Value;
using testsupport::dict;

// The literal is distinctive on purpose of the log test: finding it anywhere in the captured
// output can mean nothing but that the typed password was written there.
constexpr char PASSWORD[] = "Fresh-Pass-42";
constexpr char EMAIL[] = "new.runner@example.com";

// One tracking event as the form logged it.
struct Tracked {
    int eventId = 0;
    int keyType1 = 0;
    std::string value1;
    int keyType2 = 0;
    std::string value2;
    // Member by member equality, so a whole vector of expected events can be compared at once,
    // which checks their number and order as well as their contents.
    bool operator==(Tracked const&) const = default;
};

// GoogleTest finds this operator through the namespace of Tracked and prints the events readably
// when a comparison fails, instead of dumping their bytes.
std::ostream& operator<<(std::ostream& out, Tracked const& t) {
    return out << t.eventId << " " << t.keyType1 << ":" << t.value1 << " " << t.keyType2 << ":"
               << t.value2;
}

// What the form asked of the SDK, each request answered with the next id.
struct Sent {
    // The registration dictionaries as the form built them, copied when the call was made, so
    // later changes to the form's fields do not reach them.
    std::vector<Value> registrations;
    std::vector<IdentityUserProfile> profiles;
    std::vector<int> privacy;
    std::vector<int> emailVisibility;
    std::vector<std::string> documents;
    std::vector<Tracked> tracked;
    // The id the next request will get. The recording calls return nextId++, so right after a
    // request its own id is nextId - 1: if the form's last call got 503, nextId is 504 and a test
    // answers 503.
    int nextId = 500;

    // Picks the events of one id in the order they were logged. Tests ask by id so that other
    // tracking the form does along the way does not disturb their exact comparison.
    std::vector<Tracked> trackedOf(int eventId) const {
        std::vector<Tracked> found;
        for (Tracked const& t : tracked)
            if (t.eventId == eventId)
                found.push_back(t);
        return found;
    }
};

// The lambdas keep a reference to sent, so it must outlive the form that holds these calls. The
// fixture resets its Sent by assignment, which keeps the object in place and the references good.
RegistrationFormCalls recordingCalls(Sent& sent) {
    // Starts from the SDK's own set, so a call that is not replaced below still goes to the SDK. A
    // new call added to the form needs a recording version here if these tests are to stay off the
    // SDK.
    RegistrationFormCalls calls = RegistrationFormCalls::sdk();
    // Uses up an id without recording anything, as do the location and optional-fields calls
    // below. Tests should therefore work from nextId - 1 or the loading popup's id and not count
    // on fixed numbers.
    calls.isUsernameAvailable = [&sent](std::string const&) { return sent.nextId++; };
    calls.getDocument = [&sent](std::string const& type) {
        sent.documents.push_back(type);
        return sent.nextId++;
    };
    calls.getIPLocation = [&sent] { return sent.nextId++; };
    calls.getOptionalRegistrationFields = [&sent](std::string const&) { return sent.nextId++; };
    calls.registerTesselUser = [&sent](Value const& registration) {
        sent.registrations.push_back(registration);
        return sent.nextId++;
    };
    calls.changeUserProfile = [&sent](IdentityUserProfile const& profile) {
        sent.profiles.push_back(profile);
        return sent.nextId++;
    };
    calls.setProfilePrivacy = [&sent](int audience) {
        sent.privacy.push_back(audience);
        return sent.nextId++;
    };
    calls.changeEmailVisibility = [&sent](int audience) {
        sent.emailVisibility.push_back(audience);
        return sent.nextId++;
    };
    // Tracking returns no request id and leaves nextId alone, so events logged after a request do
    // not spoil the nextId - 1 rule.
    calls.logQKServer = [&sent](int eventId, int keyType1, std::string const& value1, int keyType2,
                                std::string const& value2) {
        sent.tracked.push_back({eventId, keyType1, value1, keyType2, value2});
    };
    // A fixed country keeps the form's behaviour independent of the machine the tests run on.
    calls.registrationCountry = [] { return std::optional<std::string>("US"); };
    calls.today = [] {
        using namespace std::chrono;
        // A fixed day makes the birth date worked out from a typed age repeatable. With the real
        // date, the exact text expected for an age of 20 would change daily.
        return year_month_day{year{2012}, month{3}, day{1}};
    };
    return calls;
}

class RegistrationServerFlow : public ::testing::Test {
protected:
    // Gives tests with a single form one that is ready to use. Tests that loop over cases call
    // fresh() again for each case, so popups, alerts and requests are counted from zero every
    // time.
    void SetUp() override { fresh(); }

    // A new form for the address, filled in as a player would before submitting.
    void fresh() {
        // Assigned in place and not replaced by a new object, because the fixture's flow reference
        // and the form's delegate pointer both refer to this one.
        stage.flow = testsupport::RecordingRegistration();
        // Must come before the new form loads: loading asks for the terms, and clearing afterwards
        // would lose that request and start the ids over while the form still waits for an old
        // one.
        sent = Sent();
        form = std::make_shared<RegistrationViewController>(recordingCalls(sent));
        form->setRootControllerDelegate(&flow);
        form->view();
        form->setParameters(dict({{"email", EMAIL}}));
        form->m_txfUsername->setText("newrunner");
        form->m_txfPassword->setText(PASSWORD);
        form->m_txfPasswordVerify->setText(PASSWORD);
        // The field takes an age in years, not a date; the form turns it into a birth date when it
        // is submitted.
        form->m_txfDateofBirth->setText("20");
    }
    // Hands an answer straight to the form, with no queue or thread between, so its effects can be
    // checked on the next line.
    void event(int eventId, int requestId, Value const& data) {
        form->handleEventCallBackWithEvent(eventId, requestId, data);
    }
    // The screen 0 the flow ended on, with its parameters; none when it has not ended.
    std::optional<Value> endedWith() const {
        for (auto const& screen : flow.screens)
            if (screen.number == REGISTRATION_SCREEN_DONE)
                return screen.parameters;
        return std::nullopt;
    }

    // The order of these members matters. stage comes before flow, which refers into it, and form
    // comes last so that it is destroyed first, while the delegate and the Sent it points to still
    // exist.
    testsupport::AccountScreenStage stage;
    testsupport::RecordingRegistration& flow = stage.flow;
    Sent sent;
    std::shared_ptr<RegistrationViewController> form;
};

TEST_F(RegistrationServerFlow, TheRequestCarriesTheFormTheOptInAndTheTermsVersionWhenKnown) {
    struct Case {
        char const* name;
        bool optIn;
        // An empty optional stands for terms that have not arrived, in which case the request must
        // carry no version text at all.
        std::optional<std::string> tosVersion;
    };
    Case const cases[] = {
        {"opted in, terms known", true, "termsandconditions/US/en"},
        {"opted out, terms known", false, "webterms/GB/en"},
        {"the terms never arrived", true, std::nullopt},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        form->optInOn = c.optIn;
        form->m_TOSVersion = c.tosVersion;
        // Called directly, past the checks of actionSignIn. That is how the third case can send a
        // request with no terms version, which the submit button refuses to do.
        form->sendRegistration("1999-02-28");
        ASSERT_EQ(sent.registrations.size(), 1u);
        Value const& r = sent.registrations[0];
        EXPECT_EQ(*r.find("userName"), Value("newrunner"));
        EXPECT_EQ(*r.find("email"), Value(EMAIL));
        EXPECT_EQ(*r.find("password"), Value(PASSWORD));
        EXPECT_EQ(*r.find("birthDate"), Value("1999-02-28"));
        EXPECT_EQ(*r.find("status"), Value("ACTIVE"));
        EXPECT_EQ(*r.find("globalOptIn"), Value(c.optIn));
        EXPECT_EQ(*r.find("thirdPartyOptIn"), Value(false));
        // A missing key gives a null pointer, which is mapped to an empty optional. One comparison
        // then covers both the version being sent unchanged and its being left out.
        Value const* const tos = r.find("tosVersion");
        EXPECT_EQ(tos ? tos->toText() : std::nullopt, c.tosVersion);
        ASSERT_EQ(flow.loadings.size(), 1u);
        EXPECT_EQ(flow.loadings[0].title, TESSEL_Text(TESSEL_LOGIN_REGISTERING_NEW_USER_STR));
        // The popup must carry the id of the registration itself, the newest one handed out, since
        // that is the id the answer will come back with.
        EXPECT_EQ(flow.loadings[0].requestId, sent.nextId - 1);
        // The field keeps what the player typed; nothing else of the form holds it.
        EXPECT_EQ(form->m_txfPassword->text(), PASSWORD);
    }
}

TEST_F(RegistrationServerFlow, AValidFormSubmittedSendsTheRegistrationWithItsBirthDate) {
    // Set by hand in place of the fetch's answer. Without a version actionSignIn would send
    // nothing and report a network error.
    form->m_TOSVersion = "termsandconditions/US/en";
    form->tosClicked();
    form->actionSignIn();
    // If one of the form's own checks stops the submission, the alert it raised is printed and
    // tells which field was turned down.
    ASSERT_EQ(sent.registrations.size(), 1u) << flow.lastAlert();
    // Twenty years before 1 March 2012, and a day more.
    EXPECT_EQ(*sent.registrations[0].find("birthDate"), Value("1992-02-29"));
    EXPECT_EQ(*sent.registrations[0].find("tosVersion"), Value("termsandconditions/US/en"));
}

TEST_F(RegistrationServerFlow, AFormSubmittedBeforeTheTermsCameSendsNothingAndAsksForThemAgain) {
    // The terms box ticked while the silent fetch of the terms has not answered (or failed).
    form->tosClicked();
    // A copy, because the recorded list grows when the form asks again; a reference would grow
    // with it and the size check below would compare the list with itself.
    std::vector<std::string> const asked = sent.documents;
    form->actionSignIn();
    EXPECT_TRUE(sent.registrations.empty());
    EXPECT_EQ(flow.networkErrors, 1);
    EXPECT_TRUE(flow.loadings.empty());
    // The terms are asked for again, silently.
    ASSERT_EQ(sent.documents.size(), asked.size() + 1);
    EXPECT_EQ(sent.documents.back(), "tos");
    // The repeated fetch is the newest request, so its id is one less than the next. The form must
    // remember it as the silent fetch, or its answer would be treated as a document the player
    // asked to see.
    int const fetch = sent.nextId - 1;
    EXPECT_EQ(form->m_TOSSilentGetRequestId, fetch);
    // Once they have come, the same form goes out with their version.
    event(MTXEvent::DocumentReady, fetch,
          dict({{"content", "<p>Terms</p>"}, {"version", "webterms/GB/en"}}));
    // Nothing is typed or ticked again in between, which shows that the refused attempt left the
    // fields and the terms box as they were.
    form->actionSignIn();
    ASSERT_EQ(sent.registrations.size(), 1u);
    EXPECT_EQ(*sent.registrations[0].find("tosVersion"), Value("webterms/GB/en"));
}

TEST_F(RegistrationServerFlow, EachRefusalCodeHasItsMessageAndTrackingReason) {
    struct Case {
        // A Value and not an int, because a code may arrive as a number or as text, and the table
        // also needs text that is no number.
        Value code;
        int message;  // -1: the generic network error
        char const* reason;
    };
    // The message and the tracking reason are chosen separately and need not agree: -20048 shows
    // the password-required message but is tracked as "Invalid User ID", and -20086 and -20056
    // have a message but an empty reason. Keep this in mind before merging the two lookups.
    Case const cases[] = {
        {-20090, TESSEL_ERROR_TOO_MANY_ATTEMPTS, "Too many attempts"},
        {-20086, TESSEL_ERROR_REAL_NAME_TOO_LONG, ""},
        {-20069, TESSEL_ERROR_TOS_TOO_LONG_STR, "TOS not accepted"},
        {-20068, TESSEL_ERROR_MUST_AGREE_TOS_AND_PP_STR, "TOS not accepted"},
        {-20067, TESSEL_ERROR_YOU_DO_NOT_MEET_AGE_REQ_STR, "Invalid DOB"},
        {-20066, TESSEL_ERROR_YOU_DO_NOT_MEET_AGE_REQ_STR, "Invalid DOB"},
        {-20065, TESSEL_ERROR_DATE_OF_BIRTH_INVALID_STR, "Invalid DOB"},
        {-20064, TESSEL_ERROR_DATE_OF_BIRTH_REQUIRED_STR, "Invalid DOB"},
        {-20063, TESSEL_ERROR_DUPLICATE_PASSWORDS_AND_COMBOS_STR, "Invalid Password"},
        {-20062, TESSEL_ERROR_PASSWORD_CONTAIN_SPACES_STR, "Invalid Password"},
        {-20061, TESSEL_ERROR_PASSWORD_INVALID_STR, "Invalid Password"},
        {-20060, TESSEL_ERROR_PASSWORD_RESTRICTIONS_STR, "Invalid Password"},
        {-20059, TESSEL_ERROR_PASSWORD_RESTRICTIONS_STR, "Invalid Password"},
        {-20058, TESSEL_ERROR_PASSWORD_REQUIRED_STR, "Invalid Password"},
        {-20056, TESSEL_ERROR_EMAIL_ALREADY_EXISTS_STR, ""},
        {-20055, TESSEL_ERROR_EMAIL_REQUIRED_STR, "Invalid User ID"},
        {-20054, TESSEL_ERROR_DOMAIN_INVALID_STR, "Invalid User ID"},
        {-20053, TESSEL_ERROR_ENTER_VALID_EMAIL_STR, "Invalid User ID"},
        {-20052, TESSEL_ERROR_USERNAME_NOT_ALLOWED_STR, "Invalid User ID"},
        {-20051, TESSEL_ERROR_USERNAME_RESTRICTIONS_STR, "Invalid User ID"},
        {-20050, TESSEL_ERROR_USERNAME_RESTRICTIONS_STR, "Invalid User ID"},
        {-20049, TESSEL_ERROR_USERNAME_NOT_AVAILABLE_STR, "Invalid User ID"},
        {-20048, TESSEL_ERROR_PASSWORD_REQUIRED_STR, "Invalid User ID"},
        {-20045, TESSEL_ERROR_EMAIL_FORMAT_INVALID_STR, "Invalid User ID"},
        {-20043, TESSEL_ERROR_DATE_OF_BIRTH_INVALID_STR, "Invalid User ID"},
        // The servers send codes as text too.
        {"-20049", TESSEL_ERROR_USERNAME_NOT_AVAILABLE_STR, "Invalid User ID"},
        // Codes without a message of their own.
        {-20089, -1, ""},
        {-20087, -1, ""},
        {-20085, -1, ""},
        {-20070, -1, ""},
        {-20057, -1, ""},
        {-20047, -1, ""},
        {-20046, -1, ""},
        {-20044, -1, ""},
        {-20042, -1, ""},
        {-20091, -1, ""},
        {-1, -1, ""},
        {"not a code", -1, ""},
    };
    for (Case const& c : cases) {
        std::string const label = c.code.toText().value_or("?");
        SCOPED_TRACE(label);
        fresh();
        form->sendRegistration("1990-01-01");
        int const id = flow.lastLoadingId();
        // Read after the request went out, so that the check below counts just the dismissal
        // caused by the refusal.
        int const dismissals = flow.dismissals;
        event(MTXEvent::RegistrationFailed, id, dict({{"errorCode", c.code}}));
        EXPECT_EQ(flow.dismissals, dismissals + 1);
        EXPECT_FALSE(flow.loadingShown);
        // The two branches exclude each other: a refusal gives either one network error and no
        // alert, or one alert and no network error. Showing both would put two popups before the
        // player for one failure.
        if (c.message < 0) {
            EXPECT_EQ(flow.networkErrors, 1);
            EXPECT_TRUE(flow.alerts.empty()) << flow.lastAlert();
        } else {
            // An unknown text id could give an empty string on both sides of the comparison below
            // and let it pass without meaning, so the wording must exist first.
            ASSERT_FALSE(TESSEL_Text(c.message).empty()) << "no wording for the message";
            ASSERT_EQ(flow.alerts.size(), 1u);
            EXPECT_EQ(flow.alerts[0].message, TESSEL_Text(c.message));
            // The default error title.
            EXPECT_EQ(flow.alerts[0].title, std::nullopt);
            EXPECT_EQ(flow.networkErrors, 0);
        }
        // The lookup is tried by itself with the same answer, then the logged event is checked. A
        // failure of the second check alone points to the logging and not to the table.
        EXPECT_EQ(form->getRegisterTesselUserErrorString(dict({{"errorCode", c.code}})), c.reason);
        // Comparing with a vector of one also proves that the refusal is logged once. The event is
        // logged even when the reason is empty, and its second value is the source given by the
        // flow.
        EXPECT_EQ(sent.trackedOf(80036),
                  (std::vector<Tracked>{{80036, 15, c.reason, 15, flow.source}}));
        // The form stays as the player filled it, to mend and send again.
        EXPECT_EQ(form->m_txfUsername->text(), "newrunner");
        EXPECT_EQ(form->m_txfPassword->text(), PASSWORD);
        EXPECT_EQ(form->m_txfDateofBirth->text(), "20");
        EXPECT_FALSE(endedWith());
    }
}

TEST_F(RegistrationServerFlow, WithoutOptionalRowsTheRegistrationEndsTheFlowAsANewUser) {
    // hasOptionalFields is left as the form set it, so success takes the short path with no
    // profile update.
    form->sendRegistration("1990-01-01");
    int const id = flow.lastLoadingId();
    event(MTXEvent::RegistrationDone, id, dict({{"resultCode", 0}}));
    ASSERT_EQ(flow.loadings.size(), 2u);
    EXPECT_EQ(flow.loadings[1].title, TESSEL_Text(TESSEL_ERROR_RETRIEVING_STR));
    // The second popup keeps the registration's id, as no new request stands behind it. Code that
    // matches popups to requests must accept the same id twice.
    EXPECT_EQ(flow.loadings[1].requestId, id);
    EXPECT_EQ(flow.dismissals, 1);
    EXPECT_EQ(flow.funnelEvents, (std::vector<testsupport::RecordingRegistration::FunnelEvent>{
                                     {"Regist. Success", 2, "2", flow.funnelType}}));
    // Everyone sees the new account's profile and address.
    EXPECT_EQ(sent.privacy, std::vector<int>{4});
    EXPECT_EQ(sent.emailVisibility, std::vector<int>{4});
    // Without the optional rows there is nothing to save, so neither a profile nor the filled-in
    // tracking may go out.
    EXPECT_TRUE(sent.profiles.empty());
    EXPECT_TRUE(sent.trackedOf(80035).empty());
    // The flow has already ended although the privacy and email visibility requests were not
    // answered: the form sends them and does not wait.
    std::optional<Value> const ended = endedWith();
    ASSERT_TRUE(ended);
    EXPECT_EQ(*ended, dict({{"newuser", "YES"}}));
}

TEST_F(RegistrationServerFlow, WithOptionalRowsTheProfileGoesOutAndItsAnswerEndsTheFlow) {
    struct Case {
        char const* name;
        // Two flags give three outcomes: male is 0, female is 1, and neither is 2, which is
        // tracked as not filled in.
        bool male;
        bool female;
        // Empty optional and empty text are different states of the row, never kept and left
        // blank, but both must give empty names and "Not Filled In".
        std::optional<std::string> realName;
        std::optional<std::string> phone;
        int gender;
        char const* first;
        char const* last;
        char const* mobile;
        // "Filled In" for the real name, the phone and the gender.
        bool nameFilled, phoneFilled, genderFilled;
        bool profileFails;
    };
    // "  Mira Vale Runs " loses its outer spaces and is split at the first inner one, giving
    // "Mira" and "Vale Runs"; "Mira" alone leaves the last name empty. Ten digits are grouped, so
    // 0123456789 becomes (012) 345-6789, while "+44 20 555" goes out as typed.
    Case const cases[] = {
        {"all filled in", true, false, "  Mira Vale Runs ", "0123456789", 0, "Mira", "Vale Runs",
         "(012) 345-6789", true, true, true, false},
        {"female, one name, a number not of ten digits", false, true, "Mira", "+44 20 555", 1,
         "Mira", "", "+44 20 555", true, true, true, false},
        {"nothing filled in", false, false, "", "", 2, "", "", "", false, false, false, false},
        {"never kept", false, false, std::nullopt, std::nullopt, 2, "", "", "", false, false, false,
         true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        // This flag sends the success through the profile update. The four rows below it are set
        // directly, standing in for what the player would have entered.
        form->hasOptionalFields = true;
        form->genderMale = c.male;
        form->genderFemale = c.female;
        form->m_RealName = c.realName;
        form->m_PhoneNumber = c.phone;
        form->sendRegistration("1990-01-01");
        int const id = flow.lastLoadingId();
        event(MTXEvent::RegistrationDone, id, dict({{"resultCode", 0}}));

        ASSERT_EQ(sent.profiles.size(), 1u);
        IdentityUserProfile const& p = sent.profiles[0];
        EXPECT_EQ(p.gender, c.gender);
        EXPECT_EQ(p.first_name, c.first);
        EXPECT_EQ(p.last_name, c.last);
        EXPECT_EQ(p.mobileNumber, c.mobile);
        auto const filled = [](bool yes) { return yes ? "Filled In" : "Not Filled In"; };
        // The order is part of the check: gender with key "3" first, then the name with "1", then
        // the phone with "2".
        EXPECT_EQ(sent.trackedOf(80035), (std::vector<Tracked>{
                                             {80035, 24, "3", 15, filled(c.genderFilled)},
                                             {80035, 24, "1", 15, filled(c.nameFilled)},
                                             {80035, 24, "2", 15, filled(c.phoneFilled)},
                                         }));
        EXPECT_EQ(sent.privacy, std::vector<int>{4});
        EXPECT_EQ(sent.emailVisibility, std::vector<int>{4});
        // The flow waits for the profile's answer, the second loading popup up.
        EXPECT_FALSE(endedWith());
        EXPECT_TRUE(flow.loadingShown);

        // The code is one that has its own message when a registration is refused. Here it must
        // stay silent, which the empty alert list below confirms.
        Value const failure = dict({{"errorCode", "-20086"}});
        // The answer uses the newest id, so the profile change has to be the last request made,
        // after the two visibility calls. Making another request behind it in the form would mean
        // changing the id used here.
        if (c.profileFails)
            event(MTXEvent::ProfileChangeFailed, sent.nextId - 1, failure);
        else
            event(MTXEvent::ProfileChanged, sent.nextId - 1, dict({{"resultCode", 0}}));
        EXPECT_FALSE(flow.loadingShown);
        std::optional<Value> const ended = endedWith();
        ASSERT_TRUE(ended);
        // Both answers end the flow as a new user. A failure is passed on whole under
        // errorDictionary, so the next screen can learn of it without the registration counting as
        // failed.
        EXPECT_EQ(*ended, c.profileFails ? dict({{"newuser", "YES"}, {"errorDictionary", failure}})
                                         : dict({{"newuser", "YES"}}));
        // The account exists whatever the profile's answer: no error is shown.
        EXPECT_TRUE(flow.alerts.empty());
        EXPECT_EQ(flow.networkErrors, 0);
    }
}

TEST_F(RegistrationServerFlow, DocumentsAreKeptByKindAndTheTermsGiveTheirVersionParts) {
    struct Case {
        char const* version;
        char const* kept;  // "tos", "privacy" or "license"
        // Empty optional means the answer was not the terms and the field was left alone; empty
        // text means the terms came with a version that lacks this part. "webterms/FR" gives
        // country "FR" and language "".
        std::optional<std::string> country;
        std::optional<std::string> language;
    };
    // The version is cut at its slashes: "webterms/GB/en/7" gives kind "webterms", country "GB"
    // and language "en", and the fourth part is ignored. A first part that is neither a terms nor
    // a privacy kind, the empty one included, falls to the licence.
    Case const cases[] = {
        {"termsandconditions/US/en", "tos", "US", "en"},
        {"webterms/GB/en/7", "tos", "GB", "en"},
        {"webterms/FR", "tos", "FR", ""},
        {"termsandconditions", "tos", "", ""},
        {"webprivacy/US/en", "privacy", std::nullopt, std::nullopt},
        {"eula/US/en", "license", std::nullopt, std::nullopt},
        {"", "license", std::nullopt, std::nullopt},
        // The kind is the whole first part.
        {"webtermsandmore/US/en", "license", std::nullopt, std::nullopt},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.version);
        fresh();
        // Forgets the terms fetch begun at load, so the answer below belongs to the document the
        // player asked for and must be shown.
        form->m_TOSSilentGetRequestId = -1;
        // The kept values are cleared so that what is found after the answer can have come from
        // that answer alone.
        form->m_TOSVersion.reset();
        form->m_TOSCountry.reset();
        form->m_TOSLanguage.reset();
        form->m_TOSText.reset();
        form->m_PrivacyText.reset();
        form->m_LicenseText.reset();
        // The licence button is used for all the kinds on purpose: the answer's version decides
        // where the text is kept, not the button that asked for it.
        form->actionLicense();
        int const id = flow.lastLoadingId();
        std::string const html = std::string("<p>") + c.kept + "</p>";
        event(MTXEvent::DocumentReady, id,
              dict({{"resultCode", 0}, {"content", html}, {"version", c.version}}));
        // A std::string, so that the comparisons below compare characters and not the addresses of
        // two literals.
        std::string const kind = c.kept;
        EXPECT_EQ(form->m_TOSText, kind == "tos" ? std::optional<std::string>(html) : std::nullopt);
        EXPECT_EQ(form->m_PrivacyText,
                  kind == "privacy" ? std::optional<std::string>(html) : std::nullopt);
        EXPECT_EQ(form->m_LicenseText,
                  kind == "license" ? std::optional<std::string>(html) : std::nullopt);
        EXPECT_EQ(form->m_TOSVersion,
                  kind == "tos" ? std::optional<std::string>(c.version) : std::nullopt);
        EXPECT_EQ(form->m_TOSCountry, c.country);
        EXPECT_EQ(form->m_TOSLanguage, c.language);
        // Asked for, so shown.
        EXPECT_FALSE(flow.loadingShown);
        ASSERT_NE(form->webViewController, nullptr);
        EXPECT_EQ(flow.networkErrors, 0);
    }
}

TEST_F(RegistrationServerFlow, TheSilentTermsFetchKeepsTheTermsAndShowsNothing) {
    // Loading the form has already asked for the terms, once, before the player did anything.
    ASSERT_EQ(sent.documents, std::vector<std::string>{"tos"});
    int const silent = form->m_TOSSilentGetRequestId;
    // Ids of pending fetches are not negative; -1 means that no silent fetch is under way. Without
    // this check the event below could be delivered under the idle value.
    ASSERT_GE(silent, 0);
    int const dismissals = flow.dismissals;
    event(MTXEvent::DocumentReady, silent,
          dict({{"content", "<p>terms</p>"}, {"version", "termsandconditions/DE/de"}}));
    // Back to idle, so a later answer is no longer mistaken for the silent one.
    EXPECT_EQ(form->m_TOSSilentGetRequestId, -1);
    EXPECT_EQ(form->m_TOSText, "<p>terms</p>");
    EXPECT_EQ(form->m_TOSVersion, "termsandconditions/DE/de");
    EXPECT_EQ(form->m_TOSCountry, "DE");
    EXPECT_EQ(form->m_TOSLanguage, "de");
    EXPECT_EQ(form->webViewController, nullptr);
    // No popup was put up for the silent fetch, so none may be taken down: a dismissal here could
    // close one that belongs to another request.
    EXPECT_EQ(flow.dismissals, dismissals);
    EXPECT_EQ(flow.networkErrors, 0);

    // The kept terms go out with the registration and open without a second fetch.
    form->sendRegistration("1990-01-01");
    ASSERT_EQ(sent.registrations.size(), 1u);
    EXPECT_EQ(*sent.registrations[0].find("tosVersion"), Value("termsandconditions/DE/de"));
    form->actionTOS();
    // The list still holds the single request made at load, so the page was opened from the kept
    // text.
    EXPECT_EQ(sent.documents, std::vector<std::string>{"tos"});
    EXPECT_NE(form->webViewController, nullptr);
}

TEST_F(RegistrationServerFlow, AnAnswerWithoutItsKeysGivesTheGenericNetworkError) {
    struct Case {
        char const* name;
        int eventId;
        // The whole payload, which lets a case send a plain text or a null value where the form
        // expects a dictionary.
        Value data;
    };
    Case const cases[] = {
        {"a document without content", MTXEvent::DocumentReady, dict({{"version", "webprivacy"}})},
        {"a document without version", MTXEvent::DocumentReady, dict({{"content", "<p>x</p>"}})},
        {"a document's content not text", MTXEvent::DocumentReady,
         dict({{"content", 7}, {"version", "webprivacy"}})},
        {"a document that is no dictionary", MTXEvent::DocumentReady, Value("oops")},
        {"a document's failure", MTXEvent::DocumentFailed, dict({{"errorCode", "-1"}})},
        {"a refusal without its code", MTXEvent::RegistrationFailed, dict({{"resultCode", -1}})},
        {"a refusal that is no dictionary", MTXEvent::RegistrationFailed, Value()},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        // With the load's fetch forgotten, a bad document counts as the answer to the player's own
        // request and must be reported, not passed over quietly.
        form->m_TOSSilentGetRequestId = -1;
        // The refusal cases use this request as well: their event comes under the privacy
        // request's id, and the event id tells the form which kind of answer it is reading.
        form->actionPrivacy();
        int const id = flow.lastLoadingId();
        event(c.eventId, id, c.data);
        // Exactly one error for each bad answer. The checks after it show that nothing half-read
        // was kept, no page was opened and the flow did not move on.
        EXPECT_EQ(flow.networkErrors, 1);
        EXPECT_FALSE(flow.loadingShown);
        EXPECT_TRUE(flow.alerts.empty());
        EXPECT_EQ(form->m_PrivacyText, std::nullopt);
        EXPECT_EQ(form->m_LicenseText, std::nullopt);
        EXPECT_EQ(form->webViewController, nullptr);
        EXPECT_FALSE(endedWith());
    }
}

// ---- Against the account fake, through the SDK's own requests

TEST(RegistrationWithTheAccountFake, ARegistrationReachesTheServerAndNoLogLineHoldsThePassword) {
    testsupport::AccountStage stage;
    // Nothing below can work if the fake did not start, so the test stops here and gives the
    // fake's own reason.
    ASSERT_TRUE(stage.started) << stage.accounts->startFailure();
    // The sign-in that follows a registration ends with the leaderboard service's session,
    // which knows no account of the account fake: its key is scripted.
    stage.sdk.answerXml("token", "<Token><sessionKey>5e55</sessionKey><expirationDate>" +
                                     peers::LeaderboardFake::lifetimeText(3600) +
                                     "</expirationDate></Token>");
    stage.sdk.recorder.registerClient(REGISTRATION_CLIENT);
    testsupport::RecordingRegistration flow;
    // Capturing starts before debug logging is turned on and before the form exists, so the lines
    // of the form's loading are searched too.
    testing::internal::CaptureStderr();
    sdk::SetDebugEnabled(true);

    // Built without recording calls, so this form talks to the SDK, whose requests go to the fake.
    auto form = std::make_shared<RegistrationViewController>();
    form->setRootControllerDelegate(&flow);
    form->view();
    form->setParameters(dict({{"email", EMAIL}}));
    // The terms fetched at load: their version goes with the registration.
    int const terms = form->m_TOSSilentGetRequestId;
    // No event loop feeds the form here. The test waits for the answer to one id and passes its
    // events on by hand, in the order they came.
    for (testsupport::SdkEvent const& event : stage.answerTo(terms))
        form->handleEventCallBackWithEvent(event.eventId, event.requestId, event.payload);
    // The submission below depends on this version: without it the form would send nothing.
    EXPECT_EQ(form->m_TOSVersion, "termsandconditions/US/en");
    form->m_txfUsername->setText("newrunner");
    form->m_txfPassword->setText(PASSWORD);
    form->m_txfPasswordVerify->setText(PASSWORD);
    form->m_txfDateofBirth->setText("20");
    form->tosClicked();
    form->actionSignIn();
    // The id below is taken from a loading popup, so there must be one. If the form turned the
    // entry down, its alert is printed.
    ASSERT_FALSE(flow.loadings.empty()) << flow.lastAlert();
    int const id = flow.lastLoadingId();
    for (testsupport::SdkEvent const& event : stage.answerTo(id))
        form->handleEventCallBackWithEvent(event.eventId, event.requestId, event.payload);
    // The form goes before the capture ends, so that whatever its destruction logs is searched as
    // well. Its delegate, flow, is still alive at this point.
    form.reset();

    sdk::SetDebugEnabled(false);
    // Ends the capture and returns the text, which can be taken once; output after this line goes
    // to the real stderr again.
    std::string const log = testing::internal::GetCapturedStderr();

    std::vector<testsupport::PeerRequest> const registrations =
        stage.sdk.requestsTo("registerUser");
    ASSERT_EQ(registrations.size(), 1u);
    std::string const& body = registrations[0].body;
    // The body is searched as text, so this also fixes the JSON spacing: no blanks around the
    // colon.
    EXPECT_NE(body.find(R"("userName":"newrunner")"), std::string::npos) << body;
    EXPECT_NE(body.find(EMAIL), std::string::npos) << body;
    EXPECT_NE(body.find(R"("status":"ACTIVE")"), std::string::npos) << body;
    EXPECT_NE(body.find(R"("tosVersion":"termsandconditions/US/en")"), std::string::npos) << body;
    ASSERT_FALSE(flow.screens.empty()) << flow.lastAlert();
    EXPECT_EQ(flow.screens.back().number, REGISTRATION_SCREEN_DONE);
    EXPECT_EQ(*flow.screens.back().parameters.find("newuser"), Value("YES"));
    // Guards the check that follows. An empty log would hold no password either, so the log must
    // first be shown to contain the registration's own event.
    EXPECT_NE(log.find("RegisterTesselUserDone"), std::string::npos) << "nothing was logged";
    EXPECT_EQ(log.find(PASSWORD), std::string::npos) << log;
}

}  // namespace

// ---- From the social UI: a new player signs up and is welcomed

// Stands in for the Friends screen: remembers being asked for the friend finder.
class FriendsStandIn : public TESSELUIViewController, public TESSEL_FriendsScreenOps {
public:
    std::string getNavTitle() override { return "Friends"; }
    // Counts the calls instead of noting that there was one, so the test can tell a single opening
    // from a repeated one.
    void showFriendFinder() override { ++finderShown; }
    void leftTabPressed() override {}
    void resetInfoForPrivacy() override {}
    int finderShown = 0;

protected:
    void loadView() override {
        setView(std::make_shared<platform::ui::View>(platform::ui::Rect{0, 0, 320, 400}));
    }
};

// Puts back what the social UI's test changes of the process's shared state.
struct SocialUIRestorer {
    // The device facts are saved in the initialiser, before the body replaces them; saved any
    // later, the phone's facts would be restored as the old ones.
    SocialUIRestorer() : previousDevice(platform::ui::deviceFacts()) {
        platform::ui::setDeviceFacts(platform::ui::DeviceFacts::phone());
        // Drops a data manager left by an earlier test, so the sign-up starts without its friends
        // or player.
        TESSEL_DataManager::releaseSharedInstance();
    }
    ~SocialUIRestorer() {
        // Replaces the test's factory with an empty one. That factory refers to a local variable
        // of the test, which is gone by now, so it must not stay registered for later tests.
        RegisterTESSELScreenClass("TESSEL_FriendsViewController", {});
        TESSEL_PopupMessageManager::freeSharedInstance();
        TESSEL_DataManager::releaseSharedInstance();
        TESSEL_StringManager::getSharedInstance()->setLanguage(TESSEL_StringManager::LANGUAGE_NONE);
        TESSEL_StringManager::resetLanguage();
        platform::ui::setDeviceFacts(previousDevice);
    }
    platform::ui::DeviceFacts previousDevice;
};

TEST(SignUpFromTheSocialUI, ANewPlayerLandsOnAddFriendsWithTheAccountCreatedPopup) {
    // Declared first so that it is destroyed last, after the UI, the window and the stage that
    // still use the shared objects it releases.
    SocialUIRestorer const restorer;
    testsupport::AccountStage stage;
    ASSERT_TRUE(stage.started) << stage.accounts->startFailure();
    content::BundleBuilder bundle(testsupport::demoSourcesFolder(),
                                  stage.sdk.folders.bundle().path());
    content::demo::social::writeSocialPictures(bundle);
    content::demo::social::writeSocialBarPictures(bundle);
    content::demo::social::writeSocialPopupPictures(bundle);
    content::demo::social::writeSocialRootPictures(bundle);
    content::demo::social::writeSocialAccountPictures(bundle);
    content::demo::social::writeSocialSignUpPictures(bundle);
    content::demo::social::writeSocialTexts(bundle);
    // Checked before the UI starts, because a picture or text that could not be written would
    // otherwise show up later as a puzzling failure on some screen.
    ASSERT_TRUE(bundle.errors().empty());
    TESSEL_StringManager* const texts = TESSEL_StringManager::getSharedInstance();
    // Going through no language first makes English a change even if an earlier test had chosen
    // it. The texts must be in the bundle before this point.
    texts->setLanguage(TESSEL_StringManager::LANGUAGE_NONE);
    texts->setLanguage(TESSEL_StringManager::LANGUAGE_ENGLISH);
    stage.sdk.answerXml("token", "<Token><sessionKey>5e55</sessionKey><expirationDate>" +
                                     peers::LeaderboardFake::lifetimeText(3600) +
                                     "</expirationDate></Token>");
    // Kept outside the factory so the test can reach the screen the root creates. It stays null
    // until the root asks for the Friends screen, which is checked near the end.
    std::shared_ptr<FriendsStandIn> friends;
    RegisterTESSELScreenClass("TESSEL_FriendsViewController", [&friends](std::string const&) {
        friends = std::make_shared<FriendsStandIn>();
        return friends;
    });

    // The utilities and the game window are handed to the root as plain pointers, so both are
    // declared ahead of it and outlive it.
    TESSEL_UniversalUtilities utilities;
    platform::AppWindow game{768, 1024};
    auto root = std::make_shared<TESSELUIMainViewController>(&utilities);
    root->setTESSELUIMode(CORVID_UI_MODE_PORTRAIT_PHONE);
    root->setGameWindow(&game);
    game.makeKeyAndVisible();
    root->showTESSELUI();
    ASSERT_TRUE(root->isRegUIShowing());
    // Looks up the current screen on every call, since the flow replaces its screens as it goes.
    // It gives null once the registration UI is gone, because a dynamic_cast of a null pointer is
    // null.
    auto const shown = [&root]() -> RegistrationScreenController* {
        auto* const flow = dynamic_cast<RegistrationController*>(root->mRegViewController.get());
        return flow ? flow->getSubState() : nullptr;
    };

    // The address has no account: the flow opens the sign-up form.
    auto* const entry = dynamic_cast<EnterEmailViewController*>(shown());
    ASSERT_NE(entry, nullptr);
    entry->m_txfEmail->setText(EMAIL);
    entry->actionOk();
    ASSERT_TRUE(stage.sdk.tickUntil(
        [&] { return dynamic_cast<RegistrationViewController*>(shown()) != nullptr; }));
    // Looked up again after the wait: entry belonged to the previous screen and should not be used
    // from here on.
    auto* const form = dynamic_cast<RegistrationViewController*>(shown());
    EXPECT_EQ(form->m_lblEmailId->text(), EMAIL);
    form->m_txfUsername->setText("newrunner");
    form->m_txfPassword->setText(PASSWORD);
    form->m_txfPasswordVerify->setText(PASSWORD);
    form->m_txfDateofBirth->setText("20");
    form->tosClicked();
    // The player reads the form while its terms arrive.
    ASSERT_TRUE(stage.sdk.tickUntil([&] { return form->m_TOSVersion.has_value(); }));
    form->actionSignIn();

    // Closing takes in the registration's answer and the sign-in after it. On failure the printed
    // count tells whether the request never left or the trouble came later.
    ASSERT_TRUE(stage.sdk.tickUntil([&] { return !root->isRegUIShowing(); }))
        << stage.sdk.requestsTo("registerUser").size() << " registrations";
    EXPECT_EQ(stage.sdk.requestsTo("registerUser").size(), 1u);
    EXPECT_TRUE(SBIsLoggedIn());
    // No friends yet: the root opens the friend finder, with the account-created popup over it.
    EXPECT_EQ(root->getCurrentScreen(), TESSEL_SCREEN_FRIENDS);
    ASSERT_NE(friends, nullptr);
    EXPECT_EQ(friends->finderShown, 1);
    ASSERT_NE(root->mPopupRegSuccessViewController, nullptr);
    // The popup must hang directly on the root's own view; a popup that was created but not added
    // to it would pass the null check above and still be invisible.
    EXPECT_EQ(root->mPopupRegSuccessViewController->view()->superview(), root->view().get());

    // Takes the UI down while the window, the utilities and the stage are still there for it to
    // use.
    root.reset();
}
