// Stands in for the device's coder without keys: values are written one after another and
// read back in the same order, each read naming the kind it expects. Nothing in the system
// stores this form (every file uses the keyed archive); records keep it for their copies.
// Limits: in memory only; an object is a nested sequence.
#pragma once

#include "platform/foundation/Value.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace platform {

class SequentialEncoder {
public:
    // A null value stands for none and is read back as none.
    void encodeValue(Value value);
    void encodeText(std::optional<std::string> const& text) {
        if (text)
            encodeValue(Value(*text));
        else
            encodeValue(Value());
    }
    void encodeInt32(int32_t number) { encodeValue(Value(int64_t{number})); }
    void encodeBool(bool flag) { encodeValue(Value(flag)); }
    void encodeDate(std::optional<double> date) {
        if (date)
            encodeValue(Value(Value::Date{*date}));
        else
            encodeValue(Value());
    }
    Value const& values() const { return m_values; }

private:
    Value m_values = Value::array();
};

class SequentialDecoder {
public:
    explicit SequentialDecoder(Value const& values) : m_values(values.asArray()) {}
    // The next value; null past the end. Every call moves on by one.
    Value const* next() {
        if (!m_values || m_next >= m_values->size()) {
            m_failed = true;
            return nullptr;
        }
        return &(*m_values)[m_next++];
    }
    // Each typed read is false (and the decoder failed) when the next value is of another kind.
    bool readText(std::optional<std::string>& text) {
        Value const* value = next();
        if (value && value->isNull()) {
            text.reset();
            return true;
        }
        if (!value || !value->asString())
            return fail();
        text = *value->asString();
        return true;
    }
    bool readInt32(int32_t& number) {
        Value const* value = next();
        int64_t const* whole = value ? value->asInteger() : nullptr;
        if (!whole || *whole < std::numeric_limits<int32_t>::min() ||
            *whole > std::numeric_limits<int32_t>::max())
            return fail();
        number = static_cast<int32_t>(*whole);
        return true;
    }
    bool readBool(bool& flag) {
        Value const* value = next();
        if (!value || !value->asBoolean())
            return fail();
        flag = *value->asBoolean();
        return true;
    }
    bool readDate(std::optional<double>& date) {
        Value const* value = next();
        if (value && value->isNull()) {
            date.reset();
            return true;
        }
        if (!value || !value->asDate())
            return fail();
        date = value->asDate()->secondsSinceEpoch;
        return true;
    }
    // A read ran past the end or the sequence was no list.
    bool failed() const { return m_failed; }

private:
    bool fail() {
        m_failed = true;
        return false;
    }
    Value::Array const* m_values;
    size_t m_next = 0;
    bool m_failed = false;
};

}  // namespace platform
