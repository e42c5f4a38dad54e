// An audio file whose header and contents a test sets by hand: sizes that lie, short reads,
// files without packets.
#pragma once

#include "platform/audio/AudioFile.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

namespace testsupport {

// Serves an audio file straight from public fields that nothing keeps in step: the declared size,
// the size on disk, the bytes and the packet count are set separately, so a header may claim 1000
// bytes while 10 can be read. Byte reads copy from bytes, packet reads hand out zeros, and both
// add to the shared read counter.
class FakeAudioFile : public platform::audio::AudioFile {
public:
    FakeAudioFile() {
        format.sampleRate = 22050.0;
        format.formatId = platform::audio::kFormatLinearPCM;
        // One packet is one mono frame of 16 bits, hence 2 bytes; a test that changes one of these
        // fields has to adjust the others itself.
        format.bytesPerPacket = 2;
        format.framesPerPacket = 1;
        format.bytesPerFrame = 2;
        format.channelsPerFrame = 1;
        format.bitsPerChannel = 16;
    }

    uint32_t fileType() const override { return platform::audio::kFileTypeWAVE; }
    platform::audio::StreamDescription dataFormat() const override { return format; }
    uint64_t audioDataByteCount() const override { return declaredBytes; }
    uint64_t fileSize() const override { return sizeOnDisk; }
    // With 10 bytes held, offset 8 and count 4 give 2. The offset check comes first because the
    // unsigned subtraction would wrap past the end.
    uint32_t readBytes(uint64_t offset, uint32_t count, void* out) override {
        ++*reads;
        if (offset >= bytes.size())
            return 0;
        uint32_t const n = static_cast<uint32_t>(std::min<uint64_t>(count, bytes.size() - offset));
        std::memcpy(out, bytes.data() + offset, n);
        return n;
    }
    platform::audio::StreamDescription decodedFormat() const override { return format; }
    uint64_t audioDataPacketCount() const override { return packets; }
    uint32_t packetSizeUpperBound() const override { return maxPacketSize; }
    // A negative start is refused before the cast, which would make it huge. out needs room for
    // maxPacketSize bytes per packet returned.
    uint32_t readPackets(int64_t start, uint32_t count, void* out) override {
        ++*reads;
        if (start < 0 || static_cast<uint64_t>(start) >= packets)
            return 0;
        uint32_t const n = static_cast<uint32_t>(std::min<uint64_t>(count, packets - start));
        std::memset(out, 0, static_cast<size_t>(n) * maxPacketSize);
        return n;
    }

    platform::audio::StreamDescription format;
    uint64_t declaredBytes = 0;
    uint64_t sizeOnDisk = 0;
    std::vector<unsigned char> bytes;
    uint64_t packets = 0;
    uint32_t maxPacketSize = 2;
    // Shared, so a test can still read it after the owner has closed the file.
    std::shared_ptr<std::atomic<int>> reads = std::make_shared<std::atomic<int>>(0);
};

}  // namespace testsupport
