// The e-mail entry screen driven alone against a recording registration controller and a
// started SDK: its texts, the welcome and opt-in messages with their tracking (the -1 id when
// no welcome message came, the failure's empty id), the address checks before anything is
// sent, the account lookup and where each answer leads (the first of two accounts, the
// account-only rule, the sign-up form with the opt-in text, a late answer after the field was
// cleared, unreadable answers), the keyboard button, the layout by UI mode, and a screenshot
// with a welcome message checked for real content.
#include "sdk/core/CoreEventIds.h"
#include "sdk/screens/EnterEmailViewController.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/screens/TESSEL_UILayout.h"
#include "sdk/screens/TESSEL_UniversalUtilities.h"
#include "support/AccountScreenStage.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::Value;
using testsupport::codedAccount;
using testsupport::codedMessage;
using testsupport::dict;
using testsupport::LoggedEvent;
using testsupport::RecordingAccountModule;
using testsupport::RecordingRegistration;

constexpr char TYPED[] = "mira@example.com";

// Each test starts with a screen that has its view and null parameters but is not yet on show.
// Tests that need layout, focus or pixels call show() themselves.
class EnterEmail : public testsupport::AccountScreenTest {
protected:
    void SetUp() override {
        AccountScreenTest::SetUp();
        // Runs after the base SetUp, since the screen is handed the base's flow as its delegate.
        fresh();
    }
    // A new screen, as the controller makes it.
    void fresh() {
        // Assigning the new screen lets go of the old one, so a test can also call fresh() for
        // each of its cases.
        screen_ = std::make_shared<EnterEmailViewController>();
        screen_->setRootControllerDelegate(&flow);
        screen_->view();
        screen_->setParameters(Value());
    }
    void TearDown() override {
        // The screen goes before the base is torn down, because it was handed a plain pointer to
        // flow. Resetting is harmless when a test has already emptied the pointer.
        screen_.reset();
        // The orientation lives in a shared instance that outlasts the test. Without this, a test
        // that turned to 3 would leave the next one starting there.
        TESSEL_UniversalUtilities::sharedInstance()->setOrientation(1);
        AccountScreenTest::TearDown();
    }
    void event(int id, Value const& data) { screen_->handleEventCallBackWithEvent(id, 7, data); }
    static Value messages(std::vector<Value> const& list) {
        Value data = Value::dictionary();
        data.set("resultCode", "0");
        // An empty list still sets the key, to an empty array. That differs from an answer with no
        // list at all.
        data.set("registrationMessagesData", Value(Value::Array(list.begin(), list.end())));
        return data;
    }
    // Takes a Value and not a vector, so that a test can put something other than a list under the
    // key.
    static Value users(Value list) {
        Value data = Value::dictionary();
        data.set("resultCode", "0");
        data.set("registeredUsersData", std::move(list));
        return data;
    }

    std::shared_ptr<EnterEmailViewController> screen_;
};

TEST_F(EnterEmail, ShowsItsTextsAndAsksForTheWelcomeAndOptInMessages) {
    EXPECT_EQ(screen_->m_lblPageTitle->text(), text(TESSEL_LOGIN_SIGN_IN_CORVID_STR));
    EXPECT_EQ(screen_->m_lblEnterEmail->text(), text(TESSEL_LOGIN_ACCOUNT_STR));
    EXPECT_EQ(screen_->m_lblEmail->text(), text(TESSEL_LOGIN_EMAIL_STR));
    EXPECT_EQ(screen_->m_txfEmail->placeholder(), text(TESSEL_LOGIN_DUMMY_EMAIL_STR));
    for (auto state : {platform::ui::ControlState::Normal, platform::ui::ControlState::Highlighted,
                       platform::ui::ControlState::Disabled, platform::ui::ControlState::Selected})
        EXPECT_EQ(screen_->m_btnContinue->titleForState(state), text(TESSEL_LOGIN_CONTINUE_STR));
    // 0 is the start value before an answer came. An answer without a welcome message turns it
    // into -1, so the two states can be told apart.
    EXPECT_EQ(screen_->messageId(), 0);
    EXPECT_EQ(screen_->m_txfEmail->text(), "");

    // The count is taken first, so an earlier request of the same name cannot satisfy the wait
    // below.
    size_t const asked = sdk.requestsTo("getRegistrationMessages").size();
    screen_->viewWillAppear(false);
    // The request goes out while the SDK ticks, not necessarily inside viewWillAppear, hence the
    // wait. A timeout ends the test here, before back() is called on the list.
    ASSERT_TRUE(
        sdk.tickUntil([&] { return sdk.requestsTo("getRegistrationMessages").size() > asked; }));
    std::string const types = sdk.requestsTo("getRegistrationMessages").back().queryValue("type");
    // The two types are asked for in one request: 10 is the welcome message and 11 the opt-in
    // text, as the cases below show.
    EXPECT_EQ(types, "10,11");
}

