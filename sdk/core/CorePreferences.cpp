#include "sdk/core/CorePreferences.h"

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

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t const written = ::write(fd, bytes.data(), bytes.size());
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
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

bool WriteFileWhole(std::string const& path, std::string_view bytes) {
    std::string temporary = path + ".XXXXXX";
    int const fd = ::mkstemp(temporary.data());  // made owner-only
    if (fd < 0)
        return false;
    bool const written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    ::close(fd);
    bool const saved = written && std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!saved)
        ::unlink(temporary.c_str());
    return saved;
}

bool SavePreferences(std::string_view bytes, std::string const& name, bool useCaches) {
    std::optional<std::string> const path = pathOf(name, useCaches);
    bool saved = false;
    if (path) {
        platform::makeDirectories(useCaches ? platform::folders().caches
                                            : platform::folders().documents);
        saved = WriteFileWhole(*path, bytes);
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
