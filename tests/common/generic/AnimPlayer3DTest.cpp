// The 3D clip table and its players on a writer-made animated model: a group whose x
// translation is a tenth of the timeline's milliseconds, so the node shows where the player is.
#include "generic/AnimPlayer3D.h"

#include "content/AnimationTableWriter.h"
#include "content/ByteWriter.h"
#include "content/SceneWriter.h"
#include "generic/AnimationManager3D.h"
#include "generic/ResourceManager.h"
#include "microedition/DataInputStream.h"
#include "microedition/m3g/Group.h"
#include "support/ByteStreams.h"
#include "support/GameFolders.h"
#include "support/SceneLoading.h"
#include "support/Strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using content::AnimationClip;
using content::SceneWriter;
namespace scene = content::scene;
using midp::ReferenceCountedPointer;

// A group translated along x from 0 at time 0 to 500 at time 5000 ms.
std::vector<uint8_t> slidingGroupScene() {
    // Each add returns a reference that later objects name, so the controller and keyframes must
    // be written before the track, and the track before the group.
    SceneWriter writer;
    scene::Ref const controller = writer.add(scene::AnimationController());
    scene::Ref const sequence = writer.add(scene::KeyframeSequence::of(
        scene::KeyframeSequence::LINEAR, 5000, {{0, {0, 0, 0}}, {5000, {500, 0, 0}}}));
    scene::Ref const track = writer.add(
        scene::AnimationTrack::of(sequence, controller, scene::AnimationTrack::TRANSLATION));
    scene::Group group;
    group.animationTracks = {track};
    writer.add(group);
    SceneWriter::Output out = writer.write();
    EXPECT_TRUE(out) << out.error;
    return out.bytes;
}

std::vector<AnimationClip> clips() {
    // A frame is 40 ms, as the tests show: frame 10 is 400 ms, and frames 10 to 35 last 25 * 40 =
    // 1000 ms.
    AnimationClip clip;
    clip.startFrame = 10;
    clip.endFrame = 35;
    clip.entries = {{1, 2, 3}, {-4, 5, -6}};
    AnimationClip fromZero;
    fromZero.endFrame = 20;
    AnimationClip empty;
    empty.startFrame = 30;
    empty.endFrame = 30;
    return {clip, fromZero, empty};
}

bool readTable(AnimationManager3D& manager, std::vector<uint8_t> const& bytes) {
    ReferenceCountedPointer<midp::InputStream> stream(testsupport::byteStream(bytes));
    ReferenceCountedPointer<midp::DataInputStream> in(new midp::DataInputStream(stream));
    return manager.loadAnimFile(*in);
}

class Player3D : public testing::Test {
protected:
    Player3D() : m_scene(testsupport::loadBytes(slidingGroupScene())) {
        EXPECT_TRUE(readTable(m_manager, content::writeAnimationTable(clips())));
        m_node = m_scene.as<m3g::Group>(0, 9);
    }

    // Reads the timeline back from the node: x = 50 means 500 ms, which is 100 ms into clip 0, as
    // that begins at 400 ms.
    float x() const {
        float t[3] = {0, 0, 0};
        m_node->getTranslation(t);
        return t[0];
    }

    AnimationManager3D m_manager;
    testsupport::LoadedScene m_scene;
    // Not a counted reference: m_scene keeps the group alive, which is why a later test expects a
    // reference count of 1.
    m3g::Group* m_node = nullptr;
};

TEST_F(Player3D, TheClipTableGivesFramesAndDurations) {
    ASSERT_EQ(m_manager.getNumAnimations(), 3);
    EXPECT_EQ(m_manager.getAnimStartFrame(0), 10);
    EXPECT_EQ(m_manager.getAnimEndFrame(0), 35);
    struct Case {
        int animation;
        int duration;
    };
    // From frame 0, an empty range and ids outside the table all give 0.
    for (Case c : {Case{0, 1000}, Case{1, 0}, Case{2, 0}, Case{3, 0}, Case{-1, 0}})
        EXPECT_EQ(m_manager.getAnimationDuration(c.animation), c.duration) << c.animation;
    EXPECT_EQ(m_manager.getAnimStartFrame(7), 0);

    // Rows 0 to 1024 hold the four cubic Hermite weights at t = row / 1024 in 16.16 fixed point:
    // start value, end value, start tangent, end tangent. At row 512, t is 0.5, so the value
    // weights are 0.5 (32768) and the tangent weights 0.125 and -0.125 (8192 and -8192).
    int const* first = m_manager.getHermiteRow(0);
    int const* middle = m_manager.getHermiteRow(512);
    int const* last = m_manager.getHermiteRow(1024);
    EXPECT_EQ(std::vector<int>(first, first + 4), (std::vector<int>{65536, 0, 0, 0}));
    EXPECT_EQ(std::vector<int>(middle, middle + 4), (std::vector<int>{32768, 32768, 8192, -8192}));
    EXPECT_EQ(std::vector<int>(last, last + 4), (std::vector<int>{0, 65536, 0, 0}));
    EXPECT_EQ(m_manager.getHermiteRow(1025), nullptr);
}

