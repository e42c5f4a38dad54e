/*
 * Checks keyframe sampling: the value for a time under each interpolation and repeat mode, and
 * what happens with bad input. Keyframe tables go through build, which makes a sequence, and
 * sampleAt, which fills an output with a marker before sampling so that an untouched output can be
 * told from a written one. The large test runs a table of cases on fresh sequences. The later ones
 * change a sequence between samples, to show that refused calls leave it alone and accepted ones
 * take effect at the next sample.
 */
#include "microedition/m3g/KeyframeSequence.h"
#include "support/SceneGraph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using m3g::KeyframeSequence;
using midp::ReferenceCountedPointer;
using testsupport::makeSequence;

namespace {

constexpr int LINEAR = KeyframeSequence::LINEAR;
constexpr int SLERP = KeyframeSequence::SLERP;
constexpr int SPLINE = KeyframeSequence::SPLINE;
constexpr int SQUAD = KeyframeSequence::SQUAD;
constexpr int STEP = KeyframeSequence::STEP;
constexpr int CONSTANT = KeyframeSequence::CONSTANT;
constexpr int LOOP = KeyframeSequence::LOOP;

// values[i] belongs to times[i], and the rows have one length, the component count.
struct KeyframeTable {
    std::vector<int> times;
    std::vector<std::vector<float>> values;
    // Both ends are inclusive keyframe indices.
    int validFirst = -1;  // -1: the whole sequence
    int validLast = -1;
};

// Three keyframes, unevenly valued, evenly timed.
KeyframeTable const kEven = {{0, 500, 1000}, {{0}, {10}, {30}}};
// Two keyframes in a 1000 ms loop.
KeyframeTable const kHalf = {{0, 500}, {{0}, {100}}};
// Segments of 100 and 300 ms.
KeyframeTable const kUneven = {{0, 100, 400}, {{0}, {10}, {40}}};
// The middle two of four keyframes are valid.
KeyframeTable const kInner = {{0, 100, 300, 600}, {{1}, {2}, {4}, {8}}, 1, 2};
// Two keyframes share a time.
KeyframeTable const kShared = {{0, 100, 100, 200}, {{0}, {1}, {5}, {6}}};
// Quaternions with the scalar part last. Halfway, the slerp cases expect 0, 0, 0.5, 0.5: a plain
// weighted sum, not scaled back to unit length.
KeyframeTable const kQuarter = {{0, 100}, {{0, 0, 0, 1}, {0, 0, 1, 0}}};
// The second key is the first one negated, so both are the same rotation. Slerp flips a sign when
// the dot product is negative; a plain blend would pass through zero halfway.
KeyframeTable const kOpposite = {{0, 100}, {{0, 0, 0, 1}, {0, 0, 0, -1}}};
KeyframeTable const kVector = {{0, 100}, {{1, 2, 3}, {3, 6, 9}}};

// Keyframe i lies at 10 * i ms with value i, so the expected sample is the time divided by ten:
// 137 ms gives 13.7, between keyframes 13 and 14.
KeyframeTable ramp(int count) {
    KeyframeTable table;
    for (int i = 0; i < count; ++i) {
        table.times.push_back(10 * i);
        table.values.push_back({static_cast<float>(i)});
    }
    return table;
}

// Returns a bare pointer; the callers put it straight into a ReferenceCountedPointer.
KeyframeSequence* build(KeyframeTable const& table, int interpolation, int repeatMode,
                        int duration) {
    KeyframeSequence* sequence =
        makeSequence(interpolation, repeatMode, duration, table.times, table.values);
    // validLast is read only when validFirst is set, so a table must give both or neither.
    if (table.validFirst >= 0)
        sequence->setValidRange(table.validFirst, table.validLast);
    return sequence;
}

// The fill value stays in the output wherever sample writes nothing. Tests of refused sampling
// pass -7, a value none of their keyframes could produce.
std::vector<float> sampleAt(KeyframeSequence* sequence, float time, float fill = 0) {
    std::vector<float> out(static_cast<size_t>(sequence->getComponentCount()), fill);
    sequence->sample(time, 0, out.data());
    return out;
}

}  // namespace

