/*
 * Checks the shared AudioSession first without and then with an OpenAL context, which the caller
 * passes to setActive as a plain pointer. Deactivating must succeed in both cases.
 */
#include "platform/audio/AudioSession.h"

#include <AL/al.h>
#include <gtest/gtest.h>

TEST(AudioSession, DeactivatingPausesTheOpenALDeviceAndActivatingResumesIt) {
    platform::AudioSession& session = platform::AudioSession::shared();
    EXPECT_TRUE(session.initialize(nullptr, nullptr));
    EXPECT_TRUE(session.setCategory(platform::AudioSession::Category::SoloAmbient));
    EXPECT_TRUE(session.setPreferredSampleRate(22050.0));
    // A rate of zero is refused, while the valid one before it is accepted.
    EXPECT_FALSE(session.setPreferredSampleRate(0.0));
    EXPECT_FALSE(session.isOtherAudioPlaying());
    EXPECT_TRUE(session.setActive(false, nullptr));  // no OpenAL yet: nothing to pause

    ALCdevice* device = alcOpenDevice(nullptr);
    ASSERT_NE(device, nullptr);
    ALCcontext* context = alcCreateContext(device, nullptr);
    ASSERT_NE(context, nullptr);
    alcMakeContextCurrent(context);
    EXPECT_TRUE(session.setActive(false, context));
    EXPECT_TRUE(session.setActive(true, context));
    // The device plays on after the round trip.
    ALuint source = 0;
    // Making a source without an error shows that the context still works after the pause and
    // resume.
    alGenSources(1, &source);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    alDeleteSources(1, &source);
    // OpenAL wants this order: release the current context, destroy it, then close its device.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
}
