// The social-network connection: the record the game scene, the menu scene and the challenge
// screens read (the sign-in result and the player's friends there). It has no working platform
// side here: starting, showing, hiding, publishing and signing out do nothing and the player
// never reads as signed in; nothing in the system makes one.
#pragma once

#include "microedition/Display.h"
#include "microedition/Displayable.h"
#include "microedition/PreviousDisplayable.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class FBFriend {
public:
    FBFriend() = default;
    FBFriend(int64_t uid, std::string name, std::string picURL)
        : m_uid(uid), m_name(std::move(name)), m_picURL(std::move(picURL)) {}

    int64_t GetUID() const { return m_uid; }
    std::string const& GetName() const { return m_name; }
    std::string const& GetPicURL() const { return m_picURL; }

private:
    int64_t m_uid = 0;
    std::string m_name;
    std::string m_picURL;
};

class FBConnectionImpl;

class FBConnection : public midp::Displayable {
public:
    static constexpr int LOGIN_PENDING = 1;
    static constexpr int LOGIN_SUCCEEDED = 2;
    static constexpr int LOGIN_CANCELLED = 3;

    // A connection shown on the display when it logs in; its companion starts at once.
    explicit FBConnection(midp::Display* display);
    ~FBConnection() override;

    // Sign-in pending, then this connection becomes the display's current displayable.
    void login();
    void activate();
    // Gives the screen back to the displayable current before, when there is one.
    void deactivate();
    void loginSucceeded();
    void loginCanceled();
    bool isLoggedIn() const;
    // The signed-in user's social-network id; 0 while nobody is signed in (always here: the
    // platform side never signs in).
    long long getUserID() const { return isLoggedIn() ? m_userId.load() : 0; }
    void setUserID(long long id) { m_userId.store(id); }

    // The friend at the index; an empty friend for an index the list does not have.
    FBFriend const& GetFriend(int index) const;
    // Appends each friend's id, in list order.
    void GetFriendIDs(std::vector<long long>& ids) const;
    int GetLoginResult() const { return m_loginResult.load(); }
    // The friends the platform side reports (it never does here).
    void setFriends(std::vector<FBFriend> friends);

    FBConnectionImpl* getImpl() const { return m_impl; }

private:
    FBConnectionImpl* m_impl;
    midp::Display* m_display;
    midp::PreviousDisplayable m_previous;
    // Guards the friends: the platform side reports on the main thread, the scenes read on
    // the frame thread.
    mutable std::mutex m_lock;
    std::vector<FBFriend> m_friends;
    std::atomic<int> m_loginResult{0};
    std::atomic<long long> m_userId{0};
};

// The connection's platform side, inert here. Its state is process-wide, as on the device.
class FBConnectionImpl {
public:
    FBConnectionImpl() = default;
    // No dialog is ever made to release; the connection stops being served.
    ~FBConnectionImpl();
    FBConnectionImpl(FBConnectionImpl const&) = delete;
    FBConnectionImpl& operator=(FBConnectionImpl const&) = delete;

    // Keeps the connection, clears the signed-in and showing flags, picks the application's
    // identity from the "FacebookApplication" property, then starts the connection on the
    // main thread and waits.
    void init(FBConnection* connection);
    bool isLoggedIn() const { return m_loggedIn.load(); }
    bool isShowing() const { return m_showing.load(); }

    // Nothing happens here: the platform side does not exist.
    void startConnection() {}
    void show() {}
    void hide() {}
    void publishFeed(std::string const& /*story*/) {}
    void logout() {}
    void requestDidFailWithError() {}

    // The dialog's answers (never given here).
    void dialogDidSucceed();
    void dialogDidCancel();

    // The identity chosen at init: the live one for "live", else the test one. Each is a
    // setting of the bundle; a value that is not 32 lower-case hexadecimal digits is dropped.
    static std::string applicationKey();
    static bool hasApplicationSecret();

private:
    FBConnection* m_owner = nullptr;
    static std::atomic<FBConnection*> m_connection;
    static std::atomic<bool> m_loggedIn;
    static std::atomic<bool> m_showing;
    // Guards the identity.
    static std::mutex m_identityLock;
    static std::string m_APIKey;
    static std::string m_APISecret;
};