// Looped times are first brought into 0 to duration. With kEven and a duration of 1500, time 1250
// lies halfway between the last keyframe (30 at 1000) and the first one a loop later (0 at 1500),
// giving 15. Time -100 becomes 1400, four fifths along, giving 6. With the valid range of kInner
// the wrap runs from 300 to 1100 ms, so 50 counts as 1050 and gives 4 - 2 * 750 / 800 = 2.125.
TEST(KeyframeSequence, SamplesEveryInterpolationAndRepeatMode) {
    struct Case {
        char const* name;
        // Held by reference, so a table must outlive the cases; that is why the ramp is a named
        // local declared before them.
        KeyframeTable const& table;
        int interpolation;
        int repeatMode;
        int duration;
        float time;
        std::vector<float> expected;
    };
    KeyframeTable const many = ramp(20);
    // The spline numbers are Hermite curves. Halfway through a segment the value is the mean of
    // its ends plus (start tangent - end tangent) / 8. In kEven the middle tangent is (30 - 0) / 2
    // = 15 and a clamped end has 0, so 250 gives 5 - 15 / 8 = 3.125. Looped, the first tangent is
    // (10 - 30) / 2 = -10, giving 5 - 25 / 8 = 1.875. In kUneven the middle tangent of 20 is
    // scaled by 2 * 100 / 400 for the short segment and 2 * 300 / 400 for the long one, making 10
    // and 30.
    Case const cases[] = {
        {"linear before the first keyframe", kEven, LINEAR, CONSTANT, 1500, -100, {0}},
        {"linear on the first keyframe", kEven, LINEAR, CONSTANT, 1500, 0, {0}},
        {"linear between keyframes", kEven, LINEAR, CONSTANT, 1500, 250, {5}},
        {"linear on a middle keyframe", kEven, LINEAR, CONSTANT, 1500, 500, {10}},
        {"linear in the second segment", kEven, LINEAR, CONSTANT, 1500, 750, {20}},
        {"linear on the last keyframe", kEven, LINEAR, CONSTANT, 1500, 1000, {30}},
        {"linear after the last keyframe", kEven, LINEAR, CONSTANT, 1500, 5000, {30}},
        {"step holds the segment start", kEven, STEP, CONSTANT, 1500, 499.9f, {0}},
        {"step on a keyframe", kEven, STEP, CONSTANT, 1500, 500, {10}},
        {"step before the first keyframe", kEven, STEP, CONSTANT, 1500, -5, {0}},
        {"step after the last keyframe", kEven, STEP, CONSTANT, 1500, 2000, {30}},
        {"loop: the wrap segment", kEven, LINEAR, LOOP, 1500, 1250, {15}},
        {"loop: wraps past the duration", kEven, LINEAR, LOOP, 1500, 1750, {5}},
        {"loop: keeps the fraction", kEven, LINEAR, LOOP, 1500, 3250.5f, {5.01f}},
        {"loop: negative time lies in the wrap segment", kEven, LINEAR, LOOP, 1500, -100, {6}},
        {"loop: on a keyframe", kEven, LINEAR, LOOP, 1500, 500, {10}},
        {"loop: step in the wrap segment", kEven, STEP, LOOP, 1500, 1250, {30}},
        {"loop: step after wrapping", kEven, STEP, LOOP, 1500, 1600, {0}},
        {"loop of two: 1250.5 samples as 250.5", kHalf, LINEAR, LOOP, 1000, 1250.5f, {50.1f}},
        {"loop of two: towards the first keyframe", kHalf, LINEAR, LOOP, 1000, 800, {40}},
        {"loop of two: negative time", kHalf, LINEAR, LOOP, 1000, -100, {20}},
        {"spline: zero tangent at the clamped start", kEven, SPLINE, CONSTANT, 1500, 250, {3.125f}},
        {"spline: zero tangent at the clamped end", kEven, SPLINE, CONSTANT, 1500, 750, {21.875f}},
        {"spline on a keyframe", kEven, SPLINE, CONSTANT, 1500, 500, {10}},
        {"spline before the first keyframe", kEven, SPLINE, CONSTANT, 1500, -1, {0}},
        {"spline after the last keyframe", kEven, SPLINE, CONSTANT, 1500, 1200, {30}},
        {"spline loop: last and second neighbour the first",
         kEven,
         SPLINE,
         LOOP,
         1500,
         250,
         {1.875f}},
        {"spline loop: the wrap segment", kEven, SPLINE, LOOP, 1500, 1250, {15.625f}},
        {"spline loop: wraps past the duration", kEven, SPLINE, LOOP, 1500, 1750, {1.875f}},
        {"spline: tangents scale with segment lengths", kUneven, SPLINE, CONSTANT, 0, 50, {3.75f}},
        {"spline: the longer segment", kUneven, SPLINE, CONSTANT, 0, 250, {28.75f}},
        {"squad is the spline", kEven, SQUAD, CONSTANT, 1500, 750, {21.875f}},
        {"squad loop", kEven, SQUAD, LOOP, 1500, 250, {1.875f}},
        {"squad on a keyframe", kEven, SQUAD, CONSTANT, 1500, 500, {10}},
        {"squad after the last keyframe", kEven, SQUAD, CONSTANT, 1500, 1200, {30}},
        {"valid range: before it", kInner, LINEAR, CONSTANT, 0, 50, {2}},
        {"valid range: inside it", kInner, LINEAR, CONSTANT, 0, 200, {3}},
        {"valid range: after it", kInner, LINEAR, CONSTANT, 0, 500, {4}},
        {"valid range loop: the wrap segment", kInner, LINEAR, LOOP, 1000, 700, {3}},
        {"valid range step: before it", kInner, STEP, CONSTANT, 0, 50, {2}},
        {"valid range step: inside it", kInner, STEP, CONSTANT, 0, 250, {2}},
        {"valid range step: after it", kInner, STEP, CONSTANT, 0, 700, {4}},
        {"valid range spline: before it", kInner, SPLINE, CONSTANT, 0, 50, {2}},
        {"valid range spline: clamped ends", kInner, SPLINE, CONSTANT, 0, 200, {3}},
        {"valid range spline: after it", kInner, SPLINE, CONSTANT, 0, 700, {4}},
        {"valid range loop: before the first valid keyframe",
         kInner,
         LINEAR,
         LOOP,
         1000,
         50,
         {2.125f}},
        {"shared time: the last of them", kShared, LINEAR, CONSTANT, 0, 100, {5}},
        {"shared time: after them", kShared, LINEAR, CONSTANT, 0, 150, {5.5f}},
        {"shared time: before them", kShared, LINEAR, CONSTANT, 0, 99, {0.99f}},
        {"search over many keyframes", many, LINEAR, CONSTANT, 0, 137, {13.7f}},
        {"search near the end", many, LINEAR, CONSTANT, 0, 189.5f, {18.95f}},
        {"search at the start", many, LINEAR, CONSTANT, 0, 0, {0}},
        {"slerp halfway", kQuarter, SLERP, CONSTANT, 0, 50, {0, 0, 0.5f, 0.5f}},
        {"slerp takes the short way", kOpposite, SLERP, CONSTANT, 0, 50, {0, 0, 0, 1}},
        {"slerp on the first keyframe", kQuarter, SLERP, CONSTANT, 0, 0, {0, 0, 0, 1}},
        {"slerp before the first keyframe", kQuarter, SLERP, CONSTANT, 0, -10, {0, 0, 0, 1}},
        {"slerp after the last keyframe", kQuarter, SLERP, CONSTANT, 0, 500, {0, 0, 1, 0}},
        {"slerp loop: on the last keyframe", kQuarter, SLERP, LOOP, 400, 100, {0, 0, 1, 0}},
        {"slerp loop: the wrap segment", kQuarter, SLERP, LOOP, 400, 250, {0, 0, 0.5f, 0.5f}},
        {"slerp loop: wraps past the duration",
         kQuarter,
         SLERP,
         LOOP,
         400,
         425,
         {0, 0, 0.25f, 0.75f}},
        {"slerp loop: the wrap segment takes the short way",
         kOpposite,
         SLERP,
         LOOP,
         400,
         250,
         {0, 0, 0, -1}},
        {"linear vectors", kVector, LINEAR, CONSTANT, 0, 50, {2, 4, 6}},
        {"unknown interpolation writes nothing", kEven, 0, CONSTANT, 1500, 250, {-7}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        ReferenceCountedPointer<KeyframeSequence> sequence(
            build(c.table, c.interpolation, c.repeatMode, c.duration));
        // An unknown interpolation must leave -7 in place, which is what the last case expects.
        std::vector<float> const out = sampleAt(sequence, c.time, -7);
        // Stops before the loop below could index past the expected values.
        ASSERT_EQ(out.size(), c.expected.size());
        for (size_t k = 0; k < out.size(); ++k)
            EXPECT_NEAR(out[k], c.expected[k], 1e-4f) << k;
    }
}

TEST(KeyframeSequence, ConstructorAndAccessors) {
    ReferenceCountedPointer<KeyframeSequence> sequence(new KeyframeSequence(3, 2, LINEAR));
    EXPECT_EQ(sequence->getKeyframeCount(), 3);
    EXPECT_EQ(sequence->getComponentCount(), 2);
    EXPECT_EQ(sequence->getInterpolationType(), LINEAR);
    // Without further calls a sequence clamps at its ends, has duration 0 and counts all its
    // keyframes as valid, here 0 to 2.
    EXPECT_EQ(sequence->getRepeatMode(), CONSTANT);
    EXPECT_EQ(sequence->getDuration(), 0);
    EXPECT_EQ(sequence->getValidRangeFirst(), 0);
    EXPECT_EQ(sequence->getValidRangeLast(), 2);

    midp::array<float> value(2);
    value[0] = 4;
    value[1] = 5;
    sequence->setKeyframe(1, 70, value);
    EXPECT_EQ(sequence->getKeyframeTime(1), 70);
    // This form gives the stored row itself; the form with a second argument copies the row into
    // the caller's array.
    EXPECT_EQ(sequence->getKeyframeValue(1)[1], 5);
    midp::array<float> copy(2);
    sequence->getKeyframeValue(1, copy);
    EXPECT_EQ(copy[0], 4);
}

TEST(KeyframeSequence, IndicesOutsideTheSequenceAreIgnored) {
    ReferenceCountedPointer<KeyframeSequence> sequence(build(kEven, LINEAR, CONSTANT, 0));
    float const value[1] = {99};
    // Three keyframes have indices 0 to 2, so 3 is the first one outside.
    sequence->setKeyframe(3, 5, value);
    sequence->setKeyframe(-1, 5, value);
    sequence->setKeyframeValue(0, nullptr);
    // A time of -1 and a null row are the answers for a bad index.
    EXPECT_EQ(sequence->getKeyframeTime(3), -1);
    EXPECT_EQ(sequence->getKeyframeTime(-1), -1);
    EXPECT_EQ(sequence->getKeyframeValue(3), nullptr);
    float out = -1;
    sequence->getKeyframeValue(-1, &out);
    // The copying form has no return value to signal with; it leaves the output as it was.
    EXPECT_EQ(out, -1);
    midp::array<float> empty;
    // An array shorter than the component count is refused like a null value, so keyframe 0 keeps
    // its 0.
    sequence->setKeyframe(0, 0, empty);
    EXPECT_EQ(sampleAt(sequence, 1000)[0], 30);
    EXPECT_EQ(sampleAt(sequence, 0)[0], 0);
}

TEST(KeyframeSequence, ValidRangeOutsideTheKeyframesSamplesNothing) {
    ReferenceCountedPointer<KeyframeSequence> sequence(build(kEven, LINEAR, CONSTANT, 0));
    // The range is stored as given and judged when sampling: one that reaches outside the
    // keyframes on either side writes nothing, and a good range makes the sequence usable again.
    sequence->setValidRange(0, 3);
    EXPECT_EQ(sampleAt(sequence, 250, -7)[0], -7);
    sequence->setValidRange(-1, 2);
    EXPECT_EQ(sampleAt(sequence, 250, -7)[0], -7);
    sequence->setValidRange(0, 2);
    EXPECT_EQ(sampleAt(sequence, 250, -7)[0], 5);

    // Shrinking the keyframes leaves the old range pointing past them.
    sequence->setKeyframeSize(2, 1);
    // The range is still 0 to 2 while only keyframes 0 and 1 remain.
    EXPECT_EQ(sampleAt(sequence, 250, -7)[0], -7);
}

TEST(KeyframeSequence, EmptyOrUnconfiguredSequenceSamplesNothing) {
    ReferenceCountedPointer<KeyframeSequence> sequence(new KeyframeSequence());
    float out = -7;
    sequence->sample(10, 0, &out);
    EXPECT_EQ(out, -7);
    // The scalar form has no output to leave alone, so it returns 0 when there is nothing to
    // sample.
    EXPECT_EQ(sequence->sample(10, 0), 0);
    // The size comes first, since setKeyframe ignores an index outside the current count. With one
    // keyframe, any later time clamps to its value.
    sequence->setKeyframeSize(1, 1);
    sequence->setInterpolation(LINEAR);
    float const value[1] = {3};
    sequence->setKeyframe(0, 0, value);
    EXPECT_EQ(sequence->sample(10, 0), 3);
}

TEST(KeyframeSequence, BadSizesAreIgnored) {
    ReferenceCountedPointer<KeyframeSequence> sequence(build(kEven, LINEAR, CONSTANT, 0));
    sequence->setKeyframeSize(-1, 1);
    sequence->setKeyframeSize(1, -4);
    // The count alone fits an int, but count times components does not.
    sequence->setKeyframeSize(std::numeric_limits<int>::max(), 4);
    // Refused sizes also keep the old keyframes, so 750 still gives 20.
    EXPECT_EQ(sequence->getKeyframeCount(), 3);
    EXPECT_EQ(sequence->getComponentCount(), 1);
    EXPECT_EQ(sampleAt(sequence, 750)[0], 20);

    // No components: sampling copies nothing (not even from a null row).
    ReferenceCountedPointer<KeyframeSequence> noComponents(new KeyframeSequence(2, 0, STEP));
    float untouched = -7;
    noComponents->sample(0, 0, &untouched);
    EXPECT_EQ(untouched, -7);

    // A negative count in the constructor leaves no keyframes, and sampling writes nothing.
    ReferenceCountedPointer<KeyframeSequence> negative(new KeyframeSequence(-2, 3, LINEAR));
    EXPECT_EQ(negative->getKeyframeCount(), 0);
    float out[3] = {-7, -7, -7};
    negative->sample(0, 0, out);
    EXPECT_EQ(out[0], -7);
}

TEST(KeyframeSequence, OutputTooShortOrWrongShapeGetsNothing) {
    ReferenceCountedPointer<KeyframeSequence> sequence(build(kVector, LINEAR, CONSTANT, 0));
    midp::array<float> shortOut(2);
    shortOut[0] = -7;
    // Two floats cannot hold three components. Nothing is written, not even the part that would
    // fit.
    sequence->sample(50, 0, shortOut);
    EXPECT_EQ(shortOut[0], -7);
    midp::array<float> out(3);
    sequence->sample(50, 0, out);
    // Halfway from 3 to 9.
    EXPECT_EQ(out[2], 6);
    EXPECT_EQ(sequence->sample(50, 0), 0) << "the scalar form needs one component";
}

TEST(KeyframeSequence, ExtremeTimesAndZeroLoopDurationAreSafe) {
    ReferenceCountedPointer<KeyframeSequence> clamped(build(kEven, SPLINE, CONSTANT, 0));
    // These times are far beyond the range of an int, yet still clamp to the last and first
    // keyframes.
    EXPECT_EQ(sampleAt(clamped, 1e30f)[0], 30);
    EXPECT_EQ(sampleAt(clamped, -1e30f)[0], 0);
    // No particular value is promised for NaN, only a finite one.
    EXPECT_TRUE(std::isfinite(sampleAt(clamped, std::numeric_limits<float>::quiet_NaN())[0]));

    // A duration of 0 gives no period to wrap by, so only a finite result is asked for.
    ReferenceCountedPointer<KeyframeSequence> looped(build(kEven, LINEAR, LOOP, 0));
    EXPECT_TRUE(std::isfinite(sampleAt(looped, 2000)[0]));
    looped->setDuration(1500);
    // 1000250 is 666 loops of 1500 plus 1250, halfway through the wrap segment.
    EXPECT_NEAR(sampleAt(looped, 1000250)[0], 15, 1e-4f);
    EXPECT_TRUE(std::isfinite(sampleAt(looped, 1e30f)[0]));
}

TEST(KeyframeSequence, ChangesRebuildTheCaches) {
    ReferenceCountedPointer<KeyframeSequence> sequence(build(kEven, SPLINE, CONSTANT, 1500));
    // Sampling before the changes matters: tangents computed now would give wrong results below if
    // they were kept.
    EXPECT_NEAR(sampleAt(sequence, 250)[0], 3.125f, 1e-5f);
    float const value[1] = {50};
    sequence->setKeyframeValue(2, value);  // the middle keyframe's tangent grows to 25
    // The mean is still 5, and 5 - 25 / 8 = 1.875.
    EXPECT_NEAR(sampleAt(sequence, 250)[0], 1.875f, 1e-5f);

    sequence->setInterpolation(LINEAR);
    sequence->setKeyframeTime(1, 250);
    // The middle keyframe now lies at 250 itself; at its old time of 500 the result would be 5.
    EXPECT_NEAR(sampleAt(sequence, 250)[0], 10, 1e-5f);
    sequence->setRepeatMode(LOOP);
    // The wrap segment runs from 50 at 1000 to 0 at 1500, so 1250 is halfway.
    EXPECT_NEAR(sampleAt(sequence, 1250)[0], 25, 1e-5f);
    sequence->setDuration(2000);
    // The longer loop stretches the wrap segment to 1000 ms, and 1250 is a quarter of the way
    // along it.
    EXPECT_NEAR(sampleAt(sequence, 1250)[0], 50 * 0.75f, 1e-5f);

    sequence->setKeyframeSize(2, 2);
    float const a[2] = {0, 10};
    float const b[2] = {10, 30};
    sequence->setKeyframe(0, 0, a);
    sequence->setKeyframe(1, 100, b);
    // Shrinking does not adjust the range, which must be set again to fit two keyframes.
    sequence->setValidRange(0, 1);
    sequence->setRepeatMode(CONSTANT);
    // Both components are blended halfway: 0 to 10 and 10 to 30.
    EXPECT_EQ(sampleAt(sequence, 50), (std::vector<float>{5, 20}));
}
