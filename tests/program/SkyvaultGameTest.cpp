// The program run headless on the demo bundle: the splash the right way up under either GL
// version, checked in the landscape screenshot, and a run without a sound output. (The
// start-up's hand-overs are launched in process: SceneStartupTest.)
#include "program/GameRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using Rgb = std::array<int, 3>;
using programtest::GameRun;
using programtest::Picture;
using programtest::runGame;

Rgb pixel(Picture const& shot, int x, int y) {
    size_t const at = (static_cast<size_t>(y) * static_cast<size_t>(shot.width) + x) * 4;
    return {shot.rgba[at], shot.rgba[at + 1], shot.rgba[at + 2]};
}

struct Probe {
    int x;
    int y;
    Rgb colour;
    char const* what;
};

void expectProbes(Picture const& shot, std::vector<Probe> const& probes,
                  std::string const& context) {
    ASSERT_EQ(shot.width, 1024) << context;
    ASSERT_EQ(shot.height, 768) << context;
    for (Probe const& probe : probes) {
        Rgb const rgb = pixel(shot, probe.x, probe.y);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(rgb[c], probe.colour[c], 3)
                << context << ": " << probe.what << ", channel " << c;
    }
}

constexpr Rgb WHITE = {255, 255, 255};
constexpr Rgb LOGO = {242, 140, 40};

}  // namespace

TEST(SkyvaultGame, TheSplashShowsTheRightWayUpOnEitherGLVersion) {
    // The logo's box is centred 20 pixels above the middle: turned or flipped, its edges
    // move off these probes.
    std::vector<Probe> const probes = {
        {10, 10, WHITE, "white top left"},          {1000, 750, WHITE, "white bottom right"},
        {512, 258, LOGO, "the logo's top edge"},    {512, 250, WHITE, "above the logo"},
        {512, 470, LOGO, "the logo's bottom edge"}, {512, 482, WHITE, "below the logo"},
        {405, 364, LOGO, "the logo's left edge"},   {395, 364, WHITE, "left of the logo"},
    };
    for (char const* api : {"OpenGLES2", "OpenGLES1"}) {
        testsupport::TempDir dir;
        GameRun const run = runGame(dir, api, 10);
        ASSERT_EQ(run.status, 0) << run.errors;
        expectProbes(run.shot, probes, api);
        // Scenes advance at most 135 ms a frame: ten frames are well inside the three seconds.
        EXPECT_EQ(run.output.find("asked for"), std::string::npos) << run.output;
    }
}

// Without a sound card (as on the test machines) OpenAL Soft would find no output and ALSA
// would print a page of errors on each try: the run says so in one line and plays on the null
// output. With a sound output the run says nothing about it.
TEST(SkyvaultGame, WithoutASoundOutputTheRunSaysSoInOneLine) {
    testsupport::TempDir dir;
    GameRun const run = runGame(dir, "OpenGLES2", 100, {}, {"ALSOFT_DRIVERS"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors.find("ALSA lib"), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find("AL lib"), std::string::npos) << run.errors;
    size_t const line = run.errors.find("null output");
    if (line != std::string::npos) {
        EXPECT_EQ(run.errors.find("null output", line + 1), std::string::npos) << run.errors;
    }
}
