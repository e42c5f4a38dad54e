// The sound sequencer over writer-made tracks and pools: events fire at their offsets, loop or
// stop with the track, footsteps follow the surface under the play screen's runner, and sounds
// are placed at the game object's position.
#include "support/SoundSequencer.h"

#include "content/ByteWriter.h"
#include "game/AppEngine.h"
#include "game/SceneGame.h"
#include "game/world/GameObject.h"
#include "microedition/DataInputStream.h"
#include "microedition/media/iphone/PlayerIPhoneOpenAL.h"
#include "support/ByteStreams.h"
#include "support/SoundBundle.h"
#include "support/SoundEventPoolManager.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// The runners the sequencer's footsteps follow: the test's world functions answer with these
// for the play screens, each standing on a surface. The sequencer passes the runner through
// untouched, so the test's own type stands behind the pointer.
struct Runner {
    int material = 0;
};
Runner* s_screens[2] = {nullptr, nullptr};

using content::SoundTrack;
using midp::ReferenceCountedPointer;
using testsupport::SoundBundle;

// Pool 0 holds one footstep event per surface set (MATERIAL_LOOKUP sends surfaces 0 to 7 to
// sets 0, 1, 2, 4, 3, 3, 0, 0); pool 1 set 2 two grunts.
constexpr int CONCRETE = 94;
constexpr int CRANE = 108;
constexpr int DUCT = 118;
constexpr int GANTRY = 129;
constexpr int WOOD = 137;
constexpr int GRUNT_A = 147;
constexpr int GRUNT_B = 148;
constexpr int SOUND = 0;  // the one event the tracks' plain sounds name

content::SoundPools footstepAndGruntPools() {
    return {{{CONCRETE}, {CRANE}, {DUCT}, {GANTRY}, {WOOD}}, {{}, {}, {GRUNT_A, GRUNT_B}}};
}

// 0: a looping 500 ms track with one footstep at 0.
// 1: footsteps at 0 and 300, a sound at 150, a pool sound at 450 (pool 1 set 2), 600 ms.
// 2: a 200 ms track whose sound at 250 never fires.
// 3: the second screen's footsteps at 0, 100 ms.
std::vector<SoundTrack> tracks() {
    SoundTrack loop;
    loop.flags = 1;
    loop.duration = 500;
    loop.footsteps = {0};
    SoundTrack mixed;
    mixed.duration = 600;
    mixed.footsteps = {0, 300};
    mixed.sounds = {{150, SOUND}};
    mixed.poolSounds = {{450, 1, 2}};
    SoundTrack cut;
    cut.duration = 200;
    cut.sounds = {{250, SOUND}};
    SoundTrack second;
    second.flags = 4;
    second.duration = 100;
    second.footsteps = {0};
    return {loop, mixed, cut, second};
}

class Sequencer : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_bundle.writeEvents(SoundBundle::eventsOnTheirSounds(199, 4)));
        ASSERT_TRUE(m_bundle.writePools(footstepAndGruntPools()));
        ASSERT_TRUE(m_bundle.writeSequences(tracks()));
        testsupport::Tone tone;
        tone.seconds = 1.0;
        for (int event : {CONCRETE, CRANE, DUCT, GANTRY, WOOD, GRUNT_A, GRUNT_B, SOUND})
            ASSERT_TRUE(m_bundle.writeSound(SoundBundle::soundResource(event), tone));
        ASSERT_TRUE(m_sounds.loadData());
        m_sounds.loadEvent(SOUND);
        m_pools = std::make_unique<SoundEventPoolManager>(&m_sounds, m_engine.getSoundRandom());
        s_screens[0] = &m_runner;
        s_screens[1] = &m_rival;
        m_scene.setNumGameScreens(2);
        makeSequencer();
    }
    void TearDown() override {
        m_sequencer.reset();
        m_pools.reset();
    }

    void makeSequencer() {
        m_sequencer = std::make_unique<SoundSequencer>(&m_scene, m_sounds, *m_pools);
        SequencerWorld world;
        world.screenPlayer = [](LevelHost*, int screen) {
            return reinterpret_cast<GameObjectPlayer*>(s_screens[screen]);
        };
        world.currentMaterial = [](GameObjectPlayer const* player) {
            return reinterpret_cast<Runner const*>(player)->material;
        };
        m_sequencer->setWorld(world);
        ASSERT_TRUE(m_sequencer->loadData());
    }

    // Starts a sequence at a new object at that place (held by the test).
    int playAt(int sequence, float x, float y, float z) {
        m_objects.emplace_back(new GameObject(nullptr, 0, x, y, z));
        return m_sequencer->playSequence(sequence, m_objects.back());
    }
    // Where the instance's sound was put.
    std::array<float, 3> placeOf(int event, int instance) const {
        auto* sound = static_cast<midp::PlayerIPhoneOpenAL*>(
            m_sounds.getEventPlayer(SoundManager::getHandle(event, instance)));
        std::array<float, 3> position{};
        alGetSourcefv(sound->getSource(), AL_POSITION, position.data());
        return position;
    }

    // Instances of the event now playing.
    int playing(int event) const {
        int count = 0;
        for (int i = 0; i < 4; ++i)
            count += m_sounds.isHandlePlaying(SoundManager::getHandle(event, i)) ? 1 : 0;
        return count;
    }
    void stopAll() {
        for (int event : {CONCRETE, CRANE, DUCT, GANTRY, WOOD, GRUNT_A, GRUNT_B, SOUND}) {
            for (int i = 0; i < 4; ++i)
                m_sounds.stopEvent(SoundManager::getHandle(event, i));
        }
    }

    SoundBundle m_bundle{false};
    AppEngine m_engine;
    SoundManager& m_sounds = *m_engine.getSoundManager();
    std::unique_ptr<SoundEventPoolManager> m_pools;
    std::unique_ptr<SoundSequencer> m_sequencer;
    SceneGame m_scene;
    Runner m_runner;
    Runner m_rival;
    std::vector<ReferenceCountedPointer<GameObject>> m_objects;
};

