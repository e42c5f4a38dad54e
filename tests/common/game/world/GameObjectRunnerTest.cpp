// The animated runner base on the demo's runner (Vessa): the runner data file and its damaged
// forms, visual codes and facing, visuals that are not restarted when asked for again, the
// three-channel blend weights, and root motion of origin visuals with and without an origin
// node, refused where it would run into the level.
#include "content/RunnerDataWriter.h"
#include "content/demo/DemoFigures.h"
#include "content/demo/DemoRunners.h"
#include "game/world/AnimationBlender.h"
#include "game/world/CollShape.h"
#include "game/world/GameObjectRunner.h"
#include "game/world/SyloMap.h"
#include "generic/AnimPlayer3D.h"
#include "generic/AssetIds.h"
#include "microedition/m3g/Node.h"
#include "support/ByteStreams.h"
#include "support/LevelShapes.h"
#include "support/RunnerStage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using midp::ReferenceCountedPointer;

// Visual indices of the demo's runner data.
constexpr int ORIGIN_CLAMBER_FULL = 3;
// Each kind of visual has its own table, so an index means nothing without its kind: 0 is solo, 1
// is origin and 2 is blend.
constexpr int BLEND_RUN = 0;

// A runner as the player makes one: the demo body, optionally an origin node, a standing shape.
class TestRunner : public GameObjectRunner {
public:
    TestRunner(SyloMap* map, float x, float y, float z, bool withOrigin)
        : GameObjectRunner(map, 0, x, y, z) {
        // The base constructor gets the position but no model, so the assets are set here before a
        // test can ask for a visual.
        setVisualAssets(assetmodels::VESSA_MIDDAY, 0);
        if (withOrigin) {
            m_originNode = AppEngine::getM3GAssets()->loadNode(assetnodes::RUNNER_ORIGIN);
            // The origin node has its own animation player, separate from the body's. Root motion
            // is read from this node, so the player must drive the same node the runner holds.
            m_originAnimPlayer = new AnimPlayer3D(*AppEngine::getCanvas()->getAnimationManager3D());
            m_originAnimPlayer->setNode(m_originNode);
        }
        // The shape reaches 0.5 to each side and stands 1.8 high, with its feet at the runner's
        // position. The wall test relies on the 0.5.
        m_shape = new CollOctahedron(-0.5f, 0, -0.5f, 0.5f, 1.8f, 0.5f);
    }
    // Counts the calls so that tests can tell one report from repeated ones.
    void animationStopped() override { ++stopped; }

    using GameObjectRunner::m_originYScale;
    int stopped = 0;
};

class GameObjectRunnerTest : public testing::Test {
protected:
    // This is the shared table the runners themselves use, so expected ids and channels are looked
    // up here instead of being written out again.
    GameObjectRunnerData& data() { return *AppEngine::getGameObjectRunnerData(); }
    ReferenceCountedPointer<TestRunner> runner(bool withOrigin = false) {
        return new TestRunner(&m_stage.map(), 0, 0, 0, withOrigin);
    }

    testsupport::RunnerStage m_stage;
};

TEST(GameObjectRunnerData, TheFileRoundTripsThroughTheResourceTable) {
    content::RunnerData file;
    // The file stores positions in lookup tables, not the ids themselves. Position 63 gives
    // animation 1 and position 39 gives 7, while flag positions 0 and 1 give the flags 4 and 16.
    // The last field turns into blend flags of 0 or 4.
    file.solos = {{63, 123, 0, false}, {39, 40, 1, true}};
    file.origins = {{2, 0, 1, true, false, 1.5, true}};
    // Channels and animations go through the same table: position 63, an animation in the first
    // solo, is the centre channel here and gives 1 again.
    file.blends = {{64, 41, 63, 43}};
    testsupport::ByteDataStream in(content::writeRunnerData(file));
    GameObjectRunnerData data;
    ASSERT_TRUE(data.loadData(in.stream()));
    ASSERT_EQ(data.getSoloCount(), 2);
    EXPECT_EQ(data.getSoloAnim(0)->animId, 1);  // RESOURCE_ARRAY[63]
    EXPECT_EQ(data.getSoloAnim(0)->channel, 0);
    EXPECT_EQ(data.getSoloAnim(0)->animFlags, 4);
    EXPECT_EQ(data.getSoloAnim(0)->blendFlags, 0);
    EXPECT_EQ(data.getSoloAnim(1)->animId, 7);
    EXPECT_EQ(data.getSoloAnim(1)->animFlags, 16);
    EXPECT_EQ(data.getSoloAnim(1)->blendFlags, 4);
    GameObjectData_OriginAnimVisual const* origin = data.getOriginAnim(0);
    ASSERT_NE(origin, nullptr);
    EXPECT_EQ(origin->animId, 31);
    EXPECT_EQ(origin->channel, 24);
    EXPECT_EQ(origin->originAnimId, 79);
    EXPECT_TRUE(origin->checkCollision);
    EXPECT_FALSE(origin->useGravity);
    EXPECT_FLOAT_EQ(origin->rise, 1.5f);
    GameObjectData_3ChannelBlendVisual const* blend = data.get3ChannelBlendAnim(0);
    ASSERT_NE(blend, nullptr);
    EXPECT_EQ(blend->animId, 6);
    EXPECT_EQ(blend->channelNegative, 5);
    EXPECT_EQ(blend->channelCentre, 1);
    EXPECT_EQ(blend->channelPositive, 6);
    // An index one past the end or below zero gives null, so callers must check before they use a
    // record.
    EXPECT_EQ(data.getSoloAnim(2), nullptr);
    EXPECT_EQ(data.getOriginAnim(-1), nullptr);
}

