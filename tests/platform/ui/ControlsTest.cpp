/*
 * Drives the view kit's controls with made-up touches and typing and checks what they report, hold
 * and draw. Most tests add a view to the fixture's window, then send input either through the
 * driver, which does a whole tap or types a text, or through the window's touch calls, which send
 * one phase at a time. Results are read back from action callbacks, the view's own state, the
 * driver's text dump and pixels of the overlay. Several tests settle the driver before they look
 * at layout or pixels, and animations move when a test advances the screen's clock. The text
 * layout test needs no window and measures with a font directly.
 */
#include "platform/app/NotificationCenter.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "support/UiScreen.h"

#include <gtest/gtest.h>

#include <algorithm>

using platform::ui::ActivityIndicatorStyle;
using platform::ui::ActivityIndicatorView;
using platform::ui::AlertView;
using platform::ui::Button;
using platform::ui::ButtonType;
using platform::ui::ClearButtonMode;
using platform::ui::ControlEvent;
using platform::ui::ControlState;
using platform::ui::fitLine;
using platform::ui::fontOfSize;
using platform::ui::ImageView;
using platform::ui::KEYBOARD_DID_HIDE;
using platform::ui::KEYBOARD_WILL_HIDE;
using platform::ui::KEYBOARD_WILL_SHOW;
using platform::ui::keyboardFrameOf;
using platform::ui::Label;
using platform::ui::lineHeight;
using platform::ui::Rect;
using platform::ui::RETURN_KEY_DONE;
using platform::ui::SCREEN_WIDTH;
using platform::ui::TextField;
using platform::ui::TextFieldDelegate;
using platform::ui::TextView;
using platform::ui::UiDriver;
using platform::ui::Window;
using platform::ui::wrapText;

namespace {

class ControlsTest : public testing::Test {
protected:
    // Must stay the first member: members are initialised in the order they are declared, and the
    // two references below bind to objects reached through it.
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

    // The driver finds the button by its title, so the title has to be set before this call.
    EXPECT_TRUE(driver.tap("Play"));
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up inside"}));

