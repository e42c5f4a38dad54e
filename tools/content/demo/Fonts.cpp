/*
 * Turns the text of fonts.json into font table entries, writes them as the bundle's font table,
 * and copies the TrueType files the same text lists. writeFonts drives it: it reads the source,
 * has readFontEntries build the entries, then parses the text again for the optional
 * "trueTypeFiles" list, and writes the table last. Problems become errors of the bundle rather
 * than exceptions. One bad font empties the whole list, so no later font can slip to a lower
 * index, while a bad TrueType file is skipped by itself.
 */
#include "content/demo/Fonts.h"

#include "generic/ResourceNames.h"
#include "text/TextFiles.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <filesystem>

namespace content::demo {

namespace {

// "RRGGBB" or "AARRGGBB" in hex.
bool readColour(nlohmann::json const& value, uint32_t& colour) {
    // The length test comes first, so shorthand such as "FFF" is refused. With six digits the top
    // byte of the result stays 0: "F28C28" gives 0x00F28C28.
    if (!value.is_string())
        return false;
    std::string const text = value.get<std::string>();
    if (text.size() != 6 && text.size() != 8)
        return false;
    // from_chars stops at the first character that is no hex digit and still reports success, so
    // "12345G" is caught only by comparing the end pointer.
    auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), colour, 16);
    return error == std::errc() && end == text.data() + text.size();
}

// The integer under key, or the fallback when absent; false for a value of another type.
bool intField(nlohmann::json const& object, char const* key, int fallback, int32_t& out) {
    if (!object.contains(key)) {
        out = fallback;
        return true;
    }
    // A number written as 2.0 is refused too, since the JSON library keeps it as floating point.
    if (!object[key].is_number_integer())
        return false;
    out = object[key].get<int32_t>();
    return true;
}

// Callers pass a null JSON value for a missing key; it fails the integer test, so absence and a
// wrong type are refused alike. The range test guards the lookups in RESOURCE_FILENAMES_LIST.
bool validResource(nlohmann::json const& value) {
    return value.is_number_integer() && value.get<int>() >= 0 &&
           value.get<int>() < resources::RESOURCE_COUNT;
}

// One entry's fields; every field but the font's name and size has a default.
bool readEntry(nlohmann::json const& json, FontEntry& font, std::string& error) {
    if (!json.is_object()) {
        error = "is not an object";
        return false;
    }
    // A system font takes precedence: when both keys are given, trueType is not looked at.
    if (json.contains("system")) {
        if (!json["system"].is_string()) {
            error = "system is not a string";
            return false;
        }
        font.systemName = json["system"].get<std::string>();
    } else if (validResource(json.value("trueType", nlohmann::json()))) {
        font.trueTypeName = resources::RESOURCE_FILENAMES_LIST[json["trueType"].get<int>()];
    } else {
        error = "names neither a system font nor a TrueType resource";
        return false;
    }
    if (!json.value("size", nlohmann::json()).is_number()) {
        error = "has no size";
        return false;
    }
    font.size = json["size"].get<float>();
    if (!intField(json, "style", 0, font.style) || !intField(json, "cache", 16, font.cacheSlots)) {
        error = "style and cache are whole numbers";
        return false;
    }
    // An absent colour leaves the default that FontEntry starts with, here and for the outline and
    // shadow.
    if (json.contains("color") && !readColour(json["color"], font.color)) {
        error = "color is not RRGGBB";
        return false;
    }
    if (json.contains("outline") && !readColour(json["outline"], font.outlineColor)) {
        error = "outline is not RRGGBB";
        return false;
    }
    // A fill-only style never draws the outline, so a colour given for it would be lost.
    if (json.contains("outline") && font.style != 1 && font.style != 2) {
        error = "outline needs style 1 (outline) or 2 (fill and outline)";
        return false;
    }
    // Each shadow field is optional, so an empty object already switches the shadow on, with x, y
    // and blur at 0 and the default colour.
    if (json.contains("shadow")) {
        nlohmann::json const& shadow = json["shadow"];
        if (!shadow.is_object() ||
            (shadow.contains("color") && !readColour(shadow["color"], font.shadowColor)) ||
            !intField(shadow, "x", 0, font.shadowX) || !intField(shadow, "y", 0, font.shadowY) ||
            !intField(shadow, "blur", 0, font.shadowBlur)) {
            error = "shadow is not {x, y, blur, color}";
            return false;
        }
        font.dropShadow = true;
    }
    return true;
}

// A faulty entry is reported and passed over, so one run names every font file that is absent.
void copyTrueTypeFiles(BundleBuilder& bundle, nlohmann::json const& files) {
    if (!files.is_array()) {
        bundle.error("fonts.json: trueTypeFiles is not a list");
        return;
    }
    for (nlohmann::json const& file : files) {
        if (!file.is_object() || !validResource(file.value("resource", nlohmann::json())) ||
            !file.value("from", nlohmann::json()).is_string()) {
            bundle.error("fonts.json: a TrueType file needs a resource id and a from path");
            continue;
        }
        // The path is used as written, without joining it to the bundle's source folder.
        std::filesystem::path const from = file["from"].get<std::string>();
        if (!std::filesystem::exists(from)) {
            nlohmann::json const package = file.value("package", nlohmann::json());
            bundle.error("fonts.json: " + from.string() +
                         " is missing; install the Debian package " +
                         (package.is_string() ? package.get<std::string>() : "that holds it") +
                         " (make deps)");
            continue;
        }
        bundle.copyResource(file["resource"].get<int>(), from);
    }
}

}  // namespace

std::vector<FontEntry> readFontEntries(BundleBuilder& bundle, std::string const& json) {
    std::vector<FontEntry> fonts;
    // With exceptions turned off, malformed text gives a discarded value, which is no object and
    // so ends in the error below.
    nlohmann::json const table = nlohmann::json::parse(json, nullptr, false);
    if (!table.is_object() || !table.value("fonts", nlohmann::json()).is_array()) {
        bundle.error("fonts.json has no list of fonts");
        return fonts;
    }
    for (nlohmann::json const& entry : table["fonts"]) {
        FontEntry font;
        std::string error;
        if (!readEntry(entry, font, error)) {
            // Every earlier entry was pushed, so the list's size is the index of the failing one:
            // the third entry is reported as font 2.
            bundle.error("fonts.json: font " + std::to_string(fonts.size()) + " " + error);
            return {};
        }
        fonts.push_back(std::move(font));
    }
    return fonts;
}

void writeFonts(BundleBuilder& bundle) {
    std::string json;
    if (!bundle.readSource("fonts.json", json)) {
        bundle.error("cannot read fonts.json");
        return;
    }
    std::vector<FontEntry> const fonts = readFontEntries(bundle, json);
    nlohmann::json const table = nlohmann::json::parse(json, nullptr, false);
    // The object test also covers text that did not parse. The list may be left out;
    // copyTrueTypeFiles reports one of a wrong type.
    if (table.is_object() && table.contains("trueTypeFiles"))
        copyTrueTypeFiles(bundle, table["trueTypeFiles"]);
    std::vector<uint8_t> bytes;
    std::string error;
    if (!writeFontTable(fonts, bytes, error)) {
        bundle.error("fonts.bin: " + error);
        return;
    }
    bundle.writeResource(resources::FONTS_FILE, bytes);
}

}  // namespace content::demo
