// The account flow's controller on a started SDK, with recording screens standing in for the
// account screens' classes and a recording root: the screens it shows and the funnels they
// open, the parameters handed on, the end of the flow with and without a sign-in, the events
// of the account screens' client, the shared popups with their placement and their cancel, the
// generic network error and its offline rule, the address check, and the real root opening
// and closing the flow.
#include "sdk/screens/RegistrationController.h"

#include "content/BundleBuilder.h"
#include "content/demo/SocialPictures.h"
#include "content/demo/SocialPopupPictures.h"
#include "platform/services/Reachability.h"
#include "platform/ui/DeviceFacts.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/screens/TESSELUIMainViewController.h"
#include "sdk/screens/TESSEL_PopupMessageManager.h"
#include "sdk/screens/TESSEL_UILayout.h"
#include "sdk/screens/TESSEL_UniversalUtilities.h"
#include "support/BuildPaths.h"
#include "support/SdkStartup.h"
#include "support/SocialTexts.h"
#include "support/SwitchableAccount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using platform::Value;
using platform::ui::Rect;
using platform::ui::View;

// Known words that SetUp writes into the text table, so the popup checks do not depend on the real
// translations.
constexpr char NOT_REACHED[] = "The server cannot be reached.";
constexpr char ERROR_TITLE[] = "Error";
// The place the flow was opened from. It is given to start() and must come back as the second
// value of the funnel events.
constexpr char SOURCE[] = "logo";

// The names under which the controller looks its screens up. SetUp and TearDown walk the same
// list, so each recording that is registered is also removed.
char const* const SCREEN_CLASSES[] = {"EnterEmailViewController", "RegistrationViewController",
                                      "SignInViewController", "RecoverPasswordViewController",
                                      "SetupAccountViewController"};

// An account screen that writes down what the controller does to it.
class RecordingScreen : public RegistrationScreenController {
public:
    explicit RecordingScreen(std::string className) : className(std::move(className)) {}

    // The call is noted along with the value, because tests check both what arrived and that it
    // came between viewDidLoad and viewWillAppear.
    void setParameters(Value const& parameters) override {
        calls.push_back("setParameters");
        received = parameters;
    }
    // The flag becomes part of the text, so one comparison of the list covers order and argument.
    void viewWillAppear(bool animated) override {
        calls.push_back(animated ? "viewWillAppear:1" : "viewWillAppear:0");
    }
    void orientationChanged() override { calls.push_back("orientationChanged"); }
    // Events are kept apart from the calls, with their request ids; the data is not recorded.
    void handleEventCallBackWithEvent(int event, int requestId, Value const&) override {
        events.emplace_back(event, requestId);
    }
    // The view is built in code, so there are no outlets to name or to accept.
    std::vector<std::string> outletNames() const override { return {}; }
    bool setOutlet(std::string const&, std::shared_ptr<View>) override { return false; }

    std::string className;
    std::vector<std::string> calls;
    Value received;
    std::vector<std::pair<int, int>> events;

protected:
    // A bare view of the panel's size in startFlow(), so no layout has to be loaded for a
    // recording.
    void loadView() override { setView(std::make_shared<View>(Rect{0, 0, 320, 367})); }
    void viewDidLoad() override { calls.push_back("viewDidLoad"); }
};

// The root as the flow sees it.
class RecordingRoot : public TESSEL_RegistrationDelegate {
public:
    // The suffix tells a new account from an existing one: "authenticationDone:1" is the new one.
    void authenticationDone(bool newAccount) override {
        calls.push_back(newAccount ? "authenticationDone:1" : "authenticationDone:0");
    }
    void exitFromCorvid() override { calls.push_back("exitFromCorvid"); }
    void showLogoMessageEnterPassword() override {
        calls.push_back("showLogoMessageEnterPassword");
    }
    int getTESSELUIMode() const override { return mode; }
    Rect getMainRect() const override { return {0, 0, 1024, 768}; }
    // The recording root has no view to offer; startFlow() sizes the controller's view by itself.
    View* registrationHostView() override { return nullptr; }

    // Read through getTESSELUIMode(), so a test can change the layout between two popups of one
    // flow.
    int mode = CORVID_UI_MODE_IPAD;
    std::vector<std::string> calls;
};

// Builds a dictionary from mixed value types, which the parameter and answer tables need side by
// side.
Value dictionaryOf(std::initializer_list<std::pair<char const*, Value>> entries) {
    Value made = Value::dictionary();
    for (auto const& [key, value] : entries)
        made.set(key, value);
    return made;
}

