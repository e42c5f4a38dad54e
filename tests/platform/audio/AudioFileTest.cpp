/*
 * Writes short sine tones through libsndfile into a temporary folder, opens them again with
 * AudioFile and checks what it reports and what it decodes. One parameterized suite puts a table
 * of container and codec pairs through the same checks. The single tests after it cover MP3, reads
 * by byte offset, reads by packet number and paths that must not open. Much of the expected
 * arithmetic rests on the defaults of Tone, so a change there shifts the numbers here.
 */
#include "platform/audio/AudioFile.h"

#include "support/AudioFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <vector>

using platform::audio::AudioFile;
using platform::audio::kFileTypeCAF;
using platform::audio::kFileTypeFLAC;
using platform::audio::kFileTypeMP3;
using platform::audio::kFileTypeOgg;
using platform::audio::kFileTypeWAVE;
using platform::audio::kFormatFLAC;
using platform::audio::kFormatLinearPCM;
using platform::audio::kFormatMPEGLayer3;
using platform::audio::kFormatOther;
using platform::audio::kFormatVorbis;
using platform::audio::StreamDescription;
using testsupport::Tone;

namespace {

// One row of the table: the libsndfile format to write and what AudioFile must say about the
// result. bits is 0 wherever the stored format is not linear PCM, even for FLAC written from
// 16-bit samples.
struct KindCase {
    char const* name;
    int format;
    uint32_t fileType;
    uint32_t formatId;
    uint32_t bits;
};

class AudioFileKinds : public testing::TestWithParam<KindCase> {};

TEST_P(AudioFileKinds, DescribesContainerAndFormatAsLibsndfileSeesThem) {
    KindCase const& c = GetParam();
    testsupport::TempDir dir;
    // The row's name serves as the file name too, so the extension fits the container.
    std::string const path = dir.file(c.name);
    Tone tone;
    // Only the channel count is set; the 22050 Hz and the quarter second expected below are the
    // defaults of Tone.
    tone.channels = 2;
    ASSERT_TRUE(testsupport::writeTone(path, c.format, tone)) << c.name;

    std::unique_ptr<AudioFile> file = AudioFile::open(path);
    // An ASSERT, since the lines below dereference the file.
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->fileType(), c.fileType);
    StreamDescription const format = file->dataFormat();
    EXPECT_EQ(format.formatId, c.formatId);
    EXPECT_EQ(format.bitsPerChannel, c.bits);
    EXPECT_EQ(format.channelsPerFrame, 2u);
    EXPECT_DOUBLE_EQ(format.sampleRate, 22050.0);

