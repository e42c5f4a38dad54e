// The report-user popup: its texts (the player's name shown as given), what Report, Cancel and
// the close mark send to a delegate that answers and to one that does not, the keyboard's
// shift per layout mode (once however often it is announced, none on the tablet, where the
// popup covers its screen and dims the bar), a fresh start at each showing, no listening
// before it shows or after it goes, and a screenshot checked for its panel and white texts.
#include "content/BundleBuilder.h"
#include "content/demo/SocialPictures.h"
#include "content/demo/SocialReportPictures.h"
#include "platform/app/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "sdk/screens/TESSELUIMainViewController.h"
#include "sdk/screens/TESSEL_PopupReportUserViewController.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/screens/TESSEL_UniversalUtilities.h"
#include "support/AccountScreenStage.h"
#include "support/BuildPaths.h"
#include "support/TextFit.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::ui::ControlState;
using platform::ui::Rect;
using platform::ui::View;

// Keeps every message handed over, in order, so a test compares the whole list: an empty list
// means the popup never called, while a list with one empty string means it called once with
// nothing typed.
class RecordingReporter : public TESSEL_PopupReportUserDelegate {
public:
    void reportUserWithMessage(std::string const& message) override { messages.push_back(message); }
    std::vector<std::string> messages;
};

// Takes nothing: the popup's own do-nothing answer stands.
class SilentReporter : public TESSEL_PopupReportUserDelegate {};

// By the time this returns the listeners have run: the tests read the popup's frame and flag on
// the next line, with no settling between.
void post(char const* name) {
    platform::NotificationCenter::defaultCenter().post(name, platform::ui::keyboardUserInfo());
}

// The account screens' stage, its bundle also holding the report popup's own pictures.
class ReportUserPopup : public testsupport::AccountScreenTest {
protected:
    // The pictures go into the bundle folder the base stage has already made, before a test builds
    // its first popup.
    ReportUserPopup() {
        content::BundleBuilder bundle(testsupport::demoSourcesFolder(),
                                      sdk.folders.bundle().path());
        content::demo::social::writeSocialReportPictures(bundle);
        // The streamed text is evaluated only when the check fails, so front() is not reached on
        // an empty list.
        EXPECT_TRUE(bundle.errors().empty()) << bundle.errors().front();
    }
    // The orientation sits in a shared instance that outlives the test, and the keyboard test
    // leaves it at other values, so it is put back to 1 for whichever test runs next.
    void TearDown() override { TESSEL_UniversalUtilities::sharedInstance()->setOrientation(1); }
    // A root in the layout mode, its navigation bar's overlay hidden.
    static std::shared_ptr<TESSELUIMainViewController> rootIn(int mode) {
        // The mode is set before view() is first asked for, so the view is built under that mode.
        // The overlay is then hidden so that a later check can tell whether showing the popup
        // brought it out.
        auto root = std::make_shared<TESSELUIMainViewController>();
        root->setTESSELUIMode(mode);
        root->view();
        if (root->mNavBar && root->mNavBar->mDisabledImgView)
            root->mNavBar->mDisabledImgView->setHidden(true);
        return root;
    }
    // A popup following the root, shown in the window as a row shows it: added to its screen,
    // told it appears, given the player's name.
    std::shared_ptr<TESSEL_PopupReportUserViewController> open(TESSELUIMainViewController* root,
                                                               TESSEL_PopupReportUserDelegate* to) {
        // The frame is set before viewWillAppear, so what appearing does to it can be measured
        // against START: nothing in the phone modes, the window's height on the tablet. The root
        // and the delegate come in as plain pointers, so callers keep them in locals declared
        // before the popup. The delegate may be null.
        auto popup = std::make_shared<TESSEL_PopupReportUserViewController>();
        popup->mRootController = root;
        popup->delegate = to;
        popup->view()->setFrame(START);
        screen.window->addSubview(popup->view());
        popup->viewWillAppear(false);
        popup->setUserName("Mira");
        settle();
        return popup;
    }
    // The y of 300 leaves room for the keyboard's shift of 120: the popup then stands at 180,
    // still inside the window, where its buttons can be tapped.
    static constexpr Rect START{300, 300, TESSEL_PopupReportUserViewController::WIDTH,
                                TESSEL_PopupReportUserViewController::HEIGHT};
};

