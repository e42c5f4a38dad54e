// Writes the bundle's Info.plist: an XML property list of one dictionary of strings, as the
// host's property-list reader takes it.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace content {

// Keys in the order given; texts are escaped for XML.
std::string xmlPropertyList(std::vector<std::pair<std::string, std::string>> const& strings);

}  // namespace content