// Fixture around a really started SDK: the recordings replace only the screens and the root, while
// events pass through the SDK's own dispatch and funnel events land in its log. Tests call
// startFlow() themselves, often once per table row, and drop the controller at the end of the row.
class RegistrationFlow : public ::testing::Test {
protected:
    void SetUp() override {
        // Pictures and texts have to be in the bundle folder before the SDK starts.
        content::BundleBuilder bundle(testsupport::demoSourcesFolder(),
                                      sdk.folders.bundle().path());
        content::demo::social::writeSocialPictures(bundle);
        content::demo::social::writeSocialPopupPictures(bundle);
        ASSERT_TRUE(bundle.errors().empty());
        // Held in an optional because the texts are written into the bundle only at this point and
        // not when the fixture is constructed.
        texts.emplace(sdk.folders.bundle().path(),
                      testsupport::SocialTexts::Entries{
                          {"TESSEL_ERROR_ERROR_TITLE_STR", ERROR_TITLE},
                          {"TESSEL_ERROR_Corvid_NET_NOT_REACHED_STR", NOT_REACHED},
                          {"TESSEL_LOGIN_SOMETHING_WENT_WRONG_STR", "Something went wrong"},
                          {"TESSEL_ERROR_UNEXPECTED_ERROR_STR", "Unexpected"},
                          {"TESSEL_LOGIN_OK_STR", "OK"}});
        ASSERT_TRUE(texts->written());
        // The device is made a tablet before the start, matching the recording root's default
        // mode.
        platform::ui::setDeviceFacts(platform::ui::DeviceFacts::tablet());
        sdk.start();
        testsupport::SocialTexts::reload();
        // The recordings stand in for the SDK's own screens.
        for (char const* className : SCREEN_CLASSES)
            RegisterRegistrationScreenClass(className, [this, className] {
                // The made list keeps a second owner for each recording, so tests can still look
                // at a screen after the controller has let it go. The factory captures the
                // fixture, which is why TearDown has to take it out of the registry again.
                auto screen = std::make_shared<RecordingScreen>(className);
                made.push_back(screen);
                return screen;
            });
        // Pins the reachability, so the results do not depend on the network of the machine
        // running the tests. In the tables "W" stands for being online and "N" for being offline.
        platform::setReachabilityOverride("W");
    }
    void TearDown() override {
        // The controller goes first, and the work it left on the loop runs while the root and the
        // SDK are still there.
        controller.reset();
        sdk.loop.runPending();
        // An empty factory replaces the one that captured this fixture; left in place it would
        // point to a destroyed object.
        for (char const* className : SCREEN_CLASSES)
            RegisterRegistrationScreenClass(className, {});
        // The override, the orientation and the popup manager outlive the fixture, so they are put
        // back for the next test.
        platform::setReachabilityOverride(std::nullopt);
        TESSEL_UniversalUtilities::sharedInstance()->setOrientation(1);
        TESSEL_PopupMessageManager::freeSharedInstance();
    }

    // A started flow in the tablet's panel.
    void startFlow() {
        // Replaces any earlier controller, so a test can start several flows one after the other.
        controller = std::make_shared<RegistrationController>();
        // The panel is centred across the root's 1024 points: (1024 - 320) / 2 is 352.
        controller->view()->setFrame({352, 44, 320, 367});
        // The root is attached before start(), so that it can already be asked for the mode and
        // told of calls while the first screen opens.
        controller->mDelegate = &root;
        controller->start(SOURCE);
    }
    RecordingScreen* shown() const {
        // The cast holds because each of the flow's classes is registered with a recording. With
        // no screen on show the result is null, which shownClass() turns into an empty text.
        return static_cast<RecordingScreen*>(controller->getSubState());
    }
    std::string shownClass() const { return shown() ? shown()->className : std::string(); }
    // The events of a type logged so far, as "value1 | value2".
    std::vector<std::string> logged(std::string const& type) const {
        // Reads the SDK's log as it stands, including what earlier rows of a table added. Tests
        // that run in a loop therefore take the count first and look for one more.
        std::vector<std::string> found;
        for (testsupport::LoggedEvent const& event : sdk.loggedEvents())
            if (event.eventType == type)
                found.push_back(event.value1 + " | " + event.value2);
        return found;
    }
    // An event of the account screens' client, through the SDK's dispatch.
    void sendEvent(int event, Value const& data, int requestId = 77) {
        // The id is given to the registration client before the event is sent, so it already has
        // its owner when the dispatch handles it.
        SBSetOwnerRequestId(REGISTRATION_CLIENT, requestId);
        MTX_Events_Send(event, requestId, data);
    }

    // The SDK is declared first and so destroyed last. The root precedes the controller, which
    // holds it only by a plain pointer.
    testsupport::SdkStartup sdk;
    std::optional<testsupport::SocialTexts> texts;
    testsupport::SwitchableAccount account;
    RecordingRoot root;
    std::vector<std::shared_ptr<RecordingScreen>> made;
    std::shared_ptr<RegistrationController> controller;
};

