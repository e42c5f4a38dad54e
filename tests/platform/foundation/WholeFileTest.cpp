// Files read and written whole: the size limit, links refused or followed, what is not a
// regular file, and a write that replaces a file owner-only.
#include "platform/foundation/WholeFile.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

using platform::FileLinks;
using platform::readWholeFile;

TEST(WholeFile, ReadsARegularFileUpToItsLimitAndFollowsLinksOnlyWhenAsked) {
    testsupport::TempDir dir;
    std::string const file = dir.write("prefs", "twelve bytes");
    std::string const link = dir.file("link");
    std::filesystem::create_symlink(file, link);
    struct Case {
        char const* name;
        std::string path;
        size_t limit;
        FileLinks links;
        std::optional<std::string> bytes;
    };
    Case const cases[] = {
        {"whole", file, 12, FileLinks::Refused, "twelve bytes"},
        {"past the limit", file, 11, FileLinks::Refused, std::nullopt},
        {"missing", dir.file("none"), 100, FileLinks::Refused, std::nullopt},
        {"a folder", dir.path(), 100, FileLinks::Followed, std::nullopt},
        {"a link refused", link, 100, FileLinks::Refused, std::nullopt},
        {"a link followed", link, 100, FileLinks::Followed, "twelve bytes"},
        {"empty", dir.write("empty", ""), 0, FileLinks::Refused, ""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readWholeFile(c.path, c.limit, c.links), c.bytes);
    }
}

TEST(WholeFile, AWriteReplacesTheFileOwnerOnlyAndLeavesNoTemporaryFile) {
    testsupport::TempDir dir;
    std::string const file = dir.write("state", "old");
    ASSERT_TRUE(platform::writeFileAtomically(file, "new contents"));
    EXPECT_EQ(readWholeFile(file, 100), "new contents");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
    // A file where its folder should be: the write fails and the file stays.
    EXPECT_FALSE(platform::writeFileAtomically(file + "/below", "x"));
    EXPECT_EQ(readWholeFile(file, 100), "new contents");
}

}  // namespace