// ---- The registration messages

struct MessagesCase {
    char const* name;
    std::vector<Value> list;
    // The id of the last message of type 10, or -1 when the answer has none.
    int messageId;
    // A word the web view must show. Without a value the view must show no text at all.
    std::optional<std::string> welcomeWord;
    std::optional<std::string> optIn;
};

TEST_F(EnterEmail, RegistrationMessagesSetTheWelcomeTheOptInTextAndTheTrackedId) {
    // The first number given to codedMessage is the id and the second the type. Type 10 fills the
    // web view and supplies the tracked id, type 11 supplies the opt-in text. Of two welcome
    // messages the later wins: ids 41 and 43 leave 43 and "Second". An opt-in text with id 42
    // still tracks -1, because its own id is not used.
    MessagesCase const cases[] = {
        {"welcome and opt-in",
         {codedMessage(41, 10, "<p>Hello runner</p>"), codedMessage(42, 11, "Send me news")},
         41,
         "Hello",
         "Send me news"},
        {"a later welcome replaces the first",
         {codedMessage(41, 10, "<p>First</p>"), codedMessage(43, 10, "<p>Second</p>")},
         43,
         "Second",
         std::nullopt},
        {"only the opt-in text",
         {codedMessage(42, 11, "Send me news")},
         -1,
         std::nullopt,
         "Send me news"},
        {"other types only",
         {codedMessage(44, 12, "<p>Other</p>")},
         -1,
         std::nullopt,
         std::nullopt},
        {"none", {}, -1, std::nullopt, std::nullopt},
        {"entries that are no messages are skipped",
         {Value("junk"), Value(5), codedMessage(45, 10, "<p>Kept</p>")},
         45,
         "Kept",
         std::nullopt},
    };
    for (MessagesCase const& c : cases) {
        SCOPED_TRACE(c.name);
        // A new screen for each case, so that a text or id from the case before cannot pass for
        // this one's result.
        fresh();
        show(*screen_);
        // Counted after the screen is shown, so the one new entry expected below must come from
        // the answer.
        size_t const before = logged(80032).size();
        event(MTXEvent::RegistrationMessages, messages(c.list));
        // Gives the web view time to load the message before its text is read.
        settle();
        EXPECT_EQ(screen_->messageId(), c.messageId);
        // Both sides are optional, so a case without an opt-in text demands that none is set, not
        // that it is empty.
        EXPECT_EQ(screen_->registrationMessage, c.optIn);
        std::string const shown = screen_->m_wvMessage->accessibleText();
        if (c.welcomeWord)
            EXPECT_NE(shown.find(*c.welcomeWord), std::string::npos) << shown;
        else
            EXPECT_EQ(shown, "");
        std::vector<LoggedEvent> const tracked = logged(80032);
        ASSERT_EQ(tracked.size(), before + 1);
        EXPECT_EQ(tracked.back().keyType1, "18");
        // The id is logged as text, so a missing welcome message appears as "-1". Key 18 goes with
        // the message id and key 15 with the flow's source.
        EXPECT_EQ(tracked.back().value1, std::to_string(c.messageId));
        EXPECT_EQ(tracked.back().keyType2, "15");
        EXPECT_EQ(tracked.back().value2, flow.source);
    }
}

