// Every demo level played from its start to its finish with every object live: the player's
// runner is led along the level's ground at a runner's pace (its own update still runs every
// frame), while the officers, rivals, helicopter, bags, checkpoints, triggers and pigeons react
// to it. Each level is played twice in fresh worlds and must give the same trace.
#include "content/BundleBuilder.h"
#include "content/demo/LevelMaps.h"
#include "game/objects/GameObjectBullet.h"
#include "game/objects/GameObjectCheckpoint.h"
#include "game/objects/GameObjectCollectable.h"
#include "game/objects/GameObjectEffectPigeonTakeoff.h"
#include "game/objects/GameObjectNPC.h"
#include "game/objects/GameObjectPolice.h"
#include "game/objects/GameObjectRival.h"
#include "support/BuildPaths.h"
#include "support/LevelObjects.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using testsupport::groundAt;
using testsupport::objectsOf;
using testsupport::PlayerStage;

constexpr float PACE = 10.0f;  // units per second

// Built on the first call and kept for the whole run, because building is costly next to reading
// and both the test names and the tests need the list. The levels are returned by value, so they
// do not depend on the temporary folder.
std::vector<content::demo::DemoLevel> const& demoLevels() {
    static std::vector<content::demo::DemoLevel> const levels = [] {
        testsupport::TempDir out;
        content::BundleBuilder bundle(testsupport::demoSourcesFolder(), out.path());
        std::vector<content::demo::DemoLevel> built = content::demo::buildDemoLevels(bundle);
        EXPECT_TRUE(bundle.errors().empty()) << bundle.errors().front();
        return built;
    }();
    return levels;
}

// What one run leaves behind. Two runs are compared as a whole, the counters included, so a field
// added here becomes part of the check that both runs agree.
struct Outcome {
    std::vector<float> trace;  // per frame: runner, objects, counts
    int completions = 0;
    int bags = 0;
    int checkpoints = 0;
    int shots = 0;
    int objects = 0;
    int flocks = 0;
    int flocksFlown = 0;
    // Officers who got beyond patrolling plus rivals who got beyond their first path node.
    int npcsReacted = 0;

    // Compares the floats of the trace exactly, without tolerance: the same level and seed must
    // give the same bits.
    bool operator==(Outcome const&) const = default;
};

// Plays one level in a fresh stage by setting the runner's place and speed before each frame, then
// counts what the objects did. A level that fails to load gives an empty outcome, whose zero
// completions make the caller's check fail.
Outcome play(content::demo::DemoLevel const& level) {
    // The same seed before each run, so that code drawing on rand gets the same numbers both
    // times.
    std::srand(11);
    PlayerStage stage;
    stage.writeDemoPalettes();
    Outcome out;
    if (!stage.load(level.map, level.resourceIds.front()))
        return out;
    stage.host().setState(SceneGame::STATE_PLAYING);
    EXPECT_TRUE(stage.skipIntro());
    out.objects = stage.map().getStaticObjects().size();
    GameObjectPlayer* player = stage.player();
    content::LevelFinish const& finish = level.map.finishes.front();
    float const endX = static_cast<float>(finish.x + finish.width * 0.5);
    MathVector at = player->getPosition();
    // The frames the way takes at PACE plus 60 to spare, so a finish that never triggers ends the
    // loop. A way of 100 units takes 10 seconds, about 303 frames, and the limit is then 363.
    int const maxFrames =
        static_cast<int>((endX - at.x) / PACE * 1000.0f / PlayerStage::FRAME_MS) + 60;
    for (int f = 0; f < maxFrames && stage.host().getLevelCompletions() == 0; ++f) {
        at.x = std::min(at.x + PACE * PlayerStage::FRAME_MS * 0.001f, endX);
        // Where no ground is found, as over a gap, the runner keeps her last height instead of
        // dropping.
        float ground = at.y;
        if (groundAt(stage.map(), at.x, at.y, ground))
            at.y = ground;
        // At the end the finish's own height counts rather than the ground's; half a unit up puts
        // her inside it.
        if (at.x >= endX)
            at.y = static_cast<float>(finish.y) + 0.5f;
        // Set before the frame, so that triggers, officers and pigeons see the led position and a
        // running speed, whatever her own update made of them in the frame before.
        player->getPosition() = at;
        player->getVelocity().set(PACE, 0.0f, 0.0f);
        stage.frame();
        for (GameObjectBullet* b : objectsOf<GameObjectBullet>(stage.map()))
            out.shots += b->getAge() == 0 ? 1 : 0;
        // One sum stands for the places and facings of all officers and rivals, which keeps the
        // trace short while a difference in one of them still shows.
        float npcs = 0.0f;
        for (GameObjectNPC* npc : objectsOf<GameObjectNPC>(stage.map()))
            npcs += npc->getPosition().x + npc->getPosition().y + npc->getFacing();
        out.trace.insert(out.trace.end(),
                         {player->getPosition().x, player->getPosition().y,
                          static_cast<float>(player->getState()), player->getHealth(), npcs,
                          static_cast<float>(stage.map().getDynamicObjects().size())});
    }
    out.completions = stage.host().getLevelCompletions();
    out.bags = stage.host().getNumCollectablesCollected(0);
    for (GameObjectCheckpoint* c : objectsOf<GameObjectCheckpoint>(stage.map()))
        out.checkpoints += c->getDishState() != GameObjectCheckpoint::DISH_RESTING ? 1 : 0;
    for (auto* flock : objectsOf<GameObjectEffectPigeonTakeoff>(stage.map())) {
        ++out.flocks;
        out.flocksFlown += flock->isTakenOff() ? 1 : 0;
    }
    // Relies on the order of the brain states: idle and patrol come first, and the states that
    // answer to the player follow.
    for (GameObjectPolice* cop : objectsOf<GameObjectPolice>(stage.map()))
        out.npcsReacted += cop->getBrainState() > GameObjectPolice::BRAIN_PATROL ? 1 : 0;
    for (GameObjectRival* rival : objectsOf<GameObjectRival>(stage.map()))
        out.npcsReacted += rival->getPathNode() > 0 ? 1 : 0;
    return out;
}

