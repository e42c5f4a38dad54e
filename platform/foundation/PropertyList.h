// Stands in for the device's property-list reader and writer: XML and binary plists through
// libplist, to and from platform::Value.
// Limits: files above 64 MiB or nested deeper than 256 levels are refused; keyed-archive
// UIDs read as {"CF$UID": n} dictionaries; null values are left out when writing; a binary
// plist's one-byte text holding a NUL byte is cut there by libplist, unseen.
#pragma once

#include "platform/foundation/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class PropertyListFormat { Xml, Binary };

// Parses XML or binary plist bytes; nothing when they do not form a property list. A text
// holding a NUL byte is a damaged value: a dictionary leaves out its entry (the key then
// reads as unset) and says so in the debug log, naming `source`; an array holding one is
// damaged with it.
std::optional<Value> parsePropertyList(std::string_view bytes,
                                       std::string_view source = "property list");
std::optional<Value> readPropertyList(std::string const& path);

std::optional<std::string> serializePropertyList(Value const& value, PropertyListFormat format);
// Writes to an owner-only temporary file beside the target and renames it over the target, so
// a crash never leaves half a file. False when the value cannot be written.
bool writePropertyList(std::string const& path, Value const& value, PropertyListFormat format);

}  // namespace platform
