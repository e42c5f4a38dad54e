// Stands in for the device's fonts found by name: a table turns the platform font names the
// game asks for ("Helvetica-Bold") into free families installed from Debian packages
// (Liberation for the common sans, serif and monospaced faces, DejaVu where nothing closer
// exists), and fontconfig finds the installed file of that family and style.
// Limits: only the names in the table; a name it lacks, or a family that is not installed,
// finds nothing (there is no "nearest font" fallback).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// One installed font file and the face inside it.
struct FontFile {
    std::string path;
    int index = 0;
};

// The free family and style a platform font name stands for, or nothing for a name the
// table does not know. Names compare exactly, as the device's font lookup does.
struct PlatformFontStyle {
    char const* family;
    bool bold;
    bool italic;
};
std::optional<PlatformFontStyle> platformFontStyle(std::string_view name);

// The installed file of a platform font name, or nothing (see above). Answers are kept for
// the process.
std::optional<FontFile> findPlatformFont(std::string_view name);

}  // namespace platform
