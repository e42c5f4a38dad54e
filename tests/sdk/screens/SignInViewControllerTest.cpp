// The sign-in screen driven alone against a recording registration controller and a started
// SDK: the address and account id it is given, its texts and back button, the password's form
// rules (empty, a space before the length, 4 to 16), the sign-in answers (a complete account,
// one lacking its user name or mobile id, "authenticated" missing or false) and the refusal
// codes with their tracking, the wrong-password page and its way back, the links, the
// keyboard emptying the password, the page title keeping clear of the back button, bad
// answers; then the same screens against the account fake through the SDK (the lookup, a
// sign-in, a wrong password) with no password in any log line; and screenshots of both pages.
#include "platform/ui/Font.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/SocialApi.h"
#include "sdk/screens/EnterEmailViewController.h"
#include "sdk/screens/SignInViewController.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/screens/TESSEL_Utilities.h"
#include "support/AccountScreenStage.h"
#include "support/AccountStage.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::Value;
using testsupport::codedAccount;
using testsupport::dict;
using testsupport::LoggedEvent;
using testsupport::RecordingRegistration;

constexpr char ADDRESS[] = "mira@example.com";
// Kept as text, because the screen stores the id as it is given and passes it on in the same form.
constexpr char ACCOUNT_ID[] = "501";

// Fixture for one screen on the shared account stage. The trailing underscore keeps "screen_", the
// controller under test, apart from the base's "screen", whose driver taps, dumps and takes
// pictures.
class SignIn : public testsupport::AccountScreenTest {
protected:
    void SetUp() override {
        // The base goes first, as fresh() needs the recording flow that comes from it.
        AccountScreenTest::SetUp();
        fresh();
    }
    void TearDown() override {
        // The controller is dropped before the base is torn down, because it holds a pointer to
        // the base's flow and its view may still be on show there.
        screen_.reset();
        AccountScreenTest::TearDown();
    }
    // Replaces the controller but leaves the flow's record as it is. Tests that call this in a
    // loop therefore hang in a record of their own or count from the numbers noted before.
    void fresh() {
        screen_ = std::make_shared<SignInViewController>();
        screen_->setRootControllerDelegate(&flow);
        // Called for its effect, as the result is dropped: the labels and fields have to exist
        // before setParameters() fills them.
        screen_->view();
        screen_->setParameters(dict({{"email", ADDRESS},
                                     {"isQuarryOnly", false},
                                     {"displayname", "Mira"},
                                     {"quarryId", ACCOUNT_ID}}));
        // Comes after the parameters, in the order of a real showing. It empties the password
        // field and places the page title.
        screen_->viewWillAppear(false);
    }
    // The id 7 is a fixed filler. The screen takes these answers without having sent a request, so
    // the tests can hand in an answer directly.
    void event(int id, Value const& data) { screen_->handleEventCallBackWithEvent(id, 7, data); }
    // The back button's title as drawn in its holder.
    std::string backTitle() const {
        for (auto const& button : screen_->m_BackView->subviews()) {
            for (auto const& piece : button->subviews()) {
                if (piece->tag() == TESSEL_Utilities::backButtonLabelTag())
                    return piece->accessibleText();
            }
        }
        return "<none>";
    }

    std::shared_ptr<SignInViewController> screen_;
};

