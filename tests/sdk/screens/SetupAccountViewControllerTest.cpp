// The account set-up screen on its own: the servers' proposed name (ignored once the player
// types), the fall-back to the address's local part, name checks where only the newest answer
// counts, the licence box and the licence line whose link opens the licence instead of loading,
// the licence view's place over the root, the set-up request with its answers, damaged event
// data, the password kept out of every log line, and a screenshot.
#include "peers/LeaderboardFake.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/ImageView.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreLog.h"
#include "sdk/screens/RecoverPasswordViewController.h"
#include "sdk/screens/SetupAccountViewController.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/screens/TESSEL_UniversalUtilities.h"
#include "support/AccountScreenStage.h"
#include "support/AccountStage.h"
#include "support/SocialTexts.h"
#include "support/TextFit.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::Value;
using platform::ui::Rect;
using platform::ui::View;
using testsupport::dict;

// This one distinctive text is what the screen is given, what the set-up request must carry and
// what the log is searched for, so a match in the log can only be the password itself.
constexpr char PASSWORD[] = "Secret-Pass-77";

// Whether the bitmap is the bundle's picture of that name.
bool isPicture(std::shared_ptr<platform::Bitmap const> const& shown, char const* name) {
    // The pictures are compared by their pixels, as the screen may hold another bitmap object of
    // the same file. Both sides must exist: with a null on either side the answer is false, so two
    // missing pictures do not count as equal.
    std::shared_ptr<platform::Bitmap const> const expected = platform::ui::imageNamed(name);
    return shown && expected && shown->pixels == expected->pixels;
}

// Builds the array value that the servers' "suggestedUsernames" arrives as, keeping the order
// given. The order matters to the tests, since the first name is the one the screen takes.
Value list(std::initializer_list<char const*> names) {
    Value out = Value::array();
    for (char const* name : names)
        out.append(Value(name));
    return out;
}

// Fixture for the screen against a recording flow and a recording account module. Members are
// destroyed in reverse order, so the screen goes before the root, the flow and the stage that it
// points into. Tests that walk a table call fresh() for each case, so one case's texts, marks and
// counts cannot leak into the next.
class SetupAccount : public ::testing::Test {
protected:
    void SetUp() override { fresh(); }
    // The orientation belongs to a shared instance that outlives the fixture. Without this a test
    // that turns the device would leave it turned for the tests after it.
    void TearDown() override { TESSEL_UniversalUtilities::sharedInstance()->setOrientation(1); }

    // A new screen on a clean record, given the sign-in's parameters.
    void fresh(bool withQuarryId = true) {
        // From the second call on, the old view is still in the stage and has to leave it before
        // the new screen's view is shown. On the first call, from SetUp, there is no screen yet.
        if (screen)
            screen->view()->removeFromSuperview();
        screen.reset();
        // Assigning a blank record empties the alerts, loadings, screens and counters in place, so
        // the reference "flow" stays valid. It also wipes the root pointer, which is why the next
        // line has to set it again.
        stage.flow = testsupport::RecordingRegistration();
        stage.flow.root = &root;
        // The calls are emptied before the parameters are set, because setParameters() itself
        // sends the request for a proposed name and the first test expects to find exactly that
        // one call.
        module.calls.clear();
        screen = std::make_shared<SetupAccountViewController>();
        screen->setRootControllerDelegate(&flow);
        stage.show(*screen->view());
        // The local part "mira.runs" has a dot where the proposed "mira_runs" has an underscore.
        // The name field alone therefore tells whether the proposal or the fall-back was used.
        Value parameters = dict({{"email", "mira.runs@example.com"}, {"password", PASSWORD}});
        if (withQuarryId)
            parameters.set("quarryId", "42");
        // Comes last: the request for a name goes out from here, so the delegate and the view have
        // to be in place by now.
        screen->setParameters(parameters);
    }
    // The name the player types, as editing it ends.
    void type(std::string const& name) {
        // setText() stands in for the keyboard, so the two edit calls are made by hand around it.
        // The first marks the name as the player's own, and the last sends a new check for it,
        // which makes any earlier check's answer outdated.
        screen->actionUsernameEditDidBegin();
        screen->m_txtUsername->setText(name);
        screen->actionUsernameEditDidFinish();
    }

