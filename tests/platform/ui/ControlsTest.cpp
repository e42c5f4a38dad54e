#include "platform/ui/Button.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "support/UiScreen.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace platform::ui;

namespace {

class ControlsTest : public testing::Test {
protected:
    testsupport::UiScreen screen;
    Window& window = *screen.window;
    UiDriver& driver = *screen.driver;
};

TEST_F(ControlsTest, AButtonSendsTouchDownAtOnceAndTouchUpInsideOnlyOverIt) {
    auto button = std::make_shared<Button>(ButtonType::RoundedRect, Rect{100, 100, 200, 50});
    button->setTitle("Play");
    std::vector<std::string> events;
    button->addAction(ControlEvent::TouchDown, [&] { events.push_back("down"); });
    button->addAction(ControlEvent::TouchUpInside, [&] { events.push_back("up inside"); });
    window.addSubview(button);

    EXPECT_TRUE(driver.tap("Play"));
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up inside"}));

    events.clear();
    window.touchBegan(1, {150, 120});
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(events, std::vector<std::string>{"down"});
    window.touchMoved(1, {600, 500});  // far off the button
    EXPECT_FALSE(button->isHighlighted());
    window.touchEnded(1, {600, 500});
    EXPECT_EQ(events, std::vector<std::string>{"down"});

    events.clear();
    button->setEnabled(false);
    EXPECT_TRUE(driver.tap({150, 120}));  // taken, but a disabled button does nothing
    EXPECT_TRUE(events.empty());
}

TEST_F(ControlsTest, AnActionMayTakeItsButtonAway) {
    auto button = std::make_shared<Button>(ButtonType::Custom, Rect{0, 0, 100, 100});
    int pressed = 0;
    button->addAction(ControlEvent::TouchDown, [&] {
        ++pressed;
        button->removeFromSuperview();
        button.reset();
    });
    window.addSubview(button);
    EXPECT_TRUE(window.touchBegan(1, {50, 50}));
    EXPECT_TRUE(window.touchEnded(1, {50, 50}));
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(window.subviews().empty());
}

TEST_F(ControlsTest, AFieldTakesTypedTextWhileEditingAndEndsOnReturn) {
    auto field = std::make_shared<TextField>(Rect{28, 28, 968, 28});
    field->setPlaceholder("Your name");
    field->setClearButtonMode(ClearButtonMode::WhileEditing);
    field->setEnablesReturnKeyAutomatically(true);
    field->setReturnKeyType(RETURN_KEY_DONE);
    std::vector<std::string> ends;
    field->addAction(ControlEvent::EditingDidEndOnExit, [&] { ends.push_back(field->text()); });
    window.addSubview(field);

    EXPECT_FALSE(driver.type("lost"));  // nobody edits yet
    EXPECT_TRUE(driver.tap("Your name"));
    EXPECT_TRUE(field->isEditing());
    EXPECT_FALSE(field->isReturnKeyEnabled());
    EXPECT_TRUE(driver.pressReturn());  // an empty field ignores Return
    EXPECT_TRUE(ends.empty());

    driver.type("Zoë Ångström 日本");
    driver.type("\n!");  // one line: control characters are dropped
    EXPECT_EQ(field->text(), "Zoë Ångström 日本!");
    driver.deleteBackward();
    driver.deleteBackward();  // a whole character, not a byte of it
    EXPECT_EQ(field->text(), "Zoë Ångström 日");
    EXPECT_TRUE(field->isClearButtonShown());
    EXPECT_EQ(
        driver.dump().find("TextField \"Zoë Ångström 日\" placeholder \"Your name\" editing") !=
            std::string::npos,
        true);

    EXPECT_TRUE(driver.pressReturn());
    EXPECT_EQ(ends, std::vector<std::string>{"Zoë Ångström 日"});
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(window.firstResponder(), nullptr);
}

TEST_F(ControlsTest, TheClearButtonEmptiesTheFieldAndTheDelegateMayRefuseReturn) {
    struct Refusing : TextFieldDelegate {
        bool textFieldShouldReturn(TextField&) override { return false; }
    } refusing;
    auto field = std::make_shared<TextField>(Rect{0, 0, 400, 40});
    field->setClearButtonMode(ClearButtonMode::WhileEditing);
    window.addSubview(field);
    field->becomeFirstResponder();
    driver.type("abc");
    EXPECT_TRUE(driver.tap({400 - 6 - 9, 20}));  // the clear button's middle
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(field->isEditing());
    field->setDelegate(&refusing);
    driver.type("x");
    driver.pressReturn();
    EXPECT_TRUE(field->isEditing());
}

TEST_F(ControlsTest, AFieldShrinksItsFontToFitWhenAsked) {
    auto field = std::make_shared<TextField>(Rect{0, 0, 200, 28});
    field->setFontSize(17);
    field->setText(std::string(60, 'W'));
    EXPECT_EQ(field->shownFontSize(), 17);
    field->setAdjustsFontSizeToFitWidth(true);
    EXPECT_EQ(field->shownFontSize(), 8);  // the minimum: still too wide
    field->setText("Name");
    EXPECT_EQ(field->shownFontSize(), 17);
}

TEST(TextLayout, LinesBreakAtSpacesAndLongTextEndsInAnEllipsis) {
    std::shared_ptr<platform::TextFont> const font = fontOfSize(16);
    ASSERT_TRUE(font);
    float const width =
        static_cast<float>(std::max(font->advance("alpha beta"), font->advance("gamma delta")));
    EXPECT_EQ(wrapText(*font, "alpha beta gamma delta", width, 0),
              (std::vector<std::string>{"alpha beta", "gamma delta"}));
    EXPECT_EQ(wrapText(*font, "one\ntwo", 1000, 0), (std::vector<std::string>{"one", "two"}));
    std::vector<std::string> const cut = wrapText(*font, "alpha beta gamma delta", width, 1);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].substr(cut[0].size() - 3), "\xE2\x80\xA6");
    std::string const line = fitLine(*font, "a rather long line of text", 60);
    EXPECT_LE(font->advance(line), 60);
    EXPECT_EQ(line.substr(line.size() - 3), "\xE2\x80\xA6");

    Label label({0, 0, width, 100}, "alpha beta gamma delta");
    label.setFontSize(16);
    EXPECT_FLOAT_EQ(label.heightForWidth(width), lineHeight(*font));
    label.setNumberOfLines(0);
    EXPECT_FLOAT_EQ(label.heightForWidth(width), 2 * lineHeight(*font));
}

}  // namespace
