// Buttons, the shared effects, scroll-bar inertia, the check box and the value slider: what a
// touch does to each, the sizes they take from their quads and labels, and how released
// scrolls and slides run on and settle.
#include "UIWindows/Button.h"
#include "UIWindows/CheckBox.h"
#include "UIWindows/ScrollBar.h"
#include "UIWindows/SliderElement.h"
#include "UIWindows/Window.h"
#include "UIWindows/WindowEffects.h"
#include "generic/QuadIds.h"

#include "support/RecordingElement.h"
#include "support/Strings.h"
#include "support/WidgetEngine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Exercises single widgets by calling their pointer handlers and update() directly, with the
// elapsed milliseconds passed in, so results depend on numbers in the test and not on a clock. A
// touch sets a state or a speed, and later updates move, slow, clamp or end what it began. The
// quads and the flash are shared objects of the engine, so the side effects of a button or spinner
// are read there. GoogleTest builds a new fixture for each test; setup must stay declared first,
// because the two references below it are bound from it.
class Controls : public ::testing::Test {
protected:
    testsupport::WidgetEngine setup;
    QuadManager& quads = setup.quads();
    UI::ButtonEffect& flash = *setup.store().getButtonEffect();

    // A missing group, or one without a node, counts as hidden, so callers need no null check.
    bool groupShown(int group) {
        QuadGroup* record = quads.getGroup(group);
        return record && record->node && record->node->isRenderingEnabled();
    }
};

TEST_F(Controls, ButtonPressAndReleaseMarkIt) {
    UI::MajorButton button(StringConstants::BUTTON_OK);
    button.setPosition(100, 200);
    EXPECT_TRUE(button.pointerPressed(0, 0, 0));
    EXPECT_TRUE(button.isPressed());
    button.unpress();
    EXPECT_FALSE(button.isPressed());
    // Release activates although unpress() has just cleared the pressed state, and (0, 0) is
    // accepted although the button stands at (100, 200). The button does no hit test here, so its
    // caller has to send it just the touches that belong to it.
    EXPECT_TRUE(button.pointerReleased(0, 0, 0));
    EXPECT_TRUE(button.isActivated());
    EXPECT_FALSE(button.isPressed());
    // The flash plays at the button's centre.
    EXPECT_TRUE(flash.isAnimating());
    QuadGroup const* group = quads.getGroup(quadgroups::BUTTON_FLASH);
    EXPECT_EQ(group->x, 100 + button.getWidth() / 2);
    // The group's y is the negative of the screen's, so a centre below the top of the screen is
    // stored as a number below zero.
    EXPECT_EQ(-group->y, 200 + button.getHeight() / 2);
    button.reset();
    EXPECT_FALSE(button.isActivated());
}

TEST_F(Controls, DisabledButtonConsumesButIgnoresTouches) {
    UI::RightArrowButton button;
    button.setEnabled(false);
    // True means that the touch is used up, while neither the pressed nor the activated state
    // changes.
    EXPECT_TRUE(button.pointerPressed(0, 0, 0));
    EXPECT_FALSE(button.isPressed());
    EXPECT_TRUE(button.pointerReleased(0, 0, 0));
    EXPECT_FALSE(button.isActivated());
    EXPECT_FALSE(flash.isAnimating());
}

TEST_F(Controls, ButtonSizesComeFromTheirQuadsAndLabels) {
    int const meshWidth = quads.getMeshWidth(quadmeshes::MAJOR_BUTTON);
    int const meshHeight = quads.getMeshHeight(quadmeshes::MAJOR_BUTTON);
    // Without a loaded mesh both sides of the size checks could be 0 and agree without proving
    // anything.
    ASSERT_GT(meshWidth, 0);
    UI::MajorButton noLabel(-1);
    EXPECT_EQ(noLabel.getWidth(), meshWidth);
    EXPECT_EQ(noLabel.getHeight(), meshHeight);
    // A short label keeps the quad's width; a long one widens the button by 40 around it.
    UI::MajorButton shortLabel(StringConstants::BUTTON_OK);
    EXPECT_EQ(shortLabel.getWidth(), meshWidth);
    EXPECT_EQ(shortLabel.getHeight(), meshHeight);
    int const longText = StringConstants::CONFIRM_NEW_GAME;
    int const textWidth = setup.text().getStringWidth(longText, 8);
    // The text has to be too wide for the quad, or the label below would not reach the widening
    // case.
    ASSERT_GT(textWidth + 40, meshWidth);
    UI::MajorButton longLabel(longText);
    EXPECT_EQ(longLabel.getWidth(), textWidth + 40);

    UI::LeftArrowButton left;
    UI::RightArrowButton right;
    EXPECT_EQ(left.getWidth(), quads.getMeshWidth(quadmeshes::LEFT_ARROW));
    EXPECT_EQ(right.getHeight(), quads.getMeshHeight(quadmeshes::RIGHT_ARROW));
    EXPECT_GT(left.getWidth(), 0);
}