// Each row moves from one screen to another, since the funnel of the set-up screen depends on
// where the player came from while the others do not.
TEST_F(RegistrationFlow, EachScreenNumberShowsItsClassAndOpensItsFunnel) {
    struct Case {
        int from;
        int to;
        char const* className;   // empty for no screen
        char const* funnelType;  // empty when nothing is logged
        char const* funnelText;
        bool passwordBubble;
    };
    // The numbers 4, 7 and -1 have no class. They still become the current number and still remove
    // the previous screen, but nothing is shown and nothing logged.
    Case const cases[] = {
        {1, 1, "EnterEmailViewController", "", "", false},
        {1, 2, "RegistrationViewController", "80034", "1 - Sign-Up Screen", false},
        {1, 3, "SignInViewController", "80037", "1 - SignIn_Screen", true},
        {3, 5, "RecoverPasswordViewController", "80053", "1 - RecoverPassword_Screen", false},
        // Set-up continues the funnel it came from.
        {3, 6, "SetupAccountViewController", "80037", "1a - SetUsername_Screen", false},
        {2, 6, "SetupAccountViewController", "80034", "1a - SetUsername_Screen", false},
        {3, 1, "EnterEmailViewController", "", "", false},
        {5, 2, "RegistrationViewController", "80034", "1 - Sign-Up Screen", false},
        {1, 4, "", "", "", false},
        {1, 7, "", "", "", false},
        {1, -1, "", "", "", false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        startFlow();
        EXPECT_EQ(controller->getCurrentScreen(), 1);
        EXPECT_EQ(shownClass(), "EnterEmailViewController");
        controller->gotoScreen(c.from, Value());
        RecordingScreen* const before = shown();
        ASSERT_NE(before, nullptr);
        // Reaching the starting screen may log to the same funnel: in the row 3 to 6, opening
        // sign-in has already written an 80037 event. Only the growth by one after the move
        // counts.
        size_t const earlier = std::string(c.funnelType).empty() ? 0 : logged(c.funnelType).size();
        // Emptied after the starting screen is reached, because going to sign-in there asks the
        // root for the password bubble too.
        root.calls.clear();

        controller->gotoScreen(c.to, Value());
        EXPECT_EQ(controller->getCurrentScreen(), c.to);
        EXPECT_EQ(shownClass(), c.className);
        // The plain pointer is still good although the controller has changed screens, because the
        // made list owns the recording as well.
        EXPECT_EQ(before->view()->superview(), nullptr);
        if (shown()) {
            EXPECT_EQ(shown()->view()->superview(), controller->view().get());
            EXPECT_EQ(shown()->rootControllerDelegate, controller.get());
        }
        if (*c.funnelType) {
            std::vector<std::string> const events = logged(c.funnelType);
            ASSERT_EQ(events.size(), earlier + 1);
            EXPECT_EQ(events.back(), std::string(c.funnelText) + " | " + SOURCE);
            EXPECT_EQ(controller->getTESSELTrackingFunnelType(), std::stoi(c.funnelType));
        }
        // Exactly one request counts as the bubble; a repeated one would fail the sign-in row.
        bool const bubble =
            std::count(root.calls.begin(), root.calls.end(), "showLogoMessageEnterPassword") == 1;
        EXPECT_EQ(bubble, c.passwordBubble);
        controller.reset();
    }
}

TEST_F(RegistrationFlow, FunnelEventsCarryLabelNameAndSourceAndTheStepRestarts) {
    startFlow();
    controller->setTESSELTrackingFunnelType(80037);
    controller->incrementTESSELTrackingFunnelStep();
    controller->incrementTESSELTrackingFunnelStep();
    // Choosing a funnel starts its count at 0, so two increments give 2.
    EXPECT_EQ(controller->getTESSELTrackingFunnelStep(), 2);
    // The label and the name make up the first value, "2b - SignIn_Pressed"; the step passed in
    // does not appear in it.
    controller->logTESSELTrackingFunnelEvent("SignIn_Pressed", 2, "2b");
    // The whole list is compared, which also shows that choosing the funnel and counting steps log
    // nothing by themselves.
    EXPECT_EQ(logged("80037"),
              std::vector<std::string>{std::string("2b - SignIn_Pressed | ") + SOURCE});
    EXPECT_EQ(controller->getTesselSource(), SOURCE);
    // A new funnel starts counting again.
    controller->setTESSELTrackingFunnelType(80053);
    EXPECT_EQ(controller->getTESSELTrackingFunnelStep(), 0);
    // The step is raised first, so the 0 afterwards comes from the reset and not from the new
    // funnel.
    controller->incrementTESSELTrackingFunnelStep();
    controller->resetTESSELTrackingFunnelStep();
    EXPECT_EQ(controller->getTESSELTrackingFunnelStep(), 0);
}

TEST_F(RegistrationFlow, ParametersReachTheScreenAfterItsViewLoads) {
    startFlow();
    // Text, a flag and an empty text together: the dictionary must arrive as it was given, without
    // dropping the empty entry or turning the flag into text.
    Value const parameters = dictionaryOf({{RegistrationParameter::EMAIL, "ann@example.com"},
                                           {RegistrationParameter::QUARRY_ID, "42"},
                                           {RegistrationParameter::IS_QUARRY_ONLY, true},
                                           {RegistrationParameter::DISPLAY_NAME, ""}});
    controller->gotoScreen(REGISTRATION_SCREEN_SIGN_IN, parameters);
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->received, parameters);
    EXPECT_EQ(controller->screenParameters(), parameters);
    // A screen can fill its controls in setParameters because its view is loaded by then, and it
    // appears only once it has them.
    EXPECT_EQ(shown()->calls,
              (std::vector<std::string>{"viewDidLoad", "setParameters", "viewWillAppear:0"}));

    // The next screen gets its own parameters, and none means none.
    controller->gotoScreen(REGISTRATION_SCREEN_RECOVER_PASSWORD, Value());
    // Null, and not the sign-in screen's dictionary left over from the step before.
    EXPECT_TRUE(shown()->received.isNull());
    EXPECT_TRUE(controller->screenParameters().isNull());
    // A screen passing on its own parameters object still hands them over whole.
    controller->gotoScreen(REGISTRATION_SCREEN_SETUP_ACCOUNT, parameters);
    controller->gotoScreen(REGISTRATION_SCREEN_SIGN_UP, controller->screenParameters());
    EXPECT_EQ(shown()->received, parameters);

    // Shown again by the root, the screen hears it.
    shown()->calls.clear();
    // The controller passes the root's call on with the same flag, and does not hand over the
    // parameters a second time.
    controller->viewWillAppear(false);
    EXPECT_EQ(shown()->calls, std::vector<std::string>{"viewWillAppear:0"});
}

