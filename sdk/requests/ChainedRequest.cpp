/*
 * Gives every chain step an inert default: nothing awaited, nothing sent, never complete. A
 * subclass must override isComplete to leave the manager, since only completed chains are removed
 * there.
 */
#include "sdk/requests/ChainedRequest.h"

#include "sdk/core/CoreController.h"

void ChainedRequest::initOriginalRequestId(int requestId, int successEvent, int errorEvent) {
    m_OriginalRequestId = requestId;
    m_OriginalSuccessEvent = successEvent;
    m_OriginalErrorEvent = errorEvent;
}

bool ChainedRequest::isWaitingForResponseFromRequestId(int, int) {
    return false;
}

void ChainedRequest::handleResponseFromRequestId(int, int, platform::Value const&) {}

bool ChainedRequest::isWaitingToSendNextRequest() {
    return false;
}

void ChainedRequest::sendNextRequest() {}

bool ChainedRequest::isComplete() {
    return false;
}

void ChainedRequest::sendCompleteEvent() {}

bool ChainedRequest::cancel() {
    m_IsCanceled = true;
    return false;
}

std::vector<int> ChainedRequest::getSubRequestIds() {
    return {};
}

platform::Value ChainedRequest::logErrorStageInResultDictionary(platform::Value results,
                                                                std::string const& stage, bool) {
    // Null results become a dictionary so that the stage has somewhere to go.
    if (results.isNull())
        results = platform::Value::dictionary();
    if (!results.asDictionary())
        return results;
    platform::Value::Array stages;
    if (platform::Value const* kept = results.find("errorStages"); kept && kept->asArray())
        stages = *kept->asArray();
    // The newest failure comes first: adding "b" to a list holding "a" gives "b", "a". An
    // "errorStages" that is not a list is replaced by a new one.
    stages.insert(stages.begin(), platform::Value(stage));
    results.set("errorStages", platform::Value(std::move(stages)));
    return results;
}

void ChainedRequest::finishChainedRequest() {
    // A negative id means the chain was given none, so there is nothing to release.
    if (m_RemoveRequestIdOnFinish && m_OriginalRequestId >= 0)
        RemoveRequestFromController(m_OriginalRequestId);
}
