// The loader over seeded mutations of writer-made and real scene files, plain and
// gzip-wrapped: every file either loads or is refused, without a crash or a leak (the tests
// run under AddressSanitizer). Whatever loads is animated and drawn through the render queue
// too. Each case makes a fixed number of runs, then more within a count and a time limit.
#include "content/SceneWriter.h"
#include "microedition/m3g/Loader.h"
#include "microedition/m3g/World.h"
#include "microedition/m3g/iphone/Graphics3DIPhone.h"
#include "support/Fixtures.h"
#include "support/RecordingRenderer.h"
#include "support/SceneLoading.h"
#include "support/SceneMutations.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace {

struct Seed {
    char const* name;
    std::vector<uint8_t> (*bytes)();
    bool gzip;  // wrap each mutated file in gzip before loading
    bool fromFixtures = false;
};

void PrintTo(Seed const& seed, std::ostream* out) {
    *out << seed.name;
}

// A floor of runs whatever the machine's load, then more until the count or the time runs out.
constexpr int MIN_RUNS = 12;
constexpr int MAX_RUNS = 4000;
constexpr auto TIME_LIMIT = std::chrono::milliseconds(2500);

// Uses what loaded the way the game would: animation and a frame through the render queue.
void exercise(testsupport::LoadedScene const& scene) {
    midp::ReferenceCountedPointer<m3g::Graphics3D> graphics(new m3g::Graphics3DIPhone());
    midp::ReferenceCountedPointer<testsupport::RecordingTarget> target(
        new testsupport::RecordingTarget());
    graphics->bindTarget(target);
    graphics->setViewport(0, 0, 768, 1024);
    for (int i = 0; i < scene.size(); ++i) {
        m3g::Object3D* root = scene[i];
        root->animate(0);
        root->animate(170);
        if (auto* world = scene.as<m3g::World>(i, m3g::ClassID::WORLD))
            graphics->render(world);
        else if (auto* node = m3g_cast<m3g::Node>(root))
            graphics->render(node, nullptr);
    }
    testsupport::reachableObjects(scene);
    graphics->releaseTarget();
}

class LoaderFuzz : public testing::TestWithParam<Seed> {};

}  // namespace

TEST_P(LoaderFuzz, MutatedFilesLoadOrAreRefusedCleanly) {
    if (GetParam().fromFixtures)
        SKIP_WITHOUT_FIXTURES();
    std::vector<uint8_t> const seed = GetParam().bytes();
    ASSERT_FALSE(seed.empty());
    std::vector<size_t> const records = testsupport::recordOffsets(seed);
    ASSERT_FALSE(records.empty());
    {
        // The unmutated seed loads.
        testsupport::LoadedScene whole(testsupport::loadBytes(seed));
        EXPECT_FALSE(whole.empty());
    }
    std::mt19937 random(20261214);
    auto const start = std::chrono::steady_clock::now();
    int runs = 0, loaded = 0;
    for (; runs < MIN_RUNS ||
           (runs < MAX_RUNS && std::chrono::steady_clock::now() - start < TIME_LIMIT);
         ++runs) {
        std::vector<uint8_t> file = testsupport::mutate(seed, records, random);
        if (GetParam().gzip) {
            file = content::SceneWriter::gzip(file, {});
            // Now and then the compressed bytes are damaged as well.
            if (runs % 4 == 0)
                file = testsupport::mutate(std::move(file), {}, random);
        }
        testsupport::LoadedScene scene(testsupport::loadBytes(file));
        if (!scene.empty()) {
            ++loaded;
            exercise(scene);
        }
    }
    RecordProperty("runs", runs);
    RecordProperty("loaded", loaded);
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, LoaderFuzz,
    testing::Values(
        Seed{"EveryType", testsupport::everyTypeScene, false},
        Seed{"EveryTypeGzip", testsupport::everyTypeScene, true},
        Seed{"Simple", [] { return testsupport::fixtureBytes("simple.m3g"); }, false, true},
        Seed{"Animated", [] { return testsupport::fixtureBytes("test.m3g"); }, false, true},
        Seed{"Character", [] { return testsupport::fixtureBytes("kitune-miko.m3g"); }, false,
             true}),
    [](testing::TestParamInfo<Seed> const& info) { return std::string(info.param.name); });
