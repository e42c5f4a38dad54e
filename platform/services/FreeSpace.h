// Stands in for the device's query of the free space on the documents file system: statvfs
// on the folder, or the amount a run (--free-space) or a test sets.
// Limits: the figure is the space available to an unprivileged user.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Free bytes on the file system holding the folder; 0 when unknown.
uint64_t freeSpaceBytes(std::string const& folder);

// Makes every later query answer bytes (any thread); nothing goes back to the file system.
void setFreeSpaceOverride(std::optional<uint64_t> bytes);

}  // namespace platform
