// The sound manager over tones in a temporary bundle, played through OpenAL Soft's loopback
// device: events load as players, play by handle on the first idle instance, mix at their group
// volumes and unload while playing.
#include "generic/SoundManager.h"

#include "content/ByteWriter.h"
#include "microedition/DataInputStream.h"
#include "microedition/media/Manager.h"
#include "microedition/media/Player.h"
#include "microedition/media/VolumeControl.h"
#include "microedition/media/iphone/PlayerIPhoneOpenAL.h"
#include "support/ByteStreams.h"
#include "support/RecordingPlayerListener.h"
#include "support/SoundBundle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using content::SoundEvents;
using midp::ReferenceCountedPointer;
using testsupport::SoundBundle;
using testsupport::Tone;

// Sound files of the table's first sound ids (interface sounds).
constexpr int LOW = 450;     // 500 Hz
constexpr int HIGH = 449;    // 1500 Hz
constexpr int TOP = 258;     // 3000 Hz, music streamed from Ogg Vorbis under its .caf name
constexpr int PLAIN = 354;   // 1000 Hz
constexpr int ABSENT = 355;  // no file

// The values are indices into groupFlags in table(), so both must keep the same order.
enum Group { MUSIC, EFFECTS, NEITHER, VOICES };
// The values are indices into the events in table(), and they serve as handles of each event's
// first instance too.
enum Event { LOW_TWICE, HIGH_AT_LISTENER, TOP_AS_MUSIC, PLAIN_NO_FLAGS, MISSING };

// Each row gives the sound id, the group, the number of instances, the flags and the reference
// distance. The tests read these back, for example 2 instances and a distance of 2.5 for the first
// row.
SoundEvents table() {
    SoundEvents events;
    // EFFECTS and VOICES are both effects groups, so a test can change one group's volume and tell
    // that apart from the effects volume, which moves both.
    events.groupFlags = {SoundManager::GROUP_MUSIC, SoundManager::GROUP_SFX, 0,
                         SoundManager::GROUP_SFX};
    events.events = {
        {LOW, EFFECTS, 2, 0, 2.5f},    {HIGH, VOICES, 1, SoundManager::EVENT_RELATIVE, 1.0f},
        {TOP, MUSIC, 1, 0, 1.0f},      {PLAIN, NEITHER, 1, 0, 1.0f},
        {ABSENT, EFFECTS, 1, 0, 1.0f},
    };
    return events;
}

class Sounds : public testing::Test {
protected:
    // Writes the event table and the tones before loadData(), which reads the table. ABSENT gets
    // no file on purpose, for the test of an event whose sound is missing.
    void SetUp() override {
        ASSERT_TRUE(m_bundle.writeEvents(table()));
        struct File {
            int resource;
            double frequency;
        };
        for (File file : {File{LOW, 500}, File{HIGH, 1500}, File{TOP, 3000}, File{PLAIN, 1000}}) {
            Tone tone;
            tone.frequency = file.frequency;
            // Long enough to outlast the tests that listen: three calls of listen() render 3 *
            // 8704 = 26112 frames, about 1.2 seconds at 22050 Hz.
            tone.seconds = 2.0;
            // The music file is Ogg Vorbis so that it takes the streamed path, while the others
            // are plain 16-bit WAV.
            int const format = file.resource == TOP ? SF_FORMAT_OGG | SF_FORMAT_VORBIS
                                                    : SF_FORMAT_WAV | SF_FORMAT_PCM_16;
            ASSERT_TRUE(m_bundle.writeSound(file.resource, tone, format));
        }
        ASSERT_TRUE(m_sounds.loadData());
    }

    // Measures one frequency in the left channel of the interleaved stereo mix. Each file has its
    // own frequency, so sounds playing together can be told apart.
    double strength(std::vector<int16_t> const& mix, double hz) const {
        return testsupport::toneStrength(mix, 0, 2, hz, 22050.0);
    }
    // Mixes past the sources' fade-in, then a stretch to measure.
    std::vector<int16_t> listen() {
        m_bundle.render(512);
        return m_bundle.render(8192);
    }
    // Gives -1 when there is no player or no volume control, which cannot be mistaken for a level
    // between 0 and 100.
    int volumeOf(int handle) const {
        midp::Player* player = m_sounds.getEventPlayer(handle);
        midp::VolumeControl* control = player ? player->getVolumeControl() : nullptr;
        return control ? control->getVolume() : -1;
    }

