// What the menu screens' tests share: the widget engine with the fixture's level table and a
// chosen progress read into its level table, a menu scene that records the state changes the
// screens ask for, and touches given at an element's centre.
#pragma once

#include "UIWindows/WindowElement.h"
#include "content/LevelTableWriter.h"
#include "game/SceneMenu.h"
#include "support/WidgetEngine.h"

#include <utility>

namespace testsupport {

class MenuScreens {
public:
    // With `application` the engine is the application's (it has the device's pickers).
    explicit MenuScreens(bool application = false);
    ~MenuScreens();

    // Writes the fixture's level table and this progress, then reads both (the table only
    // the first time).
    void loadLevels(content::LevelProgress const& progress);

    // Writes the fixture's achievement table and reads it (nothing complete).
    void loadAchievements();

    WidgetEngine& widgets() { return m_widgets; }
    AppEngine& engine() { return m_widgets.engine(); }
    SceneMenu& menu() { return m_menu; }

private:
    WidgetEngine m_widgets;
    SceneMenu m_menu;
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