    // Every kind decodes to 16-bit frames, one frame per packet.
    StreamDescription const decoded = file->decodedFormat();
    EXPECT_EQ(decoded.formatId, kFormatLinearPCM);
    EXPECT_EQ(decoded.bitsPerChannel, 16u);
    EXPECT_EQ(decoded.framesPerPacket, 1u);
    // Two channels of 2 bytes make 4 bytes a packet, whatever codec the file is stored in.
    EXPECT_EQ(file->packetSizeUpperBound(), 4u);
    // 0.25 * 22050 is 5512.5, so counts from 3465 to 7560 pass. The wide margin leaves room for
    // codecs that work in blocks and may pad the end.
    EXPECT_NEAR(static_cast<double>(file->audioDataPacketCount()), 0.25 * 22050, 2048);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AudioFileKinds,
    testing::Values(
        KindCase{"pcm16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, kFileTypeWAVE, kFormatLinearPCM,
                 16},
        KindCase{"pcm8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, kFileTypeWAVE, kFormatLinearPCM, 8},
        KindCase{"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, kFileTypeWAVE, kFormatLinearPCM, 32},
        KindCase{"adpcm.wav", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, kFileTypeWAVE, kFormatOther, 0},
        KindCase{"pcm.caf", SF_FORMAT_CAF | SF_FORMAT_PCM_16, kFileTypeCAF, kFormatLinearPCM, 16},
        KindCase{"music.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, kFileTypeOgg, kFormatVorbis, 0},
        KindCase{"music.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, kFileTypeFLAC, kFormatFLAC, 0}),
    [](testing::TestParamInfo<KindCase> const& info) {
        // GoogleTest takes no dots in a parameter name, so "pcm16.wav" is listed as "pcm16_wav".
        // Names must also stay unique once the dots are replaced.
        std::string name = info.param.name;
        for (char& ch : name)
            ch = ch == '.' ? '_' : ch;
        return name;
    });

// Kept out of the table because MP3 writing depends on how libsndfile was built: a failed write
// skips this test, where a row of the table would fail.
TEST(AudioFile, Mp3DecodesThroughMpg123) {
    testsupport::TempDir dir;
    std::string const path = dir.file("music.mp3");
    Tone tone;
    tone.sampleRate = 44100;
    if (!testsupport::writeTone(path, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, tone)) {
        GTEST_SKIP() << "this libsndfile cannot write MP3";
    }
    std::unique_ptr<AudioFile> file = AudioFile::open(path);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->fileType(), kFileTypeMP3);
    EXPECT_EQ(file->dataFormat().formatId, kFormatMPEGLayer3);
    // One int16_t a frame is enough, as Tone is mono by default.
    std::vector<int16_t> frames(1024);
    EXPECT_EQ(file->readPackets(0, 1024, frames.data()), 1024u);
}

// Offsets and counts are in bytes here, unlike readPackets, which counts packets.
TEST(AudioFile, ReadBytesGivesTheStoredPcmInWholeFrames) {
    testsupport::TempDir dir;
    std::string const path = dir.file("tone.wav");
    Tone tone;
    // 0.01 * 22050 is 220.5, and the half frame is dropped.
    tone.seconds = 0.01;  // 220 frames of 2 bytes
    ASSERT_TRUE(testsupport::writeTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, tone));
    std::unique_ptr<AudioFile> file = AudioFile::open(path);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->audioDataByteCount(), 440u);
    // A plain WAV header takes 44 bytes; a writer may add further chunks, hence "at least".
    EXPECT_GE(file->fileSize(), 440u + 44u);

    std::vector<int16_t> all(220);
    ASSERT_EQ(file->readBytes(0, 440, all.data()), 440u);
    EXPECT_EQ(all[0], 0);
    EXPECT_GT(all[3], 0);  // the sine rises from zero
    // Reads from an offset match, odd counts stop at whole frames, the end gives nothing.
    std::vector<int16_t> part(10);
    // Byte 200 is frame 100 at 2 bytes a frame. Of the 21 bytes asked for, 10 whole frames fit,
    // which gives 20.
    ASSERT_EQ(file->readBytes(200, 21, part.data()), 20u);
    EXPECT_EQ(part[0], all[100]);
    EXPECT_EQ(file->readBytes(440, 10, part.data()), 0u);
    // Byte 1 lies inside the first frame, and an offset that is not on a frame boundary gives
    // nothing rather than being rounded.
    EXPECT_EQ(file->readBytes(1, 10, part.data()), 0u);
}

TEST(AudioFile, ReadPacketsDecodesFromAnyStartAndEndsAtTheEnd) {
    testsupport::TempDir dir;
    std::string const path = dir.file("music.ogg");
    Tone tone;
    tone.seconds = 0.2;
    ASSERT_TRUE(testsupport::writeTone(path, SF_FORMAT_OGG | SF_FORMAT_VORBIS, tone));
    std::unique_ptr<AudioFile> file = AudioFile::open(path);
    ASSERT_NE(file, nullptr);
    uint64_t const packets = file->audioDataPacketCount();
    // 100 frames more than the file holds, so the read past the end below has room for all it asks
    // for.
    std::vector<int16_t> frames(packets + 100);
    EXPECT_EQ(file->readPackets(0, static_cast<uint32_t>(packets + 100), frames.data()), packets);
    EXPECT_EQ(file->readPackets(static_cast<int64_t>(packets), 10, frames.data()), 0u);
    // Comes after the reads at the end on purpose: it shows that the decoder can go back to an
    // earlier packet.
    EXPECT_EQ(file->readPackets(100, 10, frames.data()), 10u);
    EXPECT_EQ(file->readPackets(-1, 10, frames.data()), 0u);
}

TEST(AudioFile, MissingFoldersAndNonAudioFilesDoNotOpen) {
    testsupport::TempDir dir;
    EXPECT_EQ(AudioFile::open(dir.file("missing.wav")), nullptr);
    EXPECT_EQ(AudioFile::open(dir.path()), nullptr);
    // The length is given because the text holds NUL bytes, at which a plain literal would be cut.
    // The 20 bytes are a RIFF/WAVE start with no usable format or data chunk behind it, so neither
    // the extension nor the first bytes are enough to open a file.
    EXPECT_EQ(
        AudioFile::open(dir.write("notes.wav", std::string_view("RIFF\x10\0\0\0WAVEjunkjunk", 20))),
        nullptr);
    EXPECT_EQ(AudioFile::open(dir.write("empty.ogg", "")), nullptr);
}

}  // namespace
