/*
 * Reads the JSON source, converts it to an XML property list and writes that into the bundle; each
 * failed step reports an error and writes nothing.
 */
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
    // With exceptions off, broken JSON yields a discarded value, which the object test below
    // rejects. The ordered type keeps the keys in source order.
    nlohmann::ordered_json const info = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!info.is_object()) {
        bundle.error("info.json is not a JSON object");
        return;
    }
    std::string bad;
    std::optional<std::string> const plist = xmlPropertyList(info, bad);
    if (!plist) {
        bundle.error("info.json: " + bad + " is not a text, boolean, whole number, list or object");
        return;
    }
    bundle.writeFile("Info.plist", *plist);
}

}  // namespace content::demo
