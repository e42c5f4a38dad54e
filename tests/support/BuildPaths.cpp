/*
 * Hands out paths fixed when the program was built: each function returns one macro's string
 * without looking anything up or checking that the file exists, so a caller has nothing to free
 * and must handle a missing file itself.
 */
#include "support/BuildPaths.h"

// Written by the build (tests/CMakeLists.txt) into the build folder.
#include "BuildPathValues.h"

namespace testsupport {

char const* fixturesFolder() {
    return SKYVAULT_FIXTURES_DIR;
}

char const* demoSourcesFolder() {
    return SKYVAULT_DEMO_SOURCES;
}

char const* demoBundleFolder() {
    return SKYVAULT_DEMO_BUNDLE;
}

char const* sourceFolder() {
    return SKYVAULT_SOURCE_DIR;
}

char const* tourPicturesFolder() {
    return SKYVAULT_TOUR_PICTURES;
}

char const* skyvaultProgram() {
    return SKYVAULT_PROGRAM;
}

char const* peersProgram() {
    return SKYVAULT_PEERS;
}

char const* m3gviewProgram() {
    return SKYVAULT_M3GVIEW;
}

char const* sceneToolProgram() {
    return SKYVAULT_SCENE_TOOL;
}

char const* contentToolProgram() {
    return SKYVAULT_CONTENT_TOOL;
}

}  // namespace testsupport
