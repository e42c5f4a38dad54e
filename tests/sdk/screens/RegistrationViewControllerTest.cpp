// The sign-up form on its own: the proposed name and its live checks, the opt-in default, the
// birth date an age gives, the typing limits of each field (typed and pasted), the submit
// refusals that keep what the player typed, the optional rows' stacking, the passwords kept out
// of logs and dumps, and a screenshot with the optional rows and a live user-name error.
#include "platform/app/NotificationCenter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/UiDriver.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreLog.h"
#include "sdk/screens/RegistrationViewController.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "support/AccountScreenStage.h"
#include "support/SocialTexts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using platform::Value;
using platform::ui::Rect;
using testsupport::dict;

// Thirteen characters, so it fits the sixteen the password field takes, and distinctive enough
// that a search of the log and the tree dump finds it only if the form wrote it out.
constexpr char PASSWORD[] = "Hidden-Key-42";

// Turns plain strings into the array value in which a name-check answer carries its suggested
// names.
Value list(std::vector<std::string> const& names) {
    Value out = Value::array();
    for (std::string const& name : names)
        out.append(Value(name));
    return out;
}

// Builds the answer to the optional-fields request. Each type becomes one encoded field with ids
// counting from 1, so {2, 3, 9} gives ids 1, 2 and 3 labelled Phone, Gender and Name. Types other
// than 2 and 3 share the label Name, which lets a test send a type the form does not lay out.
Value optionalFields(std::vector<int> const& types) {
    Value coded = Value::array();
    int id = 1;
    for (int type : types) {
        OptionalRegistrationField field;
        field.m_fieldId = id++;
        field.m_fieldType = type;
        field.m_label = type == 2 ? "Phone" : type == 3 ? "Gender" : "Name";
        field.m_textMsg = "Shown to friends only";
        // The field is encoded by its own coder, so the form decodes the same shape that the class
        // writes.
        coded.append(field.encodeWithCoder().object());
    }
    return dict({{"optionalRegistrationFieldsData", coded}});
}

// What the form asked of its injected calls. Assigning an empty value between cases also restarts
// the request ids, because they are derived from these counts.
struct Recorded {
    std::vector<std::string> checkedNames;
    std::vector<std::string> documents;
    int ipLocations = 0;
    std::vector<std::pair<std::string, std::string>> tracked;  // reason, source
};

// The form keeps a pointer to the flow, and its calls capture this fixture. That is why the form
// is the last member: members are destroyed in reverse order, so its reference goes before the
// stage, flow and record it uses.
class SignUpForm : public ::testing::Test {
protected:
    void SetUp() override {
        // The root's mode is set before a form opens. One test changes it to 2 first, to get the
        // tablet layout.
        root.mode = 1;
        flow.root = &root;
    }
    // Takes the view off the stage while both still exist. A test that opens no form, such as the
    // birth-date one, leaves the pointer null, hence the check.
    void TearDown() override {
        if (form)
            form->view()->removeFromSuperview();
    }

    // Starts from the real calls and replaces the ones these tests observe or must hold fixed.
    // Each kind of request answers with ids from its own range (101 up, 500, 601 up, 700), so a
    // test can address an answer to one request and not hit another.
    RegistrationFormCalls calls() {
        RegistrationFormCalls c = RegistrationFormCalls::sdk();
        c.isUsernameAvailable = [this](std::string const& name) {
            record.checkedNames.push_back(name);
            // The name is already recorded when the id is made, so the first check gets 101 and
            // the second 102. Two checks under one record never share an id.
            return 100 + static_cast<int>(record.checkedNames.size());
        };
        c.getDocument = [this](std::string const& type) {
            record.documents.push_back(type);
            return 500;
        };
        // Counts before adding, so the first request is 601 and the next 602. The opt-in test
        // answers with exactly these ids.
        c.getIPLocation = [this] { return 600 + ++record.ipLocations; };
        c.getOptionalRegistrationFields = [](std::string const&) { return 700; };
        c.logQKServer = [this](int eventId, int, std::string const& value1, int,
                               std::string const& value2) {
            // Other tracking events are dropped, so an empty list means no form error was
            // reported, not that nothing was tracked.
            if (eventId == RegistrationViewController::TRACK_FORM_ERROR)
                record.tracked.emplace_back(value1, value2);
        };
        // Reads the member at the moment of the call. A test can therefore change the country and
        // then open a new form to see the effect.
        c.registrationCountry = [this] { return country; };
        c.preferredLanguages = [] { return std::vector<std::string>{"en"}; };
        // A fixed day keeps results that depend on age the same whenever the tests run.
        c.today = [] {
            return std::chrono::year_month_day{std::chrono::year{2012}, std::chrono::March,
                                               std::chrono::day{1}};
        };
        c.isTablet = [] { return false; };
        c.isLandscape = [] { return false; };
        return c;
    }

