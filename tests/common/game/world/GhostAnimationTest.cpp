// Ghost recordings and the ghost runner: a recording written and read back, the file's byte
// layout and names, damaged files refused before anything is read past them, and the ghost
// runner moving between keyframes, showing their visuals and fading in and out.
#include "content/GhostFileWriter.h"
#include "game/SceneGame.h"
#include "game/world/GameObjectGhost.h"
#include "game/world/GhostAnimation.h"
#include "generic/AssetIds.h"
#include "microedition/m3g/Node.h"
#include "support/ByteStreams.h"
#include "support/GameDataFixtures.h"
#include "support/GameFolders.h"
#include "support/RunnerStage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using midp::ReferenceCountedPointer;

// The buffer iterators take every byte as it is, including those that look like white space. A
// file that cannot be opened gives an empty vector, so the size checks catch it.
std::vector<uint8_t> fileBytes(testsupport::GameFolders const& folders, char const* name) {
    std::ifstream in(folders.documents().path() + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Bytes from a stream that knows neither its length nor its position, like a socket's.
class UnmeasuredStream : public midp::InputStream {
public:
    explicit UnmeasuredStream(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    // The bytes are unsigned and widen to 0..255, so a 0xFF in the data comes out as 255 and
    // cannot be mistaken for the -1 that marks the end.
    int read() override { return m_next < m_bytes.size() ? m_bytes[m_next++] : -1; }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_next = 0;
};

GhostAnimationPlayback* readBytes(std::vector<uint8_t> const& bytes) {
    ReferenceCountedPointer<midp::InputStream> in(testsupport::byteStream(bytes));
    // The version byte is taken off here because GhostAnimationPlayback::read() starts at the
    // keyframe count. An empty input gives -1, which is not the version either, and so ends in
    // nullptr as well.
    if (in->read() != GhostAnimationRecorder::FILE_VERSION)
        return nullptr;
    return GhostAnimationPlayback::read(in);
}

class GhostFileTest : public testing::Test {
protected:
    GhostFileTest() { m_recorder = new GhostAnimationRecorder(); }
    // The time is in milliseconds since the keyframe before, so the first keyframe's time has
    // nothing to refer to and is not stored in the file.
    void add(int time, float x, float y, float z, int visual, float blend) {
        m_recorder->addKeyframe(new GhostKeyframe(time, MathVector(x, y, z), visual, blend));
    }

    // Declared ahead of the engine, so the folders are in place when the engine is built and are
    // still there when it is destroyed.
    testsupport::GameFolders m_folders;
    AppEngine m_engine;
    ReferenceCountedPointer<GhostAnimationRecorder> m_recorder;
};

TEST_F(GhostFileTest, OneKeyframeMakesATwentyThreeByteFile) {
    add(0, -1.5f, 0.00001f, 2.0f, 9, -0.5f);
    std::vector<uint8_t> const bytes = m_recorder->toBytes();
    // The header takes 5 bytes and the first keyframe 18: three coordinates and the blend at 4
    // bytes, the visual at 2. Numbers are stored high byte first, and fractions are multiplied by
    // 65536: -1.5 becomes -98304, while 0.00001 becomes about 0.66 and loses its fraction.
    std::vector<uint8_t> const expected = {
        3,    0,    0,    0,    1,     // version, count
        0xFF, 0xFE, 0x80, 0x00,        // -1.5 is -98304
        0,    0,    0,    0,           // 0.00001 truncates to 0
        0,    2,    0,    0,    0, 9,  // 2.0, visual 9
        0xFF, 0xFF, 0x80, 0x00,        // blend -0.5
    };
    EXPECT_EQ(bytes, expected);
    // The test writer must agree with the recorder byte for byte, since other tests here build
    // their input files with it.
    EXPECT_EQ(bytes, content::writeGhostFile({{0, {-1.5f, 0.00001f, 2.0f}, 9, -0.5f}}));
}

TEST_F(GhostFileTest, ARecordingWrittenAndReadBackKeepsItsKeyframes) {
    // The coordinates and blends in this test are whole multiples of 1/65536, so the file holds
    // them without loss and they come back equal.
    add(0, 1, 2, 0.25f, GameObjectRunner::hashVisual(0, 1, 1), 0);
    add(510, 4.5f, 2, 0.25f, GameObjectRunner::hashVisual(2, 0, 1), 0.75f);
    add(120, 5, 3.25f, 0.25f, GameObjectRunner::hashVisual(1, 3, 0), -1);
    add(70000, -7, 0, 0, 0, 0);  // longer than a u16: its low 16 bits are kept
    midp::ReferenceCountedPointer<midp::String> name(new midp::String("lastGhostAnimation"));
    m_recorder->write(name, m_engine.getLevelServices());
    std::vector<uint8_t> const bytes = fileBytes(m_folders, "lastGhostAnimation");
    // Keyframes after the first take 20 bytes, two more than the first, because they also carry
    // their time. In all that is 83 bytes.
    ASSERT_EQ(bytes.size(), 5u + 18u + 20u * 3u);

    ReferenceCountedPointer<GhostAnimationPlayback> playback(
        GhostAnimationPlayback::createFromFile(new midp::String("lastGhostAnimation")));
    ASSERT_NE(playback, nullptr);
    ASSERT_EQ(playback->getKeyframeNum(), 4);
    // The times move one place toward the start: each keyframe's time is now to the next.
    int const times[] = {510, 120, 70000 & 0xFFFF, 0};
    for (int i = 0; i < 4; ++i) {
        GhostKeyframe const* k = playback->getKeyframe(i);
        GhostKeyframe const* recorded = m_recorder->getKeyframe(i);
        // Recorded as 0, 510, 120 and 70000, the times come back as 510, 120, 4464 and 0. The last
        // keyframe has none after it, so its time is 0.
        EXPECT_EQ(k->m_timeDelta, times[i]) << i;
        EXPECT_FLOAT_EQ(k->m_position.x, recorded->m_position.x) << i;
        EXPECT_FLOAT_EQ(k->m_position.y, recorded->m_position.y) << i;
        EXPECT_FLOAT_EQ(k->m_position.z, recorded->m_position.z) << i;
        EXPECT_EQ(k->m_visual, recorded->m_visual) << i;
        EXPECT_FLOAT_EQ(k->m_blend, recorded->m_blend) << i;
    }
    // An index just past the last keyframe gives nullptr instead of reading beyond the list.
    EXPECT_EQ(playback->getKeyframe(4), nullptr);
}

TEST_F(GhostFileTest, TheLevelGhostIsNamedByTheLevelIndex) {
    struct Case {
        int level;
        char const* name;
    };
    // The name has room for two digits: 0 to 99 are written with a leading zero where needed, and
    // an index outside that range becomes two dashes.
    for (Case const c : {Case{7, "GhostS07"}, Case{12, "GhostS12"}, Case{0, "GhostS00"},
                         Case{99, "GhostS99"}, Case{100, "GhostS--"}, Case{-1, "GhostS--"}}) {
        AppEngine::getLevelData()->setCurrentLevelByIndex(LevelData::MODE_SPEED_RUN, c.level);
        EXPECT_STREQ(GhostAnimation::getCurrentLevelGhostFilename(AppEngine::getLevelData()),
                     c.name);
    }
    AppEngine::getLevelData()->setCurrentLevelByIndex(LevelData::MODE_SPEED_RUN, 7);
    add(0, 1, 1, 1, 8, 0);
    // Without a name the recording goes to the current level's own file, here the one for level 7
    // set above.
    m_recorder->write(nullptr, m_engine.getLevelServices());
    EXPECT_EQ(fileBytes(m_folders, "GhostS07").size(), 23u);
    ReferenceCountedPointer<GhostAnimationPlayback> playback(
        GhostAnimationPlayback::createForCurrentLevel(AppEngine::getLevelData()));
    ASSERT_NE(playback, nullptr);
    EXPECT_EQ(playback->getKeyframeNum(), 1);
    // This test has stored a ghost for the level alone, and the challenge loader does not fall
    // back on that one.
    EXPECT_EQ(GhostAnimationPlayback::createFromChallenge(), nullptr);
}

TEST_F(GhostFileTest, NothingIsWrittenWhileStorageIsFullOrWithoutKeyframes) {
    midp::ReferenceCountedPointer<midp::String> name(new midp::String("ChallengeGhost"));
    // One default frame gives a 23-byte file. Its size then tells whether a later write replaced
    // it, as a two-keyframe recording would make it 43.
    testsupport::writeDocument(m_folders, "ChallengeGhost", content::writeGhostFile({{}}));
    m_recorder->write(name, m_engine.getLevelServices());
    EXPECT_EQ(fileBytes(m_folders, "ChallengeGhost").size(), 23u);  // the old file stays
    add(0, 5, 5, 5, 8, 0);
    add(40, 6, 5, 5, 8, 0);
    // While this is set the write must leave the existing file whole; opening it for writing first
    // would already have emptied it.
    m_engine.setStorageFull(true);
    m_recorder->write(name, m_engine.getLevelServices());
    EXPECT_EQ(fileBytes(m_folders, "ChallengeGhost").size(), 23u);
    m_engine.setStorageFull(false);
    // The refused write did not cost the recorder its keyframes: the same call now stores both, 5
    // + 18 + 20 bytes.
    m_recorder->write(name, m_engine.getLevelServices());
    EXPECT_EQ(fileBytes(m_folders, "ChallengeGhost").size(), 43u);
    m_recorder->reset();
    EXPECT_EQ(m_recorder->getKeyframeNum(), 0);
}

TEST(GhostFile, DamagedFilesAreRefusedBeforeAnythingIsReadPastThem) {
    std::vector<content::GhostFrame> const frames = {
        {0, {1, 2, 3}, 8, 0}, {500, {2, 2, 3}, 12, 0.5f}, {480, {3, 2, 3}, 8, 0}};
    // Three keyframes make 5 + 18 + 20 + 20 = 63 bytes. The damaged files below are mostly small
    // changes to this one, so that one thing at a time is wrong.
    std::vector<uint8_t> const good = content::writeGhostFile(frames);
    ReferenceCountedPointer<GhostAnimationPlayback> fine(readBytes(good));
    ASSERT_NE(fine, nullptr);
    EXPECT_EQ(fine->getKeyframeNum(), 3);

    std::vector<uint8_t> withTail = good;
    withTail.push_back(0);
    std::vector<content::GhostFrame> badVisual = frames;
    badVisual[1].visual = 0x0006;  // kind 3: no such visual
    // Each time fits its two bytes, but the sum does not fit an int: the first is not stored, and
    // 39999 times 65535 is 2621334465, above the limit of 2147483647.
    std::vector<content::GhostFrame> longRun(40000, {65535, {0, 0, 0}, 8, 0});
    struct Case {
        char const* what;
        std::vector<uint8_t> bytes;
    };
    // The count has to match the bytes after it exactly. Three keyframes need 58 bytes there; a
    // count of 4 would need 78 and a count of 2 only 38, so both are refused. The huge count would
    // also overflow a 32-bit size when multiplied by 20, so it must not slip through as a small
    // number.
    Case const cases[] = {
        {"another version", content::writeGhostFile(frames, 2)},
        {"no keyframes", content::writeGhostFile({}, 3, 0)},
        {"a negative count", content::writeGhostFile(frames, 3, -5 & 0xFFFFFFFF)},
        {"a count past the file", content::writeGhostFile(frames, 3, 4)},
        {"a count short of the file", content::writeGhostFile(frames, 3, 2)},
        {"a huge count", content::writeGhostFile(frames, 3, 0x7FFFFFFF)},
        {"bytes after the last keyframe", withTail},
        {"cut inside a keyframe", std::vector<uint8_t>(good.begin(), good.end() - 3)},
        {"only the version", {3}},
        {"empty", {}},
        {"a visual of no kind", content::writeGhostFile(badVisual)},
        {"more time than an int holds", content::writeGhostFile(longRun)},
    };
    for (Case const& c : cases) {
        ReferenceCountedPointer<GhostAnimationPlayback> playback(readBytes(c.bytes));
        EXPECT_EQ(playback, nullptr) << c.what;
    }
    // A stream that does not know its length is read up to its end and refused there.
    for (auto const& bytes : {std::vector<uint8_t>(good.begin() + 1, good.end() - 1),
                              std::vector<uint8_t>(good.begin() + 1, good.end())}) {
        // The inputs begin one byte in because read() expects the version to have been taken
        // already. What is left is the count and the keyframes.
        ReferenceCountedPointer<midp::InputStream> in(new UnmeasuredStream(bytes));
        ReferenceCountedPointer<GhostAnimationPlayback> playback(GhostAnimationPlayback::read(in));
        // The complete input has 62 bytes and must load, so not knowing the length is no reason to
        // refuse. The one lacking its last byte has 61 and must not.
        EXPECT_EQ(playback != nullptr, bytes.size() == good.size() - 1);
    }
    // The constructor cannot return nullptr as read() does, so a playback built on no stream
    // reports its state through isValid().
    ReferenceCountedPointer<GhostAnimationPlayback> none(new GhostAnimationPlayback(nullptr));
    EXPECT_FALSE(none->isValid());
}

// The ghost runner on the demo's runner, beside a stand-in for the single player.
class GhostRunnerTest : public testing::Test {
protected:
    GhostRunnerTest() {
        // The player stands at the origin and is never moved, so a ghost's distance from it is
        // simply the ghost's own position.
        m_player = new GameObject(&m_stage.map(), 0, 0, 0, 0);
        m_stage.host().addPlayerObject(m_player);
    }

    ReferenceCountedPointer<GameObjectGhost> ghost(std::vector<content::GhostFrame> const& frames) {
        ReferenceCountedPointer<GhostAnimationPlayback> playback(
            readBytes(content::writeGhostFile(frames)));
        EXPECT_NE(playback, nullptr);
        ReferenceCountedPointer<GameObjectGhost> g(new GameObjectGhost(&m_stage.map(), playback));
        // The reset puts the ghost on its first keyframe with that keyframe's visual, which the
        // tests read before any update.
        g->resetLevel();
        return g;
    }

    // Declared before the player, so the stage with its map and scene is destroyed after the
    // fixture has let go of the player.
    testsupport::RunnerStage m_stage;
    ReferenceCountedPointer<GameObject> m_player;
};

// A visual is the index times 8, plus the kind times 2, plus 1 when facing +x. Solo is kind 0 and
// blend is kind 2, so solo 12 facing +x is 12 * 8 + 0 + 1 = 97.
constexpr uint16_t IDLE_RIGHT = 1;                   // solo 0 facing +x
constexpr uint16_t READY_LEFT = 8;                   // solo 1 facing -x
constexpr uint16_t RUN_RIGHT = 0 * 8 + 2 * 2 + 1;    // blend 0 facing +x
constexpr uint16_t STOP_RIGHT = 12 * 8 + 0 * 2 + 1;  // solo 12 facing +x

TEST_F(GhostRunnerTest, ItMovesBetweenKeyframesAndShowsTheirVisuals) {
    ReferenceCountedPointer<GameObjectGhost> g = ghost({{0, {0, 0, 0}, IDLE_RIGHT, 0},
                                                        {1000, {4, 0, 0}, RUN_RIGHT, 0.5f},
                                                        {1000, {8, 2, 0}, READY_LEFT, 0},
                                                        {3000, {8, 2, 0}, STOP_RIGHT, 0}});
    // The duration is the sum of the times between keyframes: 1000 + 1000 + 3000.
    EXPECT_EQ(g->getDuration(), 5000);
    EXPECT_EQ(g->getVisual(), IDLE_RIGHT);
    g->update(250);
    EXPECT_FLOAT_EQ(g->getPosition().x, 1.0f);  // a quarter of the way to the next keyframe
    // This completes the first 1000 ms exactly. Reaching a keyframe's time already counts as being
    // on it, so its index, visual and blend apply at once.
    g->update(750);
    EXPECT_EQ(g->getKeyframeIndex(), 1);
    EXPECT_FLOAT_EQ(g->getPosition().x, 4.0f);
    EXPECT_EQ(g->getVisual(), RUN_RIGHT);
    EXPECT_FLOAT_EQ(g->get3WayAnimationBlendWeights(), 0.5f);
    // Half of the second stretch is done, from (4, 0) to (8, 2), which puts the ghost at (6, 1).
    g->update(500);
    EXPECT_FLOAT_EQ(g->getPosition().x, 6.0f);
    EXPECT_FLOAT_EQ(g->getPosition().y, 1.0f);
    // One long frame passes two keyframes and shows only the last one's visual.
    g->update(4000);
    EXPECT_EQ(g->getKeyframeIndex(), 3);
    EXPECT_EQ(g->getVisual(), STOP_RIGHT);
    // On the last keyframe it holds its place.
    g->update(1000);
    EXPECT_FLOAT_EQ(g->getPosition().x, 8.0f);
    EXPECT_FLOAT_EQ(g->getPosition().y, 2.0f);
    // The scene node has to be moved along with the object, otherwise the position would be right
    // while the ghost was drawn elsewhere.
    float t[3];
    g->getObjectNode()->getTranslation(t);
    EXPECT_FLOAT_EQ(t[0], 8.0f);
}

TEST_F(GhostRunnerTest, ItFadesInOnceItHasLeftThePlayerAndOutOverItsLastSecond) {
    ReferenceCountedPointer<GameObjectGhost> g = ghost({{0, {0, 0, 0}, IDLE_RIGHT, 0},
                                                        {2000, {2, 0, 0}, IDLE_RIGHT, 0},
                                                        {2000, {2, 0, 0}, IDLE_RIGHT, 0}});
    EXPECT_FLOAT_EQ(g->getAlpha(), 0.0f);
    // The ghost covers 2 units in 2000 ms, so its distance from the player is 0.001 for each
    // millisecond.
    g->update(4);  // 0.004 along: still on the player
    EXPECT_FALSE(g->hasLeftPlayer());
    g->update(100);  // 0.104 along: it has left
    EXPECT_TRUE(g->hasLeftPlayer());
    EXPECT_FLOAT_EQ(g->getAlpha(), 0.0f);  // the fade starts with the next frame
    struct Step {
        int ms;
        float alpha;
    };
    // The fade-out wins over the fade-in: 3404 ms in, 596 ms of the recording are left.
    for (Step const s : {Step{300, 0.3f}, Step{500, 0.8f}, Step{500, 1.0f}, Step{1000, 1.0f},
                         Step{1000, 0.596f}}) {
        // Alpha gains 0.001 per millisecond after the frame in which the ghost left: 300 ms give
        // 0.3 and 800 give 0.8, while 1300 would give 1.3 and stop at 1. At 2404 ms there are
        // still 1596 left, so the fade-out has not begun.
        g->update(s.ms);
        EXPECT_NEAR(g->getAlpha(), s.alpha, 1e-5f);
    }
    // Now 3604 of the 4000 ms are over and 396 remain, so alpha is the remaining time in seconds.
    g->update(200);
    EXPECT_NEAR(g->getAlpha(), 0.396f, 1e-5f);
    // The recording ended 604 ms ago at this point, and alpha stays at 0 instead of turning
    // negative.
    g->update(1000);
    EXPECT_FLOAT_EQ(g->getAlpha(), 0.0f);
}

TEST_F(GhostRunnerTest, AGhostThatNeverLeavesThePlayerShowsOnlyInItsLastSecond) {
    ReferenceCountedPointer<GameObjectGhost> g =
        ghost({{0, {0, 0, 0}, IDLE_RIGHT, 0}, {3000, {0.01f, 0, -0.01f}, IDLE_RIGHT, 0}});
    g->update(1500);
    EXPECT_FALSE(g->hasLeftPlayer());  // 0.01 away is not away
    EXPECT_FLOAT_EQ(g->getAlpha(), 0.0f);
    // At 2500 ms half a second remains, which gives 0.5. The last second is shown whether or not
    // the ghost has left the player.
    g->update(1000);
    EXPECT_NEAR(g->getAlpha(), 0.5f, 1e-5f);
    // An 800 ms recording is shown at 0.8 from its first frame.
    ReferenceCountedPointer<GameObjectGhost> brief =
        ghost({{0, {0, 0, 0}, IDLE_RIGHT, 0}, {800, {0, 0, 0}, IDLE_RIGHT, 0}});
    // The reset leaves alpha at 0, so a frame is needed to work it out, even one in which no time
    // passes.
    brief->update(0);
    EXPECT_NEAR(brief->getAlpha(), 0.8f, 1e-5f);
}

TEST_F(GhostRunnerTest, AResetReturnsToTheFirstKeyframeHiddenAndTheRaceStartHoldsIt) {
    ReferenceCountedPointer<GameObjectGhost> g =
        ghost({{0, {1, 1, 0}, READY_LEFT, 0}, {1000, {5, 1, 0}, RUN_RIGHT, 0}});
    // In this state updates do not advance the recording, so the 500 ms that follow are dropped
    // and not made up for later.
    m_stage.host().setState(SceneGame::STATE_RACE_START);
    g->update(500);
    EXPECT_EQ(g->getKeyframeTime(), 0);
    m_stage.host().setState(0);
    // 1200 ms go past the single stretch of 1000, so the ghost now rests on its last keyframe, a
    // place clearly different from the start.
    g->update(1200);
    EXPECT_EQ(g->getKeyframeIndex(), 1);
    g->checkpointActivated();
    // Unlike a plain game object, the ghost does not turn a checkpoint restart into a level reset,
    // so the call must not move it back.
    g->resetCheckpoint();
    EXPECT_EQ(g->getKeyframeIndex(), 1);  // a checkpoint restart leaves it running
    g->resetLevel();
    EXPECT_EQ(g->getKeyframeIndex(), 0);
    EXPECT_EQ(g->getKeyframeTime(), 0);
    // This has to be cleared together with the time. If it stayed set, the next run would start
    // fading in without the ghost having left the player.
    EXPECT_FALSE(g->hasLeftPlayer());
    EXPECT_FLOAT_EQ(g->getAlpha(), 0.0f);
    EXPECT_EQ(g->getVisual(), READY_LEFT);
    EXPECT_FLOAT_EQ(g->getPosition().x, 1.0f);
}

TEST_F(GhostRunnerTest, TheGhostTakesOffTheRivalsHoodAndMask) {
    ReferenceCountedPointer<GameObjectGhost> g = ghost({{0, {0, 0, 0}, IDLE_RIGHT, 0}});
    EXPECT_EQ(g->getObjectNode()->find(scenenodes::HOOD), nullptr);
    EXPECT_EQ(g->getObjectNode()->find(scenenodes::MASK), nullptr);
    // The model is still there, so the two missing parts above are not just the result of a ghost
    // with no model at all.
    EXPECT_NE(g->getModelNode(), nullptr);
}

}  // namespace
