// Stands in for the device's system version text: the kernel release's leading dotted
// numbers ("6.1.0"), and the numeric comparison the device applies to version texts.
// Limits: an unreadable release reads as "0".
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::string systemVersion();

// Compares dotted version texts number by number ("4.10" is above "4.9"); missing parts
// count as 0. Negative, zero or positive like strcmp.
int compareVersions(std::string_view a, std::string_view b);

}  // namespace platform