    // Declared before the manager, so it is destroyed after it and the manager's players go first.
    SoundBundle m_bundle;
    SoundManager m_sounds;
};

TEST_F(Sounds, TheTableIsReadAndNothingLoadsBeforeAsked) {
    EXPECT_EQ(m_sounds.getNumGroups(), 4);
    ASSERT_EQ(m_sounds.getNumEvents(), 5);
    EXPECT_EQ(m_sounds.getEventResourceId(LOW_TWICE), LOW);
    EXPECT_EQ(m_sounds.getEventInstanceCount(LOW_TWICE), 2);
    for (int event = 0; event < 5; ++event)
        EXPECT_FALSE(m_sounds.isEventLoaded(event)) << event;
    // Playing does not load on demand: without loadEvent() there is no instance to take.
    EXPECT_EQ(m_sounds.playEvent(LOW_TWICE, 1.0f), -1);

    m_sounds.loadEvent(LOW_TWICE);
    EXPECT_TRUE(m_sounds.isEventLoaded(LOW_TWICE));
    EXPECT_EQ(m_sounds.getLoadedInstanceCount(LOW_TWICE), 2);
    midp::Player* first = m_sounds.getEventPlayer(LOW_TWICE);
    ASSERT_NE(first, nullptr);
    // A loaded player is realized but not yet started.
    EXPECT_EQ(first->getState(), midp::Player::REALIZED);
}

TEST_F(Sounds, PlayingTakesTheFirstIdleInstanceAndNeverSteals) {
    m_sounds.loadEvent(LOW_TWICE);
    int const first = m_sounds.playEvent(LOW_TWICE, 1.0f);
    int const second = m_sounds.playEvent(LOW_TWICE, 1.0f);
    EXPECT_EQ(first, LOW_TWICE);
    // A handle is the event id plus 65536 times the instance. Event 0 with instance 1 gives 65536,
    // and instance 0 gives the bare event id.
    EXPECT_EQ(second, LOW_TWICE + 65536);
    // Both instances are busy, so the call is refused and neither sound is cut off.
    EXPECT_EQ(m_sounds.playEvent(LOW_TWICE, 1.0f), -1);
    EXPECT_EQ(SoundManager::getHandleEventId(second), LOW_TWICE);
    EXPECT_EQ(SoundManager::getHandleInstanceId(second), 1);
    EXPECT_TRUE(m_sounds.isHandlePlaying(first));
    EXPECT_TRUE(m_sounds.isHandlePlaying(second));

    m_sounds.stopEvent(first);
    EXPECT_FALSE(m_sounds.isHandlePlaying(first));
    // Only instance 0 is idle after the stop, so the same handle comes back.
    EXPECT_EQ(m_sounds.playEvent(LOW_TWICE, 1.0f), first);
}

TEST_F(Sounds, AnInstanceThatPlayedToItsEndIsUsedAgain) {
    Tone blip;
    blip.seconds = 0.05;
    // Replaces the two-second tone from SetUp, and has to do so before the event is loaded.
    ASSERT_TRUE(m_bundle.writeSound(PLAIN, blip));
    m_sounds.loadEvent(PLAIN_NO_FLAGS);
    int const handle = m_sounds.playEvent(PLAIN_NO_FLAGS, 1.0f);
    ASSERT_EQ(handle, PLAIN_NO_FLAGS);
    // The event has a single instance, which is still playing at this point.
    EXPECT_EQ(m_sounds.playEvent(PLAIN_NO_FLAGS, 1.0f), -1);
    m_bundle.render(4096);    // past the end of the blip
    midp::Manager::update();  // the media tick notices the source stopped
    EXPECT_FALSE(m_sounds.isHandlePlaying(handle));
    EXPECT_EQ(m_sounds.playEvent(PLAIN_NO_FLAGS, 1.0f), handle);
}

