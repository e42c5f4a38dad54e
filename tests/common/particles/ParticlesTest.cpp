// Particle effects: emission budgets at a frame rate, slots re-used in place, ballistic motion
// through the emitter's transform, the vertices of points, quads and cylinders over a
// particle's life, and emitters whose counts or rates would overflow their pools clamped.
#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/KeyframeSequence.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"
#include "particles/ParticleEffect.h"
#include "util/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace {

using midp::ReferenceCountedPointer;
using particles::EmissionMode;
using particles::Emitter;
using particles::ParticleEffect;
using particles::ParticleMode;
using particles::Particles;

// Milliseconds per step. It is deliberately no multiple of 10, so a rate of 100 per second leaves
// a remainder in each frame.
constexpr int FRAME = 34;

// Keeps counted references to both modes beside the effect, so a test can change a rate, speed or
// scale after the emitter exists and see it take hold at a later step.
struct Effect {
    ReferenceCountedPointer<ParticleMode> mode;
    ReferenceCountedPointer<EmissionMode> emission;
    ReferenceCountedPointer<ParticleEffect> effect;

    // Looked up through the effect on each call, so it stays right when a test replaces the
    // effect. The pool belongs to the emitter, and the reference must not outlive it.
    Particles& particles() const { return *effect->getEmitter(0)->getParticles(); }
    int alive() const { return particles().getAliveCount(); }
    void step(int ms) { effect->updateStep(ms, nullptr, nullptr); }
    // Vertex v's position (x, y, z, w).
    std::array<float, 4> vertex(int v) const {
        std::array<float, 4> p{};
        effect->getVertexBuffer()->getPositions(nullptr)->get(v, 1, p.data());
        return p;
    }
};

// An effect of one emitter, its generator seeded; straight up at speed 1 unless told otherwise.
Effect makeEffect(int type, int capacity, float rate, float life = 1000, float lifeDeviation = 0) {
    Effect e;
    e.mode = new ParticleMode(new m3g::Appearance());
    e.mode->setMeanTimeToLive(life, lifeDeviation);
    e.emission = new EmissionMode();
    e.emission->setRate(rate);
    e.emission->setSpeed(1, 0);
    e.emission->setSpreadAngle(0, 0);
    Emitter* emitter = Emitter::createEmitter(type, capacity, e.mode, e.emission);
    // A fixed seed makes the random start times and directions repeat from run to run.
    emitter->setRandomGenerator(new util::JRandom(42));
    e.effect = new ParticleEffect(emitter);
    return e;
}

m3g::KeyframeSequence* constant(std::vector<float> value) {
    auto* sequence =
        new m3g::KeyframeSequence(1, static_cast<int>(value.size()), m3g::KeyframeSequence::LINEAR);
    // A lone keyframe has no neighbour to blend with, so the value holds for the whole life. The
    // vector's length sets the component count: one for a rotation, one or two for a scale, four
    // for a crop.
    sequence->setKeyframe(0, 0, value.data());
    sequence->setDuration(1001);
    return sequence;
}

// At 100 per second a particle is due every 10 ms, so 34 ms yields 3. Ten frames make 30
// particles, not the 34 that 340 ms would give if remainders were carried over.
TEST(Particles, ARateOfHundredStartsThreeParticlesInEachThirtyFourMsFrame) {
    Effect e = makeEffect(Emitter::QUADS, 60, 100);
    for (int frame = 1; frame <= 10; ++frame) {
        e.step(FRAME);
        EXPECT_EQ(e.alive(), 3 * frame) << frame;  // the 4 ms left over are lost each frame
    }
    // Start times spread over the frame they started in.
    Particles const& p = e.particles();
    // Slots fill in order, so 27 to 29 are the three started in the tenth frame, between 306 and
    // 340 ms.
    for (int i = 27; i < 30; ++i) {
        EXPECT_GE(p.getStartTime(i), 9 * FRAME);
        EXPECT_LE(p.getStartTime(i), 10 * FRAME);
    }
}

