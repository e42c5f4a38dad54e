/*
 * Keeps named texts in one binary property list that is read anew for each query and written whole
 * on each change. The public methods take g_mutex, and the helpers ending in Locked expect it to
 * be held already, as it cannot be locked twice by one thread. Nothing is cached, so a change of
 * folder takes effect with the next call.
 */
#include "platform/services/SecureStore.h"

#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/WholeFile.h"

#include <sys/stat.h>

#include <mutex>

namespace platform {

namespace {

constexpr char STORE_FILE[] = "secrets.plist";
// A store of tokens is small; anything larger is not ours.
constexpr size_t MAX_STORE_BYTES = size_t{1} << 20;

std::mutex g_mutex;
std::string g_folder;

std::string folderLocked() {
    if (!g_folder.empty())
        return g_folder;
    std::string const defaults = UserDefaults::standard().path();
    // Defaults at "/a/b.plist" put the store in "/a/Keychain"; a path without a slash means the
    // current folder.
    size_t const slash = defaults.rfind('/');
    std::string const beside = slash == std::string::npos ? "." : defaults.substr(0, slash);
    return joinPath(beside, "Keychain");
}

std::string pathLocked() {
    return joinPath(folderLocked(), STORE_FILE);
}

bool writeLocked(Value const& secrets) {
    std::string const folder = folderLocked();
    // The mode is set on each write, because the folder may already exist with wider permissions.
    // If that fails, no secret is written.
    if (!makeDirectories(folder) || ::chmod(folder.c_str(), 0700) != 0)
        return false;
    std::optional<std::string> const bytes =
        serializePropertyList(secrets, PropertyListFormat::Binary);
    return bytes && writeFileAtomically(pathLocked(), *bytes);
}

// The stored secrets; a missing file is empty, a damaged one is replaced by an empty store.
Value readLocked() {
    std::string const path = pathLocked();
    // No store yet, or a link in its place (never followed): nothing stored, nothing rewritten.
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0 || S_ISLNK(entry.st_mode))
        return Value::dictionary();
    std::optional<std::string> const bytes = readWholeFile(path, MAX_STORE_BYTES);
    std::optional<Value> secrets = bytes ? parsePropertyList(*bytes, "secure store") : std::nullopt;
    bool whole = secrets && secrets->asDictionary();
    if (whole) {
        // Every value must be a text: a single one of another type makes the whole store count as
        // damaged.
        for (auto const& [name, value] : *secrets->asDictionary())
            whole = whole && value.asString();
    }
    if (!whole) {
        // The outcome is ignored, since the caller gets an empty store either way.
        writeLocked(Value::dictionary());
        return Value::dictionary();
    }
    return *secrets;
}

}  // namespace

void SecureStore::setFolder(std::string folder) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_folder = std::move(folder);
}

std::string SecureStore::folder() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return folderLocked();
}

std::optional<std::string> SecureStore::secret(std::string const& name) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Value const secrets = readLocked();
    Value const* found = secrets.find(name);
    if (!found || !found->asString())
        return std::nullopt;
    return *found->asString();
}

bool SecureStore::setSecret(std::string const& name, std::optional<std::string> const& value) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Read, change and write happen under one hold of the mutex, so two threads setting different
    // names cannot lose each other's change.
    Value secrets = readLocked();
    // Removing a name that is not there already counts as success, and the unchanged store is not
    // written back.
    if (value)
        secrets.set(name, *value);
    else if (!secrets.remove(name))
        return true;
    return writeLocked(secrets);
}

}  // namespace platform