TEST(GameObjectRunnerData, DamagedFilesLeaveTheTablesEmpty) {
    // One solo and one origin record with positions of 0 are valid, so the cuts below fail only
    // because bytes are missing.
    std::vector<uint8_t> const good =
        content::writeRunnerData({{{0, 0, 0, false}}, {{0, 0, 0, false, false, 0, false}}, {}});
    struct Case {
        char const* what;
        content::RunnerData data;
    };
    // Each case has exactly one bad position and is otherwise well formed, so a failure points at
    // the check for that field.
    Case const cases[] = {
        {"an animation index past the table", {{{140, 0, 0, false}}, {}, {}}},
        {"a channel index past the table", {{{0, 0xFFFF, 0, false}}, {}, {}}},
        {"a flag index past its table", {{{0, 0, 2, false}}, {}, {}}},
        {"an origin index past the table", {{}, {{0, 0, 200, false, false, 0, false}}, {}}},
        {"a blend index past the table", {{}, {}, {{0, 0, 0, 500}}}},
    };
    for (Case const& c : cases) {
        testsupport::ByteDataStream in(content::writeRunnerData(c.data));
        GameObjectRunnerData data;
        EXPECT_FALSE(data.loadData(in.stream())) << c.what;
        // The sum is 0 only when all three tables are empty, whichever of them held the bad
        // record.
        EXPECT_EQ(data.getSoloCount() + data.getOriginCount() + data.get3ChannelBlendCount(), 0)
            << c.what;
    }
    // Tries each length shorter than the whole file. Since losing even the last byte must fail,
    // the loader has to read right to the end.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        testsupport::ByteDataStream in(std::vector<uint8_t>(good.begin(), good.begin() + cut));
        GameObjectRunnerData data;
        EXPECT_FALSE(data.loadData(in.stream())) << "cut at " << cut;
        EXPECT_EQ(data.getSoloCount(), 0);
    }
}

TEST_F(GameObjectRunnerTest, VisualCodesCarryKindIndexAndFacing) {
    // Both codes fit index * 8 + kind * 2, plus 1 when facing +1: 3 * 8 + 2 * 2 + 1 = 29, and 1 *
    // 8 + 0 + 0 = 8.
    EXPECT_EQ(GameObjectRunner::hashVisual(2, 3, 1), 29);
    EXPECT_EQ(GameObjectRunner::hashVisual(0, 1, -1), 8);
    ReferenceCountedPointer<TestRunner> r = runner();
    r->setVisual(GameObjectRunner::hashVisual(0, runnersolos::READY, -1));
    EXPECT_EQ(r->getVisualType(), 0);
    EXPECT_EQ(r->getVisualIndex(), runnersolos::READY);
    EXPECT_EQ(r->getFacingDir(), GameObjectRunner::FACING_LEFT);
    // Facing -1 turns the model -90 degrees about y; +1 turns it +90.
    int q[4];
    r->getModelNode()->getOrientationQuatx(q);
    // The quaternion is in 16.16 fixed point, and its y part is the sine of half the turn: for -90
    // degrees, the sine of -45, about -0.707.
    EXPECT_NEAR(q[1] / 65536.0, -std::sqrt(0.5), 1e-3);
    // Setting a visual by code also sets the facing, so this call turns the runner round as well
    // as changing its animation.
    r->setVisual(GameObjectRunner::hashVisual(2, BLEND_RUN, 1));
    EXPECT_EQ(r->getVisual(), GameObjectRunner::hashVisual(2, BLEND_RUN, 1));
    r->getModelNode()->getOrientationQuatx(q);
    EXPECT_NEAR(q[1] / 65536.0, std::sqrt(0.5), 1e-3);
    r->reverseFacingDir();
    EXPECT_EQ(r->getFacingDir(), GameObjectRunner::FACING_LEFT);
}