    // Puts a fresh form through its start-up order: calls, delegate, stage, then parameters. The
    // address arrives last and starts the first user-name check, so a name is already recorded and
    // a request pending when this returns. Loops remove the old view first, since replacing the
    // pointer alone does not take it off the stage.
    void open(std::string const& email = "mira.runs@example.com") {
        form = std::make_shared<RegistrationViewController>(calls());
        form->setRootControllerDelegate(&flow);
        stage.show(*form->view(), {0, 0});
        form->setParameters(dict({{"email", email}}));
    }

    // A form that passes every rule, then the test spoils one or more.
    void fillValid() {
        form->m_txfUsername->setText("mira_runs");
        form->m_txfPassword->setText(PASSWORD);
        form->m_txfPasswordVerify->setText(PASSWORD);
        // The youngest age that passes: the refusal cases show 12 being turned down.
        form->m_txfDateofBirth->setText("13");
        // The click toggles the box, so clicking without looking could clear terms that were
        // already accepted.
        if (!form->tosOn)
            form->tosClicked();
    }

    testsupport::AccountScreenStage stage;
    testsupport::RecordingRegistrationRoot root;
    testsupport::RecordingRegistration flow;
    // An empty optional stands for no cached country, which makes the form ask for the IP location
    // instead.
    std::optional<std::string> country = "US";
    Recorded record;
    std::shared_ptr<RegistrationViewController> form;
};

TEST(SignUpFormScreen, TheFlowsSignUpScreenIsTheForm) {
    std::shared_ptr<RegistrationScreenController> const screen =
        MakeRegistrationScreen("RegistrationViewController");
    // The cast gives null unless the factory built this very class or one derived from it, so a
    // placeholder screen fails here.
    EXPECT_TRUE(std::dynamic_pointer_cast<RegistrationViewController>(screen));
}

// The part before the @ loses characters a name may not hold, is cut to twelve and is padded with
// zeros to four. So a.b.c becomes abc and then abc0, and twenty letters keep their first twelve,
// while the underscore in mira_runs stays.
TEST_F(SignUpForm, TheProposedNameIsTheAddressLocalPartMadeValid) {
    struct Case {
        char const* email;
        char const* checked;
    };
    Case const cases[] = {
        {"ab@example.com", "ab00"},
        {"a.b.c@example.com", "abc0"},
        {"abcdefghijklmnopqrst@example.com", "abcdefghijkl"},
        {"mira_runs@example.com", "mira_runs"},
    };
    for (Case const& c : cases) {
        // Clears the earlier names, so the comparison below also proves that opening the form
        // sends exactly one check.
        record = {};
        open(c.email);
        ASSERT_EQ(record.checkedNames, std::vector<std::string>{c.checked}) << c.email;
        EXPECT_EQ(form->m_UsernameBeingChecked, std::optional<std::string>(c.checked));
        form->view()->removeFromSuperview();
    }
}

