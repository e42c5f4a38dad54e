/*
 * Carries out HTTP exchanges with libcurl and streams each reply into the caller's sink. prepare()
 * checks the request and sets up the handle; it must succeed before the transfer is added to a
 * CurlMulti, whose pump() drives the handles and passes each ended one to finish(). There the
 * exchange is done, has failed, or goes on with a redirect, which puts the same handle back for
 * another round. The header and data callbacks hold back interim responses and followed redirects
 * from the sink. The first URL and each redirect target go through checkUrl().
 */
#include "platform/net/CurlTransfer.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace platform {

namespace {

constexpr int MAX_REDIRECTS = 5;

std::mutex g_trustMutex;
std::string g_trustedFile;

std::string trustedCertificateFile() {
    std::lock_guard<std::mutex> hold(g_trustMutex);
    return g_trustedFile;
}

HttpFailure refusal(std::string description) {
    return {HttpFailure::Reason::Refused, std::move(description), "transport"};
}

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool isLoopbackHost(std::string const& host) {
    if (host == "localhost")
        return true;
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        in6_addr address{};
        std::string const inner = host.substr(1, host.size() - 2);
        return inet_pton(AF_INET6, inner.c_str(), &address) == 1 && IN6_IS_ADDR_LOOPBACK(&address);
    }
    in_addr address{};
    return inet_pton(AF_INET, host.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

// Methods are sent as they are in the request line: letters only.
bool isPlainMethod(std::string const& method) {
    return !method.empty() && method.size() <= 16 &&
           std::all_of(method.begin(), method.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// Guards against a caller's value breaking the request head apart (header injection).
bool isSafeHeader(std::string const& name, std::string const& value) {
    auto nameChar = [](unsigned char c) { return c > ' ' && c < 0x7F && c != ':'; };
    auto valueChar = [](unsigned char c) { return c != '\r' && c != '\n' && c != '\0'; };
    return !name.empty() && std::all_of(name.begin(), name.end(), nameChar) &&
           std::all_of(value.begin(), value.end(), valueChar);
}

bool isRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

HttpFailure fromCurl(CURLcode code, char const* detail) {
    using Reason = HttpFailure::Reason;
    // What no case below names, such as a connection that closes without an answer, counts as a
    // broken reply.
    Reason reason = Reason::BrokenReply;
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            reason = Reason::TimedOut;
            break;
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            reason = Reason::Unreachable;
            break;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_ISSUER_ERROR:
            reason = Reason::Tls;
            break;
        case CURLE_FILESIZE_EXCEEDED:
            reason = Reason::TooLarge;
            break;
        // Schemes are checked before libcurl sees a URL: its "unsupported protocol" means a
        // reply that is no HTTP (HTTP/0.9 included), which falls to the default.
        case CURLE_URL_MALFORMAT:
            reason = Reason::Refused;
            break;
        default:
            break;
    }
    std::string description = curl_easy_strerror(code);
    if (detail && *detail)
        description += std::string(": ") + detail;
    return {reason, std::move(description), "libcurl"};
}

// The origin of an URL libcurl has accepted: scheme, host and port.
std::string originOf(std::string const& url) {
    CURLU* const parsed = curl_url();
    std::string origin;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        for (CURLUPart which : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
            char* part = nullptr;
            if (curl_url_get(parsed, which, &part, CURLU_DEFAULT_PORT) == CURLUE_OK) {
                origin += lowered(part);
                curl_free(part);
            }
            origin += '|';
        }
    }
    curl_url_cleanup(parsed);
    return origin;
}

}  // namespace

std::string_view reasonName(HttpFailure::Reason reason) {
    switch (reason) {
        case HttpFailure::Reason::Refused:
            return "refused";
        case HttpFailure::Reason::Unreachable:
            return "unreachable";
        case HttpFailure::Reason::Tls:
            return "tls";
        case HttpFailure::Reason::TimedOut:
            return "timed-out";
        case HttpFailure::Reason::TooLarge:
            return "too-large";
        case HttpFailure::Reason::BrokenReply:
            return "broken-reply";
        case HttpFailure::Reason::Cancelled:
            return "cancelled";
    }
    return "broken-reply";
}

bool isExchangeUrl(std::string url) {
    HttpFailure failure;
    return netdetail::checkUrl(url, failure);
}

std::string urlHost(std::string const& url) {
    netdetail::ensureCurl();
    CURLU* const parsed = curl_url();
    char* host = nullptr;
    std::string found;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK)
        found = lowered(host);
    curl_free(host);
    curl_url_cleanup(parsed);
    return found;
}

