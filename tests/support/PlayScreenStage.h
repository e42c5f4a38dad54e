// What the play screens' tests and benchmark share: the player stage's level with its play
// screens made over it (one, or the two halves of the split screen), the scene playing, and a
// frame run in the game's order: the screens' effects, touches and cameras, the level's
// objects, then the screens' overlays.
#pragma once

#include "game/ui/GameScreen.h"
#include "support/PlayerStage.h"

namespace testsupport {

// A flat floor from x -20 to 200 with one start, or two side by side for two screens.
content::LevelMap playScreenLevel(int screens);

class PlayScreenStage {
public:
    static constexpr int FRAME_MS = PlayerStage::FRAME_MS;

    explicit PlayScreenStage(LevelData::GameMode mode = LevelData::MODE_STORY, int screens = 1);
    ~PlayScreenStage();
    PlayScreenStage(PlayScreenStage const&) = delete;
    PlayScreenStage& operator=(PlayScreenStage const&) = delete;

    // Loads the level and makes the screens; false (and a failure) when it does not load.
    bool load(content::LevelMap const& level, int resourceId = TEST_LEVEL_RESOURCE);
    // Loads the demo level with the most objects and shapes (two starts for two screens are
    // made side by side from its first). False when none loads.
    bool loadBusiestDemoLevel();
    // Reads the demo's texts, fonts and quads into the engine (for drawing); before load,
    // so that the screens size their effect quads.
    void loadWidgetData();

    PlayerStage& stage() { return m_stage; }
    SceneGame& scene() { return m_stage.scene(); }
    AppEngine& engine() { return m_stage.engine(); }
    GameScreen& screen(int i = 0) { return *m_stage.scene().getGameScreen(i); }
    GameObjectPlayer* player(int i = 0) { return m_stage.player(i); }

    // One frame of play; the race clock runs on while the scene plays.
    void frame(int ms = FRAME_MS);
    // Touches in landscape pixels, as the engine hands them to the scene.
    bool press(int x, int y, int id = 0) { return scene().screensPointerPressed(x, y, id); }
    bool drag(int x, int y, int id = 0) { return scene().screensPointerDragged(x, y, id); }
    bool release(int id = 0) { return scene().screensPointerReleased(id); }
    // A tap at a point of that screen's own frame.
    bool tap(int x, int y, int screenIndex = 0, int id = 0);
    // Chooses a pause-menu item as a player does: a tap on its ribbon's title button (the item
    // itself for the itemless ribbons), then, once that ribbon has unrolled, a tap on the
    // item's row; runs the frames until the menu acts on it. False (and a failure) when the
    // screen's menu does not offer the item or the ribbon does not respond.
    bool choosePauseItem(int textId, int screenIndex = 0);

private:
    PlayerStage m_stage;
};

}  // namespace testsupport
