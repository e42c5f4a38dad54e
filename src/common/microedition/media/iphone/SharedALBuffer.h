// The sample data of one WAVE file, read once and shared through counts by every OpenAL
// player made from it; the data is kept so the OpenAL buffer can be rebuilt after the shared
// context was destroyed. Used under the audio lock only.
#pragma once

#include "microedition/JString.h"
#include "platform/audio/AudioFile.h"

#include <AL/al.h>

#include <cstdint>
#include <memory>

namespace midp {

class SharedALBuffer : public ReferenceCounted {
public:
    // Reads the file's format and data size; the data itself is read by realize().
    explicit SharedALBuffer(std::unique_ptr<platform::audio::AudioFile> file);
    ~SharedALBuffer() override;
    SharedALBuffer(SharedALBuffer const&) = delete;
    SharedALBuffer& operator=(SharedALBuffer const&) = delete;

    bool isAudioDataLoaded() const { return m_audioData != nullptr; }
    bool isRealized() const { return m_sharedBuffer != 0; }
    unsigned char const* getAudioData() const { return m_audioData.get(); }
    ALuint getSharedBuffer() const { return m_sharedBuffer; }
    String* getContentType() const { return m_contentType; }
    ALenum getALFormat() const { return m_alFormat; }
    uint64_t getDataSize() const { return m_dataSize; }

    // Loads the data when needed and makes the OpenAL buffer in the current shared context.
    void realize();
    // Forgets the OpenAL buffer (deleting it when its context still exists); the data stays.
    void invalidate();
    // Closes the file.
    void close();

private:
    void loadAudioData();
    void deleteBuffer();

    std::unique_ptr<unsigned char[]> m_audioData;
    std::unique_ptr<platform::audio::AudioFile> m_file;
    platform::audio::StreamDescription m_dataFormat;
    uint64_t m_dataSize = 0;
    ALenum m_alFormat = AL_FORMAT_STEREO16;
    ALuint m_sharedBuffer = 0;
    // The shared context the buffer was made in: names mean nothing in any other.
    uint64_t m_bufferContext = 0;
    ReferenceCountedPointer<String> m_contentType;
};

}  // namespace midp
