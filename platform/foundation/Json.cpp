/*
 * Turns JSON text into a Value and back under limits on size and depth. Reading feeds nlohmann's
 * parser events to a builder that keeps a stack of open containers and puts each finished value
 * into the one above it. Writing goes the other way through a recursive copy into an ordered JSON
 * tree, which is then dumped as text. In both directions a refusal at any point makes the whole
 * conversion yield nothing.
 */
#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace platform {
namespace {

// Builds the Value straight from the parser's events, counting depth as it goes, so that a
// hostile text never becomes a deep tree or a second copy in nlohmann's own form.
class ValueBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
    // Returning false from an event stops the parser, which is how the depth limit ends a parse
    // early.
    explicit ValueBuilder(int maxDepth) : m_maxDepth(maxDepth) {}

    bool null() override { return put(Value()); }
    bool boolean(bool value) override { return put(Value(value)); }
    bool number_integer(number_integer_t value) override { return put(Value(int64_t{value})); }
    bool number_unsigned(number_unsigned_t value) override {
        // The parser reports non-negative integers here, and Value holds signed 64-bit ones.
        // 9223372036854775807 still fits; 9223372036854775808 becomes a real and may lose
        // precision when larger values are not exactly representable.
        if (value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return put(Value(static_cast<double>(value)));
        return put(Value(static_cast<int64_t>(value)));
    }
    bool number_float(number_float_t value, string_t const&) override {
        return put(Value(static_cast<double>(value)));
    }
    bool string(string_t& value) override { return put(Value(std::move(value))); }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return open(Value::dictionary()); }
    // Only remembered here: the member is stored once its value is complete, which for a container
    // is at its end event.
    bool key(string_t& value) override {
        m_keys.back() = std::move(value);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Value::array()); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, std::string const&, nlohmann::detail::exception const&) override {
        return false;
    }

    // Leaves the root moved from, so it is meant to be called once, after a successful parse.
    std::optional<Value> take() {
        if (!m_done)
            return std::nullopt;
        return std::move(m_root);
    }

private:
    bool open(Value container) {
        // Checked before pushing, so a limit of 64 admits 64 nested containers and refuses the
        // 65th.
        if (static_cast<int>(m_open.size()) >= m_maxDepth)
            return false;
        m_open.push_back(std::move(container));
        // Arrays get a key slot as well, though they do not use it, so that both stacks stay the
        // same height and back() belongs to the innermost container.
        m_keys.emplace_back();
        return true;
    }
    bool close() {
        // The container leaves both stacks before put() runs; put() then sees its parent and the
        // parent's pending key, or an empty stack when this was the root.
        Value done = std::move(m_open.back());
        m_open.pop_back();
        m_keys.pop_back();
        return put(std::move(done));
    }
    bool put(Value value) {
        if (m_open.empty()) {
            m_root = std::move(value);
            m_done = true;
            return true;
        }
        Value& parent = m_open.back();
        if (parent.type() == Value::Type::Array)
            parent.append(std::move(value));
        else
            parent.set(m_keys.back(), std::move(value));
        return true;
    }

    int m_maxDepth;
    // Containers still being filled, outermost first. Each is held by value and joins its parent
    // only when it closes.
    std::vector<Value> m_open;
    std::vector<std::string> m_keys;
    Value m_root;
    bool m_done = false;
};

using OrderedJson = nlohmann::ordered_json;

// Fills out from value and returns false at the first thing JSON cannot carry; out may then be
// partly built and must be dropped. depthLeft counts the containers still allowed, so a scalar
// passes at 0 but a container, even an empty one, does not.
bool toJson(Value const& value, int depthLeft, OrderedJson& out) {
    switch (value.type()) {
        case Value::Type::Null:
            out = nullptr;
            return true;
        case Value::Type::Boolean:
            out = *value.asBoolean();
            return true;
        case Value::Type::Integer:
            out = *value.asInteger();
            return true;
        case Value::Type::Real:
            // JSON has no spelling for infinity or NaN, and the library would write null in their
            // place.
            if (!std::isfinite(*value.asReal()))
                return false;
            out = *value.asReal();
            return true;
        case Value::Type::String:
            out = *value.asString();
            return true;
        case Value::Type::Data:
        case Value::Type::Date:
            return false;
        case Value::Type::Array: {
            if (depthLeft <= 0)
                return false;
            out = OrderedJson::array();
            for (Value const& item : *value.asArray()) {
                OrderedJson element;
                if (!toJson(item, depthLeft - 1, element))
                    return false;
                out.push_back(std::move(element));
            }
            return true;
        }
        case Value::Type::Dictionary: {
            if (depthLeft <= 0)
                return false;
            // The ordered form keeps members in insertion order, where plain nlohmann::json would
            // sort them by key.
            out = OrderedJson::object();
            for (auto const& [key, item] : *value.asDictionary()) {
                OrderedJson element;
                if (!toJson(item, depthLeft - 1, element))
                    return false;
                out[key] = std::move(element);
            }
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<Value> parseJson(std::string_view text, JsonLimits const& limits) {
    if (text.size() > limits.maxBytes)
        return std::nullopt;
    ValueBuilder builder(limits.maxDepth);
    if (!nlohmann::json::sax_parse(text.begin(), text.end(), &builder))
        return std::nullopt;
    return builder.take();
}

std::optional<std::string> writeJson(Value const& value, JsonLimits const& limits) {
    OrderedJson json;
    if (!toJson(value, limits.maxDepth, json))
        return std::nullopt;
    // The -1 asks for compact text and false leaves non-ASCII characters unescaped. With the
    // replace handler, ill-formed UTF-8 does not make dump throw.
    std::string text = json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // The size is known only once the text exists, so this limit bounds the result, not the work
    // done.
    if (text.size() > limits.maxBytes)
        return std::nullopt;
    return text;
}

}  // namespace platform
