// Writes a whole file so that readers see the old contents or the new, never a part: the
// bytes go to a fresh temporary file beside it (readable by the owner only), are flushed to
// disk and renamed over the old file. A failed write leaves the old file as it was.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// False when the file could not be written; no temporary file is left behind.
bool writeFileAtomically(std::string const& path, std::string_view bytes);

}  // namespace platform
