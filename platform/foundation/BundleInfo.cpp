/*
 * Answers lookups from one cached dictionary, refilled when the bundle folder differs from the one
 * last loaded; a mutex guards the cache.
 */
#include "platform/foundation/BundleInfo.h"

#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"

#include <mutex>

namespace platform {

namespace {

std::mutex g_infoMutex;
// Unset means nothing is loaded yet, which differs from a loaded empty folder path.
std::optional<std::string> g_loadedBundle;
Value g_info;

}  // namespace

std::optional<Value> bundleInfoValue(std::string_view key) {
    std::lock_guard<std::mutex> lock(g_infoMutex);
    std::string const bundle = folders().bundle;
    if (g_loadedBundle != bundle) {
        g_info = Value();
        if (!bundle.empty()) {
            std::optional<Value> read = readPropertyList(joinPath(bundle, "Info.plist"));
            if (read && read->asDictionary())
                g_info = std::move(*read);
        }
        // Recorded even after a failed read, so a missing file is not retried on each lookup.
        g_loadedBundle = bundle;
    }
    Value const* found = g_info.find(key);
    if (!found)
        return std::nullopt;
    return *found;
}

void reloadBundleInfo() {
    std::lock_guard<std::mutex> lock(g_infoMutex);
    g_loadedBundle.reset();
    g_info = Value();
}

}  // namespace platform