    events.clear();
    // The button covers x 100 to 300 and y 100 to 150, so this point is over it. Sending the
    // phases singly shows the state between down and up, which a driver tap would hide.
    window.touchBegan(1, {150, 120});
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(events, std::vector<std::string>{"down"});
    window.touchMoved(1, {600, 500});  // far off the button
    EXPECT_FALSE(button->isHighlighted());
    // Lifting outside adds no event to the list, which still holds just the down from the start of
    // this touch.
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
    // The action drops both owners of the button while the button is still sending the event:
    // first the window's reference, then the test's. The order matters, since after the reset the
    // pointer is null and could not be used for the removal.
    button->addAction(ControlEvent::TouchDown, [&] {
        ++pressed;
        button->removeFromSuperview();
        button.reset();
    });
    window.addSubview(button);
    EXPECT_TRUE(window.touchBegan(1, {50, 50}));
    // The touch is still reported as taken, although the view it began on left the window during
    // the down event.
    EXPECT_TRUE(window.touchEnded(1, {50, 50}));
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(window.subviews().size(), 1u);  // the stage's root only
}

TEST_F(ControlsTest, AFieldTakesTypedTextWhileEditingAndEndsOnReturn) {
    auto field = std::make_shared<TextField>(Rect{28, 28, 968, 28});
    field->setPlaceholder("Your name");
    field->setClearButtonMode(ClearButtonMode::WhileEditing);
    // With this on, the Return key is disabled while the field is empty, which the checks before
    // the first typing rely on.
    field->setEnablesReturnKeyAutomatically(true);
    field->setReturnKeyType(RETURN_KEY_DONE);
    std::vector<std::string> ends;
    // The action reads the field's text at the moment editing ends through Return, so the text
    // must still be there when the event is sent.
    field->addAction(ControlEvent::EditingDidEndOnExit, [&] { ends.push_back(field->text()); });
    window.addSubview(field);

    EXPECT_FALSE(driver.type("lost"));  // nobody edits yet
    // An empty field is found by its placeholder. The tap also makes it the first responder,
    // without which typed text has nowhere to go.
    EXPECT_TRUE(driver.tap("Your name"));
    EXPECT_TRUE(field->isEditing());
    EXPECT_FALSE(field->isReturnKeyEnabled());
    EXPECT_TRUE(driver.pressReturn());  // an empty field ignores Return
    EXPECT_TRUE(ends.empty());

    driver.type("Zoë Ångström 日本");
    // The new line is dropped but the exclamation mark is kept, so a text with control characters
    // is filtered and not refused as a whole.
    driver.type("\n!");  // one line: control characters are dropped
    EXPECT_EQ(field->text(), "Zoë Ångström 日本!");
    // The first delete takes the exclamation mark. The second takes the last ideograph, which is
    // three bytes in UTF-8; removing one byte would leave invalid text.
    driver.deleteBackward();
    driver.deleteBackward();  // a whole character, not a byte of it
    EXPECT_EQ(field->text(), "Zoë Ångström 日");
    // Shown because the mode is WhileEditing, the field is being edited and it has text.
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
    // Answers no to Return. The field asks through a plain pointer, so the delegate has to outlive
    // its use by the field.
    struct Refusing : TextFieldDelegate {
        bool textFieldShouldReturn(TextField&) override { return false; }
    } refusing;
    auto field = std::make_shared<TextField>(Rect{0, 0, 400, 40});
    field->setClearButtonMode(ClearButtonMode::WhileEditing);
    window.addSubview(field);
    field->becomeFirstResponder();
    driver.type("abc");
    // That is the point (385, 20): 15 in from the right edge of a field 400 wide, and half way
    // down its height of 40.
    EXPECT_TRUE(driver.tap({400 - 6 - 9, 20}));  // the clear button's middle
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(field->isEditing());
    // The delegate is set after the clearing, so the first half of the test runs with the default
    // behaviour. The refusal then leaves the field editing where Return would otherwise end it.
    field->setDelegate(&refusing);
    driver.type("x");
    driver.pressReturn();
    EXPECT_TRUE(field->isEditing());
}

TEST_F(ControlsTest, AFieldShrinksItsFontToFitWhenAsked) {
    auto field = std::make_shared<TextField>(Rect{0, 0, 200, 28});
    field->setFontSize(17);
    field->setText(std::string(60, 'W'));
    // Without the adjust setting the size stays at 17, however far the sixty letters run past the
    // 200 wide field.
    EXPECT_EQ(field->shownFontSize(), 17);
    field->setAdjustsFontSizeToFitWidth(true);
    EXPECT_EQ(field->shownFontSize(), 8);  // the minimum: still too wide
    field->setText("Name");
    // The shown size is worked out again from the set size of 17 for each text. Shrinking to 8 for
    // the long text therefore leaves no trace once a short one fits.
    EXPECT_EQ(field->shownFontSize(), 17);
}

TEST(TextLayout, LinesBreakAtSpacesAndLongTextEndsInAnEllipsis) {
    std::shared_ptr<platform::TextFont> const font = fontOfSize(16);
    ASSERT_TRUE(font);
    // The wider of the two expected lines, so each of them fits exactly or with room to spare
    // while a third word does not. Taking it from the font keeps the test free of fixed glyph
    // widths.
    float const width =
        static_cast<float>(std::max(font->advance("alpha beta"), font->advance("gamma delta")));
    // A last argument of 0 sets no limit on the number of lines.
    EXPECT_EQ(wrapText(*font, "alpha beta gamma delta", width, 0),
              (std::vector<std::string>{"alpha beta", "gamma delta"}));
    // At 1000 wide nothing needs wrapping, so the break comes from the new line character alone.
    EXPECT_EQ(wrapText(*font, "one\ntwo", 1000, 0), (std::vector<std::string>{"one", "two"}));
    std::vector<std::string> const cut = wrapText(*font, "alpha beta gamma delta", width, 1);
    ASSERT_EQ(cut.size(), 1u);
    // The ellipsis is one character but three bytes in UTF-8, hence the comparison of the last
    // three bytes.
    EXPECT_EQ(cut[0].substr(cut[0].size() - 3), "\xE2\x80\xA6");
    std::string const line = fitLine(*font, "a rather long line of text", 60);
    EXPECT_LE(font->advance(line), 60);
    EXPECT_EQ(line.substr(line.size() - 3), "\xE2\x80\xA6");

    Label label({0, 0, width, 100}, "alpha beta gamma delta");
    label.setFontSize(16);
    // A label holds one line until told otherwise, so text that needs two at this width still
    // measures one line high. Setting the number of lines to 0 lifts the limit.
    EXPECT_FLOAT_EQ(label.heightForWidth(width), lineHeight(*font));
    label.setNumberOfLines(0);
    EXPECT_FLOAT_EQ(label.heightForWidth(width), 2 * lineHeight(*font));
}

}  // namespace