// Going to the done screen ends the flow only when the account says the player is signed in; the
// parameters merely decide whether it is reported as a new account.
TEST_F(RegistrationFlow, TheFlowEndsOnlyForASignedInPlayer) {
    struct Case {
        char const* name;
        bool loggedIn;
        Value parameters;
        char const* rootCall;  // empty when the root hears nothing
        int screen;
        char const* className;
    };
    // Only the text "YES" marks a new account: "NO", a true flag or parameters that are no
    // dictionary all report an existing one. After a real end no screen is left and the number
    // stays at sign-in's 3; a signed-out player is shown e-mail entry with the number 0.
    Case const cases[] = {
        {"NewAccount", true, dictionaryOf({{RegistrationParameter::NEW_USER, "YES"}}),
         "authenticationDone:1", 3, ""},
        {"NoParameters", true, Value(), "authenticationDone:0", 3, ""},
        {"OtherFlag", true, dictionaryOf({{RegistrationParameter::NEW_USER, "NO"}}),
         "authenticationDone:0", 3, ""},
        {"FlagNotText", true, dictionaryOf({{RegistrationParameter::NEW_USER, true}}),
         "authenticationDone:0", 3, ""},
        {"ParametersNotADictionary", true, Value("YES"), "authenticationDone:0", 3, ""},
        {"SignedOut", false, dictionaryOf({{RegistrationParameter::NEW_USER, "YES"}}), "", 0,
         "EnterEmailViewController"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        account.loggedIn = c.loggedIn;
        startFlow();
        controller->gotoScreen(REGISTRATION_SCREEN_SIGN_IN, Value());
        // Kept to check that the sign-in view is taken down in both outcomes.
        RecordingScreen* const signIn = shown();
        root.calls.clear();
        controller->gotoScreen(REGISTRATION_SCREEN_DONE, c.parameters);
        std::vector<std::string> const expected =
            *c.rootCall ? std::vector<std::string>{c.rootCall} : std::vector<std::string>{};
        EXPECT_EQ(root.calls, expected);
        EXPECT_EQ(controller->getCurrentScreen(), c.screen);
        EXPECT_EQ(shownClass(), c.className);
        EXPECT_EQ(signIn->view()->superview(), nullptr);
        controller.reset();
    }
}

// With no screen to receive them, the controller handles the sign-in events itself. The numbers 4
// and 9 are used because neither has a screen class.
TEST_F(RegistrationFlow, WithoutAScreenTheControllerAnswersTheAutoLogin) {
    struct Case {
        char const* name;
        int screen;
        int event;
        Value data;
        char const* rootCall;
        char const* className;
        bool networkError;
    };
    Value const signedIn = dictionaryOf({{"resultCode", 0}, {"authenticated", 1}});
    // Authenticated may be 1 or true. When it is 0 or absent, or the data is no dictionary, the
    // player gets e-mail entry instead. A failure shows the network error and opens no screen, and
    // AccountSignInDone is ignored even with signed-in data.
    Case const cases[] = {
        {"SignedIn", 4, MTXEvent::SignInDone, signedIn, "authenticationDone:0", "", false},
        {"SignedInUnknownNumber", 9, MTXEvent::SignInDone, dictionaryOf({{"authenticated", true}}),
         "authenticationDone:0", "", false},
        {"NotSignedIn", 4, MTXEvent::SignInDone,
         dictionaryOf({{"resultCode", 0}, {"authenticated", 0}}), "", "EnterEmailViewController",
         false},
        {"NoAuthenticated", 4, MTXEvent::SignInDone, dictionaryOf({{"resultCode", "oops"}}), "",
         "EnterEmailViewController", false},
        {"DataNotADictionary", 4, MTXEvent::SignInDone, Value("authenticated"), "",
         "EnterEmailViewController", false},
        {"Failed", 4, MTXEvent::SignInFailed, dictionaryOf({{"resultCode", "-1009"}}), "", "",
         true},
        {"FailedWithoutData", 9, MTXEvent::SignInFailed, Value(), "", "", true},
        {"OtherEvent", 4, MTXEvent::AccountSignInDone, signedIn, "", "", false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        startFlow();
        RecordingScreen* const first = shown();
        controller->gotoScreen(c.screen, Value());
        // The precondition of the whole test: with a screen on show the event would go there and
        // the controller would not act.
        ASSERT_EQ(shown(), nullptr);
        root.calls.clear();
        sendEvent(c.event, c.data);
        std::vector<std::string> const expected =
            *c.rootCall ? std::vector<std::string>{c.rootCall} : std::vector<std::string>{};
        EXPECT_EQ(root.calls, expected);
        EXPECT_EQ(shownClass(), c.className);
        // The popup and the flag must agree, since the flag decides what the popup's button does
        // later.
        EXPECT_EQ(controller->errorView() != nullptr, c.networkError);
        EXPECT_EQ(controller->isNetworkError(), c.networkError);
        if (c.networkError) {
            EXPECT_EQ(controller->errorView()->mMessageLblView->text(), NOT_REACHED);
        }
        // The screen that was removed must not hear events meant for the state after it.
        EXPECT_TRUE(first->events.empty());
        controller.reset();
    }
}

// While a screen is on show it gets the events, and the controller leaves the decision to it.
TEST_F(RegistrationFlow, EventsGoToTheScreenOnShowAndNowhereOnceTheFlowIsGone) {
    startFlow();
    controller->gotoScreen(REGISTRATION_SCREEN_SIGN_IN, Value());
    RecordingScreen* const signIn = shown();
    sendEvent(MTXEvent::AccountSignInDone, dictionaryOf({{"authenticated", 1}}), 5);
    sendEvent(MTXEvent::SignInDone, Value(), 6);
    EXPECT_EQ(signIn->events, (std::vector<std::pair<int, int>>{{MTXEvent::AccountSignInDone, 5},
                                                                {MTXEvent::SignInDone, 6}}));
    // The single call dates from opening sign-in. SignInDone added none, so the controller did not
    // end the flow over the screen's head.
    EXPECT_TRUE(root.calls.size() == 1 && root.calls[0] == "showLogoMessageEnterPassword");
    EXPECT_EQ(GetGlobalViewController(), controller.get());

    // Keeps the recording alive past the flow, so that late events could still be noticed on it.
    std::shared_ptr<RecordingScreen> const kept = made.back();
    controller.reset();
    EXPECT_EQ(GetGlobalViewController(), nullptr);
    // The client is gone, so these must end without effect; the count stays at the two events from
    // before.
    sendEvent(MTXEvent::SignInFailed, Value());
    sendEvent(MTXEvent::GenericFailure, Value());
    EXPECT_EQ(kept->events.size(), 2u);
}

TEST_F(RegistrationFlow, ANewerLoadingPopupTakesOverTheWait) {
    startFlow();
    View* const screenView = shown()->view().get();
    controller->showLoadingAlert("Checking", 11);
    auto* const first = controller->loadingView();
    ASSERT_NE(first, nullptr);
    // The first popup's view is kept alive here, because its parent is checked after the popup has
    // been replaced.
    std::shared_ptr<View> const firstView = first->view();
    EXPECT_TRUE(controller->isLoading());
    // The screen under the popup takes no touches while the request is pending.
    EXPECT_FALSE(screenView->isUserInteractionEnabled());
    EXPECT_EQ(first->delegate, controller.get());

    controller->showLoadingAlert("Signing in", 12);
    ASSERT_NE(controller->loadingView(), nullptr);
    EXPECT_NE(controller->loadingView(), first);
    EXPECT_EQ(firstView->superview(), nullptr);
    EXPECT_EQ(controller->waitingRequestId(), 12);
    EXPECT_EQ(controller->loadingView()->mTitleLblView->text(), "Signing in");
    EXPECT_EQ(controller->loadingView()->view()->superview(), controller->view().get());
    // Closing the first popup must not unlock the screen, since the second wait has already begun.
    EXPECT_FALSE(screenView->isUserInteractionEnabled());

    // One dismissal is enough after two popups: locks are not counted.
    controller->dismissLoadingAlert();
    EXPECT_FALSE(controller->isLoading());
    EXPECT_TRUE(screenView->isUserInteractionEnabled());
}

TEST_F(RegistrationFlow, CancellingTheWaitLandsOnEmailEntryAndCancelsTheRequest) {
    // The list ends with 4, a number without a screen, so the cancel must also work when there is
    // nothing under the popup.
    for (int const from : {1, 2, 3, 5, 6, 4}) {
        SCOPED_TRACE(from);
        startFlow();
        controller->gotoScreen(from, Value());
        SBSetOwnerRequestId(REGISTRATION_CLIENT, 321);
        controller->showLoadingAlert("Wait", 321);
        // An error popup is put up together with the wait, because cancelling has to clear both.
        controller->showAlert("Something");
        // Confirms that the request is registered, or its absence after the cancel would prove
        // nothing.
        ASSERT_TRUE(IsItSBRequest(321));
        size_t const cancels = logged("80055").size();

        controller->cancelLoading();
        EXPECT_FALSE(IsItSBRequest(321));
        EXPECT_FALSE(controller->isLoading());
        EXPECT_EQ(controller->errorView(), nullptr);
        EXPECT_EQ(controller->getCurrentScreen(), 1);
        EXPECT_EQ(shownClass(), "EnterEmailViewController");
        // The new e-mail entry must not inherit the lock that the popups had put on the screen
        // before it.
        EXPECT_TRUE(shown()->view()->isUserInteractionEnabled());
        EXPECT_EQ(logged("80055").size(), cancels + 1);
        // Nothing to cancel: nothing happens.
        controller->cancelLoading();
        EXPECT_EQ(logged("80055").size(), cancels + 1);
        sdk.loop.runPending();
        controller.reset();
    }
}

TEST_F(RegistrationFlow, FailedRequestsCloseTheWaitWithTheNetworkError) {
    struct Case {
        char const* name;
        int event;
        Value data;
        int screen;
        char const* reachability;
        char const* logged;
    };
    // The first half of the logged text follows the reachability, the second the screen:
    // Registration for number 2, SignIn for 1, 3, 5 and 6. The error code has no part in it, so a
    // number, a text or a missing dictionary give the same popup.
    Case const cases[] = {
        {"ServerError", MTXEvent::GenericFailure, dictionaryOf({{"errorCode", "-1"}}), 3, "W",
         "Failed to Load | SignIn"},
        {"GeneralError", MTXEvent::OperationImpossible, Value(), 1, "N", "No connection | SignIn"},
        {"ModuleError", MTXEvent::ModuleRequestFailed,
         dictionaryOf({{"errorCode", -20022}, {"errorReason", "busy"}}), 2, "W",
         "Failed to Load | Registration"},
        {"ModuleErrorCodeAsText", MTXEvent::ModuleRequestFailed, dictionaryOf({{"errorCode", "x"}}),
         5, "N", "No connection | SignIn"},
        {"ModuleErrorNotADictionary", MTXEvent::ModuleRequestFailed, Value::array(), 6, "W",
         "Failed to Load | SignIn"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        platform::setReachabilityOverride(c.reachability);
        startFlow();
        controller->gotoScreen(c.screen, Value());
        // The wait uses 77, the id that sendEvent() gives its events by default, so the failure
        // belongs to the pending request.
        controller->showLoadingAlert("Wait", 77);
        size_t const before = logged("80055").size();

        sendEvent(c.event, c.data);
        EXPECT_FALSE(controller->isLoading());
        ASSERT_NE(controller->errorView(), nullptr);
        EXPECT_EQ(controller->errorView()->mMessageLblView->text(), NOT_REACHED);
        EXPECT_EQ(controller->errorView()->getPopupTitle(), ERROR_TITLE);
        EXPECT_TRUE(controller->isNetworkError());
        // These failures are answered by the controller, so the screen on show must not get them
        // as well.
        EXPECT_TRUE(shown()->events.empty());
        // The wait has closed but the error popup is still up, so the screen stays locked.
        EXPECT_FALSE(shown()->view()->isUserInteractionEnabled());
        std::vector<std::string> const events = logged("80055");
        ASSERT_EQ(events.size(), before + 1);
        EXPECT_EQ(events.back(), c.logged);
        controller.reset();
    }
}

TEST_F(RegistrationFlow, TheNetworkErrorsButtonLeavesTheUIOnlyWhileOffline) {
    struct Case {
        char const* name;
        bool networkError;
        char const* reachability;
        bool leaves;
    };
    // Leaving needs both conditions: the popup was the network error, and the device is offline.
    Case const cases[] = {
        {"Offline", true, "N", true},
        {"BackOnline", true, "W", false},
        {"OtherErrorOffline", false, "N", false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        platform::setReachabilityOverride("W");
        startFlow();
        if (c.networkError)
            controller->showGenericNetworkAlertWithErrorCode(Value(-1009));
        else
            controller->showAlert("Wrong password", std::string("Sign in"));
        ASSERT_NE(controller->errorView(), nullptr);
        if (!c.networkError) {
            EXPECT_EQ(controller->errorView()->getPopupTitle(), "Sign in");
        }
        // Switched after the popup is up and before the button is pressed, so the rows show that
        // the state at the press decides.
        platform::setReachabilityOverride(c.reachability);
        root.calls.clear();

        controller->errorView()->button1Pressed();
        // The popup and the network flag go together, even when the player stays; a later ordinary
        // error must not count as a network one.
        EXPECT_EQ(controller->errorView(), nullptr);
        EXPECT_FALSE(controller->isNetworkError());
        EXPECT_TRUE(shown()->view()->isUserInteractionEnabled());
        std::vector<std::string> const expected =
            c.leaves ? std::vector<std::string>{"exitFromCorvid"} : std::vector<std::string>{};
        EXPECT_EQ(root.calls, expected);
        sdk.loop.runPending();
        controller.reset();
    }
}

TEST_F(RegistrationFlow, PopupsAreCentredInThePanelAndOnTheTabletInTheScreen) {
    startFlow();
    // A screen placed lower than the panel's top, as a layout may.
    shown()->view()->setFrame({0, 40, 320, 300});
    // No message and no title: the popup falls back to the table's unexpected-error text.
    controller->showAlert(std::nullopt, std::nullopt);
    TESSEL_PopupErrorMessageViewController* const error = controller->errorView();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->mMessageLblView->text(), "Unexpected");
    Rect const placed = error->view()->frame();
    // The panel is 320 by 367, so its middle is at 160 and 183.5. The screen's lower frame does
    // not shift the error popup.
    EXPECT_FLOAT_EQ(placed.x + placed.width / 2, 160);
    EXPECT_FLOAT_EQ(placed.y + placed.height / 2, 367.0f / 2);
    EXPECT_LE(placed.height, 367);
    // The last subview is drawn on top, so the popup covers the screen.
    EXPECT_EQ(controller->view()->subviews().back().get(), error->view().get());

    for (int const mode : {CORVID_UI_MODE_IPAD, CORVID_UI_MODE_LANDSCAPE_PHONE}) {
        SCOPED_TRACE(mode);
        root.mode = mode;
        controller->showLoadingAlert("Wait", 1);
        Rect const loading = controller->loadingView()->view()->frame();
        // On the tablet the loading popup is centred in the screen's frame, which starts at 40 and
        // is 300 high: 40 + 150 is 190. In the phone layout it uses the panel's middle, 183.5. The
        // two differ only because the frame was moved above.
        float const centreY = mode == CORVID_UI_MODE_IPAD ? 40 + 150 : 367.0f / 2;
        EXPECT_FLOAT_EQ(loading.x + loading.width / 2, 160);
        EXPECT_FLOAT_EQ(loading.y + loading.height / 2, centreY);
    }
}

TEST_F(RegistrationFlow, TheUniversalLayoutRecentresBothPopupsOnATurn) {
    struct Case {
        int mode;
        int orientation;
        float errorHeight;  // 0: the popups stay where they were
    };
    // The height is that of the error popup after the turn: 320 for orientation 3 and 369 for
    // orientation 1. The tablet row has 0 and must leave both frames alone.
    for (Case const c : {Case{CORVID_UI_MODE_UNIVERSAL, 3, 320},
                         Case{CORVID_UI_MODE_UNIVERSAL, 1, 369}, Case{CORVID_UI_MODE_IPAD, 3, 0}}) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.orientation));
        root.mode = c.mode;
        startFlow();
        controller->showLoadingAlert("Wait", 1);
        controller->showAlert("Something");
        // Both frames are noted before the turn, to compare with when nothing may move and to
        // supply the loading popup's size, which the turn keeps.
        Rect const loadingBefore = controller->loadingView()->view()->frame();
        Rect const errorBefore = controller->errorView()->view()->frame();
        // The device turns: the panel changes shape.
        controller->view()->setFrame({0, 0, 480, 320});
        TESSEL_UniversalUtilities::sharedInstance()->setOrientation(c.orientation);
        shown()->calls.clear();

        controller->orientationChanged();
        // The screen is told of the turn exactly once in each of the modes, also where the popups
        // stay put.
        EXPECT_EQ(shown()->calls, std::vector<std::string>{"orientationChanged"});
        Rect const loading = controller->loadingView()->view()->frame();
        Rect const error = controller->errorView()->view()->frame();
        if (c.errorHeight == 0) {
            EXPECT_EQ(loading, loadingBefore);
            EXPECT_EQ(error, errorBefore);
        } else {
            // The turned panel is 480 by 320, so its middle is at 240 and 160.
            EXPECT_EQ(loading, (Rect{240 - loadingBefore.width / 2, 160 - loadingBefore.height / 2,
                                     loadingBefore.width, loadingBefore.height}));
            // 240 less half of 320 gives the left edge of 80. The top is 0 for a height of 320,
            // and -24.5 for 369, where the popup is taller than the panel.
            EXPECT_EQ(error, (Rect{80, 160 - c.errorHeight / 2, 320, c.errorHeight}));
            auto const& subviews = controller->view()->subviews();
            ASSERT_GE(subviews.size(), 2u);
            // Placing them again must keep the order: the loading popup directly below the error,
            // which stays on top.
            EXPECT_EQ(subviews[subviews.size() - 2].get(), controller->loadingView()->view().get());
            EXPECT_EQ(subviews.back().get(), controller->errorView()->view().get());
        }
        controller.reset();
    }
}

