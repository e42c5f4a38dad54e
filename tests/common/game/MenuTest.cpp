// The ribbon menus: the item lists, a ribbon's selection bar and sway, the main menu's layout
// and touches, and the pause menu in both forms, over the demo's quads and texts.
#include "game/Menu.h"

#include "generic/QuadIds.h"
#include "qk_sdk/QKTallyManager.h"
#include "qk_sdk/ads/ADManager.h"
#include "sdk/core/CorvidUI.h"
#include "support/MenuEngine.h"
#include "support/RecordingAdClient.h"
#include "text/StringConstants.h"

#include <gtest/gtest.h>

namespace {

using S = StringConstants;

// An item can appear twice in one list. Three of the four appends fit, so sound stands at rows 0
// and 2 with help between them.
TEST(MenuStringChoice, AnItemlessListReportsItsTitleAndSelectionFindsTheFirstMatch) {
    MenuStringChoice list;
    // With no room for items, the title doubles as the selection, which is what makes a bare
    // ribbon usable as a button.
    list.create(0, S::PAUSE_RESUME);
    EXPECT_EQ(list.getSelectedItem(), S::PAUSE_RESUME);
    list.create(3, S::MENU_OPTIONS);
    list.append(S::MENU_SOUND);
    list.append(S::MENU_HELP);
    list.append(S::MENU_SOUND);
    list.append(S::MENU_ABOUT);  // past the capacity: dropped
    EXPECT_EQ(list.getLength(), 3);
    list.setSelectedItem(S::MENU_HELP);
    EXPECT_EQ(list.getSelectedIndex(), 1);
    // The selection stands at 1 here, yet the result is 0 and not 2: the search starts from the
    // front, not from the current row.
    list.setSelectedItem(S::MENU_SOUND);
    EXPECT_EQ(list.getSelectedIndex(), 0);
    list.setSelectedItem(S::MENU_ABOUT);  // absent: unchanged
    EXPECT_EQ(list.getSelectedIndex(), 0);
    EXPECT_EQ(list.getSelectedItem(), S::MENU_SOUND);
}

class MenuTest : public testing::Test {
protected:
    void SetUp() override {
        engine().getQuadManager()->setGroupVisible(quadgroups::MENU_RIBBONS, true);
        main.create();
        main.wrapStrings(true);
    }
    AppEngine& engine() { return m.engine(); }
    int width() { return engine().getWidth(); }
    int height() { return engine().getHeight(); }
    // A tap on the ribbon's title button.
    bool tapButton(int ribbon) {
        QuadManager& quads = *engine().getQuadManager();
        int const mesh = main.getSubMenu(ribbon)->getButtonMesh();
        // The position is read from the mesh at the time of the tap, so the touch lands wherever
        // the ribbon then stands, rolled up or open.
        int const x = quads.getMeshX(mesh);
        int const y = quads.getMeshY(mesh);
        main.pointerPressed(x, y, width());
        // Only the release's answer is returned; what the press reports is dropped.
        return main.pointerReleased(x, y, width());
    }
    // Rows stack upwards from the base: with a base of 768, row 0 is touched at 588 and row 1 at
    // 498.
    int rowY(MenuMainSubMenu const& r, int row) { return r.getBaseY() - 180 - 90 * row; }

