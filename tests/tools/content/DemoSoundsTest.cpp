// The demo bundle's sounds, built once into a temporary bundle: the tables load into the sound
// manager, the pools and the sequencer with every id the game names, every event has a file its
// player kind reads, the sounds have sensible lengths and levels, and the bundle stays small.
#include "content/BundleBuilder.h"
#include "content/demo/DemoSounds.h"
#include "game/AppEngine.h"
#include "generic/ResourceNames.h"
#include "microedition/media/Player.h"
#include "support/BuildPaths.h"
#include "support/GameFolders.h"
#include "support/MediaManager.h"
#include "support/SoundEventPoolManager.h"
#include "support/SoundSequencer.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>

namespace {

struct Sound {
    int format = 0;
    double seconds = 0;
    double peak = 0;
};

Sound readSound(std::string const& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return {};
    std::vector<float> samples(static_cast<size_t>(info.frames * info.channels));
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    Sound sound{info.format, static_cast<double>(info.frames) / info.samplerate, 0};
    for (float s : samples)
        sound.peak = std::max(sound.peak, static_cast<double>(std::fabs(s)));
    return sound;
}

TEST(DemoSounds, TablesFilesAndSizes) {
    testsupport::GameFolders folders;
    content::BundleBuilder bundle(testsupport::demoSourcesFolder(), folders.bundle().path());
    content::demo::writeSounds(bundle);
    ASSERT_TRUE(bundle.errors().empty()) << bundle.errors().front();

    AppEngine engine;
    SoundManager& sounds = *engine.getSoundManager();
    ASSERT_TRUE(sounds.loadData());
    ASSERT_EQ(sounds.getNumEvents(), 199);
    EXPECT_EQ(sounds.getNumGroups(), 7);

    // Every event's file: music as Ogg Vorbis under its .caf name (the streamed player), effects
    // as 16-bit PCM WAV (the OpenAL player), with sensible lengths and levels.
    uintmax_t bytes = 0;
    for (int event = 0; event < 199; ++event) {
        SCOPED_TRACE(event);
        std::string const path = folders.bundle().file(
            std::string("res/") + resources::resourceFileName(sounds.getEventResourceId(event)));
        ASSERT_TRUE(std::filesystem::exists(path));
        bytes += std::filesystem::file_size(path);
        Sound const sound = readSound(path);
        if (event < 35) {
            EXPECT_EQ(sound.format, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
            EXPECT_GT(sound.seconds, 8.0);
            EXPECT_LT(sound.seconds, 25.0);
        } else {
            EXPECT_EQ(sound.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
            EXPECT_GT(sound.seconds, 0.04);
            EXPECT_LT(sound.seconds, 2.5);
        }
        EXPECT_GT(sound.peak, 0.2);
        EXPECT_LT(sound.peak, 0.95);
    }
    EXPECT_LT(bytes, 20u * 1024 * 1024);
    // The footsteps are short, the music of the menu (event 0) and of the levels are loops.
    for (int step : {94, 107, 117, 128, 136}) {
        std::string const name = resources::resourceFileName(sounds.getEventResourceId(step));
        EXPECT_LT(readSound(folders.bundle().file("res/" + name)).seconds, 0.5) << name;
    }

    // Players: a footstep plays on the OpenAL player, the menu music on the streamed one.
    sounds.loadEvent(94);
    sounds.loadEvent(0);
    ASSERT_NE(sounds.getEventPlayer(94), nullptr);
    ASSERT_NE(sounds.getEventPlayer(0), nullptr);
    EXPECT_EQ(testsupport::text(sounds.getEventPlayer(94)->getContentType()), "audio/x-wav");
    EXPECT_EQ(testsupport::text(sounds.getEventPlayer(0)->getContentType()), "audio/x-caf");
    sounds.unloadEvent(94);
    sounds.unloadEvent(0);

    // The pools hold the sets the game asks for.
    SoundEventPoolManager pools(&sounds, engine.getRandom());
    ASSERT_EQ(pools.getNumPools(), 6);
    for (int material = 0; material < 8; ++material)
        EXPECT_GT(pools.getNumEvents(0, resources::MATERIAL_LOOKUP[material]), 1) << material;
    struct Set {
        int pool;
        int set;
    };
    for (Set s : {Set{1, 1}, Set{1, 3}, Set{3, 0}, Set{3, 1}, Set{4, 0}, Set{5, 0}, Set{5, 1}})
        EXPECT_GT(pools.getNumEvents(s.pool, s.set), 1) << s.pool << " " << s.set;
    EXPECT_TRUE(sounds.isEventLoaded(94));

    // The sequences the runners and guards play.
    SoundSequencer sequencer(nullptr, sounds, pools);
    ASSERT_TRUE(sequencer.loadData());
    EXPECT_GE(sequencer.getNumTracks(), 17);
    EXPECT_EQ(sequencer.getTrack(0)->getFlags() & SequencerTrack::LOOP, SequencerTrack::LOOP);
    EXPECT_EQ(sequencer.getTrack(1)->getFlags(),
              SequencerTrack::LOOP | SequencerTrack::SECOND_SCREEN_FOOTSTEPS);
    EXPECT_GT(sequencer.getTrack(14)->getNumEvents(), 0);
    pools.unloadSounds();
    testsupport::closeListedPlayers();
}

}  // namespace
