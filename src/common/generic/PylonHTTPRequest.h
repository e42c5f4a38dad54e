// One exchange of the leaderboard client with the service, run on the calling worker thread
// over the platform's blocking exchange. Every exchange carries the client version and the
// plain-text content type, a GET too. A worker started by Pylon::PylonThread stops its
// exchange when its request is stopped (the thread's cancel flag).
// Limits: the time-outs and the reply cap below; a header value holding a line break is
// refused before sending, so no value can add header lines.
#pragma once

#include <atomic>
#include <cstddef>
#include <map>
#include <optional>
#include <string>

namespace Pylon {

class HTTPRequest {
public:
    static constexpr long CONNECT_TIMEOUT_MS = 10'000;
    // A ghost upload on a slow link fits well within it.
    static constexpr long TIMEOUT_MS = 60'000;
    // Far above the largest reply the service sends (a stat with its ghost).
    static constexpr size_t MAX_REPLY_BYTES = 4 * 1024 * 1024;

    explicit HTTPRequest(std::string url);

    void SetMethod(std::string method);
    void SetBody(std::string body);
    // Sets the header, replacing a value set before.
    void AddHeader(std::string const& name, std::string value);

    // The reply's body when a whole reply with a status from 200 to 299 came; none otherwise.
    std::optional<std::string> DoRequest();

    std::string const& url() const { return m_url; }

    // The cancel flag of the worker running on this thread (null on other threads).
    static std::atomic<bool> const* threadCancelFlag();
    static void setThreadCancelFlag(std::atomic<bool> const* flag);

private:
    std::string m_url;
    std::string m_method;
    // Sent in ascending byte order of the name.
    std::map<std::string, std::string> m_headers;
    std::string m_body;
};

}  // namespace Pylon