TEST_F(Sequencer, TracksMergeTheirThreeListsByTime) {
    ASSERT_EQ(m_sequencer->getNumTracks(), 4);
    SequencerTrack const* mixed = m_sequencer->getTrack(1);
    ASSERT_EQ(mixed->getNumEvents(), 4);
    std::vector<int> times;
    for (int i = 0; i < mixed->getNumEvents(); ++i)
        times.push_back(mixed->getEvent(i)->getTime());
    EXPECT_EQ(times, (std::vector<int>{0, 150, 300, 450}));
    EXPECT_NE(dynamic_cast<SequencerFootstep*>(mixed->getEvent(0)), nullptr);
    EXPECT_NE(dynamic_cast<SequencerSound*>(mixed->getEvent(1)), nullptr);
    EXPECT_NE(dynamic_cast<SequencerFootstep*>(mixed->getEvent(2)), nullptr);
    EXPECT_NE(dynamic_cast<SequencerPoolSound*>(mixed->getEvent(3)), nullptr);
    EXPECT_EQ(m_sequencer->getTrack(4), nullptr);
}

TEST_F(Sequencer, EventsFireAtTheirOffsetsInOrder) {
    int const player = playAt(1, 3.0f, -1.0f, 7.0f);
    ASSERT_EQ(player, 0);
    m_sequencer->update(0);  // the footstep at 0
    EXPECT_EQ(playing(CONCRETE), 1);
    EXPECT_EQ(playing(SOUND), 0);
    m_sequencer->update(149);
    EXPECT_EQ(playing(SOUND), 0);
    m_sequencer->update(1);  // 150
    EXPECT_EQ(playing(SOUND), 1);
    m_sequencer->update(300);  // 450: the second footstep and the pool sound in one update
    EXPECT_EQ(playing(CONCRETE), 2);
    EXPECT_EQ(playing(GRUNT_A) + playing(GRUNT_B), 1);
    // Each sound at the object.
    EXPECT_EQ(placeOf(SOUND, 0), (std::array<float, 3>{3, -1, 7}));
    EXPECT_EQ(placeOf(CONCRETE, 1), (std::array<float, 3>{3, -1, 7}));
    EXPECT_TRUE(m_sequencer->isSequencePlaying(player));
    m_sequencer->update(150);  // 600: the end of a track that does not loop
    EXPECT_FALSE(m_sequencer->isSequencePlaying(player));
}

TEST_F(Sequencer, ALoopingTrackCarriesItsTimeIntoTheNextPass) {
    int const player = playAt(0, 0, 0, 0);
    std::vector<int> firedAt;
    for (int elapsed = 0; elapsed < 1100; elapsed += 34) {
        m_sequencer->update(34);
        if (playing(CONCRETE) > 0)
            firedAt.push_back(elapsed + 34);
        stopAll();
    }
    // At the first update; the pass ends at 510 (elapsed 10 carried over) and the footstep of
    // the next pass fires on the update after, at 544; then at 1054.
    EXPECT_EQ(firedAt, (std::vector<int>{34, 544, 1054}));
    EXPECT_TRUE(m_sequencer->isSequencePlaying(player));
}

TEST_F(Sequencer, ATrackShorterThanItsLastEventStopsFirst) {
    int const player = m_sequencer->playSequence(2, nullptr);
    m_sequencer->update(200);
    EXPECT_FALSE(m_sequencer->isSequencePlaying(player));
    m_sequencer->update(100);
    EXPECT_EQ(playing(SOUND), 0);
}

TEST_F(Sequencer, FootstepsSoundTheSurfaceUnderTheRunnerAtTheObject) {
    struct Case {
        int material;
        int event;
    };
    Case const cases[] = {{0, CONCRETE}, {1, CRANE},  {2, DUCT},     {3, WOOD},
                          {4, GANTRY},   {5, GANTRY}, {6, CONCRETE}, {7, CONCRETE}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.material);
        m_runner.material = c.material;
        int const player = playAt(0, -4, 1, 2);
        m_sequencer->update(1);
        EXPECT_EQ(playing(c.event), 1);
        EXPECT_EQ(placeOf(c.event, 0), (std::array<float, 3>{-4, 1, 2}));
        m_sequencer->stopSequence(player);
        stopAll();
    }
    // A surface outside the table sounds nothing.
    m_runner.material = 9;
    playAt(0, 0, 0, 0);
    m_sequencer->update(1);
    for (int event : {CONCRETE, CRANE, DUCT, GANTRY, WOOD})
        EXPECT_EQ(playing(event), 0);
}

