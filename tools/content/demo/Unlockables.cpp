/*
 * Writes the unlockables' data file and then their enlarged pictures as numbered resources. The
 * JSON is checked entry by entry into a list, and an error there ends the work before any resource
 * is written. The pictures do not depend on the JSON entries: savedPicture makes each from the
 * quad picture of the same index.
 */
#include "content/demo/Unlockables.h"

#include "content/PngWriter.h"
#include "content/UnlockablesWriter.h"
#include "content/demo/DemoQuadKeys.h"
#include "content/demo/DemoQuads.h"
#include "generic/ResourceNames.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace content::demo {

namespace {

// Picture k of the quad pictures is saved as resource FIRST_UNLOCKABLE_PICTURE + k.
constexpr int PICTURES = 20;
// Applies to both directions: a portrait part of 96 by 128 is saved as 384 by 512, a landscape one
// of 128 by 96 as 512 by 384.
constexpr int SCALE = 4;

// The picture's drawn part, four times as large.
std::vector<uint8_t> savedPicture(int index, uint32_t& width, uint32_t& height) {
    QuadPicture const quad = demoQuadPicture(quadkeys::KEY_UNLOCKABLE + index);
    bool const portrait = quadkeys::portraitUnlockable(index);
    uint32_t const w = portrait ? 96 : 128;
    uint32_t const h = portrait ? 128 : 96;
    width = w * SCALE;
    height = h * SCALE;
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // Each source pixel becomes a 4 by 4 block: saved pixel (5, 9) reads source pixel (1,
            // 2). The row step is the quad's full width, not w, because the drawn part may be
            // narrower than the quad.
            size_t const from = (static_cast<size_t>(y / SCALE) * quad.width + x / SCALE) * 4;
            size_t const to = (static_cast<size_t>(y) * width + x) * 4;
            // A byte past the end of the quad's pixels becomes 0, so a short picture is filled up
            // with transparent black.
            for (int c = 0; c < 4; ++c)
                rgba[to + c] = from + c < quad.pixels.size() ? quad.pixels[from + c] : 0;
        }
    }
    return rgba;
}

}  // namespace

void writeUnlockables(BundleBuilder& bundle) {
    std::string text;
    if (!bundle.readSource("unlockables.json", text)) {
        bundle.error("cannot read unlockables.json");
        return;
    }
    nlohmann::json const source = nlohmann::json::parse(text, nullptr, false);
    if (!source.is_object() || !source["unlockables"].is_array()) {
        bundle.error("unlockables.json: no unlockables array");
        return;
    }
    std::vector<Unlockable> items;
    for (nlohmann::json const& entry : source["unlockables"]) {
        if (!entry.is_object() || !entry["row"].is_number_integer() ||
            !entry["badges"].is_number_integer()) {
            bundle.error("unlockables.json: an item without an integer row and badges");
            return;
        }
        int const row = entry["row"].get<int>();
        items.push_back({row, row, row, entry["badges"].get<int>()});
    }
    // The namespace is needed: plain writeUnlockables would find this function instead of the
    // encoder.
    FileBytes const file = content::writeUnlockables(items);
    if (!file) {
        bundle.error("unlockables.json: " + file.error);
        return;
    }
    bundle.writeResource(resources::UNLOCKABLES_FILE, file.bytes);
    for (int k = 0; k < PICTURES; ++k) {
        uint32_t width = 0;
        uint32_t height = 0;
        std::vector<uint8_t> const rgba = savedPicture(k, width, height);
        bundle.writeResource(resources::FIRST_UNLOCKABLE_PICTURE + k,
                             writePng(width, height, rgba));
    }
}

}  // namespace content::demo
