// Stands in for the device's asynchronous URL connections on the main run loop (the SDK's
// exchanges): one network thread drives a libcurl multi handle and posts every report to the
// run loop, in order: the response head, each piece of the body, then the end or a failure.
// The rules of HttpExchange.h hold for every exchange. The overall time-out is a run-loop
// timer, so it follows the loop's (injectable) clock; the connect time-out is libcurl's.
// Limits: made, used and destroyed on the loop's thread; bodies are handed over in pieces
// whose sizes say nothing about the peer's own chunks.
#pragma once

#include "platform/app/RunLoop.h"
#include "platform/net/HttpExchange.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace platform {

class HttpTransport {
public:
    // Called on the loop's thread. Every exchange ends in exactly one end or failure, unless
    // it is cancelled first; after cancel nothing more arrives.
    struct Reports {
        std::function<void(long status, std::string const& contentType)> head;
        // Optional: the reply's Content-Range header, just before head, when it has one.
        std::function<void(std::string const& value)> contentRange;
        std::function<void(std::string_view bytes)> data;
        std::function<void()> end;
        std::function<void(HttpFailure const&)> failure;
    };
    using ExchangeId = uint64_t;

    explicit HttpTransport(RunLoop& loop);
    // Cancels what is still running and joins the network thread.
    ~HttpTransport();
    HttpTransport(HttpTransport const&) = delete;
    HttpTransport& operator=(HttpTransport const&) = delete;

    // Starts an exchange; a request that breaks the rules is reported as a failure on a later
    // pass of the loop, like any other.
    ExchangeId start(HttpRequest request, Reports reports);
    void cancel(ExchangeId id);
    // Exchanges started and neither ended nor cancelled.
    size_t activeCount() const { return m_live.size(); }

private:
    struct Exchange;
    void runNetwork();
    // Loop thread: the reports the network thread left, then the end when it came.
    void deliver(std::shared_ptr<Exchange> const& exchange);
    void settle(std::shared_ptr<Exchange> const& exchange, std::optional<HttpFailure> failure);
    void dropFromNetwork(std::shared_ptr<Exchange> const& exchange);

    RunLoop& m_loop;
    ExchangeId m_nextId = 1;
    // Loop thread only.
    std::map<ExchangeId, std::shared_ptr<Exchange>> m_live;

    // Handed to the network thread under the lock; it wakes for them.
    std::mutex m_mutex;
    std::vector<std::shared_ptr<Exchange>> m_toAdd;
    std::vector<std::shared_ptr<Exchange>> m_toDrop;
    bool m_stopping = false;
    struct Network;
    std::unique_ptr<Network> m_network;
    std::thread m_thread;
};

}  // namespace platform
