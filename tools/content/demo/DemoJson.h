// Reading the demo bundle's JSON sources: the whole document, and typed fields that record a
// problem on the bundle (naming the file, the entry and the field) instead of throwing.
#pragma once

#include "content/BundleBuilder.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <span>
#include <string>

namespace content::demo {

// The source file parsed; an error is recorded and nothing returned when it cannot be read or
// is not a JSON object.
std::optional<nlohmann::json> readJsonSource(BundleBuilder& bundle, std::string const& name);

// One entry of a source (a level, an achievement), for its fields.
class JsonEntry {
public:
    JsonEntry(BundleBuilder& bundle, std::string where, nlohmann::json const& value)
        : m_bundle(bundle), m_where(std::move(where)), m_value(value) {}

    // An integer field, fallback when absent; a field of another type is an error.
    int integer(char const* key, int fallback);
    double number(char const* key, double fallback);
    std::string text(char const* key, std::string fallback);
    // A resource: its id, or the file name of the resource table.
    int resource(char const* key, int fallback);
    // An integer field given as a number or a "0x..." hex text.
    uint32_t colour(char const* key, uint32_t fallback);
    // An array field of exactly n integers (or, with resourceNames, resource file names too)
    // into values; left as it was when absent, an error when malformed.
    void integers(char const* key, std::span<int> values, bool resourceNames = false);

    void error(std::string const& message) { m_bundle.error(m_where + ": " + message); }

private:
    // A resource given by id or by file name; false when it is neither.
    bool resourceOf(nlohmann::json const& value, int& id);

    BundleBuilder& m_bundle;
    std::string m_where;
    nlohmann::json const& m_value;
};

}  // namespace content::demo
