// The demo bundle's runners as the game reads them: every visual of the runner data plays a
// clip of the clip table on the channel whose controller the figure carries, with the rivals'
// and the officers' own animation-and-channel pairs; root-motion clips share their body clip's
// frames; the registry dresses the bodies; the figures carry the bones and parts the game looks
// for by user id; the writers lay their bytes out as the readers expect.
#include "content/RunnerDataWriter.h"
#include "content/demo/DemoFigures.h"
#include "content/demo/DemoProps.h"
#include "content/demo/DemoRunners.h"
#include "game/world/AnimationBlender.h"
#include "game/world/GameObjectRunner.h"
#include "generic/AnimPlayer3D.h"
#include "generic/AssetIds.h"
#include "microedition/m3g/AnimationController.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/SkinnedMesh.h"
#include "support/RunnerStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using content::demo::rig::Clip;
using midp::ReferenceCountedPointer;

// Google Test makes a new fixture for each test, so the stage is ready before a test body starts
// and lives until it ends. clips() goes through the stage's engine, while data() and model() go
// through AppEngine's static getters.
class DemoRunnersTest : public testing::Test {
protected:
    AnimationManager3D& clips() { return *m_stage.engine().getAnimationManager3D(); }
    GameObjectRunnerData& data() { return *AppEngine::getGameObjectRunnerData(); }
    ReferenceCountedPointer<m3g::Node> model(int id) {
        return AppEngine::getM3GAssets()->loadModel(id, 4);
    }

    testsupport::RunnerStage m_stage;
};

TEST_F(DemoRunnersTest, EveryVisualPlaysAClipOnAChannelTheFigureCarries) {
    ReferenceCountedPointer<m3g::Node> vessa = model(assetmodels::VESSA_MIDDAY);
    ASSERT_NE(vessa, nullptr);
    // A controller of the runner's set has the set number 8 in the upper half of its user id and
    // the channel in the lower, so channel 9 is looked up as 524297. The cast makes sure that the
    // object found is a controller and not some other node.
    auto carries = [&](int channel) {
        return m3g::m3g_cast<m3g::AnimationController>(vessa->find((8 << 16) | channel)) != nullptr;
    };
    content::demo::RunnerVisuals const& visuals = content::demo::runnerVisuals();
    // The loop below uses one index for both the loaded table and the visuals it was made from, so
    // their sizes must agree before it starts.
    ASSERT_EQ(data().getSoloCount(), static_cast<int>(visuals.solos.size()));
    ASSERT_EQ(data().getOriginCount(), 13);
    ASSERT_EQ(data().get3ChannelBlendCount(), 5);
    // The player's states reach solo 39, the level intros 40 to 45.
    EXPECT_EQ(data().getSoloCount(), 46);
    // Every solo the game names has its place in the table.
    EXPECT_EQ(data().getSoloCount(), runnersolos::COUNT);
    for (int i = 0; i < data().getSoloCount(); ++i) {
        GameObjectData_SoloVisual const& v = *data().getSoloAnim(i);
        // The source visual names its clip, and the clip supplies the animation and channel
        // expected in the loaded record. A visual out of its place in the table shows up here as a
        // wrong pair.
        Clip const* clip =
            content::demo::findRunnerClip(visuals.solos[static_cast<size_t>(i)].clip);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(v.animId, clip->animId) << i;
        EXPECT_EQ(v.channel, clip->channel) << i;
        // The flags follow from the clip: 4 if it loops, 16 if it plays once.
        EXPECT_EQ(v.animFlags, clip->loop ? 4 : 16) << i;
        // A frame lasts 40 units of the duration, so a clip of 10 frames has to report 400.
        EXPECT_EQ(clips().getAnimationDuration(v.animId), clip->frames * 40) << i;
        EXPECT_TRUE(carries(v.channel)) << i;
    }
    for (int i = 0; i < data().getOriginCount(); ++i) {
        GameObjectData_OriginAnimVisual const& v = *data().getOriginAnim(i);
        EXPECT_TRUE(carries(v.channel)) << i;
        // The root motion lies on the same frames of the timeline as the body's clip.
        EXPECT_EQ(clips().getAnimStartFrame(v.originAnimId), clips().getAnimStartFrame(v.animId));
        EXPECT_EQ(clips().getAnimEndFrame(v.originAnimId), clips().getAnimEndFrame(v.animId));
        EXPECT_GT(clips().getAnimationDuration(v.animId), 0) << i;
    }
    for (int i = 0; i < data().get3ChannelBlendCount(); ++i) {
        GameObjectData_3ChannelBlendVisual const& v = *data().get3ChannelBlendAnim(i);
        // A blend plays one animation over three channels, and a figure lacking any of the three
        // controllers could not show the whole range.
        for (int channel : {v.channelNegative, v.channelCentre, v.channelPositive})
            EXPECT_TRUE(carries(channel)) << i;
        EXPECT_GT(clips().getAnimationDuration(v.animId), 0) << i;
    }
}

