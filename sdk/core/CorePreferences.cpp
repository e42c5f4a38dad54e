#include "sdk/core/CorePreferences.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Paths.h"
#include "sdk/core/CoreLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace {

// Preference files above this size are not ours.
constexpr off_t kMaxPreferenceBytes = off_t{64} << 20;

std::optional<std::string> pathOf(std::string const& name, bool useCaches) {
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
    int const fd = ::open(path->c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    std::optional<std::string> bytes;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMaxPreferenceBytes) {
        std::string content;
        char buffer[16384];
        ssize_t got = 0;
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0 &&
               static_cast<off_t>(content.size()) <= kMaxPreferenceBytes) {
            content.append(buffer, static_cast<size_t>(got));
        }
        if (got == 0)
            bytes = std::move(content);
    }
    ::close(fd);
    return bytes;
}

bool SavePreferences(std::string_view bytes, std::string const& name, bool useCaches) {
    std::optional<std::string> const path = pathOf(name, useCaches);
    bool saved = false;
    if (path) {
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