TEST(Particles, ARateOfZeroStartsNothingAndLetsTheLiveOnesDie) {
    Effect none = makeEffect(Emitter::POINTS, 10, 0);
    for (int frame = 0; frame < 30; ++frame)
        none.step(FRAME);
    EXPECT_EQ(none.alive(), 0);

    Effect e = makeEffect(Emitter::QUADS, 10, 100, 500);
    e.step(FRAME);
    EXPECT_EQ(e.alive(), 3);
    e.emission->setRate(0);
    e.step(FRAME);
    EXPECT_EQ(e.alive(), 3);
    // The clock reaches 568 ms. All three began within the first 34 ms and live for 500, so the
    // last is dead by 534.
    e.step(500);
    EXPECT_EQ(e.alive(), 0);
    // A dead quad draws nothing: its corners meet at the origin.
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(e.vertex(v), (std::array<float, 4>{0, 0, 0, 1}));
}

// Three starts fall due per frame but only five slots exist, so the second frame can fill just
// two. At 102 ms nothing has reached its life of 200 ms and slot 0 must be left alone; six more
// frames bring the clock to 306 ms, by which time it has expired.
TEST(Particles, WithEverySlotBusyOnlyExpiredParticlesAreRestarted) {
    Effect e = makeEffect(Emitter::POINTS, 5, 100, 200);
    e.step(FRAME);
    e.step(FRAME);
    EXPECT_EQ(e.alive(), 5);
    float const first = e.particles().getStartTime(0);
    e.step(FRAME);
    EXPECT_FLOAT_EQ(e.particles().getStartTime(0), first);
    for (int frame = 0; frame < 6; ++frame)
        e.step(FRAME);
    EXPECT_EQ(e.alive(), 5);
    EXPECT_GT(e.particles().getStartTime(0), first);  // expired and started again in place
}

TEST(Particles, ParticlesFlyBallisticallyFromTheEmitter) {
    Effect e = makeEffect(Emitter::POINTS, 1, 1000, 5000);
    float const gravity[3] = {0, -10, 0};
    e.emission->setAcceleration(gravity);
    e.emission->setSpeed(4, 0);
    e.effect->getEmitter(0)->setTranslation(5, 1, 0);
    // At 1000 per second one millisecond is enough to start the single particle.
    e.step(1);
    float const start = e.particles().getStartTime(0);
    e.step(499);
    // Age in seconds at the 500 ms mark, allowing for the random start within the first
    // millisecond.
    float const s = (500 - start) * 0.001f;
    std::array<float, 4> const p = e.vertex(0);
    EXPECT_NEAR(p[0], 5, 1e-4f);
    // Emitter height, plus speed times age, minus half the acceleration times age squared. At an
    // age of 0.5 s that is 1 + 2 - 1.25 = 1.75.
    EXPECT_NEAR(p[1], 1 + 4 * s - 5 * s * s, 1e-4f);
    EXPECT_NEAR(p[2], 0, 1e-4f);
    e.emission->setAcceleration(nullptr);
    EXPECT_EQ(e.emission->getAcceleration(), nullptr);
}

TEST(Particles, TheSpreadTiltsAndSpinsTheStartDirection) {
    Effect e = makeEffect(Emitter::POINTS, 40, 1000, 5000);
    // With no deviation the tilt is exactly 30 degrees, while the turn about the vertical stays
    // random.
    e.emission->setSpreadAngle(30, 0);
    e.step(40);
    e.step(1000);
    for (int i = 0; i < 40; ++i) {
        std::array<float, 4> const p = e.vertex(i);
        float const age = (1040 - e.particles().getStartTime(i)) * 0.001f;
        EXPECT_NEAR(p[1], std::cos(30 * 3.14159265f / 180) * age, 1e-3f);
        // The direction within the x-z plane is random, so only the distance from the axis can be
        // predicted: at speed 1 it is sin 30 = 0.5 per second of age.
        EXPECT_NEAR(std::hypot(p[0], p[2]), std::sin(30 * 3.14159265f / 180) * age, 1e-3f);
    }
}

