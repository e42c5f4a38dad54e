/*
 * Holds every contacts fetch in a queue until the test calls answerAll, then checks the
 * credentials against the accounts and completes the fetch with an error, damaged rows or the
 * collected entries. Fetches are answered in the order they were asked. Knobs and accounts are
 * read at answer time, so a test may still change them while a fetch waits.
 */
#include "support/FakeContacts.h"

#include "support/FakeSocialNetwork.h"

namespace testsupport {

using platform::Value;

Value contactEntry(std::string const& title,
                   std::vector<std::pair<std::string, bool>> const& emails,
                   std::vector<std::pair<std::string, bool>> const& phones,
                   std::optional<std::string> const& gender) {
    Value entry = Value::dictionary();
    entry.set("title", title);
    // Each item becomes a dictionary with the text under the given key plus its primary flag, so
    // e-mails and phones differ only in that key.
    auto list = [](std::vector<std::pair<std::string, bool>> const& items, char const* key) {
        Value values = Value::array();
        for (auto const& [text, primary] : items) {
            Value item = Value::dictionary();
            item.set(key, text);
            item.set("primary", primary);
            values.append(item);
        }
        return values;
    };
    entry.set("emails", list(emails, "address"));
    entry.set("phones", list(phones, "number"));
    if (gender)
        entry.set("gender", *gender);
    return entry;
}

FakeContactsClient::FakeContactsClient() {
    platform::installContactsClient(this);
}

FakeContactsClient::~FakeContactsClient() {
    platform::installContactsClient(nullptr);
}

void FakeContactsClient::fetchFeed(platform::ContactsQuery const& query,
                                   platform::ContactsCredentials credentials,
                                   platform::ContactsCompletion completion) {
    // Both records are taken before the credentials are moved into the queue.
    queries.push_back(query);
    userNames.push_back(credentials.userName);
    m_pending.push_back({query, std::move(credentials), std::move(completion)});
}

void FakeContactsClient::answerAll() {
    while (!m_pending.empty()) {
        // Taken off the queue before it is answered, so a completion may fetch again; that new
        // fetch is answered in this same loop.
        Pending pending = std::move(m_pending.front());
        m_pending.pop_front();
        answer(pending);
    }
}

void FakeContactsClient::answer(Pending& pending) {
    // The credentials serve this fetch only.
    platform::ContactsCredentials const credentials = std::move(pending.credentials);
    // A moved-from string may still hold text, so the fields are emptied explicitly.
    pending.credentials = {};
    auto const account = accounts.find(credentials.userName);
    // An unknown account and a wrong password give the same error. The end check must precede the
    // password comparison, which dereferences the iterator.
    if (failing || account == accounts.end() || account->second.password != credentials.password) {
        pending.completion(std::nullopt, "401 BadAuthentication");
        return;
    }
    if (malformed) {
        pending.completion(malformedSocialRows(), std::nullopt);
        return;
    }
    // Every page, following the next link, until the list or the limit ends.
    Value::Array const& all = *account->second.entries.asArray();
    // A negative maxResults counts as 0.
    size_t const limit = std::min(all.size(), size_t(std::max(pending.query.maxResults, 0)));
    Value entries = Value::array();
    size_t const step = size_t(std::max(pageSize, 1));
    // With 60 entries, a limit of 40 and pages of 25, the pages start at 0 and 25 and yield 25 and
    // 15 entries. A limit of 0 still counts one page read. The step is at least 1, so the loop
    // moves on even with a page size of 0.
    for (size_t first = 0; first < limit || (first == 0 && limit == 0); first += step) {
        ++pagesRead;
        for (size_t i = first; i < std::min(first + step, limit); ++i)
            entries.append(all[i]);
        if (limit == 0)
            break;
    }
    pending.completion(entries, std::nullopt);
}

}  // namespace testsupport
