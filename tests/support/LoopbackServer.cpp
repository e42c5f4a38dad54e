#include "support/LoopbackServer.h"

#include "support/TempDir.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace testsupport {

namespace {

// The limit for one poll, not for a whole request: a peer that sends a little at a time starts the
// wait anew with each read.
constexpr int READ_TIMEOUT_MS = 5000;
constexpr int WRITE_TIMEOUT_MS = 5000;
constexpr int KEEP_ALIVE_MS = 5000;
constexpr int KEEP_ALIVE_REQUESTS = 100;
// Enough workers for the twenty-at-once tests with connections of earlier tests still open.
constexpr size_t WORKER_THREADS = 32;
// A control byte first, then an unclosed brace and quote, so neither a JSON nor an XML parser
// accepts it.
constexpr char MALFORMED_BODY[] = "\x01<{\" not a reply";

// The server's workers, started as connections need them, up to a limit: most tests open one
// or two connections, and each thread's start and end cost a good deal under the sanitisers
// (a fixed pool started every worker for every fake of every test).
class GrowingPool final : public httplib::TaskQueue {
public:
    explicit GrowingPool(size_t limit) : m_limit(limit) {}

    // A worker that was notified but has not woken yet still counts as idle, and its job is still
    // queued, so the two sizes stay comparable. With one idle worker and one job waiting for it, a
    // second job makes 2 > 1 and starts another worker. At the limit the job just waits in the
    // queue.
    void enqueue(std::function<void()> job) override {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_jobs.push_back(std::move(job));
            // A kept-alive connection holds its worker: every waiting job needs an idle one.
            if (m_jobs.size() > m_idle && m_workers.size() < m_limit)
                m_workers.emplace_back([this] { work(); });
        }
        m_ready.notify_one();
    }

    // The joins happen without the mutex, because the workers need it to drain the queue and
    // leave. The list of workers is then read unlocked, so no enqueue may run at the same time.
    void shutdown() override {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_ready.notify_all();
        for (std::thread& worker : m_workers)
            worker.join();
    }

private:
    void work() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                // Counted under the mutex before the wait and uncounted before a job is taken, so
                // enqueue never sees a busy worker as idle.
                ++m_idle;
                m_ready.wait(lock, [this] { return !m_jobs.empty() || m_stopping; });
                --m_idle;
                // The jobs left when stopping still run, as the library's own pool does.
                if (m_jobs.empty())
                    return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            // Runs unlocked: a job can last as long as its connection, and other workers and
            // enqueue need the mutex meanwhile.
            job();
        }
    }

    size_t const m_limit;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::function<void()>> m_jobs;
    std::vector<std::thread> m_workers;
    // Workers waiting for a job or about to take one; guarded by m_mutex.
    size_t m_idle = 0;
    bool m_stopping = false;
};

// The names under which cpp-httplib files the peer's address among the headers.
bool isAddressHeader(std::string const& name) {
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
           name == "LOCAL_PORT";
}

