/*
 * Maps a bare name to a path in the documents or caches folder, then reads, replaces or deletes
 * that one file whole. Load, save and clear share the same name check, so a refused name reaches
 * no file: a load gives nothing and a save gives false.
 */
#include "sdk/core/CorePreferences.h"

#include "platform/foundation/Paths.h"
#include "platform/foundation/WholeFile.h"
#include "sdk/core/CoreLog.h"

#include <unistd.h>

#include <cstdio>
#include <vector>

namespace {

// Preference files above this size are not ours.
constexpr size_t kMaxPreferenceBytes = size_t{64} << 20;

std::optional<std::string> pathOf(std::string const& name, bool useCaches) {
    // Refusing the slash keeps each file directly in its folder, which is why creating that folder
    // alone is enough before a write.
    if (!platform::isSafeRelativePath(name) || name.find('/') != std::string::npos)
        return std::nullopt;
    platform::Folders const folders = platform::folders();
    std::string const& folder = useCaches ? folders.caches : folders.documents;
    if (folder.empty())
        return std::nullopt;
    return platform::joinPath(folder, name);
}

}  // namespace

std::optional<std::string> LoadPreferences(std::string const& name, bool useCaches) {
    sdk::PRINT_LOG("Data Loaded -- Key: %s", name.c_str());
    std::optional<std::string> const path = pathOf(name, useCaches);
    if (!path)
        return std::nullopt;
    return platform::readWholeFile(*path, kMaxPreferenceBytes);
}

bool SavePreferences(std::string_view bytes, std::string const& name, bool useCaches) {
    std::optional<std::string> const path = pathOf(name, useCaches);
    bool saved = false;
    if (path) {
        // The result is not looked at here; a folder that could not be created shows up as a
        // failed write.
        platform::makeDirectories(useCaches ? platform::folders().caches
                                            : platform::folders().documents);
        saved = platform::writeFileAtomically(*path, bytes);
    }
    if (saved)
        sdk::PRINT_LOG("Data Saved -- Key: %s", name.c_str());
    else
        sdk::PRINT_LOG("Data Saving Error -- Key: %s", name.c_str());
    return saved;
}

void ClearPreferences(std::string const& name, bool useCaches) {
    if (std::optional<std::string> const path = pathOf(name, useCaches))
        ::unlink(path->c_str());
}