TEST_F(GameObjectRunnerTest, TheLongConstructorStartsOnSoloZeroTheShortOneChangesNothing) {
    ReferenceCountedPointer<TestRunner> r = runner();
    EXPECT_EQ(r->getVisualIndex(), runnersolos::IDLE);
    EXPECT_EQ(r->getAnimPlayer()->getAnimID(), data().getSoloAnim(runnersolos::IDLE)->animId);
    ReferenceCountedPointer<GameObjectRunner> ghostLike(new GameObjectRunner(&m_stage.map(), 2));
    ghostLike->setVisualAssets(assetmodels::GHOST, 0);
    EXPECT_EQ(ghostLike->getVisualIndex(), 0);
    // A request for the current visual is ignored, and this runner already counts (0, 0) as
    // current, so no animation has started. Code that uses the short constructor must ask for a
    // different visual to see one play.
    EXPECT_EQ(ghostLike->getAnimPlayer()->getAnimID(), -1);  // visual (0, 0) was current
    EXPECT_FLOAT_EQ(ghostLike->getVelocity().y, 0.0f);
    ghostLike->update(1000);
    EXPECT_FLOAT_EQ(ghostLike->getVelocity().y, 0.0f);  // no gravity
}

TEST_F(GameObjectRunnerTest, AskingForTheCurrentVisualDoesNotRestartIt) {
    ReferenceCountedPointer<TestRunner> r = runner();
    struct Case {
        int kind;
        int index;
    };
    // One visual of each kind is tried, because each kind starts its animation in its own way.
    for (Case const c :
         {Case{0, runnersolos::STOP}, Case{2, BLEND_RUN}, Case{1, ORIGIN_CLAMBER_FULL}}) {
        r->setVisual(c.kind, c.index);
        r->updateAnimation(200);
        int const time = r->getAnimPlayer()->getAnimTime();
        // The player and the blender keep separate clocks. A restart of either would show as a
        // jump in the motion, so both are compared.
        int64_t const clock = r->getBlender()->getTime();
        r->setVisual(c.kind, c.index);
        EXPECT_EQ(r->getAnimPlayer()->getAnimTime(), time) << c.kind;
        r->updateAnimation(40);
        EXPECT_EQ(r->getAnimPlayer()->getAnimTime(), time + 40) << c.kind;
        EXPECT_EQ(r->getBlender()->getTime(), clock + 40);
    }
    // Another visual restarts.
    r->setVisual(0, runnersolos::STOP);
    // The stop visual was already played in the first round. It starts from 0 again because
    // another visual has been current since.
    EXPECT_EQ(r->getAnimPlayer()->getAnimTime(), 0);
}

TEST_F(GameObjectRunnerTest, ThreeChannelBlendWeightsFollowOneValue) {
    ReferenceCountedPointer<TestRunner> r = runner();
    r->setVisual(GameObjectRunner::VISUAL_3WAY_BLEND, BLEND_RUN);
    // Weights are stored by channel, and the record tells which channel plays which part in the
    // blend.
    GameObjectData_3ChannelBlendVisual const& rec = *data().get3ChannelBlendAnim(BLEND_RUN);
    struct Case {
        float value;
        float negative;
        float centre;
        float positive;
    };
    // The value is limited to -1 to 1 for the weights, which always add up to 1. The centre gets 1
    // minus the size of the value and the rest goes to the side of its sign: -0.25 gives 0.25,
    // 0.75 and 0.
    Case const cases[] = {
        {0.5f, 0, 0.5f, 0.5f}, {-1, 1, 0, 0},   {-0.25f, 0.25f, 0.75f, 0},
        {0, 0, 1, 0},          {2.5f, 0, 0, 1}, {-7, 1, 0, 0},
    };
    for (Case const& c : cases) {
        r->set3WayAnimationBlendWeights(c.value);
        // The getter returns the value as it was given, so 2.5 comes back as 2.5 although the
        // weights treat it as 1.
        EXPECT_FLOAT_EQ(r->get3WayAnimationBlendWeights(), c.value);
        AnimationBlender const& b = *r->getBlender();
        EXPECT_FLOAT_EQ(b.getTargetWeight(rec.channelNegative), c.negative) << c.value;
        EXPECT_FLOAT_EQ(b.getTargetWeight(rec.channelCentre), c.centre) << c.value;
        EXPECT_FLOAT_EQ(b.getTargetWeight(rec.channelPositive), c.positive) << c.value;
    }
    // A new visual clears the blend value.
    r->setVisual(0, runnersolos::IDLE);
    EXPECT_FLOAT_EQ(r->get3WayAnimationBlendWeights(), 0.0f);
}

