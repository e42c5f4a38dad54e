// A small web server on 127.0.0.1 with an ephemeral port for network tests (cpp-httplib):
// add routes, start it, fetch its urls; it stops when destroyed. The HTTPS form serves a
// certificate it signed itself, which no client should trust.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace testsupport {

class LoopbackServer {
public:
    enum class Transport { Http, HttpsSelfSigned };

    explicit LoopbackServer(Transport transport = Transport::Http);
    ~LoopbackServer();
    LoopbackServer(LoopbackServer const&) = delete;
    LoopbackServer& operator=(LoopbackServer const&) = delete;

    // Routes for GET requests; add them before start.
    void serve(std::string const& path, std::string body,
               std::string contentType = "application/octet-stream");
    void serveStatus(std::string const& path, int status);
    void redirect(std::string const& path, std::string location);
    // Answers only when the server is being destroyed (for time-outs).
    void stall(std::string const& path);
    // Waits until that many requests in all have reached stalled routes: their clients have
    // sent them and wait for the reply. False when they do not come within a generous bound.
    bool waitForStalledRequests(int count);

    // Binds and starts serving; false when it cannot.
    bool start();
    // "http://127.0.0.1:<port>" (or https) followed by the path.
    std::string url(std::string_view path) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace testsupport
