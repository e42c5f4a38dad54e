// Readers of the account screens' event data as the servers' replies give it: a value may be
// missing or of another kind than expected (a number sent as text, a flag as a number), and
// each reader then gives the plain default instead of failing. Main thread only.
#pragma once

#include "platform/foundation/Value.h"

#include <cstdint>
#include <optional>
#include <string>

namespace AccountEventData {

// The data's value at the key; null when the data is no dictionary or lacks the key.
platform::Value const* valueAt(platform::Value const& data, char const* key);
// The integer a number or the leading digits of a text give, as the device reads one; 0 for
// anything else.
int64_t integerAt(platform::Value const& data, char const* key);
// An id text's integer value, as its leading decimal digits give it; 0 without any.
int64_t idNumber(std::optional<std::string> const& id);
// True for a true flag, a non-zero number, or a text such as "true", "yes" or "1".
bool flagAt(platform::Value const& data, char const* key);
// The value as text for a log line; "(null)" when missing.
std::string logTextAt(platform::Value const& data, char const* key);
// The first entry of a list at the key when it is a text; nothing otherwise.
std::optional<std::string> firstTextAt(platform::Value const& data, char const* key);

}  // namespace AccountEventData
