#include "platform/net/UrlFetcher.h"

#include "platform/net/HttpExchange.h"

namespace platform {

bool fetchUrl(std::string const& url, std::vector<uint8_t>& body, FetchLimits const& limits,
              std::atomic<bool> const* cancel) {
    body.clear();
    HttpRequest request;
    request.url = url;
    request.connectTimeoutMs = limits.timeoutMs;
    request.timeoutMs = limits.timeoutMs;
    request.maxReplyBytes = limits.maxBytes;
    HttpReply const reply = platform::exchange(request, cancel);
    // An error status counts as a failed fetch: its body is the server's page, not the file.
    if (!reply.complete || reply.status >= 400)
        return false;
    body.assign(reply.body.begin(), reply.body.end());
    return true;
}

}  // namespace platform
