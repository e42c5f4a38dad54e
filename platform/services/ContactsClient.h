// Stands in for the web-mail contacts client: one fetch of an account's contact feed, every
// page followed up to the query's limit, handed back as one list of entry rows.
// Limits: no mail service is reachable. The program's client fails every fetch on a later pass
// of the main loop; tests install a fake that answers from tables. The credentials are given
// for one fetch and dropped when it ends; the client never logs or keeps them. Main thread
// only; the completion comes on the main loop.
#pragma once

#include "platform/foundation/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

struct ContactsQuery {
    // The feed of a user id ("default": the signed-in account) in a projection ("thin").
    std::string feedUrl;
    int maxResults = 0;
};

// The feed address for a user id and projection.
std::string contactsFeedUrl(std::string const& userId, std::string const& projection);

struct ContactsCredentials {
    std::string userName;
    std::string password;
};

// Entries: an array of dictionaries, one per contact in the feed's order: "title" (text),
// "emails" and "phones" (arrays of {"address" or "number": text, "primary": bool}), "gender"
// (text). Unknown keys are left for the reader to ignore. Error: a description, never a
// credential.
using ContactsCompletion = std::function<void(std::optional<Value> const& entries,
                                              std::optional<std::string> const& error)>;

class ContactsClient {
public:
    virtual ~ContactsClient() = default;
    virtual void fetchFeed(ContactsQuery const& query, ContactsCredentials credentials,
                           ContactsCompletion completion) = 0;
};

// The process's client, made on first use: the program's (every fetch fails) unless one was
// installed.
ContactsClient& contactsClient();
// The caller keeps the client alive until it installs another; null restores the program's.
void installContactsClient(ContactsClient* client);

}  // namespace platform
