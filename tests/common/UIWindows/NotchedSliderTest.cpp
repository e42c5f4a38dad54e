// The notched carousel and the arrowed scroller: drags and flings settle on a notch centre
// (a table of them, looped and not), gliding to a target takes the shorter way round, the
// spring and snap take over near a target and only below the snap speed, the ends of a
// strip that does not loop hold, only the centre and its neighbours are drawn, and an empty
// slider stays still with nothing selected.
#include "UIWindows/ChapterArrowedScroller.h"
#include "UIWindows/NotchedSlider.h"

#include "support/GlesScreen.h"
#include "support/RecordingElement.h"
#include "support/WidgetEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using testsupport::RecordingElement;

constexpr int FRAME = 34;
constexpr int NOTCH = 200;

class NotchedSliders : public ::testing::Test {
protected:
    testsupport::WidgetEngine setup;
    UI::NotchedSlider slider;
    std::vector<RecordingElement*> items;

    void fill(int count, bool looped) {
        slider.setLooped(looped);
        slider.setPosition(0, 0);
        slider.setDimensions(600, 60);
        slider.setNotchWidth(NOTCH);
        slider.setRenderExtra(1);
        for (int i = 0; i < count; ++i) {
            items.push_back(new RecordingElement(0, 0, NOTCH, 40));
            slider.addItem(items.back());
        }
        slider.update(FRAME);
    }
    // Updates until the slider is still (at most 30 s of frames); false if it never is.
    bool settle() {
        for (int frame = 0; frame < 900; ++frame) {
            slider.update(FRAME);
            if (slider.isIdle() && slider.getTargetNotch() == -1)
                return true;
        }
        return false;
    }
    float centreOf(int notch) const { return static_cast<float>(notch * NOTCH + NOTCH / 2); }
};

TEST_F(NotchedSliders, ItemsSitInTheirNotchesVerticallyCentred) {
    fill(3, false);
    EXPECT_EQ(slider.getItemCount(), 3);
    EXPECT_EQ(items[1]->getX(), 0);
    EXPECT_EQ(items[1]->getY(), 10);
    EXPECT_EQ(slider.getPosition(), 100);
    EXPECT_EQ(slider.getSelectedNotch(), 0);
    EXPECT_EQ(slider.getSelectedItem(), items[0]);
    EXPECT_EQ(slider.getItem(3), nullptr);
    EXPECT_TRUE(slider.isIdle());
    // A press is only noted; the window may still use it.
    EXPECT_FALSE(slider.pointerPressed(300, 30, 0));
}

// A drag of `step` pixels per frame for `frames` frames, then `hold` still frames before the
// release: with no hold the slider is flung.
struct Gesture {
    bool looped;
    int step;
    int frames;
    int hold;
    int notch;
};

class NotchedSliderGestures : public NotchedSliders,
                              public ::testing::WithParamInterface<Gesture> {};

