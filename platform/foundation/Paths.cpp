/*
 * Keeps the process-wide folder settings and builds, checks and looks up paths from them. The
 * settings sit behind a mutex and are handed out as copies, so a caller's set stays whole while
 * another thread replaces them. Bundle lookups take such a copy, reject names that could leave the
 * bundle, and then test candidate files on disk.
 */
#include "platform/foundation/Paths.h"

#include "platform/foundation/Locale.h"

#include <sys/stat.h>

#include <cstdlib>
#include <mutex>

namespace platform {

namespace {

std::mutex g_foldersMutex;
Folders g_folders;

// A variable set to an empty text counts as unset.
std::string envOr(char const* name, std::string const& fallback) {
    char const* value = std::getenv(name);
    return (value && *value) ? std::string(value) : fallback;
}

}  // namespace

void setFolders(Folders folders) {
    std::lock_guard<std::mutex> lock(g_foldersMutex);
    g_folders = std::move(folders);
}

Folders folders() {
    std::lock_guard<std::mutex> lock(g_foldersMutex);
    return g_folders;
}

Folders defaultFolders() {
    std::string const home = envOr("HOME", "/tmp");
    Folders f;
    f.documents = joinPath(envOr("XDG_DATA_HOME", home + "/.local/share"), "skyvault/Documents");
    f.caches = joinPath(envOr("XDG_CACHE_HOME", home + "/.cache"), "skyvault");
    return f;
}

bool isSafeRelativePath(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos) {
        return false;
    }
    size_t start = 0;
    // The bound includes name.size() so that the empty component after a trailing slash is visited
    // as well; start then passes the size and the loop ends.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos)
            end = name.size();
        // Whole components are compared: "a/../b" is refused at its second component, while "a..b"
        // passes.
        if (name.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

// An empty folder or name adds no separator, so joining "" and "x" gives "x", not the absolute
// "/x".
std::string joinPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (!path.empty() && path.back() != '/' && !name.empty() && name.front() != '/') {
        path += '/';
    }
    path += name;
    return path;
}

bool fileExists(std::string const& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool makeDirectories(std::string const& path) {
    if (path.empty())
        return false;
    // The search starts at 1 to pass over a leading slash. The mkdir results are ignored because a
    // parent that already exists fails as well; the stat at the end decides.
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        ::mkdir(path.substr(0, slash).c_str(), 0755);
    }
    ::mkdir(path.c_str(), 0755);
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::string> bundleLookup(std::string_view subfolder, std::string_view name) {
    std::string const bundle = folders().bundle;
    if (bundle.empty() || !isSafeRelativePath(name))
        return std::nullopt;
    if (!subfolder.empty() && !isSafeRelativePath(subfolder))
        return std::nullopt;

    std::string const folder = subfolder.empty() ? bundle : joinPath(bundle, subfolder);
    std::string path = joinPath(folder, name);
    if (fileExists(path))
        return path;

    // The plain file wins over the language folder, which is tried when the first path does not
    // exist.
    std::string const language = preferredLanguage();
    if (!language.empty()) {
        path = joinPath(joinPath(folder, language + ".lproj"), name);
        if (fileExists(path))
            return path;
    }
    return std::nullopt;
}

}  // namespace platform
