#include "content/demo/BundleInfo.h"

#include "content/PlistWriter.h"

#include <nlohmann/json.hpp>

namespace content::demo {

void writeInfoPlist(BundleBuilder& bundle) {
    std::string text;
    if (!bundle.readSource("info.json", text)) {
        bundle.error("cannot read info.json");
        return;
    }
    nlohmann::json info = nlohmann::json::parse(text, nullptr, false);
    if (!info.is_object()) {
        bundle.error("info.json is not a JSON object");
        return;
    }
    std::vector<std::pair<std::string, std::string>> strings;
    for (auto const& [key, value] : info.items()) {
        if (!value.is_string()) {
            bundle.error("info.json: " + key + " is not a string");
            return;
        }
        strings.emplace_back(key, value.get<std::string>());
    }
    bundle.writeFile("Info.plist", xmlPropertyList(strings));
}

}  // namespace content::demo
