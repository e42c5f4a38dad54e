// The password recovery screen on its own: its texts, the address check before anything is
// sent, the lookup and the new password's request, the result pages with their funnel events,
// failures and damaged answers (never a crash, the typed address kept), the buttons' ways on,
// and a screenshot of the e-mail-sent page.
#include "sdk/core/CoreEventIds.h"
#include "sdk/screens/RecoverPasswordViewController.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "support/AccountScreenStage.h"
#include "support/SocialTexts.h"
#include "support/TextFit.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using platform::Value;
using platform::ui::View;
using testsupport::dict;

// Fixture that plays both ends of the screen: send() stands in for the player, and the tests hand
// the answers to handleEventCallBackWithEvent themselves, so no event dispatch or network is
// involved. What the screen does in return is read from the recording flow and account module
// inside the stage.
class RecoverPassword : public ::testing::Test {
protected:
    void SetUp() override { fresh(); }
    // A new screen on a clean record, the previous one taken off the window.
    void fresh() {
        // The pointer is null on the call from SetUp, so the old view is only detached when a test
        // calls fresh() again.
        if (screen)
            screen->view()->removeFromSuperview();
        // The recorder is overwritten in place, which keeps the flow reference below and the
        // delegate pointer valid. The module only loses its recorded calls; its id counter runs
        // on, so tests compare with nextId - 1 and not with a fixed number.
        stage.flow = testsupport::RecordingRegistration();
        module.calls.clear();
        screen = std::make_shared<RecoverPasswordViewController>();
        screen->setRootControllerDelegate(&flow);
        stage.show(*screen->view());
        // The parameters come after the view is in place, the same order in which the account
        // flow's controller hands them to a screen.
        screen->setParameters(dict({{"email", "mira@example.com"}}));
    }

    // The address typed and sent: the lookup's request id.
    int send(std::string const& address = "mira@example.com") {
        // The text and the action are set off directly, without taps. For a refused address the
        // returned id belongs to no new lookup, so callers use it only after an accepted one.
        screen->m_txtEmail->setText(address);
        screen->actionRecoverPassword();
        return flow.lastLoadingId();
    }

    // Members are built in the order written, so the stage must precede the two references bound
    // to its parts. The screen stands last and is therefore released first, while its delegate
    // still exists.
    testsupport::AccountScreenStage stage;
    testsupport::RecordingRegistration& flow = stage.flow;
    testsupport::RecordingAccountModule& module = stage.module;
    std::shared_ptr<RecoverPasswordViewController> screen;
};

TEST_F(RecoverPassword, TheEnterPageShowsItsTextsAndTheAddressPassedIn) {
    EXPECT_EQ(screen->m_txtEmail->text(), "mira@example.com");
    EXPECT_EQ(screen->shownPage(), screen->m_ViewEnterEmail.get());
    // The enter page is the controller's root view itself, not a child of it, so both pointers
    // must name the same object.
    EXPECT_EQ(screen->view(), screen->m_ViewEnterEmail);
    EXPECT_EQ(screen->m_lblRecoverPassword->text(),
              TESSEL_Text(TESSEL_LOGIN_RECOVER_MY_PASSWORD_STR));
    EXPECT_EQ(screen->m_labelEnterEmail->text(),
              TESSEL_Text(TESSEL_LOGIN_ENTER_EMAIL_ADRESS_LINKED_STR));
    EXPECT_EQ(screen->m_btnNextStep->title(), TESSEL_Text(TESSEL_LOGIN_CONTINUE_STR));
    EXPECT_EQ(screen->m_btnCancel->text(), TESSEL_Text(TESSEL_GMAIL_CANCEL_STR));
    EXPECT_EQ(screen->m_btnReturnToGame->title(), TESSEL_Text(TESSEL_RETURN_RETURN_TO_GAME_STR));
    // Guards the comparisons above: with a missing text table both sides would be empty strings
    // and still be equal.
    EXPECT_FALSE(TESSEL_Text(TESSEL_LOGIN_RECOVER_MY_PASSWORD_STR).empty());
    EXPECT_EQ(stage.screen.driver->contentProblems(), std::vector<std::string>{});
}

TEST_F(RecoverPassword, EveryTextFitsItsBoxOnEveryPageWithALongAddress) {
    // Sending already writes the address into the two sent-to labels, so the long one has to fit
    // there as well as in the entry field.
    int const lookup = send("alexandrina.marathon-runner@example-mail.com");
    // The list holds one empty dictionary. Having an element is enough to count as an account; its
    // contents are not needed.
    screen->handleEventCallBackWithEvent(
        MTXEvent::RegisteredUsersByEmailDone, lookup,
        dict({{"registeredUsersData", Value(Value::Array{Value::dictionary()})}}));
    std::vector<std::string> misfits;
    testsupport::collectMisfits(*screen->view(), misfits);
    EXPECT_EQ(misfits, std::vector<std::string>{});
}