bool sameText(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    // The casts keep negative char values out of tolower, where they are undefined.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// A leading slash yields an empty first segment: "/a/b" gives "", "a" and "b", and an empty path
// gives one empty segment. The pieces are views, so the text behind path must outlive them.
std::vector<std::string_view> segmentsOf(std::string_view path) {
    std::vector<std::string_view> segments;
    size_t start = 0;
    for (;;) {
        size_t const slash = path.find('/', start);
        segments.push_back(
            path.substr(start, slash == std::string_view::npos ? slash : slash - start));
        if (slash == std::string_view::npos)
            return segments;
        start = slash + 1;
    }
}

// Matches path segments against pattern segments: "*" is one non-empty segment, "**" any
// number of them (none included); each wildcard's text is appended to captures.
bool matchSegments(std::vector<std::string_view> const& pattern, size_t p,
                   std::vector<std::string_view> const& path, size_t s,
                   std::vector<std::string>& captures) {
    // The pattern is used up, which is a match only if the path is used up too.
    if (p == pattern.size())
        return s == path.size();
    // The number of captures on entry. A branch that fails cuts the list back to it, so a failed
    // match leaves captures as they were.
    size_t const kept = captures.size();
    if (pattern[p] == "**") {
        for (size_t end = s; end <= path.size(); ++end) {
            std::string joined;
            for (size_t k = s; k < end; ++k)
                joined += (k > s ? "/" : "") + std::string(path[k]);
            captures.push_back(joined);
            if (matchSegments(pattern, p + 1, path, end, captures))
                return true;
            captures.resize(kept);
        }
        return false;
    }
    if (s == path.size())
        return false;
    if (pattern[p] == "*") {
        if (path[s].empty())
            return false;
        captures.emplace_back(path[s]);
    } else if (pattern[p] != path[s]) {
        return false;
    }
    if (matchSegments(pattern, p + 1, path, s + 1, captures))
        return true;
    captures.resize(kept);
    return false;
}

// --- Certificates: a CA of the server's own and a certificate it signs for 127.0.0.1. ---

bool addExtension(X509* cert, X509* issuer, int nid, char const* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The "hash" and "keyid" values are worked out from the certificates given here, so the
    // subject needs its public key, and the issuer its own key identifier, before this call.
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* const extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    // X509_add_ext stores a copy, so the extension is freed here whether or not it was added;
    // freeing null does nothing.
    bool const ok = extension && X509_add_ext(cert, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return ok;
}

// A certificate for key, signed by issuerKey (itself when issuer is null); null on failure.
X509* makeCertificate(EVP_PKEY* key, char const* commonName, X509* issuer, EVP_PKEY* issuerKey) {
    X509* const cert = X509_new();
    if (!cert)
        return nullptr;
    bool const authority = issuer == nullptr;
    // The field counts from zero: 2 means X.509 version 3, the one that allows extensions.
    X509_set_version(cert, 2);
    // Both certificates carry the same issuer name, so their serial numbers must differ.
    ASN1_INTEGER_set(X509_get_serialNumber(cert), authority ? 1 : 2);
    // Starts a minute in the past so that a small clock difference does not make it not yet valid;
    // it ends a day from now.
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(cert), "CN", MBSTRING_ASC,
                               reinterpret_cast<unsigned char const*>(commonName), -1, -1, 0);
    // A self-signed certificate takes its issuer name from its own subject, which therefore has to
    // be set by now.
    X509* const signer = authority ? cert : issuer;
    X509_set_issuer_name(cert, X509_get_subject_name(signer));
    bool ok = addExtension(cert, signer, NID_subject_key_identifier, "hash");
    if (authority) {
        ok = ok && addExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE") &&
             addExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        // Clients check the host against the alternative names, and an address only matches an IP
        // entry, so the common name alone would not do for 127.0.0.1.
        ok = ok && addExtension(cert, signer, NID_basic_constraints, "critical,CA:FALSE") &&
             addExtension(cert, signer, NID_authority_key_identifier, "keyid:always") &&
             addExtension(cert, signer, NID_ext_key_usage, "serverAuth") &&
             addExtension(cert, signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    }
    // Signing comes last because the signature covers everything set above. X509_sign returns the
    // signature's size, hence the test for more than zero.
    ok = ok && X509_sign(cert, authority ? key : issuerKey, EVP_sha256()) > 0;
    if (!ok) {
        X509_free(cert);
        return nullptr;
    }
    return cert;
}

bool writeCertificate(X509* cert, std::string const& path) {
    FILE* const file = std::fopen(path.c_str(), "w");
    bool const ok = file && PEM_write_X509(file, cert) == 1;
    if (file)
        std::fclose(file);
    return ok;
}

// --- A plain server that can also answer with raw bytes, head included. ---

// A buffered socket stream for cpp-httplib's request processing, able to look at the next
// request's head before anything reads it.
class SocketStream final : public httplib::Stream {
public:
    explicit SocketStream(socket_t sock) : m_sock(sock) {}

    bool is_readable() const override {
        // Bytes already in the buffer have left the socket, so poll alone would report nothing to
        // read and the request would seem to stall.
        return m_pos < m_buffer.size() || waitFor(POLLIN, READ_TIMEOUT_MS);
    }
    bool is_writable() const override { return waitFor(POLLOUT, WRITE_TIMEOUT_MS); }
    ssize_t read(char* ptr, size_t size) override {
        // The socket is touched only when the buffer is empty, so a call may return less than was
        // asked for and callers have to loop. A timeout, an error and the peer's close all come
        // back as -1.
        if (m_pos == m_buffer.size() && !fill())
            return -1;
        size_t const n = std::min(size, m_buffer.size() - m_pos);
        std::memcpy(ptr, m_buffer.data() + m_pos, n);
        m_pos += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(char const* ptr, size_t size) override {
        if (!is_writable())
            return -1;
        // Without MSG_NOSIGNAL, writing to a peer that has hung up would raise SIGPIPE and end the
        // test process. It may send only part of the bytes; writeAll repeats it for the rest.
        return ::send(m_sock, ptr, size, MSG_NOSIGNAL);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 0;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 0;
    }
    socket_t socket() const override { return m_sock; }

    // Waits for the next request of a kept-alive connection while the server listens.
    bool waitForRequest(std::atomic<socket_t> const& listening) {
        // Bytes that arrived together with the previous request already belong to the next one.
        if (m_pos < m_buffer.size())
            return true;
        // Waits in slices of 100 ms, 50 in all, so that a stop, seen as an invalid listening
        // socket, is noticed within about one slice instead of after the full time.
        for (int waited = 0; waited < KEEP_ALIVE_MS; waited += 100) {
            if (listening.load() == INVALID_SOCKET)
                return false;
            if (waitFor(POLLIN, 100))
                return true;
        }
        return false;
    }
    // The next request's head, read in whole but not taken; empty when it does not come.
    std::string_view peekHead() {
        for (;;) {
            size_t const end = m_buffer.find("\r\n\r\n", m_pos);
            // The view points into the buffer and m_pos stays put, so the library can still read
            // the same request from its start. The next fill may move the buffer, so the view must
            // not be used after that.
            if (end != std::string::npos)
                return std::string_view(m_buffer).substr(m_pos, end + 4 - m_pos);
            // Gives up on a head of more than 64 KiB without a blank line, or when no more bytes
            // come. What was read stays buffered.
            if (m_buffer.size() - m_pos > 65536 || !fill())
                return {};
        }
    }
    bool writeAll(std::string_view bytes) {
        while (!bytes.empty()) {
            ssize_t const sent = write(bytes.data(), bytes.size());
            if (sent <= 0)
                return false;
            bytes.remove_prefix(static_cast<size_t>(sent));
        }
        return true;
    }

private:
    bool waitFor(short events, int timeoutMs) const {
        pollfd watched{m_sock, events, 0};
        // A hang-up or socket error also makes poll return more than zero; the recv or send that
        // follows then reports it.
        return ::poll(&watched, 1, timeoutMs) > 0;
    }
    bool fill() {
        // The buffer is emptied only once everything in it was taken. Otherwise new bytes are
        // appended, which is how peekHead gathers a head that arrives in pieces.
        if (m_pos == m_buffer.size()) {
            m_buffer.clear();
            m_pos = 0;
        }
        if (!waitFor(POLLIN, READ_TIMEOUT_MS))
            return false;
        char chunk[16384];
        ssize_t const got = ::recv(m_sock, chunk, sizeof chunk, 0);
        if (got <= 0)
            return false;
        m_buffer.append(chunk, static_cast<size_t>(got));
        return true;
    }

    socket_t m_sock;
    std::string m_buffer;
    size_t m_pos = 0;
};

// cpp-httplib's server with its own connection loop, so that a route can answer with raw
// bytes before the library reads the request.
class PeerServer final : public httplib::Server {
public:
    // Answers the request at the head of the stream itself when it should; true when it did
    // (the connection then closes).
    std::function<bool(SocketStream&)> answerRaw;

private:
    bool process_and_close_socket(socket_t sock) override {
        SocketStream stream(sock);
        for (int served = 0; served < KEEP_ALIVE_REQUESTS && stream.waitForRequest(svr_sock_);
             ++served) {
            // Has to come before process_request, which takes the head off the stream.
            if (answerRaw && answerRaw(stream))
                break;
            bool closed = false;
            // Tells the library that the hundredth request is the last, so that its reply can
            // announce the close.
            bool const last = served + 1 == KEEP_ALIVE_REQUESTS;
            if (!process_request(stream, last, closed, nullptr) || closed)
                break;
        }
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
        return true;
    }
};

struct Route {
    std::string name;
    std::string method;
    std::string pattern;
    LoopbackServer::Handler handler;
};

}  // namespace

// With '&', "a=1&b&&c=x=y" gives (a, 1), (b, empty) and (c, x=y): empty pieces are skipped, and
// only the first '=' divides key from value. A '\r' at the end of a piece is dropped, so CRLF
// lines can be split at '\n'.
std::vector<std::pair<std::string, std::string>> splitPairs(std::string_view text, char separator,
                                                            bool decode) {
    std::vector<std::pair<std::string, std::string>> pairs;
    while (!text.empty()) {
        // A missing separator gives npos, which the minimum turns into the text's end. Without it,
        // end + 1 below would wrap to 0 and the loop would not advance.
        size_t const end = std::min(text.find(separator), text.size());
        std::string_view piece = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (!piece.empty() && piece.back() == '\r')
            piece.remove_suffix(1);
        if (piece.empty())
            continue;
        size_t const equals = std::min(piece.find('='), piece.size());
        std::string_view const key = piece.substr(0, equals);
        std::string_view const value = piece.substr(std::min(equals + 1, piece.size()));
        // Decoding comes after the split, so an encoded separator or '=' stays part of its key or
        // value.
        pairs.emplace_back(decode ? percentDecode(key) : std::string(key),
                           decode ? percentDecode(value) : std::string(value));
    }
    return pairs;
}

// The first header of that name wins, whatever its case. An absent header and an empty one both
// give an empty string.
std::string PeerRequest::header(std::string_view name) const {
    for (auto const& [key, value] : headers) {
        if (sameText(key, name))
            return value;
    }
    return {};
}

// Compares decoded names, case included, and returns the first value; an absent key gives an empty
// string.
std::string PeerRequest::queryValue(std::string_view key) const {
    for (auto const& [name, value] : splitPairs(query, '&', true)) {
        if (name == key)
            return value;
    }
    return {};
}

struct LoopbackServer::Impl {
    TempDir folder;
    std::unique_ptr<httplib::Server> server;
    bool https = false;
    std::string caFile;
    int port = -1;
    std::string startFailure;
    std::thread thread;
    // Set when the listening loop has returned, so that stop() does not wait forever for a server
    // that ended before it was seen running.
    std::atomic<bool> listenEnded{false};
    // Searched in the order added, so a specific pattern must be added before a general one that
    // also covers it.
    std::vector<Route> routes;
    std::function<PeerReply(PeerError const&)> errorReply;

    // Guards the knobs, the log, the stop flag and the two counters below.
    mutable std::mutex lock;
    std::condition_variable changed;
    std::map<std::string, Knobs> knobs;
    std::vector<PeerRequest> log;
    bool stopping = false;
    // A counter and not a flag: each waiter compares it with the value it saw on arrival, so one
    // release frees those already waiting and none that come later.
    uint64_t releases = 0;
    // The total of requests ever held; a release does not lower it.
    int heldArrivals = 0;

    Route const* match(PeerRequest& request) const {
        // HEAD finds the routes registered for GET.
        std::string const method = request.method == "HEAD" ? "GET" : request.method;
        std::vector<std::string_view> const path = segmentsOf(request.path);
        for (Route const& route : routes) {
            if ((route.method == "*" || route.method == method) &&
                matchSegments(segmentsOf(route.pattern), 0, path, 0, request.captures)) {
                // Points into the vector of routes, so adding a route while a request is being
                // answered could leave it dangling.
                return &route;
            }
        }
        return nullptr;
    }

    // Returns a copy, so a request keeps the knobs it started with even if the test changes them
    // while it is held. Routes that share a name share their knobs, and no route means the
    // defaults.
    Knobs knobsOf(Route const* route) const {
        std::lock_guard<std::mutex> hold(lock);
        auto const found = route ? knobs.find(route->name) : knobs.end();
        return found == knobs.end() ? Knobs{} : found->second;
    }

    void record(PeerRequest const& request) {
        {
            std::lock_guard<std::mutex> hold(lock);
            log.push_back(request);
        }
        // Wakes all waiters, because held workers, paused replies and waiting tests share this
        // condition variable and a single wake-up could reach the wrong one.
        changed.notify_all();
    }

    void waitForRelease() {
        std::unique_lock<std::mutex> hold(lock);
        ++heldArrivals;
        changed.notify_all();
        // Read under the same lock that counted the arrival, so a release made once waitForHeld
        // has seen this request is not missed. Arriving at 2, it leaves when the count becomes 3;
        // the next arrival sees 3 and waits for 4.
        uint64_t const arrivedAt = releases;
        changed.wait(hold, [&] { return stopping || releases != arrivedAt; });
    }

    uint64_t releaseCount() const {
        std::lock_guard<std::mutex> hold(lock);
        return releases;
    }

    // A slow reply's pause; none once a release came after the reply began.
    void pause(int ms, uint64_t replyBegan) {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait_for(hold, std::chrono::milliseconds(ms),
                         [&] { return stopping || releases != replyBegan; });
    }

    // The request at the head of the stream, read in whole, when its route answers raw.
    bool answerRaw(SocketStream& stream) {
        // Each return of false below leaves the stream unread, so the library then handles the
        // same request from its first byte.
        std::string_view const head = stream.peekHead();
        size_t const lineEnd = head.find("\r\n");
        if (head.empty() || lineEnd == std::string_view::npos)
            return false;
        std::string_view const line = head.substr(0, lineEnd);
        size_t const space = line.find(' ');
        // If the first space is missing, space + 1 wraps to 0, which does no harm because the
        // check below tests both results.
        size_t const space2 = line.find(' ', space + 1);
        if (space == std::string_view::npos || space2 == std::string_view::npos)
            return false;
        PeerRequest request;
        request.method = std::string(line.substr(0, space));
        std::string_view const target = line.substr(space + 1, space2 - space - 1);
        size_t const question = std::min(target.find('?'), target.size());
        request.path = std::string(target.substr(0, question));
        request.query = std::string(target.substr(std::min(question + 1, target.size())));
        Route const* const route = match(request);
        Knobs const knobs = knobsOf(route);
        // Nothing is logged before this point; dispatch logs the requests that are not answered
        // raw, so each appears once.
        if (!knobs.raw)
            return false;
        size_t bodyLength = 0;
        std::string_view rest = head.substr(lineEnd + 2);
        while (!rest.empty()) {
            size_t const end = std::min(rest.find("\r\n"), rest.size());
            std::string_view const field = rest.substr(0, end);
            rest.remove_prefix(std::min(end + 2, rest.size()));
            size_t const colon = field.find(':');
            if (colon == std::string_view::npos)
                continue;
            std::string value(field.substr(colon + 1));
            value.erase(0, std::min(value.find_first_not_of(' '), value.size()));
            request.headers.emplace_back(std::string(field.substr(0, colon)), value);
            if (sameText(field.substr(0, colon), "Content-Length"))
                bodyLength = std::strtoull(value.c_str(), nullptr, 10);
        }
        // Kept as a number because head views the stream's buffer, which the reads below may
        // refill.
        size_t const headLength = head.size();
        // The head was only peeked at, so it is read again along with the body: a 120-byte head
        // with a Content-Length of 10 makes 130 bytes. The body is capped at 1 MiB.
        std::string bytes(headLength + std::min<size_t>(bodyLength, 1 << 20), '\0');
        size_t got = 0;
        while (got < bytes.size()) {
            ssize_t const n = stream.read(bytes.data() + got, bytes.size() - got);
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        // If the peer stops early, the body is what did arrive: 125 bytes after a 120-byte head
        // leave 5.
        request.body = bytes.substr(std::min(headLength, got), got - std::min(headLength, got));
        record(request);
        if (knobs.hold)
            waitForRelease();
        // The bytes go out exactly as given, without a status line or length being added.
        // Returning true then ends the connection.
        stream.writeAll(*knobs.raw);
        return true;
    }

    void dispatch(httplib::Request const& incoming, httplib::Response& response) {
        PeerRequest request;
        request.method = incoming.method;
        // Split from the target as it was sent, as answerRaw does, so that patterns and captures
        // see the same undecoded path on both ways in.
        size_t const question = std::min(incoming.target.find('?'), incoming.target.size());
        request.path = incoming.target.substr(0, question);
        request.query = incoming.target.substr(std::min(question + 1, incoming.target.size()));
        for (auto const& [name, value] : incoming.headers) {
            if (!isAddressHeader(name))
                request.headers.emplace_back(name, value);
        }
        request.body = incoming.body;
        Route const* const route = match(request);
        Knobs const knobs = knobsOf(route);
        // Logged before the hold, so a test can look at a request while its reply is still held
        // back.
        record(request);
        if (knobs.hold)
            waitForRelease();
        PeerReply reply;
        // An unmatched path gets 404, and the error knob replaces the handler, which is then not
        // called. The malformed and status knobs come afterwards and override part of either
        // result: an error with status 429 keeps the error's body and changes only the code.
        if (!route) {
            reply = {404, "text/plain", "no such endpoint", {}};
        } else if (knobs.error) {
            reply =
                errorReply ? errorReply(*knobs.error) : PeerReply{500, "text/plain", "error", {}};
        } else {
            reply = route->handler(request);
        }
        if (knobs.malformed)
            reply.body = MALFORMED_BODY;
        if (knobs.status)
            reply.status = *knobs.status;
        // A byte range applies to a file, not to a refusal: the library would cut either.
        if (reply.status != 200)
            const_cast<httplib::Request&>(incoming).ranges.clear();
        respond(std::move(reply), knobs, response);
    }

    void respond(PeerReply reply, Knobs const& knobs, httplib::Response& response) {
        // Left at -1, the library answers a Range request with 206 and Content-Range itself.
        response.status = reply.status == 200 ? -1 : reply.status;
        for (auto const& [name, value] : reply.headers)
            response.set_header(name, value);
        // Without these knobs the body goes out in one go with its real length; cutting, chunking
        // or pausing needs a provider that the library calls piece by piece.
        if (!knobs.truncated && !knobs.chunked && knobs.pauseMs <= 0) {
            response.set_content(reply.body, reply.contentType);
            return;
        }
        // Shared, because the library calls the provider after this function has returned and its
        // locals are gone.
        auto body = std::make_shared<std::string>(std::move(reply.body));
        // With at least two bytes, half the body is neither nothing nor all of it: "x" becomes two
        // bytes and one is sent.
        if (knobs.truncated && body->size() < 2)
            body->append(2 - body->size(), ' ');
        // A quarter of the body, rounded up, and at least 1 for an empty one. Ten bytes go out as
        // 3, 3, 3 and 1; truncated at 5 they go out as 3 and 2.
        size_t const piece = std::max<size_t>(1, (body->size() + 3) / 4);
        size_t const cut = knobs.truncated ? body->size() / 2 : body->size();
        // Read after any hold has ended, so the release that let this reply go does not also
        // cancel its pauses.
        uint64_t const began = releaseCount();
        auto provide = [this, body, piece, cut, knobs, began](size_t offset, size_t available,
                                                              httplib::DataSink& sink) {
            if (offset >= cut)
                return false;  // the cut: the library closes the connection
            if (knobs.pauseMs > 0)
                pause(knobs.pauseMs, began);
            size_t const n = std::min({piece, available, cut - offset});
            return sink.write(body->data() + offset, n);
        };
        if (knobs.chunked) {
            response.set_chunked_content_provider(
                reply.contentType, [body, provide, knobs](size_t offset, httplib::DataSink& sink) {
                    // A truncated body does not get here to call done(): the provider fails at the
                    // cut, so the closing chunk is missing and the peer can tell that the reply is
                    // incomplete.
                    if (offset >= body->size() && !knobs.truncated) {
                        sink.done();
                        return true;
                    }
                    return provide(offset, body->size() - offset, sink);
                });
        } else {
            // Announces the full size even when truncated: a body of 10 promises 10 bytes and the
            // connection closes after 5.
            response.set_content_provider(
                body->size(), reply.contentType,
                [provide](size_t offset, size_t length, httplib::DataSink& sink) {
                    return provide(offset, length, sink);
                });
        }
    }
};

LoopbackServer::LoopbackServer(Transport transport) : m_impl(std::make_unique<Impl>()) {
    Impl& impl = *m_impl;
    if (transport == Transport::Https) {
        impl.https = true;
        EVP_PKEY* const caKey = EVP_EC_gen("P-256");
        EVP_PKEY* const key = EVP_EC_gen("P-256");
        // Each step needs the one before, so a failure carries on as null down to the check on
        // cert, and the server is then left unset.
        X509* const ca =
            caKey ? makeCertificate(caKey, "Skyvault test CA", nullptr, nullptr) : nullptr;
        X509* const cert = ca && key ? makeCertificate(key, "127.0.0.1", ca, caKey) : nullptr;
        std::string const caPath = impl.folder.file("ca.pem");
        // Only the CA's certificate is written out, for clients to trust; the server gets its own
        // certificate and key in memory.
        if (cert && writeCertificate(ca, caPath)) {
            impl.caFile = caPath;
            impl.server = std::make_unique<httplib::SSLServer>(cert, key);
            // The library's own connection loop notices a stop only when a kept-alive
            // connection times out: keep that short.
            impl.server->set_keep_alive_timeout(1);
        }
        // The TLS context holds its own references by now, and the free functions accept null, so
        // this also serves the paths that failed.
        X509_free(cert);
        X509_free(ca);
        EVP_PKEY_free(key);
        EVP_PKEY_free(caKey);
    } else {
        auto server = std::make_unique<PeerServer>();
        // Holding a reference to impl works because it lives on the heap behind m_impl for as long
        // as the server does.
        server->answerRaw = [&impl](SocketStream& stream) { return impl.answerRaw(stream); };
        impl.server = std::move(server);
    }
    // start() reports this case; the constructor itself does not throw for it.
    if (!impl.server)
        return;
    impl.server->new_task_queue = [] { return new GrowingPool(WORKER_THREADS); };
    // Only SO_REUSEADDR: with the library's SO_REUSEPORT a second server could share a taken
    // port instead of being told.
    impl.server->set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // A reply's head and body go out in separate writes: without this each exchange would
    // wait for the peer's delayed acknowledgement.
    impl.server->set_tcp_nodelay(true);
    auto handle = [&impl](httplib::Request const& request, httplib::Response& response) {
        impl.dispatch(request, response);
    };
    // One pattern takes every path, so unknown paths also reach dispatch, which logs them and
    // answers 404. The library sends HEAD requests to the Get handlers.
    impl.server->Get(".*", handle);
    impl.server->Post(".*", handle);
    impl.server->Put(".*", handle);
    impl.server->Delete(".*", handle);
    impl.server->Patch(".*", handle);
    impl.server->Options(".*", handle);
}

LoopbackServer::~LoopbackServer() {
    stop();
}

// The flag is set and the waiters woken before the server is stopped, because its shutdown joins
// the workers, and one still held would block that forever. The flag is never cleared, so later
// requests are not held. A second call finds no thread to join and does nothing more.
void LoopbackServer::stop() {
    {
        std::lock_guard<std::mutex> hold(m_impl->lock);
        m_impl->stopping = true;
    }
    m_impl->changed.notify_all();
    if (m_impl->thread.joinable()) {
        // stop() only reaches a server whose loop has begun.
        while (!m_impl->server->is_running() && !m_impl->listenEnded.load())
            std::this_thread::yield();
        m_impl->server->stop();
        m_impl->thread.join();
    }
}

void LoopbackServer::route(std::string name, std::string method, std::string pattern,
                           Handler handler) {
    m_impl->routes.push_back(
        Route{std::move(name), std::move(method), std::move(pattern), std::move(handler)});
}

// Replaces all the knobs set earlier under that name; they are not merged. Requests already past
// the lookup keep their old ones.
void LoopbackServer::setKnobs(std::string const& routeName, Knobs knobs) {
    std::lock_guard<std::mutex> hold(m_impl->lock);
    m_impl->knobs[routeName] = std::move(knobs);
}

void LoopbackServer::clearKnobs() {
    std::lock_guard<std::mutex> hold(m_impl->lock);
    m_impl->knobs.clear();
}

void LoopbackServer::setErrorReply(std::function<PeerReply(PeerError const&)> render) {
    m_impl->errorReply = std::move(render);
}

// The path serves as route name and pattern alike, so setKnobs takes the same path, and a "*"
// segment in it acts as a wildcard.
void LoopbackServer::serve(std::string const& path, std::string body, std::string contentType) {
    PeerReply const reply{200, std::move(contentType), std::move(body), {}};
    route(path, "GET", path, [reply](PeerRequest const&) { return reply; });
}

void LoopbackServer::serveStatus(std::string const& path, int status) {
    PeerReply const reply{status, "text/plain", "no", {}};
    route(path, "GET", path, [reply](PeerRequest const&) { return reply; });
}

void LoopbackServer::redirect(std::string const& path, std::string location) {
    PeerReply const reply{302, "text/plain", "", {{"Location", std::move(location)}}};
    route(path, "GET", path, [reply](PeerRequest const&) { return reply; });
}

// The reply "late" goes out only after release() or stop().
void LoopbackServer::stall(std::string const& path) {
    serve(path, "late", "text/plain");
    Knobs held;
    held.hold = true;
    setKnobs(path, held);
}

// Counts arrivals since the server was made, so a second round has to ask for the sum of both.
// False after 20 seconds without them.
bool LoopbackServer::waitForHeld(int count) {
    std::unique_lock<std::mutex> hold(m_impl->lock);
    return m_impl->changed.wait_for(hold, std::chrono::seconds(20),
                                    [&] { return m_impl->heldArrivals >= count; });
}

int LoopbackServer::heldArrivals() const {
    std::lock_guard<std::mutex> hold(m_impl->lock);
    return m_impl->heldArrivals;
}

// A release with nobody waiting is not saved up for later arrivals. It also ends the remaining
// pauses of slow replies already under way.
void LoopbackServer::release() {
    {
        std::lock_guard<std::mutex> hold(m_impl->lock);
        ++m_impl->releases;
    }
    m_impl->changed.notify_all();
}

// A copy made under the lock, since workers may add to the log at any moment.
std::vector<PeerRequest> LoopbackServer::requests() const {
    std::lock_guard<std::mutex> hold(m_impl->lock);
    return m_impl->log;
}

bool LoopbackServer::waitForRequests(size_t count) {
    std::unique_lock<std::mutex> hold(m_impl->lock);
    return m_impl->changed.wait_for(hold, std::chrono::seconds(20),
                                    [&] { return m_impl->log.size() >= count; });
}

// Port 0 lets the system choose a free port, which port() and url() then give. A failed start
// leaves its reason in startFailure().
bool LoopbackServer::start(int port) {
    Impl& impl = *m_impl;
    if (!impl.server || !impl.server->is_valid()) {
        impl.startFailure = "the server could not be set up (TLS certificate)";
        return false;
    }
    // Cleared so that the message below does not quote an error left over from an earlier call.
    errno = 0;
    if (port == 0) {
        impl.port = impl.server->bind_to_any_port("127.0.0.1");
    } else {
        impl.port = impl.server->bind_to_port("127.0.0.1", port) ? port : -1;
    }
    if (impl.port <= 0) {
        // Saved before the message is built, since that work may itself change errno.
        int const error = errno;
        impl.startFailure = "port " + std::to_string(port) + " is taken or not available" +
                            (error ? std::string(" (") + std::strerror(error) + ")" : "");
        return false;
    }
    httplib::Server* const server = impl.server.get();
    // The port is bound before the thread starts, so url() is valid as soon as start() returns.
    impl.thread = std::thread([server, &impl] {
        server->listen_after_bind();
        impl.listenEnded = true;
    });
    return true;
}

std::string const& LoopbackServer::startFailure() const {
    return m_impl->startFailure;
}

int LoopbackServer::port() const {
    return m_impl->port;
}

std::string LoopbackServer::url(std::string_view path) const {
    return std::string(m_impl->https ? "https" : "http") +
           "://127.0.0.1:" + std::to_string(m_impl->port) + std::string(path);
}

// Empty for plain HTTP, or when the certificates could not be made. The file lies in the server's
// own temporary folder.
std::string const& LoopbackServer::caFile() const {
    return m_impl->caFile;
}

}  // namespace testsupport
