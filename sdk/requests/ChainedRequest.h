// The base of every multi-step SDK operation: a chain sends its sub-requests one after
// another through the chained-request manager, consumes their events and ends with one
// completion event under the request id its caller holds.
#pragma once

#include "platform/foundation/Value.h"

#include <memory>
#include <string>
#include <vector>

class ChainedRequest {
public:
    ChainedRequest() = default;
    virtual ~ChainedRequest() = default;
    ChainedRequest(ChainedRequest const&) = delete;
    ChainedRequest& operator=(ChainedRequest const&) = delete;

    virtual void initOriginalRequestId(int requestId, int successEvent, int errorEvent);
    int getOriginalRequestId() const { return m_OriginalRequestId; }
    void removeRequestIdOnFinish(bool remove) { m_RemoveRequestIdOnFinish = remove; }

    // True when the id is the pending sub-request and the event one its step accepts.
    virtual bool isWaitingForResponseFromRequestId(int requestId, int eventId);
    // Consumes the event: keeps what it needs and moves on.
    virtual void handleResponseFromRequestId(int requestId, int eventId,
                                             platform::Value const& data);
    virtual bool isWaitingToSendNextRequest();
    virtual void sendNextRequest();
    virtual bool isComplete();
    // Sends the completion event and then finishChainedRequest.
    virtual void sendCompleteEvent();
    // True when the chain stopped itself; the base only marks the chain cancelled, so the
    // manager suppresses its completion.
    virtual bool cancel();
    bool isCanceled() const { return m_IsCanceled; }
    // The ids of sub-requests the chain wants mapped to itself; empty for most chains.
    virtual std::vector<int> getSubRequestIds();

    // Records a failed step at the front of results' "errorStages"; results that are not a
    // dictionary come back unchanged. The overwrite flag has no effect.
    static platform::Value logErrorStageInResultDictionary(platform::Value results,
                                                           std::string const& stage,
                                                           bool overwrite);
    // Releases the chain's request id in the controller unless told not to.
    void finishChainedRequest();

    void setM_Comment(std::string comment) { m_Comment = std::move(comment); }
    std::string const& comment() const { return m_Comment; }

protected:
    int m_OriginalRequestId = -1;
    int m_OriginalSuccessEvent = -1;
    int m_OriginalErrorEvent = -1;
    bool m_RemoveRequestIdOnFinish = true;
    bool m_IsCanceled = false;
    std::string m_Comment;
};

using ChainedRequestPtr = std::shared_ptr<ChainedRequest>;
