#include "support/PylonPeer.h"

#include "generic/PylonConfig.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"
#include "platform/services/DeviceInfo.h"

#include <gtest/gtest.h>

#include <atomic>

namespace testsupport {

namespace {

std::atomic<int64_t> g_now{1'700'000'000};

int64_t manualNow() {
    return g_now.load();
}

}  // namespace

PylonPeer::PylonPeer(std::string const& urlSuffix) : m_fake(m_outbox) {
    platform::UserDefaults::setStandardPath(m_defaults.file("UserDefaults.plist"));
    EXPECT_TRUE(m_fake.start()) << m_fake.startFailure();
    setServiceURL(m_fake.url("") + urlSuffix);
}

PylonPeer::~PylonPeer() {
    m_fake.stop();
    platform::reloadBundleInfo();
}

void PylonPeer::setServiceURL(std::string const& url) {
    m_url = url;
    platform::Value info = platform::Value::dictionary();
    info.set("PylonURL", url);
    info.set("PylonGameName", GAME_NAME);
    info.set("PylonGameNameShort", GAME_NAME_SHORT);
    info.set("PylonPlatform", PLATFORM);
    info.set("CFBundleVersion", VERSION);
    info.set("QKSellID", SELL_ID);
    platform::writePropertyList(m_folders.bundle().file("Info.plist"), info,
                                platform::PropertyListFormat::Xml);
    platform::reloadBundleInfo();
}

std::string PylonPeer::deviceId() const {
    return platform::deviceIdentifier();
}

std::string PylonPeer::addDevicePlayer(std::string const& displayName) {
    return m_fake.addUser({"", displayName, deviceId(), "", "", ""});
}

std::string PylonPeer::addPlayer(std::string const& displayName, std::string const& socialId) {
    static std::atomic<int> next{1};
    std::string const device = "RIVAL" + std::to_string(next++);
    return m_fake.addUser({"", displayName, device, socialId, "", ""});
}

midp::SafeReferenceCountedPointer<Pylon::Token> PylonPeer::session(std::string const& pylonId) {
    midp::SafeReferenceCountedPointer<Pylon::Token> token(new Pylon::Token(pylonId, ""));
    EXPECT_EQ(finished(token), Pylon::RESULT_DONE);
    return token;
}

std::vector<PeerRequest> PylonPeer::requestsTo(std::string const& pathPrefix) const {
    std::vector<PeerRequest> matching;
    for (PeerRequest& request : m_fake.requests()) {
        if (request.path.rfind(pathPrefix, 0) == 0)
            matching.push_back(std::move(request));
    }
    return matching;
}

PylonClock::PylonClock() {
    Pylon::setTimeSource(manualNow);
}

PylonClock::~PylonClock() {
    Pylon::setTimeSource(nullptr);
}

void PylonClock::set(int64_t seconds) {
    g_now.store(seconds);
}

void PylonClock::advance(int64_t seconds) {
    g_now.fetch_add(seconds);
}

}  // namespace testsupport
