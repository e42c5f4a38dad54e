// Stands in for the device's main-bundle information dictionary: the Info.plist at the top
// of the bundle folder, read once per bundle folder and kept for the run.
// Limits: no localised InfoPlist.strings; a missing or broken Info.plist reads as empty.
#pragma once

#include "platform/foundation/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The value stored under key in the bundle's Info.plist, or nothing when absent.
std::optional<Value> bundleInfoValue(std::string_view key);

// Drops the cached dictionary so the next lookup reads the file again.
void reloadBundleInfo();

}  // namespace platform
