/*
 * Stores objects as dictionaries tagged with a class name and reads them back through checks on
 * class and kind. An encoder gathers one object's members, and its dictionary is either nested in
 * another encoder or passed to archivedData, which wraps it in an envelope and serialises it. On
 * the way back unarchivedRoot checks the envelope and returns the root value, which the caller
 * opens as a decoder and walks member by member. The class key is reserved throughout: encoders do
 * not let a member replace it, and decoders do not expose it as a member.
 */
#include "platform/foundation/KeyedArchive.h"

#include "platform/foundation/PropertyList.h"

#include <algorithm>

namespace platform {

namespace {

constexpr char CLASS_KEY[] = "$class";
constexpr char ARCHIVER_KEY[] = "$archiver";
constexpr char ARCHIVER_NAME[] = "SkyvaultKeyedArchive";
constexpr char VERSION_KEY[] = "$version";
constexpr int VERSION = 1;
constexpr char TOP_KEY[] = "$top";

bool isKind(Value const& value, ValueKind kind) {
    switch (kind) {
        case ValueKind::Text:
            return value.asString() != nullptr;
        case ValueKind::Integer:
            return value.asInteger() != nullptr;
        case ValueKind::Real:
            // An integer is accepted where a real is asked for, so the value returned for Real may
            // hold an integer and the caller has to handle both.
            return value.asReal() != nullptr || value.asInteger() != nullptr;
        case ValueKind::Boolean:
            return value.asBoolean() != nullptr;
        case ValueKind::Date:
            return value.asDate() != nullptr;
        case ValueKind::Data:
            return value.asData() != nullptr;
        case ValueKind::Array:
            return value.asArray() != nullptr;
        case ValueKind::Dictionary:
            return value.asDictionary() != nullptr;
    }
    return false;
}

}  // namespace

// Searches lists and dictionaries recursively. The mere presence of the class key marks a
// dictionary as an object, whatever is stored under it: one with a number there is not plain, yet
// KeyedDecoder::open refuses it too.
bool isPlainValue(Value const& value) {
    if (Value::Array const* array = value.asArray())
        return std::all_of(array->begin(), array->end(), isPlainValue);
    if (Value::Dictionary const* dictionary = value.asDictionary()) {
        return std::all_of(dictionary->begin(), dictionary->end(), [](Value::Entry const& entry) {
            return entry.first != CLASS_KEY && isPlainValue(entry.second);
        });
    }
    return true;
}

KeyedEncoder::KeyedEncoder(std::string className) {
    m_object.set(CLASS_KEY, std::move(className));
}

// Builds the entry list directly instead of going through set(), so repeated keys are not noticed
// here. A member that uses the class key is dropped, leaving className as the only class entry.
KeyedEncoder::KeyedEncoder(std::string className, Value::Dictionary members) {
    Value::Dictionary all;
    all.reserve(members.size() + 1);
    all.emplace_back(CLASS_KEY, Value(std::move(className)));
    for (Value::Entry& member : members) {
        if (member.first != CLASS_KEY)
            all.push_back(std::move(member));
    }
    m_object = Value(std::move(all));
}

void KeyedEncoder::encodeValue(std::string key, Value value) {
    // Returning here leaves a member already stored under the key as it was; encoding null does
    // not remove it. Objects nested inside value are not looked for, but decode() will answer null
    // for such a value.
    if (value.isNull() || key == CLASS_KEY)
        return;
    m_object.set(std::move(key), std::move(value));
}

void KeyedEncoder::encodeObject(std::string key, KeyedEncoder const& object) {
    if (key != CLASS_KEY)
        m_object.set(std::move(key), object.object());
}

void KeyedEncoder::encodeObject(std::string key, KeyedEncoder&& object) {
    // Moving the encoder selects the overload of object() that gives up its dictionary, so the
    // encoder should not be used afterwards.
    if (key != CLASS_KEY)
        m_object.set(std::move(key), std::move(object).object());
}

void KeyedEncoder::encodeObjects(std::string key, std::vector<KeyedEncoder> const& objects) {
    // The explicit copy is a temporary, so this reaches the overload that consumes its list while
    // the caller's encoders stay intact.
    encodeObjects(std::move(key), std::vector<KeyedEncoder>(objects));
}

void KeyedEncoder::encodeObjects(std::string key, std::vector<KeyedEncoder>&& objects) {
    if (key == CLASS_KEY)
        return;
    Value list = Value::array();
    list.reserveMore(objects.size());
    for (KeyedEncoder& object : objects)
        list.append(std::move(object).object());
    m_object.set(std::move(key), std::move(list));
}

// The decoder keeps a pointer to object rather than a copy, so the value must outlive it and every
// decoder obtained from it. Class names are compared exactly, and an empty list of classes admits
// nothing.
std::optional<KeyedDecoder> KeyedDecoder::open(Value const& object, Classes classes) {
    Value const* name = object.find(CLASS_KEY);
    if (!name || !name->asString())
        return std::nullopt;
    for (std::string_view allowed : classes) {
        if (*name->asString() == allowed)
            return KeyedDecoder(object, *name->asString());
    }
    return std::nullopt;
}

// Tells only that the key exists; decode() can still answer null for it when the value is of
// another kind.
bool KeyedDecoder::contains(std::string_view key) const {
    return key != CLASS_KEY && m_object->find(key) != nullptr;
}

std::vector<std::string> KeyedDecoder::keys() const {
    std::vector<std::string> names;
    if (Value::Dictionary const* entries = m_object->asDictionary()) {
        for (Value::Entry const& entry : *entries) {
            if (entry.first != CLASS_KEY)
                names.push_back(entry.first);
        }
    }
    return names;
}

std::vector<std::pair<std::string, KeyedDecoder>> KeyedDecoder::objects(Classes classes) const {
    std::vector<std::pair<std::string, KeyedDecoder>> found;
    if (Value::Dictionary const* entries = m_object->asDictionary()) {
        for (Value::Entry const& entry : *entries) {
            if (entry.first == CLASS_KEY)
                continue;
            // A member that does not open is passed over, unlike in decodeObjects(), where one
            // such element fails the whole list.
            if (std::optional<KeyedDecoder> object = open(entry.second, classes))
                found.emplace_back(entry.first, std::move(*object));
        }
    }
    return found;
}

Value const* KeyedDecoder::decode(std::string_view key, ValueKind kind) const {
    if (key == CLASS_KEY)
        return nullptr;
    Value const* value = m_object->find(key);
    // The plainness check keeps archived objects from slipping out inside an Array or Dictionary;
    // they have to be read through decodeObject() or decodeObjects(), which check the class. The
    // pointer returned leads into the archive's value and shares its lifetime.
    if (!value || !isKind(*value, kind) || !isPlainValue(*value))
        return nullptr;
    return value;
}

std::optional<KeyedDecoder> KeyedDecoder::decodeObject(std::string_view key,
                                                       Classes classes) const {
    Value const* value = key == CLASS_KEY ? nullptr : m_object->find(key);
    return value ? open(*value, classes) : std::nullopt;
}

std::optional<std::vector<KeyedDecoder>> KeyedDecoder::decodeObjects(std::string_view key,
                                                                     Classes classes) const {
    Value const* value = key == CLASS_KEY ? nullptr : m_object->find(key);
    // A missing key or a value that is no list gives nothing, whereas an empty list gives an empty
    // vector.
    if (!value || !value->asArray())
        return std::nullopt;
    std::vector<KeyedDecoder> objects;
    for (Value const& element : *value->asArray()) {
        std::optional<KeyedDecoder> object = open(element, classes);
        if (!object)
            return std::nullopt;
        objects.push_back(std::move(*object));
    }
    return objects;
}

std::optional<std::string> archivedData(Value const& root) {
    // The copy is made explicitly so that the call picks the rvalue overload; passing root itself
    // would call this function again without end.
    return archivedData(Value(root));
}

std::optional<std::string> archivedData(Value&& root) {
    // The envelope's three entries are the ones unarchivedRoot() requires, so a change to a key,
    // the name or the version must be made for both.
    Value archive = Value::dictionary();
    archive.set(ARCHIVER_KEY, ARCHIVER_NAME);
    archive.set(VERSION_KEY, VERSION);
    archive.set(TOP_KEY, std::move(root));
    return serializePropertyList(archive, PropertyListFormat::Binary);
}

std::optional<Value> unarchivedRoot(std::string_view bytes) {
    std::optional<Value> archive = parsePropertyList(bytes, "keyed archive");
    if (!archive)
        return std::nullopt;
    Value const* archiver = archive->find(ARCHIVER_KEY);
    Value const* version = archive->find(VERSION_KEY);
    Value const* top = archive->find(TOP_KEY);
    // Each pointer is tested before it is followed, so the order of these conditions matters. The
    // version must match exactly, and the root only has to be present: its class is checked later,
    // when the caller opens it.
    if (!archiver || !archiver->asString() || *archiver->asString() != ARCHIVER_NAME || !version ||
        !version->asInteger() || *version->asInteger() != VERSION || !top)
        return std::nullopt;
    // Returned as a copy because top points into archive, which ends with this function.
    return *top;
}

}  // namespace platform
