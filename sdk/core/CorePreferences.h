// The SDK's preferences files: small files each written and read whole under a name in the
// documents folder, or in the caches folder when asked ("mtxprods", "prevfbuid", "loggedIn",
// "itemState"; "tesselCache", "cachedPage").
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The file's bytes; nothing when it is missing, unreadable or the name is not a plain one.
std::optional<std::string> LoadPreferences(std::string const& name, bool useCaches);
// Creates or replaces the file. The bytes go to a temporary file renamed over the old one,
// readable by the owner only (some hold e-mail addresses and push tokens); a failed write
// leaves the old file whole. False when it could not be written.
bool SavePreferences(std::string_view bytes, std::string const& name, bool useCaches);
void ClearPreferences(std::string const& name, bool useCaches);
