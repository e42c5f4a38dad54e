// Where the build put what the tests read and run: the shared fixtures, the demo sources and
// bundle, the checkout, the programs and the menu tour's pictures. Only BuildPaths.cpp knows
// the folders (from a header the build writes), so no other test object depends on the
// checkout's folder and a second clone's build reuses the compiler cache's objects.
#pragma once

namespace testsupport {

// The shared real fixture files (-DSKYVAULT_FIXTURES_DIR; beside the checkout by default).
char const* fixturesFolder();
// The readable sources of the demo bundle (content/demo).
char const* demoSourcesFolder();
// The demo bundle the build makes.
char const* demoBundleFolder();
// The checkout's root folder.
char const* sourceFolder();
// Where the menu tour leaves its pictures, in the build folder.
char const* tourPicturesFolder();

// The programs the tests start.
char const* skyvaultProgram();
char const* peersProgram();
char const* m3gviewProgram();
char const* sceneToolProgram();
char const* contentToolProgram();

}  // namespace testsupport
