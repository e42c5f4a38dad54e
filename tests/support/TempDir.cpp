/*
 * Makes a uniquely named folder for a test, writes and reads files in it, and removes it when the
 * object dies. Paths are built through file, which also makes the parent folders; write goes
 * through it as well. snapshot collects a folder's contents into a map, so two states can be
 * compared directly.
 */
#include "support/TempDir.h"

#include "platform/foundation/Paths.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace testsupport {

TempDir::TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "skyvault-test-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable buffer with a
    // terminating zero.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    char* made = ::mkdtemp(name.data());
    // The tools that share this helper have no test framework: say it on stderr; the test
    // then fails on its first file.
    if (!made)
        std::fprintf(stderr, "cannot make a temporary folder under %s\n", pattern.c_str());
    m_path = made ? made : "";
}

TempDir::~TempDir() {
    // With an error code remove_all does not throw on a file system error, which must not leave a
    // destructor. An empty path means no folder was made.
    std::error_code ignored;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ignored);
}

std::string TempDir::file(std::string_view name) const {
    std::string const full = platform::joinPath(m_path, name);
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    return full;
}

std::string TempDir::write(std::string_view name, std::string_view bytes) const {
    std::string const full = file(name);
    // Opening this way empties an existing file, so a second write to a name replaces its
    // contents.
    std::ofstream out(full, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return full;
}

std::string readFile(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::map<std::string, std::string> snapshot(std::string const& folder, Subfolders subfolders) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> files;
    std::error_code error;
    auto keep = [&](fs::directory_entry const& entry) {
        std::error_code unreadable;
        // Folders and other non-regular entries are skipped. Keys are relative: under /tmp/a the
        // file /tmp/a/b/c.txt is kept as "b/c.txt".
        if (entry.is_regular_file(unreadable))
            files[fs::relative(entry.path(), folder).string()] = readFile(entry.path().string());
    };
    if (subfolders == Subfolders::INCLUDED) {
        // increment with an error code is used because ++ would throw; an error ends the walk.
        for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error))
            keep(*it);
    } else {
        for (fs::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error))
            keep(*it);
    }
    return files;
}

}  // namespace testsupport
