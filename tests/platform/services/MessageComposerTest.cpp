/*
 * Shows the message composer as a modal screen, taps its buttons and checks what it reports and
 * what it records. Two parameterised suites share the platform's MessageComposer: one runs a table
 * of kinds, buttons and outcomes, the other measures where the mail sheet lands on a landscape
 * screen. The sent messages, the failure switch and the can-send settings are static, so they
 * outlive any one composer and a test has to put back what it changes. A tap on a button leads to
 * the finished callback, which stores the result and dismisses the sheet through its presenter.
 */
#include "platform/services/MessageComposer.h"

#include "support/UiScreen.h"

#include <gtest/gtest.h>

using platform::ComposeKind;
using platform::ComposeResult;
using platform::MessageComposer;

namespace {

// One row of the table: the composer's kind, the button tapped, whether sending is made to fail,
// and what must come of it. The recorded field is the expected length of the sent list, which is 1
// for the Sent rows and 0 for the cancelled and failed ones.
struct ComposerCase {
    char const* name;
    ComposeKind kind;
    char const* button;
    bool fails;
    ComposeResult result;
    size_t recorded;
};

class MessageComposerTest : public testing::TestWithParam<ComposerCase> {
protected:
    // The failure switch and the sent list belong to the class, not to a composer, so without this
    // a failing row would carry over into the tests that run next.
    ~MessageComposerTest() override {
        MessageComposer::setSendingFails(false);
        MessageComposer::clearSentMessages();
    }
    testsupport::UiScreen screen;
};

TEST_P(MessageComposerTest, TheComposerIsAModalScreenThatRecordsWhatIsSent) {
    ComposerCase const& c = GetParam();
    // The count checked at the end is absolute, so the list must start empty whatever ran before.
    MessageComposer::clearSentMessages();
    MessageComposer::setSendingFails(c.fails);
    auto root = std::make_shared<platform::ui::ViewController>();
    screen.window->addSubview(root->view());
    auto composer = std::make_shared<MessageComposer>(c.kind);
    composer->setRecipients({"5550100", "5550101"});
    composer->setSubject("Join me");
    composer->setBody("Come and play");
    std::vector<ComposeResult> results;
    // The callback captures the test's locals by reference, which holds because it runs while they
    // are still in scope. Dismissing the sheet is left to the callback, and the later check that
    // the root has no modal controller depends on it.
    composer->setFinished([&](MessageComposer& which, ComposeResult result) {
        EXPECT_EQ(&which, composer.get());
        results.push_back(result);
        root->dismissModalViewController(false);
    });
    root->presentModalViewController(composer, false);
    screen.driver->settle();
    EXPECT_NE(screen.driver->find("Come and play"), nullptr);
    EXPECT_NE(screen.driver->find("To: 5550100, 5550101"), nullptr);
    // The subject is set for both kinds, but a text message has no subject line, so the label must
    // be there for Mail and absent for Text.
    EXPECT_EQ(screen.driver->find("Subject: Join me") != nullptr, c.kind == ComposeKind::Mail);

    EXPECT_TRUE(screen.driver->tap(c.button));
    // Comparing the whole vector also proves that the callback ran exactly once.
    EXPECT_EQ(results, std::vector<ComposeResult>{c.result});
    EXPECT_EQ(root->modalViewController(), nullptr);
    // This stops the test on a wrong count, so front() below is not called on an empty list.
    ASSERT_EQ(MessageComposer::sentMessages().size(), c.recorded);
    if (c.recorded) {
        platform::ComposedMessage const& sent = MessageComposer::sentMessages().front();
        EXPECT_EQ(sent.kind, c.kind);
        EXPECT_EQ(sent.recipients, (std::vector<std::string>{"5550100", "5550101"}));
        EXPECT_EQ(sent.body, "Come and play");
    }
}

INSTANTIATE_TEST_SUITE_P(Results, MessageComposerTest,
                         testing::Values(ComposerCase{"TextSent", ComposeKind::Text, "Send", false,
                                                      ComposeResult::Sent, 1},
                                         ComposerCase{"MailSent", ComposeKind::Mail, "Send", false,
                                                      ComposeResult::Sent, 1},
                                         ComposerCase{"TextCancelled", ComposeKind::Text, "Cancel",
                                                      false, ComposeResult::Cancelled, 0},
                                         ComposerCase{"MailFailed", ComposeKind::Mail, "Send", true,
                                                      ComposeResult::Failed, 0}),
                         [](auto const& info) { return std::string(info.param.name); });

struct ScreenCase {
    char const* name;
    testsupport::UiScreen::Points points;
};

// This suite has no teardown of its own, so its test clears the shared sent list as its last step.
class MessageComposerLayoutTest : public testing::TestWithParam<ScreenCase> {};

// The sheet slides up over the whole landscape screen, whether the presenting window lays out
// in the screen's points or keeps the device's portrait ones turned onto it.
TEST_P(MessageComposerLayoutTest, TheMailSheetCoversTheLandscapeScreenBarOnTop) {
    testsupport::UiScreen screen(true, GetParam().points);
    auto root = std::make_shared<platform::ui::ViewController>();
    screen.window->addSubview(root->view());
    auto composer = std::make_shared<MessageComposer>(ComposeKind::Mail);
    composer->setRecipients({"rival@example.com"});
    composer->setSubject("Join me");
    composer->setBody("Come and play");
    root->presentModalViewController(composer, true);
    // The sheet is presented with animation, so the clock is moved on before its position is
    // measured.
    screen.advanceMs(400);

    using platform::ui::Rect;
    // The frames below are compared in screen coordinates, which lets one set of limits serve both
    // ways of laying out the window.
    Rect const screenBox{0, 0, platform::ui::SCREEN_WIDTH, platform::ui::SCREEN_HEIGHT};
    EXPECT_EQ(composer->view()->windowFrame(), screenBox);
    platform::ui::UiDriver& driver = *screen.driver;
    platform::ui::View* const cancel = driver.find("Cancel");
    platform::ui::View* const send = driver.find("Send");
    platform::ui::View* const subject = driver.find("Subject: Join me");
    platform::ui::View* const body = driver.find("Come and play");
    // The four pointers are dereferenced below, so a missing view ends the test here and prints
    // the view tree.
    ASSERT_TRUE(cancel && send && subject && body) << driver.dump();
    // The bar along the top: Cancel at its left end, Send at its right.
    EXPECT_LT(cancel->windowFrame().x, 20);
    EXPECT_LT(cancel->windowFrame().bottom(), 50);
    EXPECT_GT(send->windowFrame().right(), screenBox.width - 20);
    EXPECT_LE(send->windowFrame().right(), screenBox.width);
    EXPECT_LT(send->windowFrame().bottom(), 50);
    // Subject and body below it, on the screen and across its width.
    for (platform::ui::View const* line : {subject, body}) {
        Rect const box = line->windowFrame();
        EXPECT_GE(box.y, 44);
        // A box equal to its own intersection with the screen lies wholly on the screen.
        EXPECT_EQ(box.intersection(screenBox), box);
        EXPECT_GT(box.width, screenBox.width / 2);
    }
    EXPECT_TRUE(driver.tap("Send"));
    EXPECT_EQ(MessageComposer::sentMessages().size(), 1u);
    MessageComposer::clearSentMessages();
}

// Both rows must give the same picture on the screen, although the window's own points differ
// between them.
INSTANTIATE_TEST_SUITE_P(
    Windows, MessageComposerLayoutTest,
    testing::Values(ScreenCase{"ScreenPoints", testsupport::UiScreen::Points::Screen},
                    ScreenCase{"TurnedPortraitPoints", testsupport::UiScreen::Points::Game}),
    [](auto const& info) { return std::string(info.param.name); });

TEST(MessageComposerSettings, WhetherTheDeviceCanSendIsASetting) {
    EXPECT_TRUE(MessageComposer::canSendText());
    EXPECT_TRUE(MessageComposer::canSendMail());
    // Text and mail are separate settings: turning text off must leave mail on. The setting is
    // static, so it is turned on again at the end.
    MessageComposer::setCanSendText(false);
    EXPECT_FALSE(MessageComposer::canSendText());
    EXPECT_TRUE(MessageComposer::canSendMail());
    MessageComposer::setCanSendText(true);
}

}  // namespace
