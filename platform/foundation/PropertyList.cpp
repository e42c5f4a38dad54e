#include "platform/foundation/PropertyList.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/WholeFile.h"

#include <plist/plist.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <unordered_map>

namespace platform {

namespace {

constexpr size_t kMaxBytes = 64u << 20;
constexpr int kMaxDepth = 256;
// Property-list dates count from 1 January 2001.
constexpr double kReferenceDateOffset = 978307200.0;

// Whether the date node holds a negative count of seconds: a binary list of the node alone is
// the header, then the date's marker byte and its big-endian double, whose first bit is the
// sign.
bool isNegativeDate(plist_t node) {
    plist_t const copy = plist_copy(node);
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(copy, &bytes, &length);
    plist_free(copy);
    constexpr uint32_t kMarker = 8;
    bool const negative = bytes && length > kMarker + 1 &&
                          static_cast<uint8_t>(bytes[kMarker]) == 0x33 &&
                          (static_cast<uint8_t>(bytes[kMarker + 1]) & 0x80) != 0;
    plist_to_bin_free(bytes);
    return negative;
}

struct PlistDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistHolder = std::unique_ptr<void, PlistDeleter>;

// What reading one node gives: a value, a damaged value, or nothing when the property list
// cannot be read. A text holding a NUL byte (one libplist's getters would fail their own
// assertion on) is damaged, and so is an array holding one, since an item cannot be left out
// without moving the ones after it.
struct NodeRead {
    std::optional<Value> value;
    bool damaged = false;
};

// A key's text for the debug log, with control bytes shown as '?'.
std::string printable(std::string_view text) {
    std::string out(text.substr(0, 64));
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    }
    return out;
}

// libplist 2.2 reads a key only through a getter that asserts on a NUL byte inside it; its
// XML writer copies the key's bytes whole, so a NUL there shows whether the getter is safe.
bool keyHoldsNul(plist_t key) {
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(key, &xml, &length);
    bool const holds = !xml || std::memchr(xml, 0, length) != nullptr;
    std::free(xml);
    return holds;
}

NodeRead fromNode(plist_t node, int depth, std::string_view source);

NodeRead readDictionary(plist_t node, int depth, std::string_view source) {
    // Built in one pass: a large dictionary must not cost a look-up per key.
    Value::Dictionary entries;
    std::unordered_map<std::string, size_t> places;
    auto const result = [&] { return Value(std::move(entries)); };
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(node, &iterator);
    if (!iterator)
        return {result()};
    for (;;) {
        plist_t item = nullptr;
        plist_dict_next_item(node, iterator, nullptr, &item);
        if (!item)
            break;
        plist_t const keyNode = plist_dict_item_get_key(item);
        if (!keyNode) {
            std::free(iterator);
            return {};
        }
        if (keyHoldsNul(keyNode)) {
            debugLine("%.*s: a key holds a NUL byte; its entry is left out",
                      static_cast<int>(source.size()), source.data());
            continue;
        }
        char* key = nullptr;
        plist_get_key_val(keyNode, &key);
        std::string name = key ? key : "";
        std::free(key);
        NodeRead converted = fromNode(item, depth + 1, source);
        if (converted.damaged) {
            // The key reads as unset, so its reader takes its default.
            debugLine(
                "%.*s: the value of key \"%s\" holds a text with a NUL byte; the key is "
                "left out",
                static_cast<int>(source.size()), source.data(), printable(name).c_str());
            continue;
        }
        if (!converted.value) {
            std::free(iterator);
            return {};
        }
        // A repeated key replaces the earlier value in its place.
        auto const [place, added] = places.try_emplace(name, entries.size());
        if (added)
            entries.emplace_back(std::move(name), std::move(*converted.value));
        else
            entries[place->second].second = std::move(*converted.value);
    }
    std::free(iterator);
    return {result()};
}

NodeRead fromNode(plist_t node, int depth, std::string_view source) {
    if (!node || depth > kMaxDepth)
        return {};
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t flag = 0;
            plist_get_bool_val(node, &flag);
            return {Value(flag != 0)};
        }
        case PLIST_UINT: {
            uint64_t number = 0;
            plist_get_uint_val(node, &number);
            return {Value(static_cast<int64_t>(number))};
        }
        case PLIST_REAL: {
            double real = 0;
            plist_get_real_val(node, &real);
            return {Value(real)};
        }
        case PLIST_STRING: {
            uint64_t length = 0;
            char const* text = plist_get_string_ptr(node, &length);
            if (!text)
                return {Value(std::string())};
            if (std::memchr(text, 0, length))
                return {std::nullopt, true};
            return {Value(std::string(text, length))};
        }
        case PLIST_KEY: {
            // Parsers make keys only inside dictionaries; one met elsewhere reads as a text.
            if (keyHoldsNul(node))
                return {std::nullopt, true};
            char* text = nullptr;
            plist_get_key_val(node, &text);
            std::string result = text ? text : "";
            std::free(text);
            return {Value(std::move(result))};
        }
        case PLIST_DATA: {
            uint64_t length = 0;
            char const* bytes = plist_get_data_ptr(node, &length);
            if (!bytes && length)
                return {};
            auto const* begin = reinterpret_cast<uint8_t const*>(bytes);
            return {Value(Value::Bytes(begin, begin + length))};
        }
        case PLIST_DATE: {
            int32_t seconds = 0;
            int32_t micros = 0;
            plist_get_date_val(node, &seconds, &micros);
            // The library truncates the whole seconds toward zero and hands the fraction
            // without its sign, so a date less than a second before the reference date
            // takes its sign from the stored value itself.
            bool const beforeReference =
                seconds < 0 || (seconds == 0 && micros != 0 && isNegativeDate(node));
            double const fraction = (beforeReference ? -1.0 : 1.0) * micros / 1e6;
            return {Value(Value::Date{kReferenceDateOffset + seconds + fraction})};
        }
        case PLIST_UID: {
            uint64_t uid = 0;
            plist_get_uid_val(node, &uid);
            Value wrapped = Value::dictionary();
            wrapped.set("CF$UID", Value(static_cast<int64_t>(uid)));
            return {std::move(wrapped)};
        }
        case PLIST_ARRAY: {
            Value result = Value::array();
            uint32_t const count = plist_array_get_size(node);
            for (uint32_t i = 0; i < count; ++i) {
                NodeRead item = fromNode(plist_array_get_item(node, i), depth + 1, source);
                if (!item.value)
                    return item;
                result.append(std::move(*item.value));
            }
            return {std::move(result)};
        }
        case PLIST_DICT:
            return readDictionary(node, depth, source);
        default:
            return {};
    }
}