// The computed level of an instance for a set of volumes (music volume clamped like the others).
TEST_F(Sounds, LevelsFollowGlobalSettingAndGroupVolumes) {
    // Each row sets the volumes from 0 to 1 and gives the expected level in percent.
    struct Case {
        char const* name;
        float global, effects, music, group;
        int event;
        int level;
    };
    float const nan = std::numeric_limits<float>::quiet_NaN();
    // The level is 100 times the global, group and matching kind volume, each held between 0 and
    // 1. Global 0.5 and effects 0.8 give 40. A group with neither flag skips effects and music, so
    // global 0.5 and group 0.5 give 25 whatever the other two are. A group volume of 3 counts as
    // 1, and a value that is not a number as 0.
    Case const cases[] = {
        {"all full", 1, 1, 1, 1, LOW_TWICE, 100},
        {"global and effects", 0.5f, 0.8f, 1, 1, LOW_TWICE, 40},
        {"effects leave music alone", 1, 0.2f, 1, 1, TOP_AS_MUSIC, 100},
        {"music above one is clamped", 1, 1, 1.5f, 1, TOP_AS_MUSIC, 100},
        {"music", 1, 1, 0.25f, 1, TOP_AS_MUSIC, 25},
        {"neither flag", 0.5f, 0.1f, 0.1f, 0.5f, PLAIN_NO_FLAGS, 25},
        {"group volume", 1, 0.5f, 1, 0.5f, LOW_TWICE, 25},
        {"negative effects", 1, -2, 1, 1, LOW_TWICE, 0},
        {"not a number", nan, 1, 1, 1, LOW_TWICE, 0},
        {"group above one", 1, 1, 1, 3, PLAIN_NO_FLAGS, 100},
    };
    // Playing gives the OpenAL players their sources, which carry the level.
    for (int event : {LOW_TWICE, TOP_AS_MUSIC, PLAIN_NO_FLAGS}) {
        m_sounds.loadEvent(event);
        ASSERT_EQ(m_sounds.playEvent(event, 1.0f), event);
    }
    // Indexed by event, so the entries must follow the order of the Event values. MISSING has no
    // entry and must not appear in the rows above.
    Group const groupOf[] = {EFFECTS, VOICES, MUSIC, NEITHER};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        m_sounds.setVolumeGlobal(c.global);
        m_sounds.setVolumeSFX(c.effects);
        m_sounds.setVolumeMusic(c.music);
        // All rows share one manager, so group volumes set by an earlier row must be put back or
        // they would lower the next level.
        for (int group = 0; group < 4; ++group)
            m_sounds.setVolumeGroup(group, 1.0f);
        m_sounds.setVolumeGroup(groupOf[c.event], c.group);
        // The computed level and the level the player carries are checked apart: the first shows
        // the arithmetic, the second that the setters pass it on.
        EXPECT_EQ(m_sounds.calcEventVolume(c.event, 0), c.level);
        EXPECT_EQ(volumeOf(c.event), c.level);  // applied to the playing instance at once
    }
    EXPECT_FLOAT_EQ(m_sounds.getVolumeMusic(), 1.0f);
    m_sounds.setVolumeSFX(1.5f);
    // The setter clamps before storing, so the getter gives 1 and not 1.5.
    EXPECT_FLOAT_EQ(m_sounds.getVolumeSFX(), 1.0f);
    // An instance loaded later plays at the current level.
    m_sounds.setVolumeGlobal(0.5f);
    m_sounds.loadEvent(HIGH_AT_LISTENER);
    m_sounds.playEvent(HIGH_AT_LISTENER, 1.0f);
    // The other volumes are at 1 by now, so the global 0.5 alone gives 50.
    EXPECT_EQ(volumeOf(HIGH_AT_LISTENER), 50);
    EXPECT_EQ(m_sounds.calcEventVolume(HIGH_AT_LISTENER, 1), 0);  // no such instance
}

