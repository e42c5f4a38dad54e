/*
 * Reads a sound file's sample bytes into memory once and fills an OpenAL buffer from them whenever
 * one is needed. The constructor takes format and size from the file; realize() loads the bytes,
 * closes the file and makes the buffer, remembering the generation of the shared context it
 * belongs to. invalidate() drops just the buffer, so the next realize() rebuilds it from the kept
 * bytes.
 */
#include "microedition/media/iphone/SharedALBuffer.h"

#include "microedition/media/iphone/AudioLock.h"
#include "microedition/media/iphone/PlayerIPhoneOpenAL.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <new>

namespace midp {

namespace {

ALenum alFormatOf(uint32_t channels, uint32_t bits) {
    if (channels == 1 && bits == 8)
        return AL_FORMAT_MONO8;
    if (channels == 1 && bits == 16)
        return AL_FORMAT_MONO16;
    if (channels == 2 && bits == 8)
        return AL_FORMAT_STEREO8;
    return AL_FORMAT_STEREO16;
}

}  // namespace

SharedALBuffer::SharedALBuffer(std::unique_ptr<platform::audio::AudioFile> file)
    : m_file(std::move(file)) {
    if (m_file) {
        m_dataFormat = m_file->dataFormat();
        m_dataSize = m_file->audioDataByteCount();
    }
    m_alFormat = alFormatOf(m_dataFormat.channelsPerFrame, m_dataFormat.bitsPerChannel);
}

SharedALBuffer::~SharedALBuffer() {
    AudioLock lock;
    deleteBuffer();
    m_audioData.reset();
    close();
}

void SharedALBuffer::deleteBuffer() {
    // A buffer made in generation 3 is not deleted once generation 4 is current: its number may by
    // then name another sound's buffer, so it is merely forgotten.
    if (m_sharedBuffer != 0 && m_bufferContext == PlayerIPhoneOpenAL::sharedContextGeneration()) {
        alDeleteBuffers(1, &m_sharedBuffer);
    }
    m_sharedBuffer = 0;
    m_bufferContext = 0;
}

void SharedALBuffer::invalidate() {
    AudioLock lock;
    deleteBuffer();
}

void SharedALBuffer::close() {
    m_file.reset();
}

void SharedALBuffer::realize() {
    AudioLock lock;
    if (isRealized())
        return;
    loadAudioData();
    uint64_t const generation = PlayerIPhoneOpenAL::sharedContextGeneration();
    // The bytes stay loaded without a context, so a later realize() has just the buffer left to
    // make.
    if (generation == 0)
        return;
    // Clears an older error, so the check below answers for alGenBuffers alone.
    alGetError();
    alGenBuffers(1, &m_sharedBuffer);
    if (alGetError() != AL_NO_ERROR) {
        m_sharedBuffer = 0;
        return;
    }
    m_bufferContext = generation;
    // OpenAL Soft copies the data; we keep ours for rebuilding after a context change.
    alBufferData(m_sharedBuffer, m_alFormat, m_audioData.get(), static_cast<ALsizei>(m_dataSize),
                 static_cast<ALsizei>(m_dataFormat.sampleRate));
}

void SharedALBuffer::loadAudioData() {
    if (isAudioDataLoaded() || !m_file)
        return;
    // The size comes from the file's header: it must fit the file and an OpenAL buffer
    // before anything is allocated for it.
    if (m_dataSize > m_file->fileSize() ||
        m_dataSize > static_cast<uint64_t>(std::numeric_limits<ALsizei>::max())) {
        std::fprintf(stderr, "SharedALBuffer: audio data size %llu does not fit the file\n",
                     static_cast<unsigned long long>(m_dataSize));
        m_dataSize = 0;
        close();
        return;
    }
    std::unique_ptr<unsigned char[]> data(new (std::nothrow) unsigned char[m_dataSize + 1]);
    if (!data) {
        // With the file closed, later calls return at the top and the failed load is not repeated.
        m_dataSize = 0;
        close();
        return;
    }
    uint64_t offset = 0;
    // A short read is continued: of 1000 bytes, a first delivery of 600 leaves 400 wanted at
    // offset 600.
    while (offset < m_dataSize) {
        uint32_t const wanted = static_cast<uint32_t>(
            std::min<uint64_t>(m_dataSize - offset, std::numeric_limits<uint32_t>::max()));
        uint32_t const delivered = m_file->readBytes(offset, wanted, data.get() + offset);
        // A file shorter than its header says ends the load with what it gave.
        if (delivered == 0)
            break;
        offset += std::min<uint64_t>(delivered, wanted);
    }
    // The size becomes what was really read, so alBufferData stays within the filled bytes.
    m_dataSize = offset;
    m_audioData = std::move(data);
    close();
    m_contentType = new String("audio/x-wav");
}

}  // namespace midp
