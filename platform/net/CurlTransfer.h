// Private to platform/net: the one libcurl set-up behind both exchange kinds. A CurlTransfer
// is one exchange on one easy handle, from its first request to the last redirect, with the
// rules of HttpExchange.h; a CurlMulti drives transfers from a single thread.
#pragma once

#include "platform/net/HttpExchange.h"

#include <curl/curl.h>

#include <functional>
#include <optional>
#include <string>

namespace platform::netdetail {

// The rules every URL meets before a connection is made, redirect targets included: "http"
// or "https" with a host, plain "http" only to a loopback host. On success url becomes the
// form libcurl will use.
bool checkUrl(std::string& url, HttpFailure& failure);

class CurlTransfer {
public:
    // Receives the final response (never a redirect or an interim one) on the driving thread.
    class Sink {
    public:
        virtual ~Sink() = default;
        virtual void head(long status, std::string const& contentType) = 0;
        // The reply's Content-Range header, just before head; only when the reply has one.
        virtual void contentRange(std::string const& /*value*/) {}
        virtual void data(char const* bytes, size_t size) = 0;
    };

    // applyTimeout false leaves the overall time-out to the caller (a run-loop timer).
    CurlTransfer(HttpRequest request, Sink& sink, bool applyTimeout);
    ~CurlTransfer();
    CurlTransfer(CurlTransfer const&) = delete;
    CurlTransfer& operator=(CurlTransfer const&) = delete;

    // Checks the request and sets the handle up; false, with the failure, when it must not go.
    bool prepare(HttpFailure& failure);
    CURL* handle() const { return m_curl; }

    enum class Next { Done, Failed, Again };
    // After libcurl finished the handle (already out of its multi): Again when a redirect was
    // set up and the handle must go in again.
    Next finish(CURLcode code, HttpFailure& failure);

private:
    static size_t onHeader(char* line, size_t size, size_t count, void* self);
    static size_t onData(char* bytes, size_t size, size_t count, void* self);
    bool configure(HttpFailure& failure);
    void sendHead();

    HttpRequest m_request;
    Sink& m_sink;
    bool m_applyTimeout;
    CURL* m_curl = nullptr;
    curl_slist* m_headers = nullptr;
    std::string m_url;
    std::string m_rangeText;
    int m_redirects = 0;
    bool m_sawLocation = false;  // the response in progress names a redirect target
    bool m_following = false;    // the response in progress is a redirect that will be followed
    bool m_headSent = false;
    size_t m_received = 0;
    std::optional<HttpFailure> m_stopped;  // why a callback stopped the transfer
    char m_error[CURL_ERROR_SIZE] = {};
};

// One multi handle, used by one thread at a time.
class CurlMulti {
public:
    CurlMulti();
    ~CurlMulti();
    CurlMulti(CurlMulti const&) = delete;
    CurlMulti& operator=(CurlMulti const&) = delete;

    bool add(CurlTransfer& transfer);
    void remove(CurlTransfer& transfer);
    // Waits at most waitMs for its sockets or a wake-up, then moves every transfer on and
    // reports each that ended.
    using Ended = std::function<void(CurlTransfer&, std::optional<HttpFailure> const&)>;
    void pump(int waitMs, Ended const& ended);
    // Ends a pump's wait early; any thread.
    void wake();

private:
    CURLM* m_multi;
};

// The process-wide libcurl start, once.
void ensureCurl();

}  // namespace platform::netdetail