// The popup is not put in a window or told it appears: the texts are read after nothing but
// setUserName.
TEST_F(ReportUserPopup, ItsTitleNamesThePlayerAsGivenAndItsTextsAreTheKeys) {
    struct Case {
        char const* name;
        char const* title;
    };
    // The name goes in once and as plain characters. Tags and the ampersand stay, a name equal to
    // the placeholder is not replaced again, and an empty name leaves the title "Report " with its
    // trailing space.
    for (Case const c :
         {Case{"Mira", "Report Mira"}, Case{"<b>Zoë</b> & co", "Report <b>Zoë</b> & co"},
          Case{"%USERNAME%", "Report %USERNAME%"}, Case{"", "Report "}}) {
        SCOPED_TRACE(c.name);
        auto popup = std::make_shared<TESSEL_PopupReportUserViewController>();
        popup->setUserName(c.name);
        EXPECT_EQ(popup->mTitleLblView->text(), c.title);
        EXPECT_EQ(popup->mMessageLblView->text(), TESSEL_Text(TESSEL_FRIENDS_COMMENT_STR));
        // Titles are held per state, so both are read: the button must not change its words while
        // it is pressed.
        for (ControlState state : {ControlState::Normal, ControlState::Highlighted}) {
            EXPECT_EQ(popup->mReportView->titleForState(state), "Report");
            EXPECT_EQ(popup->mCancelView->titleForState(state), "Cancel");
        }
    }
}

TEST_F(ReportUserPopup, ReportHandsOverWhatWasTypedAndEveryWayOutCloses) {
    enum class Way { Report, Cancel, Close };
    struct Case {
        char const* label;
        Way way;
        bool answers;
        char const* typed;
        // One empty string stands for a report sent without text, an empty list for no report at
        // all.
        std::vector<std::string> sent;
    };
    std::vector<Case> const cases{
        {"empty report", Way::Report, true, "", {""}},
        {"report", Way::Report, true, "Took my run\nand laughed", {"Took my run\nand laughed"}},
        {"markup kept as typed", Way::Report, true, "<script>x</script>", {"<script>x</script>"}},
        {"delegate that does not take it", Way::Report, false, "hello", {}},
        {"cancel", Way::Cancel, true, "never mind", {}},
        {"close mark", Way::Close, true, "never mind", {}},
    };
    auto root = rootIn(CORVID_UI_MODE_PORTRAIT_PHONE);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.label);
        RecordingReporter reporter;
        SilentReporter silent;
        // The two reporters are of different classes, so the conditional has no common pointer
        // type until one side is cast to the base. Both are declared before the popup and
        // therefore outlive it.
        auto popup =
            open(root.get(),
                 c.answers ? static_cast<TESSEL_PopupReportUserDelegate*>(&reporter) : &silent);
        // Here the keyboard comes from a real tap into the text box and not from a posted
        // notification, so the shift from 300 to 180 is checked along the path a player takes.
        ASSERT_TRUE(screen.driver->tap(popup->mReportText->windowFrame().center()));
        ASSERT_TRUE(popup->mReportText->isEditing());
        EXPECT_EQ(popup->view()->frame().y, START.y - 120);
        // The empty case types nothing, so its report carries the text box as the showing left it.
        if (*c.typed) {
            ASSERT_TRUE(screen.driver->type(c.typed));
        }
        bool tapped = false;
        // Report and Cancel are found by their words. The close mark is found by its place, read
        // at this point because the shift has already moved it.
        switch (c.way) {
            case Way::Report:
                tapped = screen.driver->tap("Report");
                break;
            case Way::Cancel:
                tapped = screen.driver->tap("Cancel");
                break;
            case Way::Close:
                tapped = screen.driver->tap(popup->mCloseView->windowFrame().center());
                break;
        }
        ASSERT_TRUE(tapped);
        // With the silent delegate the recorder is not connected, so its list stays empty; what
        // that case shows is that the popup closes all the same.
        EXPECT_EQ(reporter.messages, c.sent);
        EXPECT_EQ(popup->view()->superview(), nullptr);
        EXPECT_FALSE(popup->mReportText->isEditing());
        // The keyboard went before the popup stopped listening: it is back where it was.
        EXPECT_FALSE(popup->mMovedUp);
        EXPECT_EQ(popup->view()->frame(), START);
        // An announcement after closing must not move the popup; a listener still registered would
        // take it to 180.
        post(platform::ui::KEYBOARD_WILL_SHOW);
        EXPECT_EQ(popup->view()->frame(), START);
    }
}