TEST_F(RegistrationFlow, ValidateEmailTakesWholeRfcAddressesOnly) {
    struct Case {
        std::string text;
        bool valid;
    };
    // The lengths add up as 64 + 1 + 63 + 1 + 63 + 1 + 61 = 254, with the local part and two of
    // the labels at the longest that mail and host name rules allow.
    std::string const local64(64, 'a');
    // 254 characters in all, and one more.
    std::string const at254 = local64 + "@" + std::string(63, 'b') + "." + std::string(63, 'c') +
                              "." + std::string(61, 'd');
    ASSERT_EQ(at254.size(), 254u);
    // Ten thousand characters of "a." repeated, with and without a domain. A matcher that
    // backtracks over each possible split could take extremely long on such text; the check has to
    // return a plain no.
    std::string hostile;
    while (hostile.size() < 10000)
        hostile += "a.";
    // The whole text must be the address, so a leading or trailing space or a second line refuses
    // it. In a quoted local part a space needs a backslash, and a domain name needs at least one
    // dot.
    Case const cases[] = {
        {"ann@example.com", true},
        {"ann.lee+tag@mail.example.co.uk", true},
        {"ann@[192.168.0.1]", true},
        {"\"ann lee\"@example.com", false},
        {"\"ann\\ lee\"@example.com", true},
        {"\"ann\"@example.com", true},
        {"ann@localhost", false},
        {"ann..lee@example.com", false},
        {"@example.com", false},
        {"ann@example.com ", false},
        {" ann@example.com", false},
        {"ann@example.com\nbob@example.com", false},
        {"ann@-example.com", false},
        {"ann@example-.com", false},
        {"ann@[256.1.1.1]", false},
        {"ann@[1.2.3.4.5]", false},
        // An address literal: three octets, then a tag and its text.
        {"ann@[1.2.3.x:abc]", true},
        {"ann@[1.2.3.x:a\\]b]", true},
        {"ann@[IPv6:abc]", false},
        // "]", "[" and a lone "\\" cannot stand in the literal's text.
        {"ann@[1.2.3.x:a]b]", false},
        {"ann@[1.2.3.x:a[b]", false},
        {"ann@[1.2.3.x:a\\]", false},
        {"ann@exämple.com", false},
        {"", false},
        {at254, true},
        {at254 + "e", false},
        {hostile, false},
        {hostile + "@example.com", false},
    };
    startFlow();
    for (Case const& c : cases) {
        // The trace is cut to 80 characters, or the long cases would flood a failure's output.
        SCOPED_TRACE(c.text.substr(0, 80));
        EXPECT_EQ(controller->validateEmail(c.text), c.valid);
    }
}

