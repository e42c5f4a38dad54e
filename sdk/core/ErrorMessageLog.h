// The server's "userMessage" of a reply, kept under the request id its caller knows until
// that id's event has been dispatched, so a handler can show it during its call.
#pragma once

#include <map>
#include <optional>
#include <string>

class ErrorMessageLog {
public:
    // Made on first use; lives for the process.
    static ErrorMessageLog* getInstance();

    void logMessage(std::optional<std::string> message, int requestId);
    std::optional<std::string> getMessage(int requestId) const;
    void removeMessage(int requestId);
    std::map<int, std::string> getAllMessages() const { return mRequestIdMessageMap; }
    size_t getNumMessages() const { return mRequestIdMessageMap.size(); }

private:
    std::map<int, std::string> mRequestIdMessageMap;
};
