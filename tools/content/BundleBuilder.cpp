/*
 * Puts files into a bundle folder and collects what went wrong on the way. Resource writes look up
 * the file name for the id and pass through writeFile, which checks the path and does the writing.
 * Failed writes and copies return false and also add a message to the error list, so a caller may
 * carry on and look at errors() at the end.
 */
#include "content/BundleBuilder.h"

#include "generic/ResourceNames.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace content {
namespace {

// Replaces any existing file and creates missing parent folders. The folder error is not examined,
// because a missing folder makes the open fail and the stream's state reports that.
bool writeWhole(std::filesystem::path const& path, char const* data, size_t size) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
    // Closing flushes buffered data, so it must precede the state check, or a late write failure
    // would go unnoticed.
    out.close();
    return static_cast<bool>(out);
}

// Compares whole path components: "res/../x" is refused, while a name such as "a..b" passes. An
// empty path is refused because it names no file.
bool staysInside(std::string_view relativePath) {
    std::filesystem::path path{std::string(relativePath)};
    if (relativePath.empty() || path.is_absolute())
        return false;
    for (auto const& part : path)
        if (part == "..")
            return false;
    return true;
}

}  // namespace

BundleBuilder::BundleBuilder(std::filesystem::path source, std::filesystem::path out)
    : m_source(std::move(source)), m_out(std::move(out)) {
    // A failure here is not recorded; it shows up when a file is written.
    std::error_code ec;
    std::filesystem::create_directories(m_out, ec);
}

bool BundleBuilder::writeResource(int resourceId, std::span<uint8_t const> bytes) {
    return writeResource(
        resourceId, std::string_view(reinterpret_cast<char const*>(bytes.data()), bytes.size()));
}

bool BundleBuilder::writeResource(int resourceId, std::string_view bytes) {
    char const* name = resources::resourceFileName(resourceId);
    if (!name) {
        error("no resource " + std::to_string(resourceId));
        return false;
    }
    return writeFile(std::string(RESOURCE_FOLDER) + "/" + name, bytes);
}

bool BundleBuilder::writeFile(std::string_view relativePath, std::span<uint8_t const> bytes) {
    return writeFile(relativePath,
                     std::string_view(reinterpret_cast<char const*>(bytes.data()), bytes.size()));
}

bool BundleBuilder::writeFile(std::string_view relativePath, std::string_view bytes) {
    if (!staysInside(relativePath)) {
        error("refused bundle path " + std::string(relativePath));
        return false;
    }
    if (!writeWhole(m_out / std::string(relativePath), bytes.data(), bytes.size())) {
        error("cannot write " + (m_out / std::string(relativePath)).string());
        return false;
    }
    return true;
}

bool BundleBuilder::copyResource(int resourceId, std::filesystem::path const& from) {
    std::ifstream in(from, std::ios::binary);
    if (!in) {
        error("cannot read " + from.string());
        return false;
    }
    std::ostringstream data;
    // Copying an empty file leaves this string stream in a failed state, since nothing was
    // inserted, but str() still gives the empty content that is then written.
    data << in.rdbuf();
    return writeResource(resourceId, data.str());
}

// Unlike the writing methods this records no error, so the caller decides whether an absent source
// matters. If the file cannot be opened, text keeps its old content.
bool BundleBuilder::readSource(std::string_view relativePath, std::string& text) const {
    std::ifstream in(m_source / std::string(relativePath), std::ios::binary);
    if (!in)
        return false;
    std::ostringstream data;
    data << in.rdbuf();
    text = data.str();
    return !in.bad();
}

void BundleBuilder::error(std::string message) {
    m_errors.push_back(std::move(message));
}

}  // namespace content
