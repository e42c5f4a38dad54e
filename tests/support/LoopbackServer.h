// A web server on 127.0.0.1 for network tests and the common base of the fake peers
// (tests/peers): cpp-httplib on an ephemeral port (or a given one), plain HTTP or HTTPS with a
// certificate signed by a CA of its own that no client trusts unless given caFile(). Routes by
// method and path pattern; a log of every request; knobs per route that make its replies fail
// the ways peers fail. Destroying it releases every held reply and stops it.
#pragma once

#include "platform/foundation/Hex.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport {

// One request as it arrived.
struct PeerRequest {
    std::string method;
    std::string path;   // without the query
    std::string query;  // the text after "?", as sent
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::vector<std::string> captures;  // the texts of the route pattern's wildcards

    // The first header of that name, compared without case; empty when absent.
    std::string header(std::string_view name) const;
    // The query value of key, percent-decoded; empty when absent.
    std::string queryValue(std::string_view key) const;
};

struct PeerReply {
    int status = 200;
    std::string contentType = "text/plain";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

// A refusal in the peer's own protocol (an error element, a negative result code).
struct PeerError {
    int code = 0;
    std::string type;
    std::string field;
};

// How a route's replies fail; the defaults leave them alone.
struct Knobs {
    std::optional<int> status;       // this status, with the body the route made
    std::optional<PeerError> error;  // the protocol's refusal instead of the route's reply
    bool malformed = false;          // a body no XML or JSON reader accepts
    bool truncated = false;  // the length promises the whole body; half comes, then the close
    bool chunked = false;    // chunked transfer encoding
    int pauseMs = 0;         // slow: the body in four pieces, each after this pause
    bool hold = false;       // no reply at all until release() (or the server stops)
    std::optional<std::string> raw;  // these bytes are the whole reply, head included (HTTP only)
};

class LoopbackServer {
public:
    // HttpsSelfSigned is the older name of Https.
    enum class Transport { Http, Https, HttpsSelfSigned = Https };
    using Handler = std::function<PeerReply(PeerRequest const&)>;

    explicit LoopbackServer(Transport transport = Transport::Http);
    virtual ~LoopbackServer();
    LoopbackServer(LoopbackServer const&) = delete;
    LoopbackServer& operator=(LoopbackServer const&) = delete;

    // A route: its name keys the knobs (routes may share one); method "GET", "POST", … or "*"
    // for any; the pattern is the path (without query) with "*" for any one segment and "**"
    // for any number of them, each captured. The first route that matches answers; add routes
    // before start. Other requests get 404.
    void route(std::string name, std::string method, std::string pattern, Handler handler);
    // Any thread, any time: later requests of the route follow them.
    void setKnobs(std::string const& routeName, Knobs knobs);
    void clearKnobs();

    // Routes for fetch tests: GET of one exact path.
    void serve(std::string const& path, std::string body,
               std::string contentType = "application/octet-stream");
    void serveStatus(std::string const& path, int status);
    void redirect(std::string const& path, std::string location);
    // Held until the server is destroyed (for time-outs).
    void stall(std::string const& path);

    // Waits until that many requests in all have reached held replies: their clients have
    // sent them and wait. False when they do not come within a generous bound.
    bool waitForHeld(int count);
    // How many requests in all have reached held replies so far.
    int heldArrivals() const;
    bool waitForStalledRequests(int count) { return waitForHeld(count); }
    // Lets every reply held now go, and the slow ones now under way finish without pauses;
    // later requests of held routes wait again.
    void release();

    // Every request so far, in arrival order; and a wait for the log to reach a count.
    std::vector<PeerRequest> requests() const;
    bool waitForRequests(size_t count);

    // Binds 127.0.0.1 on the port (0: any free one) and serves; false when it cannot, with
    // the reason in startFailure().
    bool start(int port = 0);
    std::string const& startFailure() const;
    // Releases every held reply and stops serving; the destructor does it too. A fake whose
    // routes use its own members calls it first in its destructor, before they are gone.
    void stop();
    int port() const;
    // "http://127.0.0.1:<port>" (or https) followed by the path.
    std::string url(std::string_view path) const;
    // The PEM file of the CA that signed an HTTPS server's certificate; empty for HTTP.
    std::string const& caFile() const;

protected:
    // How the protocol words a refusal (the error knob); without one it is a plain 500.
    void setErrorReply(std::function<PeerReply(PeerError const&)> render);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Splits "a=1&b=2" (or lines "a=1\nb=2\n" with the separator '\n') into pairs, the values
// percent-decoded when asked.
std::vector<std::pair<std::string, std::string>> splitPairs(std::string_view text, char separator,
                                                            bool decode);
// Undoes the %XX escapes (the platform's own decoding).
using platform::percentDecode;

}  // namespace testsupport