TEST_F(Player3D, StartPosesTheNodeAtTheClipStart) {
    ASSERT_NE(m_node, nullptr);
    ReferenceCountedPointer<AnimPlayer3D> player(new AnimPlayer3D(m_manager));
    EXPECT_EQ(player->getAnimID(), -1);
    EXPECT_FALSE(player->isAnimating());
    player->setNode(m_node);
    // Starting poses the node at once, without an updateAnim call, so the node has to be set first
    // for that. Time counts from the clip start: 0 here while the timeline is at 400 ms.
    player->startAnim(0, AnimPlayer3D::LOOP);
    EXPECT_TRUE(player->isAnimating());
    EXPECT_EQ(player->getAnimID(), 0);
    EXPECT_EQ(player->getAnimTime(), 0);
    EXPECT_EQ(player->getAnimDuration(), 1000);
    EXPECT_FLOAT_EQ(x(), 40.0f);  // 400 ms
    player->updateAnim(100);
    EXPECT_EQ(player->getAnimTime(), 100);
    EXPECT_FLOAT_EQ(x(), 50.0f);
    ReferenceCountedPointer<midp::Class> companion(player->getClass());
    EXPECT_EQ(testsupport::text(companion->getName()), "game.AnimPlayer3D");
    EXPECT_EQ(companion->newInstance(), nullptr);
}

