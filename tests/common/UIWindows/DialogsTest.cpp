// The small dialogs: the confirmations' layout from their text and their one- and two-button
// forms, the popup box's one-second guard and hint, and the waiting window turning into its
// success and failure messages.
#include "UIWindows/ConfirmationWindow.h"
#include "UIWindows/PleaseWaitWindow.h"
#include "UIWindows/PopupBox.h"

#include "qk_sdk/ads/ADManager.h"
#include "support/GlesScreen.h"
#include "support/RecordingAdClient.h"
#include "support/WidgetEngine.h"

#include <gtest/gtest.h>

namespace {

// Builds each dialog directly and compares its layout with the same text wrapped here at the same
// font and width, on a 1024 x 768 screen. Touches go to the centre of a button, found from the
// button's own position, and the outcome is read back through isClosed() and getWindowResult().
// Dialogs also act on shared objects, the store's spinner and the ad manager, so some tests look
// at what a dialog leaves behind there. The engine comes first in the fixture because the text
// manager reference is taken from it.
class Dialogs : public ::testing::Test {
protected:
    testsupport::WidgetEngine setup;
    TextManager& text = setup.text();

    static std::pair<int, int> centreOf(UI::Button const& button) {
        return {button.getX() + button.getWidth() / 2, button.getY() + button.getHeight() / 2};
    }
};

TEST_F(Dialogs, ConfirmationLaysOutItsTextPanelAndButtons) {
    UI::NewGameConfirm confirm;
    WrappedString expected(&text);
    // 584 is the panel's 804 less 110 on each side; the same 220 is added to the text height for
    // the panel's height.
    expected.wrapString(StringConstants::CONFIRM_NEW_GAME, 2, 584);
    int const textHeight = expected.getWrappedTextHeight();
    ASSERT_GT(textHeight, 0);
    EXPECT_EQ(confirm.getText().getLineCount(), expected.getLineCount());
    UI::BorderedElement const& panel = confirm.getPanel();
    EXPECT_EQ(panel.getX(), 110);
    EXPECT_EQ(panel.getWidth(), 804);
    EXPECT_EQ(panel.getHeight(), textHeight + 220);
    // Centred on the screen: a text 100 high gives a panel 320 high at y 224. Across, 110 + 804 +
    // 110 makes up the 1024.
    EXPECT_EQ(panel.getY(), (768 - textHeight - 220) / 2);
    UI::MajorButton const& yes = confirm.getLeftButton();
    UI::MajorButton const& no = confirm.getRightButton();
    EXPECT_EQ(yes.getStringId(), StringConstants::BUTTON_YES);
    EXPECT_EQ(no.getStringId(), StringConstants::BUTTON_NO);
    EXPECT_EQ(no.getX(), 1024 - no.getWidth() - 60);
    EXPECT_EQ(no.getY(), 768 - no.getHeight() - 40);
    // 76 is the right button's margin of 60 plus a gap of 16 between the two buttons.
    EXPECT_EQ(yes.getX(), 1024 - no.getWidth() - yes.getWidth() - 76);
    EXPECT_EQ(yes.getY(), no.getY());
}

TEST_F(Dialogs, OneButtonNoticeIgnoresTheLeftButtonsPlace) {
    UI::ShareDataEnabledConfirm notice;
    UI::MajorButton const& left = notice.getLeftButton();
    // A string id of -1 marks the unused button. It still has a position, so the dialog has to
    // turn away touches that land there.
    EXPECT_EQ(left.getStringId(), -1);
    auto const [lx, ly] = centreOf(left);
    EXPECT_FALSE(notice.pointerPressed(lx, ly, 0));
    EXPECT_FALSE(notice.pointerReleased(lx, ly, 0));
    EXPECT_FALSE(notice.isClosed());
    auto const [rx, ry] = centreOf(notice.getRightButton());
    EXPECT_EQ(notice.getRightButton().getStringId(), StringConstants::BUTTON_BACK);
    EXPECT_TRUE(notice.pointerPressed(rx, ry, 0));
    EXPECT_TRUE(notice.pointerReleased(rx, ry, 0));
    EXPECT_TRUE(notice.isClosed());
    // 2 is the result of the right button, also where it is the one button on offer.
    EXPECT_EQ(notice.getWindowResult(), 2);
}

TEST_F(Dialogs, ConfirmationButtonsMoveTheAdBanner) {
    testsupport::AdGlue glue;
    ADManager* ads = ADManager::GetInstance();
    UI::TutorialConfirm confirm;
    auto const [lx, ly] = centreOf(confirm.getLeftButton());
    auto const [rx, ry] = centreOf(confirm.getRightButton());
    ads->SetADBannerPosition(5);
    // The banner has to be visible first, or finding it hidden after the press would prove
    // nothing.
    ASSERT_TRUE(glue.bannerShown());
    confirm.pointerPressed(lx, ly, 0);
    EXPECT_FALSE(glue.bannerShown());
    // The right button keeps a banner of placement 11, moving it to 2.
    ads->SetADBannerPosition(11);
    // Hidden on purpose, so that a banner seen after the press must have been brought back by the
    // press. The dialog acts on the placement, which outlasts the hiding.
    ads->HideADBanner();
    confirm.pointerPressed(rx, ry, 0);
    EXPECT_EQ(ads->GetCurrentADBannerscreen(), 2);
    EXPECT_TRUE(glue.bannerShown());
    // Any other placement is hidden, and the next placement leaves it hidden.
    ads->SetADBannerPosition(9);
    confirm.pointerPressed(rx, ry, 0);
    EXPECT_FALSE(glue.bannerShown());
    // This call is used up by the press before it and shows nothing; the second call with the same
    // number brings the banner back.
    ads->SetADBannerPosition(2);
    EXPECT_FALSE(glue.bannerShown());
    ads->SetADBannerPosition(2);
    EXPECT_TRUE(glue.bannerShown());
}

TEST_F(Dialogs, ReleaseBesideTheButtonsUnpressesThem) {
    UI::ChallengeConfirm confirm;
    auto const [lx, ly] = centreOf(confirm.getLeftButton());
    confirm.pointerPressed(lx, ly, 0);
    EXPECT_TRUE(confirm.getLeftButton().isPressed());
    // A release outside both buttons is reported as unused but still clears the pressed state;
    // otherwise the button would go on looking held after the finger has left.
    EXPECT_FALSE(confirm.pointerReleased(300, 300, 0));
    EXPECT_FALSE(confirm.getLeftButton().isPressed());
    EXPECT_FALSE(confirm.isClosed());
    EXPECT_FALSE(confirm.pointerPressed(300, 300, 0));
}

TEST_F(Dialogs, PopupBoxWaitsASecondBeforeItCanBeDismissed) {
    UI::PopupBox popup(StringConstants::CONFIRM_NEW_GAME);
    WrappedString expected(&text);
    expected.wrapString(StringConstants::CONFIRM_NEW_GAME, 2, 1024 - 16);
    EXPECT_EQ(popup.getPanel().getWidth(), 1024);
    EXPECT_EQ(popup.getPanel().getHeight(),
              text.getLineHeight(2) + expected.getWrappedTextHeight() + 17);
    popup.update(500);
    // 500 + 499 = 999 ms is one short, so the release is refused and the popup stays open. At
    // exactly 1000 it is accepted.
    popup.update(499);
    EXPECT_FALSE(popup.pointerReleased(500, 50, 0));
    EXPECT_FALSE(popup.isClosed());
    popup.update(1);
    EXPECT_EQ(popup.getElapsed(), 1000);
    EXPECT_TRUE(popup.pointerReleased(500, 50, 0));
    EXPECT_TRUE(popup.isClosed());
    EXPECT_EQ(popup.getWindowResult(), 1);
    // Counting stops once past the second.
    popup.update(5);
    popup.update(5000);
    EXPECT_EQ(popup.getElapsed(), 1005);
}

TEST_F(Dialogs, WaitingWindowBecomesAMessageWithItsButtons) {
    UI::NetworkWaitEffect& spinner = *setup.store().getNetworkWaitEffect();
    UI::PleaseWaitWindow wait;
    WrappedString waiting(&text);
    // 892 is the panel's 932 less 20 on each side.
    waiting.wrapString(StringConstants::PLEASE_WAIT, 2, 892);
    int const h = waiting.getWrappedTextHeight();
    EXPECT_EQ(wait.getPanel().getX(), 46);
    EXPECT_EQ(wait.getPanel().getWidth(), 932);
    EXPECT_EQ(wait.getPanel().getHeight(), h + 90);
    EXPECT_EQ(wait.getPanel().getY(), (768 - h - 90) / 2);
    EXPECT_TRUE(spinner.isAnimating());
    EXPECT_EQ(spinner.getX(), 512);
    // For a text 30 high the panel is 120 high at y 324, and the spinner sits at 30 + 324 + 53 =
    // 407, above the panel's lower edge at 444.
    EXPECT_EQ(spinner.getY(), h + wait.getPanel().getY() + 53);
    for (UI::MajorButton const* b :
         {&wait.getOkButton(), &wait.getRetryButton(), &wait.getBackButton()}) {
        // Buttons not on offer are parked far to the left of the screen rather than removed, where
        // a touch on the screen cannot meet them.
        EXPECT_EQ(b->getX(), -3000);
    }
    // Nothing to press while waiting.
    EXPECT_FALSE(wait.pointerPressed(512, 384, 0));

    wait.Failed(StringConstants::UPLOAD_FAILED);
    // The test stops the spinner itself, since a window that has turned into a message no longer
    // does so.
    spinner.stop();
    WrappedString failed(&text);
    failed.wrapString(StringConstants::UPLOAD_FAILED, 2, 892);
    // 40 in place of 90: the panel is laid out again for the new text, without the 50 that the
    // waiting form adds.
    EXPECT_EQ(wait.getPanel().getHeight(), failed.getWrappedTextHeight() + 40);
    UI::MajorButton const& back = wait.getBackButton();
    UI::MajorButton const& retry = wait.getRetryButton();
    EXPECT_EQ(back.getX(), 1024 - back.getWidth() - 5);
    EXPECT_EQ(back.getY(), 768 - back.getHeight() - 5);
    EXPECT_EQ(retry.getX(), back.getX() - retry.getWidth() - 5);
    EXPECT_EQ(retry.getY(), back.getY());
    EXPECT_EQ(wait.getOkButton().getX(), -3000);

    UI::PleaseWaitWindow done;
    done.Succeeded(StringConstants::UPLOAD_POSTED);
    UI::MajorButton const& ok = done.getOkButton();
    EXPECT_EQ(ok.getX(), 1024 - ok.getWidth() - 5);
    auto const [x, y] = centreOf(ok);
    EXPECT_TRUE(done.pointerPressed(x, y, 0));
    EXPECT_TRUE(done.pointerReleased(x, y, 0));
    EXPECT_EQ(done.getWindowResult(), 3);
}

TEST_F(Dialogs, WaitingWindowThatGoesAwayStopsItsSpinner) {
    UI::NetworkWaitEffect& spinner = *setup.store().getNetworkWaitEffect();
    {
        UI::PleaseWaitWindow wait;
        // Constructing the window is enough to start the spinner. Leaving the scope destroys the
        // window, which stops it.
        EXPECT_TRUE(spinner.isAnimating());
    }
    EXPECT_FALSE(spinner.isAnimating());
    // Once it shows a message the spinner is its owner's again.
    UI::PleaseWaitWindow first;
    first.Succeeded(StringConstants::UPLOAD_POSTED);
    spinner.play(1, 1);
    {
        UI::PleaseWaitWindow second;
        // From here the window has given up the spinner, so its destructor leaves it running. If
        // it did not, a closing message would cut short an effect that other code had started.
        second.Failed(StringConstants::UPLOAD_FAILED);
    }
    EXPECT_TRUE(spinner.isAnimating());
}

TEST_F(Dialogs, DialogsDrawWithoutTheirHiddenButtons) {
    testsupport::GlesScreen screen(platform::GlesApi::ES2_0,
                                   testsupport::GlesScreen::Backing::Recording);
    midp::Graphics* g = screen.graphics();
    g->setClip(0, 0, 1024, 768);
    UI::NoStorage notice;
    notice.render(g);
    UI::PopupBox popup(StringConstants::CONFIRM_NEW_GAME);
    // Takes the popup to its full second, so that it is drawn in the state in which it can be
    // dismissed.
    popup.update(1000);
    popup.render(g);
    UI::PleaseWaitWindow wait;
    wait.render(g);
    // The three dialogs draw through one Graphics, so a clip that one of them narrowed and left
    // behind would cut off whatever is drawn next.
    EXPECT_EQ(g->getClipWidth(), 1024);
}

}  // namespace
