/*
 * Puts the game's play screens over a PlayerStage and drives them with frames and touches. load
 * passes the level to the stage, then gives the scene its map, makes the screens and sets the
 * scene playing; frame and the touch helpers need that to have succeeded. choosePauseItem combines
 * taps and frames to work the pause menu as a player would.
 */
#include "support/PlayScreenStage.h"

#include "content/BundleBuilder.h"
#include "content/demo/LevelMaps.h"
#include "game/world/SyloMap.h"
#include "platform/foundation/Locale.h"
#include "support/BuildPaths.h"
#include "support/QuadManager.h"
#include "support/TempDir.h"
#include "support/WidgetEngine.h"

#include <gtest/gtest.h>

namespace testsupport {

content::LevelMap playScreenLevel(int screens) {
    content::LevelMap level = scenarioLevel({floorShape(-20, 200)}, 0, 0);
    // The two starts share x and y and lie 0.5 apart in z; they replace the single start from
    // scenarioLevel.
    if (screens == 2)
        level.playerStarts = {{0, 0, 0, 1}, {0, 0, 0.5, 1}};
    return level;
}

PlayScreenStage::PlayScreenStage(LevelData::GameMode mode, int screens)
    : m_stage(mode, screens, PlayerStage::Host::SCENE) {}

bool PlayScreenStage::load(content::LevelMap const& level, int resourceId) {
    if (!m_stage.load(level, resourceId))
        return false;
    SceneGame& s = m_stage.scene();
    s.setMap(&m_stage.map());
    s.createGameScreens();
    s.setState(SceneGame::STATE_PLAYING);
    // A missing screen fails the load, because screen() dereferences its pointer without a check.
    for (int i = 0; i < s.numGameScreens(); ++i) {
        EXPECT_NE(s.getGameScreen(i), nullptr);
        if (!s.getGameScreen(i))
            return false;
    }
    return true;
}

bool PlayScreenStage::loadBusiestDemoLevel() {
    // The demo levels use the demo's palettes, so these go into the stage's bundle before load
    // reads a level.
    m_stage.writeDemoPalettes();
    std::vector<content::demo::DemoLevel> levels;
    {
        // Only the returned levels are needed, so the builder's output goes to a folder that is
        // removed at the end of this block. load later writes the chosen map into the stage's own
        // bundle.
        TempDir out;
        content::BundleBuilder bundle(demoSourcesFolder(), out.path());
        levels = content::demo::buildDemoLevels(bundle);
    }
    EXPECT_FALSE(levels.empty());
    if (levels.empty())
        return false;
    auto weight = [](content::demo::DemoLevel const& l) {
        return l.map.objects.size() + l.map.shapes.size();
    };
    content::demo::DemoLevel* busiest = &levels.front();
    for (content::demo::DemoLevel& l : levels) {
        // The strict comparison keeps the first of equally busy levels.
        if (weight(l) > weight(*busiest))
            busiest = &l;
    }
    content::LevelMap map = busiest->map;
    // A level with one start gets a copy of it, moved by 0.5 in z, for the second screen's player.
    if (scene().numGameScreens() == 2 && map.playerStarts.size() == 1) {
        content::LevelPlayerStart second = map.playerStarts.front();
        second.z += 0.5f;
        map.playerStarts.push_back(second);
    }
    return load(map, busiest->resourceIds.front());
}

PlayScreenStage::~PlayScreenStage() {
    platform::setPreferredLanguage("");
}

void PlayScreenStage::loadWidgetData() {
    // The game scene's quads (heads-up display, effects), the run's (widgets, fades) and the
    // two-player pieces.
    std::vector<int> const groups = {3, 4, 5};
    // The quads must be in the bundle before the engine reads them on the next line.
    writeQuadBundle(m_stage.folders(), groups);
    startTextAndQuads(m_stage.engine(), groups);
}

void PlayScreenStage::frame(int ms) {
    SceneGame& s = m_stage.scene();
    s.updateScreensBeforeWorld(ms);
    // The state is read after the screens' first update, so a pause made there stops the world and
    // the race clock in this same frame. The screens are updated in either case, which lets a
    // pause menu move while the world stands still.
    if (s.getState() == SceneGame::STATE_PLAYING) {
        m_stage.map().updateObjects(ms);
        m_stage.map().updateObjectCollisions();
        s.setRaceTime(s.getRaceTime() + ms);
    }
    s.updateScreensAfterWorld(ms);
}

bool PlayScreenStage::tap(int x, int y, int screenIndex, int id) {
    int gx = 0;
    int gy = 0;
    screen(screenIndex).calcGlobalCoordinates(x, y, gx, gy);
    bool const pressed = press(gx, gy, id);
    // The release is sent even when the press was refused, so that no touch stays down; the tap
    // succeeds only if both were accepted.
    bool const released = release(id);
    return pressed && released;
}

bool PlayScreenStage::choosePauseItem(int textId, int screenIndex) {
    constexpr int MAX_FRAMES = 200;
    MenuPause* menu = screen(screenIndex).getPauseMenu();
    if (!menu) {
        ADD_FAILURE() << "screen " << screenIndex << " has no pause menu";
        return false;
    }
    QuadManager& quads = *engine().getQuadManager();
    // Looks through the ribbons for one that offers the item, either as a row or, when it holds no
    // items, as its own title button. The first match decides the result.
    for (int i = 0; i < Menu::RIBBON_COUNT; ++i) {
        MenuMainSubMenu& ribbon = *menu->getSubMenu(i);
        int row = -1;
        for (int k = 0; k < ribbon.getLength(); ++k) {
            if (ribbon.getItem(k) == textId)
                row = k;
        }
        bool const button = ribbon.getCapacity() == 0 && ribbon.getTitleId() == textId;
        if (!button && row < 0)
            continue;
        int const mesh = ribbon.getButtonMesh();
        int const x = quads.getMeshX(mesh);
        // An open ribbon needs no tap on its title. A title button that is itself the item is done
        // after the tap and one frame.
        if (button || !ribbon.isActive()) {
            if (!tap(x, quads.getMeshY(mesh), screenIndex))
                return false;
            frame();
            if (button)
                return true;
            for (int n = 0; n < MAX_FRAMES && !ribbon.isActive(); ++n)
                frame();
            if (!ribbon.isActive()) {
                ADD_FAILURE() << "ribbon " << i << " does not open";
                return false;
            }
        }
        // Rows are counted from the ribbon's base towards smaller y: row 0 is BAR_OFFSET from it
        // and row 2 a further two ROW_HEIGHTs. The x is that of the title button.
        int const y =
            ribbon.getBaseY() - MenuMainSubMenu::BAR_OFFSET - MenuMainSubMenu::ROW_HEIGHT * row;
        if (!tap(x, y, screenIndex))
            return false;
        for (int n = 0; n < MAX_FRAMES && ribbon.isBarMoving(); ++n)
            frame();
        // A bar at rest is not enough: a tap that missed the row would leave it still too, so the
        // ribbon must also report a choice.
        if (ribbon.isBarMoving() || !ribbon.isChosen()) {
            ADD_FAILURE() << "item " << textId << " is not taken";
            return false;
        }
        // The frame in which the bar came to rest acted on the choice.
        return true;
    }
    ADD_FAILURE() << "item " << textId << " is not on the menu of screen " << screenIndex;
    return false;
}

}  // namespace testsupport