TEST_F(EnterEmail, UnreadableMessageAnswersAndTheFailureTrackAnEmptyOrMissingId) {
    struct Case {
        char const* name;
        int eventId;
        Value data;
        std::string trackedId;
    };
    Value textList = Value::dictionary();
    textList.set("registrationMessagesData", "not a list");
    Value failure = Value::dictionary();
    failure.set("errorCode", "not a number");
    // An answer that cannot be read counts as one without a welcome message and tracks "-1". The
    // failure event tracks an empty id instead, whether or not its data is a dictionary.
    Case const cases[] = {
        {"no data", MTXEvent::RegistrationMessages, Value(), "-1"},
        {"a text for the list", MTXEvent::RegistrationMessages, textList, "-1"},
        {"failed", MTXEvent::RegistrationMessagesFailed, failure, ""},
        {"failed without data", MTXEvent::RegistrationMessagesFailed, Value("oops"), ""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        size_t const before = logged(80032).size();
        // The entry is looked for straight after the call with no settling between, so the
        // tracking must happen while the event is handled.
        event(c.eventId, c.data);
        std::vector<LoggedEvent> const tracked = logged(80032);
        ASSERT_EQ(tracked.size(), before + 1);
        EXPECT_EQ(tracked.back().value1, c.trackedId);
        EXPECT_EQ(tracked.back().value2, flow.source);
        // Tests whether a text is present at all. An empty string would count as present and fail.
        EXPECT_FALSE(screen_->registrationMessage);
    }
}

// ---- Sending the address

TEST_F(EnterEmail, AnAddressIsSentOnlyWhenLoginIsOnAndItsFormIsValid) {
    struct Case {
        char const* name;
        bool loginDisabled;
        std::string typed;
        // The text key of the alert expected, or no value when the address must be sent.
        std::optional<int> alertKey;
    };
    // The first case types a valid address, so its alert can come from the login switch alone.
    Case const cases[] = {
        {"login switched off", true, TYPED, TESSEL_ERROR_CORVID_LOGIN_DISABLED},
        {"no address", false, "", TESSEL_ERROR_ENTER_VALID_EMAIL_STR},
        {"no domain", false, "mira@", TESSEL_ERROR_ENTER_VALID_EMAIL_STR},
        {"valid", false, TYPED, std::nullopt},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Set in each case, because the first one switches login off and the later ones need it
        // on.
        setLoginDisabled(c.loginDisabled);
        // One screen and one set of recorders serve all the cases, so each case compares with the
        // counts it started from.
        size_t const calls = module.calls.size();
        size_t const alerts = flow.alerts.size();
        size_t const tracked = logged(80033).size();
        screen_->m_txfEmail->setText(c.typed);
        screen_->actionOk();
        // A refused address gives one alert without a title, and neither a lookup nor a tracking
        // entry.
        if (c.alertKey) {
            ASSERT_EQ(flow.alerts.size(), alerts + 1);
            EXPECT_EQ(flow.alerts.back().message, text(*c.alertKey));
            EXPECT_EQ(flow.alerts.back().title, std::nullopt);
            EXPECT_EQ(module.calls.size(), calls);
            EXPECT_EQ(logged(80033).size(), tracked);
            continue;
        }
        EXPECT_EQ(flow.alerts.size(), alerts);
        ASSERT_EQ(module.calls.size(), calls + 1);
        EXPECT_EQ(module.calls.back().first, "GetRegisteredUsersByEmail");
        // The lookup takes a list of addresses, so even a single one is sent inside an array.
        Value const* emails = module.calls.back().second.find("emails");
        ASSERT_NE(emails, nullptr);
        EXPECT_EQ(*emails, Value(Value::Array{Value(TYPED)}));
        ASSERT_FALSE(flow.loadings.empty());
        EXPECT_EQ(flow.loadings.back().title, text(TESSEL_LOGIN_CHECKING_EMAIL_STR));
        // The loading display must carry the id of the request it waits for. The recorder numbers
        // its calls upwards from FIRST_ID: with no earlier call, calls is 0 and the id expected is
        // FIRST_ID itself.
        EXPECT_EQ(flow.loadings.back().requestId,
                  RecordingAccountModule::FIRST_ID + static_cast<int>(calls));
        std::vector<LoggedEvent> const sent = logged(80033);
        ASSERT_EQ(sent.size(), tracked + 1);
        EXPECT_EQ(sent.back().keyType1, "18");
        // No welcome message arrived yet: the id tracked is the screen's start value.
        EXPECT_EQ(sent.back().value1, "0");
        EXPECT_EQ(sent.back().keyType2, "15");
        EXPECT_EQ(sent.back().value2, flow.source);
    }
}

TEST_F(EnterEmail, TheSentAddressTracksTheWelcomeMessagesIdOrMinusOneWithoutOne) {
    // An opt-in text alone moves the id from the start value 0 to -1, which is what the first send
    // tracks.
    event(MTXEvent::RegistrationMessages, messages({codedMessage(42, 11, "opt in")}));
    screen_->m_txfEmail->setText(TYPED);
    screen_->actionOk();
    event(MTXEvent::RegistrationMessages, messages({codedMessage(77, 10, "<p>Hi</p>")}));
    // A second send is allowed although the first lookup was never answered. By now the welcome
    // message has set the id to 77.
    screen_->actionOk();
    std::vector<LoggedEvent> const sent = logged(80033);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].value1, "-1");
    EXPECT_EQ(sent[1].value1, "77");
}

