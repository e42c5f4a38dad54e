/*
 * Gives a test its own bundle of sound files and tables, and an audio output that can be rendered
 * into memory. Tables are encoded by the content writers and stored under the file names the
 * game's resource ids map to. The output choice and the shared player are process-wide, so the
 * destructor puts them back to fixed defaults.
 */
#include "support/SoundBundle.h"

#include "generic/ResourceNames.h"
#include "generic/ResourceTables.h"
#include "microedition/media/iphone/PlayerIPhoneCoreAudio.h"
#include "microedition/media/iphone/PlayerIPhoneOpenAL.h"
#include "platform/audio/OutputDevice.h"
#include "support/MediaManager.h"

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

SoundBundle::SoundBundle(bool loopback) : m_loopback(loopback) {
    // An existing shared player is dropped before the output is switched, so none made for the
    // earlier output stays in use.
    midp::PlayerIPhoneOpenAL::destroyShared();
    platform::audio::setLoopbackOutput(loopback);
    // Streamed music starts without its pauses between the first buffers.
    midp::PlayerIPhoneCoreAudio::setFillPauseForTesting(1);
}

SoundBundle::~SoundBundle() {
    // Players are closed before the shared player they may rely on is destroyed.
    closeListedPlayers();
    midp::PlayerIPhoneCoreAudio::setFillPauseForTesting(250);
    midp::PlayerIPhoneOpenAL::destroyShared();
    platform::audio::setLoopbackOutput(false);
}

bool SoundBundle::writeSound(int resourceId, Tone const& tone, int format) const {
    char const* name = resources::resourceFileName(resourceId);
    return name && writeTone(m_folders.bundle().file(std::string("res/") + name), format, tone);
}

// A failed ASSERT_NE leaves only this function, so the table writers below carry on and their
// result tells just whether the encoding worked.
void SoundBundle::writeResource(int resourceId, std::vector<uint8_t> const& bytes) const {
    char const* name = resources::resourceFileName(resourceId);
    ASSERT_NE(name, nullptr) << resourceId;
    m_folders.bundle().write(std::string("res/") + name, std::string(bytes.begin(), bytes.end()));
}

bool SoundBundle::writeEvents(content::SoundEvents const& events) const {
    content::SoundTableOutput out = content::writeSoundEvents(events);
    EXPECT_TRUE(out) << out.error;
    writeResource(223, out.bytes);
    return bool(out);
}

bool SoundBundle::writePools(content::SoundPools const& pools) const {
    content::SoundTableOutput out = content::writeSoundPools(pools);
    EXPECT_TRUE(out) << out.error;
    writeResource(224, out.bytes);
    return bool(out);
}

bool SoundBundle::writeSequences(std::vector<content::SoundTrack> const& tracks) const {
    content::SoundTableOutput out = content::writeSoundSequences(tracks);
    EXPECT_TRUE(out) << out.error;
    writeResource(222, out.bytes);
    return bool(out);
}

// Two samples are kept for each frame, so 480 frames give 960 values. A failed check doesn't stop
// the call: the buffer is still returned, all zeros if nothing was rendered into it.
std::vector<int16_t> SoundBundle::render(int frames) const {
    std::vector<int16_t> samples(static_cast<size_t>(frames) * 2);
    EXPECT_TRUE(m_loopback);
    EXPECT_TRUE(platform::audio::renderLoopback(samples.data(), frames));
    return samples;
}

// The id indexes the table directly, so it must lie within it.
int SoundBundle::soundResource(int soundId) {
    return resources::SOUND_DATA_SETS[soundId];
}

// Event i uses sound i's resource: a count of 3 gives events on sounds 0, 1 and 2. The count must
// not exceed the number of sounds in the table.
content::SoundEvents SoundBundle::eventsOnTheirSounds(int count, int instances) {
    content::SoundEvents events;
    events.groupFlags = {2};
    for (int i = 0; i < count; ++i)
        events.events.push_back({soundResource(i), 0, instances, 0, 1.0f});
    return events;
}

}  // namespace testsupport
