/*
 * Reads fields out of loosely typed event data without ever failing on a wrong kind. valueAt does
 * the lookup and gives null for a missing key or data that is no dictionary; the other keyed
 * readers build on it and then try the kinds a value may have in turn. Nothing is stored between
 * calls, and the pointer valueAt gives points to a value it did not create.
 */
#include "sdk/screens/AccountEventData.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace AccountEventData {

using platform::Value;

Value const* valueAt(Value const& data, char const* key) {
    return data.asDictionary() ? data.find(key) : nullptr;
}

int64_t integerAt(Value const& data, char const* key) {
    Value const* const value = valueAt(data, key);
    if (!value)
        return 0;
    if (int64_t const* const number = value->asInteger())
        return *number;
    // Infinity, NaN and magnitudes from 9e18 up give 0, because casting a double outside the
    // 64-bit range is undefined. Fractions are cut towards zero, so 12.9 gives 12.
    if (double const* const real = value->asReal())
        return std::isfinite(*real) && std::fabs(*real) < 9e18 ? static_cast<int64_t>(*real) : 0;
    if (bool const* const flag = value->asBoolean())
        return *flag ? 1 : 0;
    // "42abc" gives 42 and "abc" gives 0; a number too large for 64 bits stops at the type's
    // limit.
    if (std::string const* const text = value->asString())
        return std::strtoll(text->c_str(), nullptr, 10);
    return 0;
}

int64_t idNumber(std::optional<std::string> const& id) {
    return id ? std::strtoll(id->c_str(), nullptr, 10) : 0;
}

bool flagAt(Value const& data, char const* key) {
    Value const* const value = valueAt(data, key);
    if (!value)
        return false;
    if (bool const* const flag = value->asBoolean())
        return *flag;
    if (std::string const* const text = value->asString()) {
        // As the device reads a text's flag: "Y", "y", "T", "t" or a non-zero number first.
        size_t at = 0;
        while (at < text->size() && std::isspace(static_cast<unsigned char>((*text)[at])))
            ++at;
        if (at == text->size())
            return false;
        char const first = (*text)[at];
        if (first == 'Y' || first == 'y' || first == 'T' || first == 't')
            return true;
        // Any other text counts by its leading number: "-1" is true, while "0", "00" and "no" are
        // false.
        return std::strtoll(text->c_str() + at, nullptr, 10) != 0;
    }
    return integerAt(data, key) != 0;
}

std::string logTextAt(Value const& data, char const* key) {
    Value const* const value = valueAt(data, key);
    std::optional<std::string> const text = value ? value->toText() : std::nullopt;
    return text.value_or("(null)");
}

std::optional<std::string> firstTextAt(Value const& data, char const* key) {
    Value const* const value = valueAt(data, key);
    Value::Array const* const list = value ? value->asArray() : nullptr;
    if (!list || list->empty())
        return std::nullopt;
    if (std::string const* const first = list->front().asString())
        return *first;
    return std::nullopt;
}

}  // namespace AccountEventData
