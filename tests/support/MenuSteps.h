// What tests that walk the game's menus and windows as a player share, over a GameSceneStage:
// the menu scene while it is current, a state reached and at rest, the one window open, and a
// tap on an element of a window.
#pragma once

#include "UIWindows/Window.h"
#include "UIWindows/WindowStore.h"
#include "game/SceneMenu.h"
#include "support/GameSceneStage.h"

namespace testsupport {

// The menu scene while it is the current scene, else null.
SceneMenu* menuOf(GameSceneStage& stage);
// Frames until the menu is in that state, active and not fading; whether it came.
bool settleIn(GameSceneStage& stage, int state);
// The title's tap, then the main menu at rest.
void throughTheTitle(GameSceneStage& stage);
// The one window open, once there is one and it has slid into place; null when another or none
// is open.
UI::Window* onlyWindow(GameSceneStage& stage);
template <typename W>
W* windowOpen(GameSceneStage& stage) {
    return dynamic_cast<W*>(onlyWindow(stage));
}
// Opens the main menu's ribbon and chooses its item as a finger does: the first touch moves the
// bar to its row, the second chooses.
void chooseRibbonItem(GameSceneStage& stage, int ribbon, int item);
// A tap on the middle of the window's element, then one frame.
void tapOn(GameSceneStage& stage, UI::Window const& window, UI::WindowElement const& element);

}  // namespace testsupport
