// How the account screens read the values of their SDK events, which come as numbers or as
// decimal texts and may be missing or of another kind: checked reads with the fallback the
// screens give, never a crash.
#pragma once

#include "platform/foundation/Value.h"

#include <cstdint>
#include <optional>
#include <string>

// The value's text for a log line; "(null)" when it is missing or no scalar.
std::string registrationText(platform::Value const& data, char const* key);
// The value under the key, or null.
platform::Value registrationValue(platform::Value const& data, char const* key);
// An integer, or a whole decimal text; none for anything else.
std::optional<int64_t> registrationCode(platform::Value const* value);
// An id's integer value, as its leading decimal digits give it; 0 without any.
int64_t registrationPositiveId(std::optional<std::string> const& id);
// A flag that is there and says no: false, 0, or a text "0", "false" or "NO".
bool registrationFlagSaysNo(platform::Value const* value);
