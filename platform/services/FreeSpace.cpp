/*
 * Answers from one process-wide atomic amount while it is set, and otherwise asks statvfs afresh
 * on each call.
 */
#include "platform/services/FreeSpace.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace platform {

namespace {

// -1 when no amount is set.
std::atomic<int64_t> g_override{-1};

}  // namespace

uint64_t freeSpaceBytes(std::string const& folder) {
    int64_t const set = g_override.load();
    if (set >= 0)
        return static_cast<uint64_t>(set);
    struct statvfs info {};
    if (statvfs(folder.c_str(), &info) != 0)
        return 0;
    return static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
}

void setFreeSpaceOverride(std::optional<uint64_t> bytes) {
    // Capped at INT64_MAX before the cast, since a larger amount would turn negative and read as
    // unset.
    g_override.store(bytes ? static_cast<int64_t>(std::min<uint64_t>(*bytes, INT64_MAX)) : -1);
}

}  // namespace platform