namespace {

// Records what a field's delegate is told and asked, and refuses one text.
class RecordingFieldDelegate : public TextFieldDelegate {
public:
    void textFieldDidBeginEditing(TextField&) override { calls.push_back("begin"); }
    void textFieldDidEndEditing(TextField&) override { calls.push_back("end"); }
    // Notes the question before answering it, so a refused replacement is in the list too. An
    // entry reads as location, plus sign, length and the quoted replacement: deleting one unit at
    // 5 gives 5+1 and an empty text.
    bool shouldChangeCharacters(TextField&, size_t location, size_t length,
                                std::string const& replacement) override {
        calls.push_back(std::to_string(location) + "+" + std::to_string(length) + " \"" +
                        replacement + "\"");
        return replacement != refused;
    }
    std::vector<std::string> calls;
    // Compared with the whole replacement: a lone exclamation mark is refused, but one inside a
    // longer paste would be accepted.
    std::string refused = "!";
};

}  // namespace

TEST_F(ControlsTest, TheDelegateIsAskedWithUtf16RangesAndMayRefuse) {
    auto field = std::make_shared<TextField>(Rect{100, 100, 300, 40});
    RecordingFieldDelegate delegate;
    field->setDelegate(&delegate);
    std::vector<std::string> events;
    field->addAction(ControlEvent::EditingDidBegin, [&] { events.push_back("did begin"); });
    field->addAction(ControlEvent::EditingDidEnd, [&] { events.push_back("did end"); });
    window.addSubview(field);
    ASSERT_TRUE(driver.tap({150, 120}));
    // Typed key by key, so the delegate is asked once per character. The accented letter counts as
    // one UTF-16 unit and the emoji as two, which puts the exclamation mark at 0 + 1 + 1 + 2 = 4.
    EXPECT_TRUE(driver.typeKeys("a\xC3\xA9\xF0\x9F\x98\x80!"));  // a, e acute, an emoji, refused
    // The refused mark took no room, so the paste is also asked at 4, in a single question for
    // both letters.
    EXPECT_TRUE(driver.type("xy"));                              // pasted at once
    // The three deletes take y at 5, x at 4 and then the emoji at 2. The last has length 2,
    // because both halves of its surrogate pair must go together.
    EXPECT_TRUE(driver.deleteBackward());
    EXPECT_TRUE(driver.deleteBackward());
    EXPECT_TRUE(driver.deleteBackward());
    EXPECT_EQ(field->text(), "a\xC3\xA9");
    field->resignFirstResponder();
    EXPECT_EQ(delegate.calls,
              (std::vector<std::string>{"begin", "0+0 \"a\"", "1+0 \"\xC3\xA9\"",
                                        "2+0 \"\xF0\x9F\x98\x80\"", "4+0 \"!\"", "4+0 \"xy\"",
                                        "5+1 \"\"", "4+1 \"\"", "2+2 \"\"", "end"}));
    EXPECT_EQ(events, (std::vector<std::string>{"did begin", "did end"}));
}

TEST_F(ControlsTest, ASecureFieldsTextNeverReachesTheDumpOrTheDriver) {
    auto field = std::make_shared<TextField>(Rect{100, 100, 300, 40});
    field->setSecureTextEntry(true);
    field->setPlaceholder("Password");
    window.addSubview(field);
    ASSERT_TRUE(driver.tap("Password"));
    EXPECT_TRUE(driver.typeKeys("hunter2"));
    EXPECT_EQ(field->text(), "hunter2");
    // The field itself still returns the real text; the dump, the search and the accessible text
    // must not. The dump marks the field as secure instead, and the accessible text falls back to
    // the placeholder.
    EXPECT_EQ(driver.dump().find("hunter2"), std::string::npos);
    EXPECT_NE(driver.dump().find("secure"), std::string::npos);
    EXPECT_EQ(driver.find("hunter2"), nullptr);
    EXPECT_EQ(field->accessibleText(), "Password");
    // Drawn as bullets: something is shown.
    bool drawn = false;
    // Scans along the middle of the field, at y = 100 + 40 / 2, and stops at the first pixel whose
    // alpha, the fourth channel, is not zero.
    for (int x = 106; x < 200 && !drawn; ++x)
        drawn = screen.overlayPixel(x, 120)[3] > 0;
    EXPECT_TRUE(drawn);
}

