// Writes the bundle's Info.plist: an XML property list of one dictionary (of strings, or of
// the JSON values a property list can hold), as the host's property-list reader takes it.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace content {

// Text escaped for XML element content and attribute values ("&", "<", ">", '"').
std::string xmlEscaped(std::string_view text);

// Keys in the order given; texts are escaped for XML.
std::string xmlPropertyList(std::vector<std::pair<std::string, std::string>> const& strings);

// A JSON object as a property list: texts, booleans, whole numbers, lists and objects (keys in
// the object's order). Nothing when it holds anything else (null, a fractional number), with
// the key path of the first such value in `bad`.
std::optional<std::string> xmlPropertyList(nlohmann::ordered_json const& object, std::string& bad);

}  // namespace content
