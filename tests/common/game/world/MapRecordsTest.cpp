/*
 * Checks the records a map file holds for camera flights, paths and boxes, each built from bytes
 * written here field by field. The byte helpers lay out a record, Read puts the bytes behind a
 * stream and constructs the record from it, and the tests then look at the result. Bad camera and
 * path data does not throw but shows in isValid. The flight tests either play the animation
 * through the camera's own update or drive it directly with play and update.
 */
#include "content/ByteWriter.h"
#include "game/world/CollShape.h"
#include "game/world/DataCameraAnim.h"
#include "game/world/FallBox.h"
#include "game/world/GameCamera.h"
#include "game/world/GameObject.h"
#include "game/world/Path.h"
#include "microedition/DataInputStream.h"
#include "support/ByteStreams.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// One leg of a flight: the milliseconds spent moving, the milliseconds resting afterwards, and the
// eye and look-at points reached at the end of the move.
struct Step {
    int duration, hold;
    std::array<float, 3> from, at;
};

// Lays out one byte for the target, a 16-bit step count, and 32 bytes for each step: two ints and
// six floats. The count is narrowed without a check, so it has to fit in 16 bits.
std::vector<uint8_t> cameraAnimBytes(int target, std::vector<Step> const& steps) {
    content::ByteWriter w;
    w.i8(static_cast<int8_t>(target));
    w.i16(static_cast<int16_t>(steps.size()));
    for (Step const& s : steps) {
        w.i32(s.duration);
        w.i32(s.hold);
        for (float v : s.from)
            w.f32(v);
        for (float v : s.at)
            w.f32(v);
    }
    return w.take();
}

// A record read from bytes, with the stream it came from.
template <typename T>
struct Read {
    explicit Read(std::vector<uint8_t> const& bytes)
        : in(new midp::DataInputStream(testsupport::byteStream(bytes))), record(new T(*in)) {}
    // Has to stay declared before the record: members are initialised in declaration order, and
    // the record's constructor reads from this stream.
    midp::ReferenceCountedPointer<midp::DataInputStream> in;
    midp::ReferenceCountedPointer<T> record;
};

MathVector eye(GameCamera const& camera) {
    return {camera.getLookFromX(), camera.getLookFromY(), camera.getLookFromZ()};
}
MathVector lookAt(GameCamera const& camera) {
    return {camera.getLookAtX(), camera.getLookAtY(), camera.getLookAtZ()};
}

