// The chains that find which of the player's social-network friends and address-book contacts
// are registered players, and link each found player's record to the person. The session
// record starts them with the fetched lists under the fetch's own request id; the account
// module's handler starts the record lookup of the social-network search. Each ends with one
// completion event under its own request id: a sub-request's transport or module failure ends
// it with 36. Main thread only.
#pragma once

#include "platform/foundation/Value.h"
#include "sdk/requests/FriendListChains.h"
#include "sdk/social/FacebookUser.h"
#include "sdk/social/GoogleUser.h"
#include "sdk/social/SocialUser.h"

#include <string>
#include <vector>

// The steps are named by texts, as the import chains' logs show them.
class ImportChain : public SocialChain {
public:
    bool isWaitingToSendNextRequest() override { return m_State == INITIALIZED; }
    bool isComplete() override { return m_State == COMPLETE_SUCCESS || m_State == COMPLETE_ERROR; }
    void sendCompleteEvent() override;

protected:
    static constexpr char INITIALIZED[] = "INITIALIZED";
    static constexpr char COMPLETE_SUCCESS[] = "COMPLETE_SUCCESS";
    static constexpr char COMPLETE_ERROR[] = "COMPLETE_ERROR";

    // The sub-request's id kept and the waiting step taken; the error step with the refusal's
    // results when the account module refused it at once.
    void awaitSubRequest(int requestId, char const* waitingStep);
    // The pending sub-request's answer in the waiting step: one of the two events or a
    // transport or module failure.
    bool isAnswerAwaited(int requestId, int eventId, char const* waitingStep, int successEvent,
                         int errorEvent) const;
    // Ends in the error step for a transport or module failure; true when it did.
    bool endedByFailure(int eventId);

    std::string m_State = INITIALIZED;
    bool m_TransportFailed = false;
};

class CRGetFacebookFriends : public ImportChain {
public:
    // initWithFacebookFriendsArray:
    explicit CRGetFacebookFriends(std::vector<FacebookUser> friends);

    void sendNextRequest() override;
    bool isWaitingForResponseFromRequestId(int requestId, int eventId) override;
    void handleResponseFromRequestId(int requestId, int eventId,
                                     platform::Value const& data) override;

private:
    // The error step; the session record keeps no friends.
    void endLinkingNobody(platform::Value results);

    std::vector<FacebookUser> m_FacebookFriendsResults;
};

// The full records of the players a social-network search found, each with the social-network
// id it was found by.
class CRGetRegisteredUsersByFacebookId : public ImportChain {
public:
    // initWithSocialUserArray:
    explicit CRGetRegisteredUsersByFacebookId(std::vector<SocialUser> searchResults);

    void sendNextRequest() override;
    bool isWaitingForResponseFromRequestId(int requestId, int eventId) override;
    void handleResponseFromRequestId(int requestId, int eventId,
                                     platform::Value const& data) override;

private:
    std::vector<SocialUser> m_FBIdSearchResults;
};

class CRGetGoogleContacts : public ImportChain {
public:
    // initWithGoogleContactsArray:
    explicit CRGetGoogleContacts(std::vector<GoogleUser> contacts);

    void sendNextRequest() override;
    bool isWaitingForResponseFromRequestId(int requestId, int eventId) override;
    void handleResponseFromRequestId(int requestId, int eventId,
                                     platform::Value const& data) override;

private:
    std::vector<GoogleUser> m_GoogleContactResults;
};

// The makers of these chains by name.
ChainMakerTable importChainMakers();
