/*
 * Links fetched Facebook friends and Google contacts to registered players, with one
 * account-module request per chain. The constructor takes the people; sendNextRequest sends their
 * ids or addresses through awaitSubRequest, which keeps the request id and takes a waiting step.
 * isWaitingForResponseFromRequestId picks out the answer by id, step and event, then
 * handleResponseFromRequestId joins the reply to the people and takes a final step.
 * sendCompleteEvent has to come after that, since it reads the final step and m_TransportFailed.
 * The Facebook friends chain also writes its linked friends to the shared session record.
 */
#include "sdk/requests/ImportChains.h"

#include "platform/foundation/AsciiText.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/SocialApi.h"
#include "sdk/core/SocialInfo.h"
#include "sdk/requests/ChainInputs.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

using platform::Value;

// m_State is a std::string, so steps are compared by their text. A waiting text equal to a
// COMPLETE_ text would make isComplete true before the answer came.
constexpr char WAITING_FOR_TESSEL_USERS[] = "WAITING_FOR_TESSEL_USERS";
constexpr char WAITING_FOR_USER_INFO[] = "WAITING_FOR_USER_INFO";

// An empty vector gives an empty array rather than a null value.
Value textList(std::vector<std::string> const& texts) {
    Value list = Value::array();
    list.reserveMore(texts.size());
    for (std::string const& text : texts)
        list.append(text);
    return list;
}

// The search lower-cases the addresses it sends, so a registered address may differ from the
// contact's in letter case alone.
bool sameAddress(std::string const& a, std::string const& b) {
    return platform::sameTextIgnoringCase(a, b);
}

// The payload's records under the key: none when the key holds something other than a list;
// an absent key holds no records (the module leaves the key out for an empty answer).
std::optional<std::vector<SocialUser>> recordsUnder(Value const& data, char const* key) {
    Value const* list = data.find(key);
    if (!list || list->isNull())
        return std::vector<SocialUser>();
    return socialUsersOf(list);
}

// When recordsOf gives no list, the chain starts with no people instead of failing to be made.
template <typename Record>
std::vector<Record> recordsInput(ChainStart const& start, char const* key) {
    return recordsOf(start.inputs.find(key), Record::fromValue).value_or(std::vector<Record>());
}

}  // namespace

// --- shared ---

void ImportChain::sendCompleteEvent() {
    // The two flags tell three endings apart: success, an error that carries its results (false,
    // false), and the transport or module failure noted by endedByFailure (false, true).
    sendOutcome(m_State == COMPLETE_SUCCESS, m_TransportFailed);
}

void ImportChain::awaitSubRequest(int requestId, char const* waitingStep) {
    // A negative id means that no request is open, so waiting would leave the chain unfinished.
    // Ids from 0 up are waited for.
    if (requestId < 0) {
        m_CompletedResults = notSignedInResults();
        m_State = COMPLETE_ERROR;
        return;
    }
    m_PendingRequestId = requestId;
    m_State = waitingStep;
}

bool ImportChain::isAnswerAwaited(int requestId, int eventId, char const* waitingStep,
                                  int successEvent, int errorEvent) const {
    // A pending id of -1 means that no request is open. Checking for it keeps an event that itself
    // carries -1 from matching once endedByFailure has cleared the id.
    if (m_State != waitingStep || requestId != m_PendingRequestId || m_PendingRequestId < 0)
        return false;
    return eventId == successEvent || eventId == errorEvent || isFailureEvent(eventId);
}

bool ImportChain::endedByFailure(int eventId) {
    // Cleared before the event is judged, so this call closes the sub-request for a success or an
    // ordinary error too. Each handler therefore calls it first.
    m_PendingRequestId = -1;
    if (!isFailureEvent(eventId))
        return false;
    m_CompletedResults = Value();
    m_TransportFailed = true;
    m_State = COMPLETE_ERROR;
    return true;
}

// --- CRGetFacebookFriends ---

CRGetFacebookFriends::CRGetFacebookFriends(std::vector<FacebookUser> friends)
    : m_FacebookFriendsResults(std::move(friends)) {}

void CRGetFacebookFriends::sendNextRequest() {
    // Friends without an id are left out of the search but stay in m_FacebookFriendsResults, so
    // the final list still holds them, unlinked.
    std::vector<std::string> ids;
    for (FacebookUser const& user : m_FacebookFriendsResults) {
        if (hasText(user.facebookId))
            ids.push_back(*user.facebookId);
    }
    awaitSubRequest(GetRegisteredUsersByFacebookId(textList(ids)), WAITING_FOR_TESSEL_USERS);
}

