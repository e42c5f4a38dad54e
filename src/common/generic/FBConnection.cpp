/*
 * Shows a Facebook login as a screen of the display and records how it ended. login marks the
 * result pending and puts the connection on the display; the dialog's answer reaches the static
 * handlers of FBConnectionImpl, which pass it to the connection, and that stores the outcome and
 * gives the previous screen back. The handlers find the connection through one static pointer, so
 * the connection made last receives the answers. The friend list and the application's key and
 * secret are each read and replaced under a lock.
 */
#include "generic/FBConnection.h"

#include "microedition/System.h"
#include "platform/app/RunLoop.h"

#include <algorithm>

namespace {

// A setting of the bundle when it is 32 lower-case hexadecimal digits, else empty.
std::string identitySetting(char const* name) {
    midp::ReferenceCountedPointer<midp::String> const value(
        midp::System::getProperty(midp::String::fromUTF8(name)));
    // A missing property counts as empty text, so it fails the length test like any malformed
    // value; callers need only test for empty.
    std::string const text = value ? value->toUTF8() : std::string();
    bool const wellFormed = text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
                                return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                            });
    return wellFormed ? text : std::string();
}

}  // namespace

// ---- FBConnection

FBConnection::FBConnection(midp::Display* display)
    : m_impl(new FBConnectionImpl()), m_display(display) {
    m_impl->init(this);
}

FBConnection::~FBConnection() {
    delete m_impl;
}

void FBConnection::login() {
    // Set before the screen is shown, so that an answer cannot be overwritten by the pending
    // state.
    m_loginResult.store(LOGIN_PENDING);
    activate();
}

void FBConnection::activate() {
    if (!m_display)
        return;
    // The earlier screen has to be noted before this one replaces it, or deactivate would have
    // nothing else to return to.
    m_previous.remember(m_display);
    m_display->setCurrent(this);
}

void FBConnection::deactivate() {
    m_previous.giveBack(true);
}

void FBConnection::loginSucceeded() {
    // Stored before the screen is given back, so whatever runs next already finds the outcome.
    m_loginResult.store(LOGIN_SUCCEEDED);
    deactivate();
}

void FBConnection::loginCanceled() {
    m_loginResult.store(LOGIN_CANCELLED);
    deactivate();
}

bool FBConnection::isLoggedIn() const {
    return m_impl && m_impl->isLoggedIn();
}

FBFriend const& FBConnection::GetFriend(int index) const {
    static FBFriend const none;
    std::lock_guard<std::mutex> guard(m_lock);
    if (index < 0 || static_cast<size_t>(index) >= m_friends.size())
        return none;
    return m_friends[static_cast<size_t>(index)];
}

void FBConnection::GetFriendIDs(std::vector<long long>& ids) const {
    std::lock_guard<std::mutex> guard(m_lock);
    // Appends; ids already in the caller's vector stay.
    for (FBFriend const& friendRecord : m_friends)
        ids.push_back(friendRecord.GetUID());
}

void FBConnection::setFriends(std::vector<FBFriend> friends) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_friends = std::move(friends);
}

// ---- FBConnectionImpl

std::atomic<FBConnection*> FBConnectionImpl::m_connection{nullptr};
std::atomic<bool> FBConnectionImpl::m_loggedIn{false};
std::atomic<bool> FBConnectionImpl::m_showing{false};
std::mutex FBConnectionImpl::m_identityLock;
std::string FBConnectionImpl::m_APIKey;
std::string FBConnectionImpl::m_APISecret;

FBConnectionImpl::~FBConnectionImpl() {
    // A dialog answer after the connection is gone must not reach it.
    FBConnection* mine = m_owner;
    // Clears the pointer only if it still names this owner; a newer connection that has taken it
    // over keeps it. The exchange writes the current value into its first argument on failure,
    // hence the local copy.
    m_connection.compare_exchange_strong(mine, nullptr);
}

void FBConnectionImpl::init(FBConnection* connection) {
    m_owner = connection;
    m_connection.store(connection);
    m_loggedIn.store(false);
    m_showing.store(false);
    midp::ReferenceCountedPointer<midp::String> const application(
        midp::System::getProperty(midp::String::fromUTF8("FacebookApplication")));
    // Only the exact text "live" selects the live settings; a missing property or any other value
    // selects the test ones.
    bool const live = application && application->toUTF8() == "live";
    {
        // Settings of the application, never written into the program or a log.
        std::lock_guard<std::mutex> guard(m_identityLock);
        m_APIKey = identitySetting(live ? "FacebookLiveAPIKey" : "FacebookTestAPIKey");
        m_APISecret = identitySetting(live ? "FacebookLiveAPISecret" : "FacebookTestAPISecret");
    }
    // Comes last, so the key and the secret are in place before startConnection runs.
    platform::runOnMain([this] { startConnection(); }, true);
}

void FBConnectionImpl::dialogDidSucceed() {
    // The pointer is null once the owner is destroyed; the answer is then dropped and only the
    // showing flag is reset.
    if (FBConnection* connection = m_connection.load())
        connection->loginSucceeded();
    m_showing.store(false);
}

void FBConnectionImpl::dialogDidCancel() {
    if (FBConnection* connection = m_connection.load())
        connection->loginCanceled();
    m_showing.store(false);
}

std::string FBConnectionImpl::applicationKey() {
    std::lock_guard<std::mutex> guard(m_identityLock);
    return m_APIKey;
}

bool FBConnectionImpl::hasApplicationSecret() {
    std::lock_guard<std::mutex> guard(m_identityLock);
    // Tells only whether a secret is held, without handing it out; a malformed setting was stored
    // as empty and gives false.
    return !m_APISecret.empty();
}
