// The host's input through the view kit: touches on a view stay with it and the rest reach the
// game; SDL's text input and keys, and a script's typing, reach the field being edited.
#include "platform/app/ApplicationLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"
#include "support/UiScreen.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

using platform::ui::Button;
using platform::ui::ButtonType;
using platform::ui::ControlEvent;
using platform::ui::Rect;
using platform::ui::TextField;

namespace {

class HostInputTest : public testing::Test {
protected:
    HostInputTest() {
        field = std::make_shared<TextField>(Rect{28, 28, 968, 28});
        field->setPlaceholder("Name");
        screen.window->addSubview(field);
        button = std::make_shared<Button>(ButtonType::Custom, Rect{875, 75, 100, 100});
        button->addAction(ControlEvent::TouchDown, [this] { ++pressed; });
        screen.window->addSubview(button);
        screen.driver->settle();
    }

    testsupport::UiScreen screen;
    testsupport::NullAppDelegate delegate;
    platform::Accelerometer accelerometer{&screen.loop};
    int gameTouches = 0;
    platform::ApplicationLoop application{
        screen.loop, delegate,
        [this](platform::TouchPhase, std::vector<platform::Touch> const& t) {
            gameTouches += static_cast<int>(t.size());
        },
        accelerometer};
    std::shared_ptr<TextField> field;
    std::shared_ptr<Button> button;
    int pressed = 0;
};

SDL_Event fingerEvent(Uint32 type, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = 4;
    event.tfinger.x = x / 1024.0f;
    event.tfinger.y = y / 768.0f;
    return event;
}

TEST_F(HostInputTest, TouchesOnViewsStayInTheKitAndTheRestReachTheGame) {
    EXPECT_TRUE(application.handleEvent(fingerEvent(SDL_FINGERDOWN, 900, 100)));
    EXPECT_TRUE(application.handleEvent(fingerEvent(SDL_FINGERUP, 900, 100)));
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(gameTouches, 0);
    EXPECT_TRUE(application.handleEvent(fingerEvent(SDL_FINGERDOWN, 100, 500)));
    // A touch that began in the game stays the game's, even over a view.
    EXPECT_TRUE(application.handleEvent(fingerEvent(SDL_FINGERMOTION, 900, 100)));
    EXPECT_TRUE(application.handleEvent(fingerEvent(SDL_FINGERUP, 900, 100)));
    EXPECT_EQ(gameTouches, 3);
    EXPECT_EQ(pressed, 1);
}

TEST_F(HostInputTest, SdlTextAndKeysReachTheFieldBeingEdited) {
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "Zoë");
    EXPECT_FALSE(application.handleEvent(text));  // nobody edits yet
    field->becomeFirstResponder();
    EXPECT_TRUE(application.handleEvent(text));
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_BACKSPACE;
    EXPECT_TRUE(application.handleEvent(key));
    EXPECT_EQ(field->text(), "Zo");
    key.key.keysym.sym = SDLK_RETURN;
    EXPECT_TRUE(application.handleEvent(key));
    EXPECT_FALSE(field->isEditing());
}

TEST_F(HostInputTest, AScriptTypesIntoTheFieldBeingEdited) {
    std::string error;
    platform::ApplicationLoop::Options options;
    options.script = *platform::parseScript(
        "10 touch down 300 40\n11 touch up 300 40\n20 type Zoë Ångström\n30 return\n40 terminate\n",
        error);
    std::vector<std::string> ends;
    field->addAction(ControlEvent::EditingDidEndOnExit, [&] { ends.push_back(field->text()); });
    // The run loop runs on this test's manual clock: each pass moves it on a millisecond.
    std::function<void()> tick = [&] {
        screen.clock.advanceMs(1);
        screen.loop.post(tick);
    };
    screen.loop.post(tick);
    application.run(options);
    EXPECT_EQ(ends, std::vector<std::string>{"Zoë Ångström"});
}

}  // namespace
