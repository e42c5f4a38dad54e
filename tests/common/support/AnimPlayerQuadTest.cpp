// The quad animation player on bare quad records: keys, directions, ranges, loops and the
// state every play call leaves behind.
#include "support/AnimPlayerQuad.h"

#include "support/QuadManager.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// One attribute (a quad's width) over keys of the given durations and values.
struct OneAttribute {
    QuadMesh mesh;
    AnimPlayerQuad player{nullptr, 7};

    OneAttribute(std::vector<int> const& durations, std::vector<int> const& values,
                 int kind = AnimPlayerQuad::KIND_WIDTH) {
        player.setNumAttributes(1);
        player.setupAttribute(0, &mesh, kind);
        player.setNumKeyframes(static_cast<int>(durations.size()));
        for (size_t k = 0; k < durations.size(); ++k) {
            player.setKeyframeTime(static_cast<int>(k), durations[k]);
            player.setAttribValue(0, static_cast<int>(k), values[k]);
        }
    }
};

// The animation's three keys: 100, 100, 0 ms and values 0, 1.0, 2.0.
OneAttribute threeKeys() {
    return OneAttribute({100, 100, 0}, {0, 0x10000, 0x20000});
}

TEST(AnimPlayerQuad, PlaysForwardInterpolatingAndStopsOnTheLastKey) {
    OneAttribute a = threeKeys();
    a.player.playAnim(0);
    EXPECT_TRUE(a.player.isAnimatingForward());
    EXPECT_EQ(a.mesh.width, 0);

    a.player.update(150);
    EXPECT_EQ(a.mesh.width, 0x18000);
    EXPECT_EQ(a.player.getCurrentKeyframe(), 1);
    EXPECT_TRUE(a.mesh.dirty);

    a.player.update(100);
    EXPECT_FALSE(a.player.isAnimating());
    EXPECT_EQ(a.player.getCurrentKeyframe(), 2);
    EXPECT_EQ(a.player.getElapsed(), 0);
    EXPECT_EQ(a.mesh.width, 0x20000);
}

TEST(AnimPlayerQuad, LoopWrapsToTheRangeStart) {
    OneAttribute a = threeKeys();
    a.player.playAnim(AnimPlayerQuad::FLAG_LOOP);
    a.player.update(250);
    EXPECT_TRUE(a.player.isAnimating());
    EXPECT_EQ(a.player.getCurrentKeyframe(), 0);
    EXPECT_EQ(a.player.getElapsed(), 50);
    EXPECT_EQ(a.mesh.width, 0x8000);
    // Many turns in one step land where the turns alone would have.
    a.player.update(200 * 1000 + 25);
    EXPECT_EQ(a.player.getElapsed(), 75);
    EXPECT_EQ(a.mesh.width, 0xC000);
}

TEST(AnimPlayerQuad, ReverseRunsFromTheLastKeyReportingTheKeyAbove) {
    OneAttribute a = threeKeys();
    a.player.playAnimReverse(0);
    EXPECT_TRUE(a.player.isAnimatingBackward());
    EXPECT_EQ(a.mesh.width, 0x20000);
    a.player.update(50);
    // 50 ms below key 2: between keys 1 and 2, reported as key 2.
    EXPECT_EQ(a.player.getCurrentKeyframe(), 2);
    EXPECT_EQ(a.mesh.width, 0x18000);
    a.player.update(149);
    EXPECT_EQ(a.player.getCurrentKeyframe(), 1);
    EXPECT_EQ(a.mesh.width, 0x28F);  // 1 ms above key 0: 65536 / 100, truncated
    a.player.update(1);
    EXPECT_EQ(a.player.getCurrentKeyframe(), 0);
    EXPECT_EQ(a.mesh.width, 0);
    // Resting on key 0 it still plays until the next step finds nothing left.
    EXPECT_TRUE(a.player.isAnimating());
    a.player.update(1);
    EXPECT_FALSE(a.player.isAnimating());
    EXPECT_EQ(a.mesh.width, 0);
}

TEST(AnimPlayerQuad, PlayingAgainWithoutRestartKeepsThePosition) {
    OneAttribute a = threeKeys();
    a.player.playAnim(0);
    a.player.update(130);
    a.player.playAnim(AnimPlayerQuad::FLAG_LOOP);
    EXPECT_EQ(a.player.getCurrentKeyframe(), 1);
    EXPECT_EQ(a.player.getElapsed(), 30);
    a.player.playAnim(AnimPlayerQuad::FLAG_RESTART);
    EXPECT_EQ(a.player.getCurrentKeyframe(), 0);
    EXPECT_EQ(a.player.getElapsed(), 0);
    EXPECT_EQ(a.mesh.width, 0);
}

TEST(AnimPlayerQuad, PlayToTheCurrentKeyLeavesItIdle) {
    OneAttribute a = threeKeys();
    a.player.snapToFrame(1);
    a.player.playAnimTo(1);
    EXPECT_FALSE(a.player.isAnimating());
    a.player.playAnimTo(2);
    EXPECT_TRUE(a.player.isAnimatingForward());
    a.player.update(40);
    a.player.playAnimTo(1);
    // Back from 40 ms past key 1: the range starts at the key above the position.
    EXPECT_TRUE(a.player.isAnimatingBackward());
    a.player.update(40);
    a.player.update(1);
    EXPECT_FALSE(a.player.isAnimating());
    EXPECT_EQ(a.player.getCurrentKeyframe(), 1);
    EXPECT_EQ(a.mesh.width, 0x10000);
}

