// The secure store: named secrets in an owner-only file in an owner-only folder, written whole;
// a damaged store reads empty and is rewritten.
#include "platform/foundation/PropertyList.h"
#include "platform/services/SecureStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using platform::SecureStore;
using testsupport::TempDir;

// Points the store at a fresh folder for each test. The folder setting is static, so the
// destructor changes it back, and does so before the dir member is destroyed and its folder with
// it.
class SecureStoreTest : public testing::Test {
protected:
    SecureStoreTest() { SecureStore::setFolder(dir.file("Keychain")); }
    ~SecureStoreTest() override { SecureStore::setFolder(std::string()); }
    std::string file() const { return dir.file("Keychain/secrets.plist"); }
    TempDir dir;
};

// Gives the permission bits, or 0 when the file can't be examined, which matches neither of the
// modes expected below.
mode_t modeOf(std::string const& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

TEST_F(SecureStoreTest, SecretsPersistOwnerOnly) {
    EXPECT_FALSE(SecureStore::secret("a"));
    ASSERT_TRUE(SecureStore::setSecret("a", std::string("one")));
    ASSERT_TRUE(SecureStore::setSecret("b", std::string("two")));
    EXPECT_EQ(SecureStore::secret("a"), "one");
    EXPECT_EQ(modeOf(file()), 0600u);
    EXPECT_EQ(modeOf(dir.file("Keychain")), 0700u);
    // Storing nullopt removes the secret of that name, and the other secret must survive the
    // rewrite of the file.
    ASSERT_TRUE(SecureStore::setSecret("a", std::nullopt));
    EXPECT_FALSE(SecureStore::secret("a"));
    EXPECT_EQ(SecureStore::secret("b"), "two");
}

TEST_F(SecureStoreTest, DamagedStoreReadsEmptyAndIsRewrittenWhole) {
    // Three kinds of damage: bytes that don't parse, a valid list whose root is text instead of a
    // dictionary, and a dictionary whose value for "a" is a number instead of text.
    std::string const damaged[] = {
        "not a property list",
        *platform::serializePropertyList(platform::Value("text"),
                                         platform::PropertyListFormat::Binary),
        *platform::serializePropertyList(
            platform::Value(platform::Value::Dictionary{{"a", int64_t{5}}}),
            platform::PropertyListFormat::Binary),
    };
    for (std::string const& bytes : damaged) {
        dir.write("Keychain/secrets.plist", bytes);
        EXPECT_FALSE(SecureStore::secret("a"));
        // Nothing has been stored since the damaged bytes were written, so the empty dictionary
        // found here was put there by the read above.
        std::optional<platform::Value> const rewritten =
            platform::parsePropertyList(testsupport::readFile(file()), "test");
        ASSERT_TRUE(rewritten);
        EXPECT_EQ(*rewritten, platform::Value::dictionary());
        ASSERT_TRUE(SecureStore::setSecret("b", std::string("two")));
        EXPECT_EQ(SecureStore::secret("b"), "two");
    }
}

TEST_F(SecureStoreTest, DefaultFolderIsBesideTheUserDefaults) {
    SecureStore::setFolder(std::string());
    EXPECT_NE(SecureStore::folder().find("Keychain"), std::string::npos);
}

}  // namespace