void expectNear(MathVector const& a, MathVector const& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

// The spline moves for 1000 ms, rests 500, then a zero-length step jumps and rests 300.
class CameraFlight : public testing::Test {
protected:
    CameraFlight()
        : m_anim(cameraAnimBytes(
              0, {{1000, 500, {10, 5, 20}, {10, 0, 0}}, {0, 300, {30, 6, 20}, {30, 1, 0}}})),
          m_camera(new GameCamera()) {
        // A flight starts from wherever the camera is, so the first step shows as the eye's x
        // going from 0 to 10.
        m_camera->setLookFromLookAt(0, 5, 20, 0, 0, 0, true);
    }

    DataCameraAnim& anim() { return *m_anim.record; }

    Read<DataCameraAnim> m_anim;
    midp::ReferenceCountedPointer<GameCamera> m_camera;
};

TEST_F(CameraFlight, StepsAreTimedFromTheFile) {
    ASSERT_TRUE(anim().isValid());
    EXPECT_EQ(anim().getTotalTime(), 1800);
    DataCameraAnimStep const* second = anim().getStep(1);
    ASSERT_NE(second, nullptr);
    // The first step takes 1000 + 500 ms. With no duration, the second step's move ends where it
    // starts, and its 300 ms hold brings the total to 1800.
    EXPECT_EQ(second->m_startTime, 1500);
    EXPECT_EQ(second->m_moveEndTime, 1500);
    EXPECT_EQ(second->m_endTime, 1800);
    EXPECT_EQ(anim().getTargetID(), 0);
}

TEST_F(CameraFlight, HoldsPauseTheSplineAndAZeroStepJumps) {
    m_camera->playDataAnim(&anim(), nullptr);
    m_camera->update(500, 0);
    MathVector const halfway = eye(*m_camera);
    // Wide bounds leave the shape of the curve open; the eye only has to be clearly between 0 and
    // 10.
    EXPECT_GT(halfway.x, 0.5f);
    EXPECT_LT(halfway.x, 9.5f);
    // 1200 ms in: the move ended at 1000, the rest is the hold.
    m_camera->update(700, 0);
    expectNear(eye(*m_camera), {10, 5, 20});
    expectNear(lookAt(*m_camera), {10, 0, 0});
    m_camera->update(300, 0);  // 1500: still resting, exactly at the next step's start
    expectNear(eye(*m_camera), {10, 5, 20});
    EXPECT_TRUE(m_camera->isAnimating());
    m_camera->update(1, 0);  // past 1500: the zero-length step jumps
    expectNear(eye(*m_camera), {30, 6, 20});
    expectNear(lookAt(*m_camera), {30, 1, 0});
    // 1501 + 299 = 1800. The end time itself still counts as playing, so it takes one more
    // millisecond to finish the animation and release the camera.
    m_camera->update(299, 0);  // exactly 1800 keeps it playing
    EXPECT_TRUE(anim().isPlaying());
    m_camera->update(1, 0);
    EXPECT_FALSE(anim().isPlaying());
    EXPECT_FALSE(m_camera->isAnimating());
    EXPECT_FALSE(anim().update(10));
}

TEST_F(CameraFlight, OneLongUpdateEndsAtTheLastPoints) {
    anim().play(m_camera, nullptr);
    // One call runs past both steps. It returns false because the flight is over, yet it must
    // still place the camera at the last step's points.
    EXPECT_FALSE(anim().update(5000));
    expectNear(eye(*m_camera), {30, 6, 20});
}

TEST_F(CameraFlight, ATargetIsLookedAtInsteadOfTheSpline) {
    GameObject target(nullptr, 2, 7, 3, -1);
    anim().play(m_camera, &target);
    anim().update(400);
    expectNear(lookAt(*m_camera), MathVector(7, 3, -1) + m_camera->getLookAtOffset());
    // The target is moved in mid-flight: its position is read again on each update, so the look-at
    // x follows from 7 to 9.
    target.getPosition().x = 9;
    anim().update(400);
    expectNear(lookAt(*m_camera), MathVector(9, 3, -1) + m_camera->getLookAtOffset());
}

TEST_F(CameraFlight, PlayingAgainRestartsFromWhereTheCameraIs) {
    anim().play(m_camera, nullptr);
    // 2000 ms is past the total of 1800, so the flight is over before the camera is moved and the
    // animation played again.
    anim().update(2000);
    m_camera->setLookFromLookAt(-5, 0, 0, 0, 0, 0, true);
    anim().play(m_camera, nullptr);
    anim().update(1);
    MathVector const start = eye(*m_camera);
    // One millisecond in, the eye is still close to the new start at x -5. A start kept from the
    // first flight would put it near 0.
    EXPECT_LT(start.x, -4.0f);
    EXPECT_TRUE(anim().isPlaying());
}

TEST(DataCameraAnimFile, StepCountsOutsideTheSplinesAreInvalid) {
    struct Case {
        int steps;
        bool valid;
    } const cases[] = {{0, false},
                       {1, true},
                       {DataCameraAnim::MAX_STEPS, true},
                       {DataCameraAnim::MAX_STEPS + 1, false}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.steps);
        // The steps are harmless in themselves, so only their number can decide whether the record
        // is valid.
        std::vector<Step> steps(static_cast<size_t>(c.steps), Step{10, 10, {0, 0, 0}, {0, 0, 0}});
        Read<DataCameraAnim> read(cameraAnimBytes(1, steps));
        EXPECT_EQ(read.record->isValid(), c.valid);
        // An invalid animation never drives a camera.
        midp::ReferenceCountedPointer<GameCamera> camera(new GameCamera());
        read.record->play(camera, nullptr);
        EXPECT_EQ(read.record->isPlaying(), c.valid);
    }
}

TEST(DataCameraAnimFile, BadTimesAndShortRecordsAreInvalid) {
    // Cut by one byte, this record loses part of its last float. The check after the loop shows
    // that it is valid when whole, so the cut alone is what makes it fail.
    std::vector<uint8_t> const valid = cameraAnimBytes(0, {{10, 10, {1, 2, 3}, {4, 5, 6}}});
    struct Case {
        char const* name;
        std::vector<uint8_t> bytes;
    } const cases[] = {
        {"negative duration", cameraAnimBytes(0, {{-1, 10, {0, 0, 0}, {0, 0, 0}}})},
        {"negative hold", cameraAnimBytes(0, {{10, -1, {0, 0, 0}, {0, 0, 0}}})},
        {"total past the millisecond range",
         cameraAnimBytes(
             0, {{0x7FFFFFF0, 0, {0, 0, 0}, {0, 0, 0}}, {0x7FFFFFF0, 0, {0, 0, 0}, {0, 0, 0}}})},
        {"cut short", {valid.begin(), valid.end() - 1}},
        {"count past the end", {0, 0x00, 0x05}},
    };
    // Two durations of 0x7FFFFFF0 each fit a signed 32-bit int, but their sum does not. The three
    // bytes of the last case announce five steps and then end.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Read<DataCameraAnim> read(c.bytes);
        EXPECT_FALSE(read.record->isValid());
    }
    EXPECT_TRUE(Read<DataCameraAnim>(valid).record->isValid());
}

