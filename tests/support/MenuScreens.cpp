/*
 * Brings the menu to rest in its main menu on construction, then lets a test load data and see
 * what the screens asked for. Each loader first writes its fixture into the widget engine's
 * folders and then has the engine read it back, so the order matters.
 */
#include "support/MenuScreens.h"

#include "game/AppEngine.h"
#include "game/LevelData.h"
#include "support/GameDataFixtures.h"

namespace testsupport {

namespace {
constexpr int ACHIEVEMENT_TABLE_RESOURCE = 181;
}  // namespace

MenuScreens::MenuScreens(bool application, std::vector<uint8_t> const& levelTable)
    : m_menu(application, levelTable) {
    m_menu.open(SceneMenu::MAIN_MENU);
    // The screens show with no fade running.
    engine().stopFade();
}

MenuScreens::~MenuScreens() = default;

// The next state counts only during the leaving phase; with no menu or in another phase the answer
// is NONE.
SceneMenu::MenuState MenuScreens::requestedState() const {
    SceneMenu const* menu = m_menu.menu;
    if (!menu || menu->getPhase() != SceneMenu::PHASE_LEAVING)
        return SceneMenu::NONE;
    return menu->getNextState();
}

void MenuScreens::loadLevels(content::LevelProgress const& progress) {
    writeDocument(widgets().folders(), LevelData::PROGRESS_FILENAME,
                  content::writeLevelProgress(progress));
    engine().getLevelData()->loadRmsData();
}

void MenuScreens::loadAchievements() {
    writeBundleResource(widgets().folders(), ACHIEVEMENT_TABLE_RESOURCE, achievementTableBytes());
    engine().getAchievementData()->loadData();
}

// Halves round down: x 10 with width 5 gives 12.
std::pair<int, int> centreOf(UI::WindowElement const& element) {
    return {element.getX() + element.getWidth() / 2, element.getY() + element.getHeight() / 2};
}

}  // namespace testsupport
