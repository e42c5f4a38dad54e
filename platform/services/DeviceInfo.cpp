/*
 * Keeps a random per-device identifier in a file and reports the machine's names from uname.
 * deviceIdentifier reads the kept file first; failing that it makes a fresh identifier, stores it
 * and reads the file again, so that processes racing to create it return the same value. An empty
 * string means none could be made or kept.
 */
#include "platform/services/DeviceInfo.h"

#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <optional>
#include <vector>

namespace platform {

namespace {

constexpr char FILE_NAME[] = "DeviceIdentifier";
constexpr size_t ID_BYTES = 16;

// Accepts exactly what freshIdentifier produces: 32 upper-case hexadecimal digits.
bool isIdentifier(std::string const& text) {
    if (text.size() != ID_BYTES * 2)
        return false;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c)) ||
            std::islower(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

// The kept identifier; nothing when the file is missing, not ours or not an identifier.
std::optional<std::string> readIdentifier(std::string const& path) {
    // O_NOFOLLOW makes a symbolic link at this path fail to open.
    int const fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    // Room for 32 digits and a CRLF.
    char buffer[ID_BYTES * 2 + 2] = {};
    // The checks go through the open descriptor, so they concern the very file that is read.
    ssize_t const length =
        ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()
            ? ::read(fd, buffer, sizeof buffer)
            : -1;
    // A credential stays readable by its owner alone, whoever loosened it.
    if (length > 0 && (info.st_mode & 077) != 0)
        ::fchmod(fd, 0600);
    ::close(fd);
    if (length <= 0)
        return std::nullopt;
    std::string text(buffer, static_cast<size_t>(length));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (!isIdentifier(text))
        return std::nullopt;
    return text;
}

std::string freshIdentifier() {
    unsigned char bytes[ID_BYTES];
    // A failed or short read gives an empty string, not a partly random identifier.
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes))
        return {};
    static char const digits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char b : bytes) {
        // High half first: 0xA7 becomes "A7".
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// Writes the identifier to a private temporary file and links it into place, so that two
// processes making it at once agree on the first; a damaged file is replaced.
void keepIdentifier(std::string const& path, std::string const& id) {
    // mkstemp overwrites the X's in place, so it needs a writable, zero-terminated copy. Being in
    // the target's folder keeps link and rename within one file system.
    std::vector<char> temporary(path.begin(), path.end());
    for (char c : std::string(".XXXXXX"))
        temporary.push_back(c);
    temporary.push_back('\0');
    int const fd = ::mkstemp(temporary.data());  // made owner-only
    if (fd < 0)
        return;
    std::string const line = id + "\n";
    // Synced before it gets its final name, so that name does not appear ahead of the content.
    bool const written =
        ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) &&
        ::fsync(fd) == 0;
    ::close(fd);
    // link refuses to replace an existing file. If that file holds a valid identifier it stays;
    // otherwise the rename overwrites it.
    if (written && ::link(temporary.data(), path.c_str()) != 0 && errno == EEXIST &&
        !readIdentifier(path)) {
        ::rename(temporary.data(), path.c_str());
    }
    ::unlink(temporary.data());
}

std::string folderOf(std::string const& path) {
    size_t const slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // "/x" gives "/", since cutting at the slash would leave nothing.
    return slash == 0 ? "/" : path.substr(0, slash);
}

utsname machine() {
    utsname names{};
    // On failure the fields are zeroed, so the functions below return empty strings.
    if (::uname(&names) != 0)
        names = utsname{};
    return names;
}

}  // namespace

std::string newRandomIdentifier() {
    return freshIdentifier();
}

std::string deviceIdentifier() {
    return deviceIdentifier(folderOf(UserDefaults::standard().path()));
}

std::string deviceIdentifier(std::string const& folder) {
    std::string const path = joinPath(folder, FILE_NAME);
    if (std::optional<std::string> kept = readIdentifier(path))
        return *kept;
    std::string const fresh = freshIdentifier();
    if (fresh.empty() || !makeDirectories(folder))
        return {};
    keepIdentifier(path, fresh);
    // Read back instead of returning fresh: another process may have stored its own first, and an
    // identifier that was not kept must not be handed out.
    return readIdentifier(path).value_or(std::string());
}

std::string machineModel() {
    return machine().machine;
}

std::string deviceName() {
    return machine().nodename;
}

std::string systemName() {
    return machine().sysname;
}

}  // namespace platform