// ---- Where the lookup's answer leads

struct UsersCase {
    char const* name;
    Value data;
    // The opt-in text the screen already has when the answer comes.
    std::optional<std::string> optIn;
    // The screen shown with its parameters; none when the answer shows the network error.
    std::optional<int> screenNumber;
    // Compared as a whole, so an extra key fails the case just as a missing one does.
    Value parameters;
};

TEST_F(EnterEmail, TheLookupsAnswerLeadsToSignInOrSignUpWithTheirParameters) {
    // codedAccount takes the mobile id, a name, the display name and the quarryId, in that order.
    // The name "ana" turns up in none of the expected parameters.
    Value const two = Value(Value::Array{codedAccount("77", "ana", "Ana", "501"),
                                         codedAccount("78", "bob", "Bob", "502")});
    Value noDisplayName = Value(Value::Array{codedAccount("77", "ana", std::nullopt, "501")});
    // An account leads to screen 3, no account to screen 2. A mobile id that is missing or "0"
    // makes isQuarryOnly true. A missing display name is passed on as an empty string, while a
    // missing opt-in text leaves regMessage out. An answer with no list, or one that is no
    // dictionary, counts as no account. A list of the wrong kind, or one whose entry is no record,
    // gives the network error.
    UsersCase const cases[] = {
        {"the first of two accounts", users(two), std::nullopt, 3,
         dict({{"email", TYPED},
               {"isQuarryOnly", false},
               {"displayname", "Ana"},
               {"quarryId", "501"}})},
        {"no mobile id: account-only",
         users(Value(Value::Array{codedAccount(std::nullopt, "ana", "Ana", "501")})), std::nullopt,
         3,
         dict({{"email", TYPED},
               {"isQuarryOnly", true},
               {"displayname", "Ana"},
               {"quarryId", "501"}})},
        {"mobile id 0: account-only",
         users(Value(Value::Array{codedAccount("0", "ana", "Ana", "501")})), std::nullopt, 3,
         dict({{"email", TYPED},
               {"isQuarryOnly", true},
               {"displayname", "Ana"},
               {"quarryId", "501"}})},
        {"no display name", users(noDisplayName), std::nullopt, 3,
         dict({{"email", TYPED},
               {"isQuarryOnly", false},
               {"displayname", ""},
               {"quarryId", "501"}})},
        {"no account, with the opt-in text", users(Value::array()), "Send me news", 2,
         dict({{"email", TYPED}, {"regMessage", "Send me news"}})},
        {"no account, no opt-in text", users(Value::array()), std::nullopt, 2,
         dict({{"email", TYPED}})},
        {"no list at all", dict({{"resultCode", "0"}}), std::nullopt, 2, dict({{"email", TYPED}})},
        {"a text for the list", users(Value("nobody")), std::nullopt, std::nullopt, Value()},
        {"accounts that are no records", users(Value(Value::Array{Value(3)})), std::nullopt,
         std::nullopt, Value()},
        {"no dictionary", Value("odd"), std::nullopt, 2, dict({{"email", TYPED}})},
    };
    for (UsersCase const& c : cases) {
        SCOPED_TRACE(c.name);
        // A recorder for each case, so that the counts below can be exact. Inside the loop its
        // name hides the fixture's fresh().
        RecordingRegistration fresh;
        fresh.root = &root;
        screen_->setRootControllerDelegate(&fresh);
        // Set directly, without a message event. A case without a text also clears what the case
        // before left.
        screen_->registrationMessage = c.optIn;
        // The field must hold an address before the answer comes, because an answer that finds it
        // empty is ignored.
        screen_->m_txfEmail->setText(TYPED);
        event(MTXEvent::RegisteredUsersByEmailDone, c.data);
        // The loading display is closed exactly once, whether a screen or the network error
        // follows.
        EXPECT_EQ(fresh.dismissals, 1);
        if (c.screenNumber) {
            ASSERT_EQ(fresh.screens.size(), 1u);
            EXPECT_EQ(fresh.screens[0].number, *c.screenNumber);
            EXPECT_EQ(fresh.screens[0].parameters, c.parameters);
            EXPECT_EQ(fresh.networkErrors, 0);
        } else {
            EXPECT_TRUE(fresh.screens.empty());
            EXPECT_EQ(fresh.networkErrors, 1);
        }
        // What the player typed stays.
        EXPECT_EQ(screen_->m_txfEmail->text(), TYPED);
    }
    // The last recorder ended with the loop, so the delegate goes back to flow, which lives as
    // long as the fixture.
    screen_->setRootControllerDelegate(&flow);
}

