// The toolkit drawn on Mesa over a 3D frame, as the engine paints a frame: a question with its
// panel, text and buttons, a one-button notice leaving its unused button's place alone, the
// waiting window with its spinner and the achievement toast in the lower right corner.
#include "UIWindows/AchievementNotification.h"
#include "UIWindows/ConfirmationWindow.h"
#include "UIWindows/PleaseWaitWindow.h"

#include "game/Achievement.h"
#include "microedition/m3g/Background.h"
#include "microedition/m3g/Graphics3D.h"
#include "support/GlesScreen.h"
#include "support/MesaGl.h"
#include "support/WidgetEngine.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

namespace {

using Rgb = std::array<int, 3>;
using Frame = std::vector<uint8_t>;

constexpr Rgb SKY = {48, 128, 192};
// The quads the engine draws after the windows: the network spinner among them.
constexpr int TOP_SCOPE = 4;

struct Box {
    int x, y, width, height;
};

class WidgetsMesa : public ::testing::Test {
protected:
    testsupport::GlesScreen screen{platform::GlesApi::ES2_0,
                                   testsupport::GlesScreen::Backing::Mesa};
    testsupport::WidgetEngine setup{true};
    midp::Graphics* g = screen.graphics();

    void SetUp() override {
        ASSERT_TRUE(screen.ok());
        g->setClip(0, 0, 1024, 768);
    }

    // The scene's part of the frame: the 3D world cleared to its sky colour.
    void drawWorld() {
        midp::ReferenceCountedPointer<m3g::Background> sky(new m3g::Background());
        sky->setColor(static_cast<int>(0xFF000000u | (SKY[0] << 16) | (SKY[1] << 8) | SKY[2]));
        m3g::Graphics3D* g3d = m3g::Graphics3D::getInstance();
        g3d->bindTarget(g);
        g3d->setViewport(0, 0, 768, 1024);  // the portrait surface
        g3d->clear(sky.get());
        g3d->releaseTarget();
    }

