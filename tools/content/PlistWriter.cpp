#include "content/PlistWriter.h"

namespace content {

std::string xmlEscaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string xmlPropertyList(std::vector<std::pair<std::string, std::string>> const& strings) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<plist version=\"1.0\">\n<dict>\n";
    for (auto const& [key, value] : strings)
        out +=
            "\t<key>" + xmlEscaped(key) + "</key>\n\t<string>" + xmlEscaped(value) + "</string>\n";
    out += "</dict>\n</plist>\n";
    return out;
}

}  // namespace content