plist_t toNode(Value const& value, int depth) {
    if (depth > kMaxDepth)
        return nullptr;
    switch (value.type()) {
        case Value::Type::Null:
            return nullptr;
        case Value::Type::Boolean:
            return plist_new_bool(*value.asBoolean() ? 1 : 0);
        case Value::Type::Integer:
            return plist_new_uint(static_cast<uint64_t>(*value.asInteger()));
        case Value::Type::Real:
            return plist_new_real(*value.asReal());
        case Value::Type::String:
            return plist_new_string(value.asString()->c_str());
        case Value::Type::Data: {
            Value::Bytes const& bytes = *value.asData();
            return plist_new_data(reinterpret_cast<char const*>(bytes.data()), bytes.size());
        }
        case Value::Type::Date: {
            double const since = value.asDate()->secondsSinceEpoch - kReferenceDateOffset;
            auto seconds = static_cast<int32_t>(since);
            auto micros = static_cast<int32_t>((since - seconds) * 1e6);
            return plist_new_date(seconds, micros);
        }
        case Value::Type::Array: {
            plist_t node = plist_new_array();
            for (Value const& item : *value.asArray()) {
                if (item.isNull())
                    continue;
                plist_t child = toNode(item, depth + 1);
                if (!child) {
                    plist_free(node);
                    return nullptr;
                }
                plist_array_append_item(node, child);
            }
            return node;
        }
        case Value::Type::Dictionary: {
            plist_t node = plist_new_dict();
            for (Value::Entry const& entry : *value.asDictionary()) {
                if (entry.second.isNull())
                    continue;
                plist_t child = toNode(entry.second, depth + 1);
                if (!child) {
                    plist_free(node);
                    return nullptr;
                }
                plist_dict_set_item(node, entry.first.c_str(), child);
            }
            return node;
        }
    }
    return nullptr;
}

}  // namespace

std::optional<Value> parsePropertyList(std::string_view bytes, std::string_view source) {
    if (bytes.empty() || bytes.size() > kMaxBytes)
        return std::nullopt;
    plist_t root = nullptr;
    auto const length = static_cast<uint32_t>(bytes.size());
    if (plist_is_binary(bytes.data(), length)) {
        plist_from_bin(bytes.data(), length, &root);
    } else {
        plist_from_xml(bytes.data(), length, &root);
    }
    PlistHolder const holder(root);
    NodeRead read = fromNode(root, 0, source);
    if (read.damaged) {
        debugLine("%.*s: a text holding a NUL byte damages the whole property list",
                  static_cast<int>(source.size()), source.data());
    }
    return std::move(read.value);
}

std::optional<Value> readPropertyList(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    in.seekg(0, std::ios::end);
    std::streamoff const size = in.tellg();
    if (size <= 0 || static_cast<size_t>(size) > kMaxBytes)
        return std::nullopt;
    in.seekg(0);
    std::string bytes(static_cast<size_t>(size), '\0');
    if (!in.read(bytes.data(), size))
        return std::nullopt;
    return parsePropertyList(bytes, path);
}

std::optional<std::string> serializePropertyList(Value const& value, PropertyListFormat format) {
    PlistHolder const root(toNode(value, 0));
    if (!root)
        return std::nullopt;
    char* bytes = nullptr;
    uint32_t length = 0;
    if (format == PropertyListFormat::Binary) {
        plist_to_bin(root.get(), &bytes, &length);
    } else {
        plist_to_xml(root.get(), &bytes, &length);
    }
    if (!bytes)
        return std::nullopt;
    std::string result(bytes, length);
    std::free(bytes);  // this libplist has no separate free for its buffers
    return result;
}

bool writePropertyList(std::string const& path, Value const& value, PropertyListFormat format) {
    std::optional<std::string> const bytes = serializePropertyList(value, format);
    return bytes && writeFileAtomically(path, *bytes);
}

}  // namespace platform