TEST_F(EnterEmail, AnAnswerAfterTheFieldWasClearedIsIgnored) {
    screen_->m_txfEmail->setText(TYPED);
    screen_->actionOk();
    // The empty field is what marks the answer as out of date. The account sent next would
    // otherwise lead to screen 3.
    screen_->m_txfEmail->setText("");
    event(MTXEvent::RegisteredUsersByEmailDone,
          users(Value(Value::Array{codedAccount("77", "ana", "Ana", "501")})));
    EXPECT_TRUE(flow.screens.empty());
    EXPECT_EQ(flow.dismissals, 0);
    // Ignoring the answer also means leaving the loading display alone: it was opened by actionOk
    // and is not closed here.
    EXPECT_TRUE(flow.loadingShown);
}

TEST_F(EnterEmail, AFailedLookupShowsTheNetworkErrorAndKeepsTheAddress) {
    // The code comes as a number in text, as plain text, as a number and as null. All four must
    // end in the same network error.
    for (Value const& code : {Value("-20000"), Value("text"), Value(-5), Value()}) {
        screen_->m_txfEmail->setText(TYPED);
        // flow records across the turns of the loop, so each turn looks for one more than it
        // found.
        int const errors = flow.networkErrors;
        int const dismissals = flow.dismissals;
        event(MTXEvent::RegisteredUsersByEmailFailed, dict({{"errorCode", code}}));
        EXPECT_EQ(flow.networkErrors, errors + 1);
        EXPECT_EQ(flow.dismissals, dismissals + 1);
        EXPECT_EQ(screen_->m_txfEmail->text(), TYPED);
    }
    EXPECT_TRUE(flow.screens.empty());
}

TEST_F(EnterEmail, AScreenReplacedWhileItHandlesTheAnswerFinishesSafely) {
    // As the controller does: showing the next screen destroys the one on show.
    flow.onGoto = [this] { screen_.reset(); };
    // Taken before the call, because screen_ is emptied in the middle of it. The handler must
    // finish without relying on the fixture to keep the screen alive. The pointer is not used
    // after the call, when the screen may be gone.
    EnterEmailViewController* const target = screen_.get();
    target->m_txfEmail->setText(TYPED);
    target->handleEventCallBackWithEvent(
        MTXEvent::RegisteredUsersByEmailDone, 7,
        users(Value(Value::Array{codedAccount("77", "ana", "Ana", "501")})));
    EXPECT_EQ(flow.screens.size(), 1u);
    // Shows that the screen really was let go during the call. Otherwise the test would have
    // proved nothing.
    EXPECT_EQ(screen_, nullptr);
}