    static bool isSky(Frame const& frame, int x, int y) {
        return testsupport::pixelNear(testsupport::landscapePixel(frame, x, y), SKY, 6);
    }
    // Pixels of the box that no longer show the sky.
    static int covered(Frame const& frame, Box b) {
        int count = 0;
        for (int y = b.y; y < b.y + b.height; ++y) {
            for (int x = b.x; x < b.x + b.width; ++x)
                count += isSky(frame, x, y) ? 0 : 1;
        }
        return count;
    }
    // Pixels of the box far from the colour at (x0, y0): the ink of a text on its panel.
    static int inkAgainst(Frame const& frame, Box b, int x0, int y0, int distance = 120) {
        std::array<uint8_t, 4> const base = testsupport::landscapePixel(frame, x0, y0);
        int count = 0;
        for (int y = b.y; y < b.y + b.height; ++y) {
            for (int x = b.x; x < b.x + b.width; ++x) {
                std::array<uint8_t, 4> const p = testsupport::landscapePixel(frame, x, y);
                int const apart =
                    std::abs(p[0] - base[0]) + std::abs(p[1] - base[1]) + std::abs(p[2] - base[2]);
                count += apart > distance ? 1 : 0;
            }
        }
        return count;
    }
    static Box boxOf(UI::WindowElement const& e) {
        return {e.getX(), e.getY(), e.getWidth(), e.getHeight()};
    }
};

TEST_F(WidgetsMesa, QuestionDrawsItsPanelTextAndBothButtons) {
    UI::NewGameConfirm question;
    drawWorld();
    question.render(g);
    Frame const frame = screen.frame();

    UI::BorderedElement const& panel = question.getPanel();
    Box const p = boxOf(panel);
    EXPECT_TRUE(isSky(frame, 20, 20));
    EXPECT_TRUE(isSky(frame, p.x - 20, p.y + p.height / 2));
    EXPECT_GT(covered(frame, {p.x + 10, p.y + 10, p.width - 20, p.height - 20}),
              (p.width - 20) * (p.height - 20) * 9 / 10);
    // The text's lines in the panel, from its top left corner inwards.
    int const textHeight = question.getText().getWrappedTextHeight();
    EXPECT_GT(inkAgainst(frame, {p.x + 110, p.y + 110, 584, textHeight}, p.x + 40, p.y + 40), 200);
    EXPECT_EQ(inkAgainst(frame, {p.x + 30, p.y + 110, 60, textHeight}, p.x + 40, p.y + 40), 0);
    for (UI::MajorButton const* button : {&question.getLeftButton(), &question.getRightButton()}) {
        Box const b = boxOf(*button);
        EXPECT_GT(covered(frame, b), b.width * b.height / 2) << button->getStringId();
        EXPECT_GT(inkAgainst(frame, b, b.x + 4, b.y + b.height / 2), 30) << button->getStringId();
    }
}

TEST_F(WidgetsMesa, NoticeLeavesItsUnusedButtonsPlaceAlone) {
    UI::NoStorage notice;
    drawWorld();
    notice.render(g);
    Frame const frame = screen.frame();
    Box const right = boxOf(notice.getRightButton());
    EXPECT_GT(covered(frame, right), right.width * right.height / 2);
    // Where a second button would stand, left of the back button, the world shows.
    EXPECT_EQ(covered(frame, {right.x - 16 - 100, right.y, 100, right.height}), 0);
}

TEST_F(WidgetsMesa, WaitingWindowDrawsItsPanelTextAndSpinner) {
    UI::PleaseWaitWindow wait;
    for (int frame = 0; frame < 3; ++frame)
        setup.store().update(34);  // the spinner turns
    drawWorld();
    wait.render(g);
    setup.quads().render(g, TOP_SCOPE);  // the engine draws the spinner's scope over the windows
    Frame const frame = screen.frame();
    Box const p = boxOf(wait.getPanel());
    EXPECT_GT(covered(frame, {p.x + 10, p.y + 10, p.width - 20, p.height - 20}),
              (p.width - 20) * (p.height - 20) * 9 / 10);
    EXPECT_TRUE(isSky(frame, p.x + p.width / 2, p.y - 10));
    EXPECT_TRUE(isSky(frame, p.x + p.width / 2, p.y + p.height + 10));
    EXPECT_GT(inkAgainst(frame, {p.x + 100, p.y + 20, p.width - 200, 40}, p.x + 30, p.y + 30), 100);
    // The spinner's pale dots, 22 px round its centre below the text (the panel is the text
    // and 90).
    int const spinnerY = p.y + (p.height - 90) + 53;
    EXPECT_GT(inkAgainst(frame, {512 - 30, spinnerY - 30, 60, 60}, p.x + 30, p.y + 30, 12), 200);
    EXPECT_EQ(inkAgainst(frame, {512 + 80, spinnerY - 30, 60, 60}, p.x + 30, p.y + 30, 12), 0);
    // The buttons wait off the screen: the corners they take later show the world.
    EXPECT_TRUE(isSky(frame, 1010, 755));
    EXPECT_TRUE(isSky(frame, 10, 755));
}

TEST_F(WidgetsMesa, ToastRisesInTheLowerRightCornerOverTheWorld) {
    UI::AchievementNotification& toast = *setup.engine().getAchievementNotification();
    Achievement done{0, StringConstants::MENU_OPTIONS, StringConstants::CONFIRM_NEW_GAME};
    toast.addAchievement(&done);
    for (int ms = 0; ms < 1500; ms += 34)
        toast.update(34);
    ASSERT_EQ(toast.getState(), UI::AchievementNotification::HOLD);
    drawWorld();
    toast.render(g, 0, 0);
    Frame const frame = screen.frame();
    Box const t = boxOf(toast);
    EXPECT_EQ(t.x + t.width, 1024 - 20);
    EXPECT_EQ(t.y + t.height, 768);
    EXPECT_GT(covered(frame, {t.x + 4, t.y + 4, t.width - 8, t.height - 8}),
              (t.width - 8) * (t.height - 8) * 8 / 10);
    // The name and the description right of the icon.
    EXPECT_GT(inkAgainst(frame, {t.x + 55, t.y + 2, t.width - 60, t.height - 6}, t.x + 52,
                         t.y + t.height / 2),
              60);
    EXPECT_TRUE(isSky(frame, t.x - 10, t.y + t.height / 2));
    EXPECT_TRUE(isSky(frame, t.x + t.width / 2, t.y - 10));
    EXPECT_TRUE(isSky(frame, 1010, 760));
}

}  // namespace