// Each check replaces the remembered request id, and an answer is applied only if its id matches.
// Here opening sends 101 and finishing the edit sends 102, so the answer to 101 is stale.
TEST_F(SignUpForm, OnlyTheNewestCheckAnswerCountsAndSuggestionsFillAnUneditedName) {
    open("ab@example.com");
    int const first = form->m_MostRecentIsUsernameAvailableRequestId;
    form->m_txfUsername->setText("mira_runs");
    form->actionUsernameEditDidFinish();
    int const newest = form->m_MostRecentIsUsernameAvailableRequestId;
    ASSERT_NE(first, newest);
    // The older answer says available: it changes nothing.
    form->handleEventCallBackWithEvent(MTXEvent::AccountModuleState6Done, first,
                                       dict({{"available", true}}));
    // Had the stale answer been taken, the state would now say available for a name it was not
    // asked about.
    EXPECT_EQ(form->mUsernameAvailable, RegistrationViewController::USERNAME_NOT_CHECKED);
    form->handleEventCallBackWithEvent(
        MTXEvent::AccountModuleState6Done, newest,
        dict({{"available", false}, {"suggestedUsernames", list({"mira_r1", "mira_r2"})}}));
    EXPECT_EQ(form->mUsernameAvailable, RegistrationViewController::USERNAME_NOT_AVAILABLE);
    EXPECT_EQ(form->m_lblUsernameOk->text(),
              TESSEL_Text(TESSEL_LOGIN_TRY_STR) + " mira_r1, mira_r2");
    // The player typed this name, so the suggestions are offered in the status text and the field
    // is left alone.
    EXPECT_EQ(form->m_txfUsername->text(), "mira_runs");
    EXPECT_TRUE(form->isUsernameInSuggestions("mira_r2"));

    // A name the player never touched takes the first suggestion as available.
    open("ab@example.com");
    // The record was not reset, so this form's request has a later id than the two above. Reading
    // it from the form avoids counting by hand.
    form->handleEventCallBackWithEvent(
        MTXEvent::AccountModuleState6Done, form->m_MostRecentIsUsernameAvailableRequestId,
        dict({{"available", false}, {"suggestedUsernames", list({"ab2012"})}}));
    EXPECT_EQ(form->m_txfUsername->text(), "ab2012");
    EXPECT_EQ(form->mUsernameAvailable, RegistrationViewController::USERNAME_AVAILABLE);
    EXPECT_EQ(form->m_lblUsernameOk->text(),
              TESSEL_Text(TESSEL_LOGIN_USE_SUGGESTION_OR_CHOOSE_OWN_STR));
}

// Only Germany starts with the box clear among these countries, in either letter case. Both gb and
// uk are listed because either code may be cached.
TEST_F(SignUpForm, TheOptInBoxFollowsTheCountryUntilThePlayerTouchesIt) {
    struct Case {
        std::optional<std::string> cached;
        bool ticked;
    };
    Case const cases[] = {{"de", false}, {"DE", false}, {"gb", true},
                          {"uk", true},  {"us", true},  {"FR", true}};
    for (Case const& c : cases) {
        country = c.cached;
        open();
        EXPECT_EQ(form->optInOn, c.ticked) << *c.cached;
        // A cached country is enough by itself, so no location request goes out.
        EXPECT_EQ(record.ipLocations, 0);
        form->view()->removeFromSuperview();
    }
    // No cached country: the IP location decides, unless the box was touched first.
    country = std::nullopt;
    open();
    ASSERT_EQ(record.ipLocations, 1);
    // The answer carries the first location id, 601. An id that does not match the pending request
    // would not be a fair test of the country rule.
    form->handleEventCallBackWithEvent(MTXEvent::IpLocation, 601, Value("gb"));
    EXPECT_TRUE(form->optInOn);
    form->view()->removeFromSuperview();
    open();
    form->optInClicked();
    EXPECT_TRUE(form->optInOn);
    // Germany would clear the box, so a box that stays ticked shows the late answer did not
    // override the player's click. The id is 602 because this is the second form without a cached
    // country.
    form->handleEventCallBackWithEvent(MTXEvent::IpLocation, 602, Value("de"));
    EXPECT_TRUE(form->optInOn);
}

