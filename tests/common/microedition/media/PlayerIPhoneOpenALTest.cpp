/*
 * Checks the player for short sounds, which loads a whole file into an OpenAL buffer and plays it
 * through a source taken from a pool. The context and the pool are shared by all players, so the
 * fixture destroys them after each test and the next one starts with none. Tests that need
 * playback to advance switch to the loopback output before making a player; time then moves only
 * by the frames they render, which makes offsets and the mixed signal predictable. A fake file
 * stands in where reads must be counted or sizes must disagree.
 */
#include "microedition/media/iphone/PlayerIPhoneOpenAL.h"

#include "platform/audio/OutputDevice.h"
#include "support/AudioFiles.h"
#include "support/FakeAudioFile.h"
#include "support/Strings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <vector>

using midp::Player;
using midp::PlayerIPhoneOpenAL;
using midp::ReferenceCountedPointer;
using midp::SharedALBuffer;
using testsupport::Tone;

namespace {

class OpenALPlayer : public testing::Test {
protected:
    void TearDown() override {
        // The shared context goes while its output is still selected; only then does the choice
        // return to the normal device. Players made in a test body are already gone by now.
        PlayerIPhoneOpenAL::destroyShared();
        platform::audio::setLoopbackOutput(false);
    }

    std::unique_ptr<platform::audio::AudioFile> wav(Tone const& tone,
                                                    int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16) {
        std::string const path = m_dir.file("sound" + std::to_string(m_files++) + ".wav");
        EXPECT_TRUE(testsupport::writeTone(path, format, tone));
        return platform::audio::AudioFile::open(path);
    }

    ReferenceCountedPointer<PlayerIPhoneOpenAL> player(Tone const& tone = Tone()) {
        return new PlayerIPhoneOpenAL(wav(tone));
    }

    static ALint sourceState(ALuint source) {
        ALint state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        return state;
    }

    static ALint sampleOffset(ALuint source) {
        ALint offset = 0;
        alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
        return offset;
    }

    // The output is interleaved stereo, two samples to a frame. Rendering also drives playback: a
    // source moves on by what is asked for here and not by the wall clock.
    static std::vector<int16_t> render(int frames) {
        std::vector<int16_t> samples(static_cast<size_t>(frames) * 2);
        EXPECT_TRUE(platform::audio::renderLoopback(samples.data(), frames));
        return samples;
    }

