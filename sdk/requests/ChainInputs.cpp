/*
 * Reads typed values out of a chain's inputs and out of payload entries. The start readers look a
 * key up and mostly pass what they find, possibly null, to the value readers, so both follow the
 * same kind rules. Nothing here reports an error: a bad value becomes none, a fallback or an empty
 * result, and the chain decides what that means.
 */
#include "sdk/requests/ChainInputs.h"

#include <cstdint>

using platform::Value;

std::optional<std::string> idText(Value const* value) {
    // Numbers are ids too; lists, dictionaries, none and the empty text are not.
    if (!value || !(value->asString() || value->asInteger()))
        return std::nullopt;
    // The integer 42 becomes the text "42", so ids sent as numbers and as texts compare equal.
    std::optional<std::string> text = value->toText();
    if (!text || text->empty())
        return std::nullopt;
    return text;
}

std::optional<IdList> textsOf(Value const* list) {
    // A list of "7", 8, "" and a nested list gives "7" and "8".
    return recordsOf(list, [](Value const& item) { return idText(&item); });
}

std::optional<std::string> textOrInteger(Value const* value) {
    if (!value || !(value->asString() || value->asInteger()))
        return std::nullopt;
    return value->toText();
}

std::optional<std::string> textInput(ChainStart const& start, char const* key) {
    return textOrInteger(start.inputs.find(key));
}

std::string scalarTextInput(ChainStart const& start, char const* key) {
    Value const* value = start.inputs.find(key);
    return value ? value->toText().value_or(std::string()) : std::string();
}

std::optional<std::string> idInput(ChainStart const& start, char const* key) {
    return idText(start.inputs.find(key));
}

int intOf(Value const* value, int fallback) {
    // 2147483648 is one above the range and gives the fallback.
    int64_t const* number = value ? value->asInteger() : nullptr;
    // An integer out of range would wrap to an unrelated value.
    if (!number || *number < INT32_MIN || *number > INT32_MAX)
        return fallback;
    return static_cast<int>(*number);
}

int intInput(ChainStart const& start, char const* key, int fallback) {
    return intOf(start.inputs.find(key), fallback);
}

bool flagInput(ChainStart const& start, char const* key) {
    Value const* value = start.inputs.find(key);
    // A flag settles it here, false included; only a value of another kind reaches the integer
    // test.
    if (bool const* flag = value ? value->asBoolean() : nullptr)
        return *flag;
    int64_t const* number = value ? value->asInteger() : nullptr;
    return number && *number != 0;
}

std::optional<double> secondsInput(ChainStart const& start, char const* key) {
    Value const* value = start.inputs.find(key);
    if (!value)
        return std::nullopt;
    // The kinds exclude each other, so the order of these tests does not change the result.
    if (Value::Date const* date = value->asDate())
        return date->secondsSinceEpoch;
    if (double const* real = value->asReal())
        return *real;
    if (int64_t const* number = value->asInteger())
        return static_cast<double>(*number);
    return std::nullopt;
}

std::optional<IdList> idListInput(ChainStart const& start, char const* key) {
    Value const* ids = start.inputs.find(key);
    if (!ids || ids->isNull())
        return std::nullopt;
    // textsOf gives none for a value that is no list, which becomes the empty list here; none is
    // kept for absent and null.
    return textsOf(ids).value_or(IdList());
}

std::optional<Value> dictionaryInput(ChainStart const& start, char const* key) {
    Value const* value = start.inputs.find(key);
    if (!value || !value->asDictionary())
        return std::nullopt;
    return *value;
}
