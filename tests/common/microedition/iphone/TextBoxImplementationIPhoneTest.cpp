#include "microedition/TextBox.h"
#include "microedition/Thread.h"
#include "microedition/iphone/DisplayIPhone.h"
#include "microedition/iphone/TextBoxImplementationIPhone.h"
#include "platform/app/ApplicationLoop.h"
#include "support/PlainCanvas.h"
#include "support/Strings.h"
#include "support/UiScreen.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using midp::ReferenceCountedPointer;
using midp::TextBox;
using midp::TextBoxImplementationIPhone;
using testsupport::str;
using testsupport::text;

namespace {

// The test thread is the main thread; the game's canvas is current on a shown display.
class TextBoxTest : public testing::Test {
protected:
    TextBoxTest() {
        display->showNotify();
        display->setCurrent(game);
    }
    ~TextBoxTest() override { display->setCurrent(nullptr); }

    TextBoxImplementationIPhone& editor(TextBox& box) {
        return *static_cast<TextBoxImplementationIPhone*>(box.getImplementationObject());
    }
    platform::ui::View& bar(TextBox& box) { return *editor(box).getDelegate()->getContainer(); }

    testsupport::UiScreen screen{true, testsupport::UiScreen::Points::Game};
    ReferenceCountedPointer<midp::DisplayIPhone> display{
        new midp::DisplayIPhone(768, 1024, nullptr)};
    ReferenceCountedPointer<testsupport::PlainCanvas> game{new testsupport::PlainCanvas()};
};

TEST_F(TextBoxTest, TheFieldSlidesInAtTheTopEdgeAndDoneNeedsText) {
    ReferenceCountedPointer<TextBox> box(new TextBox(str("Your name"), nullptr, 16, 0, 0));
    platform::ui::TextField* field = editor(*box).getTextField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->placeholder(), "Your name");
    EXPECT_EQ(field->returnKeyType(), platform::ui::RETURN_KEY_DONE);
    EXPECT_EQ(box->getMaxSize(), 16);

    box->show(display);
    EXPECT_EQ(display->getCurrent(), box.get());
    screen.driver->settle();
    EXPECT_TRUE(field->isEditing());
    // On the landscape screen, in the game's portrait window.
    EXPECT_EQ(bar(*box).windowFrame(), (platform::ui::Rect{0, -84, 1024, 84}));
    EXPECT_TRUE(editor(*box).getDelegate()->isAnimating());
    screen.advanceMs(300);
    EXPECT_EQ(bar(*box).windowFrame(), (platform::ui::Rect{0, 0, 1024, 84}));
    EXPECT_FALSE(editor(*box).getDelegate()->isAnimating());
    EXPECT_EQ(field->windowFrame(), (platform::ui::Rect{28, 28, 968, 28}));

    screen.driver->pressReturn();  // Done is off while the field is empty
    EXPECT_EQ(box->getString(), nullptr);
    screen.driver->type("  Zoë Ångström\xE3\x80\x80 ");
    screen.driver->pressReturn();
    EXPECT_EQ(text(box->getString()), "Zoë Ångström");
    EXPECT_EQ(display->getCurrent(), game.get());  // back to the game
    screen.advanceMs(300);
    EXPECT_EQ(bar(*box).windowFrame().y, -84);  // slid back out
}

TEST_F(TextBoxTest, OnlySpacesGiveAnEmptyTextAndNoTitleNoPlaceholder) {
    ReferenceCountedPointer<TextBox> box(new TextBox(nullptr, nullptr, 0, 0, 0));
    EXPECT_EQ(editor(*box).getTextField()->placeholder(), "");
    box->show(display);
    screen.driver->settle();
    screen.driver->type("   ");
    screen.driver->pressReturn();
    ASSERT_NE(box->getString(), nullptr);
    EXPECT_EQ(text(box->getString()), "");
}

TEST_F(TextBoxTest, DestroyingTheBoxWhileItSlidesInRemovesTheFieldAfterTheSlide) {
    ReferenceCountedPointer<TextBox> box(new TextBox(str("Name"), nullptr, 0, 0, 0));
    box->show(display);
    screen.driver->settle();
    std::shared_ptr<midp::TextBoxDelegate> const delegate = editor(*box).getDelegate();
    display->setCurrent(game);
    box = nullptr;
    screen.driver->settle();
    EXPECT_EQ(screen.window->subviews().size(), 1u);
    screen.advanceMs(299);
    EXPECT_EQ(screen.window->subviews().size(), 1u);
    screen.advanceMs(1);
    EXPECT_TRUE(screen.window->subviews().empty());
    // Done on a field whose box is gone reaches nobody.
    delegate->endEditing();
}

// The game's text-entry service on its own thread; the test thread is the main thread, and a
// script types the name.
TEST(TextEntryService, AScriptTypesANameThatReachesTheCaller) {
    testsupport::UiScreen screen{true, testsupport::UiScreen::Points::Game};
    ReferenceCountedPointer<midp::DisplayIPhone> display(
        new midp::DisplayIPhone(768, 1024, nullptr));
    ReferenceCountedPointer<testsupport::PlainCanvas> game(new testsupport::PlainCanvas());
    display->showNotify();
    display->setCurrent(game);

    std::atomic<bool> done{false};
    std::string entered;
    std::thread frames([&] {
        // As the application's getInputString: show a box, wait for its text, go back.
        ReferenceCountedPointer<TextBox> box(new TextBox(str("Your name"), nullptr, 16, 0, 0));
        ReferenceCountedPointer<midp::Displayable> remembered(display->getCurrent());
        box->show(display);
        while (!box->getString())
            midp::Thread::yield();
        display->setCurrent(remembered);
        entered = text(box->getString());
        done.store(true);
    });

    testsupport::NullAppDelegate delegate;
    platform::Accelerometer accelerometer(&screen.loop);
    platform::ApplicationLoop application(screen.loop, delegate, nullptr, accelerometer);
    std::string error;
    platform::ApplicationLoop::Options options;
    options.script = *platform::parseScript("400 type Zoë Ångström\n500 return\n", error);
    // The run goes on the test's clock: each pass moves it a millisecond, and ends once the
    // caller has its text.
    std::function<void()> tick = [&] {
        if (done.load()) {
            application.driver().terminate();
            return;
        }
        // The clock waits while the box is being made, so the script cannot run ahead of it.
        if (screen.window->firstResponder())
            screen.clock.advanceMs(1);
        screen.loop.post(tick);
    };
    screen.loop.post(tick);
    application.run(options);
    frames.join();
    EXPECT_EQ(entered, "Zoë Ångström");
    EXPECT_EQ(display->getCurrent(), game.get());
    display->setCurrent(nullptr);
}

}  // namespace
