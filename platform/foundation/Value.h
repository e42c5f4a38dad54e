// Stands in for the device's property-list objects (dictionaries, arrays, numbers, texts,
// dates, data): one value type shared by the property lists, push payloads and later the
// SDK's and JSON code. Limits: dictionaries keep insertion order and unique keys; a date
// is seconds since the Unix epoch.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

class Value {
public:
    enum class Type { Null, Boolean, Integer, Real, String, Data, Date, Array, Dictionary };

    using Array = std::vector<Value>;
    using Entry = std::pair<std::string, Value>;
    using Dictionary = std::vector<Entry>;
    using Bytes = std::vector<uint8_t>;
    struct Date {
        double secondsSinceEpoch = 0.0;
        bool operator==(Date const&) const = default;
    };

    Value() = default;
    Value(bool value) : m_value(value) {}
    Value(int value) : m_value(int64_t{value}) {}
    Value(int64_t value) : m_value(value) {}
    Value(double value) : m_value(value) {}
    Value(char const* text) : m_value(std::string(text ? text : "")) {}
    Value(std::string text) : m_value(std::move(text)) {}
    Value(Bytes bytes) : m_value(std::move(bytes)) {}
    Value(Date date) : m_value(date) {}
    Value(Array array) : m_value(std::move(array)) {}
    Value(Dictionary dictionary) : m_value(std::move(dictionary)) {}

    static Value array() { return Value(Array{}); }
    static Value dictionary() { return Value(Dictionary{}); }

    Type type() const { return static_cast<Type>(m_value.index()); }
    bool isNull() const { return type() == Type::Null; }

    // Typed views: null when the value holds another type.
    bool const* asBoolean() const { return std::get_if<bool>(&m_value); }
    int64_t const* asInteger() const { return std::get_if<int64_t>(&m_value); }
    double const* asReal() const { return std::get_if<double>(&m_value); }
    std::string const* asString() const { return std::get_if<std::string>(&m_value); }
    Bytes const* asData() const { return std::get_if<Bytes>(&m_value); }
    Date const* asDate() const { return std::get_if<Date>(&m_value); }
    Array const* asArray() const { return std::get_if<Array>(&m_value); }
    Dictionary const* asDictionary() const { return std::get_if<Dictionary>(&m_value); }

    // Dictionary lookup; null when absent or when this is not a dictionary.
    Value const* find(std::string_view key) const;
    // Sets a dictionary entry, replacing an existing one in place; a null value becomes an
    // empty dictionary first. Does nothing on any other type.
    void set(std::string key, Value value);
    // Removes a dictionary entry; false when there was none.
    bool remove(std::string_view key);
    // Appends to an array; a null value becomes an empty array first.
    void append(Value value);
    // Room for this many more entries of a dictionary or an array, so that a value built
    // entry by entry is not moved as it grows. Does nothing on any other type.
    void reserveMore(size_t count);

    // The value as text, the way the device describes scalars: texts as they are, integers
    // in decimal, reals in shortest form, booleans as "1" or "0". Nothing for other types.
    std::optional<std::string> toText() const;

    bool operator==(Value const& other) const { return m_value == other.m_value; }

private:
    // Alternative order matches Type.
    std::variant<std::monostate, bool, int64_t, double, std::string, Bytes, Date, Array, Dictionary>
        m_value;
};

}  // namespace platform