    testsupport::AccountScreenStage stage;
    // These two are short names for parts of the stage, so they have to be declared after it.
    testsupport::RecordingRegistration& flow = stage.flow;
    testsupport::RecordingAccountModule& module = stage.module;
    testsupport::RecordingRegistrationRoot root;
    std::shared_ptr<SetupAccountViewController> screen;
};

// Everything here is the state right after fresh(): no event has been handed in yet, so the texts
// and the ticked box are the screen's own starting values.
TEST_F(SetupAccount, TheScreenShowsItsTextsTheTickedBoxAndTheLicenceLineThenAsksForAName) {
    EXPECT_EQ(screen->m_lblSetupAccountTitle->text(), TESSEL_Text(TESSEL_LOGIN_SETUP_ACCOUNT_STR));
    EXPECT_EQ(screen->m_lblSetupAccountMessage->text(),
              TESSEL_Text(TESSEL_LOGIN_COMPLETE_CREATING_USERNAME_STR));
    EXPECT_EQ(screen->m_lblQKID->text(), TESSEL_Text(TESSEL_LOGIN_USERNAME_STR));
    EXPECT_EQ(screen->m_lblAllowText->text(),
              TESSEL_Text(TESSEL_STRING_AGREE_TO_BE_SEARCHABLE_STR));
    EXPECT_EQ(screen->m_btnCompleteSetup->title(), TESSEL_Text(TESSEL_LOGIN_CONTINUE_STR));
    EXPECT_TRUE(screen->tosOn);
    EXPECT_TRUE(isPicture(screen->m_BtnTOS->imageForState(platform::ui::ControlState::Normal),
                          "checked.png"));
    EXPECT_EQ(screen->m_TOSWebView->accessibleText(), "I agree to the QK License");
    EXPECT_EQ(screen->m_TOSWebView->linkTexts(), std::vector<std::string>{"QK License"});
    // The whole list is compared, so a name check sent too early would fail here. It is an ASSERT
    // because the next line dereferences the call's arguments.
    ASSERT_EQ(module.operations(), std::vector<std::string>{"GetAvailableUsername"});
    // The request carries the account id in its "userName" field: the "42" that fresh() passed as
    // "quarryId".
    EXPECT_EQ(*module.lastArguments("GetAvailableUsername")->find("userName"), Value("42"));

    screen->tosClicked();
    EXPECT_FALSE(screen->tosOn);
    EXPECT_TRUE(isPicture(screen->m_BtnTOS->imageForState(platform::ui::ControlState::Normal),
                          "checkbox.png"));
    // Comparing with an empty list, instead of asking whether the list is empty, prints the
    // offending entries when the check fails.
    EXPECT_EQ(stage.screen.driver->contentProblems(), std::vector<std::string>{});
    std::vector<std::string> misfits;
    testsupport::collectMisfits(*screen->view(), misfits);
    EXPECT_EQ(misfits, std::vector<std::string>{});
}

