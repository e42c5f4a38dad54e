/*
 * Carries out the dictionary, array and text operations of Value on its variant. A dictionary is a
 * plain vector of pairs, so find, set and remove each walk it from the front, and set keeps keys
 * unique by looking for the key before it adds one. A null value turns into the container that set
 * or append needs.
 */
#include "platform/foundation/Value.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

// The result points into the entry vector, so adding or removing an entry may leave it dangling.
Value const* Value::find(std::string_view key) const {
    Dictionary const* entries = asDictionary();
    if (!entries)
        return nullptr;
    for (Entry const& entry : *entries) {
        if (entry.first == key)
            return &entry.second;
    }
    return nullptr;
}

void Value::set(std::string key, Value value) {
    if (isNull())
        m_value = Dictionary{};
    auto* entries = std::get_if<Dictionary>(&m_value);
    if (!entries)
        return;
    for (Entry& entry : *entries) {
        if (entry.first == key) {
            // Overwriting the value alone keeps the entry's place, so insertion order survives
            // updates.
            entry.second = std::move(value);
            return;
        }
    }
    entries->emplace_back(std::move(key), std::move(value));
}

void Value::reserveMore(size_t count) {
    if (auto* entries = std::get_if<Dictionary>(&m_value))
        entries->reserve(entries->size() + count);
    else if (auto* items = std::get_if<Array>(&m_value))
        items->reserve(items->size() + count);
}

bool Value::remove(std::string_view key) {
    auto* entries = std::get_if<Dictionary>(&m_value);
    if (!entries)
        return false;
    for (auto it = entries->begin(); it != entries->end(); ++it) {
        if (it->first == key) {
            entries->erase(it);
            return true;
        }
    }
    return false;
}

void Value::append(Value value) {
    if (isNull())
        m_value = Array{};
    if (auto* items = std::get_if<Array>(&m_value))
        items->push_back(std::move(value));
}

std::optional<std::string> Value::toText() const {
    if (std::string const* text = asString())
        return *text;
    if (int64_t const* number = asInteger())
        return std::to_string(*number);
    if (bool const* flag = asBoolean())
        return std::string(*flag ? "1" : "0");
    if (double const* real = asReal()) {
        // Seventeen significant digits bring any double back exactly, so this text is the
        // fallback. 0.1 prints here as 0.10000000000000001, but the loop already succeeds at
        // precision 1 with "0.1". NaN equals nothing, so it passes through the loop and takes the
        // fallback.
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.17g", *real);
        // Prefer the shortest text that reads back to the same number.
        for (int precision = 1; precision < 17; ++precision) {
            char shorter[32];
            std::snprintf(shorter, sizeof shorter, "%.*g", precision, *real);
            if (std::strtod(shorter, nullptr) == *real)
                return std::string(shorter);
        }
        return std::string(buffer);
    }
    return std::nullopt;
}

}  // namespace platform
