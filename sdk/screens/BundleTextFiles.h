// The store's and the catalogue's bundle texts: JSON files written as UTF-16 (a byte-order mark
// decides the byte order; big-endian without one), and the per-language lookup of a table in
// them: an array under a key whose elements map a language code to [table]. Ill-formed UTF-16
// or JSON reads as no file. Main thread only.
#pragma once

#include "platform/foundation/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace sdk {

// The JSON value of a UTF-16 file; none when it is missing or does not read.
std::optional<platform::Value> readUtf16Json(std::string const& path);

// The table of the language: the first element of the array of the first entry for the
// language (an entry with an empty array stops the walk), else that of the first "en" entry;
// none when neither is found or the key holds no array.
std::optional<platform::Value> languageTable(platform::Value const& root, std::string_view key,
                                             std::string_view language);

}  // namespace sdk