TEST(AnimPlayerQuad, PlayAcrossContinuesFromInsideTheRangeOrRestarts) {
    OneAttribute a({100, 100, 100, 0}, {0, 0x10000, 0x20000, 0x30000});
    a.player.snapToFrame(1);
    a.player.playAnimAcross(0, 0, 3);
    EXPECT_EQ(a.player.getCurrentKeyframe(), 1);  // inside [0, 3): continues
    a.player.playAnimAcross(AnimPlayerQuad::FLAG_RESTART, 0, 3);
    EXPECT_EQ(a.player.getCurrentKeyframe(), 0);
    a.player.playAnimAcross(0, 3, 2);  // outside [2, 3): restarts at 3, backward
    EXPECT_TRUE(a.player.isAnimatingBackward());
    EXPECT_EQ(a.mesh.width, 0x30000);
    a.player.update(25);
    EXPECT_EQ(a.mesh.width, 0x2C000);
}

TEST(AnimPlayerQuad, SnapToTimeBeforeTheStartWrapsOnlyWhenLooping) {
    for (bool loop : {true, false}) {
        OneAttribute a = threeKeys();
        a.player.playAnim(loop ? AnimPlayerQuad::FLAG_LOOP : 0);
        a.player.update(10);
        a.player.stopAnim();
        a.player.snapToTime(-40);
        // Looping: 40 ms before key 2, i.e. 60 ms past key 1. Else: the start key.
        EXPECT_EQ(a.mesh.width, loop ? 0x10000 + 0x10000 * 60 / 100 : 0) << loop;
        EXPECT_FALSE(a.player.isAnimating()) << loop;
        // The direction and range are as before: a forward play runs to key 2.
        a.player.playAnim(0);
        EXPECT_TRUE(a.player.isAnimatingForward()) << loop;
    }
}

TEST(AnimPlayerQuad, SnapToTimeMeasuresFromTheRangeStart) {
    OneAttribute a({2048, 0}, {0, 2048 << 16});
    for (int pixels : {0, 1, 640, 2047, 2048, 5000}) {
        a.player.snapToTime(pixels);
        EXPECT_EQ(a.mesh.width, std::min(pixels, 2048) << 16) << pixels;
        EXPECT_FALSE(a.player.isAnimating());
    }
}

TEST(AnimPlayerQuad, WritesEachKindIntoItsField) {
    QuadMesh mesh;
    AnimPlayerQuad player(nullptr, 0);
    player.setNumAttributes(AnimPlayerQuad::KIND_COUNT);
    for (int kind = 0; kind < AnimPlayerQuad::KIND_COUNT; ++kind)
        player.setupAttribute(kind, &mesh, kind);
    player.setNumKeyframes(1);
    for (int kind = 0; kind < AnimPlayerQuad::KIND_COUNT; ++kind)
        player.setAttribValue(kind, 0, (kind + 1) << 16);
    player.snapToFrame(0);
    EXPECT_EQ(mesh.offsetX, 1 << 16);
    EXPECT_EQ(mesh.offsetY, 2 << 16);
    EXPECT_EQ(mesh.width, 3 << 16);
    EXPECT_EQ(mesh.height, 4 << 16);
    EXPECT_EQ(mesh.alpha, 5 << 16);
    EXPECT_EQ(mesh.rotation, 6 << 16);
}

TEST(AnimPlayerQuad, KeysOutsideTheAnimationAreIgnored) {
    OneAttribute a = threeKeys();
    a.player.snapToFrame(1);
    a.player.snapToFrame(3);
    a.player.snapToFrame(-1);
    a.player.playAnimTo(7);
    a.player.playAnimAcross(0, 0, 9);
    a.player.snapToTime(5, 10);
    EXPECT_FALSE(a.player.isAnimating());
    EXPECT_EQ(a.player.getCurrentKeyframe(), 1);
    EXPECT_EQ(a.mesh.width, 0x10000);

    AnimPlayerQuad empty(nullptr, 0);
    empty.playAnim(AnimPlayerQuad::FLAG_LOOP);
    empty.playAnimReverse(0);
    empty.update(100);
    EXPECT_FALSE(empty.isAnimating());
    EXPECT_EQ(empty.getLastKeyframeIndex(), -1);
}

// Ranges that take no time, and steps against the direction, neither hang nor divide by zero
// nor carry a value past its keys.
TEST(AnimPlayerQuad, ZeroLengthLoopsAndBackwardStepsStayOnTheirKeys) {
    OneAttribute still({0, 0, 0}, {0x10000, 0x20000, 0x30000});
    still.player.playAnim(AnimPlayerQuad::FLAG_LOOP);
    still.player.update(100);
    EXPECT_FALSE(still.player.isAnimating());
    EXPECT_EQ(still.mesh.width, 0x30000);
    still.player.playAnimReverse(AnimPlayerQuad::FLAG_LOOP);
    still.player.update(100);
    EXPECT_FALSE(still.player.isAnimating());
    EXPECT_EQ(still.mesh.width, 0x10000);

    OneAttribute a({100, 0}, {0x10000, 0x20000});
    a.player.playAnim(0);
    a.player.update(-30);
    EXPECT_EQ(a.mesh.width, 0x10000);
    a.player.update(INT_MIN);
    a.player.update(INT_MAX);
    a.player.snapToTime(INT_MIN);
    EXPECT_GE(a.mesh.width, 0x10000);
    EXPECT_LE(a.mesh.width, 0x20000);
}

}  // namespace