// From 1390 ms in the range 400..1400, one update: where it lands and whether it still runs.
TEST_F(Player3D, PlayersLoopOrClampAtTheirSpeeds) {
    struct Case {
        char const* name;
        int flags;
        // Fixed point with 128 as normal speed: a step of 34 ms becomes 34 * 64 / 128 = 17 at 64
        // and 68 at 256.
        int speed;
        int dt;
        int expectedTime;  // from the clip start
        bool running;
    };
    // Starting at 990, a looping player takes off one clip length on passing the end: 990 + 34 =
    // 1024 gives 24, and 990 + 68 = 1058 gives 58. It is not a modulo: 990 + 3000 = 3990 less 1000
    // is still too far, so the time is held at 1000 and the player keeps running. Without LOOP,
    // passing the end holds it at 1000 and stops it.
    Case const cases[] = {
        {"loop wraps", AnimPlayer3D::LOOP, 128, 34, 24, true},
        {"clamp stops", 0, 128, 34, 1000, false},
        {"inside the range", 0, 128, 5, 995, true},
        {"half speed", 0, 64, 34, 1000, false},
        {"half speed inside", AnimPlayer3D::LOOP, 64, 16, 998, true},
        {"double speed wraps", AnimPlayer3D::LOOP, 256, 34, 58, true},
        {"step longer than the clip", AnimPlayer3D::LOOP, 128, 3000, 1000, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ReferenceCountedPointer<AnimPlayer3D> player(new AnimPlayer3D(m_manager));
        player->setNode(m_node);
        player->setSpeed(c.speed);
        player->startAnim(0, c.flags);
        player->setAnimTime(990);
        player->updateAnim(c.dt);
        EXPECT_EQ(player->getAnimTime(), c.expectedTime);
        EXPECT_EQ(player->isAnimating(), c.running);
        EXPECT_FLOAT_EQ(x(), (400 + c.expectedTime) / 10.0f);
    }
}

TEST_F(Player3D, AStoppedClipStaysUntilRestarted) {
    ReferenceCountedPointer<AnimPlayer3D> player(new AnimPlayer3D(m_manager));
    player->setNode(m_node);
    player->startAnim(0, 0);
    player->setAnimTime(990);
    player->updateAnim(34);
    ASSERT_FALSE(player->isAnimating());
    player->updateAnim(500);
    EXPECT_EQ(player->getAnimTime(), 1000);

    // The same clip without restart keeps its (clamped) time and takes the new loop bit.
    player->startAnim(0, AnimPlayer3D::LOOP);
    EXPECT_TRUE(player->isAnimating());
    EXPECT_EQ(player->getAnimTime(), 1000);
    // The time rests exactly on the end until this step: 1000 + 34 = 1034 wraps to 34.
    player->updateAnim(34);
    EXPECT_EQ(player->getAnimTime(), 34);

    player->startAnim(0, AnimPlayer3D::RESTART);
    EXPECT_EQ(player->getAnimTime(), 0);
    // Time that passes during a pause is lost: after resuming, the player goes on from 0 and does
    // not catch up on the 100 ms.
    player->setAnimating(false);
    player->updateAnim(100);
    EXPECT_EQ(player->getAnimTime(), 0);
    player->setAnimating(true);
    player->updateAnim(100);
    EXPECT_EQ(player->getAnimTime(), 100);

    // Another clip starts from its own start; ids outside the table change nothing.
    player->startAnim(1, 0);
    EXPECT_EQ(player->getAnimTime(), 0);
    EXPECT_EQ(player->getAnimDuration(), 800);  // the player's own range, frame 0 or not
    for (int id : {-1, 3})
        player->startAnim(id, AnimPlayer3D::RESTART);
    EXPECT_EQ(player->getAnimID(), 1);
}

TEST_F(Player3D, APlayerWithoutANodeKeepsTime) {
    ReferenceCountedPointer<AnimPlayer3D> player(new AnimPlayer3D(m_manager));
    player->startAnim(0, AnimPlayer3D::LOOP);
    player->updateAnim(300);
    EXPECT_EQ(player->getAnimTime(), 300);
    player->setNode(m_node);
    player->setNode(nullptr);
    // setNode takes a reference and gives it up when the node is replaced, here by null.
    EXPECT_EQ(m_node->getRefCount(), 1);  // only the scene holds it again
    player->setSpeed(0);
    // At speed 0 the duration reads 0 although clip 0 has a range, so a zero does not prove that a
    // clip is empty.
    EXPECT_EQ(player->getAnimDuration(), 0);
}

TEST(AnimationTableFile, TheBundleFileAndBadTables) {
    testsupport::GameFolders folders;
    AnimationManager3D manager;
    ResourceManager resources;
    EXPECT_FALSE(manager.loadAnimFile(resources));  // no file
    std::vector<uint8_t> const good = content::writeAnimationTable(clips());
    folders.bundle().write("res/anim3d.bin", std::string(good.begin(), good.end()));
    EXPECT_TRUE(manager.loadAnimFile(resources));
    EXPECT_EQ(manager.getNumAnimations(), 3);

    content::ByteWriter negativeEntries;  // a negative entry count reads as no entries
    // Fields in reading order: clip count, start frame, end frame, one byte, entry count. With -3
    // entries the clip itself still loads.
    negativeEntries.i16(1);
    negativeEntries.i16(1);
    negativeEntries.i16(5);
    negativeEntries.u8(0);
    negativeEntries.i16(-3);
    struct Case {
        char const* name;
        std::vector<uint8_t> bytes;
        int animations;
    };
    // Values are big-endian 16-bit, so 0xFF 0xFE is -2 and 0x7F 0xFF is 32767. In "count past the
    // end" one whole clip follows the count, yet no clips result: a broken table is dropped as a
    // whole.
    std::vector<Case> const cases = {
        {"empty", {}, 0},
        {"negative count", {0xFF, 0xFE}, 0},
        {"count past the end", {0x7F, 0xFF, 0, 1, 0, 2, 0, 0, 0}, 0},
        {"cut in the entries", {good.begin(), good.end() - 2}, 0},
        {"entries past the end", {0, 1, 0, 1, 0, 2, 0, 0x7F, 0xFF}, 0},
        {"negative entry count", negativeEntries.data(), 1},
    };
    // The manager is reused and still holds three clips from the bundle, so the first case also
    // proves that a failed load clears the old table.
    for (Case const& c : cases) {
        EXPECT_EQ(readTable(manager, c.bytes), c.animations > 0) << c.name;
        EXPECT_EQ(manager.getNumAnimations(), c.animations) << c.name;
    }
}

}  // namespace