TEST(Particles, AQuadIsOneUnitWideAndTurnsWithItsRotation) {
    Effect e = makeEffect(Emitter::QUADS, 1, 1000, 5000);
    e.emission->setSpeed(0, 0);
    e.step(1);
    std::array<float, 4> const corners[] = {e.vertex(0), e.vertex(1), e.vertex(2), e.vertex(3)};
    // Corner order is top left, top right, bottom left, bottom right; the texture coordinates
    // follow the same order.
    float const expected[4][2] = {{-0.5f, 0.5f}, {0.5f, 0.5f}, {-0.5f, -0.5f}, {0.5f, -0.5f}};
    for (int v = 0; v < 4; ++v) {
        EXPECT_NEAR(corners[v][0], expected[v][0], 1e-5f) << v;
        EXPECT_NEAR(corners[v][1], expected[v][1], 1e-5f) << v;
    }
    e.mode->setRotation(constant({90}));
    e.mode->setScale(constant({2}));
    e.step(1);
    // Scale 2 puts the corners at distance 1 on each axis, and 90 degrees turns them clockwise,
    // taking (x, y) to (y, -x). The first corner goes from (-1, 1) to (1, 1). A single scale value
    // applies to both sides.
    float const turned[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    for (int v = 0; v < 4; ++v) {
        EXPECT_NEAR(e.vertex(v)[0], turned[v][0], 1e-5f) << v;
        EXPECT_NEAR(e.vertex(v)[1], turned[v][1], 1e-5f) << v;
    }
}

TEST(Particles, QuadsTakeTheirColourAndTextureWindowOverTheirLife) {
    Effect e = makeEffect(Emitter::QUADS, 2, 1000, 1000);
    auto* colour = new m3g::KeyframeSequence(2, 4, m3g::KeyframeSequence::LINEAR);
    float const red[4] = {1, 0, 0, 1};
    float const clear[4] = {1, 1, 0, 0};
    colour->setKeyframe(0, 0, red);
    colour->setKeyframe(1, 1000, clear);
    colour->setDuration(1000);
    e.mode->setColor(colour);
    // The window is left, top, width and height, so it spans 0.25 to 0.5 across and 0.5 to 0.625
    // down.
    e.mode->setCrop(constant({0.25f, 0.5f, 0.25f, 0.125f}));
    // The buffer gains colours and coordinates with a new effect over the mode.
    e.effect = new ParticleEffect(Emitter::createEmitter(Emitter::QUADS, 2, e.mode, e.emission));
    e.effect->getEmitter(0)->setRandomGenerator(new util::JRandom(3));
    e.step(2);
    signed char bytes[4];
    e.effect->getVertexBuffer()->getColors()->get(0, 1, bytes);
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 255);
    EXPECT_EQ(static_cast<uint8_t>(bytes[1]), 0);
    EXPECT_NEAR(static_cast<uint8_t>(bytes[3]), 255, 2);  // a millisecond or two into its life
    float uv[8];
    e.effect->getVertexBuffer()->getTexCoords(0, nullptr)->get(0, 4, uv);
    float const window[8] = {0.25f, 0.5f, 0.5f, 0.5f, 0.25f, 0.625f, 0.5f, 0.625f};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(uv[i], window[i]) << i;
    e.step(500);
    e.effect->getVertexBuffer()->getColors()->get(0, 1, bytes);
    // Alpha runs from 1 to 0 over 1000 ms. At about 500 ms it is near 0.5, or 127 of 255; the
    // tolerance covers the random start time.
    EXPECT_NEAR(static_cast<uint8_t>(bytes[3]), 127, 2);  // half-way transparent
}

TEST(Particles, ACylinderStretchesAlongItsVelocity) {
    Effect e = makeEffect(Emitter::CYLINDERS, 1, 1000, 5000);
    e.emission->setSpeed(3, 0);
    // Particles leave along the emitter's +y axis, which a turn of -90 degrees about z carries
    // onto +x.
    e.effect->getEmitter(0)->setOrientation(-90, 0, 0, 1);  // fly along +x
    // The first value is the width across the flight and the second the length along it. The box
    // around the four corners shows both, without relying on corner order.
    e.mode->setScale(constant({0.2f, 2.0f}));
    e.step(1);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (int v = 0; v < 4; ++v) {
        std::array<float, 4> const p = e.vertex(v);
        minX = std::min(minX, p[0]);
        maxX = std::max(maxX, p[0]);
        minY = std::min(minY, p[1]);
        maxY = std::max(maxY, p[1]);
    }
    EXPECT_NEAR(maxX - minX, 2.0f, 1e-4f);
    EXPECT_NEAR(maxY - minY, 0.2f, 1e-4f);
}

