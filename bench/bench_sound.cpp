// The game's sound work of one frame: the sequencer advancing ten playing sequences (their
// footsteps and pool sounds starting players as they fall due) and the sound manager's per-frame
// group pitch and volumes, with 64 events loaded. Runs on OpenAL Soft's null driver unless
// ALSOFT_DRIVERS says otherwise. Target: under 50 us a frame.
#include "content/SoundTableWriter.h"
#include "game/AppEngine.h"
#include "generic/ResourceNames.h"
#include "generic/ResourceTables.h"
#include "generic/SoundManager.h"
#include "microedition/media/Manager.h"
#include "microedition/media/iphone/PlayerIPhoneOpenAL.h"
#include "platform/foundation/Paths.h"
#include "support/SoundEventPoolManager.h"
#include "support/SoundSequencer.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int FIRST_EVENT = 94;  // the footsteps and grunts of the pool lookup
constexpr int EVENT_COUNT = 64;
// Events 94 to 145, the first entries of the pool lookup, are pooled; the rest are loaded alone.
constexpr int POOLED_EVENTS = 52;
constexpr int FRAME_MS = 34;

// A temporary bundle with the sound files and tables, removed at the end of the run.
class SoundBenchBundle {
public:
    SoundBenchBundle() {
        char pattern[] = "/tmp/skyvault-bench-XXXXXX";
        m_path = ::mkdtemp(pattern) ? pattern : "/tmp";
        std::filesystem::create_directories(m_path + "/res");
        platform::setFolders({m_path, m_path + "/Documents", m_path + "/Caches"});

        content::SoundEvents events;
        events.groupFlags = {1, 2, 2, 2, 2, 2, 2};
        for (int i = 0; i < FIRST_EVENT + EVENT_COUNT; ++i)
            events.events.push_back({resources::SOUND_DATA_SETS[i], 6, 3, 0, 2.0f});
        write(223, content::writeSoundEvents(events).bytes);
        for (int i = FIRST_EVENT; i < FIRST_EVENT + EVENT_COUNT; ++i)
            writeWav(resources::SOUND_DATA_SETS[i]);

        // Six pools of six sets of four events, over the 52 events the lookup starts with.
        content::SoundPools pools(6);
        for (int p = 0; p < 6; ++p) {
            pools[p].resize(6);
            for (int set = 0; set < 6; ++set) {
                for (int e = 0; e < 4; ++e)
                    pools[p][set].push_back(
                        resources::SOUND_EVENT_LOOKUP[(p * 8 + set * 4 + e) % POOLED_EVENTS]);
            }
        }
        write(224, content::writeSoundPools(pools).bytes);

        // Ten looping run cycles: footsteps every 300 ms and a pool sound every 600 ms.
        std::vector<content::SoundTrack> tracks(10);
        for (int t = 0; t < 10; ++t) {
            tracks[t].flags = 1;
            tracks[t].duration = 1200;
            tracks[t].footsteps = {0, 300, 600, 900};
            tracks[t].poolSounds = {{150, 1, 2}, {750, 1, 1}};
        }
        write(222, content::writeSoundSequences(tracks).bytes);
    }
    ~SoundBenchBundle() { std::filesystem::remove_all(m_path); }

private:
    void write(int resource, std::vector<uint8_t> const& bytes) const {
        std::ofstream out(m_path + "/res/" + resources::resourceFileName(resource),
                          std::ios::binary);
        out.write(reinterpret_cast<char const*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

    // A short footstep-sized tone.
    void writeWav(int resource) const {
        std::string const path = m_path + "/res/" + resources::resourceFileName(resource);
        SF_INFO info{};
        info.samplerate = 22050;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        std::vector<short> samples(2205);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<short>(8000 * std::sin(static_cast<double>(i) * 0.2));
        sf_writef_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
        sf_close(file);
    }

    std::string m_path;
};

void BM_SoundFrame10Sequences64Events(benchmark::State& state) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    SoundBenchBundle bundle;
    AppEngine engine;
    SoundManager& sounds = *engine.getSoundManager();
    sounds.loadData();
    SoundEventPoolManager pools(&sounds, engine.getRandom());  // loads the pooled events
    for (int i = FIRST_EVENT + POOLED_EVENTS; i < FIRST_EVENT + EVENT_COUNT; ++i)
        sounds.loadEvent(i);
    SoundSequencer sequencer(nullptr, sounds, pools);
    sequencer.loadData();
    int loaded = 0;
    for (int i = 0; i < sounds.getNumEvents(); ++i)
        loaded += sounds.isEventLoaded(i) ? 1 : 0;
    for (int t = 0; t < 10; ++t)
        sequencer.playSequence(t, nullptr);

    int frame = 0;
    for (auto _ : state) {
        sequencer.update(FRAME_MS);
        // What the game scene does with its groups each frame.
        sounds.setGroupPitch(6, 1.0f);
        float const fade = frame % 60 < 30 ? 1.0f : 0.8f;
        sounds.setVolumeGroup(2, fade);
        sounds.setVolumeGroup(6, fade);
        ++frame;
        // The media tick runs every third frame (100 ms) on the main thread; here in between.
        if (frame % 3 == 0) {
            state.PauseTiming();
            midp::Manager::update();
            state.ResumeTiming();
        }
    }
    state.counters["events_loaded"] = loaded;
    for (int i = 0; i < sounds.getNumEvents(); ++i)
        sounds.unloadEvent(i);
    midp::Manager::update();
    midp::PlayerIPhoneOpenAL::destroyShared();
}
BENCHMARK(BM_SoundFrame10Sequences64Events)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
