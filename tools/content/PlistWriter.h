// Writes the bundle's Info.plist: an XML property list of one dictionary of strings, as the
// host's property-list reader takes it.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace content {

// Text escaped for XML element content and attribute values ("&", "<", ">", '"').
std::string xmlEscaped(std::string_view text);

// Keys in the order given; texts are escaped for XML.
std::string xmlPropertyList(std::vector<std::pair<std::string, std::string>> const& strings);

}  // namespace content
