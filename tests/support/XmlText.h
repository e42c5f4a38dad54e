// Reads one element's text out of the XML a fake peer answered, for tests that check a reply
// without parsing it whole.
#pragma once

#include <string>

namespace testsupport {

// The text of the first element of that name; empty when there is none.
inline std::string textOf(std::string const& xml, std::string const& name) {
    size_t const open = xml.find("<" + name + ">");
    size_t const close = xml.find("</" + name + ">", open);
    if (open == std::string::npos || close == std::string::npos)
        return {};
    size_t const start = open + name.size() + 2;
    return xml.substr(start, close - start);
}

}  // namespace testsupport
