/*
 * Collects method, headers and body, then sends them in one blocking exchange and reduces the
 * outcome to a body or nothing. The cancel flag is thread-local: it has to be set on the thread
 * that calls DoRequest, which hands it to the exchange.
 */
#include "generic/PylonHTTPRequest.h"

#include "generic/PylonConfig.h"
#include "platform/net/HttpExchange.h"

namespace Pylon {

namespace {

thread_local std::atomic<bool> const* t_cancel = nullptr;

bool holdsLineBreak(std::string const& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

}  // namespace

HTTPRequest::HTTPRequest(std::string url) : m_url(std::move(url)) {}

void HTTPRequest::SetMethod(std::string method) {
    m_method = std::move(method);
}

void HTTPRequest::SetBody(std::string body) {
    m_body = std::move(body);
}

void HTTPRequest::AddHeader(std::string const& name, std::string value) {
    m_headers[name] = std::move(value);
}

std::atomic<bool> const* HTTPRequest::threadCancelFlag() {
    return t_cancel;
}

void HTTPRequest::setThreadCancelFlag(std::atomic<bool> const* flag) {
    t_cancel = flag;
}

std::optional<std::string> HTTPRequest::DoRequest() {
    // Goes through the header map, so it replaces a caller's value of that name and passes the
    // line-break check below too.
    AddHeader("py_client_version", getPylonVersionString());
    platform::HttpRequest request;
    request.method = m_method;
    request.url = m_url;
    for (auto const& [name, value] : m_headers) {
        if (holdsLineBreak(name) || holdsLineBreak(value))
            return std::nullopt;
        request.headers.emplace_back(name, value);
    }
    request.headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
    request.body = m_body;
    request.connectTimeoutMs = CONNECT_TIMEOUT_MS;
    request.timeoutMs = TIMEOUT_MS;
    request.maxReplyBytes = MAX_REPLY_BYTES;
    platform::HttpReply reply = platform::exchange(request, t_cancel);
    // A refused header, an incomplete reply and a status such as 304 or 500 look alike to the
    // caller: no body. A 204 with an empty body still counts as success.
    if (!reply.complete || reply.status < 200 || reply.status > 299)
        return std::nullopt;
    return std::move(reply.body);
}

}  // namespace Pylon
