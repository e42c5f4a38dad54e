/*
 * Opens a sound file with libsndfile and serves it in two forms: the stored bytes of linear PCM,
 * and 16-bit decoded frames for whatever the library can decode. AudioFile::open checks the file
 * and hands the open handle to an SndFile, whose constructor works out both stream descriptions
 * once. readBytes and readPackets share that one handle and its position, so both go through
 * seekTo, which skips the seek when reading simply continues. A read that delivers nothing marks
 * the position unknown, making the next one seek.
 */
#include "platform/audio/AudioFile.h"

#include <sndfile.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

namespace platform::audio {

namespace {

uint32_t fileTypeOf(int format) {
    switch (format & SF_FORMAT_TYPEMASK) {
        case SF_FORMAT_WAV:
        case SF_FORMAT_WAVEX:
            return kFileTypeWAVE;
        case SF_FORMAT_CAF:
            return kFileTypeCAF;
        case SF_FORMAT_OGG:
            return kFileTypeOgg;
        case SF_FORMAT_FLAC:
            return kFileTypeFLAC;
        case SF_FORMAT_MPEG:
            return kFileTypeMP3;
        case SF_FORMAT_AIFF:
            return kFileTypeAIFF;
        default:
            return kFileTypeOther;
    }
}

// Bits per sample of a linear PCM subtype; 0 for every other kind of data.
uint32_t linearPCMBits(int format) {
    // Gives sizes only: signedness and float are settled from the same subtype in SndFile's
    // constructor.
    switch (format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
            return 8;
        case SF_FORMAT_PCM_16:
            return 16;
        case SF_FORMAT_PCM_24:
            return 24;
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_FLOAT:
            return 32;
        case SF_FORMAT_DOUBLE:
            return 64;
        default:
            return 0;
    }
}

uint32_t codecOf(int format) {
    switch (format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_VORBIS:
            return kFormatVorbis;
        case SF_FORMAT_OPUS:
            return kFormatOpus;
        case SF_FORMAT_MPEG_LAYER_I:
        case SF_FORMAT_MPEG_LAYER_II:
        case SF_FORMAT_MPEG_LAYER_III:
            return kFormatMPEGLayer3;
        case SF_FORMAT_ALAC_16:
        case SF_FORMAT_ALAC_20:
        case SF_FORMAT_ALAC_24:
        case SF_FORMAT_ALAC_32:
            return kFormatALAC;
        default:
            // FLAC's samples are integers, so libsndfile names them like PCM subtypes.
            return (format & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC ? kFormatFLAC : kFormatOther;
    }
}

class SndFile final : public AudioFile {
public:
    SndFile(SNDFILE* file, SF_INFO const& info, uint64_t fileSize)
        : m_file(file), m_info(info), m_fileSize(fileSize) {
        uint32_t const channels = static_cast<uint32_t>(info.channels);
        uint32_t const bits = linearPCMBits(info.format);
        // FLAC needs its own test: a 16-bit FLAC file has subtype PCM_16, so bits is 16 although
        // the stored data is compressed.
        bool const linear = bits != 0 && (info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_FLAC;

        m_dataFormat.sampleRate = info.samplerate;
        m_dataFormat.channelsPerFrame = channels;
        if (linear) {
            int const subtype = info.format & SF_FORMAT_SUBMASK;
            bool const isFloat = subtype == SF_FORMAT_FLOAT || subtype == SF_FORMAT_DOUBLE;
            m_dataFormat.formatId = kFormatLinearPCM;
            m_dataFormat.formatFlags =
                kFormatFlagIsPacked |
                (isFloat ? kFormatFlagIsFloat
                         : (subtype == SF_FORMAT_PCM_U8 ? 0 : kFormatFlagIsSignedInteger));
            m_dataFormat.bitsPerChannel = bits;
            // For 16-bit stereo, 16 / 8 * 2 gives 4 bytes per frame, the unit that readBytes
            // aligns and counts by.
            m_dataFormat.bytesPerFrame = bits / 8 * channels;
            m_dataFormat.bytesPerPacket = m_dataFormat.bytesPerFrame;
            m_dataFormat.framesPerPacket = 1;
        } else {
            // The size fields stay 0 for compressed data, meaning not known; readers test formatId
            // before relying on bytesPerFrame.
            m_dataFormat.formatId = codecOf(info.format);
        }

        // Must agree with what sf_readf_short writes in readPackets: interleaved shorts, so stereo
        // takes 4 bytes per packet whatever the stored sample size.
        m_decodedFormat.sampleRate = info.samplerate;
        m_decodedFormat.formatId = kFormatLinearPCM;
        m_decodedFormat.formatFlags = kFormatFlagIsSignedInteger | kFormatFlagIsPacked;
        m_decodedFormat.channelsPerFrame = channels;
        m_decodedFormat.bitsPerChannel = 16;
        m_decodedFormat.bytesPerFrame = 2 * channels;
        m_decodedFormat.bytesPerPacket = 2 * channels;
        m_decodedFormat.framesPerPacket = 1;
    }

    ~SndFile() override { sf_close(m_file); }

    uint32_t fileType() const override { return fileTypeOf(m_info.format); }
    StreamDescription dataFormat() const override { return m_dataFormat; }

    uint64_t audioDataByteCount() const override {
        if (m_dataFormat.formatId != kFormatLinearPCM || m_info.frames < 0)
            return 0;
        return static_cast<uint64_t>(m_info.frames) * m_dataFormat.bytesPerFrame;
    }

    uint64_t fileSize() const override { return m_fileSize; }

    uint32_t readBytes(uint64_t offset, uint32_t count, void* out) override {
        uint32_t const frameBytes = m_dataFormat.bytesPerFrame;
        if (m_dataFormat.formatId != kFormatLinearPCM || frameBytes == 0 || !out)
            return 0;
        // An offset inside a frame is refused, not rounded: with 4-byte frames, 8 starts at frame
        // 2 but 6 returns 0.
        if (offset % frameBytes != 0)
            return 0;
        if (!seekTo(static_cast<sf_count_t>(offset / frameBytes)))
            return 0;
        // Rounds down to whole frames: a count of 10 with 4-byte frames asks for 8 bytes, and a
        // count below 4 reads nothing.
        sf_count_t const want = count / frameBytes * frameBytes;
        if (want == 0)
            return 0;
        sf_count_t const got = sf_read_raw(m_file, out, want);
        if (got <= 0) {
            m_position = -1;
            return 0;
        }
        // m_position counts frames, not bytes, so that raw and decoded reads can follow each other
        // on the same handle.
        sf_count_t const frames = got / frameBytes;
        m_position += frames;
        return static_cast<uint32_t>(frames * frameBytes);
    }

    StreamDescription decodedFormat() const override { return m_decodedFormat; }

    uint64_t audioDataPacketCount() const override {
        return m_info.frames < 0 ? 0 : static_cast<uint64_t>(m_info.frames);
    }

    uint32_t packetSizeUpperBound() const override { return m_decodedFormat.bytesPerPacket; }

    uint32_t readPackets(int64_t startPacket, uint32_t count, void* out) override {
        // A negative start has to be turned away before seekTo: -1 would match the unknown mark in
        // m_position and skip the seek.
        if (startPacket < 0 || count == 0 || !out)
            return 0;
        if (!seekTo(startPacket))
            return 0;
        // count is in frames, which equal packets here, so out needs room for count * channels
        // shorts.
        sf_count_t const got = sf_readf_short(m_file, static_cast<short*>(out), count);
        if (got <= 0) {
            m_position = -1;
            return 0;
        }
        m_position += got;
        return static_cast<uint32_t>(got);
    }

private:
    // Seeks only when the next read would not start there anyway: decoders seek slowly.
    bool seekTo(sf_count_t frame) {
        // Reading on from the last frame also passes here at the end of the file; the read then
        // delivers 0 and sets m_position to -1, after which the range check below answers.
        if (frame == m_position)
            return true;
        if (m_info.frames >= 0 && frame >= m_info.frames)
            return false;
        if (sf_seek(m_file, frame, SEEK_SET) != frame) {
            m_position = -1;
            return false;
        }
        m_position = frame;
        return true;
    }

    SNDFILE* m_file;
    SF_INFO m_info;
    uint64_t m_fileSize;
    StreamDescription m_dataFormat;
    StreamDescription m_decodedFormat;
    // The frame the handle stands at, 0 just after opening; -1 once a read or seek has failed and
    // the place is no longer known.
    sf_count_t m_position = 0;
};

}  // namespace

std::unique_ptr<AudioFile> AudioFile::open(std::string const& path) {
    struct stat st {};
    // Directories, pipes and devices are turned away before libsndfile sees them; st also supplies
    // the size that fileSize reports.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return nullptr;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return nullptr;
    // No SndFile owns the handle yet, so this path closes it itself. Past this check the channel
    // count is positive, which the constructor's unsigned conversion and frame sizes depend on.
    if (info.channels <= 0 || info.samplerate <= 0) {
        sf_close(file);
        return nullptr;
    }
    return std::make_unique<SndFile>(file, info, static_cast<uint64_t>(st.st_size));
}

}  // namespace platform::audio
