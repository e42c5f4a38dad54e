// libFuzzer entry for the scene-file loader: every input is loaded as a scene file; what
// loads is animated and walked, and all of it released, so the sanitizers see any fault.
// Built with clang only (-DSKYVAULT_FUZZ=ON); seed it with the folder that
// loader_seed_corpus writes and the real scene files, and run it with the memory limit and the
// per-input time-out of the README's line (-rss_limit_mb=512 -malloc_limit_mb=256 -timeout=10).
#include "microedition/m3g/Loader.h"
#include "support/LeakSuppressions.h"
#include "support/SceneLoading.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    std::vector<uint8_t> const bytes(data, data + size);
    testsupport::LoadedScene scene(testsupport::loadBytes(bytes));
    for (int i = 0; i < scene.size(); ++i) {
        scene[i]->animate(0);
        scene[i]->animate(250);
    }
    testsupport::reachableObjects(scene);
    return 0;
}
