/*
 * Points the leaderboard client at a running fake by writing the fake's address into the bundle's
 * Info.plist. Both constructors note the user-defaults path, move it to a temporary file, number
 * and start the fake, then publish its address; the destructor stops the fake and puts the path
 * back. In between, a case adds users to the fake, opens sessions and looks through the requests
 * it received. PylonClock works apart from this and replaces the client's time source with one
 * process-wide count.
 */
#include "support/PylonPeer.h"

#include "generic/PylonConfig.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"
#include "platform/services/DeviceInfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <optional>

namespace testsupport {

namespace {

// Atomic, so a read on another thread stays well defined while the test moves the time.
std::atomic<int64_t> g_now{1'700'000'000};

int64_t manualNow() {
    return g_now.load();
}

// The shared bundle a linked bundle folder stands for, as a folder of links to its files.
void unfoldLinkedBundle(std::filesystem::path const& bundle) {
    std::error_code error;
    if (!std::filesystem::is_symlink(bundle, error))
        return;
    // The target is read before the link goes; remove takes away the link itself and leaves the
    // shared folder as it was.
    std::filesystem::path const shared = std::filesystem::read_symlink(bundle, error);
    std::filesystem::remove(bundle, error);
    std::filesystem::create_directory(bundle, error);
    for (auto const& entry : std::filesystem::directory_iterator(shared, error)) {
        // Copied, not linked, because setServiceURL rewrites this file and a write through a link
        // would land in the shared one.
        if (entry.path().filename() == "Info.plist")
            std::filesystem::copy_file(entry.path(), bundle / "Info.plist", error);
        else
            std::filesystem::create_symlink(entry.path(), bundle / entry.path().filename(), error);
    }
    EXPECT_FALSE(error) << "the bundle folder " << bundle << " could not be unfolded";
}

// Each fake of a process gives out ids of its own range: the game's user and stat caches
// outlive a test, and a second fake's "1001" would find the first one's record.
uint64_t nextFirstId() {
    static std::atomic<uint64_t> fakes{0};
    // The first fake starts at 1001, the second at 101001, the third at 201001; the ranges stay
    // apart up to 100,000 ids per fake.
    return 1001 + 100'000 * fakes.fetch_add(1);
}

}  // namespace

PylonPeer::PylonPeer(std::string const& urlSuffix)
    : m_ownFolders(std::make_unique<GameFolders>()),
      m_folders(m_ownFolders.get()),
      m_fake(m_outbox) {
    m_previousDefaults = platform::UserDefaults::standard().path();
    platform::UserDefaults::setStandardPath(m_defaults.file("UserDefaults.plist"));
    m_fake.setFirstId(nextFirstId());
    EXPECT_TRUE(m_fake.start()) << m_fake.startFailure();
    // Comes last because the port is known only once the fake has started.
    setServiceURL(m_fake.url("") + urlSuffix);
}

PylonPeer::PylonPeer(GameFolders const& folders) : m_folders(&folders), m_fake(m_outbox) {
    m_previousDefaults = platform::UserDefaults::standard().path();
    platform::UserDefaults::setStandardPath(m_defaults.file("UserDefaults.plist"));
    unfoldLinkedBundle(folders.bundle().path());
    m_fake.setFirstId(nextFirstId());
    EXPECT_TRUE(m_fake.start()) << m_fake.startFailure();
    setServiceURL(m_fake.url(""));
}

PylonPeer::~PylonPeer() {
    m_fake.stop();
    // Done while m_defaults still exists, since members are destroyed after this body.
    platform::UserDefaults::setStandardPath(m_previousDefaults);
    platform::reloadBundleInfo();
}

void PylonPeer::setServiceURL(std::string const& url) {
    m_url = url;
    std::string const file = m_folders->bundle().file("Info.plist");
    std::optional<platform::Value> kept = platform::readPropertyList(file);
    // A missing file, or one whose root is no dictionary, starts from an empty dictionary;
    // otherwise the keys not set below survive.
    platform::Value info =
        kept && kept->asDictionary() ? std::move(*kept) : platform::Value::dictionary();
    info.set("PylonURL", url);
    info.set("PylonGameName", GAME_NAME);
    info.set("PylonGameNameShort", GAME_NAME_SHORT);
    info.set("PylonPlatform", PLATFORM);
    info.set("CFBundleVersion", VERSION);
    info.set("QKSellID", SELL_ID);
    platform::writePropertyList(file, info, platform::PropertyListFormat::Xml);
    platform::reloadBundleInfo();
}

std::string PylonPeer::deviceId() const {
    return platform::deviceIdentifier();
}

std::string PylonPeer::addDevicePlayer(std::string const& displayName) {
    return m_fake.addUser({"", displayName, deviceId(), "", "", ""});
}

std::string PylonPeer::addPlayer(std::string const& displayName, std::string const& socialId) {
    // Shared by every PylonPeer in the process, so rivals become RIVAL1, RIVAL2 and so on without
    // a repeat.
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
        // A starts-with test: "/users" also takes "/users/1001", and an empty prefix takes every
        // request.
        if (request.path.rfind(pathPrefix, 0) == 0)
            matching.push_back(std::move(request));
    }
    return matching;
}

std::string bodyValue(PeerRequest const& request, std::string const& key) {
    std::string const start = key + "=";
    size_t from = 0;
    while (from < request.body.size()) {
        size_t end = request.body.find('\n', from);
        if (end == std::string::npos)
            end = request.body.size();
        // Compared only at line starts, so key "b" does not match a line "ab=1". In "a=1\nb=2" the
        // second line starts at 4 and ends at 7, which gives one character, "2". The first match
        // wins, and an empty value looks the same as an absent key.
        if (request.body.compare(from, start.size(), start) == 0)
            return request.body.substr(from + start.size(), end - from - start.size());
        from = end + 1;
    }
    return {};
}

PylonClock::PylonClock() {
    // The count is not reset here: a later clock goes on from the last value, so call set where a
    // case needs a given time.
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
