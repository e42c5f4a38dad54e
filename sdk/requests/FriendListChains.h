// The chains that give the social screens and the game the player's friends as complete user
// records and map ids between the account, backend and leaderboard-service id spaces. Each
// answers from the social cache where it can, asks the servers for the rest, writes every
// answer back into the cache and ends with one completion event under its own request id
// (a transport or module failure of its sub-request included). Main thread only.
#pragma once

#include "platform/foundation/Value.h"
#include "sdk/requests/ChainFactory.h"
#include "sdk/requests/ChainInputs.h"
#include "sdk/requests/ChainedRequest.h"
#include "sdk/social/SocialUser.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// What the friend-list, user-information and profile chains share: one pending sub-request,
// the completion payload and a completion that a waiting chain receives before any client.
class SocialChain : public ChainedRequest {
protected:
    static bool isFailureEvent(int eventId);
    // The event with the results to the chain waiting for it, else to the owning client; then
    // the chain's request id is released.
    void sendEvent(int eventId, platform::Value const& results);
    // The success event with the results, 36 without a payload after a transport or module
    // failure, else the error event with the results.
    void sendOutcome(bool succeeded, bool transportFailed);
    // A step the account module refused at once (not started or nobody signed in).
    static platform::Value notSignedInResults();
    // A reply whose values are not of the kinds the step reads.
    static platform::Value unreadableReplyResults();

    int m_PendingRequestId = -1;
    platform::Value m_CompletedResults;
};

// The user records of a list of archived records (others skipped), none for a value that is no
// list. The id readers are in ChainInputs.h.
std::optional<std::vector<SocialUser>> socialUsersOf(platform::Value const* list);
// Records as a payload list of archived records.
platform::Value socialUsersValue(std::vector<SocialUser> const& users);
// Display names compared without regard to case (ICU case folding); none sorts as empty.
bool SortFriendByName(SocialUser const& a, SocialUser const& b);

class CRGetUserInfos : public SocialChain {
public:
    CRGetUserInfos(std::optional<IdList> quarryIds, std::optional<IdList> meridianIds);

    bool isWaitingToSendNextRequest() override { return m_StateUserInfos == 3; }
    void sendNextRequest() override;
    bool isWaitingForResponseFromRequestId(int requestId, int eventId) override;
    void handleResponseFromRequestId(int requestId, int eventId,
                                     platform::Value const& data) override;
    bool isComplete() override { return m_StateUserInfos >= 5; }
    void sendCompleteEvent() override;

private:
    // 3 to send, 4 waiting, 5 success, 6 error, 7 transport failure.
    int m_StateUserInfos = 3;
    std::optional<IdList> m_UserQuarryIds;
    std::optional<IdList> m_UserMeridianIds;
    IdList m_UserToRequestQuarryIds;
    IdList m_UserToRequestMeridianIds;
};

class CRGetFriendList : public SocialChain {
public:
    explicit CRGetFriendList(bool forceRefresh);

    bool isWaitingToSendNextRequest() override { return m_State == 0 || m_State == 2; }
    void sendNextRequest() override;
    std::vector<int> getSubRequestIds() override;
    bool isWaitingForResponseFromRequestId(int requestId, int eventId) override;
    void handleResponseFromRequestId(int requestId, int eventId,
                                     platform::Value const& data) override;
    bool isComplete() override { return m_State >= 4; }
    void sendCompleteEvent() override;

private:
    // 0 fetch ids, 1 waiting for ids, 2 fetch records, 3 waiting for records, 4 success,
    // 5 error, 6 failure.
    int m_State = 0;
    IdList m_FriendIds;
};

class CRIsAppUser : public SocialChain {
public:
    explicit CRIsAppUser(IdList meridianIds);

    bool isWaitingToSendNextRequest() override { return m_State == 1; }
    void sendNextRequest() override;
    bool isWaitingForResponseFromRequestId(int requestId, int eventId) override;
    void handleResponseFromRequestId(int requestId, int eventId,
                                     platform::Value const& data) override;
    bool isComplete() override { return m_State >= 3; }
    void sendCompleteEvent() override;

private:
    void buildSuccessResults();

    // 1 to send, 2 waiting, 3 success, 4 error, 5 transport failure.
    int m_State = 1;
    IdList m_MeridianIds;
    IdList m_MeridianIdsToRequest;
};

class CRGetPylonIds : public SocialChain {
public:
    explicit CRGetPylonIds(IdList meridianIds);

    bool isWaitingToSendNextRequest() override { return m_State == 1; }
    void sendNextRequest() override;
    bool isWaitingForResponseFromRequestId(int requestId, int eventId) override;
    void handleResponseFromRequestId(int requestId, int eventId,
                                     platform::Value const& data) override;
    bool isComplete() override { return m_State >= 3; }
    void sendCompleteEvent() override;

private:
    void buildSuccessResults();

    // 1 to send, 2 waiting, 3 success, 4 error, 5 transport failure.
    int m_State = 1;
    IdList m_MeridianIds;
    IdList m_MeridianIdsToRequest;
};

// The user records of a leaderboard page's users, handed to the session record; nothing is
// sent on success.
class CRPostUserListStatsGetUserInfo : public SocialChain {
public:
    CRPostUserListStatsGetUserInfo(std::optional<IdList> quarryIds,
                                   std::optional<IdList> meridianIds);

    bool isWaitingToSendNextRequest() override { return m_State == 1; }
    void sendNextRequest() override;
    bool isWaitingForResponseFromRequestId(int requestId, int eventId) override;
    void handleResponseFromRequestId(int requestId, int eventId,
                                     platform::Value const& data) override;
    bool isComplete() override { return m_State >= 3; }
    void sendCompleteEvent() override;

private:
    // 1 to send, 2 waiting, 3 success, 4 error (a transport failure included).
    int m_State = 1;
    std::optional<IdList> m_QuarryIds;
    std::optional<IdList> m_MeridianIds;
    std::vector<SocialUser> m_Users;
};

using ChainMakerTable = std::map<std::string, ChainMaker, std::less<>>;

// The makers of the friend-list, user-information and profile chains and of the other social
// chain families (content, invitations, imports) by name: the chain factory's table starts
// with them.
ChainMakerTable friendAndProfileChainMakers();
