// What the menu screens' tests share: the widget engine with the fixture's level table and a
// chosen progress read into its level table, the menu scene resting in its main menu (the
// screens ask it for their state changes), and touches given at an element's centre.
#pragma once

#include "UIWindows/WindowElement.h"
#include "content/LevelTableWriter.h"
#include "game/SceneMenu.h"
#include "support/GameDataFixtures.h"
#include "support/MenuEngine.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace testsupport {

class MenuScreens {
public:
    // With `application` the engine is the application's (it has the device's pickers); the
    // level table is the fixture's unless one is given.
    explicit MenuScreens(bool application = false,
                         std::vector<uint8_t> const& levelTable = levelTableBytes());
    ~MenuScreens();

    // Writes this progress and reads it into the level table.
    void loadLevels(content::LevelProgress const& progress);

    // Writes the fixture's achievement table and reads it (nothing complete).
    void loadAchievements();

    WidgetEngine& widgets() { return m_menu.widgets; }
    AppEngine& engine() { return m_menu.engine(); }
    SceneMenu& menu() { return *m_menu.menu; }
    // The state the screens asked the menu to leave for; none while it rests in the main menu.
    SceneMenu::MenuState requestedState() const;

private:
    MenuEngine m_menu;
};

std::pair<int, int> centreOf(UI::WindowElement const& element);
// A press and a release at the element's centre, in the window's coordinates.
template <typename W>
void tap(W& window, UI::WindowElement const& element) {
    auto const [x, y] = centreOf(element);
    window.pointerPressed(x, y, 0);
    window.pointerReleased(x, y, 0);
}
// Updates in steps of 34 ms for the time given.
template <typename W>
void run(W& window, int ms) {
    for (int t = 0; t < ms; t += 34)
        window.update(34);
}

}  // namespace testsupport