TEST(Particles, QuadIndexBuffersMakeTwoTrianglesPerParticle) {
    // A rate of 0 starts nothing: the indices cover the full capacity whether or not particles are
    // alive.
    Effect e = makeEffect(Emitter::QUADS, 3, 0);
    m3g::IndexBuffer* indices = e.effect->getIndexBuffer(0);
    ASSERT_NE(indices, nullptr);
    EXPECT_EQ(indices->getPrimitiveType(), m3g::IndexBuffer::TRIANGLES);
    EXPECT_EQ(indices->getPrimitiveCount(), 6);
    ASSERT_EQ(indices->getIndexCount(), 18);
    midp::array<int> all(18);
    indices->getIndices(all);
    // The second particle owns vertices 4 to 7. Its two triangles share the edge from 5 to 6 and
    // wind the same way.
    int const second[6] = {4, 6, 5, 5, 6, 7};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(all[6 + i], second[i]);
    EXPECT_EQ(e.effect->getVertexBuffer()->getPositions(nullptr)->getVertexCount(), 12);
}

TEST(Particles, CountsAndRatesThatWouldOverflowArePinned) {
    struct Case {
        int type;
        int capacity;
        int expected;
    };
    // Quads and cylinders take four vertices each, so 16384 of them use 65536, the same vertex
    // count that 65536 points reach. Multiplying 1 << 30 by four would overflow an int, and a
    // negative capacity becomes an empty pool.
    Case const cases[] = {{Emitter::QUADS, 100000, 16384},
                          {Emitter::CYLINDERS, 1 << 30, 16384},
                          {Emitter::POINTS, 70000, 65536},
                          {Emitter::QUADS, -4, 0}};
    for (Case const& c : cases) {
        Effect e = makeEffect(c.type, c.capacity, 1e9f);
        EXPECT_EQ(e.particles().getMaxParticleCount(), c.expected);
        // The highest rate starts one particle per microsecond, enough for every slot here.
        e.step(100);
        EXPECT_EQ(e.alive(), c.expected);
    }
    ReferenceCountedPointer<EmissionMode> emission(new EmissionMode());
    emission->setRate(std::numeric_limits<float>::quiet_NaN());
    // NaN becomes 0 and infinity the maximum, but a negative rate is stored unchanged.
    EXPECT_FLOAT_EQ(emission->getRate(), 0.0f);
    emission->setRate(std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(emission->getRate(), EmissionMode::MAX_RATE);
    emission->setRate(-3);
    EXPECT_FLOAT_EQ(emission->getRate(), -3.0f);
    EXPECT_EQ(Emitter::createEmitter(3, 10, nullptr, emission), nullptr);
}

TEST(Particles, TheSameSeedGivesTheSameParticles) {
    Effect a = makeEffect(Emitter::QUADS, 30, 200, 700, 300);
    Effect b = makeEffect(Emitter::QUADS, 30, 200, 700, 300);
    a.emission->setSpreadAngle(20, 15);
    b.emission->setSpreadAngle(20, 15);
    // 60 frames cover 2040 ms, well past the mean life of 700, so slots are reused and the
    // generators must stay in step through restarts as well as first starts.
    for (int frame = 0; frame < 60; ++frame) {
        a.step(FRAME);
        b.step(FRAME);
    }
    for (int v = 0; v < 120; ++v)
        EXPECT_EQ(a.vertex(v), b.vertex(v)) << v;
    // Takes effect at once, without another step.
    a.effect->killAllParticles();
    EXPECT_EQ(a.alive(), 0);
}

}  // namespace