// A refused address must leave three things untouched or set: the alert appears, no module call is
// made and no funnel event is logged. An accepted one is the mirror image.
TEST_F(RecoverPassword, OnlyAValidAddressIsLookedUp) {
    struct Case {
        char const* address;
        bool sent;
    };
    for (Case const& c : {Case{"", false}, Case{"mira", false}, Case{"mira @example.com", false},
                          Case{"mira@example.com", true}}) {
        SCOPED_TRACE(c.address);
        // One screen serves the whole loop, so the three logs are emptied for each address;
        // otherwise the counts below would include earlier rounds.
        module.calls.clear();
        flow.alerts.clear();
        flow.funnelEvents.clear();
        int const id = send(c.address);
        if (!c.sent) {
            EXPECT_EQ(flow.lastAlert(), TESSEL_Text(TESSEL_ERROR_ENTER_VALID_EMAIL_STR));
            EXPECT_TRUE(module.calls.empty());
            EXPECT_TRUE(flow.funnelEvents.empty());
            continue;
        }
        EXPECT_TRUE(flow.alerts.empty());
        ASSERT_NE(module.lastArguments("GetRegisteredUsersByEmail"), nullptr);
        // The lookup takes a list of addresses, so the single one must arrive wrapped in an array.
        EXPECT_EQ(*module.lastArguments("GetRegisteredUsersByEmail")->find("emails"),
                  Value(Value::Array{Value(c.address)}));
        // nextId is the number the module gives out next, so the call just made had the one before
        // it: with nextId at 8 the lookup ran as 7. The loading popup must wait on that same id.
        EXPECT_EQ(id, module.nextId - 1);
        EXPECT_EQ(flow.loadings.back().title, TESSEL_Text(TESSEL_LOGIN_CHECKING_EMAIL_STR));
        ASSERT_EQ(flow.funnelEvents.size(), 1u);
        EXPECT_EQ(flow.funnelEvents[0].name, "Email_Entered");
        EXPECT_EQ(flow.funnelEvents[0].step, 2);
        EXPECT_EQ(flow.funnelEvents[0].label, "2");
        // Both labels are filled when the lookup goes out, before it is known which page will
        // follow.
        EXPECT_EQ(screen->m_labelSentEmailTo_01->text(), c.address);
        EXPECT_EQ(screen->m_labelSentEmailTo_02->text(), c.address);
    }
}

