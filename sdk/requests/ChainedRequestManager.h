// Owns every live chained request and drives them all from two one-shot 0.15-second timers on
// the main run loop: one sends the chains' next sub-requests, one sends their completion
// events. Routes sub-request events to the chains waiting for them, suppresses the completion
// of cancelled chains and maps sub-request ids to the chains that sent them.
// Re-entrancy: chains may add chains and route events while the manager iterates; additions
// wait until the outermost iteration ends, removals happen only after a completion pass.
#pragma once

#include "platform/app/RunLoop.h"
#include "sdk/requests/ChainedRequest.h"

#include <map>
#include <set>
#include <vector>

class ChainedRequestManager {
public:
    static constexpr platform::Microseconds kDelay{150'000};

    // Made on first use, on the main run loop.
    static ChainedRequestManager* getInstance();
    // Drops every chain without completion events and stops both timers; the next
    // getInstance makes a new, empty manager.
    static void destroyInstance();

    void addChainedRequest(ChainedRequestPtr chain);
    void cancelChainedRequest(int chainRequestId);
    bool isChainedRequestWaitingforResponseFromRequestId(int requestId, int eventId);
    void handleResponseFromRequestId(int requestId, int eventId, platform::Value const& data);
    // The outermost chain's request id above a sub-request; -1 for an unknown id.
    int getParentRequestIdOfChildRequestId(int childId) const;
    bool hasCompletedChainedRequests();
    void sendCompletedChainedRequestEvents();
    // The chain's completion is suppressed as for a cancelled chain, without asking the
    // chain to stop (its caller has already been told how the request ended).
    void suppressCompletionOf(int chainRequestId);

    // Live chains, those waiting to join included.
    size_t chainCount() const {
        return m_ChainedRequests.size() + m_ChainedRequestsWaitingToAdd.size();
    }
    bool hasSendTimer() const { return m_SendRequestDelayTimer != 0; }
    bool hasCompletionTimer() const { return m_SendCompletedEventDelayTimer != 0; }

    ~ChainedRequestManager();

private:
    explicit ChainedRequestManager(platform::RunLoop* loop);

    void sendNextRequests();
    bool hasNextRequestsToSend();
    void checkDelayTimerCreation();
    void createSendRequestDelayTimer();
    void createSendCompletedEventDelayTimer();
    void sendRequestDelayTimerExpired();
    void sendCompletedEventDelayTimerExpired();
    void checkNewCRsToAdd();
    void setBusy(bool busy) { m_bIsBusy = busy; }
    bool isChainedRequestCancelled(int chainRequestId) const;
    void addParentChildRequestIdMappingWithParentId(int parentId, int childId);
    void removeAllChildRequestMappingsWithParentId(int parentId);
    void cancelTimers();

    platform::RunLoop* m_loop;
    std::vector<ChainedRequestPtr> m_ChainedRequests;
    platform::RunLoop::TimerId m_SendRequestDelayTimer = 0;
    platform::RunLoop::TimerId m_SendCompletedEventDelayTimer = 0;
    std::vector<ChainedRequestPtr> m_ChainedRequestsWaitingToAdd;
    int m_nIsIteratingOnCRs = 0;
    bool m_bIsBusy = false;
    // Destroyed while one of its own iterations ran: it finishes that and schedules nothing.
    bool m_retired = false;
    std::set<int> m_CancelledChainedRequests;
    std::map<int, int> m_ParentRequestIdMap;  // sub-request id -> chain request id
};