TEST_F(DemoRunnersTest, TheRivalsAndOfficersFindTheirOwnClipsAndChannels) {
    // The rivals start animations and channels of the runner's set by number.
    struct Pair {
        int anim;
        int channel;
    };
    // Animation and channel are stored as a pair, since finding both numbers in different clips
    // would prove nothing.
    std::set<std::pair<int, int>> runner;
    for (Clip const& clip : content::demo::runnerClips())
        runner.insert({clip.animId, clip.channel});
    // The channel cannot be worked out from the animation by a fixed offset: 6 goes with 1 (5
    // apart), 31 with 24 (7 apart) and 64 with 60 (4 apart). Renumbering the runner's clips
    // therefore has to keep these pairs as they are.
    for (Pair const p : {Pair{6, 1}, Pair{14, 9}, Pair{26, 21}, Pair{20, 15}, Pair{23, 18},
                         Pair{18, 13}, Pair{31, 24}, Pair{38, 31}, Pair{8, 3}, Pair{64, 60}})
        EXPECT_EQ(runner.count({p.anim, p.channel}), 1u) << p.anim;
    // The officers' animation states, animation id to channel of set 1.
    Pair const police[] = {{92, 0},   {93, 1},   {94, 2},   {95, 3},   {96, 4},   {97, 5},
                           {98, 6},   {99, 7},   {101, 9},  {102, 10}, {103, 11}, {104, 12},
                           {105, 13}, {107, 15}, {109, 17}, {110, 18}, {112, 20}, {113, 21},
                           {114, 22}, {115, 23}, {116, 24}, {117, 25}, {118, 26}, {119, 28},
                           {120, 27}, {121, 29}, {122, 32}, {123, 30}, {124, 33}, {125, 31}};
    ReferenceCountedPointer<m3g::Node> officer = model(assetmodels::POLICE);
    ASSERT_NE(officer, nullptr);
    std::set<std::pair<int, int>> made;
    for (Clip const& clip : content::demo::policeClips())
        made.insert({clip.animId, clip.channel});
    // Up to animation 118 the channel is the id less 92, but from 119 on the order is mixed: 119
    // takes channel 28 and 120 takes 27. Each pair needs a clip made with it, a duration in the
    // loaded table, and a controller in the officer's figure under set number 9.
    for (Pair const p : police) {
        EXPECT_EQ(made.count({p.anim, p.channel}), 1u) << p.anim;
        EXPECT_GT(clips().getAnimationDuration(p.anim), 0) << p.anim;
        EXPECT_NE(m3g::m3g_cast<m3g::AnimationController>(officer->find((9 << 16) | p.channel)),
                  nullptr)
            << p.anim;
    }
    // The blend sets name those controllers.
    AnimationBlenderData const& sets = *AppEngine::getAnimationBlenderData();
    // Fatal, since both sets are indexed below. The lengths count the channels of a set: 34 ids
    // for the officers run from channel 0 to 33, which makes index 33 the last one.
    ASSERT_EQ(sets.getSetCount(), 2);
    EXPECT_EQ(sets.getAnimationControllerUserIDs(0).length, 74);
    EXPECT_EQ(sets.getAnimationControllerUserIDs(1).length, 34);
    EXPECT_EQ(sets.getAnimationControllerUserIDs(1)[33], (9 << 16) | 33);
}

TEST_F(DemoRunnersTest, TheFiguresCarryThePartsTheGameLooksFor) {
    struct Case {
        int model;
        std::vector<int> userIds;
    };
    using namespace scenenodes;
    Case const cases[] = {
        {assetmodels::VESSA_MIDDAY, {LEFT_FOOT, RIGHT_FOOT, RIGHT_HAND, HOOD, MASK}},
        {assetmodels::GHOST, {LEFT_FOOT, RIGHT_FOOT, RIGHT_HAND, HOOD, MASK}},
        {assetmodels::RIVAL, {HOOD, MASK}},
        {assetmodels::SECOND_PLAYER, {HOOD, MASK}},
        {assetmodels::POLICE_RIOT, {content::demo::POLICE_PISTOL, content::demo::POLICE_CAP}},
    };
    for (Case const& c : cases) {
        ReferenceCountedPointer<m3g::Node> node = model(c.model);
        ASSERT_NE(node, nullptr) << c.model;
        // Only presence is tested, so a part may hang anywhere below the model's root.
        for (int id : c.userIds)
            EXPECT_NE(node->find(id), nullptr) << c.model << ": " << id;
    }
    // The helicopter's body (a prop) carries the rotors it turns and the flashes it shows.
    ReferenceCountedPointer<m3g::Node> chopper = model(assetmodels::CHOPPER);
    ASSERT_NE(chopper, nullptr);
    for (int id : {MAIN_ROTOR, TAIL_ROTOR, FLASH_RIGHT, FLASH_LEFT})
        EXPECT_NE(chopper->find(id), nullptr) << id;
    // Model ids start at 0 and PLANE_LIGHT is the highest, so the count is one more. A model added
    // after it has to change this line too.
    EXPECT_EQ(AppEngine::getM3GAssets()->getNumModels(), assetmodels::PLANE_LIGHT + 1);
}