TEST_F(EnterEmail, CancelEndsTheFlowOrOpensTheEntryAgain) {
    screen_->actionCancel();
    ASSERT_EQ(flow.screens.size(), 1u);
    // Cancelling asks for screen 0 and passes null parameters, not an empty dictionary.
    EXPECT_EQ(flow.screens[0].number, 0);
    EXPECT_TRUE(flow.screens[0].parameters.isNull());
}

TEST_F(EnterEmail, TheHideKeyboardButtonIsOnOnlyWhileTyping) {
    EXPECT_FALSE(screen_->m_btnHideKeyboard->isEnabled());
    show(*screen_);
    screen_->m_txfEmail->becomeFirstResponder();
    settle();
    EXPECT_TRUE(screen_->m_btnHideKeyboard->isEnabled());
    // No settling follows: the button must be off and the field out of editing as soon as the call
    // returns.
    screen_->hideKeyboard();
    EXPECT_FALSE(screen_->m_btnHideKeyboard->isEnabled());
    EXPECT_FALSE(screen_->m_txfEmail->isEditing());
    // The field is not being edited at this point, so the call alone must switch the button on.
    screen_->didStartKeyboard();
    EXPECT_TRUE(screen_->m_btnHideKeyboard->isEnabled());
}

TEST_F(EnterEmail, TheFormScrollsByItsOverhangInLandscapeLayouts) {
    // The content size without any growth, against which the cases below are measured.
    platform::ui::Size const original = screen_->mOriginalScrollViewContentSize;
    ASSERT_GT(original.height, 0);
    show(*screen_);
    platform::ui::Rect const inWindow = screen_->m_ScrollView->windowFrame();
    // The overhang is the distance between the scroll view's right edge and 300, the height given
    // to mainRect below. A right edge at 320, for example, would give 20. It is measured before
    // mainRect and the mode change.
    float const overhang = std::fabs(inWindow.x + inWindow.width - 300);
    struct Case {
        char const* name;
        int mode;
        int orientation;
        float grownBy;
    };
    // The landscape phone layout grows even at orientation 1, and the tablet layout does not grow
    // even at 3. In the universal layout the orientation decides: 3 grows, 1 does not.
    Case const cases[] = {
        {"landscape phone", CORVID_UI_MODE_LANDSCAPE_PHONE, 1, overhang},
        {"universal, landscape", CORVID_UI_MODE_UNIVERSAL, 3, overhang},
        {"universal, portrait", CORVID_UI_MODE_UNIVERSAL, 1, 0},
        {"tablet", CORVID_UI_MODE_IPAD, 3, 0},
    };
    root.mainRect = {0, 0, 480, 300};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        root.mode = c.mode;
        TESSEL_UniversalUtilities::sharedInstance()->setOrientation(c.orientation);
        screen_->viewWillAppear(false);
        // Growth must start from the original height on each appearance. The first two cases both
        // grow, one after the other on the same screen, and the second still expects a single
        // overhang.
        EXPECT_FLOAT_EQ(screen_->m_ScrollView->contentSize().height, original.height + c.grownBy);
        EXPECT_FLOAT_EQ(screen_->m_ScrollView->contentSize().width, original.width);
    }
}

TEST_F(EnterEmail, TurningInTheUniversalLayoutPlacesTheFormBelowItsBar) {
    root.mainRect = {0, 0, 480, 300};
    platform::ui::Rect const before = screen_->m_ScrollView->frame();
    // The tablet layout comes first as the counterexample: turning must leave its frame as it was.
    root.mode = CORVID_UI_MODE_IPAD;
    screen_->orientationChanged();
    EXPECT_EQ(screen_->m_ScrollView->frame(), before);

    root.mode = CORVID_UI_MODE_UNIVERSAL;
    TESSEL_UniversalUtilities::sharedInstance()->setOrientation(3);
    screen_->orientationChanged();
    // The form starts at 32 and is 331 high, so it ends at 363. That is 63 more than the 300 of
    // mainRect, and the content height checked next grows by the same 63.
    EXPECT_EQ(screen_->m_ScrollView->frame(), (platform::ui::Rect{0, 32, 320, 331}));
    EXPECT_FLOAT_EQ(screen_->m_ScrollView->contentSize().height,
                    screen_->mOriginalScrollViewContentSize.height + 63);
    // Turning back must take the extra height away again, not keep it or add to it.
    TESSEL_UniversalUtilities::sharedInstance()->setOrientation(1);
    screen_->orientationChanged();
    EXPECT_FLOAT_EQ(screen_->m_ScrollView->contentSize().height,
                    screen_->mOriginalScrollViewContentSize.height);
}