    // Declared before the menu so that the engine is built first and destroyed last.
    testsupport::MenuEngine m;
    MenuMain main;
};

TEST_F(MenuTest, TheMainMenuLaysOutItsFourRibbons) {
    struct Case {
        int group, mesh, highlight, player, title, length;
    };
    // The ids advance in step with the ribbon's index i: group 59 + i, mesh 90 + i, highlight 63 +
    // i, player 12 + i.
    Case const cases[] = {{59, 90, 63, 12, S::MENU_PLAY, 0},
                          {60, 91, 64, 13, S::MENU_OPTIONS, 3},
                          {61, 92, 65, 14, S::MENU_EXTRAS, 3},
                          {62, 93, 66, 15, S::MENU_INFO, 2}};
    // Ribbon 0 is created afresh with room for five items and none appended, hence the expected
    // length of 0 in its case.
    main.getSubMenu(0)->create(5, S::MENU_PLAY);
    for (int i = 0; i < 4; ++i) {
        MenuMainSubMenu const& r = *main.getSubMenu(i);
        Case const& c = cases[i];
        EXPECT_EQ(r.getRibbonGroup(), c.group) << i;
        EXPECT_EQ(r.getButtonMesh(), c.mesh) << i;
        EXPECT_EQ(r.getHighlightGroup(), c.highlight) << i;
        EXPECT_EQ(r.getAnimationPlayer(), c.player) << i;
        EXPECT_EQ(r.getTitleId(), c.title) << i;
        EXPECT_EQ(r.getLength(), c.length) << i;
        EXPECT_EQ(r.getBaseY(), height()) << i;
        EXPECT_EQ(r.getSwayDirection(), -1) << i;
        // Only a bound is checked, since the exact start is not fixed here. The sway test relies
        // on this bound for its first step.
        EXPECT_LT(r.getSwayTimer(), 1500) << i;
    }
    EXPECT_TRUE(engine().getQuadManager()->getMeshVisible(quadmeshes::MORE_GAMES));
}

TEST_F(MenuTest, TappingAButtonOpensItsRibbonAndAReleaseWhileItOpensIsIgnored) {
    // The main menu shows the player platform's logo (the SDK's stand-in of its window).
    qk::QKTallyManager::getInstance()->showCorvid(1);
    CorvidUIRoot const* const logo = GetTESSELUIMainViewController();
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(logo->isLogoButtonShowing());
    testsupport::AdGlue ads;
    ADManager::GetInstance()->SetADBannerPosition(1);
    // The banner must be up beforehand, or its absence after the tap would prove nothing.
    ASSERT_TRUE(ads.bannerShown());
    ASSERT_TRUE(tapButton(3));
    MenuMainSubMenu& info = *main.getSubMenu(3);
    EXPECT_EQ(info.getAnimState(), MenuMainSubMenu::OPENING);
    EXPECT_FALSE(ads.bannerShown());
    // Ribbon 3 hides the player platform's logo while open.
    EXPECT_FALSE(logo->isLogoButtonShowing());
    EXPECT_TRUE(main.isCorvidHidden());
    EXPECT_FALSE(tapButton(2));
    EXPECT_EQ(main.getSelectionIndex(), 3);
    // At most 100 steps of 34 ms, 3.4 seconds in all, so an animation that never ends fails the
    // check below instead of hanging the test.
    for (int i = 0; i < 100 && info.isAnimating(); ++i)
        main.update(34);
    EXPECT_TRUE(info.isActive());
}

TEST_F(MenuTest, AReleaseOnAnotherRowOnlyMovesTheBarAndAReleaseOnItsRowChoosesIt) {
    main.setSubMenuOpen(1, 0);
    MenuMainSubMenu& options = *main.getSubMenu(1);
    int const x = engine().getQuadManager()->getMeshX(options.getButtonMesh());
    main.pointerPressed(x, rowY(options, 0), width());
    EXPECT_EQ(options.getBarTarget(), 0);
    main.pointerReleased(x, rowY(options, 1), width());
    EXPECT_FALSE(options.isChosen());
    // The release on the other row leaves the bar with no target row, shown as -1.
    EXPECT_EQ(options.getBarTarget(), -1);
    // Lets the bar come to rest, so the movement seen after the next press is that press's own.
    main.update(500);
    main.pointerPressed(x, rowY(options, 1), width());
    EXPECT_EQ(options.getBarTarget(), 1);
    EXPECT_TRUE(options.isBarMoving());
    main.pointerReleased(x, rowY(options, 1), width());
    EXPECT_TRUE(options.isChosen());
    // Chosen, but selected only once the bar is at rest.
    EXPECT_FALSE(main.isItemSelected());
    main.update(500);
    EXPECT_TRUE(main.isItemSelected());
    EXPECT_EQ(options.getSelectedItem(), S::MENU_SOUND);
}

TEST_F(MenuTest, TouchingAnOpenRibbonsButtonClosesItAndBringsTheBannerBack) {
    testsupport::AdGlue ads;
    main.setSubMenuOpen(2, 0);
    ADManager::GetInstance()->SetADBannerPosition(1);
    // Hidden by hand, so the banner can only show again below if closing the ribbon brings it
    // back.
    ADManager::GetInstance()->HideADBanner();
    ASSERT_TRUE(tapButton(2));
    EXPECT_EQ(main.getSubMenu(2)->getAnimState(), MenuMainSubMenu::CLOSING);
    EXPECT_TRUE(ads.bannerShown());
}

TEST_F(MenuTest, IdleRibbonsSwayEveryTwoAndAQuarterSecondsAlternatingSides) {
    MenuMainSubMenu& r = *main.getSubMenu(0);
    // Each timer starts below 1500, so this one step is sure to run it out. The new period is the
    // full 2250: a timer that stood at 900 does not carry its 600 ms overrun into it.
    main.update(1500);
    EXPECT_EQ(r.getSwayDirection(), 1);
    EXPECT_EQ(r.getSwayTimer(), 2250);
    EXPECT_GE(r.getSwayTarget(), 0);
    main.update(2250);
    EXPECT_EQ(r.getSwayDirection(), -1);
    EXPECT_LE(r.getSwayTarget(), 0);
    float const a = r.getScrollA();
    main.update(100);
    // The scroll gains 0.02 in 100 ms and wraps at 1: from 0.50 it goes to 0.52, from 0.99 to
    // 0.01.
    EXPECT_NEAR(r.getScrollA(), a + 0.02f >= 1 ? a + 0.02f - 1 : a + 0.02f, 1e-4);
}

TEST_F(MenuTest, ThePauseMenusRibbonsAreButtonsBesideTheOptions) {
    MenuPause single;
    single.createSingle();
    EXPECT_EQ(single.getQuadGroup(), 49);
    EXPECT_EQ(single.getItemWidth(), 160);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(single.getSubMenu(i)->getCapacity(), 0);
        // Holds only while the three pause string ids follow one another, starting at
        // PAUSE_RESUME.
        EXPECT_EQ(single.getSubMenu(i)->getSelectedItem(), S::PAUSE_RESUME + i);
    }
    EXPECT_EQ(single.getSubMenu(3)->getLength(), 3);
    // The main menu created in SetUp shows this mesh, so creating the pause menu must have hidden
    // it.
    EXPECT_FALSE(engine().getQuadManager()->getMeshVisible(quadmeshes::MORE_GAMES));
    // An itemless ribbon is chosen the moment it is activated.
    single.activateSubMenu(1, nullptr, -1);
    EXPECT_TRUE(single.isItemSelected());
    EXPECT_EQ(single.getSelectedSubMenu()->getSelectedItem(), S::PAUSE_RESTART);

    struct Case {
        bool first;
        int player;
    };
    // Both split menus use the same groups, 75 to 78, and meshes, 166 to 169. Their animation
    // players differ, 20 to 23 for one and 24 to 27 for the other, so neither drives the other's
    // ribbons.
    for (Case const c : {Case{true, 20}, Case{false, 24}}) {
        MenuPause split;
        split.createSplit(c.first, 384);
        EXPECT_EQ(split.getQuadGroup(), 74);
        EXPECT_EQ(split.getItemWidth(), 120);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(split.getSubMenu(i)->getRibbonGroup(), 75 + i);
            EXPECT_EQ(split.getSubMenu(i)->getButtonMesh(), 166 + i);
            EXPECT_EQ(split.getSubMenu(i)->getAnimationPlayer(), c.player + i);
            EXPECT_EQ(split.getSubMenu(i)->getBaseY(), 384);
        }
        // The split form's options ribbon holds one item fewer than the single form's three.
        EXPECT_EQ(split.getSubMenu(3)->getLength(), 2);
        ASSERT_NE(split.getTitle(1), nullptr);
    }
}

}  // namespace
