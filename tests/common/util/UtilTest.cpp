/*
 * Checks that the free-byte count follows the documents folder's file system unless an override is
 * set.
 */
#include "platform/services/FreeSpace.h"
#include "support/GameFolders.h"
#include "util/util.h"

#include <gtest/gtest.h>

TEST(Util, FreeBytesAreThoseOfTheDocumentsFileSystem) {
    testsupport::GameFolders folders;
    EXPECT_GT(Util::getFreeFSBytes(), 0u);
    // The second path is the documents folder; it does not exist, so the count falls to 0.
    platform::setFolders({folders.bundle().path(), "/nonexistent/documents", ""});
    EXPECT_EQ(Util::getFreeFSBytes(), 0u);
}

TEST(Util, FreeBytesCanBeSetForARun) {
    testsupport::GameFolders folders;
    platform::setFreeSpaceOverride(0x4FFFFF);
    EXPECT_EQ(Util::getFreeFSBytes(), 0x4FFFFFu);
    platform::setFreeSpaceOverride(std::nullopt);
    EXPECT_GT(Util::getFreeFSBytes(), 0u);
}