TEST_F(Sounds, GroupVolumesAreHeardInTheMix) {
    m_sounds.loadEvent(LOW_TWICE);
    m_sounds.loadEvent(HIGH_AT_LISTENER);
    ASSERT_GE(m_sounds.playEvent(LOW_TWICE, 1.0f), 0);
    ASSERT_GE(m_sounds.playEvent(HIGH_AT_LISTENER, 1.0f), 0);
    std::vector<int16_t> const even = listen();
    double const low = strength(even, 500);
    double const high = strength(even, 1500);
    // Guards the divisions below: with a silent mix the ratios would mean nothing.
    ASSERT_GT(low, 0.02);
    EXPECT_NEAR(high / low, 1.0, 0.15);

    m_sounds.setVolumeGroup(VOICES, 0.5f);
    std::vector<int16_t> const halved = listen();
    // Only the 1500 Hz tone is in VOICES, so measuring it against the untouched 500 Hz tone shows
    // the halving without relying on absolute loudness.
    EXPECT_NEAR(strength(halved, 1500) / strength(halved, 500), 0.5, 0.1);

    m_sounds.setVolumeSFX(0.0f);  // both groups are effects groups
    std::vector<int16_t> const silent = listen();
    // Compared with the first measurement, so less than a twentieth of the former strength counts
    // as silence.
    EXPECT_LT(strength(silent, 500), low * 0.05);
    EXPECT_LT(strength(silent, 1500), low * 0.05);
}

TEST_F(Sounds, EventsArePlacedAtTheListenerOrInTheWorld) {
    m_sounds.loadEvent(LOW_TWICE);
    m_sounds.loadEvent(HIGH_AT_LISTENER);
    int const placed = m_sounds.playEventAt(LOW_TWICE, -3.0f, 0.0f, 0.0f, 1.0f);
    int const relative = m_sounds.playEvent(HIGH_AT_LISTENER, 1.0f);
    // The cast is unchecked and the player is dereferenced, so this helper is only for handles of
    // loaded events whose player is of this class.
    auto source = [this](int handle) {
        return static_cast<midp::PlayerIPhoneOpenAL*>(m_sounds.getEventPlayer(handle))->getSource();
    };
    // Starts at a value that is neither true nor false, so a query that writes nothing is noticed.
    ALint isRelative = -1;
    alGetSourcei(source(relative), AL_SOURCE_RELATIVE, &isRelative);
    EXPECT_EQ(isRelative, AL_TRUE);
    alGetSourcei(source(placed), AL_SOURCE_RELATIVE, &isRelative);
    // The variable still holds true from the query before, so false can only come from this
    // source.
    EXPECT_EQ(isRelative, AL_FALSE);
    ALfloat distance = 0;
    alGetSourcef(source(placed), AL_REFERENCE_DISTANCE, &distance);
    // The distance given in the event's row of table().
    EXPECT_FLOAT_EQ(distance, 2.5f);
    ALfloat position[3] = {0, 0, 0};
    alGetSourcefv(source(placed), AL_POSITION, position);
    EXPECT_FLOAT_EQ(position[0], -3.0f);

    // Placed to the left: the left channel carries it, the relative one plays in both.
    std::vector<int16_t> const mix = listen();
    double const left = testsupport::toneStrength(mix, 0, 2, 500, 22050.0);
    double const right = testsupport::toneStrength(mix, 1, 2, 500, 22050.0);
    // Only the 500 Hz tone has a place in the world; the 1500 Hz tone in the same mix must stay
    // balanced, which the next check shows.
    EXPECT_GT(left, right * 2.0);
    EXPECT_NEAR(testsupport::toneStrength(mix, 0, 2, 1500, 22050.0) /
                    testsupport::toneStrength(mix, 1, 2, 1500, 22050.0),
                1.0, 0.1);
}

TEST_F(Sounds, UnloadingWhilePlayingStopsAndClosesAtOnce) {
    m_sounds.loadEvent(LOW_TWICE);
    int const handle = m_sounds.playEvent(LOW_TWICE, 1.0f);
    // This second reference keeps the player alive through the unload, so its state can still be
    // read afterwards.
    ReferenceCountedPointer<midp::Player> held(m_sounds.getEventPlayer(handle));
    ASSERT_GT(strength(listen(), 500), 0.02);

    m_sounds.unloadEvent(LOW_TWICE);
    EXPECT_FALSE(m_sounds.isEventLoaded(LOW_TWICE));
    EXPECT_FALSE(m_sounds.isHandlePlaying(handle));
    EXPECT_EQ(held->getState(), midp::Player::CLOSED);  // still alive for its other holder
    // The limit is a twentieth of the strength required before the unload.
    EXPECT_LT(strength(listen(), 500), 0.001);
    m_sounds.stopEvent(handle);  // a handle of an unloaded event names nothing
    // Unloading leaves no instance behind, so playing fails just as it did before the first load.
    EXPECT_EQ(m_sounds.playEvent(LOW_TWICE, 1.0f), -1);
}

