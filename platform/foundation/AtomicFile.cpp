/*
 * Saves a whole file by filling a sibling temporary, flushing it and renaming it over the target.
 */
#include "platform/foundation/AtomicFile.h"

#include <unistd.h>
#include <cstdio>

namespace platform {

namespace {

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t const wrote = ::write(fd, bytes.data(), bytes.size());
        // Zero counts as failure too: it would leave bytes unshortened and the loop endless.
        if (wrote <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(wrote));
    }
    return true;
}

}  // namespace

bool writeFileAtomically(std::string const& path, std::string_view bytes) {
    // mkstemp overwrites the six X's in place, so temporary names the real file for rename and
    // unlink.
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

}  // namespace platform
