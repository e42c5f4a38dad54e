// A social cache world for one test: caches, documents and secure-store folders of its own, the
// SDK's wall clock held by the test, a user record with the own backend id, and fresh server
// switches. Everything is put back at the end.
#pragma once

#include "platform/foundation/Paths.h"
#include "platform/services/SecureStore.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/CorvidState.h"
#include "sdk/social/QKMTX_TESSELData.h"
#include "support/TempDir.h"

#include <string>

namespace testsupport {

class SocialCacheWorld {
public:
    static constexpr double START = 1700000000.0;

    SocialCacheWorld() : m_previousFolders(platform::folders()), m_previousUser(mtxUserInfo) {
        platform::setFolders({std::string(), dir.file("Documents"), dir.file("Caches")});
        platform::SecureStore::setFolder(dir.file("Keychain"));
        SetTrackingWallClock([this] { return now; });
        user.m_QKUID = "50001";
        mtxUserInfo = &user;
        ReleaseCorvidState();
        installTesselData(nullptr);
    }
    ~SocialCacheWorld() {
        installTesselData(nullptr);
        ReleaseCorvidState();
        mtxUserInfo = m_previousUser;
        SetTrackingWallClock(nullptr);
        platform::SecureStore::setFolder(std::string());
        platform::setFolders(m_previousFolders);
    }
    SocialCacheWorld(SocialCacheWorld const&) = delete;
    SocialCacheWorld& operator=(SocialCacheWorld const&) = delete;

    std::string cacheFile() const { return dir.file("Caches/tesselCache"); }
    std::string storeFile() const { return dir.file("Keychain/secrets.plist"); }

    TempDir dir;
    double now = START;
    CoreUserInfo user;

private:
    platform::Folders m_previousFolders;
    CoreUserInfo* m_previousUser;
};

}  // namespace testsupport
