// A temporary folder for one test, removed with everything in it at the end.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace testsupport {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(TempDir const&) = delete;
    TempDir& operator=(TempDir const&) = delete;

    std::string const& path() const { return m_path; }
    // path()/name; folders on the way are created.
    std::string file(std::string_view name) const;
    // Writes bytes to path()/name (creating folders) and returns the full path.
    std::string write(std::string_view name, std::string_view bytes) const;

private:
    std::string m_path;
};

// Reads a whole file; empty when it cannot be read.
std::string readFile(std::string const& path);

// Every file of the folder with its bytes, by its path under the folder; with subfolders, theirs
// too. Empty when the folder cannot be read.
enum class Subfolders { SKIPPED, INCLUDED };
std::map<std::string, std::string> snapshot(std::string const& folder,
                                            Subfolders subfolders = Subfolders::SKIPPED);

}  // namespace testsupport
