// The run's triggers and effects in small written levels: checkpoints becoming respawn points
// and swinging their dishes, the finish ending the run, bags picked up and counted with their
// effect, a popup box and a cutscene trigger firing once, pigeons taking off ahead of the
// runner, and the hit effect's burst.
#include "game/objects/GameObjectCheckpoint.h"
#include "game/objects/GameObjectCollectable.h"
#include "game/objects/GameObjectEffectPigeonTakeoff.h"
#include "game/objects/GameObjectTriggers.h"
#include "particles/Emitter.h"
#include "particles/ParticleEffect.h"
#include "particles/Particles.h"
#include "support/LevelObjects.h"

#include <gtest/gtest.h>

namespace {

using P = GameObjectPlayer;
using Checkpoint = GameObjectCheckpoint;
using testsupport::firstOf;
using testsupport::floorShape;
using testsupport::objectsOf;
using testsupport::PlayerStage;
using testsupport::runUntil;
using testsupport::scenarioLevel;
namespace piece = testsupport::piece;

// Runs the player through one-floor levels and checks what checkpoints, finishes, bags, popup
// boxes, cutscene triggers and pigeons do as the runner reaches them. A typical test completes its
// LevelMap before loading it into a PlayerStage, skips the intro, swipes right once and steps
// frames until a condition holds. It then reads the objects found in the map and what the
// recording host noted. Where exact timing matters, tests skip the run and call collidedWith,
// update or takeoff directly with chosen steps and positions.
constexpr int RECORD_PIGEONS = 0;
constexpr int RECORD_BAG = 3;

content::LevelMap runLevel() {
    return scenarioLevel({floorShape(-20, 200)}, 0, 0);
}

// Two checkpoints around posts at x = 11 and 21 and a finish at 30.
content::LevelMap checkpointLevel() {
    content::LevelMap level = runLevel();
    content::LevelChunkSection section;
    section.bounds = {8, 0, -9, 24, 3, 1};
    // The post at 11 is the middle of its checkpoint's span from 10 to 12, as 21 is of 20 to 22.
    // The highlight repeats the same span.
    content::LevelChunkNode first{piece::CHECKPOINT, 11, 0, 0, false};
    first.highlight = content::LevelPathHighlight{3, 10, 0, 12, 3};
    content::LevelChunkNode second{piece::CHECKPOINT, 21, 0, 0, false};
    second.highlight = content::LevelPathHighlight{3, 20, 0, 22, 3};
    // The order counts: the checkpoints' paths below end in 0 and 1, the places of these two nodes
    // in the list.
    section.nodes = {first, second};
    content::LevelChunkColumn column{{0, -1, -9, 40, 4, 1}, {section}};
    level.layers = {{{column}}};
    // Left, bottom, right and top, then the path to the post's node. Both posts share the first
    // three indices because the level has one layer, one column and one section. Adding or
    // reordering nodes means changing these paths too.
    level.checkpoints = {{10, 0, 12, 3, {0, 0, 0, 0}}, {20, 0, 22, 3, {0, 0, 0, 1}}};
    level.finishes = {{30, 0, 2, 3}};
    return level;
}

// Swipes right on frame 0 and gives no gesture afterwards, so the runner keeps going by himself. A
// later plain runUntil in the same test therefore continues the same run. The result tells whether
// the condition was met within the frame limit, so callers assert on it.
bool runRight(PlayerStage& stage, std::function<bool()> const& done, int frames = 300) {
    return runUntil(stage, done, frames, [](int f) { return f == 0 ? P::GESTURE_RIGHT : 0; });
}

// Follows one run past both checkpoints. The dish states are read on the frame the host's
// checkpoint changes, while the dishes are still moving, and again after they have had time to
// settle.
TEST(Checkpoints, BecomeRespawnPointsAndSwingTheirDishes) {
    PlayerStage stage;
    ASSERT_TRUE(stage.load(checkpointLevel()));
    ASSERT_TRUE(stage.skipIntro());
    std::vector<Checkpoint*> checkpoints = objectsOf<Checkpoint>(stage.map());
    ASSERT_EQ(checkpoints.size(), 2u);
    // The first object found must be the one at x = 11, since the run below expects to reach a
    // before b.
    Checkpoint* a = checkpoints[0];
    Checkpoint* b = checkpoints[1];
    testsupport::RecordingHost& scene = stage.host();
    ASSERT_TRUE(runRight(stage, [&] { return scene.getCheckpoint(0) == a; }));
    EXPECT_EQ(a->getDishState(), Checkpoint::DISH_ACTIVATING);
    EXPECT_TRUE(scene.isCheckPointActive(a));
    ASSERT_TRUE(runUntil(
        stage, [&] { return scene.getCheckpoint(0) == b; }, 300));
    EXPECT_EQ(a->getDishState(), Checkpoint::DISH_DEACTIVATING);
    EXPECT_EQ(b->getDishState(), Checkpoint::DISH_ACTIVATING);
    // The respawn point is the second post's x, not the place where the runner touched the
    // checkpoint's edge at 20.
    EXPECT_NEAR(stage.player()->getRespawnPosition().x, 21.0f, 0.01f);
    EXPECT_NEAR(stage.player()->getRespawnPosition().y, 0.0f, 0.01f);
    // The condition is never true, so this simply runs 30 frames, and its result is ignored. They
    // must outlast a full dish swing.
    runUntil(
        stage, [] { return false; }, 30);
    EXPECT_EQ(a->getDishState(), Checkpoint::DISH_RESTING);
    EXPECT_FLOAT_EQ(a->getDishAngle(), a->getInactiveAngle());
    EXPECT_EQ(b->getDishState(), Checkpoint::DISH_ACTIVE);
    EXPECT_FLOAT_EQ(b->getDishAngle(), b->getActiveAngle());

    // A restart puts the runner at the second checkpoint, which stays active.
    stage.map().resetCheckpoint();
    EXPECT_NEAR(stage.player()->getPosition().x, 21.0f, 0.01f);
    EXPECT_EQ(b->getDishState(), Checkpoint::DISH_ACTIVE);
}

// The values fit a cubic curve in two mirrored halves: 4t³ up to the middle, so 0.25 gives 4 ×
// 0.015625 = 0.0625, and 1 - 4(1 - t)³ after it, so 0.75 gives 1 - 0.0625 = 0.9375.
TEST(Checkpoints, EaseTheirSwingInAndOut) {
    EXPECT_FLOAT_EQ(Checkpoint::ease(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(Checkpoint::ease(0.25f), 0.0625f);
    EXPECT_FLOAT_EQ(Checkpoint::ease(0.75f), 0.9375f);
    EXPECT_FLOAT_EQ(Checkpoint::ease(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(Checkpoint::ease(1.0f), 1.0f);
}

// The dish timer counts down from 750. Reversing a swing replaces the time left by 750 minus it,
// which keeps the angle continuous instead of jumping to an end position.
TEST(Checkpoints, AReversalMidSwingKeepsTheDishWhereItIs) {
    PlayerStage stage;
    ASSERT_TRUE(stage.load(checkpointLevel()));
    std::vector<Checkpoint*> checkpoints = objectsOf<Checkpoint>(stage.map());
    Checkpoint* a = checkpoints[0];
    Checkpoint* b = checkpoints[1];
    GameObjectPlayer* player = stage.player();
    // Called directly, without a run, so that the swing starts at a known moment.
    a->collidedWith(player);
    stage.frame({}, 300);
    // 750 - 300 = 450 are left of the swing up.
    EXPECT_EQ(a->getDishTimer(), 450);
    b->collidedWith(player);
    EXPECT_EQ(a->getDishState(), Checkpoint::DISH_DEACTIVATING);
    // The 300 already swung are what it takes to swing back: 750 - 450.
    EXPECT_EQ(a->getDishTimer(), 300);
    stage.frame({}, 300);
    EXPECT_EQ(a->getDishState(), Checkpoint::DISH_RESTING);
    // Touching the screen's checkpoint again does nothing.
    b->collidedWith(player);
    // b has used 300 of its own 750. A swing started afresh by the second touch would read 750
    // here.
    EXPECT_EQ(b->getDishTimer(), 450);
}

TEST(Finish, EndsTheRunOnce) {
    PlayerStage stage;
    ASSERT_TRUE(stage.load(checkpointLevel()));
    ASSERT_TRUE(stage.skipIntro());
    GameObjectFinish* finish = firstOf<GameObjectFinish>(stage.map());
    ASSERT_NE(finish, nullptr);
    // The finish at 30 lies beyond both checkpoints, so the run gets more than the default 300
    // frames.
    ASSERT_TRUE(runRight(
        stage, [&] { return stage.host().getLevelCompletions() > 0; }, 400));
    EXPECT_TRUE(stage.player()->isVictorious());
    // The finish switches itself off when it is reached, which keeps later frames from completing
    // the level again.
    EXPECT_FALSE(finish->isActive());
    // Thirty more frames give a second completion the chance to show up before the count is
    // checked.
    runUntil(
        stage, [] { return false; }, 30);
    EXPECT_EQ(stage.host().getLevelCompletions(), 1);
    stage.map().resetLevel();
    EXPECT_TRUE(finish->isActive());
}

TEST(Bags, ArePickedUpCountedAndReplacedByTheirEffect) {
    PlayerStage stage;
    content::LevelMap level = runLevel();
    // Record index, x, y and z. The bags are far enough apart for the first to be picked up while
    // the second is still in place.
    level.objects = {{RECORD_BAG, 8, 0.8f, 0}, {RECORD_BAG, 16, 0.8f, 0}};
    ASSERT_TRUE(stage.load(level));
    ASSERT_TRUE(stage.skipIntro());
    std::vector<GameObjectCollectable*> bags = objectsOf<GameObjectCollectable>(stage.map());
    ASSERT_EQ(bags.size(), 2u);
    // The chime once the player is within 10 units: the nearer bag already.
    EXPECT_TRUE(bags[0]->isNearSoundPlayed());
    // The bags stand at x = 8 and 16, on either side of the 10 unit limit from the start.
    EXPECT_FALSE(bags[1]->isNearSoundPlayed());
    ASSERT_TRUE(runRight(stage, [&] { return !bags[0]->isActive(); }));
    std::vector<GameObjectEffectPickup*> effects = objectsOf<GameObjectEffectPickup>(stage.map());
    ASSERT_EQ(effects.size(), 1u);
    GameObjectEffectPickup* effect = effects[0];
    // Keeps a reference of the test's own, because the effect is still read after it has ended and
    // the map may have let go of it by then.
    midp::ReferenceCountedHardReference hold(effect);
    // The effect appears 0.5 above the bag: 0.8 + 0.5.
    EXPECT_NEAR(effect->getPosition().y, 1.3f, 1e-4f);
    EXPECT_EQ(stage.host().getNumCollectablesCollected(0), 1);
    EXPECT_EQ(stage.player()->getNumCollectablesCollected(), 1);
    ASSERT_TRUE(runUntil(
        stage, [&] { return !bags[1]->isActive(); }, 200));
    EXPECT_EQ(stage.host().getNumCollectablesCollected(0), 2);
    EXPECT_EQ(stage.player()->getNumCollectablesCollected(), 2);
    EXPECT_EQ(AppEngine::getAchievementData()->getRunMetrics().bags, 2);
    ASSERT_TRUE(runUntil(
        stage, [&] { return !effect->isActive(); }, 60));
    EXPECT_GE(effect->getAge(), GameObjectEffectPickup::LIFETIME);
}

// Steps an effect by hand through its growth, up to 300, and most of its shrinking. It is never
// added to the map, so nothing but these update calls ages it.
TEST(Bags, PickupEffectGrowsThenShrinksAndSpins) {
    PlayerStage stage;
    content::LevelMap level = runLevel();
    level.objects = {{RECORD_BAG, 20, 0.8f, 0}};
    ASSERT_TRUE(stage.load(level));
    GameObjectCollectable* bag = firstOf<GameObjectCollectable>(stage.map());
    midp::ReferenceCountedPointer<GameObjectEffectPickup> effect(
        new GameObjectEffectPickup(&stage.map(), bag, 0));
    effect->update(150);
    // Halfway through the growth the scale lacks the cube of the remaining half, 0.5³ = 0.125, so
    // it is 0.3 × 0.875 = 0.2625.
    EXPECT_NEAR(effect->getRingScale(), 0.3f * (1.0f - 0.125f), 1e-5f);
    EXPECT_NEAR(effect->getBagAlpha(), 0.5f, 1e-5f);
    effect->update(150);
    EXPECT_NEAR(effect->getRingScale(), 0.3f, 1e-5f);
    // Brings the age to 150 + 150 + 899 = 1199, where the ring has shrunk to half its full size
    // and almost faded out.
    effect->update(899);
    EXPECT_NEAR(effect->getRingScale(), 0.15f, 1e-4f);
    EXPECT_NEAR(effect->getRingAlpha(), 0.0f, 1e-2f);
    EXPECT_NEAR(effect->getSpin(), 1199 * 0.18f, 1e-2f);
}

TEST(Triggers, APopupBoxAndACutsceneTriggerFireOnce) {
    PlayerStage stage;
    content::LevelMap level = runLevel();
    // The string's index, then left, bottom, right and top. The cutscene trigger below has the
    // same layout with a cutscene index first.
    level.popupBoxes = {{3, 4, 0, 6, 3}};
    level.cutsceneTriggers = {{0, 10, 0, 12, 3}};
    level.cameraAnims = {{1, {{1000, 500, {0, 5, 10}, {0, 1, 0}}}}};
    ASSERT_TRUE(stage.load(level));
    stage.host().setTutorialBoxes(true);
    ASSERT_TRUE(stage.skipIntro());
    // x = 14 is past both boxes, which end at 6 and 12, so each has had its chance to fire more
    // than once.
    ASSERT_TRUE(runRight(stage, [&] { return stage.player()->getPosition().x > 14.0f; }));
    // Comparing whole lists checks the count as well as the id: a second firing would add an
    // entry. The level's index 3 is translated through the map's string table.
    EXPECT_EQ(stage.host().getPopupBoxes(), std::vector<int>{SyloMap::MAP_STRING_IDS[3]});
    EXPECT_EQ(stage.host().getCutscenes(), std::vector<int>{SyloMap::MAP_CUTSCENE_IDS[0]});
    GameObjectPopupBox* box = firstOf<GameObjectPopupBox>(stage.map());
    GameObjectCutsceneTrigger* trigger = firstOf<GameObjectCutsceneTrigger>(stage.map());
    EXPECT_TRUE(box->isTriggered());
    EXPECT_FALSE(box->isActive());
    // A checkpoint restart does not bring them back; a level restart does.
    stage.map().resetCheckpoint();
    EXPECT_FALSE(box->isActive());
    EXPECT_TRUE(trigger->isTriggered());
    stage.map().resetLevel();
    EXPECT_TRUE(box->isActive());
    EXPECT_FALSE(trigger->isTriggered());
}

TEST(Triggers, WithTutorialBoxesOffAPopupShowsNothingButIsUsedUp) {
    PlayerStage stage;
    content::LevelMap level = runLevel();
    level.popupBoxes = {{3, 4, 0, 6, 3}};
    ASSERT_TRUE(stage.load(level));
    stage.host().setTutorialBoxes(false);
    ASSERT_TRUE(stage.skipIntro());
    // The box ends at x = 6, so by 8 the runner has gone right through it.
    ASSERT_TRUE(runRight(stage, [&] { return stage.player()->getPosition().x > 8.0f; }));
    EXPECT_TRUE(stage.host().getPopupBoxes().empty());
    EXPECT_FALSE(firstOf<GameObjectPopupBox>(stage.map())->isActive());
}

TEST(Pigeons, TakeOffAheadOfTheRunnerAndComeBackAtAReset) {
    PlayerStage stage;
    content::LevelMap level = runLevel();
    level.objects = {{RECORD_PIGEONS, 15, 0, 0}};
    ASSERT_TRUE(stage.load(level));
    ASSERT_TRUE(stage.skipIntro());
    GameObjectEffectPigeonTakeoff* flock = firstOf<GameObjectEffectPigeonTakeoff>(stage.map());
    ASSERT_NE(flock, nullptr);
    // The flock's size may vary from 4 to 6, so the loops below ask for the count. An empty flock
    // would let them pass without checking a pigeon.
    ASSERT_GE(flock->getPigeonCount(), 4);
    ASSERT_LE(flock->getPigeonCount(), 6);
    ASSERT_TRUE(runRight(stage, [&] { return flock->isTakenOff(); }));
    // The runner is still well left of the flock when it goes.
    EXPECT_LT(stage.player()->getPosition().x, 10.0f);
    // Long enough for the pigeons with a delay to leave too and get more than one unit away from
    // home.
    runUntil(
        stage, [] { return false; }, 60);
    EXPECT_TRUE(flock->isSoundPlayed());
    for (int i = 0; i < flock->getPigeonCount(); ++i) {
        GameObjectEffectPigeonTakeoff_Pigeon* pigeon = flock->getPigeon(i);
        // Relies on the order of the states: ACCELERATING or a later one will do, since the
        // pigeons need not be equally far along.
        EXPECT_GE(pigeon->getState(), GameObjectEffectPigeonTakeoff_Pigeon::ACCELERATING);
        EXPECT_GT(pigeon->getDirection().x, 0.0f) << "away from the runner";
        EXPECT_GT(pigeon->getDirection().y, 0.0f);
        EXPECT_GT(pigeon->getPosition().x, pigeon->getHome().x + 1.0f);
    }
    stage.map().resetLevel();
    EXPECT_FALSE(flock->isTakenOff());
    for (int i = 0; i < flock->getPigeonCount(); ++i) {
        EXPECT_EQ(flock->getPigeon(i)->getState(), GameObjectEffectPigeonTakeoff_Pigeon::PERCHED);
        // Compared exactly, because a reset puts the pigeon back on its home position rather than
        // flying it there.
        EXPECT_EQ(flock->getPigeon(i)->getPosition().x, flock->getPigeon(i)->getHome().x);
    }
}

// The delays fit the squared distance between 30 and 45 scaled to 0 to 200 and clamped: 5 gives 25
// and no delay, 7 gives 49 and the full 200, 6 gives 36 and so 200 × 6 / 15 = 80.
TEST(Pigeons, FartherPigeonsWaitLonger) {
    PlayerStage stage;
    content::LevelMap level = runLevel();
    level.objects = {{RECORD_PIGEONS, 15, 0, 0}};
    ASSERT_TRUE(stage.load(level));
    GameObjectEffectPigeonTakeoff_Pigeon* pigeon =
        firstOf<GameObjectEffectPigeonTakeoff>(stage.map())->getPigeon(0);
    MathVector const home = pigeon->getHome();
    pigeon->takeoff(home - MathVector(5.0f, 0.0f, 0.0f));
    EXPECT_EQ(pigeon->getDelay(), 0);
    // Back to the perch before the next takeoff, so that each distance is measured from home.
    pigeon->reset();
    pigeon->takeoff(home - MathVector(7.0f, 0.0f, 0.0f));
    EXPECT_EQ(pigeon->getDelay(), 200);
    pigeon->reset();
    pigeon->takeoff(home - MathVector(6.0f, 0.0f, 0.0f));
    EXPECT_EQ(pigeon->getDelay(), static_cast<int>(200.0f * 6.0f / 15.0f));
}

TEST(HitEffect, BurstsOnItsFirstUpdateAndGoesAfterASecond) {
    PlayerStage stage;
    ASSERT_TRUE(stage.load(runLevel()));
    auto* hit = new GameObjectEffectHit(&stage.map(), stage.player()->getObjectNode());
    stage.map().addObject(hit);
    // The map may drop the effect once it is over, but its life is still read at the end.
    midp::ReferenceCountedHardReference hold(hit);
    ASSERT_NE(hit->getEffect(), nullptr);
    stage.frame({}, 34);
    stage.frame({}, 34);
    int const alive = hit->getEffect()->getEmitter(0)->getParticles()->getAliveCount();
    EXPECT_GE(alive, 15);
    EXPECT_LE(alive, 25);
    // Ten more frames of 34 outlast the particles of the burst. A count of 0 then shows that no
    // new ones followed.
    for (int f = 0; f < 10; ++f)
        stage.frame({}, 34);
    EXPECT_EQ(hit->getEffect()->getEmitter(0)->getParticles()->getAliveCount(), 0)
        << "no particles after the first update";
    runUntil(
        stage, [&] { return !hit->isActive(); }, 40);
    // The life counts down, and the effect goes inactive after it has passed below zero.
    EXPECT_LT(hit->getLife(), 0);
}

}  // namespace
