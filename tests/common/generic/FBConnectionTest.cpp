/*
 * Checks that a login puts the connection on the screen until its dialog answers and then gives
 * the screen back, that friends are read by index, and that the application key follows
 * Info.plist. The fixture starts with a display already showing a game canvas, so each test knows
 * which screen must return. Settings travel through a file: they are written to the bundle,
 * reloaded, and only then is a connection built.
 */
#include "generic/FBConnection.h"

#include "microedition/iphone/DisplayIPhone.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/PropertyList.h"
#include "support/GameFolders.h"
#include "support/PlainCanvas.h"

#include <gtest/gtest.h>

using midp::ReferenceCountedPointer;

namespace {

class FBConnectionTest : public testing::Test {
protected:
    // Starts from an empty Info.plist and makes the game canvas current, the screen that a
    // finished login must restore.
    FBConnectionTest() {
        writeInfo({});
        display->showNotify();
        display->setCurrent(game);
    }
    // Takes the current canvas off the display while both still exist, since members are destroyed
    // only after this body.
    ~FBConnectionTest() override { display->setCurrent(nullptr); }

    // Replaces the whole file, so a key left out of the entries is gone afterwards. The reload
    // makes the new content count.
    void writeInfo(std::vector<std::pair<char const*, char const*>> const& entries) {
        platform::Value info = platform::Value::dictionary();
        for (auto const& [key, value] : entries)
            info.set(key, value);
        platform::writePropertyList(folders.bundle().file("Info.plist"), info,
                                    platform::PropertyListFormat::Xml);
        platform::reloadBundleInfo();
    }

    testsupport::GameFolders folders;
    ReferenceCountedPointer<midp::DisplayIPhone> display{
        new midp::DisplayIPhone(768, 1024, nullptr)};
    ReferenceCountedPointer<testsupport::PlainCanvas> game{new testsupport::PlainCanvas()};
};

TEST_F(FBConnectionTest, LoginWaitsForTheDialogAndGivesTheScreenBack) {
    ReferenceCountedPointer<FBConnection> connection(new FBConnection(display));
    EXPECT_EQ(connection->GetLoginResult(), 0);
    EXPECT_FALSE(connection->isLoggedIn());

    connection->login();
    EXPECT_EQ(connection->GetLoginResult(), FBConnection::LOGIN_PENDING);
    EXPECT_EQ(display->getCurrent(), connection.get());
    // The test plays the dialog's part by calling its callbacks; until one arrives the result
    // stays pending.
    connection->getImpl()->dialogDidCancel();
    EXPECT_EQ(connection->GetLoginResult(), FBConnection::LOGIN_CANCELLED);
    EXPECT_EQ(display->getCurrent(), game.get());

    connection->login();
    connection->getImpl()->dialogDidSucceed();
    EXPECT_EQ(connection->GetLoginResult(), FBConnection::LOGIN_SUCCEEDED);
    EXPECT_EQ(display->getCurrent(), game.get());
    EXPECT_FALSE(connection->isLoggedIn());  // the platform side never signs in here
    EXPECT_FALSE(connection->getImpl()->isShowing());

    connection->deactivate();  // nothing to go back to
    EXPECT_EQ(display->getCurrent(), game.get());
}

TEST_F(FBConnectionTest, FriendsReadInListOrderAndOutOfRangeIsEmpty) {
    ReferenceCountedPointer<FBConnection> connection(new FBConnection(display));
    connection->setFriends({{1001, "Ana", "https://example.com/a.png"}, {1002, "Ben", ""}});
    // Starts with one entry to show that GetFriendIDs appends and does not clear the vector.
    std::vector<long long> ids{7};
    connection->GetFriendIDs(ids);
    EXPECT_EQ(ids, (std::vector<long long>{7, 1001, 1002}));
    EXPECT_EQ(connection->GetFriend(1).GetName(), "Ben");
    EXPECT_EQ(connection->GetFriend(0).GetPicURL(), "https://example.com/a.png");
    // With two friends only 0 and 1 are valid; 2 and -1 give an empty friend with UID 0.
    EXPECT_EQ(connection->GetFriend(2).GetUID(), 0);
    EXPECT_EQ(connection->GetFriend(-1).GetName(), "");
}

TEST_F(FBConnectionTest, TheIdentityComesFromTheSettingsTheApplicationPropertyPicks) {
    char const* const live = "0123456789abcdef0123456789abcdef";
    char const* const test = "fedcba9876543210fedcba9876543210";
    struct Case {
        char const* application;
        char const* key;
    };
    // Only "live" picks the live pair; another word or no property at all falls to the test pair.
    Case const cases[] = {{"live", live}, {"staging", test}, {nullptr, test}};
    for (Case const& c : cases) {
        std::vector<std::pair<char const*, char const*>> entries{
            {"FacebookLiveAPIKey", live},
            {"FacebookLiveAPISecret", live},
            {"FacebookTestAPIKey", test},
            {"FacebookTestAPISecret", "not-a-secret"}};
        if (c.application)
            entries.push_back({"FacebookApplication", c.application});
        writeInfo(entries);
        ReferenceCountedPointer<FBConnection> connection(new FBConnection(display));
        EXPECT_EQ(FBConnectionImpl::applicationKey(), c.key)
            << (c.application ? c.application : "none");
        // A secret that is no 32 hexadecimal digits is dropped.
        EXPECT_EQ(FBConnectionImpl::hasApplicationSecret(), std::string(c.key) == live);
    }
}

}  // namespace
