// Stands in for the device's bundle and sandbox folders: where the read-only bundle,
// the writable documents folder and the caches folder live, set once by the host.
// Limits: the bundle is a plain folder; its language folders are "<lang>.lproj".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The three folders of one run. Empty strings mean "not configured".
struct Folders {
    std::string bundle;
    std::string documents;
    std::string caches;
};

// Sets the folders for the whole process; the host calls this before any file is opened.
void setFolders(Folders folders);
Folders folders();

// The XDG defaults: documents under $XDG_DATA_HOME/skyvault/Documents, caches under
// $XDG_CACHE_HOME/skyvault. The bundle has no default here: the host picks it.
Folders defaultFolders();

// True when name is a relative path that stays inside the folder it is joined to:
// not empty, not absolute, no NUL byte and no ".." component. File names from data
// files and callers pass through this before they become paths.
bool isSafeRelativePath(std::string_view name);

// Joins folder and name with exactly one separator between them.
std::string joinPath(std::string_view folder, std::string_view name);

bool fileExists(std::string const& path);

// Creates the folder and its missing parents; true when it exists afterwards.
bool makeDirectories(std::string const& path);

// The bundle lookup: subfolder/name inside the bundle, else subfolder/<lang>.lproj/name for
// the preferred language. Unsafe names and missing files give nothing.
std::optional<std::string> bundleLookup(std::string_view subfolder, std::string_view name);

}  // namespace platform
