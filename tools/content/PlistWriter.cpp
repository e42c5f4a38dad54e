/*
 * Builds XML property lists as text, either a flat dictionary from string pairs or a nested one
 * from a JSON object. Both pass keys and strings through xmlEscaped. The JSON form walks the tree
 * with appendValue, which can fail and reports where, while the flat form has no failure result.
 */
#include "content/PlistWriter.h"

namespace content {

std::string xmlEscaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // A single pass keeps the & of an inserted entity from being escaped again. Bytes outside the
    // four cases, UTF-8 sequences included, are copied as they are.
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

namespace {

// Appends value and, by recursion, its children, one tab deeper per level. The path grows on the
// way down, so a null at index 2 of list b inside a is reported in bad as a.b[2]. On false, out
// keeps the text written up to that point and the caller has to drop it.
bool appendValue(std::string& out, nlohmann::ordered_json const& value, std::string const& path,
                 std::string const& indent, std::string& bad) {
    if (value.is_string()) {
        out += indent + "<string>" + xmlEscaped(value.get<std::string>()) + "</string>\n";
    } else if (value.is_boolean()) {
        out += indent + (value.get<bool>() ? "<true/>\n" : "<false/>\n");
    } else if (value.is_number_integer()) {
        out += indent + "<integer>" + value.dump() + "</integer>\n";
    } else if (value.is_array()) {
        out += indent + "<array>\n";
        for (size_t i = 0; i < value.size(); ++i) {
            if (!appendValue(out, value[i], path + "[" + std::to_string(i) + "]", indent + "\t",
                             bad))
                return false;
        }
        out += indent + "</array>\n";
    } else if (value.is_object()) {
        out += indent + "<dict>\n";
        for (auto const& [key, item] : value.items()) {
            out += indent + "\t<key>" + xmlEscaped(key) + "</key>\n";
            if (!appendValue(out, item, path.empty() ? key : path + "." + key, indent + "\t", bad))
                return false;
        }
        out += indent + "</dict>\n";
    } else {
        // Null and fractional numbers end up here.
        bad = path;
        return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> xmlPropertyList(nlohmann::ordered_json const& object, std::string& bad) {
    if (!object.is_object()) {
        // No path names the root, so bad is left empty when the root itself is not an object.
        bad.clear();
        return std::nullopt;
    }
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<plist version=\"1.0\">\n";
    if (!appendValue(out, object, "", "", bad))
        return std::nullopt;
    out += "</plist>\n";
    return out;
}

}  // namespace content
