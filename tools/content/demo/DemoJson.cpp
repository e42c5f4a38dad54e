/*
 * Reads JSON sources and their fields without throwing on bad input. readJsonSource yields a whole
 * document, and JsonEntry then takes typed fields from one entry of it. The field readers share
 * one pattern: an absent key quietly gives the fallback, while a key of the wrong type records an
 * error and gives the fallback as well, so the caller can carry on and gather further errors.
 */
#include "content/demo/DemoJson.h"

#include "generic/ResourceNames.h"

#include <cstring>

namespace content::demo {

std::optional<nlohmann::json> readJsonSource(BundleBuilder& bundle, std::string const& name) {
    std::string text;
    if (!bundle.readSource(name, text)) {
        bundle.error("cannot read " + name);
        return std::nullopt;
    }
    // With exceptions turned off, a syntax error gives a discarded value, which is not an object,
    // so the check below catches broken text and a top-level array alike.
    nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (!document.is_object()) {
        bundle.error(name + " is not a JSON object");
        return std::nullopt;
    }
    return document;
}

int JsonEntry::integer(char const* key, int fallback) {
    auto const found = m_value.find(key);
    if (found == m_value.end())
        return fallback;
    // A value written 2.0 is refused here, since the parser keeps it as a floating-point number.
    if (!found->is_number_integer()) {
        error(std::string(key) + " is not an integer");
        return fallback;
    }
    return found->get<int>();
}

double JsonEntry::number(char const* key, double fallback) {
    auto const found = m_value.find(key);
    if (found == m_value.end())
        return fallback;
    // Whole numbers pass too, so 3 is read as 3.0.
    if (!found->is_number()) {
        error(std::string(key) + " is not a number");
        return fallback;
    }
    return found->get<double>();
}

std::string JsonEntry::text(char const* key, std::string fallback) {
    auto const found = m_value.find(key);
    if (found == m_value.end())
        return fallback;
    if (!found->is_string()) {
        error(std::string(key) + " is not a text");
        return fallback;
    }
    return found->get<std::string>();
}

// Leaves id untouched when it returns false; resource relies on that to hand back its fallback.
bool JsonEntry::resourceOf(nlohmann::json const& value, int& id) {
    if (value.is_number_integer()) {
        id = value.get<int>();
        return true;
    }
    if (!value.is_string())
        return false;
    std::string const name = value.get<std::string>();
    // The position in the table is the id, and the match must be exact, including case.
    for (int i = 0; i < resources::RESOURCE_COUNT; ++i) {
        if (name == resources::RESOURCE_FILENAMES_LIST[i]) {
            id = i;
            return true;
        }
    }
    return false;
}

int JsonEntry::resource(char const* key, int fallback) {
    auto const found = m_value.find(key);
    if (found == m_value.end())
        return fallback;
    int id = fallback;
    if (!resourceOf(*found, id))
        error(std::string(key) + " is neither a resource id nor a resource file name");
    return id;
}

uint32_t JsonEntry::colour(char const* key, uint32_t fallback) {
    auto const found = m_value.find(key);
    if (found == m_value.end())
        return fallback;
    // A negative number is not unsigned, so it falls through to the error.
    if (found->is_number_unsigned())
        return found->get<uint32_t>();
    if (found->is_string()) {
        std::string const hex = found->get<std::string>();
        char* end = nullptr;
        // The text needs the 0x prefix, at least one digit, nothing after the digits and a value
        // that fits 32 bits. "0xFF8000" gives 16744448, while "FF8000", "0x" and "0xFF80G0" are
        // refused.
        unsigned long const value = std::strtoul(hex.c_str(), &end, 16);
        if (hex.size() > 2 && hex.compare(0, 2, "0x") == 0 && end && *end == 0 &&
            value <= 0xFFFFFFFFul)
            return static_cast<uint32_t>(value);
    }
    error(std::string(key) + " is not a colour (a number or \"0x...\")");
    return fallback;
}

void JsonEntry::integers(char const* key, std::span<int> values, bool resourceNames) {
    auto const found = m_value.find(key);
    if (found == m_value.end())
        return;
    // The length must match exactly; otherwise no value is touched.
    if (!found->is_array() || found->size() != values.size()) {
        error(std::string(key) + " is not an array of " + std::to_string(values.size()));
        return;
    }
    // Values are stored as they are read, so a bad third element leaves the first two already
    // replaced.
    for (size_t i = 0; i < values.size(); ++i) {
        nlohmann::json const& value = (*found)[i];
        int id = 0;
        if (value.is_number_integer()) {
            values[i] = value.get<int>();
        } else if (resourceNames && resourceOf(value, id)) {
            values[i] = id;
        } else {
            error(std::string(key) + " holds a value that is not an integer");
            return;
        }
    }
}

}  // namespace content::demo