    testsupport::TempDir m_dir;
    int m_files = 0;
};

TEST_F(OpenALPlayer, WalksTheStatesAndKeepsItsSourceUntilDeallocate) {
    auto sound = player();
    sound->realize();
    EXPECT_EQ(sound->getState(), Player::REALIZED);
    EXPECT_TRUE(PlayerIPhoneOpenAL::doesSharedContextExist());
    EXPECT_EQ(testsupport::text(sound->getContentType()), "audio/x-wav");
    // Zero means no source. Realize loads the sound, but a source is taken only at prefetch, so
    // loaded sounds that do not play leave the pool alone.
    EXPECT_EQ(sound->getSource(), 0u);

    sound->prefetch();
    EXPECT_EQ(sound->getState(), Player::PREFETCHED);
    ALuint const source = sound->getSource();
    ASSERT_NE(source, 0u);

    sound->start();
    EXPECT_EQ(sound->getState(), Player::STARTED);
    sound->stop();
    // REALIZED does not tell whether a source is held: stop and deallocate both end in this state,
    // but only deallocate returns the source.
    EXPECT_EQ(sound->getState(), Player::REALIZED);
    EXPECT_EQ(sound->getSource(), source);  // a stopped player keeps its source
    // Pausing works from the stopped state too, and the unpause that follows counts as a start.
    sound->pause();
    EXPECT_EQ(sound->getState(), Player::PAUSED);
    sound->unpause();
    EXPECT_EQ(sound->getState(), Player::STARTED);

    sound->deallocate();
    EXPECT_EQ(sound->getState(), Player::REALIZED);
    EXPECT_EQ(sound->getSource(), 0u);
    // The pool hands the returned source to the next player.
    auto other = player();
    other->prefetch();
    EXPECT_EQ(other->getSource(), source);

    sound->close();
    EXPECT_EQ(sound->getState(), Player::CLOSED);
    sound->pause();  // a closed player stays closed
    sound->unpause();
    EXPECT_EQ(sound->getState(), Player::CLOSED);
    EXPECT_EQ(sound->duplicate(), nullptr);
}

TEST_F(OpenALPlayer, OpenALFormatFollowsChannelsAndSampleSize) {
    struct Case {
        int channels;
        int format;
        ALenum expected;
    };
    // Mono and stereo at 8 or 16 bits have formats of their own. Anything else, here 24-bit
    // samples and four channels, falls back to 16-bit stereo.
    Case const cases[] = {
        {1, SF_FORMAT_WAV | SF_FORMAT_PCM_16, AL_FORMAT_MONO16},
        {1, SF_FORMAT_WAV | SF_FORMAT_PCM_U8, AL_FORMAT_MONO8},
        {2, SF_FORMAT_WAV | SF_FORMAT_PCM_U8, AL_FORMAT_STEREO8},
        {2, SF_FORMAT_WAV | SF_FORMAT_PCM_16, AL_FORMAT_STEREO16},
        {1, SF_FORMAT_WAV | SF_FORMAT_PCM_24, AL_FORMAT_STEREO16},
        {4, SF_FORMAT_WAV | SF_FORMAT_PCM_16, AL_FORMAT_STEREO16},
    };
    for (Case const& c : cases) {
        Tone tone;
        tone.channels = c.channels;
        // The format is known from the file's description alone, so no context is created and
        // nothing is loaded.
        ReferenceCountedPointer<SharedALBuffer> buffer(new SharedALBuffer(wav(tone, c.format)));
        EXPECT_EQ(buffer->getALFormat(), c.expected) << c.channels << " channels, " << c.format;
    }
}

TEST_F(OpenALPlayer, DuplicatesShareOneLoadOfTheDataAndPlayTogether) {
    platform::audio::setLoopbackOutput(true);
    auto file = std::make_unique<testsupport::FakeAudioFile>();
    file->bytes.assign(22050 * 2, 0x10);
    file->declaredBytes = file->bytes.size();
    // The size on disk must cover the declared data, or the load would be refused as in the last
    // test.
    file->sizeOnDisk = file->bytes.size() + 44;
    auto const reads = file->reads;
    ReferenceCountedPointer<PlayerIPhoneOpenAL> first(new PlayerIPhoneOpenAL(std::move(file)));
    first->realize();
    int const readsAfterLoad = reads->load();
    EXPECT_GT(readsAfterLoad, 0);

    ReferenceCountedPointer<Player> copy(first->duplicate());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getState(), Player::UNREALIZED);
    auto* second = static_cast<PlayerIPhoneOpenAL*>(copy.get());
    second->realize();
    // An unchanged read count shows that the copy found the data already loaded, though it went
    // through its own realize.
    EXPECT_EQ(reads->load(), readsAfterLoad);
    first->start();
    second->start();
    // The buffer is shared but the source is not; with a common source the two could not sound at
    // the same time.
    ASSERT_NE(first->getSource(), second->getSource());
    render(256);
    EXPECT_EQ(sourceState(first->getSource()), AL_PLAYING);
    EXPECT_EQ(sourceState(second->getSource()), AL_PLAYING);

    // Closing the first player drops only its share of the buffer, which must outlive it while the
    // second source still plays from it.
    first->close();
    render(256);
    EXPECT_EQ(sourceState(second->getSource()), AL_PLAYING);
}