bool CRGetFacebookFriends::isWaitingForResponseFromRequestId(int requestId, int eventId) {
    return isAnswerAwaited(requestId, eventId, WAITING_FOR_TESSEL_USERS,
                           MTXEvent::AccountModuleState33Done,
                           MTXEvent::AccountModuleState33Failed);
}

void CRGetFacebookFriends::handleResponseFromRequestId(int, int eventId, Value const& data) {
    // A failed search is heard as the error event (or 36) without a payload.
    if (endedByFailure(eventId) || eventId != MTXEvent::AccountModuleState33Done) {
        // The plain error event gets past endedByFailure with m_TransportFailed still false, while
        // a transport failure has set it. Both end here with empty results, and the flag keeps
        // them apart in sendCompleteEvent.
        endLinkingNobody(Value());
        return;
    }
    // A payload that is not a dictionary is unreadable, whereas a dictionary without userInfo is
    // an answer that found nobody and still leads to success.
    std::optional<std::vector<SocialUser>> const found =
        data.asDictionary() ? recordsUnder(data, "userInfo") : std::nullopt;
    if (!found) {
        endLinkingNobody(unreadableReplyResults());
        return;
    }
    std::vector<FacebookUser> friends;
    friends.reserve(m_FacebookFriendsResults.size());
    Value list = Value::array();
    for (FacebookUser const& fetched : m_FacebookFriendsResults) {
        FacebookUser user = FacebookUser::initWithFacebookUser(fetched);
        // Two unset optionals compare equal, so without this check a friend with no id would be
        // linked to the first player with no id.
        if (hasText(user.facebookId)) {
            auto const match = std::find_if(
                found->begin(), found->end(),
                [&](SocialUser const& player) { return player.facebookId == user.facebookId; });
            if (match != found->end())
                user.socialUser = *match;
        }
        // Must run before the move on the next line, which leaves the record's contents
        // unspecified.
        list.append(user.toValue());
        friends.push_back(std::move(user));
    }
    // The reply's other fields are kept, and its raw player records give way to the friends. With
    // three friends and one match, friendsList has three entries, one of them linked.
    m_CompletedResults = data;
    m_CompletedResults.remove("userInfo");
    m_CompletedResults.set("friendsList", std::move(list));
    m_State = COMPLETE_SUCCESS;
    // A cancelled import's caller expects nothing of it, the session record's friends included.
    if (!isCanceled())
        socialInfo().fbFriendsArray = std::move(friends);
}

// Leaves m_TransportFailed as the caller set it. Friends kept from an earlier import are cleared
// as well, unless this import was cancelled.
void CRGetFacebookFriends::endLinkingNobody(Value results) {
    m_CompletedResults = std::move(results);
    m_State = COMPLETE_ERROR;
    if (!isCanceled())
        socialInfo().fbFriendsArray.clear();
}

// --- CRGetRegisteredUsersByFacebookId ---

CRGetRegisteredUsersByFacebookId::CRGetRegisteredUsersByFacebookId(
    std::vector<SocialUser> searchResults)
    : m_FBIdSearchResults(std::move(searchResults)) {}

void CRGetRegisteredUsersByFacebookId::sendNextRequest() {
    std::vector<std::string> ids;
    for (SocialUser const& user : m_FBIdSearchResults) {
        if (hasText(user.quarryId))
            ids.push_back(*user.quarryId);
    }
    awaitSubRequest(GetUserInfo(textList(ids), Value()), WAITING_FOR_USER_INFO);
}

bool CRGetRegisteredUsersByFacebookId::isWaitingForResponseFromRequestId(int requestId,
                                                                         int eventId) {
    return isAnswerAwaited(requestId, eventId, WAITING_FOR_USER_INFO, MTXEvent::UserRecordsDone,
                           MTXEvent::UserRecordsFailed);
}

