// The animation blender: the blend-set file read into its tables (and damaged ones refused), and
// a two-channel model cross-faded over time: its bone's pose at sampled times is the weighted
// blend of the channels' clips, each clip timed from its channel's restart.
#include "content/RunnerDataWriter.h"
#include "content/SceneWriter.h"
#include "game/AppEngine.h"
#include "game/world/AnimationBlender.h"
#include "microedition/m3g/AnimationController.h"
#include "microedition/m3g/Group.h"
#include "support/ByteStreams.h"
#include "support/GameDataFixtures.h"
#include "support/GameFolders.h"
#include "support/SceneLoading.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using midp::ReferenceCountedPointer;
namespace scene = content::scene;

// The bundle resource that AnimationBlenderData::loadData() reads when it is given no stream.
// Tests that need blend sets must write it before that call.
constexpr int BLEND_SETS = 183;
constexpr int BONE = 50;
// The two fade times differ on purpose. With equal times the raw weights would add up to 1 all
// along, and a blender that forgot to normalise them would still pass.
constexpr int FADE_0 = 300;
constexpr int FADE_1 = 600;
constexpr float DEG = 180.0f / 3.14159265f;

// Each pair is a controller entry and its fade time in ms. Set 0 has two channels, on entries 0
// and 1; set 1 has a single one on entry 74.
std::vector<uint8_t> twoChannelSets() {
    return content::writeBlendSets({{{0, FADE_0}, {1, FADE_1}}, {{74, 100}}});
}

// A bone whose channel 0 holds it still at rest, while channel 1 turns it 90 degrees about z
// and moves it from x 0 to x 1 over 1000 ms.
std::vector<uint8_t> twoChannelModel() {
    content::SceneWriter w;
    scene::AnimationController rest;
    // The blender ties its channels to the model through these user ids, so they must equal what
    // lookup entries 0 and 1 give.
    rest.userId = 8 << 16;
    scene::AnimationController moving;
    moving.userId = (8 << 16) | 1;
    // Starts silent, so channel 0 alone sets the pose until a test gives channel 1 some weight.
    moving.weight = 0;
    scene::Ref const c0 = w.add(rest);
    scene::Ref const c1 = w.add(moving);
    // Sine and cosine of 45 degrees, half the turn: the quaternion 0, 0, h, h is a turn of 90
    // degrees about z.
    float const h = std::sqrt(0.5f);
    auto constant = [&](std::vector<float> value) {
        return w.add(scene::KeyframeSequence::of(scene::KeyframeSequence::LINEAR, 1000,
                                                 {{0, std::move(value)}}));
    };
    // Rises evenly from 0 to 1 over 1000 ms, so at full weight the bone's x is simply the clip's
    // time in seconds: 600 ms reads as 0.6.
    scene::Ref const slide = w.add(scene::KeyframeSequence::of(
        scene::KeyframeSequence::LINEAR, 1000, {{0, {0, 0, 0}}, {1000, {1, 0, 0}}}));
    using Track = scene::AnimationTrack;
    scene::Group bone;
    bone.userId = BONE;
    // Orientation and translation each get one track per channel. M3G adds up the tracks that
    // drive the same property by their controllers' weights, and this sum is the blend the tests
    // measure.
    bone.animationTracks = {
        w.add(Track::of(constant({0, 0, 0, 1}), c0, Track::ORIENTATION)),
        w.add(Track::of(constant({0, 0, 0}), c0, Track::TRANSLATION)),
        w.add(Track::of(constant({0, 0, h, h}), c1, Track::ORIENTATION)),
        w.add(Track::of(slide, c1, Track::TRANSLATION)),
    };
    w.add(scene::Group::of({w.add(bone)}));
    return w.write().bytes;
}

// Sets up the two-channel model and the loaded blend sets for each test. The sets are written to
// the bundle before loadData() looks for them, and the bone is found by its user id.
class AnimationBlenderTest : public testing::Test {
protected:
    AnimationBlenderTest() {
        testsupport::writeBundleResource(m_folders, BLEND_SETS, twoChannelSets());
        AppEngine::getAnimationBlenderData()->loadData();
        m_roots = testsupport::loadBytes(twoChannelModel());
        m_root = m3g::m3g_cast<m3g::Group>(m_roots[0]);
        m_bone = m3g::m3g_cast<m3g::Node>(m_root->find(BONE));
    }
    ~AnimationBlenderTest() override {
        // The loaded roots each carry a reference that the fixture has to drop. m_root and m_bone
        // only point into that tree and own nothing.
        for (int i = 0; i < m_roots.length; ++i)
            midp::DECREF(m_roots[i]);
    }

