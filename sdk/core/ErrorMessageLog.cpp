/*
 * Keeps one error text per request id in a map that the whole process shares. A later message for
 * the same id replaces the earlier one, a missing message leaves the stored one in place, and
 * removing an unknown id does nothing.
 */
#include "sdk/core/ErrorMessageLog.h"

#include "sdk/core/CoreLog.h"

ErrorMessageLog* ErrorMessageLog::getInstance() {
    static ErrorMessageLog instance;
    return &instance;
}

void ErrorMessageLog::logMessage(std::optional<std::string> message, int requestId) {
    if (!message) {
        sdk::PRINT_LOG("Attempt to log nil error message!");
        return;
    }
    mRequestIdMessageMap[requestId] = std::move(*message);
}

std::optional<std::string> ErrorMessageLog::getMessage(int requestId) const {
    auto const found = mRequestIdMessageMap.find(requestId);
    if (found == mRequestIdMessageMap.end())
        return std::nullopt;
    return found->second;
}

void ErrorMessageLog::removeMessage(int requestId) {
    mRequestIdMessageMap.erase(requestId);
}