void setTrustedCertificateFile(std::string path) {
    std::lock_guard<std::mutex> hold(g_trustMutex);
    g_trustedFile = std::move(path);
}

namespace netdetail {

void ensureCurl() {
    // libcurl's global start is not thread-safe; whichever thread comes first does it.
    static std::once_flag started;
    std::call_once(started, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// On success the URL is replaced by libcurl's own spelling of it; on failure it stays as it was
// and the failure says which rule it broke. The tests run from general to particular, and each
// part used in a message was set by the tests before it.
bool checkUrl(std::string& url, HttpFailure& failure) {
    ensureCurl();
    CURLU* const parsed = curl_url();
    char* scheme = nullptr;
    char* host = nullptr;
    char* whole = nullptr;
    // No flag for guessing is given, so text without a scheme, such as "host/path", is not a URL
    // here.
    bool const readable = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
                          curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK;
    std::string const kind = readable ? lowered(scheme) : std::string();
    bool const web = kind == "http" || kind == "https";
    bool const hosted = web && curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
                        *host && curl_url_get(parsed, CURLUPART_URL, &whole, 0) == CURLUE_OK;
    bool ok = false;
    // The URL itself may carry keys and tokens in its query: descriptions name the host only.
    if (!readable) {
        failure = refusal("not a URL");
    } else if (!web) {
        failure = refusal("scheme \"" + kind + "\" is not http or https");
    } else if (!hosted) {
        failure = refusal("no host in the URL");
    } else if (kind == "http" && !isLoopbackHost(lowered(host))) {
        failure = refusal("plain http to " + std::string(host) + ", which is not this machine");
    } else {
        url = whole;
        ok = true;
    }
    curl_free(scheme);
    curl_free(host);
    curl_free(whole);
    curl_url_cleanup(parsed);
    return ok;
}

CurlTransfer::CurlTransfer(HttpRequest request, Sink& sink, bool applyTimeout)
    : m_request(std::move(request)), m_sink(sink), m_applyTimeout(applyTimeout) {}

// A handle still in a CurlMulti has to be removed from it first. The header list goes after the
// handle that points to it.
CurlTransfer::~CurlTransfer() {
    if (m_curl)
        curl_easy_cleanup(m_curl);
    curl_slist_free_all(m_headers);
}

bool CurlTransfer::prepare(HttpFailure& failure) {
    // libcurl reads a zero as no limit or as its own default, so zero is turned away here.
    if (m_request.connectTimeoutMs <= 0 || m_request.timeoutMs <= 0 ||
        m_request.maxReplyBytes == 0) {
        failure = refusal("an exchange needs time-outs and a reply-size cap");
        return false;
    }
    if (!isPlainMethod(m_request.method)) {
        failure = refusal("the method is not a plain word");
        return false;
    }
    for (auto const& [name, value] : m_request.headers) {
        if (!isSafeHeader(name, value)) {
            failure = refusal("a header holds a line break or a bad name");
            return false;
        }
    }
    m_url = m_request.url;
    if (!checkUrl(m_url, failure))
        return false;
    m_curl = curl_easy_init();
    if (!m_curl) {
        failure = refusal("libcurl could not make a handle");
        return false;
    }
    return configure(failure);
}

bool CurlTransfer::configure(HttpFailure& failure) {
    CURL* const c = m_curl;
    // pump() gets back from the handle to the transfer through this pointer, and the callbacks are
    // given it too, so the transfer must stay at its address from here on.
    curl_easy_setopt(c, CURLOPT_PRIVATE, this);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, m_error);
    curl_easy_setopt(c, CURLOPT_URL, m_url.c_str());
    // Redirects are followed by hand so that every target meets the URL rules first.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // The certificate has to be valid and, with the value 2, made out to the host in the URL.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    std::string const trusted = trustedCertificateFile();
    if (!trusted.empty())
        curl_easy_setopt(c, CURLOPT_CAINFO, trusted.c_str());
    // Loopback goes direct even when the environment names a proxy; plain http is allowed only
    // because it stays on this machine.
    curl_easy_setopt(c, CURLOPT_NOPROXY, "localhost,127.0.0.0/8,::1");
    // Keeps libcurl from using signals for its time-outs, which does not go with several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, m_request.connectTimeoutMs);
    if (m_applyTimeout)
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, m_request.timeoutMs);
    // Refuses by the announced length; onData() counts what arrives, since a length may be missing
    // and a compressed reply grows when decoded. The min() keeps a huge cap from turning negative
    // in the signed type.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(std::min<size_t>(m_request.maxReplyBytes, INT64_MAX)));
    // Every encoding libcurl decodes; a caller's own Accept-Encoding header replaces the list.
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &CurlTransfer::onHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &CurlTransfer::onData);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, this);

    std::string const& method = m_request.method;
    if (method == "GET") {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    } else {
        // A PUT without a body still says "Content-Length: 0": servers may refuse one
        // that gives neither a length nor a chunked body.
        if (method == "POST" || method == "PUT" || !m_request.body.empty()) {
            // The explicit size lets the body hold zero bytes. libcurl keeps the pointer and makes
            // no copy, so the body must stay unchanged until the transfer has ended.
            curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(m_request.body.size()));
            curl_easy_setopt(c, CURLOPT_POSTFIELDS, m_request.body.data());
        }
        if (method != "POST")
            curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    if (m_request.range) {
        // First 0 and last 499 give "0-499"; a first of 500 without a last gives "500-", the rest
        // from there.
        m_rangeText = std::to_string(m_request.range->first) + "-" +
                      (m_request.range->last ? std::to_string(*m_request.range->last) : "");
        curl_easy_setopt(c, CURLOPT_RANGE, m_rangeText.c_str());
    }
    for (auto const& [name, value] : m_request.headers) {
        // "Name;" is libcurl's way of sending a header with an empty value.
        std::string const line = value.empty() ? name + ";" : name + ": " + value;
        m_headers = curl_slist_append(m_headers, line.c_str());
    }
    // No waiting for "100 Continue" before a body.
    m_headers = curl_slist_append(m_headers, "Expect:");
    if (!m_headers) {
        failure = refusal("no memory for the headers");
        return false;
    }
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, m_headers);
    return true;
}

