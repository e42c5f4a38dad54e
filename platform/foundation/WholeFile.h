// Files read and written whole. A write goes to a fresh temporary file beside the target
// (readable by the owner only), is flushed to disk and renamed over the old file, so readers
// see the old contents or the new, never a part, and a failed write leaves the old file as it
// was. A read takes a regular file up to a size limit, or nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// False when the file could not be written; no temporary file is left behind.
bool writeFileAtomically(std::string const& path, std::string_view bytes);

// Whether a read follows a symbolic link at the path: files the program keeps for itself
// refuse one, bundle files (which may be links to a shared bundle) follow it.
enum class FileLinks { Refused, Followed };

// The file's bytes; nothing when it is missing, not a regular file, larger than maxBytes,
// unreadable, or a link that is refused.
std::optional<std::string> readWholeFile(std::string const& path, size_t maxBytes,
                                         FileLinks links = FileLinks::Refused);

}  // namespace platform
