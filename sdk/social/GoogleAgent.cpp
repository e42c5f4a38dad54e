/*
 * Turns the feed client's answer into a call on the delegate, provided one is set and the agent
 * still lives. The callback given in getContacts runs the private contactsFetched, which treats a
 * client error, missing entries and a feed that is no list as the same failure.
 */
#include "sdk/social/GoogleAgent.h"

#include "platform/services/ContactsClient.h"
#include "sdk/core/CoreLog.h"

using platform::Value;

void GoogleAgent::getContacts(std::string const& emailAddress, std::string const& password) {
    platform::ContactsQuery const query{platform::contactsFeedUrl("default", "thin"), MAX_RESULTS};
    if (emailAddress.empty() || password.empty()) {
        if (m_delegate)
            m_delegate->contactsFetchedError();
        return;
    }
    // The callback captures a raw this, so it must first learn whether the agent still exists;
    // once the agent is destroyed, the answer is dropped.
    std::weak_ptr<bool> const alive = m_alive;
    platform::contactsClient().fetchFeed(query,
                                         platform::ContactsCredentials{emailAddress, password},
                                         [this, alive](std::optional<Value> const& entries,
                                                       std::optional<std::string> const& error) {
                                             std::shared_ptr<bool> const living = alive.lock();
                                             if (living && *living)
                                                 contactsFetched(entries, error);
                                         });
}

void GoogleAgent::contactsFetched(std::optional<Value> const& entries,
                                  std::optional<std::string> const& error) {
    // An empty list is a success: users then holds an empty vector, and the delegate hears
    // contactsFetched with no contacts.
    std::optional<std::vector<GoogleUser>> const users =
        error || !entries ? std::nullopt : googleUsersFromFeed(*entries, MAX_RESULTS);
    if (!users) {
        sdk::PRINT_LOG("Error for fetching contacts: %s",
                       sdk::MaskSecrets(error.value_or("no contact list")).c_str());
        if (m_delegate)
            m_delegate->contactsFetchedError();
        return;
    }
    for (GoogleUser const& user : *users) {
        char const* gender = user.gender == 0 ? "male" : user.gender == 1 ? "female" : "(null)";
        sdk::PRINT_LOG("Title: '%s' :: Email: '%s' :: Gende: '%s'",
                       user.title.value_or("(null)").c_str(), user.email.value_or("(null)").c_str(),
                       gender);
    }
    // Comes last, so nothing of the agent is touched after the delegate has reacted.
    if (m_delegate)
        m_delegate->contactsFetched(*users);
}