TEST_F(OpenALPlayer, StartLeavesAPlayingSoundAloneAndRestartsAPausedOne) {
    platform::audio::setLoopbackOutput(true);
    auto sound = player();
    sound->start();
    ALuint const source = sound->getSource();
    render(2000);
    ALint const playedBefore = sampleOffset(source);
    // Nearly all of the 2000 rendered frames should have been played; the lower bound leaves room
    // for the device's own buffering.
    EXPECT_GT(playedBefore, 1500);
    sound->start();
    // Nothing is rendered from here on, so the offset can fall only if a call rewinds the source.
    EXPECT_GE(sampleOffset(source), playedBefore);

    sound->pause();
    EXPECT_EQ(sourceState(source), AL_PAUSED);
    sound->unpause();  // continues where it paused
    EXPECT_GE(sampleOffset(source), playedBefore);
    sound->pause();
    sound->start();  // from the beginning
    EXPECT_LT(sampleOffset(source), playedBefore);
    EXPECT_EQ(sound->getState(), Player::STARTED);
}

TEST_F(OpenALPlayer, UpdateStopsASoundThatHasFinished) {
    platform::audio::setLoopbackOutput(true);
    Tone tone;
    tone.seconds = 0.05;
    auto sound = player(tone);
    sound->start();
    // The sound has only just begun, so this update must leave it running.
    sound->update(false);
    EXPECT_EQ(sound->getState(), Player::STARTED);
    // At 22050 Hz these frames last about 0.19 s, well past the end of the 0.05 s tone. The source
    // stops by itself, but the player's state follows only at the next update.
    render(4096);
    sound->update(false);
    EXPECT_EQ(sound->getState(), Player::REALIZED);
    EXPECT_EQ(sourceState(sound->getSource()), AL_INITIAL);  // rewound
}

TEST_F(OpenALPlayer, VolumePitchAndLoopingLiveOnTheSourceOnly) {
    auto sound = player();
    EXPECT_EQ(sound->getVolume(), 0);  // no source yet
    EXPECT_FLOAT_EQ(sound->getPitchFactor(), 1.0f);
    // Unlike the streamed player, this one keeps no volume of its own. Without a source the value
    // has nowhere to go, and prefetch starts at full gain, so callers must prefetch first and then
    // set the volume.
    sound->setVolume(30);  // forgotten: prefetch resets the gain
    sound->prefetch();
    EXPECT_EQ(sound->getVolume(), 100);
    sound->setVolume(50);
    EXPECT_EQ(sound->getVolume(), 50);
    sound->setPitchFactor(1.5f);
    EXPECT_FLOAT_EQ(sound->getPitchFactor(), 1.5f);

    // Starts at a value that is neither AL_TRUE nor AL_FALSE, so a query that wrote nothing would
    // be noticed.
    ALint looping = -1;
    sound->setLoopCount(-1);
    alGetSourcei(sound->getSource(), AL_LOOPING, &looping);
    EXPECT_EQ(looping, AL_TRUE);
    // Looping is just on or off here: a negative count turns it on, while 2 plays the sound once
    // and is not remembered.
    sound->setLoopCount(2);
    alGetSourcei(sound->getSource(), AL_LOOPING, &looping);
    EXPECT_EQ(looping, AL_FALSE);
    EXPECT_EQ(sound->getLoopCount(), 0);

    sound->setSourceRelative(true);
    alGetSourcei(sound->getSource(), AL_SOURCE_RELATIVE, &looping);
    EXPECT_EQ(looping, AL_TRUE);
    sound->setReferenceDistance(4.0f);
    sound->setRolloffFactor(0.5f);
    ALfloat value = 0;
    alGetSourcef(sound->getSource(), AL_REFERENCE_DISTANCE, &value);
    EXPECT_FLOAT_EQ(value, 4.0f);
    alGetSourcef(sound->getSource(), AL_ROLLOFF_FACTOR, &value);
    EXPECT_FLOAT_EQ(value, 0.5f);
}