TEST_P(NotchedSliderGestures, SettlesOnANotchCentre) {
    Gesture const g = GetParam();
    fill(5, g.looped);
    int x = 500;
    slider.pointerPressed(x, 30, 0);
    for (int frame = 0; frame < g.frames + g.hold; ++frame) {
        if (frame < g.frames)
            x += g.step;
        EXPECT_TRUE(slider.pointerDragged(x, 30, 0));
        EXPECT_TRUE(slider.isDragging());
        slider.update(FRAME);
    }
    EXPECT_TRUE(slider.pointerReleased(x, 30, 0));
    ASSERT_TRUE(settle());
    EXPECT_EQ(slider.getSelectedNotch(), g.notch);
    EXPECT_EQ(slider.getSelectedItem(), items[static_cast<size_t>(g.notch)]);
    EXPECT_EQ(slider.getPosition(), centreOf(g.notch));
    EXPECT_EQ(slider.getVelocity(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Drags, NotchedSliderGestures,
    ::testing::Values(
        // Dragged and held: the spring takes the strip to the nearest centre.
        Gesture{false, -12, 10, 3, 1},   // 120 px on: past the middle of the next notch
        Gesture{false, -8, 10, 3, 0},    // 80 px: back to the first
        Gesture{false, 30, 10, 3, 0},    // the wrong way: held at the first notch
        Gesture{false, -100, 20, 3, 4},  // far past the last notch: held at the last
        Gesture{true, 12, 10, 3, 4},     // looped, back past the first: the last
        Gesture{true, -90, 11, 3, 0},    // 990 px round a loop of 1000: the first again
        // Flung: it runs on under friction and the spring, and snaps once slow.
        Gesture{false, -60, 4, 0, 3},  // 240 px dragged, about 380 more coasting
        Gesture{true, -60, 4, 0, 3},
        Gesture{true, 60, 4, 0, 2},      // backward through the wrap: 4, 3, then 2
        Gesture{false, -100, 4, 0, 4},   // against the end of the strip
        Gesture{false, -15, 4, 0, 0}));  // too slow to pass the notch edge: springs back

TEST_F(NotchedSliders, PrevOnALoopGlidesBackwardThroughTheWrap) {
    fill(3, true);
    slider.prev();
    EXPECT_EQ(slider.getTargetNotch(), 2);
    bool wrapped = false;
    float previous = slider.getPosition();
    for (int frame = 0; frame < 300 && !(slider.isIdle() && slider.getTargetNotch() == -1);
         ++frame) {
        slider.update(FRAME);
        float const p = slider.getPosition();
        // Never forward through notch 1.
        EXPECT_FALSE(p >= 200 && p < 400) << p;
        wrapped = wrapped || p > previous;
        previous = p;
    }
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(slider.getSelectedNotch(), 2);
    EXPECT_EQ(slider.getPosition(), centreOf(2));
}

TEST_F(NotchedSliders, TargetWithin50PixelsIsLeftToTheSpring) {
    fill(3, false);
    // 50 px short of notch 1's centre: the target is dropped, the spring pulls gently.
    slider.pointerPressed(500, 0, 0);
    slider.pointerDragged(350, 0, 0);
    slider.pointerReleased(350, 0, 0);
    ASSERT_EQ(slider.getPosition(), 250);
    slider.setTargetNotch(1);
    slider.update(FRAME);
    EXPECT_EQ(slider.getTargetNotch(), -1);
    EXPECT_LT(slider.getVelocity(), 50);
    ASSERT_TRUE(settle());
    EXPECT_EQ(slider.getSelectedNotch(), 1);

    // 51 px away it glides, at 5 px/s per pixel to go (less the frame's friction).
    slider.pointerPressed(500, 0, 0);
    slider.pointerDragged(551, 0, 0);
    slider.pointerReleased(551, 0, 0);
    ASSERT_EQ(slider.getPosition(), 249);
    slider.setTargetNotch(1);
    slider.update(FRAME);
    EXPECT_EQ(slider.getTargetNotch(), 1);
    EXPECT_NEAR(slider.getVelocity(), 255 * (1 - 0.034f * 4), 0.5f);
}

TEST_F(NotchedSliders, FastFlickNeverSnapsUntilSlow) {
    fill(50, true);
    int x = 500;
    slider.pointerPressed(x, 0, 0);
    for (int frame = 0; frame < 3; ++frame) {
        x -= 100;
        slider.pointerDragged(x, 0, 0);
        slider.update(FRAME);
    }
    slider.pointerReleased(x, 0, 0);
    ASSERT_GT(slider.getVelocity(), 2000);
    int crossings = 0;
    for (int frame = 0; frame < 900 && !slider.isIdle(); ++frame) {
        float const before = slider.getVelocity();
        float const from = slider.getPosition();
        slider.update(FRAME);
        bool const crossed =
            static_cast<int>(slider.getPosition()) / NOTCH != static_cast<int>(from) / NOTCH;
        if (slider.getVelocity() == 0) {
            EXPECT_LT(std::fabs(before), 500.5f) << "snapped at " << before << " px/s";
        } else if (std::fabs(before) >= 500.5f && crossed) {
            ++crossings;
        }
    }
    EXPECT_GE(crossings, 2);  // it passed notch centres at speed without snapping
    EXPECT_TRUE(slider.isIdle());
    EXPECT_EQ(std::fmod(slider.getPosition(), NOTCH), NOTCH / 2);
}

TEST_F(NotchedSliders, EndsOfAStripThatDoesNotLoop) {
    fill(3, false);
    EXPECT_FALSE(slider.canPrev());
    EXPECT_TRUE(slider.canNext());
    slider.prev();
    EXPECT_EQ(slider.getTargetNotch(), 0);
    slider.pointerPressed(0, 0, 0);
    slider.pointerDragged(300, 0, 0);  // right: toward lower notches, past the first
    EXPECT_EQ(slider.getPosition(), 100);
    slider.pointerDragged(-3000, 0, 0);
    EXPECT_EQ(slider.getPosition(), 500);
    slider.pointerReleased(-3000, 0, 0);
    ASSERT_TRUE(settle());
    EXPECT_EQ(slider.getSelectedNotch(), 2);
    EXPECT_FALSE(slider.canNext());
    slider.next();
    EXPECT_EQ(slider.getTargetNotch(), 2);
    // A loop can always go either way, and next wraps to the first.
    slider.setLooped(true);
    EXPECT_TRUE(slider.canNext());
    slider.setTargetNotch(-1);
    slider.next();
    EXPECT_EQ(slider.getTargetNotch(), 0);
}

TEST_F(NotchedSliders, DrawsTheCentreAndOneNeighbourEachSide) {
    testsupport::GlesScreen screen(platform::GlesApi::ES2_0,
                                   testsupport::GlesScreen::Backing::Recording);
    midp::Graphics* g = screen.graphics();
    g->setClip(0, 0, 1024, 768);
    fill(5, false);
    slider.setPosition(100, 50);
    slider.render(g, 0, 0);
    // Notch 0 at the centre: its left neighbour does not exist.
    EXPECT_TRUE(items[4]->draws.empty());
    ASSERT_EQ(items[0]->draws.size(), 1u);
    ASSERT_EQ(items[1]->draws.size(), 1u);
    EXPECT_TRUE(items[2]->draws.empty());
    EXPECT_EQ(items[0]->draws[0].left, 100 + 300 - 100);
    EXPECT_EQ(items[1]->draws[0].left, 100 + 300 + 100);
    EXPECT_EQ(items[0]->draws[0].top, 50);
    EXPECT_EQ(g->getClipWidth(), 1024);

    // Looped, the last item stands left of the first.
    slider.setLooped(true);
    slider.render(g, 0, 0);
    ASSERT_EQ(items[4]->draws.size(), 1u);
    EXPECT_EQ(items[4]->draws[0].left, 100 + 300 - 300);
}

TEST_F(NotchedSliders, EmptySliderStaysStillAndSelectsNothing) {
    testsupport::GlesScreen screen(platform::GlesApi::ES2_0,
                                   testsupport::GlesScreen::Backing::Recording);
    for (bool looped : {true, false}) {
        UI::NotchedSlider empty;
        empty.setLooped(looped);
        empty.setDimensions(600, 60);
        empty.setNotchWidth(NOTCH);
        empty.pointerPressed(300, 0, 0);
        empty.pointerDragged(100, 0, 0);
        empty.update(FRAME);
        empty.pointerReleased(100, 0, 0);
        for (int frame = 0; frame < 10; ++frame)
            empty.update(FRAME);
        empty.next();
        empty.prev();
        empty.setTargetNotch(3);
        empty.update(FRAME);
        EXPECT_EQ(empty.getSelectedItem(), nullptr);
        EXPECT_EQ(empty.getSelectedNotch(), -1);
        EXPECT_FALSE(empty.canPrev());
        EXPECT_FALSE(empty.canNext());
        EXPECT_TRUE(empty.isIdle());
        empty.render(screen.graphics(), 0, 0);
    }
    // Items but no notch width: nothing to spin between either.
    UI::NotchedSlider flat;
    auto* item = new RecordingElement(0, 0, 10, 10);
    flat.addItem(item);
    flat.update(FRAME);
    flat.render(screen.graphics(), 0, 0);
    EXPECT_EQ(flat.getSelectedItem(), nullptr);
    EXPECT_TRUE(item->draws.empty());
}

TEST_F(NotchedSliders, ArrowedScrollerMovesByItsArrowsAndShowsWhereItCanGo) {
    UI::ChapterArrowedScroller scroller;
    scroller.set(false, 300, 100, 400);
    std::vector<RecordingElement*> chapters;
    for (int i = 0; i < 3; ++i) {
        chapters.push_back(new RecordingElement(0, 0, 400, 60));
        scroller.addItem(chapters.back());
    }
    scroller.update(FRAME);
    UI::LeftArrowButton& left = scroller.getLeftArrow();
    UI::RightArrowButton& right = scroller.getRightArrow();
    EXPECT_EQ(left.getX(), 300 - left.getWidth() - 48);
    EXPECT_EQ(right.getX(), 300 + 400 + 48);
    EXPECT_EQ(left.getY(), 100 + (60 - left.getHeight()) / 2);
    EXPECT_FALSE(left.isEnabled());
    EXPECT_TRUE(right.isEnabled());
    EXPECT_EQ(scroller.getSelectedItem(), chapters[0]);

    int const rx = right.getX() + right.getWidth() / 2;
    int const ry = right.getY() + right.getHeight() / 2;
    scroller.pointerPressed(rx, ry, 0);
    EXPECT_TRUE(right.isPressed());
    scroller.pointerReleased(rx, ry, 0);
    EXPECT_TRUE(right.isActivated());
    EXPECT_EQ(scroller.getSlider().getTargetNotch(), 1);
    for (int frame = 0; frame < 300; ++frame)
        scroller.update(FRAME);
    EXPECT_EQ(scroller.getSelectedItem(), chapters[1]);
    EXPECT_TRUE(left.isEnabled());

    // A disabled arrow still moves the slider; its own release does nothing.
    scroller.getSlider().setTargetNotch(2);
    for (int frame = 0; frame < 300; ++frame)
        scroller.update(FRAME);
    EXPECT_FALSE(right.isEnabled());
    right.reset();
    scroller.pointerReleased(rx, ry, 0);
    EXPECT_EQ(scroller.getSlider().getTargetNotch(), 2);
    EXPECT_FALSE(right.isActivated());

    // Drags on the strip move it (in its own coordinates); leaving the strip ends the drag.
    scroller.pointerPressed(500, 130, 0);
    scroller.pointerDragged(560, 130, 0);
    EXPECT_TRUE(scroller.getSlider().isDragging());
    EXPECT_EQ(scroller.getSlider().getPosition(), 2 * 400 + 200 - 60);
    scroller.pointerDragged(560, 300, 0);
    EXPECT_FALSE(scroller.getSlider().isDragging());
}

}  // namespace
