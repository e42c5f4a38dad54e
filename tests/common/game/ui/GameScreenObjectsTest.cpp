// The level's checkpoints and bags on the real play screens: a checkpoint the runner touches
// becomes its screen's respawn point and the one it replaces swings back; a bag picked up in the
// story counts on screen 0 and lights its counter; the pickup effect projects through the
// picking screen's camera.
#include "game/objects/GameObjectCheckpoint.h"
#include "game/objects/GameObjectCollectable.h"
#include "support/LevelObjects.h"
#include "support/PlayScreenStage.h"

#include <gtest/gtest.h>

namespace {

using Checkpoint = GameObjectCheckpoint;
using testsupport::objectsOf;
using testsupport::PlayScreenStage;
namespace piece = testsupport::piece;

constexpr int RECORD_BAG = 3;

// Two checkpoints around posts at x = 11 and 21.
content::LevelMap checkpointLevel() {
    content::LevelMap level = testsupport::playScreenLevel(1);
    content::LevelChunkSection section;
    section.bounds = {8, 0, -9, 24, 3, 1};
    content::LevelChunkNode first{piece::CHECKPOINT, 11, 0, 0, false};
    first.highlight = content::LevelPathHighlight{3, 10, 0, 12, 3};
    content::LevelChunkNode second{piece::CHECKPOINT, 21, 0, 0, false};
    second.highlight = content::LevelPathHighlight{3, 20, 0, 22, 3};
    section.nodes = {first, second};
    content::LevelChunkColumn column{{0, -1, -9, 40, 4, 1}, {section}};
    level.layers = {{{column}}};
    level.checkpoints = {{10, 0, 12, 3, {0, 0, 0, 0}}, {20, 0, 22, 3, {0, 0, 0, 1}}};
    return level;
}

TEST(GameScreenObjects, ACheckpointBecomesTheScreensRespawnPoint) {
    PlayScreenStage stage;
    ASSERT_TRUE(stage.load(checkpointLevel()));
    std::vector<Checkpoint*> checkpoints = objectsOf<Checkpoint>(stage.stage().map());
    ASSERT_EQ(checkpoints.size(), 2u);
    Checkpoint* a = checkpoints[0];
    Checkpoint* b = checkpoints[1];
    GameScreen& screen = stage.screen();
    a->collidedWith(stage.player());
    EXPECT_EQ(screen.getCheckpointObject(), a);
    EXPECT_EQ(stage.scene().getCheckpoint(0), a);
    EXPECT_TRUE(stage.scene().isCheckPointActive(a));
    EXPECT_EQ(a->getDishState(), Checkpoint::DISH_ACTIVATING);
    b->collidedWith(stage.player());
    EXPECT_EQ(screen.getCheckpointObject(), b);
    EXPECT_FALSE(stage.scene().isCheckPointActive(a));
    EXPECT_EQ(a->getDishState(), Checkpoint::DISH_DEACTIVATING);
    EXPECT_EQ(screen.getCheckpointFacing(), b->getPlayerFacingDir());
    // The level's restart forgets it.
    screen.resetLevel();
    EXPECT_EQ(screen.getCheckpointObject(), nullptr);
}

TEST(GameScreenObjects, AStoryBagCountsOnTheScreenAndLightsItsCounter) {
    PlayScreenStage stage;
    content::LevelMap level = testsupport::playScreenLevel(1);
    level.objects = {{RECORD_BAG, 8, 0.8f, 0}};
    ASSERT_TRUE(stage.load(level));
    GameObjectCollectable* bag = testsupport::firstOf<GameObjectCollectable>(stage.stage().map());
    ASSERT_NE(bag, nullptr);
    // The pickup effect finds the bag on the screen through its camera.
    int x = -1;
    int y = -1;
    stage.screen().updateCamera(PlayScreenStage::FRAME_MS);
    bool const seen = stage.scene().getScreenLocalPosition(0, bag->getPosition(), x, y);
    EXPECT_TRUE(seen);
    EXPECT_EQ(stage.scene().getEffectScope(0), 16);
    bag->collidedWith(stage.player());
    EXPECT_EQ(stage.player()->getNumCollectablesCollected(), 1);
    EXPECT_EQ(stage.screen().getHighlightTime(), GameScreen::HIGHLIGHT_MS);
    stage.frame();
    EXPECT_EQ(stage.screen().getHighlightTime(), GameScreen::HIGHLIGHT_MS - PlayScreenStage::FRAME_MS);
}

TEST(GameScreenObjects, TheSecondHalfHasItsOwnEffectScope) {
    PlayScreenStage stage(LevelData::MODE_MULTIPLAYER_TIME_LIMIT, 2);
    ASSERT_TRUE(stage.load(testsupport::playScreenLevel(2)));
    EXPECT_EQ(stage.scene().getEffectScope(0), 16);
    EXPECT_EQ(stage.scene().getEffectScope(1), 32);
    EXPECT_EQ(stage.scene().getScreenForPlayer(stage.player(1)), 1);
}

}  // namespace
