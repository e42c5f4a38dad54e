// The contacts import: fetches the contact list of a web-mail account through the contacts
// client and hands it to the delegate (the session record) as GoogleUser records. The address
// and password go to the client for one fetch only; the agent keeps and logs neither.
// Main run loop only.
#pragma once

#include "sdk/social/GoogleUser.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class GoogleAgentDelegate {
public:
    virtual ~GoogleAgentDelegate() = default;
    virtual void contactsFetched(std::vector<GoogleUser> const& contacts) { (void)contacts; }
    virtual void contactsFetchedError() {}
};

class GoogleAgent {
public:
    static constexpr int MAX_RESULTS = 2000;

    GoogleAgent() = default;
    ~GoogleAgent() { *m_alive = false; }
    GoogleAgent(GoogleAgent const&) = delete;
    GoogleAgent& operator=(GoogleAgent const&) = delete;

    // Not kept alive by the agent.
    void setDelegate(GoogleAgentDelegate* delegate) { m_delegate = delegate; }
    GoogleAgentDelegate* delegate() const { return m_delegate; }

    // Both non-empty, or the delegate hears contactsFetchedError at once and nothing is fetched.
    void getContacts(std::string const& emailAddress, std::string const& password);

private:
    void contactsFetched(std::optional<platform::Value> const& entries,
                         std::optional<std::string> const& error);

    GoogleAgentDelegate* m_delegate = nullptr;
    // A fetch that ends after the agent has gone tells nobody.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