// The years come off first and the day after. From 29 February 2012, thirteen years back has no
// such day, so it falls to 28 February 1999 and then to the 27th. Taking the day off first would
// give the 28th. The 1 January case shows the step crossing into the previous year.
TEST_F(SignUpForm, TheBirthDateIsTheAgeInYearsBeforeTodayLessOneDay) {
    using namespace std::chrono;
    struct Case {
        int years;
        year_month_day today;
        char const* born;
    };
    Case const cases[] = {
        {13, 2012y / March / 1d, "1999-02-28"},
        {13, 2012y / February / 29d, "1999-02-27"},
        {20, 2024y / January / 1d, "2003-12-31"},
        {99, 2012y / March / 1d, "1913-02-28"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(RegistrationViewController::birthDateForAge(c.years, c.today),
                  std::optional<std::string>(c.born))
            << c.years;
    // A value-initialised date has month 0 and day 0, which is no calendar day, so there is no
    // birth date to give.
    EXPECT_EQ(RegistrationViewController::birthDateForAge(13, year_month_day{}), std::nullopt);
}

// One broken rule shows its own message, and several show the general one. Tracking groups by
// field instead: a password that is both short and mismatched counts as two faults for the message
// but reports Invalid Password once.
TEST_F(SignUpForm, SubmitRefusalsShowOneMessageTrackEachReasonOnceAndKeepWhatWasTyped) {
    struct Case {
        char const* what;
        char const* name;
        char const* password;
        char const* confirmation;
        char const* age;
        bool tos;
        char const* message;
        // Listed in alphabetical order, because the tracked reasons are sorted before they are
        // compared.
        std::vector<std::string> reasons;
        // Usually the age as typed. Text that is not a number, such as 1a, is cleared, while a
        // number that is too low, such as 12, stays.
        char const* ageAfter;
    };
    // These strings are named locals because the cases keep only pointers to their characters.
    // Pointers into temporaries would dangle before the loop runs.
    std::string const several = TESSEL_Text(TESSEL_ERROR_REGISTRATION_MISSING_MULTIPLE_ITEMS_STR);
    std::string const tooYoung = TESSEL_Text(TESSEL_ERROR_YOU_DO_NOT_MEET_AGE_REQ_STR);
    std::string const enterAge = TESSEL_Text(TESSEL_ERROR_ENTER_VALID_AGE_STR);
    std::string const tos = TESSEL_Text(TESSEL_ERROR_MUST_AGREE_TOS_AND_PP_STR);
    std::string const nameRule = TESSEL_Text(TESSEL_ERROR_USERNAME_RESTRICTIONS_STR);
    std::string const noName = TESSEL_Text(TESSEL_ERROR_ENTER_USERNAME_STR);
    Case const cases[] = {
        {"age 12",
         "mira_runs",
         PASSWORD,
         PASSWORD,
         "12",
         true,
         tooYoung.c_str(),
         {"Invalid DOB"},
         "12"},
        {"empty age",
         "mira_runs",
         PASSWORD,
         PASSWORD,
         "",
         true,
         enterAge.c_str(),
         {"Invalid DOB"},
         ""},
        {"age with a letter",
         "mira_runs",
         PASSWORD,
         PASSWORD,
         "1a",
         true,
         enterAge.c_str(),
         {"Invalid DOB"},
         ""},
        {"terms",
         "mira_runs",
         PASSWORD,
         PASSWORD,
         "30",
         false,
         tos.c_str(),
         {"TOS not accepted"},
         "30"},
        {"short name",
         "mir",
         PASSWORD,
         PASSWORD,
         "30",
         true,
         nameRule.c_str(),
         {"Invalid User ID"},
         "30"},
        {"no name", "", PASSWORD, PASSWORD, "30", true, noName.c_str(), {"Invalid User ID"}, "30"},
        {"mismatch and short",
         "mira_runs",
         "abc",
         "abd",
         "30",
         true,
         several.c_str(),
         {"Invalid Password"},
         "30"},
        {"everything",
         "",
         "abc",
         "",
         "9",
         false,
         several.c_str(),
         {"Invalid DOB", "Invalid Password", "Invalid User ID", "TOS not accepted"},
         "9"},
    };
    for (Case const& c : cases) {
        record = {};
        flow.alerts.clear();
        open();
        form->m_txfUsername->setText(c.name);
        form->m_txfPassword->setText(c.password);
        form->m_txfPasswordVerify->setText(c.confirmation);
        form->m_txfDateofBirth->setText(c.age);
        // Toggles only when the form's state differs from the case, so the case does not depend on
        // how the box starts.
        if (form->tosOn != c.tos)
            form->tosClicked();
        form->actionSignIn();
        // Exactly one alert, even when four rules fail at once. The assertion stops here because
        // the next line reads the last alert.
        ASSERT_EQ(flow.alerts.size(), 1u) << c.what;
        EXPECT_EQ(flow.lastAlert(), c.message) << c.what;
        std::vector<std::string> reasons;
        for (auto const& [reason, source] : record.tracked) {
            reasons.push_back(reason);
            EXPECT_EQ(source, flow.source);
        }
        // Makes the order in which the form checks its rules irrelevant, while a reason reported
        // twice still fails the comparison.
        std::sort(reasons.begin(), reasons.end());
        EXPECT_EQ(reasons, c.reasons) << c.what;
        EXPECT_EQ(form->m_txfUsername->text(), c.name) << c.what;
        EXPECT_EQ(form->m_txfPassword->text(), c.password) << c.what;
        EXPECT_EQ(form->m_txfPasswordVerify->text(), c.confirmation) << c.what;
        EXPECT_EQ(form->m_txfDateofBirth->text(), c.ageAfter) << c.what;
        form->view()->removeFromSuperview();
    }
    // The valid form shows nothing and tracks nothing.
    record = {};
    flow.alerts.clear();
    open();
    fillValid();
    form->actionSignIn();
    // The message is printed on failure, since it names the rule that refused the form.
    EXPECT_TRUE(flow.alerts.empty()) << flow.lastAlert();
    EXPECT_TRUE(record.tracked.empty());
}

// The limits are sixteen characters for the name and passwords, two digits for the age and
// twenty-one characters for the phone; the real name has none here. A change is judged by the
// length it would leave, so replacing one character of a full name is accepted.
TEST_F(SignUpForm, EachFieldHoldsItsTypingLimitForKeysAndPastes) {
    open();
    form->handleEventCallBackWithEvent(MTXEvent::OptionalRegistrationFields, 700,
                                       optionalFields({1, 2}));
    // The phone field exists only after the optional rows arrive, and the cases below take its raw
    // pointer.
    ASSERT_TRUE(form->m_txfPhoneNumber);
    struct Case {
        char const* what;
        platform::ui::TextField* field;
        std::string start;
        // Counted back from the end of the text. With abc and one replaced, the edit starts at 2
        // and covers one character, so ten pasted characters leave 2 + 10 = 12 and eighteen leave
        // 20, over the limit.
        size_t replaced;
        std::string replacement;
        bool accepted;
    };
    std::string const sixteen(16, 'a');
    Case const cases[] = {
        {"age digit", form->m_txfDateofBirth.get(), "1", 0, "3", true},
        {"age third digit", form->m_txfDateofBirth.get(), "13", 0, "3", false},
        {"age letter", form->m_txfDateofBirth.get(), "", 0, "a", false},
        {"age paste ending in a digit", form->m_txfDateofBirth.get(), "", 0, "x1", true},
        {"age delete", form->m_txfDateofBirth.get(), "13", 1, "", true},
        {"password at limit", form->m_txfPassword.get(), std::string(15, 'p'), 0, "q", true},
        {"password over", form->m_txfPassword.get(), sixteen, 0, "q", false},
        {"password paste over", form->m_txfPasswordVerify.get(), "abc", 0, sixteen, false},
        {"password return", form->m_txfPassword.get(), sixteen, 0, "\n", true},
        {"name over", form->m_txfUsername.get(), sixteen, 0, "b", false},
        {"name one over one", form->m_txfUsername.get(), sixteen, 1, "b", true},
        {"name paste over one", form->m_txfUsername.get(), "abc", 1, sixteen + "zz", false},
        {"name paste within", form->m_txfUsername.get(), "abc", 1, "0123456789", true},
        {"phone at limit", form->m_txfPhoneNumber.get(), std::string(20, '1'), 0, "2", true},
        {"phone over", form->m_txfPhoneNumber.get(), std::string(21, '1'), 0, "2", false},
        {"real name free", form->m_txfRealname.get(), std::string(200, 'r'), 0, "s", true},
    };
    for (Case const& c : cases) {
        c.field->setText(c.start);
        EXPECT_EQ(form->shouldChangeCharacters(*c.field, c.start.size() - c.replaced, c.replaced,
                                               c.replacement),
                  c.accepted)
            << c.what;
    }
    // Through the keyboard: keys stop at the cap, and a paste that would pass it is refused.
    stage.settle();
    form->m_txfUsername->setText("");
    ASSERT_TRUE(form->m_txfUsername->becomeFirstResponder());
    // Nineteen separate keys: the first sixteen are taken and q, r and s are refused one by one.
    stage.screen.driver->typeKeys("abcdefghijklmnopqrs");
    EXPECT_EQ(form->m_txfUsername->text(), "abcdefghijklmnop");
    form->m_txfDateofBirth->setText("");
    ASSERT_TRUE(form->m_txfDateofBirth->becomeFirstResponder());
    // The x is refused as a letter and the 7 as a third character, which leaves 13.
    stage.screen.driver->typeKeys("1x37");
    EXPECT_EQ(form->m_txfDateofBirth->text(), "13");
    form->m_txfPassword->setText("");
    ASSERT_TRUE(form->m_txfPassword->becomeFirstResponder());
    // This arrives as one insertion of nineteen characters. It is refused whole rather than cut to
    // sixteen, so the field stays empty.
    stage.screen.driver->type("0123456789abcdefXYZ");
    EXPECT_EQ(form->m_txfPassword->text(), "");
}

// Type 9 is not one the form lays out: it adds no row and is not counted, so the password moves
// down by two rows and not three.
TEST_F(SignUpForm, OptionalPhoneAndGenderWithoutRealNameStackUnderTheUserName) {
    open();
    // Measured before the optional rows arrive, as the base for the two-row shift checked below.
    float const passwordBefore = form->m_txfPassword->frame().y;
    form->handleEventCallBackWithEvent(MTXEvent::OptionalRegistrationFields, 700,
                                       optionalFields({2, 3, 9}));
    ASSERT_TRUE(form->hasOptionalFields);
    EXPECT_EQ(form->mOptionalFieldsCount, 2);
    EXPECT_FALSE(form->m_txfRealname);
    ASSERT_TRUE(form->m_txfPhoneNumber && form->m_BtnGenderMale && form->m_BtnGenderFemale);
    float const pitch = form->mTextFieldHeight;
    Rect const name = form->m_txfUsername->frame();
    Rect const phone = form->m_txfPhoneNumber->frame();
    EXPECT_FLOAT_EQ(phone.y, name.y + pitch);
    EXPECT_FLOAT_EQ(phone.x, name.x);
    Rect const male = form->m_BtnGenderMale->frame();
    // The gender boxes need not sit exactly on the row line. They must start below the phone field
    // and before a third row would begin.
    EXPECT_GT(male.y, phone.y + phone.height);
    EXPECT_LT(male.y, phone.y + 2 * pitch);
    EXPECT_FLOAT_EQ(male.x, phone.x);
    EXPECT_FLOAT_EQ(form->m_BtnGenderFemale->frame().x, male.x + male.width + 55);
    EXPECT_GT(form->m_lblGender->frame().y, form->m_lblPhoneNumber->frame().y);
    EXPECT_FLOAT_EQ(form->m_txfPassword->frame().y, passwordBefore + 2 * pitch);
    EXPECT_FALSE(form->m_lblOptionalMsg->isHidden());
    EXPECT_EQ(form->m_lblOptionalMsg->text(), TESSEL_Text(TESSEL_LOGIN_OPTIONAL_INFO_STR));

    // The two gender boxes exclude each other and can both be clear.
    form->genderMaleClicked();
    form->genderFemaleClicked();
    EXPECT_FALSE(form->genderMale);
    EXPECT_TRUE(form->genderFemale);
    // A second click on the ticked box clears it, so a player can take the answer back.
    form->genderFemaleClicked();
    EXPECT_FALSE(form->genderFemale);

    // A status text that grows to more lines pushes the rows below it down.
    float const before = form->m_txfPassword->frame().y;
    // Four long names need more than one line of status text, which forces the rows below to be
    // laid out again.
    form->usernameIsNotAvailable({"a_very_long_suggestion_1", "a_very_long_suggestion_2",
                                  "a_very_long_suggestion_3", "a_very_long_suggestion_4"});
    EXPECT_GT(form->m_txfPassword->frame().y, before);
    EXPECT_GT(form->m_txfPhoneNumber->frame().y, phone.y);
}

// Runs the paths that handle passwords with debug logging on, then searches everything written.
// Capture starts before logging is enabled so that early lines are included.
TEST_F(SignUpForm, NoPasswordReachesALogLineOrTheTreeDump) {
    testing::internal::CaptureStderr();
    sdk::SetDebugEnabled(true);
    open();
    form->m_txfPassword->setText(PASSWORD);
    // The mismatch sends the form down its refusal path. Since this text contains the password,
    // one search covers both fields.
    form->m_txfPasswordVerify->setText(std::string(PASSWORD) + "x");
    form->actionPasswordEditDidFinish();
    form->actionSignIn();
    stage.settle();
    // Taken before the cancel, while the fields still hold the passwords. Afterwards there would
    // be nothing to leak.
    std::string const dump = stage.screen.driver->dump();
    form->actionCancel();
    EXPECT_EQ(form->m_txfPassword->text(), "");
    sdk::SetDebugEnabled(false);
    std::string const log = testing::internal::GetCapturedStderr();
    // Proves that debug lines really were captured. Without it, an empty log would pass the
    // password search.
    EXPECT_NE(log.find("TOS String"), std::string::npos);
    EXPECT_EQ(log.find(PASSWORD), std::string::npos) << log;
    EXPECT_EQ(dump.find(PASSWORD), std::string::npos);
    ASSERT_EQ(flow.screens.size(), 1u);
    EXPECT_EQ(flow.screens.back().number, REGISTRATION_SCREEN_ENTER_EMAIL);
}

TEST_F(SignUpForm, ScreenshotWithOptionalRowsAndALiveUserNameError) {
    // The tablet layout gives the scroll view the form's whole height: all of it shows.
    root.mode = 2;
    open();
    // Before any check, no field shows a mark: not even an empty picture.
    stage.settle();
    EXPECT_EQ(stage.screen.driver->contentProblems(), std::vector<std::string>{});
    form->handleEventCallBackWithEvent(MTXEvent::OptionalRegistrationFields, 700,
                                       optionalFields({1, 2, 3}));
    // Two characters break the name rule. No check answer is delivered in this test, so the error
    // shown comes from the form's own rule.
    form->m_txfUsername->setText("ab");
    form->actionUsernameEditDidFinish();
    form->m_txfPassword->setText(PASSWORD);
    form->m_txfPasswordVerify->setText(PASSWORD);
    form->actionPasswordConfirmEditDidFinish();
    stage.settle();
    ASSERT_TRUE(stage.screen.driver->writePng(
        (testsupport::AccountScreenStage::screenshotFolder() / "sign_up_form.png").string()));
    EXPECT_EQ(form->m_lblUsernameOk->text(), TESSEL_Text(TESSEL_ERROR_USERNAME_RESTRICTIONS_STR));
    EXPECT_EQ(stage.screen.driver->contentProblems(), std::vector<std::string>{});
    // The red cross beside the name, the green ticks beside the passwords, light captions.
    Rect const cross = form->m_imvUsernameOk->windowFrame();
    // Samples the middle column three pixels below the top of the mark. Red must lead green by
    // more than 60, so neither a white nor a grey pixel passes.
    std::array<uint8_t, 4> const red = stage.screen.overlayPixel(
        static_cast<int>(cross.x + cross.width / 2), static_cast<int>(cross.y + 3));
    EXPECT_GT(red[0], red[1] + 60);
    Rect const tick = form->m_imvConfirmOk->windowFrame();
    std::array<uint8_t, 4> const green = stage.screen.overlayPixel(
        static_cast<int>(tick.x + tick.width / 2), static_cast<int>(tick.y + 3));
    EXPECT_GT(green[1], green[0] + 60);
    // The error text in light red on the dark form; the passed checks leave no text.
    Rect const error = form->m_lblUsernameOk->windowFrame();
    int reddish = 0;
    for (int y = static_cast<int>(error.y); y < static_cast<int>(error.bottom()); ++y) {
        for (int x = static_cast<int>(error.x); x < static_cast<int>(error.right()); ++x) {
            std::array<uint8_t, 4> const p = stage.screen.overlayPixel(x, y);
            // Adds one for each pixel with strong red and limited green. The green bound keeps
            // white or light grey text from counting as red.
            reddish += p[0] > 200 && p[1] < 170;
        }
    }
    // A count over the label's area tolerates differences in glyph shape, yet fails if the text is
    // missing or in another colour.
    EXPECT_GT(reddish, 30);
    EXPECT_TRUE(form->m_lblPasswordInfo->isHidden());
    EXPECT_TRUE(form->m_lblConfirmError->isHidden());
    EXPECT_TRUE(stage.showsLightText(form->m_lblRealname->windowFrame()));
    EXPECT_TRUE(stage.showsLightText(form->m_lblGender->windowFrame()));
    EXPECT_TRUE(stage.showsLightText(form->m_lblQKUpdates->windowFrame()));
    EXPECT_TRUE(stage.showsLightText(form->m_BtnSignUp->windowFrame()));
    // Equal heights mean nothing is scrolled out of view, so the picture holds the whole form.
    EXPECT_FLOAT_EQ(form->m_ScrollView->frame().height, form->m_ScrollView->contentSize().height);
}

// A false result means the form dealt with the link itself by requesting a document. The host
// picks the document, with or without the trailing slash, and eula maps to the type license. Other
// addresses return true and request nothing.
TEST_F(SignUpForm, TheTermsLinesLinksOpenTheirDocumentsAndOtherLinksLoad) {
    struct Case {
        char const* url;
        char const* document;  // asked for, or "" when the link loads in place
    };
    Case const cases[] = {
        {"http://privacy/", "privacy"}, {"http://privacy", "privacy"}, {"http://tos/", "tos"},
        {"http://eula/", "license"},    {"https://example.com/", ""},
    };
    open();
    for (Case const& c : cases) {
        record.documents.clear();
        flow.loadings.clear();
        bool const loads = form->shouldStartLoad(*form->m_TOSWebView, c.url, 0);
        EXPECT_EQ(loads, std::string(c.document).empty()) << c.url;
        if (loads) {
            EXPECT_TRUE(record.documents.empty()) << c.url;
            continue;
        }
        EXPECT_EQ(record.documents, std::vector<std::string>{c.document}) << c.url;
        // One loading notice covers the wait for the requested document.
        ASSERT_EQ(flow.loadings.size(), 1u) << c.url;
        EXPECT_EQ(flow.loadings.back().title, TESSEL_Text(TESSEL_ERROR_RETRIEVING_STR));
    }
    // A document already kept opens without a request.
    record.documents.clear();
    form->m_PrivacyText = "<p>Privacy</p>";
    EXPECT_FALSE(form->shouldStartLoad(*form->m_TOSWebView, "http://privacy/", 0));
    EXPECT_TRUE(record.documents.empty());
    ASSERT_TRUE(form->webViewController);
    // Being attached to a parent view shows that the document was opened at once, not merely
    // prepared.
    EXPECT_TRUE(form->webViewController->view()->superview());
}

TEST_F(SignUpForm, TheKeyboardAddsItsAllowanceAndKeepsTheEditedFieldAboveIt) {
    open();
    // Lays the rows out first, so the height read next is a settled base for the keyboard's 165.
    form->moveDownRemainingFields(*form->m_txfUsername);
    float const content = form->m_ScrollView->contentSize().height;
    platform::ui::TextField& age = *form->m_txfDateofBirth;
    // Must come before the keyboard notification, because the form has to know which field to keep
    // visible when the keyboard appears.
    form->textFieldDidBeginEditing(age);
    platform::NotificationCenter::defaultCenter().post(platform::ui::KEYBOARD_WILL_SHOW,
                                                       platform::ui::keyboardUserInfo());
    EXPECT_TRUE(form->mAddedKeyboardScrollViewOffset);
    EXPECT_FLOAT_EQ(form->m_ScrollView->contentSize().height, content + 165);
    // The scroll animates on the window's clock.
    stage.screen.advanceMs(1000);
    // The lowest content position not covered by the keyboard: the scrolled distance plus the
    // visible height, less 165.
    float const visibleBottom =
        form->m_ScrollView->contentOffset().y + form->m_ScrollView->frame().height - 165;
    // The field needs ten units of room beneath it; the half unit allows for rounding in the
    // scroll position.
    EXPECT_LE(age.frame().y + age.frame().height + 10, visibleBottom + 0.5f);
    // A status text growing meanwhile keeps the allowance once.
    form->usernameIsNotAvailable(
        {"a_very_long_suggestion_1", "a_very_long_suggestion_2", "a_very_long_suggestion_3"});
    // Measured from the bottom image, which moves down with the rows. A layout pass that added the
    // allowance again would give 330, and one that forgot it would give 0.
    EXPECT_FLOAT_EQ(
        form->m_ScrollView->contentSize().height -
            (form->m_imageBkgBottom->frame().y + form->m_imageBkgBottom->frame().height),
        165);
    // Ending the edit withdraws the allowance. The scroll position goes back to the top after the
    // keyboard reports that it is hidden, once the animation has had its time.
    form->textFieldDidEndEditingOnExitKeyboard(age);
    EXPECT_FALSE(form->mAddedKeyboardScrollViewOffset);
    platform::NotificationCenter::defaultCenter().post(platform::ui::KEYBOARD_DID_HIDE, Value());
    stage.screen.advanceMs(1000);
    EXPECT_FLOAT_EQ(form->m_ScrollView->contentOffset().y, 0);
}

}  // namespace