// Covers both pages at once. The labels of the wrong-password page are filled along with those of
// the login page, before any refusal has happened.
TEST_F(SignIn, ShowsTheAddressItsTextsAndTheBackButtonAndKeepsTheAccountId) {
    EXPECT_EQ(screen_->m_lblEmailId->text(), ADDRESS);
    EXPECT_EQ(screen_->m_lblEmailBadPassword->text(), ADDRESS);
    EXPECT_EQ(screen_->m_QuarryId, ACCOUNT_ID);
    EXPECT_EQ(screen_->view(), screen_->m_viewLogin);
    EXPECT_FALSE(screen_->isShowingBadPasswordPage());
    EXPECT_EQ(screen_->m_lblPageTitle->text(), text(TESSEL_LOGIN_SIGN_IN_CORVID_PASSWORD_STR));
    EXPECT_EQ(screen_->m_lblPageTitleError->text(), text(TESSEL_LOGIN_SIGN_IN_CORVID_PASSWORD_STR));
    EXPECT_EQ(screen_->m_lblGreeting->text(), text(TESSEL_LOGIN_WELCOME_BACK_STR));
    EXPECT_EQ(screen_->m_lblEmail->text(), text(TESSEL_LOGIN_EMAIL_STR));
    EXPECT_EQ(screen_->m_lblPassword->text(), text(TESSEL_LOGIN_PASSWORD_STR));
    EXPECT_EQ(screen_->m_btnLogin->title(), text(TESSEL_LOGIN_LOGIN_STR));
    EXPECT_EQ(screen_->m_btnTryAgain->title(), text(TESSEL_LOGIN_TRY_AGAIN_STR));
    EXPECT_EQ(screen_->m_btnForgotPassword->text(), text(TESSEL_LOGIN_FORGOT_PASSWORD_STR));
    EXPECT_EQ(screen_->m_btnRecoverPassword->text(), text(TESSEL_LOGIN_RECOVER_MY_PASSWORD_STR));
    EXPECT_EQ(screen_->m_btnCreateAccount->text(), text(TESSEL_LOGIN_CREATE_ACCOUNT_STR));
    EXPECT_EQ(screen_->m_lblSomethingWrong->text(), text(TESSEL_ERROR_INCORRECT_LOGIN_INFO_STR));
    EXPECT_EQ(screen_->m_lblLoginFailedInfo->text(), text(TESSEL_ERROR_INCORRECT_LOGIN_INFO_STR));
    EXPECT_EQ(screen_->m_lblPasswordNotCorrect->text(), "");
    EXPECT_EQ(screen_->m_lblHavingTrouble->text(), text(TESSEL_LOGIN_ARE_YOU_HAVING_TROUBLE_STR));
    EXPECT_EQ(screen_->m_lblAllowText->text(), text(TESSEL_STRING_AGREE_TO_BE_SEARCHABLE_STR));
    EXPECT_TRUE(screen_->m_txfPassword->isSecureTextEntry());
    EXPECT_EQ(backTitle(), text(TESSEL_FRIENDS_BACK_STR));
    // Pressing and letting go rebuild the button, one at a time.
    screen_->backTouchDown();
    // A count of 1 after each touch shows that the old button was removed when the new one was
    // built. Otherwise buttons would pile up in the holder.
    EXPECT_EQ(screen_->m_BackView->subviews().size(), 1u);
    screen_->backTouchUp();
    EXPECT_EQ(screen_->m_BackView->subviews().size(), 1u);
    EXPECT_EQ(backTitle(), text(TESSEL_FRIENDS_BACK_STR));

    // Showing again empties the password; parameters without an id leave none.
    screen_->m_txfPassword->setText("typed1");
    screen_->viewWillAppear(false);
    EXPECT_EQ(screen_->m_txfPassword->text(), "");
    // The screen that had the id 501 is given parameters without one. The result must be no id,
    // not the previous account's.
    screen_->setParameters(dict({{"email", ADDRESS}}));
    EXPECT_EQ(screen_->m_QuarryId, std::nullopt);
    // Parameters of the wrong type empty the address instead of leaving the earlier one on show.
    screen_->setParameters(Value("not a dictionary"));
    EXPECT_EQ(screen_->m_lblEmailId->text(), "");
}

