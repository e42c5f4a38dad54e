/*
 * Reads single values out of SDK event data whose kind is not certain, and turns each miss into a
 * fallback the caller can use. The code reader accepts a text only when the whole of it is a
 * number, while the id reader stops at the first character that is no digit.
 */
#include "sdk/screens/RegistrationEvents.h"

#include <charconv>

using platform::Value;

std::string registrationText(Value const& data, char const* key) {
    Value const* const value = data.find(key);
    return (value ? value->toText() : std::nullopt).value_or("(null)");
}

Value registrationValue(Value const& data, char const* key) {
    Value const* const value = data.find(key);
    return value ? *value : Value();
}

std::optional<int64_t> registrationCode(Value const* value) {
    if (!value)
        return std::nullopt;
    if (int64_t const* number = value->asInteger())
        return *number;
    std::string const* const text = value->asString();
    if (!text || text->empty())
        return std::nullopt;
    int64_t code = 0;
    char const* const end = text->data() + text->size();
    // from_chars stops at the first character it cannot use, so asking for stop == end refuses
    // "12a"; "-7" gives -7.
    auto const [stop, error] = std::from_chars(text->data(), end, code);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return code;
}

int64_t registrationPositiveId(std::optional<std::string> const& id) {
    if (!id)
        return 0;
    int64_t number = 0;
    auto const [stop, error] = std::from_chars(id->data(), id->data() + id->size(), number);
    // Digits past the range are no id this screen could tell from another.
    return error == std::errc() ? number : 0;
}

bool registrationFlagSaysNo(Value const* value) {
    if (!value)
        return false;
    if (bool const* flag = value->asBoolean())
        return !*flag;
    if (int64_t const* number = value->asInteger())
        return *number == 0;
    // The comparison is exact, so "False" or "no" does not count as a no.
    if (std::string const* text = value->asString())
        return *text == "0" || *text == "false" || *text == "NO";
    return false;
}