TEST_F(GameObjectRunnerTest, VisualDurationsComeFromTheClipTable) {
    ReferenceCountedPointer<TestRunner> r = runner();
    content::demo::rig::Clip const* stop = content::demo::findRunnerClip("stop");
    ASSERT_NE(stop, nullptr);
    // A clip frame lasts 40 ms, so the duration in milliseconds is the frame count times 40.
    EXPECT_EQ(r->getVisualDuration(0, runnersolos::STOP), stop->frames * 40);
    EXPECT_EQ(stop->animId, 9);  // the braking state times itself by animation 9
    // An unknown kind or index gives -1, which callers must not use as a length of time.
    EXPECT_EQ(r->getVisualDuration(3, 0), -1);
    EXPECT_EQ(r->getVisualDuration(0, 999), -1);
    r->setVisual(0, runnersolos::STOP);
    // Twenty milliseconds per frame is half the clip, hence the progress of 0.5.
    r->updateAnimation(stop->frames * 20);
    EXPECT_NEAR(r->calcAnimProgress(), 0.5f, 0.01f);
}

TEST_F(GameObjectRunnerTest, AFinishedAnimationReportsItselfEveryFrame) {
    ReferenceCountedPointer<TestRunner> r = runner();
    r->setVisual(0, runnersolos::STOP);
    r->updateAnimation(100);
    EXPECT_EQ(r->stopped, 0);
    // One large step past the end gives a single report, and the next update gives another. Code
    // in animationStopped must therefore cope with being called again until the visual changes.
    r->updateAnimation(1000);
    EXPECT_EQ(r->stopped, 1);
    r->updateAnimation(40);
    EXPECT_EQ(r->stopped, 2);
}

TEST_F(GameObjectRunnerTest, OriginVisualsMoveTheRunnerByTheirRootMotion) {
    ReferenceCountedPointer<TestRunner> r = new TestRunner(&m_stage.map(), 3, 1, 0, true);
    // The facing must be set before the offset is measured, because it decides the sign of the x
    // part.
    r->setFacingDir(GameObjectRunner::FACING_LEFT);
    MathVector overall;
    r->calculateOffsetAnimationOverallOffset(ORIGIN_CLAMBER_FULL, overall);
    EXPECT_NEAR(overall.x, -0.7f, 0.01f);  // forward is -x when facing -1
    EXPECT_NEAR(overall.y, 1.0f, 0.01f);
    EXPECT_NEAR(r->getOriginAnimationYOffset(ORIGIN_CLAMBER_FULL), 1.0f, 0.01f);

    // Played at its own rise: scale 1, and the runner ends on the ledge.
    r->setVisual(GameObjectRunner::VISUAL_ORIGIN, ORIGIN_CLAMBER_FULL);
    EXPECT_TRUE(r->isInOriginAnimation());
    EXPECT_FLOAT_EQ(r->m_originYScale, 1.0f);
    int const duration = r->getVisualDuration(1, ORIGIN_CLAMBER_FULL);
    // The animation advances first and the movement follows, so each step applies the root motion
    // of the new time. On the way the runner must neither move back past its start nor sink below
    // it.
    for (int t = 0; t < duration; t += 40) {
        r->updateAnimation(40);
        r->updateMovementOriginAnimation(r->getFacingDir(), 40);
        EXPECT_LE(r->getPosition().x, 3.0f);
        EXPECT_GE(r->getPosition().y, 1.0f - 1e-4f);
    }
    r->updateAnimation(40);
    // The end is the start plus the overall offset: 3 - 0.7 = 2.3 and 1 + 1 = 2.
    EXPECT_NEAR(r->getPosition().x, 2.3f, 0.01f);
    EXPECT_NEAR(r->getPosition().y, 2.0f, 0.01f);
    // The position from before the visual is kept while the runner moves, so it still reads 3.
    EXPECT_FLOAT_EQ(r->getPreOriginAnimPosNoOffset().x, 3.0f);
}

