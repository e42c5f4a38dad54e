// The chains of friendship by invitation: inviting a user (unblocking one the player blocked and
// inviting again), accepting an invitation, removing a friend, the pending sent and received
// invitations and the user records attached to them. Around each bare friends-server call they
// send a blind push notification or friendship story, keep the social cache current and tell
// the game. Each ends with one completion event under its own request id. Main thread only.
#pragma once

#include "platform/foundation/Value.h"
#include "sdk/requests/FriendListChains.h"
#include "sdk/requests/IdentityInvite.h"

#include <optional>
#include <string>
#include <vector>

// A push notification's template and values; sent only when the label is a non-empty text.
struct PushTemplate {
    std::optional<std::string> label;
    platform::Value overrideValues;
    platform::Value customParams;

    // Sends the push to the backend id and swallows its answer.
    void sendBlindTo(std::string const& meridianId) const;
};

class CRInviteFriend : public SocialChain {
public:
    // An absent friend id ends the chain in its error state before any request.
    CRInviteFriend(std::optional<std::string> friendQuarryId, int friendSource, PushTemplate push);

    bool isWaitingToSendNextRequest() override {
        return m_state == 1 || m_state == 3 || m_state == 5;
    }
    void sendNextRequest() override;
    bool isWaitingForResponseFromRequestId(int requestId, int eventId) override;
    void handleResponseFromRequestId(int requestId, int eventId,
                                     platform::Value const& data) override;
    bool isComplete() override { return m_state >= 7; }
    void sendCompleteEvent() override;

private:
    // 1 invite, 2 waiting, 3 unblock, 4 waiting, 5 user record, 6 waiting, 7 success, 8 error.
    int m_state = 1;
    int m_friendSource = 0;
    PushTemplate m_push;
    std::string m_friendQuarryId;
    // The invitation is sent again once after an unblock; a second refusal as blocked ends the
    // chain instead of unblocking for ever.
    bool m_unblocked = false;
};

class CRAcceptInvite : public SocialChain {
public:
    CRAcceptInvite(std::optional<std::string> friendQuarryId, PushTemplate push);

    bool isWaitingToSendNextRequest() override {
        return m_State == 1 || m_State == 3 || m_State == 5;
    }
    void sendNextRequest() override;
    bool isWaitingForResponseFromRequestId(int requestId, int eventId) override;
    void handleResponseFromRequestId(int requestId, int eventId,
                                     platform::Value const& data) override;
    bool isComplete() override { return m_State >= 7; }
    void sendCompleteEvent() override;

private:
    // The friendship story on the own feed, sent blind.
    void postFriendshipStory(platform::Value const& avatarsReply) const;

    // 1 accept, 2 waiting, 3 user record, 4 waiting, 5 own avatar, 6 waiting, 7 success, 8 error.
    int m_State = 1;
    std::string m_FriendQuarryId;
    std::optional<std::string> m_FriendMeridianId;
    PushTemplate m_Push;
};

class CRDeleteFriend : public SocialChain {
public:
    explicit CRDeleteFriend(std::optional<std::string> friendQuarryId);

    bool isWaitingToSendNextRequest() override { return m_State == 1; }
    void sendNextRequest() override;
    bool isWaitingForResponseFromRequestId(int requestId, int eventId) override;
    void handleResponseFromRequestId(int requestId, int eventId,
                                     platform::Value const& data) override;
    bool isComplete() override { return m_State >= 3; }
    void sendCompleteEvent() override;

private:
    // 1 delete, 2 waiting, 3 success, 4 error.
    int m_State = 1;
    std::string m_FriendQuarryId;
    std::optional<SocialUser> m_RemovedFriend;
};

// The pending sent or received invitations: from the cache while it holds them, else from the
// server (whose answer arrives as the completion of a CRInviteGetUserInfo under the same id).
class CRGetPendingInvites : public SocialChain {
public:
    explicit CRGetPendingInvites(bool received);

    bool isWaitingToSendNextRequest() override { return m_State == 1; }
    void sendNextRequest() override;
    bool isWaitingForResponseFromRequestId(int requestId, int eventId) override;
    void handleResponseFromRequestId(int requestId, int eventId,
                                     platform::Value const& data) override;
    bool isComplete() override { return m_State >= 3; }
    void sendCompleteEvent() override;

private:
    int listEvent() const;
    int listFailedEvent() const;

    // 1 fetch, 2 waiting, 3 success, 4 transport failure, 5 error.
    int m_State = 1;
    bool m_Received = false;
};

class CRGetSentInvites : public CRGetPendingInvites {
public:
    CRGetSentInvites() : CRGetPendingInvites(false) {}
};

class CRGetReceivedInvites : public CRGetPendingInvites {
public:
    CRGetReceivedInvites() : CRGetPendingInvites(true) {}
};

// User records for invitations, which arrive with only the other player's account id; the
// invitations come back sorted by display name. Sends its success event or 36, never its error
// event.
class CRInviteGetUserInfo : public SocialChain {
public:
    explicit CRInviteGetUserInfo(std::vector<IdentityInvite> invites);

    bool isWaitingToSendNextRequest() override { return m_State == 1; }
    void sendNextRequest() override;
    bool isWaitingForResponseFromRequestId(int requestId, int eventId) override;
    void handleResponseFromRequestId(int requestId, int eventId,
                                     platform::Value const& data) override;
    bool isComplete() override { return m_State >= 3; }
    void sendCompleteEvent() override;

private:
    // 1 fetch, 2 waiting, 3 success, 4 error, 5 failure.
    int m_State = 1;
    std::vector<IdentityInvite> m_Invites;
    IdList m_InviteQuarryIds;
};

// Invitations in payloads and the cache: a list of dictionaries whose "user" is the archived
// record of the other player. The reader skips entries without a record or an account id; none
// for a value that is no list.
platform::Value invitationsValue(std::vector<IdentityInvite> const& invites);
std::optional<std::vector<IdentityInvite>> invitationsOf(platform::Value const* list);

// The makers of these chains by name.
ChainMakerTable invitationChainMakers();