TEST_F(Controls, ButtonFlashRunsItsAnimationThenHides) {
    flash.play(300, 400);
    EXPECT_TRUE(flash.isAnimating());
    flash.update(34);
    EXPECT_TRUE(groupShown(quadgroups::BUTTON_FLASH));
    int frames = 0;
    // The counter keeps a flash that does not end from hanging the test. Fewer than 20 passes,
    // after the one update above, means that the flash is over within 20 x 34 = 680 ms.
    while (flash.isAnimating() && frames++ < 100)
        flash.update(34);
    EXPECT_FALSE(flash.isAnimating());
    EXPECT_FALSE(groupShown(quadgroups::BUTTON_FLASH));
    EXPECT_LT(frames, 20);

    // Played twice in a row it restarts at the new point.
    flash.play(10, 20);
    flash.update(100);
    flash.play(500, 600);
    EXPECT_EQ(quads.getGroup(quadgroups::BUTTON_FLASH)->x, 500);
    // Zero rather than 100 shows that the second play() starts the animation over instead of just
    // moving it.
    EXPECT_EQ(quads.getAnimPlayer(quadanims::BUTTON_FLASH)->getElapsed(), 0);
}

TEST_F(Controls, NetworkSpinnerTurnsUntilStopped) {
    UI::NetworkWaitEffect& spinner = *setup.store().getNetworkWaitEffect();
    spinner.play(512, 300);
    EXPECT_TRUE(spinner.isAnimating());
    EXPECT_TRUE(groupShown(quadgroups::NETWORK_WAIT));
    spinner.update(200);
    EXPECT_TRUE(quads.isAnimating(quadanims::NETWORK_WAIT));
    // stop() hides the spinner and plays the flash in its place; hardStop(), further down, ends it
    // without a flash.
    spinner.stop();
    EXPECT_FALSE(spinner.isAnimating());
    EXPECT_FALSE(groupShown(quadgroups::NETWORK_WAIT));
    EXPECT_TRUE(flash.isAnimating());  // the flash where the spinner stood
    EXPECT_EQ(quads.getGroup(quadgroups::BUTTON_FLASH)->x, 512);

    // The shared flash is still playing after stop(), so this part needs one of its own. It is
    // declared before the spinner that is given it, and so is destroyed after it.
    UI::ButtonEffect quiet;
    UI::NetworkWaitEffect other(quiet);
    other.play(100, 100);
    other.hardStop();
    EXPECT_FALSE(other.isAnimating());
    EXPECT_FALSE(quiet.isAnimating());
}

TEST_F(Controls, ScrollBarKeepsTheContentMovingAfterTheFingerLetsGo) {
    UI::Window window(0, 0, 200, 200);
    window.addElement(new testsupport::RecordingElement(0, 0, 100, 5000, false));
    UI::VerticalScrollBar& bar = *window.getVerticalScrollBar();
    window.pointerPressed(50, 150, 0);
    window.pointerDragged(50, 120, 0);  // 30 px in a 100 ms frame
    window.update(100);
    // 300 px/s measured, less the frame's friction of 4 x 0.1 of it.
    EXPECT_FLOAT_EQ(bar.getVelocity(), 180);
    window.pointerReleased(50, 120, 0);
    // The finger moved up, which gives a positive velocity and a falling offset: the two have
    // opposite signs.
    int offset = window.getClientOffsetY();
    float previous = bar.getVelocity();
    // Each frame moves by velocity x time and takes away 4 x velocity x time.
    for (int frame = 0; frame < 3; ++frame) {
        window.update(50);
        // The step uses the speed from before the frame's friction and drops the fraction: 180 x
        // 0.05 moves 9 px and leaves 144, then 7.2 moves 7 px and leaves 115.2, then 5.76 moves 5
        // px.
        int const expected = offset - static_cast<int>(previous * 0.05f);
        EXPECT_EQ(window.getClientOffsetY(), expected);
        EXPECT_NEAR(bar.getVelocity(), previous * 0.8f, 0.01f);
        offset = expected;
        previous = bar.getVelocity();
    }
    // It comes to rest, exactly, once the speed falls to 0.001.
    int frames = 0;
    // From about 92 px/s, losing a fifth per frame, coming to rest takes some fifty frames; the
    // limit just ends a loop that would otherwise run on.
    while (bar.getVelocity() != 0 && frames++ < 2000)
        window.update(50);
    EXPECT_EQ(bar.getVelocity(), 0);
    EXPECT_LT(frames, 2000);
    int const rest = window.getClientOffsetY();
    window.update(50);
    EXPECT_EQ(window.getClientOffsetY(), rest);
}