TEST_F(Sounds, LoadingAgainKeepsOpenPlayersAndReplacesClosedOnes) {
    m_sounds.loadEvent(LOW_TWICE);
    midp::Player* first = m_sounds.getEventPlayer(LOW_TWICE);
    midp::Player* second = m_sounds.getEventPlayer(LOW_TWICE + 65536);
    m_sounds.loadEvent(LOW_TWICE);
    // The same pointers show that open players are kept: a second load does not create them again.
    EXPECT_EQ(m_sounds.getEventPlayer(LOW_TWICE), first);
    EXPECT_EQ(m_sounds.getEventPlayer(LOW_TWICE + 65536), second);

    // Closes the player directly, without telling the manager, which has to notice it at the next
    // load.
    second->close();
    m_sounds.loadEvent(LOW_TWICE);
    EXPECT_EQ(m_sounds.getLoadedInstanceCount(LOW_TWICE), 2);
    // The player is fetched again because the old pointer may no longer be valid once it has been
    // replaced.
    EXPECT_NE(m_sounds.getEventPlayer(LOW_TWICE + 65536)->getState(), midp::Player::CLOSED);

    // A missing file gives an instance without a player: it never plays.
    m_sounds.loadEvent(MISSING);
    EXPECT_EQ(m_sounds.getLoadedInstanceCount(MISSING), 0);
    EXPECT_EQ(m_sounds.playEvent(MISSING, 1.0f), -1);
}

TEST_F(Sounds, IdsHandlesAndGroupsOutsideTheTablesAreRefused) {
    m_sounds.loadEvent(LOW_TWICE);
    // Five is the first id past the table. 1 << 20 has zero in its lower 16 bits, so cutting it
    // down to them would wrongly reach event 0.
    for (int event : {-1, 5, 65535, 1 << 20}) {
        m_sounds.loadEvent(event);
        m_sounds.unloadEvent(event);
        EXPECT_FALSE(m_sounds.isEventLoaded(event));
        EXPECT_EQ(m_sounds.playEvent(event, 1.0f), -1);
        EXPECT_EQ(m_sounds.playEventAt(event, 1, 2, 3, 1.0f), -1);
        m_sounds.addPlayerListener(event, nullptr);
    }
    // LOW_TWICE + 2 * 65536 names a third instance of an event that has two. In -65536 the lower
    // 16 bits are zero, so it names the valid event 0 with a negative instance.
    for (int handle : {-1, 5, LOW_TWICE + 2 * 65536, -65536}) {
        m_sounds.stopEvent(handle);
        m_sounds.setLoopCountEvent(handle, -1);
        m_sounds.setVolumeEvent(handle, 1.0f);
        m_sounds.setEventPosition(handle, 0, 0, 0);
        EXPECT_FALSE(m_sounds.isHandlePlaying(handle)) << handle;
        EXPECT_EQ(m_sounds.getEventPlayer(handle), nullptr) << handle;
    }
    for (int group : {-1, 4, 200}) {
        m_sounds.setVolumeGroup(group, 0.0f);
        m_sounds.setGroupPitch(group, 2.0f);
        EXPECT_EQ(m_sounds.getVolumeGroup(group), 0.0f);
    }
    // The zero volumes set above would have brought this level down had they landed in a real
    // group.
    EXPECT_EQ(m_sounds.calcEventVolume(LOW_TWICE, 0), 100);
}

TEST_F(Sounds, LoopsAndPitchReachTheInstances) {
    m_sounds.loadEvent(LOW_TWICE);
    int const first = m_sounds.playEvent(LOW_TWICE, 1.0f);
    int const second = m_sounds.playEvent(LOW_TWICE, 1.0f);
    // A count of -1 loops without end. It belongs to one instance, so the second source must stay
    // unlooped.
    m_sounds.setLoopCountEvent(first, -1);
    auto openAL = [this](int handle) {
        return static_cast<midp::PlayerIPhoneOpenAL*>(m_sounds.getEventPlayer(handle));
    };
    ALint looping = AL_FALSE;
    alGetSourcei(openAL(first)->getSource(), AL_LOOPING, &looping);
    EXPECT_EQ(looping, AL_TRUE);
    alGetSourcei(openAL(second)->getSource(), AL_LOOPING, &looping);
    EXPECT_EQ(looping, AL_FALSE);
    // Pitch is set for the group, so one call has to reach both playing instances.
    m_sounds.setGroupPitch(EFFECTS, 1.5f);
    EXPECT_FLOAT_EQ(openAL(first)->getPitchFactor(), 1.5f);
    EXPECT_FLOAT_EQ(openAL(second)->getPitchFactor(), 1.5f);
}