TEST_F(RecoverPassword, EachAnswerLeadsToItsPageOrTheNetworkError) {
    // The three pages an answer can end on; Enter also stands for staying where the lookup was
    // sent from.
    enum Page { Enter, Sent, NoAccount };
    Value const oneAccount =
        dict({{"resultCode", 0},
              {"registeredUsersData", Value(Value::Array{dict({{"quarryId", "7"}})})}});
    struct Case {
        char const* name;
        int event;
        Value data;
        Page page;
        bool mailed;  // the new password was asked for
        int networkErrors;
        char const* funnel;  // the funnel event logged last, with its step and label
        int step;
        char const* label;
    };
    // Damaged or failed answers log nothing new, so their last funnel event is still the
    // Email_Entered of send(). Step and label are separate values: the mailed case has step 4 with
    // label "3". That case gets ForgotPasswordDone straight after the lookup, so no ForgotPassword
    // call was made and its mailed flag is false.
    Case const cases[] = {
        {"an account", MTXEvent::RegisteredUsersByEmailDone, oneAccount, Enter, true, 0,
         "Email_Entered", 2, "2"},
        {"no account", MTXEvent::RegisteredUsersByEmailDone,
         dict({{"resultCode", 0}, {"registeredUsersData", Value::array()}}), NoAccount, false, 0,
         "NoAccount", 3, "3a"},
        {"no list", MTXEvent::RegisteredUsersByEmailDone, dict({{"resultCode", 0}}), Enter, false,
         1, "Email_Entered", 2, "2"},
        {"a text for the list", MTXEvent::RegisteredUsersByEmailDone,
         dict({{"registeredUsersData", "none"}}), Enter, false, 1, "Email_Entered", 2, "2"},
        {"no dictionary", MTXEvent::RegisteredUsersByEmailDone, Value("oops"), Enter, false, 1,
         "Email_Entered", 2, "2"},
        {"mailed", MTXEvent::ForgotPasswordDone, dict({{"resultCode", 0}}), Sent, false, 0,
         "RecoverPassword_Success", 4, "3"},
        {"lookup failed", MTXEvent::RegisteredUsersByEmailFailed, dict({{"errorCode", "-20001"}}),
         Enter, false, 1, "Email_Entered", 2, "2"},
        {"mailing failed", MTXEvent::ForgotPasswordFailed, dict({{"errorCode", "abc"}}), Enter,
         false, 1, "Email_Entered", 2, "2"},
        {"failed without data", MTXEvent::ForgotPasswordFailed, Value(), Enter, false, 1,
         "Email_Entered", 2, "2"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // A new screen and empty records for each row, so a page or a call left by the row before
        // cannot satisfy the checks.
        fresh();
        int const lookup = send("mira@example.com");
        // The field is filled again after sending, so the later check on its text is about the
        // handling of the answer alone.
        screen->m_txtEmail->setText("mira@example.com");
        screen->handleEventCallBackWithEvent(c.event, lookup, c.data);
        View* const expected = c.page == Sent        ? screen->m_ViewEmailSent.get()
                               : c.page == NoAccount ? screen->m_ViewAccountDoesNotExists.get()
                                                     : screen->m_ViewEnterEmail.get();
        EXPECT_EQ(screen->shownPage(), expected);
        // The wait is closed exactly once, whatever the answer looks like. With an account found,
        // the second wait opens after that, which is why loadingShown is true again further down.
        EXPECT_EQ(flow.dismissals, 1);
        EXPECT_EQ(flow.networkErrors, c.networkErrors);
        EXPECT_EQ(screen->m_txtEmail->text(), "mira@example.com");
        // A null pointer means the call was never made since fresh() emptied the module's record.
        Value const* const mailed = module.lastArguments("ForgotPassword");
        EXPECT_EQ(mailed != nullptr, c.mailed);
        if (c.mailed) {
            EXPECT_EQ(*mailed->find("email"), Value("mira@example.com"));
            // The popup now waits on the mailing request, whose id is newer than the lookup's.
            EXPECT_EQ(flow.lastLoadingId(), module.nextId - 1);
            EXPECT_TRUE(flow.loadingShown);
        }
        EXPECT_EQ(flow.funnelEvents.back().name, c.funnel);
        EXPECT_EQ(flow.funnelEvents.back().step, c.step);
        EXPECT_EQ(flow.funnelEvents.back().label, c.label);
    }
}

TEST_F(RecoverPassword, TheSentTextNamesTheAddressTypedNotTheOnePassedIn) {
    int const lookup = send("new.mira@example.com");
    screen->handleEventCallBackWithEvent(
        MTXEvent::RegisteredUsersByEmailDone, lookup,
        dict({{"registeredUsersData", Value(Value::Array{Value::dictionary()})}}));
    EXPECT_EQ(*module.lastArguments("ForgotPassword")->find("email"),
              Value("new.mira@example.com"));
    // The second answer carries the mailing's id, since lastLoadingId() has moved on from the
    // lookup.
    screen->handleEventCallBackWithEvent(MTXEvent::ForgotPasswordDone, flow.lastLoadingId(),
                                         Value::dictionary());
    std::string const shown = screen->m_labelAnEmailSent->text();
    EXPECT_NE(shown.find("new.mira@example.com"), std::string::npos) << shown;
    // The sentence is a template; its placeholder must be replaced, not merely followed by the
    // address.
    EXPECT_EQ(shown.find("%USERNAME%"), std::string::npos) << shown;
    EXPECT_EQ(screen->m_labelSentEmailTo_01->text(), "new.mira@example.com");
}

TEST_F(RecoverPassword, TheNoAccountPagesButtonsLeadOnAndAnotherAddressRestartsTheFunnel) {
    int const lookup = send("nobody@example.com");
    screen->handleEventCallBackWithEvent(MTXEvent::RegisteredUsersByEmailDone, lookup,
                                         dict({{"registeredUsersData", Value::array()}}));
    // Pending page changes are played out first, so that the taps below meet the page as the
    // player would.
    stage.settle();
    ASSERT_EQ(screen->shownPage(), screen->m_ViewAccountDoesNotExists.get());

    // The recording flow only counts the cancel and closes nothing, so the same page is still
    // there for the next tap.
    ASSERT_TRUE(stage.screen.driver->tap(TESSEL_Text(TESSEL_RETURN_RETURN_TO_GAME_STR)));
    EXPECT_EQ(flow.cancels, 1);
    ASSERT_TRUE(stage.screen.driver->tap(TESSEL_Text(TESSEL_LOGIN_CREATE_ACCOUNT_STR)));
    ASSERT_EQ(flow.screens.size(), 1u);
    EXPECT_EQ(flow.screens[0].number, REGISTRATION_SCREEN_SIGN_UP);
    // The address that had no account is passed on, so the sign-up screen can start with it.
    EXPECT_EQ(flow.screens[0].parameters, dict({{"email", "nobody@example.com"}}));

    // Another address: the enter page again, under the recovery funnel from its first step.
    flow.funnelType = 0;
    ASSERT_TRUE(stage.screen.driver->tap(screen->m_btnEnterEmail->windowFrame().center()));
    stage.settle();
    EXPECT_EQ(screen->shownPage(), screen->m_ViewEnterEmail.get());
    // The type was zeroed before the tap, so this value can only have been set by going back to
    // the enter page.
    EXPECT_EQ(flow.funnelType, REGISTRATION_FUNNEL_RECOVER_PASSWORD);
    EXPECT_EQ(flow.funnelEvents.back().name, "RecoverPassword_Screen");
    EXPECT_EQ(flow.funnelEvents.back().step, 1);
    EXPECT_EQ(flow.funnelEvents.back().label, "1");
    send("mira@example.com");
    EXPECT_EQ(flow.funnelEvents.back().name, "Email_Entered");
    EXPECT_EQ(flow.funnelEvents.back().type, REGISTRATION_FUNNEL_RECOVER_PASSWORD);

    // Cancel on the enter page leads to e-mail entry, recorded as the second screen after the
    // sign-up above.
    ASSERT_TRUE(stage.screen.driver->tap(TESSEL_Text(TESSEL_GMAIL_CANCEL_STR)));
    ASSERT_EQ(flow.screens.size(), 2u);
    EXPECT_EQ(flow.screens[1].number, REGISTRATION_SCREEN_ENTER_EMAIL);
}

TEST_F(RecoverPassword, ScreenshotOfTheEmailSentPage) {
    int const lookup = send("mira.runner@example.com");
    screen->handleEventCallBackWithEvent(
        MTXEvent::RegisteredUsersByEmailDone, lookup,
        dict({{"registeredUsersData", Value(Value::Array{Value::dictionary()})}}));
    // Two answers are needed to reach this page: the lookup's leads to the mailing request, and
    // the mailing's opens the page.
    screen->handleEventCallBackWithEvent(MTXEvent::ForgotPasswordDone, flow.lastLoadingId(),
                                         Value::dictionary());
    stage.settle();
    ASSERT_TRUE(stage.screen.driver->writePng(
        (testsupport::AccountScreenStage::screenshotFolder() / "account_password_sent.png")
            .string()));
    EXPECT_EQ(stage.screen.driver->contentProblems(), std::vector<std::string>{});
    // The dark panel, the green tick and the white texts on it.
    std::array<uint8_t, 4> const panel = stage.screen.overlayPixel(40 + 160, 40 + 355);
    // The three channels together stay under 180, an average below 60 out of 255, which only a
    // dark colour meets.
    EXPECT_LT(panel[0] + panel[1] + panel[2], 3 * 60);
    std::array<uint8_t, 4> const mark = stage.screen.overlayPixel(40 + 160, 40 + 57);
    EXPECT_GT(mark[1], mark[0] + 60) << "the tick's green disc";
    // Each label is searched in its own window box for one nearly white pixel. On the dark panel
    // that can only come from drawn text, so a label that is set but not painted fails.
    for (View const* shown : {static_cast<View const*>(screen->m_labelAnEmailSent.get()),
                              static_cast<View const*>(screen->m_labelSentEmailTo_01.get()),
                              static_cast<View const*>(screen->m_labelWithInstructions.get())}) {
        platform::ui::Rect const box = shown->windowFrame();
        bool light = false;
        // Both loops also test the flag, so the search ends at the first light pixel.
        for (int y = static_cast<int>(box.y); y < static_cast<int>(box.bottom()) && !light; ++y)
            for (int x = static_cast<int>(box.x); x < static_cast<int>(box.right()) && !light;
                 ++x) {
                std::array<uint8_t, 4> const p = stage.screen.overlayPixel(x, y);
                light = p[0] > 230 && p[1] > 230 && p[2] > 230;
            }
        EXPECT_TRUE(light) << shown->accessibleText();
    }
}

}  // namespace
