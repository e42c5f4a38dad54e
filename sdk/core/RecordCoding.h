// The keyed coding of the SDK's records (store items and categories, messages, banners,
// tickers): a table of fields, each an archive key and the member it holds. Numbers and
// switches are archived as texts ("%d", "%f"), dates as dates and bytes as data; a text that
// may be missing is left out when none, and a value kept as the server gave it is a text or a
// number. Decoding refuses a key of another kind, so a damaged file cannot give a half-read
// record.
#pragma once

#include "platform/foundation/KeyedArchive.h"

#include <charconv>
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
    for (RecordField<Record> const& field : fields) {
        platform::Value value;
        if (auto m = std::get_if<std::string Record::*>(&field.member))
            value = record.**m;
        else if (auto m = std::get_if<int Record::*>(&field.member))
            value = std::to_string(record.**m);
        else if (auto m = std::get_if<bool Record::*>(&field.member))
            value = std::string(record.**m ? "1" : "0");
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
            std::optional<int> const number = string ? numberFromText<int>(*string) : std::nullopt;
            if (!number)
                return false;
            record.** m = *number;
        } else if (auto m = std::get_if<bool Record::*>(&field.member)) {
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

}  // namespace sdk
