// Writes one bundle folder: shipped data files in its "res" folder under the names of the
// resource table (where the game's resource lookup finds them), language folders, and any other
// named file. Every format's part of the demo bundle writes through it, so names and folders
// are decided in one place.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace content {

class BundleBuilder {
public:
    // source: the readable sources (content/demo); out: the bundle folder, created when absent.
    BundleBuilder(std::filesystem::path source, std::filesystem::path out);

    std::filesystem::path const& source() const { return m_source; }
    std::filesystem::path const& out() const { return m_out; }

    // The bundle folder that holds the shipped resources.
    static constexpr char const* RESOURCE_FOLDER = "res";

    // Writes the file of a resource id under its table name in the resource folder; false for
    // an id outside the table or a failed write.
    bool writeResource(int resourceId, std::span<uint8_t const> bytes);
    bool writeResource(int resourceId, std::string_view bytes);
    // Writes a file at a path inside the bundle ("Info.plist", "res/en.lproj/strings_hdr.bin");
    // paths that are absolute or climb out with ".." are refused.
    bool writeFile(std::string_view relativePath, std::span<uint8_t const> bytes);
    bool writeFile(std::string_view relativePath, std::string_view bytes);
    // Copies an existing file into the bundle under a resource id's name.
    bool copyResource(int resourceId, std::filesystem::path const& from);

    // Reads a source file (relative to the source folder) whole; false when it cannot be read.
    bool readSource(std::string_view relativePath, std::string& text) const;

    // Records a problem; the build fails at the end when any was recorded.
    void error(std::string message);
    std::vector<std::string> const& errors() const { return m_errors; }

private:
    std::filesystem::path m_source;
    std::filesystem::path m_out;
    std::vector<std::string> m_errors;
};

}  // namespace content
