// The social layer's account, friends and avatar servers as the SDK's account module speaks to
// them. The account endpoints ("/user/api/…", JSON) join the backend fake's user server, so the
// backend ids it hands out are the accounts' ids there and its encrypted-token request answers
// with an account's token; the friends ("/friends/…") and avatar ("/avatar/…") servers speak
// XML on ports of their own. Each endpoint is a row of one table (method, path, handler over
// the shared state); knobs and request logs are the loopback servers' own, per endpoint name.
// Sign-in gives an encrypted token; that token buys an auth token ("/authtoken/…") that lapses
// after 1200 s on the given clock and that every friends and avatar request, and the user
// requests that carry one, must present. Passwords and tokens are kept only as digests where
// they are saved, and no request log line of the fake's own holds them.
#pragma once

#include "peers/BackendFake.h"
#include "peers/Outbox.h"
#include "platform/app/Clock.h"
#include "support/LoopbackServer.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace peers {

class AccountFake {
public:
    // How long an auth token lasts, in seconds of the fake's clock.
    static constexpr int AUTH_TOKEN_LIFETIME = 1200;
    static constexpr char AUTH_TOKEN_PREFIX[] = "/authtoken/";
    static constexpr char DEFAULT_GALLERY[] = "gallery.name.tesselmobile";

    // The user server's "resultCode" refusals (the registration screens know most of them).
    static constexpr int MISSING_FIELD = -10001;
    static constexpr int BAD_TOKEN = -20001;  // auth or encrypted token unknown or lapsed
    static constexpr int WRONG_PASSWORD = -20017;
    static constexpr int FACEBOOK_OPTIN_NOT_FETCHED = -20020;
    static constexpr int UNKNOWN_USER = -20022;
    static constexpr int NAME_TAKEN = -20049;
    static constexpr int NAME_NOT_ALLOWED = -20052;
    static constexpr int EMAIL_INVALID = -20053;
    static constexpr int EMAIL_TAKEN = -20056;
    static constexpr int PASSWORD_RESTRICTIONS = -20060;
    static constexpr int PASSWORD_SPACES = -20062;
    static constexpr int BIRTH_DATE_REQUIRED = -20064;
    static constexpr int TERMS_NOT_ACCEPTED = -20068;
    static constexpr int BAD_VALUE = -10002;
    // The friends and avatar servers' error element codes.
    static constexpr int XML_BAD_TOKEN = 22001;
    static constexpr int XML_UNKNOWN_USER = 22002;
    static constexpr int XML_NO_INVITATION = 22003;
    static constexpr int XML_NOT_FRIENDS = 22004;
    static constexpr int XML_BAD_VALUE = 22005;
    static constexpr int XML_BLOCKED = 22011;  // inviting a user one has blocked
    static constexpr int XML_UNKNOWN_GALLERY = 23001;
    static constexpr int XML_UNKNOWN_AVATAR = 23002;

    struct Account {
        uint64_t id = 0;        // the account id ("quarryId"); given out when 0
        std::string backendId;  // the backend's user id ("uid"); empty for an account-only one
        std::string email;
        std::string password;  // taken by addAccount and kept only as a salted digest
        std::string userName;
        std::string displayName;
        std::string socialId;  // the social network's user id ("facebookId")
    };
    struct Report {
        uint64_t from = 0;
        uint64_t target = 0;
        std::string message;
        std::string country;
        std::string language;
    };

    // Adds the user-server rows to backend, which must not have started yet; the fake's
    // state outlives this object for as long as the backend keeps those rows.
    explicit AccountFake(BackendFake& backend,
                         platform::Clock const& clock = platform::Clock::system());
    ~AccountFake();
    AccountFake(AccountFake const&) = delete;
    AccountFake& operator=(AccountFake const&) = delete;

    // The friends and avatar servers (0: any free port); false with the reason when one
    // cannot listen.
    bool start(int friendsPort = 0, int avatarPort = 0);
    std::string const& startFailure() const { return m_startFailure; }
    testsupport::LoopbackServer& friends() { return m_friends; }
    testsupport::LoopbackServer& avatar() { return m_avatar; }

    // An endpoint's knobs, on whichever server serves it. Endpoints are named after the last
    // word of their path ("authenticateUser", "inviteFriend", "pendingfriends", "friendIds",
    // "visibility", "frontend", …) except "setVisibility" (its POST), "friendVisibility",
    // "galleryAvatars", "userAvatars", "setAvatar" and "picture" (the pictures' links).
    void setKnobs(std::string const& endpoint, testsupport::Knobs knobs);
    // The server that answers the endpoint (named as for setKnobs); the backend for a name
    // not in the fake's table, which the backend fake serves itself.
    testsupport::LoopbackServer& serverOf(std::string const& endpoint);
    // A knob that answers with a complete, empty body.
    static testsupport::Knobs emptyBody();

    // State a test or skyvault-peers sets up. Returns the account id.
    uint64_t addAccount(Account account);
    void befriend(uint64_t a, uint64_t b);
    void invite(uint64_t from, uint64_t to, std::string comment = {});
    void block(uint64_t who, uint64_t blocked);
    // A gallery of count avatars (pictures drawn by the fake); returns the gallery id.
    int addGallery(std::string const& name, std::string const& text, int count);
    void setAvatarOf(uint64_t account, int avatarId);
    // The leaderboard fake's users (its saveState's "users") as accounts, the default gallery
    // with an avatar for each, and a welcome for every account registered from now on: the
    // first two are its friends and the third has invited it.
    void seedRivals(nlohmann::json const& leaderboardUsers);

    // What the servers were told.
    std::vector<uint64_t> friendsOf(uint64_t account) const;
    std::vector<Report> reports() const;
    // One mail per password request, to the account's address; it names the account, never a
    // password.
    Outbox& passwordMails();
    std::string encryptedTokenOf(uint64_t account) const;

    // Accounts, friendships, invitations, blocks, privacy, galleries and reports (no tokens in
    // the clear, no passwords), for skyvault-peers.
    nlohmann::json saveState() const;
    void loadState(nlohmann::json const& state);

    struct Store;

private:
    // A server whose refusals are the error element.
    class XmlServer : public testsupport::LoopbackServer {
    public:
        XmlServer();
        ~XmlServer() override { stop(); }
    };

    // The server of the fake's own endpoint; null for a name not in its table.
    testsupport::LoopbackServer* rowServer(std::string const& endpoint);

    std::shared_ptr<Store> m_store;
    XmlServer m_friends;
    XmlServer m_avatar;
    BackendFake& m_backend;
    std::string m_startFailure;
};

}  // namespace peers