TEST(LevelObjectFactory, EveryKindOfLevelObjectHasItsClass) {
    for (int k = 0; k < static_cast<int>(LevelObjectKind::COUNT); ++k)
        EXPECT_TRUE(LevelObjectFactory::canCreate(static_cast<LevelObjectKind>(k)))
            << LevelObjectFactory::getName(static_cast<LevelObjectKind>(k));
}

class DemoPlaythrough : public ::testing::TestWithParam<size_t> {};

TEST_P(DemoPlaythrough, FromStartToFinishTwiceTheSame) {
    // The range of parameters below is a fixed number, so an index without a level must stop here
    // before it is used.
    ASSERT_LT(GetParam(), demoLevels().size());
    content::demo::DemoLevel const& level = demoLevels()[GetParam()];
    ASSERT_FALSE(level.map.finishes.empty()) << level.source;
    Outcome const first = play(level);
    EXPECT_EQ(first.completions, 1) << level.source << ": the finish was not reached";
    Outcome const second = play(level);
    EXPECT_TRUE(first == second) << level.source << ": the second run differs";
    // Every flock on the way took off; the runner holds a checkpoint at the end; the
    // officers and rivals of the level met her, and someone fired.
    EXPECT_EQ(first.flocksFlown, first.flocks) << level.source;
    EXPECT_EQ(first.checkpoints, level.map.checkpoints.empty() ? 0 : 1) << level.source;
    // Type 1 is the helicopter and type 4 the light officer. Levels without any of these three
    // types need not show a shot or a reaction.
    bool const armed = std::any_of(
        level.map.objects.begin(), level.map.objects.end(),
        [](content::LevelObject const& o) { return o.type == 1 || o.type == 4 || o.type == 8; });
    if (armed) {
        EXPECT_GT(first.npcsReacted, 0) << level.source;
        EXPECT_GT(first.shots, 0) << level.source;
    }
    // Written to the test report for the reader; neither number is checked here.
    RecordProperty("bags", first.bags);
    RecordProperty("shots", first.shots);
}

// The end of the range is excluded, so the indices are 0 to 4.
INSTANTIATE_TEST_SUITE_P(Levels, DemoPlaythrough, ::testing::Range<size_t>(0, 5),
                         [](auto const& info) {
                             // Test names may not contain a dot, so the source's name is cut at
                             // the first one. An index beyond the list is named by its number,
                             // which lets the test itself report the missing level.
                             std::string name = demoLevels().size() > info.param
                                                    ? demoLevels()[info.param].source
                                                    : std::to_string(info.param);
                             name = name.substr(0, name.find('.'));
                             return name;
                         });

}  // namespace
