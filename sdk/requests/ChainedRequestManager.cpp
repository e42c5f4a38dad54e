/*
 * Advances chains in passes: one sends due sub-requests, one sends completion events and drops the
 * finished chains, and incoming events are offered to the chains in between. Each pass ends by
 * admitting waiting chains and arming whichever timer now has work, so a chain's next step goes
 * out from a later timer and not from inside the event that allowed it. The iteration depth is
 * shared by all passes: above 0, the chain list neither grows nor shrinks. A timer that fires
 * while the busy flag is set arms itself again.
 */
#include "sdk/requests/ChainedRequestManager.h"

#include "sdk/core/CoreLog.h"

#include <algorithm>
#include <memory>

namespace {

std::unique_ptr<ChainedRequestManager> g_manager;
// Managers destroyed while one of their own iterations ran (a chain's step sent the SDK into
// the background): kept until that iteration has unwound.
std::vector<std::unique_ptr<ChainedRequestManager>> g_retired;

// Keeps the manager's iteration depth up for a scope.
struct Iteration {
    // A count and not a flag, because a chain's handler can start a nested pass: the depth goes
    // from 1 to 2 and back to 1, and the outer loop is still protected.
    explicit Iteration(int& depth) : m_depth(depth) { ++m_depth; }
    ~Iteration() { --m_depth; }
    int& m_depth;
};

}  // namespace

ChainedRequestManager* ChainedRequestManager::getInstance() {
    if (!g_manager)
        g_manager.reset(new ChainedRequestManager(platform::RunLoop::main()));
    return g_manager.get();
}

void ChainedRequestManager::destroyInstance() {
    if (!g_manager)
        return;
    // Taken out of g_manager first, so that a getInstance call made while the chains are being
    // destroyed gets a new manager and not this one.
    std::unique_ptr<ChainedRequestManager> gone = std::move(g_manager);
    gone->cancelTimers();
    // The iteration still on the stack will try to arm timers when it ends; this mark makes the
    // create functions refuse.
    gone->m_retired = true;
    // Frames further up the stack still use this manager's members, so it must outlive them.
    if (gone->m_nIsIteratingOnCRs > 0)
        g_retired.push_back(std::move(gone));
    // Those whose iteration has unwound since go now, or on the loop's next pass.
    auto sweep = [] {
        // Captures nothing, so the copy posted to the loop depends on no manager. Called from
        // inside an iteration, the direct call below keeps the manager and the posted one frees
        // it.
        std::erase_if(g_retired,
                      [](auto const& manager) { return manager->m_nIsIteratingOnCRs == 0; });
    };
    sweep();
    if (platform::RunLoop* const loop = platform::RunLoop::main())
        loop->post(sweep);
}

ChainedRequestManager::ChainedRequestManager(platform::RunLoop* loop) : m_loop(loop) {}

ChainedRequestManager::~ChainedRequestManager() {
    // The timer callbacks hold a bare pointer to this manager and must not outlive it.
    cancelTimers();
}

void ChainedRequestManager::cancelTimers() {
    if (m_loop) {
        if (m_SendRequestDelayTimer)
            m_loop->cancel(m_SendRequestDelayTimer);
        if (m_SendCompletedEventDelayTimer)
            m_loop->cancel(m_SendCompletedEventDelayTimer);
    }
    // Zero stands for no timer, which is what lets the create functions arm one again.
    m_SendRequestDelayTimer = 0;
    m_SendCompletedEventDelayTimer = 0;
}

void ChainedRequestManager::addChainedRequest(ChainedRequestPtr chain) {
    if (!chain)
        return;
    setBusy(true);
    // With no iteration running the chain joins at once. Otherwise it waits, and needs no timer
    // check here, because the running pass ends with both checkNewCRsToAdd and
    // checkDelayTimerCreation.
    if (m_nIsIteratingOnCRs < 1) {
        m_ChainedRequests.push_back(std::move(chain));
        checkDelayTimerCreation();
    } else {
        m_ChainedRequestsWaitingToAdd.push_back(std::move(chain));
    }
    setBusy(false);
}

void ChainedRequestManager::checkDelayTimerCreation() {
    // Called after every change that can make a chain ready. An armed timer is left alone, so many
    // additions within one delay share a single pass.
    if (!m_SendRequestDelayTimer && hasNextRequestsToSend())
        createSendRequestDelayTimer();
    if (!m_SendCompletedEventDelayTimer && hasCompletedChainedRequests())
        createSendCompletedEventDelayTimer();
}