TEST_F(SignIn, ThePasswordsFormIsCheckedBeforeAnythingIsSent) {
    struct Case {
        char const* name;
        std::string password;
        std::optional<int> alertKey;  // none: sent
    };
    // The order of the rules shows in the rows. "a b" breaks both the space and the length rule
    // and gets the space message, as does a text of 20 characters with a space. The bounds 4 and
    // 16 are themselves allowed. Length counts characters and not bytes: an accented letter takes
    // 2 bytes in UTF-8, so 16 of them are 32 bytes and still pass.
    Case const cases[] = {
        {"empty", "", TESSEL_ERROR_PASSWORD_REQUIRED_STR},
        {"a space in a short one: the space rule comes first", "a b",
         TESSEL_ERROR_PASSWORD_CONTAIN_SPACES_STR},
        {"a space in a long one", "abcdefgh ijklmnopqrs", TESSEL_ERROR_PASSWORD_CONTAIN_SPACES_STR},
        {"3 characters", "abc", TESSEL_ERROR_PASSWORD_RESTRICTIONS_STR},
        {"17 characters", "abcdefghijklmnopq", TESSEL_ERROR_PASSWORD_RESTRICTIONS_STR},
        {"4 characters", "abcd", std::nullopt},
        {"16 characters", "abcdefghijklmnop", std::nullopt},
        {"4 accented characters of 8 bytes", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", std::nullopt},
        {"16 accented characters of 32 bytes",
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
         std::nullopt},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // One screen and one record serve all the rows, so each row is judged by what it adds:
        // either one alert or one loading.
        size_t const alerts = flow.alerts.size();
        size_t const loadings = flow.loadings.size();
        screen_->m_txfPassword->setText(c.password);
        screen_->actionContinue();
        if (c.alertKey) {
            ASSERT_EQ(flow.alerts.size(), alerts + 1);
            EXPECT_EQ(flow.alerts.back().message, text(*c.alertKey));
            // A refused form must not show the loading, which stands for a request already on its
            // way.
            EXPECT_EQ(flow.loadings.size(), loadings);
        } else {
            EXPECT_EQ(flow.alerts.size(), alerts);
            ASSERT_EQ(flow.loadings.size(), loadings + 1);
            EXPECT_EQ(flow.loadings.back().title, text(TESSEL_LOGIN_LOGGING_IN_STR));
            EXPECT_GT(flow.loadings.back().requestId, 0);
        }
    }
}

// ---- The sign-in's answer

TEST_F(SignIn, ASignInEndsTheFlowOnlyForAnAccountWithAMobileIdAndAUserName) {
    // The answer is judged in two steps: first whether "authenticated" refuses it, then whether
    // the account is complete enough to end the flow.
    struct Case {
        char const* name;
        Value data;
        // 0 flow done, 6 account set-up; none: the login-failed alert.
        std::optional<int> screenNumber;
    };
    // The arguments are the mobile id, the user name, the display name and the account id, as the
    // rows that leave one of them out show.
    Value const complete = codedAccount("77", "mira", "Mira", ACCOUNT_ID);
    // A missing "authenticated" counts as yes, while false or 0 refuses even a complete account.
    // An empty user name or a mobile id of "0" counts as absent and leads to set-up. So does an
    // answer with no usable record at all: the sign-in itself succeeded, and only the profile is
    // lacking.
    Case const cases[] = {
        {"complete", dict({{"authenticated", true}, {"userInfo", complete}}), 0},
        {"complete, no \"authenticated\"", dict({{"userInfo", complete}}), 0},
        {"complete, \"authenticated\" as 1", dict({{"authenticated", 1}, {"userInfo", complete}}),
         0},
        {"no user name", dict({{"userInfo", codedAccount("77", std::nullopt, "Mira", ACCOUNT_ID)}}),
         6},
        {"an empty user name", dict({{"userInfo", codedAccount("77", "", "Mira", ACCOUNT_ID)}}), 6},
        {"no mobile id",
         dict({{"userInfo", codedAccount(std::nullopt, "mira", "Mira", ACCOUNT_ID)}}), 6},
        {"mobile id 0", dict({{"userInfo", codedAccount("0", "mira", "Mira", ACCOUNT_ID)}}), 6},
        {"no user record", dict({{"authenticated", true}}), 6},
        {"a text for the record", dict({{"userInfo", "mira"}}), 6},
        {"no dictionary at all", Value("odd"), 6},
        {"\"authenticated\" false", dict({{"authenticated", false}, {"userInfo", complete}}),
         std::nullopt},
        {"\"authenticated\" 0", dict({{"authenticated", 0}, {"userInfo", complete}}), std::nullopt},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // A record per row makes the expected lists exact. The name hides the fixture's fresh()
        // here, so the same controller goes through all the rows.
        RecordingRegistration fresh;
        screen_->setRootControllerDelegate(&fresh);
        // Set again for each row, because the set-up screen has to receive exactly this password.
        screen_->m_txfPassword->setText("secret12");
        event(MTXEvent::AccountSignInDone, c.data);
        EXPECT_EQ(fresh.dismissals, 1);
        if (!c.screenNumber) {
            EXPECT_TRUE(fresh.screens.empty());
            EXPECT_EQ(fresh.alerts, (std::vector<RecordingRegistration::Alert>{
                                        {text(TESSEL_ERROR_LOGIN_FAILED_STR), std::nullopt}}));
            continue;
        }
        ASSERT_EQ(fresh.screens.size(), 1u);
        EXPECT_EQ(fresh.screens[0].number, *c.screenNumber);
        // The flag has to agree with the screen chosen: set when the account goes to set-up at 6,
        // and not set when the flow ends at 0.
        EXPECT_EQ(screen_->m_isQuarryAccount, *c.screenNumber == 6);
        if (*c.screenNumber == 0) {
            EXPECT_TRUE(fresh.screens[0].parameters.isNull());
            EXPECT_EQ(
                fresh.funnelEvents,
                (std::vector<RecordingRegistration::FunnelEvent>{{"SignIn_Success", 4, "2"}}));
        } else {
            // These are the same three keys that the set-up screen reads from its parameters. It
            // signs in again with them, so the password has to travel along.
            EXPECT_EQ(
                fresh.screens[0].parameters,
                dict({{"email", ADDRESS}, {"password", "secret12"}, {"quarryId", ACCOUNT_ID}}));
            // No successful sign-in is reported here, as the flow is not finished yet. The set-up
            // screen reports it when it completes.
            EXPECT_TRUE(fresh.funnelEvents.empty());
        }
    }
    // The records above were local to the loop, so the controller is pointed back to the fixture's
    // flow, which outlives it.
    screen_->setRootControllerDelegate(&flow);
}

// The two gaps are treated differently: an empty field is passed as an empty text, while an
// unknown id leaves its key out altogether. An exact comparison of the dictionaries shows both.
TEST_F(SignIn, TheSetUpGetsAnEmptyPasswordAndNoIdWhenItHasNone) {
    screen_->setParameters(dict({{"email", ADDRESS}}));
    event(MTXEvent::AccountSignInDone, dict({{"authenticated", true}}));
    ASSERT_EQ(flow.screens.size(), 1u);
    EXPECT_EQ(flow.screens[0].parameters, dict({{"email", ADDRESS}, {"password", ""}}));
}

// Each row states all that a refusal may do: the tracked reason, the screen, the alert, the page
// shown and what becomes of the typed password. What a row leaves out must not happen.
TEST_F(SignIn, RefusalCodesLeadWhereTheServerSaysAndAreTracked) {
    struct Case {
        char const* name;
        Value code;
        std::optional<std::string> tracked;  // the 80038 reason
        std::optional<int> screenNumber;
        std::optional<RecordingRegistration::Alert> alert;
        bool badPasswordPage;
        bool passwordKept;
    };
    using Alert = RecordingRegistration::Alert;
    // Three codes are tracked: -20090, -20022 and -20017. Of these -20022 leads on to set-up with
    // the typed data, and -20017 turns to the wrong-password page without an alert, as text or as
    // a number. -1013 sends the player back to screen 1 untracked. An unknown, unreadable or
    // missing code gives the general alert and is the one group that empties the password.
    Case const cases[] = {
        {"locked out", Value("-20090"), "Lockout", 1,
         Alert{text(TESSEL_ERROR_TOO_MANY_ATTEMPTS), std::nullopt}, false, true},
        {"unknown user", Value("-20022"), "Unknown User ID", 6, std::nullopt, false, true},
        {"wrong password", Value("-20017"), "Incorrect Password", std::nullopt, std::nullopt, true,
         true},
        {"wrong password as a number", Value(-20017), "Incorrect Password", std::nullopt,
         std::nullopt, true, true},
        {"login switched off", Value("-1013"), std::nullopt, 1,
         Alert{text(TESSEL_ERROR_CORVID_LOGIN_DISABLED), std::nullopt}, false, true},
        {"another code", Value("-20001"), std::nullopt, std::nullopt,
         Alert{text(TESSEL_ERROR_UNEXPECTED_ERROR_STR),
               text(TESSEL_LOGIN_SOMETHING_WENT_WRONG_STR)},
         false, false},
        {"a text code", Value("wrong"), std::nullopt, std::nullopt,
         Alert{text(TESSEL_ERROR_UNEXPECTED_ERROR_STR),
               text(TESSEL_LOGIN_SOMETHING_WENT_WRONG_STR)},
         false, false},
        {"no code", Value(), std::nullopt, std::nullopt,
         Alert{text(TESSEL_ERROR_UNEXPECTED_ERROR_STR),
               text(TESSEL_LOGIN_SOMETHING_WENT_WRONG_STR)},
         false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // A new controller is needed for each row, since the wrong-password page of an earlier row
        // would still be showing.
        fresh();
        RecordingRegistration watched;
        screen_->setRootControllerDelegate(&watched);
        screen_->m_txfPassword->setText("secret12");
        // The tracked events pile up over the rows, so the number is noted first and the row may
        // add one or none.
        size_t const tracked = logged(80038).size();
        Value data = Value::dictionary();
        // The row without a code leaves the key out of the dictionary, instead of sending a null
        // under it.
        if (!c.code.isNull())
            data.set("errorCode", c.code);
        event(MTXEvent::AccountSignInFailed, data);
        EXPECT_EQ(watched.dismissals, 1);
        std::vector<LoggedEvent> const reasons = logged(80038);
        if (c.tracked) {
            ASSERT_EQ(reasons.size(), tracked + 1);
            EXPECT_EQ(reasons.back().keyType1, "15");
            EXPECT_EQ(reasons.back().value1, *c.tracked);
            EXPECT_EQ(reasons.back().keyType2, "15");
            // The second value is the flow's source, which shows that the screen asks its
            // controller where the player came from.
            EXPECT_EQ(reasons.back().value2, watched.source);
        } else {
            EXPECT_EQ(reasons.size(), tracked);
        }
        if (c.screenNumber) {
            ASSERT_EQ(watched.screens.size(), 1u);
            EXPECT_EQ(watched.screens[0].number, *c.screenNumber);
            // Screen 6 is handed the typed data to carry on with. Screen 1 is opened with a null
            // value, so neither the address nor the password goes along.
            Value const expected =
                *c.screenNumber == 6
                    ? dict({{"email", ADDRESS}, {"password", "secret12"}, {"quarryId", ACCOUNT_ID}})
                    : Value();
            EXPECT_EQ(watched.screens[0].parameters, expected);
        } else {
            EXPECT_TRUE(watched.screens.empty());
        }
        if (c.alert)
            EXPECT_EQ(watched.alerts, std::vector<Alert>{*c.alert});
        else
            EXPECT_TRUE(watched.alerts.empty());
        EXPECT_EQ(screen_->isShowingBadPasswordPage(), c.badPasswordPage);
        EXPECT_EQ(screen_->m_txfPassword->text(), c.passwordKept ? "secret12" : "");
    }
}

// The refusal itself leaves the password in the field, as the table above shows, so it must be the
// way back that empties it.
TEST_F(SignIn, TryAgainGoesBackToTheLoginPageWithAnEmptyPassword) {
    screen_->m_txfPassword->setText("secret12");
    event(MTXEvent::AccountSignInFailed, dict({{"errorCode", "-20017"}}));
    ASSERT_TRUE(screen_->isShowingBadPasswordPage());
    // The driver can tap only what is on show, so the view is put on the stage before the button
    // is looked for by its title.
    show(*screen_);
    ASSERT_TRUE(screen.driver->tap(text(TESSEL_LOGIN_TRY_AGAIN_STR)));
    EXPECT_FALSE(screen_->isShowingBadPasswordPage());
    EXPECT_EQ(screen_->m_txfPassword->text(), "");
    EXPECT_EQ(screen_->m_btnLogin->title(), text(TESSEL_LOGIN_LOGIN_STR));
    // The whole list is compared: going back reports one step, and the refusal before it added
    // none.
    EXPECT_EQ(flow.funnelEvents,
              (std::vector<RecordingRegistration::FunnelEvent>{{"SignIn_Screen", 1, "1"}}));
}

// The recording flow notes the wanted screen without opening it. This screen therefore stays on
// show, and one tap can follow another.
TEST_F(SignIn, TheLinksAndTheBackButtonLeadToTheirScreens) {
    show(*screen_);
    struct Case {
        char const* name;
        std::string tapped;
        int screenNumber;
        Value parameters;
    };
    // The back button and the link to a new account both lead to screen 1, but the link takes the
    // address along and the back button passes nothing.
    Case const cases[] = {
        {"create an account", text(TESSEL_LOGIN_CREATE_ACCOUNT_STR), 1, dict({{"email", ADDRESS}})},
        {"forgot the password", text(TESSEL_LOGIN_FORGOT_PASSWORD_STR), 5,
         dict({{"email", ADDRESS}})},
        {"back", text(TESSEL_FRIENDS_BACK_STR), 1, Value()},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        size_t const before = flow.screens.size();
        ASSERT_TRUE(screen.driver->tap(c.tapped)) << screen.driver->dump();
        ASSERT_EQ(flow.screens.size(), before + 1);
        EXPECT_EQ(flow.screens.back().number, c.screenNumber);
        EXPECT_EQ(flow.screens.back().parameters, c.parameters);
    }
    // The wrong-password page's link recovers the password too.
    event(MTXEvent::AccountSignInFailed, dict({{"errorCode", "-20017"}}));
    // The page has changed since the last tap, so the stage needs to settle before the driver can
    // find the new link.
    settle();
    ASSERT_TRUE(screen.driver->tap(text(TESSEL_LOGIN_RECOVER_MY_PASSWORD_STR)));
    EXPECT_EQ(flow.screens.back().number, 5);
    EXPECT_EQ(flow.screens.back().parameters, dict({{"email", ADDRESS}}));
}

TEST_F(SignIn, StartingToTypeEmptiesThePasswordAndTurnsOnTheHideKeyboardButton) {
    show(*screen_);
    screen_->m_txfPassword->setText("half-typed");
    // The button is off until typing starts, so that it does not take touches while no keyboard is
    // there to hide.
    EXPECT_FALSE(screen_->m_btnHideKeyboard->isEnabled());
    // Goes through the field's real focus instead of calling the screen's handler, so the link
    // from field to screen is tested too.
    screen_->m_txfPassword->becomeFirstResponder();
    settle();
    EXPECT_EQ(screen_->m_txfPassword->text(), "");
    EXPECT_TRUE(screen_->m_btnHideKeyboard->isEnabled());
    screen_->hideKeyboard();
    EXPECT_FALSE(screen_->m_txfPassword->isEditing());
    EXPECT_FALSE(screen_->m_btnHideKeyboard->isEnabled());
}

// Moves the back button to two places, one reaching into the title and one clear of it, and lets
// the screen place the title again through viewWillAppear().
TEST_F(SignIn, ThePageTitleEndsBeforeTheBackButtonWhenItWouldReachIt) {
    platform::ui::Rect const original = screen_->mPageTitleOrigFrame;
    // Gives the right edge of the drawn words, which are centred in the frame and narrower than
    // it. With a frame at x 10 and 200 wide and words of 80, that is 10 + 100 + 40 = 150. The
    // measuring uses the first frame's size, so only the frame's position changes the result.
    auto const textEnd = [&](platform::ui::Rect frame) {
        platform::ui::Size const size = platform::ui::measureText(
            screen_->m_lblPageTitle->text(), screen_->m_lblPageTitle->font(),
            {original.width, original.height}, platform::ui::LineBreakMode::WordWrap);
        return frame.x + frame.width / 2 + size.width / 2;
    };
    // Where the layout puts it, the back button is clear of the title.
    EXPECT_EQ(screen_->m_lblPageTitle->frame(), original);
    EXPECT_LT(textEnd(original), screen_->m_BackView->frame().x);

    platform::ui::Rect back = screen_->m_BackView->frame();
    // The button now starts 30 before the end of the words, so they would overlap.
    back.x = textEnd(original) - 30;
    screen_->m_BackView->setFrame(back);
    screen_->viewWillAppear(false);
    platform::ui::Rect const moved = screen_->m_lblPageTitle->frame();
    // The words have to end 2 before the button. With the overlap of 30 that moves the title 32 to
    // the left, and the next two checks show that its height on the page and its width stay as
    // they were.
    EXPECT_FLOAT_EQ(textEnd(moved), back.x - 2);
    EXPECT_EQ(moved.y, original.y);
    EXPECT_EQ(moved.width, original.width);

    // The button stands 10 clear of the words again. The title must return to its first frame,
    // which shows that the place is worked out from that frame and not from the shifted one.
    back.x = textEnd(original) + 10;
    screen_->m_BackView->setFrame(back);
    screen_->viewWillAppear(false);
    EXPECT_EQ(screen_->m_lblPageTitle->frame(), original);
}

// Every action and both answers are run with the controller taken away. The flow was connected
// before that, so an empty record also shows that no old pointer was kept in use.
TEST_F(SignIn, WithoutAControllerNothingIsSentAndNothingBreaks) {
    screen_->setRootControllerDelegate(nullptr);
    screen_->m_txfPassword->setText("secret12");
    screen_->actionContinue();
    screen_->actionBack();
    screen_->actionCreateAccount();
    screen_->actionRecoverPassword();
    screen_->actionReenterPassword();
    event(MTXEvent::AccountSignInDone, Value());
    event(MTXEvent::AccountSignInFailed, dict({{"errorCode", "-20017"}}));
    EXPECT_TRUE(flow.screens.empty());
    EXPECT_TRUE(flow.loadings.empty());
}

TEST_F(SignIn, ScreenshotsOfTheLoginAndWrongPasswordPages) {
    show(*screen_);
    screen_->m_txfPassword->setText("secret12");
    settle();
    ASSERT_TRUE(screen.driver->writePng((screenshotFolder() / "account_sign_in.png").string()));
    EXPECT_EQ(screen.driver->contentProblems(), std::vector<std::string>{});
    // Each piece is looked for where it lies in the window, which finds words that exist in the
    // tree but are hidden, covered or drawn outside their place.
    for (platform::ui::View const* shown : std::initializer_list<platform::ui::View const*>{
             screen_->m_lblPageTitle.get(), screen_->m_lblGreeting.get(),
             screen_->m_lblEmailId.get(), screen_->m_txfPassword.get(), screen_->m_btnLogin.get(),
             screen_->m_btnForgotPassword.get(), screen_->m_btnCreateAccount.get(),
             screen_->m_lblAllowText.get(), screen_->m_BackView.get()})
        EXPECT_TRUE(showsLightText(shown->windowFrame())) << shown->describe();
    // The password shows as bullets only.
    EXPECT_EQ(screen.driver->dump().find("secret12"), std::string::npos);

    // The refusal switches the same controller to its second page, so its picture is taken without
    // building another screen.
    event(MTXEvent::AccountSignInFailed, dict({{"errorCode", "-20017"}}));
    settle();
    ASSERT_TRUE(
        screen.driver->writePng((screenshotFolder() / "account_wrong_password.png").string()));
    EXPECT_EQ(screen.driver->contentProblems(), std::vector<std::string>{});
    for (platform::ui::View const* shown : std::initializer_list<platform::ui::View const*>{
             screen_->m_lblPageTitleError.get(), screen_->m_lblEmailBadPassword.get(),
             screen_->m_lblSomethingWrong.get(), screen_->m_btnTryAgain.get(),
             screen_->m_lblHavingTrouble.get(), screen_->m_btnRecoverPassword.get()})
        EXPECT_TRUE(showsLightText(shown->windowFrame())) << shown->describe();
}

// ---- Against the account fake, through the SDK

class SignInWithTheAccountFake : public ::testing::Test {
protected:
    // The event the screen's request was answered with, handed to the screen as the
    // registration controller would.
    template <typename Screen>
    void answer(Screen& screen, int requestId) {
        std::vector<testsupport::SdkEvent> const events = stage.answerTo(requestId);
        // ASSERT leaves this helper but not the test that called it. The test therefore checks the
        // number of screens or the page shown after using it.
        ASSERT_EQ(events.size(), 1u);
        screen.handleEventCallBackWithEvent(events[0].eventId, requestId, events[0].payload);
    }
    // Builds a further sign-in screen on the shared flow, so two attempts can start from the same
    // lookup result. viewWillAppear() is left out, as the password is typed right afterwards.
    std::shared_ptr<SignInViewController> signInScreen(Value const& parameters) {
        auto screen = std::make_shared<SignInViewController>();
        screen->setRootControllerDelegate(&flow);
        screen->view();
        screen->setParameters(parameters);
        return screen;
    }

    testsupport::AccountStage stage;
    RecordingRegistration flow;
};

// Three requests run in a row on one flow, so the growing sizes of loadings and screens mark how
// far it has come: the lookup, a right password and a wrong one.
TEST_F(SignInWithTheAccountFake, TheLookupASignInAndAWrongPasswordWithNoPasswordInTheLog) {
    ASSERT_TRUE(stage.started) << stage.accounts->startFailure();
    // The account screens' events reach the test, which hands them on as the controller would.
    stage.sdk.recorder.registerClient(REGISTRATION_CLIENT);
    // A sign-in ends with the leaderboard service's session, which knows no account of the
    // account fake: its key is scripted.
    stage.sdk.answerXml("token", "<Token><sessionKey>5e55</sessionKey><expirationDate>" +
                                     peers::LeaderboardFake::lifetimeText(3600) +
                                     "</expirationDate></Token>");
    testing::internal::CaptureStderr();
    // Switched on before the first screen is built, so the capture spans both passwords from
    // typing to answer.
    sdk::SetDebugEnabled(true);

    auto entry = std::make_shared<EnterEmailViewController>();
    entry->setRootControllerDelegate(&flow);
    entry->view();
    entry->m_txfEmail->setText("me@example.com");
    entry->actionOk();
    ASSERT_EQ(flow.loadings.size(), 1u);
    answer(*entry, flow.loadings.back().requestId);
    ASSERT_EQ(flow.screens.size(), 1u);
    // Kept by value, because back() gives another screen as soon as the first sign-in ends, and
    // the second attempt needs these parameters too.
    Value const found = flow.screens.back().parameters;
    EXPECT_EQ(flow.screens.back().number, 3);
    // A missing id becomes an empty optional and fails the comparison, instead of a null pointer
    // being dereferenced.
    EXPECT_EQ(found.find("quarryId") ? found.find("quarryId")->toText() : std::nullopt,
              std::to_string(stage.own));
    // The fake names the account by its user name only.
    EXPECT_EQ(*found.find("displayname"), Value("me_runs"));

    auto signIn = signInScreen(found);
    signIn->m_txfPassword->setText(testsupport::AccountStage::OWN_PASSWORD);
    signIn->actionContinue();
    ASSERT_EQ(flow.loadings.size(), 2u);
    answer(*signIn, flow.loadings.back().requestId);
    ASSERT_EQ(flow.screens.size(), 2u);
    EXPECT_EQ(flow.screens.back().number, 0);
    // The screen number shows what the flow was told. This asks the SDK itself whether the session
    // came about.
    EXPECT_TRUE(SBIsLoggedIn());

    auto wrong = signInScreen(found);
    wrong->m_txfPassword->setText("not-mine-1");
    wrong->actionContinue();
    ASSERT_EQ(flow.loadings.size(), 3u);
    answer(*wrong, flow.loadings.back().requestId);
    EXPECT_TRUE(wrong->isShowingBadPasswordPage());
    // Still 2, as a wrong password turns the page within the screen and opens no other.
    EXPECT_EQ(flow.screens.size(), 2u);

    sdk::SetDebugEnabled(false);
    std::string const log = testing::internal::GetCapturedStderr();

    std::vector<testsupport::PeerRequest> const lookups =
        stage.sdk.requestsTo("getRegisteredUsersByEmail");
    ASSERT_EQ(lookups.size(), 1u);
    EXPECT_NE(lookups[0].body.find(R"("emails":["me@example.com"])"), std::string::npos)
        << lookups[0].body;
    // The two sign-ins by address, each with the password typed (the token's own sign-ins
    // that follow a success carry none).
    std::vector<std::string> passwords;
    // Requests without this address are left out. The remaining ones are compared in the order
    // sent, so a repeated or missing attempt would show.
    for (testsupport::PeerRequest const& request : stage.sdk.requestsTo("authenticateUser")) {
        if (request.queryValue("email") == "me@example.com")
            passwords.push_back(request.queryValue("password"));
    }
    EXPECT_EQ(passwords,
              (std::vector<std::string>{testsupport::AccountStage::OWN_PASSWORD, "not-mine-1"}));

    // This line comes from the wrong password's refusal. Finding it proves that the log covers the
    // very request that carried that password.
    EXPECT_NE(log.find("AuthenticateTesselUserError"), std::string::npos) << "nothing was logged";
    // Both passwords are searched for, the accepted and the refused one, since success and failure
    // are logged on different paths.
    for (std::string const& secret :
         {std::string(testsupport::AccountStage::OWN_PASSWORD), std::string("not-mine-1")})
        EXPECT_EQ(log.find(secret), std::string::npos) << "in the log: " << secret;
}

}  // namespace