TEST_F(ControlsTest, KeyboardNotificationsFollowTheEditing) {
    auto first = std::make_shared<TextField>(Rect{100, 100, 300, 40});
    auto second = std::make_shared<TextField>(Rect{100, 200, 300, 40});
    window.addSubview(first);
    window.addSubview(second);
    std::vector<std::string> posted;
    std::optional<Rect> frame;
    auto& center = platform::NotificationCenter::defaultCenter();
    // The same callback is registered for three names under one observer key, so a single removal
    // ends them all.
    for (char const* name : {KEYBOARD_WILL_SHOW, KEYBOARD_WILL_HIDE, KEYBOARD_DID_HIDE}) {
        center.addObserver(this, name, [&](std::string const& n, platform::Value const& info) {
            posted.push_back(n);
            frame = keyboardFrameOf(info);
        });
    }
    ASSERT_TRUE(driver.tap({150, 120}));
    // Moving straight from one field to another posts a second will-show and no hide in between.
    ASSERT_TRUE(driver.tap({150, 220}));  // the next field: shown again
    second->resignFirstResponder();
    // The default centre is shared and the callbacks hold references to locals of this test, so
    // they must be gone before it returns. The focus change below would otherwise add a fifth
    // entry.
    center.removeObserver(this);
    first->becomeFirstResponder();  // no longer observed
    EXPECT_EQ(posted, (std::vector<std::string>{KEYBOARD_WILL_SHOW, KEYBOARD_WILL_SHOW,
                                                KEYBOARD_WILL_HIDE, KEYBOARD_DID_HIDE}));
    // The frame comes from the last notification received, the did-hide one. It spans the full
    // 1024 width and ends at 416 + 352 = 768, the bottom of the screen.
    EXPECT_EQ(frame, (Rect{0, 416, 1024, 352}));
}

TEST_F(ControlsTest, AnAlertWithoutButtonsShowsItsViewsAndIsDismissedFromCode) {
    // Starts at a value the test does not dismiss with, so the later -1 can only come from the
    // callback.
    int dismissedWith = 7;
    auto alert = std::make_shared<AlertView>("Loading", "", std::vector<std::string>{},
                                             [&](int button) { dismissedWith = button; });
    auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::WhiteLarge);
    spinner->startAnimating();
    alert->setAccessoryView(spinner);
    alert->show(window);
    // Lets the alert come to rest before its views are searched and their frames in the window
    // compared.
    driver.settle();
    EXPECT_TRUE(alert->isShown());
    EXPECT_TRUE(driver.findAll("Button").empty());
    ASSERT_EQ(driver.findAll("ActivityIndicator").size(), 1u);
    Rect const shown = spinner->windowFrame();
    EXPECT_NEAR(shown.center().x, SCREEN_WIDTH / 2.0f, 0.5f);
    EXPECT_TRUE(alert->windowFrame().contains(shown.center()));
    EXPECT_TRUE(driver.tap({10, 10}));  // the dimmed screen takes taps
    EXPECT_TRUE(alert->isShown());
    alert->dismiss(-1);
    alert->dismiss(-1);  // reported once
    EXPECT_FALSE(alert->isShown());
    EXPECT_EQ(dismissedWith, -1);

    spinner->stopAnimating();
    // Stopping hides the spinner by default. Turning that off brings a stopped spinner back at
    // once, without a new start.
    EXPECT_TRUE(spinner->isHidden());
    spinner->setHidesWhenStopped(false);
    EXPECT_FALSE(spinner->isHidden());
}

namespace {

// One colour, opaque, as a small picture.
std::shared_ptr<platform::Bitmap const> solid(int width, int height, uint32_t argb) {
    // Pixels are 0xAARRGGBB. The bitmap is shared and constant, so tests can hand one picture to
    // several states and compare pointers to see which one a view chose.
    platform::Bitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    // The cast comes before the multiplication so that the product is computed as size_t and not
    // as int.
    bitmap.pixels.assign(static_cast<size_t>(width) * height, argb);
    return std::make_shared<platform::Bitmap const>(std::move(bitmap));
}

}  // namespace

