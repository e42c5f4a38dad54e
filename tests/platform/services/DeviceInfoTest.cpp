// The device identifier kept beside the user defaults, and the device's descriptions.
#include "platform/foundation/SystemVersion.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/DeviceInfo.h"
#include "support/TempDir.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>

namespace {

int modeOf(std::string const& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
}

TEST(DeviceInfo, IdentifierIsKeptPerFolderInAnOwnerOnlyFile) {
    testsupport::TempDir one;
    testsupport::TempDir two;
    std::string const first = platform::deviceIdentifier(one.path());
    ASSERT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    // The same on the next run over the folder; another folder is another device.
    EXPECT_EQ(platform::deviceIdentifier(one.path()), first);
    EXPECT_NE(platform::deviceIdentifier(two.path()), first);
    EXPECT_EQ(modeOf(one.file("DeviceIdentifier")), 0600);
    // Loosened by someone, it is owner-only again on the next read.
    ::chmod(one.file("DeviceIdentifier").c_str(), 0644);
    EXPECT_EQ(platform::deviceIdentifier(one.path()), first);
    EXPECT_EQ(modeOf(one.file("DeviceIdentifier")), 0600);
}

TEST(DeviceInfo, IdentifierFollowsTheUserDefaultsFolder) {
    testsupport::TempDir folder;
    platform::UserDefaults::setStandardPath(folder.file("run/UserDefaults.plist"));
    std::string const id = platform::deviceIdentifier();
    EXPECT_EQ(id, platform::deviceIdentifier(folder.file("run")));
    EXPECT_EQ(modeOf(folder.file("run/DeviceIdentifier")), 0600);
}

TEST(DeviceInfo, DamagedOrUnusableFilesGiveANewIdOrNone) {
    testsupport::TempDir folder;
    folder.write("DeviceIdentifier", "not an identifier");
    std::string const id = platform::deviceIdentifier(folder.path());
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(platform::deviceIdentifier(folder.path()), id);
    // A folder that cannot be made (a file is in the way) keeps no identifier.
    folder.write("blocked", "x");
    EXPECT_EQ(platform::deviceIdentifier(folder.file("blocked") + "/inner"), "");
}

TEST(DeviceInfo, DescribesTheMachine) {
    EXPECT_FALSE(platform::machineModel().empty());
    EXPECT_EQ(platform::systemName(), "Linux");
    EXPECT_FALSE(platform::deviceName().empty());
    EXPECT_NE(platform::systemVersion(), "0");
}

}  // namespace
