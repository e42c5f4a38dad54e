// Stands in for the device's user defaults: a dictionary of small settings kept in one
// XML property list, by default under $XDG_CONFIG_HOME/skyvault.
// Limits: one process writes the file; every change is saved at once (temporary file and
// rename), so nothing waits for a later synchronisation.
#pragma once

#include "platform/foundation/Value.h"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class UserDefaults {
public:
    // Reads the file when it exists; an unreadable file starts empty.
    explicit UserDefaults(std::string path);
    UserDefaults(UserDefaults const&) = delete;
    UserDefaults& operator=(UserDefaults const&) = delete;

    // The process's defaults, at the path set last (or the XDG default on first use).
    static UserDefaults& standard();
    // Points the standard defaults at another file (per run or per test) and reads it.
    static void setStandardPath(std::string path);
    static std::string defaultPath();

    std::string const& path() const { return m_path; }

    std::optional<Value> objectForKey(std::string_view key) const;
    // Nothing unless the stored value is a text.
    std::optional<std::string> stringForKey(std::string_view key) const;
    // Numbers, booleans and texts that start with a number convert; anything else is 0.
    int64_t integerForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;
    bool boolForKey(std::string_view key) const;

    // A null value removes the key. Each change is written to the file at once; false when
    // the file could not be written (the change stays in memory).
    bool setObject(std::string_view key, Value value);
    bool setInteger(std::string_view key, int64_t value) { return setObject(key, Value(value)); }
    bool setString(std::string_view key, std::string value) {
        return setObject(key, Value(std::move(value)));
    }
    bool setBool(std::string_view key, bool value) { return setObject(key, Value(value)); }
    bool removeObject(std::string_view key) { return setObject(key, Value()); }
    // Writes the current dictionary again.
    bool synchronize();

private:
    bool saveLocked();

    mutable std::mutex m_mutex;
    std::string m_path;
    Value m_values;
};

}  // namespace platform
