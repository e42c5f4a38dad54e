// The keyed coding of the SDK's records (store items and categories, messages, banners,
// tickers, feeds, games, entitlements): a table of fields, each an archive key and the member
// it holds. Numbers and switches are archived as texts ("%d", "%f") unless the field is
// marked native (then as integers and booleans), dates as dates and bytes as data; a text
// that may be missing is left out when none, and a value kept as the server gave it is a
// text or a number. Decoding refuses a key of another kind, so a damaged file cannot give a
// half-read record. Also the readers of the JSON reply elements the records are made from.
#pragma once

#include "platform/foundation/KeyedArchive.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <variant>

namespace sdk {

template <typename Record>
struct RecordField {
    char const* key;
    std::variant<std::string Record::*, int Record::*, bool Record::*, double Record::*,
                 std::optional<double> Record::*, platform::Value::Bytes Record::*,
                 std::optional<std::string> Record::*, platform::Value Record::*>
        member;
    // Integers and switches as property-list integers and booleans instead of texts.
    bool native = false;
};

template <typename T>
std::optional<T> numberFromText(std::string const& text) {
    T parsed{};
    auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return parsed;
}

template <typename Record, size_t N>
void encodeRecord(platform::KeyedEncoder& coder, Record const& record,
                  RecordField<Record> const (&fields)[N]) {
    coder.reserveMore(N);
    for (RecordField<Record> const& field : fields) {
        platform::Value value;
        if (auto m = std::get_if<std::string Record::*>(&field.member))
            value = record.**m;
        else if (auto m = std::get_if<int Record::*>(&field.member))
            value = field.native ? platform::Value(record.**m)
                                 : platform::Value(std::to_string(record.**m));
        else if (auto m = std::get_if<bool Record::*>(&field.member))
            value = field.native ? platform::Value(record.**m)
                                 : platform::Value(std::string(record.**m ? "1" : "0"));
        else if (auto m = std::get_if<double Record::*>(&field.member)) {
            char text[64];
            std::snprintf(text, sizeof text, "%f", record.**m);
            value = std::string(text);
        } else if (auto m = std::get_if<std::optional<double> Record::*>(&field.member)) {
            if (record.**m)
                value = platform::Value::Date{*(record.**m)};
        } else if (auto m = std::get_if<platform::Value::Bytes Record::*>(&field.member))
            value = record.**m;
        else if (auto m = std::get_if<std::optional<std::string> Record::*>(&field.member)) {
            if (record.**m)
                value = *(record.**m);
        } else if (auto m = std::get_if<platform::Value Record::*>(&field.member))
            value = record.**m;
        coder.encodeValue(field.key, std::move(value));
    }
}

// False when a key holds a value of another kind or a text that is no number.
template <typename Record, size_t N>
bool decodeRecord(platform::KeyedDecoder const& decoder, Record& record,
                  RecordField<Record> const (&fields)[N]) {
    using platform::ValueKind;
    for (RecordField<Record> const& field : fields) {
        if (!decoder.contains(field.key))
            continue;
        platform::Value const* const text = decoder.decode(field.key, ValueKind::Text);
        std::string const* const string = text ? text->asString() : nullptr;
        if (auto m = std::get_if<std::string Record::*>(&field.member)) {
            if (!string)
                return false;
            record.** m = *string;
        } else if (auto m = std::get_if<int Record::*>(&field.member)) {
            std::optional<int> number;
            if (!field.native) {
                number = string ? numberFromText<int>(*string) : std::nullopt;
            } else if (platform::Value const* integer =
                           decoder.decode(field.key, ValueKind::Integer)) {
                int64_t const whole = *integer->asInteger();
                if (whole >= INT_MIN && whole <= INT_MAX)
                    number = static_cast<int>(whole);
            }
            if (!number)
                return false;
            record.** m = *number;
        } else if (auto m = std::get_if<bool Record::*>(&field.member)) {
            if (field.native) {
                platform::Value const* flag = decoder.decode(field.key, ValueKind::Boolean);
                if (!flag)
                    return false;
                record.** m = *flag->asBoolean();
                continue;
            }
            std::optional<int> const number = string ? numberFromText<int>(*string) : std::nullopt;
            if (!number)
                return false;
            record.** m = *number != 0;
        } else if (auto m = std::get_if<double Record::*>(&field.member)) {
            std::optional<double> const number =
                string ? numberFromText<double>(*string) : std::nullopt;
            if (!number)
                return false;
            record.** m = *number;
        } else if (auto m = std::get_if<std::optional<double> Record::*>(&field.member)) {
            platform::Value const* const date = decoder.decode(field.key, ValueKind::Date);
            if (!date)
                return false;
            record.** m = date->asDate()->secondsSinceEpoch;
        } else if (auto m = std::get_if<platform::Value::Bytes Record::*>(&field.member)) {
            platform::Value const* const data = decoder.decode(field.key, ValueKind::Data);
            if (!data)
                return false;
            record.** m = *data->asData();
        } else if (auto m = std::get_if<std::optional<std::string> Record::*>(&field.member)) {
            if (!string)
                return false;
            record.** m = *string;
        } else if (auto m = std::get_if<platform::Value Record::*>(&field.member)) {
            platform::Value const* scalar = text;
            if (!scalar)
                scalar = decoder.decode(field.key, ValueKind::Integer);
            if (!scalar)
                scalar = decoder.decode(field.key, ValueKind::Real);
            if (!scalar)
                return false;
            record.** m = *scalar;
        }
    }
    return true;
}

// The record's archived object under its class name.
template <typename Record, size_t N>
platform::KeyedEncoder encodeAs(Record const& record, RecordField<Record> const (&fields)[N]) {
    platform::KeyedEncoder coder(Record::kClassName);
    encodeRecord(coder, record, fields);
    return coder;
}

// The record, when the object names the record's class and every field decodes.
template <typename Record, size_t N>
std::optional<Record> decodeAs(platform::KeyedDecoder const& decoder,
                               RecordField<Record> const (&fields)[N]) {
    if (decoder.className() != Record::kClassName)
        return std::nullopt;
    Record record;
    if (!decodeRecord(decoder, record, fields))
        return std::nullopt;
    return record;
}

// A text of a reply element; a value of another kind counts as missing.
inline std::optional<std::string> replyText(platform::Value const& element, char const* key) {
    platform::Value const* value = element.find(key);
    if (!value || !value->asString())
        return std::nullopt;
    return *value->asString();
}

// A whole number given as a number or as its decimal text; 0 otherwise.
inline int replyInt(platform::Value const& element, char const* key) {
    platform::Value const* value = element.find(key);
    if (!value)
        return 0;
    if (int64_t const* number = value->asInteger())
        return *number < INT_MIN || *number > INT_MAX ? 0 : static_cast<int>(*number);
    if (double const* real = value->asReal())
        return std::isfinite(*real) && *real >= INT_MIN && *real <= INT_MAX
                   ? static_cast<int>(*real)
                   : 0;
    if (std::string const* text = value->asString())
        return numberFromText<int>(*text).value_or(0);
    return 0;
}

// An id or a type as the reply gives it: a text or a number, nothing else.
inline platform::Value replyScalar(platform::Value const& element, char const* key) {
    platform::Value const* value = element.find(key);
    if (value && (value->asString() || value->asInteger() || value->asReal()))
        return *value;
    return platform::Value();
}

// A text or a number of the reply as text; none for anything else.
inline std::optional<std::string> replyScalarText(platform::Value const& element, char const* key) {
    platform::Value const scalar = replyScalar(element, key);
    return scalar.isNull() ? std::nullopt : scalar.toText();
}

// A switch given as a boolean, a number or the texts "true" and "1"; false otherwise.
inline bool replyBool(platform::Value const& element, char const* key) {
    platform::Value const* value = element.find(key);
    if (!value)
        return false;
    if (bool const* flag = value->asBoolean())
        return *flag;
    if (int64_t const* number = value->asInteger())
        return *number != 0;
    if (std::string const* text = value->asString())
        return *text == "true" || *text == "1";
    return false;
}

}  // namespace sdk