TEST_F(OpenALPlayer, ControlsAreThePlayerItself) {
    auto sound = player();
    midp::PitchControl* pitch = sound->getPitchControl();
    EXPECT_EQ(sound->getControl(testsupport::str("PitchControl")), pitch);
    EXPECT_EQ(sound->getControl(testsupport::str("VolumeControl")), sound->getVolumeControl());
    EXPECT_EQ(sound->getControl(testsupport::str("PositionControl")), sound->getPositionControl());
    EXPECT_EQ(sound->getControl(testsupport::str("RateControl")), nullptr);
    EXPECT_EQ(sound->getControl(nullptr), nullptr);
    // Asked through the control's interface, the class is still the player's, so the control is no
    // separate object.
    ReferenceCountedPointer<midp::Class> viaControl(pitch->getClass());
    EXPECT_EQ(testsupport::text(viaControl->getName()),
              "javax.microedition.media.iphone.PlayerIPhoneOpenAL");
}

TEST_F(OpenALPlayer, ADestroyedContextIsRebuiltAndTheSoundPlaysFromTheStart) {
    platform::audio::setLoopbackOutput(true);
    auto sound = player();
    sound->start();
    render(512);
    PlayerIPhoneOpenAL::destroyShared();
    EXPECT_FALSE(PlayerIPhoneOpenAL::doesSharedContextExist());
    // Destroying the context does not reach into the players: this one still says STARTED though
    // its source is gone. The next start must therefore check the source and not trust the state.
    EXPECT_EQ(sound->getState(), Player::STARTED);

    sound->start();
    EXPECT_TRUE(PlayerIPhoneOpenAL::doesSharedContextExist());
    EXPECT_EQ(sound->getState(), Player::STARTED);
    ASSERT_NE(sound->getSource(), 0u);
    EXPECT_EQ(sourceState(sound->getSource()), AL_PLAYING);
    render(512);
    // Exactly the frames rendered since the restart. Had the old position survived, the offset
    // would be 512 + 512 = 1024.
    EXPECT_EQ(sampleOffset(sound->getSource()), 512);
}

TEST_F(OpenALPlayer, ASourceNameFromADestroyedContextIsNeverUsedAgain) {
    auto old = player();
    old->prefetch();
    PlayerIPhoneOpenAL::destroyShared();
    auto fresh = player();
    fresh->prefetch();
    ASSERT_NE(fresh->getSource(), 0u);
    // The old player's name may equal the new one's; acting on it must not touch it.
    old->setVolume(10);
    old->setPitchFactor(2.0f);
    EXPECT_EQ(fresh->getVolume(), 100);
    EXPECT_FLOAT_EQ(fresh->getPitchFactor(), 1.0f);
    // If the outdated name went back to the pool here, the third player could be given the source
    // that the fresh one is using.
    old->deallocate();
    auto third = player();
    third->prefetch();
    EXPECT_NE(third->getSource(), fresh->getSource());
}

TEST_F(OpenALPlayer, ListenerMovesOnlyWhileAContextExists) {
    PlayerIPhoneOpenAL::setListenerPosition(1, 2, 3);  // no context: nothing happens
    PlayerIPhoneOpenAL::createShared();
    PlayerIPhoneOpenAL::setListenerPosition(1, 2, 3);
    PlayerIPhoneOpenAL::setListenerVelocity(4, 5, 6);
    // The first three numbers point forward and the last three up. OpenAL's default looks along
    // negative Z, so reading back positive Z proves that the call took effect.
    PlayerIPhoneOpenAL::setListenerOrientation(0, 0, 1, 0, 1, 0);
    ALfloat v[6] = {};
    alGetListener3f(AL_POSITION, &v[0], &v[1], &v[2]);
    EXPECT_EQ((std::vector<float>{v[0], v[1], v[2]}), (std::vector<float>{1, 2, 3}));
    alGetListener3f(AL_VELOCITY, &v[0], &v[1], &v[2]);
    EXPECT_EQ((std::vector<float>{v[0], v[1], v[2]}), (std::vector<float>{4, 5, 6}));
    alGetListenerfv(AL_ORIENTATION, v);
    EXPECT_EQ(std::vector<float>(v, v + 6), (std::vector<float>{0, 0, 1, 0, 1, 0}));
}