bool ChainedRequestManager::hasNextRequestsToSend() {
    for (size_t i = 0; i < m_ChainedRequests.size(); ++i) {
        ChainedRequestPtr const chain = m_ChainedRequests[i];
        if (chain->isWaitingToSendNextRequest())
            return true;
    }
    return false;
}

bool ChainedRequestManager::hasCompletedChainedRequests() {
    for (size_t i = 0; i < m_ChainedRequests.size(); ++i) {
        ChainedRequestPtr const chain = m_ChainedRequests[i];
        if (chain->isComplete())
            return true;
    }
    return false;
}

void ChainedRequestManager::createSendRequestDelayTimer() {
    // Arms nothing when a timer is pending, when there is no main loop, or once the manager is
    // retired.
    if (m_SendRequestDelayTimer || !m_loop || m_retired)
        return;
    m_SendRequestDelayTimer =
        m_loop->schedule(kDelay, false, [this] { sendRequestDelayTimerExpired(); });
}

void ChainedRequestManager::createSendCompletedEventDelayTimer() {
    if (m_SendCompletedEventDelayTimer || !m_loop || m_retired)
        return;
    m_SendCompletedEventDelayTimer =
        m_loop->schedule(kDelay, false, [this] { sendCompletedEventDelayTimerExpired(); });
}

void ChainedRequestManager::sendRequestDelayTimerExpired() {
    // The one-shot timer is spent. The id must be cleared first, or the create function would take
    // it for a pending timer and arm nothing.
    m_SendRequestDelayTimer = 0;
    if (m_bIsBusy) {
        createSendRequestDelayTimer();
        return;
    }
    sendNextRequests();
}

void ChainedRequestManager::sendCompletedEventDelayTimerExpired() {
    m_SendCompletedEventDelayTimer = 0;
    // Completion waits another full delay here, so its events are not sent in the middle of other
    // work.
    if (m_bIsBusy) {
        createSendCompletedEventDelayTimer();
        return;
    }
    sendCompletedChainedRequestEvents();
}

void ChainedRequestManager::sendNextRequests() {
    setBusy(true);
    {
        // The scope has to close before checkNewCRsToAdd, which moves nothing while the depth is
        // above 0.
        Iteration iteration(m_nIsIteratingOnCRs);
        for (size_t i = 0; i < m_ChainedRequests.size(); ++i) {
            // The copied pointer keeps the chain alive through its own call, whatever that call
            // leads to.
            ChainedRequestPtr const chain = m_ChainedRequests[i];
            if (!chain->isWaitingToSendNextRequest())
                continue;
            // A chain sends one step per pass; its next step waits for another timer.
            chain->sendNextRequest();
            // Asked only after sending, as the sub-request's id does not exist earlier.
            for (int child : chain->getSubRequestIds())
                addParentChildRequestIdMappingWithParentId(chain->getOriginalRequestId(), child);
        }
    }
    checkNewCRsToAdd();
    checkDelayTimerCreation();
    setBusy(false);
}

void ChainedRequestManager::sendCompletedChainedRequestEvents() {
    setBusy(true);
    // Chains are remembered by address because several can share a request id, such as the default
    // -1. The list keeps them alive until the erase below.
    std::vector<ChainedRequest*> finished;
    {
        Iteration iteration(m_nIsIteratingOnCRs);
        for (size_t i = 0; i < m_ChainedRequests.size(); ++i) {
            ChainedRequestPtr const chain = m_ChainedRequests[i];
            if (!chain->isComplete())
                continue;
            int const id = chain->getOriginalRequestId();
            // A cancelled chain leaves the list like any other, only without its event. The mark
            // is used up here, so a later chain with the same id completes normally.
            if (isChainedRequestCancelled(id))
                m_CancelledChainedRequests.erase(id);
            else
                chain->sendCompleteEvent();
            removeAllChildRequestMappingsWithParentId(id);
            finished.push_back(chain.get());
        }
    }
    // Read after the scope above has closed, so 0 means this was the outermost pass and erasing
    // moves no element under another loop.
    if (m_nIsIteratingOnCRs == 0) {
        std::erase_if(m_ChainedRequests, [&finished](ChainedRequestPtr const& chain) {
            return std::find(finished.begin(), finished.end(), chain.get()) != finished.end();
        });
    } else {
        // Nested in another iteration: the list must stay as it is; the finished chains
        // answer complete again and leave on the next pass, their events already sent.
        for (ChainedRequest* chain : finished)
            m_CancelledChainedRequests.insert(chain->getOriginalRequestId());
    }
    checkNewCRsToAdd();
    checkDelayTimerCreation();
    setBusy(false);
}