// The range goes to the sink before the head, so a sink that is told the status already knows
// which part is coming. The -1 asks for the latest response on the handle, not one from before a
// redirect.
void CurlTransfer::sendHead() {
    long status = 0;
    char* type = nullptr;
    curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(m_curl, CURLINFO_CONTENT_TYPE, &type);
    m_headSent = true;
    curl_header* range = nullptr;
    if (curl_easy_header(m_curl, "Content-Range", 0, CURLH_HEADER, -1, &range) == CURLHE_OK &&
        range && range->value)
        m_sink.contentRange(range->value);
    m_sink.head(status, type ? type : "");
}

// libcurl calls this for each header line, and a return other than the line's length would abort
// the transfer. Once the head is sent, what still comes are trailers, which are passed over.
size_t CurlTransfer::onHeader(char* line, size_t size, size_t count, void* self) {
    auto* const transfer = static_cast<CurlTransfer*>(self);
    size_t const bytes = size * count;
    std::string_view const text(line, bytes);
    if (transfer->m_headSent)
        return bytes;
    // libcurl tells the redirect's target only once the response is over: note that there
    // is one.
    if (text.substr(0, 5) == "HTTP/") {
        // A status line opens a new response, so a location noted for an earlier one is forgotten.
        transfer->m_sawLocation = false;
    } else if (lowered(std::string(text.substr(0, 9))) == "location:") {
        // The nine characters of "location:" are skipped; a value of blanks alone does not count
        // as a target.
        transfer->m_sawLocation = text.find_first_not_of(" \t\r\n", 9) != std::string_view::npos;
    }
    // A blank line ends one response's head; interim ones and redirects are not the reply.
    if (text != "\r\n" && text != "\n")
        return bytes;
    long status = 0;
    curl_easy_getinfo(transfer->m_curl, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 100 && status < 200)
        return bytes;
    // A redirect status without a Location is handed over as the reply itself: a 302 that names no
    // target reaches the sink with its body.
    transfer->m_following = isRedirect(status) && transfer->m_sawLocation;
    if (!transfer->m_following)
        transfer->sendHead();
    return bytes;
}

size_t CurlTransfer::onData(char* bytes, size_t size, size_t count, void* self) {
    auto* const transfer = static_cast<CurlTransfer*>(self);
    size_t const length = size * count;
    // The body of a followed redirect is swallowed and does not count toward the cap.
    if (transfer->m_following)
        return length;
    if (!transfer->m_headSent)
        transfer->sendHead();
    // The count never passes the cap, so the subtraction cannot wrap. With a cap of 1000 and 900
    // received, 100 more bytes fit and 101 stop the transfer; what came before is already with the
    // sink.
    if (length > transfer->m_request.maxReplyBytes - transfer->m_received) {
        transfer->m_stopped =
            HttpFailure{HttpFailure::Reason::TooLarge, "the reply is larger than the caller allows",
                        "transport"};
        return 0;  // anything but length makes libcurl stop
    }
    transfer->m_received += length;
    transfer->m_sink.data(bytes, length);
    return length;
}