TEST_F(Controls, ScrollBarStopsAtItsEndsAndAtRestSpeed) {
    UI::Window window(0, 0, 200, 200);
    window.addElement(new testsupport::RecordingElement(0, 0, 100, 400, false));
    UI::VerticalScrollBar& bar = *window.getVerticalScrollBar();
    // 100000 px/s for 100 ms asks for 10000 px from content 400 px tall, so the offset has to be
    // held at its negative end.
    bar.setVelocity(100000);
    window.update(100);
    EXPECT_EQ(window.getClientOffsetY(), -window.getClientMaxY());
    // Friction of a tiny speed: at or below 0.001 it stops.
    struct Case {
        float velocity;
        bool stops;
    };
    for (Case const c :
         {Case{0.001f, true}, Case{-0.001f, true}, Case{0.0011f, false}, Case{-0.0011f, false}}) {
        bar.setVelocity(c.velocity);
        // A 10 ms frame takes away 4%, so 0.0011 falls to 0.001056 and is still above the limit; a
        // 50 ms frame would carry it below.
        bar.update(10);
        EXPECT_EQ(bar.getVelocity() == 0, c.stops) << c.velocity;
    }
}

TEST_F(Controls, CheckBoxTogglesOnRelease) {
    UI::CheckBox box;
    EXPECT_EQ(box.getWidth(), 31);
    EXPECT_EQ(box.getHeight(), 31);
    // The press is not consumed and changes nothing. The release does both, and the second release
    // below toggles without a press before it.
    EXPECT_FALSE(box.pointerPressed(5, 5, 0));
    EXPECT_FALSE(box.getChecked());
    EXPECT_TRUE(box.pointerReleased(5, 5, 0));
    EXPECT_TRUE(box.getChecked());
    box.pointerReleased(5, 5, 0);
    EXPECT_FALSE(box.getChecked());
    box.setChecked(true);
    EXPECT_TRUE(box.getChecked());
}

TEST_F(Controls, SliderFollowsTheFingerAndSettlesInRange) {
    UI::HorizontalSliderElement slider(400);
    EXPECT_EQ(slider.getHeight(), 40);
    // The value is the touch's x over the width, 100 / 400 = 0.25, and it jumps there on the press
    // without waiting for an update.
    EXPECT_TRUE(slider.pointerPressed(100, 20, 0));
    EXPECT_FLOAT_EQ(slider.getValue(), 0.25f);
    EXPECT_TRUE(slider.isDragging());
    slider.update(34);
    EXPECT_TRUE(slider.pointerDragged(300, 20, 0));
    EXPECT_FLOAT_EQ(slider.getValue(), 0.75f);
    // Released past the end: unclamped until the next update, then at 1.
    EXPECT_TRUE(slider.pointerReleased(480, 20, 0));
    // 480 / 400 is passed on as it is, so code that reads the value between a release and the next
    // update can see more than 1.
    EXPECT_FLOAT_EQ(slider.getValue(), 1.2f);
    EXPECT_FALSE(slider.isDragging());
    slider.update(34);
    EXPECT_FLOAT_EQ(slider.getValue(), 1.0f);
    slider.setValue(0.5f);
    EXPECT_FLOAT_EQ(slider.getValue(), 0.5f);
}

TEST_F(Controls, FlungSliderSlowsUnderFriction) {
    UI::HorizontalSliderElement slider(1000);
    slider.pointerPressed(500, 0, 0);
    // Ends the frame of the press, so that the drag is measured over a 100 ms frame of its own.
    slider.update(100);
    slider.pointerDragged(400, 0, 0);  // 0.1 in 100 ms, toward 0
    slider.update(100);
    // The speed is positive although the value falls from 0.5 to 0.4: as with the scroll bar, its
    // sign is opposite to the movement.
    EXPECT_NEAR(slider.getVelocity(), 1.0f * 0.2f, 1e-4f);  // 1/s less friction 8 x 0.1
    slider.pointerReleased(400, 0, 0);
    float const before = slider.getValue();
    slider.update(100);
    EXPECT_LT(slider.getValue(), before);
    int frames = 0;
    while (slider.getVelocity() != 0 && frames++ < 1000)
        slider.update(100);
    EXPECT_EQ(slider.getVelocity(), 0);
    EXPECT_GE(slider.getValue(), 0);
}

}  // namespace