    // The bone's x and its turn about z in degrees.
    std::pair<float, float> pose() const {
        float t[3];
        m_bone->getTranslation(t);
        int q[4];
        m_bone->getOrientationQuatx(q);
        // The quaternion comes in 16.16 fixed point, where 65536 is 1.0. For a turn about z alone
        // the angle is twice atan2 of z and w: with both at 46341 that is 2 * 45 = 90 degrees.
        return {t[0], 2 * std::atan2(q[2] / 65536.0f, q[3] / 65536.0f) * DEG};
    }

    // Declared before the engine, so the folders are in place when the engine is built and go away
    // after it.
    testsupport::GameFolders m_folders;
    AppEngine m_engine;
    midp::array<m3g::Object3D*> m_roots;
    m3g::Group* m_root = nullptr;
    m3g::Node* m_bone = nullptr;
};

TEST_F(AnimationBlenderTest, TheBlendSetFileGivesEachChannelItsControllerAndFade) {
    AnimationBlenderData* data = AppEngine::getAnimationBlenderData();
    ASSERT_TRUE(data->isLoaded());
    ASSERT_EQ(data->getSetCount(), 2);
    midp::array<int> const ids = data->getAnimationControllerUserIDs(0);
    ASSERT_EQ(ids.length, 2);
    EXPECT_EQ(ids[0], 8 << 16);
    EXPECT_EQ(ids[1], (8 << 16) | 1);
    EXPECT_EQ(data->getAnimationChannelInterpTimes(0)[1], FADE_1);
    EXPECT_EQ(data->getAnimationControllerUserIDs(1)[0], 9 << 16);  // entry 74: the police's 0
    // A set index past the end or below 0 gives an empty array, so callers can test the length and
    // need no range check of their own.
    EXPECT_EQ(data->getAnimationControllerUserIDs(2).length, 0);
    EXPECT_EQ(data->getAnimationControllerUserIDs(-1).length, 0);
    EXPECT_EQ(ResourceManager::ANIMATION_CONTROLLER_LOOKUP[73], (8 << 16) | 73);
    // The second group of ids counts from 0 again at entry 74, so entry 107 is number 107 - 74 =
    // 33 in it.
    EXPECT_EQ(ResourceManager::ANIMATION_CONTROLLER_LOOKUP[107], (9 << 16) | 33);
}

