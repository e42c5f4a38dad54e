/*
 * Drives the stage frame by frame and sends it touches, so that a test gets through the menus as a
 * player would. The steps build on each other: settleIn brings a state to rest, throughTheTitle
 * uses it on both sides of its tap, and chooseRibbonItem needs the menu scene to be current
 * already. The waits are bounded, so a state that never comes ends in a false, a null or a failed
 * assertion rather than a hang.
 */
#include "support/MenuSteps.h"

#include "game/MenuMainSubMenu.h"
#include "support/QuadManager.h"

#include <gtest/gtest.h>

namespace testsupport {

SceneMenu* menuOf(GameSceneStage& stage) {
    if (stage.engine().getCurrentSceneId() != Scene::SCENE_MENU)
        return nullptr;
    // The engine holds the scene for as long as it is current.
    return dynamic_cast<SceneMenu*>(stage.engine().getCurrentScene().get());
}

bool settleIn(GameSceneStage& stage, int state) {
    // The menu loads on a thread of its own, which a busy machine can starve for far longer
    // than the main loop's frames take: frames spent loading do not count against the wait.
    constexpr int MAX_FRAMES = 600;
    constexpr int MAX_LOADING_FRAMES = 20000;
    int frames = 0;
    int loadingFrames = 0;
    for (;;) {
        SceneMenu* menu = menuOf(stage);
        if (menu && menu->getCurrentState() == state &&
            menu->getPhase() == SceneMenu::PHASE_ACTIVE && !stage.engine().isFading())
            return true;
        bool const loading = menu && menu->getCurrentState() == SceneMenu::LOADING;
        // Each pass raises just one of the counters, and a scene that is not the menu counts as an
        // ordinary frame. The state is looked at before a frame is spent, so one already reached
        // costs none.
        if (loading ? ++loadingFrames > MAX_LOADING_FRAMES : ++frames > MAX_FRAMES)
            return false;
        stage.frame();
    }
}

UI::Window* onlyWindow(GameSceneStage& stage) {
    UI::WindowStore& store = *stage.engine().getWindowStore();
    if (!stage.runUntil([&] { return store.getWindowCount() == 1; }, 200))
        return nullptr;
    // The condition is never true, so all 20 frames run; the count is then asked again because
    // windows may have changed meanwhile.
    stage.runUntil([] { return false; }, 20);
    return store.getWindowCount() == 1 ? store.getWindow(0) : nullptr;
}

// Element positions are relative to the window: window x 100, element x 20 and width 50 give a tap
// at 145.
void tapOn(GameSceneStage& stage, UI::Window const& window, UI::WindowElement const& element) {
    stage.tap(window.getX() + element.getX() + element.getWidth() / 2,
              window.getY() + element.getY() + element.getHeight() / 2);
    stage.frame();
}

// A failed ASSERT returns from this function only; the caller's own steps still follow.
void throughTheTitle(GameSceneStage& stage) {
    ASSERT_TRUE(settleIn(stage, SceneMenu::TITLE));
    ASSERT_TRUE(stage.runUntil([&] { return menuOf(stage)->isTitleTapEnabled(); }, 300));
    stage.tap(512, 384);
    ASSERT_TRUE(settleIn(stage, SceneMenu::MAIN_MENU));
}

void chooseRibbonItem(GameSceneStage& stage, int ribbon, int item) {
    SceneMenu* menu = menuOf(stage);
    ASSERT_NE(menu, nullptr);
    QuadManager& quads = *stage.engine().getQuadManager();
    MenuMainSubMenu& ribbonMenu = *menu->getMainMenu().getSubMenu(ribbon);
    int const x = quads.getMeshX(ribbonMenu.getButtonMesh());
    stage.tap(x, quads.getMeshY(ribbonMenu.getButtonMesh()));
    ASSERT_TRUE(stage.runUntil([&] { return ribbonMenu.isActive(); }, 200));
    int row = 0;
    while (row < ribbonMenu.getLength() && ribbonMenu.getItem(row) != item)
        ++row;
    ASSERT_LT(row, ribbonMenu.getLength()) << "no item " << item << " on ribbon " << ribbon;
    // Row 0 lies BAR_OFFSET off the base, and row 2 takes off two more ROW_HEIGHTs.
    int const y =
        ribbonMenu.getBaseY() - MenuMainSubMenu::BAR_OFFSET - MenuMainSubMenu::ROW_HEIGHT * row;
    stage.tap(x, y);
    ASSERT_TRUE(stage.runUntil([&] { return !ribbonMenu.isBarMoving(); }, 200));
    stage.tap(x, y);
    stage.frame();
}

}  // namespace testsupport
