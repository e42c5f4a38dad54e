// The store pack reader: one 20 MB deflated member read by name from an archive in memory,
// against zlib's raw inflate of the same member bytes into a buffer of the known size, in the
// same run. Target: the reader within 1.3 times the bare inflate.
#include "content/ZipWriter.h"
#include "sdk/core/ZipUtility.h"

#include <benchmark/benchmark.h>

#include <zlib.h>
#include <cstring>
#include <random>

namespace {

constexpr size_t kMemberBytes = 20u * 1024 * 1024;

// Level-like data: runs of repeated bytes between short random stretches, so the member
// deflates to a few megabytes as packs do.
std::vector<uint8_t> memberData() {
    std::vector<uint8_t> data(kMemberBytes);
    std::mt19937 random(7);
    size_t at = 0;
    while (at < data.size()) {
        size_t const run = std::min<size_t>(data.size() - at, 16 + random() % 200);
        bool const repeated = random() % 2 == 0;
        uint8_t const value = static_cast<uint8_t>(random());
        for (size_t i = 0; i < run; ++i)
            data[at + i] = repeated ? value : static_cast<uint8_t>(random());
        at += run;
    }
    return data;
}

struct Pack {
    Pack() {
        content::FileBytes file = content::writeZip({{"pack/level.bin", memberData(), true, {}}});
        archive = std::move(file.bytes);
        // The single member's deflated bytes sit between its local header and the directory.
        uint32_t packedSize = 0;
        std::memcpy(&packedSize, archive.data() + 18, 4);
        size_t const nameLength = archive[26] | (archive[27] << 8);
        size_t const start = 30 + nameLength;
        deflated.assign(archive.begin() + start, archive.begin() + start + packedSize);
    }
    std::vector<uint8_t> archive;
    std::vector<uint8_t> deflated;
};

Pack const& pack() {
    static Pack const made;
    return made;
}

void BM_ZipUtilMemberByName(benchmark::State& state) {
    Pack const& p = pack();
    for (auto _ : state) {
        ZipUtil zip;
        std::optional<std::vector<uint8_t>> data = zip.GetFileData(p.archive, "pack/level.bin");
        if (!data || data->size() != kMemberBytes)
            state.SkipWithError("member unreadable");
        benchmark::DoNotOptimize(data);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kMemberBytes));
}
BENCHMARK(BM_ZipUtilMemberByName)->Unit(benchmark::kMillisecond);

void BM_ZlibInflateBaseline(benchmark::State& state) {
    Pack const& p = pack();
    for (auto _ : state) {
        std::vector<uint8_t> out(kMemberBytes);
        z_stream stream{};
        inflateInit2(&stream, -MAX_WBITS);
        stream.next_in = const_cast<Bytef*>(p.deflated.data());
        stream.avail_in = static_cast<uInt>(p.deflated.size());
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        int const result = inflate(&stream, Z_FINISH);
        uLong const crc = crc32(0, out.data(), static_cast<uInt>(out.size()));
        inflateEnd(&stream);
        if (result != Z_STREAM_END || stream.total_out != kMemberBytes)
            state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(crc);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kMemberBytes));
}
BENCHMARK(BM_ZlibInflateBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
