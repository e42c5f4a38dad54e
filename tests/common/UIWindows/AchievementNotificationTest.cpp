// The achievement toast: its states and timing for one achievement and for several queued at
// once, its place in the lower right corner, its size from the texts, and the engine handing
// it every completed achievement.
#include "UIWindows/AchievementNotification.h"

#include "game/Achievement.h"
#include "support/GlesScreen.h"
#include "support/Strings.h"
#include "support/WidgetEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Toast = UI::AchievementNotification;
constexpr int FRAME = 34;

class AchievementToast : public ::testing::Test {
protected:
    testsupport::WidgetEngine setup;
    Toast& toast = *setup.engine().getAchievementNotification();
    Achievement first{0, StringConstants::MENU_OPTIONS, StringConstants::CONFIRM_NEW_GAME};
    Achievement second{1, StringConstants::MENU_SOUND, StringConstants::BUTTON_BACK};
    Achievement third{2, StringConstants::MENU_PLAY, StringConstants::BUTTON_OK};

    // The toast's state after each frame, for `ms` of frames.
    std::vector<int> run(int ms) {
        std::vector<int> states;
        for (int t = 0; t < ms; t += FRAME) {
            toast.update(FRAME);
            states.push_back(toast.getState());
        }
        return states;
    }
};

TEST_F(AchievementToast, SlidesInHoldsAndSlidesOut) {
    EXPECT_EQ(toast.getState(), Toast::IDLE);
    toast.update(FRAME);
    EXPECT_EQ(toast.getState(), Toast::IDLE);
    setup.engine().notifyAchievementComplete(&first);
    EXPECT_EQ(toast.getQueuedCount(), 1);
    toast.update(FRAME);
    EXPECT_EQ(toast.getState(), Toast::SHOW_NEXT);
    toast.update(FRAME);
    EXPECT_EQ(toast.getState(), Toast::SHOW_NEXT + 1);  // the texts are fetched: sliding in
    EXPECT_EQ(testsupport::text(toast.getName()), "Options");
    TextManager& text = setup.text();
    int const width = std::max(text.getStringWidth(toast.getName(), 20),
                               text.getStringWidth(toast.getDescription(), 21)) +
                      85;
    EXPECT_EQ(toast.getWidth(), width);

    // 40 px a second: in after a second, at the bottom right 20 px from the edge.
    int frames = 0;
    while (toast.getState() == Toast::SLIDE_IN && frames++ < 100) {
        toast.update(FRAME);
        EXPECT_EQ(toast.getX(), 1024 - width - 20);
        EXPECT_EQ(toast.getY(), 768 - static_cast<int>(toast.getSlide()));
    }
    EXPECT_NEAR(frames * FRAME, 1000, FRAME);
    EXPECT_EQ(toast.getState(), Toast::HOLD);
    EXPECT_EQ(toast.getSlide(), 40);
    EXPECT_EQ(toast.getY(), 728);
    // The glow rises during the first second of the hold and stays.
    toast.update(500);
    EXPECT_NEAR(toast.getGlowAlpha(), 0.5f, 1e-4f);
    toast.update(600);
    EXPECT_EQ(toast.getGlowAlpha(), 1.0f);
    toast.update(900);
    EXPECT_EQ(toast.getState(), Toast::SLIDE_OUT);
    frames = 0;
    while (toast.getState() == Toast::SLIDE_OUT && frames++ < 100)
        toast.update(FRAME);
    EXPECT_NEAR(frames * FRAME, 1000, FRAME);
    EXPECT_EQ(toast.getState(), Toast::IDLE);
    EXPECT_EQ(toast.getQueuedCount(), 0);
    EXPECT_EQ(toast.getY(), 768);
}

TEST_F(AchievementToast, QueuedAchievementsShowOneAfterAnother) {
    for (Achievement* a : {&first, &second, &third})
        toast.addAchievement(a);
    toast.addAchievement(nullptr);  // nothing to show
    EXPECT_EQ(toast.getQueuedCount(), 3);
    std::vector<int> const states = run(16000);
    // Runs of showing (states 0 to 3) and of idling between them.
    std::vector<std::pair<bool, int>> runs;
    for (int state : states) {
        bool const showing = state != Toast::IDLE;
        if (runs.empty() || runs.back().first != showing)
            runs.push_back({showing, 0});
        runs.back().second += FRAME;
    }
    ASSERT_EQ(runs.size(), 6u);  // three showings, each followed by a gap
    for (size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].first) {
            EXPECT_NEAR(runs[i].second, 4000, 3 * FRAME) << i;
        } else if (i + 1 < runs.size()) {
            EXPECT_NEAR(runs[i].second, 500, 2 * FRAME) << i;
        }
    }
    EXPECT_EQ(toast.getQueuedCount(), 0);
}

TEST_F(AchievementToast, DrawsOnlyWhileShowing) {
    testsupport::GlesScreen screen(platform::GlesApi::ES2_0,
                                   testsupport::GlesScreen::Backing::Recording);
    midp::Graphics* g = screen.graphics();
    g->setClip(0, 0, 1024, 768);
    toast.render(g, 0, 0);
    toast.addAchievement(&first);
    run(1500);
    ASSERT_EQ(toast.getState(), Toast::HOLD);
    toast.render(g, 0, 0);
    QuadGroup const* badge = setup.quads().getGroup(57);
    EXPECT_EQ(badge->x, toast.getX() + 15);
    EXPECT_EQ(-badge->y, toast.getY() + 20);
    EXPECT_FALSE(badge->node->isRenderingEnabled());  // shown only inside its draw
}

}  // namespace
