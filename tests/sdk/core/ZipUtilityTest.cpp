// The zip member reader over archives made by the content writer: lookups by name and by
// position, and the damaged or oversized members it refuses.
#include "sdk/core/ZipUtility.h"

#include "content/ZipWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::vector<uint8_t> bytesOf(std::string const& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The braces give a member's name, its bytes, whether it is deflated, and an optional size to
// declare in place of the real one. The check is an EXPECT because ASSERT returns without a value
// and cannot be used in a function that returns one.
std::vector<uint8_t> archiveOf(std::vector<content::ZipMember> const& members) {
    content::FileBytes file = content::writeZip(members);
    EXPECT_TRUE(file) << file.error;
    return file.bytes;
}

// Built once, on the first call, and shared by the tests as a const reference; a test that wants
// other bytes takes a copy. The order matters: the lookups by position rely on Pack/Level.bin at 0
// and readme.txt at 2.
std::vector<uint8_t> const& threeMembers() {
    static std::vector<uint8_t> const archive = archiveOf({
        {"Pack/Level.bin", bytesOf(std::string(10000, 'L')), true, {}},
        {"empty.txt", {}, false, {}},
        {"readme.txt", bytesOf("stored text"), false, {}},
    });
    return archive;
}

TEST(ZipUtility, MembersAreFoundByNameWithoutRegardToCase) {
    struct Case {
        char const* name;
        std::optional<std::string> expected;
    };
    // Case is ignored but the folder is part of the name, so Level.bin alone does not find
    // Pack/Level.bin.
    Case const cases[] = {
        {"Pack/Level.bin", std::string(10000, 'L')},
        {"pack/LEVEL.BIN", std::string(10000, 'L')},
        {"README.TXT", std::string("stored text")},
        // An empty member is empty bytes, not none.
        {"empty.txt", std::string()},
        {"missing.txt", std::nullopt},
        {"Level.bin", std::nullopt},
    };
    for (Case const& c : cases) {
        ZipUtil zip;
        std::optional<std::vector<uint8_t>> const data = zip.GetFileData(threeMembers(), c.name);
        // This has to stop the test on a mismatch, because the expected value is dereferenced
        // below whenever data came back.
        ASSERT_EQ(data.has_value(), c.expected.has_value()) << c.name;
        if (data) {
            EXPECT_EQ(std::string(data->begin(), data->end()), *c.expected) << c.name;
        }
        // A lookup opens and closes the archive itself, so no handle stays behind whether the
        // member was found or not.
        EXPECT_EQ(zip.zipFile(), nullptr) << c.name;
    }
}

TEST(ZipUtility, AMissingNameIsLoggedWithTheName) {
    ZipUtil zip;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(zip.GetFileData(threeMembers(), "gone.bin"));
    EXPECT_NE(
        testing::internal::GetCapturedStderr().find("Unable to locate file gone.bin in archive"),
        std::string::npos);
}

TEST(ZipUtility, PositionsWalkTheDirectoryAndEndPastTheLastMember) {
    ZipUtil zip;
    std::optional<std::vector<uint8_t>> const first = zip.GetFileData(threeMembers(), 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), 10000u);
    // The flag is read through the class, so it is shared by all ZipUtil objects rather than kept
    // for one archive.
    EXPECT_FALSE(ZipUtil::endOfFile());
    std::optional<std::vector<uint8_t>> const third = zip.GetFileData(threeMembers(), 2);
    ASSERT_TRUE(third);
    EXPECT_EQ(std::string(third->begin(), third->end()), "stored text");

    // The members sit at 0, 1 and 2, so 3 is the first position past the end: it gives none and
    // sets the flag.
    EXPECT_FALSE(zip.GetFileData(threeMembers(), 3));
    EXPECT_TRUE(ZipUtil::endOfFile());
    EXPECT_EQ(zip.zipFile(), nullptr);
    EXPECT_FALSE(zip.GetFileData(threeMembers(), -1));
    // Opening again clears the flag.
    EXPECT_TRUE(zip.CreateAndOpenFile(threeMembers()));
    EXPECT_FALSE(ZipUtil::endOfFile());
    EXPECT_TRUE(zip.CloseAndDeleteFile());
    // The first close released the archive, so a second one has nothing to close and reports
    // false.
    EXPECT_FALSE(zip.CloseAndDeleteFile());
}