// Each case hands one answer to a new screen and looks at three things: the name field, whether a
// check was sent and for which name, and whether the tick shows.
TEST_F(SetupAccount, TheProposalIsTakenUnlessThePlayerTypedElseTheLocalPartIsChecked) {
    struct Case {
        char const* name;
        int event;
        Value data;
        bool edited;
        char const* field;    // the name field afterwards
        char const* checked;  // the name then checked with the servers, or ""
        bool available;       // shown as available
    };
    // Two names are proposed so that taking the first one, "mira_runs", is told apart from taking
    // the last.
    Value const proposal =
        dict({{"available", true}, {"suggestedUsernames", list({"mira_runs", "m2"})}});
    // A proposal counts when "available" is true, also as the text "true", and the list holds a
    // name. It is then ticked without a further check. With an empty list, a 3 in place of the
    // list or no dictionary at all, the screen falls back to "mira.runs" and sends a check for it.
    // Once editing has begun, neither an answer nor a failure changes the name or sends a check.
    Case const cases[] = {
        {"a proposal", MTXEvent::AvailableUsernameDone, proposal, false, "mira_runs", "", true},
        {"a proposal as text flags", MTXEvent::AvailableUsernameDone,
         dict({{"available", "true"}, {"suggestedUsernames", list({"mira_r"})}}), false, "mira_r",
         "", true},
        {"not available", MTXEvent::AvailableUsernameDone,
         dict({{"available", false}, {"suggestedUsernames", list({"x"})}}), false, "mira.runs",
         "mira.runs", false},
        {"no suggestion", MTXEvent::AvailableUsernameDone,
         dict({{"available", true}, {"suggestedUsernames", Value::array()}}), false, "mira.runs",
         "mira.runs", false},
        {"a number for the list", MTXEvent::AvailableUsernameDone,
         dict({{"available", true}, {"suggestedUsernames", 3}}), false, "mira.runs", "mira.runs",
         false},
        {"no dictionary", MTXEvent::AvailableUsernameDone, Value("oops"), false, "mira.runs",
         "mira.runs", false},
        {"the proposal failed", MTXEvent::AvailableUsernameFailed, dict({{"errorCode", -1}}), false,
         "mira.runs", "mira.runs", false},
        {"a late proposal", MTXEvent::AvailableUsernameDone, proposal, true, "typed", "", false},
        {"a late failure", MTXEvent::AvailableUsernameFailed, Value(), true, "typed", "", false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        if (c.edited) {
            // The edit is left open on purpose. Ending it would send a check of its own, while
            // these cases expect that none is sent.
            screen->actionUsernameEditDidBegin();
            screen->m_txtUsername->setText("typed");
        }
        // Drops the request for the proposal that fresh() caused, so a call found below was made
        // in response to the event.
        module.calls.clear();
        screen->handleEventCallBackWithEvent(c.event, 700, c.data);
        EXPECT_EQ(screen->m_txtUsername->text(), c.field);
        // The pointer is null when no check was sent. That is turned into an empty text below, so
        // "no check" and "a check for this name" are compared in one line.
        Value const* const check = module.lastArguments("IsUsernameAvailable");
        EXPECT_EQ(check ? check->find("userName")->toText().value_or("") : "", c.checked);
        if (check) {
            // nextId - 1 is the id of the call made last. The screen has to remember it, because
            // later answers are accepted or dropped by comparing their id with this one.
            EXPECT_EQ(screen->m_MostRecentIsUsernameAvailableRequestId, module.nextId - 1);
        }
        // False covers both an empty mark and the error picture. After a fall-back the name is not
        // ticked yet, as the answer to its check is still outstanding.
        EXPECT_EQ(isPicture(screen->m_imvUsernameOk->image(), "confirm_verify.png"), c.available);
        // A failed proposal is not reported to the player, since the fall-back name takes its
        // place. A failed check, in the next test, is reported.
        EXPECT_EQ(flow.networkErrors, 0);
    }
}

TEST_F(SetupAccount, OnlyTheNewestCheckCountsAndItsAnswerMarksTheName) {
    // None means that neither picture shows, which is what an ignored answer must leave behind.
    enum Mark { None, Ok, Taken };
    struct Case {
        char const* name;
        bool edited;
        bool newest;
        Value data;
        char const* field;
        Mark mark;
    };
    // A suggestion replaces a taken name only while the name is still the screen's own:
    // "mira.runs" becomes "mira.runs2" and is ticked, but "typed" stays and is marked taken even
    // though "typed9" was offered. The text "no" for the flag counts as not available.
    Case const cases[] = {
        {"available", false, true, dict({{"available", true}}), "mira.runs", Ok},
        {"taken, a suggestion taken instead", false, true,
         dict({{"available", false}, {"suggestedUsernames", list({"mira.runs2"})}}), "mira.runs2",
         Ok},
        {"taken, no suggestion", false, true, dict({{"available", false}}), "mira.runs", Taken},
        {"taken after typing", true, true,
         dict({{"available", false}, {"suggestedUsernames", list({"typed9"})}}), "typed", Taken},
        {"an older answer", true, false, dict({{"available", true}}), "typed", None},
        {"a text for the flag", false, true, dict({{"available", "no"}}), "mira.runs", Taken},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        // A failed proposal is the short way to a first check: the screen falls back to
        // "mira.runs" and sends one, whose id is kept here.
        screen->handleEventCallBackWithEvent(MTXEvent::AvailableUsernameFailed, 700, Value());
        int const first = screen->m_MostRecentIsUsernameAvailableRequestId;
        if (c.edited)
            type("typed");
        // The older-answer case types a name, which sends a second check, and then answers the
        // first one. The other cases answer whichever check is the latest.
        int const answered = c.newest ? screen->m_MostRecentIsUsernameAvailableRequestId : first;
        // If typing had sent no new check, both ids would be equal and the case would pass without
        // showing anything about which answer counts.
        if (c.edited && c.newest) {
            ASSERT_NE(answered, first);
        }
        screen->handleEventCallBackWithEvent(MTXEvent::AccountModuleState6Done, answered, c.data);
        EXPECT_EQ(screen->m_txtUsername->text(), c.field);
        // The two pictures are checked separately, so a case marked None has to fail both
        // comparisons.
        EXPECT_EQ(isPicture(screen->m_imvUsernameOk->image(), "confirm_verify.png"), c.mark == Ok);
        EXPECT_EQ(isPicture(screen->m_imvUsernameOk->image(), "error.png"), c.mark == Taken);
    }
    // A failed check is the network error.
    screen->handleEventCallBackWithEvent(MTXEvent::AccountModuleState6Failed, 1,
                                         dict({{"errorCode", "-1"}}));
    // The count of 1 belongs to this event alone: the last case's fresh() reset the record, and
    // the answer handed in after it was no failure.
    EXPECT_EQ(flow.networkErrors, 1);
}

// The box is clicked twice, so the same screen is seen refusing the set-up and then sending it.
// The refusal must leave no loading behind, or the size of 1 checked later would not hold.
TEST_F(SetupAccount, TheClearedBoxBlocksTheSetUpAndTheTickedOneSendsAddressPasswordAndName) {
    screen->m_txtUsername->setText("mira_runs");
    screen->tosClicked();
    screen->actionSetupAccount();
    EXPECT_EQ(flow.lastAlert(), TESSEL_Text(TESSEL_ERROR_MUST_AGREE_TOS_AND_PP_STR));
    EXPECT_TRUE(flow.loadings.empty());

    screen->tosClicked();
    screen->actionSetupAccount();
    ASSERT_EQ(flow.loadings.size(), 1u);
    EXPECT_EQ(flow.loadings[0].title, TESSEL_Text(TESSEL_LOGIN_SETTING_UP_ACCOUNT_STR));
    // The loading has to carry the id of a real request, because the screen's answer is matched to
    // it later. A negative id would mean that nothing was sent.
    EXPECT_GE(flow.loadings[0].requestId, 0);
    // The request may reach the module only after the SDK has ticked, so it is waited for. ASSERT
    // stops the test on a timeout, before the null pointer would be dereferenced.
    ASSERT_TRUE(stage.sdk.tickUntil(
        [&] { return module.lastArguments("AuthenticateQuarryOnlyUser") != nullptr; }));
    Value const& sent = *module.lastArguments("AuthenticateQuarryOnlyUser");
    EXPECT_EQ(*sent.find("email"), Value("mira.runs@example.com"));
    EXPECT_EQ(*sent.find("password"), Value(PASSWORD));
    EXPECT_EQ(*sent.find("userName"), Value("mira_runs"));
}

// A row with an empty alert text is a success and ends on the done screen. The other rows are
// refusals and must leave the player on this screen.
TEST_F(SetupAccount, TheSetUpsAnswersEndTheFlowOrSayWhyNot) {
    struct Case {
        char const* name;
        int event;
        Value data;
        char const* alert;  // "" for none
    };
    // The texts are kept in named strings because the cases store bare pointers from c_str().
    // These strings must live as long as the table does.
    std::string const notAllowed = TESSEL_Text(TESSEL_ERROR_USERNAME_NOT_ALLOWED_STR);
    std::string const failed = TESSEL_Text(TESSEL_ERROR_LOGIN_FAILED_STR);
    // Only -20052, as a number or as text, gives the message about the name. Another code, the
    // unreadable "abc" and missing data all end in the general login failure.
    Case const cases[] = {
        {"signed in", MTXEvent::AccountSignInDone, dict({{"userInfo", 1}}), ""},
        {"name not allowed", MTXEvent::AccountSignInFailed, dict({{"errorCode", -20052}}),
         notAllowed.c_str()},
        {"name not allowed as text", MTXEvent::AccountSignInFailed, dict({{"errorCode", "-20052"}}),
         notAllowed.c_str()},
        {"wrong password", MTXEvent::AccountSignInFailed, dict({{"errorCode", -20017}}),
         failed.c_str()},
        {"a text code", MTXEvent::AccountSignInFailed, dict({{"errorCode", "abc"}}),
         failed.c_str()},
        {"no data", MTXEvent::AccountSignInFailed, Value(), failed.c_str()},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        screen->m_txtUsername->setText("mira_runs");
        screen->actionSetupAccount();
        // The answer is given under the id of the loading that actionSetupAccount() has just
        // shown, as a real answer would be.
        screen->handleEventCallBackWithEvent(c.event, flow.lastLoadingId(), c.data);
        // The loading is taken down once for successes and refusals alike. Otherwise a refused
        // player would be left behind it.
        EXPECT_EQ(flow.dismissals, 1);
        // Looks at the first character: an empty text ends at once, so the row is a success and
        // goes on to the checks below the block.
        if (*c.alert) {
            EXPECT_EQ(flow.lastAlert(), c.alert);
            EXPECT_TRUE(flow.screens.empty());
            // The name survives a refusal, so the player can correct it instead of typing it anew.
            EXPECT_EQ(screen->m_txtUsername->text(), "mira_runs");
            continue;
        }
        EXPECT_TRUE(flow.alerts.empty());
        // Two steps are reported, in this order: the name as step 3, then the sign-in as step 4.
        // The size is asserted first because both entries are read by index.
        ASSERT_EQ(flow.funnelEvents.size(), 2u);
        EXPECT_EQ((std::tuple(flow.funnelEvents[0].name, flow.funnelEvents[0].step,
                              flow.funnelEvents[0].label)),
                  (std::tuple(std::string("UsernameSet_Success"), 3, std::string("2a"))));
        EXPECT_EQ((std::tuple(flow.funnelEvents[1].name, flow.funnelEvents[1].step,
                              flow.funnelEvents[1].label)),
                  (std::tuple(std::string("SignIn_Success"), 4, std::string("2"))));
        ASSERT_EQ(flow.screens.size(), 1u);
        EXPECT_EQ(flow.screens[0].number, REGISTRATION_SCREEN_DONE);
        EXPECT_TRUE(flow.screens[0].parameters.isNull());
    }
}

TEST_F(SetupAccount, TheLicenceLinkOpensTheLicenceInsteadOfLoadingIt) {
    // The address is kept to compare with after the tap. If the view had followed the link, the
    // address and the agreement text would both have changed.
    std::string const url = screen->m_TOSWebView->url();
    ASSERT_TRUE(screen->m_TOSWebView->followLink("QK License"));
    stage.settle();
    EXPECT_EQ(screen->m_TOSWebView->url(), url);
    EXPECT_EQ(screen->m_TOSWebView->accessibleText(), "I agree to the QK License");
    Value const* const asked = module.lastArguments("GetDocument");
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(*asked->find("documentType"), Value("license"));
    ASSERT_EQ(flow.loadings.size(), 1u);
    EXPECT_EQ(flow.loadings[0].title, TESSEL_Text(TESSEL_ERROR_RETRIEVING_STR));
    // Ties the loading to the licence request just made, so that the answer handed in below under
    // lastLoadingId() belongs to it.
    EXPECT_EQ(flow.loadings[0].requestId, module.nextId - 1);

    // The licence arrives and shows over the root's view; asked again, it shows at once.
    screen->handleEventCallBackWithEvent(MTXEvent::DocumentReady, flow.lastLoadingId(),
                                         dict({{"content", "<p>The <b>licence</b> text</p>"}}));
    stage.settle();
    EXPECT_EQ(flow.dismissals, 1);
    ASSERT_NE(screen->webViewController, nullptr);
    // Holding the old controller keeps it alive after the screen lets go of it. The comparison
    // below is then between two living objects, and the old view's place can still be examined.
    std::shared_ptr<HTMLDocumentViewController> const first = screen->webViewController;
    // The view hangs in the root's host and not in the screen's own view, which is why the screen
    // has to take it down itself at the end of this test.
    EXPECT_EQ(first->view()->superview(), root.host.get());
    EXPECT_EQ(first->m_wbvWebView->accessibleText(), "The licence text");
    EXPECT_TRUE(first->m_isVisible);
    // With the calls emptied, an empty list after the second tap shows that the text received
    // earlier was used again and no new request went out.
    module.calls.clear();
    ASSERT_TRUE(screen->m_TOSWebView->followLink("QK License"));
    stage.settle();
    EXPECT_TRUE(module.calls.empty());
    EXPECT_EQ(flow.loadings.size(), 1u);
    EXPECT_NE(screen->webViewController, first) << "a new view replaces the old";
    EXPECT_EQ(first->view()->superview(), nullptr);
    EXPECT_EQ(screen->webViewController->m_wbvWebView->accessibleText(), "The licence text");

    // The screen going takes the licence's view with it.
    View* const shown = screen->webViewController->view().get();
    EXPECT_EQ(shown->superview(), root.host.get());
    screen->view()->removeFromSuperview();
    // A weak pointer watches the controller without owning it. If it has expired after the reset,
    // the screen was its last owner.
    std::weak_ptr<HTMLDocumentViewController> const document = screen->webViewController;
    screen.reset();
    EXPECT_TRUE(root.host->subviews().empty());
    EXPECT_TRUE(document.expired());
}

// Three ways to end up without a text: the request fails, the answer has no "content", or
// "content" is a number. The last two come as a ready event, so the event alone must not be taken
// for success.
TEST_F(SetupAccount, ALicenceThatFailsOrArrivesWithoutItsTextIsTheNetworkError) {
    for (auto const& [event, data] :
         std::vector<std::pair<int, Value>>{{MTXEvent::DocumentFailed, Value()},
                                            {MTXEvent::DocumentReady, Value::dictionary()},
                                            {MTXEvent::DocumentReady, dict({{"content", 5}})}}) {
        SCOPED_TRACE(event);
        fresh();
        screen->actionLicense();
        screen->handleEventCallBackWithEvent(event, flow.lastLoadingId(), data);
        EXPECT_EQ(flow.dismissals, 1);
        EXPECT_EQ(flow.networkErrors, 1);
        // No controller may be left behind, or an empty licence page would stand over the form.
        EXPECT_EQ(screen->webViewController, nullptr);
    }
}

// The table shows that mode 1 follows the form, mode 2 keeps its own fixed size, and mode 3
// depends on the orientation: it follows at 3 but not at 1.
TEST_F(SetupAccount, TheLicenceFollowsTheFormOnPhoneLayoutsAndNeedsNoRoot) {
    struct Case {
        int mode;
        int orientation;
        bool follows;
    };
    for (Case const& c :
         {Case{1, 1, true}, Case{2, 3, false}, Case{3, 3, true}, Case{3, 1, false}}) {
        SCOPED_TRACE(c.mode * 10 + c.orientation);
        fresh();
        // The root is a member that fresh() does not reset, so both its mode and its rectangle are
        // set for every case.
        root.mode = c.mode;
        root.mainRect = {0, 0, 480, 300};
        // The orientation must be set before the licence is shown, because the frame is read
        // straight afterwards with no event in between that could lay it out again.
        TESSEL_UniversalUtilities::sharedInstance()->setOrientation(c.orientation);
        screen->displayHTMLModalView("<p>Licence</p>");
        Rect const frame = screen->webViewController->view()->frame();
        // Following means 320 wide at x 40 inside the 480 wide main rectangle and as high as it,
        // 300. Otherwise the document's own constants apply, placed at 0, 0.
        Rect const expected = c.follows ? Rect{40, 0, 320, 300}
                                        : Rect{0, 0, HTMLDocumentViewController::WIDTH,
                                               HTMLDocumentViewController::HEIGHT};
        EXPECT_EQ(frame, expected);
    }
    // With no root there is no host to hang the view in, so the licence has to go into the
    // screen's own view.
    flow.root = nullptr;
    screen->displayHTMLModalView("<p>Licence</p>");
    EXPECT_EQ(screen->webViewController->view()->superview(), screen->view().get());
}

// Walks the screen through a failed proposal, a failed check and a refused set-up, since failures
// are where request data could be written out.
TEST_F(SetupAccount, ThePasswordReachesNoLogLineAndNoDump) {
    testing::internal::CaptureStderr();
    // Switched on before fresh(), so that the lines written while the password is being handed to
    // the new screen are captured too.
    sdk::SetDebugEnabled(true);
    fresh();
    screen->handleEventCallBackWithEvent(MTXEvent::AvailableUsernameFailed, 700, Value());
    screen->handleEventCallBackWithEvent(MTXEvent::AccountModuleState6Failed,
                                         screen->m_MostRecentIsUsernameAvailableRequestId,
                                         Value::dictionary());
    screen->actionSetupAccount();
    // Waits until the module has been given the request with the password, so that whatever is
    // logged on the way there is part of the capture.
    stage.sdk.tickUntil(
        [&] { return module.lastArguments("AuthenticateQuarryOnlyUser") != nullptr; });
    screen->handleEventCallBackWithEvent(MTXEvent::AccountSignInFailed, flow.lastLoadingId(),
                                         dict({{"errorCode", -20017}}));
    stage.settle();
    std::string const dump = stage.screen.driver->dump();
    // Shows that the screen still held the password when the dump was taken. Without this the dump
    // could lack it simply because it was already gone.
    EXPECT_TRUE(screen->holdsPassword());
    // The screen is destroyed while the capture still runs, so lines written at its end are
    // searched as well.
    screen.reset();
    sdk::SetDebugEnabled(false);
    std::string const log = testing::internal::GetCapturedStderr();
    // Proves that logging was on. With an empty log the search for the password would succeed
    // without meaning anything.
    EXPECT_NE(log.find("IsUsernameAvailableError"), std::string::npos) << log;
    EXPECT_EQ(log.find(PASSWORD), std::string::npos) << log;
    EXPECT_EQ(dump.find(PASSWORD), std::string::npos);
}

TEST_F(SetupAccount, ScreenshotOfTheSetUpWithAProposedName) {
    screen->handleEventCallBackWithEvent(
        MTXEvent::AvailableUsernameDone, 700,
        dict({{"available", true}, {"suggestedUsernames", list({"mira_runs"})}}));
    stage.settle();
    ASSERT_TRUE(stage.screen.driver->writePng(
        (testsupport::AccountScreenStage::screenshotFolder() / "account_setup.png").string()));
    EXPECT_EQ(stage.screen.driver->contentProblems(), std::vector<std::string>{});
    // The green tick beside the name, the licence line's dark words on its light plate.
    Rect const tick = screen->m_imvUsernameOk->windowFrame();
    // One pixel is sampled, at half the mark's width and 4 below its top edge.
    std::array<uint8_t, 4> const mark = stage.screen.overlayPixel(
        static_cast<int>(tick.x + tick.width / 2), static_cast<int>(tick.y + 4));
    // Green has to beat red by more than 60: 150 against 20 passes, since 150 > 80, while a grey
    // of 200 and 200 fails. The sum is worked out as an int, so it does not wrap at 255.
    EXPECT_GT(mark[1], mark[0] + 60);
    Rect const line = screen->m_TOSWebView->windowFrame();
    int dark = 0;
    int light = 0;
    for (int y = static_cast<int>(line.y); y < static_cast<int>(line.bottom()); ++y) {
        for (int x = static_cast<int>(line.x); x < static_cast<int>(line.right()); ++x) {
            std::array<uint8_t, 4> const p = stage.screen.overlayPixel(x, y);
            // Adds 1 for a dark pixel and 0 otherwise. Values from 140 to 230, such as the soft
            // edges of letters, count neither as words nor as plate, so each total stands for
            // clear cases.
            dark += p[0] < 140 && p[1] < 140;
            light += p[0] > 230 && p[1] > 230 && p[2] > 230;
        }
    }
    EXPECT_GT(dark, 40);
    EXPECT_GT(light, 1000);
}

// ---- Both account screens against the account fake, through the SDK's own requests

// The screen is handed each event of the request, as the registration controller would.
void answer(testsupport::AccountStage& stage, RegistrationProtocol& screen, int requestId) {
    // Takes the screen by its protocol, so the recovery and the set-up screen can share this
    // helper. Answering a request may make the screen start another one, whose answer needs a call
    // of its own.
    for (testsupport::SdkEvent const& event : stage.answerTo(requestId))
        screen.handleEventCallBackWithEvent(event.eventId, event.requestId, event.payload);
}

// Both screens run in one test so that a single capture covers them. The module is the SDK's own
// here, and the requests are read back from what reached the servers' side.
TEST(AccountScreensEndToEnd, RecoveryMailsThePasswordAndSetUpSignsInWithoutLoggingThePassword) {
    testsupport::AccountStage stage;
    ASSERT_TRUE(stage.started) << stage.accounts->startFailure();
    // The sign-in ends with the leaderboard service's session, which knows no account of the
    // account fake: its key is scripted.
    stage.sdk.answerXml("token", "<Token><sessionKey>5e55</sessionKey><expirationDate>" +
                                     peers::LeaderboardFake::lifetimeText(3600) +
                                     "</expirationDate></Token>");
    // Registers the recorder for the account screens' events, which has to happen before the first
    // request or its answer would not be recorded.
    stage.sdk.recorder.registerClient(REGISTRATION_CLIENT);
    // The returned id becomes the "quarryId" of the set-up further down. The user name is left
    // empty, which leaves a name to be set.
    uint64_t const quarry =
        stage.accounts->addAccount({0, "", "quarry@example.com", "Quarry-Pass-5", "", "", ""});
    testsupport::RecordingRegistration flow;
    testing::internal::CaptureStderr();
    sdk::SetDebugEnabled(true);

    // Recovery: the address is looked up, then the new password mailed.
    auto const recovery = std::make_shared<RecoverPasswordViewController>();
    recovery->setRootControllerDelegate(&flow);
    recovery->setParameters(dict({{"email", "me@example.com"}}));
    recovery->actionRecoverPassword();
    // The two equal lines serve two requests. Answering the lookup makes the screen start the
    // mailing with a new loading, so lastLoadingId() gives another id the second time.
    answer(stage, *recovery, flow.lastLoadingId());
    answer(stage, *recovery, flow.lastLoadingId());
    EXPECT_EQ(recovery->shownPage(), recovery->m_ViewEmailSent.get());
    std::vector<testsupport::PeerRequest> const lookups =
        stage.sdk.requestsTo("getRegisteredUsersByEmail");
    ASSERT_EQ(lookups.size(), 1u);
    EXPECT_NE(lookups[0].body.find("me@example.com"), std::string::npos) << lookups[0].body;
    std::vector<testsupport::PeerRequest> const mailings = stage.sdk.requestsTo("forgotPassword");
    ASSERT_EQ(mailings.size(), 1u);
    EXPECT_EQ(mailings[0].queryValue("email"), "me@example.com");
    EXPECT_EQ(stage.accounts->passwordMails().take("me@example.com").size(), 1u);

    // Set-up of an account that has no player profile yet: a proposed name, then the set-up.
    auto setup = std::make_shared<SetupAccountViewController>();
    setup->setRootControllerDelegate(&flow);
    setup->setParameters(dict({{"email", "quarry@example.com"},
                               {"password", "Quarry-Pass-5"},
                               {"quarryId", std::to_string(quarry)}}));
    // The request for a name shows no loading, so there is no id to wait for. The recorded events
    // are searched for either outcome instead, and null means that none has arrived yet.
    auto const proposal = [&]() -> testsupport::SdkEvent const* {
        for (testsupport::SdkEvent const& event : stage.sdk.recorder.events) {
            if (event.eventId == MTXEvent::AvailableUsernameDone ||
                event.eventId == MTXEvent::AvailableUsernameFailed)
                return &event;
        }
        return nullptr;
    };
    ASSERT_TRUE(stage.sdk.tickUntil([&] { return proposal() != nullptr; }));
    // A copy is kept because the pointer leads into the recorder's list, which may grow while the
    // screen handles the event.
    testsupport::SdkEvent const proposed = *proposal();
    setup->handleEventCallBackWithEvent(proposed.eventId, proposed.requestId, proposed.payload);
    std::string const name = setup->m_txtUsername->text();
    EXPECT_FALSE(name.empty());
    // "quarry" is the local part of the address, so finding it in the field tells that the
    // fall-back was used. In that case a check is outstanding and has to be answered before the
    // set-up.
    if (name == "quarry") {
        // The proposal failed: the local part was checked instead.
        answer(stage, *setup, setup->m_MostRecentIsUsernameAvailableRequestId);
    }
    setup->actionSetupAccount();
    answer(stage, *setup, flow.lastLoadingId());
    ASSERT_FALSE(flow.screens.empty()) << flow.lastAlert() << " " << proposed.eventId;
    EXPECT_EQ(flow.screens.back().number, REGISTRATION_SCREEN_DONE);
    // One naming request must have gone out, and its body has to hold both the account's address
    // and the name that stood in the field.
    std::vector<testsupport::PeerRequest> const namings = stage.sdk.requestsTo("setUserName");
    ASSERT_EQ(namings.size(), 1u);
    EXPECT_NE(namings[0].body.find("quarry@example.com"), std::string::npos);
    EXPECT_NE(namings[0].body.find(name), std::string::npos) << namings[0].body;
    setup.reset();

    sdk::SetDebugEnabled(false);
    std::string const log = testing::internal::GetCapturedStderr();
    // The recovery's own line shows that the log was being written, which gives the search for the
    // password its meaning.
    EXPECT_NE(log.find("ForgotPasswordDone"), std::string::npos) << log;
    EXPECT_EQ(log.find("Quarry-Pass-5"), std::string::npos) << log;
}

}  // namespace