CurlTransfer::Next CurlTransfer::finish(CURLcode code, HttpFailure& failure) {
    // Comes first, because libcurl reports a stop from onData() only as a write error.
    if (m_stopped) {
        failure = *m_stopped;
        return Next::Failed;
    }
    if (code != CURLE_OK) {
        failure = fromCurl(code, m_error);
        return Next::Failed;
    }
    if (!m_following) {
        if (!m_headSent)
            sendHead();
        return Next::Done;
    }
    long status = 0;
    char* location = nullptr;
    curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status);
    // libcurl gives the target as an absolute URL, also for a relative Location. The string
    // belongs to the handle, so it is copied before the handle is changed.
    curl_easy_getinfo(m_curl, CURLINFO_REDIRECT_URL, &location);
    std::string next = location ? location : "";
    if (next.empty()) {
        failure = refusal("a redirect without a usable target");
        return Next::Failed;
    }
    // The fifth redirect is still followed; the sixth makes the count 6 and fails.
    if (++m_redirects > MAX_REDIRECTS) {
        failure = refusal("more than five redirects");
        return Next::Failed;
    }
    // A step from https down to plain http on another machine ends here.
    if (!checkUrl(next, failure))
        return Next::Failed;
    // The caller's headers carry session keys and tokens: they never follow a redirect to
    // another origin.
    if (originOf(next) != originOf(m_url)) {
        curl_slist_free_all(m_headers);
        m_headers = curl_slist_append(nullptr, "Expect:");
        curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, m_headers);
    }
    m_url = next;
    curl_easy_setopt(m_curl, CURLOPT_URL, m_url.c_str());
    // After 303, and after 301 or 302 to a POST, the next request is a GET without a body; 307 and
    // 308 repeat method and body. Clearing the custom word matters, since it would otherwise
    // replace GET in the request line.
    if (status == 303 || ((status == 301 || status == 302) && m_request.method == "POST")) {
        curl_easy_setopt(m_curl, CURLOPT_CUSTOMREQUEST, nullptr);
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, 0L);
        curl_easy_setopt(m_curl, CURLOPT_HTTPGET, 1L);
        m_request.method = "GET";
    }
    // The next response starts with a fresh state; the redirect count goes on, which bounds a loop
    // of redirects.
    m_following = false;
    m_headSent = false;
    m_received = 0;
    m_error[0] = '\0';
    return Next::Again;
}

CurlMulti::CurlMulti() {
    ensureCurl();
    m_multi = curl_multi_init();
}

CurlMulti::~CurlMulti() {
    if (m_multi)
        curl_multi_cleanup(m_multi);
}

bool CurlMulti::add(CurlTransfer& transfer) {
    return m_multi && curl_multi_add_handle(m_multi, transfer.handle()) == CURLM_OK;
}

void CurlMulti::remove(CurlTransfer& transfer) {
    if (m_multi && transfer.handle())
        curl_multi_remove_handle(m_multi, transfer.handle());
}

// One round: waits at most waitMs for activity, lets libcurl work, then reports what ended. The
// caller repeats it while transfers are left.
void CurlMulti::pump(int waitMs, Ended const& ended) {
    if (!m_multi)
        return;
    // Waiting first: a handle just added asks for no wait, and a pump that ended its last
    // transfer returns at once.
    curl_multi_poll(m_multi, nullptr, 0, waitMs, nullptr);
    int running = 0;
    curl_multi_perform(m_multi, &running);
    int left = 0;
    while (CURLMsg* const message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        CURL* const easy = message->easy_handle;
        // Read now: the message is no longer valid once its handle is removed.
        CURLcode const code = message->data.result;
        CurlTransfer* transfer = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &transfer);
        // Removed before finish() and the callback: a redirect has to add the handle anew, and the
        // transfer is not touched after the callback, which may therefore destroy it.
        curl_multi_remove_handle(m_multi, easy);
        HttpFailure failure;
        switch (transfer->finish(code, failure)) {
            case CurlTransfer::Next::Again:
                // The redirect runs in a later round of pump(), with no call to ended() yet. Only
                // when the handle cannot be added does the exchange end here.
                if (add(*transfer))
                    break;
                failure = refusal("libcurl could not follow the redirect");
                ended(*transfer, failure);
                break;
            case CurlTransfer::Next::Done:
                ended(*transfer, std::nullopt);
                break;
            case CurlTransfer::Next::Failed:
                ended(*transfer, failure);
                break;
        }
    }
}

// May be called from another thread; a pump() that is waiting returns from its wait early.
void CurlMulti::wake() {
    if (m_multi)
        curl_multi_wakeup(m_multi);
}

}  // namespace netdetail

}  // namespace platform
