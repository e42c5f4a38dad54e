/*
 * Supplies the contacts client in use: the installed one, or a built-in one that answers each
 * fetch with an error.
 */
#include "platform/services/ContactsClient.h"

#include "platform/app/RunLoop.h"

namespace platform {

namespace {

class UnreachableContactsClient : public ContactsClient {
public:
    void fetchFeed(ContactsQuery const&, ContactsCredentials credentials,
                   ContactsCompletion completion) override {
        // Dropped at once: nothing here needs them.
        credentials = {};
        // The lambda copies the completion because the parameter is gone once fetchFeed returns.
        runOnMain([completion] { completion(std::nullopt, "contacts service unreachable"); },
                  false);
    }
};

// Returned by reference so that installing writes the same slot that contactsClient reads.
ContactsClient*& installedClient() {
    static ContactsClient* client = nullptr;
    return client;
}

}  // namespace

std::string contactsFeedUrl(std::string const& userId, std::string const& projection) {
    return "https://www.google.com/m8/feeds/contacts/" + userId + "/" + projection;
}

ContactsClient& contactsClient() {
    static UnreachableContactsClient program;
    return installedClient() ? *installedClient() : program;
}

void installContactsClient(ContactsClient* client) {
    installedClient() = client;
}

}  // namespace platform