TEST_F(ReportUserPopup, TheKeyboardMovesItUpOnceExceptOnTheTablet) {
    struct Step {
        char const* notification;
        bool movedUp;
    };
    // The repeats are the point. An unguarded first hide would push the popup down from 300 to
    // 420, and a second show would lift it to 60 instead of leaving it at 180. The last show
    // proves that the guard lets a new round through.
    std::vector<Step> const steps{
        {platform::ui::KEYBOARD_WILL_HIDE, false}, {platform::ui::KEYBOARD_WILL_SHOW, true},
        {platform::ui::KEYBOARD_WILL_SHOW, true},  {platform::ui::KEYBOARD_WILL_HIDE, false},
        {platform::ui::KEYBOARD_WILL_HIDE, false}, {platform::ui::KEYBOARD_WILL_SHOW, true}};
    // The universal mode on this tablet device is the tablet layout.
    struct Case {
        int mode;
        int orientation;
        // Zero marks the tablet layout, and the checks below take it from here. The orientations
        // vary within a mode to show that the shift depends on the mode alone.
        float shift;
    };
    for (Case const c :
         {Case{CORVID_UI_MODE_PORTRAIT_PHONE, 1, 120}, Case{CORVID_UI_MODE_PORTRAIT_PHONE, 3, 120},
          Case{CORVID_UI_MODE_LANDSCAPE_PHONE, 4, 120},
          Case{CORVID_UI_MODE_LANDSCAPE_PHONE, 2, 120}, Case{CORVID_UI_MODE_IPAD, 1, 0},
          Case{CORVID_UI_MODE_IPAD, 3, 0}, Case{CORVID_UI_MODE_UNIVERSAL, 3, 0}}) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.orientation));
        // Set before the root and the popup are made, so both are laid out under this orientation.
        TESSEL_UniversalUtilities::sharedInstance()->setOrientation(c.orientation);
        auto root = rootIn(c.mode);
        auto popup = open(root.get(), nullptr);
        bool const tablet = c.shift == 0;
        // On the tablet the popup keeps its place and width but takes the window's height. On the
        // phones it stays as START.
        Rect const shown{START.x, START.y, START.width,
                         tablet ? screen.window->frame().height : START.height};
        EXPECT_EQ(popup->view()->frame(), shown);
        EXPECT_EQ(root->mNavBar->mDisabledImgView->isHidden(), !tablet);
        for (size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE(i);
            post(steps[i].notification);
            // The flag follows the keyboard on the tablet too; only the frame stays still there,
            // because the shift is 0.
            EXPECT_EQ(popup->mMovedUp, steps[i].movedUp);
            Rect expected = shown;
            expected.y -= steps[i].movedUp ? c.shift : 0;
            EXPECT_EQ(popup->view()->frame(), expected);
        }
        // The last step left the keyboard announced as showing and there is no delegate, so this
        // also checks that cancelling copes with both.
        popup->cancelPressed();
        EXPECT_TRUE(root->mNavBar->mDisabledImgView->isHidden());
        EXPECT_EQ(popup->view()->superview(), nullptr);
    }
}

TEST_F(ReportUserPopup, EachShowingStartsEmptyAndUnshifted) {
    auto root = rootIn(CORVID_UI_MODE_LANDSCAPE_PHONE);
    RecordingReporter reporter;
    auto popup = open(root.get(), &reporter);
    popup->mReportText->setText("first words");
    post(platform::ui::KEYBOARD_WILL_SHOW);
    ASSERT_EQ(popup->view()->frame().y, START.y - 120);
    // Shown again by its owner without having gone.
    popup->viewWillAppear(false);
    EXPECT_EQ(popup->mReportText->text(), "");
    EXPECT_FALSE(popup->mMovedUp);
    EXPECT_EQ(popup->view()->frame(), START);
    // Listening once, not twice: one announcement moves it by one shift.
    post(platform::ui::KEYBOARD_WILL_SHOW);
    post(platform::ui::KEYBOARD_WILL_HIDE);
    post(platform::ui::KEYBOARD_WILL_SHOW);
    EXPECT_EQ(popup->view()->frame().y, START.y - 120);
    // The delegate gets the emptied text, not "first words": the text box was cleared as well as
    // the frame put back.
    popup->reportPressed();
    EXPECT_EQ(reporter.messages, std::vector<std::string>{""});
}