TEST(AnimationBlenderData, DamagedFilesLeaveTheTablesEmpty) {
    struct Case {
        char const* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> const good = twoChannelSets();
    std::vector<uint8_t> truncated(good.begin(), good.end() - 1);
    // Counts are signed 16-bit numbers, high byte first: FF FF is -1, and 80 00 is a channel count
    // of -32768. The sets beyond the end announce five but bring the bytes of one empty set. Entry
    // 108 is one past the lookup's last, 107.
    Case const cases[] = {
        {"a negative set count", {0xFF, 0xFF}},
        {"a negative channel count", {0x00, 0x01, 0x80, 0x00}},
        {"a controller entry past the lookup", content::writeBlendSets({{{108, 100}}})},
        {"a negative controller entry", content::writeBlendSets({{{-1, 100}}})},
        {"a negative fade time", content::writeBlendSets({{{0, -30}}})},
        {"sets beyond the end", {0x00, 0x05, 0x00, 0x00}},
        {"a channel cut short", truncated},
        {"nothing", {}},
    };
    for (Case const& c : cases) {
        AnimationBlenderData data;
        testsupport::ByteDataStream in(c.bytes);
        EXPECT_FALSE(data.loadData(in.stream())) << c.what;
        EXPECT_FALSE(data.isLoaded()) << c.what;
        // Sets read before the damage was found must be dropped as well, so a refused file never
        // leaves half a table behind.
        EXPECT_EQ(data.getSetCount(), 0) << c.what;
    }
    // No sets at all is a valid file.
    AnimationBlenderData empty;
    testsupport::ByteDataStream none(std::vector<uint8_t>{0, 0});
    EXPECT_TRUE(empty.loadData(none.stream()));
}

TEST(AnimationBlenderData, AMissingFileIsTriedAgain) {
    testsupport::GameFolders folders;
    AppEngine engine;
    AnimationBlenderData* data = AppEngine::getAnimationBlenderData();
    data->loadData();
    EXPECT_FALSE(data->isLoaded());
    testsupport::writeBundleResource(folders, BLEND_SETS, twoChannelSets());
    // The same object is asked again: a load that found no file must not be remembered as done.
    data->loadData();
    EXPECT_TRUE(data->isLoaded());
}

// What is left of a step in a one-pole filter at ms: its output trails by one 30 ms step, so
// after n steps it shows a^(n - 1).
float decayed(int fadeMs, int ms) {
    // For a fade of 300 at 150 ms, 120 ms are shown and 0.1^(120 / 300) = 0.398 is left. Up to 30
    // ms the full step remains, and a tenth of it is left at the fade time plus 30.
    int const shown = ms > 30 ? ms - 30 : 0;
    return std::pow(0.1f, static_cast<float>(shown) / static_cast<float>(fadeMs));
}

TEST_F(AnimationBlenderTest, ACrossFadeBlendsTheBonePoseByTheNormalisedWeights) {
    ReferenceCountedPointer<AnimationBlender> blender(
        new AnimationBlender(0, AppEngine::getAnimationBlenderData()));
    ASSERT_EQ(blender->getChannelCount(), 2);
    blender->setNode(m_root);
    blender->update(0, true);
    EXPECT_FLOAT_EQ(pose().first, 0.0f) << "channel 0 alone before any weight is set";
    EXPECT_NEAR(pose().second, 0.0f, 0.01f);

    // Channel 1 takes over (exclusive, restarted): channel 0 fades out over 300 ms while
    // channel 1 fades in over 600 ms, and its clip runs from this moment.
    blender->setChannelWeight(1, 1.0f, AnimationBlender::RESTART | AnimationBlender::EXCLUSIVE);
    struct Sample {
        int atMs;
    };
    // Times since the switch; the blender gets the differences, such as 60 between 90 and 150. All
    // are multiples of the filter's 30 ms step, so no sample falls between two steps.
    Sample const samples[] = {{0}, {90}, {150}, {300}, {450}, {600}, {900}, {1200}};
    int now = 0;
    for (Sample const s : samples) {
        blender->update(s.atMs - now, true);
        now = s.atMs;
        float const w0 = decayed(FADE_0, now);
        float const w1 = 1 - decayed(FADE_1, now);
        // At 150 ms w0 is 0.398 and w1 is 1 - 0.631 = 0.369. They add up to just 0.767, and
        // dividing by that gives channel 1 a share of 0.481, so x is 0.481 * 0.15 = 0.072.
        float const share = w1 / (w0 + w1);
        // The clip holds its last key after 1000 ms, so at 1200 only the share still scales x.
        float const x = share * std::min(now, 1000) / 1000.0f;
        // Mixes the rest quaternion 0, 0, 0, 1 and the turned one 0, 0, h, h part by part. The mix
        // is shorter than 1, but atan2 uses only the ratio of z to w, so it needs no normalising.
        // The 150 ms sample gives about 43 degrees.
        float const angle =
            2 * std::atan2(share * std::sqrt(0.5f), (1 - share) + share * std::sqrt(0.5f)) * DEG;
        auto const [actualX, actualAngle] = pose();
        EXPECT_NEAR(actualX, x, 2e-3f) << "x at " << now;
        EXPECT_NEAR(actualAngle, angle, 0.3f) << "angle at " << now;
        // The weights handed to the controllers always sum to 1.
        float const sum =
            blender->getController(0)->getWeight() + blender->getController(1)->getWeight();
        EXPECT_NEAR(sum, 1.0f, 1e-5f) << now;
    }
}

TEST_F(AnimationBlenderTest, ARestartTimesTheClipFromTheBlendersNow) {
    ReferenceCountedPointer<AnimationBlender> blender(
        new AnimationBlender(0, AppEngine::getAnimationBlenderData()));
    blender->setNode(m_root);
    blender->setChannelWeight(1, 1.0f, 7);  // at once
    blender->update(600, true);
    EXPECT_NEAR(pose().first, 0.6f, 1e-3f);
    EXPECT_NEAR(pose().second, 90.0f, 0.1f);
    // The channel already has its full weight, so this restart changes nothing but the clip's
    // time: 150 ms later x is 0.15 and not 0.75.
    blender->setChannelWeight(1, 1.0f, AnimationBlender::RESTART);
    blender->update(150, true);
    EXPECT_NEAR(pose().first, 0.15f, 1e-3f);
    // Without the restart flag the clip keeps its time.
    blender->setChannelWeight(1, 1.0f, 0);
    blender->update(100, true);
    EXPECT_NEAR(pose().first, 0.25f, 1e-3f);
}

TEST_F(AnimationBlenderTest, AnUnseenRunnerKeepsItsClockButNotItsFades) {
    ReferenceCountedPointer<AnimationBlender> blender(
        new AnimationBlender(0, AppEngine::getAnimationBlenderData()));
    blender->setNode(m_root);
    blender->setChannelWeight(1, 1.0f, AnimationBlender::RESTART | AnimationBlender::EXCLUSIVE);
    blender->update(150, true);
    float const weightSeen = blender->getFilteredWeight(1);
    // Passing false moves the clock on, 150 + 600 = 750, but leaves the fades where they were.
    blender->update(600, false);
    EXPECT_EQ(blender->getTime(), 750);
    EXPECT_FLOAT_EQ(blender->getFilteredWeight(1), weightSeen);
    // A step of 0 ms brings the pose up to date without moving the fades. The clip has run on
    // unseen to 0.75, scaled by the share channel 1 had when it was last seen.
    blender->update(0, true);
    float const share = weightSeen / (weightSeen + blender->getFilteredWeight(0));
    EXPECT_NEAR(pose().first, share * 0.75f, 2e-3f);
}

TEST_F(AnimationBlenderTest, FlagsSevenSwitchAtOnceAndChannelsOutsideTheSetChangeNothing) {
    ReferenceCountedPointer<AnimationBlender> blender(
        new AnimationBlender(0, AppEngine::getAnimationBlenderData()));
    blender->setNode(m_root);
    blender->setChannelWeight(1, 1.0f, 7);
    // No update() has run since the call, so flags 7 must set the filtered weights themselves
    // instead of leaving them to the filter.
    EXPECT_FLOAT_EQ(blender->getFilteredWeight(0), 0.0f);
    EXPECT_FLOAT_EQ(blender->getFilteredWeight(1), 1.0f);
    blender->setChannelWeight(2, 1.0f, AnimationBlender::RESTART);
    blender->setChannelWeight(-1, 1.0f, 0);
    EXPECT_FLOAT_EQ(blender->getTargetWeight(1), 1.0f);
    EXPECT_EQ(blender->getController(2), nullptr);
    blender->setAllChannelWeightsToZero(true);
    // A fade would still show the old weight after a single 30 ms step, so reading 0 here means
    // that the weights were dropped at once.
    blender->update(30, true);
    EXPECT_FLOAT_EQ(blender->getFilteredWeight(1), 0.0f);
}

TEST_F(AnimationBlenderTest, RunnersSharingAModelKeepTheirOwnWeights) {
    // In M3G a duplicate gets its own nodes but goes on sharing the animation tracks they refer
    // to. Unless each blender brings its own controllers, a weight set for one runner would move
    // the other too.
    ReferenceCountedPointer<m3g::Object3D> copy(m_root->duplicate());
    auto* other = m3g::m3g_cast<m3g::Group>(copy.get());
    ReferenceCountedPointer<AnimationBlender> first(
        new AnimationBlender(0, AppEngine::getAnimationBlenderData()));
    ReferenceCountedPointer<AnimationBlender> second(
        new AnimationBlender(0, AppEngine::getAnimationBlenderData()));
    first->setNode(m_root);
    second->setNode(other);
    first->setChannelWeight(1, 1.0f, 7);
    first->update(500, true);
    second->update(500, true);
    EXPECT_NEAR(pose().first, 0.5f, 1e-3f);
    float t[3];
    m3g::m3g_cast<m3g::Node>(other->find(BONE))->getTranslation(t);
    EXPECT_FLOAT_EQ(t[0], 0.0f);
    // Each tree runs on its own blender's controllers.
    ASSERT_NE(first->getController(1), nullptr);
    EXPECT_NE(first->getController(1), second->getController(1));
    // Looking up the id in each tree reaches the controller of that tree's blender, so setNode()
    // has really put it into the model.
    EXPECT_EQ(m_root->find((8 << 16) | 1), first->getController(1));
    EXPECT_EQ(other->find((8 << 16) | 1), second->getController(1));
}

TEST(AnimationBlender, WithoutAnEngineOrASetItHasNoChannels) {
    ReferenceCountedPointer<AnimationBlender> none(
        new AnimationBlender(0, AppEngine::getAnimationBlenderData()));
    EXPECT_EQ(none->getChannelCount(), 0);
    none->setChannelWeight(0, 1.0f, 7);
    none->update(40, true);
    // Channels are missing but the clock still runs, and calls that name a channel are ignored, so
    // a runner without blend data can be updated like any other.
    EXPECT_EQ(none->getTime(), 40);
}

}  // namespace