TEST_F(EnterEmail, WithoutARootTheScreenLaysOutAsOnTheTabletAndSendsNothing) {
    // Two things are taken away in turn: first the root, with the delegate still there, then the
    // delegate itself.
    flow.root = nullptr;
    screen_->viewWillAppear(false);
    screen_->orientationChanged();
    EXPECT_EQ(screen_->m_ScrollView->contentSize(), screen_->mOriginalScrollViewContentSize);
    screen_->setRootControllerDelegate(nullptr);
    // The address is valid, so the missing call further down is not owed to the address check.
    screen_->m_txfEmail->setText(TYPED);
    screen_->actionOk();
    screen_->actionCancel();
    event(MTXEvent::RegisteredUsersByEmailDone, users(Value::array()));
    event(MTXEvent::RegistrationMessages, messages({codedMessage(41, 10, "<p>Hi</p>")}));
    EXPECT_TRUE(module.calls.empty());
    // The message answer still updates the screen's own state. Without a delegate just the parts
    // that need one fall away.
    EXPECT_EQ(screen_->messageId(), 41);
}

TEST_F(EnterEmail, AWelcomeMessageWithoutColoursReadsLightOnThePanel) {
    show(*screen_);
    // A bare fragment and a complete document are both tried, since the default text colour has to
    // reach the words in either form.
    for (std::string const& page : {std::string("<p>Plain words</p>"),
                                   std::string("<html><body><p>Plain words</p></body></html>")}) {
        SCOPED_TRACE(page);
        screen_->setWelcomeMessage(page);
        settle();
        // Checked before the pixels, so that a failure tells missing words apart from words in the
        // wrong colour.
        EXPECT_NE(screen_->m_wvMessage->accessibleText().find("Plain words"), std::string::npos);
        EXPECT_TRUE(showsLightText(screen_->m_wvMessage->windowFrame()));
    }
}

TEST_F(EnterEmail, ScreenshotWithAWelcomeMessage) {
    show(*screen_);
    // This message brings its own white colour, unlike those of the test above.
    event(MTXEvent::RegistrationMessages,
          messages({codedMessage(41, 10,
                                 "<p align=\"center\"><font color=\"#FFFFFF\"><b>Welcome, "
                                 "runner!</b> Race your friends and keep your best runs on "
                                 "every device.</font></p>")}));
    screen_->m_txfEmail->setText(TYPED);
    settle();
    ASSERT_TRUE(screen.driver->writePng((screenshotFolder() / "account_enter_email.png").string()));
    // Compared with an empty list and not just tested for emptiness, so that a failure prints the
    // problems found.
    EXPECT_EQ(screen.driver->contentProblems(), std::vector<std::string>{});
    // The casts give the braced list one common element type, because the members point to
    // different view classes.
    for (platform::ui::View const* shown :
         {static_cast<platform::ui::View const*>(screen_->m_lblPageTitle.get()),
          static_cast<platform::ui::View const*>(screen_->m_lblEnterEmail.get()),
          static_cast<platform::ui::View const*>(screen_->m_wvMessage.get()),
          static_cast<platform::ui::View const*>(screen_->m_txfEmail.get()),
          static_cast<platform::ui::View const*>(screen_->m_btnContinue.get())})
        EXPECT_TRUE(showsLightText(shown->windowFrame())) << shown->describe();
    EXPECT_NE(screen.driver->find(text(TESSEL_LOGIN_CONTINUE_STR)), nullptr);
}

}  // namespace
