#include "support/MenuScreens.h"

#include "game/AppEngine.h"
#include "game/LevelData.h"
#include "support/GameDataFixtures.h"

namespace testsupport {

namespace {
constexpr int LEVEL_TABLE_RESOURCE = 200;
constexpr int ACHIEVEMENT_TABLE_RESOURCE = 181;
}  // namespace

MenuScreens::MenuScreens(bool application) : m_widgets(false, application) {
    engine().setSceneMenu(&m_menu);
    // A new engine counts as fading until its first frame; the screens show with none running.
    engine().stopFade();
}

MenuScreens::~MenuScreens() {
    engine().setSceneMenu(nullptr);
}

void MenuScreens::loadLevels(content::LevelProgress const& progress) {
    writeBundleResource(m_widgets.folders(), LEVEL_TABLE_RESOURCE, levelTableBytes());
    writeDocument(m_widgets.folders(), LevelData::PROGRESS_FILENAME,
                  content::writeLevelProgress(progress));
    LevelData* levels = engine().getLevelData();
    levels->loadData();
    // The table is read once; the progress again each time.
    levels->loadRmsData();
}

void MenuScreens::loadAchievements() {
    writeBundleResource(m_widgets.folders(), LEVEL_TABLE_RESOURCE, levelTableBytes());
    writeBundleResource(m_widgets.folders(), ACHIEVEMENT_TABLE_RESOURCE, achievementTableBytes());
    engine().getLevelData()->loadData();
    engine().getAchievementData()->loadData();
}

std::pair<int, int> centreOf(UI::WindowElement const& element) {
    return {element.getX() + element.getWidth() / 2, element.getY() + element.getHeight() / 2};
}

}  // namespace testsupport
