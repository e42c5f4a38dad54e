// Every test executable starts here: headless defaults first (a value already set in the
// environment wins), then GoogleTest.
#include "platform/app/SanitizerOptions.h"
#include "support/LeakSuppressions.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("EGL_PLATFORM", "surfaceless", 0);
    setenv("LANG", "C.UTF-8", 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