void ChainedRequestManager::checkNewCRsToAdd() {
    if (m_nIsIteratingOnCRs > 0 || m_ChainedRequestsWaitingToAdd.empty())
        return;
    // Emptied into a local list first, so the member is ready for new additions.
    std::vector<ChainedRequestPtr> waiting = std::move(m_ChainedRequestsWaitingToAdd);
    m_ChainedRequestsWaitingToAdd.clear();
    for (ChainedRequestPtr& chain : waiting)
        m_ChainedRequests.push_back(std::move(chain));
}

void ChainedRequestManager::handleResponseFromRequestId(int requestId, int eventId,
                                                        platform::Value const& data) {
    setBusy(true);
    {
        Iteration iteration(m_nIsIteratingOnCRs);
        // The loop does not stop at the first match: every chain waiting for this event gets it.
        for (size_t i = 0; i < m_ChainedRequests.size(); ++i) {
            ChainedRequestPtr const chain = m_ChainedRequests[i];
            if (!chain->isWaitingForResponseFromRequestId(requestId, eventId))
                continue;
            chain->handleResponseFromRequestId(requestId, eventId, data);
            // The sub-request has been answered, so its link to the chain is no longer needed.
            m_ParentRequestIdMap.erase(requestId);
        }
    }
    checkNewCRsToAdd();
    // The response may have made a chain ready to send or complete; this arms the timer that acts
    // on it.
    checkDelayTimerCreation();
    setBusy(false);
}

bool ChainedRequestManager::isChainedRequestWaitingforResponseFromRequestId(int requestId,
                                                                            int eventId) {
    // Asks the chains without consuming anything, so a caller can test an event before routing it.
    for (size_t i = 0; i < m_ChainedRequests.size(); ++i) {
        ChainedRequestPtr const chain = m_ChainedRequests[i];
        if (chain->isWaitingForResponseFromRequestId(requestId, eventId))
            return true;
    }
    return false;
}

int ChainedRequestManager::getParentRequestIdOfChildRequestId(int childId) const {
    auto found = m_ParentRequestIdMap.find(childId);
    if (found == m_ParentRequestIdMap.end())
        return -1;
    // With 12 mapped to 11 and 11 to 10, child 12 starts at parent 11, moves up to 10, finds
    // nothing above it and gives 10.
    int parent = found->second;
    // Bounded by the map's size, so a cycle of ids cannot keep the walk going.
    for (size_t hops = 0; hops < m_ParentRequestIdMap.size(); ++hops) {
        auto const above = m_ParentRequestIdMap.find(parent);
        if (above == m_ParentRequestIdMap.end() || above->second == parent)
            break;
        parent = above->second;
    }
    return parent;
}

void ChainedRequestManager::cancelChainedRequest(int chainRequestId) {
    for (size_t i = 0; i < m_ChainedRequests.size(); ++i) {
        ChainedRequestPtr const chain = m_ChainedRequests[i];
        if (chain->getOriginalRequestId() != chainRequestId)
            continue;
        // A chain answering true has stopped itself and deals with its own silence; for the others
        // the mark makes the completion pass skip the event.
        if (!chain->cancel())
            m_CancelledChainedRequests.insert(chainRequestId);
        break;
    }
    // A chain that stopped itself may count as complete now, and only a completion pass takes it
    // off the list.
    checkDelayTimerCreation();
}

void ChainedRequestManager::suppressCompletionOf(int chainRequestId) {
    // The mark lasts until a completed chain with this id uses it up.
    m_CancelledChainedRequests.insert(chainRequestId);
}

bool ChainedRequestManager::isChainedRequestCancelled(int chainRequestId) const {
    return m_CancelledChainedRequests.count(chainRequestId) > 0;
}

void ChainedRequestManager::addParentChildRequestIdMappingWithParentId(int parentId, int childId) {
    // A sub-request has one parent; mapping it again replaces the earlier one.
    m_ParentRequestIdMap[childId] = parentId;
}

void ChainedRequestManager::removeAllChildRequestMappingsWithParentId(int parentId) {
    // Removes direct children only; deeper sub-requests stay mapped to their own parents.
    std::erase_if(m_ParentRequestIdMap,
                  [parentId](auto const& entry) { return entry.second == parentId; });
}
