// Stands in for the device's keyed archiver: each object is a property-list dictionary that
// names its one class under "$class" beside its keyed values, and the archive is a binary
// property list holding the root object. Decoding answers only the classes and value kinds
// the caller names, so a file cannot make the reader build anything else.
// Limits: no shared or cyclic objects; plain values hold no objects inside them.
#pragma once

#include "platform/foundation/Value.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The kinds of plain values a decoder may be asked for.
enum class ValueKind { Text, Integer, Real, Boolean, Date, Data, Array, Dictionary };

class KeyedEncoder {
public:
    explicit KeyedEncoder(std::string className);
    // An object of members the caller knows to hold distinct keys (a dictionary archived as an
    // object, built in one pass however large).
    KeyedEncoder(std::string className, Value::Dictionary members);
    // A plain property-list value; a null value is left out.
    void encodeValue(std::string key, Value value);
    void encodeObject(std::string key, KeyedEncoder const& object);
    void encodeObject(std::string key, KeyedEncoder&& object);
    void encodeObjects(std::string key, std::vector<KeyedEncoder> const& objects);
    // Takes the members over: a list built only to be encoded is not copied.
    void encodeObjects(std::string key, std::vector<KeyedEncoder>&& objects);
    // Room for this many more members.
    void reserveMore(size_t count) { m_object.reserveMore(count); }
    // The object as its dictionary; a temporary encoder hands it over without a copy.
    Value const& object() const& { return m_object; }
    Value object() && { return std::move(m_object); }

private:
    Value m_object = Value::dictionary();
};

class KeyedDecoder {
public:
    using Classes = std::initializer_list<std::string_view>;

    // The object when it is a dictionary naming one of the classes; nothing otherwise.
    static std::optional<KeyedDecoder> open(Value const& object, Classes classes);

    std::string const& className() const { return m_className; }
    bool contains(std::string_view key) const;
    // Every key of the object, in its order (a dictionary archived as an object).
    std::vector<std::string> keys() const;
    // Every member that is an object of one of the classes, with its key, in the object's
    // order; members of other kinds are left out.
    std::vector<std::pair<std::string, KeyedDecoder>> objects(Classes classes) const;
    // The value under key when it is of that kind and, for lists and dictionaries, holds
    // plain values only; null otherwise (missing or of another kind).
    Value const* decode(std::string_view key, ValueKind kind) const;
    std::optional<KeyedDecoder> decodeObject(std::string_view key, Classes classes) const;
    // Every element must be an object of one of the classes; nothing otherwise.
    std::optional<std::vector<KeyedDecoder>> decodeObjects(std::string_view key,
                                                           Classes classes) const;

private:
    KeyedDecoder(Value const& object, std::string className)
        : m_object(&object), m_className(std::move(className)) {}
    Value const* m_object;
    std::string m_className;
};

// The archive's bytes (a binary property list); nothing when the value cannot be written.
std::optional<std::string> archivedData(Value const& root);
// The same, taking the root over instead of copying it (a large archive).
std::optional<std::string> archivedData(Value&& root);
// The root value of an archive; nothing when the bytes are not one.
std::optional<Value> unarchivedRoot(std::string_view bytes);

// A value holds no archived object anywhere inside it.
bool isPlainValue(Value const& value);

}  // namespace platform