TEST(ZipUtility, BytesThatAreNoArchiveGiveNoneWithoutALogLine) {
    std::vector<uint8_t> archive = threeMembers();
    // Cut before its central directory ends.
    std::vector<uint8_t> const cut(archive.begin(), archive.begin() + archive.size() / 2);
    // An empty input, one with a local header's signature but nothing valid after it, and a real
    // archive without its end, where a zip keeps its directory.
    std::vector<std::vector<uint8_t>> const inputs = {{}, bytesOf("PK\x03\x04 not a zip"), cut};
    for (std::vector<uint8_t> const& bytes : inputs) {
        ZipUtil zip;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(zip.CreateAndOpenFile(bytes));
        EXPECT_FALSE(zip.GetFileData(bytes, "readme.txt"));
        EXPECT_FALSE(zip.GetFileData(bytes, 0));
        // Unlike a name missing from a good archive, which is logged, bytes that cannot be opened
        // stay silent in all three calls.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(zip.zipFile(), nullptr);
    }
}

TEST(ZipUtility, OversizedAndMisdeclaredMembersAreRefused) {
    std::string const text(5000, 'x');
    struct Case {
        char const* what;
        bool deflated;
        std::optional<uint32_t> declared;
        size_t maxBytes;
        bool readable;
    };
    // The text is 5000 bytes. A cap of 5000 lets it through and 4999 does not, so the cap is
    // inclusive. A member declaring one byte more than kMaxMemberBytes is refused although it
    // holds only 5000. The rest stay under the cap but declare 4000 or 6000, and a difference
    // either way is refused, stored or deflated.
    Case const cases[] = {
        {"at the cap", true, {}, 5000, true},
        {"past the pack size", true, {}, 4999, false},
        {"declared past the default cap", false, uint32_t(ZipUtil::kMaxMemberBytes + 1),
         ZipUtil::kMaxMemberBytes, false},
        {"inflates past its declared size", true, 4000u, ZipUtil::kMaxMemberBytes, false},
        {"stored past its declared size", false, 4000u, ZipUtil::kMaxMemberBytes, false},
        {"shorter than declared", true, 6000u, ZipUtil::kMaxMemberBytes, false},
    };
    for (Case const& c : cases) {
        std::vector<uint8_t> const archive =
            archiveOf({{"a.bin", bytesOf(text), c.deflated, c.declared}});
        ZipUtil zip;
        std::optional<std::vector<uint8_t>> const byName =
            zip.GetFileData(archive, "a.bin", c.maxBytes);
        EXPECT_EQ(byName.has_value(), c.readable) << c.what;
        // The lookup by position must come to the same verdict as the one by name.
        EXPECT_EQ(zip.GetFileData(archive, 0, c.maxBytes).has_value(), c.readable) << c.what;
        if (byName) {
            EXPECT_EQ(std::string(byName->begin(), byName->end()), text);
        }
    }
}

TEST(ZipUtility, ADamagedMemberChecksumIsRefused) {
    // The member is stored, not deflated, so a changed byte alters only the content and leaves
    // nothing to fail while inflating.
    std::vector<uint8_t> archive = archiveOf({{"a.txt", bytesOf("abcdef"), false, {}}});
    // The stored bytes follow the 30-byte local header and the 5-byte name.
    archive[35] = 'z';
    ZipUtil zip;
    EXPECT_FALSE(zip.GetFileData(archive, "a.txt"));
}

}  // namespace