TEST_F(ControlsTest, AButtonShowsWhatItsStateHasAndTheNormalStateOtherwise) {
    auto const red = solid(20, 20, 0xFFFF0000);
    auto const blue = solid(20, 20, 0xFF0000FF);
    auto button = std::make_shared<Button>(ButtonType::Custom, Rect{100, 100, 200, 60});
    button->setTitle("Continue");
    button->setTitle("Pressed", ControlState::Highlighted);
    button->setImage(red);
    button->setImage(blue, ControlState::Selected);
    button->setBackgroundImage(blue, ControlState::Disabled);
    window.addSubview(button);

    // One combination of flags and what the button must then show. Pictures are compared by
    // identity, and a null background means that neither the state nor the normal state has one.
    struct Row {
        bool highlighted, selected, enabled;
        char const* title;
        std::shared_ptr<platform::Bitmap const> image, background;
    };
    for (Row const& row : std::vector<Row>{
             {false, false, true, "Continue", red, nullptr},
             {true, false, true, "Pressed", red, nullptr},
             {false, true, true, "Continue", blue, nullptr},
             {true, true, true, "Continue", red, nullptr},  // no value of its own: normal's
             {false, false, false, "Continue", red, blue},
         }) {
        // All three flags are set for each row, so nothing carries over from the row before.
        button->setHighlighted(row.highlighted);
        button->setSelected(row.selected);
        button->setEnabled(row.enabled);
        EXPECT_EQ(button->title(), row.title);
        EXPECT_EQ(button->imageForState(button->state()), row.image);
        EXPECT_EQ(button->backgroundImageForState(button->state()), row.background);
    }

    // The picture keeps its size in the middle of the content insets; the background fills.
    button->setEnabled(true);
    button->setHighlighted(false);
    button->setSelected(false);
    button->setTitle({});
    // Takes 100 off the right, leaving content from x 100 to 200. The 20 by 20 picture is centred
    // at (150, 130) and covers x 140 to 160; centred in the whole button it would cover x = 200.
    // The title was emptied first so that the picture stands alone.
    button->setContentEdgeInsets({0, 0, 0, 100});
    driver.settle();
    EXPECT_EQ(screen.overlayPixel(150, 130), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(screen.overlayPixel(200, 130)[3], 0);  // centred in the left half, not the whole
    button->setEnabled(false);
    driver.settle();
    // Near the button's corner and far from the picture, so blue here shows the 20 by 20
    // background stretched over the whole frame.
    EXPECT_EQ(screen.overlayPixel(105, 105), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    EXPECT_NE(driver.dump().find("Button custom disabled"), std::string::npos);
}

TEST_F(ControlsTest, AButtonSendsDragEnterAndExitAsTheFingerCrossesItsEdge) {
    auto button = std::make_shared<Button>(ButtonType::Custom, Rect{100, 100, 100, 100});
    std::vector<std::string> events;
    auto const record = [&](ControlEvent event, char const* name) {
        // The name is captured by value because it is a parameter that is gone when the action
        // runs; the list is captured by reference because it outlives the touches.
        button->addAction(event, [&events, name] { events.push_back(name); });
    };
    record(ControlEvent::TouchDown, "down");
    record(ControlEvent::TouchDownRepeat, "repeat");
    record(ControlEvent::TouchDragInside, "inside");
    record(ControlEvent::TouchDragOutside, "outside");
    record(ControlEvent::TouchDragEnter, "enter");
    record(ControlEvent::TouchDragExit, "exit");
    record(ControlEvent::TouchUpInside, "up inside");
    record(ControlEvent::TouchUpOutside, "up outside");
    record(ControlEvent::TouchCancel, "cancel");
    // As the tabs use it: leaving turns selected on, coming back while highlighted turns it off.
    button->addAction(ControlEvent::TouchDragExit, [&] { button->setSelected(true); });
    // Works because the button is already highlighted again when the enter event is sent. Were the
    // highlight set afterwards, selected would stay on.
    button->addAction(ControlEvent::TouchDragEnter, [&] {
        if (button->isHighlighted())
            button->setSelected(false);
    });
    window.addSubview(button);

    window.touchBegan(1, {150, 150});
    window.touchMoved(1, {160, 150});
    window.touchMoved(1, {500, 500});  // past the slack around the button
    EXPECT_TRUE(button->isSelected());
    window.touchMoved(1, {520, 500});
    window.touchMoved(1, {150, 150});
    EXPECT_FALSE(button->isSelected());
    window.touchMoved(1, {500, 500});
    window.touchEnded(1, {500, 500});
    // A move across the edge sends two events, first the exit or enter and then the drag for the
    // new side. The move to (500, 500) gives exit and outside; the one to (520, 500) gives outside
    // alone.
    EXPECT_EQ(events,
              (std::vector<std::string>{"down", "inside", "exit", "outside", "outside", "enter",
                                        "inside", "exit", "outside", "up outside"}));

    events.clear();
    // The last argument is the tap count. A second tap sends the repeat event after the plain
    // down, not instead of it.
    window.touchBegan(2, {150, 150}, 2);
    window.touchCancelled(2, {150, 150});
    EXPECT_EQ(events, (std::vector<std::string>{"down", "repeat", "cancel"}));
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(ControlsTest, AnImageViewShowsItsHighlightedPictureAndCyclesItsFramesOnTheClock) {
    auto const unlit = solid(4, 4, 0xFF808080);
    auto const lit = solid(4, 4, 0xFF2060FF);
    auto view = std::make_shared<ImageView>(Rect{0, 0, 4, 4}, unlit);
    view->setHighlightedImage(lit);
    EXPECT_EQ(view->shownImage(), unlit);
    view->setHighlighted(true);
    EXPECT_EQ(view->shownImage(), lit);
    view->setHighlighted(false);

    // Three frames in 1.5 s: each shows for half a second, over and over.
    view->setAnimationImages({lit, unlit, unlit});
    view->setAnimationDuration(1.5);
    view->startAnimating();  // before it is in a window: it starts once shown
    screen.advanceMs(600);
    // The 600 ms passed before the view was in a window, so they do not count and the first frame
    // is still the one shown.
    EXPECT_EQ(view->shownImage(), lit);
    window.addSubview(view);
    std::vector<std::shared_ptr<platform::Bitmap const>> seen;
    // Looks first and then moves the clock, so the samples fall at 0, 500, 1000 and 1500 ms. The
    // fourth is the first frame again, which shows the cycle wrapping.
    for (int step = 0; step < 4; ++step) {
        seen.push_back(view->shownImage());
        screen.advanceMs(500);
    }
    EXPECT_EQ(seen, (std::vector<std::shared_ptr<platform::Bitmap const>>{lit, unlit, unlit, lit}));
    EXPECT_NE(driver.dump().find("ImageView image 4x4 animating"), std::string::npos);

    view->stopAnimating();
    screen.advanceMs(2000);
    // Stopping returns to the view's own picture, whichever frame was due.
    EXPECT_EQ(view->shownImage(), unlit);
    view->startAnimating();
    // Removal and reset drop the window's and the test's references. If the pending animation step
    // owned the view as well, the weak pointer would not expire.
    std::weak_ptr<ImageView> const gone = view;
    view->removeFromSuperview();
    view.reset();
    EXPECT_TRUE(gone.expired());
    screen.advanceMs(2000);  // the pending step finds nothing and ends the cycle
}

TEST_F(ControlsTest, ATextViewTakesLinesWhenEditableAndOnlyShowsWhenNot) {
    auto view = std::make_shared<TextView>(Rect{0, 0, 300, 60});
    window.addSubview(view);
    EXPECT_TRUE(driver.tap({150, 30}));
    EXPECT_TRUE(view->isEditing());
    driver.type("First line");
    // Unlike in a text field, Return adds a new line here and editing goes on.
    driver.pressReturn();
    driver.type("second\x01 line");  // control characters other than a new line are dropped
    EXPECT_EQ(view->text(), "First line\nsecond line");
    driver.deleteBackward();
    EXPECT_EQ(view->text(), "First line\nsecond lin");

    // Taller than the view, it scrolls; its content height is the text's.
    view->setText(std::string(40, 'x') + "\n\n\n\n\nend");
    driver.settle();
    EXPECT_GT(view->textHeight(), 60);
    view->setContentOffset({0, view->maxContentOffset().y});
    EXPECT_GT(view->contentOffset().y, 0);

    // Making the view read-only also ends the editing in progress, so the text typed next finds no
    // taker and is reported as not delivered.
    view->setEditable(false);
    EXPECT_FALSE(view->isEditing());
    EXPECT_FALSE(driver.type("more"));
    EXPECT_NE(driver.dump().find("read-only"), std::string::npos);
}
