// Media hot paths: the media manager's 100 ms update over a full list of players, and
// loading a sound file into a shared OpenAL buffer. Runs on OpenAL Soft's null driver
// unless ALSOFT_DRIVERS says otherwise.
#include "microedition/JString.h"
#include "microedition/media/Manager.h"
#include "microedition/media/Player.h"
#include "microedition/media/iphone/PlayerIPhoneOpenAL.h"
#include "microedition/media/iphone/SharedALBuffer.h"
#include "platform/audio/AudioFile.h"
#include "platform/foundation/Paths.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using midp::ReferenceCountedPointer;

// A temporary bundle with a "res" folder, removed at the end of the run.
class BenchBundle {
public:
    BenchBundle() {
        char pattern[] = "/tmp/skyvault-bench-XXXXXX";
        m_path = ::mkdtemp(pattern) ? pattern : "/tmp";
        std::filesystem::create_directories(m_path + "/res");
        platform::setFolders({m_path, m_path + "/Documents", m_path + "/Caches"});
    }
    ~BenchBundle() { std::filesystem::remove_all(m_path); }

    // A mono 16-bit 22050 Hz WAV tone of the given size in bytes of samples.
    std::string writeWav(std::string const& name, size_t bytes) const {
        std::string const path = m_path + "/res/" + name;
        SF_INFO info{};
        info.samplerate = 22050;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        std::vector<short> samples(bytes / 2);
        for (size_t i = 0; i < samples.size(); ++i) {
            samples[i] = static_cast<short>(8000 * std::sin(static_cast<double>(i) * 0.1));
        }
        sf_writef_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
        sf_close(file);
        return path;
    }

private:
    std::string m_path;
};

// 32 sound players, as a level keeps loaded: half of them playing (looping, so they stay
// started), half stopped. One iteration is one 100 ms tick.
void BM_ManagerUpdate32Players(benchmark::State& state) {
    BenchBundle bundle;
    bundle.writeWav("step.wav", 44100);
    std::vector<ReferenceCountedPointer<midp::Player>> players;
    for (int i = 0; i < 32; ++i) {
        midp::Player* player = midp::Manager::createPlayer(midp::String::fromUTF8("step.wav"));
        players.emplace_back(player);
        midp::DECREF(player);
        player->prefetch();
        if (i % 2 == 0) {
            player->setLoopCount(-1);
            player->start();
        }
    }
    for (auto _ : state)
        midp::Manager::update();
    for (auto& player : players)
        player->close();
    players.clear();
    midp::Manager::update();
    midp::PlayerIPhoneOpenAL::destroyShared();
}
BENCHMARK(BM_ManagerUpdate32Players)->Unit(benchmark::kMicrosecond);

// Opening a 1 MB WAV, reading its samples and handing them to an OpenAL buffer.
void BM_LoadWav1MBIntoSharedBuffer(benchmark::State& state) {
    BenchBundle bundle;
    size_t const bytes = 1 << 20;
    std::string const path = bundle.writeWav("music.wav", bytes);
    midp::PlayerIPhoneOpenAL::createShared();
    for (auto _ : state) {
        ReferenceCountedPointer<midp::SharedALBuffer> buffer(
            new midp::SharedALBuffer(platform::audio::AudioFile::open(path)));
        buffer->realize();
        benchmark::DoNotOptimize(buffer->getSharedBuffer());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    midp::PlayerIPhoneOpenAL::destroyShared();
}
BENCHMARK(BM_LoadWav1MBIntoSharedBuffer)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
