// Stands in for the device's audio-file service: opens, describes and reads sound files
// through libsndfile (WAV, CAF, Ogg Vorbis, FLAC, MP3 through mpg123).
// Limits: compressed files are read decoded, as 16-bit linear PCM packets of one frame each;
// files carry no magic cookie or channel layout.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform::audio {

// A four-character code packed big-end first, as the device's audio services spell them.
constexpr uint32_t fourCharCode(char const (&code)[5]) {
    return (static_cast<uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(code[3]));
}

// Container types.
inline constexpr uint32_t kFileTypeWAVE = fourCharCode("WAVE");
inline constexpr uint32_t kFileTypeCAF = fourCharCode("caff");
inline constexpr uint32_t kFileTypeOgg = fourCharCode("OggS");
inline constexpr uint32_t kFileTypeFLAC = fourCharCode("flac");
inline constexpr uint32_t kFileTypeMP3 = fourCharCode("MPG3");
inline constexpr uint32_t kFileTypeAIFF = fourCharCode("AIFF");
inline constexpr uint32_t kFileTypeOther = fourCharCode("????");

// Data format ids.
inline constexpr uint32_t kFormatLinearPCM = fourCharCode("lpcm");
inline constexpr uint32_t kFormatVorbis = fourCharCode("vorb");
inline constexpr uint32_t kFormatOpus = fourCharCode("opus");
inline constexpr uint32_t kFormatFLAC = fourCharCode("flac");
inline constexpr uint32_t kFormatMPEGLayer3 = fourCharCode(".mp3");
inline constexpr uint32_t kFormatALAC = fourCharCode("alac");
inline constexpr uint32_t kFormatOther = fourCharCode("cmpr");

// Format flags of linear PCM.
inline constexpr uint32_t kFormatFlagIsFloat = 1u << 0;
inline constexpr uint32_t kFormatFlagIsSignedInteger = 1u << 2;
inline constexpr uint32_t kFormatFlagIsPacked = 1u << 3;

// The description of an audio stream: all 0 means "not known".
struct StreamDescription {
    double sampleRate = 0.0;
    uint32_t formatId = 0;
    uint32_t formatFlags = 0;
    uint32_t bytesPerPacket = 0;
    uint32_t framesPerPacket = 0;
    uint32_t bytesPerFrame = 0;
    uint32_t channelsPerFrame = 0;
    uint32_t bitsPerChannel = 0;
    uint32_t reserved = 0;
};

// One open sound file. Not safe for use from two threads at once: its owner serialises calls.
class AudioFile {
public:
    virtual ~AudioFile() = default;

    // The file at path as libsndfile reads it; null when it is missing or not a sound file
    // libsndfile can decode.
    static std::unique_ptr<AudioFile> open(std::string const& path);

    // The container type (kFileType…).
    virtual uint32_t fileType() const = 0;
    // The data as stored: linear PCM with its sample size, or the codec's format id.
    virtual StreamDescription dataFormat() const = 0;
    // Stored bytes of linear PCM audio as the header gives them; 0 for compressed data.
    virtual uint64_t audioDataByteCount() const = 0;
    // Size of the whole file in bytes.
    virtual uint64_t fileSize() const = 0;
    // Stored linear PCM bytes from a byte offset into the audio data; answers the bytes
    // delivered (whole frames only), 0 at the end, on error or for compressed data.
    virtual uint32_t readBytes(uint64_t offset, uint32_t count, void* out) = 0;

    // The decoded view the streamed player plays: 16-bit signed interleaved PCM at the
    // file's rate and channel count, one frame per packet.
    virtual StreamDescription decodedFormat() const = 0;
    virtual uint64_t audioDataPacketCount() const = 0;
    virtual uint32_t packetSizeUpperBound() const = 0;
    // Up to count decoded packets from startPacket into out (count × packetSizeUpperBound
    // bytes); answers the packets read, 0 at the end or on error.
    virtual uint32_t readPackets(int64_t startPacket, uint32_t count, void* out) = 0;
};

}  // namespace platform::audio