// The real root: a signed-out player gets the e-mail entry, and a sign-in ends the flow.
TEST_F(RegistrationFlow, TheRootOpensEmailEntryAndASignInClosesIt) {
    // The account is signed out before the UI opens, since that is what makes the root start the
    // flow.
    account.loggedIn = false;
    auto mainView = std::make_shared<TESSELUIMainViewController>();
    mainView->showTESSELUI();
    // Work queued by opening the UI runs before the state is checked.
    sdk.loop.runPending();
    ASSERT_TRUE(mainView->isRegUIShowing());
    RegistrationController* const flow = GetGlobalViewController();
    ASSERT_NE(flow, nullptr);
    // The root holds the flow as a TESSEL_RegistrationUI, so the controller's pointer is converted
    // to that base before the two are compared.
    EXPECT_EQ(static_cast<TESSEL_RegistrationUI*>(flow), mainView->mRegViewController.get());
    EXPECT_EQ(flow->getDelegate(), mainView.get());
    RecordingScreen* const entry = static_cast<RecordingScreen*>(flow->getSubState());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->className, "EnterEmailViewController");
    EXPECT_EQ(entry->view()->superview(), flow->view().get());
    EXPECT_EQ(flow->view()->superview(), mainView->view().get());
    // Holds the entry screen beyond the end of the flow, for the check that its view was taken
    // down.
    std::shared_ptr<RecordingScreen> const kept = made.back();

    // The screen that signed the player in ends the flow.
    account.loggedIn = true;
    // The call comes through the entry screen's own delegate, as a real screen would make it, so
    // the flow ends while one of its screens is asking for it.
    entry->rootControllerDelegate->gotoScreen(REGISTRATION_SCREEN_DONE, Value());
    EXPECT_EQ(mainView->mRegViewController, nullptr);
    EXPECT_FALSE(mainView->isRegUIShowing());
    EXPECT_NE(mainView->getCurrentScreen(), 0);
    // The root has already dropped its pointer, but the controller may live on until queued work
    // has run; the global pointer is checked only after that.
    sdk.loop.runPending();
    EXPECT_EQ(GetGlobalViewController(), nullptr);
    EXPECT_EQ(kept->view()->superview(), nullptr);
    // The UI is left and its queued work run before the fixture is taken apart, so nothing on the
    // loop refers to the main view afterwards.
    mainView->exitAndGoToGamePlay();
    mainView.reset();
    sdk.loop.runPending();
}

}  // namespace
