// The three small chains that serve the event dispatch: an event delivered on the manager's
// next completion pass (after the call that made it has returned its request id), the same
// for the game's handler alone, and a chain that swallows a request's result nobody wants.
#pragma once

#include "sdk/requests/ChainedRequest.h"

class CRDelayedCompleteEvent : public ChainedRequest {
public:
    explicit CRDelayedCompleteEvent(platform::Value results) : m_Results(std::move(results)) {}

    bool isComplete() override { return true; }
    void sendCompleteEvent() override;

protected:
    int eventToSend() const {
        return m_OriginalSuccessEvent >= 0 ? m_OriginalSuccessEvent : m_OriginalErrorEvent;
    }
    platform::Value m_Results;
};

class CRDelayedGameEvent : public CRDelayedCompleteEvent {
public:
    using CRDelayedCompleteEvent::CRDelayedCompleteEvent;
    void sendCompleteEvent() override;
};

// Swallows its request's success and error events. It also takes the transport-failure and
// module-failure events (36, 110) for its id: a blind send that fails must not leave a chain
// behind nor show a client an event for an id nobody holds.
class CRIgnoreResponse : public ChainedRequest {
public:
    CRIgnoreResponse() = default;
    explicit CRIgnoreResponse(int pendingRequestId)
        : m_PendingRequestId(pendingRequestId), m_State(1) {}

    bool isWaitingForResponseFromRequestId(int requestId, int eventId) override;
    void handleResponseFromRequestId(int requestId, int eventId,
                                     platform::Value const& data) override;
    bool isComplete() override { return m_State == 2; }

private:
    int m_PendingRequestId = -1;
    int m_State = 0;
};