// The background music listens to its track's streamed player through the manager.
TEST_F(Sounds, ListenersHearTheStreamedMusicStopAndClose) {
    m_sounds.loadEvent(TOP_AS_MUSIC);
    ASSERT_TRUE(m_sounds.isEventLoaded(TOP_AS_MUSIC));
    ReferenceCountedPointer<testsupport::RecordingPlayerListener> listener(
        new testsupport::RecordingPlayerListener());
    // Added before the event plays, so the stop and close that follow are both reported to it.
    m_sounds.addPlayerListener(TOP_AS_MUSIC, listener);
    m_sounds.setVolumeMusic(0.5f);
    int const handle = m_sounds.playEvent(TOP_AS_MUSIC, 1.0f);
    ASSERT_EQ(handle, TOP_AS_MUSIC);
    EXPECT_TRUE(m_sounds.isHandlePlaying(handle));
    EXPECT_EQ(volumeOf(handle), 50);
    m_sounds.stopEvent(handle);
    // Waits for the notification, since a listener need not have been told by the time stopEvent()
    // returns.
    EXPECT_TRUE(listener->waitFor(midp::PlayerListener::STOPPED));
    m_sounds.unloadEvent(TOP_AS_MUSIC);
    EXPECT_TRUE(listener->waitFor(midp::PlayerListener::CLOSED));
}

// Tables that break their own counts, sound ids or groups leave no events.
TEST(SoundEventsFile, BadTablesLoadAsEmpty) {
    std::vector<uint8_t> const good = content::writeSoundEvents(table()).bytes;
    // Changes one byte in a copy, so each row differs from the valid table in exactly one place.
    auto patched = [&good](size_t at, uint8_t value) {
        std::vector<uint8_t> bytes = good;
        bytes[at] = value;
        return bytes;
    };
    // Layout: group count (1), 4 flags, event count (2), then 9 bytes per event.
    struct Case {
        char const* name;
        std::vector<uint8_t> bytes;
        int events;
    };
    // The event count is at bytes 5 and 6, high byte first, and the first event's sound id at 7
    // and 8 with its group at 9. Writing 6 at byte 6 claims a sixth event that has no bytes. Sound
    // id 450 is 0x01C2, so 0x7F at byte 7 makes it 0x7FC2 = 32706 and 0xFF makes it negative.
    // Group 4 is the first past the four groups.
    std::vector<Case> const cases = {
        {"valid", good, 5},
        {"empty", {}, 0},
        {"negative group count", patched(0, 0x80), 0},
        {"negative event count", patched(5, 0x80), 0},
        {"event count past the end", patched(6, 6), 0},
        {"sound id past the table", patched(7, 0x7F), 0},
        {"negative sound id", patched(7, 0xFF), 0},
        {"group past the groups", patched(9, 4), 0},
        {"cut short", {good.begin(), good.end() - 1}, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        SoundManager sounds;
        ReferenceCountedPointer<midp::InputStream> stream(testsupport::byteStream(c.bytes));
        ReferenceCountedPointer<midp::DataInputStream> in(new midp::DataInputStream(stream));
        // A bad table must be refused as a whole: the events before the broken one are not kept,
        // and the groups go too.
        EXPECT_EQ(sounds.loadData(*in), c.events > 0);
        EXPECT_EQ(sounds.getNumEvents(), c.events);
        EXPECT_EQ(sounds.getNumGroups(), c.events > 0 ? 4 : 0);
        // After a refused table neither event 0 nor group 0 exists, so both calls have to do
        // nothing.
        sounds.loadEvent(0);
        sounds.setVolumeGroup(0, 0.5f);
    }
}

}  // namespace