// Three sounds at once, rendered through the loopback device: one pitched up and placed
// left, one at half volume placed right, one in front.
TEST_F(OpenALPlayer, SeveralSoundsMixWithTheirVolumePitchAndPosition) {
    platform::audio::setLoopbackOutput(true);
    Tone tone;
    tone.seconds = 1.0;
    tone.frequency = 500.0;
    auto left = player(tone);
    tone.frequency = 1500.0;
    auto right = player(tone);
    tone.frequency = 3000.0;
    auto front = player(tone);

    // Pitch, volume and position are stored on the source, so each sound is prefetched before they
    // are set.
    left->prefetch();
    left->setPitchFactor(2.0f);  // 500 Hz sounds at 1000 Hz
    left->setPosition(-1.0f, 0.0f, 0.0f);
    right->prefetch();
    right->setVolume(50);
    right->setPosition(1.0f, 0.0f, 0.0f);
    front->prefetch();
    front->setPosition(0.0f, 0.0f, -1.0f);
    left->start();
    right->start();
    front->start();

    render(512);  // past the fade-in
    // At double pitch the one-second tone lasts half a second, 11025 frames at 22050 Hz. The two
    // renders end at 512 + 8192 = 8704, so all three sounds last through the measured part.
    std::vector<int16_t> const mix = render(8192);
    auto strength = [&](int channel, double hz) {
        return testsupport::toneStrength(mix, channel, 2, hz, 22050.0);
    };
    double const leftPitched = strength(0, 1000.0);
    double const rightHalf = strength(1, 1500.0);
    EXPECT_GT(leftPitched, 0.05);
    EXPECT_LT(strength(0, 500.0), leftPitched * 0.05);  // nothing left at the recorded pitch
    EXPECT_GT(leftPitched, strength(1, 1000.0) * 2.0);
    EXPECT_GT(rightHalf, strength(0, 1500.0) * 2.0);
    // Left and right sit at mirrored positions, so distance and panning cancel out and the ratio
    // leaves only the volumes, 50 / 100 = 0.5.
    EXPECT_NEAR(rightHalf / leftPitched, 0.5, 0.12);
    double const frontLeft = strength(0, 3000.0);
    double const frontRight = strength(1, 3000.0);
    EXPECT_GT(frontLeft, 0.05);
    EXPECT_NEAR(frontLeft / frontRight, 1.0, 0.1);
}

TEST_F(OpenALPlayer, AShortReadEndsTheLoadWithWhatArrived) {
    auto file = std::make_unique<testsupport::FakeAudioFile>();
    // The declared 4000 bytes fit within the 5000 on disk, so the size check passes and the
    // shortage shows only while reading. The buffer then counts as loaded with the 1200 bytes it
    // got.
    file->declaredBytes = 4000;
    file->sizeOnDisk = 5000;
    file->bytes.assign(1200, 0x20);  // the file ends early
    ReferenceCountedPointer<SharedALBuffer> buffer(new SharedALBuffer(std::move(file)));
    // A player creates the context in its own realize; a buffer used directly needs it made
    // beforehand.
    PlayerIPhoneOpenAL::createShared();
    buffer->realize();
    EXPECT_TRUE(buffer->isAudioDataLoaded());
    EXPECT_EQ(buffer->getDataSize(), 1200u);
    EXPECT_TRUE(buffer->isRealized());
}

TEST_F(OpenALPlayer, ADataSizeBeyondTheFileIsRefusedBeforeAllocating) {
    auto file = std::make_unique<testsupport::FakeAudioFile>();
    // Declares 2 to the power of 40 bytes, one tebibyte, in a file of 100. The check compares the
    // two sizes before any read, which is why the read count stays at 0.
    file->declaredBytes = uint64_t{1} << 40;
    file->sizeOnDisk = 100;
    auto const reads = file->reads;
    ReferenceCountedPointer<PlayerIPhoneOpenAL> sound(new PlayerIPhoneOpenAL(std::move(file)));
    sound->start();  // silent, but the player still works
    EXPECT_EQ(sound->getState(), Player::STARTED);
    EXPECT_EQ(reads->load(), 0);
    EXPECT_EQ(sound->getContentType(), nullptr);
}

}  // namespace
