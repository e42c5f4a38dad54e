/*
 * Holds settings as one dictionary value in memory, loaded from a property list at construction
 * and written back whole on each change. The typed getters go through objectForKey, which copies
 * the value out under the object's mutex, and then convert that copy with no lock held. Setters
 * change the dictionary and save it under the same mutex. A separate mutex guards the shared
 * instance, which is created on first use unless a path was set for it earlier.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace platform {

namespace {

std::mutex g_standardMutex;
std::unique_ptr<UserDefaults> g_standard;

// A leading decimal number of a text, as the device reads one; 0 when there is none.
double numberOfText(std::string const& text) {
    char const* begin = text.c_str();
    char* end = nullptr;
    double const number = std::strtod(begin, &end);
    // strtod leaves end at begin when it finds no number; otherwise trailing text is ignored, so
    // "3.5px" gives 3.5.
    return end == begin ? 0.0 : number;
}

// Common conversion for the number and flag getters; an unset key or a kind without a number, such
// as an array, gives 0.
double numberOf(std::optional<Value> const& value) {
    if (!value)
        return 0.0;
    if (int64_t const* integer = value->asInteger())
        return static_cast<double>(*integer);
    if (double const* real = value->asReal())
        return *real;
    if (bool const* flag = value->asBoolean())
        return *flag ? 1.0 : 0.0;
    if (std::string const* text = value->asString())
        return numberOfText(*text);
    return 0.0;
}

}  // namespace

UserDefaults::UserDefaults(std::string path) : m_path(std::move(path)) {
    std::optional<Value> read = readPropertyList(m_path);
    // A list that cannot be read, or whose root is no dictionary, starts as an empty set, so the
    // other methods can rely on m_values being a dictionary.
    m_values = read && read->asDictionary() ? std::move(*read) : Value::dictionary();
}

std::string UserDefaults::defaultPath() {
    char const* config = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    if (config && *config) {
        folder = config;
    } else {
        char const* home = std::getenv("HOME");
        folder = joinPath(home && *home ? home : ".", ".config");
    }
    return joinPath(joinPath(folder, "skyvault"), "UserDefaults.plist");
}

UserDefaults& UserDefaults::standard() {
    std::lock_guard<std::mutex> lock(g_standardMutex);
    if (!g_standard)
        g_standard = std::make_unique<UserDefaults>(defaultPath());
    return *g_standard;
}

// Replaces the shared object and destroys the earlier one, so references that standard() returned
// before this call must no longer be used.
void UserDefaults::setStandardPath(std::string path) {
    std::lock_guard<std::mutex> lock(g_standardMutex);
    g_standard = std::make_unique<UserDefaults>(std::move(path));
}

std::optional<Value> UserDefaults::objectForKey(std::string_view key) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    Value const* found = m_values.find(key);
    if (!found)
        return std::nullopt;
    // Returned by value, because a pointer into m_values could be changed by another thread once
    // the lock is released.
    return *found;
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const {
    std::optional<Value> const value = objectForKey(key);
    if (!value || !value->asString())
        return std::nullopt;
    return *value->asString();
}

int64_t UserDefaults::integerForKey(std::string_view key) const {
    std::optional<Value> const value = objectForKey(key);
    // Integers are returned directly, since going through double would round those beyond 2^53.
    if (value && value->asInteger())
        return *value->asInteger();
    // The cast drops the fraction: a stored 2.9 reads as 2.
    return static_cast<int64_t>(numberOf(value));
}

double UserDefaults::doubleForKey(std::string_view key) const {
    return numberOf(objectForKey(key));
}

bool UserDefaults::boolForKey(std::string_view key) const {
    std::optional<Value> const value = objectForKey(key);
    if (value && value->asString()) {
        std::string const& text = *value->asString();
        // Other texts are judged by their leading number: "1" is true, "0" and "no" are false.
        if (text == "YES" || text == "yes" || text == "true")
            return true;
    }
    return numberOf(value) != 0.0;
}

// Setting null removes the key. False means the save failed; the change in memory stays, and a
// later save writes it.
bool UserDefaults::setObject(std::string_view key, Value value) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (value.isNull()) {
        m_values.remove(key);
    } else {
        m_values.set(std::string(key), std::move(value));
    }
    return saveLocked();
}

bool UserDefaults::synchronize() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return saveLocked();
}

// The caller must hold m_mutex; taking it again here would deadlock.
bool UserDefaults::saveLocked() {
    if (m_path.empty())
        return false;
    std::filesystem::path const file(m_path);
    // A bare file name has no parent to create and is written to the current folder.
    if (file.has_parent_path() && !makeDirectories(file.parent_path().string()))
        return false;
    return writePropertyList(m_path, m_values, PropertyListFormat::Xml);
}

}  // namespace platform
