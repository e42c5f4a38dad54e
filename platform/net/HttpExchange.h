// Stands in for the device's URL loading: one HTTP exchange (method, URL, headers, body) over
// libcurl, blocking on the calling thread. The run loop's kind is HttpTransport; both share
// one libcurl set-up and hold the same rules for every exchange:
// - only "http" and "https", redirects included (followed here, at most five, each checked);
// - plain "http" only to a loopback host, every other host over "https";
// - TLS peer and host verification always on (a test may add its own CA file);
// - time-outs and a reply-size cap given by the caller; no limit means a refused request.
// Gzip and other encodings the library knows arrive decoded. Limits: no proxies for
// loopback hosts, no cookies, no authentication schemes of HTTP itself.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    // Sent in this order; a header with an empty value is sent empty.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Both time-outs and the cap must be above zero.
    long connectTimeoutMs = 0;
    long timeoutMs = 0;
    size_t maxReplyBytes = 0;
    // Asks for the bytes from first to last (to the end when last is not given).
    struct Range {
        uint64_t first = 0;
        std::optional<uint64_t> last;
    };
    std::optional<Range> range;
};

// Why an exchange ended without a whole reply.
struct HttpFailure {
    enum class Reason {
        Refused,      // the request broke a rule above (scheme, host, limits, redirect)
        Unreachable,  // no connection to the peer
        Tls,          // the peer's certificate or the TLS handshake failed
        TimedOut,
        TooLarge,     // the reply passed the caller's cap
        BrokenReply,  // garbage, a cut-off body, a bad encoding
        Cancelled,
    };
    Reason reason = Reason::BrokenReply;
    std::string description;  // for people: what went wrong
    std::string domain;       // "libcurl" when the library said so, else "transport"
};

// A short fixed word for the reason ("timed-out", "too-large", …), for logs and tests.
std::string_view reasonName(HttpFailure::Reason reason);

struct HttpReply {
    // True when a whole reply arrived, whatever its status.
    bool complete = false;
    long status = 0;
    std::string contentType;
    std::string body;     // the body of any status, error statuses included
    HttpFailure failure;  // when not complete
};

// Runs one exchange on the calling thread (a worker: it blocks until the reply is in).
// When cancel is given, another thread may set it; the exchange then ends within a tenth of a
// second with a Cancelled failure.
HttpReply exchange(HttpRequest const& request, std::atomic<bool> const* cancel = nullptr);

// Whether an exchange to the URL may start under the rules above (scheme, host, plain http
// only to this machine); nothing is sent.
bool isExchangeUrl(std::string url);

// The host of an absolute URL as libcurl reads it, lower-cased (no user, no port); empty when
// the text is no URL libcurl accepts or names no host.
std::string urlHost(std::string const& url);

// A PEM file of the certificate authorities to trust instead of the system's; empty
// restores the system's. Tests point this at the CA that signed their peer's certificate.
void setTrustedCertificateFile(std::string path);

}  // namespace platform
