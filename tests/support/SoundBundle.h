// A temporary game bundle for the sound tests: tones written as the bundle files of sound
// resource ids, the sound tables written by the content writers, and the OpenAL Soft loopback
// device the mix is rendered from. Streamed players start without their fill pauses, and
// everything the media manager listed is closed at the end.
#pragma once

#include "content/SoundTableWriter.h"
#include "support/AudioFiles.h"
#include "support/GameFolders.h"

#include <sndfile.h>

#include <cstdint>
#include <vector>

namespace testsupport {

class SoundBundle {
public:
    // loopback: the shared sound context plays into the loopback device (render()); otherwise
    // into the default (null) device.
    explicit SoundBundle(bool loopback = true);
    ~SoundBundle();
    SoundBundle(SoundBundle const&) = delete;
    SoundBundle& operator=(SoundBundle const&) = delete;

    GameFolders const& folders() const { return m_folders; }

    // Writes the tone as the bundle file of a resource id; WAV linear PCM by default.
    bool writeSound(int resourceId, Tone const& tone,
                    int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16) const;
    // Writes the three sound tables (empty tables are not written).
    bool writeEvents(content::SoundEvents const& events) const;
    bool writePools(content::SoundPools const& pools) const;
    bool writeSequences(std::vector<content::SoundTrack> const& tracks) const;
    void writeResource(int resourceId, std::vector<uint8_t> const& bytes) const;

    // Mixes frames of 16-bit stereo from the loopback device.
    std::vector<int16_t> render(int frames) const;

    // The resource id of a sound id of the event table (ResourceManager::SOUND_DATA_SETS).
    static int soundResource(int soundId);
    // Events 0 .. count - 1, event i on sound id i, in one effects group, each with the given
    // number of instances.
    static content::SoundEvents eventsOnTheirSounds(int count, int instances = 1);

private:
    GameFolders m_folders;
    bool m_loopback;
};

}  // namespace testsupport