TEST_F(DemoRunnersTest, TheOriginNodeCarriesEachClambersRise) {
    ReferenceCountedPointer<m3g::Node> origin(
        AppEngine::getM3GAssets()->loadNode(assetnodes::RUNNER_ORIGIN));
    ASSERT_NE(origin, nullptr);
    ReferenceCountedPointer<AnimPlayer3D> player(new AnimPlayer3D(clips()));
    // The player writes the animated values into this node, which is why the loop reads the
    // translation from the node and not from the player.
    player->setNode(origin);
    struct Case {
        char const* clip;
        float rise;
        float forward;
    };
    // The rise is along y and the forward movement along z. "meleed" has no rise and a negative z,
    // as the runner is thrown back.
    for (Case const c : {Case{"clamber_half", 0.5f, 0.6f}, Case{"clamber_full", 1.0f, 0.7f},
                         Case{"hang_clamber", 2.0f, 0.5f}, Case{"meleed", 0, -0.8f}}) {
        Clip const* clip = content::demo::findRunnerClip(c.clip);
        ASSERT_NE(clip, nullptr);
        // The same player and node serve all the cases, so the node still holds the end of the
        // previous clip, for example 0.5 up and 0.6 forward. Starting the next clip must bring it
        // back to zero at once, before any time passes.
        player->startAnim(clip->originAnimId, AnimPlayer3D::RESTART);
        float t[3];
        origin->getTranslation(t);
        // The hypotenuse is near zero only if both y and z are, so one check covers the two.
        EXPECT_NEAR(std::hypot(t[1], t[2]), 0, 1e-4f) << c.clip;
        // Jumps straight to the end of the clip, where the whole movement must have been made.
        player->setAnimTime(player->getAnimDuration());
        origin->getTranslation(t);
        EXPECT_NEAR(t[1], c.rise, 1e-4f) << c.clip;
        EXPECT_NEAR(t[2], c.forward, 1e-4f) << c.clip;
    }
}

TEST_F(DemoRunnersTest, TheTexturesAreSixtyFourSquareImages) {
    for (int resource : {40, 75, 76, 77, 78, 79, 80, 81, 127, 128, 132}) {
        ReferenceCountedPointer<m3g::Image2D> image(
            m_stage.engine().getResourceManager()->loadM3GImage2D(resource));
        // Comes after the holder has taken a reference of its own; dropping the loader's first
        // could free the image.
        midp::DECREF(image.get());  // the loader's reference, now the holder's
        ASSERT_NE(image, nullptr) << resource;
        EXPECT_EQ(image->getWidth(), 64);
        EXPECT_EQ(image->getHeight(), 64);
    }
}

TEST(RunnerDataWriter, TheBytesAreTheFilesLayout) {
    // One record of each kind, with different ids in the fields, so that two swapped fields would
    // change the bytes.
    content::RunnerData data;
    data.solos = {{1, 2, 1, true}};
    data.origins = {{3, 4, 5, true, false, -1.5, false}};
    data.blends = {{6, 7, 8, 9}};
    std::vector<uint8_t> const expected = {
        0, 1, 0, 1, 0, 2, 0, 1, 1,                                // solo
        0, 1, 0, 3, 0, 4, 0, 5, 1, 0, 0xFF, 0xFE, 0x80, 0x00, 0,  // origin, rise -1.5
        0, 1, 0, 6, 0, 7, 0, 8, 0, 9,                             // blend
    };
    // Each kind starts with a two-byte count, and ids take two bytes, high byte first. Flags take
    // one byte. The rise is in 16.16 fixed point: -1.5 times 65536 is -98304, or FF FE 80 00.
    EXPECT_EQ(content::writeRunnerData(data), expected);
    EXPECT_EQ(content::resourceIndex(144), std::optional<uint16_t>(122));
    // A resource the index table lacks gives an empty result, not an index that could be mistaken
    // for a real one.
    EXPECT_EQ(content::resourceIndex(19), std::nullopt);
    std::vector<uint8_t> const sets = {0, 1, 0, 2, 0, 3, 0, 200, 0, 74, 0, 90};
    // The pairs follow the two leading numbers in the order given, each value in two bytes.
    EXPECT_EQ(content::writeBlendSets({{{3, 200}, {74, 90}}}), sets);
}

}  // namespace