// The count in the header and the number of points that follow are separate, so a test can make
// them disagree. A point takes 20 bytes: three floats, then its kind and its value as ints.
std::vector<uint8_t> pathBytes(int count, int written) {
    content::ByteWriter w;
    w.i16(static_cast<int16_t>(count));
    for (int i = 0; i < written; ++i) {
        w.f32(float(i));
        w.f32(1);
        w.f32(-2);
        w.i32(i % 6);
        w.i32(7000 + i);
    }
    return w.take();
}

TEST(PathFile, PointsKeepPositionKindAndValue) {
    Read<Path> read(pathBytes(3, 3));
    Path const& path = *read.record;
    ASSERT_TRUE(path.isValid());
    ASSERT_EQ(path.getPointCount(), 3);
    EXPECT_FLOAT_EQ(path.getPoint(2)->x, 2.0f);
    EXPECT_FLOAT_EQ(path.getPoint(2)->z, -2.0f);
    // Point 2 was written with kind 2 % 6 = 2 and value 7000 + 2.
    EXPECT_EQ(path.getPoint(2)->m_kind, PathPoint::KIND_JUMP_TO_NEXT);
    EXPECT_EQ(path.getPoint(2)->m_value, 7002);
    EXPECT_EQ(path.getPoint(3), nullptr);
    EXPECT_EQ(path.getPoint(-1), nullptr);
}

TEST(PathFile, CountsTheDataCannotHoldAreInvalid) {
    struct Case {
        int count, written;
        bool valid;
    } const cases[] = {
        {0, 0, true}, {2, 2, true}, {3, 2, false}, {-1, 0, false}, {32767, 1, false}};
    // An empty path is valid, while a negative count is not. 32767 is the largest count the 16-bit
    // field can hold, here with a single point behind it.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.count);
        Read<Path> read(pathBytes(c.count, c.written));
        EXPECT_EQ(read.record->isValid(), c.valid);
        if (!c.valid) {
            // A refused path shows no points at all, even when some could be read, as with two of
            // the three announced.
            EXPECT_EQ(read.record->getPointCount(), 0);
        }
    }
}

// Six floats: two opposite corners of a box, each as x, y and z.
std::vector<uint8_t> boxBytes(std::array<float, 6> corners) {
    content::ByteWriter w;
    for (float v : corners)
        w.f32(v);
    return w.take();
}

TEST(MapBoxes, AFallBoxTestsThePositionAPainBoxTheShape) {
    // Corners in any order make the same box.
    Read<FallBox> fall(boxBytes({10, 2, 5, 0, 0, -5}));
    Read<PainBox> pain(boxBytes({10, 2, 5, 0, 0, -5}));
    GameObject runner(nullptr, 2, 10.3f, 1, 0);
    EXPECT_FALSE(fall.record->contains(runner.getPosition()));
    // Without a shape an object never touches a pain box.
    EXPECT_FALSE(pain.record->intersects(runner));
    // Its position, x 10.1, is just outside the box that ends at x 10, but its shape reaches back
    // across that edge. So the fall box misses it and the pain box does not.
    GameObject bag(nullptr, 18, 10.1f, 1, 0);  // the swing bar's 0.4-unit box
    // Gives the object its collision shape, which the pain box test needs.
    bag.validateCollShape();
    EXPECT_FALSE(fall.record->contains(bag.getPosition()));
    EXPECT_TRUE(pain.record->intersects(bag));
    EXPECT_TRUE(fall.record->contains({9.9f, 1, 0}));
    EXPECT_EQ(fall.record->getShape()->getShapeType(), CollShape::ORTHO_HEXAHEDRON);
    // The corner with z 5 was written first, so a minimum of -5 shows that the corners were
    // sorted.
    EXPECT_FLOAT_EQ(fall.record->getShape()->getBounds().min.z, -5.0f);
}

}  // namespace
