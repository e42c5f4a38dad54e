// The web-mail contacts service as tests see it: accounts (address, password, contact entries)
// served a page at a time and followed to the end or the query's limit, with knobs for a
// failing fetch, damaged entries and held (slow) answers. Installed as the process's contacts
// client for the life of the object.
#pragma once

#include "platform/services/ContactsClient.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

struct ContactsAccount {
    std::string password;
    // Entry rows as the client hands them on.
    platform::Value entries = platform::Value::array();
};

// One entry row: a title, e-mail addresses and phone numbers ({text, primary}), a gender.
platform::Value contactEntry(std::string const& title,
                             std::vector<std::pair<std::string, bool>> const& emails,
                             std::vector<std::pair<std::string, bool>> const& phones = {},
                             std::optional<std::string> const& gender = std::nullopt);

class FakeContactsClient : public platform::ContactsClient {
public:
    FakeContactsClient();
    ~FakeContactsClient() override;
    FakeContactsClient(FakeContactsClient const&) = delete;
    FakeContactsClient& operator=(FakeContactsClient const&) = delete;

    std::map<std::string, ContactsAccount> accounts;
    // Knobs.
    int pageSize = 25;
    bool failing = false;
    bool malformed = false;

    // What was asked: the query and the user name (never the password) of each fetch, and how
    // many pages were read for it.
    std::vector<platform::ContactsQuery> queries;
    std::vector<std::string> userNames;
    int pagesRead = 0;
    // True while a fetch's credentials are held (from the ask until its answer).
    bool holdsCredentials() const { return !m_pending.empty(); }

    size_t pendingAnswers() const { return m_pending.size(); }
    void answerAll();

    void fetchFeed(platform::ContactsQuery const& query, platform::ContactsCredentials credentials,
                   platform::ContactsCompletion completion) override;

private:
    struct Pending {
        platform::ContactsQuery query;
        platform::ContactsCredentials credentials;
        platform::ContactsCompletion completion;
    };
    void answer(Pending& pending);

    std::deque<Pending> m_pending;
};

}  // namespace testsupport
