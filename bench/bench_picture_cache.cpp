// The picture cache's main-thread work. A file hit of a 128x128 JPEG (asked by address, read,
// decoded and told on the next turn) against a bare read and libjpeg-turbo decode of the same
// file (target: within 1.3 times). A memory hit (target under 10 us) and the main thread's share
// of a finished 256x256 download (JPEG encoding, the file write and the telling; target under
// 5 ms) have no bare baseline. The download comes from a loopback server.
#include "platform/app/RunLoop.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/WholeFile.h"
#include "platform/graphics/ImageEncoder.h"
#include "sdk/social/PictureImageCache.h"
#include "support/LoopbackServer.h"

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Folders {
    Folders() {
        char pattern[] = "/tmp/bench_picture_cache.XXXXXX";
        root = ::mkdtemp(pattern);
        platform::setFolders({std::string(), root + "/Documents", root + "/Caches"});
        platform::makeDirectories(root + "/Caches");
    }
    ~Folders() { std::system(("rm -rf '" + root + "'").c_str()); }
    std::string root;
};

std::string jpegOf(int side) {
    platform::Bitmap picture{side, side, {}};
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            picture.pixels.push_back(0xFF000000u | uint32_t((x * 255 / side) << 16) |
                                     uint32_t((y * 255 / side) << 8) | uint32_t((x ^ y) & 255));
        }
    }
    return platform::encodeJpeg(picture, 80);
}

// The address of a 128x128 picture whose file an earlier run left in Caches.
std::string keptPicture(Folders const& folders) {
    std::string const url = "https://pictures.example.org/avatar/128.jpg";
    platform::writeFileAtomically(
        platform::joinPath(folders.root + "/Caches", PictureImageCache::md5(url) + ".jpg"),
        jpegOf(128));
    return url;
}

struct Told {
    int count = 0;
};

// Asks for the address and runs the loop until the asker is told.
void askAndTell(PictureImageCache& cache, platform::RunLoop& loop,
                std::shared_ptr<Told> const& told, std::string const& url) {
    int const before = told->count;
    cache.getImageWithDelegate(
        told, [raw = told.get()](PictureReply const&) { ++raw->count; }, url);
    while (told->count == before)
        loop.runPending();
}

void BM_BareReadAndDecode(benchmark::State& state) {
    Folders folders;
    std::string const path = folders.root + "/Caches/bare.jpg";
    platform::writeFileAtomically(path, jpegOf(128));
    tjhandle const decoder = tjInitDecompress();
    std::vector<unsigned char> pixels(128 * 128 * 4);
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::string const bytes((std::istreambuf_iterator<char>(in)), {});
        auto* const data = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data()));
        int width = 0, height = 0, subsampling = 0, colourspace = 0;
        tjDecompressHeader3(decoder, data, bytes.size(), &width, &height, &subsampling,
                            &colourspace);
        tjDecompress2(decoder, data, bytes.size(), pixels.data(), width, width * 4, height,
                      TJPF_BGRA, 0);
        benchmark::DoNotOptimize(pixels.data());
    }
    tjDestroy(decoder);
}
BENCHMARK(BM_BareReadAndDecode)->Unit(benchmark::kMicrosecond);

void BM_FileHit(benchmark::State& state) {
    Folders folders;
    std::string const url = keptPicture(folders);
    platform::RunLoop loop;
    auto told = std::make_shared<Told>();
    for (auto _ : state) {
        // A fresh cache each time, so that the picture comes from its file.
        state.PauseTiming();
        auto cache = std::make_unique<PictureImageCache>(&loop);
        state.ResumeTiming();
        askAndTell(*cache, loop, told, url);
        state.PauseTiming();
        cache.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FileHit)->Unit(benchmark::kMicrosecond);

void BM_MemoryHit(benchmark::State& state) {
    Folders folders;
    std::string const url = keptPicture(folders);
    platform::RunLoop loop;
    PictureImageCache cache(&loop);
    auto told = std::make_shared<Told>();
    askAndTell(cache, loop, told, url);
    for (auto _ : state)
        askAndTell(cache, loop, told, url);
}
BENCHMARK(BM_MemoryHit)->Unit(benchmark::kMicrosecond);

void BM_FinishedDownloadMainShare(benchmark::State& state) {
    Folders folders;
    testsupport::LoopbackServer server;
    server.serve("/picture.jpg", jpegOf(256), "image/jpeg");
    if (!server.start()) {
        state.SkipWithError("no loopback server");
        return;
    }
    platform::RunLoop loop;
    PictureImageCache cache(&loop);
    auto told = std::make_shared<Told>();
    int round = 0;
    for (auto _ : state) {
        // Each round a new address; the download runs with the clock stopped, until its
        // result waits on the loop.
        state.PauseTiming();
        std::string const url = server.url("/picture.jpg?round=" + std::to_string(round++));
        int const before = told->count;
        cache.getImageWithDelegate(
            told, [raw = told.get()](PictureReply const&) { ++raw->count; }, url);
        while (loop.pendingTaskCount() == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        state.ResumeTiming();
        while (told->count == before)
            loop.runPending();
    }
}
BENCHMARK(BM_FinishedDownloadMainShare)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
