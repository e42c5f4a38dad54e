// The social network as tests see it: a client that answers log-ins, queries, posts and
// dialogs from tables (the player's own row, friend rows, permissions, pages the player is a
// fan of), with knobs for failing or cancelling, damaged rows and held (slow) answers; and a
// stage that installs it as the maker of every agent's client, with user defaults, secure store
// and the SDK's wall clock of the test's own.
#pragma once

#include "platform/app/RunLoop.h"
#include "platform/services/SocialNetworkClient.h"
#include "support/ManualClock.h"
#include "support/TempDir.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// The fake's tables start with a token to look for in logs.
struct SocialNetworkTables : platform::SocialNetworkTables {
    SocialNetworkTables() { token = "tok-SECRET-4711"; }
};

enum class SocialOutcome { Complete, Cancel, Fail };

struct SocialRequestRecord {
    std::string method;
    platform::Value params;
    std::string httpMethod;
};

class FakeSocialNetworkClient : public platform::SocialNetworkClient {
public:
    // Now is the SDK's wall clock (for the session's expiry).
    FakeSocialNetworkClient(SocialNetworkTables& tables, std::function<double()> now);

    // Knobs.
    SocialOutcome loginOutcome = SocialOutcome::Complete;
    SocialOutcome dialogOutcome = SocialOutcome::Complete;
    // Requests touching these ("permissions", "user", "friend", "page_fan", or a method name)
    // fail; cancelled ones are cancelled.
    std::set<std::string> failing;
    std::set<std::string> cancelled;
    // Every query answers with damaged rows.
    bool malformed = false;
    // A table's answer given as it is, whatever the tables hold.
    std::map<std::string, platform::Value> answers;

    // What was asked.
    std::vector<SocialRequestRecord> requests;
    std::vector<SocialRequestRecord> dialogs;
    std::vector<std::vector<std::string>> authorizations;
    int logouts = 0;

    // Answers wait until the test delivers them: the next one, or all (with those they bring).
    size_t pendingAnswers() const { return m_pending.size(); }
    bool answerNext();
    void answerAll();

    std::optional<std::string> accessToken() const override { return m_token; }
    void setAccessToken(std::optional<std::string> token) override { m_token = std::move(token); }
    std::optional<double> expirationDate() const override { return m_expiry; }
    void setExpirationDate(std::optional<double> date) override { m_expiry = date; }
    bool isSessionValid() const override;
    void authorize(std::vector<std::string> const& permissions,
                   platform::SocialSessionDelegate* delegate) override;
    void logout(platform::SocialSessionDelegate* delegate) override;
    bool handleOpenURL(std::string const& url) override;
    void requestWithMethodName(std::string const& method, platform::Value const& params,
                               std::string const& httpMethod,
                               platform::SocialRequestDelegate* delegate) override;
    void dialog(std::string const& action, platform::Value const& params,
                platform::SocialDialogDelegate* delegate) override;
    void forgetDelegate(void const* delegate) override;
    std::shared_ptr<platform::SocialLoginButton> loginButton() override;

private:
    void later(void const* delegate, std::function<void()> task);

    SocialNetworkTables& m_tables;
    std::function<double()> m_now;
    std::optional<std::string> m_token;
    std::optional<double> m_expiry;
    std::deque<std::pair<void const*, std::function<void()>>> m_pending;
    std::set<void const*> m_forgotten;
    std::shared_ptr<platform::SocialLoginButton> m_button;
};

// Damaged rows of every kind a reader must survive.
platform::Value malformedSocialRows();
// Rows of the network's friend table, one per (user id, name).
platform::Value socialFriendRows(std::vector<std::pair<std::string, std::string>> const& friends);

// Makes every agent's client a fake over the tables, with the secure store in the folder, for
// the life of the object; the run loop and user defaults are the test's.
class SocialNetworkClients {
public:
    SocialNetworkClients(SocialNetworkTables& tables, std::function<double()> now,
                         std::string const& secureStoreFolder);
    ~SocialNetworkClients();
    SocialNetworkClients(SocialNetworkClients const&) = delete;
    SocialNetworkClients& operator=(SocialNetworkClients const&) = delete;

    // The client the last agent made; null before.
    FakeSocialNetworkClient* client() const { return m_client; }

private:
    FakeSocialNetworkClient* m_client = nullptr;
};

class SocialNetworkStage {
public:
    SocialNetworkStage();
    ~SocialNetworkStage();
    SocialNetworkStage(SocialNetworkStage const&) = delete;
    SocialNetworkStage& operator=(SocialNetworkStage const&) = delete;

    // The client the last agent made; null before.
    FakeSocialNetworkClient* client() const { return m_clients.client(); }
    // Runs the run loop's due timers after moving both clocks.
    void advanceSeconds(double seconds);

    TempDir dir;
    SocialNetworkTables tables;
    double now = 1700000000.0;
    ManualClock clock;
    platform::RunLoop loop{clock};

private:
    SocialNetworkClients m_clients{tables, [this] { return now; }, dir.file("Keychain")};
    std::string m_previousDefaults;
    platform::RunLoop* m_previousMain = nullptr;
};

}  // namespace testsupport
