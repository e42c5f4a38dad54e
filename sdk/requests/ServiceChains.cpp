/*
 * Finishes three small chains by passing stored results on or by dropping an answer. A delayed
 * event goes to a waiting chain or the general send, the game variant goes straight to
 * SBSendGameEvent, and the ignoring chain claims the events of one request id and moves to its
 * complete state.
 */
#include "sdk/requests/ServiceChains.h"

#include "sdk/core/CoreEventIds.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/requests/ChainedRequestManager.h"

void CRDelayedCompleteEvent::sendCompleteEvent() {
    int const event = eventToSend();
    ChainedRequestManager* const manager = ChainedRequestManager::getInstance();
    // A chain waiting for this id takes the result in place of the general send.
    if (manager->isChainedRequestWaitingforResponseFromRequestId(m_OriginalRequestId, event))
        manager->handleResponseFromRequestId(m_OriginalRequestId, event, m_Results);
    else
        MTX_Events_Send(event, m_OriginalRequestId, m_Results);
    finishChainedRequest();
}

void CRDelayedGameEvent::sendCompleteEvent() {
    SBSendGameEvent(eventToSend(), m_OriginalRequestId, m_Results);
    finishChainedRequest();
}

bool CRIgnoreResponse::isWaitingForResponseFromRequestId(int requestId, int eventId) {
    if (requestId != m_PendingRequestId)
        return false;
    return eventId == m_OriginalSuccessEvent || eventId == m_OriginalErrorEvent ||
           eventId == MTXEvent::GenericFailure || eventId == MTXEvent::ModuleRequestFailed;
}

void CRIgnoreResponse::handleResponseFromRequestId(int, int, platform::Value const&) {
    m_State = 2;
}