TEST_F(GameObjectRunnerTest, ARequestedRiseStretchesTheRootMotion) {
    ReferenceCountedPointer<TestRunner> r = new TestRunner(&m_stage.map(), 0, 0, 0, true);
    // The clip rises 1.0 by itself, so asking for 2.0 gives a vertical scale of 2.
    r->setOffsetVisual(ORIGIN_CLAMBER_FULL, 2.0f);
    EXPECT_FLOAT_EQ(r->m_originYScale, 2.0f);
    int const duration = r->getVisualDuration(1, ORIGIN_CLAMBER_FULL);
    r->updateAnimation(duration / 2);
    r->updateMovementOriginAnimation(1, duration / 2);
    float const halfway = r->getPosition().y;
    EXPECT_GT(halfway, 1.0f);  // the clip has risen more than half its 1.0 by then
    // This step runs well past the end, and no movement update follows. The runner must still
    // stand at exactly the requested height, without overshooting.
    r->updateAnimation(duration);
    EXPECT_NEAR(r->getPosition().y, 2.0f, 0.01f);
    // Asking again for the same origin visual changes nothing.
    float const scale = r->m_originYScale;
    // A rise of 1.0 would bring the scale back to 1 if the request were taken up.
    r->setOffsetVisual(ORIGIN_CLAMBER_FULL, 1.0f);
    EXPECT_FLOAT_EQ(r->m_originYScale, scale);
}

TEST_F(GameObjectRunnerTest, RootMotionNeverRunsIntoTheLevel) {
    SyloMap map;
    m_stage.attach(map);
    // A wall just ahead, in the way of the clamber's path onto the ledge.
    ASSERT_TRUE(testsupport::setSolidShapes(map, {testsupport::levelBox(0.6f, 0.5f, 2.0f, 3.0f)}));
    ReferenceCountedPointer<TestRunner> r = new TestRunner(&map, 0, 0, 0, true);
    r->setVisual(GameObjectRunner::VISUAL_ORIGIN, ORIGIN_CLAMBER_FULL);
    int const duration = r->getVisualDuration(1, ORIGIN_CLAMBER_FULL);
    // The loop runs two steps past the end so that the finishing move is covered too. The overlap
    // is checked at each step because one in the middle could be gone again by the end.
    for (int t = 0; t <= duration + 80; t += 40) {
        r->updateAnimation(40);
        r->updateMovementOriginAnimation(1, 40);
        EXPECT_FALSE(r->intersectsMap()) << "at " << t;
    }
    // The wall begins at 0.6 and the shape reaches 0.5 ahead, which leaves 0.1 of free room plus a
    // small margin. Unhindered, the clamber would carry the runner 0.7 forward.
    EXPECT_LT(r->getPosition().x, 0.11f);
}

TEST_F(GameObjectRunnerTest, WithoutAnOriginNodeOriginVisualsPlayInPlace) {
    ReferenceCountedPointer<TestRunner> r = new TestRunner(&m_stage.map(), 5, 2, 0, false);
    r->setVisual(GameObjectRunner::VISUAL_ORIGIN, ORIGIN_CLAMBER_FULL);
    EXPECT_TRUE(r->isInOriginAnimation());
    int const duration = r->getVisualDuration(1, ORIGIN_CLAMBER_FULL);
    // Only the root motion is missing: the body still plays the animation named in the origin
    // record.
    EXPECT_EQ(r->getAnimPlayer()->getAnimID(), data().getOriginAnim(ORIGIN_CLAMBER_FULL)->animId);
    for (int t = 0; t <= duration + 40; t += 40) {
        r->updateAnimation(40);
        r->updateMovementOriginAnimation(1, 40);
    }
    EXPECT_FLOAT_EQ(r->getPosition().x, 5.0f);
    EXPECT_FLOAT_EQ(r->getPosition().y, 2.0f);
    // The end is still reported, so a state waiting for the visual to finish does not hang when
    // there is no origin node.
    EXPECT_GT(r->stopped, 0);
}

}  // namespace