TEST_F(Sequencer, SplitScreenFootstepsFollowTheSecondRunner) {
    m_runner.material = 0;
    m_rival.material = 3;
    m_sequencer->playSequence(3, nullptr);
    m_sequencer->update(1);
    EXPECT_EQ(playing(WOOD), 1);

    // With one play screen the track follows screen 0's runner (asked when the track loads).
    stopAll();
    m_scene.setNumGameScreens(1);
    makeSequencer();
    m_sequencer->playSequence(3, nullptr);
    m_sequencer->update(1);
    EXPECT_EQ(playing(CONCRETE), 1);
}

TEST_F(Sequencer, AnEleventhSequenceIsDroppedAndIdsOutsideAreIgnored) {
    for (int i = 0; i < SoundSequencer::PLAYER_COUNT; ++i)
        EXPECT_EQ(m_sequencer->playSequence(0, nullptr), i);
    EXPECT_EQ(m_sequencer->playSequence(0, nullptr), -1);
    m_sequencer->stopSequence(4);
    EXPECT_FALSE(m_sequencer->isSequencePlaying(4));
    EXPECT_EQ(m_sequencer->playSequence(1, nullptr), 4);
    m_sequencer->stopSequence(-1);
    EXPECT_FALSE(m_sequencer->isSequencePlaying(-1));
    EXPECT_FALSE(m_sequencer->isSequencePlaying(10));
    EXPECT_EQ(m_sequencer->playSequence(-1, nullptr), -1);
    EXPECT_EQ(m_sequencer->playSequence(4, nullptr), -1);
}

TEST_F(Sequencer, WithoutWorldAnswersFootstepsSoundSurfaceZero) {
    SoundSequencer plain(nullptr, m_sounds, *m_pools);
    ASSERT_TRUE(plain.loadData());
    ReferenceCountedPointer<GameObject> guard(new GameObject(nullptr, 0, 1, 2, 3));
    plain.playSequence(0, guard);
    plain.update(0);
    EXPECT_EQ(playing(CONCRETE), 1);
}

TEST(SequencerFile, BadTracksLeaveNoTracks) {
    SoundBundle bundle(false);
    AppEngine engine;
    SoundEventPoolManager pools(engine.getSoundManager(), engine.getSoundRandom());
    SoundSequencer sequencer(nullptr, *engine.getSoundManager(), pools);
    std::vector<uint8_t> const good = content::writeSoundSequences(tracks()).bytes;
    // One track: flags, duration, no footsteps, one sound with this index, then no pool sounds.
    auto oneSound = [](int16_t index) {
        content::ByteWriter out;
        out.i16(1);
        out.u8(0);
        out.i32(100);
        out.u8(0);
        out.u8(1);
        out.i32(0);
        out.i16(index);
        out.u8(0);
        return out.take();
    };
    auto onePoolSound = [](int16_t pool, int16_t set) {
        content::ByteWriter out;
        out.i16(1);
        out.u8(0);
        out.i32(100);
        out.u8(0);
        out.u8(0);
        out.u8(1);
        out.i32(0);
        out.i16(pool);
        out.i16(set);
        return out.take();
    };
    struct Case {
        char const* name;
        std::vector<uint8_t> bytes;
        int tracks;
    };
    std::vector<Case> const cases = {
        {"valid", good, 4},
        {"empty", {}, 0},
        {"negative track count", {0xFF, 0xFF}, 0},
        {"track count past the end", {0x10, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"sound index in the table", oneSound(1), 1},
        {"sound index past the table", oneSound(2), 0},
        {"negative sound index", oneSound(-1), 0},
        {"pool index past the table", onePoolSound(32, 0), 0},
        {"set index past the table", onePoolSound(0, 32), 0},
        {"footstep count past the end", {0, 1, 0, 0, 0, 0, 100, 200}, 0},
        {"negative duration", {0, 1, 1, 0xFF, 0xFF, 0xFF, 0x9C, 0, 0, 0}, 0},
        {"cut short", {good.begin(), good.end() - 1}, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ReferenceCountedPointer<midp::InputStream> stream(testsupport::byteStream(c.bytes));
        ReferenceCountedPointer<midp::DataInputStream> in(new midp::DataInputStream(stream));
        EXPECT_EQ(sequencer.loadData(*in), c.tracks > 0);
        EXPECT_EQ(sequencer.getNumTracks(), c.tracks);
        EXPECT_EQ(sequencer.playSequence(0, nullptr), c.tracks > 0 ? 0 : -1);
        sequencer.update(1000);
        sequencer.stopSequence(0);
    }
}

}  // namespace