TEST_F(ReportUserPopup, ItListensToTheKeyboardOnlyWhileItShows) {
    auto popup = std::make_shared<TESSEL_PopupReportUserViewController>();
    // Having a view is not enough to listen: viewWillAppear has not been called.
    popup->view()->setFrame(START);
    post(platform::ui::KEYBOARD_WILL_SHOW);
    EXPECT_FALSE(popup->mMovedUp);
    EXPECT_EQ(popup->view()->frame(), START);
    // Freed while listening, its view left on the screen: a later announcement reaches
    // nothing that is gone.
    auto root = rootIn(CORVID_UI_MODE_PORTRAIT_PHONE);
    auto shown = open(root.get(), nullptr);
    // Holding the view separately keeps its frame readable once the controller is gone.
    std::shared_ptr<View> const left = shown->view();
    // This drops the test's reference without cancelling first, so only the controller's
    // destruction can end the listening.
    shown.reset();
    post(platform::ui::KEYBOARD_WILL_SHOW);
    post(platform::ui::KEYBOARD_WILL_HIDE);
    EXPECT_EQ(left->frame(), START);
    left->removeFromSuperview();
}

// Compares red, green and blue and ignores the fourth channel. The tolerance is inclusive and per
// channel: for 0x3A7BD5, which is 58, 123, 213, a tolerance of 16 accepts red from 42 to 74. The
// bytes widen to int before subtracting, so a darker pixel gives a negative difference and not a
// wrapped one.
bool near(std::array<uint8_t, 4> pixel, uint32_t rgb, int tolerance) {
    int const expected[3] = {static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
                             static_cast<int>(rgb & 0xFF)};
    for (size_t i = 0; i < 3; ++i) {
        if (std::abs(pixel[i] - expected[i]) > tolerance)
            return false;
    }
    return true;
}

TEST_F(ReportUserPopup, AScreenshotShowsThePanelWithItsWhiteTextsInTheirBoxes) {
    using namespace content::demo::social;
    auto root = rootIn(CORVID_UI_MODE_PORTRAIT_PHONE);
    auto popup = open(root.get(), nullptr);
    // The fit of the texts is measured with a name that has to fit; the longer name set afterwards
    // is cut on purpose and would count as a misfit.
    popup->setUserName("Alexandrina_42");
    std::vector<std::string> misfits;
    testsupport::collectMisfits(*popup->view(), misfits);
    EXPECT_EQ(misfits, std::vector<std::string>{});
    // A name longer than the title's line is cut at its box.
    popup->setUserName("Alexandrina_Konstantinopoulou_of_the_Northern_Rooftops");
    ASSERT_TRUE(screen.driver->tap(popup->mReportText->windowFrame().center()));
    ASSERT_TRUE(
        screen.driver->type("Kept bumping me off the roof in every race, "
                            "then wrote rude things in the chat."));
    settle();
    // Written before the pixel checks, so a failing check leaves a picture to look at.
    ASSERT_TRUE(screen.driver->writePng((screenshotFolder() / "social_report_user.png").string()));
    EXPECT_EQ(screen.driver->contentProblems(), std::vector<std::string>{});

    // Read after the tap has raised the keyboard, so the points below follow the shifted panel:
    // with y at 180 the first one lies at 308, 220.
    Rect const panel = popup->view()->windowFrame();
    EXPECT_EQ(panel.y, START.y - 120);
    EXPECT_TRUE(
        near(screen.overlayPixel(static_cast<int>(panel.x + 8), static_cast<int>(panel.y + 40)),
             hexOf(PANEL), 16));
    for (auto const& shown : std::vector<std::shared_ptr<View>>{
             popup->mTitleLblView, popup->mMessageLblView, popup->mReportText, popup->mReportView,
             popup->mCancelView, popup->mCloseView}) {
        SCOPED_TRACE(shown->kind());
        EXPECT_TRUE(showsLightText(shown->windowFrame()));
    }
    Rect const report = popup->mReportView->windowFrame();
    // The point lies just inside the button's lower left corner. Its colour may be off by 40 per
    // channel, against 16 for the panel.
    EXPECT_TRUE(near(
        screen.overlayPixel(static_cast<int>(report.x + 6), static_cast<int>(report.bottom() - 4)),
        hexOf(BUTTON_ORANGE), 40));
    // The text box is still being edited, so cancelling ends that and takes the view out of the
    // window before the root goes.
    popup->cancelPressed();
}

}  // namespace
