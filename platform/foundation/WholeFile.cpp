/*
 * Writes go through mkstemp, a full write, fsync and rename, in that order, and a step that fails
 * ends in removing the temporary file. Reads open the path once and do their checks and reading on
 * that one descriptor.
 */
#include "platform/foundation/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

namespace platform {

namespace {

// write may take fewer bytes than offered, so the remainder is offered again until nothing is
// left.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t const wrote = ::write(fd, bytes.data(), bytes.size());
        if (wrote <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(wrote));
    }
    return true;
}

}  // namespace

bool writeFileAtomically(std::string const& path, std::string_view bytes) {
    // Sharing the target's directory keeps both names on one file system, which rename needs.
    std::string temporary = path + ".XXXXXX";
    int const fd = ::mkstemp(temporary.data());  // made owner-only
    if (fd < 0)
        return false;
    // Flushing before the rename keeps a crash from leaving the target's name on contents that
    // never reached the disk.
    bool const written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    ::close(fd);
    bool const saved = written && std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!saved)
        ::unlink(temporary.c_str());
    return saved;
}

std::optional<std::string> readWholeFile(std::string const& path, size_t maxBytes,
                                         FileLinks links) {
    int const flags = O_RDONLY | O_CLOEXEC | (links == FileLinks::Refused ? O_NOFOLLOW : 0);
    int const fd = ::open(path.c_str(), flags);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    std::optional<std::string> bytes;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<uint64_t>(info.st_size) <= maxBytes) {
        std::string content;
        char buffer[16384];
        ssize_t got = 0;
        // The size is checked again as it is read: the file may grow meanwhile.
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0 && content.size() <= maxBytes)
            content.append(buffer, static_cast<size_t>(got));
        // Zero means the end was reached; a read error gives -1 and discards what was gathered.
        if (got == 0 && content.size() <= maxBytes)
            bytes = std::move(content);
    }
    ::close(fd);
    return bytes;
}

}  // namespace platform