void CRGetRegisteredUsersByFacebookId::handleResponseFromRequestId(int, int eventId,
                                                                   Value const& data) {
    if (endedByFailure(eventId))
        return;
    // The error event's payload is passed on unchanged as the results.
    if (eventId != MTXEvent::UserRecordsDone) {
        m_CompletedResults = data;
        m_State = COMPLETE_ERROR;
        return;
    }
    std::optional<std::vector<SocialUser>> const records =
        data.asDictionary() ? socialUsersOf(data.find("userInfo")) : std::nullopt;
    if (!records) {
        m_CompletedResults = unreadableReplyResults();
        m_State = COMPLETE_ERROR;
        return;
    }
    std::vector<SocialUser> linked;
    // The result follows the order of the search, not of the reply. Searched ids A, B, C with
    // records for C and A give A, C; a player without a record is dropped, and an id searched
    // twice is linked twice.
    for (SocialUser const& searched : m_FBIdSearchResults) {
        for (SocialUser const& record : *records) {
            if (!searched.quarryId || record.quarryId != searched.quarryId)
                continue;
            // The copy leaves the reply's record untouched, so a second search result with the
            // same account id can take it with its own Facebook id.
            SocialUser user = record.copy();
            user.facebookId = searched.facebookId;
            linked.push_back(std::move(user));
        }
    }
    // Finding no record is still a success, with an empty userInfo list.
    m_CompletedResults = data;
    m_CompletedResults.set("userInfo", socialUsersValue(linked));
    m_State = COMPLETE_SUCCESS;
}

// --- CRGetGoogleContacts ---

CRGetGoogleContacts::CRGetGoogleContacts(std::vector<GoogleUser> contacts)
    : m_GoogleContactResults(std::move(contacts)) {}

void CRGetGoogleContacts::sendNextRequest() {
    // Contacts without an address are not searched for but still appear in contactsList.
    std::vector<std::string> addresses;
    for (GoogleUser const& contact : m_GoogleContactResults) {
        if (hasText(contact.email))
            addresses.push_back(*contact.email);
    }
    awaitSubRequest(SearchUsersByEmail(textList(addresses)), WAITING_FOR_TESSEL_USERS);
}

bool CRGetGoogleContacts::isWaitingForResponseFromRequestId(int requestId, int eventId) {
    return isAnswerAwaited(requestId, eventId, WAITING_FOR_TESSEL_USERS,
                           MTXEvent::AccountModuleState43Done,
                           MTXEvent::AccountModuleState43Failed);
}

void CRGetGoogleContacts::handleResponseFromRequestId(int, int eventId, Value const& data) {
    if (endedByFailure(eventId))
        return;
    if (eventId != MTXEvent::AccountModuleState43Done) {
        m_CompletedResults = Value();
        m_State = COMPLETE_ERROR;
        return;
    }
    std::optional<std::vector<SocialUser>> const found =
        data.asDictionary() ? recordsUnder(data, "registeredUsersData") : std::nullopt;
    if (!found) {
        m_CompletedResults = unreadableReplyResults();
        m_State = COMPLETE_ERROR;
        return;
    }
    Value list = Value::array();
    list.reserveMore(m_GoogleContactResults.size());
    // The chain's own contacts are changed in place. This answer is the last step, so nothing
    // later needs them unlinked.
    for (GoogleUser& contact : m_GoogleContactResults) {
        if (contact.email) {
            // The first player with the address wins. The record is copied, so two contacts that
            // share an address are both linked to that player.
            auto const match =
                std::find_if(found->begin(), found->end(), [&](SocialUser const& player) {
                    return player.email && sameAddress(*player.email, *contact.email);
                });
            if (match != found->end())
                contact.socialUser = *match;
        }
        list.append(contact.toValue());
    }
    m_CompletedResults = data;
    m_CompletedResults.remove("userInfo");
    m_CompletedResults.set("contactsList", std::move(list));
    m_State = COMPLETE_SUCCESS;
}

// --- the makers ---

ChainMakerTable importChainMakers() {
    // Each chain reads its people under its own key: friends, users or contacts. When no list can
    // be read there, the chain is still made and searches for nobody.
    return {
        {"CRGetFacebookFriends",
         [](ChainStart const& start) {
             return std::make_shared<CRGetFacebookFriends>(
                 recordsInput<FacebookUser>(start, "friends"));
         }},
        {"CRGetRegisteredUsersByFacebookId",
         [](ChainStart const& start) {
             return std::make_shared<CRGetRegisteredUsersByFacebookId>(
                 socialUsersOf(start.inputs.find("users")).value_or(std::vector<SocialUser>()));
         }},
        {"CRGetGoogleContacts",
         [](ChainStart const& start) {
             return std::make_shared<CRGetGoogleContacts>(
                 recordsInput<GoogleUser>(start, "contacts"));
         }},
    };
}
